// The bodies of TIndexT (uKLR_ModelIndex.h), included only by the module unit that instantiates
// it.
#pragma once

#include "uKLR_ModelIndex.h"

namespace klrmodel {

template <class Base, class Mod>
void TIndexT<Base, Mod>::Loaded() {
    Base::Loaded();
    m_saved = m_s;
    m_savedName = this->GetName();
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::New() {
    Base::New();
    DiscardColumns();
    m_s.ColumnNames.Clear();
    m_s.Orders.clear();
    m_s.Lengths.clear();
}

template <class Base, class Mod>
IKLR_BaseInterface* TIndexT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TIndexT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_s = m_s;
    copy->m_relation = m_relation;
    copy->Loaded();
    copy->m_saved = m_saved;
    copy->m_savedName = m_savedName;
    return result;
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    if (auto* c = dynamic_cast<TIndexT*>(copy ? copy->GetImplementor() : nullptr)) {
        m_s = c->m_s;
        DiscardColumns();
    }
    Base::ModifyFromChangedCopy(copy);
}

template <class Base, class Mod>
QStringList TIndexT<Base, Mod>::ModifyStatements() {
    if (m_s == m_saved && this->GetName() == m_savedName) return {};
    return {Mod::DropIndex(*this, m_savedName), GetCreateSQL()};
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetSegmentLength(const QString& columnName, int length) {
    if (!Accept<Mod>(TAttr::SegmentLength) || GetSegmentLength(columnName) == length) return;
    if (length <= 0) m_s.Lengths.remove(columnName);
    else m_s.Lengths.insert(columnName, length);
    this->Changed();
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetRelation(IKLR_Relation* value) {
    if (value == m_relation) return;
    m_relation = value;
    DiscardColumns();
    if (value) m_s.RelationName = value->GetName();
}

template <class Base, class Mod>
TKLR_InterfaceList* TIndexT<Base, Mod>::GetColumns() {
    if (m_columns) return m_columns.get();
    auto list = std::make_unique<TKLR_InterfaceList>(otColumn);
    TKLR_InterfaceList* tableColumns = m_relation && !IsExpressionIndex() ? m_relation->GetColumns() : nullptr;
    if (tableColumns)
        for (const QString& name : m_s.ColumnNames)
            if (IKLR_BaseInterface* column = tableColumns->ByName(name, QString(), false)) list->Add(column);
    m_columns = std::move(list);
    return m_columns.get();
}

template <class Base, class Mod>
TIndexSortOrder& TIndexT<Base, Mod>::Order(int position) {
    if (position < 0) position = 0;
    if (int(m_s.Orders.size()) < position + 1) m_s.Orders.resize(size_t(position) + 1, soAscending);
    return m_s.Orders[size_t(position)];
}

template <class Base, class Mod>
TIndexSortOrder TIndexT<Base, Mod>::GetSortOrder() {
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        return m_s.SortOrder;
    } else {
        if (m_s.Orders.empty()) return soAscending;
        const TIndexSortOrder first = m_s.Orders.front();
        for (TIndexSortOrder o : m_s.Orders)
            if (o != first) return soMultiDirectional;
        return first;
    }
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetSortOrder(TIndexSortOrder value) {
    if (!Accept<Mod>(TAttr::SortOrder)) return;
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        Edit<Mod>(*this, TAttr::SortOrder, m_s.SortOrder, value);
    } else {
        std::vector<TIndexSortOrder> orders(size_t(std::max(1, m_s.ColumnNames.Count())), value);
        Edit<Mod>(*this, TAttr::SortOrder, m_s.Orders, orders);
    }
}

template <class Base, class Mod>
TIndexSortOrder TIndexT<Base, Mod>::GetColumnSortOrder(int position) {
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        (void)position;
        return m_s.SortOrder;
    } else {
        return Order(position);
    }
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetColumnSortOrder(int position, TIndexSortOrder value) {
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        (void)position;
        Edit<Mod>(*this, TAttr::SegmentOrder, m_s.SortOrder, value);
    } else {
        if (!Accept<Mod>(TAttr::SegmentOrder)) return;
        TIndexSortOrder& order = Order(position);
        if (order == value) return;
        order = value;
        this->Changed();
    }
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::AddColumn(IKLR_BaseInterface* column) {
    if (!Accept<Mod>(TAttr::Segments) || !column || m_s.ColumnNames.IndexOf(column->GetName()) >= 0) return;
    m_s.ColumnNames.Add(column->GetName());
    if (m_columns) m_columns->Add(column);
    this->Changed();
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::RemoveColumn(IKLR_BaseInterface* column) {
    if (!Accept<Mod>(TAttr::Segments) || !column) return;
    const int i = m_s.ColumnNames.IndexOf(column->GetName());
    if (i < 0) return;
    m_s.ColumnNames.Delete(i);
    if (i < int(m_s.Orders.size())) m_s.Orders.erase(m_s.Orders.begin() + i);
    m_s.Lengths.remove(column->GetName());
    if (m_columns) m_columns->DeleteItemBySimpleName(column->GetName());
    this->Changed();
}

}  // namespace klrmodel
