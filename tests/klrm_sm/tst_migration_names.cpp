// The migrator's naming rules, result list, messages, owner options, descriptions, progress and
// the ownership of the message lists, on the fake module.
#include "MigrationFixture.h"
#include "uKLR_DBExceptions.h"

using namespace migtest;

namespace {

// Fake table that also offers IKLR_Describable and keeps its text in a public field, so a test can
// set the source's description and read the target's directly. A plain TFakeTable serves as the
// counterpart that takes no description.
class TDescribedTable : public TFakeTable, public virtual IKLR_Describable {
public:
    KLR_DECLARE_NEW_INSTANCE(TDescribedTable)
    QString GetDescription() override { return Description; }
    void SetDescription(const QString& v) override { Description = v; }
    // Returns a null string, because the tests here compare the stored text and not any SQL made
    // from it.
    QString GetDescriptionSQL(TMetadataExtractOptions) override { return QString(); }
    QString Description;
};

}  // namespace

// One table per case: its new name and the messages of its index
TEST_F(MigrationFixture, NamesFollowTheCaseNormalisingAndReservedWordOptions) {
    // One source name with the options of its run. The warning holds the bare text; the level
    // digit in front of it is added when the expected lines are built.
    struct Case {
        const char* name;
        TMigrationOptions options;
        // Gives the source schema feOwnerInObjectName, which makes "dbo.Customers" mean owner
        // "dbo" and name "Customers". Without it the dot is an ordinary part of the name.
        bool sourceOwnerNames;
        // UTF-8 bytes, compared with the UTF-8 form of the result. The length limit counts
        // characters, not bytes: the name starting with \xc3\x84 keeps 31 characters, which take
        // 32 bytes.
        const char* expected;
        const char* warning;  // nullptr: none
    };
    // A change of letter case gives no warning, and upper case wins when both case options are
    // set. A name of blanks alone stays as it is under moNormalizeName, since dropping the blanks
    // would leave nothing. The letter \xc3\x84 stands in a literal of its own because a hex escape
    // takes in every hex digit that follows, and the B, C, D, E and F after it would be read as
    // part of the number.
    const Case cases[] = {
        {"Order Lines#1", {moNormalizeName}, false, "OrderLines1", "Changed name \"Order Lines#1\" to \"OrderLines1\""},
        {"Order Lines#1", {moNormalizeName, moReplaceSpaceWithUnderScore}, false, "Order_Lines1",
         "Changed name \"Order Lines#1\" to \"Order_Lines1\""},
        {"a!b#c&d+e-f.g/h@i\\j^k_$\xc3\xa4", {moNormalizeName}, false, "abcdefghijk_$\xc3\xa4",
         "Changed name \"a!b#c&d+e-f.g/h@i\\j^k_$\xc3\xa4\" to \"abcdefghijk_$\xc3\xa4\""},
        {"   ", {moNormalizeName}, false, "   ", nullptr},
        {"   ", {moNormalizeName, moReplaceSpaceWithUnderScore}, false, "___", "Changed name \"   \" to \"___\""},
        {"order", {moConcatUnderScoreToReserved}, false, "order_", "Changed name \"order\" to \"order_\""},
        {"orders", {moConcatUnderScoreToReserved}, false, "orders", nullptr},
        {"Mixed", {moUpperCaseName, moLowerCaseName}, false, "MIXED", nullptr},
        {"Mixed", {moLowerCaseName}, false, "mixed", nullptr},
        {"dbo.Customers", {}, true, "Customers", nullptr},
        {"dbo.Customers", {}, false, "dbo.Customers", nullptr},
        {"dbo.Cust Omers", {moNormalizeName}, true, "CustOmers", "Changed name \"Cust Omers\" to \"CustOmers\""},
        // Normalised names are cut to the target's length (31 here), after the characters dropped
        {"T_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", {moNormalizeName}, false, "T_ABCDEFGHIJKLMNOPQRSTUVWXYZ_01",
         "Changed name \"T_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789\" to \"T_ABCDEFGHIJKLMNOPQRSTUVWXYZ_01\""},
        {"T ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123", {moNormalizeName}, false, "TABCDEFGHIJKLMNOPQRSTUVWXYZ_012",
         "Changed name \"T ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123\" to \"TABCDEFGHIJKLMNOPQRSTUVWXYZ_012\""},
        {"T ABCDEFGHIJKLMNOPQRSTUVWXYZ_012", {moNormalizeName}, false, "TABCDEFGHIJKLMNOPQRSTUVWXYZ_012",
         "Changed name \"T ABCDEFGHIJKLMNOPQRSTUVWXYZ_012\" to \"TABCDEFGHIJKLMNOPQRSTUVWXYZ_012\""},
        {"\xc3\x84" "BCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", {moNormalizeName}, false, "\xc3\x84" "BCDEFGHIJKLMNOPQRSTUVWXYZ_0123",
         "Changed name \"\xc3\x84" "BCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789\" to \"\xc3\x84" "BCDEFGHIJKLMNOPQRSTUVWXYZ_0123\""},
        // Without the option a long name goes as it is (the target's server decides)
        {"T_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", {}, false, "T_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so the feature does not leak into the next. The owner is cut off
        // before the name is normalised: for "dbo.Cust Omers" the warning quotes "Cust Omers" as
        // the old name.
        src->Options().Features = c.sourceOwnerNames ? KSet<TKLR_Feature>{feOwnerInObjectName} : KSet<TKLR_Feature>{};
        auto* t = Make<TFakeTable>(QString::fromUtf8(c.name));
        // The result list has to be empty before each run. Two neighbouring cases both end as
        // "TABCDEFGHIJKLMNOPQRSTUVWXYZ_012", and the second would otherwise find its name taken
        // and get a number.
        DestroyItems(results);
        Run({t}, c.options);
        ASSERT_EQ(results->Count(), 1);
        EXPECT_EQ(results->Get(0)->GetName().toStdString(), c.expected);
        QStringList expected;
        // Expected lines start with the level, 1 for a warning and 0 for information. The warning
        // comes first, as the name is settled before the object is reported as migrated.
        if (c.warning) expected << QStringLiteral("1 ") + QString::fromUtf8(c.warning);
        // The closing message quotes the source name in full, with its owner and the characters
        // that the new name has lost.
        expected << QStringLiteral("0 Migrated table \"%1\"").arg(QString::fromUtf8(c.name));
        EXPECT_EQ(Joined(Messages(0)), Joined(expected));
    }
}

// Indices enter the result list after they are named: a name of their kind already there gets
// the first free number; other kinds do not clash
TEST_F(MigrationFixture, AResultNameTakenInItsKindGetsTheFirstFreeNumber) {
    // This table carries the same name as the indices, to show that a table in the result list
    // does not take the name from an index.
    auto* t1 = Make<TFakeTable>("IX1");
    auto* t2 = Make<TFakeTable>("T2");
    auto* t3 = Make<TFakeTable>("T3");
    // Three indices of one name can exist in the source because each belongs to another table. In
    // the target list they meet.
    auto* i1 = MakePart<TFakeIndex>(t1, "IX1");
    auto* i2 = MakePart<TFakeIndex>(t2, "IX1");
    auto* i3 = MakePart<TFakeIndex>(t3, "IX1");
    Run({t1, i1, i2, i3});
    // Each line gives the kind, the new name and, after the @, the position of the source object
    // in the list. The second index finds IX1 taken and becomes IX1_1; the third finds IX1 and
    // IX1_1 taken and becomes IX1_2.
    EXPECT_EQ(Joined(Results()), "2 IX1 @0\n5 IX1 @1\n5 IX1_1 @2\n5 IX1_2 @3");
    EXPECT_EQ(Joined(Messages(1)), "0 Migrated index \"IX1\"");
    // The rename is a warning of its own, and the closing message still names the source object,
    // not the numbered result.
    EXPECT_EQ(Joined(Messages(2)), "1 Renamed object to \"IX1_1\".\n0 Migrated index \"IX1\"");
    EXPECT_EQ(Joined(Messages(3)), "1 Renamed object to \"IX1_2\".\n0 Migrated index \"IX1\"");
}

// Tables, domains and views enter the result list before they are named: two source names
// that normalise alike still give two target names
TEST_F(MigrationFixture, KindsNamedAfterEnteringTheResultListDoNotShareANameEither) {
    struct Case {
        TKLR_ObjectType kind;
        // The word for the kind as the closing message spells it.
        const char* final;
    };
    for (const Case& c : {Case{otTable, "table"}, Case{otDomain, "domain"}, Case{otView, "view"}}) {
        SCOPED_TRACE(c.final);
        DestroyItems(results);
        // Builds a fake of the kind under test and returns it as the common interface, so the rest
        // of the loop is the same for all three kinds. Views take the default branch.
        auto make = [&](const char* name) -> IKLR_BaseInterface* {
            switch (c.kind) {
            case otTable: return Make<TFakeTable>(name);
            case otDomain: return Make<TFakeDomain>(name);
            default: return Make<TFakeView>(name);
            }
        };
        // The names differ in the source, but without the blank and the hyphen both become "AB".
        IKLR_BaseInterface* a = make("A B");
        IKLR_BaseInterface* b = make("A-B");
        Run({a, b}, {moNormalizeName});
        ASSERT_EQ(results->Count(), 2);
        // The first object stands in the list itself while it is being named, yet keeps "AB": its
        // own entry does not count as a clash.
        EXPECT_EQ(results->Get(0)->GetName(), QStringLiteral("AB"));
        EXPECT_EQ(results->Get(1)->GetName(), QStringLiteral("AB_1"));
        // Normalising is reported before numbering, so the list shows both steps, "A-B" to "AB"
        // and then to "AB_1".
        EXPECT_EQ(Joined(Messages(1)), Joined({QStringLiteral("1 Changed name \"A-B\" to \"AB\""),
                                               QStringLiteral("1 Renamed object to \"AB_1\"."),
                                               QStringLiteral("0 Migrated %1 \"A-B\"").arg(QLatin1String(c.final))}));
    }
}

// A key column is a line "name" or "name=order". The order part survives only when source and
// target have the same server type, while the name part is normalised in both cases.
TEST_F(MigrationFixture, KeyNamesPassWholeBetweenEqualServerTypesAndWithoutTheirOrderOtherwise) {
    auto* t = Make<TFakeTable>("T");
    auto* ix = MakePart<TFakeIndex>(t, "IX");
    // One column with an order and one whose name needs normalising, so that each rule shows on a
    // line of its own.
    ix->SetColumnNames(KStringList({QStringLiteral("ID=ASC"), QStringLiteral("Na me")}));
    Run({ix}, {moNormalizeName});
    ASSERT_EQ(results->Count(), 1);
    EXPECT_EQ(Result<IKLR_Index>(0)->GetColumnNames()->Lines(), QStringList({"ID=ASC", "Name"}));
    // From here the server types differ, so "ID=ASC" has to arrive as "ID".
    dst->Type = stMySQL;
    DestroyItems(results);
    // A new migrator starts the second run with the same index, so nothing the first one recorded
    // can influence the result.
    migrator = std::make_unique<TDefaultSchemaMigrator>();
    Run({ix}, {moNormalizeName});
    EXPECT_EQ(Result<IKLR_Index>(0)->GetColumnNames()->Lines(), QStringList({"ID", "Name"}));
    // The changed column name is reported among the index's messages. Dropping "=ASC" from the
    // other column gives no message.
    EXPECT_EQ(Joined(Messages(0)), "1 Changed name \"Na me\" to \"Name\"\n0 Migrated index \"IX\"");
}

TEST_F(MigrationFixture, OwnerOfNewObjectsFollowsTheOwnerOption) {
    // The owner that new objects have when they leave the factory. It shows whether an option
    // replaced the owner, cleared it or left it alone.
    factory.Owner = QStringLiteral("FACTORY");
    auto* t = Make<TFakeTable>("T");
    t->SetOwnerName(QStringLiteral("Admin"));
    struct Case {
        QStringList options;
        TMigrationOptions naming;
        const char* owner;
    };
    // Without an option the factory's owner stays. An existing owner is taken from the source and
    // passes through the naming options, so "Admin" becomes "ADMIN" under moUpperCaseName. A new
    // name is the value of its line, and the default option clears the owner, replacing "FACTORY"
    // with an empty one.
    const Case cases[] = {
        {{}, {}, "FACTORY"},
        {{MIG_OWNER_EXISTING}, {moUpperCaseName}, "ADMIN"},
        {{MIG_OWNER_NEWNAME + QStringLiteral("=Someone")}, {}, "Someone"},
        {{MIG_OWNER_DEFAULT}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        DestroyItems(results);
        Run({t}, c.naming, c.options);
        EXPECT_EQ(results->Get(0)->GetOwnerName().toStdString(), c.owner);
    }
}

TEST_F(MigrationFixture, AdditionalOptionsAreNamesOrNameValueLines) {
    // The migrator owns this list. A line counts as an option whether it is a bare name or a name
    // with a value.
    migrator->AdditionalOptions = std::make_unique<KStringList>(QStringList({"PLAIN", "KEY=value"}));
    EXPECT_TRUE(migrator->HasAdditionalOption("PLAIN"));
    EXPECT_TRUE(migrator->HasAdditionalOption("KEY"));
    EXPECT_FALSE(migrator->HasAdditionalOption("OTHER"));
    EXPECT_EQ(migrator->GetAdditionalOptionValue("KEY"), QStringLiteral("value"));
    // A bare name has an empty value, so the value alone cannot tell a present option from one
    // without text; HasAdditionalOption does that.
    EXPECT_EQ(migrator->GetAdditionalOptionValue("PLAIN"), QString());
    // Without a list the two methods differ: asking for an option answers false, but asking for
    // its value raises an assertion. Code that reads a value needs a list to be there.
    migrator->AdditionalOptions.reset();
    EXPECT_FALSE(migrator->HasAdditionalOption("PLAIN"));
    // Caught by hand instead of with EXPECT_THROW, because the text of the exception is checked
    // too.
    try {
        migrator->GetAdditionalOptionValue("KEY");
        FAIL() << "no additional options";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Modules\\uSchemaMigration"))) << e.Message().toStdString();
    }
}

TEST_F(MigrationFixture, MessagesAtMinusOneAreDroppedAndOutsideTheArrayRaise) {
    // One source object gives a message array of one entry, so 0 is the single valid index
    // afterwards.
    Run({Make<TFakeSequence>("S")});
    migrator->AddMessage(-1, mlError, "nothing");
    EXPECT_EQ(messages.size(), 1u);
    // The run is over, but the migrator still writes to the caller's array: the new line lands
    // behind the one from the run.
    migrator->AddMessage(0, mlWarning, "text", "detail");
    // The array does not grow on demand. With one entry, index 1 is already outside, whereas -1
    // above is accepted and ignored.
    EXPECT_THROW(migrator->AddMessage(1, mlError, "outside"), EListError);
    EXPECT_EQ(Joined(Messages(0)), "0 Migrated sequence \"S\"\n1 text|detail");
    EXPECT_EQ(messages[0]->Text(1), QStringLiteral("text"));
    EXPECT_EQ(messages[0]->Detail(1), QStringLiteral("detail"));
    EXPECT_EQ(messages[0]->Detail(0), QString());
    // Before any run the migrator has one empty entry of its own
    TDefaultSchemaMigrator fresh;
    // An entry may exist without a list in it, so code that reads the array has to allow for null.
    ASSERT_EQ(fresh.Messages->size(), 1u);
    EXPECT_EQ((*fresh.Messages)[0], nullptr);
    TCustomSchemaMigrator::InitMessages(messages);
    EXPECT_EQ(messages[0], nullptr);
}

TEST_F(MigrationFixture, DescriptionsAreCopiedOrReportedLostWhenNotBlank) {
    // DoMigrateDescription is called directly here, so the test itself provides the message array
    // and the two schemas that a run would otherwise bring. The array needs its entry first, as an
    // index outside it raises.
    messages.resize(1);
    migrator->Messages = &messages;
    migrator->SourceSchema = src;
    migrator->TargetSchema = dst;
    TDescribedTable& source = *Make<TDescribedTable>("T");
    TDescribedTable& target = *Make<TDescribedTable>("T2");
    TFakeTable& plain = *Make<TFakeTable>("T3");
    // The message names the source object "T", not the target "T2" or "T3".
    const QString lost = QStringLiteral("1 Description for object \"T\" lost - target datasource doesn't support object descriptions.");
    struct Case {
        const char* description;
        bool feature;
        bool describableTarget;
        const char* copied;
        bool lostMessage;
    };
    // A description is copied when the target schema has feObjectDescriptions and the target
    // object is describable; if either is missing, the text is reported lost. The blank text is in
    // the first case neither copied nor reported, although the feature is missing.
    const Case cases[] = {
        {"  ", false, true, "", false},
        {"about", false, true, "", true},
        {"about", true, false, "", true},
        {"about", true, true, "about", false},
        {"", true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Back to a null entry: the list is created again when the lost message is added, and
        // messages of the case before cannot be mistaken for new ones.
        messages[0].reset();
        // Without this the last case, which expects an empty text, would still find the "about"
        // copied by the case before it.
        target.Description.clear();
        source.Description = QString::fromLatin1(c.description);
        dst->Options().Features = c.feature ? KSet<TKLR_Feature>{feObjectDescriptions} : KSet<TKLR_Feature>{};
        migrator->DoMigrateDescription(0, &source, c.describableTarget ? static_cast<IKLR_BaseInterface*>(&target) : &plain);
        EXPECT_EQ(target.Description.toStdString(), c.copied);
        EXPECT_EQ(Joined(Messages(0)), c.lostMessage ? lost.toStdString() : "");
    }
}

TEST_F(MigrationFixture, ProgressCountsEveryRuleCallUpToTheListsSize) {
    auto* t = Make<TFakeTable>("T");
    auto* ix = MakePart<TFakeIndex>(t, "IX");
    auto* d = Make<TFakeDomain>("D");
    auto* col = Make<TFakeColumn>("C");  // a kind the driver leaves alone
    // The domain is converted before the table although it stands last in the list. Each line
    // shows the count before the object is added to it: D at 0, T at 1. The two lines for IX come
    // before that of its table and leave the count alone, and the column gives no line at all.
    Run({t, ix, col, d}, {moTableCopyIndices});
    EXPECT_EQ(Joined(QStringList(progress.begin(), progress.end())),
              "0/4 Object \"D\" converted...\n"
              "1/4 Object \"IX\" converted...\n"
              "1/4 Object \"IX\" converted...\n"
              "1/4 Object \"T\" converted...\n"
              "2/4 Finished migrating objects and collecting DDL");
    // D and T count, so the run ends at 2 of 4; the total is the size of the list, not the number
    // of objects made.
    EXPECT_EQ(migrator->ProcessedCount, 2);
    // The list belongs to the caller and may be gone after the run, so the migrator keeps no
    // pointer to it.
    EXPECT_EQ(migrator->ObjectsToMigrate, nullptr);
    // Position 2 is the column. It is passed over without a warning.
    EXPECT_EQ(Joined(Messages(2)), "");
    // An empty list reports only the end
    progress.clear();
    Run({});
    EXPECT_EQ(Joined(QStringList(progress.begin(), progress.end())), "0/0 Finished migrating objects and collecting DDL");
    // The array is sized to the source list in each run, so an empty list also removes the entries
    // of the run before.
    EXPECT_TRUE(messages.empty());
}

// The caller owns the message lists of every run: a migrator that served several runs leaves
// each run's lists with its caller, and frees none of them itself
TEST_F(MigrationFixture, TheMessagesOfEveryRunStayWithTheirCaller) {
    auto* s1 = Make<TFakeSequence>("S1");
    auto* s2 = Make<TFakeSequence>("S2");
    TMigrationMessageList first, second;
    {
        // Lives in an inner block, so it is destroyed before the lists are read below. If it freed
        // them, those reads would fail.
        TDefaultSchemaMigrator one;
        for (int run = 0; run < 3; ++run) {
            // A list discarded after each run, as the script collector does
            TMigrationMessageList discarded;
            TKLR_InterfaceList list(otUnknown), made(otUnknown);
            list.Add(s1);
            TObjIndexToMessageMap m;
            // The array of this pass is destroyed at the end of the pass while the migrator lives
            // on, so the next run must not touch the array it was given before.
            one.MigrateSchema(src, dst, &list, &made, {}, nullptr, nullptr, m, discarded);
            ASSERT_TRUE(discarded[0]);
            // The results are made anew in each pass and have to be freed here, as the list
            // holding them goes out of scope.
            DestroyItems(&made);
        }
        for (TMigrationMessageList* messagesOfRun : {&first, &second}) {
            TKLR_InterfaceList list(otUnknown);
            // A different sequence for each array, so a message written to the wrong one would
            // show in its text.
            list.Add(messagesOfRun == &first ? s1 : s2);
            TObjIndexToMessageMap m;
            one.MigrateSchema(src, dst, &list, results, {}, nullptr, nullptr, m, *messagesOfRun);
        }
    }
    ASSERT_TRUE(first[0]);
    ASSERT_TRUE(second[0]);
    EXPECT_EQ(first[0]->Strings(0), QStringLiteral("Migrated sequence \"S1\""));
    EXPECT_EQ(second[0]->Strings(0), QStringLiteral("Migrated sequence \"S2\""));
}

// An object recorded in an earlier run counts as migrated in the next one
TEST_F(MigrationFixture, ObjectsMigratedWithTheirTableAreSkippedByTheDriverAndInLaterRuns) {
    auto* t = Make<TFakeTable>("T");
    auto* ix = MakePart<TFakeIndex>(t, "IX");
    auto* tr = MakePart<TFakeTrigger>(t, "TR");
    auto* ck = MakePart<TFakeCheck>(t, "CK");
    // The parts are made together with their table. They carry its position, @0, and their
    // messages go to its entry, with the table's own message last. When the driver then reaches
    // the parts at positions 1 to 3, they are already done.
    Run({t, ix, tr, ck}, {moTableCopyIndices, moTableCopyTriggers, moTableCopyConstraints});
    EXPECT_EQ(Joined(Results()), "2 T @0\n5 IX @0\n14 CK @0\n7 TR @0");
    EXPECT_EQ(Joined(Messages(0)), "0 Migrated index \"IX\"\n0 Migrated constaint \"CK\"\n0 Migrated trigger \"TR\"\n0 Migrated table \"T\"");
    EXPECT_EQ(Joined(Messages(1)), "");
    // The record is kept by source object, which is why it outlasts the clearing of the result
    // list below.
    EXPECT_TRUE(migrator->IsObjectMigrated(ix));
    // Listed before its table, the index is migrated alone and again with the table
    auto* t2 = Make<TFakeTable>("T2");
    auto* ix2 = MakePart<TFakeIndex>(t2, "IX2");
    DestroyItems(results);
    // IX2 is made alone at position 0, then again with T2 at position 1, where its name is taken
    // and it becomes IX2_1. IX, done with its table in the first run, is skipped although the
    // result list no longer holds its copy.
    Run({ix2, t2, ix}, {moTableCopyIndices});
    EXPECT_EQ(Joined(Results()), "5 IX2 @0\n2 T2 @1\n5 IX2_1 @1");
    EXPECT_EQ(Joined(Messages(2)), "") << "recorded in the earlier run";
    // The result's relation object is the new table, found by its normalised name
    EXPECT_EQ(Result<IKLR_Index>(2)->GetRelation(), Result<IKLR_Relation>(1));
    // This copy was made before any target table existed, so there was no relation to link it to.
    EXPECT_EQ(Result<IKLR_Index>(0)->GetRelation(), nullptr);
}

namespace {
// A migrator whose table hook renames the tables it makes
class TRenamingMigrator : public TDefaultSchemaMigrator {
public:
    // Called with the new table already made, so the hook can still change its name. Tables other
    // than "A" keep theirs.
    void DoMigrateTable(int, IKLR_Table* source, IKLR_Table* target) override {
        if (source->GetName() == QLatin1String("A")) target->SetName(QStringLiteral("B"));
    }
};
}  // namespace

// A name a hook gives is the name later rules see in the result list
TEST_F(MigrationFixture, ANameGivenByAHookCountsForTheObjectsMigratedLater) {
    migrator = std::make_unique<TRenamingMigrator>();
    auto* a = Make<TFakeTable>("A");
    auto* b = Make<TFakeTable>("B");
    auto* ix = MakePart<TFakeIndex>(b, "IX");
    // The table made from A is renamed to "B" by the hook. The source table B then finds that name
    // taken and becomes "B_1", just as if the clash had come from the source names.
    Run({a, b, ix});
    EXPECT_EQ(Joined(Results()), "2 B @0\n2 B_1 @1\n5 IX @2");
    EXPECT_EQ(Joined(Messages(1)), "1 Renamed object to \"B_1\".\n0 Migrated table \"B\"");
    // The relation is looked up by name, not by source object: the index belongs to source table
    // B, but the first result called "B" is the one made from A.
    EXPECT_EQ(Result<IKLR_Index>(2)->GetRelation(), Result<IKLR_Relation>(0)) << "the first table of that name";
}
