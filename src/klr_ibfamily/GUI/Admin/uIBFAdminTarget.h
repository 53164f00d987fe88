// What the administration windows know of the registered database or the server they work on
// (TIBFDatabaseTarget, TIBFServerTarget), so that the windows are ordinary classes that both the
// InterBase and the Firebird module open. IBFDatabaseTargetOf and IBFServerTargetOf take them
// from a module's registration (any of the family's registration templates); a window copies
// the database's values when it is made, and keeps the server registration, which the server
// project manager owns and which outlives the windows that show it. Main thread only.
#pragma once

#include <concepts>
#include <functional>

#include <QtCore/QList>
#include <QtCore/QString>

#include "uIBServices.h"
#include "uKLR_Types.h"

class IKLR_User;
class TKLR_AvailableDatabaseConnection;
class TKLR_ServerRegistration;

struct TIBFDatabaseTarget {
    // The module's connection type
    TKLR_ConnectionType ConnectionType = ctInterBase;
    QString Alias;
    QString Host;      // the bound server's host, else the host of a legacy entry
    QString DBFile;
    QString UserName;
    QString Password;
    bool HasServer = false;
    QString ServerProtocolText;  // the server's "PROTOCOL" attribute as stored (empty: none)
    int ServerProtocol = 2;      // the same as a number, 2 when missing or not a number
    // The registration itself, for a modal window that must know whether this program is
    // attached to the database (the registration outlives a modal window); nil where unknown
    TKLR_AvailableDatabaseConnection* Registration = nullptr;
};

// The list of server users a window lends the registration (see TServerRegistrationT)
using TIBFUsersSource = std::function<QList<TIBServerUser>()>;

// What the administration windows ask of a server registration beyond TKLR_ServerRegistration;
// the family's server registrations answer it (TServerRegistrationT)
class TIBFServerFacts {
public:
    // The registration's "PROTOCOL" as a number (2 when missing or not a number)
    virtual int Protocol() const = 0;
    // Whether the registration is of a "Classic" server
    virtual bool IsClassic() const = 0;
    // The server's registered databases, in the server's order
    virtual QList<TIBFDatabaseTarget> DatabaseTargets() = 0;
    // Whether a restore may ask for pages of 16384 bytes
    virtual bool OffersLargestPageSize() { return true; }
    // Lends the registration a source of its user list while set (an empty one ends the loan)
    virtual void SetServerUsersSource(TIBFUsersSource source) = 0;
    // A new, loaded user object of the module with the user's names, for the registration's
    // cached user list (which takes it over)
    virtual IKLR_User* NewServerUser(const TIBServerUser& user) = 0;

protected:
    ~TIBFServerFacts() = default;
};

// Given by a module's subclass of a shared window to the window's protected constructor: the
// subclass names itself and then ends the window's creation (AfterConstruction) itself, so that
// the window's stored properties and texts are the subclass's
struct TIBFSubclassed {};

template <class R>
concept IBFDatabaseRegistration = requires(R* r) {
    r->GetDBFile();
    r->FamilyServer();
    R::Kinds::Values();
};

template <IBFDatabaseRegistration R>
TIBFDatabaseTarget IBFDatabaseTargetOf(R* database) {
    TIBFDatabaseTarget t;
    t.ConnectionType = R::Kinds::Values().ConnectionType;
    t.Alias = database->Alias;
    t.Host = database->GetHost();
    t.DBFile = database->GetDBFile();
    t.UserName = database->UserName;
    t.Password = database->Password;
    t.Registration = database;
    if (auto* server = database->FamilyServer()) {
        t.HasServer = true;
        t.ServerProtocolText = server->Attributes.Values(QStringLiteral("PROTOCOL"));
        t.ServerProtocol = server->Protocol();
    }
    return t;
}
