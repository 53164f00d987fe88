// The gallery's object editor scene: a domain editor on a navigator of the Firebird fixture
// database, on its page and on "DDL"; the "Executing Statements" list of its DDL; the extract
// options of a table; and the module editor after a syntax check on a fake Oracle schema, with
// the test GUI factory's pages standing in for the servers'. Needs the Firebird test server.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <functional>
#include <memory>

#include "EditorFakes.h"
#include "fDDLFrame.h"
#include "fEditDomain.h"
#include "fEditModule.h"
#include "fExtractOptions.h"
#include "uObjectEditors.h"
#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

namespace {

// Shows a window in the MDI area at a readable size
void ShowEditor(TfrmMain* main, QWidget* editor, int width, int height) {
    // Adding the editor to the MDI area gives it a parent frame, and the position and size go to
    // that frame, so width and height include the borders. Without a parent the editor keeps the
    // size it has.
    main->AddMDIChild(editor);
    if (QWidget* frame = editor->parentWidget()) {
        frame->move(0, 0);
        frame->resize(width, height);
    }
}

}  // namespace

// Runs the pictures in one pass and joins their results with &=, which, unlike &&, still calls
// save after an earlier picture has failed. The result is true only if no save failed and nothing
// was thrown.
bool EditorScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED editors: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    KLR_InstallObjectEditors();
    // The real InterBase module from the program's folder, not the Enterprise Manager scenes'
    // stand-in (this scene runs last)
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 700);
    // The lambda holds this flag by reference and is connected before show(), so the signal can't
    // be missed. The loop below keeps handling events until it has come.
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Kept so that the old folder can be put back at the end. From here on the variable points to
    // the program's folder, which has to happen before the navigator below asks for its schema.
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    bool ok = true;
    try {
        // Fixture and entry are declared outside the inner block because the navigator lives on
        // after it: the loop at the end of the try deletes the navigators while both still exist.
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_editors"));
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        {
            // release() hands the connection over to the navigator. The cast is unchecked, so it
            // relies on Create making a TfrmDatabaseNavigator for this entry.
            auto* navigator = static_cast<TfrmDatabaseNavigator*>(TfrmNavigator::Create(main, &entry, fixture.Connect().release()));
            main->AddMDIChild(navigator);
            // Only the frame is hidden, to keep it out of the pictures of the main window. The
            // navigator itself has to stay, as the editors below take their schema and connection
            // from it.
            navigator->parentWidget()->hide();
            IKLR_Schema* schema = navigator->GetDefaultSchema();
            klrtest::TTestGUIFactory gui(schema->GetSchemaType());
            // Fills a new domain with sample values when it is attached. The type check makes this
            // happen once: after the first call the type is dtNumeric, so a later attach returns
            // early and leaves the values alone.
            gui.OnAttach = [](int id, IKLR_BaseInterface* o) {
                auto* d = id == 20 ? Supports<IKLR_Domain>(o) : nullptr;
                if (!d || !d->IsNew() || d->GetDatatype() == dtNumeric) return;
                d->SetDatatype(dtNumeric);
                d->SetPrecision(QStringLiteral("10"));
                d->SetScale(QStringLiteral("2"));
                d->SetDefault(QStringLiteral("0"));
                d->SetCheckConstraint(QStringLiteral("VALUE >= 0"));
                d->SetNotNULL(true);
            };
            // The domain editor on its page, then on "DDL"
            TfrmEditDomain* domain = TfrmEditDomain::CreateNew(navigator, schema, navigator->GetSchemaList());
            // The space and the letters outside ASCII make this a name that SQL accepts only in
            // quotes, which the "DDL" page then has to show.
            domain->cbObjects->setEditText(QStringLiteral("PRICE \u00dcn\u00efc\u00f8d\u00e9"));
            domain->memDescription->setPlainText(QStringLiteral("A price: never below zero."));
            ShowEditor(main, domain, 720, 420);
            ok &= save(main, dir + QStringLiteral("/domain_page.png"));
            // The same editor with the same object is used again, so this page shows the DDL for
            // the values set above.
            domain->pcObject->setCurrentWidget(domain->tsDDL);
            ok &= save(main, dir + QStringLiteral("/domain_ddl.png"));

            // The statement list of the domain's DDL
            auto* extractable = Supports<IKLR_DDLExtractable>(domain->CurrentObject());
            TDDLList* list = extractable->ExtractDDL({meoScript});
            std::unique_ptr<TfrmDDLList> ddlList(KLR_CreateForm<TfrmDDLList>(nullptr));
            // The list has to be set before FillGrid, which fills the rows from it.
            ddlList->SetList(list);
            ddlList->FillGrid();
            ddlList->show();
            ddlList->move(200, 150);
            // This form is a window of its own without a parent, so the picture is taken of the
            // form and not of the main window.
            ok &= save(ddlList.get(), dir + QStringLiteral("/ddl_list.png"));
            ddlList->hide();

            // The extract options of a table
            auto* table = new fake::TFakeTable;
            // Declared before the options form. Locals are destroyed in reverse order, so the form
            // goes first and never outlives the table it was given.
            std::unique_ptr<TObject, void (*)(TObject*)> own(table, FreeObject);
            table->SetName(QStringLiteral("EMPLOYEE"));
            table->SetSchema(schema);
            std::unique_ptr<TfrmExtractOptions> options(KLR_CreateForm<TfrmExtractOptions>(nullptr, table));
            options->cbIncludeDrop->setChecked(true);
            // click() also emits clicked, which setChecked() doesn't, so a handler connected to
            // that signal runs as it does for a user.
            options->cbAllSubObjects->click();
            options->show();
            options->move(200, 150);
            ok &= save(options.get(), dir + QStringLiteral("/extract_options.png"));
            options->hide();
            // Deleted while the GUI factory made for its schema type still exists, and before the
            // module editor is shown in the same area.
            delete domain;

            // The module editor with the messages of a syntax check on a fake Oracle schema
            if (!SchemaFactory()->HasCreator(stOracle))
                RegisterSchemaClass(stOracle, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
            auto* oracle = new fake::TFakeSchema;
            std::unique_ptr<TObject, void (*)(TObject*)> ownSchema(oracle, FreeObject);
            edtest::TScriptedFactory factory;
            oracle->SetName(QStringLiteral("HR"));
            oracle->Type = stOracle;
            oracle->Factory = &factory;
            // Schema and factory point to each other, so both links have to be set before the
            // module editor uses either.
            factory.Schema = oracle;
            oracle->SetConnection(navigator->GetConnection());
            klrtest::TTestGUIFactory oracleGui(stOracle);
            oracleGui.WithSourceMemo = true;
            oracleGui.SourceText = QStringLiteral(
                "PACKAGE BODY payroll AS\n  PROCEDURE raise_salary(p_id NUMBER, p_pct NUMBER) IS\n    v_unused NUMBER;\n"
                "  BEGIN\n    UPDATE employees SET salary = salary * (1 + p_pct / 100) WHERE id = p_id;\n  END;\nEND payroll;\n");
            // This pointer keeps the concrete type, which Add needs. The GUI factory gets an
            // interface pointer to the same object.
            auto checker = IPtr<klrtest::TScriptedSyntaxChecker>(new klrtest::TScriptedSyntaxChecker);
            // Positions count from zero: V_UNUSED stands in the third line of the source after
            // four spaces, hence 2 and 4. EMPLOYEES is in the fifth line after four spaces and
            // "UPDATE ", hence 4 and 11. The last message has -1, as it belongs to no line.
            checker->Add(QStringLiteral("PLW-06009: variable V_UNUSED is declared but never used"), mlWarning, 2, 4);
            checker->Add(QStringLiteral("PLS-00201: identifier 'EMPLOYEES' must be declared"), mlError, 4, 11);
            checker->Add(QStringLiteral("Compiled with a note from the server"), mlMessage, -1);
            oracleGui.SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
            // Puts the module into the schema's list, where Get(0) finds it for the editor.
            edtest::Listed<edtest::TScriptedModule>(oracle, QStringLiteral("PAYROLL"));
            TfrmEditModule* module = TfrmEditModule::Create(navigator, oracle, nullptr,
                                                            Supports<IKLR_SchemaObject>(oracle->GetStoredModules()->Get(0)));
            ShowEditor(main, module, 760, 460);
            // The check is run directly, without a menu or button, so that its messages are there
            // when the picture is taken.
            module->aSyntaxCheckExecute();
            ok &= save(main, dir + QStringLiteral("/module.png"));
            delete module;
        }
        // Loops over a copy, as deleting a navigator may change the list of the main window. A
        // QPointer whose navigator is already gone gives null, and deleting null does nothing.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED editors: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    // On the normal path the navigators are deleted and the job queue is empty by now, so their
    // work with the schema module is over before it is unloaded.
    MM_UnloadModules();
    delete main;
    return ok;
}
