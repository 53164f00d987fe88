// What the navigator and the editor windows ask of the main window: the box of current
// connections, the active connection, the editors' drop-down lists, the window bar and the MDI
// area. They reach the main window only through this interface; the program's answer forwards to
// frmMain (doing nothing while there is none), and tests install a recording fake. Main thread
// only.
#pragma once

#include <QtCore/QString>

class IKLR_Schema;
class QObject;
class QWidget;
class TKLR_Connection;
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
};

// The services in use: the installed ones, else the main window's
IKLR_MainWindowServices& MainWindowServices();
// Installs services (not owned; nil goes back to the main window's)
void SetMainWindowServices(IKLR_MainWindowServices* services);
// An object editor's line in the open-windows list: "[name] @ " and the active navigator's session
QString KLR_ObjectWindowText(const QString& objectName);

// The main window's services: each call goes to frmMain while it exists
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
};
