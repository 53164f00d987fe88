// The migration of a large Firebird catalogue with its rows into MariaDB by the MySQL migration
// plug-in (klrsm_mysql, loaded by the migrator registry from the program folder): the source is
// IBBenchDatabase.h's catalogue without triggers and procedures (1,000 tables of 10 columns with
// primary keys, foreign keys, CHECK and UNIQUE constraints, indices) and 1,000 rows in each table;
// the target a new database on the MariaDB test server, its tables InnoDB by the registration
// option. Phases: the catalogue load, MigrateSchema, CreateObjects, the rows by the data pump
// engine (one transfer per table), and the total. Beside it the anchor: the pump alone, the same
// rows once more into the tables just made (emptied first). Rows are counted on both sides, and
// the target's objects kind by kind against the source's (what it lacks is printed as missing);
// seconds and the peak memory after each phase are printed in one run.
//
//   bench_migrate_fb_mysql [env-file] [tables] [rows per table]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The Firebird database is made in KLR_TEST_FB_DBDIR; both databases are
// dropped at the end.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>

#include "BenchEnv.h"
#include "IBBenchDatabase.h"
#include "IBBenchServer.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBSessionSupport.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "uDataPumpEngine.h"
#include "uKLR_ODBC.h"
#include "uKLR_DB.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigratorFactory.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// The MariaDB target: a session whose one schema is the MySQL module's, with the registration
// option that makes its tables InnoDB
class TMySQLTargetSession : public TKLR_DatabaseSession {
public:
    explicit TMySQLTargetSession(TKLR_Connection* connection) : TKLR_DatabaseSession(connection, nullptr) {
        KStringList options(QStringList{QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=1")});
        SetRegistrationOptions(&options);
    }
    QString GetName() override { return QStringLiteral("bench target"); }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}

protected:
    void DoGetSchemas() override {
        TKLR_DatabaseSession::DoGetSchemas();
        IKLR_Schema* schema = KLR_GetSchema(stMySQL);
        schema->SetName(GetConnection()->GetDatabaseName());
        m_schemas->Add(schema);
    }
};

// 1,000 rows (or `rows`) in every table, in one statement per table; a table's foreign key refers
// to the next table, so the tables are filled last to first
void FillRows(TKLR_Connection* c, const klrbench::TIBBenchShape& shape, int rows) {
    QStringList statements;
    for (int t = shape.Tables - 1; t >= 0; --t) {
        QStringList values{QStringLiteral("i")};
        for (int col = 2; col <= shape.ColumnsPerTable; ++col)
            values << (col % 3 == 0 ? QStringLiteral("'row ' || i") : col % 3 == 1 ? QStringLiteral("i / 100.0") : QStringLiteral("i"));
        statements << QStringLiteral("insert into %1 with recursive n (i) as (select 1 from rdb$database union all "
                                     "select i + 1 from n where i < %2) select %3 from n")
                          .arg(klrbench::IBBenchTable(t))
                          .arg(rows)
                          .arg(values.join(QStringLiteral(", ")));
    }
    klrbench::RunStatements(c, statements);
}

// The transfers of every table, last to first, with every column
void AddTransfers(TDataPumpProject& project, const klrbench::TIBBenchShape& shape) {
    for (int t = shape.Tables - 1; t >= 0; --t) {
        TDataPumpTransfer* transfer = project.NewTransfer();
        const QString table = klrbench::IBBenchTable(t);
        transfer->SrcTable = transfer->SrcName = transfer->DestTable = table;
        transfer->AddColumnMapping(QStringLiteral("ID"), QStringLiteral("ID"), false);
        for (int col = 2; col <= shape.ColumnsPerTable; ++col)
            transfer->AddColumnMapping(QStringLiteral("C%1").arg(col), QStringLiteral("C%1").arg(col), false);
    }
}

// One run of the pump; its fatal error (empty when none) and the rows it reports as transferred
QString Pump(TKLR_Connection* source, TKLR_Connection* target, TDataPumpProject& project, long* transferred) {
    auto engine = std::make_unique<TDataPumpEngine>();
    engine->SetFreeOnTerminate(false);
    engine->SetOptions(project.Options);
    QMutex lock;
    long rows = 0;
    engine->RunProject(source, target, &project, nullptr,
                       [&](const QString& line) {
                           // "... done transferring data [processed N records, transferred N records, ...]"
                           const int at = int(line.indexOf(QLatin1String("transferred ")));
                           if (!line.contains(QLatin1String("done transferring data")) || at < 0) return;
                           QMutexLocker locked(&lock);
                           rows += line.mid(at + 12).section(QLatin1Char(' '), 0, 0).toLong();
                       },
                       false);
    engine->wait();
    *transferred = rows;
    return engine->FatalException();
}

long CountRows(TKLR_Connection* c, const klrbench::TIBBenchShape& shape, const QString& quote) {
    long n = 0;
    for (int t = 0; t < shape.Tables; ++t)
        n += klrmytest::FirstValue(c, QStringLiteral("select count(*) from %1%2%1").arg(quote, klrbench::IBBenchTable(t))).toLong();
    return n;
}

// What the target database holds after the migration, kind by kind, beside what the source has:
// every shortfall is printed as missing. Answers the number of objects missing.
int CheckTargetObjects(TKLR_Connection* my, const klrbench::TIBBenchShape& shape) {
    const auto count = [my](const QString& sql) { return klrmytest::FirstValue(my, sql).toInt(); };
    const auto constraints = [&](const char* type) {
        return count(QStringLiteral("select count(*) from information_schema.TABLE_CONSTRAINTS "
                                    "where CONSTRAINT_SCHEMA = database() and CONSTRAINT_TYPE = '%1'")
                         .arg(QLatin1String(type)));
    };
    // The indices that are no constraint's (a key's, a foreign key's or a unique constraint's own)
    const int indices = count(QStringLiteral(
        "select count(*) from (select distinct s.TABLE_NAME, s.INDEX_NAME from information_schema.STATISTICS s "
        "where s.TABLE_SCHEMA = database() and s.INDEX_NAME <> 'PRIMARY' and not exists (select 1 from "
        "information_schema.TABLE_CONSTRAINTS c where c.CONSTRAINT_SCHEMA = s.TABLE_SCHEMA and c.TABLE_NAME = s.TABLE_NAME "
        "and c.CONSTRAINT_NAME = s.INDEX_NAME)) x"));
    const struct {
        const char* kind;
        int source, target;
    } kinds[] = {
        {"tables", shape.Tables,
         count(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_SCHEMA = database() "
                              "and TABLE_TYPE = 'BASE TABLE'"))},
        {"primary keys", shape.Tables, constraints("PRIMARY KEY")},
        {"foreign keys", shape.ForeignKeys, constraints("FOREIGN KEY")},
        {"CHECK constraints", shape.CheckConstraints, constraints("CHECK")},
        {"UNIQUE constraints", shape.UniqueConstraints, constraints("UNIQUE")},
        {"indices", shape.Indices, indices},
    };
    int missing = 0;
    std::printf("  objects in the target (made of the source's):\n");
    for (const auto& k : kinds) {
        const int lost = std::max(0, k.source - k.target);
        std::printf("    %-20s %6d of %6d%s\n", k.kind, k.target, k.source,
                    lost ? qPrintable(QStringLiteral("   MISSING %1").arg(lost)) : "");
        missing += lost;
    }
    if (missing) std::printf("  the target lacks %d objects of the source: the migration is incomplete\n", missing);
    return missing;
}

void Phase(const char* name, double seconds, const QString& extra = QString()) {
    std::printf("  %-34s %8.2f s   peak %5ld MB   %s\n", name, seconds, klrbench::PeakKB() / 1024, qPrintable(extra));
    std::fflush(stdout);
}

// The SQLite file of the third figure
void BuildSqliteSource(const QString& odbcString, int tables) {
    KOdbcConnection c;
    c.SetConnectionString(odbcString);
    c.Connect();
    auto run = [&c](const QString& sql) {
        KOdbcQuery q(&c);
        q.SetParamCheck(false);
        q.SetSQLText(sql);
        q.ExecSQL();
    };
    run(QStringLiteral("BEGIN"));
    for (int t = 1; t <= tables; ++t) {
        const QString fk = t > 1 ? QStringLiteral(", prev INTEGER REFERENCES t%1 (id)").arg(t - 1) : QString();
        run(QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL DEFAULT 'n', "
                           "amount DECIMAL(12,2) DEFAULT 0, born DATE, note TEXT%2)")
                .arg(t)
                .arg(fk));
        run(QStringLiteral("CREATE INDEX ix_t%1_name ON t%1 (name DESC)").arg(t));
    }
    run(QStringLiteral("COMMIT"));
}

// An ODBC schema on the SQLite file, every table with its columns, indices and keys read
struct TSqliteSchema {
    std::unique_ptr<TKLR_ODBCConnection> Connection = std::make_unique<TKLR_ODBCConnection>();
    IPtr<IKLR_DatabaseSession> Session;
    IKLR_Schema* Schema = nullptr;

    explicit TSqliteSchema(const QString& odbcString) {
        Connection->Odbc().SetConnectionString(odbcString);
        Connection->Connect();
        Session = IPtr<IKLR_DatabaseSession>(new TODBCDatabaseSession(Connection.get()));
        Schema = Session->GetDefaultSchema();
    }
    ~TSqliteSchema() {
        Session = IPtr<IKLR_DatabaseSession>();
        Connection.reset();
    }
    // The load: tables, their columns, indices and foreign keys; answers the tables in a list
    void Load(TKLR_InterfaceList& selection) {
        TKLR_InterfaceList* tables = Schema->GetTables();
        for (int i = 0; i < tables->Count(); ++i) {
            Supports<IKLR_Table>(tables->Get(i))->GetColumns();
            selection.Add(tables->Get(i));
        }
        Schema->GetIndices();
        Schema->GetConstraints();
    }
};

// The third figure; answers whether it ran clean
bool SqliteIntoFirebird(int tables) {
    if (Env("KLR_TEST_ODBC_SQLITE_DSN").isEmpty()) {
        std::fprintf(stderr, "bench_migrate_fb_mysql: no SQLite data source, no third figure\n");
        return false;
    }
    for (const char* name : {"ODBCSYSINI", "ODBCINI"})
        if (qEnvironmentVariableIsEmpty(name) && !Env(name).isEmpty()) qputenv(name, Env(name).toUtf8());
    QTemporaryDir dir;
    const QString odbcString = QStringLiteral("DSN=%1;Database=%2").arg(Env("KLR_TEST_ODBC_SQLITE_DSN"), dir.filePath(QStringLiteral("bench.sqlite")));
    std::printf("third: %d SQLite tables through ODBC (DSN %s) into Firebird 3 by klrsm_ib\n", tables,
                qPrintable(Env("KLR_TEST_ODBC_SQLITE_DSN")));
    double t0 = Now();
    BuildSqliteSource(odbcString, tables);
    Phase("SQLite source generated (not timed)", Now() - t0);
    {
        // The anchor: the schema load alone
        TSqliteSchema alone(odbcString);
        TKLR_InterfaceList selection(otUnknown);
        t0 = Now();
        alone.Load(selection);
        Phase("anchor: the schema load alone", Now() - t0, QStringLiteral("%1 tables").arg(selection.Count()));
    }
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_sqfb_%1.fdb").arg(getpid()));
    std::unique_ptr<TKLR_Connection> fb[1];
    bool clean = true;
    try {
        fb[0] = klrbench::NewBenchDatabase(file);
        TSqliteSchema source(odbcString);
        IPtr<klrfbtest::TIBSchemaSession> targetSession;
        IKLR_Schema* target = klrfbtest::TIBSchemaSession::Open(targetSession, fb[0].get());
        const double start = Now();
        TKLR_InterfaceList selection(otUnknown);
        t0 = Now();
        source.Load(selection);
        Phase("schema load", Now() - t0, QStringLiteral("%1 tables").arg(selection.Count()));
        std::unique_ptr<TCustomSchemaMigrator> migrator = SchemaMigratorFactory().GetSchemaMigrator(source.Schema, target);
        TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
        TMigrationMessageList messages;
        TObjIndexToMessageMap map;
        t0 = Now();
        migrator->MigrateSchema(source.Schema, target, &selection, results, {moTableCopyConstraints, moTableCopyIndices}, nullptr,
                                nullptr, map, messages);
        Phase("MigrateSchema", Now() - t0, QStringLiteral("%1 new objects").arg(results->Count()));
        t0 = Now();
        CreateObjects(results, messages, fb[0].get(), map, nullptr);
        int errors = 0;
        for (const auto& m : messages)
            for (int i = 0; m && i < m->Count(); ++i)
                if (m->Level(i) == mlError && errors++ < 3) std::fprintf(stderr, "  error: %s\n", qPrintable(m->Strings(i).left(300)));
        Phase("CreateObjects", Now() - t0, QStringLiteral("%1 errors").arg(errors));
        Phase("SQLite into Firebird 3 in all", Now() - start);
        DestroyListAndItems(results);
        migrator.reset();
        targetSession = nullptr;
        clean = errors == 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_migrate_fb_mysql: %s\n", qPrintable(e.Message()));
        clean = false;
    }
    klrbench::DropBenchDatabases(fb, &file, 1, "bench_migrate_fb_mysql");
    return clean;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!klrbench::StartFirebirdBench(argc, argv, "bench_migrate_fb_mysql")) return 1;
    for (const char* name : {"KLR_TEST_FB_HOST", "KLR_TEST_FB_PORT", "KLR_TEST_FB_USER", "KLR_TEST_FB_PASSWORD", "KLR_TEST_FB_DBDIR",
                             "KLR_TEST_MYSQL_HOST", "KLR_TEST_MYSQL_PORT", "KLR_TEST_MYSQL_USER", "KLR_TEST_MYSQL_PASSWORD"})
        if (qEnvironmentVariableIsEmpty(name)) qputenv(name, Env(name).toUtf8());
    if (Env("KLR_TEST_MYSQL_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_migrate_fb_mysql: no MariaDB test server\n");
        return 1;
    }
    klrbench::TIBBenchShape shape = klrbench::IBBenchShapeFor(argc > 2 ? std::atoi(argv[2]) : klrbench::TIBBenchShape().Tables);
    shape.Triggers = shape.Procedures = 0;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 1000;
    std::printf("bench_migrate_fb_mysql (%s build): %d tables of %d columns, %d foreign keys, %d checks, %d uniques, "
                "%d indices, %d rows per table (%ld rows)\n",
                KLR_BENCH_BUILD_TYPE, shape.Tables, shape.ColumnsPerTable, shape.ForeignKeys, shape.CheckConstraints,
                shape.UniqueConstraints, shape.Indices, rows, long(rows) * shape.Tables);
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_fbmy_%1.fdb").arg(getpid()));
    const QString database = QStringLiteral("klrtest_bench_fbmy_%1").arg(getpid());
    std::unique_ptr<TKLR_Connection> fb[1];
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    int rc = 0;
    try {
        fb[0] = klrbench::NewBenchDatabase(file);
        double t0 = Now();
        klrbench::BuildBenchCatalogue(fb[0].get(), shape);
        FillRows(fb[0].get(), shape, rows);
        Phase("source generated (not timed below)", Now() - t0);

        admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(database));
        std::unique_ptr<TKLR_Connection> my = klrmytest::NewServerConnection(database);
        my->Connect();

        IPtr<klrfbtest::TIBSchemaSession> sourceSession;
        IKLR_Schema* source = klrfbtest::TIBSchemaSession::Open(sourceSession, fb[0].get());
        IPtr<TMySQLTargetSession> targetSession(new TMySQLTargetSession(my.get()));
        IKLR_Schema* target = targetSession->GetDefaultSchema();
        target->SetConnection(my.get());

        // The catalogue load
        const double start = Now();
        TKLR_InterfaceList selection(otUnknown);
        t0 = Now();
        for (TKLR_ObjectType k : {otTable, otIndex, otConstraint}) {
            IInterfaceList all = sourceSession->GetAllObjects(k);
            for (int i = 0; i < all->Count(); ++i) {
                auto* o = Supports<IKLR_BaseInterface>(all->Get(i));
                if (Supports<IKLR_PrimaryKeyConstraint>(o)) continue;
                klrbench::LoadParts(o);
                selection.Add(o);
            }
        }
        Phase("catalogue load", Now() - t0, QStringLiteral("%1 objects").arg(selection.Count()));

        // MigrateSchema by the plug-in
        std::unique_ptr<TCustomSchemaMigrator> migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
        if (migrator->MapDatatype(-1, dtWord8, QString(), false) != dtInt8)
            std::fprintf(stderr, "  klrsm_mysql was not loaded: the base migrator ran in its place\n");
        TKLR_InterfaceList* results = new TKLR_InterfaceList(otUnknown);
        TMigrationMessageList messages;
        TObjIndexToMessageMap map;
        t0 = Now();
        migrator->MigrateSchema(source, target, &selection, results, {moTableCopyConstraints, moTableCopyIndices}, nullptr, nullptr,
                                map, messages);
        Phase("MigrateSchema", Now() - t0, QStringLiteral("%1 new objects").arg(results->Count()));

        // CreateObjects
        t0 = Now();
        CreateObjects(results, messages, my.get(), map, nullptr);
        // Errors of the migration and of creation, every one counted: a constraint the target is
        // said not to support is an object the target lacks, not an expected outcome
        int errors = 0, lines = 0, refused = 0;
        for (const auto& m : messages)
            for (int i = 0; m && i < m->Count(); ++i) {
                ++lines;
                if (m->Level(i) != mlError) continue;
                if (m->Strings(i).startsWith(QLatin1String("Constraint type for constraint"))) ++refused;
                else if (errors - refused < 3) std::fprintf(stderr, "  error: %s\n", qPrintable(m->Strings(i).left(300)));
                ++errors;
            }
        Phase("CreateObjects", Now() - t0,
              QStringLiteral("%1 messages, %2 errors (%3 of them constraints not made: missing)").arg(lines).arg(errors).arg(refused));
        DestroyListAndItems(results);
        const int missing = CheckTargetObjects(my.get(), shape);

        // The rows by the pump
        TDataPumpProject project;
        project.SrcDelimiter = dtDoubleQuotes;
        project.DestDelimiter = dtNone;
        AddTransfers(project, shape);
        long transferred = 0;
        t0 = Now();
        QString fatal = Pump(fb[0].get(), my.get(), project, &transferred);
        Phase("rows by TDataPumpEngine", Now() - t0, QStringLiteral("%1 rows transferred").arg(transferred));
        if (!fatal.isEmpty()) std::fprintf(stderr, "  pump: %s\n", qPrintable(fatal));
        const double total = Now() - start;
        Phase("migration in all", total);
        const long sourceRows = CountRows(fb[0].get(), shape, QStringLiteral("\""));
        const long targetRows = CountRows(my.get(), shape, QStringLiteral("`"));
        std::printf("  rows counted: Firebird %ld, MariaDB %ld\n", sourceRows, targetRows);

        // The anchor: the pump alone on the same rows, the tables emptied first
        TDataPumpProject again;
        again.SrcDelimiter = dtDoubleQuotes;
        again.DestDelimiter = dtNone;
        again.Options.SetValue(QStringLiteral("OPT_EMPTY_TABLES_BEFORE_TRANSFER"), QStringLiteral("1"));
        AddTransfers(again, shape);
        t0 = Now();
        fatal = Pump(fb[0].get(), my.get(), again, &transferred);
        Phase("anchor: the pump alone (emptied)", Now() - t0, QStringLiteral("%1 rows transferred").arg(transferred));
        if (!fatal.isEmpty()) std::fprintf(stderr, "  pump: %s\n", qPrintable(fatal));
        std::printf("  rows counted after the anchor: MariaDB %ld\n", CountRows(my.get(), shape, QStringLiteral("`")));
        if (errors || missing || sourceRows != targetRows) rc = 2;
        migrator.reset();
        sourceSession = nullptr;
        targetSession = nullptr;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_migrate_fb_mysql: %s\n", qPrintable(e.Message()));
        rc = 1;
    }
    try {
        if (admin->GetConnected()) admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_migrate_fb_mysql: the MariaDB database stays behind: %s\n", qPrintable(e.Message()));
    }
    klrbench::DropBenchDatabases(fb, &file, 1, "bench_migrate_fb_mysql");
    if (!SqliteIntoFirebird(shape.Tables) && rc == 0) rc = 2;
    return rc;
}
