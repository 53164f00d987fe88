#include "dmServer.h"

#include <memory>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "KPrompter.h"
#include "fEMBackup.h"
#include "fEMRestore.h"
#include "fIBCreateDatabase.h"
#include "fIBManagementForm.h"
#include "fIBRegisterDB.h"
#include "fIBSLogin.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uIBAdminSlots.h"
#include "uIBDatabaseRegistration.h"
#include "uIBMonitorWindows.h"
#include "uIBServerRegistration.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uKLR_DisconnectDatabase.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"

namespace {

TdmodServer* g_dm = nullptr;

const char* const kTarget = "KLRTarget";
const char* const kServer = "KLRServer";

// Every item of a menu and its submenus, at any depth
void SetDefaults(QMenu* menu, QAction* wanted, bool& found) {
    QAction* chosen = nullptr;
    for (QAction* item : menu->actions()) {
        if (item->menu()) SetDefaults(item->menu(), wanted, found);
        if (wanted && item == wanted) chosen = item;
    }
    menu->setDefaultAction(chosen);
    if (chosen) found = true;
}

}  // namespace

TdmodServer* dmodServer() {
    if (!g_dm) {
        g_dm = new TdmodServer;
        AttachImageList(g_dm);
    }
    return g_dm;
}

TIBNodeActions* IBServerNodeActions() { return dmodServer(); }

void FreeDmodServer() {
    delete g_dm;
    g_dm = nullptr;
}

QAction* TdmodServer::Make(const QString& name, const QString& caption, int image) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (image >= 0) a->setProperty("ImageIndex", image);
    return a;
}

TdmodServer::TdmodServer() {
    setObjectName(QStringLiteral("dmodServer"));
    aDBRegister = Make(QStringLiteral("aDBRegister"), QStringLiteral("Register Database..."), 38);
    aDBCreateNew = Make(QStringLiteral("aDBCreateNew"), QStringLiteral("Create New Database..."), 35);
    aServerRegProperties = Make(QStringLiteral("aServerRegProperties"), QStringLiteral("Registration Properties..."), 207);
    aServerUnregister = Make(QStringLiteral("aServerUnregister"), QStringLiteral("Unregister Server"), 192);
    aServerLog = Make(QStringLiteral("aServerLog"), QStringLiteral("Server Log..."), 199);
    aServerUserManager = Make(QStringLiteral("aServerUserManager"), QStringLiteral("User Manager..."), 198);
    aServerConnections = Make(QStringLiteral("aServerConnections"), QStringLiteral("Connections..."), 226);
    aServerBackupProjects = Make(QStringLiteral("aServerBackupProjects"), QStringLiteral("Backup Projects..."), 46);
    aServerRestoreProjects = Make(QStringLiteral("aServerRestoreProjects"), QStringLiteral("Restore Projects..."), 47);

    aDBConnect = Make(QStringLiteral("aDBConnect"), QStringLiteral("Connect"), 159);
    aDBConnectAs = Make(QStringLiteral("aDBConnectAs"), QStringLiteral("Connect As..."), 159);
    aDBDisconnect = Make(QStringLiteral("aDBDisconnect"), QStringLiteral("Disconnect"), -1);
    aDBRegProperties = Make(QStringLiteral("aDBRegProperties"), QStringLiteral("Registration Properties..."), 200);
    aDBUnregister = Make(QStringLiteral("aDBUnregister"), QStringLiteral("Unregister Database"), 68);
    aDBProperties = Make(QStringLiteral("aDBProperties"), QStringLiteral("Database Properties..."), 205);
    aDBSweep = Make(QStringLiteral("aDBSweep"), QStringLiteral("Database Sweep"), 206);
    aDBStatistics = Make(QStringLiteral("aDBStatistics"), QStringLiteral("Database Statistics..."), 204);
    aDBValidation = Make(QStringLiteral("aDBValidation"), QStringLiteral("Database Validation && Repair..."), 203);
    aDBBackup = Make(QStringLiteral("aDBBackup"), QStringLiteral("Backup Database..."), 46);
    aDBShutdown = Make(QStringLiteral("aDBShutdown"), QStringLiteral("Shutdown Database..."), 230);
    aDBRestart = Make(QStringLiteral("aDBRestart"), QStringLiteral("Restart Database"), 231);
    aDBDrop = Make(QStringLiteral("aDBDrop"), QStringLiteral("Drop Database"), 68);

    aDBNavDBProperties = Make(QStringLiteral("aDBNavDBProperties"), QString(), -1);
    aDBNavDBStats = Make(QStringLiteral("aDBNavDBStats"), QString(), -1);
    aDBNavBackup = Make(QStringLiteral("aDBNavBackup"), QString(), -1);
    aDBNavSweep = Make(QStringLiteral("aDBNavSweep"), QString(), 206);
    aDBNavShutdown = Make(QStringLiteral("aDBNavShutdown"), QString(), -1);
    aDBNavRestart = Make(QStringLiteral("aDBNavRestart"), QString(), -1);
    aDBNavManConnectedUsers = Make(QStringLiteral("aDBNavManConnectedUsers"), QStringLiteral("Connections"), 169);
    aDBNavManActiveStatements = Make(QStringLiteral("aDBNavManActiveStatements"), QStringLiteral("Statements"), 173);
    aDBNavManPerformance = Make(QStringLiteral("aDBNavManPerformance"), QStringLiteral("Performance"), 172);
    aDBNavManMemory = Make(QStringLiteral("aDBNavManMemory"), QStringLiteral("Memory Usage"), 176);

    // The server popup menu
    pmServer = new QMenu;
    pmServer->setObjectName(QStringLiteral("pmServer"));
    pmServer->addAction(aDBRegister);
    pmServer->addAction(aDBCreateNew);
    QMenu* admin = pmServer->addMenu(QStringLiteral("Administration && Maintenance"));
    admin->setObjectName(QStringLiteral("miServerAdministration"));
    admin->addAction(aServerBackupProjects);
    admin->addAction(aServerRestoreProjects);
    admin->addAction(aServerUserManager);
    admin->addAction(aServerLog);
    admin->addAction(aServerConnections);
    pmServer->addSeparator();
    pmServer->addAction(aServerUnregister);
    pmServer->addAction(aServerRegProperties);
    miRegistrationProperties = aServerRegProperties;
    pmServer->addSeparator();
    connect(pmServer, &QMenu::aboutToShow, this, [this] { ApplyServerPopupDefault(); });

    // The database popup menu
    pmDatabase = new QMenu;
    pmDatabase->setObjectName(QStringLiteral("pmDatabase"));
    pmDatabase->addAction(aDBConnect);
    pmDatabase->setDefaultAction(aDBConnect);
    pmDatabase->addAction(aDBConnectAs);
    pmDatabase->addAction(aDBDisconnect);
    // A connected database offers Disconnect first; Connect As opens a further connection
    connect(pmDatabase, &QMenu::aboutToShow, this, [this] {
        TDatabaseRegistration* d = FocusedDatabase(aDBConnect);
        const bool connected = d && d->IsConnected();
        aDBConnect->setVisible(!connected);
        aDBDisconnect->setVisible(connected);
        pmDatabase->setDefaultAction(connected ? aDBDisconnect : aDBConnect);
    });
    QMenu* dbAdmin = pmDatabase->addMenu(QStringLiteral("Administration && Maintenance"));
    dbAdmin->setObjectName(QStringLiteral("miDatabaseAdministration"));
    dbAdmin->addAction(aDBBackup);
    dbAdmin->addSeparator();
    dbAdmin->addAction(aDBProperties);
    dbAdmin->addAction(aDBStatistics);
    dbAdmin->addAction(aDBValidation);
    dbAdmin->addAction(aDBSweep);
    dbAdmin->addSeparator();
    dbAdmin->addAction(aDBShutdown);
    dbAdmin->addAction(aDBRestart);
    dbAdmin->addSeparator();
    dbAdmin->addAction(aDBDrop);
    pmDatabase->addSeparator();
    pmDatabase->addAction(aDBCreateNew);
    pmDatabase->addAction(aDBUnregister);
    pmDatabase->addAction(aDBRegProperties);

    auto onServer = [this](QAction* a, std::function<void(TIBServerRegistration*)> TSlots::*slot) {
        connect(a, &QAction::triggered, this, [this, a, slot] {
            if (TIBServerRegistration* s = GetServer(a); s && Slots.*slot) (Slots.*slot)(s);
        });
    };
    onServer(aDBRegister, &TSlots::RegisterDatabase);
    onServer(aServerConnections, &TSlots::ServerConnections);
    onServer(aServerBackupProjects, &TSlots::BackupProjects);
    onServer(aServerRestoreProjects, &TSlots::RestoreProjects);
    connect(aDBCreateNew, &QAction::triggered, this, [this] {
        if (TIBServerRegistration* s = GetServer(aDBCreateNew)) s->CreateNewDatabase();
    });
    connect(aServerRegProperties, &QAction::triggered, this, [this] {
        if (TServerProjectManager* m = ServerProjectManager()) m->ShowServerProps(GetServer(aServerRegProperties));
    });
    connect(aServerUnregister, &QAction::triggered, this, [this] {
        if (TServerProjectManager* m = ServerProjectManager()) m->UnregisterServer(GetServer(aServerUnregister));
    });
    connect(aServerLog, &QAction::triggered, this, [this] {
        TIBServerRegistration* s = GetServer(aServerLog);
        if (!s || !Slots.ServerLog) return;
        if (DSAIdentsMessageDlg(QStringLiteral("Are you sure you want to get the server log? This might take some time."),
                                mtConfirmation, mbYesNoCancel, 0, QStringLiteral("server.interbase.serverlog.get")) == mrYes)
            Slots.ServerLog(s);
    });
    connect(aServerUserManager, &QAction::triggered, this, [this] { UserManager(aServerUserManager); });

    connect(aDBConnect, &QAction::triggered, this, [this] { Connect(aDBConnect); });
    connect(aDBConnectAs, &QAction::triggered, this, [this] { ConnectAs(aDBConnectAs); });
    connect(aDBDisconnect, &QAction::triggered, this, [this] {
        if (TDatabaseRegistration* d = FocusedDatabase(aDBDisconnect); d && KLR_DisconnectDatabase) KLR_DisconnectDatabase(d);
    });
    connect(aDBUnregister, &QAction::triggered, this, [this] { Unregister(aDBUnregister); });
    connect(aDBDrop, &QAction::triggered, this, [this] { DropDatabase(aDBDrop); });
    connect(aDBRegProperties, &QAction::triggered, this, [this] {
        TDatabaseRegistration* d = FocusedDatabase(aDBRegProperties);
        if (!d || !Slots.RegistrationProperties) return;
        if (Slots.RegistrationProperties(d)) {
            d->ClearHintProps();
            TIBServerRegistration* s = GetServer(aDBRegProperties);
            if (s && s->Tree)
                if (void* node = s->Tree->GetFocusedNode()) {
                    if (TEMNode* data = s->Tree->GetNodeData(node)) {
                        const int index = s->Tree->GetIndex(node);
                        s->InitDatabaseNode(index, *data);
                    }
                    s->Tree->Repaint();
                }
        }
    });
    auto onDatabase = [this](QAction* a, std::function<void(TDatabaseRegistration*)> TSlots::*slot) {
        connect(a, &QAction::triggered, this, [this, a, slot] {
            if (TDatabaseRegistration* d = FocusedDatabase(a); d && Slots.*slot) (Slots.*slot)(d);
        });
    };
    onDatabase(aDBProperties, &TSlots::DatabaseProperties);
    onDatabase(aDBSweep, &TSlots::DatabaseSweep);
    onDatabase(aDBStatistics, &TSlots::DatabaseStatistics);
    onDatabase(aDBValidation, &TSlots::DatabaseValidation);
    onDatabase(aDBBackup, &TSlots::DatabaseBackup);
    onDatabase(aDBShutdown, &TSlots::DatabaseShutdown);
    onDatabase(aDBRestart, &TSlots::DatabaseRestart);
    auto onNav = [this](QAction* a, std::function<void()> TSlots::*slot) {
        connect(a, &QAction::triggered, this, [this, slot] {
            if (Slots.*slot) (Slots.*slot)();
        });
    };
    onNav(aDBNavDBProperties, &TSlots::NavDatabaseProperties);
    onNav(aDBNavDBStats, &TSlots::NavDatabaseStatistics);
    onNav(aDBNavBackup, &TSlots::NavBackup);
    onNav(aDBNavSweep, &TSlots::NavSweep);
    onNav(aDBNavShutdown, &TSlots::NavShutdown);
    onNav(aDBNavRestart, &TSlots::NavRestart);
    const std::pair<QAction*, int> monitors[] = {
        {aDBNavManConnectedUsers, 10}, {aDBNavManActiveStatements, 20}, {aDBNavManPerformance, 30}, {aDBNavManMemory, 40}};
    for (const auto& [action, frame] : monitors) {
        const int id = frame;
        connect(action, &QAction::triggered, this, [this, id] {
            if (Slots.Monitor) Slots.Monitor(id);
        });
    }
    // The framework's project windows, owned by the application
    Slots.BackupProjects = [](TIBServerRegistration* s) { KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMBackup>(nullptr, s)); };
    Slots.RestoreProjects = [](TIBServerRegistration* s) { KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMRestore>(nullptr, s)); };
    Slots.OpenBackupProject = [](TIBServerRegistration* s, TBackupProject* p) {
        KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMBackup>(nullptr, p, s));
    };
    Slots.OpenRestoreProject = [](TIBServerRegistration* s, TRestoreProject* p) {
        KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMRestore>(nullptr, p, s));
    };
    // The register- and create-database wizards, the registration's properties and the server
    // connections window
    Slots.RegisterDatabase = [](TIBServerRegistration* s) { TfrmIBRegisterDB::RegisterDatabase(s); };
    Slots.CreateDatabase = [](TIBServerRegistration* s) { TfrmIBCreateDatabase::Execute(s); };
    Slots.RegistrationProperties = [](TDatabaseRegistration* d) {
        return TfrmIBRegisterDB::ShowRegisteredProperties(d->GetIBServer(), d);
    };
    Slots.ServerConnections = [](TIBServerRegistration* s) { TfrmIBManagementForm::ShowServerConnections(s); };
    Slots.Monitor = [](int frameID) { ShowIBMonitor(frameID); };
    // The administration windows (backup and restore runs, statistics, properties, validation,
    // shutdown, sweep and restart, users, server log)
    IBInstallAdminSlots(Slots);
    SlotsChanged();
}

TdmodServer::~TdmodServer() {
    // Each window going takes itself out of the list: walk a copy
    const std::vector<QPointer<QWidget>> owned = std::move(m_owned);
    m_owned.clear();
    for (const QPointer<QWidget>& w : owned) delete w.data();
    delete pmServer;
    delete pmDatabase;
}

void TdmodServer::SlotsChanged() {
    const std::pair<QAction*, bool> rows[] = {
        {aDBRegister, bool(Slots.RegisterDatabase)},
        {aDBCreateNew, bool(Slots.CreateDatabase)},
        {aServerLog, bool(Slots.ServerLog)},
        {aServerUserManager, bool(Slots.UserManager)},
        {aServerConnections, bool(Slots.ServerConnections)},
        {aServerBackupProjects, bool(Slots.BackupProjects)},
        {aServerRestoreProjects, bool(Slots.RestoreProjects)},
        {aDBRegProperties, bool(Slots.RegistrationProperties)},
        {aDBProperties, bool(Slots.DatabaseProperties)},
        {aDBSweep, bool(Slots.DatabaseSweep)},
        {aDBStatistics, bool(Slots.DatabaseStatistics)},
        {aDBValidation, bool(Slots.DatabaseValidation)},
        {aDBBackup, bool(Slots.DatabaseBackup)},
        {aDBShutdown, bool(Slots.DatabaseShutdown)},
        {aDBRestart, bool(Slots.DatabaseRestart)},
        {aDBNavDBProperties, bool(Slots.NavDatabaseProperties)},
        {aDBNavDBStats, bool(Slots.NavDatabaseStatistics)},
        {aDBNavBackup, bool(Slots.NavBackup)},
        {aDBNavSweep, bool(Slots.NavSweep)},
        {aDBNavShutdown, bool(Slots.NavShutdown)},
        {aDBNavRestart, bool(Slots.NavRestart)},
        {aDBNavManConnectedUsers, bool(Slots.Monitor)},
        {aDBNavManActiveStatements, bool(Slots.Monitor)},
        {aDBNavManPerformance, bool(Slots.Monitor)},
        {aDBNavManMemory, bool(Slots.Monitor)},
    };
    for (const auto& [action, filled] : rows) action->setVisible(filled);
    // A submenu none of whose items shows goes too
    for (QMenu* menu : {pmServer, pmDatabase})
        for (QAction* item : menu->actions())
            if (QMenu* sub = item->menu()) {
                bool any = false;
                for (QAction* a : sub->actions())
                    if (!a->isSeparator() && a->isVisible()) any = true;
                item->setVisible(any);
            }
}

QList<QAction*> TdmodServer::ServerActions() const {
    return {aDBRegister, aDBCreateNew, aServerRegProperties, aServerUnregister, aServerLog, aServerUserManager,
            aServerConnections, aServerBackupProjects, aServerRestoreProjects};
}

QList<QAction*> TdmodServer::DatabaseActions() const {
    return {aDBConnect, aDBConnectAs, aDBDisconnect, aDBRegProperties, aDBUnregister, aDBProperties, aDBSweep,
            aDBStatistics, aDBValidation, aDBBackup, aDBShutdown, aDBRestart, aDBDrop};
}

QList<QAction*> TdmodServer::NavigatorActions() const {
    return {aDBNavDBProperties, aDBNavDBStats, aDBNavBackup, aDBNavSweep, aDBNavShutdown,
            aDBNavRestart, aDBNavManConnectedUsers, aDBNavManActiveStatements, aDBNavManPerformance, aDBNavManMemory};
}

void TdmodServer::SetTarget(QAction* action, TIBServerRegistration* server) {
    if (action) action->setProperty(kTarget, QVariant::fromValue<quintptr>(quintptr(server)));
}

TIBServerRegistration* TdmodServer::GetServer(QAction* sender) const {
    if (sender) {
        const auto target = sender->property(kTarget).value<quintptr>();
        if (target) return reinterpret_cast<TIBServerRegistration*>(target);
    }
    TServerProjectManager* m = ServerProjectManager();
    return m ? dynamic_cast<TIBServerRegistration*>(m->GetCurrentServer()) : nullptr;
}

TKLR_AvailableDatabaseConnection* TdmodServer::FocusedAnyDatabase(QAction* sender) const {
    TIBServerRegistration* s = GetServer(sender);
    if (!s || !s->Tree) return nullptr;
    void* node = s->Tree->GetFocusedNode();
    TEMNode* data = node ? s->Tree->GetNodeData(node) : nullptr;
    if (!data || data->NodeKind != emnkDatabase) return nullptr;
    return static_cast<TKLR_AvailableDatabaseConnection*>(data->Ref1);
}

TDatabaseRegistration* TdmodServer::FocusedDatabase(QAction* sender) const {
    return dynamic_cast<TDatabaseRegistration*>(FocusedAnyDatabase(sender));
}

int TdmodServer::SearchForComponentClass(const char* className, int start) const {
    for (int i = std::max(start, 0); i < int(m_owned.size()); ++i)
        if (m_owned[size_t(i)] && m_owned[size_t(i)]->inherits(className)) return i;
    return -1;
}

QWidget* TdmodServer::Owned(int index) const {
    return index >= 0 && index < int(m_owned.size()) ? m_owned[size_t(index)].data() : nullptr;
}

void TdmodServer::Own(QWidget* window, TIBServerRegistration* server) {
    window->setProperty(kServer, QVariant::fromValue<quintptr>(quintptr(server)));
    connect(window, &QObject::destroyed, this, [this] {
        std::erase_if(m_owned, [](const QPointer<QWidget>& w) { return w.isNull(); });
    });
    m_owned.emplace_back(window);
}

void TdmodServer::ApplyServerPopupDefault() {
    TIBServerRegistration* s = GetServer(nullptr);
    QAction* wanted = nullptr;
    if (s && s->Tree)
        if (void* node = s->Tree->GetFocusedNode())
            if (TEMNode* data = s->Tree->GetNodeData(node)) wanted = data->DefaultAction;
    bool found = false;
    SetDefaults(pmServer, wanted, found);
    if (!found) pmServer->setDefaultAction(miRegistrationProperties);
}

void TdmodServer::Connect(QAction* sender) {
    TDatabaseRegistration* d = FocusedDatabase(sender);
    if (!d) return;
    // A password the secret store could not give is asked for, except where the in-process
    // engine attaches (protocol 0), which checks none
    TIBServerRegistration* server = GetServer(sender);
    const bool ask = d->PasswordUnknown && !(server && server->Protocol() == 0);
    if (d->IsConnected() || ask) {
        ConnectAs(sender);
        return;
    }
    if (TIBServerRegistration* s = GetServer(sender)) s->DatabaseLogin(d, QString(), QString(), QString());
}

void TdmodServer::ConnectAs(QAction* sender) {
    TDatabaseRegistration* d = FocusedDatabase(sender);
    if (!d) return;
    QString user = d->UserName, password = d->Password, role = d->Role;
    // The login is tried while the dialog is open: a wrong password is told at once and typed anew
    auto attempt = [d](const QString& u, const QString& p, const QString& r) -> QString {
        try {
            std::unique_ptr<TKLR_Connection> probe(d->GetConnection());
            if (!probe) return QStringLiteral("The registered database answered no connection.");
            if (!u.isEmpty()) probe->SetUserName(u);
            if (!p.isEmpty()) probe->SetPassword(p);
            if (!r.isEmpty()) probe->GetParams().SetValue(QStringLiteral("SQLROLE"), r);
            probe->Connect();
            probe->Disconnect();
            return QString();
        } catch (const Exception& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    if (!TfrmIBSLogin::Execute(user, password, role, true, nullptr, attempt)) return;
    if (TIBServerRegistration* s = GetServer(sender)) s->DatabaseLogin(d, user, password, role);
}

void TdmodServer::Unregister(QAction* sender) {
    TDatabaseRegistration* d = FocusedDatabase(sender);
    if (!d) return;
    if (Prompter().MessageDlg(QStringLiteral("Are you sure you want to un-register database \"%1\"?").arg(d->Alias),
                              mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    if (TIBServerRegistration* s = d->GetIBServer()) s->RemoveRegisteredDB(d);
}

void TdmodServer::DropDatabase(QAction* sender) {
    TKLR_AvailableDatabaseConnection* d = FocusedAnyDatabase(sender);
    if (!d) return;
    if (d->IsConnected()) {
        Prompter().MessageDlg(
            QStringLiteral("A database cannot be dropped if it has any open connections. Disconnect first."), mtError, mbOK);
        return;
    }
    if (Prompter().MessageDlg(QStringLiteral("Are you sure you want to drop database '") + d->GetFullDatabaseName() +
                                  QStringLiteral("'?"),
                              mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    const TScreenWaitScope wait;
    std::unique_ptr<TKLR_Connection> connection(d->GetConnection());
    connection->Connect();
    connection->DropDatabase();
    connection.reset();
    d->DropDatabase();
}

void TdmodServer::UserManager(QAction* sender) {
    TIBServerRegistration* s = GetServer(sender);
    if (!s || !Slots.UserManager) return;
    if (!m_userManagerClass.isEmpty()) {
        const QByteArray cls = m_userManagerClass.toLatin1();
        for (int i = SearchForComponentClass(cls.constData(), 0); i >= 0; i = SearchForComponentClass(cls.constData(), i + 1)) {
            QWidget* w = Owned(i);
            if (w->property(kServer).value<quintptr>() == quintptr(s)) {
                w->show();
                w->raise();
                w->activateWindow();
                return;
            }
        }
    }
    QWidget* window = Slots.UserManager(s, this);
    if (!window) return;
    m_userManagerClass = QString::fromLatin1(window->metaObject()->className());
    Own(window, s);
}
