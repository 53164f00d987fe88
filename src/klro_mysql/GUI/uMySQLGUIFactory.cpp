#include "uMySQLGUIFactory.h"

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "dmMySQL.h"
#include "dmMySchemaPrint.h"
#include "fMySQLCreateDatabase.h"
#include "fMySQLDBRegProperties.h"
#include "fMySQLManBackupOptionsFrame.h"
#include "fMySQLManServerProcesses.h"
#include "fMySQLManServerProcessesFrame.h"
#include "fMySQLManServerProperties.h"
#include "fMySQLRegisterDB.h"
#include "fMySQLServerLoginFrame.h"
#include "fMySQLUserManager.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_SchemaFactory.h"
#include "uMySQLAdminSlots.h"
#include "uModuleManager.h"
#include "uMySQLSQLInsight.h"
#include "uMySQLSchema.h"
#include "uMySQLServerRegistration.h"
#include "uMySQLTablePageRows.h"
#include "uMySQLToolRows.h"
#include "uVQBSyntaxProvider.h"

namespace {

TMySQLGUIFactory* g_factory = nullptr;

// The MySQL rows. The pages come with their parts; until then their rows answer nil.
TGUIFactoryTable MySQLTable() {
    TGUIFactoryTable t;
    t.FactoryName = QStringLiteral("MySQL GUI Factory");
    t.DatabaseLevelRefused = true;
    // Management frames are made without a schema only
    t.SchemaCategories = {GUICategory::EditorPages, GUICategory::Login, GUICategory::Tools};
    t.FunctionCategoryRefusal = [](int category) { return QStringLiteral("Unknown category ID: %1").arg(category); };
    t.FunctionIdentifierRefusal = [](int identifier) { return QStringLiteral("Unknown ObjectID: %1").arg(identifier); };
    namespace P = GUIEditorPage;
    // The plan page, the editor pages and the table editor's list pages; the statistics page and
    // the option and privilege pages of other servers do not exist here
    for (int id : {P::PlanAnalyser, P::Statistics, P::ConstraintOptions, P::IndexOptions, P::TriggerOptions, P::RolePrivileges,
                   P::UserPrivileges, P::GroupPrivileges, P::Constraint, P::Index, P::Procedure, P::Function, P::Table,
                   P::TableOptions, P::IndexList, P::TriggerList, P::ConstraintList, P::View, P::Trigger, P::ExternalFunction})
        t.Frames.push_back({GUICategory::EditorPages, id, nullptr});
    // The server login page, made without a schema
    t.Frames.push_back({GUICategory::Login, GUILogin::LoginFrame,
                        [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmMySQLServerLoginFrame>(o); }});
    // The server processes and the backup options page
    t.Frames.push_back({GUICategory::Management, int(GUIManagement::Connections), [](QWidget* o, IKLR_Schema*) {
                            return KLR_CreateForm<TfrmMySQLManServerProcessesFrame>(o);
                        }});
    t.Frames.push_back({GUICategory::Management, int(GUIManagement::BackupOptions),
                        [](QWidget* o, IKLR_Schema*) { return new TfrmMySQLManBackupOptionsFrame(o); }});
    // No data pump options page; the procedure generator
    for (int id : {int(GUITools::DataPumpOptions), int(GUITools::SUIDProcedures)})
        t.Frames.push_back({GUICategory::Tools, id, nullptr});
    // The object renamer and code completion
    t.Functions.push_back({GUIFunctionality::ObjectRenamer, nullptr});
    t.Functions.push_back({GUIFunctionality::CodeCompletion, [] { return static_cast<TObject*>(new TMySQLInsight); }});
    // The query builder's dialect: a new object, which the builder window keeps. It is asked
    // without a schema: the version is that of the current session's MySQL schema.
    t.Functions.push_back({GUIFunctionality::QueryBuilderDialect, [] {
                               IKLR_GUIDatabaseSession* session = KLR_GetCurrentSession();
                               IKLR_Schema* schema = nullptr;
                               try {
                                   schema = session ? session->GetDefaultSchema() : nullptr;
                               } catch (const std::exception&) {
                               }
                               return static_cast<TObject*>(TMySQLGUIFactory::GetVQBSyntaxProvider(schema));
                           }});
    // The table editor's column and options pages
    MyAddTablePageRows(t);
    MyAddToolRows(t);
    return t;
}

}  // namespace

TMySQLGUIFactory::TMySQLGUIFactory() : TTableGUIFactory(MySQLTable()) {}

TKLR_ServerRegistrationBase* TMySQLGUIFactory::GetServerRegistration() {
    auto* registration = new TMySQLServerRegistration;
    registration->AfterCreate();
    return registration;
}

TVQBSyntaxProvider* TMySQLGUIFactory::GetVQBSyntaxProvider(IKLR_Schema* schema) {
    auto* provider = new TacMYSQLSyntaxProvider;
    auto* my = schema ? dynamic_cast<IKLR_MySchema*>(schema->GetImplementor()) : nullptr;
    const TMyVersion version = my ? my->GetVersion() : klrmy::vUnknown;
    switch (version) {
    case klrmy::v40x: provider->SetServerVerion(QStringLiteral("4.0")); break;
    case klrmy::v41x: provider->SetServerVerion(QStringLiteral("4.1")); break;
    case klrmy::v51x: provider->SetServerVerion(QStringLiteral("5.1")); break;
    default: provider->SetServerVerion(QStringLiteral("5.0")); break;
    }
    return provider;
}

TMySQLGUIFactory* MySQLGUIFactory() { return g_factory; }

void MY_InitializeModule() {
    RegisterSchemaClass(stMySQL, &MY_CreateSchema);
    if (!DBRegList()) MY_ReadDBRegList();
    // The node actions' dialogs, given to the data module when it is made (on the main thread, at
    // first use)
    SetDmodMySQLSlots([](TdmodMySQL* dm) {
    dm->Slots.RegisterDatabase = [](TMySQLServerRegistration* s) { TfrmMySQLRegisterDB::RegisterDatabase(s); };
    dm->Slots.CreateDatabase = [](TMySQLServerRegistration* s) { return TfrmMySQLCreateDatabase::Execute(s); };
    dm->Slots.RegisteredProperties = [](TRegisteredDatabase* d) {
        return TfrmMySQLRegisterDB::ShowRegisteredProperties(d->MySQLServer(), d);
    };
    dm->Slots.DatabaseOptions = [](TAvailableDatabase* d) { return TfrmMySQLDBRegProperties::ClassExecute(nullptr, d); };
    MY_InstallMaintenanceSlots(dm);
    // A server window that cannot be made (the server refuses the login) shows why
    // No password kept: the login first, and a cancelled one opens nothing
    dm->Slots.ServerProcesses = [](TMySQLServerRegistration* s) {
        if (s->EnsureLogin()) KLR_RunShowingErrors([s] { TfrmMySQLManServerProcesses::Open(nullptr, s); });
    };
    dm->Slots.ServerProperties = [](TMySQLServerRegistration* s) {
        if (s->EnsureLogin()) KLR_RunShowingErrors([s] { TfrmMySQLManServerProperties::Open(nullptr, s); });
    };
    dm->Slots.UserManager = [](TMySQLServerRegistration* s) {
        if (!s->EnsureLogin()) return;
        KLR_ShowAsMDIChild(KLR_CreateForm<TfrmMySQLUserManager>(nullptr, s));
    };
    });
    if (!g_factory) g_factory = new TMySQLGUIFactory;
    KLR_RegisterGUIFactory(stMySQL, g_factory);
    MY_CreateSchemaReportData();
}

void MY_FinalizeModule() {
    if (g_factory) {
        KLR_UnregisterGUIFactory(stMySQL, g_factory);
        delete g_factory;
        g_factory = nullptr;
    }
    MY_FreeSchemaReportData();
    FreeDmodMySQL();
    SetDmodMySQLSlots({});
    MY_FreeDBRegList();
}
