#include "uSchemaCompareModule.h"

#include "fSchemaCompareQuick.h"
#include "fSchemaCompareWizard.h"
#include "uKLR_DBInterfaces.h"

namespace {

IPtr<IKLR_Module> g_module;

}  // namespace

TSchemaCompareModule::TSchemaCompareModule()
    : TSchemaToolModule({"actSchemaCompare", "Database Compare...", "Database Compare", "btnSchemaCompare", "Compare...", 241, 15}) {}

void TSchemaCompareModule::SchemaCompareOnClick(QAction* sender) {
    TfrmSchemaCompareWizard* wizard = nullptr;
    if (sender && sender == SchemaAction.data())
        wizard = KLR_CreateForm<TfrmSchemaCompareWizard>(MM_GetCurrentSessionForm ? MM_GetCurrentSessionForm() : nullptr, ImageList,
                                                         CurrentSession());
    else
        wizard = KLR_CreateForm<TfrmSchemaCompareWizard>(MainWindow(), ImageList, nullptr);
    ShowModal(wizard);
}

void TSchemaCompareModule::SingleObjectCompareClick() {
    IKLR_BaseInterface* object = nullptr;
    TKLR_InterfaceList* list = nullptr;
    if (!NavigatorSelection(object, list)) return;
    auto* window = KLR_CreateForm<TfrmSchemaCompareQuick>(MM_GetCurrentSessionForm ? MM_GetCurrentSessionForm() : nullptr, ImageList,
                                                          CurrentSession(), list, object);
    ShowModal(window);
}

void SC_InitializeModule() {
    auto* module = new TSchemaCompareModule;
    g_module = module;
    module->AfterConstruction();
}

void SC_FinalizeModule() { g_module = nullptr; }
