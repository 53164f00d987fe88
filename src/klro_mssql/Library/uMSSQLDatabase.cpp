#include "uMSSQLDatabase.h"

#include "uKLR_CatalogueRead.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLDatabaseSchema.h"
#include "uMSSQLDotNetAssembly.h"
#include "uMSSQLDatabaseTrigger.h"
#include "uSQLText.h"

using namespace klrms;

QStringList MSSQLFileQueryLines(TVersion version, bool logFiles) {
    if (version < vSQL9)
        return {QStringLiteral("SELECT f.filename, (f.status & 64) as islogfile, (f.status & 1048576) as growthinpercentage, f.growth "),
                QStringLiteral("FROM sysfiles f "),
                logFiles ? QStringLiteral(" where (f.status & 64) > 0 ") : QStringLiteral(" where (f.status & 64) = 0 "),
                QStringLiteral("ORDER BY f.filename")};
    return {QStringLiteral("select f.type as islogfile, f.name, f.physical_name as filename, "),
            QStringLiteral("f.is_percent_growth as growthinpercentage, f.growth "), QStringLiteral("from sys.database_files f "),
            logFiles ? QStringLiteral("where f.type = 1") : QStringLiteral("where f.type = 0"), QStringLiteral("order by f.physical_name")};
}

QStringList MSSQLDatabaseTriggerQueryLines() {
    return {QStringLiteral("select tr.name, tr.object_id as id, tr.is_disabled, e.type_desc as event_desc, e.type as event_id "),
            QStringLiteral("from sys.triggers tr "), QStringLiteral("join sys.events e on (e.object_id = tr.object_id) "),
            QStringLiteral("where tr.parent_class_desc = 'DATABASE' ")};
}

QStringList MSSQLDatabaseTriggerSourceLines(int64_t id) {
    return {QStringLiteral("select tr.name, tr.object_id as id, "),
            QStringLiteral("sql.definition, sql.uses_ansi_nulls, sql.uses_quoted_identifier, sql.execute_as_principal_id "),
            QStringLiteral("from sys.triggers tr "), QStringLiteral("join sys.sql_modules sql on (tr.object_id = sql.object_id) "),
            QStringLiteral("where tr.parent_class_desc = 'DATABASE' and tr.object_id = %1 ").arg(id)};
}

// The owner is the principal's name (user_name of the principal id)
QStringList MSSQLAssemblyQueryLines() {
    return {QStringLiteral("select a.name, a.assembly_id as id, user_name(a.principal_id) as owner_name, a.clr_name, a.permission_set, "
                           "a.permission_set_desc, "),
            QStringLiteral("af.content "), QStringLiteral("from sys.assemblies a "),
            QStringLiteral("join sys.assembly_files af on (af.assembly_id = a.assembly_id and af.name = a.name) ")};
}

QStringList MSSQLDatabaseSchemaQueryLines() {
    return {QStringLiteral("select s.name, s.schema_id as id, p.name as schema_owner "),
            QStringLiteral("from sys.schemas s join sys.database_principals p on p.principal_id = s.principal_id ")};
}

TVersion TMSSQLDatabase::Version() { return TMSSQLModule::VersionOf(GetDefaultSchema()); }

bool TMSSQLDatabase::SupportsObjectType(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otDataFile:
    case otLogFile: return true;
    case otDatabaseTrigger:
    case otDatabaseDotNetAssembly:
    case otDatabaseSchema: return Version() == vSQL9;
    default: return false;
    }
}

IKLR_DatabaseObject* TMSSQLDatabase::CreateDatabaseObject(TKLR_ObjectType objectType) {
    TMSSQLDatabaseObject* object = nullptr;
    switch (objectType) {
    case otDataFile: object = new TMSSQLFile; break;
    case otLogFile: object = new TMSSQLLogFile; break;
    case otDatabaseTrigger: object = new TMSSQLDatabaseTrigger; break;
    case otDatabaseDotNetAssembly: object = new TMSSQLDotNetAssembly; break;
    case otDatabaseSchema: object = new TMSSQLDatabaseSchema; break;
    default: throw EAssertionFailed(QStringLiteral("Assertion failure"));
    }
    object->New();
    object->SetDatabase(this);
    return object;
}

void TMSSQLDatabase::ReadRows(QStringList lines, const QString& condition, const std::function<void(TKLR_Cursor*)>& row) {
    if (!condition.isEmpty()) lines << condition;
    KLR_ReadCommitted([&] { KLR_ForEachRow(GetQ(), lines, row); }, [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

// Files

void TMSSQLDatabase::ReadFiles(bool logFiles) {
    TKLR_InterfaceList* list = List(logFiles ? lkLogFiles : lkDataFiles);
    ReadRows(MSSQLFileQueryLines(Version(), logFiles), QString(), [&](TKLR_Cursor* q) {
        IKLR_DatabaseObject* object = CreateDatabaseObject(logFiles ? otLogFile : otDataFile);
        auto* file = dynamic_cast<TMSSQLFile*>(object->GetImplementor());
        file->Loading();
        file->SetFilename(q->GetFieldAsStringByName(QStringLiteral("filename")).trimmed());
        file->SetGrowType(q->GetFieldAsIntegerByName(QStringLiteral("growthinpercentage")) < 1 ? gtMB : gtPercent);
        file->SetGrowth(q->GetFieldAsIntegerByName(QStringLiteral("growth")));
        file->Loaded();
        list->Add(file);
    });
}

void TMSSQLDatabase::DoGetDataFiles() {
    TKLR_Database::DoGetDataFiles();
    ReadFiles(false);
}

void TMSSQLDatabase::DoGetLogFiles() {
    TKLR_Database::DoGetLogFiles();
    ReadFiles(true);
}

// Database triggers

void TMSSQLDatabase::ReadTriggers(const QString& condition) {
    TKLR_InterfaceList* list = List(lkTriggers);
    ReadRows(MSSQLDatabaseTriggerQueryLines(), condition, [&](TKLR_Cursor* q) {
        const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
        auto* trigger = dynamic_cast<IKLR_DatabaseTrigger*>(list->ByID(id));
        if (!trigger) {
            trigger = dynamic_cast<IKLR_DatabaseTrigger*>(CreateDatabaseObject(otDatabaseTrigger));
            trigger->Loading();
            trigger->SetID(id);
            trigger->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
            trigger->SetActive(q->GetFieldAsIntegerByName(QStringLiteral("is_disabled")) == 0);
            list->Add(trigger);
        }
        trigger->Loading();
        trigger->GetTriggerEvents()->Add(q->GetFieldAsStringByName(QStringLiteral("event_desc")));
        trigger->Loaded();
    });
}

void TMSSQLDatabase::ReadTriggerSource(IKLR_DatabaseTrigger* trigger) {
    ReadRows(MSSQLDatabaseTriggerSourceLines(trigger->GetID()), QString(), [&](TKLR_Cursor* q) {
        trigger->Loading();
        trigger->SetSource(q->GetFieldAsStringByName(QStringLiteral("definition")));
        trigger->Loaded();
    });
}

void TMSSQLDatabase::DoGetTriggers() {
    TKLR_Database::DoGetTriggers();
    ReadTriggers(QString());
    TKLR_InterfaceList* list = List(lkTriggers);
    for (int i = 0; i < list->Count(); ++i)
        if (auto* trigger = dynamic_cast<IKLR_DatabaseTrigger*>(list->Get(i))) ReadTriggerSource(trigger);
}

void TMSSQLDatabase::DoLoadTrigger(const QString& name) {
    TKLR_Database::DoLoadTrigger(name);
    ReadTriggers(QStringLiteral(" and tr.name = ") + SQLQuotedString(name));
    TKLR_InterfaceList* list = List(lkTriggers);
    IKLR_DatabaseTrigger* trigger = nullptr;
    for (int i = 0; list && i < list->Count() && !trigger; ++i)
        if (list->Get(i)->GetName() == name) trigger = dynamic_cast<IKLR_DatabaseTrigger*>(list->Get(i));
    if (!trigger) throw EAssertionFailed(QStringLiteral("Assertion failure"));
    ReadTriggerSource(trigger);
}

// Assemblies

void TMSSQLDatabase::ReadAssemblies(const QString& condition) {
    TKLR_InterfaceList* list = List(lkDotNetAssemblies);
    ReadRows(MSSQLAssemblyQueryLines(), condition, [&](TKLR_Cursor* q) {
        const TKLR_DotNetAssemblyPermission permissionSet =
            MSSQLPermissionSetOf(q->GetFieldAsIntegerByName(QStringLiteral("permission_set")));
        auto* assembly = dynamic_cast<IKLR_DatabaseDotNetAssembly*>(CreateDatabaseObject(otDatabaseDotNetAssembly));
        assembly->Loading();
        assembly->SetID(q->GetFieldAsInt64ByName(QStringLiteral("id")));
        assembly->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        assembly->SetOwnerName(q->GetFieldAsStringByName(QStringLiteral("owner_name")));
        assembly->SetPermissionSet(permissionSet);
        assembly->Loaded();
        list->Add(assembly);
    });
}

void TMSSQLDatabase::DoGetDotNetAssemblies() {
    TKLR_Database::DoGetDotNetAssemblies();
    ReadAssemblies(QString());
}

void TMSSQLDatabase::DoLoadDotNetAssembly(const QString& name) {
    TKLR_Database::DoLoadDotNetAssembly(name);
    ReadAssemblies(QStringLiteral(" where a.name = ") + SQLQuotedString(name));
}

// Database schemas

void TMSSQLDatabase::ReadSchemas(const QString& condition) {
    TKLR_InterfaceList* list = List(lkSchemas);
    ReadRows(MSSQLDatabaseSchemaQueryLines(), condition, [&](TKLR_Cursor* q) {
        const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
        if (list->ByID(id)) return;
        IKLR_DatabaseObject* schema = CreateDatabaseObject(otDatabaseSchema);
        schema->Loading();
        schema->SetID(id);
        schema->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        schema->SetOwnerName(q->GetFieldAsStringByName(QStringLiteral("schema_owner")));
        schema->Loaded();
        list->Add(schema);
    });
}

void TMSSQLDatabase::DoGetSchemas() {
    TKLR_Database::DoGetSchemas();
    ReadSchemas(QString());
}

void TMSSQLDatabase::DoLoadDatabaseSchema(const QString& name) {
    TKLR_Database::DoLoadDatabaseSchema(name);
    ReadSchemas(QStringLiteral(" where s.name = ") + SQLQuotedString(name));
}

// Owner names and object names

void TMSSQLDatabase::DoGetPossibleOwnerNames() {
    TKLR_Database::DoGetPossibleOwnerNames();
    KStringList* names = PossibleOwnerNamesList();
    IKLR_Schema* schema = GetDefaultSchema();
    if (MSSQLHasSchemas(schema)) {
        TKLR_InterfaceList* schemas = GetSchemas();
        for (int i = 0; i < schemas->Count(); ++i) names->Add(schemas->Get(i)->GetName());
        return;
    }
    auto* msSchema = dynamic_cast<IKLR_MSSchema*>(schema);
    TKLR_InterfaceList* owners = msSchema ? msSchema->GetPossibleOwners() : nullptr;
    for (int i = 0; owners && i < owners->Count(); ++i) names->Add(owners->Get(i)->GetName());
}

void TMSSQLDatabase::GetObjectNames(TKLR_ObjectType objectType, KStringList& names) {
    QString query;
    switch (objectType) {
    case otDatabaseTrigger: query = QStringLiteral("select tr.name as name from sys.triggers tr where tr.parent_class_desc = 'DATABASE' "); break;
    case otDatabaseDotNetAssembly: query = QStringLiteral("select a.name as name from sys.assemblies a "); break;
    case otDatabaseSchema: query = QStringLiteral("select s.name as name from sys.schemas s "); break;
    default:
        throw Exception(QStringLiteral("Unhandled object type in TMSSQLDatabase.GetObjectNames (%1)").arg(int(objectType)));
    }
    ReadRows({query}, QString(), [&](TKLR_Cursor* q) { names.Add(q->GetFieldAsString(0)); });
}
