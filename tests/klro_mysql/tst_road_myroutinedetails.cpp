// The MySQL procedure page's parameter grid on the main road: the real main window with the
// modules of the bin folder, the MariaDB test server registered and a scratch database of it
// connected from the Enterprise Manager. A stored procedure opened from the navigator and looked
// up in the Describe Companion; its parameters dragged from the companion's rows onto the frozen
// columns of a new procedure's grid become that procedure's IN parameters, saved and read back;
// the grid scrolled sideways keeps its first three columns; the sizes of the parameter panel come
// back when the editor is opened again; the UDF page in a new external function's window.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

#include "fEditProcedure.h"
#include "fEditUDF.h"
#include "uShowObjectEditor.h"
#include "fDatabaseNavigator.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "fDescribeFrame.h"
#include "fMain.h"
#include "uEditorDropTexts.h"
#include "uKLR_Connection.h"
#include "uKLR_Schema.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"
#include "uObjectTemplates.h"
#include "uRoutineParamGrid.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

class MyRoutineDetailsRoad : public MainRoadTest {
protected:
    // A scratch database with a stored procedure of two parameters, connected in the navigator
    void Connect() {
        db = QStringLiteral("klrtest_myroaddetails_%1").arg(QCoreApplication::applicationPid());
        scratch = std::make_unique<KMySQLRoadDatabase>(db, QStringLiteral("CHARACTER SET utf8mb4"));
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        connection->ExecuteDirect(QStringLiteral("CREATE PROCEDURE p_src(IN n SMALLINT, OUT note VARCHAR(30)) SET note = 'x'"));
        ASSERT_NE(road.Start(), nullptr);
        road.DesktopRoom();
        tree = klrmytest::RoadConnected(road, QStringLiteral("MariaDB details %1").arg(QCoreApplication::applicationPid()), db);
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override {
        road.KeepNothing();
        for (QPointer<QWidget>& w : windows)
            if (w) road.CloseMdiWindow(w);
        connection.reset();
        scratch.reset();
        MainRoadTest::TearDown();
    }
    QModelIndex ProcedureNode(const QString& name) {
        return road.Node(tree, {QStringLiteral("Schema: ") + db, QStringLiteral("Stored Procedures"), name});
    }
    // The procedure's editor opened by a double click on its node
    TfrmEditProcedure* OpenFromNavigator(const QString& name) {
        const QModelIndex node = ProcedureNode(name);
        EXPECT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        if (!node.isValid()) return nullptr;
        const QList<TfrmEditProcedure*> before = road.MdiWindowsOf<TfrmEditProcedure>();
        road.DoubleClick(tree, node);
        TfrmEditProcedure* editor = nullptr;
        road.WaitFor([&] {
            for (TfrmEditProcedure* e : road.MdiWindowsOf<TfrmEditProcedure>())
                if (!before.contains(e)) editor = e;
            return editor != nullptr;
        }, 10000);
        EXPECT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join('\n'));
        if (editor) {
            windows << QPointer<QWidget>(editor);
            EXPECT_TRUE(road.ShownInMdiArea(editor));
        }
        return editor;
    }
    // The splitter's handle dragged with the mouse by `by` pixels across it
    static void DragHandle(QSplitter* splitter, int by) {
        QSplitterHandle* handle = splitter->handle(1);
        ASSERT_NE(handle, nullptr);
        const QPoint from = handle->rect().center();
        const QPoint to = splitter->orientation() == Qt::Vertical ? from + QPoint(0, by) : from + QPoint(by, 0);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(handle->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    }
    static QWidget* Page(QWidget* editor) { return editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorProcedureFrame")); }
    static TRoutineParamGrid* Grid(QWidget* page) { return page->findChild<TRoutineParamGrid*>(QStringLiteral("grdParameters")); }
    QString Field(const QString& sql) {
        std::unique_ptr<TKLR_Cursor> q(connection->NewCursor());
        q->GetSQL().Add(sql);
        q->Open();
        const QString text = q->GetEof() ? QString() : q->GetFieldAsString(0);
        q->Close();
        return text;
    }

    QString db;
    std::unique_ptr<KMySQLRoadDatabase> scratch;
    std::unique_ptr<TKLR_Connection> connection;
    QTreeView* tree = nullptr;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(MyRoutineDetailsRoad, ParametersDraggedFromTheDescribeCompanionOntoTheFrozenColumnsBecomeANewProceduresParameters) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The stored procedure selected in the navigator and looked up in the Describe Companion
    const QModelIndex node = ProcedureNode(QStringLiteral("p_src"));
    ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
    road.Click(tree, node);
    ASSERT_EQ(road.Main()->DescribeLookupText(), "p_src");
    // Edit, Lookup in Describe Companion
    QMenuBar* bar = road.Main()->menuBar();
    QMenu* edit = road.Main()->miEdit;
    ASSERT_TRUE(bar && edit);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(edit->menuAction()).center());
    ASSERT_TRUE(road.WaitFor([&] { return edit->isVisible(); }, 5000));
    ASSERT_TRUE(road.Choose(edit, QStringLiteral("Lookup in Describe Companion"))) << qPrintable(TMainRoad::Items(edit).join(u','));
    TfrmDescribeFrame* pane = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        pane = TfrmDescribeFrame::Existing();
        return pane && pane->isVisible() && pane->ShownObject() && pane->lvColumns->topLevelItemCount() == 2;
    }, 10000)) << "the companion shows p_src's parameters: " << (pane ? int(pane->isVisible()) : -1) << " "
                << (pane && pane->ShownObject() ? qPrintable(pane->ShownObject()->GetName()) : "-") << " "
                << (pane ? pane->lvColumns->topLevelItemCount() : -1);
    ASSERT_TRUE(road.ShownInMainWindow(pane));
    // Both rows selected as a user selects them: a click, then a click with Ctrl
    QTreeWidget* rows = pane->lvColumns;
    road.Click(rows, rows->indexFromItem(rows->topLevelItem(0)));
    const QRect second = rows->visualItemRect(rows->topLevelItem(1));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    ASSERT_EQ(pane->SelectedCaptions().size(), 2);

    // A new procedure in p_src's editor window
    TfrmEditProcedure* editor = OpenFromNavigator(QStringLiteral("p_src"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aNewObject")));
    QWidget* page = Page(editor);
    ASSERT_NE(page, nullptr);
    TRoutineParamGrid* grid = Grid(page);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return editor->Procedure() && editor->Procedure()->IsNew(); }, 5000));
    ASSERT_EQ(grid->model()->rowCount(), 0);
    road.ClickWidget(editor->cbObjects);
    editor->cbObjects->lineEdit()->selectAll();
    road.Type(editor->cbObjects->lineEdit(), QStringLiteral("p_new"));

    // The rows dragged as the companion's list starts a drag, dropped on the grid's frozen name column
    TEditorDragMimeData rowsDrag;
    rowsDrag.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    rowsDrag.Captions = pane->SelectedCaptions();
    rowsDrag.Objects = pane->SelectedObjects();
    ASSERT_EQ(rowsDrag.Objects.size(), 2u);
    QTableView* frozen = grid->FrozenView();
    ASSERT_TRUE(frozen->isVisible());
    const QPoint at(frozen->columnViewportPosition(2) + 10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &rowsDrag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frozen->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &rowsDrag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frozen->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &rowsDrag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frozen->viewport(), &drop);
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 2);
    IKLR_Schema* schema = editor->Procedure()->GetSchema();
    const QString n = GetNewParameterName(schema, QStringLiteral("n"), rptIn);
    const QString note = GetNewParameterName(schema, QStringLiteral("note"), rptIn);
    EXPECT_EQ(m->index(0, 2).data().toString(), n);
    EXPECT_EQ(m->index(1, 2).data().toString(), note);
    EXPECT_EQ(m->index(1, 1).data().toString(), "IN");
    EXPECT_EQ(m->index(1, 4).data().toString(), "30");

    // A third one from the toolbar; the dropped note's direction chosen in the drop-down
    road.PressToolButton(editor, QStringLiteral("aNewParameter"));
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_TRUE(m->setData(m->index(2, 2), QStringLiteral("c"), Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(2, 3), QStringLiteral("Integer"), Qt::EditRole));
    const QModelIndex type = m->index(1, 1);
    // (the grid opens a cell's editor when the cell becomes current)
    road.Click(frozen, type);
    QComboBox* box = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (box = qobject_cast<QComboBox*>(frozen->indexWidget(type))) != nullptr; }, 5000));
    road.ClickWidget(box);
    ASSERT_TRUE(road.WaitFor([&] { return box->view()->isVisible(); }, 5000));
    road.Picture(QStringLiteral("mysql-procedure-direction"));
    // INOUT picked with the keys in the open list
    const int inout = box->findText(QStringLiteral("INOUT"));
    ASSERT_GE(inout, 0);
    box->view()->setCurrentIndex(box->view()->model()->index(inout, 0));
    road.Key(box->view(), Qt::Key_Return);
    ASSERT_TRUE(road.WaitFor([&] { return !box->view()->isVisible(); }, 5000));
    EXPECT_EQ(m->index(1, 1).data().toString(), "INOUT");

    // Narrowed and scrolled sideways to its last column, the grid keeps number, direction and
    // name in place
    auto* inner = page->findChild<QSplitter*>(QStringLiteral("splParamsInner"));
    ASSERT_NE(inner, nullptr);
    DragHandle(inner, -(grid->width() - grid->FrozenWidth() - 120));
    road.Settle(50);
    QScrollBar* sideways = grid->horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), 0);
    grid->setFocus();
    grid->setCurrentIndex(m->index(2, 5));
    if (sideways->maximum() > 0) {
        sideways->setValue(sideways->maximum());
        road.Settle(50);
        EXPECT_EQ(frozen->geometry().left(), grid->viewport()->geometry().left());
        EXPECT_TRUE(frozen->visualRect(m->index(2, 2)).isValid());
        EXPECT_EQ(frozen->visualRect(m->index(2, 2)).left(), grid->columnWidth(0) + grid->columnWidth(1));
        EXPECT_LT(grid->visualRect(m->index(2, 0)).left(), 0) << "the grid's own copy went left";
        road.Picture(QStringLiteral("mysql-procedure-scrolled"));
    }

    // The body, the DDL, saved and read back
    auto* memo = page->findChild<TSyntaxMemo*>(QStringLiteral("memSource"));
    ASSERT_NE(memo, nullptr);
    road.ClickWidget(memo);
    road.Key(memo, Qt::Key_A, Qt::ControlModifier);
    road.Type(memo, QStringLiteral("SET c = ") + n + u';');
    memo->FlushTextChanged();
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
    const QString ddl = TMainRoad::ShownMemoText(pages);
    EXPECT_TRUE(ddl.contains(QStringLiteral("INOUT ") + note)) << qPrintable(ddl);
    ASSERT_TRUE(road.ShowPage(pages, pages->tabText(0).remove(u'&')));
    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
        a.result = (r.buttons & mbYes) ? mrYes : mrOk;
        return true;
    });
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSaveObject")));
    ASSERT_TRUE(road.WaitFor([&] { return editor->Procedure() && !editor->Procedure()->IsNew(); }, 10000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    const QString stored = Field(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(parameter_mode, ' ', parameter_name, ' ', dtd_identifier) "
                                                "ORDER BY ordinal_position SEPARATOR ', ') FROM information_schema.parameters "
                                                "WHERE specific_schema = '%1' AND specific_name = 'p_new'").arg(db));
    auto bare = [](QString name) { return name.remove(u'`'); };
    EXPECT_EQ(stored.toLower(), QStringLiteral("in %1 smallint(6), inout %2 varchar(30), in c int(11)").arg(bare(n), bare(note)).toLower());
}

TEST_F(MyRoutineDetailsRoad, TheParameterPanelsHeightAndItsInnerPanelsWidthComeBackWhenTheEditorIsOpenedAgain) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    ASSERT_NO_FATAL_FAILURE(Connect());
    QList<int> heights, widths;
    {
        TfrmEditProcedure* editor = OpenFromNavigator(QStringLiteral("p_src"));
        ASSERT_NE(editor, nullptr);
        QWidget* page = Page(editor);
        ASSERT_NE(page, nullptr);
        auto* panel = page->findChild<QSplitter*>(QStringLiteral("splParameters"));
        auto* inner = page->findChild<QSplitter*>(QStringLiteral("splParamsInner"));
        ASSERT_TRUE(panel && inner);
        ASSERT_TRUE(road.WaitFor([&] { return panel->isVisible() && panel->height() > 100; }, 5000));
        // Dragged as a user drags the splitters' handles
        const QList<int> first = panel->sizes();
        DragHandle(panel, 40);
        DragHandle(inner, -120);
        road.Settle(50);
        heights = panel->sizes();
        widths = inner->sizes();
        ASSERT_NE(heights, first);
        ASSERT_GT(widths.value(1), 0);
        QPointer<QWidget> closing(editor);
        road.CloseMdiWindow(editor);
        ASSERT_TRUE(road.WaitFor([&] { return closing.isNull(); }, 5000));
    }
    TfrmEditProcedure* again = OpenFromNavigator(QStringLiteral("p_src"));
    ASSERT_NE(again, nullptr);
    QWidget* page = Page(again);
    ASSERT_NE(page, nullptr);
    auto* panel = page->findChild<QSplitter*>(QStringLiteral("splParameters"));
    auto* inner = page->findChild<QSplitter*>(QStringLiteral("splParamsInner"));
    ASSERT_TRUE(road.WaitFor([&] { return panel->isVisible() && panel->height() > 100; }, 5000));
    road.Settle(50);
    EXPECT_EQ(panel->sizes(), heights);
    EXPECT_EQ(inner->sizes(), widths);
    road.Picture(QStringLiteral("mysql-procedure-sizes-kept"));
}

// The UDF page in a new external function's editor window on the navigator's schema: the
// library, the return type and the kind chosen as a user chooses them, shown on the DDL page
// (not saved: the test server has no function library to load)
TEST_F(MyRoutineDetailsRoad, TheUDFPageWritesItsLibraryReturnTypeAndKindIntoTheStatement) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    ASSERT_NO_FATAL_FAILURE(Connect());
    IKLR_Schema* schema = road.Navigator()->GetDefaultSchema();
    ASSERT_NE(schema, nullptr);
    auto* editor = KLR_Shown(TfrmEditUDF::CreateNew(road.Main(), schema, nullptr));
    ASSERT_NE(editor, nullptr);
    windows << QPointer<QWidget>(editor);
    ASSERT_TRUE(road.WaitFor([&] { return road.ShownInMdiArea(editor); }, 10000));
    QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorUDFFrame"));
    ASSERT_NE(page, nullptr);
    auto* objects = editor->findChild<QComboBox*>(QStringLiteral("cbObjects"));
    ASSERT_TRUE(objects && objects->lineEdit());
    road.ClickWidget(objects);
    objects->lineEdit()->selectAll();
    road.Type(objects->lineEdit(), QStringLiteral("udf_rabatt"));
    auto* library = page->findChild<QLineEdit*>(QStringLiteral("edLibrary"));
    auto* returns = page->findChild<QComboBox*>(QStringLiteral("cbReturnType"));
    auto* kind = page->findChild<QComboBox*>(QStringLiteral("cbType"));
    ASSERT_TRUE(library && returns && kind);
    road.ClickWidget(library);
    road.Type(library, QStringLiteral("libshop_udf.so"));
    auto choose = [&](QComboBox* box, const QString& text) {
        road.ClickWidget(box);
        ASSERT_TRUE(road.WaitFor([&] { return box->view()->isVisible(); }, 5000));
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << qPrintable(text);
        // the row picked with the keys in the open list
        box->view()->setCurrentIndex(box->view()->model()->index(row, 0));
        road.Key(box->view(), Qt::Key_Return);
        ASSERT_TRUE(road.WaitFor([&] { return !box->view()->isVisible(); }, 5000));
        EXPECT_EQ(box->currentText(), text);
    };
    ASSERT_NO_FATAL_FAILURE(choose(returns, QStringLiteral("Real")));
    ASSERT_NO_FATAL_FAILURE(choose(kind, QStringLiteral("Aggregate Function")));
    road.Picture(QStringLiteral("mysql-udf-page"));
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
    const QString ddl = TMainRoad::ShownMemoText(pages);
    EXPECT_TRUE(ddl.contains(QStringLiteral("AGGREGATE FUNCTION"), Qt::CaseInsensitive)) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("RETURNS REAL"), Qt::CaseInsensitive)) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("libshop_udf.so"))) << qPrintable(ddl);
}
