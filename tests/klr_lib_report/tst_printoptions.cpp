// The print options frame and dialog: boxes and keys, enabled states by schema, pages by kind.
#include "PrintingFixture.h"

#include <QtWidgets/QStackedWidget>

#include "uPrintOptions.h"

namespace {

// Checks the print options frame by itself and inside its dialog: one check box for each entry of
// a fixed table, spread over pages by object kind. A box means "show this part" while its key
// means "hide it", so GetOptions sends KEY=1 for unchecked boxes and an untouched frame sends
// nothing. The schema's options decide which boxes are enabled, and the tests set them before they
// create a frame. The dialog opens the frame on the page of its kind and passes the frame's
// options on as its parameters.
class PrintOptions : public PrintingTest {};

}  // namespace

TEST_F(PrintOptions, EveryBoxStartsCheckedAndAnUncheckedBoxSendsOneUnderItsKey) {
    // The form is created without a parent, so no parent widget will delete it and the unique_ptr
    // is its one owner.
    std::unique_ptr<TfrmPrintOptionsFrame> frame(KLR_CreateForm<TfrmPrintOptionsFrame>(nullptr, &schema));
    // A wrong count stops the test here, because the loop below uses positions in the table to
    // index Boxes. Both must keep the same order.
    ASSERT_EQ(frame->Boxes.size(), 28u);
    EXPECT_EQ(frame->pcOptions->count(), 10);
    const auto& table = KLR_PrintOptionBoxes();
    QStringList keys;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_TRUE(frame->Boxes[i]->isChecked());
        EXPECT_TRUE(frame->Boxes[i]->isEnabled());
        EXPECT_EQ(frame->Boxes[i]->text(), QLatin1String(table[i].Caption));
        keys << QLatin1String(table[i].Key);
    }
    // Joining the keys into one string checks their spelling and their order at once; a renamed or
    // moved entry in the table shows up here.
    EXPECT_EQ(keys.join(','), QStringLiteral(
        "DOMAIN_HIDE_DESCRIPTION,DOMAIN_HIDE_DDL,DOMAIN_HIDE_CHECKCONSTRAINT,RELATION_HIDE_DESCRIPTION,RELATION_HIDE_DDL,"
        "RELATION_HIDE_COLUMNS,RELATION_HIDE_COLUMN_DESCRIPTION,RELATION_HIDE_INDICES,RELATION_HIDE_TRIGGERS,"
        "RELATION_HIDE_VIEWSOURCE,EXCEPTION_HIDE_DESCRIPTION,EXCEPTION_HIDE_DDL,SEQUENCE_HIDE_DDL,INDEX_HIDE_DESCRIPTION,"
        "INDEX_HIDE_DDL,TRIGGER_HIDE_DESCRIPTION,TRIGGER_HIDE_DDL,TRIGGER_HIDE_SOURCE,EXT_FUNCTION_HIDE_DDL,"
        "PROCEDURE_HIDE_DESCRIPTION,PROCEDURE_HIDE_DDL,PROCEDURE_HIDE_SOURCE,PROCEDURE_HIDE_PARAMS,FUNCTION_HIDE_DESCRIPTION,"
        "FUNCTION_HIDE_DDL,FUNCTION_HIDE_SOURCE,FUNCTION_HIDE_PARAMS,ALIAS_HIDE_DDL"));
    EXPECT_TRUE(frame->GetOptions().isEmpty());
    frame->BoxFor(QStringLiteral("RELATION_HIDE_TRIGGERS"))->setChecked(false);
    frame->BoxFor(QStringLiteral("ALIAS_HIDE_DDL"))->setChecked(false);
    EXPECT_EQ(frame->GetOptions(), (QStringList{"RELATION_HIDE_TRIGGERS=1", "ALIAS_HIDE_DDL=1"}));
    // Rebuilt at every request
    frame->BoxFor(QStringLiteral("RELATION_HIDE_TRIGGERS"))->setChecked(true);
    EXPECT_EQ(frame->GetOptions(), QStringList{"ALIAS_HIDE_DDL=1"});
}

TEST_F(PrintOptions, WhatTheSchemaLacksIsDisabledAndStaysChecked) {
    struct Case {
        const char* name;
        bool descriptions;
        TKLR_ObjectTypes kinds;
        QStringList disabled;
    };
    const QStringList descriptionKeys{"DOMAIN_HIDE_DESCRIPTION", "RELATION_HIDE_DESCRIPTION", "RELATION_HIDE_COLUMN_DESCRIPTION",
                                      "EXCEPTION_HIDE_DESCRIPTION", "INDEX_HIDE_DESCRIPTION", "TRIGGER_HIDE_DESCRIPTION",
                                      "PROCEDURE_HIDE_DESCRIPTION", "FUNCTION_HIDE_DESCRIPTION"};
    // Each case takes something away from a schema that otherwise has everything. Without otIndex
    // only the relation report's index box goes off, while the boxes on the index page stay
    // enabled. Expected keys are written in box order, since the list comparison depends on order.
    const std::vector<Case> cases = {
        {"no descriptions", false, TKLR_ObjectTypes{otIndex, otTrigger, otView}, descriptionKeys},
        {"no indices", true, TKLR_ObjectTypes{otTrigger, otView}, {"RELATION_HIDE_INDICES"}},
        {"no triggers or views", true, TKLR_ObjectTypes{otIndex}, {"RELATION_HIDE_TRIGGERS", "RELATION_HIDE_VIEWSOURCE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are set before the frame is made, and each case makes a new frame, so no
        // enabled state carries over from the case before.
        schema.Options.Descriptions = c.descriptions;
        schema.Options.Kinds = c.kinds;
        std::unique_ptr<TfrmPrintOptionsFrame> frame(KLR_CreateForm<TfrmPrintOptionsFrame>(nullptr, &schema));
        QStringList disabled;
        for (QCheckBox* box : frame->Boxes) {
            EXPECT_TRUE(box->isChecked());
            // The key is read from a property on the box itself, so the check does not rely on the
            // box's position.
            if (!box->isEnabled()) disabled << box->property("klrPrintKey").toString();
        }
        EXPECT_EQ(disabled, c.disabled);
        EXPECT_TRUE(frame->GetOptions().isEmpty());  // disabled boxes stay checked: their keys are not sent
    }
}

TEST_F(PrintOptions, EachPrintableKindShowsItsPageAndOtherKindsLeaveThePage) {
    std::unique_ptr<TfrmPrintOptionsFrame> frame(KLR_CreateForm<TfrmPrintOptionsFrame>(nullptr, &schema));
    struct Case {
        TKLR_ObjectType type;
        const char* page;
    };
    // One frame goes through all the cases, so their order matters. Roles and users have no page
    // of their own and come last, where they must leave the page of the preceding
    // otExternalFunction showing.
    const std::vector<Case> cases = {{otAlias, "tsAlias"},
                                     {otTable, "tsRelation"},
                                     {otView, "tsRelation"},
                                     {otRelation, "tsRelation"},
                                     {otIndex, "tsIndex"},
                                     {otDomain, "tsDomain"},
                                     {otTrigger, "tsTrigger"},
                                     {otStoredProcedure, "tsStoredProcedure"},
                                     {otStoredFunction, "tsStoredFunction"},
                                     {otSequence, "tsSequence"},
                                     {otException, "tsException"},
                                     {otExternalFunction, "tsExternalFunction"},
                                     {otRole, "tsExternalFunction"},
                                     {otUser, "tsExternalFunction"}};
    for (const Case& c : cases) {
        frame->ShowOptionsForObjectType(c.type);
        EXPECT_EQ(frame->pcOptions->currentWidget()->objectName(), QLatin1String(c.page)) << int(c.type);
    }
}

TEST_F(PrintOptions, TheDialogIsPrintingOptionsOnThePageOfItsKind) {
    std::unique_ptr<TfrmPrintOptions> dialog(KLR_CreateForm<TfrmPrintOptions>(nullptr, otTrigger, &schema));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Printing Options"));
    EXPECT_EQ(dialog->Frame->pcOptions->currentWidget()->objectName(), QStringLiteral("tsTrigger"));
    // The change is made through the inner frame, and GetParameters must see it without any step
    // in between, such as accepting the dialog.
    dialog->Frame->BoxFor(QStringLiteral("TRIGGER_HIDE_SOURCE"))->setChecked(false);
    EXPECT_EQ(dialog->GetParameters(), QStringList{"TRIGGER_HIDE_SOURCE=1"});
}
