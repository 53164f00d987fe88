// The MySQL editors reached as a user reaches them on the main road: the real main window with
// the modules of the bin folder, the MariaDB test server registered, a database of the test's
// own connected from the Enterprise Manager. A view, a stored procedure and a stored function
// opened by a double click in the navigator, their source changed, the change shown on the DDL
// page, saved and read back with a connection of the test's own (the rest of each definition
// kept); a new table made from the navigator's "New Table..." with a primary key, a foreign key
// to a unique key of another table and an index before its first save, then renamed and dropped
// from the navigator, each step checked on the server; a DATETIME(3) column renamed in the table
// editor, its fractions of a second kept; a new trigger's proposed name and source header.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "Editors/fDDLFrame.h"
#include "Editors/fEditTable.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "Tools/fDuplicateObjectNewName.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "fMain.h"
#include "fObjectEditorBase.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;
using klrmytest::RowOf;
using klrmytest::TabIndex;

namespace {

class MyEditorsRoad : public MainRoadTest {
protected:
    void SetUp() override {
        MainRoadTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        db = QStringLiteral("klrtest_myroadeditors_%1").arg(QCoreApplication::applicationPid());
    }
    // The database made with `sql` run in it, the program started and the database connected
    QTreeView* Connected(std::initializer_list<const char*> sql, const QString& user = klrtest::Env("KLR_TEST_MYSQL_USER"),
                         const QString& password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD")) {
        scratch = std::make_unique<KMySQLRoadDatabase>(db, QStringLiteral("CHARACTER SET utf8mb4"));
        scratch->Run(sql);
        check = klrmytest::NewServerConnection(db);
        check->Connect();
        if (!road.Start()) return nullptr;
        schemaNode = QStringLiteral("Schema: ") + db;
        return klrmytest::RoadConnected(road, QStringLiteral("MariaDB editors %1").arg(QCoreApplication::applicationPid()), db, user, password);
    }
    // The captions below a folder of the schema, expanded first
    QStringList Folder(QTreeView* tree, const QString& folder) { return klrmytest::SchemaFolder(road, tree, schemaNode, folder); }
    // The first field of each row the test's own connection reads
    QStringList Rows(const QString& sql, int field = 0) {
        std::unique_ptr<TKLR_Cursor> q(check->NewCursor(QStringLiteral("road")));
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList out;
        for (; !q->GetEof(); q->Next()) out << q->GetFieldAsString(field);
        q->Close();
        return out;
    }
    QString Field(const QString& sql, int field = 0) {
        const QStringList rows = Rows(sql, field);
        return rows.isEmpty() ? QString() : rows.front();
    }
    // The newest window of that class in the MDI area now, nil when there is none
    QWidget* MdiWindowOfNow(const char* cls) {
        QWidget* found = nullptr;
        for (QWidget* w : road.MdiWindows())
            if (w->inherits(cls)) found = w;
        return found;
    }
    // The newest window of that class in the MDI area
    QWidget* MdiWindowOf(const char* cls) {
        QWidget* found = nullptr;
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (w->inherits(cls)) found = w;
            return found != nullptr;
        }, 10000);
        return found;
    }
    void ClickTab(QTabWidget* tabs, int at) {
        ASSERT_GE(at, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(at).center());
        ASSERT_TRUE(road.WaitFor([&] { return tabs->currentIndex() == at; }, 5000));
        road.Settle(50);
    }
    // The DDL page's text, the page shown by a click on its tab
    // Every question answered yes, each recorded in `asked`
    void AnswerEveryQuestionYes(QStringList* asked) {
        road.Respond([asked](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Confirmation) return false;
            *asked << r.text;
            a.result = mrYes;
            return true;
        });
    }
    // What the program showed besides the questions answered and the dialogs filled in: messages,
    // errors and the checks before a save
    QStringList Told() {
        QStringList out;
        for (const klrroad::TShown& s : road.Shown())
            if (s.Kind != KPromptRequest::Confirmation && (s.Kind != KPromptRequest::Dialog || s.DialogClass == QLatin1String("TfrmMessage")) &&
                !s.Text.isEmpty())
                out << s.Text;
        return out;
    }
    QString DDL(QWidget* editor) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        if (!pages || !road.ShowPage(pages, QStringLiteral("DDL"))) return QStringLiteral("<no DDL page>");
        return TMainRoad::ShownMemoText(pages);
    }
    // The DDL page's "Modifications" tab, shown by clicks on the page's tab and on its own
    QString Modifications(QWidget* editor) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        if (!pages || !road.ShowPage(pages, QStringLiteral("DDL"))) return QStringLiteral("<no DDL page>");
        auto* frame = editor->findChild<TfrmDDLFrame*>();
        if (!frame) return QStringLiteral("<no DDL frame>");
        QTest::mouseClick(frame->tsDDL, Qt::LeftButton, Qt::NoModifier, frame->tsDDL->tabRect(1).center());
        road.Settle(50);
        if (frame->tsDDL->currentIndex() != 1) return QStringLiteral("<the tab did not come forward>");
        return frame->memDDL->text().trimmed();
    }

    QString db, schemaNode;
    std::unique_ptr<KMySQLRoadDatabase> scratch;
    std::unique_ptr<TKLR_Connection> check;
};

}  // namespace

// A view, a procedure and a function, each opened by a double click in the navigator, its source
// typed over in the editor, the DDL page showing the change, saved after its question and read
// back from the server; what the change did not touch (parameters, result, comment, the
// function's determinism) is as it was
TEST_F(MyEditorsRoad, AViewAProcedureAndAFunctionOpenFromTheNavigatorAndAChangeIsSavedAndReadBack) {
    QTreeView* tree = Connected({"CREATE TABLE t (id INT NOT NULL PRIMARY KEY, n INT) ENGINE=InnoDB",
                                 "INSERT INTO t VALUES (1, 1), (2, 5), (3, 9)",
                                 "CREATE VIEW v_big AS SELECT id, n FROM t WHERE n > 1",
                                 "CREATE PROCEDURE p_calc(IN a INT, OUT b INT) COMMENT 'adds' BEGIN SET b = a + 1; END",
                                 "CREATE FUNCTION f_twice(x INT) RETURNS INT DETERMINISTIC COMMENT 'times' RETURN x * 2"});
    ASSERT_NE(tree, nullptr);
    QStringList asked;
    AnswerEveryQuestionYes(&asked);
    const QString where = QStringLiteral(" WHERE routine_schema = '%1' AND routine_name = '%2'");
    const QString parameters = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COALESCE(parameter_mode, 'RETURNS'), ' ', COALESCE(parameter_name, ''), ' ', "
                                              "dtd_identifier) ORDER BY ordinal_position SEPARATOR ', ') FROM information_schema.parameters "
                                              "WHERE specific_schema = '%1' AND specific_name = '%2'");
    const struct {
        const char* Folder;
        const char* Node;
        const char* EditorClass;
        const char* Page;  // the module's page in the editor
        const char* From;  // the source's text typed over
        const char* To;
        const char* Picture;
    } kinds[] = {
        {"Views", "v_big", "TfrmEditView", "frmMySQLEditorViewFrame", "> 1", "> 5", "mysql-road-view-editor"},
        {"Stored Procedures", "p_calc", "TfrmEditProcedure", "frmMySQLEditorProcedureFrame", "a + 1", "a + 10", "mysql-road-procedure-editor"},
        {"Stored Functions", "f_twice", "TfrmEditFunction", "frmMySQLEditorFunctionFrame", "x * 2", "x * 3", "mysql-road-function-editor"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Node);
        const QString from = QString::fromLatin1(k.From), to = QString::fromLatin1(k.To);
        EXPECT_TRUE(Folder(tree, QString::fromLatin1(k.Folder)).contains(QString::fromLatin1(k.Node)));
        const QModelIndex node = road.Node(tree, {schemaNode, QString::fromLatin1(k.Folder), QString::fromLatin1(k.Node)});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        road.ClearShown();
        road.DoubleClick(tree, node);
        QWidget* editor = MdiWindowOf(k.EditorClass);
        ASSERT_NE(editor, nullptr) << "no " << k.EditorClass << ": " << qPrintable(road.ShownTexts().join(u'\n'));
        EXPECT_TRUE(road.ShownInMdiArea(editor));
        EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
        QWidget* page = editor->findChild<QWidget*>(QLatin1String(k.Page));
        ASSERT_NE(page, nullptr) << "the module's page " << k.Page;
        EXPECT_TRUE(road.ShownInMainWindow(page));
        // The source memo holding the text, typed over as a user does
        QsciScintilla* memo = nullptr;
        ASSERT_TRUE(road.WaitFor([&] {
            for (QsciScintilla* m : page->findChildren<QsciScintilla*>())
                if (m->isVisible() && !m->isReadOnly() && m->text().contains(from)) memo = m;
            return memo != nullptr;
        }, 5000)) << "no source memo with " << k.From;
        const QString source = memo->text();
        const int at = int(source.indexOf(from));
        int line = 0, index = 0, endLine = 0, endIndex = 0;
        memo->lineIndexFromPosition(int(source.left(at).toUtf8().size()), &line, &index);
        memo->lineIndexFromPosition(int(source.left(at + int(from.size())).toUtf8().size()), &endLine, &endIndex);
        road.ClickWidget(memo);
        memo->setSelection(line, index, endLine, endIndex);
        road.Type(memo, to);
        ASSERT_TRUE(memo->text().contains(to)) << qPrintable(memo->text());
        road.Picture(QString::fromLatin1(k.Picture));
        const QString ddl = DDL(editor);
        EXPECT_TRUE(ddl.contains(to)) << qPrintable(ddl);
        const QString save = TMainRoad::SaveAction(editor);
        ASSERT_FALSE(save.isEmpty());
        road.ClearShown();
        asked.clear();
        ASSERT_TRUE(road.PressToolButton(editor, save));
        auto definition = [&] {
            if (qstrcmp(k.Folder, "Views") == 0)
                return Field(QStringLiteral("SELECT view_definition FROM information_schema.views WHERE table_schema = '%1' AND table_name = '%2'")
                                 .arg(db, QString::fromLatin1(k.Node)));
            return Field(QStringLiteral("SELECT routine_definition FROM information_schema.routines") + where.arg(db, QString::fromLatin1(k.Node)));
        };
        ASSERT_TRUE(road.WaitFor([&] { return definition().contains(to); }, 10000))
            << qPrintable(definition() + u'\n' + road.ShownTexts().join(u'\n') + QStringLiteral("\nasked: ") + asked.join(u'\n'));
        EXPECT_EQ(asked.size(), 1) << qPrintable(asked.join(u'\n'));
        EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
        // Closing the saved editor asks nothing
        road.ClearShown();
        road.CloseMdiWindow(editor);
        ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));
        EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
    }
    // What the changes left alone, and what they do
    EXPECT_EQ(Rows(QStringLiteral("SELECT id FROM `%1`.v_big ORDER BY id").arg(db)), (QStringList{"3"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
                                  "WHERE table_schema = '%1' AND table_name = 'v_big'").arg(db)),
              (QStringList{"id,n"}));
    EXPECT_EQ(Field(parameters.arg(db, QStringLiteral("p_calc"))).toLower(), "in a int(11), out b int(11)");
    EXPECT_EQ(Field(QStringLiteral("SELECT routine_comment FROM information_schema.routines") + where.arg(db, QStringLiteral("p_calc"))), "adds");
    check->ExecuteDirect(QStringLiteral("CALL `%1`.p_calc(5, @klr_b)").arg(db));
    EXPECT_EQ(Field(QStringLiteral("SELECT @klr_b")), "15");
    EXPECT_EQ(Field(parameters.arg(db, QStringLiteral("f_twice"))).toLower(), "returns  int(11), in x int(11)");
    EXPECT_EQ(Field(QStringLiteral("SELECT CONCAT(is_deterministic, ' ', routine_comment) FROM information_schema.routines") +
                    where.arg(db, QStringLiteral("f_twice"))),
              "YES times");
    EXPECT_EQ(Field(QStringLiteral("SELECT `%1`.f_twice(4)").arg(db)), "12");
}

// A new table made in the table editor, opened from the navigator's "New Table...": its
// columns typed into the fields page, then before the first save a primary key, a foreign key to
// the unique key of another table and an index on the table's objects pages; the DDL page shows
// all three, the save creates them; the table renamed from its popup in the navigator, then
// dropped from it; each step read on the server
TEST_F(MyEditorsRoad, ANewTableWithKeysAndAnIndexIsSavedRenamedAndDropped) {
    QTreeView* tree = Connected({"CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, code CHAR(4) NOT NULL, UNIQUE KEY uq_code (code)) ENGINE=InnoDB"});
    ASSERT_NE(tree, nullptr);
    const QString tables = QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1' ORDER BY 1").arg(db);
    Folder(tree, QStringLiteral("Tables"));
    const QModelIndex folder = road.Node(tree, {schemaNode, QStringLiteral("Tables")});
    ASSERT_TRUE(folder.isValid()) << qPrintable(road.NodeMiss());
    road.ClearShown();
    ASSERT_TRUE(klrmytest::ChooseOnNode(road, tree, folder, QStringLiteral("New Table...")));
    QPointer<TfrmEditTable> editor = qobject_cast<TfrmEditTable*>(MdiWindowOf("TfrmEditTable"));
    ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join(u'\n') + u'\n' + road.WindowBarCaptions().join(u','));
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    QWidget* fields = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"));
    ASSERT_NE(fields, nullptr) << "the MySQL fields page";
    auto* grid = fields->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 1);

    // The name typed into the editor's box
    road.ClickWidget(editor->cbTables);
    editor->cbTables->lineEdit()->selectAll();
    road.Type(editor->cbTables, QStringLiteral("road_child"));
    road.Settle(50);
    // Three columns: each name typed into its cell (opened by a double click), the type and length
    // set as their editors do
    // (grid columns: number, blank, name, type, length, scale, not null, ...)
    const struct {
        const char* Name;
        const char* Type;
        const char* Length;
        bool NotNull;
    } columns[] = {{"id", "Integer", nullptr, true}, {"pcode", "Char", "4", false}, {"note", "VarChar", "20", false}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(columns[row].Name);
        if (row > 0) {
            ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aAddColumn")));
            ASSERT_TRUE(road.WaitFor([&] { return model->rowCount() == row + 1; }, 5000));
        }
        ASSERT_TRUE(klrmytest::TypeIntoCell(road, grid, row, 2, QString::fromLatin1(columns[row].Name)));
        EXPECT_EQ(model->index(row, 2).data().toString(), QString::fromLatin1(columns[row].Name));
        ASSERT_TRUE(model->setData(model->index(row, 3), QString::fromLatin1(columns[row].Type)));
        if (columns[row].Length) ASSERT_TRUE(model->setData(model->index(row, 4), QString::fromLatin1(columns[row].Length)));
        if (columns[row].NotNull) ASSERT_TRUE(model->setData(model->index(row, 6), Qt::Checked, Qt::CheckStateRole));
    }

    // "Table Objects", "Constraints": the primary key on id
    ClickTab(editor->pcTable, editor->pcTable->indexOf(editor->tsObjects));
    ClickTab(editor->pcTableObjects, TabIndex(editor->pcTableObjects, QStringLiteral("Constraints")));
    road.ClearShown();
    editor->NewConstraint(ctPrimaryKeyConstraint);
    QWidget* keyPage = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorConstraintFrame"));
    ASSERT_NE(keyPage, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return bool(road.ShownInMainWindow(keyPage)); }, 5000)) << qPrintable(road.ShownTexts().join(u'\n'));
    auto* available = keyPage->findChild<QTreeView*>(QStringLiteral("lbUniqueAvail"));
    auto* chosen = keyPage->findChild<QTreeView*>(QStringLiteral("lbUniqueFields"));
    ASSERT_TRUE(available && chosen);
    ASSERT_TRUE(road.WaitFor([&] { return RowOf(available, QStringLiteral("id")) >= 0; }, 5000))
        << "the new table's columns offered for its key: " << available->model()->rowCount();
    road.DoubleClick(available, available->model()->index(RowOf(available, QStringLiteral("id")), 0));
    ASSERT_TRUE(road.WaitFor([&] { return RowOf(chosen, QStringLiteral("id")) == 0; }, 5000)) << qPrintable(road.ShownTexts().join(u'\n'));

    // The foreign key from pcode to the parent's unique key, named fk_code
    editor->NewConstraint(ctForeignKeyConstraint);
    keyPage = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorConstraintFrame"));
    auto* refTables = keyPage->findChild<QComboBox*>(QStringLiteral("cbRefTables"));
    auto* refKeys = keyPage->findChild<QComboBox*>(QStringLiteral("cbRefConstraints"));
    auto* refAvail = keyPage->findChild<QListWidget*>(QStringLiteral("lbRefAvail"));
    ASSERT_TRUE(refTables && refKeys && refAvail);
    ASSERT_TRUE(road.WaitFor([&] { return refTables->isVisible() && refTables->isEnabled(); }, 5000));
    const int parentItem = refTables->findText(QStringLiteral("parent"));
    ASSERT_GE(parentItem, 0);
    refTables->setCurrentIndex(parentItem);
    emit refTables->activated(parentItem);
    const int keyItem = refKeys->findText(QStringLiteral("uq_code"));
    ASSERT_GE(keyItem, 0) << "the unique key offered";
    refKeys->setCurrentIndex(keyItem);
    emit refKeys->activated(keyItem);
    const QList<QListWidgetItem*> pcode = refAvail->findItems(QStringLiteral("pcode"), Qt::MatchExactly);
    ASSERT_EQ(pcode.size(), 1) << "the new table's column offered for the foreign key";
    road.DoubleClick(refAvail, refAvail->indexFromItem(pcode[0]));
    klrmytest::AnswerInput(road, QStringLiteral("fk_code"));
    editor->aConstraintRenameExecute();
    road.Picture(QStringLiteral("mysql-road-new-table-foreign-key"));

    // "Indices": ix_note on note
    ClickTab(editor->pcTableObjects, TabIndex(editor->pcTableObjects, QStringLiteral("Indices")));
    klrmytest::AnswerInput(road, QStringLiteral("ix_note"));
    editor->aIndexNewExecute();
    QWidget* indexPage = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorIndexFrame"));
    ASSERT_NE(indexPage, nullptr);
    auto* left = indexPage->findChild<QTreeView*>(QStringLiteral("lvLeft"));
    auto* right = indexPage->findChild<QTreeView*>(QStringLiteral("lvRight"));
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(road.WaitFor([&] { return RowOf(left, QStringLiteral("note")) >= 0; }, 5000))
        << "the new table's columns offered for the index: " << left->model()->rowCount();
    road.DoubleClick(left, left->model()->index(RowOf(left, QStringLiteral("note")), 0));
    ASSERT_TRUE(road.WaitFor([&] { return RowOf(right, QStringLiteral("note")) == 0; }, 5000));
    road.Picture(QStringLiteral("mysql-road-new-table-index"));

    // The DDL page says all of it
    const QString ddl = DDL(editor);
    EXPECT_TRUE(ddl.contains(QStringLiteral("road_child"))) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive)) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("fk_code"))) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("REFERENCES"), Qt::CaseInsensitive)) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("ix_note"))) << qPrintable(ddl);
    QStringList asked;
    QString refusal;
    bool continueOffered = true;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (auto* messages = qobject_cast<TfrmMessage*>(r.dialog)) {
            // The checks before the save: what the user can press
            refusal = messages->RowsText();
            continueOffered = messages->btnContinue->isEnabled();
            a.result = continueOffered ? mrOk : mrCancel;
            return true;
        }
        if (r.kind != KPromptRequest::Confirmation) return false;
        asked << r.text;
        a.result = mrYes;
        return true;
    });
    // A new table starts on the default engine, MyISAM, which holds no foreign key: the save
    // says so and creates nothing
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return !refusal.isEmpty(); }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(refusal.contains(QStringLiteral("Foreign Key Constraints only possible for InnoDB type tables."))) << qPrintable(refusal);
    EXPECT_FALSE(continueOffered);
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(u'\n'));
    EXPECT_EQ(Rows(tables), QStringList{QStringLiteral("parent")});
    EXPECT_TRUE(editor->Table()->IsNew());
    // InnoDB chosen on the options page; the save asks once and creates all of it
    QWidget* options = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableOptionsFrame"));
    ASSERT_NE(options, nullptr);
    // its tab clicked, and the tabs it stands in, outermost first
    std::vector<std::pair<QTabWidget*, int>> path;
    for (QWidget* up = options; up && up != editor; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(up) >= 0) path.insert(path.begin(), {tabs, tabs->indexOf(up)});
    ASSERT_FALSE(path.empty());
    for (const auto& [tabs, at] : path) ClickTab(tabs, at);
    auto* engine = options->findChild<QComboBox*>(QStringLiteral("cbTableType"));
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return engine->isVisible(); }, 5000));
    EXPECT_EQ(engine->currentText(), "MyISAM");
    const int innodb = engine->findText(QStringLiteral("InnoDB"));
    ASSERT_GE(innodb, 0);
    engine->setCurrentIndex(innodb);
    emit engine->activated(innodb);
    road.Settle(50);
    refusal.clear();
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return Rows(tables).contains(QStringLiteral("road_child")); }, 10000))
        << qPrintable(road.ShownTexts().join(u'\n') + QStringLiteral("\nasked: ") + asked.join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return editor && !editor->IsModified(); }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Create new table?")}) << qPrintable(asked.join(u'\n'));
    EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
    const QString created = Field(QStringLiteral("SHOW CREATE TABLE `%1`.road_child").arg(db), 1);
    EXPECT_TRUE(created.contains(QStringLiteral("`id` int(11) NOT NULL"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("`pcode` char(4)"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("`note` varchar(20)"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("PRIMARY KEY (`id`)"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("ENGINE=InnoDB"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("KEY `ix_note` (`note`)"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("CONSTRAINT `fk_code` FOREIGN KEY (`pcode`) REFERENCES `parent` (`code`)"))) << qPrintable(created);
    // The key holds on the server: a code the parent lacks is refused
    check->ExecuteDirect(QStringLiteral("INSERT INTO `%1`.parent VALUES (1, 'abcd')").arg(db));
    check->ExecuteDirect(QStringLiteral("INSERT INTO `%1`.road_child VALUES (1, 'abcd', 'x')").arg(db));
    EXPECT_THROW(check->ExecuteDirect(QStringLiteral("INSERT INTO `%1`.road_child VALUES (2, 'zzzz', 'y')").arg(db)), Exception);
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return editor.isNull(); }, 5000)) << qPrintable(road.ShownTexts().join(u'\n'));

    // The navigator lists it; renamed from its popup to a name that needs quoting
    const QString newName = QStringLiteral("road child \"Zürich\"");
    ASSERT_TRUE(road.WaitFor([&] { return Folder(tree, QStringLiteral("Tables")).contains(QStringLiteral("road_child")); }, 10000))
        << qPrintable(Folder(tree, QStringLiteral("Tables")).join(u','));
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || r.dialog->objectName() != QLatin1String("frmRenameObjectNewName")) return false;
        auto* edit = r.dialog->findChild<QLineEdit*>(QStringLiteral("edNewName"));
        if (!edit) return false;
        edit->setText(newName);
        a.result = mrOk;
        return true;
    });
    road.ClearShown();
    const QModelIndex made = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("road_child")});
    ASSERT_TRUE(made.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(klrmytest::ChooseOnNode(road, tree, made, QStringLiteral("Rename...")));
    ASSERT_TRUE(road.WaitFor([&] { return Rows(tables) == (QStringList{QStringLiteral("parent"), newName}); }, 10000))
        << qPrintable(Rows(tables).join(u',') + u'\n' + road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return road.Node(tree, {schemaNode, QStringLiteral("Tables"), newName}).isValid(); }, 10000))
        << qPrintable(Folder(tree, QStringLiteral("Tables")).join(u','));
    // the keys went with it
    EXPECT_TRUE(Field(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(db, newName), 1).contains(QStringLiteral("CONSTRAINT `fk_code`")));

    // Dropped from its popup, the question answered yes
    asked.clear();
    AnswerEveryQuestionYes(&asked);
    ASSERT_TRUE(klrmytest::ChooseOnNode(road, tree, road.Node(tree, {schemaNode, QStringLiteral("Tables"), newName}), QStringLiteral("Drop Table")));
    ASSERT_TRUE(road.WaitFor([&] { return Rows(tables) == QStringList{QStringLiteral("parent")}; }, 10000))
        << qPrintable(Rows(tables).join(u',') + u'\n' + road.ShownTexts().join(u'\n') + QStringLiteral("\nasked: ") + asked.join(u'\n'));
    EXPECT_EQ(asked.size(), 1) << qPrintable(asked.join(u'\n'));
    EXPECT_TRUE(road.WaitFor([&] { return !Folder(tree, QStringLiteral("Tables")).contains(newName); }, 10000))
        << qPrintable(Folder(tree, QStringLiteral("Tables")).join(u','));
    EXPECT_EQ(Folder(tree, QStringLiteral("Tables")), QStringList{QStringLiteral("parent")});
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
}

// A user-defined function made from the navigator's "New User Definable Function...": the server here has no library
// of such functions (its plug-in folder holds only the server's own plug-ins, and the test installs
// none), so the save ends in the server's refusal to open the library: shown once, nothing made,
// and the editor keeps what was typed
TEST_F(MyEditorsRoad, ANewUDFWhoseLibraryTheServerCannotOpenShowsTheServersErrorAndKeepsTheEditor) {
    const QString adminUser = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
    if (adminUser.isEmpty()) GTEST_SKIP() << "a UDF needs the test servers' administrator (INSERT on mysql.func)";
    QTreeView* tree = Connected({}, adminUser, klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    ASSERT_NE(tree, nullptr);
    const QString name = QStringLiteral("klr_udf_%1").arg(QCoreApplication::applicationPid());
    const QString library = QStringLiteral("klr_no_such_udf_%1.so").arg(QCoreApplication::applicationPid());
    struct Drop {
        TKLR_Connection* c;
        QString name;
        ~Drop() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP FUNCTION IF EXISTS ") + name);
            } catch (...) {
            }
        }
    };
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    admin->SetUserName(adminUser);
    admin->SetPassword(klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    admin->Connect();
    const Drop drop{admin.get(), name};
    EXPECT_EQ(Folder(tree, QStringLiteral("User Definable Functions")), QStringList());
    const QModelIndex folder = road.Node(tree, {schemaNode, QStringLiteral("User Definable Functions")});
    ASSERT_TRUE(folder.isValid()) << qPrintable(road.NodeMiss());
    road.ClearShown();
    ASSERT_TRUE(klrmytest::ChooseOnNode(road, tree, folder, QStringLiteral("New User Definable Function...")));
    auto* editor = qobject_cast<TfrmObjectEditorBase*>(MdiWindowOf("TfrmEditUDF"));
    ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join(u'\n') + u'\n' + road.WindowBarCaptions().join(u','));
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorUDFFrame"));
    ASSERT_NE(page, nullptr) << "the module's UDF page";
    ASSERT_TRUE(road.WaitFor([&] { return bool(road.ShownInMainWindow(page)); }, 5000));
    // The name, the library and the return type, as a user gives them
    ASSERT_TRUE(editor->cbObjects->isEditable());
    road.ClickWidget(editor->cbObjects);
    editor->cbObjects->lineEdit()->selectAll();
    road.Type(editor->cbObjects, name);
    auto* edLibrary = page->findChild<QLineEdit*>(QStringLiteral("edLibrary"));
    auto* returns = page->findChild<QComboBox*>(QStringLiteral("cbReturnType"));
    ASSERT_TRUE(edLibrary && returns);
    ASSERT_TRUE(edLibrary->isEnabled());
    road.ClickWidget(edLibrary);
    road.Type(edLibrary, library);
    const int integer = returns->findText(QStringLiteral("Integer"));
    ASSERT_GE(integer, 0);
    returns->setCurrentIndex(integer);
    emit returns->activated(integer);
    road.Settle(50);
    const QString ddl = DDL(editor);
    EXPECT_TRUE(ddl.contains(QStringLiteral("SONAME"), Qt::CaseInsensitive) && ddl.contains(library)) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("INTEGER"), Qt::CaseInsensitive)) << qPrintable(ddl);
    QStringList asked;
    AnswerEveryQuestionYes(&asked);
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
    ASSERT_TRUE(road.WaitFor([&] { return !Told().isEmpty(); }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(asked.size(), 1) << qPrintable(asked.join(u'\n'));
    ASSERT_EQ(Told().size(), 1) << qPrintable(Told().join(u'\n'));
    EXPECT_TRUE(Told().front().contains(QStringLiteral("Can't open shared library")) && Told().front().contains(library))
        << qPrintable(Told().front());
    // Nothing made on the server; the editor still holds what was typed
    {
        std::unique_ptr<TKLR_Cursor> q(admin->NewCursor(QStringLiteral("road")));
        q->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM mysql.func WHERE name = '%1'").arg(name));
        q->Open();
        EXPECT_EQ(q->GetFieldAsString(0), "0");
        q->Close();
    }
    ASSERT_TRUE(road.MdiWindows().contains(editor));
    EXPECT_EQ(editor->cbObjects->currentText(), name);
    EXPECT_EQ(edLibrary->text(), library);
    EXPECT_EQ(returns->currentText(), "Integer");
    road.Picture(QStringLiteral("mysql-road-udf-refused"));
    road.KeepNothing();
    road.CloseMdiWindow(editor);
}

// A stored table and its index, each opened by a double click in the navigator: a column added on
// the table editor's fields page, the index made unique on its page in the index editor; each
// shown on the DDL page, saved after its question and read back from the server
TEST_F(MyEditorsRoad, ATableAndAnIndexOpenFromTheNavigatorAndAChangeIsSavedAndReadBack) {
    QTreeView* tree = Connected({"CREATE TABLE t (id INT NOT NULL PRIMARY KEY, n INT, KEY ix_n (n)) ENGINE=InnoDB",
                                 "INSERT INTO t VALUES (1, 1), (2, 2)"});
    ASSERT_NE(tree, nullptr);
    QStringList asked;
    AnswerEveryQuestionYes(&asked);
    const QString showCreate = QStringLiteral("SHOW CREATE TABLE `%1`.t").arg(db);

    // The table: a column "note" VarChar(20) added with the fields page's toolbar button
    EXPECT_TRUE(Folder(tree, QStringLiteral("Tables")).contains(QStringLiteral("t")));
    road.ClearShown();
    road.DoubleClick(tree, road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("t")}));
    auto* table = qobject_cast<TfrmEditTable*>(MdiWindowOf("TfrmEditTable"));
    ASSERT_NE(table, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(table));
    QWidget* fields = table->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"));
    ASSERT_NE(fields, nullptr);
    auto* grid = fields->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_TRUE(road.WaitFor([&] { return model->rowCount() == 2; }, 5000)) << model->rowCount();
    ASSERT_TRUE(road.PressToolButton(table, QStringLiteral("aAddColumn")));
    ASSERT_TRUE(road.WaitFor([&] { return model->rowCount() == 3; }, 5000));
    ASSERT_TRUE(klrmytest::TypeIntoCell(road, grid, 2, 2, QStringLiteral("note")));
    ASSERT_TRUE(model->setData(model->index(2, 3), QStringLiteral("VarChar")));
    ASSERT_TRUE(model->setData(model->index(2, 4), QStringLiteral("20")));
    const QString tableDDL = DDL(table);
    // (the page shows the table's definition as it will be)
    EXPECT_TRUE(tableDDL.contains(QStringLiteral("note VarChar(20)"))) << qPrintable(tableDDL);
    road.ClearShown();
    asked.clear();
    ASSERT_TRUE(road.PressToolButton(table, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return Field(showCreate, 1).contains(QStringLiteral("`note` varchar(20)")); }, 10000))
        << qPrintable(Field(showCreate, 1) + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Alter table t?")});
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM `%1`.t").arg(db)), QStringList{QStringLiteral("2")}) << "the rows kept";
    road.ClearShown();
    road.CloseMdiWindow(table);
    ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));

    // The index: made unique on its page
    EXPECT_TRUE(Folder(tree, QStringLiteral("Indices")).contains(QStringLiteral("t.ix_n")));
    road.ClearShown();
    road.DoubleClick(tree, road.Node(tree, {schemaNode, QStringLiteral("Indices"), QStringLiteral("t.ix_n")}));
    QWidget* index = MdiWindowOf("TfrmEditIndex");
    ASSERT_NE(index, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(index));
    QWidget* page = index->findChild<QWidget*>(QStringLiteral("frmMySQLEditorIndexFrame"));
    ASSERT_NE(page, nullptr);
    auto* unique = page->findChild<QCheckBox*>(QStringLiteral("cbUnique"));
    ASSERT_NE(unique, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return unique->isVisible() && unique->isEnabled(); }, 5000));
    EXPECT_FALSE(unique->isChecked());
    road.ClickWidget(unique);
    ASSERT_TRUE(road.WaitFor([&] { return unique->isChecked(); }, 5000));
    const QString indexDDL = DDL(index);
    EXPECT_TRUE(indexDDL.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive)) << qPrintable(indexDDL);
    road.ClearShown();
    asked.clear();
    ASSERT_TRUE(road.PressToolButton(index, TMainRoad::SaveAction(index)));
    ASSERT_TRUE(road.WaitFor([&] { return Field(showCreate, 1).contains(QStringLiteral("UNIQUE KEY `ix_n` (`n`)")); }, 10000))
        << qPrintable(Field(showCreate, 1) + u'\n' + road.ShownTexts().join(u'\n') + QStringLiteral("\nasked: ") + asked.join(u'\n'));
    EXPECT_EQ(asked.size(), 1) << qPrintable(asked.join(u'\n'));
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
    EXPECT_THROW(check->ExecuteDirect(QStringLiteral("INSERT INTO `%1`.t (id, n) VALUES (3, 1)").arg(db)), Exception) << "unique on the server";
    road.ClearShown();
    road.CloseMdiWindow(index);
    ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
}

// Servers newer than 5.1 take the length of a time type as its fractional seconds: a column of
// DATETIME(3) renamed in the table editor keeps them in the CHANGE it is saved with, and so do
// its values (written without the length, the server would cut them to whole seconds)
TEST_F(MyEditorsRoad, ADateTimeColumnWithFractionsOfASecondIsRenamedInTheTableEditorAndKeepsThem) {
    QTreeView* tree = Connected({"CREATE TABLE ts (id INT NOT NULL PRIMARY KEY, at DATETIME(3)) ENGINE=InnoDB",
                                 "INSERT INTO ts VALUES (1, '2026-12-19 10:00:00.123')"});
    ASSERT_NE(tree, nullptr);
    QStringList asked;
    AnswerEveryQuestionYes(&asked);
    const QString showCreate = QStringLiteral("SHOW CREATE TABLE `%1`.ts").arg(db);
    road.ClearShown();
    road.DoubleClick(tree, road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("ts")}));
    auto* table = qobject_cast<TfrmEditTable*>(MdiWindowOf("TfrmEditTable"));
    ASSERT_NE(table, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    QWidget* fields = table->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"));
    ASSERT_NE(fields, nullptr);
    auto* grid = fields->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_TRUE(road.WaitFor([&] { return model->rowCount() == 2; }, 5000)) << model->rowCount();
    ASSERT_TRUE(klrmytest::TypeIntoCell(road, grid, 1, 2, QStringLiteral("placed")));
    const QString tableDDL = DDL(table);
    EXPECT_TRUE(tableDDL.contains(QStringLiteral("placed DateTime(3)"), Qt::CaseInsensitive)) << qPrintable(tableDDL);
    road.ClearShown();
    asked.clear();
    ASSERT_TRUE(road.PressToolButton(table, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return Field(showCreate, 1).contains(QStringLiteral("`placed` datetime(3)")); }, 10000))
        << qPrintable(Field(showCreate, 1) + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Alter table ts?")});
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(placed AS CHAR) FROM `%1`.ts").arg(db)), QStringList{QStringLiteral("2026-12-19 10:00:00.123")})
        << "the fractions kept";
    road.ClearShown();
    road.CloseMdiWindow(table);
    ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
}

// The Modifications tab lists what the next save runs: a view's and a procedure's change before
// the save, nothing once it has run (the editor still open), the next change again
TEST_F(MyEditorsRoad, TheModificationsTabIsEmptyAfterASaveUntilTheNextChange) {
    QTreeView* tree = Connected({"CREATE TABLE t (id INT NOT NULL PRIMARY KEY, n INT) ENGINE=InnoDB",
                                 "CREATE VIEW v_big AS SELECT id, n FROM t WHERE n > 1",
                                 "CREATE PROCEDURE p_calc(IN a INT, OUT b INT) BEGIN SET b = a + 1; END"});
    ASSERT_NE(tree, nullptr);
    QStringList asked;
    AnswerEveryQuestionYes(&asked);
    const struct {
        const char* Folder;
        const char* Node;
        const char* EditorClass;
        const char* From;
        const char* To;
        const char* Again;
    } kinds[] = {
        {"Views", "v_big", "TfrmEditView", "> 1", "> 5", "> 7"},
        {"Stored Procedures", "p_calc", "TfrmEditProcedure", "a + 1", "a + 10", "a + 20"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Node);
        road.DoubleClick(tree, road.Node(tree, {schemaNode, QString::fromLatin1(k.Folder), QString::fromLatin1(k.Node)}));
        QWidget* editor = MdiWindowOf(k.EditorClass);
        ASSERT_NE(editor, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
        const auto typeOver = [&](const QString& from, const QString& to) {
            QTabWidget* pages = TMainRoad::EditorPages(editor);
            ASSERT_TRUE(road.ShowPage(pages, pages->tabText(0).remove(QLatin1Char('&'))));
            QsciScintilla* memo = nullptr;
            ASSERT_TRUE(road.WaitFor([&] {
                for (QsciScintilla* m : editor->findChildren<QsciScintilla*>())
                    if (m->isVisible() && !m->isReadOnly() && m->text().contains(from)) memo = m;
                return memo != nullptr;
            }, 5000)) << "no source memo with " << qPrintable(from);
            const QString source = memo->text();
            const int at = int(source.indexOf(from));
            int line = 0, index = 0, endLine = 0, endIndex = 0;
            memo->lineIndexFromPosition(int(source.left(at).toUtf8().size()), &line, &index);
            memo->lineIndexFromPosition(int(source.left(at + int(from.size())).toUtf8().size()), &endLine, &endIndex);
            road.ClickWidget(memo);
            memo->setSelection(line, index, endLine, endIndex);
            road.Type(memo, to);
        };
        typeOver(QString::fromLatin1(k.From), QString::fromLatin1(k.To));
        const QString before = Modifications(editor);
        EXPECT_TRUE(before.contains(QString::fromLatin1(k.To))) << qPrintable(before);
        asked.clear();
        road.ClearShown();
        ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
        ASSERT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 5000)) << qPrintable(road.ShownTexts().join(u'\n'));
        road.Settle(200);
        EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
        EXPECT_EQ(Modifications(editor).toStdString(), "") << "after the save";
        typeOver(QString::fromLatin1(k.To), QString::fromLatin1(k.Again));
        EXPECT_TRUE(Modifications(editor).contains(QString::fromLatin1(k.Again)));
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind == KPromptRequest::Dialog || !(r.buttons & mbNo)) return false;
            a.result = mrNo;
            return true;
        });
        road.CloseMdiWindow(editor);
        ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));
        AnswerEveryQuestionYes(&asked);
    }
}

// "Duplicate..." on a table: a name the database has is refused with a message before anything
// runs (no editor, the tables as they were); a free name made at once is a table on the server
TEST_F(MyEditorsRoad, ADuplicateUnderANameTheDatabaseHasIsRefusedBeforeAnythingRuns) {
    QTreeView* tree = Connected({"CREATE TABLE t (id INT NOT NULL PRIMARY KEY, n INT) ENGINE=InnoDB",
                                 "CREATE TABLE u (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB"});
    ASSERT_NE(tree, nullptr);
    const QString tables = QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1' ORDER BY 1").arg(db);
    const QStringList before = Rows(tables);
    QString typed;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* dialog = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog);
        if (!dialog) return false;
        dialog->edNewName->setText(typed);
        dialog->cbEditBeforeSaving->setChecked(false);
        a.result = mrOk;
        return true;
    });
    QStringList asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Confirmation) return false;
        asked << r.text;
        a.result = mrNo;
        return true;
    });
    const auto duplicate = [&](const QString& name) {
        typed = name;
        const QModelIndex node = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("t")});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        QMenu* menu = road.RightClick(tree, node);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(road.Choose(menu, QStringLiteral("Duplicate..."))) << qPrintable(TMainRoad::Items(menu).join(", "));
        road.Settle(100);
    };
    road.ClearShown();
    duplicate(QStringLiteral("u"));
    EXPECT_TRUE(road.ShownTexts().join(u'\n').contains(QStringLiteral("\"u\" already exists"))) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(Rows(tables), before);
    EXPECT_TRUE(road.MdiWindows().isEmpty());
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(u'\n'));
    // A free name: made at once, then "open it?" answered No
    road.ClearShown();
    duplicate(QStringLiteral("t_copy"));
    EXPECT_TRUE(road.WaitFor([&] { return Rows(tables).contains(QStringLiteral("t_copy")); }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
                                  "WHERE table_schema = '%1' AND table_name = 't_copy'").arg(db)),
              QStringList{QStringLiteral("id,n")});
}

// "New Trigger..." of a table whose name needs quoting, in the navigator: the trigger editor
// proposes the template's name without the backquotes of a statement, its source's header names the user (no "by ,"), and
// the trigger saved has that plain name on the server
TEST_F(MyEditorsRoad, ANewTriggerIsProposedWithAPlainNameAndItsHeaderNamesTheUser) {
    QTreeView* tree = Connected({"CREATE TABLE `order items` (id INT PRIMARY KEY, n INT)"});
    ASSERT_NE(tree, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    ASSERT_TRUE(Folder(tree, QStringLiteral("Tables")).contains(QStringLiteral("order items")));
    const QModelIndex table = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("order items")});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(klrmytest::ChooseOnNode(road, tree, table, QStringLiteral("New|Trigger...")));
    QWidget* editor = MdiWindowOf("TfrmEditTrigger");
    ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* name = editor->findChild<QComboBox*>(QStringLiteral("cbTriggers"));
    ASSERT_NE(name, nullptr);
    const QString proposed = name->currentText();
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_FALSE(proposed.contains(u'`')) << qPrintable(proposed);
    QsciScintilla* memo = nullptr;
    for (QsciScintilla* m : editor->findChildren<QsciScintilla*>())
        if (m->isVisible() && !m->isReadOnly() && m->text().contains(QStringLiteral("BEGIN"))) memo = m;
    ASSERT_NE(memo, nullptr);
    const QString source = memo->text();
    EXPECT_FALSE(source.contains(QStringLiteral("by ,"))) << qPrintable(source);
    EXPECT_TRUE(source.contains(QStringLiteral("by ") + klrtest::Env("KLR_TEST_MYSQL_USER"))) << qPrintable(source);

    // The operation chosen as the user does
    QWidget* operations = editor->findChild<QWidget*>(QStringLiteral("rgOperation"));
    ASSERT_NE(operations, nullptr);
    for (QAbstractButton* b : operations->findChildren<QAbstractButton*>())
        if (b->text() == QLatin1String("Insert")) road.ClickWidget(b);

    // Saved (the checks before the save continued, the question answered yes): the server has the
    // trigger under the plain name
    QStringList asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (auto* messages = qobject_cast<TfrmMessage*>(r.dialog)) {
            asked << messages->RowsText();
            a.result = messages->btnContinue->isEnabled() ? mrOk : mrCancel;
            return true;
        }
        if (r.kind != KPromptRequest::Confirmation) return false;
        asked << r.text;
        a.result = mrYes;
        return true;
    });
    ASSERT_TRUE(road.PressToolButton(editor, TMainRoad::SaveAction(editor)));
    EXPECT_TRUE(road.WaitFor([&] {
        return Field(QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '%1'").arg(db)) == proposed;
    }, 10000)) << qPrintable(Rows(QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '%1'").arg(db)).join(u' ') +
                             u'\n' + asked.join(u'\n') + u'\n' + road.ShownTexts().join('\n'));
    road.CloseMdiWindow(editor);
    road.WaitFor([&] { return MdiWindowOfNow("TfrmEditTrigger") == nullptr; }, 5000);

    // The table editor's "New Trigger" on its triggers page offers the plain name too
    road.DoubleClick(tree, road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("order items")}));
    QWidget* tableEditor = MdiWindowOf("TfrmEditTable");
    ASSERT_NE(tableEditor, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* tables = qobject_cast<TfrmEditTable*>(tableEditor);
    ASSERT_NE(tables, nullptr);
    QTabWidget* pages = TMainRoad::EditorPages(tableEditor);
    ASSERT_TRUE(pages && road.ShowPage(pages, QStringLiteral("Table Objects")));
    ClickTab(tables->pcTableObjects, TabIndex(tables->pcTableObjects, QStringLiteral("Triggers")));
    QString offered;
    bool inputSeen = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Input) return false;
        inputSeen = true;
        offered = r.value;
        a.result = mrOk;
        a.value = r.value + QStringLiteral("2");
        return true;
    });
    ASSERT_TRUE(road.PressToolButton(tableEditor, QStringLiteral("aTriggerNew")));
    ASSERT_TRUE(road.WaitFor([&] { return inputSeen; }, 5000));
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains(u'`')) << qPrintable(offered);
    road.KeepNothing();
}

// A table with a generated column and checks and a partitioned table, each opened by a double
// click in the navigator: the DDL page shows the generated column, the column's and the table's
// checks and the partitions as the server holds them, and the constraints page lists the checks
// with their conditions
TEST_F(MyEditorsRoad, ATableWithAGeneratedColumnAndAPartitionedTableShowTheirDefinitionsInTheTableEditor) {
    QTreeView* tree = Connected({"CREATE TABLE `g t` (`id` INT NOT NULL PRIMARY KEY, `n` INT CHECK (`n` >= 0), "
                                 "`twice` INT AS (`n` * 2) VIRTUAL, `kept` INT AS (`n` + 1) STORED, "
                                 "CONSTRAINT `small` CHECK (`n` < 100)) ENGINE=InnoDB",
                                 "CREATE TABLE `p t` (`id` INT NOT NULL, `dt` DATE NOT NULL, PRIMARY KEY (`id`, `dt`)) "
                                 "PARTITION BY RANGE (year(`dt`)) (PARTITION `p0` VALUES LESS THAN (2000), "
                                 "PARTITION `p1` VALUES LESS THAN MAXVALUE)"});
    ASSERT_NE(tree, nullptr);
    const auto open = [&](const QString& name) -> TfrmEditTable* {
        road.ClearShown();
        road.DoubleClick(tree, road.Node(tree, {schemaNode, QStringLiteral("Tables"), name}));
        // (the one editor open: the last was closed before)
        return qobject_cast<TfrmEditTable*>(MdiWindowOf("TfrmEditTable"));
    };

    TfrmEditTable* generated = open(QStringLiteral("g t"));
    ASSERT_NE(generated, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(generated));
    const QString ddl = DDL(generated);
    // (the names padded to one width)
    for (const char* part : {"twice\\s+Integer\\(11\\) GENERATED ALWAYS AS \\(`n` \\* 2\\) VIRTUAL,",
                             "kept\\s+Integer\\(11\\) GENERATED ALWAYS AS \\(`n` \\+ 1\\) STORED,",
                             "n\\s+Integer\\(11\\) CHECK \\(`n` >= 0\\),", "ADD CONSTRAINT small CHECK \\(`n` < 100\\)"})
        EXPECT_TRUE(ddl.contains(QRegularExpression(QString::fromLatin1(part)))) << part << '\n' << qPrintable(ddl);
    // The constraints page: the table's check and the column's, each with its condition
    ClickTab(generated->pcTable, generated->pcTable->indexOf(generated->tsObjects));
    ClickTab(generated->pcTableObjects, TabIndex(generated->pcTableObjects, QStringLiteral("Constraints")));
    auto* list = generated->findChild<QTreeWidget*>(QStringLiteral("vtConstraints"));
    ASSERT_NE(list, nullptr);
    QStringList checks;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == QLatin1String("Check"))
            checks << list->topLevelItem(i)->text(0).section(QLatin1Char('.'), -1) + QLatin1Char('=') + list->topLevelItem(i)->text(2);
    checks.sort();
    EXPECT_EQ(checks, (QStringList{QStringLiteral("n=`n` >= 0"), QStringLiteral("small=`n` < 100")}));
    road.CloseMdiWindow(generated);
    ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));

    TfrmEditTable* partitioned = open(QStringLiteral("p t"));
    ASSERT_NE(partitioned, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(partitioned));
    const QString partitions = DDL(partitioned);
    EXPECT_TRUE(partitions.contains(QLatin1String("PARTITION BY RANGE (year(`dt`))"))) << qPrintable(partitions);
    EXPECT_TRUE(partitions.contains(QLatin1String("PARTITION `p1` VALUES LESS THAN MAXVALUE"))) << qPrintable(partitions);
    road.CloseMdiWindow(partitioned);
    ASSERT_TRUE(road.WaitFor([&] { return road.MdiWindows().isEmpty(); }, 5000));
    EXPECT_TRUE(Told().isEmpty()) << qPrintable(Told().join(u'\n'));
}
