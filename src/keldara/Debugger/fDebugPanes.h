// The six panes of the debugger window, each a frame in a tool window of its own: parameters and
// variables, breakpoints, watches (all three rebuilt from the current routine frame's lists at
// each refresh, keeping no record past it), messages, results (one tab per routine, TProcedureResults)
// and the last statement with its plan.
//
// The panes read the window's current frame (TfrmDebugProcedure::CurrentFrame) and call its
// operations; the window refreshes them. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPointer>

#include "fIBSFrame.h"

class QMenu;
class QAction;
class QPlainTextEdit;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDebugProcedure;
class TDebugStatement;
class TfrmDebugProcedure;
class TfrmDebugSingleProcedureFrame;

class TfrmDebugVariablesFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmDebugVariablesFrame(QWidget* owner, TfrmDebugProcedure* window);
    // Rebuilds the rows from the current frame's variables, keeping the sort
    void Refresh();
    void Clear();
    // A header click: the sorting column again reverses, another sorts ascending
    void tvParametersHeaderClick(int column);
    void tvParametersDblClick(int row);
    QTreeWidget* tvParameters = nullptr;
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

private:
    TfrmDebugProcedure* m_window;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class TfrmDebugBreakpointsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmDebugBreakpointsFrame(QWidget* owner, TfrmDebugProcedure* window);
    void Refresh();
    void tvBreakpointsDblClick(int row);
    void pmBreakpointPopup();
    QTreeWidget* tvBreakpoints = nullptr;
    QMenu* pmBreakpoint = nullptr;
    QAction* miDelete = nullptr;
    QAction* miEnabled = nullptr;
    QAction* miProperties = nullptr;
    QAction* miDeleteAll = nullptr;
    QAction* miDisableAll = nullptr;
    QAction* miEnableAll = nullptr;

private:
    int SelectedRow() const;
    TfrmDebugProcedure* m_window;
    bool m_filling = false;
};

class TfrmDebugWatchesFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmDebugWatchesFrame(QWidget* owner, TfrmDebugProcedure* window);
    void Refresh();
    void tvWatchesDblClick(int row);
    QTreeWidget* tvWatches = nullptr;
    QMenu* pmWatches = nullptr;
    QAction* miDelete = nullptr;
    QAction* miEnabled = nullptr;
    QAction* miEdit = nullptr;
    QAction* miDeleteAll = nullptr;
    QAction* miDisableAll = nullptr;
    QAction* miEnableAll = nullptr;

private:
    int SelectedRow() const;
    TfrmDebugProcedure* m_window;
};

class TfrmDebugMessagesFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmDebugMessagesFrame(QWidget* owner, TfrmDebugProcedure* window);
    // A row at the end: line (the statement's, else the current statement's, + 2), category, text
    void AddMessage(TDebugProcedure* sender, TDebugStatement* statement, const QString& category, const QString& text);
    void miClearMessagesClick();
    void tvMessagesDblClick(int row);
    QTreeWidget* tvMessages = nullptr;

private:
    TfrmDebugProcedure* m_window;
    std::vector<int> m_lines;  // the 0-based line of each row, -1 for none
};

// The rows a routine handed over (each a list of name=value pairs)
struct TProcedureResults {
    TDebugProcedure* Procedure = nullptr;
    QString Name;
    std::vector<QStringList> Rows;
};

class TfrmDebugResultsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmDebugResultsFrame(QWidget* owner);
    ~TfrmDebugResultsFrame() override;
    // The routine's entry; made with a tab of its own when there is none
    TProcedureResults* GetProcedureResults(TDebugProcedure* procedure, const QString& routineName);
    void AddResultRow(TDebugProcedure* procedure, const QString& routineName);
    void ClearResults(TDebugProcedure* procedure);
    void ShowResults(TDebugProcedure* procedure);
    QTableWidget* grdResults = nullptr;
    QTabBar* tabProcedures = nullptr;
    const std::vector<std::unique_ptr<TProcedureResults>>& Results() const { return m_results; }

private:
    std::vector<std::unique_ptr<TProcedureResults>> m_results;
};

class TfrmDebugLastStatementFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmDebugLastStatementFrame(QWidget* owner);
    void Show(TDebugStatement* statement);
    void Clear();
    QPlainTextEdit* memLastStatement = nullptr;
};
