// The MySQL module's GUI factory (TMySQLGUIFactory): the table-driven factory with the MySQL rows
// and texts ("MySQL GUI Factory"), the query builder's MySQL dialect and the server registration
// (TMySQLServerRegistration). A row whose page is not part of the module yet answers nil; the
// database-level request raises "Abstract error"; management frames are asked without a schema.
//
// The module's start (MY_InitializeModule) registers the schema class, makes the
// registered-database list and registers this factory for the MySQL schema type; its end
// (MY_FinalizeModule) unregisters the factory before freeing it, then frees the list.
#pragma once

#include "uKLR_TableGUIFactory.h"

class TVQBSyntaxProvider;

class TMySQLGUIFactory : public TTableGUIFactory {
public:
    TMySQLGUIFactory();

    TKLR_ServerRegistrationBase* GetServerRegistration() override;

    // A new MySQL dialect of the query builder for the schema's server version ("4.0", "4.1",
    // "5.0", "5.1"; "5.0" for an unknown version or without a MySQL schema); owned by the caller
    static TVQBSyntaxProvider* GetVQBSyntaxProvider(IKLR_Schema* schema);
};

// The module's start and end. A registered-database file that cannot be read does not stop the
// start: its error is shown once through the prompter, and the file is left as it is.
void MY_InitializeModule();
void MY_FinalizeModule();
TMySQLGUIFactory* MySQLGUIFactory();
