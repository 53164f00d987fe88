// The bodies of the registration templates (uKLR_RegistrationT.h); included only by the module
// unit that instantiates them, after the module's own class declarations.
#pragma once

#include <optional>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "KPrompter.h"
#include "uKLR_Connection.h"
#include "uGeneralGUI.h"
#include "uKLR_Exceptions.h"
#include "uKLR_RegistrationT.h"
#include "uServerNodeActions.h"
#include "uServerProjectManager.h"

// ---- TKLR_ModuleListT

template <class List>
List* TKLR_ModuleListT<List>::Get() {
    if (m_list && !m_folder.isEmpty() && m_folder != TRegisteredDatabaseStore::DefaultFolder()) Read();
    return m_list;
}

template <class List>
void TKLR_ModuleListT<List>::Set(List* list) {
    m_list = list;
    m_folder.clear();
}

template <class List>
void TKLR_ModuleListT<List>::Read() {
    Free();
    const QString folder = TRegisteredDatabaseStore::DefaultFolder();
    try {
        m_list = new List(folder);
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK);
        return;
    }
    m_folder = folder;
    if (m_list->Unreadable()) Prompter().MessageDlg(m_list->ReadError(), mtError, mbOK);
}

template <class List>
void TKLR_ModuleListT<List>::Free() {
    List* list = m_list;
    Set(nullptr);
    delete list;
}

// ---- TKLR_DatabaseRegistrationT

template <class M>
TKLR_DatabaseRegistrationT<M>::TKLR_DatabaseRegistrationT(Server* serverRegistration)
    : TKLR_RegisteredDatabase(serverRegistration) {
    TKLR_DatabaseRegistrationT::FillDefaultRegistrationOptions();
}

template <class M>
void TKLR_DatabaseRegistrationT<M>::FillDefaultRegistrationOptions() {
    TKLR_AvailableDatabaseConnection::FillDefaultRegistrationOptions();
    RegistrationOptions().SetValue(QString::fromLatin1(M::Values().DefaultOption), KLR_DefaultOptionValue(M::Values()));
}

template <class M>
IPtr<TKLR_DatabaseSession> TKLR_DatabaseRegistrationT<M>::GetDatabaseSession(TKLR_Connection* connection) {
    TKLR_ServerRegistration* s = GetServerRegistration();
    return IPtr<TKLR_DatabaseSession>(new typename M::Session(connection, s ? static_cast<IKLR_Server*>(s) : nullptr,
                                                             static_cast<Registration*>(this)));
}

template <class M>
TKLR_Connection* TKLR_DatabaseRegistrationT<M>::GetConnection() {
    TKLR_ServerRegistration* s = GetServerRegistration();
    TKLR_Connection* connection = KLR_NewRegistrationConnection(s, M::Values());
    try {
        SetLogin(connection);
        connection->SetServerName(GetHost());
        connection->SetDatabaseName(GetFullDatabaseName());
        SetConnectionParams(connection, s);
    } catch (...) {
        delete connection;
        throw;
    }
    return connection;
}

template <class M>
void TKLR_DatabaseRegistrationT<M>::DropDatabase() {
    TKLR_AvailableDatabaseConnection::DropDatabase();
    if (Server* s = ModuleServer()) s->RemoveModuleDatabase(static_cast<Registration*>(this));
}

template <class M>
void TKLR_DatabaseRegistrationT<M>::Save() {
    if (auto* list = M::TheList()) list->SaveList();
}

template <class M>
QString TKLR_DatabaseRegistrationT<M>::GetHost() const {
    if (TKLR_ServerRegistration* s = GetServerRegistration()) return s->Host;
    return UnboundHost();
}

template <class M>
QString TKLR_DatabaseRegistrationT<M>::GetServerID() const {
    if (TKLR_ServerRegistration* s = GetServerRegistration()) return s->ID;
    return ServerID;
}

template <class M>
typename M::Server* TKLR_DatabaseRegistrationT<M>::ModuleServer() const {
    return dynamic_cast<Server*>(GetServerRegistration());
}

// ---- TKLR_ServerRegistrationT

template <class M>
TKLR_ServerRegistrationT<M>::TKLR_ServerRegistrationT() {
    ServerType = M::Values().ConnectionType;
}

template <class M>
QMenu* TKLR_ServerRegistrationT<M>::GetServerPopupMenu() {
    return M::NodeActions()->pmServer;
}

template <class M>
void TKLR_ServerRegistrationT<M>::CreateNewDatabase() {
    auto* dm = M::NodeActions();
    if (dm->Slots.CreateDatabase) dm->Slots.CreateDatabase(static_cast<typename M::Server*>(this));
}

template <class M>
void TKLR_ServerRegistrationT<M>::ProcessBackup(TBackupProject* project) {
    TKLR_ServerRegistration::ProcessBackup(project);
    auto* dm = M::NodeActions();
    if (dm->Slots.OpenBackupProject) dm->Slots.OpenBackupProject(static_cast<typename M::Server*>(this), project);
}

template <class M>
void TKLR_ServerRegistrationT<M>::InitDatabaseNode(int index, TEMNode& data) {
    Registration* d = DatabaseAt(index);
    if (!d) return;
    auto* dm = M::NodeActions();
    auto* server = static_cast<typename M::Server*>(this);
    KLR_InitDatabaseNode(data, this, static_cast<TKLR_AvailableDatabaseConnection*>(d), d->GetName(), d->NodeDetail(),
                         dm->pmDatabase, dm->aDBConnect, [server](TKLR_AvailableDatabaseConnection* database) {
                             M::NodeActions()->ConnectDatabase(dynamic_cast<Registration*>(database), server);
                         });
}

template <class M>
void TKLR_ServerRegistrationT<M>::AddDatabaseNode(int index) {
    void* folder = DatabasesNode();
    if (!folder || !Tree) return;
    KLR_AddSortedNode(Tree, folder, [this, index](TEMNode& data) { InitDatabaseNode(index, data); });
    Tree->Repaint();
}

template <class M>
void TKLR_ServerRegistrationT<M>::InitServerChildNode(void* node, TEMNode& data) {
    if (!Tree) return;
    const int level = NodeLevel(node);
    if (level == 2) {
        const int index = Tree->GetIndex(node);
        const auto folders = Folders();
        if (index < 0 || index >= int(folders.size())) return;
        QAction* action = FolderDefault(index);
        KLR_InitFolderNode(data, this, folders[size_t(index)], GetServerPopupMenu(), action, KLR_RunsAction(action));
        if (index == 0) SetDatabasesNode(node);
        if (index == BackupFolder()) SetBackupNode(node);
        FolderMade(index, node);
        return;
    }
    if (level != 3) return;
    const int folder = Tree->GetIndex(Tree->GetParent(node));
    const int index = Tree->GetIndex(node);
    if (folder == 0)
        InitDatabaseFolderChild(node, index, data);
    else if (folder == BackupFolder())
        InitBackupProjectNode(index, data);
    else
        InitFolderChild(folder, index, data);
}

template <class M>
int TKLR_ServerRegistrationT<M>::GetNodeChildCount(void* node) {
    if (!Tree || NodeLevel(node) != 2) return 0;
    const int index = Tree->GetIndex(node);
    if (index == 0) return DatabaseCount();
    if (index == BackupFolder()) return BackupCount();
    return FolderChildCount(index);
}

// ---- TKLR_RegisteredSessionT

template <class M>
TKLR_RegisteredSessionT<M>::TKLR_RegisteredSessionT(TKLR_Connection* connection, IKLR_Server* server, Registration* database)
    : TKLR_RegisteredSession(connection, server, M::Values().SchemaType),
      m_database(database),
      m_name(database ? database->GetName() : QString()) {}

template <class M>
IPtr<IKLR_Database> TKLR_RegisteredSessionT<M>::DoGetDatabase() {
    return IPtr<IKLR_Database>(new typename M::Database);
}

template <class M>
void TKLR_RegisteredSessionT<M>::InitMaintenanceFolder(TNavNode& node) {
    InitNavNode(node);
    node.Caption = QString::fromUtf8(M::Values().MaintenanceCaption);
    node.ImageIndex = 168;
}

// ---- TKLR_NodeModuleT

template <class M>
typename M::Server* TKLR_NodeModuleT<M>::GetServer(QAction* sender) {
    return dynamic_cast<Server*>(KLR_ActionServer(sender));
}

template <class M>
typename M::Registration* TKLR_NodeModuleT<M>::FocusedDatabase(QAction* sender) {
    return dynamic_cast<Registration*>(KLR_FocusedDatabase(GetServer(sender)));
}

template <class M>
TKLR_NodeModuleT<M>::~TKLR_NodeModuleT() {
    delete this->pmServer;
    delete this->pmDatabase;
}

template <class M>
QAction* TKLR_NodeModuleT<M>::Make(const QString& name, const QString& caption, int image, const QString& hint) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (image >= 0) a->setProperty("ImageIndex", image);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    return a;
}

template <class M>
void TKLR_NodeModuleT<M>::MakeCommonActions(const QString& backupProjectsCaption, const QString& regPropertiesCaption) {
    this->aDBCreateNew = Make(QStringLiteral("aDBCreateNew"), QStringLiteral("Create New Database..."), 35);
    this->aServerRegProperties = Make(QStringLiteral("aServerRegProperties"), QStringLiteral("Registration Properties..."), 207);
    this->aServerUnregister = Make(QStringLiteral("aServerUnregister"), QStringLiteral("Unregister Server"), 192);
    this->aServerUserManager = Make(QStringLiteral("aServerUserManager"), QStringLiteral("User Manager..."), 198);
    this->aServerBackupProjects = Make(QStringLiteral("aServerBackupProjects"), backupProjectsCaption, 46);
    this->aDBConnect = Make(QStringLiteral("aDBConnect"), QStringLiteral("Connect"), 159);
    this->aDBRegProperties = Make(QStringLiteral("aDBRegProperties"), regPropertiesCaption, 200);
    this->aDBBackup = Make(QStringLiteral("aDBBackup"), QStringLiteral("Backup Database..."), 46);
    this->aDBDrop = Make(QStringLiteral("aDBDrop"), QStringLiteral("Drop Database"), 68);
}

template <class M>
void TKLR_NodeModuleT<M>::ConnectCommonActions() {
    connect(this->aDBCreateNew, &QAction::triggered, this, [this] {
        if (Server* s = GetServer(this->aDBCreateNew)) s->CreateNewDatabase();
    });
    connect(this->aServerRegProperties, &QAction::triggered, this, [this] {
        if (TServerProjectManager* m = ServerProjectManager()) m->ShowServerProps(GetServer(this->aServerRegProperties));
    });
    connect(this->aServerUnregister, &QAction::triggered, this, [this] {
        if (TServerProjectManager* m = ServerProjectManager()) m->UnregisterServer(GetServer(this->aServerUnregister));
    });
    connect(this->aDBConnect, &QAction::triggered, this, [this] { Connect(this->aDBConnect); });
    connect(this->aDBDrop, &QAction::triggered, this, [this] { DropDatabase(this->aDBDrop); });
}

template <class M>
void TKLR_NodeModuleT<M>::ShowFilled(std::initializer_list<std::pair<QAction*, bool>> rows) {
    for (const auto& [action, filled] : rows)
        if (action) action->setVisible(filled);
    KLR_HideEmptySubmenus(this->pmServer);
    KLR_HideEmptySubmenus(this->pmDatabase);
}

template <class M>
template <class S>
void TKLR_NodeModuleT<M>::ServerSlot(QAction* action, std::function<void(Server*)> S::*slot, bool wait) {
    connect(action, &QAction::triggered, this, [this, action, slot, wait] {
        std::optional<TScreenWaitScope> hourglass;
        if (wait) hourglass.emplace();
        if (Server* s = GetServer(action); s && this->Slots.*slot) (this->Slots.*slot)(s);
    });
}

template <class M>
template <class S>
void TKLR_NodeModuleT<M>::DatabaseSlot(QAction* action, std::function<void(Registration*)> S::*slot) {
    connect(action, &QAction::triggered, this, [this, action, slot] {
        if (Registration* d = FocusedDatabase(action); d && this->Slots.*slot) (this->Slots.*slot)(d);
    });
}

template <class M>
template <class S>
void TKLR_NodeModuleT<M>::NavigatorSlot(QAction* action, std::function<void()> S::*slot, bool wait) {
    connect(action, &QAction::triggered, this, [this, slot, wait] {
        std::optional<TScreenWaitScope> hourglass;
        if (wait) hourglass.emplace();
        if (this->Slots.*slot) (this->Slots.*slot)();
    });
}

template <class M>
void TKLR_NodeModuleT<M>::ApplyServerPopupDefault() {
    KLR_ApplyPopupDefault(this->pmServer, GetServer(nullptr), this->aServerRegProperties);
}

template <class M>
void TKLR_NodeModuleT<M>::Connect(QAction* sender) {
    this->ConnectDatabase(FocusedDatabase(sender), GetServer(sender));
}

template <class M>
void TKLR_NodeModuleT<M>::ConfirmUnregister(Registration* database) {
    if (!database) return;
    if (Prompter().MessageDlg(QStringLiteral("Are you sure you want to un-register database \"%1\"?").arg(database->GetName()),
                              mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    if (Server* s = database->ModuleServer()) s->RemoveModuleDatabase(database);
}

template <class M>
void TKLR_NodeModuleT<M>::ReinitFocused(QAction* sender) {
    Server* s = GetServer(sender);
    if (!s || !s->Tree) return;
    void* node = s->Tree->GetFocusedNode();
    TEMNode* data = node ? s->Tree->GetNodeData(node) : nullptr;
    if (!data) return;
    // The caption is the database's name, which the options do not change; the hint and the
    // children are made again
    if (data->NodeKind == emnkDatabase && data->Ref1) static_cast<TKLR_AvailableDatabaseConnection*>(data->Ref1)->ClearHintProps();
    s->Tree->ReinitChildren(node);
    s->Tree->Repaint();
}

template <class M>
template <class Show>
void TKLR_NodeModuleT<M>::ShowDatabaseOptions(QAction* sender, const Show& show) {
    Registration* d = FocusedDatabase(sender);
    if (!d || !show) return;
    try {
        if (show(d))
            if (auto* list = M::TheList()) {
                list->SetRegistrationOptions(d);
                list->SaveList();
            }
    } catch (...) {
        ReinitFocused(sender);
        throw;
    }
    ReinitFocused(sender);
}

template <class M>
void TKLR_NodeModuleT<M>::DropDatabase(QAction* sender) {
    KLR_DropDatabase(KLR_FocusedDatabase(GetServer(sender)));
}
