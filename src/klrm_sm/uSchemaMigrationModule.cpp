/*
 * Turns tool clicks into modal forms and keeps the one module instance alive in a file-level
 * pointer. Both handlers build a form with the current session's form as parent, or none while
 * that hook is unset, and then show it.
 */
#include "uSchemaMigrationModule.h"

#include "fSchemaMigrationQuick.h"
#include "fSchemaMigratorWizard.h"
#include "uKLR_DBInterfaces.h"

namespace {

IPtr<IKLR_Module> g_module;

}  // namespace

TSchemaMigrationModule::TSchemaMigrationModule()
    : TSchemaToolModule({"actSchemaMigration", "Database Migrator...", "Database Migrator", "btnSchemaMigration", "Migrate...", 220, 10}) {}

void TSchemaMigrationModule::SchemaMigrationOnClick(QAction* sender) {
    TfrmSchemaMigratorWizard* wizard = nullptr;
    // Only a click that comes from SchemaAction passes the current session. Another sender, or a
    // null one, gets the main window as parent and no session.
    if (sender && sender == SchemaAction.data())
        wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(MM_GetCurrentSessionForm ? MM_GetCurrentSessionForm() : nullptr, ImageList,
                                                          CurrentSession());
    else
        wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(MainWindow(), ImageList, nullptr);
    ShowModal(wizard);
}

void TSchemaMigrationModule::SingleObjectMigrationClick() {
    IKLR_BaseInterface* object = nullptr;
    TKLR_InterfaceList* list = nullptr;
    // Without a usable selection both pointers stay unused and no form is made.
    if (!NavigatorSelection(object, list)) return;
    auto* window = KLR_CreateForm<TfrmSchemaMigrationQuick>(MM_GetCurrentSessionForm ? MM_GetCurrentSessionForm() : nullptr, ImageList,
                                                            CurrentSession(), list, object);
    ShowModal(window);
}

void SMG_InitializeModule() {
    auto* module = new TSchemaMigrationModule;
    // The global takes the module before AfterConstruction runs, and finalizing clears that same
    // pointer.
    g_module = module;
    module->AfterConstruction();
}

void SMG_FinalizeModule() { g_module = nullptr; }
