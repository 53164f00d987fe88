// The navigator follows what is made elsewhere, on the main road: with a folder of the navigator
// expanded, a table made on the SQL editor's Single SQL page shows in it once the statement is
// committed (and not before; under autocommit and on MariaDB, which commits a definition as it
// runs it, at once), a view made by a script once the script's work is committed, a create rolled
// back never, a drop committed goes; a primary key added in the table editor shows in the
// Constraints folder's "Primary Keys" (and on Firebird with the index the server made for it below
// the table's "Primary Key"), the Indices folder as a Refresh List shows it (neither module lists a
// key's own index there). On the embedded sample under the Firebird module and on a database of
// the test's own on the MariaDB test server.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <memory>

#include "fEditTable.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The steps both servers' roads take: the editor opened from the main window's menu, a statement
// or a script run from its toolbar, the transaction's buttons, a folder's captions read as they
// stand (the folder expanded once, never refreshed by the test)
class FollowingRoad : public MainRoadTest {
protected:
    // The folder below the schema node expanded by its arrow; false when it did not open
    bool ExpandFolder(const QString& folder) {
        const QModelIndex node = road.Node(tree, {schemaNode, folder});
        if (!node.isValid()) {
            ADD_FAILURE() << qPrintable(road.NodeMiss());
            return false;
        }
        if (!tree->isExpanded(node) && !road.Expand(tree, node)) return false;
        road.Settle(20);
        return true;
    }
    // The captions of a folder (or a folder's group) as the tree shows them now
    QStringList Shown(const QStringList& below) {
        const QModelIndex node = Find(QStringList{schemaNode} + below);
        return node.isValid() ? TMainRoad::Children(tree, node) : QStringList{QStringLiteral("<no ") + below.join(u'/') + u'>'};
    }
    // A node by its captions, read without expanding anything
    QModelIndex Find(const QStringList& path) {
        QModelIndex at;
        for (const QString& caption : path) {
            at = TMainRoad::Child(tree, at, caption);
            if (!at.isValid()) return at;
        }
        return at;
    }
    bool ShownIn(const QStringList& below, const QString& caption, int ms = 5000) {
        return road.WaitFor([&] {
            for (const QString& c : Shown(below))
                if (c.compare(caption, Qt::CaseInsensitive) == 0 || c.startsWith(caption + u' ', Qt::CaseInsensitive)) return true;
            return false;
        }, ms);
    }
    // What the user's "Refresh List" on the folder shows: what the catalogue lists
    QStringList AfterRefreshList(const QString& folder) {
        QMenu* popup = road.RightClick(tree, Find({schemaNode, folder}));
        if (!popup || !road.Choose(popup, QStringLiteral("Refresh List"))) return {QStringLiteral("<no Refresh List>")};
        road.Settle(200);
        return Shown({folder});
    }
    // A node below the schema expanded by its arrow, found by its captions
    bool ExpandNode(const QStringList& below) {
        const QModelIndex node = Find(QStringList{schemaNode} + below);
        if (!node.isValid()) {
            ADD_FAILURE() << "no " << qPrintable(below.join(u'/'));
            return false;
        }
        return tree->isExpanded(node) || road.Expand(tree, node);
    }
    TfrmEditSQL* OpenEditor() {
        TfrmEditSQL* w = road.OpenSQLEditor();
        if (!w) return nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        road.Settle(50);
        return w;
    }
    // The autocommit box of the page shown set as asked, by a click
    void AutoCommit(TfrmEditSQL* w, QCheckBox* box, bool on) {
        if (box->isChecked() != on) road.ClickWidget(box);
        EXPECT_EQ(box->isChecked(), on);
        Q_UNUSED(w);
    }
    bool WaitIdle(TfrmEditSQL* w) {
        QPointer<TfrmEditSQL> p(w);
        return road.WaitFor([&] { return !p || !p->Running(); }, 30000);
    }
    // A statement run on the Single SQL page from its toolbar
    void RunSingle(TfrmEditSQL* w, const QString& sql) {
        road.ClickWidget(w->pcSQL->tabBar());
        w->pcSQL->setCurrentWidget(w->tsSingleSQL);
        w->memSingle->setText(sql);
        w->memSingle->FlushTextChanged();
        ASSERT_TRUE(road.PressToolButton(w, QStringLiteral("aRun")));
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    }
    // A script run on the Script page from its toolbar
    void RunScript(TfrmEditSQL* w, const QString& script) {
        w->pcSQL->setCurrentWidget(w->tsScript);
        road.Settle(50);
        w->memScript->setText(script);
        w->memScript->FlushTextChanged();
        QAction* run = nullptr;
        for (QAction* a : w->tbScriptMain->actions())
            if (a->objectName() == QLatin1String("aRun")) run = a;
        ASSERT_NE(run, nullptr);
        QWidget* button = w->tbScriptMain->widgetForAction(run);
        ASSERT_TRUE(button && button->isVisible());
        road.ClickWidget(button);
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_FALSE(w->ScriptMessageText().contains(QLatin1String("rror"))) << qPrintable(w->ScriptMessageText());
    }
    // The transaction bar's Commit or Rollback of the page shown
    void Press(TfrmEditSQL* w, QToolBar* bar, QAction* action) {
        QWidget* button = bar->widgetForAction(action);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << qPrintable(action->objectName());
        road.ClickWidget(button);
        road.Settle(50);
        ASSERT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    }
    // The table editor opened by a double click on the table in the Tables folder, on its
    // "Table Objects" tab, Constraints
    TfrmEditTable* EditTable(const QString& table) {
        const QModelIndex node = Find({schemaNode, QStringLiteral("Tables"), table});
        if (!node.isValid()) {
            ADD_FAILURE() << "no " << qPrintable(table) << " among " << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));
            return nullptr;
        }
        road.DoubleClick(tree, node);
        TfrmEditTable* editor = nullptr;
        road.WaitFor([&] { return (editor = road.MdiWindowsOf<TfrmEditTable>().value(0)) != nullptr; }, 10000);
        if (!editor) {
            ADD_FAILURE() << "no table editor: " << qPrintable(road.ShownTexts().join(u'\n'));
            return nullptr;
        }
        ClickTab(editor->pcTable, editor->pcTable->indexOf(editor->tsObjects));
        ClickTab(editor->pcTableObjects, klrmytest::TabIndex(editor->pcTableObjects, QStringLiteral("Constraints")));
        return editor;
    }
    void ClickTab(QTabWidget* tabs, int at) {
        ASSERT_GE(at, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(at).center());
        ASSERT_TRUE(road.WaitFor([&] { return tabs->currentIndex() == at; }, 5000));
        road.Settle(50);
    }
    // A new primary key on the columns, chosen by double clicks on the constraint page, saved
    // with every question answered yes
    void AddPrimaryKey(TfrmEditTable* editor, const QStringList& columns) {
        editor->NewConstraint(ctPrimaryKeyConstraint);
        road.Settle(50);
        QTreeView* available = nullptr;
        for (QTreeView* v : editor->findChildren<QTreeView*>(QStringLiteral("lbUniqueAvail")))
            if (v->isVisible()) available = v;
        ASSERT_NE(available, nullptr);
        for (const QString& column : columns) {
            ASSERT_TRUE(road.WaitFor([&] { return klrmytest::RowOf(available, column) >= 0; }, 5000)) << qPrintable(column);
            road.DoubleClick(available, available->model()->index(klrmytest::RowOf(available, column), 0));
            road.Settle(20);
        }
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return true;
        });
        road.ClearShown();
        const QString save = TMainRoad::SaveAction(editor);
        ASSERT_FALSE(save.isEmpty());
        ASSERT_TRUE(road.PressToolButton(editor, save));
        ASSERT_TRUE(road.WaitFor([&] { return !editor->IsModified(); }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
        road.Settle(100);
    }

    QString schemaNode;
    QTreeView* tree = nullptr;
};

// ---- the embedded sample under the Firebird module

class FirebirdFollowingRoad : public FollowingRoad {
protected:
    void SetUp() override {
        road.SetSampleModule(QStringLiteral("--firebird"));
        QString error;
        TfrmDatabaseNavigator* navigator =
            road.StartOnSample(&error, QStringLiteral("create table RF_NOKEY (ID integer not null, CODE char(4) not null, NOTE varchar(20));\n"));
        ASSERT_NE(navigator, nullptr) << qPrintable(error);
        tree = road.NavigatorTree();
        ASSERT_NE(tree, nullptr);
        road.DesktopRoom();
        // Closing keeps nothing
        road.KeepNothing();
        schemaNode = QStringLiteral("Schema: Keldara Sample");
    }
};

}  // namespace

TEST_F(FirebirdFollowingRoad, ATableMadeOnTheSingleSQLPageIsInTheTreeOnceCommittedAndARolledBackOneNever) {
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Tables")));
    ASSERT_TRUE(ShownIn({QStringLiteral("Tables")}, QStringLiteral("CUSTOMER"), 0));
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    AutoCommit(w, w->cbSingleAutoCommit, false);

    RunSingle(w, QStringLiteral("create table RF_MADE (ID integer)"));
    road.Settle(200);
    // Not before the commit
    EXPECT_FALSE(ShownIn({QStringLiteral("Tables")}, QStringLiteral("RF_MADE"), 0)) << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));
    Press(w, w->tbSQLTransaction, w->aCommit);
    EXPECT_TRUE(ShownIn({QStringLiteral("Tables")}, QStringLiteral("RF_MADE"))) << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));
    road.Picture(QStringLiteral("committed-table"));

    // A create rolled back: nothing shows, then or after a later commit
    RunSingle(w, QStringLiteral("create table RF_UNDONE (ID integer)"));
    Press(w, w->tbSQLTransaction, w->aRollback);
    RunSingle(w, QStringLiteral("select count(*) from customer"));
    if (w->aCommit->isEnabled()) Press(w, w->tbSQLTransaction, w->aCommit);
    road.Settle(200);
    EXPECT_FALSE(ShownIn({QStringLiteral("Tables")}, QStringLiteral("RF_UNDONE"), 0)) << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));

    // A drop committed takes the table away
    RunSingle(w, QStringLiteral("drop table RF_MADE"));
    Press(w, w->tbSQLTransaction, w->aCommit);
    EXPECT_TRUE(road.WaitFor([&] { return !ShownIn({QStringLiteral("Tables")}, QStringLiteral("RF_MADE"), 0); }, 5000))
        << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));

    // Under autocommit right after the statement
    AutoCommit(w, w->cbSingleAutoCommit, true);
    RunSingle(w, QStringLiteral("create table RF_AUTO (ID integer)"));
    EXPECT_TRUE(ShownIn({QStringLiteral("Tables")}, QStringLiteral("RF_AUTO"))) << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));
}

TEST_F(FirebirdFollowingRoad, AViewMadeByAScriptIsInTheTreeOnceTheScriptsWorkIsCommitted) {
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Views")));
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    w->pcSQL->setCurrentWidget(w->tsScript);
    AutoCommit(w, w->cbScriptAutoCommit, false);
    RunScript(w, QStringLiteral("create view RF_CODES (ID, CODE) as select ID, CODE from RF_NOKEY;\n"
                                "insert into RF_NOKEY (ID, CODE) values (1, 'A');\n"));
    road.Settle(200);
    EXPECT_FALSE(ShownIn({QStringLiteral("Views")}, QStringLiteral("RF_CODES"), 0)) << qPrintable(Shown({QStringLiteral("Views")}).join(u','));
    Press(w, w->tbScriptTransaction, w->aCommit);
    EXPECT_TRUE(ShownIn({QStringLiteral("Views")}, QStringLiteral("RF_CODES"))) << qPrintable(Shown({QStringLiteral("Views")}).join(u','));
    road.Picture(QStringLiteral("committed-view"));
}

TEST_F(FirebirdFollowingRoad, APrimaryKeyAddedInTheTableEditorShowsInTheConstraintsFolderAndWithItsIndexBelowItsTable) {
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Tables")));
    // The table's own "Primary Key", empty, and the schema's Constraints and Indices, open
    const QStringList tableKey{QStringLiteral("Tables"), QStringLiteral("RF_NOKEY"), QStringLiteral("Primary Key")};
    ASSERT_TRUE(ExpandNode({QStringLiteral("Tables"), QStringLiteral("RF_NOKEY")}));
    ASSERT_TRUE(Shown(tableKey).isEmpty()) << qPrintable(Shown(tableKey).join(u','));
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Constraints")));
    const QStringList pkGroup{QStringLiteral("Constraints"), QStringLiteral("Primary Keys")};
    ASSERT_TRUE(ExpandNode(pkGroup));
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Indices")));
    const QStringList keysBefore = Shown(pkGroup);
    TfrmEditTable* editor = EditTable(QStringLiteral("RF_NOKEY"));
    ASSERT_NE(editor, nullptr);
    AddPrimaryKey(editor, {QStringLiteral("ID")});
    // The key in the Primary Keys of Constraints, without Refresh
    EXPECT_TRUE(road.WaitFor([&] { return Shown(pkGroup).size() == keysBefore.size() + 1; }, 5000)) << qPrintable(Shown(pkGroup).join(u','));
    // and with the index the server made for it below the table's "Primary Key"
    QStringList key;
    EXPECT_TRUE(road.WaitFor([&] {
        key = Find(QStringList{schemaNode} + tableKey).isValid() && ExpandNode(tableKey) ? Shown(tableKey) : QStringList();
        return key.size() >= 2;
    }, 5000)) << qPrintable(key.join(u','));
    road.Picture(QStringLiteral("primary-key"));
    // The folders as the catalogue lists them: a Refresh List changes nothing
    const QStringList indices = Shown({QStringLiteral("Indices")});
    EXPECT_EQ(AfterRefreshList(QStringLiteral("Indices")), indices);
}

// ---- a database of the test's own on the MariaDB test server

namespace {

class MariaDBFollowingRoad : public FollowingRoad {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        db = QStringLiteral("klrtest_follow_%1").arg(QCoreApplication::applicationPid());
        scratch = std::make_unique<KMySQLRoadDatabase>(db, QStringLiteral("CHARACTER SET utf8mb4"));
        scratch->Run({"CREATE TABLE rf_nokey (id INT NOT NULL, code CHAR(4) NOT NULL, note VARCHAR(20)) ENGINE=InnoDB"});
        ASSERT_NE(road.Start(), nullptr);
        schemaNode = QStringLiteral("Schema: ") + db;
        tree = klrmytest::RoadConnected(road, QStringLiteral("MariaDB following %1").arg(QCoreApplication::applicationPid()), db);
        ASSERT_NE(tree, nullptr);
        road.KeepNothing();
    }
    void TearDown() override { road.Leave(); }
    QString db;
    std::unique_ptr<KMySQLRoadDatabase> scratch;
};

}  // namespace

TEST_F(MariaDBFollowingRoad, ATableMadeOnTheSingleSQLPageAndAViewMadeByAScriptAreInTheTree) {
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Tables")));
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Views")));
    TfrmEditSQL* w = OpenEditor();
    ASSERT_NE(w, nullptr);
    AutoCommit(w, w->cbSingleAutoCommit, false);
    // MariaDB commits a definition as it runs it
    RunSingle(w, QStringLiteral("create table rf_made (id int)"));
    EXPECT_TRUE(ShownIn({QStringLiteral("Tables")}, QStringLiteral("rf_made"))) << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));
    RunScript(w, QStringLiteral("create view rf_codes as select id, code from rf_nokey;\n"));
    if (w->aCommit->isEnabled()) Press(w, w->tbScriptTransaction, w->aCommit);
    EXPECT_TRUE(ShownIn({QStringLiteral("Views")}, QStringLiteral("rf_codes"))) << qPrintable(Shown({QStringLiteral("Views")}).join(u','));
    // A drop takes it away
    RunSingle(w, QStringLiteral("drop table rf_made"));
    EXPECT_TRUE(road.WaitFor([&] { return !ShownIn({QStringLiteral("Tables")}, QStringLiteral("rf_made"), 0); }, 5000))
        << qPrintable(Shown({QStringLiteral("Tables")}).join(u','));
}

TEST_F(MariaDBFollowingRoad, APrimaryKeyAddedInTheTableEditorShowsInTheConstraintsFolder) {
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Tables")));
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Indices")));
    ASSERT_TRUE(ExpandFolder(QStringLiteral("Constraints")));
    const QStringList pkGroup{QStringLiteral("Constraints"), QStringLiteral("Primary Keys")};
    ASSERT_TRUE(ExpandNode(pkGroup));
    const QStringList keysBefore = Shown(pkGroup);
    TfrmEditTable* editor = EditTable(QStringLiteral("rf_nokey"));
    ASSERT_NE(editor, nullptr);
    AddPrimaryKey(editor, {QStringLiteral("id")});
    // The key in the Primary Keys of Constraints, without Refresh
    EXPECT_TRUE(road.WaitFor([&] { return Shown(pkGroup).size() == keysBefore.size() + 1; }, 5000))
        << qPrintable(Shown(pkGroup).join(u','));
    EXPECT_TRUE(ShownIn(pkGroup, QStringLiteral("rf_nokey.PRIMARY"), 0)) << qPrintable(Shown(pkGroup).join(u','));
    // The folders as the catalogue lists them: a Refresh List changes nothing
    const QStringList indices = Shown({QStringLiteral("Indices")});
    EXPECT_EQ(AfterRefreshList(QStringLiteral("Indices")), indices);
}
