// The SQL Server table editor on the main road: the real main window with the modules of the bin
// folder, a replayed SQL Server 2000 registered and its database shop connected in a navigator;
// the user opens dbo.Orders from the navigator's Tables folder by a double click: the editor
// window shows the module's column page with its grid and toolbar; a column is added with the
// toolbar and typed into, the identity dialog opened from its cell's button, the options page
// shown with its owner and filegroup, and the DDL page shows the alter script.
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "MSSQLRoadSteps.h"
#include "fDDLFrame.h"
#include "fEditTable.h"
#include "uColumnGrid.h"
#include "uInt64Edit.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The module's pages live in its plug-in: the road finds them by class name and object name
// Grid columns of the column page, counted from 1
enum : int { kName = 3, kType = 4, kIdentity = 9, kCollation = 11, kXML = 12, kComputedBy = 13 };

QWidget* PageOf(QWidget* editor, const char* cls) {
    for (QWidget* w : editor->findChildren<QWidget*>())
        if (w->inherits(cls)) return w;
    return nullptr;
}

// The road's SQL Server 2000 with the catalogue of its tables: relations, keys, columns, user
// types, collations, principals and what the table pages ask besides
std::shared_ptr<klrreplay::KReplay> InstallTablesReplay() {
    auto replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/road_ms2000.replay"));
    for (const char* f : {"relations.replay", "primarykeys.replay", "relcolumns.replay", "domains.replay", "collations.replay",
                          "principals.replay", "road_tablepages.replay"})
        replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(f));
    return replay;
}

QString Cell(QAbstractItemModel* m, int row, int column) { return m->index(row, column - 1).data().toString(); }

// The first node captioned `caption` at most two levels below the root of the tree
QModelIndex FindFolder(TMainRoad& road, QTreeView* tree, const QString& caption) {
    QAbstractItemModel* model = tree->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex top = model->index(i, 0);
        if (top.data().toString() == caption) return top;
        road.Expand(tree, top);
        for (int j = 0; j < model->rowCount(top); ++j)
            if (model->index(j, 0, top).data().toString() == caption) return model->index(j, 0, top);
    }
    return {};
}

}  // namespace

TEST_F(MainRoadTest, ASQLServerTableIsOpenedFromTheNavigatorAndItsColumnsEdited) {
    auto replay = InstallTablesReplay();
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    const QString caption = QStringLiteral("SQL Server tables");
    QTreeView* tree = klrmstest::RoadConnected(road, caption, QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    const QModelIndex tables = FindFolder(road, tree, QStringLiteral("Tables"));
    ASSERT_TRUE(tables.isValid()) << "no Tables folder: " << qPrintable(TMainRoad::Children(tree, QModelIndex()).join(u','));
    ASSERT_TRUE(road.Expand(tree, tables));
    const QStringList names = TMainRoad::Children(tree, tables);
    QModelIndex orders;
    for (int i = 0; i < tree->model()->rowCount(tables); ++i)
        if (tree->model()->index(i, 0, tables).data().toString() == QLatin1String("dbo.Orders") ||
            tree->model()->index(i, 0, tables).data().toString() == QLatin1String("Orders"))
            orders = tree->model()->index(i, 0, tables);
    ASSERT_TRUE(orders.isValid()) << qPrintable(names.join(u','));
    road.DoubleClick(tree, orders);
    QPointer<TfrmEditTable> editor;
    road.WaitFor([&] {
        const QList<TfrmEditTable*> shown = road.MdiWindowsOf<TfrmEditTable>();
        if (!shown.isEmpty()) editor = shown.first();
        return !editor.isNull();
    });
    ASSERT_FALSE(editor.isNull()) << qPrintable(road.ShownTexts().join(u'\n')) << "\n"
                                  << qPrintable(replay->Statements().mid(std::max(0, int(replay->Statements().size()) - 12)).join(u'\n'));
    QWidget* page = PageOf(editor, "TfrmMSQLEditorTableFrame");
    ASSERT_NE(page, nullptr) << "the editor has not the module's column page";
    ASSERT_TRUE(page->isVisible());
    auto* fixed = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    auto* scrolling = page->findChild<QTableView*>(QStringLiteral("tsgTable"));
    ASSERT_TRUE(fixed && scrolling);
    QAbstractItemModel* model = fixed->model();
    ASSERT_EQ(model->rowCount(), 4) << "ID, Name, Total, Guid";
    EXPECT_EQ(Cell(model, 1, kName), QStringLiteral("Name"));
    EXPECT_EQ(Cell(model, 2, kComputedBy), QStringLiteral("([ID] * 2)"));
    EXPECT_FALSE(scrolling->isColumnHidden(kCollation - 1));
    EXPECT_TRUE(scrolling->isColumnHidden(kXML - 1)) << "2000";
    auto* up = page->findChild<QAction*>(QStringLiteral("aColumnUp"));
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->isEnabled()) << "a stored table's columns keep their order";
    road.Picture(QStringLiteral("mssql-table-columns"));

    // a column added with the toolbar, its name typed into the grid, its type picked
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aAddColumn"))) << "the editor docks the page's toolbar";
    ASSERT_EQ(model->rowCount(), 5);
    const QModelIndex nameCell = model->index(4, kName - 1);
    EXPECT_EQ(fixed->currentIndex().row(), 4);
    fixed->setFocus();
    fixed->edit(nameCell);
    road.Settle();
    auto* nameEditor = fixed->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nameEditor, nullptr) << "no cell editor on the name";
    road.Type(nameEditor, QStringLiteral("Shipped"));
    road.Key(nameEditor, Qt::Key_Return);
    road.Settle();
    EXPECT_EQ(Cell(model, 4, kName), QStringLiteral("Shipped"));
    model->setData(model->index(4, kType - 1), QStringLiteral("datetime"), Qt::EditRole);
    EXPECT_EQ(Cell(model, 4, kType).toLower(), QStringLiteral("datetime"));
    road.Picture(QStringLiteral("mssql-table-column-added"));

    // the options page: the owner and filegroup of the stored table, fixed
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_NE(pages, nullptr);
    QWidget* options = PageOf(editor, "TfrmMSQLEditorTableOptionsFrame");
    ASSERT_NE(options, nullptr) << "the editor has not the module's options page";
    auto* filegroup = options->findChild<QComboBox*>(QStringLiteral("cbFilegroup"));
    ASSERT_NE(filegroup, nullptr);
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(options) || pages->widget(i) == options) pages->setCurrentIndex(i);
    road.Settle();
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(filegroup->currentText(), QStringLiteral("PRIMARY"));
    EXPECT_FALSE(filegroup->isEnabled());
    road.Picture(QStringLiteral("mssql-table-options"));

    // the DDL page shows the table with the new column
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
    road.Settle();
    const QString ddl = TMainRoad::ShownMemoText(pages);
    EXPECT_TRUE(ddl.contains(QLatin1String("dbo.Orders")) && ddl.contains(QLatin1String("Shipped DateTime"))) << qPrintable(ddl);
    // its Modifications tab, clicked: the alter script the save would run
    auto* frame = editor->findChild<TfrmDDLFrame*>();
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->tsDDL, Qt::LeftButton, Qt::NoModifier, frame->tsDDL->tabRect(1).center());
    road.Settle(50);
    ASSERT_EQ(frame->tsDDL->currentIndex(), 1);
    const QString alter = frame->memDDL->text().trimmed();
    EXPECT_TRUE(alter.startsWith(QLatin1String("ALTER TABLE dbo.Orders")) && alter.contains(QLatin1String("ADD Shipped DateTime")))
        << qPrintable(alter);
    EXPECT_FALSE(alter.contains(QLatin1String("CREATE TABLE"))) << qPrintable(alter);
    road.Picture(QStringLiteral("mssql-table-ddl"));
    road.KeepNothing();
}

// The identity dialog opened from the Identity cell's button of a new table's int column, as a
// user clicks it, confirmed with a seed typed in
TEST_F(MainRoadTest, TheIdentityDialogOpensFromTheIdentityCellOfANewColumn) {
    auto replay = InstallTablesReplay();
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    QTreeView* tree = klrmstest::RoadConnected(road, QStringLiteral("SQL Server identity"), QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    const QModelIndex tables = FindFolder(road, tree, QStringLiteral("Tables"));
    ASSERT_TRUE(tables.isValid());
    ASSERT_TRUE(road.Expand(tree, tables));
    road.Click(tree, tables);
    // the new table's name, if the program asks for one
    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Input) return false;
        a.result = mrOk;
        a.value = QStringLiteral("Parts");
        return true;
    });
    QMenu* popup = road.RightClick(tree, tables);
    ASSERT_NE(popup, nullptr) << qPrintable(tables.data().toString()) << " " << qPrintable(road.ShownTexts().join(u'\n'));
    const QStringList items = TMainRoad::Items(popup);
    QString newTable;
    for (const QString& item : items)
        if (item.startsWith(QLatin1String("New Table"))) newTable = item;
    ASSERT_FALSE(newTable.isEmpty()) << qPrintable(items.join(u','));
    ASSERT_TRUE(road.Choose(popup, newTable));
    QPointer<TfrmEditTable> editor;
    road.WaitFor([&] {
        const QList<TfrmEditTable*> shown = road.MdiWindowsOf<TfrmEditTable>();
        if (!shown.isEmpty()) editor = shown.first();
        return !editor.isNull();
    });
    ASSERT_FALSE(editor.isNull()) << qPrintable(road.ShownTexts().join(u'\n'));
    QWidget* page = PageOf(editor, "TfrmMSQLEditorTableFrame");
    ASSERT_NE(page, nullptr);
    auto* scrolling = page->findChild<QTableView*>(QStringLiteral("tsgTable"));
    ASSERT_NE(scrolling, nullptr);
    QAbstractItemModel* model = scrolling->model();
    if (model->rowCount() == 0)
        ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aAddColumn")));
    const int row = model->rowCount() - 1;
    model->setData(model->index(row, kName - 1), QStringLiteral("ID"), Qt::EditRole);
    model->setData(model->index(row, kType - 1), QStringLiteral("int"), Qt::EditRole);
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.dialog || !r.dialog->inherits("TfrmMSQLIdentity")) return false;
        auto* seed = r.dialog->findChild<TInt64Edit*>(QStringLiteral("edSeed"));
        if (!seed) return false;
        // the dialog as it shows, over the editor
        r.dialog->show();
        road.PictureOf(r.dialog, QStringLiteral("mssql-identity-dialog"));
        r.dialog->hide();
        seed->setText(QStringLiteral("1000"));
        a.result = mrOk;
        return true;
    });
    // the cell's button, clicked where it is drawn
    const QModelIndex identity = model->index(row, kIdentity - 1);
    scrolling->scrollTo(identity);
    const QRect cell = scrolling->visualRect(identity);
    QTest::mouseClick(scrolling->viewport(), Qt::LeftButton, {}, TColumnGridDelegate::ButtonRect(cell).center());
    road.Settle();
    EXPECT_EQ(identity.data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "OK makes the column an identity column";
    road.Picture(QStringLiteral("mssql-identity-set"));
    road.KeepNothing();
}
