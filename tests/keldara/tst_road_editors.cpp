// The object editors as a user opens them from the navigator of the sample database: by a double
// click on the object, by its popup's "Edit ..." item and new from the main window's toolbar. Each
// shows in the main window's MDI area, active, once on the window bar; a second request brings
// the open editor to the front instead of opening another.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>


#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fDDLFrame.h"
#include "fObjectEditorBase.h"
#include "fIBSEditorForm.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include "uMainWindowBar.h"

using klrroad::TMainRoad;

namespace {

// The sample has no exception; the road adds one
const char* const kExtraSql = "create exception e_no_stock 'No stock left for this product';";

struct TKind {
    const char* Folder;
    const char* Object;
    const char* EditItem;
    const char* EditorClass;
};

const TKind kKinds[] = {
    {"Tables", "CUSTOMER", "Edit Table...", "TfrmEditTable"},
    {"Views", "ORDER_TOTAL", "Edit View...", "TfrmEditView"},
    {"Procedures", "CUSTOMER_ORDERS", "Edit Procedure...", "TfrmEditProcedure"},
    {"Triggers", "CUSTOMER_BI", "Edit Trigger...", "TfrmEditTrigger"},
    {"Domains", "D_MONEY", "Edit Domain...", "TfrmEditDomain"},
    {"Generators", "G_CUSTOMER_ID", "Edit Generator...", "TfrmEditSequence"},
    {"Exceptions", "E_NO_STOCK", "Edit Exception...", "TfrmEditException"},
    {"Indices", "IX_CUSTOMER_NAME", "Edit Index...", "TfrmEditIndex"},
};

QList<TfrmIBSEditorForm*> EditorsOf(const TMainRoad& road, const char* className) {
    QList<TfrmIBSEditorForm*> found;
    for (TfrmIBSEditorForm* e : road.MdiWindowsOf<TfrmIBSEditorForm>())
        if (QLatin1String(e->metaObject()->className()) == QLatin1String(className)) found << e;
    return found;
}

// Every editor of that class anywhere in the program, shown or not
int AllEditorsOf(const char* className) {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String(className)) ++n;
    return n;
}

class RoadEditorsTest : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        OpenSample(QString::fromLatin1(kExtraSql));
        if (IsSkipped() || HasFatalFailure()) return;
        // Closing an editor keeps nothing
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind == KPromptRequest::Dialog || !(r.buttons & mbNo)) return false;
            a.result = mrNo;
            return true;
        });
    }
    QModelIndex ObjectNode(const TKind& k) { return SchemaNode({QString::fromLatin1(k.Folder), QString::fromLatin1(k.Object)}); }
    // The one editor of the kind: shown in the MDI area, active, once on the window bar
    void ExpectOneShownEditor(const TKind& k, const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, k.EditorClass).isEmpty(); }, 10000))
            << k.EditorClass << " is not in the MDI area; window bar: " << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
        const QList<TfrmIBSEditorForm*> editors = EditorsOf(road, k.EditorClass);
        ASSERT_EQ(editors.size(), 1);
        TfrmIBSEditorForm* editor = editors.front();
        EXPECT_TRUE(road.ShownInMdiArea(editor));
        EXPECT_TRUE(editor->windowTitle().contains(QString::fromLatin1(k.Object), Qt::CaseInsensitive)) << qPrintable(editor->windowTitle());
        EXPECT_EQ(road.WindowBarCaptions().count(TMainWindowBar::ButtonCaption(editor->windowTitle())), 1)
            << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
        EXPECT_EQ(AllEditorsOf(k.EditorClass), 1);
    }
};

INSTANTIATE_TEST_SUITE_P(Road, RoadEditorsTest, klrroad::BothWheres(), klrroad::WhereName);

}  // namespace

TEST_P(RoadEditorsTest, EveryKindOpensByDoubleClickInTheMdiAreaAndASecondRequestBringsItToTheFront) {
    for (const TKind& k : kKinds) {
        SCOPED_TRACE(k.Object);
        const QModelIndex node = ObjectNode(k);
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        road.DoubleClick(tree, node);
        ExpectOneShownEditor(k, "first double click");
        road.Picture(QString::fromLatin1(k.EditorClass));
        QWidget* first = EditorsOf(road, k.EditorClass).value(0);
        // Another window in front, then the same object again
        road.Main()->mdiArea->activatePreviousSubWindow();
        road.DoubleClick(tree, ObjectNode(k));
        ExpectOneShownEditor(k, "second double click");
        EXPECT_EQ(EditorsOf(road, k.EditorClass).value(0), first);
    }
    // Every editor stays open side by side
    EXPECT_EQ(road.MdiWindowsOf<TfrmIBSEditorForm>().size(), int(std::size(kKinds)));
    road.Main()->miTileHorizontally->trigger();  // Windows, Tile Horizontally
    road.Picture(QStringLiteral("all-editors-tiled"));
}

TEST_P(RoadEditorsTest, EveryKindOpensFromItsPopupsEditItem) {
    for (const TKind& k : kKinds) {
        SCOPED_TRACE(k.Object);
        QMenu* popup = road.RightClick(tree, ObjectNode(k));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(road.Choose(popup, QString::fromLatin1(k.EditItem))) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
        ExpectOneShownEditor(k, "popup");
        TfrmIBSEditorForm* editor = EditorsOf(road, k.EditorClass).value(0);
        ASSERT_NE(editor, nullptr);
        const QString button = TMainWindowBar::ButtonCaption(editor->windowTitle());
        // Its sub-window's close takes its window-bar button with it, before the editor's
        // deferred deletion runs
        road.CloseMdiWindow(editor);
        EXPECT_TRUE(EditorsOf(road, k.EditorClass).isEmpty());
        EXPECT_FALSE(road.WindowBarCaptions().contains(button)) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    }
}

TEST_P(RoadEditorsTest, TheToolbarsNewObjectButtonsOpenANewEditorInTheMdiArea) {
    const struct {
        const char* Button;
        const char* EditorClass;
    } buttons[] = {
        {"btnTable", "TfrmEditTable"},         {"btnView", "TfrmEditView"},         {"btnStoredProcedure", "TfrmEditProcedure"},
        {"btnTrigger", "TfrmEditTrigger"},     {"btnDomain", "TfrmEditDomain"},     {"btnSequence", "TfrmEditSequence"},
        {"btnException", "TfrmEditException"}, {"btnIndex", "TfrmEditIndex"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Button);
        ASSERT_TRUE(road.PressToolButton(QString::fromLatin1(b.Button)));
        ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, b.EditorClass).isEmpty(); }, 10000))
            << "window bar: " << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
        TfrmIBSEditorForm* editor = EditorsOf(road, b.EditorClass).value(0);
        EXPECT_TRUE(road.ShownInMdiArea(editor));
        road.Picture(QStringLiteral("new-") + QString::fromLatin1(b.EditorClass));
        road.CloseMdiWindow(editor);
        EXPECT_TRUE(road.WaitFor([&] { return EditorsOf(road, b.EditorClass).isEmpty(); }, 5000));
    }
}

TEST_P(RoadEditorsTest, ARightClickOnTheWindowBarOpensOnePopup) {
    road.DoubleClick(tree, ObjectNode(kKinds[0]));
    ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, kKinds[0].EditorClass).isEmpty(); }, 10000));
    TMainWindowBar* bar = road.Main()->WindowBar;
    const int index = bar->IndexOfWindow(EditorsOf(road, kKinds[0].EditorClass).value(0));
    ASSERT_GE(index, 0);
    QMenu* popup = road.RightClick(bar, bar->tabRect(index).center());
    road.Picture(QStringLiteral("window-bar-popup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TMainRoad::OpenPopups().size(), 1) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
    EXPECT_EQ(popup, road.Main()->pmWindowBar);
    EXPECT_TRUE(road.Choose(road.Main()->pmWindowBar, QStringLiteral("Close")));
    EXPECT_TRUE(road.WaitFor([&] { return EditorsOf(road, kKinds[0].EditorClass).isEmpty(); }, 5000));
}

// A harmless change: the domain's default, read on the DDL page, saved after the question, and
// the navigator's object has it (a new editor on it shows it)
TEST_P(RoadEditorsTest, AChangedDomainDefaultShowsInItsDDLIsSavedAndTheNavigatorFollows) {
    const TKind& domain = kKinds[4];
    road.DoubleClick(tree, ObjectNode(domain));
    ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, domain.EditorClass).isEmpty(); }, 10000));
    auto* editor = static_cast<TfrmObjectEditorBase*>(EditorsOf(road, domain.EditorClass).value(0));
    // Its toolbar says what its buttons do (the comment button once showed its internal name)
    QStringList captions;
    for (QAction* a : editor->tbButtons->actions())
        if (!a->isSeparator()) captions << a->iconText();
    EXPECT_TRUE(captions.contains(QStringLiteral("Comment Selected Block or Line"))) << qPrintable(captions.join(QStringLiteral(", ")));
    EXPECT_FALSE(captions.contains(QStringLiteral("aComment")));
    auto* fallback = editor->findChild<QComboBox*>(QStringLiteral("cbDefault"));
    ASSERT_NE(fallback, nullptr);
    ASSERT_EQ(fallback->currentText(), QStringLiteral("0"));
    fallback->lineEdit()->selectAll();
    road.Type(fallback->lineEdit(), QStringLiteral("1"));
    // The DDL page, by its tab
    QTabBar* tabs = editor->pcObject->tabBar();
    road.ClickWidget(tabs);  // focus leaves the edit
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(editor->pcObject->indexOf(editor->tsDDL)).center());
    road.Settle(50);
    ASSERT_EQ(editor->pcObject->currentWidget(), editor->tsDDL);
    const QString ddl = editor->DDLFrame()->Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(ddl.contains(QStringLiteral("DEFAULT 1"), Qt::CaseInsensitive)) << qPrintable(ddl);
    road.Picture(QStringLiteral("domain-ddl"));
    // Saved after "Alter ...?"
    QString asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.text.startsWith(QLatin1String("Alter"))) return false;
        asked = r.text;
        a.result = mrYes;
        return true;
    });
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSaveObject")));
    EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 5000)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(asked.contains(QStringLiteral("D_MONEY"))) << qPrintable(asked);
    // Closing asks nothing more; a new editor on the navigator's object shows the new default
    const int shown = int(road.ShownTexts().size());
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return EditorsOf(road, domain.EditorClass).isEmpty(); }, 5000));
    EXPECT_EQ(road.ShownTexts().mid(shown), QStringList());
    road.DoubleClick(tree, ObjectNode(domain));
    ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, domain.EditorClass).isEmpty(); }, 10000));
    auto* again = EditorsOf(road, domain.EditorClass).value(0)->findChild<QComboBox*>(QStringLiteral("cbDefault"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->currentText(), QStringLiteral("1"));
}

namespace {

// The editor's page of that caption, by its tab
struct TPages {
    QTabWidget* Tabs = nullptr;
    int Index(const QString& caption) const {
        for (int i = 0; Tabs && i < Tabs->count(); ++i)
            if (Tabs->tabText(i).remove(QLatin1Char('&')) == caption) return i;
        return -1;
    }
};

TPages PagesOf(QWidget* editor) { return {TMainRoad::EditorPages(editor)}; }

// A click on the page's tab; false when there is none or it did not come forward
bool ShowPage(TMainRoad& road, const TPages& pages, const QString& caption) { return road.ShowPage(pages.Tabs, caption); }

// The text of the DDL page as shown (once it is the current page)
QString ShownDDL(const TPages& pages) { return TMainRoad::ShownMemoText(pages.Tabs); }

QPlainTextEdit* DescriptionMemo(const TPages& pages) {
    const int i = pages.Index(QStringLiteral("Description"));
    if (i < 0) return nullptr;
    for (QPlainTextEdit* memo : pages.Tabs->widget(i)->findChildren<QPlainTextEdit*>())
        if (memo->isVisible()) return memo;
    return nullptr;
}

std::string Joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// A generator's value, in the edit of its page
QLineEdit* ValueEdit(QWidget* page) {
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        if (e->isVisible() && !e->isReadOnly()) return e;
    return nullptr;
}

}  // namespace

// A harmless change a user makes to each kind: a description (a quote and non-ASCII text in it),
// a generator's value. The DDL page shows it before the save runs, the save asks first, and the
// navigator follows: its description pane shows the new text on the object (and asks nothing
// when the user moves on), and a new editor from it shows the change.
TEST_P(RoadEditorsTest, AHarmlessChangeToEachKindShowsInItsDDLIsSavedAndTheNavigatorFollows) {
    const QString text = QStringLiteral("Checked on the road: it's the Kunde's «Ölprüfung»");
    const QString quoted = QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
    const struct {
        int Kind;                 // in kKinds
        const char* Asked;        // the question before the save
        const char* DDL;          // what the DDL page shows of the change (%1: the quoted text)
    } cases[] = {
        {0, "Alter table CUSTOMER?", "COMMENT ON TABLE CUSTOMER IS '%1'"},
        {1, "Re-create view ORDER_TOTAL?", "COMMENT ON VIEW ORDER_TOTAL IS '%1'"},
        {2, "Alter procedure CUSTOMER_ORDERS?", "COMMENT ON PROCEDURE CUSTOMER_ORDERS IS '%1'"},
        {3, "Alter trigger CUSTOMER_BI?", "COMMENT ON TRIGGER CUSTOMER_BI IS '%1'"},
        {5, "Alter Generator G_CUSTOMER_ID?", "SET GENERATOR G_CUSTOMER_ID TO 10"},
        {6, "Alter Exception E_NO_STOCK?", "COMMENT ON EXCEPTION E_NO_STOCK IS '%1'"},
        {7, "Alter index IX_CUSTOMER_NAME?", "COMMENT ON INDEX IX_CUSTOMER_NAME IS '%1'"},
    };
    QStringList asked;
    road.AnswerYes({QStringLiteral("Alter"), QStringLiteral("Re-create")}, &asked);
    for (const auto& c : cases) {
        const TKind& k = kKinds[c.Kind];
        SCOPED_TRACE(k.Object);
        const bool generator = QLatin1String(k.Folder) == QLatin1String("Generators");
        road.DoubleClick(tree, ObjectNode(k));
        ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, k.EditorClass).isEmpty(); }, 10000));
        QWidget* editor = EditorsOf(road, k.EditorClass).value(0);
        const TPages pages = PagesOf(editor);
        ASSERT_NE(pages.Tabs, nullptr) << "no DDL page";
        // The change, typed where a user types it
        if (generator) {
            QLineEdit* value = ValueEdit(pages.Tabs->widget(0));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text().toStdString(), "3");
            road.ClickWidget(value);
            value->selectAll();
            road.Type(value, QStringLiteral("10"));
        } else {
            ASSERT_TRUE(ShowPage(road, pages, QStringLiteral("Description")));
            QPlainTextEdit* memo = DescriptionMemo(pages);
            ASSERT_NE(memo, nullptr);
            road.ClickWidget(memo);
            road.Type(memo, text);
            ASSERT_EQ(memo->toPlainText().toStdString(), text.toStdString());
        }
        // The DDL page before the save
        ASSERT_TRUE(ShowPage(road, pages, QStringLiteral("DDL")));
        const QString ddl = ShownDDL(pages);
        const QString expected = QString::fromLatin1(c.DDL).replace(QStringLiteral("%1"), quoted);
        EXPECT_TRUE(ddl.contains(expected, Qt::CaseInsensitive)) << qPrintable(expected) << " not in:\n" << qPrintable(ddl);
        road.Picture(QStringLiteral("ddl-") + QString::fromLatin1(k.EditorClass));
        // Saved after the question, with nothing else asked or shown
        const int shown = int(road.Shown().size());
        asked.clear();
        const QString save = TMainRoad::SaveAction(editor);
        ASSERT_FALSE(save.isEmpty());
        ASSERT_TRUE(road.PressToolButton(editor, save));
        EXPECT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 5000)) << qPrintable(road.ShownTexts().mid(shown).join(QLatin1Char('\n')));
        // The question, with the statements the save runs below it
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().section(QLatin1Char('\n'), 0, 0).toStdString(), c.Asked);
        // (the editors of the editor base and the index editor; the others ask without them)
        const bool withStatements = c.Kind >= 5;
        EXPECT_EQ(asked.first().contains(expected, Qt::CaseInsensitive), withStatements) << qPrintable(asked.first());
        road.Settle(100);
        EXPECT_EQ(Joined(road.ShownTexts().mid(shown)), Joined(asked));
        road.CloseMdiWindow(editor);
        ASSERT_TRUE(road.WaitFor([&] { return EditorsOf(road, k.EditorClass).isEmpty(); }, 5000));
        EXPECT_EQ(Joined(road.ShownTexts().mid(shown)), Joined(asked)) << "closing asked again";
        // The navigator: its pane on the object shows the new description, as the object comes
        // up by a click from elsewhere and as it stays focused
        if (!generator) {
            EXPECT_EQ(navigator->memDescription->toPlainText().toStdString(), text.toStdString()) << "the pane on the focused object";
            road.Click(tree, SchemaNode({QString::fromLatin1(k.Folder)}));
            road.Click(tree, ObjectNode(k));
            EXPECT_EQ(navigator->memDescription->toPlainText().toStdString(), text.toStdString());
            road.Picture(QStringLiteral("navigator-") + QString::fromLatin1(k.EditorClass));
            road.Click(tree, SchemaNode({QString::fromLatin1(k.Folder)}));
            EXPECT_EQ(Joined(road.ShownTexts().mid(shown)), Joined(asked)) << "moving on asked about the pane";
        }
        // A new editor from the navigator shows the change
        road.DoubleClick(tree, ObjectNode(k));
        ASSERT_TRUE(road.WaitFor([&] { return !EditorsOf(road, k.EditorClass).isEmpty(); }, 10000));
        QWidget* again = EditorsOf(road, k.EditorClass).value(0);
        const TPages pagesAgain = PagesOf(again);
        if (generator) {
            QLineEdit* value = ValueEdit(pagesAgain.Tabs->widget(0));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text().toStdString(), "10");
        } else {
            ASSERT_TRUE(ShowPage(road, pagesAgain, QStringLiteral("Description")));
            ASSERT_NE(DescriptionMemo(pagesAgain), nullptr);
            EXPECT_EQ(DescriptionMemo(pagesAgain)->toPlainText().toStdString(), text.toStdString());
        }
        road.CloseMdiWindow(again);
        ASSERT_TRUE(road.WaitFor([&] { return EditorsOf(road, k.EditorClass).isEmpty(); }, 5000));
        EXPECT_EQ(Joined(road.ShownTexts().mid(shown)), Joined(asked)) << "an unchanged editor asked on closing";
    }
}
