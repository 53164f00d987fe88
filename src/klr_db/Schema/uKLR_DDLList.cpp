/*
 * Implements the ordered list of DDL statements and the owning list of search hits, with helpers
 * that fill, print and run them. DDLAddMaskedItem appends a statement together with its masked
 * display text, and DDLRunWithRecovery later walks the same list and undoes what ran when a
 * statement fails. The statement list leaves freeing to its owner, while the result list frees its
 * results itself and counts the distinct objects hit as they are added.
 */
#include "uKLR_DDLList.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_PasswordMask.h"

// With a count of 0 every index is refused, so Get on an empty list throws instead of reading past
// the vector.
static void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Both names go into one arg call, so a "%2" inside the attribute name is not taken for the second
// placeholder.
EAttributeCannotBeModified::EAttributeCannotBeModified(const QString& attributeName, const QString& objectName)
    : EAttributeException(QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"%2\".")
                              .arg(attributeName, objectName)) {}

// TDDLList

TDDLItem* TDDLList::Get(int index) const {
    CheckIndex(index, Count());
    return m_items[size_t(index)];
}

void TDDLList::Put(int index, TDDLItem* item) {
    CheckIndex(index, Count());
    // The replaced item is not freed; a caller that still needs to free it must fetch it first.
    m_items[size_t(index)] = item;
}

int TDDLList::Add(TDDLItem* item) {
    m_items.push_back(item);
    return Count() - 1;
}

void TDDLList::Insert(int index, TDDLItem* item) {
    // An index equal to Count is allowed here and appends, which is why CheckIndex is not used.
    if (index < 0 || index > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items.insert(m_items.begin() + index, item);
}

void TDDLList::Delete(int index) {
    CheckIndex(index, Count());
    m_items.erase(m_items.begin() + index);
}

int TDDLList::IndexOf(TDDLItem* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item) return int(i);
    return -1;
}

int TDDLList::Remove(TDDLItem* item) {
    const int i = IndexOf(item);
    if (i >= 0) m_items.erase(m_items.begin() + i);
    return i;
}

void TDDLList::FreeItems() {
    std::vector<TDDLItem*> items;
    // The list is emptied before the first item is freed, so it never holds a pointer to a freed
    // item.
    items.swap(m_items);
    for (TDDLItem* i : items) FreeObject(i);
}

QString TDDLList::GetText() const {
    QString text;
    for (const TDDLItem* item : m_items) {
        text += item->SQL;
        text += QLatin1String("\n\r");
    }
    return text;
}

void DDLAddToStrings(const TDDLList* list, KStringList& strings, bool blankLine) {
    // Null and empty differ: null clears the strings and adds no blank line, while an empty list
    // keeps what they held and still honours blankLine.
    if (!list) {
        strings.Clear();
        return;
    }
    for (int i = 0; i < list->Count(); ++i) {
        KStringList lines;
        lines.SetText(list->Get(i)->SQL.trimmed());
        strings.AddStrings(lines);
    }
    if (blankLine) strings.Add(QString());
}

// TSearchResult

TSearchResult::TSearchResult(IKLR_BaseInterface* item, IKLR_BaseInterface* owner, const QString& text,
                             int32_t position, TSearchResultType resultType)
    : ResultType(resultType), Text(text), Position(position), Item(item), Owner(owner ? owner : item) {}

TSearchResult::~TSearchResult() { ReleaseReferences(); }

void TSearchResult::ReleaseReferences() {
    Owner = nullptr;
    Item = nullptr;
}

// TSearchResults

TSearchResult* TSearchResults::Get(int index) const {
    CheckIndex(index, Count());
    return m_items[size_t(index)].get();
}

void TSearchResults::Put(int index, TSearchResult* result) {
    CheckIndex(index, Count());
    // Without this return, reset would delete the very result it is given and keep a dangling
    // pointer.
    if (m_items[size_t(index)].get() == result) return;
    m_items[size_t(index)]->ReleaseReferences();
    m_items[size_t(index)].reset(result);
}

static TObject* ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }

bool TSearchResults::FindOwner(IKLR_BaseInterface* item) const {
    TObject* o = ImplementorOf(item);
    // Calls GetImplementor on listed items, so the objects of earlier results must still be alive
    // when a result is added.
    for (const auto& r : m_items)
        if (r->Item == item || (o && ImplementorOf(r->Item) == o)) return true;
    return false;
}

int TSearchResults::AddResult(IKLR_BaseInterface* item, TSearchResultType resultType, IKLR_BaseInterface* owner,
                              int32_t position, const QString& text) {
    return AddResult(new TSearchResult(item, owner, text, position, resultType));
}

int TSearchResults::AddResult(TSearchResult* result) {
    if (!result) return -1;
    // Asked before the result is appended, or it would find itself. Two hits in one object give
    // Count 2 and ObjectCount 1.
    if (!FindOwner(result->Item)) ++m_objectCount;
    m_items.emplace_back(result);
    return Count() - 1;
}

void TSearchResults::Clear() {
    for (auto& r : m_items) r->ReleaseReferences();
    m_items.clear();
    m_objectCount = 0;
}

void DDLRunWithRecovery(const TDDLList& list, const std::function<void(const QString& sql)>& run) {
    // Declared outside the try so that the handler knows where the run stopped. If the third
    // statement fails, i is 2 and the recoveries of items 1 and 0 run; the failed item's own
    // recovery does not.
    int i = 0;
    try {
        for (; i < list.Count(); ++i) run(list.Get(i)->SQL);
    } catch (...) {
        for (int k = i - 1; k >= 0; --k) {
            const QString& recovery = list.Get(k)->RecoverySQL;
            if (recovery.trimmed().isEmpty()) continue;
            try {
                run(recovery);
            } catch (...) {
                // the first error is the one to report
            }
        }
        throw;
    }
}

TDDLItem* DDLAddMaskedItem(TDDLList& list, const QString& title, const QString& sql, bool mysql) {
    auto* item = new TDDLItem(title, sql);
    const QString masked = MaskPasswordLiterals(sql, mysql);
    if (masked != sql) item->DisplaySQL = masked;
    list.Add(item);
    return item;
}

void KLR_SearchNameAndLines(TSearchResults& results, IKLR_BaseInterface* object, const QStringList& lines, const QString& text,
                            TFindOptions options, int lineOffset) {
    results.Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const auto norm = [cs](const QString& s) { return cs ? s : s.toUpper(); };
    const QString needle = norm(text);
    if (!options.Contains(foNoName)) {
        const QString name = norm(object->GetName());
        // An empty search text matches any name under foPartialMatch and, below, every line;
        // without that option it equals only an empty name.
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            results.AddResult(object, srName, nullptr, -1, object->GetName());
    }
    for (int i = 0; i < lines.size(); ++i)
        if (norm(lines[i]).contains(needle)) results.AddResult(object, srSource, nullptr, i + lineOffset, lines[i]);
}
