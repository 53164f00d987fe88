// TOrclColumn: the column of an Oracle table or view over the model's column
// (klrmodel::TColumnT): the model keeps the type with its subtype (the qualifier of a timestamp
// or an interval, OrclSubtype), length, scale, precision, default, null and key flags; the
// column adds what Oracle has besides (the length semantics, the XML schema and element of an
// XMLType column), its comment (TOrclDescription, answered as its IKLR_Describable), the name
// before a rename, and the texts a table's statements are made of: the type text, the CREATE
// TABLE clause, the MODIFY clause of an edited column and the RENAME COLUMN clause.
//
// Oracle's fields: Length holds a character or raw length; Precision also the leading field
// precision of an interval; Scale also the fractional seconds of a timestamp and of a
// day-to-second interval. GetLength answers the one of them the type's length is.
//
// Copies (the editors' copies, and the take-over of an edited copy) carry the whole state, the
// subtype and the length semantics included; the length semantics are read but never written
// (a character column is created with the session's default semantics).
//
// What Oracle columns do not have (a user type, computed and auto-increment columns,
// enumerations) is refused with EAttributeCannotBeModified. The relation is not owned (the
// relation owns its columns).
#pragma once

#include "uKLR_ModelColumn.h"
#include "uORCLDescription.h"
#include "uORCLObject.h"

namespace klrorcl {

// The type tests of the column editor and the routine parameters: a length (or precision), a
// scale (an interval's only day to second), a large object
bool SupportsLength(TKLR_Datatype datatype);
bool SupportsScale(TKLR_Datatype datatype, const QString& subtype);
bool IsBlobDatatype(TKLR_Datatype datatype);

struct TOrclColumnExtra {
    bool LengthInBytes = false;
    QString XMLSchema, XMLElement;
    bool operator==(const TOrclColumnExtra&) const = default;
};

class TOrclColumn : public klrmodel::TColumnT<TOrclObject, TOrclModule>, public virtual IKLR_OrclColumn {
    using Model = klrmodel::TColumnT<TOrclObject, TOrclModule>;

public:
    TOrclColumn() : m_description(this) {}
    KLR_DECLARE_NEW_INSTANCE(TOrclColumn)

    // The model's, the description's; the old name forgotten, the XML binding saved
    void Loaded() override;
    // On the first rename of a column that exists, the name before it is kept (GetOldName)
    void SetName(const QString& value) override;
    // The name as one part (TOrclModule::DelimitedPart)
    QString GetDelimitedName() override { return TOrclModule::DelimitedPart(GetName()); }
    // The model's copy (the whole state) with the length semantics, the XML binding and the
    // comment, as loaded
    IKLR_BaseInterface* Copy() override;
    // The model's take-over with the same, saved
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The name checks, then a NOT NULL column with the default NULL and a half XML binding
    TMessageList* SaveMessages() override;
    IInterface* QueryInterfaceObject(const TGUID& iid) override {
        if (iid == IKLR_Describable::IID) return &m_description;
        return Model::QueryInterfaceObject(iid);
    }
    TOrclDescription& Description() { return m_description; }

    // IKLR_Column, where Oracle differs from the model
    QString GetLength() override { return LengthOf(m_s); }
    void SetLength(const QString& value) override;
    QString GetScale() override { return ScaleOf(m_s); }
    // Not while a user type is set; an interval becomes year to month
    void SetDatatype(TKLR_Datatype value) override;
    // Only a timestamp or an interval takes a subtype (an assertion failure for another); no
    // change notice
    void SetSubtype(const QString& value) override;
    // A key column is NOT NULL
    void SetPrimaryKey(bool value) override;
    // A default cleared on a column that exists becomes NULL (written as DEFAULT NULL)
    void SetDefault(const QString& value) override;
    bool GetIsCharacterColumn() override;
    bool GetIsRawDatatype() override { return true; }
    QString GetDomainName() override { return QString(); }
    QString GetComputedBy() override { return QString(); }
    bool GetIsComputed() override { return false; }
    bool GetAutoInc() override { return false; }
    void SetDomain(IKLR_Domain* value) override;
    void SetDomainName(const QString& value) override;
    void SetComputedBy(const QString& value) override;
    void SetAutoInc(bool value) override;
    void SetEnumValues(const KStringList& values) override;
    // "Number(10, 2)", "VarChar2(30)", "Timestamp(3) With Local Time Zone", "Interval Day(4) to
    // Second(3)": the defaults (2 and 6) are not written
    QString GetDatatypeStringFull() override;
    // The CREATE TABLE clause: name, type, DEFAULT, NOT NULL
    QString GetCreateSQL() override;
    // The clause inside ALTER TABLE ... MODIFY of a changed column: the type (where it changed),
    // the default (where it changed) and NULL or NOT NULL (where it changed); empty without a
    // change the clause writes
    QString GetAlterSQL() override;
    // The default as a DEFAULT clause writes it: a character column's plain text quoted, unless
    // it is one of the schema's default words (SYSDATE, USER ...)
    QString GetDefaultForSQL();

    // IKLR_OrclColumn
    bool GetLengthInBytes() override { return m_x.LengthInBytes; }
    void SetLengthInBytes(bool value) override { EditExtra(m_x.LengthInBytes, value); }
    QString GetXMLSchema() override { return m_x.XMLSchema; }
    QString GetXMLElement() override { return m_x.XMLElement; }
    // The element goes with the schema it was of
    void SetXMLSchema(const QString& value) override;
    // Not without an XML schema
    void SetXMLElement(const QString& value) override;
    bool GetWasXMLDatatype() override { return m_saved.Datatype == dtXML; }
    // The type of an editor's text, with the subtype it names ("With Time Zone", "Day To Second")
    void SetFieldTypeString(const QString& value) override;
    QString GetOldName() override { return m_oldName; }
    // RENAME COLUMN <old> TO <new>, both delimited; empty where the name is the old one
    QString GetRenameSQL() override;
    QString GetOldXMLSchema() override { return m_savedX.XMLSchema; }
    QString GetOldXMLElement() override { return m_savedX.XMLElement; }

    // The length and the scale of a state by Oracle's rules (the saved one for the modify clause)
    static QString LengthOf(const klrmodel::TColumnState& s);
    static QString ScaleOf(const klrmodel::TColumnState& s);

private:
    template <class T>
    void EditExtra(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }
    [[noreturn]] void Refuse(const char* attribute);

    TOrclColumnExtra m_x, m_savedX;
    QString m_oldName;
    TOrclDescription m_description;
};

}  // namespace klrorcl

extern template class klrmodel::TColumnT<klrorcl::TOrclObject, klrorcl::TOrclModule>;
