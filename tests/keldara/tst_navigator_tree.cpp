// The navigator's tree on the Firebird test server through the InterBase object module: the
// shape of the tree and its captions, images and static texts, the model's consistency over a
// fully expanded tree, keys and double clicks, the painting of invalid objects, collapsing a
// dependency folder, the incremental search and the order of names, the selection, bad list
// entries and a killed attachment; the list listener following objects made, dropped, renamed and
// reloaded on a second connection; descriptions and the recording of statements.
#include <QtCore/QCollator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QGroupBox>

#include "uShowObjectEditor.h"
#include "NavTreePath.h"
#include "NavigatorFixture.h"
#include "fEditSQL.h"
#include "tvSettings.h"
#include "uKLR_DBObjects.h"
#include "uNavTreeView.h"
#include "uEditorDropTexts.h"
#include "uKLR_ConnectivityFactory.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// What the tree tests add to the shared fixture: a table without primary key and with a default
// on a domain column, a procedure with a parameter default, a procedure on a domain that a second
// connection alters, and names with non-ASCII letters for the order
const char* kTreeScript = R"SQL(
CREATE DOMAIN D_QTY AS INTEGER DEFAULT 7;
CREATE TABLE NOKEY (A D_QTY, B VARCHAR(5) DEFAULT 'x');
CREATE TABLE "Äpfel" (ID INTEGER);
CREATE TABLE ZEBRA (ID INTEGER);
CREATE TABLE "apple" (ID INTEGER);
SET TERM ^ ;
CREATE PROCEDURE P_DEFAULTS (M D_QTY, N INTEGER = 5) RETURNS (R INTEGER) AS
BEGIN
  R = :N + :M;
  SUSPEND;
END^
CREATE PROCEDURE P_USES_DOMAIN (Q D_NAME) AS
BEGIN
  EXIT;
END^
SET TERM ; ^
)SQL";

// Fixture for the tree tests. Tests that only read share one database, made on first use and
// dropped with the suite; a test that alters the schema or kills attachments calls MakeDatabase
// under its own name, so the shared tree stays as kTreeScript left it. OpenOn then puts a
// navigator on either kind, and the static helpers forward to navtest so the test bodies stay
// short.
class NavigatorTreeTest : public NavigatorTest {
protected:
    // Holder of the shared database. It is a function-local static, so it outlives the single test
    // objects. It starts out null, TreeDatabase fills it and TearDownTestSuite empties it again.
    static std::unique_ptr<klrtest::TFirebirdFixtureDatabase>& TreeFixture() {
        static std::unique_ptr<klrtest::TFirebirdFixtureDatabase> f;
        return f;
    }
    // GoogleTest calls this static through the derived class, where it hides the base's function
    // of the same name, so the base teardown has to be called by hand. The shared database goes
    // first, while whatever the base set up for the suite still exists.
    static void TearDownTestSuite() {
        TreeFixture().reset();
        NavigatorTest::TearDownTestSuite();
    }
    // The shared tree database (read only), or a new one for a test that changes it
    klrtest::TFirebirdFixtureDatabase& TreeDatabase() {
        // Built on demand, so a filtered run that picks just tests with their own database does
        // not pay for this one. The test that shows a management branch uses it too, with its own
        // session on top.
        if (!TreeFixture()) TreeFixture() = MakeDatabase(QStringLiteral("navtree"));
        return *TreeFixture();
    }
    // Makes a fixture database and adds the objects of kTreeScript over a connection of its own.
    // The script is UTF-8 because it names a table with an umlaut. The caller owns the result and
    // must keep it until the test is done with its connections.
    static std::unique_ptr<klrtest::TFirebirdFixtureDatabase> MakeDatabase(const QString& name) {
        auto db = std::make_unique<klrtest::TFirebirdFixtureDatabase>(name);
        std::unique_ptr<TKLR_Connection> c = db->Connect();
        klrtest::RunScript(c.get(), QString::fromUtf8(kTreeScript));
        // Closed before the database is handed out, so the tests start without a leftover
        // attachment from the setup.
        c->Disconnect();
        return db;
    }
    // Opens a navigator as a child window of main. The connection is passed over with release(),
    // while the entry is passed as a plain pointer and stays owned by m_entries. The tree gets a
    // fixed size of 400 by 600, so its geometry does not depend on the window's default.
    TfrmDatabaseNavigator* OpenOn(klrtest::TFirebirdFixtureDatabase& db, const QString& entryName = QStringLiteral("navtree")) {
        m_entries.push_back(Entry(entryName));
        std::unique_ptr<TKLR_Connection> c = db.Connect();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), m_entries.back().get(), c.release());
        main->AddMDIChild(n);
        n->tvstDatabase->resize(400, 600);
        return n;
    }
    // The node at a path of captions from the first root, expanding on the way
    static TNavTreeNode* Path(TfrmDatabaseNavigator* n, const QStringList& captions) { return navtest::NodeAtPath(n, captions); }
    static QStringList Captions(TNavTreeNode* node) { return navtest::ChildCaptions(node); }
    static void Run(TKLR_Connection* c, const QString& sql) { klrtest::RunScript(c, sql); }
    static void Focus(TfrmDatabaseNavigator* n, TNavTreeNode* node) { n->tvstDatabase->SetFocusedNode(node); }

    // Owns the registered entries the navigators point to. As a vector of unique_ptr it can grow
    // without moving an entry, so the pointer given to an earlier navigator stays good when a
    // second one is opened.
    std::vector<std::unique_ptr<klrtest::TTestRegisteredDatabase>> m_entries;
};

}  // namespace

TEST_F(NavigatorTreeTest, TheTreeShowsTheRootFoldersTablesKeysRoutinesAndStaticTexts) {
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    TNavTreeModel* m = n->TreeModel();
    ASSERT_GE(m->RootCount(), 1);
    EXPECT_EQ(m->Root(0)->Data.Caption, QStringLiteral("Schema: navtree (dialect 3)"));
    EXPECT_EQ(m->Root(0)->Data.ImageIndex, 3);
    EXPECT_TRUE(n->tvstDatabase->IsExpanded(m->Root(0)));
    QStringList roots;
    for (int i = 0; i < m->RootCount(); ++i) roots << m->Root(i)->Data.Caption;
    const QStringList rootKinds{QStringLiteral("Database Objects"), QStringLiteral("Security"), QStringLiteral("Storage"),
                                QStringLiteral("Management & Maintenance")};
    QStringList expected;
    // The expected roots are worked out from what the session supports. The kinds asked for are 5,
    // 10 and 15 for i = 0 to 2, and 5 + 15 + 5 = 25 for i = 3, so 20 is skipped. A new root kind
    // needs this formula and rootKinds changed together.
    for (int i = 0; i < 4; ++i)
        if (n->GetGUIDatabaseSession()->GetSupportsDBNavRootNode(5 + 5 * i + (i == 3 ? 5 : 0))) expected << rootKinds[i];
    // mid(1) leaves out the schema root, which was checked above and does not depend on the
    // session's root kinds.
    EXPECT_EQ(roots.mid(1), expected);
    const QStringList folders = Captions(m->Root(0));
    for (const char* f : {"Domains", "Tables", "Views", "Procedures", "Indices", "Triggers", "Constraints", "Generators", "Exceptions"})
        EXPECT_TRUE(folders.contains(QLatin1String(f)) || (QLatin1String(f) == QLatin1String("Generators") && folders.contains(QStringLiteral("Sequences"))))
            << f << " in " << folders.join(QStringLiteral(", ")).toStdString();

    // One row of the table below. The marks for "not checked" matter: QString() is null and skips
    // the static text, whereas an empty but non-null string would be compared and demand an empty
    // text. Likewise 0 children is a real expectation and -1 is not.
    struct TCase {
        QStringList path;
        QString caption;
        int image;        // -2: not checked
        QString statics;  // null: not checked
        int children;     // -1: not checked
    };
    // The column rows show how the static text is put together. NAME has a domain and no default,
    // giving the domain with its type in brackets. A declares no default itself, yet shows 7,
    // which comes from D_QTY. B has no domain, so the type stands alone, and its default 'x'
    // appears without the quotes.
    const TCase cases[] = {
        {{QStringLiteral("Tables")}, QStringLiteral("Tables"), 73, QString(), -1},
        {{QStringLiteral("Tables"), QStringLiteral("DEPT")}, QStringLiteral("DEPT"), -2, QString(), -1},
        {{QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Fields"), QStringLiteral("NAME")}, QStringLiteral("NAME"), -2,
         QStringLiteral("D_NAME [VarChar(40)]"), 0},
        {{QStringLiteral("Tables"), QStringLiteral("NOKEY"), QStringLiteral("Fields"), QStringLiteral("A")}, QStringLiteral("A"), -2,
         QStringLiteral("D_QTY [Integer] = 7"), 0},
        {{QStringLiteral("Tables"), QStringLiteral("NOKEY"), QStringLiteral("Fields"), QStringLiteral("B")}, QStringLiteral("B"), -2,
         QStringLiteral("VarChar(5) = x"), 0},
        {{QStringLiteral("Tables"), QStringLiteral("NOKEY"), QStringLiteral("Primary Key")}, QStringLiteral("Primary Key"), 76, QString(), 0},
        {{QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Primary Key")}, QStringLiteral("Primary Key"), 76, QString(), -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        TNavTreeNode* node = Path(n, c.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Data.Caption, c.caption);
        if (c.image != -2) EXPECT_EQ(node->Data.ImageIndex, c.image);
        if (!c.statics.isNull()) EXPECT_EQ(m->data(m->IndexOf(node), TNavTreeModel::StaticTextRole).toString(), c.statics);
        if (c.children >= 0) {
            // Path expands the nodes on the way but not the last one. Without this expansion a
            // count of 0 would also fit a node whose children were simply not built yet, and the
            // rows that expect 0 would prove nothing.
            n->ExpandNode(node);
            EXPECT_EQ(node->ChildCount(), c.children);
        }
    }
    // A table's children, with its dependency folders
    TNavTreeNode* dept = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT")});
    n->ExpandNode(dept);
    const QStringList deptChildren = Captions(dept);
    ASSERT_GE(deptChildren.size(), 5);
    EXPECT_EQ(deptChildren.mid(0, 5), (QStringList{QStringLiteral("Fields"), QStringLiteral("Indices"), QStringLiteral("Primary Key"),
                                                   QStringLiteral("Constraints"), QStringLiteral("Triggers")}))
        << deptChildren.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(deptChildren.contains(QStringLiteral("Depending Objects")) || deptChildren.contains(QStringLiteral("Depends On")));
    EXPECT_TRUE(n->tvstDatabase->IsExpanded(dept->Child(0))) << "the fields expand with the table";
    // The constraint groups of a table, in the order check, unique, foreign key
    TNavTreeNode* odd = Path(n, {QStringLiteral("Tables"), QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), QStringLiteral("Constraints")});
    ASSERT_NE(odd, nullptr);
    n->ExpandNode(odd);
    EXPECT_EQ(Captions(odd), (QStringList{QStringLiteral("Check Constraints"), QStringLiteral("Unique Constraints"), QStringLiteral("Foreign Key Constraints")}));
    // A foreign key's four children
    TNavTreeNode* fk = Path(n, {QStringLiteral("Tables"), QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), QStringLiteral("Constraints"),
                                QStringLiteral("Foreign Key Constraints"), QStringLiteral("FK_ODD_DEPT")});
    ASSERT_NE(fk, nullptr);
    n->ExpandNode(fk);
    // Must be an ASSERT, because the lines below index up to Child(3). Children 0 and 2 are the
    // column folders, and child 3 is the referenced table, shown with the caption DEPT. Child 1 is
    // not looked at here.
    ASSERT_EQ(fk->ChildCount(), 4);
    EXPECT_TRUE(n->tvstDatabase->IsExpanded(fk->Child(0)) && n->tvstDatabase->IsExpanded(fk->Child(2))) << "the column folders expand with the key";
    EXPECT_EQ(fk->Child(3)->Data.Caption, QStringLiteral("DEPT"));
    EXPECT_EQ(fk->Child(3)->Data.ImageIndex, 1);
    // The text beside a foreign key is the name of its index. It is compared with the object's own
    // answer, so the test does not depend on how the server named the index.
    EXPECT_EQ(m->data(m->IndexOf(fk), TNavTreeModel::StaticTextRole).toString(), Supports<IKLR_ForeignKeyConstraint>(fk->Data.SchemaObject)->GetIndexName());
    // Procedure parameters with their types and defaults
    TNavTreeNode* proc = Path(n, {QStringLiteral("Procedures"), QStringLiteral("P_DEFAULTS")});
    ASSERT_NE(proc, nullptr);
    n->ExpandNode(proc);
    ASSERT_GE(proc->ChildCount(), 2);
    TNavTreeNode* inputs = proc->Child(0);
    EXPECT_TRUE(n->tvstDatabase->IsExpanded(inputs)) << "the parameter folders expand with the procedure";
    ASSERT_EQ(inputs->ChildCount(), 2);
    EXPECT_EQ(inputs->Child(0)->Data.Caption, QStringLiteral("M"));
    // The type, with the domain and the default where the module reads them
    for (int i = 0; i < 2; ++i) {
        auto* p = Supports<IKLR_RoutineParameter>(inputs->Child(i)->Data.SchemaObject);
        ASSERT_NE(p, nullptr);
        const QString text = m->data(m->IndexOf(inputs->Child(i)), TNavTreeModel::StaticTextRole).toString();
        EXPECT_TRUE(text.contains(QStringLiteral("Integer"))) << text.toStdString();
        if (p->GetDomain()) EXPECT_TRUE(text.startsWith(p->GetDomain()->GetName() + QStringLiteral(" ["))) << text.toStdString();
        if (!p->GetParamDefault().isEmpty()) EXPECT_TRUE(text.endsWith(QStringLiteral(" = ") + p->GetParamDefault().trimmed())) << text.toStdString();
    }
    // The second folder holds the output parameters, here the single R of the RETURNS clause.
    EXPECT_EQ(proc->Child(1)->ChildCount(), 1);
    // A sequence's value
    TNavTreeNode* seq = Path(n, {Captions(m->Root(0)).contains(QStringLiteral("Generators")) ? QStringLiteral("Generators") : QStringLiteral("Sequences"),
                                 QStringLiteral("G_DEPT")});
    ASSERT_NE(seq, nullptr);
    EXPECT_TRUE(m->data(m->IndexOf(seq), TNavTreeModel::StaticTextRole).toString().contains(QLatin1Char('0')));
    // The commands follow the focused node
    Focus(n, dept);
    EXPECT_TRUE(n->aCopyDDL->isEnabled());
    EXPECT_TRUE(n->aExtractDDL->isEnabled());
    Focus(n, dept->Child(0));
    EXPECT_FALSE(n->aExtractDDL->isEnabled()) << "a column folder extracts nothing";
    EXPECT_FALSE(n->aCopyDDL->isEnabled());
    // The drag carries the navigator's tag and the node: a table, and the fields with their list
    {
        // mimeData returns an object the caller must delete, hence the unique_ptr. The payload is
        // a pointer obtained from that object, so data has to stay alive for as long as payload is
        // read.
        std::unique_ptr<QMimeData> data(m->mimeData({m->IndexOf(dept)}));
        const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(data.get());
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(payload->SourceTag, KLR_DRAGSOURCE_NAVIGATOR);
        EXPECT_EQ(payload->Node.Object, dept->Data.SchemaObject);
        std::unique_ptr<QMimeData> fields(m->mimeData({m->IndexOf(dept->Child(0))}));
        // A folder is dragged differently from an object: the payload carries the folder's list in
        // Objects and the table it belongs to in ParentObject, where a dragged table is found in
        // Object.
        EXPECT_EQ(EDITORDRAGDROP_Payload(fields.get())->Node.Objects, dept->Child(0)->Data.List);
        EXPECT_EQ(EDITORDRAGDROP_Payload(fields.get())->Node.ParentObject, dept->Data.SchemaObject);
    }
    // The folder's status text
    Focus(n, Path(n, {QStringLiteral("Tables")}));
    EXPECT_TRUE(n->StatusText().endsWith(QStringLiteral(" Tables"))) << n->StatusText().toStdString();
}

TEST_F(NavigatorTreeTest, WithSeparateConstraintNodesOffATablesConstraintFolderListsTheConstraints) {
    // Set before the navigator is opened, so the folder is built for the first time under the new
    // value. The setting belongs to main, not to the navigator, and is put back to 1 at the end.
    main->Settings->GetSettingByName(QStringLiteral("NavSeperateConstraintNodes")).SetAsString(QStringLiteral("0"));
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    TNavTreeNode* folder = Path(n, {QStringLiteral("Tables"), QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), QStringLiteral("Constraints")});
    ASSERT_NE(folder, nullptr);
    n->ExpandNode(folder);
    const QStringList names = Captions(folder);
    EXPECT_TRUE(names.contains(QStringLiteral("FK_ODD_DEPT"))) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("CK_ODD_PRICE")));
    EXPECT_EQ(folder->Data.Filled, 1);
    main->Settings->GetSettingByName(QStringLiteral("NavSeperateConstraintNodes")).SetAsString(QStringLiteral("1"));
}

TEST_F(NavigatorTreeTest, TheStaticTextSettingsFallBackToTheExtendedText) {
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    TNavTreeModel* m = n->TreeModel();
    TNavTreeNode* column = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Fields"), QStringLiteral("NAME")});
    TNavTreeNode* index = Path(n, {QStringLiteral("Tables"), QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), QStringLiteral("Indices"), QStringLiteral("IX_ODD_QTY")});
    TNavTreeNode* proc = Path(n, {QStringLiteral("Procedures"), QStringLiteral("P_BUMP")});
    ASSERT_TRUE(column && index && proc);
    struct TCase {
        const char* Setting;
        TNavTreeNode* Node;
    };
    // The model works the static text out on each request, so switching a setting shows at once
    // through data() without rebuilding a node. With the setting at 0 the text must equal the
    // object's GetExtendedText. The final inequality makes sure each chosen node has a text that
    // really differs; otherwise the case would pass even if the setting were ignored.
    for (const TCase& c : {TCase{"NavShowDataTypes", column}, TCase{"NavShowIndexFields", index}, TCase{"NavShowParameters", proc}}) {
        SCOPED_TRACE(c.Setting);
        const QString on = m->data(m->IndexOf(c.Node), TNavTreeModel::StaticTextRole).toString();
        main->Settings->GetSettingByName(QLatin1String(c.Setting)).SetAsString(QStringLiteral("0"));
        const QString off = m->data(m->IndexOf(c.Node), TNavTreeModel::StaticTextRole).toString();
        main->Settings->GetSettingByName(QLatin1String(c.Setting)).SetAsString(QStringLiteral("1"));
        EXPECT_EQ(off, c.Node->Data.SchemaObject->GetExtendedText());
        EXPECT_NE(on, off);
    }
}

TEST_F(NavigatorTreeTest, TheModelStaysConsistentOverAFullyExpandedTree) {
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    // Attached before the expansions, so it sees the row insertions they cause. In Fatal mode the
    // first inconsistency ends the program at the point where it arises, not in some later,
    // unrelated check.
    QAbstractItemModelTester tester(n->TreeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Every branch below the schema, but no object twice on one path (an index's table repeats
    // the table's branch)
    std::function<void(TNavTreeNode*, std::vector<IKLR_BaseInterface*>&)> expandAll = [&](TNavTreeNode* node, std::vector<IKLR_BaseInterface*>& path) {
        // Stops the recursion when an ancestor already stands for the same object. Without it
        // table, index, table, index would go on for ever. Folders without an object are let
        // through by the null test, because their null is pushed on the path as well and would
        // otherwise match the next folder below.
        if (node->Data.SchemaObject && std::find(path.begin(), path.end(), node->Data.SchemaObject) != path.end()) return;
        try {
            n->ExpandNode(node);
        } catch (const std::exception& e) {
            // A branch that cannot be read is reported with its caption and skipped. The walk goes
            // on, so one run names several bad branches instead of the first alone.
            ADD_FAILURE() << node->Data.Caption.toStdString() << ": " << e.what();
            return;
        }
        // The path holds just the ancestors of the current node: pushed before the children,
        // popped after them. The same object may therefore be expanded again in a different
        // branch, for example a table under Tables and under a foreign key.
        path.push_back(node->Data.SchemaObject);
        for (int i = 0; i < node->ChildCount(); ++i) expandAll(node->Child(i), path);
        path.pop_back();
    };
    std::vector<IKLR_BaseInterface*> path;
    expandAll(n->TreeModel()->Root(0), path);
    int count = 0;
    for (TNavTreeNode* x = n->TreeModel()->FirstNode(); x; x = n->TreeModel()->NextNode(x)) ++count;
    // A lower bound, so the test cannot pass on a tree in which almost nothing was expanded.
    EXPECT_GT(count, 100);
}

TEST_F(NavigatorTreeTest, EnterEditsWhereADoubleClickBrowsesAndTheExpandButtonOpensNothing) {
    // With the double click set to Browse the two ways of opening a table give different results:
    // Enter must note "edit DEPT" and the double click "browse DEPT". With both on Edit the test
    // could not tell them apart.
    main->Settings->GetSettingByName(QStringLiteral("NavDefaultTableDblClickAction")).SetAsString(QStringLiteral("Browse"));
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    QStringList opened;
    // Both creators note the request and return null, so no editor window is made and the order
    // and kind of the requests can be compared as plain strings. They capture opened by reference,
    // so it has to be declared before them.
    TObjectEditorCreatorScope tables(otTable, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
        opened << QStringLiteral("edit ") + (r.Object ? r.Object->GetName() : QString());
        return nullptr;
    });
    std::optional<TSQLEditorCreatorScope> browse;
    browse.emplace([&](const TSQLEditorRequest& r) -> TfrmEditSQL* {
        if (r.Opening == TSQLEditorOpening::Browse) opened << QStringLiteral("browse ") + r.Relation->GetName();
        return nullptr;
    });
    TNavTreeNode* dept = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT")});
    ASSERT_NE(dept, nullptr);
    Focus(n, dept);
    QTest::keyClick(n->tvstDatabase, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("edit DEPT")});
    opened.clear();
    n->tvDatabaseDblClick(true);
    EXPECT_EQ(opened, QStringList{QStringLiteral("browse DEPT")});
    opened.clear();
    // A double click on the expand button, left of the node's text, opens nothing
    n->show();
    n->tvstDatabase->scrollTo(n->TreeModel()->IndexOf(dept));
    const QRect r = n->tvstDatabase->visualRect(n->TreeModel()->IndexOf(dept));
    QTest::mouseDClick(n->tvstDatabase->viewport(), Qt::LeftButton, {}, QPoint(r.left() - 8, r.center().y()));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(';')).toStdString();
    // The expand-all keys are swallowed
    const bool expanded = n->tvstDatabase->IsExpanded(dept);
    QTest::keyClick(n->tvstDatabase, Qt::Key_Asterisk);
    QTest::keyClick(n->tvstDatabase, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(n->tvstDatabase->IsExpanded(dept), expanded);
    browse.reset();
    main->Settings->GetSettingByName(QStringLiteral("NavDefaultTableDblClickAction")).SetAsString(QStringLiteral("Edit"));
}

TEST_F(NavigatorTreeTest, AnInvalidProcedureIsPaintedRedUnlessFocused) {
    // A database of its own, because the domain used by P_USES_DOMAIN is altered here and the
    // shared tree must not change.
    auto db = MakeDatabase(QStringLiteral("navinvalid"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    {
        std::unique_ptr<TKLR_Connection> second = db->Connect();
        Run(second.get(), QStringLiteral("ALTER DOMAIN D_NAME TYPE VARCHAR(60);"));
    }
    TNavTreeNode* procs = Path(n, {QStringLiteral("Procedures")});
    ASSERT_NE(procs, nullptr);
    n->ExpandNode(procs);
    TNavTreeNode* proc = n->ChildByCaption(procs, QStringLiteral("P_USES_DOMAIN"));
    ASSERT_NE(proc, nullptr);
    auto* so = Supports<IKLR_SchemaObject>(proc->Data.SchemaObject);
    so->CheckValidness();
    // If the check leaves the procedure valid, the test marks it invalid itself. The painting
    // below is then tested whatever the server reported.
    if (so->GetValid()) so->SetValid(false);  // what the server reports after the domain changed
    auto* delegate = qobject_cast<TNavTreeDelegate*>(n->tvstDatabase->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex at = n->TreeModel()->IndexOf(proc);
    // Paints one row straight through the delegate into an image and returns the number of red
    // pixels, so no window on a screen is needed. The option carries State_Enabled and neither
    // selection nor focus, so a difference between two calls comes from the tree's focused node
    // and not from the option.
    auto paint = [&] {
        QImage image(300, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.initFrom(n->tvstDatabase);
        option.rect = QRect(0, 0, 300, 18);
        option.state = QStyle::State_Enabled;
        delegate->paint(&p, option, at);
        // The painter is ended before the image is read, so that the drawing is complete and
        // nothing holds the image any longer.
        p.end();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts clearly red pixels. White (255, 255, 255) fails on green and blue, and a
                // pale edge pixel such as (255, 128, 128) is left out too, so smoothed glyph edges
                // do not inflate the count.
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
            }
        return red;
    };
    // The same row is painted twice with nothing changed but the focus. More than 10 red pixels
    // are asked for, not an exact number, since that depends on the font.
    Focus(n, procs);
    EXPECT_GT(paint(), 10) << "red while another node has the focus";
    Focus(n, proc);
    EXPECT_EQ(paint(), 0) << "the focused node is drawn in the normal colour";
}

TEST_F(NavigatorTreeTest, CollapsingDependsOnReadsItAgainOnTheNextExpansion) {
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    TNavTreeNode* view = Path(n, {QStringLiteral("Views"), QStringLiteral("V_DEPT")});
    ASSERT_NE(view, nullptr);
    // The dependency queries the client library sends
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    ASSERT_NE(monitor, nullptr);
    int dependencyQueries = 0;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) {
        // Counts a statement when it is prepared. Other monitor items are ignored even if they
        // carry the same text, so one query is not counted several times.
        if (item.contains(QLatin1String("Prepare")) && item.contains(QLatin1String("RDB$DEPENDENCIES"), Qt::CaseInsensitive)) ++dependencyQueries;
    };
    TNavTreeNode* dependsOn = Path(n, {QStringLiteral("Views"), QStringLiteral("V_DEPT"), QStringLiteral("Depends On")});
    ASSERT_NE(dependsOn, nullptr);
    n->ExpandNode(dependsOn);
    EXPECT_TRUE(Captions(dependsOn).contains(QStringLiteral("DEPT"))) << Captions(dependsOn).join(QLatin1Char(',')).toStdString();
    ASSERT_NE(dependsOn->Data.List, nullptr);
    n->tvstDatabase->collapse(n->TreeModel()->IndexOf(dependsOn));
    // Lets pending events run before the folder is inspected, so a reset that is queued by the
    // collapse has happened by then.
    TfrmMain::ProcessMessages();
    EXPECT_FALSE(dependsOn->ChildrenBuilt()) << "the folder's children were reset";
    EXPECT_EQ(dependsOn->Data.List, nullptr);
    // The first reading may take more than one statement, so its count is kept and the total
    // compared with twice that number: 1 becomes 2, and 2 would become 4. A folder that came back
    // from a cache would leave the count at once.
    const int once = dependencyQueries;
    EXPECT_GE(once, 1);
    // Read anew from the server
    n->ExpandNode(dependsOn);
    EXPECT_TRUE(Captions(dependsOn).contains(QStringLiteral("DEPT")));
    EXPECT_EQ(dependencyQueries, 2 * once) << "the monitor sees the query again";
}

TEST_F(NavigatorTreeTest, SearchOrderNodePointersAndTheSelection) {
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    // The incremental search's rule, then a lower-case prefix typed into the tree
    EXPECT_TRUE(TNavTreeView::IncrementalMatch(QStringLiteral("dep"), QStringLiteral("DEPT")));
    EXPECT_TRUE(TNavTreeView::IncrementalMatch(QStringLiteral("DEPTX"), QStringLiteral("DEPT")));
    EXPECT_FALSE(TNavTreeView::IncrementalMatch(QStringLiteral("dx"), QStringLiteral("DEPT")));
    TNavTreeNode* tables = Path(n, {QStringLiteral("Tables")});
    n->ExpandNode(tables);
    Focus(n, tables);
    n->tvstDatabase->keyboardSearch(QStringLiteral("z"));
    ASSERT_NE(n->tvstDatabase->FocusedNode(), nullptr);
    EXPECT_EQ(n->tvstDatabase->FocusedNode()->Data.Caption, QStringLiteral("ZEBRA"));
    // Names with non-ASCII letters sort among the others, without regard to case, when added
    TNavTreeNode* a = n->ChildByCaption(tables, QStringLiteral("apple"));
    TNavTreeNode* b = n->ChildByCaption(tables, QStringLiteral("\u00c4pfel"));
    TNavTreeNode* z = n->ChildByCaption(tables, QStringLiteral("ZEBRA"));
    ASSERT_TRUE(a && b && z);
    // Added in reverse: each lands where the compare rule puts it
    const QLocale before = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    IKLR_Schema* schema = n->GetDefaultSchema();
    // The objects are taken from the nodes now, because the removal events delete the nodes and a,
    // b and z then point to nothing usable. That is also why the three are looked up again after
    // the additions.
    std::vector<IKLR_BaseInterface*> objects{z->Data.SchemaObject, b->Data.SchemaObject, a->Data.SchemaObject};
    for (IKLR_BaseInterface* o : objects) schema->GetTables()->FireEvent(leItemRemoved, o);
    EXPECT_EQ(n->ChildByCaption(tables, QStringLiteral("ZEBRA")), nullptr);
    for (IKLR_BaseInterface* o : objects) schema->GetTables()->FireEvent(leItemAdded, o);
    QLocale::setDefault(before);
    a = n->ChildByCaption(tables, QStringLiteral("apple"));
    b = n->ChildByCaption(tables, QStringLiteral("\u00c4pfel"));
    z = n->ChildByCaption(tables, QStringLiteral("ZEBRA"));
    ASSERT_TRUE(a && b && z);
    // Both names must come before ZEBRA, although Ä has a higher code than Z and a lower-case a
    // comes after the capitals in plain code order. How apple and Äpfel stand to each other is not
    // checked.
    EXPECT_LT(a->Index(), z->Index());
    EXPECT_LT(b->Index(), z->Index());
    // A branch never expanded has no folder yet; a type without folder raises
    n->CollapseNode(n->TreeModel()->Root(0));
    EXPECT_NE(n->GetNodePointer(n->GetDefaultSchema(), otTable), nullptr);
    EXPECT_EQ(n->GetNodePointer(nullptr, otDirectory), nullptr);
    EXPECT_THROW(n->GetNodePointer(n->GetDefaultSchema(), otColumn), Exception);
    // The selection: none without a focused node; an unfilled folder gets its list by one expansion
    n->tvstDatabase->setCurrentIndex(QModelIndex());
    EXPECT_EQ(n->GetSelectedObject(), nullptr);
    EXPECT_EQ(n->GetSelectedList(), nullptr);
    TNavTreeNode* views = Path(n, {QStringLiteral("Views")});
    // Puts the folder back to the state before its first expansion: ResetNode drops the children
    // and EnsureInitialized sets up the node itself again. GetSelectedList then has to fill it by
    // expanding, must return the schema's own list of views and must leave the folder collapsed.
    n->TreeModel()->ResetNode(views);
    n->TreeModel()->EnsureInitialized(views);
    n->CollapseNode(views);
    Focus(n, views);
    TKLR_InterfaceList* list = n->GetSelectedList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, n->GetDefaultSchema()->GetViews());
    EXPECT_FALSE(n->tvstDatabase->IsExpanded(views)) << "the folder is shown collapsed again";
}

namespace {

// A list entry that answers IKLR_BaseInterface but is no schema object
class TNoSchemaObject : public TObject, public TNonCountedObject, public virtual IKLR_BaseInterface {
public:
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    QString GetExtendedText() override { return {}; }
    void RegisterObjectListener(IKLR_ObjectListener*) override {}
    void UnregisterObjectListener(IKLR_ObjectListener*) override {}
    TKLR_ObjectType GetObjectType() override { return otTable; }
    QString GetName() override { return QStringLiteral("FAKE"); }
    void SetName(const QString&) override {}
    QString GetDelimitedName() override { return {}; }
    QString GetOwnerName() override { return {}; }
    void SetOwnerName(const QString&) override {}
    int64_t GetID() override { return 0; }
    void SetID(int64_t) override {}
    TObject* GetImplementor() override { return this; }
    void NewStateOnly() override {}
    void New() override {}
    void Loading() override {}
    void Loaded() override {}
    void Changed() override {}
    void MarkDelete() override {}
    void DeleteObject() override {}
    bool WasNew() override { return false; }
    bool IsNew() override { return false; }
    bool IsChanged() override { return false; }
    bool IsLoading() override { return false; }
    bool IsClean() override { return true; }
    bool IsMarkedForDeletion() override { return false; }
    bool IsCopy() override { return false; }
    IKLR_BaseInterface* Copy() override { return nullptr; }
    void ModifyFromChangedCopy(IKLR_BaseInterface*) override {}
};

// Notes the items of the modification reports of a schema
class TModifiedListener : public TNonCountedObject, public virtual IKLR_ListListener {
public:
    // Compares the low seven bits of the event type, so an event with bit 0x80 set in addition to
    // leItemModified is noted as well. Events without an item are skipped, because the name is
    // read from it.
    void ListEvent(IKLR_ListEvent* event) override {
        if ((event->GetEventType() & 0x7F) == leItemModified && event->GetItem()) Modified << event->GetItem()->GetName();
    }
    QStringList Modified;
};

}  // namespace

TEST_F(NavigatorTreeTest, AListEntryThatIsNoSchemaObjectRaisesAndCollapsesItsFolder) {
    auto db = MakeDatabase(QStringLiteral("navfake"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    TNavTreeNode* tables = Path(n, {QStringLiteral("Tables")});
    ASSERT_NE(tables, nullptr);
    TKLR_InterfaceList* list = n->GetDefaultSchema()->GetTables();
    // Lives on the stack, while the list it is added to belongs to the schema. It has to be taken
    // out of the list before the test ends, which DeleteItem does below.
    TNoSchemaObject fake;
    list->Add(&fake);
    EXPECT_FALSE(tables->ChildrenBuilt()) << "the listener built nothing";
    // Written as try and catch instead of EXPECT_THROW, because the message is compared too: it
    // must name the offending entry and the interface it lacks.
    try {
        n->ExpandNode(tables);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Object \"FAKE\" does not support the IKLR_SchemaObject interface."));
    }
    // A failed expansion must leave the folder collapsed and unbuilt. Half-built children would
    // keep the next attempt from reading the list again, and the retry below would not show DEPT.
    EXPECT_FALSE(n->tvstDatabase->IsExpanded(tables));
    EXPECT_FALSE(tables->ChildrenBuilt());
    // Without the bad entry the folder expands again
    list->DeleteItem(&fake);
    n->ExpandNode(tables);
    EXPECT_TRUE(n->tvstDatabase->IsExpanded(tables));
    EXPECT_NE(n->ChildByCaption(tables, QStringLiteral("DEPT")), nullptr);
}

TEST_F(NavigatorTreeTest, AColumnsSavedDescriptionReportsItsTableAndANewForeignKeyJoinsItsGroup) {
    auto db = MakeDatabase(QStringLiteral("navcol"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    IKLR_Schema* schema = n->GetDefaultSchema();
    // The schema gets the bare address of this local listener, so it has to be unregistered before
    // the test returns. That happens right after the check, before further events are raised.
    TModifiedListener listener;
    schema->RegisterListListener(&listener);
    TNavTreeNode* column = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Fields"), QStringLiteral("CODE")});
    ASSERT_NE(column, nullptr);
    Focus(n, column);
    n->memDescription->setPlainText(QStringLiteral("The department's code"));
    EXPECT_TRUE(n->aSaveDescriptionExecute());
    // The description was saved on the column CODE, yet the report has to name DEPT, the table
    // that owns it.
    EXPECT_TRUE(listener.Modified.contains(QStringLiteral("DEPT"))) << listener.Modified.join(QLatin1Char(',')).toStdString();
    schema->UnregisterListListener(&listener);
    // A foreign key made elsewhere goes under its table's foreign key group
    TNavTreeNode* group = Path(n, {QStringLiteral("Tables"), QStringLiteral("NOKEY"), QStringLiteral("Constraints"), QStringLiteral("Foreign Key Constraints")});
    ASSERT_NE(group, nullptr);
    // Expanded before the key is added, so that the group is built and empty. A group that was not
    // built would take no node from the event and would read the list later, which tests a
    // different path.
    n->ExpandNode(group);
    EXPECT_EQ(group->ChildCount(), 0);
    {
        std::unique_ptr<TKLR_Connection> second = db->Connect();
        Run(second.get(), QStringLiteral("ALTER TABLE NOKEY ADD CONSTRAINT FK_NOKEY_DEPT FOREIGN KEY (A) REFERENCES DEPT (ID);"));
    }
    auto* table = Supports<IKLR_Table>(Path(n, {QStringLiteral("Tables"), QStringLiteral("NOKEY")})->Data.SchemaObject);
    ASSERT_NE(table, nullptr);
    // The client object is made by hand to match the constraint created on the server. It needs
    // its table through SetRelation, not just the name, since the schema passes the key on to that
    // table and the tree looks for the group below it.
    IKLR_Constraint* fk = schema->GetSchemaObjectFactory()->CreateConstraintObject(ctForeignKeyConstraint);
    ASSERT_NE(fk, nullptr);
    fk->SetName(QStringLiteral("FK_NOKEY_DEPT"));
    fk->SetRelationName(QStringLiteral("NOKEY"));
    fk->SetRelation(table);
    Supports<IKLR_ForeignKeyConstraint>(fk)->SetRefRelationName(QStringLiteral("DEPT"));
    // Added to the schema's lists, which own it: the schema hands it to its table and the
    // navigator hears of it from the foreign key list
    schema->AddSchemaObject(fk);
    EXPECT_TRUE(table->GetConstraints()->IIndexOf(fk) >= 0);
    EXPECT_NE(n->ChildByCaption(group, QStringLiteral("FK_NOKEY_DEPT")), nullptr) << Captions(group).join(QLatin1Char(',')).toStdString();
    TNavTreeNode* checks = Path(n, {QStringLiteral("Tables"), QStringLiteral("NOKEY"), QStringLiteral("Constraints"), QStringLiteral("Check Constraints")});
    // The check group is expanded first for the same reason: in an unbuilt group the key would be
    // missing in any case, and the last line would prove nothing.
    n->ExpandNode(checks);
    EXPECT_EQ(n->ChildByCaption(checks, QStringLiteral("FK_NOKEY_DEPT")), nullptr);
}

TEST_F(NavigatorTreeTest, AKilledAttachmentRaisesOnExpansionAndCollapsesTheBranch) {
    auto db = MakeDatabase(QStringLiteral("navkill"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    // The attachment killed from a second connection: the next expansion raises and collapses;
    // later the branch can be expanded again
    TNavTreeNode* domains = Path(n, {QStringLiteral("Domains")});
    ASSERT_NE(domains, nullptr);
    {
        std::unique_ptr<TKLR_Connection> second = db->Connect();
        // Deletes the attachments other than the one that runs the statement. Without the
        // condition the second connection would cut itself off as well.
        Run(second.get(), QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION;"));
    }
    EXPECT_ANY_THROW(n->ExpandNode(domains));
    EXPECT_FALSE(n->tvstDatabase->IsExpanded(domains));
    EXPECT_FALSE(domains->ChildrenBuilt());
    // The node must still claim possible children. Otherwise it would lose its expand button and
    // the user could not try again after reconnecting.
    EXPECT_TRUE(domains->MayHaveChildren());
}

TEST_F(NavigatorTreeTest, TheFirstFieldsOpenedReadTheColumnsOfEveryTableInTheFolderAtOnce) {
    auto db = MakeDatabase(QStringLiteral("navcols"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    TNavTreeNode* tables = Path(n, {QStringLiteral("Tables")});
    ASSERT_NE(tables, nullptr);
    n->ExpandNode(tables);
    // Opening the fields of a single table is what triggers the reading for the whole folder. The
    // folder was expanded before, so its tables are known at that point.
    ASSERT_NE(Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Fields"), QStringLiteral("NAME")}), nullptr);
    // Every other table of the folder has its columns now, though none of its nodes was opened
    int others = 0;
    for (int i = 0; i < tables->ChildCount(); ++i) {
        auto* relation = Supports<IKLR_Relation>(tables->Child(i)->Data.SchemaObject);
        ASSERT_NE(relation, nullptr);
        auto* reader = Supports<IKLR_ColumnBatchReader>(relation->GetSchema());
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(reader->ColumnsUnread(relation)) << relation->GetName().toStdString();
        ++others;
    }
    // The loop runs over the whole folder, so DEPT is counted along with the rest. DEPT and the
    // four tables of kTreeScript already make five, and a smaller number would mean the folder was
    // not filled.
    EXPECT_GE(others, 5);
    // So their fields open with the attachment gone
    {
        std::unique_ptr<TKLR_Connection> second = db->Connect();
        Run(second.get(), QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION;"));
    }
    TNavTreeNode* nokey = Path(n, {QStringLiteral("Tables"), QStringLiteral("NOKEY"), QStringLiteral("Fields")});
    ASSERT_NE(nokey, nullptr);
    n->ExpandNode(nokey);
    EXPECT_EQ(Captions(nokey), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    TNavTreeNode* apples = Path(n, {QStringLiteral("Tables"), QString::fromUtf8("Äpfel"), QStringLiteral("Fields")});
    ASSERT_NE(apples, nullptr);
    n->ExpandNode(apples);
    EXPECT_EQ(Captions(apples), QStringList{QStringLiteral("ID")});
}

namespace {

// A session with a management branch of two folders, the first with one action node: the node
// kinds are passed through as the InterBase module reads them (level * 1000 + folder * 100 + index)
class TManagementSession : public klrtest::TTestDatabaseSession {
public:
    using klrtest::TTestDatabaseSession::TTestDatabaseSession;
    QAction* Action = nullptr;
    QStringList Asked;
    // Refuses kind 5, so the "Database Objects" root must be missing, and accepts the others.
    bool GetSupportsDBNavRootNode(int kind) override { return kind != 5; }
    // The node argument is a packed number carried in a pointer, not an address, so it is cast
    // back and must not be dereferenced. 0 asks for the top of the branch and gets 2 folders, 1000
    // gets 1 action node, and other values get none.
    int GetDBNavChildNodeCount(QObject*, void* node) override {
        const auto packed = int(reinterpret_cast<quintptr>(node));
        Asked << QStringLiteral("count %1").arg(packed);
        return packed == 0 ? 2 : packed == 1000 ? 1 : 0;
    }
    void InitDBNavChildNode(QObject*, int kind, TNavNode& node, int& states) override {
        Asked << QStringLiteral("init %1").arg(kind);
        if (kind == 1000 || kind == 1001) {
            node.Caption = kind == 1000 ? QStringLiteral("Administration") : QStringLiteral("Activity");
            node.ImageIndex = 168;
            // Clearing the lowest bit of states tells the tree that the node has no children.
            // Activity then shows no expand button, which the test checks through hasChildren. The
            // other bits are left as they came.
            if (kind == 1001) states &= ~1;
        } else if (kind == 2000) {
            node.Caption = QStringLiteral("Perform Sweep");
            node.Action = Action;
            node.NodeType = ntActionRelated;
            node.IsAction = true;
            states &= ~1;
        }
    }
};

}  // namespace

TEST_F(NavigatorTreeTest, TheManagementBranchComesFromTheSessionAndItsActionNodesRunOnDoubleClick) {
    m_entries.push_back(Entry(QStringLiteral("navtree")));
    QAction sweep(QStringLiteral("Sweep"));
    int swept = 0;
    QObject::connect(&sweep, &QAction::triggered, [&] { ++swept; });
    TManagementSession* made = nullptr;
    // Set before Create, since the navigator gets its session while it is being made; that is why
    // this test does not use OpenOn. The smart pointer returned here owns the session, and made is
    // just a way for the test to look into it.
    m_entries.back()->MakeSession = [&](TKLR_Connection* c) {
        auto* s = new TManagementSession(c);
        s->Action = &sweep;
        made = s;
        return IPtr<TKLR_DatabaseSession>(s);
    };
    std::unique_ptr<TKLR_Connection> c = TreeDatabase().Connect();
    TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), m_entries.back().get(), c.release());
    main->AddMDIChild(n);
    TNavTreeModel* m = n->TreeModel();
    QStringList roots;
    for (int i = 0; i < m->RootCount(); ++i) roots << m->Root(i)->Data.Caption;
    EXPECT_EQ(roots.mid(1), (QStringList{QStringLiteral("Security"), QStringLiteral("Storage"), QStringLiteral("Management & Maintenance")}));
    TNavTreeNode* mm = m->Root(m->RootCount() - 1);
    EXPECT_EQ(mm->Data.ImageIndex, 165);
    n->ExpandNode(mm);
    EXPECT_EQ(Captions(mm), (QStringList{QStringLiteral("Administration"), QStringLiteral("Activity")}));
    EXPECT_FALSE(m->hasChildren(m->IndexOf(mm->Child(1)))) << "the session said the folder has no children";
    n->ExpandNode(mm->Child(0));
    ASSERT_EQ(mm->Child(0)->ChildCount(), 1);
    TNavTreeNode* action = mm->Child(0)->Child(0);
    EXPECT_EQ(action->Data.Caption, QStringLiteral("Perform Sweep"));
    EXPECT_TRUE(made->Asked.contains(QStringLiteral("count 1000")));
    Focus(n, action);
    n->tvDatabaseDblClick(true);
    // Exactly one run: the double click must trigger the action, and must not do so twice, for
    // instance through both a click and an activation.
    EXPECT_EQ(swept, 1);
}

// ---- list events ----------------------------------------------------------------------------

TEST_F(NavigatorTreeTest, TheTreeFollowsObjectsMadeDroppedAndRenamedElsewhere) {
    auto db = MakeDatabase(QStringLiteral("navlist"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    IKLR_Schema* schema = n->GetDefaultSchema();
    std::unique_ptr<TKLR_Connection> second = db->Connect();
    // An unexpanded Tables folder gains no node; expanding shows the new table
    TNavTreeNode* tables = Path(n, {QStringLiteral("Tables")});
    ASSERT_NE(tables, nullptr);
    // The table is made on the second connection, so the navigator knows nothing of it until
    // LoadSchemaObject brings it into the schema. An unbuilt folder must not be built by that
    // event; the table shows up when the folder is expanded and reads the list.
    Run(second.get(), QStringLiteral("CREATE TABLE T_NEW (ID INTEGER NOT NULL, CONSTRAINT PK_T_NEW PRIMARY KEY (ID));"));
    schema->LoadSchemaObject(QStringLiteral("T_NEW"), otTable);
    EXPECT_FALSE(tables->ChildrenBuilt());
    n->ExpandNode(tables);
    EXPECT_NE(n->ChildByCaption(tables, QStringLiteral("T_NEW")), nullptr);
    // A table made now joins the built folder in sorted order
    Run(second.get(), QStringLiteral("CREATE TABLE AAA_FIRST (ID INTEGER);"));
    schema->LoadSchemaObject(QStringLiteral("AAA_FIRST"), otTable);
    ASSERT_NE(n->ChildByCaption(tables, QStringLiteral("AAA_FIRST")), nullptr);
    // The folder is built now, so the event has to insert the node itself, at its sorted place and
    // not at the end. AAA_FIRST sorts before the other names and must get index 0.
    EXPECT_EQ(n->ChildByCaption(tables, QStringLiteral("AAA_FIRST"))->Index(), 0);
    // An index on T_NEW reaches the schema's Indices and T_NEW's sub-folder, not DEPT's
    TNavTreeNode* indices = Path(n, {QStringLiteral("Indices")});
    n->ExpandNode(indices);
    TNavTreeNode* newIndices = Path(n, {QStringLiteral("Tables"), QStringLiteral("T_NEW"), QStringLiteral("Indices")});
    TNavTreeNode* deptIndices = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Indices")});
    ASSERT_TRUE(newIndices && deptIndices);
    // Both index folders are built before the index is created, so the event could reach either.
    // Comparing the counts then shows that it added one node under T_NEW and none under DEPT.
    n->ExpandNode(newIndices);
    n->ExpandNode(deptIndices);
    const int deptBefore = deptIndices->ChildCount();
    const int newBefore = newIndices->ChildCount();
    Run(second.get(), QStringLiteral("CREATE INDEX IX_T_NEW ON T_NEW (ID);"));
    schema->LoadSchemaObject(QStringLiteral("IX_T_NEW"), otIndex);
    EXPECT_NE(n->ChildByCaption(indices, QStringLiteral("IX_T_NEW")), nullptr);
    EXPECT_EQ(newIndices->ChildCount(), newBefore + 1);
    EXPECT_EQ(deptIndices->ChildCount(), deptBefore);
    // A dropped table takes its node, its constraint nodes and the index nodes naming it
    TNavTreeNode* pks = Path(n, {QStringLiteral("Constraints"), QStringLiteral("Primary Keys")});
    ASSERT_NE(pks, nullptr);
    n->ExpandNode(pks);
    // Seen here before the drop, so that its absence later means the node was removed and not that
    // it was missing from the start.
    ASSERT_NE(n->ChildByCaption(pks, QStringLiteral("PK_T_NEW")), nullptr);
    Run(second.get(), QStringLiteral("DROP TABLE T_NEW;"));
    IKLR_BaseInterface* tNew = schema->GetTables()->BySearchName(QStringLiteral("T_NEW"), false);
    ASSERT_NE(tNew, nullptr);
    // Destroys the client's table object, so tNew must not be used from here on. The nodes of its
    // key and index lie in other branches, and they have to go as well, since they stand for
    // objects of the dropped table.
    schema->GetTables()->DestroyItemBySearchName(QStringLiteral("T_NEW"));
    EXPECT_EQ(n->ChildByCaption(tables, QStringLiteral("T_NEW")), nullptr);
    EXPECT_EQ(n->ChildByCaption(pks, QStringLiteral("PK_T_NEW")), nullptr);
    EXPECT_EQ(n->ChildByCaption(indices, QStringLiteral("IX_T_NEW")), nullptr);
    // A rename (the new name with a quote) re-captions every node of the object
    TNavTreeNode* views = Path(n, {QStringLiteral("Views")});
    n->ExpandNode(views);
    IKLR_BaseInterface* view = schema->GetViews()->BySearchName(QStringLiteral("V_DEPT"), false);
    ASSERT_NE(view, nullptr);
    // Just the client's object is renamed; the server still knows the view as V_DEPT. The quote in
    // the new name checks that the caption is taken over as it is.
    schema->RenamedSchemaObject(Supports<IKLR_SchemaObject>(view), QStringLiteral("V_DEPT's"));
    EXPECT_NE(n->ChildByCaption(views, QStringLiteral("V_DEPT's")), nullptr) << Captions(views).join(QLatin1Char(',')).toStdString();
}

TEST_F(NavigatorTreeTest, ADroppedPrimaryKeyEmptiesTheNodeAndAReloadedObjectReexpands) {
    auto db = MakeDatabase(QStringLiteral("navpk"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    IKLR_Schema* schema = n->GetDefaultSchema();
    TNavTreeNode* pk = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Primary Key")});
    ASSERT_NE(pk, nullptr);
    n->ExpandNode(pk);
    EXPECT_GT(pk->ChildCount(), 0);
    auto* table = Supports<IKLR_Table>(Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT")})->Data.SchemaObject);
    IKLR_PrimaryKeyConstraint* key = table->GetPrimaryKey();
    ASSERT_NE(key, nullptr);
    schema->GetConstraints()->FireEvent(leItemRemoved, key);
    // Out of the schema's lists now, and let go by its table: whoever removes a key frees it
    // (the drop command keeps it with the window's dropped objects)
    EXPECT_EQ(schema->GetConstraints()->IIndexOf(key), -1);
    // Takes over the removed key and frees it with FreeObject at the end of the test. It is set up
    // after the check that the schema's list has let go of the key, so the key is not freed twice.
    std::unique_ptr<TObject, void (*)(TObject*)> removed(key->GetImplementor(), FreeObject);
    pk = Path(n, {QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Primary Key")});
    ASSERT_NE(pk, nullptr) << "the node stays";
    EXPECT_EQ(pk->ChildCount(), 0);
    // The node has to lose its expand button too, so that it looks like the primary key node of a
    // table that has no key.
    EXPECT_FALSE(n->TreeModel()->hasChildren(n->TreeModel()->IndexOf(pk)));
    // An expanded procedure reloaded and then modified comes back expanded
    TNavTreeNode* proc = Path(n, {QStringLiteral("Procedures"), QStringLiteral("P_DEFAULTS")});
    ASSERT_NE(proc, nullptr);
    n->ExpandNode(proc);
    IKLR_BaseInterface* object = proc->Data.SchemaObject;
    // A reload goes in two steps. BeforeItemReload drops the children, which may point to objects
    // about to be replaced, and notes in WasExpanded that the node was open. The modification
    // report then builds the children anew and uses that mark to open the node again.
    n->BeforeItemReload(object);
    EXPECT_FALSE(proc->ChildrenBuilt());
    EXPECT_EQ(proc->Data.WasExpanded, 1);
    schema->ModifySchemaObject(Supports<IKLR_SchemaObject>(object));
    EXPECT_TRUE(proc->ChildrenBuilt());
    EXPECT_TRUE(n->tvstDatabase->IsExpanded(proc));
}

TEST_F(NavigatorTreeTest, RefreshAndClearWithBranchesExpandedLeaveNoNodeOnAFreedObject) {
    auto db = MakeDatabase(QStringLiteral("navrefresh"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    // Three different branches are opened, so nodes on tables, columns, indices and keys exist
    // that a refresh must let go of. With a collapsed tree there would be hardly any node that
    // could keep an old object.
    for (const QStringList& p : {QStringList{QStringLiteral("Tables"), QStringLiteral("DEPT"), QStringLiteral("Fields")},
                                 QStringList{QStringLiteral("Indices")}, QStringList{QStringLiteral("Constraints"), QStringLiteral("Primary Keys")}})
        n->ExpandNode(Path(n, p));
    {
        std::unique_ptr<TKLR_Connection> second = db->Connect();
        Run(second.get(), QStringLiteral("DROP TABLE NOKEY;"));
    }
    n->SetActiveSchema(n->GetDefaultSchema());
    n->RefreshObjectList(otTable);
    // The walk calls GetName on the object of each node just to touch its memory. The result is
    // thrown away; a node left on a freed object shows as a bad access.
    for (TNavTreeNode* x = n->TreeModel()->FirstNode(); x; x = n->TreeModel()->NextNode(x))
        if (x->Data.SchemaObject) (void)x->Data.SchemaObject->GetName();  // the sanitizer build sees a freed object here
    EXPECT_EQ(n->ChildByCaption(Path(n, {QStringLiteral("Tables")}), QStringLiteral("NOKEY")), nullptr);
    n->GetDefaultSchema()->Clear();
    for (TNavTreeNode* x = n->TreeModel()->FirstNode(); x; x = n->TreeModel()->NextNode(x)) {
        // After Clear no initialized node from level 2 down may still hold a list, and no node
        // below the roots may hold an object. Nodes that were not initialized are passed over, and
        // level 0 is exempt because a root may stand for something that Clear does not remove,
        // such as the schema.
        if (x->Level() >= 2 && x->Initialized()) EXPECT_EQ(x->Data.List, nullptr) << x->Data.Caption.toStdString();
        if (x->Data.SchemaObject && x->Level() >= 1) ADD_FAILURE() << "node on an object: " << x->Data.Caption.toStdString() << " level " << x->Level();
    }
}

// ---- descriptions and recording -------------------------------------------------------------

TEST_F(NavigatorTreeTest, ADescriptionRoundTripsAndAFailedSaveKeepsTheOldTextOnTheObject) {
    auto db = MakeDatabase(QStringLiteral("navdesc"));
    TfrmDatabaseNavigator* n = OpenOn(*db);
    TNavTreeNode* nokey = Path(n, {QStringLiteral("Tables"), QStringLiteral("NOKEY")});
    ASSERT_NE(nokey, nullptr);
    Focus(n, nokey);
    EXPECT_TRUE(n->pnlDescription->isVisibleTo(n));
    EXPECT_TRUE(n->aSaveDescription->isEnabled());
    // The text holds a quote, a line break and accented letters, the three things that could get
    // lost through quoting, line end conversion or the character set.
    const QString text = QStringLiteral("It's a line\nand \u00e4\u00f6\u00fc \u00e9t\u00e9");
    n->memDescription->setPlainText(text);
    ASSERT_TRUE(n->aSaveDescriptionExecute());
    {
        // Read back on a second connection, so the value is what was really committed and not what
        // the navigator's object remembers.
        std::unique_ptr<TKLR_Connection> second = db->Connect();
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(second.get(), true));
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(second.get()));
        cur->SetTransaction(t.get());
        t->StartTransaction();
        cur->GetSQL().SetText(QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'NOKEY'"));
        cur->Open();
        // Stored with the server's line breaks
        EXPECT_EQ(cur->GetFieldAsString(0).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);
        // The cursor is closed and the transaction ended before the table is dropped, so that this
        // reader does not hold NOKEY while the DROP runs.
        cur->Close();
        t->Commit();
        // Dropped behind the navigator's back: the save fails
        Run(second.get(), QStringLiteral("DROP TABLE NOKEY;"));
    }
    // The object lives on in the client although its table is gone from the server, so it can
    // still be asked for its description.
    auto* d = Supports<IKLR_Describable>(nokey->Data.SchemaObject);
    n->memDescription->setPlainText(QStringLiteral("never saved"));
    // Answers are queued before the call that raises the dialog. After the failed save the object
    // must keep the last stored text, while the memo keeps what was typed, so the user does not
    // lose it.
    strict.Push(mrOk);  // the error
    EXPECT_FALSE(n->aSaveDescriptionExecute());
    EXPECT_EQ(d->GetDescription(), text);
    EXPECT_EQ(n->memDescription->toPlainText(), QStringLiteral("never saved"));
    EXPECT_GE(strict.Count(), 1);
    // The menu's texts
    strict.Clear();
    strict.Push(mrOk);
    n->aShowDescriptionMenuExecute();
    ASSERT_EQ(strict.Count(), 1);
    // The memo still holds "never saved" at this point, so a message that ends with the stored
    // text shows that it was taken from the object and not from the memo.
    EXPECT_TRUE(strict.Requests()[0].text.endsWith(text));
    // Leaving a node with an edited description asks; No keeps the object's text
    strict.Clear();
    n->memDescription->setPlainText(QStringLiteral("edited"));
    strict.Push(mrNo);
    Focus(n, Path(n, {QStringLiteral("Tables")}));
    EXPECT_EQ(strict.Count(), 1);
    EXPECT_EQ(d->GetDescription(), text);
    // A folder leaves the panel where it is (hiding it moved the tree under the pointer), empty
    EXPECT_TRUE(n->pnlDescription->isVisibleTo(n));
    EXPECT_TRUE(n->memDescription->toPlainText().isEmpty());
    EXPECT_FALSE(n->memDescription->isEnabled());
}

TEST_F(NavigatorTreeTest, RecordingStopsAndFillsTheSQLEditorInRecordedOrder) {
    TfrmDatabaseNavigator* n = OpenOn(TreeDatabase());
    // Nothing recorded yet
    strict.Push(mrOk);
    n->miShowStatementsClick();
    ASSERT_EQ(strict.Count(), 1);
    EXPECT_EQ(strict.Requests()[0].text, QStringLiteral("No statements were recorded."));
    strict.Clear();
    // Start, record, stop, view
    strict.Push(mrYes);
    n->aRecordStatementsExecute();
    EXPECT_TRUE(n->aRecordStatements->isChecked());
    // Recorded through the manager under the navigator's connection, the key by which the
    // statements are found again when the editor is filled.
    RecorderManager()->RecordStatement(n->GetConnection(), QStringLiteral("create table a (x integer)"), stDDL);
    RecorderManager()->RecordStatement(n->GetConnection(), QStringLiteral("create table b (x integer)"), stDDL);
    strict.Push(mrYes);
    strict.Push(mrYes);
    // Supplies the real editor creator for the rest of the test, so that answering Yes to viewing
    // opens an editor whose text can be read. It has to be in place before the recording is
    // stopped, because the view is offered at that moment.
    TSQLEditorCreatorScope slot(KLR_CreateSQLEditor);
    n->aRecordStatementsExecute();
    EXPECT_FALSE(n->aRecordStatements->isChecked());
    for (const auto& r : strict.Requests()) EXPECT_NE(r.kind, KPromptRequest::Message) << r.text.toStdString();
    // The queue was not cleared after the start, so its one question counts together with the two
    // asked on stopping.
    EXPECT_EQ(strict.Count(), 3) << "start, stop and view";
    TfrmEditSQL* editor = n->GetSQLEditor();
    ASSERT_NE(editor, nullptr);
    const QString script = editor->ScriptLines()->Text();
    const int first = script.indexOf(QStringLiteral("create table a")), second = script.indexOf(QStringLiteral("create table b"));
    EXPECT_GE(first, 0) << script.toStdString();
    // indexOf gives -1 for a missing statement, so this line fails when the second one is absent
    // as well as when the order is reversed.
    EXPECT_GT(second, first) << "in recorded order";
    // To a file through the save dialog, with its filter
    QTemporaryDir dir;
    strict.Clear();
    // From here a handler answers by the kind of request: the save dialog gets a path in the
    // temporary directory, and other questions get No. The directory is deleted with dir at the
    // end of the test.
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (r.kind == KPromptRequest::SaveFile) {
            EXPECT_TRUE(r.filter.startsWith(QStringLiteral("SQL or DDL Files (*.sql *.ddl)"))) << r.filter.toStdString();
            a.value = dir.filePath(QStringLiteral("rec.sql"));
        } else {
            a.result = mrNo;
        }
        return a;
    });
    n->miRecordToFileClick();
    EXPECT_TRUE(n->aRecordStatements->isChecked());
    EXPECT_TRUE(n->aRecordSessionStatements->isChecked());
    n->miRecordToFileClick();
    // Ends the recording for this connection explicitly after the second click, so the clearing
    // below starts from a stopped recorder.
    RecorderManager()->StopRecording(n->GetConnection());
    // Clearing asks first; the options open the preferences at the recording page
    strict.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrYes;
        return a;
    });
    n->miClearRecordedStatementsClick();
    EXPECT_EQ(RecorderManager()->StatementList(n->GetConnection()).Count(), 0);
    int page = -1;
    // The slot is reached through the class and outlives this test, while the lambda refers to the
    // local page. It is therefore emptied right after use. page starts at -1, so a call that did
    // not come would be noticed.
    TfrmDatabaseNavigator::TreeSlots().Preferences = [&](TfrmDatabaseNavigator*, int p) { page = p; };
    n->miRecordingOptionsClick();
    TfrmDatabaseNavigator::TreeSlots().Preferences = nullptr;
    EXPECT_EQ(page, 11);
}
