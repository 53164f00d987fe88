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

}  // namespace

bool MigrationWizardScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                          const std::function<TfrmMain*(const QRect&)>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED migrationwizard: the Firebird test server is not up\n");
        return false;
    }
    const QString srcFile = WizardScratchFile(QStringLiteral("src"));
    const QString dstFile = WizardScratchFile(QStringLiteral("dst"));
    bool ok = true;
    TGalleryModuleScope modules;
    TfrmMain* main = shownMain(QRect(20, 20, 1100, 800));
    KStringList script;
    METADATA_GetScriptStringsForSchema = [&script](TKLR_SchemaType) { return &script; };
    KScriptedPrompter prompter;
    prompter.SetHandler([&ok](const KPromptRequest& r) {
        std::printf("FAILED migrationwizard: asked \"%s\"\n", qPrintable(r.text));
        ok = false;
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    {
        std::unique_ptr<TKLR_Connection> src = NewWizardDatabase(srcFile);
        std::unique_ptr<TKLR_Connection> dst = NewWizardDatabase(dstFile);
        klrfbtest::RunCatalogueFixture(src.get());
        src->Disconnect();
        dst->Disconnect();
        QPointer<TfrmSchemaMigratorWizard> w = KLR_CreateForm<TfrmSchemaMigratorWizard>(main, KLR_StdImgList(), nullptr);
        w->resize(720, 540);
        w->move(main->geometry().center() - QPoint(360, 270));
        w->show();
        w->wizard->next();
        FillWizardPage(w->SourcePages, srcFile);
        w->wizard->next();
        FillWizardPage(w->DestPages, dstFile);
        w->wizard->next();
        if (w->wizard->currentId() != TfrmSchemaWizardBase::pgObjects) {
            std::printf("FAILED migrationwizard: the schemas were not read\n");
            ok = false;
        } else {
            // Every object but one table: the tables' node is mixed
            w->btnSelectAll->click();
            TSchemaWizardTreeModel* m = w->Tree();
            const QModelIndex tables = m->TypeIndex(otTable);
            m->SetChecked(m->index(1, 0, tables), Qt::Unchecked);
            if (m->CheckState(tables) != Qt::PartiallyChecked) {
                std::printf("FAILED migrationwizard: the tables' node is not mixed\n");
                ok = false;
            }
            w->tvSourceSchema->expand(tables);
            w->tvSourceSchema->setCurrentIndex(m->index(1, 0, tables));
            ok &= save(w, dir + QStringLiteral("/migration-wizard-objects.png"));
            w->wizard->next();
            w->wizard->next();
            // The progress page from inside the run
            bool pictured = false;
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
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete w.data();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TfrmSchemaMigrationReport*>(top)) r->close();
        KLR_DrainJobQueue();
        try {
            src->Connect();
            src->DropDatabase();
            dst->Connect();
            dst->DropDatabase();
        } catch (const Exception& e) {
            std::printf("FAILED migrationwizard: %s\n", qPrintable(e.Message()));
            ok = false;
        }
    }
    METADATA_GetScriptStringsForSchema = nullptr;
    delete main;
    return ok;
}

bool CompareWizardScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                        const std::function<TfrmMain*(const QRect&)>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED comparewizard: the Firebird test server is not up\n");
        return false;
    }
    const QString srcFile = WizardScratchFile(QStringLiteral("csrc"));
    const QString dstFile = WizardScratchFile(QStringLiteral("cdst"));
    bool ok = true;
    TGalleryModuleScope modules;
    TfrmMain* main = shownMain(QRect(20, 20, 1100, 800));
    KScriptedPrompter prompter;
    prompter.SetHandler([&ok](const KPromptRequest& r) {
        std::printf("FAILED comparewizard: asked \"%s\"\n", qPrintable(r.text));
        ok = false;
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    {
        std::unique_ptr<TKLR_Connection> src = NewWizardDatabase(srcFile);
        std::unique_ptr<TKLR_Connection> dst = NewWizardDatabase(dstFile);
        klrfbtest::RunCatalogueFixture(src.get());
        src->Disconnect();
        dst->Disconnect();
        QPointer<TfrmSchemaCompareWizard> w = KLR_CreateForm<TfrmSchemaCompareWizard>(main, KLR_StdImgList(), nullptr);
        w->resize(720, 540);
        w->move(main->geometry().center() - QPoint(360, 270));
        w->show();
        w->wizard->next();
        FillWizardPage(w->SourcePages, srcFile);
        w->wizard->next();
        FillWizardPage(w->DestPages, dstFile);
        w->wizard->next();
        QPointer<TfrmSchemaCompareResult> result;
        if (w->wizard->currentId() != TfrmSchemaWizardBase::pgObjects) {
            std::printf("FAILED comparewizard: the schemas were not read\n");
            ok = false;
        } else {
            // The tables but one: the tables' node is mixed
            TSchemaWizardTreeModel* m = w->Tree();
            const QModelIndex tables = m->TypeIndex(otTable);
            m->fetchMore(tables);
            m->SetChecked(tables, Qt::Checked);
            m->SetChecked(m->index(1, 0, tables), Qt::Unchecked);
            if (m->CheckState(tables) != Qt::PartiallyChecked) {
                std::printf("FAILED comparewizard: the tables' node is not mixed\n");
                ok = false;
            }
            w->tvSourceSchema->expand(tables);
            w->tvSourceSchema->setCurrentIndex(m->index(1, 0, tables));
            ok &= save(w, dir + QStringLiteral("/compare-wizard-objects.png"));
            w->wizard->next();
            ok &= save(w, dir + QStringLiteral("/compare-wizard-options.png"));
            w->wizard->next();
            w->wizard->button(QWizard::FinishButton)->click();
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
        try {
            src->Connect();
            src->DropDatabase();
            dst->Connect();
            dst->DropDatabase();
        } catch (const Exception& e) {
            std::printf("FAILED comparewizard: %s\n", qPrintable(e.Message()));
            ok = false;
        }
    }
    delete main;
    return ok;
}
