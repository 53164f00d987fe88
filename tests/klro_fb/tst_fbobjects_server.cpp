// Firebird grantees, grantables, generators and indices on the Firebird 3 test server over TCP and
// on the embedded engine, each with database files of the test's own: privileges granted by
// script read back and granted again, generator values beyond 32 bits, and the index statements.
#include <gtest/gtest.h>

#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "FBObjectsSupport.h"
#include "KlrInterfaceStubs.h"
#include "uFBGenerator.h"
#include "uFBGrantable.h"
#include "uFBIndex.h"
#include "uFBRole.h"
#include "uKLR_Statement.h"

// Object classes write their SQL, a connection executes it, and the outcome is read back from the
// rdb$ system tables or through another object of the same name. The grant check is one routine
// that takes a connection, its schema and a second connection, and it runs on two server databases
// and on two embedded ones. Server databases come from the fixture's NewDatabase and get their
// schema from Connect, while the embedded test makes its own and drops them at the end. Statements
// run singly and in list order, because a later one can depend on an earlier one.
KLR_FB_TEST_PROGRAM();

using klrtest::Raised;
using klrtest::Statements;
using namespace fbobjects;

namespace {

// A grantable of a table's name (the tables themselves are the relation classes' business)
class TableGrantable : public TFBGrantable {
public:
    // The type is all this class adds, so the statements checked through it are TFBGrantable's own
    // work.
    TKLR_ObjectType GetObjectType() override { return otTable; }
};

// The objects the grants name, without any grant
void CreateGrantObjects(TKLR_Connection* c) {
    // The order matters: V1 and P1 refer to T1, and TR1 hangs on V1. The role's name holds a quote
    // and a space, so it has to be delimited wherever a statement names it, and its quote doubled
    // inside a string literal.
    for (const char* sql : {"create table T1 (ID integer, NAME varchar(20))", "create role \"R'X Y\"", "create view V1 as select ID from T1",
                            "create procedure P1 as begin insert into T1 (ID) values (1); end",
                            "create trigger TR1 for V1 before insert as begin end", "create generator G1"})
        klrfbtest::Execute(c, QString::fromLatin1(sql));
}

// Every privilege row on T1: grantee, kind, letter, grant option
QStringList PrivilegeRows(TKLR_Connection* c) {
    // trim takes off the padding of the system table's fixed-length name. coalesce is needed
    // because a null grant option would turn the whole concatenated row into null. The order by
    // makes the lists of two databases comparable.
    return klrfbtest::FirstColumn(
        c, QStringLiteral("select trim(rdb$user) || '|' || rdb$user_type || '|' || rdb$privilege || '|' || coalesce(rdb$grant_option, 0) "
                          "from rdb$user_privileges where rdb$relation_name = 'T1' order by 1"));
}

// A query without rows gives an empty string here, so a missing row shows up as a failed
// comparison and not as an index out of range.
QString Value(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql).value(0); }

// The lines of a loading grantee of that name and kind
QStringList GranteeLines(TFBSchema* s, const QString& name, TGranteeType kind) {
    // The grantee lives for this call only, so nothing granted or revoked on one object carries
    // over to the next.
    TFBLoadingGranteeImpl g(s, name, kind);
    return g.GetGrantStatements(stAll)->Lines();
}

// Grants by script are read back from both sides and give the same rows when run again in a
// second database
void GrantsReadBackAndRunAgain(TKLR_Connection* c, TFBSchema* s, TKLR_Connection* second) {
    CreateGrantObjects(c);
    // The first six grants put privileges on T1 for each kind of grantee in use. The last three
    // concern a generator, a role membership and a procedure, and must not turn up among T1's
    // statements.
    for (const char* sql : {"grant select, insert on T1 to user JOE", "grant update on T1 to \"R'X Y\"", "grant references on T1 to PUBLIC",
                            "grant select on T1 to view V1", "grant insert on T1 to procedure P1", "grant select on T1 to trigger TR1",
                            "grant usage on generator G1 to user JOE", "grant \"R'X Y\" to JOE", "grant execute on procedure P1 to user JOE"})
        klrfbtest::Execute(c, QString::fromLatin1(sql));

    // The table's grantees by name descending, the owner included; PUBLIC is recorded as a user
    // and is written as the schema quotes the word
    auto t1 = LoadedObject<TableGrantable>(s, QStringLiteral("T1"));
    // The owner is asked from the catalogue because it depends on the login the connection uses.
    const QString owner = Value(c, QStringLiteral("select trim(rdb$owner_name) from rdb$relations where rdb$relation_name = 'T1'"));
    const QStringList grants = t1->GetGrantStatements()->Lines();
    // No script line granted the owner anything: Firebird records the owner's rights, with grant
    // option, when the table is created. JOE's two privileges come back gathered in one statement.
    QStringList expected = {"GRANT SELECT ON T1 TO VIEW V1;", "GRANT SELECT ON T1 TO TRIGGER TR1;",
                            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON T1 TO USER %1 WITH GRANT OPTION;").arg(owner),
                            "GRANT UPDATE ON T1 TO ROLE \"R'X Y\";", QStringLiteral("GRANT REFERENCES ON T1 TO USER %1;").arg(s->GetObjectDelimitedName(QStringLiteral("PUBLIC"), false)),
                            "GRANT INSERT ON T1 TO PROCEDURE P1;", "GRANT SELECT, INSERT ON T1 TO USER JOE;"};
    // Both lists are sorted first, so the check is about which statements are written and not
    // about their order, in which the owner's place varies with its name.
    QStringList sortedGrants = grants, sortedExpected = expected;
    sortedGrants.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedGrants.join(QLatin1Char('|')).toStdString(), sortedExpected.join(QLatin1Char('|')).toStdString());

    // Each grantee's own lines; the usage of G1 and the membership of the role give none
    EXPECT_EQ(GranteeLines(s, QStringLiteral("JOE"), gtServerUser),
              (QStringList{"GRANT EXECUTE ON PROCEDURE P1 TO USER JOE;", "GRANT SELECT, INSERT ON T1 TO USER JOE;"}));
    EXPECT_EQ(GranteeLines(s, QStringLiteral("R'X Y"), gtRole), QStringList{QStringLiteral("GRANT UPDATE ON T1 TO ROLE \"R'X Y\";")});
    EXPECT_EQ(GranteeLines(s, QStringLiteral("V1"), gtView), QStringList{QStringLiteral("GRANT SELECT ON T1 TO VIEW V1;")});
    EXPECT_EQ(GranteeLines(s, QStringLiteral("P1"), gtProcedure), QStringList{QStringLiteral("GRANT INSERT ON T1 TO PROCEDURE P1;")});
    EXPECT_EQ(GranteeLines(s, QStringLiteral("TR1"), gtTrigger), QStringList{QStringLiteral("GRANT SELECT ON T1 TO TRIGGER TR1;")});
    QStringList publicLines;
    // PUBLIC can hold privileges on objects this test did not make, so only the lines on T1 are
    // compared. Asked for as a role in lower case, it is written without the word USER, unlike in
    // the table's own list.
    for (const QString& line : GranteeLines(s, QStringLiteral("public"), gtRole))
        if (line.contains(QLatin1String(" ON T1 "))) publicLines << line;
    EXPECT_EQ(publicLines.join(QLatin1Char('|')).toStdString(), "GRANT REFERENCES ON T1 TO public;");
    // A membership is stored in rdb$user_privileges with the role's name in the relation column.
    // Read as an ordinary privilege it would give a grant on an object called R'X Y, which this
    // loop rules out.
    for (const QString& line : grants + GranteeLines(s, QStringLiteral("JOE"), gtServerUser))
        EXPECT_FALSE(line.contains(QLatin1String("G1")) || line.contains(QLatin1String("SELECT ON \"R'X Y\""))) << line.toStdString();

    // The role: its member read by its quoted name, its grantee's lines, its script
    auto role = LoadedObject<TFBRole>(s, QStringLiteral("R'X Y"));
    // The count is asserted because the next line takes element 0.
    ASSERT_EQ(role->GetMembers()->Count(), 1);
    EXPECT_EQ(Supports<IKLR_RoleMember>(role->GetMembers()->Get(0))->GetName(), QStringLiteral("JOE"));
    EXPECT_EQ(role->GetGrantee()->GetGrantStatements(stAll)->Lines(), QStringList{QStringLiteral("GRANT UPDATE ON T1 TO ROLE \"R'X Y\";")});
    // Creation comes first and the membership second; the position of the membership is relied on
    // below, where it is run alone.
    const QStringList roleScript = Statements(role->ExtractDDL({}));
    EXPECT_EQ(roleScript, (QStringList{"CREATE ROLE \"R'X Y\"", "GRANT \"R'X Y\" TO JOE"}));
    auto everyone = LoadedObject<TFBRole>(s, QStringLiteral("public"));
    EXPECT_TRUE(Statements(everyone->ExtractDDL({})).filter(QStringLiteral("CREATE ROLE")).isEmpty()) << "PUBLIC is never created";

    // The same rows in a database where only the statements ran
    CreateGrantObjects(second);
    // Only the membership is run, since CreateGrantObjects has already made the role in this
    // database and a second CREATE ROLE would fail.
    klrfbtest::Execute(second, roleScript.at(1));
    EXPECT_EQ(Value(second, QStringLiteral("select trim(rdb$user) from rdb$user_privileges where rdb$relation_name = 'R''X Y' "
                                           "and rdb$privilege = 'M'")),
              QStringLiteral("JOE"));
    // Only T1's statements are replayed. The generator's usage and the procedure's execute right
    // stay out of the second database, which PrivilegeRows does not notice because it selects the
    // rows of T1 alone.
    for (const QString& sql : grants) ASSERT_NO_THROW(klrfbtest::Execute(second, sql)) << sql.toStdString();
    EXPECT_EQ(PrivilegeRows(second), PrivilegeRows(c));

    // A pending revoke carried out, a pending grant for the trigger written and run
    TFBLoadingGranteeImpl joe(s, QStringLiteral("JOE"), gtServerUser);
    NamedGrantable t(QStringLiteral("T1"));
    EXPECT_EQ(joe.PrivilegeState(&t, prSelect), psGranted);
    // Revoke and Grant only note the change; the database stays as it is until the written
    // statements are executed below.
    joe.Revoke(&t, {prSelect});
    joe.Grant(&t, {prDelete});
    const QStringList changes = joe.GetGrantStatements(stChangesOnly)->Lines();
    // Revokes come before grants with an empty line between them, which the loop has to skip.
    // INSERT is unchanged and so is not written.
    EXPECT_EQ(changes, (QStringList{"REVOKE SELECT ON T1 FROM USER JOE;", "", "GRANT DELETE ON T1 TO USER JOE;"}));
    for (const QString& sql : changes)
        if (!sql.isEmpty()) klrfbtest::Execute(c, sql);
    joe.Save(&t, {});
    // Asking for both letters checks both changes at once: "S,D" would mean the revoke did
    // nothing, an empty answer that the grant did nothing. JOE's INSERT is filtered out.
    EXPECT_EQ(Value(c, QStringLiteral("select list(trim(rdb$privilege)) from rdb$user_privileges where rdb$user = 'JOE' "
                                      "and rdb$relation_name = 'T1' and rdb$privilege in ('S', 'D')")),
              QStringLiteral("D"));
}

}  // namespace

class FBObjectsServer : public fbtest::FBServerSchema {};

TEST_F(FBObjectsServer, GrantsByScriptAreReadBackAndGiveTheSameRowsAgain) {
    // Dialect 3 is needed for the role's name, because only there do double quotes delimit an
    // identifier.
    TKLR_Connection* c = NewDatabase(3);
    TKLR_Connection* second = NewDatabase(3);
    // the second file's name must differ: NewDatabase names by test and dialect
    ASSERT_NE(c->GetDatabaseName(), second->GetDatabaseName());
    // The second database gets no schema, as it only has statements run on it.
    GrantsReadBackAndRunAgain(c, Connect(c), second);
}

TEST_F(FBObjectsServer, APrivilegeReadOnAnEndedAttachmentRaisesAndKeepsNoList) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create table T1 (ID integer)"));
    klrfbtest::Execute(c, QStringLiteral("grant select on T1 to user JOE"));
    // The schema is connected while the attachment still lives, so what fails later is the reading
    // of privileges and not the setting up.
    TFBSchema* s = Connect(c);
    // A second attachment ends every other attachment of this database
    auto killer = klrfbtest::NewServerConnection(ctFirebird, c->GetDatabaseName());
    killer->Connect();
    klrfbtest::Execute(killer.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
    killer->Disconnect();

    TFBLoadingGranteeImpl joe(s, QStringLiteral("JOE"), gtServerUser);
    // Raised answers a fixed text when no exception came, so the first check proves that one was
    // thrown and the second that it carries a message.
    const QString error = Raised([&] { joe.GetGrantStatements(stAll); });
    EXPECT_NE(error, QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(error.isEmpty());
    // The qualified name calls TFBGranteeImpl's own GetPrivileges, past any override in the
    // loading class, so this looks at what was kept after the failure and does not start another
    // read.
    EXPECT_EQ(joe.TFBGranteeImpl::GetPrivileges(), nullptr) << "a part of the privileges would be answered as all";
    auto t1 = LoadedObject<TableGrantable>(s, QStringLiteral("T1"));
    EXPECT_NE(Raised([&] { t1->GetGrantStatements(); }), QStringLiteral("(nothing raised)"));
}

TEST_F(FBObjectsServer, GeneratorValuesBeyond32BitsAreSetAndRead) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    // The unique_ptr takes over the implementor, so the new generator is deleted by the test.
    std::unique_ptr<TFBGenerator> made(dynamic_cast<TFBGenerator*>(s->CreateSchemaObject(otSequence)->GetImplementor()));
    made->SetName(QStringLiteral("G_Big'One"));
    // Cut to 32 bits, 5000000000 would come back as 705032704.
    made->SetCurrentValue(5000000000LL);
    const QStringList create = Statements(made->ExtractDDL({}));
    // One statement creates the generator and one sets its value, so they must run in this order.
    ASSERT_EQ(create.size(), 2);
    for (const QString& sql : create) klrfbtest::Execute(c, sql);

    auto loaded = LoadedObject<TFBGenerator>(s, QStringLiteral("G_Big'One"));
    // The value is fetched on demand: loading leaves it unread until GetCurrentValue asks the
    // server.
    EXPECT_FALSE(loaded->GetValueRead());
    EXPECT_EQ(loaded->GetCurrentValue(), 5000000000LL);
    loaded->SetCurrentValue(-7000000000LL);
    for (const QString& sql : Statements(loaded->ExtractDDL({meoModified}))) klrfbtest::Execute(c, sql);
    // A fresh object has to ask the server, whereas loaded would answer with the value just set on
    // it. Cut to 32 bits, -7000000000 would read as 1589934592.
    EXPECT_EQ(LoadedObject<TFBGenerator>(s, QStringLiteral("G_Big'One"))->GetCurrentValue(), -7000000000LL);

    // A generator the database lacks: the server's error, the value stays unread, the cursor usable
    auto missing = LoadedObject<TFBGenerator>(s, QStringLiteral("G_MISSING"));
    EXPECT_NE(Raised([&] { missing->GetCurrentValue(); }), QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(missing->GetValueRead());
    // The options rule out the CREATE statement, and without a value read there is nothing to set,
    // so the script is empty.
    EXPECT_TRUE(Statements(missing->ExtractDDL({meoNoCreateGenerator, meoSetGenerator})).isEmpty());

    klrfbtest::Execute(c, loaded->GetDropSQL());
    EXPECT_EQ(Value(c, QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = 'G_Big''One'")), QStringLiteral("0"));
}

TEST_F(FBObjectsServer, IndexStatementsRunAndTheCatalogueHoldsThem) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create table \"Order Lines\" (ID integer, NAME varchar(20))"));
    TFBSchema* s = Connect(c);
    // The answer reads unique|descending|inactive|expression. For example "1|1|0|" is a unique,
    // descending, active index on columns. Each coalesce keeps a null from blanking the whole row.
    auto row = [&](const QString& name) {
        return Value(c, QStringLiteral("select coalesce(rdb$unique_flag, 0) || '|' || coalesce(rdb$index_type, 0) || '|' || "
                                       "coalesce(rdb$index_inactive, 0) || '|' || coalesce(rdb$expression_source, '') "
                                       "from rdb$indices where rdb$index_name = %1")
                            .arg(IBSQuotedLiteral(name)))
            .toStdString();
    };
    std::unique_ptr<TFBIndex> ix(dynamic_cast<TFBIndex*>(s->CreateSchemaObject(otIndex)->GetImplementor()));
    ix->SetName(QStringLiteral("IX_Name's"));
    ix->SetRelationName(QStringLiteral("Order Lines"));
    ix->SetUnique(true);
    ix->SetSortOrder(soDescending);
    ix->SetActive(false);
    ix->SetColumnNames(KStringList(QStringList{"NAME", "ID"}));
    const QStringList create = Statements(ix->ExtractDDL({}));
    ASSERT_EQ(create.size(), 2) << "an inactive index is created and switched off";
    for (const QString& sql : create) klrfbtest::Execute(c, sql);
    EXPECT_EQ(row(ix->GetName()), "1|1|1|");
    klrfbtest::Execute(c, ix->GetActivateSQL());
    EXPECT_EQ(row(ix->GetName()), "1|1|0|");
    klrfbtest::Execute(c, ix->GetDeactivateSQL());
    EXPECT_EQ(row(ix->GetName()), "1|1|1|");

    // Changed: dropped and made again, now ascending and active
    ix->Loaded();
    // These changes come after Loaded(), which makes the state so far the saved one, so that the
    // script for a modified object has something to write.
    ix->SetSortOrder(soAscending);
    ix->SetActive(true);
    for (const QString& sql : Statements(ix->ExtractDDL({meoModified}))) klrfbtest::Execute(c, sql);
    EXPECT_EQ(row(ix->GetName()), "1|0|0|");

    // An expression index
    std::unique_ptr<TFBIndex> upper(dynamic_cast<TFBIndex*>(s->CreateSchemaObject(otIndex)->GetImplementor()));
    upper->SetName(QStringLiteral("IX_UPPER"));
    upper->SetRelationName(QStringLiteral("Order Lines"));
    upper->SetExpression(QStringLiteral("UPPER(NAME)"));
    // Nothing but name, table and expression is set, so the index is active and needs no second
    // statement. The row below also shows the defaults: not unique, ascending, active.
    klrfbtest::Execute(c, upper->GetCreateSQL());
    // The expression was set without parentheses, but the catalogue keeps the source with those of
    // the COMPUTED BY clause.
    EXPECT_EQ(row(QStringLiteral("IX_UPPER")), "0|0|0|(UPPER(NAME))");

    // The description, by the statement and by the script's item
    const QString text = QStringLiteral("It's \"the\" index – ünïcødé");
    upper->Loaded();
    // The quotes test the escaping in the statement, and the letters beyond ASCII the way through
    // the connection's character set.
    upper->SetDescription(text);
    klrfbtest::Execute(c, upper->GetDescriptionSQL({}));
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$description from rdb$indices where rdb$index_name = 'IX_UPPER'")), text);
    upper->SetDescription(QStringLiteral("the script's"));
    TDDLList* ddl = upper->ExtractDDL({meoScript, meoObjectDescription});
    ASSERT_EQ(ddl->Count(), 2);
    QString comment = ddl->Get(1)->SQL;
    // The script's item is run without its last character, while the text of GetDescriptionSQL
    // goes to the server as it stands.
    comment.chop(1);
    klrfbtest::Execute(c, comment);
    EXPECT_EQ(Value(c, QStringLiteral("select rdb$description from rdb$indices where rdb$index_name = 'IX_UPPER'")),
              QStringLiteral("the script's"));

    for (TFBIndex* i : {ix.get(), upper.get()}) klrfbtest::Execute(c, i->GetDropSQL());
    EXPECT_EQ(Value(c, QStringLiteral("select count(*) from rdb$indices where rdb$relation_name = 'Order Lines'")), QStringLiteral("0"));
}

// In-process, on files of the test's own: the grants and a generator beyond 32 bits
TEST(FBObjectsEmbedded, GrantsAndGeneratorsOnTheEmbeddedEngine) {
    klrfb::VersionTable().UseFile(QString());
    // Declared before the connections, the directory is destroyed after them, when they no longer
    // hold files in it.
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("fbo_embedded.fdb"));
    const QString secondFile = dir.File(QStringLiteral("fbo_embedded_2.fdb"));
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
    std::unique_ptr<TKLR_Connection> second = klrfbtest::NewEmbeddedDatabase(ctFirebird, secondFile);
    {
        // The inner block ends the schema, and the generator loaded through it, before
        // DropDatabase takes away the database they read from.
        fbtest::SchemaPtr s(new TFBSchema);
        s->SetConnection(c.get());
        ASSERT_EQ(s->Version, klrfb::v3);
        GrantsReadBackAndRunAgain(c.get(), s.get(), second.get());

        klrfbtest::Execute(c.get(), QStringLiteral("create generator G_E"));
        klrfbtest::Execute(c.get(), QStringLiteral("set generator G_E to 9000000000"));
        auto g = LoadedObject<TFBGenerator>(s.get(), QStringLiteral("G_E"));
        // The value was set by plain SQL, so it can only get into this statement by being read
        // from the engine. Cut to 32 bits it would be 410065408.
        EXPECT_EQ(g->GetAlterSQL(), QStringLiteral("SET GENERATOR G_E TO 9000000000"));
    }
    c->DropDatabase();
    second->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}
