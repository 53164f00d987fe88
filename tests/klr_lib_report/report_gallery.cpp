// Puts the printing options dialog (Relation page, a schema without object descriptions) and the
// print preview of a two-kind selection (on its last page) on the display it is started on and
// saves what the screen shows of each as a PNG in the folder given as the first argument:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klr_report_gallery /tmp/gallery
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrTestSupport.h"
#include "ReportTestData.h"
#include "fPrintOptions.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uReport.h"
#include "uSettings.h"

namespace {

// Shows two real windows and photographs them from the screen, so it needs a running display.
// Settle keeps the event loop turning for a fixed time so that a window is laid out and painted
// before Grab reads its pixels. In main the registry, settings, language, templates and schema are
// set up first, then the options dialog is shown, and then a print in preview mode runs, whose
// window the prompter's handler drives. The exit code is 0 only if each picture was saved and
// printing raised no error.
void Settle(int ms = 400) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Copies the window's frame rectangle out of the whole screen, so anything lying over the window
// would be in the picture too. The window must be shown and settled before the call.
bool Grab(QWidget* w, const QString& file) {
    const QRect r = w->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    // Gathers the results with &=, so one failed picture does not stop the later ones but still
    // makes the exit code 1.
    bool ok = true;

    klrtest::TempDir home(true);
    auto registry = KRegistryStore::InMemory();
    KLR_SetFormRegistryStore(registry);
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    SetSettings(&settings);
    TtvLanguageFactory factory;
    factory.SetLanguages({QStringLiteral("EN=eng.lng ")});
    factory.SetCurrentLanguage(QStringLiteral("EN"));
    // An empty buffer stands in for the language data, so no language file is needed.
    factory.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    rpttest::InstallFixtures();

    rpttest::RptSchema schema;
    // Registers its pipelines for as long as it lives, so it has to exist throughout the print
    // below.
    rpttest::RptModule module;
    KLR_SetCurrentSchema(&schema);
    {
        // Switched off only for this dialog; the preview below is printed with descriptions again.
        schema.Options.Descriptions = false;
        std::unique_ptr<TfrmPrintOptions> dialog(KLR_CreateForm<TfrmPrintOptions>(nullptr, otTable, &schema));
        dialog->move(40, 40);
        dialog->show();
        Settle();
        ok &= Grab(dialog.get(), dir + QStringLiteral("/print_options.png"));
        schema.Options.Descriptions = true;
    }
    {
        // Declared ahead of the lists, so the objects outlive the lists that refer to them.
        std::vector<std::unique_ptr<rpttest::RptObject>> objects;
        TKLR_InterfaceList tables(otTable), domains(otDomain);
        for (int i = 1; i <= 30; ++i) {
            // The number is padded to two digits: 7 gives EMPLOYEE_07.
            objects.push_back(std::make_unique<rpttest::RptObject>(QStringLiteral("EMPLOYEE_%1").arg(i, 2, 10, QLatin1Char('0')), otTable));
            objects.back()->DDL = QStringLiteral("CREATE TABLE EMPLOYEE_%1 (\n  ID INTEGER NOT NULL,\n  NOTE VARCHAR(40));").arg(i, 2, 10, QLatin1Char('0'));
            // Only multiples of 3 get a description, 10 tables out of 30, so the report holds
            // tables with and without one.
            objects.back()->Description = i % 3 ? QString() : QStringLiteral("Employees of branch %1").arg(i);
            objects.back()->Columns = {{QStringLiteral("ID"), QStringLiteral("INTEGER")}, {QStringLiteral("NOTE"), QStringLiteral("VARCHAR(40)")}};
            tables.Add(objects.back().get());
        }
        for (const char* n : {"D_NAME", "D_MONEY", "D_STRASSE"}) {
            objects.push_back(std::make_unique<rpttest::RptObject>(QLatin1String(n), otDomain));
            objects.back()->DDL = QStringLiteral("CREATE DOMAIN %1 AS VARCHAR(40);").arg(QLatin1String(n));
            domains.Add(objects.back().get());
        }
        KScriptedPrompter prompter;
        // Runs inside PRINT_Selection. The preview is shown, operated and hidden here before the
        // answer goes back; any other request is simply answered with mrOk.
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = mrOk;
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(r.dialog)) {
                preview->resize(900, 720);
                preview->move(20, 20);
                preview->show();
                Settle(600);
                // As a user would: the toolbar's first-page and last-page buttons
                auto press = [&](const QString& text) {
                    // Buttons are found by their visible text, so Qt's English captions are
                    // required. A text that matches no action triggers nothing, and the picture
                    // then shows the page already on view.
                    for (QAction* action : preview->findChildren<QAction*>())
                        if (action->text() == text) action->trigger();
                    Settle(600);
                };
                press(QStringLiteral("First page"));
                ok &= Grab(preview, dir + QStringLiteral("/print_preview_first_page.png"));
                press(QStringLiteral("Last page"));
                if (auto* view = preview->findChild<QPrintPreviewWidget*>())
                    std::printf("preview shows page %d of %d\n", view->currentPage(), view->pageCount());
                ok &= Grab(preview, dir + QStringLiteral("/print_preview_last_page.png"));
                preview->hide();
            }
            return a;
        });
        // The braces set each entry to null, so only the two kinds assigned below are printed.
        TKLR_ObjectLists lists{};
        lists[otTable] = &tables;
        lists[otDomain] = &domains;
        TKLR_Report report;
        // An error from printing becomes a message and exit code 1, and the globals are still
        // reset below.
        try {
            PRINT_Selection(&report, &schema, lists, KStringList(), pmPreview);
        } catch (const Exception& e) {
            std::printf("FAILED: %s\n", qPrintable(e.Message()));
            ok = false;
        }
    }
    // The globals point at local objects of main and are cleared before those are destroyed.
    KLR_SetCurrentSchema(nullptr);
    SetSettings(nullptr);
    KLR_SetFormRegistryStore(nullptr);
    return ok ? 0 : 1;
}
