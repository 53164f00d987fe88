// The Firebird table editor on the main road: the real main window with the modules of the bin
// folder and the sample registered under Firebird; a double click on a table in the navigator
// opens the table editor with the Firebird column page in the MDI area; a column added on the
// page, its name typed into the grid, shows in the DDL, is saved after the question, and a new
// editor on the table shows it.
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <Qsci/qsciscintilla.h>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fIBSEditorForm.h"
#include "fMain.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

QList<TfrmIBSEditorForm*> TableEditors(const TMainRoad& road) {
    QList<TfrmIBSEditorForm*> found;
    for (TfrmIBSEditorForm* e : road.MdiWindowsOf<TfrmIBSEditorForm>())
        if (QLatin1String(e->metaObject()->className()) == QLatin1String("TfrmEditTable")) found << e;
    return found;
}

QTabWidget* PagesOf(QWidget* editor) {
    for (QTabWidget* t : editor->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i).remove(QLatin1Char('&')) == QLatin1String("DDL")) return t;
    return nullptr;
}

int TabIndex(QTabWidget* tabs, const QString& caption) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == caption) return i;
    return -1;
}

QStringList GridNames(QTableView* grid) {
    QStringList out;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 2).data().toString();
    return out;
}

}  // namespace

TEST_F(MainRoadTest, AFirebirdTableOpensOnItsColumnPageAndAColumnTypedInIsSaved) {
    road.SetSampleModule(QStringLiteral("--firebird"));
    QString error;
    TfrmDatabaseNavigator* navigator = road.StartOnSample(&error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex table = road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());
    road.DoubleClick(tree, table);
    ASSERT_TRUE(road.WaitFor([&] { return !TableEditors(road).isEmpty(); }, 10000))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    TfrmIBSEditorForm* editor = TableEditors(road).value(0);
    EXPECT_TRUE(road.ShownInMdiArea(editor));

    // The module's column page, shown in the editor inside the main window, listing the columns
    QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmFBEditorTableFrame"));
    ASSERT_NE(page, nullptr) << "the Firebird column page";
    ASSERT_TRUE(road.ShownInMainWindow(page));
    auto* grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    const QStringList before = GridNames(grid);
    ASSERT_FALSE(before.isEmpty());

    // The page's toolbar, docked in the editor
    auto* buttons = editor->findChild<QToolBar*>(QStringLiteral("tbAdditionalButtons"));
    ASSERT_NE(buttons, nullptr);
    road.Picture(QStringLiteral("fb-table-editor"));
    EXPECT_TRUE(buttons->isVisible());

    // A column added by the page's toolbar button, its name typed into the grid's cell
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aAddColumn")));
    ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == before.size() + 1; }, 5000));
    const int row = grid->currentIndex().row();
    ASSERT_EQ(row, before.size());
    // F2 opens the cell's editor, which takes the typing
    road.Key(grid, Qt::Key_F2);
    const QModelIndex nameCell = grid->model()->index(row, 2);
    ASSERT_TRUE(road.WaitFor([&] { return grid->indexWidget(nameCell) != nullptr; }, 5000));
    QWidget* cell = grid->indexWidget(nameCell);
    road.Type(cell, QStringLiteral("ROAD_NOTE"));
    road.Key(cell, Qt::Key_Return);
    road.Settle(50);
    EXPECT_EQ(grid->model()->index(row, 2).data().toString(), "ROAD_NOTE");
    // its type as the type list writes it
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, 3), QStringLiteral("VARCHAR")));
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, 4), QStringLiteral("30")));
    road.Picture(QStringLiteral("fb-table-columns"));

    // The DDL page says what the save runs
    QTabWidget* pages = PagesOf(editor);
    ASSERT_NE(pages, nullptr);
    const int ddlTab = TabIndex(pages, QStringLiteral("DDL"));
    road.ClickWidget(pages->tabBar());
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(ddlTab).center());
    road.Settle(50);
    ASSERT_EQ(pages->currentIndex(), ddlTab);
    QStringList texts;
    for (QsciScintilla* memo : pages->widget(ddlTab)->findChildren<QsciScintilla*>())
        if (memo->isVisible()) texts << memo->text();
    const QString ddl = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(ddl.contains(QRegularExpression(QStringLiteral("ROAD_NOTE\\s+VARCHAR\\(\\s*30\\)")))) << qPrintable(ddl);

    // Saved after the question
    QString asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.text.startsWith(QLatin1String("Alter"))) return false;
        asked = r.text;
        a.result = mrYes;
        return true;
    });
    QString save;
    for (QToolBar* bar : editor->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (save.isEmpty() && a->isVisible() && (a->text() == QLatin1String("Save") || a->text().startsWith(QLatin1String("Create/Alter"))))
                save = a->objectName();
    ASSERT_FALSE(save.isEmpty());
    ASSERT_TRUE(road.PressToolButton(editor, save));
    ASSERT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 5000)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(asked.contains(QStringLiteral("CUSTOMER"))) << qPrintable(asked);
    road.Settle(100);
    road.Respond({});
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return TableEditors(road).isEmpty(); }, 5000));

    // A new editor on the table shows the saved column
    road.DoubleClick(tree, road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Tables"), QStringLiteral("CUSTOMER")}));
    ASSERT_TRUE(road.WaitFor([&] { return !TableEditors(road).isEmpty(); }, 10000));
    QWidget* again = TableEditors(road).value(0)->findChild<QWidget*>(QStringLiteral("frmFBEditorTableFrame"));
    ASSERT_NE(again, nullptr);
    auto* againGrid = again->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(againGrid, nullptr);
    EXPECT_EQ(GridNames(againGrid), before + QStringList{QStringLiteral("ROAD_NOTE")});
    road.CloseMdiWindow(TableEditors(road).value(0));
}
