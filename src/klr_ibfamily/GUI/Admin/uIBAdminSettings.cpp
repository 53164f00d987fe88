/*
 * Reads a program setting as text or as a whole number, answering the caller's fallback when there
 * is no store, the lookup raises, or the text is no number.
 */
#include "uIBAdminSettings.h"

#include "tvSettings.h"
#include "uKLR_Exceptions.h"
#include "uSettings.h"

QString IBSettingText(const char* name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().SettingByName(QLatin1String(name)).GetAsString();
    } catch (const Exception&) {
        return fallback;
    }
}

int IBSettingInt(const char* name, int fallback) {
    bool ok = false;
    const int v = IBSettingText(name, QString::number(fallback)).trimmed().toInt(&ok);
    return ok ? v : fallback;
}
