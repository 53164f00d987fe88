// The catalogue list benchmark of the family's schemas on a large database of the Firebird test
// server, beside the server's own tool: a database of 1,000 tables of 10 columns with primary
// keys, foreign keys, CHECK and UNIQUE constraints, indices, triggers and procedures
// (IBBenchDatabase.h) is made, then each list fetch is timed with the statements it sent, every
// table's columns are read, and the whole script of the lists (ExtractDDL) is written to a file,
// side by side with isql-fb -x writing its script of the same database to a file. Both scripts
// are counted for the tables, indices, triggers and procedures they create; a mismatch is
// printed. The database is dropped at the end. bench_klro_ib and bench_klro_fb run it with their
// module's schema.
//
//   <program> [env-file] [tables] [folder]
// With a folder, both scripts are kept there (ours.sql, isql.sql).
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). isql-fb logs in through ISC_USER and ISC_PASSWORD in its own
// environment, never its command line.
#pragma once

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
#include "IBBenchDatabase.h"
#include "IBBenchServer.h"
#include "uExtractMetadata.h"
#include "uFB_Library.h"
#include "uKLR_DB.h"
#include "uKLR_Schema.h"
#include "uKLR_Statement.h"
#include "uSettings.h"

namespace klrbench {

namespace catalogue {

using klrbench::Env;
using klrbench::Now;

inline QString Server() { return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"); }
// The benchmark database's file on the server
inline QString& File() {
    static QString file;
    return file;
}
inline QString AttachName() { return Server() + QLatin1Char(':') + File(); }

// isql-fb -x on the benchmark database, its script written to `out`; the seconds, or -1
inline double RunIsqlExtract(const QString& out) {
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        setenv("ISC_USER", Env("KLR_TEST_FB_USER").toLocal8Bit().constData(), 1);
        setenv("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD").toLocal8Bit().constData(), 1);
        QByteArray db = AttachName().toLocal8Bit();
        char prog[] = "isql-fb", q[] = "-q", x[] = "-x", ch[] = "-ch", utf8[] = "UTF8";
        char* argv[] = {prog, q, x, ch, utf8, db.data(), nullptr};
        execvp("isql-fb", argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

struct TCounts {
    int Tables = 0, Indices = 0, Triggers = 0, Procedures = 0;
};

inline TCounts Count(const QString& script) {
    auto n = [&](const char* pattern) {
        return int(script.count(QRegularExpression(QLatin1String(pattern),
                                                   QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption)));
    };
    TCounts c;
    // Statements start their line; isql-fb writes the procedure headers as CREATE OR ALTER, the
    // Firebird module a table of a script as RECREATE
    c.Tables = n("^[ \\t]*(RE)?CREATE\\s+(GLOBAL\\s+TEMPORARY\\s+)?TABLE\\s");
    c.Indices = n("^[ \\t]*CREATE\\s+(UNIQUE\\s+)?(ASC\\s+|ASCENDING\\s+|DESC\\s+|DESCENDING\\s+)?INDEX\\s");
    c.Triggers = n("^[ \\t]*CREATE\\s+TRIGGER\\s");
    c.Procedures = n("^[ \\t]*CREATE\\s+(OR\\s+ALTER\\s+)?PROCEDURE\\s");
    return c;
}

inline QString ReadText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace catalogue

// Runs the benchmark with the module's schema (`makeSchema`, freed with FreeObject) on
// connections of `type`; the program's exit code
inline int RunCatalogueBench(const char* program, TKLR_ConnectionType type, const std::function<TKLR_Schema*()>& makeSchema,
                             int argc, char** argv) {
    using namespace catalogue;
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "%s: no Firebird test server (run scripts/test-servers start; env file %s)\n", program,
                     qPrintable(envFile));
        return 1;
    }
    klrbench::TIBBenchShape shape;
    if (argc > 2) {
        const double f = std::atof(argv[2]) / shape.Tables;
        shape.Tables = std::atoi(argv[2]);
        for (int* v : {&shape.ForeignKeys, &shape.CheckConstraints, &shape.UniqueConstraints, &shape.Indices,
                       &shape.Triggers, &shape.Procedures})
            *v = int(*v * f);
    }
    std::printf("%s (%s build): %d tables of %d columns, %d foreign keys, %d CHECK and %d UNIQUE "
                "constraints, %d indices, %d triggers, %d procedures\n",
                program, KLR_BENCH_BUILD_TYPE, shape.Tables, shape.ColumnsPerTable, shape.ForeignKeys, shape.CheckConstraints,
                shape.UniqueConstraints, shape.Indices, shape.Triggers, shape.Procedures);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(type));
    File() = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("%1_%2.fdb").arg(QString::fromLatin1(program)).arg(getpid()));
    QFile::remove(File());
    cTerm = QStringLiteral("^^");
    cSetTerm = QStringLiteral("SET TERM ^^ ;");
    cResetTerm = QStringLiteral("SET TERM ; ^^");
    QTemporaryDir temporary;
    const QDir dir(argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path());

    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
    int rc = 0;
    try {
        c->SetServerName(Server());
        c->SetProtocol(QStringLiteral("2"));
        c->SetUserName(Env("KLR_TEST_FB_USER"));
        c->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        c->SetDatabaseName(File());
        c->SetSQLDialect(3);
        KStringList params;
        params.Add(QStringLiteral("create database '%1' user '%2' password '%3' page_size 16384 default character set UTF8")
                       .arg(AttachName(), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();

        // The database, one phase per transaction
        const double g0 = Now();
        for (const klrbench::TIBBenchPhase& phase : klrbench::IBBenchDatabasePhases(shape)) {
            const double p0 = Now();
            klrbench::RunStatements(c.get(), phase.Statements);
            std::printf("  generated %-24s %6d statements in %6.2f s\n", qPrintable(phase.Name), int(phase.Statements.size()),
                        Now() - p0);
        }
        std::printf("  database generated in %.2f s\n", Now() - g0);

        // The lists, one fetch each, with the statements the monitor saw
        std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(type));
        int prepared = 0;
        monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) {
            if (item.contains(QLatin1String("Operation: Prepare"))) ++prepared;
        };
        std::unique_ptr<TKLR_Schema, void (*)(TKLR_Schema*)> schema(makeSchema(), [](TKLR_Schema* s) { FreeObject(s); });
        schema->SetConnection(c.get());
        const std::vector<klrbench::TListFetch> fetches = {
            {"relations and primary keys", [&] { return schema->GetRelations(); }},
            {"constraints", [&] { return schema->GetConstraints(); }},
            {"indices", [&] { return schema->GetIndices(); }},
            {"system indices", [&] { return schema->GetSystemIndices(); }},
            {"triggers", [&] { return schema->GetTriggers(); }},
            {"domains", [&] { return schema->GetDomains(); }},
            {"procedures", [&] { return schema->GetStoredProcedures(); }},
            {"external functions", [&] { return schema->GetExternalFunctions(); }},
            {"exceptions", [&] { return schema->GetExceptions(); }},
            {"generators", [&] { return schema->GetSequences(); }},
            {"roles", [&] { return schema->GetRoles(); }},
        };
        const klrbench::TTimed fetched = klrbench::RunListFetches(fetches, prepared);
        const double lists = fetched.Seconds;
        const int listStatements = fetched.Statements;

        TKLR_InterfaceList* tables = schema->GetTables();
        const double columnTime = klrbench::ReadEveryTablesColumns(tables, prepared).Seconds;

        // The whole script of the lists, and the server tool's
        const QString ours = dir.filePath(QStringLiteral("ours.sql"));
        const QString theirs = dir.filePath(QStringLiteral("isql.sql"));
        const int beforeExtract = prepared;
        const double e0 = Now();
        TMetadataSelection selection;
        InitLists(selection);
        for (TKLR_ObjectType t : {otDomain, otTable, otView, otIndex, otTrigger, otStoredProcedure, otExternalFunction,
                                  otException, otSequence, otRole, otConstraint})
            AddObjectsToExtract(schema->GetObjectList(t), selection);
        std::unique_ptr<KStringList> script = ExtractDDL(schema.get(), {meoScript}, selection, nullptr, true);
        FreeLists(selection);
        {
            QFile f(ours);
            if (!f.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("cannot write ") + ours);
            f.write(script->Text().toUtf8());
        }
        const double extract = Now() - e0;
        const int extractStatements = prepared - beforeExtract;
        schema.reset();
        monitor.reset();
        c->Disconnect();
        const double isql = RunIsqlExtract(theirs);
        if (isql < 0) throw Exception(QStringLiteral("isql-fb -x failed"));

        std::printf("  every list fetch: %.2f s, %d statements (one per list)\n", lists, listStatements);
        std::printf("  ExtractDDL of every list to a file (lists already read): %.2f s, %d statements; with the list "
                    "fetches and columns: %.2f s\n",
                    extract, extractStatements, extract + lists + columnTime);
        std::printf("  isql-fb -x to a file: %.2f s\n", isql);
        std::printf("  ratio (lists + columns + ExtractDDL) / isql-fb -x: %.2f\n", (extract + lists + columnTime) / isql);

        const TCounts a = Count(ReadText(ours)), b = Count(ReadText(theirs));
        if (!klrbench::PrintCountRows("isql-fb -x", {{"tables", a.Tables, b.Tables}, {"indices", a.Indices, b.Indices},
                                                      {"triggers", a.Triggers, b.Triggers}, {"procedures", a.Procedures, b.Procedures}}))
            rc = 1;
        c->Connect();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(e.Message()));
        rc = 1;
    }
    try {
        if (!c->GetConnected()) c->Connect();
        c->DropDatabase();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: the database %s stays behind: %s\n", program, qPrintable(File()), qPrintable(e.Message()));
        rc = 1;
    }
    return rc;
}

}  // namespace klrbench
