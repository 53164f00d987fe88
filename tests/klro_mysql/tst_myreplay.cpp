// The MySQL schema on servers that do not run here (4.0, 4.1, 5.0), answered by the replay
// library: the server variables and engines read when the connection is set, and the name
// queries of the older servers.
#include <gtest/gtest.h>

#include <memory>

#include "KlrReplay.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uMySQLSchema.h"

using namespace klrmy;

namespace {

// Deleter for the unique_ptr below, so the schema is released through FreeObject and not by a
// plain delete.
struct FreeReplayedSchema {
    void operator()(TMySQLSchema* s) const { FreeObject(s); }
};

// A replayed server of that version with the variables given as scenario lines
struct ReplayServer {
    // Members are destroyed in reverse order, so the replay declared first outlives the connection
    // and the schema.
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TMySQLSchema, FreeReplayedSchema> schema;

    ReplayServer(const QString& version, const QString& scenario, const QString& database = QStringLiteral("shop")) {
        // The order matters. The replay library is installed before KLR_GetConnection creates the
        // connection, the version and scenario are in place before Connect, and SetConnection
        // comes last because it already sends the SHOW VARIABLES statements that the scenario has
        // to answer.
        replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetServerVersion(version);
        replay->LoadText(scenario);
        connection.reset(KLR_GetConnection(ctMySQL));
        connection->SetDatabaseName(database);
        connection->Connect();
        schema.reset(new TMySQLSchema);
        schema->SetConnection(connection.get());
    }
    ~ReplayServer() {
        // The schema goes first because it still refers to the connection. The replay handle is
        // released after both, by the member destructor.
        schema.reset();
        connection.reset();
    }
};

// Builds one scenario entry: the expected statement, its column line and one line per pair. With
// no pairs the statement is still answered, by a result with columns and no rows. For example
// {"have_bdb", "yes"} adds the line row: 'have_bdb', 'yes'.
QString Variables(const char* name, std::initializer_list<std::pair<const char*, const char*>> rows) {
    QString s = QStringLiteral("> SHOW VARIABLES LIKE '%1'\ncolumns: Variable_name string(64), Value string(64)\n").arg(QLatin1String(name));
    for (const auto& [n, v] : rows) s += QStringLiteral("row: '%1', '%2'\n").arg(QLatin1String(n), QLatin1String(v));
    return s;
}

}  // namespace

TEST(MySQLReplayedServers, VariablesAndEnginesAreReadWhenTheConnectionIsSet) {
    struct Case {
        const char* version;
        const char* lowerCase;
        std::initializer_list<std::pair<const char*, const char*>> have;
        TMyVersion expected;
        bool lower;
        // features 3 (InnoDB), 4 (BDB), 5 (ISAM), 7 (CSV), 8 (ARCHIVE)
        bool innodb, bdb, isam, csv, archive;
    };
    // The engine values are read without regard to case ("yes", "Yes", "YES"), while "DISABLED"
    // counts as not supported. Lower case names are on for "ON" and "1" and off for "OFF", "0" and
    // "2". The have_openssl row belongs to no tested feature and must not disturb the others.
    const Case cases[] = {
        {"4.0.27", "ON", {{"have_innodb", "YES"}, {"have_bdb", "yes"}, {"have_isam", "NO"}}, v40x, true, true, true, false, false, false},
        {"4.1.22-log", "OFF", {{"have_innodb", "DISABLED"}, {"have_isam", "YES"}, {"have_csv", "Yes"}}, v41x, false, false, false, true, true, false},
        {"5.0.45-community-nt", "1", {{"have_archive", "YES"}, {"have_innodb", "YES"}, {"have_openssl", "YES"}}, v50x, true, true, false, false, false, true},
        {"5.1.30", "2", {}, v51x, false, false, false, false, false, false},
        {"5.1.30", "0", {{"have_innodb", "YES"}}, v51x, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The character set answer is offered to the 4.0 server too, so an empty character set
        // there shows that the query was not sent, not that it had no answer.
        QString scenario = Variables("Lower_case_table_names", {{"lower_case_table_names", c.lowerCase}}) +
                           Variables("have_%", c.have) +
                           Variables("character_set_database", {{"character_set_database", "latin1"}});
        ReplayServer server(QString::fromLatin1(c.version), scenario);
        TMySQLSchema* s = server.schema.get();
        EXPECT_EQ(s->GetVersion(), c.expected);
        // 5.1 itself does not count as newer than 5.1.
        EXPECT_FALSE(s->GetNewerThan51());
        EXPECT_EQ(s->GetName(), QStringLiteral("shop"));
        EXPECT_EQ(s->SupportsFeature(6), c.lower);
        EXPECT_EQ(s->SupportsFeature(3), c.innodb);
        EXPECT_EQ(s->SupportsFeature(4), c.bdb);
        EXPECT_EQ(s->SupportsFeature(5), c.isam);
        EXPECT_EQ(s->SupportsFeature(7), c.csv);
        EXPECT_EQ(s->SupportsFeature(8), c.archive);
        // These three types are available in each case, whatever the have_ variables say, even
        // when they return no row.
        EXPECT_EQ(s->AvailableTableTypes.Contains(ttMyISAM) && s->AvailableTableTypes.Contains(ttMerge) &&
                      s->AvailableTableTypes.Contains(ttHeap),
                  true);
        // Only 4.1 and later have character sets
        const bool from41 = c.expected >= v41x;
        EXPECT_EQ(s->GetCharacterSet(), from41 ? QStringLiteral("latin1") : QString());
        EXPECT_EQ(server.replay->Statements().contains(QStringLiteral("SHOW VARIABLES LIKE 'character_set_database'")), from41);
        // Engines come from the have_ variables on these versions, 5.1 included, so SHOW ENGINES
        // must not appear among the statements sent.
        EXPECT_FALSE(server.replay->Statements().contains(QStringLiteral("SHOW ENGINES")));
    }
}

TEST(MySQLReplayedServers, OlderServersListTablesAndRoutinesTheirWay) {
    // Shared by both servers below. The 4.0 one leaves the character set entry unused.
    const QString vars = Variables("Lower_case_table_names", {{"lower_case_table_names", "0"}}) + Variables("have_%", {}) +
                         Variables("character_set_database", {{"character_set_database", "utf8"}});
    // 4.0: "show tables" has no kind column: every name is a table, none a view
    {
        ReplayServer server(QStringLiteral("4.0.27"), vars + QStringLiteral("> show tables\ncolumns: Tables_in_shop string(64)\n"
                                                                             "row: 'orders'\nrow: 'items'\n"));
        KStringList tables, views;
        server.schema->GetObjectNames(otTable, tables);
        server.schema->GetObjectNames(otView, views);
        EXPECT_EQ(tables.Lines(), (QStringList{QStringLiteral("orders"), QStringLiteral("items")}));
        EXPECT_EQ(views.Count(), 0);
    }
    // 5.0: "show full tables" tells them apart; routines come from mysql.proc with the schema
    // name as a catalogue string (its backslash by its code)
    {
        // The database name is o's\hop. In the expected statement the quote is doubled and the
        // backslash is cut out as char(92 using utf8), giving concat('o''s', char(92 using utf8),
        // 'hop').
        ReplayServer server(QStringLiteral("5.0.45"),
                            vars + QStringLiteral("> show full tables\ncolumns: Tables_in_shop string(64), Table_type string(64)\n"
                                                  "row: 'orders', 'BASE TABLE'\nrow: 'v_orders', 'VIEW'\n"
                                                  "> select name from mysql.proc where type = 'PROCEDURE' and upper(db) = "
                                                  "upper(concat('o''s', char(92 using utf8), 'hop'))\ncolumns: name string(64)\nrow: 'p1'\n"),
                            QStringLiteral("o's\\hop"));
        KStringList tables, views, procedures;
        server.schema->GetObjectNames(otTable, tables);
        server.schema->GetObjectNames(otView, views);
        server.schema->GetObjectNames(otStoredProcedure, procedures);
        // The same result set feeds both lists: Table_type sends orders to the tables and v_orders
        // to the views.
        EXPECT_EQ(tables.Lines(), QStringList{QStringLiteral("orders")});
        EXPECT_EQ(views.Lines(), QStringList{QStringLiteral("v_orders")});
        EXPECT_EQ(procedures.Lines(), QStringList{QStringLiteral("p1")});
    }
}

namespace {
// A bare schema object that adds just the macro's declaration to the base class, so Getq is tested
// without the behaviour of a table or routine.
class TReplayDBObject : public TMySQLDBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TReplayDBObject)
};
}  // namespace

TEST(MySQLReplayedServers, ObjectsReadThroughCursorsOfTheirOwn) {
    // The variable queries are answered without rows here, which setting the connection has to
    // accept.
    ReplayServer server(QStringLiteral("5.1.30"), Variables("Lower_case_table_names", {}) + Variables("have_%", {}) +
                                                      Variables("character_set_database", {}) +
                                                      QStringLiteral("> select 1\ncolumns: one integer\nrow: 1\n"));
    // Declared after the server, so both objects are destroyed before the connection their cursors
    // use.
    TReplayDBObject a, b;
    a.SetSchema(server.schema.get());
    b.SetSchema(server.schema.get());
    TKLR_Cursor* q = a.Getq();
    ASSERT_NE(q, nullptr);
    // The cursor is created once per object and handed out again. Sharing one between objects
    // would let one object's statement overwrite another's open result.
    EXPECT_EQ(a.Getq(), q);
    EXPECT_NE(b.Getq(), q);
    EXPECT_EQ(q->GetConnection(), server.connection.get());
    q->GetSQL().Add(QStringLiteral("select 1"));
    q->Open();
    EXPECT_EQ(q->GetFieldAsInteger(0), 1);
    q->Close();
}
