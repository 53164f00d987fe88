// The default script collector: the passes of the whole script, the action of each state, the
// creation, drop and change texts, and the attribute rules of every kind.
#include "uSchemaCompareScriptCollector.h"

#include <algorithm>

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"
#include "uSchemaMigrationGeneral.h"

namespace {

// Passed to every KLR_ASSERT below as the place of the failure.
const char* const kCollectorUnit = "Modules\\uSchemaCompareScriptCollector";

// The kinds of a pass run in this order
const TKLR_ObjectType KIND_ORDER[] = {otException, otRule,       otDefault, otDomain,          otSequence,
                                      otTable,     otView,       otIndex,   otConstraint,      otAlias,
                                      otStoredProcedure, otStoredFunction, otStoredModule, otTrigger};

// These kinds are created before the tables that may use them and dropped in the very last pass.
constexpr TKLR_ObjectTypes BASE_OBJECTS{otException, otRule, otDefault, otDomain, otSequence};
// Within one pass the routines follow KIND_ORDER: procedures, then functions, then modules.
constexpr TKLR_ObjectTypes ROUTINES{otStoredProcedure, otStoredFunction, otStoredModule};
constexpr TCompareActions DROP{caDropInDest};
constexpr TCompareActions CREATE{caCreateInDest};
// Includes merges for all kinds of a pass; DoKind then skips a merge for kinds whose rule is not
// mergeable, such as an index.
constexpr TCompareActions MODIFY{caModifyDest, caMergeWithDest};
// Relies on the order of the enumeration: it covers what lies between caNone and caMergeWithDest.
// It contains caNone too, for which DoKind writes nothing.
constexpr TCompareActions ALL_ACTIONS = TCompareActions::Range(caNone, caMergeWithDest);

// A state is handled in a pass when its action is in `Actions` and its kind is in `Kinds`.
struct TCollectorPass {
    TCompareActions Actions;
    TKLR_ObjectTypes Kinds;
};

// The whole script: drops from the dependants up, then creations and changes from the base up;
// tables and the objects below them go last, once the views and routines that used them are
// changed, so that nothing is dropped while a changed object still uses it
const TCollectorPass kCollectorPasses[] = {
    {DROP, {otTrigger}},   {DROP, ROUTINES},        {DROP, {otAlias}},       {DROP, {otConstraint}},
    {DROP, {otIndex}},     {DROP, {otView}},
    {CREATE, BASE_OBJECTS}, {{caModifyDest}, BASE_OBJECTS},
    {CREATE, {otTable}},   {MODIFY, {otTable}},     {CREATE, {otView}},      {MODIFY, {otView}},
    {CREATE, {otIndex}},   {MODIFY, {otIndex}},     {CREATE, {otConstraint}}, {MODIFY, {otConstraint}},
    {CREATE, {otAlias}},   {MODIFY, ROUTINES},      {CREATE, ROUTINES},      {MODIFY, {otTrigger}},
    {CREATE, {otTrigger}},
    {DROP, {otTable}},     {DROP, BASE_OBJECTS},
};
// The first of the last passes, which drop what the changed objects before them no longer use:
// a target whose definitions wait for a commit takes them after one (its server checks a drop
// against the dependencies it has committed)
constexpr size_t kFirstLateDropPass = std::size(kCollectorPasses) - 2;
// kFirstLateDropPass is counted from the end of the table, here 23 - 2 = 21, the pass that drops
// tables. The assertion makes whoever adds or removes a pass check that this index still points
// there.
static_assert(std::size(kCollectorPasses) == 23);

// Passes null through instead of asking it for an interface, for states that have only one of
// their two objects.
template <class I>
I* CollectorAs(IKLR_BaseInterface* object) {
    return object ? Supports<I>(object) : nullptr;
}

// The item of a list with exactly this name (no owner); nil for a missing list
IKLR_BaseInterface* ByExactName(TKLR_InterfaceList* list, const QString& name) {
    return list ? list->ByName(name, QString(), false) : nullptr;
}


}  // namespace

QString CommentSafe(const QString& text) {
    QString safe = text;
    safe.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return safe;
}

// What the collector does for one kind: the interface cast happens in `apply`, which applies
// the source's attributes to the copy and then runs the kind's hook
struct TSchemaCompareScriptCollector::TKindRule {
    // The key that RuleOf searches by.
    TKLR_ObjectType Kind;
    bool Mergeable;  // a merge changes the destination as a modification does
    // A plain function pointer, so the rules can sit in one static table. `copy` is the copy of
    // the destination object that will be changed; the source is only read.
    void (*Apply)(TSchemaCompareScriptCollector& c, TCompareObjectState* state, IKLR_BaseInterface* source,
                  IKLR_BaseInterface* copy);
};

namespace {

using C = TSchemaCompareScriptCollector;

template <class I, void (C::*Hook)(TCompareObjectState*, I*, I*)>
void OnlyHook(C& c, TCompareObjectState* state, IKLR_BaseInterface* source, IKLR_BaseInterface* copy) {
    (c.*Hook)(state, CollectorAs<I>(source), CollectorAs<I>(copy));
}

// The datatype goes through the migrator first, then the plain attributes are copied, and the hook
// runs last so that a derived collector can override what was set here.
void ApplyDomain(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Domain>(src);
    auto* copy = Supports<IKLR_Domain>(cp);
    c.ConvertDatatype(s, source, copy);
    C::Guarded(s, QStringLiteral("nullable"), {}, [&] { copy->SetNotNULL(source->GetNotNULL()); });
    C::Guarded(s, QStringLiteral("check constraint"), {}, [&] { copy->SetCheckConstraint(source->GetCheckConstraint()); });
    c.DoSetDomainAttributes(s, source, copy);
}

// Only declared at this point, because its body needs TCollectorSteps, which is defined further
// down.
void ApplyIndex(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp);

// Each attribute has its own guard: if the target refuses the fire timing, the source, the active
// flag and the fire operations are still applied and one message names the timing.
void ApplyTrigger(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Trigger>(src);
    auto* copy = Supports<IKLR_Trigger>(cp);
    C::Guarded(s, QStringLiteral("trigger source"), {}, [&] { copy->SetSource(source->GetSource()); });
    C::Guarded(s, QStringLiteral("active"), {}, [&] { copy->SetActive(source->GetActive()); });
    C::Guarded(s, QStringLiteral("fire timing"), {}, [&] { copy->SetFireTiming(source->GetFireTiming()); });
    C::Guarded(s, QStringLiteral("fire operations"), {}, [&] { copy->SetFireOperations(source->GetFireOperations()); });
    c.DoSetTriggerAttributes(s, source, copy);
}

// One guarded attribute, then the hook, as in the rule and exception versions below.
void ApplyDefault(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Default>(src);
    auto* copy = Supports<IKLR_Default>(cp);
    C::Guarded(s, QStringLiteral("default value"), {}, [&] { copy->SetDefaultValue(source->GetDefaultValue()); });
    c.DoSetDefaultAttributes(s, source, copy);
}

void ApplyRule(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Rule>(src);
    auto* copy = Supports<IKLR_Rule>(cp);
    C::Guarded(s, QStringLiteral("rule source"), {}, [&] { copy->SetRuleSource(source->GetRuleSource()); });
    c.DoSetRuleAttributes(s, source, copy);
}

void ApplyException(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Exception>(src);
    auto* copy = Supports<IKLR_Exception>(cp);
    C::Guarded(s, QStringLiteral("message"), {}, [&] { copy->SetMessage(source->GetMessage()); });
    c.DoSetExceptionAttributes(s, source, copy);
}

// The current value is copied even with coIgnoreCurrentSequenceValue set. It is ExtractModifiedDDL
// that leaves meoSetGenerator out of the extract options in that case.
void ApplySequence(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Sequence>(src);
    auto* copy = Supports<IKLR_Sequence>(cp);
    C::Guarded(s, QStringLiteral("initial value"), {}, [&] { copy->SetInitialValue(source->GetInitialValue()); });
    C::Guarded(s, QStringLiteral("current value"), {}, [&] { copy->SetCurrentValue(source->GetCurrentValue()); });
    C::Guarded(s, QStringLiteral("increment"), {}, [&] { copy->SetIncrement(source->GetIncrement()); });
    C::Guarded(s, QStringLiteral("max value"), {}, [&] { copy->SetMaxValue(source->GetMaxValue()); });
    c.DoSetSequenceAttributes(s, source, copy);
}

// The referred schema, type and name are guarded one by one, so the message block tells exactly
// which part of the reference could not be changed.
void ApplyAlias(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Alias>(src);
    auto* copy = Supports<IKLR_Alias>(cp);
    C::Guarded(s, QStringLiteral("referred object schema name"), {}, [&] { copy->SetRefSchemaName(source->GetRefSchemaName()); });
    C::Guarded(s, QStringLiteral("referred object type"), {}, [&] { copy->SetRefObjectType(source->GetRefObjectType()); });
    C::Guarded(s, QStringLiteral("referred object name"), {}, [&] { copy->SetRefObjectName(source->GetRefObjectName()); });
    c.DoSetAliasAttributes(s, source, copy);
}

void ApplyFunction(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_StoredFunction>(src);
    auto* copy = Supports<IKLR_StoredFunction>(cp);
    // Set without a guard, so a refusal is not turned into a message but leaves CollectScripts as
    // an exception.
    copy->SetFunctionSource(*source->GetFunctionSource());
    c.DoSetFunctionAttributes(s, source, copy);
}

void ApplyModule(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_StoredModule>(src);
    auto* copy = Supports<IKLR_StoredModule>(cp);
    // The flag is set before the text of the part, and the text is copied only if the source has
    // the part. A source without a body just clears the body flag of the copy.
    copy->SetHasHeader(source->GetHasHeader());
    if (source->GetHasHeader()) copy->GetHeader()->SetSource(*source->GetHeader()->GetSource());
    copy->SetHasBody(source->GetHasBody());
    if (source->GetHasBody()) copy->GetBody()->SetSource(*source->GetBody()->GetSource());
    c.DoSetModuleAttributes(s, source, copy);
}

// These four also need steps of the collector that only TCollectorSteps reaches, so their bodies
// follow it, while RuleOf can list them with the rest.
void ApplyConstraintKind(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp);
void ApplyProcedure(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp);
void ApplyTable(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp);
void ApplyView(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp);

}  // namespace

// The private steps the free rule functions above reach
struct TCollectorSteps {
    // Each function here only forwards to the member of the collector, which keeps those steps out
    // of its public interface.
    static void Columns(C& c, TCompareObjectState* s, IKLR_Relation* dest) { c.ApplyColumns(s, dest); }
    static void IndexColumns(C& c, TCompareObjectState* s, IKLR_Index* source, IKLR_Index* dest) {
        c.ApplyIndexColumns(s, source, dest);
    }
    static void Constraint(C& c, TCompareObjectState* s, IKLR_Constraint* source, IKLR_Constraint* dest) {
        c.ApplyConstraint(s, source, dest);
    }
    static void Parameters(C& c, TCompareObjectState* s, IKLR_StoredProcedure* source, IKLR_StoredProcedure* dest) {
        c.ApplyParameters(s, source, dest);
    }
};

namespace {

void ApplyIndex(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Index>(src);
    auto* copy = Supports<IKLR_Index>(cp);
    C::Guarded(s, QStringLiteral("active"), {}, [&] { copy->SetActive(source->GetActive()); });
    C::Guarded(s, QStringLiteral("unique"), {}, [&] { copy->SetUnique(source->GetUnique()); });
    C::Guarded(s, QStringLiteral("full text index"), {}, [&] { copy->SetFullTextIndex(source->GetFullTextIndex()); });
    C::Guarded(s, QStringLiteral("sort order"), {}, [&] { copy->SetSortOrder(source->GetSortOrder()); });
    // An index is described either by an expression or by columns, so only the one the source uses
    // is carried over.
    if (source->IsExpressionIndex())
        C::Guarded(s, QStringLiteral("index expression"), {}, [&] { copy->SetExpression(source->GetExpression()); });
    else
        TCollectorSteps::IndexColumns(c, s, source, copy);
    c.DoSetIndexAttributes(s, source, copy);
}

void ApplyConstraintKind(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Constraint>(src);
    auto* copy = Supports<IKLR_Constraint>(cp);
    // ApplyConstraint chooses by the kinds of both constraints; this wrapper only supplies the
    // casts and the hook.
    TCollectorSteps::Constraint(c, s, source, copy);
    c.DoSetConstraintAttributes(s, source, copy);
}

void ApplyProcedure(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_StoredProcedure>(src);
    auto* copy = Supports<IKLR_StoredProcedure>(cp);
    // The parameters are brought in line before the body that refers to them is replaced. What
    // happens to parameters only the destination has depends on the state's action, see
    // ApplyParameters.
    TCollectorSteps::Parameters(c, s, source, copy);
    copy->SetProcedureSource(*source->GetProcedureSource());
    c.DoSetProcedureAttributes(s, source, copy);
}

void ApplyTable(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_Table>(src);
    auto* copy = Supports<IKLR_Table>(cp);
    // Columns first, then the table's own attributes, then the hook, which therefore sees the
    // columns as they will be.
    TCollectorSteps::Columns(c, s, copy);
    // Both settings share one handler: if the table type cannot be set, the commit behaviour is
    // not tried, and a single message stands for the two. Any std::exception is caught here, not
    // only the refusal that Guarded looks for.
    try {
        copy->SetTableType(source->GetTableType());
        copy->SetTempOnCommitBehaviour(source->GetTempOnCommitBehaviour());
    } catch (const std::exception&) {
        s->AddAttributeMsg(QStringLiteral("table type (temporary/normal)"), QString());
    }
    c.DoSetTableAttributes(s, source, copy);
}

void ApplyView(C& c, TCompareObjectState* s, IKLR_BaseInterface* src, IKLR_BaseInterface* cp) {
    auto* source = Supports<IKLR_View>(src);
    auto* copy = Supports<IKLR_View>(cp);
    // Only the columns are handled here. The text of the view is set by the DoSetViewAttributes
    // hook, so an override that does not call the base version must set it itself.
    TCollectorSteps::Columns(c, s, copy);
    c.DoSetViewAttributes(s, source, copy);
}

}  // namespace

// Null means the collector has no rule for the kind, as for otColumn; CollectScripts and DoKind
// then return without writing. The pointer refers to a static table and stays valid.
const TSchemaCompareScriptCollector::TKindRule* TSchemaCompareScriptCollector::RuleOf(TKLR_ObjectType kind) {
    static const TKindRule RULES[] = {
        {otAlias, false, ApplyAlias},
        {otTable, true, ApplyTable},
        {otView, true, ApplyView},
        {otIndex, false, ApplyIndex},
        {otDomain, true, ApplyDomain},
        {otTrigger, false, ApplyTrigger},
        {otStoredProcedure, true, ApplyProcedure},
        {otStoredFunction, true, ApplyFunction},
        {otSequence, false, ApplySequence},
        {otConstraint, false, ApplyConstraintKind},
        {otException, false, ApplyException},
        {otStoredModule, true, ApplyModule},
        {otDefault, false, ApplyDefault},
        {otRule, false, ApplyRule},
    };
    for (const TKindRule& r : RULES)
        if (r.Kind == kind) return &r;
    return nullptr;
}

// ---- life cycle

TSchemaCompareScriptCollector::TSchemaCompareScriptCollector(const TCompareStateList& states, IKLR_Schema* sourceSchema,
                                                             IKLR_Schema* destSchema, TCompareOptions options)
    : TAbstractScriptCollector(states, sourceSchema, destSchema, options),
      States(states),
      SourceSchema(sourceSchema),
      DestSchema(destSchema),
      Options(options),
      Migrator(SchemaMigratorFactory().GetSchemaMigrator(sourceSchema, destSchema)) {}

// The order matters throughout: copies first, then the migrator, then its package, and the schemas
// last.
TSchemaCompareScriptCollector::~TSchemaCompareScriptCollector() {
    // The copies are freed in the reverse of the order in which they were made.
    for (auto it = ChangedCopies.rbegin(); it != ChangedCopies.rend(); ++it) FreeObject(*it);
    ChangedCopies.clear();
    // The migrator's class may live in the plug-in that is let go after it
    Migrator.reset();
    // Needs both schemas to find the package, so it has to run before the two references below are
    // cleared.
    SchemaMigratorFactory().RemovePackage(SourceSchema.get(), DestSchema.get());
    SourceSchema = nullptr;
    DestSchema = nullptr;
    States = TCompareStateList();
}

// ---- passes

void TSchemaCompareScriptCollector::CollectScripts(KStringList* strings) {
    // Always replaces the target, whereas the overload for one kind keeps a target that is already
    // set.
    TargetScript = strings;
    KLR_ASSERT(TargetScript != nullptr, kCollectorUnit, "No target script to collect into");
    // Lines the caller already had in the list do not count as output, so an empty comparison adds
    // no closing statement to them.
    const int before = TargetScript->Count();
    // Empty for a target that needs no commit; then neither of the two places below adds anything.
    const QString closing = ClosingStatement();
    int commitAt = -1;
    for (size_t p = 0; p < std::size(kCollectorPasses); ++p) {
        // Added only if an earlier pass wrote something, since otherwise there is nothing to
        // commit before the late drops.
        if (p == kFirstLateDropPass && !closing.isEmpty() && TargetScript->Count() > before) {
            // Remembers where the blank line goes. With 40 lines so far, commitAt is 40, the two
            // lines take positions 40 and 41, and a count still at 42 after the last pass shows
            // that the late drops wrote nothing.
            commitAt = TargetScript->Count();
            TargetScript->Add(QString());
            TargetScript->Add(closing);
        }
        // The outer loop runs over the passes and the inner one over the kinds, so the pass table
        // decides first and KIND_ORDER only orders the kinds within a pass.
        for (TKLR_ObjectType kind : KIND_ORDER)
            if (kCollectorPasses[p].Kinds.Contains(kind)) CollectScripts(kind, kCollectorPasses[p].Actions, nullptr);
    }
    // The commit before the late drops goes when they wrote nothing; a target whose definitions
    // wait for a commit gets its closing statement after them
    if (commitAt >= 0 && TargetScript->Count() == commitAt + 2) {
        // The higher position is deleted first, so that commitAt still points at the blank line.
        TargetScript->Delete(commitAt + 1);
        TargetScript->Delete(commitAt);
    }
    // Together with the removal above this leaves one closing statement at the end when the late
    // drops wrote nothing, and one before and one after them when they did.
    if (TargetScript->Count() > before && !closing.isEmpty()) {
        TargetScript->Add(QString());
        TargetScript->Add(closing);
    }
}

// The base collector commits nothing; a target whose definitions wait for a commit overrides this
// with its statement, without a blank line, which CollectScripts adds.
QString TSchemaCompareScriptCollector::ClosingStatement() { return QString(); }

void TSchemaCompareScriptCollector::CollectScripts(TKLR_ObjectType objectType, TCompareActions actions,
                                                   KStringList* strings) {
    // `strings` counts only while no target is set. A later call with another list still writes to
    // the first one.
    if (!TargetScript && strings) TargetScript = strings;
    KLR_ASSERT(TargetScript != nullptr, kCollectorUnit, "No target script to collect into");
    if (!RuleOf(objectType)) return;
    // The states are gathered before any is written, because views may have to be put into another
    // order.
    std::vector<TCompareObjectState*> chosen;
    for (int i = 0; i < States.Length(); ++i) {
        TCompareObjectState* state = States[i];
        // Entries without either object have nothing to create, change or drop.
        if (!state || (!state->SourceObject && !state->DestObject)) continue;
        if (state->GetObjectType() == objectType && actions.Contains(state->Action)) chosen.push_back(state);
    }
    // A single view needs no ordering; other kinds keep the order of the state list.
    if (objectType == otView && chosen.size() > 1) {
        // A view is made or changed after the views it reads, and dropped before them
        std::vector<QString> names, sources;
        for (TCompareObjectState* state : chosen) {
            // A view to drop is judged by the destination's text, the definition that exists on
            // the server, and a view to create or change by the source's text, the one it will
            // have.
            const bool drop = state->Action == caDropInDest;
            IKLR_BaseInterface* object = drop ? state->DestObject.get() : state->SourceObject.get();
            // Falls back to the other side so that the view still takes part in the ordering by
            // its name.
            if (!object) object = drop ? state->SourceObject.get() : state->DestObject.get();
            auto* view = object ? Supports<IKLR_View>(object) : nullptr;
            KStringList* source = view ? view->GetViewSource() : nullptr;
            // `names` and `sources` get an entry for every chosen state, even an empty one,
            // because the positions returned by the ordering are used as indexes into `chosen`.
            names.push_back(object ? object->GetName() : QString());
            sources.push_back(source ? source->Text() : QString());
        }
        std::vector<int> order = OrderedByReading(names, sources);
        // If B reads A, the order is A, B for creations and B, A for drops. The whole list is
        // turned, which fits because the passes above never mix drops with other actions.
        if (actions.Contains(caDropInDest)) std::reverse(order.begin(), order.end());
        std::vector<TCompareObjectState*> ordered;
        for (int i : order) ordered.push_back(chosen[size_t(i)]);
        chosen = std::move(ordered);
    }
    for (TCompareObjectState* state : chosen) DoKind(state, objectType);
}

// ---- per state

void TSchemaCompareScriptCollector::DoKind(TCompareObjectState* state, TKLR_ObjectType kind) {
    // Looked up again because the Do methods and SubObjects come here directly, without the check
    // in CollectScripts.
    const TKindRule* rule = RuleOf(kind);
    if (!rule) return;
    switch (state->Action) {
    case caCreateInDest:
        MigrateObjectToDestination(state);
        // Runs after the object itself is written, since its triggers, indices and constraints
        // need it to exist. ALL_ACTIONS lets each of them follow its own action.
        if (kind == otTable || kind == otView) SubObjects(state, kind == otTable, ALL_ACTIONS);
        break;
    case caDropInDest:
        ExtractDropDDL(state->DestObject.get());
        break;
    case caModifyDest:
        Modify(state, *rule);
        break;
    case caMergeWithDest:
        // For a kind that cannot be merged, such as a sequence or an alias, the action writes
        // nothing; it is not treated as a modification.
        if (rule->Mergeable) Modify(state, *rule);
        break;
    // Doing nothing, and the actions that would change the source, leave the script as it is.
    default:
        break;
    }
}

// This and the methods below only fix the kind; the state's action still decides what is written.
void TSchemaCompareScriptCollector::DoAlias(TCompareObjectState* state) { DoKind(state, otAlias); }
void TSchemaCompareScriptCollector::DoTable(TCompareObjectState* state) { DoKind(state, otTable); }
void TSchemaCompareScriptCollector::DoView(TCompareObjectState* state) { DoKind(state, otView); }
void TSchemaCompareScriptCollector::DoIndex(TCompareObjectState* state) { DoKind(state, otIndex); }
void TSchemaCompareScriptCollector::DoDomain(TCompareObjectState* state) { DoKind(state, otDomain); }
void TSchemaCompareScriptCollector::DoTrigger(TCompareObjectState* state) { DoKind(state, otTrigger); }
void TSchemaCompareScriptCollector::DoStoredProcedure(TCompareObjectState* state) { DoKind(state, otStoredProcedure); }
void TSchemaCompareScriptCollector::DoStoredFunction(TCompareObjectState* state) { DoKind(state, otStoredFunction); }
void TSchemaCompareScriptCollector::DoSequence(TCompareObjectState* state) { DoKind(state, otSequence); }
void TSchemaCompareScriptCollector::DoConstraint(TCompareObjectState* state) { DoKind(state, otConstraint); }
void TSchemaCompareScriptCollector::DoException(TCompareObjectState* state) { DoKind(state, otException); }
void TSchemaCompareScriptCollector::DoStoredModule(TCompareObjectState* state) { DoKind(state, otStoredModule); }
void TSchemaCompareScriptCollector::DoDefault(TCompareObjectState* state) { DoKind(state, otDefault); }
void TSchemaCompareScriptCollector::DoRule(TCompareObjectState* state) { DoKind(state, otRule); }

// A table's triggers, indices and constraints (a view's triggers) whose action is in `actions`,
// each by its own action
void TSchemaCompareScriptCollector::SubObjects(TCompareObjectState* state, bool table, TCompareActions actions) {
    // Skips empty entries and those whose action is not wanted, and hands each of the rest to
    // DoKind with the kind of its list.
    auto walk = [&](TCompareSubStates& subs, TKLR_ObjectType kind) {
        for (int i = 0; i < subs.Length(); ++i)
            if (TCompareObjectState* sub = subs[i]; sub && (sub->SourceObject || sub->DestObject) && actions.Contains(sub->Action))
                DoKind(sub, kind);
    };
    // The options decide which groups are visited: a table's indices that the compare did not
    // include are not scripted, whatever action their states carry.
    if (Options.Contains(coTableIncludeTriggers)) walk(state->Triggers, otTrigger);
    // A view ends here, after its triggers.
    if (!table) return;
    if (Options.Contains(coTableIncludeIndices)) walk(state->Indices, otIndex);
    if (Options.Contains(coTableIncludeConstraints)) walk(state->Constraints, otConstraint);
}

// ---- create, drop, modify

void TSchemaCompareScriptCollector::MigrateObjectToDestination(TCompareObjectState* state) {
    // The migrator works on lists, so the single object is wrapped in one.
    TKLR_InterfaceList objects(otUnknown);
    objects.Add(state->SourceObject.get());
    // Filled by the migrator and owned here. Both the normal and the failing path hand it to
    // DestroyListAndItems, which frees the migrated objects with it.
    TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
    TMigrationMessageList messages;
    try {
        Migrator->MigrateSchema(SourceSchema.get(), DestSchema.get(), &objects, results, {moTableDefaultPKNaming}, nullptr,
                                nullptr, ObjIndexToMessageMap, messages);
        // What the object will lack (a column whose type has no counterpart) is named with its
        // statements; notes and warnings of the migration stay out of the script
        for (const auto& list : messages)
            for (int i = 0; list && i < list->Count(); ++i)
                if (list->Level(i) == mlError) {
                    // The detail follows the message after a colon, as in "text: detail"; without
                    // a detail the text stands alone.
                    const QString detail = list->Detail(i);
                    state->UpdateMessages.Add(mlError, detail.isEmpty() ? list->Text(i) : list->Text(i) + QStringLiteral(": ") + detail);
                }
        // If the migration produced nothing, nothing is written to the script, and the error
        // messages stay in the state only.
        if (results->Count() > 0) {
            auto* extractable = Supports<IKLR_DDLExtractable>(results->Get(0));
            KLR_ASSERT(extractable != nullptr, kCollectorUnit, "A migrated object gives no DDL");
            // Must be turned into lines before the results are destroyed, because the migrated
            // object it comes from is one of them.
            TDDLList* ddl = extractable->ExtractDDL({meoScript, meoPrimaryKeyConstraint, meoVolatile});
            if (state->HasUpdateMessages()) AppendCommentBlock(state);
            // The state keeps the lines of its own script as well. Clearing them first prevents a
            // second run from doubling them.
            state->ScriptLines.Clear();
            DDLAddToStrings(ddl, state->ScriptLines, false);
            TargetScript->AddStrings(state->ScriptLines);
            TargetScript->Add(QString());
        }
    } catch (...) {
        // Covers failures of the migration and of the extraction alike; the caller still gets the
        // exception.
        DestroyListAndItems(results);
        throw;
    }
    DestroyListAndItems(results);
}

void TSchemaCompareScriptCollector::ExtractDropDDL(IKLR_BaseInterface* object) {
    // Two interfaces are needed: one for the qualified name in the comment, the other for the drop
    // statement.
    auto* schemaObject = Supports<IKLR_SchemaObject>(object);
    auto* dropable = Supports<IKLR_Dropable>(object);
    // Thrown before the first line is added, so a failure leaves no half-written drop in the
    // script.
    if (!schemaObject || !dropable) throw EIntfCastError(QStringLiteral("The object to drop cannot be dropped"));
    TargetScript->Add(QStringLiteral("/* DROP %1 */").arg(CommentSafe(schemaObject->GetQualifiedDelimitedName())));
    // The delimiter follows the destination's schema type, since the script runs there.
    TargetScript->Add(dropable->GetDropSQL() + QLatin1String(SCRIPT_DELIMITERS.at(DestSchema->GetSchemaType())));
    TargetScript->Add(QString());
}

IKLR_BaseInterface* TSchemaCompareScriptCollector::CopyOf(TCompareObjectState* state) {
    KLR_ASSERT(state->DestObject, kCollectorUnit, "No destination object to change");
    // All changes are made on a copy, so the destination object of the comparison keeps its real
    // definition and the script can be collected again.
    IKLR_BaseInterface* copy = state->DestObject->Copy();
    KLR_ASSERT(copy != nullptr, kCollectorUnit, "The destination object gave no copy");
    // Recorded at once, so the destructor frees the copy even if a later step throws.
    ChangedCopies.push_back(copy->GetImplementor());
    return copy;
}

void TSchemaCompareScriptCollector::Modify(TCompareObjectState* state, const TKindRule& rule) {
    KLR_ASSERT(state->SourceObject, kCollectorUnit, "No source object to change the destination by");
    // A table's parts to drop go first: a column they depend on may be dropped by the change,
    // and the server drops them with it or refuses to drop the column
    if (rule.Kind == otTable) SubObjects(state, true, DROP);
    // Taken only now, after the drops of the table's parts have been written.
    IKLR_BaseInterface* copy = CopyOf(state);
    // Has to run before the DDL is extracted: refusals met here become update messages, which
    // ExtractModifiedDDL writes as a comment ahead of the statements.
    rule.Apply(*this, state, state->SourceObject.get(), copy);
    auto* extractable = Supports<IKLR_DDLExtractable>(copy);
    KLR_ASSERT(extractable != nullptr, kCollectorUnit, "A changed copy gives no DDL");
    ExtractModifiedDDL(state, extractable);
    if (rule.Kind == otTable) {
        // The hook comes between the table's own changes and its parts, so what it writes stands
        // ahead of their creations.
        AfterTableChange(state, CollectorAs<IKLR_Table>(state->SourceObject.get()), CollectorAs<IKLR_Table>(copy));
        // Creations and changes follow the table's change, because a new index may use a column
        // that has just been added. Drops are taken out, as they were written before the change
        // and would otherwise appear twice.
        SubObjects(state, true, ALL_ACTIONS - caDropInDest);
    }
}

void TSchemaCompareScriptCollector::AppendCommentBlock(TCompareObjectState* state) {
    IKLR_SchemaObject* object = state->GetObject();
    IKLR_Schema* schema = object->GetSchema();
    // An object without a schema gets an empty kind in the heading instead of a failure.
    const QString kind = schema ? schema->ObjectTypeToString(state->GetObjectType(), false) : QString();
    // Opens the comment and leaves it open; the messages follow inside it and the mark at the end
    // of this method closes it.
    TargetScript->Add(QStringLiteral("/* %1 \"%2\"").arg(CommentSafe(kind), CommentSafe(object->GetName())));
    auto lines = [&](const TCompareMessages& messages) {
        for (int i = 0; i < messages.Count(); ++i) TargetScript->Add(CommentSafe(messages.Strings(i)));
    };
    // The object's own messages come first, then those of its columns, triggers, indices and
    // constraints, so a column refused inside a table is named in the table's block.
    lines(state->UpdateMessages);
    for (const TCompareSubStates* subs : {&state->Columns, &state->Triggers, &state->Indices, &state->Constraints})
        for (int i = 0; i < subs->Length(); ++i)
            if (const TCompareObjectState* sub = subs->Get(i)) lines(sub->UpdateMessages);
    // The one closing mark, written without CommentSafe on purpose; all other texts in the block
    // have theirs broken up.
    TargetScript->Add(QStringLiteral("*/"));
    TargetScript->Add(QString());
}

void TSchemaCompareScriptCollector::ExtractModifiedDDL(TCompareObjectState* state, IKLR_DDLExtractable* extractable) {
    // The block is written even if no statement follows, so that the script still tells which
    // differences could not be carried out.
    if (state->HasUpdateMessages()) AppendCommentBlock(state);
    TMetadataExtractOptions options{meoSetGenerator, meoModified, meoScript, meoVolatile};
    // Without this a sequence changed for another reason, say its increment, would have its
    // current value set as well, although the compare was told to ignore it.
    if (Options.Contains(coIgnoreCurrentSequenceValue)) options -= meoSetGenerator;
    TDDLList* ddl = extractable->ExtractDDL(options);
    // No list or an empty one means the copy does not differ in anything the target can express,
    // and no statement is added.
    if (ddl && ddl->Count() > 0) DDLAddToStrings(ddl, *TargetScript, true);
}

// ---- attribute rules

void TSchemaCompareScriptCollector::Guarded(TCompareObjectState* state, const QString& attribute, const QString& objectName,
                                            const std::function<void()>& assign) {
    // Catches only the refusal of an attribute; any other exception passes through. `assign` is
    // called right here, so callers may capture their locals by reference.
    try {
        assign();
    } catch (const EAttributeCannotBeModified&) {
        // The copy keeps its old value and the work goes on. The message reaches the script
        // through AppendCommentBlock.
        state->AddAttributeMsg(attribute, objectName);
    }
}

void TSchemaCompareScriptCollector::ApplyIndexColumns(TCompareObjectState* state, IKLR_Index* source, IKLR_Index* dest) {
    // One guard spans the whole exchange: if the target refuses a change of columns, the step
    // stops there with a single message.
    Guarded(state, QStringLiteral("columns"), {}, [&] {
        // Walks backwards, so that removing a column does not shift the ones still to be removed.
        if (TKLR_InterfaceList* columns = dest->GetColumns())
            for (int i = columns->Count() - 1; i >= 0; --i) dest->RemoveColumn(columns->Get(i));
        IKLR_Relation* relation = dest->GetRelation();
        TKLR_InterfaceList* relationColumns = relation ? relation->GetColumns() : nullptr;
        // A missing name list counts as empty.
        const KStringList names = source->GetColumnNames() ? *source->GetColumnNames() : KStringList();
        for (const QString& name : names) {
            // The names are resolved in the destination's own relation, in the source's order. For
            // a source index on (a, b, c) and a relation without b, the index gets a and c, and a
            // message names b.
            if (IKLR_BaseInterface* column = ByExactName(relationColumns, name)) dest->AddColumn(column);
            else state->AddAttributeMsg(QStringLiteral("column"), name);
        }
    });
}

void TSchemaCompareScriptCollector::ApplyConstraint(TCompareObjectState* state, IKLR_Constraint* source,
                                                    IKLR_Constraint* dest) {
    // Each kind is asked for on both sides, and a branch runs only if source and destination are
    // of the same kind. A mixed pair leaves the copy as it was.
    auto* checkSource = Supports<IKLR_CheckConstraint>(source);
    auto* checkDest = Supports<IKLR_CheckConstraint>(dest);
    auto* fkSource = Supports<IKLR_ForeignKeyConstraint>(source);
    auto* fkDest = Supports<IKLR_ForeignKeyConstraint>(dest);
    auto* uniqueSource = Supports<IKLR_UniqueConstraint>(source);
    auto* uniqueDest = Supports<IKLR_UniqueConstraint>(dest);
    if (checkSource && checkDest) {
        checkDest->SetCheckSource(checkSource->GetCheckSource());
    } else if (fkSource && fkDest) {
        // The two rules are guarded because a target may refuse either, and the other one is still
        // applied.
        Guarded(state, QStringLiteral("Update Rule"), {}, [&] { fkDest->SetUpdateRule(fkSource->GetUpdateRule()); });
        Guarded(state, QStringLiteral("Delete Rule"), {}, [&] { fkDest->SetDeleteRule(fkSource->GetDeleteRule()); });
        fkDest->SetReferringColumnNames(*fkSource->GetReferringColumnNames());
        fkDest->SetReferredColumnNames(*fkSource->GetReferredColumnNames());
    } else if (uniqueSource && uniqueDest) {
        // The old columns go before the new names are set, so that none of them remains next to
        // the new ones.
        if (TKLR_InterfaceList* columns = uniqueDest->GetColumns()) columns->Clear();
        uniqueDest->SetColumnNames(*uniqueSource->GetColumnNames());
    }
}

void TSchemaCompareScriptCollector::ApplyParameters(TCompareObjectState* state, IKLR_StoredProcedure* source,
                                                    IKLR_StoredProcedure* dest) {
    // A modification removes all parameters and builds them anew from the source. A merge skips
    // this: with source (a, b) and destination (a, x), a is updated, b is added and x stays.
    if (state->Action == caModifyDest) {
        // Backwards again, since each removal shortens the list that is being walked.
        for (int i = dest->GetOutputCount() - 1; i >= 0; --i) dest->RemoveParameter(dest->GetOutputParameter(i));
        for (int i = dest->GetInputCount() - 1; i >= 0; --i) dest->RemoveParameter(dest->GetInputParameter(i));
    }
    auto take = [&](IKLR_RoutineParameter* from) {
        const TKLR_RoutineParamType type = from->GetParameterType();
        // Looked up by name and direction, so an input and an output of the same name are two
        // different parameters. After a modification has cleared the list, each one is made anew.
        IKLR_RoutineParameter* to = dest->ParamByName(from->GetName(), type);
        const bool made = to == nullptr;
        if (made) {
            to = dest->CreateParameter(type);
            to->SetName(from->GetName());
        }
        to->SetDatatype(MapDatatype(-1, from->GetDatatype(), QString(), true));
        to->SetLength(from->GetLength());
        to->SetScale(from->GetScale());
        to->SetPrecision(from->GetPrecision());
        to->SetParamDefault(MapDefault(-1, from->GetDatatype(), from->GetParamDefault()));
        // A new parameter joins the procedure only after its type, sizes and default are set; one
        // that was found is already in the list.
        if (made) dest->AddParameter(to);
    };
    // Inputs are taken before outputs, each in the source's order.
    for (int i = 0; i < source->GetInputCount(); ++i) take(source->GetInputParameter(i));
    for (int i = 0; i < source->GetOutputCount(); ++i) take(source->GetOutputParameter(i));
}

void TSchemaCompareScriptCollector::ApplyColumns(TCompareObjectState* state, IKLR_Relation* dest) {
    for (int i = 0; i < state->Columns.Length(); ++i) {
        TCompareObjectState* sub = state->Columns[i];
        if (!sub || (!sub->SourceObject && !sub->DestObject)) continue;
        auto* sourceColumn = CollectorAs<IKLR_Column>(sub->SourceObject.get());
        auto* destColumn = CollectorAs<IKLR_Column>(sub->DestObject.get());
        // The compare state of each column decides what happens to it; its own action is not
        // consulted.
        switch (sub->CompareState) {
        case csExistsInSourceOnly: {
            IKLR_Schema* schema = dest->GetSchema();
            KLR_ASSERT(schema && schema->GetSchemaObjectFactory(), kCollectorUnit, "The destination has no object factory");
            // Made by the destination's factory, so that the column is of the kind the
            // destination's server uses and not a copy of the source's class.
            IKLR_BaseInterface* made = schema->GetSchemaObjectFactory()->CreateObject(otColumn);
            auto* column = CollectorAs<IKLR_Column>(made);
            KLR_ASSERT(column != nullptr, kCollectorUnit, "The destination factory made no column");
            try {
                // The relation is set before the attributes, so the column already knows its table
                // when they are assigned.
                column->SetRelation(dest);
                // Passes the column's own state, so that refused attributes are recorded on the
                // column; AppendCommentBlock collects them from there.
                DoSetColumnAttributes(sub, sourceColumn, column);
            } catch (...) {
                // The column is not yet in the relation's list at this point, so nobody else would
                // free it.
                FreeObject(made->GetImplementor());
                throw;
            }
            dest->AddColumn(column);
            break;
        }
        case csExistsInDestOnly:
            // a merge keeps what only the destination has, unless the compare looks that way too
            if ((state->Action != caMergeWithDest || Options.Contains(coReverseLookup)) && destColumn)
                if (auto* column = CollectorAs<IKLR_Column>(ByExactName(dest->GetColumns(), destColumn->GetName())))
                    dest->RemoveColumn(column);
            break;
        // `destColumn` belongs to the destination object itself. The change has to go to the
        // column of the same name in the copy, hence the lookup.
        case csExistsInBothButDifferent:
            if (destColumn)
                if (auto* column = CollectorAs<IKLR_Column>(ByExactName(dest->GetColumns(), destColumn->GetName())))
                    DoSetColumnAttributes(sub, sourceColumn, column);
            break;
        case csExistsInBothButEqual:
            break;
        }
    }
}

void TSchemaCompareScriptCollector::ConvertDatatype(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest) {
    TKLR_Datatype datatype = dtUnknown;
    QString subtype, length, precision, scale;
    // The migrator translates type, subtype and sizes together, because the sizes that fit depend
    // on the type it picks. The auto-increment flag is passed too, as it may influence that
    // choice.
    Migrator->ConvertDatatype(-1, source->GetDatatype(), source->GetName(), source->GetSubtype(), source->GetLength(),
                              source->GetPrecision(), source->GetScale(), otColumn, source->GetAutoInc(), datatype, subtype,
                              length, precision, scale);
    // The messages are recorded with the name of the column, and each value is guarded by itself,
    // so a refused length does not hold back the scale.
    const QString name = dest->GetName();
    Guarded(state, QStringLiteral("datatype"), name, [&] { dest->SetDatatype(datatype); });
    Guarded(state, QStringLiteral("subtype"), name, [&] { dest->SetSubtype(subtype); });
    Guarded(state, QStringLiteral("length"), name, [&] { dest->SetLength(length); });
    Guarded(state, QStringLiteral("precision"), name, [&] { dest->SetPrecision(precision); });
    Guarded(state, QStringLiteral("scale"), name, [&] { dest->SetScale(scale); });
}

void TSchemaCompareScriptCollector::ConvertDatatype(TCompareObjectState* state, IKLR_Domain* source, IKLR_Domain* dest) {
    TKLR_Datatype datatype = dtUnknown;
    QString subtype, length, precision, scale;
    // A domain has no auto-increment, so false is passed. The guards below give no object name,
    // since the state already stands for the domain itself.
    Migrator->ConvertDatatype(-1, source->GetDatatype(), source->GetName(), source->GetSubtype(), source->GetLength(),
                              source->GetPrecision(), source->GetScale(), otDomain, false, datatype, subtype, length,
                              precision, scale);
    Guarded(state, QStringLiteral("datatype"), {}, [&] { dest->SetDatatype(datatype); });
    Guarded(state, QStringLiteral("subtype"), {}, [&] { dest->SetSubtype(subtype); });
    Guarded(state, QStringLiteral("length"), {}, [&] { dest->SetLength(length); });
    Guarded(state, QStringLiteral("scale"), {}, [&] { dest->SetScale(scale); });
    Guarded(state, QStringLiteral("precision"), {}, [&] { dest->SetPrecision(precision); });
}

void TSchemaCompareScriptCollector::ConvertDatatype(TCompareObjectState* state, IKLR_RoutineParameter* source,
                                                    IKLR_RoutineParameter* dest) {
    TKLR_Datatype datatype = dtUnknown;
    QString subtype, length, precision, scale;
    // A parameter comes without a subtype, and the one the migrator returns is not applied.
    Migrator->ConvertDatatype(-1, source->GetDatatype(), source->GetName(), QString(), source->GetLength(),
                              source->GetPrecision(), source->GetScale(), otRoutineParameter, false, datatype, subtype,
                              length, precision, scale);
    const QString name = dest->GetName();
    Guarded(state, QStringLiteral("datatype"), name, [&] { dest->SetDatatype(datatype); });
    Guarded(state, QStringLiteral("length"), name, [&] { dest->SetLength(length); });
    Guarded(state, QStringLiteral("precision"), name, [&] { dest->SetPrecision(precision); });
    Guarded(state, QStringLiteral("scale"), name, [&] { dest->SetScale(scale); });
}

// ---- hooks

void TSchemaCompareScriptCollector::DoSetColumnAttributes(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest) {
    // Only a new column takes the source's name; an existing one keeps its own, even if the two
    // were matched without regard to case. It has to come first, because the messages below use
    // the destination's name.
    if (dest->IsNew()) dest->SetName(source->GetName());
    ConvertDatatype(state, source, dest);
    IKLR_SchemaOptions* options = DestSchema ? DestSchema->GetSchemaOptions() : nullptr;
    // Domains are carried over only if the destination knows them and the compare looked at them;
    // otherwise the column keeps the converted plain type.
    if (options && options->SupportsObjectType(otDomain) && !Options.Contains(coIgnoreColumnDomain)) {
        try {
            dest->SetDomainName(source->GetDomainName());
        } catch (...) {
            // the column keeps its domain
        }
    }
    // Read after a new column has been named, so its messages do not come out nameless.
    const QString name = dest->GetName();
    Guarded(state, QStringLiteral("nullable"), name, [&] { dest->SetNotNULL(source->GetNotNULL()); });
    Guarded(state, QStringLiteral("auto-inc"), name, [&] { dest->SetAutoInc(source->GetAutoInc()); });
    Guarded(state, QStringLiteral("primary key"), name, [&] { dest->SetPrimaryKey(source->GetPrimaryKey()); });
    if (!Options.Contains(coIgnoreDefault))
        Guarded(state, QStringLiteral("default"), name,
                [&] { dest->SetDefault(MapDefault(-1, source->GetDatatype(), source->GetDefault())); });
    // The expression is copied as text without any translation, so it is taken over only between
    // schemas of the same type. Otherwise the column's computed text is left as it is.
    Guarded(state, QStringLiteral("computed by"), name, [&] {
        if (SchemaTypesEqual()) dest->SetComputedBy(source->GetComputedBy());
    });
}

void TSchemaCompareScriptCollector::DoSetViewAttributes(TCompareObjectState* state, IKLR_View* source, IKLR_View* dest) {
    // The one hook for a top-level kind that does work in the base class; the empty ones below are
    // there for the collectors of single targets.
    Guarded(state, QStringLiteral("view source"), dest->GetName(), [&] { dest->SetViewSource(*source->GetViewSource()); });
}

// The empty hooks run at the end of the matching Apply function, when the common attributes are
// already on the copy, so an override adds to them or replaces them.
void TSchemaCompareScriptCollector::DoSetAliasAttributes(TCompareObjectState*, IKLR_Alias*, IKLR_Alias*) {}
void TSchemaCompareScriptCollector::DoSetDefaultAttributes(TCompareObjectState*, IKLR_Default*, IKLR_Default*) {}
void TSchemaCompareScriptCollector::DoSetRuleAttributes(TCompareObjectState*, IKLR_Rule*, IKLR_Rule*) {}
void TSchemaCompareScriptCollector::DoSetDomainAttributes(TCompareObjectState*, IKLR_Domain*, IKLR_Domain*) {}
void TSchemaCompareScriptCollector::DoSetSequenceAttributes(TCompareObjectState*, IKLR_Sequence*, IKLR_Sequence*) {}
void TSchemaCompareScriptCollector::DoSetConstraintAttributes(TCompareObjectState*, IKLR_Constraint*, IKLR_Constraint*) {}
void TSchemaCompareScriptCollector::DoSetExceptionAttributes(TCompareObjectState*, IKLR_Exception*, IKLR_Exception*) {}
void TSchemaCompareScriptCollector::DoSetTableAttributes(TCompareObjectState*, IKLR_Table*, IKLR_Table*) {}
void TSchemaCompareScriptCollector::DoSetProcedureAttributes(TCompareObjectState*, IKLR_StoredProcedure*,
                                                             IKLR_StoredProcedure*) {}
void TSchemaCompareScriptCollector::DoSetFunctionAttributes(TCompareObjectState*, IKLR_StoredFunction*,
                                                            IKLR_StoredFunction*) {}
void TSchemaCompareScriptCollector::DoSetModuleAttributes(TCompareObjectState*, IKLR_StoredModule*, IKLR_StoredModule*) {}
void TSchemaCompareScriptCollector::DoSetTriggerAttributes(TCompareObjectState*, IKLR_Trigger*, IKLR_Trigger*) {}
void TSchemaCompareScriptCollector::DoSetIndexAttributes(TCompareObjectState*, IKLR_Index*, IKLR_Index*) {}

// Taken over unchanged by default. Column and parameter defaults both pass through here, so a
// target that writes defaults differently needs to override only this.
QString TSchemaCompareScriptCollector::MapDefault(int, TKLR_Datatype, const QString& defaultText) { return defaultText; }

// Used here for routine parameters only; columns and domains get their types from the migrator.
// The base version keeps the source type.
TKLR_Datatype TSchemaCompareScriptCollector::MapDatatype(int, TKLR_Datatype datatype, const QString&, bool) {
    return datatype;
}

// Answers false if either schema is missing, which also keeps computed columns from being copied
// in that case.
bool TSchemaCompareScriptCollector::SchemaTypesEqual() {
    return SourceSchema && DestSchema && SourceSchema->GetSchemaType() == DestSchema->GetSchemaType();
}
