// The storage engines the MySQL module knows (table types), in the order the table editor lists
// them, and the mapping of the server's engine names to them.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_MyInterfaces.h"

// The table type of an engine name as "show table status" and "SHOW ENGINES" give it, in any
// case: MYISAM, ISAM, HEAP and MEMORY, MRG_MYISAM, INNODB, CSV, ARCHIVE, BDB and BERKELEYDB;
// ttUnknown for any other
TMyTableType MyTableTypeFromEngine(const QString& engine);
// The table type of a row of "SHOW ENGINES" when the server offers the engine (its support is
// YES or DEFAULT, in any case); ttUnknown when it does not or the engine is not known
TMyTableType MyAvailableEngine(const QString& engine, const QString& support);
