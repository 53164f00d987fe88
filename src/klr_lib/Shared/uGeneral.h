// Small helpers used by every window and module: text tests and transformations, hexadecimal
// encoding, the re-commenting and comment removal applied to statements before they are sent,
// and the command-line switches.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_StringList.h"

// How data grids size their columns; the setting "EditorGridResizeMode" holds the ordinal
enum TKLR_GridColumnResizeMode { rsNone, rsToHeader, rsToCurrentRowData, rsMinHeaderOrRow, rsMaxHeaderOrRow };
// A cached answer to whether the server supports something, before and after asking
enum TKLR_FeatureState { fsNotFetched, fsUnknown, fsOff, fsOn };
// How dates typed by the user are read
enum TKLR_DateInputFormat { difWindowsLocale, difUS, difANSI };

// Set by the main program on the first run after an upgrade
extern bool FirstRunAfterUpgrade;

extern const QString FILE_UNNAMED;   // "-Unnamed-"
extern const QString FILE_MODIFIED;  // "Modified"

// ---- texts and strings ----
// An empty prefix or suffix gives false
bool StartsWith(const QString& text, const QString& prefix, bool ignoreCase);
bool EndsWith(const QString& text, const QString& suffix, bool ignoreCase);
// The text without its first and last character when it is longer than one character and both
// are the quote; else the text unchanged
QString DequoteStr(const QString& text, QChar quote);
QString GetBeforeDot(const QString& name);
QString GetAfterDot(const QString& name);
QString BooleanToString(bool value);
// "<n> Kb", or "<n> Mb" when the Kb figure exceeds 1050; two decimals in the user's locale
QString SizeString(qint64 bytes);
// Appends the source's lines; when skipping, blank lines are left out and the others trimmed;
// then one empty line when asked. Nothing at all when the source is empty.
void AddStringList(KStringList& destination, const KStringList& source, bool addEmptyLine, bool skipEmptyLines);
QString CommaTextFromStrings(const KStringList& list);
// The first h characters, "..." and the last h + 1, h = (maximum - 3) / 2, when longer than maximum
QString ShortenString(const QString& text, int maximum);
// Each byte as two upper-case hexadecimal digits
QString StringToHex(const QByteArray& bytes);
// Each pair of digits as one byte; a final unpaired digit is ignored; EConvertError on a pair
// that is not hexadecimal
QByteArray HexToString(const QString& hex);

template <typename T>
T* IfThen(bool flag, T* a, T* b) {
    return flag ? a : b;
}

// Toggles a block comment around the text (removes the first "/*" and "*/" when it starts
// with "/*", else wraps it, keeping its trailing line breaks outside)
QString CommentString(const QString& text);
// Turns "--" and "//" comments into block comments, unless the switch "noslc" is given.
// Comment markers inside a converted comment are broken up ("*/" becomes "* /", "/*" becomes
// "/ *"), so no part of the comment can end up outside it.
void ReCommentStatement(QString& statement);
// The conversion itself, whatever the command line says
QString ReCommentText(const QString& statement);
// Drops block comments outside quotes; single-line comments are kept whole (a "/*" inside one
// starts nothing)
void RemoveCommentsFromStatement(QString& statement);

// ---- command line ----
// The program's arguments after its own name (QCoreApplication's, unless replaced)
QStringList CommandLineArguments();
// Replaces the arguments seen by the switches (console front ends, tests); Reset goes back to
// QCoreApplication's
void SetCommandLineArguments(const QStringList& arguments);
void ResetCommandLineArguments();
// True when an argument is the switch with "-" or "/" before it, in any case
bool FindCmdLineSwitch(const QString& name);
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name);

bool ApplicationInDebuggingMode();    // "debug"
bool WaitDialogSuppressed();          // "nowaitdialog"
bool SingleLineCommentsKept();        // "noslc": statements keep their single-line comments

// A tracing hook kept in the windows' destructors; does nothing
inline void DebugLog(const QString&) {}

// ---- relations ----
class IKLR_Relation;
// For a table with a primary key: "order by", a line break, two blanks and the delimited names
// of the key's columns in key order, separated by ", "; else the empty text
QString GetOrderByPKClause(IKLR_Relation* relation);
