#include "uIBFRegistration.h"

QString IBProtocolName(int protocol) {
    switch (protocol) {
    case 0: return QStringLiteral("(local)");
    case 1: return QStringLiteral("NetBEUI");
    case 2: return QStringLiteral("TCP/IP");
    case 3: return QStringLiteral("Novell SPX");
    default: return QString();
    }
}
