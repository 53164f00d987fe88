// TIBSField: one column of an InterBase table or view: a datatype definition (uIBSFieldDef) of
// its own or based on a user domain, with its relation, position, computed-by source,
// primary-key membership and description. It writes its definition for CREATE TABLE and ALTER
// TABLE ADD in a fixed-width layout, its ALTER clauses, and the statement lists that change its
// NOT NULL flag, default and computed-by source.
//
// Those three changes are made differently by server: InterBase's ALTER TABLE cannot express
// them before version 7, so the column updates the catalogue (RDB$RELATION_FIELDS) and copies
// the server's own compilation from a temporary domain KLR$$$TEMP_DOMAIN or a temporary computed
// column KLR$$TEMP; Firebird refuses writes to its system tables and gets its ALTER TABLE ...
// ALTER forms. Each list call empties the column's own DDL list and answers it refilled, so the
// caller takes its statements before the next call.
//
// TIBSFieldList: the columns of a relation: moving, renumbering, new and deleted columns and the
// PRIMARY KEY clause.
#pragma once

#include "uIBSFieldDef.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"

enum class TZNRFieldType : uint8_t { ftUnknown, ftDataType, ftDomain };

class IKLR_IBColumn : public virtual IKLR_Column {
public:
    static constexpr TGUID IID = KLR_GUID("{04F5ABD4-8310-4304-BD0F-54F439023EA9}");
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

class TIBSField : public TIBSFieldDef,
                  public virtual IKLR_Describable,
                  public virtual IKLR_FieldSpecials,
                  public virtual IKLR_IBColumn {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSField)
    // Starts loading, with field kind ftDataType and no fill value
    TIBSField();
    ~TIBSField() override;

    void Changed() override;
    void Loaded() override;
    IKLR_Schema* GetCurrentSchema() override { return GetMySchema(); }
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
    QString GetDatatypeStringFull() override { return GetDataTypeStringFull(); }
    TKLR_Datatype GetDatatype() override { return TIBSFieldDef::GetDatatype(); }
    void SetDatatype(TKLR_Datatype value) override { TIBSFieldDef::SetDatatype(value); }
    QString GetSubtype() override { return TIBSFieldDef::GetSubtype(); }
    void SetSubtype(const QString& value) override { TIBSFieldDef::SetSubtype(value); }
    // The column's own flag or its domain's
    bool GetNotNULL() override;
    void SetNotNULL(bool value) override;
    QString GetLength() override { return TIBSFieldDef::GetLength(); }
    void SetLength(const QString& value) override { TIBSFieldDef::SetLength(value); }
    QString GetScale() override { return TIBSFieldDef::GetScale(); }
    void SetScale(const QString& value) override { TIBSFieldDef::SetScale(value); }
    QString GetPrecision() override { return TIBSFieldDef::GetPrecision(); }
    void SetPrecision(const QString& value) override { TIBSFieldDef::SetPrecision(value); }
    QString GetDefault() override { return TIBSFieldDef::GetDefault(); }
    void SetDefault(const QString& value) override { TIBSFieldDef::SetDefault(value); }
    QString GetDefaultValue() override { return TIBSFieldDef::GetDefaultValue(); }
    bool GetPrimaryKey() override;
    void SetPrimaryKey(bool value) override;
    QString GetComputedBy() override { return m_computedBy; }
    void SetComputedBy(const QString& value) override;
    bool GetIsComputed() override { return !m_computedBy.trimmed().isEmpty(); }
    bool GetAutoInc() override { return false; }
    void SetAutoInc(bool) override {}
    KStringList* GetEnumValues() override { return &m_enumValues; }
    // InterBase has no enumerations: any text raises EAttributeCannotBeModified
    void SetEnumValues(const KStringList& values) override;

    // IKLR_IBColumn
    int GetPosition() override { return m_position; }
    void SetPosition(int value) override;
    void AddArrayDimension(int lower, int upper) override { TIBSFieldDef::AddArrayDimension(lower, upper); }
    QString GetCharacterSet() override { return TIBSFieldDef::GetCharacterSet(); }
    void SetCharacterSet(const QString& value) override { TIBSFieldDef::SetCharacterSet(value); }
    int GetCharacterSetID() override { return TIBSFieldDef::GetCharacterSetID(); }
    void SetCharacterSetID(int value) override { TIBSFieldDef::SetCharacterSetID(value); }
    int GetCollationID() override { return TIBSFieldDef::GetCollationID(); }
    void SetCollationID(int value) override { TIBSFieldDef::SetCollationID(value); }
    QString GetCollation() override { return TIBSFieldDef::GetCollation(); }
    void SetCollation(const QString& value) override { TIBSFieldDef::SetCollation(value); }
    QString GetArrayDefinition() override { return TIBSFieldDef::GetArrayDefinition(); }
    void SetArrayDefinition(const QString& value) override { TIBSFieldDef::SetArrayDefinition(value); }
    QString GetOldDefault() override { return TIBSFieldDef::GetOldDefault(); }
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
    bool IsFirebird();
    // The name the catalogue still holds: the prior name after a rename
    QString CatalogueName() { return !m_priorName.isEmpty() && m_priorName != GetName() ? m_priorName : GetName(); }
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

// A computed-by source as the COMPUTED BY clause takes it: unchanged when one pair of
// parentheses encloses it whole, else between "( " and " )"
QString IBSComputedByExpression(const QString& source);

class TIBSFieldList : public TKLR_InterfaceList {
public:
    TIBSFieldList() : TKLR_InterfaceList(otColumn) {}
    ~TIBSFieldList() override;

    // The relation that holds the list (not counted)
    IKLR_Relation* Owner = nullptr;

    void MoveFieldUp(int index);
    void MoveFieldDown(int index);
    int GetHighestPosition() const;
    int IndexOfField(const QString& name) const;
    IKLR_IBColumn* ByName(const QString& name) const;
    // Takes the column out without freeing it; a column not in the list fails an assertion
    void RemoveField(IKLR_IBColumn* column);
    bool GetHasNewFields() const { return GetHasNewItems(); }
    bool GetHasModifiedFields() const { return GetHasModifiedItems(); }
    bool GetHasPrimaryKeyField() const;
    // A new list of the new columns, owned by this list (replaced by the next call)
    TIBSFieldList* GetNewFields();
    TIBSFieldList* GetDeletedFields();
    bool GetHasDeletedFields() const { return m_deleted && m_deleted->Count() > 0; }
    QString GetSQLPrimaryKey();

private:
    void Swap(int lower);

    TIBSFieldList* m_new = nullptr;
    TIBSFieldList* m_deleted = nullptr;
};
