/*
 * Reduces a host text and a user text to a comparable host, port and user, then compares two such
 * results member by member. The comparison is purely textual: no name is resolved, so a host name
 * and its IP address count as different servers.
 */
#include "uIBFRegistration.h"


namespace {

struct TIBFServerAddress {
    QString Host, Port, User;
    bool operator==(const TIBFServerAddress&) const = default;
};

TIBFServerAddress IBFServerAddress(const QString& host, const QString& user) {
    TIBFServerAddress a;
    a.Host = host.trimmed();
    const qsizetype slash = a.Host.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        a.Port = a.Host.mid(slash + 1).trimmed();
        a.Host = a.Host.left(slash).trimmed();
    }
    // "DBHost/gds_db" and "dbhost" both end as host dbhost, port 3050.
    if (a.Port.isEmpty() || a.Port.compare(QLatin1String("gds_db"), Qt::CaseInsensitive) == 0) a.Port = QStringLiteral("3050");
    a.Host = a.Host.toLower();
    a.User = user.trimmed();
    if (a.User.size() >= 2 && a.User.startsWith(QLatin1Char('"')) && a.User.endsWith(QLatin1Char('"')))
        a.User = a.User.mid(1, a.User.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    else
        a.User = a.User.toUpper();
    return a;
}

}  // namespace

bool IBFSameServer(const QString& hostA, const QString& userA, const QString& hostB, const QString& userB) {
    return IBFServerAddress(hostA, userA) == IBFServerAddress(hostB, userB);
}
