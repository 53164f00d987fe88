// The test data generator's fill run started from the generator window on its fill thread,
// offscreen, beside the same run of the engine alone on the calling thread, on the Firebird test
// server: bench_tdg's table of six common types (integer sequence, masked text, real in a range,
// date-time in a range, boolean, random string) at 10,000 rows per transaction, each run into a
// table of its own. The window's run carries every event to the window (progress, tasks,
// messages) as a user sees it; the engine's run has no handler. The rows per second of both and
// their ratio are printed. The schema both read is the fake object module's, kept in step with
// the DDL here.
//
//   bench_tdg_window [env-file] [rows]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include "BenchEnv.h"
#include "BenchTdgTables.h"
#include "FakeModule.h"
#include "KPrompter.h"
#include "UTFillProjects.h"
#include "fTestDataGenerator.h"
#include "uFB_Library.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uTFillStructureEngineZNR.h"

namespace {

using klrbench::Env;
using klrbench::Now;
using klrbench::ExecCommitted;
using klrbench::FbServer;
using klrbench::FillColumns;
using klrbench::kFillColumnsDDL;
using klrbench::RowCount;

// bench_tdg's settings on the table's project
TFillProject* Configure(TFillProjects& projects, const QString& table, int rows, int perTransaction) {
    TFillProject* p = nullptr;
    for (int i = 0; i < projects.ProjectCount(); ++i)
        if (projects.getFillProject(i)->TableName == table) p = projects.getFillProject(i);
    if (!p) throw Exception(QStringLiteral("no project for ") + table);
    p->doFill = true;
    p->Rows = rows;
    p->RowsPerTransaction = perTransaction;
    p->DisableIndices = p->DisableTriggers = false;
    klrbench::SetSixTypeFills(p);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 300000;
    const int perTransaction = 10000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_tdg_window: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_tdg_window (%s build): %d rows, %d per transaction\n", KLR_BENCH_BUILD_TYPE, rows, perTransaction);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctInterBase));
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_tdg_window_%1.fdb").arg(getpid()));
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctInterBase));
    c->SetServerName(FbServer());
    c->SetProtocol(QStringLiteral("2"));
    c->SetUserName(Env("KLR_TEST_FB_USER"));
    c->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    c->SetDatabaseName(file);
    KScriptedPrompter prompter;
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = (r.buttons & mbYes) ? mrYes : mrOk;
        return a;
    });
    int rc = 0;
    try {
        KStringList params;
        params.Add(QStringLiteral("create database '%1:%2' user '%3' password '%4' page_size 16384 default character set UTF8")
                       .arg(FbServer(), file, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        ExecCommitted(c.get(), QStringLiteral("create table T_ENGINE %1").arg(QLatin1String(kFillColumnsDDL)));
        ExecCommitted(c.get(), QStringLiteral("create table T_WINDOW %1").arg(QLatin1String(kFillColumnsDDL)));
        ExecCommitted(c.get(), QStringLiteral("create table T_WARM %1").arg(QLatin1String(kFillColumnsDDL)));
        auto* schema = new fake::TFakeSchema;
        schema->Catalog.tables = {{"T_ENGINE", false, {}, FillColumns()},
                                  {"T_WINDOW", false, {}, FillColumns()},
                                  {"T_WARM", false, {}, FillColumns()}};

        // 0. not timed: the new database grows its first pages and the server warms up
        {
            TFillStructureEngineZNR engine(c.get(), nullptr, schema);
            TFillProjects projects;
            projects.SetStructureEngine(&engine);
            projects.CreateStructure();
            Configure(projects, QStringLiteral("T_WARM"), std::max(rows / 3, 1000), perTransaction);
            projects.startInsert();
        }

        // 1. the engine alone, on this thread, on a clone of the connection as the window's is
        double engineSeconds = 0;
        {
            TFillStructureEngineZNR engine(c.get(), nullptr, schema);
            TFillProjects projects;
            projects.Random.Seed(1);
            projects.SetStructureEngine(&engine);
            projects.CreateStructure();
            Configure(projects, QStringLiteral("T_ENGINE"), rows, perTransaction);
            const double t0 = Now();
            projects.startInsert();
            engineSeconds = Now() - t0;
        }
        // 2. the window's threaded run
        double windowSeconds = 0;
        {
            TKLR_InterfaceList schemas(otSchema);
            schemas.Add(schema);
            std::unique_ptr<TfrmTestDataGenerator> w(KLR_CreateForm<TfrmTestDataGenerator>(nullptr, c.get(), &schemas, nullptr));
            Configure(*w->Projects(), QStringLiteral("T_WINDOW"), rows, perTransaction);
            const double t0 = Now();
            w->RunFill(false);
            if (!w->WaitForFill(3600000)) throw Exception(QStringLiteral("the window's run did not end"));
            windowSeconds = Now() - t0;
            if (!w->Messages().filter(QStringLiteral("Critical Error")).isEmpty())
                throw Exception(w->Messages().filter(QStringLiteral("Critical Error")).join(QLatin1Char('\n')));
        }
        FreeObject(schema);
        const int engineRows = RowCount(c.get(), "T_ENGINE"), windowRows = RowCount(c.get(), "T_WINDOW");
        if (engineRows != rows || windowRows != rows) {
            std::fprintf(stderr, "bench_tdg_window: rows written: engine %d, window %d\n", engineRows, windowRows);
            rc = 1;
        }
        const double engineRate = rows / engineSeconds, windowRate = rows / windowSeconds;
        std::printf("  engine alone:         %.2f s, %.0f rows/s\n", engineSeconds, engineRate);
        std::printf("  window, fill thread:  %.2f s, %.0f rows/s\n", windowSeconds, windowRate);
        std::printf("  window / engine: %.2f of the rate (%.2fx the time)\n", windowRate / engineRate, windowSeconds / engineSeconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tdg_window: %s\n", qPrintable(KFillExceptionMessage(e)));
        rc = 1;
    }
    try {
        if (c->GetConnected()) c->DropDatabase();
    } catch (...) {
    }
    return rc;
}
