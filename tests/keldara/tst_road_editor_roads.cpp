// The roads to an object's editor as a user takes them on the sample database: a double click in
// the navigator, a double click on a hit of Find in Database, and from the SQL editor a name
// looked up in the Describe Companion and its "Edit ..." item. Whichever road comes first opens
// the editor in the MDI area; every later one, by the same road or another, brings that window
// forward instead of opening a second one.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fDescribeFrame.h"
#include "fEditSQL.h"
#include "fIBSEditorForm.h"
#include "fMain.h"
#include "fSearchDB.h"
#include "uSyntaxEditor.h"

using klrroad::TMainRoad;

namespace {

// The sample has no exception; the road adds one
const char* const kRoadsExtraSql = "create exception e_no_stock 'No stock left for this product';";

struct TRoadKind {
    const char* Folder;
    const char* Object;
    TKLR_ObjectType Type;
    const char* EditorClass;
    // The Describe Companion's item that opens it (nil: the companion describes no such kind)
    const char* DescribeItem;
};

// Every kind of the sample; Find in Database finds all but the index and the generator
const TRoadKind kRoadKinds[] = {
    {"Tables", "CUSTOMER", otTable, "TfrmEditTable", "Edit Table..."},
    {"Views", "ORDER_TOTAL", otView, "TfrmEditView", "Edit View..."},
    {"Procedures", "CUSTOMER_ORDERS", otStoredProcedure, "TfrmEditProcedure", "Edit Procedure..."},
    {"Triggers", "CUSTOMER_BI", otTrigger, "TfrmEditTrigger", nullptr},
    {"Domains", "D_MONEY", otDomain, "TfrmEditDomain", nullptr},
    {"Exceptions", "E_NO_STOCK", otException, "TfrmEditException", nullptr},
    {"Generators", "G_CUSTOMER_ID", otSequence, "TfrmEditSequence", nullptr},
    {"Indices", "IX_CUSTOMER_NAME", otIndex, "TfrmEditIndex", nullptr},
};

bool Searchable(const TRoadKind& k) {
    for (const TfrmSearchDB::TKind& kind : TfrmSearchDB::Kinds())
        if (kind.Type == k.Type) return true;
    return false;
}

QList<TfrmIBSEditorForm*> RoadEditorsOf(const TMainRoad& road, const char* className) {
    QList<TfrmIBSEditorForm*> found;
    for (TfrmIBSEditorForm* e : road.MdiWindowsOf<TfrmIBSEditorForm>())
        if (QLatin1String(e->metaObject()->className()) == QLatin1String(className)) found << e;
    return found;
}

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
    // The one editor of the kind, shown in the MDI area and active; nil (with a failure) otherwise
    TfrmIBSEditorForm* OneShownEditor(const TRoadKind& k, const char* how) {
        SCOPED_TRACE(how);
        if (!road.WaitFor([&] { return !RoadEditorsOf(road, k.EditorClass).isEmpty(); }, 10000)) {
            ADD_FAILURE() << k.EditorClass << " is not in the MDI area; window bar: "
                          << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
            return nullptr;
        }
        const QList<TfrmIBSEditorForm*> editors = RoadEditorsOf(road, k.EditorClass);
        EXPECT_EQ(editors.size(), 1) << "a second window on " << k.Object;
        TfrmIBSEditorForm* editor = editors.front();
        EXPECT_TRUE(road.ShownInMdiArea(editor));
        EXPECT_TRUE(editor->windowTitle().contains(QString::fromLatin1(k.Object), Qt::CaseInsensitive)) << qPrintable(editor->windowTitle());
        return editor;
    }
    // Another window in front of the editor: the navigator's tree clicked
    void AwayFromEditor() {
        road.Main()->mdiArea->activatePreviousSubWindow();
        road.Settle(50);
    }
    void FromNavigator(const TRoadKind& k) {
        const QModelIndex node = SchemaNode({QString::fromLatin1(k.Folder), QString::fromLatin1(k.Object)});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        road.DoubleClick(tree, node);
    }
    // Find in Database from the Search menu (opened once), the kind's box alone, the name searched
    // and the first line of its hit double-clicked
    void FromSearch(const TRoadKind& k) {
        if (!search) {
            ASSERT_TRUE(road.ChooseFromMenuBar(road.Main()->miSearch, QStringLiteral("Find in Database...")));
            ASSERT_TRUE(road.WaitFor([&] { return !road.MdiWindowsOf<TfrmSearchDB>().isEmpty(); }, 10000));
            search = road.MdiWindowsOf<TfrmSearchDB>().first();
        }
        road.Main()->ActivateOpenWindow(search);
        for (size_t i = 0; i < TfrmSearchDB::Kinds().size(); ++i)
            if (search->KindBoxes[i]->isChecked() != (TfrmSearchDB::Kinds()[i].Type == k.Type)) road.ClickWidget(search->KindBoxes[i]);
        search->edSearchFor->setEditText(QString::fromLatin1(k.Object));
        road.ClickWidget(search->btnSearch);
        QTreeWidget* results = search->tvResults;
        ASSERT_TRUE(road.WaitFor([&] { return results->topLevelItemCount() > 0; }, 10000)) << qPrintable(search->StatusText());
        const QModelIndex category = results->model()->index(0, 0);
        const QModelIndex hit = TMainRoad::Child(results, category, QString::fromLatin1(k.Object));
        ASSERT_TRUE(hit.isValid()) << qPrintable(TMainRoad::Children(results, category).join(u','));
        road.Expand(results, hit);
        const QModelIndex line = results->model()->index(0, 0, hit);
        road.DoubleClick(results, line.isValid() ? line : hit);
    }
    // The SQL editor (opened once) with the name typed, looked up in the Describe Companion from
    // the Edit menu, and the companion's "Edit ..." item chosen from its popup
    void FromSQLEditor(const TRoadKind& k) {
        if (!sqlEditor) {
            sqlEditor = road.OpenSQLEditor();
            ASSERT_NE(sqlEditor, nullptr);
        }
        road.Main()->ActivateOpenWindow(sqlEditor);
        road.ClickWidget(sqlEditor->memSingle);
        sqlEditor->memSingle->selectAll();
        road.Type(sqlEditor->memSingle, QString::fromLatin1(k.Object));
        road.Key(sqlEditor->memSingle, Qt::Key_Home);
        ASSERT_EQ(road.Main()->DescribeLookupText(), QString::fromLatin1(k.Object));
        ASSERT_TRUE(road.ChooseFromMenuBar(road.Main()->miEdit, QStringLiteral("Lookup in Describe Companion")));
        TfrmDescribeFrame* pane = nullptr;
        ASSERT_TRUE(road.WaitFor([&] {
            pane = TfrmDescribeFrame::Existing();
            return pane && pane->isVisible() && pane->ShownObject() &&
                   pane->ShownObject()->GetName().compare(QString::fromLatin1(k.Object), Qt::CaseInsensitive) == 0;
        }, 10000)) << "the companion shows " << k.Object;
        QMenu* popup = road.RightClick(pane->lvColumns->viewport(), QPoint(10, 10));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(road.Choose(popup, QString::fromLatin1(k.DescribeItem))) << qPrintable(TMainRoad::Items(popup).join(u','));
    }

    QPointer<TfrmSearchDB> search;
    QPointer<TfrmEditSQL> sqlEditor;
};

INSTANTIATE_TEST_SUITE_P(Road, RoadEditorRoadsTest, klrroad::BothWheres(), klrroad::WhereName);

}  // namespace

// Find in Database opens each kind it finds; the navigator's double click and a second double
// click on the hit bring that window forward
TEST_P(RoadEditorRoadsTest, EveryKindFoundBySearchOpensOnceWhateverRoadComesNext) {
    int kinds = 0;
    for (const TRoadKind& k : kRoadKinds) {
        if (!Searchable(k)) continue;
        SCOPED_TRACE(k.Object);
        ++kinds;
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
    EXPECT_EQ(kinds, 6);
}

// The SQL editor's road through the Describe Companion opens the editor of each kind it
// describes; a second time, and the navigator's double click, bring it forward
TEST_P(RoadEditorRoadsTest, EveryKindTheSQLEditorLooksUpOpensOnceWhateverRoadComesNext) {
    for (const TRoadKind& k : kRoadKinds) {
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
    for (const TRoadKind& k : kRoadKinds) {
        SCOPED_TRACE(k.Object);
        ASSERT_NO_FATAL_FAILURE(FromNavigator(k));
        TfrmIBSEditorForm* first = OneShownEditor(k, "from the navigator");
        ASSERT_NE(first, nullptr);
        if (Searchable(k)) {
            AwayFromEditor();
            ASSERT_NO_FATAL_FAILURE(FromSearch(k));
            EXPECT_EQ(OneShownEditor(k, "then from the search"), first);
        }
        if (k.DescribeItem) {
            ASSERT_NO_FATAL_FAILURE(FromSQLEditor(k));
            EXPECT_EQ(OneShownEditor(k, "then from the SQL editor"), first);
        }
    }
    EXPECT_EQ(road.MdiWindowsOf<TfrmIBSEditorForm>().size() - (sqlEditor ? 1 : 0), int(std::size(kRoadKinds)));
}
