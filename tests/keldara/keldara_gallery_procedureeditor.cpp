// The gallery's procedure editor scene: the stored procedure editor on a selectable procedure of
// the Firebird fixture database, with the test GUI factory's page standing in for the module's
// procedure page (a source memo and a scripted syntax checker): the "Procedure" page after a
// syntax check with messages, and "Data/Results" after a run; then, with the module's own pages,
// "Plan Analysis" on a procedure with DML statements. Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtCore/QLibrary>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <functional>

#include "fEditProcedure.h"
#include "uObjectEditors.h"
#include "KlrFirebirdFixture.h"
#include "KlrGuiTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"

namespace {

// Handling an event can post further ones, such as layout and paint requests, so one pass could
// leave a window half drawn when it is grabbed. Each pass handles what is pending, for up to 20
// ms, and returns early when there is nothing, so this is no fixed delay.
void SettleProcedureScene() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The body alone, without a header: the scene puts the CREATE header in front of it to store
// SQUARES, and hands the same text to the source memo, so database and page agree. The loop raises
// i before it assigns, so the rows run from (1, 1) to (5, 25).
const char* const kGallerySource =
    "declare variable i integer = 0;\n"
    "begin\n"
    "  while (i < 5) do\n"
    "  begin\n"
    "    i = i + 1;\n"
    "    n = i;\n"
    "    square = i * i;\n"
    "    suspend;\n"
    "  end\n"
    "end";

// Three kinds of DML for the plan view: an update, a single-row select and a loop over a join.
// They name system tables only, so the procedure needs nothing from the fixture's own tables. The
// update sets a column to itself.
const char* const kGalleryPlanProcedure =
    "create or alter procedure RAISE_SALARY (EMP_NO integer, PERCENT numeric(5,2)) returns (CHANGED integer) as\n"
    "declare variable n integer;\n"
    "begin\n"
    "  update rdb$database set rdb$description = rdb$description\n"
    "    where :percent > 0;\n"
    "  select count(*) from rdb$relations where rdb$relation_name starting with 'RDB$' into :changed;\n"
    "  for select r.rdb$relation_id from rdb$relations r join rdb$relation_fields f\n"
    "        on f.rdb$relation_name = r.rdb$relation_name\n"
    "      where r.rdb$relation_id = :emp_no into :n do\n"
    "    changed = changed + 1;\n"
    "end";

}  // namespace

// Returns true only if each grab was saved and nothing threw. The stages depend on their order:
// server check, plugin folder, main window, procedures, the editor on test pages, the editor on
// the module's pages, teardown.
bool ProcedureEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    // Checked before anything is installed or changed, so this early return has nothing to undo.
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED procedureeditor: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    RegisterSchemaClass(stInterBase, nullptr);
    // The old folder is kept for the end of the scene. The new one has to be set before the main
    // window is made, because that loads the modules as it starts.
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 720);
    // The lambda holds this flag by reference. It is connected before show() so that an activation
    // during the call is not missed, and the flag outlives the window, which is deleted before the
    // return.
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Starts true and is only narrowed by &= below, so a grab that fails does not keep the later
    // ones from being made.
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_procedureeditor"));
        {
            // The order of declaration matters: the locals go in reverse, statement first, then
            // transaction, then connection, so nothing outlives what it works on.
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
            std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
            s->SetTransaction(t.get());
            t->StartTransaction();
            s->GetSQL().SetText(QStringLiteral("create or alter procedure SQUARES returns (N integer, SQUARE integer) as\n") +
                                QString::fromLatin1(kGallerySource));
            s->Execute();
            s->GetSQL().SetText(QString::fromLatin1(kGalleryPlanProcedure));
            s->Execute();
            // One commit covers both procedures. Until it is done, the navigator's separate
            // connection could not see them.
            t->Commit();
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            // release() gives up the scene's ownership of the connection, so nothing here deletes
            // it afterwards. The cast is unchecked and holds only while Create makes a database
            // navigator.
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            // The parent is the MDI frame, which is there only after AddMDIChild. Hiding it leaves
            // the editor alone in the grabs of the main window.
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            {
            auto* procedure = Supports<IKLR_SchemaObject>(schema->ObjectByName(otStoredProcedure, QStringLiteral("SQUARES")));
            if (!procedure) throw Exception(QStringLiteral("The fixture has no procedure SQUARES"));
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());
            gui.WithSourceMemo = true;
            gui.SourceText = QString::fromLatin1(kGallerySource);
            // The messages are fixed here, one warning and one error with their positions, so the
            // picture does not depend on how a server words its errors.
            auto checker = IPtr<klrtest::TScriptedSyntaxChecker>(new klrtest::TScriptedSyntaxChecker);
            checker->Add(QStringLiteral("Variable SQUARE is assigned but never read"), mlWarning, 5);
            checker->Add(QStringLiteral("Token unknown - line 8, column 5: suspnd"), mlError, 6, 4);
            gui.SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
            TfrmEditProcedure* editor = TfrmEditProcedure::Create(navigator, schema, navigator->GetSchemaList(), procedure);
            main->AddMDIChild(editor);
            // A fixed place and size keep the pictures comparable from run to run.
            if (QWidget* frame = editor->parentWidget()) {
                frame->move(0, 0);
                frame->resize(880, 520);
            }
            SettleProcedureScene();
            editor->SyntaxCheck();
            SettleProcedureScene();
            ok &= save(main, dir + QStringLiteral("/procedure_syntaxcheck.png"));
            editor->pcObject->setCurrentWidget(editor->tsData);
            SettleProcedureScene();
            ok &= save(main, dir + QStringLiteral("/procedure_data.png"));
            // Deleted by hand while the factory and the checker, both declared earlier in this
            // block, still exist.
            delete editor;
            }
            // The module's pages: the procedure page and the plan view
            QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/klro_ib.so"));
            // resolve() loads the library on first use and gives null if either the loading or the
            // lookup fails. The one test below therefore covers a missing file as well as a
            // missing symbol, and errorString() tells which.
            auto initialize = reinterpret_cast<void (*)()>(module.resolve("KLR_InitializeModule"));
            auto finalize = reinterpret_cast<void (*)()>(module.resolve("KLR_FinalizeModule"));
            if (!initialize || !finalize) throw Exception(module.errorString());
            initialize();
            // Runs the module's finalizer when the scope is left, also when a later line throws.
            // It is declared after initialize() so that a module which was not initialised is not
            // finalized.
            struct Finish {
                void (*f)();
                ~Finish() { f(); }
            } finish{finalize};
            auto* planned = Supports<IKLR_SchemaObject>(schema->ObjectByName(otStoredProcedure, QStringLiteral("RAISE_SALARY")));
            if (!planned) throw Exception(QStringLiteral("The fixture has no procedure RAISE_SALARY"));
            TfrmEditProcedure* plans = TfrmEditProcedure::Create(navigator, schema, navigator->GetSchemaList(), planned);
            main->AddMDIChild(plans);
            if (QWidget* frame = plans->parentWidget()) {
                frame->move(0, 0);
                frame->resize(880, 560);
            }
            SettleProcedureScene();
            plans->pcObject->setCurrentWidget(plans->tsPlan);
            // Index 2 is the third statement, so it is selected only when there are at least
            // three. With fewer the selection stays as it is and the grab is still made.
            if (plans->tvPlanStatements->topLevelItemCount() > 2)
                plans->tvPlanStatements->setCurrentItem(plans->tvPlanStatements->topLevelItem(2));
            SettleProcedureScene();
            ok &= save(main, dir + QStringLiteral("/procedure_plan.png"));
            // The source page comes to the front first, so that the marks of the syntax check are
            // on the visible page when the grab is made.
            plans->pcObject->setCurrentWidget(plans->tsObject);
            plans->SyntaxCheck();
            SettleProcedureScene();
            ok &= save(main, dir + QStringLiteral("/procedure_codemarks.png"));
            delete plans;
        }
        // The loop runs over a copy, since deleting a navigator may change the main window's own
        // list. The QPointer turns null if its navigator has already gone with another, and
        // deleting null does nothing.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED procedureeditor: %s\n", e.what());
        ok = false;
    }
    // Reached on success and after an exception alike. The main window is deleted last, after the
    // modules are unloaded.
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
