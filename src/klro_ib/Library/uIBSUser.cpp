/*
 * Holds the attributes of a user kept in an InterBase database and writes its CREATE USER and
 * ALTER USER statements. Setters report a change only when the value differs, and Loaded sets the
 * baseline that later statements are compared with. CreateSQL names just what is set, while
 * AlterSQL also writes NO clauses for empty attributes. ExtractDDL picks one of the two, and Copy
 * and ModifyFromChangedCopy carry the attributes over without the password.
 */
#include "uIBSUser.h"

#include "uIBSFieldDef.h"
#include "uKLR_PasswordMask.h"

namespace {

// The display text's password: the value itself masked, the literal's quotes kept
QString MaskedLiteral() { return QLatin1Char('\'') + PasswordMask() + QLatin1Char('\''); }

// " SET X" for the first clause, ", X" for every later one
void AddClause(QString& clauses, const QString& clause) {
    // An empty string means that no clause has been written yet, so a caller that starts the
    // string itself must include SET.
    clauses += (clauses.isEmpty() ? QStringLiteral(" SET ") : QStringLiteral(", ")) + clause;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Database users

TIBSDBUser::~TIBSDBUser() {
    m_grantee.reset();
    m_password.fill(QLatin1Char('\0'));
}

IInterface* TIBSDBUser::QueryInterfaceObject(const TGUID& iid) {
    // Privileges belong to a separate grantee object, so a request for that interface is
    // redirected there.
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

IKLR_Grantee* TIBSDBUser::GetGrantee() {
    // Made on the first request and then kept, so later calls return the same object, which this
    // user owns.
    if (!m_grantee) m_grantee = std::make_unique<TIBSLoadingGranteeImpl>(GetSchema(), GetName(), gtUser);
    return m_grantee.get();
}

void TIBSDBUser::Loaded() {
    TIBSSchemaObject::Loaded();
    // AlterSQL writes ACTIVE or INACTIVE only when the flag differs from this value.
    m_activeAtLoad = m_active;
    m_password = KLR_EMPTY_PASSWORD;
}

void TIBSDBUser::SetPassword(const QString& value) {
    // An empty string differs from the marker and so counts as a change: it asks for the password
    // to be removed.
    if (value == m_password) return;
    m_password = value;
    Changed();
}

void TIBSDBUser::SetFirstName(const QString& value) {
    if (value == m_firstName) return;
    m_firstName = value;
    Changed();
}

void TIBSDBUser::SetLastName(const QString& value) {
    if (value == m_lastName) return;
    m_lastName = value;
    Changed();
}

void TIBSDBUser::SetMiddleName(const QString& value) {
    if (value == m_middleName) return;
    m_middleName = value;
    Changed();
}

void TIBSDBUser::SetDefaultRole(const QString& value) {
    if (value == m_defaultRole) return;
    m_defaultRole = value;
    Changed();
}

void TIBSDBUser::SetActive(bool value) {
    if (value == m_active) return;
    Changed();  // listeners still read the old value
    m_active = value;
}

QString TIBSDBUser::CreateSQL(bool masked) {
    QString c;
    // Neither the marker nor an empty password produces a clause here.
    if (HasRealPassword()) c = QStringLiteral(" SET PASSWORD ") + (masked ? MaskedLiteral() : IBSStringLiteral(m_password));
    IKLR_Schema* schema = GetSchema();
    if (!m_defaultRole.isEmpty())
        AddClause(c, QStringLiteral("DEFAULT ROLE ") + (schema ? schema->GetObjectDelimitedName(m_defaultRole, false) : m_defaultRole));
    if (!m_firstName.isEmpty()) AddClause(c, QStringLiteral("FIRST NAME ") + IBSStringLiteral(m_firstName));
    if (!m_middleName.isEmpty()) AddClause(c, QStringLiteral("MIDDLE NAME ") + IBSStringLiteral(m_middleName));
    if (!m_lastName.isEmpty()) AddClause(c, QStringLiteral("LAST NAME ") + IBSStringLiteral(m_lastName));
    if (!m_active) AddClause(c, QStringLiteral("INACTIVE"));
    // An active user with no other attribute would leave the statement without a SET clause, so
    // the default state is spelled out.
    if (c.isEmpty()) c = QStringLiteral(" SET ACTIVE");
    return QStringLiteral("CREATE USER ") + GetDelimitedName() + c;
}

QString TIBSDBUser::AlterSQL(bool masked) {
    QString c;
    if (HasRealPassword()) c = QStringLiteral(" SET PASSWORD ") + (masked ? MaskedLiteral() : IBSStringLiteral(m_password));
    else if (m_password.isEmpty()) c = QStringLiteral(" SET NO PASSWORD");
    IKLR_Schema* schema = GetSchema();
    if (!m_defaultRole.isEmpty())
        AddClause(c, QStringLiteral("DEFAULT ROLE ") + (schema ? schema->GetObjectDelimitedName(m_defaultRole, false) : m_defaultRole));
    else AddClause(c, QStringLiteral("NO DEFAULT ROLE"));
    // Empty names are written as NO clauses to clear stored values. With the marker, no role,
    // unchanged activity and only the first name Ann, the result is SET NO DEFAULT ROLE, FIRST
    // NAME 'Ann', NO MIDDLE NAME, NO LAST NAME.
    AddClause(c, m_firstName.isEmpty() ? QStringLiteral("NO FIRST NAME") : QStringLiteral("FIRST NAME ") + IBSStringLiteral(m_firstName));
    AddClause(c, m_middleName.isEmpty() ? QStringLiteral("NO MIDDLE NAME") : QStringLiteral("MIDDLE NAME ") + IBSStringLiteral(m_middleName));
    AddClause(c, m_lastName.isEmpty() ? QStringLiteral("NO LAST NAME") : QStringLiteral("LAST NAME ") + IBSStringLiteral(m_lastName));
    if (m_active != m_activeAtLoad) AddClause(c, m_active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
    return QStringLiteral("ALTER USER ") + GetDelimitedName() + c;
}

TDDLList* TIBSDBUser::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSSchemaObject::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    const bool modified = options.Contains(meoModified);
    const QString sql = (modified ? AlterSQL(false) : CreateSQL(false)) + term;
    AddDDLItem(sql, modified ? QStringLiteral("Alter User") : QStringLiteral("Create User"));
    // Relies on the item just added being the last in the list. The display text is built with the
    // same terminator, so it differs from the SQL only in the password.
    if (HasRealPassword()) list->Get(list->Count() - 1)->DisplaySQL = (modified ? AlterSQL(true) : CreateSQL(true)) + term;
    return list;
}

IKLR_BaseInterface* TIBSDBUser::Copy() {
    IKLR_BaseInterface* result = TIBSSchemaObject::Copy();
    auto* copy = dynamic_cast<TIBSDBUser*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->SetFirstName(m_firstName);
    copy->SetLastName(m_lastName);
    copy->SetMiddleName(m_middleName);
    copy->SetDefaultRole(m_defaultRole);
    copy->SetActive(m_active);
    // Must follow the setters, as it takes the copied active flag as the copy's baseline.
    copy->Loaded();
    return result;
}

void TIBSDBUser::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSSchemaObject::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSDBUser*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    Loading();
    SetActive(c->m_active);
    SetFirstName(c->m_firstName);
    SetMiddleName(c->m_middleName);
    SetLastName(c->m_lastName);
    SetDefaultRole(c->m_defaultRole);
    // The adopted values become the new baseline, so a following AlterSQL sees no change of
    // activity.
    Loaded();
}
