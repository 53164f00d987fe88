// The server properties window of a registered MySQL server ("Server Properties [alias]"): a
// summary ("Info"), the status counters and the system variables, each grouped in a tree of
// built-in groups and listed whole ("All Properties"), the InnoDB buffer figures, "Refresh"
// (which connects again) and the "Flush" drop-down with the server's FLUSH commands.
//
// The window makes its own server connection and one cursor from the registration on its first
// read and owns both until it is destroyed. It reads everything when it opens, on "Refresh" and
// after a flush; nothing refreshes by itself. Each of the four reading passes keeps its own
// errors: what was read before an error stays. On a server newer than 5.1 the InnoDB figures
// come from "SHOW ENGINE INNODB STATUS" when the server lists InnoDB among its engines; older
// servers give them through "SHOW INNODB STATUS" when "have_innodb" is "YES". The grouped grids
// show only the names the server reported, and a node none of whose names it reported is hidden.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QPair>
#include <QtCore/QString>

#include "fIBSForm.h"
#include "uKLR_StringList.h"
#include "uMySQLServerMaintenance.h"

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKLR_Connection;
class TKLR_Cursor;
class TMySQLServerRegistration;
class TMySortedTree;

// One node of a grouping tree: its group, the child node's caption (nil for the group node itself)
// and the names of the values it shows, in row order
struct TMyPropertyNode {
    const char* Group;
    const char* Child;
    std::vector<const char*> Names;
};
// The status tree's 21 nodes and the variables tree's 20, in tree order
const std::vector<TMyPropertyNode>& MyStatusNodes();
const std::vector<TMyPropertyNode>& MyVariableNodes();
// The name a variables row shows: the first letter in upper case ("SQL_mode" for "sql_mode")
QString MyVariableDisplayName(const QString& name);
// Seconds as hours:minutes:seconds ("25:01:01"; hours are not wrapped)
QString MyUptimeText(qint64 seconds);
// The average of queries per second in whole numbers; 0 without an uptime
qint64 MyQueriesPerSecond(qint64 questions, qint64 uptime);
// The buffer figures of an InnoDB status text, in the order of the text: "innodb_buffer_pool_size",
// "innodb_buffer_free_buffers" and from the first "Pages read" line the three page figures
QList<QPair<QString, QString>> MyInnoDBFigures(const QString& statusText);

class TfrmMySQLManServerProperties : public TfrmIBSForm {
    Q_OBJECT
public:
    // Builds the window and its two trees; reading is Open's (GetServerProperties). Not owned.
    TfrmMySQLManServerProperties(QWidget* owner, TMySQLServerRegistration* registration);
    ~TfrmMySQLManServerProperties() override;

    // Makes the window, reads the server and shows it in the main window. A failing first connect
    // frees the window and passes on.
    static TfrmMySQLManServerProperties* Open(QWidget* owner, TMySQLServerRegistration* registration);

    // Reads everything (connecting on the first call; that failure passes on)
    void GetServerProperties();
    // "Refresh": connects again, reads, and fills the grouped grid of the page shown
    void DoRefresh();
    // A flush on the window's connection, then DoRefresh; a refused flush passes on unrefreshed
    void DoFlush(TMyFlushTask task);
    // A Flush item as the user chooses it: asked first (only Yes runs DoFlush), told after
    void FlushAsked(TMyFlushTask task);

    TMySQLServerRegistration* ServerRegistration() const { return m_registration; }
    TKLR_Connection* Connection() const { return m_connection.get(); }
    const KStringList& StatusValues() const { return m_status; }
    const KStringList& VariableValues() const { return m_variables; }
    // The tree node of a grouping node (group and child caption; an empty child for the group)
    QTreeWidgetItem* StatusNode(const QString& group, const QString& child = QString()) const;
    QTreeWidgetItem* VariableNode(const QString& group, const QString& child = QString()) const;

    QToolBar* tbMain;
    QAction* btnRefresh;
    QToolButton* btnFlush;
    QMenu* pmFlush;
    QAction* miFlush[kMyFlushTaskCount];
    QTabWidget* pcServerProps;
    TMySortedTree* grdInfo;
    QTabBar* TabSet1;
    QStackedWidget* nbStatus;
    QTreeWidget* tvStatusVariables;
    TMySortedTree* grdStatus;
    TMySortedTree* grdStatusAll;
    QTabBar* TabSet2;
    QStackedWidget* nbVariables;
    QTreeWidget* tvSysGrouped;
    TMySortedTree* grdVariables;
    TMySortedTree* grdVariablesAll;

private:
    void BuildStatusTree();
    void BuildSystemTree();
    void StatusNodeChanged();
    void VariableNodeChanged();
    // One pass over the rows of a statement on the window's cursor; errors end it silently.
    // `opened` runs once the statement is open.
    void Pass(const QString& sql, const std::function<void()>& opened, const std::function<void(TKLR_Cursor*)>& row);
    void InnoDBPass();
    QString ServerVersionText() const;
    void AddRow(TMySortedTree* grid, const QString& name, const QString& value);

    TMySQLServerRegistration* m_registration;
    std::unique_ptr<TKLR_Connection> m_connection;
    std::unique_ptr<TKLR_Cursor> m_cursor;
    KStringList m_status;
    KStringList m_variables;
};
