// The debugger window's Run over a procedure that loops 1,000 times on the Firebird test server,
// offscreen: statements per second, and the longest gap between two passes of the event loop
// (a zero-interval timer notes each pass) while the Run is in progress, beside the server's own
// EXECUTE PROCEDURE of the routine in another transaction.
//
//   bench_debugger [env-file] [iterations]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The database is made in KLR_TEST_FB_DBDIR and dropped at the end. The
// connectivity library and the object module come from the build's bin folder.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include "BenchEnv.h"
#include "DockPanel.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fDebugProcedure.h"
#include "fDebugSingleProcedureFrame.h"
#include "fEditProcedureParamValues.h"
#include "uDebugProcedure.h"
#include "tvLFactory.h"
#include "uJobQueue.h"
#include "uKLR_DB.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

using klrbench::Env;
using klrbench::Now;

// Creates the procedure P_BENCH in a new Firebird database, times the server running it, then
// times the debugger window running it, and compares both speed and result. Two connections take
// part: `maker` creates the database, runs the anchor and drops the database at the end, while the
// second is handed to the database navigator, whose schema supplies the procedure. A scripted
// prompter fills in the parameter dialog, and a timer measures how long the event loop stalls
// during the Run. The exit code is 1 after a missing server setting, an exception or differing
// results.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Set before the application object is made. `home` is declared ahead of `app`, so the folder
    // is removed only after the application is gone.
    qputenv("KELDARA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Has to follow the construction of `app`, which applicationDirPath() depends on. A folder
    // already given in the environment is kept.
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath().toUtf8());
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    qputenv("KLR_TEST_ENV_FILE", envFile.toUtf8());
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_debugger: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    // An argument that is not a number gives 0, and the WHILE body is then skipped. S ends as N *
    // (N + 1) / 2, so 500500 for 1000; as a 32-bit INTEGER it can hold the sum up to N = 65535.
    const int iterations = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::printf("bench_debugger (%s build): a loop of %d iterations\n", KLR_BENCH_BUILD_TYPE, iterations);
    // The process id keeps benches that run side by side on separate files; the remove below
    // clears a leftover of an earlier process with the same id.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_dbg_%1.fdb").arg(getpid()));
    QFile::remove(file);
    int rc = 0;
    // Lives outside the try block so that the database can still be dropped after an exception.
    std::unique_ptr<TKLR_Connection> maker;
    try {
        maker = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(maker.get(), file);
        // SET TERM makes ^ the statement's end, so the semicolons inside the body do not cut
        // CREATE PROCEDURE short.
        klrtest::RunScript(maker.get(), QStringLiteral(
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P_BENCH (N INTEGER) RETURNS (S INTEGER) AS\n"
            "DECLARE VARIABLE I INTEGER;\n"
            "BEGIN\n"
            "  S = 0;\n"
            "  I = 0;\n"
            "  WHILE (I < N) DO\n"
            "  BEGIN\n"
            "    I = I + 1;\n"
            "    S = S + I;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n"));

        // The anchor: the server runs the routine itself, in a transaction of its own
        double anchor = 0;
        QString anchorResult;
        {
            std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(maker.get(), true));
            // Declared after the transaction it uses, so it is destroyed before it, also when Open
            // throws.
            std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(maker.get()));
            cur->SetTransaction(tr.get());
            tr->StartTransaction();
            cur->GetSQL().SetText(QStringLiteral("execute procedure P_BENCH %1").arg(iterations));
            // The clock covers the execution and the reading of the result; starting the
            // transaction and setting the SQL text stay outside.
            const double t0 = Now();
            cur->Open();
            anchorResult = cur->GetEof() ? QString() : cur->GetFieldAsString(0);
            anchor = Now() - t0;
            cur->Close();
            tr->Rollback();
        }

        TtvLanguageFactory language;  // the windows' texts, as the main window sets them up
        language.SetLanguages({QStringLiteral("EN=eng.lng")});
        language.SetCurrentLanguage(QStringLiteral("EN"));
        KLR_InstallDatabaseNavigator();
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("bench"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        entry.SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("0"));
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, file);
        c->Connect();
        // release() ends the unique_ptr's ownership, so from here on this function does not delete
        // the connection itself.
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(nullptr, &entry, c.release());
        IKLR_Schema* schema = n->GetDefaultSchema();
        auto* procedure = Supports<IKLR_StoredProcedure>(
            schema->GetStoredProcedures()->ByName(QStringLiteral("P_BENCH"), QString(), true));
        if (!procedure) throw Exception(QStringLiteral("P_BENCH is not listed"));
        KScriptedPrompter prompter;
        // Installed before the debugger window is made, so that questions from its creation
        // onwards are covered. Row 0 is N, the procedure's one parameter; the dialog's own OK
        // handler then sets the result that is passed back. Other requests get their default.
        prompter.SetHandler([iterations](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            if (auto* dlg = qobject_cast<TfrmEditProcedureParamValues*>(r.dialog)) {
                dlg->Frame()->grdParams->item(0, 2)->setText(QString::number(iterations));
                dlg->btnOKClick();
                a.result = dlg->result();
            }
            return a;
        });
        TfrmDebugProcedure* w = TfrmDebugProcedure::Create(nullptr, schema, procedure, nullptr);
        // Works off the events left by creating the window, so they do not count towards the Run.
        QCoreApplication::processEvents();
        double last = 0, longest = 0;
        qint64 passes = 0;
        QTimer pass;
        pass.setInterval(0);
        // `last` is 0 until the first pass, which therefore records no gap. Passes at 10.000,
        // 10.005 and 10.045 s leave `longest` at 0.040, printed as 40.0 ms. The lambda holds
        // references, so the three variables are declared ahead of the timer.
        QObject::connect(&pass, &QTimer::timeout, [&] {
            const double t = Now();
            if (last > 0) longest = std::max(longest, t - last);
            last = t;
            ++passes;
        });
        pass.start();
        // Taken as a baseline, so that steps counted before the Run are subtracted below.
        const qint64 steps0 = w->CurrentFrame()->StepCount();
        const double r0 = Now();
        // The figures rely on this call returning only when the Run is over, and on it passing
        // through the event loop meanwhile: otherwise the timer could not fire.
        w->aDebugRunExecute();
        const double run = Now() - r0;
        pass.stop();
        const qint64 steps = w->CurrentFrame()->StepCount() - steps0;
        // Stays empty if no variable is called S, which then shows up as a mismatch with a server
        // result.
        QString result;
        for (const auto& v : w->CurrentFrame()->DebugProcedure()->Variables())
            if (v->Name == QLatin1String("S")) result = v->Value.toString();
        std::printf("  %-40s %10s   %10s\n", "", "debugger", "server");
        std::printf("  %-40s %9.3f s  %9.4f s  x%.0f\n", "the routine to its end", run, anchor, anchor > 0 ? run / anchor : 0.0);
        std::printf("  %-40s %10lld\n", "statements executed", static_cast<long long>(steps));
        std::printf("  %-40s %10.1f  (5 ms pause between steps)\n", "statements per second", run > 0 ? steps / run : 0.0);
        std::printf("  %-40s %9.1f ms  (%lld passes)\n", "longest gap between event-loop passes", longest * 1000,
                    static_cast<long long>(passes));
        std::printf("  %-40s %10s   %10s\n", "result S", qPrintable(result), qPrintable(anchorResult));
        if (result != anchorResult) rc = 1;
        // The window goes first, because it was made on a schema and a procedure obtained from the
        // navigator.
        delete w;
        delete n;
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Freed only after both windows are deleted and the job queue has run empty.
        FreeDockHandler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_debugger: %s\n", e.what());
        rc = 1;
    }
    try {
        if (maker && maker->GetConnected()) maker->DropDatabase();
    } catch (...) {
        // Dropping through the server failed, so the file itself is removed as a fallback.
        QFile::remove(file);
    }
    return rc;
}
