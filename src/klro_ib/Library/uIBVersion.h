// Server versions, dialects and on-disk structures of InterBase databases. The InterBase schema
// classifies its database each time its connection is set (TIBSDatabase::SetDBVersionString),
// and the administration windows classify a registered server through the same two lookups.
//
// Server version texts are recognised through the version table "ibtypes.ini", shipped in the
// folder of the keyword files (KeywordFolder()): one section per server build, in file order,
// with the keys "stamp" (default "6.") and "version" (default "v6"). The table is read once per
// run, on the first lookup, and freed when the module unloads; the reading, its lock and its
// message are the family's version table (uIBFVersionTable.h). A missing file gives an empty
// table (every server is then vUnknown).
#pragma once

#include <cstdint>
#include <optional>

#include <QtCore/QString>

#include "uIBFVersionTable.h"

class IKLR_Schema;

// Ordinal order matters: the module compares with "at least"
enum TVersion : uint8_t { vUnknown, v4, v5, v6, v6_5, v7, v71, v75 };
enum TODS : uint8_t { ods8, ods9, ods10, ods11, ods112 };

// One entry of the version table, as written in the file
using TDBTypeInfo = TIBFTypeInfo;

// The classification of one database
using TIBVersionInfo = TVersionInfoT<TVersion, TODS>;

// The first entry, in file order, whose stamp (upper-cased) occurs anywhere in the upper-cased
// server version text; none when no entry matches. Loads the table on first use.
std::optional<TDBTypeInfo> GetCompatibleVersionInfoFromStamp(const QString& versionText);
// "v75", "v71", "v7", "v6.5", "v6", "v5", "v4" (compared exactly); anything else is v75
TVersion ConvertStringToVersionType(const QString& versionName);
// 80-89 ods8, 90-99 ods9, 100-109 ods10, 110-111 ods11, 112 and above ods112; below 80 ods8
TODS ConvertODS(int ods);
// The classification of a database: the version from the table (vUnknown when nothing matches),
// d1 for the dialect text "1" and d3 for any other, and the ODS from the value "ODS" of the
// schema's connection's parameters. A missing or non-numeric ODS raises an error.
TIBVersionInfo GetDatabaseVersion(const QString& versionText, const QString& dialectText, IKLR_Schema* schema);

// The file the table is read from
QString VersionTableFile();
// Frees the table (the module's finalisation); the next lookup reads the file again
void FreeVersionTable();

namespace IBVersionTesting {
// Forgets the table read so far and reads `file` from now on (empty: the shipped file again)
void UseFile(const QString& file);
}  // namespace IBVersionTesting
