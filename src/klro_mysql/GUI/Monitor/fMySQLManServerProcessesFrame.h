// The frame of the server processes window (GUI factory 300/15): the threads of one MySQL server
// ("show full processlist") in four trees, all processes and grouped per client host, per
// database and per user, the running statement of the chosen thread below them, and "Kill
// Process" for it.
//
// The frame makes its own server connection and cursor from the server registration on its first
// refresh and owns both; the connection stays open between refreshes and is disconnected and
// freed with the frame. Each refresh rebuilds the process list and the three group lists, keeps
// each grouped tree's expanded rows by their position, keeps the chosen process by its Id, and
// sorts again by the column last clicked.
//
// Main thread only: the window's refresh timer calls Refresh on the main thread.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "fIBSManagementForm.h"

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TMySortedTree;
class TKLR_Cursor;
class TMySQLServerRegistration;
class TSyntaxMemo;

// One thread of the server, its fields as "show full processlist" gives them. The Id is kept
// whole (64 bits): the kill statement names it, and a cut number would name another thread.
struct TProcessInfo {
    qint64 Id = 0;
    QString User;
    QString Host;
    QString Database;
    QString Command;
    QString Time;
    QString State;
    QString Info;

    // The host before its first ":" (the whole host without one)
    QString HostName() const;
    // The text after the first ":" (the whole host without one)
    QString Port() const;
    // 174 for a sleeping thread, 173 for any other
    int ImageIndex() const;
};

// The processes of one refresh and their three groupings. Keys compare without case and keep the
// spelling and the order of their first appearance; the groups do not own the processes.
class TProcessList {
public:
    struct TGroup {
        QString Key;
        std::vector<const TProcessInfo*> Processes;
    };
    enum TGrouping { gHost, gDatabase, gUser };

    // Appends the process and files it into the three groups; an empty database becomes "[none]"
    // in the record itself
    void Add(std::unique_ptr<TProcessInfo> process);
    void Clear();
    const std::vector<std::unique_ptr<TProcessInfo>>& All() const { return m_all; }
    const std::vector<TGroup>& Groups(TGrouping grouping) const { return m_groups[grouping]; }

private:
    std::vector<std::unique_ptr<TProcessInfo>> m_all;
    std::vector<TGroup> m_groups[3];
};

// The four trees of the frame
enum TProcessTree { ptAll, ptPerHost, ptPerDatabase, ptPerUser };

// The texts of a process's row in a tree. In the grouped trees the first column shows "[port]"
// (per host) or the Id (per database and per user); the other columns show the fields of the
// same name. Line breaks of the statement become blanks.
QStringList ProcessRowTexts(TProcessTree tree, const TProcessInfo& process);
// The columns of a tree
QStringList ProcessTreeHeaders(TProcessTree tree);
// Compares two process rows of a tree by a column: Id and Time as numbers (a Time that is no
// number counts as 0), the other texts without case; "Info" of "All Processes" and the first
// column of the host tree's children compare equal. Negative, 0 or positive.
int CompareProcessRows(TProcessTree tree, int column, const TProcessInfo& a, const TProcessInfo& b);
// Group rows compare by their key in the first column only, without case
int CompareGroupRows(int column, const QString& a, const QString& b);

class TfrmMySQLManServerProcessesFrame : public TfrmIBSManagementFrame {
    Q_OBJECT
public:
    TfrmMySQLManServerProcessesFrame(QWidget* owner = nullptr, IKLR_Schema* schema = nullptr, TKLR_Connection* connection = nullptr);
    ~TfrmMySQLManServerProcessesFrame() override;

    // The window gives it before the first refresh; not owned
    void SetServerRegistration(TMySQLServerRegistration* registration) { m_registration = registration; }
    TMySQLServerRegistration* ServerRegistration() const { return m_registration; }

    // A row's image index in the standard image list (column 0)
    static constexpr int ImageIndexRole = Qt::UserRole + 2;

    // Reads the process list and rebuilds the trees; a failure passes on with the trees showing
    // what was read before it
    void Refresh() override;
    QToolBar* GetToolbar() override { return pnlToolbar; }

    const TProcessList& Processes() const { return m_processes; }
    TMySortedTree* Tree(TProcessTree tree) const;
    // The tree of the active page
    TMySortedTree* ActiveTree() const;
    // The process of a row; nil for a group row or no row
    const TProcessInfo* ProcessOf(QTreeWidgetItem* row) const;
    // "Kill Process": asks, kills the focused row's process on the frame's connection, then
    // refreshes; nothing for a group row or no row. A refused kill passes on unrefreshed.
    void KillProcess();

    QTabWidget* pcServerProcesses;
    TMySortedTree* treeProcesses;
    TMySortedTree* treeProcessesPerWorkstation;
    TMySortedTree* treeProcessesPerDatabase;
    TMySortedTree* treeProcessesPerUser;
    TSyntaxMemo* memStatement;
    QToolBar* pnlToolbar;
    QAction* btnRefresh;
    QAction* btnKillProcess;
    QMenu* pmProcesses;
    QAction* miKillProcess;

protected:
    void AfterCreate() override;

private:
    struct TChosen {
        bool Group = false;
        qint64 Id = 0;
        QString Key;
    };
    TChosen Chosen(QTreeWidget* tree) const;
    void Fill(TProcessTree tree, const std::vector<bool>& expanded, const TChosen& chosen);
    void SelectionChanged();
    void ShowPopup(QTreeWidget* tree, const QPoint& pos);

    TMySQLServerRegistration* m_registration = nullptr;
    std::unique_ptr<TKLR_Connection> m_serverConnection;
    std::unique_ptr<TKLR_Cursor> m_cursor;
    TProcessList m_processes;
    bool m_filling = false;
};
