// The MySQL source pages' declarations through the shared source-memo link: "Insert as
// Variables" puts "DECLARE <name> <type>;" lines right after the body's first BEGIN, found as a
// whole word outside comments and quoted text, and wraps a body without one in BEGIN ... END;
// the trigger list page with its type texts and its drop questions, offscreen.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QFile>
#include <QtWidgets/QTreeWidget>

#include "WidgetFixture.h"
#include "fMySQLEditorTriggerFrame.h"
#include "fMySQLEditorUDFFrame.h"
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include "uMySQLUDF.h"
#include "fMySQLEditorTriggerListFrame.h"
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QAbstractButton>
#include "uSyntaxEditor.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLSchema.h"
#include "uMySQLSourcePages.h"
#include "uMySQLTrigger.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(MySQLSourceDeclarations, TheLinesGoRightAfterTheFirstWholeWordBegin) {
    const TSourceDeclarations& form = MySQLSourceDeclarations();
    EXPECT_EQ(SourceDeclarationLine(QStringLiteral("v_id"), QStringLiteral("INT(11)"), form), "DECLARE v_id INT(11);\r\n");
    const QStringList one{SourceDeclarationLine(QStringLiteral("v_c"), QStringLiteral("INT(11)"), form)};
    const QStringList two{SourceDeclarationLine(QStringLiteral("v_a"), QStringLiteral("INT(11)"), form),
                          SourceDeclarationLine(QStringLiteral("v_b"), QStringLiteral("VARCHAR(10)"), form)};
    const struct Case {
        const char* what;
        QString source;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"an empty body is wrapped, an empty line before END", QString(), one,
         QStringLiteral("BEGIN\r\nDECLARE v_c INT(11);\r\n\r\nEND")},
        {"BEGIN ending its line: the lines after it, the body's line break after them",
         QStringLiteral("BEGIN\r\n  SET NEW.a = 1;\r\nEND"), two,
         QStringLiteral("BEGIN\r\nDECLARE v_a INT(11);\r\nDECLARE v_b VARCHAR(10);\r\n  SET NEW.a = 1;\r\nEND")},
        {"one line: what followed BEGIN starts the line after the declarations", QStringLiteral("BEGIN SET NEW.a = 1; END"), one,
         QStringLiteral("BEGIN\r\nDECLARE v_c INT(11);\r\n SET NEW.a = 1; END")},
        {"BEGIN only in a comment and a string: wrapped", QStringLiteral("# BEGIN\r\nSET NEW.a = 'BEGIN'"), one,
         QStringLiteral("BEGIN\r\nDECLARE v_c INT(11);\r\n# BEGIN\r\nSET NEW.a = 'BEGIN'\r\nEND")},
        // The ends of longer names are no BEGIN: the declarations stay out of the statements
        {"v_begin", QStringLiteral("SET v_begin = 1; BEGIN END"), one,
         QStringLiteral("SET v_begin = 1; BEGIN\r\nDECLARE v_c INT(11);\r\n END")},
        {"XBEGIN", QStringLiteral("CALL XBEGIN (1); BEGIN END"), one, QStringLiteral("CALL XBEGIN (1); BEGIN\r\nDECLARE v_c INT(11);\r\n END")},
        {"nothing collected changes nothing", QStringLiteral("BEGIN END"), QStringList{QStringLiteral("  \r\n")},
         QStringLiteral("BEGIN END")},
    };
    for (const Case& c : cases) EXPECT_EQ(SourceInsertDeclarations(c.source, c.lines, form), c.expected) << c.what;
}

TEST(MySQLSourceDeclarations, TheFamilysFormStaysBeforeTheFirstBegin) {
    // The default form, which the InterBase and Firebird pages use
    const QStringList lines{SourceDeclarationLine(QStringLiteral("V"), QStringLiteral("INTEGER"))};
    EXPECT_EQ(lines[0], "DECLARE VARIABLE V INTEGER;\r\n");
    EXPECT_EQ(SourceInsertDeclarations(QStringLiteral("AS\r\nBEGIN\r\nEND"), lines), "AS\r\nDECLARE VARIABLE V INTEGER;\r\nBEGIN\r\nEND");
}

namespace {

class MyTriggerList : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        QFile file(QStringLiteral(KLR_ENG_LNG));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KLR_ENG_LNG;
        Language(QString::fromUtf8(file.readAll()));
    }
    void TearDown() override {
        working.DestroyItems();
        WidgetTest::TearDown();
    }
    TMySQLTrigger* Trigger(const char* name, TKLR_TriggerFireTiming timing, TKLR_TriggerFireOperations operations, bool stored = true) {
        auto* t = new TMySQLTrigger;
        if (stored) t->Loading();
        else t->New();
        t->SetName(QString::fromLatin1(name));
        t->SetFireTiming(timing);
        t->SetFireOperations(operations);
        if (stored) t->Loaded();
        working.Add(static_cast<IKLR_Trigger*>(t));
        return t;
    }
    TKLR_InterfaceList working{otTrigger};
};

}  // namespace

TEST_F(MyTriggerList, RowsNameTheTimingAndTheOperationsAndDroppingAsksUnderTheTriggersIdentifiers) {
    TMySQLGUIFactory factory;
    auto* schema = new TMySQLSchema;
    std::unique_ptr<QWidget> made(
        factory.GetGUIComponent(nullptr, static_cast<IKLR_Schema*>(schema), GUICategory::EditorPages, GUIEditorPage::TriggerList));
    FreeObject(schema);
    auto* page = dynamic_cast<TfrmMySQLEditorTriggerListFrame*>(made.get());
    ASSERT_NE(page, nullptr);
    TMySQLTrigger* stored = Trigger("t_bi", {tftBefore}, {tfoInsert});
    Trigger("t_all", {tftAfter}, {tfoUpdate, tfoDelete, tfoInsert});
    page->AttachList(&working);
    page->ObjectsToGUI();
    TMySQLTrigger* fresh = Trigger("t_new", {tftAfter}, {tfoUpdate}, false);
    page->NewItem(static_cast<IKLR_Trigger*>(fresh));
    QTreeWidget* tree = page->vtTriggers();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->headerItem()->text(0), "Trigger");
    EXPECT_EQ(tree->headerItem()->text(1), "Type");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "Before Insert");
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "After Insert/Delete/Update");
    EXPECT_EQ(tree->topLevelItem(2)->text(1), "After Update");
    EXPECT_TRUE(tree->topLevelItem(2)->font(0).bold());
    // The new one: Yes cancels it at once
    prompter.Push(mrYes);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].value, "editor.trigger.cancelnew");
    EXPECT_EQ(prompter.Requests()[0].text, "Cancel the creation of the new trigger?");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(working.Count(), 2);
    // A stored one: only struck out
    page->FocusItem(static_cast<IKLR_Trigger*>(stored));
    prompter.Clear();
    prompter.Push(mrYes);
    page->DropSelectedItem();
    EXPECT_EQ(prompter.Requests()[0].value, "editor.trigger.drop");
    EXPECT_EQ(prompter.Requests()[0].text, "Drop trigger t_bi?");
    EXPECT_TRUE(stored->IsMarkedForDeletion());
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).strikeOut());
    // Removing by name is exact
    auto* other = new TMySQLTrigger;
    other->SetName(QStringLiteral("T_BI"));
    page->DeleteItem(static_cast<IKLR_Trigger*>(other));
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    page->DeleteItem(static_cast<IKLR_Trigger*>(stored));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    FreeObject(other);
}

TEST_F(MyTriggerList, TheTriggerPageShowsTimingAndOperationAndWritesOnlyTheUsersChoices) {
    auto* schema = new TMySQLSchema;
    std::unique_ptr<TfrmMySQLEditorTriggerFrame> page(KLR_CreateForm<TfrmMySQLEditorTriggerFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    EXPECT_EQ(page->GetLineOffset(), 2);
    EXPECT_EQ(page->SourceLink()->Declarations.LineFormat, "DECLARE %1 %2;");
    // The template "select"
    int selects = 0;
    for (const TCodeTemplate& t : page->memTrigger->CodeTemplates()) selects += t.Name == QLatin1String("select");
    EXPECT_EQ(selects, 1);
    page->memTrigger->setText(QStringLiteral("select"));
    page->memTrigger->setCursorPosition(0, 6);
    EXPECT_TRUE(page->memTrigger->ExpandCodeTemplate());
    EXPECT_EQ(page->memTrigger->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), "select *\nfrom ");
    page->memTrigger->clear();
    // The caret's line counted from 1 in the status bar
    EXPECT_EQ(page->SourceLink()->CaretText(), "  0:   1");
    // Nothing attached: no choice, no text
    page->AttachObject(nullptr);
    EXPECT_EQ(page->TimingButtons->checkedId(), -1);
    EXPECT_EQ(page->OperationButtons->checkedId(), -1);
    EXPECT_TRUE(page->memTrigger->text().isEmpty());

    // A new trigger without a timing: after, Insert, active
    TMySQLTrigger* fresh = Trigger("t_new", {}, {}, false);
    page->AttachSubObject(static_cast<IKLR_Trigger*>(fresh));
    EXPECT_EQ(page->TimingButtons->checkedId(), 1);
    EXPECT_EQ(page->OperationButtons->checkedId(), 0);
    EXPECT_TRUE(fresh->GetFireTiming() == TKLR_TriggerFireTiming{tftAfter});
    EXPECT_TRUE(fresh->GetFireOperations() == TKLR_TriggerFireOperations{tfoInsert});
    EXPECT_TRUE(fresh->GetActive());

    // Shown: both timings read "after", insert and update read "Insert"; nothing written back
    TMySQLTrigger* stored = Trigger("t_old", {tftBefore, tftAfter}, {tfoInsert, tfoUpdate});
    stored->Loading();
    stored->SetSource(QStringLiteral("BEGIN SET NEW.a = 1; END"));
    stored->Loaded();
    page->AttachSubObject(static_cast<IKLR_Trigger*>(stored));
    page->ObjectToGUI();
    page->EnableGUI();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->TimingButtons->checkedId(), 1);
    EXPECT_EQ(page->OperationButtons->checkedId(), 0);
    EXPECT_EQ(page->memTrigger->text(), stored->GetSource());
    EXPECT_FALSE(stored->IsChanged());
    // The user's choices, each one set of the table
    const struct {
        int id;
        TKLR_TriggerFireOperation op;
    } ops[] = {{1, tfoDelete}, {2, tfoUpdate}, {0, tfoInsert}};
    for (const auto& o : ops) {
        page->OperationButtons->button(o.id)->click();
        EXPECT_TRUE(stored->GetFireOperations() == TKLR_TriggerFireOperations{o.op}) << o.id;
    }
    page->TimingButtons->button(0)->click();
    EXPECT_TRUE(stored->GetFireTiming() == TKLR_TriggerFireTiming{tftBefore});
    page->memTrigger->setText(QStringLiteral("BEGIN END"));
    page->memTrigger->FlushTextChanged();
    EXPECT_EQ(stored->GetSource().trimmed(), "BEGIN END");
    page.reset();
    FreeObject(schema);
}

TEST_F(MyTriggerList, TheUDFPageShowsAndWritesLibraryReturnTypeAndKind) {
    auto* schema = new TMySQLSchema;
    std::unique_ptr<TfrmMySQLEditorUDFFrame> page(KLR_CreateForm<TfrmMySQLEditorUDFFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    // Nothing attached: empty and disabled
    page->AttachObject(nullptr);
    EXPECT_FALSE(page->edLibrary->isEnabled());
    EXPECT_EQ(page->cbReturnType->currentIndex(), -1);
    EXPECT_EQ(page->edLibrary->maxLength(), 253);
    auto* udf = new TMySQLUDF;
    udf->Loading();
    udf->SetName(QStringLiteral("metaphon"));
    udf->SetDLLName(QStringLiteral("udf_example.so"));
    udf->SetReturnType(dtInt32);
    udf->SetUDFType(klrmy::utAggregate);
    udf->Loaded();
    page->AttachObject(static_cast<IKLR_MyUDF*>(udf));
    page->ObjectToGUI();
    EXPECT_TRUE(page->edLibrary->isEnabled());
    EXPECT_EQ(page->edLibrary->text(), "udf_example.so");
    EXPECT_EQ(page->cbReturnType->currentText(), "Integer");
    EXPECT_EQ(page->cbType->currentText(), "Aggregate Function");
    EXPECT_FALSE(udf->IsChanged());
    // The user's choices
    page->cbReturnType->setCurrentIndex(1);
    emit page->cbReturnType->activated(1);
    EXPECT_EQ(udf->GetReturnType(), dtDouble);
    page->cbType->setCurrentIndex(0);
    emit page->cbType->activated(0);
    EXPECT_EQ(udf->GetUDFType(), klrmy::utFunction);
    page->edLibrary->setText(QStringLiteral("other.so"));
    EXPECT_EQ(udf->GetDLLName(), "other.so");
    EXPECT_TRUE(udf->GetCreateSQL().contains(QStringLiteral("RETURNS REAL"))) << udf->GetCreateSQL().toStdString();
    page.reset();
    FreeObject(udf);
    FreeObject(schema);
}
