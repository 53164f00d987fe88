// The Firebird management window (TfrmFBManagementForm, server type Firebird): the family's
// window (fIBFManagementForm.h) over the Firebird GUI factory's management frames; its one use is
// the server connections window ("Server Connections [alias]"). Main thread only.
#pragma once

#include "fIBFManagementForm.h"

namespace klrfb {
class TDatabaseRegistration;
}
class TFBServerRegistration;

class TfrmFBManagementForm : public TfrmIBFManagementForm {
    Q_OBJECT
public:
    TfrmFBManagementForm(QWidget* owner, klrfb::TDatabaseRegistration* database, int frameID, TFBServerRegistration* server);

    // Opens the connections window of a server: made, started and shown; a failure to start
    // frees it and passes on
    static TfrmFBManagementForm* ShowServerConnections(TFBServerRegistration* server, QWidget* owner = nullptr);
};
