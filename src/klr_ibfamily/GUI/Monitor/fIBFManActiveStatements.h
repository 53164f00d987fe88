// "Statement Monitor": the active and inactive statements of the current database
// (TfrmIBFManActiveStatements, frame 20), all together or grouped per workstation or per user, the
// chosen statement's SQL below, and "Cancel Statement". The frame (GUI factory 300/20) reads the
// monitoring tables of attachments and statements at every refresh and keeps the groups'
// expanded states over it.
// The window and frame take the module's values (TIBMonitorFamily); each module names its own
// thin classes over them.
#pragma once

#include <map>

#include "uIBMonitorData.h"
#include "uIBMonitorFrame.h"

class QAction;
class QGroupBox;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TSyntaxMemo;

class TfrmIBFManActiveStatements : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    TfrmIBFManActiveStatements(QWidget* owner, const TIBMonitorFamily& family);
    TKLR_ConnectionType GetServerType() override { return m_family.ConnectionType; }
    int GetFrameID() override { return 20; }

private:
    const TIBMonitorFamily& m_family;
};

class TfrmIBFManagementActiveStatementsFrame : public TfrmIBMonitorFrame {
    Q_OBJECT
public:
    TfrmIBFManagementActiveStatementsFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection,
                              const TIBMonitorFamily& family);
    ~TfrmIBFManagementActiveStatementsFrame() override;

    void Refresh() override;
    QToolBar* GetToolbar() override { return tbMain; }

    QString SQL() const;
    const TStatementGroups& Groups() const { return m_groups; }
    qint64 SelectedStatement() const { return m_statementId; }
    bool Refreshing() const { return m_refreshing; }
    const TSortState& Sort() const { return m_sort; }
    // A heading click on "All Statements"
    void AllHeaderClicked(int column);
    // "Cancel Statement"
    void CancelStatement();

    QTabWidget* pcMain;
    QTreeWidget* vtAll;
    QTreeWidget* vtWorkstations;
    QTreeWidget* vtUsers;
    QGroupBox* gbStatement;
    TSyntaxMemo* memSQL;
    QToolBar* tbMain;
    QAction* aRefresh;
    QAction* aCancel;

protected:
    void AfterCreate() override;

private:
    void FillAll();
    void FillGrouped(QTreeWidget* tree, const std::vector<TStatementGroups::TGroup>& groups, bool perWorkstation,
                     const std::map<QString, bool>& expanded);
    void SelectionChanged(QTreeWidgetItem* node);
    void PageChanged();
    QTreeWidget* VisibleTree() const;
    const TStatementData* RecordOf(QTreeWidgetItem* node) const;

    TStatementGroups m_groups;
    TSortState m_sort;
    bool m_refreshing = false;
    qint64 m_statementId = 0;
    QString m_user, m_host;
};
