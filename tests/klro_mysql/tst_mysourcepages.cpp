// The MySQL source pages' declarations through the shared source-memo link: "Insert as
// Variables" puts "DECLARE <name> <type>;" lines right after the body's first BEGIN, found as a
// whole word outside comments and quoted text, and wraps a body without one in BEGIN ... END;
// the trigger list page with its type texts and its drop questions, offscreen.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QFile>
#include <QtWidgets/QTreeWidget>

#include "WidgetFixture.h"
#include "fMySQLEditorFunctionFrame.h"
#include "fMySQLEditorProcedureFrame.h"
#include "fMySQLEditorTriggerFrame.h"
#include "fMySQLEditorViewFrame.h"
#include "../klr_lib_framework/TestDoubles.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uMySQLColumn.h"
#include "uMySQLRoutineParameter.h"
#include "uMySQLStoredFunction.h"
#include "uMySQLStoredProcedure.h"
#include "uMySQLView.h"
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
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
#include "uMySQLTable.h"
#include "uEditorDropTexts.h"
#include "uObjectTemplates.h"
#include "uRoutineParamGrid.h"
#include "uSourceMemoLink.h"
#include <QtGui/QDrag>
#include <QtWidgets/QScrollBar>

// These tests build MySQL schema objects in memory, attach them to editor pages, run the pages'
// actions or send Qt events, and then check both the widgets and the objects behind them. A page
// is normally attached with AttachObject or AttachList, filled from the object, and enabled before
// it is edited. Answers to questions are pushed to the fixture's prompter before the action that
// asks. The two fixtures hold the objects a test creates and release them in TearDown, after the
// test's own pages are gone. The first two tests need no page and check text only. The function
// here makes GoogleTest print a QString in quotes when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Each case runs one source body through SourceInsertDeclarations with the MySQL form and compares
// the whole result, so a stray blank, a doubled line break or a lost character fails the case just
// as a wrong position does.
TEST(MySQLSourceDeclarations, TheLinesGoRightAfterTheFirstWholeWordBegin) {
    const TSourceDeclarations& form = MySQLSourceDeclarations();
    // The formatted line brings its own CRLF, which is why several lines can simply be joined. The
    // insertion must allow for that: a body that already breaks the line after BEGIN must not end
    // up with an empty line after the last declaration.
    EXPECT_EQ(SourceDeclarationLine(QStringLiteral("v_id"), QStringLiteral("INT(11)"), form), "DECLARE v_id INT(11);\r\n");
    const QStringList one{SourceDeclarationLine(QStringLiteral("v_c"), QStringLiteral("INT(11)"), form)};
    const QStringList two{SourceDeclarationLine(QStringLiteral("v_a"), QStringLiteral("INT(11)"), form),
                          SourceDeclarationLine(QStringLiteral("v_b"), QStringLiteral("VARCHAR(10)"), form)};
    const struct Case {
        const char* what;
        QString source;
        // One entry per declaration, each with its line break. An entry of blanks and a line break
        // alone counts as nothing collected, so the last case expects "BEGIN END" back as it was,
        // although its list is not empty.
        QStringList lines;
        // The expected text keeps what followed BEGIN character for character. In "BEGIN SET NEW.a
        // = 1; END" the blank after BEGIN survives and starts the line below the declarations,
        // giving "\r\n SET NEW.a = 1; END".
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
    // The cases are independent of each other and checked with EXPECT, so one failure does not
    // hide the rest; the case's description is printed with it.
    for (const Case& c : cases) EXPECT_EQ(SourceInsertDeclarations(c.source, c.lines, form), c.expected) << c.what;
}

// Both functions are called without the form argument here. A change made for MySQL that leaks
// into the defaults shows up as a missing VARIABLE keyword or as a declaration placed behind
// BEGIN.
TEST(MySQLSourceDeclarations, TheFamilysFormStaysBeforeTheFirstBegin) {
    // The default form, which the InterBase and Firebird pages use
    const QStringList lines{SourceDeclarationLine(QStringLiteral("V"), QStringLiteral("INTEGER"))};
    EXPECT_EQ(lines[0], "DECLARE VARIABLE V INTEGER;\r\n");
    // The declaration goes between AS and BEGIN as a line of its own: the break after AS is kept,
    // and the line's own CRLF puts BEGIN on the next line.
    EXPECT_EQ(SourceInsertDeclarations(QStringLiteral("AS\r\nBEGIN\r\nEND"), lines), "AS\r\nDECLARE VARIABLE V INTEGER;\r\nBEGIN\r\nEND");
}

namespace {

// Fixture for the trigger pages. It loads the English texts that the captions and questions are
// compared with, and keeps the triggers in one list that serves both as the list page's data and
// as their owner for clean-up.
class MyTriggerList : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        QFile file(QStringLiteral(KLR_ENG_LNG));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing language file
        // is reported once with its path instead of as many wrong captions.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KLR_ENG_LNG;
        Language(QString::fromUtf8(file.readAll()));
    }
    void TearDown() override {
        // Triggers made by Trigger() are released through the list, so tests do not free them
        // themselves. This runs before the base class takes down its own environment.
        working.DestroyItems();
        WidgetTest::TearDown();
    }
    // Makes a trigger in one of two states and adds it to the working list. For a stored one the
    // setters run between Loading and Loaded, so they do not count as edits and IsChanged stays
    // false; a new one is started with New and has no closing call. Moving a setter outside that
    // bracket would make a stored trigger look edited.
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
    // Both the list handed to the page with AttachList and the holder of the triggers. Because the
    // page works on this same list, cancelling a new trigger on the page can be seen here in
    // Count().
    TKLR_InterfaceList working{otTrigger};
};

}  // namespace

TEST_F(MyTriggerList, RowsNameTheTimingAndTheOperationsAndDroppingAsksUnderTheTriggersIdentifiers) {
    TMySQLGUIFactory factory;
    auto* schema = new TMySQLSchema;
    // The page is requested from the factory by category and page kind instead of being created
    // directly, so the test also covers the factory's choice of class; the cast below yields null
    // if another page comes back.
    std::unique_ptr<QWidget> made(
        factory.GetGUIComponent(nullptr, static_cast<IKLR_Schema*>(schema), GUICategory::EditorPages, GUIEditorPage::TriggerList));
    FreeObject(schema);
    auto* page = dynamic_cast<TfrmMySQLEditorTriggerListFrame*>(made.get());
    ASSERT_NE(page, nullptr);
    TMySQLTrigger* stored = Trigger("t_bi", {tftBefore}, {tfoInsert});
    // The operations are given as Update, Delete, Insert, but the type text below is expected as
    // "After Insert/Delete/Update": the text has a fixed order that does not depend on how the set
    // was written.
    Trigger("t_all", {tftAfter}, {tfoUpdate, tfoDelete, tfoInsert});
    page->AttachList(&working);
    page->ObjectsToGUI();
    // Created only after ObjectsToGUI has filled the two stored rows, so the third row comes from
    // NewItem. The last argument makes it a new trigger, and its row is expected in bold.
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
    // What the trigger page beside the list changes shows at the list's next painting
    fresh->SetFireTiming({tftBefore});
    fresh->SetFireOperations({tfoInsert, tfoUpdate});
    stored->SetFireOperations({tfoDelete});
    // The page is not shown in this test. grab() renders it into a pixmap at once, which supplies
    // the painting that brings the changed timing and operations into the rows; resize first gives
    // the tree an area to paint.
    page->resize(600, 200);
    (void)page->grab();
    EXPECT_EQ(tree->topLevelItem(2)->text(1), "Before Insert/Update");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "Before Delete");
    // The stored trigger was loaded unchanged; the SetFireOperations call above is its first edit,
    // and bold now marks it as it marks a new one.
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    // The new one: Yes cancels it at once
    prompter.Push(mrYes);
    page->DropSelectedItem();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].value, "editor.trigger.cancelnew");
    EXPECT_EQ(prompter.Requests()[0].text, "Cancel the creation of the new trigger?");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    // Cancelling removes the new trigger from the attached list as well as from the tree, so both
    // go from three to two.
    EXPECT_EQ(working.Count(), 2);
    // A stored one: only struck out
    page->FocusItem(static_cast<IKLR_Trigger*>(stored));
    // Clearing discards the earlier request, so Requests()[0] below is the question about the
    // stored trigger and not the one about cancelling.
    prompter.Clear();
    prompter.Push(mrYes);
    page->DropSelectedItem();
    EXPECT_EQ(prompter.Requests()[0].value, "editor.trigger.drop");
    EXPECT_EQ(prompter.Requests()[0].text, "Drop trigger t_bi?");
    // Confirming the drop of a stored trigger only marks the object. Its row stays at index 0 and
    // is still there to be removed by DeleteItem further down.
    EXPECT_TRUE(stored->IsMarkedForDeletion());
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).strikeOut());
    // Removing by name is exact
    auto* other = new TMySQLTrigger;
    // Differs from t_bi in case alone and is a separate object. A comparison that ignored case
    // would remove the stored trigger's row, and the count would fall to 1 one step too early.
    other->SetName(QStringLiteral("T_BI"));
    page->DeleteItem(static_cast<IKLR_Trigger*>(other));
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    page->DeleteItem(static_cast<IKLR_Trigger*>(stored));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    // This trigger was made directly and not through Trigger(), so it is not in the working list
    // and TearDown would not release it.
    FreeObject(other);
}

TEST_F(MyTriggerList, TheTriggerPageShowsTimingAndOperationAndWritesOnlyTheUsersChoices) {
    auto* schema = new TMySQLSchema;
    std::unique_ptr<TfrmMySQLEditorTriggerFrame> page(KLR_CreateForm<TfrmMySQLEditorTriggerFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    EXPECT_EQ(page->GetLineOffset(), 2);
    // %1 receives the name and %2 the type, so v_id and INT(11) give "DECLARE v_id INT(11);". The
    // check ties the page's own link to the MySQL form instead of the default one with VARIABLE.
    EXPECT_EQ(page->SourceLink()->Declarations.LineFormat, "DECLARE %1 %2;");
    // The template "select"
    int selects = 0;
    // Each match adds 1, so the check fails both when the template is missing and when it is
    // registered twice.
    for (const TCodeTemplate& t : page->memTrigger->CodeTemplates()) selects += t.Name == QLatin1String("select");
    EXPECT_EQ(selects, 1);
    page->memTrigger->setText(QStringLiteral("select"));
    // Column 6 is right behind the six letters of "select"; the expansion replaces the word that
    // ends at the caret. The result is compared with its line breaks reduced to \n, so the
    // editor's line-end style does not matter.
    page->memTrigger->setCursorPosition(0, 6);
    EXPECT_TRUE(page->memTrigger->ExpandCodeTemplate());
    EXPECT_EQ(page->memTrigger->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), "select *\nfrom ");
    page->memTrigger->clear();
    // The caret's line counted from 1 in the status bar
    EXPECT_EQ(page->SourceLink()->CaretText(), "  0:   1");
    // Nothing attached: no choice, no text
    page->AttachObject(nullptr);
    // QButtonGroup reports -1 when no button is checked, so detaching has to clear both groups and
    // not leave the previous trigger's choice standing.
    EXPECT_EQ(page->TimingButtons->checkedId(), -1);
    EXPECT_EQ(page->OperationButtons->checkedId(), -1);
    EXPECT_TRUE(page->memTrigger->text().isEmpty());

    // A new trigger without a timing: after, Insert, active
    TMySQLTrigger* fresh = Trigger("t_new", {}, {}, false);
    // Attaching alone fills in the missing values, without ObjectToGUI: the empty timing and
    // operation sets become after and insert in the trigger itself, not just on the buttons.
    // Timing button 0 is before and 1 is after; operation buttons 0, 1 and 2 are insert, delete
    // and update.
    page->AttachSubObject(static_cast<IKLR_Trigger*>(fresh));
    EXPECT_EQ(page->TimingButtons->checkedId(), 1);
    EXPECT_EQ(page->OperationButtons->checkedId(), 0);
    EXPECT_TRUE(fresh->GetFireTiming() == TKLR_TriggerFireTiming{tftAfter});
    EXPECT_TRUE(fresh->GetFireOperations() == TKLR_TriggerFireOperations{tfoInsert});
    EXPECT_TRUE(fresh->GetActive());

    // Shown: both timings read "after", insert and update read "Insert"; nothing written back
    TMySQLTrigger* stored = Trigger("t_old", {tftBefore, tftAfter}, {tfoInsert, tfoUpdate});
    // The source is set inside a second Loading and Loaded pair; set outside it, it would count as
    // an edit and spoil the IsChanged check below.
    stored->Loading();
    stored->SetSource(QStringLiteral("BEGIN SET NEW.a = 1; END"));
    stored->Loaded();
    page->AttachSubObject(static_cast<IKLR_Trigger*>(stored));
    page->ObjectToGUI();
    page->EnableGUI();
    // Lets events queued while the page was being filled run first, so a delayed write-back would
    // be caught by the IsChanged check.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->TimingButtons->checkedId(), 1);
    EXPECT_EQ(page->OperationButtons->checkedId(), 0);
    EXPECT_EQ(page->memTrigger->text(), stored->GetSource());
    EXPECT_FALSE(stored->IsChanged());
    // The user's choices, each one set of the table
    const struct {
        int id;
        // Button 0 is checked when the loop starts, so the order 1, 2, 0 makes every click a real
        // change of button. Each click replaces the whole set: the first turns insert and update
        // into delete alone.
        TKLR_TriggerFireOperation op;
    } ops[] = {{1, tfoDelete}, {2, tfoUpdate}, {0, tfoInsert}};
    for (const auto& o : ops) {
        page->OperationButtons->button(o.id)->click();
        EXPECT_TRUE(stored->GetFireOperations() == TKLR_TriggerFireOperations{o.op}) << o.id;
    }
    page->TimingButtons->button(0)->click();
    EXPECT_TRUE(stored->GetFireTiming() == TKLR_TriggerFireTiming{tftBefore});
    page->memTrigger->setText(QStringLiteral("BEGIN END"));
    // Flushes the editor's text change before the trigger is read. The comparison trims the
    // source, so it does not depend on blanks or line breaks around the body.
    page->memTrigger->FlushTextChanged();
    EXPECT_EQ(stored->GetSource().trimmed(), "BEGIN END");
    // The page was created with this schema, so it is destroyed before the schema is freed. The
    // triggers stay in the working list until TearDown.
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
    // The values are set as loaded data, so IsChanged further down shows whether filling the page
    // wrote anything back to the function.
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
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand. Entry 1 of the list stands for dtDouble.
    emit page->cbReturnType->activated(1);
    EXPECT_EQ(udf->GetReturnType(), dtDouble);
    page->cbType->setCurrentIndex(0);
    emit page->cbType->activated(0);
    EXPECT_EQ(udf->GetUDFType(), klrmy::utFunction);
    // Setting the text is enough to reach the object: unlike the combo boxes, the line edit needs
    // no extra signal from the test.
    page->edLibrary->setText(QStringLiteral("other.so"));
    EXPECT_EQ(udf->GetDLLName(), "other.so");
    // The type picked above as dtDouble has to appear in the SQL as REAL, so this covers the way
    // from the drop-down through the object to the statement.
    EXPECT_TRUE(udf->GetCreateSQL().contains(QStringLiteral("RETURNS REAL"))) << udf->GetCreateSQL().toStdString();
    page.reset();
    FreeObject(udf);
    FreeObject(schema);
}

// ---- the routine and view pages

namespace {

// A schema without a connection (a 4.0 server, so that no list is fetched) and objects of it
class MyRoutinePages : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // (the names of dropped parameters and variables come from the templates' settings)
        settings->Declare(ObjectTemplateSettings(1000));
        schema = new TMySQLSchema;
        schema->Version = klrmy::v40x;
    }
    void TearDown() override {
        // The routines and views were given this schema, so they are released before it, and the
        // base class goes last. Pages are local to the test bodies and are already destroyed by
        // now.
        for (TObject* o : owned) FreeObject(o);
        FreeObject(schema);
        WidgetTest::TearDown();
    }
    template <class T>
    T* Stored(const QString& name, const QStringList& params, const QString& body, const QString& returns = QString()) {
        auto* r = new T;
        // Registered for release right after creation, so the caller must not free the returned
        // routine.
        owned.push_back(r);
        r->New();
        r->Loading();
        r->SetSchema(schema);
        r->SetName(name);
        r->Source().SetText(body);
        // Adds one parameter from its declaration text. Parameters are created as rptIn, and a
        // direction in the text then decides: "OUT b INT" ends up as OUT, while "a INT" stays IN.
        // Loading and Loaded around the parsing make it a stored parameter, which matters later
        // because deleting a stored one asks first.
        auto add = [&](const QString& text, TKLR_RoutineParamType type, bool result) {
            auto* p = dynamic_cast<TMySQLRoutineParameter*>(r->CreateParameter(type)->GetImplementor());
            p->Loading();
            ParseParamType(p, text, result);
            p->Loaded();
            r->AddParameter(p);
        };
        for (const QString& text : params) add(text, rptIn, false);
        // Compiled only for functions; for a procedure the returns argument is ignored. The result
        // is added after the parameters, yet the grid shows it in row 0.
        if constexpr (std::is_same_v<T, TMySQLStoredFunction>) add(returns, rptResult, true);
        r->Loaded();
        return r;
    }
    // Reads the displayed direction and name of each row, for example "OUT b", so one list
    // comparison covers order, directions and names as the user sees them.
    static QStringList Names(TMySQLRoutineParamModel* model) {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, TMySQLRoutineParamModel::colType).data().toString() + u' ' +
                       model->index(row, TMySQLRoutineParamModel::colName).data().toString();
        return out;
    }
    // The move and delete actions work on the grid's current row, so tests set it with this first.
    // The column is fixed because only the row matters to those actions.
    static void Current(QTableView* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 2)); }

    TMySQLSchema* schema = nullptr;
    // Objects released by TearDown. Columns and parameters that were added to a view, table or
    // routine are not listed here as well.
    std::vector<TObject*> owned;
};

}  // namespace

TEST_F(MyRoutinePages, TheFunctionsResultRowCannotBeRenamedDeletedOrMovedAndTheParametersMoveAmongThemselves) {
    auto* fn = Stored<TMySQLStoredFunction>(QStringLiteral("f_total"), {QStringLiteral("a INT"), QStringLiteral("b VARCHAR(10)"), QStringLiteral("c INT")},
                                            QStringLiteral("RETURN 1;"), QStringLiteral("DECIMAL(10,2)"));
    std::unique_ptr<TfrmMySQLEditorFunctionFrame> page(
        KLR_CreateForm<TfrmMySQLEditorFunctionFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    page->AttachObject(static_cast<IKLR_StoredFunction*>(fn));
    page->ObjectToGUI();
    page->EnableGUI();
    TMySQLRoutineParamModel* m = page->ParamModel;
    // With the result in row 0, the function's parameters start at row 1. The result's type text
    // had no name; RETURN_VALUE is supplied for it.
    EXPECT_EQ(Names(m), (QStringList{"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}));
    EXPECT_EQ(m->index(0, TMySQLRoutineParamModel::colDatatype).data().toString(), "Decimal");
    EXPECT_EQ(m->index(0, TMySQLRoutineParamModel::colLength).data().toString(), "10");
    EXPECT_EQ(m->index(0, TMySQLRoutineParamModel::colScale).data().toString(), "2");
    // The rows' editable cells: the result's name and every direction are read-only; a length
    // only where the type takes one
    const struct {
        int row, column;
        bool editable;
    } cells[] = {{0, TMySQLRoutineParamModel::colName, false}, {0, TMySQLRoutineParamModel::colType, false},
                 {1, TMySQLRoutineParamModel::colType, false}, {1, TMySQLRoutineParamModel::colName, true},
                 {0, TMySQLRoutineParamModel::colDatatype, true}, {0, TMySQLRoutineParamModel::colScale, true},
                 {1, TMySQLRoutineParamModel::colLength, false}, {2, TMySQLRoutineParamModel::colLength, true},
                 {2, TMySQLRoutineParamModel::colScale, false}, {0, TMySQLRoutineParamModel::colNumber, false}};
    for (const auto& c : cells)
        EXPECT_EQ(bool(m->flags(m->index(c.row, c.column)) & Qt::ItemIsEditable), c.editable) << c.row << "/" << c.column;
    // setData is tried directly because read-only flags stop only the view's editing. The model
    // itself has to refuse the name and leave the result untouched.
    EXPECT_FALSE(m->setData(m->index(0, TMySQLRoutineParamModel::colName), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(fn->GetResult()->GetName(), "RETURN_VALUE");
    // Nothing moves the result or puts a parameter before it; the separator is never written
    const struct {
        const char* what;
        // Zero-based grid row, while the descriptions count from 1: "up on row 2" is row 1, the
        // first parameter, which would otherwise pass the result.
        int row;
        std::function<void()> act;
        // The cases share one page and run in order, so each list is the state after all moves so
        // far. "Up on row 3" swaps a and b, and "down on row 2" swaps them back; inserting a case
        // between them changes what follows.
        QStringList after;
    } moves[] = {
        {"up on the result", 0, [&] { page->MoveParameter(true); }, {"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}},
        {"down on the result", 0, [&] { page->MoveParameter(false); }, {"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}},
        {"up on row 2", 1, [&] { page->MoveParameter(true); }, {"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}},
        {"delete the result", 0, [&] { page->DeleteParameter(); }, {"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}},
        {"down on the last", 3, [&] { page->MoveParameter(false); }, {"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}},
        {"up on row 3", 2, [&] { page->MoveParameter(true); }, {"RESULT RETURN_VALUE", "IN b", "IN a", "IN c"}},
        {"down on row 2", 1, [&] { page->MoveParameter(false); }, {"RESULT RETURN_VALUE", "IN a", "IN b", "IN c"}},
    };
    for (const auto& c : moves) {
        Current(page->grdParameters, c.row);
        c.act();
        EXPECT_EQ(Names(m), c.after) << c.what;
    }
    // Trying to delete the result is refused silently, without a question to the user.
    EXPECT_EQ(prompter.Count(), 0);
    // The current row follows a move
    Current(page->grdParameters, 1);
    page->MoveParameter(false);
    EXPECT_EQ(page->grdParameters->currentIndex().row(), 2);
    // The moved order reaches the statement: b stands before a. The result is not part of the
    // parenthesised list, and no direction is written for a function's parameters.
    EXPECT_TRUE(fn->GetCreateSQL().contains(QStringLiteral("f_total(b VarChar(10), a Integer, c Integer)"))) << fn->GetCreateSQL().toStdString();
    // The row of dashes divides the entries of the type list and is not a type. Row 1 is b after
    // the move, so its type has to stay VarChar.
    EXPECT_FALSE(m->setData(m->index(1, TMySQLRoutineParamModel::colDatatype), QStringLiteral("----------"), Qt::EditRole));
    EXPECT_EQ(m->index(1, TMySQLRoutineParamModel::colDatatype).data().toString(), "VarChar");
}

TEST_F(MyRoutinePages, TheProcedurePageEditsDirectionsAddsDeletesAndMovesParametersAndShowsTheBodyWithoutItsBlankFirstLine) {
    auto* proc = Stored<TMySQLStoredProcedure>(QStringLiteral("p_calc"), {QStringLiteral("IN a INT"), QStringLiteral("OUT b INT")},
                                               QStringLiteral("\r\nBEGIN\r\n  SET b = a;\r\nEND"));
    std::unique_ptr<TfrmMySQLEditorProcedureFrame> page(
        KLR_CreateForm<TfrmMySQLEditorProcedureFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    EXPECT_EQ(page->GetSyntaxChecker(), nullptr);
    EXPECT_EQ(page->GetToolbar(), nullptr);
    page->AttachObject(static_cast<IKLR_StoredProcedure*>(proc));
    page->ObjectToGUI();
    page->EnableGUI();
    // The blank first line goes, and the stored procedure stays unchanged
    EXPECT_EQ(page->memSource->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), "BEGIN\n  SET b = a;\nEND");
    EXPECT_FALSE(proc->IsChanged());
    EXPECT_EQ(page->cbSQLIndication->currentText(), "Contains SQL") << "a stored procedure's indication is its own";
    TMySQLRoutineParamModel* m = page->ParamModel;
    EXPECT_EQ(Names(m), (QStringList{"IN a", "OUT b"}));
    // The same column is read-only on the function page, since only a procedure's parameters can
    // have a direction chosen.
    EXPECT_TRUE(m->flags(m->index(0, TMySQLRoutineParamModel::colType)) & Qt::ItemIsEditable);

    // New: an IN parameter, its name cell current
    page->NewParameter();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(page->grdParameters->currentIndex(), m->index(2, TMySQLRoutineParamModel::colName));
    EXPECT_TRUE(m->setData(m->index(2, TMySQLRoutineParamModel::colName), QStringLiteral("c"), Qt::EditRole));
    // The type is set before the length because a length can be edited only where the type takes
    // one; a VarChar does, so 20 is accepted next.
    EXPECT_TRUE(m->setData(m->index(2, TMySQLRoutineParamModel::colDatatype), QStringLiteral("VarChar"), Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(2, TMySQLRoutineParamModel::colLength), QStringLiteral("20"), Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(2, TMySQLRoutineParamModel::colType), QStringLiteral("INOUT"), Qt::EditRole));
    EXPECT_EQ(Names(m), (QStringList{"IN a", "OUT b", "INOUT c"}));
    // Moves: up refused on the first row, down on the last
    Current(page->grdParameters, 0);
    page->MoveParameter(true);
    Current(page->grdParameters, 2);
    page->MoveParameter(false);
    EXPECT_EQ(Names(m), (QStringList{"IN a", "OUT b", "INOUT c"}));
    // The refused move left row 2 current, so this moves c up to row 1 without selecting it again,
    // and the current row goes along with it.
    page->MoveParameter(true);
    EXPECT_EQ(Names(m), (QStringList{"IN a", "INOUT c", "OUT b"}));
    EXPECT_EQ(page->grdParameters->currentIndex().row(), 1);
    const QString sql = proc->GetCreateSQL();
    // Moved order and edited cells show in the SQL. IN is left out as the default direction, while
    // INOUT and OUT are written.
    EXPECT_TRUE(sql.contains(QStringLiteral("p_calc(a Integer, INOUT c VarChar(20), OUT b Integer)"))) << sql.toStdString();

    // Delete: a new parameter goes without a question; a stored one asks, and only Yes deletes
    Current(page->grdParameters, 1);
    page->DeleteParameter();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(Names(m), (QStringList{"IN a", "OUT b"}));
    Current(page->grdParameters, 1);
    // Both refusing answers must leave the row in place. The current row is not set again within
    // the loop, so b also has to remain current after each refusal, or the next round would ask
    // about something else.
    for (int answer : {mrNo, mrCancel}) {
        prompter.Clear();
        prompter.Push(answer);
        page->DeleteParameter();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].value, "editor.procedure.paramdrop");
        EXPECT_EQ(prompter.Requests()[0].text, "Parameter \"b\" isn't new! Are you sure you want to delete it?");
        EXPECT_EQ(m->rowCount(), 2);
    }
    prompter.Clear();
    prompter.Push(mrYes);
    page->DeleteParameter();
    EXPECT_EQ(Names(m), (QStringList{"IN a"}));

    // A new procedure reads SQL data; typing writes the body
    auto* fresh = new TMySQLStoredProcedure;
    owned.push_back(fresh);
    fresh->SetSchema(schema);
    fresh->New();
    // The page is reused for a second object and must drop everything of p_calc. For a new
    // procedure it chooses "Reads SQL Data", while the stored one above kept its own value.
    page->AttachObject(static_cast<IKLR_StoredProcedure*>(fresh));
    page->ObjectToGUI();
    EXPECT_EQ(page->cbSQLIndication->currentText(), "Reads SQL Data");
    page->memSource->setText(QStringLiteral("BEGIN SELECT 1; END"));
    page->memSource->FlushTextChanged();
    EXPECT_EQ(fresh->GetSource().trimmed(), "BEGIN SELECT 1; END");
    page->cbSQLSecurity->setCurrentIndex(1);
    emit page->cbSQLSecurity->activated(1);
    EXPECT_EQ(fresh->GetSQLSecurity(), rsecInvoker);
    // setChecked emits the check box's toggled signal by itself, so no extra signal is needed
    // here, unlike for the combo boxes.
    page->chkDeterministic->setChecked(true);
    EXPECT_TRUE(fresh->GetDeterministic());

    // A new function's page sets nothing: the fresh function's own indication shows
    auto* freshFunction = new TMySQLStoredFunction;
    owned.push_back(freshFunction);
    freshFunction->SetSchema(schema);
    freshFunction->New();
    // Read before the page sees the function, so a value written by the page would show as a
    // difference afterwards.
    const TKLR_RoutineSQLIndication own = freshFunction->GetSQLIndication();
    std::unique_ptr<TfrmMySQLEditorFunctionFrame> fnPage(
        KLR_CreateForm<TfrmMySQLEditorFunctionFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    fnPage->AttachObject(static_cast<IKLR_StoredFunction*>(freshFunction));
    fnPage->ObjectToGUI();
    EXPECT_EQ(freshFunction->GetSQLIndication(), own);
    EXPECT_EQ(fnPage->cbSQLIndication->currentText(), "Contains SQL");
    fnPage->AttachObject(nullptr);
}

TEST_F(MyRoutinePages, TheViewPageAddsAfterTheCurrentRowMovesAndDeletesColumns) {
    auto* view = new TMySQLView;
    owned.push_back(view);
    view->New();
    view->Loading();
    view->SetSchema(schema);
    view->SetName(QStringLiteral("v_items"));
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* c = new TMySQLColumn;
        c->Loading();
        c->SetName(QString::fromLatin1(name));
        c->SetRelation(static_cast<IKLR_View*>(view));
        c->Loaded();
        view->AddColumn(static_cast<IKLR_Column*>(c));
    }
    view->SetViewSource(KStringList(QStringList{QStringLiteral("select 1, 2, 3, 4")}));
    view->Loaded();
    // The later checks that refused moves mark nothing are meaningful only if the view starts out
    // unchanged, so the test stops here if it does not.
    ASSERT_FALSE(view->IsChanged());
    // Reads the names from the view object and not from the grid's model, so the checks show that
    // moves and edits really reached the view.
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < view->GetColumns()->Count(); ++i) out << view->GetColumns()->Get(i)->GetName();
        return out;
    };
    QWidget window;
    // The page becomes a child of the window, which destroys it at the end of the test; holding it
    // in a unique_ptr as the other tests do would delete it twice. A real shown window is needed
    // because AddColumn depends on keyboard focus.
    auto* page = KLR_CreateForm<TfrmMySQLEditorViewFrame>(&window, static_cast<IKLR_Schema*>(schema));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    window.show();
    page->AttachObject(static_cast<IKLR_View*>(view));
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_EQ(page->memSource->text(), "select 1, 2, 3, 4");
    ASSERT_EQ(page->GetToolbar(), page->pnlToolbar);
    QStringList actions;
    for (QAction* a : page->pnlToolbar->actions()) actions << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(actions, (QStringList{"Add Column", "Delete Column", "|", "Column Up", "Column Down"}));
    EXPECT_EQ(page->ColumnModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Column Name");
    EXPECT_TRUE(page->NameMask().isEmpty());
    EXPECT_EQ(page->NameLength(), 64);

    // Up on the first row and down on the last change nothing and mark nothing
    page->grdColumns->setCurrentIndex(page->ColumnModel->index(0, 1));
    page->MoveColumn(true);
    page->grdColumns->setCurrentIndex(page->ColumnModel->index(3, 1));
    page->MoveColumn(false);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(view->IsChanged());
    page->grdColumns->setCurrentIndex(page->ColumnModel->index(1, 1));
    // From row 1 the column b goes down past c, giving a, c, b, d, and the current row becomes 2.
    // The move up below therefore acts on b again and restores the first order.
    page->MoveColumn(false);
    EXPECT_EQ(names(), (QStringList{"a", "c", "b", "d"}));
    EXPECT_TRUE(view->IsChanged());
    EXPECT_EQ(page->grdColumns->currentIndex().row(), 2);
    page->MoveColumn(true);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c", "d"}));

    // Row 2 of 4 current with the grid focused: the new column is row 3
    page->grdColumns->setCurrentIndex(page->ColumnModel->index(1, 1));
    page->grdColumns->setFocus();
    window.activateWindow();
    // Focus may arrive only after the window is activated, so the test waits for it. Without it
    // AddColumn would append at the end instead of inserting behind row 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->grdColumns->hasFocus(); }));
    page->AddColumn();
    EXPECT_EQ(page->ColumnModel->rowCount(), 5);
    EXPECT_EQ(page->grdColumns->currentIndex().row(), 2);
    EXPECT_TRUE(page->ColumnModel->setData(page->ColumnModel->index(2, 1), QStringLiteral("e"), Qt::EditRole));
    EXPECT_EQ(names(), (QStringList{"a", "b", "e", "c", "d"}));
    // Without the focus on the grid: the last row
    page->memSource->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->memSource->hasFocus(); }));
    // The first row is current, but the focus is in the query. The new column must still go to the
    // end, at row 5, so the current row alone does not decide the place.
    page->grdColumns->setCurrentIndex(page->ColumnModel->index(0, 1));
    page->AddColumn();
    EXPECT_EQ(page->ColumnModel->rowCount(), 6);
    EXPECT_EQ(page->grdColumns->currentIndex().row(), 5);
    EXPECT_TRUE(page->ColumnModel->setData(page->ColumnModel->index(5, 1), QStringLiteral("f"), Qt::EditRole));
    EXPECT_EQ(names(), (QStringList{"a", "b", "e", "c", "d", "f"}));

    // Deleting asks nothing; the last one leaves the grid empty and disabled
    while (page->ColumnModel->rowCount() > 0) {
        page->grdColumns->setCurrentIndex(page->ColumnModel->index(0, 1));
        page->DeleteColumn();
    }
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_FALSE(page->grdColumns->isEnabled());
    // The query edited
    page->memSource->setText(QStringLiteral("select 2"));
    page->memSource->FlushTextChanged();
    // Stops the test before At(0) would read an empty list.
    ASSERT_GT(view->GetViewSource()->Count(), 0);
    EXPECT_EQ(view->GetViewSource()->At(0), "select 2");
}

namespace {

// The current database with the registration option for upper-case names
class TUpperCaseSession : public fwtest::TSessionDouble {
public:
    TKLR_AvailableDatabaseConnection Database;
    // Hands out the member itself, so options set on Database before a page is created are the
    // ones the page finds.
    TKLR_AvailableDatabaseConnection* GetForDatabase() override { return &Database; }
};
class TUpperCaseSchema : public fwtest::TSchemaDouble {
public:
    TUpperCaseSession Current;
    // Returns the member session, which leads to the database and its registration options; the
    // pointer is valid as long as this schema lives.
    IKLR_DatabaseSession* GetSession() override { return &Current; }
};

}  // namespace

TEST_F(MyRoutinePages, UnderTheUpperCaseOptionATypedColumnNameIsStoredInUpperCase) {
    auto* view = new TMySQLView;
    owned.push_back(view);
    auto* column = new TMySQLColumn;
    column->SetName(QStringLiteral("a"));
    view->AddColumn(static_cast<IKLR_Column*>(column));
    for (const char* option : {"0", "1"}) {
        // A new schema for each round, so the option of the first round cannot carry over. The
        // view and its column are shared by both rounds: the name goes from a to abc and then to
        // ABC.
        TUpperCaseSchema current;
        current.Options.MaxLength = 64;
        current.Current.Database.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), QString::fromLatin1(option));
        // The current schema is a global setting, in place only while the page is created, so the
        // page has to take over the name rules at that moment. It is reset straight away because
        // this object lives only until the end of the round.
        KLR_SetCurrentSchema(&current);
        std::unique_ptr<TfrmMySQLEditorViewFrame> page(KLR_CreateForm<TfrmMySQLEditorViewFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
        KLR_SetCurrentSchema(nullptr);
        page->AttachObject(static_cast<IKLR_View*>(view));
        page->ObjectToGUI();
        page->EnableGUI();
        const bool upper = option[0] == '1';
        EXPECT_EQ(page->NameMask(), upper ? "maskUpper" : "") << option;
        const QModelIndex name = page->ColumnModel->index(0, 1);
        QStyleOptionViewItem style;
        // The cell editor is taken from the delegate directly, so no shown window or focus is
        // needed. The test owns it, and as it is declared after the page it is destroyed before
        // it.
        std::unique_ptr<QWidget> editor(page->grdColumns->itemDelegate()->createEditor(page->grdColumns->viewport(), style, name));
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), 64);
        edit->clear();
        // Typing key by key sends the text through the editor's input rules, which is where the
        // upper-casing has to happen; setModelData then carries the result to the column.
        QTest::keyClicks(edit, QStringLiteral("abc"));
        page->grdColumns->itemDelegate()->setModelData(edit, page->ColumnModel, name);
        EXPECT_EQ(column->GetName(), upper ? "ABC" : "abc") << option;
    }
}

// ---- the parameter grid's frozen columns, drops from the object list, the remembered sizes

namespace {

// A drag of an object list's rows as the list starts it: the captions and beside them the objects
std::unique_ptr<TEditorDragMimeData> ListRows(const std::vector<IKLR_BaseInterface*>& objects) {
    auto rows = std::make_unique<TEditorDragMimeData>();
    rows->SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    // Captions and objects run in parallel: entry i of one belongs to entry i of the other.
    for (IKLR_BaseInterface* o : objects) rows->Captions << o->GetName();
    rows->Objects = objects;
    return rows;
}

// Sends the enter event and, if it is accepted, the drop. True means only that the drag was
// accepted, not that anything was added. sendEvent delivers at once, so the result can be checked
// right after the call, and the data stays with the caller.
bool SendDrag(QWidget* viewport, QMimeData* data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return true;
}

}  // namespace

TEST_F(MyRoutinePages, TheNumberDirectionAndNameStayInPlaceWhileTheGridScrollsSidewaysAndAreEditedWhereTheyShow) {
    auto* proc = Stored<TMySQLStoredProcedure>(QStringLiteral("p_wide"), {QStringLiteral("IN a INT"), QStringLiteral("OUT b DECIMAL(10,2)")},
                                               QStringLiteral("BEGIN END"));
    std::unique_ptr<TfrmMySQLEditorProcedureFrame> page(
        KLR_CreateForm<TfrmMySQLEditorProcedureFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    page->AttachObject(static_cast<IKLR_StoredProcedure*>(proc));
    page->ObjectToGUI();
    page->EnableGUI();
    // Narrow on purpose: the columns must not all fit, or there would be no sideways scrolling to
    // test. The check on the scroll bar's maximum guards this.
    page->resize(340, 400);
    page->show();
    QCoreApplication::processEvents();
    TRoutineParamGrid* grid = page->grdParameters;
    QTableView* frozen = grid->FrozenView();
    TMySQLRoutineParamModel* m = page->ParamModel;
    ASSERT_EQ(grid->FrozenColumns(), 3);
    ASSERT_TRUE(frozen->isVisible());
    // The frozen view works on the same model and hides every column from index 3 on, so only
    // number, direction and name show in it.
    for (int c = 0; c < m->columnCount(); ++c) EXPECT_EQ(frozen->isColumnHidden(c), c >= 3) << c;
    EXPECT_EQ(frozen->geometry().left(), grid->viewport()->geometry().left());
    EXPECT_EQ(frozen->width(), grid->FrozenWidth());
    EXPECT_EQ(grid->FrozenWidth(), grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2));
    QScrollBar* sideways = grid->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the page is narrower than the grid's columns";

    // The scale cell made current: the grid scrolls, the cell is not under the frozen columns,
    // which stay where they were
    const int nameLeft = frozen->visualRect(m->index(0, TMySQLRoutineParamModel::colName)).left();
    grid->setCurrentIndex(m->index(1, TMySQLRoutineParamModel::colScale));
    EXPECT_GT(sideways->value(), 0);
    EXPECT_GE(grid->visualRect(m->index(1, TMySQLRoutineParamModel::colScale)).left(), grid->FrozenWidth());
    EXPECT_EQ(frozen->visualRect(m->index(0, TMySQLRoutineParamModel::colName)).left(), nameLeft);
    EXPECT_LT(grid->visualRect(m->index(0, TMySQLRoutineParamModel::colNumber)).left(), 0) << "the grid's own copy scrolled away";
    // The datatype cell scrolled under the frozen ones comes out again when made current
    sideways->setValue(sideways->maximum());
    grid->setCurrentIndex(m->index(0, TMySQLRoutineParamModel::colDatatype));
    EXPECT_EQ(grid->visualRect(m->index(0, TMySQLRoutineParamModel::colDatatype)).left(), grid->FrozenWidth());
    // A frozen cell made current scrolls nothing sideways; the selection is the same row in both
    const int scrolled = sideways->value();
    grid->setCurrentIndex(m->index(1, TMySQLRoutineParamModel::colName));
    EXPECT_EQ(sideways->value(), scrolled);
    // Both views use one selection model, so the current cell and the selection need no copying
    // between them.
    EXPECT_EQ(frozen->selectionModel(), grid->selectionModel());
    EXPECT_EQ(frozen->currentIndex(), m->index(1, TMySQLRoutineParamModel::colName));

    // The name edited where it shows (the cell's editor opens as it becomes current): the editor
    // is the frozen view's, the grid opens none of its own, and the text reaches the parameter
    // when the edit ends
    const QModelIndex name = m->index(1, TMySQLRoutineParamModel::colName);
    // indexWidget returns the editor that is open for a cell, or null if there is none, which
    // tells which of the two views opened it.
    auto* editor = qobject_cast<QLineEdit*>(frozen->indexWidget(name));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid->indexWidget(name), nullptr);
    int shown = 0;
    for (QLineEdit* e : grid->findChildren<QLineEdit*>()) shown += e->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one editor in all";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->maxLength(), 64);
    editor->setText(QStringLiteral("b_total"));
    // BeforeSave ends the open edit, so a name still being typed is not lost on saving. For a
    // procedure, grid row 1 is parameter 1, as there is no result row.
    page->BeforeSave();
    EXPECT_EQ(proc->GetParameter(1)->GetName(), "b_total");
    // The direction drop-down opens there too, with its three rows and their pictures' names
    const QModelIndex type = m->index(1, TMySQLRoutineParamModel::colType);
    grid->setCurrentIndex(type);
    auto* box = qobject_cast<QComboBox*>(frozen->indexWidget(type));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), "OUT");
    EXPECT_EQ(box->itemData(2).toString(), "klr_inout");
    box->setCurrentIndex(2);
    emit box->activated(2);
    EXPECT_EQ(proc->GetParameter(1)->GetParameterType(), rptInOut);
    page->BeforeSave();
    // Where a key opens the editor (the family's grids): a key typed on a frozen cell of the grid
    // opens the frozen view's editor with the key in it
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    grid->setFocus();
    grid->setCurrentIndex(m->index(0, TMySQLRoutineParamModel::colName));
    EXPECT_EQ(frozen->indexWidget(m->index(0, TMySQLRoutineParamModel::colName)), nullptr);
    QTest::keyClick(grid, Qt::Key_Z);
    auto* typed = qobject_cast<QLineEdit*>(frozen->indexWidget(m->index(0, TMySQLRoutineParamModel::colName)));
    ASSERT_NE(typed, nullptr);
    // The typed key replaces the old name a instead of being added to it.
    EXPECT_EQ(typed->text(), "z");
    page->BeforeSave();
    EXPECT_EQ(proc->GetParameter(0)->GetName(), "z");

    // A drag over the frozen columns reaches the page as one over the grid
    auto* column = new TMySQLColumn;
    owned.push_back(column);
    column->SetName(QStringLiteral("qty"));
    column->SetDatatype(dtInt32);
    auto rows = ListRows({static_cast<IKLR_Column*>(column)});
    ASSERT_TRUE(SendDrag(frozen->viewport(), rows.get()));
    ASSERT_EQ(m->rowCount(), 3);
    // The expected name comes from the same function the page has to use, because the naming
    // template decides how a parameter made from qty is called.
    EXPECT_EQ(proc->GetParameter(2)->GetName(), GetNewParameterName(schema, QStringLiteral("qty"), rptIn));
    page->AttachObject(nullptr);
    EXPECT_FALSE(SendDrag(frozen->viewport(), rows.get())) << "nothing attached: refused";
}

TEST_F(MyRoutinePages, ColumnsAndRoutineParametersDroppedFromTheObjectListBecomeInParametersInTheirOrder) {
    auto* proc = Stored<TMySQLStoredProcedure>(QStringLiteral("p_target"), {}, QStringLiteral("BEGIN\r\nEND"));
    auto* other = Stored<TMySQLStoredProcedure>(QStringLiteral("p_other"), {QStringLiteral("IN n SMALLINT"), QStringLiteral("OUT note VARCHAR(30)")},
                                                QStringLiteral("BEGIN END"));
    auto* fn = Stored<TMySQLStoredFunction>(QStringLiteral("f_src"), {QStringLiteral("d DATE")}, QStringLiteral("RETURN 1;"),
                                            QStringLiteral("DECIMAL(8,3)"));
    auto* price = new TMySQLColumn;
    owned.push_back(price);
    price->SetName(QStringLiteral("price"));
    price->SetDatatype(dtDecimal);
    price->SetLength(QStringLiteral("10"));
    price->SetScale(QStringLiteral("2"));
    std::unique_ptr<TfrmMySQLEditorProcedureFrame> page(
        KLR_CreateForm<TfrmMySQLEditorProcedureFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    page->AttachObject(static_cast<IKLR_StoredProcedure*>(proc));
    page->ObjectToGUI();
    page->EnableGUI();
    page->resize(700, 400);
    page->show();
    // As the object list shows a procedure or a function: its parameters (and result) are rows
    // of object type 22; a routine itself among them is passed over
    ASSERT_EQ(other->GetParameter(1)->GetObjectType(), otRoutineParameter);
    // Five rows are dropped and four are usable. They become parameters in the order of the rows,
    // not in the order of their routine: note, price, the function's result, then n.
    auto rows = ListRows({other->GetParameter(1), static_cast<IKLR_Column*>(price), static_cast<IKLR_StoredProcedure*>(other),
                          fn->GetResult(), other->GetParameter(0)});
    ASSERT_TRUE(SendDrag(page->grdParameters->viewport(), rows.get()));
    struct Row {
        const char* source;
        TKLR_Datatype type;
        const char* length;
        const char* scale;
    };
    // Only the type details are copied: DECIMAL(8,3) gives length 8 and scale 3, and SMALLINT
    // gives dtInt16 with neither. The OUT parameter and the result also arrive as IN.
    const Row expected[] = {{"note", dtVarChar, "30", ""}, {"price", dtDecimal, "10", "2"}, {"RETURN_VALUE", dtDecimal, "8", "3"},
                            {"n", dtInt16, "", ""}};
    ASSERT_EQ(proc->GetParamCount(), 4);
    for (int i = 0; i < 4; ++i) {
        IKLR_RoutineParameter* p = proc->GetParameter(i);
        const Row& e = expected[i];
        EXPECT_EQ(p->GetName(), GetNewParameterName(schema, QLatin1String(e.source), rptIn)) << i;
        EXPECT_EQ(p->GetParameterType(), rptIn) << i;
        EXPECT_TRUE(p->IsNew()) << i;
        EXPECT_EQ(p->GetDatatype(), e.type) << i;
        EXPECT_EQ(p->GetLength(), QLatin1String(e.length)) << i;
        EXPECT_EQ(p->GetScale(), QLatin1String(e.scale)) << i;
    }
    // The last parameter added becomes current, at row 3 and in the name column, ready to be
    // renamed.
    EXPECT_EQ(page->grdParameters->currentIndex(), page->ParamModel->index(3, TMySQLRoutineParamModel::colName));
    // The sources are left as they were
    EXPECT_EQ(other->GetParamCount(), 2);
    EXPECT_EQ(other->GetParameter(1)->GetName(), "note");
    // Rows naming nothing a parameter can be made of add nothing
    auto tables = ListRows({static_cast<IKLR_StoredProcedure*>(other)});
    // The drag is accepted although its only row is a procedure, so the check that matters is the
    // unchanged count after the drop.
    EXPECT_TRUE(SendDrag(page->grdParameters->viewport(), tables.get()));
    EXPECT_EQ(proc->GetParamCount(), 4);
    EXPECT_EQ(prompter.Count(), 0);

    // A table node of the navigator's tree: one IN parameter per column, in the table's order
    auto* table = new TMySQLTable;
    owned.push_back(table);
    table->Loading();
    table->GetColumns();
    table->SetSchema(schema);
    table->SetName(QStringLiteral("t_items"));
    for (const auto& [name, type] : {std::pair{"id", "int(11)"}, std::pair{"amount", "decimal(12,4)"}}) {
        auto* c = new TMySQLColumn;
        c->Loading();
        c->SetRelation(table);
        c->SetName(QLatin1String(name));
        c->ParseTypeText(QLatin1String(type));
        c->Loaded();
        table->AddColumn(c);
    }
    table->Loaded();
    TEditorDragMimeData tree;
    tree.SourceTag = KLR_DRAGSOURCE_NAVIGATOR;
    // A tree drag describes one node instead of filling the list of objects. The table in it is
    // expanded to its columns: four parameters plus two make six, with id at index 4 and amount at
    // 5.
    tree.HasNode = true;
    tree.Node.Name = QStringLiteral("t_items");
    tree.Node.Object = static_cast<IKLR_Relation*>(table);
    ASSERT_TRUE(SendDrag(page->grdParameters->viewport(), &tree));
    ASSERT_EQ(proc->GetParamCount(), 6);
    EXPECT_EQ(proc->GetParameter(4)->GetName(), GetNewParameterName(schema, QStringLiteral("id"), rptIn));
    EXPECT_EQ(proc->GetParameter(5)->GetName(), GetNewParameterName(schema, QStringLiteral("amount"), rptIn));
    EXPECT_EQ(proc->GetParameter(5)->GetParameterType(), rptIn);
    EXPECT_EQ(proc->GetParameter(5)->GetLength(), "12");
    EXPECT_EQ(proc->GetParameter(5)->GetScale(), "4");

    // "Insert as Variables" on the source pane takes the same rows: one declaration each
    page->SourceLink()->ChooseDropAction = [](const QPoint&) { return TSourceDropAction::Variables; };
    auto two = ListRows({other->GetParameter(0), static_cast<IKLR_Column*>(price)});
    ASSERT_TRUE(page->SourceLink()->HandleDrop(two.get(), QPoint(2, 2)));
    const QString text = page->memSource->text();
    // Each declaration line ends in CRLF, but the body already has a break between BEGIN and END.
    // chopped(2) removes the last line's CRLF so that the break before END is counted once.
    EXPECT_EQ(text, QStringLiteral("BEGIN\r\n") + SourceDeclarationLine(GetNewCodeVariable(schema, QStringLiteral("n")),
                                                                           other->GetParameter(0)->GetDatatypeStringFull(),
                                                                           MySQLSourceDeclarations()) +
                        SourceDeclarationLine(GetNewCodeVariable(schema, QStringLiteral("price")), price->GetDatatypeStringFull(),
                                              MySQLSourceDeclarations()).chopped(2) +
                        QStringLiteral("\r\nEND"))
        << text.toStdString();
    page->AttachObject(nullptr);
}

TEST_F(MyRoutinePages, TheParametersPanelsHeightAndItsInnerPanelsWidthAreKeptFromOneEditorToTheNext) {
    auto* proc = Stored<TMySQLStoredProcedure>(QStringLiteral("p_sizes"), {QStringLiteral("IN a INT")}, QStringLiteral("BEGIN END"));
    // Opens a page at the same size each time, since splitter sizes can be compared only between
    // equally large pages. Showing it and processing events lets the layout settle before the
    // sizes are read.
    auto open = [&] {
        std::unique_ptr<TfrmMySQLEditorProcedureFrame> page(
            KLR_CreateForm<TfrmMySQLEditorProcedureFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
        page->AttachObject(static_cast<IKLR_StoredProcedure*>(proc));
        page->ObjectToGUI();
        page->resize(640, 480);
        page->show();
        QCoreApplication::processEvents();
        return page;
    };
    QList<int> heights, widths;
    {
        auto page = open();
        const QList<int> first = page->splitter->sizes();
        ASSERT_EQ(first.size(), 2);
        ASSERT_EQ(page->splParamsInner->sizes().value(1), 0) << "the inner panel takes the whole width at first";
        const int total = first[0] + first[1];
        // The two parts keep their sum, so the splitter has nothing to redistribute.
        page->splitter->setSizes({total - 150, 150});
        const int across = page->splParamsInner->sizes()[0] + page->splParamsInner->sizes()[1];
        page->splParamsInner->setSizes({across - 200, 200});
        // The sizes are read back rather than assumed, because a splitter may adjust the requested
        // values, for instance to a panel's minimum size.
        heights = page->splitter->sizes();
        widths = page->splParamsInner->sizes();
        // If the sizes had not changed, the second page would match through its defaults and the
        // test would prove nothing.
        ASSERT_NE(heights, first);
    }  // the editor closes
    {
        auto page = open();
        EXPECT_EQ(page->splitter->sizes(), heights);
        EXPECT_EQ(page->splParamsInner->sizes(), widths);
    }
    // Kept per page kind: the function page has sizes of its own
    std::unique_ptr<TfrmMySQLEditorFunctionFrame> fn(
        KLR_CreateForm<TfrmMySQLEditorFunctionFrame>(nullptr, static_cast<IKLR_Schema*>(schema)));
    fn->resize(640, 480);
    fn->show();
    QCoreApplication::processEvents();
    // The procedure page has just stored a width of about 200 for its inner panel. A shared
    // setting would show here as a width other than 0.
    EXPECT_EQ(fn->splParamsInner->sizes().value(1), 0);
}
