// TIBSDomain: an InterBase domain, a named datatype definition (uIBSFieldDef) with a default, a
// NOT NULL flag and a CHECK constraint, on which columns are based. It writes its CREATE DOMAIN
// and ALTER DOMAIN statements, lists the relations whose columns use it as its dependencies and
// takes part in the schema's search. Unlike the other schema objects it derives from the
// datatype definition and answers the schema-object interfaces itself.
//
// The character set, collation, array dimensions and NOT NULL flag of an existing domain cannot
// be changed (the setters raise EAttributeCannotBeModified), so ALTER DOMAIN never touches them.
// Descriptions: an update of rdb$fields on InterBase, COMMENT ON DOMAIN on Firebird (which refuses
// writes to its system tables).
#pragma once

#include "uIBSFieldDef.h"
#include "uKLR_DDLList.h"

class TKLR_Cursor;
class TKLR_Transaction;

class IKLR_IBDomain : public virtual IKLR_Domain, public virtual IKLR_SchemaObject, public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{6798800B-CBD2-464C-9334-C625EF612FD9}");
    virtual void AddArrayDimension(int lower, int upper) = 0;
    virtual void SetSegmentLength(int value) = 0;
    virtual int GetSegmentLength() = 0;
    virtual QString GetSubtype() = 0;
    virtual void SetSubtype(const QString& value) = 0;
    virtual QString GetCharacterSet() = 0;
    virtual int GetCharacterSetID() = 0;
    virtual int GetCollationID() = 0;
    virtual QString GetCollation() = 0;
    virtual void SetCharacterSet(const QString& value) = 0;
    virtual void SetCharacterSetID(int value) = 0;
    virtual void SetCollationID(int value) = 0;
    virtual void SetCollation(const QString& value) = 0;
    virtual QString GetArrayDefinition() = 0;
    virtual void SetArrayDefinition(const QString& value) = 0;
};

class TIBSDomain : public TIBSFieldDef,
                   public virtual IKLR_Searchable,
                   public virtual IKLR_Dependable,
                   public virtual IKLR_DDLExtractable,
                   public virtual IKLR_Describable,
                   public virtual IKLR_Dropable,
                   public virtual IKLR_IBDomain {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSDomain)
    // The scale starts as "0"
    TIBSDomain();
    // Frees the search results, the DDL list with its items, cursor and transaction, and both
    // dependency lists with their items
    ~TIBSDomain() override;

    // The definition's state (it also checks the NOT NULL flag of existing domains)
    void Loaded() override;
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    TKLR_ObjectType GetObjectType() override { return otDomain; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    IKLR_Schema* GetMySchema() override { return m_schema; }
    QString TypeString() override;

    // IKLR_SchemaObject
    IKLR_Schema* GetSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* value) override { m_schema = value; }
    bool GetValid() override { return true; }
    void SetValid(bool) override {}
    QString GetQualifiedDelimitedName() override { return GetDelimitedName(); }
    QString GetQualifiedName() override { return GetName(); }
    QString GetSearchName() override { return GetName(); }
    QString GetDisplayName() override { return GetName(); }
    QString GetCreateSQL() override;
    void CheckValidness() override {}
    void ObjectDropped() override {}
    // Both refused: "SaveToXMLFile not supported for object TIBSDomain" and the like
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_Domain
    bool GetIsCharacterType() override { return GetIsCharacterColumn(); }
    QString GetDataTypeStringFull() override { return TIBSFieldDef::GetDataTypeStringFull(); }
    TKLR_Datatype GetDatatype() override { return TIBSFieldDef::GetDatatype(); }
    void SetDatatype(TKLR_Datatype value) override { TIBSFieldDef::SetDatatype(value); }
    QString GetSubtype() override { return TIBSFieldDef::GetSubtype(); }
    void SetSubtype(const QString& value) override { TIBSFieldDef::SetSubtype(value); }
    bool GetNotNULL() override { return TIBSFieldDef::GetNotNULL(); }
    void SetNotNULL(bool value) override { TIBSFieldDef::SetNotNULL(value); }
    QString GetLength() override { return TIBSFieldDef::GetLength(); }
    void SetLength(const QString& value) override { TIBSFieldDef::SetLength(value); }
    QString GetScale() override { return TIBSFieldDef::GetScale(); }
    void SetScale(const QString& value) override { TIBSFieldDef::SetScale(value); }
    QString GetPrecision() override { return TIBSFieldDef::GetPrecision(); }
    void SetPrecision(const QString& value) override { TIBSFieldDef::SetPrecision(value); }
    QString GetDefault() override { return TIBSFieldDef::GetDefault(); }
    void SetDefault(const QString& value) override { TIBSFieldDef::SetDefault(value); }
    QString GetDefaultValue() override { return TIBSFieldDef::GetDefaultValue(); }
    QString GetCheckConstraint() override { return m_checkConstraint; }
    // Stores the expression without CONSTRAINT, CHECK and the parentheses: CHECK (VALUE > 0)
    // is held as VALUE > 0
    void SetCheckConstraint(const QString& value) override;
    QString GetOldCheckConstraint() const { return m_oldCheckConstraint; }

    // IKLR_IBDomain
    void AddArrayDimension(int lower, int upper) override { TIBSFieldDef::AddArrayDimension(lower, upper); }
    void SetSegmentLength(int value) override { TIBSFieldDef::SetSegmentLength(value); }
    int GetSegmentLength() override { return TIBSFieldDef::GetSegmentLength(); }
    QString GetCharacterSet() override { return TIBSFieldDef::GetCharacterSet(); }
    int GetCharacterSetID() override { return TIBSFieldDef::GetCharacterSetID(); }
    int GetCollationID() override { return TIBSFieldDef::GetCollationID(); }
    QString GetCollation() override { return TIBSFieldDef::GetCollation(); }
    void SetCharacterSet(const QString& value) override { TIBSFieldDef::SetCharacterSet(value); }
    void SetCharacterSetID(int value) override { TIBSFieldDef::SetCharacterSetID(value); }
    void SetCollationID(int value) override { TIBSFieldDef::SetCollationID(value); }
    void SetCollation(const QString& value) override { TIBSFieldDef::SetCollation(value); }
    QString GetArrayDefinition() override { return TIBSFieldDef::GetArrayDefinition(); }
    void SetArrayDefinition(const QString& value) override { TIBSFieldDef::SetArrayDefinition(value); }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP DOMAIN ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Describable
    QString GetDescription() override { return GetFieldDefDescription(); }
    void SetDescription(const QString& value) override { SetFieldDefDescription(value); }
    // InterBase: the update of rdb$fields with the parameter klr_idesc; Firebird: COMMENT ON
    // DOMAIN with the description as a literal
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_DDLExtractable
    TDDLList* GetDDL() override { return &m_ddl; }
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Dependable: the relations whose columns use the domain, each with those columns
    TKLR_InterfaceList* GetDependencies() override;
    TKLR_InterfaceList* GetDependsOn() override;
    bool GetCanHaveDependencies() override { return true; }
    bool GetCanHaveDependsOn() override { return false; }
    void ClearDependencies() override;
    void ClearDependsOn() override;

    // IKLR_Searchable
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // The SQL type: VARCHAR(20), NUMERIC(15,2), BLOB SUB_TYPE 1 SEGMENT SIZE 80, INTEGER[1:5]
    QString GetDataTypeDescription();
    // The clauses of ALTER DOMAIN; empty when there is nothing to alter
    QString GetAlterSQL();

private:
    TKLR_Cursor* Getq();
    TKLR_Transaction* Gettrans();

    QString m_checkConstraint;
    QString m_oldCheckConstraint;
    // The catalogue's text of the CHECK clause as read ("check (...)"); written unchanged while
    // the condition is the one read, so a copy holds the same source
    QString m_catalogueCheck;
    IKLR_Schema* m_schema = nullptr;  // not counted
    TKLR_InterfaceList* m_dependencies = nullptr;
    TKLR_InterfaceList* m_dependsOn = nullptr;
    TDDLList m_ddl;
    TKLR_Cursor* m_q = nullptr;
    TKLR_Transaction* m_trans = nullptr;
    std::unique_ptr<TSearchResults> m_searchResults;
};
