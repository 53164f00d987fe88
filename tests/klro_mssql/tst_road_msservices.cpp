// The SQL editor's services of SQL Server on the main road: the real main window with the modules
// of the bin folder, a replayed SQL Server 2000 registered and its database shop connected from
// the Enterprise Manager. In the SQL editor, typing an alias and "." opens the completion list
// with that table's columns; Prepare Query draws the plan of a join with a sort on the plan page
// as the module's operator diagram; the rename command of the navigator renames a table through
// sp_rename and the navigator follows.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "MSSQLRoadSteps.h"
#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "uCustomVisualDesignItem.h"
#include "uSyntaxEditor.h"
#include "uVisualDesignBox.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

TEST_F(MainRoadTest, TheSQLServerEditorCompletesDrawsThePlanAndTheNavigatorRenames) {
    auto replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/road_ms2000.replay"));
    replay->Load(QStringLiteral("klro_mssql/fixtures/road_services.replay"));
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    const QString caption = QStringLiteral("SQL Server services");
    QTreeView* tree = klrmstest::RoadConnected(road, caption, QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);

    // ---- completion: the columns of the table behind "o."
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    road.Settle(50);
    w->memSingle->setText(QStringLiteral("SELECT  FROM Orders o, Customers c"));
    w->memSingle->FlushTextChanged();
    w->memSingle->setFocus(Qt::MouseFocusReason);
    w->memSingle->setCursorPosition(0, 7);
    road.Type(w->memSingle, QStringLiteral("o."));
    ASSERT_TRUE(road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 10000))
        << qPrintable(replay->Statements().join(u'\n'));
    const QStringList shown = w->memSingle->ShownItems().Texts();
    for (const char* column : {"o.OrderID", "o.CustomerID", "o.Qty"})
        EXPECT_TRUE(shown.filter(QLatin1String(column)).size() > 0) << column << ": " << qPrintable(shown.join(u','));
    EXPECT_TRUE(shown.filter(QLatin1String("c.name")).isEmpty()) << "the list keeps to the typed alias";
    road.Picture(QStringLiteral("mssql-sql-completion"));
    // the list is a window of its own over the editor
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->isWindow() && (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip ||
                                                                          top->windowType() == Qt::Tool))
            road.PictureOf(top, QStringLiteral("mssql-sql-completion-list"));
    w->memSingle->CloseCompletion();

    // ---- Prepare Query: the join's plan drawn on the plan page
    const QString join = QStringLiteral("select o.OrderID, c.name from Orders o join Customers c on c.id = o.CustomerID order by c.name");
    w->memSingle->setText(join);
    w->memSingle->FlushTextChanged();
    ASSERT_TRUE(road.PressToolButton(w, w->aPrepare->objectName()));
    ASSERT_TRUE(road.WaitFor([&] { return !w->Running(); }, 30000));
    ASSERT_NE(w->PlanAnalyzerFrame(), nullptr);
    ASSERT_TRUE(w->PlanAnalyzerFrame()->inherits("klrms::TfrmMSQLPlanalyzerFrame")) << w->PlanAnalyzerFrame()->metaObject()->className();
    w->SelectBottomTab(TfrmEditSQL::btPlan);
    road.Settle(50);
    EXPECT_TRUE(road.ShownInMainWindow(w->PlanAnalyzerFrame()));
    auto* box = w->PlanAnalyzerFrame()->findChild<TVisualDesignBox*>(QStringLiteral("VBox"));
    ASSERT_NE(box, nullptr);
    QStringList captions;
    for (TCustomVisualDesignItem* item : box->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item)) captions.prepend(g->Caption);
    EXPECT_EQ(captions, (QStringList{"SELECT", "Sort", "Hash Match/Inner Join", "Customers.IX_name AS c", "Orders.PK_Orders AS o"}))
        << qPrintable(replay->CallLines().join(u'\n'));
    EXPECT_TRUE(replay->CallLines().contains(QStringLiteral("plan: ") + join));
    road.Picture(QStringLiteral("mssql-sql-plan"));
    road.CloseMdiWindow(w);

    // ---- the rename command of the navigator
    // the database's schema node ("Schema: shop ...")
    QString schemaNode;
    for (const QString& top : TMainRoad::Children(tree, QModelIndex()))
        if (top.startsWith(QLatin1String("Schema: shop"))) schemaNode = top;
    ASSERT_FALSE(schemaNode.isEmpty()) << qPrintable(TMainRoad::Children(tree, QModelIndex()).join(u','));
    const QModelIndex orders = road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("dbo.Orders")});
    ASSERT_TRUE(orders.isValid()) << qPrintable(road.NodeMiss());
    road.Click(tree, orders);
    QString asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || r.dialog->objectName() != QLatin1String("frmRenameObjectNewName")) return false;
        auto* edit = r.dialog->findChild<QLineEdit*>(QStringLiteral("edNewName"));
        if (!edit) return false;
        asked = edit->text();
        edit->setText(QStringLiteral("Order History"));
        road.PictureOf(r.dialog, QStringLiteral("mssql-rename"));
        a.result = mrOk;
        return true;
    });
    QMenu* menu = road.RightClick(tree, orders);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(road.Choose(menu, QStringLiteral("Rename..."))) << qPrintable(TMainRoad::Items(menu).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); })) << qPrintable(road.ShownTexts().join(u'\n')) << qPrintable(replay->Statements().mid(replay->Statements().size() - 4).join(QStringLiteral("\n----\n")));
    EXPECT_EQ(asked, QStringLiteral("Orders"));
    ASSERT_TRUE(road.WaitFor([&] { return replay->Count(QStringLiteral("EXEC sp_rename N'dbo.Orders', N'Order History', 'object'")) == 1; }))
        << qPrintable(replay->CallLines().join(u'\n'));
    EXPECT_TRUE(road.WaitFor([&] { return road.Node(tree, {schemaNode, QStringLiteral("Tables"), QStringLiteral("dbo.Order History")}).isValid(); }))
        << "the navigator follows: " << qPrintable(road.NodeMiss());
    road.Picture(QStringLiteral("mssql-renamed"));
    road.KeepNothing();
}
