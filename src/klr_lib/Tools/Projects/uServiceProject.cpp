/*
 * Implements the server, login and protocol settings shared by the project kinds, and the lookup
 * that connects a project to a server registration. A project may hold only a server ID; Hostname
 * then asks the lookup for the host and keeps the answer. The lookup is one static pair of
 * functions for the whole program, which SetServiceProjectServerLookup can replace. Setters call
 * Changed only when the value differs.
 */
#include "uServiceProject.h"

#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"

const QString cLocalServer = QStringLiteral("(local)");
const QString cMaskedPassword = QStringLiteral("********");

namespace {
// Declared ahead because the initializer in Lookup names both functions.
std::optional<QString> ManagerHostByID(const QString& serverID);
QString ManagerServerIDByHostAndType(TKLR_ConnectionType connectionType, const QString& host);

TServiceProjectServerLookup& Lookup() {
    static TServiceProjectServerLookup lookup{ManagerHostByID, ManagerServerIDByHostAndType};
    return lookup;
}
}  // namespace

namespace {
// Without a lookup of its own, the program's server project manager answers
std::optional<QString> ManagerHostByID(const QString& serverID) {
    TServerProjectManager* manager = ServerProjectManager();
    const TKLR_ServerRegistration* registration = manager ? manager->ServerByID(serverID) : nullptr;
    // An empty optional means that no registration was found, which Hostname treats differently
    // from a registration whose host is empty.
    if (!registration) return std::nullopt;
    return registration->Host;
}

QString ManagerServerIDByHostAndType(TKLR_ConnectionType connectionType, const QString& host) {
    TServerProjectManager* manager = ServerProjectManager();
    const TKLR_ServerRegistration* registration = manager ? manager->ServerByHostAndType(connectionType, host) : nullptr;
    return registration ? registration->ID : QString();
}
}  // namespace

// A function left empty is filled with the default, so passing an empty struct brings both
// defaults back.
void SetServiceProjectServerLookup(TServiceProjectServerLookup lookup) {
    if (!lookup.HostByID) lookup.HostByID = ManagerHostByID;
    if (!lookup.ServerIDByHostAndType) lookup.ServerIDByHostAndType = ManagerServerIDByHostAndType;
    Lookup() = std::move(lookup);
}

const TServiceProjectServerLookup& ServiceProjectServerLookup() { return Lookup(); }

TServiceProject::TServiceProject() = default;

// Reading the source through Hostname means that the copy receives the actual host even when the
// source held only an ID. A source with neither fails the assertion there.
void TServiceProject::Assign(const TServiceProject& source) {
    SetProtocol(source.Protocol());
    SetVerboseOutput(source.VerboseOutput());
    SetHostname(source.Hostname());
    SetServerID(source.ServerID());
    SetUsername(source.Username());
    SetPassword(source.Password());
    SetConnectionType(source.ConnectionType());
}

void TServiceProject::SetVerboseOutput(TVerboseOutput value) {
    if (m_verboseOutput == value) return;
    m_verboseOutput = value;
    Changed();
}

void TServiceProject::SetProtocol(int value) {
    if (m_protocol == value) return;
    m_protocol = value;
    Changed();
}

// Stores the host it finds although the method is const, and without calling Changed. A later
// change of the registration's host is therefore not seen until SetHostname is given an empty
// text, which makes the next call look it up again.
QString TServiceProject::Hostname() const {
    if (m_hostname.isEmpty()) {
        KLR_ASSERT(!m_serverID.isEmpty(), "uServiceProject", "The project has neither a host nor a server ID");
        const auto& hostByID = ServiceProjectServerLookup().HostByID;
        const std::optional<QString> host = hostByID ? hostByID(m_serverID) : std::nullopt;
        KLR_ASSERT(host.has_value(), "uServiceProject", QStringLiteral("No server registration with the ID %1").arg(m_serverID));
        m_hostname = *host;
    }
    return m_hostname;
}

void TServiceProject::SetHostname(const QString& value) {
    if (m_hostname == value) return;
    m_hostname = value;
    Changed();
}

void TServiceProject::SetServerID(const QString& value) {
    if (m_serverID == value) return;
    m_serverID = value;
    Changed();
}

void TServiceProject::SetUsername(const QString& value) {
    if (m_username == value) return;
    m_username = value;
    Changed();
}

void TServiceProject::SetPassword(const QString& value) {
    if (m_password == value) return;
    m_password = value;
    Changed();
}

void TServiceProject::SetConnectionType(TKLR_ConnectionType value) {
    if (m_connectionType == value) return;
    m_connectionType = value;
    Changed();
}

QString TServiceProject::GetProtocolString() const { return ProtocolString(m_protocol); }

QString TServiceProject::ProtocolString(int protocol) {
    switch (protocol) {
    case cProtocolNetBEUI: return QStringLiteral("netbeui");
    case cProtocolTCPIP: return QStringLiteral("tcpip");
    case cProtocolNovell: return QStringLiteral("novell");
    default: return cLocalServer;
    }
}

// The comparison is case-sensitive, so "TCPIP" is not recognised. Since unknown text changes
// nothing, the caller must give protocol a starting value.
void TServiceProject::ProtocolFromString(const QString& text, int& protocol) {
    if (text == QLatin1String("tcpip"))
        protocol = cProtocolTCPIP;
    else if (text == QLatin1String("netbeui"))
        protocol = cProtocolNetBEUI;
    else if (text == QLatin1String("novell"))
        protocol = cProtocolNovell;
}

QString GBAKShellQuoted(const QString& text) {
    if (text.isEmpty()) return text;
    bool plain = true;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Letters, digits, characters above 127 and the listed punctuation need no quotes. A
        // blank, a backslash or a dollar sign, for instance, makes the whole text quoted.
        const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u > 127 ||
                          QStringLiteral("_-.,/:@%+").contains(c);
        if (!safe) {
            plain = false;
            break;
        }
    }
    if (plain) return text;
    QString quoted = text;
    // A POSIX shell has no escape inside single quotes, so each quote in the text closes the
    // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
