// The InterBase management window (TfrmIBManagementForm): the family's window
// (fIBFManagementForm.h) over the InterBase GUI factory's management frames. Main thread only.
#pragma once

#include "fIBFManagementForm.h"

class TDatabaseRegistration;
class TIBServerRegistration;

class TfrmIBManagementForm : public TfrmIBFManagementForm {
    Q_OBJECT
public:
    TfrmIBManagementForm(QWidget* owner, TDatabaseRegistration* database, int frameID, TIBServerRegistration* server);

    TIBServerRegistration* Server() const { return m_server; }
    TDatabaseRegistration* Database() const { return m_database; }

    // Opens the connections window of a server: made, started and shown; a failure to start
    // frees it and passes on
    static TfrmIBManagementForm* ShowServerConnections(TIBServerRegistration* server, QWidget* owner = nullptr);

private:
    TIBServerRegistration* m_server;
    TDatabaseRegistration* m_database;
};
