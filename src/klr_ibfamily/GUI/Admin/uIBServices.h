// What the server registration asks of a server's services manager, kept apart from the
// registration so that the service components' types stay out of the module's other units:
// the server's version text and its list of users. Also the ground of every service the module
// makes: the maker tests replace (IBSetServiceMaker), which the runs (uIBManagement) and the
// registration's calls here use alike.
#pragma once

#include <functional>
#include <memory>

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

class TIBCustomService;

// Services are made through IBNewService, so that tests can put recording stand-ins in their
// place
enum class TIBServiceKind { Backup, Restore, Validation, Statistics, Config, Security, Log };
// Answers a new service of the kind (owned by the caller), or nil for the real component
using TIBServiceMaker = std::function<TIBCustomService*(TIBServiceKind kind)>;
// Installs a maker (tests); answers the one it replaces. An empty maker makes real components.
TIBServiceMaker IBSetServiceMaker(TIBServiceMaker maker);

// A new service of the component type T (the backup, restore, validation, statistical, config,
// security and log services), made by the installed maker when it answers one. A maker that
// answers a component of another kind raises Exception.
template <class T>
std::unique_ptr<T> IBNewService();

struct TIBServerUser {
    QString UserName, FirstName, MiddleName, LastName;
};

// The server's version text ("LI-V3.0.11.33637 Firebird 3.0"); raises what the service raises
QString IBFetchServerVersionText(const TIBServiceLogin& login);

// The protocol's name for hints and combo boxes; empty outside 0 to 3
QString IBProtocolName(int protocol);

// The users of the server's user manager. When attaching fails with a message containing "not
// defined", `onNotDefined` is called with the message (it shows it) and the service is attached
// again with the login prompt on. Other errors are raised.
QList<TIBServerUser> IBFetchServerUsers(const TIBServiceLogin& login, const std::function<void(const QString&)>& onNotDefined);
