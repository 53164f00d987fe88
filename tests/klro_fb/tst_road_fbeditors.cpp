// The Firebird role and table editors on the main road, on the sample under the Firebird module
// opened embedded and on the Firebird 3 test server: the role editor opened from the navigator's
// roles opens without a message (embedded, the server's users cannot be read: the page offers
// the users the database names) and saves a new role the catalogue then holds; the table
// editor of a table with a primary key lists its foreign keys and check on the Constraints page
// and marks the key's columns on the columns page.
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"

using klrroad::TMainRoad;
using klrroad::TWhere;

namespace {

class FBEditorsRoad : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        road.SetSampleModule(QStringLiteral("--firebird"));
        // A role of the sample's own, granted to a user, for the roles' folder to open on
        OpenSample(QStringLiteral("create role R_ROAD_SEED;\ngrant R_ROAD_SEED to U_ROAD_CLERK;\n"));
    }
    void TearDown() override { road.Leave(); }

    QStringList Messages() const {
        QStringList out;
        for (const klrroad::TShown& s : road.Shown())
            if (s.Kind == KPromptRequest::Message && !asked.contains(s.Text)) out << s.Text;
        return out;
    }
    // A double click on the node: the MDI window that opened, nil when none came
    QWidget* OpenFromNavigator(const QModelIndex& node) {
        const QList<QWidget*> before = road.MdiWindows();
        road.Click(tree, node);
        road.DoubleClick(tree, node);
        QWidget* opened = nullptr;
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (!before.contains(w)) opened = w;
            return opened != nullptr;
        }, 10000);
        road.Settle(100);
        return opened;
    }
    // The catalogue of the sample, read on an attachment of the test's own
    QStringList Catalogue(const QString& sql) {
        TfrmDatabaseNavigator* n = road.Navigator();
        if (!n) return {};
        return klrfbtest::FirstColumn(n->GetConnection(), sql);
    }

    QStringList asked;
};

}  // namespace

TEST_P(FBEditorsRoad, TheRoleEditorOpensWithoutAMessageAndSavesANewRole) {
    ASSERT_NE(navigator, nullptr);
    road.AnswerYes({QStringLiteral("Create new"), QStringLiteral("Drop")}, &asked);
    const QModelIndex seed = road.Node(tree, {QStringLiteral("Security"), QStringLiteral("Roles"), QStringLiteral("R_ROAD_SEED")});
    ASSERT_TRUE(seed.isValid()) << qPrintable(road.NodeMiss());
    road.ClearShown();
    QWidget* editor = OpenFromNavigator(seed);
    ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n'));
    // The role's member is listed on the page
    auto* members = editor->findChild<QListWidget*>(QStringLiteral("lbMembers"));
    ASSERT_NE(members, nullptr);
    QStringList names;
    for (int i = 0; i < members->count(); ++i) names << members->item(i)->text().trimmed();
    EXPECT_TRUE(names.contains(QStringLiteral("U_ROAD_CLERK"))) << qPrintable(names.join(u','));

    // A new role named in the role box and saved after the question
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aNewRole")));
    auto* roles = editor->findChild<QComboBox*>(QStringLiteral("cbRoles"));
    ASSERT_TRUE(roles && roles->isEditable() && roles->lineEdit());
    road.ClickWidget(roles);
    roles->lineEdit()->selectAll();
    road.Type(roles->lineEdit(), QStringLiteral("R_ROAD_NEW"));
    road.ClearShown();
    asked.clear();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSaveRole")));
    EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    road.Settle(100);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n'));
    EXPECT_EQ(Catalogue(QStringLiteral("select count(*) from rdb$roles where rdb$role_name = 'R_ROAD_NEW'")), QStringList{QStringLiteral("1")});
    road.CloseMdiWindow(editor);
}

TEST_P(FBEditorsRoad, TheTableEditorOfATableWithAPrimaryKeyListsItsConstraints) {
    ASSERT_NE(navigator, nullptr);
    road.ClearShown();
    QWidget* editor = OpenFromNavigator(SchemaNode({QStringLiteral("Tables"), QStringLiteral("ORDER_LINE")}));
    ASSERT_NE(editor, nullptr) << qPrintable(road.NodeMiss() + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n'));
    // The primary key is the columns page's: its columns are marked in the "P. Key" column
    QWidget* columnsPage = editor->findChild<QWidget*>(QStringLiteral("frmFBEditorTableFrame"));
    ASSERT_NE(columnsPage, nullptr);
    auto* grid = columnsPage->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    ASSERT_NE(grid, nullptr);
    QStringList keyed;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 9).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            keyed << grid->model()->index(r, 2).data().toString();
    EXPECT_EQ(keyed, (QStringList{QStringLiteral("ORDER_ID"), QStringLiteral("LINE_NO")}));

    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("Table Objects")));
    auto* objects = editor->findChild<QTabWidget*>(QStringLiteral("pcTableObjects"));
    ASSERT_NE(objects, nullptr);
    ASSERT_TRUE(road.ShowPage(objects, QStringLiteral("Constraints")));
    QTreeWidget* list = nullptr;
    for (QTreeWidget* t : objects->currentWidget()->findChildren<QTreeWidget*>())
        if (t->objectName() == QLatin1String("vtConstraints")) list = t;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(list));
    road.Picture(QStringLiteral("fb-table-constraints"));
    // The two foreign keys and the check of ORDER_LINE beside its primary key
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(1) + u' ' + list->topLevelItem(i)->text(2).remove(u' ');
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Check N/A"), QStringLiteral("Foreign Key ORDER_ID->ORDER_ID"),
                                 QStringLiteral("Foreign Key PRODUCT_CODE->PRODUCT_CODE")}))
        << qPrintable(rows.join(u'|'));
    road.CloseMdiWindow(editor);
}

// The constraint editor opened on a primary key from the navigator shows the key's sheet with
// its column
TEST_P(FBEditorsRoad, APrimaryKeyOpensOnItsColumnsInTheConstraintEditor) {
    ASSERT_NE(navigator, nullptr);
    QModelIndex keys = SchemaNode({QStringLiteral("Constraints"), QStringLiteral("Primary Keys")});
    ASSERT_TRUE(keys.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, keys));
    QModelIndex customerKey;
    for (int i = 0; i < tree->model()->rowCount(keys); ++i) {
        const QModelIndex key = tree->model()->index(i, 0, keys);
        road.ClearShown();
        QWidget* editor = OpenFromNavigator(key);
        ASSERT_NE(editor, nullptr) << qPrintable(road.ShownTexts().join(u'\n'));
        EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n'));
        QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmFBEditorConstraintFrame"));
        ASSERT_NE(page, nullptr) << "the Firebird constraint page";
        QStringList shown;
        for (QTreeView* t : page->findChildren<QTreeView*>())
            if (t->isVisible())
                for (int r = 0; r < t->model()->rowCount(); ++r) shown << t->model()->index(r, 0).data().toString();
        const bool customer = editor->windowTitle().contains(QLatin1String("CUSTOMER")) || shown.contains(QStringLiteral("NAME"));
        if (customer) {
            customerKey = key;
            EXPECT_TRUE(shown.contains(QStringLiteral("CUSTOMER_ID"))) << qPrintable(shown.join(u','));
            road.Picture(QStringLiteral("fb-primary-key"));
        }
        EXPECT_FALSE(shown.isEmpty()) << qPrintable(editor->windowTitle());
        road.CloseMdiWindow(editor);
        road.WaitFor([&] { return !road.MdiWindows().contains(editor); }, 5000);
    }
    EXPECT_TRUE(customerKey.isValid()) << "no primary key of CUSTOMER";
}

INSTANTIATE_TEST_SUITE_P(Road, FBEditorsRoad, klrroad::BothWheres(), klrroad::WhereName);
