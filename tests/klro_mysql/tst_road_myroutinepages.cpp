// The MySQL procedure, function and view pages in the program's editor windows on the main road:
// the real main window with the modules of the bin folder and a MySQL schema on a scratch database
// of the MariaDB test server. A procedure with an IN, an OUT and an INOUT parameter and a comment,
// a function returning DECIMAL(10,2) and a stored view whose query is changed; each shown on the
// DDL page, saved and read back from the server as made (the view with four columns).
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "fEditFunction.h"
#include "fEditProcedure.h"
#include "fEditView.h"
#include "uShowObjectEditor.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// Drives three object editors through their pages and checks by SQL what the server then holds.
// The fixture owns one connection and one schema on it; the editors are created on that schema and
// kept as guarded pointers, so teardown goes windows, schema, connection. Small helpers find a
// page's widgets by object name and fill them by mouse, keys or model writes, while Field reads
// results back outside the editors. The schema pointer is an interface, so its deleter frees the
// implementing object behind it instead of deleting the interface.
struct FreeRoadSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

class MyRoutinePagesRoad : public MainRoadTest {
protected:
    // The database named here must already exist, since the connection is opened straight into it.
    // The schema borrows the connection through a raw pointer, so the fixture has to keep the
    // connection alive for as long as the schema.
    void Open(const QString& db) {
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        schema.reset(KLR_GetSchema(stMySQL));
        ASSERT_TRUE(schema) << "the MySQL module is not loaded";
        schema->SetConnection(connection.get());
        // Answers message and confirmation prompts so that a save does not wait for a user. A
        // prompt offering Yes among its buttons gets Yes, any other gets OK. Returning false
        // leaves the remaining prompt kinds unanswered by this handler.
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return true;
        });
    }
    // The order matters: the editors were created on the schema, and the schema was given the
    // connection, so each goes before what it relies on. A window that is already gone has a null
    // QPointer and is skipped.
    void TearDown() override {
        for (QPointer<QWidget>& w : windows)
            if (w) delete w.data();
        schema.reset();
        connection.reset();
        MainRoadTest::TearDown();
    }
    // The window is recorded before the wait, so TearDown deletes it even when it does not appear
    // in the MDI area within 10 seconds. That failure is not fatal, and the editor is returned
    // anyway.
    template <class T>
    T* Shown(T* made) {
        T* editor = KLR_Shown(made);
        windows << QPointer<QWidget>(editor);
        EXPECT_TRUE(road.WaitFor([&] { return editor && road.ShownInMdiArea(editor); }, 10000));
        return editor;
    }
    // Leaves the DDL page in front, so callers go back to the first page before they press the
    // save button. An editor without pages, or without a DDL page to show, gives an empty string,
    // which then fails the caller's contains check.
    QString DDL(QWidget* editor) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        if (!pages || !road.ShowPage(pages, QStringLiteral("DDL"))) return QString();
        return TMainRoad::ShownMemoText(pages);
    }
    // Clicks the first tab as a user would, waits until the page has really changed and lets the
    // window settle briefly. An editor without pages is left alone.
    void BackToFirstPage(QWidget* editor) {
        if (QTabWidget* pages = TMainRoad::EditorPages(editor)) {
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(0).center());
            road.WaitFor([&] { return pages->currentIndex() == 0; }, 5000);
            road.Settle(50);
        }
    }
    // Reads one value of the first row; the column counts from 0. No row gives an empty string, so
    // a missing object shows up as a failed comparison. The cursor runs on the fixture's own
    // connection, so the answer comes from the server and not from what an editor holds.
    QString Field(const QString& sql, int column) {
        std::unique_ptr<TKLR_Cursor> q(connection->NewCursor());
        q->GetSQL().Add(sql);
        q->Open();
        const QString text = q->GetEof() ? QString() : q->GetFieldAsString(column);
        q->Close();
        return text;
    }
    // The module's page and its parts, found by their names (the page's classes live in the module)
    static QWidget* Page(QWidget* editor, const char* name) { return editor->findChild<QWidget*>(QLatin1String(name)); }
    // Hands out the model, not the view, because the tests read and write cells through it. Null
    // means that the page has no table of that name.
    static QAbstractItemModel* Grid(QWidget* page, const char* name) {
        auto* grid = page->findChild<QTableView*>(QLatin1String(name));
        return grid ? grid->model() : nullptr;
    }
    static TSyntaxMemo* Memo(QWidget* page) { return page->findChild<TSyntaxMemo*>(QStringLiteral("memSource")); }
    // The page's command, from its toolbar button where one shows, else triggered as its short-cut does
    void Command(QWidget* editor, QWidget* page, const char* name) {
        // A button that could be pressed ends the helper here. Otherwise the action is looked up
        // on the page and must be enabled, because trigger() does nothing on a disabled action.
        if (road.PressToolButton(editor, QLatin1String(name))) return;
        auto* a = page->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Types over the pane's text as a user does
    void TypeSource(TSyntaxMemo* memo, const QString& text) {
        // The click gives the pane the keyboard focus before Ctrl+A and Delete empty it.
        road.ClickWidget(memo);
        road.Key(memo, Qt::Key_A, Qt::ControlModifier);
        road.Key(memo, Qt::Key_Delete);
        const QStringList lines = text.split(u'\n');
        // Return is pressed between lines only, so the text gains no trailing line break. A body
        // of four lines such as "BEGIN\n  SET b ...\n  SET c ...\nEND" takes three Returns.
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) road.Key(memo, Qt::Key_Return);
            road.Type(memo, lines[i]);
        }
        // Flushed once, after the last line is in, so that the change is passed on before a caller
        // reads the DDL or saves.
        memo->FlushTextChanged();
    }
    // A parameter row's cells written through the grid's model, as its editors do
    // (columns: number, "Type", "Parameter", "Datatype", "Length", "Scale")
    static void SetRow(QAbstractItemModel* m, int row, const QString& direction, const QString& name, const QString& type,
                       const QString& length = QString(), const QString& scale = QString()) {
        // An empty argument leaves its cell untouched, which is how the function's result row is
        // filled without a direction or a name. The datatype is the one cell written on every
        // call, and it comes before length and scale. Each check reports the row and lets the
        // remaining cells be written.
        if (!direction.isEmpty()) EXPECT_TRUE(m->setData(m->index(row, 1), direction, Qt::EditRole)) << row;
        if (!name.isEmpty()) EXPECT_TRUE(m->setData(m->index(row, 2), name, Qt::EditRole)) << row;
        EXPECT_TRUE(m->setData(m->index(row, 3), type, Qt::EditRole)) << row;
        if (!length.isEmpty()) EXPECT_TRUE(m->setData(m->index(row, 4), length, Qt::EditRole)) << row;
        if (!scale.isEmpty()) EXPECT_TRUE(m->setData(m->index(row, 5), scale, Qt::EditRole)) << row;
    }

    std::unique_ptr<TKLR_Connection> connection;
    // Declared after the connection, so that member destruction, which runs in reverse order,
    // would also free the schema first.
    std::unique_ptr<IKLR_Schema, FreeRoadSchema> schema;
    // Guarded pointers: a window destroyed during a test turns null here and is not deleted twice.
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(MyRoutinePagesRoad, AProcedureAFunctionAndAViewAreMadeOnTheirPagesSavedAndReadBack) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    // The process id in the name keeps test processes running at the same time on one server out
    // of each other's database.
    const QString db = QStringLiteral("klrtest_myroadroutines_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    {
        // A connection of its own makes the table and the view, and ends with this block. Both
        // exist before Open creates the schema that will list them.
        auto c = klrmytest::NewServerConnection(db);
        c->Connect();
        c->ExecuteDirect(QStringLiteral("CREATE TABLE t_items (id INT PRIMARY KEY, name VARCHAR(20), price DECIMAL(10,2))"));
        c->ExecuteDirect(QStringLiteral("CREATE VIEW v_items AS SELECT id, name FROM t_items"));
    }
    Open(db);

    // The procedure: three parameters from the toolbar, one of each direction, and a comment
    auto* procEditor = Shown(TfrmEditProcedure::CreateNew(road.Main(), schema.get(), nullptr));
    QWidget* proc = Page(procEditor, "frmMySQLEditorProcedureFrame");
    ASSERT_NE(proc, nullptr);
    procEditor->cbObjects->setEditText(QStringLiteral("p_calc"));
    QAbstractItemModel* params = Grid(proc, "grdParameters");
    ASSERT_NE(params, nullptr);
    // Each command appends one row; the count is checked before any cell is written, as SetRow
    // addresses rows by index.
    for (int i = 0; i < 3; ++i) Command(procEditor, proc, "aNewParameter");
    ASSERT_EQ(params->rowCount(), 3);
    // Length and scale are passed only where the type needs them: none for Integer, 20 for
    // VarChar, 10 and 2 for Decimal. The server's answer below is compared with exactly these
    // values.
    SetRow(params, 0, QStringLiteral("IN"), QStringLiteral("a"), QStringLiteral("Integer"));
    SetRow(params, 1, QStringLiteral("OUT"), QStringLiteral("b"), QStringLiteral("VarChar"), QStringLiteral("20"));
    SetRow(params, 2, QStringLiteral("INOUT"), QStringLiteral("c"), QStringLiteral("Decimal"), QStringLiteral("10"), QStringLiteral("2"));
    TypeSource(Memo(proc), QStringLiteral("BEGIN\n  SET b = CONCAT('x', a);\n  SET c = c * 2;\nEND"));
    ASSERT_NE(procEditor->Procedure(), nullptr);
    // The comment typed on the window's "Description" page
    {
        QTabWidget* pages = TMainRoad::EditorPages(procEditor);
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("Description")));
        auto* description = procEditor->findChild<QPlainTextEdit*>(QStringLiteral("memDescription"));
        ASSERT_NE(description, nullptr);
        road.ClickWidget(description);
        road.Type(description, QStringLiteral("doubles c"));
        BackToFirstPage(procEditor);
    }
    road.Picture(QStringLiteral("mysql-procedure-page"));
    const QString procDDL = DDL(procEditor);
    EXPECT_TRUE(procDDL.contains(QStringLiteral("INOUT"), Qt::CaseInsensitive)) << qPrintable(procDDL);
    EXPECT_TRUE(procDDL.contains(QStringLiteral("OUT"), Qt::CaseInsensitive)) << qPrintable(procDDL);
    BackToFirstPage(procEditor);
    // Empties the list of shown texts, so the failure message below carries only what appeared
    // during the save.
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(procEditor, QStringLiteral("aSaveObject")));
    // The procedure ceasing to be new is the sign that the save went through; only then is the
    // server asked.
    ASSERT_TRUE(road.WaitFor([&] { return procEditor->Procedure() && !procEditor->Procedure()->IsNew(); }, 10000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    // Joins the parameters in their declared order into one string, so a single comparison covers
    // direction, name, type and order. Integer comes back as int(11), because the server reports
    // its default display width.
    const QString stored = Field(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(parameter_mode, ' ', parameter_name, ' ', dtd_identifier) "
                                                 "ORDER BY ordinal_position SEPARATOR ', ') FROM information_schema.parameters "
                                                 "WHERE specific_schema = '%1' AND specific_name = 'p_calc'").arg(db), 0);
    EXPECT_EQ(stored.toLower(), "in a int(11), out b varchar(20), inout c decimal(10,2)");
    EXPECT_EQ(Field(QStringLiteral("SELECT routine_comment FROM information_schema.routines WHERE routine_schema = '%1' "
                                   "AND routine_name = 'p_calc'").arg(db), 0),
              "doubles c");

    // The function: its result row DECIMAL(10,2), one parameter
    auto* fnEditor = Shown(TfrmEditFunction::CreateNew(road.Main(), schema.get(), nullptr));
    QWidget* fn = Page(fnEditor, "frmMySQLEditorFunctionFrame");
    ASSERT_NE(fn, nullptr);
    fnEditor->cbObjects->setEditText(QStringLiteral("f_price"));
    QAbstractItemModel* rows = Grid(fn, "grdParameters");
    ASSERT_NE(rows, nullptr);
    // Unlike the procedure's grid, this one starts with a row: row 0 holds the return type, so the
    // first real parameter lands in row 1.
    ASSERT_EQ(rows->rowCount(), 1) << "the result row";
    SetRow(rows, 0, QString(), QString(), QStringLiteral("Decimal"), QStringLiteral("10"), QStringLiteral("2"));
    Command(fnEditor, fn, "aNewParameter");
    SetRow(rows, 1, QString(), QStringLiteral("qty"), QStringLiteral("Integer"));
    TypeSource(Memo(fn), QStringLiteral("BEGIN\n  RETURN qty * 1.25;\nEND"));
    road.Picture(QStringLiteral("mysql-function-page"));
    const QString fnDDL = DDL(fnEditor);
    // Either spacing after the comma is accepted, as both mean the same type.
    EXPECT_TRUE(fnDDL.contains(QStringLiteral("RETURNS Decimal(10, 2)"), Qt::CaseInsensitive) ||
                fnDDL.contains(QStringLiteral("RETURNS Decimal(10,2)"), Qt::CaseInsensitive))
        << qPrintable(fnDDL);
    BackToFirstPage(fnEditor);
    ASSERT_TRUE(road.PressToolButton(fnEditor, QStringLiteral("aSaveObject")));
    ASSERT_TRUE(road.WaitFor([&] { return fnEditor->Function() && !fnEditor->Function()->IsNew(); }, 10000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(Field(QStringLiteral("SELECT dtd_identifier FROM information_schema.routines WHERE routine_schema = '%1' "
                                   "AND routine_name = 'f_price'").arg(db), 0).toLower(),
              "decimal(10,2)");
    // Calls the stored function itself: 4 * 1.25 is 5, and the DECIMAL(10,2) result shows it as
    // 5.00, so the body and the scale are both proved.
    EXPECT_EQ(Field(QStringLiteral("SELECT `%1`.f_price(4)").arg(db), 0), "5.00");

    // The view: its query changed
    schema->RefreshObjectList(otView);
    // The view was made by plain SQL, so the schema's list is refreshed first and the object then
    // looked up by name. This editor opens an existing view, where the other two started with new
    // objects.
    auto* view = Supports<IKLR_View>(schema->GetViews()->ByName(QStringLiteral("v_items"), QString(), false));
    ASSERT_NE(view, nullptr);
    auto* viewEditor = Shown(TfrmEditView::Create(road.Main(), schema.get(), nullptr, view));
    QWidget* page = Page(viewEditor, "frmMySQLEditorViewFrame");
    ASSERT_NE(page, nullptr);
    QAbstractItemModel* columns = Grid(page, "grdColumns");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->rowCount(), 2);
    TypeSource(Memo(page), QStringLiteral("SELECT id, name, price, price * 2 AS doubled FROM t_items WHERE price > 0"));
    // The new query yields four columns while the grid still has the two of the old one, id and
    // name. Two rows are added and named in the order of the query: price at index 2, doubled at
    // index 3.
    Command(viewEditor, page, "aAddColumn");
    Command(viewEditor, page, "aAddColumn");
    ASSERT_EQ(columns->rowCount(), 4);
    EXPECT_TRUE(columns->setData(columns->index(2, 1), QStringLiteral("price"), Qt::EditRole));
    EXPECT_TRUE(columns->setData(columns->index(3, 1), QStringLiteral("doubled"), Qt::EditRole));
    road.Picture(QStringLiteral("mysql-view-page"));
    const QString viewDDL = DDL(viewEditor);
    EXPECT_TRUE(viewDDL.contains(QStringLiteral("price > 0"))) << qPrintable(viewDDL);
    BackToFirstPage(viewEditor);
    ASSERT_TRUE(road.PressToolButton(viewEditor, QStringLiteral("aSave")));
    // An existing view has no change from new to saved to wait for, so the server's definition is
    // polled. The old query had no condition, so "> 0" can only come from the new one. The column
    // name is left out of the search because the server stores the query rewritten, with quoted
    // and qualified names.
    ASSERT_TRUE(road.WaitFor([&] {
        return Field(QStringLiteral("SELECT view_definition FROM information_schema.views WHERE table_schema = '%1' "
                                    "AND table_name = 'v_items'").arg(db), 0).contains(QStringLiteral("> 0"));
    }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(Field(QStringLiteral("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
                                   "WHERE table_schema = '%1' AND table_name = 'v_items'").arg(db), 0),
              "id,name,price,doubled");
}
