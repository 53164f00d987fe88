// The program's one settings store and a few program-wide texts.
#pragma once

#include <QtCore/QString>

class TtvSettings;

// The root of everything the program keeps in the registry
extern const QString KLR_REGISTRY_ROOT;  // "Software\Tolvane Productions\keldara\20"

// The program's store; Exception "Settings component not set in uSettings" while none is set
TtvSettings& Settings();
bool SettingsAssigned();
// Installs the store (nullptr removes it) and sets its SoftwareRegKey to the program's root
// less "Software\"
void SetSettings(TtvSettings* store);

// The statement terminator of scripts, and "SET TERM <term> ;" and "SET TERM ; <term>";
// all three set by the main program
extern QString cTerm;
extern QString cSetTerm;
extern QString cResetTerm;

// The template folder editors and templates read, ending in "/": the one the main program chose
// (SetTemplateFolder), else the user's "Template/" below the data folder, so it follows
// KELDARA_HOME
QString TEMPLATE_DIR();
// The per-user "Template/" folder below the data folder
QString DefaultTemplateFolder();
// The chosen folder ("/" is appended when missing); empty text goes back to the per-user folder
void SetTemplateFolder(const QString& folder);
