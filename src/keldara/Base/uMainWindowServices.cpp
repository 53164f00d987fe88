#include "uMainWindowServices.h"

#include "fMain.h"
#include "fNavigator.h"

namespace {
IKLR_MainWindowServices* g_installed = nullptr;
}  // namespace

IKLR_MainWindowServices& MainWindowServices() {
    static TMainWindowServices mainWindow;
    return g_installed ? *g_installed : mainWindow;
}

void SetMainWindowServices(IKLR_MainWindowServices* services) { g_installed = services; }

void TMainWindowServices::AddActiveSession(TfrmNavigator* navigator, const QString& caption) {
    if (frmMain) frmMain->AddActiveSession(navigator, caption);
}

void TMainWindowServices::RemoveActiveSession(TfrmNavigator* navigator) {
    if (frmMain) frmMain->RemoveActiveSession(navigator);
}

void TMainWindowServices::SetActiveConnection(TKLR_Connection* connection, IKLR_Schema* schema) {
    if (frmMain) frmMain->SetActiveConnection(connection, schema);
}

TfrmNavigator* TMainWindowServices::GetActiveNavigator() { return frmMain ? frmMain->GetActiveNavigator() : nullptr; }

void TMainWindowServices::AddEditorForm(TfrmIBSEditorForm* editor) {
    if (frmMain) frmMain->AddEditorForm(editor);
}

void TMainWindowServices::RemoveEditorForm(TfrmIBSEditorForm* editor) {
    if (frmMain) frmMain->RemoveEditorForm(editor);
}

void TMainWindowServices::UpdateEditorFormCaption(TfrmIBSEditorForm* editor) {
    if (frmMain) frmMain->UpdateEditorFormCaption(editor);
}

void TMainWindowServices::RegisterWindowTemp(QWidget* window) {
    if (frmMain) frmMain->RegisterWindowTemp(window);
}

void TMainWindowServices::UnRegisterWindow(QObject* window) {
    if (frmMain) frmMain->UnRegisterWindow(window);
}

QWidget* TMainWindowServices::AddMDIChild(QWidget* window) { return frmMain ? frmMain->AddMDIChild(window) : nullptr; }

QString KLR_ObjectWindowText(const QString& objectName) {
    QString session;
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator()) session = navigator->GetSessionIdentifier();
    return QLatin1Char('[') + objectName + QStringLiteral("] @ ") + session;
}
