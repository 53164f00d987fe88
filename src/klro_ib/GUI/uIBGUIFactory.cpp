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
#include "uIBSDatabase.h"
#include "uIBServerRegistration.h"
#include "uIBVersion.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

namespace {

TIBGUIFactory* g_factory = nullptr;

[[noreturn]] void Raise(const char* text) { throw Exception(QString::fromLatin1(text)); }

// Category 100: the editor pages. The pages of later parts answer nil until their row is added.
QWidget* CreateEditorFrame(QWidget* owner, IKLR_Schema* schema, int identifier) {
    switch (identifier) {
    case GUIEditorPage::Statistics: return new TfrmIBStatisticsFrame(owner);
    case GUIEditorPage::PlanAnalyser: return KLR_CreateForm<TfrmIBPlanalyzerFrame>(owner, schema);
    // The table pages
    case GUIEditorPage::Table: return KLR_CreateForm<TfrmIBEditorTableFrame>(owner, schema);
    case GUIEditorPage::TableOptions: return KLR_CreateForm<TfrmIBEditorTableOptionsFrame>(owner, schema);
    case GUIEditorPage::Constraint: return KLR_CreateForm<TfrmIBEditorConstraintFrame>(owner, schema);
    case GUIEditorPage::Index: return KLR_CreateForm<TfrmIBEditorIndexFrame>(owner, schema);
    case GUIEditorPage::IndexList: return KLR_CreateForm<TfrmIBEditorIndexListFrame>(owner);
    case GUIEditorPage::TriggerList: return KLR_CreateForm<TfrmIBEditorTriggerListFrame>(owner);
    case GUIEditorPage::ConstraintList: return KLR_CreateForm<TfrmIBEditorConstraintListFrame>(owner);
    case GUIEditorPage::View: return KLR_CreateForm<TfrmIBEditorViewFrame>(owner, schema);
    case GUIEditorPage::Trigger: return KLR_CreateForm<TfrmIBEditorTriggerFrame>(owner, schema);
    // The object pages
    case GUIEditorPage::Procedure: return KLR_CreateForm<TfrmIBEditorProcedureFrame>(owner, schema);
    case GUIEditorPage::Domain: return KLR_CreateForm<TfrmIBEditorDomainFrame>(owner, schema);
    case GUIEditorPage::Exception: return KLR_CreateForm<TfrmIBEditorExceptionFrame>(owner, schema);
    case GUIEditorPage::Sequence: return KLR_CreateForm<TfrmIBEditorGeneratorFrame>(owner, schema);
    case GUIEditorPage::ExternalFunction: return KLR_CreateForm<TfrmIBEditorUDFFrame>(owner, schema);
    case GUIEditorPage::Role: return KLR_CreateForm<TfrmIBEditorRoleFrame>(owner, schema);
    case GUIEditorPage::User: return KLR_CreateForm<TfrmIBEditorDBUserFrame>(owner, schema);
    // Pages InterBase does not have
    case GUIEditorPage::ConstraintOptions:
    case GUIEditorPage::IndexOptions:
    case GUIEditorPage::TriggerOptions:
    case GUIEditorPage::RolePrivileges:
    case GUIEditorPage::UserPrivileges:
    case GUIEditorPage::GroupPrivileges: return nullptr;
    default: Raise("ComponentID not recognized in IB GUI Factory.CreateEditorFrame");
    }
}

// Category 300: the management frames. The backup and restore options pages are returned
// unfinished: their host sets the server registration, then finishes them (AfterCreate).
QWidget* CreateManagementFrame(QWidget* owner, IKLR_Schema* schema, int identifier) {
    // The monitors read over the connection of the schema they were asked for
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    switch (identifier) {
    case GUIManagement::Connections: return KLR_CreateForm<TfrmIBManServerConnectionsFrame>(owner);
    case GUIManagement::Monitoring1: return KLR_CreateForm<TfrmIBManagementConnectedUsersFrame>(owner, schema, connection);
    case GUIManagement::Monitoring2: return KLR_CreateForm<TfrmIBManagementActiveStatementsFrame>(owner, schema, connection);
    case GUIManagement::Monitoring3: return KLR_CreateForm<TfrmIBManagementPerformanceFrame>(owner, schema, connection);
    case GUIManagement::Monitoring4: return KLR_CreateForm<TfrmIBManagementMemoryFrame>(owner, schema, connection);
    case GUIManagement::BackupOptions: return new TfrmIBManagementBackupOptionsFrame(owner);
    case GUIManagement::RestoreOptions: return new TfrmIBManagementRestoreOptionsFrame(owner);
    default: Raise("ComponentID not recognized in IB GUI Factory.CreateManagementFrame");
    }
}

// Category 400: the tool frames
QWidget* CreateToolsFrame(QWidget* owner, IKLR_Schema* schema, int identifier) {
    switch (identifier) {
    case GUITools::DataPumpOptions: return KLR_CreateForm<TfrmIBDataPumpOptionsFrame>(owner, schema);
    case GUITools::SUIDProcedures: return KLR_CreateForm<TfrmIBCreateSUIDProcsFrame>(owner, schema);
    default: Raise("ComponentID not recognized in IB GUI Factory.CreateToolsFrame");
    }
}

// Category 200: the login frame
QWidget* CreateLoginFrame(QWidget* owner, int identifier) {
    if (identifier == GUILogin::LoginFrame) return KLR_CreateForm<TfrmIBServerLoginFrame>(owner);
    Raise("ComponentID not recognized in IB GUI Factory.CreateLoginFrame");
}

}  // namespace

TObject* TIBGUIFactory::GetGUIFunctionality(int category, int identifier) {
    if (category != GUICategory::Functionality) Raise("Category not recognized in IB GUI Factory");
    // Code completion: a new object, which the completion front end keeps
    if (identifier == GUIFunctionality::CodeCompletion) return new TIBSQLInsight;
    // The query builder's dialect: a new object, which the builder window keeps
    if (identifier == GUIFunctionality::QueryBuilderDialect) return new TacIBSyntaxProvider;
    Raise("ObjectID not recognized in IB GUI Factory");
}

QWidget* TIBGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) {
    switch (category) {
    case GUICategory::EditorPages: return CreateEditorFrame(owner, schema, identifier);
    case GUICategory::Management: return CreateManagementFrame(owner, schema, identifier);
    case GUICategory::Tools: return CreateToolsFrame(owner, schema, identifier);
    // The query builder's dialect is an object (GetGUIFunctionality); nothing here is a component
    case GUICategory::Functionality: return nullptr;
    default: Raise("GUI Category not recognized in IB GUI Factory");
    }
}

QWidget* TIBGUIFactory::GetGUIComponent(QWidget*, IKLR_Database*, int, int) { return nullptr; }

QWidget* TIBGUIFactory::GetGUIComponent(QWidget* owner, int category, int identifier) {
    switch (category) {
    case GUICategory::Login: return CreateLoginFrame(owner, identifier);
    case GUICategory::Management: return CreateManagementFrame(owner, nullptr, identifier);
    default: Raise("GUI Category not recognized in IB GUI Factory");
    }
}

TDebugProcedure* TIBGUIFactory::GetDebugProcedure(IKLR_Schema*) {
    // A new procedure-language parser of the debugger, owned by the caller; the schema is not used
    return TDebugProcedure::CreateProcedure<TDebugProcedureIB>().release();
}

TKLR_ServerRegistrationBase* TIBGUIFactory::GetServerRegistration() {
    auto* registration = new TIBServerRegistration;
    registration->AfterCreate();
    return registration;
}

TIBGUIFactory* IBGUIFactory() { return g_factory; }

void IB_InitializeModule() {
    RegisterSchemaClass(stInterBase, &IBS_CreateSchema);
    if (!DatabaseList()) {
        TDatabaseList* list = nullptr;
        try {
            list = new TDatabaseList;
        } catch (const Exception& e) {
            Prompter().MessageDlg(e.Message(), mtError, mbOK);
        }
        if (list) {
            SetDatabaseList(list);
            if (list->Unreadable()) Prompter().MessageDlg(list->ReadError(), mtError, mbOK);
        }
    }
    if (!g_factory) g_factory = new TIBGUIFactory;
    KLR_RegisterGUIFactory(stInterBase, g_factory);
    // The data of the printed schema reports
    IB_CreateSchemaReportData();
}

void IB_FinalizeModule() {
    if (g_factory) {
        KLR_UnregisterGUIFactory(stInterBase, g_factory);
        delete g_factory;
        g_factory = nullptr;
    }
    IB_FreeSchemaReportData();
    FreeDmodServer();
    delete DatabaseList();
    SetDatabaseList(nullptr);
    FreeVersionTable();
}
