// A domain of the family: a named datatype definition (TFieldDefT, uIBFFieldDef.h) with a
// default, a NOT NULL flag and a CHECK constraint, on which columns are based. TDomainT is one
// over a module's definition class, its family record and its domain interface (IKLR_IBDomain,
// IKLR_FBDomain: the methods of TIBFDomainMethods with the module's IID). It writes its CREATE
// DOMAIN and ALTER DOMAIN statements, lists the relations whose columns use it as its
// dependencies and takes part in the schema's search. Unlike the other schema objects it derives
// from the datatype definition and answers the schema-object interfaces itself. Bodies:
// uIBFDomainImpl.h.
//
// The character set, collation, array dimensions and NOT NULL flag of an existing domain cannot
// be changed (the setters raise EAttributeCannotBeModified), so ALTER DOMAIN never touches them.
// Defaults are written as literals (inner quotes doubled) where the type or word needs one.
// Descriptions: the update of rdb$fields with the parameter klr_idesc, or on servers that refuse
// writes to their system tables (Fam::Firebird3Forms) COMMENT ON DOMAIN.
//
// From the family record: DomainDefaultClause(type, default) (the DEFAULT part of CREATE DOMAIN),
// DateWordDefaultsQuoted (ALTER writes the date words YESTERDAY, TODAY and TOMORROW as literals,
// as it always writes NOW) and AddDomainDescription(domain, list, options) (the statements an
// extraction ends with that give the description).
#pragma once

#include <memory>

#include "uIBFFieldDef.h"
#include "uKLR_DDLList.h"

class TKLR_Cursor;
class TKLR_Transaction;

// What a module's domain interface adds to IKLR_Domain, in this order (the migration plug-ins
// rely on it); each module's interface derives from it with its own IID
class TIBFDomainMethods : public virtual IKLR_Domain, public virtual IKLR_SchemaObject, public virtual IKLR_BaseInterface {
public:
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

template <class FD, class Fam, class I>
class TDomainT : public FD,
                 public virtual IKLR_Searchable,
                 public virtual IKLR_Dependable,
                 public virtual IKLR_DDLExtractable,
                 public virtual IKLR_Describable,
                 public virtual IKLR_Dropable,
                 public virtual I {
public:
    // The scale starts as "0"
    TDomainT() { this->AssignScale(QStringLiteral("0")); }
    // Frees the search results, the DDL list with its items, cursor and transaction, and both
    // dependency lists with their items
    ~TDomainT() override;

    // The definition's state, then the check condition as loaded
    void Loaded() override;
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    TKLR_ObjectType GetObjectType() override { return otDomain; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    IKLR_Schema* GetMySchema() override { return m_schema; }
    QString TypeString() override {
        return m_schema ? m_schema->ObjectTypeToString(otDomain, false) : QStringLiteral("Domain");
    }

    // IKLR_SchemaObject
    IKLR_Schema* GetSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* value) override { m_schema = value; }
    bool GetValid() override { return true; }
    void SetValid(bool) override {}
    QString GetQualifiedDelimitedName() override { return this->GetDelimitedName(); }
    QString GetQualifiedName() override { return this->GetName(); }
    QString GetSearchName() override { return this->GetName(); }
    QString GetDisplayName() override { return this->GetName(); }
    QString GetCreateSQL() override;
    void CheckValidness() override {}
    void ObjectDropped() override {}
    // Both refused: "SaveToXMLFile not supported for object <class>" and the like
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_Domain
    bool GetIsCharacterType() override { return this->GetIsCharacterColumn(); }
    QString GetDataTypeStringFull() override { return FD::GetDataTypeStringFull(); }
    TKLR_Datatype GetDatatype() override { return FD::GetDatatype(); }
    void SetDatatype(TKLR_Datatype value) override { FD::SetDatatype(value); }
    QString GetSubtype() override { return FD::GetSubtype(); }
    void SetSubtype(const QString& value) override { FD::SetSubtype(value); }
    bool GetNotNULL() override { return FD::GetNotNULL(); }
    void SetNotNULL(bool value) override { FD::SetNotNULL(value); }
    QString GetLength() override { return FD::GetLength(); }
    void SetLength(const QString& value) override { FD::SetLength(value); }
    QString GetScale() override { return FD::GetScale(); }
    void SetScale(const QString& value) override { FD::SetScale(value); }
    QString GetPrecision() override { return FD::GetPrecision(); }
    void SetPrecision(const QString& value) override { FD::SetPrecision(value); }
    QString GetDefault() override { return FD::GetDefault(); }
    void SetDefault(const QString& value) override { FD::SetDefault(value); }
    QString GetDefaultValue() override { return FD::GetDefaultValue(); }
    QString GetCheckConstraint() override { return m_checkConstraint; }
    // Stores the expression without CONSTRAINT, CHECK and the parentheses: CHECK (VALUE > 0)
    // is held as VALUE > 0
    void SetCheckConstraint(const QString& value) override;
    QString GetOldCheckConstraint() const { return m_oldCheckConstraint; }

    // The module's domain interface
    void AddArrayDimension(int lower, int upper) override { FD::AddArrayDimension(lower, upper); }
    void SetSegmentLength(int value) override { FD::SetSegmentLength(value); }
    int GetSegmentLength() override { return FD::GetSegmentLength(); }
    QString GetCharacterSet() override { return FD::GetCharacterSet(); }
    int GetCharacterSetID() override { return FD::GetCharacterSetID(); }
    int GetCollationID() override { return FD::GetCollationID(); }
    QString GetCollation() override { return FD::GetCollation(); }
    void SetCharacterSet(const QString& value) override { FD::SetCharacterSet(value); }
    void SetCharacterSetID(int value) override { FD::SetCharacterSetID(value); }
    void SetCollationID(int value) override { FD::SetCollationID(value); }
    void SetCollation(const QString& value) override { FD::SetCollation(value); }
    QString GetArrayDefinition() override { return FD::GetArrayDefinition(); }
    void SetArrayDefinition(const QString& value) override { FD::SetArrayDefinition(value); }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP DOMAIN ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Describable
    QString GetDescription() override { return this->GetFieldDefDescription(); }
    void SetDescription(const QString& value) override { this->SetFieldDefDescription(value); }
    // The update of rdb$fields with the parameter klr_idesc; with Firebird 3 forms COMMENT ON
    // DOMAIN with the description as a literal
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_DDLExtractable: CREATE DOMAIN, or with meoModified the statements of the changes
    // (the old check dropped in one of its own before the ALTER adds the new one); then the
    // family's description statements
    TDDLList* GetDDL() override { return &m_ddl; }
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Dependable: the relations whose columns use the domain, each with those columns
    TKLR_InterfaceList* GetDependencies() override;
    TKLR_InterfaceList* GetDependsOn() override;
    bool GetCanHaveDependencies() override { return true; }
    bool GetCanHaveDependsOn() override { return false; }
    void ClearDependencies() override { DestroyListAndItems(m_dependencies); }
    void ClearDependsOn() override { DestroyListAndItems(m_dependsOn); }

    // IKLR_Searchable: the name, and each line of the check condition with its number
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // The SQL type: VARCHAR(20), NUMERIC(15,2), BLOB SUB_TYPE 1 SEGMENT SIZE 80, INTEGER[1:5]
    QString GetDataTypeDescription();
    // "ALTER DOMAIN name" with the clauses of the changes: the default (always, when there is
    // one), the check added or dropped, the type; empty when there is nothing to alter
    QString GetAlterSQL();

private:
    TKLR_Cursor* Getq();
    TKLR_Transaction* Gettrans();
    static TDomainT* Other(IKLR_BaseInterface* object) {
        return object ? dynamic_cast<TDomainT*>(object->GetImplementor()) : nullptr;
    }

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
