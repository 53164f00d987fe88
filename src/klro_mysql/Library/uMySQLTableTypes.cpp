/*
 * Turns the engine names a MySQL server reports into table types by comparing them in upper case,
 * with ttUnknown for names outside the list.
 */
#include "uMySQLTableTypes.h"

TMyTableType MyTableTypeFromEngine(const QString& engine) {
    const QString u = engine.toUpper();
    if (u == QLatin1String("MYISAM")) return ttMyISAM;
    if (u == QLatin1String("ISAM")) return ttISAM;
    if (u == QLatin1String("HEAP") || u == QLatin1String("MEMORY")) return ttHeap;
    if (u == QLatin1String("MRG_MYISAM")) return ttMerge;
    if (u == QLatin1String("INNODB")) return ttInnoDB;
    if (u == QLatin1String("CSV")) return ttCSV;
    if (u == QLatin1String("ARCHIVE")) return ttArchive;
    if (u == QLatin1String("BDB") || u == QLatin1String("BERKELEYDB")) return ttBerkeleyDB;
    return ttUnknown;
}

TMyTableType MyAvailableEngine(const QString& engine, const QString& support) {
    const QString u = support.toUpper();
    // A known engine still gives ttUnknown when its support reads NO or DISABLED, while "InnoDB"
    // with "default" gives ttInnoDB.
    if (u != QLatin1String("YES") && u != QLatin1String("DEFAULT")) return ttUnknown;
    return MyTableTypeFromEngine(engine);
}
