// One code completion request of the InterBase module (or, with "fb", of the Firebird module) at
// the end of a 5,000-line script, over the schema of a Firebird database of 1,000 tables
// (IBBenchDatabase.h), beside the time the module's SQL tokenizer alone takes for the same text
// (the figure bench_tokenizer measures). The editor pops the list up after 500 ms, so a request
// should stay well below that.
//   bench_ib_insight [env file] [tables] [ib|fb]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "BenchEnv.h"
#include "BenchInsight.h"
#include "IBBenchDatabase.h"
#include "KlrFirebirdConnectionSupport.h"
#include "uFBSQLInsight.h"
#include "uFBSchema.h"
#include "uFBTokenizer.h"
#include "uIBSDatabase.h"
#include "uIBSQLInsight.h"
#include "uIBTokenizer.h"
#include "uKLR_DB.h"
#include "uKLR_Database.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Object.h"
#include "uSQLTokenizer.h"
#include "uTokenizer.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// Answers the insight code's question for a default schema with the one main built. Schema is
// borrowed from main's unique_ptr, so no request may run once that pointer has been reset.
class TBenchDatabase : public TKLR_Database {
public:
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetDefaultSchema() override { return Schema; }
};

QStringList Script(int tables) { return klrbench::InsightScript(5000, tables, [](int i) { return klrbench::IBBenchTable(i); }); }

// Each phase commits before the next one starts, because objects made by DDL can be relied on by
// later statements only after the commit. An exception from Execute skips the commit and ends in
// main's catch.
void RunPhases(TKLR_Connection* c, const klrbench::TIBBenchShape& shape) {
    for (const klrbench::TIBBenchPhase& phase : klrbench::IBBenchDatabasePhases(shape)) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        for (const QString& sql : phase.Statements) {
            st->GetSQL().SetText(sql);
            st->Execute();
        }
        tr->Commit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The default is relative to the executable, not to the working directory, and a value set by
    // the caller wins.
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin")).toLocal8Bit());
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    // Puts the chosen path back into the environment, so that later readers in this process see
    // the same file even when it came from the command line.
    qputenv("KLR_TEST_ENV_FILE", envFile.toUtf8());
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_ib_insight: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    klrbench::TIBBenchShape shape;
    if (argc > 2) shape.Tables = std::atoi(argv[2]);
    // Only the exact word "fb" selects Firebird. The flag picks connection type, schema class,
    // tokenizer and insight class, and these four must agree.
    const bool firebird = argc > 3 && qstrcmp(argv[3], "fb") == 0;
    shape.Triggers = shape.Procedures = 0;
    // The process id keeps parallel runs apart; the remove below clears a leftover of an earlier
    // process that had the same id.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_insight_%1.fdb").arg(getpid()));
    QFile::remove(file);
    int rc = 0;
    // Declared outside the try block so that the catch below can still drop the database.
    auto conn = klrfbtest::NewServerConnection(firebird ? ctFirebird : ctInterBase, file);
    try {
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        RunPhases(conn.get(), shape);
        // The schema is released through FreeObject, hence the explicit deleter type. The casts
        // give both branches of the conditional one common type.
        std::unique_ptr<TKLR_Schema, void (*)(TKLR_Schema*)> schema(
            firebird ? static_cast<TKLR_Schema*>(new TFBSchema) : static_cast<TKLR_Schema*>(new TIBSDatabase),
            [](TKLR_Schema* s) { FreeObject(s); });
        schema->SetConnection(conn.get());
        TBenchDatabase database;
        database.Schema = schema.get();
        const QStringList lines = Script(shape.Tables);
        const QString text = lines.join(u'\n');
        // One past the last character, counted from 1 in both directions: a last line of 12
        // characters in 5,000 lines gives (13, 5000).
        const QPoint caret(int(lines.last().size()) + 1, int(lines.size()));

        // The anchor: the tokenizer alone over the same text
        double tokenize = 1e9;
        // The best of five runs counts, which filters out disturbance by other processes; 1e9
        // merely loses to the first real time.
        for (int i = 0; i < 5; ++i) {
            const double t0 = Now();
            std::unique_ptr<TTokenizer> t = firebird ? std::unique_ptr<TTokenizer>(TTokenizer::Create<TFbSQLTokenizer>(text))
                                                     : std::unique_ptr<TTokenizer>(TTokenizer::Create<TIBSQLTokenizer>(text));
            TTokenString tokens(*t, {tsoSkipWhitespace, tsoSkipComment});
            tokenize = std::min(tokenize, Now() - t0);
        }
        std::unique_ptr<TIBFSQLInsight> module =
            firebird ? std::unique_ptr<TIBFSQLInsight>(new TFbSQLInsight) : std::unique_ptr<TIBFSQLInsight>(new TIBSQLInsight);
        TIBFSQLInsight& insight = *module;
        // All requests share one insight object and one schema, so whatever the first request
        // loaded there is available to the warm ones. The item count comes back through the
        // reference and is overwritten each time.
        auto request = [&](int& count) { return klrbench::InsightRequest(insight, &database, lines, caret, count); };
        int count = 0;
        const double first = request(count);  // reads the relations and the two tables' columns
        double warm = 1e9;
        for (int i = 0; i < 5; ++i) warm = std::min(warm, request(count));
        std::printf("bench_ib_insight (%s build, %s module): %d lines, %lld characters, %d tables\n", KLR_BENCH_BUILD_TYPE,
                    firebird ? "Firebird" : "InterBase", int(lines.size()), (long long)text.size(), shape.Tables);
        std::printf("  completion request, first (lists read)  %8.1f ms\n", first * 1000);
        std::printf("  completion request, warm                %8.1f ms   (%d items)\n", warm * 1000, count);
        std::printf("  anchor: tokenizing the same text        %8.1f ms\n", tokenize * 1000);
        std::printf("  popup delay of the editor                 500.0 ms\n");
        // The schema works on the connection, so it goes first, while the database still exists.
        schema.reset();
        conn->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ib_insight: %s\n", e.what());
        rc = 1;
        try {
            // Unwinding has already freed the schema here. A second failure is swallowed, so the
            // first message and rc stand.
            if (conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    return rc;
}
