// The common base of backup and restore projects: the server a project belongs to, the login,
// the network protocol and the verbose output of the service.
#pragma once

#include <functional>
#include <optional>

#include <QtCore/QString>

#include "uKLR_StatedObject.h"
#include "uKLR_Types.h"

enum TVerboseOutput { voNone, voFile, voScreen, voScreenAndFile };

// Protocol numbers
enum : int { cProtocolLocal = 0, cProtocolNetBEUI = 1, cProtocolTCPIP = 2, cProtocolNovell = 3 };
extern const QString cLocalServer;  // "(local)"

// How projects reach the server registrations: the host of the registration with an ID (none
// when there is no such registration), and the ID of the first registration with a connection
// type and host (empty when none). By default, and for a function left empty, the program's
// server project manager (ServerProjectManager) answers; tests install their own.
struct TServiceProjectServerLookup {
    std::function<std::optional<QString>(const QString& serverID)> HostByID;
    std::function<QString(TKLR_ConnectionType connectionType, const QString& host)> ServerIDByHostAndType;
};
void SetServiceProjectServerLookup(TServiceProjectServerLookup lookup);
const TServiceProjectServerLookup& ServiceProjectServerLookup();

class TServiceProject : public TStatedObject {
public:
    TServiceProject();
    ~TServiceProject() override = default;

    // A new project of the same class holding a copy of every option
    virtual TServiceProject* Clone() const = 0;
    // Copies protocol, verbose output, host (through the reading rule of Hostname), server ID,
    // user name, password and connection type
    virtual void Assign(const TServiceProject& source);

    TVerboseOutput VerboseOutput() const { return m_verboseOutput; }
    void SetVerboseOutput(TVerboseOutput value);
    int Protocol() const { return m_protocol; }
    void SetProtocol(int value);
    // When empty, the host of the registration whose ID is ServerID, kept from then on; both
    // empty, or an ID without a registration, is a programming error
    QString Hostname() const;
    void SetHostname(const QString& value);
    const QString& ServerID() const { return m_serverID; }
    void SetServerID(const QString& value);
    const QString& Username() const { return m_username; }
    void SetUsername(const QString& value);
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& value);
    TKLR_ConnectionType ConnectionType() const { return m_connectionType; }
    void SetConnectionType(TKLR_ConnectionType value);

    // The protocol's text: "(local)", "netbeui", "tcpip", "novell"; other numbers "(local)"
    QString GetProtocolString() const;
    static QString ProtocolString(int protocol);
    // "tcpip" 2, "netbeui" 1, "novell" 3; other texts leave protocol as it is
    static void ProtocolFromString(const QString& text, int& protocol);

private:
    TVerboseOutput m_verboseOutput = voScreen;
    int m_protocol = cProtocolLocal;
    mutable QString m_hostname;
    QString m_serverID;
    QString m_username;
    QString m_password;
    TKLR_ConnectionType m_connectionType = ctODBC;
};

// The switch texts of the gbak tool. A name is quoted for a POSIX shell only where the shell
// needs it (blanks, quotes, shell characters); a plain name stays as it is.
QString GBAKShellQuoted(const QString& text);
// What the switch text shows in place of a password
extern const QString cMaskedPassword;  // "********"
