/*
 * Joins plain, unencoded strings into the text of the beta mail and, in KLR_MailUrl,
 * percent-encodes an address, subject and body once into a mailto: link.
 */
#include "uMainMail.h"

#include <QtCore/QByteArray>

const QString KLR_SUPPORT_MAIL_ADDRESS = QStringLiteral("support@keldara.example");
const QString KLR_BETA_LIST_MAIL_ADDRESS = QStringLiteral("beta-list@keldara.example");
const QString KLR_WEB_SITE = QStringLiteral("https://keldara.example/");

QUrl KLR_MailUrl(const QString& address, const QString& subject, const QString& body) {
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@");
    char separator = '?';
    // The first part written follows "?" and a later one "&": with an empty subject and the body
    // "a&b" the link ends in "?body=a%26b".
    auto add = [&](const char* name, const QString& value) {
        if (value.isEmpty()) return;
        encoded += separator;
        encoded += name;
        encoded += '=';
        encoded += QUrl::toPercentEncoding(value);
        separator = '&';
    };
    add("subject", subject);
    add("body", body);
    // The bytes are already encoded, so they are parsed as they stand instead of being encoded a
    // second time.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString KLR_ServerTypeName(TKLR_ConnectionType type) {
    switch (type) {
    case ctODBC: return QStringLiteral("ODBC");
    case ctInterBase: return QStringLiteral("InterBase");
    case ctADO: return QStringLiteral("ADO");
    case ctFirebird: return QStringLiteral("Firebird");
    case ctMSSQL: return QStringLiteral("MS SQL Server");
    case ctMimerSQL: return QStringLiteral("Mimer SQL");
    case ctMySQL: return QStringLiteral("MySQL");
    case ctOracle: return QStringLiteral("Oracle");
    case ctNexusDB: return QStringLiteral("NexusDB");
    // A type without a name gives an empty text, and the beta mail's body then begins with " -
    // Version: ".
    default: return QString();
    }
}

QString KLR_BetaListMailBody(TKLR_ConnectionType type, const QString& odsVersion, const QString& serverVersion) {
    QString body = KLR_ServerTypeName(type);
    if (type == ctInterBase || type == ctFirebird) body += QStringLiteral(" - ODS: ") + odsVersion;
    return body + QStringLiteral(" - Version: ") + serverVersion;
}
