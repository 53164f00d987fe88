// The accounts of a MySQL server as its `mysql`.`user` table lists them, each with its privileges.
#pragma once

class IKLR_Server;
class TKLR_Connection;
class TKLR_InterfaceList;
class TMyAccountServer;

// Reads the accounts of the `user` table (by host, then user; the roles MariaDB lists in the same
// table left out) on the connected `connection`, which is left on the `mysql` database, and
// appends each to `list` as a loaded TMySQLServerUser of `registration` and `server`. The
// privileges from "Create_view_priv" on are read where the table has them (5.0 and later).
// Raises what the server answers; the accounts appended before stay in the list.
void MY_ReadServerUsers(TKLR_Connection* connection, TMyAccountServer* registration, IKLR_Server* server,
                        TKLR_InterfaceList* list);
