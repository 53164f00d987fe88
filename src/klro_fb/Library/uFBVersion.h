// Server versions, dialects and on-disk structures of Firebird databases. The Firebird schema
// classifies its database each time its connection is set (TFBSchema::SetDBVersionString).
//
// Server version texts are recognised through the version table "fbtypes.ini", shipped in the
// folder of the keyword files (KeywordFolder()): one section per server build, in file order,
// with the keys "stamp" (default "1.") and "version" (default "v1"); the first section whose
// stamp occurs in the text wins. The table is read once per run, on the first lookup, and freed
// when the module unloads; the reading, its lock and its message are the family's version table
// (uIBFVersionTable.h). A missing file gives an empty table (every server is then vUnknown).
//
// The names the InterBase module declares with other contents live in namespace klrfb.
#pragma once

#include <cstdint>
#include <optional>

#include <QtCore/QString>

#include "uIBFVersionTable.h"

class IKLR_Schema;

namespace klrfb {

// Ordinal order matters: the module compares with "at least" (a server newer than the table
// knows is classified as the newest class, v3)
enum TVersion : uint8_t { vUnknown, v1, v1_5, v2, v2_5, v3 };
// Major on-disk structure; ods12 for 12.0 and every newer structure
enum TODS : uint8_t { ods8, ods9, ods10, ods11, ods12 };

// One entry of the version table, as written in the file
using TDBTypeInfo = TIBFTypeInfo;

// The classification of one database
using TFBVersionInfo = TVersionInfoT<TVersion, TODS>;

// The table of this module ("fbtypes.ini"); tests point it at a file of their own with UseFile
// (an empty name: the shipped file again), File() names the shipped one
TIBFVersionTable& VersionTable();
// The first entry, in file order, whose stamp (upper-cased) occurs anywhere in the upper-cased
// server version text; none when no entry matches. Loads the table on first use.
std::optional<TDBTypeInfo> GetCompatibleVersionInfoFromStamp(const QString& versionText);
// The classification of a database: the version from the table (vUnknown when nothing matches),
// d1 for the dialect text "1" and d3 for any other, and the ODS from the value "ODS" of the
// schema's connection's parameters (ods8 for a number below 80). A missing or non-numeric ODS
// raises an error.
TFBVersionInfo GetDatabaseVersion(const QString& versionText, const QString& dialectText, IKLR_Schema* schema);
// "v1", "v1_5", "v2", "v2_5", "v3" (compared exactly); anything else is vUnknown
TVersion ConvertStringToVersionType(const QString& versionName);
// 80-89 ods8, 90-99 ods9, 100-109 ods10, 110-119 ods11, 120 and above ods12; below 80 none
std::optional<TODS> ConvertODS(int ods);
// Frees the table (the module's finalisation); the next lookup reads the file again
void FreeVersionTable();

}  // namespace klrfb
