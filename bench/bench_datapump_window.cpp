// The data pump window on a database of 1,000 tables of 10 columns (the tables of
// IBBenchDatabase.h) on the Firebird test server, both sides on that database through the
// InterBase page: connecting each side, auto-mapping every table, building the project, saving
// it, and loading it into a new window (reconnecting both sides and restoring 1,000 transfers),
// each timed beside the anchor: the InterBase schema's own read of every table's columns with
// one catalogue query on a fresh session (and, for comparison, its read of one query per table).
// Offscreen; the database is dropped at the end.
//
//   bench_datapump_window [env-file] [tables]
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "BenchEnv.h"
#include "IBBenchDatabase.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "fDatapump.h"
#include "uDataPumpProject.h"
#include "uFormRegistry.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

using klrbench::Env;
using klrbench::Now;

namespace {

// Path of the benchmark database, which Fill copies into each connection page. main has to set it
// before the first Fill, or the page would get an empty path.
QString g_file;

// Gives a side the same server, file and login that main uses for its own connection, so both
// sides meet on one database. It only fills in the controls; the session opens later, in
// ToggleConnect.
void Fill(TfrmDatapump::TSide& side) {
    auto& p = side.IB[0];
    p.cbServer->setEditText(Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"));
    p.cbProtocol->setCurrentIndex(2);
    p.edDB->setText(g_file);
    p.edUsername->setText(Env("KLR_TEST_FB_USER"));
    p.edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
    p.cbDialect->setCurrentIndex(2);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. A
    // platform already set in the environment is kept, so the run can also be shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application object so that the directory outlives it; it is removed when
    // main returns.
    QTemporaryDir home;
    qputenv("KELDARA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // applicationDirPath needs an existing application object, so this default can't move up to
    // the other environment settings.
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin")).toLocal8Bit());
    // The argument wins over the variable, and the last resort is a path relative to the working
    // directory.
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_datapump_window: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    klrbench::TIBBenchShape shape;
    if (argc > 2) shape.Tables = std::atoi(argv[2]);
    std::printf("bench_datapump_window (%s build): %d tables of %d columns, both sides on one database\n", KLR_BENCH_BUILD_TYPE,
                shape.Tables, shape.ColumnsPerTable);
    KScriptedPrompter prompter;
    int questions = 0;
    // Answering OK keeps an unattended run from waiting on a dialog. The count still matters: a
    // single question makes the exit code 1 at the end.
    prompter.SetHandler([&](const KPromptRequest& r) {
        ++questions;
        std::printf("  question: %s\n", qPrintable(r.text));
        return KPromptAnswer{mrOk, QString(), {}, false};
    });
    KLR_SetFormRegistryStore(KRegistryStore::InMemory());
    SetSecretStore(std::make_shared<TMemorySecretStore>());

    // The process id keeps runs at the same time on one machine from sharing a file.
    g_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_dpw_%1.fdb").arg(getpid()));
    QFile::remove(g_file);
    int rc = 0;
    // Lives outside the try block because the cleanup after it needs the connection again, even
    // when a step in between has thrown.
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctInterBase));
    try {
        c->SetServerName(Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"));
        c->SetProtocol(QStringLiteral("2"));
        c->SetUserName(Env("KLR_TEST_FB_USER"));
        c->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        c->SetDatabaseName(g_file);
        c->SetSQLDialect(3);
        KStringList params;
        // With host h, port 3050 and file /d/x.fdb the target reads 'h/3050:/d/x.fdb'. The four
        // values go through one arg call, which replaces in a single pass, so a password
        // containing %1 is left intact.
        params.Add(QStringLiteral("create database '%1:%2' user '%3' password '%4' page_size 16384 default character set UTF8")
                       .arg(Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"), g_file, Env("KLR_TEST_FB_USER"),
                            Env("KLR_TEST_FB_PASSWORD")));
        c->SetParams(params);
        c->CreateDatabase();
        // The create statement was meant for CreateDatabase alone, so it is cleared before the
        // ordinary connect.
        c->SetParams(KStringList());
        c->Connect();
        {
            const klrbench::TIBBenchPhase tables = klrbench::IBBenchDatabasePhases(shape).front();
            // The inner block destroys the statement first and then the transaction, both before
            // the connection they were made from is disconnected.
            std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c.get(), true));
            std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c.get()));
            st->SetTransaction(tr.get());
            tr->StartTransaction();
            for (const QString& sql : tables.Statements) {
                st->GetSQL().SetText(sql);
                st->Execute();
            }
            tr->Commit();
        }
        c->Disconnect();

        // The anchor: a fresh session's schema reads every table's columns with one catalogue
        // query; beside it the read of one query per table that the window made before
        double anchor = 0;
        // Each call opens its own window and session, so the second measurement can't profit from
        // columns the first one loaded. The clock starts after the connect and after GetTables,
        // which leaves the table list out of the figure.
        auto columnRead = [&](bool oneQuery) {
            auto* w = KLR_CreateForm<TfrmDatapump>(nullptr, nullptr);
            Fill(w->DestSide());
            w->ToggleConnect(w->DestSide(), ctInterBase);
            TKLR_InterfaceList* tables = w->DestSchema()->GetTables();
            const double t0 = Now();
            // Loading ahead for all relations lets the loop below find the columns present;
            // without it, GetColumns fetches them table by table inside the same timed loop.
            if (oneQuery) {
                std::vector<IKLR_Relation*> relations;
                for (int i = 0; i < tables->Count(); ++i) relations.push_back(Supports<IKLR_Relation>(tables->Get(i)));
                KLR_ReadColumnsOf(relations);
            }
            int columns = 0;
            for (int i = 0; i < tables->Count(); ++i)
                if (auto* r = Supports<IKLR_Relation>(tables->Get(i))) columns += r->GetColumns()->Count();
            const double s = Now() - t0;
            std::printf("  %s: the schema reads %d columns of %d tables in %.3f s\n",
                        oneQuery ? "anchor, one catalogue query" : "one query per table", columns, tables->Count(), s);
            w->close();
            delete w;
            return s;
        };
        anchor = columnRead(true);
        const double perTable = columnRead(false);
        // Divides by anchor, captured by reference, so it may be called only after the first
        // columnRead has set it. With an anchor of 0.5 s, a step of 1.5 s prints as 3.00 x.
        auto line = [&](const char* what, double s) { std::printf("  %-44s %8.3f s  (%5.2f x anchor)\n", what, s, s / anchor); };

        auto* w = KLR_CreateForm<TfrmDatapump>(nullptr, nullptr);
        Fill(w->SourceSide());
        Fill(w->DestSide());
        double t0 = Now();
        w->ToggleConnect(w->SourceSide(), ctInterBase);
        line("connect the source (1 item per table)", Now() - t0);
        t0 = Now();
        w->ToggleConnect(w->DestSide(), ctInterBase);
        line("connect the destination (1 node per table)", Now() - t0);
        t0 = Now();
        // The first step in this window that needs columns, so its time includes reading them for
        // both sides.
        w->aAutoMapExecute();
        const double autoMap = Now() - t0;
        line("auto-map every table (both sides' columns)", autoMap);
        // Two sides mean two reads, hence the doubled anchor: 1.2 s of mapping against an anchor
        // of 0.5 s gives 1.20 x.
        std::printf("    two sessions read their columns: %.2f x the two anchor reads; one query per table took %.2f x anchor\n",
                    autoMap / (2 * anchor), perTable / anchor);
        t0 = Now();
        TDataPumpProject* p = w->BuildProject();
        line("BuildProject", Now() - t0);
        std::printf("    %d transfers\n", int(p->Transfers.size()));
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("bench.pmp"));
        t0 = Now();
        w->SaveProjectFile(file);
        line("save", Now() - t0);
        std::printf("    %lld bytes\n", (long long)QFileInfo(file).size());
        auto* back = KLR_CreateForm<TfrmDatapump>(nullptr, nullptr);
        t0 = Now();
        back->LoadProjectFile(file);
        line("load into a new window (connect, restore)", Now() - t0);
        int linked = 0;
        // Adds 1 for each destination table that has a source again. If 999 of 1,000 transfers
        // come back, the comparison below fails the run.
        for (int i = 0; i < back->Links().DestCount(); ++i) linked += back->Links().DestRoot(i)->Data.SourceItem != nullptr;
        std::printf("    %d tables linked again\n", linked);
        if (linked != int(p->Transfers.size())) rc = 1;
        back->close();
        delete back;
        w->close();
        delete w;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_datapump_window: %s\n", e.what());
        rc = 1;
    }
    if (questions) rc = 1;
    // Runs after success and failure alike. If the connect or the drop throws, the file is deleted
    // directly, and the exit code stays as the measurements left it.
    try {
        c->Connect();
        c->DropDatabase();
    } catch (...) {
        QFile::remove(g_file);
    }
    return rc;
}
