/*
 * Keeps an Oracle column's state and turns it into the clauses of a table's statements. Setters
 * edit the current state and mostly report a change, Loaded makes that state the saved one, and
 * GetAlterSQL and GetRenameSQL write the difference between the two. Length and scale are read
 * through LengthOf and ScaleOf for both states, so that they are compared by the same rules. The
 * clauses therefore have to be fetched before Loaded runs again.
 */
#include "uORCLColumn.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_StringList.h"
#include "uSQLText.h"

// The one instantiation that the extern template in the header refers to; without it the model's
// members would be missing at link time. It has to stand outside klrorcl, because a template can
// only be instantiated explicitly from a namespace that encloses its own.
template class klrmodel::TColumnT<klrorcl::TOrclObject, klrorcl::TOrclModule>;

namespace klrorcl {

namespace {

// A number text; anything else counts as 0
int NumberOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool IsTimed(TKLR_Datatype t) { return t == dtDateTime || t == dtInterval; }
bool IsOracleCharacter(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtNChar || t == dtNVarChar; }
// The types whose length is their precision
bool LengthIsPrecision(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric || t == dtInterval; }

}  // namespace

bool SupportsLength(TKLR_Datatype t) {
    static constexpr TKLR_Datatypes kinds{dtDecimal, dtNumeric, dtExtended, dtDateTime, dtInterval, dtChar,
                                          dtVarChar, dtNChar,   dtNVarChar, dtBinary,   dtVarBinary};
    return kinds.Contains(t);
}

bool SupportsScale(TKLR_Datatype t, const QString& subtype) {
    return t == dtDecimal || t == dtNumeric || (t == dtInterval && subtype == QLatin1String(OrclSubtype::DayToSecond));
}

bool IsBlobDatatype(TKLR_Datatype t) { return t == dtImage || t == dtText || t == dtNText; }

// Picks the field that acts as the length of the type: Scale for a timestamp, Precision for
// decimals and intervals, Length for the rest. A decimal with Precision 10 and Length 22 answers
// 10. A type without a length answers empty, even if Length still holds text from an earlier type.
QString TOrclColumn::LengthOf(const klrmodel::TColumnState& s) {
    if (!SupportsLength(s.Datatype)) return QString();
    if (s.Datatype == dtDateTime) return s.Scale;
    if (LengthIsPrecision(s.Datatype)) return s.Precision;
    return s.Length;
}

// A timestamp answers empty here although it uses Scale, because LengthOf already reports that
// field as its length.
QString TOrclColumn::ScaleOf(const klrmodel::TColumnState& s) { return SupportsScale(s.Datatype, s.Subtype) ? s.Scale : QString(); }

void TOrclColumn::Loaded() {
    Model::Loaded();
    m_description.Loaded();
    m_oldName.clear();
    m_savedX = m_x;
}

void TOrclColumn::SetName(const QString& value) {
    // Must run before the model takes the new name, while GetName still answers the old one. Only
    // the first rename is kept: after A to B to C the old name is still A, the one the database
    // knows, and going back to A makes GetRenameSQL empty.
    if (value != GetName() && !IsNew() && !IsLoading() && m_oldName.isEmpty()) m_oldName = GetName();
    Model::SetName(value);
}

IKLR_BaseInterface* TOrclColumn::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TOrclColumn*>(result ? result->GetImplementor() : nullptr)) {
        // The fields are assigned between Loading and Loaded, so the copy starts with its XML
        // binding as the saved one and with no rename pending.
        copy->Loading();
        copy->m_x = m_x;
        copy->m_description.SetDescription(m_description.GetDescription());
        copy->Loaded();
    }
    return result;
}

void TOrclColumn::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TOrclColumn*>(copy ? copy->GetImplementor() : nullptr);
    Model::ModifyFromChangedCopy(copy);
    // A null copy or one of another class still goes to the model, but nothing of Oracle's own is
    // taken over.
    if (!c) return;
    Loading();
    m_x = c->m_x;
    m_description.SetDescription(c->m_description.GetDescription());
    // Makes the state taken over the saved one and forgets this column's old name, so GetRenameSQL
    // is empty from here on.
    Loaded();
}

TMessageList* TOrclColumn::SaveMessages() {
    Model::SaveMessages();
    const QString name = GetName().isEmpty() ? QStringLiteral("(unknown)") : GetName();
    if (m_s.NotNull && m_s.Default.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        AddMessage(mlError, QStringLiteral("Column \"%1\" is defined NOT NULL, but has a default of NULL.").arg(name));
    // Schema and element belong together: both or neither may be set. Changing the schema clears
    // the element, so the second message appears when no new element is chosen afterwards.
    if (m_s.Datatype == dtXML) {
        if (!m_x.XMLElement.isEmpty() && m_x.XMLSchema.isEmpty())
            AddMessage(mlError, QStringLiteral("Column \"%1\" has no XML Schema defined, but it does have an XML Element defined.").arg(name));
        if (!m_x.XMLSchema.isEmpty() && m_x.XMLElement.isEmpty())
            AddMessage(mlError, QStringLiteral("Column \"%1\" has an XML Schema defined, but it has no XML Element defined.").arg(name));
    }
    return Messages();
}

void TOrclColumn::SetLength(const QString& value) {
    // The edit is made on a copy and compared as a whole, so however many fields it touches there
    // is one change notice at most, and none for an equal value. The field that LengthOf reads is
    // written along with Length: "3" on a timestamp also sets Scale, and "10" on a decimal also
    // sets Precision.
    klrmodel::TColumnState s = m_s;
    s.Length = value;
    if (s.Datatype == dtDateTime) s.Scale = value;
    if (LengthIsPrecision(s.Datatype)) s.Precision = value;
    if (s == m_s) return;
    m_s = s;
    Changed();
}

void TOrclColumn::SetDatatype(TKLR_Datatype value) {
    if (value == m_s.Datatype || GetDomain()) return;
    m_s.Datatype = value;
    if (value == dtInterval) m_s.Subtype = QLatin1String(OrclSubtype::YearToMonth);
    Changed();
}

// The datatype has to be set first, since a qualifier given while the column is still a character
// type fails the assertion. An empty value is accepted for any type.
void TOrclColumn::SetSubtype(const QString& value) {
    KLR_ASSERT(value.isEmpty() || IsTimed(m_s.Datatype), "uORCLColumn",
               QStringLiteral("A subtype is for timestamps and intervals only (column %1)").arg(GetName()));
    m_s.Subtype = value;
}

void TOrclColumn::SetPrimaryKey(bool value) {
    Model::SetPrimaryKey(value);
    // Works in one direction only: taking the key away does not reset NOT NULL here.
    if (value) SetNotNULL(true);
}

void TOrclColumn::SetDefault(const QString& value) {
    // An existing default is replaced by NULL because an empty text would leave GetAlterSQL with
    // DEFAULT and no value after it. Clearing "5" on a saved number column thus gives DEFAULT
    // NULL. A new column has nothing to undo and simply becomes empty.
    if (value.isEmpty() && !IsNew() && !m_s.Default.isEmpty()) Model::SetDefault(QStringLiteral("NULL"));
    else Model::SetDefault(value);
}

bool TOrclColumn::GetIsCharacterColumn() { return IsOracleCharacter(m_s.Datatype); }

void TOrclColumn::Refuse(const char* attribute) { throw EAttributeCannotBeModified(QLatin1String(attribute), GetName()); }

// Refuses even a null domain, unlike the setters below, which accept an empty or false value so
// that resetting does no harm.
void TOrclColumn::SetDomain(IKLR_Domain*) { Refuse("Domain"); }

void TOrclColumn::SetDomainName(const QString& value) {
    if (!value.isEmpty()) Refuse("Domainname");
}

void TOrclColumn::SetComputedBy(const QString& value) {
    if (!value.isEmpty()) Refuse("Computed by");
}

void TOrclColumn::SetAutoInc(bool value) {
    if (value) Refuse("Autoinc");
}

void TOrclColumn::SetEnumValues(const KStringList& values) {
    if (!values.Text().trimmed().isEmpty()) Refuse("Enumeration Values");
}

QString TOrclColumn::GetDatatypeStringFull() {
    QString text = KLR_DatatypeToString(m_s.Datatype, GetCurrentSchema(), 0);
    const TKLR_Datatype t = m_s.Datatype;
    if (t == dtDecimal || t == dtNumeric) {
        const int precision = NumberOf(m_s.Precision), scale = NumberOf(m_s.Scale);
        // Without a usable precision the scale is dropped too, as it cannot be written alone.
        if (m_s.Precision.isEmpty() || precision == 0) return text;
        // Any scale but 0 is written, a negative one included: precision 10 and scale -2 give
        // "(10, -2)".
        if (scale != 0) return QStringLiteral("%1(%2, %3)").arg(text, m_s.Precision, m_s.Scale);
        return QStringLiteral("%1(%2)").arg(text, m_s.Precision);
    }
    if (IsTimed(t)) {
        const int scale = NumberOf(m_s.Scale), precision = NumberOf(m_s.Precision);
        const QString& subtype = m_s.Subtype;
        if (t == dtDateTime && scale != 0 && scale != 6) text += QLatin1Char('(') + m_s.Scale + QLatin1Char(')');
        if (subtype == QLatin1String(OrclSubtype::YearToMonth))
            text = precision == 2 ? text + QStringLiteral(" Year to Month") : QStringLiteral("%1 Year(%2) to Month").arg(text, m_s.Precision);
        else if (subtype == QLatin1String(OrclSubtype::DayToSecond))
            text = precision == 2 ? text + QStringLiteral(" Day to Second") : QStringLiteral("%1 Day(%2) to Second").arg(text, m_s.Precision);
        else if (subtype == QLatin1String(OrclSubtype::WithTimeZone))
            text += QStringLiteral(" With Time Zone");
        else if (subtype == QLatin1String(OrclSubtype::WithLocalTimeZone))
            text += QStringLiteral(" With Local Time Zone");
        // The fraction digits of an interval belong to its seconds and so follow the qualifier,
        // while those of a timestamp were put before it. Precision 4 and scale 3 first give
        // "Day(4) to Second" and then "(3)".
        if (t == dtInterval && subtype == QLatin1String(OrclSubtype::DayToSecond) && scale != 0 && scale != 6)
            text += QLatin1Char('(') + m_s.Scale + QLatin1Char(')');
        return text;
    }
    const QString length = GetLength();
    return length.isEmpty() ? text : QStringLiteral("%1(%2)").arg(text, length);
}

QString TOrclColumn::GetDefaultForSQL() {
    const QString value = m_s.Default;
    // A leading single quote marks a text that is already a literal, so it is not quoted twice. On
    // a character column N becomes 'N', while 'N' stays as it is.
    if (!IsOracleCharacter(m_s.Datatype) || value.isEmpty() || value.startsWith(QLatin1Char('\''))) return value;
    IKLR_Schema* schema = GetCurrentSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    if (options) {
        // The words are compared without regard to case, and a match is returned as the user typed
        // it. With no schema or no list, the value is quoted.
        const std::unique_ptr<KStringList> words = options->GetDefaultList({});
        for (int i = 0; words && i < words->Count(); ++i)
            if ((*words)[i].compare(value, Qt::CaseInsensitive) == 0) return value;
    }
    return SQLQuotedString(value);
}

QString TOrclColumn::GetCreateSQL() {
    QString sql = GetDelimitedName() + QLatin1Char(' ') + GetDatatypeStringFull();
    // DEFAULT comes before NOT NULL, the order Oracle's column definition asks for.
    if (!m_s.Default.isEmpty()) sql += QStringLiteral(" DEFAULT ") + GetDefaultForSQL();
    if (m_s.NotNull) sql += QStringLiteral(" NOT NULL");
    return sql;
}

QString TOrclColumn::GetAlterSQL() {
    if (!IsChanged()) return QString();
    const klrmodel::TColumnState& saved = m_saved;
    const TKLR_Datatype t = m_s.Datatype;
    const QString savedLength = LengthOf(saved), savedScale = ScaleOf(saved);
    const bool typeChanged = t != saved.Datatype || m_s.Subtype != saved.Subtype ||
                             (!savedScale.isEmpty() && GetScale() != savedScale && SupportsScale(t, m_s.Subtype)) ||
                             (!savedLength.isEmpty() && GetLength() != savedLength && SupportsLength(t));
    const bool defaultChanged = m_s.Default != saved.Default;
    const bool nullChanged = m_s.NotNull != saved.NotNull;
    const QString defaultPart = defaultChanged ? QStringLiteral(" DEFAULT ") + GetDefaultForSQL() : QString();
    // Written only when it changed, because Oracle rejects a MODIFY that sets NOT NULL on a column
    // which already has it.
    const QString nullPart = !nullChanged ? QString() : m_s.NotNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    // The type clause carries the other changed parts with it. A VarChar2(30) widened to 50 and
    // made NOT NULL, its default untouched, gives the name, VarChar2(50) and NOT NULL.
    if (typeChanged && !IsNew()) return GetDelimitedName() + QLatin1Char(' ') + GetDatatypeStringFull() + defaultPart + nullPart;
    if (nullChanged) return GetDelimitedName() + defaultPart + nullPart;
    if (defaultChanged) return GetDelimitedName() + defaultPart;
    // Reached when something changed that MODIFY does not write, such as the XML binding, so a
    // changed column can still answer empty.
    return QString();
}

QString TOrclColumn::GetRenameSQL() {
    if (m_oldName.isEmpty() || m_oldName == GetName()) return QString();
    return QStringLiteral("RENAME COLUMN ") + TOrclModule::DelimitedPart(m_oldName) + QStringLiteral(" TO ") + GetDelimitedName();
}

// Set the schema before the element: a new schema clears the element, and SetXMLElement ignores
// its value while there is no schema. Setting the same schema again keeps the element.
void TOrclColumn::SetXMLSchema(const QString& value) {
    if (value == m_x.XMLSchema) return;
    m_x.XMLSchema = value;
    m_x.XMLElement.clear();
    Changed();
}

void TOrclColumn::SetXMLElement(const QString& value) {
    if (m_x.XMLSchema.isEmpty()) return;
    EditExtra(m_x.XMLElement, value);
}

void TOrclColumn::SetFieldTypeString(const QString& value) {
    // The type goes first because it decides whether a qualifier is looked for. The qualifier
    // found then replaces the one that SetDatatype gives an interval.
    SetDatatype(KLR_StringToDataType(value, GetCurrentSchema()));
    QString subtype;
    if (IsTimed(m_s.Datatype)) {
        if (value.contains(QLatin1String("With Time Zone"))) subtype = QLatin1String(OrclSubtype::WithTimeZone);
        else if (value.contains(QLatin1String("With Local Time Zone"))) subtype = QLatin1String(OrclSubtype::WithLocalTimeZone);
        else if (value.contains(QLatin1String("Year To Month"))) subtype = QLatin1String(OrclSubtype::YearToMonth);
        else if (value.contains(QLatin1String("Day To Second"))) subtype = QLatin1String(OrclSubtype::DayToSecond);
    }
    m_s.Subtype = subtype;
    // SetDatatype gives no notice when the type stays the same, so a change of the qualifier
    // alone, such as a plain timestamp gaining a time zone, is reported here.
    if (m_s.Subtype != m_saved.Subtype) Changed();
}

}  // namespace klrorcl
