// The migration of a large Firebird catalogue with its rows into MariaDB by the MySQL migration
// plug-in (klrsm_mysql, loaded by the migrator registry from the program folder): the source is
// IBBenchDatabase.h's catalogue without triggers and procedures (1,000 tables of 10 columns with
// primary keys, foreign keys, CHECK and UNIQUE constraints, indices) and 1,000 rows in each table;
// the target a new database on the MariaDB test server, its tables InnoDB by the registration
// option. Phases: the catalogue load, MigrateSchema, CreateObjects, the rows by the data pump
// engine (one transfer per table), and the total. Beside it the anchor: the pump alone, the same
// rows once more into the tables just made (emptied first). Rows are counted on both sides;
// seconds and the peak memory after each phase are printed in one run.
//
//   bench_migrate_fb_mysql [env-file] [tables] [rows per table]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The Firebird database is made in KLR_TEST_FB_DBDIR; both databases are
// dropped at the end.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QMutex>

#include "BenchEnv.h"
#include "IBBenchDatabase.h"
#include "IBBenchServer.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBSessionSupport.h"
#include "KlrMariaDBConnectionSupport.h"
#include "uDataPumpEngine.h"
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

void Phase(const char* name, double seconds, const QString& extra = QString()) {
    std::printf("  %-34s %8.2f s   peak %5ld MB   %s\n", name, seconds, klrbench::PeakKB() / 1024, qPrintable(extra));
    std::fflush(stdout);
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
        // Errors of creation; the MySQL module makes no CHECK and no UNIQUE constraint, which the
        // migration names as errors of its own
        int errors = 0, lines = 0, refused = 0;
        for (const auto& m : messages)
            for (int i = 0; m && i < m->Count(); ++i) {
                ++lines;
                if (m->Level(i) != mlError) continue;
                if (m->Strings(i).startsWith(QLatin1String("Constraint type for constraint"))) {
                    ++refused;
                    continue;
                }
                if (errors < 3) std::fprintf(stderr, "  error: %s\n", qPrintable(m->Strings(i).left(300)));
                ++errors;
            }
        Phase("CreateObjects", Now() - t0,
              QStringLiteral("%1 messages, %2 errors, %3 constraint types refused").arg(lines).arg(errors).arg(refused));
        DestroyListAndItems(results);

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
        if (errors || sourceRows != targetRows) rc = 2;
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
    return rc;
}
