// The family's management window (TfrmIBFManagementForm; klro_ib's TfrmIBManagementForm and
// klro_fb's TfrmFBManagementForm are its thin classes): a framework management window that hosts
// one management frame of the module's GUI factory (the window's server type), chosen by its
// frame identifier. Its one use here is the server connections monitor (frame 15, "Server
// Connections [alias]"), which gets the window's server registration before it starts.
// Main thread only.
#pragma once

#include <memory>

#include "fIBSForm.h"
#include "fIBSManagementForm.h"
#include "uGeneralGUI.h"
#include "uIBFFamilyGUI.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uModuleManager.h"

class TKLR_AvailableDatabaseConnection;
class TKLR_ServerRegistration;

class TfrmIBFManagementForm : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    TfrmIBFManagementForm(QWidget* owner, const TIBFamilyGUI& family, TKLR_AvailableDatabaseConnection* database, int frameID,
                          TKLR_ServerRegistration* server);

    TKLR_ConnectionType GetServerType() override { return m_family.ConnectionType; }
    void BeforeStart() override;
    int GetFrameID() override { return m_frameID; }

    TKLR_ServerRegistration* ServerRegistration() const { return m_server; }
    TKLR_AvailableDatabaseConnection* DatabaseRegistration() const { return m_database; }

private:
    const TIBFamilyGUI& m_family;
    int m_frameID;
    TKLR_ServerRegistration* m_server;
    TKLR_AvailableDatabaseConnection* m_database;
};

// Opens the connections window `F` (made with owner, nil database, frame and server) of a server:
// made, started and shown; a failure to start frees it and passes on
template <class F, class S>
F* IBFShowServerConnections(S* server, QWidget* owner) {
    const TScreenWaitScope wait;
    std::unique_ptr<F> form(KLR_CreateForm<F>(owner, nullptr, int(GUIManagement::Connections), server));
    form->Start();
    F* shown = form.release();
    KLR_ShowAsMDIChild(shown);
    return shown;
}
