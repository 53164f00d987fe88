// SQL Server users, groups and roles: the catalogue readers per version with their statement
// privileges, members, grantees and possible owners; the exact statements of users, groups and
// roles (names and passwords in literals with their quotes doubled, the application role's
// password masked in the text shown); memberships kept in step when saved changes are accepted.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_StringList.h"
#include "uMSSQLDBRole.h"
#include "uMSSQLDBUser.h"
#include "uMSSQLGrantee.h"

using mscols::ItemsOf;
using mscols::MessagesOf;
using mscols::TServer;
using namespace klrms;

namespace {

// Runs the readers and statement writers of users, groups and roles against canned server replies
// and compares whole results in order. A test builds a server over a replay file, takes a schema
// from it, then either looks objects up in the schema's lists or makes loose ones through the
// schema's factory. Small helpers flatten lists of objects and statements into string lists. The
// log of sent statements belongs to the server and keeps growing, so a test clears it just before
// a step whose queries it wants to see alone. Where changes are tested, Loaded stands for their
// acceptance: it makes the current values the baseline and empties what was pending.
struct TPrincServer : TServer {
    explicit TPrincServer(const char* server, const char* fixture = "principals.replay", const char* database = nullptr)
        : TServer(server, fixture) {
        // Without a database name the connection stays as the base constructor left it.
        if (!database) return;
        connection->Disconnect();
        // The name is set between Disconnect and Connect, so the new connection is opened on that
        // database.
        connection->SetDatabaseName(QString::fromLatin1(database));
        connection->Connect();
        // What connecting again may have sent is dropped, so the log starts with the test's own
        // reads.
        replay->ClearLog();
    }
};

// A null list, a name not found and an object of another class all come out as null, so the result
// does not tell which it was. The object stays the list's: no caller frees it.
template <class T>
T* PrincNamed(TKLR_InterfaceList* list, const char* name) {
    IKLR_BaseInterface* o = list ? list->ByName(QString::fromUtf8(name), QString(), false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// Reads lists of mixed entries. Each entry is asked as a role member first, then as a grantee,
// then as a base object, and the else chain gives one name even where several would answer. An
// entry that answers none of them is left out, so the result can be shorter than the list; a null
// list gives an empty one.
QStringList PrincNames(TInterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) {
        if (auto* m = Supports<IKLR_RoleMember>(list->Get(i))) out << m->GetName();
        else if (auto* g = Supports<IKLR_Grantee>(list->Get(i))) out << g->GetName();
        else if (auto* b = dynamic_cast<IKLR_BaseInterface*>(list->Get(i))) out << b->GetName();
    }
    return out;
}

// The overload for the schema's own object lists, whose entries have a name directly and need no
// query for another interface.
QStringList PrincNames(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->GetName();
    return out;
}

// Keeps the bare SQL and drops titles and display texts; ItemsOf is used where the title matters
// too. A null list reads the same as an empty one here, so tests that expect no changes ask
// Count() of the list instead.
QStringList PrincSQL(TDDLList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->SQL;
    return out;
}

// Deleter for objects the factory made: FreeObject is given the implementor, not the interface
// pointer the unique_ptr converts to.
struct PrincFree {
    void operator()(IKLR_SchemaObject* o) const { FreeObject(o->GetImplementor()); }
};

// A new object of the schema's factory, named, loaded as the catalogue would give it
template <class T>
std::unique_ptr<T, PrincFree> PrincMake(TMSSQLSchema& schema, TKLR_ObjectType kind, const char* name, bool fresh = false) {
    // The factory's object belongs to the caller, which is why it leaves this function inside a
    // unique_ptr.
    IKLR_SchemaObject* o = schema.CreateSchemaObject(kind);
    auto* t = dynamic_cast<T*>(o->GetImplementor());
    // A fresh object goes through New, so its later DDL is that of an object still to be created.
    if (fresh) {
        t->New();
        t->SetName(QString::fromUtf8(name));
    } else {
        // The name is set between Loading and Loaded so that it counts as the catalogue's value
        // and not as an edit; otherwise a later extraction of changes could start from a wrong
        // baseline.
        t->Loading();
        t->SetName(QString::fromUtf8(name));
        t->Loaded();
    }
    return std::unique_ptr<T, PrincFree>(t);
}

}  // namespace

// The order of calls matters: GetUsers is the first read, so the log's first entries are its
// statements, and the member query near the end is alone in the log because users and roles are
// loaded by then.
TEST(MSSQLPrincipals, UsersRolesMembersAndGranteesOf2000) {
    TPrincServer server("ms2000.replay");
    auto schema = server.NewSchema();
    TKLR_InterfaceList* users = schema->GetUsers();
    // A copy of the log, taken before the reads of roles below add to it.
    const QStringList sent = server.replay->Statements();
    // Six matches the user list plus one privilege query for each of the five users counted below.
    // As an ASSERT it also guards the indexing of the next lines.
    ASSERT_GE(sent.size(), 6);
    EXPECT_EQ(sent[0], "EXEC sp_helpuser");
    EXPECT_EQ(sent[1], "EXEC sp_helprotect NULL, 'ann',NULL,'S'");
    // Looked up anywhere in the log, as only the doubling matters: O'Hara Jr has to arrive as
    // 'O''Hara Jr'.
    EXPECT_TRUE(sent.contains("EXEC sp_helprotect NULL, 'O''Hara Jr',NULL,'S'"));
    // dbo and DBO are two entries of the five; the lists further down tell them apart by case.
    EXPECT_EQ(users->Count(), 5);
    auto* ann = PrincNamed<TMSSQLDBUser>(users, "ann");
    ASSERT_NE(ann, nullptr);
    // one user in three roles
    EXPECT_EQ(ann->GetRoles()->Lines(), QStringList({"clerks", "db_datareader", "public", "sales"}));
    EXPECT_EQ(ann->GetID(), 5);
    EXPECT_EQ(ann->GetLoginName(), "ann");
    // the denied CREATE VIEW is not held
    EXPECT_EQ(ann->GetSystemPrivileges(), (TSystemPrivileges{spCreateTable, spBackupTransactionLog}));
    // dbo's reply is an error: passed over
    EXPECT_TRUE(PrincNamed<TMSSQLDBUser>(users, "dbo")->GetSystemPrivileges().IsEmpty());
    EXPECT_EQ(PrincNamed<TMSSQLDBUser>(users, "O'Hara Jr")->GetSystemPrivileges(), TSystemPrivileges{spCreateProcedure});
    // The roles and privileges read so far count as loaded, so reading alone leaves nothing to
    // save.
    EXPECT_TRUE(ann->ExtractDDL(TMetadataExtractOptions{meoModified})->Count() == 0);

    TKLR_InterfaceList* roles = schema->GetRoles();
    auto* clerks = PrincNamed<TMSSQLDBRole>(roles, "clerks");
    auto* reports = PrincNamed<TMSSQLDBRole>(roles, "reports");
    auto* publicRole = PrincNamed<TMSSQLDBRole>(roles, "public");
    // All three are checked before the first is used, since a name not found gives null.
    ASSERT_TRUE(clerks && reports && publicRole);
    EXPECT_EQ(clerks->GetRoleType(), rtSQLRole);
    EXPECT_FALSE(clerks->GetSystemRole());
    EXPECT_EQ(clerks->GetSystemPrivileges(), TSystemPrivileges{spCreateDefault});
    EXPECT_EQ(reports->GetRoleType(), rtAppRole);
    EXPECT_FALSE(reports->GetSystemRole());
    EXPECT_TRUE(publicRole->GetSystemRole());
    EXPECT_TRUE(PrincNamed<TMSSQLDBRole>(roles, "db_owner")->GetSystemRole());
    EXPECT_EQ(PrincNamed<TMSSQLDBRole>(roles, "sales")->GetOwnerName(), "ann");
    EXPECT_FALSE(publicRole->GetCanDrop());
    EXPECT_EQ(reports->GetExtendedText(), "Application Role");
    EXPECT_EQ(clerks->GetExtendedText(), "Database Role");

    // role members: the roles not built in, then the users but dbo (DBO in capitals is one)
    EXPECT_EQ(PrincNames(schema->GetRoleMembers()), QStringList({"clerks", "reports", "sales", "ann", "DBO", "guest", "O'Hara Jr"}));
    // grantees: the roles not built in and public, then the users but dbo in any case
    EXPECT_EQ(PrincNames(schema->GetGrantees()), QStringList({"clerks", "public", "reports", "sales", "ann", "guest", "O'Hara Jr"}));
    // The cast names the interface to ask from; ann is then asked for her grantee side, the one
    // the list above was filled from.
    EXPECT_EQ(Supports<IKLR_Grantee>(static_cast<IKLR_BaseInterface*>(ann))->GetGranteeType(), gtUser);
    EXPECT_EQ(PrincNames(schema->GetGroupMembers()), QStringList({"ann", "dbo", "DBO", "guest", "O'Hara Jr"}));
    // the owners: the roles but public, then the users
    EXPECT_EQ(PrincNames(schema->GetPossibleOwners()),
              QStringList({"clerks", "db_datareader", "db_owner", "reports", "sales", "ann", "dbo", "DBO", "guest", "O'Hara Jr"}));

    // a standard role's members from the catalogue (a name the schema does not list left out)
    server.replay->ClearLog();
    // Members can be of both kinds: ann is a user, sales a role.
    EXPECT_EQ(PrincNames(clerks->GetMembers()), QStringList({"ann", "sales"}));
    // The whole log is compared, so the reply's names are matched against the users and roles
    // already in the schema, without reading them again.
    EXPECT_EQ(server.replay->Statements(), QStringList{"EXEC sp_helprolemember 'clerks'"});
    // an application role has none, and none is asked
    server.replay->ClearLog();
    EXPECT_EQ(reports->GetMembers()->Count(), 0);
    EXPECT_TRUE(server.replay->Statements().isEmpty());
    // The refusal comes when the member is added, not when a statement is written for it.
    EXPECT_THROW(reports->AddMember(ann), EAssertionFailed);
}

// On 2005 the schema is opened by name, statement privileges come from the permissions view, and
// CONNECT is a privilege of its own that is written out like the others.
TEST(MSSQLPrincipals, UsersAndRolesOf2005) {
    TPrincServer server("ms2005.replay");
    auto schema = server.NewSchema("dbo");
    TKLR_InterfaceList* users = schema->GetUsers();
    auto* bob = PrincNamed<TMSSQLDBUser>(users, "bob");
    auto* ann = PrincNamed<TMSSQLDBUser>(users, "ann");
    ASSERT_TRUE(bob && ann);
    // no role: no empty role name, so no sp_addrolemember ''
    EXPECT_EQ(bob->GetRoles()->Lines(), QStringList{"public"});
    // Empty options ask for the complete object, one item per statement and without the GO that
    // meoScript adds. Being in public gives no statement, so the login's access and the CONNECT he
    // holds are all that is left.
    EXPECT_EQ(PrincSQL(bob->ExtractDDL({})), QStringList({"EXEC sp_grantdbaccess 'bob', 'bob'", "GRANT CONNECT TO bob"}));
    EXPECT_EQ(ann->GetRoles()->Lines(), QStringList({"clerks", "db_datareader", "public"}));
    // a permission missing from the names is skipped, a denied one is not held
    EXPECT_EQ(ann->GetSystemPrivileges(), (TSystemPrivileges{spConnect, spCreateTable}));
    EXPECT_TRUE(PrincNamed<TMSSQLDBUser>(users, "dbo")->GetSystemPrivileges().IsEmpty());
    const QStringList sent = server.replay->Statements();
    // The query is narrowed to permissions on the database itself; grants on single objects are
    // not statement privileges.
    EXPECT_TRUE(sent.contains("select perm.permission_name as action, perm.state \r\nfrom sys.database_permissions perm \r\n"
                              "where perm.class_desc = 'DATABASE' \r\nand perm.grantee_principal_id = DATABASE_PRINCIPAL_ID('ann')"));

    TKLR_InterfaceList* roles = schema->GetRoles();
    auto* reports = PrincNamed<TMSSQLDBRole>(roles, "reports");
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->GetDefaultSchema(), "sales");
    EXPECT_EQ(reports->GetRoleType(), rtAppRole);
    EXPECT_TRUE(PrincNamed<TMSSQLDBRole>(roles, "db_owner")->GetSystemRole());
    EXPECT_EQ(PrincNamed<TMSSQLDBRole>(roles, "clerks")->GetSystemPrivileges(), TSystemPrivileges{spCreateView});
    // public is no fixed role on 2005: a role member and a grantee
    EXPECT_EQ(PrincNames(schema->GetRoleMembers()), QStringList({"clerks", "public", "reports", "ann", "bob", "guest"}));
    EXPECT_EQ(PrincNames(schema->GetGrantees()), QStringList({"clerks", "public", "reports", "ann", "bob", "guest"}));
    // Compared with the two lists above, the filter is turned round: db_owner, a fixed role, can
    // own but is neither member nor grantee, while public is both of those but cannot own.
    EXPECT_EQ(PrincNames(schema->GetPossibleOwners()), QStringList({"clerks", "db_owner", "reports", "ann", "bob", "dbo", "guest"}));
}

// Groups take the place of roles on 6.5. A user reads as being in one group, so joining a group is
// a change of group and leaving it means going back to public. The edits come last, as they alter
// the lists compared before.
TEST(MSSQLPrincipals, UsersGroupsAndGranteesOf65) {
    TPrincServer server("ms65.replay");
    auto schema = server.NewSchema();
    TKLR_InterfaceList* users = schema->GetUsers();
    auto* ann = PrincNamed<TMSSQLDBUser>(users, "ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetGroup(), "staff");
    EXPECT_EQ(ann->GetSystemPrivileges(), (TSystemPrivileges{spCreateTable, spBackupDatabase}));
    // Cleared so that the first statement in the log is the one that lists the groups.
    server.replay->ClearLog();
    TKLR_InterfaceList* groups = schema->GetGroups();
    // no table hint on 6.5
    ASSERT_FALSE(server.replay->Statements().isEmpty());
    EXPECT_TRUE(server.replay->Statements()[0].startsWith("select a.name, a.uid as id from sysusers a where (a.uid > 16383 or a.uid = 0)"));
    EXPECT_FALSE(server.replay->Statements()[0].contains("readpast"));
    auto* staff = PrincNamed<TMSSQLDBGroup>(groups, "staff");
    auto* publicGroup = PrincNamed<TMSSQLDBGroup>(groups, "public");
    ASSERT_TRUE(staff && publicGroup);
    EXPECT_TRUE(publicGroup->GetSystemGroup());
    EXPECT_FALSE(publicGroup->GetCanDrop());
    EXPECT_FALSE(staff->GetSystemGroup());
    EXPECT_EQ(staff->GetSystemPrivileges(), (TSystemPrivileges{spCreateTable, spBackupTransactionLog}));
    EXPECT_EQ(PrincNames(staff->GetMembers()), QStringList{"ann"});
    // The order is that of a script to run: the group has to exist before a user is moved into it
    // or a privilege is granted to it. spBackupTransactionLog is spelled DUMP TRANSACTION on this
    // version.
    EXPECT_EQ(PrincSQL(staff->ExtractDDL({})), QStringList({"EXEC sp_addgroup 'staff'", "EXEC sp_changegroup 'staff', 'ann'",
                                                            "GRANT CREATE TABLE TO staff", "GRANT DUMP TRANSACTION TO staff"}));
    // A comment takes the place of the create statement, but the members are still written.
    EXPECT_EQ(PrincSQL(publicGroup->ExtractDDL({})),
              QStringList({"/* public is a system defined group - no \"sp_addgroup\" statement */", "EXEC sp_changegroup 'public', 'bob'",
                           "EXEC sp_changegroup 'public', 'dbo'"}));
    // grantees: the groups, then the users but dbo
    EXPECT_EQ(PrincNames(schema->GetGrantees()), QStringList({"public", "staff", "ann", "bob"}));
    EXPECT_EQ(Supports<IKLR_Grantee>(static_cast<IKLR_BaseInterface*>(staff))->GetGranteeType(), gtGroup);
    // roles: none on 6.5; the owners are the users
    try {
        // The call has to throw; ADD_FAILURE is reached only if it does not. The schema stays
        // usable afterwards, as the list of owners below shows.
        schema->GetRoles();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Roles aren't supported in MS SQL 6.5 -- internal error.");
    }
    EXPECT_EQ(PrincNames(schema->GetPossibleOwners()), QStringList({"ann", "bob", "dbo"}));

    // a user moved into a group: saved, the user reads the group and its previous group lets go
    auto moved = PrincNamed<TMSSQLDBUser>(users, "bob");
    // Only the group is edited here; the user's own group follows at Loaded, once the change
    // counts as saved.
    staff->AddMember(moved);
    EXPECT_EQ(staff->GetGrantSQL(), "EXEC sp_changegroup 'staff', 'bob'");
    EXPECT_EQ(PrincSQL(staff->ExtractDDL(TMetadataExtractOptions{meoModified})), QStringList{"EXEC sp_changegroup 'staff', 'bob'"});
    staff->Loaded();
    EXPECT_EQ(moved->GetGroup(), "staff");
    EXPECT_TRUE(staff->Members().Added().IsEmpty());
    // taken out again: back in public
    staff->RemoveMember(moved);
    // There is no statement for leaving a group: removal is written as a move to public, so a
    // removed user still has a group.
    EXPECT_EQ(staff->GetRevokeSQL(), "EXEC sp_changegroup 'public', 'bob'");
    staff->Loaded();
    EXPECT_EQ(moved->GetGroup(), "public");
}

TEST(MSSQLPrincipals, RolesOf70AndTheOwnersWithoutPublic) {
    TPrincServer server("ms70.replay", "principals70.replay");
    auto schema = server.NewSchema();
    auto* ann = PrincNamed<TMSSQLDBUser>(schema->GetUsers(), "ann");
    ASSERT_NE(ann, nullptr);
    // The 7.0 replies give ann a single statement privilege, which is compared as a whole set.
    EXPECT_EQ(ann->GetSystemPrivileges(), TSystemPrivileges{spBackupDatabase});
    // Public in capitals is left out of the owners as public is
    EXPECT_EQ(PrincNames(schema->GetPossibleOwners()), QStringList({"clerks", "db_owner", "ann", "dbo"}));
    // The same entry stays a grantee, and under the spelling the server gave it.
    EXPECT_EQ(PrincNames(schema->GetGrantees()), QStringList({"clerks", "Public", "ann"}));
    // the statement names of 7.0
    auto* clerks = PrincNamed<TMSSQLDBRole>(schema->GetRoles(), "clerks");
    // Two privileges are set but one statement results: CONNECT has none before 2005, and
    // spBackupDatabase is written DUMP DATABASE on 7.0.
    clerks->SetSystemPrivileges(TSystemPrivileges{spBackupDatabase, spConnect});
    EXPECT_EQ(PrincSQL(clerks->ExtractDDL(TMetadataExtractOptions{meoModified})), QStringList{"GRANT DUMP DATABASE TO clerks"});
}

// One user is taken through its life: created with a full script, accepted as loaded, edited, and
// copied. Each step builds on the values the step before left.
TEST(MSSQLPrincipals, UserStatements) {
    TPrincServer server("ms2000.replay");
    auto schema = server.NewSchema();
    auto user = PrincMake<TMSSQLDBUser>(*schema, otUser, "O'Hara Jr", true);
    user->SetLoginName("o'hara");
    // Three names are added but one role statement follows: the empty name gives none, and Clerk's
    // is clerk's again in another case.
    user->GetRoles()->Add("clerk's");
    user->GetRoles()->Add("");
    user->GetRoles()->Add("Clerk's");
    user->SetGroup("staff");
    user->SetSystemPrivileges(TSystemPrivileges{spCreateTable, spBackupTransactionLog});
    // The name takes two forms. Inside a literal the quote is doubled, 'O''Hara Jr'; in GRANT it
    // is a delimited identifier, "O'Hara Jr", where the apostrophe stays single. The space before
    // the line break in the group statement is part of the text.
    EXPECT_EQ(ItemsOf(user->ExtractDDL(TMetadataExtractOptions{meoScript})),
              QStringList({"Create User: EXEC sp_grantdbaccess 'o''hara', 'O''Hara Jr'\r\nGO\r\n",
                           "Adding a role member: EXEC sp_addrolemember 'clerk''s', 'O''Hara Jr'\r\nGO\r\n",
                           "Change Group: EXEC sp_changegroup 'staff', 'O''Hara Jr' \r\nGO\r\n",
                           "Grant Privilege: GRANT CREATE TABLE TO \"O'Hara Jr\"\r\nGO\r\n",
                           "Grant Privilege: GRANT BACKUP LOG TO \"O'Hara Jr\"\r\nGO\r\n"}));
    // Access is revoked by the user's name in the database, not by the login name.
    EXPECT_EQ(user->GetDropSQL(), "EXEC sp_revokedbaccess 'O''Hara Jr'");
    // the changes: roles added first, then those taken out; public never
    user->Loading();
    // From here on the current roles, group and privileges are what changes are measured against;
    // without the pair the full set would still be pending.
    user->Loaded();
    EXPECT_TRUE(user->ExtractDDL(TMetadataExtractOptions{meoModified})->Count() == 0);
    KStringList* roles = user->GetRoles();
    roles->Delete(roles->IndexOf("clerk's"));
    // Taking public out of the list is a real edit of it, yet no sp_droprolemember for public
    // appears below.
    roles->Delete(roles->IndexOf("public"));
    roles->Add("sales");
    user->SetGroup("public");
    // Only the difference is written. The set goes from table and log to table and view, so CREATE
    // VIEW is granted, BACKUP LOG revoked, and CREATE TABLE left alone.
    user->SetSystemPrivileges(TSystemPrivileges{spCreateTable, spCreateView});
    EXPECT_EQ(ItemsOf(user->ExtractDDL(TMetadataExtractOptions{meoModified})),
              QStringList({"Adding a role member: EXEC sp_addrolemember 'sales', 'O''Hara Jr'",
                           "Removing a role member: EXEC sp_droprolemember 'clerk''s', 'O''Hara Jr'",
                           "Change Group: EXEC sp_changegroup 'public', 'O''Hara Jr' ", "Grant Privilege: GRANT CREATE VIEW TO \"O'Hara Jr\"",
                           "Revoke Privilege: REVOKE BACKUP LOG FROM \"O'Hara Jr\""}));
    // a user whose roles were never asked has no role statements
    auto plain = PrincMake<TMSSQLDBUser>(*schema, otUser, "ann");
    // LoadedRoles shows the list only if it is there, whereas GetRoles gives one to work on.
    EXPECT_EQ(plain->LoadedRoles(), nullptr);
    // With no login name the statement is still produced, with an empty literal; it is the save
    // messages that hold the user back.
    EXPECT_EQ(PrincSQL(plain->ExtractDDL({})), QStringList{"EXEC sp_grantdbaccess '', 'ann'"});
    EXPECT_EQ(MessagesOf(plain->SaveMessages()), QStringList{"E|No Login Name specified."});
    // The guest user needs no login name, and the name is recognised in any case.
    auto guest = PrincMake<TMSSQLDBUser>(*schema, otUser, "Guest");
    EXPECT_TRUE(MessagesOf(guest->SaveMessages()).isEmpty());
    // a copy has the user's values as its loaded ones
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(user->Copy(), [](IKLR_BaseInterface* o) {
        // Copy gives an object the caller owns, and it is freed through its implementor like the
        // factory's objects.
        FreeObject(o->GetImplementor());
    });
    auto* c = dynamic_cast<TMSSQLDBUser*>(copy->GetImplementor());
    EXPECT_EQ(c->GetLoginName(), "o'hara");
    // The copy starts from the edited list: clerk's and public were deleted above and sales added.
    EXPECT_EQ(c->GetRoles()->Lines(), QStringList{"sales"});
    EXPECT_TRUE(c->ExtractDDL(TMetadataExtractOptions{meoModified})->Count() == 0);
}

// The rows show the rule: dbo cannot be dropped in any spelling, guest cannot be dropped in master
// but can elsewhere, and an ordinary user can be dropped even in master.
TEST(MSSQLPrincipals, WhoCanBeDropped) {
    const struct {
        const char* server;
        const char* database;
        const char* schemaName;
        const char* user;
        bool can;
    } cases[] = {
        {"ms2000.replay", "master", nullptr, "guest", false}, {"ms2000.replay", "master", nullptr, "ann", true},
        {"ms2000.replay", "shop", nullptr, "GUEST", true},    {"ms2000.replay", "shop", nullptr, "dbo", false},
        {"ms2000.replay", "shop", nullptr, "Dbo", false},     {"ms2005.replay", "shop", "dbo", "guest", true},
        // 2005: the schema is dbo, the database master
        {"ms2005.replay", "master", "dbo", "Guest", false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure, since all rows share one expectation.
        SCOPED_TRACE(std::string(c.server) + " " + c.database + " " + c.user);
        // Each row has its own server, connected again to the row's database, because the answer
        // depends on the database in use.
        TPrincServer server(c.server, "principals.replay", c.database);
        // The 2000 rows give no schema name and pass an empty string; the 2005 rows name dbo.
        auto schema = server.NewSchema(c.schemaName ? QString::fromLatin1(c.schemaName) : QString());
        auto user = PrincMake<TMSSQLDBUser>(*schema, otUser, c.user);
        EXPECT_EQ(user->GetCanDrop(), c.can);
    }
}

TEST(MSSQLPrincipals, RoleStatementsByKindAndVersion) {
    // A null in shown means the statement holds nothing to hide, so no separate display text is
    // expected. The default schema matters in the last row alone.
    const struct {
        const char* server;
        TRoleType type;
        const char* defaultSchema;
        const char* create;
        const char* shown;
        const char* drop;
    } cases[] = {
        {"ms2000.replay", rtSQLRole, "", "EXEC sp_addrole 'clerk''s', 'O''Neil'", nullptr, "EXEC sp_droprole 'clerk''s'"},
        {"ms2000.replay", rtAppRole, "", "EXEC sp_addapprole 'clerk''s', 'se''cret'", "EXEC sp_addapprole 'clerk''s', '********'",
         "EXEC sp_dropapprole 'clerk''s'"},
        {"ms2005.replay", rtSQLRole, "", "CREATE ROLE \"clerk's\" AUTHORIZATION \"O'Neil\"", nullptr, "DROP ROLE \"clerk's\""},
        {"ms2005.replay", rtAppRole, "", "CREATE APPLICATION ROLE \"clerk's\" WITH PASSWORD = 'se''cret'",
         "CREATE APPLICATION ROLE \"clerk's\" WITH PASSWORD = '********'", "DROP APPLICATION ROLE \"clerk's\""},
        {"ms2005.replay", rtAppRole, "my sales", "CREATE APPLICATION ROLE \"clerk's\" WITH PASSWORD = 'se''cret', DEFAULT_SCHEMA = \"my sales\"",
         "CREATE APPLICATION ROLE \"clerk's\" WITH PASSWORD = '********', DEFAULT_SCHEMA = \"my sales\"", "DROP APPLICATION ROLE \"clerk's\""},
    };
    for (const auto& c : cases) {
        // the statements hold a password: a failure shows them masked
        SCOPED_TRACE(std::string(c.server) + " " + MaskPasswordLiterals(QString::fromUtf8(c.create)).toStdString());
        TPrincServer server(c.server);
        auto schema = server.NewSchema(QString::fromLatin1(c.server).contains("2005") ? "dbo" : QString());
        auto role = PrincMake<TMSSQLDBRole>(*schema, otRole, "clerk's", true);
        // Every row sets owner and password alike, and the kind decides what is written: a
        // standard role's statement names the owner and no password, an application role's the
        // password and no owner.
        role->SetOwnerName("O'Neil");
        role->SetRoleType(c.type);
        role->SetPassword("se'cret");
        role->SetDefaultSchema(c.defaultSchema);
        TDDLList* ddl = role->ExtractDDL(TMetadataExtractOptions{meoScript});
        // A new role without members or privileges gives its create statement and nothing more.
        ASSERT_EQ(ddl->Count(), 1);
        EXPECT_EQ(ddl->Get(0)->Title, "Create Role");
        // EXPECT_TRUE over a comparison, because EXPECT_EQ would print both texts, password
        // included, when it fails; the message streamed here is masked.
        EXPECT_TRUE(ddl->Get(0)->SQL == QString::fromUtf8(c.create) + "\r\nGO\r\n") << MaskPasswordLiterals(ddl->Get(0)->SQL).toStdString();
        // Without a password in the statement the display text is empty, not a copy of the SQL.
        EXPECT_EQ(ddl->Get(0)->DisplaySQL, c.shown ? QString::fromUtf8(c.shown) + "\r\nGO\r\n" : QString());
        // neither the text shown nor what a log keeps of the statement holds the password
        EXPECT_FALSE(ddl->Get(0)->DisplaySQL.contains("cret"));
        // The search is for the part after the quote: the statement holds se''cret with the quote
        // doubled, so looking for the password as it was set would miss it.
        EXPECT_FALSE(MaskPasswordLiterals(ddl->Get(0)->SQL).contains("cret"));
        EXPECT_EQ(role->GetDropSQL(), QString::fromUtf8(c.drop));
    }
}

// Edits are made on the role alone, and the three users are held to see their side afterwards.
// Members are compared as a net change against the loaded list, not as a record of each call.
TEST(MSSQLPrincipals, RoleChangesAndMembershipsKeptInStep) {
    TPrincServer server("ms2000.replay");
    auto schema = server.NewSchema();
    TKLR_InterfaceList* users = schema->GetUsers();
    auto* clerks = PrincNamed<TMSSQLDBRole>(schema->GetRoles(), "clerks");
    auto* ann = PrincNamed<TMSSQLDBUser>(users, "ann");
    auto* guest = PrincNamed<TMSSQLDBUser>(users, "guest");
    auto* ohara = PrincNamed<TMSSQLDBUser>(users, "O'Hara Jr");
    // the whole role: its create statement, its members, its privilege
    EXPECT_EQ(PrincSQL(clerks->ExtractDDL({})),
              QStringList({"EXEC sp_addrole 'clerks', 'dbo'", "EXEC sp_addrolemember 'clerks', 'ann'", "EXEC sp_addrolemember 'clerks', 'sales'",
                           "GRANT CREATE DEFAULT TO clerks"}));
    EXPECT_EQ(PrincSQL(PrincNamed<TMSSQLDBRole>(schema->GetRoles(), "public")->ExtractDDL({})),
              QStringList{"/* public is a system defined role - no \"sp_addrole\" statement */"});
    // added and taken out again: nothing; a member taken out, two added
    clerks->AddMember(guest);
    // Removing a member whose addition is still pending cancels the addition; no drop statement is
    // left for someone the server never had.
    clerks->RemoveMember(guest);
    EXPECT_TRUE(clerks->ExtractDDL(TMetadataExtractOptions{meoModified})->Count() == 0);
    // ann is taken out before the others are added, yet her statement comes last: additions are
    // written first, in the order they were made, then removals.
    clerks->RemoveMember(ann);
    clerks->AddMember(ohara);
    clerks->AddMember(guest);
    EXPECT_EQ(ItemsOf(clerks->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript})),
              QStringList({"Adding a role member: EXEC sp_addrolemember 'clerks', 'O''Hara Jr'\r\nGO\r\n",
                           "Adding a role member: EXEC sp_addrolemember 'clerks', 'guest'\r\nGO\r\n",
                           "Dropping a role member: EXEC sp_droprolemember 'clerks', 'ann'\r\nGO\r\n"}));
    // The same changes as one text: statements joined by line breaks, without titles or GO,
    // additions here and removals in the revoke text.
    EXPECT_EQ(clerks->GetGrantSQL(), "EXEC sp_addrolemember 'clerks', 'O''Hara Jr'\r\nEXEC sp_addrolemember 'clerks', 'guest'");
    EXPECT_EQ(clerks->GetRevokeSQL(), "EXEC sp_droprolemember 'clerks', 'ann'");
    // saved: the users' role lists follow
    clerks->Loaded();
    EXPECT_EQ(ohara->GetRoles()->IndexOf("clerks") >= 0, true);
    EXPECT_EQ(guest->GetRoles()->IndexOf("clerks") >= 0, true);
    // An index of -1 means the name is gone from the list: the removal reaches the user just as
    // the additions do.
    EXPECT_EQ(ann->GetRoles()->IndexOf("clerks"), -1);
    // Loaded has also emptied the pending changes, so saving again would write nothing.
    EXPECT_TRUE(clerks->ExtractDDL(TMetadataExtractOptions{meoModified})->Count() == 0);
}

TEST(MSSQLPrincipals, ApplicationRoleDefaultSchemaAltered) {
    TPrincServer server("ms2005.replay");
    auto schema = server.NewSchema("dbo");
    auto* reports = PrincNamed<TMSSQLDBRole>(schema->GetRoles(), "reports");
    ASSERT_NE(reports, nullptr);
    // The role was loaded with another default schema, so this is a change to an existing role and
    // gives an ALTER. The new name needs delimiters for its space and apostrophe; reports is
    // written plain.
    reports->SetDefaultSchema("O'Neil sales");
    EXPECT_EQ(ItemsOf(reports->ExtractDDL(TMetadataExtractOptions{meoModified, meoScript})),
              QStringList{"Alter Role: ALTER APPLICATION ROLE reports WITH DEFAULT_SCHEMA = \"O'Neil sales\"\r\nGO\r\n"});
    // a copy takes the kind, the default schema and the privileges, not the password
    reports->SetPassword("pw");
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(reports->Copy(), [](IKLR_BaseInterface* o) {
        FreeObject(o->GetImplementor());
    });
    auto* c = dynamic_cast<TMSSQLDBRole*>(copy->GetImplementor());
    EXPECT_EQ(c->GetRoleType(), rtAppRole);
    EXPECT_EQ(c->GetDefaultSchema(), "O'Neil sales");
    EXPECT_TRUE(c->GetPassword().isEmpty());
    // the 2005 owner of a standard role is written delimited
    auto* clerks = PrincNamed<TMSSQLDBRole>(schema->GetRoles(), "clerks");
    // GetCreateSQL works for a loaded role as well and uses the owner as it is now, not the one
    // loaded.
    clerks->SetOwnerName("O'Neil");
    EXPECT_EQ(clerks->GetCreateSQL(), "CREATE ROLE clerks AUTHORIZATION \"O'Neil\"");
}

TEST(MSSQLPrincipals, GroupStatementPrivilegesPerVersion) {
    // Each pair joins a server with its name for spBackupTransactionLog, the one part of the
    // statements that differs between the two versions.
    for (const auto& [server, second] : {std::pair{"ms2000.replay", "BACKUP LOG"}, std::pair{"ms70.replay", "DUMP TRANSACTION"}}) {
        TPrincServer s(server);
        auto schema = s.NewSchema();
        // Groups can be written on 2000 and 7.0 too, not just on 6.5.
        auto group = PrincMake<TMSSQLDBGroup>(*schema, otGroup, "O'Hara's", true);
        group->SetSystemPrivileges(TSystemPrivileges{spCreateTable, spBackupTransactionLog});
        // The name has two quotes, and both are doubled in the literal while the delimited form
        // keeps them single.
        EXPECT_EQ(PrincSQL(group->ExtractDDL({})), QStringList({"EXEC sp_addgroup 'O''Hara''s'", "GRANT CREATE TABLE TO \"O'Hara's\"",
                                                               QString("GRANT %1 TO \"O'Hara's\"").arg(second)}));
        EXPECT_EQ(group->GetDropSQL(), "EXEC sp_dropgroup 'O''Hara''s'");
    }
}

TEST(MSSQLPrincipals, MemberQueriesDoubleTheQuotesOfNames) {
    {
        // The 6.5 server lives in its own block, so it is gone before the 2000 server below is
        // made.
        TPrincServer server("ms65.replay");
        auto schema = server.NewSchema();
        auto group = PrincMake<TMSSQLDBGroup>(*schema, otGroup, "O'Hara's staff");
        // On 6.5 the members found are compared, not the text of the query.
        EXPECT_EQ(PrincNames(group->GetMembers()), QStringList{"ann"});
    }
    TPrincServer server("ms2000.replay");
    auto schema = server.NewSchema();
    auto role = PrincMake<TMSSQLDBRole>(*schema, otRole, "O'Hara's role");
    server.replay->ClearLog();
    // The member's own name has an apostrophe too, so it must be matched with the schema's user in
    // its plain form.
    EXPECT_EQ(PrincNames(role->GetMembers()), QStringList{"O'Hara Jr"});
    // Looked up in the log instead of compared with all of it: neither users nor roles were read
    // before in this test, so other reads may stand beside this one.
    EXPECT_TRUE(server.replay->Statements().contains("EXEC sp_helprolemember 'O''Hara''s role'"));
    // a group outside 6.5 reads no members
    auto group = PrincMake<TMSSQLDBGroup>(*schema, otGroup, "O'Hara's staff");
    EXPECT_EQ(group->GetMembers()->Count(), 0);
}

// The editing path: a copy is changed, its statements are taken, and the original then adopts the
// copy's state. clerks itself is not edited directly.
TEST(MSSQLPrincipals, AnEditedRoleCopyIsTakenOver) {
    TPrincServer server("ms2000.replay");
    auto schema = server.NewSchema();
    auto* clerks = PrincNamed<TMSSQLDBRole>(schema->GetRoles(), "clerks");
    auto* guest = PrincNamed<TMSSQLDBUser>(schema->GetUsers(), "guest");
    std::unique_ptr<IKLR_BaseInterface, void (*)(IKLR_BaseInterface*)> copy(clerks->Copy(), [](IKLR_BaseInterface* o) {
        FreeObject(o->GetImplementor());
    });
    auto* c = dynamic_cast<TMSSQLDBRole*>(copy->GetImplementor());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSystemPrivileges(), TSystemPrivileges{spCreateDefault});
    // the copy reads its members itself
    EXPECT_EQ(PrincNames(c->GetMembers()), QStringList({"ann", "sales"}));
    // The addition is pending on the copy alone; the original still has its two members.
    c->AddMember(guest);
    EXPECT_EQ(PrincSQL(c->ExtractDDL(TMetadataExtractOptions{meoModified})), QStringList{"EXEC sp_addrolemember 'clerks', 'guest'"});
    // The copy is only lent here: the unique_ptr keeps it and frees it at the end of the test.
    clerks->ModifyFromChangedCopy(copy.get());
    // The adopted list keeps the loaded members first and puts the new one after them.
    EXPECT_EQ(PrincNames(clerks->GetMembers()), QStringList({"ann", "sales", "guest"}));
    // What was taken over counts as loaded, so the original has no statement for guest. The
    // statements to run must therefore come from the copy, as they do above.
    EXPECT_TRUE(clerks->ExtractDDL(TMetadataExtractOptions{meoModified})->Count() == 0);
}
