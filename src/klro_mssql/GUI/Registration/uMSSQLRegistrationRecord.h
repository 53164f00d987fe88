// The MS SQL Server module's record for the shared registration (uKLR_RegistrationT.h): its
// classes, its files and secret prefix, the default option of a new database and its texts.
#pragma once

#include "uKLR_RegistrationT.h"

class TMSSQLDatabase;

namespace klrms {

class TAvailableDatabase;
class TDatabaseRegistrationList;
class TMSSQLDatabaseSession;
class TMSSQLNodeActions;
class TMSQLServerRegistration;

inline constexpr TKLR_RegistrationValues kMSSQLRegistration{
    ctMSSQL,
    stMSSQL,
    "msdbs27.klr",
    "msdbs20.klr",
    "registereddatabase/msdbs27/",
    "No connection of the MS SQL Server connection type is available.",
    "REGOPTION.UPPERCASEIDENTIFIERS",
    "MSUseUpperCaseByDefault",
    "0",
    "Maintenance",
};

struct TMSSQLRegistrationRecord {
    using Server = TMSQLServerRegistration;
    using Registration = TAvailableDatabase;
    using Session = TMSSQLDatabaseSession;
    using Database = TMSSQLDatabase;
    using List = TDatabaseRegistrationList;
    using Actions = TMSSQLNodeActions;
    static const TKLR_RegistrationValues& Values() { return kMSSQLRegistration; }
    static TDatabaseRegistrationList* TheList();
    static TMSSQLNodeActions* NodeActions();
};

}  // namespace klrms
