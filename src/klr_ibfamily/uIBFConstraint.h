// The base of the family's table constraints (TConstraintT over a module's object base and its
// family record: unique and primary key in uIBFUniqueConstraint.h, check in
// uIBFCheckConstraint.h, the modules' foreign keys). It binds a constraint to its table, writes
// the drop statement, takes the create statement from the DDL list, keeps the hits of the last
// search; ConstraintSort orders constraints by name. Bodies: uIBFConstraintImpl.h.
//
// The shared DDL conventions live here: the terminator (";" with meoScript), the table and
// column references (objects delimit themselves, names go through the schema), statements of
// several lines (each line ended by CR LF), the server-generated names (containing "INTEG_")
// whose CONSTRAINT clause is left out in scripts (and always for a constraint without a name), and the item order (a constraint marked for deletion
// gives only its drop; meoModified gives drop, then create).
//
// The relation is not counted: the table owns its constraints and outlives them.
#pragma once

#include <memory>

#include "uKLR_DDLList.h"
#include "uKLR_DBInterfaces.h"

template <class Base, class Fam>
class TConstraintT : public Base,
                       public virtual IKLR_Searchable,
                       public virtual IKLR_Dropable,
                       public virtual IKLR_Constraint {
public:
    TConstraintT() = default;
    ~TConstraintT() override;

    TKLR_ObjectType GetObjectType() override { return otConstraint; }
    // A copy bound to the same relation
    IKLR_BaseInterface* Copy() override;
    // The object's checks, then the name's length where the family limits it
    // (Fam::ConstraintNameLimit, 0 for none)
    TMessageList* SaveMessages() override;
    // The SQL of the first item of the DDL list without options
    QString GetCreateSQL() override;
    // The drop item with meoDrop; subclasses add theirs
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Constraint
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too; the constraint's state does not change
    void SetRelation(IKLR_Relation* value) override;
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { m_relationName = value; }
    TKLR_ConstraintType GetConstraintType() override { return ctUnknown; }

    // IKLR_Dropable
    // The table is the relation's delimited name, or the stored relation name through the schema
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: the emptied result list; subclasses add their hits
    TSearchResults* Search(const QString& text, TFindOptions options) override;

protected:
    static QString Terminator(TMetadataExtractOptions options);
    // A name the server generated
    bool HasServerName() { return this->GetName().contains(QLatin1String("INTEG_")); }
    // Whether the CONSTRAINT clause is left out: for a server-made name in a script, and for a
    // constraint without a name (the server names it)
    bool OmitsNameClause(TMetadataExtractOptions options) {
        return this->GetName().isEmpty() || (HasServerName() && options.Contains(meoScript));
    }
    QString SchemaDelimited(const QString& name);
    QString TableReference();
    // Column names through the schema, joined with ", "
    QString DelimitedNames(const KStringList& names);
    // The delimited names of column objects, joined with ", "
    static QString DelimitedColumns(TKLR_InterfaceList* columns);
    // The lines, each ended by CR LF
    static QString Lines(const QStringList& lines);
    // The items by state and options: the drop alone when marked for deletion; with meoModified
    // the drop titled `dropTitle`, then the statement; otherwise the statement
    void AddItems(TMetadataExtractOptions options, const QString& sql, const QString& dropTitle, const QString& createTitle);
    // Upper-cases both unless case-sensitive; partial or exact as the options say
    static bool Matches(const QString& candidate, const QString& text, TFindOptions options);
    static QString CaseFolded(const QString& text, TFindOptions options);
    TSearchResults* Results() { return m_searchResults.get(); }

private:
    QString m_relationName;
    IKLR_Relation* m_relation = nullptr;
    std::unique_ptr<TSearchResults> m_searchResults;
};

// Orders constraints by name, case-sensitively by character codes: -1, 0 or 1
int ConstraintSort(TObject* item1, TObject* item2);

// Upper case of the letters a to z only
QString IBFAsciiUpper(const QString& text);
