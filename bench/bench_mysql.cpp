// The MySQL connectivity library against the `mariadb` command-line client on the MariaDB test
// server: all rows of a 1,000,000-row table fetched through a cursor (the client writes the same
// select to /dev/null), and a script of 100,000 INSERT statements in one transaction (the client
// reads it from standard input). Then one prepared INSERT of an integer and a short text run
// 20,000 times in one transaction, through the library and through a bare client loop over the
// prepared-statement API; and a forward fetch of 10,000,000 rows through a cursor and through a
// bare mysql_use_result loop, with the peak resident memory each added. Prints seconds, rows
// per second and the ratios.
//
//   bench_mysql [env-file] [rows] [inserts] [sections]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). `sections` is a comma-separated choice of fetch, script, prepared and
// stream (default: all). KLR_BENCH_PREPARED_ROWS and KLR_BENCH_STREAM_ROWS change the counts of
// the last two.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <cstring>
#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryFile>

#include "uMY_Library.h"

#include "BenchEnv.h"

namespace {

using klrbench::Env;
using klrbench::ReadEnvFile;

// CPU seconds (user and system) of this process, or of its finished children
double Cpu(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

using klrbench::Now;

const QString kDb = QStringLiteral("klrtest_bench");

// Peak resident memory of this process so far, in MiB
double PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

[[noreturn]] void Die(MYSQL* my, const char* what) {
    std::fprintf(stderr, "bench_mysql: %s: %s\n", what, mysql_error(my));
    std::exit(1);
}

// A bare client connection to the benchmark database
MYSQL* BareConnect() {
    MYSQL* my = mysql_init(nullptr);
    unsigned proto = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &proto);
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray host = Env("KLR_TEST_MYSQL_HOST").toUtf8(), user = Env("KLR_TEST_MYSQL_USER").toUtf8(),
                     pw = Env("KLR_TEST_MYSQL_PASSWORD").toUtf8(), db = kDb.toUtf8();
    if (!mysql_real_connect(my, host.constData(), user.constData(), pw.constData(), db.constData(),
                            Env("KLR_TEST_MYSQL_PORT").toUInt(), nullptr, 0))
        Die(my, "connect");
    return my;
}

// The prepared INSERT through the client library alone: bound buffers, one execute per row
double BarePreparedInsert(int rows) {
    MYSQL* my = BareConnect();
    if (mysql_query(my, "START TRANSACTION")) Die(my, "start");
    MYSQL_STMT* st = mysql_stmt_init(my);
    const char* sql = "INSERT INTO pi (id, name) VALUES (?, ?)";
    if (mysql_stmt_prepare(st, sql, (unsigned long)std::strlen(sql))) Die(my, "prepare");
    int id = 0;
    char name[32];
    unsigned long nameLen = 0;
    MYSQL_BIND b[2];
    std::memset(b, 0, sizeof b);
    b[0].buffer_type = MYSQL_TYPE_LONG;
    b[0].buffer = &id;
    b[1].buffer_type = MYSQL_TYPE_STRING;
    b[1].buffer = name;
    b[1].buffer_length = sizeof name;
    b[1].length = &nameLen;
    if (mysql_stmt_bind_param(st, b)) Die(my, "bind");
    const double t0 = Now();
    for (int i = 1; i <= rows; ++i) {
        id = i;
        nameLen = (unsigned long)std::snprintf(name, sizeof name, "row %d", i);
        if (mysql_stmt_execute(st)) Die(my, "execute");
    }
    if (mysql_query(my, "COMMIT")) Die(my, "commit");
    const double t = Now() - t0;
    mysql_stmt_close(st);
    mysql_close(my);
    return t;
}

// The same INSERT through the library, as a new user of it writes it
double LayerPreparedInsert(TKLR_Connection* c, int rows) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(c->NewStatement());
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(QStringLiteral("INSERT INTO pi (id, name) VALUES (?, ?)"));
    st->Prepare();
    const double t0 = Now();
    tr->StartTransaction();
    for (int i = 1; i <= rows; ++i) {
        st->SetParamAsInteger(0, i);
        st->SetParamAsString(1, QStringLiteral("row %1").arg(i));
        st->Execute();
    }
    tr->Commit();
    return Now() - t0;
}

// Rows of a forward select read by a bare mysql_use_result loop; `check` keeps the loop honest
long BareStream(const QByteArray& select, int64_t* check) {
    MYSQL* my = BareConnect();
    if (mysql_real_query(my, select.constData(), (unsigned long)select.size())) Die(my, "query");
    MYSQL_RES* res = mysql_use_result(my);
    if (!res) Die(my, "use_result");
    long n = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        ++n;
        *check += row[0] ? row[0][0] : 0;
    }
    if (mysql_errno(my)) Die(my, "fetch");
    mysql_free_result(res);
    mysql_close(my);
    return n;
}

TKLR_Connection* Connect() {
    TKLR_Connection* c = KLR_GetConnection(ctMySQL);
    c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
    c->SetDatabaseName(kDb);
    c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    c->Connect();
    return c;
}

// Runs the mariadb client with `args`, standard input from `in` (or nothing), output to
// /dev/null; answers the seconds it took, or -1
double RunClient(const QStringList& args, const QString& in) {
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        if (!in.isEmpty()) {
            const int fd = open(in.toLocal8Bit().constData(), O_RDONLY);
            dup2(fd, 0);
        }
        setenv("MYSQL_PWD", Env("KLR_TEST_MYSQL_PASSWORD").toLocal8Bit().constData(), 1);
        std::vector<QByteArray> store;
        std::vector<char*> argv;
        store.push_back("mariadb");
        for (const QString& a : args) store.push_back(a.toLocal8Bit());
        for (QByteArray& s : store) argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp("mariadb", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

QStringList ClientArgs() {
    return {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h") + Env("KLR_TEST_MYSQL_HOST"),
            QStringLiteral("-P") + Env("KLR_TEST_MYSQL_PORT"), QStringLiteral("-u") + Env("KLR_TEST_MYSQL_USER"),
            QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-D") + kDb};
}

}  // namespace

int main(int argc, char** argv) {
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int inserts = argc > 3 ? std::atoi(argv[3]) : 100000;
    const QStringList sections = (argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("fetch,script,prepared,stream"))
                                     .split(QLatin1Char(','));
    const int preparedRows = qEnvironmentVariableIsSet("KLR_BENCH_PREPARED_ROWS") ? qEnvironmentVariableIntValue("KLR_BENCH_PREPARED_ROWS") : 20000;
    const int streamRows = qEnvironmentVariableIsSet("KLR_BENCH_STREAM_ROWS") ? qEnvironmentVariableIntValue("KLR_BENCH_STREAM_ROWS") : 10000000;
    if (Env("KLR_TEST_MYSQL_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_mysql: no MariaDB test server (run scripts/test-servers start; env file %s)\n",
                     qPrintable(envFile));
        return 1;
    }
    std::printf("bench_mysql (%s build): %d rows, %d inserts\n", KLR_BENCH_BUILD_TYPE, rows, inserts);
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());

    try {
        {
            TKLR_Connection* c = KLR_GetConnection(ctMySQL);
            c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
            c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
            c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
            c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
            c->Connect();
            c->ExecuteDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + kDb);
            delete c;
        }
        std::unique_ptr<TKLR_Connection> c(Connect());
        if (sections.contains(QStringLiteral("fetch"))) {
        c->ExecuteDirect(QStringLiteral("CREATE OR REPLACE TABLE big (id INT PRIMARY KEY, name VARCHAR(40), "
                                        "amount DECIMAL(10,2), created DATETIME, note VARCHAR(20))"));
        const double f0 = Now();
        c->ExecuteDirect(QStringLiteral("INSERT INTO big SELECT seq, CONCAT('name of row ', seq), seq / 100, "
                                        "'2024-01-01' + INTERVAL seq SECOND, IF(MOD(seq, 3) = 0, NULL, 'note') "
                                        "FROM seq_1_to_%1").arg(rows));
        std::printf("  table filled in %.2f s\n", Now() - f0);
        const QString select = QStringLiteral("SELECT id, name, amount, created, note FROM big");

        // 1. fetch through a cursor
        double best = 1e9, bestRead = 1e9;
        for (int run = 0; run < 3; ++run) {
            for (bool read : {false, true}) {
                std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
                q->GetSQL().SetText(select);
                const double t0 = Now();
                q->Open();
                long n = 0;
                qint64 check = 0;
                const int cols = q->GetFieldCount();
                for (; !q->GetEof(); q->Next()) {
                    if (read)
                        for (int i = 0; i < cols; ++i)
                            if (!q->FieldIsNull(i)) check += q->GetFieldAsString(i).size();
                    ++n;
                }
                q->Close();
                const double t = Now() - t0;
                if (n != rows) std::fprintf(stderr, "  fetched %ld rows, expected %d\n", n, rows);
                (read ? bestRead : best) = std::min(read ? bestRead : best, t);
                (void)check;
            }
        }
        double client = 1e9;
        for (int run = 0; run < 3; ++run) {
            QStringList args = ClientArgs();
            args << QStringLiteral("-e") << select;
            const double t = RunClient(args, QString());
            if (t < 0) {
                std::fprintf(stderr, "  the mariadb client failed\n");
                break;
            }
            client = std::min(client, t);
        }
        std::printf("  fetch %d rows: cursor %.3f s (%.0f rows/s), cursor reading every value as text %.3f s, "
                    "mariadb client %.3f s\n",
                    rows, best, rows / best, bestRead, client);
        std::printf("  ratio client/cursor: %.2f (fetch), %.2f (fetch and read as text)\n", client / best, client / bestRead);
        }

        if (sections.contains(QStringLiteral("script"))) {
        // 2. a script of INSERT statements
        QTemporaryFile file;
        file.open();
        QString script;
        script.reserve(inserts * 60);
        // one transaction, so both sides measure statements rather than the log flush of a commit each
        script += QStringLiteral("START TRANSACTION;\n");
        for (int i = 1; i <= inserts; ++i)
            script += QStringLiteral("INSERT INTO script_t VALUES (%1, 'row %1', %1.25);\n").arg(i);
        script += QStringLiteral("COMMIT;\n");
        file.write(script.toUtf8());
        file.flush();
        c->ExecuteDirect(QStringLiteral("CREATE OR REPLACE TABLE script_t (id INT PRIMARY KEY, name VARCHAR(20), v DECIMAL(10,2))"));
        std::unique_ptr<TKLR_Script> s(KLR_GetScript(c.get()));
        // turn about, best of two each, so neither side profits from a warmer server
        double ours = 1e9, theirs = 1e9, oursCpu = 0, theirsCpu = 0;
        for (int run = 0; run < 2; ++run) {
            c->ExecuteDirect(QStringLiteral("TRUNCATE TABLE script_t"));
            s->GetScript().SetText(script);
            const double t0 = Now(), c0 = Cpu();
            s->Execute();
            ours = std::min(ours, Now() - t0);
            oursCpu = Cpu() - c0;
            c->ExecuteDirect(QStringLiteral("TRUNCATE TABLE script_t"));
            const double cc0 = Cpu(RUSAGE_CHILDREN);
            const double t = RunClient(ClientArgs(), file.fileName());
            theirsCpu = Cpu(RUSAGE_CHILDREN) - cc0;
            if (t >= 0) theirs = std::min(theirs, t);
        }
        std::printf("  script of %d INSERTs: script executor %.3f s (%.0f statements/s), mariadb < script %.3f s\n",
                    inserts, ours, inserts / ours, theirs);
        std::printf("  ratio client/executor: %.2f (CPU: executor %.3f s, client %.3f s)\n", theirs / ours, oursCpu,
                    theirsCpu);
        }

        // 3. one prepared INSERT executed many times in one transaction
        if (sections.contains(QStringLiteral("prepared"))) {
            c->ExecuteDirect(QStringLiteral("CREATE OR REPLACE TABLE pi (id INT PRIMARY KEY, name VARCHAR(20))"));
            double layer = 1e9, bare = 1e9, layerCpu = 1e9, bareCpu = 1e9;
            for (int run = 0; run < 5; ++run) {
                c->ExecuteDirect(QStringLiteral("TRUNCATE TABLE pi"));
                double c0 = Cpu();
                layer = std::min(layer, LayerPreparedInsert(c.get(), preparedRows));
                layerCpu = std::min(layerCpu, Cpu() - c0);
                c->ExecuteDirect(QStringLiteral("TRUNCATE TABLE pi"));
                c0 = Cpu();
                bare = std::min(bare, BarePreparedInsert(preparedRows));
                bareCpu = std::min(bareCpu, Cpu() - c0);
            }
            std::printf("  prepared INSERT x %d in one transaction: library %.0f rows/s, bare client loop %.0f rows/s, "
                        "ratio %.2f (aim: at most 1.25); CPU of this process %.2f us/row against %.2f us/row\n",
                        preparedRows, preparedRows / layer, preparedRows / bare, layer / bare, 1e6 * layerCpu / preparedRows,
                        1e6 * bareCpu / preparedRows);
        }

        // 4. a forward fetch far larger than a stored result should take
        if (sections.contains(QStringLiteral("stream"))) {
            c->ExecuteDirect(QStringLiteral("CREATE OR REPLACE TABLE stream_big (id INT PRIMARY KEY, name VARCHAR(20))"));
            const double f0 = Now();
            c->ExecuteDirect(QStringLiteral("INSERT INTO stream_big SELECT seq, CONCAT('row ', seq) FROM seq_1_to_%1").arg(streamRows));
            std::printf("  stream table of %d rows filled in %.2f s\n", streamRows, Now() - f0);
            const QString select = QStringLiteral("SELECT id, name FROM stream_big");
            const double peak0 = PeakMiB();
            std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
            q->GetSQL().SetText(select);
            double t0 = Now();
            q->Open();
            long n = 0;
            int64_t check = 0;
            for (; !q->GetEof(); q->Next()) {
                check += q->GetFieldAsInt64(0);
                ++n;
            }
            q->Close();
            const double cursorTime = Now() - t0;
            const double peak1 = PeakMiB();
            t0 = Now();
            const long bareRows = BareStream(select.toUtf8(), &check);
            const double bareTime = Now() - t0;
            const double peak2 = PeakMiB();
            if (n != streamRows || bareRows != streamRows)
                std::fprintf(stderr, "  fetched %ld and %ld rows, expected %d\n", n, bareRows, streamRows);
            std::printf("  forward fetch of %d rows: cursor %.3f s (%.0f rows/s), peak memory +%.1f MiB; bare "
                        "mysql_use_result loop %.3f s (%.0f rows/s), peak memory +%.1f MiB beyond; ratio %.2f\n",
                        streamRows, cursorTime, n / cursorTime, peak1 - peak0, bareTime, bareRows / bareTime,
                        std::max(0.0, peak2 - peak1), cursorTime / bareTime);
            c->ExecuteDirect(QStringLiteral("DROP TABLE stream_big"));
        }
        c->ExecuteDirect(QStringLiteral("DROP DATABASE ") + kDb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_mysql: %s\n", e.what());
        return 1;
    }
    return 0;
}
