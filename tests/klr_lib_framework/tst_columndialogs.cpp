// The column dialogs: the enable rules as a table, the dialogs over column doubles, and a column
// without the specials interface.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "FrameworkTestSupport.h"
#include "TestDoubles.h"
#include "fDuplicateField.h"
#include "fEditComputedBy.h"
#include "fColumnAutoObjects.h"
#include "uColumnDialogRules.h"
#include "uKLR_DBExceptions.h"

using namespace fwtest;

// Checks the enable rules as plain functions first, then the dialogs themselves over column
// doubles. A scripted prompter takes the user's place: its handler gets the dialog, inspects and
// changes the controls, and answers OK or Cancel. The handler runs inside ClassExecute, so it has
// to be set before that call, and what was stored in the column is checked after it.
TEST(ColumnDialogRules, EnablesByDataTypeAndComputedSource) {
    // A computed source affects only the duplicate rule: varchar keeps {true, true, true, false}
    // for the specials but drops from {true, true} to {false, false} for the duplicate.
    const struct {
        const char* name;
        TKLR_Datatype type;
        bool computedSource;
        TFieldSpecialsEnables specials;  // upper, asc, desc, autoinc
        TDuplicateFieldEnables duplicate;  // upper, indices
    } cases[] = {
        {"integer", dtInt32, false, {false, true, true, true}, {false, true}},
        {"varchar", dtVarChar, false, {true, true, true, false}, {true, true}},
        {"char", dtChar, false, {true, true, true, false}, {true, true}},
        {"blob", dtBLOB, false, {false, false, false, false}, {false, false}},
        {"numeric", dtNumeric, false, {false, true, true, true}, {false, true}},
        {"varchar from a computed column", dtVarChar, true, {true, true, true, false}, {false, false}},
        {"integer from a computed column", dtInt32, true, {false, true, true, true}, {false, false}},
    };
    for (const auto& c : cases) {
        // The case name is printed on failure, since the line number is the same for every row.
        EXPECT_EQ(KLR_FieldSpecialsEnables(c.type), c.specials) << c.name;
        EXPECT_EQ(KLR_DuplicateFieldEnables(c.type, c.computedSource), c.duplicate) << c.name;
    }
}

// Only an exact match is refused, so "Name" is a new name beside "NAME". Three blanks count as no
// name, just like a null string.
TEST(ColumnDialogRules, OKNeedsANewNameInCaseSensitiveComparison) {
    EXPECT_FALSE(KLR_DuplicateFieldOKEnabled(QStringLiteral("NAME"), QStringLiteral("NAME")));
    EXPECT_TRUE(KLR_DuplicateFieldOKEnabled(QStringLiteral("NAME"), QStringLiteral("Name")));
    EXPECT_FALSE(KLR_DuplicateFieldOKEnabled(QStringLiteral("NAME"), QStringLiteral("   ")));
    EXPECT_FALSE(KLR_DuplicateFieldOKEnabled(QStringLiteral("NAME"), QString()));
    EXPECT_TRUE(KLR_DuplicateFieldOKEnabled(QStringLiteral("NAME"), QStringLiteral("NAME_UPPER")));
}

// The first argument is the registration option, the second whether the server keeps mixed case.
// Either the option "1" or a server without mixed case is enough for upper case; an option that
// was never set acts like "0".
TEST(ColumnDialogRules, UpperCaseNamesByOptionOrServer) {
    EXPECT_TRUE(KLR_DuplicateFieldUpperCase(QStringLiteral("1"), true));
    EXPECT_TRUE(KLR_DuplicateFieldUpperCase(QStringLiteral("0"), false));
    EXPECT_FALSE(KLR_DuplicateFieldUpperCase(QStringLiteral("0"), true));
    EXPECT_FALSE(KLR_DuplicateFieldUpperCase(QString(), true));
}

namespace {

// The schema is declared first because the table takes its address, and it is destroyed last for
// the same reason.
class ColumnDialogTest : public FrameworkTest {
protected:
    TSchemaDouble schema;
    TRelationDouble table{QStringLiteral("CUSTOMER"), &schema};
};

}  // namespace

TEST_F(ColumnDialogTest, ColumnSpecialsShowsAndStoresTheSpecials) {
    auto* column = static_cast<TSpecialsColumnDouble*>(
        table.Add(new TSpecialsColumnDouble(QStringLiteral("CONTACT"), dtVarChar, QStringLiteral("VARCHAR(40)"))));
    column->Specials = TIBSFieldSpecials{fsUpperField, fsUpperFromOri, fsAscIndex};
    prompter.SetHandler([](const KPromptRequest& r) {
        auto* d = qobject_cast<TfrmFieldSpecials*>(r.dialog);
        EXPECT_NE(d, nullptr);
        KPromptAnswer a;
        // Cancel is the preset answer, so a dialog of another class fails the check above and
        // leaves without touching a null pointer.
        a.result = mrCancel;
        if (!d) return a;
        EXPECT_EQ(d->windowTitle(), QLatin1String("Column Specials"));
        EXPECT_EQ(d->edCurrentName->text(), QLatin1String("CONTACT"));
        EXPECT_TRUE(d->cbCreateUpperTrigger->isChecked());
        EXPECT_TRUE(d->cbCreateIndexASC->isChecked());
        EXPECT_FALSE(d->cbCreateIndexDESC->isChecked());
        EXPECT_TRUE(d->cbCreateUpperTrigger->isEnabled());
        EXPECT_FALSE(d->cbCreateAutoInc->isEnabled());
        // The doubled ampersand is Qt's way to show a single one; text returns it as it was set.
        EXPECT_EQ(d->cbCreateAutoInc->text(), QLatin1String("Create AutoIncrement Trigger && Generator"));
        // The only change made: upper and ascending were ticked already, so OK stores those two
        // plus descending.
        d->cbCreateIndexDESC->setChecked(true);
        a.result = mrOk;
        return a;
    });
    TfrmFieldSpecials::ClassExecute(column);
    // confirmed: the checked options replace the specials, and the copy-from-original mark goes
    EXPECT_EQ(column->Specials, (TIBSFieldSpecials{fsUpperField, fsAscIndex, fsDescIndex}));

    // cancelled: nothing changes
    prompter.SetHandler([](const KPromptRequest& r) {
        // A box is changed before the cancel, so a dialog that stored its state anyway would lose
        // fsUpperField and be caught below.
        if (auto* d = qobject_cast<TfrmFieldSpecials*>(r.dialog)) d->cbCreateUpperTrigger->setChecked(false);
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
    // Runs on the same column, so it starts from the specials the confirmed run stored.
    TfrmFieldSpecials::ClassExecute(column);
    EXPECT_EQ(column->Specials, (TIBSFieldSpecials{fsUpperField, fsAscIndex, fsDescIndex}));
}

TEST_F(ColumnDialogTest, AColumnWithoutTheInterfaceRaisesBeforeAnyDialog) {
    TColumnDouble* plain = table.Add(new TColumnDouble(QStringLiteral("ID"), dtInt32, QStringLiteral("INTEGER")));
    auto* other = static_cast<TSpecialsColumnDouble*>(
        table.Add(new TSpecialsColumnDouble(QStringLiteral("ID2"), dtInt32, QStringLiteral("INTEGER"))));
    // The first pass tries the specials dialog, the second the duplicate dialog. There the source
    // does have the interface, so the error can only come from the copy.
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0) TfrmFieldSpecials::ClassExecute(plain);
            else TfrmDuplicateField::ClassExecute(other, plain);
            // Reached only when nothing was thrown; it ends the test at once.
            FAIL() << "no error";
        } catch (const EIntfCastError& e) {
            EXPECT_EQ(e.Message(), QLatin1String("Field does not support IKLR_FieldSpecials"));
        }
    }
    // No prompt was counted, which shows that the interface is checked before a dialog opens.
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(plain->Name, QLatin1String("ID"));
}

TEST_F(ColumnDialogTest, DuplicatingAComputedColumnDisablesTheUpperTriggerAndBothIndices) {
    // The last two arguments are the key and computed marks. The copy is an ordinary varchar, so
    // the disabled boxes can only come from its source.
    TColumnDouble* source = table.Add(
        new TColumnDouble(QStringLiteral("FULL_NAME"), dtVarChar, QStringLiteral("COMPUTED BY"), false, true));
    auto* copy = static_cast<TSpecialsColumnDouble*>(
        table.Add(new TSpecialsColumnDouble(QStringLiteral("FULL_NAME"), dtVarChar, QStringLiteral("VARCHAR(80)"))));
    // Uses an instance instead of ClassExecute, because the boxes are inspected after the dialog
    // has closed.
    TfrmDuplicateField d;
    d.AfterConstruction();
    prompter.Push(mrCancel);
    EXPECT_FALSE(d.Execute(source, copy));
    EXPECT_FALSE(d.cbCreateUpperTrigger->isEnabled());
    EXPECT_FALSE(d.cbCreateIndexASC->isEnabled());
    EXPECT_FALSE(d.cbCreateIndexDESC->isEnabled());
    EXPECT_EQ(copy->Name, QLatin1String("FULL_NAME"));
}

TEST_F(ColumnDialogTest, DuplicateColumnEnablesOKForANewNameAndStoresTheSpecials) {
    TColumnDouble* source =
        table.Add(new TColumnDouble(QStringLiteral("LAST_NAME"), dtVarChar, QStringLiteral("VARCHAR(20)")));
    auto* copy = static_cast<TSpecialsColumnDouble*>(
        table.Add(new TSpecialsColumnDouble(QStringLiteral("LAST_NAME"), dtVarChar, QStringLiteral("VARCHAR(20)"))));
    // Starts with a mark the dialog does not tick for a varchar; its absence at the end shows that
    // the old set is replaced, not added to.
    copy->Specials = TIBSFieldSpecials{fsAutoInc};
    // Both settings have to allow mixed case; with either one the other way the typed name would
    // come out in upper case.
    schema.Options.MixedCase = true;
    schema.SetUpperCaseOption(QStringLiteral("0"));
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrCancel;
        auto* d = qobject_cast<TfrmDuplicateField*>(r.dialog);
        if (!d) return a;
        // Shown by hand, because the handler replaces the modal loop and the typing and the click
        // below are meant for a visible dialog.
        d->show();
        EXPECT_EQ(d->edCurrentName->text(), QLatin1String("LAST_NAME"));
        EXPECT_EQ(d->edNewName->text(), QLatin1String("LAST_NAME"));
        EXPECT_FALSE(d->btnOK->isEnabled());
        // Follows the upper trigger box, which is still unticked here; the click further down
        // enables it.
        EXPECT_FALSE(d->cbUpperUseOri->isEnabled());
        d->edNewName->setText(QStringLiteral("last_name"));
        EXPECT_TRUE(d->btnOK->isEnabled()) << "the same name in other case";
        d->edNewName->setText(QStringLiteral("LAST_NAME"));
        EXPECT_FALSE(d->btnOK->isEnabled()) << "the same name in the same case";
        d->edNewName->clear();
        TypeText(d->edNewName, QStringLiteral("Nom_d'été"));
        EXPECT_EQ(d->edNewName->text(), QStringLiteral("Nom_d'été")) << "mixed case kept";
        EXPECT_TRUE(d->btnOK->isEnabled());
        QTest::mouseClick(d->cbCreateUpperTrigger, Qt::LeftButton);
        EXPECT_TRUE(d->cbUpperUseOri->isEnabled());
        d->cbUpperUseOri->setChecked(true);
        d->cbCreateIndexDESC->setChecked(true);
        a.result = mrOk;
        return a;
    });
    EXPECT_TRUE(TfrmDuplicateField::ClassExecute(source, copy));
    EXPECT_EQ(copy->Name, QStringLiteral("Nom_d'été"));
    // The source's name is kept beside the new one, so the copy still knows which column it came
    // from.
    EXPECT_EQ(copy->OriFieldName, QLatin1String("LAST_NAME"));
    EXPECT_EQ(copy->Specials, (TIBSFieldSpecials{fsUpperField, fsUpperFromOri, fsDescIndex}));
}

TEST_F(ColumnDialogTest, DuplicateColumnTypesUpperCaseWhereTheServerWantsIt) {
    TColumnDouble* source = table.Add(new TColumnDouble(QStringLiteral("CITY"), dtVarChar, QStringLiteral("VARCHAR(20)")));
    auto* copy = static_cast<TSpecialsColumnDouble*>(
        table.Add(new TSpecialsColumnDouble(QStringLiteral("CITY"), dtVarChar, QStringLiteral("VARCHAR(20)"))));
    // The option is left unset here, so the upper case comes from the server's side alone.
    schema.Options.MixedCase = false;
    prompter.SetHandler([](const KPromptRequest& r) {
        auto* d = qobject_cast<TfrmDuplicateField*>(r.dialog);
        d->show();
        d->edNewName->clear();
        TypeText(d->edNewName, QStringLiteral("city_äb"));
        // The ä turns into Ä as well, so the conversion is not limited to ASCII letters.
        EXPECT_EQ(d->edNewName->text(), QStringLiteral("CITY_ÄB"));
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    EXPECT_TRUE(TfrmDuplicateField::ClassExecute(source, copy));
    EXPECT_EQ(copy->Name, QStringLiteral("CITY_ÄB"));
    // OK with no box ticked stores an empty set.
    EXPECT_TRUE(copy->Specials.IsEmpty());
}

TEST_F(ColumnDialogTest, EditComputedByTrimsBlanksAndLineBreaks) {
    TfrmEditComputedBy d;
    d.AfterConstruction();
    EXPECT_EQ(d.windowTitle(), QLatin1String("Edit..."));
    // Blanks, tabs and line breaks go at both ends only; those inside the expression stay.
    d.SetComputedByText(QStringLiteral("\r\n  (first_name || ' ' || last_name)\t\n\n"));
    EXPECT_EQ(d.ComputedByText(), QLatin1String("(first_name || ' ' || last_name)"));
    // The limit cuts the text already in the field, not just what is typed later.
    d.SetMaxLength(10);
    EXPECT_EQ(d.memText->toPlainText().size(), 10);
}
