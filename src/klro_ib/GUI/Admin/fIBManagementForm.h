// The InterBase management window (TfrmIBManagementForm): a framework management window that
// hosts one management frame of the InterBase GUI factory, chosen by its frame identifier. Its
// one use here is the server connections monitor (frame 15, "Server Connections [alias]"),
// which gets the window's server registration before it starts. Main thread only.
#pragma once

#include "fIBSManagementForm.h"

class TDatabaseRegistration;
class TIBServerRegistration;

class TfrmIBManagementForm : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    TfrmIBManagementForm(QWidget* owner, TDatabaseRegistration* database, int frameID, TIBServerRegistration* server);

    TKLR_ConnectionType GetServerType() override { return ctInterBase; }
    void BeforeStart() override;
    int GetFrameID() override { return m_frameID; }

    TIBServerRegistration* Server() const { return m_server; }
    TDatabaseRegistration* Database() const { return m_database; }

    // Opens the connections window of a server: made, started and shown; a failure to start
    // frees it and passes on
    static TfrmIBManagementForm* ShowServerConnections(TIBServerRegistration* server, QWidget* owner = nullptr);

private:
    int m_frameID;
    TIBServerRegistration* m_server;
    TDatabaseRegistration* m_database;
};
