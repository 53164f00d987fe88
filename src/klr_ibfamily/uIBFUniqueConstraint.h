// A UNIQUE constraint of the family's tables (TUniqueConstraintT over a module's constraint base
// and its family record), and the PRIMARY KEY (TPrimaryKeyConstraintT over the module's unique
// constraint). Both keep their column names in key order and resolve them to the table's columns
// on demand (a cache of the names, rebuilt after New, a take-over and the saving of a constraint
// made on a table's editing copy). The primary key marks its columns as key columns when it first
// resolves them, without leaving them or itself changed, and never gives a drop item. Bodies:
// uIBFUniqueConstraintImpl.h.
//
// From the family record: UniqueConstraintClassName (named by the error of an unknown column).
//
// The state (the column names and the index name), its accessors, its copy and the state saved at
// Loaded are the object model's key (klrmodel::TKeyT); this template adds what the family does.
#pragma once

#include "uIBFConstraint.h"
#include "uIBFModelRecord.h"
#include "uKLR_ModelConstraint.h"

template <class C, class Fam>
class TUniqueConstraintT : public klrmodel::TUniqueKeyT<C, TIBFModelRecord<Fam>> {
    using Model = klrmodel::TUniqueKeyT<C, TIBFModelRecord<Fam>>;

public:
    TUniqueConstraintT() = default;
    ~TUniqueConstraintT() override;

    void Loaded() override;
    // Empties the names and drops the resolved columns
    void New() override;
    // The column names joined with ", "
    QString GetExtendedText() override { return this->m_s.Columns.Lines().join(QStringLiteral(", ")); }
    // The model's take-over but for the index, which the key keeps
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The model's copy without the index, which the server names for the key it makes
    IKLR_BaseInterface* Copy() override;
    // The name checks, then "Constraint <name> has no fields assigned."
    TMessageList* SaveMessages() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    TKLR_ConstraintType GetConstraintType() override { return ctUniqueConstraint; }
    // The name, then every column name
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_UniqueConstraint (the rest is the model's)
    // The table's columns for the names; raises without a table and for a name it lacks
    TKLR_InterfaceList* GetColumns() override;
    void AddColumn(IKLR_Column* column) override;
    void RemoveColumn(IKLR_Column* column) override;

protected:
    void DiscardColumns();
    TKLR_InterfaceList* ColumnCache() const { return m_columns; }
    TKLR_InterfaceList* NewColumnCache();
    // The table's column of that name, or nullptr
    IKLR_BaseInterface* TableColumn(const QString& name);

private:
    TKLR_InterfaceList* m_columns = nullptr;
};

template <class U>
class TPrimaryKeyConstraintT : public U, public virtual IKLR_PrimaryKeyConstraint {
public:
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    TKLR_ConstraintType GetConstraintType() override { return ctPrimaryKeyConstraint; }
    // Resolves the names once, skipping names the table lacks, and marks the columns as key
    // columns; a new key's list starts empty
    TKLR_InterfaceList* GetColumns() override;
};
