// The decisions of the simple SQL editor window (Forms/fEditSQLSimple) that need no widget: its
// pages, the statement text taken at the caret, the texts of the error display and of the timing
// messages, the statement history and the parameter history, and the rules by which parameters
// are set up and bound by data type.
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

// How a parameter's value is edited
enum TSQLParamEditor { speText, speInteger, speFloat, speBoolean, speFile, speDate, speTime, speDateTime, speUnsupported };

// One row of the parameters grid
struct TSQLParamRow {
    QString Name;
    TFieldType DataType = ftUnknown;
    TSQLParamEditor Editor = speText;
    QString Value;      // the cell's text; Boolean: "0", "1" or "2" (NULL)
    bool Null = false;  // the NULL column: "T" when set
    QString EditMask;   // "maskInteger" for the integer types
    // The library does not know the type (MySQL describes no parameters): edited as text, bound
    // as text, unless the user loads a file into it (SQLSIMPLE_SetParamFile)
    bool Untyped = false;
};

// The fixed text forms of dates and times shown and read in the parameters grid
extern const QString SQLSIMPLE_DATE_FORMAT;      // "yyyy-MM-dd"
extern const QString SQLSIMPLE_TIME_FORMAT;      // "HH:mm:ss"
extern const QString SQLSIMPLE_DATETIME_FORMAT;  // "yyyy-MM-dd HH:mm:ss"

// A parameter's row as the set-up gives it (now: the date and time shown for date/time types)
TSQLParamRow SQLSIMPLE_DefaultParamRow(const QString& name, TFieldType type, const QDateTime& now);
// A file chosen for a file parameter, or for an untyped one, which then becomes a BLOB parameter:
// the file name is the value and NULL is cleared
void SQLSIMPLE_SetParamFile(TSQLParamRow& row, const QString& fileName);
// Whether the row offers the button that chooses a file
inline bool SQLSIMPLE_ParamTakesFile(const TSQLParamRow& row) { return row.Editor == speFile || row.Untyped; }
// Editing a value: a non-empty value clears NULL
void SQLSIMPLE_SetParamValue(TSQLParamRow& row, const QString& value);
// Setting NULL clears the value
void SQLSIMPLE_SetParamNull(TSQLParamRow& row, bool null);

// Binds one row to the statement's parameter `index`: NULL, a file's bytes (an unreadable file
// raises, so the run stops before anything executes), Boolean as "FALSE"/"TRUE", integers of up
// to 32 bits as integers and large integers as 64-bit values, floating and decimal types as
// floats, dates and times in the fixed forms as date-times, anything else as text. A value that
// does not read as its type raises EConvertError naming the parameter.
void SQLSIMPLE_BindParam(TKLR_Statement& statement, int index, const TSQLParamRow& row);

// The values used in the prepared runs, newest first, one column per parameter name
class TSQLParamHistory {
public:
    static const QString NullText;  // "<null>"
    // Adds a row at the top; the columns become the parameter names in alphabetical order
    void Add(const std::vector<TSQLParamRow>& rows);
    void Clear();
    const QStringList& Columns() const { return m_columns; }
    int RowCount() const { return int(m_rows.size()); }
    // The cell of a row (0 the newest) and a column name; empty when missing
    QString Cell(int row, const QString& column) const;
    // Copies a history row back into the parameter rows of the same names: "<null>" sets NULL and
    // clears the value, anything else sets the value and clears NULL
    void Restore(int row, std::vector<TSQLParamRow>& rows) const;

private:
    QStringList m_columns;
    std::vector<std::vector<std::pair<QString, QString>>> m_rows;  // newest first: name, cell
};
