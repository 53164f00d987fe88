// "Connected Users": the attachments of the current database (TfrmIBFManConnectedUsers, frame 10)
// in a list with the attachment, the time it connected, its user, workstation and process, and
// "Shutdown Connection" for the chosen one. The frame (GUI factory 300/10) reads the monitoring
// table of attachments over the frame's connection at every refresh.
// The window and frame take the module's values (TIBMonitorFamily); each module names its own
// thin classes over them.
#pragma once

#include <memory>
#include <vector>

#include "uIBMonitorData.h"
#include "uIBMonitorFrame.h"

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmIBFManConnectedUsers : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    TfrmIBFManConnectedUsers(QWidget* owner, const TIBMonitorFamily& family);
    TKLR_ConnectionType GetServerType() override { return m_family.ConnectionType; }
    int GetFrameID() override { return 10; }

private:
    const TIBMonitorFamily& m_family;
};

class TfrmIBFManagementConnectedUsersFrame : public TfrmIBMonitorFrame {
    Q_OBJECT
public:
    TfrmIBFManagementConnectedUsersFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection,
                              const TIBMonitorFamily& family);
    ~TfrmIBFManagementConnectedUsersFrame() override;

    void Refresh() override;
    QToolBar* GetToolbar() override { return tbMain; }

    // The statement of the refresh, as the schema's flag chooses it
    QString SQL() const;
    const std::vector<std::unique_ptr<TConnectionData>>& Records() const { return m_records; }
    qint64 SelectedAttachment() const { return m_attachmentId; }
    // "Shutdown Connection"
    void ShutdownConnection();

    QTreeWidget* vtUsers;
    QToolBar* tbMain;
    QAction* aRefresh;
    QAction* aShutdown;

protected:
    void AfterCreate() override;

private:
    void SelectionChanged(QTreeWidgetItem* node);

    std::vector<std::unique_ptr<TConnectionData>> m_records;
    qint64 m_attachmentId = 0;
    QString m_user, m_host;
};
