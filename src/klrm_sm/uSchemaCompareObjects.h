// The result model of a schema compare: one TCompareObjectState per compared object, holding the
// object of the source and of the destination schema, how the two relate, what the user wants
// done about it, the difference messages found while comparing, the attribute messages of the
// script collector, and for tables, views and stored procedures one sub-state per column (or
// parameter), trigger, index and constraint.
//
// Ownership: a state owns its message lists, its script lines and every state of its four
// sub-state arrays, and holds one counted reference on each of its two objects. The states of
// one result list belong to the list's shared holder: every copy of a TCompareStateList refers
// to the same array (the comparer, the result window and the script collector keep it), and
// FreeCompareResults frees the states once and empties the array for every holder. Whatever
// is left in the array when its last holder goes is freed then.
//
// Every index into a state array is range-checked: an index outside it raises EListError.
// Everything here runs on the caller's thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MessageList.h"
#include "uKLR_Set.h"
#include "uKLR_StringList.h"

enum TCompareState : uint8_t {
    csExistsInSourceOnly, csExistsInDestOnly, csExistsInBothButEqual, csExistsInBothButDifferent
};

enum TCompareAction : uint8_t {
    caNone, caCreateInSource, caCreateInDest, caDropInSource, caDropInDest, caModifySource, caModifyDest,
    caMergeWithDest
};
using TCompareActions = KSet<TCompareAction>;
using TCompareActionList = std::vector<TCompareAction>;

enum TCompareOption : uint8_t {
    coReverseLookup, coIgnoreCase, coIgnoreOwner, coIgnoreColumnDomain, coIgnoreDefault, coUseDatatypeMapping,
    coIgnoreNationalCharDifference, coIgnoreCurrentSequenceValue, coTableIncludeTriggers, coTableIncludeIndices,
    coTableIncludeConstraints
};
// Bit n stands for the option of ordinal n; every option fits the 16 bits the set is stored in
using TCompareOptions = KSet<TCompareOption>;
static_assert(int(coTableIncludeConstraints) < 16);

// Kinds whose differing objects default to a merge instead of a modification
inline constexpr TKLR_ObjectTypes OBJECTS_MERGABLE{otTable};

// Difference and attribute messages: each line carries its TMessageLevel
using TCompareMessages = TMessageList;

class TCompareObjectState;

// A range-checked array of states that owns them (the sub-states of a state)
class TCompareSubStates {
public:
    TCompareSubStates() = default;
    TCompareSubStates(const TCompareSubStates&) = delete;
    TCompareSubStates& operator=(const TCompareSubStates&) = delete;

    int Length() const { return int(m_items.size()); }
    // Grows with empty slots or shrinks, freeing the states of the slots dropped
    void SetLength(int length);
    // The state of slot `index` (nullptr for an empty slot)
    TCompareObjectState* Get(int index) const;
    TCompareObjectState* operator[](int index) const { return Get(index); }
    // Puts `state` into slot `index`, freeing the state that was there
    void Put(int index, TCompareObjectState* state);
    // Appends `state`; answers its slot
    int Append(TCompareObjectState* state);

private:
    void CheckIndex(int index) const;
    std::vector<std::unique_ptr<TCompareObjectState>> m_items;
};

class TCompareObjectState {
public:
    TCompareObjectState();
    ~TCompareObjectState();
    TCompareObjectState(const TCompareObjectState&) = delete;
    TCompareObjectState& operator=(const TCompareObjectState&) = delete;

    TCompareState CompareState = csExistsInSourceOnly;
    IPtr<IKLR_BaseInterface> SourceObject;
    IPtr<IKLR_BaseInterface> DestObject;
    TCompareSubStates Columns;      // table and view columns; a stored procedure's parameters
    TCompareSubStates Triggers;
    TCompareSubStates Indices;
    TCompareSubStates Constraints;
    TCompareMessages Messages;        // difference messages, in the order found
    TCompareMessages UpdateMessages;  // attributes the destination refused while the script was built
    TCompareAction Action = caNone;
    KStringList ScriptLines;

    // Stores the state and sets its default action
    void SetCompareState(TCompareState state);
    // The source object, else the destination object, as a schema object; raises
    // EIntfCastError when it is not one (a column or a parameter) or when there is no object
    IKLR_SchemaObject* GetObject() const;
    // The kind of the source object, else of the destination object; raises EListError when
    // the state has neither
    TKLR_ObjectType GetObjectType() const;
    // Update messages here or in any sub-state, at any depth
    bool HasUpdateMessages() const;
    // A new empty state into every slot of the four arrays at their current lengths
    void InitializeArrays();
    // One warning line "Cannot change attribute ..." into UpdateMessages
    void AddAttributeMsg(const QString& attribute, const QString& objectName);

    // States alive in the process (every state counts, sub-states included)
    static int InstanceCount();
};

// The result of one compare: a shared, range-checked array of states
class TCompareStateList {
public:
    TCompareStateList();
    int Length() const { return int(m_holder->Items.size()); }
    // Grows with empty slots (nullptr) or shrinks, freeing the states of the slots dropped
    void SetLength(int length);
    TCompareObjectState* Get(int index) const;
    TCompareObjectState* operator[](int index) const { return Get(index); }
    void Put(int index, TCompareObjectState* state);
    int Append(TCompareObjectState* state);
    // The two refer to the same array
    bool SharesWith(const TCompareStateList& other) const { return m_holder == other.m_holder; }
    std::vector<TCompareObjectState*>& Items() { return m_holder->Items; }

private:
    friend void FreeCompareResults(TCompareStateList& results);
    struct THolder {
        ~THolder();
        std::vector<TCompareObjectState*> Items;
    };
    void CheckIndex(int index) const;
    std::shared_ptr<THolder> m_holder;
};

// Frees every state of the list in order and sets its length to 0 (for every holder)
void FreeCompareResults(TCompareStateList& results);

// Negative: A before B
using TCompareStateCompare = std::function<int(TCompareObjectState* a, TCompareObjectState* b)>;
// Sorts the whole list in place around the middle element; equal states may change places
void QuickSort(TCompareStateList& results, const TCompareStateCompare& compare);
// The order of a compare's result: kind, then owner name, then name (both without case)
int CompareResultOrder(TCompareObjectState* a, TCompareObjectState* b);

// The per-kind lists of objects chosen for a compare (the same lists as for an extraction)
using TCompareSelection = TMetadataSelection;
// Adds the object to its kind's list unless it is there already; unknown kinds are ignored
inline void AddObjectToCompare(IKLR_BaseInterface* object, TCompareSelection& lists) {
    AddObjectToExtract(object, lists);
}

// Lets go of a compare's objects in the background: an object list with its items and two
// further objects (either may be nil), after a wait that lets the windows that showed them close
class TDestroySchemaTask : public TJobTask {
public:
    static constexpr int DEFAULT_WAIT_MS = 5000;
    TDestroySchemaTask(TKLR_InterfaceList* list, std::unique_ptr<TObject> object1, std::unique_ptr<TObject> object2,
                       int waitMs = DEFAULT_WAIT_MS);
    // Frees whatever Execute has not freed (a task dropped without running)
    ~TDestroySchemaTask() override;
    void Execute() override;

private:
    void FreeAll();
    TKLR_InterfaceList* m_list;
    std::unique_ptr<TObject> m_object1, m_object2;
    int m_waitMs;
};
