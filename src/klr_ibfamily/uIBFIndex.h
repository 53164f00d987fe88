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
//
// The state (table, column names, uniqueness, direction, activity, expression, system flag), its
// accessors, the copy of it and the state saved at Loaded are the object model's index
// (klrmodel::TIndexT); this template adds what the family does.
#pragma once

#include "uIBFModelRecord.h"
#include "uIBFUtil.h"
#include "uKLR_DBObjectsImpl.h"
#include "uKLR_DDLList.h"
#include "uKLR_ModelIndex.h"

template <class Base, class Fam>
class TIndexT : public klrmodel::TIndexT<Base, TIBFModelRecord<Fam>>,
                public virtual IKLR_Activatable,
                public virtual IKLR_Describable,
                public virtual IKLR_Dropable {
    using Model = klrmodel::TIndexT<Base, TIBFModelRecord<Fam>>;

public:
    TIndexT() = default;

    // The model's, then the columns of an index saved from a table's editing copy are dropped
    void Loaded() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The name checks, then "Index <name> has no fields assigned." for an index with neither
    // columns nor an expression
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override;
    // Create (and deactivate); with meoModified drop first (only the drop for an index marked for
    // deletion); then the family's description statement
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Index (the rest is the model's)
    bool GetActive() override { return this->m_s.Active; }
    void SetActive(bool value) override { Model::SetActive(value); }
    // The stored relation, else the schema's relation of that name
    IKLR_Relation* GetRelation() override;
    // Requires a relation; an editing copy of a table goes with a copied or new index only
    void SetRelation(IKLR_Relation* value) override;
    TKLR_InterfaceList* GetColumns() override;
    bool GetFullTextIndex() override { return false; }
    // True raises EAttributeCannotBeModified ("Full Text Index") where the family refuses it
    void SetFullTextIndex(bool value) override;
    // A non-empty expression on a schema without expression indices raises
    // EAttributeCannotBeModified ("Expression")
    void SetExpression(const QString& value) override;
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
    // Whether the index's create statement is as it was loaded: name, columns or expression,
    // table, uniqueness, direction, activity
    bool ShapeAsLoaded();

    QString m_description;
};
