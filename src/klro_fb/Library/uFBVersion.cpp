#include "uFBVersion.h"

namespace klrfb {

namespace {

TIBFVersionTable& Table() {
    static TIBFVersionTable table("fbtypes.ini", "1.", "v1");
    return table;
}

}  // namespace

QString VersionTableFile() { return Table().File(); }

std::optional<TDBTypeInfo> GetCompatibleVersionInfoFromStamp(const QString& versionText) { return Table().Lookup(versionText); }

TVersion ConvertStringToVersionType(const QString& versionName) {
    static const struct {
        const char* name;
        TVersion version;
    } kNames[] = {{"v1", v1}, {"v1_5", v1_5}, {"v2", v2}, {"v2_5", v2_5}, {"v3", v3}};
    for (const auto& n : kNames)
        if (versionName == QLatin1String(n.name)) return n.version;
    return vUnknown;
}

std::optional<TODS> ConvertODS(int ods) {
    // Firebird 3 writes ODS 12.0 (120); newer structures count as the newest class
    if (ods >= 120) return ods12;
    if (ods >= 110) return ods11;
    if (ods >= 100) return ods10;
    if (ods >= 90) return ods9;
    if (ods >= 80) return ods8;
    return std::nullopt;
}

TFBVersionInfo GetDatabaseVersion(const QString& versionText, const QString& dialectText, IKLR_Schema* schema) {
    TFBVersionInfo info;
    if (const auto entry = GetCompatibleVersionInfoFromStamp(versionText))
        info.Version = ConvertStringToVersionType(entry->Version);
    info.Dialect = IBFDialectFromText(dialectText);
    if (const auto ods = ConvertODS(IBFConnectionODS(schema))) info.ODS = *ods;
    return info;
}

void FreeVersionTable() { Table().Free(); }

void FBVersionTesting::UseFile(const QString& file) { Table().UseFile(file); }

}  // namespace klrfb
