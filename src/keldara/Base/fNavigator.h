// The database navigator window as the shell sees it: one per connected database, an MDI child
// of the main window. The navigator's own tree and commands live in its subclass; the shell only
// knows the operations below. A navigator is made through the creator slot (the navigator unit
// installs it; tests install fakes).
//
// Lifetime: the constructor adds the window to the main window's navigator list, the destructor
// (and an accepted close) removes it, and an accepted close also removes its item from the
// current-connection box. Main thread only.
//
// Ownership of the windows opened from a navigator: Qt's parent of an editor or a tool window is
// its visual container (a sub-window or a dock), so the navigator keeps a registry of the windows
// it owns instead. The owner argument of an editor's or a tool's constructor registers the window
// (InsertOwnedWindow); the window leaves the registry when it is destroyed. The navigator closes
// them last to first and deletes what remains once, when it is destroyed.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QPointer>

#include "fIBSDockForm.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class IKLR_Schema;
class IKLR_SchemaOptions;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_InterfaceList;
class TKLR_Transaction;
class TfrmEditSQL;

class TfrmNavigator : public TfrmIBSDockForm {
    Q_OBJECT
public:
    // The database's entry and the connection the navigator takes over, in the order of
    // TfrmDatabaseNavigator::Create
    using TCreator = std::function<TfrmNavigator*(QWidget* owner, TKLR_AvailableDatabaseConnection* database,
                                                  TKLR_Connection* connection)>;
    // The navigator class's creator; empty until a navigator unit installs one
    static TCreator& Creator();
    // A new navigator through the creator; Exception "No database navigator available." without one
    static TfrmNavigator* Create(QWidget* owner, TKLR_AvailableDatabaseConnection* database, TKLR_Connection* connection);

    explicit TfrmNavigator(QWidget* owner = nullptr);
    ~TfrmNavigator() override;

    // Marks the navigator as closing and posts a close request; a navigator that refuses stays
    void CloseNavigator();
    // Set by CloseNavigator until the close was refused or went through
    bool ClosingByMainWindow() const { return m_closing; }

    // Whether the window may close now (asks the user about open work); true here
    virtual bool CloseQuery() { return true; }

    virtual TfrmEditSQL* GetSQLEditor() = 0;
    virtual IKLR_SchemaOptions* GetSchemaOptions() = 0;
    virtual IKLR_Schema* GetDefaultSchema() = 0;
    virtual TKLR_InterfaceList* GetSchemaList() = 0;
    virtual IKLR_Schema* GetActiveSchema() = 0;
    virtual IKLR_BaseInterface* GetSelectedObject() = 0;
    virtual TKLR_InterfaceList* GetSelectedList() = 0;
    // The text the session shows to the user
    virtual QString GetSessionIdentifier() = 0;
    virtual TKLR_Connection* GetConnection() = 0;
    virtual TKLR_Transaction* GetTransaction() = 0;
    virtual IKLR_DatabaseSession* GetDatabaseSession() = 0;
    // The object of the focused node's parent (the Describe Companion's look-up falls back to
    // it); nil here
    virtual IKLR_BaseInterface* GetSelectedParentObject() { return nullptr; }

    // ---- what the main window's commands ask of the navigator; nothing here ----
    virtual void ShowGrantManager() {}
    virtual void ShowPrintSelection() {}
    // Prints what the focused node stands for; true when something was printed or the print
    // window was shown for a schema; nothing here
    virtual bool PrintSelection() { return false; }
    // schema nil: the whole database
    virtual void ShowExtractMetadata(IKLR_Schema* schema) {}
    virtual void ShowAutoIncWizard() {}
    virtual void ExportData() {}
    virtual void ExportDataMultiple() {}
    // Runs the navigator's own action of that name (the recording commands); false when it has
    // none or it is disabled
    bool RunOwnAction(const QString& actionName);
    // Shows or hides the navigator's status bar (View, Statusbars): every status bar of the
    // window here
    virtual void ShowStatusBar(bool visible);

    // ---- owned windows ----
    // Registers a window opened with this navigator as its owner (once); it leaves the registry
    // when it is destroyed. Nil and the navigator itself are ignored. Invokable by name: tool
    // modules cannot link the program.
    Q_INVOKABLE void InsertOwnedWindow(QWidget* window);
    // Takes a window out of the registry (a window that moves to another navigator)
    void RemoveOwnedWindow(QWidget* window);
    // The owned windows still alive, in the order they were registered
    QList<QWidget*> OwnedWindows() const;
    // The navigator a window was opened from (nil for none)
    static TfrmNavigator* OwnerOf(QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void SetClosing(bool closing) { m_closing = closing; }
    // Told after a window joined the registry, and when one left it (the object is going: only
    // its address may be compared)
    virtual void OwnedWindowInserted(QWidget* window) {}
    virtual void OwnedWindowRemoved(QObject* window) {}
    // Deletes the owned windows still alive, last first, each once
    void DeleteOwnedWindows();

private:
    void Detach();
    bool m_closing = false;
    bool m_detached = false;
    QList<QPointer<QWidget>> m_owned;
};

// The window the navigator lives in: its MDI sub-window when it has one, else itself
QWidget* KLR_ContainerOf(QWidget* window);
