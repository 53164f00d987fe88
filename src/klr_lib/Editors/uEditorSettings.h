// The editor settings of the key "Editors" (typing aids in its sub-key "AutoClose") with their
// defaults, and the colour scheme value "ColorScheme1.0". A setting the program did not declare
// reads as its default, so editors work before the preferences exist. Qt Core only.
#pragma once

#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "tvSettings.h"
#include "uSyntaxEditorAids.h"

// "Software\Tolvane Productions\keldara\20\Editors" and the scheme's value name
extern const QString KLR_EDITORS_REGKEY;
extern const QString KLR_COLOR_SCHEME_VALUE;  // "ColorScheme1.0"

struct TEditorSettings {
    bool CodeCompletionForceOnly = false;
    bool CodeCompletionOn = true;
    int CodeCompletionDelay = 500;
    QString Font = QStringLiteral("Lucida Console");
    int FontSize = 9;
    int PlainTextColor = 0;            // 0xBBGGRR
    int BackColor = -1;                // -1: the system window colour ("clWindow" or any non-number)
    int GutterWidth = 30;
    bool LineNumbers = true;
    int SelColor = 16777215;
    int SelBColor = 8388608;
};

// The declarations the main program adds for the editor settings: the key "Editors" (below the
// key `parent`) and its sub-key "AutoClose", numbered from `firstId` on
std::vector<TSettingDeclaration> KLR_EditorSettingDeclarations(int parent, int firstId);

// A setting's value: the store's when declared there, else the default (empty when unknown)
QString EditorSettingValue(const QString& name);
bool EditorSettingBool(const QString& name);
int EditorSettingInt(const QString& name);
// Sets a declared setting; nothing when the store does not declare it
void SetEditorSettingBool(const QString& name, bool value);

TEditorSettings ReadEditorSettings();
TAutoCloseSettings ReadAutoCloseSettings();

// The colour scheme as stored (empty when the value is missing), and its writer
QByteArray ReadColorScheme();
void WriteColorScheme(const QByteArray& scheme);
