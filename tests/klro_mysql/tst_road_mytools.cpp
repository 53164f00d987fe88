// The MySQL module's SQL tools on the main road: the real main window with the modules of the bin
// folder, a MariaDB test server registered and a database of the test's own connected from the
// Enterprise Manager. The SQL editor runs a join of three tables and its plan page is the
// module's, with the rows EXPLAIN gives; the navigator's table popup opens the procedure
// generator in the main window, whose insert procedure is made on the server; the navigator's
// rename command renames "my table" to "Zürich orders" and back.
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

#include "fEditSQL.h"
#include "KlrMainRoad.h"
#include "Navigator/fPrintSelectObjects.h"
#include "uReport.h"
#include "uReportArchive.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "fIBSFrame.h"
#include "fMain.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

QStringList Column(TKLR_Connection* c, const QString& sql, int field) {
    QStringList out;
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("road")));
    q->GetSQL().SetText(sql);
    q->Open();
    for (; !q->GetEof(); q->Next()) out << q->GetFieldAsString(field);
    q->Close();
    return out;
}

// A name in back quotes, back quotes inside doubled
QString BackQuoted(const QString& name) { return u'`' + QString(name).replace(u'`', QLatin1String("``")) + u'`'; }

}  // namespace

TEST_F(MainRoadTest, TheMySQLPlanPageTheProcedureGeneratorAndTheRenameCommand) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_mytools_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    scratch.Run({"CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB",
                 "CREATE TABLE orders (id INT PRIMARY KEY, customer INT, KEY ix_customer (customer)) ENGINE=InnoDB",
                 "CREATE TABLE items (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `order` INT, what VARCHAR(20), "
                 "KEY ix_order (`order`)) ENGINE=InnoDB",
                 "CREATE TABLE `my table` (id INT)",
                 "INSERT INTO customers VALUES (1, 'Zoë'), (2, 'Jürgen')", "INSERT INTO orders VALUES (10, 1), (11, 2)",
                 "INSERT INTO items (`order`, what) VALUES (10, 'a'), (10, 'b'), (11, 'c')"});
    std::unique_ptr<TKLR_Connection> check = klrmytest::NewServerConnection(db);
    check->Connect();

    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB tools %1").arg(QCoreApplication::applicationPid());
    QTreeView* tree = klrmytest::RoadConnected(road, caption, db);
    ASSERT_NE(tree, nullptr);
    const QString schemaNode = QStringLiteral("Schema: ") + db;

    // ---- the SQL editor: a join of three tables and the module's plan page
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    const QString join = QStringLiteral("SELECT c.name, i.what FROM customers c JOIN orders o ON o.customer = c.id "
                                        "JOIN items i ON i.`order` = o.id ORDER BY i.id");
    w->memSingle->setText(join);
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(road.WaitFor([&] { return !w->Running(); }, 30000));
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    ASSERT_EQ(w->ResultModel()->rowCount(), 3);
    ASSERT_NE(w->PlanAnalyzerFrame(), nullptr);
    ASSERT_TRUE(w->PlanAnalyzerFrame()->inherits("TfrmMySQLPlanalyzerFrame")) << w->PlanAnalyzerFrame()->metaObject()->className();
    w->SelectBottomTab(TfrmEditSQL::btPlan);
    road.Settle(50);
    EXPECT_TRUE(road.ShownInMainWindow(w->PlanAnalyzerFrame()));
    auto* lvPlan = w->PlanAnalyzerFrame()->findChild<QTreeWidget*>(QStringLiteral("lvPlan"));
    ASSERT_NE(lvPlan, nullptr);
    const QStringList tables = Column(check.get(), QStringLiteral("EXPLAIN ") + join, 2);
    QStringList shown;
    for (int i = 0; i < lvPlan->topLevelItemCount(); ++i) shown << lvPlan->topLevelItem(i)->text(2);
    EXPECT_EQ(shown, tables);
    EXPECT_EQ(tables.size(), 3);
    road.Picture(QStringLiteral("mysql-sql-plan"));
    road.CloseMdiWindow(w);

    // ---- the procedure generator from the table's popup
    const QModelIndex items = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("items")});
    ASSERT_TRUE(items.isValid()) << qPrintable(road.NodeMiss());
    road.Click(tree, items);
    QMenu* popup = road.RightClick(tree, items);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Create SUID Procedures..."))) << qPrintable(road.ShownTexts().join('\n'));
    QWidget* generator = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* m : road.MdiWindows())
            if (QWidget* f = m->findChild<QWidget*>(QStringLiteral("frmMySQLCreateSUIDProcsFrame"))) generator = f;
        return generator != nullptr;
    })) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    EXPECT_TRUE(road.ShownInMainWindow(generator));
    auto* ignore = generator->findChild<QCheckBox*>(QStringLiteral("cbInsertProcNoIdentityInsert"));
    ASSERT_NE(ignore, nullptr);
    road.ClickWidget(ignore);
    ASSERT_TRUE(road.WaitFor([&] { return ignore->isChecked(); }));
    auto* tabs = generator->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 2) << "the insert tab";
    road.Settle(50);
    road.Picture(QStringLiteral("mysql-suid-insert"));
    road.KeepNothing();
    road.CloseMdiWindow(generator->window() == road.Main() ? generator->parentWidget() : generator->window());

    // ---- the rename command: to a name that needs quotes, and back
    auto rename = [&](const QString& from, const QString& to) {
        const QModelIndex node = road.Node(tree, {schemaNode, QStringLiteral("Tables"), from});
        if (!node.isValid()) return false;
        road.Click(tree, node);
        QString asked;
        road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Dialog || !r.dialog || r.dialog->objectName() != QLatin1String("frmRenameObjectNewName"))
                return false;
            auto* edit = r.dialog->findChild<QLineEdit*>(QStringLiteral("edNewName"));
            if (!edit) return false;
            asked = edit->text();
            edit->setText(to);
            a.result = mrOk;
            return true;
        });
        QMenu* menu = road.RightClick(tree, node);
        if (!menu || !road.Choose(menu, QStringLiteral("Rename..."))) return false;
        EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); })) << qPrintable(road.ShownTexts().join('\n'));
        return road.WaitFor([&] { return Column(check.get(), QStringLiteral("SHOW TABLES"), 0).contains(to); });
    };
    ASSERT_TRUE(rename(QStringLiteral("my table"), QStringLiteral("Zürich orders"))) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.WaitFor([&] { return road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("Zürich orders")}).isValid(); }))
        << "the navigator follows";
    ASSERT_TRUE(rename(QStringLiteral("Zürich orders"), QStringLiteral("my table"))) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    QStringList now = Column(check.get(), QStringLiteral("SHOW TABLES"), 0);
    now.sort();
    EXPECT_EQ(now, (QStringList{"customers", "items", "my table", "orders"}));
}

// A database made by a script on the SQL editor's "SQL Script" page: CREATE DATABASE is MySQL's
// statement, not the client's command it is for InterBase, so the script runs it and the USE
// after it; nothing is shown as an error. A statement the server refuses afterwards is shown once,
// in the script error dialog that stops the run.
TEST_F(MainRoadTest, AScriptRunsItsCreateDatabaseAndShowsARefusedStatementOnce) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myscript_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    const QString made = QStringLiteral("klrtest wälk Wien %1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TKLR_Connection> check = klrmytest::NewServerConnection(QString());
    check->Connect();
    const auto drop = [&] { check->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(made)); };
    drop();
    struct TDropAtEnd {
        std::function<void()> drop;
        ~TDropAtEnd() {
            try {
                drop();
            } catch (...) {
            }
        }
    } dropAtEnd{drop};

    ASSERT_NE(road.Start(), nullptr);
    QTreeView* tree = klrmytest::RoadConnected(road, QStringLiteral("MariaDB script %1").arg(QCoreApplication::applicationPid()), db);
    ASSERT_NE(tree, nullptr);
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    ASSERT_TRUE(road.ShowPage(w->pcSQL, QStringLiteral("SQL Script")));
    w->memScript->setText(QStringLiteral("create database %1 character set utf8mb4;\n"
                                         "use %1;\n"
                                         "create table `städte` (id int, name varchar(20));\n"
                                         "insert into `städte` values (1, 'Wien');\n"
                                         "commit;\n")
                              .arg(BackQuoted(made)));
    w->memScript->FlushTextChanged();
    int dialogs = 0;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || r.dialog->objectName() != QLatin1String("dlgScriptError")) return false;
        ++dialogs;
        a.result = mrAbort;
        return true;
    });
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(road.WaitFor([&] { return !w->ScriptRunning(); }, 30000));
    EXPECT_EQ(dialogs, 0) << qPrintable(w->ScriptMessageText());
    // Nothing said (the tip of the day may come up meanwhile)
    QStringList said = road.ShownTexts();
    said.removeAll(QStringLiteral("Feature Tip"));
    EXPECT_TRUE(said.isEmpty()) << qPrintable(said.join(u'\n'));
    EXPECT_EQ(Column(check.get(), QStringLiteral("SELECT name FROM ") + BackQuoted(made) + QStringLiteral(".`städte`"), 0),
              QStringList{QStringLiteral("Wien")})
        << qPrintable(w->ScriptMessageText());

    // A statement the server refuses: one dialog, aborted, and no second box with the same error
    w->memScript->setText(QStringLiteral("insert into `städte` values (2, 'Graz');\ninsert into no_such_table values (1);\n"
                                         "insert into `städte` values (3, 'Linz');\n"));
    w->memScript->FlushTextChanged();
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(road.WaitFor([&] { return !w->ScriptRunning(); }, 30000));
    EXPECT_EQ(dialogs, 1);
    int boxes = 0;
    for (const klrroad::TShown& s : road.Shown())
        if (s.DialogClass == QLatin1String("TfrmMessage") || s.Kind == KPromptRequest::Message) ++boxes;
    EXPECT_EQ(boxes, 0) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(w->ScriptMessageText().contains(QLatin1String("no_such_table"))) << qPrintable(w->ScriptMessageText());
    road.Picture(QStringLiteral("mysql-script-create-database"));
    road.CloseMdiWindow(w);
}

// MariaDB's plan of a statement whose index carries a rowid filter: the plan page shows the index
// lengths and rows as the server gives them ("5|5", "600 (4%)"), after Prepare Query as after
// the run
TEST_F(MainRoadTest, ThePlanPageShowsMariaDBsRowidFilterAsTheServerGivesItAfterPrepareAndRun) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myplan_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    scratch.Run({"CREATE TABLE t (id INT PRIMARY KEY AUTO_INCREMENT, a INT, b INT, c VARCHAR(200), KEY ka (a), KEY kb (b)) ENGINE=InnoDB",
                 "INSERT INTO t (a, b, c) SELECT seq % 50, seq % 997, REPEAT('x', 150) FROM seq_1_to_30000",
                 "ANALYZE TABLE t PERSISTENT FOR ALL"});
    std::unique_ptr<TKLR_Connection> check = klrmytest::NewServerConnection(db);
    check->Connect();
    const QString query = QStringLiteral("SELECT * FROM t WHERE a = 5 AND b BETWEEN 1 AND 40");
    // What the server's EXPLAIN says, as text: key_len and rows
    const QStringList keyLengths = Column(check.get(), QStringLiteral("EXPLAIN ") + query, 6);
    const QStringList rows = Column(check.get(), QStringLiteral("EXPLAIN ") + query, 8);
    ASSERT_EQ(keyLengths.size(), 1);
    ASSERT_EQ(rows.size(), 1);

    ASSERT_NE(road.Start(), nullptr);
    ASSERT_NE(klrmytest::RoadConnected(road, QStringLiteral("MariaDB plan %1").arg(QCoreApplication::applicationPid()), db), nullptr);
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    w->memSingle->setText(query);
    w->memSingle->FlushTextChanged();
    ASSERT_NE(w->PlanAnalyzerFrame(), nullptr);
    auto* lvPlan = w->PlanAnalyzerFrame()->findChild<QTreeWidget*>(QStringLiteral("lvPlan"));
    ASSERT_NE(lvPlan, nullptr);
    const auto shown = [lvPlan](int column) {
        QStringList texts;
        for (int i = 0; i < lvPlan->topLevelItemCount(); ++i) texts << lvPlan->topLevelItem(i)->text(column);
        return texts;
    };

    // Prepare Query: the plan page holds the statement's plan before it runs
    ASSERT_TRUE(road.PressToolButton(w, w->aPrepare->objectName()));
    ASSERT_TRUE(road.WaitFor([&] { return w->aPrepare->isChecked(); }, 10000));
    w->SelectBottomTab(TfrmEditSQL::btPlan);
    road.Settle(50);
    EXPECT_TRUE(road.ShownInMainWindow(w->PlanAnalyzerFrame()));
    EXPECT_EQ(shown(2), QStringList{QStringLiteral("t")}) << "the plan after Prepare Query";
    EXPECT_EQ(shown(6), keyLengths);
    EXPECT_EQ(shown(8), rows);
    road.Picture(QStringLiteral("mysql-plan-prepared"));

    // The run: the same texts
    ASSERT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
    ASSERT_TRUE(road.WaitFor([&] { return !w->Running(); }, 30000));
    ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    w->SelectBottomTab(TfrmEditSQL::btPlan);
    road.Settle(50);
    EXPECT_EQ(shown(6), keyLengths);
    EXPECT_EQ(shown(8), rows);
    // Where the server's texts are no plain numbers (its rowid filter), they are not read as 0
    if (keyLengths.value(0).contains(u'|')) {
        EXPECT_NE(shown(6).value(0), QStringLiteral("0"));
    }
    road.Picture(QStringLiteral("mysql-plan-rowid-filter"));
    road.CloseMdiWindow(w);
}

// The schema report of a table printed from the navigator's "Print...": its secondary index and
// its foreign key are in it, listed and in the table's DDL. The report goes to an archive file in
// place of the preview window, which the test reads back.
TEST_F(MainRoadTest, TheSchemaReportOfATableHoldsItsIndicesAndForeignKeys) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myreport_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    scratch.Run({"CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB",
                 "CREATE TABLE orders (id INT PRIMARY KEY, person INT, placed DATE, KEY ix_orders_placed (placed), "
                 "CONSTRAINT fk_orders_people FOREIGN KEY (person) REFERENCES people (id) ON DELETE CASCADE) ENGINE=InnoDB"});
    ASSERT_NE(road.Start(), nullptr);
    QTreeView* tree = klrmytest::RoadConnected(road, QStringLiteral("MariaDB report %1").arg(QCoreApplication::applicationPid()), db);
    ASSERT_NE(tree, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TKLR_Report* report = MainReport();
    ASSERT_NE(report, nullptr);
    report->DeviceType = QStringLiteral("ArchiveFile");
    report->AllowPrintToArchive = true;
    report->ShowPrintDialog = false;
    report->ArchiveFileName = dir.filePath(QStringLiteral("orders.raf"));
    bool options = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmPrintOptions")) return false;
        options = true;
        a.result = mrOk;
        return true;
    });
    const QModelIndex orders = road.Node(tree, {QStringLiteral("Schema: ") + db, QStringLiteral("Tables"), QStringLiteral("orders")});
    ASSERT_TRUE(orders.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(klrmytest::ChooseOnNode(road, tree, orders, QStringLiteral("Print...")));
    ASSERT_TRUE(road.WaitFor([&] { return QFileInfo::exists(report->ArchiveFileName); }, 20000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(options) << "the print options were asked";
    QStringList texts;
    for (const TReportPage& page : KLR_ReadReportArchive(report->ArchiveFileName))
        for (const TReportPageItem& item : page.Items) texts << item.Text;
    report->DeviceType = QStringLiteral("Screen");
    report->AllowPrintToArchive = false;
    const QString all = texts.join(u'\n');
    // The lists: the index with its column, the foreign key with what it refers to and its rule
    for (const char* shown : {"ix_orders_placed", "placed", "fk_orders_people", "person", "people", "id", "CASCADE"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << " in\n" << qPrintable(all);
    // The table's DDL makes them too
    EXPECT_TRUE(all.contains(QLatin1String("CREATE INDEX ix_orders_placed"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("ADD CONSTRAINT fk_orders_people FOREIGN KEY"))) << qPrintable(all);
}
