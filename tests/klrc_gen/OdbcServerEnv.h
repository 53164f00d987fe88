// The ODBC data sources of the test servers, for the server-backed cases: points the driver
// manager at the private ini files of scripts/test-servers and adds a data source on a port
// where nothing listens.
#pragma once

#include <QtCore/QFile>
#include <QtCore/QString>

#include "KlrTestSupport.h"

namespace odbctest {

struct MariaDbSource {
    QString Dsn, User, Password, DeadDsn;
};

// Call after KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB), with a folder that lives as long
// as the test
inline MariaDbSource UseMariaDbSources(const klrtest::TempDir& dir) {
    MariaDbSource s;
    s.Dsn = klrtest::Env("KLR_TEST_ODBC_MYSQL_DSN");
    s.User = klrtest::Env("KLR_TEST_ODBC_MYSQL_USER");
    if (s.User.isEmpty()) s.User = klrtest::Env("KLR_TEST_MYSQL_USER");
    s.Password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD");
    s.DeadDsn = QStringLiteral("klr-dead-port");
    QByteArray ini;
    QFile theirs(klrtest::Env("ODBCINI"));
    if (theirs.open(QIODevice::ReadOnly)) ini = theirs.readAll();
    ini += "\n[klr-dead-port]\nDriver = MariaDB Unicode\nServer = 127.0.0.1\nPort = 1\nDatabase = klrtest\n";
    QFile mine(dir.File("odbc.ini"));
    if (mine.open(QIODevice::WriteOnly)) mine.write(ini);
    mine.close();
    const QString sys = klrtest::Env("ODBCSYSINI");
    if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
    qputenv("ODBCINI", dir.File("odbc.ini").toUtf8());
    return s;
}

}  // namespace odbctest
