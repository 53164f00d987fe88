// Reads the catalogue of a database of many tables (10 columns, a primary key, an index and a
// foreign key each) through the ODBC schema and through the ADO schema (the ADO connection's
// schema rowsets over the same driver): tables, then every table's columns, indices and foreign
// keys. In the same run it reads the same catalogue calls in a bare KOdbcQuery loop and,
// for MariaDB, runs mariadb-dump --no-data on the database; it prints seconds, catalog calls and
// peak memory of each. First of all the navigator's road: the table list and every table's
// columns (foreign keys are read per table as they are asked), beside a bare SQLTables and
// SQLColumns loop, with the aim. The MariaDB database is made on the test server and dropped again.
//
//   KLR_TEST_ENV_FILE=build/test-servers.env bench_klrdb_gen [tables] [navigator]
// 1000 tables by default; "navigator" runs the navigator's roads and their bare loops alone
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "BenchEnv.h"
#include "BenchGenTables.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "uKLR_ADO.h"
#include "uKLR_ADOSchema.h"
#include "uKLR_ODBC.h"
#include "uKLR_ODBCSchema.h"

namespace {

long StatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

void Exec(KOdbcConnection& c, const QString& sql) {
    KOdbcQuery q(&c);
    q.SetParamCheck(false);
    q.SetSQLText(sql);
    q.ExecSQL();
}

void MakeTables(KOdbcConnection& c, int tables, bool oneTransaction) {
    if (oneTransaction) Exec(c, QStringLiteral("BEGIN"));
    for (int i = 0; i < tables; ++i) {
        Exec(c, klrbench::GenBenchTableDDL(i));
        Exec(c, klrbench::GenBenchIndexDDL(i));
    }
    if (oneTransaction) Exec(c, QStringLiteral("COMMIT"));
}

struct Figures {
    double Seconds = 0;
    std::map<int, double> PerFunction;  // seconds per catalog function (bare loop)
    long Calls = 0;
    long PeakGrowthKb = 0;
    long Items = 0;  // columns + indices + keys seen
};

// A road through a schema over `conn`: `read` goes through the table list and answers the rows
// or objects it saw; `calls` answers the catalog calls the road costs for so many tables
template <class Schema, class Connection, class Read, class Calls>
Figures Road(Connection& conn, Read&& read, Calls&& calls) {
    Figures f;
    const long before = StatusKb("VmRSS:");
    const double t0 = klrbench::Now();
    Schema schema;
    schema.SetConnection(&conn);
    TKLR_InterfaceList* tables = schema.GetTables();
    f.Items = read(tables);
    f.Seconds = klrbench::Now() - t0;
    f.Calls = calls(tables->Count());
    f.PeakGrowthKb = StatusKb("VmRSS:") - before;  // the schema with the lists read, still alive
    return f;
}

// Every table's columns, indices and foreign keys
long EveryList(TKLR_InterfaceList* tables) {
    long items = 0;
    for (int i = 0; i < tables->Count(); ++i) {
        auto* t = Supports<IKLR_Table>(tables->Get(i));
        items += t->GetColumns()->Count() + t->GetIndices()->Count() + t->GetForeignKeyConstraints()->Count();
    }
    return items;
}

// The schema: tables, then per table its key, columns, statistics and foreign keys
Figures ThroughSchema(TKLR_ODBCConnection& conn) {
    return Road<TODBCSchema>(conn, EveryList, [](long tables) { return 1 + 4 * tables; });
}

// The ADO schema over the same source: the rowsets are built from the same catalog calls.
// TABLES: one table list; per table two PRIMARY_KEYS and one COLUMNS rowset; INDEXES: a table
// list, per table its statistics and key; FOREIGN_KEYS: a table list, per table its keys
Figures ThroughAdoSchema(TKLR_ADOConnection& conn) {
    return Road<TADOSchema>(conn, EveryList, [](long tables) { return 3 + 6 * tables; });
}

// What the navigator shows of the schema: the table list alone (`columns` false, the navigator
// opened: one call), or with every table's key and columns and one table's foreign keys, read
// alone as the navigator asks for them. The keys: one call per table, or (`keysAtOnce`, MySQL
// and MariaDB) one per table for the first tables and then one for all
Figures NavigatorRoad(TKLR_ODBCConnection& conn, bool columns, bool keysAtOnce) {
    if (!columns) return Road<TODBCSchema>(conn, [](TKLR_InterfaceList* tables) { return long(tables->Count()); }, [](long) { return 1L; });
    return Road<TODBCSchema>(
        conn,
        [](TKLR_InterfaceList* tables) {
            long items = tables->Count();
            for (int i = 0; i < tables->Count(); ++i) items += Supports<IKLR_Table>(tables->Get(i))->GetColumns()->Count();
            if (tables->Count() > 0) items += Supports<IKLR_Table>(tables->Get(0))->GetForeignKeyConstraints()->Count();
            return items;
        },
        [keysAtOnce](long tables) {
            const long alone = TODBCSchema::kKeysReadAlone;
            const long keys = !keysAtOnce ? tables : tables > alone ? alone + 1 : tables;
            return 1 + tables + keys + (tables > 0 ? 1 : 0);
        });
}

void Aim(const char* source, const char* what, const Figures& ours, const char* anchor, const Figures& bare) {
    const double ratio = bare.Seconds > 0 ? ours.Seconds / bare.Seconds : 0;
    std::printf("%-8s aim: %s %.3f s = %.2f x %s %.3f s (aim 1.25 x: %s)\n", source, what, ours.Seconds, ratio, anchor, bare.Seconds,
                ratio > 0 && ratio <= 1.25 ? "met" : "not met");
}

// The same catalog calls, rows read and dropped: SQLTables, then per table the calls of
// `functions` (all four by default)
Figures BareLoop(KOdbcConnection& conn, const QString& catalog,
                 const QList<KOdbcCatalog>& functions = {KOdbcCatalog::PrimaryKeys, KOdbcCatalog::Columns, KOdbcCatalog::Statistics,
                                                         KOdbcCatalog::ForeignKeys}) {
    Figures f;
    const long before = StatusKb("VmRSS:");
    const double t0 = klrbench::Now();
    KOdbcQuery q(&conn);
    QList<QVariant> row;
    QStringList names;
    q.OpenCatalog(KOdbcCatalog::Tables, {catalog, QString(), QString(), QStringLiteral("TABLE,VIEW")});
    while (q.FetchRow(row)) names << row.value(2).toString();
    q.Close();
    ++f.Calls;
    for (const QString& n : names) {
        for (KOdbcCatalog fn : functions) {
            const QStringList args = fn == KOdbcCatalog::ForeignKeys ? QStringList{QString(), QString(), QString(), catalog, QString(), n}
                                     : fn == KOdbcCatalog::Columns   ? QStringList{catalog, QString(), n, QString()}
                                                                     : QStringList{catalog, QString(), n};
            const double c0 = klrbench::Now();
            q.OpenCatalog(fn, args);
            while (q.FetchRow(row)) ++f.Items;
            q.Close();
            f.PerFunction[int(fn)] += klrbench::Now() - c0;
            ++f.Calls;
        }
    }
    f.Seconds = klrbench::Now() - t0;
    f.PeakGrowthKb = StatusKb("VmRSS:") - before;
    return f;
}

void Print(const char* source, const char* what, const Figures& f) {
    std::printf("%-8s %-28s %8.3f s  %6ld calls  %8ld KB resident growth  (%ld rows or objects)\n", source, what,
                f.Seconds, f.Calls, f.PeakGrowthKb, f.Items);
    static const char* const names[] = {"SQLTables", "SQLColumns", "SQLPrimaryKeys", "SQLForeignKeys", "SQLStatistics"};
    for (const auto& [fn, seconds] : f.PerFunction)
        std::printf("%-8s   %-26s %8.3f s\n", "", fn < 5 ? names[fn] : "other", seconds);
}

void Run(const char* source, const QString& connectionString, const QString& catalog, bool navigatorOnly) {
    TKLR_ODBCConnection conn;
    conn.Odbc().SetConnectionString(connectionString);
    conn.Connect();
    const Figures bareTables = BareLoop(conn.Odbc(), catalog, {});
    const bool keysAtOnce = conn.Odbc().GetInfoString(SQL_DBMS_NAME) == QLatin1String("MariaDB");
    const Figures opened = NavigatorRoad(conn, false, keysAtOnce);
    const Figures bareNavigator = BareLoop(conn.Odbc(), catalog, {KOdbcCatalog::Columns});
    const Figures navigator = NavigatorRoad(conn, true, keysAtOnce);
    Print(source, "bare SQLTables", bareTables);
    Print(source, "navigator open (table list)", opened);
    Print(source, "bare SQLTables + SQLColumns", bareNavigator);
    Print(source, "navigator (tables, columns,", navigator);
    std::printf("%-8s %-28s\n", "", "  one table's foreign keys)");
    Aim(source, "the navigator open", opened, "the bare SQLTables", bareTables);
    Aim(source, "the navigator's lists", navigator, "the bare SQLTables + SQLColumns loop", bareNavigator);
    if (navigatorOnly) return;
    Print(source, "bare KOdbcQuery loop", BareLoop(conn.Odbc(), catalog));
    Print(source, "schema (tables, columns,", ThroughSchema(conn));
    std::printf("%-8s %-28s\n", "", "  indices, foreign keys)");
    TKLR_ADOConnection ado;
    ado.SetDatabaseName(QStringLiteral("Provider=MSDASQL;") + connectionString);
    ado.Connect();
    Print(source, "ADO schema (same lists)", ThroughAdoSchema(ado));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int tables = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool navigatorOnly = argc > 2 && qstrcmp(argv[2], "navigator") == 0;
    QString envFile = qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const QString sys = klrbench::Env("ODBCSYSINI");
    if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
    std::printf("bench_klrdb_gen (%s build): %d tables of 10 columns, a key, an index and a foreign key\n",
                KLR_BENCH_BUILD_TYPE, tables);
    std::printf("anchor: the schema costs one catalog call per table and list beyond the bare loop's "
                "rows; mariadb-dump --no-data shows what a server-side tool takes\n");

    // SQLite: a file of the run's own
    QTemporaryDir dir;
    const QString sqlite = QStringLiteral("Driver={SQLite3};Database=%1").arg(dir.filePath("bench.sqlite"));
    {
        KOdbcConnection c;
        c.SetConnectionString(sqlite);
        c.Connect();
        MakeTables(c, tables, true);
    }
    Run("SQLite", sqlite, QString(), navigatorOnly);

    // MariaDB: a database on the test server
    const QString host = klrbench::Env("KLR_TEST_MYSQL_HOST"), port = klrbench::Env("KLR_TEST_MYSQL_PORT");
    const QString user = klrbench::Env("KLR_TEST_MYSQL_USER"), password = klrbench::Env("KLR_TEST_MYSQL_PASSWORD");
    if (host.isEmpty()) {
        std::printf("MariaDB: no test server (KLR_TEST_MYSQL_HOST unset)\n");
        return 0;
    }
    const QString db = QStringLiteral("klrtest_bench_gen_%1").arg(QCoreApplication::applicationPid());
    auto conn = [&](const QString& database) {
        return QStringLiteral("Driver={MariaDB Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd={%5}")
            .arg(host, port, database, user, password);
    };
    KOdbcConnection admin;
    admin.SetConnectionString(conn(QString()));
    admin.Connect();
    Exec(admin, QStringLiteral("CREATE DATABASE `%1`").arg(db));
    Exec(admin, QStringLiteral("USE `%1`").arg(db));
    const double made = klrbench::Now();
    MakeTables(admin, tables, false);
    std::printf("MariaDB  (fixture made in %.1f s)\n", klrbench::Now() - made);
    Run("MariaDB", conn(db), db, navigatorOnly);
    if (navigatorOnly) {
        Exec(admin, QStringLiteral("DROP DATABASE `%1`").arg(db));
        return 0;
    }

    // mariadb-dump --no-data, the password handed over in its environment
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), password);
    dump.setProcessEnvironment(env);
    dump.setStandardOutputFile(QProcess::nullDevice());
    const double d0 = klrbench::Now();
    dump.start(QStringLiteral("mariadb-dump"), {QStringLiteral("--no-data"), QStringLiteral("-h"), host,
                                                QStringLiteral("-P"), port, QStringLiteral("-u"), user, db});
    const bool ran = dump.waitForStarted(30000) && dump.waitForFinished(600000);
    const double dumpSeconds = klrbench::Now() - d0;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    if (ran && dump.exitCode() == 0)
        std::printf("%-8s %-28s %8.3f s  %6s        %8ld KB peak (its own process)\n", "MariaDB",
                    "mariadb-dump --no-data", dumpSeconds, "-", long(children.ru_maxrss));
    else
        std::printf("MariaDB  mariadb-dump did not run: %s\n", qPrintable(dump.errorString()));
    Exec(admin, QStringLiteral("DROP DATABASE `%1`").arg(db));
    std::printf("process peak memory (VmHWM): %ld KB\n", StatusKb("VmHWM:"));
    return 0;
}
