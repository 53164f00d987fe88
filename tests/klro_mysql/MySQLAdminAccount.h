// An account with every privilege on a MariaDB server, for the tests of what needs more than the
// run's test login (reading `mysql.*`, FLUSH): the run's administrator account where the test
// servers have one, else a scratch server of the test's own with an administrator made on it.
#pragma once

#include <memory>

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrScratchMariaDB.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"

namespace myreg {

struct TAdminAccount {
    // Call with ASSERT_NO_FATAL_FAILURE; skips (fails in CI) when no scratch server starts
    void Open() {
        if (!klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty()) {
            KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
            host = klrtest::Env("KLR_TEST_MYSQL_HOST");
            port = klrtest::Env("KLR_TEST_MYSQL_PORT");
            user = klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER");
            password = klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD");
            shared = klrmytest::NewServerConnection(QString());
            shared->SetUserName(user);
            shared->SetPassword(password);
            shared->Connect();
            return;
        }
        scratch = std::make_unique<klrtest::ScratchMariaDB>();
        if (!scratch->Start()) {
            if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << scratch->Error().toStdString();
            GTEST_SKIP() << "no scratch MariaDB server: " << scratch->Error().toStdString();
        }
        host = scratch->Host();
        port = QString::number(scratch->Port());
        user = QStringLiteral("klr_admin");
        password = QStringLiteral("admin pw 'x'");
        ASSERT_TRUE(Run(QStringLiteral("CREATE USER 'klr_admin'@'127.0.0.1' IDENTIFIED BY 'admin pw \\'x\\'';"
                                       "GRANT ALL PRIVILEGES ON *.* TO 'klr_admin'@'127.0.0.1' WITH GRANT OPTION;")))
            << scratch->Error().toStdString();
    }
    // Statements split at ";", run as the scratch server's root or on the administrator's connection
    bool Run(const QString& sql) {
        if (scratch) return scratch->Execute(sql.toUtf8());
        for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) shared->ExecuteDirect(statement);
        return true;
    }
    void Close() {
        shared.reset();
        scratch.reset();
    }

    QString host, port, user, password;
    std::unique_ptr<klrtest::ScratchMariaDB> scratch;
    std::unique_ptr<TKLR_Connection> shared;
};

}  // namespace myreg
