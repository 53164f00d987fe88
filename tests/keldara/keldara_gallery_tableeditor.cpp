// The gallery's table editor scene: the editor on a table of the Firebird fixture database with
// the test GUI factory's pages standing in for the module's (which has none yet), on its columns, on "Table Objects" with an index selected
// and on "DDL"; the new-constraint dialog on it; and the SUID-procedures window on that table. Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <functional>
#include <memory>

#include "fCreateSUIDProcs.h"
#include "fEditTable.h"
#include "fNewConstraint.h"
#include "uObjectEditors.h"
#include "KlrFirebirdFixture.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fIBSSubObjectListFrame.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

namespace {

// Several short passes, because a layout or paint handled in one may post events for the next. A
// pass with nothing pending returns at once.
void TableEditorSettle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// The result is true only if all five pictures were saved and nothing threw; a failed save does
// not stop the later ones.
bool TableEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED tableeditor: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    RegisterSchemaClass(stInterBase, nullptr);
    // The real InterBase module, schema and pages, from the program's folder
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 720);
    // Captured by reference and connected before show(), so an activation during that call is seen
    // as well.
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_tableeditor"));
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            // The navigator gets a connection of its own, which the scene no longer owns after
            // release().
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            // The name was created in quotes, so case, blank and accents must match exactly. The
            // escapes keep the literal independent of the encoding of the source. A missing table
            // gives null, which the next line turns into a failed scene.
            auto* table = Supports<IKLR_Table>(schema->GetTables()->ByName(QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9"), QString(), false));
            if (!table) throw Exception(QStringLiteral("The fixture has no table with an index"));
            schema->GetIndices();
            // Declared before the editor and still alive when the editor is deleted below, so the
            // pages never outlast their factory.
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());
            TfrmEditTable* editor = TfrmEditTable::Create(navigator, schema, navigator->GetSchemaList(), false, table);
            main->AddMDIChild(editor);
            if (QWidget* frame = editor->parentWidget()) {
                frame->move(0, 0);
                frame->resize(880, 500);
            }
            TableEditorSettle();
            ok &= save(main, dir + QStringLiteral("/table_columns.png"));
            // Two nested tab widgets: the outer one has to show the objects page and the inner one
            // the indices, or the selected index would not be in the picture.
            editor->pcTable->setCurrentWidget(editor->tsObjects);
            editor->pcTableObjects->setCurrentWidget(editor->tsTableIndices);
            klrtest::SelectListItem(editor->IndexListFrame(), QStringLiteral("IX_ODD_QTY"));
            TableEditorSettle();
            ok &= save(main, dir + QStringLiteral("/table_objects.png"));
            editor->pcTable->setCurrentWidget(editor->tsDDL);
            TableEditorSettle();
            ok &= save(main, dir + QStringLiteral("/table_ddl.png"));

            // The new-constraint dialog on that table, as the constraint editor opens it
            {
                // Owned by the unique_ptr although it has a parent: it is deleted at the end of
                // this block and leaves the main window's children then, so it is not deleted
                // twice.
                std::unique_ptr<TfrmNewConstraint> dialog(KLR_CreateForm<TfrmNewConstraint>(main));
                dialog->Setup(schema, table);
                // Half the dialog's size is taken off the centre to get its top left corner. With
                // the main window at its requested geometry the centre is (569, 379), so a dialog
                // of 400 by 300 would go to (369, 229).
                dialog->move(main->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
                // show() returns at once, where exec() would wait for the user and the grab would
                // never be reached. The dialog itself is saved below, not the main window.
                dialog->show();
                TableEditorSettle();
                ok &= save(dialog.get(), dir + QStringLiteral("/new_constraint.png"));
            }

            TfrmCreateSUIDProcs* suid = TfrmCreateSUIDProcs::Create(navigator, schema, table);
            main->AddMDIChild(suid);
            // Placed 20 pixels lower than the table editor and slightly wider, so it covers the
            // editor except for a strip at the top.
            if (QWidget* frame = suid->parentWidget()) {
                frame->move(0, 20);
                frame->resize(885, 500);
            }
            TableEditorSettle();
            ok &= save(main, dir + QStringLiteral("/suid_procs.png"));
            // Both windows go before the navigator they were created on, and before the factory
            // leaves its scope.
            delete suid;
            delete editor;
        }
        // A copy of the list is walked, since a deletion may alter the original. The jobs still
        // queued are finished before the fixture is destroyed at the end of the try block.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED tableeditor: %s\n", e.what());
        ok = false;
    }
    // Done after a failure as well, so the next scene finds the plugin folder as this one did.
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
