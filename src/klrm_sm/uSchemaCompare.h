// The schema comparer: compares a chosen set of objects of a source schema with a destination
// schema and answers one TCompareObjectState per object, sorted by kind, owner and name.
//
// For every chosen object it finds the destination object of the same kind (among every schema
// of the destination database), asks the kind's rule (a virtual DoCompare operation) whether
// the two are equal and records the outcome and the rule's messages; with coReverseLookup it then
// reports the destination objects of the chosen kinds that the source database lacks. Server
// specific comparers subclass TCustomSchemaComparer and replace single rules; the base rules are
// in uSchemaCompareRules.cpp.
//
// Ownership: the comparer holds the result array while it builds it and hands the same array to
// the caller, who frees the states with FreeCompareResults; the comparer may go first. When a
// compare fails (a kind without a rule, an object without its kind's interface, an error of a
// getter or of the callback) the partial states are freed before the error leaves Compare and
// the caller's result is left as it was.
//
// Compare runs on the caller's thread; the callback is called there before each object.
#pragma once

#include <functional>
#include <memory>

#include "uSchemaCompareObjects.h"

class TCustomSchemaComparer;

// Progress: the comparer, the text, the objects compared so far and their total
using TCompareCallback = std::function<void(TCustomSchemaComparer* sender, const QString& msg, int current, int max)>;

class TCustomSchemaComparer {
public:
    TCustomSchemaComparer();
    virtual ~TCustomSchemaComparer();
    TCustomSchemaComparer(const TCustomSchemaComparer&) = delete;
    TCustomSchemaComparer& operator=(const TCustomSchemaComparer&) = delete;

    TCompareCallback Callback;
    TKLR_InterfaceList* ObjectList = nullptr;  // the caller's, not owned
    TCompareStateList States;
    int ProcessedCount = 0;  // not reset by Compare
    IPtr<IKLR_Schema> SourceSchema;
    IPtr<IKLR_Schema> DestSchema;

    // Sorts `objectList` in place (kind, then name) and compares each of its objects; with
    // coReverseLookup also searches the destination for objects of `objectTypes` the source
    // lacks. `results` receives the result array only when the compare succeeds.
    void Compare(IKLR_Schema* sourceSchema, IKLR_Schema* destSchema, TKLR_InterfaceList* objectList,
                 TCompareOptions options, const TCompareCallback& callback, TKLR_ObjectTypes objectTypes,
                 TCompareStateList& results);

    // Progress through the callback, with ProcessedCount and the size of ObjectList
    virtual void DoCallback(const QString& msg);
    // The datatype the destination server would use for a source datatype (the base: unchanged)
    virtual TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages);
    // Datatype equality the fixed column rules do not accept (the base: never)
    virtual bool ColumnsDatatypesAreEqual(IKLR_Column* source, IKLR_Column* dest);
    // The rules: true when equal; messages go to the state at `index` (sub-object rules: to
    // the sub-state `index` of the state `parentIndex`, or to `index` itself when it is -1)
    virtual bool DoCompareAlias(int index, IKLR_Alias* source, IKLR_Alias* dest, TCompareOptions options);
    virtual bool DoCompareColumn(int parentIndex, int index, IKLR_Column* source, IKLR_Column* dest, TCompareOptions options);
    virtual bool DoCompareDomain(int index, IKLR_Domain* source, IKLR_Domain* dest, TCompareOptions options);
    virtual bool DoCompareDefault(int index, IKLR_Default* source, IKLR_Default* dest, TCompareOptions options);
    virtual bool DoCompareRule(int index, IKLR_Rule* source, IKLR_Rule* dest, TCompareOptions options);
    virtual bool DoCompareTable(int index, IKLR_Table* source, IKLR_Table* dest, TCompareOptions options);
    virtual bool DoCompareView(int index, IKLR_View* source, IKLR_View* dest, TCompareOptions options);
    virtual bool DoCompareIndex(int parentIndex, int index, IKLR_Index* source, IKLR_Index* dest, TCompareOptions options);
    virtual bool DoCompareTrigger(int parentIndex, int index, IKLR_Trigger* source, IKLR_Trigger* dest, TCompareOptions options);
    virtual bool DoCompareConstraint(int parentIndex, int index, IKLR_Constraint* source, IKLR_Constraint* dest,
                                     TCompareOptions options);
    virtual bool DoCompareSequence(int index, IKLR_Sequence* source, IKLR_Sequence* dest, TCompareOptions options);
    virtual bool DoCompareException(int index, IKLR_Exception* source, IKLR_Exception* dest, TCompareOptions options);
    virtual bool DoCompareStoredModule(int index, IKLR_StoredModule* source, IKLR_StoredModule* dest, TCompareOptions options);
    virtual bool DoCompareStoredProcedure(int index, IKLR_StoredProcedure* source, IKLR_StoredProcedure* dest,
                                          TCompareOptions options);
    virtual bool DoCompareStoredFunction(int index, IKLR_StoredFunction* source, IKLR_StoredFunction* dest,
                                         TCompareOptions options);

    // Find the destination object of a chosen source object and record the outcome
    void CompareAlias(int index, IKLR_Alias* source, TCompareOptions options);
    void CompareTable(int index, IKLR_Table* source, TCompareOptions options);
    void CompareView(int index, IKLR_View* source, TCompareOptions options);
    void CompareIndex(int index, IKLR_Index* source, TCompareOptions options);
    void CompareDomain(int index, IKLR_Domain* source, TCompareOptions options);
    void CompareTrigger(int index, IKLR_Trigger* source, TCompareOptions options);
    void CompareStoredProcedure(int index, IKLR_StoredProcedure* source, TCompareOptions options);
    void CompareStoredFunction(int index, IKLR_StoredFunction* source, TCompareOptions options);
    void CompareSequence(int index, IKLR_Sequence* source, TCompareOptions options);
    void CompareException(int index, IKLR_Exception* source, TCompareOptions options);
    void CompareStoredModule(int index, IKLR_StoredModule* source, TCompareOptions options);
    void CompareDefault(int index, IKLR_Default* source, TCompareOptions options);
    void CompareRule(int index, IKLR_Rule* source, TCompareOptions options);
    // The reverse lookup of one kind: destination objects the whole source database lacks
    void SearchForObjectType(TKLR_ObjectType objectType, TCompareOptions options);

    void AddMessage(int index, const QString& msg, TMessageLevel level);
    void AddColumnMessage(int parentIndex, int index, const QString& msg, TMessageLevel level);
    void AddTriggerMessage(int parentIndex, int index, const QString& msg, TMessageLevel level);
    void AddIndexMessage(int parentIndex, int index, const QString& msg, TMessageLevel level);
    void AddConstraintMessage(int parentIndex, int index, const QString& msg, TMessageLevel level);

    bool SchemaTypesEqual();
    // Text without one pair of surrounding quote characters (single or double, not necessarily
    // alike); unchanged when shorter than 3 characters or not opened and closed by a quote
    static QString StripSurroundingQuotes(const QString& text);
    // Text without leading and trailing blanks and control characters
    static QString TrimText(const QString& text);

    // The kinds Compare handles, in the order of their ordinals
    static TKLR_ObjectTypes HandledObjectTypes();

private:
    struct TKindEntry;
    struct TCandidates;
    struct TCandidateCache;
    // Every object of a kind of one side, indexed by name and search name (built once per compare)
    TCandidates& Candidates(bool source, TKLR_ObjectType kind);
    std::unique_ptr<TCandidateCache> m_candidates;
    static const TKindEntry* KindEntry(TKLR_ObjectType kind);
    void CompareObject(int index, IKLR_BaseInterface* object, TCompareOptions options);
    // Before the first `count` objects are compared: the columns of their relations and of the
    // destination's relations of the same kinds (KLR_ReadColumnsOf)
    void ReadRelationColumns(int count);
    IKLR_BaseInterface* FindInDestination(const TKindEntry& entry, IKLR_BaseInterface* source, TCompareOptions options);
    void CompareFound(const TKindEntry& entry, int index, IKLR_BaseInterface* source, TCompareOptions options);
    TCompareObjectState* SubState(int parentIndex, int index, TCompareSubStates TCompareObjectState::*array);
    TCompareObjectState* MessageTarget(int parentIndex, int index, TCompareSubStates TCompareObjectState::*array);
};

class TDefaultSchemaComparer : public TCustomSchemaComparer {};
