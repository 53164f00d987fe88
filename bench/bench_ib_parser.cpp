// The InterBase procedure syntax check on a generated procedure body of about 2,000 lines
// (WHILE loops with IF..ELSE, FOR SELECT loops, DML and blocks with WHEN handlers), beside the
// Firebird test server's own compile of the same body (CREATE OR ALTER PROCEDURE through the
// InterBase connectivity library).
//   build-release/bench/bench_ib_parser [env file] [lines] [runs]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "BenchEnv.h"
#include "uFB_Library.h"
#include "uIBProcSyntaxChecker.h"
#include "uIBSDatabase.h"
#include "uIBSProcedure.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// One repetition of the body: 20 lines. The server allows 256 table references in a procedure,
// so only every third repetition reads and updates in a FOR SELECT.
QString Chunk(int k) {
    QString text = QStringLiteral(
                       "  I = 0;\n"
                       "  WHILE (I < 10) DO\n"
                       "  BEGIN\n"
                       "    I = I + 1;\n"
                       "    IF (I > 5 AND A1 < 1000) THEN A1 = A1 + I; ELSE A2 = A2 - I * 2;\n"
                       "    IF (A1 > A2) THEN\n"
                       "    BEGIN\n"
                       "      A2 = A2 + 1;\n"
                       "    END\n"
                       "    ELSE\n"
                       "      A1 = A1 - 1;\n"
                       "  END\n"
                       "  BEGIN\n"
                       "    INSERT INTO T3 (ID, S) VALUES (:I + %1, 'n');\n"
                       "    WHEN SQLCODE -803 DO A1 = A1 + 1;\n"
                       "    WHEN GDSCODE lock_conflict, GDSCODE deadlock DO A2 = A2 + 1;\n"
                       "  END\n")
                       .arg(k * 100);
    // Both branches must add three lines. With 2,000 lines asked for there are 100 repetitions:
    // 100 inserts plus 33 times two references make 166, while reading and updating in each
    // repetition would make 300 and pass the limit.
    if (k % 3 == 0)
        text += QStringLiteral(
            "  FOR SELECT ID, S FROM T3 WHERE ID > :I ORDER BY ID INTO :VID, :VS DO\n"
            "    UPDATE T3 SET S = :VS || 'x' WHERE ID = :VID;\n"
            "  VID = A1 - A2;\n");
    else
        text += QStringLiteral(
            "  VID = A1 + A2;\n"
            "  VS = 'c';\n"
            "  A1 = A1 + VID;\n");
    return text;
}

// Builds header, repetitions and a two-line ending. The length is rounded up to whole repetitions:
// 2,000 asked for gives 8 + 100 * 20 + 2 = 2,010 lines, and 10 or fewer gives just the 10 lines of
// header and ending. R is not declared here, since main supplies it as the output parameter.
QString Body(int lines) {
    QString body = QStringLiteral(
        "DECLARE VARIABLE I INTEGER;\n"
        "DECLARE VARIABLE A1 INTEGER;\n"
        "DECLARE VARIABLE A2 INTEGER;\n"
        "DECLARE VARIABLE VID INTEGER;\n"
        "DECLARE VARIABLE VS VARCHAR(20);\n"
        "BEGIN\n"
        "  A1 = 0;\n"
        "  A2 = 0;\n");
    // The number of header lines above; it has to change together with them.
    int n = 8;
    for (int k = 1; n < lines - 2; ++k, n += 20) body += Chunk(k);
    // No line break follows END, which is why main adds one to the count of line breaks when it
    // prints the length.
    body += QStringLiteral("  R = A1 + A2 + VID;\nEND");
    return body;
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty. For an
// even count it answers the upper of the two middle values: with 20 runs, the 11th smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs one statement in a transaction of its own. The commit belongs to the call, so the server
// times measured below include it.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(sql);
    tr->StartTransaction();
    st->Execute();
    tr->Commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int lines = argc > 2 ? std::atoi(argv[2]) : 2000;
    // At least one run, because Median and min_element need an element.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_ib_parser: the Firebird test server is not up (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    // Registers the InterBase entry points before a connection of that type is asked for.
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctInterBase));

    const QString body = Body(lines);
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_ibparser_%1.fdb").arg(getpid()));
    const QString server = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT");
    // Lives outside the try block, because the cleanup at the end needs it after success and
    // failure alike.
    std::unique_ptr<TKLR_Connection> conn(KLR_GetConnection(ctInterBase));
    int result = 0;
    try {
        conn->SetServerName(server);
        conn->SetProtocol(QStringLiteral("2"));
        conn->SetUserName(Env("KLR_TEST_FB_USER"));
        conn->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        conn->SetDatabaseName(file);
        conn->SetSQLDialect(3);
        KStringList params;
        params.Add(QStringLiteral("create database '%1:%2' user '%3' password '%4' page_size 8192 default character set UTF8")
                       .arg(server, file, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
        conn->SetParams(params);
        conn->CreateDatabase();
        // The create text was meant for CreateDatabase alone and is cleared before the normal
        // connect.
        conn->SetParams(KStringList());
        conn->Connect();
        // The body refers to T3, so the table has to be committed before the server can compile
        // the procedure.
        Exec(conn.get(), QStringLiteral("create table t3 (id integer not null primary key, s varchar(20))"));

        // A plain pointer, released by FreeObject below once the procedure using it is gone.
        TIBSDatabase* schema = new TIBSDatabase;
        schema->SetConnection(conn.get());
        auto proc = std::make_unique<TIBSProcedure>();
        proc->SetSchema(schema);
        // The setters run between Loading and Loaded, for the procedure as for its parameter. The
        // parameter is completed and added before the procedure itself is closed.
        proc->Loading();
        proc->SetName(QStringLiteral("BENCH_P"));
        proc->SetSource(body);
        // R is what the last statement of the body assigns. The DDL for the server declares the
        // same output in its RETURNS clause, so both sides see the same procedure.
        auto* r = new TIBSProcedureParameter(proc.get());
        r->Loading();
        r->SetName(QStringLiteral("R"));
        r->SetParameterType(rptOut);
        r->SetDatatype(dtInt32);
        r->Loaded();
        proc->AddParameter(r);
        proc->Loaded();

        // The syntax check, the first run included
        IPtr<TProcSyntaxChecker> checker(new TProcSyntaxChecker(proc.get()));
        std::vector<double> checks;
        for (int i = 0; i < runs; ++i) {
            // Only the check is on the clock; creating the checker is not, and the same checker
            // serves all runs.
            const double t0 = Now();
            checker->PerformSyntaxCheck();
            checks.push_back(Now() - t0);
        }
        // Read after the loop, so the counts and the error flag describe the last run.
        const int tokens = checker->Parser()->Words.Count();
        const int statements = int(checker->Parser()->GetFlatStatementList().size());
        const bool errors = checker->GetHasMessages({mlError});

        // The server's compile of the same body
        std::vector<double> compiles;
        // CREATE OR ALTER lets the same text run repeatedly: the first execution creates the
        // procedure, the later ones replace it.
        const QString ddl = QStringLiteral("create or alter procedure BENCH_P returns (R integer) as\n") + body;
        // A quarter of the runs, but no fewer than three: 20 runs give 5 compiles, 4 runs give 3.
        for (int i = 0; i < std::max(3, runs / 4); ++i) {
            const double t0 = Now();
            Exec(conn.get(), ddl);
            compiles.push_back(Now() - t0);
        }

        std::printf("bench_ib_parser (%s build): a body of %d lines, %d tokens, %d statements%s\n", KLR_BENCH_BUILD_TYPE,
                    int(body.count(QLatin1Char('\n'))) + 1, tokens, statements,
                    errors ? " (the check reports errors!)" : "");
        std::printf("  %-58s %9.2f ms (median of %zu, min %.2f)\n", "TProcSyntaxChecker::PerformSyntaxCheck",
                    Median(checks) * 1000, checks.size(), *std::min_element(checks.begin(), checks.end()) * 1000);
        std::printf("  %-58s %9.2f ms (median of %zu, min %.2f)\n",
                    "server: CREATE OR ALTER PROCEDURE, committed (anchor)", Median(compiles) * 1000, compiles.size(),
                    *std::min_element(compiles.begin(), compiles.end()) * 1000);
        // Below 1 means the check took less time than the server's compile.
        std::printf("  ratio check / server compile: %.2f\n", Median(checks) / Median(compiles));
        // Released against the order of creation: the checker works on the procedure, and the
        // procedure on the schema.
        checker = nullptr;
        proc.reset();
        FreeObject(schema);
        // The numbers are still printed when the check reports errors, but the exit code tells a
        // script not to rely on them.
        if (errors) result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ib_parser: %s\n", qPrintable(DebugExceptionMessage(e)));
        result = 1;
    }
    try {
        // Reached on both paths. If the drop throws, the file is deleted directly instead.
        if (conn->GetConnected()) conn->DropDatabase();
    } catch (const std::exception&) {
        QFile::remove(file);
    }
    return result;
}
