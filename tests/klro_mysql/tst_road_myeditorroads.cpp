// The roads to an object's editor on the MariaDB test server, as a user takes them on the main
// road (KlrEditorRoads.h): a database of the test's own with a table, a view, a procedure, a
// function, a trigger and an index, connected from the Enterprise Manager; each kind's editor
// opened by a double click in the navigator, by Find in Database where the server searches the
// kind, and from the SQL editor through the Describe Companion where it describes the kind.
// Whichever road comes first opens the editor in the MDI area; every later one brings that window
// forward instead of opening a second one.
#include <QtCore/QCoreApplication>

#include <memory>

#include "KlrEditorRoads.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"

using klrroad::TEditorRoadKind;
using klrroad::TEditorRoads;

namespace {

const TEditorRoadKind kMyRoadKinds[] = {
    {"Tables", "road_orders", otTable, "TfrmEditTable", "Edit Table..."},
    {"Views", "road_big_orders", otView, "TfrmEditView", "Edit View..."},
    {"Stored Procedures", "road_add_order", otStoredProcedure, "TfrmEditProcedure", "Edit Stored Procedure..."},
    {"Stored Functions", "road_twice", otStoredFunction, "TfrmEditFunction", "Edit Stored Function..."},
    {"Triggers", "road_orders_bi", otTrigger, "TfrmEditTrigger", nullptr},
    // the schema's folder names an index with its table
    {"Indices", "road_orders_qty", otIndex, "TfrmEditIndex", nullptr, "road_orders.road_orders_qty"},
};

class MyEditorRoads : public klrroad::MainRoadTest {
protected:
    void SetUp() override {
        MainRoadTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        const QString db = QStringLiteral("klrtest_myeditorroads_%1").arg(QCoreApplication::applicationPid());
        scratch = std::make_unique<KMySQLRoadDatabase>(db);
        scratch->Run({"CREATE TABLE road_orders (id INT NOT NULL PRIMARY KEY, qty INT) ENGINE=InnoDB",
                      "CREATE INDEX road_orders_qty ON road_orders (qty)",
                      "CREATE VIEW road_big_orders AS SELECT id, qty FROM road_orders WHERE qty > 10",
                      "CREATE PROCEDURE road_add_order(IN q INT) BEGIN INSERT INTO road_orders (id, qty) VALUES (q, q); END",
                      "CREATE FUNCTION road_twice(x INT) RETURNS INT DETERMINISTIC RETURN x * 2",
                      "CREATE TRIGGER road_orders_bi BEFORE INSERT ON road_orders FOR EACH ROW SET NEW.qty = COALESCE(NEW.qty, 0)"});
        ASSERT_NE(road.Start(), nullptr);
        schemaNode = QStringLiteral("Schema: ") + db;
        ASSERT_NE(klrmytest::RoadConnected(road, QStringLiteral("MariaDB editor roads %1").arg(QCoreApplication::applicationPid()), db),
                  nullptr);
        // Closing an editor keeps nothing
        road.KeepNothing();
    }

    std::unique_ptr<KMySQLRoadDatabase> scratch;
    QString schemaNode;
    TEditorRoads roads{road, [this](const TEditorRoadKind& k) {
                           return road.Node(road.NavigatorTree(), {schemaNode, QString::fromLatin1(k.Folder), QString::fromLatin1(k.Node ? k.Node : k.Object)});
                       }};
};

}  // namespace

// Every kind opened first from the navigator; Find in Database, the SQL editor and the navigator
// again bring the same window forward
TEST_F(MyEditorRoads, EveryKindOpenedInTheNavigatorComesForwardFromTheOtherRoads) {
    for (const TEditorRoadKind& k : kMyRoadKinds) {
        SCOPED_TRACE(k.Object);
        ASSERT_NO_FATAL_FAILURE(roads.FromNavigator(k));
        TfrmIBSEditorForm* first = roads.OneShownEditor(k, "from the navigator");
        ASSERT_NE(first, nullptr);
        road.Picture(QStringLiteral("mysql-navigator-") + QString::fromLatin1(k.EditorClass));
        if (roads.SearchFinds(k)) {
            roads.AwayFromEditor();
            ASSERT_NO_FATAL_FAILURE(roads.FromSearch(k));
            EXPECT_EQ(roads.OneShownEditor(k, "then from the search"), first);
        }
        if (k.DescribeItem) {
            ASSERT_NO_FATAL_FAILURE(roads.FromSQLEditor(k));
            EXPECT_EQ(roads.OneShownEditor(k, "then from the SQL editor"), first);
        }
        roads.AwayFromEditor();
        ASSERT_NO_FATAL_FAILURE(roads.FromNavigator(k));
        EXPECT_EQ(roads.OneShownEditor(k, "from the navigator again"), first);
    }
    EXPECT_EQ(road.MdiWindowsOf<TfrmIBSEditorForm>().size() - (roads.SQLEditor() ? 1 : 0), int(std::size(kMyRoadKinds)));
}

// The kinds Find in Database and the SQL editor reach opened first by those roads: a second time,
// and the navigator's double click, bring the same window forward
TEST_F(MyEditorRoads, EveryKindFoundBySearchOrLookedUpInTheSQLEditorOpensOnce) {
    int searched = 0, described = 0;
    for (const TEditorRoadKind& k : kMyRoadKinds) {
        SCOPED_TRACE(k.Object);
        if (!roads.SearchFinds(k) && !k.DescribeItem) continue;
        const bool bySearch = roads.SearchFinds(k);
        if (bySearch) {
            ++searched;
            ASSERT_NO_FATAL_FAILURE(roads.FromSearch(k));
        } else {
            ++described;
            ASSERT_NO_FATAL_FAILURE(roads.FromSQLEditor(k));
        }
        TfrmIBSEditorForm* first = roads.OneShownEditor(k, bySearch ? "from the search" : "from the SQL editor");
        ASSERT_NE(first, nullptr);
        roads.AwayFromEditor();
        if (bySearch) ASSERT_NO_FATAL_FAILURE(roads.FromSearch(k));
        else ASSERT_NO_FATAL_FAILURE(roads.FromSQLEditor(k));
        EXPECT_EQ(roads.OneShownEditor(k, "the same road again"), first);
        if (k.DescribeItem && bySearch) {
            ASSERT_NO_FATAL_FAILURE(roads.FromSQLEditor(k));
            EXPECT_EQ(roads.OneShownEditor(k, "then from the SQL editor"), first);
        }
        roads.AwayFromEditor();
        ASSERT_NO_FATAL_FAILURE(roads.FromNavigator(k));
        EXPECT_EQ(roads.OneShownEditor(k, "then from the navigator"), first);
    }
    // the server searches no triggers
    EXPECT_EQ(searched, 4);
    EXPECT_EQ(described, 0);
}
