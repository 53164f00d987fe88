// The insert-variables dialog: the order of ticking, unticking and renumbering, select-all and
// moves, the sorting choice clearing the ticks, the text the page inserts, and the three choices
// the dialog remembers.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include "WidgetFixture.h"
#include "fIBInsertVariables.h"
#include "uDebugBase.h"
#include "uIBInsertVariables.h"

#include "KlrQStringPrint.h"

namespace {

// The list points into the store of the same object, so the struct must outlive whatever is given
// the list, and a copy would still point at the original's variables.
struct Variables {
    std::vector<TDebugVariable> store;
    std::vector<const TDebugVariable*> list;
    explicit Variables(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            TDebugVariable v;
            v.Name = QString::fromUtf8(n);
            v.TypeText = QStringLiteral("INTEGER");
            store.push_back(v);
        }
        // The pointers are taken in a second pass because push_back may move the elements while
        // the store is still growing.
        for (const TDebugVariable& v : store) list.push_back(&v);
    }
};

QString Names(const std::vector<const TDebugVariable*>& list) {
    QStringList out;
    for (const TDebugVariable* v : list) out << v->Name;
    return out.join(u' ');
}

// Prints the rows in display order with their tick numbers, -1 for an unticked row.
// Names(o.Selected()) shows the same ticks in ticking order.
QString Numbers(const TIBInsertVariablesOrder& o) {
    QStringList out;
    for (const auto& r : o.Rows()) out << r.Variable->Name + u'=' + QString::number(r.Order);
    return out.join(u' ');
}

TEST(IBInsertVariablesOrder, TickingOrderAndItsGaps) {
    Variables v({"C", "a", "B"});
    TIBInsertVariablesOrder o(v.list);
    EXPECT_EQ(Numbers(o), QStringLiteral("a=-1 B=-1 C=-1")) << "alphabetically, any case";
    // The index is a row of the sorted list, not a place in the declaration: C was declared first
    // but is row 2. The three ticks give C=1, a=2, B=3.
    o.SetTicked(2, true);  // C
    o.SetTicked(0, true);  // a
    o.SetTicked(1, true);  // B
    EXPECT_EQ(Names(o.Selected()), QStringLiteral("C a B"));
    // Unticking closes the gap: a held number 2, so B moves from 3 to 2 and C keeps 1.
    o.SetTicked(0, false);
    EXPECT_EQ(Names(o.Selected()), QStringLiteral("C B"));
    EXPECT_EQ(Numbers(o), QStringLiteral("a=-1 B=2 C=1"));
    EXPECT_EQ(o.TickedCount(), 2);
    o.SetTicked(0, false);  // already off: nothing
    EXPECT_EQ(o.TickedCount(), 2);

    // Numbers every row afresh from top to bottom, so the earlier order C B does not survive.
    o.SelectAll();
    EXPECT_EQ(Names(o.Selected()), QStringLiteral("a B C"));
    // The return value is the row where the moved variable ends up, or the old row when it cannot
    // move.
    EXPECT_EQ(o.MoveDown(0), 1);
    EXPECT_EQ(Names(o.Selected()), QStringLiteral("B a C"));
    EXPECT_EQ(o.MoveUp(0), 0) << "not past the first row";
    EXPECT_EQ(o.MoveDown(2), 2) << "nor past the last";
    o.SelectNone();
    EXPECT_EQ(Names(o.Selected()), QString());

    // One tick is set first so that the change of sorting has something to clear.
    o.SetTicked(1, true);
    o.SetSorting(false);
    EXPECT_EQ(Numbers(o), QStringLiteral("C=-1 a=-1 B=-1")) << "as declared, ticks cleared";
    EXPECT_EQ(o.TickedCount(), 0);

    TIBInsertVariablesOrder none({});
    none.SelectAll();
    EXPECT_TRUE(none.Rows().empty());
    EXPECT_TRUE(none.Selected().empty());
}

TEST(IBInsertVariablesOrder, TheInsertedText) {
    const QStringList names = {"A", "B", "C"};
    EXPECT_EQ(IBInsertVariablesText(names, false, false, 4), QStringLiteral("A, B, C"));
    EXPECT_EQ(IBInsertVariablesText(names, false, true, 4), QStringLiteral(":A, :B, :C"));
    // The break follows the comma and its blank, and the indent of 2 comes before each name but
    // the first. In the calls without line breaks the indent of 4 leaves no trace.
    EXPECT_EQ(IBInsertVariablesText(names, true, true, 2), QStringLiteral(":A, \r\n  :B, \r\n  :C"));
    EXPECT_EQ(IBInsertVariablesText({}, true, true, 2), QString());
}

using IBInsertVariablesDialog = WidgetTest;

TEST_F(IBInsertVariablesDialog, TicksShowNumbersAndChoicesAreRemembered) {
    Variables v({"V_TOTAL", "P_ID", "V_NAME", "P_DATE"});
    {
        // The block destroys the first dialog before the second is made, so the second can know
        // the choices only from what was stored outside the form.
        std::unique_ptr<TfrmIBInsertVariables> d(KLR_CreateForm<TfrmIBInsertVariables>(v.list, 7));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Insert Variables and Parameters"));
        EXPECT_EQ(d->CaretPosition(), 7);
        ASSERT_EQ(d->grdInput->rowCount(), 4);
        EXPECT_EQ(d->grdInput->item(0, 2)->text(), QStringLiteral("P_DATE"));
        EXPECT_TRUE(d->grdInput->isColumnHidden(4));
        // Clicks on the boxes: the grid's own change of the check state
        d->grdInput->item(3, 1)->setCheckState(Qt::Checked);  // V_TOTAL
        // Sorted, the rows are P_DATE, P_ID, V_NAME and V_TOTAL. V_TOTAL was ticked first and has
        // number 1, P_DATE gets 2 and V_NAME 3.
        d->grdInput->item(0, 1)->setCheckState(Qt::Checked);  // P_DATE
        d->grdInput->item(2, 1)->setCheckState(Qt::Checked);  // V_NAME
        EXPECT_EQ(d->grdInput->item(3, 0)->text(), QStringLiteral("1"));
        EXPECT_EQ(d->grdInput->item(2, 0)->text(), QStringLiteral("3"));
        EXPECT_EQ(Names(d->GetSelectedVariables()), QStringLiteral("V_TOTAL P_DATE V_NAME"));
        // The number cell of an unticked row is empty, not -1, and P_DATE moves up from 2 to 1.
        d->grdInput->item(3, 1)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(d->grdInput->item(3, 0)->text(), QString());
        EXPECT_EQ(d->grdInput->item(0, 0)->text(), QStringLiteral("1"));

        d->btnSelectAll->click();
        // The move action works on the current row, so it is set first. P_DATE goes from row 0 to
        // row 1 and the selection follows it.
        d->grdInput->setCurrentCell(0, 2);
        d->aMoveDown->trigger();
        EXPECT_EQ(d->grdInput->currentRow(), 1);
        EXPECT_EQ(Names(d->GetSelectedVariables()), QStringLiteral("P_ID P_DATE V_NAME V_TOTAL"));

        // Index 1 is the order of declaration, which puts V_TOTAL on top again.
        d->cbSorting->setCurrentIndex(1);
        EXPECT_EQ(d->grdInput->item(0, 2)->text(), QStringLiteral("V_TOTAL"));
        EXPECT_EQ(d->grdInput->item(0, 1)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(d->GetSelectedVariables().empty());
        d->cbVariableNewLine->setChecked(true);
        d->cbPrefixWithColon->setChecked(true);
    }
    std::unique_ptr<TfrmIBInsertVariables> again(KLR_CreateForm<TfrmIBInsertVariables>(v.list, 0));
    EXPECT_TRUE(again->cbVariableNewLine->isChecked());
    EXPECT_TRUE(again->cbPrefixWithColon->isChecked());
    EXPECT_EQ(again->cbSorting->currentIndex(), 1);
    EXPECT_EQ(again->grdInput->item(0, 2)->text(), QStringLiteral("V_TOTAL")) << "the remembered sorting is applied";
}

}  // namespace
