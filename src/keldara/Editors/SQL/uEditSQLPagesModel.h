// The decisions of the SQL editor's script page, page tabs and files that need no widget: what
// the script page does with a statement before the executor runs it (skip, run, or run a file
// as a nested script), the texts of a script run, the page files ("SQLPAGES"), the lists of
// recent files and the statement history of the "History" tab. The window (Editors/fEditSQL)
// shows what these answer; tests drive them directly.
//
// Qt Core only; main thread like the window that uses it.
#pragma once

#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

// ---- the script page ----

// What the script page does with one statement of a script
enum TScriptStatementAction {
    ssaRun,    // the executor runs it
    ssaSkip,   // client-side commands the window does not run: CONNECT with USER and PASSWORD,
               // CREATE DATABASE where it is the client's command, and statements that are
               // comments only
    ssaInput,  // INPUT: the file named runs as a nested script
};
struct TScriptStatementDecision {
    TScriptStatementAction Action = ssaRun;
    // For INPUT: the file name as written in the statement, single quotes removed (file names
    // keep their case)
    QString FileName;
};
// The decision for a statement: judged on its trimmed upper-case text after a leading block
// comment; the file name of INPUT is taken from the original text. CREATE DATABASE is skipped
// only when `createDatabaseOnClient`: InterBase and Firebird clients create databases
// themselves; every other server runs the statement (MySQL's CREATE DATABASE makes a schema)
TScriptStatementDecision EDITSQL_ScriptStatement(const QString& statement, bool createDatabaseOnClient = true);

// How a script run left its transaction: open with its work, or ended by the script's own
// COMMIT or ROLLBACK
enum class TScriptWorkEnd { Open, Committed, RolledBack };
// The status bar's word on how a script run's changes end: committed statement by statement
// (autocommit), committed or rolled back by the script itself, or waiting for Commit or Rollback
QString EDITSQL_ScriptTransactionText(bool autoCommit, TScriptWorkEnd end = TScriptWorkEnd::Open);
// A statement that ends the transaction (COMMIT or ROLLBACK, not to a savepoint, not RETAIN), or Open
TScriptWorkEnd EDITSQL_ScriptStatementEnd(const QString& statement);
// "Script processed in %d min, %d.%.3d sec", or "Script processed in %d.%.3d sec" under a minute
QString EDITSQL_ScriptProcessedText(qint64 milliseconds);
// The message of a failed script statement for the error dialog: the messages' text with
// everything from its first "STATEMENT" on removed (whole when it has none)
QString EDITSQL_ScriptErrorMessage(const QStringList& messages);
// The text of the error dialog: "Script Error:", a line feed, a carriage return and the message
QString EDITSQL_ScriptErrorDialogText(const QString& message);
extern const QString EDITSQL_SCRIPT_ABORTED;       // "Script aborted by user."
extern const QString EDITSQL_IGNORE_ALL_ERRORS;    // "Ignore all errors for this run?"

// The tab text of a page: the caption with the page number in place of "%d" when it holds one,
// else "&%d %s" with the number and the caption
QString EDITSQL_PageTabText(const QString& caption, int pageNumber);
// "Rename Page "<tab text without &>"" (the input box's title)
QString EDITSQL_RenamePageTitle(const QString& tabText);

// The file dialogs' filters (in the Qt form: patterns apart by blanks)
extern const QString EDITSQL_PAGES_FILE_FILTER;  // "SQL Pages Files (*.sqp);;All Files (*)"

// ---- page files ----

struct TSQLPageFileEntry {
    QString Caption;  // "PAGE_NAME"
    QString Text;     // "PAGE_VALUE": the page's lines joined with line breaks
};
// Writes the document: root "SQLPAGES", one "SQLPAGE" per entry at depth 1. A file that cannot
// be written raises and the old file stays.
void EDITSQL_SavePageFile(const QString& fileName, const std::vector<TSQLPageFileEntry>& pages);
// Reads the document: "Not a valid SQL Pages file." without an element "SQLPAGES" (also for a
// file that is no XML at all); the file's read errors raise as they are
std::vector<TSQLPageFileEntry> EDITSQL_LoadPageFile(const QString& fileName);
extern const QString EDITSQL_NOT_A_PAGES_FILE;  // "Not a valid SQL Pages file."

// ---- recent files ----

// A most-recently-used list of file names, newest first, at most 15 entries
class TSQLRecentFiles {
public:
    static constexpr int MaxEntries = 15;
    // The file's lines, trimmed; blank lines, repeated names and lines beyond the fifteenth are
    // dropped. A missing or unreadable file leaves the list empty.
    void Load(const QString& fileName);
    // One name per line; errors are ignored
    void Save(const QString& fileName) const;
    // Puts the name on top (moving it when it is there already)
    void Add(const QString& name);
    void Remove(const QString& name);
    const QStringList& Items() const { return m_items; }

private:
    QStringList m_items;
};
// "sqledit.mru" and "sqleditp.mru" in the user's data folder
QString EDITSQL_RecentSQLFilesPath();
QString EDITSQL_RecentPagesFilesPath();

// ---- statement history ----

// Every statement the Single SQL page ran or prepared, and what the "History" tab shows of it.
// The history holds the texts with their password literals masked (MaskPasswordLiterals), so
// neither the grid, the memo nor a text taken back into the editor shows a password.
class TEditSQLStatementHistory {
public:
    // Appends a trimmed statement, masked by MySQL's text rules for `mysql`; answers whether it
    // was shown (false for a repeated text, compared without regard to case, while duplicates
    // are hidden)
    bool Add(const QString& statement, bool mysql = false);
    const QStringList& StatementHistory() const { return m_all; }
    // The shown entries, oldest first (the grid shows them newest on top)
    const QStringList& FilteredStatementHistory() const { return m_filtered; }
    // The "#" of each shown entry: the grid's row count when the row was added
    const std::vector<int>& Numbers() const { return m_numbers; }
    bool NoDuplicates() const { return m_noDuplicates; }
    // Rebuilds the shown entries from the whole history
    void SetNoDuplicates(bool value);

private:
    bool Show(const QString& statement);
    QStringList m_all;
    QStringList m_filtered;
    std::vector<int> m_numbers;
    bool m_noDuplicates = false;
};
// The "Statement" cell of the history grid: every line break turned into one blank
QString EDITSQL_HistoryCellText(const QString& statement);
