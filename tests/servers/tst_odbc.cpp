// unixODBC data sources of the test servers, from the private ini files (ODBCSYSINI, ODBCINI).
// The ini files hold no password: it is given at connect time.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "KlrTestSupport.h"

#include <string>
#include <vector>

namespace {

using klrtest::Env;
using klrtest::Server;

// Collects the diagnostic records of a handle, counted from 1 until there are no more, as "state
// message" joined with "; ". A message longer than the buffer is cut, which still counts as
// success and does not end the loop.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE h) {
    std::string text;
    SQLCHAR state[6], msg[512];
    SQLINTEGER native;
    SQLSMALLINT len;
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len)); ++i) {
        if (!text.empty()) text += "; ";
        text += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(msg);
    }
    return text;
}

class Odbc {
public:
    Odbc() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // The version must be set before a connection handle is allocated from the environment;
        // the driver manager refuses the allocation otherwise.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    }
    ~Odbc() {
        // A connection must be closed before its handle is freed, and that handle before the
        // environment it belongs to.
        if (m_connected) SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    // Empty on success, else the driver manager's diagnostics
    std::string Connect(const std::string& connectString) {
        SQLCHAR out[1024];
        SQLSMALLINT outLen;
        // SQL_DRIVER_NOPROMPT turns missing login values into an error instead of a dialog, which
        // the test without a password relies on.
        SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)connectString.c_str(), SQL_NTS, out, sizeof out,
                                        &outLen, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            std::string d = Diagnostics(SQL_HANDLE_DBC, m_dbc);
            // An empty text means success to the caller, so a failure without diagnostics needs
            // words of its own.
            return d.empty() ? "connect failed" : d;
        }
        m_connected = true;
        return {};
    }
    // Meant for items that are texts, such as SQL_DBMS_NAME; a failed query gives an empty string.
    std::string Info(SQLUSMALLINT what) {
        SQLCHAR buf[256];
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, what, buf, sizeof buf, &len))) return {};
        return std::string(reinterpret_cast<char*>(buf));
    }
    // Runs each statement; the first column of every row of the last one, or "error: ..."
    std::vector<std::string> Run(const std::vector<std::string>& statements) {
        std::vector<std::string> values;
        SQLHSTMT st;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        for (const std::string& sql : statements) {
            // Closes the previous statement's cursor so that the handle can run the next one; in
            // the first round there is nothing to close.
            SQLFreeStmt(st, SQL_CLOSE);
            values.clear();
            SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
            // SQL_NO_DATA is what an update or delete returns when it matches no row, so it does
            // not count as an error.
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                // The error replaces the values and the remaining statements are skipped, so a
                // comparison with expected rows shows the message.
                values = {"error: " + Diagnostics(SQL_HANDLE_STMT, st)};
                break;
            }
            SQLSMALLINT cols = 0;
            SQLNumResultCols(st, &cols);
            // Statements such as create table have no columns, and fetching from them would be an
            // error.
            while (cols > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
                char buf[256];
                SQLLEN ind;
                SQLGetData(st, 1, SQL_C_CHAR, buf, sizeof buf, &ind);
                // The indicator is looked at first, because the buffer is not filled for NULL.
                values.emplace_back(ind == SQL_NULL_DATA ? "<null>" : buf);
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return values;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

// The data sources are defined in the private files, and none holds a password
TEST(OdbcSources, IniFilesArePrivateAndHoldNoPassword) {
    KLR_REQUIRE_SERVER(Server::OdbcMariaDB);
    const QString password = Env("KLR_TEST_MYSQL_PASSWORD");
    // An empty password is contained in every text, so the search below would fail for each file
    // and say nothing.
    ASSERT_FALSE(password.isEmpty());
    const QString sysDir = Env("ODBCSYSINI");
    for (const QString& file : {Env("ODBCINI"), sysDir + QStringLiteral("/odbc.ini"),
                                sysDir + QStringLiteral("/odbcinst.ini")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(text.contains(password)) << file.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << file.toStdString();
        // The multiline option lets ^ match at each line, so "  PWD = x" is found wherever it
        // stands in the file.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^\\s*pwd\\s*="),
                                                      QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::MultilineOption)))
            << file.toStdString();
    }
}

TEST(OdbcSources, SqliteDsnCreatesWritesAndReads) {
    KLR_REQUIRE_SERVER(Server::OdbcSqlite);
    Odbc odbc;
    ASSERT_EQ(odbc.Connect("DSN=" + Env("KLR_TEST_ODBC_SQLITE_DSN").toStdString()), "");
    EXPECT_EQ(odbc.Info(SQL_DBMS_NAME), "SQLite");
    // The leading drop clears a table left in the data source. Only the rows of the final select
    // are returned, or the error of whichever statement failed.
    const auto rows = odbc.Run({"drop table if exists servers_items",
                                "create table servers_items (id integer primary key, name varchar(50))",
                                "insert into servers_items values (1, 'alpha'), (2, 'beta')",
                                "select name from servers_items order by id"});
    EXPECT_EQ(rows, (std::vector<std::string>{"alpha", "beta"}));
    odbc.Run({"drop table servers_items"});
}

TEST(OdbcSources, MariaDbDsnNeedsThePasswordAtConnectTime) {
    KLR_REQUIRE_SERVER(Server::OdbcMariaDB);
    const std::string dsn = "DSN=" + Env("KLR_TEST_ODBC_MYSQL_DSN").toStdString();
    {
        Odbc odbc;
        // The same data source without user and password must be refused; the connection used
        // further down differs only in these two values.
        EXPECT_NE(odbc.Connect(dsn), "") << "connected without a password";
    }
    Odbc odbc;
    ASSERT_EQ(odbc.Connect(dsn + ";UID=" + Env("KLR_TEST_ODBC_MYSQL_USER").toStdString() +
                           ";PWD=" + Env("KLR_TEST_MYSQL_PASSWORD").toStdString()),
              "");
    EXPECT_EQ(odbc.Info(SQL_DBMS_NAME), "MariaDB");
    const auto rows = odbc.Run({"select current_user()"});
    EXPECT_EQ(rows, (std::vector<std::string>{Env("KLR_TEST_ODBC_MYSQL_USER").toStdString() + "@127.0.0.1"}));
    // The connect string names no database, so this one must come from the data source's own
    // definition.
    EXPECT_EQ(odbc.Run({"select database()"}),
              (std::vector<std::string>{Env("KLR_TEST_MYSQL_DATABASE").toStdString()}));
}

}  // namespace
