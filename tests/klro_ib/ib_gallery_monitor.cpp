// The gallery's scenes of the InterBase monitoring windows, in the InterBase form over a scratch
// database of the Firebird test server whose ordinary tables stand in for the temporary
// monitoring tables: the connected users, the statement monitor grouped per workstation with a
// statement's SQL below, the performance tree, and the memory panels. Without a test server the
// scenes are left out with a note.
#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include "IBMonitorFixture.h"
#include "KlrFirebirdConnectionSupport.h"
#include "fIBManActiveStatements.h"
#include "fIBManConnectedUsers.h"
#include "fIBManMemory.h"
#include "fIBManPerformance.h"
#include "uIBMonitorWindows.h"
#include "ib_gallery_admin.h"
#include "uIBSDatabase.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uMainImages.h"
#include "uModuleManager.h"
#include "uKLR_GUI.h"
#include "uIBGUIFactory.h"
#include "uKLR_SchemaFactory.h"

// Builds a scratch database with made-up monitoring rows, opens each wanted monitor window over it
// and hands the window to the snap callback. Fill writes the rows before a schema is put on the
// connection, so the windows find their data when they start. The image list and the GUI factory
// are registered globally while the scenes run and are taken back before the function returns. The
// database is dropped at the end, also after a standard exception once the connection is open.
KLR_FB_TEST_PROGRAM();

namespace {

void Run(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

void Fill(TKLR_Connection* c) {
    ibmonitor::CreateStandInTables(c);
    // Each entry is the inside of a VALUES list with its quotes already in place, so a quote
    // within a name would have to be doubled by hand. The first number is the id that the
    // statements below refer to. Two workstations appear twice, so five attachments make three
    // groups.
    const char* attachments[] = {
        "1, '2026-12-17 08:02:11', 'SYSDBA', 'dbhost', '10.1.0.2', '/opt/keldara/bin/keldara'",
        "2, '2026-12-17 08:15:40', 'ANNA', 'buero-nord', '10.1.4.17', 'C:\\Programme\\Kasse\\kasse.exe'",
        "3, '2026-12-17 09:01:05', 'WEB', 'webfarm-2', '10.1.9.2', '/usr/sbin/httpd'",
        "4, '2026-12-17 09:44:52', 'JÖRG', 'buero-nord', '10.1.4.17', 'C:\\Programme\\Lager\\lager.exe'",
        "5, '2026-12-17 10:12:30', 'WEB', 'webfarm-2', '10.1.9.2', '/usr/sbin/httpd'",
    };
    for (const char* a : attachments)
        Run(c, QStringLiteral("insert into tmp$attachments values (") + QString::fromUtf8(a) + QStringLiteral(", 'ACTIVE')"));
    // att holds the id of an attachment above: 101, 102 and 104 belong to buero-nord through
    // attachments 2 and 4, 103 and 105 to webfarm-2, and 106 to dbhost.
    struct S {
        int id, att, quantum;
        const char* state;
        const char* sql;
        int upd, sel;
    } statements[] = {
        {101, 2, 12, "ACTIVE", "update ARTIKEL set BESTAND = BESTAND - 1\nwhere ARTIKEL_NR = ?", 1, 1},
        {102, 2, 0, "INACTIVE", "select * from KUNDE where KUNDE_NR = ?", 0, 1},
        {103, 3, 48, "ACTIVE", "select a.ARTIKEL_NR, a.BEZEICHNUNG, p.PREIS\nfrom ARTIKEL a join PREIS p on p.ARTIKEL_NR = a.ARTIKEL_NR\nwhere p.GUELTIG_AB <= current_date", 0, 18250},
        {104, 4, 7, "ACTIVE", "insert into LAGERBEWEGUNG (ARTIKEL_NR, MENGE) values (?, ?)", 0, 0},
        {105, 5, 3, "INACTIVE", "select count(*) from BESTELLUNG", 0, 1},
        {106, 1, 1, "ACTIVE", "execute procedure MONATSABSCHLUSS('2026-11')", 311, 9400},
    };
    // Each arg call fills the lowest markers still open, and the call with two arguments fills %4
    // and %5 together. Statement 101 thus starts with 101, 2, 12, 'ACTIVE'. %5 has no quotes
    // around it because Literal has to deliver them, with the quotes inside 106's text taken care
    // of. As the last two calls run over the inserted SQL as well, a sample text must not hold a
    // percent sign followed by a digit.
    for (const S& s : statements)
        Run(c, QStringLiteral("insert into tmp$statements values (%1, %2, %3, '%4', %5, '2026-12-17 10:20:00', %6, 0, %7, 0)")
                   .arg(s.id)
                   .arg(s.att)
                   .arg(s.quantum)
                   .arg(QLatin1String(s.state), ibmonitor::Literal(QString::fromUtf8(s.sql)))
                   .arg(s.upd)
                   .arg(s.sel));
    // The single row that describes the database as a whole; its values stand in table order.
    Run(c, QStringLiteral("insert into tmp$database values (38, 214, 6, 2097152, 27262976, 16777216, 3145728, 9, 18230, 41, 0, 2, "
                          "48211, 48190, 48195, 20000, '', 'N', 0)"));
    // One row per memory pool, a short name and six numbers. The texts are plain ASCII, so the
    // Latin-1 conversion below is enough, unlike for the attachments.
    const char* pools[] = {"'REQ', 4194304, 1048576, 8192, 12, 4, 9", "'TRA', 1048576, 786432, 4096, 2, 1, 1",
                           "'CCH', 16777216, 524288, 65536, 0, 0, 0", "'DYN', 262144, 196608, 4096, 1, 0, 0",
                           "'IRQ', 1310720, 262144, 8192, 5, 2, 3", "'PRM', 3145728, 2097152, 16384, 0, 0, 0",
                           "'TRG', 524288, 131072, 4096, 3, 1, 1"};
    for (const char* p : pools) Run(c, QStringLiteral("insert into TMP$POOLS values (") + QLatin1String(p) + QLatin1Char(')'));
}

}  // namespace

bool IBGalleryMonitorScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap) {
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    // Asked before the server is looked for, so a run for a scene of another group neither needs a
    // server nor prints the note.
    if (!wanted("monitor_users") && !wanted("monitor_statements") && !wanted("monitor_performance") && !wanted("monitor_memory"))
        return true;
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::fprintf(stderr, "monitor scenes left out: no Firebird test server\n");
        // Left-out scenes count as success, so the gallery's exit code stays 0 on a machine
        // without a server.
        return true;
    }
    bool ok = true;
    // The images and the factory live on this stack frame while global registrations point to
    // them. Both registrations have to be undone before the function returns.
    TImageList images;
    FillMainImages(images);
    KLR_SetStdImageList(&images);
    TIBGUIFactory factory;
    RegisterSchemaClass(stInterBase, &IBS_CreateSchema);
    KLR_RegisterGUIFactory(stInterBase, &factory);
    // The process id in the file name keeps two galleries running at once from creating the same
    // database.
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("ib_gallery_monitor_%1.fdb").arg(QCoreApplication::applicationPid()));
    // Declared outside the try block so that the handler can still drop the database.
    auto conn = klrfbtest::NewServerConnection(ctInterBase, file);
    try {
        KStringList params;
        params.Add(klrfbtest::CreateDatabaseSql(file) + QStringLiteral(" default character set UTF8"));
        // The parameters carry the CREATE DATABASE text just for the creation; they are emptied
        // again before the ordinary connect.
        conn->SetParams(params);
        conn->CreateDatabase();
        conn->SetParams(KStringList());
        conn->Connect();
        Fill(conn.get());
        auto schema = std::make_unique<TIBSDatabase>();
        schema->SetConnection(conn.get());
        schema->ServerIsFirebird = false;  // the InterBase form over the stand-in tables
        // Start comes before prepare because the prepare functions reach for tree items that must
        // already be there. The window is deleted at the end of each call, while the schema and
        // connection it works on are still alive.
        auto show = [&](int id, const std::function<void(TfrmIBSManagementForm*)>& prepare, const QString& name) {
            std::unique_ptr<TfrmIBSManagementForm> w(CreateIBMonitor(id));
            w->SetSchema(schema.get());
            w->Start();
            w->cbPaused->setChecked(true);
            if (prepare) prepare(w.get());
            ok &= snap(w.get(), dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        };
        if (wanted("monitor_users"))
            show(10, [](TfrmIBSManagementForm* w) {
                // The id passed to show has to create a window with this very frame: otherwise the
                // cast yields null and the next line dereferences it.
                auto* f = qobject_cast<TfrmIBManagementConnectedUsersFrame*>(w->Frame());
                f->vtUsers->setCurrentItem(f->vtUsers->topLevelItem(1));
                for (int i = 0; i < 6; ++i) f->vtUsers->resizeColumnToContents(i);
                w->resize(780, 320);
            }, QStringLiteral("monitor_users"));
        if (wanted("monitor_statements"))
            show(20, [](TfrmIBSManagementForm* w) {
                auto* f = qobject_cast<TfrmIBManagementActiveStatementsFrame*>(w->Frame());
                f->pcMain->setCurrentIndex(1);
                for (int i = 0; i < f->vtWorkstations->topLevelItemCount(); ++i) f->vtWorkstations->topLevelItem(i)->setExpanded(true);
                for (int i = 0; i < 7; ++i) f->vtWorkstations->resizeColumnToContents(i);
                // Takes the first statement below the third workstation. This relies on the sample
                // data giving at least three workstations; with fewer, topLevelItem returns null.
                QTreeWidgetItem* web = f->vtWorkstations->topLevelItem(2)->child(0);
                f->vtWorkstations->setCurrentItem(web);
                w->resize(900, 540);
            }, QStringLiteral("monitor_statements"));
        if (wanted("monitor_performance"))
            show(30, [](TfrmIBSManagementForm* w) { w->resize(520, 640); }, QStringLiteral("monitor_performance"));
        if (wanted("monitor_memory"))
            show(40, [](TfrmIBSManagementForm* w) { w->resize(660, 390); }, QStringLiteral("monitor_memory"));
        // The schema uses the connection, so it goes before the database is dropped. On an
        // exception, unwinding has already destroyed it when the handler starts.
        schema.reset();
        conn->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monitor scenes failed: %s\n", e.what());
        ok = false;
        try {
            // A failed drop is swallowed: the first error has been printed, ok is false, and the
            // two lines that undo the registrations still have to run.
            if (conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    KLR_UnregisterGUIFactory(stInterBase, &factory);
    KLR_SetStdImageList(nullptr);
    return ok;
}
