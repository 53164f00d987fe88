// Bodies of TProcedureParameterT and TProcedureParameterListT (uIBFProcedureParameter.h);
// included only by the module unit that instantiates them.
#pragma once

#include <algorithm>

#include "uIBFProcedureParameter.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Object.h"

namespace ibfparam {

// Tells the two datatypes that are written with a precision and a scale from the rest; the length,
// scale and storage handling below branch on it.
inline bool IsDecimalType(TKLR_Datatype t) { return t == dtNumeric || t == dtDecimal; }

}  // namespace ibfparam

// A change travels from the parameter up to its routine. While the parameter is loading only the
// base hears of it, so filling in stored values does not reach the routine as a change; a
// parameter without a routine is allowed.
template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::Changed() {
    Base::Changed();
    if (!this->IsLoading() && m_routine) m_routine->Changed();
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetDatatype(TKLR_Datatype value) {
    if (value == m_datatype) return;
    m_datatype = value;
    // A loading parameter keeps the length it has, so a stored value is not overwritten by this
    // one.
    if (value == dtBLOB && !this->IsLoading()) m_fieldLength = 80;
    Changed();
}

template <class Base, class Fam, class Self>
QString TProcedureParameterT<Base, Fam, Self>::GetDatatypeString() {
    return KLR_DatatypeToString(m_datatype, GetCurrentSchema(), 0);
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetDatatypeString(const QString& value) {
    const TKLR_Datatype t = KLR_StringToDataType(value, GetCurrentSchema());
    if (t == m_datatype) return;
    m_datatype = t;
    // The storage datatype follows a numeric or decimal chosen by name. GetLength then answers
    // from the precision instead of the fixed digits of an integer storage type read earlier.
    if (ibfparam::IsDecimalType(t)) m_storageDatatype = t;
    if (t == dtBLOB && !this->IsLoading()) m_fieldLength = 80;
    Changed();
}

template <class Base, class Fam, class Self>
QString TProcedureParameterT<Base, Fam, Self>::GetDatatypeStringFull() {
    QString s = GetDatatypeString();
    // Both values go in with one call, so neither is searched for place markers. A numeric stored
    // as dtInt32 with scale 2 gives "(9,2)" after the type name.
    if (ibfparam::IsDecimalType(m_datatype)) s += QStringLiteral("(%1,%2)").arg(GetLength(), GetScale());
    else if (m_datatype == dtChar || m_datatype == dtVarChar) s += QStringLiteral("(%1)").arg(m_fieldLength);
    return s;
}

// The length as text. Character and BLOB types answer the field length; numeric and decimal let
// the storage datatype decide; other types have no length and answer an empty string.
template <class Base, class Fam, class Self>
QString TProcedureParameterT<Base, Fam, Self>::GetLength() {
    switch (m_datatype) {
    case dtChar:
    case dtVarChar:
    case dtBLOB: return QString::number(m_fieldLength);
    case dtNumeric:
    case dtDecimal:
        switch (m_storageDatatype) {
        case dtNumeric:
        case dtDecimal: {
            bool ok = false;
            const int p = m_precision.toInt(&ok);
            // A precision that is empty, zero or not a number falls back to the field length: "12"
            // answers "12", while "0" with a field length of 8 answers "8".
            return ok && p != 0 ? m_precision : QString::number(m_fieldLength);
        }
        // With one of these storage types the digits are fixed and m_precision is not consulted: a
        // precision of 7 stored as dtInt32 still answers "9".
        case dtInt16: return QStringLiteral("5");
        case dtInt32: return QStringLiteral("9");
        case dtInt64: return QStringLiteral("18");
        case dtDouble: return QStringLiteral("15");
        default: return QString();
        }
    default: return QString();
    }
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetFieldLength(int length) {
    // The comparison is with the length shown, not with m_fieldLength. Setting 9 on a numeric
    // stored as dtInt32 therefore does nothing and keeps its storage type, while setting 12 goes
    // on.
    if (GetLength().toInt() == length) return;
    m_fieldLength = length;
    if (ibfparam::IsDecimalType(m_datatype) && !this->IsLoading()) {
        // The storage type has to leave dtInt16, dtInt32 and the like, or GetLength would go on
        // answering their fixed digits instead of the new precision. During loading both stay as
        // the catalogue gave them.
        m_storageDatatype = m_datatype;
        m_precision = QString::number(length);
    }
    Changed();
}

// Empty text is ignored and surrounding spaces are accepted, so " 20 " sets 20. Text that is not
// an integer raises before anything is changed.
template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetLength(const QString& value) {
    if (value.isEmpty()) return;
    bool ok = false;
    const int length = value.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    SetFieldLength(length);
}

template <class Base, class Fam, class Self>
QString TProcedureParameterT<Base, Fam, Self>::GetScale() {
    if (!ibfparam::IsDecimalType(m_datatype)) return QString();
    // An unset scale is filled in as "0" on first reading, without Changed, because the meaning
    // stays the same; GetDatatypeStringFull relies on it to write "(9,0)" rather than "(9,)".
    if (m_scale.isEmpty()) m_scale = QStringLiteral("0");
    return m_scale;
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetScale(const QString& value) {
    if (value == m_scale) return;
    m_scale = value;
    Changed();
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetPrecision(const QString& value) {
    if (value == m_precision) return;
    m_precision = value;
    Changed();
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetParamDefault(const QString& value) {
    // Decided at compile time: in a family without parameter defaults the value is dropped
    // silently, and the family need not offer ParameterDefaultsSupported.
    if constexpr (!Fam::ParameterDefaults) {
        return;
    } else {
        if (!Fam::ParameterDefaultsSupported(GetCurrentSchema())) {
            // Clearing a default that the schema cannot hold is harmless and passes quietly; a
            // real value raises, naming the attribute and the parameter as routine.parameter.
            if (value.isEmpty()) return;
            const QString routine = m_routine ? m_routine->GetName() : QString();
            throw EAttributeCannotBeModified(QStringLiteral("Default"), routine + QLatin1Char('.') + this->GetName());
        }
        if (value == m_paramDefault) return;
        m_paramDefault = value;
        Changed();
    }
}

template <class Base, class Fam, class Self>
bool TProcedureParameterT<Base, Fam, Self>::GetLengthEditable() const {
    return ibfparam::IsDecimalType(m_datatype) || m_datatype == dtChar || m_datatype == dtVarChar;
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetParameterNumber(int value) {
    if (value == m_parameterNumber) return;
    m_parameterNumber = value;
    Changed();
}

template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetCharacterSet(const QString& value) {
    if (value == m_characterSet) return;
    m_characterSet = value;
    Changed();
}

// Takes the type as the catalogue describes it and assigns the fields directly, so Changed is not
// called and the routine is not told.
template <class Base, class Fam, class Self>
void TProcedureParameterT<Base, Fam, Self>::SetTypeInformation(int fieldType, int subType, int precision, int scale) {
    m_datatype = m_storageDatatype = Fam::CatalogueDatatype(GetCurrentSchema(), fieldType, subType, precision);
    m_scale = QString::number(scale);
    // A scaled integer is shown as numeric but keeps its storage type. A column type resolving to
    // dtInt32 with scale 2 becomes dtNumeric stored as dtInt32, and GetLength answers "9".
    if (scale > 0 && !ibfparam::IsDecimalType(m_datatype)) m_datatype = dtNumeric;
    // A precision of zero or less means none was given, and the earlier m_precision stays.
    if (precision > 0) m_precision = QString::number(precision);
}

template <class Base, class Fam, class Self>
Self* TProcedureParameterT<Base, Fam, Self>::Copy(IKLR_StoredProcedure* newOwner) {
    auto* p = new Self(m_routine);
    TProcedureParameterT& c = *p;
    // The copy stays in the loading state until it is filled, so that Changed cannot reach the
    // source's routine, which it still points to.
    c.Loading();
    c.AssignName(this->GetName());
    c.m_datatype = m_datatype;
    c.m_storageDatatype = m_storageDatatype;
    c.m_fieldLength = m_fieldLength;
    c.m_parameterType = m_parameterType;
    c.m_scale = m_scale;
    c.m_precision = m_precision;
    c.m_characterSet = m_characterSet;
    c.m_characterSetID = m_characterSetID;
    c.m_paramDefault = m_paramDefault;
    // Set before Loaded ends the quiet phase, so later changes of the copy are reported to the new
    // owner. A null owner leaves the copy without anyone to notify.
    c.m_routine = newOwner;
    c.Loaded();
    return p;
}

// ---------------------------------------------------------------------------------------------
// Parameter lists

template <class P>
void TProcedureParameterListT<P>::Put(int index, P* parameter) {
    // Replaces an existing entry only: at() throws for a negative index and for one equal to
    // Count, so appending has to go through Add.
    P*& slot = m_items.at(size_t(index));
    // Putting the same pointer back must not free the object that stays in the list.
    if (slot == parameter) return;
    if (m_ownsObjects && slot) FreeObject(slot);
    slot = parameter;
}

// Neither null nor duplicates are checked. In an owning list a parameter must be added once only,
// or Clear would free it twice.
template <class P>
int TProcedureParameterListT<P>::Add(P* parameter) {
    m_items.push_back(parameter);
    return Count() - 1;
}

template <class P>
int TProcedureParameterListT<P>::IndexOf(P* parameter) const {
    const auto it = std::find(m_items.begin(), m_items.end(), parameter);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

// Takes the first matching pointer out without freeing it, even from an owning list; the caller is
// then responsible for it. A parameter not in the list gives null.
template <class P>
P* TProcedureParameterListT<P>::Extract(P* parameter) {
    const int i = IndexOf(parameter);
    if (i < 0) return nullptr;
    m_items.erase(m_items.begin() + i);
    return parameter;
}

template <class P>
void TProcedureParameterListT<P>::Remove(P* parameter) {
    // A parameter that is not in this list is left alone, since only a successful Extract leads to
    // the free.
    if (Extract(parameter) && m_ownsObjects) FreeObject(parameter);
}

template <class P>
void TProcedureParameterListT<P>::Clear() {
    std::vector<P*> items;
    // The list is emptied before the objects are freed, so code that runs during their destruction
    // finds no dangling pointers in it.
    items.swap(m_items);
    if (m_ownsObjects)
        for (P* p : items) FreeObject(p);
}

// Counts rptIn alone, so input and output counts need not add up to Count. Entries are
// dereferenced unchecked and must not be null.
template <class P>
int TProcedureParameterListT<P>::GetInputParamCount() const {
    return int(std::count_if(m_items.begin(), m_items.end(), [](P* p) { return p->GetParameterType() == rptIn; }));
}

template <class P>
int TProcedureParameterListT<P>::GetOutputParamCount() const {
    return int(std::count_if(m_items.begin(), m_items.end(), [](P* p) { return p->GetParameterType() == rptOut; }));
}
