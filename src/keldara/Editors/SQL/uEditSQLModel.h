// The decisions of the SQL editor window (Editors/fEditSQL) that need no widget: the browse
// statement of a relation, the statement text taken from the editor, the connection the window
// works on, the Fetch All option per connection type, the per-type settings read with their
// defaults, the status texts of a run, the query timeout caption and the object lists refreshed
// after DDL. The window shows what these answer; tests drive them directly.
//
// Qt Core only; main thread like the window that uses it.
#pragma once

#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"
#include "uKLR_Types.h"

// "SQL Editor: " and "Script Editor: ", and the connection text of a window without connection
extern const QString EDITSQL_SQL_CAPTION;
extern const QString EDITSQL_SCRIPT_CAPTION;
extern const QString EDITSQL_NO_CONNECTION;  // "<no connection> ", trailing blank included

// The statement a browse editor runs on a relation: on Oracle, for a table that is not external,
// "rowid, " and the name's ".*"; else "*". Lines end in CR LF; the ordering comes last.
QString EDITSQL_BrowseStatement(TKLR_ConnectionType type, const QString& qualifiedName, bool oracleRowidTable,
                                const QString& orderBy);

// The statement of the Single SQL page. Without the separator option: the trimmed selection when
// it is not blank, else the whole trimmed text. With it: empty for a blank text; else the trimmed
// selection when not blank; else the block of non-blank lines around the caret (the run below the
// caret when the caret line is blank), joined by line breaks; a blank block gives the whole
// trimmed text.
QString EDITSQL_CurrentStatementText(const QStringList& lines, const QString& selection, int caretLine,
                                     bool emptyLineSeparator);

// The text as it is set into the dataset: single-line comments rewritten as block comments
// (unless the switch "noslc" is given), and on MS SQL Server every comment removed
QString EDITSQL_PreparedText(const QString& text, bool msSQL);

// Whether the window clones the connection it is given (a clone of its own rather than the
// navigator's connection itself)
bool EDITSQL_ShouldClone(bool useDirectly, bool supportsMultipleTransactions, bool canClone, bool cloneSetting);

// Whether a statement runs on the window's statement thread: on a clone made for the window, on
// a thread-safe connection, and on a shared connection of a client library that may be used from
// any thread one call at a time (InterBase, Firebird, MySQL); else on the main thread
bool EDITSQL_RunsOnThread(TKLR_ConnectionType type, bool isClone, bool threadSafe);

// The Fetch All option of a new window: always checked on ADO, MS SQL Server and MySQL, which
// cannot change it, nor can NexusDB; then its check comes from the setting
struct TEditSQLFetchAll {
    bool Checked = false;
    bool Enabled = false;
};
TEditSQLFetchAll EDITSQL_FetchAll(TKLR_ConnectionType type, bool setting);

// The setting "SQLEditor<type><suffix>" as a Boolean. Only some types declare it (FetchAll the
// six server types, CloneConnection Firebird and InterBase): a setting that is not declared, or
// no settings store, reads as false, so a window opens on every connection type.
bool EDITSQL_ServerSetting(TKLR_ConnectionType type, const QString& suffix);
// Writes the setting back when it is declared; nothing otherwise
void EDITSQL_WriteServerSetting(TKLR_ConnectionType type, const QString& suffix, bool value);
// An integer setting, or the default when it is not declared or not a number
int EDITSQL_IntSetting(const QString& name, int defaultValue);

// "%d rows affected - %sprepared in ..." after an execution (rows -1 leave the rows text out)
QString EDITSQL_ExecutedText(int rowsAffected, const QString& prepareText, qint64 milliseconds);
// "Prepared in ..., processed in ... - rows fetched: %d" after an open
QString EDITSQL_OpenedText(const QString& prepareText, qint64 milliseconds, int rows);
// The lines the message pane shows for an error (cut at "TIBO"; an InterBase error condensed)
QStringList EDITSQL_ErrorLines(const QString& message);
// "Query timeout: default" (-1), "Query timeout: disabled" (0), "Query timeout: %d seconds"
QString EDITSQL_TimeoutCaption(int timeout);

// What a statement does to the schema's object lists, read from its text (tokenized without
// white space and comments, compared without regard to case) and the type its library gave it
// (stUnknown where none did: a script's statements)
struct TDDLTouch {
    // It makes, changes or drops objects the lists hold
    bool Touches = false;
    // The kind it names; otUnknown: a definition of a kind not known here, every list
    TKLR_ObjectType Kind = otUnknown;
    // The object's name as the statement gives it, quotes and owner left out; empty when none
    QString Name;
    // An object that may be listed already is changed (ALTER, CREATE OR ALTER/REPLACE, RECREATE)
    bool Alters = false;
};
TDDLTouch EDITSQL_DDLTouch(const QString& sql, TKLR_StatementType libraryType = stUnknown);
