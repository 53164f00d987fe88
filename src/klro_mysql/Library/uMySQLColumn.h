// TMySQLColumn: one column of a MySQL table or view, read from "SHOW FULL COLUMNS" (the type
// text parsed into the neutral data type, length, scale and flags) and written back as its
// definition text for CREATE TABLE and its CHANGE clause for ALTER TABLE.
//
// Types the module does not map (varbinary, geometry, uuid, inet6 ...) keep the server's type
// text and write it back unchanged. An "on update" clause of the column is kept and written back.
//
// What the server holds beside the type is kept and written back as it holds it: the display
// width of an integer type (tinyint(1)), a generated column's expression and kind (VIRTUAL or
// STORED, written GENERATED ALWAYS AS (...)), an expression default (written DEFAULT (...), never
// as a string literal), the comment, and a check of the column's own (CHECK (...) in its
// definition, which the server lists as a check constraint named after the column).
#pragma once

#include <memory>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLObject.h"

inline constexpr TKLR_Datatypes DT_LENGTH_EDITABLE{dtBit, dtDecimal, dtNumeric, dtChar, dtVarChar, dtNChar, dtNVarChar};
inline constexpr TKLR_Datatypes DT_SCALE_EDITABLE{dtDecimal, dtNumeric};
inline constexpr TKLR_Datatypes DT_CHARSET_SUPPORTED{dtChar, dtVarChar, dtTinyText, dtText, dtMediumText, dtLongText, dtEnum, dtSet};
inline constexpr TKLR_Datatypes DT_COLLATION_SUPPORTED{dtChar,     dtVarChar, dtNChar,      dtNVarChar, dtTinyText,
                                                       dtText,     dtMediumText, dtLongText, dtEnum,   dtSet};

// A default as the server's catalogue writes it (information_schema.COLUMNS of MariaDB 10.2.7 on:
// literals quoted, expressions bare, "NULL" for none) into the column's default text: a literal
// and CURRENT_TIMESTAMP as they stand, NULL as no default, any other expression in parentheses
QString MySQLDefaultFromCatalogue(const QString& sqlDefault);

bool MyCol_LengthEditable(TKLR_Datatype datatype);
bool MyCol_ScaleEditable(TKLR_Datatype datatype);

class TMySQLColumn : public TMySQLObject, public virtual IKLR_Column, public virtual IKLR_MyColumn {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLColumn)
    TMySQLColumn();
    ~TMySQLColumn() override;

    TKLR_ObjectType GetObjectType() override { return otColumn; }
    IKLR_Schema* GetCurrentSchema() override;
    void Changed() override;
    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TMessageList* SaveMessages() override;

    // Fills the column from the server's type text ("int(10) unsigned zerofill", "enum('a','b')")
    void ParseTypeText(const QString& typeText);
    // The server's type text of a type the module does not map; empty otherwise
    QString GetRawType() const { return m_rawType; }
    // The "on update ..." clause of the column's extra text; empty for none
    QString GetOnUpdate() const { return m_onUpdate; }
    void SetOnUpdate(const QString& value);
    QString GetDefaultDefaultValue();

    // IKLR_Column
    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    IKLR_Domain* GetDomain() override { return nullptr; }
    void SetDomain(IKLR_Domain*) override {}
    QString GetDomainName() override { return QString(); }
    void SetDomainName(const QString&) override {}
    bool GetIsRawDatatype() override { return true; }
    bool GetIsCharacterColumn() override { return false; }
    QString GetCreateSQL() override;
    QString GetAlterSQL() override;
    QString GetDatatypeStringFull() override;
    TKLR_Datatype GetDatatype() override { return m_datatype; }
    void SetDatatype(TKLR_Datatype value) override;
    QString GetSubtype() override { return QString(); }
    void SetSubtype(const QString&) override {}
    bool GetNotNULL() override { return m_notNull; }
    void SetNotNULL(bool value) override;
    QString GetLength() override { return DT_LENGTH_EDITABLE.Contains(m_datatype) ? m_length : QString(); }
    void SetLength(const QString& value) override;
    QString GetScale() override { return m_scale; }
    void SetScale(const QString& value) override;
    QString GetPrecision() override { return m_length; }
    void SetPrecision(const QString&) override {}
    QString GetDefault() override { return m_default; }
    void SetDefault(const QString& value) override;
    QString GetDefaultValue() override { return m_default; }
    bool GetPrimaryKey() override { return m_primaryKey; }
    void SetPrimaryKey(bool value) override;
    // A generated column's expression (without its parentheses); setting one makes the column
    // generated, an empty one plain
    QString GetComputedBy() override { return m_generated; }
    void SetComputedBy(const QString& value) override;
    bool GetIsComputed() override { return !m_generated.isEmpty(); }
    bool GetAutoInc() override { return m_autoInc; }
    void SetAutoInc(bool value) override;
    KStringList* GetEnumValues() override { return &m_values; }
    void SetEnumValues(const KStringList& values) override;

    // IKLR_MyColumn
    bool GetUnsigned() override { return m_unsigned; }
    void SetUnsigned(bool value) override;
    bool GetZeroFill() override { return m_zeroFill; }
    void SetZeroFill(bool value) override;
    bool GetBinary() override { return m_binary; }
    void SetBinary(bool value) override;
    QString GetCharacterSet() override { return m_characterSet; }
    void SetCharacterSet(const QString& value) override;
    QString GetCollation() override { return m_collation; }
    void SetCollation(const QString& value) override;
    void SetFieldTypeString(const QString& typeName) override;
    QString GetOldName() override { return m_oldName; }
    QString GetComment() override { return m_comment; }
    void SetComment(const QString& value) override;
    bool GetGeneratedStored() override { return m_generatedStored; }
    void SetGeneratedStored(bool value) override;
    QString GetColumnCheck() override { return m_check; }
    void SetColumnCheck(const QString& value) override;
    QString GetDisplayWidth() override { return m_displayWidth; }
    void SetDisplayWidth(const QString& value) override;
    QString GetOldDefault() const { return m_oldDefault; }
    // The primary-key flag at the last load (the server's key)
    bool GetOldPrimaryKey() const { return m_oldPrimaryKey; }

private:
    QString DelimitedName(const QString& name);
    void AssignFrom(TMySQLColumn& other);

    TKLR_Datatype m_datatype = dtUnknown;
    IKLR_Relation* m_relation = nullptr;
    bool m_primaryKey = false, m_notNull = false, m_zeroFill = false, m_binary = false, m_unsigned = false, m_autoInc = false;
    bool m_oldPrimaryKey = false, m_generatedStored = false;
    QString m_generated, m_comment, m_check, m_displayWidth;
    QString m_length, m_scale, m_default, m_oldDefault, m_oldName, m_collation, m_characterSet;
    QString m_rawType, m_onUpdate;
    KStringList m_values;
};
