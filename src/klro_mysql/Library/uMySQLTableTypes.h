// The storage engines the MySQL module knows (table types), in the order the table editor lists
// them, and the mapping of the server's engine names to them.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_Set.h"

enum TMyTableType : uint8_t { ttUnknown, ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM, ttCSV, ttArchive };
using TMyTableTypes = KSet<TMyTableType>;

// The table type of an engine name as "show table status" and "SHOW ENGINES" give it, in any
// case: MYISAM, ISAM, HEAP and MEMORY, MRG_MYISAM, INNODB, CSV, ARCHIVE, BDB and BERKELEYDB;
// ttUnknown for any other
TMyTableType MyTableTypeFromEngine(const QString& engine);
