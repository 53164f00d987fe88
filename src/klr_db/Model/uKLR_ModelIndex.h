// The model's index (see uKLR_ModelRecord.h): its table, its segments (the column names in key
// order, a sort order and a prefix length each), or an expression; uniqueness, activity, the
// system and full-text flags. The record's IndexOrder tells whether the index has one sort order
// for all its segments (the orders of the segments answer it, and setting one sets it) or one per
// segment (the orders grow with the positions asked, new ones ascending, and the index's order is
// their common one, multidirectional where they differ).
//
// The column names are a list the callers may fill directly (GetColumnNames); the column objects
// are looked up in the relation's columns when asked, a name the relation lacks handed to the
// record's ColumnNotFound (left out, or raised with the columns found so far kept). The
// relation is not owned. The state at the last Loaded is kept: a changed index is dropped and
// created again (ModifyStatements). Bodies: uKLR_ModelIndexImpl.h.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QMap>

#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"

namespace klrmodel {

struct TIndexState {
    QString RelationName, Expression;
    bool Unique = false, Active = true, System = false, FullText = false;
    TIndexSortOrder SortOrder = soAscending;  // the order of an index with one for all
    KStringList ColumnNames;
    std::vector<TIndexSortOrder> Orders;      // by position, an index with one order per segment
    QMap<QString, int> Lengths;               // by column name: the prefix indexed, 0 for all
    bool operator==(const TIndexState&) const = default;
};

template <class Base, class Mod>
class TIndexT : public TStatefulT<Base, TIndexState>, public virtual IKLR_Index {
    using Stateful = TStatefulT<Base, TIndexState>;

public:
    TKLR_ObjectType GetObjectType() override { return otIndex; }
    // Drops the columns, the names, the orders and the lengths
    void New() override;
    // The state's copy with the relation
    IKLR_BaseInterface* Copy() override;
    // The state's take-over; the columns are found again
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    QString GetCreateSQL() override { return Mod::CreateIndex(*this); }
    QString DropSQL() { return Mod::DropIndex(*this, this->GetName()); }
    // Nothing for an index as it was loaded; else its drop and its creation
    QStringList ModifyStatements();

    // The prefix length of a segment (0: the whole column)
    int GetSegmentLength(const QString& columnName) const { return this->m_s.Lengths.value(columnName, 0); }
    void SetSegmentLength(const QString& columnName, int length);
    // How many segment orders an index with one per segment holds
    int SortOrderCount() const { return int(this->m_s.Orders.size()); }

    // IKLR_Index
    bool GetActive() override { return this->m_s.Active; }
    void SetActive(bool value) override { Edit<Mod>(*this, TAttr::Active, this->m_s.Active, value); }
    bool GetSystemIndex() override { return this->m_s.System; }
    void SetSystemIndex(bool value) override { Edit<Mod>(*this, TAttr::SystemIndex, this->m_s.System, value); }
    // The name given, or the relation's when it was bound (SetRelation)
    QString GetRelationName() override { return this->m_s.RelationName; }
    void SetRelationName(const QString& value) override { Edit<Mod>(*this, TAttr::RelationName, this->m_s.RelationName, value); }
    IKLR_Relation* GetRelation() override { return m_relation; }
    // Takes the relation's name too
    void SetRelation(IKLR_Relation* value) override;
    bool GetUnique() override { return this->m_s.Unique; }
    void SetUnique(bool value) override { Edit<Mod>(*this, TAttr::Unique, this->m_s.Unique, value); }
    TKLR_InterfaceList* GetColumns() override;
    KStringList* GetColumnNames() override { return &this->m_s.ColumnNames; }
    void SetColumnNames(const KStringList& names) override { Edit<Mod>(*this, TAttr::ColumnNames, this->m_s.ColumnNames, names); }
    // The names in key order; where each segment has its own order, a descending one marked
    // " DESC" as its column list is written
    QString GetColumnList() override;
    TIndexSortOrder GetSortOrder() override;
    void SetSortOrder(TIndexSortOrder value) override;
    bool GetFullTextIndex() override { return this->m_s.FullText; }
    void SetFullTextIndex(bool value) override { Edit<Mod>(*this, TAttr::FullText, this->m_s.FullText, value); }
    TIndexSortOrder GetColumnSortOrder(int position) override;
    void SetColumnSortOrder(int position, TIndexSortOrder value) override;
    QString GetExpression() override { return this->m_s.Expression; }
    void SetExpression(const QString& value) override { Edit<Mod>(*this, TAttr::Expression, this->m_s.Expression, value); }
    bool IsExpressionIndex() override { return !this->m_s.Expression.isEmpty(); }
    // A segment of the column at the end (once), or out
    void AddColumn(IKLR_BaseInterface* column) override;
    void RemoveColumn(IKLR_BaseInterface* column) override;

protected:
    void DiscardColumns() { m_columns.reset(); }

    IKLR_Relation* m_relation = nullptr;            // not owned
    std::unique_ptr<TKLR_InterfaceList> m_columns;  // the columns found, made when asked

private:
    TIndexSortOrder& Order(int position);
};

}  // namespace klrmodel
