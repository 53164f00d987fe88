// The query builder's parser and generator: a statement of 200 data sources and 400 links, and a
// small corpus of the model's constructs, each parsed and generated many times, beside the
// servers' own prepare of the same texts (Firebird 3 and MariaDB test servers), in one run.
//   bench_vqb [env file] [repeats, default 1000]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "BenchEnv.h"
#include "uFB_Library.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uMY_Library.h"
#include "uVQBGenerator.h"
#include "uVQBParser.h"
#include "uVQBSyntaxProvider.h"

using klrbench::Env;
using klrbench::Now;

namespace {

constexpr int kTables = 200;

QString BigStatement() {
    QStringList items, where;
    for (int i = 0; i < kTables; ++i) items << QStringLiteral("T%1.A").arg(i);
    QString from = QStringLiteral("T0");
    for (int i = 1; i < kTables; ++i) {
        from += QStringLiteral(" INNER JOIN T%1 ON T%2.A = T%1.A AND T%2.B = T%1.B").arg(i).arg(i - 1);
        if (i <= 2) from += QStringLiteral(" AND T%2.C = T%1.C").arg(i).arg(i - 1);  // 400 links in all
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from +
           QStringLiteral(" WHERE T0.A > 0 AND (T1.B < 5 OR T2.B IS NULL) ORDER BY T0.A, T1.B DESC");
}

QStringList Corpus(const char* limit) {
    return {
        QStringLiteral("select T0.A, T1.B from T0 left join T1 on T1.A = T0.A where T0.B between 1 and 5 order by 1"),
        QStringLiteral("select T0.A, count(*), sum(T1.C) from T0, T1 where T1.A = T0.A group by T0.A having count(*) > 1"),
        QStringLiteral("select distinct A from T0 where A in (select B from T1 where T1.C = T0.C) or not exists (select 1 from T2)"),
        QStringLiteral("select d.A from (select A, B from T0 where B > 0) d where d.A < 10"),
        QStringLiteral("select case when A > 1 then 'x' else 'it''s' end k, (select max(C) from T1) m from T0"),
        QStringLiteral("select T0.A from T0 full join T1 on T1.A = T0.A right join T2 on T2.B = T1.B"),
        QString::fromLatin1(limit),
    };
}

double Time(int repeats, const std::function<void()>& f) {
    const double t0 = Now();
    for (int i = 0; i < repeats; ++i) f();
    return Now() - t0;
}

void Line(const char* what, int repeats, double seconds) {
    std::printf("  %-58s %8.3f s  %10.1f us each  (%d times)\n", what, seconds, seconds * 1e6 / repeats, repeats);
}

// Prepare (never run) of each text on the connection, repeats times; the server's message when
// it refuses one
void Prepare(TKLR_Connection* c, const char* what, const QStringList& texts, int repeats) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    t->StartTransaction();
    try {
        const double seconds = Time(repeats, [&] {
            for (const QString& s : texts) {
                q->GetSQL().SetText(s);
                q->Prepare();
                q->Unprepare();
            }
        });
        Line(what, repeats, seconds);
    } catch (const std::exception& e) {
        std::printf("  %-58s refused by the server: %s\n", what, e.what());
    }
    if (t->GetInTransaction()) t->Rollback();
}

// One statement in a transaction of its own, committed
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    st->GetSQL().SetText(sql);
    t->StartTransaction();
    st->Execute();
    t->Commit();
}

void Builder(const char* server, const TVQBSyntaxProvider& d, const QString& big, const QStringList& corpus, int repeats) {
    const TVQBParser parser(d);
    TVQBGenerator g;
    const TVQBSelect model = parser.Parse(big);
    std::vector<TVQBSelect> models;
    for (const QString& s : corpus) models.push_back(parser.Parse(s));
    std::printf(" %s dialect (%zu sources, %zu links)\n", server, model.Sources.size(), model.Links.size());
    Line("parse 200-source statement", repeats, Time(repeats, [&] { parser.Parse(big); }));
    Line("generate 200-source statement", repeats, Time(repeats, [&] { g.Generate(model, d); }));
    Line("parse corpus (7 statements)", repeats, Time(repeats, [&] { for (const QString& s : corpus) parser.Parse(s); }));
    Line("generate corpus (7 statements)", repeats, Time(repeats, [&] { for (const TVQBSelect& m : models) g.Generate(m, d); }));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::printf("bench_vqb (%s build): parse and generate %d times, beside the servers' prepare\n", KLR_BENCH_BUILD_TYPE, repeats);
    const QString big = BigStatement();
    const QStringList fbCorpus = Corpus("select first 5 skip 2 A from T0 order by A");
    const QStringList myCorpus = Corpus("select A from T0 order by A limit 2, 5");
    TacFirebirdSyntaxProvider fbDialect(svFirebird2);
    TacMYSQLSyntaxProvider myDialect;
    myDialect.SetServerVerion(QStringLiteral("5.1"));
    Builder("Firebird", fbDialect, big, fbCorpus, repeats);
    Builder("MySQL", myDialect, big, myCorpus, repeats);

    if (Env("KLR_TEST_FB_PORT").isEmpty() || Env("KLR_TEST_MYSQL_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_vqb: the test servers are not up (env file %s): no anchors\n", qPrintable(envFile));
        return 1;
    }
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
    const int serverRepeats = std::max(1, repeats / 10);
    int result = 0;
    const QString fbFile = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_vqb_%1.fdb").arg(getpid()));
    const QString myDb = QStringLiteral("klrtest_bench_vqb_%1").arg(getpid());
    std::unique_ptr<TKLR_Connection> fb, my;
    try {
        const QString attach = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT") + QLatin1Char(':') + fbFile;
        QFile::remove(fbFile);
        fb.reset(KLR_GetConnection(ctFirebird));
        fb->SetServerName(Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"));
        fb->SetProtocol(QStringLiteral("2"));
        fb->SetUserName(Env("KLR_TEST_FB_USER"));
        fb->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        fb->SetDatabaseName(fbFile);
        fb->SetSQLDialect(3);
        KStringList params;
        params.Add(QStringLiteral("create database '%1' user '%2' password '%3' default character set UTF8")
                       .arg(attach, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
        fb->SetParams(params);
        fb->CreateDatabase();
        fb->SetParams(KStringList());
        fb->Connect();
        my.reset(KLR_GetConnection(ctMySQL));
        my->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        my->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        my->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        my->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        my->Connect();
        my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + myDb);
        my->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + myDb);
        my->ExecuteDirect(QStringLiteral("USE ") + myDb);
        my->SetDatabaseName(myDb);
        for (int i = 0; i < kTables; ++i) {
            Exec(fb.get(), QStringLiteral("create table T%1 (A integer, B integer, C integer)").arg(i));
            my->ExecuteDirect(QStringLiteral("create table T%1 (A integer, B integer, C integer)").arg(i));
        }
        std::printf(" anchors: the server's prepare of the same texts\n");
        // Not sent to the shared Firebird server: preparing the 200-table join ended the
        // attachment there ("Error reading data from the connection")
        std::printf("  %-58s not sent (it ends the attachment on the shared server)\n", "Firebird 3: prepare 200-source statement");
        Prepare(fb.get(), "Firebird 3: prepare corpus (7 statements)", fbCorpus, serverRepeats);
        Prepare(my.get(), "MariaDB: library Prepare, 200 sources (server not asked)", {big}, serverRepeats);
        Prepare(my.get(), "MariaDB: library Prepare, corpus (server not asked)", myCorpus, serverRepeats);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vqb: %s\n", e.what());
        result = 1;
    }
    try {
        if (fb && fb->GetConnected()) fb->DropDatabase();
        if (my && my->GetConnected()) my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + myDb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vqb: cleaning up: %s\n", e.what());
    }
    return result;
}
