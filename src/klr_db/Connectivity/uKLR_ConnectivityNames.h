// Names of the properties and parameters that callers hand to connectivity libraries. The
// database layer reads none of them; callers write them in upper case.
#pragma once

namespace klr_names {

// SetProperty of a statement, cursor or dataset (TIMEOUT also of a connection)
inline constexpr const char* TIMEOUT = "TIMEOUT";            // seconds; "0" no time-out
inline constexpr const char* MAXROWS = "MAXROWS";            // a row count
inline constexpr const char* AUTOCOMMIT = "AUTOCOMMIT";      // "1" or "0"
inline constexpr const char* MESSAGES = "MESSAGES";          // "OFF"
// "1": the statement's Statistics count the rows each run reads and changes per table (the SQL
// editor sets it; other callers leave it off, so a run asks the server for nothing more)
inline constexpr const char* STATISTICS = "STATISTICS";
// SetProperty of a cursor: "1" makes a following Prepare read the result's columns only
inline constexpr const char* NO_FETCH_ONLY_PREPARE = "NO_FETCH_ONLY_PREPARE";
// SetProperty of a cursor or dataset: "1" asks for an editable result set
inline constexpr const char* REQUESTLIVE = "REQUESTLIVE";

// Keywords of a connection's PerformSQL
inline constexpr const char* SYNTAXCHECK = "SYNTAXCHECK";    // check the SQL text
inline constexpr const char* CUSTOM = "CUSTOM";              // run the SQL text on the connection

// Entries of a connection's Params, set before Connect
inline constexpr const char* CHARACTER_SET = "CHARACTER_SET";
inline constexpr const char* SQLROLE = "SQLROLE";
inline constexpr const char* PORT = "PORT";
inline constexpr const char* PROTOCOL = "PROTOCOL";
inline constexpr const char* SERVICENAME = "SERVICENAME";
inline constexpr const char* CONNECTTYPE = "CONNECTTYPE";
inline constexpr const char* CONNECTAS = "CONNECTAS";

// Entries a library writes into the connection's ConnectionInfo after connecting
inline constexpr const char* ODS_VERSION = "ODS_VERSION";
inline constexpr const char* PAGE_SIZE = "PAGE_SIZE";
inline constexpr const char* PAGE_BUFFERS = "PAGE_BUFFERS";
inline constexpr const char* SIZE_IN_PAGES = "SIZE_IN_PAGES";
inline constexpr const char* SWEEP_INTERVAL = "SWEEP_INTERVAL";
inline constexpr const char* FORCED_WRITES = "FORCED_WRITES";
inline constexpr const char* READ_ONLY = "READ_ONLY";
inline constexpr const char* NO_RESERVE = "NO_RESERVE";
inline constexpr const char* DB_ALLOCATION = "DB_ALLOCATION";
inline constexpr const char* SERVER_VERSION = "SERVER_VERSION";

// Registration options of the object modules (stored with a database registration and read by
// the module before it fills a connection; never handed to a library)
inline constexpr const char* AUTHENTICATION = "AUTHENTICATION";
inline constexpr const char* PROMPT_PASSWORDS = "PROMPT_PASSWORDS";
inline constexpr const char* TABLE_PASSWORD_PREFIX = "TABLE_PASSWORD_";  // followed by a table name

}  // namespace klr_names
