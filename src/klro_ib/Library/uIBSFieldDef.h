// TIBSFieldDef: the data type definition that InterBase columns (uIBSField) and domains
// (uIBSDomain) share: datatype with length, precision and scale, BLOB sub type, character set and
// collation, array dimensions, default, NOT NULL flag and description, with the change baselines
// that the alter statements of columns and domains compare against.
//
// The datatype is what the definition shows (NUMERIC or DECIMAL once a scale or sub type said
// so); the storage datatype is what it was last given with SetDatatype and so tells how a
// NUMERIC or DECIMAL is stored (SMALLINT, INTEGER, INT64 or DOUBLE PRECISION).
//
// Defaults are held without their SQL quotes: a default that is one complete string literal
// ('It''s') is stored unquoted (It's); the empty string literal "''" is kept as it stands. Every
// generator of DEFAULT clauses quotes the text again.
//
// The module functions map catalogue field types to datatypes and say which datatypes take a
// length, scale, character set or collation; procedure parameters and UDF arguments use them too.
#pragma once

#include <QtCore/QString>

#include "uIBSObject.h"

bool SupportsCharacterSet(TKLR_Datatype datatype);
bool SupportsCollation(TKLR_Datatype datatype);
bool SupportsLength(TKLR_Datatype datatype);
bool SupportsScale(TKLR_Datatype datatype);
// The datatype of a catalogue field type (RDB$FIELD_TYPE) and sub type (RDB$FIELD_SUB_TYPE);
// raises "Unknown datatype: <n>" for a field type it does not know. Type 35 follows the schema's
// server version and dialect; type 23 (Firebird's BOOLEAN) is known on Firebird servers only.
TKLR_Datatype IntToDataType(IKLR_Schema* schema, int fieldType, int subType);
// A default text as held: one complete SQL string literal loses its quotes (inner quotes
// undoubled), "''" and every other text stay as given
QString IBSUnquoteDefault(const QString& text);
// A text as an SQL string literal: in single quotes, inner quotes doubled
QString IBSStringLiteral(const QString& text);

class TIBSFieldDef : public TIBSObject {
public:
    TIBSFieldDef() = default;

    // TIBSObject
    IKLR_Schema* GetCurrentSchema() override { return GetMySchema(); }
    void Loaded() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;

    virtual bool GetCollationPossible();
    virtual bool GetNotNULL() { return m_notNull; }
    virtual void SetNotNULL(bool value);
    virtual IKLR_Schema* GetMySchema() = 0;
    // "Column" or "Domain": the object-kind word of messages
    virtual QString TypeString() = 0;

    TKLR_Datatype GetDatatype() { return m_datatype == dtInt64 ? dtNumeric : m_datatype; }
    void SetDatatype(TKLR_Datatype value);
    TKLR_Datatype GetStorageDatatype() const { return m_storageDatatype; }
    TKLR_Datatype GetPriorDatatype() const { return m_priorDatatype; }
    QString GetPriorLength() const { return m_priorLength; }
    QString GetDataTypeString();
    void SetDataTypeString(const QString& text);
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
    QString GetSubtype();
    void SetSubtype(const QString& value);
    QString GetCharacterSet() const { return m_characterSet; }
    void SetCharacterSet(const QString& value);
    int GetCharacterSetID() const { return m_characterSetID; }
    void SetCharacterSetID(int value);
    int GetCollationID() const { return m_collationID; }
    void SetCollationID(int value);
    QString GetCollation();
    void SetCollation(const QString& value);
    QString GetArrayDefinition() const { return m_arrayDefinition; }
    void SetArrayDefinition(const QString& value);
    void AddArrayDimension(int lower, int upper);
    QString GetSQLArrayDefinition() const;
    void SetSegmentLength(int value);
    int GetSegmentLength() const { return -1; }
    QString GetFieldDefDescription() const { return m_description; }
    void SetFieldDefDescription(const QString& value);
    bool GetIsCharacterColumn() const { return m_storageDatatype == dtChar || m_storageDatatype == dtVarChar; }
    bool GetLengthEditable() { return SupportsLength(GetDatatype()); }
    bool GetScaleEditable() { return SupportsScale(GetDatatype()); }
    bool GetCharacterSetPossible() const { return SupportsCharacterSet(m_storageDatatype); }
    bool GetArrayEditable();
    // Keeps the datatype current before the first change since loading
    void DataTypeChange();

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
};

// The definition behind an interface, or nullptr
TIBSFieldDef* AsIBSFieldDef(IKLR_BaseInterface* object);
