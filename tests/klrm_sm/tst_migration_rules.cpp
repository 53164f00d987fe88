// The migrator's rules of every kind on the fake module: the table family (primary keys,
// columns, enumeration columns, table types), domains and views, and the other kinds with the
// attributes a target refuses; the delimited-name warnings and final messages of every kind; the
// errors that end a run.
#include "MigrationFixture.h"
#include "uKLR_DBExceptions.h"

using namespace migtest;

namespace {

// A migrator of a target with fewer datatypes: BLOBs have no mapping, and a column's length
// "10" becomes "20" for VARCHAR while INTEGER columns turn into BIGINT
class TNarrowMigrator : public TDefaultSchemaMigrator {
public:
    // Returning dtUnknown is how a mapping refuses a type: the column is then dropped with an
    // error message, as the tests of BLOB columns below show. dtInt32 widens to dtInt64, and other
    // types pass through unchanged. The index, the name and the flag play no part in the choice.
    TKLR_Datatype MapDatatype(int, TKLR_Datatype datatype, const QString&, bool) override {
        if (datatype == dtBLOB) return dtUnknown;
        if (datatype == dtInt32) return dtInt64;
        return datatype;
    }
    // Lets the default migrator fill the output references first and then alters one of them, so
    // the subtype, precision and scale stay as the default rules give them. The tests need this to
    // see a length change while the datatype stays the same.
    void ConvertDatatype(int index, TKLR_Datatype datatype, const QString& name, const QString& subtype,
                         const QString& length, const QString& precision, const QString& scale, TKLR_ObjectType type,
                         bool autoInc, TKLR_Datatype& newDatatype, QString& newSubtype, QString& newLength,
                         QString& newPrecision, QString& newScale) override {
        TDefaultSchemaMigrator::ConvertDatatype(index, datatype, name, subtype, length, precision, scale, type, autoInc,
                                                newDatatype, newSubtype, newLength, newPrecision, newScale);
        // Must follow the base call, which gets newLength by reference and could overwrite it. The
        // condition looks at the source length alone: "10" gives "20", while the "8" of the domain
        // test stays "8".
        if (length == QLatin1String("10")) newLength = QStringLiteral("20");
    }
};

}  // namespace

// Four key names pass through the same table. PK_T with the lower-case option becomes pk_t.
// PrimaryKey is dropped to an empty name in either spelling, with no option set, and the
// default-naming option empties even a real name such as PK_T. An empty name still leaves a key
// object with its columns.
TEST_F(MigrationFixture, TheTablesPrimaryKeyIsNamedByTheOptionAndKeepsItsColumns) {
    struct Case {
        const char* pkName;
        TMigrationOptions options;
        const char* expected;
    };
    const Case cases[] = {
        {"PK_T", {moLowerCaseName}, "pk_t"},
        {"PrimaryKey", {}, ""},
        {"PRIMARYKEY", {}, ""},
        {"PK_T", {moTableDefaultPKNaming}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pkName);
        // Empties the list of the round before; the count of 1 and the position 0 used below hold
        // only when the run starts from an empty list.
        DestroyItems(results);
        auto* t = Make<TFakeTable>("T");
        AddColumn(t, "ID")->PrimaryKey = true;
        AddColumn(t, "NAME", dtVarChar)->Length = QStringLiteral("30");
        SetPrimaryKey(t, QString::fromLatin1(c.pkName), {"ID"});
        Run({t}, c.options);
        ASSERT_EQ(results->Count(), 1) << "the key belongs to the table";
        auto* table = Result<IKLR_Table>(0);
        ASSERT_NE(table->GetPrimaryKey(), nullptr);
        EXPECT_EQ(table->GetPrimaryKey()->GetName().toStdString(), c.expected);
        // These compare object identity, not names: the migrated key has to point at the migrated
        // table and at that table's own column object. A key still tied to the source objects
        // would pass a comparison by name.
        EXPECT_EQ(table->GetPrimaryKey()->GetRelation(), table);
        ASSERT_EQ(table->GetPrimaryKey()->GetColumns()->Count(), 1);
        EXPECT_EQ(table->GetPrimaryKey()->GetColumns()->Get(0), table->GetColumns()->Get(0));
        auto* name = Supports<IKLR_Column>(table->GetColumns()->Get(1));
        EXPECT_EQ(name->GetDatatype(), dtVarChar);
        EXPECT_EQ(name->GetLength(), QStringLiteral("30"));
        EXPECT_EQ(name->GetRelation(), table);
    }
    // No key: no key made
    DestroyItems(results);
    // A table without a key must come out with a null key, not an empty one, and with nothing but
    // its final message.
    auto* bare = Make<TFakeTable>("BARE");
    AddColumn(bare, "A");
    Run({bare});
    EXPECT_EQ(Result<IKLR_Table>(0)->GetPrimaryKey(), nullptr);
    EXPECT_EQ(Joined(Messages(0)), "0 Migrated table \"BARE\"");
}

// Four columns go in and two come out. DATA falls to the mapping, XML to the target's list of
// unsupported types, ID turns into dtInt64 and CODE grows from 10 to 20. The key over DATA and ID
// then finds one of its two columns.
TEST_F(MigrationFixture, ColumnsWithoutAMappingAreLeftOutAndTheKeyReportsItsMissingColumn) {
    // Replaced before Run, so that the run uses the narrow mapping in place of the fixture's own
    // migrator.
    migrator = std::make_unique<TNarrowMigrator>();
    auto* t = Make<TFakeTable>("T");
    AddColumn(t, "DATA", dtBLOB);
    AddColumn(t, "ID");
    AddColumn(t, "CODE", dtVarChar)->Length = QStringLiteral("10");
    AddColumn(t, "XML", dtXML);
    // XML takes another way out than the BLOB: the narrow migrator returns dtXML as it is, and it
    // is the target that refuses it. Both ways end in the same message text.
    dst->Options().UnsupportedDatatypes = {dtXML};
    SetPrimaryKey(t, "PK_T", {"DATA", "ID"});
    Run({t});
    auto* table = Result<IKLR_Table>(0);
    ASSERT_EQ(table->GetColumns()->Count(), 2);
    EXPECT_EQ(Supports<IKLR_Column>(table->GetColumns()->Get(0))->GetDatatype(), dtInt64);
    // The key keeps both names of the source, but its column list holds just the column that
    // exists in the new table. This difference, two names against one column, is what message 3
    // reports.
    EXPECT_EQ(table->GetPrimaryKey()->GetColumnNames()->Lines(), QStringList({"DATA", "ID"}));
    EXPECT_EQ(table->GetPrimaryKey()->GetColumns()->Count(), 1);
    const QStringList m = Messages(0);
    ASSERT_EQ(m.size(), 5) << Joined(m);
    // The messages follow the column order, then comes the key, then the final line of the table.
    // The datatype's own text in the middle is left unchecked, hence the separate tests of the
    // start and the end.
    EXPECT_TRUE(m[0].startsWith("2 Unable to map datatype \"")) << m[0].toStdString();
    EXPECT_TRUE(m[0].endsWith("\" for column \"DATA\" or datatype not supported - column not migrated.")) << m[0].toStdString();
    // The length changes with its type kept; the INTEGER that became BIGINT gives no warning
    EXPECT_EQ(m[1].toStdString(), "1 Length for column \"CODE\" has changed.");
    EXPECT_TRUE(m[2].endsWith("\" for column \"XML\" or datatype not supported - column not migrated.")) << m[2].toStdString();
    EXPECT_EQ(m[3].toStdString(), "2 Unable to find all Primary Key columns in the destination table, primary key not properly migrated.");
    EXPECT_EQ(m[4].toStdString(), "0 Migrated table \"T\"");
}

// One source table goes through four runs against a changing target. The settings of the target
// carry over from run to run unless they are assigned again, so the order of the blocks matters.
TEST_F(MigrationFixture, ColumnAttributesDomainsDefaultsAndComputedColumnsBetweenServerTypes) {
    auto* t = Make<TFakeTable>("T");
    auto* a = AddColumn(t, "A", dtVarChar);
    a->Length = QStringLiteral("5");
    a->Subtype = QStringLiteral("sub");
    a->NotNull = true;
    a->DomainName = QStringLiteral("dbo.D_NAME");
    a->Default = QStringLiteral("'x'");
    a->DefaultValue = QStringLiteral("'bound'");
    a->AutoInc = true;
    AddColumn(t, "TOTAL")->ComputedBy = QStringLiteral("(A || A)");
    // Equal server types: everything goes, the computed column too
    Run({t}, {}, {MIG_OWNER_EXISTING});
    auto* table = Result<IKLR_Table>(0);
    ASSERT_EQ(table->GetColumns()->Count(), 2);
    auto* na = Impl<TFakeColumn>(table->GetColumns()->Get(0));
    // With equal server types and the existing-owner option each attribute checked here arrives
    // unchanged, including the dbo. prefix of the domain name.
    EXPECT_EQ(na->Subtype, QStringLiteral("sub"));
    EXPECT_TRUE(na->NotNull);
    EXPECT_TRUE(na->AutoInc);
    EXPECT_EQ(na->DomainName, QStringLiteral("dbo.D_NAME"));
    EXPECT_EQ(na->Default, QStringLiteral("'x'"));
    EXPECT_EQ(Supports<IKLR_Column>(table->GetColumns()->Get(1))->GetComputedBy(), QStringLiteral("(A || A)"));
    // Another type, without default objects while the source has them: the bound default,
    // the domain without its owner, no computed column, the auto-increment refused
    dst->Type = stMySQL;
    // Default and DefaultValue hold different texts, 'x' and 'bound', so that the result shows
    // which one was taken. With otDefault unsupported it is 'bound'.
    dst->Options().UnsupportedTypes = {otDefault};
    // The set names attributes that the fake target turns down. The migrator has to notice the
    // refusal, leave the attribute unset and write the warning checked below.
    Refused().insert(QStringLiteral("AutoInc"));
    DestroyItems(results);
    Run({t});
    table = Result<IKLR_Table>(0);
    ASSERT_EQ(table->GetColumns()->Count(), 1);
    na = Impl<TFakeColumn>(table->GetColumns()->Get(0));
    // Two things differ from the first run, the server type and the missing existing-owner option,
    // so this line alone does not tell which of them strips the dbo. prefix.
    EXPECT_EQ(na->DomainName, QStringLiteral("D_NAME"));
    EXPECT_EQ(na->Default, QStringLiteral("'bound'"));
    EXPECT_FALSE(na->AutoInc);
    EXPECT_EQ(Joined(Messages(0)),
              "1 Target datasource doesn't support \"auto-inc\" attribute for column \"A\".\n"
              "1 Computed column \"TOTAL\" not migrated.\n"
              "0 Migrated table \"T\"");
    // A target without domains, with no domains asked for
    dst->Options().UnsupportedTypes = {otDomain};
    DestroyItems(results);
    Run({t});
    // The refusal of AutoInc is still in force and gives a message of its own, so only the first
    // line is compared. value(0) yields an empty string for an empty list, so a missing message
    // fails the comparison and does not stop the program.
    EXPECT_EQ(Messages(0).value(0).toStdString(), "1 Domain for column \"A\" ignored.");
    DestroyItems(results);
    Run({t}, {moTableNoDomains});
    EXPECT_EQ(Impl<TFakeColumn>(Result<IKLR_Table>(0)->GetColumns()->Get(0))->DomainName, QString());
}

// One enumeration column yields two results, the table and a check constraint on it. The
// constraint is a separate object in the list and not a part of the table, as the count of 2
// shows.
TEST_F(MigrationFixture, AnEnumerationColumnBecomesAVarcharWithACheckOfItsValues) {
    auto* t = Make<TFakeTable>("T");
    auto* e = AddColumn(t, "Kind", dtEnum);
    // This text serves the warning only. The third value differs on purpose from the list set
    // next, 'ccc' against c'c, so the check's source can be seen to come from the value list and
    // not from this text.
    e->TypeText = QStringLiteral("ENUM('a','bb','ccc')");
    e->SetEnumValues(KStringList({"a", "bb", "c'c"}));
    e->NotNull = true;
    dst->Options().UnsupportedDatatypes = {dtEnum};
    dst->DelimitNames = true;
    // Eight characters is exactly the length of C_T_Kind, the name expected for the generated
    // check. The limit applies to names the migrator makes up as well as to those it copies.
    dst->Options().MaxIdentifierLength = 8;
    Run({t});
    ASSERT_EQ(results->Count(), 2);
    auto* column = Supports<IKLR_Column>(Result<IKLR_Table>(0)->GetColumns()->Get(0));
    EXPECT_EQ(column->GetDatatype(), dtVarChar);
    // The longest value decides the length: a has 1 character, bb has 2 and c'c has 3. The quote
    // is counted once here, although it is doubled inside the check's source.
    EXPECT_EQ(column->GetLength(), QStringLiteral("3"));
    EXPECT_TRUE(column->GetNotNULL());
    auto* check = Result<IKLR_CheckConstraint>(1);
    ASSERT_NE(check, nullptr);
    // The column name is quoted because the target delimits names, and the quote inside the third
    // value is doubled, as a SQL string literal requires.
    EXPECT_EQ(check->GetCheckSource(), QStringLiteral("\"Kind\" IN ('a', 'bb', 'c''c')"));
    EXPECT_EQ(check->GetName(), QStringLiteral("C_T_Kind")) << "cut to the target's length";
    EXPECT_EQ(check->GetRelation(), Result<IKLR_Relation>(0));
    // Both results point to source object 0, so messages about creating the check later can be
    // filed under the table it came from.
    EXPECT_EQ(map, TObjIndexToMessageMap({0, 0}));
    EXPECT_EQ(Joined(Messages(0)),
              "1 Name for column \"Kind\" has become a delimited identifier.\n"
              "1 Datatype \"ENUM('a','bb','ccc')\" for column \"Kind\" will be mapped to VARCHAR and a CHECK CONSTRAINT will be created.\n"
              "0 Migrated table \"T\"");
    // An enumeration without values ends the run; what was recorded stays
    auto* t2 = Make<TFakeTable>("T2");
    AddColumn(t2, "E", dtEnum);
    DestroyItems(results);
    try {
        // The sequence is migrated before the table throws, so its message can prove that a
        // failing run keeps what it had already recorded.
        Run({Make<TFakeSequence>("S"), t2});
        FAIL() << "an enumeration without values";
    } catch (const EAssertionFailed& x) {
        EXPECT_TRUE(x.Message().contains(QLatin1String("Modules\\uSchemaMigration"))) << x.Message().toStdString();
    }
    EXPECT_EQ(Joined(Messages(0)), "0 Migrated sequence \"S\"");
}

// A refused table type must not lose the table: it is made as a permanent one with a warning. The
// normal table runs under the same refusal and gets its final message alone, so the warning
// depends on the source's type and not on the refusal by itself.
TEST_F(MigrationFixture, ATableTypeTheTargetRefusesLeavesAPermanentTable) {
    Refused().insert(QStringLiteral("TableType"));
    for (TKLR_TableType type : {tabNormal, tabGlobalTemporary}) {
        auto* t = Make<TFakeTable>("T");
        t->TableType = type;
        DestroyItems(results);
        Run({t});
        EXPECT_EQ(Messages(0).size(), type == tabNormal ? 1 : 2) << Joined(Messages(0));
        if (type != tabNormal) {
            EXPECT_EQ(Messages(0)[0].toStdString(),
                      "1 Non-normal table types (eg: temporary) not supported, table changed to permanent table.");
        }
    }
    // With the refusal lifted the temporary type goes through, and the on-commit rule goes with
    // it.
    Refused().clear();
    auto* t = Make<TFakeTable>("T");
    t->TableType = tabGlobalTemporary;
    t->OnCommit = tcbPreserveRows;
    DestroyItems(results);
    Run({t});
    EXPECT_EQ(Impl<TFakeTable>(results->Get(0))->TableType, tabGlobalTemporary);
    EXPECT_EQ(Impl<TFakeTable>(results->Get(0))->OnCommit, tcbPreserveRows);
}

// The view is listed before the domain, and the two server types differ at first. This shows the
// order of the results, the narrowed datatypes, and the check constraint that is kept only between
// equal types.
TEST_F(MigrationFixture, DomainsAndViewsBetweenServerTypes) {
    migrator = std::make_unique<TNarrowMigrator>();
    auto* d = Make<TFakeDomain>("D");
    d->Datatype = dtInt32;
    d->Length = QStringLiteral("8");
    d->Precision = QStringLiteral("15");
    d->Scale = QStringLiteral("2");
    d->NotNull = true;
    d->Check = QStringLiteral("VALUE > 0");
    d->Default = QStringLiteral("1");
    auto* v = Make<TFakeView>("V");
    v->SetViewSource(KStringList({"select A, B", "from T"}));
    // A passes the narrow mapping and B, a BLOB, does not, so the view is to lose one of its two
    // columns.
    for (auto [name, type] : {std::pair{"A", dtVarChar}, std::pair{"B", dtBLOB}}) {
        auto* c = new TFakeColumn;
        c->SetName(QLatin1String(name));
        c->Datatype = type;
        c->SetRelation(v);
        v->AddColumn(c);
    }
    dst->Type = stMySQL;
    Run({v, d});
    // Each entry reads as kind number, name and position in the run's list. The domain comes out
    // first although it was listed second, hence 6 D @1 before 3 V @0. Messages are looked up by
    // the position after the @, so Messages(1) belongs to the domain, which is result 0.
    ASSERT_EQ(Joined(Results()), "6 D @1\n3 V @0");
    auto* nd = Impl<TFakeDomain>(results->Get(0));
    EXPECT_EQ(nd->Datatype, dtInt64);
    // The length 8 is left alone because the narrow migrator changes only 10; precision and scale
    // come through even though the datatype went from dtInt32 to dtInt64.
    EXPECT_EQ(QStringList({nd->Length, nd->Precision, nd->Scale}), QStringList({"8", "15", "2"}));
    EXPECT_TRUE(nd->NotNull);
    EXPECT_EQ(nd->Default, QStringLiteral("1"));
    EXPECT_EQ(nd->Check, QString()) << "between different server types";
    // The text after the bar is the detail of the message: the constraint that was left behind is
    // kept there, so that it can be added by hand.
    EXPECT_EQ(Joined(Messages(1)), "1 Check constraint for domain \"D\" not migrated.|Constraint: VALUE > 0\n0 Migrated domain \"D\"");
    auto* nv = Result<IKLR_View>(1);
    // The source of the view is copied as it stands and still selects B, although B is missing
    // from the column list checked next.
    EXPECT_EQ(nv->GetViewSource()->Lines(), QStringList({"select A, B", "from T"}));
    ASSERT_EQ(nv->GetColumns()->Count(), 1);
    EXPECT_EQ(Supports<IKLR_Column>(nv->GetColumns()->Get(0))->GetRelation(), nv);
    EXPECT_EQ(Joined(Messages(0)), "2 Unable to map datatype for column \"B\" - column not migrated.\n0 Migrated view \"V\"");
    // Between equal types the check goes with the domain
    dst->Type = src->Type;
    DestroyItems(results);
    Run({d});
    EXPECT_EQ(Impl<TFakeDomain>(results->Get(0))->Check, QStringLiteral("VALUE > 0"));
    EXPECT_EQ(Joined(Messages(0)), "0 Migrated domain \"D\"");
}

// Both columns use the same domain, and the domain is in the run's list too, which gives three
// occasions to migrate it. It must come out once, ahead of the table that needs it, and under its
// own position 1, not the table's 0.
TEST_F(MigrationFixture, TheDomainsOfATablesColumnsGoFirstAndOnce) {
    auto* d = Make<TFakeDomain>("D_ID");
    auto* t = Make<TFakeTable>("T");
    for (const char* name : {"A", "B"}) {
        auto* c = AddColumn(t, name);
        c->Domain = d;
        c->DomainName = QStringLiteral("D_ID");
    }
    Run({t, d}, {moTableCopyDomains});
    EXPECT_EQ(Joined(Results()), "6 D_ID @1\n2 T @0") << "the listed domain is not migrated again";
    dst->Options().UnsupportedTypes = {otDomain};
    DestroyItems(results);
    migrator = std::make_unique<TDefaultSchemaMigrator>();
    Run({t}, {moTableCopyDomains});
    // When the target has no domains the copy option adds nothing, and the table is migrated
    // alone.
    EXPECT_EQ(Joined(Results()), "2 T @0");
}

// Per kind: a name the target delimits gives the kind's warning, then its final message
TEST_F(MigrationFixture, EveryKindReportsADelimitedNameAndItsFinalMessage) {
    dst->DelimitNames = true;
    auto* table = Make<TFakeTable>("Tab");
    // The word in the warning and the word in the final message are held apart because they are
    // not the same for constraints. The texts are compared exactly, so a change to either wording
    // in the migrator shows up here.
    struct Case {
        IKLR_BaseInterface* object;
        const char* kind;
        const char* final;
    };
    // The key belongs to the table but is run as an object of its own. When the table itself is
    // run, no copy option is set, so the key adds no messages to the table's two.
    auto* fk = MakePart<TFakeForeignKey>(table, "Fk");
    const Case cases[] = {
        {table, "table", "table"},
        {Make<TFakeDomain>("Dom"), "domain", "domain"},
        {Make<TFakeView>("Vw"), "view", "view"},
        {Make<TFakeSequence>("Seq"), "sequence", "sequence"},
        {Make<TFakeExternalFunction>("Ext"), "external function", "external function"},
        {Make<TFakeException>("Exc"), "exception", "exception"},
        {Make<TFakeDefault>("Def"), "Default", "Default"},
        {Make<TFakeRule>("Rul"), "Rule", "Rule"},
        {Make<TFakeAlias>("Ali"), "Alias", "Alias"},
        {Make<TFakeStoredModule>("Mod"), "module", "module"},
        {Make<TFakeProcedure>("Proc"), "procedure", "procedure"},
        {Make<TFakeFunction>("Fun"), "function", "function"},
        {MakePart<TFakeIndex>(table, "Ix"), "index", "index"},
        {fk, "constraint", "constaint"},
        {MakePart<TFakeTrigger>(table, "Trg"), "trigger", "trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DestroyItems(results);
        Run({c.object});
        const QString name = c.object->GetName();
        EXPECT_EQ(Joined(Messages(0)),
                  Joined({QStringLiteral("1 Name for %1 \"%2\" has become a delimited identifier.").arg(QLatin1String(c.kind), name),
                          QStringLiteral("0 Migrated %1 \"%2\"").arg(QLatin1String(c.final), name)}));
        // Guards the reads of result 0 below, which would make no sense on an empty list.
        ASSERT_GE(results->Count(), 1);
        EXPECT_EQ(GetObjectType(results->Get(0)), GetObjectType(c.object));
        EXPECT_EQ(results->Get(0)->GetName(), name);
        EXPECT_EQ(map.at(0), 0);
    }
}

// Each object gets values that differ from the defaults, so that an attribute left uncopied shows.
// The checks pick the results by their place after sorting, not by their place in the run's list.
TEST_F(MigrationFixture, KindsCopyTheirOwnAttributes) {
    auto* s = Make<TFakeSequence>("S");
    s->SetCurrentValue(42);
    s->Initial = 3;
    s->Increment = 5;
    s->MaxValue = 99;
    auto* x = Make<TFakeException>("X");
    x->Message = QStringLiteral("it's wrong");
    auto* def = Make<TFakeDefault>("DF");
    def->Value = QStringLiteral("0");
    auto* rule = Make<TFakeRule>("R");
    rule->RuleSource = QStringLiteral("@v > 0");
    auto* alias = Make<TFakeAlias>("AL");
    alias->RefSchema = QStringLiteral("other");
    alias->RefName = QStringLiteral("T");
    alias->RefType = otView;
    auto* mod = Make<TFakeStoredModule>("M");
    mod->Header->Lines = KStringList({"header"});
    mod->Body->Lines = KStringList({"body"});
    Run({s, x, def, rule, alias, mod}, {moSequenceCopyValue});
    // The default and the rule move ahead of the sequence, so the numbers used below follow this
    // order: the sequence is result 2 although it was listed first, and the default is result 0
    // although it was listed third.
    ASSERT_EQ(Joined(Results()), "26 DF @2\n27 R @3\n11 S @0\n15 X @1\n1 AL @4\n23 M @5");
    auto* ns = Impl<TFakeSequence>(results->Get(2));
    EXPECT_EQ(ns->GetCurrentValue(), 42);
    EXPECT_EQ(QList<int64_t>({ns->Initial, ns->Increment, ns->MaxValue}), QList<int64_t>({3, 5, 99}));
    EXPECT_EQ(Supports<IKLR_Exception>(results->Get(3))->GetMessage(), QStringLiteral("it's wrong"));
    EXPECT_EQ(Supports<IKLR_Default>(results->Get(0))->GetDefaultValue(), QStringLiteral("0"));
    EXPECT_EQ(Supports<IKLR_Rule>(results->Get(1))->GetRuleSource(), QStringLiteral("@v > 0"));
    auto* na = Impl<TFakeAlias>(results->Get(4));
    EXPECT_EQ(QStringList({na->RefSchema, na->RefName}), QStringList({"other", "T"}));
    // The source refers to a view, yet the new alias reads otTable. Its referenced schema and name
    // are carried over, its referenced kind is not.
    EXPECT_EQ(na->RefType, otTable) << "the referenced kind is not copied";
    auto* nm = Impl<TFakeStoredModule>(results->Get(5));
    EXPECT_EQ(nm->Header->Lines.Lines(), QStringList({"header"}));
    EXPECT_EQ(nm->Body->Lines.Lines(), QStringList({"body"}));
    EXPECT_TRUE(nm->HasBody);
    // Without the option the current value stays the factory's
    DestroyItems(results);
    // The same sequence with the value 42 now yields 0: the current value needs
    // moSequenceCopyValue.
    Run({s});
    EXPECT_EQ(Supports<IKLR_Sequence>(results->Get(0))->GetCurrentValue(), 0);
}

// The parameters are shared between the source routines, in1 by P and F and in2 by P and FR, so
// the migrator has to make new ones for each routine. It must not move the source's own.
TEST_F(MigrationFixture, RoutinesKeepTheirParametersAndReportRefusedAttributes) {
    TFakeParameter& in1 = *Make<TFakeParameter>("a in");
    TFakeParameter& in2 = *Make<TFakeParameter>("B");
    TFakeParameter& out1 = *Make<TFakeParameter>("R");
    TFakeParameter& result = *Make<TFakeParameter>("RES");
    in1.Datatype = dtVarChar;
    in1.Length = QStringLiteral("10");
    in1.ParamDefault = QStringLiteral("'x'");
    out1.Type = rptOut;
    result.Type = rptResult;
    auto* p = Make<TFakeProcedure>("P");
    p->SetProcedureSource(KStringList({"begin", "end"}));
    p->Inputs = {&in1, &in2};
    p->Outputs = {&out1};
    auto* f = Make<TFakeFunction>("F");
    f->Lines = KStringList({"return 1;"});
    f->Inputs = {&in1};
    auto* fr = Make<TFakeFunction>("FR");
    fr->Inputs = {&in2};
    fr->Result = &result;
    // The two refusals separate the kinds: the procedure reports only the deterministic attribute,
    // while the function reports both. They are errors of level 2, yet the routines are still
    // made.
    Refused().insert(QStringLiteral("Deterministic"));
    Refused().insert(QStringLiteral("NullCallBehaviour"));
    Run({p, f, fr}, {moNormalizeName, moUpperCaseName});
    auto* np = Impl<TFakeProcedure>(results->Get(0));
    EXPECT_EQ(np->GetProcedureSource()->Lines(), QStringList({"begin", "end"}));
    ASSERT_EQ(np->Inputs.size(), 2u);
    ASSERT_EQ(np->Outputs.size(), 1u);
    // The list holds interfaces, and the fields of the fake can be read only through the object
    // behind them. The cast relies on the fake factory having made the parameter.
    auto* np1 = static_cast<TFakeParameter*>(np->Inputs[0]->GetImplementor());
    EXPECT_EQ(np1->GetName(), QStringLiteral("a in")) << "parameter names are kept as they are";
    EXPECT_EQ(np1->Datatype, dtVarChar);
    EXPECT_EQ(np1->Length, QStringLiteral("10"));
    EXPECT_EQ(np1->ParamDefault, QStringLiteral("'x'"));
    // The copied parameter points to the new procedure, not to the source routine it was copied
    // from.
    EXPECT_EQ(np1->Routine, static_cast<IKLR_Routine*>(np));
    EXPECT_EQ(np->Outputs[0]->GetName(), QStringLiteral("R"));
    EXPECT_EQ(Joined(Messages(0)), "2 Target datasource doesn't support the \"deterministic\" attribute.\n0 Migrated procedure \"P\"");
    auto* nf = Impl<TFakeFunction>(results->Get(1));
    EXPECT_EQ(nf->Lines.Lines(), QStringList({"return 1;"}));
    EXPECT_EQ(nf->Inputs.size(), 1u);
    EXPECT_EQ(nf->Result, nullptr) << "a function without result has its inputs only";
    EXPECT_EQ(Joined(Messages(1)),
              "2 Target datasource doesn't support the \"deterministic\" attribute.\n"
              "2 Target datasource doesn't support the \"null call behaviour\" attribute.\n0 Migrated function \"F\"");
    auto* nfr = Impl<TFakeFunction>(results->Get(2));
    ASSERT_NE(nfr->Result, nullptr);
    EXPECT_EQ(nfr->Result->GetName(), QStringLiteral("RES"));
    // The earlier refusals are dropped first; otherwise their messages would stand beside the SQL
    // indication message and the exact comparison would fail.
    Refused().clear();
    Refused().insert(QStringLiteral("SQLIndication"));
    DestroyItems(results);
    Run({p});
    EXPECT_EQ(Joined(Messages(0)), "2 Target datasource doesn't support the \"SQL indication\" attribute.\n0 Migrated procedure \"P\"");
}

// The full text index is listed twice on purpose. A second listing would say nothing new if a
// refused index were recorded as done, so the repeated error proves that it was tried again.
TEST_F(MigrationFixture, IndicesTheTargetCannotHoldAreReportedAndTriedAgainLater) {
    auto* t = Make<TFakeTable>("T");
    auto* ft = MakePart<TFakeIndex>(t, "FT");
    ft->FullText = true;
    auto* ex = MakePart<TFakeIndex>(t, "EX");
    ex->Expression = QStringLiteral("upper(NAME)");
    Run({ft, ex, ft});
    EXPECT_EQ(results->Count(), 0);
    const std::string full = "2 Target datasource doesn't support full text indices, index \"FT\" (table \"T\") not migrated.";
    EXPECT_EQ(Joined(Messages(0)), full);
    EXPECT_EQ(Joined(Messages(2)), full) << "not recorded as migrated, so tried again";
    EXPECT_EQ(Joined(Messages(1)), "2 Target datasource doesn't support expression indices, index \"EX\" (table \"T\") not migrated.");
    // Refused indices count as processed as well: three entries give 3, although no result was
    // made.
    EXPECT_EQ(migrator->ProcessedCount, 3);
    // Once the target has both features the same two indices are made, so the refusals above came
    // from the feature set and not from the indices.
    dst->Options().Features = {feFullTextIndices, feExpressionIndices};
    DestroyItems(results);
    Run({ft, ex});
    EXPECT_EQ(Joined(Results()), "5 FT @0\n5 EX @1");
    EXPECT_TRUE(Result<IKLR_Index>(0)->GetFullTextIndex());
    EXPECT_EQ(Result<IKLR_Index>(1)->GetExpression(), QStringLiteral("upper(NAME)"));
}

// The rule turns on the number of columns. One column needs no warning, since its own order says
// everything. With A descending and B ascending a target without the feature gets a plain
// descending index and a warning, and a target with it keeps both orders.
TEST_F(MigrationFixture, AMultidirectionalIndexTakesItsFirstColumnsOrderWhereTheTargetHasNone) {
    struct Case {
        QStringList columns;
        TIndexSortOrder first;
        bool targetHasThem;
        const char* warning;
    };
    const Case cases[] = {
        {{"A"}, soDescending, false, nullptr},
        {{"A", "B"}, soAscending, false, "(ASC)."},
        {{"A", "B"}, soDescending, false, "(DESC)."},
        {{"A", "B"}, soDescending, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns.join(",").toStdString() + (c.warning ? c.warning : ""));
        auto* t = Make<TFakeTable>("T");
        auto* ix = MakePart<TFakeIndex>(t, "IX");
        ix->SetColumnNames(KStringList(c.columns));
        ix->SortOrder = soMultiDirectional;
        // Two orders are set even for the one-column case, so the missing warning there must come
        // from the number of columns and not from the number of orders.
        ix->ColumnOrders = {c.first, soAscending};
        // Assigned anew in each round, so that the feature given to one case does not reach the
        // next.
        dst->Options().Features = c.targetHasThem ? KSet<TKLR_Feature>{feMultiDirectionalIndices} : KSet<TKLR_Feature>{};
        DestroyItems(results);
        Run({ix});
        auto* made = Impl<TFakeIndex>(results->Get(0));
        EXPECT_EQ(made->SortOrder, c.targetHasThem ? soMultiDirectional : c.first);
        if (c.targetHasThem) {
            EXPECT_EQ(made->ColumnOrders, std::vector<TIndexSortOrder>({soDescending, soAscending}));
        }
        const QStringList m = Messages(0);
        // A case without a warning must have its final message and nothing else; the null pointer
        // in the table stands for that.
        EXPECT_EQ(m.size(), c.warning ? 2 : 1) << Joined(m);
        if (c.warning) {
            EXPECT_EQ(m[0], QStringLiteral("1 Target datasource doesn't support multidirectional indices, index \"IX\" "
                                           "defaulted to first column sort-order %1")
                                .arg(QLatin1String(c.warning)));
        }
    }
}

// Three runs: all kinds with normalised names, the foreign key alone with its rules refused, and a
// target without check constraints. The names with spaces show which references are normalised
// along with the object's own name.
TEST_F(MigrationFixture, ConstraintsOfEveryKindAndTheTypesTheTargetLacks) {
    auto* t = Make<TFakeTable>("Order Lines");
    auto* fk = MakePart<TFakeForeignKey>(t, "FK");
    fk->SetRefRelationName(QStringLiteral("Cust Omer"));
    fk->RefOwner = QStringLiteral("Admin");
    fk->RefConstraint = QStringLiteral("PK Cust");
    fk->UpdateRule = rrCascade;
    fk->DeleteRule = rrSetNULL;
    fk->SetReferringColumnNames(KStringList({"C ID"}));
    fk->SetReferredColumnNames(KStringList({"ID"}));
    auto* ck = MakePart<TFakeCheck>(t, "CK");
    ck->Source = QStringLiteral("A > 0");
    auto* uq = MakePart<TFakeUnique>(t, "UQ");
    uq->SetColumnNames(KStringList({"A", "B"}));
    // The table is part of the run, so the constraints can be tied to the new table. Only the
    // normalise option is set, which removes the space: Order Lines becomes OrderLines, without an
    // underscore.
    Run({t, fk, ck, uq}, {moNormalizeName});
    ASSERT_EQ(Joined(Results()), "2 OrderLines @0\n14 FK @1\n14 CK @2\n14 UQ @3");
    auto* nfk = Impl<TFakeForeignKey>(results->Get(1));
    EXPECT_EQ(nfk->GetRelation(), Result<IKLR_Relation>(0)) << "found through the normalised name";
    EXPECT_EQ(nfk->GetRelationName(), QStringLiteral("OrderLines"));
    EXPECT_EQ(nfk->RefOwner, QString()) << "without the existing-owner option";
    EXPECT_EQ(nfk->GetRefRelationName(), QStringLiteral("CustOmer"));
    EXPECT_EQ(nfk->RefConstraint, QStringLiteral("PKCust"));
    EXPECT_EQ(QList<int>({nfk->UpdateRule, nfk->DeleteRule}), QList<int>({rrCascade, rrSetNULL}));
    EXPECT_EQ(nfk->GetReferringColumnNames()->Lines(), QStringList({"CID"}));
    EXPECT_EQ(nfk->GetReferredColumnNames()->Lines(), QStringList({"ID"}));
    EXPECT_EQ(Supports<IKLR_CheckConstraint>(results->Get(2))->GetCheckSource(), QStringLiteral("A > 0"));
    EXPECT_EQ(Supports<IKLR_UniqueConstraint>(results->Get(3))->GetColumnNames()->Lines(), QStringList({"A", "B"}));
    // With the existing owner, and rules the target refuses
    Refused().insert(QStringLiteral("UpdateRule"));
    Refused().insert(QStringLiteral("DeleteRule"));
    DestroyItems(results);
    migrator = std::make_unique<TDefaultSchemaMigrator>();
    Run({fk}, {}, {MIG_OWNER_EXISTING});
    // The referenced owner survives only with the existing-owner option; the first run, without
    // it, left this empty.
    EXPECT_EQ(Impl<TFakeForeignKey>(results->Get(0))->RefOwner, QStringLiteral("Admin"));
    EXPECT_EQ(Joined(Messages(0)),
              "1 Target datasource doesn't support \"update rule\" attribute.\n"
              "1 Target datasource doesn't support \"delete rule\" attribute.\n"
              "0 Migrated constaint \"FK\"");
    // A constraint type the target lacks: one error, counted, nothing made; with its table too
    dst->Options().UnsupportedConstraints = {ctCheckConstraint};
    // Without this the rule warnings of the foreign key, which the table now brings along, would
    // be added to the messages and could shift the position read below.
    Refused().clear();
    DestroyItems(results);
    migrator = std::make_unique<TDefaultSchemaMigrator>();
    // The check is refused twice, once as a listed object and once as a part of its table, and is
    // reported under each of them.
    Run({ck, t}, {moTableCopyConstraints});
    const std::string refused = "2 Constraint type for constraint \"CK\" not supported in target datasource.";
    EXPECT_EQ(Joined(Messages(0)), refused);
    EXPECT_EQ(Messages(1).value(1).toStdString(), refused);
    // The two listed objects are counted, the refused check among them. The constraints that came
    // along with the table are not, although the refusal is written to its messages again.
    EXPECT_EQ(migrator->ProcessedCount, 2);
    // Constraints copied with a table carry the table's position, 1, and not one of their own.
    EXPECT_EQ(Joined(Results()), "2 Order Lines @1\n14 FK @1\n14 UQ @1");
}

// A name the source server made for a key declared without one is left to a target server of
// the family, which makes such names itself (its numbering would have given it to another key
// meanwhile); a target that makes none keeps it, and a given name is kept everywhere
TEST_F(MigrationFixture, ConstraintNamesTheSourceServerMadeAreLeftToATargetThatMakesItsOwn) {
    // The three names mark the bounds of the rule. INTEG_9 counts as made by the server,
    // rdb$foreign3 does too in spite of its lower case, and INTEG_9_OWN does not, because more
    // text follows the number.
    auto* t = Make<TFakeTable>("T");
    auto* made = MakePart<TFakeForeignKey>(t, "INTEG_9");
    made->SetRefRelationName(QStringLiteral("P"));
    auto* check = MakePart<TFakeCheck>(t, "rdb$foreign3");
    auto* given = MakePart<TFakeUnique>(t, "INTEG_9_OWN");
    struct Case { TKLR_SchemaType target; const char* results; };
    // The two spaces in an expected entry enclose an empty name: the constraint is made, but
    // unnamed. MySQL, outside the family, receives the names as they are.
    for (const Case& c : {Case{stFirebird, "14  @0\n14  @1\n14 INTEG_9_OWN @2"}, Case{stInterBase, "14  @0\n14  @1\n14 INTEG_9_OWN @2"},
                          Case{stMySQL, "14 INTEG_9 @0\n14 rdb$foreign3 @1\n14 INTEG_9_OWN @2"}}) {
        SCOPED_TRACE(int(c.target));
        dst->Type = c.target;
        DestroyItems(results);
        migrator = std::make_unique<TDefaultSchemaMigrator>();
        Run({made, check, given});
        EXPECT_EQ(Joined(Results()), c.results);
        EXPECT_EQ(Impl<TFakeForeignKey>(results->Get(0))->GetRefRelationName(), QStringLiteral("P"));
        EXPECT_EQ(Joined(Messages(0)), "0 Migrated constaint \"INTEG_9\"") << "the message names the source's key";
    }
}

// The trigger runs twice, first with nothing refused and then with three attributes refused. The
// second run must still carry over the source, the timing, the operations and the inactive state.
TEST_F(MigrationFixture, TriggersKeepWhatTheTargetTakesAndReportTheRest) {
    auto* t = Make<TFakeTable>("T");
    auto* tr = MakePart<TFakeTrigger>(t, "TR");
    tr->Source = QStringLiteral("begin end");
    tr->Timing = {tftAfter};
    tr->Operations = {tfoInsert, tfoUpdate};
    tr->Active = false;
    tr->When = QStringLiteral("new.A > 0");
    tr->OldAs = QStringLiteral("o");
    tr->NewAs = QStringLiteral("n");
    tr->SetForUpdateOfColumns(KStringList({"A"}));
    Run({tr});
    auto* n = Impl<TFakeTrigger>(results->Get(0));
    // The table's name is enough for the trigger. The link to an object is made only when the
    // table is among the results, so code that reads the relation must expect null here.
    EXPECT_EQ(n->GetRelation(), nullptr) << "its table is not in the result list";
    EXPECT_EQ(n->GetRelationName(), QStringLiteral("T"));
    EXPECT_EQ(QStringList({n->When, n->OldAs, n->NewAs}), QStringList({"new.A > 0", "o", "n"}));
    EXPECT_EQ(n->GetForUpdateOfColumns()->Lines(), QStringList({"A"}));
    for (const char* refused : {"WhenCondition", "References", "ForUpdateOfColumns"}) Refused().insert(QLatin1String(refused));
    DestroyItems(results);
    migrator = std::make_unique<TDefaultSchemaMigrator>();
    Run({tr});
    n = Impl<TFakeTrigger>(results->Get(0));
    EXPECT_EQ(n->Source, QStringLiteral("begin end"));
    EXPECT_EQ(n->Timing, TKLR_TriggerFireTiming{tftAfter});
    EXPECT_EQ(n->Operations, tr->Operations);
    EXPECT_FALSE(n->Active);
    // A refused condition stays empty on the new trigger, and the loss is reported as an error of
    // level 2. The trigger itself is still made and gets its final message.
    EXPECT_EQ(n->When, QString());
    EXPECT_EQ(Joined(Messages(0)),
              "2 Target datasource doesn't support changing the \"old\" or \"new\" references.\n"
              "2 Target datasource doesn't support conditional triggers.\n"
              "2 Target datasource doesn't support firing for specified columns only.\n"
              "0 Migrated trigger \"TR\"");
}

// A kind the target factory does not make ends the run with an assertion error; the messages
// recorded before it stay
TEST_F(MigrationFixture, AKindTheTargetFactoryDoesNotMakeEndsTheRun) {
    // The refused kind stands between two sequences. The first one is migrated, the exception
    // object fails, and the second sequence is never reached, so these two kinds are handled in
    // the order of the list and not grouped.
    factory.NoObjects = {otException};
    auto* s = Make<TFakeSequence>("S");
    auto* x = Make<TFakeException>("X");
    auto* s2 = Make<TFakeSequence>("S2");
    try {
        Run({s, x, s2});
        FAIL() << "no exception objects";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Modules\\uSchemaMigration"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Joined(Messages(0)), "0 Migrated sequence \"S\"");
    EXPECT_EQ(Joined(Messages(1)), "");
    EXPECT_EQ(Joined(Messages(2)), "");
    // What was made before the error stays in the list, here the sequence S, and it is left to the
    // owner of the list to clear it.
    EXPECT_EQ(results->Count(), 1);
    // The pointer is null after a failed run too, so the migrator does not hold on to a list that
    // its caller may destroy.
    EXPECT_EQ(migrator->ObjectsToMigrate, nullptr);
}
