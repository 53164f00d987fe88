/*
 * Builds the menus and actions of the SQL Server nodes and carries out what the user picks on
 * them. A single data module object holds it all: dmodMSSQL makes it, lets the stored filler put
 * the window openers into its slots, and has SlotsChanged match the actions to what was filled. A
 * triggered action is itself the key to the focused database and server; it then either calls a
 * slot or runs a handler here. Taking a database offline and bringing it online share
 * SetDatabaseState, which works on a connection of its own. The filler has to be set before the
 * first call of dmodMSSQL, because it runs just once, when the object is made.
 */
#include "uMSSQLNodeActions.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <memory>

#include "KGuardedApplication.h"
#include "fIBSLogin.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_LoginProbe.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_RegistrationTImpl.h"
#include "uKLR_Statement.h"
#include "uMSQLServerRegistration.h"

// Compiles the template's members, defined in uKLR_RegistrationTImpl.h, for this module's record.
// It stands outside klrms because an explicit instantiation must be in a namespace that encloses
// the template's own.
template class TKLR_NodeModuleT<klrms::TMSSQLRegistrationRecord>;

namespace klrms {

namespace {
TdmodMSSQL* g_dmod = nullptr;
std::function<void(TMSSQLNodeActions*)> g_slots;
}  // namespace

TdmodMSSQL* dmodMSSQL() {
    if (!g_dmod) {
        g_dmod = new TdmodMSSQL;
        if (g_slots) {
            // g_dmod is already set when the filler runs, so a filler that calls dmodMSSQL() gets
            // this same object instead of starting a second one.
            g_slots(g_dmod);
            g_dmod->SlotsChanged();
        }
    }
    return g_dmod;
}

// A filler set while the data module exists has no effect until that one is freed and the next is
// made. MS_FinalizeGUI therefore frees the module first and clears the filler afterwards.
void SetDmodMSSQLSlots(std::function<void(TMSSQLNodeActions*)> filler) { g_slots = std::move(filler); }

// Can be called when nothing was made, as deleting null does nothing. The reset to null lets a
// later dmodMSSQL() build a new object instead of returning a dangling pointer.
void FreeDmodMSSQL() {
    delete g_dmod;
    g_dmod = nullptr;
}

TdmodMSSQL::TdmodMSSQL() {
    setObjectName(QStringLiteral("dmodMSSQL"));
    // Has to come before the menus are built: they add shared actions such as aDBConnect and
    // aDBCreateNew, which are not made in this constructor's own list.
    MakeCommonActions(QString(), QStringLiteral("Options..."));
    aServerLoginManager = Make(QStringLiteral("aServerLoginManager"), QStringLiteral("Login Manager..."), 198);
    aServerLinkedServersManager = Make(QStringLiteral("aServerLinkedServersManager"), QStringLiteral("Linked Server Manager..."), -1);
    aServerLog = Make(QStringLiteral("aServerLog"), QStringLiteral("Server Logs"), 199);
    aServerProcesses = Make(QStringLiteral("aServerProcesses"), QStringLiteral("Processes"), 226);
    aServerLocksPerProcess = Make(QStringLiteral("aServerLocksPerProcess"), QStringLiteral("Locks/Process ID"), 224);
    aServerLocksPerObject = Make(QStringLiteral("aServerLocksPerObject"), QStringLiteral("Locks/Object"), 223);
    aServerRefresh = Make(QStringLiteral("aServerRefresh"), QStringLiteral("Refresh"), 0);
    aServerProperties = Make(QStringLiteral("aServerProperties"), QStringLiteral("Server Properties..."), -1);
    aServerProperties->setEnabled(false);
    aDBConnectAs = Make(QStringLiteral("aDBConnectAs"), QStringLiteral("Connect As..."), 159);
    aDBShutdown = Make(QStringLiteral("aDBShutdown"), QStringLiteral("Take Offline"), 230);
    aDBRestart = Make(QStringLiteral("aDBRestart"), QStringLiteral("Bring Online"), 231);
    aDBNavTableFragmentation = Make(QStringLiteral("aDBNavTableFragmentation"), QStringLiteral("Table Fragmentation"), 233);
    aDBNavSpaceUsage = Make(QStringLiteral("aDBNavSpaceUsage"), QStringLiteral("Space Usage"), 204);

    pmServer = new QMenu;
    pmServer->setObjectName(QStringLiteral("pmMSSQLServer"));
    pmServer->addAction(aDBCreateNew);
    pmServer->addSeparator();
    pmServer->addAction(aServerUnregister);
    pmServer->addAction(aServerRegProperties);
    pmServer->addSeparator();
    pmServer->addAction(aServerRefresh);
    pmServer->addSeparator();
    pmServer->addAction(aServerProperties);
    connect(pmServer, &QMenu::aboutToShow, this, [this] { ApplyServerPopupDefault(); });

    pmDatabase = new QMenu;
    pmDatabase->setObjectName(QStringLiteral("pmMSSQLDatabase"));
    pmDatabase->addAction(aDBConnect);
    pmDatabase->setDefaultAction(aDBConnect);
    pmDatabase->addAction(aDBConnectAs);
    // Qt reads a single ampersand as a shortcut mark, so the doubled one shows as "Administration
    // & Maintenance".
    QMenu* dbAdmin = pmDatabase->addMenu(QStringLiteral("Administration && Maintenance"));
    dbAdmin->setObjectName(QStringLiteral("miDatabaseAdministration"));
    dbAdmin->addAction(aDBShutdown);
    dbAdmin->addAction(aDBRestart);
    dbAdmin->addSeparator();
    dbAdmin->addAction(aDBDrop);
    pmDatabase->addSeparator();
    pmDatabase->addAction(aDBCreateNew);
    pmDatabase->addAction(aDBRegProperties);
    connect(pmDatabase, &QMenu::aboutToShow, this, &TdmodMSSQL::DatabasePopup);

    ConnectCommonActions();
    connect(aServerRefresh, &QAction::triggered, this, [this] {
        if (TMSQLServerRegistration* s = GetServer(aServerRefresh)) s->RefreshDatabases();
    });
    // The handlers pass server errors on by throwing, and an exception must not leave a slot
    // called by Qt, so each runs inside KLR_RunShowingErrors. The action is handed over as the
    // sender because the handler finds the focused node through it.
    connect(aDBShutdown, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { TakeOffline(aDBShutdown); }); });
    connect(aDBRestart, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { BringOnline(aDBRestart); }); });
    connect(aDBConnectAs, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { ConnectAs(aDBConnectAs); }); });
    connect(aDBRegProperties, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { DatabaseOptions(aDBRegProperties); }); });
    // The server's windows, each with the wait cursor while it is made
    ServerSlot(aServerLoginManager, &TSlots::LoginManager, true);
    // The slots are still empty while the constructor runs, so these calls name the member of
    // TSlots instead of passing its present content.
    ServerSlot(aServerLinkedServersManager, &TSlots::LinkedServersManager, true);
    ServerSlot(aServerLog, &TSlots::ServerLog, true);
    ServerSlot(aServerProcesses, &TSlots::ServerProcesses, true);
    ServerSlot(aServerLocksPerProcess, &TSlots::LocksPerProcess, true);
    ServerSlot(aServerLocksPerObject, &TSlots::LocksPerObject, true);
    NavigatorSlot(aDBNavTableFragmentation, &TSlots::NavTableFragmentation, true);
    NavigatorSlot(aDBNavSpaceUsage, &TSlots::NavSpaceUsage, true);
    // With no slot filled yet, this first pass hides the actions listed in SlotsChanged; dmodMSSQL
    // calls it again after the filler has run. Without a filler they stay hidden.
    SlotsChanged();
}

// A std::function converts to true when it holds a callable, and that decides whether the action
// shows. Call this again after changing Slots, and add a row here for a new action that depends on
// a slot.
void TdmodMSSQL::SlotsChanged() {
    ShowFilled({
        {aDBCreateNew, bool(Slots.CreateDatabase)},
        {aDBRegProperties, bool(Slots.DatabaseOptions)},
        {aServerLoginManager, bool(Slots.LoginManager)},
        {aServerLinkedServersManager, bool(Slots.LinkedServersManager)},
        {aServerLog, bool(Slots.ServerLog)},
        {aServerProcesses, bool(Slots.ServerProcesses)},
        {aServerLocksPerProcess, bool(Slots.LocksPerProcess)},
        {aServerLocksPerObject, bool(Slots.LocksPerObject)},
        {aDBNavTableFragmentation, bool(Slots.NavTableFragmentation)},
        {aDBNavSpaceUsage, bool(Slots.NavSpaceUsage)},
    });
}

void TdmodMSSQL::DatabasePopup() {
    // aDBShutdown serves just as the key for finding the focused node. With no database focused
    // both actions are disabled.
    TAvailableDatabase* d = FocusedDatabase(aDBShutdown);
    aDBShutdown->setEnabled(d && !d->Offline);
    aDBRestart->setEnabled(d && d->Offline);
}

void TdmodMSSQL::DatabaseOptions(QAction* sender) { ShowDatabaseOptions(sender, Slots.DatabaseOptions); }

void TdmodMSSQL::TakeOffline(QAction* sender) {
    TAvailableDatabase* d = FocusedDatabase(sender);
    TMSQLServerRegistration* s = GetServer(sender);
    // Tested before the question, so the user is not asked when there is nothing to act on.
    if (!d || !s) return;
    if (DSAIdentsMessageDlg(QStringLiteral("Are you sure you want to take database '%1' offline?").arg(d->DatabaseName), mtConfirmation,
                            mbYesNoCancel, 0, QStringLiteral("em.mssql.dboffline"), mrYes) != mrYes)
        return;
    SetDatabaseState(d, s, false);
}

void TdmodMSSQL::BringOnline(QAction* sender) {
    TAvailableDatabase* d = FocusedDatabase(sender);
    TMSQLServerRegistration* s = GetServer(sender);
    if (d && s) SetDatabaseState(d, s, true);
}

// Opens a separate connection, runs the ALTER DATABASE on it, disconnects, then refreshes the
// server's databases. An error passes through two handlers: the inner one disconnects, the outer
// one refreshes and throws it on to the caller.
void TdmodMSSQL::SetDatabaseState(TAvailableDatabase* d, TMSQLServerRegistration* s, bool online) {
    const QString name = d->DatabaseName;
    const TScreenWaitScope wait;
    try {
        std::unique_ptr<TKLR_Connection> connection(d->GetConnection());
        if (online) connection->SetDatabaseName(QStringLiteral("MASTER"));
        connection->Connect();
        try {
            // Declared inside the inner try so that the statement goes first, then the
            // transaction, and both are gone before the connection is disconnected, on success as
            // on failure.
            std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(connection.get(), true));
            std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(connection.get()));
            statement->SetTransaction(transaction.get());
            // Gives each statement a transaction of its own: committed when it succeeds, rolled
            // back and the error rethrown when it fails, so a failed USE MASTER keeps the ALTER
            // DATABASE from being sent.
            auto run = [&](const QString& sql) {
                statement->GetSQL().SetText(sql);
                transaction->StartTransaction();
                try {
                    statement->Execute();
                    transaction->Commit();
                } catch (...) {
                    transaction->Rollback();
                    throw;
                }
            };
            // This connection was opened on the database itself and would count as one of its
            // users, so it moves to MASTER first. SET OFFLINE can also wait for other sessions in
            // the database, hence the timeout on this path.
            if (!online) {
                statement->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("10"));
                run(QStringLiteral("USE MASTER"));
            }
            // For a database named Sales]1 the text sent is: ALTER DATABASE [Sales]]1] SET
            // OFFLINE.
            run(QStringLiteral("ALTER DATABASE ") + MSSQLBracketName(name) + (online ? QStringLiteral(" SET ONLINE") : QStringLiteral(" SET OFFLINE")));
        } catch (...) {
            if (connection->GetConnected()) connection->Disconnect();
            throw;
        }
        if (connection->GetConnected()) connection->Disconnect();
    } catch (...) {
        // The state the server has now is shown, also after a refusal
        s->RefreshDatabases();
        throw;
    }
    s->RefreshDatabases();
}

void TdmodMSSQL::ConnectAs(QAction* sender) {
    TAvailableDatabase* d = FocusedDatabase(sender);
    TMSQLServerRegistration* s = GetServer(sender);
    if (!d || !s || d->IsConnected()) return;
    QString user = d->UserName, password = d->Password, role;
    // Tries a typed login on a connection made for the probe, apart from the session that
    // DatabaseLogin opens afterwards. The dialog receives it as a callback.
    auto attempt = [d](const QString& u, const QString& p, const QString& r) {
        return KLR_ProbeLogin([d] { return d->GetConnection(); }, u, p, r);
    };
    // The dialog edits local copies, so cancelling leaves the database's stored user and password
    // as they were.
    if (!TfrmIBSLogin::Execute(user, password, role, false, nullptr, attempt)) return;
    s->DatabaseLogin(d, user, password, QString());
}

void TdmodMSSQL::ConnectDatabase(TAvailableDatabase* database, TMSQLServerRegistration* server) {
    if (!database || database->IsConnected()) return;
    if (server) server->DatabaseLogin(database, QString(), QString(), QString());
}

}  // namespace klrms
