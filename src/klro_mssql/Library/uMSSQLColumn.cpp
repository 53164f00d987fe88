/*
 * Keeps a column's loaded values next to its edited state and turns the difference into T-SQL.
 * SetLength and SetNotNULL also write the baseline while loading; later edits through them leave
 * it alone, and GetAlterSQL compares against it. Loaded ends a load and forgets the old name and
 * the type changes. The type is either built in or a user type, and SetFieldTypeString switches
 * between the two. The methods that script a change return an empty string when there is nothing
 * to do.
 */
#include "uMSSQLColumn.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uSQLText.h"

template class klrmodel::TColumnT<TMSSQLObject, TMSSQLModule>;

bool SupportsLength(TKLR_Datatype datatype) { return TMSSQLModule::HasLength(datatype); }
bool SupportsScale(TKLR_Datatype datatype) { return TMSSQLModule::HasScale(datatype); }
bool IsBlobDatatype(TKLR_Datatype datatype) { return datatype == dtImage || datatype == dtText || datatype == dtNText; }

namespace {

bool IsDecimal(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }

// The search name wins over the plain name. A missing list or an empty name gives nullptr, so
// callers can pass on a schema's list without testing it.
IKLR_BaseInterface* FindIn(TKLR_InterfaceList* list, const QString& name) {
    if (!list || name.isEmpty()) return nullptr;
    if (IKLR_BaseInterface* o = list->BySearchName(name, false)) return o;
    return list->ByName(name, QString(), false);
}

// An object of the session by its search name among all of a kind (nullptr without a session)
IKLR_BaseInterface* SessionObject(IKLR_Schema* schema, TKLR_ObjectType kind, const QString& searchName) {
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    if (!session || searchName.isEmpty()) return nullptr;
    IInterfaceList all = session->GetAllObjects(kind);
    return all.get() ? IList_BySearchName(all.get(), searchName, false) : nullptr;
}

IKLR_BaseInterface* SessionObjectByID(IKLR_Schema* schema, TKLR_ObjectType kind, int64_t id) {
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    if (!session) return nullptr;
    IInterfaceList all = session->GetAllObjects(kind);
    return all.get() ? IList_ByID(all.get(), id) : nullptr;
}

QString QualifiedName(IKLR_BaseInterface* object) {
    auto* s = dynamic_cast<IKLR_SchemaObject*>(object);
    return s ? s->GetQualifiedName() : object->GetName();
}

}  // namespace

void TMSSQLColumn::Loaded() {
    Model::Loaded();
    m_description.Loaded();
    m_oldName.clear();
    // dtUnknown means "type not changed since loading" to GetAlterSQL. The previous length and
    // null rule are not reset here, because the setters have just recorded them during the load.
    m_previousDatatype = dtUnknown;
    m_domainChanged = false;
    m_notNullValue = QString::fromLatin1(NoNotNullValue);
    if (m_s.Default.isEmpty()) m_x.DefaultConstraint.clear();
}

void TMSSQLColumn::SetName(const QString& value) {
    // Must run before the model takes the new name. Renaming A to B and then to C keeps A, the
    // name the server still knows, so GetRenameSQL goes straight from A to C.
    if (value != GetName() && !IsNew() && !IsLoading() && m_oldName.isEmpty()) m_oldName = GetName();
    Model::SetName(value);
}

IKLR_BaseInterface* TMSSQLColumn::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLColumn*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    // The copy is put into its loading state while its fields are filled, and Loaded then clears
    // its change marks.
    copy->Loading();
    copy->m_x = m_x;
    copy->m_hasDomain = m_hasDomain;
    copy->m_domainNotNull = m_domainNotNull;
    // The copy's baseline is this column's present state, not its loaded one, so GetAlterSQL on
    // the copy reports only what is edited there.
    copy->m_previousLength = m_s.Length;
    copy->m_previousNotNull = m_s.NotNull;
    // a missing description reaches the copy as the marker
    copy->m_description.SetDescription(m_description.FetchedText());
    copy->Loaded();
    return result;
}

void TMSSQLColumn::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TMSSQLColumn*>(copy ? copy->GetImplementor() : nullptr);
    Model::ModifyFromChangedCopy(copy);
    if (!c) return;
    Loading();
    m_x.Seed = c->m_x.Seed;
    m_x.Increment = c->m_x.Increment;
    m_x.NotForReplication = c->m_x.NotForReplication;
    m_hasDomain = c->m_hasDomain;
    m_domainNotNull = c->m_domainNotNull;
    m_x.RowGuidCol = c->m_x.RowGuidCol;
    // The values just taken over become the new baseline. Together with Loaded below, this leaves
    // GetAlterSQL no type, length or null difference to report, so the ALTER has to be read from
    // the copy.
    m_previousLength = m_s.Length;
    m_previousNotNull = m_s.NotNull;
    m_description.SetDescription(c->m_description.Text());
    Loaded();
}

// Types without a length give an empty string whatever is stored, which is how
// GetDatatypeStringFull knows to write no parentheses.
QString TMSSQLColumn::GetLength() {
    if (!SupportsLength(m_s.Datatype)) return QString();
    return m_s.Length == QLatin1String("-1") ? QStringLiteral("max") : m_s.Length;
}

void TMSSQLColumn::SetLength(const QString& value) {
    if (value == m_s.Length) return;
    m_s.Length = value;
    // A length read from the server is also the one GetAlterSQL compares with; an edit must not
    // move it, or the change would go unnoticed.
    if (IsLoading()) m_previousLength = value;
    Changed();
}

void TMSSQLColumn::SetNotNULL(bool value) {
    if (value == m_s.NotNull) return;
    m_s.NotNull = value;
    if (IsLoading()) m_previousNotNull = value;
    Changed();
}

void TMSSQLColumn::SetPrimaryKey(bool value) {
    if (value == m_s.PrimaryKey) return;
    m_s.PrimaryKey = value;
    // SQL Server accepts no nullable column in a primary key. Taking the key away again leaves NOT
    // NULL set.
    if (value) m_s.NotNull = true;
    Changed();
}

void TMSSQLColumn::SetIsIdentity(bool value) {
    if (value == m_s.AutoInc) return;
    m_s.AutoInc = value;
    // An IDENTITY column cannot be nullable or have a DEFAULT. The null rule is set only for a new
    // column, while the default is cleared in both cases.
    if (value && IsNew()) m_s.NotNull = true;
    if (value) m_s.Default.clear();
    Changed();
}

void TMSSQLColumn::SetDatatype(TKLR_Datatype value) {
    // While a user type is attached it dictates the datatype, so the call is ignored;
    // SetFieldTypeString therefore detaches the type first.
    if (value == m_s.Datatype || GetDomain()) return;
    if (!IsLoading()) m_previousDatatype = m_s.Datatype;
    m_s.Datatype = value;
    Changed();
}

// Copies the type's properties into the column without calling Changed; SetDomainName and
// SetFieldTypeString do that afterwards. With nullptr only the link to the type is dropped, and
// datatype, length and default stay as they were.
void TMSSQLColumn::SetDomain(IKLR_Domain* value) {
    Model::SetDomainQuietly(value);
    if (!value) {
        m_s.DomainName.clear();
        m_domainNotNull = m_hasDomain = false;
        return;
    }
    m_s.Datatype = value->GetDatatype();
    m_s.DomainName = MSSQLHasSchemas(GetCurrentSchema()) ? value->GetQualifiedName() : value->GetName();
    // Turns "max" back into the stored form "-1", so that length comparisons see one spelling
    // only.
    m_s.Length = value->GetLength() == QLatin1String("max") ? QStringLiteral("-1") : value->GetLength();
    m_s.Scale = value->GetScale();
    m_s.Precision = value->GetPrecision();
    m_s.Default = value->GetDefault();
    // The baseline is set too, so a null rule inherited from the type does not count as an edit.
    // m_domainNotNull keeps the scripts from repeating NOT NULL.
    m_s.NotNull = m_previousNotNull = m_domainNotNull = value->GetNotNULL();
    m_hasDomain = true;
}

void TMSSQLColumn::SetDomainName(const QString& value) {
    if (value == m_s.DomainName) return;
    if (!value.isEmpty()) {
        IKLR_Schema* schema = GetRelation() ? GetRelation()->GetSchema() : nullptr;
        IKLR_BaseInterface* found = FindIn(schema ? schema->GetDomains() : nullptr, value);
        const qsizetype point = value.indexOf(QLatin1Char('.'));
        // A name not found in the own schema is split at its first point: "sales.Phone" looks for
        // the schema "sales" and then for "Phone" among its types.
        TKLR_InterfaceList* schemas = !found && point >= 0 && schema && schema->GetSession() ? schema->GetSession()->GetSchemas() : nullptr;
        if (schemas)
            if (auto* other = dynamic_cast<IKLR_Schema*>(schemas->ByName(value.left(point), QString(), false)))
                found = other->GetDomains()->ByName(value.mid(point + 1), QString(), false);
        if (auto* domain = dynamic_cast<IKLR_Domain*>(found)) SetDomain(domain);
    }
    // The name is kept even if no type was found; GetCreateSQL then writes it as the column's
    // type.
    m_s.DomainName = value;
    Changed();
}

void TMSSQLColumn::SetEnumValues(const KStringList& values) {
    if (!values.Text().trimmed().isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Enumeration Values"), GetName());
}

QString TMSSQLColumn::GetDefaultValue() {
    if (m_s.Default.isEmpty()) return QString();
    IKLR_Schema* schema = GetRelation() ? GetRelation()->GetSchema() : nullptr;
    // The default may be the name of a default object, in which case that object's value is
    // returned instead of its name.
    if (auto* d = dynamic_cast<IKLR_Default*>(FindIn(schema ? schema->GetDefaults() : nullptr, m_s.Default))) return d->GetDefaultValue();
    return m_s.Default;
}

QString TMSSQLColumn::GetDefaultConstraint() {
    // Only a constraint of the column's own is reported: neither the name of a default object nor
    // anything while the user type supplies a default.
    if (IsSchemaDefault(m_x.DefaultConstraint)) return QString();
    if (GetDomain() && !GetDomain()->GetDefault().isEmpty()) return QString();
    return m_x.DefaultConstraint;
}

QString TMSSQLColumn::GetXMLSchemaCollection() {
    if (m_s.Datatype != dtXML || m_x.XMLCollectionID <= 0) return QString();
    // The binding is kept as an ID and resolved on each call, so the name returned is the
    // collection's current one. An ID of zero or less means no binding.
    IKLR_BaseInterface* c = SessionObjectByID(GetCurrentSchema(), otXMLSchemaCollection, m_x.XMLCollectionID);
    return c ? QualifiedName(c) : QString();
}

void TMSSQLColumn::SetXMLSchemaCollection(const QString& value) {
    if (value.isEmpty()) {
        m_x.XMLCollectionID = 0;
        return;
    }
    // A name that matches no collection leaves the existing binding in place; only an empty one
    // removes it.
    if (IKLR_BaseInterface* c = SessionObject(GetCurrentSchema(), otXMLSchemaCollection, value)) m_x.XMLCollectionID = c->GetID();
}

void TMSSQLColumn::SetFieldTypeString(const QString& value) {
    IKLR_Schema* schema = GetCurrentSchema();
    const TKLR_Datatype type = KLR_StringToDataType(value, schema);
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    if (type != dtUnknown && options && options->SupportsDatatype(type)) {
        if (GetDomain()) {
            // Needed because the datatype alone may not differ: going from a user type based on
            // varchar to plain varchar makes SetDatatype return early, and only this flag leads to
            // an ALTER COLUMN.
            m_domainChanged = true;
            Changed();
        }
        // The link to the user type has to go before SetDatatype, which does nothing while
        // GetDomain returns a type.
        m_hasDomain = m_domainNotNull = false;
        m_s.DomainName.clear();
        Model::SetDomainQuietly(nullptr);
        if (type == dtXML && value.compare(QLatin1String("xml document"), Qt::CaseInsensitive) == 0) m_x.XMLDocument = true;
        SetDatatype(type);
        return;
    }
    m_hasDomain = true;
    if (!GetRelation()) throw Exception(QStringLiteral("No relation assigned to field."));
    if (m_domainChanged || (value != m_s.DomainName && !IsLoading())) m_domainChanged = true;
    IKLR_BaseInterface* found = nullptr;
    if (schema) {
        // The own schema is searched first, by name and then by search name; the whole session
        // follows only where the server has schemas. If nothing is found, SetDomain gets nullptr
        // and clears m_hasDomain again.
        TKLR_InterfaceList* domains = schema->GetDomains();
        found = domains->ByName(value, QString(), false);
        if (!found) found = domains->BySearchName(value, false);
        if (!found && MSSQLHasSchemas(schema)) found = SessionObject(schema, otDomain, value);
    }
    auto* domain = dynamic_cast<IKLR_Domain*>(found);
    SetDomain(domain);
    if (domain && m_s.Default.isEmpty() && !IsNew()) m_s.Default = domain->GetDefault();
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Statements

QString TMSSQLColumn::GetDatatypeStringFull() {
    QString text = KLR_DatatypeToString(m_s.Datatype, GetCurrentSchema(), 0);
    const QString length = GetLength();
    const QString scale = GetScale();
    // For decimal and numeric the length is the precision: "10" and "2" give decimal(10, 2). A
    // scale kept on another type is ignored, and a stored "-1" gives varchar(max).
    if (!scale.isEmpty() && IsDecimal(m_s.Datatype)) text = QStringLiteral("%1(%2, %3)").arg(text, length, scale);
    else if (!length.isEmpty()) text = QStringLiteral("%1(%2)").arg(text, length);
    const QString collection = GetXMLSchemaCollection();
    // DOCUMENT is written only together with a collection; without one the type stays plain xml.
    if (m_s.Datatype == dtXML && !collection.isEmpty())
        text = QStringLiteral("%1(%2%3)").arg(text, m_x.XMLDocument ? QStringLiteral("DOCUMENT ") : QString(), collection);
    return text;
}

// Plain text such as O'Brien becomes 'O''Brien', while ('x'), N'x' and 'x' pass unchanged, since
// quoting them again would store the quotes as data. Defaults of other than character columns are
// returned as they are.
QString TMSSQLColumn::DefaultForSQL() {
    const QString& d = m_s.Default;
    if (d.isEmpty() || !GetIsCharacterColumn() || d.startsWith(QLatin1Char('\''))) return d;
    // an expression the catalogue keeps in parentheses, a Unicode literal: already SQL
    if ((d.startsWith(QLatin1Char('(')) && d.endsWith(QLatin1Char(')'))) || d.startsWith(QLatin1String("N'"))) return d;
    // Words the schema lists as column defaults must stay unquoted, or the server would store the
    // word itself. Case is ignored.
    if (IKLR_Schema* schema = GetCurrentSchema())
        if (auto keywords = schema->GetSchemaOptions()->GetDefaultList(TKLR_DefaultListOptions{dfloColumnDefaults}))
            for (const QString& k : *keywords)
                if (k.compare(d, Qt::CaseInsensitive) == 0) return d;
    return SQLQuotedString(d);
}

IKLR_BaseInterface* TMSSQLColumn::SessionDefault() { return SessionObject(GetCurrentSchema(), otDefault, m_s.Default); }

bool TMSSQLColumn::IsSchemaDefault(const QString& name) {
    IKLR_Schema* schema = GetCurrentSchema();
    return !name.isEmpty() && schema && schema->GetDefaults()->BySearchName(name, false);
}

QString TMSSQLColumn::CollateClause() {
    IKLR_Schema* schema = GetCurrentSchema();
    if (m_s.Collation.isEmpty() || (schema && m_s.Collation == schema->GetDefaultCharacterset())) return QString();
    return QStringLiteral(" COLLATE ") + m_s.Collation;
}

QString TMSSQLColumn::GetCreateSQL() {
    const QString name = GetDelimitedName();
    // A computed column has only its expression; type, default and null rule are not written for
    // it.
    if (GetIsComputed()) return name + QStringLiteral(" AS ") + m_s.ComputedBy;
    QString text = name + QLatin1Char(' ');
    // An attached type is written with its owner, a type known by name alone as that name, and
    // otherwise the built-in type is spelled out.
    if (IKLR_Domain* domain = GetDomain()) text += domain->GetQualifiedDelimitedName();
    else if (!m_s.DomainName.isEmpty()) text += TMSSQLModule::DelimitedName(m_s.DomainName);
    else text += GetDatatypeStringFull();
    text += CollateClause();
    // a default object is bound instead; the type's default is not repeated
    if (!m_s.Default.isEmpty() && !SessionDefault() && (!GetDomain() || GetDomain()->GetDefault() != m_s.Default))
        text += QStringLiteral(" DEFAULT ") + DefaultForSQL();
    if (m_s.AutoInc) {
        text += QStringLiteral(" IDENTITY");
        // IDENTITY alone already means (1, 1), so the pair appears only when one differs: seed 100
        // and increment 5 give IDENTITY(100, 5).
        if (m_x.Seed != 1 || m_x.Increment != 1) text += QStringLiteral("(%1, %2)").arg(m_x.Seed).arg(m_x.Increment);
        if (m_x.NotForReplication) text += QStringLiteral(" NOT FOR REPLICATION");
    }
    if (m_s.Datatype == dtGUID && m_x.RowGuidCol) text += QStringLiteral(" ROWGUIDCOL");
    if (m_s.NotNull && !m_domainNotNull) text += QStringLiteral(" NOT NULL");
    return text;
}

QString TMSSQLColumn::GetAlterSQL() {
    if (!IsChanged()) return QString();
    // the stored lengths are compared ("-1" against "-1", not against "max")
    const bool lengthChanged = !m_previousLength.isEmpty() && m_previousLength != m_s.Length && SupportsLength(m_s.Datatype);
    // Any one difference is enough. A varchar going from "50" to "80" sets lengthChanged and gives
    // ALTER COLUMN with varchar(80); an empty previous length counts as no change.
    if (m_previousDatatype == dtUnknown && !m_domainChanged && m_s.NotNull == m_previousNotNull && !lengthChanged) return QString();
    if (IsNew()) return QString();
    QString text = QStringLiteral("ALTER COLUMN ") + GetDelimitedName() + QLatin1Char(' ') +
                   (m_hasDomain && GetDomain() ? GetDomain()->GetQualifiedDelimitedName() : GetDatatypeStringFull());
    text += CollateClause();
    // NOT NULL is repeated even if unchanged, because an ALTER COLUMN without it can make the
    // column nullable. NULL is written only when the rule was really lifted.
    if (m_s.NotNull && !m_domainNotNull) text += QStringLiteral(" NOT NULL");
    else if (!m_s.NotNull && m_previousNotNull && !m_domainNotNull) text += QStringLiteral(" NULL");
    return text;
}

QString TMSSQLColumn::GetNotNullSQL() {
    // The marker separates "no value given" from a blank one. The update has to run before the
    // ALTER COLUMN, since the server refuses NOT NULL while rows still hold NULL.
    if (m_notNullValue == QLatin1String(NoNotNullValue) || !m_s.NotNull || m_previousNotNull || !GetRelation()) return QString();
    const bool quoted = IsCharacterDatatype(m_s.Datatype) || IsDateTimeDatatype(m_s.Datatype);
    // Only the rows without a value, of the table with its owner (another owner may have a table
    // of the same name)
    return QStringLiteral("UPDATE ") + GetRelation()->GetQualifiedDelimitedName() + QStringLiteral(" SET ") + GetDelimitedName() +
           QStringLiteral(" = ") + (quoted ? SQLQuotedString(m_notNullValue) : m_notNullValue) + QStringLiteral(" WHERE ") +
           GetDelimitedName() + QStringLiteral(" IS NULL");
}

QString TMSSQLColumn::GetRenameSQL() {
    if (m_oldName.isEmpty() || m_oldName == GetName() || !GetRelation()) return QString();
    // the relation with its owner, so that the server does not look in the default schema
    return QStringLiteral("exec sp_rename %1, %2, 'COLUMN' ")
        .arg(SQLQuotedString(GetRelation()->GetQualifiedName() + QLatin1Char('.') + m_oldName), SQLQuotedString(GetName()));
}

QString TMSSQLColumn::GetDefaultConstraintAddSQL() {
    // Unlike the drop, adding also needs a default. Clearing the default of a column with a named
    // constraint therefore yields a drop and no add.
    if (!IsChanged() || m_x.DefaultConstraint.isEmpty() || IsSchemaDefault(m_x.DefaultConstraint) || m_s.Default.isEmpty()) return QString();
    return QStringLiteral("%1 DEFAULT %2 FOR %3").arg(TMSSQLModule::DelimitedPart(m_x.DefaultConstraint), DefaultForSQL(), GetDelimitedName());
}

QString TMSSQLColumn::GetDefaultConstraintDropSQL() {
    if (!IsChanged() || m_x.DefaultConstraint.isEmpty() || IsSchemaDefault(m_x.DefaultConstraint)) return QString();
    return TMSSQLModule::DelimitedPart(m_x.DefaultConstraint);
}

QString TMSSQLColumn::BindTarget() {
    IKLR_Relation* relation = GetRelation();
    QString target = relation ? (MSSQLHasSchemas(GetCurrentSchema()) ? relation->GetQualifiedName() : relation->GetName()) : QString();
    return target + QLatin1Char('.') + GetName();
}

QString TMSSQLColumn::GetBindDefaultSQL() {
    if (m_s.Default.isEmpty() || !SessionDefault()) return QString();
    // With a user type, binding is needed only if the type object is known and its default is
    // another one; otherwise the type already brings it. GetCreateSQL leaves out the DEFAULT
    // clause for such objects.
    if (!m_s.DomainName.isEmpty() && !(GetDomain() && GetDomain()->GetDefault() != m_s.Default)) return QString();
    return QStringLiteral("EXEC sp_bindefault %1, %2").arg(SQLQuotedString(m_s.Default), SQLQuotedString(BindTarget()));
}

QString TMSSQLColumn::GetUnbindDefaultSQL() {
    if (m_s.Default.isEmpty()) return QString();
    // a type named without its object: neither
    if (!m_s.DomainName.isEmpty() && !GetDomain()) return QString();
    const bool object = SessionDefault() != nullptr;
    IKLR_Domain* domain = GetDomain();
    const bool fromDomain = domain && domain->GetDefault() == m_s.Default;
    // Three cases unbind: a default object on a column without a user type, an object differing
    // from the type's default, and a default equal to the type's on a column that also names a
    // constraint.
    if ((object && m_s.DomainName.isEmpty()) || (object && domain && !fromDomain) || (fromDomain && !m_x.DefaultConstraint.isEmpty()))
        return QStringLiteral("EXEC sp_unbindefault ") + SQLQuotedString(BindTarget());
    return QString();
}
