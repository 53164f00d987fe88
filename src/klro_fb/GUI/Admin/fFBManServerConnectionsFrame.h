// The Firebird server connections frame (TfrmFBManServerConnectionsFrame, GUI factory management
// frame 300/15): the family's frame (fIBFManServerConnectionsFrame.h) reading users over Firebird
// connections with the logins of the module's registered databases. Main thread only.
#pragma once

#include "fIBFManServerConnectionsFrame.h"

class TfrmFBManServerConnectionsFrame : public TfrmIBFManServerConnectionsFrame {
    Q_OBJECT
public:
    explicit TfrmFBManServerConnectionsFrame(QWidget* owner = nullptr);

    // The default users reader
    static QStringList ReadConnectedUsers(TKLR_ServerRegistration* server, const QString& database);
};
