// The InterBase server connections frame (TfrmIBManServerConnectionsFrame, GUI factory management
// frame 300/15): the family's frame (fIBFManServerConnectionsFrame.h) reading users over
// InterBase connections with the logins of the module's registered databases. Main thread only.
#pragma once

#include "fIBFManServerConnectionsFrame.h"

class TIBServerRegistration;

class TfrmIBManServerConnectionsFrame : public TfrmIBFManServerConnectionsFrame {
    Q_OBJECT
public:
    explicit TfrmIBManServerConnectionsFrame(QWidget* owner = nullptr);

    // The users attached to one database (raises when they cannot be read)
    using TUsersReader = std::function<QStringList(TIBServerRegistration* server, const QString& database)>;
    static void SetReaders(TInfoReader info, TUsersReader users);
    // The default users reader
    static QStringList ReadConnectedUsers(TIBServerRegistration* server, const QString& database);
};
