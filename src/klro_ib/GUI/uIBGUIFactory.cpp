/*
 * Joins the InterBase user interface to the application. A table maps page, management, tool and
 * login identifiers to functions that make the matching frames, and the factory passes it to its
 * table-driven base class. Initialising the module registers the schema class and the factory
 * under stInterBase, reads the database list and makes the report data; finalising takes the
 * factory out and frees the module's single objects. The frames themselves are made later, when
 * one is asked for.
 */
#include "uIBGUIFactory.h"

#include <QtCore/QString>

#include "KPrompter.h"
#include "dmServer.h"
#include "fIBManActiveStatements.h"
#include "fIBManConnectedUsers.h"
#include "fIBManMemory.h"
#include "fIBManPerformance.h"
#include "fIBManServerConnectionsFrame.h"
#include "fIBServerLoginFrame.h"
#include "fIBManagementBackupOptionsFrame.h"
#include "fIBManagementRestoreOptionsFrame.h"
#include "fIBStatisticsFrame.h"
#include "fIBPlanalyzerFrame.h"
#include "fIBDataPumpOptionsFrame.h"
#include "fIBCreateSUIDProcsFrame.h"
#include "fIBEditorDBUserFrame.h"
#include "fIBEditorDomainFrame.h"
#include "fIBEditorProcedureFrame.h"
#include "fIBEditorExceptionFrame.h"
#include "fIBEditorRoleFrame.h"
#include "fIBEditorTriggerFrame.h"
#include "fIBEditorViewFrame.h"
#include "fIBEditorUDFFrame.h"
#include "fIBEditorConstraintFrame.h"
#include "fIBEditorIndexFrame.h"
#include "fIBEditorSubObjectListFrames.h"
#include "fIBEditorTableFrame.h"
#include "fIBEditorTableOptionsFrame.h"
#include "uIBSQLInsight.h"
#include "uVQBSyntaxProvider.h"
#include "dmIBSchema.h"
#include "uIBDebugProcedure.h"
#include "uIBDatabaseList.h"
#include "uIBGUIKinds.h"
#include "uIBSDatabase.h"
#include "uIBServerRegistration.h"
#include "uIBVersion.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

namespace {

// Made by IB_InitializeModule() and deleted by IB_FinalizeModule(); nil outside that time.
TIBGUIFactory* g_factory = nullptr;

// The InterBase rows. The management monitors read over the connection of the schema they were
// asked for; the backup and restore options pages are returned unfinished: their host sets the
// server registration, then finishes them (AfterCreate).
TGUIFactoryTable InterBaseTable() {
    TGUIFactoryTable t;
    t.FactoryName = QString::fromLatin1(kIBFamilyGUI.FactoryName);
    namespace P = GUIEditorPage;
    // Adds one row of the editor pages. The maker may be null, which is how pages InterBase lacks
    // are entered below.
    auto page = [&t](int id, TGUIFactoryTable::TFrameMaker make) { t.Frames.push_back({GUICategory::EditorPages, id, std::move(make)}); };
    // Made with plain new, so the creation steps of KLR_CreateForm are not run for this page, as
    // with the backup and restore options.
    page(P::Statistics, [](QWidget* o, IKLR_Schema*) { return new TfrmIBStatisticsFrame(o); });
    page(P::PlanAnalyser, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBPlanalyzerFrame>(o, s); });
    // The table pages
    page(P::Table, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorTableFrame>(o, s); });
    page(P::TableOptions, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorTableOptionsFrame>(o, s); });
    page(P::Constraint, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorConstraintFrame>(o, s); });
    page(P::Index, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorIndexFrame>(o, s); });
    // The three list pages are made without the schema, although each maker has to accept it to
    // fit the common signature.
    page(P::IndexList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmIBEditorIndexListFrame>(o); });
    page(P::TriggerList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmIBEditorTriggerListFrame>(o); });
    page(P::ConstraintList, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmIBEditorConstraintListFrame>(o); });
    page(P::View, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorViewFrame>(o, s); });
    page(P::Trigger, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorTriggerFrame>(o, s); });
    // The object pages
    page(P::Procedure, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorProcedureFrame>(o, s); });
    page(P::Domain, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorDomainFrame>(o, s); });
    page(P::Exception, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorExceptionFrame>(o, s); });
    // InterBase calls its sequences generators, so the generator frame serves the general sequence
    // page.
    page(P::Sequence, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorGeneratorFrame>(o, s); });
    // External functions are the UDFs of InterBase.
    page(P::ExternalFunction, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorUDFFrame>(o, s); });
    page(P::Role, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorRoleFrame>(o, s); });
    page(P::User, [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBEditorDBUserFrame>(o, s); });
    // Pages InterBase does not have
    for (int id : {P::ConstraintOptions, P::IndexOptions, P::TriggerOptions, P::RolePrivileges, P::UserPrivileges, P::GroupPrivileges})
        page(id, nullptr);
    // The management frames
    auto management = [&t](int id, TGUIFactoryTable::TFrameMaker make) { t.Frames.push_back({GUICategory::Management, id, std::move(make)}); };
    // Answers nil for a missing schema, so a monitor frame can be made without a connection. The
    // makers below capture this helper by copy, because they are called long after this function
    // has returned.
    auto connection = [](IKLR_Schema* s) { return s ? s->GetConnection() : nullptr; };
    // Takes neither schema nor connection, unlike the four monitoring frames after it.
    management(GUIManagement::Connections, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmIBManServerConnectionsFrame>(o); });
    management(GUIManagement::Monitoring1, [connection](QWidget* o, IKLR_Schema* s) {
        return KLR_CreateForm<TfrmIBManagementConnectedUsersFrame>(o, s, connection(s));
    });
    management(GUIManagement::Monitoring2, [connection](QWidget* o, IKLR_Schema* s) {
        return KLR_CreateForm<TfrmIBManagementActiveStatementsFrame>(o, s, connection(s));
    });
    management(GUIManagement::Monitoring3, [connection](QWidget* o, IKLR_Schema* s) {
        return KLR_CreateForm<TfrmIBManagementPerformanceFrame>(o, s, connection(s));
    });
    management(GUIManagement::Monitoring4, [connection](QWidget* o, IKLR_Schema* s) {
        return KLR_CreateForm<TfrmIBManagementMemoryFrame>(o, s, connection(s));
    });
    // Plain new is needed here: KLR_CreateForm would finish the page before its host has set the
    // server registration.
    management(GUIManagement::BackupOptions, [](QWidget* o, IKLR_Schema*) { return new TfrmIBManagementBackupOptionsFrame(o); });
    management(GUIManagement::RestoreOptions, [](QWidget* o, IKLR_Schema*) { return new TfrmIBManagementRestoreOptionsFrame(o); });
    // The tool frames
    t.Frames.push_back({GUICategory::Tools, GUITools::DataPumpOptions,
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBDataPumpOptionsFrame>(o, s); }});
    // Like the data pump options, this frame works on the schema it was asked for, so the schema
    // is passed on.
    t.Frames.push_back({GUICategory::Tools, GUITools::SUIDProcedures,
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmIBCreateSUIDProcsFrame>(o, s); }});
    // The login frame
    t.Frames.push_back({GUICategory::Login, GUILogin::LoginFrame,
                        [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmIBServerLoginFrame>(o); }});
    // Code completion: a new object, which the completion front end keeps
    t.Functions.push_back({GUIFunctionality::CodeCompletion, [] { return static_cast<TObject*>(new TIBSQLInsight); }});
    // The query builder's dialect: a new object, which the builder window keeps
    t.Functions.push_back({GUIFunctionality::QueryBuilderDialect, [] { return static_cast<TObject*>(new TacIBSyntaxProvider); }});
    // The rows hold functions and no finished objects, so building the table creates no window.
    return t;
}

}  // namespace

// The table is built once, while the factory is constructed, and handed to the base class.
TIBGUIFactory::TIBGUIFactory() : TTableGUIFactory(InterBaseTable()) {}

TDebugProcedure* TIBGUIFactory::GetDebugProcedure(IKLR_Schema*) {
    // A new procedure-language parser of the debugger, owned by the caller; the schema is not used
    return TDebugProcedure::CreateProcedure<TDebugProcedureIB>().release();
}

// Makes an empty registration and runs AfterCreate() on it before anyone else sees it. The raw
// pointer passes to the caller; this factory keeps no reference.
TKLR_ServerRegistrationBase* TIBGUIFactory::GetServerRegistration() {
    auto* registration = new TIBServerRegistration;
    registration->AfterCreate();
    return registration;
}

// Nil before the module is initialised and after it is finalised, so callers have to allow for
// that.
TIBGUIFactory* IBGUIFactory() { return g_factory; }

void IB_InitializeModule() {
    RegisterSchemaClass(stInterBase, &IBS_CreateSchema);
    // A list that is already there is kept and not read again, so a repeated call does not replace
    // registrations in use.
    if (!DatabaseList()) ReadDatabaseList();
    // Likewise made once; a repeated call registers the same factory object again.
    if (!g_factory) g_factory = new TIBGUIFactory;
    KLR_RegisterGUIFactory(stInterBase, g_factory);
    // The data of the printed schema reports
    IB_CreateSchemaReportData();
}

// Can be called without a preceding initialisation: the factory is checked here, and the report
// data and the data module are deleted through pointers that may be nil.
void IB_FinalizeModule() {
    if (g_factory) {
        // Unregistered before it is deleted, so the registry does not hold a pointer to a
        // destroyed factory.
        KLR_UnregisterGUIFactory(stInterBase, g_factory);
        delete g_factory;
        // Lets a later IB_InitializeModule() make a new factory.
        g_factory = nullptr;
    }
    IB_FreeSchemaReportData();
    // The node actions go before the list, so the registrations they work on are still there while
    // the data module is being destroyed.
    FreeDmodServer();
    FreeDatabaseList();
    FreeVersionTable();
}
