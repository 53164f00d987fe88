// The database navigator window as the shell sees it: one per connected database, an MDI child
// of the main window. The navigator's own tree and commands live in its subclass; the shell only
// knows the operations below. A navigator is made through the creator slot (the navigator unit
// installs it; tests install fakes).
//
// Lifetime: the constructor adds the window to the main window's navigator list, the destructor
// (and an accepted close) removes it, and an accepted close also removes its item from the
// current-connection box. Main thread only.
#pragma once

#include <functional>

#include <QtWidgets/QWidget>

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class IKLR_Schema;
class IKLR_SchemaOptions;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_InterfaceList;
class TKLR_Transaction;
class TfrmEditSQL;

class TfrmNavigator : public QWidget {
    Q_OBJECT
public:
    using TCreator = std::function<TfrmNavigator*(QWidget* owner, TKLR_Connection* connection,
                                                  TKLR_AvailableDatabaseConnection* database)>;
    // The navigator class's creator; empty until a navigator unit installs one
    static TCreator& Creator();
    // A new navigator through the creator; Exception "No database navigator available." without one
    static TfrmNavigator* Create(QWidget* owner, TKLR_Connection* connection, TKLR_AvailableDatabaseConnection* database);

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Detach();
    bool m_closing = false;
    bool m_detached = false;
};

// The window the navigator lives in: its MDI sub-window when it has one, else itself
QWidget* KLR_ContainerOf(QWidget* window);
