// The gallery's grant manager scenes on the Firebird fixture database: "Grants per Grantee" with
// granted, pending and revoke-pending cells, the same with the column-heading menu open, and
// "Grantees per Object". Needs the Firebird test server; without it the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <cstdio>

#include "DockPanel.h"
#include "KlrFirebirdFixture.h"
#include "Tools/fGrantManager.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

namespace {

// Gives the row of an object in the grid, counted from zero in the filtered list, or -1 if the
// filter or the database leaves it out. An index into the unfiltered list would hit the wrong row.
int RowOf(TfrmGrantManager* w, const QString& name) {
    const auto& list = w->FilteredGrantables();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->GetName() == name) return int(i);
    return -1;
}

void Toggle(TfrmGrantManager* w, const QString& object, TPrivilege p) {
    // Goes through the same cell click as a user, so the change is only marked as pending. The row
    // is looked up anew for each call, and the click acts on the grantee selected at that time.
    w->ClickCell(gpGrantsPerGrantee, RowOf(w, object), GrantRules::ColumnOfPrivilege(p));
}

}  // namespace

bool GrantManagerScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED grants: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallGrantManager();
    // The real InterBase module from the program's folder, not the Enterprise Manager scenes'
    // stand-in
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1180, 720);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    // Starts as false and becomes true only with the first saved picture, so an exception on the
    // way there can't count as success.
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_grants"));
        {
            // The rights set the start for the clicks below: SALES has UPDATE on DEPT but not
            // DELETE, so one click leads to a revoke and the other to a grant. The connection ends
            // with the block, before the navigator opens its own.
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrtest::RunScript(c.get(), QStringLiteral("CREATE ROLE SALES;\nCREATE ROLE \"Kundendienst \u00dcbersee\";\n"
                                                       "GRANT SELECT, INSERT, UPDATE ON DEPT TO SALES;\n"
                                                       "GRANT SELECT ON V_DEPT TO SALES;\nGRANT EXECUTE ON PROCEDURE P_DEPT_NAMES TO SALES;\n"));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee \u00dcn\u00efc\u00f8d\u00e9"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            TfrmNavigator* n = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(n);
            main->dockLeft->SetRememberedSize(240);
            DockFormToPanel(main->dockLeft, navigator);
            navigator->ShowGrantManager();
            // ShowGrantManager hands nothing back here, so the window is looked up among the
            // children of the main window. value(0) gives null for an empty list, where an index
            // would be out of range.
            TfrmGrantManager* w = main->findChildren<TfrmGrantManager*>().value(0);
            // Ends in the handler below, which prints the text and lets the scene fail.
            if (!w) throw std::runtime_error("no grant manager window");
            if (QWidget* frame = w->parentWidget()) frame->setGeometry(0, 0, 900, 560);
            // The grantee has to be chosen before the clicks, since they change the rights of the
            // selected one.
            w->SetGranteeSelection(w->m_pages[gpGrantsPerGrantee].Selector->findText(QStringLiteral("SALES")));
            Toggle(w, QStringLiteral("DEPT"), prDelete);          // grant pending
            Toggle(w, QStringLiteral("DEPT"), prUpdate);          // revoke pending
            // The script above gives SALES no right on this object or on P_BUMP, so both clicks
            // add a pending grant.
            Toggle(w, QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), prSelect);
            Toggle(w, QStringLiteral("P_BUMP"), prExecute);
            ok = save(main, dir + QStringLiteral("/grants-per-grantee.png"));
            QTableView* grid = w->m_pages[gpGrantsPerGrantee].Grid;
            // Ten pixels into the third section, which counts as 2: if it starts at 180, x is 190.
            // popup() needs screen coordinates, hence the mapping from the viewport of the
            // heading.
            const int x = grid->horizontalHeader()->sectionViewportPosition(2) + 10;
            // popup() returns at once, unlike exec(), which would wait for a choice. The menu is
            // therefore still open when the next picture is taken.
            w->pmColumn->popup(grid->horizontalHeader()->viewport()->mapToGlobal(QPoint(x, 18)));
            ok = save(main, dir + QStringLiteral("/grants-column-menu.png")) && ok;
            w->pmColumn->hide();
            w->pcPages->setCurrentIndex(gpGranteesPerObject);
            // Each page has a selector of its own, so the index is looked up in the one of this
            // page.
            w->SetObjectSelection(gpGranteesPerObject, w->m_pages[gpGranteesPerObject].Selector->findText(QStringLiteral("DEPT")));
            ok = save(main, dir + QStringLiteral("/grantees-per-object.png")) && ok;
            delete w;
        }
        // The list is copied first, because deleting a navigator may take it out of the original
        // during the loop.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED grants: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    // Follows the deletion of the navigators and the wait for the job queue, whose work may still
    // need the module.
    MM_UnloadModules();
    delete main;
    return ok;
}
