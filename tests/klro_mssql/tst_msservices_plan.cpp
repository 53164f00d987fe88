// The SQL Server plan reader and plan page on the plans of a replayed 2000 server: the tree of a
// join with a sort, two statements, a row of no cost and one without a cost, three children,
// both OBJECT forms, operator names in any case, PARALLEL; a damaged NodeID raising with the
// earlier rows kept and nothing drawn; an empty plan; the diagram's boxes, arrows and size as
// numbers; the layout routine at the family's pitches.
#include <gtest/gtest.h>

#include <QtWidgets/QScrollArea>

#include "KlrQStringPrint.h"
#include "MSServicesSupport.h"
#include "fMSQLPlanalyzerFrame.h"
#include "uCustomVisualDesignItem.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uMSQLPlanAnalyzer.h"
#include "uPlanDiagramLayout.h"
#include "uVisualDesignBox.h"

using klrms::TMSQLPlanAnalyzer;
using klrms::TPlanNode;

namespace {

const QString kJoin = QStringLiteral("select o.OrderID, c.name from Orders o join Customers c on c.id = o.CustomerID order by c.name");
const QString kTwo = QStringLiteral("select 1 select name from Customers where id = 3");
const QString kUpdate = QStringLiteral("update Orders set Qty = Qty + 1 where OrderID = 10248");

// The plan text the connection gives for the statement
QString PlanOf(mstest::TReplayedServer& s, const QString& sql) {
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(s.connection.get()));
    d->GetSQL().SetText(sql);
    return d->GetPlan();
}

// "id:caption" of a node and its children, depth first
QStringList Tree(const TPlanNode* n) {
    QStringList out;
    if (!n) return out;
    out << QString::number(n->NodeID) + u':' + (n->Parent ? klrms::MSPlanNodeCaption(*n) : n->Type);
    for (const auto& c : n->Children) out << Tree(c.get());
    return out;
}

struct TPlanServer : mstest::TReplayedServer {
    TPlanServer() : mstest::TReplayedServer(mstest::Scenario("ms2000.replay")) { replay->Load(QStringLiteral("klro_mssql/fixtures/plans.replay")); }
};

QString Rect(const TDesignRect& r) { return QStringLiteral("%1,%2-%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom); }

}  // namespace

TEST(MSSQLPlan, RecordedPlansBecomeTrees) {
    TPlanServer s;
    TMSQLPlanAnalyzer a;
    a.AnalyzePlan(PlanOf(s, kJoin));
    EXPECT_EQ(Tree(a.Root()), (QStringList{"1:SELECT", "2:Sort", "3:Hash Match/Inner Join", "4:Customers.IX_name AS c", "5:Orders.PK_Orders AS o"}));
    const TPlanNode* sort = a.FindNodeByID(2);
    EXPECT_EQ(sort->Parent, a.Root());
    EXPECT_DOUBLE_EQ(sort->EstimateRows, 830);
    EXPECT_DOUBLE_EQ(sort->EstimateIO, 0.0112613);
    EXPECT_EQ(sort->AvgRowSize, 47);
    EXPECT_EQ(sort->OutputList, QStringLiteral("[o].[OrderID], [c].[name]"));
    EXPECT_EQ(sort->Argument, QStringLiteral("ORDER BY:([c].[name] ASC)")) << "a value keeps its colons";
    EXPECT_EQ(a.FindNodeByID(99), a.Root()) << "an unknown id finds the root";
    // defaults: an empty estimate is 0, the root's NULL I/O too; a blank field is no field
    EXPECT_DOUBLE_EQ(a.Root()->EstimateIO, 0);
    EXPECT_DOUBLE_EQ(a.Root()->EstimateExecutions, 0);

    // two statements: the second statement's tree
    a.AnalyzePlan(PlanOf(s, kTwo));
    EXPECT_EQ(Tree(a.Root()), (QStringList{"3:SELECT", "4:Customers.PK_Customers"}));
    EXPECT_TRUE(a.FindNodeByID(4)->Parallel) << "\"true\" in any case";
    EXPECT_EQ(a.FindNodeByID(4)->StmtID, 2);

    // the row of no cost left out, its child under the root; three children; OBJECT:(Orders)
    a.AnalyzePlan(PlanOf(s, kUpdate));
    EXPECT_EQ(Tree(a.Root()), (QStringList{"1:UPDATE", "3:UNKNOWN", "4:Assert", "5:Orders.PK_Orders"}));
    EXPECT_EQ(a.Root()->Children.size(), 3u);
    EXPECT_EQ(klrms::MSPlanNodeCaption(*a.FindNodeByID(5)), QStringLiteral("Orders.PK_Orders"));
    EXPECT_EQ(klrms::MSPlanNodeTitle(*a.FindNodeByID(5)), QStringLiteral("Clustered Index Update/Update"));

    // no TOTALSUBTREECOST: kept with -10
    a.AnalyzePlan(QStringLiteral("~NodeId:1~^~Parent:0~^~Type:SELECT~^\r\n~NodeId:2~^~Parent:1~^~PhysicalOp:Top~^~LogicalOp:Top~^"));
    ASSERT_EQ(a.Root()->Children.size(), 1u);
    EXPECT_DOUBLE_EQ(a.Root()->Children[0]->TotalSubtreeCost, -10);
    EXPECT_DOUBLE_EQ(a.Root()->TotalSubtreeCost, -10);
}

TEST(MSSQLPlan, OperatorPicturesByTheirUpperCasedNames) {
    const struct {
        const char* op;
        int image;
    } cases[] = {{"Index Seek", 12},  {"CLUSTERED INDEX SEEK", 12}, {"Table Spool", 4}, {"Row Count Spool", 4}, {"Hash Match Root", 7},
                 {"Hash Match", 6},   {"Sort", 25},                 {"Table Scan", 33}, {"Assert", 31},         {"Parallelism", 18},
                 {"Sequence", 0},     {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(klrms::MSPlanImageIndex(QString::fromLatin1(c.op)), c.image) << c.op;
    for (int i = 0; i < klrms::kMSPlanImageCount; ++i)
        EXPECT_EQ(klrms::MSPlanOperatorDescription(i).isEmpty(), i == 0 || i == 18 || i == 32) << i;
    EXPECT_TRUE(klrms::MSPlanOperatorDescription(25).contains(QLatin1String("Sorts")));
}

TEST(MSSQLPlan, ADamagedRowRaisesWithTheEarlierRowsKept) {
    TMSQLPlanAnalyzer a;
    const QString damaged = QStringLiteral("~NodeId:1~^~Parent:0~^~Type:SELECT~^~TotalSubtreeCost:0.1~^\r\n"
                                           "~NodeId:2~^~Parent:1~^~PhysicalOp:Sort~^~TotalSubtreeCost:0.1~^\r\n"
                                           "~NodeId:x~^~Parent:2~^~PhysicalOp:Table Scan~^~TotalSubtreeCost:0.1~^\r\n"
                                           "~NodeId:4~^~Parent:2~^~PhysicalOp:Table Scan~^~TotalSubtreeCost:0.1~^");
    QString message;
    try {
        a.AnalyzePlan(damaged);
    } catch (const EConvertError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(Tree(a.Root()), (QStringList{"1:SELECT", "2:Sort/"}));
    for (const char* row : {"~NodeId:1~^~Parent:~^", "~NodeId:1~^~Parent:0~^~STMTID:one~^", "~Parent:0~^"}) {
        SCOPED_TRACE(row);
        EXPECT_THROW(a.AnalyzePlan(QString::fromLatin1(row)), EConvertError);
    }
    // a float that is none falls back; a text without a colon is a field of no value
    a.AnalyzePlan(QStringLiteral("~NodeId:1~^~Parent:0~^~EstimateRows:many~^~AvgRowSize:wide~^~junk~^~TotalSubtreeCost:n/a~^"));
    EXPECT_DOUBLE_EQ(a.Root()->EstimateRows, 0);
    EXPECT_EQ(a.Root()->AvgRowSize, 0);
    EXPECT_DOUBLE_EQ(a.Root()->TotalSubtreeCost, -10);
}

TEST(MSSQLPlan, ThePageDrawsTheTreeAtItsPitches) {
    const klrtest::TFormEnvironment forms;
    TPlanServer s;
    QWidget owner;
    auto* page = KLR_CreateForm<klrms::TfrmMSQLPlanalyzerFrame>(&owner, nullptr);
    page->resize(300, 200);
    page->AnalyzePlan(PlanOf(s, kJoin));
    QStringList boxes, arrows;
    TSGraphicVisualDesignItem* sortBox = nullptr;
    // Items() holds the last added first
    const QList<TCustomVisualDesignItem*>& items = page->VBox->Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TCustomVisualDesignItem* item = *it;
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item)) {
            boxes << QStringLiteral("%1@%2:%3").arg(g->Caption, Rect(g->ClientRect)).arg(g->ImageIndex);
            if (g->Caption == QLatin1String("Sort")) sortBox = g;
        } else if (auto* a = dynamic_cast<TSArrowLineVisualDesignItem*>(item)) {
            arrows << Rect(a->ClientRect) + (a->LineType == sltHorizontalArcUp ? QStringLiteral(" elbow") : QString());
        }
    }
    EXPECT_EQ(boxes, (QStringList{"SELECT@10,10-42,42:32", "Sort@110,10-142,42:25", "Hash Match/Inner Join@210,10-242,42:6",
                                  "Customers.IX_name AS c@310,10-342,42:11", "Orders.PK_Orders AS o@310,80-342,112:11"}));
    // the arrows as the box keeps them: their top left corner snapped to its 10-pixel grid, their
    // size kept (laid out at 106 to 46, 206 to 146, 306 to 246 on y 26, the elbow 276 to 302 from 26 to 96)
    EXPECT_EQ(arrows, (QStringList{"50,30-110,40", "150,30-210,40", "250,30-310,40", "280,30-306,100 elbow"}));
    ASSERT_NE(sortBox, nullptr);
    EXPECT_EQ(*sortBox->GetHintText(),
              (QStringList{"/HSort", klrms::MSPlanOperatorDescription(25), "", "", "Physical operation: Sort", "Logical operation: Sort",
                           "Estimated row size: 47", "I/O cost: 0.011261", "CPU cost: 0.010200", "Number of executions: 1.00",
                           "Subtree cost: 0.061900", "Estimated row count: 830.00", "", "/BArgument:", "ORDER BY:([c].[name] ASC)"}));
    // the size: two rows and three depths beyond the margins, at least the scroll box's
    EXPECT_EQ(page->VBox->width(), qMax(100 * 3 + 120, page->ScrollBox->viewport()->width()));
    EXPECT_EQ(page->VBox->height(), qMax(70 * 1 + 90, page->ScrollBox->viewport()->height()));

    // a damaged plan: raised, nothing drawn; the earlier rows in the reader
    EXPECT_THROW(page->AnalyzePlan(QStringLiteral("~NodeId:1~^~Parent:0~^~TotalSubtreeCost:1~^\r\n~NodeId:x~^~Parent:1~^")), EConvertError);
    EXPECT_TRUE(page->VBox->Items().isEmpty());
    ASSERT_NE(page->Analyzer()->Root(), nullptr);
    // an empty plan: nothing drawn, the reader's tree as it was
    page->AnalyzePlan(PlanOf(s, kJoin));
    const TPlanNode* root = page->Analyzer()->Root();
    page->AnalyzePlan(QString());
    EXPECT_TRUE(page->VBox->Items().isEmpty());
    EXPECT_EQ(page->Analyzer()->Root(), root);
}

TEST(MSSQLPlan, OneLayoutRoutineAtEachPagesPitches) {
    // a tree of three levels: r(a(b, c), d)
    struct N {
        QList<const void*> kids;
    } b, c, d, a{{&b, &c}}, r{{&a, &d}};
    auto children = [](const void* n) { return static_cast<const N*>(n)->kids; };
    auto numbers = [&](const TPlanDiagramMetrics& m) {
        const TPlanDiagramLayout l = KLR_LayOutPlanDiagram(&r, children, m);
        QStringList out;
        for (const TPlanDiagramItem& i : l.Items)
            out << (i.Kind == TPlanDiagramItem::Box ? QStringLiteral("B") : i.Kind == TPlanDiagramItem::Elbow ? QStringLiteral("E") : QStringLiteral("S")) +
                       Rect(i.Rect);
        out << QStringLiteral("%1x%2").arg(l.Extent.width()).arg(l.Extent.height());
        return out;
    };
    // the root, its straight arrow, a, a's arrow, b, the elbow to c, c, the elbow to d, d
    EXPECT_EQ(numbers(klrms::MSPlanDiagramMetrics()),
              (QStringList{"B10,10-42,42", "S106,26-46,36", "B110,10-142,42", "S206,26-146,36", "B210,10-242,42", "E176,26-202,96",
                           "B210,80-242,112", "E76,26-102,166", "B110,150-142,182", "320x230"}));
    // the family's page's pitches (70 by 50), as its own tests show it drawn
    TPlanDiagramMetrics family;
    EXPECT_EQ(numbers(family),
              (QStringList{"B10,10-42,42", "S75,26-45,36", "B80,10-112,42", "S145,26-115,36", "B150,10-182,42", "E131,26-142,76",
                           "B150,60-182,92", "E61,26-72,126", "B80,110-112,142", "230x170"}));
    EXPECT_TRUE(KLR_LayOutPlanDiagram(nullptr, children, klrms::MSPlanDiagramMetrics()).Items.isEmpty());
}
