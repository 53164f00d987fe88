// A MySQL connectivity library's connection to a database on the MariaDB test server, with the
// run's login, for tests that load the MySQL plug-ins or link the connectivity core.
#pragma once

#include <QtCore/QString>

#include <memory>

#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace klrmytest {

// Not yet connected; an empty database name connects to the server without a database
inline std::unique_ptr<TKLR_Connection> NewServerConnection(const QString& database) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
    c->SetServerName(klrtest::Env("KLR_TEST_MYSQL_HOST"));
    c->SetUserName(klrtest::Env("KLR_TEST_MYSQL_USER"));
    c->SetPassword(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    c->SetDatabaseName(database);
    c->GetParams().SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    return c;
}

// The first field of the first row of a query, as text; empty without a row
inline QString FirstValue(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(sql);
    q->Open();
    const QString v = q->GetEof() ? QString() : q->GetFieldAsString(0);
    q->Close();
    return v;
}

}  // namespace klrmytest
