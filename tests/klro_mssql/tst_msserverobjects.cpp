// The server objects of SQL Server: a login's script (with the server roles the server says it
// holds), a server role, a linked server's script with its options, default mapping and login
// mappings read from a replayed server, and the masking of the passwords they carry.
#include <functional>

#include <gtest/gtest.h>

#include "KlrInterfaceStubs.h"
#include "KlrQStringPrint.h"
#include "MSReplayedServer.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_PasswordMask.h"
#include "uMSSQLDatabase.h"
#include "uMSSQLLinkedServer.h"
#include "uMSSQLServerUser.h"

using namespace klrms;

namespace {

// A registration: its roles (sysadmin, securityadmin, dbcreator), its connection to the
// replayed server, and how often it was connected and disconnected
class TServerDouble : public klrstub::Stub_IKLR_Server {
public:
    // Borrowed, never freed here. It stays null in the tests that use this double alone, so those
    // paths must get by without a server connection.
    TKLR_Connection* Connection = nullptr;
    TKLR_InterfaceList Roles{otServerRole};
    // Owns the role objects, while Roles holds bare pointers to the same ones. Both are filled in
    // the same order, and the tests expect the role statements of a login in that order.
    std::vector<std::unique_ptr<TMSSQLServerRole>> OwnRoles;
    // Counters the tests compare: an equal number of connects and disconnects shows that each
    // opened connection was closed again, also when an exception passed through.
    int Connects = 0, Disconnects = 0, RoleAsks = 0;
    TServerDouble() {
        for (const char* name : {"sysadmin", "securityadmin", "dbcreator"}) {
            OwnRoles.emplace_back(new TMSSQLServerRole(this));
            OwnRoles.back()->SetName(QLatin1String(name));
            Roles.Add(OwnRoles.back().get());
        }
    }
    // OwnRoles is declared after Roles and is therefore destroyed first. Emptying the list here
    // keeps it from holding pointers to dead roles when its own destructor runs.
    ~TServerDouble() override { Roles.Clear(); }
    TKLR_InterfaceList* GetServerRoles() override {
        ++RoleAsks;
        return &Roles;
    }
    TKLR_Connection* GetServerConnection() override { return Connection; }
    void Connect() override { ++Connects; }
    void Disconnect() override { ++Disconnects; }
};

// A replayed server with the counting registration on top. The base is constructed before the body
// runs, so replay and connection already exist there, and it is destroyed after the server member,
// so the borrowed connection outlives its user.
struct TServerLevel : mstest::TReplayedServer {
    TServerDouble server;
    TServerLevel() : mstest::TReplayedServer(mstest::Scenario("ms2000.replay"), QStringLiteral("master")) {
        replay->Load(QStringLiteral("klro_mssql/fixtures/serverobjects.replay"));
        server.Connection = connection.get();
    }
};

// "title: statement" per item, and the shown text where it differs
QStringList ItemsWithDisplay(TDDLList* list) {
    // A null list yields an empty result instead of a crash, so a test then fails on the
    // comparison.
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) {
        const TDDLItem* item = list->Get(i);
        out << item->Title + QStringLiteral(": ") + item->SQL + (item->DisplaySQL.isEmpty() ? QString() : QStringLiteral(" => ") + item->DisplaySQL);
    }
    return out;
}

// The statements of a linked server's script (their titles are empty), GO items as "GO"
QStringList ScriptOf(TDDLList* list) {
    // Like ItemsWithDisplay, but the empty title is checked for each item instead of printed. The
    // check is non-fatal, so a wrong title is reported and the rest of the script is still
    // collected.
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) {
        EXPECT_EQ(list->Get(i)->Title, QString());
        out << list->Get(i)->SQL + (list->Get(i)->DisplaySQL.isEmpty() ? QString() : QStringLiteral(" => ") + list->Get(i)->DisplaySQL);
    }
    return out;
}

// Builds a login in the new state and leaves it there, since Loaded is not called; that is why
// ExtractDDL gives its create statements. The caller owns the returned pointer.
TMSSQLServerUser* NewLogin(IKLR_Server* server, const QString& name, TLoginType type, const QString& database, const QString& language,
                           const QString& alias) {
    auto* login = new TMSSQLServerUser(server);
    login->New();
    login->SetName(name);
    login->SetLoginType(type);
    login->SetDefaultDatabase(database);
    login->SetDefaultLanguage(language);
    login->SetDefaultLanguageAlias(alias);
    return login;
}

// A stored linked server as the registration fills it; `fill` sets more while it loads
void LoadLinked(TMSSQLLinkedServer& linked, const QString& name, const QString& product = QString(),
                const std::function<void()>& fill = nullptr) {
    // What is set between Loading and Loaded counts as the stored state and not as a change. The
    // fill callback must therefore run before Loaded, or its values would be taken for edits.
    linked.Loading();
    linked.SetName(name);
    linked.SetSrvProduct(product);
    if (fill) fill();
    linked.Loaded();
}

// The order is the order of the script, and tests address entries by index: 0 is rpc, 3 is data
// access. %1 takes the name with its quotes already on, and the trailing space belongs to the
// statement.
const QStringList kOptionsOff = {"EXEC sp_serveroption %1, 'rpc', 'False' ", "EXEC sp_serveroption %1, 'rpc out', 'False' ",
                                 "EXEC sp_serveroption %1, 'collation compatible', 'False' ",
                                 "EXEC sp_serveroption %1, 'data access', 'False' "};

}  // namespace

TEST(MSSQLLogins, ASQLServerLoginIsAddedWithItsPasswordMaskedWhereShown) {
    TServerDouble server;
    // Empty database and language become NULL. The language is scripted by name for us_english but
    // by alias for german, which gives 'Deutsch'. Quotes are doubled in every value, so it's is
    // sent as 'it''s'; the shown text has the mask in its place.
    const struct {
        const char* password;
        const char* database;
        const char* language;
        const char* alias;
        const char* sql;
        const char* shown;
    } cases[] = {
        {"Secret1", "", "", "", "EXEC sp_addlogin 'ann', 'Secret1', NULL, NULL", "EXEC sp_addlogin 'ann', '********', NULL, NULL"},
        {"Secret1", "shop", "us_english", "English", "EXEC sp_addlogin 'ann', 'Secret1', 'shop', 'us_english'",
         "EXEC sp_addlogin 'ann', '********', 'shop', 'us_english'"},
        {"it's", "O'Brien", "german", "Deutsch", "EXEC sp_addlogin 'ann', 'it''s', 'O''Brien', 'Deutsch'",
         "EXEC sp_addlogin 'ann', '********', 'O''Brien', 'Deutsch'"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TMSSQLServerUser> login(NewLogin(&server, QStringLiteral("ann"), ltStandard, QLatin1String(c.database),
                                                         QLatin1String(c.language), QLatin1String(c.alias)));
        login->SetPassword(QLatin1String(c.password));
        // The list belongs to the login and must not be deleted here. Its contents are checked
        // before the further ExtractDDL calls below, because the login still hands out this same
        // list after them.
        TDDLList* ddl = login->ExtractDDL({});
        ASSERT_EQ(ddl->Count(), 1);
        EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Create Login"));
        EXPECT_EQ(ddl->Get(0)->SQL, QLatin1String(c.sql));
        EXPECT_EQ(ddl->Get(0)->DisplaySQL, QLatin1String(c.shown));
        EXPECT_FALSE(ddl->Get(0)->DisplaySQL.contains(QLatin1String(c.password)));
        // In script mode the batch separator is part of the statement text itself, unlike the
        // linked server scripts, where GO is an item of its own.
        EXPECT_EQ(login->ExtractDDL({meoScript})->Get(0)->SQL, QLatin1String(c.sql) + QStringLiteral("\r\nGO\r\n"));
        EXPECT_EQ(login->ExtractDDL({meoModified})->Count(), 0);
        EXPECT_EQ(login->GetDDL(), ddl);
    }
    // A standard login is scripted from its own fields alone. The double has no connection here,
    // so any attempt to ask for role membership would have nothing to run on.
    EXPECT_EQ(server.Connects, 0);
}

TEST(MSSQLLogins, AWindowsLoginGetsItsDatabaseUserAndTheRolesTheServerSaysItHolds) {
    TServerLevel level;
    // The closing bracket in the database name tests both kinds of quoting: it stays single inside
    // the string literal 'Shop]Archive' and is doubled in the identifier [Shop]]Archive].
    std::unique_ptr<TMSSQLServerUser> login(NewLogin(&level.server, QStringLiteral("SHOP\\ann"), ltNTUser, QStringLiteral("Shop]Archive"),
                                                     QString(), QString()));
    // The order matters: USE has to come before sp_grantdbaccess, which works in the current
    // database. The login is granted again only if SUSER_SID does not know it. Of the three roles
    // in the double, securityadmin yields no line because the replayed server does not report it
    // as held.
    EXPECT_EQ(ItemsWithDisplay(login->ExtractDDL({})),
              (QStringList{"Create Login: EXEC sp_grantlogin 'SHOP\\ann'", "Set default database: EXEC sp_defaultdb 'SHOP\\ann', 'Shop]Archive'",
                           "Use database: USE [Shop]]Archive]",
                           "Create user in database: IF SUSER_SID('SHOP\\ann') IS NULL EXEC sp_grantlogin 'SHOP\\ann'",
                           "Grant database access: EXEC sp_grantdbaccess 'SHOP\\ann', 'SHOP\\ann'",
                           "Add user to role: EXEC sp_addsrvrolemember N'SHOP\\ann', 'sysadmin'",
                           "Add user to role: EXEC sp_addsrvrolemember N'SHOP\\ann', 'dbcreator'"}));
    EXPECT_EQ(level.server.Connects, 1);
    EXPECT_EQ(level.server.Disconnects, 1);
    // The role list is fetched once and the connection opened once for the whole extraction, not
    // once per role.
    EXPECT_EQ(level.server.RoleAsks, 1);
    // Three statements reached the server, as many as there are roles in the list; a further query
    // added to the extraction would break this count.
    EXPECT_EQ(level.replay->Statements().size(), 3);
    // with meoScript every statement ends in GO
    for (const QString& line : ItemsWithDisplay(login->ExtractDDL({meoScript}))) EXPECT_TRUE(line.endsWith(QStringLiteral("\r\nGO\r\n"))) << line.toStdString();
    // The second extraction connected again: role membership is asked anew each time and not kept
    // from the first call.
    EXPECT_EQ(level.server.Disconnects, 2);
    // an alter of a login is not scripted here, and asks the server nothing
    EXPECT_EQ(login->ExtractDDL({meoModified})->Count(), 0);
    EXPECT_EQ(level.server.Connects, 2);
}

TEST(MSSQLLogins, AWindowsGroupWithoutDefaultDatabaseHasNoDatabaseSteps) {
    TServerLevel level;
    // With no default database the sp_defaultdb, USE, user and access steps all fall away
    // together. The language is written by its alias, so german becomes 'Deutsch', and the quote
    // in the name is doubled in both statements.
    std::unique_ptr<TMSSQLServerUser> login(
        NewLogin(&level.server, QStringLiteral("SHOP\\O'Hara"), ltNTGroup, QString(), QStringLiteral("german"), QStringLiteral("Deutsch")));
    EXPECT_EQ(ItemsWithDisplay(login->ExtractDDL({})), (QStringList{"Create Login: EXEC sp_grantlogin 'SHOP\\O''Hara'",
                                                                    "Set default language: EXEC sp_defaultlanguage 'SHOP\\O''Hara', 'Deutsch'"}));
    // The server is still asked about roles, although none of them ends up in the script.
    EXPECT_EQ(level.server.Connects, 1);
    EXPECT_EQ(level.server.Disconnects, 1);
}

TEST(MSSQLLogins, ARefusedRoleQueryPassesOnAfterTheServerIsDisconnected) {
    TServerLevel level;
    std::unique_ptr<TMSSQLServerUser> login(NewLogin(&level.server, QStringLiteral("SHOP\\bob"), ltNTUser, QStringLiteral("shop"), QString(), QString()));
    // The error must reach the caller unswallowed. The equal counters below show that the
    // disconnect also happens on this way out.
    EXPECT_THROW(login->ExtractDDL({}), Exception);
    EXPECT_EQ(level.server.Connects, 1);
    EXPECT_EQ(level.server.Disconnects, 1);
}

TEST(MSSQLLogins, SettersMarkChangesAndTheLoadingOnlyOnesRefuseLater) {
    TServerDouble server;
    TMSSQLServerUser login(&server);
    // SetSystemLogin and SetDefaultLanguageAlias are accepted only inside this Loading and Loaded
    // bracket; outside it both raise EAssertionFailed.
    login.Loading();
    login.SetName(QStringLiteral("ann"));
    login.SetSystemLogin(true);
    login.SetDefaultLanguageAlias(QStringLiteral("English"));
    login.SetNTAccessType(ntGrant);
    login.Loaded();
    EXPECT_TRUE(login.GetSystemLogin());
    EXPECT_EQ(login.GetObjectType(), otServerUser);
    try {
        login.SetSystemLogin(false);
        ADD_FAILURE() << "system flag set on a loaded login";
    } catch (const EAssertionFailed& e) {
        // Only a part of the message is compared, so text that the assertion may add around it
        // does not matter.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Cannot set SystemLogin when not loading object (TMSSQLServerUser)."))) << e.Message().toStdString();
    }
    try {
        login.SetDefaultLanguageAlias(QStringLiteral("Deutsch"));
        ADD_FAILURE() << "alias set on a loaded login";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Cannot set DefaultLanguageAlias when not loading object (TMSSQLServerUser)."))) << e.Message().toStdString();
    }
    // The two refused calls changed nothing: the assertion comes before any change is marked.
    EXPECT_TRUE(login.IsClean());
    // A login has no first name. The setter accepts the call without an error, stores nothing and,
    // as the next IsClean shows, marks nothing.
    login.SetFirstName(QStringLiteral("Ann"));
    EXPECT_EQ(login.GetFirstName(), QString());
    // Setting the value that is already there is no change. Only the differing DenyNTLogin below
    // turns the login from clean to changed.
    login.SetNTAccessType(ntGrant);
    EXPECT_TRUE(login.IsClean());
    login.SetDenyNTLogin(true);
    EXPECT_TRUE(login.IsChanged());
    EXPECT_EQ(login.Server(), &server);
}

TEST(MSSQLServerRoles, ARoleKeepsItsTextsAndPermissionsAndNoMembersAndALanguageItsAlias) {
    TServerDouble server;
    TMSSQLServerRole role(&server);
    role.Loading();
    role.SetName(QStringLiteral("dbcreator"));
    role.Loaded();
    role.SetFullName(QStringLiteral("Database Creators"));
    role.SetDescription(QStringLiteral("Can create and alter databases."));
    // The role copies the lines. Clearing the caller's list after the call shows that the two
    // share nothing.
    KStringList permissions(QStringList{"CREATE DATABASE", "ALTER DATABASE"});
    role.SetPermissions(permissions);
    permissions.Clear();
    EXPECT_EQ(role.GetPermissions()->Lines(), (QStringList{"CREATE DATABASE", "ALTER DATABASE"}));
    EXPECT_EQ(role.GetFullName(), QStringLiteral("Database Creators"));
    // Full name, description and permissions were set after Loaded and still leave the role clean,
    // so these setters do not mark changes.
    EXPECT_TRUE(role.IsClean());
    // Members are answered with null and not with an empty list, so a caller has to test the
    // pointer before using it.
    EXPECT_EQ(role.GetMembers(), nullptr);
    EXPECT_EQ(role.GetServer(), &server);
    EXPECT_EQ(role.GetObjectType(), otServerRole);
    // a language of the server: the catalogue's name and id, its alias stored without a mark
    TMSSQLServerLanguage language;
    language.Loading();
    language.SetName(QStringLiteral("us_english"));
    language.SetID(0);
    language.Loaded();
    // Accepted after Loaded, in contrast to the alias setter of a login, which asserts in that
    // state.
    language.SetAlias(QStringLiteral("English"));
    EXPECT_EQ(language.GetAlias(), QStringLiteral("English"));
    EXPECT_TRUE(language.IsClean());
    // The cast leaves Supports with only the base interface, so the language interface has to be
    // found from the object at run time.
    EXPECT_NE(Supports<IKLR_MSServerLanguage>(static_cast<IKLR_BaseInterface*>(&language)), nullptr);
}

TEST(MSSQLLinkedServers, ANewSQLServerTakesItsDefinitionWhenLoaded) {
    TServerDouble server;
    TMSSQLLinkedServer linked(&server);
    linked.New();
    linked.SetName(QStringLiteral("REMOTE1"));
    linked.SetIsSQLServer(true);
    // For a new server flagged as SQL Server, Loaded fills in product, provider and network name,
    // the last one copied from the name. The name must be set before this call, and the object
    // comes out clean.
    linked.Loaded();
    EXPECT_EQ(linked.GetSrvProduct(), QStringLiteral("SQL Server"));
    EXPECT_EQ(linked.GetProvider(), QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(linked.GetSrvNetName(), QStringLiteral("REMOTE1"));
    EXPECT_TRUE(linked.IsClean());
    // a stored one keeps what it has; the product in any case makes it a SQL Server
    TMSSQLLinkedServer other(&server);
    // The provider stays empty because the defaults are filled in only for a new object. The lower
    // case product shows that the comparison with 'SQL Server' ignores case.
    LoadLinked(other, QStringLiteral("X"), QStringLiteral("sql server"));
    EXPECT_EQ(other.GetProvider(), QString());
    EXPECT_TRUE(other.GetIsSQLServer());
    // The 'droplogins' argument makes the server remove the login mappings too; without it
    // sp_dropserver fails while mappings exist.
    EXPECT_EQ(other.GetDropSQL(), QStringLiteral("EXEC sp_dropserver 'X', 'droplogins'"));
}

TEST(MSSQLLinkedServers, AGenericLinkedServersScriptWithItsOptionsAndTheDefaultMappingReadLast) {
    TServerLevel level;
    TMSSQLLinkedServer linked(&level.server);
    // The callback runs inside LoadLinked, before Loaded, so provider, data source and option
    // count as stored. Option value 1 is scripted as 'True', and the options left alone as
    // 'False'.
    LoadLinked(linked, QStringLiteral("LEGACY"), QStringLiteral("Access"), [&] {
        linked.SetProvider(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
        linked.SetDataSource(QStringLiteral("C:\\data\\legacy.mdb"));
        linked.GetOptions()->SetValue(QStringLiteral("rpc"), QStringLiteral("1"));
    });
    QStringList want{"EXEC sp_addlinkedserver 'LEGACY', 'Access', 'Microsoft.Jet.OLEDB.4.0', 'C:\\data\\legacy.mdb', '', '', '' ", "GO",
                     "EXEC sp_serveroption 'LEGACY', 'rpc', 'True' ", "GO"};
    // Starts at 1 because entry 0, rpc, is switched on here and already stands in the list above.
    for (int i = 1; i < 4; ++i) want << kOptionsOff[i].arg(QStringLiteral("'LEGACY'")) << "GO";
    // the mappings were never read: the default mapping as constructed (none), then the read
    want << "EXEC sp_droplinkedsrvlogin 'LEGACY', NULL " << "GO";
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({meoScript})), want);
    EXPECT_EQ(linked.GetUnmappedLoginAccessType(), uaWithoutSecurity);
    EXPECT_EQ(level.server.Connects, 1);
    EXPECT_EQ(level.server.Disconnects, 1);
    // The same call now yields one statement more. With the default mapping read as
    // uaWithoutSecurity, the drop is followed by an add with 'false' and NULL for login, user and
    // password.
    want << "EXEC sp_addlinkedsrvlogin 'LEGACY', 'false', NULL, NULL, NULL " << "GO";
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({meoScript})), want);
    EXPECT_EQ(level.server.Connects, 1);  // read once
}

TEST(MSSQLLinkedServers, TheMappingsReadAndAnAlterReAddsTheDefaultMappingOnlyWhenItChanged) {
    TServerLevel level;
    TMSSQLLinkedServer linked(&level.server);
    LoadLinked(linked, QStringLiteral("ARCHIVE"), QStringLiteral("sql server"));
    // The first call connects, reads the mappings and also fills in the default mapping checked
    // below. The second returns the same list without connecting again. The list remains the
    // property of the linked server.
    TMSSQLLoginMappingList* mappings = linked.GetMappedLogins();
    EXPECT_EQ(linked.GetMappedLogins(), mappings);
    EXPECT_EQ(level.server.Connects, 1);
    EXPECT_EQ(level.server.Disconnects, 1);
    EXPECT_EQ(linked.GetUnmappedLoginAccessType(), uaGivenSecurity);
    EXPECT_EQ(linked.GetUnmappedRemoteUser(), QStringLiteral("reporter"));
    EXPECT_EQ(linked.GetUnmappedRemotePassword(), QString());
    ASSERT_EQ(mappings->Count(), 2);
    TMSSQLLoginMapping* ann = mappings->ByLocalName(QStringLiteral("SHOP\\ann"));
    TMSSQLLoginMapping* sa = mappings->ByLocalName(QStringLiteral("sa"));
    // Fatal on purpose, since both pointers are dereferenced right after it.
    ASSERT_TRUE(ann && sa);
    EXPECT_EQ(ann->GetRemoteName(), QStringLiteral("remote_ann"));
    EXPECT_FALSE(ann->GetUseSelf());
    EXPECT_TRUE(sa->GetUseSelf());
    EXPECT_TRUE(ann->IsClean());
    // Local names are looked up with exact case: sa is found, SA is not.
    EXPECT_EQ(mappings->ByLocalName(QStringLiteral("SA")), nullptr);

    // the whole script: the short form of a SQL Server, the default mapping with the password
    // the server never gives back (empty)
    QStringList full{"EXEC sp_addlinkedserver 'ARCHIVE', 'SQL Server' "};
    // Without meoScript there are no GO items, so the statements follow each other directly.
    for (const QString& o : kOptionsOff) full << o.arg(QStringLiteral("'ARCHIVE'"));
    // The default mapping is dropped before it is added, because sp_addlinkedserver creates one by
    // itself. The two spaces before the arrow are the trailing space of the statement and the
    // leading one of the separator.
    full << "EXEC sp_droplinkedsrvlogin 'ARCHIVE', NULL "
         << "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'false', NULL, 'reporter', ''  => "
            "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'false', NULL, 'reporter', '********' ";
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({})), full);

    // an alter of an option alone leaves the default mapping as it is on the server
    linked.GetOptions()->SetValue(QStringLiteral("data access"), QStringLiteral("1"));
    QStringList options;
    // An alter writes all four options, not only the changed one. Just entry 3, data access,
    // differs from the list of switched off options.
    for (const QString& o : kOptionsOff) options << o.arg(QStringLiteral("'ARCHIVE'"));
    options[3] = QStringLiteral("EXEC sp_serveroption 'ARCHIVE', 'data access', 'True' ");
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({meoModified})), options);

    // a new remote password re-adds it, shown masked
    linked.SetUnmappedRemotePassword(QStringLiteral("s3'cret"));
    // The password s3'cret goes to the server as 's3''cret', while the shown text has the mask.
    // The user reporter is repeated from the read, since the mapping is replaced as a whole.
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({meoModified})),
              (options + QStringList{"EXEC sp_droplinkedsrvlogin 'ARCHIVE', NULL ",
                                     "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'false', NULL, 'reporter', 's3''cret'  => "
                                     "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'false', NULL, 'reporter', '********' "}));
    // Stands for a completed save: the current default mapping becomes the loaded one, so it is no
    // longer scripted. The options still appear below, as they do in every alter here.
    linked.Loaded();
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({meoModified})), options);
    // With the current security the statement ends after 'true'. The user and password set before
    // are left out, so there is nothing to mask.
    linked.SetUnmappedLoginAccessType(uaCurrentSecurity);
    EXPECT_EQ(ScriptOf(linked.ExtractDDL({meoModified})),
              (options + QStringList{"EXEC sp_droplinkedsrvlogin 'ARCHIVE', NULL ", "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'true' "}));
    // None of the extractions and edits above made the object read its mappings again.
    EXPECT_EQ(level.server.Connects, 1);
}

TEST(MSSQLLinkedServers, MappingChangesAreDroppedByTheirLoadedNameAndAddedWithQuotedValues) {
    TServerLevel level;
    TMSSQLLinkedServer linked(&level.server);
    LoadLinked(linked, QStringLiteral("ARCHIVE"));
    TMSSQLLoginMappingList* mappings = linked.GetMappedLogins();
    // Mappings just read from the server count as loaded, so there is nothing to script yet.
    EXPECT_EQ(mappings->GetModifiedSQL()->Lines(), QStringList());
    // A changed password is enough to replace a mapping: it is dropped and added again under the
    // same local name.
    mappings->ByLocalName(QStringLiteral("SHOP\\ann"))->SetRemotePassword(QStringLiteral("pw'1"));
    // Renaming leaves the loaded name behind for the drop: 'sa' is dropped and 'O''Neil' added.
    // Looking this mapping up by sa would fail from here on.
    mappings->ByLocalName(QStringLiteral("sa"))->SetLocalName(QStringLiteral("O'Neil"));
    // Handed to the list by Add below and not freed here.
    auto* added = new TMSSQLLoginMapping;
    added->New();
    added->SetLocalName(QStringLiteral("joe"));
    added->SetRemoteName(QStringLiteral("remote_joe"));
    // Switching to the login's own credentials clears the remote name set just before, so the
    // order of these two setters matters.
    added->SetUseSelf(true);
    EXPECT_EQ(added->GetRemoteName(), QString());
    mappings->Add(added);
    auto* dropped = new TMSSQLLoginMapping;
    dropped->New();
    dropped->SetLocalName(QStringLiteral("never_saved"));
    mappings->Add(dropped);
    // The last entry is the one just added. It never existed on the server, so its deletion must
    // not produce a drop statement.
    mappings->Delete(mappings->Count() - 1);
    // The statements follow the order of the list, with the drop ahead of the add for each
    // mapping. The new mapping joe has no loaded name and gets only an add.
    const QStringList changes{"EXEC sp_droplinkedsrvlogin 'ARCHIVE', 'SHOP\\ann' ",
                              "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'false', 'SHOP\\ann', 'remote_ann', 'pw''1' ",
                              "EXEC sp_droplinkedsrvlogin 'ARCHIVE', 'sa' ", "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'true', 'O''Neil' ",
                              "EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'true', 'joe' "};
    EXPECT_EQ(mappings->GetModifiedSQL()->Lines(), changes);
    // each its own statement of the script; the password-bearing one shown masked
    const QStringList script = ScriptOf(linked.ExtractDDL({meoModified}));
    // Must be fatal, because the five mapping statements are taken from the end below. What
    // precedes them, such as the options, is left out of the comparison.
    ASSERT_GE(script.size(), 5);
    EXPECT_EQ(script.mid(script.size() - 5),
              (QStringList{changes[0], changes[1] + " => EXEC sp_addlinkedsrvlogin 'ARCHIVE', 'false', 'SHOP\\ann', 'remote_ann', '********' ",
                           changes[2], changes[3], changes[4]}));
    // a deleted mapping that was loaded is dropped; after the save nothing is left to do
    mappings->Delete(0);
    // The deleted mapping was the first in the list and had a loaded name, so its drop now opens
    // the statements, ahead of the changes to the remaining mappings.
    EXPECT_EQ(mappings->GetModifiedSQL()->At(0), QStringLiteral("EXEC sp_droplinkedsrvlogin 'ARCHIVE', 'SHOP\\ann' "));
    // The linked server passes Loaded on to its mappings: the deleted ones are forgotten and each
    // remaining one takes its current local name as the loaded name. A later rename would
    // therefore drop 'O''Neil' and no longer 'sa'.
    linked.Loaded();
    EXPECT_EQ(mappings->DeletedMappings().size(), 0u);
    EXPECT_EQ(mappings->GetModifiedSQL()->Lines(), QStringList());
    EXPECT_EQ(mappings->ByLocalName(QStringLiteral("O'Neil"))->LoadedLocalName(), QStringLiteral("O'Neil"));
}

TEST(MSSQLLinkedServers, AFailedMappingReadPassesOnAfterTheServerIsDisconnectedAndIsReadAgain) {
    TServerLevel level;
    TMSSQLLinkedServer linked(&level.server);
    LoadLinked(linked, QStringLiteral("O'Brien"));
    EXPECT_THROW(linked.GetMappedLogins(), Exception);
    EXPECT_EQ(level.server.Connects, 1);
    EXPECT_EQ(level.server.Disconnects, 1);
    // The failed attempt is not remembered as a finished read. The second call connects and throws
    // again instead of returning an empty list that would look like a server without mappings.
    EXPECT_THROW(linked.GetMappedLogins(), Exception);
    EXPECT_EQ(level.server.Disconnects, 2);
    // the current security default of another
    TMSSQLLinkedServer current(&level.server);
    LoadLinked(current, QStringLiteral("CURRENT"));
    // The return value is ignored; the call is made to load the default mapping, which is checked
    // next. An empty list is a valid result here, apart from the failure above.
    current.GetMappedLogins();
    EXPECT_EQ(current.GetUnmappedLoginAccessType(), uaCurrentSecurity);
    EXPECT_EQ(current.GetMappedLogins()->Count(), 0);
}

TEST(MSSQLLinkedServers, TheRemotePasswordOfALinkedServerLoginIsMasked) {
    // Only the password literal is replaced, whether given by position or as @rmtpassword. The
    // doubled quote in 'pw''1' belongs to the literal, so nothing of it is left behind, and an N
    // prefix stays. NULL is no literal, and a statement without a password is returned unchanged.
    const struct {
        const char* sql;
        const char* masked;
    } cases[] = {
        {"EXEC sp_addlinkedsrvlogin 'A', 'false', 'SHOP\\ann', 'remote_ann', 'pw''1' ",
         "EXEC sp_addlinkedsrvlogin 'A', 'false', 'SHOP\\ann', 'remote_ann', '********' "},
        {"EXEC master.dbo.sp_addlinkedsrvlogin @rmtsrvname = N'A', @useself = N'False', @rmtuser = N'u', @rmtpassword = N'x'",
         "EXEC master.dbo.sp_addlinkedsrvlogin @rmtsrvname = N'A', @useself = N'False', @rmtuser = N'u', @rmtpassword = N'********'"},
        {"EXEC sp_addlinkedsrvlogin 'A', 'false', NULL, NULL, NULL ", "EXEC sp_addlinkedsrvlogin 'A', 'false', NULL, NULL, NULL "},
        {"EXEC sp_addlinkedsrvlogin 'A', 'true' ", "EXEC sp_addlinkedsrvlogin 'A', 'true' "},
    };
    // The mask has the same eight asterisks for 'x' as for 'pw''1', so the shown text does not
    // give away the length of the password.
    for (const auto& c : cases) EXPECT_EQ(MaskPasswordLiterals(QLatin1String(c.sql)), QLatin1String(c.masked));
}
