// The server processes window of a registered MySQL server ("Server Processes [alias]"): the
// framework's management window (periodic refresh, "Paused", "Refresh every ... seconds") around
// the module's processes frame (GUI factory 300/15), which gets the server registration before
// its first refresh. Opened by the server node's "Server Processes..." action. Main thread only.
#pragma once

#include "fIBSManagementForm.h"

class TKLR_ServerRegistration;
class TMySQLServerRegistration;
class TfrmMySQLManServerProcessesFrame;

class TfrmMySQLManServerProcesses : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    // The registration must be a MySQL server's; not owned. Start is the caller's (Open).
    TfrmMySQLManServerProcesses(QWidget* owner, TKLR_ServerRegistration* registration);

    TKLR_ConnectionType GetServerType() override { return ctMySQL; }
    // Gives the frame the server registration
    void BeforeStart() override;
    int GetFrameID() override { return 15; }

    TMySQLServerRegistration* ServerRegistration() const { return m_registration; }
    TfrmMySQLManServerProcessesFrame* ProcessesFrame() const;

    // Makes the window, starts it (the first refresh included) and shows it in the main window;
    // a failure frees the window and passes on
    static TfrmMySQLManServerProcesses* Open(QWidget* owner, TKLR_ServerRegistration* registration);

private:
    TMySQLServerRegistration* m_registration;
};
