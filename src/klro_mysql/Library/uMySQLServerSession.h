// What a MySQL server answers on a server connection outside any database: the character set a
// session is given and the databases the server lists.
#pragma once

#include <QtCore/QStringList>

class TKLR_Connection;

// Gives the connected session the four-byte "utf8mb4" where the server knows it (newer than
// 5.1), else "utf8"; a server that refuses keeps its own character set
void MY_SetSessionCharset(TKLR_Connection* connection, bool newerThan51);
// The names SHOW DATABASES answers on the connected connection, in the server's order
QStringList MY_ServerDatabaseNames(TKLR_Connection* connection);
