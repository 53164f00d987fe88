// The SQL Server tools on the main road: the real main window with the modules of the bin folder,
// a replayed SQL Server 2000 registered and its database shop connected from the Enterprise
// Manager. The navigator's table popup opens the procedure generator in the main window, whose
// IDENTITY option leaves the identity column out of the insert procedure; the table's "Print..."
// prints the module's relations report (to an archive the test reads back); the data pump, opened
// from the Tools menu with shop as its destination, shows the module's options page.
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "MSSQLRoadSteps.h"
#include "Navigator/fPrintSelectObjects.h"
#include "fIBSOptionsFrame.h"
#include "uKLR_Connection.h"
#include "fDatapump.h"
#include "fIBSCreateSUIDFrame.h"
#include "fMain.h"
#include "uReport.h"
#include "uReportArchive.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

const QString kCaption = QStringLiteral("SQL Server tools road");

// The road's server: the databases of the registration road, and the catalogue of shop's tables
// as the relation tests have it (dbo.Orders with its identity key)
std::shared_ptr<klrreplay::KReplay> ToolsReplay() {
    auto replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/road_ms2000.replay"));
    for (const char* f : {"relations.replay", "relcolumns.replay", "primarykeys.replay", "indices.replay", "routinereaders.replay",
                          "constraint_lists2000.replay", "defaults_rules.replay", "domains.replay", "road_tools_ms2000.replay"})
        replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(f));
    return replay;
}

// The node of dbo.Orders below the navigator's Tables folder, whatever the folder's caption says
// of the owner
QModelIndex OrdersNode(TMainRoad& road, QTreeView* tree) {
    for (const QString& name : {QStringLiteral("dbo.Orders"), QStringLiteral("Orders")}) {
        const QModelIndex node = road.Node(tree, {QStringLiteral("Schema: shop"), QStringLiteral("Tables"), name});
        if (node.isValid()) return node;
    }
    return QModelIndex();
}

}  // namespace

TEST_F(MainRoadTest, TheSQLServerProcedureGeneratorOpensFromATablesPopup) {
    auto replay = ToolsReplay();
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    QTreeView* tree = klrmstest::RoadConnected(road, kCaption, QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    const QModelIndex orders = OrdersNode(road, tree);
    ASSERT_TRUE(orders.isValid()) << qPrintable(road.NodeMiss());
    road.Click(tree, orders);
    QMenu* popup = road.RightClick(tree, orders);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Create SUID Procedures..."))) << qPrintable(road.ShownTexts().join('\n'));
    TfrmIBSCreateSUIDFrame* generator = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* m : road.MdiWindows())
            if (auto* f = m->findChild<TfrmIBSCreateSUIDFrame*>(QStringLiteral("frmMSQLCreateSUIDProcsFrame"))) generator = f;
        return generator != nullptr;
    })) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")) + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(generator));
    // The identity key ID is in the insert procedure until the user leaves it out
    EXPECT_TRUE(generator->SourceFor(pkInsert).contains(QLatin1String("@ID Int"))) << qPrintable(generator->SourceFor(pkInsert));
    auto* ignore = generator->findChild<QCheckBox*>(QStringLiteral("cbInsertProcNoIdentityInsert"));
    ASSERT_NE(ignore, nullptr);
    road.ClickWidget(ignore);
    ASSERT_TRUE(road.WaitFor([&] { return ignore->isChecked(); }));
    auto* tabs = generator->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), int(pkInsert));
    const QString insert = generator->Memo(pkInsert)->text();
    EXPECT_FALSE(insert.contains(QLatin1String("@ID Int"))) << qPrintable(insert);
    EXPECT_TRUE(insert.contains(QLatin1String("SET @NewID = SCOPE_IDENTITY()"))) << qPrintable(insert);
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n') + u'\n' + replay->Statements().join(QStringLiteral("\n----\n")));
    road.Settle(50);
    road.Picture(QStringLiteral("mssql-suid-insert"));
    road.KeepNothing();
    road.CloseMdiWindow(generator->window() == road.Main() ? generator->parentWidget() : generator->window());
}

// The relations report of a table printed from the navigator's "Print...", to an archive file in
// place of the preview window
TEST_F(MainRoadTest, TheSQLServerRelationsReportPrintsATable) {
    auto replay = ToolsReplay();
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    QTreeView* tree = klrmstest::RoadConnected(road, kCaption, QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TKLR_Report* report = MainReport();
    ASSERT_NE(report, nullptr);
    report->DeviceType = QStringLiteral("ArchiveFile");
    report->AllowPrintToArchive = true;
    report->ShowPrintDialog = false;
    report->ArchiveFileName = dir.filePath(QStringLiteral("orders.raf"));
    bool options = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmPrintOptions")) return false;
        options = true;
        a.result = mrOk;
        return true;
    });
    const QModelIndex orders = OrdersNode(road, tree);
    ASSERT_TRUE(orders.isValid()) << qPrintable(road.NodeMiss());
    road.Click(tree, orders);
    QMenu* popup = road.RightClick(tree, orders);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Print...")));
    ASSERT_TRUE(road.WaitFor([&] { return QFileInfo::exists(report->ArchiveFileName); }, 20000))
        << qPrintable(road.ShownTexts().join(u'\n') + u'\n' + replay->Statements().join(QStringLiteral("\n----\n")));
    EXPECT_TRUE(options) << "the print options were asked";
    QStringList texts;
    for (const TReportPage& page : KLR_ReadReportArchive(report->ArchiveFileName))
        for (const TReportPageItem& item : page.Items) texts << item.Text;
    report->DeviceType = QStringLiteral("Screen");
    report->AllowPrintToArchive = false;
    const QString all = texts.join(u'\n');
    for (const char* shown : {"Tables and Views", "Orders", "ID", "Name", "Total", "MS SQL Server schema report"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << " in\n" << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("CREATE TABLE"))) << qPrintable(all);
}

// The data pump with shop as its destination shows the module's options page
TEST_F(MainRoadTest, TheDataPumpShowsTheSQLServerOptionsForASQLServerDestination) {
    auto replay = ToolsReplay();
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    ASSERT_NE(klrmstest::RegisterRoadServer(road, kCaption), nullptr);
    QWidget* w = road.OpenTool(QStringLiteral("Dudidoru"), TfrmDatapump::staticMetaObject.className());
    ASSERT_NE(w, nullptr) << qPrintable(TMainRoad::Items(road.Main()->miTools).join(u','));
    auto* pump = static_cast<TfrmDatapump*>(w);
    TfrmDatapump::TSide& side = pump->DestSide();
    side.cbConnectionType->setCurrentIndex(pump->IndexOfConnectionType(side.cbConnectionType, ctMSSQL));
    pump->ConnectionTypeChanged(side);
    QComboBox* servers = nullptr;
    int page = -1;
    for (int i = 0; i < int(std::size(side.Server)); ++i)
        if (side.Server[i].cbServer && side.Server[i].cbServer->isVisibleTo(pump)) {
            pump->ServerDropDown(side, i);
            if (side.Server[i].cbServer->findText(kCaption) >= 0) {
                servers = side.Server[i].cbServer;
                page = i;
            }
        }
    ASSERT_NE(servers, nullptr) << "a server page lists the registered SQL Server";
    servers->setCurrentIndex(servers->findText(kCaption));
    pump->ServerChange(side, page);
    QComboBox* databases = side.Server[page].cbDatabase;
    databases->setCurrentIndex(databases->findText(QStringLiteral("shop")));
    ASSERT_GE(databases->currentIndex(), 0);
    road.ClickWidget(side.ConnectButton(ctMSSQL));
    ASSERT_TRUE(road.WaitFor([&] { return side.Connection && side.Connection->GetConnected(); })) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return pump->OptionsFrame != nullptr; }));
    ASSERT_TRUE(road.ShowPage(pump->pcDatapump, QStringLiteral("Options")));
    EXPECT_EQ(pump->OptionsFrame->objectName(), QStringLiteral("frmMSQLDataPumpOptionsFrame"));
    auto* constraints = pump->OptionsFrame->findChild<QCheckBox*>(QStringLiteral("cbDisableTargetConstraints"));
    ASSERT_NE(constraints, nullptr);
    EXPECT_TRUE(constraints->isChecked());
    ASSERT_TRUE(constraints->isVisible()) << pump->pcDatapump->currentIndex() << " " << pump->OptionsFrame->isVisible() << " "
                                          << pump->OptionsFrame->parentWidget()->objectName().toStdString();
    road.ClickWidget(constraints);
    EXPECT_FALSE(constraints->isChecked());
    KStringList saved;
    pump->OptionsFrame->SaveOptionsToStrings(saved);
    EXPECT_EQ(saved.Values(QStringLiteral("OPT_DISABLE_CONSTRAINTS")), QStringLiteral("0"));
    EXPECT_TRUE(road.ShownInMainWindow(pump->OptionsFrame));
    road.Settle(50);
    road.Picture(QStringLiteral("mssql-datapump-options"));
    road.KeepNothing();
}
