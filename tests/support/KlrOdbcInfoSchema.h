// A schema of the stODBC kind for window tests while no object module reads an ODBC data source:
// it lists the tables of one MariaDB database and their columns from information_schema, over
// the ODBC connection the session hands it. Names are delimited with backquotes and qualified by
// the database, so statements built from them reach that database whatever the data source's
// default is. Registered in-process with the schema factory by InstallOdbcInfoSchema.
#pragma once

#include <QtCore/QString>

namespace klrtest {

// Registers the schema class for stODBC (once); later sessions list the tables of `database`
void InstallOdbcInfoSchema(const QString& database);

}  // namespace klrtest
