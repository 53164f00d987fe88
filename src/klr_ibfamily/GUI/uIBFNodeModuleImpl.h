// The bodies of the node actions' data module (uIBFNodeModule.h); included only by the module
// unit that instantiates it, after the module's own class declarations.
#pragma once

#include <memory>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "KPrompter.h"
#include "fEMBackup.h"
#include "fEMRestore.h"
#include "fIBSLogin.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uIBFNodeModule.h"
#include "uKLR_RegistrationTImpl.h"
#include "uKLR_Connection.h"
#include "uKLR_DisconnectDatabase.h"
#include "uKLR_GUI.h"
#include "uKLR_LoginProbe.h"
#include "uModuleManager.h"
#include "uServerNodeActions.h"
#include "uServerProjectManager.h"

namespace ibf_nodemodule {

// Builds the actions and popup menus of the server and database nodes and routes triggered actions
// to functions in Slots, to logins or to windows. The constructor makes actions first, then menus,
// then connections, and last fills four slots with the framework's project windows. Handlers look
// up their server or database when triggered, so one action set serves the whole tree.
// SlotsChanged matches the actions to the filled slots. Logins end in the server's DatabaseLogin,
// directly or after a dialog. Windows passed to Own carry their server under this property name,
// which lets UserManager find an open one again.
inline const char* const kServer = "KLRServer";

}  // namespace ibf_nodemodule

// Optional actions are made only if the kind's values ask for them. Their pointers must otherwise
// be null, because the menus, the connections and the action lists test for null instead of asking
// the values again.
template <class K>
TNodeModuleT<K>::TNodeModuleT() {
    const TIBFamilyGUI& values = K::Values();
    this->setObjectName(QString::fromLatin1(values.ModuleName));
    // The menus below also use actions that have no Make here, such as aDBCreateNew, aDBConnect
    // and aServerBackupProjects. They must exist before the first addAction, so this call stays
    // ahead of the menus.
    this->MakeCommonActions(QStringLiteral("Backup Projects..."), QStringLiteral("Registration Properties..."));
    this->aDBRegister = this->Make(QStringLiteral("aDBRegister"), QStringLiteral("Register Database..."), 38);
    this->aServerLog = this->Make(QStringLiteral("aServerLog"), QStringLiteral("Server Log..."), 199);
    this->aServerConnections = this->Make(QStringLiteral("aServerConnections"), QStringLiteral("Connections..."), 226);
    this->aServerRestoreProjects = this->Make(QStringLiteral("aServerRestoreProjects"), QStringLiteral("Restore Projects..."), 47);

    this->aDBShowNavigator = this->Make(QStringLiteral("aDBShowNavigator"), QStringLiteral("Open Navigator"), 159);
    // The starting state is that of an unconnected database. The database menu's aboutToShow
    // handler sets the visibility again on each opening.
    this->aDBShowNavigator->setVisible(false);
    this->aDBConnectAs = this->Make(QStringLiteral("aDBConnectAs"), QStringLiteral("Connect As..."), 159);
    if (values.DisconnectAction) {
        this->aDBDisconnect = this->Make(QStringLiteral("aDBDisconnect"), QStringLiteral("Disconnect"), -1);
        this->aDBDisconnect->setVisible(false);
    }
    this->aDBUnregister = this->Make(QStringLiteral("aDBUnregister"), QStringLiteral("Unregister Database"), 68);
    this->aDBProperties = this->Make(QStringLiteral("aDBProperties"), QStringLiteral("Database Properties..."), 205);
    this->aDBSweep = this->Make(QStringLiteral("aDBSweep"), QStringLiteral("Database Sweep"), 206);
    this->aDBStatistics = this->Make(QStringLiteral("aDBStatistics"), QStringLiteral("Database Statistics..."), 204);
    this->aDBValidation = this->Make(QStringLiteral("aDBValidation"), QStringLiteral("Database Validation && Repair..."), 203);
    this->aDBShutdown = this->Make(QStringLiteral("aDBShutdown"), QStringLiteral("Shutdown Database..."), 230);
    this->aDBRestart = this->Make(QStringLiteral("aDBRestart"), QStringLiteral("Restart Database"), 231);

    // The navigator actions are in neither popup menu built here. Callers get them from
    // NavigatorActions, and most have an empty caption and -1 in place of an image number.
    this->aDBNavDBProperties = this->Make(QStringLiteral("aDBNavDBProperties"), QString(), -1);
    this->aDBNavDBStats = this->Make(QStringLiteral("aDBNavDBStats"), QString(), -1);
    this->aDBNavBackup = this->Make(QStringLiteral("aDBNavBackup"), QString(), -1);
    this->aDBNavSweep = this->Make(QStringLiteral("aDBNavSweep"), QString(), 206);
    this->aDBNavShutdown = this->Make(QStringLiteral("aDBNavShutdown"), QString(), -1);
    this->aDBNavRestart = this->Make(QStringLiteral("aDBNavRestart"), QString(), -1);
    // Without ActivityFolder the four monitor pointers stay null. With it but without
    // MemoryMonitor, only aDBNavManMemory does.
    if (values.ActivityFolder) {
        this->aDBNavManConnectedUsers = this->Make(QStringLiteral("aDBNavManConnectedUsers"), QStringLiteral("Connections"), 169);
        this->aDBNavManActiveStatements = this->Make(QStringLiteral("aDBNavManActiveStatements"), QStringLiteral("Statements"), 173);
        this->aDBNavManPerformance = this->Make(QStringLiteral("aDBNavManPerformance"), QStringLiteral("Performance"), 172);
        if (values.MemoryMonitor)
            this->aDBNavManMemory = this->Make(QStringLiteral("aDBNavManMemory"), QStringLiteral("Memory Usage"), 176);
    }

    // The server popup menu
    QMenu* pmServer = this->pmServer = new QMenu;
    pmServer->setObjectName(QString::fromLatin1(values.ServerMenuName));
    pmServer->addAction(this->aDBRegister);
    pmServer->addAction(this->aDBCreateNew);
    QMenu* admin = pmServer->addMenu(QStringLiteral("Administration && Maintenance"));
    admin->setObjectName(QStringLiteral("miServerAdministration"));
    admin->addAction(this->aServerBackupProjects);
    admin->addAction(this->aServerRestoreProjects);
    admin->addAction(this->aServerUserManager);
    admin->addAction(this->aServerLog);
    admin->addAction(this->aServerConnections);
    pmServer->addSeparator();
    pmServer->addAction(this->aServerUnregister);
    pmServer->addAction(this->aServerRegProperties);
    // A second pointer to the action just added, not another menu entry, so a change through
    // either name shows in both.
    this->miRegistrationProperties = this->aServerRegProperties;
    pmServer->addSeparator();
    QObject::connect(pmServer, &QMenu::aboutToShow, this, [this] { this->ApplyServerPopupDefault(); });

    // The database popup menu
    QMenu* pmDatabase = this->pmDatabase = new QMenu;
    pmDatabase->setObjectName(QString::fromLatin1(values.DatabaseMenuName));
    pmDatabase->addAction(this->aDBShowNavigator);
    pmDatabase->addAction(this->aDBConnect);
    // Holds until the first opening, when the handler below chooses the default anew.
    pmDatabase->setDefaultAction(this->aDBConnect);
    pmDatabase->addAction(this->aDBConnectAs);
    if (this->aDBDisconnect) pmDatabase->addAction(this->aDBDisconnect);
    // A connected database opens its navigator by default and offers Disconnect; Connect As
    // opens a further connection
    QObject::connect(pmDatabase, &QMenu::aboutToShow, this, [this] {
        // With no focused database d is null and connected is false, so the menu looks as it does
        // for an unconnected one: Connect is visible and is the default.
        Registration* d = this->FocusedDatabase(this->aDBConnect);
        const bool connected = d && d->IsConnected();
        this->aDBConnect->setVisible(!connected);
        this->aDBShowNavigator->setVisible(connected);
        if (this->aDBDisconnect) this->aDBDisconnect->setVisible(connected);
        // The default moves together with the visibility, otherwise it could rest on an entry that
        // has just been hidden.
        this->pmDatabase->setDefaultAction(connected ? this->aDBShowNavigator : this->aDBConnect);
    });
    QMenu* dbAdmin = pmDatabase->addMenu(QStringLiteral("Administration && Maintenance"));
    dbAdmin->setObjectName(QStringLiteral("miDatabaseAdministration"));
    dbAdmin->addAction(this->aDBBackup);
    dbAdmin->addSeparator();
    dbAdmin->addAction(this->aDBProperties);
    dbAdmin->addAction(this->aDBStatistics);
    dbAdmin->addAction(this->aDBValidation);
    dbAdmin->addAction(this->aDBSweep);
    dbAdmin->addSeparator();
    dbAdmin->addAction(this->aDBShutdown);
    dbAdmin->addAction(this->aDBRestart);
    dbAdmin->addSeparator();
    dbAdmin->addAction(this->aDBDrop);
    pmDatabase->addSeparator();
    pmDatabase->addAction(this->aDBCreateNew);
    pmDatabase->addAction(this->aDBUnregister);
    pmDatabase->addAction(this->aDBRegProperties);

    this->ConnectCommonActions();
    // The slot is named by member pointer and not passed by value, so it may be filled after it is
    // connected. BackupProjects relies on this: it is connected here and assigned at the end of
    // the constructor.
    this->ServerSlot(this->aDBRegister, &TSlots::RegisterDatabase);
    this->ServerSlot(this->aServerConnections, &TSlots::ServerConnections);
    this->ServerSlot(this->aServerBackupProjects, &TSlots::BackupProjects);
    this->ServerSlot(this->aServerRestoreProjects, &TSlots::RestoreProjects);
    // Connected by hand because of the question before the call. The slot is tested first, so the
    // user is not asked about something that could not run, and any answer but Yes ends the
    // action.
    QObject::connect(this->aServerLog, &QAction::triggered, this, [this] {
        Server* s = this->GetServer(this->aServerLog);
        if (!s || !this->Slots.ServerLog) return;
        if (DSAIdentsMessageDlg(QStringLiteral("Are you sure you want to get the server log? This might take some time."),
                                mtConfirmation, mbYesNoCancel, 0, QString::fromLatin1(K::Values().ServerLogDialogID)) == mrYes)
            this->Slots.ServerLog(s);
    });
    QObject::connect(this->aServerUserManager, &QAction::triggered, this, [this] { UserManager(this->aServerUserManager); });

    // Opening the navigator has no path of its own. It goes through Connect, and ConnectDatabase
    // brings the navigator forward for a database that is already connected.
    QObject::connect(this->aDBShowNavigator, &QAction::triggered, this, [this] { this->Connect(this->aDBShowNavigator); });
    QObject::connect(this->aDBConnectAs, &QAction::triggered, this, [this] { ConnectAs(this->aDBConnectAs); });
    if (this->aDBDisconnect)
        QObject::connect(this->aDBDisconnect, &QAction::triggered, this, [this] {
            // KLR_DisconnectDatabase is a hook that may be unset, in which case the action does
            // nothing.
            if (Registration* d = this->FocusedDatabase(this->aDBDisconnect); d && KLR_DisconnectDatabase) KLR_DisconnectDatabase(d);
        });
    QObject::connect(this->aDBUnregister, &QAction::triggered, this, [this] { Unregister(this->aDBUnregister); });
    QObject::connect(this->aDBRegProperties, &QAction::triggered, this, [this] {
        Registration* d = this->FocusedDatabase(this->aDBRegProperties);
        if (!d || !this->Slots.RegistrationProperties) return;
        // A false result leaves hints and tree as they are. After a true one the node is set up
        // again from the changed registration.
        if (this->Slots.RegistrationProperties(d)) {
            d->ClearHintProps();
            Server* s = this->GetServer(this->aDBRegProperties);
            if (s && s->Tree)
                if (void* node = s->Tree->GetFocusedNode()) {
                    // Index and data are both taken from the node focused once the slot has
                    // returned, so they belong together. A node without data is not set up again,
                    // but the tree is still repainted.
                    if (TEMNode* data = s->Tree->GetNodeData(node)) {
                        const int index = s->Tree->GetIndex(node);
                        s->InitDatabaseNode(index, *data);
                    }
                    s->Tree->Repaint();
                }
        }
    });
    this->DatabaseSlot(this->aDBProperties, &TSlots::DatabaseProperties);
    this->DatabaseSlot(this->aDBSweep, &TSlots::DatabaseSweep);
    this->DatabaseSlot(this->aDBStatistics, &TSlots::DatabaseStatistics);
    this->DatabaseSlot(this->aDBValidation, &TSlots::DatabaseValidation);
    this->DatabaseSlot(this->aDBBackup, &TSlots::DatabaseBackup);
    this->DatabaseSlot(this->aDBShutdown, &TSlots::DatabaseShutdown);
    this->DatabaseSlot(this->aDBRestart, &TSlots::DatabaseRestart);
    this->NavigatorSlot(this->aDBNavDBProperties, &TSlots::NavDatabaseProperties);
    this->NavigatorSlot(this->aDBNavDBStats, &TSlots::NavDatabaseStatistics);
    this->NavigatorSlot(this->aDBNavBackup, &TSlots::NavBackup);
    this->NavigatorSlot(this->aDBNavSweep, &TSlots::NavSweep);
    this->NavigatorSlot(this->aDBNavShutdown, &TSlots::NavShutdown);
    this->NavigatorSlot(this->aDBNavRestart, &TSlots::NavRestart);
    if (values.ActivityFolder) {
        // One Monitor slot serves all four actions, told apart by the number handed on unchanged:
        // triggering Statements calls Monitor(20).
        const std::pair<QAction*, int> monitors[] = {{this->aDBNavManConnectedUsers, 10},
                                                     {this->aDBNavManActiveStatements, 20},
                                                     {this->aDBNavManPerformance, 30},
                                                     {this->aDBNavManMemory, 40}};
        for (const auto& [action, frame] : monitors) {
            if (!action) continue;
            // The lambda captures this copy by value, because the array and its loop variables are
            // gone by the time the action is triggered.
            const int id = frame;
            QObject::connect(action, &QAction::triggered, this, [this, id] {
                if (this->Slots.Monitor) this->Slots.Monitor(id);
            });
        }
    }
    // The framework's project windows, owned by the application
    this->Slots.BackupProjects = [](Server* s) { KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMBackup>(nullptr, s)); };
    this->Slots.RestoreProjects = [](Server* s) { KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMRestore>(nullptr, s)); };
    // Opens the same form class as BackupProjects, but through the constructor that also takes an
    // existing project. OpenRestoreProject does the same for the restore form.
    this->Slots.OpenBackupProject = [](Server* s, TBackupProject* p) {
        KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMBackup>(nullptr, p, s));
    };
    this->Slots.OpenRestoreProject = [](Server* s, TRestoreProject* p) {
        KLR_ShowAsMDIChild(KLR_CreateForm<TfrmEMRestore>(nullptr, p, s));
    };
}

// The windows are deleted in the body, while m_owned still exists. Each deletion fires the
// connection made in Own, whose lambda works on that member.
template <class K>
TNodeModuleT<K>::~TNodeModuleT() {
    // Each window going takes itself out of the list: walk a copy
    const std::vector<QPointer<QWidget>> owned = std::move(m_owned);
    // A moved-from vector is valid but its content is not specified. Clearing it makes sure the
    // handlers fired by the loop below find an empty list.
    m_owned.clear();
    // A window that went earlier in the loop, for instance as the child of another one, has a null
    // QPointer by now, and deleting null does nothing.
    for (const QPointer<QWidget>& w : owned) delete w.data();
}

// To be called after Slots has been filled or changed, since assigning a slot does not by itself
// touch the actions. Actions that work without a slot, such as aDBConnectAs and aDBUnregister, are
// not listed.
template <class K>
void TNodeModuleT<K>::SlotsChanged() {
    const TSlots& s = this->Slots;
    // The optional monitor actions are passed even when they were not made, so ShowFilled has to
    // accept a null action.
    this->ShowFilled({
        {this->aDBRegister, bool(s.RegisterDatabase)},
        {this->aDBCreateNew, bool(s.CreateDatabase)},
        {this->aServerLog, bool(s.ServerLog)},
        {this->aServerUserManager, bool(s.UserManager)},
        {this->aServerConnections, bool(s.ServerConnections)},
        {this->aServerBackupProjects, bool(s.BackupProjects)},
        {this->aServerRestoreProjects, bool(s.RestoreProjects)},
        {this->aDBRegProperties, bool(s.RegistrationProperties)},
        {this->aDBProperties, bool(s.DatabaseProperties)},
        {this->aDBSweep, bool(s.DatabaseSweep)},
        {this->aDBStatistics, bool(s.DatabaseStatistics)},
        {this->aDBValidation, bool(s.DatabaseValidation)},
        {this->aDBBackup, bool(s.DatabaseBackup)},
        {this->aDBShutdown, bool(s.DatabaseShutdown)},
        {this->aDBRestart, bool(s.DatabaseRestart)},
        {this->aDBNavDBProperties, bool(s.NavDatabaseProperties)},
        {this->aDBNavDBStats, bool(s.NavDatabaseStatistics)},
        {this->aDBNavBackup, bool(s.NavBackup)},
        {this->aDBNavSweep, bool(s.NavSweep)},
        {this->aDBNavShutdown, bool(s.NavShutdown)},
        {this->aDBNavRestart, bool(s.NavRestart)},
        {this->aDBNavManConnectedUsers, bool(s.Monitor)},
        {this->aDBNavManActiveStatements, bool(s.Monitor)},
        {this->aDBNavManPerformance, bool(s.Monitor)},
        {this->aDBNavManMemory, bool(s.Monitor)},
    });
}

template <class K>
QList<QAction*> TNodeModuleT<K>::ServerActions() const {
    return {this->aDBRegister,        this->aDBCreateNew,         this->aServerRegProperties,
            this->aServerUnregister,  this->aServerLog,           this->aServerUserManager,
            this->aServerConnections, this->aServerBackupProjects, this->aServerRestoreProjects};
}

template <class K>
QList<QAction*> TNodeModuleT<K>::DatabaseActions() const {
    QList<QAction*> actions{this->aDBConnect,    this->aDBConnectAs,  this->aDBDisconnect, this->aDBRegProperties,
                            this->aDBUnregister, this->aDBProperties, this->aDBSweep,      this->aDBStatistics,
                            this->aDBValidation, this->aDBBackup,     this->aDBShutdown,   this->aDBRestart,
                            this->aDBDrop};
    // aDBDisconnect is null for a kind without DisconnectAction, and callers should not have to
    // test the entries.
    actions.removeAll(nullptr);
    return actions;
}

template <class K>
QList<QAction*> TNodeModuleT<K>::NavigatorActions() const {
    QList<QAction*> actions{this->aDBNavDBProperties,      this->aDBNavDBStats,
                            this->aDBNavBackup,            this->aDBNavSweep,
                            this->aDBNavShutdown,          this->aDBNavRestart,
                            this->aDBNavManConnectedUsers, this->aDBNavManActiveStatements,
                            this->aDBNavManPerformance,    this->aDBNavManMemory};
    // The optional monitors drop out here: six actions remain without ActivityFolder, nine with it
    // but without MemoryMonitor, and ten with both.
    actions.removeAll(nullptr);
    return actions;
}

template <class K>
void TNodeModuleT<K>::SetTarget(QAction* action, Server* server) {
    KLR_SetActionTarget(action, server);
}

// GetServer can give null, which is passed on untested, so KLR_FocusedDatabase has to cope with
// it.
template <class K>
TKLR_AvailableDatabaseConnection* TNodeModuleT<K>::FocusedAnyDatabase(QAction* sender) const {
    return KLR_FocusedDatabase(this->GetServer(sender));
}

// Returns the first index at or after start whose window is of the class or derives from it, or
// -1. A negative start counts as 0 and destroyed windows are skipped. To find the next match, call
// again with the result plus one.
template <class K>
int TNodeModuleT<K>::SearchForComponentClass(const char* className, int start) const {
    for (int i = std::max(start, 0); i < int(m_owned.size()); ++i)
        if (m_owned[size_t(i)] && m_owned[size_t(i)]->inherits(className)) return i;
    return -1;
}

// Null means either an index outside the list or a window that has been destroyed but not yet
// removed from it.
template <class K>
QWidget* TNodeModuleT<K>::Owned(int index) const {
    return index >= 0 && index < int(m_owned.size()) ? m_owned[size_t(index)].data() : nullptr;
}

// The window must not be null. From here on the destructor deletes it if it still exists. The
// server's address is stored as a plain number that serves for comparison only and is not turned
// back into a pointer.
template <class K>
void TNodeModuleT<K>::Own(QWidget* window, Server* server) {
    window->setProperty(ibf_nodemodule::kServer, QVariant::fromValue<quintptr>(quintptr(server)));
    // Qt clears the QPointers to an object before it emits destroyed, so the dying window is
    // already null here and is swept out with any other null entry.
    QObject::connect(window, &QObject::destroyed, this,
            [this] { std::erase_if(m_owned, [](const QPointer<QWidget>& w) { return w.isNull(); }); });
    m_owned.emplace_back(window);
}

template <class K>
void TNodeModuleT<K>::ConnectAs(QAction* sender) {
    ConnectDatabaseAs(this->FocusedDatabase(sender), this->GetServer(sender));
}

// Takes one of three ways. A connected database gets its navigator, one that needs a login or a
// further connection gets the dialog, and one whose login is at hand is opened without asking.
template <class K>
void TNodeModuleT<K>::ConnectDatabase(Registration* d, Server* server) {
    if (!d) return;
    // A password that was not kept (the secret store could not give one, or holds none) is
    // asked for, except where the in-process engine attaches (protocol 0), which checks none
    const bool ask = d->LoginNeeded();
    // Connected: its navigator comes forward (a double click on the node, the popup's default)
    if (d->IsConnected() && KLR_ShowDatabaseNavigator && KLR_ShowDatabaseNavigator(d)) return;
    // A connected database gets this far when the navigator hook is unset or returned false. The
    // dialog then opens a further connection.
    if (d->IsConnected() || ask) {
        ConnectDatabaseAs(d, server);
        return;
    }
    // Nothing was typed, so null strings are passed and the login has to come from what d already
    // holds.
    if (server) server->DatabaseLogin(d, QString(), QString(), QString());
}

template <class K>
void TNodeModuleT<K>::ConnectDatabaseAs(Registration* d, Server* server) {
    if (!d) return;
    // A kept session login fills the dialog only while the registration has no password. Once
    // Password is set, the registered user and password are offered and the session's are ignored.
    // The role comes from the registration either way.
    const bool session = d->Password.isEmpty() && d->SessionLoginKept;
    QString user = session ? d->SessionUserName : d->UserName, password = session ? d->SessionPassword : d->Password,
            role = d->Role;
    // The login is tried while the dialog is open: a wrong password is told at once and typed anew
    auto attempt = [d](const QString& u, const QString& p, const QString& r) {
        // The probe gets a function that supplies the connection, not a connection. The lambda
        // holds the bare pointer d, so the registration must outlive the dialog.
        return KLR_ProbeLogin([d] { return d->GetConnection(); }, u, p, r);
    };
    // Execute works on user, password and role in place. Cancelling returns before anything is
    // kept or opened.
    if (!TfrmIBSLogin::Execute(user, password, role, true, nullptr, attempt)) return;
    // A login typed where none was kept serves this session's later actions too (never saved)
    if (d->Password.isEmpty()) d->KeepSessionLogin(user, password);
    // The typed values travel as arguments, and the registration's own UserName, Password and Role
    // are not changed here. Without a server no login is made, though a typed one may already have
    // been kept.
    if (server) server->DatabaseLogin(d, user, password, role);
}

template <class K>
void TNodeModuleT<K>::Unregister(QAction* sender) {
    this->ConfirmUnregister(this->FocusedDatabase(sender));
}

// Keeps one window per server: an open one is brought forward, and the slot is called only if none
// is found.
template <class K>
void TNodeModuleT<K>::UserManager(QAction* sender) {
    Server* s = this->GetServer(sender);
    if (!s || !this->Slots.UserManager) return;
    // The slot returns a plain QWidget, so the class to search for is known only after the first
    // window was made. Until then there is nothing to find.
    if (!m_userManagerClass.isEmpty()) {
        // Kept in a variable because constData points into it and the whole loop uses that
        // pointer.
        const QByteArray cls = m_userManagerClass.toLatin1();
        // Windows of the same class may be open for other servers, so the search goes on after
        // each one that belongs to another. With matches at 0 and 2 and the second belonging to s,
        // it visits 0, then 2, and stops.
        for (int i = SearchForComponentClass(cls.constData(), 0); i >= 0; i = SearchForComponentClass(cls.constData(), i + 1)) {
            QWidget* w = Owned(i);
            if (w->property(ibf_nodemodule::kServer).template value<quintptr>() == quintptr(s)) {
                w->show();
                w->raise();
                w->activateWindow();
                return;
            }
        }
    }
    QWidget* window = this->Slots.UserManager(s, this);
    if (!window) return;
    // Recorded from the real object, so the next call can find it. A null window returns above and
    // leaves the earlier name in place.
    m_userManagerClass = QString::fromLatin1(window->metaObject()->className());
    Own(window, s);
}
