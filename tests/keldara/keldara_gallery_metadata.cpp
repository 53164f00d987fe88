// The gallery's metadata wizards on the Firebird fixture database: the extraction wizard's
// Objects page with a table expanded and partly checked, its Extracting page after a run, and the
// auto-increment wizard's trigger source page and its Progress page after a refused trigger.
// Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include "KPrompter.h"
#include "KlrFirebirdFixture.h"
#include "Tools/fExtractMetadata.h"
#include "Tools/fExtractMetadataList.h"
#include "Tools/fWizAutoInc.h"
#include "Tools/uExtractMetadataRoad.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uSyntaxEditor.h"

namespace {

void MetadataPump() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Answers every question with OK, so the messages window of a failure does not stop the scene
class TGalleryPrompter : public KPrompter {
public:
    KPromptAnswer Ask(const KPromptRequest&) override { return KPromptAnswer{mrOk}; }
};

}  // namespace

bool MetadataWizardScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED metadata: the Firebird test server is not up\n");
        return false;
    }
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    KLR_InstallDatabaseNavigator();
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(0, 0, 1000, 700);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The script goes nowhere: the scene looks at the wizard
    ExtractScriptSeam().AppendScript = [](QWidget*, const QStringList&) { return true; };
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallerymeta"));
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
        main->AddMDIChild(navigator);
        IKLR_Schema* schema = navigator->GetDefaultSchema();
        {
            TfrmExtractMetadata w(navigator, navigator->GetDatabaseSession(), nullptr);
            w.restart();
            w.next();
            QTreeWidgetItem* tables = w.FolderItem(otTable);
            if (!tables) throw std::runtime_error("no table folder");
            w.tvObjects->expandItem(tables);
            QTreeWidgetItem* dept = TfrmExtractMetadata::ObjectItem(tables, schema->GetTables()->ByName(QStringLiteral("DEPT"), {}, false));
            if (!dept) throw std::runtime_error("no DEPT table in the fixture");
            w.tvObjects->expandItem(dept);
            // The trigger sub-folder checked: the table reads partly checked
            if (dept->childCount() > 1) dept->child(1)->setCheckState(0, Qt::Checked);
            for (int i = 0; i < dept->childCount(); ++i) w.tvObjects->expandItem(dept->child(i));
            if (QTreeWidgetItem* views = w.FolderItem(otView)) views->setCheckState(0, Qt::Checked);
            w.show();
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-extract-objects.png")) && ok;
            w.next();
            w.cbGrants->setChecked(true);
            w.cbSetGenerator->setChecked(true);
            w.next();
            w.done(QDialog::Accepted);
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-extract-done.png")) && ok;
        }
        {
            // The list wizard over the tables: one checked, then its table options
            TfrmExtractMetadataList w(navigator, schema, schema->GetTables());
            w.restart();
            w.next();
            w.CheckItem(schema->GetTables()->ByName(QStringLiteral("DEPT"), {}, false), true);
            w.show();
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-list-objects.png")) && ok;
            w.next();
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-list-tableoptions.png")) && ok;
            w.next();
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-list-options.png")) && ok;
        }
        {
            TGalleryPrompter prompter;
            SetPrompter(&prompter);
            TfrmWizAutoInc w(navigator, schema);
            w.restart();
            w.next();
            w.rbNewTable->setChecked(true);
            w.edNewTable->setText(QStringLiteral("Order Lines"));
            w.next();
            w.next();
            w.next();
            w.show();
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-autoinc-trigger.png")) && ok;
            // A trigger the server refuses: the run rolls back and the marks show where it stopped
            w.memTrigger->setText(QStringLiteral("AS\nBEGIN\n  NEW.NO_SUCH_COLUMN = 1;\nEND"));
            w.next();
            w.RunFinish();
            MetadataPump();
            ok = save(&w, dir + QStringLiteral("/metadata-autoinc-failed.png")) && ok;
            SetPrompter(nullptr);
        }
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED metadata: %s\n", e.what());
        ok = false;
    }
    ExtractScriptSeam().AppendScript = nullptr;
    qputenv("KELDARA_PLUGIN_DIR", modules);
    delete main;
    return ok;
}
