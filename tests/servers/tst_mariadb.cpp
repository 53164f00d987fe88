// MariaDB through libmariadb as the run's test user: the test database, and databases of the
// test pattern that tests create and drop themselves.
#include <mysql.h>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "KlrTestSupport.h"

#include <memory>
#include <string>

namespace {

using klrtest::Env;
using klrtest::Server;

// Closes the connection wherever the pointer goes out of scope, including the error path of
// Connect.
struct MysqlCloser {
    void operator()(MYSQL* c) const { mysql_close(c); }
};
using Mysql = std::unique_ptr<MYSQL, MysqlCloser>;

// Connects over TCP; empty pointer and *error set on failure
Mysql Connect(const std::string& user, const std::string& password, const std::string& database, std::string* error) {
    Mysql c(mysql_init(nullptr));
    unsigned int proto = MYSQL_PROTOCOL_TCP;
    unsigned int timeout = 5;
    // Options take effect only between mysql_init and mysql_real_connect. Forcing TCP matters for
    // a host such as "localhost", which the client would otherwise reach through a local socket.
    mysql_optionsv(c.get(), MYSQL_OPT_PROTOCOL, &proto);
    mysql_optionsv(c.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(c.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The byte array from toUtf8() lives until the end of this whole expression, so its pointer
    // stays valid during the call. An empty database name is passed as null, which selects no
    // database at login.
    if (!mysql_real_connect(c.get(), Env("KLR_TEST_MYSQL_HOST").toUtf8().constData(), user.c_str(), password.c_str(),
                            database.empty() ? nullptr : database.c_str(), Env("KLR_TEST_MYSQL_PORT").toUInt(),
                            nullptr, 0)) {
        *error = std::to_string(mysql_errno(c.get())) + " " + mysql_error(c.get());
        // The error text was copied before this return closes the handle it came from.
        return nullptr;
    }
    return c;
}

Mysql ConnectAsTestUser(std::string* error) {
    return Connect(Env("KLR_TEST_MYSQL_USER").toStdString(), Env("KLR_TEST_MYSQL_PASSWORD").toStdString(),
                   Env("KLR_TEST_MYSQL_DATABASE").toStdString(), error);
}

// The first column of the first row, or *error
std::string Scalar(MYSQL* c, const std::string& sql, std::string* error) {
    if (mysql_query(c, sql.c_str())) {
        *error = mysql_error(c);
        return {};
    }
    // Null for a statement without a result set; the function then returns an empty text and
    // leaves *error alone.
    MYSQL_RES* r = mysql_store_result(c);
    std::string value;
    if (r) {
        // A NULL column arrives as a null pointer. The text is copied here because the row is no
        // longer valid once the result is freed.
        if (MYSQL_ROW row = mysql_fetch_row(r)) value = row[0] ? row[0] : "<null>";
        mysql_free_result(r);
    }
    return value;
}

TEST(MariaDBServer, ConnectsAsTheTestUserOverTcp) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::string error;
    Mysql c = ConnectAsTestUser(&error);
    ASSERT_TRUE(c) << error;
    // current_user() names the account the server matched, not just the login name, so the host
    // part is checked along with it.
    EXPECT_EQ(Scalar(c.get(), "select current_user()", &error), Env("KLR_TEST_MYSQL_USER").toStdString() + "@127.0.0.1");
    EXPECT_EQ(Scalar(c.get(), "select database()", &error), Env("KLR_TEST_MYSQL_DATABASE").toStdString());
    EXPECT_EQ(Scalar(c.get(), "select @@character_set_server", &error), "utf8mb4");
    EXPECT_NE(std::string(mysql_get_host_info(c.get())).find("TCP/IP"), std::string::npos);
}

TEST(MariaDBServer, RefusesAWrongPasswordAndOtherUsers) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    const std::string user = Env("KLR_TEST_MYSQL_USER").toStdString();
    struct Case {
        // The test user with no password and a wrong one, then root with no password and with the
        // test user's password.
        std::string user, password;
    } cases[] = {{user, ""}, {user, "wrong"}, {"root", ""}, {"root", Env("KLR_TEST_MYSQL_PASSWORD").toStdString()}};
    for (const Case& k : cases) {
        std::string error;
        // No database is requested, so a refusal concerns the login and not access to a database.
        EXPECT_FALSE(Connect(k.user, k.password, "", &error)) << k.user << " logged in over TCP";
    }
}

TEST(MariaDBServer, TestUserCreatesAndDropsDatabasesOfThePatternOnly) {
    KLR_REQUIRE_SERVER(Server::MariaDB);
    std::string error;
    Mysql c = ConnectAsTestUser(&error);
    ASSERT_TRUE(c) << error;
    QString pattern = Env("KLR_TEST_MYSQL_DB_PATTERN");
    // The name below replaces the final wildcard: with a pattern "abc%" and process id 4711 it
    // becomes "abc_servers_4711", which the pattern covers.
    ASSERT_TRUE(pattern.endsWith(QLatin1Char('%')));
    const std::string name =
        pattern.chopped(1).toStdString() + "_servers_" + std::to_string(QCoreApplication::applicationPid());
    // Removes a leftover of the same name. The result is ignored, because the create that follows
    // reports a real problem.
    mysql_query(c.get(), ("drop database if exists `" + name + "`").c_str());
    ASSERT_EQ(mysql_query(c.get(), ("create database `" + name + "`").c_str()), 0) << mysql_error(c.get());
    // The table name is qualified with its database throughout, so the connection's default
    // database does not change.
    ASSERT_EQ(mysql_query(c.get(), ("create table `" + name + "`.t (id int primary key, s varchar(20))").c_str()), 0)
        << mysql_error(c.get());
    ASSERT_EQ(mysql_query(c.get(), ("insert into `" + name + "`.t values (1, 'one')").c_str()), 0)
        << mysql_error(c.get());
    EXPECT_EQ(Scalar(c.get(), "select s from `" + name + "`.t", &error), "one") << error;
    EXPECT_EQ(mysql_query(c.get(), ("drop database `" + name + "`").c_str()), 0) << mysql_error(c.get());

    // Outside the pattern the user has no rights
    EXPECT_NE(mysql_query(c.get(), "create database servers_outside_pattern"), 0);
    EXPECT_NE(mysql_query(c.get(), "select count(*) from mysql.user"), 0);
}

}  // namespace
