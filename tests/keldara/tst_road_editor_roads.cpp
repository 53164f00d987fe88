// The roads to an object's editor as a user takes them on the sample database: a double click in
// the navigator, a double click on a hit of Find in Database, and from the SQL editor a name
// looked up in the Describe Companion and its "Edit ..." item. Whichever road comes first opens
// the editor in the MDI area; every later one, by the same road or another, brings that window
// forward instead of opening a second one.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "KlrEditorRoads.h"
#include "KlrMainRoad.h"
#include "fIBSEditorForm.h"

using klrroad::TEditorRoadKind;
using klrroad::TEditorRoads;

namespace {

// The sample has no exception and no named constraint; the road adds them
const char* const kRoadsExtraSql =
    "create exception e_no_stock 'No stock left for this product';\n"
    "alter table product add constraint ck_product_code check (product_code <> '');";

// Every kind of the sample; Find in Database finds all but the index and the generator
const TEditorRoadKind kRoadKinds[] = {
    {"Tables", "CUSTOMER", otTable, "TfrmEditTable", "Edit Table..."},
    {"Views", "ORDER_TOTAL", otView, "TfrmEditView", "Edit View..."},
    {"Procedures", "CUSTOMER_ORDERS", otStoredProcedure, "TfrmEditProcedure", "Edit Procedure..."},
    {"Triggers", "CUSTOMER_BI", otTrigger, "TfrmEditTrigger", nullptr},
    {"Domains", "D_MONEY", otDomain, "TfrmEditDomain", nullptr},
    {"Exceptions", "E_NO_STOCK", otException, "TfrmEditException", nullptr},
    {"Generators", "G_CUSTOMER_ID", otSequence, "TfrmEditSequence", nullptr},
    {"Indices", "IX_CUSTOMER_NAME", otIndex, "TfrmEditIndex", nullptr},
};

// A table's named check constraint, below its table in the navigator (a folder path of captions)
const TEditorRoadKind kRoadConstraint = {"Tables|PRODUCT|Constraints|Check Constraints", "CK_PRODUCT_CODE", otConstraint,
                                         "TfrmEditConstraint", nullptr};

class RoadEditorRoadsTest : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        OpenSample(QString::fromLatin1(kRoadsExtraSql));
        if (IsSkipped() || HasFatalFailure()) return;
        // Closing an editor keeps nothing
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind == KPromptRequest::Dialog || !(r.buttons & mbNo)) return false;
            a.result = mrNo;
            return true;
        });
    }
    TEditorRoads roads{road, [this](const TEditorRoadKind& k) {
                           return SchemaNode(QString::fromLatin1(k.Folder).split(u'|') << QString::fromUtf8(k.Object));
                       }};
    TfrmIBSEditorForm* OneShownEditor(const TEditorRoadKind& k, const char* how) { return roads.OneShownEditor(k, how); }
    void AwayFromEditor() { roads.AwayFromEditor(); }
    void FromNavigator(const TEditorRoadKind& k) { roads.FromNavigator(k); }
    void FromSearch(const TEditorRoadKind& k) { roads.FromSearch(k); }
    void FromSQLEditor(const TEditorRoadKind& k) { roads.FromSQLEditor(k); }
    // The kind's editor opened from Find in Database; the navigator's double click and a second
    // double click on the hit bring that window forward
    void SearchThenNavigatorThenSearch(const TEditorRoadKind& k) {
        ASSERT_NO_FATAL_FAILURE(FromSearch(k));
        TfrmIBSEditorForm* first = OneShownEditor(k, "from the search");
        ASSERT_NE(first, nullptr);
        road.Picture(QStringLiteral("search-") + QString::fromLatin1(k.EditorClass));
        AwayFromEditor();
        ASSERT_NO_FATAL_FAILURE(FromNavigator(k));
        EXPECT_EQ(OneShownEditor(k, "then from the navigator"), first);
        AwayFromEditor();
        ASSERT_NO_FATAL_FAILURE(FromSearch(k));
        EXPECT_EQ(OneShownEditor(k, "from the search again"), first);
    }
};

INSTANTIATE_TEST_SUITE_P(Road, RoadEditorRoadsTest, klrroad::BothWheres(), klrroad::WhereName);

}  // namespace

// Find in Database opens each kind it finds; the navigator's double click and a second double
// click on the hit bring that window forward
TEST_P(RoadEditorRoadsTest, EveryKindFoundBySearchOpensOnceWhateverRoadComesNext) {
    int kinds = 0;
    for (const TEditorRoadKind& k : kRoadKinds) {
        if (!TEditorRoads::Searchable(k)) continue;
        SCOPED_TRACE(k.Object);
        ++kinds;
        ASSERT_NO_FATAL_FAILURE(SearchThenNavigatorThenSearch(k));
    }
    EXPECT_EQ(kinds, 6);
}

// The SQL editor's road through the Describe Companion opens the editor of each kind it
// describes; a second time, and the navigator's double click, bring it forward
TEST_P(RoadEditorRoadsTest, EveryKindTheSQLEditorLooksUpOpensOnceWhateverRoadComesNext) {
    for (const TEditorRoadKind& k : kRoadKinds) {
        if (!k.DescribeItem) continue;
        SCOPED_TRACE(k.Object);
        ASSERT_NO_FATAL_FAILURE(FromSQLEditor(k));
        TfrmIBSEditorForm* first = OneShownEditor(k, "from the SQL editor");
        ASSERT_NE(first, nullptr);
        road.Picture(QStringLiteral("sqleditor-") + QString::fromLatin1(k.EditorClass));
        ASSERT_NO_FATAL_FAILURE(FromSQLEditor(k));
        EXPECT_EQ(OneShownEditor(k, "from the SQL editor again"), first);
        AwayFromEditor();
        ASSERT_NO_FATAL_FAILURE(FromNavigator(k));
        EXPECT_EQ(OneShownEditor(k, "then from the navigator"), first);
    }
}

// Every kind opened first from the navigator; the other roads bring the same window forward
TEST_P(RoadEditorRoadsTest, EveryKindOpenedInTheNavigatorComesForwardFromTheOtherRoads) {
    for (const TEditorRoadKind& k : kRoadKinds) {
        SCOPED_TRACE(k.Object);
        ASSERT_NO_FATAL_FAILURE(FromNavigator(k));
        TfrmIBSEditorForm* first = OneShownEditor(k, "from the navigator");
        ASSERT_NE(first, nullptr);
        if (TEditorRoads::Searchable(k)) {
            AwayFromEditor();
            ASSERT_NO_FATAL_FAILURE(FromSearch(k));
            EXPECT_EQ(OneShownEditor(k, "then from the search"), first);
        }
        if (k.DescribeItem) {
            ASSERT_NO_FATAL_FAILURE(FromSQLEditor(k));
            EXPECT_EQ(OneShownEditor(k, "then from the SQL editor"), first);
        }
    }
    EXPECT_EQ(road.MdiWindowsOf<TfrmIBSEditorForm>().size() - (roads.SQLEditor() ? 1 : 0), int(std::size(kRoadKinds)));
}

// A constraint opened from Find in Database comes forward from its table's folder in the navigator
// and from a second double click on its hit
TEST_P(RoadEditorRoadsTest, AConstraintOpensOnceFromTheSearchAndBelowItsTable) {
    ASSERT_TRUE(TEditorRoads::Searchable(kRoadConstraint));
    SearchThenNavigatorThenSearch(kRoadConstraint);
}
