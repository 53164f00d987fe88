/*
 * Builds the actions and popup menus for MySQL server and database nodes, and routes each trigger
 * either to a handler here or to a function in Slots. One module instance is shared through
 * g_dmod. It is built on first request with its slots still empty, then the stored filler sets
 * them and SlotsChanged shows the actions that now have something to run. Handlers find their
 * server or database at the moment they run, from the action's target or the focused tree node, so
 * nothing about the selection is kept between calls.
 */
#include "dmMySQL.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "KPrompter.h"
#include "fEMBackup.h"
#include "uGeneralGUI.h"
#include "uKLR_DisconnectDatabase.h"
#include "uKLR_GUI.h"
#include "uKLR_RegistrationTImpl.h"
#include "uModuleManager.h"
#include "uMySQLServerRegistration.h"
#include "uServerNodeActions.h"
#include "uServerProjectManager.h"

// Explicit instantiation emits the shared node module's members for MySQL in this translation
// unit. It needs the member definitions to be visible, so it has to stay below the includes.
template class TKLR_NodeModuleT<TMySQLRegistrationRecord>;

namespace {

TdmodMySQL* g_dmod = nullptr;
// The filler outlives the instance: FreeDmodMySQL leaves it in place, so a later dmodMySQL call
// builds a new module and fills it again.
std::function<void(TdmodMySQL*)> g_slots;

}  // namespace

TdmodMySQL* dmodMySQL() {
    if (!g_dmod) {
        g_dmod = new TdmodMySQL;
        // g_dmod is already set here, so a filler that itself calls dmodMySQL gets this instance
        // instead of starting a second one. The constructor ran SlotsChanged before the filler
        // did, hence the second call.
        if (g_slots) {
            g_slots(g_dmod);
            g_dmod->SlotsChanged();
        }
    }
    return g_dmod;
}

// This accessor and the next can both create the module, so neither is a mere lookup.
TMySQLNodeActions* MySQLNodeActions() { return dmodMySQL(); }
TMySQLNodeActions* TMySQLRegistrationRecord::NodeActions() { return dmodMySQL(); }

// Only stores the filler. If the module already exists, its slots stay as they are until it is
// freed and made again.
void SetDmodMySQLSlots(std::function<void(TdmodMySQL*)> filler) { g_slots = std::move(filler); }

void FreeDmodMySQL() {
    delete g_dmod;
    g_dmod = nullptr;
}

TdmodMySQL::TdmodMySQL() {
    setObjectName(QStringLiteral("dmodMySQL"));
    // The menus below add actions that this constructor does not make itself, such as aDBConnect,
    // so the common ones come first.
    MakeCommonActions(QString(), QStringLiteral("Options..."));
    aServerProperties = Make(QStringLiteral("aServerProperties"), QStringLiteral("Server Properties and Status..."), 225);
    aServerProcesses = Make(QStringLiteral("aServerProcesses"), QStringLiteral("Server Processes..."), 226);
    aDBRegisterAdditionalDatabase = Make(QStringLiteral("aDBRegisterAdditionalDatabase"), QStringLiteral("Register Additional Database..."), 38,
                                         QStringLiteral("Register an additional database on this server"));
    aDBUnregisterDatabase = Make(QStringLiteral("aDBUnregisterDatabase"), QStringLiteral("Unregister Database"), 68,
                                 QStringLiteral("Unregister Database"));
    aDBNavTableAnalysis = Make(QStringLiteral("aDBNavTableAnalysis"), QStringLiteral("Analyze & Optimize Tables"), 233);
    aDBNavTableCheck = Make(QStringLiteral("aDBNavTableCheck"), QStringLiteral("Check & Repair Tables"), 238);
    aDBNavBackup = Make(QStringLiteral("aDBNavBackup"), QStringLiteral("Backup Database"), 46);
    aServerRefresh = Make(QStringLiteral("aServerRefresh"), QStringLiteral("Refresh"), 0,
                          QStringLiteral("Read the server's databases again"));

    // The server popup menu
    pmServer = new QMenu;
    pmServer->setObjectName(QStringLiteral("pmMySQLServer"));
    pmServer->addAction(aDBCreateNew);
    pmServer->addAction(aDBRegisterAdditionalDatabase);
    pmServer->addAction(aServerRefresh);
    // Qt reads a single ampersand in a menu title as a shortcut marker; the doubled one shows as
    // one ampersand.
    QMenu* admin = pmServer->addMenu(QStringLiteral("Administration && Maintenance"));
    admin->setObjectName(QStringLiteral("miServerAdministration"));
    admin->addAction(aServerUserManager);
    admin->addAction(aServerProcesses);
    admin->addAction(aServerProperties);
    QMenu* flush = admin->addMenu(QStringLiteral("Flush"));
    flush->setObjectName(QStringLiteral("miFlush"));
    // The loop index is cast to the task, so the task values must run from 0 to kMyFlushTaskCount
    // - 1 without gaps. Each lambda captures its own copy of the task.
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        const auto task = TMyFlushTask(i);
        miFlush[i] = flush->addAction(MyFlushCaption(task));
        // The object name is the caption without its spaces: a caption "Some Caption" would give
        // "miFlushSomeCaption". Changing a caption therefore changes the name by which the item
        // can be found.
        miFlush[i]->setObjectName(QStringLiteral("miFlush") + MyFlushCaption(task).remove(QLatin1Char(' ')));
        connect(miFlush[i], &QAction::triggered, this, [this, task] { Flush(task); });
    }
    pmServer->addSeparator();
    pmServer->addAction(aServerUnregister);
    pmServer->addAction(aServerRegProperties);
    connect(pmServer, &QMenu::aboutToShow, this, &TdmodMySQL::ServerPopup);

    // The database popup menu
    pmDatabase = new QMenu;
    pmDatabase->setObjectName(QStringLiteral("pmMySQLDatabase"));
    pmDatabase->addAction(aDBConnect);
    pmDatabase->setDefaultAction(aDBConnect);
    QMenu* dbAdmin = pmDatabase->addMenu(QStringLiteral("Administration && Maintenance"));
    dbAdmin->setObjectName(QStringLiteral("miDatabaseAdministration"));
    dbAdmin->addAction(aDBBackup);
    dbAdmin->addSeparator();
    dbAdmin->addAction(aDBDrop);
    pmDatabase->addSeparator();
    pmDatabase->addAction(aDBCreateNew);
    pmDatabase->addAction(aDBUnregisterDatabase);
    pmDatabase->addAction(aDBRegProperties);
    connect(pmDatabase, &QMenu::aboutToShow, this, &TdmodMySQL::DatabasePopup);

    // The slots are passed as member pointers because the filler sets their contents only after
    // this constructor has returned.
    ServerSlot(aServerUserManager, &TSlots::UserManager, true);
    ServerSlot(aServerProcesses, &TSlots::ServerProcesses, true);
    ServerSlot(aServerProperties, &TSlots::ServerProperties, true);
    ServerSlot(aDBRegisterAdditionalDatabase, &TSlots::RegisterDatabase);
    connect(aServerRefresh, &QAction::triggered, this, [this] {
        const TScreenWaitScope wait;
        // Only a cancelled login is swallowed; other exceptions leave the lambda, and the wait
        // scope ends on either path.
        if (TMySQLServerRegistration* s = GetServer(aServerRefresh)) try {
                s->RefreshDatabases();
            } catch (const EMySQLLoginCancelled&) {
                // the user chose not to log in: nothing more
            }
    });
    ConnectCommonActions();
    connect(aServerBackupProjects, &QAction::triggered, this, [this] {
        // The framework's backup project window, owned by the application
        if (TMySQLServerRegistration* s = GetServer(aServerBackupProjects)) KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMBackup>(nullptr, s));
    });
    connect(aDBRegProperties, &QAction::triggered, this, [this] { DatabaseOptions(aDBRegProperties); });
    connect(aDBUnregisterDatabase, &QAction::triggered, this, [this] { UnregisterDatabase(aDBUnregisterDatabase); });
    DatabaseSlot(aDBBackup, &TSlots::DatabaseBackup);
    NavigatorSlot(aDBNavTableAnalysis, &TSlots::NavTableAnalysis, true);
    NavigatorSlot(aDBNavTableCheck, &TSlots::NavTableCheck, true);
    NavigatorSlot(aDBNavBackup, &TSlots::NavBackup, true);
    SlotsChanged();
}

// Must run again whenever Slots changes, since visibility is worked out here and not when a menu
// opens. The registration options action counts as filled with either of two slots, because
// DatabaseOptions picks one by the kind of database.
void TdmodMySQL::SlotsChanged() {
    ShowFilled({
        {aDBRegisterAdditionalDatabase, bool(Slots.RegisterDatabase)},
        {aDBCreateNew, bool(Slots.CreateDatabase)},
        {aDBRegProperties, bool(Slots.RegisteredProperties) || bool(Slots.DatabaseOptions)},
        {aServerUserManager, bool(Slots.UserManager)},
        {aServerProcesses, bool(Slots.ServerProcesses)},
        {aServerProperties, bool(Slots.ServerProperties)},
        {aDBBackup, bool(Slots.DatabaseBackup)},
        {aDBNavTableAnalysis, bool(Slots.NavTableAnalysis)},
        {aDBNavTableCheck, bool(Slots.NavTableCheck)},
        {aDBNavBackup, bool(Slots.NavBackup)},
    });
}

// Enables Unregister only when the focused node is a database registered by hand. Without a
// server, tree or focused node it returns early and the action keeps its previous state.
void TdmodMySQL::DatabasePopup() {
    TMySQLServerRegistration* s = GetServer(nullptr);
    if (!s || !s->Tree) return;
    void* node = s->Tree->GetFocusedNode();
    TEMNode* data = node ? s->Tree->GetNodeData(node) : nullptr;
    if (!data) return;
    // Ref1 is read as a database only on a database node. It is first cast back to the connection
    // type, and dynamic_cast then finds the derived class; other node kinds give null, which
    // disables the action.
    TAvailableDatabase* d = data->NodeKind == emnkDatabase ? dynamic_cast<TAvailableDatabase*>(
                                                                 static_cast<TKLR_AvailableDatabaseConnection*>(data->Ref1))
                                                           : nullptr;
    aDBUnregisterDatabase->setEnabled(dynamic_cast<TRegisteredDatabase*>(d) != nullptr);
}

void TdmodMySQL::ConnectDatabase(TAvailableDatabase* d, TMySQLServerRegistration* server) {
    if (!d) return;
    // A database whose every session the server dropped is connected again: the dead navigators
    // go, a new one opens
    if (d->IsConnected() && (!KLR_CloseLostSessions || KLR_CloseLostSessions(d) > 0)) return;
    if (server) server->DatabaseLogin(d, QString(), QString(), QString());
}

void TdmodMySQL::DatabaseOptions(QAction* sender) {
    TAvailableDatabase* d = FocusedDatabase(sender);
    if (!d) return;
    // A database registered by hand has its own dialog and returns here even if that slot is
    // empty, so it never falls through to the general options. The node is refreshed only when the
    // dialog reports true.
    if (auto* registered = dynamic_cast<TRegisteredDatabase*>(d)) {
        if (Slots.RegisteredProperties && Slots.RegisteredProperties(registered)) ReinitFocused(sender);
        return;
    }
    ShowDatabaseOptions(sender, Slots.DatabaseOptions);
}

// For no focused database, or one of another kind, the cast passes null to ConfirmUnregister.
void TdmodMySQL::UnregisterDatabase(QAction* sender) {
    // Only a database registered by hand: the server's own come back at the next read
    ConfirmUnregister(dynamic_cast<TRegisteredDatabase*>(FocusedDatabase(sender)));
}

// Names no action to GetServer, so the flush goes to the current server.
void TdmodMySQL::Flush(TMyFlushTask task) {
    TMySQLServerRegistration* s = GetServer(nullptr);
    if (!s) return;
    MySQL_FlushAsked(s, task);
}
