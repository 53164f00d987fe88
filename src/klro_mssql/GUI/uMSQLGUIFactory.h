// The MS SQL Server module's GUI factory (TMSQLGUIFactory): the table-driven factory with the SQL
// Server rows and texts ("MSSQL GUI Factory"), the query builder's SQL Server dialect and the
// server registration (TMSQLServerRegistration). A row whose page is not part of the module yet
// answers nil. An unknown editor page is refused naming its identifier; the database-level pages
// are rows of their own (500, 510, 520).
//
// The module's start (MS_InitializeGUI, from the plug-in's initialisation) reads the
// registered-database list, registers this factory for the SQL Server schema type and makes the
// schema report's data; its end (MS_FinalizeGUI) frees the report's data first, unregisters the
// factory before freeing it, then frees the node actions and the list.
#pragma once

#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_TableGUIFactory.h"

class TacMSSQLSyntaxProvider;

namespace klrms {

class TMSQLGUIFactory : public TTableGUIFactory {
public:
    TMSQLGUIFactory();

    TKLR_ServerRegistrationBase* GetServerRegistration() override;

    // A new SQL Server dialect of the query builder for the version: 6.5 and 7.0 give
    // svMSSQL7, 2000 svMSSQL2000, anything else svMSSQL2005; owned by the caller
    static TacMSSQLSyntaxProvider* GetVQBSyntaxProvider(TVersion version);
};

// The module's start and end. A registered-database file that cannot be read does not stop the
// start: its error is shown once through the prompter, and the file is left as it is.
void MS_InitializeGUI();
void MS_FinalizeGUI();
TMSQLGUIFactory* MSQLGUIFactory();

}  // namespace klrms
