/*
 * Plugs the generator into the host. Initialisation makes one counted module and registers it; the
 * host then hands over its menu, images and action list, and a single QAction built from them
 * serves both the Tools menu and the main window's button. That action starts disabled and follows
 * EnableConnectionSensitiveModule. Triggering it goes through g_module to TDGOnClick, which builds
 * a window from the current schema and connection. Finalisation drops the library's own reference.
 */
#include "uTestDataGeneratorModule.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include "fMessage.h"
#include "fTestDataGenerator.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_SchemaFactory.h"

namespace {

IPtr<TTestDataGeneratorModule> g_module;

}  // namespace

void TTestDataGeneratorModule::AfterConstruction() { MM_RegisterModule(this); }

void TTestDataGeneratorModule::AcceptApplicationData(const TApplicationData& data) {
    // 1. the host's menu and images
    MainMenu = data.MainMenu;
    ImageList = data.ImageList;
    // 2. the command, owned by the host's action list
    auto* action = new QAction(QStringLiteral("Test Data Generator..."));
    action->setObjectName(QStringLiteral("aTestDataGenerator"));
    action->setToolTip(QStringLiteral("Test Data Generator"));
    action->setStatusTip(QStringLiteral("Test Data Generator"));
    action->setProperty("ImageIndex", 64);
    // Index 64 needs a list of at least 65 images; with a shorter list the command keeps its text
    // and has no icon.
    if (ImageList && ImageList->Count() > 64) action->setIcon(ImageList->Icon(64));
    action->setEnabled(false);
    // The handler looks g_module up at each trigger instead of capturing this, so a click after
    // finalisation does nothing.
    QObject::connect(action, &QAction::triggered, action, [] {
        if (g_module) g_module->TDGOnClick();
    });
    if (data.ActionList) data.ActionList->Add(action);
    // A guarded pointer: once the action is deleted it reads null, and
    // EnableConnectionSensitiveModule then does nothing.
    m_action = action;
    // 3. the main window's button
    QWidget* mainWindow = MainMenu ? MainMenu->window() : nullptr;
    if (mainWindow) {
        if (auto* button = mainWindow->findChild<QToolButton*>(QStringLiteral("btnTDG"))) {
            button->setDefaultAction(action);
            button->setVisible(true);
        }
    }
    // 4. the menu item, directly before "miBeforeMisc"; a main window without that anchor keeps
    // the end of its menu (the external tools' section) to itself, so the item goes before it
    if (QMenu* tools = MM_GetMenu(100)) {
        QAction* before = nullptr;
        // The first anchor found wins. With none of them, before stays null and insertAction
        // appends the command at the end.
        for (const char* anchor : {"miBeforeMisc", "aToolsExternalTools", "miToolsLastItem"}) {
            for (QAction* a : tools->actions())
                if (a->objectName() == QLatin1String(anchor)) before = a;
            if (before) break;
        }
        tools->insertAction(before, action);
    }
}

TModuleInfo TTestDataGeneratorModule::GetModuleInfo() {
    TModuleInfo info;
    info.ConnectionSensitive = true;
    info.Flag = true;
    info.Value = 20;
    return info;
}

void TTestDataGeneratorModule::EnableConnectionSensitiveModule(bool enable) {
    if (m_action) m_action->setEnabled(enable);
}

TfrmTestDataGenerator* TTestDataGeneratorModule::TDGOnClick() {
    // a stale action state: nothing is current
    IKLR_Schema* schema = KLR_GetCurrentSchema();
    TKLR_Connection* connection = KLR_CurrentConnection();
    if (!schema || !connection) return nullptr;
    QWidget* owner = MM_GetCurrentSessionForm ? MM_GetCurrentSessionForm() : nullptr;
    TKLR_InterfaceList* schemas = MM_GetCurrentSessionSchemas ? MM_GetCurrentSessionSchemas() : nullptr;
    IKLR_DatabaseSession* session = schema->GetSession();
    IKLR_Database* database = session ? session->GetDatabase() : nullptr;
    TfrmTestDataGenerator* window = nullptr;
    try {
        window = KLR_CreateForm<TfrmTestDataGenerator>(owner, connection, schemas, database);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
        return nullptr;
    }
    // the session's window owns it: it is closed with the session
    if (owner) QMetaObject::invokeMethod(owner, "InsertOwnedWindow", Qt::DirectConnection, Q_ARG(QWidget*, window));
    // Delete-on-close is set only when the window shown is the very one made here.
    if (KLR_ShowAsMDIChild(window) == window) window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

TTestDataGeneratorModule* TestDataGeneratorModule() { return g_module.get(); }

void TDG_InitializeModule() {
    if (g_module) return;
    // g_module takes its reference before registration, so a reference taken and dropped meanwhile
    // cannot bring the count to zero.
    g_module = new TTestDataGeneratorModule;
    g_module->AfterConstruction();
}

void TDG_FinalizeModule() { g_module.reset(); }
