/*
 * Classifies a database by server version, dialect and on-disk structure. The family's version
 * table matches the texts, and the functions here map its names and numbers to the module's enums.
 * Lookups, UseFile and FreeVersionTable share the single table that Table() creates on its first
 * call.
 */
#include "uIBVersion.h"

namespace {

TIBFVersionTable& Table() {
    static TIBFVersionTable table("ibtypes.ini", "6.", "v6");
    return table;
}

}  // namespace

QString VersionTableFile() { return Table().File(); }

std::optional<TDBTypeInfo> GetCompatibleVersionInfoFromStamp(const QString& versionText) { return Table().Lookup(versionText); }

TVersion ConvertStringToVersionType(const QString& versionName) {
    static const struct {
        const char* name;
        TVersion version;
    } kNames[] = {{"v75", v75}, {"v71", v71}, {"v7", v7}, {"v6.5", v6_5}, {"v6", v6}, {"v5", v5}, {"v4", v4}};
    // Whole names are compared, so v7 cannot match v75.
    for (const auto& n : kNames)
        if (versionName == QLatin1String(n.name)) return n.version;
    return v75;
}

TODS ConvertODS(int ods) {
    // Servers newer than the table knows count as the newest class; below 80 as the oldest
    if (ods >= 112) return ods112;
    // The tests run from high to low: 111 fails the first and gives ods11 here.
    if (ods >= 110) return ods11;
    if (ods >= 100) return ods10;
    if (ods >= 90) return ods9;
    return ods8;
}

TIBVersionInfo GetDatabaseVersion(const QString& versionText, const QString& dialectText, IKLR_Schema* schema) {
    const TIBFClassification c = Table().Classify(versionText, dialectText, schema);
    TIBVersionInfo info;
    // With no matching entry the version keeps its initial value; a matching entry with an
    // unlisted name gives v75 instead.
    if (c.Entry) info.Version = ConvertStringToVersionType(c.Entry->Version);
    info.Dialect = c.Dialect;
    info.ODS = ConvertODS(c.ODS);
    return info;
}

void FreeVersionTable() { Table().Free(); }

void IBVersionTesting::UseFile(const QString& file) { Table().UseFile(file); }
