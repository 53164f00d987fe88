#include "uIBSFieldDef.h"

#include "uIBSDatabase.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

namespace {

bool IsScaled(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }

// Types whose sub type 1 and 2 mean NUMERIC and DECIMAL
TKLR_Datatype BySubType(TKLR_Datatype plain, int subType) {
    switch (subType) {
    case 0: return plain;
    case 1: return dtNumeric;
    case 2: return dtDecimal;
    default: return dtUnknown;
    }
}

bool ReadsAsNonZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v != 0;
}

}  // namespace

bool SupportsCharacterSet(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtBLOB; }
bool SupportsCollation(TKLR_Datatype t) { return t == dtChar || t == dtVarChar; }
bool SupportsLength(TKLR_Datatype t) {
    return t == dtDecimal || t == dtNumeric || t == dtChar || t == dtVarChar || t == dtCString || t == dtBLOB;
}
bool SupportsScale(TKLR_Datatype t) { return IsScaled(t); }

TKLR_Datatype IntToDataType(IKLR_Schema* schema, int fieldType, int subType) {
    const TIBSDatabase* ib = AsIBSchema(schema);
    switch (fieldType) {
    case 7: return BySubType(dtInt16, subType);
    case 8: return BySubType(dtInt32, subType);
    case 10: return dtFloat32;
    case 12: return dtDate;
    case 13: return dtTime;
    case 14: return dtChar;
    case 16: return BySubType(dtInt64, subType);
    case 17: return dtBoolean;
    case 23:
        // Firebird's BOOLEAN; InterBase has no field type 23
        if (ib && ib->ServerIsFirebird) return dtBoolean;
        break;
    case 27: return BySubType(dtDouble, subType);
    case 35: {
        const TVersion version = ib ? ib->Version : vUnknown;
        const TDialect dialect = ib ? ib->Dialect : d3;
        switch (version) {
        case v4:
        case v5: return dtDate;
        case v6:
        case v7: return dialect == d1 ? dtDate : dtDateTime;
        default: return dtDateTime;
        }
    }
    case 37: return dtVarChar;
    case 40: return dtCString;
    case 261: return dtBLOB;
    default: break;
    }
    throw Exception(QStringLiteral("Unknown datatype: %1").arg(fieldType));
}

QString IBSUnquoteDefault(const QString& text) {
    const QChar q = QLatin1Char('\'');
    if (text.size() < 3 || text.front() != q || text.back() != q) return text;
    const QString inner = text.mid(1, text.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == q) {
            // An inner quote must be doubled, else the text is not one literal
            if (i + 1 >= inner.size() || inner.at(i + 1) != q) return text;
            ++i;
        }
        out += inner.at(i);
    }
    return out;
}

QString IBSStringLiteral(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

TIBSFieldDef* AsIBSFieldDef(IKLR_BaseInterface* object) {
    return object ? dynamic_cast<TIBSFieldDef*>(object->GetImplementor()) : nullptr;
}

// ---------------------------------------------------------------------------------------------

void TIBSFieldDef::DataTypeChange() {
    if (!IsLoading() && m_priorDatatype == dtUnknown) m_priorDatatype = m_datatype;
}

void TIBSFieldDef::SetDatatype(TKLR_Datatype value) {
    if (value == dtTimeStamp) value = dtDateTime;
    if (value == m_datatype && m_storageDatatype != dtUnknown) return;
    m_storageDatatype = value;
    if (!SupportsCharacterSet(value)) m_characterSet.clear();
    DataTypeChange();
    m_datatype = value;
    // A scale given before the storage type (the catalogue's order) still makes it a NUMERIC
    if ((value == dtInt16 || value == dtInt32 || value == dtInt64 || value == dtDouble) && ReadsAsNonZero(m_scale))
        m_datatype = dtNumeric;
    Changed();
}

QString TIBSFieldDef::GetDataTypeString() {
    IKLR_Schema* schema = GetMySchema();
    if (!IsNew() && schema && schema->GetSchemaOptions()) {
        KLR_ASSERT(schema->GetSchemaOptions()->SupportsDatatype(GetDatatype()), "uIBSFieldDef",
                   QStringLiteral("Internal error: unsupported datatype stored in field \"%1\"").arg(GetName()));
    }
    return KLR_DatatypeToString(GetDatatype(), schema, 0);
}

void TIBSFieldDef::SetDataTypeString(const QString& text) { SetDatatype(KLR_StringToDataType(text, GetCurrentSchema())); }

QString TIBSFieldDef::GetDataTypeStringFull() {
    QString result = GetDataTypeString();
    const QString scale = GetScale();
    const QString length = GetLength();
    if (!scale.isEmpty()) result = QStringLiteral("%1(%2, %3)").arg(result, length, scale);
    else if (!length.isEmpty()) result = QStringLiteral("%1(%2)").arg(result, length);
    if (!m_arrayDefinition.isEmpty()) result = QStringLiteral("array") + GetSQLArrayDefinition() + QStringLiteral(" of ") + result;
    return result;
}

QString TIBSFieldDef::GetLength() {
    const TKLR_Datatype t = GetDatatype();
    if (t == dtChar || t == dtVarChar || t == dtBLOB) return m_length;
    if (!IsScaled(t)) return QString();
    QString result;
    switch (m_storageDatatype) {
    case dtInt16: result = QStringLiteral("5"); break;
    case dtInt32: result = QStringLiteral("9"); break;
    case dtInt64:
    case dtDouble: result = QStringLiteral("18"); break;
    default: result = m_length; break;
    }
    if (!IsNew() && IBSDialectOf(GetMySchema()) == d3 && !m_precision.isEmpty() && m_precision != QLatin1String("0"))
        result = m_precision;
    if (result.isEmpty()) result = QStringLiteral("18");
    return result;
}

void TIBSFieldDef::SetLength(const QString& value) {
    if (value == m_length || !SupportsLength(GetDatatype())) return;
    Changed();
    if (m_priorLength.isEmpty()) m_priorLength = m_length;
    m_length = value;
    if (IsScaled(GetDatatype())) m_precision = value;
}

QString TIBSFieldDef::GetScale() {
    if (!IsScaled(GetDatatype())) return QString();
    return m_scale.isEmpty() ? QStringLiteral("0") : m_scale;
}

void TIBSFieldDef::SetScale(const QString& value) {
    if (value == m_scale || !(SupportsScale(m_datatype) || IsLoading())) return;
    m_scale = value;
    if (ReadsAsNonZero(value) && !IsScaled(m_datatype)) m_datatype = dtNumeric;
    Changed();
}

QString TIBSFieldDef::GetPrecision() {
    if (IsScaled(GetDatatype()) && !IsNew()) return GetLength();
    return m_precision;
}

void TIBSFieldDef::SetPrecision(const QString& value) {
    if (value == m_precision) return;
    m_precision = value;
    Changed();
}

void TIBSFieldDef::SetDefault(const QString& value) {
    if (value == m_default) return;
    m_default = IBSUnquoteDefault(value);
    if (IsLoading()) m_oldDefault = m_default;
    Changed();
}

void TIBSFieldDef::SetStoredDefault(const QString& value) {
    if (value == m_default) return;
    m_default = value;
    if (IsLoading()) m_oldDefault = m_default;
    Changed();
}

void TIBSFieldDef::SetNotNULL(bool value) {
    if (value == m_notNull) return;
    if (GetObjectType() == otDomain && !IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Not NULL"), GetName());
    m_notNull = value;
    Changed();
}

QString TIBSFieldDef::GetSubtype() { return m_storageDatatype == dtBLOB ? m_subtype : QString(); }

void TIBSFieldDef::SetSubtype(const QString& value) {
    switch (m_storageDatatype) {
    case dtBLOB:
        if (value != m_subtype) {
            m_subtype = value;
            Changed();
        }
        break;
    case dtDecimal:
    case dtNumeric:
    case dtInt16:
    case dtInt32:
    case dtInt64: {
        const int n = value.trimmed().toInt();
        if (n == 1) {
            m_datatype = dtNumeric;
            Changed();
        } else if (n == 2) {
            m_datatype = dtDecimal;
            Changed();
        }
        break;
    }
    default: break;
    }
}

void TIBSFieldDef::SetCharacterSet(const QString& value) {
    if (value == m_characterSet) return;
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Characterset"), GetName());
    m_characterSet = value;
    SetCollation(QString());
    Changed();
}

void TIBSFieldDef::SetCharacterSetID(int value) {
    if (value == m_characterSetID) return;
    m_characterSetID = value;
    Changed();
}

void TIBSFieldDef::SetCollationID(int value) {
    if (value == m_collationID) return;
    m_collationID = value;
    Changed();
}

QString TIBSFieldDef::GetCollation() { return GetCollationPossible() ? m_collation : QString(); }

void TIBSFieldDef::SetCollation(const QString& value) {
    if (value == m_collation) return;
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Collation"), GetName());
    m_collation = value;
    Changed();
}

void TIBSFieldDef::SetArrayDefinition(const QString& value) {
    if (value == m_arrayDefinition) return;
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Array Definition"), GetName());
    m_arrayDefinition = value;
    Changed();
}

void TIBSFieldDef::AddArrayDimension(int lower, int upper) {
    const QString dim = lower == 1 ? QString::number(upper) : QStringLiteral("%1:%2").arg(lower).arg(upper);
    if (!m_arrayDefinition.isEmpty()) m_arrayDefinition += QStringLiteral(", ");
    m_arrayDefinition += dim;
}

QString TIBSFieldDef::GetSQLArrayDefinition() const {
    return m_arrayDefinition.isEmpty() ? QString() : QLatin1Char('[') + m_arrayDefinition + QLatin1Char(']');
}

void TIBSFieldDef::SetSegmentLength(int value) {
    if (m_storageDatatype == dtBLOB) SetLength(QString::number(value));
}

void TIBSFieldDef::SetFieldDefDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    Changed();
}

bool TIBSFieldDef::GetCollationPossible() { return SupportsCollation(m_storageDatatype); }

bool TIBSFieldDef::GetArrayEditable() {
    static constexpr TKLR_Datatypes kArrayTypes{dtBoolean, dtDecimal, dtNumeric, dtInt16, dtInt32, dtInt64, dtFloat32,
                                                dtDouble,  dtDate,    dtTime,    dtDateTime, dtChar, dtVarChar};
    return kArrayTypes.Contains(GetDatatype());
}

void TIBSFieldDef::Loaded() {
    TIBSObject::Loaded();
    m_priorDatatype = dtUnknown;
    m_priorLength.clear();
    m_oldDefault = m_default;
}

IKLR_BaseInterface* TIBSFieldDef::Copy() {
    IKLR_BaseInterface* result = TIBSObject::Copy();
    TIBSFieldDef* c = AsIBSFieldDef(result);
    if (!c) return result;
    c->Loading();
    c->m_datatype = m_datatype;
    c->m_storageDatatype = m_storageDatatype;
    c->m_scale = m_scale;
    c->m_length = m_length;
    c->m_precision = m_precision;
    c->m_default = m_default;
    c->m_notNull = m_notNull;
    c->m_subtype = m_subtype;
    c->m_characterSet = m_characterSet;
    c->m_characterSetID = m_characterSetID;
    c->m_collation = m_collation;
    c->m_collationID = m_collationID;
    c->m_arrayDefinition = m_arrayDefinition;
    c->m_description = m_description;
    if (!m_precision.isEmpty() && m_precision != m_length && IsScaled(m_datatype)) c->m_length = m_precision;
    c->Loaded();
    return result;
}

void TIBSFieldDef::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSObject::ModifyFromChangedCopy(copy);
    TIBSFieldDef* c = AsIBSFieldDef(copy);
    if (!c) return;
    m_length = c->m_length;
    m_datatype = c->m_datatype;
    m_default = c->m_default;
    m_oldDefault = c->m_default;
    m_precision = c->m_precision;
    m_arrayDefinition = c->m_arrayDefinition;
    m_notNull = c->m_notNull;
    m_scale = c->m_scale;
    m_characterSet = c->m_characterSet;
    m_characterSetID = c->m_characterSetID;
    m_collation = c->m_collation;
    m_collationID = c->m_collationID;
    m_description = c->m_description;
}

TMessageList* TIBSFieldDef::SaveMessages() {
    TMessageList* result = TIBSObject::SaveMessages();
    const QString who = TypeString() + QLatin1Char(' ') + GetName();
    if (IsNew() && !m_characterSet.isEmpty() && SupportsCollation(m_storageDatatype) && GetCollation().isEmpty())
        AddMessage(mlMessage, who + QStringLiteral(" has a characterset, but no collation."));
    if (GetDefault().toUpper() == QLatin1String("NULL") && GetNotNULL())
        AddMessage(mlError, who + QStringLiteral(" is defined NOT NULL, but has a default of NULL."));
    if (m_storageDatatype == dtBLOB && GetSubtype().isEmpty()) AddMessage(mlWarning, who + QStringLiteral(" has no subtype."));
    return result;
}
