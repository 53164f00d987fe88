// Names that need quoting, made through the windows a user makes them with, on the MariaDB test
// server in the real program (the modules of the bin folder, a temporary KELDARA_HOME): a
// backquote, a single and a double quote, blanks, letters outside ASCII, reserved words and the
// longest name the server takes. For each kind (database, column, foreign key, view, procedure,
// function, account) every name is made in its editor or window, shown in the navigator (the
// Enterprise Manager for databases, the user manager for accounts), extracted as the program
// offers it, and dropped; each step checked on the server with a connection of the test's own.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <memory>

#include "fEditFunction.h"
#include "fEditProcedure.h"
#include "fEditSQL.h"
#include "fEditTable.h"
#include "fEditView.h"
#include "uShowObjectEditor.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLAdminAccount.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The names of the sweep, the last of the longest length the server takes for the kind
QStringList SweepNames(int longest) {
    // The list has nine names, and the foreign key test depends on that count: its table has one
    // column, c0 to c8, for each. The last name is the letter n repeated `longest` times, which
    // the callers set to 64 or 128.
    return {QStringLiteral("back`quote"), QStringLiteral("it's"),   QStringLiteral("say \"hi\""),
            QStringLiteral("two  blanks"), QStringLiteral("Zürich"), QStringLiteral("東京"),
            QStringLiteral("select"),      QStringLiteral("order"),  QString(longest, u'n')};
}
// A backquote inside the name is doubled before the outer pair is added, so back`quote becomes
// `back``quote`. The copy leaves the caller's string as it was.
QString Q(const QString& name) { return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`'; }
bool Reserved(const QString& name) {
    // These are the two reserved words in SweepNames. A reserved word added there must be added
    // here too, or the sweeps would expect it to be saved.
    return name.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("order"), Qt::CaseInsensitive) == 0;
}
// The module's refusal of a reserved word as a name
QString ReservedRefusal(const QString& name) {
    // The text is compared as it stands with what the program shows, so a change in the wording of
    // the message has to be made here as well.
    return QStringLiteral("Name \"%1\" is a reserved keyword. You must use another name.").arg(name);
}
// Whether the statement names the object: backquoted, or bare where the name needs no quotes
bool Names(const QString& ddl, const QString& name) {
    // The pattern admits plain ASCII identifiers. Names with blanks, quotes or letters outside
    // ASCII do not match it and must appear backquoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (ddl.contains(Q(name))) return true;
    // The bare form is refused for reserved words, because a view's own SELECT would otherwise
    // count as the name "select". The characters required on both sides stop a match inside a
    // longer word: "id" is found in "(id INT" but not in "valid". The name can go into the pattern
    // unescaped because `plain` has already limited it to letters, digits and underscores.
    return !Reserved(name) && plain.match(name).hasMatch() &&
           ddl.contains(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_`])") + name + QStringLiteral("($|[^A-Za-z0-9_`])")));
}
QString Lit(const QString& text) {
    // Backslashes are doubled because MySQL reads them as escapes in string literals by default,
    // and single quotes are doubled to keep the literal open: it's becomes 'it''s'.
    return u'\'' + QString(text).replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The fixture drives the program through `road` and checks the outcome through `check`, a separate
// connection, so a result counts when the server has it and not merely when a window shows it.
// Connected has to run first: it sets the connection, the schema caption and the answers to
// prompts on which the other helpers depend.
class MyNamesRoad : public MainRoadTest {
protected:
    void SetUp() override {
        MainRoadTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        db = QStringLiteral("klrtest_mynames_%1").arg(QCoreApplication::applicationPid());
        // A grid's cell editor is its own view's: no view is told of another's
        s_strayEditors.clear();
        // Qt takes a plain function pointer as message handler, so the lambda cannot capture
        // anything, and what it needs lives in static members. Messages are passed on to the
        // previous handler, so nothing disappears from the test's output.
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QLatin1String("called with an editor that does not belong to this view"))) s_strayEditors << text;
            if (s_previous) s_previous(type, context, text);
        });
    }
    void TearDown() override {
        // A window that was closed and destroyed has already turned its QPointer null and is
        // skipped. The others are deleted while the handler is still installed, so a stray editor
        // message from their destruction is caught too.
        for (QPointer<QWidget>& w : windows)
            if (w) delete w.data();
        qInstallMessageHandler(s_previous);
        EXPECT_TRUE(s_strayEditors.isEmpty()) << qPrintable(s_strayEditors.join(u'\n'));
        MainRoadTest::TearDown();
    }
    // Shared by the tests of the process, therefore emptied in SetUp before the handler is
    // installed.
    static inline QStringList s_strayEditors;
    static inline QtMessageHandler s_previous = nullptr;
    // The program started, the test server registered with the run's login, the test's database
    // made (with `sql` run in it) and connected from its popup in the Enterprise Manager; the
    // navigator's tree, nil on failure
    QTreeView* Connected(std::initializer_list<const char*> sql) {
        // The database has to exist before `check` can connect to it. The statements in `sql` run
        // before the program starts, so their tables are there when the navigator reads the
        // schema.
        scratch = std::make_unique<KMySQLRoadDatabase>(db, QStringLiteral("CHARACTER SET utf8mb4"));
        check = klrmytest::NewServerConnection(db);
        check->Connect();
        for (const char* s : sql) check->ExecuteDirect(QString::fromUtf8(s));
        if (!road.Start()) return nullptr;
        caption = QStringLiteral("MariaDB names %1").arg(QCoreApplication::applicationPid());
        if (!klrmytest::RoadConnected(road, caption, db)) return nullptr;
        // This caption is the root of the paths that Folder and OpenFromNavigator build, so it
        // must be set before either is called.
        schemaNode = QStringLiteral("Schema: ") + db;
        // Every question of a save or a drop answered yes
        road.Respond([this](const KPromptRequest& r, KPromptAnswer& a) {
            // A question for a name is answered only while `input` holds one. With an empty
            // `input` it falls through to the next test and is left unhandled, so an unexpected
            // question is not confirmed by accident.
            if (r.kind == KPromptRequest::Input && !input.isEmpty()) {
                a.result = mrOk;
                a.value = input;
                return true;
            }
            if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
            // Yes is given where the prompt offers it and OK otherwise, so plain messages are
            // dismissed by the same rule.
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return true;
        });
        return road.NavigatorTree();
    }
    // Gives null when there is no navigator. The schema belongs to the navigator and is asked for
    // anew at each call, not kept.
    IKLR_Schema* Schema() { return road.Navigator() ? road.Navigator()->GetDefaultSchema() : nullptr; }
    // The captions below a folder of the schema after the navigator's refresh
    QStringList Folder(const QStringList& below) {
        QTreeView* tree = road.NavigatorTree();
        EXPECT_TRUE(road.PressToolButton(road.Navigator(), QStringLiteral("aRefreshFromDatabase")));
        road.Settle(50);
        QStringList path{schemaNode};
        path << below;
        // The path is opened from the root down, one level per round: for Views first the schema
        // node, then the schema node with "Views". Each index is looked up again from its
        // captions, since an index kept from before an expansion may no longer be valid.
        for (int i = 1; i <= path.size(); ++i) {
            const QModelIndex node = road.Node(tree, path.mid(0, i));
            // A missing node gives a list with one marker text instead of an empty list. Otherwise
            // a caller that expects an empty folder would pass when the folder itself could not be
            // found.
            if (!node.isValid()) return {QStringLiteral("<no node ") + path.mid(0, i).join(u'/') + u'>'};
            road.Expand(tree, node);
            road.Settle(20);
        }
        return TMainRoad::Children(tree, road.Node(tree, path));
    }
    // The editor a double click on the navigator's node opens, of that class
    QWidget* OpenFromNavigator(const QStringList& below, const char* editorClass) {
        QTreeView* tree = road.NavigatorTree();
        QStringList path{schemaNode};
        path << below;
        const QModelIndex at = road.Node(tree, path);
        if (!at.isValid()) {
            ADD_FAILURE() << qPrintable(road.NodeMiss());
            return nullptr;
        }
        // The windows open before the double click are remembered, so that an editor of the same
        // class left open earlier is not returned as the new one.
        const QList<QWidget*> before = road.MdiWindows();
        road.DoubleClick(tree, at);
        QWidget* editor = nullptr;
        // The result of the wait is not used. A timeout leaves `editor` null, which is reported
        // below and handed to the caller.
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (w->inherits(editorClass) && !before.contains(w)) editor = w;
            return editor != nullptr;
        }, 10000);
        EXPECT_NE(editor, nullptr) << editorClass << ' ' << qPrintable(path.join(u'/') + u'\n' + road.ShownTexts().join('\n'));
        if (editor) windows << QPointer<QWidget>(editor);
        return editor;
    }
    template <class T>
    T* Shown(T* made) {
        // The editor is entered in `windows` before the wait, so TearDown deletes it even if it
        // does not reach the main window's work area within ten seconds. It is returned in that
        // case too, with the failure already recorded.
        T* editor = KLR_Shown(made);
        windows << QPointer<QWidget>(editor);
        EXPECT_TRUE(road.WaitFor([&] { return editor && road.ShownInMdiArea(editor); }, 10000));
        return editor;
    }
    void Close(QWidget* editor) {
        if (!editor) return;
        // Closing may destroy the widget, so the wait goes through a QPointer: a deleted window
        // and a merely hidden one both count as closed.
        QPointer<QWidget> w(editor);
        road.CloseMdiWindow(editor);
        road.WaitFor([&] { return w.isNull() || !w->isVisible(); }, 5000);
    }
    // The editor's DDL page: the statement it extracts
    QString DDL(QWidget* editor) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        // The marker text contains none of the swept names, so a missing page fails the caller's
        // check and tells why in its message.
        if (!pages || !road.ShowPage(pages, QStringLiteral("DDL"))) return QStringLiteral("<no DDL page>");
        const QString text = TMainRoad::ShownMemoText(pages);
        // The text has been read by now. The editor goes back to its first page, so callers can go
        // on with its fields after asking for the DDL.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(0).center());
        road.WaitFor([&] { return pages->currentIndex() == 0; }, 5000);
        return text;
    }
    // Types over the pane's text as a user does
    void TypeSource(TSyntaxMemo* memo, const QString& text) {
        // The click gives the pane the keyboard focus. Selecting the whole text and deleting it
        // removes whatever the new editor offers, so the typed source stands alone. The flush at
        // the end matters because callers ask for the DDL straight afterwards.
        road.ClickWidget(memo);
        road.Key(memo, Qt::Key_A, Qt::ControlModifier);
        road.Key(memo, Qt::Key_Delete);
        road.Type(memo, text);
        memo->FlushTextChanged();
    }
    QString Value(const QString& sql) { return klrmytest::FirstValue(check.get(), sql); }
    QString Count(const QString& table, const QString& where) {
        // The answer is text, so callers compare it with "0" or "1". The condition has to name the
        // schema itself, because information_schema covers the whole server. DATABASE() in it
        // means the test's database, to which `check` is connected.
        return Value(QStringLiteral("SELECT COUNT(*) FROM information_schema.") + table + QStringLiteral(" WHERE ") + where);
    }

    // An object of each name: made (in a new editor), listed in the navigator, opened there by a
    // double click with its DDL, dropped from that editor
    struct TKind {
        // A path and not a single caption: foreign keys lie two levels below the schema.
        QStringList folder;        // the navigator's, below the schema
        const char* editorClass;   // opened from the navigator
        const char* saveAction;
        const char* dropAction;
        // Returning null tells Sweep that the editor could not be prepared, and the sweep ends
        // there. The foreign key test passes no function, since it makes its objects itself and
        // enters at ShownExtractedAndDropped.
        std::function<QWidget*(const QString& name)> make;   // the new editor, filled in
        // Polled after a save until it gives "1" and after a drop until it gives "0".
        std::function<QString(const QString& name)> stored;  // the count of that name on the server
        // The caption in the navigator is taken to be the name itself unless a kind sets another
        // function here.
        std::function<QString(const QString& name)> node = [](const QString& name) { return name; };
        // The module refuses a reserved word as the name of this kind (its save says so, nothing
        // is made; the window stays open with the user's text)
        bool refusesReserved = false;
    };
    // The work has two phases. The names are first made and saved one after another, then those
    // the server accepted are looked up, extracted and dropped together, so the navigator has to
    // show them side by side.
    void Sweep(const TKind& kind, const QStringList& names) {
        QStringList made;
        for (const QString& n : names) {
            SCOPED_TRACE(n.toStdString());
            QWidget* editor = kind.make(n);
            ASSERT_NE(editor, nullptr);
            // Cleared just before the save, so that a refusal found below belongs to this name and
            // not to an earlier one.
            road.ClearShown();
            ASSERT_TRUE(road.PressToolButton(editor, QLatin1String(kind.saveAction)));
            // A refused name is waited for in the shown texts, then the server must still count
            // zero. The editor stays open and is deleted by TearDown, and the name does not enter
            // `made`, so the second phase does not look for it.
            if (kind.refusesReserved && Reserved(n)) {
                EXPECT_TRUE(road.WaitFor([&] { return road.ShownTexts().join(u'\n').contains(ReservedRefusal(n)); }, 10000))
                    << qPrintable(road.ShownTexts().join(u'\n'));
                EXPECT_EQ(kind.stored(n), QStringLiteral("0"));
                continue;
            }
            // The save is judged by the server's count, polled for up to ten seconds. When it does
            // not arrive, the texts shown by the program explain the failure.
            EXPECT_TRUE(road.WaitFor([&] { return kind.stored(n) == QLatin1String("1"); }, 10000))
                << qPrintable(road.ShownTexts().join(u'\n'));
            made << n;
            Close(editor);
        }
        ShownExtractedAndDropped(kind, made);
    }
    void ShownExtractedAndDropped(const TKind& kind, const QStringList& names) {
        // The folder is read once, before the first drop, so later names are compared with the
        // complete list and not with one that shrinks.
        const QStringList listed = Folder(kind.folder);
        for (const QString& n : names) {
            SCOPED_TRACE(n.toStdString());
            EXPECT_TRUE(listed.contains(kind.node(n))) << qPrintable(listed.join(u','));
            QWidget* editor = OpenFromNavigator(QStringList(kind.folder) << kind.node(n), kind.editorClass);
            // The failure has already been recorded by OpenFromNavigator. Going on with the next
            // name still drops the remaining objects.
            if (!editor) continue;
            const QString ddl = DDL(editor);
            EXPECT_TRUE(Names(ddl, n)) << qPrintable(ddl);
            road.ClearShown();
            ASSERT_TRUE(road.PressToolButton(editor, QLatin1String(kind.dropAction)));
            EXPECT_TRUE(road.WaitFor([&] { return kind.stored(n) == QLatin1String("0"); }, 10000))
                << qPrintable(road.ShownTexts().join(u'\n'));
            Close(editor);
        }
        // The folder must exist and be empty after the drops. This works because Connected's
        // statements create no other object of the kind being swept.
        EXPECT_EQ(Folder(kind.folder), QStringList());
    }

    QString db, schemaNode, caption;
    QString input;  // the answer to the program's questions for a name
    // Declared before `check` on purpose of order: members are destroyed in reverse, so the
    // connection goes before the object that holds the database.
    std::unique_ptr<KMySQLRoadDatabase> scratch;
    std::unique_ptr<TKLR_Connection> check;
    // Guarded pointers, because the program may destroy a window long before TearDown goes through
    // this list.
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(MyNamesRoad, ViewsAreMadeShownExtractedAndDropped) {
    // Table t is what the views select from. It does not disturb the final check, which looks at
    // the "Views" folder.
    ASSERT_NE(Connected({"CREATE TABLE t (id INT PRIMARY KEY)"}), nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    TKind kind{{QStringLiteral("Views")}, "TfrmEditView", "aSave", "aDrop",
               [&](const QString& n) -> QWidget* {
                   auto* editor = Shown(TfrmEditView::CreateNew(road.Main(), Schema(), nullptr));
                   QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorViewFrame"));
                   if (!page) return nullptr;
                   // The name goes into the editor's combo box as text. The DDL page is read below
                   // before anything is saved, so quoting is checked first in the generated
                   // statement and later in the stored view.
                   editor->cbViews->setEditText(n);
                   // set, not typed: the completion list typing "FROM t" opens would want a screen the
                   // offscreen platform does not have at its place
                   auto* memo = page->findChild<TSyntaxMemo*>(QStringLiteral("memSource"));
                   memo->setText(QStringLiteral("SELECT id FROM t"));
                   memo->FlushTextChanged();
                   const QString ddl = DDL(editor);
                   EXPECT_TRUE(Names(ddl, n)) << qPrintable(ddl);
                   return editor;
               },
               [&](const QString& n) { return Count(QStringLiteral("VIEWS"), QStringLiteral("TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ") + Lit(n)); }};
    kind.refusesReserved = true;
    // MySQL and MariaDB take identifiers of up to 64 characters for databases, tables, columns,
    // views, routines and constraints.
    Sweep(kind, SweepNames(64));
}

TEST_F(MyNamesRoad, ProceduresAreMadeShownExtractedAndDropped) {
    ASSERT_NE(Connected({}), nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    TKind kind{{QStringLiteral("Stored Procedures")}, "TfrmEditProcedure", "aSaveObject", "aDropObject",
               [&](const QString& n) -> QWidget* {
                   auto* editor = Shown(TfrmEditProcedure::CreateNew(road.Main(), Schema(), nullptr));
                   QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorProcedureFrame"));
                   if (!page) return nullptr;
                   editor->cbObjects->setEditText(n);
                   // The body is typed key by key, unlike the view's source, so the pane's own
                   // handling of keystrokes takes part in the test.
                   TypeSource(page->findChild<TSyntaxMemo*>(QStringLiteral("memSource")), QStringLiteral("BEGIN SELECT 1; END"));
                   const QString ddl = DDL(editor);
                   EXPECT_TRUE(Names(ddl, n)) << qPrintable(ddl);
                   return editor;
               },
               [&](const QString& n) {
                   // ROUTINES holds procedures and functions together, so the type belongs in the
                   // condition. Without it a function of the same name would be counted as well.
                   return Count(QStringLiteral("ROUTINES"),
                                QStringLiteral("ROUTINE_SCHEMA = DATABASE() AND ROUTINE_TYPE = 'PROCEDURE' AND ROUTINE_NAME = ") + Lit(n));
               }};
    kind.refusesReserved = true;
    Sweep(kind, SweepNames(64));
}

TEST_F(MyNamesRoad, FunctionsAreMadeShownExtractedAndDropped) {
    ASSERT_NE(Connected({}), nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    TKind kind{{QStringLiteral("Stored Functions")}, "TfrmEditFunction", "aSaveObject", "aDropObject",
               [&](const QString& n) -> QWidget* {
                   auto* editor = Shown(TfrmEditFunction::CreateNew(road.Main(), Schema(), nullptr));
                   QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorFunctionFrame"));
                   if (!page) return nullptr;
                   editor->cbObjects->setEditText(n);
                   auto* grid = page->findChild<QTableView*>(QStringLiteral("grdParameters"));
                   // A new function is expected to start with exactly one row in this grid. Any
                   // other count gives null, which stops the sweep before the type is written into
                   // the wrong row.
                   if (!grid || grid->model()->rowCount() != 1) return nullptr;
                   // The type is set through the model in column 3, without opening a cell editor.
                   EXPECT_TRUE(grid->model()->setData(grid->model()->index(0, 3), QStringLiteral("Integer"), Qt::EditRole));
                   TypeSource(page->findChild<TSyntaxMemo*>(QStringLiteral("memSource")), QStringLiteral("BEGIN RETURN 7; END"));
                   const QString ddl = DDL(editor);
                   EXPECT_TRUE(Names(ddl, n)) << qPrintable(ddl);
                   return editor;
               },
               [&](const QString& n) {
                   return Count(QStringLiteral("ROUTINES"),
                                QStringLiteral("ROUTINE_SCHEMA = DATABASE() AND ROUTINE_TYPE = 'FUNCTION' AND ROUTINE_NAME = ") + Lit(n));
               }};
    kind.refusesReserved = true;
    Sweep(kind, SweepNames(64));
}

// Columns of each name typed into the table editor's fields page of a new table; listed below the
// table's "Fields" in the navigator, in the DDL of the stored table, then deleted on the fields
// page and saved
TEST_F(MyNamesRoad, ColumnsAreMadeInTheTableEditorShownExtractedAndDropped) {
    ASSERT_NE(Connected({}), nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    // "id" comes first and is not part of the sweep: it remains as the table's one column after
    // the others are deleted. Together with the nine swept names this makes ten rows.
    QStringList names = QStringList{QStringLiteral("id")} + SweepNames(64);
    auto stored = [&](const QString& n) {
        return Count(QStringLiteral("COLUMNS"), QStringLiteral("TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'cols' AND COLUMN_NAME = ") + Lit(n));
    };
    auto* editor = Shown(TfrmEditTable::CreateNew(road.Main(), Schema(), nullptr));
    ASSERT_NE(editor, nullptr);
    QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"));
    ASSERT_NE(page, nullptr);
    auto* grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    road.ClickWidget(editor->cbTables);
    // The proposed table name is selected so that typing replaces it instead of being added to it.
    editor->cbTables->lineEdit()->selectAll();
    road.Type(editor->cbTables, QStringLiteral("cols"));
    road.Settle(50);
    for (int row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(names[row].toStdString());
        // A new table already has its first row, so a column is added from the second name on. The
        // wait makes sure that the new row is in the model before its cell is addressed.
        if (row > 0) {
            ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aAddColumn")));
            ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == row + 1; }, 5000));
        }
        const QModelIndex cell = grid->model()->index(row, 2);
        road.DoubleClick(grid, cell);
        // The cell editor is found as the index widget of the cell and may appear a moment after
        // the double click, so typing has to wait for it.
        ASSERT_TRUE(road.WaitFor([&] { return grid->indexWidget(cell) != nullptr; }, 5000));
        QWidget* edit = grid->indexWidget(cell);
        // Selecting the text lets the typed name replace what the cell held before.
        if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
        road.Type(edit, names[row]);
        // Return commits the text to the model, and the comparison below would otherwise still see
        // the old value. Column 2 holds the name and column 3 the type.
        road.Key(edit, Qt::Key_Return);
        road.Settle(20);
        EXPECT_EQ(grid->model()->index(row, 2).data().toString(), names[row]);
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, 3), QStringLiteral("Integer")));
    }
    const QString made = DDL(editor);
    for (const QString& n : names) EXPECT_TRUE(Names(made, n)) << qPrintable(n + u'\n' + made);
    // The reserved words are refused as column names: the save says so for each, nothing is made;
    // their rows deleted, the save goes through
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
    for (const QString& n : names)
        if (Reserved(n))
            EXPECT_TRUE(road.WaitFor([&] { return road.ShownTexts().join(u'\n').contains(ReservedRefusal(n)); }, 10000))
                << qPrintable(road.ShownTexts().join(u'\n'));
    // One refused column must stop the whole table, so the check is for the table and not for
    // single columns.
    EXPECT_EQ(Count(QStringLiteral("TABLES"), QStringLiteral("TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'cols'")), QStringLiteral("0"));
    QStringList kept;
    for (const QString& n : names)
        if (!Reserved(n)) kept << n;
    for (const QString& n : names) {
        if (!Reserved(n)) continue;
        int row = -1;
        // The row is searched again for each word, because deleting one row moves those below it
        // up.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 2).data().toString() == n) row = r;
        ASSERT_GE(row, 0) << qPrintable(n);
        const int rows = grid->model()->rowCount();
        // The click makes this row the current one, on which the delete action works. The row
        // count taken before it tells when the deletion has happened.
        road.Click(grid, grid->model()->index(row, 2));
        ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aDelColumn")));
        ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == rows - 1; }, 5000));
    }
    // From here on `names` means the eight columns that remain of the ten: "id" and the swept
    // names without "select" and "order".
    names = kept;
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
    for (const QString& n : names)
        EXPECT_TRUE(road.WaitFor([&] { return stored(n) == QLatin1String("1"); }, 10000))
            << qPrintable(n + u'\n' + road.ShownTexts().join(u'\n'));
    Close(editor);

    const QStringList listed = Folder({QStringLiteral("Tables"), QStringLiteral("cols"), QStringLiteral("Fields")});
    // The lists are compared as a whole, so the navigator must show the columns in the order in
    // which they were made, with none added.
    EXPECT_EQ(listed, names);
    // The stored table's DDL, then every column but the first deleted on the fields page
    auto* stored_ = qobject_cast<TfrmEditTable*>(OpenFromNavigator({QStringLiteral("Tables"), QStringLiteral("cols")}, "TfrmEditTable"));
    ASSERT_NE(stored_, nullptr);
    const QString ddl = DDL(stored_);
    for (const QString& n : names) EXPECT_TRUE(Names(ddl, n)) << qPrintable(n + u'\n' + ddl);
    // The page and the grid belonged to the editor that has just been closed, so both are fetched
    // anew from the one opened from the navigator.
    page = stored_->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"));
    ASSERT_NE(page, nullptr);
    grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), names.size());
    // Row 1 is deleted again and again while the rows below move up. With eight rows `left` runs
    // from 8 down to 2, which makes seven deletions and leaves row 0, "id".
    for (int left = int(names.size()); left > 1; --left) {
        road.Click(grid, grid->model()->index(1, 2));
        ASSERT_TRUE(road.PressToolButton(stored_, QStringLiteral("aDelColumn")));
        ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == left - 1; }, 5000)) << left;
    }
    // the table's definition as it will be: the first column alone
    const QString left = DDL(stored_);
    // The names must be gone from the generated definition before the save. The stored table is
    // then checked after it.
    for (const QString& n : names.mid(1)) EXPECT_FALSE(Names(left, n)) << qPrintable(n + u'\n' + left);
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(stored_, QStringLiteral("aSave")));
    for (const QString& n : names.mid(1))
        EXPECT_TRUE(road.WaitFor([&] { return stored(n) == QLatin1String("0"); }, 10000))
            << qPrintable(n + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_EQ(stored(QStringLiteral("id")), QStringLiteral("1"));
    Close(stored_);
    EXPECT_EQ(Folder({QStringLiteral("Tables"), QStringLiteral("cols"), QStringLiteral("Fields")}), QStringList{QStringLiteral("id")});
}

// Foreign keys of each name made on the constraint page of the table editor (one save for all);
// listed in the navigator's "Foreign Key Constraints", each opened there in its editor with its
// DDL and dropped from it
TEST_F(MyNamesRoad, ForeignKeysAreMadeInTheTableEditorShownExtractedAndDropped) {
    // One name goes to each of the columns c0 to c8 of table c, so this list and the CREATE TABLE
    // below must keep the same length.
    const QStringList names = SweepNames(64);
    // InnoDB is named because it is an engine that keeps foreign keys. Table p has a primary key
    // for them to refer to.
    ASSERT_NE(Connected({"CREATE TABLE p (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB",
                         "CREATE TABLE c (id INT NOT NULL PRIMARY KEY, c0 INT, c1 INT, c2 INT, c3 INT, c4 INT, c5 INT, c6 INT, c7 INT, "
                         "c8 INT) ENGINE=InnoDB"}),
              nullptr)
        << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    auto stored = [&](const QString& n) {
        return Count(QStringLiteral("REFERENTIAL_CONSTRAINTS"),
                     QStringLiteral("CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = 'c' AND CONSTRAINT_NAME = ") + Lit(n));
    };
    // The result is not needed. The call refreshes the navigator and opens the folder, so that the
    // node of table c can be found and double clicked.
    Folder({QStringLiteral("Tables")});
    auto* editor = qobject_cast<TfrmEditTable*>(OpenFromNavigator({QStringLiteral("Tables"), QStringLiteral("c")}, "TfrmEditTable"));
    ASSERT_NE(editor, nullptr);
    auto clickTab = [&](QTabWidget* tabs, const QString& caption) {
        int at = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(u'&') == caption) at = i;
        ASSERT_GE(at, 0) << qPrintable(caption);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(at).center());
        ASSERT_TRUE(road.WaitFor([&] { return tabs->currentIndex() == at; }, 5000));
        road.Settle(50);
    };
    QTest::mouseClick(editor->pcTable->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      editor->pcTable->tabBar()->tabRect(editor->pcTable->indexOf(editor->tsObjects)).center());
    ASSERT_TRUE(road.WaitFor([&] { return editor->pcTable->currentWidget() == editor->tsObjects; }, 5000));
    QTabWidget* objects = editor->pcTableObjects;
    ASSERT_NE(objects, nullptr);
    // A failed assertion inside the lambda leaves just the lambda. This wrapper ends the test as
    // well, so the loop does not start on the wrong page.
    ASSERT_NO_FATAL_FAILURE(clickTab(objects, QStringLiteral("Constraints")));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        editor->NewConstraint(ctForeignKeyConstraint);
        QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorConstraintFrame"));
        ASSERT_NE(page, nullptr);
        auto* refTables = page->findChild<QComboBox*>(QStringLiteral("cbRefTables"));
        auto* refKeys = page->findChild<QComboBox*>(QStringLiteral("cbRefConstraints"));
        auto* refAvail = page->findChild<QListWidget*>(QStringLiteral("lbRefAvail"));
        ASSERT_TRUE(refTables && refKeys && refAvail);
        // The page for the new constraint has to be visible and enabled before its lists are used.
        ASSERT_TRUE(road.WaitFor([&] { return refTables->isVisible() && refTables->isEnabled(); }, 5000));
        refTables->setCurrentIndex(refTables->findText(QStringLiteral("p")));
        // Setting the index in code does not emit `activated`, which Qt sends for a choice made by
        // the user. It is emitted by hand so that the editor reacts to the table, and below to the
        // key, as it would to a user.
        emit refTables->activated(refTables->currentIndex());
        const int key = refKeys->findText(QStringLiteral("p.PRIMARY"));
        ASSERT_GE(key, 0);
        refKeys->setCurrentIndex(key);
        emit refKeys->activated(key);
        // The constraint with index i takes column c and that number, so the fourth name uses c3.
        // Exactly one match is required, which also shows that the column is still on offer.
        const QList<QListWidgetItem*> found = refAvail->findItems(QStringLiteral("c%1").arg(i), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        road.DoubleClick(refAvail, refAvail->indexFromItem(found[0]));
        road.Settle(20);
        // The rename asks for a name, and the responder from Connected answers with `input`. It is
        // cleared straight afterwards so that no later question gets this name.
        input = names[i];
        editor->aConstraintRenameExecute();
        input.clear();
    }
    const QString ddl = DDL(editor);
    for (const QString& n : names) EXPECT_TRUE(Names(ddl, n) && ddl.contains(QStringLiteral("FOREIGN KEY"))) << qPrintable(n + u'\n' + ddl);
    road.ClearShown();
    // A single save creates the nine constraints, so one badly quoted name can keep the others
    // from being stored as well.
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
    for (const QString& n : names)
        EXPECT_TRUE(road.WaitFor([&] { return stored(n) == QLatin1String("1"); }, 10000))
            << qPrintable(n + u'\n' + road.ShownTexts().join(u'\n'));
    Close(editor);

    TKind kind{{QStringLiteral("Constraints"), QStringLiteral("Foreign Key Constraints")}, "TfrmEditConstraint", "aSave", "aDrop", nullptr,
               stored};
    // `refusesReserved` is left false: "select" and "order" are expected to be accepted as
    // constraint names, and the complete list is passed on.
    ShownExtractedAndDropped(kind, names);
}

namespace {

// The server registered with the administrator account of the test servers (skips without one);
// its node in the Enterprise Manager, invalid on failure
class MyAdminNamesRoad : public MyNamesRoad {
protected:
    // A skip or a failure in the base's SetUp returns from that method alone, so a skip has to be
    // asked for here before the administrator's connection is opened.
    void SetUp() override {
        MyNamesRoad::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(admin.Open());
        // The databases and accounts of this sweep have names of their own on the whole server
        // ("select", "東京", ...): two runs on one server take turns, the lock held by this
        // session until it ends
        ASSERT_EQ(AdminValue(QStringLiteral("SELECT GET_LOCK('klrtest_mysql_admin_names', 900)")), QStringLiteral("1"));
    }
    QModelIndex Registered() {
        if (!road.Start()) return {};
        caption = QStringLiteral("MariaDB names admin %1").arg(QCoreApplication::applicationPid());
        TKLR_ServerRegistration* s = klrmytest::RegisterRoadServer(road, caption, admin.user, admin.password, admin.host, admin.port);
        if (!s) return {};
        // The password is also set on the registration that came back, before the server's node is
        // used.
        s->Password = admin.password;
        // Questions for a name are not answered here, unlike in Connected, which the administrator
        // tests do not call.
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return true;
        });
        QTreeView* em = road.EnterpriseManagerTree();
        // Without a tree an invalid index is returned, so callers need to test just the index.
        return em ? road.Node(em, {QStringLiteral("Servers"), caption}) : QModelIndex();
    }
    // Runs on the administrator's connection and not on `check`, which stays null in these tests
    // because Connected is not called.
    QString AdminValue(const QString& sql) { return klrmytest::FirstValue(admin.shared.get(), sql); }
    // Runs the statement for each name, errors ignored (the clean-up at the end)
    void ForEachQuietly(const QStringList& names, const std::function<QString(const QString&)>& sql) {
        // The try block is inside the loop, so a statement that fails does not keep the remaining
        // names from being cleaned up. Swallowing the error is also needed because the callers run
        // this from a destructor, where an escaping exception would end the program.
        for (const QString& n : names) try {
                admin.shared->ExecuteDirect(sql(n));
            } catch (...) {
            }
    }
    // Logs in as that account; the server's refusal as the answer, empty when it let the account in
    QString LogIn(const QString& user, const QString& password) {
        // A fresh connection is made for each attempt, so the answer depends on the account as it
        // is now and not on an earlier session.
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(QString());
        c->SetServerName(admin.host);
        c->GetParams().SetValue(QStringLiteral("PORT"), admin.port);
        c->SetUserName(user);
        c->SetPassword(password);
        try {
            c->Connect();
            // CURRENT_USER() gives the account the server chose, such as order@%, and the part
            // before the @ is compared. A successful connection alone would not prove the name,
            // since the server can also match an anonymous account.
            const QString who = klrmytest::FirstValue(c.get(), QStringLiteral("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1)"));
            return who == user ? QString() : QStringLiteral("logged in as ") + who;
        } catch (const std::exception& e) {
            // An empty answer means success, so an error without a text is turned into "refused"
            // to keep the two apart.
            return QString::fromUtf8(e.what()).isEmpty() ? QStringLiteral("refused") : QString::fromUtf8(e.what());
        }
    }

    // Its shared connection holds the lock taken in SetUp. Closing that connection earlier would
    // let another run start on the same names.
    myreg::TAdminAccount admin;
};

}  // namespace

// Databases of each name made with the "Create New Database..." wizard on the server's
// "Databases", listed there, connected (the navigator shows its schema) and dropped from the
// database's popup
TEST_F(MyAdminNamesRoad, DatabasesAreMadeByTheWizardShownConnectedAndDropped) {
    const QStringList names = SweepNames(64);
    auto dropAll = [this, names] { ForEachQuietly(names, [](const QString& n) { return QStringLiteral("DROP DATABASE IF EXISTS ") + Q(n); }); };
    // The destructor runs the clean-up when the test ends, also when a failed assertion leaves it
    // early. It drops with IF EXISTS, so names that are already gone do no harm.
    struct Drop {
        std::function<void()> run;
        ~Drop() { run(); }
    } drop{dropAll};
    // Databases left by an interrupted run are removed first, or the wizard would meet names that
    // are already taken. Errors are not swallowed here, unlike in the clean-up.
    for (const QString& n : names) admin.shared->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Q(n));
    auto exists = [&](const QString& n) {
        return AdminValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ") + Lit(n));
    };
    ASSERT_TRUE(Registered().isValid()) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    QTreeView* em = road.EnterpriseManagerTree();
    const QStringList databases{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};
    // One responder for every round: the wizard gets the round's name
    QString current, typed;
    bool created = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = r.kind == KPromptRequest::Dialog ? qobject_cast<QWizard*>(r.dialog) : nullptr;
        // Other prompts are left unhandled by this responder.
        if (!wizard || !wizard->inherits("TfrmMySQLCreateDatabase")) return false;
        wizard->show();
        // The name field is used after one step forward in the wizard. If it is not found, the
        // dialog counts as handled but `created` stays false, so the wait in the loop reports the
        // failure.
        wizard->next();
        auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("edDBName"));
        if (!name) return true;
        road.ClickWidget(name);
        road.Type(name, current);
        // The text is read back from the field, so a name cut short or changed while typing shows
        // up separately from one the server stored wrongly.
        typed = name->text();
        wizard->button(QWizard::FinishButton)->click();
        // The wizard's own result is passed on as the answer, and `created` follows it. A Finish
        // that the wizard does not accept therefore leaves `created` false.
        a.result = wizard->result();
        created = a.result == QDialog::Accepted;
        return true;
    });
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        // The responder reads `current` by reference, so name and flag must be set before the menu
        // entry opens the wizard. A flag left true from the round before would satisfy the wait at
        // once.
        current = n;
        created = false;
        road.ClearShown();
        QMenu* popup = road.RightClick(em, road.Node(em, databases));
        ASSERT_NE(popup, nullptr) << qPrintable(road.NodeMiss());
        ASSERT_TRUE(road.Choose(popup, QStringLiteral("Create New Database...")));
        ASSERT_TRUE(road.WaitFor([&] { return created; })) << qPrintable(typed + u'\n' + road.ShownTexts().join('\n'));
        EXPECT_TRUE(typed == n) << qPrintable(typed);
        EXPECT_EQ(exists(n), QStringLiteral("1"));
        // The tree may follow the server with some delay. The next round right-clicks in the same
        // tree, so the new node is awaited first.
        ASSERT_TRUE(road.WaitFor([&] { return road.Node(em, QStringList(databases) << n).isValid(); })) << qPrintable(road.NodeMiss());
    }
    road.Expand(em, road.Node(em, databases));
    const QStringList listed = TMainRoad::Children(em, road.Node(em, databases));
    for (const QString& n : names) EXPECT_TRUE(listed.contains(n)) << qPrintable(n + u'\n' + listed.join(u','));
    road.Picture(QStringLiteral("mysql-names-databases"));

    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        road.ClearShown();
        QMenu* popup = road.RightClick(em, road.Node(em, QStringList(databases) << n));
        ASSERT_NE(popup, nullptr) << qPrintable(road.NodeMiss());
        ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Drop Database"))) << qPrintable(TMainRoad::Items(popup).join(u','));
        // The server is asked before the tree, which tells a drop that failed from a tree that was
        // not brought up to date.
        EXPECT_TRUE(road.WaitFor([&] { return exists(n) == QLatin1String("0"); })) << qPrintable(road.ShownTexts().join('\n'));
        EXPECT_TRUE(road.WaitFor([&] { return !road.Node(em, QStringList(databases) << n).isValid(); })) << "the node goes";
    }
}

// Accounts of each name made with the user manager's "New User" (the longest the server takes,
// 128 characters on MariaDB), listed, logged in with, extracted into a script, dropped; the login
// then refused
TEST_F(MyAdminNamesRoad, AccountsAreMadeInTheUserManagerLoggedInWithExtractedAndDropped) {
    // Account names have a longer limit than the 64 characters used for the other kinds, so the
    // last name here has 128.
    const QStringList names = SweepNames(128);
    // A blank and both kinds of quotes make the password a quoting test of its own, proved by the
    // logins below.
    const QString password = QStringLiteral("pw 'x\"");
    auto dropAll = [this, names] {
        ForEachQuietly(names, [](const QString& n) { return QStringLiteral("DROP USER IF EXISTS ") + Lit(n) + QStringLiteral("@'%'"); });
    };
    struct Drop {
        std::function<void()> run;
        ~Drop() { run(); }
    } drop{dropAll};
    // Accounts left by an interrupted run would make "New User" fail, so they are removed first,
    // with errors reported.
    for (const QString& n : names) admin.shared->ExecuteDirect(QStringLiteral("DROP USER IF EXISTS ") + Lit(n) + QStringLiteral("@'%'"));
    auto exists = [&](const QString& n) {
        return AdminValue(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE Host = '%' AND User = ") + Lit(n));
    };
    const QModelIndex server = Registered();
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    QTreeView* em = road.EnterpriseManagerTree();
    QWidget* manager = myroad::OpenUserManager(road, em, caption);
    ASSERT_NE(manager, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    windows << QPointer<QWidget>(manager);
    auto* grid = manager->findChild<QTableView*>(QStringLiteral("grdUsers"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() > 0; }));
    auto rowOf = [&](const QString& n) {
        // An account is a pair of user and host, so both columns have to match. The result -1
        // means that it is not listed.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == n && grid->model()->index(r, 1).data().toString() == QLatin1String("%")) return r;
        return -1;
    };
    auto select = [&](int row) {
        // With many accounts the row may lie outside the visible part of the grid, where a click
        // would miss it, so it is scrolled into view first.
        grid->scrollTo(grid->model()->index(row, 0));
        road.Click(grid, grid->model()->index(row, 0));
        road.Settle(20);
    };

    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        QString typed;
        road.ClearShown();
        ASSERT_TRUE(myroad::InAccountDialog(road, manager, QStringLiteral("btnNew"), [&](QDialog* d) {
            myroad::FillAccount(road, d, n, QStringLiteral("%"), password);
            // The text is read inside the callback, while the dialog is still there. A field that
            // limits its length would show up below as fewer characters than the name has.
            if (auto* user = d->findChild<QLineEdit*>(QStringLiteral("edUsername"))) typed = user->text();
        }));
        EXPECT_TRUE(typed == n) << "the whole name typed: " << typed.size() << " of " << n.size() << " characters";
        EXPECT_TRUE(road.WaitFor([&] { return exists(n) == QLatin1String("1"); })) << qPrintable(road.ShownTexts().join('\n'));
        EXPECT_TRUE(road.WaitFor([&] { return rowOf(n) >= 0; })) << "listed in the manager";
        // An empty answer means that the server let the account in under exactly this name, which
        // proves that name and password were both quoted correctly.
        EXPECT_EQ(LogIn(n, password), QString());
    }
    road.Picture(QStringLiteral("mysql-names-accounts"));

    // Each extracted into a script of the SQL editor, then dropped
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        const int row = rowOf(n);
        ASSERT_GE(row, 0);
        select(row);
        // The script windows already open are remembered, so the wait can tell the new one from
        // them.
        const QList<TfrmEditSQL*> before = road.MdiWindowsOf<TfrmEditSQL>();
        ASSERT_TRUE(road.PressToolButton(manager, QStringLiteral("btnExtractDDL")));
        TfrmEditSQL* script = nullptr;
        ASSERT_TRUE(road.WaitFor([&] {
            for (TfrmEditSQL* w : road.MdiWindowsOf<TfrmEditSQL>())
                if (!before.contains(w)) script = w;
            return script != nullptr;
        })) << qPrintable(road.ShownTexts().join('\n'));
        windows << QPointer<QWidget>(script);
        const QString text = script->memScript->text();
        // The script quotes user and host with backquotes, so it's is expected as CREATE USER
        // `it's`@`%`.
        EXPECT_TRUE(text.contains(QStringLiteral("CREATE USER ") + Q(n) + QStringLiteral("@`%`"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(password)) << "the password is not shown";
        Close(script);
        // The row is looked up and selected again, because the script window has been in front in
        // the meantime and the delete works on the selected account.
        select(rowOf(n));
        road.ClearShown();
        ASSERT_TRUE(road.PressToolButton(manager, QStringLiteral("btnDelete")));
        EXPECT_TRUE(road.WaitFor([&] { return exists(n) == QLatin1String("0"); })) << qPrintable(road.ShownTexts().join('\n'));
        EXPECT_TRUE(road.WaitFor([&] { return rowOf(n) < 0; })) << "gone from the manager";
        // Here a text is the wanted answer. The same call gave an empty one after the account was
        // made, so the refusal comes from the drop and not from a wrong password.
        EXPECT_FALSE(LogIn(n, password).isEmpty()) << "the login is refused";
    }
}
