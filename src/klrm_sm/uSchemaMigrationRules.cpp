// The migrator's rules for sequences, external functions, exceptions, default objects, rules,
// aliases, stored modules, procedures and functions, indices, constraints and triggers. Every
// rule follows the common pattern of MigrateCommon; the table below says per kind when the new
// object enters the result list, whether its description is carried and its two texts.
#include <algorithm>

#include "uKLR_DBExceptions.h"
#include "uKLR_DBObjects.h"
#include "uSchemaMigration.h"
#include "uSchemaMigrationKinds.h"

namespace {

// Unit name handed to the assertions of the rules below, so a failed one can be traced to this
// unit whichever rule raised it.
const char* const kRulesUnit = "Modules\\uSchemaMigration";

using TKind = TDefaultSchemaMigrator::TKindEntry;

// Kind, before naming, renamed after naming, description, delimited-name warning, final message
const TKind KINDS[] = {
    {otTable, true, true, true, "Name for table \"%1\" has become a delimited identifier.", "Migrated table \"%1\""},
    {otDomain, true, true, true, "Name for domain \"%1\" has become a delimited identifier.", "Migrated domain \"%1\""},
    {otView, true, true, true, "Name for view \"%1\" has become a delimited identifier.", "Migrated view \"%1\""},
    {otSequence, true, false, true, "Name for sequence \"%1\" has become a delimited identifier.", "Migrated sequence \"%1\""},
    {otExternalFunction, false, false, true, "Name for external function \"%1\" has become a delimited identifier.",
     "Migrated external function \"%1\""},
    {otException, true, false, true, "Name for exception \"%1\" has become a delimited identifier.", "Migrated exception \"%1\""},
    {otDefault, true, false, false, "Name for Default \"%1\" has become a delimited identifier.", "Migrated Default \"%1\""},
    {otRule, true, false, false, "Name for Rule \"%1\" has become a delimited identifier.", "Migrated Rule \"%1\""},
    {otAlias, true, false, false, "Name for Alias \"%1\" has become a delimited identifier.", "Migrated Alias \"%1\""},
    {otStoredModule, true, false, true, "Name for module \"%1\" has become a delimited identifier.", "Migrated module \"%1\""},
    {otStoredProcedure, true, false, true, "Name for procedure \"%1\" has become a delimited identifier.",
     "Migrated procedure \"%1\""},
    {otStoredFunction, true, false, true, "Name for function \"%1\" has become a delimited identifier.",
     "Migrated function \"%1\""},
    {otIndex, false, false, true, "Name for index \"%1\" has become a delimited identifier.", "Migrated index \"%1\""},
    {otConstraint, false, false, true, "Name for constraint \"%1\" has become a delimited identifier.",
     "Migrated constaint \"%1\""},
    {otTrigger, false, false, true, "Name for trigger \"%1\" has become a delimited identifier.", "Migrated trigger \"%1\""},
};

// Narrows the object made for the target to the interface a rule needs. `what` serves just the
// message: an object that is no sequence raises "The target factory made no sequence" before the
// rule has called a setter on it. The result points to the same object as `made`, so no ownership
// changes here.
template <class I>
I* RulesAs(IKLR_SchemaObject* made, const char* what) {
    I* target = Supports<I>(made);
    KLR_ASSERT(target != nullptr, kRulesUnit, QStringLiteral("The target factory made no %1").arg(QLatin1String(what)));
    return target;
}

}  // namespace

// Searches KINDS from the top and returns a reference into that static table, so the reference
// stays valid for as long as the program runs. The first match wins. For otIndex the row reads
// false, false, true: the index enters the result list after naming, is not renamed afterwards,
// and its description is carried.
const TDefaultSchemaMigrator::TKindEntry& TDefaultSchemaMigrator::Kind(TKLR_ObjectType kind) {
    for (const TKind& k : KINDS)
        if (k.Type == kind) return k;
    // No return follows, so KLR_AssertFailed has to raise. A new object type needs its row in
    // KINDS before a rule can ask for it.
    KLR_AssertFailed(kRulesUnit, "Kind", QStringLiteral("ObjectType %1 has no migration rule").arg(int(kind)));
}

// The lambda is the part of the work that is particular to sequences: MigrateCommon calls it with
// the object made for the target, and it copies the values from `source`. The rules below are
// built the same way, with their own interface and attributes.
void TDefaultSchemaMigrator::MigrateSequence(int index, IKLR_Sequence* source) {
    MigrateCommon(index, source, Kind(otSequence), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_Sequence>(made, "sequence");
        // The running value depends on an option, while the three settings below are copied either
        // way. With a source that started at 1 and now stands at 500, the target is given 500 if
        // moSequenceCopyValue is set; otherwise its current value is not touched here.
        if (Options.Contains(moSequenceCopyValue)) target->SetCurrentValue(source->GetCurrentValue());
        target->SetInitialValue(source->GetInitialValue());
        target->SetIncrement(source->GetIncrement());
        target->SetMaxValue(source->GetMaxValue());
        // Called after the copying, so whatever DoMigrateSequence sets on the target is not
        // overwritten by this rule. The other rules that end in a DoMigrate call rely on the same
        // order.
        DoMigrateSequence(index, source, target);
    });
}

void TDefaultSchemaMigrator::MigrateExternalFunction(int index, IKLR_ExternalFunction* source) {
    MigrateCommon(index, source, Kind(otExternalFunction), [&](IKLR_SchemaObject* made) {
        // This rule copies no attribute itself: beyond the common pattern, everything about an
        // external function is left to DoMigrateExternalFunction.
        DoMigrateExternalFunction(index, source, RulesAs<IKLR_ExternalFunction>(made, "external function"));
    });
}

void TDefaultSchemaMigrator::MigrateException(int index, IKLR_Exception* source) {
    MigrateCommon(index, source, Kind(otException), [&](IKLR_SchemaObject* made) {
        // The message text is the one attribute copied for an exception, and no DoMigrate call
        // follows it, unlike in the neighbouring rules.
        RulesAs<IKLR_Exception>(made, "exception")->SetMessage(source->GetMessage());
    });
}

void TDefaultSchemaMigrator::MigrateDefault(int index, IKLR_Default* source) {
    MigrateCommon(index, source, Kind(otDefault), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_Default>(made, "default object");
        // The default is passed on as the source gives it. An adaptation to the target belongs in
        // DoMigrateDefault, which finds the value already set and can replace it.
        target->SetDefaultValue(source->GetDefaultValue());
        DoMigrateDefault(index, source, target);
    });
}

void TDefaultSchemaMigrator::MigrateRule(int index, IKLR_Rule* source) {
    MigrateCommon(index, source, Kind(otRule), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_Rule>(made, "rule");
        // The rule's text goes over unaltered as well, which leaves DoMigrateRule a complete
        // target to adjust.
        target->SetRuleSource(source->GetRuleSource());
        DoMigrateRule(index, source, target);
    });
}

void TDefaultSchemaMigrator::MigrateAlias(int index, IKLR_Alias* source) {
    MigrateCommon(index, source, Kind(otAlias), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_Alias>(made, "alias");
        // An alias refers to its object by schema name and object name, so two texts are enough
        // and no object is looked up in the result schema.
        target->SetRefSchemaName(source->GetRefSchemaName());
        target->SetRefObjectName(source->GetRefObjectName());
        DoMigrateAlias(index, source, target);
    });
}

void TDefaultSchemaMigrator::MigrateStoredModule(int index, IKLR_StoredModule* source) {
    MigrateCommon(index, source, Kind(otStoredModule), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_StoredModule>(made, "stored module");
        // The header is copied when the source reports one and both modules hand out a header
        // object. A header without a source list gives the target an empty list, so the null
        // pointer is not dereferenced.
        if (source->GetHasHeader() && source->GetHeader() && target->GetHeader())
            target->GetHeader()->SetSource(source->GetHeader()->GetSource() ? *source->GetHeader()->GetSource() : KStringList());
        // Same conditions as for the header, but the target must also be told that it has a body.
        if (source->GetHasBody() && source->GetBody() && target->GetBody()) {
            target->GetBody()->SetSource(source->GetBody()->GetSource() ? *source->GetBody()->GetSource() : KStringList());
            // Set inside the condition, so a target that hands out no body object is not marked as
            // having a body.
            target->SetHasBody(true);
        }
        DoMigrateStoredModule(index, source, target);
    });
}

// Serves the inputs and outputs of procedures and the inputs and result of functions. The target
// routine makes the parameter, the values are copied, the matching DoMigrate call may adjust them,
// and after that the parameter joins the routine.
void TDefaultSchemaMigrator::MigrateRoutineParameter(int index, IKLR_RoutineParameter* source, IKLR_Routine* target,
                                                     bool function) {
    IKLR_RoutineParameter* p = target->CreateParameter(source->GetParameterType());
    KLR_ASSERT(p != nullptr, kRulesUnit, "The target routine made no parameter");
    // Until AddParameter has succeeded the new parameter belongs to no routine. The guard holds it
    // meanwhile, so that an exception from a setter or a DoMigrate call does not leave it without
    // an owner.
    TNewObject guard(p);
    p->SetName(source->GetName());
    p->SetRoutine(target);
    p->SetDatatype(source->GetDatatype());
    p->SetLength(source->GetLength());
    p->SetScale(source->GetScale());
    p->SetPrecision(source->GetPrecision());
    p->SetParamDefault(source->GetParamDefault());
    p->SetParameterType(source->GetParameterType());
    p->SetDomain(source->GetDomain());
    // `function` does nothing but choose between the two calls. Both run before AddParameter, so
    // the parameter is complete by the time the routine receives it.
    if (function) DoMigrateFunctionParameter(index, source, p);
    else DoMigrateProcedureParameter(index, source, p);
    target->AddParameter(p);
    // Must stay behind AddParameter. Released earlier, the parameter would have no owner if
    // AddParameter raised; not released at all, it would be held by the guard and the routine at
    // once.
    guard.Release();
}

namespace {
// The routine attributes a target may refuse, each with its error
void CopyRoutineAttributes(TDefaultSchemaMigrator& m, int index, IKLR_Routine* source, IKLR_Routine* target) {
    // The setters sit in separate try blocks, so a target that refuses "deterministic" is still
    // offered the SQL indication. A refusal becomes an error message for the object at `index`,
    // and its migration carries on.
    try {
        target->SetDeterministic(source->GetDeterministic());
    } catch (const std::exception&) {
        m.AddMessage(index, mlError, QStringLiteral("Target datasource doesn't support the \"deterministic\" attribute."));
    }
    try {
        target->SetSQLIndication(source->GetSQLIndication());
    } catch (const std::exception&) {
        m.AddMessage(index, mlError, QStringLiteral("Target datasource doesn't support the \"SQL indication\" attribute."));
    }
}
}  // namespace

void TDefaultSchemaMigrator::MigrateStoredProcedure(int index, IKLR_StoredProcedure* source) {
    MigrateCommon(index, source, Kind(otStoredProcedure), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_StoredProcedure>(made, "stored procedure");
        // A procedure without a source list gives the target an empty one, so the setter is called
        // in both cases.
        target->SetProcedureSource(source->GetProcedureSource() ? *source->GetProcedureSource() : KStringList());
        // Inputs go first and outputs second, each group in source order. Two inputs and one
        // output are therefore added to the target as input 0, input 1, output 0.
        for (int i = 0; i < source->GetInputCount(); ++i)
            MigrateRoutineParameter(index, source->GetInputParameter(i), target, false);
        for (int i = 0; i < source->GetOutputCount(); ++i)
            MigrateRoutineParameter(index, source->GetOutputParameter(i), target, false);
        // The helper is a free function, so it is given the migrator in order to add its messages.
        // It handles the two attributes that procedures and functions share.
        CopyRoutineAttributes(*this, index, source, target);
        DoMigrateStoredProcedure(index, source, target);
    });
}

void TDefaultSchemaMigrator::MigrateStoredFunction(int index, IKLR_StoredFunction* source) {
    MigrateCommon(index, source, Kind(otStoredFunction), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_StoredFunction>(made, "stored function");
        target->SetFunctionSource(source->GetFunctionSource() ? *source->GetFunctionSource() : KStringList());
        // Passing true sends the parameters to DoMigrateFunctionParameter instead of the procedure
        // variant.
        for (int i = 0; i < source->GetInputCount(); ++i)
            MigrateRoutineParameter(index, source->GetInputParameter(i), target, true);
        // The result is optional. When there is one, it takes the same path as the inputs and is
        // added after them; what sets it apart is the parameter type it brings from the source.
        if (IKLR_RoutineParameter* result = source->GetResult()) MigrateRoutineParameter(index, result, target, true);
        CopyRoutineAttributes(*this, index, source, target);
        // This attribute is read from the stored function and not from the common routine
        // interface, so it is handled here and not in CopyRoutineAttributes. A refusal is reported
        // the same way and does not stop the migration.
        try {
            target->SetNullCallBehaviour(source->GetNullCallBehaviour());
        } catch (const std::exception&) {
            AddMessage(index, mlError, QStringLiteral("Target datasource doesn't support the \"null call behaviour\" attribute."));
        }
        DoMigrateStoredFunction(index, source, target);
    });
}

void TDefaultSchemaMigrator::MigrateIndex(int index, IKLR_Index* source) {
    // Checked here because the feature tests below already read the source, before MigrateCommon
    // is entered.
    KLR_ASSERT(source != nullptr, kRulesUnit, "No index to migrate");
    IKLR_SchemaOptions* to = TargetSchema->GetSchemaOptions();
    // An index the target cannot hold is turned away before MigrateCommon, so no target index is
    // made for it. The error message naming the index and its table is what remains of it.
    if (source->GetFullTextIndex() && !to->SupportsGeneralFeature(feFullTextIndices)) {
        AddMessage(index, mlError,
                   QStringLiteral("Target datasource doesn't support full text indices, index \"%1\" (table \"%2\") not "
                                  "migrated.")
                       .arg(source->GetName(), source->GetRelationName()));
        return;
    }
    // The same early exit for an index on an expression. An index that is both full text and on an
    // expression gets one message, from whichever test fails first.
    if (source->IsExpressionIndex() && !to->SupportsGeneralFeature(feExpressionIndices)) {
        AddMessage(index, mlError,
                   QStringLiteral("Target datasource doesn't support expression indices, index \"%1\" (table \"%2\") not "
                                  "migrated.")
                       .arg(source->GetName(), source->GetRelationName()));
        return;
    }
    MigrateCommon(index, source, Kind(otIndex), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_Index>(made, "index");
        target->SetActive(source->GetActive());
        target->SetRelationName(source->GetRelationName());
        // The relation is linked when ResultRelation finds one. Otherwise the index keeps the
        // relation name set above and its relation is left alone.
        if (IKLR_Relation* relation = ResultRelation(index, source->GetRelation(), source->GetRelationName()))
            target->SetRelation(relation);
        target->SetUnique(source->GetUnique());
        target->SetFullTextIndex(source->GetFullTextIndex());
        target->SetExpression(source->GetExpression());
        // TransferNames fills this list from the source's column names. It is set even when the
        // source has no name list, so the target then receives an empty one.
        KStringList names;
        if (KStringList* sourceNames = source->GetColumnNames()) TransferNames(index, *sourceNames, names);
        target->SetColumnNames(names);
        // The source's order is set first and corrected below if the target cannot mix directions.
        const TIndexSortOrder order = source->GetSortOrder();
        target->SetSortOrder(order);
        // A target without mixed directions gets the direction of the first column for the whole
        // index. For columns A ascending and B descending, `first` is soAscending, the warning
        // says ASC, and B loses its descending order.
        if (order == soMultiDirectional && !to->SupportsGeneralFeature(feMultiDirectionalIndices)) {
            const TIndexSortOrder first = source->GetColumnSortOrder(0);
            // With a single column there is no second direction to lose, so no warning is given.
            if (names.Count() > 1)
                AddMessage(index, mlWarning,
                           QStringLiteral("Target datasource doesn't support multidirectional indices, index \"%1\" "
                                          "defaulted to first column sort-order (%2).")
                               .arg(source->GetName(), first == soAscending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
            target->SetSortOrder(first);
        } else {
            // The directions are copied by position, up to the number of transferred names.
            // Position i must therefore mean the same column in the source and in `names`.
            for (int i = 0; i < names.Count(); ++i) target->SetColumnSortOrder(i, source->GetColumnSortOrder(i));
        }
    });
}

void TDefaultSchemaMigrator::MigrateConstraint(int index, IKLR_Constraint* source) {
    // The constraint type is read from the source right below, before MigrateCommon is entered.
    KLR_ASSERT(source != nullptr, kRulesUnit, "No constraint to migrate");
    // The factory needs the constraint type to choose the class, so the object is made here and
    // handed to MigrateCommon as its last argument. The lambda ignores its own parameter and works
    // on `made`, which already has the constraint interface.
    auto* made = Supports<IKLR_Constraint>(
        TargetSchema->GetSchemaObjectFactory()->CreateConstraintObject(source->GetConstraintType()));
    KLR_ASSERT(made != nullptr, kRulesUnit, "The target factory made no constraint");
    MigrateCommon(
        index, source, Kind(otConstraint),
        [&](IKLR_SchemaObject*) {
            IKLR_Constraint* target = made;
            // A name the source server made is left to a target server that makes such names
            // itself: its own numbering has given it to another key meanwhile
            const TKLR_SchemaType to = TargetSchema->GetSchemaType();
            if (IsServerGeneratedName(source->GetName()) && (to == stInterBase || to == stFirebird)) target->SetName(QString());
            // The relation object is linked when ResultRelation finds it; the relation name is set
            // in either case, through NewName.
            if (IKLR_Relation* relation = ResultRelation(index, source->GetRelation(), source->GetRelationName()))
                target->SetRelation(relation);
            target->SetRelationName(NewName(index, source->GetRelationName()));
            // The source's interface decides which details are copied, and the same interface is
            // then asked of the target. If the target lacks it, the details are passed over
            // without a message. A constraint of another type goes straight on to
            // DoMigrateConstraint.
            if (auto* unique = Supports<IKLR_UniqueConstraint>(source)) {
                KStringList names;
                if (unique->GetColumnNames()) TransferNames(index, *unique->GetColumnNames(), names);
                if (auto* to = Supports<IKLR_UniqueConstraint>(target)) to->SetColumnNames(names);
            } else if (auto* check = Supports<IKLR_CheckConstraint>(source)) {
                // The condition text is copied as it stands; changes for the target's dialect are
                // left to DoMigrateConstraint.
                if (auto* to = Supports<IKLR_CheckConstraint>(target)) to->SetCheckSource(check->GetCheckSource());
            } else if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(source)) {
                if (auto* to = Supports<IKLR_ForeignKeyConstraint>(target)) {
                    // The schema of the referred table is kept just under MIG_OWNER_EXISTING.
                    // Without that option it is emptied, so the foreign key names its table
                    // without a schema.
                    to->SetRefRelationSchemaName(HasAdditionalOption(MIG_OWNER_EXISTING) ? NewName(index, fk->GetRefRelationSchemaName())
                                                                                        : QString());
                    // The referred table and constraint may have been given other names in this
                    // migration, so both go through NewName like the constraint's own table.
                    to->SetRefRelationName(NewName(index, fk->GetRefRelationName()));
                    to->SetRefConstraintName(NewName(index, fk->GetRefConstraintName()));
                    // Update and delete rule are tried separately, so losing one does not cost the
                    // other. A refusal is a warning here, not an error: the foreign key itself is
                    // still migrated.
                    try {
                        to->SetUpdateRule(fk->GetUpdateRule());
                    } catch (const std::exception&) {
                        AddMessage(index, mlWarning, QStringLiteral("Target datasource doesn't support \"update rule\" attribute."));
                    }
                    try {
                        to->SetDeleteRule(fk->GetDeleteRule());
                    } catch (const std::exception&) {
                        AddMessage(index, mlWarning, QStringLiteral("Target datasource doesn't support \"delete rule\" attribute."));
                    }
                    // Two separate lists, each passed through TransferNames in its own order.
                    // Referred and referring columns belong together by position, so neither list
                    // may be reordered on its own.
                    KStringList referred, referring;
                    if (fk->GetReferredColumnNames()) TransferNames(index, *fk->GetReferredColumnNames(), referred);
                    to->SetReferredColumnNames(referred);
                    if (fk->GetReferringColumnNames()) TransferNames(index, *fk->GetReferringColumnNames(), referring);
                    to->SetReferringColumnNames(referring);
                }
            }
            // Reached for every constraint type, after the branch above has filled in what it
            // could.
            DoMigrateConstraint(index, source, target);
        },
        made);
}

void TDefaultSchemaMigrator::MigrateTrigger(int index, IKLR_Trigger* source) {
    MigrateCommon(index, source, Kind(otTrigger), [&](IKLR_SchemaObject* made) {
        auto* target = RulesAs<IKLR_Trigger>(made, "trigger");
        target->SetActive(source->GetActive());
        target->SetRelationName(source->GetRelationName());
        // Whatever ResultRelation answers is set, a null included, whereas the index and
        // constraint rules set the relation only when one was found.
        target->SetRelation(ResultRelation(index, source->GetRelation(), source->GetRelationName()));
        target->SetFireTiming(source->GetFireTiming());
        target->SetFireOperations(source->GetFireOperations());
        target->SetSource(source->GetSource());
        // Both names share one try block: if the first setter raises, the second is not called,
        // and a single message covers the two.
        try {
            target->SetRefOldAs(source->GetRefOldAs());
            target->SetRefNewAs(source->GetRefNewAs());
        } catch (const std::exception&) {
            AddMessage(index, mlError, QStringLiteral("Target datasource doesn't support changing the \"old\" or \"new\" references."));
        }
        // The condition has its own block, so its refusal does not keep the column list below from
        // being tried.
        try {
            target->SetWhenCondition(source->GetWhenCondition());
        } catch (const std::exception&) {
            AddMessage(index, mlError, QStringLiteral("Target datasource doesn't support conditional triggers."));
        }
        // A trigger without a column list passes an empty list, so the target's setter is called
        // for every trigger.
        try {
            target->SetForUpdateOfColumns(source->GetForUpdateOfColumns() ? *source->GetForUpdateOfColumns() : KStringList());
        } catch (const std::exception&) {
            AddMessage(index, mlError, QStringLiteral("Target datasource doesn't support firing for specified columns only."));
        }
        DoMigrateTrigger(index, source, target);
    });
}
