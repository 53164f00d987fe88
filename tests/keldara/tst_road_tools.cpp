// The tools on the main road, on the embedded sample: the export wizard from the navigator's popup
// (its columns, what it tells at the end) and the visual query builder from the SQL editor (a
// double click in its object list, the window it opens as).
#include <algorithm>

#include <QtCore/QFile>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include "KlrMainRoad.h"
#include "Tools/fExportData.h"
#include "Tools/uExportDataWrapper.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fVQB.h"
#include "uExportData.h"
#include "uSyntaxEditor.h"
#include "uVQBDiagram.h"

namespace {

class RoadToolsTest : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        SampleRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        road.DesktopRoom();
        road.KeepNothing();
    }
};

// A dialog the prompter was given opens as a window of its own over the main window: framed (a
// top-level window, not a frameless child), owned by the main window and centred on it
::testing::AssertionResult OpensOverTheMainWindow(QWidget* dialog, QWidget* main) {
    if (!dialog->isWindow()) return ::testing::AssertionFailure() << "a child widget, without a frame";
    if (dialog->windowFlags() & Qt::FramelessWindowHint) return ::testing::AssertionFailure() << "frameless";
    if (dialog->parentWidget() != main)
        return ::testing::AssertionFailure() << "owned by " << (dialog->parentWidget() ? dialog->parentWidget()->metaObject()->className() : "nothing");
    // Centred on the main window, kept on the screen where the main window reaches beyond it
    const QRect room = main->screen()->availableGeometry();
    QPoint expected = main->frameGeometry().center() - QPoint(dialog->frameGeometry().width() / 2, dialog->frameGeometry().height() / 2);
    expected.setX(std::clamp(expected.x(), room.left(), std::max(room.left(), room.right() - dialog->frameGeometry().width())));
    expected.setY(std::clamp(expected.y(), room.top(), std::max(room.top(), room.bottom() - dialog->frameGeometry().height())));
    const QPoint off = dialog->frameGeometry().topLeft() - expected;
    if (off.manhattanLength() > 60)
        return ::testing::AssertionFailure() << "off the main window's centre by " << off.x() << "," << off.y() << ": "
                                             << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
                                             << dialog->width() << "x" << dialog->height() << " over " << main->frameGeometry().x()
                                             << "," << main->frameGeometry().y() << " " << main->width() << "x" << main->height()
                                             << " screen " << main->screen()->availableGeometry().width() << "x"
                                             << main->screen()->availableGeometry().height();
    return ::testing::AssertionSuccess();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Road, RoadToolsTest, ::testing::Values(klrroad::TWhere::Embedded), klrroad::WhereName);

// Export Data... on a table: the columns page starts with every column checked, Finish is open
// at once, and the export ends telling how many rows it wrote to which file
TEST_P(RoadToolsTest, ExportDataStartsWithEveryColumnCheckedAndEndsTellingTheRowsAndTheFile) {
    const QString file = road.Home() + QStringLiteral("/customer.csv");
    int columns = -1, checked = -1;
    bool complete = false, placed = false;
    QString placement;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* w = qobject_cast<TfrmExportData*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !w) return false;
        w->show();
        road.Settle(50);
        const ::testing::AssertionResult where = OpensOverTheMainWindow(w, road.Main());
        placed = where;
        placement = QString::fromUtf8(where.message());
        road.Picture(QStringLiteral("export-wizard"));
        for (int step = 0; step < 10 && w->currentId() != TfrmExportData::pgFields; ++step) {
            switch (w->currentId()) {
            case TfrmExportData::pgFormat: road.ClickWidget(w->rbFormat[xfCSV]); break;
            case TfrmExportData::pgTarget:
                road.ClickWidget(w->rbFile);
                w->edFile->clear();
                road.ClickWidget(w->edFile);
                road.Type(w->edFile, file);
                break;
            case TfrmExportData::pgRows: road.ClickWidget(w->rbAll); break;
            default: break;
            }
            road.ClickWidget(w->button(QWizard::NextButton));
        }
        if (w->currentId() == TfrmExportData::pgFields) {
            columns = w->lvColumns->count();
            checked = int(w->CheckedColumns().size());
            complete = w->currentPage()->isComplete();
            road.Picture(QStringLiteral("export-wizard-columns"));
        }
        w->hide();
        a.result = complete ? mrOk : mrCancel;
        return true;
    });
    QMenu* popup = road.RightClick(tree, SchemaNode({QStringLiteral("Tables"), QStringLiteral("CUSTOMER")}));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Export Data..."))) << qPrintable(klrroad::TMainRoad::Items(popup).join(QStringLiteral(", ")));
    ASSERT_TRUE(road.WaitFor([&] { return columns >= 0; }, 10000)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(placed) << qPrintable(placement);
    EXPECT_GT(columns, 3);
    EXPECT_EQ(checked, columns);
    ASSERT_TRUE(complete) << "Finish closed with the columns as they start";
    ASSERT_TRUE(road.WaitFor([&] { return road.ShownTexts().join(QLatin1Char('\n')).contains(QStringLiteral("rows exported")); }, 60000))
        << qPrintable(KLR_LastExportRun().Status) << " " << qPrintable(KLR_LastExportRun().Error) << " rows "
        << KLR_LastExportRun().RowsWritten << " file " << QFile::exists(file) << "\n"
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished);
    const int64_t rows = KLR_LastExportRun().RowsWritten;
    EXPECT_GT(rows, 0);
    QString done;
    for (const QString& text : road.ShownTexts())
        if (text.contains(QStringLiteral("rows exported"))) done = text;
    EXPECT_TRUE(done.contains(QString::number(rows))) << qPrintable(done);
    EXPECT_TRUE(done.contains(QStringLiteral("customer.csv"))) << qPrintable(done);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), rows + 1);  // the header and each row
    road.Picture(QStringLiteral("export-done"));
}

// The query builder from the SQL editor's toolbar: it opens over the main window, and a double
// click on a table of its object list puts the table on the diagram as a drag does
TEST_P(RoadToolsTest, ADoubleClickInTheQueryBuildersListAddsTheTableToTheDiagram) {
    TfrmEditSQL* editor = road.OpenSQLEditor();
    ASSERT_NE(editor, nullptr);
    int boxes = -1;
    QString sql, placement;
    bool placed = false, seen = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* vqb = qobject_cast<TfrmVQB*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !vqb) return false;
        seen = true;
        vqb->show();
        road.Settle(100);
        const ::testing::AssertionResult where = OpensOverTheMainWindow(vqb, road.Main());
        placed = where;
        placement = QString::fromUtf8(where.message());
        QTreeWidget* list = vqb->tvMetadataObjects;
        QTreeWidgetItem* customer = nullptr;
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if ((*it)->text(0).compare(QStringLiteral("CUSTOMER"), Qt::CaseInsensitive) == 0) customer = *it;
        if (customer) {
            road.DoubleClick(list, list->indexFromItem(customer));
            road.WaitFor([&] { return !vqb->acQB->MainPage()->Canvas()->Boxes().empty(); }, 3000);
            boxes = int(vqb->acQB->MainPage()->Canvas()->Boxes().size());
            sql = vqb->memSQL->text();
            road.Picture(QStringLiteral("query-builder"));
        }
        vqb->hide();
        a.result = mrCancel;
        return true;
    });
    QWidget* button = editor->tbSQLMain->widgetForAction(editor->aVisualQueryBuilder);
    if (button && !button->isVisible())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) sub->showMaximized();
    ASSERT_TRUE(button && road.WaitFor([button] { return button->isVisible() && button->isEnabled(); }, 3000));
    road.ClickWidget(button);
    ASSERT_TRUE(road.WaitFor([&] { return seen; }, 10000)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(placed) << qPrintable(placement);
    EXPECT_EQ(boxes, 1) << "no CUSTOMER in the list, or the double click added nothing";
    EXPECT_TRUE(sql.contains(QStringLiteral("CUSTOMER"), Qt::CaseInsensitive)) << qPrintable(sql);
}

namespace {

// The program started with the sample registered, nothing opened: the Enterprise Manager alone
// in the left dock
class RoadDockEdgeTest : public klrroad::RoadWhereTest {
protected:
    void SetUp() override {
        RoadWhereTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(road.StartWithSample(Where(), &error)) << qPrintable(error);
        road.DesktopRoom();
    }
    // A drag of the separator at the dock's right edge, with the mouse held down, to `x`
    void DragEdgeTo(QMainWindow* main, QDockWidget* dock, int x) {
        const int y = main->mapFromGlobal(dock->mapToGlobal(dock->rect().center())).y();
        const int edge = main->mapFromGlobal(dock->mapToGlobal(QPoint(dock->width(), 0))).x() + 1;
        QPoint at(edge, y);
        QTest::mouseMove(main, at);
        QTest::mousePress(main, Qt::LeftButton, Qt::NoModifier, at);
        const int step = x > at.x() ? 10 : -10;
        while ((step > 0 && at.x() < x) || (step < 0 && at.x() > x)) {
            at.rx() += step;
            QMouseEvent move(QEvent::MouseMove, QPointF(at), main->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(main, &move);
            road.Settle(5);
        }
        QTest::mouseRelease(main, Qt::LeftButton, Qt::NoModifier, at);
        road.Settle(100);
    }
};

// The tree is shown inside the main window with a width of its own and its servers listed
::testing::AssertionResult TreeShown(QTreeView* tree, klrroad::TMainRoad& road) {
    if (!tree) return ::testing::AssertionFailure() << "no Enterprise Manager tree";
    if (::testing::AssertionResult shown = road.ShownInMainWindow(tree); !shown) return shown;
    if (tree->width() < 20) return ::testing::AssertionFailure() << "the tree is " << tree->width() << " wide";
    if (!tree->model() || tree->model()->rowCount() == 0) return ::testing::AssertionFailure() << "the tree is empty";
    return ::testing::AssertionSuccess();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Road, RoadDockEdgeTest, ::testing::Values(klrroad::TWhere::Embedded), klrroad::WhereName);

// The width the user dragged the Enterprise Manager's dock to is its width at the next start
TEST_P(RoadDockEdgeTest, TheEnterpriseManagerDockKeepsTheWidthDraggedToAcrossARestart) {
    QMainWindow* main = road.Main();
    auto emDock = [&]() -> QDockWidget* {
        QDockWidget* dock = nullptr;
        for (QWidget* w = road.EnterpriseManagerTree(); w && !dock; w = w->parentWidget()) dock = qobject_cast<QDockWidget*>(w);
        return dock;
    };
    // The window maximized, as it is kept for the next start
    main->showMaximized();
    road.Settle(200);
    QDockWidget* dock = emDock();
    ASSERT_NE(dock, nullptr) << "the Enterprise Manager is not docked";
    const int before = dock->width();
    // Wider by a good step, well inside the window
    const int wanted = before + 120;
    ASSERT_LT(wanted, main->width() / 2) << "the window is too narrow for the test";
    DragEdgeTo(main, dock, main->mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))).x() + wanted);
    const int dragged = dock->width();
    ASSERT_GT(dragged, before + 60) << "the drag did not widen the dock";
    main = road.Restart();
    ASSERT_NE(main, nullptr);
    dock = emDock();
    ASSERT_NE(dock, nullptr) << "the Enterprise Manager is not docked after the restart";
    EXPECT_TRUE(main->isMaximized());
    EXPECT_TRUE(road.WaitFor([&] { return qAbs(dock->width() - dragged) <= 8; }, 3000))
        << "dragged to " << dragged << ", started again at " << dock->width() << " (first " << before << ")";
    road.Picture(QStringLiteral("dock-width-after-restart"));
}

// The dock's edge dragged with the mouse to its narrowest and beyond, and back: the Enterprise
// Manager's tree stays in the dock and shows again at its width
TEST_P(RoadDockEdgeTest, TheEnterpriseManagerKeepsItsTreeWhenItsDockEdgeIsDraggedToTheMinimumAndBack) {
    QMainWindow* main = road.Main();
    QTreeView* tree = road.EnterpriseManagerTree();
    ASSERT_TRUE(TreeShown(tree, road));
    QDockWidget* dock = nullptr;
    for (QWidget* w = tree; w && !dock; w = w->parentWidget()) dock = qobject_cast<QDockWidget*>(w);
    ASSERT_NE(dock, nullptr) << "the Enterprise Manager is not docked";
    QWidget* form = dock->widget();
    ASSERT_NE(form, nullptr);
    const int width = dock->width();
    road.Picture(QStringLiteral("dock-before"));
    // To the left edge of the window and past it
    DragEdgeTo(main, dock, -40);
    road.Picture(QStringLiteral("dock-narrowest"));
    EXPECT_EQ(dock->widget(), form) << "the dock let go of its window";
    EXPECT_TRUE(dock->isVisible());
    EXPECT_LT(dock->width(), width) << "the drag did not move the edge";
    // And back to the width it had
    DragEdgeTo(main, dock, main->mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))).x() + width);
    road.Picture(QStringLiteral("dock-back"));
    EXPECT_EQ(dock->widget(), form);
    EXPECT_TRUE(TreeShown(road.EnterpriseManagerTree(), road));
    EXPECT_GT(dock->width(), width / 2);
    // The tree still answers: its database opens with a double click, its navigator on a tab
    // beside the Enterprise Manager
    QString error;
    ASSERT_NE(road.OpenDatabase(road.SamplePath(Where()), &error), nullptr) << qPrintable(error);
    // The same with the two on tabs of one dock, the Enterprise Manager's in front
    ASSERT_TRUE(road.ShowEnterpriseManager());
    road.Settle(100);
    dock = nullptr;
    for (QWidget* w = road.EnterpriseManagerTree(); w && !dock; w = w->parentWidget()) dock = qobject_cast<QDockWidget*>(w);
    ASSERT_NE(dock, nullptr);
    const int tabbed = dock->width();
    DragEdgeTo(main, dock, -40);
    EXPECT_EQ(dock->widget(), form);
    DragEdgeTo(main, dock, main->mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))).x() + tabbed);
    road.Picture(QStringLiteral("dock-tabbed-back"));
    EXPECT_TRUE(road.ShowEnterpriseManager());
    EXPECT_TRUE(TreeShown(road.EnterpriseManagerTree(), road));
    EXPECT_GT(dock->width(), tabbed / 2);
}
