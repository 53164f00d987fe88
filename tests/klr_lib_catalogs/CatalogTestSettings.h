// The two settings the catalogs read, declared in a store of their own
#pragma once

#include "tvSettings.h"
#include "uSettings.h"

inline void InstallCatalogSettings(TtvSettings& store, bool useShared, const QString& sharedFolder) {
    store.Declare({SettingKey("Catalog", 0, 1), SettingValue("CatalogUsedSharedCatalogs", 1, 2, "0"),
                   SettingValue("CatalogSharedFolder", 1, 3, "")});
    store.SettingByName(QStringLiteral("CatalogUsedSharedCatalogs")).SetAsBoolean(useShared);
    store.SettingByName(QStringLiteral("CatalogSharedFolder")).SetAsString(sharedFolder);
    SetSettings(&store);
}
