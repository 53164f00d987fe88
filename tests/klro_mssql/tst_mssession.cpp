// The databases of a registered SQL Server as the navigator opens them: the 2005 schema names for
// the options window (the database's name bracketed), the session's schemas by version and the
// "SCHEMAS" filter, its navigator nodes, the skipping of diagram procedures, and a database
// dropped from its server.
#include <gtest/gtest.h>

#include "MSRegistrationSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"

namespace {

using klrms::TAvailableDatabase;
using klrms::TMSQLServerRegistration;
using klrms::TMSSQLDatabaseSession;
using klrtest::RaisedBy;

// Adds to the registration fixture the way from a scenario's name to a connected session. Server,
// replay, list and tree come from the base. One connection is held at a time: a second Open
// destroys the connection that an earlier session was created on, so the earlier session has to be
// released first.
class MSSQLSession : public msreg::MSRegistrationFixture {
protected:
    // The registered database of that name on a server of the scenario
    TAvailableDatabase* Database(const char* scenario, const QString& name = QStringLiteral("shop")) {
        // Every call passes a fresh last argument, the scenario's name followed by the raised
        // counter: a test's first call with reg_ms2005.replay gives reg_ms2005.replay1. A loop
        // that asks for one scenario twice therefore never repeats it.
        TMSQLServerRegistration* s = Server(scenario, QString::fromLatin1(scenario), false, QString::fromLatin1(scenario) + QString::number(++m_servers));
        // The name is looked up first, and only when nothing is found does the comma expression
        // read the server's databases and look again. Null means either that there is no server or
        // that the name is still unknown after the read.
        return s ? s->DatabaseByName(name) ? s->DatabaseByName(name) : (s->GetAvailableDatabases(), s->DatabaseByName(name)) : nullptr;
    }
    // A session on the database's own connection, connected
    IPtr<TKLR_DatabaseSession> Open(TAvailableDatabase* d) {
        // The fixture owns the connection and the session gets only its address, so the session
        // must be gone before the connection is reset or replaced.
        connection.reset(d->GetConnection());
        connection->Connect();
        return d->CreateDatabaseSession(connection.get());
    }
    // Joins each schema's name and ID in list order, as in Sales#5, so that a single comparison
    // covers names, IDs and order.
    QStringList SchemaNames(TKLR_DatabaseSession* session) {
        QStringList names;
        TKLR_InterfaceList* schemas = session->GetSchemas();
        for (int i = 0; i < schemas->Count(); ++i) names << schemas->Get(i)->GetName() + u'#' + QString::number(schemas->Get(i)->GetID());
        return names;
    }
    std::unique_ptr<TKLR_Connection> connection;
    int m_servers = 0;
};

TEST_F(MSSQLSession, TheSchemaNamesOfADatabaseAreReadOnceOverTheServersConnection) {
    TAvailableDatabase* shop = Database("reg_ms2005.replay");
    ASSERT_NE(shop, nullptr);
    // Finding the database may already have sent statements; with the log emptied, the comparison
    // below sees those of the schema read alone.
    replay->ClearLog();
    EXPECT_EQ(shop->GetAvailableSchemas(), (QStringList{QStringLiteral("dbo"), QStringLiteral("guest"), QStringLiteral("Sales")}));
    // This second call must be answered from the names kept by the first: the log checked next
    // holds only one "use" and one select.
    EXPECT_EQ(shop->GetAvailableSchemas().size(), 3);
    EXPECT_EQ(replay->Statements(), (QStringList{QStringLiteral("use [shop]"), QStringLiteral("select name from sys.schemas order by name")}));
    EXPECT_EQ(shop->MSServer()->GetServerConnection(), nullptr) << "disconnected after the read";
}

TEST_F(MSSQLSession, TheDatabasesNameIsBracketedForUse) {
    TMSQLServerRegistration* s = Server("reg_ms2005.replay");
    // A closing bracket in the name is doubled and a double quote is left as it is: say "hi"]
    // becomes [say "hi"]]], where the first two closing brackets stand for the one in the name and
    // the third ends it.
    replay->OnSql(QStringLiteral("use [say \"hi\"]]]"), klrreplay::Reply{{}, -1, {}, {QStringLiteral("Changed database context to 'say \"hi\"]'.")}});
    klrreplay::Reply refused;
    refused.Errors << QStringLiteral("Database 'gone' does not exist. Make sure that the name is entered correctly.");
    replay->OnSql(QStringLiteral("use [gone]"), refused);
    // Both are built directly on the server and given their names by hand, so names that the
    // scenario's own list need not hold can be tried.
    TAvailableDatabase odd(s), gone(s);
    odd.DatabaseName = QStringLiteral("say \"hi\"]");
    gone.DatabaseName = QStringLiteral("gone");
    EXPECT_EQ(odd.GetAvailableSchemas().size(), 3) << "a double quote and a bracket in the name break nothing";
    EXPECT_EQ(msreg::ErrorOf([&] { gone.GetAvailableSchemas(); }),
              QStringLiteral("Database 'gone' does not exist. Make sure that the name is entered correctly."));
    EXPECT_EQ(s->GetServerConnection(), nullptr) << "disconnected after the failure";
    // A failed read must not leave an empty list behind. If it did, this second call would return
    // no names as though the database had none, instead of raising the server's text again.
    EXPECT_EQ(msreg::ErrorOf([&] { gone.GetAvailableSchemas(); }), refused.Errors[0]) << "nothing kept: asked again";
    // Made without a server, it has no connection to borrow, so the error raised is the program's
    // own text and not one from a server's reply.
    TAvailableDatabase unbound;
    EXPECT_EQ(RaisedBy([&] { unbound.GetAvailableSchemas(); }),
              QStringLiteral("MSSQL ServerRegistration object doesn't support IKLR_Server interface?"));
}

TEST_F(MSSQLSession, SchemasFollowTheVersionAndTheSchemasOption) {
    // The 2000 scenario gives one schema named after the database with ID 0, and the filter leaves
    // it alone: "dbo" still yields shop#0. On 2005 the filter is a comma-separated list whose
    // entries are trimmed and matched without regard to case, so " sales, Stock " keeps Sales#5
    // and Stock#6 of the four.
    const struct {
        const char* scenario;
        const char* filter;
        QStringList schemas;
    } cases[] = {
        {"reg_ms2000.replay", "", {QStringLiteral("shop#0")}},
        {"reg_ms2000.replay", "dbo", {QStringLiteral("shop#0")}},
        {"reg_ms2005.replay", "", {QStringLiteral("dbo#1"), QStringLiteral("guest#2"), QStringLiteral("Sales#5"), QStringLiteral("Stock#6")}},
        {"reg_ms2005.replay", " sales, Stock ", {QStringLiteral("Sales#5"), QStringLiteral("Stock#6")}},
        {"reg_ms2019.replay", "dbo", {QStringLiteral("dbo#1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.filter);
        TAvailableDatabase* shop = Database(c.scenario);
        ASSERT_NE(shop, nullptr);
        // Set before the session is opened, so that the session's first read of its schemas
        // already meets the filter.
        shop->RegistrationOptions().SetValue(QStringLiteral("SCHEMAS"), QLatin1String(c.filter));
        IPtr<TKLR_DatabaseSession> session = Open(shop);
        EXPECT_EQ(session->GetName(), QStringLiteral("shop"));
        EXPECT_EQ(SchemaNames(session.get()), c.schemas);
        // The order runs from user to owner: the session is ended, its reference dropped, and only
        // then the connection destroyed. With the reference still held at the reset, the session
        // would outlive the connection it works on.
        session->DeleteSession();
        session = IPtr<TKLR_DatabaseSession>();
        connection.reset();
    }
}

// Compares the whole traffic in order, so an added, missing or moved statement fails. The check of
// Unused covers the other direction: no reply of the scenario may be left unasked.
TEST_F(MSSQLSession, SQLServer2005AndNewerAnswerEveryStatementOfTheirScenario) {
    // The expected text passes through the same Normalized as the logged statements, because the
    // lists are compared as exact strings.
    const QString databases = klrreplay::KReplay::Normalized(QStringLiteral(
        "select db.name, DATABASEPROPERTY(db.name, N'IsDetached') as IsDetached, IsShutdown = (case when DATABASEPROPERTY(db.name, N'IsShutdown') is null then -1 else DATABASEPROPERTY(db.name, N'IsShutdown') end), IsSuspect = DATABASEPROPERTY(db.name, N'IsSuspect'), IsOffline = DATABASEPROPERTY(db.name, N'IsOffline'),  IsInLoad = DATABASEPROPERTY(db.name, N'IsInLoad'), IsInRecovery = (case when DATABASEPROPERTY(db.name, N'IsInRecovery') is null then -1 else DATABASEPROPERTY(db.name, N'IsInRecovery') end), IsNotRecovered = (case when DATABASEPROPERTY(db.name, N'IsNotRecovered') is null then -1 else DATABASEPROPERTY(db.name, N'IsNotRecovered') end), IsEmergencyMode = DATABASEPROPERTY(db.name, N'IsEmergencyMode'), IsInStandBy = DATABASEPROPERTY(db.name, N'IsInStandBy'), has_dbaccess(db.name),     db.status, db.category, db.status2, IsReadOnly = DATABASEPROPERTY(db.name, N'IsReadOnly'),  SUSER_SNAME(db.sid) as ownername from master.dbo.sysdatabases db order by db.name "));
    const QString collation = QStringLiteral("select databasepropertyex(N'shop', 'Collation') from sysfiles");
    for (const char* scenario : {"reg_ms2005.replay", "reg_ms2019.replay"}) {
        SCOPED_TRACE(scenario);
        TAvailableDatabase* shop = Database(scenario);
        ASSERT_NE(shop, nullptr);
        // The 2019 scenario reports the same version value as the 2005 one, so code that branches
        // on this value treats both alike.
        EXPECT_EQ(shop->MSServer()->GetVersion(), klrms::vSQL9);
        EXPECT_EQ(shop->GetAvailableSchemas().size(), 3);
        IPtr<TKLR_DatabaseSession> session = Open(shop);
        // Four schemas against the three names above: the options window and the session send
        // different queries, one for names only and one with schema_id, and each has its own
        // reply.
        EXPECT_EQ(session->GetSchemas()->Count(), 4);
        EXPECT_FALSE(shop->MSServer()->GetDefaultDatabaseDir().isEmpty());
        QStringList statements;
        for (const QString& text : replay->Statements()) statements << klrreplay::KReplay::Normalized(text);
        // The collation query is expected four times, as many as the session has schemas. The
        // registry read comes last because the default directory is asked for last.
        EXPECT_EQ(statements, (QStringList{databases, QStringLiteral("use [shop]"), QStringLiteral("select name from sys.schemas order by name"),
                                           QStringLiteral("select s.schema_id, s.name from sys.schemas s order by s.name"), collation,
                                           collation, collation, collation,
                                           QStringLiteral("xp_instance_regread N'HKEY_LOCAL_MACHINE', N'SOFTWARE\\Microsoft\\MSSQLServer\\MSSQLServer', N'DefaultData'")}));
        EXPECT_TRUE(replay->Unused().isEmpty()) << replay->Unused().join(u'\n').toStdString();
        session->DeleteSession();
        session = IPtr<TKLR_DatabaseSession>();
        connection.reset();
    }
}

TEST_F(MSSQLSession, TheNavigatorsRootsAndMaintenanceNodesFollowTheVersion) {
    // The field objects says whether root node 5 is offered, which among these three scenarios
    // holds for 2005 alone. The captions in maintenance are compared in order.
    const struct {
        const char* scenario;
        bool objects;
        QStringList maintenance;
    } cases[] = {{"reg_ms70.replay", false, {QStringLiteral("Space Usage")}},
                 {"reg_ms2000.replay", false, {QStringLiteral("Table Fragmentation"), QStringLiteral("Space Usage")}},
                 {"reg_ms2005.replay", true, {QStringLiteral("Table Fragmentation"), QStringLiteral("Space Usage")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Picks Northwind for the 7.0 scenario and shop for the others: for reg_ms70.replay both
        // halves of the condition are false.
        TAvailableDatabase* d = Database(c.scenario, c.objects || QLatin1String(c.scenario) != QLatin1String("reg_ms70.replay")
                                                         ? QStringLiteral("shop")
                                                         : QStringLiteral("Northwind"));
        ASSERT_NE(d, nullptr);
        IPtr<TKLR_DatabaseSession> opened = Open(d);
        auto* session = dynamic_cast<TMSSQLDatabaseSession*>(opened.get());
        ASSERT_NE(session, nullptr);
        for (int kind : {1, 10, 20, 30}) EXPECT_TRUE(session->GetSupportsDBNavRootNode(kind)) << kind;
        EXPECT_EQ(session->GetSupportsDBNavRootNode(5), c.objects);
        EXPECT_FALSE(session->GetSupportsDBNavRootNode(40));
        // Counts are asked by the parent's level and nodes are filled by their own. The count at
        // level 0 is for the folder filled as level 1, the count at level 1 for the nodes filled
        // as level 2, and these have no children.
        EXPECT_EQ(session->GetDBNavChildCount(0, 0), 1);
        TNavNode folder;
        int states = 0;
        session->InitDBNavNode(1, 0, 0, folder, states);
        EXPECT_EQ(folder.Caption, QStringLiteral("Maintenance"));
        EXPECT_EQ(folder.ImageIndex, 168);
        EXPECT_NE(states & TMSSQLDatabaseSession::HasChildrenState, 0);
        QStringList children;
        for (int i = 0; i < session->GetDBNavChildCount(1, 0); ++i) {
            TNavNode node;
            // The flag is set beforehand so that the test sees it being cleared. Starting from 0,
            // a node that left the states alone would pass too.
            int childStates = TMSSQLDatabaseSession::HasChildrenState;
            session->InitDBNavNode(2, 0, i, node, childStates);
            EXPECT_EQ(childStates & TMSSQLDatabaseSession::HasChildrenState, 0);
            EXPECT_NE(node.Action, nullptr);
            children << node.Caption;
        }
        EXPECT_EQ(children, c.maintenance);
        EXPECT_EQ(session->GetDBNavChildCount(2, 0), 0);
        // The plain pointer session refers to the object held by opened and must not be used after
        // this line.
        opened = IPtr<TKLR_DatabaseSession>();
        connection.reset();
    }
}

TEST_F(MSSQLSession, DiagramProceduresAreSkippedWhileTheOptionIsOne) {
    TAvailableDatabase* shop = Database("reg_ms2000.replay");
    IPtr<TKLR_DatabaseSession> opened = Open(shop);
    auto* session = dynamic_cast<TMSSQLDatabaseSession*>(opened.get());
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetRegistrationOptions()->Values(QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS")), QStringLiteral("1"))
        << "the default of a new database";
    const struct {
        const char* name;
        TKLR_ObjectType type;
        // The answer expected while the option is "1". Left out is a stored procedure whose name
        // begins with dt_ in either case after an optional schema: dbo.dt_whocheckedout goes,
        // dbo.mydt_x stays because dt_ is not at the start, dtproc because it lacks the
        // underscore, and dt_table because it is a table.
        bool loadedWithOne;
    } cases[] = {{"dt_addtosourcecontrol", otStoredProcedure, false}, {"DT_Verstamp006", otStoredProcedure, false},
                 {"dbo.dt_whocheckedout", otStoredProcedure, false},  {"Sales.DT_x", otStoredProcedure, false},
                 {"dtproc", otStoredProcedure, true},                 {"dbo.mydt_x", otStoredProcedure, true},
                 {"sp_dt_x", otStoredProcedure, true},                {"dt_table", otTable, true},
                 {"dt_view", otView, true}};
    for (const char* option : {"1", "0", "yes"}) {
        session->GetRegistrationOptions()->SetValue(QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS"), QLatin1String(option));
        for (const auto& c : cases) {
            // Starts as true, so a false can only have been set by the handler.
            bool load = true;
            session->SchemaBeforeLoadObject(nullptr, c.type, QLatin1String(c.name), load);
            // Only the exact text "1" turns the skipping on; with "0" and also with "yes" every
            // row is expected to load.
            EXPECT_EQ(load, QLatin1String(option) == QLatin1String("1") ? c.loadedWithOne : true) << option << " " << c.name;
        }
    }
}

TEST_F(MSSQLSession, ADroppedDatabaseLeavesItsServersListTreeAndFile) {
    TAvailableDatabase* shop = Database("reg_ms2000.replay");
    TMSQLServerRegistration* s = shop->MSServer();
    list->SetRegistrationOptions(shop);
    // Saved once with the database in it. Without this, the check of the file at the end would
    // also pass for a file that had never named shop.
    list->SaveList();
    klrtest::TEMTree::Node* server = tree.AddServer(s);
    // The server and its first child are opened so that the tree has its database nodes when the
    // drop arrives and has something to remove.
    tree.Expand(server);
    tree.Expand(server->Children[0].get());
    shop->DropDatabase();
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("shop")), nullptr);
    EXPECT_FALSE(tree.Captions(server->Children[0].get()).contains(QStringLiteral("shop")));
    EXPECT_FALSE(ReadFile("msdbs27.klr").contains("\"shop\""));
    // The pointer is still used after the drop, so DropDatabase may take the object off its
    // server's list but must not destroy it on the spot.
    EXPECT_EQ(shop->GetName(), QStringLiteral("shop"));
}

}  // namespace
