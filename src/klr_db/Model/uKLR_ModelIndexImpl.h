// The bodies of TIndexT (uKLR_ModelIndex.h), included only by the module unit that instantiates
// it.
#pragma once

#include <algorithm>

#include "uKLR_ModelIndex.h"
// the record's default bodies, which these bodies call: a unit instantiating them has them all
#include "uKLR_ModelRecordImpl.h"

namespace klrmodel {

// Stateful::New runs first, then the containers of the state and the cached column list are
// emptied here. The bound relation stays, so a later GetColumns still looks names up in it.
template <class Base, class Mod>
void TIndexT<Base, Mod>::New() {
    Stateful::New();
    DiscardColumns();
    this->m_s.ColumnNames.Clear();
    this->m_s.Orders.clear();
    this->m_s.Lengths.clear();
}

template <class Base, class Mod>
IKLR_BaseInterface* TIndexT<Base, Mod>::Copy() {
    IKLR_BaseInterface* result = Stateful::Copy();
    // Both objects point to the same relation, which neither owns. The cached columns are not
    // copied, so the copy looks up its own on the first GetColumns. A null result is handed back
    // as it is.
    if (auto* copy = dynamic_cast<TIndexT*>(result ? result->GetImplementor() : nullptr)) copy->m_relation = m_relation;
    return result;
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    // The cached columns match the old names. The next GetColumns searches this index's own
    // relation, since the copy's is not taken over.
    DiscardColumns();
    Stateful::ModifyFromChangedCopy(copy);
}

template <class Base, class Mod>
QStringList TIndexT<Base, Mod>::ModifyStatements() {
    if (this->AsSaved()) return {};
    // The drop uses the saved name, the one the index had before any rename: A renamed to B gives
    // a drop of A, then a create of B.
    return {Mod::DropIndex(*this, this->m_savedName), GetCreateSQL()};
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetSegmentLength(const QString& columnName, int length) {
    // Negative lengths count as 0, and a column without an entry also reads 0. Setting -5 there
    // compares 0 with 0 and returns without a change notice.
    if (!Accept<Mod>(TAttr::SegmentLength) || GetSegmentLength(columnName) == std::max(length, 0)) return;
    // Zero is kept as a missing entry, never as a stored 0, so states that mean the same also
    // compare equal.
    if (length <= 0) this->m_s.Lengths.remove(columnName);
    else this->m_s.Lengths.insert(columnName, length);
    this->Changed();
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetRelation(IKLR_Relation* value) {
    if (value == m_relation) return;
    m_relation = value;
    DiscardColumns();
    // Unbinding with null keeps the last relation name.
    if (value) this->m_s.RelationName = value->GetName();
}

template <class Base, class Mod>
TKLR_InterfaceList* TIndexT<Base, Mod>::GetColumns() {
    if (m_columns) return m_columns.get();
    auto list = std::make_unique<TKLR_InterfaceList>(otColumn);
    TKLR_InterfaceList* tableColumns = m_relation && !IsExpressionIndex() ? m_relation->GetColumns() : nullptr;
    // The list is stored before the lookup because ColumnNotFound may raise; the next call then
    // returns the partial list without searching again.
    m_columns = std::move(list);
    if (tableColumns)
        for (const QString& name : this->m_s.ColumnNames) {
            if (IKLR_BaseInterface* column = tableColumns->ByName(name, QString(), false)) m_columns->Add(column);
            else Mod::ColumnNotFound(*this, name);
        }
    return m_columns.get();
}

template <class Base, class Mod>
TIndexSortOrder& TIndexT<Base, Mod>::Order(int position) {
    if (position < 0) position = 0;
    // Asking for position 2 when one order is held grows the vector to three, the two new ones
    // ascending. Growth can move the elements, so a returned reference must not be held across
    // another call.
    if (int(this->m_s.Orders.size()) < position + 1) this->m_s.Orders.resize(size_t(position) + 1, soAscending);
    return this->m_s.Orders[size_t(position)];
}

template <class Base, class Mod>
TIndexSortOrder TIndexT<Base, Mod>::GetSortOrder() {
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        return this->m_s.SortOrder;
    } else {
        if (this->m_s.Orders.empty()) return soAscending;
        const TIndexSortOrder first = this->m_s.Orders.front();
        for (TIndexSortOrder o : this->m_s.Orders)
            if (o != first) return soMultiDirectional;
        return first;
    }
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetSortOrder(TIndexSortOrder value) {
    if (!Accept<Mod>(TAttr::SortOrder)) return;
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        Edit<Mod>(*this, TAttr::SortOrder, this->m_s.SortOrder, value);
    } else {
        // At least one order is stored, so an index without column names still remembers the
        // value.
        std::vector<TIndexSortOrder> orders(size_t(std::max(1, this->m_s.ColumnNames.Count())), value);
        Edit<Mod>(*this, TAttr::SortOrder, this->m_s.Orders, orders);
    }
}

template <class Base, class Mod>
QString TIndexT<Base, Mod>::GetColumnList() {
    QStringList parts = this->m_s.ColumnNames.Lines();
    // Segments beyond the stored orders get no mark: names A, B, C with orders ascending,
    // descending give "A, B DESC, C".
    if constexpr (Mod::IndexOrder == TIndexOrder::PerSegment)
        for (int i = 0; i < parts.size() && i < int(this->m_s.Orders.size()); ++i)
            if (this->m_s.Orders[size_t(i)] == soDescending) parts[i] += QStringLiteral(" DESC");
    return parts.join(QStringLiteral(", "));
}

template <class Base, class Mod>
TIndexSortOrder TIndexT<Base, Mod>::GetColumnSortOrder(int position) {
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        (void)position;
        return this->m_s.SortOrder;
    } else {
        return Order(position);
    }
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::SetColumnSortOrder(int position, TIndexSortOrder value) {
    if constexpr (Mod::IndexOrder == TIndexOrder::OneForAll) {
        (void)position;
        // The position is ignored: setting one segment sets the order of the whole index.
        Edit<Mod>(*this, TAttr::SegmentOrder, this->m_s.SortOrder, value);
    } else {
        // Checked before Order, which may grow the vector, so that a refused or ignored edit
        // leaves the orders untouched.
        if (!Accept<Mod>(TAttr::SegmentOrder)) return;
        TIndexSortOrder& order = Order(position);
        if (order == value) return;
        order = value;
        this->Changed();
    }
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::AddColumn(IKLR_BaseInterface* column) {
    // The cached list takes the column only if its name was really added, so a duplicate or null
    // column never reaches it.
    if (AddColumnName<Mod>(*this, TAttr::Segments, this->m_s.ColumnNames, column) && m_columns) m_columns->Add(column);
}

template <class Base, class Mod>
void TIndexT<Base, Mod>::RemoveColumn(IKLR_BaseInterface* column) {
    const int i = RemoveColumnName<Mod>(*this, TAttr::Segments, this->m_s.ColumnNames, column);
    if (i < 0) return;
    // Orders go by position, so the later ones must move up with their names. The vector may be
    // shorter than the names, hence the bound.
    if (i < int(this->m_s.Orders.size())) this->m_s.Orders.erase(this->m_s.Orders.begin() + i);
    this->m_s.Lengths.remove(column->GetName());
    if (m_columns) m_columns->DeleteItemBySimpleName(column->GetName());
}

}  // namespace klrmodel
