// The MySQL module's record for the shared registration (uKLR_RegistrationT.h): its classes, its
// files and secret prefix, the default table type of a new registration and its texts.
#pragma once

#include "uKLR_RegistrationT.h"

class TAvailableDatabase;
class TDatabaseRegistrationList;
class TMySQLDatabase;
class TMySQLDatabaseSession;
class TMySQLNodeActions;
class TMySQLServerRegistration;

inline constexpr TKLR_RegistrationValues kMySQLRegistration{
    ctMySQL,
    stMySQL,
    "mydbs27.klr",
    "mydbs20.klr",
    "registereddatabase/mydbs27/",
    "No connection of the MySQL connection type is available.",
    "REGOPTION.MYSQL.DEFAULT_TABLETYPE",
    "MyDefaultTableType",
    "2",  // MyISAM
    "Maintenance",
};

struct TMySQLRegistrationRecord {
    using Server = TMySQLServerRegistration;
    using Registration = TAvailableDatabase;
    using Session = TMySQLDatabaseSession;
    using Database = TMySQLDatabase;
    using List = TDatabaseRegistrationList;
    using Actions = TMySQLNodeActions;
    static const TKLR_RegistrationValues& Values() { return kMySQLRegistration; }
    static TDatabaseRegistrationList* TheList();
    static TMySQLNodeActions* NodeActions();
};
