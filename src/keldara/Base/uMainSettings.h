// The program's settings table: every value the GUI program keeps in the registry below
// "Software\Tolvane Productions\keldara\20", with its identifier, key and default. The main
// window declares it into its settings component and installs that as the program's store
// (SetSettings); every window, object module and tool module then looks values up by name.
//
// The editing support's and the templates' own declarations (KLR_EditorSettingDeclarations,
// ObjectTemplateSettings) number their items from a given start; the program declares the
// table below instead, which holds every one of their items with the same name, key and default.
// Qt Core only.
#pragma once

#include <span>

#include <QtCore/QString>

#include "tvSettings.h"
#include "uKLR_Types.h"

// The 24 keys and 222 values, keys first, in the order they are written
std::span<const TSettingDeclaration> MainSettingsTable();
// Declares the table into a store
void DeclareMainSettings(TtvSettings& store);

// Names built at run time, each part glued to the next:
// "SQLEditor" + the connection type's display name + suffix ("CloneConnection", "FetchAll")
QString SQLEditorServerSettingName(TKLR_ConnectionType connectionType, const QString& suffix);
// "VQB" + option + "1" (main query), "2" (sub queries) or "3" (derived tables)
QString VQBSettingName(const QString& option, int level);
