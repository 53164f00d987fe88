// The object editors and the other windows of the MDI area as a user meets them on the sample
// database. Escape on an editor's page tabs, in its data grid while a cell is edited and in an
// open drop-down closes what it belongs to and leaves the editor's pages in place. A window
// opened while the active one is maximized comes up maximized in front; otherwise at its own
// size inside the area, framed as an MDI sub-window.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fEditDataFrame.h"
#include "fEditTable.h"
#include "fIBSEditorForm.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include "uMainWindowBar.h"

using klrroad::TMainRoad;

namespace {

struct TEscapeKind {
    const char* Folder;
    const char* Object;
    const char* EditorClass;
};

const TEscapeKind kEscapeKinds[] = {
    {"Tables", "CUSTOMER", "TfrmEditTable"},
    {"Triggers", "CUSTOMER_BI", "TfrmEditTrigger"},
    {"Procedures", "CUSTOMER_ORDERS", "TfrmEditProcedure"},
};

QWidget* MdiEditorOf(const TMainRoad& road, const char* className) {
    for (QWidget* w : road.MdiWindows())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String(className)) return w;
    return nullptr;
}

QMdiSubWindow* SubOf(QWidget* window) { return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr; }

// The editor and its pages are on screen: nothing hid them
::testing::AssertionResult PagesShown(QWidget* editor, QTabWidget* pages) {
    if (!editor || !pages) return ::testing::AssertionFailure() << "no editor or no pages";
    if (!editor->isVisible()) return ::testing::AssertionFailure() << "the editor was hidden; its frame stays empty";
    if (!pages->isVisible() || !pages->currentWidget() || !pages->currentWidget()->isVisible())
        return ::testing::AssertionFailure() << "the pages are not visible";
    return ::testing::AssertionSuccess();
}

// The first visible drop-down of the editor
QComboBox* ShownDropDown(QWidget* editor) {
    for (QComboBox* c : editor->findChildren<QComboBox*>())
        if (c->isVisible() && c->isEnabled() && c->count() > 0) return c;
    return nullptr;
}

class RoadWindowsTest : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        OpenSample();
        if (IsSkipped() || HasFatalFailure()) return;
        road.DesktopRoom();
        road.KeepNothing();
    }
    QWidget* OpenEditor(const TEscapeKind& k) {
        const QModelIndex node = SchemaNode({QString::fromLatin1(k.Folder), QString::fromLatin1(k.Object)});
        if (!node.isValid()) return nullptr;
        road.DoubleClick(tree, node);
        road.WaitFor([&] { return MdiEditorOf(road, k.EditorClass) != nullptr; }, 10000);
        return MdiEditorOf(road, k.EditorClass);
    }
};

}  // namespace

TEST_F(RoadWindowsTest, EscapeOnAnEditorsTabsGridAndDropDownLeavesItsPagesInPlace) {
    for (const TEscapeKind& k : kEscapeKinds) {
        SCOPED_TRACE(k.EditorClass);
        QWidget* editor = OpenEditor(k);
        ASSERT_NE(editor, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(PagesShown(editor, pages));
        // Each gesture is tried on a whole editor: one hidden is shown again after the failure
        const auto expectPagesShown = [&](const char* where) {
            EXPECT_TRUE(PagesShown(editor, pages)) << where;
            if (!editor->isVisible()) editor->show();
        };
        // The page tabs
        road.ClickWidget(pages->tabBar());
        road.Key(pages->tabBar(), Qt::Key_Escape);
        expectPagesShown("Escape on the page tabs");
        road.Picture(QStringLiteral("escape-tabs-") + QString::fromLatin1(k.EditorClass));
        // The data grid (the table editor's Data page): Escape cancels the cell edit, then does
        // nothing to the editor
        if (QLatin1String(k.EditorClass) == QLatin1String("TfrmEditTable")) {
            ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("Data")));
            auto* grid = editor->findChild<TEditDataGrid*>();
            ASSERT_NE(grid, nullptr);
            ASSERT_TRUE(road.WaitFor([&] { return grid->isVisible() && grid->model() && grid->model()->rowCount() > 0; }, 10000));
            // A text column of the first row
            const QModelIndex cell = grid->model()->index(0, 1);
            const QVariant before = cell.data();
            ASSERT_TRUE(before.isValid());
            road.DoubleClick(grid, cell);
            ASSERT_TRUE(road.WaitFor([&] { return grid->CellEditing(); }, 3000)) << "no cell edit";
            QLineEdit* edit = nullptr;
            for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) edit = e;
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            road.Type(edit, QStringLiteral("Escaped"));
            road.Key(edit, Qt::Key_Escape);
            EXPECT_FALSE(grid->CellEditing()) << "Escape left the cell edit open";
            EXPECT_EQ(cell.data(), before) << "the cancelled edit changed the cell";
            expectPagesShown("Escape in the cell edit");
            road.Key(grid, Qt::Key_Escape);
            expectPagesShown("Escape in the data grid");
            road.Picture(QStringLiteral("escape-grid"));
            ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
        }
        // An open drop-down closes, and the editor stays
        QComboBox* box = ShownDropDown(editor);
        ASSERT_NE(box, nullptr);
        road.ClickWidget(box);
        ASSERT_TRUE(road.WaitFor([&] { return box->view()->isVisible(); }, 3000)) << "the drop-down did not open";
        road.Key(box->view(), Qt::Key_Escape);
        EXPECT_TRUE(road.WaitFor([&] { return !box->view()->isVisible(); }, 3000)) << "Escape left the drop-down open";
        expectPagesShown("Escape in the open drop-down");
        // Escape on the closed drop-down itself
        road.Key(box, Qt::Key_Escape);
        expectPagesShown("Escape on the drop-down");
        road.CloseMdiWindow(editor);
        ASSERT_TRUE(road.WaitFor([&] { return MdiEditorOf(road, k.EditorClass) == nullptr; }, 5000));
    }
}

namespace {

QMdiArea* AreaOf(const TMainRoad& road) { return road.Main() ? road.Main()->mdiArea : nullptr; }

// What the user sees at a point of the area: the sub-window there (nil where the area shows)
QMdiSubWindow* SubAt(QMdiArea* area, const QPoint& at) {
    for (QWidget* w = area->viewport()->childAt(at); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

// The window is in a sub-window of the area that is maximized and fills the area exactly
::testing::AssertionResult FillsTheArea(const TMainRoad& road, QWidget* window) {
    QMdiArea* area = AreaOf(road);
    QMdiSubWindow* sub = SubOf(window);
    if (!area || !sub || sub->mdiArea() != area) return ::testing::AssertionFailure() << "not in the MDI area";
    const QString caption = window->windowTitle();
    if (!sub->isMaximized()) return ::testing::AssertionFailure() << '"' << caption.toStdString() << "\" is not maximized";
    const QRect g = sub->geometry(), r = area->viewport()->rect();
    if (g != r)
        return ::testing::AssertionFailure() << '"' << caption.toStdString() << "\" lies at " << g.x() << ',' << g.y() << ' ' << g.width()
                                             << 'x' << g.height() << ", the area is " << r.width() << 'x' << r.height();
    return ::testing::AssertionSuccess();
}

// The window is the active sub-window, visible, and what shows at the middle and the corners of
// its sub-window (nothing of another window lies over it)
::testing::AssertionResult InFront(const TMainRoad& road, QWidget* window) {
    QMdiArea* area = AreaOf(road);
    QMdiSubWindow* sub = SubOf(window);
    if (!area || !sub || sub->mdiArea() != area) return ::testing::AssertionFailure() << "not in the MDI area";
    const std::string caption = window->windowTitle().toStdString();
    if (!window->isVisible() || !sub->isVisible()) return ::testing::AssertionFailure() << '"' << caption << "\" is not visible";
    if (area->activeSubWindow() != sub) return ::testing::AssertionFailure() << '"' << caption << "\" is not the active window";
    const QRect g = sub->geometry().intersected(area->viewport()->rect()).adjusted(2, 2, -2, -2);
    for (const QPoint& at : {g.center(), g.topLeft(), g.topRight(), g.bottomLeft(), g.bottomRight()}) {
        QMdiSubWindow* shown = SubAt(area, at);
        if (shown != sub)
            return ::testing::AssertionFailure() << '"' << caption << "\" is covered at " << at.x() << ',' << at.y() << " by "
                                                 << (shown ? shown->windowTitle().toStdString() : std::string("nothing"));
    }
    return ::testing::AssertionSuccess();
}

// The window is a framed sub-window (a title bar above its content) lying whole inside the area
::testing::AssertionResult FramedInside(const TMainRoad& road, QWidget* window) {
    QMdiArea* area = AreaOf(road);
    if (!window) return ::testing::AssertionFailure() << "no window";
    QMdiSubWindow* sub = SubOf(window);
    const std::string caption = window->windowTitle().toStdString();
    if (!area || !sub || sub->mdiArea() != area)
        return ::testing::AssertionFailure() << '"' << caption << "\" is no MDI sub-window (its parent: "
                                             << (window->parentWidget() ? window->parentWidget()->metaObject()->className() : "none") << ')';
    if (sub->isMaximized()) return ::testing::AssertionFailure() << '"' << caption << "\" is maximized";
    if ((sub->windowFlags() & Qt::FramelessWindowHint) || window->geometry().top() <= 0)
        return ::testing::AssertionFailure() << '"' << caption << "\" has no frame";
    const QRect g = sub->geometry(), r = area->viewport()->rect();
    if (!r.contains(g))
        return ::testing::AssertionFailure() << '"' << caption << "\" lies at " << g.x() << ',' << g.y() << ' ' << g.width() << 'x'
                                             << g.height() << ", outside the area of " << r.width() << 'x' << r.height();
    return ::testing::AssertionSuccess();
}

class RoadMdiAreaTest : public RoadWindowsTest {
protected:
    // "Print Metadata" from the schema node's popup
    QWidget* OpenPrintMetadata() {
        const QModelIndex schema = SchemaNode({});
        EXPECT_TRUE(schema.isValid()) << qPrintable(road.NodeMiss());
        QMenu* popup = road.RightClick(tree, schema);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        EXPECT_TRUE(road.Choose(popup, QStringLiteral("Print..."))) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
        return WaitForWindow("TfrmPrintSelectObjects");
    }
    // The User Manager from the embedded server's popup in the Enterprise Manager
    QWidget* OpenUserManager() {
        if (!road.ShowEnterpriseManager()) return nullptr;
        QTreeView* em = road.EnterpriseManagerTree();
        const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), QStringLiteral("Local (embedded)")});
        if (!server.isValid()) return nullptr;
        QMenu* popup = road.RightClick(em, server);
        if (!popup) return nullptr;
        EXPECT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|User Manager...")))
            << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
        QWidget* window = WaitForWindow(nullptr, QStringLiteral("User Manager"));
        EXPECT_TRUE(road.ShowNavigator(navigator));
        return window;
    }
    // The newest window of that class (or whose caption begins so) anywhere in the program
    QWidget* WaitForWindow(const char* className, const QString& caption = QString()) {
        QWidget* found = nullptr;
        road.WaitFor(
            [&] {
                for (QWidget* w : QApplication::allWidgets())
                    if (w->isVisible() && (className ? QLatin1String(w->metaObject()->className()) == QLatin1String(className)
                                                     : w->windowTitle().startsWith(caption)) &&
                        !qobject_cast<QMdiSubWindow*>(w))
                        found = w;
                return found != nullptr;
            },
            10000);
        road.Settle(100);
        return found;
    }
};

}  // namespace

TEST_F(RoadMdiAreaTest, AWindowOpenedWhileTheActiveOneIsMaximizedComesUpMaximizedInFront) {
    QWidget* table = OpenEditor(kEscapeKinds[0]);
    ASSERT_NE(table, nullptr);
    SubOf(table)->showMaximized();  // its title bar's maximize button
    road.Settle(100);
    ASSERT_TRUE(FillsTheArea(road, table));
    road.Picture(QStringLiteral("table-maximized"));
    const struct {
        const char* What;
        std::function<QWidget*()> Open;
    } seconds[] = {
        {"trigger editor", [&] { return OpenEditor(kEscapeKinds[1]); }},
        {"procedure editor", [&] { return OpenEditor(kEscapeKinds[2]); }},
        {"BLOB editor",
         [&] {
             road.Main()->aToolsBLOBEditor->trigger();  // Tools, BLOB Editor...
             return WaitForWindow("TfrmEditBLOB");
         }},
        {"Print Metadata", [&] { return OpenPrintMetadata(); }},
        {"User Manager", [&] { return OpenUserManager(); }},
    };
    QList<QWidget*> opened{table};
    for (const auto& s : seconds) {
        SCOPED_TRACE(s.What);
        QWidget* window = s.Open();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(InFront(road, window));
        EXPECT_TRUE(FillsTheArea(road, window));
        road.Picture(QStringLiteral("maximized-") + QString::fromLatin1(s.What).replace(QLatin1Char(' '), QLatin1Char('-')));
        opened << window;
    }
    // Each window brought back by its window-bar button is maximized in front again
    TMainWindowBar* bar = road.Main()->WindowBar;
    for (QWidget* window : opened) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const int index = bar->IndexOfWindow(window);
        ASSERT_GE(index, 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        road.Settle(100);
        EXPECT_TRUE(InFront(road, window));
        EXPECT_TRUE(FillsTheArea(road, window));
        if (window == table) road.Picture(QStringLiteral("table-brought-back"));
    }
}

TEST_F(RoadMdiAreaTest, WindowsOpenFramedInsideTheAreaWhenNoneIsMaximized) {
    const struct {
        const char* What;
        std::function<QWidget*()> Open;
    } windows[] = {
        {"table editor", [&] { return OpenEditor(kEscapeKinds[0]); }},
        {"procedure editor", [&] { return OpenEditor(kEscapeKinds[2]); }},
        {"User Manager", [&] { return OpenUserManager(); }},
        {"Print Metadata", [&] { return OpenPrintMetadata(); }},
        {"BLOB editor",
         [&] {
             road.Main()->aToolsBLOBEditor->trigger();
             return WaitForWindow("TfrmEditBLOB");
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.What);
        QWidget* window = w.Open();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(FramedInside(road, window));
        EXPECT_TRUE(InFront(road, window));
        road.Picture(QString::fromLatin1(w.What).replace(QLatin1Char(' '), QLatin1Char('-')));
    }
}
