// Firebird grantees and their statements, generators, indices, roles, users, BLOB filters and
// database files without a server: the exact statement texts, the privilege state changes and the
// refusals of older schemas.
#include <gtest/gtest.h>

#include "FBObjectsSupport.h"
#include "FBTypesSupport.h"
#include "KlrInterfaceStubs.h"
#include "uFBBLOBFilter.h"
#include "uFBFile.h"
#include "uFBGenerator.h"
#include "uFBGrantee.h"
#include "uFBIndex.h"
#include "uFBRole.h"
#include "uFBUser.h"

using namespace fbtypes;
using namespace fbobjects;

namespace {

// A table without columns
struct EmptyTable : klrstub::Stub_IKLR_Relation {
    QString GetName() override { return QStringLiteral("EMPLOYEE"); }
    // The plain name serves as the delimited one, as EMPLOYEE needs no quotes.
    QString GetDelimitedName() override { return GetName(); }
    TKLR_InterfaceList* GetColumns() override { return &columns; }
    // Nothing is added to this list, so an index on the table finds no column. GetColumns() hands
    // out its address, which is good for as long as the table lives.
    TKLR_InterfaceList columns{otColumn};
};

// The text of a refused change, with the attribute's name for %1 and the object's name for %2, as
// in kRefused.arg("Expression", "IX_F").
const QString kRefused = QStringLiteral("Cannot modify attribute \"%1\" on non-loading, non-new object \"%2\".");

}  // namespace

// ---------------------------------------------------------------------------------------------
// Grantees

TEST(FBGrantee, StatementTextsByGranteeKind) {
    auto s = Schema(klrfb::v3);
    using States = std::vector<std::pair<TPrivilege, TPrivilegeState>>;
    // One privilege in each kind of state: held, about to be granted, about to be revoked. With
    // stAll the held and the pending grants share one statement, SELECT, INSERT, UPDATE; with
    // stChangesOnly just UPDATE remains. The pending revoke of DELETE is written in both, ahead of
    // the grants and parted from them by an empty line.
    const States mixed = {{prSelect, psGranted}, {prInsert, psGranted}, {prUpdate, psGrantPending}, {prDelete, psRevokePending}};
    // One grantee with privileges on one object, and the exact lines expected. EXECUTE puts the
    // word PROCEDURE before the object, while other privileges name it bare. Spacing is part of
    // the comparison: a revoke has two spaces before TRIGGER, VIEW and PROCEDURE, one before USER
    // and ROLE.
    struct Case {
        const char* grantee;
        TGranteeType kind;
        const char* object;
        States states;
        TGrantStatementType type;
        QStringList lines;
    } cases[] = {
        {"U", gtServerUser, "T", mixed, stAll, {"REVOKE DELETE ON T FROM USER U;", "", "GRANT SELECT, INSERT, UPDATE ON T TO USER U;"}},
        {"U", gtServerUser, "T", mixed, stChangesOnly, {"REVOKE DELETE ON T FROM USER U;", "", "GRANT UPDATE ON T TO USER U;"}},
        {"TR", gtTrigger, "P", {{prExecute, psGrantPending}}, stChangesOnly, {"GRANT EXECUTE ON PROCEDURE P TO TRIGGER TR;"}},
        {"TR", gtTrigger, "P", {{prExecute, psRevokePending}}, stAll, {"REVOKE EXECUTE ON PROCEDURE P FROM  TRIGGER TR;"}},
        {"V", gtView, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO VIEW V;"}},
        {"V", gtView, "T", {{prUpdate, psRevokePending}}, stAll, {"REVOKE UPDATE ON T FROM  VIEW V;"}},
        {"P1", gtProcedure, "T", {{prInsert, psGranted}}, stAll, {"GRANT INSERT ON T TO PROCEDURE P1;"}},
        {"P1", gtProcedure, "T", {{prReference, psRevokePending}}, stAll, {"REVOKE REFERENCES ON T FROM  PROCEDURE P1;"}},
        // Roles are named as roles; PUBLIC keeps the case it is spelt in
        {"R", gtRole, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO ROLE R;"}},
        {"R'X Y", gtRole, "T", {{prSelect, psRevokePending}}, stAll, {"REVOKE SELECT ON T FROM ROLE \"R'X Y\";"}},
        {"public", gtRole, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO public;"}},
        {"PUBLIC", gtRole, "T", {{prDelete, psRevokePending}}, stAll, {"REVOKE DELETE ON T FROM PUBLIC;"}},
        {"joe", gtServerUser, "Order Lines", {{prSelect, psGrantPending}}, stAll, {"GRANT SELECT ON \"Order Lines\" TO USER \"joe\";"}},
        // A database user has no statement form in this module
        {"U", gtUser, "T", {{prSelect, psGranted}}, stAll, {"GRANT SELECT ON T TO  -= INTERNAL ERROR (GRANT) =- "}},
        {"U", gtUser, "T", {{prSelect, psRevokePending}}, stAll, {"REVOKE SELECT ON T FROM  -= INTERNAL ERROR (REVOKE) =- "}},
        {"U", gtServerUser, "T", {{prSelect, psGranted}}, stChangesOnly, {}},
    };
    for (const Case& c : cases) {
        TFBGranteeImpl g(s.get(), QString::fromUtf8(c.grantee), c.kind);
        // The record is found by the object's name and made when the grantee has none yet, so a
        // fresh grantee can be filled straight away.
        TGranteePrivilege* p = g.PrivilegeForGrantable(QString::fromUtf8(c.object));
        for (const auto& [privilege, state] : c.states) p->SetPrivilege(privilege, state);
        EXPECT_EQ(g.GetGrantStatements(c.type)->Lines(), c.lines) << c.grantee << " " << c.object;
    }

    // The lines of one object only, from a grantee with records on two
    TFBGranteeImpl two(s.get(), QStringLiteral("U"), gtServerUser);
    two.PrivilegeForGrantable(QStringLiteral("A"))->SetPrivilege(prSelect, psGranted);
    two.PrivilegeForGrantable(QStringLiteral("B"))->SetPrivilege(prInsert, psGranted);
    EXPECT_EQ(two.GetGrantStatements(stAll, QStringLiteral("B"))->Lines(), QStringList{QStringLiteral("GRANT INSERT ON B TO USER U;")});
    // Without an object name there is one item for A and one for B.
    EXPECT_EQ(two.GetGrantStatements(stAll)->Count(), 2);
}

TEST(FBGrantee, CatalogueCodesAndLetters) {
    // The kinds the catalogue records a grantee's rows under; a database user has none here
    const std::tuple<TGranteeType, const char*, int> kinds[] = {
        {gtView, "V", 1},  {gtTrigger, "T", 2},      {gtProcedure, "P", 5}, {gtServerUser, "U", 8},    {gtRole, "R", 13},
        {gtRole, "Public", 8}, {gtUser, "U", -1}, {gtGroup, "G", -1},   {gtServerRole, "S", -1}, {gtUnknown, "X", -1}};
    // PUBLIC is kept as a role but recorded as a user: "Public" gives 8, the same as a server
    // user, where the role R gives 13. The name is therefore needed besides the kind, and its case
    // does not matter. Kinds without a code give -1.
    for (const auto& [kind, name, value] : kinds) EXPECT_EQ(klrfb::GranteeTypeToInt(kind, QString::fromUtf8(name)), value) << name;

    // Role membership (M) and usage (G) rows are no privilege of a relation or procedure
    TFBGranteeImpl g(nullptr, QStringLiteral("JOE"), gtServerUser);
    // The letters come in both cases because both must be understood. The membership letter goes
    // to another object, R1, so that a record made for it by mistake would raise the count below
    // from 1 to 2. The other letters go to T.
    for (const char* letter : {"s", "I", "u", "D", "R", "x", "M", "G", "C", "O", "L"})
        g.AddPrivilege(QString::fromLatin1(letter).toUpper() == QLatin1String("M") ? QStringLiteral("R1") : QStringLiteral("T"),
                       QString::fromLatin1(letter));
    ASSERT_NE(g.GetPrivileges(), nullptr);
    ASSERT_EQ(g.GetPrivileges()->size(), 1u) << "a role membership made a record of the role";
    const TGranteePrivilege* t = g.GetPrivileges()->front();
    // The letters s, I, u, D, R and x set these six.
    for (TPrivilege p : {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}) EXPECT_EQ(t->States[p], psGranted) << int(p);
    for (TPrivilege p : {prCreate, prDrop, prAlter, prIndex, prGrant}) EXPECT_EQ(t->States[p], psNotGranted) << int(p);
}

TEST(FBGrantee, StateChangesFollowTheTable) {
    auto s = Schema(klrfb::v3);
    NamedGrantable t(QStringLiteral("T"));
    // The shared table of state changes, run on this module's grantee class.
    klrtest::ExpectGranteeStateCases<TFBGranteeImpl>(s.get(), &t);

    // Toggling a granted privilege twice gives it back, and no change to write
    TFBGranteeImpl g(s.get(), QStringLiteral("U"), gtServerUser);
    // The state is set through the name "T" and toggled through the object t. Both lead to the
    // same record, as records are kept by name.
    g.PrivilegeForGrantable(QStringLiteral("T"))->SetPrivilege(prInsert, psGranted);
    g.TogglePrivilegeState(&t, {prInsert});
    g.TogglePrivilegeState(&t, {prInsert});
    EXPECT_EQ(g.PrivilegeState(&t, prInsert), psGranted);
    EXPECT_TRUE(g.GetGrantStatements(stChangesOnly)->Lines().isEmpty());
    // Reset with an empty set only clears the flag; CancelPendingPrivileges withdraws everything
    g.Grant(&t, {prDelete});
    g.Reset(&t, {});
    EXPECT_FALSE(g.GetGrantsChanged());
    // The changed flag and the states are separate: after this Reset the flag is off while the
    // DELETE grant is still pending. A false GetGrantsChanged() is thus no proof that nothing
    // waits to be written.
    EXPECT_EQ(g.PrivilegeState(&t, prDelete), psGrantPending);
    g.CancelPendingPrivileges();
    EXPECT_EQ(g.PrivilegeState(&t, prDelete), psNotGranted);

    // A loading grantee without a connection raises instead of answering an empty list
    TFBLoadingGranteeImpl lone(s.get(), QStringLiteral("X"), gtRole);
    EXPECT_EQ(Raised([&] { lone.GetPrivileges(); }), QStringLiteral("Grantee X has no connection to read its privileges on. (uFBGrantee)"));
    // The qualified call bypasses the override that reads from the connection and shows what the
    // base class holds: no records at all, which is null and not an empty list.
    EXPECT_EQ(lone.TFBGranteeImpl::GetPrivileges(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Generators

TEST(FBGenerator, ExtractionByValueAndOptions) {
    auto s = Schema(klrfb::v3);
    // A generator that is not in the database yet. The factory answers an interface, so the
    // unique_ptr takes the implementing object behind it.
    auto made = [&](int64_t value) {
        std::unique_ptr<TFBGenerator> g(dynamic_cast<TFBGenerator*>(s->CreateSchemaObject(otSequence)->GetImplementor()));
        g->SetName(QStringLiteral("G_ORDER"));
        g->SetCurrentValue(value);
        return g;
    };
    // A generator as read from the catalogue: the value is set while loading, and
    // kIBFGeneratorUnread stands for one that was not fetched.
    auto loaded = [&](int64_t value) {
        return LoadedObject<TFBGenerator>(s.get(), QStringLiteral("G_ORDER"), [&](TFBGenerator& g) { g.SetCurrentValue(value); });
    };
    // The case owns its generator and can only be moved, so the cases stand in a plain array; a
    // vector filled from a braced list would have to copy them.
    struct Case {
        const char* what;
        std::unique_ptr<TFBGenerator> generator;
        TMetadataExtractOptions options;
        QStringList statements;
    };
    // A new generator writes its value unless it is 0, without being asked. A loaded one writes it
    // when meoSetGenerator or meoModified is given and the value was read; an unread value is left
    // out, because writing it would reset the generator. meoNoCreateGenerator drops the create
    // statement, and meoScript adds the semicolons. The value 5000000000 is above 4294967295, the
    // largest unsigned 32-bit number, so a narrowing on the way would show in the text.
    Case cases[] = {
        {"new at 0", made(0), {meoScript}, {"CREATE GENERATOR G_ORDER;"}},
        {"new at 100", made(100), {meoScript}, {"CREATE GENERATOR G_ORDER;", "SET GENERATOR G_ORDER TO 100;"}},
        {"new beyond 32 bits", made(5000000000LL), {}, {"CREATE GENERATOR G_ORDER", "SET GENERATOR G_ORDER TO 5000000000"}},
        {"new below", made(-5000000000LL), {}, {"CREATE GENERATOR G_ORDER", "SET GENERATOR G_ORDER TO -5000000000"}},
        {"loaded, unread, set wanted", loaded(kIBFGeneratorUnread), {meoSetGenerator}, {"CREATE GENERATOR G_ORDER"}},
        {"loaded, read, no create", loaded(42), {meoNoCreateGenerator, meoSetGenerator}, {"SET GENERATOR G_ORDER TO 42"}},
        {"loaded, read, plain", loaded(42), {}, {"CREATE GENERATOR G_ORDER"}},
        {"changed", loaded(7), {meoModified, meoScript}, {"SET GENERATOR G_ORDER TO 7;"}},
        {"changed, unread", loaded(kIBFGeneratorUnread), {meoModified}, {}},
    };
    for (Case& c : cases) {
        TDDLList* ddl = c.generator->ExtractDDL(c.options);
        EXPECT_EQ(Statements(ddl), c.statements) << c.what;
        for (const QString& title : Titles(ddl))
            EXPECT_TRUE(title == QLatin1String("Create Generator") || title == QLatin1String("Set Generator")) << c.what;
    }

    auto g = loaded(kIBFGeneratorUnread);
    EXPECT_EQ(g->GetDropSQL(), QStringLiteral("DROP GENERATOR G_ORDER"));
    EXPECT_EQ(g->GetObjectType(), otSequence);
    EXPECT_EQ(g->GetIncrement(), -1);
    // A copy takes a known value only
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(g->Copy(), [](IKLR_BaseInterface* i) {
        // The pointer is to an interface, so the object implementing it is what gets freed.
        FreeObject(i->GetImplementor());
    });
    // The source was never read, and the copy says so too instead of passing the unread mark on as
    // a value.
    EXPECT_FALSE(dynamic_cast<TFBGenerator*>(copy->GetImplementor())->GetValueRead());
    auto read = loaded(kIBFGeneratorUnread);
    dynamic_cast<TFBGenerator*>(copy->GetImplementor())->SetCurrentValue(5000000000LL);
    // Once the copy was given a value, taking it over makes that value known here as well, and the
    // alter statement can be written.
    read->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(read->GetAlterSQL(), QStringLiteral("SET GENERATOR G_ORDER TO 5000000000"));
}

// ---------------------------------------------------------------------------------------------
// Indices

TEST(FBIndex, CreateTextsAndItems) {
    auto s = Schema(klrfb::v3);
    // Makes a loaded index on EMPLOYEE. What fill sets counts as the state in the database, so
    // that later setter calls are the only changes.
    auto index = [&](const char* name, const std::function<void(TFBIndex&)>& fill) {
        return LoadedObject<TFBIndex>(s.get(), QString::fromUtf8(name), [&](TFBIndex& i) {
            i.SetRelationName(QStringLiteral("EMPLOYEE"));
            fill(i);
        });
    };
    auto unique = index("IX_NAME", [](TFBIndex& i) {
        i.SetUnique(true);
        i.SetSortOrder(soDescending);
        i.SetColumnNames(KStringList(QStringList{"LAST_NAME", "First Name"}));
    });
    // The column names are stored plain and quoted while the statement is written: "First Name"
    // needs quotes for its space and lower case, LAST_NAME does not. GetColumnList(), checked
    // next, is text for display and leaves them out.
    EXPECT_EQ(unique->GetCreateSQL(), QStringLiteral("CREATE UNIQUE DESC INDEX IX_NAME ON EMPLOYEE (LAST_NAME, \"First Name\")"));
    EXPECT_EQ(unique->GetColumnList(), QStringLiteral("LAST_NAME, First Name"));
    auto ascending = index("ix lower", [](TFBIndex& i) { i.SetColumnNames(KStringList(QStringList{"ID"})); });
    // The direction is written out for an ascending index too, though none was set here.
    EXPECT_EQ(ascending->GetCreateSQL(), QStringLiteral("CREATE ASC INDEX \"ix lower\" ON EMPLOYEE (ID)"));
    auto computed = index("IX_UPPER", [](TFBIndex& i) {
        i.SetSortOrder(soDescending);
        i.SetExpression(QStringLiteral("UPPER(LAST_NAME)"));
    });
    EXPECT_TRUE(computed->IsExpressionIndex());
    EXPECT_EQ(computed->GetCreateSQL(), QStringLiteral("CREATE DESC INDEX IX_UPPER ON EMPLOYEE COMPUTED BY (UPPER(LAST_NAME))"));
    // The column inside the expression is not taken for a column of the index.
    EXPECT_EQ(computed->GetColumns()->Count(), 0);
    EXPECT_TRUE(klrtest::MessageLines(computed->SaveMessages()).isEmpty()) << "an expression index needs no columns";

    // The cases point to indices owned by the locals around them, so those must live until the
    // loop is over.
    struct Case {
        const char* what;
        TFBIndex* index;
        TMetadataExtractOptions options;
        QStringList titles;
        QStringList statements;
    };
    // The create statement says nothing about the state, and a created index is active. An
    // inactive one therefore needs the ALTER INDEX after it.
    auto inactive = index("IX_OFF", [](TFBIndex& i) {
        i.SetActive(false);
        i.SetColumnNames(KStringList(QStringList{"ID"}));
    });
    const Case cases[] = {
        {"active", ascending.get(), {meoScript}, {"Create Index"}, {"CREATE ASC INDEX \"ix lower\" ON EMPLOYEE (ID);"}},
        {"inactive", inactive.get(), {meoScript}, {"Create Index", "Alter Index"},
         {"CREATE ASC INDEX IX_OFF ON EMPLOYEE (ID);", "ALTER INDEX IX_OFF INACTIVE;"}},
    };
    for (const Case& c : cases) {
        TDDLList* ddl = c.index->ExtractDDL(c.options);
        EXPECT_EQ(Titles(ddl), c.titles) << c.what;
        EXPECT_EQ(Statements(ddl), c.statements) << c.what;
    }

    // The modifications of a loaded index: what its create statement depends on is dropped and
    // made again; a description alone is only described; nothing changed, nothing
    struct Change {
        const char* what;
        std::function<void(TFBIndex&)> change;
        TMetadataExtractOptions options;
        QStringList statements;
    };
    // Each change is applied to the same start: IX_OFF, ascending on ID and inactive. A remade
    // index would come back active, so the INACTIVE statement follows, as with "unique": drop,
    // create, alter. Switching it to active takes drop and create alone. The description is
    // written just when meoObjectDescription is given.
    const Change changes[] = {
        {"nothing", [](TFBIndex&) {}, {meoModified, meoObjectDescription, meoScript}, {}},
        {"the description", [](TFBIndex& i) { i.SetDescription(QStringLiteral("Bob's")); },
         {meoModified, meoObjectDescription, meoScript}, {"COMMENT ON INDEX IX_OFF IS 'Bob''s';"}},
        {"the description, run without it", [](TFBIndex& i) { i.SetDescription(QStringLiteral("Bob's")); }, {meoModified}, {}},
        {"unique", [](TFBIndex& i) { i.SetUnique(true); }, {meoModified},
         {"DROP INDEX IX_OFF", "CREATE UNIQUE ASC INDEX IX_OFF ON EMPLOYEE (ID)", "ALTER INDEX IX_OFF INACTIVE"}},
        {"descending", [](TFBIndex& i) { i.SetSortOrder(soDescending); }, {meoModified, meoScript},
         {"DROP INDEX IX_OFF;", "CREATE DESC INDEX IX_OFF ON EMPLOYEE (ID);", "ALTER INDEX IX_OFF INACTIVE;"}},
        {"active", [](TFBIndex& i) { i.SetActive(true); }, {meoModified},
         {"DROP INDEX IX_OFF", "CREATE ASC INDEX IX_OFF ON EMPLOYEE (ID)"}},
        {"the columns", [](TFBIndex& i) { i.SetColumnNames(KStringList(QStringList{"ID", "NAME"})); }, {meoModified},
         {"DROP INDEX IX_OFF", "CREATE ASC INDEX IX_OFF ON EMPLOYEE (ID, NAME)", "ALTER INDEX IX_OFF INACTIVE"}},
        {"an expression and a description", [](TFBIndex& i) {
             i.SetExpression(QStringLiteral("UPPER(NAME)"));
             // Two changes at once still give one drop and one create. The comment comes last
             // because dropping the index takes its description with it.
             i.SetDescription(QStringLiteral("upper"));
         },
         {meoModified, meoObjectDescription, meoScript},
         {"DROP INDEX IX_OFF;", "CREATE ASC INDEX IX_OFF ON EMPLOYEE COMPUTED BY (UPPER(NAME));", "ALTER INDEX IX_OFF INACTIVE;",
          "COMMENT ON INDEX IX_OFF IS 'upper';"}},
    };
    for (const Change& c : changes) {
        // A new index for each case keeps one change from carrying over into the next.
        auto changed = index("IX_OFF", [](TFBIndex& i) {
            i.SetActive(false);
            i.SetColumnNames(KStringList(QStringList{"ID"}));
        });
        c.change(*changed);
        EXPECT_EQ(Statements(changed->ExtractDDL(c.options)), c.statements) << c.what;
        // A copy starts from the same shape; taken over, the change is the baseline
        std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(changed->Copy(), [](IKLR_BaseInterface* i) {
            FreeObject(i->GetImplementor());
        });
        // A second index in the shape the first had before its change, standing for the object
        // whose edited copy is saved.
        auto original = index("IX_OFF", [](TFBIndex& i) {
            i.SetActive(false);
            i.SetColumnNames(KStringList(QStringList{"ID"}));
        });
        original->ModifyFromChangedCopy(copy.get());
        // An empty result means the values taken over are regarded as stored. The description
        // option is not given, so this check covers the attributes in the create statement and the
        // state.
        EXPECT_EQ(Statements(original->ExtractDDL({meoModified})), QStringList()) << c.what << " (taken over)";
    }
    // Done after the cases above, which still needed this index undeleted. A marked index gives
    // the drop and nothing else, whatever other options are set.
    inactive->MarkDelete();
    EXPECT_EQ(Statements(inactive->ExtractDDL({meoModified, meoObjectDescription})), QStringList{QStringLiteral("DROP INDEX IX_OFF")});
    EXPECT_EQ(inactive->GetActivateSQL(), QStringLiteral("ALTER INDEX IX_OFF ACTIVE"));

    // Validation: neither columns nor an expression
    EmptyTable table;
    // The index is bound to the table object besides its name. The table is declared first and so
    // outlives the index that points to it.
    auto bare = index("IX_BARE", [&](TFBIndex& i) { i.SetRelation(&table); });
    EXPECT_EQ(klrtest::MessageLines(bare->SaveMessages()), QStringList{QStringLiteral("E|Index IX_BARE has no fields assigned.")});
    // The factory makes the Firebird class
    std::unique_ptr<IKLR_SchemaObject, void (*)(IKLR_SchemaObject*)> fresh(s->CreateSchemaObject(otIndex), [](IKLR_SchemaObject* o) {
        FreeObject(o->GetImplementor());
    });
    EXPECT_NE(dynamic_cast<TFBIndex*>(fresh->GetImplementor()), nullptr);
}

TEST(FBIndex, KeyIndicesRefusalsAndTakeOver) {
    auto s = Schema(klrfb::v3);
    // The names tell which indices belong to a key and cannot be switched on or off. The match is
    // in exact case, so "rdb$primary1" may be changed, and it is not tied to the start of the
    // name, since IX_RDB$FOR is refused. The prefix RDB$ alone, as in RDB$5, does not refuse.
    const std::pair<const char*, bool> names[] = {{"RDB$PRIMARY12", false}, {"RDB$FOREIGN7", false}, {"rdb$primary1", true},
                                                  {"RDB$5", true},          {"IX_RDB$FOR", false},   {"IDX_X", true}};
    for (const auto& [name, can] : names)
        EXPECT_EQ(LoadedObject<TFBIndex>(s.get(), QString::fromLatin1(name))->CanChangeActiveStatus(), can) << name;

    // The full-text flag is refused on every version; an expression below Firebird 2
    auto old = Schema(klrfb::v1_5);
    auto ix = LoadedObject<TFBIndex>(old.get(), QStringLiteral("IX_F"));
    // Setting an attribute to the value it already has is accepted even where a change is refused,
    // and leaves the index clean. Code that copies all attributes can thus run on an old schema.
    ix->SetFullTextIndex(false);
    ix->SetExpression(QString());
    EXPECT_TRUE(ix->IsClean());
    EXPECT_EQ(Raised([&] { ix->SetFullTextIndex(true); }), kRefused.arg(QStringLiteral("Full Text Index"), QStringLiteral("IX_F")));
    EXPECT_EQ(Raised([&] { ix->SetExpression(QStringLiteral("UPPER(NAME)")); }), kRefused.arg(QStringLiteral("Expression"), QStringLiteral("IX_F")));
    // The refusal comes before anything is stored, so the index keeps its old form.
    EXPECT_FALSE(ix->IsExpressionIndex());
    auto v2 = Schema(klrfb::v2);
    auto ok = LoadedObject<TFBIndex>(v2.get(), QStringLiteral("IX_E"));
    // The same call on the same kind of loaded index passes from Firebird 2 on, and counts as a
    // change.
    ok->SetExpression(QStringLiteral("UPPER(NAME)"));
    EXPECT_TRUE(ok->IsExpressionIndex());
    EXPECT_FALSE(ok->IsClean());
    EXPECT_EQ(Raised([&] { ok->SetRelation(nullptr); }), QStringLiteral("Assertion failure (uFBIndex)"));

    // Copy and take-over carry the expression and the attributes
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(ok->Copy(), [](IKLR_BaseInterface* i) {
        FreeObject(i->GetImplementor());
    });
    auto* c = dynamic_cast<TFBIndex*>(copy->GetImplementor());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetExpression(), QStringLiteral("UPPER(NAME)"));
    // The edits are made on the copy alone, after it was seen to have received the expression.
    c->SetExpression(QStringLiteral("LOWER(NAME)"));
    c->SetUnique(true);
    c->SetActive(false);
    c->SetDescription(QStringLiteral("d"));
    // This index starts without an expression, so each value checked below must have come from the
    // copy.
    auto target = LoadedObject<TFBIndex>(v2.get(), QStringLiteral("IX_E"));
    target->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(target->GetExpression(), QStringLiteral("LOWER(NAME)"));
    EXPECT_TRUE(target->GetUnique());
    EXPECT_FALSE(target->GetActive());
    EXPECT_EQ(target->GetDescription(), QStringLiteral("d"));
}

TEST(FBIndex, DescriptionStatementsByVersion) {
    // The text has both kinds of quotes: in an SQL literal the apostrophe is doubled, and the
    // double quotes stay as they are.
    const QString text = QStringLiteral("It's the \"name\" index");
    for (klrfb::TVersion version : {klrfb::v3, klrfb::v2_5}) {
        auto s = Schema(version);
        auto ix = LoadedObject<TFBIndex>(s.get(), QStringLiteral("IX'Q"), [&](TFBIndex& i) {
            i.SetRelationName(QStringLiteral("T"));
            i.SetColumnNames(KStringList(QStringList{"ID"}));
            i.SetDescription(text);
        });
        TDDLList* ddl = ix->ExtractDDL({meoScript, meoObjectDescription});
        ASSERT_EQ(Titles(ddl), (QStringList{"Create Index", "Comment for Index"})) << int(version);
        if (version == klrfb::v3) {
            // The same apostrophe is treated in two ways here. In the index name, a delimited
            // identifier, it stays single; in the description, a literal, it is doubled.
            EXPECT_EQ(ix->GetDescriptionSQL({}), QStringLiteral("COMMENT ON INDEX \"IX'Q\" IS 'It''s the \"name\" index'"));
            EXPECT_EQ(ddl->Get(1)->SQL, QStringLiteral("COMMENT ON INDEX \"IX'Q\" IS 'It''s the \"name\" index';"));
        } else {
            // Version 2.5 gets an update of the system table instead. Run directly, the statement
            // takes the text as the parameter :klr_idesc; in a script, where nothing can be bound,
            // the literal is written in its place. The index name is a literal in both, so here
            // its apostrophe is doubled: 'IX''Q'.
            EXPECT_EQ(ix->GetDescriptionSQL({}),
                      QStringLiteral("update rdb$indices set rdb$description = :klr_idesc where rdb$index_name = 'IX''Q'"));
            EXPECT_EQ(ddl->Get(1)->SQL,
                      QStringLiteral("update rdb$indices set rdb$description = 'It''s the \"name\" index' where rdb$index_name = 'IX''Q';"));
        }
        // A description of blanks only gives no item
        ix->SetDescription(QStringLiteral("  "));
        // The extraction is of the whole object, without meoModified, so the create item stays and
        // only the comment item is missing.
        EXPECT_EQ(Titles(ix->ExtractDDL({meoObjectDescription})), QStringList{QStringLiteral("Create Index")});
    }
}

// ---------------------------------------------------------------------------------------------
// Roles, users, BLOB filters and database files

TEST(FBRole, StatementsAndTheRoleAsGrantee) {
    auto s = Schema(klrfb::v3);
    std::unique_ptr<IKLR_SchemaObject, void (*)(IKLR_SchemaObject*)> made(s->CreateSchemaObject(otRole), [](IKLR_SchemaObject* o) {
        FreeObject(o->GetImplementor());
    });
    auto* role = dynamic_cast<TFBRole*>(made->GetImplementor());
    ASSERT_NE(role, nullptr);
    role->SetName(QStringLiteral("R'X Y"));
    // The space and the apostrophe make the quotes necessary. The apostrophe is not doubled inside
    // them.
    EXPECT_EQ(role->GetCreateSQL(), QStringLiteral("CREATE ROLE \"R'X Y\""));
    EXPECT_EQ(role->GetDropSQL(), QStringLiteral("DROP ROLE \"R'X Y\""));
    EXPECT_EQ(role->GetObjectType(), otRole);

    // The role's grantee: made once, of the role's name and kind, also behind the interface
    IKLR_Grantee* grantee = role->GetGrantee();
    // A second call must answer the same object: pending grants are kept in it and would be lost
    // with a new one.
    EXPECT_EQ(role->GetGrantee(), grantee);
    EXPECT_EQ(grantee->GetName(), QStringLiteral("R'X Y"));
    EXPECT_EQ(grantee->GetGranteeType(), gtRole);
    // The loading kind reads its privileges through a connection and raises without one, so this
    // test looks at its name and kind and does not ask for privileges.
    EXPECT_NE(dynamic_cast<TFBLoadingGranteeImpl*>(grantee->GetImplementor()), nullptr);
    EXPECT_EQ(Supports<IKLR_Grantee>(static_cast<IKLR_BaseInterface*>(role)), grantee);

    // PUBLIC in any case is written as the word; a system role cannot be dropped
    auto everyone = LoadedObject<TFBRole>(s.get(), QStringLiteral("public"));
    EXPECT_EQ(everyone->GetDelimitedName(), QStringLiteral("PUBLIC"));
    auto admin = LoadedObject<TFBRole>(s.get(), QStringLiteral("RDB$ADMIN"), [](TFBRole& r) { r.SetSystemRole(true); });
    // The refusal follows the system flag set while loading; the ordinary role checked next has
    // none.
    EXPECT_FALSE(admin->GetCanDrop());
    EXPECT_TRUE(role->GetCanDrop());
}

TEST(FBUser, NamesNoPasswordAndOneGrantee) {
    auto s = Schema(klrfb::v3);
    TFBUser server;  // as the server's user list makes it: no schema
    server.Loading();
    server.SetName(QStringLiteral("JOE"));
    server.SetFirstName(QStringLiteral("Joe"));
    server.SetMiddleName(QStringLiteral("M."));
    server.SetLastName(QStringLiteral("O'Neil"));
    server.SetPassword(QStringLiteral("secret"));
    server.Loaded();
    // The password was set while loading, yet reading it back gives an empty string.
    EXPECT_EQ(server.GetPassword(), QString());
    EXPECT_EQ(server.GetObjectType(), otServerUser);
    EXPECT_EQ(server.GetCurrentSchema(), nullptr);

    // The schema's copy: the names, its own grantee for that schema, made once
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copied(server.Copy(), [](IKLR_BaseInterface* i) {
        FreeObject(i->GetImplementor());
    });
    auto* copy = dynamic_cast<TFBUser*>(copied->GetImplementor());
    ASSERT_NE(copy, nullptr);
    // The copy comes from a user without a schema and has none to offer a grantee. It is set
    // before the grantee is first asked for, as the grantee is made for that schema.
    copy->SetSchema(s.get());
    EXPECT_EQ(copy->GetName(), QStringLiteral("JOE"));
    EXPECT_EQ((QStringList{copy->GetFirstName(), copy->GetMiddleName(), copy->GetLastName()}), (QStringList{"Joe", "M.", "O'Neil"}));
    // Has to be checked before the next line, because asking for the grantee interface is what
    // makes the grantee.
    EXPECT_FALSE(copy->HasGrantee());
    IKLR_Grantee* g = Supports<IKLR_Grantee>(static_cast<IKLR_BaseInterface*>(copy));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(copy->GetGrantee(), g);
    EXPECT_EQ(g->GetGranteeType(), gtServerUser);
    // The cast brings both sides to the interface type, so that the same address is compared.
    EXPECT_EQ(g->GetGranteeSchema(), static_cast<IKLR_Schema*>(s.get()));
    EXPECT_NE(Supports<IKLR_RoleMember>(static_cast<IKLR_BaseInterface*>(copy)), nullptr);
}

TEST(FBFilesAndFilters, AttributesAndInterfaces) {
    auto s = Schema(klrfb::v3);
    auto filter = LoadedObject<TFBBLOBFilter>(s.get(), QStringLiteral("DESC_FILTER"), [](TFBBLOBFilter& f) {
        f.SetModuleName(QStringLiteral("FILTERLIB"));
        f.SetEntryPoint(QStringLiteral("desc_filter"));
        f.SetInputSubtype(-1);
        f.SetOutputSubtype(1);
    });
    EXPECT_TRUE(filter->IsClean());
    EXPECT_EQ(filter->GetObjectType(), otBLOBFilter);
    EXPECT_EQ(filter->GetDropSQL(), QStringLiteral("DROP FILTER DESC_FILTER"));
    // A filter has a drop statement but gives an empty text for its creation, so callers must be
    // ready for that.
    EXPECT_EQ(filter->GetCreateSQL(), QString());
    filter->SetOutputSubtype(1);
    EXPECT_TRUE(filter->IsClean()) << "an unchanged value is no change";
    filter->SetIsSystemFilter(true);
    EXPECT_TRUE(filter->IsChanged());
    EXPECT_NE(Supports<IKLR_IBBLOBFilter>(static_cast<IKLR_BaseInterface*>(filter.get())), nullptr);

    TFBFile file;
    file.SetFilename(QStringLiteral("/data/employee.fd2"));
    file.SetFileSequence(1);
    file.SetStartingPage(2001);
    file.SetFileLength(500);
    auto* data = Supports<IKLR_FBDataFile>(static_cast<IKLR_BaseInterface*>(&file));
    ASSERT_NE(data, nullptr);
    // The values are read through the interface, not the class they were set on. A plain database
    // file belongs to no shadow and answers -1 as its shadow number.
    EXPECT_EQ((std::vector<int32_t>{data->GetShadowNumber(), data->GetFileSequence(), data->GetStartingPage(), data->GetFileLength()}),
              (std::vector<int32_t>{-1, 1, 2001, 500}));
    EXPECT_EQ(file.GetObjectType(), otDataFile);
    TFBShadowFile shadow;
    shadow.SetFilename(QStringLiteral("/data/employee.shd"));
    shadow.SetShadowNumber(3);
    EXPECT_EQ(shadow.GetObjectType(), otShadowFile);
    EXPECT_NE(Supports<IKLR_ShadowFile>(static_cast<IKLR_BaseInterface*>(&shadow)), nullptr);
    // A shadow file offers the data file interface besides its own, so code that handles database
    // files can take it as well. The check stops the test here, because the next lines use the
    // pointer.
    ASSERT_NE(Supports<IKLR_FBDataFile>(static_cast<IKLR_BaseInterface*>(&shadow)), nullptr);
    EXPECT_EQ(Supports<IKLR_FBDataFile>(static_cast<IKLR_BaseInterface*>(&shadow))->GetShadowNumber(), 3);
    EXPECT_EQ(Supports<IKLR_FBDataFile>(static_cast<IKLR_BaseInterface*>(&shadow))->GetFilename(), QStringLiteral("/data/employee.shd"));
}
