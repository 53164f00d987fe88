// The query builder window's metadata over bench_klro_ib's catalogue (IBBenchDatabase.h: 1,000
// tables, views and procedures, their foreign keys) on the Firebird test server, beside the
// schema's own catalogue load of the same kinds; then fifty tables dropped on the diagram at once.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QTreeWidget>

#include "BenchEnv.h"
#include "IBBenchServer.h"
#include "KlrIBSessionSupport.h"
#include "VQBTestSupport.h"
#include "fVQB.h"
#include "uKLR_Database.h"
#include "uSyntaxEditor.h"
#include "uVQBDiagram.h"

using klrbench::Env;
using klrbench::Now;

namespace {

// The smallest database object a session can return: it supports no object type and creates none,
// so callers get false and a null pointer.
class TBenchDatabase : public TKLR_Database {
public:
    bool SupportsObjectType(TKLR_ObjectType) override { return false; }
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType) override { return nullptr; }
};

// The InterBase schema's session with a database object over it, as the module's session has
class TBenchSession : public klrfbtest::TIBSchemaSession {
public:
    using TIBSchemaSession::TIBSchemaSession;
    // Replaces whatever session the pointer held. The schema is given the connection and the
    // server's version string here, after the session is built, so open sessions through this
    // method and not through the constructor alone.
    static void Open(IPtr<TBenchSession>& session, TKLR_Connection* connection) {
        session = new TBenchSession(connection);
        TIBSDatabase* ib = AsIBSchema(session->GetDefaultSchema());
        ib->SetConnection(connection);
        ib->SetDBVersionString(connection->GetServerVersion());
    }

protected:
    IPtr<IKLR_Database> DoGetDatabase() override { return IPtr<IKLR_Database>(new TBenchDatabase); }
};

// Runs the event loop until the condition holds or the time is up. The condition is tested before
// the clock, so one that already holds returns true without handling events, and one met during
// the last slice still counts. A single slow event handler can overrun the limit, as the clock is
// read only between slices.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const double until = Now() + seconds;
    while (!done()) {
        if (Now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Fixed column widths keep the rows of all measurements aligned for comparison.
void Row(const char* what, double seconds, const QString& detail) {
    std::printf("  %-58s %8.3f s  %s\n", what, seconds, qPrintable(detail));
}

}  // namespace

// Answers 1 when the catalogue could not be built or read
int VQBWindowMetadata() {
    // Puts the bench's settings into the process environment for code that reads them there. A
    // variable that is already set and not empty keeps its value.
    for (const char* name : {"KLR_TEST_FB_HOST", "KLR_TEST_FB_PORT", "KLR_TEST_FB_USER", "KLR_TEST_FB_PASSWORD", "KLR_TEST_FB_DBDIR"})
        if (qEnvironmentVariableIsEmpty(name)) qputenv(name, Env(name).toUtf8());
    // The plugin folder defaults to the bin folder beside the program's own: a program in /b/bench
    // gives /b/bin.
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath().toUtf8());
    const klrbench::TIBBenchShape shape;
    std::printf(" the window's metadata: %d tables, %d procedures, %d foreign keys (Firebird 3 server; the catalogue has no views)\n",
                shape.Tables, shape.Procedures, shape.ForeignKeys);
    // The process id keeps two runs on one machine from using the same file: process 4711 gets
    // bench_vqb_cat_4711.fdb.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_vqb_cat_%1.fdb").arg(getpid()));
    // Declared outside the try block so that the drop at the end can still reach the connection
    // after an exception, when the sessions and the form inside the block are already gone.
    std::unique_ptr<TKLR_Connection> conn;
    int rc = 0;
    try {
        conn = klrbench::NewBenchDatabase(file);
        double t0 = Now();
        klrbench::BuildBenchCatalogue(conn.get(), shape);
        std::printf("  catalogue generated in %.2f s\n", Now() - t0);

        // The anchor: the schema lists the same kinds and every table's keys
        {
            // This session ends with the block, so the window below starts from a session of its
            // own and not from objects loaded here.
            IPtr<TBenchSession> session;
            TBenchSession::Open(session, conn.get());
            // The clock starts after the session is opened, here and for the window, so both
            // figures leave out that cost.
            t0 = Now();
            int objects = 0, keys = 0;
            for (TKLR_ObjectType k : {otTable, otView, otStoredProcedure}) {
                IInterfaceList all = session->GetAllObjects(k);
                objects += all->Count();
                // Asking each table for its keys is part of the measured time; views and
                // procedures only add to the object count.
                if (k == otTable)
                    for (int i = 0; i < all->Count(); ++i)
                        if (auto* t = Supports<IKLR_Table>(all->Get(i))) keys += t->GetForeignKeyConstraints()->Count();
            }
            Row("schema: tables, views, procedures and their keys", Now() - t0,
                QStringLiteral("(%1 objects, %2 keys)").arg(objects).arg(keys));
        }

        // The window on a new session: its tree and container, then the relations of every table
        IPtr<TBenchSession> session;
        TBenchSession::Open(session, conn.get());
        std::unique_ptr<TfrmVQB> form;
        t0 = Now();
        form.reset(KLR_CreateForm<TfrmVQB>(nullptr, session.get()));
        form->Prepare(QString());
        const double open = Now() - t0;
        Row("window: metadata tree and container", open, QStringLiteral("(%1 objects)").arg(form->Metadata().Objects().size()));
        t0 = Now();
        size_t relations = 0;
        // Goes by the generated table names. A table the metadata does not find adds nothing, so a
        // low relation count in the row can also mean missing tables.
        for (int i = 0; i < shape.Tables; ++i)
            if (TVQBMetadataObject* o = form->Metadata().Find(klrbench::IBBenchTable(i)))
                relations += form->Metadata().Relations(*o, form->Provider()).size();
        const double rel = Now() - t0;
        Row("window: relations of every table, both ways", rel, QStringLiteral("(%1 relations)").arg(relations));
        Row("window: in all", open + rel, QString());

        // Fifty tables dropped at once: boxes with their fields (each prepared) and their links
        form->show();
        form->tvMetadataObjects->clearSelection();
        for (int i = 0; i < 50; ++i) {
            // The search is recursive because the tables may lie below group nodes. A name found
            // twice or not at all is left out of the selection, so fewer than fifty tables can be
            // dragged.
            const auto found = form->tvMetadataObjects->findItems(klrbench::IBBenchTable(i), Qt::MatchExactly | Qt::MatchRecursive);
            if (found.size() == 1) found.first()->setSelected(true);
        }
        TMetadataDragObject payload(form->tvMetadataObjects->SelectedObjects());
        QWidget* canvas = form->acQB->MainPage()->Canvas();
        const QPoint at(30, 40);
        t0 = Now();
        VQBSendDrop(canvas, payload, at);
        // The payload's own size is the target, not fifty, and the clock stops once the query has
        // that many sources. A timeout changes only the text of the row; the return code stays 0.
        const bool dropped = WaitFor([&] { return form->acQB->Query().Select().Sources.size() >= payload.Objects.size(); }, 600);
        const double dropTime = Now() - t0;
        Row("window: fifty tables dropped at once", dropTime,
            dropped ? QStringLiteral("(%1 boxes, %2 links, %3 characters of text)")
                          .arg(form->acQB->Query().Select().Sources.size())
                          .arg(form->acQB->Query().Select().Links.size())
                          .arg(form->memSQL->text().size())
                    : QStringLiteral("(not all dropped in 600 s)"));
        // The form was created over the session's bare pointer, so it must go before the session
        // is released.
        form.reset();
        session = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vqb: the window's metadata: %s\n", e.what());
        rc = 1;
    }
    // Runs after success and after a caught exception alike, so a failed run also asks for its
    // database to be dropped.
    klrbench::DropBenchDatabases(&conn, &file, 1, "bench_vqb");
    return rc;
}
