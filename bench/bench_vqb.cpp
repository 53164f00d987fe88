// The query builder's parser and generator: a statement of 200 data sources and 400 links, and a
// small corpus of the model's constructs, each parsed and generated many times, beside the
// servers' own prepare of the same texts, in one run: the corpus on the Firebird 3 test server,
// the 200-source statement on a private embedded Firebird database (in a child process of its
// own, so that whatever the engine does with it stays there), and both on the MariaDB test server
// through the client library's prepared statements. The diagram (offscreen) builds its boxes, links
// and grid from the 200-source text, and one box moved and one field checked are timed beside them.
// Where the InterBase module is built, the window's metadata over a 1,000-table catalogue follows
// (bench_vqb_window.cpp).
//   bench_vqb [env file] [repeats, default 1000]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QtWidgets/QApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "BenchEnv.h"
#include "BenchRun.h"
#include "uFB_Library.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uMY_Client.h"
#include "uMY_Library.h"
#include "uVQBDiagram.h"
#include "uVQBGenerator.h"
#include "uVQBParser.h"
#include "uVQBSyntaxProvider.h"

using klrbench::Env;
using klrbench::Now;

namespace {

constexpr int kTables = 200;
// How long the embedded engine's prepares may take in all
constexpr int kEmbeddedSeconds = 240;

// A join of `tables` sources (400 links for 200)
QString BigStatement(int tables = kTables) {
    QStringList items, where;
    for (int i = 0; i < tables; ++i) items << QStringLiteral("T%1.A").arg(i);
    QString from = QStringLiteral("T0");
    for (int i = 1; i < tables; ++i) {
        from += QStringLiteral(" INNER JOIN T%1 ON T%2.A = T%1.A AND T%2.B = T%1.B").arg(i).arg(i - 1);
        if (i <= 2) from += QStringLiteral(" AND T%2.C = T%1.C").arg(i).arg(i - 1);  // 400 links in all
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from +
           QStringLiteral(" WHERE T0.A > 0 AND (T1.B < 5 OR T2.B IS NULL) ORDER BY T0.A, T1.B DESC");
}

constexpr const char* kFullJoin = "select T0.A from T0 full join T1 on T1.A = T0.A right join T2 on T2.B = T1.B";
// MariaDB has no FULL join
constexpr const char* kLeftRightJoin = "select T0.A from T0 left join T1 on T1.A = T0.A right join T2 on T2.B = T1.B";

QStringList Corpus(const char* limit, const char* joins) {
    return {
        QStringLiteral("select T0.A, T1.B from T0 left join T1 on T1.A = T0.A where T0.B between 1 and 5 order by 1"),
        QStringLiteral("select T0.A, count(*), sum(T1.C) from T0, T1 where T1.A = T0.A group by T0.A having count(*) > 1"),
        QStringLiteral("select distinct A from T0 where A in (select B from T1 where T1.C = T0.C) or not exists (select 1 from T2)"),
        QStringLiteral("select d.A from (select A, B from T0 where B > 0) d where d.A < 10"),
        QStringLiteral("select case when A > 1 then 'x' else 'it''s' end k, (select max(C) from T1) m from T0"),
        QString::fromLatin1(joins),
        QString::fromLatin1(limit),
    };
}

double Time(int repeats, const std::function<void()>& f) { return klrbench::Seconds(repeats, f); }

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

void Exec(TKLR_Connection* c, const QString& sql);

// The server's prepare through the client library's prepared statement (parsed and resolved by
// the server, never run), repeats times; the server's message when it refuses one
void PrepareOnServer(TKLR_Connection* c, const char* what, const QStringList& texts, int repeats) {
    auto* my = dynamic_cast<TMY_Connection*>(c);
    if (!my) {
        std::printf("  %-58s not a MariaDB connection\n", what);
        return;
    }
    std::vector<QByteArray> sql;
    for (const QString& s : texts) sql.push_back(s.toUtf8());
    try {
        const double seconds = Time(repeats, [&] {
            for (const QByteArray& s : sql) {
                KMY_PreparedStatement st;
                st.Prepare(my->RequireLink(), s);
                st.Free();
            }
        });
        Line(what, repeats, seconds);
    } catch (const std::exception& e) {
        std::printf("  %-58s refused by the server: %s\n", what, e.what());
    }
}

// The child's part: a new embedded database in `folder` with the 200 tables, and the prepare of
// the 200-source statement and of the corpus; its lines go to the parent's output
int EmbeddedPrepare(const QString& folder, int repeats) {
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    const QString file = QDir(folder).filePath(QStringLiteral("bench_vqb_embedded.fdb"));
    try {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
        c->SetUserName(QStringLiteral("SYSDBA"));
        c->SetDatabaseName(file);
        c->SetSQLDialect(3);
        KStringList params;
        params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        for (int i = 0; i < kTables; ++i) Exec(c.get(), QStringLiteral("create table T%1 (A integer, B integer, C integer)").arg(i));
        Prepare(c.get(), "Firebird 3 embedded: prepare corpus (7 statements)",
                Corpus("select first 5 skip 2 A from T0 order by A", kFullJoin), repeats);
        // The engine's prepare time grows fast with the sources of an inner join: the smaller
        // joins first, each once, then the 200-source statement once (the parent stops waiting
        // after its time limit)
        for (int n : {8, 16, 24, 32, 48, 64, kTables}) {
            const QByteArray what = QStringLiteral("Firebird 3 embedded: prepare %1-source statement").arg(n).toUtf8();
            Prepare(c.get(), what.constData(), {BigStatement(n)}, 1);
        }
        c->DropDatabase();
    } catch (const std::exception& e) {
        std::printf("  %-58s %s\n", "Firebird 3 embedded:", e.what());
        return 1;
    }
    return 0;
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

    // The diagram over the same statement: text to model, boxes, links and grid; then a box moved
    // and a field checked, each a change of the model that regenerates the text and the view
    const int views = std::max(1, repeats / 200);
    double built = 0;
    for (int i = 0; i < views; ++i) {
        TVQBDiagram diagram;
        diagram.SetSyntaxProvider(&d);
        const double t0 = Now();
        diagram.SetSQL(big);
        built += Now() - t0;
        if (diagram.MainPage()->Canvas()->Boxes().size() != model.Sources.size() || diagram.MainPage()->Canvas()->Links().size() < 199)
            std::printf("  diagram: not all boxes and links were built\n");
    }
    Line("diagram: 200-source statement set as text (view built)", views, built);
    TVQBDiagram diagram;
    diagram.SetSyntaxProvider(&d);
    diagram.SetSQL(big);
    TVQBQueryPage* page = diagram.MainPage();
    const int edits = std::max(2, repeats / 50);
    int step = 0;
    Line("diagram: one box moved (model, text, view)", edits, Time(edits, [&] {
        TVQBSourceBox* box = page->Canvas()->BoxOf(100);
        box->SetClientRect(box->ClientRect.Offset(++step % 2 ? 30 : -30, 10));
        page->StoreGeometry();
    }));
    Line("diagram: one field checked (model, text, view)", edits, Time(edits, [&] { page->ToggleField(100, 2); }));
}

// Runs EmbeddedPrepare in a child process (a crash or a hang of the engine ends only the child)
void Embedded(int repeats) {
    QTemporaryDir dir;
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--embedded-prepare"), dir.path(), QString::number(repeats)});
    const bool finished = child.waitForFinished(kEmbeddedSeconds * 1000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
        std::printf("  %-58s no answer in %d s: stopped\n", "Firebird 3 embedded:", kEmbeddedSeconds);
    } else if (child.exitStatus() != QProcess::NormalExit) {
        std::printf("  %-58s the engine ended the process (%s)\n", "Firebird 3 embedded:", qPrintable(child.errorString()));
    }
}

}  // namespace

#ifdef KLR_BENCH_VQB_WINDOW
int VQBWindowMetadata();
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--embedded-prepare") {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        return EmbeddedPrepare(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    const QString envFile = klrbench::ReadBenchEnv(argc, argv);
    const int repeats = int(klrbench::CountArg(argc, argv, 2, 1000));
    std::printf("bench_vqb (%s build): parse and generate %d times, beside the servers' prepare\n", KLR_BENCH_BUILD_TYPE, repeats);
    const QString big = BigStatement();
    const QStringList fbCorpus = Corpus("select first 5 skip 2 A from T0 order by A", kFullJoin);
    const QStringList myCorpus = Corpus("select A from T0 order by A limit 2, 5", kLeftRightJoin);
    TacFirebirdSyntaxProvider fbDialect(svFirebird2);
    TacMYSQLSyntaxProvider myDialect;
    myDialect.SetServerVerion(QStringLiteral("5.1"));
    Builder("Firebird", fbDialect, big, fbCorpus, repeats);
    Builder("MySQL", myDialect, big, myCorpus, repeats);

    if (!klrbench::BothServers("bench_vqb", envFile, ": no anchors")) return 1;
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
    const int serverRepeats = std::max(1, repeats / 10);
    int result = 0;
    const QString fbFile = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_vqb_%1.fdb").arg(getpid()));
    const QString myDb = QStringLiteral("klrtest_bench_vqb_%1").arg(getpid());
    std::unique_ptr<TKLR_Connection> fb, my;
    try {
        QFile::remove(fbFile);
        fb = klrbench::FbNewDatabase(fbFile);
        my = klrbench::MyConnection();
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
        // attachment there ("Error reading data from the connection"); the private embedded
        // database below takes it instead
        std::printf("  %-58s not sent (it ended the attachment there)\n", "Firebird 3 server: prepare 200-source statement");
        Prepare(fb.get(), "Firebird 3 server: prepare corpus (7 statements)", fbCorpus, serverRepeats);
        Embedded(serverRepeats);
        PrepareOnServer(my.get(), "MariaDB: prepare 200-source statement", {big}, serverRepeats);
        PrepareOnServer(my.get(), "MariaDB: prepare 61-source statement (its join limit)", {BigStatement(61)}, serverRepeats);
        PrepareOnServer(my.get(), "MariaDB: prepare corpus (7 statements)", myCorpus, serverRepeats);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vqb: %s\n", e.what());
        result = 1;
    }
#ifdef KLR_BENCH_VQB_WINDOW
    if (VQBWindowMetadata() != 0) result = 1;
#endif
    try {
        if (fb && fb->GetConnected()) fb->DropDatabase();
        if (my && my->GetConnected()) my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + myDb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vqb: cleaning up: %s\n", e.what());
    }
    return result;
}
