// The gallery's migration and compare wizard scenes: the catalogue fixture in a scratch database
// of the Firebird test server, chosen with an empty one on the wizard's InterBase pages; the
// objects page with every object ticked but one table (its type node mixed), then the progress
// page pictured from inside the run (the compare: its result window after the run). Without the
// server a scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <functional>

#include "GalleryModuleScope.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "fMain.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaCompareResult.h"
#include "fSchemaCompareWizard.h"
#include "fSchemaMigratorWizard.h"
#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_GUI.h"
#include "uSchemaWizardTree.h"

namespace {

// The scenes pass different names, src and dst or csrc and cdst, so they do not share files within
// one process: gallery_wiz_csrc_4711.fdb for process 4711.
QString WizardScratchFile(const QString& name) {
    return QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
        .filePath(QStringLiteral("gallery_wiz_%1_%2.fdb").arg(name).arg(QCoreApplication::applicationPid()));
}

std::unique_ptr<TKLR_Connection> NewWizardDatabase(const QString& file) {
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, file);
    klrfbtest::CreateDatabaseAndConnect(c.get(), file);
    return c;
}

// The type is selected first, then the fields of the first InterBase page are filled. Server, user
// and password come from the same test settings as the scratch databases, so the wizard reaches
// the files made for the scene.
void FillWizardPage(TfrmConnectionPages* pages, const QString& file) {
    pages->SelectType(ctInterBase);
    auto& p = pages->IB[0];
    p.cbServer->setEditText(klrfbtest::ServerName());
    p.cbProtocol->setCurrentIndex(2);
    p.edDB->setText(file);
    p.edUsername->setText(klrtest::Env("KLR_TEST_FB_USER"));
    p.edPassword->setText(klrtest::Env("KLR_TEST_FB_PASSWORD"));
    p.cbDialect->setCurrentText(QStringLiteral("3"));
}


// The two scratch databases of a scene: the catalogue fixture and an empty one, disconnected so
// that the wizard's pages connect; dropped when the scene ends
struct TSceneDatabases {
    // The fixture goes into the source alone. Both connections are closed but kept, because Drop
    // needs them again.
    TSceneDatabases(const QString& source, const QString& target)
        : SourceFile(source), TargetFile(target), Source(NewWizardDatabase(source)), Target(NewWizardDatabase(target)) {
        klrfbtest::RunCatalogueFixture(Source.get());
        Source->Disconnect();
        Target->Disconnect();
    }
    // Not done by a destructor: each scene calls it once its windows are gone. It reconnects
    // first, since the constructor left both connections closed, and reports a failure as false
    // instead of throwing.
    bool Drop(const char* scene) {
        try {
            Source->Connect();
            Source->DropDatabase();
            Target->Connect();
            Target->DropDatabase();
            return true;
        } catch (const Exception& e) {
            std::printf("FAILED %s: %s\n", scene, qPrintable(e.Message()));
            return false;
        }
    }
    QString SourceFile, TargetFile;
    std::unique_ptr<TKLR_Connection> Source, Target;
};

// A prompter that fails the scene on any question
void FailOnQuestions(KScriptedPrompter& prompter, bool& ok, const char* scene) {
    // Holds ok by reference, so the flag has to outlive the prompter; both scenes declare it
    // first. Answering OK lets the wizard carry on instead of waiting for a user.
    prompter.SetHandler([&ok, scene](const KPromptRequest& r) {
        std::printf("FAILED %s: asked \"%s\"\n", scene, qPrintable(r.text));
        ok = false;
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
}

// The wizard shown over the main window, both pages filled, on its objects page with every object
// ticked but one table (the tables' node mixed); false with the reason printed
bool ToMixedObjectsPage(TfrmSchemaWizardBase* w, TfrmMain* main, const TSceneDatabases& dbs, const char* scene) {
    w->resize(720, 540);
    // Half of 720 by 540 is 360 by 270, which centres the wizard. For a main window at 20,20 of
    // 1100 by 800 the centre is 569,419 and the wizard lands at 209,149.
    w->move(main->geometry().center() - QPoint(360, 270));
    w->show();
    // Each page is filled while it is the current one: the first step leads to the source page,
    // the second to the destination page, and the third leaves it for the objects.
    w->wizard->next();
    FillWizardPage(w->SourcePages, dbs.SourceFile);
    w->wizard->next();
    FillWizardPage(w->DestPages, dbs.TargetFile);
    w->wizard->next();
    // QWizard stays where it is when a page refuses to be left, so the page id tells whether the
    // last step succeeded.
    if (w->wizard->currentId() != TfrmSchemaWizardBase::pgObjects) {
        std::printf("FAILED %s: the schemas were not read\n", scene);
        return false;
    }
    // Ticking everything has to come first, or it would undo the single untick. Row 1 is the
    // second table, so the fixture needs at least two tables for the node to become mixed.
    w->btnSelectAll->click();
    TSchemaWizardTreeModel* m = w->Tree();
    const QModelIndex tables = m->TypeIndex(otTable);
    m->SetChecked(m->index(1, 0, tables), Qt::Unchecked);
    if (m->CheckState(tables) != Qt::PartiallyChecked) {
        std::printf("FAILED %s: the tables' node is not mixed\n", scene);
        return false;
    }
    w->tvSourceSchema->expand(tables);
    w->tvSourceSchema->setCurrentIndex(m->index(1, 0, tables));
    return true;
}

}  // namespace

// Walks the wizard to its last page, starts the run with Finish and pictures it halfway. When the
// objects page is not reached, the run is skipped but the windows are still closed and the
// databases dropped.
bool MigrationWizardScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                          const std::function<TfrmMain*(const QRect&)>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED migrationwizard: the Firebird test server is not up\n");
        return false;
    }
    bool ok = true;
    TGalleryModuleScope modules;
    TfrmMain* main = shownMain(QRect(20, 20, 1100, 800));
    KStringList script;
    // The hook hands out the address of a local list for every schema type, so it is cleared
    // before this function returns and the list is gone.
    METADATA_GetScriptStringsForSchema = [&script](TKLR_SchemaType) { return &script; };
    KScriptedPrompter prompter;
    FailOnQuestions(prompter, ok, "migrationwizard");
    {
        TSceneDatabases dbs(WizardScratchFile(QStringLiteral("src")), WizardScratchFile(QStringLiteral("dst")));
        // A QPointer, because the wizard may be deleted by its own closing; it then reads null,
        // and the delete further down does nothing.
        QPointer<TfrmSchemaMigratorWizard> w = KLR_CreateForm<TfrmSchemaMigratorWizard>(main, KLR_StdImgList(), nullptr);
        if (!ToMixedObjectsPage(w, main, dbs, "migrationwizard")) {
            ok = false;
        } else {
            ok &= save(w, dir + QStringLiteral("/migration-wizard-objects.png"));
            w->wizard->next();
            w->wizard->next();
            // The progress page from inside the run
            bool pictured = false;
            // Queued before the click, since the click returns only after the Finish handlers are
            // through. The timer can fire in between only when the run processes events. If it
            // fires while nothing is running, or not at all, pictured stays false and the scene
            // fails.
            QTimer::singleShot(0, w, [&] {
                if (!w->Running()) return;
                pictured = true;
                ok &= save(w, dir + QStringLiteral("/migration-wizard-progress.png"));
            });
            w->wizard->button(QWizard::FinishButton)->click();
            if (!pictured) {
                std::printf("FAILED migrationwizard: the run was not pictured\n");
                ok = false;
            }
            // Carries out deletions asked for with deleteLater now, so that w is already null if
            // the wizard gave itself up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete w.data();
        // The list of top-level widgets is a copy, so closing a report does not disturb the loop.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TfrmSchemaMigrationReport*>(top)) r->close();
        // Queued jobs are finished before the drop, as one still at work could need the databases.
        KLR_DrainJobQueue();
        ok &= dbs.Drop("migrationwizard");
    }
    METADATA_GetScriptStringsForSchema = nullptr;
    delete main;
    return ok;
}

// Goes the same way as the migration scene up to the objects page, but pictures the options page
// too and waits for the run to end before taking its picture.
bool CompareWizardScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                        const std::function<TfrmMain*(const QRect&)>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED comparewizard: the Firebird test server is not up\n");
        return false;
    }
    bool ok = true;
    TGalleryModuleScope modules;
    TfrmMain* main = shownMain(QRect(20, 20, 1100, 800));
    KScriptedPrompter prompter;
    FailOnQuestions(prompter, ok, "comparewizard");
    {
        TSceneDatabases dbs(WizardScratchFile(QStringLiteral("csrc")), WizardScratchFile(QStringLiteral("cdst")));
        QPointer<TfrmSchemaCompareWizard> w = KLR_CreateForm<TfrmSchemaCompareWizard>(main, KLR_StdImgList(), nullptr);
        // Declared outside the branch so that the clean-up can delete it on every path; it is null
        // when no run took place.
        QPointer<TfrmSchemaCompareResult> result;
        if (!ToMixedObjectsPage(w, main, dbs, "comparewizard")) {
            ok = false;
        } else {
            ok &= save(w, dir + QStringLiteral("/compare-wizard-objects.png"));
            w->wizard->next();
            ok &= save(w, dir + QStringLiteral("/compare-wizard-options.png"));
            w->wizard->next();
            w->wizard->button(QWizard::FinishButton)->click();
            // Fetched before the deferred deletions, which may take the wizard away. The check
            // after them then also catches a result window that went with it.
            result = w->Result();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!result) {
                std::printf("FAILED comparewizard: no result window\n");
                ok = false;
            } else {
                ok &= save(result, dir + QStringLiteral("/compare-wizard-result.png"));
            }
        }
        delete w.data();
        delete result.data();
        // With &= the drop is carried out even when ok is already false, so a failed scene still
        // removes its databases.
        ok &= dbs.Drop("comparewizard");
    }
    delete main;
    return ok;
}
