// What the preferences dialog's source files share: settings read and written by name (nothing
// for a name the store does not declare) and a wrapping label. Main thread only.
#pragma once

#include <QtCore/QString>

class QLabel;
class QWidget;
class TSetting;

namespace prefs {
TSetting* FindSetting(const QString& name);
QString SettingText(const QString& name);
void SetSettingText(const QString& name, const QString& value);
bool SettingFlag(const QString& name);
// Booleans as "0" and "1"
void SetSettingFlag(const QString& name, bool value);
int SettingColor(const QString& name);
QLabel* Label(const QString& text, QWidget* parent);
}  // namespace prefs
