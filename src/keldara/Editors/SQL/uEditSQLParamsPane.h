// The SQL editor's "Parameters" tab, a part the window owns: the parameter grid with its cell
// editors by type (check box, drop-down list, date and time editors, the file button of BLOBs),
// the history grid, the rows they show and the history of the prepared runs. The decisions are
// those of the SQL editors' shared parameter rows (uSQLParamRows) with the SQL editor's options;
// the part keeps the rows, fills the grids from them and takes the user's edits back.
//
// The window makes the part once (its child, freed with it), puts Build()'s panel into its bottom
// tabs and hands over the statement the rows' types are set on through a getter (the statement
// changes with the connection). The part asks the user only for a BLOB's file, through the
// prompter, over the window. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QLocale>
#include <QtCore/QObject>

#include "uSQLParamRows.h"

class QStandardItemModel;
class QTableView;
class QWidget;
class TKLR_Statement;

class TEditSQLParamsPane : public QObject {
    Q_OBJECT
public:
    // window: the SQL editor (the part's parent, the file dialog's); statement: the statement in
    // use (nil: none yet)
    TEditSQLParamsPane(QWidget* window, std::function<TKLR_Statement*()> statement);

    // The tab's panel ("pnlParameters"): the value grid beside the history grid; made once
    QWidget* Build();

    std::vector<TSQLParamRow>& Rows() { return m_rows; }
    const TSQLParamHistory& History() const { return m_history; }
    // The locale of the date and time cells (the user's by default)
    void SetLocale(const QLocale& locale) { m_locale = locale; }
    // The user's edits of a row (a row out of range is ignored); the grid shows the row again
    void SetType(int row, TParamDataType type);
    void SetValue(int row, const QString& value);
    void SetNull(int row, bool null);
    // The open-file dialog for a BLOB row; cancelled: the row stays
    void ChooseFile(int row);
    // The values of a history row taken back into the rows
    void TakeFromHistory(int row);

    // After a prepare: the history emptied, one row a parameter of the statement with its type
    // set on the statement; answers the number of parameters
    int TakePrepared(TKLR_Statement* statement);
    // Sends the rows' values to the statement, every file read first, and adds them to the
    // history; empty, or the error's text when a value cannot be used (nothing sent then)
    QString Send(TKLR_Statement* statement);
    // No rows, no history
    void Clear();

    QTableView* grdParameters = nullptr;
    QTableView* grdParamCache = nullptr;

private:
    // The SQL editor's options of the shared rows, in the pane's locale
    TSQLParamOptions Options() const { return SQLPARAM_SQLEditorOptions(m_locale); }
    void FillRows();
    void FillHistory();
    void ApplyRowType(int row);

    QWidget* m_window;
    std::function<TKLR_Statement*()> m_statement;
    QStandardItemModel* m_rowsModel = nullptr;
    QStandardItemModel* m_historyModel = nullptr;
    std::vector<TSQLParamRow> m_rows;
    TSQLParamHistory m_history;
    QLocale m_locale;
    bool m_filling = false;
};
