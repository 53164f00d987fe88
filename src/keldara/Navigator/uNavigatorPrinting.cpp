// The navigator's printing: what the focused node stands for is printed at once through the
// report templates, and the print window ("Print Metadata") is shown for a schema or when no
// node has the focus. Main thread only.
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "fDatabaseNavigator.h"
#include "fPrintSelectObjects.h"
#include "uGeneralGUI.h"
#include "fWaitAMoment.h"
#include "uAlgemeen.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uNavTreeView.h"
#include "uPrinting.h"

namespace {

}  // namespace

bool TfrmDatabaseNavigator::PrintSelection() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    // 1.
    if (!node) {
        SetActiveSchema(GetDefaultSchema());
        ShowPrintMetadata();
        return false;
    }
    // 2.
    SetActiveSchemaFromNode(node);
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    // A folder that was never expanded gets its list first
    if (!object && !node->Data.List) AssignFolderList(node);
    TKLR_InterfaceList* list = node->Data.List;
    if (Supports<IKLR_Schema>(object)) {
        ShowPrintMetadata();
        return true;
    }
    TPrintCalls& calls = PrintCalls();
    if (!list) {
        if (object && Supports<IKLR_Column>(object)) object = FindOwnerObject(node);
        if (!object || !PRINT_IsPrintable(object->GetObjectType())) return false;
        if (calls.PrintObject) calls.PrintObject(MainReport(), m_activeSchema, object);
        return true;
    }
    if (list->ObjectType() == otColumn) {
        IKLR_BaseInterface* owner = FindOwnerObject(node);
        if (owner && calls.PrintObject) calls.PrintObject(MainReport(), m_activeSchema, owner);
        return owner != nullptr;
    }
    if (PRINT_IsPrintable(list->ObjectType())) {
        if (calls.PrintList) calls.PrintList(MainReport(), m_activeSchema, list);
        return true;
    }
    return false;
}

void TfrmDatabaseNavigator::ShowPrintMetadata() {
    // Nothing happens while no print window can be shown
    if (!m_printMetadata && !ToolSlots().CreatePrintSelection) return;
    // 1.
    if (!m_activeSchema) {
        TKLR_InterfaceList* schemas = m_databaseSession ? m_databaseSession->GetSchemas() : nullptr;
        if (schemas && schemas->Count() > 0) SetActiveSchema(GetDefaultSchema());
    }
    KLR_ASSERT(m_activeSchema != nullptr, "fNavigator", QStringLiteral("Assertion failure"));
    // 2.
    if (m_printMetadata) {
        QWidget* container = KLR_ContainerOf(m_printMetadata);
        // Restored only when minimized: a maximized window stays so
        if (container->isMinimized()) container->showNormal();
        container->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(container); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        return;
    }
    TScreenWaitScope cursor;
    m_printMetadata = ToolSlots().CreatePrintSelection(this);
    InsertOwnedWindow(m_printMetadata);
}
