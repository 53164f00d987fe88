// What the windows of every room ask of the main window: the box of current connections, the
// active connection and navigator, the navigators and the current SQL editor, the editors'
// drop-down lists, the window bar, the MDI area, the dock panels and a few of its commands. They
// reach the main window only through this interface (and its components through
// uShellServices.h); the program's answer forwards to the main window (fMain.cpp: doing nothing
// and answering nil while there is none), and tests install a recording fake. Main thread only.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

class IKLR_Schema;
class KStringList;
class QAction;
class QComboBox;
class QMainWindow;
class QMdiSubWindow;
class QObject;
class QWidget;
class TDockPanel;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_ServerRegistration;
class TfrmEditSQL;
class TfrmIBSEditorForm;
class TfrmNavigator;

class IKLR_MainWindowServices {
public:
    virtual ~IKLR_MainWindowServices() = default;
    // Lists the navigator in the box of current connections and selects it
    virtual void AddActiveSession(TfrmNavigator* navigator, const QString& caption) = 0;
    virtual void RemoveActiveSession(TfrmNavigator* navigator) = 0;
    // Makes the navigator of the connection the active session (schema: or its default schema)
    virtual void SetActiveConnection(TKLR_Connection* connection, IKLR_Schema* schema) = 0;
    virtual TfrmNavigator* GetActiveNavigator() = 0;
    virtual void AddEditorForm(TfrmIBSEditorForm* editor) = 0;
    virtual void RemoveEditorForm(TfrmIBSEditorForm* editor) = 0;
    virtual void UpdateEditorFormCaption(TfrmIBSEditorForm* editor) = 0;
    // The window bar: windows owned by a navigator
    virtual void RegisterWindowTemp(QWidget* window) = 0;
    virtual void UnRegisterWindow(QObject* window) = 0;
    // Puts a window into the MDI area; answers its sub-window (nil without a main window)
    virtual QWidget* AddMDIChild(QWidget* window) = 0;
    // The main window as a window (an owner, a dock site); nil while there is none
    virtual QMainWindow* MainWindow() = 0;
    // The SQL editor the user works in (the active one, else the last used); nil when none
    virtual TfrmEditSQL* GetCurrentSQLEditor() = 0;
    // The script lines of the active script editor (made on first use); nil without a main window
    virtual KStringList* GetScriptStrings() = 0;
    // Every navigator window, in creation order; the navigators of the current-connection box,
    // in its order; the one showing a connection (nil when none)
    virtual QList<QPointer<TfrmNavigator>> NavigatorList() = 0;
    virtual QList<TfrmNavigator*> SessionNavigators() = 0;
    virtual TfrmNavigator* FindNavigatorByConnection(TKLR_Connection* connection) = 0;
    virtual void NavigatorInserted(TfrmNavigator* navigator) = 0;
    virtual void NavigatorRemoved(TfrmNavigator* navigator) = 0;
    // A navigator for a connection just made (the navigator owns the connection from the call
    // on): placed as the user chose (docked left, else an MDI child) and made the active session.
    // Answers the navigator, nil when the database answered none (the connection is freed then).
    // The schemas are told the server registration they came from. Without a main window the
    // navigator is owned by fallbackOwner and shown as an MDI child.
    virtual TfrmNavigator* OpenNavigator(QWidget* fallbackOwner, TKLR_AvailableDatabaseConnection* database,
                                         TKLR_Connection* connection, TKLR_ServerRegistration* server) = 0;
    // Brings a window forward (its dock tab or MDI sub-window)
    virtual void ActivateOpenWindow(QWidget* window) = 0;
    // The box of current connections (nil without a main window)
    virtual QComboBox* ActiveSessionBox() = 0;
    // The MDI area's sub-windows in creation order, and the active one
    virtual QList<QMdiSubWindow*> SubWindows() = 0;
    virtual QMdiSubWindow* ActiveSubWindow() = 0;
    // The docking: the left dock panel; the nearest panel of a docked window (nil when it
    // floats); its name ("EMPTY" when it floats); docking a tool into a named panel
    virtual TDockPanel* LeftDockPanel() = 0;
    virtual TDockPanel* FindHostDockPanel(QWidget* window) = 0;
    virtual QString HostDockPanelName(QWidget* window) = 0;
    virtual void DockToolToPanel(QWidget* tool, const QString& panelName) = 0;
    // An action of the main window by object name; nil when there is none
    virtual QAction* FindAction(const QString& name) = 0;
    // The status bar's message panel: the text and the picture of a message kind (image index,
    // 0 for none), shown until the message timer runs out
    virtual void ShowStatusMessage(const QString& text, int image) = 0;
    // The server output pane shown; the BLOB editor made on first use and brought forward (nil
    // without a main window); the background picture applied again after the preferences changed
    virtual void ShowServerOutput() = 0;
    virtual QWidget* ShowBLOBEditor() = 0;
    virtual void ApplyBackground() = 0;
};

// The services in use: the installed ones, else the main window's
IKLR_MainWindowServices& MainWindowServices();
// Installs services (not owned; nil goes back to the main window's)
void SetMainWindowServices(IKLR_MainWindowServices* services);
// MainWindowServices().MainWindow(): the main window, nil while there is none
QMainWindow* KLR_MainWindow();
// An object editor's line in the open-windows list: "[name] @ " and the active navigator's session
QString KLR_ObjectWindowText(const QString& objectName);

// The main window's services: each call goes to the main window while it exists (implemented in
// fMain.cpp, beside the window)
class TMainWindowServices : public IKLR_MainWindowServices {
public:
    void AddActiveSession(TfrmNavigator* navigator, const QString& caption) override;
    void RemoveActiveSession(TfrmNavigator* navigator) override;
    void SetActiveConnection(TKLR_Connection* connection, IKLR_Schema* schema) override;
    TfrmNavigator* GetActiveNavigator() override;
    void AddEditorForm(TfrmIBSEditorForm* editor) override;
    void RemoveEditorForm(TfrmIBSEditorForm* editor) override;
    void UpdateEditorFormCaption(TfrmIBSEditorForm* editor) override;
    void RegisterWindowTemp(QWidget* window) override;
    void UnRegisterWindow(QObject* window) override;
    QWidget* AddMDIChild(QWidget* window) override;
    QMainWindow* MainWindow() override;
    TfrmEditSQL* GetCurrentSQLEditor() override;
    KStringList* GetScriptStrings() override;
    QList<QPointer<TfrmNavigator>> NavigatorList() override;
    QList<TfrmNavigator*> SessionNavigators() override;
    TfrmNavigator* FindNavigatorByConnection(TKLR_Connection* connection) override;
    void NavigatorInserted(TfrmNavigator* navigator) override;
    void NavigatorRemoved(TfrmNavigator* navigator) override;
    TfrmNavigator* OpenNavigator(QWidget* fallbackOwner, TKLR_AvailableDatabaseConnection* database,
                                 TKLR_Connection* connection, TKLR_ServerRegistration* server) override;
    void ActivateOpenWindow(QWidget* window) override;
    QComboBox* ActiveSessionBox() override;
    QList<QMdiSubWindow*> SubWindows() override;
    QMdiSubWindow* ActiveSubWindow() override;
    TDockPanel* LeftDockPanel() override;
    TDockPanel* FindHostDockPanel(QWidget* window) override;
    QString HostDockPanelName(QWidget* window) override;
    void DockToolToPanel(QWidget* tool, const QString& panelName) override;
    QAction* FindAction(const QString& name) override;
    void ShowStatusMessage(const QString& text, int image) override;
    void ShowServerOutput() override;
    QWidget* ShowBLOBEditor() override;
    void ApplyBackground() override;
};

// Application.ProcessMessages: pending events, including deferred deletions
void KLR_ProcessMessages();
