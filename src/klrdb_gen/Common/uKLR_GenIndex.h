// Indices of the generic schemas (see uKLR_GenObject.h)
#pragma once

#include <vector>

#include "uKLR_GenObject.h"

namespace klrgen {

template <class Fam>
class TIndexT : public TBaseSchemaObject<Fam>, public virtual IKLR_Index {
public:
    TKLR_ObjectType GetObjectType() override { return otIndex; }

    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    bool GetSystemIndex() override { return false; }
    void SetSystemIndex(bool) override {}
    bool GetFullTextIndex() override { return false; }
    void SetFullTextIndex(bool) override {}
    bool IsExpressionIndex() override { return false; }
    QString GetExpression() override { return QString(); }
    void SetExpression(const QString&) override {}
    QString GetColumnList() override { return QString(); }
    TKLR_InterfaceList* GetColumns() override { return nullptr; }
    void SetSortOrder(TIndexSortOrder) override {}
    void SetRelationName(const QString&) override {}
    void AddColumn(IKLR_BaseInterface*) override {}
    void RemoveColumn(IKLR_BaseInterface*) override {}

    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    QString GetRelationName() override { return m_relation ? m_relation->GetName() : QString(); }
    bool GetUnique() override { return m_unique; }
    void SetUnique(bool value) override { m_unique = value; }
    KStringList* GetColumnNames() override { return &m_columnNames; }
    void SetColumnNames(const KStringList& names) override { m_columnNames.Assign(names); }

    // The array grows to position + 1 entries (new ones ascending) before it is read or written
    TIndexSortOrder GetColumnSortOrder(int position) override { return Entry(position); }
    void SetColumnSortOrder(int position, TIndexSortOrder value) override { Entry(position) = value; }
    // Ascending without entries; the common order while all entries agree, else multidirectional
    TIndexSortOrder GetSortOrder() override {
        if (m_sortOrders.empty()) return soAscending;
        const TIndexSortOrder first = m_sortOrders.front();
        for (TIndexSortOrder o : m_sortOrders)
            if (o != first) return soMultiDirectional;
        return first;
    }
    int SortOrderCount() const { return int(m_sortOrders.size()); }

private:
    TIndexSortOrder& Entry(int position) {
        if (position < 0) position = 0;
        if (int(m_sortOrders.size()) < position + 1) m_sortOrders.resize(size_t(position) + 1, soAscending);
        return m_sortOrders[size_t(position)];
    }

    IKLR_Relation* m_relation = nullptr;
    KStringList m_columnNames;
    bool m_unique = false;
    std::vector<TIndexSortOrder> m_sortOrders;
};

}  // namespace klrgen
