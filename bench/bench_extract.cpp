// The metadata extraction of a whole database on the large InterBase/Firebird catalogue of
// bench_klro_ib (IBBenchDatabase.h: 1,000 tables of 10 columns with primary keys, 500 foreign
// keys, 1,000 indices, 1,000 triggers, 200 procedures), three roads side by side, each on a
// connection and schema of its own that start cold:
//   - the tree wizard's road without widgets: the Objects page's lists filled from the session,
//     every object of a fully checked tree collected, ExtractDDL with the wizard's options, the
//     script handed over to the script seam in one call (the tree widget itself is timed apart);
//   - the bare ExtractDDL of every list with the same options;
//   - the server's own extraction tool, isql-fb -x, on the same database (the anchor).
// It prints the times, their ratios, each script's lines and bytes and the peak memory, then runs
// the wizard's script into an empty database and counts the objects it made there.
//
//   bench_extract [env-file] [tables]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The databases are made in KLR_TEST_FB_DBDIR and dropped at the end.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include "BenchEnv.h"
#include "IBBenchDatabase.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "Tools/fExtractMetadata.h"
#include "Tools/uExtractMetadataRoad.h"
#include "uKLR_DB.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uSettings.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// Runs each phase in a transaction of its own and commits it before the next one starts, so that
// later phases can build on objects that are already committed, as foreign keys do on tables.
void RunPhases(TKLR_Connection* c, const klrbench::TIBBenchShape& shape) {
    for (const klrbench::TIBBenchPhase& phase : klrbench::IBBenchDatabasePhases(shape)) {
        const double p0 = Now();
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
        // Declared after the transaction it uses, so it is freed first; the one statement object
        // serves the whole phase.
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

// The kilobytes of the process's peak resident set (VmHWM)
long PeakKB() {
    // For a line such as "VmHWM:   123456 kB", mid(6) cuts the label, trimming and splitting leave
    // 123456. The answer is -1 if the file or the line is not there. The mark never falls during a
    // run, so a later reading includes the peaks of earlier steps.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Parsed like PeakKB, but VmRSS is the resident set at this moment and can fall again.
long CurrentKB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A session of one schema, as the navigator's database session answers the wizard
class TBenchSession : public TNonCountedObject, public virtual IKLR_DatabaseSession {
public:
    // The same schema is both the single entry of the list and the default schema. The session
    // keeps plain pointers to it, so the schema has to outlive the session.
    explicit TBenchSession(IKLR_Schema* schema) : m_schemas(otSchema), m_schema(schema) { m_schemas.Add(schema); }
    QString GetName() override { return QStringLiteral("bench"); }
    // The connection is the schema's own; SetConnection does nothing, so the session cannot drift
    // to another one.
    TKLR_Connection* GetConnection() override { return m_schema->GetConnection(); }
    void SetConnection(TKLR_Connection*) override {}
    TKLR_InterfaceList* GetSchemas() override { return &m_schemas; }
    IKLR_Schema* GetDefaultSchema() override { return m_schema; }
    // There is no navigator around this session, so code that gets it must cope with a null
    // database and a null server.
    IKLR_Database* GetDatabase() override { return nullptr; }
    IKLR_Server* GetServer() override { return nullptr; }
    void SetServer(IKLR_Server*) override {}
    IInterfaceList GetAllObjects(TKLR_ObjectType) override { return {}; }
    bool GetHasMultipleSchemas() override { return false; }
    void DeleteSession() override {}

private:
    TKLR_InterfaceList m_schemas;
    IKLR_Schema* m_schema;
};

// A connected schema on a connection of its own; freed in reverse order
struct TColdSchema {
    // Connects before the schema is asked for and bound. KLR_GetSchema answers null when the
    // module is missing, which becomes an exception; the destructor does not run then, but the
    // Connection member is still freed.
    explicit TColdSchema(const QString& file) {
        Connection = klrfbtest::NewServerConnection(ctInterBase, file);
        Connection->Connect();
        Schema = KLR_GetSchema(stInterBase);
        if (!Schema) throw Exception(QStringLiteral("the InterBase object module is not loaded"));
        Schema->SetConnection(Connection.get());
    }
    ~TColdSchema() {
        // The schema goes while its connection is still open. It is held by interface, so the
        // object behind it has to be fetched for freeing. The connection object itself is freed
        // last, by its unique_ptr.
        FreeObject(Schema->GetImplementor());
        Connection->Disconnect();
    }
    std::unique_ptr<TKLR_Connection> Connection;
    IKLR_Schema* Schema = nullptr;
};

// One row of the result table. Seconds is wall time, Bytes is the script's size in UTF-8 with line
// ends, and PeakKB belongs to this process or, for the anchor, to the tool.
struct TScriptFigures {
    double Seconds = 0;
    qsizetype Lines = 0, Bytes = 0;
    long PeakKB = 0;
};

TScriptFigures Figures(double seconds, const QStringList& lines, long peak) {
    TScriptFigures f;
    f.Seconds = seconds;
    f.Lines = lines.size();
    // The extra byte stands for the line end. A line of two ASCII letters and a line of one
    // two-byte letter count 3 + 3 = 6.
    for (const QString& l : lines) f.Bytes += l.toUtf8().size() + 1;
    f.PeakKB = peak;
    return f;
}

// A query without rows gives 0, because value(0) of an empty list is an empty string.
int CountOf(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql).value(0).toInt(); }

// Describes the user's objects in a database, so that the source and the rebuilt copy can be
// compared as text. A null system flag counts as a user object. The constraint kinds are named
// because the catalogue also lists NOT NULL there, and the index count includes the indices behind
// keys.
QString Counts(TKLR_Connection* c) {
    return QStringLiteral("%1 tables, %2 constraints (%3 foreign keys), %4 indices, %5 triggers, %6 procedures")
        .arg(CountOf(c, QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0")))
        .arg(CountOf(c, QStringLiteral("select count(*) from rdb$relation_constraints where rdb$constraint_type in "
                                       "('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK')")))
        .arg(CountOf(c, QStringLiteral("select count(*) from rdb$relation_constraints where rdb$constraint_type = 'FOREIGN KEY'")))
        .arg(CountOf(c, QStringLiteral("select count(*) from rdb$indices where coalesce(rdb$system_flag, 0) = 0")))
        .arg(CountOf(c, QStringLiteral("select count(*) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0")))
        .arg(CountOf(c, QStringLiteral("select count(*) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0")));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Gives the run an empty home of its own, set before the application starts and deleted when
    // main returns.
    qputenv("KELDARA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath().toUtf8());
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    // Puts the chosen path back into the environment, so code that looks up the variable itself
    // finds the same file, even when it came from the command line.
    qputenv("KLR_TEST_ENV_FILE", envFile.toUtf8());
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_extract: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    // The shape the extraction benchmark asks for: no CHECK or UNIQUE constraints beside the keys
    klrbench::TIBBenchShape shape;
    shape.CheckConstraints = 0;
    shape.UniqueConstraints = 0;
    if (argc > 2) {
        // The factor must be taken before Tables is overwritten on the next line. With 100 tables
        // instead of 1,000 it is 0.1, so 500 foreign keys become 50 and 200 procedures become 20;
        // fractions are cut off.
        const double f = std::atof(argv[2]) / shape.Tables;
        shape.Tables = std::atoi(argv[2]);
        for (int* v : {&shape.ForeignKeys, &shape.Indices, &shape.Triggers, &shape.Procedures}) *v = int(*v * f);
    }
    std::printf("bench_extract (%s build): %d tables of %d columns, %d foreign keys, %d indices, %d triggers, %d procedures\n",
                KLR_BENCH_BUILD_TYPE, shape.Tables, shape.ColumnsPerTable, shape.ForeignKeys, shape.Indices, shape.Triggers,
                shape.Procedures);
    KScriptedPrompter prompter;
    // These three must agree. Under the terminator ^^ the semicolons inside trigger and procedure
    // bodies do not end the statement, and the reset line is itself closed by ^^ because that is
    // still in force when it is read.
    cTerm = QStringLiteral("^^");
    cSetTerm = QStringLiteral("SET TERM ^^ ;");
    cResetTerm = QStringLiteral("SET TERM ; ^^");
    const QString dir = Env("KLR_TEST_FB_DBDIR");
    const QString file = QDir(dir).filePath(QStringLiteral("bench_extract_%1.fdb").arg(getpid()));
    const QString target = QDir(dir).filePath(QStringLiteral("bench_extract_%1_target.fdb").arg(getpid()));
    // A file left by an earlier process with the same id would stand in the way of creating the
    // database.
    QFile::remove(file);
    QFile::remove(target);
    int rc = 0;
    // Declared outside the try block so that the clean-up loop can drop both databases after an
    // exception as well.
    std::unique_ptr<TKLR_Connection> maker, targetMaker;
    try {
        maker = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(maker.get(), file);
        RunPhases(maker.get(), shape);
        // Kept as text now and printed at the end beside the counts of the rebuilt database.
        const QString sourceCounts = Counts(maker.get());
        // The wizard's options with every box at its default and the generators' values
        TExtractChoices choices;
        choices.SetGenerator = true;
        choices.Descriptions = true;

        // 1. The wizard's road without widgets
        QStringList handedOver;
        int handOvers = 0;
        // Catches the script in place of an editor. The lines are kept because they are later run
        // into the empty database, and the counter shows in the report how many calls the
        // hand-over took.
        ExtractScriptSeam().AppendScript = [&](QWidget*, const QStringList& lines) {
            handedOver = lines;
            ++handOvers;
            return true;
        };
        TScriptFigures wizard;
        double fillLists = 0, collect = 0, extract = 0, handOver = 0;
        {
            // The connecting happens before t0, so it is not part of the time. The session is
            // declared after the schema it points to and therefore goes first when the block ends.
            TColdSchema cold(file);
            TBenchSession session(cold.Schema);
            const double t0 = Now();
            const std::vector<TExtractTypeEntry> offered = ExtractMetadataOfferedTypes(&session);
            TExtractObjectLists lists(offered);
            // The first read of the object lists on this fresh schema, so the cost of the
            // catalogue queries lands in the lists figure.
            lists.Fill(&session, {});
            const double t1 = Now();
            TMetadataSelectionScope selection;
            // Takes every object of every offered type, which equals a tree with all boxes
            // checked.
            for (const TExtractTypeEntry& e : offered) AddObjectsToExtract(lists.List(e.Type), selection.Lists);
            const double t2 = Now();
            TKLR_InterfaceList* tables = selection.Lists[otTable];
            const TMetadataExtractOptions options = TreeWizardOptions(choices, tables && tables->Count() > 0);
            // Needs the finished selection and comes before ExtractDDL; its time is counted in the
            // ExtractDDL figure.
            ReadCurrentValues(selection.Lists, options);
            std::unique_ptr<KStringList> script = ExtractDDL(cold.Schema, options, selection.Lists, nullptr, false);
            const double t3 = Now();
            // Goes through the seam set above, which fills handedOver before the next time is
            // taken.
            AppendExtractedScript(nullptr, script->Lines());
            const double t4 = Now();
            fillLists = t1 - t0;
            collect = t2 - t1;
            extract = t3 - t2;
            handOver = t4 - t3;
            // Covers the whole road from t0 to t4, the sum of the four parts. Counting the bytes
            // happens after t4 and is not timed.
            wizard = Figures(t4 - t0, handedOver, PeakKB());
        }
        // The tree widget on the same lists, apart: building it, checking every folder and
        // collecting from it
        double treeSeconds = 0;
        int treeObjects = 0;
        {
            TColdSchema cold(file);
            TBenchSession session(cold.Schema);
            TfrmExtractMetadata w(nullptr, &session, nullptr);
            w.FillObjects();  // reads the lists (warm for the timing below)
            // The clock starts after the first fill, so the second one measures the work of the
            // widget and not the catalogue queries.
            const double t0 = Now();
            w.FillObjects();
            w.SelectAllObjects(true);
            TMetadataSelectionScope selection;
            w.CollectChecked(selection.Lists);
            treeSeconds = Now() - t0;
            treeObjects = SelectionCount(selection.Lists);
        }
        // The lambda refers to locals of this block, so the seam is cleared once the last
        // hand-over is done.
        ExtractScriptSeam().AppendScript = nullptr;

        // 2. The bare ExtractDDL
        TScriptFigures bare;
        {
            const long before = CurrentKB();
            Q_UNUSED(before);
            TColdSchema cold(file);
            const double t0 = Now();
            TMetadataSelectionScope selection;
            // Goes through the full type table instead of the wizard's offer and filters it here:
            // the schema must support the type, and the types in DatabaseObjects are skipped.
            for (const TExtractTypeEntry& e : ExtractMetadataTypeTable())
                if (cold.Schema->GetSchemaOptions()->SupportsObjectType(e.Type) && !DatabaseObjects.Contains(e.Type)) {
                    TKLR_InterfaceList* list = cold.Schema->GetObjectList(e.Type);
                    // A null list ends the loop at once. Primary key constraints are passed over,
                    // while other constraints are collected like any other object.
                    for (int i = 0; list && i < list->Count(); ++i)
                        if (!(e.Type == otConstraint && Supports<IKLR_PrimaryKeyConstraint>(list->Get(i))))
                            AddObjectToExtract(list->Get(i), selection.Lists);
                }
            TKLR_InterfaceList* tables = selection.Lists[otTable];
            const TMetadataExtractOptions options = TreeWizardOptions(choices, tables && tables->Count() > 0);
            ReadCurrentValues(selection.Lists, options);
            std::unique_ptr<KStringList> script = ExtractDDL(cold.Schema, options, selection.Lists, nullptr, false);
            // No hand-over is included, unlike in the wizard's time. The peak can only equal or
            // exceed the wizard's, since both ran in this process.
            bare = Figures(Now() - t0, script->Lines(), PeakKB());
        }

        // 3. The server's own tool
        TScriptFigures anchor;
        bool haveAnchor = false;
        // An empty path means the tool is not on the PATH; the anchor row is then left out and the
        // ratios print as 0.00x.
        const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (!isql.isEmpty()) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The login goes by the environment, not the command line
            env.insert(QStringLiteral("ISC_USER"), Env("KLR_TEST_FB_USER"));
            env.insert(QStringLiteral("ISC_PASSWORD"), Env("KLR_TEST_FB_PASSWORD"));
            p.setProcessEnvironment(env);
            const QString db = QStringLiteral("%1/%2:%3").arg(Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_PORT"), file);
            const double t0 = Now();
            // The arguments go as a list without a shell, so the path needs no quoting. The
            // character set is fixed to UTF8 to match the decoding of the output below.
            p.start(isql, {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"), db});
            // Waits up to 600,000 ms, ten minutes. QProcess collects the output meanwhile, so the
            // tool does not stall on a full pipe.
            p.waitForFinished(600000);
            const double seconds = Now() - t0;
            const QByteArray out = p.readAllStandardOutput();
            if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
                haveAnchor = true;
                struct rusage children {};
                // Covers only children that have ended and been waited for, so it has to follow
                // waitForFinished. On Linux ru_maxrss is in kilobytes, the unit PeakKB uses.
                getrusage(RUSAGE_CHILDREN, &children);
                anchor = Figures(seconds, QString::fromUtf8(out).split(QLatin1Char('\n')), children.ru_maxrss);
                // Replaces the computed sum with the real size, because Figures adds a line end
                // for every piece of the split, including the one after the last newline.
                anchor.Bytes = out.size();
            } else {
                std::printf("  isql-fb -x failed: %s\n", p.readAllStandardError().constData());
            }
        } else {
            std::printf("  isql-fb is not installed: no anchor\n");
        }

        std::printf("\n  %-36s %9s %8s %10s %10s %12s\n", "", "time", "ratio", "lines", "bytes", "peak memory");
        // The ratio is taken against the anchor, whose own row therefore shows 1.00x; a road that
        // needs 3 s against 2 s shows 1.50x.
        auto row = [&](const char* name, const TScriptFigures& f, const char* memoryNote) {
            std::printf("  %-36s %8.3f s %7.2fx %10lld %10lld %9ld KB %s\n", name, f.Seconds,
                        haveAnchor && anchor.Seconds > 0 ? f.Seconds / anchor.Seconds : 0.0, (long long)f.Lines, (long long)f.Bytes,
                        f.PeakKB, memoryNote);
        };
        row("tree wizard's road (no widgets)", wizard, "(this process)");
        row("bare ExtractDDL", bare, "(this process, after the road)");
        if (haveAnchor) row("isql-fb -x (anchor)", anchor, "(the tool)");
        std::printf("\n  the wizard's road: lists %.3f s, collecting %.3f s, ExtractDDL %.3f s, hand-over %.3f s (%d call)\n", fillLists,
                    collect, extract, handOver, handOvers);
        std::printf("  the tree widget apart: fill, check all and collect %.3f s (%d objects)\n", treeSeconds, treeObjects);
        std::printf("  wizard's road / bare ExtractDDL: %.2fx\n", bare.Seconds > 0 ? wizard.Seconds / bare.Seconds : 0.0);

        // The wizard's script into an empty database
        targetMaker = klrfbtest::NewServerConnection(ctInterBase, target);
        klrfbtest::CreateDatabaseAndConnect(targetMaker.get(), target);
        {
            const double t0 = Now();
            std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(targetMaker.get(), true));
            // Declared after the transaction so that it is released before it.
            std::unique_ptr<TKLR_Script> script(KLR_GetScript(targetMaker.get()));
            script->SetTransaction(tr.get());
            script->GetScript().SetText(handedOver.join(QLatin1Char('\n')));
            tr->StartTransaction();
            script->Execute();
            // Statements in the script can end the transaction themselves, so the commit is made
            // only if one is still open.
            if (tr->GetInTransaction()) tr->Commit();
            std::printf("\n  the wizard's script run into an empty database in %.2f s\n", Now() - t0);
        }
        std::printf("  source database: %s\n", qPrintable(sourceCounts));
        std::printf("  made by the script: %s\n", qPrintable(Counts(targetMaker.get())));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_extract: %s\n", e.what());
        rc = 1;
    }
    // Runs after success and failure alike. Each database has its own try block, so trouble with
    // one does not keep the other from being dropped, and a connection that was never made is
    // skipped.
    for (std::unique_ptr<TKLR_Connection>* c : {&maker, &targetMaker}) {
        try {
            if (*c) {
                // Dropping needs an open attachment, so a connection that was lost or never opened
                // is connected first.
                if (!(*c)->GetConnected()) (*c)->Connect();
                (*c)->DropDatabase();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_extract: a database was not dropped: %s\n", e.what());
        }
        // Frees the connection even if the drop failed, so that none is left when the modules are
        // unloaded below.
        c->reset();
    }
    // Comes last because the schemas are served by a loaded module; by now they and both
    // connections are gone.
    MM_UnloadModules();
    return rc;
}
