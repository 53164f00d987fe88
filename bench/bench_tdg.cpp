// The test data generator's fill run against a bare prepared-insert loop on the Firebird test
// server: 1,000,000 rows of a table of six common types (integer sequence, masked text, real in
// a range, date-time in a range, boolean, random string) at 10,000 rows per transaction, once
// through TFillProjects.startInsert with its fill fields, once through one prepared statement
// of the same connection fed with values generated beforehand. Both tables are made alike and
// the rows per second of both and their ratio are printed. The two sides take turns in ten steps
// (fill, bare, bare, fill, ...), each side's steps summed, so that the test server's
// drift (it is shared) falls on both alike. The schema the engine reads is the
// fake object module's (the InterBase object module has no tables yet), kept in step with the
// DDL here.
//
//   bench_tdg [env-file] [rows] [rounds]
// Each round starts from empty tables; with more than one round the medians are printed.
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "KLocalZone.h"
#include "BenchEnv.h"
#include "BenchRun.h"
#include "BenchTdgTables.h"
#include "FakeModule.h"
#include "UTFillProjects.h"
#include "uFB_Library.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uTFillStructureEngineZNR.h"

namespace {

using klrbench::Env;
using klrbench::Now;
using klrbench::ExecCommitted;
using klrbench::FbServer;
using klrbench::FillColumns;
using klrbench::kFillColumnsDDL;
using klrbench::RowCount;
using klrbench::TSamples;

QString g_file;

}  // namespace

int main(int argc, char** argv) {
    // as the programs do at their start
    KLR_ReadLocalZoneOnce();
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const int perTransaction = 10000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_tdg: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_tdg (%s build): %d rows, %d per transaction, %d round(s)\n", KLR_BENCH_BUILD_TYPE, rows, perTransaction, rounds);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctInterBase));
    g_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_tdg_%1.fdb").arg(getpid()));
    QFile::remove(g_file);
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctInterBase));
    c->SetServerName(FbServer());
    c->SetProtocol(QStringLiteral("2"));
    c->SetUserName(Env("KLR_TEST_FB_USER"));
    c->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    c->SetDatabaseName(g_file);
    int rc = 0;
    try {
        KStringList params;
        params.Add(QStringLiteral("create database '%1:%2' user '%3' password '%4' page_size 16384 default character set UTF8")
                       .arg(FbServer(), g_file, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        // The server's own speed drifts by several times over minutes when other work shares it:
        // the two sides take turns in ten steps, in the order fill, bare, bare, fill, ...,
        // so that both meet the same drift; each round starts from empty tables
        const int step = std::max(perTransaction, rows / 10 / perTransaction * perTransaction);
        TSamples ratios, fillTimes, bareTimes;
        for (int round = 1; round <= rounds; ++round) {
            if (round > 1) {
                ExecCommitted(c.get(), QStringLiteral("drop table T_FILL"));
                ExecCommitted(c.get(), QStringLiteral("drop table T_BARE"));
            }
            ExecCommitted(c.get(), QStringLiteral("create table T_FILL %1").arg(QLatin1String(kFillColumnsDDL)));
            ExecCommitted(c.get(), QStringLiteral("create table T_BARE %1").arg(QLatin1String(kFillColumnsDDL)));
            double fillSeconds = 0, bareSeconds = 0;
            // 1. the fill run of rows first .. first + count - 1
            const auto fillRun = [&](int first, int count) {
                auto* schema = new fake::TFakeSchema;
                schema->Catalog.tables = {{"T_FILL", false, {}, FillColumns()}};
                {
                    TFillStructureEngineZNR engine(c.get(), nullptr, schema);
                    engine.UseConnection(c.get());
                    TFillProjects projects;
                    projects.Random.Seed(uint32_t(first));
                    projects.SetStructureEngine(&engine);
                    projects.CreateStructure();
                    TFillProject* p = projects.getFillProject(0);
                    p->doFill = true;
                    p->Rows = count;
                    p->RowsPerTransaction = perTransaction;
                    klrbench::SetSixTypeFills(p);
                    for (const auto& f : p->FillFields())
                        if (auto* i = dynamic_cast<TIntegerFillField*>(f.get())) i->RangeFrom = first;
                    const double t0 = Now();
                    projects.startInsert();
                    fillSeconds += Now() - t0;
                    if (p->Statistics->Errors != 0) {
                        std::fprintf(stderr, "bench_tdg: %d rows failed:\n%s\n", p->Statistics->Errors, qPrintable(p->Statistics->ErrorLog.Text()));
                        rc = 1;
                    }
                }
                FreeObject(schema);
            };
            // 2. the bare loop: the same kind of values generated beforehand, one prepared INSERT
            TFillRandom r{uint32_t(round)};
            const QString chars = KFillRandomChars();
            struct Row { QString name; double amount; QDateTime created; bool flag; QString code; };
            std::vector<Row> values(static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i) {
                Row& v = values[size_t(i)];
                v.name = QStringLiteral("name %1 %2%3%4").arg(i + 1, 7, 10, QLatin1Char('0')).arg(QChar(u'A' + r.R(26))).arg(QChar(u'A' + r.R(26))).arg(QChar(u'A' + r.R(26)));
                v.amount = r.R() * 100000;
                v.created = KDaysToDateTime(43831 + r.R() * 1827 + r.R() * 0.999);
                v.flag = r.R(2) == 1;
                for (int k = 0; k < 8; ++k) v.code += chars[r.R(chars.size())];
            }
            const auto bareLoop = [&](int first, int count) {
                const double b0 = Now();
                {
                    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
                    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c.get()));
                    st->SetTransaction(t.get());
                    t->StartTransaction();
                    st->GetSQL().SetText(QStringLiteral("insert into T_BARE (ID, NAME, AMOUNT, CREATED, FLAG, CODE) values (:P0, :P1, :P2, :P3, :P4, :P5)"));
                    st->Prepare();
                    for (int i = first - 1; i < first - 1 + count; ++i) {
                        const Row& v = values[size_t(i)];
                        st->SetParamAsVariant(0, i + 1);
                        st->SetParamAsVariant(1, v.name);
                        st->SetParamAsVariant(2, v.amount);
                        st->SetParamAsVariant(3, v.created);
                        st->SetParamAsVariant(4, v.flag);
                        st->SetParamAsVariant(5, v.code);
                        st->Execute();
                        if ((i + 1) % perTransaction == 0) {
                            t->Commit();
                            t->StartTransaction();
                        }
                    }
                    if (t->GetInTransaction()) t->Commit();
                }
                bareSeconds += Now() - b0;
            };
            for (int first = 1, k = 0; first <= rows; first += step, ++k) {
                const int count = std::min(step, rows - first + 1);
                const bool bareFirst = k % 2 == 1;
                if (bareFirst) bareLoop(first, count);
                fillRun(first, count);
                if (!bareFirst) bareLoop(first, count);
            }
            const int filled = RowCount(c.get(), "T_FILL"), bare = RowCount(c.get(), "T_BARE");
            if (filled != rows || bare != rows) {
                std::fprintf(stderr, "bench_tdg: rows written: fill run %d, bare loop %d\n", filled, bare);
                rc = 1;
            }
            const double fillRate = rows / fillSeconds, bareRate = rows / bareSeconds;
            std::printf("  round %d: fill run %.2f s, %.0f rows/s; bare loop %.2f s, %.0f rows/s; fill run / bare loop %.2f of the rate\n",
                        round, fillSeconds, fillRate, bareSeconds, bareRate, fillRate / bareRate);
            std::fflush(stdout);
            ratios.Add(fillRate / bareRate);
            fillTimes.Add(fillSeconds);
            bareTimes.Add(bareSeconds);
        }
        std::printf("  fill run:  %s s, %.0f rows/s\n", fillTimes.Text().constData(), rows / fillTimes.Median());
        std::printf("  bare loop: %s s, %.0f rows/s (values generated beforehand)\n", bareTimes.Text().constData(), rows / bareTimes.Median());
        std::printf("  fill run / bare loop: %s of the rate\n", ratios.Text().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tdg: %s\n", qPrintable(KFillExceptionMessage(e)));
        rc = 1;
    }
    try {
        if (c->GetConnected()) c->DropDatabase();
    } catch (...) {
    }
    return rc;
}
