// The navigator's printing (uNavigatorPrinting.h).
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "uNavigatorPrinting.h"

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

TNavigatorPrinting::TNavigatorPrinting(TfrmDatabaseNavigator& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("Printing"));
}

bool TNavigatorPrinting::PrintSelection() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    // Without a focused node: the print window on the default schema
    if (!node) {
        m_w.SetActiveSchema(m_w.GetDefaultSchema());
        ShowPrintMetadata();
        return false;
    }
    m_w.SetActiveSchemaFromNode(node);
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    // A folder that was never expanded gets its list first
    if (!object && !node->Data.List) m_w.AssignFolderList(node);
    TKLR_InterfaceList* list = node->Data.List;
    if (Supports<IKLR_Schema>(object)) {
        ShowPrintMetadata();
        return true;
    }
    TPrintCalls& calls = PrintCalls();
    if (!list) {
        if (object && Supports<IKLR_Column>(object)) object = m_w.FindOwnerObject(node);
        if (!object || !PRINT_IsPrintable(object->GetObjectType())) return false;
        if (calls.PrintObject) calls.PrintObject(MainReport(), m_w.m_activeSchema, object);
        return true;
    }
    if (list->ObjectType() == otColumn) {
        IKLR_BaseInterface* owner = m_w.FindOwnerObject(node);
        if (owner && calls.PrintObject) calls.PrintObject(MainReport(), m_w.m_activeSchema, owner);
        return owner != nullptr;
    }
    if (PRINT_IsPrintable(list->ObjectType())) {
        if (calls.PrintList) calls.PrintList(MainReport(), m_w.m_activeSchema, list);
        return true;
    }
    return false;
}

void TNavigatorPrinting::ShowPrintMetadata() {
    // Nothing happens while no print window can be shown
    if (!m_printMetadata && !TfrmDatabaseNavigator::ToolSlots().CreatePrintSelection) return;
    // The default schema where none is active
    if (!m_w.m_activeSchema) {
        TKLR_InterfaceList* schemas = m_w.m_databaseSession ? m_w.m_databaseSession->GetSchemas() : nullptr;
        if (schemas && schemas->Count() > 0) m_w.SetActiveSchema(m_w.GetDefaultSchema());
    }
    KLR_ASSERT(m_w.m_activeSchema != nullptr, "fNavigator", QStringLiteral("Assertion failure"));
    // The open print window is brought forward
    if (m_printMetadata) {
        QWidget* container = KLR_ContainerOf(m_printMetadata);
        // Restored only when minimized: a maximized window stays so
        if (container->isMinimized()) container->showNormal();
        container->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(container); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        return;
    }
    TScreenWaitScope cursor;
    m_printMetadata = TfrmDatabaseNavigator::ToolSlots().CreatePrintSelection(&m_w);
    m_w.InsertOwnedWindow(m_printMetadata);
}
