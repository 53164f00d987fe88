// The default script collector: turns the actions chosen on the states of a schema compare into
// one DDL script that brings the destination schema in line with the source.
//
// Objects to create are made by the migrator of the pair (the migrator registry) and give their
// creation statements; objects to drop give their drop statements; objects to change are
// changed on a copy of the destination object, which gives the statements of its change.
// Attributes the copy refuses are listed in a comment block above the statements, as are the
// errors of the migrator for an object it was asked to create. Every text written inside a
// comment has its comment closer broken up, so that no name ends a comment early.
//
// Server-specific collectors derive from this class and replace the DoSet...Attributes hooks;
// they are made by the compare registry through the same four arguments.
//
// Ownership: the states are the caller's (shared with it, neither copied nor freed); the target
// script is the caller's; the migrator and the changed copies are the collector's and live as
// long as it does. The script lines stored into created objects' states outlive it. Freeing the
// collector also lets the migrator registry let go of the pair's plug-in, after the migrator.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "uSchemaCompareFactory.h"
#include "uSchemaMigration.h"

class KStringList;

class TSchemaCompareScriptCollector : public TAbstractScriptCollector {
public:
    TSchemaCompareScriptCollector(const TCompareStateList& states, IKLR_Schema* sourceSchema, IKLR_Schema* destSchema,
                                  TCompareOptions options);
    ~TSchemaCompareScriptCollector() override;

    // One pass; `strings` becomes the target when none is set yet (a target is required)
    void CollectScripts(TKLR_ObjectType objectType, TCompareActions actions, KStringList* strings) override;
    // The whole script into `strings`, in the fixed order of passes
    void CollectScripts(KStringList* strings) override;

    // The hooks, called after the common attributes are applied to the changed copy `dest`
    virtual void DoSetAliasAttributes(TCompareObjectState* state, IKLR_Alias* source, IKLR_Alias* dest);
    virtual void DoSetDefaultAttributes(TCompareObjectState* state, IKLR_Default* source, IKLR_Default* dest);
    virtual void DoSetRuleAttributes(TCompareObjectState* state, IKLR_Rule* source, IKLR_Rule* dest);
    virtual void DoSetDomainAttributes(TCompareObjectState* state, IKLR_Domain* source, IKLR_Domain* dest);
    virtual void DoSetSequenceAttributes(TCompareObjectState* state, IKLR_Sequence* source, IKLR_Sequence* dest);
    virtual void DoSetConstraintAttributes(TCompareObjectState* state, IKLR_Constraint* source, IKLR_Constraint* dest);
    virtual void DoSetExceptionAttributes(TCompareObjectState* state, IKLR_Exception* source, IKLR_Exception* dest);
    // `state` is the column's own state; the base copies the column's attributes
    virtual void DoSetColumnAttributes(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest);
    virtual void DoSetTableAttributes(TCompareObjectState* state, IKLR_Table* source, IKLR_Table* dest);
    // The base copies the view source
    virtual void DoSetViewAttributes(TCompareObjectState* state, IKLR_View* source, IKLR_View* dest);
    virtual void DoSetProcedureAttributes(TCompareObjectState* state, IKLR_StoredProcedure* source, IKLR_StoredProcedure* dest);
    virtual void DoSetFunctionAttributes(TCompareObjectState* state, IKLR_StoredFunction* source, IKLR_StoredFunction* dest);
    virtual void DoSetModuleAttributes(TCompareObjectState* state, IKLR_StoredModule* source, IKLR_StoredModule* dest);
    virtual void DoSetTriggerAttributes(TCompareObjectState* state, IKLR_Trigger* source, IKLR_Trigger* dest);
    virtual void DoSetIndexAttributes(TCompareObjectState* state, IKLR_Index* source, IKLR_Index* dest);
    // After the statements of a changed table and before its parts are made: the statements a
    // server needs beyond the copy's own (the base: none). `dest` is the changed copy
    virtual void AfterTableChange(TCompareObjectState* state, IKLR_Table* source, IKLR_Table* dest) {}
    // The default expression for the destination (the base: unchanged)
    virtual QString MapDefault(int index, TKLR_Datatype datatype, const QString& defaultText);
    // The statement that ends a script of the destination's (a COMMIT where its definitions wait
    // for one); the base: none
    virtual QString ClosingStatement();

    // The datatype unchanged
    TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool flag);
    // Source and destination schema of the same type
    bool SchemaTypesEqual();

    // One state of each kind, by its action
    void DoAlias(TCompareObjectState* state);
    void DoTable(TCompareObjectState* state);
    void DoView(TCompareObjectState* state);
    void DoIndex(TCompareObjectState* state);
    void DoDomain(TCompareObjectState* state);
    void DoTrigger(TCompareObjectState* state);
    void DoStoredProcedure(TCompareObjectState* state);
    void DoStoredFunction(TCompareObjectState* state);
    void DoSequence(TCompareObjectState* state);
    void DoConstraint(TCompareObjectState* state);
    void DoException(TCompareObjectState* state);
    void DoStoredModule(TCompareObjectState* state);
    void DoDefault(TCompareObjectState* state);
    void DoRule(TCompareObjectState* state);

    // The creation statements of the state's source object, made by the migrator
    void MigrateObjectToDestination(TCompareObjectState* state);
    // The drop statements of a destination object
    void ExtractDropDDL(IKLR_BaseInterface* object);
    // The comment block of the state's refused attributes, then the copy's change statements
    void ExtractModifiedDDL(TCompareObjectState* state, IKLR_DDLExtractable* extractable);
    // Datatype, subtype, length, precision and scale of the source converted by the migrator
    // and applied to the destination one by one (refusals reported on `state`)
    void ConvertDatatype(TCompareObjectState* state, IKLR_Column* source, IKLR_Column* dest);
    void ConvertDatatype(TCompareObjectState* state, IKLR_Domain* source, IKLR_Domain* dest);
    void ConvertDatatype(TCompareObjectState* state, IKLR_RoutineParameter* source, IKLR_RoutineParameter* dest);
    // Runs one assignment; a refusal (EAttributeCannotBeModified) becomes the state's message
    // for `attribute` (naming `objectName` when given), anything else goes on to the caller
    static void Guarded(TCompareObjectState* state, const QString& attribute, const QString& objectName,
                        const std::function<void()>& assign);

    KStringList* TargetScript = nullptr;  // the caller's
    TCompareStateList States;
    IPtr<IKLR_Schema> SourceSchema;
    IPtr<IKLR_Schema> DestSchema;
    TCompareOptions Options;
    std::unique_ptr<TCustomSchemaMigrator> Migrator;
    TObjIndexToMessageMap ObjIndexToMessageMap;
    // The implementing objects of the changed copies made while collecting (owned)
    std::vector<TObject*> ChangedCopies;

private:
    friend struct TCollectorSteps;
    struct TKindRule;
    static const TKindRule* RuleOf(TKLR_ObjectType kind);
    void DoKind(TCompareObjectState* state, TKLR_ObjectType kind);
    void Modify(TCompareObjectState* state, const TKindRule& rule);
    void SubObjects(TCompareObjectState* state, bool table, TCompareActions actions);
    void AppendCommentBlock(TCompareObjectState* state);
    // The changed copy of the state's destination object, kept with the collector
    IKLR_BaseInterface* CopyOf(TCompareObjectState* state);
    void ApplyColumns(TCompareObjectState* state, IKLR_Relation* dest);
    void ApplyIndexColumns(TCompareObjectState* state, IKLR_Index* source, IKLR_Index* dest);
    void ApplyConstraint(TCompareObjectState* state, IKLR_Constraint* source, IKLR_Constraint* dest);
    void ApplyParameters(TCompareObjectState* state, IKLR_StoredProcedure* source, IKLR_StoredProcedure* dest);
};

// A text to write inside a comment: every comment closer broken up ("* /")
QString CommentSafe(const QString& text);
