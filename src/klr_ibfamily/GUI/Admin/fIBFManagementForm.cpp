/*
 * Hosts one management frame under a caption naming the server, and hands the connections frame
 * its server registration during BeforeStart.
 */
#include "fIBFManagementForm.h"

#include "fIBFManServerConnectionsFrame.h"
#include "uKLR_GUI.h"

// With a server whose alias is Main, the connections caption reads "Server Connections [Main]";
// with a null server the bracketed part is left out.
TfrmIBFManagementForm::TfrmIBFManagementForm(QWidget* owner, const TIBFamilyGUI& family, TKLR_AvailableDatabaseConnection* database,
                                             int frameID, TKLR_ServerRegistration* server)
    : TfrmIBSManagementForm(owner), m_family(family), m_frameID(frameID), m_server(server), m_database(database) {
    setObjectName(QStringLiteral("frmIBManagementForm"));
    edRefresh->setMinimum(1);
    QString caption = windowTitle();
    if (frameID == GUIManagement::Connections) caption = tr("Server Connections");
    if (server) caption += QStringLiteral(" [") + server->Alias + QLatin1Char(']');
    setWindowTitle(caption);
    resize(620, 460);
}

// The base runs first, then Frame() is asked; a null or differently typed frame fails the cast and
// gets no server.
void TfrmIBFManagementForm::BeforeStart() {
    TfrmIBSManagementForm::BeforeStart();
    if (m_frameID == GUIManagement::Connections)
        if (auto* frame = qobject_cast<TfrmIBFManServerConnectionsFrame*>(Frame())) frame->SetServerRegistration(m_server);
}
