#include "fIBManagementForm.h"

#include <memory>

#include "fIBManServerConnectionsFrame.h"
#include "uGeneralGUI.h"
#include "uIBServerRegistration.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uModuleManager.h"

TfrmIBManagementForm::TfrmIBManagementForm(QWidget* owner, TDatabaseRegistration* database, int frameID,
                                           TIBServerRegistration* server)
    : TfrmIBSManagementForm(owner), m_frameID(frameID), m_server(server), m_database(database) {
    setObjectName(QStringLiteral("frmIBManagementForm"));
    edRefresh->setMinimum(1);
    QString caption = windowTitle();
    if (frameID == GUIManagement::Connections) caption = tr("Server Connections");
    if (server) caption += QStringLiteral(" [") + server->Alias + QLatin1Char(']');
    setWindowTitle(caption);
    resize(620, 460);
}

void TfrmIBManagementForm::BeforeStart() {
    TfrmIBSManagementForm::BeforeStart();
    if (m_frameID == GUIManagement::Connections)
        if (auto* frame = qobject_cast<TfrmIBManServerConnectionsFrame*>(Frame())) frame->SetServerRegistration(m_server);
}

TfrmIBManagementForm* TfrmIBManagementForm::ShowServerConnections(TIBServerRegistration* server, QWidget* owner) {
    const TScreenWaitScope wait;
    std::unique_ptr<TfrmIBManagementForm> form(
        KLR_CreateForm<TfrmIBManagementForm>(owner, nullptr, int(GUIManagement::Connections), server));
    form->Start();
    TfrmIBManagementForm* shown = form.release();
    KLR_ShowAsMDIChild(shown);
    return shown;
}
