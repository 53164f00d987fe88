// The program settings the administration windows read, with the settings' own defaults where
// the program has no settings store (console programs, tests) or lacks the setting.
#pragma once

#include <QtCore/QString>

QString IBSettingText(const char* name, const QString& fallback);
int IBSettingInt(const char* name, int fallback);
