// The schema migrator: converts objects of a source schema into new, unsaved objects of a target
// schema (possibly of another server type). It writes to neither database: the new objects are
// made by the target schema's object factory and go to the caller's result list; every source
// object gets a list of messages (names changed, objects or attributes dropped, datatypes
// mapped, descriptions lost). CreateObjects (uSchemaMigrationGeneral.h) then runs their DDL in
// the target.
//
// Server-specific migrators derive from TDefaultSchemaMigrator and replace the datatype and
// default mapping, the column and index rules and the DoMigrate hooks, which every rule calls
// after the common attributes are copied and before the description is handled.
//
// Ownership: the caller owns the source list, the result list with the new objects in it and the
// message lists of every run (TMigrationMessageList holds them); the migrator only writes into
// the array of the current run. The additional options pass to the migrator. A rule that fails
// raises (an assertion error for a kind the target factory does not make, an empty enumeration
// list, an error of the target objects outside the guarded attributes); the run ends there and
// the messages recorded so far stay with the caller. One failure is not fatal: a source object of
// a generic data source (ODBC, ADO) that raises "not supported" while its rule reads it (a view's
// source, which such a source cannot tell) gets one error at its index, the target objects its
// rule had made are dropped, and the run goes on with the next object.
//
// A migrator is used by one thread at a time; the callback is called synchronously.
#pragma once

#include <array>
#include <unordered_map>
#include <unordered_set>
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

enum TMigrationOption : uint8_t {
    moNormalizeName, moUpperCaseName, moLowerCaseName, moReplaceSpaceWithUnderScore, moConcatUnderScoreToReserved,
    moOverwrite, moPromptBeforeOverwrite, moCopyGrants, moTableCopyDomains, moTableCopyConstraints,
    moTableCopyIndices, moTableCopyTriggers, moTableNoDomains, moTableDefaultPKNaming, moSequenceCopyValue
};
// Bit n stands for the option of ordinal n; every option fits the 16 bits the set is stored in
using TMigrationOptions = KSet<TMigrationOption>;
static_assert(int(moSequenceCopyValue) < 16);

class TCustomSchemaMigrator;

// Progress: the migrator (nil when CreateObjects calls), the text, the objects handled so far
// and their total
using TMigrationCallback = std::function<void(TCustomSchemaMigrator* sender, const QString& msg, int current, int max)>;

// Whether a constraint's name is one the InterBase family's servers make for keys declared
// without a name (INTEG_n, RDB$PRIMARYn, RDB$FOREIGNn): it says nothing of the key, another
// database names the same key otherwise, and a target of the family makes such names itself.
bool IsServerGeneratedName(const QString& name);

// The messages of one source object: each line is the text, or the text, "|" and a detail,
// with its TMessageLevel
class TMigrationMessages : public TMessageList {
public:
    // The line's text before the first "|", and what follows it (empty without one)
    QString Text(int i) const;
    QString Detail(int i) const;
};

// One entry per object of the list being migrated, at that object's index; an entry stays
// empty until the object's first message. The caller owns the lists.
using TMigrationMessageList = std::vector<std::unique_ptr<TMigrationMessages>>;
// One entry per entry of the result list: the index of the source object it was made from
using TObjIndexToMessageMap = std::vector<int>;

// The per-kind lists of objects chosen for a migration (the same lists as for an extraction)
using TMigrationSelection = TMetadataSelection;
// Adds the object to its kind's list unless it is there already; unknown kinds are ignored
inline void AddObjectToMigrate(IKLR_BaseInterface* object, TMigrationSelection& lists) {
    AddObjectToExtract(object, lists);
}

// Additional option keys (exactly one of the three comes from the migration windows)
inline const QString MIG_OWNER_EXISTING = QStringLiteral("MIG_OWNER_EXISTING");  // keep the source owner
inline const QString MIG_OWNER_NEWNAME = QStringLiteral("MIG_OWNER_NEWNAME");    // value: the new owner
inline const QString MIG_OWNER_DEFAULT = QStringLiteral("MIG_OWNER_DEFAULT");    // no owner

class TCustomSchemaMigrator {
public:
    TCustomSchemaMigrator();
    virtual ~TCustomSchemaMigrator();
    TCustomSchemaMigrator(const TCustomSchemaMigrator&) = delete;
    TCustomSchemaMigrator& operator=(const TCustomSchemaMigrator&) = delete;

    // The message array of the current run (the caller's; before the first run one empty entry
    // of the migrator's own)
    TMigrationMessageList* Messages;
    // Source objects recorded as migrated, one list per kind (the lists are owned, the objects not)
    std::array<TKLR_InterfaceList*, KLR_OBJECT_TYPE_COUNT> MigratedObjects{};
    std::unique_ptr<KStringList> AdditionalOptions;
    TMigrationCallback Callback;
    int ProcessedCount = 0;
    TKLR_InterfaceList* ObjectsToMigrate = nullptr;  // the caller's, set while a run lasts
    IKLR_Schema* SourceSchema = nullptr;
    IKLR_Schema* TargetSchema = nullptr;

    // Progress through the callback while a run lasts, with ProcessedCount and the list's size
    virtual void DoCallback(const QString& msg);
    // The target datatype of a source datatype; dtUnknown when there is none
    virtual TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages) = 0;
    // The target datatype, subtype, length, precision and scale of a source column or parameter
    virtual void ConvertDatatype(int index, TKLR_Datatype datatype, const QString& name, const QString& subtype,
                                 const QString& length, const QString& precision, const QString& scale,
                                 TKLR_ObjectType objectType, bool autoInc, TKLR_Datatype& newDatatype,
                                 QString& newSubtype, QString& newLength, QString& newPrecision, QString& newScale);
    // The driver (TDefaultSchemaMigrator); ObjIndexToMessageMap and Messages are the caller's
    virtual void MigrateSchema(IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema, TKLR_InterfaceList* objectsToMigrate,
                               TKLR_InterfaceList* resultList, TMigrationOptions options,
                               std::unique_ptr<KStringList> additionalOptions, const TMigrationCallback& callback,
                               TObjIndexToMessageMap& objIndexToMessageMap, TMigrationMessageList& messages) = 0;

    // A line for the object at `index` (-1: nothing); raises EListError outside the array
    void AddMessage(int index, TMessageLevel level, const QString& text, const QString& detail = QString());
    // Makes sure the entry at `index` exists
    TMigrationMessages* CreateMessages(int index);
    // Empties every entry of the list (the caller's lists are freed with it)
    static void InitMessages(TMigrationMessageList& list);
    // Records the source object as migrated and reports "Object "..." converted..."
    void ObjectMigrated(IKLR_BaseInterface* object);
    // The first recorded object of the kind with the object's exact name is this very object
    bool IsObjectMigrated(IKLR_BaseInterface* object);

private:
    TMigrationMessageList m_firstMessages;
    // The recorded objects of each kind by search name and by name (the lists stay what
    // callers read; these keep the lookups from walking them)
    struct TMigratedIndex;
    std::unique_ptr<TMigratedIndex> m_migrated;
    TMigratedIndex& Migrated();
};

class TDefaultSchemaMigrator : public TCustomSchemaMigrator {
public:
    TDefaultSchemaMigrator();
    ~TDefaultSchemaMigrator() override;

    TKLR_InterfaceList* ResultList = nullptr;  // the caller's, not owned
    TMigrationOptions Options;
    TObjIndexToMessageMap ObjIndexToMessageMap;

    TKLR_Datatype MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages) override;
    void MigrateSchema(IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema, TKLR_InterfaceList* objectsToMigrate,
                       TKLR_InterfaceList* resultList, TMigrationOptions options,
                       std::unique_ptr<KStringList> additionalOptions, const TMigrationCallback& callback,
                       TObjIndexToMessageMap& objIndexToMessageMap, TMigrationMessageList& messages) override;
    // The default expression for the target (the base: unchanged)
    virtual QString MapDefault(int index, TKLR_Datatype datatype, const QString& defaultText);
    virtual QString ChangeCaseNameIfNeeded(const QString& name);
    virtual QString NormalizeNameIfNeeded(int index, const QString& name, TKLR_ObjectType objectType, bool stripOwner);

    // Hooks: called after the common attributes are copied, before the description (empty here)
    virtual void DoMigrateProcedureParameter(int index, IKLR_RoutineParameter* source, IKLR_RoutineParameter* target);
    virtual void DoMigrateFunctionParameter(int index, IKLR_RoutineParameter* source, IKLR_RoutineParameter* target);
    virtual void DoMigrateStoredProcedure(int index, IKLR_StoredProcedure* source, IKLR_StoredProcedure* target);
    virtual void DoMigrateStoredFunction(int index, IKLR_StoredFunction* source, IKLR_StoredFunction* target);
    virtual void DoMigrateStoredModule(int index, IKLR_StoredModule* source, IKLR_StoredModule* target);
    virtual void DoMigrateConstraint(int index, IKLR_Constraint* source, IKLR_Constraint* target);
    virtual void DoMigrateView(int index, IKLR_View* source, IKLR_View* target);
    virtual void DoMigrateExternalFunction(int index, IKLR_ExternalFunction* source, IKLR_ExternalFunction* target);
    virtual void DoMigrateTable(int index, IKLR_Table* source, IKLR_Table* target);
    virtual void DoMigrateDomain(int index, IKLR_Domain* source, IKLR_Domain* target);
    virtual void DoMigrateRule(int index, IKLR_Rule* source, IKLR_Rule* target);
    virtual void DoMigrateSequence(int index, IKLR_Sequence* source, IKLR_Sequence* target);
    virtual void DoMigrateDefault(int index, IKLR_Default* source, IKLR_Default* target);
    virtual void DoMigrateAlias(int index, IKLR_Alias* source, IKLR_Alias* target);
    virtual void DoMigrateTrigger(int index, IKLR_Trigger* source, IKLR_Trigger* target);
    // Copies the description, or warns that the target loses it
    virtual void DoMigrateDescription(int index, IKLR_BaseInterface* source, IKLR_BaseInterface* target);

    // The rules: each builds the new object(s), adds them to the result list and records messages
    virtual void MigrateExternalFunction(int index, IKLR_ExternalFunction* source);
    virtual void MigrateDomain(int index, IKLR_Domain* source);
    virtual void MigrateRule(int index, IKLR_Rule* source);
    virtual void MigrateDefault(int index, IKLR_Default* source);
    virtual void MigrateAlias(int index, IKLR_Alias* source);
    virtual void MigrateTable(int index, IKLR_Table* source);
    virtual void MigrateView(int index, IKLR_View* source);
    virtual void MigrateColumn(int index, IKLR_Column* source, IKLR_Column* target);
    virtual void MigrateEnumColumn(int index, IKLR_Column* source, IKLR_Column* target, IKLR_CheckConstraint* check);
    virtual void MigrateIndex(int index, IKLR_Index* source);
    virtual void MigrateTrigger(int index, IKLR_Trigger* source);
    virtual void MigrateConstraint(int index, IKLR_Constraint* source);
    // Whether the target makes constraints of the kind: the target schema's answer, unless the
    // target's migrator makes them otherwise
    virtual bool TargetMakesConstraint(TKLR_ConstraintType kind);
    virtual void MigrateSequence(int index, IKLR_Sequence* source);
    virtual void MigrateException(int index, IKLR_Exception* source);
    virtual void MigrateStoredProcedure(int index, IKLR_StoredProcedure* source);
    virtual void MigrateStoredFunction(int index, IKLR_StoredFunction* source);
    virtual void MigrateStoredModule(int index, IKLR_StoredModule* source);

    bool SchemaTypesEqual();
    // A new target column migrated from source (an enumeration into check) and added to relation
    void AddMigratedColumn(int index, IKLR_Column* source, IKLR_Relation* relation, IKLR_CheckConstraint* check = nullptr);
    // Source and target are both InterBase or Firebird
    bool SchemaTypesIBFb();
    // The first result entry of the kind with exactly this name
    IKLR_BaseInterface* FindResultItem(TKLR_ObjectType objectType, const QString& name);
    // Appends the object (renamed Name_1, Name_2 ... when its kind already has its name)
    void AddToResultList(int index, IKLR_BaseInterface* object);
    // The index is the one a foreign key of the table has, of its name and columns (some data
    // sources list it among the indices): a target makes it with the key, so it is not copied
    // with the table's indices while the keys are
    bool ServesForeignKey(IKLR_Table* table, IKLR_Index* ix);
    // Frees the result list's entries from `first` on (those of a rule that failed)
    void DropResultsFrom(int first);
    bool HasAdditionalOption(const QString& name);
    // Raises an assertion error without additional options
    QString GetAdditionalOptionValue(const QString& name);
    // A new object from the target factory, its owner set by the owner option
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType objectType, const QString& ownerName);
    // Appends each name of `source`, case-changed and normalised, to `target`
    void TransferNames(int index, const KStringList& source, KStringList& target);

    // The per-kind facts of the common pattern (uSchemaMigrationKinds.h)
    struct TKindEntry;

private:
    // The result list's entries by kind and name, kept up to date with the names the rules give
    struct TResultIndex;
    std::unique_ptr<TResultIndex> m_results;
    // The primary-key names the run's tables took (upper case)
    std::unordered_set<QString> m_keyNames;
    static const TKindEntry& Kind(TKLR_ObjectType kind);
    bool TargetSupports(TKLR_ObjectType kind);
    QString NewName(int index, const QString& sourceName);
    // A kind added before it is named: a second entry of its kind and name is renamed now
    void RenameIfTaken(int index, IKLR_BaseInterface* object);
    // The common pattern: makes, names and adds the new object, runs `fill` (attributes and
    // hook), then the description, the delimited-name warning, the record and the final message
    void MigrateCommon(int index, IKLR_SchemaObject* source, const TKindEntry& kind,
                       const std::function<void(IKLR_SchemaObject* target)>& fill, IKLR_SchemaObject* made = nullptr);
    IKLR_Relation* ResultRelation(int index, IKLR_Relation* relation, const QString& relationName);
    void DefaultOf(int index, IKLR_Column* source, IKLR_Column* target);
    void MigrateRoutineParameter(int index, IKLR_RoutineParameter* source, IKLR_Routine* target, bool function);
};

// Lets go of a migration's target objects in the background once its windows are done: after a
// wait, the result list and its objects are freed on the job queue's worker; the session's
// DeleteSession and the freeing of the last object (the target connection) run on the main
// thread, since sessions tell the navigator about themselves.
class TDestroySessionTask : public TJobTask {
public:
    static constexpr int DEFAULT_WAIT_MS = 5000;
    TDestroySessionTask(TKLR_InterfaceList* list, IKLR_DatabaseSession* session, std::unique_ptr<TObject> object,
                        int waitMs = DEFAULT_WAIT_MS);
    // Frees whatever the task still holds (a task dropped without running)
    ~TDestroySessionTask() override;
    void Execute() override;
    void SyncAfterExecute() override;

private:
    void FreeSessionAndObject();
    TKLR_InterfaceList* m_list;
    IPtr<IKLR_DatabaseSession> m_session;
    std::unique_ptr<TObject> m_object;
    int m_waitMs;
};
