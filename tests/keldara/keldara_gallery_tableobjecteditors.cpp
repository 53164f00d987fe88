// The gallery's index and constraint editor scene: the index editor on a two-column index of the
// Firebird fixture database, and the constraint editor on a foreign key with its split button's
// menu of kinds open, the test GUI factory's pages standing in for the module's. Needs the
// Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

#include "fEditConstraint.h"
#include "fEditIndex.h"
#include "uObjectEditors.h"
#include "KlrFirebirdFixture.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

namespace {

// Ten passes over the event queue, each given up to 20 ms, so events posted while one pass runs
// are handled by a later one before the picture is taken.
void TableObjectsSettle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Moves and sizes the editor's parent, which is its MDI frame, and not the editor itself. It
// therefore has to follow AddMDIChild; a widget without a parent is left as it is.
void TableObjectsPlace(QWidget* editor, int width, int height) {
    if (QWidget* frame = editor->parentWidget()) {
        frame->move(0, 0);
        frame->resize(width, height);
    }
}

}  // namespace

bool TableObjectEditorsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED tableobjecteditors: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    RegisterSchemaClass(stInterBase, nullptr);
    // The real InterBase module and schema, from the program's folder
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    // The variable is redirected before the main window is created, and the value read above is
    // written back after the try block, so a scene that throws restores it too.
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 720);
    bool activated = false;
    // Connected before show(), because the loop below ends only on this signal and would spin
    // forever if it had already been sent. The lambda holds a reference to a local, which works
    // because main is deleted before the function returns.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = true;
    try {
        // Declared first in the try block, so it is destroyed last, after the navigators and their
        // connections are gone and the job queue is empty.
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_tableobjecteditors"));
        {
            // The block closes this setup connection before the navigator gets one of its own.
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrfbtest::Execute(c.get(), QStringLiteral("CREATE INDEX IX_ODD_DEPT_QTY ON \"It's \u00dcn\u00efc\u00f8d\u00e9\" (DEPT_ID, QTY)"));
        }
        // The navigator is given this object's address, so the entry has to outlive it. The
        // navigators are deleted further down while the entry is still in scope.
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        // In dialect 3 double quotes delimit identifiers, which a table name with an apostrophe, a
        // space and mixed case needs.
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            // release() hands the connection over to the navigator. The cast is unchecked and
            // relies on Create returning a TfrmDatabaseNavigator for this entry.
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            // Only the frame is hidden, to leave the editor alone in the picture; the navigator
            // must live on, because the schema and its objects are reached through it.
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            auto* table = Supports<IKLR_Table>(schema->GetTables()->ByName(QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), QString(), false));
            if (!table) throw Exception(QStringLiteral("The fixture has no table with an index"));
            auto* index = Supports<IKLR_Index>(schema->GetIndices()->ByName(QStringLiteral("IX_ODD_DEPT_QTY"), QString(), false));
            if (!index) throw Exception(QStringLiteral("The two-column index was not created"));
            auto* fk = Supports<IKLR_Constraint>(schema->GetConstraints()->ByName(QStringLiteral("FK_ODD_DEPT"), QString(), false));
            if (!fk) throw Exception(QStringLiteral("The fixture has no foreign key"));
            // Has to exist before an editor is created and stay until the last one is deleted,
            // since the editors take their pages from it.
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());

            TfrmEditIndex* indexEditor = TfrmEditIndex::Create(navigator, schema, navigator->GetSchemaList(), table, index);
            main->AddMDIChild(indexEditor);
            TableObjectsPlace(indexEditor, 760, 520);
            TableObjectsSettle();
            // &= always evaluates the call, so a failed picture does not keep the following ones
            // from being taken, yet the scene still reports failure.
            ok &= save(main, dir + QStringLiteral("/index_editor.png"));
            delete indexEditor;

            TfrmEditConstraint* constraintEditor = TfrmEditConstraint::Create(navigator, schema, navigator->GetSchemaList(), table, fk);
            main->AddMDIChild(constraintEditor);
            TableObjectsPlace(constraintEditor, 760, 540);
            TableObjectsSettle();
            // The split button's menu, dropped down as a click on its arrow does (without its
            // modal loop)
            constraintEditor->pmNew->popup(constraintEditor->btnNew->mapToGlobal(QPoint(0, constraintEditor->btnNew->height())));
            TableObjectsSettle();
            ok &= save(main, dir + QStringLiteral("/constraint_editor.png"));
            // popup() returned at once, so the menu is still open here and is closed before the
            // editor it belongs to is deleted.
            constraintEditor->pmNew->hide();
            delete constraintEditor;
        }
        // Walks a copy of the list, as deleting a navigator may change the main window's own. A
        // QPointer whose navigator has already gone reads as null, and deleting null does nothing.
        // Jobs still queued are then run to their end before the modules are unloaded.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED tableobjecteditors: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
