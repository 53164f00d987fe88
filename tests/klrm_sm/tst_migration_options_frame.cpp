// The migration options frame offscreen: its items and their options, the defaults set for a
// target, what a target without domains, triggers or sequences greys, the two pairs of options
// that exclude each other as the user clicks them, and the owner line handed to the migrator.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include "ReportFixture.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "uKLR_Database.h"

using Frame = TfrmSchemaMigrationOptionsFrame;

// A database whose possible owners a test names
class TOwnersDatabase : public TKLR_Database {
public:
    // Filled by the test before the frame asks for the owners; their order here is the order in
    // the combo box.
    QStringList Owners;

protected:
    // Fills the list that the database itself holds. Because that list is kept between calls, it
    // is cleared first; otherwise each further call would add the same owners again.
    void DoGetPossibleOwnerNames() override {
        KStringList* names = PossibleOwnerNamesList();
        names->Clear();
        for (const QString& o : Owners) names->Add(o);
    }
};

// Links the target schema to the test's database, the way by which the frame reaches the possible
// owners.
class TOwnersSession : public fake::TFakeSession {
public:
    // Not owned here; the fixture's own holder keeps the database alive.
    IKLR_Database* Database = nullptr;
    IKLR_Database* GetDatabase() override { return Database; }
};

// Shows the frame in a real window and gives it a target schema with a session and two owners.
// Each test works on the frame's list and combo box directly.
class OptionsFrame : public rpttest::ReportTest {
protected:
    void SetUp() override {
        rpttest::ReportTest::SetUp();
        frame.reset(KLR_CreateForm<Frame>());
        frame->resize(400, 480);
        frame->show();
        // The tests send key presses to the list, which needs a window that is really shown. If it
        // does not appear, the set-up stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // The second name has a blank, both kinds of quotes and a letter outside ASCII, to show
        // that an owner reaches the option line without quoting or other changes.
        database->Owners = {QStringLiteral("SYSDBA"), QString::fromUtf8("Zoë \"O'Brien\"")};
        session.Database = database.get();
        target->SetSession(&session);
    }
    // The frame goes first, while the schema it was shown with still exists. Then the schema lets
    // go of the session, which is a member of this fixture, and is freed.
    void TearDown() override {
        frame.reset();
        target->SetSession(nullptr);
        FreeObject(target);
        rpttest::ReportTest::TearDown();
    }
    QListWidgetItem* Item(int i) const { return frame->lbOptions->item(i); }
    bool Checked(int i) const { return Item(i)->checkState() == Qt::Checked; }
    bool Enabled(int i) const { return Item(i)->flags().testFlag(Qt::ItemIsEnabled); }
    // The checked items, by position
    std::vector<int> CheckedItems() const {
        std::vector<int> out;
        for (int i = 0; i < frame->lbOptions->count(); ++i)
            if (Checked(i)) out.push_back(i);
        return out;
    }
    // The user moves to the item and toggles its mark with the space bar
    void ClickCheck(int i) {
        QListWidget* lb = frame->lbOptions;
        // The key goes to the list, not to an item, so the current row decides which mark the
        // space bar toggles. Focus and row have to be set before it.
        lb->setFocus();
        lb->setCurrentRow(i);
        QTest::keyClick(lb, Qt::Key_Space);
    }
    std::unique_ptr<Frame> frame;
    // A raw pointer that the fixture owns; TearDown frees it with FreeObject.
    fake::TFakeSchema* target = new fake::TFakeSchema;
    // Holds the database for the whole test, as the session keeps just a plain pointer to it.
    IPtr<TOwnersDatabase> database{new TOwnersDatabase};
    TOwnersSession session;
};

TEST_F(OptionsFrame, ListsItsItemsWithTheirOptionsAndChecksTheDefaultsOnEveryCall) {
    QStringList texts;
    // Read before any call to the frame, so this is the state it is created with. The positions
    // found here are the item numbers used in the rest of the test.
    for (int i = 0; i < frame->lbOptions->count(); ++i) texts << Item(i)->text();
    EXPECT_EQ(texts, (QStringList{"Object Names", "Names to uppercase", "Names to lowercase",
                                  "Concatenate '_' to reserved words", "Replace ' ' with '_'",
                                  "Removes spaces and illegal characters from names", "Tables",
                                  "Use default Primary Key constraint naming", "Include domains used by tables",
                                  "Map domains to raw datatypes", "Include table indices", "Include table constraints",
                                  "Include table triggers", "Sequence/Generator", "Copy current value"}));
    // Headers take no mark
    for (int h : {0, 6, 13}) EXPECT_FALSE(Item(h)->flags().testFlag(Qt::ItemIsUserCheckable)) << h;
    EXPECT_EQ(frame->cbTargetOwner->currentText(), QStringLiteral("[default]"));
    EXPECT_FALSE(frame->cbTargetOwner->isEnabled());

    // A null target is allowed and still sets the defaults.
    frame->DoShowHeadersAndDefaults(nullptr);
    EXPECT_EQ(CheckedItems(), (std::vector<int>{4, 5, 7}));
    EXPECT_EQ(frame->GetMigrationOptions(),
              (TMigrationOptions{moReplaceSpaceWithUnderScore, moNormalizeName, moTableDefaultPKNaming}));

    // Each item sets its own option; the three options without an item are never set
    struct Case {
        int item;
        TMigrationOption option;
    };
    // Positions 0, 6 and 13 are left out because they are headers without a mark.
    const Case cases[] = {{1, moUpperCaseName}, {2, moLowerCaseName}, {3, moConcatUnderScoreToReserved},
                          {4, moReplaceSpaceWithUnderScore}, {5, moNormalizeName}, {7, moTableDefaultPKNaming},
                          {8, moTableCopyDomains}, {9, moTableNoDomains}, {10, moTableCopyIndices},
                          {11, moTableCopyConstraints}, {12, moTableCopyTriggers}, {14, moSequenceCopyValue}};
    for (const Case& c : cases) {
        // Each call replaces the marks of the one before, so exactly one item is checked. The
        // three extra options have no item and are missing from what the frame gives back.
        frame->SetOptions({c.option, moOverwrite, moPromptBeforeOverwrite, moCopyGrants});
        EXPECT_EQ(CheckedItems(), std::vector<int>{c.item}) << c.item;
        EXPECT_EQ(frame->GetMigrationOptions(), (TMigrationOptions{c.option})) << c.item;
    }
    TMigrationOptions all;
    // Builds the full set by counting up to moSequenceCopyValue, so an option placed after it in
    // the enumeration would not be covered.
    for (int o = 0; o <= int(moSequenceCopyValue); ++o) all.Include(TMigrationOption(o));
    frame->SetOptions(all);
    // Upper and lower case come back together, as do both domain options: SetOptions does not
    // apply the exclusion that a user's click does.
    EXPECT_EQ(frame->GetMigrationOptions(), (all - TMigrationOptions{moOverwrite, moPromptBeforeOverwrite, moCopyGrants}));

    // The empty set clears every mark; the defaults come back with the next call
    frame->SetOptions({});
    EXPECT_TRUE(CheckedItems().empty());
    EXPECT_TRUE(frame->GetMigrationOptions().IsEmpty());
    frame->DoShowHeadersAndDefaults(target);
    EXPECT_EQ(CheckedItems(), (std::vector<int>{4, 5, 7}));
}

TEST_F(OptionsFrame, GreysWhatTheTargetCannotTakeAndMapsDomainsWithoutThem) {
    struct Case {
        TKLR_ObjectType missing;
        // Position of the item that must turn grey when the kind is missing.
        int greyed;
    };
    const Case cases[] = {{otDomain, Frame::itCopyDomains}, {otTrigger, Frame::itCopyTriggers}, {otSequence, Frame::itCopyValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.missing));
        target->Options().UnsupportedTypes = {c.missing};
        // All three marks are set before the target is looked at, so a greyed item has a mark to
        // lose and the other two show that theirs stay.
        frame->SetOptions({moTableCopyDomains, moTableCopyTriggers, moSequenceCopyValue});
        frame->DoShowHeadersAndDefaults(target);
        for (int i : {Frame::itCopyDomains, Frame::itCopyTriggers, Frame::itCopyValue}) {
            EXPECT_EQ(Enabled(i), i != c.greyed) << i;
            EXPECT_EQ(Checked(i), i != c.greyed) << "a greyed item takes no option to the run: " << i;
        }
        // Without domains in the target, columns need raw datatypes, so that item gets checked by
        // itself. SetOptions clears the mark again in the next case.
        EXPECT_EQ(Checked(Frame::itNoDomains), c.missing == otDomain);
    }
    // A target with every kind enables them again; a call without a target leaves them
    target->Options().UnsupportedTypes = {otDomain};
    frame->DoShowHeadersAndDefaults(target);
    // With no target there is nothing to judge by, so the item stays grey from the call before
    // instead of being enabled.
    frame->DoShowHeadersAndDefaults(nullptr);
    EXPECT_FALSE(Enabled(Frame::itCopyDomains));
    target->Options().UnsupportedTypes = {};
    frame->DoShowHeadersAndDefaults(target);
    EXPECT_TRUE(Enabled(Frame::itCopyDomains));
}

TEST_F(OptionsFrame, TheItemJustClickedKeepsItsMarkAndItsPartnerLosesIt) {
    struct Case {
        const char* name;
        // The item clicked first and its partner clicked second, which is the one that has to win.
        // Each pair is run in both orders, so a fixed preference for one of the two would fail.
        int first, second;
    };
    const Case cases[] = {
        {"lower case after upper case", Frame::itUpperCase, Frame::itLowerCase},
        {"upper case after lower case", Frame::itLowerCase, Frame::itUpperCase},
        {"raw datatypes after domains", Frame::itCopyDomains, Frame::itNoDomains},
        {"domains after raw datatypes", Frame::itNoDomains, Frame::itCopyDomains},
    };
    frame->DoShowHeadersAndDefaults(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the marks of the case before and leaves one unrelated mark, which must survive
        // the clicks.
        frame->SetOptions({moNormalizeName});
        ClickCheck(c.first);
        ASSERT_TRUE(Checked(c.first));
        ClickCheck(c.second);
        EXPECT_TRUE(Checked(c.second));
        EXPECT_FALSE(Checked(c.first));
        EXPECT_TRUE(Checked(Frame::itNormalizeName)) << "other marks stay";
        // Unchecking leaves the partner as it is
        ClickCheck(c.second);
        // Both marks of a pair may be off: the exclusion removes a mark from the partner but never
        // gives one back.
        EXPECT_FALSE(Checked(c.second));
        EXPECT_FALSE(Checked(c.first));
    }
}

TEST_F(OptionsFrame, TheOwnerComboGivesExactlyOneLineForTheMigrator) {
    frame->DoShowHeadersAndDefaults(target);
    EXPECT_FALSE(frame->cbTargetOwner->isEnabled()) << "a target without owners in names";
    // The entries are filled in even while the combo box is disabled: the two fixed ones first,
    // then the owners in the database's order.
    QStringList entries;
    for (int i = 0; i < frame->cbTargetOwner->count(); ++i) entries << frame->cbTargetOwner->itemText(i);
    EXPECT_EQ(entries, (QStringList{"[default]", "[keep existing]", "SYSDBA", QString::fromUtf8("Zoë \"O'Brien\"")}));

    // Either feature is enough to enable the combo box. Multiple schemas are switched by a flag of
    // their own, so both settings are reset before one of them is turned on.
    for (TKLR_Feature f : {feOwnerInObjectName, feMultipleSchemas}) {
        target->Options().Features = {};
        target->Options().MultipleSchemas = false;
        if (f == feMultipleSchemas) target->Options().MultipleSchemas = true;
        else target->Options().Features = {f};
        frame->DoShowHeadersAndDefaults(target);
        EXPECT_TRUE(frame->cbTargetOwner->isEnabled()) << int(f);
        // Two fixed entries and two owners make 4. If repeated calls added to the list, the count
        // would grow by the owners each time.
        EXPECT_EQ(frame->cbTargetOwner->count(), 4) << "the owners of the last call only";
    }
    struct Case {
        int entry;
        QString line;
    };
    // The two fixed entries give an option with the value 1. An owner's entry gives its text after
    // the equals sign, exactly as it is shown.
    const Case cases[] = {{0, QStringLiteral("MIG_OWNER_DEFAULT=1")},
                          {1, QStringLiteral("MIG_OWNER_EXISTING=1")},
                          {2, QStringLiteral("MIG_OWNER_NEWNAME=SYSDBA")},
                          {3, QString::fromUtf8("MIG_OWNER_NEWNAME=Zoë \"O'Brien\"")}};
    for (const Case& c : cases) {
        frame->cbTargetOwner->setCurrentIndex(c.entry);
        // The caller receives a list of its own, which can be handed on to the migrator's
        // AdditionalOptions.
        const std::unique_ptr<KStringList> lines = frame->GetAdditionalOptions();
        EXPECT_EQ(lines->Lines(), QStringList{c.line});
    }
    // A call without a target keeps only the first two entries, disabled
    frame->DoShowHeadersAndDefaults(nullptr);
    // The owners belong to the target of an earlier call, so they are removed along with it.
    EXPECT_EQ(frame->cbTargetOwner->count(), 2);
    EXPECT_FALSE(frame->cbTargetOwner->isEnabled());
}
