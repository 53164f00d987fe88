// The addresses of the Help menu's mail and web commands and the mailto: links they open. The
// links are built here, without widgets: subject and body are percent-encoded whole (UTF-8), so
// a server version holding "&", "=", "#" or non-ASCII text stays one body.
#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include "uKLR_Types.h"

extern const QString KLR_SUPPORT_MAIL_ADDRESS;    // "support@keldara.example"
extern const QString KLR_BETA_LIST_MAIL_ADDRESS;  // "beta-list@keldara.example"
extern const QString KLR_WEB_SITE;                // "https://keldara.example/"

// mailto:<address>?subject=...&body=... (parts left out when empty)
QUrl KLR_MailUrl(const QString& address, const QString& subject, const QString& body);
// The name the beta-test mail gives a connection type ("InterBase", "Firebird", ...)
QString KLR_ServerTypeName(TKLR_ConnectionType type);
// The beta-test mail's body: the server type name, for InterBase and Firebird " - ODS: " and the
// on-disk structure, then " - Version: " and the server version
QString KLR_BetaListMailBody(TKLR_ConnectionType type, const QString& odsVersion, const QString& serverVersion);
