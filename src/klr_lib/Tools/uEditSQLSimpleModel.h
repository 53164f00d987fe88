// The decisions of the simple SQL editor window (Forms/fEditSQLSimple) that need no widget: its
// pages, the statement text taken at the caret, the texts of the error display and of the timing
// messages and the statement history; its parameter rows are the SQL editors' shared ones
// (uSQLParamRows) with the simple editor's options.
//
// Qt Core only; main thread like the window that uses it.
#pragma once

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_FieldTypes.h"
#include "uKLR_StringList.h"
#include "uSQLParamRows.h"

class TKLR_Statement;

// One SQL page of the window (plain object, owned by the window's page list)
class TSQLPage {
public:
    TSQLPage();
    KStringList SQL;             // the page's lines while another page is shown
    QString FileName;            // initially the "unnamed" name
    bool Modified = false;
    QString NamePattern;         // initially "Page &%d"
    int PageNumber = 1;          // 1-based position
    QPoint CaretPoint;           // column, line
    QRect SelectionRect;
    int SelectionType = 0;

    // The pattern formatted with the page number when it holds "%d"; otherwise the number and
    // the pattern formatted with "&%d %s"
    QString GetFullPageName() const;
};

// The block of consecutive non-blank lines around the caret line, joined by CR LF; empty on a
// blank line or a line outside the text
QString SQLSIMPLE_BlockAtCaret(const QStringList& lines, int caretLine);

// The lines the error display shows for an error message: cut at the first "TIBO"; a message
// holding "ISC ERROR MESSAGE" keeps only its lines after the third that are not blank and do not
// hold "STATEMENT", joined into one line with a blank after each; any other message keeps its lines
QStringList SQLSIMPLE_ErrorLines(const QString& message);

// "%d min, %d.%.3d sec" (hours counted in the minutes) from a minute on, else "%d.%.3d sec"
QString SQLSIMPLE_DurationText(qint64 milliseconds);
// The last message after an execution: "%sprepared in %s, processed in ..." (rows text first)
QString SQLSIMPLE_ExecutedText(const QString& rowsText, const QString& prepareText, qint64 milliseconds);
// The processed text after an open: "Prepared in %s, processed in ..."
QString SQLSIMPLE_OpenedText(const QString& prepareText, qint64 milliseconds);
// "%d rows affected - ", or empty for -1
QString SQLSIMPLE_RowsAffectedText(int rows);
// A statement with every line break (LF CR, CR LF, LF, CR) replaced by a blank
QString SQLSIMPLE_OneLine(const QString& statement);

// The file dialogs' filter of SQL files, in both SQL editors: all SQL and script files, SQL, DDL,
// DML, text and all files
extern const QString KLR_SQL_FILE_FILTER;

// Every statement prepared in the window, trimmed, oldest first, and what the history grid shows
class TSQLStatementHistory {
public:
    struct Row {
        int Number = 0;     // "#": the shown row count when the row was added
        QString Statement;  // the text on one line
        int Index = 0;      // the statement's place in the whole history
    };
    // Adds the statement with its password literals masked (MaskPasswordLiterals, by MySQL's
    // text rules for `mysql`): the history shows and gives back no password. Answers whether a
    // row was shown for it (false for a repeated statement while duplicates are hidden)
    bool Add(const QString& statement, bool mysql = false);
    const QStringList& Statements() const { return m_statements; }
    // The shown rows, newest first
    const std::vector<Row>& Shown() const { return m_shown; }
    bool NoDuplicates() const { return m_noDuplicates; }
    // Rebuilds the shown rows from the whole history
    void SetNoDuplicates(bool value);
    // The full text of a shown row (empty for a row out of range)
    QString ShownStatement(int row) const;

private:
    bool Show(int index);
    QStringList m_statements;
    std::vector<Row> m_shown;
    bool m_noDuplicates = false;
};

// The parameter rows are the SQL editors' shared ones (uSQLParamRows) with the simple editor's
// options (SQLPARAM_SimpleEditorOptions): the type follows the field's kind, dates and times are
// shown and read in the fixed forms whatever the user's locale, numerics go as floating values,
// integers of up to 32 bits as 32-bit values, and a grey Boolean is recorded in the history as
// NULL. These are the simple editor's names for them.

// A parameter's row as the set-up gives it (now: the date and time shown for date/time types)
inline TSQLParamRow SQLSIMPLE_DefaultParamRow(const QString& name, TFieldType type, const QDateTime& now) {
    return SQLPARAM_NewRow(name, type, now, SQLPARAM_SimpleEditorOptions());
}
inline void SQLSIMPLE_SetParamFile(TSQLParamRow& row, const QString& fileName) { SQLPARAM_SetFile(row, fileName); }
inline bool SQLSIMPLE_ParamTakesFile(const TSQLParamRow& row) { return SQLPARAM_TakesFile(row); }
inline void SQLSIMPLE_SetParamValue(TSQLParamRow& row, const QString& value) { SQLPARAM_EditValue(row, value); }
inline void SQLSIMPLE_SetParamNull(TSQLParamRow& row, bool null) { SQLPARAM_EditNull(row, null); }
inline void SQLSIMPLE_BindParam(TKLR_Statement& statement, int index, const TSQLParamRow& row) {
    SQLPARAM_Send(statement, index, row, SQLPARAM_SimpleEditorOptions());
}
