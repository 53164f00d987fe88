#include "uFBGUIFactory.h"

#include "KPrompter.h"
#include "dmFbSchemaPrint.h"
#include "dmFirebird.h"
#include "fFBManServerConnectionsFrame.h"
#include "fFBManagementOptionsFrames.h"
#include "fFBMonitorWindows.h"
#include "fFBServerLoginFrame.h"
#include "fIBSForm.h"
#include "uFBDebugProcedure.h"
#include "uFBRegistration.h"
#include "uFBSQLServices.h"
#include "uFBSchema.h"
#include "uFBSourcePageRows.h"
#include "uFBTablePageRows.h"
#include "uFBVersion.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

namespace {

TFBGUIFactory* g_factory = nullptr;

// The Firebird rows. The pages come with their parts; until then their rows answer nil.
TGUIFactoryTable FirebirdTable() {
    TGUIFactoryTable t;
    t.FactoryName = QString::fromLatin1(kFBFamilyGUI.FactoryName);
    t.NoSchemaCategorySuffix = QStringLiteral(".GetComponent (2)");
    t.DatabaseLevelRefused = true;
    namespace P = GUIEditorPage;
    // The editor pages; the option and privilege pages of other servers do not exist here
    for (int id : {P::PlanAnalyser, P::Statistics, P::Constraint, P::Domain, P::Exception, P::Sequence, P::Index, P::Procedure,
                   P::Table, P::TableOptions, P::IndexList, P::TriggerList, P::ConstraintList, P::View, P::Trigger,
                   P::ExternalFunction, P::Role, P::ConstraintOptions, P::IndexOptions, P::TriggerOptions, P::RolePrivileges,
                   P::UserPrivileges, P::GroupPrivileges})
        t.Frames.push_back({GUICategory::EditorPages, id, nullptr});
    FBAddTablePageRows(t);
    FBAddSourcePageRows(t);
    // The server login page, made without a schema
    t.Frames.push_back({GUICategory::Login, GUILogin::LoginFrame, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmFBServerLoginFrame>(o); }});
    // The management pages: server connections, the monitors (not memory: Firebird keeps no
    // memory pools), backup and restore options. The monitors read over the connection of the
    // schema they were asked for
    t.Frames.push_back({GUICategory::Management, GUIManagement::Connections,
                        [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmFBManServerConnectionsFrame>(o); }});
    auto connection = [](IKLR_Schema* s) { return s ? s->GetConnection() : nullptr; };
    t.Frames.push_back({GUICategory::Management, GUIManagement::Monitoring1, [connection](QWidget* o, IKLR_Schema* s) {
                            return KLR_CreateForm<TfrmFBManagementConnectedUsersFrame>(o, s, connection(s));
                        }});
    t.Frames.push_back({GUICategory::Management, GUIManagement::Monitoring2, [connection](QWidget* o, IKLR_Schema* s) {
                            return KLR_CreateForm<TfrmFBManagementActiveStatementsFrame>(o, s, connection(s));
                        }});
    t.Frames.push_back({GUICategory::Management, GUIManagement::Monitoring3, [connection](QWidget* o, IKLR_Schema* s) {
                            return KLR_CreateForm<TfrmFBManagementPerformanceFrame>(o, s, connection(s));
                        }});
    t.Frames.push_back({GUICategory::Management, GUIManagement::BackupOptions,
                        [](QWidget* o, IKLR_Schema*) { return new TfrmFBManagementBackupOptionsFrame(o); }});
    t.Frames.push_back({GUICategory::Management, GUIManagement::RestoreOptions,
                        [](QWidget* o, IKLR_Schema*) { return new TfrmFBManagementRestoreOptionsFrame(o); }});
    // The tool pages
    for (int id : {int(GUITools::DataPumpOptions), int(GUITools::SUIDProcedures)})
        t.Frames.push_back({GUICategory::Tools, id, nullptr});
    // The query builder's dialect
    t.Frames.push_back({GUICategory::Functionality, GUIFunctionality::QueryBuilderDialect, nullptr});
    // Code completion; no object renamer
    t.Functions.push_back({GUIFunctionality::CodeCompletion, nullptr});
    FB_FillSQLServiceRows(t);
    return t;
}

}  // namespace

TFBGUIFactory::TFBGUIFactory() : TTableGUIFactory(FirebirdTable()) {}

TDebugProcedure* TFBGUIFactory::GetDebugProcedure(IKLR_Schema*) {
    // A new procedure-language parser of the debugger, owned by the caller; the schema is not used
    return TDebugProcedure::CreateProcedure<TDebugProcedureFb>().release();
}

TKLR_ServerRegistrationBase* TFBGUIFactory::GetServerRegistration() {
    auto* registration = new TFBServerRegistration;
    registration->AfterCreate();
    return registration;
}

TFBGUIFactory* FBGUIFactory() { return g_factory; }

void FB_InitializeModule() {
    RegisterSchemaClass(stFirebird, &FB_CreateSchema);
    if (!klrfb::DatabaseList()) klrfb::ReadDatabaseList();
    if (!g_factory) g_factory = new TFBGUIFactory;
    KLR_RegisterGUIFactory(stFirebird, g_factory);
    // The data of the printed schema reports
    FB_CreateSchemaReportData();
}

void FB_FinalizeModule() {
    if (g_factory) {
        KLR_UnregisterGUIFactory(stFirebird, g_factory);
        delete g_factory;
        g_factory = nullptr;
    }
    FB_FreeSchemaReportData();
    FreeDmodFirebird();
    klrfb::FreeDatabaseList();
    klrfb::FreeVersionTable();
}
