/*
 * Renders pictures of the table editor's pages as PNG files, using a Firebird database that is
 * created for the run and dropped at its end. The scene function installs settings of its own if
 * none are assigned, loads the catalogue fixture, reads it through a TIBSDatabase and then builds,
 * fills and photographs one page per wanted scene. Pages for a single object attach the schema's
 * objects directly; list pages work on copies in a local list. The order matters: extra triggers
 * exist before the schema reads them, pages end before the schema does, and the schema goes before
 * the database is dropped.
 */
#include "ib_gallery_tablepages.h"

#include <cstdio>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeView>

#include "KRegistry.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrTestSupport.h"
#include "fIBEditorConstraintFrame.h"
#include "fIBEditorIndexFrame.h"
#include "fIBEditorSubObjectListFrames.h"
#include "fIBEditorTableFrame.h"
#include "tvSettings.h"
#include "uIBColumnGridView.h"
#include "uIBColumnTransferTrees.h"
#include "uIBMultiColumnCombo.h"
#include "uIBSDatabase.h"
#include "uIBSIndex.h"
#include "uIBSReferentialConstraint.h"
#include "uIBSTable.h"
#include "uIBSTrigger.h"
#include "uIBSUniqueConstraint.h"
#include "uIBTableColumnModel.h"
#include "uIBTableGridRules.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

// Waits by running the event loop instead of sleeping, so windows can show, lay out and paint
// meanwhile. The single-shot timer turns inactive once it has fired, which ends the loop; one pass
// handles events for 20 ms at most, so the wait overshoots ms only slightly unless a handler
// itself is slow.
void Settle(int ms) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Finds an object by name in a schema list and casts its implementor to T. A null list, a failed
// lookup and an object of another class all end in null, so a caller that uses the result
// unchecked relies on the fixture holding that name.
template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->BySearchName(name, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

}  // namespace

// Returns false after a failed save, a false from snap or a std::exception. A scene name that
// belongs to another group and a missing server both count as success, so a caller can pass the
// same name to several such functions.
bool IBGalleryTablePageScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap) {
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    // Leaves before the server is looked for, so a run for some other scene prints no note about a
    // missing server.
    if (!wanted("table_page") && !wanted("constraint_fk") && !wanted("index_page") && !wanted("index_list") &&
        !wanted("constraint_list") && !wanted("trigger_list"))
        return true;
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::fprintf(stderr, "editor page scenes left out: no Firebird test server\n");
        return true;
    }
    auto registry = KRegistryStore::InMemory();
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    settings.Declare(ObjectTemplateSettings(1000));
    settings.Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "1"),
                      SettingValue("TableEditorShowColumnDescription", 3000, 3002, "1"),
                      SettingValue("TableEditorColorGrid1", 3000, 3003, "$00FFFFFF"),
                      SettingValue("TableEditorColorGrid2", 3000, 3004, "$00E0FFFF"),
                      SettingValue("TableEditorColorGrid3", 3000, 3005, "clNavy")});
    // The installed settings are a local of this function, so they must be taken out again before
    // it returns. The flag remembers who installed them: settings that were already assigned stay
    // in place and are not cleared at the end.
    const bool ownSettings = !SettingsAssigned();
    if (ownSettings) SetSettings(&settings);
    bool ok = true;
    // The process id in the name keeps two runs at the same time apart: process 4711 works on
    // ib_gallery_pages_4711.fdb.
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("ib_gallery_pages_%1.fdb").arg(QCoreApplication::applicationPid()));
    auto conn = klrfbtest::NewServerConnection(ctInterBase, file);
    try {
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        klrfbtest::RunCatalogueFixture(conn.get());
        if (wanted("trigger_list")) {
            // More triggers on ORDERS than the fixture's one, before the schema reads them
            klrfbtest::Execute(conn.get(), QStringLiteral("create trigger TR_ORDERS_AU for ORDERS inactive after update position 0 "
                                                          "as begin end"));
            klrfbtest::Execute(conn.get(), QStringLiteral("create trigger TR_ORDERS_AD for ORDERS active after delete position 10 "
                                                          "as begin end"));
            klrfbtest::Execute(conn.get(), QString::fromUtf8("create trigger \"TR Größe BI\" for ORDERS active before insert "
                                                             "position 7 as begin end"));
        }
        // Being a local of the try block, the schema is destroyed by unwinding before the handler
        // below drops the database.
        auto schema = std::make_unique<TIBSDatabase>();
        schema->SetConnection(conn.get());
        TIBSTable* orders = Item<TIBSTable>(schema->GetTables(), QStringLiteral("ORDERS"));
        TIBSTable* customer = Item<TIBSTable>(schema->GetTables(), QStringLiteral("CUSTOMER"));
        TIBSTable* itemRef = Item<TIBSTable>(schema->GetTables(), QStringLiteral("ITEM_REF"));

        if (wanted("table_page")) {
            std::unique_ptr<TfrmIBEditorTableFrame> page(KLR_CreateForm<TfrmIBEditorTableFrame>(nullptr, schema.get()));
            page->AttachObject(orders);
            page->ObjectToGUI();
            page->EnableGUI();
            page->resize(1000, 560);
            page->move(40, 40);
            page->show();
            // The page has to be on screen before a cell of it can be edited and a drop-down
            // opened.
            Settle(100);
            page->SetCurrentRow(3, IBTableGrid::colType);
            // The same cell as in the line above: the page's call takes colType itself, while the
            // model index is built with one less.
            const QModelIndex type = page->Model()->index(3, IBTableGrid::colType - 1);
            page->tsgFixed->setFocus();
            page->tsgFixed->edit(type);
            Settle(100);
            // The open drop-down is a window of its own: the picture takes in both
            auto* combo = qobject_cast<TIBMultiColumnCombo*>(page->tsgFixed->indexWidget(type));
            // Without a combo in the cell the scene still goes on. It then saves the page alone,
            // and the printed line ends in "without the drop-down".
            if (combo) combo->showPopup();
            Settle(300);
            QRect r = page->frameGeometry();
            // The drop-down can reach past the page's edge. With a page frame ending at y = 600
            // and a list ending at y = 700, the united rectangle is 100 pixels taller than the
            // page.
            if (combo && combo->view()->window()->isVisible()) r = r.united(combo->view()->window()->frameGeometry());
            const QString name = dir + QStringLiteral("/ib_table_page.png");
            // Copies pixels from the screen instead of rendering a widget, since two windows have
            // to appear in one picture. Both must therefore be visible and uncovered at this
            // moment, which is what the waits above are for.
            const bool saved = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(name);
            std::printf("%s %s (%dx%d)%s\n", saved ? "saved" : "FAILED", qPrintable(name), r.width(), r.height(),
                        combo ? "" : " without the drop-down");
            // A failure is remembered while the remaining scenes still run, so one bad picture
            // doesn't cost the others.
            ok &= saved;
            if (combo) combo->hidePopup();
            page->AttachObject(nullptr);
        }
        if (wanted("constraint_fk")) {
            std::unique_ptr<TfrmIBEditorConstraintFrame> page(KLR_CreateForm<TfrmIBEditorConstraintFrame>(nullptr, schema.get()));
            auto* fk = Item<TIBSReferentialConstraint>(orders->GetForeignKeyConstraints(), QStringLiteral("FK_ORDERS_CUSTOMER"));
            page->AttachObject(orders);
            // The table is attached first and its foreign key second, both before ObjectToGUI
            // fills the controls from them.
            page->AttachSubObject(fk);
            page->ObjectToGUI();
            page->EnableGUI();
            page->resize(760, 300);
            ok &= snap(page.get(), dir + QStringLiteral("/ib_constraint_fk.png"));
            page->AttachObject(nullptr);
        }
        if (wanted("index_page")) {
            std::unique_ptr<TfrmIBEditorIndexFrame> page(KLR_CreateForm<TfrmIBEditorIndexFrame>(nullptr, schema.get()));
            page->AttachObject(customer);
            page->AttachSubObject(Item<TIBSIndex>(customer->GetIndices(), QStringLiteral("IX_CUSTOMER_NAME_DESC")));
            page->ObjectToGUI();
            page->EnableGUI();
            page->resize(640, 280);
            ok &= snap(page.get(), dir + QStringLiteral("/ib_index_page.png"));
            page->AttachObject(nullptr);
        }
        if (wanted("index_list")) {
            TKLR_InterfaceList working(otIndex);
            TKLR_InterfaceList* indices = orders->GetIndices();
            // Copies go into the working list so that the deletion mark set below lands on a copy
            // and not on the schema's own index.
            for (int i = 0; i < indices->Count(); ++i) working.Add(indices->Get(i)->Copy());
            auto* fresh = new TIBSIndex;
            fresh->SetSchema(schema.get());
            fresh->New();
            fresh->SetName(QStringLiteral("IX_ORDERS_NEW"));
            fresh->SetRelation(orders);
            fresh->SetColumnNames(KStringList(QStringList{QStringLiteral("CUST_ID"), QStringLiteral("ID")}));
            fresh->SetSortOrder(soDescending);
            std::unique_ptr<TfrmIBEditorIndexListFrame> page(KLR_CreateForm<TfrmIBEditorIndexListFrame>(nullptr));
            page->AttachList(&working);
            page->ObjectsToGUI();
            // The new index joins the list after ObjectsToGUI has shown the existing ones, and is
            // then announced through NewItem, so the page meets it as an addition.
            working.Add(fresh);
            page->NewItem(fresh);
            // The new index is last in the list. With one copy before it the count is 2 and
            // position 0 is that copy; with a count of 1 position 0 would be the new index itself,
            // so nothing is marked.
            if (working.Count() > 1) working.Get(0)->MarkDelete();
            page->RefreshRows();
            page->resize(620, 180);
            ok &= snap(page.get(), dir + QStringLiteral("/ib_index_list.png"));
            // The items are destroyed after the picture, because the page shows them until then.
            // The same order holds in the other list scenes.
            working.DestroyItems();
        }
        if (wanted("constraint_list")) {
            TKLR_InterfaceList working(otConstraint);
            TKLR_InterfaceList* constraints = itemRef->GetConstraints();
            for (int i = 0; i < constraints->Count(); ++i) working.Add(constraints->Get(i)->Copy());
            TKLR_InterfaceList* ordersConstraints = orders->GetConstraints();
            // Constraints of two tables share one list here, those of ITEM_REF first.
            for (int i = 0; i < ordersConstraints->Count(); ++i) working.Add(ordersConstraints->Get(i)->Copy());
            auto* fresh = new TIBSUniqueConstraint;
            fresh->SetSchema(schema.get());
            fresh->New();
            fresh->SetName(QStringLiteral("UQ_ITEM_REF_NEW"));
            fresh->SetRelation(itemRef);
            fresh->SetColumnNames(KStringList(QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
            std::unique_ptr<TfrmIBEditorConstraintListFrame> page(KLR_CreateForm<TfrmIBEditorConstraintListFrame>(nullptr));
            page->AttachList(&working);
            page->ObjectsToGUI();
            working.Add(fresh);
            page->NewItem(fresh);
            // Position 1 is marked, so at least two copies must stand before the new constraint:
            // with a count of 3 the new one sits at position 2, with a count of 2 it would be hit
            // itself.
            if (working.Count() > 2) working.Get(1)->MarkDelete();
            page->RefreshRows();
            page->resize(600, 200);
            ok &= snap(page.get(), dir + QStringLiteral("/ib_constraint_list.png"));
            working.DestroyItems();
        }
        if (wanted("trigger_list")) {
            TKLR_InterfaceList working(otTrigger);
            TKLR_InterfaceList* triggers = orders->GetTriggers();
            for (int i = 0; i < triggers->Count(); ++i) working.Add(triggers->Get(i)->Copy());
            auto* fresh = new TIBSTrigger;
            fresh->SetSchema(schema.get());
            fresh->New();
            fresh->SetName(QStringLiteral("TR_ORDERS_BU_NEW"));
            fresh->SetRelation(orders);
            fresh->SetActive(true);
            fresh->SetPosition(3);
            fresh->SetFireTiming({tftBefore});
            fresh->SetFireOperations({tfoUpdate});
            std::unique_ptr<TfrmIBEditorTriggerListFrame> page(KLR_CreateForm<TfrmIBEditorTriggerListFrame>(nullptr));
            page->AttachList(&working);
            page->ObjectsToGUI();
            working.Add(fresh);
            page->NewItem(fresh);
            // Looked up by name, so the mark doesn't depend on the order in which the schema lists
            // the triggers. The trigger is one of those created above for this scene.
            if (IKLR_BaseInterface* dropped = working.BySearchName(QStringLiteral("TR_ORDERS_AD"), false)) dropped->MarkDelete();
            page->RefreshRows();
            page->resize(640, 180);
            ok &= snap(page.get(), dir + QStringLiteral("/ib_trigger_list.png"));
            working.DestroyItems();
        }
        // The schema works on this connection, so it is let go while the connection still has its
        // database.
        schema.reset();
        conn->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor page scenes failed: %s\n", e.what());
        ok = false;
        try {
            // Cleans up after a failure at whatever point it came: the database is dropped if the
            // connection is still up. An error in the cleanup itself is swallowed, so the message
            // printed above remains the reported cause.
            if (conn->GetConnected()) conn->DropDatabase();
        } catch (...) {
        }
    }
    if (ownSettings) SetSettings(nullptr);
    return ok;
}
