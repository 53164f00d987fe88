// The MySQL user's road through the real program on the MariaDB test server (the modules of the
// bin folder, a temporary KELDARA_HOME): a server registered, a database of the test's own
// connected from the Enterprise Manager, the navigator's folders, the SQL editor's script and
// error, and the bad-input cases that need the program: an empty database, objects the module
// does not know (an Aria table, a sequence, uuid and inet6 columns, a view on an Aria table), and
// a damaged file of registered databases. Each result is checked on the server with a connection of the test's own.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWizard>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTabWidget>

#include <Qsci/qsciscintilla.h>

#include <atomic>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "Editors/fEditSQL.h"
#include "Tools/fGrantManager.h"
#include "Tools/uGrantManagerRules.h"
#include "BenchMyDatabase.h"
#include "KlrMainRoad.h"
#include "KlrScratchMariaDB.h"
#include "KlrTcpRelay.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "fDatabaseNavigator.h"
#include "fIBSFrame.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_StringList.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

const QStringList kFolders{"Tables", "Views", "Stored Procedures", "Stored Functions", "Indices", "Triggers", "Constraints",
                           "User Definable Functions"};

class MySQLRoad : public MainRoadTest {
protected:
    void SetUp() override {
        MainRoadTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        db = QStringLiteral("klrtest_myroad_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
    }
    // The program started, the test server registered with the run's login, the database made
    // (with `sql` run in it) and connected from its popup in the Enterprise Manager; the tree of
    // the navigator, nil on failure
    QTreeView* Connected(std::initializer_list<const char*> sql, const QString& user = klrtest::Env("KLR_TEST_MYSQL_USER"),
                         const QString& password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD")) {
        scratch = std::make_unique<KMySQLRoadDatabase>(db, QStringLiteral("CHARACTER SET utf8mb4"));
        scratch->Run(sql);
        check = klrmytest::NewServerConnection(db);
        check->Connect();
        if (!road.Start()) return nullptr;
        return ConnectedTo(klrtest::Env("KLR_TEST_MYSQL_HOST"), klrtest::Env("KLR_TEST_MYSQL_PORT"), user, password);
    }
    // The started program's registration of a server and the connect of the test's database on it
    QTreeView* ConnectedTo(const QString& host, const QString& port, const QString& user, const QString& password) {
        caption = QStringLiteral("MariaDB road %1").arg(QCoreApplication::applicationPid());
        registration = klrmytest::RegisterRoadServer(road, caption, user, password, host, port);
        if (!registration) return nullptr;
        QTreeView* tree = klrmytest::ConnectFromEnterpriseManager(road, caption, db);
        schemaNode = QStringLiteral("Schema: ") + db;
        return tree;
    }
    // The captions below a folder of the schema, expanded first
    QStringList Folder(QTreeView* tree, const QString& folder) { return klrmytest::SchemaFolder(road, tree, schemaNode, folder); }
    // What the program showed as an error or a warning
    QStringList Errors() {
        QStringList out;
        for (const QString& t : road.ShownTexts())
            if (!t.isEmpty()) out << t;
        return out;
    }

    static inline int s_count = 0;
    QString db, schemaNode, caption;
    TKLR_ServerRegistration* registration = nullptr;
    std::unique_ptr<KMySQLRoadDatabase> scratch;
    std::unique_ptr<TKLR_Connection> check;
};

}  // namespace

// An empty database: the navigator shows every folder of the module, each empty, and nothing
// goes wrong
TEST_F(MySQLRoad, AnEmptyDatabaseShowsEveryFolderEmpty) {
    QTreeView* tree = Connected({});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_EQ(TMainRoad::Children(tree, QModelIndex()), (QStringList{schemaNode, QStringLiteral("Management & Maintenance")}));
    EXPECT_EQ(TMainRoad::Children(tree, road.Node(tree, {schemaNode})), kFolders);
    road.ClearShown();
    for (const QString& folder : kFolders)
        if (folder != QLatin1String("Constraints")) EXPECT_EQ(Folder(tree, folder), QStringList()) << qPrintable(folder);
    // The constraints in their three folders, each empty (MariaDB keeps check constraints)
    const QStringList kinds{"Check Constraints", "Foreign Key Constraints", "Primary Keys"};
    EXPECT_EQ(Folder(tree, QStringLiteral("Constraints")), kinds);
    for (const QString& kind : kinds) {
        const QModelIndex node = road.Node(tree, {schemaNode, QStringLiteral("Constraints"), kind});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        road.Expand(tree, node);
        road.Settle(20);
        EXPECT_EQ(TMainRoad::Children(tree, road.Node(tree, {schemaNode, QStringLiteral("Constraints"), kind})), QStringList()) << qPrintable(kind);
    }
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    EXPECT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join('\n'));
}

// Objects of kinds the module does not know: every list still reads; a table of an engine the
// module does not know (Aria) and a sequence are not among the tables, the view on the Aria table
// and the table with uuid and inet6 columns are shown
TEST_F(MySQLRoad, ObjectsTheModuleDoesNotKnowLeaveEveryListWhole) {
    QTreeView* tree = Connected({"CREATE TABLE aria_t (id INT PRIMARY KEY, t VARCHAR(10)) ENGINE=Aria",
                                 "CREATE SEQUENCE seq_orders START WITH 100",
                                 "CREATE TABLE net (id UUID NOT NULL PRIMARY KEY, addr INET6, KEY ix_addr (addr)) ENGINE=InnoDB",
                                 "CREATE VIEW v_aria AS SELECT id FROM aria_t",
                                 "CREATE TABLE plain (id INT) ENGINE=InnoDB"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    road.ClearShown();
    QStringList tables = Folder(tree, QStringLiteral("Tables"));
    EXPECT_EQ(tables, (QStringList{"net", "plain"}));
    EXPECT_EQ(Folder(tree, QStringLiteral("Views")), QStringList{"v_aria"});
    const QStringList indices = Folder(tree, QStringLiteral("Indices"));
    EXPECT_TRUE(indices.contains(QStringLiteral("net.ix_addr"))) << qPrintable(indices.join(", "));
    for (const QString& folder : kFolders) Folder(tree, folder);
    // The columns of the table with uuid and inet6 columns read as well
    const QModelIndex net = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("net")});
    ASSERT_TRUE(net.isValid()) << qPrintable(road.NodeMiss());
    road.Expand(tree, net);
    road.Settle(50);
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join('\n'));
    road.Picture(QStringLiteral("mysql-unknown-kinds"));
}

// The SQL editor: a script whose procedure body has statements of its own, the procedure then
// called; a statement the server refuses shows the server's message
TEST_F(MySQLRoad, TheSQLEditorRunsAScriptWithAProcedureBodyAndShowsTheServersError) {
    QTreeView* tree = Connected({"CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20))"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    auto idle = [&] { return road.WaitFor([&] { return !w->Running(); }, 30000); };

    w->pcSQL->setCurrentWidget(w->tsScript);
    w->memScript->setText(QString::fromUtf8("DELIMITER $$\n"
                                            "CREATE PROCEDURE p_fill(IN n INT)\n"
                                            "BEGIN\n"
                                            "  DECLARE i INT DEFAULT 0;\n"
                                            "  WHILE i < n DO\n"
                                            "    SET i = i + 1;\n"
                                            "    INSERT INTO t VALUES (i, CONCAT('Zürich ', i));\n"
                                            "  END WHILE;\n"
                                            "END$$\n"
                                            "DELIMITER ;\n"
                                            "CALL p_fill(3);\n"
                                            "COMMIT;\n"));
    w->memScript->FlushTextChanged();
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(idle());
    EXPECT_EQ(klrmytest::FirstValue(check.get(), QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"))
        << qPrintable(w->ScriptMessageText() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_EQ(klrmytest::FirstValue(check.get(), QStringLiteral("SELECT name FROM t WHERE id = 2")), QString::fromUtf8("Zürich 2"));

    // A statement the server refuses: its own message
    w->pcSQL->setCurrentWidget(w->tsSingleSQL);
    w->memSingle->setText(QStringLiteral("SELECT * FROM no_such_table"));
    w->memSingle->FlushTextChanged();
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(idle());
    const QString shown = w->MessageText() + u'\n' + road.ShownTexts().join('\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("no_such_table")) && shown.contains(QStringLiteral("doesn't exist"))) << qPrintable(shown);
    road.Picture(QStringLiteral("mysql-sql-error"));

    // A SELECT: its rows in the grid
    w->memSingle->setText(QStringLiteral("SELECT id, name FROM t ORDER BY id"));
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(idle());
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    ASSERT_EQ(w->ResultModel()->rowCount(), 3);
    EXPECT_EQ(w->ResultModel()->index(2, 1).data().toString(), QString::fromUtf8("Zürich 3"));
    // The status bar counts the rows fetched (it said 0 beside the grid's three)
    ASSERT_NE(w->stbPanels[3], nullptr);
    EXPECT_TRUE(w->stbPanels[3]->text().endsWith(QStringLiteral("rows fetched: 3"))) << qPrintable(w->stbPanels[3]->text());
    road.CloseMdiWindow(w);
}

// A damaged file of registered databases: the program starts, says so once, a database of the
// server connects, and the file is never replaced
class MySQLRoadDamagedFile : public MySQLRoad {
protected:
    void Check(const QByteArray& damaged) {
        const QString folder = road.Home() + QStringLiteral("/data/EM");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/mydbs27.klr");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        QTreeView* tree = Connected({"CREATE TABLE t (id INT)"});
        ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
        EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("mydbs27.klr")).size(), 1) << qPrintable(road.ShownTexts().join('\n'));
        EXPECT_EQ(Folder(tree, QStringLiteral("Tables")), QStringList{"t"});
        road.Leave();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), damaged) << "the file is left as it was";
    }
    const QByteArray good = QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n"
                                       "<DATABASE SERVER=\"{00000000-0000-0000-0000-000000000001}\" DATABASE=\"shop\" USER=\"u\"/>\n"
                                       "</DATABASES>\n");
};

TEST_F(MySQLRoadDamagedFile, CutInTheMiddle) { Check(good.left(good.indexOf("shop"))); }

TEST_F(MySQLRoadDamagedFile, AnEntryWithoutDatabase) {
    Check("<DATABASES>\n<DATABASE SERVER=\"{00000000-0000-0000-0000-000000000001}\" USER=\"u\"/>\n</DATABASES>\n");
}

// The grant manager from the Tools menu: SELECT on a table granted to an account, then revoked;
// each checked with SHOW GRANTS on a connection of the test's own
TEST_F(MySQLRoad, TheGrantManagerGrantsAndRevokesSelectOnATable) {
    const QString adminUser = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
    if (adminUser.isEmpty()) GTEST_SKIP() << "granting needs the test servers' administrator";
    const QString account = QStringLiteral("klr_road_g%1").arg(QCoreApplication::applicationPid());
    QTreeView* tree = Connected({"CREATE TABLE t (id INT)", "CREATE TABLE `it's Zürich` (id INT)"}, adminUser,
                                klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    admin->SetUserName(adminUser);
    admin->SetPassword(klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    admin->Connect();
    struct Drop {
        TKLR_Connection* c;
        QString account;
        ~Drop() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP USER IF EXISTS '") + account + QStringLiteral("'@'%'"));
            } catch (...) {
            }
        }
    } drop{admin.get(), account};
    admin->ExecuteDirect(QStringLiteral("CREATE USER '") + account + QStringLiteral("'@'%' IDENTIFIED BY 'pw'"));
    auto grants = [&] {
        std::unique_ptr<TKLR_Cursor> q(admin->NewCursor(QStringLiteral("road")));
        q->GetSQL().SetText(QStringLiteral("SHOW GRANTS FOR '") + account + QStringLiteral("'@'%'"));
        q->Open();
        QStringList out;
        for (; !q->GetEof(); q->Next()) out << q->GetFieldAsString(0);
        q->Close();
        return out.join(u'\n');
    };

    // The navigator's schema read again, so its accounts include the new one
    road.KeepNothing();
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Grant Manager...")))
        << qPrintable(TMainRoad::Items(road.Main()->miTools).join(u','));
    TfrmGrantManager* w = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* m : road.MdiWindows())
            if (auto* g = qobject_cast<TfrmGrantManager*>(m)) w = g;
        return w != nullptr;
    })) << qPrintable(road.WindowBarCaptions().join(", ") + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(w));
    QComboBox* grantees = w->m_pages[gpGrantsPerGrantee].Selector;
    int at = -1;
    for (int i = 0; i < grantees->count(); ++i)
        if (grantees->itemText(i).contains(account)) at = i;
    ASSERT_GE(at, 0) << "the account among the grantees";
    w->SetGranteeSelection(at);
    auto row = [&](const QString& object) {
        const auto& list = w->FilteredGrantables();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->GetName() == object) return int(i);
        return -1;
    };
    const int column = GrantRules::ColumnOfPrivilege(prSelect);
    for (const QString& table : {QStringLiteral("t"), QStringLiteral("it's Zürich")}) {
        ASSERT_GE(row(table), 0) << qPrintable(table);
        w->ClickCell(gpGrantsPerGrantee, row(table), column);
    }
    road.Picture(QStringLiteral("mysql-grant-manager"));
    ASSERT_TRUE(road.PressToolButton(w, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return grants().contains(QStringLiteral("`it's Zürich`")); }))
        << qPrintable(grants() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(grants().contains(QStringLiteral("GRANT SELECT ON `") + db + QStringLiteral("`.`t` TO")));
    // Revoked again
    w->ClickCell(gpGrantsPerGrantee, row(QStringLiteral("t")), column);
    ASSERT_TRUE(road.PressToolButton(w, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return !grants().contains(QStringLiteral("`.`t` TO")); })) << qPrintable(grants());
    EXPECT_TRUE(grants().contains(QStringLiteral("`it's Zürich`")));
    road.CloseMdiWindow(w);
}

// A server gone mid-load: a scratch server with the benchmarks' database of 1,000 tables, reached
// through a slowed relay, is killed while the navigator reads the indices. One error message, no
// hang; after the server's restart a new connect loads every list
TEST_F(MySQLRoad, AServerGoneMidLoadGivesOneErrorAndANewConnectLoadsEverything) {
    klrtest::ScratchMariaDB server;
    if (!server.Start()) {
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << server.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << server.Error().toStdString();
    }
    db = server.Database();
    ASSERT_TRUE(server.Execute("USE klrscratch;\n" + klrbench::MyDatabaseStatements(1000).join(QStringLiteral(";\n")).toUtf8() + ";\n"))
        << server.Error().toStdString();
    auto relay = std::make_unique<klrtest::KTcpRelay>("127.0.0.1", int(server.Port()));
    ASSERT_NE(road.Start(), nullptr);
    QTreeView* tree = ConnectedTo(QStringLiteral("127.0.0.1"), QString::number(relay->Port()), server.User(), server.Password());
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    road.ClearShown();

    // The indices crawl through the relay; once a part of them has passed, the line goes dead as
    // when the server dies (the relay closes both ends at once; the server process is killed
    // on this thread afterwards, which owns it)
    relay->Slow(256, 2);
    const int64_t before = relay->ServerBytes();
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        while (relay->ServerBytes() < before + 64 * 1024) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        relay->Cut();
        killed = true;
    });
    const QModelIndex indices = road.Node(tree, {schemaNode, QStringLiteral("Indices")});
    ASSERT_TRUE(indices.isValid()) << qPrintable(road.NodeMiss());
    road.Expand(tree, indices);
    const bool ended = road.WaitFor([&] { return killed.load() && !road.ShownTexts().isEmpty(); }, 120000);
    if (!killed) relay->Cut();
    killer.join();
    server.Kill();
    ASSERT_TRUE(ended) << "no error after the server died";
    road.Settle(200);
    const QStringList errors = road.ShownTexts();
    EXPECT_EQ(errors.size(), 1) << qPrintable(errors.join(QStringLiteral("\n---\n")));
    road.Picture(QStringLiteral("mysql-server-gone"));

    // The dead session still counts as connected; the user connects again without disconnecting
    // first: the navigator whose link is gone closes unasked, a new one opens
    QPointer<TfrmDatabaseNavigator> dead = road.Navigator();
    ASSERT_FALSE(dead.isNull());
    road.KeepNothing();

    // Back: the server restarted, the registration on a new relay; a new connect from the
    // Enterprise Manager reads every list
    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    relay = std::make_unique<klrtest::KTcpRelay>("127.0.0.1", int(server.Port()));
    registration->Attributes.SetValue(QStringLiteral("PORT"), QString::number(relay->Port()));
    road.ClearShown();
    ASSERT_TRUE(road.ShowEnterpriseManager());
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    ASSERT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, mine);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect")));
    ASSERT_TRUE(road.WaitFor([&] { return dead.isNull() && road.Navigator() != nullptr; }))
        << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_EQ(mine.isValid() ? road.Navigator()->GetDatabaseEntry()->ConnectionCount() : -1, 1);
    tree = road.NavigatorTree();
    EXPECT_EQ(Folder(tree, QStringLiteral("Tables")).size(), 1000);
    EXPECT_EQ(Folder(tree, QStringLiteral("Views")).size(), 10);
    // three keys of each table and the index the server makes for each foreign key
    EXPECT_EQ(Folder(tree, QStringLiteral("Indices")).size(), 3500);
    EXPECT_EQ(Folder(tree, QStringLiteral("Triggers")).size(), 10);
    EXPECT_EQ(Folder(tree, QStringLiteral("Stored Procedures")).size(), 10);
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
}

// Each kind of object opened from the navigator by a double click in its editor inside the main
// window; the source kinds changed in their source memo, the change shown on the DDL page, saved
// and read back from the server
TEST_F(MySQLRoad, EachKindOpensInItsEditorAndASourceChangeIsSavedAndReadBack) {
    QTreeView* tree = Connected({"CREATE TABLE t (id INT NOT NULL PRIMARY KEY, n INT, KEY ix_n (n)) ENGINE=InnoDB",
                                 "CREATE TRIGGER tr_t BEFORE INSERT ON t FOR EACH ROW SET NEW.n = 1"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    road.ClearShown();
    // The save's question ("Alter trigger ...?") answered yes
    QStringList asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog || !r.text.startsWith(QLatin1String("Alter"))) return false;
        asked << r.text;
        a.result = mrYes;
        return true;
    });
    auto showCreate = [&](const QString& what, int column) {
        std::unique_ptr<TKLR_Cursor> q(check->NewCursor(QStringLiteral("road")));
        q->GetSQL().SetText(QStringLiteral("SHOW CREATE ") + what);
        q->Open();
        const QString text = q->GetEof() ? QString() : q->GetFieldAsString(column);
        q->Close();
        return text;
    };
    const struct {
        const char* Folder;
        const char* Node;
        const char* EditorClass;
        const char* From;  // the source's text replaced (none: opened only)
        const char* To;
        const char* Show;  // SHOW CREATE ... of the object, and the column of its text
        int Column;
    } kinds[] = {
        {"Tables", "t", "TfrmEditTable", nullptr, nullptr, nullptr, 0},
        {"Indices", "t.ix_n", "TfrmEditIndex", nullptr, nullptr, nullptr, 0},
        {"Triggers", "tr_t", "TfrmEditTrigger", "NEW.n = 1", "NEW.n = 3", "TRIGGER tr_t", 2},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Node);
        Folder(tree, QString::fromLatin1(k.Folder));
        const QModelIndex node = road.Node(tree, {schemaNode, QString::fromLatin1(k.Folder), QString::fromLatin1(k.Node)});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        const int before = int(road.MdiWindows().size());
        road.DoubleClick(tree, node);
        QWidget* editor = nullptr;
        ASSERT_TRUE(road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (w->inherits(k.EditorClass)) editor = w;
            return editor != nullptr;
        }, 10000)) << "no " << k.EditorClass << "; windows " << road.MdiWindows().size() << " (before " << before << "); "
                   << qPrintable(road.ShownTexts().join('\n'));
        EXPECT_TRUE(road.ShownInMdiArea(editor));
        EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
        road.Picture(QStringLiteral("mysql-editor-") + QString::fromLatin1(k.Node));
        if (k.From) {
            // The first visible source memo holding the text, changed as a user types over it
            QsciScintilla* memo = nullptr;
            for (QsciScintilla* m : editor->findChildren<QsciScintilla*>())
                if (m->isVisible() && !m->isReadOnly() && m->text().contains(QString::fromLatin1(k.From))) memo = m;
            ASSERT_NE(memo, nullptr) << "no source memo with " << k.From;
            const QString source = memo->text();
            const int at = source.indexOf(QString::fromLatin1(k.From));
            int line = 0, index = 0;
            memo->lineIndexFromPosition(int(source.left(at).toUtf8().size()), &line, &index);
            int endLine = 0, endIndex = 0;
            memo->lineIndexFromPosition(int(source.left(at + int(qstrlen(k.From))).toUtf8().size()), &endLine, &endIndex);
            memo->setFocus();
            memo->setSelection(line, index, endLine, endIndex);
            road.Type(memo, QString::fromLatin1(k.To));
            ASSERT_TRUE(memo->text().contains(QString::fromLatin1(k.To))) << qPrintable(memo->text());
            QTabWidget* pages = TMainRoad::EditorPages(editor);
            ASSERT_NE(pages, nullptr);
            ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
            const QString ddl = TMainRoad::ShownMemoText(pages);
            EXPECT_TRUE(ddl.contains(QString::fromLatin1(k.To))) << qPrintable(ddl);
            const QString save = TMainRoad::SaveAction(editor);
            ASSERT_FALSE(save.isEmpty());
            road.ClearShown();
            ASSERT_TRUE(road.PressToolButton(editor, save));
            const QString show = QString::fromLatin1(k.Show);
            ASSERT_TRUE(road.WaitFor([&] {
                return showCreate(show, k.Column).contains(QString::fromLatin1(k.To));
            }, 10000)) << qPrintable(showCreate(show, k.Column) + u'\n' + road.ShownTexts().join('\n') + QStringLiteral("\nasked: ") +
                                     asked.join('\n'));
            road.Picture(QStringLiteral("mysql-saved-") + QString::fromLatin1(k.Node));
        }
        // Unchanged or saved: closing asks nothing
        road.CloseMdiWindow(editor);
        road.Settle(50);
        EXPECT_TRUE(road.ShownTexts().isEmpty() || (k.From && road.ShownTexts().size() == 1)) << qPrintable(road.ShownTexts().join('\n'));
        road.ClearShown();
    }
}

// Tables whose names are no plain names ("#" would start a comment, "--" may) in a database whose
// name holds a blank and a letter outside ASCII: the navigator lists every table and "#orders"
// opens in the table editor, nothing shown as an error
TEST_F(MySQLRoad, TablesNamedWithCommentCharactersAreListedAndOpenInTheTableEditor) {
    db += QStringLiteral(" Zä");
    QTreeView* tree = Connected({"CREATE TABLE `#orders` (`#id` INT NOT NULL PRIMARY KEY, `the city` VARCHAR(20), KEY `#city` (`the city`))",
                                 "CREATE TABLE `a b` (`k k` INT NOT NULL PRIMARY KEY, `#oid` INT, "
                                 "CONSTRAINT `#fk` FOREIGN KEY (`#oid`) REFERENCES `#orders` (`#id`))",
                                 "CREATE TABLE `q``uote` (`a``b` INT)", "CREATE TABLE `--dash` (`--c` INT)",
                                 "CREATE TABLE `Größe` (`Maß` INT)"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    road.ClearShown();
    QStringList tables = Folder(tree, QStringLiteral("Tables"));
    tables.sort();
    QStringList expected{QStringLiteral("#orders"), QStringLiteral("a b"), QStringLiteral("q`uote"), QStringLiteral("--dash"),
                         QStringLiteral("Größe")};
    expected.sort();
    EXPECT_EQ(tables, expected) << qPrintable(Errors().join('\n'));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join('\n'));

    const QModelIndex orders = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("#orders")});
    ASSERT_TRUE(orders.isValid()) << qPrintable(road.NodeMiss());
    road.DoubleClick(tree, orders);
    QWidget* editor = nullptr;
    road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmEditTable")) editor = w;
        return editor != nullptr;
    }, 10000);
    ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    // The editor read the table's columns
    bool columnsShown = false;
    road.WaitFor([&] {
        for (QTableView* grid : editor->findChildren<QTableView*>(QStringLiteral("tsgFixed")))
            for (int r = 0; grid->model() && r < grid->model()->rowCount(); ++r)
                if (grid->model()->index(r, 2).data().toString() == QLatin1String("the city")) columnsShown = true;
        return columnsShown;
    }, 5000);
    EXPECT_TRUE(columnsShown);
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join('\n'));
    road.CloseMdiWindow(editor);
    road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000);
}

// Names that need quoting (a backquote, quotes, blanks, letters outside ASCII, a reserved word,
// the longest allowed) on a table, its index and its trigger: each shown in the navigator and
// opened in its editor; the trigger's source changed, saved and read back
TEST_F(MySQLRoad, NamesThatNeedQuotingOpenInTheirEditorsAndATriggerChangeIsSaved) {
    const QStringList names{QStringLiteral("back`quote"), QStringLiteral("it's"), QStringLiteral("say \"hi\""),
                            QStringLiteral("two  blanks"), QStringLiteral("Zürich"), QStringLiteral("東京"),
                            QStringLiteral("order"), QString(64, u'n')};
    auto q = [](const QString& name) { return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`'; };
    std::vector<QByteArray> sql;
    for (int i = 0; i < names.size(); ++i) {
        // the index and trigger names are the table's, which MySQL keeps apart by kind
        const QString& n = names[i];
        sql.push_back((QStringLiteral("CREATE TABLE ") + q(n) + QStringLiteral(" (id INT NOT NULL PRIMARY KEY, v INT, KEY ") + q(n) +
                       QStringLiteral(" (v)) ENGINE=InnoDB"))
                          .toUtf8());
        sql.push_back((QStringLiteral("CREATE TRIGGER ") + q(n) + QStringLiteral(" BEFORE INSERT ON ") + q(n) +
                       QStringLiteral(" FOR EACH ROW SET NEW.v = 1"))
                          .toUtf8());
    }
    QTreeView* tree = Connected({});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    for (const QByteArray& s : sql) check->ExecuteDirect(QString::fromUtf8(s));
    QStringList asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog || !r.text.startsWith(QLatin1String("Alter"))) return false;
        asked << r.text;
        a.result = mrYes;
        return true;
    });
    ASSERT_TRUE(road.PressToolButton(road.Navigator(), QStringLiteral("aRefreshFromDatabase")));
    road.Settle(100);
    road.ClearShown();
    const QStringList tables = Folder(tree, QStringLiteral("Tables"));
    const QStringList triggers = Folder(tree, QStringLiteral("Triggers"));
    const QStringList indices = Folder(tree, QStringLiteral("Indices"));
    auto open = [&](const QString& folder, const QString& node, const char* editorClass) -> QWidget* {
        const QModelIndex at = road.Node(tree, {schemaNode, folder, node});
        if (!at.isValid()) {
            ADD_FAILURE() << qPrintable(road.NodeMiss());
            return nullptr;
        }
        road.DoubleClick(tree, at);
        QWidget* editor = nullptr;
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (w->inherits(editorClass)) editor = w;
            return editor != nullptr;
        }, 10000);
        EXPECT_NE(editor, nullptr) << editorClass << ' ' << qPrintable(node + u'\n' + road.ShownTexts().join('\n'));
        if (editor) EXPECT_TRUE(road.ShownInMdiArea(editor));
        return editor;
    };
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_TRUE(tables.contains(n)) << qPrintable(tables.join(", "));
        EXPECT_TRUE(triggers.contains(n)) << qPrintable(triggers.join(", "));
        EXPECT_TRUE(indices.contains(n + u'.' + n)) << qPrintable(indices.join(", "));
        for (const auto& [folder, node, cls] : {std::tuple{QStringLiteral("Tables"), n, "TfrmEditTable"},
                                                std::tuple{QStringLiteral("Indices"), n + u'.' + n, "TfrmEditIndex"}}) {
            QWidget* editor = open(folder, node, cls);
            if (!editor) continue;
            road.CloseMdiWindow(editor);
            road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000);
        }
        QWidget* editor = open(QStringLiteral("Triggers"), n, "TfrmEditTrigger");
        if (!editor) continue;
        QsciScintilla* memo = nullptr;
        for (QsciScintilla* m : editor->findChildren<QsciScintilla*>())
            if (m->isVisible() && !m->isReadOnly() && m->text().contains(QStringLiteral("NEW.v = 1"))) memo = m;
        ASSERT_NE(memo, nullptr);
        const int at = memo->text().indexOf(QStringLiteral("NEW.v = 1"));
        int line = 0, index = 0, endLine = 0, endIndex = 0;
        memo->lineIndexFromPosition(int(memo->text().left(at).toUtf8().size()), &line, &index);
        memo->lineIndexFromPosition(int(memo->text().left(at + 9).toUtf8().size()), &endLine, &endIndex);
        memo->setFocus();
        memo->setSelection(line, index, endLine, endIndex);
        road.Type(memo, QStringLiteral("NEW.v = 7"));
        road.ClearShown();
        asked.clear();
        ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
        auto body = [&] {
            std::unique_ptr<TKLR_Cursor> c(check->NewCursor(QStringLiteral("road")));
            c->GetSQL().SetText(QStringLiteral("SELECT ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '") + db +
                                QStringLiteral("' AND TRIGGER_NAME = '") + QString(n).replace(u'\'', QStringLiteral("''")) +
                                u'\'');
            c->Open();
            const QString text = c->GetEof() ? QString() : c->GetFieldAsString(0);
            c->Close();
            return text;
        };
        EXPECT_TRUE(road.WaitFor([&] { return body().contains(QStringLiteral("NEW.v = 7")); }, 10000))
            << qPrintable(body() + u'\n' + road.ShownTexts().join('\n') + QStringLiteral("\nasked: ") + asked.join('\n'));
        road.CloseMdiWindow(editor);
        road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000);
    }
    road.Picture(QStringLiteral("mysql-names-triggers"));
}

// A table renamed from its popup in the navigator ("Rename...", a name that needs quoting typed
// into the dialog), then dropped with the table editor's "Drop Table": both checked on the server
TEST_F(MySQLRoad, ATableIsRenamedFromTheNavigatorAndDroppedInItsEditor) {
    QTreeView* tree = Connected({"CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, code CHAR(4) NOT NULL, UNIQUE KEY uq_code (code)) ENGINE=InnoDB"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    const QString newName = QStringLiteral("it's `Zürich` 東京");
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog && r.dialog && r.dialog->objectName() == QLatin1String("frmRenameObjectNewName")) {
            auto* edit = r.dialog->findChild<QLineEdit*>(QStringLiteral("edNewName"));
            if (!edit) return false;
            edit->setText(newName);
            a.result = mrOk;
            return true;
        }
        if (r.kind == KPromptRequest::Dialog) return false;
        a.result = (r.buttons & mbYes) ? mrYes : mrOk;
        return true;
    });
    auto tables = [&] {
        std::unique_ptr<TKLR_Cursor> c(check->NewCursor(QStringLiteral("road")));
        c->GetSQL().SetText(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '") + db +
                            QStringLiteral("' ORDER BY 1"));
        c->Open();
        QStringList out;
        for (; !c->GetEof(); c->Next()) out << c->GetFieldAsString(0);
        c->Close();
        return out;
    };
    Folder(tree, QStringLiteral("Tables"));
    const QModelIndex parent = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("parent")});
    ASSERT_TRUE(parent.isValid()) << qPrintable(road.NodeMiss());
    road.ClearShown();
    QMenu* popup = road.RightClick(tree, parent);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Rename...")));
    ASSERT_TRUE(road.WaitFor([&] { return tables() == QStringList{newName}; }, 10000))
        << qPrintable(tables().join(", ") + u'\n' + road.ShownTexts().join('\n'));
    ASSERT_TRUE(road.WaitFor([&] { return road.Node(tree, {schemaNode, QStringLiteral("Tables"), newName}).isValid(); }, 10000))
        << qPrintable(Folder(tree, QStringLiteral("Tables")).join(", "));
    const QModelIndex renamed = road.Node(tree, {schemaNode, QStringLiteral("Tables"), newName});
    road.DoubleClick(tree, renamed);
    QWidget* editor = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmEditTable")) editor = w;
        return editor != nullptr;
    }, 10000)) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aDrop")));
    ASSERT_TRUE(road.WaitFor([&] { return tables().isEmpty(); }, 10000)) << qPrintable(tables().join(", ") + u'\n' + road.ShownTexts().join('\n'));
    // gone from the navigator's Tables as well
    EXPECT_TRUE(road.WaitFor([&] {
        return !TMainRoad::Children(tree, road.Node(tree, {schemaNode, QStringLiteral("Tables")})).contains(newName);
    }, 10000)) << qPrintable(TMainRoad::Children(tree, road.Node(tree, {schemaNode, QStringLiteral("Tables")})).join(", "));
}

// A refused login while the navigator is open: the administrator changes the password of the
// account the navigator is logged in with. The open session goes on (a refresh reads the
// tables); once the administrator also ends the session, the next refresh shows the server's
// error once, a new connect shows the server's refusal of the old password and opens nothing,
// and with the password set back a connect finds every table, the registration unchanged
TEST_F(MySQLRoad, ARefusedLoginShowsTheServersErrorAndLosesNothing) {
    const QString adminUser = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
    if (adminUser.isEmpty()) GTEST_SKIP() << "changing a password needs the test servers' administrator";
    const QString account = QStringLiteral("klr_road_p%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    admin->SetUserName(adminUser);
    admin->SetPassword(klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    admin->Connect();
    struct Drop {
        TKLR_Connection* c;
        QString account;
        ~Drop() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP USER IF EXISTS '") + account + QStringLiteral("'@'%'"));
            } catch (...) {
            }
        }
    } drop{admin.get(), account};
    const QString quotedAccount = u'\'' + account + QStringLiteral("'@'%'");
    admin->ExecuteDirect(QStringLiteral("CREATE USER ") + quotedAccount + QStringLiteral(" IDENTIFIED BY 'old pw'"));
    admin->ExecuteDirect(QStringLiteral("GRANT ALL ON `") + db + QStringLiteral("`.* TO ") + quotedAccount);
    QTreeView* tree = Connected({"CREATE TABLE t1 (id INT PRIMARY KEY)", "INSERT INTO t1 VALUES (1), (2)", "CREATE TABLE t2 (id INT)"},
                                account, QStringLiteral("old pw"));
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    const QString file = road.Home() + QStringLiteral("/data/EM/mydbs27.klr");
    auto fileBytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    auto query = [](TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("road")));
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList out;
        for (; !q->GetEof(); q->Next()) out << q->GetFieldAsString(0);
        q->Close();
        return out;
    };
    EXPECT_EQ(Folder(tree, QStringLiteral("Tables")), (QStringList{"t1", "t2"}));
    road.ClearShown();
    road.KeepNothing();

    // The password changed: the open session is the server's still
    admin->ExecuteDirect(QStringLiteral("ALTER USER ") + quotedAccount + QStringLiteral(" IDENTIFIED BY 'new pw'"));
    QPointer<TfrmDatabaseNavigator> first = road.Navigator();
    ASSERT_TRUE(road.PressToolButton(first, QStringLiteral("aRefreshFromDatabase")));
    road.Settle(100);
    EXPECT_EQ(Folder(tree, QStringLiteral("Tables")), (QStringList{"t1", "t2"}));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));

    // The session ended by the administrator: the next refresh shows the server's error once
    const QStringList ids =
        query(admin.get(), QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '") + account + u'\'');
    ASSERT_FALSE(ids.isEmpty());
    for (const QString& id : ids) admin->ExecuteDirect(QStringLiteral("KILL CONNECTION ") + id);
    ASSERT_TRUE(road.PressToolButton(first, QStringLiteral("aRefreshFromDatabase")));
    const QStringList afterEnd = Folder(tree, QStringLiteral("Tables"));
    ASSERT_TRUE(road.WaitFor([&] { return !road.ShownTexts().isEmpty(); })) << "no error after the session was ended; tables "
                                                                            << qPrintable(afterEnd.join(", "));
    road.Settle(100);
    EXPECT_EQ(road.ShownTexts().size(), 1) << qPrintable(road.ShownTexts().join("\n---\n"));
    road.ClearShown();

    // A new connect with the registration's old password: the server's refusal, shown; the dead
    // navigator goes, none opens
    QTreeView* em = nullptr;
    ASSERT_TRUE(road.ShowEnterpriseManager());
    em = road.EnterpriseManagerTree();
    auto connect = [&] {
        const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
        QMenu* popup = mine.isValid() ? road.RightClick(em, mine) : nullptr;
        return popup && road.Choose(popup, QStringLiteral("Connect"));
    };
    ASSERT_TRUE(connect()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.WaitFor([&] { return !road.ShownTexts().isEmpty(); })) << "no error for the refused login";
    EXPECT_TRUE(road.ShownTexts().join('\n').contains(QStringLiteral("Access denied"))) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.WaitFor([&] { return first.isNull(); }));
    EXPECT_EQ(road.Navigator(), nullptr);
    EXPECT_EQ(fileBytes(), before);

    // The password set back: the connect finds the tables and their rows
    admin->ExecuteDirect(QStringLiteral("ALTER USER ") + quotedAccount + QStringLiteral(" IDENTIFIED BY 'old pw'"));
    road.ClearShown();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join('\n'));
    tree = road.NavigatorTree();
    EXPECT_EQ(Folder(tree, QStringLiteral("Tables")), (QStringList{"t1", "t2"}));
    EXPECT_EQ(query(check.get(), QStringLiteral("SELECT COUNT(*) FROM t1")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_EQ(fileBytes(), before);
}

// The end of the road: a database made with the create wizard (a name with a blank and a letter
// outside ASCII) and dropped from its popup, a database registered with "Register Additional
// Database..." and unregistered, then the server unregistered; the file of registered databases
// holds none of them afterwards, and never a password
TEST_F(MySQLRoad, ADatabaseMadeByTheWizardIsDroppedAndTheRegistrationsGo) {
    const QString adminUser = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
    if (adminUser.isEmpty()) GTEST_SKIP() << "making databases needs the test servers' administrator";
    const QString adminPassword = klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD");
    const QString made = QString::fromUtf8("klrtest_made %1 ü").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    admin->SetUserName(adminUser);
    admin->SetPassword(adminPassword);
    admin->Connect();
    struct Drop {
        TKLR_Connection* c;
        QString name;
        ~Drop() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + name + u'`');
            } catch (...) {
            }
        }
    } drop{admin.get(), made};
    auto exists = [&](const QString& name) {
        return !klrmytest::FirstValue(admin.get(), QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '") +
                                                       QString(name).replace(u'\'', QStringLiteral("''")) + u'\'')
                    .isEmpty();
    };
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    caption = QStringLiteral("MariaDB end %1").arg(QCoreApplication::applicationPid());
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    registration = ServerProjectManager()->CreateNewServerProject(klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, adminUser, adminPassword,
                                                                  ctMySQL, attributes);
    ASSERT_NE(registration, nullptr);
    ServerProjectManager()->AfterServerRegistration(registration);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QStringList databasesPath{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};

    // The create wizard
    bool created = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = r.kind == KPromptRequest::Dialog ? qobject_cast<QWizard*>(r.dialog) : nullptr;
        if (!wizard || !wizard->inherits("TfrmMySQLCreateDatabase")) return false;
        wizard->show();
        wizard->next();
        auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("edDBName"));
        if (!name) return true;
        name->setText(made);
        wizard->button(QWizard::FinishButton)->click();
        a.result = wizard->result();
        created = a.result == QDialog::Accepted;
        return true;
    });
    QMenu* popup = road.RightClick(em, road.Node(em, databasesPath));
    ASSERT_NE(popup, nullptr) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Create New Database...")));
    ASSERT_TRUE(road.WaitFor([&] { return created; })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(exists(made));
    ASSERT_TRUE(road.WaitFor([&] { return road.Node(em, QStringList(databasesPath) << made).isValid(); })) << qPrintable(road.NodeMiss());
    // The server's node with its four folders, for a look
    const QModelIndex serverNode = road.Node(em, {QStringLiteral("Servers"), caption});
    road.Expand(em, serverNode);
    EXPECT_EQ(TMainRoad::Children(em, serverNode), (QStringList{"Databases", "Backup", "Server Administration", "User Manager"}));
    road.Expand(em, road.Node(em, databasesPath));
    road.Picture(QStringLiteral("mysql-enterprise-manager"));

    // Dropped from its popup after the question
    road.AnswerMessage(QStringLiteral("Are you sure you want to drop database"), mrYes);
    popup = road.RightClick(em, road.Node(em, QStringList(databasesPath) << made));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Drop Database"))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return !exists(made); })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.WaitFor([&] { return !road.Node(em, QStringList(databasesPath) << made).isValid(); })) << "the node goes";

    // The test's own database registered with "Register Additional Database...": in the file
    // without its password; then unregistered, and out of the file
    scratch = std::make_unique<KMySQLRoadDatabase>(db);
    const QString fileName = road.Home() + QStringLiteral("/data/EM/mydbs27.klr");
    auto fileText = [&] {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_TRUE(myroad::RegisterAdditionalDatabase(road, em, databasesPath, db, adminPassword)) << qPrintable(road.ShownTexts().join('\n'));
    ASSERT_TRUE(road.WaitFor([&] { return fileText().contains(db.toUtf8()); }))
        << qPrintable(road.ShownTexts().join('\n') + u'\n' + QString::fromUtf8(fileText()));
    EXPECT_FALSE(fileText().contains(adminPassword.toUtf8())) << "no password in the file";
    road.AnswerMessage(QStringLiteral("un-register database"), mrYes);
    popup = road.RightClick(em, road.Node(em, QStringList(databasesPath) << db));
    ASSERT_NE(popup, nullptr) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Unregister Database"))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return !fileText().contains(db.toUtf8()); })) << qPrintable(QString::fromUtf8(fileText()));

    // The server unregistered: its databases go from the file, which never held a password
    road.AnswerMessage(QStringLiteral("nregister"), mrYes);
    popup = road.RightClick(em, road.Node(em, {QStringLiteral("Servers"), caption}));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Unregister Server")));
    ASSERT_TRUE(road.WaitFor([&] { return !road.Node(em, {QStringLiteral("Servers"), caption}).isValid(); }))
        << qPrintable(road.ShownTexts().join('\n'));
    road.Leave();
    const QByteArray text = fileText();
    EXPECT_FALSE(text.contains(made.toUtf8()));
    EXPECT_FALSE(text.contains(db.toUtf8()));
    EXPECT_FALSE(text.contains(adminPassword.toUtf8())) << "no password in the file";
}

// A table of five columns opened from the navigator by a double click: the table editor in the main
// window with the module's fields page, one grid row per column
TEST_F(MySQLRoad, ATableOfFiveColumnsOpensInTheTableEditor) {
    QTreeView* tree = Connected({"CREATE TABLE customers (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL, "
                                 "city VARCHAR(30) DEFAULT 'Zürich', born DATE, kind ENUM('a','b c','it''s')) ENGINE=InnoDB"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    road.ClearShown();
    const QModelIndex tables = road.Node(tree, {schemaNode, QStringLiteral("Tables")});
    ASSERT_TRUE(road.Expand(tree, tables));
    const QModelIndex customers = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("customers")});
    ASSERT_TRUE(customers.isValid()) << qPrintable(road.NodeMiss());
    road.Click(tree, customers);
    road.DoubleClick(tree, customers);
    QWidget* page = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* m : road.MdiWindows())
            if (QWidget* p = m->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"))) page = p;
        return page != nullptr;
    })) << qPrintable(road.WindowBarCaptions().join(", ") + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(page));
    auto* grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == 5; })) << grid->model()->rowCount();
    QStringList names;
    for (int r = 0; r < 5; ++r) names << grid->model()->index(r, 2).data().toString();
    EXPECT_EQ(names, (QStringList{"id", "name", "city", "born", "kind"}));
    for (QWidget* m : road.MdiWindows())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m->parentWidget()); sub && m->isAncestorOf(page)) sub->showMaximized();
    road.Settle(100);
    road.Picture(QStringLiteral("mysql-table-editor-five-columns"));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
    road.KeepNothing();
}
