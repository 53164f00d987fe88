#include "uFBVersion.h"

namespace klrfb {

TIBFVersionTable& VersionTable() {
    static TIBFVersionTable table("fbtypes.ini", "1.", "v1");
    return table;
}

std::optional<TDBTypeInfo> GetCompatibleVersionInfoFromStamp(const QString& versionText) { return VersionTable().Lookup(versionText); }

TVersion ConvertStringToVersionType(const QString& versionName) {
    static const QString kNames[] = {QStringLiteral("v1"), QStringLiteral("v1_5"), QStringLiteral("v2"), QStringLiteral("v2_5"),
                                     QStringLiteral("v3")};
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (versionName == kNames[i]) return TVersion(v1 + i);
    return vUnknown;
}

std::optional<TODS> ConvertODS(int ods) {
    // Firebird 3 writes ODS 12.0 (120); newer structures count as the newest class
    if (ods < 80) return std::nullopt;
    return ods >= 120 ? ods12 : TODS(ods / 10 - 8);
}

TFBVersionInfo GetDatabaseVersion(const QString& versionText, const QString& dialectText, IKLR_Schema* schema) {
    const TIBFClassification c = VersionTable().Classify(versionText, dialectText, schema);
    TFBVersionInfo info;
    info.Version = c.Entry ? ConvertStringToVersionType(c.Entry->Version) : vUnknown;
    info.Dialect = c.Dialect;
    if (const auto ods = ConvertODS(c.ODS)) info.ODS = *ods;
    return info;
}

void FreeVersionTable() { VersionTable().Free(); }

}  // namespace klrfb
