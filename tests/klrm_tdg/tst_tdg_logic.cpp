// The field pages' decisions: the "Fill with" entries, which entry each fill type selects and
// which fill type each page sets, both ways and per class; the text page's radio order; the
// BLOB folder; the status texts; which runs and boxes a connection is offered.
#include <gtest/gtest.h>

#include "UTFillObject.h"
#include "uKLR_Exceptions.h"
#include "uTDGFieldPages.h"

namespace {

// Gives the message of the Exception that f throws. A call that returns normally gives "<no
// error>", so an error that fails to come shows up as a readable mismatch. Anything not derived
// from Exception passes through to the test framework.
QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// DataTypeName stays "Varchar" whatever the class, so a test that asks for the class of the result
// gets its answer from the C++ type built here, not from the column's type name. Unsupported takes
// the default branch.
std::unique_ptr<TCustomFillField> Field(TFillFieldClass c) {
    KFillRecord r;
    r.ColumnName = QStringLiteral("C");
    r.DataTypeName = QStringLiteral("Varchar");
    switch (c) {
    case TFillFieldClass::Text: return std::make_unique<TTextFillField>(r);
    case TFillFieldClass::Integer: return std::make_unique<TIntegerFillField>(r);
    case TFillFieldClass::Float: return std::make_unique<TFloatFillField>(r);
    case TFillFieldClass::Date: return std::make_unique<TDateFillField>(r);
    case TFillFieldClass::Blob: return std::make_unique<TBlobFillField>(r);
    case TFillFieldClass::GUID: return std::make_unique<TGUIDFillField>(r);
    case TFillFieldClass::BoolBit: return std::make_unique<TBoolBitFillField>(r);
    default: return std::make_unique<TUnsupportedFillField>(r);
    }
}

// One class's expectations. Entries is indexed by list position and Set by page, and Set is one
// shorter because entry 0, "[nothing]", has no page.
struct TClassCase {
    TFillFieldClass Class;
    const char* PageControl;
    QStringList Entries;
    // fill type -> entry as shown
    std::vector<std::pair<int, int>> Shown;
    // fill types of the pages in order (the text page "random" as 18: "Random values" checked)
    std::vector<int> Set;
};

// Shown is not one to one: text fill types 5 to 12, 18 to 20 and 22 share entry 2, and -1 marks a
// fill type without an entry in that class. As an example of the round trip, Integer fill type 21
// shows entry 4, entry 4 opens page 3, and Set[3] is 21 again.
std::vector<TClassCase> ClassCases() {
    const QStringList floats = {"[nothing]", "Fixed Value", "Random Values", "Link to Sequence", "Increasing Values", "Referential Link"};
    return {
        {TFillFieldClass::Float, "pcFloat", floats, {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {21, 4}, {4, 5}, {3, -1}}, {1, 2, 5, 21, 4}},
        {TFillFieldClass::Integer, "pcInteger", floats + QStringList{"Values From List"},
         {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {21, 4}, {4, 5}, {3, 6}, {22, -1}}, {1, 2, 5, 21, 4, 3}},
        {TFillFieldClass::Text, "pcText",
         {"[nothing]", "Fixed Value", "Random Values", "Custom Values", "Referential Link", "Values From List"},
         {{0, 0}, {1, 1}, {2, 3}, {4, 4}, {3, 5}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2},
          {18, 2}, {19, 2}, {20, 2}, {22, 2}, {13, -1}, {14, -1}, {15, -1}, {16, -1}, {17, -1}, {21, -1}},
         {1, 18, 2, 4, 3}},
        {TFillFieldClass::Date, "pcTimestamp", {"[nothing]", "Fixed Value", "Random Values", "Increasing Values"},
         {{0, 0}, {1, 1}, {2, 2}, {21, 3}, {3, -1}, {4, -1}}, {1, 2, 21}},
        {TFillFieldClass::Blob, "pcBLOB", {"[nothing]", "Single File", "Files from Directory", "Files from List"},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}}, {1, 2, 3}},
        {TFillFieldClass::GUID, "pcGUID", {"[nothing]", "Random GUID", "Referential Link"}, {{0, 0}, {22, 1}, {4, 2}, {1, -1}}, {22, 4}},
        {TFillFieldClass::BoolBit, "pcBoolean", {"[nothing]", "Fixed Value", "Random Values"}, {{0, 0}, {1, 1}, {2, 2}, {3, -1}}, {1, 2}},
    };
}

}  // namespace

// Takes each class through the whole circle: object to class, class to entry list, fill type to
// entry, entry to page, page to fill type and back to the entry. A new fill type or page needs its
// row in ClassCases changed as well.
TEST(TdgFieldPages, EachClassHasItsEntriesAndMapsFillTypesToEntriesAndPagesBothWays) {
    for (const TClassCase& c : ClassCases()) {
        SCOPED_TRACE(c.PageControl);
        EXPECT_EQ(KFillFieldClassOf(Field(c.Class).get()), c.Class);
        EXPECT_STREQ(KFillFieldPageControl(c.Class), c.PageControl);
        EXPECT_EQ(KFillWithEntries(c.Class), c.Entries);
        EXPECT_EQ(KFillFieldPageCount(c.Class), int(c.Entries.size()) - 1);
        for (auto [fillType, entry] : c.Shown) EXPECT_EQ(KFillWithEntryOf(c.Class, fillType), entry) << "fill type " << fillType;
        // entry k shows page k - 1, whose fill type is set; entry 0 shows none and sets 0
        EXPECT_EQ(KFillWithPageOf(c.Class, 0), -1);
        // Page -1 gives 0 even though a text random type of 18 is passed along.
        EXPECT_EQ(KFillTypeOfPage(c.Class, -1, 18), 0);
        for (size_t page = 0; page < c.Set.size(); ++page) {
            EXPECT_EQ(KFillWithPageOf(c.Class, int(page) + 1), int(page));
            // A new field for each page, so that a fill type left by the page before cannot make
            // the check pass.
            auto f = Field(c.Class);
            // 18 goes in for every class but matters just for the text class's page 1: there
            // Set[1] is 18, while Float's page 1 still gives 2.
            SetFieldFillType(f.get(), int(page), 18);
            EXPECT_EQ(f->FillType, c.Set[page]) << "page " << page;
            // and what is set shows the same entry again
            EXPECT_EQ(KFillWithEntryOf(c.Class, f->FillType), int(page) + 1);
        }
    }
    // the unsupported filler has no list and is never filled
    auto u = Field(TFillFieldClass::Unsupported);
    EXPECT_EQ(KFillFieldClassOf(u.get()), TFillFieldClass::Unsupported);
    EXPECT_TRUE(KFillWithEntries(TFillFieldClass::Unsupported).isEmpty());
    // Starts from 4 so that the 0 expected below has to be written by the call.
    u->FillType = 4;
    SetFieldFillType(u.get(), 0);
    EXPECT_EQ(u->FillType, 0);
}

// Position 3 holds the sequence entry in both number classes. The text list has no such entry, so
// there the name changes nothing and both lists are equal.
TEST(TdgFieldPages, TheSequenceEntryTakesTheSchemasNameForSequences) {
    EXPECT_EQ(KFillWithEntries(TFillFieldClass::Integer)[3], QStringLiteral("Link to Sequence"));
    EXPECT_EQ(KFillWithEntries(TFillFieldClass::Integer, QStringLiteral("Generator"))[3], QStringLiteral("Link to Generator"));
    EXPECT_EQ(KFillWithEntries(TFillFieldClass::Float, QStringLiteral("Generator"))[3], QStringLiteral("Link to Generator"));
    EXPECT_EQ(KFillWithEntries(TFillFieldClass::Text, QStringLiteral("Generator")), KFillWithEntries(TFillFieldClass::Text));
}

// The text list has entries 0 to 5, so -1 and 6 are the nearest values outside it and both throw.
// BoolBit has entries 0 to 2; its 3 is just as far outside but gives -1 without an error.
TEST(TdgFieldPages, ATextSelectionOutsideItsListIsUnhandledTheOthersShowNoPage) {
    EXPECT_EQ(ErrorOf([] { KFillWithPageOf(TFillFieldClass::Text, -1); }), QStringLiteral("Unhandled itemindex value: -1"));
    EXPECT_EQ(ErrorOf([] { KFillWithPageOf(TFillFieldClass::Text, 6); }), QStringLiteral("Unhandled itemindex value: 6"));
    EXPECT_EQ(KFillWithPageOf(TFillFieldClass::Float, -1), -1);
    EXPECT_EQ(KFillWithPageOf(TFillFieldClass::BoolBit, 3), -1);
}

TEST(TdgFieldPages, TheFirstCheckedRandomButtonInItsOrderGivesTheTextFillType) {
    // Indexed by button, and not in ascending order: button 1 gives 12 and button 4 gives 7.
    // Reordering the choices changes which fill type wins when two are checked.
    const int expected[TEXT_RANDOM_CHOICE_COUNT] = {18, 12, 11, 10, 7, 8, 9, 5, 6, 19, 20, 22};
    for (int i = 0; i < TEXT_RANDOM_CHOICE_COUNT; ++i) {
        std::array<bool, TEXT_RANDOM_CHOICE_COUNT> checked{};
        checked[size_t(i)] = true;
        EXPECT_EQ(KTextRandomFillType(checked), expected[i]);
        // The way back, from a stored fill type to the button to check.
        EXPECT_EQ(KTextRandomChoiceOf(expected[i]), i);
        // a later button checked as well does not change it
        if (i + 1 < TEXT_RANDOM_CHOICE_COUNT) checked[size_t(i) + 1] = true;
        EXPECT_EQ(KTextRandomFillType(checked), expected[i]);
    }
    // With no button checked there is no random type, hence 0. Fill type 2 belongs to the text
    // class's "Custom Values" page, so it has no button and gives -1.
    EXPECT_EQ(KTextRandomFillType({}), 0);
    EXPECT_EQ(KTextRandomChoiceOf(2), -1);
    // The ampersand is doubled because Qt takes a single one in a button's text as the mark of a
    // shortcut key.
    EXPECT_STREQ(KTextRandomChoices()[9].Caption, "Random full names (first && last name)");
    // the random page with nothing checked sets 0
    auto f = Field(TFillFieldClass::Text);
    // Set to 18 first, so the 0 shows that page 1 overwrites the old type when the random type
    // passed is 0.
    f->FillType = 18;
    SetFieldFillType(f.get(), 1, 0);
    EXPECT_EQ(f->FillType, 0);
}

// Blanks are trimmed before the slash is considered: three blanks become an empty folder, where
// adding the slash first would have turned them into the root directory.
TEST(TdgFieldPages, FoldersEndWithASlashUnlessEmptyAndTheStatusTextsAreFormatted) {
    const std::pair<const char*, const char*> folders[] = {
        {"/data/blobs", "/data/blobs/"}, {"/data/blobs/", "/data/blobs/"}, {"  /data/x  ", "/data/x/"}, {"", ""}, {"   ", ""}};
    for (auto [typed, stored] : folders) EXPECT_EQ(KBlobFolder(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
    // The times are in days: 3723 seconds divided by 86400 gives 01:02:03, and 1.5 days give 36
    // hours. A negative rest is shown as zero.
    const std::pair<double, const char*> times[] = {
        {0, "Est. time left: 00:00:00"},
        {(3600.0 + 2 * 60 + 3) / 86400.0, "Est. time left: 01:02:03"},
        {1.5, "Est. time left: 36:00:00"},      // hours past a day are not wrapped
        {-0.1, "Est. time left: 00:00:00"}};
    for (auto [days, text] : times) EXPECT_EQ(KEstimatedTimeLeft(days), QString::fromLatin1(text));
    EXPECT_EQ(KRowsPerSecondText(1234), QStringLiteral("1234/s"));
    EXPECT_EQ(KErrorsText(3), QStringLiteral("Errors: 3"));
}

// Protocol "0" means local, and an empty protocol does not count as local. The threaded run is
// withheld when both conditions meet, a local database and InterBase or Firebird; either one alone
// still offers it.
TEST(TdgFieldPages, OnlyALocalInterBaseOrFirebirdDatabaseIsFilledOnTheUserInterfaceThreadOnly) {
    EXPECT_TRUE(KIsLocalConnection(QStringLiteral("0")));
    EXPECT_FALSE(KIsLocalConnection(QStringLiteral("1")));
    EXPECT_FALSE(KIsLocalConnection(QString()));
    EXPECT_FALSE(KThreadedRunOffered(ctInterBase, true));
    EXPECT_FALSE(KThreadedRunOffered(ctFirebird, true));
    EXPECT_TRUE(KThreadedRunOffered(ctInterBase, false));
    EXPECT_TRUE(KThreadedRunOffered(ctMSSQL, true));
    // The boxes depend on the connection type alone, so this function takes no local flag.
    EXPECT_TRUE(KDisableBoxesOffered(ctInterBase));
    EXPECT_TRUE(KDisableBoxesOffered(ctFirebird));
    EXPECT_FALSE(KDisableBoxesOffered(ctMSSQL));
    EXPECT_FALSE(KDisableBoxesOffered(ctMySQL));
}
