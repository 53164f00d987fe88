// The login tried while a login dialog is open (every module's Connect As, the login asked where
// no password was kept): a connection made for the try, connected and disconnected at once.
#pragma once

#include <functional>

#include <QtCore/QString>

class TKLR_Connection;

// Makes the connection (taking it over), sets the user, the password and the role ("SQLROLE")
// where each is given (an empty one leaves the connection's own), connects and disconnects.
// Answers the server's message, empty when the login worked; a connection that could not be made
// answers its error, none at all "The registered database answered no connection."
QString KLR_ProbeLogin(const std::function<TKLR_Connection*()>& makeConnection, const QString& userName,
                       const QString& password, const QString& role = QString());
