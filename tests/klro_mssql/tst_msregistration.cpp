// A registered SQL Server on replayed servers of each version and an Enterprise Manager tree: the
// node table, the databases (offline, read-only, refreshed, added and removed), the loaders of
// logins, server roles, linked servers, languages and the data folder, Windows authentication,
// and the server that refuses the login or fails half-way through its databases.
#include <gtest/gtest.h>

#include "MSRegistrationSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLLinkedServer.h"
#include "uMSSQLServerUser.h"

namespace {

using klrms::TAvailableDatabase;
using klrms::TMSQLServerRegistration;
using klrtest::RaisedBy;
using Node = klrtest::TEMTree::Node;

const QString kDatabasesSQL = QStringLiteral("select db.name, DATABASEPROPERTY(db.name, N'IsDetached') as IsDetached");

class MSSQLRegistration : public msreg::MSRegistrationFixture {
protected:
    // The server's node with its folders made
    Node* ServerNode(TMSQLServerRegistration* s) {
        Node* n = tree.AddServer(s);
        tree.Expand(n);
        return n;
    }
    // "caption|second text|image|kind" of each child of the node, made first
    QStringList Rows(Node* n) {
        tree.Expand(n);
        QStringList rows;
        for (auto& c : n->Children)
            rows << QStringLiteral("%1|%2|%3|%4").arg(c->Data.Text1, c->Data.Text2).arg(c->Data.ImageIndex).arg(c->Data.NodeKind);
        return rows;
    }
    int DatabaseQueries() const {
        int n = 0;
        for (const QString& s : replay->Statements()) n += s.startsWith(kDatabasesSQL) || s.startsWith(QLatin1String("select db.name, 0 as")) ? 1 : 0;
        return n;
    }
};

TEST_F(MSSQLRegistration, TheNodeTableFollowsTheVersion) {
    const QStringList folders = {QStringLiteral("Databases||3|1000"), QStringLiteral("Management||210|2000"),
                                 QStringLiteral("Security||209|3000")};
    const QStringList management = {QStringLiteral("Activity||225|2020"), QStringLiteral("Server Logs||199|2030")};
    const QStringList activity = {QStringLiteral("Processes||226|0"), QStringLiteral("Locks/Process ID||224|0"),
                                  QStringLiteral("Locks/Object||223|0")};
    const struct {
        const char* scenario;
        klrms::TVersion version;
        QStringList databases, security;
        int activityCount;
    } cases[] = {
        {"reg_ms65.replay", klrms::vSQL6_5, {QStringLiteral("master||-1|2"), QStringLiteral("pubs||-1|2")},
         {QStringLiteral("Login Manager||198|3010"), QStringLiteral("Remote Servers||240|3040")}, 2},
        {"reg_ms70.replay", klrms::vSQL7, {QStringLiteral("master||-1|2"), QStringLiteral("Northwind||-1|2")},
         {QStringLiteral("Login Manager||198|3010"), QStringLiteral("Server Roles||227|3020"), QStringLiteral("Linked Servers||240|3030")}, 3},
        {"reg_ms2000.replay", klrms::vSQL8,
         {QStringLiteral("master||-1|2"), QStringLiteral("O'Brien||-1|2"), QStringLiteral("shop|(Offline)|-1|2"), QStringLiteral("tempdb||-1|2")},
         {QStringLiteral("Login Manager||198|3010"), QStringLiteral("Server Roles||227|3020"), QStringLiteral("Linked Servers||240|3030")}, 3},
        {"reg_ms2005.replay", klrms::vSQL9,
         {QStringLiteral("master||-1|2"), QStringLiteral("O'Brien||-1|2"), QStringLiteral("shop|(Offline)|-1|2"), QStringLiteral("tempdb||-1|2")},
         {QStringLiteral("Login Manager||198|3010"), QStringLiteral("Server Roles||227|3020"), QStringLiteral("Linked Servers||240|3030")}, 3},
        // Newer than the module knows: the 2005 forms
        {"reg_ms2019.replay", klrms::vSQL9, {QStringLiteral("master||-1|2"), QStringLiteral("shop||-1|2")},
         {QStringLiteral("Login Manager||198|3010"), QStringLiteral("Server Roles||227|3020"), QStringLiteral("Linked Servers||240|3030")}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        TMSQLServerRegistration* s = Server(c.scenario, QString::fromLatin1(c.scenario), false, QString::fromLatin1(c.scenario));
        ASSERT_NE(s, nullptr);
        Node* server = ServerNode(s);
        EXPECT_EQ(s->GetChildNodeCount(), 3);
        EXPECT_EQ(Rows(server), folders);
        EXPECT_EQ(Rows(server->Children[0].get()), c.databases);
        EXPECT_EQ(s->GetVersion(), c.version);
        EXPECT_EQ(Rows(server->Children[1].get()), management);
        EXPECT_EQ(Rows(server->Children[1]->Children[0].get()), activity.mid(0, c.activityCount));
        EXPECT_EQ(Rows(server->Children[2].get()), c.security);
        // The version is read once; each list a connection of its own
        EXPECT_EQ(replay->Count(QStringLiteral("select db.name")), 0);
        EXPECT_EQ(DatabaseQueries(), 1);
        EXPECT_EQ(replay->CallLines().filter(QStringLiteral("connect")).size(), 2) << replay->CallLines().join(u'\n').toStdString();
        // The database nodes carry the database and the server's menus; the folders the server's
        Node* db = server->Children[0]->Children[0].get();
        EXPECT_EQ(static_cast<TKLR_AvailableDatabaseConnection*>(db->Data.Ref1), s->GetAvailableDatabases()[0]);
        EXPECT_EQ(db->Data.Ref3, klrms::dmodMSSQL()->pmDatabase);
        EXPECT_EQ(server->Children[1]->Data.Ref3, klrms::dmodMSSQL()->pmServer);
        EXPECT_EQ(server->Children[0]->Data.DefaultAction, klrms::dmodMSSQL()->aDBCreateNew);
        EXPECT_EQ(server->Children[1]->Children[1]->Data.DefaultAction, klrms::dmodMSSQL()->aServerLog);
        tree.Root.Children.clear();
        s->Tree = nullptr;
    }
}

TEST_F(MSSQLRegistration, TheServersObjectsAreReadFromTheMasterDatabaseOfSQLServer2000) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay");
    Node* server = ServerNode(s);
    // The databases: read-only, offline, owner and the server's login
    const auto& databases = s->GetAvailableDatabases();
    ASSERT_EQ(databases.size(), 4u);
    auto* obrien = dynamic_cast<TAvailableDatabase*>(databases[1]);
    auto* shop = dynamic_cast<TAvailableDatabase*>(databases[2]);
    EXPECT_TRUE(obrien->ReadOnly);
    EXPECT_FALSE(obrien->Offline);
    EXPECT_TRUE(shop->Offline);
    EXPECT_EQ(shop->OwnerName, QStringLiteral("SHOP\\ann"));
    EXPECT_EQ(shop->UserName, QStringLiteral("sa"));
    EXPECT_EQ(shop->GetHintProps()->Lines(), (QStringList{QStringLiteral("Header=shop"), QStringLiteral("Database=shop"),
                                                          QStringLiteral("Username=sa"), QStringLiteral("Owner=SHOP\\ann"),
                                                          QStringLiteral("Read Only=False")}));
    EXPECT_EQ(obrien->GetHintProps()->Values(QStringLiteral("Read Only")), QStringLiteral("True"));
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("SHOP")), shop);
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("nowhere")), nullptr);
    EXPECT_EQ(list->Count(), 4) << "each listed database has its entry in memory";

    // Logins
    TKLR_InterfaceList* logins = s->GetServerUsers();
    ASSERT_EQ(logins->Count(), 3);
    const struct {
        const char* name;
        klrms::TLoginType type;
        klrms::TNTAccessType access;
        bool system, deny;
        const char* database;
        const char* alias;
    } expected[] = {{"sa", klrms::ltStandard, klrms::ntGrant, true, false, "master", "English"},
                    {"SHOP\\ann", klrms::ltNTUser, klrms::ntGrant, false, false, "shop", "German"},
                    {"SHOP\\staff", klrms::ltNTGroup, klrms::ntDeny, false, true, "master", "English"}};
    for (const auto& e : expected) {
        auto* login = dynamic_cast<IKLR_MSLogin*>(logins->ByName(QLatin1String(e.name), QString(), false));
        ASSERT_NE(login, nullptr) << e.name;
        EXPECT_EQ(login->GetLoginType(), e.type) << e.name;
        EXPECT_EQ(login->GetNTAccessType(), e.access) << e.name;
        EXPECT_EQ(login->GetSystemLogin(), e.system) << e.name;
        EXPECT_EQ(login->GetDenyNTLogin(), e.deny) << e.name;
        EXPECT_EQ(login->GetDefaultDatabase(), QLatin1String(e.database)) << e.name;
        EXPECT_EQ(login->GetDefaultLanguageAlias(), QLatin1String(e.alias)) << e.name;
    }

    // Server roles, sorted by name, with the fixed descriptions and their permissions; the nodes
    TKLR_InterfaceList* roles = s->GetServerRoles();
    ASSERT_EQ(roles->Count(), 2);
    auto* dbcreator = dynamic_cast<IKLR_MSServerRole*>(roles->Get(0));
    auto* sysadmin = dynamic_cast<IKLR_MSServerRole*>(roles->Get(1));
    ASSERT_TRUE(dbcreator && sysadmin);
    EXPECT_EQ(dbcreator->GetDescription(), QStringLiteral("Can create and alter databases."));
    EXPECT_EQ(sysadmin->GetDescription(), QStringLiteral("Can perform any activity in the SQL Server installation."));
    EXPECT_EQ(sysadmin->GetFullName(), QStringLiteral("System Administrators"));
    EXPECT_EQ(dbcreator->GetPermissions()->Lines(),
              (QStringList{QStringLiteral("Add member to dbcreator"), QStringLiteral("ALTER DATABASE"), QStringLiteral("CREATE DATABASE")}));
    EXPECT_EQ(Rows(tree.Child(server->Children[2].get(), 1)),
              (QStringList{QStringLiteral("dbcreator|Database Creators|58|0"), QStringLiteral("sysadmin|System Administrators|58|0")}));

    // Linked servers: the status bits, the unmapped logins' access
    TKLR_InterfaceList* linked = s->GetLinkedServers();
    ASSERT_EQ(linked->Count(), 4);
    EXPECT_EQ(s->GetLinkedServers(), linked) << "read once";
    const struct {
        const char* name;
        klrms::TUnmappedAccessType access;
        const char* remoteUser;
        QStringList options;
    } servers[] = {
        {"ARCHIVE", klrms::uaNone, "",
         {QStringLiteral("rpc=1"), QStringLiteral("rpc out=1"), QStringLiteral("data access=1"), QStringLiteral("collation compatible=1")}},
        {"LEGACY", klrms::uaWithoutSecurity, "", {QStringLiteral("data access=1")}},
        {"REPORTS", klrms::uaGivenSecurity, "reporter", {QStringLiteral("data access=1")}},
        {"CURRENT", klrms::uaCurrentSecurity, "", {QStringLiteral("rpc out=1"), QStringLiteral("data access=1")}},
    };
    for (int i = 0; i < 4; ++i) {
        auto* l = dynamic_cast<IKLR_MSLinkedServer*>(linked->Get(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(linked->Get(i)->GetName(), QLatin1String(servers[i].name));
        EXPECT_EQ(l->GetUnmappedLoginAccessType(), servers[i].access) << servers[i].name;
        EXPECT_EQ(l->GetUnmappedRemoteUser(), QLatin1String(servers[i].remoteUser)) << servers[i].name;
        EXPECT_EQ(l->GetOptions()->Lines(), servers[i].options) << servers[i].name;
    }
    EXPECT_EQ(dynamic_cast<IKLR_MSLinkedServer*>(linked->Get(0))->GetSrvNetName(), QStringLiteral("ARCHIVE")) << "trimmed";

    // Languages: us_english offered although the server lists it not
    TKLR_InterfaceList* languages = s->GetServerLanguages();
    ASSERT_EQ(languages->Count(), 3);
    auto* english = dynamic_cast<IKLR_MSServerLanguage*>(languages->Get(2));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(languages->Get(2)->GetName(), QStringLiteral("us_english"));
    EXPECT_EQ(english->GetAlias(), QStringLiteral("English"));
    EXPECT_EQ(languages->Get(2)->GetID(), 0);
    EXPECT_EQ(languages->Get(0)->GetName(), QStringLiteral("Deutsch"));
    EXPECT_EQ(languages->Get(0)->GetID(), 1);

    // The data folder: the instance's value is missing, the setup's root follows; kept
    EXPECT_EQ(s->GetDefaultDatabaseDir(), QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL"));
    EXPECT_EQ(s->GetDefaultDatabaseDir(), QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL"));
    EXPECT_EQ(replay->Count(QStringLiteral("xp_instance_regread N'HKEY_LOCAL_MACHINE', N'SOFTWARE\\Microsoft\\MSSQLServer\\Setup', N'SQLDataRoot'")), 1);

    // Every load on a connection of its own, closed after it
    EXPECT_EQ(replay->CallLines().filter(QRegularExpression(QStringLiteral("^connect"))).size(),
              replay->CallLines().filter(QRegularExpression(QStringLiteral("^disconnect"))).size());
    EXPECT_EQ(s->GetServerConnection(), nullptr);
    EXPECT_EQ(replay->Unused(), QStringList{QStringLiteral("select databasepropertyex(N'shop', 'Collation') from sysfiles")});
}

TEST_F(MSSQLRegistration, SQLServer65AnswersItsOwnFormsAndHasNoServerRoles) {
    TMSQLServerRegistration* s = Server("reg_ms65.replay");
    EXPECT_EQ(s->GetAvailableDatabases().size(), 2u);
    EXPECT_EQ(s->GetServerUsers()->Count(), 1);
    EXPECT_EQ(RaisedBy([&] { s->GetServerRoles(); }), QStringLiteral("MS SQL 6.5 doesn't support server roles - internal error."));
    EXPECT_EQ(s->GetLinkedServers()->Count(), 1);
    EXPECT_EQ(dynamic_cast<IKLR_MSLinkedServer*>(s->GetLinkedServers()->Get(0))->GetOptions()->Lines(), QStringList{QStringLiteral("rpc=1")});
    EXPECT_EQ(s->GetDefaultDatabaseDir(), QStringLiteral("C:\\MSSQL"));
    EXPECT_TRUE(replay->Unused().isEmpty()) << replay->Unused().join(u'\n').toStdString();
}

TEST_F(MSSQLRegistration, ADataFolderTheRegistryHasNotIsAskedForAgain) {
    TMSQLServerRegistration* s = Server("reg_ms70.replay");
    EXPECT_TRUE(s->GetDefaultDatabaseDir().isEmpty());
    EXPECT_TRUE(s->GetDefaultDatabaseDir().isEmpty());
    EXPECT_EQ(replay->Count(QStringLiteral("xp_regread N'HKEY_LOCAL_MACHINE', N'SOFTWARE\\Microsoft\\MSSQLServer\\Setup', N'SQLDataRoot'")), 2);
    // 2005: the instance's value at the first read
    TMSQLServerRegistration* s2005 = Server("reg_ms2005.replay", QStringLiteral("2005"), false, QStringLiteral("db2005.example"));
    EXPECT_EQ(s2005->GetDefaultDatabaseDir(), QStringLiteral("D:\\Data"));
    EXPECT_EQ(replay->Statements().filter(QStringLiteral("regread")).size(), 1);
}

TEST_F(MSSQLRegistration, TheRoleNameGoesToItsPermissionsAsAnNLiteral) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay");
    replay->Reset();
    replay->LoadText(QStringLiteral("version: Microsoft SQL Server  2000 - 8.00.2039\n"
                                    "> exec sp_helpsrvrole\ncolumns: ServerRole widestring(128), Description widestring(128)\n"
                                    "row: 'O''Hara; drop login sa --', 'odd'\n"
                                    "> exec sp_srvrolepermission N'O''Hara; drop login sa --'\n"
                                    "columns: ServerRole widestring(128), Permission widestring(128)\nrow: 'x', 'Read'\n"));
    TKLR_InterfaceList* roles = s->GetServerRoles();
    ASSERT_EQ(roles->Count(), 1);
    EXPECT_EQ(dynamic_cast<IKLR_MSServerRole*>(roles->Get(0))->GetPermissions()->Lines(), QStringList{QStringLiteral("Read")});
    EXPECT_TRUE(dynamic_cast<IKLR_MSServerRole*>(roles->Get(0))->GetDescription().isEmpty());
}

TEST_F(MSSQLRegistration, WindowsAuthenticationSendsNoUserAndPassword) {
    const struct {
        bool windows;
        const char* user;
        const char* authentication;
    } cases[] = {{true, "", "Windows"}, {false, "sa", "SQL Server"}};
    for (const auto& c : cases) {
        const QString host = c.windows ? QStringLiteral("windows.example") : QStringLiteral("db.example");
        TMSQLServerRegistration* s = Server("reg_ms2000.replay", host, c.windows, host);
        s->ConnectToServer();
        ASSERT_NE(s->GetServerConnection(), nullptr);
        EXPECT_EQ(s->GetServerConnection()->GetUserName(), QLatin1String(c.user));
        EXPECT_EQ(s->GetServerConnection()->GetPassword().isEmpty(), c.windows);
        EXPECT_EQ(s->GetServerConnection()->GetServerName(), host);
        s->DisconnectFromServer();
        EXPECT_EQ(s->GetServerConnection(), nullptr);
        auto* shop = s->DatabaseByName(QStringLiteral("shop"));
        ASSERT_EQ(shop, nullptr) << "not read yet";
        s->GetAvailableDatabases();
        shop = s->DatabaseByName(QStringLiteral("shop"));
        std::unique_ptr<TKLR_Connection> connection(shop->GetConnection());
        EXPECT_EQ(connection->GetUserName(), QLatin1String(c.user));
        EXPECT_EQ(connection->GetPassword().isEmpty(), c.windows);
        EXPECT_EQ(connection->GetDatabaseName(), QStringLiteral("shop"));
        EXPECT_EQ(connection->GetServerName(), host);
        EXPECT_FALSE(shop->LoginNeeded());
        EXPECT_EQ(s->GetHintProps()->Values(QStringLiteral("Authentication")), QLatin1String(c.authentication));
        EXPECT_EQ(s->GetHintProps()->Values(QStringLiteral("User")), c.windows ? QString() : QStringLiteral("sa"));
    }
}

TEST_F(MSSQLRegistration, AServerThatRefusesTheLoginLeavesNoListAndIsAskedAgain) {
    TMSQLServerRegistration* s = Server("reg_connect_error.replay");
    // The registration made, its hint step passes a server that does not answer by
    EXPECT_EQ(msreg::ErrorOf([&] { manager->AfterServerRegistration(s); }), QStringLiteral("<no error>"));
    EXPECT_EQ(prompter.Count(), 0);
    replay->ClearLog();
    Node* server = ServerNode(s);
    Node* databases = server->Children[0].get();
    EXPECT_EQ(msreg::ErrorOf([&] { s->GetNodeChildCount(databases); }), QStringLiteral("Login failed for user 'sa'."));
    EXPECT_EQ(s->DatabaseList(), nullptr);
    EXPECT_FALSE(s->VersionKnown());
    EXPECT_EQ(msreg::ErrorOf([&] { s->GetNodeChildCount(databases); }), QStringLiteral("Login failed for user 'sa'."));
    EXPECT_EQ(replay->CallLines().filter(QRegularExpression(QStringLiteral("^connect"))).size(), 2) << "the next expansion asks again";
}

TEST_F(MSSQLRegistration, ADatabasesQueryFailingAfterSomeRowsLeavesNoList) {
    TMSQLServerRegistration* s = Server("reg_databases_cut.replay");
    EXPECT_EQ(msreg::ErrorOf([&] { s->GetAvailableDatabases(); }), QStringLiteral("[08S01] Communication link failure"));
    EXPECT_EQ(s->DatabaseList(), nullptr) << "the two rows read are not kept as the server's list";
    EXPECT_EQ(s->GetServerConnection(), nullptr) << "disconnected";
    EXPECT_EQ(msreg::ErrorOf([&] { s->GetAvailableDatabases(); }), QStringLiteral("[08S01] Communication link failure"));
    EXPECT_EQ(DatabaseQueries(), 2);
}

TEST_F(MSSQLRegistration, AnEmptyListIsKeptUntilRefresh) {
    TMSQLServerRegistration* s = Server("reg_no_databases.replay");
    Node* server = ServerNode(s);
    Node* databases = server->Children[0].get();
    EXPECT_EQ(s->GetNodeChildCount(databases), 0);
    tree.Expand(databases);
    EXPECT_EQ(s->GetNodeChildCount(databases), 0);
    EXPECT_EQ(DatabaseQueries(), 1) << "an empty list is a list";
    s->RefreshDatabases();
    EXPECT_EQ(DatabaseQueries(), 2);
}

TEST_F(MSSQLRegistration, DatabasesAddedRemovedAndRefreshedStayValidForTheirHolders) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay");
    Node* server = ServerNode(s);
    Node* databases = server->Children[0].get();
    tree.Expand(databases);
    ASSERT_EQ(databases->Children.size(), 4u);
    // Added: sorted into the folder
    auto* added = new TAvailableDatabase(s);
    added->DatabaseName = QStringLiteral("Archive");
    s->AddDatabase(added);
    EXPECT_EQ(tree.Captions(databases),
              (QStringList{QStringLiteral("Archive"), QStringLiteral("master"), QStringLiteral("O'Brien"), QStringLiteral("shop"),
                           QStringLiteral("tempdb")}));
    EXPECT_EQ(added->GetServerRegistration(), s);
    // Removed: out of the list, the tree and the file; the object lives on
    auto* obrien = s->DatabaseByName(QStringLiteral("O'Brien"));
    list->SetRegistrationOptions(obrien);
    list->SaveList();
    ASSERT_TRUE(ReadFile("msdbs27.klr").contains("O&apos;Brien") || ReadFile("msdbs27.klr").contains("O'Brien"));
    s->RemoveDatabase(obrien);
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("O'Brien")), nullptr);
    EXPECT_EQ(tree.Captions(databases).size(), 4);
    EXPECT_FALSE(ReadFile("msdbs27.klr").contains("Brien"));
    EXPECT_EQ(obrien->GetName(), QStringLiteral("O'Brien")) << "kept among the removed";
    EXPECT_EQ(s->RemovedCount(), 1);
    // Refresh: the databases shown so far are kept for their holders; the list is read again
    auto* shop = s->DatabaseByName(QStringLiteral("shop"));
    shop->SetIsConnected(true);
    s->RefreshDatabases();
    EXPECT_EQ(DatabaseQueries(), 2);
    EXPECT_EQ(s->RemovedCount(), 1 + 4);
    EXPECT_EQ(shop->GetName(), QStringLiteral("shop"));
    EXPECT_TRUE(shop->IsConnected());
    EXPECT_NE(s->DatabaseByName(QStringLiteral("shop")), shop);
    EXPECT_EQ(tree.Captions(databases).size(), 4);
    EXPECT_EQ(tree.OpenUpdates, 0);
}

TEST_F(MSSQLRegistration, SQLServer2005AndNewerGiveTheSchemaHintAfterRegistration) {
    const struct {
        const char* scenario;
        int hints;
    } cases[] = {{"reg_ms2000.replay", 0}, {"reg_ms2005.replay", 1}, {"reg_ms2019.replay", 1}};
    for (const auto& c : cases) {
        prompter.Clear();
        TMSQLServerRegistration* s = Server(c.scenario, QString::fromLatin1(c.scenario), false, QString::fromLatin1(c.scenario));
        manager->AfterServerRegistration(s);
        ASSERT_EQ(prompter.Count(), c.hints) << c.scenario;
        if (c.hints)
            EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Use the context menu for each database and select \"Options\" to filter\n"
                                                                 "the list of schemas that you want to see once connected."));
    }
}

}  // namespace
