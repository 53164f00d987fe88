// The data type definition that the family's columns and domains share (TFieldDefT over a module's
// object base and its family record): datatype with length, precision and scale, BLOB sub type,
// character set and collation, array dimensions, default, NOT NULL flag and description, with the
// change baselines that the alter statements of columns and domains compare against. Bodies:
// uIBFFieldDefImpl.h.
//
// The datatype is what the definition shows (NUMERIC or DECIMAL once a scale or sub type said
// so); the storage datatype is what it was last given with SetDatatype and so tells how a
// NUMERIC or DECIMAL is stored (SMALLINT, INTEGER, BIGINT or DOUBLE PRECISION). The prior
// datatype and length are those before the first change since loading (dtUnknown and empty while
// unchanged); the old default and description are those loaded or last saved.
//
// Defaults are held without their SQL quotes: a default that is one complete string literal
// ('It''s') is stored unquoted (It's); the empty string literal "''" is kept as it stands. Every
// generator of DEFAULT clauses quotes the text again.
//
// Character set, collation and array dimensions of a definition that is neither new nor loading
// cannot be changed (EAttributeCannotBeModified), nor the NOT NULL flag of a domain.
//
// Where the modules' servers differ, the family record answers (static members):
//   StoredDatatype(schema, type)   the datatype a definition shows for a storage type given
//   ShownDatatype(type)            the datatype answered for the one held
//   ScaleMakesNumeric(type, scale, loading)  a scale read before the storage type makes it NUMERIC
//   PrecisionReplacesLength(schema)  a loaded NUMERIC/DECIMAL answers its precision as length
//
// The module functions say which datatypes take a length, scale, character set or collation;
// procedure parameters and UDF arguments use them too. Each module maps catalogue field types
// itself (IntToDataType).
#pragma once

#include <QtCore/QString>

#include "uIBFUtil.h"
#include "uKLR_DBObjectsImpl.h"

bool SupportsCharacterSet(TKLR_Datatype datatype);
bool SupportsCollation(TKLR_Datatype datatype);
bool SupportsLength(TKLR_Datatype datatype);
bool SupportsScale(TKLR_Datatype datatype);
// A default text as held: one complete SQL string literal loses its quotes (inner quotes
// undoubled), "''" and every other text stay as given
QString IBSUnquoteDefault(const QString& text);
// A text as an SQL string literal: in single quotes, inner quotes doubled
inline QString IBSStringLiteral(const QString& text) { return IBSQuotedLiteral(text); }
// The catalogue's sub type 1 and 2 of an integer or double type: NUMERIC and DECIMAL; 0 the plain
// type; dtUnknown for another
TKLR_Datatype IBFBySubType(TKLR_Datatype plain, int subType);

template <class Base, class Fam>
class TFieldDefT : public Base {
public:
    TFieldDefT() = default;

    IKLR_Schema* GetCurrentSchema() override { return GetMySchema(); }
    // Ends loading; the change record starts again (no prior datatype or length; the old default
    // and description are the current ones)
    void Loaded() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;

    virtual bool GetCollationPossible() { return SupportsCollation(m_storageDatatype); }
    virtual bool GetNotNULL() { return m_notNull; }
    virtual void SetNotNULL(bool value);
    virtual IKLR_Schema* GetMySchema() = 0;
    // "Column" or "Domain": the object-kind word of messages
    virtual QString TypeString() = 0;

    TKLR_Datatype GetDatatype() { return Fam::ShownDatatype(m_datatype); }
    // dtTimeStamp is held as dtDateTime
    void SetDatatype(TKLR_Datatype value);
    TKLR_Datatype GetStorageDatatype() const { return m_storageDatatype; }
    TKLR_Datatype GetPriorDatatype() const { return m_priorDatatype; }
    QString GetPriorLength() const { return m_priorLength; }
    QString GetDataTypeString();
    void SetDataTypeString(const QString& text);
    // The type with length, scale and array bounds: Numeric(15, 2), array[1:10] of Integer
    QString GetDataTypeStringFull();
    QString GetLength();
    void SetLength(const QString& value);
    QString GetScale();
    void SetScale(const QString& value);
    QString GetPrecision();
    void SetPrecision(const QString& value);
    QString GetDefault() { return m_default; }
    QString GetDefaultValue() { return m_default; }
    void SetDefault(const QString& value);
    QString GetOldDefault() const { return m_oldDefault; }
    QString GetSubtype() { return m_storageDatatype == dtBLOB ? m_subtype : QString(); }
    void SetSubtype(const QString& value);
    QString GetCharacterSet() const { return m_characterSet; }
    void SetCharacterSet(const QString& value);
    int GetCharacterSetID() const { return m_characterSetID; }
    void SetCharacterSetID(int value);
    int GetCollationID() const { return m_collationID; }
    void SetCollationID(int value);
    QString GetCollation() { return GetCollationPossible() ? m_collation : QString(); }
    void SetCollation(const QString& value);
    QString GetArrayDefinition() const { return m_arrayDefinition; }
    void SetArrayDefinition(const QString& value);
    // Appends "upper" (lower 1) or "lower:upper" to the dimensions, after ", "
    void AddArrayDimension(int lower, int upper);
    QString GetSQLArrayDefinition() const;
    // A BLOB's segment length is its length; always answered -1
    void SetSegmentLength(int value);
    int GetSegmentLength() const { return -1; }
    QString GetFieldDefDescription() const { return m_description; }
    // Outside loading the text before becomes the old description
    void SetFieldDefDescription(const QString& value);
    QString GetOldDescription() const { return m_oldDescription; }
    bool GetIsCharacterColumn() const { return m_storageDatatype == dtChar || m_storageDatatype == dtVarChar; }
    bool GetLengthEditable() { return SupportsLength(GetDatatype()); }
    bool GetScaleEditable() { return SupportsScale(GetDatatype()); }
    bool GetCharacterSetPossible() const { return SupportsCharacterSet(m_storageDatatype); }
    bool GetArrayEditable();
    // Keeps the datatype current before the first change since loading
    void DataTypeChange() {
        if (!this->IsLoading() && m_priorDatatype == dtUnknown) m_priorDatatype = m_datatype;
    }

protected:
    // Plain assignments without checks (for a column taking over its domain's settings)
    void AssignCharacterSet(const QString& name, int id) {
        m_characterSet = name;
        m_characterSetID = id;
    }
    void AssignCollation(const QString& name, int id) {
        m_collation = name;
        m_collationID = id;
    }
    void AssignStorageDatatype(TKLR_Datatype value) { m_storageDatatype = value; }
    void AssignDefault(const QString& value) { m_default = value; }
    void AssignOldDefault(const QString& value) { m_oldDefault = value; }
    // SetDefault for a text already held unquoted (a domain's default)
    void SetStoredDefault(const QString& value);
    void AssignNotNull(bool value) { m_notNull = value; }
    void AssignScale(const QString& value) { m_scale = value; }

private:
    TFieldDefT* Other(IKLR_BaseInterface* object) {
        return object ? dynamic_cast<TFieldDefT*>(object->GetImplementor()) : nullptr;
    }

    TKLR_Datatype m_datatype = dtUnknown;
    TKLR_Datatype m_priorDatatype = dtUnknown;
    QString m_priorLength;
    TKLR_Datatype m_storageDatatype = dtUnknown;
    QString m_length;
    QString m_scale;
    QString m_default;
    QString m_oldDefault;
    bool m_notNull = false;
    QString m_subtype;
    QString m_characterSet;
    int m_characterSetID = 0;
    int m_collationID = 0;
    QString m_collation;
    QString m_precision;
    QString m_arrayDefinition;
    QString m_description;
    QString m_oldDescription;
};
