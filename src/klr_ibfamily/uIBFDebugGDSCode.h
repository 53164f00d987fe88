// Status-code names of the InterBase family's procedure languages: WHEN GDSCODE handlers name a server
// status code by its mnemonic (WHEN GDSCODE lock_conflict DO ...), and the procedure parser turns
// the name into the number the server reports, so the debugger can match a failing statement's
// GDSCODE against it.
//
// The table is the client library's list of status codes (the engine's codes from 335544321 and
// those of the other facilities up to 336920607), names without their "isc_" prefix. It is
// generated once by scripts/make-gds-table into uIBFDebugGDSCodeTable.inc. It is built on first
// use, never changes afterwards and may be read from any thread.
#pragma once

#include <cstdint>

#include <QtCore/QString>

// The number of the named status code, the name matched regardless of letter case; -1 for a name
// the table does not hold (an empty name, or one written with the "isc_" prefix, among them)
int64_t GDSNameToNumber(const QString& name);
// How many names the table holds
int GDSCodeCount();
