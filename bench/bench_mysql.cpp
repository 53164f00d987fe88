// The MySQL connectivity library against the `mariadb` command-line client on the MariaDB test
// server: all rows of a 1,000,000-row table fetched through a cursor (the client writes the same
// select to /dev/null), and a script of 100,000 INSERT statements in one transaction (the client
// reads it from standard input). Prints seconds, rows per second and the ratios.
//
//   bench_mysql [env-file] [rows] [inserts]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env).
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

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryFile>

#include "uMY_Library.h"

namespace {

std::map<QString, QString> g_env;

QString Env(const char* name) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? g_env[QString::fromLatin1(name)] : v;
}

void ReadEnvFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf(u'=');
        if (eq <= 0 || line.startsWith(u'#')) continue;
        QString v = line.mid(eq + 1);
        if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'')) v = v.mid(1, v.size() - 2);
        g_env[line.left(eq)] = v;
    }
}

// CPU seconds (user and system) of this process, or of its finished children
double Cpu(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

const QString kDb = QStringLiteral("klrtest_bench");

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
        c->ExecuteDirect(QStringLiteral("DROP DATABASE ") + kDb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_mysql: %s\n", e.what());
        return 1;
    }
    return 0;
}
