// The Firebird connectivity library against a bare client-library loop and the isql-fb tool on
// the Firebird test server: all rows of a 1,000,000-row table of 5 columns fetched through a
// dataset (rows cached in its data set), through the legacy API with native buffers and no
// conversion, and by isql-fb writing the select to /dev/null; then a script of 100,000 INSERT
// statements run by the script executor and by isql-fb -i. Then one prepared INSERT of an
// integer and a short text executed 20,000 times in one transaction, through the library and
// through a bare isc_dsql_execute loop, over TCP and on an embedded database of its own. Prints
// seconds, rows per second and the ratios.
//
//   bench_fb [env-file] [rows] [inserts] [sections]
// `sections` is a comma-separated choice of fetch, script and prepared (default: all);
// KLR_BENCH_PREPARED_ROWS changes the count of the last.
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>

#include <ibase.h>

#include "BenchFbBareLoop.h"
#include "uFB_Library.h"

#include "BenchEnv.h"

namespace {

using klrbench::Env;
using klrbench::ReadEnvFile;

using klrbench::Now;

// CPU seconds (user and system) of this process so far: on a loaded machine the steadier figure
double Cpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QString g_file;

QString Server() { return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"); }
QString AttachName() { return Server() + QLatin1Char(':') + g_file; }

std::unique_ptr<TKLR_Connection> NewConnection() {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    c->SetServerName(Server());
    c->SetProtocol(QStringLiteral("2"));
    c->SetUserName(Env("KLR_TEST_FB_USER"));
    c->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    c->SetDatabaseName(g_file);
    return c;
}

void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->GetSQL().SetText(sql);
    st->Execute();
}

// isql-fb with `args` on the benchmark database, standard input from `in` (or none), output to
// /dev/null; the password goes through the environment, not the command line. Answers the
// seconds it took, or -1.
double RunIsql(const QStringList& args, const QString& in) {
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        if (!in.isEmpty()) {
            const int fd = open(in.toLocal8Bit().constData(), O_RDONLY);
            dup2(fd, 0);
        }
        setenv("ISC_USER", Env("KLR_TEST_FB_USER").toLocal8Bit().constData(), 1);
        setenv("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD").toLocal8Bit().constData(), 1);
        std::vector<QByteArray> store;
        store.push_back("isql-fb");
        store.push_back("-q");
        for (const QString& a : args) store.push_back(a.toLocal8Bit());
        store.push_back(AttachName().toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& s : store) argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp("isql-fb", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

using klrbench::Die;

// The prepared INSERT through the client library alone on `attachName` (`config` an
// isc_dpb_config text, or empty): two bound input variables, one isc_dsql_execute per row
double BarePreparedInsert(const QByteArray& attachName, const QByteArray& config, int rows) {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    std::vector<char> dpb{isc_dpb_version1};
    auto put = [&](char tag, const QByteArray& v) {
        dpb.push_back(tag);
        dpb.push_back(char(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    put(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toUtf8());
    put(isc_dpb_password, Env("KLR_TEST_FB_PASSWORD").toUtf8());
    put(isc_dpb_lc_ctype, "UTF8");
    if (!config.isEmpty()) put(isc_dpb_config, config);
    if (isc_attach_database(st, short(attachName.size()), attachName.constData(), &db, short(dpb.size()), dpb.data()))
        Die(st, "attach");
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    if (isc_dsql_allocate_statement(st, &db, &stmt)) Die(st, "allocate");
    const double t0 = Now();
    if (isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb)) Die(st, "start");
    if (isc_dsql_prepare(st, &tr, &stmt, 0, "insert into pi (id, name) values (?, ?)", 3, nullptr)) Die(st, "prepare");
    std::vector<char> da(XSQLDA_LENGTH(2));
    auto* in = reinterpret_cast<XSQLDA*>(da.data());
    in->version = SQLDA_VERSION1;
    in->sqln = 2;
    if (isc_dsql_describe_bind(st, &stmt, 1, in)) Die(st, "describe");
    int32_t id = 0;
    struct { short len; char text[32]; } name{};
    short ind[2] = {0, 0};
    in->sqlvar[0].sqltype = SQL_LONG + 1;
    in->sqlvar[0].sqlscale = 0;
    in->sqlvar[0].sqllen = 4;
    in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    in->sqlvar[0].sqlind = &ind[0];
    in->sqlvar[1].sqltype = SQL_VARYING + 1;
    in->sqlvar[1].sqllen = sizeof name.text;
    in->sqlvar[1].sqldata = reinterpret_cast<char*>(&name);
    in->sqlvar[1].sqlind = &ind[1];
    for (int i = 1; i <= rows; ++i) {
        id = i;
        name.len = short(std::snprintf(name.text, sizeof name.text, "row %d", i));
        if (isc_dsql_execute(st, &tr, &stmt, 3, in)) Die(st, "execute");
    }
    if (isc_commit_transaction(st, &tr)) Die(st, "commit");
    const double t = Now() - t0;
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_detach_database(st, &db);
    return t;
}

// The same INSERT through the library, as a new user of it writes it
double LayerPreparedInsert(TKLR_Connection* c, int rows) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(QStringLiteral("insert into pi (id, name) values (?, ?)"));
    const double t0 = Now();
    tr->StartTransaction();
    st->Prepare();
    for (int i = 1; i <= rows; ++i) {
        st->SetParamAsInteger(0, i);
        st->SetParamAsString(1, QStringLiteral("row %1").arg(i));
        st->Execute();
    }
    tr->Commit();
    return Now() - t0;
}

// Both loops on one database, best of three each, taking turns
void ComparePreparedInsert(const char* where, TKLR_Connection* c, const QByteArray& attachName, const QByteArray& config,
                           int rows) {
    Exec(c, QStringLiteral("create table pi (id integer, name varchar(20))"));
    double layer = 1e9, bare = 1e9, layerCpu = 1e9, bareCpu = 1e9;
    for (int run = 0; run < 5; ++run) {
        double c0 = Cpu();
        layer = std::min(layer, LayerPreparedInsert(c, rows));
        layerCpu = std::min(layerCpu, Cpu() - c0);
        Exec(c, QStringLiteral("delete from pi"));
        c0 = Cpu();
        bare = std::min(bare, BarePreparedInsert(attachName, config, rows));
        bareCpu = std::min(bareCpu, Cpu() - c0);
        Exec(c, QStringLiteral("delete from pi"));
    }
    std::printf("  prepared INSERT x %d in one transaction, %s: library %.0f rows/s, bare client loop %.0f rows/s, "
                "ratio %.2f (aim: at most 1.25); CPU of this process %.2f us/row against %.2f us/row\n",
                rows, where, rows / layer, rows / bare, layer / bare, 1e6 * layerCpu / rows, 1e6 * bareCpu / rows);
}

}  // namespace

int main(int argc, char** argv) {
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int inserts = argc > 3 ? std::atoi(argv[3]) : 100000;
    const QStringList sections = (argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("fetch,script,prepared"))
                                     .split(QLatin1Char(','));
    const int preparedRows = qEnvironmentVariableIsSet("KLR_BENCH_PREPARED_ROWS") ? qEnvironmentVariableIntValue("KLR_BENCH_PREPARED_ROWS") : 20000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_fb: no Firebird test server (run scripts/test-servers start; env file %s)\n",
                     qPrintable(envFile));
        return 1;
    }
    std::printf("bench_fb (%s build): %d rows, %d inserts\n", KLR_BENCH_BUILD_TYPE, rows, inserts);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    g_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_%1.fdb").arg(getpid()));
    QFile::remove(g_file);

    std::unique_ptr<TKLR_Connection> c;
    try {
        c = NewConnection();
        KStringList params;
        params.Add(QStringLiteral("create database '%1' user '%2' password '%3' page_size 16384 default character set UTF8")
                       .arg(AttachName(), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        if (sections.contains(QStringLiteral("fetch"))) {
        Exec(c.get(), QStringLiteral("create table big (id integer not null primary key, name varchar(40), "
                                     "amount numeric(12,2), created timestamp, note varchar(20))"));
        const double f0 = Now();
        Exec(c.get(), QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                     "insert into big values (:i, 'name of row ' || :i, :i / 100.0, "
                                     "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
                                     "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end").arg(rows));
        std::printf("  table filled in %.2f s\n", Now() - f0);
        const QString select = QStringLiteral("select id, name, amount, created, note from big");

        // 1. the same select three ways; best of three runs each
        double dataset = 1e9, bare = 1e9, isql = 1e9;
        int64_t check = 0;
        for (int run = 0; run < 3; ++run) {
            {
                std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(c.get()));
                ds->GetSQL().SetText(select);
                const double t0 = Now();
                ds->Open(true);
                const int n = ds->GetDataSet()->RecordCount();
                const double t = Now() - t0;
                if (n != rows) std::fprintf(stderr, "  dataset cached %d rows, expected %d\n", n, rows);
                dataset = std::min(dataset, t);
                ds->Close();
            }
            {
                const double t0 = Now();
                const long n = klrbench::BareLoop(AttachName().toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(),
                                        Env("KLR_TEST_FB_PASSWORD").toUtf8(), select.toUtf8(), &check);
                const double t = Now() - t0;
                if (n != rows) std::fprintf(stderr, "  bare loop fetched %ld rows, expected %d\n", n, rows);
                bare = std::min(bare, t);
            }
            {
                QTemporaryFile sql;
                sql.open();
                sql.write((select + QStringLiteral(";\n")).toUtf8());
                sql.flush();
                const double t = RunIsql({QStringLiteral("-i"), sql.fileName()}, QString());
                if (t < 0) std::fprintf(stderr, "  isql-fb failed\n");
                else isql = std::min(isql, t);
            }
        }
        std::printf("  fetch %d rows: dataset %.3f s (%.0f rows/s), bare client loop %.3f s (%.0f rows/s), "
                    "isql-fb %.3f s (%.0f rows/s)\n",
                    rows, dataset, rows / dataset, bare, rows / bare, isql, rows / isql);
        std::printf("  ratio dataset/bare loop: %.2f (aim: at most 1.25), isql-fb/dataset: %.2f\n", dataset / bare,
                    isql / dataset);

        }

        // 2. a script of INSERT statements, one commit at the end on both sides
        if (sections.contains(QStringLiteral("script"))) {
        QString script;
        script.reserve(qsizetype(inserts) * 64);
        for (int i = 1; i <= inserts; ++i)
            script += QStringLiteral("insert into script_t values (%1, 'row %1', %1.25);\n").arg(i);
        script += QStringLiteral("commit;\n");
        QTemporaryFile file;
        file.open();
        file.write(script.toUtf8());
        file.flush();
        Exec(c.get(), QStringLiteral("create table script_t (id integer not null primary key, name varchar(20), v numeric(10,2))"));
        double ours = 1e9, theirs = 1e9;
        for (int run = 0; run < 3; ++run) {
            std::unique_ptr<TKLR_Script> s(KLR_GetScript(c.get()));
            s->GetScript().SetText(script);
            const double t0 = Now();
            s->Execute();
            ours = std::min(ours, Now() - t0);
            Exec(c.get(), QStringLiteral("delete from script_t"));
            const double t = RunIsql({QStringLiteral("-i"), file.fileName()}, QString());
            if (t < 0) std::fprintf(stderr, "  isql-fb -i failed\n");
            else theirs = std::min(theirs, t);
            Exec(c.get(), QStringLiteral("delete from script_t"));
        }
        std::printf("  script of %d INSERTs: script executor %.3f s (%.0f statements/s), isql-fb -i %.3f s "
                    "(%.0f statements/s)\n",
                    inserts, ours, inserts / ours, theirs, inserts / theirs);
        std::printf("  ratio isql-fb/executor: %.2f (aim: at least 1)\n", theirs / ours);
        }

        // 3. one prepared INSERT executed many times in one transaction, over TCP and embedded
        if (sections.contains(QStringLiteral("prepared"))) {
            ComparePreparedInsert("TCP", c.get(), AttachName().toUtf8(), QByteArray(), preparedRows);
            QTemporaryDir dir;
            const QString local = dir.filePath(QStringLiteral("bench_embedded.fdb"));
            std::unique_ptr<TKLR_Connection> e(KLR_GetConnection(ctFirebird));
            e->SetUserName(Env("KLR_TEST_FB_USER"));
            e->SetDatabaseName(local);
            KStringList params;
            params.Add(QStringLiteral("create database '%1' user '%2' page_size 16384 default character set UTF8")
                           .arg(local, Env("KLR_TEST_FB_USER")));
            e->SetParams(params);
            e->CreateDatabase();
            e->SetParams(KStringList());
            e->Connect();
            ComparePreparedInsert("embedded", e.get(), local.toUtf8(), "Providers=Engine12", preparedRows);
            e->DropDatabase();
        }
        c->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fb: %s\n", e.what());
        if (c && c->GetConnected()) {
            try { c->DropDatabase(); } catch (...) {}
        }
        return 1;
    }
    return 0;
}
