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
//
// The type, its length and scale, the default, the null, key, auto-increment and generated
// values, the enumerated values, character set, collation and check, their copy and the state
// saved at Loaded (the name, default and key flag ALTER TABLE starts from) are the object model's
// column (klrmodel::TColumnT); a MySQL column has no user type and no subtype, and its precision
// is its length.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBTypes.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLModule.h"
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

class TMySQLColumn : public klrmodel::TColumnT<TMySQLObject, TMySQLModule>, public virtual IKLR_MyColumn {
    using Model = klrmodel::TColumnT<TMySQLObject, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLColumn)

    // The model's copy, its saved state the state copied (the name, default and key it starts from)
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TMessageList* SaveMessages() override;

    // Fills the column from the server's type text ("int(10) unsigned zerofill", "enum('a','b')")
    void ParseTypeText(const QString& typeText);
    // The server's type text of a type the module does not map; empty otherwise
    QString GetRawType() const { return m_my.RawType; }
    // The "on update ..." clause of the column's extra text; empty for none
    QString GetOnUpdate() const { return m_my.OnUpdate; }
    void SetOnUpdate(const QString& value) { klrmodel::SetAndTell(*this, m_my.OnUpdate, value); }
    QString GetDefaultDefaultValue();

    // IKLR_Column (the rest is the model's)
    QString GetCreateSQL() override;
    QString GetAlterSQL() override;
    QString GetDatatypeStringFull() override;
    // Another type drops the server's type text and the display width
    void SetDatatype(TKLR_Datatype value) override;
    QString GetScale() override { return m_s.Scale; }
    // The length; a precision of its own is not kept
    QString GetPrecision() override { return m_s.Length; }
    void SetPrecision(const QString&) override {}
    // On a new column: the key makes it NOT NULL, no key no AUTO_INCREMENT
    void SetPrimaryKey(bool value) override;
    // On a new column: AUTO_INCREMENT makes it the key and NOT NULL
    void SetAutoInc(bool value) override;
    // Values that differ only in blanks around them are no change
    void SetEnumValues(const KStringList& values) override;

    // IKLR_MyColumn
    bool GetUnsigned() override { return m_my.Unsigned; }
    void SetUnsigned(bool value) override { klrmodel::SetAndTell(*this, m_my.Unsigned, value); }
    bool GetZeroFill() override { return m_my.ZeroFill; }
    void SetZeroFill(bool value) override { klrmodel::SetAndTell(*this, m_my.ZeroFill, value); }
    bool GetBinary() override { return m_my.Binary; }
    void SetBinary(bool value) override { klrmodel::SetAndTell(*this, m_my.Binary, value); }
    QString GetCharacterSet() override { return m_s.CharacterSet; }
    // A collation not of the set (or no set) is dropped
    void SetCharacterSet(const QString& value) override;
    QString GetCollation() override { return m_s.Collation; }
    void SetCollation(const QString& value) override { Model::SetCollation(value); }
    void SetFieldTypeString(const QString& typeName) override;
    QString GetOldName() override { return m_saved.Name; }
    QString GetComment() override { return m_my.Comment; }
    void SetComment(const QString& value) override { klrmodel::SetAndTell(*this, m_my.Comment, value); }
    bool GetGeneratedStored() override { return m_my.GeneratedStored; }
    void SetGeneratedStored(bool value) override { klrmodel::SetAndTell(*this, m_my.GeneratedStored, value); }
    QString GetColumnCheck() override { return m_s.Check; }
    void SetColumnCheck(const QString& value) override { klrmodel::SetAndTell(*this, m_s.Check, value); }
    QString GetDisplayWidth() override { return m_my.DisplayWidth; }
    void SetDisplayWidth(const QString& value) override { klrmodel::SetAndTell(*this, m_my.DisplayWidth, value); }
    QString GetOldDefault() const { return m_saved.Default; }
    // The primary-key flag at the last load (the server's key)
    bool GetOldPrimaryKey() const { return m_saved.PrimaryKey; }

private:
    QString DelimitedName(const QString& name) { return TMySQLModule::Delimited(GetCurrentSchema(), name); }

    // What the server keeps of a column beyond the model's state
    struct TMyState {
        bool Unsigned = false, ZeroFill = false, Binary = false, GeneratedStored = false;
        QString Comment, DisplayWidth, RawType, OnUpdate;
    } m_my;
};

extern template class klrmodel::TColumnT<TMySQLObject, TMySQLModule>;
