// Doubles of an object module for the Enterprise Manager's tests: a registration class whose
// registered databases come from its attributes ("DATABASES": names separated by ";"), a login
// frame for the registration wizard, a registered database that hands out connections from a
// test's function, a navigator that owns its connection, and the GUI factory that serves them
// for Firebird and InterBase, registered in-process beside empty module files.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrInterfaceStubs.h"
#include "ShellFixture.h"
#include "fEnterpriseManager.h"
#include "fIBSFrame.h"
#include "fNavigator.h"
#include "tvTipOfTheDay.h"
#include "uBackupProject.h"
#include "uEMTreeModel.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uRestoreProject.h"
#include "uServerProjectManager.h"

namespace emtest {

class TEMTestRegistration;

// What a test sets for the registrations the module makes
struct TModuleScript {
    // Runs in every registration's constructor (on the loading thread while loading)
    std::function<void()> OnCreate;
    // The connection a registered database hands out (nil: none)
    std::function<TKLR_Connection*(const QString& database)> Connection;
    // Lines such as "AfterRegistration Alias" and "TreeDestroyed Alias", in the order the calls
    // came.
    QStringList Log;
    // Atomic because registrations may be constructed on the loading thread while the test's own
    // thread reads the count.
    std::atomic<int> Created{0};
    // Overwritten by every registration made, so after several it tells the thread of the last
    // one.
    QThread* LastCreatedOn = nullptr;
};
// A single script for the whole program, which is why EMTest::SetUp clears what an earlier test
// left in it.
inline TModuleScript& Script() {
    static TModuleScript s;
    return s;
}

class TEMTestDatabase : public TKLR_AvailableDatabaseConnection {
public:
    TEMTestDatabase(TKLR_ServerRegistration* server, const QString& name) : TKLR_AvailableDatabaseConnection(server), Name(name) {}
    QString Name;
    QString GetName() override { return Name; }
    QString GetFullDatabaseName() override { return Name; }
    void FillHintProps(KStringList& props) override {
        props.SetValue(QStringLiteral("Header"), Name);
        props.SetValue(QStringLiteral("Server"), GetServerRegistration()->Host);
    }
    // Runs the test's function on every call, so a function that returns a new connection makes
    // one per call. Without a function the answer is null.
    TKLR_Connection* GetConnection() override {
        return Script().Connection ? Script().Connection(Name) : nullptr;
    }
};

class TEMTestRegistration : public TKLR_ServerRegistration {
public:
    // The count and thread are stored before the hook runs, so OnCreate already finds itself
    // counted: the first registration sees Created at 1. A hook that waits holds up the thread
    // that is constructing.
    TEMTestRegistration() {
        ++Script().Created;
        Script().LastCreatedOn = QThread::currentThread();
        if (Script().OnCreate) Script().OnCreate();
    }
    // The registration owns its database objects; tree nodes merely point to them.
    ~TEMTestRegistration() override { qDeleteAll(m_databases); }

    // Builds the list on first use from the attribute: "a.fdb;b.fdb" gives two databases, an empty
    // or missing value none. While the number of names is the same the existing objects are kept,
    // so pointers held by tree nodes stay valid.
    std::vector<TEMTestDatabase*>& Databases() {
        const QStringList names = Attributes.Values(QStringLiteral("DATABASES")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (int(m_databases.size()) != names.size()) {
            // A changed count frees every old object, and pointers taken from an earlier call must
            // not be used after that.
            qDeleteAll(m_databases);
            m_databases.clear();
            for (const QString& n : names) m_databases.push_back(new TEMTestDatabase(this, n));
        }
        return m_databases;
    }
    void FillHintProps(KStringList& props) override {
        props.SetValue(QStringLiteral("Alias"), Alias);
        props.SetValue(QStringLiteral("Host"), Host);
        props.SetValue(QStringLiteral("User"), UserName);
    }
    QMenu* GetServerPopupMenu() override { return nullptr; }
    // The tree's child count and the index used in InitServerChildNode both rest on Databases(),
    // so they fit together.
    int GetChildNodeCount() override { return int(Databases().size()); }
    // Fills a node according to its parent: directly below a server it becomes a database, deeper
    // down a plain item.
    void InitServerChildNode(void* node, TEMNode& data) override {
        // A test stages a server that does not answer by passing FAIL=1 in the extra values of
        // WriteServer. The exception comes before the node is given any data.
        if (Attributes.Values(QStringLiteral("FAIL")) == QLatin1String("1"))
            throw Exception(QStringLiteral("The server did not answer."));
        const int index = Tree->GetIndex(node);
        void* parent = Tree->GetParent(node);
        TEMNode* parentData = Tree->GetNodeData(parent);
        if (parentData->NodeKind == emnkServer) {
            // The node's position among its siblings picks the database, and at() throws should
            // the index lie past the list.
            TEMTestDatabase* db = Databases().at(size_t(index));
            data.Ref1 = db;
            data.NodeKind = emnkDatabase;
            data.Text1 = db->Name;
            // Login is read at the double click, not when the node is made, so a test can set it
            // after loading. Missing entries give empty strings: a list with just a user passes an
            // empty password and role.
            data.DblClickAction = [this, db] { DatabaseLogin(db, Login.value(0), Login.value(1), Login.value(2)); };
        } else {
            // Numbered from zero, so DBCHILDREN=2 gives "Item 0" and "Item 1" below each database.
            data.Text1 = QStringLiteral("Item %1").arg(index);
            data.ImageIndex = 10;
        }
    }
    // DBCHILDREN sets how many items a database has; a missing or non-numeric value gives 0. Items
    // themselves have no children, so the tree ends one level below the databases.
    int GetNodeChildCount(void* node) override {
        TEMNode* data = Tree->GetNodeData(node);
        return data->NodeKind == emnkDatabase ? Attributes.Values(QStringLiteral("DBCHILDREN")).toInt() : 0;
    }
    void AfterRegistration() override { Script().Log << QStringLiteral("AfterRegistration ") + Alias; }
    // The entry is written after the base class has finished, so it also shows that the base call
    // returned.
    void TreeDestroyed() override {
        TKLR_ServerRegistration::TreeDestroyed();
        Script().Log << QStringLiteral("TreeDestroyed ") + Alias;
    }
    // User, password, role passed to the login event by a double click
    QStringList Login;

private:
    std::vector<TEMTestDatabase*> m_databases;
};

// The login frame: alias and host; an empty host fails the test of the login
class TEMTestLoginFrame : public TfrmIBSLoginFrame {
    Q_OBJECT
public:
    explicit TEMTestLoginFrame(QWidget* owner) : TfrmIBSLoginFrame(owner) {
        setObjectName(QStringLiteral("frmTestLogin"));
        auto* form = new QFormLayout(this);
        edAlias = new QLineEdit(this);
        edHost = new QLineEdit(this);
        form->addRow(QStringLiteral("Alias:"), edAlias);
        form->addRow(QStringLiteral("Host:"), edHost);
    }
    // Counted before the check, so refused attempts are included. A host of nothing but spaces is
    // refused like an empty one.
    bool TestLogin() override {
        ++TestLogins;
        if (edHost->text().trimmed().isEmpty()) {
            Prompter().MessageDlg(QStringLiteral("Enter the server's host name."), mtError, mbOK);
            return false;
        }
        return true;
    }
    // Makes the project through the manager and keeps it in Registration, where ShowData and
    // ModifyProject find it. Whatever is typed, it is a Firebird server with the user SYSDBA, an
    // empty password and one database, new.fdb.
    void CreateProject() override {
        KStringList attributes;
        attributes.SetValue(QStringLiteral("DATABASES"), QStringLiteral("new.fdb"));
        Registration = ServerProjectManager()->CreateNewServerProject(edHost->text(), edAlias->text(), QStringLiteral("SYSDBA"),
                                                                      QString(), ctFirebird, attributes);
    }
    // Needs a Registration already set. Just alias and host are written back; user, password and
    // attributes keep their values.
    void ModifyProject() override {
        Registration->Alias = edAlias->text();
        Registration->Host = edHost->text();
    }
    // The counterpart of ModifyProject, with the same need for a Registration.
    void ShowData() override {
        edAlias->setText(Registration->Alias);
        edHost->setText(Registration->Host);
    }
    QLineEdit* edAlias;
    QLineEdit* edHost;
    int TestLogins = 0;
};

// Answers two requests, the login frame and a new registration; everything else gets null.
class TEMTestFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) override {
        if (category == GUICategory::Login && identifier == GUILogin::LoginFrame) return KLR_CreateForm<TEMTestLoginFrame>(owner);
        return nullptr;
    }
    // A new object on every call, so each one raises Script().Created and runs the OnCreate hook.
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return new TEMTestRegistration; }
};

// Stands in as the schema creator that RegisterSchemaClass takes, for tests that need the server
// type registered but no schema from it.
inline IKLR_Schema* NoSchema() { return nullptr; }

// A schema that records the server it was given
class TServerSchema : public TObject, public virtual klrstub::Stub_IKLR_Schema {
public:
    // Called while the object is still whole, before its base classes are destroyed.
    ~TServerSchema() override { KLR_ForgetCurrentSchema(this); }
    TObject* GetImplementor() override { return this; }
    void SetServer(IKLR_Server* value) override { Server = value; }
    IKLR_Server* Server = nullptr;
};

// A navigator that takes its connection (frees it when it goes) and has a schema unless told
class TOwningNavigator : public TfrmNavigator {
    Q_OBJECT
public:
    TOwningNavigator(QWidget* owner, TKLR_Connection* connection, bool withSchema)
        : TfrmNavigator(owner), m_connection(connection), m_withSchema(withSchema) {
        // The list holds a pointer to a member of this same object, so the destructor empties it
        // before the members go.
        m_schemas.Add(&m_schema);
        ++Alive();
    }
    ~TOwningNavigator() override {
        m_schemas.Clear();
        // The connection is closed first and freed afterwards by the unique_ptr. A navigator made
        // without a connection skips this.
        if (m_connection && m_connection->GetConnected()) m_connection->Disconnect();
        --Alive();
    }
    // Raised in the constructor and lowered in the destructor, so a test can tell whether closing
    // a window really freed its navigator. The count covers all navigators in the program.
    static int& Alive() {
        static int n = 0;
        return n;
    }
    TfrmEditSQL* GetSQLEditor() override { return nullptr; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return nullptr; }
    // Without a schema this gives null, although GetSchemaList still contains m_schema.
    IKLR_Schema* GetDefaultSchema() override { return m_withSchema ? &m_schema : nullptr; }
    TKLR_InterfaceList* GetSchemaList() override { return &m_schemas; }
    IKLR_Schema* GetActiveSchema() override { return nullptr; }
    IKLR_BaseInterface* GetSelectedObject() override { return nullptr; }
    TKLR_InterfaceList* GetSelectedList() override { return nullptr; }
    QString GetSessionIdentifier() override { return QStringLiteral("navigator"); }
    TKLR_Connection* GetConnection() override { return m_connection.get(); }
    TKLR_Transaction* GetTransaction() override { return nullptr; }
    IKLR_DatabaseSession* GetDatabaseSession() override { return nullptr; }
    TServerSchema& Schema() { return m_schema; }

private:
    std::unique_ptr<TKLR_Connection> m_connection;
    bool m_withSchema;
    TServerSchema m_schema;
    TKLR_InterfaceList m_schemas{otSchema};
};

// A shell test with the module above installed for Firebird and InterBase, the registry of the
// test's home, an in-memory secret store, and helpers to write registrations and start the
// main window with its Enterprise Manager
class EMTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        plugins = std::make_unique<klrtest::TempDir>();
        // Saved before it is overwritten. An unset variable reads as empty, which RestorePluginDir
        // takes as the sign to unset it again.
        m_oldPluginDir = qgetenv("KELDARA_PLUGIN_DIR");
        qputenv("KELDARA_PLUGIN_DIR", plugins->Path().toUtf8());
        // The files stay empty, since the factories are registered directly below. A file that
        // cannot be made fails the test and leaves the rest of SetUp undone.
        for (const char* file : {"klro_fb.so", "klro_ib.so"}) {
            QFile f(plugins->File(QLatin1String(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        RegisterSchemaClass(stFirebird, &NoSchema);
        RegisterSchemaClass(stInterBase, &NoSchema);
        KLR_RegisterGUIFactory(stFirebird, &factory);
        KLR_RegisterGUIFactory(stInterBase, &factory);
        // Keeps the test's secrets in memory; TearDown takes this store away again.
        SetSecretStore(std::make_shared<TMemorySecretStore>());
        // The script outlives each test, so hooks, log and count are cleared before the main
        // window can load anything.
        Script().OnCreate = nullptr;
        Script().Connection = nullptr;
        Script().Log.clear();
        Script().Created = 0;
        // Creator() gives a reference to a shared value that a test may replace, so TearDown
        // assigns the old one back.
        m_oldCreator = TfrmNavigator::Creator();
        FirstRunAfterUpgrade = false;
    }
    void TearDown() override {
        // Has to come before the base TearDown, while main can still be used to reach the tip
        // window.
        if (main && main->Tips && main->Tips->Window()) delete main->Tips->Window();
        ShellTest::TearDown();
        TfrmNavigator::Creator() = m_oldCreator;
        // The factory is a member of the fixture, so its registrations must go before the fixture
        // does, or they would point to a destroyed object. They stay until after the base
        // TearDown.
        KLR_UnregisterGUIFactory(stFirebird, &factory);
        KLR_UnregisterGUIFactory(stInterBase, &factory);
        SetSecretStore(nullptr);
        FreeBackupProjectManager();
        FreeRestoreProjectManager();
        RestorePluginDir();
        Script().OnCreate = nullptr;
        Script().Connection = nullptr;
        FirstRunAfterUpgrade = false;
    }

    static QString ServersKey() { return KLR_REGISTRY_ROOT + QStringLiteral("\\EnterpriseManager\\Servers281"); }

    // A registration key as the manager writes it
    void WriteServer(const QString& id, const QString& alias, const QString& host, TKLR_ConnectionType type,
                     const QString& databases, const QMap<QString, QString>& tree = {},
                     const QMap<QString, QString>& extra = {}) {
        KRegistry reg(Registry());
        // A failed assertion returns from WriteServer only; the calling test runs on, marked as
        // failed.
        ASSERT_TRUE(reg.OpenKey(ServersKey() + QLatin1Char('\\') + id, true));
        reg.WriteString(QStringLiteral("Alias"), alias);
        reg.WriteString(QStringLiteral("Host"), host);
        reg.WriteString(QStringLiteral("Username"), QStringLiteral("SYSDBA"));
        reg.WriteString(QStringLiteral("Password"), QString());
        // The type is stored as the text of its enum number.
        reg.WriteString(QStringLiteral("ServerType"), QString::number(int(type)));
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(ServersKey() + QLatin1Char('\\') + id + QStringLiteral("\\Attributes"), true));
        reg.WriteString(QStringLiteral("DATABASES"), databases);
        // Written after DATABASES into the same key; this is how FAIL and DBCHILDREN reach the
        // registration's Attributes. An entry named DATABASES would replace the list above.
        for (auto it = extra.begin(); it != extra.end(); ++it) reg.WriteString(it.key(), it.value());
        reg.CloseKey();
        // With no tree values the subkey is not created at all, as for a server whose tree state
        // was never saved.
        if (!tree.isEmpty()) {
            ASSERT_TRUE(reg.OpenKey(ServersKey() + QLatin1Char('\\') + id + QStringLiteral("\\TreeAttributes"), true));
            for (auto it = tree.begin(); it != tree.end(); ++it) reg.WriteString(it.key(), it.value());
            reg.CloseKey();
        }
        reg.Flush();
    }
    QString TreeAttribute(const QString& id, const QString& name) {
        // This path starts below the registry root, whereas ServersKey includes it.
        return RegistryString(QStringLiteral("EnterpriseManager\\Servers281\\") + id + QStringLiteral("\\TreeAttributes"), name);
    }
    // No tip at the end of loading unless a test wants one
    void TipsAtStartup(bool show) {
        KRegistry reg(Registry());
        ASSERT_TRUE(reg.OpenKey(KLR_REGISTRY_ROOT, true));
        reg.WriteBool(QStringLiteral("TipOfTheDay.ShowTipsAtStartup"), show);
        reg.CloseKey();
        reg.Flush();
    }

    // The main window shown, its first activation run and the Enterprise Manager made
    TfrmEnterpriseManager* StartMain(bool waitForLoading = true) {
        TfrmMain* m = MakeMain();
        bool activated = false;
        // Connected before show(), so an activation that comes during show() is not missed.
        QObject::connect(m, &TfrmMain::FirstActivationDone, [&] { activated = true; });
        m->show();
        // Waits up to ten seconds while events are processed. These checks are EXPECT rather than
        // ASSERT because the function returns a value; on failure it goes on and may return null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return activated; }, 10000));
        auto* em = EM();
        EXPECT_NE(em, nullptr);
        // Passing false returns while servers may still be loading, for tests that act during the
        // load.
        if (em && waitForLoading) WaitLoaded(em);
        return em;
    }
    TfrmEnterpriseManager* EM() const {
        // Null before the main window is made and when it has no Enterprise Manager.
        return main ? qobject_cast<TfrmEnterpriseManager*>(main->frmEnterpriseManager.data()) : nullptr;
    }
    static void WaitLoaded(TfrmEnterpriseManager* em) {
        // Events run during the wait, so the window may be destroyed meanwhile. The guard then
        // turns null and ends the wait without a failure or a call on a dead object.
        const QPointer<TfrmEnterpriseManager> guard(em);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !guard || !guard->Loading(); }, 20000)) << "loading did not end";
    }
    // The captions of the root's children, in tree order
    static QStringList ServerCaptions(TfrmEnterpriseManager* em) {
        QStringList r;
        for (TEMTreeModel::Node* n : em->Model()->ServerNodes()) r << em->Model()->Caption(n);
        return r;
    }
    // Returns the first server with this caption, or null. Servers with equal aliases cannot be
    // told apart here.
    static TEMTreeModel::Node* ServerNode(TfrmEnterpriseManager* em, const QString& alias) {
        for (TEMTreeModel::Node* n : em->Model()->ServerNodes())
            if (em->Model()->Caption(n) == alias) return n;
        return nullptr;
    }
    static bool Expanded(TfrmEnterpriseManager* em, TEMTreeModel::Node* n) {
        return em->tvServers->isExpanded(em->Model()->IndexOf(n));
    }
    // Meant for server nodes: the cast is unchecked, and a database node keeps a TEMTestDatabase
    // in Ref1. A null node gives null, so the result of ServerNode can be passed straight in.
    static TEMTestRegistration* Registration(TEMTreeModel::Node* n) {
        return n ? static_cast<TEMTestRegistration*>(n->Data.Ref1) : nullptr;
    }

    // The program's own plug-in folder again (connectivity libraries load from it)
    void RestorePluginDir() {
        // A test may call this early to load real connectivity libraries; the saved value is not
        // changed, so the call in TearDown does the same again.
        if (m_oldPluginDir.isEmpty()) qunsetenv("KELDARA_PLUGIN_DIR");
        else qputenv("KELDARA_PLUGIN_DIR", m_oldPluginDir);
    }

    TEMTestFactory factory;
    std::unique_ptr<klrtest::TempDir> plugins;

private:
    QByteArray m_oldPluginDir;
    TfrmNavigator::TCreator m_oldCreator;
};

}  // namespace emtest
