// The gallery's trigger and view editor scenes: the trigger editor on a trigger of the Firebird
// fixture database with the test GUI factory's pages standing in for the module's (a source memo
// holding the trigger's source), and on a fake MS SQL Server schema over that connection with the
// messages of a syntax check; the view editor on a view of that database, its page's toolbar
// docked, on "View" and on "Data"; the role editor on a role granted to two users, on its page
// and on its DDL. Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtCore/QLibrary>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <functional>
#include <memory>

#include "fEditRole.h"
#include "fEditTrigger.h"
#include "fEditView.h"
#include "uObjectEditors.h"
#include "FakeModule.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdFixture.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

namespace {

// Repeats short passes so that work queued by one event, such as a layout or a repaint, is done
// before the next picture.
void TriggerSettle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Puts an editor into the main window at a fixed place and size, then lets it settle. AddMDIChild
// comes first, because only then does the editor have a frame to move. The trigger, view and role
// scenes all use it.
void TriggerPlace(TfrmMain* main, QWidget* editor, int width, int height) {
    main->AddMDIChild(editor);
    if (QWidget* frame = editor->parentWidget()) {
        frame->move(0, 0);
        frame->resize(width, height);
    }
    TriggerSettle();
}

// The InterBase module's own pages while it lives: the module's factory registered again, after
// the stand-in, as the module registers it when the program starts it
class TModulePages {
public:
    // Loads the module from the program's folder and starts it through its exported functions.
    // Both are resolved before either is called: if one is missing, the constructor throws with
    // nothing initialized, and since the destructor does not run then, nothing is finalized
    // either.
    TModulePages() : m_module(QCoreApplication::applicationDirPath() + QStringLiteral("/klro_ib.so")) {
        auto initialize = reinterpret_cast<void (*)()>(m_module.resolve("KLR_InitializeModule"));
        m_finalize = reinterpret_cast<void (*)()>(m_module.resolve("KLR_FinalizeModule"));
        if (!initialize || !m_finalize) throw Exception(m_module.errorString());
        initialize();
    }
    // Needs no null check, as an object exists only if the constructor found the function. The
    // editors that show the module's pages have to be deleted before this runs.
    ~TModulePages() { m_finalize(); }

private:
    QLibrary m_module;
    // Points into the loaded library, so it is valid only while the library stays loaded.
    // Destroying a QLibrary does not unload it.
    void (*m_finalize)() = nullptr;
};

}  // namespace

bool TriggerEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED triggereditor: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    RegisterSchemaClass(stInterBase, nullptr);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    // Set before the main window is created and written back after the handler, on success and on
    // failure alike.
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1000, 640);
    bool activated = false;
    // The connection has to be in place before show(), since the wait below has no other way to
    // end.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_triggereditor"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrfbtest::Execute(c.get(), QStringLiteral("create table ORDER_LINES (ID integer, QTY integer, CHANGED timestamp)"));
            // The whole trigger goes to the server as one statement. The semicolons in its body
            // need no SET TERM, which is a matter of the isql tool and not of the server.
            klrfbtest::Execute(c.get(), QStringLiteral(
                "create trigger ORDER_LINES_BU for ORDER_LINES active before update position 0 as\n"
                "begin\n  /* keep the time of the last change */\n  new.CHANGED = current_timestamp;\n"
                "  if (new.QTY < 0) then\n    new.QTY = 0;\nend"));
        }
        // Passed by address to the navigator, so it must stay in scope until the navigators are
        // deleted below.
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            // The navigator takes the released connection over; the fake schema further down
            // borrows the same one.
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            auto* trigger = Supports<IKLR_Trigger>(schema->GetTriggers()->ByName(QStringLiteral("ORDER_LINES_BU"), QString(), false));
            // A failed lookup becomes an exception here, so the scene prints a reason and cleans
            // up where it would otherwise use a null pointer.
            if (!trigger) throw Exception(QStringLiteral("The fixture has no trigger ORDER_LINES_BU"));
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());
            // The factory's options are set before the editor is created, as that is when its
            // pages are built.
            gui.WithSourceMemo = true;
            gui.SourceText = trigger->GetSource();
            // No table is passed, only the existing trigger. The call for the fake schema does the
            // reverse and passes a table without a trigger.
            TfrmEditTrigger* editor = TfrmEditTrigger::Create(navigator, schema, navigator->GetSchemaList(), nullptr, trigger);
            TriggerPlace(main, editor, 780, 420);
            ok &= save(main, dir + QStringLiteral("/trigger_source.png"));
            editor->pcTrigger->setCurrentWidget(editor->tsDDL);
            // Lets the newly shown DDL page fill and paint before it is saved.
            TriggerSettle();
            ok &= save(main, dir + QStringLiteral("/trigger_ddl.png"));
            delete editor;
            {
                // Lives in a block of its own, which ends only after the editor is deleted, so the
                // module is not finalized while its pages are in use.
                TModulePages pages;
                editor = TfrmEditTrigger::Create(navigator, schema, navigator->GetSchemaList(), nullptr, trigger);
                TriggerPlace(main, editor, 780, 420);
                ok &= save(main, dir + QStringLiteral("/trigger_pages.png"));
                delete editor;
            }

            // A fake MS SQL Server schema on that connection: the messages panel after a check
            if (!SchemaFactory()->HasCreator(stMSSQL))
                RegisterSchemaClass(stMSSQL, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
            // The plain pointer is used for setting up, while ownSchema frees the object through
            // FreeObject. It is declared before the factory and the checker, so the schema is
            // destroyed after both, and the editor on it is deleted explicitly before that.
            auto* mssql = new fake::TFakeSchema;
            std::unique_ptr<TObject, void (*)(TObject*)> ownSchema(mssql, FreeObject);
            mssql->SetName(QStringLiteral("dbo"));
            mssql->Type = stMSSQL;
            mssql->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers, feTriggersOnViews};
            // The catalog is filled in by hand, with one table of two columns and one trigger, so
            // no SQL Server is needed.
            mssql->Catalog.tables = {{QStringLiteral("Orders"), false, {QStringLiteral("Id"), QStringLiteral("Qty")}}};
            mssql->Catalog.triggers = {{QStringLiteral("trOrdersUpdate"), QStringLiteral("Orders"), QString()}};
            // A borrowed connection: the navigator owns it and outlives this block, so it stays
            // valid as long as the fake schema does.
            mssql->SetConnection(navigator->GetConnection());
            // A second factory for the other schema type; the one for InterBase is still alive
            // beside it.
            klrtest::TTestGUIFactory mssqlGui(stMSSQL);
            mssqlGui.WithSourceMemo = true;
            // The bracket opened after IN is never closed, which fits the scripted error about
            // END.
            mssqlGui.SourceText = QStringLiteral(
                "CREATE TRIGGER trOrdersUpdate ON Orders AFTER UPDATE AS\nBEGIN\n  SET NOCOUNT ON\n"
                "  UPDATE Orders SET Qty = 0 WHERE Qty < 0 AND Id IN (SELECT Id FROM inserted\nEND\n");
            mssqlGui.LineOffset = 0;
            auto checker = IPtr<klrtest::TScriptedSyntaxChecker>(new klrtest::TScriptedSyntaxChecker);
            checker->Add(QStringLiteral("Incorrect syntax near the keyword 'END'."), mlError, 4, 0);
            checker->Add(QStringLiteral("The trigger's table is read again for every row"), mlWarning, 3, 2);
            // A line of -1 marks a message that belongs to no place in the source.
            checker->Add(QStringLiteral("Checked against the server's parser"), mlMessage, -1);
            mssqlGui.SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
            IKLR_Relation* orders = Supports<IKLR_Relation>(mssql->GetRelations()->ByName(QStringLiteral("Orders"), QString(), false));
            mssql->GetTriggers();
            // With a table and no trigger, the editor opens for a new trigger on Orders.
            TfrmEditTrigger* checked = TfrmEditTrigger::Create(navigator, mssql, nullptr, orders, nullptr);
            TriggerPlace(main, checked, 780, 470);
            // The check is started directly, without a click, and the events are then handled so
            // that the messages panel is filled when the picture is taken.
            checked->RunSyntaxCheck();
            TriggerSettle();
            ok &= save(main, dir + QStringLiteral("/trigger_messages.png"));
            delete checked;
        }
        // Iterates over a copy, since the main window's list may shrink as navigators are deleted.
        // Afterwards the queue is emptied, so no job is left running when the modules are
        // unloaded.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED triggereditor: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}

bool ViewEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED vieweditor: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    RegisterSchemaClass(stInterBase, nullptr);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1000, 640);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_vieweditor"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrfbtest::Execute(c.get(), QStringLiteral("create table ORDER_LINES (ID integer, PRODUCT varchar(30), QTY integer)"));
            // The view below keeps rows with a QTY of 4 or more, so 4, 10 and 250 pass and the
            // stapler with 1 is left out: the data page shows three rows. The 4 lies exactly on
            // the limit.
            const char* rows[] = {"(1, 'Ink cartridge', 4)", "(2, 'Paper, A4', 10)", "(3, 'Stapler', 1)", "(4, 'Paper clips', 250)"};
            for (const char* r : rows)
                klrfbtest::Execute(c.get(), QStringLiteral("insert into ORDER_LINES values ") + QLatin1String(r));
            klrfbtest::Execute(c.get(), QStringLiteral("create view LARGE_ORDER_LINES (ID, PRODUCT, QTY) as\n"
                                                       "select ID, PRODUCT, QTY\nfrom ORDER_LINES\nwhere QTY >= 4"));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            // Hidden and not closed, because the view's schema belongs to the navigator.
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            auto* view = Supports<IKLR_View>(schema->GetViews()->ByName(QStringLiteral("LARGE_ORDER_LINES"), QString(), false));
            if (!view) throw Exception(QStringLiteral("The fixture has no view LARGE_ORDER_LINES"));
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());
            gui.WithSourceMemo = true;
            gui.WithToolbar = true;
            // The memo's text is taken from the schema's view object, so the picture shows the
            // source as read back from the database.
            gui.SourceText = view->GetViewSource()->Text();
            TfrmEditView* editor = TfrmEditView::Create(navigator, schema, navigator->GetSchemaList(), view);
            TriggerPlace(main, editor, 780, 420);
            ok &= save(main, dir + QStringLiteral("/view_source.png"));
            // The data page reads the view's rows, so it is given time to settle before the
            // picture.
            editor->pcView->setCurrentWidget(editor->tsData);
            TriggerSettle();
            ok &= save(main, dir + QStringLiteral("/view_data.png"));
            editor->pcView->setCurrentWidget(editor->tsView);
            delete editor;
            {
                TModulePages pages;
                editor = TfrmEditView::Create(navigator, schema, navigator->GetSchemaList(), view);
                TriggerPlace(main, editor, 780, 420);
                ok &= save(main, dir + QStringLiteral("/view_pages.png"));
                delete editor;
            }
        }
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED vieweditor: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}

// The shortest of the three editor scenes: one editor, saved on its own page and then on its DDL.
bool RoleEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED roleeditor: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    RegisterSchemaClass(stInterBase, nullptr);
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1000, 640);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_roleeditor"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrfbtest::Execute(c.get(), QStringLiteral("create role CLERK"));
            // Firebird accepts a grant to names that have no user account, so ANN and BOB need not
            // be created first.
            klrfbtest::Execute(c.get(), QStringLiteral("grant CLERK to ANN, BOB"));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            // The role was created without quotes, so the server stores its name in upper case and
            // the lookup has to use that form.
            auto* role = Supports<IKLR_Role>(schema->GetRoles()->ByName(QStringLiteral("CLERK"), QString(), false));
            if (!role) throw Exception(QStringLiteral("The fixture has no role CLERK"));
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());
            TfrmEditRole* editor = TfrmEditRole::Create(navigator, schema, role);
            TriggerPlace(main, editor, 640, 360);
            ok &= save(main, dir + QStringLiteral("/role_page.png"));
            // The same editor is switched to its DDL page, so both pictures show one and the same
            // role object.
            editor->pcRole->setCurrentWidget(editor->tsDDL);
            TriggerSettle();
            ok &= save(main, dir + QStringLiteral("/role_ddl.png"));
            delete editor;
        }
        // Done inside the try block, while the registered entry and the fixture database still
        // exist.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED roleeditor: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    // The modules are unloaded only when no navigator and no job is left that could still use
    // their code.
    MM_UnloadModules();
    delete main;
    return ok;
}
