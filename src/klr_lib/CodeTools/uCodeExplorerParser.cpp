/*
 * Stores the outline as a tree of owned nodes: a parse drops the previous tree and hands control
 * to the derived parser, which attaches each new item to the parser or to another item.
 */
#include "uCodeExplorerParser.h"

#include "uKLR_Exceptions.h"

namespace {
[[noreturn]] void IndexError(int index) { throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index)); }
}  // namespace

void TCodeItem::AddItem(TCodeItem* item) {
    KLR_ASSERT(item, "uCodeExplorerParser", "AddItem without an item");
    m_items.emplace_back(item);
}

TCodeItem* TCodeItem::GetItem(int index) const {
    if (index < 0 || index >= GetItemCount()) IndexError(index);
    return m_items[size_t(index)].get();
}

void TKLR_CodeExplorerParser::ParseCode(const KStringList* lines) {
    // Frees the whole previous tree, so item pointers fetched before this call must not be used
    // afterwards.
    m_items.clear();
    // Only the pointer is kept, so the list must live as long as Lines() is used.
    m_lines = lines;
    DoParseCode();
}

TCodeItem* TKLR_CodeExplorerParser::NewCodeItem(TKLR_ObjectType objectType, const QString& name) const {
    return new TCodeItem(objectType, name);
}

void TKLR_CodeExplorerParser::AddItem(TCodeItem* item) {
    KLR_ASSERT(item, "uCodeExplorerParser", "AddItem without an item");
    m_items.emplace_back(item);
}

TCodeItem* TKLR_CodeExplorerParser::GetCodeItem(int index) const {
    if (index < 0 || index >= GetCodeItemCount()) IndexError(index);
    return m_items[size_t(index)].get();
}
