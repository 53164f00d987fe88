#include "uIBMonitorWindows.h"

#include <memory>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "fIBManActiveStatements.h"
#include "fIBManConnectedUsers.h"
#include "fIBManMemory.h"
#include "fIBManPerformance.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"

TfrmIBSManagementForm* CreateIBMonitor(int frameID, QWidget* owner) {
    switch (frameID) {
    case 10: return KLR_CreateForm<TfrmIBManConnectedUsers>(owner);
    case 20: return KLR_CreateForm<TfrmIBManActiveStatements>(owner);
    case 30: return KLR_CreateForm<TfrmIBManPerformance>(owner);
    case 40: return KLR_CreateForm<TfrmIBManMemory>(owner);
    default: return nullptr;
    }
}

TfrmIBSManagementForm* ShowIBMonitor(int frameID, QWidget* owner) {
    IKLR_Schema* schema = KLR_GetCurrentSchema();
    if (!schema || !schema->GetConnection()) {
        Prompter().MessageDlg(QStringLiteral("No database is connected."), mtError, mbOK, owner);
        return nullptr;
    }
    std::unique_ptr<TfrmIBSManagementForm> form(CreateIBMonitor(frameID, owner));
    if (!form) return nullptr;
    form->SetSchema(schema);
    try {
        const TScreenWaitScope wait;
        form->Start();
    } catch (const std::exception& e) {
        form.reset();
        KLR_ShowException(e);
        return nullptr;
    }
    TfrmIBSManagementForm* shown = form.release();
    KLR_ShowAsMDIChild(shown);
    return shown;
}
