// The "SQL Trace" window: one list per server family of the SQL text the connectivity libraries
// send, from the SQL monitor of each connection type whose object module is installed. A
// selected entry shows in the command memo; each list can be written to its trace file in the
// user's data folder after every item (mode 0600). Passwords never reach a list or a file: every
// entry is masked first.
//
// Monitors report on the thread that runs the traced command, possibly with their library's
// lock held: items are queued to the main thread (never waited for) and handled there in the
// order they arrived. Main thread only apart from the monitors' handlers.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "fIBSDockForm.h"
#include "uKLR_Types.h"

class QAction;
class QListWidget;
class QMenu;
class QTabWidget;
class TSyntaxMemo;
class TKLR_SQLMonitor;

// One page of the window: its server family and its rules
struct TSQLTracePage {
    const char* Caption;
    const char* ListName;
    TKLR_ConnectionType ConnectionType;
    const char* ModuleFile;
    int DroppedLines;
    bool Trim;
    bool BackslashEscapes;  // how its password literals are quoted
    const char* TraceFile;
};
constexpr int SQLTRACE_PAGE_COUNT = 5;
// The pages in creation order: InterBase, Firebird, MySQL, MSSQL, Oracle
const TSQLTracePage& SQLTRACE_Page(int index);
// The entry an item of the page gives (masked, lines dropped, each line followed by a line
// break); empty when its text is 6 characters or fewer
QString SQLTRACE_Entry(const TSQLTracePage& page, const QString& item);
// The page's trace file in the user's data folder
QString SQLTRACE_FileName(const TSQLTracePage& page);

class TfrmSQLTrace : public TDockableForm {
    Q_OBJECT
public:
    // Pages are indexed as SQLTRACE_Page; the list boxes are in the tab order
    // "InterBase", "Firebird", "MSSQL", "MySQL", "Oracle"
    explicit TfrmSQLTrace(QWidget* parent = nullptr);
    ~TfrmSQLTrace() override;

    // Tests: replaces the page's monitor by one of their own (taken over)
    void SetMonitor(int page, TKLR_SQLMonitor* monitor);
    TKLR_SQLMonitor* Monitor(int page) const;
    // The list box of a page (by SQLTRACE_Page index)
    QListWidget* List(int page) const;
    QStringList Entries(int page) const;
    // Shows the page's tab
    void ShowPage(int page);
    // An item as its handler takes it on the main thread
    void HandleItem(int page, const QString& item);
    // Items handled so far (all pages)
    int HandledCount() const { return m_handled; }

    QTabWidget* pcMain = nullptr;
    TSyntaxMemo* memCommands = nullptr;
    QTabWidget* pcMonitors = nullptr;
    QMenu* pmMonitor = nullptr;
    QAction* ClearAll1 = nullptr;
    QAction* Dockable1 = nullptr;
    QAction* WriteToFile1 = nullptr;

    void lbSQLClick(int page);
    void ClearAll1Click();
    void Dockable1Click();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InstallHandler(int page);
    void WriteFile(int page);
    int ShownPage() const;

    struct TPageState;
    std::unique_ptr<TPageState[]> m_pages;
    int m_handled = 0;
};

// The main window's start-up creation (the "sqltrace" switch) and its toggle
void KLR_InstallSQLTraceWindow();
