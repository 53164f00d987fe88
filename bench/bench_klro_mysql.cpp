// The MySQL schema's catalogue lists on a large database of the MariaDB test server, beside the
// server's own tool: a database of 1,000 InnoDB tables of 10 columns, each with a primary key, a
// unique key, an index and a prefix index on a TEXT column, a foreign key in every second table,
// a generated column, a check and a commented expression default in every tenth, ten partitioned
// tables, and a few views, triggers and procedures, is made; then each list fetch is timed with
// the statements it sent, every table's columns are read, and the script of every object is
// extracted to a file as the extraction window makes it (ExtractDDL of the metadata extraction),
// side by side with mariadb-dump --no-data writing its script of the same database to a file.
// Both scripts are counted for the tables, keys, indices, foreign keys, checks, generated
// columns, partitioned tables, views, triggers and procedures they create; a mismatch is printed.
// The database is dropped at the end.
//
//   bench_klro_mysql [env-file] [tables] [folder]
// With a folder, both scripts are kept there (ours.sql, dump.sql). The env file is the one
// scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else build/test-servers.env).
// mariadb-dump logs in with the password in its own environment (MYSQL_PWD), never its command
// line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include "BenchCatalogue.h"
#include "BenchEnv.h"
#include "BenchMyDatabase.h"
#include "uExtractMetadata.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMY_Library.h"
#include "uMySQLSchema.h"

namespace {

using klrbench::Env;
using klrbench::Now;

QString g_db;

QString Quoted(const QString& name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`'); }

double RunDump(const QString& out) {
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        setenv("MYSQL_PWD", Env("KLR_TEST_MYSQL_PASSWORD").toLocal8Bit().constData(), 1);
        std::vector<QByteArray> store = {"mariadb-dump", "--no-defaults", "--protocol=TCP", "--no-data", "--routines", "--triggers",
                                         "--default-character-set=utf8mb4"};
        store.push_back(("-h" + Env("KLR_TEST_MYSQL_HOST")).toLocal8Bit());
        store.push_back(("-P" + Env("KLR_TEST_MYSQL_PORT")).toLocal8Bit());
        store.push_back(("-u" + Env("KLR_TEST_MYSQL_USER")).toLocal8Bit());
        store.push_back(g_db.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& s : store) argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp("mariadb-dump", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

struct TCounts {
    int Tables = 0, PrimaryKeys = 0, UniqueKeys = 0, Indices = 0, ForeignKeys = 0, Checks = 0, Generated = 0, Partitioned = 0, Views = 0,
        Triggers = 0, Procedures = 0;
};

// What the bench adds to the database of BenchMyDatabase.h: in every tenth table a generated
// column, a check and an expression default with a comment; ten partitioned tables
QStringList FidelityStatements(int tables) {
    QStringList out;
    for (int i = 0; i < tables; i += 10)
        out << QStringLiteral("ALTER TABLE t%1 ADD COLUMN g INT AS (c5 * 2) VIRTUAL, ADD CONSTRAINT t%1_chk CHECK (c6 >= 0), "
                              "MODIFY c8 DATE DEFAULT (curdate()) COMMENT 'today'")
                   .arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 0; i < 10; ++i)
        out << QStringLiteral("CREATE TABLE part%1 (id INT NOT NULL, v INT, PRIMARY KEY (id)) PARTITION BY HASH (id) PARTITIONS 4").arg(i);
    return out;
}

int CountOf(const QString& script, const char* pattern) {
    return int(script.count(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption)));
}

// The dump keeps the keys inside CREATE TABLE; a view's final statement stands in /*!50001 ...*/
TCounts CountDump(const QString& s) {
    TCounts c;
    c.Tables = CountOf(s, "^CREATE TABLE ");
    c.PrimaryKeys = CountOf(s, "^\\s+PRIMARY KEY ");
    c.UniqueKeys = CountOf(s, "^\\s+UNIQUE KEY ");
    c.Indices = CountOf(s, "^\\s+(FULLTEXT |SPATIAL )?KEY ");
    c.ForeignKeys = CountOf(s, "^\\s+CONSTRAINT .* FOREIGN KEY ");
    c.Checks = CountOf(s, "^\\s+CONSTRAINT .* CHECK ");
    c.Generated = CountOf(s, " GENERATED ALWAYS AS ");
    c.Partitioned = CountOf(s, "PARTITION BY ");
    c.Views = CountOf(s, "^/\\*!50001 VIEW ");
    c.Triggers = CountOf(s, "/\\*!50003 TRIGGER ");
    c.Procedures = CountOf(s, "^CREATE .*PROCEDURE ");
    return c;
}

TCounts CountOurs(const QString& s) {
    TCounts c;
    c.Tables = CountOf(s, "^CREATE TABLE ");
    // The keys with their tables, as the extraction window writes them
    c.PrimaryKeys = CountOf(s, "^\\s+PRIMARY KEY ");
    c.UniqueKeys = CountOf(s, "^CREATE UNIQUE ");
    c.Indices = CountOf(s, "^CREATE (FULLTEXT |SPATIAL )?INDEX ");
    c.ForeignKeys = CountOf(s, " ADD CONSTRAINT .* FOREIGN KEY ");
    c.Checks = CountOf(s, " ADD CONSTRAINT .* CHECK ");
    c.Generated = CountOf(s, " GENERATED ALWAYS AS ");
    c.Partitioned = CountOf(s, "^PARTITION BY ");
    c.Views = CountOf(s, "^CREATE .*VIEW ");
    c.Triggers = CountOf(s, "^CREATE .*TRIGGER ");
    c.Procedures = CountOf(s, "^CREATE .*PROCEDURE ");
    return c;
}

QString ReadText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    if (Env("KLR_TEST_MYSQL_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_klro_mysql: no MariaDB test server (run scripts/test-servers start; env file %s)\n", qPrintable(envFile));
        return 1;
    }
    const int tableCount = argc > 2 ? std::atoi(argv[2]) : 1000;
    QTemporaryDir temporary;
    const QDir dir(argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path());
    g_db = QStringLiteral("klrtest_bench_mysql_%1").arg(getpid());
    std::printf("bench_klro_mysql (%s build): %d InnoDB tables of 10 columns, each with a primary key, a unique key, an index and a "
                "prefix index on TEXT; %d foreign keys; %d tables with a generated column and a check; 10 partitioned tables; %d views, "
                "triggers and procedures each\n",
                KLR_BENCH_BUILD_TYPE, tableCount, tableCount / 2, (tableCount + 9) / 10, std::min(tableCount, 10));
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
    std::unique_ptr<TKLR_Connection> admin(KLR_GetConnection(ctMySQL));
    admin->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    admin->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    admin->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
    admin->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    int rc = 0;
    try {
        admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted(g_db));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Quoted(g_db) + QStringLiteral(" CHARACTER SET utf8mb4"));
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(g_db);
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        c->Connect();

        const double g0 = Now();
        const QStringList statements = klrbench::MyDatabaseStatements(tableCount) + FidelityStatements(tableCount);
        for (const QString& sql : statements) c->ExecuteDirect(sql);
        std::printf("  database generated: %d statements in %.2f s\n", int(statements.size()), Now() - g0);

        // The statements each fetch sends, as the library's monitor sees them
        std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctMySQL));
        int sent = 0;
        monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) {
            if (item.contains(QLatin1String("Operation: Execute"))) ++sent;
        };
        std::unique_ptr<TMySQLSchema, void (*)(TMySQLSchema*)> schema(new TMySQLSchema, [](TMySQLSchema* s) { FreeObject(s); });
        schema->SetConnection(c.get());
        const std::vector<klrbench::TListFetch> fetches = {
            {"tables, views and primary keys", [&] { return schema->GetRelations(); }},
            {"indices", [&] { return schema->GetIndices(); }},
            {"constraints", [&] { return schema->GetConstraints(); }},
            {"triggers", [&] { return schema->GetTriggers(); }},
            {"procedures", [&] { return schema->GetStoredProcedures(); }},
        };
        const klrbench::TTimed fetched = klrbench::RunListFetches(fetches, sent);
        const double lists = fetched.Seconds;
        const int listStatements = fetched.Statements;

        TKLR_InterfaceList* tables = schema->GetTables();
        const double columnTime = klrbench::ReadEveryTablesColumns(tables, sent).Seconds;

        // Every list's statements, then the server tool's script
        const QString ours = dir.filePath(QStringLiteral("ours.sql"));
        const QString theirs = dir.filePath(QStringLiteral("dump.sql"));
        const int beforeExtract = sent;
        const double e0 = Now();
        // Every object, the primary keys with their tables (as the extraction window selects them)
        TMetadataSelection selection;
        InitLists(selection);
        for (TKLR_InterfaceList* list : {schema->GetTables(), schema->GetViews(), schema->GetIndices(), schema->GetForeignKeyConstraints(),
                                         schema->GetCheckConstraints(), schema->GetTriggers(), schema->GetStoredProcedures()})
            AddObjectsToExtract(list, selection);
        std::unique_ptr<KStringList> lines =
            ExtractDDL(schema.get(), {meoScript, meoPrimaryKeyConstraint, meoViewDependenciesTracking}, selection, nullptr, false);
        FreeLists(selection);
        const QString script = lines->Lines().join(QLatin1Char('\n'));
        {
            QFile f(ours);
            if (!f.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("cannot write ") + ours);
            f.write(script.toUtf8());
        }
        const double extract = Now() - e0;
        const int extractStatements = sent - beforeExtract;
        schema.reset();
        monitor.reset();
        const double dump = RunDump(theirs);
        if (dump < 0) throw Exception(QStringLiteral("mariadb-dump --no-data failed"));

        std::printf("  every list fetch: %.2f s, %d statements\n", lists, listStatements);
        std::printf("  the extracted script of every object to a file (lists already read): %.2f s, %d statements; with the list fetches and "
                    "columns: %.2f s\n",
                    extract, extractStatements, extract + lists + columnTime);
        std::printf("  mariadb-dump --no-data to a file: %.2f s\n", dump);
        std::printf("  ratio (lists + columns + ExtractDDL) / mariadb-dump --no-data: %.2f\n", (extract + lists + columnTime) / dump);

        const TCounts a = CountOurs(ReadText(ours)), b = CountDump(ReadText(theirs));
        if (!klrbench::PrintCountRows("mariadb-dump", {{"tables", a.Tables, b.Tables},
                                                        {"primary keys", a.PrimaryKeys, b.PrimaryKeys},
                                                        {"unique keys", a.UniqueKeys, b.UniqueKeys},
                                                        {"other indices", a.Indices, b.Indices},
                                                        {"foreign keys", a.ForeignKeys, b.ForeignKeys},
                                                        {"checks", a.Checks, b.Checks},
                                                        {"generated columns", a.Generated, b.Generated},
                                                        {"partitioned tables", a.Partitioned, b.Partitioned},
                                                        {"views", a.Views, b.Views},
                                                        {"triggers", a.Triggers, b.Triggers},
                                                        {"procedures", a.Procedures, b.Procedures}}))
            rc = 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_klro_mysql: %s\n", qPrintable(e.Message()));
        rc = 1;
    }
    try {
        if (!admin->GetConnected()) admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted(g_db));
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_klro_mysql: the database %s stays behind: %s\n", qPrintable(g_db), qPrintable(e.Message()));
        rc = 1;
    }
    return rc;
}
