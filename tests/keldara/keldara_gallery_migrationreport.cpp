// The gallery's migration scenes: the options frame as it is set for a Firebird target, then a
// real migration of the catalogue fixture between two scratch databases of the Firebird test
// server (one object made to fail: its name is taken in the target), shown in the migration
// report as an MDI child of the main window with the failing object's error expanded and its
// statement in the memo, and the report's print preview. Without the server the scene says so
// and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <functional>

#include "GalleryModuleScope.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBSessionSupport.h"
#include "fMain.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_GUI.h"
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigrationReportModel.h"

namespace {

// The kinds asked of the source session, in this order, so the list built from them has domains
// first and stored functions last. A kind not named here never reaches the migrator or the report.
const TKLR_ObjectType kMigratedKinds[] = {otDomain,          otTable,    otView,      otIndex,      otTrigger,
                                          otStoredProcedure, otSequence, otException, otConstraint, otStoredFunction};

// The process id keeps two runs at the same time off each other's files: "src" in process 4711
// becomes gallery_mig_src_4711.fdb in the folder KLR_TEST_FB_DBDIR names.
QString ScratchFile(const QString& name) {
    return QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
        .filePath(QStringLiteral("gallery_mig_%1_%2.fdb").arg(name).arg(QCoreApplication::applicationPid()));
}

// Clears a file an earlier process with the same id may have left, then creates the database. The
// result of the removal is ignored, as normally there is nothing to remove. The caller owns the
// connection and has to drop the database itself.
std::unique_ptr<TKLR_Connection> NewDatabase(const QString& file) {
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, file);
    klrfbtest::CreateDatabaseAndConnect(c.get(), file);
    return c;
}

}  // namespace

// Runs in a fixed order: fill both databases, open a session on each, set the options, migrate,
// picture the report and its preview, then drop the databases. Failures after the server check
// only clear ok, so the clean-up at the end is still reached. The window handed over by shownMain
// is deleted here.
bool MigrationReportScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                          const std::function<TfrmMain*(const QRect&)>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED migrationreport: the Firebird test server is not up\n");
        return false;
    }
    const QString srcFile = ScratchFile(QStringLiteral("src"));
    const QString dstFile = ScratchFile(QStringLiteral("dst"));
    bool ok = true;
    TGalleryModuleScope modules;
    TfrmMain* main = shownMain(QRect(20, 20, 1100, 800));
    {
        std::unique_ptr<TKLR_Connection> src = NewDatabase(srcFile);
        std::unique_ptr<TKLR_Connection> dst = NewDatabase(dstFile);
        klrfbtest::RunCatalogueFixture(src.get());
        // A quoted name in mixed case with a blank and a # joins the migrated tables while the
        // upper-case option is ticked.
        klrtest::RunScript(src.get(), QStringLiteral("create table \"Order Lines#1\" (A integer);"));
        // Takes the name E_FAIL in the target before the run, so creating the source's exception
        // of that name fails there. The search for the error below depends on this name.
        klrtest::RunScript(dst.get(), QStringLiteral("create exception E_FAIL 'in the way';"));
        // Declared after the connections they are opened on, so on any way out of the block the
        // sessions go first.
        IPtr<klrfbtest::TIBSchemaSession> srcSession, dstSession;
        IKLR_Schema* source = klrfbtest::TIBSchemaSession::Open(srcSession, src.get());
        IKLR_Schema* target = klrfbtest::TIBSchemaSession::Open(dstSession, dst.get());

        // The options frame for that target, names to upper case beside the defaults
        auto* page = new QWidget;
        page->setWindowTitle(QStringLiteral("Migration options"));
        page->setGeometry(60, 60, 420, 460);
        auto* frame = KLR_CreateForm<TfrmSchemaMigrationOptionsFrame>(page);
        frame->setGeometry(0, 0, 420, 460);
        // Fills the list for the target's kind of database. The row and the tick set next need the
        // items to be there already.
        frame->DoShowHeadersAndDefaults(target);
        frame->lbOptions->setCurrentRow(TfrmSchemaMigrationOptionsFrame::itUpperCase);
        frame->lbOptions->item(TfrmSchemaMigrationOptionsFrame::itUpperCase)->setCheckState(Qt::Checked);
        page->show();
        ok &= save(page, dir + QStringLiteral("/migration-options.png"));

        TKLR_InterfaceList list(otUnknown);
        for (TKLR_ObjectType k : kMigratedKinds) {
            IInterfaceList all = source->GetSession()->GetAllObjects(k);
            // A constraint that is a primary key stays out of the list; the other constraints go
            // in with the rest.
            for (int i = 0; i < all->Count(); ++i)
                if (!Supports<IKLR_PrimaryKeyConstraint>(all->Get(i))) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
        }
        // Filled by MigrateSchema and worked through by CreateObjects. It is freed together with
        // its items after the try block, so a run that throws frees it too.
        auto* results = new TKLR_InterfaceList(otUnknown);
        TMigrationMessageList messages;
        TObjIndexToMessageMap map;
        TfrmSchemaMigrationReport* report = nullptr;
        try {
            TDefaultSchemaMigrator migrator;
            // The options are read from the frame just pictured, so the run uses what the picture
            // shows. This is why the page is deleted only after the run.
            migrator.MigrateSchema(source, target, &list, results, frame->GetMigrationOptions(), frame->GetAdditionalOptions(),
                                   nullptr, map, messages);
            // The messages of both steps gather in the same list, with the map passed from the
            // first step to the second. A refused object is expected as a message in the report;
            // an exception here leaves report null and fails the scene.
            CreateObjects(results, messages, dst.get(), map, nullptr);
            report = TfrmSchemaMigrationReport::ShowReport(main, KLR_StdImgList(), &list, messages);
        } catch (const Exception& e) {
            std::printf("FAILED migrationreport: %s\n", qPrintable(e.Message()));
            ok = false;
        }
        DestroyListAndItems(results);
        delete page;
        // After an exception there is no report: both pictures are skipped, but the databases are
        // still dropped.
        if (report) {
            report->parentWidget()->setGeometry(10, 10, 760, 620);
            // The failing object's error, expanded and focused
            TSchemaMigrationReportModel* m = report->Model();
            // The model is searched three levels deep: type, object, message. The message wanted
            // has the value 2 in LevelRole; if E_FAIL had two such messages, the later one would
            // be kept.
            QModelIndex error;
            for (int t = 0; t < m->rowCount(); ++t)
                for (int o = 0; o < m->rowCount(m->index(t, 0)); ++o) {
                    const QModelIndex object = m->index(o, 0, m->index(t, 0));
                    if (object.data().toString() != QLatin1String("E_FAIL")) continue;
                    for (int k = 0; k < m->rowCount(object); ++k)
                        if (m->index(k, 0, object).data(TSchemaMigrationReportModel::LevelRole).toInt() == 2)
                            error = m->index(k, 0, object);
                }
            if (!error.isValid()) {
                std::printf("FAILED migrationreport: no error under E_FAIL\n");
                ok = false;
            } else {
                // Both ancestors have to be open for the error's row to show: first the type node,
                // then the object.
                report->tvReport->expand(error.parent().parent());
                report->tvReport->expand(error.parent());
                report->tvReport->setCurrentIndex(error);
                report->tvReport->setFocus();
            }
            ok &= save(main, dir + QStringLiteral("/migration-report.png"));

            // The printed report's preview, shown and pictured by the prompter
            KScriptedPrompter prompter;
            int previews = 0;
            // Called from inside the print action, with the dialog in the request. The preview is
            // shown without a loop of its own, pictured and hidden before the answer goes back.
            // Any other request fails the scene but still gets OK, so the action can finish.
            prompter.SetHandler([&](const KPromptRequest& r) {
                KPromptAnswer a;
                a.result = mrOk;
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(r.dialog)) {
                    ++previews;
                    preview->setGeometry(40, 40, 900, 860);
                    preview->show();
                    ok &= save(preview, dir + QStringLiteral("/migration-report-preview.png"));
                    preview->hide();
                } else {
                    std::printf("FAILED migrationreport: asked \"%s\"\n", qPrintable(r.text));
                    ok = false;
                }
                return a;
            });
            // The trigger runs the action's slots before it returns, so the count can be checked
            // at once: 0 means no preview was asked for, 2 that it came twice.
            report->aPrintReport->trigger();
            if (previews != 1) {
                std::printf("FAILED migrationreport: %d previews\n", previews);
                ok = false;
            }
            report->close();
        }
        // The sessions are let go before the drop, as they work on the connections whose databases
        // are about to disappear.
        srcSession.reset();
        dstSession.reset();
        try {
            src->DropDatabase();
            dst->DropDatabase();
        } catch (const Exception& e) {
            std::printf("FAILED migrationreport: %s\n", qPrintable(e.Message()));
            ok = false;
        }
    }
    delete main;
    return ok;
}
