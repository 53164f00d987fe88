// The typed object list in which schemas, databases and objects keep their sub-objects: one list
// per object kind. It stores the implementing objects (GetImplementor of an item), hands them out
// as IKLR_BaseInterface, finds them by name, search name and identifier, sorts them, and tells
// its list listeners (last registered first) of additions, removals, changes and its own end.
//
// Ownership: the list does not free its items when it is destroyed; DestroyListAndItems and
// DestroyItems do. Objects taken out by DestroyItemBySearchName wait in the pending list and are
// freed with the list or by DestroyItems.
#pragma once

#include <functional>
#include <vector>

#include "uKLR_DBInterfaces.h"
#include "uKLR_ListenerList.h"

// Compares two stored objects: negative, zero or positive
using TKLR_ListSortCompare = std::function<int(TObject* item1, TObject* item2)>;

class TKLR_ListEvent : public virtual TInterfacedObject, public virtual IKLR_ListEvent {
public:
    TKLR_ListEvent(TKLR_ListEventType eventType, IKLR_BaseInterface* item, IKLR_BaseInterface* newItem,
                   TKLR_InterfaceList* sender, const QString& customData)
        : m_eventType(eventType), m_item(item), m_newItem(newItem), m_sender(sender), m_customData(customData) {}

    TKLR_ListEventType GetEventType() override { return m_eventType; }
    IKLR_BaseInterface* GetItem() override { return m_item; }
    IKLR_BaseInterface* GetNewItem() override { return m_newItem; }
    TKLR_InterfaceList* GetSender() override { return m_sender; }
    QString GetCustomData() override { return m_customData; }

private:
    TKLR_ListEventType m_eventType;
    IKLR_BaseInterface* m_item;
    IKLR_BaseInterface* m_newItem;
    TKLR_InterfaceList* m_sender;
    QString m_customData;
};

class TKLR_InterfaceList : public TObject {
public:
    explicit TKLR_InterfaceList(TKLR_ObjectType objectType);
    // Fires leBeforeDestroy, drops the listeners and frees the pending objects; items stay alive
    ~TKLR_InterfaceList() override;
    TKLR_InterfaceList(const TKLR_InterfaceList&) = delete;
    TKLR_InterfaceList& operator=(const TKLR_InterfaceList&) = delete;

    TKLR_ObjectType ObjectType() const { return m_objectType; }

    // The plain list of stored objects
    int Count() const { return int(m_items.size()); }
    int Capacity() const { return int(m_items.capacity()); }
    void SetCapacity(int n);
    void Delete(int index);
    void Exchange(int index1, int index2);
    // Empties the list without freeing anything and without events
    void Clear() { m_items.clear(); }
    int IndexOfObject(TObject* object) const;

    // Events
    void FireEvent(TKLR_ListEventType eventType, IKLR_BaseInterface* item, const QString& customData = QString(),
                   IKLR_BaseInterface* newItem = nullptr);
    void RegisterListener(IKLR_ListListener* listener);
    void UnRegisterListener(IKLR_ListListener* listener);
    int ListenerCount() const { return m_listeners.Count(); }
    std::vector<IKLR_ListListener*> Listeners() const { return m_listeners.Snapshot(); }
    // Empties `target` and copies this list's listeners into it, in order
    void CopyListListeners(TInterfaceList* target) const;
    // Registers every listener of `source` here, then fires leAfterCreate
    void ReassignListListeners(TInterfaceList* source);

    // Adding and removing
    int Add(IKLR_BaseInterface* item);
    int AddByName(IKLR_BaseInterface* item);
    void AddAll(TKLR_InterfaceList* other, bool onlyNew);
    void AddAll(TInterfaceList* other, bool onlyNew);
    void DeleteItem(IKLR_BaseInterface* item);
    void DeleteItemBySearchName(const QString& searchName);
    void DeleteItemBySimpleName(const QString& name);
    void DeleteCopiedItem(IKLR_BaseInterface* item);
    void DestroyItemBySearchName(const QString& searchName);
    // The same for an item found by the caller: DeleteObject, removed, kept in the pending list
    void DestroyItem(IKLR_BaseInterface* item);
    void ModifyItem(IKLR_BaseInterface* item, IKLR_BaseInterface* newItem);
    void Put(int index, IKLR_BaseInterface* item);
    void PutObject(int index, TObject* object);

    // Reading
    IKLR_BaseInterface* Get(int index) const;
    IKLR_BaseInterface* operator[](int index) const { return Get(index); }
    TObject* GetObject(int index) const;
    int IIndexOf(IKLR_BaseInterface* item) const;
    bool GetHasItems() const { return !m_items.empty(); }
    bool GetHasNewItems() const;
    bool GetHasModifiedItems() const;
    bool GetHasItemsMarkedForDeletion() const;
    int GetNewItemCount() const;
    int GetModifiedItemCount() const;
    int PendingCount() const { return int(m_pending.size()); }

    // Lookups: the first match in list order, nullptr when none
    IKLR_BaseInterface* ByID(int64_t id) const;
    IKLR_BaseInterface* ByName(const QString& name, const QString& ownerName, bool ignoreCase) const;
    IKLR_BaseInterface* BySearchName(const QString& searchName, bool ignoreCase) const;

    // Ordering
    virtual void MoveUp(IKLR_BaseInterface* item);
    virtual void MoveDown(IKLR_BaseInterface* item);
    virtual void Loaded();
    // Quicksort with `compare`, by name (locale-aware, case-insensitive) when none is given
    void Sort(const TKLR_ListSortCompare& compare = nullptr);
    // The same by name, `names` holding the items' names in list order (what a reader that made
    // the items knows without asking them)
    void SortByNames(std::vector<QString> names);
    // Gives this list the order of `other`, matching items by name
    void SortAsList(TKLR_InterfaceList* other);

    // Frees every item object from the last to the first, removes the entries and frees the
    // pending objects; no event
    void DestroyItems();
    void FreePending();

private:
    TObject* ImplementorOf(IKLR_BaseInterface* item) const;
    void QuickSort(int low, int high, const TKLR_ListSortCompare& compare);
    void MoveItem(IKLR_BaseInterface* item, int step);

    TKLR_ObjectType m_objectType;
    std::vector<TObject*> m_items;
    std::vector<TObject*> m_pending;
    KListenerList<IKLR_ListListener> m_listeners;
};

// Name compare (the default of Sort) and type-then-name compare; both raise when an object does
// not answer IKLR_BaseInterface
int NameCompare(TObject* item1, TObject* item2);
int TypeAndNameCompare(TObject* item1, TObject* item2);

// Fires leBeforeDestroy, frees the items (last to first) and the pending objects, frees the list
// (which fires leBeforeDestroy again) and clears the variable. Nothing for nullptr.
void DestroyListAndItems(TKLR_InterfaceList*& list);
void DestroyItems(TKLR_InterfaceList* list);
bool ListHoldsType(const TKLR_InterfaceList* list, TKLR_ObjectType objectType);
bool ListHoldsItemsOfTypes(const TKLR_InterfaceList* list, TKLR_ObjectTypes objectTypes,
                           TKLR_ConstraintTypes constraintTypes);

// Before asking many relations for their columns: each schema that can (IKLR_ColumnBatchReader)
// reads those of its relations given with one query; the others read theirs when asked. Null
// entries are skipped. A failed read raises.
void KLR_ReadColumnsOf(const std::vector<IKLR_Relation*>& relations);

// Lookups over a plain interface list. The search name comes from IKLR_SchemaObject, else
// IKLR_DatabaseObject, else the name. With ignoreCase the case of ASCII letters does not count;
// without it the comparison is the locale-aware exact one.
IKLR_BaseInterface* IList_ByID(TInterfaceList* list, int64_t id);
IKLR_BaseInterface* IList_ByName(TInterfaceList* list, const QString& name, bool ignoreCase);
IKLR_BaseInterface* IList_BySearchName(TInterfaceList* list, const QString& searchName, bool ignoreCase);

// Text comparisons used by the lists
bool KLR_SameTextASCII(const QString& a, const QString& b);   // ASCII letters without case
int KLR_CompareTextLocale(const QString& a, const QString& b); // locale-aware, without case
// The search name of an item: IKLR_SchemaObject, else IKLR_DatabaseObject, else its name
QString KLR_ItemSearchName(IInterface* item);

// One list per object kind, as schemas and databases keep them
using TKLR_ObjectLists = std::array<TKLR_InterfaceList*, KLR_OBJECT_TYPE_COUNT>;
void DBOBJECTS_InitLists(TKLR_ObjectLists& lists);
// Frees every list without its items and clears the entries
void DBOBJECTS_DestroyLists(TKLR_ObjectLists& lists);
