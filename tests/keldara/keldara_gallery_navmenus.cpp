// The gallery's navigator popup menus on the Firebird fixture database: a table's menu with its
// "More DML" submenu open, an index's menu with its activate caption, and the activate-all dialog.
// Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fDisableEnableAll.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uNavTreeView.h"

namespace {

// Photographs popup menus and a dialog over a navigator on a real fixture database. Menus are
// opened with popup(), which returns at once, so the scene itself has to run the event loop for a
// few rounds before each picture and after each hide. The scene finds its table and index nodes
// first, then takes three pictures in turn, closing each menu before the next opens. Each round
// handles pending events for up to about 20 ms, so the default ten take at most some 200 ms and
// less when nothing is pending.
void NavMenusPump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Opens the node's menu beside the node, as a right click does
QMenu* PopupAt(TfrmDatabaseNavigator* n, TNavTreeNode* node) {
    // Scrolling comes first because the rectangle below is relative to the viewport and changes
    // with the scroll position. The node's parents must be expanded, or the view has no rectangle
    // for it.
    n->tvstDatabase->scrollTo(n->TreeModel()->IndexOf(node));
    const QRect r = n->tvstDatabase->visualRect(n->TreeModel()->IndexOf(node));
    QMenu* menu = n->tvstDatabaseGetPopupMenu(node);
    // Takes a point 40 pixels into the row at half its height and turns it into screen
    // coordinates. A row at left 60, top 100 and 20 high gives (100, 109) in the viewport.
    menu->popup(n->tvstDatabase->viewport()->mapToGlobal(QPoint(r.left() + 40, r.center().y())));
    NavMenusPump();
    // The menu is still open on return; the caller hides it and does not delete it.
    return menu;
}

}  // namespace

bool NavigatorMenusScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED navmenus: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(0, 0, 1000, 720);
    bool activated = false;
    // The handler has to be in place before show(), as the loop below ends on nothing but this
    // signal.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Kept so that the last lines can put it back, whether or not the scene threw.
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallerymenus"));
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
        main->AddMDIChild(navigator);
        KLR_ContainerOf(navigator)->setGeometry(0, 0, 340, 600);
        TNavTreeModel* m = navigator->TreeModel();
        auto child = [&](TNavTreeNode* node, const QString& caption) {
            // Passing null through lets lookups be nested: if the Indices folder is missing, the
            // outer call returns null too and the single check further down reports it.
            if (!node) return static_cast<TNavTreeNode*>(nullptr);
            navigator->ExpandNode(node);
            return navigator->ChildByCaption(node, caption);
        };
        TNavTreeNode* tables = child(m->Root(0), QStringLiteral("Tables"));
        TNavTreeNode* dept = child(tables, QStringLiteral("DEPT"));
        TNavTreeNode* index = child(child(m->Root(0), QStringLiteral("Indices")), QStringLiteral("IX_ODD_QTY"));
        if (!dept || !index) throw std::runtime_error("no DEPT table or IX_ODD_QTY index in the fixture");
        // Looking up the index unfolded the folder, so it is folded again for the table's picture.
        // The index pointer is used again later, after the folder is reopened.
        navigator->CollapseNode(child(m->Root(0), QStringLiteral("Indices")));
        NavMenusPump();
        // The table's menu with "More DML" open beside it
        {
            QMenu* menu = PopupAt(navigator, dept);
            QAction* more = navigator->MenuItem(QStringLiteral("miMoreDML"));
            // This highlights the entry without opening its submenu at a chosen place, so the
            // submenu is popped up by hand below.
            menu->setActiveAction(more);
            const QRect at = menu->actionGeometry(more);
            // actionGeometry() is in the menu's own coordinates, hence the mapping. The submenu
            // overlaps its parent by a few pixels: an entry with right edge 199 and top 120 opens
            // it at (195, 120).
            more->menu()->popup(menu->mapToGlobal(QPoint(at.right() - 4, at.top())));
            NavMenusPump();
            ok = save(main, dir + QStringLiteral("/navmenus-table-dml.png")) && ok;
            // The submenu is hidden before the menu it belongs to.
            more->menu()->hide();
            menu->hide();
            NavMenusPump();
        }
        // The index's menu: the inactive index offers its activation
        {
            // Unfolds the folder again, since a node inside a collapsed parent has no place on
            // screen for the menu to open at.
            navigator->ExpandNode(child(m->Root(0), QStringLiteral("Indices")));
            QMenu* menu = PopupAt(navigator, index);
            // Highlights the entry without triggering it, so the index in the fixture keeps its
            // state.
            menu->setActiveAction(navigator->MenuItem(QStringLiteral("miActivateIndex")));
            NavMenusPump();
            ok = save(main, dir + QStringLiteral("/navmenus-index.png")) && ok;
            menu->hide();
            NavMenusPump();
        }
        // The activate-all dialog of a triggers folder, a choice made
        {
            // Needs no node or connection: the dialog gets its title, is shown with a choice made
            // and is destroyed without being accepted.
            std::unique_ptr<TfrmDisableEnableAll> d(KLR_CreateForm<TfrmDisableEnableAll>(nullptr, QStringLiteral("Activate/Deactivate Triggers")));
            d->rbDeactivateAll->setChecked(true);
            d->show();
            NavMenusPump();
            ok = save(d.get(), dir + QStringLiteral("/navmenus-activateall.png")) && ok;
        }
        // Navigators go before the fixture leaves its scope, and the queue is then run empty so
        // that no job outlives the database. The list is copied because deletions may alter it.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED navmenus: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    delete main;
    return ok;
}
