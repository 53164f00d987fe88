// Privileges and grantees, relations, constraints, indices and triggers of the InterBase module
// without a server: state changes, the statements' exact texts and their edge cases.
#include <gtest/gtest.h>

#include "IBRelationsSupport.h"
#include "uIBSDescriptionScript.h"
#include "uSettings.h"
#include "IBTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "uKLR_DBExceptions.h"

using namespace ibtypes;
using namespace ibrel;
using ibtest::Loaded;

namespace {

// Generated statements are split on this pair. A text that ends in a line break gives an empty
// last entry ("a;\r\n" becomes "a;" and ""), which is why many expected lists below close with "".
// Grant texts don't fit this pattern: a record's own text joins its parts with LF CR.
const QString CRLF = QStringLiteral("\r\n");

// Overrides nothing but the name; the other answers come from the stub base. The tests pass its
// address to the grantee, so it is declared before the grantee calls that use it and outlives
// them.
struct NamedGrantable : klrstub::Stub_IKLR_Grantable {
    explicit NamedGrantable(const QString& n) : name(n) {}
    QString GetName() override { return name; }
    QString name;
};

// ---------------------------------------------------------------------------------------------
// Privileges and grantees

TEST(IBSGrantee, StateChangesFollowTheTable) {
    auto s = Schema();
    NamedGrantable t(QStringLiteral("T"));
    klrtest::ExpectGranteeStateCases<TIBSGranteeImpl>(s.get(), &t);

    // Toggling twice returns to the first state; grants stay changed until saved
    TIBSGranteeImpl g(s.get(), QStringLiteral("U"), gtServerUser);
    // Changed is a flag of its own, not a comparison of states: after two toggles the state is not
    // granted again, yet GetGrantsChanged still answers true. Save clears the flag even though the
    // set of privileges passed to it is empty.
    g.TogglePrivilegeState(&t, {prInsert});
    g.TogglePrivilegeState(&t, {prInsert});
    EXPECT_EQ(g.PrivilegeState(&t, prInsert), psNotGranted);
    EXPECT_TRUE(g.GetGrantsChanged());
    g.Save(&t, {});
    EXPECT_FALSE(g.GetGrantsChanged());

    // Without records Reset and Save change nothing; asking a state makes the record
    TIBSGranteeImpl empty(s.get(), QStringLiteral("E"), gtRole);
    empty.Save(&t, {prSelect});
    empty.Reset(&t, {prSelect});
    // The order of these checks matters. Before any record exists the list is null, not an empty
    // list, and the PrivilegeState call on the next line creates both the list and its single
    // record, so the null check has to come first. Callers of GetPrivileges must allow for null.
    EXPECT_EQ(empty.GetPrivileges(), nullptr);
    EXPECT_EQ(empty.PrivilegeState(&t, prSelect), psNotGranted);
    ASSERT_NE(empty.GetPrivileges(), nullptr);
    EXPECT_EQ(empty.GetPrivileges()->size(), 1u);
}

// Each row gets a fresh grantee whose record is filled directly, so states can be combined without
// toggling. stAll writes held and pending grants alike, while stChangesOnly leaves out what is
// already held: SELECT granted plus INSERT pending gives only "GRANT INSERT". Revokes come first,
// then an empty line, then grants. A role is named bare, a user after USER, and the role "public"
// stays unquoted where "Reader" gets quotes.
TEST(IBSGrantee, StatementTexts) {
    auto s = Schema(v75, d3, ods112, true);
    struct Case {
        const char* grantee;
        TGranteeType kind;
        const char* object;
        std::vector<std::pair<TPrivilege, TPrivilegeState>> states;
        TGrantStatementType type;
        QStringList lines;
        // The set is independent of the states, and rows that omit it hold nothing with the
        // option. In the row with SELECT held with the option and INSERT pending, changes only,
        // SELECT is dropped because it is not pending, and INSERT is written plainly because it is
        // not in the set.
        TPrivileges grantOption = {};  // held WITH GRANT OPTION
    } cases[] = {
        {"R", gtRole, "T", {{prSelect, psGranted}, {prInsert, psGranted}}, stAll, {"GRANT SELECT, INSERT ON T TO R;"}},
        {"U", gtServerUser, "P", {{prExecute, psGranted}}, stAll, {"GRANT EXECUTE ON PROCEDURE P TO USER U;"}},
        {"V", gtView, "T", {{prUpdate, psRevokePending}}, stChangesOnly, {"REVOKE UPDATE ON T FROM  VIEW V;"}},
        {"P1", gtProcedure, "T", {{prDelete, psRevokePending}}, stAll, {"REVOKE DELETE ON T FROM  PROCEDURE P1;"}},
        {"TR", gtTrigger, "T", {{prReference, psRevokePending}}, stAll, {"REVOKE REFERENCES ON T FROM  TRIGGER TR;"}},
        {"U", gtServerUser, "T", {{prSelect, psGranted}, {prUpdate, psRevokePending}}, stAll,
         {"REVOKE UPDATE ON T FROM USER U;", "", "GRANT SELECT ON T TO USER U;"}},
        {"U", gtServerUser, "T", {{prSelect, psGranted}}, stChangesOnly, {}},
        {"U", gtServerUser, "T", {{prSelect, psGranted}, {prInsert, psGrantPending}}, stChangesOnly, {"GRANT INSERT ON T TO USER U;"}},
        {"public", gtRole, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO public;"}},
        {"Reader", gtRole, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO \"Reader\";"}},
        {"joe", gtUser, "Order \"Lines\"", {{prSelect, psGrantPending}}, stAll, {"GRANT SELECT ON \"Order \"\"Lines\"\"\" TO USER \"joe\";"}},
        // Privileges held with the grant option get a grant of their own, after the others
        {"U", gtServerUser, "T", {{prSelect, psGranted}, {prInsert, psGranted}, {prDelete, psGranted}}, stAll,
         {"GRANT DELETE ON T TO USER U;", "", "GRANT SELECT, INSERT ON T TO USER U WITH GRANT OPTION;"}, {prSelect, prInsert}},
        {"R", gtRole, "P", {{prExecute, psGranted}}, stAll, {"GRANT EXECUTE ON PROCEDURE P TO R WITH GRANT OPTION;"}, {prExecute}},
        {"U", gtServerUser, "T", {{prSelect, psGranted}, {prInsert, psGrantPending}}, stChangesOnly, {"GRANT INSERT ON T TO USER U;"},
         {prSelect}},
        {"F1", gtUnknown, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO  -= INTERNAL ERROR (GRANT) =- "}},
        {"F1", gtUnknown, "T", {{prSelect, psRevokePending}}, stAll, {"REVOKE SELECT ON T FROM  -= INTERNAL ERROR (REVOKE) =- "}},
    };
    for (const Case& c : cases) {
        TIBSGranteeImpl g(s.get(), QString::fromUtf8(c.grantee), c.kind);
        // This is the grantee's own record for the object name, not a copy: states and grant
        // options set through the pointer show up when the grantee writes its statements below.
        TGranteePrivilege* p = g.PrivilegeForGrantable(QString::fromUtf8(c.object));
        for (const auto& [privilege, state] : c.states) p->SetPrivilege(privilege, state);
        p->GrantOption = c.grantOption;
        EXPECT_EQ(g.GetGrantStatements(c.type)->Lines(), c.lines) << c.grantee << " " << c.object;
    }

    // The record's own text: the revoke, LF CR, then the grant
    TIBSGranteeImpl u(s.get(), QStringLiteral("U"), gtServerUser);
    TGranteePrivilege* p = u.PrivilegeForGrantable(QStringLiteral("T"));
    p->SetPrivilege(prSelect, psGranted);
    p->SetPrivilege(prUpdate, psRevokePending);
    // The same two states appear in the table above as three lines with an empty one between. Here
    // they are one string, and the order of the two characters, LF before CR, is part of the
    // expected text.
    EXPECT_EQ(p->GetGrantStatements(stAll), QStringLiteral("REVOKE UPDATE ON T FROM USER U;\n\rGRANT SELECT ON T TO USER U;"));
    // Another object's name gives nothing, not an error
    EXPECT_TRUE(u.GetGrantStatements(stAll, QStringLiteral("OTHER"))->Lines().isEmpty());
    // Cancelling undoes every pending change
    u.CancelPendingPrivileges();
    // The UPDATE privilege was held before its revoke became pending, so cancelling puts it back
    // to granted and not to not granted. The record pointer taken earlier still shows the result,
    // and the changed flag is cleared without a Save.
    EXPECT_EQ(p->States[prUpdate], psGranted);
    EXPECT_FALSE(u.GetGrantsChanged());
}

// The two conversions are not inverses of each other. Both user kinds become 8, and a role becomes
// 13 unless its name is "public" in any case, which becomes 8 as well. Kinds with no catalogue
// number give -1, and numbers outside the known ones, such as 15 and 18, read as gtUnknown instead
// of raising an error.
TEST(IBSGrantee, CatalogueKindsAndLetters) {
    const std::pair<int, TGranteeType> toType[] = {{1, gtView}, {2, gtTrigger}, {5, gtProcedure}, {8, gtServerUser},
                                                   {13, gtRole}, {0, gtUnknown}, {15, gtUnknown}, {18, gtUnknown}};
    for (const auto& [value, kind] : toType) EXPECT_EQ(IntToGranteeType(value), kind) << value;
    struct Kind {
        TGranteeType kind;
        const char* name;
        int value;
    } kinds[] = {{gtRole, "R", 13},         {gtView, "V", 1},        {gtProcedure, "P", 5}, {gtTrigger, "T", 2},
                 {gtServerUser, "JOE", 8}, {gtUser, "JOE", 8},      {gtRole, "Public", 8}, {gtGroup, "G", -1},
                 {gtUnknown, "X", -1}};
    for (const Kind& k : kinds) EXPECT_EQ(GranteeTypeToInt(k.kind, QString::fromUtf8(k.name)), k.value) << k.name;

    // Letters of other rights (a generator's usage, role membership, DDL rights) are no select
    auto s = Schema();
    TIBSGranteeImpl g(s.get(), QStringLiteral("U"), gtServerUser);
    // All five letters go to an object of their own, so one wrongly taken for a table right would
    // add a statement on GEN1 to the result. The expected list has a single line, for T, which
    // also shows that a lower-case "s" is read as SELECT and "R" as REFERENCES.
    for (const char* letter : {"G", "M", "C", "L", "O"}) g.AddPrivilege(QStringLiteral("GEN1"), QString::fromLatin1(letter));
    g.AddPrivilege(QStringLiteral("T"), QStringLiteral("s"));
    g.AddPrivilege(QStringLiteral("T"), QStringLiteral("R"));
    EXPECT_EQ(g.GetGrantStatements(stAll)->Lines(), QStringList{QStringLiteral("GRANT SELECT, REFERENCES ON T TO USER U;")});

    // A loading grantee without a connection says so, and keeps no records
    NamedGrantable t(QStringLiteral("T"));
    // The loading grantee reads its privileges when a state is asked, so the missing connection
    // shows up in PrivilegeState and not in the constructor.
    TIBSLoadingGranteeImpl lone(s.get(), QStringLiteral("X"), gtRole);
    EXPECT_EQ(Raised([&] { lone.PrivilegeState(&t, prSelect); }),
              QStringLiteral("Grantee X has no connection to read its privileges on. (uIBSGrantable)"));
    // The qualified call runs the base class's GetPrivileges directly and passes by any override
    // in the loading class. The list must still be null after the error, since even an empty list
    // would look like the result of a finished read.
    EXPECT_EQ(lone.TIBSGranteeImpl::GetPrivileges(), nullptr);
}

// Two replies are queued for one statement, first an error and then rows, so their order is the
// test: the first request must fail and the second must query again instead of treating the failed
// read as an empty result.
TEST(IBSGrantable, AFailedGranteeQueryIsReadAgainAndOtherKindsAreLeftOut) {
    ibtest::ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"));
    TIBSDatabase db;
    db.SetConnection(rdb.connection.get());
    // The replies are tied to this exact text, placeholder and ordering included, so a change to
    // the module's query has to be made here too.
    const QString sql = QStringLiteral("select RDB$USER, RDB$PRIVILEGE, RDB$USER_TYPE, RDB$GRANT_OPTION from RDB$USER_PRIVILEGES "
                                       "where RDB$RELATION_NAME = :klr_object order by RDB$USER descending");
    klrreplay::Reply fails;
    fails.Errors = QStringList{QStringLiteral("connection lost")};
    rdb.replay->OnSql(sql, fails);
    klrreplay::ResultSet rows;
    rows.Columns = {{"RDB$USER", ftString, 63, 0}, {"RDB$PRIVILEGE", ftString, 6, 0}, {"RDB$USER_TYPE", ftSmallint, 0, 0},
                    {"RDB$GRANT_OPTION", ftSmallint, 0, 0}};
    // SYSDBA comes once with trailing blanks and once without, and must end as one grantee with
    // SELECT and INSERT together. PK1 and F1 have the kinds 18 and 15, which read as unknown, and
    // are skipped. JOE's "G" is no table right; his UPDATE has a NULL option and is written
    // plainly, while DELETE with option 1 gets a grant of its own.
    rows.Rows = {{"SYSDBA  ", "S", 8, 1}, {"SYSDBA", "I", 8, 1}, {"PK1", "S", 18, 0}, {"F1", "S", 15, 0},
                 {"JOE", "G", 8, 0},      {"JOE", "U", 8, QVariant()}, {"JOE", "D", 8, 1}};
    rdb.replay->OnSql(sql, rows);
    auto t = Loaded<TTestIBTable>(&db, QStringLiteral("O'T"));

    EXPECT_EQ(Raised([&] { t->GetGrantStatements(); }), QStringLiteral("connection lost"));
    // The second call succeeds on the queued rows. The empty line in the expected list separates
    // JOE's two statements; there is none between one grantee and the next.
    const QStringList lines = t->GetGrantStatements()->Lines();
    // The grant option as the catalogue holds it (NULL is none)
    EXPECT_EQ(lines, (QStringList{"GRANT SELECT, INSERT ON \"O'T\" TO USER SYSDBA WITH GRANT OPTION;", "GRANT UPDATE ON \"O'T\" TO USER JOE;",
                                  "", "GRANT DELETE ON \"O'T\" TO USER JOE WITH GRANT OPTION;"}));
    // The object's name was bound, not written into the statement
    bool bound = false;
    // The apostrophe makes the check meaningful: written into the statement unescaped, it would
    // end a string literal early. The log keeps the parameters of each call, and one of them must
    // hold the name unchanged.
    for (const klrreplay::Call& c : rdb.replay->Log())
        for (const auto& [name, value] : c.Params)
            if (value.toString() == QLatin1String("O'T")) bound = true;
    EXPECT_TRUE(bound);
    EXPECT_EQ(t->GranteesByName(QStringLiteral("JOE"))->GetGranteeType(), gtServerUser);
    EXPECT_EQ(t->GranteesByName(QStringLiteral("F1")), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Relations

TEST(IBSRelation, NewRelationsColumnsAndSearch) {
    auto s = Schema();
    TTestIBTable t;
    t.SetSchema(s.get());
    t.New();
    t.SetName(QStringLiteral("CUSTOMER"));
    // A new relation runs no query (the schema has no connection to run one on)
    ASSERT_NE(t.GetColumns(), nullptr);
    EXPECT_EQ(t.GetColumns()->Count(), 0);

    // Columns made with new are handed over by AddColumn and are not freed by the test. Loaded is
    // called once the attributes are set, so each column enters the relation in a clean state.
    auto* id = new TIBSField;
    id->SetName(QStringLiteral("CUST_NO"));
    id->SetDatatype(dtInt32);
    id->Loaded();
    t.AddColumn(id);
    auto* total = new TIBSField;
    total->SetName(QStringLiteral("TOTAL"));
    total->SetComputedBy(QStringLiteral("(qty * price_per_cust)"));
    total->Loaded();
    t.AddColumn(total);
    // Comes after the last AddColumn, because adding a column counts as a change, as the duplicate
    // below shows. Called earlier, it would leave the relation changed and the clean check would
    // fail.
    t.Loaded();
    EXPECT_TRUE(t.IsClean());

    // A second object of a name already listed is not added, but the relation counts as changed
    auto dup = std::make_unique<TIBSField>();
    dup->SetName(QStringLiteral("CUST_NO"));
    dup->Loaded();
    t.AddColumn(dup.get());
    EXPECT_EQ(t.GetColumns()->Count(), 2);
    EXPECT_TRUE(t.IsChanged());

    // For "cust" without options the relation CUSTOMER is no hit, since its name has to match in
    // full, but CUST_NO contains the text and TOTAL matches through price_per_cust in its
    // expression. foNoName leaves out relation and column names, so only the expression remains.
    // With foCaseSensitive "customer" finds nothing, as the name is in upper case.
    struct Search {
        const char* text;
        TFindOptions options;
        QStringList hits;
    } searches[] = {
        // The relation's name only with a partial match; column names always by containment
        {"cust", {}, {"CUST_NO", "TOTAL: (qty * price_per_cust)"}},
        {"cust", {foPartialMatch}, {"CUSTOMER", "CUST_NO", "TOTAL: (qty * price_per_cust)"}},
        {"customer", {}, {"CUSTOMER"}},
        {"customer", {foCaseSensitive}, {}},
        {"CUST", {foNoName}, {"TOTAL: (qty * price_per_cust)"}},
        {"cust", {foNoName, foCaseSensitive}, {"TOTAL: (qty * price_per_cust)"}},
    };
    for (const Search& c : searches) {
        TSearchResults* r = t.Search(QString::fromUtf8(c.text), c.options);
        QStringList hits;
        for (int i = 0; i < r->Count(); ++i) hits << r->Get(i)->Text;
        EXPECT_EQ(hits, c.hits) << c.text;
    }

    // A removed column waits among the obsolete objects
    t.RemoveColumn(id);
    EXPECT_EQ(t.GetColumns()->Count(), 1);
    EXPECT_EQ(t.GetObsoleteObjects()->Count(), 1);
}

TEST(IBSRelation, CopiesCarryTheColumnsAndTakingThemBackMovesDroppedOnesAside) {
    auto s = Schema();
    TTestIBTable t;
    t.SetSchema(s.get());
    t.New();
    t.SetName(QStringLiteral("T"));
    for (const char* n : {"A", "B", "C"}) {
        auto* f = new TIBSField;
        f->SetName(QString::fromLatin1(n));
        // Count is read before the column is added, so A, B and C get the positions 0, 1 and 2.
        // The order after the take-over below depends on these numbers.
        f->SetPosition(t.GetColumns()->Count());
        f->Loaded();
        t.AddColumn(f);
    }
    t.SetDescription(QStringLiteral("Orders"));
    t.Loaded();

    // Copy answers with an interface, and the cast to the concrete class lets a smart pointer own
    // the result. The copy is deep for columns: it has column objects of its own, and each must
    // point to the copy as its relation, or an edit to the copy would reach the original.
    std::unique_ptr<TTestIBTable> copy(dynamic_cast<TTestIBTable*>(t.Copy()->GetImplementor()));
    ASSERT_EQ(copy->GetColumns()->Count(), 3);
    EXPECT_NE(copy->GetColumns()->Get(0)->GetImplementor(), t.GetColumns()->Get(0)->GetImplementor());
    EXPECT_EQ(Supports<IKLR_Column>(copy->GetColumns()->Get(0))->GetRelation()->GetImplementor(), copy.get());
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("Orders"));

    // The copy loses B and gains D before A
    auto* b = Supports<IKLR_Column>(copy->GetColumns()->Get(1));
    copy->RemoveColumn(b);
    auto* d = new TIBSField;
    d->SetName(QStringLiteral("D"));
    // Position -1 sorts before A's 0. Although D is added last, the original ends with D (-1), A
    // (0), C (2), so the take-over orders columns by position and not by the order of adding.
    d->SetPosition(-1);
    d->Loaded();
    copy->AddColumn(d);
    copy->SetDescription(QStringLiteral("Order lines"));
    // Compares the copy with the original: D is added, and B, missing from the copy, moves to the
    // original's obsolete objects instead of vanishing. The original is clean afterwards although
    // its columns and description differ. Only a plain pointer is passed, so the copy is still
    // freed by the test.
    t.ModifyFromChangedCopy(copy.get());
    QStringList names;
    for (int i = 0; i < t.GetColumns()->Count(); ++i) names << t.GetColumns()->Get(i)->GetName();
    EXPECT_EQ(names, (QStringList{"D", "A", "C"}));
    EXPECT_EQ(t.GetObsoleteObjects()->Count(), 1);
    EXPECT_EQ(t.GetDescription(), QStringLiteral("Order lines"));
    EXPECT_TRUE(t.IsClean());
}

TEST(IBSRelation, DescriptionStatementsByServer) {
    auto ib = Schema(v75, d3, ods112, false);
    auto fb = Schema(v75, d3, ods112, true);
    auto t = Loaded<TTestIBTable>(ib.get(), QStringLiteral("O'Brien \"Sales\""));
    t->SetDescription(QStringLiteral("Joe's"));
    // The InterBase form has the description as a parameter, so "Joe's" does not appear in the
    // text, and the name is a string literal with its apostrophe doubled. The Firebird form below
    // treats the name as an identifier, doubling the double quotes and leaving the apostrophe
    // alone, and writes the description as a literal.
    EXPECT_EQ(t->GetDescriptionSQL({}),
              QStringLiteral("update rdb$relations set rdb$description = :klr_idesc where rdb$relation_name = 'O''Brien \"Sales\"'"));
    t->SetSchema(fb.get());
    EXPECT_EQ(t->GetDescriptionSQL({}), QStringLiteral("COMMENT ON TABLE \"O'Brien \"\"Sales\"\"\" IS 'Joe''s'"));
    auto v = Loaded<TTestIBView>(fb.get(), QStringLiteral("V1"));
    v->SetDescription(QStringLiteral("x"));
    EXPECT_EQ(v->GetDescriptionSQL({}), QStringLiteral("COMMENT ON VIEW V1 IS 'x'"));
}

TEST(IBSRelation, ExtractedDescriptionsBecomeCommentStatementsOnFirebirdOnly) {
    auto fb = Schema(v75, d3, ods112, true);
    auto ib = Schema(v75, d3, ods112, false);
    TTestIBTable t;
    t.SetSchema(fb.get());
    t.New();
    t.SetName(QStringLiteral("O'Brien \"Sales\""));
    for (const char* n : {"A", "b c", "D"}) {
        auto* f = new TIBSField;
        // The column comment names the relation as well as the column, so the column has to know
        // its relation. It is set here through the column interface, before the column is added.
        static_cast<IKLR_IBColumn*>(f)->SetRelation(&t);
        f->SetName(QString::fromLatin1(n));
        f->SetPosition(t.GetColumns()->Count());
        f->Loaded();
        t.AddColumn(f);
    }
    t.SetDescription(QString::fromUtf8(" Joe's \"Größe\"\n"));
    Supports<IKLR_Describable>(t.GetColumns()->Get(1))->SetDescription(QStringLiteral("It's b"));
    // A description of blanks alone counts as none, so D yields no statement, like A, which has no
    // description at all. The table's own description keeps its leading blank and its line break,
    // so text that has content is not trimmed.
    Supports<IKLR_Describable>(t.GetColumns()->Get(2))->SetDescription(QStringLiteral("  "));
    t.Loaded();
    // The terminator is a global shared with the other tests and is put back on the last line. The
    // checks in between are EXPECT and not ASSERT for that reason: an ASSERT that fails returns at
    // once and would leave "^" in force for the tests that follow.
    const QString savedTerm = cTerm;
    cTerm = QStringLiteral("^");
    struct Case {
        TIBSDatabase* schema;
        TMetadataExtractOptions options;
        QStringList statements;
    };
    const QStringList both{QString::fromUtf8("COMMENT ON TABLE \"O'Brien \"\"Sales\"\"\" IS ' Joe''s \"Größe\"\n';"),
                           QStringLiteral("COMMENT ON COLUMN \"O'Brien \"\"Sales\"\"\".\"b c\" IS 'It''s b';")};
    // Statements need the description option, a Firebird schema and no meoModified; leave out one
    // of these and the list is empty. With meoProcedureHeader the global terminator "^" replaces
    // the semicolon, which the expected texts get by replacement, as each holds exactly one
    // semicolon.
    const Case cases[] = {
        {fb.get(), {meoScript, meoObjectDescription}, both},
        {fb.get(), {meoScript, meoObjectDescription, meoProcedureHeader},
          {QString(both[0]).replace(QLatin1Char(';'), QLatin1Char('^')), QString(both[1]).replace(QLatin1Char(';'), QLatin1Char('^'))}},
        {fb.get(), {meoScript}, {}},
        {fb.get(), {meoScript, meoObjectDescription, meoModified}, {}},
        {ib.get(), {meoScript, meoObjectDescription}, {}},
    };
    for (const Case& c : cases) {
        t.SetSchema(c.schema);
        TDDLList list;
        IBSAddDescriptionScript(&list, &t, c.options);
        EXPECT_EQ(ibtypes::Statements(&list).join(QLatin1Char('|')).toStdString(), c.statements.join(QLatin1Char('|')).toStdString());
        // The test frees the items itself before the list goes out of scope. The check above reads
        // the statements first, since nothing in the list may be used after this call.
        list.FreeItems();
    }
    cTerm = savedTerm;
}

TEST(IBSRelation, TriggerListFollowsTheSchemaAndTheColumnListFollowsTheSchema) {
    auto s = Schema();
    auto other = Schema();
    auto t = Loaded<TTestIBTable>(s.get(), QStringLiteral("T"));
    // This first request also builds the relation's trigger list while the schema has no triggers.
    // What is checked next is therefore the updating of an existing list, not a fresh gathering;
    // relation U further down covers the gathering.
    ASSERT_EQ(t->GetTriggers()->Count(), 0);

    // Added to the schema for this relation: listed; for another relation: not
    TIBSTrigger* mine = NewTrigger(s.get(), QStringLiteral("BI_T"), QStringLiteral("T"), 1, 0, QStringLiteral("BEGIN END"));
    mine->SetRelation(t.get());
    s->AddSchemaObject(mine);
    TIBSTrigger* theirs = NewTrigger(s.get(), QStringLiteral("BI_U"), QStringLiteral("U"), 1, 0, QStringLiteral("BEGIN END"));
    s->AddSchemaObject(theirs);
    ASSERT_EQ(t->GetTriggers()->Count(), 1);
    EXPECT_EQ(t->GetTriggers()->Get(0)->GetName(), QStringLiteral("BI_T"));
    // Taken out of the schema's list: gone from the relation's
    s->GetTriggers()->DeleteItem(mine);
    EXPECT_EQ(t->GetTriggers()->Count(), 0);
    FreeObject(mine);

    // A relation gathers the schema's triggers of its name when first asked
    auto u = Loaded<TTestIBTable>(s.get(), QStringLiteral("U"));
    ASSERT_EQ(u->GetTriggers()->Count(), 1);
    EXPECT_EQ(u->GetTriggers()->Get(0)->GetName(), QStringLiteral("BI_U"));

    // The schema listens to the column list; a new schema takes the registration over
    TTestIBTable n;
    n.SetSchema(s.get());
    n.New();
    TKLR_InterfaceList* columns = n.GetColumns();
    // Listeners are held by interface, and with several bases an interface pointer can differ from
    // the object's address. Each one is therefore cast to the database class and compared with the
    // schema's implementor; a listener of another class casts to null and does not match.
    auto listensTo = [&](IKLR_Schema* schema) {
        for (IKLR_ListListener* l : columns->Listeners())
            if (dynamic_cast<TIBSDatabase*>(l) == schema->GetImplementor()) return true;
        return false;
    };
    EXPECT_TRUE(listensTo(s.get()));
    n.SetSchema(other.get());
    EXPECT_FALSE(listensTo(s.get()));
    EXPECT_TRUE(listensTo(other.get()));
    // Checking only that the new schema listens would miss a leftover registration. With one
    // listener in total, the old schema is no longer told of changes to a relation that has left
    // it.
    EXPECT_EQ(columns->ListenerCount(), 1);
}

// The factory's objects arrive in the new state, and the index and trigger already know their
// schema. The caller owns them: the test frees each through its implementor, the object behind the
// interface.
TEST(IBSSchemaFactory, MakesIndicesTriggersAndTheFourConstraintKinds) {
    auto s = Schema();
    for (TKLR_ObjectType type : {otIndex, otTrigger}) {
        IKLR_SchemaObject* o = s->CreateSchemaObject(type);
        EXPECT_EQ(o->GetObjectType(), type);
        EXPECT_TRUE(o->IsNew());
        EXPECT_EQ(o->GetSchema(), static_cast<IKLR_Schema*>(s.get()));
        FreeObject(o->GetImplementor());
    }
    for (TKLR_ConstraintType type : {ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint}) {
        IKLR_Constraint* c = s->CreateConstraintObject(type);
        EXPECT_EQ(c->GetConstraintType(), type);
        EXPECT_EQ(c->GetObjectType(), otConstraint);
        EXPECT_TRUE(c->IsNew());
        FreeObject(c->GetImplementor());
    }
}

// ---------------------------------------------------------------------------------------------
// Constraints

// EMPLOYEE (EMP_NO, CODE, BRANCH, DEPT_NO, SALARY) and DEPARTMENT (DEPT_NO)
struct Tables {
    // Must stay the first member, because members are built in order of declaration and both table
    // doubles take the schema's pointer in their initialisers.
    SchemaPtr schema = Schema(v6, d3, ods10, false);
    TTableDouble employee{schema.get(), QStringLiteral("EMPLOYEE")};
    TTableDouble department{schema.get(), QStringLiteral("DEPARTMENT")};
    std::vector<std::unique_ptr<TIBSField>> columns;
    // The order of creation is relied on by index elsewhere: columns[0] is EMP_NO, [1] CODE and
    // [2] BRANCH, while DEPARTMENT's DEPT_NO comes last. A new column belongs after those used by
    // number.
    Tables() {
        for (const char* n : {"EMP_NO", "CODE", "BRANCH", "DEPT_NO", "SALARY"})
            columns.push_back(Column(employee, QString::fromLatin1(n), dtInt32));
        columns.push_back(Column(department, QStringLiteral("DEPT_NO"), dtInt32));
    }
    // By default the members would go in reverse order, the columns and tables before the schema.
    // Resetting the schema first lets it shut down while the tables and columns it may refer to
    // still exist.
    ~Tables() { schema.reset(); }
};

TEST(IBSConstraints, GoldenStatements) {
    Tables db;
    auto uq = Constraint<TIBSUniqueConstraint>(db.schema.get(), QStringLiteral("UQ_CODE"), &db.employee, {}, {"CODE", "BRANCH"});
    EXPECT_EQ(uq->GetCreateSQL(), QStringLiteral("ALTER TABLE EMPLOYEE ADD CONSTRAINT UQ_CODE UNIQUE \r\n  (CODE, BRANCH)\r\n"));

    // INTEG_ followed by a number is treated as a name given by the server. In a script it is left
    // out, so the expected statement reads "ADD PRIMARY KEY" without a CONSTRAINT clause.
    auto pk = Constraint<TIBSPrimaryKeyConstraint>(db.schema.get(), QStringLiteral("INTEG_2"), &db.employee, {}, {"EMP_NO"});
    TDDLList* pkDDL = pk->ExtractDDL({meoScript});
    EXPECT_EQ(Titles(pkDDL), QStringList{QStringLiteral("Create Primary Key Constraint")});
    EXPECT_EQ(Statements(pkDDL), QStringList{QStringLiteral("ALTER TABLE EMPLOYEE ADD PRIMARY KEY\r\n  (EMP_NO);\r\n")});
    // The key column is marked without being changed, and so is the key
    EXPECT_TRUE(db.columns[0]->GetPrimaryKey());
    EXPECT_TRUE(db.columns[0]->IsClean());
    EXPECT_TRUE(pk->IsClean());

    // The referenced key is found in the schema's constraints (whose key lists free none: the
    // test keeps it and takes it out again)
    auto pkDept = Constraint<TIBSPrimaryKeyConstraint>(db.schema.get(), QStringLiteral("PK_DEPT"), &db.department, {}, {"DEPT_NO"});
    db.schema->AddSchemaObject(pkDept.get());
    auto fk = Constraint<TIBSReferentialConstraint>(db.schema.get(), QStringLiteral("FK_DEPT"), &db.employee, {}, {"DEPT_NO"});
    // Loading and Loaded bracket the attribute calls as a read from the catalogue would, so they
    // do not count as edits and the key is clean at the end.
    fk->Loading();
    fk->SetRefConstraintName(QStringLiteral("PK_DEPT"));
    fk->SetRefRelationName(QStringLiteral("DEPARTMENT"));
    fk->SetDeleteRule(rrCascade);
    fk->SetUpdateRule(rrRestricted);
    fk->Loaded();
    TDDLList* fkDDL = fk->ExtractDDL({meoScript});
    ASSERT_EQ(fkDDL->Count(), 1);
    // The referred column (DEPT_NO) was never set on this key; it comes from PK_DEPT, found in the
    // schema by name. rrRestricted is written as NO ACTION. The terminator stands on a line of its
    // own here, and the empty last entry comes from the final line break.
    EXPECT_EQ(fkDDL->Get(0)->SQL.split(CRLF), (QStringList{"ALTER TABLE EMPLOYEE ADD CONSTRAINT FK_DEPT ",
                                                           "  FOREIGN KEY (DEPT_NO) REFERENCES DEPARTMENT", "  (DEPT_NO) ",
                                                           "  ON DELETE CASCADE", "  ON UPDATE NO ACTION", ";", ""}));
    EXPECT_EQ(fkDDL->Get(0)->Title, QStringLiteral("Create Foreign Key Constraint"));

    auto chk = Constraint<TIBSCheckConstraint>(db.schema.get(), QStringLiteral("CHK_SALARY"), &db.employee);
    chk->Loading();
    chk->SetCheckSource(QStringLiteral("SALARY > 0"));
    chk->Loaded();
    EXPECT_EQ(chk->GetCreateSQL(), QStringLiteral("ALTER TABLE EMPLOYEE ADD CONSTRAINT CHK_SALARY\r\n CHECK (\r\nSALARY > 0\r\n)\r\n"));
    // The create text ends with a line break after the closing bracket. The script puts the
    // semicolon directly after the bracket and the break behind it, so the terminator is not
    // simply appended to the create text.
    EXPECT_EQ(Statements(chk->ExtractDDL({meoScript})),
              QStringList{QStringLiteral("ALTER TABLE EMPLOYEE ADD CONSTRAINT CHK_SALARY\r\n CHECK (\r\nSALARY > 0\r\n);\r\n")});
    // The smart pointers in this test are destroyed before the fixture and its schema. Without
    // this call the schema would still list a primary key that has been freed.
    db.schema->DeleteItemByName(pkDept.get());
}

TEST(IBSConstraints, ServerGeneratedNamesPerKind) {
    Tables db;
    auto* s = db.schema.get();
    // The unique kind leaves a server-given name out in both modes. The primary, foreign and check
    // kinds keep INTEG_12 outside a script and drop it inside one. An empty name gives no clause
    // whatever the kind. The exact blanks count: a foreign key without a name leaves two after
    // ADD.
    struct Case {
        const char* kind;
        bool script;
        const char* firstLine;
        const char* name = "INTEG_12";
    } cases[] = {
        {"unique", false, "ALTER TABLE T ADD UNIQUE "},          {"unique", true, "ALTER TABLE T ADD UNIQUE "},
        {"primary", false, "ALTER TABLE T ADD CONSTRAINT INTEG_12 PRIMARY KEY"}, {"primary", true, "ALTER TABLE T ADD PRIMARY KEY"},
        {"foreign", false, "ALTER TABLE T ADD CONSTRAINT INTEG_12 "}, {"foreign", true, "ALTER TABLE T ADD  "},
        {"check", false, "ALTER TABLE T ADD CONSTRAINT INTEG_12"},   {"check", true, "ALTER TABLE T ADD "},
        // A constraint without a name (a migration leaves the name to the server): no clause
        {"unique", false, "ALTER TABLE T ADD UNIQUE ", ""},  {"primary", false, "ALTER TABLE T ADD PRIMARY KEY", ""},
        {"foreign", false, "ALTER TABLE T ADD  ", ""},       {"check", false, "ALTER TABLE T ADD ", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TIBSConstraint> k;
        const QString kind = QString::fromLatin1(c.kind);
        // Bound by name only: the table comes from the schema's quoting
        if (kind == QLatin1String("unique")) k = Constraint<TIBSUniqueConstraint>(s, QString::fromLatin1(c.name), nullptr, QStringLiteral("T"), {"A"});
        else if (kind == QLatin1String("primary")) k = Constraint<TIBSPrimaryKeyConstraint>(s, QString::fromLatin1(c.name), nullptr, QStringLiteral("T"), {"A"});
        else if (kind == QLatin1String("foreign")) k = Constraint<TIBSReferentialConstraint>(s, QString::fromLatin1(c.name), nullptr, QStringLiteral("T"), {"A"});
        else k = Constraint<TIBSCheckConstraint>(s, QString::fromLatin1(c.name), nullptr, QStringLiteral("T"));
        TMetadataExtractOptions options;
        if (c.script) options += meoScript;
        TDDLList* ddl = k->ExtractDDL(options);
        ASSERT_EQ(ddl->Count(), 1) << c.kind;
        EXPECT_EQ(ddl->Get(0)->SQL.split(CRLF).first(), QString::fromLatin1(c.firstLine)) << c.kind << " script " << c.script << " name " << c.name;
    }
}

TEST(IBSConstraints, ItemOrdersByOptionsAndState) {
    Tables db;
    auto* s = db.schema.get();
    auto uq = Constraint<TIBSUniqueConstraint>(s, QStringLiteral("UQ_CODE"), &db.employee, {}, {"CODE"});
    // A modified constraint is written as a drop and a new create, in that order because the name
    // has to be free again. Adding meoDrop puts its own item, with the shorter title, in front of
    // this pair and does not replace the first half.
    EXPECT_EQ(Titles(uq->ExtractDDL({meoModified})), (QStringList{"Drop Unique Constraint", "Create Unique Constraint"}));
    EXPECT_EQ(Titles(uq->ExtractDDL({meoDrop, meoModified})),
              (QStringList{"Drop Constraint", "Drop Unique Constraint", "Create Unique Constraint"}));
    EXPECT_EQ(Statements(uq->ExtractDDL({meoDrop, meoScript})).first(), QStringLiteral("ALTER TABLE EMPLOYEE DROP CONSTRAINT UQ_CODE;"));
    uq->MarkDelete();
    EXPECT_EQ(Titles(uq->ExtractDDL({meoModified})), QStringList{QStringLiteral("Drop Constraint")});
    // For a constraint marked for deletion GetCreateSQL answers with the DROP statement, so
    // callers must not assume that its text creates something.
    EXPECT_EQ(uq->GetCreateSQL(), QStringLiteral("ALTER TABLE EMPLOYEE DROP CONSTRAINT UQ_CODE"));

    auto pk = Constraint<TIBSPrimaryKeyConstraint>(s, QStringLiteral("PK_EMP"), &db.employee, {}, {"EMP_NO"});
    pk->MarkDelete();
    EXPECT_EQ(Titles(pk->ExtractDDL({meoDrop, meoModified})), QStringList{QStringLiteral("Create Primary Key Constraint")});

    auto chk = Constraint<TIBSCheckConstraint>(s, QStringLiteral("CHK"), &db.employee);
    EXPECT_EQ(Titles(chk->ExtractDDL({meoModified})), (QStringList{"Drop Check Constraint", "Create Check Constraint"}));
    auto fk = Constraint<TIBSReferentialConstraint>(s, QStringLiteral("FK"), &db.employee, {}, {"DEPT_NO"});
    EXPECT_EQ(Titles(fk->ExtractDDL({meoModified})), (QStringList{"Drop Foreign Key Constraint", "Create Foreign Key Constraint"}));
    fk->MarkDelete();
    EXPECT_EQ(Titles(fk->ExtractDDL({meoModified})), QStringList{QStringLiteral("Drop Constraint")});

    // Volatile names are written without resolving them, so a missing column raises nothing
    auto ghost = Constraint<TIBSUniqueConstraint>(s, QStringLiteral("UQ_G"), &db.employee, {}, {"Gone"});
    EXPECT_EQ(Statements(ghost->ExtractDDL({meoVolatile})).first().split(CRLF).at(1), QStringLiteral("  (\"Gone\")"));
    // Without the volatile option the names are looked up among the table's columns, and the
    // missing one stops the extraction with an error.
    EXPECT_EQ(Raised([&] { ghost->ExtractDDL({}); }), QStringLiteral("Field name not found in TIBSUniqueConstraint.GetColumns: Gone"));
}

TEST(IBSConstraints, ReferentialRulesAndUnresolvedNames) {
    // Reading ignores letter case but not blanks or underscores, so " CASCADE" and "NO_ACTION" are
    // refused. "restrict" and "NO ACTION" share one rule, and writing gives NO ACTION, so a
    // RESTRICT that was read comes back in other words. rrUnknown has no text and raises.
    const std::pair<const char*, TKLR_ReferentialRule> rules[] = {{"restrict", rrRestricted}, {"Restrict", rrRestricted},
                                                                  {"NO ACTION", rrRestricted}, {"cascade", rrCascade},
                                                                  {"SET NULL", rrSetNULL},    {"set default", rrSetDefault}};
    for (const auto& [text, rule] : rules) EXPECT_EQ(IBFReferentialRuleFromString(QString::fromLatin1(text)), rule) << text;
    EXPECT_EQ(Raised([] { IBFReferentialRuleFromString(QStringLiteral("NO_ACTION")); }),
              QStringLiteral("(GetReferentialRuleFromString): unknown rule: NO_ACTION"));
    EXPECT_EQ(Raised([] { IBFReferentialRuleFromString(QStringLiteral(" CASCADE")); }),
              QStringLiteral("(GetReferentialRuleFromString): unknown rule:  CASCADE"));
    EXPECT_EQ(IBFStringFromReferentialRule(rrRestricted), QStringLiteral("NO ACTION"));
    EXPECT_EQ(Raised([] { IBFStringFromReferentialRule(rrUnknown); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));

    // A v4 server writes no referential actions; the referenced constraint is unknown, so the
    // referred names are written; a referring name the table lacks is left out of the columns
    Tables db;
    db.schema->Version = v4;
    auto fk = Constraint<TIBSReferentialConstraint>(db.schema.get(), QStringLiteral("FK_X"), &db.employee, {}, {"DEPT_NO", "NOPE"});
    fk->SetReferredColumnNames(KStringList(QStringList{"ID"}));
    fk->Loading();
    fk->SetRefRelationName(QStringLiteral("Dept"));
    fk->SetRefConstraintName(QStringLiteral("PK_MISSING"));
    fk->Loaded();
    EXPECT_EQ(fk->GetCreateSQL().split(CRLF),
              (QStringList{"ALTER TABLE EMPLOYEE ADD CONSTRAINT FK_X ", "  FOREIGN KEY (DEPT_NO, NOPE) REFERENCES \"Dept\"", "  (ID) ", "", ""}));
    ASSERT_EQ(fk->GetReferringColumns()->Count(), 1);
    EXPECT_EQ(fk->GetReferringColumns()->Get(0)->GetName(), QStringLiteral("DEPT_NO"));
    EXPECT_EQ(fk->GetReferredColumns()->Count(), 0);
    // From v5 on the delete rule is always written, the update rule when known
    db.schema->Version = v5;
    fk->Loading();
    fk->SetUpdateRule(rrUnknown);
    fk->Loaded();
    EXPECT_EQ(fk->GetCreateSQL().split(CRLF).at(3), QStringLiteral("  ON DELETE NO ACTION"));
    // The version 4 text above splits into five entries: three lines and two empty ones. The
    // delete rule adds one, giving 6; an update rule would make it 7, so this count proves that
    // the unknown update rule was left out.
    EXPECT_EQ(fk->GetCreateSQL().split(CRLF).size(), 6);
    fk->Loading();
    fk->SetDeleteRule(rrUnknown);
    fk->Loaded();
    // An unknown update rule is skipped, but an unknown delete rule fails, because from version 5
    // on the delete clause is written in every case and the rule has no text.
    EXPECT_EQ(Raised([&] { fk->GetCreateSQL(); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));

    // A new key without a referenced constraint gets the error even with referred names
    auto fresh = std::make_unique<TIBSReferentialConstraint>();
    fresh->SetSchema(db.schema.get());
    fresh->New();
    fresh->SetName(QStringLiteral("FK_NEW"));
    fresh->SetRelation(&db.employee);
    fresh->SetReferredColumnNames(KStringList(QStringList{"ID"}));
    // MessageLines puts the kind in front of the text: E for an error here, W for the warning
    // about equal trigger positions further down.
    EXPECT_TRUE(ibtest::MessageLines(fresh->SaveMessages()).contains(QStringLiteral("E|Constraint FK_NEW has no referred columns assigned.")));
    EXPECT_EQ(Raised([&] { fresh->SetRefRelationSchemaName(QStringLiteral("S")); }),
              QStringLiteral("Cannot modify attribute \"Ref Relation Schema Name\" on non-loading, non-new object \"FK_NEW\"."));
}

TEST(IBSConstraints, DropWithoutRelationSortSearchAndCheckSources) {
    Tables db;
    auto* s = db.schema.get();
    // Only the stored name: quoted by the schema
    auto c = Constraint<TIBSCheckConstraint>(s, QStringLiteral("CHK"), nullptr, QStringLiteral("Emp \"X\""));
    EXPECT_EQ(c->GetDropSQL(), QStringLiteral("ALTER TABLE \"Emp \"\"X\"\"\" DROP CONSTRAINT CHK"));

    auto a = Constraint<TIBSCheckConstraint>(s, QStringLiteral("a"), &db.employee);
    auto b = Constraint<TIBSCheckConstraint>(s, QStringLiteral("B"), &db.employee);
    // The comparison goes by character code and not by alphabet: "B" is 66 and "a" is 97, so "a"
    // sorts after "B". Ignoring case would turn both signs round.
    EXPECT_EQ(ConstraintSort(a.get(), b.get()), 1);
    EXPECT_EQ(ConstraintSort(b.get(), a.get()), -1);
    EXPECT_EQ(ConstraintSort(a.get(), a.get()), 0);

    // Setting the relation leaves a clean constraint clean
    a->SetRelation(&db.department);
    EXPECT_TRUE(a->IsClean());
    EXPECT_EQ(a->GetRelationName(), QStringLiteral("DEPARTMENT"));

    // Check sources: trailing blanks are no change, letter case is
    c->SetCheckSource(QStringLiteral("SALARY > 0\r\n  AND\r\n salary < 100"));
    c->Loaded();
    c->SetCheckSource(QStringLiteral("SALARY > 0\r\n  AND\r\n salary < 100  \r\n"));
    EXPECT_TRUE(c->IsClean());
    TSearchResults* r = c->Search(QStringLiteral("SALARY"), {});
    ASSERT_EQ(r->Count(), 2);
    EXPECT_EQ(r->Get(1)->Position, 2);
    r = c->Search(QStringLiteral("salary"), {foCaseSensitive});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->Position, 2);
    EXPECT_EQ(c->Search(QStringLiteral("CHK"), {foNoName})->Count(), 0);
    c->SetCheckSource(QStringLiteral("salary > 0"));
    EXPECT_TRUE(c->IsChanged());

    // Names and column names are names: foNoName finds nothing
    auto uq = Constraint<TIBSUniqueConstraint>(s, QStringLiteral("UQ_CODE"), &db.employee, {}, {"CODE"});
    EXPECT_EQ(uq->Search(QStringLiteral("CODE"), {foNoName})->Count(), 0);
    // The two hits are the constraint's name, since UQ_CODE contains "code" when case is ignored,
    // and its column CODE.
    EXPECT_EQ(uq->Search(QStringLiteral("code"), {foPartialMatch})->Count(), 2);

    // Adding a column already held changes nothing but marks the constraint changed
    uq->AddColumn(db.columns[1].get());
    EXPECT_EQ(uq->GetColumns()->Count(), 1);
    EXPECT_TRUE(uq->IsChanged());
    // Without a table the columns cannot be resolved
    auto loose = Constraint<TIBSUniqueConstraint>(s, QStringLiteral("UQ_L"), nullptr, QStringLiteral("T"), {"A"});
    EXPECT_EQ(Raised([&] { loose->GetColumns(); }), QStringLiteral("Constraint UQ_L has no table assigned."));
}

TEST(IBSConstraints, CopiesAndTakingThemBack) {
    Tables db;
    auto* s = db.schema.get();
    auto uq = Constraint<TIBSUniqueConstraint>(s, QStringLiteral("UQ_CODE"), &db.employee, {}, {"CODE"});
    uq->SetIndexName(QStringLiteral("RDB$5"));
    std::unique_ptr<TIBSUniqueConstraint> uqCopy(dynamic_cast<TIBSUniqueConstraint*>(uq->Copy()->GetImplementor()));
    EXPECT_EQ(uqCopy->GetColumnNames()->Lines(), QStringList{QStringLiteral("CODE")});
    EXPECT_EQ(uqCopy->GetRelation(), static_cast<IKLR_Relation*>(&db.employee));
    // The index name belongs to the original's index in the database, so the copy starts without
    // one. Taking the copy back must not overwrite it with that empty value, which the last check
    // on this constraint confirms.
    EXPECT_TRUE(uqCopy->GetIndexName().isEmpty());
    uqCopy->AddColumn(db.columns[2].get());
    // Takes over the stored names, now CODE and BRANCH. Column objects resolved earlier would be
    // out of date, so GetColumns has to look the names up again and find two.
    uq->ModifyFromChangedCopy(uqCopy.get());
    EXPECT_EQ(uq->GetColumnNames()->Lines(), (QStringList{"CODE", "BRANCH"}));
    EXPECT_EQ(uq->GetColumns()->Count(), 2) << "resolved again after the take-over";
    EXPECT_EQ(uq->GetIndexName(), QStringLiteral("RDB$5"));

    auto fk = Constraint<TIBSReferentialConstraint>(s, QStringLiteral("FK"), &db.employee, {}, {"DEPT_NO"});
    fk->SetReferredColumnNames(KStringList(QStringList{"DEPT_NO"}));
    fk->Loading();
    fk->SetDeleteRule(rrCascade);
    fk->SetRefRelationName(QStringLiteral("DEPARTMENT"));
    fk->Loaded();
    std::unique_ptr<TIBSReferentialConstraint> fkCopy(dynamic_cast<TIBSReferentialConstraint*>(fk->Copy()->GetImplementor()));
    EXPECT_EQ(fkCopy->GetDeleteRule(), rrCascade);
    EXPECT_EQ(fkCopy->GetRefRelationName(), QStringLiteral("DEPARTMENT"));
    EXPECT_TRUE(fkCopy->IsClean());
    fkCopy->SetReferredColumnNames(KStringList(QStringList{"OTHER"}));
    fkCopy->SetUpdateRule(rrSetNULL);
    fk->ModifyFromChangedCopy(fkCopy.get());
    EXPECT_EQ(fk->GetUpdateRule(), rrSetNULL);
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), QStringList{QStringLiteral("DEPT_NO")}) << "referred names are not taken over";
    // The update rule did change, yet the key is clean: a take-over sets the new stored state and
    // is not counted as an edit by the user.
    EXPECT_TRUE(fk->IsClean());

    auto chk = Constraint<TIBSCheckConstraint>(s, QStringLiteral("CHK"), nullptr, QStringLiteral("EMPLOYEE"));
    chk->Loading();
    chk->SetCheckSource(QStringLiteral("A > 0"));
    chk->Loaded();
    std::unique_ptr<TIBSCheckConstraint> chkCopy(dynamic_cast<TIBSCheckConstraint*>(chk->Copy()->GetImplementor()));
    EXPECT_EQ(chkCopy->GetCheckSource(), QStringLiteral("A > 0"));
    // This check was bound by table name alone, so the copy has no relation object to take the
    // name from and must carry the stored text itself.
    EXPECT_EQ(chkCopy->GetRelationName(), QStringLiteral("EMPLOYEE"));

    // A key without columns cannot be saved
    auto empty = Constraint<TIBSUniqueConstraint>(s, QStringLiteral("UQ_E"), &db.employee);
    EXPECT_TRUE(ibtest::MessageLines(empty->SaveMessages()).contains(QStringLiteral("E|Constraint UQ_E has no fields assigned.")));
}

TEST(IBSTrigger, CopiesAndTakingThemBack) {
    auto s = Schema();
    TTableDouble table(s.get(), QStringLiteral("T"));
    // Type 4 is an update trigger that fires after the change, and the next number is its
    // position, hence "After Update (2)" below. The source is given without a final line break and
    // read back with one.
    std::unique_ptr<TIBSTrigger> t(NewTrigger(s.get(), QStringLiteral("TRG"), QStringLiteral("T"), 4, 2, QStringLiteral("BEGIN\r\nEND")));
    t->SetRelation(&table);
    t->Loading();
    t->SetDescription(QStringLiteral("audit"));
    t->Loaded();
    std::unique_ptr<TIBSTrigger> c(dynamic_cast<TIBSTrigger*>(t->Copy()->GetImplementor()));
    EXPECT_EQ(c->GetExtendedText(), QStringLiteral("After Update (2)"));
    EXPECT_EQ(c->GetSource(), QStringLiteral("BEGIN\r\nEND\r\n"));
    EXPECT_EQ(c->GetRelation(), static_cast<IKLR_Relation*>(&table));
    EXPECT_EQ(c->GetDescription(), QStringLiteral("audit"));
    EXPECT_TRUE(c->IsClean());
    c->SetActive(false);
    c->SetPosition(5);
    c->SetSource(QStringLiteral("BEGIN\r\n  EXIT;\r\nEND"));
    c->SetRelationName(QStringLiteral("OTHER"));
    // Active state, position and source move to the original. The copy's relation name was set to
    // OTHER on purpose, to show that a take-over can't move a trigger to another table.
    t->ModifyFromChangedCopy(c.get());
    EXPECT_FALSE(t->GetActive());
    EXPECT_EQ(t->GetPosition(), 5);
    EXPECT_TRUE(t->GetSource().contains(QLatin1String("EXIT;")));
    EXPECT_EQ(t->GetRelationName(), QStringLiteral("T")) << "the relation is not taken over";
}

// ---------------------------------------------------------------------------------------------
// Indices

TEST(IBSIndex, StatementsItemsAndFixedAnswers) {
    Tables db;
    auto* s = db.schema.get();
    // These two columns are extra to the fixture's and belong to this test. They are declared
    // before the index so that they are destroyed after it, and the index finds them by name
    // through the employee table.
    auto last = Column(db.employee, QStringLiteral("LAST_NAME"), dtVarChar, QStringLiteral("20"));
    auto first = Column(db.employee, QStringLiteral("FIRST_NAME"), dtVarChar, QStringLiteral("20"));
    auto idx = Loaded<TIBSIndex>(s, QStringLiteral("IDX_NAME"));
    idx->Loading();
    idx->SetRelation(&db.employee);
    idx->SetUnique(true);
    idx->SetSortOrder(soDescending);
    idx->SetColumnNames(KStringList(QStringList{"LAST_NAME", "FIRST_NAME"}));
    idx->Loaded();
    EXPECT_EQ(idx->GetCreateSQL(), QStringLiteral("CREATE UNIQUE DESC INDEX IDX_NAME ON EMPLOYEE (LAST_NAME, FIRST_NAME)"));
    EXPECT_EQ(Titles(idx->ExtractDDL({})), QStringList{QStringLiteral("Create Index")});

    idx->SetActive(false);
    TDDLList* ddl = idx->ExtractDDL({meoScript});
    // The create text has no word for the inactive state, so an inactive index needs a second
    // statement that switches it off. With meoModified this comes last, after drop and create,
    // because the newly made index would otherwise be active. Once marked for deletion, the index
    // gives only the drop.
    EXPECT_EQ(Titles(ddl), (QStringList{"Create Index", "Alter Index"}));
    EXPECT_EQ(ddl->Get(1)->SQL, QStringLiteral("ALTER INDEX IDX_NAME INACTIVE;"));
    EXPECT_EQ(Titles(idx->ExtractDDL({meoModified})), (QStringList{"Drop Index", "Create Index", "Alter Index"}));
    idx->MarkDelete();
    EXPECT_EQ(Titles(idx->ExtractDDL({meoModified})), QStringList{QStringLiteral("Drop Index")});

    // Only the stored names: an ascending index written through the schema's quoting
    auto byName = Loaded<TIBSIndex>(s, QStringLiteral("ix"));
    byName->SetRelationName(QStringLiteral("Orders"));
    byName->SetColumnNames(KStringList(QStringList{"ID"}));
    EXPECT_EQ(byName->GetCreateSQL(), QStringLiteral("CREATE ASC INDEX \"ix\" ON \"Orders\" (ID)"));
    EXPECT_TRUE(byName->IsClean());

    // Only the RDB$PRIMARY and RDB$FOREIGN prefixes block a change of the active state. RDB$5 is
    // allowed although it has the same RDB$ start, so a test on that shorter prefix would refuse
    // too much.
    const std::pair<const char*, bool> names[] = {{"RDB$PRIMARY12", false}, {"RDB$FOREIGN7", false}, {"RDB$5", true}, {"IDX_X", true}};
    for (const auto& [name, can] : names) {
        auto i = Loaded<TIBSIndex>(s, QString::fromLatin1(name));
        EXPECT_EQ(i->CanChangeActiveStatus(), can) << name;
    }
    auto quote = Loaded<TIBSIndex>(s, QStringLiteral("IX'Q"));
    EXPECT_EQ(quote->GetDescriptionSQL({}),
              QStringLiteral("update rdb$indices set rdb$description = :klr_idesc where rdb$index_name = 'IX''Q'"));

    auto fixed = Loaded<TIBSIndex>(s, QStringLiteral("IX_F"));
    fixed->SetSortOrder(soDescending);
    fixed->Loaded();
    // An index here has one sort order for all its columns. Setting a single column's order or the
    // full text flag is quietly ignored and marks nothing changed, and asking for column 3 gives
    // the order of the whole index even though no such column exists. An empty expression is
    // accepted; a real one raises.
    fixed->SetColumnSortOrder(0, soAscending);
    fixed->SetFullTextIndex(true);
    fixed->SetExpression(QString());
    EXPECT_EQ(fixed->GetColumnSortOrder(3), soDescending);
    EXPECT_FALSE(fixed->GetFullTextIndex());
    EXPECT_TRUE(fixed->IsClean());
    EXPECT_EQ(Raised([&] { fixed->SetExpression(QStringLiteral("UPPER(NAME)")); }),
              QStringLiteral("Cannot modify attribute \"Expression\" on non-loading, non-new object \"IX_F\"."));

    // Relation rules: none is refused, a column the table lacks fails, an added column already
    // held does not count as a change
    EXPECT_EQ(Raised([&] { fixed->SetRelation(nullptr); }), QStringLiteral("Assertion failure (uIBSIndex)"));
    fixed->SetRelation(&db.employee);
    fixed->SetColumnNames(KStringList(QStringList{"NOPE"}));
    EXPECT_EQ(Raised([&] { fixed->GetColumns(); }), QStringLiteral("Column \"NOPE\" not found. (uIBSIndex)"));
    // The index was switched off and marked for deletion above. Loaded resets it to clean, so the
    // check after AddColumn tells only about that call.
    idx->Loaded();
    idx->AddColumn(last.get());
    EXPECT_TRUE(idx->IsClean());
    auto none = Loaded<TIBSIndex>(s, QStringLiteral("IX_E"));
    none->SetRelation(&db.employee);
    EXPECT_EQ(ibtest::MessageLines(none->SaveMessages()), QStringList{QStringLiteral("E|Index IX_E has no fields assigned.")});
}

// ---------------------------------------------------------------------------------------------
// Triggers

TEST(IBSTrigger, TypesAttributesAndSources) {
    TKLR_TriggerFireTiming timing;
    TKLR_TriggerFireOperations operations;
    // Valid numbers run from 1 (before insert) to 6 (after delete), and 0 and 7 are the first
    // values outside on each side.
    for (int n : {0, 7}) EXPECT_EQ(Raised([&] { GetTriggerType(n, timing, operations); }), QStringLiteral("Unknown trigger type number.")) << n;
    GetTriggerType(4, timing, operations);
    EXPECT_EQ(timing, TKLR_TriggerFireTiming{tftAfter});
    EXPECT_EQ(operations, TKLR_TriggerFireOperations{tfoUpdate});

    auto s = Schema();
    // A leading AS is removed in any letter case, also after blank lines, but only as a whole
    // word: ASSERT_X begins with the same letters and stays intact. A final line break is added
    // when the stored text has none.
    struct Body {
        const char* stored;
        const char* read;
    } bodies[] = {
        {"as BEGIN\r\n  x = 1;\r\nEND", "BEGIN\r\n  x = 1;\r\nEND\r\n"},
        {"As begin end", "begin end\r\n"},
        {"\r\n  \r\nAS\r\nBEGIN\r\nEND", "BEGIN\r\nEND\r\n"},
        {"ASSERT_X = 1;", "ASSERT_X = 1;\r\n"},
    };
    for (const Body& b : bodies) {
        std::unique_ptr<TIBSTrigger> t(NewTrigger(s.get(), QStringLiteral("T1"), QStringLiteral("T"), 1, 0, QString::fromUtf8(b.stored)));
        EXPECT_EQ(t->GetSource(), QString::fromUtf8(b.read)) << b.stored;
    }

    std::unique_ptr<TIBSTrigger> t(NewTrigger(s.get(), QStringLiteral("T1"), QStringLiteral("T"), 1, 0, QStringLiteral("BEGIN\nEND")));
    // The stored text has a bare LF and no final break, while this one has CR LF, an extra empty
    // line and blanks at the end. Neither difference may count as an edit, or merely opening a
    // trigger in an editor could mark it changed.
    t->SetSource(QStringLiteral("BEGIN\r\nEND\r\n\r\n  "));
    EXPECT_TRUE(t->IsClean());
    // These attributes are fixed for InterBase triggers. Setting the value they already have is
    // accepted without a change of state, so general code can pass them along; another value
    // raises, as the list below shows for each.
    t->SetRefNewAs(QStringLiteral("new"));
    t->SetRefOldAs(QString());
    t->SetFireType(tftRow);
    t->SetWhenCondition(QString());
    EXPECT_TRUE(t->IsClean());
    const std::pair<std::function<void()>, const char*> refused[] = {
        {[&] { t->SetRefNewAs(QStringLiteral("NEWER")); }, "New Ref"},
        {[&] { t->SetRefOldAs(QStringLiteral("PREV")); }, "Old Ref"},
        {[&] { t->SetWhenCondition(QStringLiteral("1 = 1")); }, "When Condition"},
        {[&] { t->SetForUpdateOfColumns(KStringList(QStringList{"A"})); }, "For Update Of Columns"},
        {[&] { t->SetFireType(tftStatement); }, "Fire Type to anything other than per \"row\""},
    };
    for (const auto& [f, attribute] : refused)
        EXPECT_EQ(Raised(f), QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"T1\".").arg(QString::fromUtf8(attribute)));

    // Two operations are set, but the statement and the extended text both name one, update. The
    // timing stays BEFORE, from type 1.
    t->SetFireOperations({tfoUpdate, tfoDelete});
    EXPECT_TRUE(t->GetCreateSQL().startsWith(QStringLiteral("CREATE TRIGGER T1 FOR T ACTIVE BEFORE UPDATE POSITION 0 AS\r\n")));
    EXPECT_EQ(t->GetExtendedText(), QStringLiteral("Before Update (0)"));
    EXPECT_EQ(t->GetActivateSQL(), QStringLiteral("ALTER TRIGGER T1 ACTIVE"));
    EXPECT_EQ(t->GetDeactivateSQL(), QStringLiteral("ALTER TRIGGER T1 INACTIVE"));

    // Search: the exact name case-sensitively, a source hit on the first line as line 1
    EXPECT_EQ(t->Search(QStringLiteral("T1"), {foCaseSensitive})->Count(), 1);
    TSearchResults* r = t->Search(QStringLiteral("begin"), {});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->Position, 1);
    EXPECT_EQ(r->Get(0)->ResultType, srSource);
}

TEST(IBSTrigger, GoldenScriptsAndTheEmptyTrigger) {
    auto s = Schema();
    TTableDouble customer(s.get(), QStringLiteral("CUSTOMER"));
    std::unique_ptr<TIBSTrigger> t(NewTrigger(s.get(), QStringLiteral("SET_ID"), QStringLiteral("CUSTOMER"), 1, 0,
                                              QStringLiteral("BEGIN\r\n  NEW.ID = GEN_ID(G, 1);\r\nEND")));
    t->SetRelation(&customer);
    TDDLList* ddl = t->ExtractDDL({meoScript});
    EXPECT_EQ(Titles(ddl), QStringList{QStringLiteral("Create Trigger")});
    // The body holds semicolons of its own, so the script switches the terminator to ^^ before the
    // statement, ends the statement with it and then restores the semicolon. Without the switch a
    // script runner would cut the trigger at its first inner semicolon.
    EXPECT_EQ(ddl->Get(0)->SQL.split(CRLF),
              (QStringList{"", "SET TERM ^^ ;", "CREATE TRIGGER SET_ID FOR CUSTOMER ACTIVE BEFORE INSERT POSITION 0 AS", "BEGIN",
                           "  NEW.ID = GEN_ID(G, 1);", "END", "^^", "SET TERM ; ^^", ""}));

    // The banner is 80 columns wide and starts the create item only
    const QStringList withComments = t->ExtractDDL({meoComments})->Get(0)->SQL.split(CRLF);
    // The widths add up as 1 + 79 for the first line and 1 + 78 + 1 for the third. Without
    // meoScript there are no SET TERM lines, so the create statement follows the empty line after
    // the banner.
    EXPECT_EQ(withComments.at(0), QStringLiteral("/") + QString(79, QLatin1Char('*')));
    EXPECT_EQ(withComments.at(1), QStringLiteral(" * Trigger SET_ID on table/view CUSTOMER"));
    EXPECT_EQ(withComments.at(2), QStringLiteral(" ") + QString(78, QLatin1Char('*')) + QStringLiteral("/"));
    EXPECT_EQ(withComments.at(3), QString());
    EXPECT_TRUE(withComments.at(4).startsWith(QStringLiteral("CREATE TRIGGER")));
    // A changed trigger is altered in place, unlike constraints and indices, which are dropped and
    // created again. The drop item here comes from meoDrop alone, and the alter item begins
    // directly with SET TERM: no banner, no empty line.
    TDDLList* alter = t->ExtractDDL({meoModified, meoComments, meoScript, meoDrop});
    EXPECT_EQ(Titles(alter), (QStringList{"Drop Trigger", "Alter Trigger"}));
    EXPECT_EQ(alter->Get(0)->SQL, QStringLiteral("DROP TRIGGER SET_ID;"));
    EXPECT_EQ(alter->Get(1)->SQL.split(CRLF).mid(0, 2),
              (QStringList{"SET TERM ^^ ;", "ALTER TRIGGER SET_ID ACTIVE BEFORE INSERT POSITION 0 AS"}));

    // The header alone, whatever the other options and the state
    t->MarkDelete();
    // The header option overrides the rest: one item in ALTER form, although the trigger is marked
    // for deletion. The dummy DELETE gives the trigger a valid body, and since 1 = 0 is never true
    // it removes no rows. Lines are joined with LF CR here.
    TDDLList* empty = t->ExtractDDL({meoTriggerHeader, meoScript, meoModified, meoDrop});
    EXPECT_EQ(Titles(empty), QStringList{QStringLiteral("Empty Trigger")});
    EXPECT_EQ(empty->Get(0)->SQL, QStringLiteral("ALTER TRIGGER SET_ID ACTIVE BEFORE INSERT POSITION 0 AS \n\rBEGIN\n\r DELETE FROM CUSTOMER "
                                                 "WHERE 1 = 0; /* dummy statement */ \n\rEND"));
    EXPECT_EQ(Titles(t->ExtractDDL({meoModified})), QStringList{QStringLiteral("Drop Trigger")});

    // Without a relation object the stored relation name goes through the schema's quoting
    std::unique_ptr<TIBSTrigger> loose(NewTrigger(s.get(), QStringLiteral("TRG"), QStringLiteral("Orders"), 6, 3, QStringLiteral("BEGIN END"), false));
    EXPECT_TRUE(loose->ExtractDDL({meoTriggerHeader})->Get(0)->SQL.contains(QStringLiteral(" DELETE FROM \"Orders\" WHERE")));
    // The banner shows the relation name as stored, because it is only a comment, while the
    // statements around this check need it quoted.
    EXPECT_EQ(loose->ExtractDDL({meoComments})->Get(0)->SQL.split(CRLF).at(1), QStringLiteral(" * Trigger TRG on table/view Orders"));
    EXPECT_TRUE(loose->GetCreateSQL().startsWith(QStringLiteral("CREATE TRIGGER TRG FOR \"Orders\" INACTIVE AFTER DELETE POSITION 3 AS")));
}

TEST(IBSTrigger, SamePositionWarningAndDuplicateNames) {
    auto s = Schema();
    // All three triggers have position 0, but BU_C has type 3 where the others have type 1. The
    // warning needs the same table, type and position, so BI_A is warned about BI_B and not about
    // itself, and BU_C gets no message.
    s->AddSchemaObject(NewTrigger(s.get(), QStringLiteral("BI_A"), QStringLiteral("T"), 1, 0, QStringLiteral("BEGIN END")));
    s->AddSchemaObject(NewTrigger(s.get(), QStringLiteral("BI_B"), QStringLiteral("T"), 1, 0, QStringLiteral("BEGIN END")));
    s->AddSchemaObject(NewTrigger(s.get(), QStringLiteral("BU_C"), QStringLiteral("T"), 3, 0, QStringLiteral("BEGIN END")));
    auto* a = Supports<IKLR_SchemaObject>(s->GetTriggers()->ByName(QStringLiteral("BI_A"), QString(), false));
    EXPECT_EQ(ibtest::MessageLines(a->SaveMessages()),
              QStringList{QStringLiteral("W|Trigger \"BI_B\" has the same position (0) as trigger \"BI_A\".")});
    auto* c = Supports<IKLR_SchemaObject>(s->GetTriggers()->ByName(QStringLiteral("BU_C"), QString(), false));
    EXPECT_TRUE(ibtest::MessageLines(c->SaveMessages()).isEmpty());

    // A new trigger of a name the table has already
    std::unique_ptr<TIBSTrigger> dup(new TIBSTrigger);
    dup->SetSchema(s.get());
    dup->New();
    dup->SetName(QStringLiteral("BU_C"));
    dup->SetRelationName(QStringLiteral("T"));
    dup->SetFireTiming({tftAfter});
    dup->SetFireOperations({tfoDelete});
    EXPECT_EQ(ibtest::MessageLines(dup->SaveMessages()),
              QStringList{QStringLiteral("E|A trigger with name \"BU_C\" already exists for this table/view.")});

    // The trigger's grantee is its own object, of kind trigger
    auto* grantee = Supports<IKLR_Grantee>(dup.get());
    ASSERT_NE(grantee, nullptr);
    EXPECT_EQ(grantee->GetGranteeType(), gtTrigger);
    EXPECT_EQ(grantee->GetName(), QStringLiteral("BU_C"));
}

}  // namespace
