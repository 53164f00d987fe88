#include "uMSSQLNodeActions.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "uKLR_RegistrationTImpl.h"
#include "uMSQLServerRegistration.h"

template class TKLR_NodeModuleT<klrms::TMSSQLRegistrationRecord>;

namespace klrms {

namespace {
TdmodMSSQL* g_dmod = nullptr;
}

TdmodMSSQL* dmodMSSQL() {
    if (!g_dmod) g_dmod = new TdmodMSSQL;
    return g_dmod;
}

void FreeDmodMSSQL() {
    delete g_dmod;
    g_dmod = nullptr;
}

TdmodMSSQL::TdmodMSSQL() {
    setObjectName(QStringLiteral("dmodMSSQL"));
    MakeCommonActions(QString(), QStringLiteral("Options..."));
    aServerLoginManager = Make(QStringLiteral("aServerLoginManager"), QStringLiteral("Login Manager..."), 198);
    aServerLinkedServersManager = Make(QStringLiteral("aServerLinkedServersManager"), QStringLiteral("Linked Server Manager..."), -1);
    aServerLog = Make(QStringLiteral("aServerLog"), QStringLiteral("Server Logs"), 199);
    aServerProcesses = Make(QStringLiteral("aServerProcesses"), QStringLiteral("Processes"), 226);
    aServerLocksPerProcess = Make(QStringLiteral("aServerLocksPerProcess"), QStringLiteral("Locks/Process ID"), 224);
    aServerLocksPerObject = Make(QStringLiteral("aServerLocksPerObject"), QStringLiteral("Locks/Object"), 223);
    aServerRefresh = Make(QStringLiteral("aServerRefresh"), QStringLiteral("Refresh"), 0);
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
    connect(pmServer, &QMenu::aboutToShow, this, [this] { ApplyServerPopupDefault(); });

    pmDatabase = new QMenu;
    pmDatabase->setObjectName(QStringLiteral("pmMSSQLDatabase"));
    pmDatabase->addAction(aDBConnect);
    pmDatabase->setDefaultAction(aDBConnect);
    pmDatabase->addSeparator();
    pmDatabase->addAction(aDBDrop);
    pmDatabase->addSeparator();
    pmDatabase->addAction(aDBCreateNew);

    ConnectCommonActions();
    connect(aServerRefresh, &QAction::triggered, this, [this] {
        if (TMSQLServerRegistration* s = GetServer(aServerRefresh)) s->RefreshDatabases();
    });
}

void TdmodMSSQL::ConnectDatabase(TAvailableDatabase* database, TMSQLServerRegistration* server) {
    if (!database || database->IsConnected()) return;
    if (server) server->DatabaseLogin(database, QString(), QString(), QString());
}

}  // namespace klrms
