// Puts the Firebird table editor's pages on the display it is started on, over the catalogue
// fixture in a scratch database on the Firebird test server (dropped at the end), and saves what
// the screen shows of each as a PNG in the folder given as the first argument: the column grid
// with the type drop-down open on its domains, the constraint page on a foreign key, the index
// page on an expression index and the trigger list with a trigger of two operations. Meant for a
// look under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/klro_fb_tablepages_gallery /tmp/fb_gallery
#include <cstdio>
#include <memory>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>

#include "FBGallerySupport.h"
#include "KGuardedApplication.h"
#include "KRegistry.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrTestSupport.h"
#include "fFBEditorConstraintFrame.h"
#include "fFBEditorIndexFrame.h"
#include "fFBEditorSubObjectListFrames.h"
#include "fFBEditorTableFrame.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFBIndex.h"
#include "uFBReferentialConstraint.h"
#include "uFBSchema.h"
#include "uFBTable.h"
#include "uFormRegistry.h"
#include "uIBColumnGridView.h"
#include "uIBFTableColumnModel.h"
#include "uIBMultiColumnCombo.h"
#include "uIBTableGridRules.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

using namespace fbgallery;

// Builds a scratch database on the test server, opens four table editor pages on its ORDERS and
// CUSTOMER tables and photographs each. main sets up the global registry, language and settings
// before any page exists, creates the database and two extra objects, and only then lets the
// scenes read the schema. Each scene attaches its object, fills the page, shows it, takes the
// picture and detaches again. A missing table ends the scenes with false, while a failed picture
// only turns the result false and the next scene still runs.
bool Scenes(TFBSchema* schema, const QString& dir) {
    bool ok = true;
    TFBTable* orders = Item<TFBTable>(schema->GetTables(), QStringLiteral("ORDERS"));
    TFBTable* customer = Item<TFBTable>(schema->GetTables(), QStringLiteral("CUSTOMER"));
    if (!orders || !customer) return false;
    {
        std::unique_ptr<TfrmFBEditorTableFrame> page(KLR_CreateForm<TfrmFBEditorTableFrame>(nullptr, schema));
        page->AttachObject(orders);
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 1000, 560);
        page->SetCurrentRow(4, IBTableGrid::colType);  // NOTE, of the domain D_PLAIN
        // The grid's column constants run one ahead of the model's columns, so colType - 1 is the
        // same cell that the line above selects as colType.
        const QModelIndex type = page->Model()->index(4, IBTableGrid::colType - 1);
        page->tsgFixed->setFocus();
        page->tsgFixed->edit(type);
        Settle(100);
        // The cell has an editor only after edit() and a round of events. If it is not the
        // expected combo box, the picture is still taken, with a note printed, and the scene does
        // not fail for that.
        auto* combo = qobject_cast<TIBMultiColumnCombo*>(page->tsgFixed->indexWidget(type));
        if (combo) combo->showPopup();
        // An open drop-down is a window of its own, not a child drawn inside the page, so it is
        // handed to Snap separately.
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_table_page.png"), combo ? combo->view()->window() : nullptr);
        if (!combo) std::printf("  without the drop-down\n");
        if (combo) combo->hidePopup();
        page->AttachObject(nullptr);
    }
    {
        std::unique_ptr<TfrmFBEditorConstraintFrame> page(KLR_CreateForm<TfrmFBEditorConstraintFrame>(nullptr, schema));
        page->AttachObject(orders);
        page->AttachSubObject(Item<TFBReferentialConstraint>(orders->GetForeignKeyConstraints(), QStringLiteral("FK_ORDERS_CUSTOMER")));
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 760, 300);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_constraint_fk.png"));
        page->AttachObject(nullptr);
    }
    {
        std::unique_ptr<TfrmFBEditorIndexFrame> page(KLR_CreateForm<TfrmFBEditorIndexFrame>(nullptr, schema));
        page->AttachObject(customer);
        page->AttachSubObject(Item<TFBIndex>(customer->GetIndices(), QStringLiteral("IX_CUSTOMER_UPPER_NAME")));
        page->ObjectToGUI();
        page->EnableGUI();
        Show(page.get(), 640, 320);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_index_expression.png"));
        page->AttachObject(nullptr);
    }
    {
        TKLR_InterfaceList working(otTrigger);
        TKLR_InterfaceList* triggers = orders->GetTriggers();
        // The page works on copies, so marking a trigger as deleted below leaves the table's own
        // list alone.
        for (int i = 0; i < triggers->Count(); ++i) working.Add(triggers->Get(i)->Copy());
        std::unique_ptr<TfrmFBEditorTriggerListFrame> page(KLR_CreateForm<TfrmFBEditorTriggerListFrame>(nullptr));
        page->AttachList(&working);
        page->ObjectsToGUI();
        // The mark is set after the rows were first filled, so RefreshRows has to follow for the
        // picture to show it.
        if (IKLR_BaseInterface* dropped = working.BySearchName(QStringLiteral("TR_ORDERS_AD"), false)) dropped->MarkDelete();
        page->RefreshRows();
        Show(page.get(), 640, 180);
        ok &= Snap(page.get(), dir + QStringLiteral("/fb_trigger_list.png"));
        // The page lets go of the list before its items are destroyed, as the page itself lives on
        // to the end of the block.
        page->AttachList(nullptr);
        working.DestroyItems();
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    // Checked before anything global is set, so this early return has nothing to undo. Without a
    // server the exit code is 1, as for a failed scene.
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
    settings.Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "1"),
                      SettingValue("TableEditorShowColumnDescription", 3000, 3002, "1"),
                      SettingValue("TableEditorColorGrid1", 3000, 3003, "$00FFFFFF"),
                      SettingValue("TableEditorColorGrid2", 3000, 3004, "$00E0FFFF"),
                      SettingValue("TableEditorColorGrid3", 3000, 3005, "clNavy")});
    SetSettings(&settings);
    klrfb::VersionTable().UseFile(QString());
    bool ok = false;
    // The process id in the name keeps runs at the same time from using one file.
    const QString file =
        QDir(klrtest::Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("fb_gallery_pages_%1.fdb").arg(QCoreApplication::applicationPid()));
    auto conn = klrfbtest::NewServerConnection(ctFirebird, file);
    try {
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        klrfbtest::RunCatalogueFixture(conn.get());
        // The index scene and the trigger list look up these two objects by name, so they must
        // exist before the schema is read.
        klrfbtest::Execute(conn.get(), QStringLiteral("create index IX_CUSTOMER_UPPER_NAME on CUSTOMER computed by (upper(NAME))"));
        klrfbtest::Execute(conn.get(), QStringLiteral("create trigger TR_ORDERS_AD for ORDERS active after delete position 10 as begin end"));
        {
            // The inner block destroys the schema before the database is dropped, so nothing of it
            // outlives the database it was read from.
            auto schema = std::make_unique<TFBSchema>();
            schema->SetConnection(conn.get());
            ok = Scenes(schema.get(), dir);
        }
        conn->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the scenes failed: %s\n", e.what());
        // Dropped only if the connection was made. A second error here is swallowed, so the first
        // message and the failing exit code stand.
        try {
            if (conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    // The global pointers are cleared while the local settings and registry still exist.
    SetSettings(nullptr);
    KLR_SetFormRegistryStore(nullptr);
    return ok ? 0 : 1;
}
