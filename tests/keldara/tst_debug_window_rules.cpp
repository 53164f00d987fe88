// The debugger windows' rules over the engine with a fake evaluator: the breakpoint trigger
// test, watch and Evaluate/Modify evaluation, and the texts and images of the panes; the
// variables pane's sort toggle offscreen.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "DebugTestProcedure.h"
#include "ShellFixture.h"
#include "fDebugDialogs.h"
#include "fDebugPanes.h"
#include "uDebugWindowRules.h"

using namespace dbgtest;

namespace {

// Each test gets a fresh fake procedure with an Int32 variable I = 3 and a VarChar output
// parameter S, so a test may change values or kinds without affecting the next one. Output and
// non-output variables are both present because the result rows must tell them apart.
class DebugWindowRules : public ::testing::Test {
protected:
    void SetUp() override {
        proc = TDebugProcedure::CreateProcedure<TFakeProcedure>();
        proc->State = psRuntimeDebugging;
        i = proc->NewVariable();
        i->Name = QStringLiteral("I");
        i->Datatype = dtInt32;
        i->VariableType = vtVariable;
        i->Value = 3;
        s = proc->NewVariable();
        s->Name = QStringLiteral("S");
        s->Datatype = dtVarChar;
        s->VariableType = vtOutputParam;
        // The apostrophe inside the value shows that display quoting only wraps the text: the
        // result line is 'it's', with the inner quote not doubled.
        s->Value = QStringLiteral("it's");
    }
    std::unique_ptr<TFakeProcedure> proc;
    // Both pointers come from proc and are used only while it lives; the tests never delete them.
    TDebugVariable* i = nullptr;
    TDebugVariable* s = nullptr;
};

TEST_F(DebugWindowRules, BreakpointTriggerTest) {
    struct Case {
        const char* name;
        TBreakpointState state;
        int hits, passes;
        const char* condition;
        QVariant conditionValue;
        bool triggers;
    };
    // A pass count is reached when hits >= passes, so 0 is met at the first hit, 2 of 3 is not,
    // and 3 or 4 of 3 are. The condition then decides: 1.0 and the text "1" count as true, 0.0 as
    // false, and a blank condition as none at all. With 1 hit of 2, even a condition answered 1.0
    // must not trigger.
    const Case cases[] = {
        {"enabled, no pass count", bpsEnabled, 1, 0, "", QVariant(), true},
        {"disabled never", bpsDisabled, 5, 0, "", QVariant(), false},
        {"pass count not reached", bpsEnabled, 2, 3, "", QVariant(), false},
        {"pass count reached", bpsEnabled, 3, 3, "", QVariant(), true},
        {"beyond the pass count", bpsEnabled, 4, 3, "", QVariant(), true},
        {"condition holds", bpsEnabled, 1, 0, "I = 3", QVariant(1.0), true},
        {"condition fails", bpsEnabled, 1, 0, "I = 4", QVariant(0.0), false},
        {"condition holds before the pass count", bpsEnabled, 1, 2, "I = 3", QVariant(1.0), false},
        {"condition as text 1", bpsEnabled, 1, 0, " I > 0 ", QVariant(QStringLiteral("1")), true},
        {"blank condition", bpsEnabled, 1, 0, "   ", QVariant(), true},
    };
    for (const Case& c : cases) {
        TBreakPointInfo b;
        b.State = c.state;
        b.HitCount = c.hits;
        b.PassCount = c.passes;
        b.Condition = QString::fromLatin1(c.condition);
        // All cases share one procedure, so answers and the log of asked expressions are emptied
        // first; a leftover entry would break the check that nothing was evaluated.
        proc->Values.clear();
        proc->Evaluated.clear();
        if (c.conditionValue.isValid()) proc->Values[QStringLiteral("?") + b.Condition.trimmed()] = c.conditionValue;
        EXPECT_EQ(Debug_BreakpointTriggers(b, proc.get()), c.triggers) << c.name;
        // The condition is asked only when the pass count is reached
        if (c.passes > c.hits || c.state == bpsDisabled) EXPECT_TRUE(proc->Evaluated.isEmpty()) << c.name;
    }
}

TEST_F(DebugWindowRules, WatchEvaluation) {
    // The keys hold the expression with the variable's value put in: "I + 1" with I = 3 is looked
    // up as "3 + 1", and the answer 4.0 is shown as "4".
    proc->Values[QStringLiteral("3 + 1")] = 4.0;
    // Comparisons are registered with a leading "?", and their numeric or text answer becomes a
    // truth value: 1.0 gives "True", "0" gives "False".
    proc->Values[QStringLiteral("?3 > 1")] = 1.0;
    proc->Values[QStringLiteral("?3 > 9")] = QStringLiteral("0");
    proc->Errors[QStringLiteral("3 + * 2")] = QStringLiteral("Token unknown");
    struct Case {
        const char* expression;
        const char* text;
        bool variable, error;
    };
    // Lower-case "i" must find I, so names match regardless of case. An unknown name and a failed
    // evaluation both set Error, and the message quotes the expression as typed rather than the
    // evaluator's "Token unknown". The literals 'x' and NULL need no registered answer.
    const Case cases[] = {
        {"I", "3", true, false},
        {"S", "it's", true, false},
        {"i", "3", true, false},
        {"NOPE", "Undeclared identifier: 'NOPE'", false, true},
        {"I + 1", "4", false, false},
        {"I > 1", "True", false, false},
        {"I > 9", "False", false, false},
        {"I +* 2", "Invalid expression: 'I +* 2'", false, true},
        {"'x'", "x", false, false},
        {"NULL", "NULL", false, false},
    };
    for (const Case& c : cases) {
        const TDebugEvaluation e = Debug_Evaluate(proc.get(), QString::fromLatin1(c.expression));
        EXPECT_EQ(e.Text, QString::fromLatin1(c.text)) << c.expression;
        EXPECT_EQ(e.IsVariable, c.variable) << c.expression;
        EXPECT_EQ(e.Error, c.error) << c.expression << " asked: " << proc->Evaluated.join(QLatin1Char('|')).toStdString();
    }
    // The result line of Evaluate/Modify quotes strings, not NULL, numbers or truth values
    EXPECT_EQ(Debug_ResultText(Debug_Evaluate(proc.get(), QStringLiteral("S"))), QStringLiteral("'it's'"));
    // The evaluated text is x without quotes; the result line puts them back because the value is
    // a string.
    EXPECT_EQ(Debug_ResultText(Debug_Evaluate(proc.get(), QStringLiteral("'x'"))), QStringLiteral("'x'"));
    EXPECT_EQ(Debug_ResultText(Debug_Evaluate(proc.get(), QStringLiteral("I"))), QStringLiteral("3"));
    EXPECT_EQ(Debug_ResultText(Debug_Evaluate(proc.get(), QStringLiteral("I > 1"))), QStringLiteral("True"));
    // An invalid QVariant stands for Null, which must read NULL without quotes so that it differs
    // from a string holding that word.
    i->Value = QVariant();
    EXPECT_EQ(Debug_Evaluate(proc.get(), QStringLiteral("I")).Text, QStringLiteral("NULL"));
    EXPECT_EQ(Debug_ResultText(Debug_Evaluate(proc.get(), QStringLiteral("I"))), QStringLiteral("NULL"));
    EXPECT_TRUE(Debug_Evaluate(proc.get(), QStringLiteral("  ")).Text.isEmpty());
}

TEST_F(DebugWindowRules, PaneTexts) {
    TBreakPointInfo b;
    // PassCount is left at its default here, which must mean no pass count; otherwise the text
    // would have an "of" part.
    b.HitCount = 2;
    EXPECT_EQ(Debug_BreakpointPassesText(b), QStringLiteral("2"));
    b.PassCount = 5;
    EXPECT_EQ(Debug_BreakpointPassesText(b), QStringLiteral("2 of 5"));
    EXPECT_EQ(Debug_BreakpointImage(bpsEnabled), 189);
    EXPECT_EQ(Debug_BreakpointImage(bpsDisabled), 190);
    EXPECT_EQ(Debug_VariableImage(vtVariable), 181);
    EXPECT_EQ(Debug_VariableImage(vtInputParam), 130);
    EXPECT_EQ(Debug_VariableImage(vtOutputParam), 129);
    EXPECT_EQ(Debug_VariableImage(vtInOutParam), 180);
    struct Case {
        QVariant value;
        const char* pane;
        const char* hint;
    };
    // Pane and hint differ only for Null, "<null>" against "NULL". Strings are wrapped in quotes,
    // a whole double loses its fraction (2.0 gives "2"), and date-times stay unquoted in
    // year-month-day order.
    const Case cases[] = {
        {QVariant(), "<null>", "NULL"},
        {QVariant(QStringLiteral("a'b")), "'a'b'", "'a'b'"},
        {QVariant(42), "42", "42"},
        {QVariant(2.0), "2", "2"},
        {QVariant(2.5), "2.5", "2.5"},
        {QVariant(QDateTime(QDate(2021, 4, 3), QTime(10, 11, 12))), "2021-04-03 10:11:12", "2021-04-03 10:11:12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Debug_VariableValueText(c.value), QString::fromLatin1(c.pane)) << c.pane;
        EXPECT_EQ(Debug_HintValueText(c.value), QString::fromLatin1(c.hint)) << c.pane;
    }
    TDebugWatch w;
    w.Expression = QStringLiteral("I + 1");
    w.Value = QStringLiteral("4");
    EXPECT_EQ(Debug_WatchText(w), QStringLiteral("I + 1: 4"));
    // Disabling replaces the displayed value even though w.Value still holds "4".
    w.Enabled = false;
    EXPECT_EQ(Debug_WatchText(w), QStringLiteral("I + 1: <disabled>"));
    // Result rows: the output parameters only, strings quoted, Null as "<null>"
    EXPECT_EQ(Debug_ResultRow(proc.get()), QStringList({"S='it's'"}));
    s->Value = QVariant();
    EXPECT_EQ(Debug_ResultRow(proc.get()), QStringList({"S=<null>"}));
    i->VariableType = vtVariable;
    s->VariableType = vtVariable;
    EXPECT_TRUE(Debug_ResultRow(proc.get()).isEmpty());
    // Each heading is underlined to its own length, 9 dashes for "Statement" and 14 for "Statement
    // Plan", with an empty line between the two blocks.
    EXPECT_EQ(Debug_LastStatementLines(QStringLiteral("INSERT ..."), QStringLiteral("PLAN (T NATURAL)")),
              QStringList({"Statement", "---------", "INSERT ...", "", "Statement Plan", "--------------",
                           "PLAN (T NATURAL)"}));
    // Displayed line numbers are the stored ones plus 2; the breakpoint dialog test below relies
    // on the same shift, 5 shown as 7.
    EXPECT_EQ(DebugShownLine(0), 2);
    // A blank is allowed in an identifier only inside double quotes.
    EXPECT_TRUE(Debug_IsValidIdentifier(QStringLiteral("\"My Var\"")));
    EXPECT_FALSE(Debug_IsValidIdentifier(QStringLiteral("A B")));
}

class DebugPanesOffscreen : public ShellTest {};

TEST_F(DebugPanesOffscreen, SortToggleOfTheVariablesPane) {
    MakeMain();
    std::unique_ptr<TfrmDebugVariablesFrame> pane(KLR_CreateForm<TfrmDebugVariablesFrame>(nullptr, nullptr));
    // "b" goes in first so that neither sorted order starts with the same item as the insertion
    // order. Each item is owned by the tree it is constructed with.
    for (const char* name : {"b", "A", "c"}) {
        auto* item = new QTreeWidgetItem(pane->tvParameters);
        item->setText(0, QString::fromLatin1(name));
    }
    // Reads the top item anew at each call, since sorting moves the items.
    auto first = [&] { return pane->tvParameters->topLevelItem(0)->text(0); };
    pane->tvParametersHeaderClick(0);
    EXPECT_EQ(pane->SortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(first(), QStringLiteral("A"));
    // A second click on the same column reverses the order, so "c" comes to the top.
    pane->tvParametersHeaderClick(0);
    EXPECT_EQ(pane->SortColumn(), 0);
    EXPECT_EQ(pane->SortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(first(), QStringLiteral("c"));
    pane->tvParametersHeaderClick(2);
    EXPECT_EQ(pane->SortColumn(), 2);
    EXPECT_EQ(pane->SortOrder(), Qt::AscendingOrder);
    // The header's sort arrow must follow the pane's own sort column.
    EXPECT_EQ(pane->tvParameters->header()->sortIndicatorSection(), 2);
}

TEST_F(DebugPanesOffscreen, ResultsOneTabPerRoutineAndEmptyRowsWithoutOutputs) {
    MakeMain();
    std::unique_ptr<TfrmDebugResultsFrame> pane(KLR_CreateForm<TfrmDebugResultsFrame>(nullptr));
    auto outputs = TDebugProcedure::CreateProcedure<TFakeProcedure>();
    TDebugVariable* r = outputs->NewVariable();
    r->Name = QStringLiteral("R");
    r->Datatype = dtInt32;
    r->VariableType = vtOutputParam;
    auto none = TDebugProcedure::CreateProcedure<TFakeProcedure>();
    TDebugVariable* v = none->NewVariable();
    v->Name = QStringLiteral("V");
    v->Datatype = dtInt32;
    v->VariableType = vtVariable;

    // Repeated calls for one procedure append rows to its single tab. The variable's name goes to
    // the column header and only its value to the cell, so the third call puts "3" in row 2.
    for (int k = 1; k <= 3; ++k) {
        r->Value = k;
        pane->AddResultRow(outputs.get(), QStringLiteral("P_OUT"));
    }
    ASSERT_EQ(pane->tabProcedures->count(), 1);
    EXPECT_EQ(pane->tabProcedures->tabText(0), QStringLiteral("P_OUT"));
    ASSERT_EQ(pane->grdResults->rowCount(), 3);
    ASSERT_EQ(pane->grdResults->columnCount(), 1);
    EXPECT_EQ(pane->grdResults->horizontalHeaderItem(0)->text(), QStringLiteral("R"));
    EXPECT_EQ(pane->grdResults->item(2, 0)->text(), QStringLiteral("3"));

    // A routine without output parameters: rows, but no columns
    pane->AddResultRow(none.get(), QStringLiteral("P_NONE"));
    pane->AddResultRow(none.get(), QStringLiteral("P_NONE"));
    ASSERT_EQ(pane->tabProcedures->count(), 2);
    // Adding a row also brings that routine's tab to the front, so the shared grid now has 2 rows
    // instead of 3 and drops column R.
    EXPECT_EQ(pane->tabProcedures->currentIndex(), 1);
    EXPECT_EQ(pane->grdResults->rowCount(), 2);
    EXPECT_EQ(pane->grdResults->columnCount(), 0);

    // Each tab shows its own routine's rows; clearing empties one routine only
    pane->ShowResults(outputs.get());
    EXPECT_EQ(pane->grdResults->rowCount(), 3);
    // The grid was showing the 3 rows of the other routine, so the count of 0 means that clearing
    // also switches the grid to the cleared routine. Those 3 rows must still be there when shown
    // again.
    pane->ClearResults(none.get());
    EXPECT_EQ(pane->grdResults->rowCount(), 0);
    pane->ShowResults(outputs.get());
    EXPECT_EQ(pane->grdResults->rowCount(), 3);
    pane->ClearResults(outputs.get());
    EXPECT_EQ(pane->grdResults->rowCount(), 0);
    // Clearing removes rows, not tabs.
    EXPECT_EQ(pane->tabProcedures->count(), 2);
}

TEST_F(DebugPanesOffscreen, PropertyDialogsChangeTheRecordOnOkOnly) {
    MakeMain();
    // Both rounds make the same edits in the dialogs, so only the answer can account for a changed
    // or unchanged record.
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        QString shownLine, shownProcedure;
        // The handler plays the user: it edits the open dialog's widgets and returns the answer
        // that closes it. It captures this round's locals by reference, so it is installed anew in
        // each round before Execute runs.
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = answer;
            // One handler serves both dialogs and tells them apart by their class; anything else
            // fails the test.
            if (auto* b = qobject_cast<TfrmDebugBreakpointProperties*>(r.dialog)) {
                shownLine = b->edLine->text();
                shownProcedure = b->edProcedure->text();
                // A QSpinBox stops at 99 by default, which would cut larger pass counts; the limit
                // has to be the full int range.
                EXPECT_EQ(b->edPasscount->maximum(), 2147483647);
                b->edPasscount->setValue(7);
                b->edCondition->setEditText(QStringLiteral("I > 2"));
                b->cbEnabled->setChecked(false);
            } else if (auto* w = qobject_cast<TfrmDebugWatchProperties*>(r.dialog)) {
                w->edExpression->setEditText(QStringLiteral("I * 2"));
                w->cbEnabled->setChecked(false);
            } else {
                ADD_FAILURE() << "an unexpected request";
            }
            return a;
        });
        TBreakPointInfo b;
        b.Line = 5;
        b.PassCount = 1;
        b.Condition = QStringLiteral("X = 1");
        b.State = bpsEnabled;
        const bool ok = answer == int(mrOk);
        EXPECT_EQ(TfrmDebugBreakpointProperties::Execute(b, QStringLiteral("P_LOOP")), ok);
        // The texts were copied while the dialog was open, and they are the same whether it is
        // then cancelled or accepted.
        EXPECT_EQ(shownLine, QStringLiteral("7"));
        EXPECT_EQ(shownProcedure, QStringLiteral("P_LOOP"));
        EXPECT_EQ(b.PassCount, ok ? 7 : 1);
        EXPECT_EQ(b.Condition, ok ? QStringLiteral("I > 2") : QStringLiteral("X = 1"));
        EXPECT_EQ(b.State, ok ? bpsDisabled : bpsEnabled);

        TDebugWatch w;
        w.Expression = QStringLiteral("I");
        w.Value = QStringLiteral("3");
        EXPECT_EQ(TfrmDebugWatchProperties::Execute(w), ok);
        EXPECT_EQ(w.Expression, ok ? QStringLiteral("I * 2") : QStringLiteral("I"));
        // A new watch starts enabled, so Cancel leaves it true and OK takes over the cleared check
        // box.
        EXPECT_EQ(w.Enabled, !ok);
        // The dialog edits the expression but leaves the last value alone, even when the
        // expression changes.
        EXPECT_EQ(w.Value, QStringLiteral("3"));
    }
}

}  // namespace
