// The stores the preferences dialog edits besides single settings, apart from its widgets: the
// suppressed confirmation dialogs below "dsadialogs", the colour scheme files (".sch" with their
// ".sc+" colours), the object template files ("*.otp") and the code templates file ("code.ctp"),
// and the small rules of its controls (the delay's snapping, the digits-only edits). Every write
// replaces its file or registry value as a whole. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "tvXMLParser.h"
#include "uSyntaxEditorAids.h"
#include "uSyntaxScheme.h"

class KRegistryStore;

// ---- Control rules ------------------------------------------------------------------------------

// The nearest multiple of 100; a tie goes to the even hundred (1250 -> 1200, 1350 -> 1400)
int SnapToHundred(int position);
// The text with every character that is no digit dropped; with allowMinus a leading "-" stays
QString DigitsOnly(const QString& text, bool allowMinus = false);

// ---- Suppressed dialogs ---------------------------------------------------------------------------

struct TDSANode {
    QString Caption;
    QString SubKey;         // the full subkey name (dialogs only)
    bool IsDialog = false;  // false: a group
    bool Shown = true;      // DontShow = 0
    std::vector<TDSANode> Children;
};

// "Software\Tolvane Productions\keldara\20\dsadialogs"
QString DSADialogsKey();
// A dialog's caption: the first character and every character after a blank in upper case, but
// not the second and not the last character of the text
QString DSACaption(const QString& text);
// The four groups "Misc", "Enterprise Manager", "Database Navigator", "Editors" with the dialogs
// found below the key; each subkey that cannot be opened adds its message to `errors` and is
// skipped, as is one whose "DontShow" cannot be read
std::vector<TDSANode> LoadDSANodes(const std::shared_ptr<KRegistryStore>& store, QStringList& errors);
// Writes "DontShow" (0 shown, 1 not shown) of every dialog without creating keys; a failure adds
// its message and the others go on. The stored "Result" is left alone.
void SaveDSANodes(const std::vector<TDSANode>& groups, const std::shared_ptr<KRegistryStore>& store,
                  QStringList& errors);

// ---- Colour schemes -------------------------------------------------------------------------------

// The editor colours a scheme file carries beside its styles (colour numbers)
struct TSchemeColors {
    int SelColor = 0xFFFFFF;   // clWhite
    int SelBColor = 0x800000;  // clNavy
    int BColor = int(0xFF000005u);  // clWindow
};

// The shipped folder of the program's data files ("share/keldara/"), and the per-user data folder
// where schemes are saved (both end in "/"); tests may move the shipped one
QString ShippedDataFolder();
void SetShippedDataFolderForTests(const QString& folder);
QString UserSchemeFolder();
// The names (without ".sch") of the schemes of both folders, sorted, each once
QStringList ColorSchemeNames();
// A name that stays a file name in its folder: not empty, no "/" or "\", not "." or "..", no ".."
bool IsValidSchemeName(const QString& name);
// Writes "<name>.sch" and "<name>.sc+" into the user's folder; raises Exception for a name that
// is refused or a file that cannot be written
void SaveColorScheme(const QString& name, const TSyntaxScheme& scheme, const TSchemeColors& colors);
// Reads the user's copy, else the shipped one; raises Exception ("The colour scheme cannot be
// read") when the ".sch" holds no scheme; a missing ".sc+" gives the default colours
void LoadColorScheme(const QString& name, TSyntaxScheme& scheme, TSchemeColors& colors);

// ---- Object templates -----------------------------------------------------------------------------

struct TObjectTemplateFile {
    QString Path;  // where it was read
    std::unique_ptr<TtvXMLFile> File;
    bool Shipped = false;  // read from the shipped folder: saved into the template folder
    TtvXMLNode* Element() const;  // "OBJECT_TEMPLATE", or nil
    QString Caption() const;      // SCHEMA + " " + DESCRIPTION
    QString Source() const;
    void SetSource(const QString& text);
};

// The shipped template folder (share/keldara/Template/); tests may move it
QString ShippedTemplates();
// The folder's "*.otp" files, then the shipped ones the folder lacks, each by file name; reading
// stops at the first file that fails, answering false with the files read so far
bool LoadObjectTemplates(const QString& folder, std::vector<TObjectTemplateFile>& files);
// Writes every file back: a file of the folder to its path, a shipped one into `folder` under its
// own name (never into the shipped folder); raises Exception on the first failure
void SaveObjectTemplates(const QString& folder, std::vector<TObjectTemplateFile>& files);

// ---- Code templates -------------------------------------------------------------------------------

// "code.ctp" of the folder, else the shipped one; false (and nothing) when neither can be read
bool LoadCodeTemplates(const QString& folder, QList<TCodeTemplate>& templates);
bool HasOwnCodeTemplates(const QString& folder);
// Writes "code.ctp" into the folder (made when missing); raises Exception on failure
void SaveCodeTemplates(const QString& folder, const QList<TCodeTemplate>& templates);
