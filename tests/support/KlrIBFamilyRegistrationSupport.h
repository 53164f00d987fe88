// What the registration tests of the InterBase family share: a per-test home folder with an
// in-memory registry and secret store, the module's GUI factory and registered-database list, and
// an Enterprise Manager tree that makes its nodes through the registrations as the real tree does.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "KPaths.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrTestSupport.h"
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "uKLR_DBEvents.h"
#include "uKLR_DBSession.h"
#include "uKLR_Database.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uServerProjectManager.h"

namespace klrtest {

// The per-user "EM" folder of the registered-database files, and one file of it ("<missing>"
// when it cannot be read)
inline QString EMFolderPath() { return QDir(KPaths::DataDir()).filePath(QStringLiteral("EM")); }
inline QString EMFilePath(const char* name) { return QDir(EMFolderPath()).filePath(QLatin1String(name)); }
inline void WriteEMFile(const char* name, const QByteArray& text) {
    QDir().mkpath(EMFolderPath());
    QFile f(EMFilePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
inline QByteArray ReadEMFile(const char* name) {
    QFile f(EMFilePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A tree of nodes with parents, filled through the server registrations
class TEMTree : public IKLR_EMTree {
public:
    struct Node {
        Node* Parent = nullptr;
        std::vector<std::unique_ptr<Node>> Children;
        TEMNode Data;
        bool Made = false;
        int Index() const {
            if (!Parent) return 0;
            for (size_t i = 0; i < Parent->Children.size(); ++i)
                if (Parent->Children[i].get() == this) return int(i);
            return -1;
        }
    };
    Node Root;
    Node* Focused = nullptr;
    int OpenUpdates = 0, Updates = 0;

    Node* AddServer(TKLR_ServerRegistration* s) {
        auto n = std::make_unique<Node>();
        n->Parent = &Root;
        n->Data.Ref1 = s;
        n->Data.Ref2 = s;
        n->Data.NodeKind = emnkServer;
        Root.Children.push_back(std::move(n));
        s->Tree = this;
        return Root.Children.back().get();
    }
    TKLR_ServerRegistration* ServerOf(Node* n) { return static_cast<TKLR_ServerRegistration*>(n->Data.Ref2); }
    int Depth(Node* n) {
        int d = 0;
        for (Node* p = n->Parent; p; p = p->Parent) ++d;
        return d;
    }
    // What the view's expansion does
    void Expand(Node* n) {
        if (n->Made) return;
        TKLR_ServerRegistration* s = ServerOf(n);
        const int count = Depth(n) == 1 ? s->GetChildNodeCount() : s->GetNodeChildCount(n);
        std::vector<std::unique_ptr<Node>> made;
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<Node>();
            c->Parent = n;
            c->Data.Ref2 = s;
            made.push_back(std::move(c));
        }
        // Children answer parent and index while they are initialised
        for (auto& c : made) n->Children.push_back(std::move(c));
        for (auto& c : n->Children) s->InitServerChildNode(c.get(), c->Data);
        n->Made = true;
    }
    Node* Child(Node* n, int i) {
        Expand(n);
        return i < int(n->Children.size()) ? n->Children[size_t(i)].get() : nullptr;
    }
    QStringList Captions(Node* n) {
        QStringList r;
        for (auto& c : n->Children) r << c->Data.Text1;
        return r;
    }

    void BeginUpdate() override { ++OpenUpdates; ++Updates; }
    void EndUpdate() override { --OpenUpdates; }
    void* GetFirst() override { return &Root; }
    void* GetNext(void* node, bool skipChildren) override {
        auto* n = static_cast<Node*>(node);
        if (!skipChildren && !n->Children.empty()) return n->Children.front().get();
        for (; n && n->Parent; n = n->Parent) {
            const int i = n->Index();
            if (size_t(i) + 1 < n->Parent->Children.size()) return n->Parent->Children[size_t(i) + 1].get();
        }
        return nullptr;
    }
    TEMNode* GetNodeData(void* node) override { return &static_cast<Node*>(node)->Data; }
    void DeleteNode(void* node) override {
        auto* n = static_cast<Node*>(node);
        if (Focused == n) Focused = nullptr;
        auto& siblings = n->Parent->Children;
        siblings.erase(siblings.begin() + n->Index());
    }
    void Repaint() override {}
    void* GetParent(void* node) override {
        auto* n = static_cast<Node*>(node);
        return n == &Root ? nullptr : n->Parent;
    }
    int GetIndex(void* node) override { return static_cast<Node*>(node)->Index(); }
    bool GetChildrenMade(void* node) override { return static_cast<Node*>(node)->Made; }
    void* AddChild(void* parent) override {
        auto* p = static_cast<Node*>(parent);
        if (!p->Made) return nullptr;
        auto c = std::make_unique<Node>();
        c->Parent = p;
        c->Data.Ref2 = ServerOf(p);
        p->Children.push_back(std::move(c));
        return p->Children.back().get();
    }
    void SortChildren(void* parent) override {
        auto* p = static_cast<Node*>(parent);
        std::stable_sort(p->Children.begin(), p->Children.end(), [](const auto& a, const auto& b) {
            return a->Data.Text1.compare(b->Data.Text1, Qt::CaseInsensitive) < 0;
        });
    }
    void ReinitChildren(void* node) override {
        auto* n = static_cast<Node*>(node);
        const bool made = n->Made;
        n->Children.clear();
        n->Made = false;
        if (made) Expand(n);
    }
    void* GetFocusedNode() override { return Focused; }
};

// Runs the sample's registration program (KLR_REGISTER_SAMPLE where the test defines it) on the
// home folder, offscreen; answers its exit code (-1 when it crashed), its output in `out`
inline int RunRegisterSample(const QString& program, const QString& home, const QStringList& args, QString* out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELDARA_HOME"), home);
    env.remove(QStringLiteral("KELDARA_PLUGIN_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The messages of what the call raised, the database layer's messages joined; "<no error>"
inline QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EKLR_DatabaseException& e) {
        return e.Messages().Lines().join(QLatin1Char('\n'));
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// The message an action raises, "<no error>" when it raises none
inline QString RaisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// A home folder, registry and secret store of the test's own, the module started on them, and
// the cases both modules answer alike. `M` names the module: its List, Server, Registration,
// Session, Database, File, ShadowFile and Factory classes, SchemaType, ConnectionType,
// CreateSchema, SetList (the module's list), NodeActions and FreeNodeActions (its data module),
// FileName (its file) and DatabaseClassName (named in the database object's refusal).
template <class M>
class TFamilyRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        secrets = std::make_shared<TMemorySecretStore>();
        SetSecretStore(secrets);
        manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        RegisterSchemaClass(M::SchemaType, M::CreateSchema);
        KLR_RegisterGUIFactory(M::SchemaType, &factory);
        LoadList();
    }
    void TearDown() override {
        KLR_UnregisterGUIFactory(M::SchemaType, &factory);
        M::FreeNodeActions();
        // The registrations go before the list they are bound to
        manager.reset();
        list.reset();
        M::SetList(nullptr);
        SetSecretStore(nullptr);
    }

    QString EMFolder() const { return EMFolderPath(); }
    QString FilePath(const char* name) const { return EMFilePath(name); }
    void WriteFile(const char* name, const QByteArray& text) { WriteEMFile(name, text); }
    QByteArray ReadFile(const char* name) const { return ReadEMFile(name); }
    // The module's list read from the test's folder
    typename M::List* LoadList() {
        list.reset();
        M::SetList(nullptr);
        list = std::make_unique<typename M::List>(EMFolder());
        M::SetList(list.get());
        return list.get();
    }
    typename M::Server* Server(const QString& host, const QString& alias, int protocol = 2,
                                  TIBArchitecture architecture = ibaSuperServer, const QString& isc4 = QString()) {
        return dynamic_cast<typename M::Server*>(manager->CreateNewServerProject(
            host, alias, QStringLiteral("SYSDBA"), QStringLiteral("pw"), QString(), isc4, false, protocol, architecture,
            M::ConnectionType));
    }
    typename M::Registration* Database(typename M::Server* s, const QString& alias, const QString& file, int dialect = 3) {
        auto* d = new typename M::Registration(s);
        d->Alias = alias;
        d->SetDBFile(file);
        d->UserName = QStringLiteral("SYSDBA");
        d->SQLDialect = dialect;
        list->AddRegisteredDatabase(d);
        if (s) s->AddRegisteredDatabase(d);
        return d;
    }
    QString Secret(const QString& key) { return secrets->Read(key).Secret; }

    // ---- the cases both modules answer alike

    // The server's hint by protocol and architecture (an unknown protocol shows no name), and the
    // database's, made again after a change
    void ServerAndDatabaseHintsCase() {
        const struct {
            int protocol;
            TIBArchitecture architecture;
            const char* protocolName;
            const char* architectureName;
        } cases[] = {{0, ibaSuperServer, "(local)", "SuperServer"},
                     {1, ibaClassicServer, "NetBEUI", "Classic"},
                     {2, ibaSuperServer, "TCP/IP", "SuperServer"},
                     {3, ibaSuperServer, "Novell SPX", "SuperServer"},
                     {7, ibaSuperServer, "", "SuperServer"}};
        int n = 0;
        for (const auto& c : cases) {
            typename M::Server* s = Server(QStringLiteral("host%1").arg(n++), QStringLiteral("A"), c.protocol, c.architecture);
            EXPECT_EQ(s->ServerType, M::ConnectionType);
            EXPECT_EQ(s->GetHintProps()->Lines(),
                      (QStringList{QStringLiteral("Server=") + s->Host, QStringLiteral("Alias=A"), QStringLiteral("User=SYSDBA"),
                                   QStringLiteral("Protocol=") + QLatin1String(c.protocolName),
                                   QStringLiteral("Architecture=") + QLatin1String(c.architectureName)}))
                << c.protocol;
        }
        typename M::Registration d;
        d.Alias = QStringLiteral("Al");
        d.SetDBFile(QStringLiteral("/f.fdb"));
        d.UserName = QStringLiteral("U");
        d.Role = QStringLiteral("R");
        d.SetCharset(QStringLiteral("UTF8"));
        d.SQLDialect = 1;
        EXPECT_EQ(d.GetHintProps()->Lines(),
                  (QStringList{QStringLiteral("Alias=Al"), QStringLiteral("Database=/f.fdb"), QStringLiteral("Username=U"),
                               QStringLiteral("Role=R"), QStringLiteral("Characterset=UTF8"), QStringLiteral("SQL Dialect=1")}));
        d.SetCharset(QStringLiteral("WIN1250"));
        EXPECT_TRUE(d.GetHintProps()->Lines().contains(QStringLiteral("Characterset=WIN1250"))) << "the hint is made again";
    }

    // The generic attributes by name in any case; a dialect that is no number keeps the dialect
    void ExtendedAttributesCase() {
        typename M::Server* s = Server(QStringLiteral("h"), QStringLiteral("S"), 0);
        typename M::Registration d(s);
        d.SetDBFile(QStringLiteral("/x.fdb"));
        d.Role = QStringLiteral("RL");
        d.SetCharset(QStringLiteral("UTF8"));
        const struct {
            const char* name;
            const char* value;
        } reads[] = {{"role", "RL"}, {"DBFile", "/x.fdb"}, {"charset", "UTF8"}, {"protocol", "0"}, {"dialect", "3"}, {"other", ""}};
        for (const auto& r : reads) EXPECT_EQ(d.GetExtAttribute(QLatin1String(r.name)), QLatin1String(r.value)) << r.name;
        d.SetExtAttribute(QStringLiteral("DIALECT"), QStringLiteral("one"));
        EXPECT_EQ(d.SQLDialect, 3) << "not a number: the dialect stays";
        d.SetExtAttribute(QStringLiteral("dialect"), QStringLiteral("1"));
        d.SetExtAttribute(QStringLiteral("dbfile"), QStringLiteral("/y.fdb"));
        d.SetExtAttribute(QStringLiteral("Role"), QStringLiteral("R2"));
        d.SetExtAttribute(QStringLiteral("CHARSET"), QStringLiteral("NONE"));
        EXPECT_EQ(d.SQLDialect, 1);
        EXPECT_EQ(d.GetFullDatabaseName(), QStringLiteral("/y.fdb"));
        EXPECT_EQ(d.Role, QStringLiteral("R2"));
        EXPECT_EQ(d.GetCharset(), QStringLiteral("NONE"));
    }

    // The five folders of a server with their images, default actions, menu and child counts,
    // the databases below the first ("Dialect n", the database menu, Connect) and the two nodes
    // of "Server Administration"
    void FolderNodesCase() {
        typename M::Server* s = Server(QStringLiteral("h"), QStringLiteral("S"));
        Database(s, QStringLiteral("zz"), QStringLiteral("/z.fdb"), 1);
        Database(s, QStringLiteral("Keldara Sample"), QStringLiteral("/k.fdb"), 3);
        TEMTree::Node* server = tree.AddServer(s);
        auto* dm = M::NodeActions();
        tree.Expand(server);
        ASSERT_EQ(tree.Captions(server), (QStringList{QStringLiteral("Databases"), QStringLiteral("Backup"), QStringLiteral("Restore"),
                                                      QStringLiteral("User Manager"), QStringLiteral("Server Administration")}));
        const struct {
            int image;
            QAction* action;
            int children;
        } folders[] = {{3, dm->aDBRegister, 2}, {46, dm->aServerBackupProjects, 0}, {47, dm->aServerRestoreProjects, 0},
                       {198, dm->aServerUserManager, 0}, {210, nullptr, 2}};
        for (int i = 0; i < 5; ++i) {
            TEMNode& data = server->Children[size_t(i)]->Data;
            EXPECT_EQ(data.ImageIndex, folders[i].image) << i;
            EXPECT_EQ(data.DefaultAction, folders[i].action) << i;
            EXPECT_EQ(data.Ref3, dm->pmServer) << i;
            EXPECT_EQ(s->GetNodeChildCount(server->Children[size_t(i)].get()), folders[i].children) << i;
        }
        EXPECT_EQ(s->GetNodeChildCount(server), 0) << "only folders answer";
        EXPECT_EQ(s->GetServerPopupMenu(), dm->pmServer);
        TEMTree::Node* dbs = server->Children[0].get();
        tree.Expand(dbs);
        ASSERT_EQ(dbs->Children.size(), 2u);
        const TEMNode& db = dbs->Children[0]->Data;
        EXPECT_EQ(db.Text1, QStringLiteral("zz"));
        EXPECT_EQ(db.Text2, QStringLiteral("Dialect 1"));
        EXPECT_EQ(db.ImageIndex, -1);
        EXPECT_EQ(db.NodeKind, emnkDatabase);
        EXPECT_EQ(db.DefaultAction, dm->aDBConnect);
        EXPECT_EQ(db.Ref3, dm->pmDatabase);
        EXPECT_EQ(static_cast<TKLR_AvailableDatabaseConnection*>(db.Ref1)->GetName(), QStringLiteral("zz"));
        EXPECT_EQ(dbs->Children[1]->Data.Text2, QStringLiteral("Dialect 3"));
        TEMTree::Node* admin = server->Children[4].get();
        tree.Expand(admin);
        ASSERT_EQ(tree.Captions(admin), (QStringList{QStringLiteral("Server Log"), QStringLiteral("Connections")}));
        EXPECT_EQ(admin->Children[0]->Data.ImageIndex, 199);
        EXPECT_EQ(admin->Children[0]->Data.DefaultAction, dm->aServerLog);
        EXPECT_EQ(admin->Children[1]->Data.ImageIndex, 226);
        EXPECT_EQ(admin->Children[1]->Data.DefaultAction, dm->aServerConnections);
    }

    // The data files' database object: data and shadow files only, new objects bound to it
    void DatabaseObjectsCase() {
        typename M::Database db;
        EXPECT_TRUE(db.SupportsObjectType(otDataFile));
        EXPECT_TRUE(db.SupportsObjectType(otShadowFile));
        EXPECT_FALSE(db.SupportsObjectType(otTable));
        EXPECT_EQ(RaisedBy([&db] { db.CreateDatabaseObject(otTable); }),
                  QStringLiteral("Object type not handled in %1.CreateDatabaseObject").arg(QLatin1String(M::DatabaseClassName)));
        std::unique_ptr<IKLR_DatabaseObject> shadow(db.CreateDatabaseObject(otShadowFile));
        ASSERT_NE(dynamic_cast<typename M::ShadowFile*>(shadow.get()), nullptr);
        EXPECT_EQ(shadow->GetDatabase(), &db);
        EXPECT_TRUE(dynamic_cast<typename M::File*>(shadow.get())->IsNew());
    }

    // The session's name is the alias when it was made; its root sections; the six nodes of the
    // maintenance folder (captions, images, actions, no children)
    IPtr<typename M::Session> SessionCase(typename M::Registration& reg) {
        reg.Alias = QStringLiteral("Sess");
        IPtr<typename M::Session> session(new typename M::Session(nullptr, nullptr, &reg));
        reg.Alias = QStringLiteral("later");
        EXPECT_EQ(session->GetName(), QStringLiteral("Sess")) << "the name is taken when the session is made";
        for (int kind : {0, 1, 5, 10, 20, 30, 40})
            EXPECT_EQ(session->GetSupportsDBNavRootNode(kind), kind == 1 || kind == 10 || kind == 20 || kind == 30) << kind;
        EXPECT_EQ(session->GetDBNavChildCount(1, 0), 6);
        const char* admin[] = {"Database Properties", "Database Statistics", "Backup Database",
                               "Perform Sweep",       "Shutdown Database",   "Restart Database"};
        const int images[] = {205, 204, 46, 167, 171, 170};
        TNavNode node;
        for (int i = 0; i < 6; ++i) {
            int states = M::Session::HasChildrenState;
            session->InitDBNavNode(2, 0, i, node, states);
            EXPECT_EQ(node.Caption, QLatin1String(admin[i]));
            EXPECT_EQ(node.ImageIndex, images[i]);
            EXPECT_NE(node.Action, nullptr);
            EXPECT_EQ(states & M::Session::HasChildrenState, 0) << "level 2 has no children";
        }
        return session;
    }

    // The server menu's default item is the focused node's default action, at any depth; on a
    // node without one "Registration Properties..."
    void ServerMenuDefaultCase() {
        typename M::Server* s = Server(QStringLiteral("h"), QStringLiteral("S"));
        TEMTree::Node* server = tree.AddServer(s);
        tree.Expand(server);
        tree.Expand(server->Children[4].get());
        manager->SetAsCurrentServer(s);
        auto* dm = M::NodeActions();
        const struct {
            TEMTree::Node* node;
            QAction* expected;
            bool inSubmenu;
        } cases[] = {{server->Children[0].get(), dm->aDBRegister, false},
                     {server->Children[1].get(), dm->aServerBackupProjects, true},
                     {server->Children[4]->Children[1].get(), dm->aServerConnections, true},
                     {server, dm->miRegistrationProperties, false},
                     {server->Children[4].get(), dm->miRegistrationProperties, false}};
        for (const auto& c : cases) {
            tree.Focused = c.node;
            dm->ApplyServerPopupDefault();
            QAction* topDefault = dm->pmServer->defaultAction();
            QAction* subDefault = nullptr;
            for (QAction* item : dm->pmServer->actions())
                if (item->menu() && item->menu()->defaultAction()) subDefault = item->menu()->defaultAction();
            if (c.inSubmenu) {
                EXPECT_EQ(subDefault, c.expected) << c.node->Data.Text1.toStdString();
                EXPECT_EQ(topDefault, nullptr);
            } else {
                EXPECT_EQ(topDefault, c.expected) << c.node->Data.Text1.toStdString();
                EXPECT_EQ(subDefault, nullptr);
            }
        }
        EXPECT_EQ(dm->pmDatabase->defaultAction(), dm->aDBConnect);
    }

    // "Connect" logs in once with the registered login; on a connected database it opens the
    // login dialog of "Connect As...", whose cancel logs in nothing and leaves the stored login;
    // on a node that is no registered database it does nothing
    void ConnectCase() {
        typename M::Server* s = Server(QStringLiteral("h"), QStringLiteral("S"));
        s->RegisteredDatabases();
        typename M::Registration* d = Database(s, QStringLiteral("D"), QStringLiteral("/d.fdb"));
        d->Role = QStringLiteral("READER");
        // A password kept: the registered login is used as it is (without one the login is asked)
        d->Password = QStringLiteral("kept");
        TEMTree::Node* server = tree.AddServer(s);
        tree.Focused = tree.Child(tree.Child(server, 0), 0);
        manager->SetAsCurrentServer(s);
        QStringList logins;
        s->OnDatabaseLogin = [&](TKLR_ServerRegistration*, TKLR_AvailableDatabaseConnection* db, const QString& user,
                                 const QString& password, const QString& role) {
            logins << db->GetName() + QLatin1Char('|') + user + QLatin1Char('|') + password + QLatin1Char('|') + role;
        };
        auto* dm = M::NodeActions();
        dm->aDBConnect->trigger();
        EXPECT_EQ(logins, QStringList{QStringLiteral("D|||")}) << "the registered login";
        EXPECT_EQ(prompter.Count(), 0);
        d->SetIsConnected(true);
        prompter.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.kind == KPromptRequest::Dialog ? mrCancel : mrOk;
            return a;
        });
        dm->aDBConnect->trigger();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Dialog);
        EXPECT_EQ(prompter.Requests()[0].dialogClass, QStringLiteral("TfrmIBSLogin"));
        EXPECT_EQ(logins.size(), 1) << "cancelled: no second login";
        EXPECT_EQ(d->Role, QStringLiteral("READER")) << "the stored login is unchanged";
        // Nothing happens on a node that is not a registered database
        d->SetIsConnected(false);
        tree.Focused = server;
        dm->aDBConnect->trigger();
        EXPECT_EQ(logins.size(), 1);
        // No password kept (none in the store): Connect asks for the login; cancelled, no login
        d->Password.clear();
        tree.Focused = tree.Child(tree.Child(server, 0), 0);
        prompter.Clear();
        dm->aDBConnect->trigger();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].dialogClass, QStringLiteral("TfrmIBSLogin"));
        EXPECT_EQ(logins.size(), 1);
        prompter.SetHandler(nullptr);
        s->OnDatabaseLogin = nullptr;
    }

    // "Drop Database" refuses a connected database; "Unregister Database" asks with the alias and
    // removes the entry from list, tree and file
    void DropRefusedAndUnregisterCase() {
        typename M::Server* s = Server(QStringLiteral("h"), QStringLiteral("S"));
        s->RegisteredDatabases();
        typename M::Registration* d = Database(s, QStringLiteral("Busy \"one\""), QStringLiteral("/busy.fdb"));
        list->SaveList();
        TEMTree::Node* server = tree.AddServer(s);
        tree.Focused = tree.Child(tree.Child(server, 0), 0);
        manager->SetAsCurrentServer(s);
        d->SetIsConnected(true);
        auto* dm = M::NodeActions();
        dm->aDBDrop->trigger();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text,
                  QStringLiteral("A database cannot be dropped if it has any open connections. Disconnect first."));
        EXPECT_EQ(list->Count(), 1);
        d->SetIsConnected(false);
        prompter.Clear();
        prompter.Push(mrNo);
        dm->aDBDrop->trigger();
        EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to drop database '/busy.fdb'?"));
        EXPECT_EQ(list->Count(), 1) << "No leaves it";
        prompter.Clear();
        prompter.Push(mrCancel);
        dm->aDBUnregister->trigger();
        EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to un-register database \"Busy \"one\"\"?"));
        EXPECT_EQ(list->Count(), 1);
        prompter.Push(mrYes);
        dm->aDBUnregister->trigger();
        EXPECT_EQ(list->Count(), 0);
        EXPECT_TRUE(tree.Child(server, 0)->Children.empty());
        EXPECT_FALSE(ReadFile(M::FileName).contains("busy.fdb"));
    }

    // A registered-database file as the module wrote it before its registration was shared
    // (`fixture`, a file of the source tree whose server is `serverID`): read, shown below its
    // server as `shown` (alias and dialect), and written back byte for byte; cut at any line end
    // it is unreadable, the save raises and the cut file and its copy stay as they are
    void FixtureFileCase(const QString& fixture, const QString& serverID, const QStringList& shown) {
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fixture.toStdString();
        const QByteArray bytes = f.readAll();
        typename M::Server* s = Server(QStringLiteral("fixture-host"), QStringLiteral("Fixture"));
        s->ID = serverID;
        WriteFile(M::FileName, bytes);
        LoadList();
        ASSERT_FALSE(list->Unreadable()) << list->ReadError().toStdString();
        TEMTree::Node* dbs = tree.Child(tree.AddServer(s), 0);
        tree.Expand(dbs);
        QStringList seen;
        for (auto& c : dbs->Children) seen << c->Data.Text1 + QStringLiteral(" | ") + c->Data.Text2;
        EXPECT_EQ(seen, shown);
        list->SaveList();
        EXPECT_EQ(ReadFile(M::FileName), bytes) << "written back unchanged";
        const QByteArray bak = QByteArray(M::FileName).replace(".klr", ".bak");
        const QByteArray backup = ReadFile(bak.constData());
        prompter.SetHandler([](const KPromptRequest&) {
            KPromptAnswer a;
            a.result = mrNo;
            return a;
        });
        for (const QByteArray& cut : CutsAtLineEnds(bytes)) {
            WriteFile(M::FileName, cut);
            LoadList();
            EXPECT_TRUE(list->Unreadable()) << cut.constData();
            EXPECT_TRUE(RaisedBy([this] { list->SaveList(); }).startsWith(QLatin1String("The registered databases are not saved")));
            EXPECT_EQ(ReadFile(M::FileName), cut);
            EXPECT_EQ(ReadFile(bak.constData()), backup);
        }
    }

    klrtest::TempDir home{true};
    std::shared_ptr<TMemorySecretStore> secrets;
    KScriptedPrompter prompter;
    std::unique_ptr<TServerProjectManager> manager;
    std::unique_ptr<typename M::List> list;
    typename M::Factory factory;
    TEMTree tree;
};

}  // namespace klrtest
