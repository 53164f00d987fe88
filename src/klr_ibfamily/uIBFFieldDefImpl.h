// The bodies of TFieldDefT; included only by the module unit that instantiates it
#pragma once

#include "uIBFFieldDef.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

namespace ibfielddef {

// Holds the datatype, length, scale, default and character set of a database field, for whichever
// base class and server family the template is instantiated with. Two types are kept side by side:
// m_storageDatatype drives the stored size and m_datatype is the type shown, so a scaled dtInt64
// can read as NUMERIC. A typical setter ignores a repeated value and otherwise stores it and calls
// Changed(). Between Loading() and Loaded() the setters also accept attributes that are fixed on
// an existing object, and Loaded() makes the result the baseline for later edits. Copy() and
// ModifyFromChangedCopy() carry the values to a copy and back.
inline bool IsScaled(TKLR_Datatype t) { return t == dtDecimal || t == dtNumeric; }

// Text that is no whole number counts as zero: " -2 " gives true, while "0", an empty text and
// "2.5" give false.
inline bool ReadsAsNonZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v != 0;
}

}  // namespace ibfielddef

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetDatatype(TKLR_Datatype value) {
    // Folded before the comparison below, so that setting dtTimeStamp on a dtDateTime field is
    // recognised as a repeat.
    if (value == dtTimeStamp) value = dtDateTime;
    // A field whose storage type is still unknown goes on even if the visible type already
    // matches, so that the storage type gets filled in.
    if (value == m_datatype && m_storageDatatype != dtUnknown) return;
    m_storageDatatype = value;
    if (!SupportsCharacterSet(value)) m_characterSet.clear();
    // Called while m_datatype still holds the old type, although m_storageDatatype is already the
    // new one.
    DataTypeChange();
    m_datatype = Fam::StoredDatatype(GetMySchema(), value);
    // A scale given before the storage type (the catalogue's order) still makes it a NUMERIC
    if (Fam::ScaleMakesNumeric(value, m_scale, this->IsLoading())) m_datatype = dtNumeric;
    this->Changed();
}

template <class Base, class Fam>
QString TFieldDefT<Base, Fam>::GetDataTypeString() {
    IKLR_Schema* schema = GetMySchema();
    // Only a stored field with schema options at hand is checked against the server's types. A new
    // field is not, and dtUnknown passes.
    if (!this->IsNew() && schema && schema->GetSchemaOptions()) {
        const TKLR_Datatype t = GetDatatype();
        KLR_ASSERT(t == dtUnknown || schema->GetSchemaOptions()->SupportsDatatype(t), "uIBFFieldDef",
                   QStringLiteral("Internal error: unsupported datatype stored in field \"%1\"").arg(this->GetName()));
    }
    return KLR_DatatypeToString(GetDatatype(), schema, 0);
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetDataTypeString(const QString& text) {
    SetDatatype(KLR_StringToDataType(text, GetCurrentSchema()));
}

// A scaled type gets both numbers, because GetScale() gives it at least "0": length 9 and scale 2
// end in "(9, 2)". With a length alone the result ends in "(20)". Dimensions go in front, as in
// "array[1:5] of ...".
template <class Base, class Fam>
QString TFieldDefT<Base, Fam>::GetDataTypeStringFull() {
    QString result = GetDataTypeString();
    const QString scale = GetScale();
    const QString length = GetLength();
    if (!scale.isEmpty()) result = QStringLiteral("%1(%2, %3)").arg(result, length, scale);
    else if (!length.isEmpty()) result = QStringLiteral("%1(%2)").arg(result, length);
    if (!m_arrayDefinition.isEmpty()) result = QStringLiteral("array") + GetSQLArrayDefinition() + QStringLiteral(" of ") + result;
    return result;
}

// Character types and BLOBs return the stored text, other unscaled types nothing. For NUMERIC and
// DECIMAL the digits follow from the storage type: dtInt16 gives 5, dtInt32 gives 9, dtInt64 and
// dtDouble give 18.
template <class Base, class Fam>
QString TFieldDefT<Base, Fam>::GetLength() {
    const TKLR_Datatype t = GetDatatype();
    if (t == dtChar || t == dtVarChar || t == dtBLOB) return m_length;
    if (!ibfielddef::IsScaled(t)) return QString();
    QString result;
    switch (m_storageDatatype) {
    case dtInt16: result = QStringLiteral("5"); break;
    case dtInt32: result = QStringLiteral("9"); break;
    case dtInt64:
    case dtDouble: result = QStringLiteral("18"); break;
    default: result = m_length; break;
    }
    // On a stored field the family may let the declared precision win, so a dtInt32 column with
    // precision 7 reports 7 instead of 9. An empty precision or "0" counts as not known.
    if (!this->IsNew() && Fam::PrecisionReplacesLength(GetMySchema()) && !m_precision.isEmpty() && m_precision != QLatin1String("0"))
        result = m_precision;
    // Last resort, so that a scaled type never reports an empty length.
    if (result.isEmpty()) result = QStringLiteral("18");
    return result;
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetLength(const QString& value) {
    if (value == m_length || !SupportsLength(GetDatatype())) return;
    this->Changed();
    // Kept from the first edit only: going from 10 to 20 to 30 leaves 10 here, the value the
    // server still has. Loaded() clears it.
    if (m_priorLength.isEmpty()) m_priorLength = m_length;
    m_length = value;
    // For scaled types length and precision are one number to the user, so both fields move
    // together.
    if (ibfielddef::IsScaled(GetDatatype())) m_precision = value;
}

template <class Base, class Fam>
QString TFieldDefT<Base, Fam>::GetScale() {
    if (!ibfielddef::IsScaled(GetDatatype())) return QString();
    return m_scale.isEmpty() ? QStringLiteral("0") : m_scale;
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetScale(const QString& value) {
    // While loading, a scale is taken even if the current type has none, because it may arrive
    // before the datatype.
    if (value == m_scale || !(SupportsScale(m_datatype) || this->IsLoading())) return;
    m_scale = value;
    // A non-zero scale turns the visible type into NUMERIC and leaves m_storageDatatype alone, so
    // GetLength() can still derive the digits.
    if (ibfielddef::ReadsAsNonZero(value) && !ibfielddef::IsScaled(m_datatype)) m_datatype = dtNumeric;
    this->Changed();
}

template <class Base, class Fam>
QString TFieldDefT<Base, Fam>::GetPrecision() {
    if (ibfielddef::IsScaled(GetDatatype()) && !this->IsNew()) return GetLength();
    return m_precision;
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetPrecision(const QString& value) {
    if (value == m_precision) return;
    m_precision = value;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetDefault(const QString& value) {
    if (value == m_default) return;
    // Held without its quoting; text that is already in stored form goes through
    // SetStoredDefault() instead, which would otherwise be unquoted twice.
    m_default = IBSUnquoteDefault(value);
    if (this->IsLoading()) m_oldDefault = m_default;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetStoredDefault(const QString& value) {
    if (value == m_default) return;
    m_default = value;
    if (this->IsLoading()) m_oldDefault = m_default;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetNotNULL(bool value) {
    if (value == m_notNull) return;
    // An existing domain refuses the change. Columns pass this test, as do new objects and the
    // loader.
    if (this->GetObjectType() == otDomain && !this->IsNew() && !this->IsLoading())
        throw EAttributeCannotBeModified(QStringLiteral("Not NULL"), this->GetName());
    m_notNull = value;
    this->Changed();
}

// What a subtype means depends on the storage type. For a BLOB it is kept as text; for the exact
// numbers 1 selects NUMERIC and 2 DECIMAL, and any other value, unreadable text included, leaves
// the type as it is.
template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetSubtype(const QString& value) {
    switch (m_storageDatatype) {
    case dtBLOB:
        if (value != m_subtype) {
            m_subtype = value;
            this->Changed();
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
            this->Changed();
        } else if (n == 2) {
            m_datatype = dtDecimal;
            this->Changed();
        }
        break;
    }
    default: break;
    }
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetCharacterSet(const QString& value) {
    if (value == m_characterSet) return;
    if (!this->IsNew() && !this->IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Characterset"), this->GetName());
    m_characterSet = value;
    // A collation belongs to one character set, so the old one is dropped. Set the character set
    // first and the collation afterwards, or the collation is lost.
    SetCollation(QString());
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetCharacterSetID(int value) {
    if (value == m_characterSetID) return;
    m_characterSetID = value;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetCollationID(int value) {
    if (value == m_collationID) return;
    m_collationID = value;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetCollation(const QString& value) {
    if (value == m_collation) return;
    if (!this->IsNew() && !this->IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Collation"), this->GetName());
    m_collation = value;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetArrayDefinition(const QString& value) {
    if (value == m_arrayDefinition) return;
    if (!this->IsNew() && !this->IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Array Definition"), this->GetName());
    m_arrayDefinition = value;
    this->Changed();
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::AddArrayDimension(int lower, int upper) {
    // A lower bound of 1 is the SQL default and is left out: the bounds 1 to 10 and 0 to 4 give
    // "10, 0:4".
    const QString dim = lower == 1 ? QString::number(upper) : QStringLiteral("%1:%2").arg(lower).arg(upper);
    if (!m_arrayDefinition.isEmpty()) m_arrayDefinition += QStringLiteral(", ");
    m_arrayDefinition += dim;
}

template <class Base, class Fam>
QString TFieldDefT<Base, Fam>::GetSQLArrayDefinition() const {
    return m_arrayDefinition.isEmpty() ? QString() : QLatin1Char('[') + m_arrayDefinition + QLatin1Char(']');
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetSegmentLength(int value) {
    // The segment size of a BLOB shares m_length with the length of character types; for other
    // storage types the call is ignored.
    if (m_storageDatatype == dtBLOB) SetLength(QString::number(value));
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::SetFieldDefDescription(const QString& value) {
    if (value == m_description) return;
    if (!this->IsLoading()) m_oldDescription = m_description;
    m_description = value;
    this->Changed();
}

template <class Base, class Fam>
bool TFieldDefT<Base, Fam>::GetArrayEditable() {
    // BOOLEAN only where the server has it
    static constexpr TKLR_Datatypes kArrayTypes{dtBoolean, dtDecimal, dtNumeric, dtInt16, dtInt32, dtInt64, dtFloat32,
                                                dtDouble,  dtDate,    dtTime,    dtDateTime, dtChar, dtVarChar};
    return kArrayTypes.Contains(GetDatatype());
}

// Ends loading: with the prior type and length cleared and the old default and description equal
// to the current ones, nothing counts as edited.
template <class Base, class Fam>
void TFieldDefT<Base, Fam>::Loaded() {
    Base::Loaded();
    m_priorDatatype = dtUnknown;
    m_priorLength.clear();
    m_oldDefault = m_default;
    m_oldDescription = m_description;
}

template <class Base, class Fam>
IKLR_BaseInterface* TFieldDefT<Base, Fam>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    TFieldDefT* c = Other(result);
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
    // The copy shows the declared precision as its length: with length 4 and precision 7 on a
    // NUMERIC, the copy starts with 7.
    if (!m_precision.isEmpty() && m_precision != m_length && ibfielddef::IsScaled(m_datatype)) c->m_length = m_precision;
    // Makes the copied values the copy's own baseline, so that only edits made on the copy show up
    // as changes.
    c->Loaded();
    return result;
}

template <class Base, class Fam>
void TFieldDefT<Base, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    TFieldDefT* c = Other(copy);
    if (!c) return;
    m_length = c->m_length;
    m_datatype = c->m_datatype;
    m_default = c->m_default;
    // The values taken over become the baseline, so the same default is not reported as changed
    // again.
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

template <class Base, class Fam>
TMessageList* TFieldDefT<Base, Fam>::SaveMessages() {
    TMessageList* result = Base::SaveMessages();
    const QString who = TypeString() + QLatin1Char(' ') + this->GetName();
    // Only a new field gets this hint, since the collation of an existing one can no longer be
    // set.
    if (this->IsNew() && !m_characterSet.isEmpty() && SupportsCollation(m_storageDatatype) && GetCollation().isEmpty())
        this->AddMessage(mlMessage, who + QStringLiteral(" has a characterset, but no collation."));
    // Compared without regard to case, so "null" is caught too.
    if (GetDefault().toUpper() == QLatin1String("NULL") && GetNotNULL())
        this->AddMessage(mlError, who + QStringLiteral(" is defined NOT NULL, but has a default of NULL."));
    if (m_storageDatatype == dtBLOB && GetSubtype().isEmpty()) this->AddMessage(mlWarning, who + QStringLiteral(" has no subtype."));
    return result;
}
