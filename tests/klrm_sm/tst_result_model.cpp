// The decisions of the compare result window and options page without their widgets: the option
// items, the filters over a compare result, row texts, images and looks, the actions a row
// allows, the kind filter items by the servers' support, the detail panes and the rows of the
// column, trigger, index and constraint lists.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "uSchemaCompareConst.h"
#include "uSchemaCompareResultModel.h"

using namespace resulttest;

namespace {

using ResultModel = ResultFixture;

TEST(ResultOptionItems, HeadersSitAtTheirPlacesAndEveryOptionHasExactlyOneItem) {
    // The size is asserted first because the checks below index up to item 13. Fourteen items less
    // the three headers leave eleven for the options.
    ASSERT_EQ(COMPARE_OPTION_ITEMS.size(), 14u);
    for (int i = 0; i < COMPARE_OPTION_ITEM_COUNT; ++i)
        EXPECT_EQ(COMPARE_OPTION_ITEMS[size_t(i)].Header, i == 0 || i == 7 || i == 12) << i;
    EXPECT_STREQ(COMPARE_OPTION_ITEMS[0].Text, "General");
    EXPECT_STREQ(COMPARE_OPTION_ITEMS[13].Text, "Ignore current value");
    // The walk goes by option value and ends at coTableIncludeConstraints, so an option added
    // after that one needs this bound moved to be covered.
    for (int o = 0; o <= int(coTableIncludeConstraints); ++o) {
        int items = 0;
        // Headers are left out first, since a header item has an Option field as well and its
        // value could match a real option.
        for (const TCompareOptionItem& item : COMPARE_OPTION_ITEMS) items += !item.Header && item.Option == TCompareOption(o);
        EXPECT_EQ(items, 1) << "option " << o;
    }
    // The result is the position in the full item list, headers counted: 8 is the item right after
    // the header at 7, while 11 and 6 each sit just before a header.
    EXPECT_EQ(CompareOptionItemOf(coIgnoreColumnDomain), 8);
    EXPECT_EQ(CompareOptionItemOf(coTableIncludeTriggers), 11);
    EXPECT_EQ(CompareOptionItemOf(coIgnoreNationalCharDifference), 6);
}

TEST_F(ResultModel, FiltersHideTheirStatesAndClearingRestoresTheCompareOrder) {
    MakeFiveStates();
    TCompareResultRows rows(states, src, dst);
    // Sharing means that no copy is made while nothing is filtered, so the rows and the compare
    // result use the same list.
    EXPECT_TRUE(rows.Filtered().SharesWith(states)) << "without a filter the rows are the compare result";
    struct Case {
        const char* name;
        TCompareFilters filters;
        const char* shown;
    };
    // A is in the source only, B in the destination only, D differs, and C and E are equal. Hiding
    // identical states therefore leaves ABD, while hiding those available in both also drops D and
    // leaves AB.
    TCompareFilters identical, both, identicalAndBoth, sourceOnly, destOnly, everything, tables;
    identical.HideIdentical = true;
    both.HideAvailableInBoth = true;
    identicalAndBoth.HideIdentical = identicalAndBoth.HideAvailableInBoth = true;
    sourceOnly.HideSourceOnly = true;
    destOnly.HideDestOnly = true;
    everything.HideSourceOnly = everything.HideDestOnly = everything.HideAvailableInBoth = true;
    tables.KindFilter = true;
    // Kinds are hidden regardless of the compare state: A and D are the tables, although one
    // exists in the source only and the other on both sides.
    tables.HiddenKinds = {otTable};
    const Case cases[] = {
        {"identical", identical, "ABD"},
        {"available in both", both, "AB"},
        {"both overlapping", identicalAndBoth, "AB"},
        {"source only", sourceOnly, "BCDE"},
        {"destination only", destOnly, "ACDE"},
        {"everything", everything, ""},
        {"tables", tables, "BCE"},
    };
    for (const Case& c : cases) {
        // Each call replaces the filters as a whole. After "everything" has hidden all rows,
        // "tables" shows BCE again and not an empty list.
        rows.SetFilters(c.filters);
        EXPECT_EQ(Names(rows.Filtered()), QLatin1String(c.shown)) << c.name;
        // A filtered list must be one of its own, because dropping rows from a shared one would
        // change the compare result.
        EXPECT_FALSE(rows.Filtered().SharesWith(states)) << c.name;
    }
    rows.ClearFilters();
    EXPECT_EQ(Names(rows.Filtered()), QStringLiteral("ABCDE"));
    EXPECT_EQ(states.Length(), 5) << "filtering never changes the compare result";
}

TEST_F(ResultModel, AKindHiddenAndShownAgainLeavesTheKindFilterOnHidingNothing) {
    MakeFiveStates();
    TCompareResultRows rows(states, src, dst);
    rows.SetKindHidden(otView, true);
    EXPECT_EQ(Names(rows.Filtered()), QStringLiteral("ACDE"));
    rows.SetKindHidden(otIndex, true);
    // Hidden kinds add up: B is the view and C the index, so the second call leaves ADE.
    EXPECT_EQ(Names(rows.Filtered()), QStringLiteral("ADE"));
    rows.SetKindHidden(otView, false);
    rows.SetKindHidden(otIndex, false);
    // Showing the last hidden kind empties the set but does not switch the filter off. An active
    // filter with an empty set must therefore let every row through.
    EXPECT_TRUE(rows.Filters().KindFilter);
    EXPECT_TRUE(rows.Filters().HiddenKinds.IsEmpty());
    EXPECT_EQ(Names(rows.Filtered()), QStringLiteral("ABCDE"));
}

TEST_F(ResultModel, RowsShowTheirObjectActionImageAndLook) {
    MakeFiveStates();
    Add(nullptr, nullptr, csExistsInSourceOnly);  // a slot the comparer never filled
    TCompareResultRows rows(states, src, dst);
    struct Case {
        int row;
        const char* object;
        int stateImage;
        TCompareRowLook look;
    };
    // Row 4 is left out because E is equal on both sides like C. Row 5 is the slot without
    // objects: its name becomes the error text, but image and look still follow its source-only
    // state.
    const Case cases[] = {
        {0, "A", IMG_SOURCE_ONLY, {TCompareRowColour::Green, false}},
        {1, "B", IMG_DEST_ONLY, {TCompareRowColour::Maroon, true}},
        {2, "C", -1, {TCompareRowColour::Normal, false}},
        {3, "D", IMG_DIFFERENT, {TCompareRowColour::Normal, true}},
        {5, "<<ERROR>>", IMG_SOURCE_ONLY, {TCompareRowColour::Green, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows.ObjectText(c.row), QLatin1String(c.object)) << c.row;
        EXPECT_EQ(CompareStateImage(rows.State(c.row)->CompareState), c.stateImage) << c.row;
        EXPECT_EQ(CompareStateLook(rows.State(c.row)->CompareState), c.look) << c.row;
    }
    EXPECT_EQ(rows.ActionText(0), CompareActionText(caCreateInDest));
    // D is a table that exists on both sides and differs, so its preset action is the merge and
    // not a create.
    EXPECT_EQ(rows.ActionText(3), CompareActionText(caMergeWithDest));
    // The kind's image is taken from an object, and this row has none on either side, so it gets
    // no image.
    EXPECT_EQ(rows.ObjectImage(5), -1);
    EXPECT_GE(rows.ObjectImage(1), 0) << "a destination-only object gets its kind's image";
    // the action column: creates green and plain, drops maroon and bold, others as the row
    EXPECT_EQ(CompareActionLook(csExistsInBothButDifferent, caCreateInDest), (TCompareRowLook{TCompareRowColour::Green, false}));
    // The action wins over the state: a source-only row is green, yet dropping its object is shown
    // maroon and bold. The inner parentheses keep the macro from splitting the braces at their
    // comma.
    EXPECT_EQ(CompareActionLook(csExistsInSourceOnly, caDropInSource), (TCompareRowLook{TCompareRowColour::Maroon, true}));
    EXPECT_EQ(CompareActionLook(csExistsInBothButDifferent, caMergeWithDest), (TCompareRowLook{TCompareRowColour::Normal, true}));
    // With no action chosen, the cell falls back to the look of the row's state, here that of a
    // destination-only row.
    EXPECT_EQ(CompareActionLook(csExistsInDestOnly, caNone), (TCompareRowLook{TCompareRowColour::Maroon, true}));
}

TEST_F(ResultModel, EachCompareStateAllowsItsActionsAndOnlyTablesMerge) {
    TCompareObjectState* srcOnly = Add(Make<TFakeTable>(QStringLiteral("A")), nullptr, csExistsInSourceOnly);
    TCompareObjectState* dstOnly = Add(nullptr, Make<TFakeTable>(QStringLiteral("B")), csExistsInDestOnly);
    // Table and view share the same compare state, so any difference between their allowed actions
    // comes from the kind of object alone.
    TCompareObjectState* table = Add(Make<TFakeTable>(QStringLiteral("T")), Make<TFakeTable>(QStringLiteral("T")), csExistsInBothButDifferent);
    TCompareObjectState* view = Add(Make<TFakeView>(QStringLiteral("V")), Make<TFakeView>(QStringLiteral("V")), csExistsInBothButDifferent);
    TCompareObjectState* equal = Add(Make<TFakeDomain>(QStringLiteral("D")), Make<TFakeDomain>(QStringLiteral("D")), csExistsInBothButEqual);
    struct Case {
        const char* name;
        TCompareObjectState* state;
        TCompareActions allowed;
    };
    const Case cases[] = {
        {"source only", srcOnly, {caNone, caCreateInDest, caDropInSource}},
        {"destination only", dstOnly, {caNone, caCreateInSource, caDropInDest}},
        {"different table", table, {caNone, caDropInSource, caDropInDest, caModifySource, caModifyDest, caMergeWithDest}},
        {"different view", view, {caNone, caDropInSource, caDropInDest, caModifySource, caModifyDest}},
        {"equal", equal, {caNone}},
    };
    // Comparing the bits checks the set as a whole, so an action too many fails just like a
    // missing one.
    for (const Case& c : cases) EXPECT_EQ(CompareAllowedActions(c.state).Bits(), c.allowed.Bits()) << c.name;
    EXPECT_FALSE(CompareAllowedActions(dstOnly).Contains(caModifyDest));
    // Allowed and visible are separate questions: dropping in the source is allowed for a
    // source-only object, yet actions that change the source are not offered.
    for (TCompareAction a : {caCreateInSource, caDropInSource, caModifySource}) EXPECT_FALSE(CompareActionVisible(a));
    for (TCompareAction a : {caNone, caCreateInDest, caDropInDest, caModifyDest, caMergeWithDest}) EXPECT_TRUE(CompareActionVisible(a));
}

TEST_F(ResultModel, KindFilterItemsFollowBothServersAndTakeTheSourcesWord) {
    // Each side lacks one kind whose item must vanish, rules and aliases, and one whose item must
    // stay: "Hide Tables" and "Hide Indices" are expected although one of the servers does not
    // support them.
    src->Options().UnsupportedTypes = {otRule, otTable};
    dst->Options().UnsupportedTypes = {otAlias, otIndex};
    QStringList shown;
    for (const TCompareKindFilter& item : COMPARE_KIND_FILTERS)
        if (CompareKindFilterVisible(item, src, dst)) shown << CompareKindFilterCaption(item, src);
    // The expected captions are built from the source's own plural word, because servers may name
    // these two kinds differently.
    const QString sequences = QStringLiteral("Hide ") + src->ObjectTypeToString(otSequence, true);
    const QString modules = QStringLiteral("Hide ") + src->ObjectTypeToString(otStoredModule, true);
    EXPECT_EQ(shown, (QStringList{"Hide Tables", "Hide Views", "Hide Indices", "Hide Domains", "Hide Stored Procedures",
                                  "Hide Stored Functions", modules, sequences, "Hide Defaults", "Hide Exceptions",
                                  "Hide Triggers"}));
    // A caption that still held its placeholder would mean the server's word was never filled in.
    EXPECT_FALSE(sequences.contains(QLatin1String("%s")));
}

TEST_F(ResultModel, EachKindHasItsPaneAndHeader) {
    for (TKLR_ObjectType k : {otAlias, otIndex, otDomain, otTrigger, otStoredProcedure, otStoredFunction, otSequence,
                              otConstraint, otException, otStoredModule, otDefault, otRule})
        EXPECT_EQ(CompareDetailPaneOf(k), TCompareDetailPane::SimpleObject) << int(k);
    EXPECT_EQ(CompareDetailPaneOf(otTable), TCompareDetailPane::Table);
    EXPECT_EQ(CompareDetailPaneOf(otView), TCompareDetailPane::View);
    // Kinds without a pane of their own must end up in Unsupported instead of falling through to
    // the simple one.
    for (TKLR_ObjectType k : {otUnknown, otRole, otColumn, otExternalFunction, otUser})
        EXPECT_EQ(CompareDetailPaneOf(k), TCompareDetailPane::Unsupported) << int(k);

    TCompareObjectState* both = Add(Make<TFakeTable>(QStringLiteral("T")), Make<TFakeTable>(QStringLiteral("T")), csExistsInBothButDifferent);
    // The name goes into the header as it is, without escaping: its own quotes stand next to the
    // surrounding ones, and the umlauts must survive, hence the UTF-8 conversion.
    TCompareObjectState* missing = Add(nullptr, Make<TFakeTable>(QString::fromUtf8("Grüße \"x\"")), csExistsInDestOnly);
    EXPECT_EQ(CompareDetailHeader(TCompareDetailPane::Table, both, {}), QStringLiteral(" Table: T"));
    EXPECT_EQ(CompareDetailHeader(TCompareDetailPane::Table, missing, {}),
              QString::fromUtf8(" Table \"Grüße \"x\"\" not found in source."));
    EXPECT_EQ(CompareDetailHeader(TCompareDetailPane::View, both, {}), QStringLiteral(" View: T"));
    // Just the six characters of " View " are checked here, so the rest of the message for a
    // missing view is left open.
    EXPECT_EQ(CompareDetailHeader(TCompareDetailPane::View, missing, {}).left(6), QStringLiteral(" View "));
    // The simple pane serves many kinds and takes its word from the last argument, while the table
    // and view panes know their own word and get an empty string.
    EXPECT_EQ(CompareDetailHeader(TCompareDetailPane::SimpleObject, both, QStringLiteral("Index")), QStringLiteral(" Index: T"));
    EXPECT_EQ(CompareDetailHeader(TCompareDetailPane::SimpleObject, missing, QStringLiteral("Index")),
              QString::fromUtf8(" Index \"Grüße \"x\"\" not found in source."));
}

TEST_F(ResultModel, SubRowsShowADashForAMissingSideAndTheImagesOfTheirState) {
    TFakeColumn* a = Make<TFakeColumn>(QStringLiteral("A"));
    a->TypeText = QStringLiteral("INTEGER");
    // This decides the third text of the column's row: "N" for a column that does not allow null,
    // and "Y" for B, where it is not set.
    a->SetNotNULL(true);
    TFakeColumn* b1 = Make<TFakeColumn>(QStringLiteral("B"));
    TFakeColumn* b2 = Make<TFakeColumn>(QStringLiteral("B"));
    b1->TypeText = QStringLiteral("VARCHAR(5)");
    b2->TypeText = QStringLiteral("VARCHAR(12)");
    TCompareObjectState* table = Add(Make<TFakeTable>(QStringLiteral("T")), Make<TFakeTable>(QStringLiteral("T")), csExistsInBothButDifferent);
    // The lengths are set before InitializeArrays so that it finds these slots. The columns are
    // appended after it and are read below at positions 0 and 1.
    table->Constraints.SetLength(2);  // two empty constraint slots and one empty trigger slot
    table->Triggers.SetLength(1);
    table->InitializeArrays();
    table->Columns.Append(NewState(a, nullptr, csExistsInSourceOnly));
    table->Columns.Append(NewState(b1, b2, csExistsInBothButDifferent));

    const TCompareObjectState* noDest = table->Columns[0];
    // The last argument picks the side: true gives the source's row, false the destination's.
    const TCompareSubRow s0 = CompareSubRow(TCompareSubList::Columns, noDest, true);
    const TCompareSubRow d0 = CompareSubRow(TCompareSubList::Columns, noDest, false);
    EXPECT_EQ(s0.Texts, (QStringList{"A", "INTEGER", "N"}));
    EXPECT_EQ(s0.Image, IMG_SOURCE_ONLY);
    // A missing side has a single dash and no texts for type or null, and it gets no image either.
    // The source-only image appears on the side that has the column.
    EXPECT_EQ(d0.Texts, QStringList{"-"});
    EXPECT_EQ(d0.Image, -1);
    const TCompareSubRow s1 = CompareSubRow(TCompareSubList::Columns, table->Columns[1], true);
    const TCompareSubRow d1 = CompareSubRow(TCompareSubList::Columns, table->Columns[1], false);
    EXPECT_EQ(s1.Texts, (QStringList{"B", "VARCHAR(5)", "Y"}));
    EXPECT_EQ(d1.Texts, (QStringList{"B", "VARCHAR(12)", "Y"}));
    EXPECT_EQ(s1.Image, IMG_DIFFERENT);
    EXPECT_EQ(d1.Image, IMG_DIFFERENT);

    EXPECT_TRUE(CompareSubStates(TCompareSubList::Constraints, table).empty()) << "empty constraint slots get no row";
    const auto triggers = CompareSubStates(TCompareSubList::Triggers, table);
    // Asserted, because the checks below read the first element.
    ASSERT_EQ(triggers.size(), 1u) << "an empty trigger slot keeps its row";
    EXPECT_EQ(CompareSubRow(TCompareSubList::Triggers, triggers[0], true).Texts, QStringList{"-"});
    // An unfilled slot looks like a source-only state, with that image and the green colour,
    // although both sides show a dash.
    EXPECT_EQ(CompareSubRow(TCompareSubList::Triggers, triggers[0], true).Image, IMG_SOURCE_ONLY);
    EXPECT_EQ(CompareSubRow(TCompareSubList::Triggers, triggers[0], false).Texts, QStringList{"-"});
    EXPECT_EQ(CompareStateLook(triggers[0]->CompareState).Colour, TCompareRowColour::Green);
}

}  // namespace
