// An index of a table of the InterBase family, as a template over the module's schema object base
// and its family record: its table, ordered column names or an expression, uniqueness, one sort
// direction for all columns, the active flag, the system-index flag and a description. It writes
// CREATE INDEX (COMPUTED BY for an expression index), DROP INDEX and ALTER INDEX ... ACTIVE /
// INACTIVE; an inactive index is created first and switched off by a second statement; a changed
// index is dropped and created again; a change of its description alone only writes the
// description (the shape it had when loaded is kept to tell). Bodies: uIBFIndexImpl.h.
//
// The family's indices have no full-text flag and no direction per column: those operations
// answer fixed values (the family record's FullTextIndexRefused tells whether setting the flag
// raises; IndexUnit names the unit of its assertions). An expression is accepted only where the schema supports expression indices. The
// indices the server keeps for primary and foreign keys cannot be switched off.
//
// The relation is found by name in the schema on first use and is not counted. The columns are a
// cache of the names, resolved against the relation on first use (a name the table lacks fails
// an assertion); an expression index has none.
#pragma once

#include "uIBFUtil.h"
#include "uKLR_DBObjectsImpl.h"
#include "uKLR_DDLList.h"

template <class Base, class Fam>
class TIndexT : public Base,
                public virtual IKLR_Activatable,
                public virtual IKLR_Describable,
                public virtual IKLR_Dropable,
                public virtual IKLR_Index {
public:
    TIndexT() = default;
    ~TIndexT() override;

    void Loaded() override;
    // Drops the columns and the names
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otIndex; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The name checks, then "Index <name> has no fields assigned." for an index with neither
    // columns nor an expression
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override;
    // Create (and deactivate); with meoModified drop first (only the drop for an index marked for
    // deletion); then the family's description statement
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Index
    bool GetActive() override { return m_active; }
    void SetActive(bool value) override;
    bool GetSystemIndex() override { return m_systemIndex; }
    void SetSystemIndex(bool value) override { m_systemIndex = value; }
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { m_relationName = value; }
    // The stored relation, else the schema's relation of that name
    IKLR_Relation* GetRelation() override;
    // Requires a relation; an editing copy of a table goes with a copied or new index only
    void SetRelation(IKLR_Relation* value) override;
    bool GetUnique() override { return m_unique; }
    void SetUnique(bool value) override;
    TKLR_InterfaceList* GetColumns() override;
    KStringList* GetColumnNames() override { return &m_columnNames; }
    void SetColumnNames(const KStringList& names) override { m_columnNames.Assign(names); }
    QString GetColumnList() override { return m_columnNames.Lines().join(QStringLiteral(", ")); }
    TIndexSortOrder GetSortOrder() override { return m_sortOrder; }
    void SetSortOrder(TIndexSortOrder value) override;
    bool GetFullTextIndex() override { return false; }
    // True raises EAttributeCannotBeModified ("Full Text Index") where the family refuses it
    void SetFullTextIndex(bool value) override;
    TIndexSortOrder GetColumnSortOrder(int) override { return m_sortOrder; }
    void SetColumnSortOrder(int, TIndexSortOrder) override {}
    QString GetExpression() override { return m_expression; }
    // A non-empty expression on a schema without expression indices raises
    // EAttributeCannotBeModified ("Expression")
    void SetExpression(const QString& value) override;
    bool IsExpressionIndex() override { return !m_expression.isEmpty(); }
    void AddColumn(IKLR_BaseInterface* column) override;
    void RemoveColumn(IKLR_BaseInterface* column) override;

    // IKLR_Dropable, IKLR_Activatable
    QString GetDropSQL() override { return QStringLiteral("DROP INDEX ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }
    QString GetActivateSQL() override { return QStringLiteral("ALTER INDEX ") + this->GetDelimitedName() + QStringLiteral(" ACTIVE"); }
    QString GetDeactivateSQL() override {
        return QStringLiteral("ALTER INDEX ") + this->GetDelimitedName() + QStringLiteral(" INACTIVE");
    }
    // False for the key indices (names holding RDB$PRIM or RDB$FOR)
    bool CanChangeActiveStatus() override;

    // IKLR_Describable: COMMENT ON INDEX where the family record's Firebird3Forms holds (the
    // server refuses writes to rdb$indices there), else an update of rdb$indices
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

private:
    QString SchemaDelimited(const QString& name);
    void DiscardColumns() { delete std::exchange(m_columns, nullptr); }
    // What the index's create statement depends on: name, columns or expression, uniqueness,
    // direction, activity
    QString Shape() const;

    bool m_unique = false;
    bool m_active = true;
    bool m_systemIndex = false;
    TIndexSortOrder m_sortOrder = soAscending;
    KStringList m_columnNames;
    IKLR_Relation* m_relation = nullptr;  // not counted
    QString m_relationName;
    QString m_expression;
    QString m_description;
    TKLR_InterfaceList* m_columns = nullptr;
    QString m_loadedShape;
};
