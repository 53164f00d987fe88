// What the navigator and the SQL editor share on the main road: a table made by a statement in
// the SQL editor shows in the open navigator without a refresh, a refresh keeps the tree open
// where it was, and closing the program with changed editors asks once for each, naming it.
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uGeneral.h"
#include "uSyntaxEditor.h"

#include <QtWidgets/QCheckBox>

using klrroad::TMainRoad;

namespace {

class RoadSessionTest : public klrroad::SampleRoadTest {
protected:
    QModelIndex Node(const QStringList& below) { return SchemaNode(below); }
    // A new SQL editor (or script editor) from the main window's toolbar, with `text` typed into it
    TfrmEditSQL* NewSQLEditor(const QString& text, bool script = false) {
        const int before = int(road.MdiWindowsOf<TfrmEditSQL>().size());
        if (!road.PressToolButton(script ? QStringLiteral("btnScript") : QStringLiteral("btnSQL"))) return nullptr;
        if (!road.WaitFor([&] { return int(road.MdiWindowsOf<TfrmEditSQL>().size()) > before; }, 10000)) return nullptr;
        TfrmEditSQL* editor = road.MdiWindowsOf<TfrmEditSQL>().value(0);
        road.Type(script ? editor->memScript : editor->memSingle, text);
        return editor;
    }
};

INSTANTIATE_TEST_SUITE_P(Road, RoadSessionTest, klrroad::BothWheres(), klrroad::WhereName);

}  // namespace

// The program started with "-autometadatarefresh", the SQL editor in auto-commit mode
TEST_P(RoadSessionTest, ATableCreatedInTheSQLEditorShowsInTheOpenNavigatorWithoutARefresh) {
    SetCommandLineArguments({QStringLiteral("-autometadatarefresh")});
    const QModelIndex tables = Node({QStringLiteral("Tables")});
    ASSERT_TRUE(road.Expand(tree, tables));
    ASSERT_FALSE(TMainRoad::Child(tree, tables, QStringLiteral("ROAD_MADE")).isValid());
    // (the memo closes each bracket as it is typed, so none is typed)
    TfrmEditSQL* editor = NewSQLEditor(QStringLiteral("create table ROAD_MADE (ID integer not null primary key, NOTE varchar(20"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->memSingle->text(), QStringLiteral("create table ROAD_MADE (ID integer not null primary key, NOTE varchar(20))"));
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    if (!editor->cbSingleAutoCommit->isChecked()) road.ClickWidget(editor->cbSingleAutoCommit);
    ASSERT_TRUE(editor->cbSingleAutoCommit->isChecked());
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aRun")));
    // Committed where the statement left a transaction open
    road.WaitFor([&] { return editor->aCommit->isEnabled(); }, 3000);
    if (editor->aCommit->isEnabled()) {
        ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aCommit")));
    }
    road.Picture(QStringLiteral("sql-editor-created-table"));
    EXPECT_TRUE(road.WaitFor([&] { return TMainRoad::Child(tree, Node({QStringLiteral("Tables")}), QStringLiteral("ROAD_MADE")).isValid(); }, 10000))
        << qPrintable(TMainRoad::Children(tree, Node({QStringLiteral("Tables")})).join(QStringLiteral(", ")))
        << "; shown: " << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(tree->isExpanded(Node({QStringLiteral("Tables")})));
    // It is in the database: the folder's Refresh List shows it
    QMenu* popup = road.RightClick(tree, Node({QStringLiteral("Tables")}));
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Refresh List")));
    EXPECT_TRUE(road.WaitFor([&] { return TMainRoad::Child(tree, Node({QStringLiteral("Tables")}), QStringLiteral("ROAD_MADE")).isValid(); }, 5000))
        << "messages: " << qPrintable(editor->memMessages->text()) << "; statement: " << qPrintable(editor->memSingle->text());
}

TEST_P(RoadSessionTest, RefreshKeepsTheTreeOpenWhereItWas) {
    const QModelIndex customer = Node({QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
    ASSERT_TRUE(customer.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, customer));
    road.Expand(tree, Node({QStringLiteral("Views")}));
    auto open = [&] {
        QStringList shown;
        for (const QStringList& path : {QStringList{QStringLiteral("Tables")}, QStringList{QStringLiteral("Tables"), QStringLiteral("CUSTOMER")},
                                        QStringList{QStringLiteral("Views")}}) {
            const QModelIndex i = Node(path);
            if (i.isValid() && tree->isExpanded(i)) shown << path.join(QLatin1Char('/'));
        }
        return shown;
    };
    const QStringList before = open();
    ASSERT_EQ(before.size(), 3);
    // The folder's "Refresh List"
    QMenu* popup = road.RightClick(tree, Node({QStringLiteral("Tables")}));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Refresh List"))) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
    road.Settle(200);
    EXPECT_EQ(open(), before) << "after Refresh List";
    // The navigator's own refresh from the database
    ASSERT_TRUE(road.PressToolButton(navigator, QStringLiteral("aRefreshFromDatabase")));
    road.Settle(300);
    EXPECT_EQ(open(), before) << "after Refresh From Database";
    road.Picture(QStringLiteral("after-refresh"));
}

TEST_P(RoadSessionTest, ClosingTheProgramWithTwoChangedEditorsAsksOnceForEachNamingIt) {
    TfrmEditSQL* first = NewSQLEditor(QStringLiteral("select * from customer"));
    TfrmEditSQL* second = NewSQLEditor(QStringLiteral("select * from product;"), true);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    const QStringList captions{first->windowTitle(), second->windowTitle()};
    ASSERT_NE(captions[0], captions[1]);
    QStringList asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog) return false;
        if (r.text.contains(QLatin1String("quit"))) {
            a.result = mrYes;
            return true;
        }
        if (r.text.contains(QLatin1String("modified"))) {
            asked << r.title;
            road.Picture(QStringLiteral("exit-question"));
            a.result = mrNo;
            return true;
        }
        return false;
    });
    EXPECT_TRUE(road.Exit());
    asked.sort();
    QStringList expected = captions;
    expected.sort();
    EXPECT_EQ(asked, expected);
}
