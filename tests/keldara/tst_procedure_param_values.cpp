// The routine parameter values dialog: its rules as tables (editing, history table and picking,
// the history entry, the argument list in a day-first locale), and the dialog offscreen on
// stand-in routines (grids, greyed Default box, history panel, Enter presses OK).
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "KPrompter.h"
#include "KlrInterfaceStubs.h"
#include "ShellFixture.h"
#include "fEditProcedureParamValues.h"
#include "uKLR_Exceptions.h"
#include "uProcedureParamValues.h"

namespace {

TParamValueParameter P(const char* name, TKLR_Datatype type, const char* typeText = "INTEGER",
                       const char* declaredDefault = "") {
    TParamValueParameter p;
    p.Name = QString::fromUtf8(name);
    p.Datatype = type;
    p.DatatypeText = QString::fromLatin1(typeText);
    p.DeclaredDefault = QString::fromLatin1(declaredDefault);
    return p;
}

const QLocale kDayFirst(QLocale::English, QLocale::UnitedKingdom);

TEST(ProcedureParamValues, EveryParameterStartsAsNullAndConfirmingUntouchedGivesNulls) {
    TProcedureParamValues v({P("A", dtInt32), P("B", dtVarChar, "VARCHAR(10)"), P("C", dtDate, "DATE")});
    for (int i = 0; i < v.Count(); ++i) {
        EXPECT_TRUE(v.IsNull(i));
        EXPECT_FALSE(v.IsDefault(i));
        EXPECT_TRUE(v.Value(i).isEmpty());
    }
    EXPECT_EQ(v.HistoryEntry(), QStringList({"A=<null>", "B=<null>", "C=<null>"}));
    EXPECT_EQ(v.GetArgumentList(kDayFirst), QStringLiteral("NULL, NULL, NULL"));
    TProcedureParamValues none;
    EXPECT_EQ(none.GetArgumentList(kDayFirst), QString());
}

TEST(ProcedureParamValues, EditingRulesBetweenValueNullAndDefault) {
    TProcedureParamValues v({P("A", dtInt32, "INTEGER", "5")});
    v.EditValue(0, QStringLiteral("12"));
    EXPECT_FALSE(v.IsNull(0));
    EXPECT_EQ(v.Value(0), QStringLiteral("12"));
    v.EditDefault(0, true);
    EXPECT_TRUE(v.IsDefault(0));
    EXPECT_FALSE(v.IsNull(0));
    EXPECT_EQ(v.Value(0), QStringLiteral("12"));  // the text stays
    v.EditNull(0, true);
    EXPECT_TRUE(v.IsNull(0));
    EXPECT_FALSE(v.IsDefault(0));
    EXPECT_EQ(v.Value(0), QStringLiteral("12"));
    EXPECT_EQ(v.HistoryEntry(), QStringList({"A=<null>"}));
    v.EditDefault(0, true);
    EXPECT_EQ(v.HistoryEntry(), QStringList({"A=<default>"}));
    // Typing clears both; an empty text clears neither
    v.EditValue(0, QString());
    EXPECT_TRUE(v.IsDefault(0));
    v.EditValue(0, QStringLiteral("7"));
    EXPECT_FALSE(v.IsDefault(0));
    EXPECT_FALSE(v.IsNull(0));
    const TParamValue pv = v.GetParamValue(0);
    EXPECT_EQ(pv.Name, QStringLiteral("A"));
    EXPECT_EQ(pv.Value, QStringLiteral("7"));
    EXPECT_FALSE(pv.Null);
    EXPECT_FALSE(pv.Default);
}

TEST(ProcedureParamValues, DefaultBoxOnlyWithADeclaredDefaultAndNeverForPickerTypes) {
    TProcedureParamValues v({P("A", dtInt32, "INTEGER", "5"), P("B", dtInt32), P("D", dtDate, "DATE", "'NOW'"),
                             P("T", dtTime, "TIME", "'NOW'"), P("DT", dtDateTime, "TIMESTAMP", "'NOW'"),
                             P("TS", dtTimeStamp, "TIMESTAMP", "'NOW'")});
    const bool expected[] = {true, false, false, false, false, true};
    for (int i = 0; i < v.Count(); ++i) EXPECT_EQ(v.DefaultAvailable(i), expected[i]) << i;
}

TEST(ProcedureParamValues, HistoryTableIsTheSortedUnionOfNames) {
    const TParamValueHistory history = {{"B=2", "a=x"}, {"C=<null>", "A=y"}, {"B=<default>"}};
    const TParamHistoryTable t = TProcedureParamValues::HistoryTable(&history);
    EXPECT_EQ(t.Columns, QStringList({"a", "B", "C"}));  // "A" is the same name as "a"
    ASSERT_EQ(t.Rows.size(), 3);
    EXPECT_EQ(t.Rows[0], QStringList({"x", "2", ""}));
    EXPECT_EQ(t.Rows[1], QStringList({"y", "", "<null>"}));
    EXPECT_EQ(t.Rows[2], QStringList({"", "<default>", ""}));
    const TParamHistoryTable none = TProcedureParamValues::HistoryTable(nullptr);
    EXPECT_TRUE(none.Columns.isEmpty());
    EXPECT_TRUE(none.Rows.isEmpty());
}

TEST(ProcedureParamValues, PickingAHistoryRowSetsValuesAndFlagsByExactName) {
    TProcedureParamValues v({P("A", dtInt32), P("B", dtVarChar, "VARCHAR(10)"), P("D", dtDate, "DATE"),
                             P("KEEP", dtInt32)});
    v.EditValue(3, QStringLiteral("99"));
    v.EditValue(2, QStringLiteral("01/02/2020"));
    const TParamValueHistory history = {{"A=12", "B=<null>", "D=<default>", "GONE=1", "keep=5"}};
    const TParamHistoryTable t = TProcedureParamValues::HistoryTable(&history);
    v.PickHistoryRow(t, -1);  // nothing
    v.PickHistoryRow(t, 1);   // beyond the table: nothing
    EXPECT_EQ(v.Value(3), QStringLiteral("99"));
    v.PickHistoryRow(t, 0);
    EXPECT_EQ(v.Value(0), QStringLiteral("12"));
    EXPECT_FALSE(v.IsNull(0));
    EXPECT_TRUE(v.IsNull(1));
    // "<default>" sets the flag even where the box is not available, and empties the value
    EXPECT_TRUE(v.IsDefault(2));
    EXPECT_TRUE(v.Value(2).isEmpty());
    // "keep" is not exactly "KEEP": untouched
    EXPECT_EQ(v.Value(3), QStringLiteral("99"));
    EXPECT_FALSE(v.IsNull(3));
}

TEST(ProcedureParamValues, ArgumentListByDatatype) {
    struct Case {
        TKLR_Datatype type;
        const char* value;
        const char* expected;
    };
    // Day-first locale: 03/04/2021 is the 3rd of April
    const Case cases[] = {
        {dtVarChar, "it's", "'it''s'"},
        {dtChar, "", "''"},
        {dtNVarChar, "O'Neil''s", "'O''Neil''''s'"},
        {dtText, "a", "'a'"},
        {dtInt32, "12", "12"},
        {dtDouble, "1.5", "1.5"},
        {dtDate, "03/04/2021", "'04/03/2021'"},
        {dtDate, "03/04/2021 10:11", "'04/03/2021'"},
        {dtTime, "10:11:12", "'10:11:12.000'"},
        {dtTime, "07:08", "'07:08:00.000'"},
        {dtDateTime, "31/12/1999 23:59:58", "'12/31/1999 23:59:58.000'"},
        {dtDateTime, "31/12/1999", "'12/31/1999 00:00:00.000'"},
        // The other date-time kinds: quoted as typed
        {dtTimeStamp, "2021-04-03 10:00", "'2021-04-03 10:00'"},
        {dtInterval, "1 day", "'1 day'"},
        {dtSmallDateTime, "x'y", "'x''y'"},
        {dtYear, "2021", "'2021'"},
    };
    for (const Case& c : cases) {
        TProcedureParamValues v({P("A", c.type)});
        v.EditValue(0, QString::fromUtf8(c.value));
        if (!*c.value) v.EditNull(0, false);  // an empty text is given by unticking NULL
        EXPECT_EQ(v.GetArgumentList(kDayFirst).toStdString(), std::string(c.expected)) << c.value;
    }
    TProcedureParamValues three({P("A", dtInt32), P("B", dtVarChar), P("C", dtInt32)});
    three.EditValue(0, QStringLiteral("1"));
    three.EditValue(2, QStringLiteral("2"));
    three.EditDefault(1, true);  // Default plays no part: not NULL, an empty text
    EXPECT_EQ(three.GetArgumentList(kDayFirst), QStringLiteral("1, '', 2"));
}

TEST(ProcedureParamValues, AnUnreadableDateRaisesTheConversionError) {
    for (const char* bad : {"13/13/2021", "tomorrow", "2021-02-30"}) {
        TProcedureParamValues v({P("D", dtDate)});
        v.EditValue(0, QString::fromLatin1(bad));
        try {
            v.GetArgumentList(kDayFirst);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(bad))) << e.Message().toStdString();
        }
    }
}

// ---- the dialog offscreen ----------------------------------------------------------------------

class TStubParameter : public klrstub::Stub_IKLR_RoutineParameter {
public:
    TStubParameter(const QString& name, TKLR_Datatype type, const QString& text, const QString& def)
        : Name(name), Type(type), Text(text), Default(def) {}
    QString GetName() override { return Name; }
    TKLR_Datatype GetDatatype() override { return Type; }
    QString GetDatatypeString() override { return Text; }
    QString GetParamDefault() override { return Default; }
    QString Name;
    TKLR_Datatype Type;
    QString Text, Default;
};

class TStubProcedure : public klrstub::Stub_IKLR_StoredProcedure {
public:
    int GetInputCount() override { return int(Inputs.size()); }
    IKLR_RoutineParameter* GetInputParameter(int index) override { return Inputs.at(size_t(index)).get(); }
    std::vector<std::unique_ptr<TStubParameter>> Inputs;
};

class ParamValuesDialog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        proc.Inputs.push_back(std::make_unique<TStubParameter>("N", dtInt32, "INTEGER", "3"));
        proc.Inputs.push_back(std::make_unique<TStubParameter>("S", dtVarChar, "VARCHAR(20)", ""));
        proc.Inputs.push_back(std::make_unique<TStubParameter>("D", dtDate, "DATE", "'NOW'"));
    }
    TStubProcedure proc;
};

TEST_F(ParamValuesDialog, GridsShowTheParametersAndTheGreyedDefaultBox) {
    TParamValueHistory history = {{"N=1", "S=a"}, {"N=<default>", "S=<null>", "X=9"}};
    std::unique_ptr<TfrmEditProcedureParamValues> dlg(
        TfrmEditProcedureParamValues::Create(nullptr, nullptr, &proc, &history));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit Stored Procedure Parameters"));
    EXPECT_EQ(dlg->width(), 548);
    EXPECT_TRUE(dlg->btnOK->isDefault());
    QTableWidget* g = dlg->Frame()->grdParams;
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("S"));
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("VARCHAR(20)"));
    EXPECT_EQ(g->item(0, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(g->item(0, 4)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(g->item(0, 4)->flags() & Qt::ItemIsUserCheckable);
    for (int r : {1, 2}) {
        EXPECT_EQ(g->item(r, 4)->checkState(), Qt::PartiallyChecked) << r;
        EXPECT_FALSE(g->item(r, 4)->flags() & Qt::ItemIsUserCheckable) << r;
    }
    QTableWidget* h = dlg->Frame()->grdParamCache;
    ASSERT_EQ(h->columnCount(), 3);
    EXPECT_EQ(h->horizontalHeaderItem(2)->text(), QStringLiteral("X"));
    EXPECT_EQ(h->rowCount(), 2);

    // Typing into the Value cell clears NULL; picking history row 2 brings its flags back
    g->item(1, 2)->setText(QStringLiteral("it's"));
    EXPECT_EQ(g->item(1, 3)->checkState(), Qt::Unchecked);
    g->item(0, 4)->setCheckState(Qt::Checked);
    EXPECT_EQ(g->item(0, 3)->checkState(), Qt::Unchecked);
    h->selectRow(1);
    EXPECT_TRUE(dlg->GetParamValue(0).Default);
    EXPECT_TRUE(dlg->GetParamValue(1).Null);
    EXPECT_EQ(g->item(1, 3)->checkState(), Qt::Checked);
    h->selectRow(0);
    EXPECT_EQ(dlg->GetParamValue(0).Value, QStringLiteral("1"));
    EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("a"));
}

TEST_F(ParamValuesDialog, EnterPressesOkAndTheEntryGoesToTheHistory) {
    TParamValueHistory history;
    KScriptedPrompter prompter;
    prompter.SetHandler([](const KPromptRequest& r) {
        auto* dlg = static_cast<TfrmEditProcedureParamValues*>(r.dialog);
        dlg->show();
        dlg->Frame()->grdParams->item(0, 2)->setText(QStringLiteral("12"));
        dlg->Frame()->grdParams->item(1, 2)->setText(QStringLiteral("x'y"));
        KPromptAnswer a;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dlg->Frame()->grdParams, &enter);
        a.result = dlg->result();
        return a;
    });
    KModalDialog<TfrmEditProcedureParamValues> dlg(TfrmEditProcedureParamValues::Create(nullptr, nullptr, &proc, &history));
    EXPECT_EQ(Prompter().ExecDialog(*dlg), mrOk);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0], QStringList({"N=12", "S=x'y", "D=<null>"}));
    EXPECT_EQ(dlg->GetArgumentList(), QStringLiteral("12, 'x''y', NULL"));
}

TEST_F(ParamValuesDialog, EnterInACellEditorTakesItsTextAndPressesOk) {
    TParamValueHistory history;
    std::unique_ptr<TfrmEditProcedureParamValues> dlg(TfrmEditProcedureParamValues::Create(nullptr, nullptr, &proc, &history));
    dlg->show();
    QTableWidget* g = dlg->Frame()->grdParams;
    g->setCurrentCell(1, 2);
    g->edit(g->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), mrOk);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0], QStringList({"N=<null>", "S=typed", "D=<null>"}));
}

TEST_F(ParamValuesDialog, WithoutAHistoryThePanelIsHiddenAndNothingIsStored) {
    std::unique_ptr<TfrmEditProcedureParamValues> dlg(TfrmEditProcedureParamValues::Create(nullptr, nullptr, &proc, nullptr));
    dlg->show();
    EXPECT_FALSE(dlg->Frame()->pnlHistory->isVisible());
    dlg->btnOKClick();
    EXPECT_EQ(dlg->result(), mrOk);
    // Cancel gives 2
    std::unique_ptr<TfrmEditProcedureParamValues> second(TfrmEditProcedureParamValues::Create(nullptr, nullptr, &proc, nullptr));
    second->show();
    second->btnCancel->click();
    EXPECT_EQ(second->result(), mrCancel);
}

}  // namespace
