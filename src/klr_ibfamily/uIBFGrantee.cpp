/*
 * Keeps, for one grantee, a record per grantable object with a state for each privilege, and turns
 * those states into GRANT and REVOKE statements. LoadPrivileges fills the records from
 * RDB$USER_PRIVILEGES as granted; Grant, Revoke and the toggle then move states in memory, mostly
 * to a pending one. GetGrantStatements only writes the text and runs nothing. Save afterwards
 * settles pending states as done, while Reset and CancelPendingPrivileges take them back. The
 * dataset and transaction for reading are created on first use and kept until the grantee is
 * destroyed.
 */
#include "uIBFGrantee.h"

#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ModelSecurity.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

// Indexed by TPrivilege, so the order must stay that of the enumeration. The EXECUTE entry brings
// its own ON, which is why the statement builder tracks whether a list contains it. The entries in
// parentheses are not reached by GetGrantStatements, which walks the first six privileges.
const std::array<const char*, 11> IBFPrivilegeStrings = {
    "SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES", "EXECUTE ON PROCEDURE",
    "(CREATE)", "(DROP)", "(ALTER)", "(INDEX)", "(GRANT)",
};

namespace {

// ForEach walks this list, so a privilege left out here would be ignored by Grant, Revoke, Reset
// and Save.
constexpr TPrivilege kAllPrivileges[] = {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute,
                                         prCreate, prDrop,   prAlter,  prIndex,  prGrant};

// Splits at LF, at CR or at CR LF
QStringList SplitLines(const QString& text) {
    QStringList out;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << line;
            line.clear();
            // CR LF is one break: "a", CR, LF, "b" gives two entries, not three.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            line += c;
        }
    }
    // Text that ends in a break gets no empty last entry, and empty text gives an empty list, so a
    // record with nothing to write adds no statement.
    if (!line.isEmpty()) out << line;
    return out;
}

// Without a schema the name goes into the statement as it is, undelimited.
QString Delimited(IKLR_Schema* schema, const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; }

}  // namespace

// Not a full inverse of IBFGranteeTypeToInt: a gtUser written as 8 comes back as gtServerUser.
TGranteeType IntToGranteeType(int value) {
    switch (value) {
    case 1: return gtView;
    case 2: return gtTrigger;
    case 5: return gtProcedure;
    case 8: return gtServerUser;
    case 13: return gtRole;
    default: return gtUnknown;
    }
}

// Must accept the same codes as IntToGranteeType; a kind added there has to be added here too.
bool IBFIsKnownGranteeKind(int value) { return value == 1 || value == 2 || value == 5 || value == 8 || value == 13; }

int IBFGranteeTypeToInt(TGranteeType kind, const QString& granteeName, const TIBFGrantForms& forms) {
    // Tested before the type, so PUBLIC gives the user kind 8 even when the grantee is held as a
    // role.
    if (granteeName.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) return 8;
    switch (kind) {
    case gtRole: return 13;
    case gtView: return 1;
    case gtProcedure: return 5;
    case gtTrigger: return 2;
    // Database users are recorded under the same kind as the server's users
    case gtServerUser: return 8;
    case gtUser: return forms.DatabaseUsers ? 8 : -1;
    // LoadPrivileges passes this -1 on as the user type to look for, which matches no recorded
    // kind, so such a grantee ends with an empty list.
    default: return -1;
    }
}

// On false the output argument is left unset, so callers must test the result first. Letters
// outside these six, such as M for role membership, are refused. Trimming matters because the
// catalogue column is padded with blanks.
bool PrivilegeFromLetter(const QString& letter, TPrivilege& privilege) {
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("S")) privilege = prSelect;
    else if (l == QLatin1String("I")) privilege = prInsert;
    else if (l == QLatin1String("U")) privilege = prUpdate;
    else if (l == QLatin1String("D")) privilege = prDelete;
    else if (l == QLatin1String("R")) privilege = prReference;
    else if (l == QLatin1String("X")) privilege = prExecute;
    else return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TGranteePrivilege

TGranteePrivilege::TGranteePrivilege(IKLR_Grantee* grantee, const TIBFGrantForms& forms) : Grantee(grantee), Forms(forms) {
    // Loading marks only what the catalogue lists, so whatever it does not mention must already
    // stand as not granted.
    States.fill(psNotGranted);
}

// Each pending state goes back to what the database still holds: a pending grant was not held
// before, a pending revoke was.
void TGranteePrivilege::CancelPendingPrivileges() {
    for (TPrivilegeState& s : States) {
        if (s == psGrantPending) s = psNotGranted;
        else if (s == psRevokePending) s = psGranted;
    }
}

QString TGranteePrivilege::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    // An empty name selects every record; otherwise a record for another object answers with empty
    // text.
    if (!grantableName.isEmpty() && grantableName != GrantableName) return QString();
    // WITH GRANT OPTION applies to a whole statement, so privileges held with and without it are
    // collected apart. With SELECT held plainly and UPDATE held with the option, stAll gives two
    // GRANT statements.
    QString grant, optionGrant, revoke;
    bool grantExecute = false, optionExecute = false, revokeExecute = false;
    // The first privilege opens the statement with its verb and later ones are appended after a
    // comma, so empty text means that no privilege was collected.
    auto join = [](QString& text, const char* verb, TPrivilege p) {
        if (text.isEmpty()) text = QLatin1String(verb) + QLatin1String(IBFPrivilegeStrings[p]);
        else text += QStringLiteral(", ") + QLatin1String(IBFPrivilegeStrings[p]);
    };
    for (TPrivilege p : {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}) {
        switch (States[p]) {
        case psGranted:
            // Privileges already held are written for stAll alone; other statement types give just
            // the pending changes.
            if (statementType != stAll) break;
            if (GrantOption.Contains(p)) {
                if (p == prExecute) optionExecute = true;
                join(optionGrant, "GRANT ", p);
            } else {
                if (p == prExecute) grantExecute = true;
                join(grant, "GRANT ", p);
            }
            break;
        case psGrantPending:
            if (p == prExecute) grantExecute = true;
            join(grant, "GRANT ", p);
            break;
        case psRevokePending:
            if (p == prExecute) revokeExecute = true;
            join(revoke, "REVOKE ", p);
            break;
        default: break;
        }
    }
    IKLR_Schema* schema = Grantee->GetGranteeSchema();
    const QString granteeName = Grantee->GetName();
    const QString dn = Delimited(schema, granteeName);
    const bool everyone = granteeName.toUpper() == QLatin1String("PUBLIC");
    // A role named PUBLIC is written bare, without the ROLE word or delimiters, since it is a
    // keyword there and not a role's name.
    const QString role = everyone ? granteeName : (Forms.RoleWord ? QStringLiteral("ROLE ") : QString()) + dn;
    // The same condition under which IBFGranteeTypeToInt gives gtUser the kind 8.
    const bool user = Grantee->GetGranteeType() == gtServerUser || (Forms.DatabaseUsers && Grantee->GetGranteeType() == gtUser);
    const QString object = Delimited(schema, GrantableName);
    // Completes "GRANT <privileges>" with the object, the grantee and the option
    auto complete = [&](QString& text, bool execute, const QString& option) {
        if (text.isEmpty()) return;
        if (!execute) text += QStringLiteral(" ON");
        text += QLatin1Char(' ') + object + QStringLiteral(" TO ");
        if (user) {
            text += QStringLiteral("USER ") + dn + option + QLatin1Char(';');
            return;
        }
        switch (Grantee->GetGranteeType()) {
        case gtRole: text += role + option + QLatin1Char(';'); break;
        case gtView: text += QStringLiteral("VIEW ") + dn + option + QLatin1Char(';'); break;
        case gtProcedure: text += QStringLiteral("PROCEDURE ") + dn + option + QLatin1Char(';'); break;
        case gtTrigger: text += QStringLiteral("TRIGGER ") + dn + option + QLatin1Char(';'); break;
        // Reached for instance by gtUser when Forms.DatabaseUsers is off; the text then carries
        // this marker in place of a grantee.
        default: text += QStringLiteral(" -= INTERNAL ERROR (GRANT) =- "); break;
        }
    };
    complete(grant, grantExecute, QString());
    complete(optionGrant, optionExecute, QStringLiteral(" WITH GRANT OPTION"));
    if (!optionGrant.isEmpty()) grant = grant.isEmpty() ? optionGrant : grant + QStringLiteral("\n\r") + optionGrant;
    if (!revoke.isEmpty()) {
        if (!revokeExecute) revoke += QStringLiteral(" ON");
        revoke += QLatin1Char(' ') + object + QStringLiteral(" FROM ");
        // Folding both user kinds into gtServerUser lets a database user take the USER branch as
        // well.
        switch (user ? gtServerUser : Grantee->GetGranteeType()) {
        case gtServerUser: revoke += QStringLiteral("USER ") + dn + QLatin1Char(';'); break;
        case gtRole: revoke += role + QLatin1Char(';'); break;
        case gtView: revoke += QStringLiteral(" VIEW ") + dn + QLatin1Char(';'); break;
        case gtProcedure: revoke += QStringLiteral(" PROCEDURE ") + dn + QLatin1Char(';'); break;
        case gtTrigger: revoke += QStringLiteral(" TRIGGER ") + dn + QLatin1Char(';'); break;
        default: revoke += QStringLiteral(" -= INTERNAL ERROR (REVOKE) =- "); break;
        }
    }
    // Revokes come first in the result. The break goes in only when both parts exist, and it lets
    // SplitLines separate them.
    if (!grant.isEmpty() && !revoke.isEmpty()) revoke += QStringLiteral("\n\r");
    return revoke + grant;
}

// ---------------------------------------------------------------------------------------------
// TIBFGranteeBase

TIBFGranteeBase::TIBFGranteeBase(IKLR_Schema* schema, const QString& name, TGranteeType granteeType, const TIBFGrantForms& forms)
    : m_name(name), m_granteeType(granteeType), m_forms(forms), m_schema(schema) {}

TIBFGranteeBase::~TIBFGranteeBase() {
    FreePrivileges();
    // The dataset goes before the transaction it was given in Getq.
    m_statements.reset();
    delete std::exchange(m_q, nullptr);
    delete std::exchange(m_trans, nullptr);
}

// A null list means not loaded, an empty one means loaded with no privileges. GetGrantStatements
// relies on this difference.
void TIBFGranteeBase::CreatePrivileges() {
    if (!m_privileges) m_privileges = std::make_unique<std::vector<TGranteePrivilege*>>();
}

// The list owns its records through plain pointers, so pointers obtained from
// PrivilegeForGrantable are dangling after this call.
void TIBFGranteeBase::FreePrivileges() {
    if (!m_privileges) return;
    for (TGranteePrivilege* p : *m_privileges) delete p;
    m_privileges.reset();
}

// Finds the record by exact, case-sensitive name or appends a new one, so the result is never
// null. A mere query can thus add a record, but with nothing granted it yields no statement.
TGranteePrivilege* TIBFGranteeBase::PrivilegeForGrantable(const QString& grantableName) {
    std::vector<TGranteePrivilege*>* list = GetPrivileges();
    if (!list) {
        CreatePrivileges();
        list = m_privileges.get();
    }
    for (TGranteePrivilege* p : *list)
        if (p->GrantableName == grantableName) return p;
    auto* p = new TGranteePrivilege(this, m_forms);
    p->GrantableName = grantableName;
    list->push_back(p);
    return p;
}

void TIBFGranteeBase::AddPrivilege(const QString& grantableName, const QString& letter, bool grantOption) {
    TPrivilege privilege;
    // Checked before the record is looked up, so a row with an unknown letter does not leave an
    // empty record behind.
    if (!PrivilegeFromLetter(letter, privilege)) return;
    TGranteePrivilege* record = PrivilegeForGrantable(grantableName);
    record->SetPrivilege(privilege, psGranted);
    if (grantOption) record->GrantOption.Include(privilege);
}

template <class F>
void TIBFGranteeBase::ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change) {
    // A null grantable works on the record with the empty name.
    TGranteePrivilege* record = PrivilegeForGrantable(grantable ? grantable->GetName() : QString());
    for (TPrivilege p : kAllPrivileges)
        if (privileges.Contains(p)) change(record->States[p]);
}

void TIBFGranteeBase::TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [&](TPrivilegeState& s) {
        s = klrmodel::ToggledPrivilegeState(s);
        m_grantsChanged = true;
    });
}

// Granting something whose revoke is pending just restores psGranted, because the database still
// holds it: Revoke followed by Grant on a held SELECT leaves no statement to run.
void TIBFGranteeBase::Grant(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [&](TPrivilegeState& s) {
        if (s == psNotGranted) s = psGrantPending;
        else if (s == psRevokePending) s = psGranted;
        m_grantsChanged = true;
    });
}

// The mirror of Grant: a grant that is still pending is dropped without a REVOKE, since it never
// reached the database.
void TIBFGranteeBase::Revoke(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [&](TPrivilegeState& s) {
        if (s == psGranted) s = psRevokePending;
        else if (s == psGrantPending) s = psNotGranted;
        m_grantsChanged = true;
    });
}

void TIBFGranteeBase::Reset(IKLR_Grantable* grantable, TPrivileges privileges) {
    // With no list there is nothing pending, and going on would create a record just to reset it.
    if (!m_privileges) return;
    ForEach(grantable, privileges, [&](TPrivilegeState& s) {
        if (s == psGrantPending) s = psNotGranted;
        else if (s == psRevokePending) s = psGranted;
    });
    m_grantsChanged = false;
}

// Moves pending states forward where Reset moves them back. It changes memory only, so it belongs
// after the statements have been run.
void TIBFGranteeBase::Save(IKLR_Grantable* grantable, TPrivileges) {
    if (!m_privileges) return;
    // Every privilege of the record is settled, whatever set was given
    ForEach(grantable, TPrivileges::Range(prSelect, prGrant), [&](TPrivilegeState& s) {
        if (s == psGrantPending) s = psGranted;
        else if (s == psRevokePending) s = psNotGranted;
    });
    m_grantsChanged = false;
}

TPrivilegeState TIBFGranteeBase::PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) {
    // An object without a record gets one here and answers psNotGranted.
    return PrivilegeForGrantable(grantable ? grantable->GetName() : QString())->States[privilege];
}

// Unlike Reset, covers the records of all objects.
void TIBFGranteeBase::CancelPendingPrivileges() {
    if (m_privileges)
        for (TGranteePrivilege* p : *m_privileges) p->CancelPendingPrivileges();
    m_grantsChanged = false;
}

KStringList* TIBFGranteeBase::GetGrantStatements(TGrantStatementType statementType) {
    return GetGrantStatements(statementType, QString());
}

// The returned list belongs to the grantee and is cleared and refilled by the next call, so
// callers must neither delete it nor rely on its content after that.
KStringList* TIBFGranteeBase::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    if (!m_statements) m_statements = std::make_unique<KStringList>();
    m_statements->Clear();
    // Loading is needed for stAll alone: pending changes can exist only in records already in
    // memory.
    if (statementType == stAll && !m_privileges) {
        CreatePrivileges();
        LoadPrivileges();
    }
    if (m_privileges)
        for (TGranteePrivilege* p : *m_privileges)
            for (const QString& line : SplitLines(p->GetGrantStatements(statementType, grantableName))) m_statements->Add(line);
    return m_statements.get();
}

TKLR_Transaction* TIBFGranteeBase::Gettrans() {
    // Uses m_schema unchecked; Getq asserts the schema and its connection before coming here.
    if (!m_trans) m_trans = KLR_GetTransaction(m_schema->GetConnection(), false);
    return m_trans;
}

TKLR_Dataset* TIBFGranteeBase::Getq() {
    if (!m_q) {
        KLR_ASSERT(m_schema && m_schema->GetConnection(), UnitName(),
                   QStringLiteral("Grantee %1 has no connection to read its privileges on.").arg(m_name));
        m_q = KLR_GetDataset(m_schema->GetConnection(), QLatin1String(ClassName()));
        m_q->SetTransaction(Gettrans());
    }
    return m_q;
}

// The dataset is closed before its transaction ends. Both tests let this run when nothing was
// opened, and the objects stay for the next read.
void TIBFGranteeBase::CloseAndCommit() {
    if (m_q && m_q->GetActive()) m_q->Close();
    if (m_trans && m_trans->GetInTransaction()) m_trans->Commit();
}

void TIBFGranteeBase::CloseAndRollback() {
    if (m_q && m_q->GetActive()) m_q->Close();
    if (m_trans && m_trans->GetInTransaction()) m_trans->Rollback();
}

void TIBFGranteeBase::LoadPrivileges() {
    // Made before reading, so that a grantee without any rows ends with an empty list and not a
    // null one, which would be read again.
    CreatePrivileges();
    KLR_ReadCommitted(
        [&] {
            TKLR_Dataset* q = Getq();
            q->GetSQL().Clear();
            // Object type 0 is a relation, 5 a procedure: privileges on generators, functions,
            // packages and the like are not held by this module
            q->GetSQL().SetText(QStringLiteral("select RDB$RELATION_NAME, RDB$PRIVILEGE, RDB$USER_TYPE, RDB$OBJECT_TYPE, RDB$GRANT_OPTION "
                                               "from RDB$USER_PRIVILEGES "
                                               "where RDB$USER = :klr_grantee and RDB$USER_TYPE = :klr_grantee_type "
                                               "order by RDB$RELATION_NAME"));
            // PUBLIC is recorded in capitals whatever case the grantee is spelt in
            const bool everyone = m_name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0;
            q->SetParamAsStringByName(QStringLiteral("klr_grantee"), everyone ? QStringLiteral("PUBLIC") : m_name);
            q->SetParamAsVariantByName(QStringLiteral("klr_grantee_type"), IBFGranteeTypeToInt(m_granteeType, m_name, m_forms));
            q->Open();
            while (!q->GetEof()) {
                // Fields are taken by position, so these indexes must follow the order of the
                // select list. A null object type counts as a relation.
                const int objectType = q->FieldIsNull(3) ? 0 : q->GetFieldAsInteger(3);
                if (objectType == 0 || objectType == 5)
                    AddPrivilege(IBSTrimmedField(q, 0), IBSTrimmedField(q, 1), !q->FieldIsNull(4) && q->GetFieldAsInteger(4) != 0);
                q->Next();
            }
        },
        [this] { CloseAndCommit(); },
        [this] { CloseAndRollback(); },
        [&] {
            // A part of the records would be answered as all of them
            FreePrivileges();
        });
}

