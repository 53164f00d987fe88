// Server names for the "server" or "host" combo boxes of login and registration dialogs, found
// on a background thread so the dialog stays responsive. The thread never touches the combo
// box itself: names are added on the main thread, and only while the combo box still exists
// and the thread was not detached (ForceTerminate). A thread frees itself when done.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QStringList>
#include <QtCore/QThread>

class QComboBox;

// The SQL Server browse of ODBC, as the browse thread uses it
class IKLR_ServerBrowser {
public:
    virtual ~IKLR_ServerBrowser() = default;
    // Browse-connects with the connection string; the driver's answers, one per round
    virtual bool BrowseConnect(const QString& connectionString, QStringList& answers) = 0;
    // Sets the server the next browse lists instances of; false when the driver refuses
    virtual bool SetBrowseServer(const QString& server) = 0;
    virtual void Disconnect() = 0;
};
// The browser over the installed ODBC driver manager
std::unique_ptr<IKLR_ServerBrowser> KLR_CreateOdbcServerBrowser();

// The server names of a browse answer: its first ";" item, after "{" and without its final
// character, split at ","
QStringList KLR_ParseBrowseAnswer(const QString& answer);

class TGetServerListBaseThread : public QThread {
    Q_OBJECT
public:
    TGetServerListBaseThread(int serverTypeMask, QComboBox* combo);
    ~TGetServerListBaseThread() override;

    // Detaches the thread from its caller (no end handler, no combo box) and tells it to stop
    void ForceTerminate();
    bool Stopped() const { return isInterruptionRequested(); }
    int ServerTypeMask() const { return m_mask; }
    void SetEndHandler(std::function<void()> handler);

protected:
    // Adds a name to the combo box on the main thread, while it is still attached
    void AddName(const QString& name);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    int m_mask;
};

// Lists servers from the network server enumeration, which this platform does not have: the
// thread ends at once
class TGetServerListThread : public TGetServerListBaseThread {
    Q_OBJECT
public:
    using TGetServerListBaseThread::TGetServerListBaseThread;

protected:
    void run() override;
};

// Also browses for SQL Server instances through ODBC
class TGetSQLServerListThread : public TGetServerListThread {
    Q_OBJECT
public:
    TGetSQLServerListThread(int serverTypeMask, QComboBox* combo, std::unique_ptr<IKLR_ServerBrowser> browser = {});
    // "Driver={SQL Server}"
    static QString BrowseConnectionString();

protected:
    void run() override;

private:
    std::unique_ptr<IKLR_ServerBrowser> m_browser;
};

// Starts a server-list thread and answers it, or nullptr. With browse a TGetSQLServerListThread;
// without, the network enumeration, which is not on this platform: nullptr and nothing happens.
// The end handler runs on the main thread when the thread ends (not after ForceTerminate).
TGetServerListBaseThread* GetServerNamesThread(int serverTypeMask, QComboBox* combo, bool sqlServerBrowse,
                                               std::function<void()> endHandler,
                                               std::unique_ptr<IKLR_ServerBrowser> browser = {});

// The names of the machine's ODBC data sources (user and system), sorted as the driver manager
// lists them; the list is cleared first
void GetODBCDataSources(QStringList& list);
// The ODBC data source administrator, when one is installed (empty otherwise)
QString KLR_ODBCAdministratorProgram();
// Starts the administrator and waits until it ends (processing events, input to the program's
// windows blocked meanwhile); returns at once when none can be started. False then.
bool ShowODBCControlPanelDialog();
