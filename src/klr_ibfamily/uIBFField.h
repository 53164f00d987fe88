// The columns of the family's tables and views. TFieldT is one column: a datatype definition
// (TFieldDefT, uIBFFieldDef.h) of its own or based on a user domain, with its relation,
// position, computed-by source, primary-key membership and description. It writes its
// definition for CREATE TABLE and ALTER TABLE ADD in a fixed-width layout, its ALTER clauses,
// and the statement lists that change its NOT NULL flag, default and computed-by source.
//
// Those three changes are made differently by server: older servers' ALTER TABLE cannot express
// them, so the column updates the catalogue (RDB$RELATION_FIELDS) and copies the server's own
// compilation from a temporary domain KLR$$$TEMP_DOMAIN or a temporary computed column
// KLR$$TEMP; servers that refuse writes to their system tables (Fam::Firebird3Forms) get the
// ALTER TABLE ... ALTER forms, and COMMENT ON COLUMN for descriptions. Each list call empties
// the column's own DDL list and answers it refilled, so the caller takes its statements before
// the next call.
//
// TFieldListT: the columns of a relation: moving, renumbering, new and deleted columns and the
// PRIMARY KEY clause. Bodies: uIBFFieldImpl.h.
#pragma once

#include "uIBFFieldDef.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"

enum class TZNRFieldType : uint8_t { ftUnknown, ftDataType, ftDomain };

// What a module's column interface adds to IKLR_Column, in this order; each module's interface
// (IKLR_IBColumn, IKLR_FBColumn) derives from it with its own IID
class TIBFColumnMethods : public virtual IKLR_Column {
public:
    virtual int GetPosition() = 0;
    virtual void SetPosition(int value) = 0;
    virtual void AddArrayDimension(int lower, int upper) = 0;
    virtual QString GetCharacterSet() = 0;
    virtual void SetCharacterSet(const QString& value) = 0;
    virtual int GetCharacterSetID() = 0;
    virtual void SetCharacterSetID(int value) = 0;
    virtual int GetCollationID() = 0;
    virtual void SetCollationID(int value) = 0;
    virtual QString GetCollation() = 0;
    virtual void SetCollation(const QString& value) = 0;
    virtual QString GetArrayDefinition() = 0;
    virtual void SetArrayDefinition(const QString& value) = 0;
    virtual QString GetOldDefault() = 0;
    virtual QString GetNotNullValue() = 0;
    virtual void SetNotNullValue(const QString& value) = 0;
    virtual QString GetNotNullSQL() = 0;
};

// The NOT NULL fill value's "none"
inline const QString kIBSNoFillValue = QStringLiteral("KLR_EMPTY_STRING");

// A computed-by source as the COMPUTED BY clause takes it: unchanged when one pair of
// parentheses encloses it whole, else between "( " and " )"
QString IBSComputedByExpression(const QString& source);

// The implementation behind an interface, or nullptr
inline TObject* IBFImplementor(IKLR_BaseInterface* object) { return object ? object->GetImplementor() : nullptr; }

template <class FD, class Fam, class C>
class TFieldT : public FD, public virtual IKLR_Describable, public virtual IKLR_FieldSpecials, public virtual C {
public:
    // Starts loading, with field kind ftDataType and no fill value
    TFieldT();
    ~TFieldT() override;

    void Changed() override;
    void Loaded() override;
    IKLR_Schema* GetCurrentSchema() override { return this->GetMySchema(); }
    TKLR_ObjectType GetObjectType() override { return otColumn; }
    void SetName(const QString& value) override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    bool GetCollationPossible() override;
    IKLR_Schema* GetMySchema() override;
    QString TypeString() override;

    // IKLR_Column
    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    IKLR_Domain* GetDomain() override { return m_domain; }
    void SetDomain(IKLR_Domain* value) override;
    QString GetDomainName() override { return m_domainName; }
    void SetDomainName(const QString& value) override;
    bool GetIsRawDatatype() override { return m_fieldKind == TZNRFieldType::ftDataType; }
    bool GetIsCharacterColumn() override;
    QString GetCreateSQL() override;
    QString GetAlterSQL() override;
    QString GetDatatypeStringFull() override { return this->GetDataTypeStringFull(); }
    TKLR_Datatype GetDatatype() override { return FD::GetDatatype(); }
    void SetDatatype(TKLR_Datatype value) override { FD::SetDatatype(value); }
    QString GetSubtype() override { return FD::GetSubtype(); }
    void SetSubtype(const QString& value) override { FD::SetSubtype(value); }
    // The column's own flag or its domain's
    bool GetNotNULL() override;
    void SetNotNULL(bool value) override;
    QString GetLength() override { return FD::GetLength(); }
    void SetLength(const QString& value) override { FD::SetLength(value); }
    QString GetScale() override { return FD::GetScale(); }
    void SetScale(const QString& value) override { FD::SetScale(value); }
    QString GetPrecision() override { return FD::GetPrecision(); }
    void SetPrecision(const QString& value) override { FD::SetPrecision(value); }
    QString GetDefault() override { return FD::GetDefault(); }
    void SetDefault(const QString& value) override { FD::SetDefault(value); }
    QString GetDefaultValue() override { return FD::GetDefaultValue(); }
    bool GetPrimaryKey() override;
    void SetPrimaryKey(bool value) override;
    QString GetComputedBy() override { return m_computedBy; }
    void SetComputedBy(const QString& value) override;
    bool GetIsComputed() override { return !m_computedBy.trimmed().isEmpty(); }
    // An identity column of Firebird 3 (GENERATED BY DEFAULT AS IDENTITY), where the record
    // knows them; elsewhere the flag stays off. Setting it on a server or a type that has no
    // identity columns raises EAttributeCannotBeModified.
    bool GetAutoInc() override { return m_identity; }
    void SetAutoInc(bool value) override;
    // The flag as the catalogue has it
    void SetIdentity(bool value) { m_identity = value; }
    KStringList* GetEnumValues() override { return &m_enumValues; }
    // InterBase has no enumerations: any text raises EAttributeCannotBeModified
    void SetEnumValues(const KStringList& values) override;

    // The column interface (TIBFColumnMethods)
    int GetPosition() override { return m_position; }
    void SetPosition(int value) override;
    void AddArrayDimension(int lower, int upper) override { FD::AddArrayDimension(lower, upper); }
    QString GetCharacterSet() override { return FD::GetCharacterSet(); }
    void SetCharacterSet(const QString& value) override { FD::SetCharacterSet(value); }
    int GetCharacterSetID() override { return FD::GetCharacterSetID(); }
    void SetCharacterSetID(int value) override { FD::SetCharacterSetID(value); }
    int GetCollationID() override { return FD::GetCollationID(); }
    void SetCollationID(int value) override { FD::SetCollationID(value); }
    QString GetCollation() override { return FD::GetCollation(); }
    void SetCollation(const QString& value) override { FD::SetCollation(value); }
    QString GetArrayDefinition() override { return FD::GetArrayDefinition(); }
    void SetArrayDefinition(const QString& value) override { FD::SetArrayDefinition(value); }
    QString GetOldDefault() override { return FD::GetOldDefault(); }
    QString GetNotNullValue() override { return m_notNullValue == kIBSNoFillValue ? QString() : m_notNullValue; }
    void SetNotNullValue(const QString& value) override { m_notNullValue = value; }
    // The UPDATE that fills the NULLs with the fill value; empty without one
    QString GetNotNullSQL() override;

    // IKLR_Describable: the column's own description
    QString GetDescription() override { return m_columnDescription; }
    void SetDescription(const QString& value) override;
    // Empty unless the description changed. InterBase: the update of rdb$relation_fields with
    // the parameter klr_idesc; Firebird: COMMENT ON COLUMN with the text as a literal
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_FieldSpecials
    TIBSFieldSpecials GetFieldSpecials() override { return m_fieldSpecials; }
    void SetFieldSpecials(TIBSFieldSpecials value) override;
    bool GetHasFieldSpecials() override { return !m_fieldSpecials.IsEmpty(); }
    QString GetOriFieldName() override { return m_oriFieldName; }
    void SetOriFieldName(const QString& value) override { m_oriFieldName = value; }

    TZNRFieldType GetFieldKind() const { return m_fieldKind; }
    QString GetPriorName() const { return m_priorName; }
    bool GetPriorNotNull() const { return m_priorNotNull; }
    bool GetDomainChanged() const { return m_domainChanged; }
    bool GetPositionChanged() const { return m_positionChanged; }
    void SetPositionChanged(bool value) { m_positionChanged = value; }
    QString GetOldComputedBy() const { return m_oldComputedBy; }
    QString GetDomainDefault() const { return m_domainDefault; }
    // The NOT NULL that the column takes from its domain
    bool GetDomainNotNull() const { return m_domainNotNull; }
    QString GetFieldTypeString();
    // A datatype name makes a plain column; any other text names a domain of the schema
    void SetFieldTypeString(const QString& text);
    void AssignDomain(IKLR_Domain* domain);
    QString GetNameAndDatatype();
    // The DEFAULT clause; empty without a default or when the domain gives the same
    QString GetDefaultSQLString();

    // The statements of the changes (each empties the column's DDL list and answers it)
    TDDLList* GetAlterNotNULLSQL();
    TDDLList* GetAlterDefaultSQL();
    TDDLList* GetAlterComputedBySQL();
    TDDLList* GetDDLList() { return &m_ddl; }

private:
    // Servers that refuse writes to their system tables: ALTER TABLE forms and COMMENT ON
    bool IsFirebird() { return Fam::Firebird3Forms(GetMySchema()); }
    // The name the catalogue still holds: the prior name after a rename
    QString CatalogueName() { return !m_priorName.isEmpty() && m_priorName != this->GetName() ? m_priorName : this->GetName(); }
    QString DelimitedCatalogueName();
    QString RelationName();
    QString RelationDelimitedName();
    void AddDDL(const QString& title, const QString& sql) { m_ddl.Add(new TDDLItem(title, sql)); }

    bool m_domainChanged = false;
    bool m_positionChanged = false;
    IKLR_Relation* m_relation = nullptr;  // not counted
    IKLR_Domain* m_domain = nullptr;      // not counted
    KStringList m_enumValues;
    QString m_columnDescription;
    TZNRFieldType m_fieldKind = TZNRFieldType::ftDataType;
    QString m_priorName;
    bool m_priorNotNull = false;
    bool m_primaryKey = false;
    QString m_computedBy;
    bool m_identity = false;
    QString m_oldComputedBy;
    int m_position = 0;
    QString m_domainName;
    TIBSFieldSpecials m_fieldSpecials;
    QString m_oriFieldName;
    TDDLList m_ddl;
    bool m_descriptionChanged = false;
    QString m_domainDefault;
    QString m_domainCollation;
    bool m_domainNotNull = false;
    QString m_notNullValue = kIBSNoFillValue;
};

template <class L, class C, class F>
class TFieldListT : public TKLR_InterfaceList {
public:
    using Column = C;
    using Field = F;

    TFieldListT() : TKLR_InterfaceList(otColumn) {}
    ~TFieldListT() override;

    // The relation that holds the list (not counted)
    IKLR_Relation* Owner = nullptr;

    void MoveFieldUp(int index);
    void MoveFieldDown(int index);
    int GetHighestPosition() const;
    int IndexOfField(const QString& name) const;
    C* ByName(const QString& name) const;
    // Takes the column out without freeing it; a column not in the list fails an assertion
    void RemoveField(C* column);
    bool GetHasNewFields() const { return GetHasNewItems(); }
    bool GetHasModifiedFields() const { return GetHasModifiedItems(); }
    bool GetHasPrimaryKeyField() const;
    // A new list of the new columns, owned by this list (replaced by the next call)
    L* GetNewFields();
    L* GetDeletedFields();
    bool GetHasDeletedFields() const { return m_deleted && m_deleted->Count() > 0; }
    QString GetSQLPrimaryKey();

private:
    void Swap(int lower);

    L* m_new = nullptr;
    L* m_deleted = nullptr;
};

