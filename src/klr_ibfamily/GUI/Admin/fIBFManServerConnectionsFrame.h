// The family's server connections frame (TfrmIBFManServerConnectionsFrame; the modules' GUI
// factory management frame 300/15 is its thin class, klro_ib's TfrmIBManServerConnectionsFrame
// and klro_fb's TfrmFBManServerConnectionsFrame, which give the module's values): the databases a server has open and the users attached to them, in two trees,
// grouped per database and per user, with the number of databases and attachments above.
//
// A refresh asks the server's services manager for its databases (TIBServerProperties) and
// reads each database's users over a connection of its own: the last registered database of
// that file with a password, else SYSDBA with the server's SYSDBA password, else the server's
// login. A database whose users cannot be read counts 0 users. Expanded nodes stay expanded.
// Both reads can be replaced (tests). Refreshed by the window's timer on the main thread.
#pragma once

#include <functional>
#include <set>

#include "fIBSManagementForm.h"
#include "uIBAdminServices.h"
#include "uIBFFamilyGUI.h"
#include "uIBServerConnections.h"
#include "uKLR_GUI.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The module's values of its connections frame
struct TIBFConnectionsFamily {
    const TIBFamilyGUI& Family;
    // The login of the last registered database of the server with that file (any case) and a
    // password; false when there is none (IBFRegisteredDatabaseLogin below)
    bool (*DatabaseLogin)(TKLR_ServerRegistration* server, const QString& file, QString& user, QString& password);
};

class TfrmIBFManServerConnectionsFrame : public TfrmIBSManagementFrame {
    Q_OBJECT
public:
    TfrmIBFManServerConnectionsFrame(QWidget* owner, const TIBFConnectionsFamily& family);
    ~TfrmIBFManServerConnectionsFrame() override;

    void Refresh() override;
    void BeforeStart() override;
    QToolBar* GetToolbar() override { return tbMain; }

    void SetServerRegistration(TKLR_ServerRegistration* server) { m_server = server; }
    TKLR_ServerRegistration* ServerRegistration() const { return m_server; }
    // The service login the frame uses (set by BeforeStart)
    const TIBServiceLogin& ServiceLogin() const { return m_login; }

    // The server's databases with attachments
    using TInfoReader = std::function<TIBServerDatabaseInfo(const TIBServiceLogin&)>;
    // The users attached to one database (raises when they cannot be read)
    using TUsersReader = std::function<QStringList(TKLR_ServerRegistration* server, const QString& database)>;
    static void SetReaders(TInfoReader info, TUsersReader users);
    // The default users reader, over a connection of the module's type
    static QStringList ReadConnectedUsers(const TIBFConnectionsFamily& family, TKLR_ServerRegistration* server,
                                          const QString& database);

    const TIBServerConnections& Model() const { return m_model; }
    bool DatabaseSortAscending() const { return m_ascending; }
    // What a click on the per-database tree's header does
    void DatabaseHeaderClicked(int section);

    QLineEdit* edDatabases;
    QLineEdit* edUsers;
    QTabWidget* pcMain;
    QTreeWidget* vtPerDatabase;
    QTreeWidget* vtPerUser;
    QToolBar* tbMain;

    // The static text role of a root node (drawn beside its name)
    static constexpr int StaticTextRole = 0x0100 + 60;

protected:
    void AfterCreate() override;

private:
    void FillTrees();
    void FillPerDatabase(const std::set<QString>& expanded);
    void FillPerUser(const std::set<QString>& expanded);

    const TIBFConnectionsFamily& m_family;
    TKLR_ServerRegistration* m_server = nullptr;
    TIBServiceLogin m_login;
    TIBServerConnections m_model;
    bool m_ascending = true;
    int m_sortColumn = 0;
};

// TIBFConnectionsFamily::DatabaseLogin over the registrations `R` of a module
template <class R>
bool IBFRegisteredDatabaseLogin(TKLR_ServerRegistration* server, const QString& file, QString& user, QString& password) {
    R* found = nullptr;
    for (TKLR_AvailableDatabaseConnection* a : server->GetAvailableDatabases()) {
        auto* d = dynamic_cast<R*>(a);
        if (d && d->GetDBFile().compare(file, Qt::CaseInsensitive) == 0 && !d->Password.isEmpty()) found = d;
    }
    if (!found) return false;
    user = found->UserName;
    password = found->Password;
    return true;
}
