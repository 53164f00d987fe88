// Connection helpers both console programs share: an InterBase or Firebird connect string with
// an optional server name put onto a connection, and the text that names a connection's database
// in the programs' messages (passwords of connect strings left out).
#pragma once

#include <QtCore/QString>

class TKLR_Connection;

// "server:file" (a server name of more than one character, the text not starting with a path
// separator) sets the server name, TCP/IP and the file; anything else is the database name alone
// (a local database, or a connect string the library takes whole)
void KApplyInterBaseConnectString(TKLR_Connection* connection, const QString& connectString);
// The server name of a connection; for MySQL "host/port" (as InterBase and Firebird name a port)
// sets the host and the connection's "PORT" parameter
void KApplyServerName(TKLR_Connection* connection, const QString& server);
// The database as the messages show it: the connect string for InterBase and Firebird, the
// database name otherwise; ODBC and ADO connect strings without their password keys
QString KConnectionDisplayName(TKLR_Connection* connection);
