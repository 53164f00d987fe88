// Puts the Firebird procedure, trigger, view, domain and external function pages on the display
// it is started on, over the catalogue fixture in a scratch database on the Firebird test server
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

void Settle(int ms = 300) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The screen under the widget and the extra window (an open drop-down) when it shows
bool Snap(QWidget* w, const QString& file, QWidget* extra = nullptr) {
    Settle();
    QRect r = w->frameGeometry();
    if (extra && extra->isVisible()) r = r.united(extra->frameGeometry());
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

void Show(QWidget* w, int width, int height) {
    w->resize(width, height);
    w->move(40, 40);
    w->show();
    w->raise();
    Settle(100);
}

template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->BySearchName(name, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

bool Scenes(TFBSchema* schema, const QString& dir) {
    bool ok = true;
    for (bool grids : {true, false}) {
        Settings().SettingByName(QStringLiteral("FBProcEditorUseGrids")).SetAsBoolean(grids);
        auto* p = Item<TFBProcedure>(schema->GetStoredProcedures(), QStringLiteral("P_DEFAULTS"));
        if (!p) return false;
        std::unique_ptr<TfrmFBEditorProcedureFrame> page(KLR_CreateForm<TfrmFBEditorProcedureFrame>(nullptr, schema));
        page->AttachObject(p);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 900, 520);
        ok &= Snap(page.get(), dir + (grids ? QStringLiteral("/fb_procedure_grids.png") : QStringLiteral("/fb_procedure_fulltext.png")));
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
        std::unique_ptr<TfrmFBEditorViewFrame> page(KLR_CreateForm<TfrmFBEditorViewFrame>(nullptr, schema));
        page->AttachObject(v);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 900, 460);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_view_page.png"));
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
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::fprintf(stderr, "no Firebird test server: no scenes\n");
        return 1;
    }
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
    const QString file =
        QDir(klrtest::Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("fb_gallery_source_%1.fdb").arg(QCoreApplication::applicationPid()));
    auto conn = klrfbtest::NewServerConnection(ctFirebird, file);
    try {
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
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
            if (conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    SetSettings(nullptr);
    KLR_SetFormRegistryStore(nullptr);
    return ok ? 0 : 1;
}
