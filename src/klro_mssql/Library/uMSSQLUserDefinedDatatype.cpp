/*
 * Keeps a SQL Server user-defined type's record in step with what the server lets change, and
 * turns it into the statements that create, drop or rebind the type. The current values sit in
 * m_s, while m_previousDefault and m_previousRule hold the bindings to compare against. Loaded
 * sets those two from the record, SetBinding updates them as an existing type is edited, and
 * ExtractDDL emits bind and unbind statements from the difference. The record therefore has to be
 * filled before Loaded runs. SaveMessages checks the record and adds errors and warnings.
 */
#include "uMSSQLUserDefinedDatatype.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

// For these two types the length is the precision: GetLength reads Precision and SetLength writes
// it too.
bool IsDecimal(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }
// A number as the checks read it: anything else (max, a blank) is 0
int NumberOf(const QString& text) { return text.trimmed().toInt(); }

}  // namespace

// With previous and current bindings equal, a meoModified script taken straight after loading
// holds no bind or unbind statement.
void TMSSQLUserDefinedDatatype::Loaded() {
    Model::Loaded();
    m_previousDefault = m_s.Default;
    m_previousRule = m_s.Check;
}

IKLR_BaseInterface* TMSSQLUserDefinedDatatype::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLUserDefinedDatatype*>(result ? result->GetImplementor() : nullptr)) {
        // The model's copy cannot know this class's two previous bindings. Running Loaded on the
        // copy sets them from its own record, so its later edits are compared with the values it
        // was copied with.
        copy->Loading();
        copy->Loaded();
    }
    return result;
}

// The model's merge takes over the whole record, so the old one is saved first and put back, with
// only the two bindings carried across. A copy that says length 80 leaves an existing length of 50
// alone.
void TMSSQLUserDefinedDatatype::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TMSSQLUserDefinedDatatype*>(copy ? copy->GetImplementor() : nullptr);
    const klrmodel::TColumnState kept = m_s;
    Model::ModifyFromChangedCopy(copy);
    // For a null copy or one of another class the result of the model's merge stands.
    if (!c) return;
    // only the bindings: the server cannot change the rest of an existing type
    const QString boundDefault = m_s.Default, boundRule = m_s.Check;
    m_s = kept;
    m_s.Default = boundDefault;
    m_s.Check = boundRule;
    // The merged record also becomes the saved one, and the previous bindings follow it, so the
    // next modify script starts from no difference.
    m_saved = m_s;
    m_previousDefault = m_s.Default;
    m_previousRule = m_s.Check;
}

// Setters call this before they write, so a refused change leaves the record as it was.
void TMSSQLUserDefinedDatatype::CheckModifiable(const char* attribute) {
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QString::fromLatin1(attribute), GetName());
}

void TMSSQLUserDefinedDatatype::SetDatatype(TKLR_Datatype value) {
    CheckModifiable("Datatype");
    m_s.Datatype = value;
}

void TMSSQLUserDefinedDatatype::SetNotNULL(bool value) {
    // The comparison stands before the check, so writing the same nullability back to an existing
    // type does not throw.
    if (value == m_s.NotNull) return;
    CheckModifiable("Not NULL");
    m_s.NotNull = value;
    Changed();
}

QString TMSSQLUserDefinedDatatype::GetLength() {
    if (!TMSSQLModule::HasLength(m_s.Datatype)) return QString();
    if (IsDecimal(m_s.Datatype)) return m_s.Precision;
    // A stored length of -1 reads as max, which puts (max) after the type name in
    // GetDataTypeStringFull.
    return m_s.Length == QLatin1String("-1") ? QStringLiteral("max") : m_s.Length;
}

// Which fields are written depends on the datatype at the time of the call, so the datatype has to
// be set before the length. For a decimal, "10" goes into both Length and Precision.
void TMSSQLUserDefinedDatatype::SetLength(const QString& value) {
    m_s.Length = value;
    if (IsDecimal(m_s.Datatype)) m_s.Precision = value;
}

void TMSSQLUserDefinedDatatype::SetBinding(QString& field, QString& previous, const QString& value) {
    if (value == field) return;
    Changed();
    // Only an existing type that had a binding has something to remember. Going from D1 to empty
    // keeps D1 as previous, which makes ExtractDDL unbind; going from D1 to D2 makes it bind D2.
    if (!IsLoading() && !IsNew() && !field.isEmpty()) previous = field;
    field = value;
}

// The record holds the name of a default object, not its value. The name is looked up among the
// schema's defaults, by search name first and then by plain name; if neither finds a default, the
// name itself is returned.
QString TMSSQLUserDefinedDatatype::GetDefaultValue() {
    if (m_s.Default.isEmpty()) return QString();
    if (IKLR_Schema* schema = GetSchema()) {
        TKLR_InterfaceList* defaults = schema->GetDefaults();
        IKLR_BaseInterface* found = defaults->BySearchName(m_s.Default, false);
        if (!found) found = defaults->ByName(m_s.Default, QString(), false);
        if (auto* d = dynamic_cast<IKLR_Default*>(found)) return d->GetDefaultValue();
    }
    return m_s.Default;
}

QString TMSSQLUserDefinedDatatype::GetQualifiedName() {
    return MSSQLHasSchemas(GetSchema()) ? Model::GetQualifiedName() : GetName();
}

QString TMSSQLUserDefinedDatatype::GetQualifiedDelimitedName() {
    return MSSQLHasSchemas(GetSchema()) ? Model::GetQualifiedDelimitedName() : GetDelimitedName();
}

QString TMSSQLUserDefinedDatatype::GetDataTypeStringFull() {
    const QString name = KLR_DatatypeToString(m_s.Datatype, GetSchema(), 0);
    const QString length = GetLength();
    // A decimal with precision 10 and scale 2 ends in (10, 2), and without a scale in (10).
    if (!GetScale().isEmpty() && IsDecimal(m_s.Datatype)) return QStringLiteral("%1(%2, %3)").arg(name, length, GetScale());
    if (!length.isEmpty()) return QStringLiteral("%1(%2)").arg(name, length);
    return name;
}

QString TMSSQLUserDefinedDatatype::GetCreateSQL() {
    const QString nullability = m_s.NotNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL");
    const QString type = GetDataTypeStringFull();
    const TVersion version = Version();
    if (version == vSQL9) return QStringLiteral("CREATE TYPE %1 FROM %2 %3").arg(GetQualifiedDelimitedName(), type, nullability);
    // a name that needs delimiting goes as a string
    const QString name = GetDelimitedName() != GetName() ? SQLQuotedString(GetName()) : GetName();
    // sp_addtype takes the owner as an optional fourth argument, passed except on 6.5 or when no
    // owner is known.
    if (version != vSQL6_5 && !GetOwnerName().isEmpty())
        return QStringLiteral("EXEC sp_addtype %1, %2, %3, %4").arg(name, SQLQuotedString(type), SQLQuotedString(nullability), SQLQuotedString(GetOwnerName()));
    return QStringLiteral("EXEC sp_addtype %1, %2, %3").arg(name, SQLQuotedString(type), SQLQuotedString(nullability));
}

QString TMSSQLUserDefinedDatatype::GetDropSQL() {
    if (Version() == vSQL9) return QStringLiteral("DROP TYPE ") + GetQualifiedDelimitedName();
    return QStringLiteral("EXEC sp_droptype ") + SQLQuotedString(GetName());
}

TDDLList* TMSSQLUserDefinedDatatype::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    const QString target = SQLQuotedString(GetQualifiedName());
    const auto add = [&](const QString& sql, const char* title) { AddDDLItem(sql + end, QString::fromLatin1(title)); };
    const QString& bound = m_s.Default;
    const QString& rule = m_s.Check;
    if (!options.Contains(meoModified)) {
        // The type has to exist before a default or a rule can be bound to it, so this statement
        // comes first.
        add(GetCreateSQL(), "Create User Defined Type");
        if (!bound.isEmpty()) add(QStringLiteral("EXEC sp_bindefault %1, %2").arg(SQLQuotedString(bound), target), "Bind default to type");
        if (!rule.isEmpty()) add(QStringLiteral("EXEC sp_bindrule %1, %2").arg(SQLQuotedString(rule), target), "Bind rule to type");
        return list;
    }
    // Unbinding is needed only where nothing takes the old binding's place, since binding a new
    // object overrides the old one.
    if (!m_previousDefault.isEmpty() && bound.isEmpty()) add(QStringLiteral("EXEC sp_unbindefault ") + target, "Unbind default to type");
    if (!m_previousRule.isEmpty() && rule.isEmpty()) add(QStringLiteral("EXEC sp_unbindrule ") + target, "Unbind rule to type");
    // With futureonly, existing columns of the type do not inherit the new binding. A type just
    // created has no columns yet, so the statements above do without it.
    if (!bound.isEmpty() && bound != m_previousDefault)
        add(QStringLiteral("EXEC sp_bindefault %1, %2, futureonly").arg(SQLQuotedString(bound), target), "Bind default to type");
    if (!rule.isEmpty() && rule != m_previousRule)
        add(QStringLiteral("EXEC sp_bindrule %1, %2, futureonly").arg(SQLQuotedString(rule), target), "Bind rule to type");
    return list;
}

TMessageList* TMSSQLUserDefinedDatatype::SaveMessages() {
    TMSSQLSchemaObject::SaveMessages();
    const TKLR_Datatype type = m_s.Datatype;
    if (type == dtUnknown) AddMessage(mlError, QStringLiteral("No datatype selected."));
    if (IsDecimal(type)) {
        // A blank precision reads as 0, so any scale above 0 is then an error, while a blank or
        // zero scale skips the comparison.
        const int scale = NumberOf(m_s.Scale), precision = NumberOf(m_s.Precision);
        if (scale > 0 && precision <= scale) AddMessage(mlError, QStringLiteral("Scale cannot be larger than length/precision."));
        if (precision > 38) AddMessage(mlError, QStringLiteral("Maximum precision is 38."));
    }
    // Unlimited lengths pass the limits below, as "-1" reads as -1 and "max" as 0. A varchar of
    // 8001 is reported; the national types stop at 4000 because they take two bytes a character.
    const int length = NumberOf(m_s.Length);
    if ((type == dtChar || type == dtVarChar || type == dtBinary || type == dtVarBinary) && length > 8000)
        AddMessage(mlError, QStringLiteral("Maximum length is 8000."));
    if ((type == dtNChar || type == dtNVarChar) && length > 4000) AddMessage(mlError, QStringLiteral("Maximum length is 4000."));
    if (Version() == vSQL9) {
        if (!m_s.Default.isEmpty())
            AddMessage(mlWarning, QStringLiteral("Binding a \"default\" object is not recommended, this will be removed in a future version of SQL Server."));
        if (!m_s.Check.isEmpty())
            AddMessage(mlWarning, QStringLiteral("Binding a \"rule\" object is not recommended, this will be removed in a future version of SQL Server."));
    }
    return Messages();
}
