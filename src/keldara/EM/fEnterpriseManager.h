// The Enterprise Manager: the tool window with the tree of registered servers (root "Servers",
// one node per registration, below each the nodes its object module supplies). From it the
// user registers and unregisters servers, edits a registration and opens a registered
// database, which makes a database navigator.
//
// Creation starts the loading of the registrations on the server project manager's thread;
// each arrives on the main thread through ServerAdded, and LoadingFinished ends the loading
// state (register and unregister disabled, "Loading...", the busy cursor on the tree). The
// window closes only as an MDI child and never while loading; the main window waits for the
// loading, then calls SaveState before it closes the window at shutdown.
//
// Lifetime: a docked window outlives the server project manager at shutdown, so its
// destructor touches neither the manager nor its registrations nor the backup and restore
// project managers unless they still exist. Main thread only.
#pragma once

#include <QtCore/QPointer>

#include "fIBSDockForm.h"
#include "uBackupProject.h"
#include "uRestoreProject.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeView;
class TEMTreeModel;
class TKLR_AvailableDatabaseConnection;
class TKLR_ServerRegistration;
class TServerProjectManager;
struct THintInfo;

class TfrmEnterpriseManager : public TfrmIBSDockForm,
                              public IBackupProjectManagerListener,
                              public IRestoreProjectManagerListener {
    Q_OBJECT
public:
    explicit TfrmEnterpriseManager(QWidget* owner = nullptr);
    ~TfrmEnterpriseManager() override;

    QToolBar* tbEM = nullptr;
    QTreeView* tvServers = nullptr;
    QStatusBar* sbStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QMenu* pmServers = nullptr;
    // alEM
    QAction* aServerRegister = nullptr;
    QAction* aServerUnregister = nullptr;
    QAction* aDBCreate = nullptr;
    QAction* aDockUndock = nullptr;
    QList<QAction*> alEM() const;

    TEMTreeModel* Model() const { return m_model; }
    bool Loading() const { return m_loading; }
    QString StatusText() const;

    // Server project manager events
    void ServerRegistered(TKLR_ServerRegistration* registration);
    void ServerAdded(TKLR_ServerRegistration* registration);
    void ServerUnregistering(TKLR_ServerRegistration* registration);
    void ShowServerProperties(TKLR_ServerRegistration* registration);
    void LoadingFinished();

    // Each registration's database-login event: connects a new connection of the registered
    // database and hands it to the main window's services, which make the navigator and place it
    // (IKLR_MainWindowServices::OpenNavigator: the navigator's creator owns the connection from
    // the call on, also when it raises); every failure is shown in the message window and leaves
    // neither a navigator nor an open connection
    void OpenDatabase(TKLR_ServerRegistration* sender, TKLR_AvailableDatabaseConnection* database,
                      const QString& asUser, const QString& asPassword, const QString& asRole);

    // Tree attributes of every server, the registrations saved, the tree emptied
    void SaveState();
    // The hint of the node under the mouse: a property sheet of its object's hint properties
    bool BuildHint(QWidget* control, THintInfo& info, QString& hintText);

    // The tree's handlers, reachable for tests
    QMenu* tvServersGetPopupMenu(const QModelIndex& index);
    void tvServersDblClick();
    void RegisterServer();
    void UnregisterServer();

    // IBackupProjectManagerListener, IRestoreProjectManagerListener
    void ProjectAdded(TBackupProject* project) override;
    void ProjectDeleted(TBackupProject* project) override;
    void ProjectAdded(TRestoreProject* project) override;
    void ProjectDeleted(TRestoreProject* project) override;

protected:
    void Loaded() override;
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TServerProjectManager* Manager() const;
    void ExpandNode(const QModelIndex& index);
    void NodeError(TKLR_ServerRegistration* server, const QString& message);
    // The properties wizard; true when it ended with OK
    bool RunPropertiesWizard(TKLR_ServerRegistration* registration);
    void ApplyTreeSettings();

    TEMTreeModel* m_model = nullptr;
    QTimer* m_resizeTimer = nullptr;
    QPointer<QTimer> m_loadingPaint;  // while loading
    bool m_loading = false;
    bool m_listening = false;
    bool m_freed = false;
};
