/*
 * Compares a list of source objects with a destination schema and gives one state per object:
 * equal, different, or present on one side only. Compare drives everything: it sorts the list,
 * gives each object a slot in States, and sends it through the row of its kind in the KindEntry
 * table. CompareFound then looks up the counterpart among the cached candidates and lets the
 * kind's DoCompare rule decide. With coReverseLookup, destination objects unknown to the source
 * are appended afterwards. Slot numbers tie States to ObjectList until the final sort, so the
 * messages of an object have to be added before it.
 */
#include "uSchemaCompare.h"

#include <map>
#include <vector>

#include <QtCore/QHash>

#include "uGeneral.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"

namespace {

// Used where the kind of an object already promises the interface, so failure is an error and not
// a case to handle. The message names the object, or leaves the name empty for null.
template <class I>
I* As(IKLR_BaseInterface* object, const char* interfaceName) {
    if (I* i = Supports<I>(object)) return i;
    throw EIntfCastError(QStringLiteral("Object \"%1\" does not support %2")
                             .arg(object ? object->GetName() : QString(), QLatin1String(interfaceName)));
}

QString QualifiedName(IKLR_BaseInterface* o) { return As<IKLR_SchemaObject>(o, "IKLR_SchemaObject")->GetQualifiedName(); }
QString SearchName(IKLR_BaseInterface* o) { return As<IKLR_SchemaObject>(o, "IKLR_SchemaObject")->GetSearchName(); }

// Never answers null: a session without a list for the kind yields an empty one, so callers can
// use Count() at once. A schema without a session raises.
IInterfaceList AllObjects(IKLR_Schema* schema, TKLR_ObjectType kind) {
    IKLR_DatabaseSession* session = schema->GetSession();
    if (!session) throw Exception(QStringLiteral("Schema \"%1\" has no database session").arg(schema->GetName()));
    IInterfaceList list = session->GetAllObjects(kind);
    return list ? list : IInterfaceList(new TInterfaceList);
}

// Frees the partial result of a compare that fails, before its error travels on
class TPartialResultScope {
public:
    explicit TPartialResultScope(TCompareStateList& states) : m_states(states) {}
    ~TPartialResultScope() {
        // Unless Done was called, the states made so far are freed while the exception passes
        // through. The scope works on the comparer's own States by reference, so it also covers
        // states appended later.
        if (!m_done) FreeCompareResults(m_states);
    }
    void Done() { m_done = true; }

private:
    TCompareStateList& m_states;
    bool m_done = false;
};

}  // namespace

// One row per kind the comparer handles: how to find the destination object, what to say when
// there is none, how to ready the sub-states and which rule decides
struct TCustomSchemaComparer::TKindEntry {
    TKLR_ObjectType Kind;
    // Shown on the state of the source object when the lookup finds nothing.
    const char* NotFound;
    // Gives the text that is looked up among the candidates' search names. Lookups by plain name
    // do not use it.
    QString (*Key)(IKLR_BaseInterface*);
    // Casts the object to its interface and calls the CompareXxx method of the kind, which comes
    // back to CompareFound with this same row.
    void (*Entry)(TCustomSchemaComparer&, int, IKLR_BaseInterface*, TCompareOptions);
    // Casts both objects and calls the DoCompareXxx method; true means equal.
    bool (*Rule)(TCustomSchemaComparer&, int, IKLR_BaseInterface*, IKLR_BaseInterface*, TCompareOptions);
    // Sub-states of a found object, before the rule runs (nil: none)
    void (*Prepare)(TCompareObjectState&, IKLR_BaseInterface*, TCompareOptions);
    // What a missing object gets beyond its message (nil: nothing)
    void (*Missing)(TCompareObjectState&, IKLR_BaseInterface*, TCompareOptions);
};

namespace {

using TC = TCustomSchemaComparer;

// Slot i of the array belongs to part i of the list. An array left at length 0 because its option
// is off makes this do nothing. Callers run InitializeArrays first, since the slots are written to
// directly.
void SourceOnlyParts(TCompareSubStates& array, TKLR_InterfaceList* parts, const char* message, bool skipPrimaryKey) {
    for (int i = 0; i < array.Length() && parts && i < parts->Count(); ++i) {
        IKLR_BaseInterface* part = parts->Get(i);
        // A skipped primary key keeps its slot untouched, so the positions still agree: for a key,
        // a foreign key and a check, slots 1 and 2 are marked and slot 0 stays as it was.
        if (skipPrimaryKey)
            if (auto* c = Supports<IKLR_Constraint>(part); c && c->GetConstraintType() == ctPrimaryKeyConstraint) continue;
        TCompareObjectState* s = array.Get(i);
        s->SourceObject = part;
        s->Messages.Add(mlMessage, QLatin1String(message));
        s->SetCompareState(csExistsInSourceOnly);
    }
}

int CountOf(TKLR_InterfaceList* l) { return l ? l->Count() : 0; }

// Sets lengths only; the caller has to follow with InitializeArrays. Parts whose option is off are
// not sized.
void SizeTableParts(TCompareObjectState& s, IKLR_Table* t, TCompareOptions o) {
    if (o.Contains(coTableIncludeTriggers)) s.Triggers.SetLength(CountOf(t->GetTriggers()));
    if (o.Contains(coTableIncludeIndices)) s.Indices.SetLength(CountOf(t->GetIndices()));
    if (o.Contains(coTableIncludeConstraints)) s.Constraints.SetLength(CountOf(t->GetConstraints()));
}

// Columns are sized whatever the options say. This runs before the rule, so that the rule can
// attach messages to single columns and parts.
void PrepareTable(TCompareObjectState& s, IKLR_BaseInterface* source, TCompareOptions o) {
    auto* t = As<IKLR_Table>(source, "IKLR_Table");
    s.Columns.SetLength(CountOf(t->GetColumns()));
    SizeTableParts(s, t, o);
    s.InitializeArrays();
}

// Columns are not sized here: the message on the table itself stands for them, and only the
// requested triggers, indices and constraints are listed as source-only.
void MissingTable(TCompareObjectState& s, IKLR_BaseInterface* source, TCompareOptions o) {
    auto* t = As<IKLR_Table>(source, "IKLR_Table");
    SizeTableParts(s, t, o);
    s.InitializeArrays();
    if (o.Contains(coTableIncludeTriggers)) SourceOnlyParts(s.Triggers, t->GetTriggers(), "Trigger not found in destination.", false);
    if (o.Contains(coTableIncludeIndices)) SourceOnlyParts(s.Indices, t->GetIndices(), "Index not found in destination.", false);
    if (o.Contains(coTableIncludeConstraints))
        SourceOnlyParts(s.Constraints, t->GetConstraints(), "Constraint not found in destination.", true);
}

void PrepareView(TCompareObjectState& s, IKLR_BaseInterface* source, TCompareOptions) {
    auto* v = As<IKLR_View>(source, "IKLR_View");
    s.Columns.SetLength(CountOf(v->GetColumns()));
    s.Triggers.SetLength(CountOf(v->GetTriggers()));
    s.InitializeArrays();
}

// Views have no option of their own here: the table option for triggers decides whether they are
// listed.
void MissingView(TCompareObjectState& s, IKLR_BaseInterface* source, TCompareOptions o) {
    auto* v = As<IKLR_View>(source, "IKLR_View");
    if (o.Contains(coTableIncludeTriggers)) s.Triggers.SetLength(CountOf(v->GetTriggers()));
    s.InitializeArrays();
    if (o.Contains(coTableIncludeTriggers)) SourceOnlyParts(s.Triggers, v->GetTriggers(), "Trigger not found in destination.", false);
}

void PrepareProcedure(TCompareObjectState& s, IKLR_BaseInterface* source, TCompareOptions) {
    auto* p = As<IKLR_StoredProcedure>(source, "IKLR_StoredProcedure");
    // Input and output parameters share the Columns array: three inputs and two outputs give five
    // slots.
    s.Columns.SetLength(p->GetInputCount() + p->GetOutputCount());
    s.InitializeArrays();
}

// Builds one table row from the pieces of a kind's name. The lambdas capture nothing and so
// convert to the plain function pointers of TKindEntry, and #Intf supplies the interface name for
// the cast error.
#define KLR_COMPARE_KIND(Kind, Text, Key, Intf, Name, Prepare, Missing)                                          \
    {Kind, Text, Key,                                                                                          \
     [](TC& c, int i, IKLR_BaseInterface* s, TCompareOptions o) { c.Compare##Name(i, As<Intf>(s, #Intf), o); },  \
     [](TC& c, int i, IKLR_BaseInterface* s, IKLR_BaseInterface* d, TCompareOptions o) {                       \
         return c.DoCompare##Name(i, As<Intf>(s, #Intf), As<Intf>(d, #Intf), o);                               \
     },                                                                                                        \
     Prepare, Missing}
// For kinds that also occur as parts of a table. Their rules take a parent index first, and -1
// says that the object stands on its own, which MessageTarget reads as a slot of States itself.
#define KLR_COMPARE_SUBKIND(Kind, Text, Key, Intf, Name)                                                       \
    {Kind, Text, Key,                                                                                          \
     [](TC& c, int i, IKLR_BaseInterface* s, TCompareOptions o) { c.Compare##Name(i, As<Intf>(s, #Intf), o); },  \
     [](TC& c, int i, IKLR_BaseInterface* s, IKLR_BaseInterface* d, TCompareOptions o) {                       \
         return c.DoCompare##Name(-1, i, As<Intf>(s, #Intf), As<Intf>(d, #Intf), o);                           \
     },                                                                                                        \
     nullptr, nullptr}

}  // namespace

// The table is static, so the returned pointer stays valid. Null means the kind is not handled. A
// new kind needs a row here as well as its CompareXxx and DoCompareXxx methods.
const TCustomSchemaComparer::TKindEntry* TCustomSchemaComparer::KindEntry(TKLR_ObjectType kind) {
    static const TKindEntry table[] = {
        KLR_COMPARE_KIND(otAlias, "Alias not found in destination.", QualifiedName, IKLR_Alias, Alias, nullptr, nullptr),
        KLR_COMPARE_KIND(otTable, "Table not found in destination.", QualifiedName, IKLR_Table, Table, PrepareTable, MissingTable),
        KLR_COMPARE_KIND(otView, "View not found in destination.", QualifiedName, IKLR_View, View, PrepareView, MissingView),
        KLR_COMPARE_SUBKIND(otIndex, "Index not found in destination.", SearchName, IKLR_Index, Index),
        KLR_COMPARE_KIND(otDomain, "Domain not found in destination.", QualifiedName, IKLR_Domain, Domain, nullptr, nullptr),
        KLR_COMPARE_SUBKIND(otTrigger, "Trigger not found in destination.", SearchName, IKLR_Trigger, Trigger),
        KLR_COMPARE_KIND(otStoredProcedure, "Stored Procedure not found in destination.", QualifiedName, IKLR_StoredProcedure,
                         StoredProcedure, PrepareProcedure, nullptr),
        KLR_COMPARE_KIND(otStoredFunction, "Stored Function not found in destination.", QualifiedName, IKLR_StoredFunction,
                         StoredFunction, nullptr, nullptr),
        KLR_COMPARE_KIND(otSequence, "Sequence not found in destination.", QualifiedName, IKLR_Sequence, Sequence, nullptr, nullptr),
        KLR_COMPARE_KIND(otException, "Exception not found in destination.", QualifiedName, IKLR_Exception, Exception, nullptr,
                         nullptr),
        KLR_COMPARE_KIND(otStoredModule, "Stored Module not found in destination.", QualifiedName, IKLR_StoredModule,
                         StoredModule, nullptr, nullptr),
        KLR_COMPARE_KIND(otDefault, "Default not found in destination.", QualifiedName, IKLR_Default, Default, nullptr, nullptr),
        KLR_COMPARE_KIND(otRule, "Rule not found in destination.", QualifiedName, IKLR_Rule, Rule, nullptr, nullptr),
    };
    for (const TKindEntry& e : table)
        if (e.Kind == kind) return &e;
    return nullptr;
}

// Derived from the table, so a kind added there shows up here without further change.
TKLR_ObjectTypes TCustomSchemaComparer::HandledObjectTypes() {
    TKLR_ObjectTypes kinds;
    for (int k = 0; k < KLR_OBJECT_TYPE_COUNT; ++k)
        if (KindEntry(TKLR_ObjectType(k))) kinds.Include(TKLR_ObjectType(k));
    return kinds;
}

// The candidates of one kind of one side: the session's list and, for the first object of each
// key, its position, by name and by search name, exactly and with ASCII letters folded (the two
// case rules of the list lookups). A key without an exact entry is looked up by walking the list,
// which keeps the locale-aware equality of the lists for the rare names it treats as equal.
struct TCustomSchemaComparer::TCandidates {
    // The hashes below store positions in this list, so it must not be reordered after Build.
    IInterfaceList List;
    QHash<QString, int> Names, FoldedNames, SearchNames, FoldedSearchNames;

    // Only A to Z change, by adding 32: "ÄB" becomes "Äb". Both the stored keys and the looked-up
    // key go through here, so the two always agree.
    static QString Fold(const QString& s) {
        QString f = s;
        for (QChar& c : f)
            if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(char16_t(c.unicode() + 32));
        return f;
    }
    // List has to be set before. Entries without the base interface get no key, but they still
    // count in the positions.
    void Build() {
        // Backwards, so that the first object of a key is the one kept
        for (int i = List->Count() - 1; i >= 0; --i) {
            auto* item = Supports<IKLR_BaseInterface>(List->Get(i));
            if (!item) continue;
            const QString name = item->GetName(), search = KLR_ItemSearchName(item);
            // QHash::insert replaces an existing value. With "Emp" at 1 and "EMP" at 4, the exact
            // hash keeps both, while the folded key "emp" is first set to 4 and then to 1.
            Names.insert(name, i);
            FoldedNames.insert(Fold(name), i);
            SearchNames.insert(search, i);
            FoldedSearchNames.insert(Fold(search), i);
        }
    }
    IKLR_BaseInterface* Find(const QString& key, bool bySearchName, bool ignoreCase) const {
        const QHash<QString, int>& index =
            bySearchName ? (ignoreCase ? FoldedSearchNames : SearchNames) : (ignoreCase ? FoldedNames : Names);
        // The hash makes a hit cheap. A case-sensitive miss costs a walk through the whole list,
        // so a compare with many absent objects is slower than one with few.
        const auto it = index.constFind(ignoreCase ? Fold(key) : key);
        if (it != index.constEnd()) return Supports<IKLR_BaseInterface>(List->Get(it.value()));
        if (ignoreCase) return nullptr;  // ASCII folding is the whole rule
        return bySearchName ? IList_BySearchName(List.get(), key, false) : IList_ByName(List.get(), key, false);
    }
};

struct TCustomSchemaComparer::TCandidateCache {
    // The key is the side (true for the source) and the kind. A std::map leaves its elements in
    // place when others are added, so references handed out by Candidates stay valid until the map
    // is cleared.
    std::map<std::pair<bool, int>, TCandidates> Kinds;
};

TCustomSchemaComparer::TCustomSchemaComparer() : m_candidates(std::make_unique<TCandidateCache>()) {}

// Defaulted here and not in the class, because unique_ptr needs the complete TCandidateCache to
// delete it.
TCustomSchemaComparer::~TCustomSchemaComparer() = default;

TCustomSchemaComparer::TCandidates& TCustomSchemaComparer::Candidates(bool source, TKLR_ObjectType kind) {
    // Only the first request for a side and kind reads and indexes the list; later ones get the
    // stored entry.
    auto [it, made] = m_candidates->Kinds.try_emplace({source, int(kind)});
    if (made) {
        it->second.List = AllObjects(source ? SourceSchema.get() : DestSchema.get(), kind);
        it->second.Build();
    }
    return it->second;
}

// The given list is sorted in place, so the caller sees it in the new order afterwards. On an
// error, results is left as it was, since it is assigned only at the very end.
void TCustomSchemaComparer::Compare(IKLR_Schema* sourceSchema, IKLR_Schema* destSchema, TKLR_InterfaceList* objectList,
                                    TCompareOptions options, const TCompareCallback& callback,
                                    TKLR_ObjectTypes objectTypes, TCompareStateList& results) {
    Callback = callback;
    ObjectList = objectList;
    SourceSchema = sourceSchema;
    DestSchema = destSchema;
    // A new array: a result handed out before stays with its holder
    States = TCompareStateList();
    // The candidates are read afresh for each compare and let go when it ends
    m_candidates->Kinds.clear();
    struct TCacheScope {
        TCandidateCache& c;
        ~TCacheScope() { c.Kinds.clear(); }
    } cacheScope{*m_candidates};
    // Declared after the cache scope and therefore destroyed before it: a failed compare frees its
    // states first and lets go of the candidate lists afterwards.
    TPartialResultScope partial(States);
    const int count = objectList ? objectList->Count() : 0;
    States.SetLength(count);
    // Must happen before the slots are filled. From here to the final sort, slot i of States and
    // entry i of the list are the same object.
    if (objectList) objectList->Sort(TypeAndNameCompare);
    for (int i = 0; i < count; ++i) {
        auto* s = new TCompareObjectState;
        // The state goes into the array at once, so that the partial-result scope can free it if a
        // later step throws.
        States.Put(i, s);
        s->SourceObject = objectList->Get(i);
    }
    // Done before the first compare, so that the rules find the columns already read and need not
    // fetch them table by table.
    ReadRelationColumns(count);
    for (int i = 0; i < count; ++i) {
        IKLR_BaseInterface* object = objectList->Get(i);
        DoCallback(QStringLiteral("Comparing \"%1\"...").arg(object->GetName()));
        // An exception from a single object ends the whole compare and discards the states
        // gathered so far.
        CompareObject(i, object, options);
        ++ProcessedCount;
    }
    // Kinds that are requested but have no table row are passed over silently here, unlike in
    // CompareObject, which raises for them.
    if (options.Contains(coReverseLookup))
        for (int k = 0; k < KLR_OBJECT_TYPE_COUNT; ++k)
            if (objectTypes.Contains(TKLR_ObjectType(k)) && KindEntry(TKLR_ObjectType(k)))
                SearchForObjectType(TKLR_ObjectType(k), options);
    // Slot numbers lose their meaning here, and appended destination-only states mix with the
    // rest. Nothing may use AddMessage with an old index after this.
    QuickSort(States, CompareResultOrder);
    // Called before the result is handed over; otherwise the scope would free the states the
    // caller has just received.
    partial.Done();
    results = States;
}

void TCustomSchemaComparer::ReadRelationColumns(int count) {
    // The source's relations compared and the destination's of their kinds, each schema's with
    // one read where it can
    std::vector<IKLR_Relation*> relations;
    // These tell which destination lists are worth loading: for two tables and a procedure, all
    // destination tables are added and the views are left alone.
    bool tables = false, views = false;
    for (int i = 0; i < count; ++i) {
        IKLR_BaseInterface* object = ObjectList->Get(i);
        if (auto* r = Supports<IKLR_Relation>(object)) relations.push_back(r);
        tables = tables || object->GetObjectType() == otTable;
        views = views || object->GetObjectType() == otView;
    }
    if (relations.empty()) return;
    for (TKLR_ObjectType kind : {otTable, otView}) {
        if (!DestSchema || (kind == otTable ? !tables : !views)) continue;
        // Loading through the cache means that FindInDestination later works on these same
        // objects, whose columns have then been read.
        const IInterfaceList& dests = Candidates(false, kind).List;
        for (int i = 0; dests && i < dests->Count(); ++i)
            if (auto* r = Supports<IKLR_Relation>(dests->Get(i))) relations.push_back(r);
    }
    KLR_ReadColumnsOf(relations);
}

// Chooses by the object's reported type. A kind without a row raises instead of being skipped, so
// it cannot pass for compared.
void TCustomSchemaComparer::CompareObject(int index, IKLR_BaseInterface* object, TCompareOptions options) {
    const TKLR_ObjectType kind = object->GetObjectType();
    const TKindEntry* entry = KindEntry(kind);
    if (!entry)
        throw Exception(QStringLiteral("ObjectType %1 not handled in TCustomSchemaComparer.Compare.").arg(int(kind)));
    entry->Entry(*this, index, object, options);
}

IKLR_BaseInterface* TCustomSchemaComparer::FindInDestination(const TKindEntry& entry, IKLR_BaseInterface* source,
                                                              TCompareOptions options) {
    const TCandidates& all = Candidates(false, entry.Kind);
    const IInterfaceList& candidates = all.List;
    const bool ignoreCase = options.Contains(coIgnoreCase);
    if (entry.Kind == otIndex) {
        // Between equal server types the search name identifies an index. This branch comes before
        // the owner test below, so coIgnoreOwner plays no part for indexes.
        if (SchemaTypesEqual()) return all.Find(entry.Key(source), true, ignoreCase);
        // Servers of different kinds name an index's table differently: match the plain names
        auto* index = As<IKLR_Index>(source, "IKLR_Index");
        const QString name = index->GetName();
        // Only the source's relation name passes through GetAfterDot; the candidate's is just
        // stripped of quotes.
        const QString relation = StripSurroundingQuotes(GetAfterDot(index->GetRelationName()));
        for (int i = 0; i < candidates->Count(); ++i) {
            auto* candidate = Supports<IKLR_Index>(candidates->Get(i));
            if (!candidate) continue;
            const bool sameName = ignoreCase ? KLR_SameTextASCII(candidate->GetName(), name) : candidate->GetName() == name;
            // An index matches only on the same table, so an equal name elsewhere is passed over.
            // The table name is compared without regard to case even when coIgnoreCase is off.
            if (sameName && StripSurroundingQuotes(candidate->GetRelationName()).compare(relation, Qt::CaseInsensitive) == 0)
                return candidate;
        }
        return nullptr;
    }
    // The key is used only when both servers are of one kind and the owner matters. In all other
    // cases the plain name decides, so between different servers the owner is left out even
    // without coIgnoreOwner.
    if (SchemaTypesEqual() && !options.Contains(coIgnoreOwner)) return all.Find(entry.Key(source), true, ignoreCase);
    return all.Find(source->GetName(), false, ignoreCase);
}

// The common path of all kinds. It sets the compare state itself, so a rule only answers true or
// false and adds messages.
void TCustomSchemaComparer::CompareFound(const TKindEntry& entry, int index, IKLR_BaseInterface* source,
                                         TCompareOptions options) {
    TCompareObjectState* state = States.Get(index);
    IKLR_BaseInterface* dest = FindInDestination(entry, source, options);
    if (dest) {
        state->DestObject = dest;
        // Has to come before the rule, which writes into the sub-states that Prepare sizes.
        if (entry.Prepare) entry.Prepare(*state, source, options);
        const bool equal = entry.Rule(*this, index, source, dest, options);
        state->SetCompareState(equal ? csExistsInBothButEqual : csExistsInBothButDifferent);
        return;
    }
    state->SetCompareState(csExistsInSourceOnly);
    AddMessage(index, QLatin1String(entry.NotFound), mlMessage);
    // Runs after the object's own message, so the parts listed here only add to it.
    if (entry.Missing) entry.Missing(*state, source, options);
}

// This and the following methods dereference KindEntry without a test, so removing a row from the
// table means removing its method too.
void TCustomSchemaComparer::CompareAlias(int i, IKLR_Alias* s, TCompareOptions o) { CompareFound(*KindEntry(otAlias), i, s, o); }
void TCustomSchemaComparer::CompareTable(int i, IKLR_Table* s, TCompareOptions o) { CompareFound(*KindEntry(otTable), i, s, o); }
void TCustomSchemaComparer::CompareView(int i, IKLR_View* s, TCompareOptions o) { CompareFound(*KindEntry(otView), i, s, o); }
void TCustomSchemaComparer::CompareIndex(int i, IKLR_Index* s, TCompareOptions o) { CompareFound(*KindEntry(otIndex), i, s, o); }
void TCustomSchemaComparer::CompareDomain(int i, IKLR_Domain* s, TCompareOptions o) { CompareFound(*KindEntry(otDomain), i, s, o); }
void TCustomSchemaComparer::CompareTrigger(int i, IKLR_Trigger* s, TCompareOptions o) {
    CompareFound(*KindEntry(otTrigger), i, s, o);
}
void TCustomSchemaComparer::CompareStoredProcedure(int i, IKLR_StoredProcedure* s, TCompareOptions o) {
    CompareFound(*KindEntry(otStoredProcedure), i, s, o);
}
void TCustomSchemaComparer::CompareStoredFunction(int i, IKLR_StoredFunction* s, TCompareOptions o) {
    CompareFound(*KindEntry(otStoredFunction), i, s, o);
}
void TCustomSchemaComparer::CompareSequence(int i, IKLR_Sequence* s, TCompareOptions o) {
    CompareFound(*KindEntry(otSequence), i, s, o);
}
void TCustomSchemaComparer::CompareException(int i, IKLR_Exception* s, TCompareOptions o) {
    CompareFound(*KindEntry(otException), i, s, o);
}
void TCustomSchemaComparer::CompareStoredModule(int i, IKLR_StoredModule* s, TCompareOptions o) {
    CompareFound(*KindEntry(otStoredModule), i, s, o);
}
void TCustomSchemaComparer::CompareDefault(int i, IKLR_Default* s, TCompareOptions o) {
    CompareFound(*KindEntry(otDefault), i, s, o);
}
void TCustomSchemaComparer::CompareRule(int i, IKLR_Rule* s, TCompareOptions o) { CompareFound(*KindEntry(otRule), i, s, o); }

void TCustomSchemaComparer::SearchForObjectType(TKLR_ObjectType objectType, TCompareOptions options) {
    // The source side is the whole schema and not just the selection: a destination object whose
    // counterpart exists but was not selected is not reported.
    const TCandidates& sources = Candidates(true, objectType);
    const IInterfaceList dests = AllObjects(DestSchema.get(), objectType);
    const bool ignoreCase = options.Contains(coIgnoreCase);
    // The same choice as in FindInDestination for kinds other than indexes, so an object matched
    // in one direction is not reported as unmatched in the other.
    const bool bySearchName = SchemaTypesEqual() && !options.Contains(coIgnoreOwner);
    for (int i = 0; i < dests->Count(); ++i) {
        auto* candidate = Supports<IKLR_BaseInterface>(dests->Get(i));
        if (!candidate) continue;
        IKLR_BaseInterface* found = bySearchName ? sources.Find(KLR_ItemSearchName(candidate), true, ignoreCase)
                                                 : sources.Find(candidate->GetName(), false, ignoreCase);
        if (found) continue;
        auto* s = new TCompareObjectState;
        // Append gives the new slot's number, which AddMessage needs. These slots lie behind those
        // of ObjectList and have no entry in it.
        const int index = States.Append(s);
        s->DestObject = candidate;
        s->SetCompareState(csExistsInDestOnly);
        AddMessage(index, QStringLiteral("Object not found in source."), mlMessage);
    }
}

void TCustomSchemaComparer::DoCallback(const QString& msg) {
    // The total is the length of the selection, so objects found by the reverse lookup are not
    // counted in it.
    if (Callback) Callback(this, msg, ProcessedCount, ObjectList ? ObjectList->Count() : 0);
}

// No mapping at this level: each datatype stands for itself.
TKLR_Datatype TCustomSchemaComparer::MapDatatype(int, TKLR_Datatype datatype, const QString&, bool) { return datatype; }

// No pair of columns counts as equal at this level, whatever its types.
bool TCustomSchemaComparer::ColumnsDatatypesAreEqual(IKLR_Column*, IKLR_Column*) { return false; }

// A missing schema on either side counts as different, which sends the lookups to plain names.
bool TCustomSchemaComparer::SchemaTypesEqual() {
    return SourceSchema && DestSchema && SourceSchema->GetSchemaType() == DestSchema->GetSchemaType();
}

// Takes off one pair: "A" in quotes becomes A. The two marks need not be alike, and a text under
// three characters, such as a bare pair of quotes, comes back unchanged.
QString TCustomSchemaComparer::StripSurroundingQuotes(const QString& text) {
    auto isQuote = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
    if (text.size() < 3 || !isQuote(text.front()) || !isQuote(text.back())) return text;
    return text.mid(1, text.size() - 2);
}

// Lets one rule serve an object of its own and a part of a table: parent -1 with index 4 gives
// States[4], while parent 2 with index 0 gives the first slot of the chosen array in States[2].
TCompareObjectState* TCustomSchemaComparer::MessageTarget(int parentIndex, int index,
                                                          TCompareSubStates TCompareObjectState::*array) {
    if (parentIndex < 0) return States.Get(index);
    return (States.Get(parentIndex)->*array).Get(index);
}

// Unlike MessageTarget, this needs a real parent index, and the chosen array must already be sized
// to hold the slot.
TCompareObjectState* TCustomSchemaComparer::SubState(int parentIndex, int index, TCompareSubStates TCompareObjectState::*array) {
    return (States.Get(parentIndex)->*array).Get(index);
}

void TCustomSchemaComparer::AddMessage(int index, const QString& msg, TMessageLevel level) {
    States.Get(index)->Messages.Add(level, msg);
}
// The part methods from here on write into slots that Prepare or Missing made, so a rule may call
// them only for parts whose array was sized under the current options.
void TCustomSchemaComparer::AddColumnMessage(int parentIndex, int index, const QString& msg, TMessageLevel level) {
    SubState(parentIndex, index, &TCompareObjectState::Columns)->Messages.Add(level, msg);
}
void TCustomSchemaComparer::AddTriggerMessage(int parentIndex, int index, const QString& msg, TMessageLevel level) {
    SubState(parentIndex, index, &TCompareObjectState::Triggers)->Messages.Add(level, msg);
}
void TCustomSchemaComparer::AddIndexMessage(int parentIndex, int index, const QString& msg, TMessageLevel level) {
    SubState(parentIndex, index, &TCompareObjectState::Indices)->Messages.Add(level, msg);
}
void TCustomSchemaComparer::AddConstraintMessage(int parentIndex, int index, const QString& msg, TMessageLevel level) {
    SubState(parentIndex, index, &TCompareObjectState::Constraints)->Messages.Add(level, msg);
}
