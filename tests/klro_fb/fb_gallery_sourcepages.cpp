// Puts the Firebird procedure, trigger, view, domain and external function pages on the display
// it is started on, over the catalogue fixture in a scratch database of the embedded engine
// (dropped at the end), and saves what the screen shows of each as a PNG in the folder given as
// the first argument: the procedure page in grid mode (with the "Default" column) and in full-text
// mode, the trigger page of a trigger fired before insert or update, the view page, the domain
// page and the external function page of a function by descriptor. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/klro_fb_sourcepages_gallery /tmp/fb_gallery
#include <cstdio>
#include <memory>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

#include "FBGallerySupport.h"
#include "KGuardedApplication.h"
#include "KRegistry.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrTestSupport.h"
#include "fFBEditorDomainFrame.h"
#include "fFBEditorProcedureFrame.h"
#include "fFBEditorTriggerFrame.h"
#include "fFBEditorUDFFrame.h"
#include "fFBEditorViewFrame.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFBDomain.h"
#include "uFBProcedure.h"
#include "uFBSchema.h"
#include "uFBTable.h"
#include "uFBTrigger.h"
#include "uFBUDF.h"
#include "uFBView.h"
#include "uFormRegistry.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

using namespace fbgallery;

// A window holding the page, its tool bar docked above it as the editor windows dock it; the
// window owns the page
std::unique_ptr<QMainWindow> Host(TfrmIBSEditorFrame* page) {
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(page);
    if (QToolBar* toolbar = page->GetToolbar()) {
        toolbar->setParent(window.get());
        window->addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->show();
    }
    return window;
}

bool Scenes(TFBSchema* schema, const QString& dir) {
    bool ok = true;
    for (bool grids : {true, false}) {
        Settings().SettingByName(QStringLiteral("FBProcEditorUseGrids")).SetAsBoolean(grids);
        auto* p = Item<TFBProcedure>(schema->GetStoredProcedures(), QStringLiteral("P_DEFAULTS"));
        if (!p) return false;
        auto* page = KLR_CreateForm<TfrmFBEditorProcedureFrame>(nullptr, schema);
        auto window = Host(page);
        page->AttachObject(p);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(window.get(), 900, 520);
        ok &= Snap(window.get(), dir + (grids ? QStringLiteral("/fb_procedure_grids.png") : QStringLiteral("/fb_procedure_fulltext.png")));
        page->AttachObject(nullptr);
    }
    {
        TFBTable* orders = Item<TFBTable>(schema->GetTables(), QStringLiteral("ORDERS"));
        auto* t = orders ? Item<TFBTrigger>(orders->GetTriggers(), QStringLiteral("TR_ORDERS_MULTI")) : nullptr;
        if (!t) return false;
        std::unique_ptr<TfrmFBEditorTriggerFrame> page(KLR_CreateForm<TfrmFBEditorTriggerFrame>(nullptr, schema));
        page->AttachObject(orders);
        page->AttachSubObject(t);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 760, 420);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_trigger_page.png"));
        page->AttachSubObject(nullptr);
        page->AttachObject(nullptr);
    }
    {
        auto* v = Item<TFBView>(schema->GetViews(), QStringLiteral("V_ORDERS"));
        if (!v) return false;
        auto* page = KLR_CreateForm<TfrmFBEditorViewFrame>(nullptr, schema);
        auto window = Host(page);
        page->AttachObject(v);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(window.get(), 900, 460);
        ok &= Snap(window.get(), dir + QStringLiteral("/fb_view_page.png"));
        page->AttachObject(nullptr);
    }
    {
        auto* d = Item<TFBDomain>(schema->GetDomains(), QStringLiteral("Dom \"Q\" \u00c4"));
        if (!d) return false;
        std::unique_ptr<TfrmFBEditorDomainFrame> page(KLR_CreateForm<TfrmFBEditorDomainFrame>(nullptr, schema));
        page->AttachObject(d);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 640, 360);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_domain_page.png"));
        page->AttachObject(nullptr);
    }
    {
        auto* f = Item<TFBUDF>(schema->GetExternalFunctions(), QStringLiteral("F_DESC"));
        if (!f) return false;
        std::unique_ptr<TfrmFBEditorUDFFrame> page(KLR_CreateForm<TfrmFBEditorUDFFrame>(nullptr, schema));
        page->AttachObject(f);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 520, 400);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_udf_page.png"));
        page->AttachObject(nullptr);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    auto registry = KRegistryStore::InMemory();
    KLR_SetFormRegistryStore(registry);
    TtvLanguageFactory factory;
    factory.SetLanguages({QStringLiteral("EN=eng.lng ")});
    factory.SetCurrentLanguage(QStringLiteral("EN"));
    factory.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    settings.Declare(ObjectTemplateSettings(1000));
    settings.Declare({SettingKey("TableEditor", 0, 3000), SettingValue("TableEditorColorGrid1", 3000, 3003, "$00FFFFFF"),
                      SettingValue("TableEditorColorGrid2", 3000, 3004, "$00E0FFFF"),
                      SettingValue("TableEditorColorGrid3", 3000, 3005, "clNavy"),
                      SettingKey("ProcedureEditor", 0, 3100), SettingValue("FBProcEditorUseGrids", 3100, 3101, "1"),
                      SettingValue("ProcEditorShowDomains", 3100, 3102, "1"),
                      SettingKey("ViewEditor", 0, 3200), SettingValue("ViewEditorShowColumnDescription", 3200, 3201, "1")});
    SetSettings(&settings);
    klrfb::VersionTable().UseFile(QString());
    bool ok = false;
    // On the embedded engine, in a folder of the program's own
    klrtest::TempDir folder;
    std::unique_ptr<TKLR_Connection> conn;
    try {
        conn = klrfbtest::NewEmbeddedDatabase(ctFirebird, folder.File(QStringLiteral("fb_gallery_source.fdb")));
        klrfbtest::RunCatalogueFixture(conn.get());
        klrfbtest::Execute(conn.get(), QStringLiteral("create procedure P_DEFAULTS (A integer, B varchar(20) default 'it''s', C numeric(9, 2) default 1.5)\n"
                                                      "returns (R varchar(40)) as\nbegin\n  /* \u00e9t\u00e9 */\n  R = B || A;\n  suspend;\nend"));
        klrfbtest::Execute(conn.get(), QStringLiteral("declare external function F_DESC integer by descriptor, cstring(20), blob\n"
                                                      "returns integer by descriptor entry_point 'f_desc' module_name 'klr_udf'"));
        {
            auto schema = std::make_unique<TFBSchema>();
            schema->SetConnection(conn.get());
            ok = Scenes(schema.get(), dir);
        }
        conn->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the scenes failed: %s\n", e.what());
        try {
            if (conn && conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    SetSettings(nullptr);
    KLR_SetFormRegistryStore(nullptr);
    return ok ? 0 : 1;
}
