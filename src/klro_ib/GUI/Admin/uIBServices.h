// What the server registration asks of a server's services manager, kept apart from the
// registration so that the service components' types stay out of the module's other units:
// the server's version text and its list of users.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QString>

// The settings a service attaches with; Protocol is the registration's number (0 local,
// 1 NetBEUI, 2 TCP/IP, 3 Novell SPX), converted for the service components here
struct TIBServiceLogin {
    QString ServerName;
    int Protocol = 2;
    QString UserName;
    QString Password;
    bool LoginPrompt = false;
};

struct TIBServerUser {
    QString UserName, FirstName, MiddleName, LastName;
};

// The server's version text ("LI-V3.0.11.33637 Firebird 3.0"); raises what the service raises
QString IBFetchServerVersionText(const TIBServiceLogin& login);

// The users of the server's user manager. When attaching fails with a message containing "not
// defined", `onNotDefined` is called with the message (it shows it) and the service is attached
// again with the login prompt on. Other errors are raised.
QList<TIBServerUser> IBFetchServerUsers(const TIBServiceLogin& login, const std::function<void(const QString&)>& onNotDefined);
