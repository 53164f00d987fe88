// The navigator's batch routines on the large InterBase/Firebird catalogue of bench_klro_ib
// (IBBenchDatabase.h: 1,000 tables, 1,000 indices besides the keys' own, 200 procedures): the
// index selectivity of every user index from the schema's menu, and the re-compile of every
// stored procedure, each through the navigator offscreen (one statement per index in one
// transaction; one transaction per procedure with its record and validity check), printed beside
// the anchor, isql-fb -i running the same statements from a script.
//
//   bench_navigator_batch [env-file] [tables]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The database is made in KLR_TEST_FB_DBDIR and dropped at the end. The
// connectivity library and the object module come from the build's bin folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "BenchEnv.h"
#include "IBBenchDatabase.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "uJobQueue.h"
#include "uKLR_DB.h"
#include "uKLR_DDLList.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uNavTreeView.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// Set once in main before the first connection. RunIsqlScript builds its connection string from
// it, so both contenders work on the same database.
QString g_file;

// Each phase has a transaction of its own, committed before the next begins, because Firebird
// carries out DDL at commit and a later phase can then build on the earlier objects. The statement
// is declared after its transaction and so is destroyed first. A failing statement throws past the
// commit and ends the run in main's catch.
void RunPhases(TKLR_Connection* c, const klrbench::TIBBenchShape& shape) {
    for (const klrbench::TIBBenchPhase& phase : klrbench::IBBenchDatabasePhases(shape)) {
        const double p0 = Now();
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        for (const QString& sql : phase.Statements) {
            st->GetSQL().SetText(sql);
            st->Execute();
        }
        tr->Commit();
        std::printf("  generated %-24s %6d statements in %6.2f s\n", qPrintable(phase.Name), int(phase.Statements.size()), Now() - p0);
    }
}

// isql-fb -i on the script; the seconds, or -1
double RunIsqlScript(const QString& script) {
    // The clock covers the fork, the start of isql-fb, its connection and the script, so the
    // anchor carries a start-up cost that the already connected navigator does not.
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open("/dev/null", O_WRONLY);
        dup2(fd, 1);
        // Set in the child only, so the parent's environment stays as it was and the password is
        // not among the command's arguments.
        setenv("ISC_USER", Env("KLR_TEST_FB_USER").toLocal8Bit().constData(), 1);
        setenv("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD").toLocal8Bit().constData(), 1);
        // The form is host/port:path. The argument array points into db and in, so both must live
        // until execvp.
        QByteArray db = (Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT") + QLatin1Char(':') + g_file).toLocal8Bit();
        QByteArray in = script.toLocal8Bit();
        char prog[] = "isql-fb", q[] = "-q", i[] = "-i", ch[] = "-ch", utf8[] = "UTF8";
        char* argv[] = {prog, q, ch, utf8, i, in.data(), db.data(), nullptr};
        execvp("isql-fb", argv);
        // Reached only when execvp fails. _exit skips the exit handlers and the stdio buffers
        // copied from the parent, and the non-zero 127 makes the parent answer -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

// A file that cannot be opened throws and ends the run in main's catch. The text goes out as UTF-8
// to match the -ch UTF8 given to isql-fb.
void WriteFile(const QString& name, const QString& text) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw Exception(QStringLiteral("cannot write ") + name);
    f.write(text.toUtf8());
}

// The query filters on the system flag alone, so the indices behind the keys come back too and the
// list can be longer than shape.Indices.
QStringList UserIndexNames(TKLR_Connection* c) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c));
    d->SetTransaction(t.get());
    t->StartTransaction();
    d->GetSQL().SetText(QStringLiteral("select rdb$index_name from RDB$INDICES where rdb$system_flag is null or rdb$system_flag = 0"));
    d->Open();
    QStringList names;
    while (!d->GetEof()) {
        names << d->GetFieldAsString(0).trimmed();
        d->Next();
    }
    d->Close();
    t->Commit();
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("KELDARA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Has to follow the QApplication, which applicationDirPath needs. A program in build/bench
    // gets build/bin; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath().toUtf8());
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    qputenv("KLR_TEST_ENV_FILE", envFile.toUtf8());
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_navigator_batch: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    klrbench::TIBBenchShape shape;
    if (argc > 2) {
        // The factor must be taken before shape.Tables is overwritten. With the default of 1,000
        // tables, an argument of 250 gives 0.25, so 1,000 indices become 250 and 200 procedures
        // become 50; fractions are cut off.
        const double f = std::atof(argv[2]) / shape.Tables;
        shape.Tables = std::atoi(argv[2]);
        for (int* v : {&shape.ForeignKeys, &shape.CheckConstraints, &shape.UniqueConstraints, &shape.Indices, &shape.Triggers,
                       &shape.Procedures})
            *v = int(*v * f);
    }
    std::printf("bench_navigator_batch (%s build): %d tables, %d indices besides the keys', %d procedures\n", KLR_BENCH_BUILD_TYPE,
                shape.Tables, shape.Indices, shape.Procedures);
    // Every question answered Yes, every message closed
    KScriptedPrompter prompter;
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.dialog ? mrOk : mrYes;
        return a;
    });
    // The process id keeps runs at the same time apart, and a file left under the same name is
    // removed first.
    g_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_navbatch_%1.fdb").arg(getpid()));
    QFile::remove(g_file);
    int rc = 0;
    // Declared outside the try so that the database can still be dropped after a failure midway.
    std::unique_ptr<TKLR_Connection> maker;
    try {
        maker = klrfbtest::NewServerConnection(ctInterBase, g_file);
        klrfbtest::CreateDatabaseAndConnect(maker.get(), g_file);
        RunPhases(maker.get(), shape);
        const QStringList indices = UserIndexNames(maker.get());

        KLR_InstallDatabaseNavigator();
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("bench"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        entry.SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("0"));
        // The navigator gets a connection of its own, given up by release below, while maker stays
        // with main for the final drop.
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, g_file);
        c->Connect();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(nullptr, &entry, c.release());
        n->resize(360, 900);
        n->show();
        QCoreApplication::processEvents();
        TNavTreeNode* root = n->TreeModel()->Root(0);
        QTemporaryDir scripts;

        std::printf("  %-46s %9s   %9s\n", "", "navigator", "isql-fb -i");
        // Selectivity of every user index, from the schema's menu
        n->tvstDatabase->SetFocusedNode(root);
        double t0 = Now();
        n->aRecomputeIndexSelectivityExecute();
        const double ours = Now() - t0;
        // One transaction, as the navigator's (isql-fb commits every DDL statement unless told not to)
        QString script = QStringLiteral("SET AUTODDL OFF;\n");
        for (const QString& name : indices) script += QStringLiteral("SET STATISTICS INDEX ") + n->GetDefaultSchema()->GetObjectDelimitedName(name, false) + QStringLiteral(";\n");
        script += QStringLiteral("COMMIT;\n");
        WriteFile(scripts.filePath(QStringLiteral("selectivity.sql")), script);
        const double theirs = RunIsqlScript(scripts.filePath(QStringLiteral("selectivity.sql")));
        // A ratio above 1 means the navigator was slower: 3 s against 2 s prints x1.50. When
        // isql-fb failed, theirs is -1 and the ratio prints as x0.00.
        std::printf("  %-46s %8.3f s  %8.3f s  x%.2f\n", qPrintable(QStringLiteral("selectivity of %1 indices").arg(indices.size())), ours,
                    theirs, theirs > 0 ? ours / theirs : 0.0);

        // Re-compile of every procedure: the same ALTER statements, one commit each
        IKLR_Schema* schema = n->GetDefaultSchema();
        TKLR_InterfaceList* procedures = schema->GetStoredProcedures();
        // Procedure bodies contain semicolons, so the terminator becomes ^ for the whole script.
        // With AUTODDL off, the COMMIT^ after each statement sets the transaction bounds. The
        // script is built before either clock starts, so extracting the DDL counts for neither
        // side.
        QString alters = QStringLiteral("SET AUTODDL OFF;\nSET TERM ^ ;\n");
        for (int i = 0; i < procedures->Count(); ++i) {
            auto* ddl = Supports<IKLR_DDLExtractable>(procedures->Get(i));
            TDDLList* list = ddl ? ddl->ExtractDDL({meoModified}) : nullptr;
            for (int k = 0; list && k < list->Count(); ++k) alters += list->Get(k)->SQL + QStringLiteral("^\nCOMMIT^\n");
        }
        alters += QStringLiteral("SET TERM ; ^\n");
        WriteFile(scripts.filePath(QStringLiteral("recompile.sql")), alters);
        // Focused again so that the second command starts from the root, whatever the first one
        // left focused.
        n->tvstDatabase->SetFocusedNode(root);
        t0 = Now();
        n->miRecompileAllProceduresClick();
        const double oursRecompile = Now() - t0;
        const double theirsRecompile = RunIsqlScript(scripts.filePath(QStringLiteral("recompile.sql")));
        std::printf("  %-46s %8.3f s  %8.3f s  x%.2f\n", qPrintable(QStringLiteral("re-compile of %1 procedures").arg(procedures->Count())),
                    oursRecompile, theirsRecompile, theirsRecompile > 0 ? oursRecompile / theirsRecompile : 0.0);
        // A failed anchor is only reported; the exit code stays 0.
        if (theirs < 0 || theirsRecompile < 0) std::printf("  (isql-fb failed on a script)\n");
        // The navigator goes first, then events are processed until the job queue is empty.
        // Firebird refuses to drop a database that others are still attached to, so this has to
        // come before the drop below.
        delete n;
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_navigator_batch: %s\n", e.what());
        rc = 1;
    }
    // A failed drop has its own catch, so it is reported without hiding the result of the run: rc
    // keeps its value.
    try {
        if (maker) {
            if (!maker->GetConnected()) maker->Connect();
            maker->DropDatabase();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_navigator_batch: the database was not dropped: %s\n", e.what());
    }
    // The connection is destroyed while the modules are still loaded, so none of its clean-up runs
    // after the unload.
    maker.reset();
    MM_UnloadModules();
    return rc;
}
