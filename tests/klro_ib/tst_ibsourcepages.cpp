// The trigger page and what the source pages share, over InterBase schemas without a server:
// where variable declarations go, the caret text, comments and builder text, drops as variables
// or names, and the trigger's timing and operation as the page shows and writes them.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>

#include "IBObjectPagesSupport.h"
#include "WidgetFixture.h"
#include "fIBEditorTriggerFrame.h"
#include "uEditorDropTexts.h"
#include "uIBSException.h"
#include "uIBSTrigger.h"
#include "uIBSourcePage.h"
#include "uKLR_DBExceptions.h"
#include "uObjectTemplates.h"
#include "uSyntaxEditor.h"

#include "KlrQStringPrint.h"

using namespace ibpages;
using namespace ibtypes;

namespace {

TEST(IBSourcePage, DeclarationsGoBeforeTheFirstRealBegin) {
    // Each declaration carries its own line break, so the lines can be put in front of BEGIN
    // without any further separator.
    const QStringList two = {IBDeclarationLine("V_ID", "INTEGER"), IBDeclarationLine("V_NAME", "VARCHAR(40)")};
    EXPECT_EQ(two[0], QStringLiteral("DECLARE VARIABLE V_ID INTEGER;\r\n"));
    // In the second case the begin inside the leading comment is passed over, and the lines go
    // directly before the real one. BEGINNING is not taken for the word BEGIN, so that source is
    // treated like one without any: the declarations go to the very start.
    const struct {
        const char* name;
        const char* source;
        const char* result;
    } cases[] = {
        {"plain", "AS\r\nBEGIN\r\n  x = 1;\r\nEND",
         "AS\r\nDECLARE VARIABLE V_ID INTEGER;\r\nDECLARE VARIABLE V_NAME VARCHAR(40);\r\nBEGIN\r\n  x = 1;\r\nEND"},
        {"lower case, after a comment and a string that say begin",
         "/* begin here */ AS\r\n-- no\r\nbegin\r\n  s = 'begin ';\r\nend",
         "/* begin here */ AS\r\n-- no\r\nDECLARE VARIABLE V_ID INTEGER;\r\nDECLARE VARIABLE V_NAME VARCHAR(40);\r\nbegin\r\n  s = 'begin ';\r\nend"},
        {"no begin: at the start", "x = 1;", "DECLARE VARIABLE V_ID INTEGER;\r\nDECLARE VARIABLE V_NAME VARCHAR(40);\r\nx = 1;"},
        {"a word that only starts with begin", "BEGINNING;",
         "DECLARE VARIABLE V_ID INTEGER;\r\nDECLARE VARIABLE V_NAME VARCHAR(40);\r\nBEGINNING;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IBInsertDeclarations(QString::fromUtf8(c.source), two), QString::fromUtf8(c.result)) << c.name;
    EXPECT_EQ(IBInsertDeclarations(QStringLiteral("BEGIN END"), {}), QStringLiteral("BEGIN END")) << "nothing to declare";
}

TEST(IBSourcePage, CaretTextAddsThePagesOffset) {
    // The first number is the column, padded to three characters and wider if it has to be, as
    // 1234 shows. The second is the sum of the other two arguments: 99 + 3 gives 102.
    EXPECT_EQ(IBCaretText(0, 0, 1), QStringLiteral("  0:   1"));
    EXPECT_EQ(IBCaretText(12, 99, 3), QStringLiteral(" 12: 102"));
    EXPECT_EQ(IBCaretText(1234, 5, 2), QStringLiteral("1234:   7"));
}

// Sets up a trigger page over a table ORDERS with the columns ID and CUST_NAME. A test builds a
// trigger with Trigger(), hands it to the page with Show() and then works the controls directly,
// checking the trigger object for what the page wrote. In the button groups, timing 0 is before
// and 1 is after; type 0 is delete, 1 insert and 2 update.
class IBTriggerPage : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        table = std::make_unique<TTableDouble>(schema.get(), QStringLiteral("ORDERS"));
        id = Column(*table, QStringLiteral("ID"), dtInt32);
        name = Column(*table, QStringLiteral("CUST_NAME"), dtVarChar, QStringLiteral("40"));
        page = MakePage<TfrmIBEditorTriggerFrame>(&owner, schema.get(), GUIEditorPage::Trigger);
        page->SetStatusBar(&bar);
        // The panels are added after SetStatusBar, so the page can't have picked them up in that
        // call and has to find them later.
        for (int i = 0; i < 3; ++i) bar.addWidget(new QLabel(&bar));
    }
    void TearDown() override {
        // The page goes first, while what the base fixture has set up is still there.
        page.reset();
        WidgetTest::TearDown();
    }
    // A new trigger is left in the state New() and the setters give it, without position or
    // source. The other kind is filled between Loading and Loaded and so starts clean; tests of
    // later changes depend on that.
    std::unique_ptr<TIBSTrigger> Trigger(bool isNew, TKLR_TriggerFireTiming timing, TKLR_TriggerFireOperations ops) {
        auto t = std::make_unique<TIBSTrigger>();
        t->SetSchema(schema.get());
        t->SetRelation(table.get());
        if (isNew) t->New();
        else t->Loading();
        t->SetName(QStringLiteral("TR_ORDERS"));
        t->SetFireTiming(timing);
        t->SetFireOperations(ops);
        if (!isNew) {
            t->SetPosition(5);
            t->SetSource(QStringLiteral("AS\r\nBEGIN\r\n  NEW.ID = 1;\r\nEND"));
            t->Loaded();
        }
        return t;
    }
    // Attaches the table first, then the trigger, and only then fills and enables the controls.
    // Sending the posted events at the end lets queued work finish, so a test sees the page in its
    // final state.
    void Show(TIBSTrigger* t) {
        page->AttachObject(table.get());
        page->AttachSubObject(t);
        page->ObjectToGUI();
        page->EnableGUI();
        QCoreApplication::sendPostedEvents();
    }

    // Members are destroyed in reverse order. The page, the columns and the table therefore have
    // to stay below the schema, the owner and the status bar that they were given.
    SchemaPtr schema = Schema();
    QWidget owner;
    QStatusBar bar;
    std::unique_ptr<TTableDouble> table;
    std::unique_ptr<TIBSField> id, name;
    std::unique_ptr<TfrmIBEditorTriggerFrame> page;
};

// With empty sets the page writes its defaults, before and insert, into the new trigger itself,
// not just into the buttons. Sets that are already filled, as in a copy, must be left alone.
TEST_F(IBTriggerPage, ANewTriggerStartsBeforeInsert) {
    auto t = Trigger(true, {}, {});
    Show(t.get());
    EXPECT_TRUE(t->GetFireTiming() == TKLR_TriggerFireTiming{tftBefore});
    EXPECT_TRUE(t->GetFireOperations() == TKLR_TriggerFireOperations{tfoInsert});
    EXPECT_EQ(page->TimingButtons->checkedId(), 0);
    EXPECT_EQ(page->TypeButtons->checkedId(), 1);
    // A copy keeps what it has
    auto u = Trigger(true, {tftAfter}, {tfoDelete});
    Show(u.get());
    EXPECT_EQ(page->TimingButtons->checkedId(), 1);
    EXPECT_EQ(page->TypeButtons->checkedId(), 0);
}

TEST_F(IBTriggerPage, ShowsTimingAndOneOperationAndWritesTheChoice) {
    const struct {
        TKLR_TriggerFireTiming timing;
        TKLR_TriggerFireOperations ops;
        // The expected button ids. In both cases with several operations the lowest id in the set
        // is shown: delete (0) over update (2), and insert (1) over update (2).
        int timingShown, typeShown;
    } cases[] = {
        {{tftBefore}, {tfoInsert}, 0, 1},
        {{tftAfter}, {tfoUpdate}, 1, 2},
        {{tftAfter}, {tfoDelete, tfoUpdate}, 1, 0},
        {{tftBefore}, {tfoInsert, tfoUpdate}, 0, 1},  // several: the page shows insert
    };
    for (const auto& c : cases) {
        auto t = Trigger(false, c.timing, c.ops);
        Show(t.get());
        EXPECT_EQ(page->TimingButtons->checkedId(), c.timingShown);
        EXPECT_EQ(page->TypeButtons->checkedId(), c.typeShown);
        EXPECT_EQ(page->sePosition->value(), 5);
        // If setting the buttons wrote back to the trigger, the set of insert and update would
        // shrink to insert merely by being looked at.
        EXPECT_TRUE(t->IsClean()) << "showing writes nothing";
    }
    // A click on the type replaces the set with the one operation
    auto t = Trigger(false, {tftBefore}, {tfoInsert, tfoUpdate});
    Show(t.get());
    // button() looks up by id, so this is update. Update was in the set before; the point is that
    // insert disappears.
    page->TypeButtons->button(2)->click();
    EXPECT_TRUE(t->GetFireOperations() == TKLR_TriggerFireOperations{tfoUpdate});
    page->TimingButtons->button(1)->click();
    EXPECT_TRUE(t->GetFireTiming() == TKLR_TriggerFireTiming{tftAfter});
    page->sePosition->setValue(7);
    EXPECT_EQ(t->GetPosition(), 7);
    page->cbActive->click();
    EXPECT_FALSE(t->GetActive());
    EXPECT_TRUE(t->IsChanged());
    // One statement has to carry all four edits made above: inactive, after, update and position
    // 7. Only its start is compared, since the source follows.
    EXPECT_TRUE(t->GetAlterTriggerSQL().startsWith(QStringLiteral("ALTER TRIGGER TR_ORDERS INACTIVE AFTER UPDATE POSITION 7")))
        << t->GetAlterTriggerSQL().toStdString();
}

TEST_F(IBTriggerPage, SourceEditsReachTheTriggerAndSaveFlushesThem) {
    auto t = Trigger(false, {tftBefore}, {tfoInsert});
    Show(t.get());
    // The stored source begins with a line AS, which the memo leaves out; its first line is BEGIN.
    EXPECT_EQ(page->memTrigger->text(), QStringLiteral("BEGIN\r\n  NEW.ID = 1;\r\nEND")) << "no empty last line";
    EXPECT_TRUE(t->IsClean());
    page->memTrigger->setText(QStringLiteral("AS\r\nBEGIN\r\n  NEW.ID = 2;\r\nEND"));
    // BeforeSave must bring the memo's text into the trigger, even if the edit has not been passed
    // on by then.
    page->BeforeSave();
    EXPECT_TRUE(t->GetSource().contains(QStringLiteral("NEW.ID = 2")));
    EXPECT_TRUE(t->IsChanged());

    page->memTrigger->setText(QStringLiteral("NEW.ID = 3;"));
    page->memTrigger->selectAll();
    page->CommentSourceText();
    EXPECT_EQ(page->memTrigger->text(), QStringLiteral("/*NEW.ID = 3;*/"));
    page->memTrigger->setSelection(0, 0, 0, 2);
    page->InsertSQLBuilderText(QStringLiteral("--"));
    EXPECT_EQ(page->memTrigger->text(), QStringLiteral("--NEW.ID = 3;*/"));
    page->memTrigger->setCursorPosition(0, 0);
    page->InsertSQLBuilderText(QStringLiteral("x"));
    EXPECT_EQ(page->memTrigger->text(), QStringLiteral("x--NEW.ID = 3;*/"));
}

TEST_F(IBTriggerPage, TheCaretShowsInTheFirstPanelWithTheLinePlusOne) {
    auto t = Trigger(false, {tftBefore}, {tfoInsert});
    Show(t.get());
    page->memTrigger->setCursorPosition(1, 4);  // "  NEW.ID = 1;" (the source starts after AS)
    // Shift gives the memo a key press and release without changing the text or moving the caret.
    // The posted events are then sent so that the panel is up to date when it is read.
    QTest::keyClick(page->memTrigger, Qt::Key_Shift);
    QCoreApplication::sendPostedEvents();
    auto panels = bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 3);
    EXPECT_EQ(panels[0]->text(), QStringLiteral("  4:   2"));
    EXPECT_EQ(panels[1]->text(), QString());
}

TEST_F(IBTriggerPage, DropsAsVariablesOrNamesAndOtherDropsAreLeftToTheMemo) {
    auto t = Trigger(false, {tftBefore}, {tfoInsert});
    Show(t.get());
    TIBDropAction choice = TIBDropAction::Variables;
    int asked = 0;
    // Stands in for the menu that would ask the user. It captures by reference, so setting choice
    // later changes the answer, and asked counts how often the question came up.
    page->SourceLink()->ChooseDropAction = [&](const QPoint&) {
        ++asked;
        return choice;
    };
    // The object list's captions: columns of the trigger's table
    TEditorDragMimeData list;
    list.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    // The last caption matches no column of ORDERS and must be skipped, which is why three
    // captions give two declarations.
    list.Captions = {QStringLiteral("CUST_NAME"), QStringLiteral("ID"), QStringLiteral("NOT_A_COLUMN")};
    EXPECT_TRUE(page->SourceLink()->HandleDrop(&list, QPoint(5, 5)));
    QCoreApplication::sendPostedEvents();
    const QString text = page->memTrigger->text();
    const int declare = int(text.indexOf(QStringLiteral("DECLARE VARIABLE")));
    const int begin = int(text.indexOf(QStringLiteral("BEGIN")));
    EXPECT_TRUE(declare >= 0 && declare < begin) << text.toStdString();
    // The variable is V_ plus the column's name, and its type comes from the column, including the
    // length 40 set up in the fixture.
    EXPECT_TRUE(text.contains(QStringLiteral("DECLARE VARIABLE V_CUST_NAME VarChar(40);"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("DECLARE VARIABLE")), 2);
    page->BeforeSave();
    EXPECT_TRUE(t->GetSource().contains(QStringLiteral("DECLARE VARIABLE")));

    // The tree's node of the table: every column
    TEditorDragMimeData tree;
    tree.SourceTag = KLR_DRAGSOURCE_NAVIGATOR;
    tree.HasNode = true;
    // The node carries the table itself and no captions, so the declarations have to come from its
    // two columns.
    tree.Node.Object = table.get();
    page->memTrigger->setText(QStringLiteral("x = 1;"));
    EXPECT_TRUE(page->SourceLink()->HandleDrop(&tree, QPoint(1, 1)));
    EXPECT_TRUE(page->memTrigger->text().startsWith(QStringLiteral("DECLARE VARIABLE"))) << "no BEGIN: at the start";
    EXPECT_EQ(page->memTrigger->text().count(QStringLiteral("DECLARE VARIABLE")), 2);

    // Names: through the shared handler (the payload's captions at the caret)
    choice = TIBDropAction::NamesWithColon;
    // Starting from an empty memo, the first caption with its colon must be the very start of the
    // text.
    page->memTrigger->setText(QString());
    EXPECT_TRUE(page->SourceLink()->HandleDrop(&list, QPoint(1, 1)));
    EXPECT_TRUE(page->memTrigger->text().startsWith(QStringLiteral(":CUST_NAME"))) << page->memTrigger->text().toStdString();

    // A drop from elsewhere (the catalog, plain text) is the memo's own: no menu
    const int before = asked;
    TEditorDragMimeData catalog;
    catalog.SourceTag = KLR_DRAGSOURCE_CATALOG;
    EXPECT_FALSE(page->SourceLink()->HandleDrop(&catalog, QPoint(1, 1)));
    QMimeData plain;
    plain.setText(QStringLiteral("select"));
    EXPECT_FALSE(page->SourceLink()->HandleDrop(&plain, QPoint(1, 1)));
    EXPECT_EQ(asked, before);
}

TEST_F(IBTriggerPage, WithoutATriggerNothingIsWrittenAndWrongKindsRaise) {
    page->AttachObject(table.get());
    // checkedId is -1 when no button of the group is checked: without a trigger neither timing nor
    // operation is shown.
    EXPECT_EQ(page->TimingButtons->checkedId(), -1);
    EXPECT_EQ(page->TypeButtons->checkedId(), -1);
    EXPECT_EQ(page->sePosition->value(), 0);
    page->EnableGUI();
    // There is no trigger to receive the value. The change of the spin box and the save must both
    // get by without one.
    page->sePosition->setValue(3);
    page->BeforeSave();
    // An exception object is neither a table nor a trigger, so it is refused in both roles with a
    // cast error.
    auto e = ibtest::Loaded<TIBSException>(schema.get(), QStringLiteral("E"));
    EXPECT_THROW(page->AttachObject(e.get()), EIntfCastError);
    EXPECT_THROW(page->AttachSubObject(e.get()), EIntfCastError);
}

}  // namespace
