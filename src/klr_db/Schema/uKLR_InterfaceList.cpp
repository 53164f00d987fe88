/*
 * Keeps an ordered list of model objects as plain TObject pointers, hands them out as
 * IKLR_BaseInterface, and tells registered listeners about changes. Interfaces come in through
 * Add, which stores their implementor, and Get casts that pointer back. Add, DeleteItem and
 * ModifyItem fire events, while Delete, Exchange, Put, the moves and the sorts change the list
 * silently. Destroying a list does not free the objects still in it: DestroyItems has to run
 * first, as DestroyListAndItems does. Objects taken out by DestroyItem wait in m_pending until
 * DestroyItems or the destructor frees them. Free functions add text comparison, lookups in plain
 * interface lists and batched column reading.
 */
#include "uKLR_InterfaceList.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>
#include <memory>
#include <utility>

#include "uKLR_DBExceptions.h"

// Text comparisons

bool KLR_SameTextASCII(const QString& a, const QString& b) {
    // Folding never changes the length, so texts of different length can be told apart without a
    // scan.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // Only A to Z are folded, by adding 32: 'A' is 65 and becomes 97, 'a'. Other letters keep
        // their case, so "Ä" and "ä" count as different here, whatever the locale.
        if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

namespace {

// The collator of the user's locale, without case. One per thread and locale: building one is
// costly, and a collator is not thread-safe. The user's locale decides, as it does everywhere else.
const QCollator& TextCollator() {
    struct Cache {
        QString localeName;
        std::unique_ptr<QCollator> collator;
    };
    thread_local Cache cache;
    const QLocale locale;
    // A default-constructed QLocale is the application's current default, so a change of that
    // default is noticed by its name and the collator is built anew. A reference returned earlier
    // dies at that moment, so callers must not keep it beyond the comparison or sort at hand.
    if (!cache.collator || cache.localeName != locale.name()) {
        cache.collator = std::make_unique<QCollator>(locale);
        cache.collator->setCaseSensitivity(Qt::CaseInsensitive);
        cache.localeName = locale.name();
    }
    return *cache.collator;
}

}  // namespace

int KLR_CompareTextLocale(const QString& a, const QString& b) { return TextCollator().compare(a, b); }

static bool SameTextLocaleExact(const QString& a, const QString& b) {
    // Identical texts are settled without a collation. Otherwise the locale decides, so texts with
    // different code units may still count as equal.
    return a == b || QString::localeAwareCompare(a, b) == 0;
}

QString KLR_ItemSearchName(IInterface* item) {
    // The first interface the item supports decides: search name for schema objects, then for
    // database objects, and the plain name for the rest. An item with none of the three gives an
    // empty string.
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetSearchName();
    if (auto* dbo = Supports<IKLR_DatabaseObject>(item)) return dbo->GetSearchName();
    if (auto* bi = Supports<IKLR_BaseInterface>(item)) return bi->GetName();
    return QString();
}

// TObject and IInterface are separate bases of the listed classes, so only a dynamic_cast can
// cross from one to the other; a static cast would not find the right subobject. A null object, or
// one without interfaces, gives null.
static IInterface* AsInterface(TObject* object) { return dynamic_cast<IInterface*>(object); }

// TKLR_InterfaceList

TKLR_InterfaceList::TKLR_InterfaceList(TKLR_ObjectType objectType) : m_objectType(objectType) {}

TKLR_InterfaceList::~TKLR_InterfaceList() {
    // Listeners are told first, while the entries and the pending objects still exist; only then
    // are the listeners dropped and the pending objects freed.
    FireEvent(leBeforeDestroy, nullptr);
    m_listeners.Clear();
    FreePending();
}

void TKLR_InterfaceList::SetCapacity(int n) {
    // A negative n cast to size_t would become a huge number and make reserve throw, so values
    // below 1 are ignored.
    if (n > 0) m_items.reserve(size_t(n));
}

// Removes the slot only: no event is fired and the object is not freed. DeleteItem is the variant
// that listeners hear of.
void TKLR_InterfaceList::Delete(int index) {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items.erase(m_items.begin() + index);
}

void TKLR_InterfaceList::Exchange(int index1, int index2) {
    if (index1 < 0 || index1 >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index1));
    if (index2 < 0 || index2 >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index2));
    std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
}

int TKLR_InterfaceList::IndexOfObject(TObject* object) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == object) return int(i);
    return -1;
}

TObject* TKLR_InterfaceList::ImplementorOf(IKLR_BaseInterface* item) const {
    // The implementor serves as the object's identity. One object can be reached through several
    // interface pointers with different addresses, so entries are compared by implementor and not
    // by the interface pointer.
    return item ? item->GetImplementor() : nullptr;
}

void TKLR_InterfaceList::FireEvent(TKLR_ListEventType eventType, IKLR_BaseInterface* item, const QString& customData,
                                   IKLR_BaseInterface* newItem) {
    // Without listeners no event object is built, which keeps filling a large list cheap.
    if (m_listeners.Count() == 0) return;
    // The event is reference counted: the IPtr holds it for the whole dispatch, and a listener
    // that keeps its own counted reference can use it afterwards.
    IPtr<IKLR_ListEvent> event(new TKLR_ListEvent(eventType, item, newItem, this, customData));
    // Last registered first; a listener removed by another during the dispatch is skipped
    m_listeners.ForEach([&](IKLR_ListListener* l) { l->ListEvent(event.get()); }, true);
}

void TKLR_InterfaceList::RegisterListener(IKLR_ListListener* listener) {
    if (listener) m_listeners.Add(listener);
}

void TKLR_InterfaceList::UnRegisterListener(IKLR_ListListener* listener) { m_listeners.Remove(listener); }

// Any previous content of the target is lost. Together with ReassignListListeners this carries the
// listeners from a list about to be destroyed to its successor.
void TKLR_InterfaceList::CopyListListeners(TInterfaceList* target) const {
    if (!target) return;
    target->Clear();
    for (IKLR_ListListener* l : m_listeners.Snapshot()) target->Add(l);
}

void TKLR_InterfaceList::ReassignListListeners(TInterfaceList* source) {
    if (source)
        for (int i = 0; i < source->Count(); ++i)
            if (auto* l = Supports<IKLR_ListListener>(source->Get(i))) RegisterListener(l);
    // Fired after the registration, so the listeners just taken over hear that the list exists. It
    // is fired even when source is null.
    FireEvent(leAfterCreate, nullptr);
}

int TKLR_InterfaceList::Add(IKLR_BaseInterface* item) {
    if (!item) return -1;
    m_items.push_back(ImplementorOf(item));
    // The index is taken before the event, because a listener may change the list. It is the
    // position at the time of adding and may be out of date when the caller receives it.
    const int index = Count() - 1;
    FireEvent(leItemAdded, item);
    return index;
}

int TKLR_InterfaceList::AddByName(IKLR_BaseInterface* item) {
    if (!item) return -1;
    // Schema objects count as duplicates by search name, other items by name and owner. An item
    // with an empty owner name is a duplicate of any entry with its name. Both comparisons respect
    // case, and a duplicate is reported as -1, like a null item.
    if (auto* so = Supports<IKLR_SchemaObject>(item)) {
        if (BySearchName(so->GetSearchName(), false)) return -1;
    } else if (ByName(item->GetName(), item->GetOwnerName(), false)) {
        return -1;
    }
    return Add(item);
}

void TKLR_InterfaceList::AddAll(TKLR_InterfaceList* other, bool onlyNew) {
    if (!other) return;
    SetCapacity(Count() + other->Count());
    // The count is fixed before the loop. If a list is added to itself, Add makes it grow, and a
    // loop reading the live count would never end; this way 3 entries become 6 and the loop stops.
    const int n = other->Count();
    for (int i = 0; i < n; ++i) {
        IKLR_BaseInterface* item = other->Get(i);
        if (!onlyNew || !BySearchName(KLR_ItemSearchName(item), false)) Add(item);
    }
}

void TKLR_InterfaceList::AddAll(TInterfaceList* other, bool onlyNew) {
    if (!other) return;
    SetCapacity(Count() + other->Count());
    const int n = other->Count();
    for (int i = 0; i < n; ++i) {
        auto* item = Supports<IKLR_BaseInterface>(other->Get(i));
        // Entries that are not IKLR_BaseInterface are passed over, so fewer items than
        // other->Count() may arrive.
        if (!item) continue;
        if (!onlyNew || !BySearchName(KLR_ItemSearchName(item), false)) Add(item);
    }
}

void TKLR_InterfaceList::DeleteItem(IKLR_BaseInterface* item) {
    if (!item) return;
    const int index = IndexOfObject(ImplementorOf(item));
    // A null or unlisted item is no error, so the name-based variants can pass on a failed lookup
    // as it is.
    if (index < 0) return;
    m_items.erase(m_items.begin() + index);
    // Listeners see the list already without the item. The object itself still exists, and freeing
    // it remains the caller's business.
    FireEvent(leItemRemoved, item);
}

void TKLR_InterfaceList::DeleteItemBySearchName(const QString& searchName) {
    DeleteItem(BySearchName(searchName, false));
}

void TKLR_InterfaceList::DeleteItemBySimpleName(const QString& name) { DeleteItem(ByName(name, QString(), false)); }

void TKLR_InterfaceList::DeleteCopiedItem(IKLR_BaseInterface* item) {
    if (!item) return;
    // A copy has its own implementor and would not be found by identity, so the listed original is
    // looked up by its name, with case and regardless of owner. The event then carries the
    // original, not the copy.
    DeleteItem(ByName(item->GetName(), QString(), false));
}

void TKLR_InterfaceList::DestroyItemBySearchName(const QString& searchName) {
    DestroyItem(BySearchName(searchName, false));
}

void TKLR_InterfaceList::DestroyItem(IKLR_BaseInterface* item) {
    if (!item || IIndexOf(item) < 0) return;
    // The implementor is fetched before the item is marked and removed, since it is what gets
    // queued for freeing.
    TObject* object = ImplementorOf(item);
    item->DeleteObject();
    DeleteItem(item);
    // Freeing is put off: the caller and the listeners of leItemRemoved may still hold uncounted
    // pointers to the object. It stays allocated until FreePending runs.
    m_pending.push_back(object);
}

void TKLR_InterfaceList::ModifyItem(IKLR_BaseInterface* item, IKLR_BaseInterface* newItem) {
    // Only announces the change; the entry in the list stays the same object. Replacing it takes
    // Put.
    FireEvent(leItemModified, item, QString(), newItem);
}

void TKLR_InterfaceList::Put(int index, IKLR_BaseInterface* item) { PutObject(index, ImplementorOf(item)); }

void TKLR_InterfaceList::PutObject(int index, TObject* object) {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The object that stood here before is neither freed nor announced as removed. Null is
    // accepted and leaves an empty slot, for which Get returns null.
    m_items[size_t(index)] = object;
}

IKLR_BaseInterface* TKLR_InterfaceList::Get(int index) const {
    TObject* object = GetObject(index);
    auto* item = Supports<IKLR_BaseInterface>(AsInterface(object));
    // An empty slot passes as null, but an object without the interface raises, so a wrong class
    // in the list shows up at the first access instead of looking like an empty slot.
    if (!item && object)
        throw EIntfCastError(QStringLiteral("Object of class \"%1\" in list does not support IKLR_BaseInterface")
                                 .arg(object->ClassName()));
    return item;
}

TObject* TKLR_InterfaceList::GetObject(int index) const {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)];
}

int TKLR_InterfaceList::IIndexOf(IKLR_BaseInterface* item) const {
    return item ? IndexOfObject(ImplementorOf(item)) : -1;
}

bool TKLR_InterfaceList::GetHasNewItems() const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->IsNew()) return true;
    return false;
}

bool TKLR_InterfaceList::GetHasModifiedItems() const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->IsChanged()) return true;
    return false;
}

bool TKLR_InterfaceList::GetHasItemsMarkedForDeletion() const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->IsMarkedForDeletion()) return true;
    return false;
}

int TKLR_InterfaceList::GetNewItemCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->IsNew()) ++n;
    return n;
}

int TKLR_InterfaceList::GetModifiedItemCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->IsChanged()) ++n;
    return n;
}

IKLR_BaseInterface* TKLR_InterfaceList::ByID(int64_t id) const {
    for (int i = 0; i < Count(); ++i) {
        IKLR_BaseInterface* item = Get(i);
        if (item && item->GetID() == id) return item;
    }
    return nullptr;
}

IKLR_BaseInterface* TKLR_InterfaceList::ByName(const QString& name, const QString& ownerName, bool ignoreCase) const {
    for (int i = 0; i < Count(); ++i) {
        IKLR_BaseInterface* item = Get(i);
        if (!item) continue;
        const QString itemName = item->GetName();
        if (!(ignoreCase ? KLR_SameTextASCII(itemName, name) : itemName == name)) continue;
        // The owner always counts with its case
        if (!ownerName.isEmpty() && item->GetOwnerName() != ownerName) continue;
        return item;
    }
    return nullptr;
}

IKLR_BaseInterface* TKLR_InterfaceList::BySearchName(const QString& searchName, bool ignoreCase) const {
    for (int i = 0; i < Count(); ++i) {
        IKLR_BaseInterface* item = Get(i);
        if (!item) continue;
        auto* so = Supports<IKLR_SchemaObject>(item);
        // Schema objects are compared by search name, all other items by their plain name.
        const QString itemName = so ? so->GetSearchName() : item->GetName();
        if (ignoreCase ? KLR_SameTextASCII(itemName, searchName) : itemName == searchName) return item;
    }
    return nullptr;
}

static QString QuotedName(IKLR_BaseInterface* item) { return item ? item->GetName() : QString(); }

void TKLR_InterfaceList::MoveItem(IKLR_BaseInterface* item, int step) {
    const int index = IIndexOf(item);
    if (index < 0) throw EKLR(QStringLiteral("Item \"%1\" not found in list.").arg(QuotedName(item)));
    const int other = index + step;
    // Moving the first item up or the last one down does nothing, whereas an item that is not in
    // the list raises.
    if (other < 0 || other >= Count()) return;
    std::swap(m_items[size_t(index)], m_items[size_t(other)]);
}

void TKLR_InterfaceList::MoveUp(IKLR_BaseInterface* item) { MoveItem(item, -1); }

void TKLR_InterfaceList::MoveDown(IKLR_BaseInterface* item) { MoveItem(item, +1); }

void TKLR_InterfaceList::Loaded() {
    for (int i = 0; i < Count(); ++i) Get(i)->Loaded();
}

namespace {

// Middle pivot, both ends moving in; not stable. Sorts low..j recursively and continues with
// i..high in the same call.
template <class T, class Compare>
void QuickSortRange(std::vector<T>& items, int low, int high, const Compare& compare) {
    int lo = low;
    do {
        int i = lo;
        int j = high;
        // The pivot is copied by value, because the swaps below may move the element it came from.
        const T pivot = items[size_t((lo + high) / 2)];
        do {
            while (compare(items[size_t(i)], pivot) < 0) ++i;
            while (compare(items[size_t(j)], pivot) > 0) --j;
            if (i <= j) {
                std::swap(items[size_t(i)], items[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j) QuickSortRange(items, lo, j, compare);
        lo = i;
    } while (lo < high);
}

IKLR_BaseInterface* CompareItem(TObject* object, const char* which) {
    auto* item = Supports<IKLR_BaseInterface>(AsInterface(object));
    if (!item) throw EKLR(QStringLiteral("NameCompare.%1 doesn't support IKLR_BaseInterface").arg(QLatin1String(which)));
    return item;
}

}  // namespace

void TKLR_InterfaceList::Sort(const TKLR_ListSortCompare& compare) {
    if (Count() == 0) return;
    if (compare) {
        QuickSort(0, Count() - 1, compare);
        return;
    }
    // By name: each item's name is asked once, not twice per comparison (a list of a thousand
    // tables spent nine tenths of its reading in the interface casts of the comparisons)
    std::vector<QString> names;
    names.reserve(m_items.size());
    for (TObject* o : m_items) names.push_back(CompareItem(o, "Item1")->GetName());
    SortByNames(std::move(names));
}

void TKLR_InterfaceList::SortByNames(std::vector<QString> names) {
    // names[i] must belong to the item at place i. The check comes before anything is moved, so a
    // mismatch leaves the list as it was.
    if (names.size() != m_items.size()) throw EListError(QStringLiteral("The names to sort by are not one per item"));
    if (m_items.empty()) return;
    // The locale's collator once for the whole sort, not once per comparison. (Not by collation
    // keys: in the C locale those order by case, the comparison does not.)
    const QCollator& collator = TextCollator();
    // Names and objects are sorted as pairs so that they stay together. m_items is written only
    // after the sort has finished.
    std::vector<std::pair<QString, TObject*>> named;
    named.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) named.emplace_back(std::move(names[i]), m_items[i]);
    QuickSortRange(named, 0, Count() - 1,
                   [&collator](const std::pair<QString, TObject*>& a, const std::pair<QString, TObject*>& b) {
                       return collator.compare(a.first, b.first);
                   });
    for (size_t i = 0; i < named.size(); ++i) m_items[i] = named[i].second;
}

void TKLR_InterfaceList::QuickSort(int low, int high, const TKLR_ListSortCompare& compare) {
    QuickSortRange(m_items, low, high, compare);
}

void TKLR_InterfaceList::SortAsList(TKLR_InterfaceList* other) {
    if (!other) return;
    // All conditions are checked before the first move: equal counts, and each name present in the
    // other list in both directions, ignoring case. A failure therefore raises with the order
    // unchanged.
    if (Count() != other->Count())
        throw EKLR(QStringLiteral(
            "Cannot perform \"SortAsList\", both lists don't have the same number of objects."));
    for (int i = 0; i < other->Count(); ++i) {
        const QString name = other->Get(i)->GetName();
        if (!ByName(name, QString(), true))
            throw EKLR(QStringLiteral("Cannot peform \"SortAsList\", item \"%1\" not found in current list.").arg(name));
    }
    for (int i = 0; i < Count(); ++i) {
        const QString name = Get(i)->GetName();
        if (!other->ByName(name, QString(), true))
            throw EKLR(QStringLiteral("Cannot peform \"SortAsList\", item \"%1\" not found in target list.").arg(name));
    }
    // Works from the last place to the first, so places above i are already final. Example: A, B,
    // C to be ordered as C, A, B. B moves to place 2, giving A, C, B; then A moves to place 1,
    // giving C, A, B; C already stands at place 0.
    int i = Count() - 1;
    while (i >= 0) {
        const QString wanted = other->Get(i)->GetName();
        if (Get(i)->GetName() == wanted) {
            --i;
            continue;
        }
        IKLR_BaseInterface* item = ByName(wanted, QString(), true);
        int at = IIndexOf(item);
        // Each step moves the item one place; when a case-insensitive match stands at i already
        // but differs in case from the wanted name, there is nothing to move and i goes on.
        if (at == i) {
            --i;
            continue;
        }
        // i is not lowered after the move; the next pass finds the item in place and goes on from
        // there.
        while (at != i) {
            if (at > i) MoveUp(item); else MoveDown(item);
            at = IIndexOf(item);
        }
    }
}

void TKLR_InterfaceList::FreePending() {
    std::vector<TObject*> pending;
    // The queue is swapped out first, so an object whose destruction queues another one adds to a
    // fresh vector and not to the one being walked.
    pending.swap(m_pending);
    for (TObject* o : pending) FreeObject(o);
}

void TKLR_InterfaceList::DestroyItems() {
    while (!m_items.empty()) {
        TObject* o = m_items.back();
        // Each object leaves the list before it is freed, so code running in its destructor finds
        // no dangling entry. The list is tested again on each pass and may shrink meanwhile. No
        // leItemRemoved events are fired.
        m_items.pop_back();
        FreeObject(o);
    }
    FreePending();
}

// Unit functions

int NameCompare(TObject* item1, TObject* item2) {
    IKLR_BaseInterface* a = CompareItem(item1, "Item1");
    IKLR_BaseInterface* b = CompareItem(item2, "Item2");
    return KLR_CompareTextLocale(a->GetName(), b->GetName());
}

int TypeAndNameCompare(TObject* item1, TObject* item2) {
    IKLR_BaseInterface* a = CompareItem(item1, "Item1");
    IKLR_BaseInterface* b = CompareItem(item2, "Item2");
    const int ta = int(a->GetObjectType()), tb = int(b->GetObjectType());
    // The numeric order of the object type comes first; names are compared only within one type.
    if (ta != tb) return ta < tb ? -1 : 1;
    return KLR_CompareTextLocale(a->GetName(), b->GetName());
}

void DestroyListAndItems(TKLR_InterfaceList*& list) {
    if (!list) return;
    TKLR_InterfaceList* l = list;
    // The caller's variable is cleared before any listener or destructor runs, so code reached
    // from there that looks at it sees null and not a half-destroyed list.
    list = nullptr;
    l->FireEvent(leBeforeDestroy, nullptr);
    l->DestroyItems();
    delete l;
}

void DestroyItems(TKLR_InterfaceList* list) {
    if (list) list->DestroyItems();
}

void KLR_ReadColumnsOf(const std::vector<IKLR_Relation*>& relations) {
    // Grouped by schema, in the order the schemas first appear
    std::vector<std::pair<IKLR_ColumnBatchReader*, std::vector<IKLR_Relation*>>> groups;
    for (IKLR_Relation* r : relations) {
        auto* reader = r ? Supports<IKLR_ColumnBatchReader>(r->GetSchema()) : nullptr;
        // Null relations and those whose schema offers no batch reading are left out without an
        // error; their columns are not read here.
        if (!reader) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == reader; });
        if (it == groups.end()) it = groups.insert(groups.end(), {reader, {}});
        it->second.push_back(r);
    }
    // One call per schema instead of one per relation: relations of schemas S, T, S lead to two
    // calls, the first with relations 1 and 3, the second with relation 2.
    for (auto& [reader, list] : groups) reader->ReadColumnsOf(list);
}

bool ListHoldsType(const TKLR_InterfaceList* list, TKLR_ObjectType objectType) {
    return list && list->ObjectType() == objectType;
}

bool ListHoldsItemsOfTypes(const TKLR_InterfaceList* list, TKLR_ObjectTypes objectTypes,
                           TKLR_ConstraintTypes constraintTypes) {
    if (!list) return false;
    for (int i = 0; i < list->Count(); ++i) {
        IKLR_BaseInterface* item = list->Get(i);
        const TKLR_ObjectType t = item->GetObjectType();
        if (!objectTypes.Contains(t)) continue;
        // Constraints get a second filter by constraint type. An empty constraintTypes means no
        // restriction, so any constraint then matches.
        if (t == otConstraint && !constraintTypes.IsEmpty()) {
            auto* c = Supports<IKLR_Constraint>(item);
            if (!c || !constraintTypes.Contains(c->GetConstraintType())) continue;
        }
        return true;
    }
    return false;
}

IKLR_BaseInterface* IList_ByID(TInterfaceList* list, int64_t id) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* item = Supports<IKLR_BaseInterface>(list->Get(i)))
            if (item->GetID() == id) return item;
    return nullptr;
}

IKLR_BaseInterface* IList_ByName(TInterfaceList* list, const QString& name, bool ignoreCase) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* item = Supports<IKLR_BaseInterface>(list->Get(i))) {
            const QString n = item->GetName();
            // With case, this compares through the locale, unlike TKLR_InterfaceList::ByName,
            // which wants identical strings.
            if (ignoreCase ? KLR_SameTextASCII(n, name) : SameTextLocaleExact(n, name)) return item;
        }
    return nullptr;
}

IKLR_BaseInterface* IList_BySearchName(TInterfaceList* list, const QString& searchName, bool ignoreCase) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* item = Supports<IKLR_BaseInterface>(list->Get(i))) {
            const QString n = KLR_ItemSearchName(item);
            if (ignoreCase ? KLR_SameTextASCII(n, searchName) : SameTextLocaleExact(n, searchName)) return item;
        }
    return nullptr;
}

// Must run before the array is first used: DBOBJECTS_DestroyLists deletes whatever the slots hold,
// and deleting null is harmless.
void DBOBJECTS_InitLists(TKLR_ObjectLists& lists) { lists.fill(nullptr); }

void DBOBJECTS_DestroyLists(TKLR_ObjectLists& lists) {
    for (auto*& l : lists) {
        // Frees the lists but not the objects in them. Each slot is set to null afterwards, so a
        // second call does nothing.
        delete l;
        l = nullptr;
    }
}
