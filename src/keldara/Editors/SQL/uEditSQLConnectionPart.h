// The SQL editor's connection, a part the window owns: which connection the window runs on (the
// one it is given, or a clone made for it by the connection type's clone setting and abilities;
// a shared connection's usage count is raised while the window holds it), the window's
// transaction (its own, or a caller's that is used and never freed) with its commands and
// Autocommit, the two connection boxes and the switch to another session.
//
// Connections left by a switch: the part keeps a few options per connection the window left, and
// the window listens to that connection; any event of it drops the record (that may come on any
// thread: the records are guarded by a mutex and no widget is touched). A connection that is
// being destroyed is never unregistered from; the window unregisters from every other one it
// still listens to when it is destroyed (ForgetListenedConnections).
//
// The window makes the part once (its child, freed with it); everything else runs on the main
// thread. The part asks the user through the prompter, over the window.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "uKLR_Types.h"

class IKLR_ConnectionEvent;
class QComboBox;
class TfrmEditSQL;
class TKLR_Connection;
class TKLR_Session;
class TKLR_Transaction;

// The options remembered for a connection the window left
struct TEditSQLConnectionSettings {
    TKLR_Connection* Connection = nullptr;  // the first connection of the session left
    int QueryTimeout = -1;
    bool FetchAll = false;
    bool LiveQuery = false;
    bool AutoCommit = false;
};

class TEditSQLConnectionPart : public QObject {
    Q_OBJECT
public:
    explicit TEditSQLConnectionPart(TfrmEditSQL& window);

    // The connection the window runs on, given `connection` (nil: none); the window sets it
    TKLR_Connection* Choose(bool useConnectionDirectly, TKLR_Connection* connection);
    TKLR_Connection* Given() const { return m_given; }  // the connection handed in (the navigator's)
    bool IsClone() const { return m_isClone; }          // the window's connection is a clone it owns
    bool Counted() const { return m_counted; }          // the window raised the shared connection's count
    TKLR_ConnectionType Type() const { return m_type; }
    // The connection is to a read-only data source (ODBC, ADO): its results are never live, so
    // the grid offers no insert, delete or editing
    bool ReadOnlySource() const;

    // ---- the transaction ----
    TKLR_Transaction* Transaction() const { return m_transaction; }
    bool UsesCallersTransaction() const { return m_usesCallersTransaction; }
    // Before Choose: the caller's transaction, used and never freed
    void UseCallersTransaction(TKLR_Transaction* transaction);
    // The transaction given to the close task: the part holds none after
    TKLR_Transaction* TakeTransaction();
    // The window's own transaction where none was handed in, the Autocommit boxes and commands
    void SetupTransaction();
    void UpdateTransactionActions();
    void TransactionStatusChanged();
    void StartTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    void SetAutoCommit(bool on);

    // ---- the boxes and the switch ----
    TKLR_Session* SessionOfConnection() const;
    // Rebuilds both boxes from the session manager
    void ConnectionDropDown();
    // A choice in one of the boxes
    void ConnectionBoxChanged(QComboBox* sender, int index);
    // Chooses the session in the Single SQL page's box (as the user would)
    void ChooseSession(TKLR_Session* session);
    TEditSQLConnectionSettings* FindConnectionSettings(TKLR_Connection* connection);
    int ConnectionSettingsCount();
    // An event of a connection the window listens to (any thread)
    void ConnectionEvent(IKLR_ConnectionEvent* event);
    void ForgetListenedConnections();

private:
    // A failed Commit or Rollback, where the user looks: the script messages on the script page
    void ShowTransactionError(const QString& what, const QString& message);
    void SwitchConnection(TKLR_Session* newSession, QComboBox* sender);
    void SelectSessionInBoxes(TKLR_Session* session);

    TfrmEditSQL& m_w;
    TKLR_Connection* m_given = nullptr;
    bool m_isClone = false;
    bool m_counted = false;
    TKLR_ConnectionType m_type = ctUndefined;
    QString m_typeName;
    TKLR_Transaction* m_transaction = nullptr;
    bool m_usesCallersTransaction = false;
    bool m_settingUpTransaction = false;
    bool m_switching = false;
    // connections left; guarded by the mutex, since their events may come on any thread
    std::mutex m_settingsMutex;
    std::vector<std::unique_ptr<TEditSQLConnectionSettings>> m_connectionSettings;
    std::set<TKLR_Connection*> m_listenedConnections;
};
