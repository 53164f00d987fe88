// The statistics parser on the statistics of a database of 1,000 tables with 3 indices each,
// made once on the Firebird test server, repeated to about 100 MB; beside it, splitting the same
// text into lines (the floor) and the seconds the server's statistics service took for one copy.
//   build-release/bench/bench_ib_stats [env file] [tables] [MB]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uFB_Client.h"
#include "uIBStatsParser.h"
#include "uIBX_Services.h"

#include "BenchEnv.h"

namespace {

using klrbench::Env;
using klrbench::ReadEnvFile;

using klrbench::Now;

QString Server() { return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"); }
// Gives host/port:file, the form in which the client library takes a database on a remote server.
// The statistics service gets Server() and the plain path separately.
QByteArray TcpName(const QString& file) { return (Server() + QLatin1Char(':') + file).toUtf8(); }

KFB_ParamBlock Dpb() {
    KFB_ParamBlock dpb(isc_dpb_version1);
    dpb.Text(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toUtf8())
        .Text(isc_dpb_password, Env("KLR_TEST_FB_PASSWORD").toUtf8())
        .Text(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// Does nothing for a file that does not exist, so it can be called whether or not the database was
// ever made. The server drops the database; only when attaching or dropping fails is the file
// deleted directly.
void Drop(const QString& file) {
    if (!QFile::exists(file)) return;
    try {
        KFB_Attachment att;
        att.Attach(TcpName(file), Dpb());
        att.Drop();
    } catch (const std::exception&) {
        QFile::remove(file);
    }
}

// Runs the whole list in one transaction. An exception leaves before the commit, so a batch counts
// only as a whole.
void ExecAll(KFB_Attachment& att, const QStringList& sqls) {
    KFB_Transaction tr;
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(isc_tpb_write).Tag(isc_tpb_concurrency).Tag(isc_tpb_wait);
    tr.Start(att, tpb);
    for (const QString& sql : sqls) {
        KFB_Statement st;
        st.Prepare(att, tr, sql.toUtf8().constData());
        st.Execute(tr);
        st.Free();
    }
    tr.Commit();
}

void Prepare(TIBCustomService& s) {
    s.SetServerName(Server());
    // Cleared first, so that only the login set here is in the list.
    s.SetProtocol(IBX::TCP);
    s.Params().Clear();
    s.Params().Add(QStringLiteral("user_name=") + Env("KLR_TEST_FB_USER"));
    s.Params().Add(QStringLiteral("password=") + Env("KLR_TEST_FB_PASSWORD"));
}

}  // namespace

int main(int argc, char** argv) {
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int tables = argc > 2 ? std::atoi(argv[2]) : 1000;
    const double megabytes = argc > 3 ? std::atof(argv[3]) : 100.0;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_ib_stats: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_ib_stats (%s build): %d tables with 3 indices each, about %.0f MB\n", KLR_BENCH_BUILD_TYPE, tables,
                megabytes);
    const QString db = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_ib_stats_%1.fdb").arg(getpid()));
    int rc = 0;
    try {
        const double c0 = Now();
        {
            // The attachment leaves scope with this block, before the statistics service is
            // started.
            KFB_Attachment att;
            att.CreateDatabase(QStringLiteral("create database '%1' user '%2' password '%3' page_size 8192")
                                   .arg(QString::fromUtf8(TcpName(db)), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"))
                                   .toUtf8(),
                               3);
            // In batches: the tables, then their indices, then one row each, one transaction apiece
            const int batch = 50;
            // The last batch may be shorter: 120 tables give 0 to 49, 50 to 99 and 100 to 119.
            for (int b = 0; b < tables; b += batch) {
                const int end = std::min(tables, b + batch);
                QStringList ddl, idx, rows;
                for (int t = b; t < end; ++t) {
                    ddl << QStringLiteral("create table T%1 (ID integer not null primary key, A varchar(20), B integer)").arg(t);
                    // Two indices here and the one behind the primary key make the three per
                    // table.
                    idx << QStringLiteral("create index T%1_A on T%1 (A)").arg(t) << QStringLiteral("create index T%1_B on T%1 (B)").arg(t);
                    rows << QStringLiteral("insert into T%1 values (1, 'x', 2)").arg(t);
                }
                // The order matters: each step needs the objects the step before it has committed,
                // indices their tables and rows theirs.
                for (const QStringList* step : {&ddl, &idx, &rows}) ExecAll(att, *step);
            }
        }
        std::printf("  database made in %.1f s\n", Now() - c0);

        const double s0 = Now();
        TIBStatisticalService s;
        Prepare(s);
        s.SetDatabaseName(db);
        // Both page kinds are asked for, so the report covers the tables as well as their indices.
        s.SetOptions(IBX_Option(IBX::DataPages) | IBX_Option(IBX::IndexPages));
        s.Attach();
        s.ServiceStart();
        QStringList one;
        while (!s.Eof()) {
            const QString line = s.GetNextLine();
            // A null string means that no line came; an empty line is part of the report and is
            // kept.
            if (!line.isNull()) one << line;
        }
        s.Detach();
        // Covers attaching, starting, reading the whole report and detaching.
        const double server = Now() - s0;

        // The text up to "Analyzing database pages" once, then the tables section again and again,
        // then the completion line: one long database pages section
        qsizetype first = 0, last = one.size();
        // Without such a line first stays 0, and the report is repeated from its start.
        for (qsizetype i = 0; i < one.size(); ++i)
            if (one[i].startsWith(QLatin1String("Analyzing database pages"))) first = i + 1;
        // Without a completion line last stays at the end and the tail is empty. With the heading
        // at index 10 and the completion line at 900, the head is 0 to 10, the repeated part 11 to
        // 899 and the tail starts at 900.
        for (qsizetype i = first; i < one.size(); ++i)
            if (one[i].startsWith(QLatin1String("Gstat completion time"))) last = i;
        const QString head = one.mid(0, first).join(u'\n') + u'\n';
        // The closing line break keeps the last line of one copy from running into the first line
        // of the next.
        const QString copy = one.mid(first, last - first).join(u'\n') + u'\n';
        const QString tail = one.mid(last).join(u'\n');
        // Head and tail are included, since this is the size of the whole report that the server's
        // time stands for.
        const qsizetype copyBytes = (head + copy + tail).toUtf8().size();
        // Rounded down, but at least one: a copy of 3,000,000 bytes and 100 MB asked for give 33
        // copies.
        const int copies = std::max(1, int(megabytes * 1e6 / double(copy.toUtf8().size())));
        QString text = head;
        // Reserved in characters, not bytes, to spare the repeated growing of a very large string.
        text.reserve(copy.size() * copies + head.size() + tail.size());
        for (int i = 0; i < copies; ++i) text += copy;
        text += tail;
        // Measured as UTF-8, because a QString takes two bytes per character in memory and would
        // inflate the MB/s.
        const double mb = double(text.toUtf8().size()) / 1e6;

        double split = 1e9, parse = 1e9;
        size_t found = 0;
        // Each figure is the best of three runs. Handing the lines to the parser, between t1 and
        // t2, is in neither of them.
        for (int run = 0; run < 3; ++run) {
            const double t0 = Now();
            const QStringList lines = text.split(u'\n');
            const double t1 = Now();
            TIBStatsParser p;
            p.SetLinesToParse(lines);
            const double t2 = Now();
            p.Parse();
            const double t3 = Now();
            split = std::min(split, t1 - t0);
            // The split is added to the parse, so this line of the result covers the way from
            // plain text to tables and compares directly with the floor.
            parse = std::min(parse, (t3 - t2) + (t1 - t0));
            found = p.Tables().size();
        }
        // An untimed parse of the unrepeated report, just for its table count.
        TIBStatsParser p1;
        p1.SetLinesToParse(one);
        p1.Parse();
        std::printf("  one copy: %zu tables, %lld bytes; %d copies, %.1f MB\n", p1.Tables().size(), qlonglong(copyBytes),
                    copies, mb);
        std::printf("  %-32s %8.3f s %9.1f MB/s\n", "split into lines (floor)", split, mb / split);
        std::printf("  %-32s %8.3f s %9.1f MB/s %12.0f tables/s  (%zu tables read)\n", "split + Parse", parse, mb / parse,
                    double(found) / parse, found);
        std::printf("  %-32s %8.3f s for one copy (%.2f MB/s)\n", "server statistics service", server,
                    double(copyBytes) / 1e6 / server);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ib_stats: %s\n", e.what());
        rc = 1;
    }
    // Stands after the catch, so the database is removed on failure too.
    Drop(db);
    return rc;
}
