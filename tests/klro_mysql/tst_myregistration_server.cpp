// The MySQL server registration on the MariaDB test server through the MySQL connectivity library:
// the version, the connection's character set, the database list with databases registered by
// hand, a refused login, a server gone while the list is read, the session's schema, and the
// server users (on an account that may read `mysql.*`).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrScratchMariaDB.h"
#include "KlrTcpRelay.h"
#include "MySQLAdminAccount.h"
#include "MySQLRegistrationSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMySQLServerUser.h"

namespace {

using klrtest::Server;
using klrtest::TEMTree;
using myreg::ErrorOf;

QString Backquoted(const QString& name) {
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}


// The first value of a one-row query on the connection
QString Value(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
    q->GetSQL().SetText(sql);
    q->Open();
    const QString v = q->GetEof() ? QString() : q->GetFieldAsString(0);
    q->Close();
    return v;
}

// A database of the test's own on the test server (dropped after), and registrations of the
// test server with the run's login
class MySQLServerRegistrationTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::MariaDB);
        MySQLRegistrationFixture::SetUp();
        db = QStringLiteral("klrtest_myreg_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(db));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Backquoted(db) + QStringLiteral(" CHARACTER SET utf8mb4"));
    }
    void TearDown() override {
        if (admin) {
            try {
                admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Backquoted(db));
            } catch (const Exception& e) {
                ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
            }
            admin.reset();
        }
        MySQLRegistrationFixture::TearDown();
    }
    TMySQLServerRegistration* TestServer(const QString& alias, const QString& password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
                                         const QString& port = klrtest::Env("KLR_TEST_MYSQL_PORT")) {
        return Server(klrtest::Env("KLR_TEST_MYSQL_HOST"), alias, port, klrtest::Env("KLR_TEST_MYSQL_USER"), password);
    }

    static inline int s_count = 0;
    QString db;
    std::unique_ptr<TKLR_Connection> admin;
};

TEST_F(MySQLServerRegistrationTest, TheVersionAndAFourByteLetterReadBackWhole) {
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    EXPECT_EQ(s->GetServerVersion(), klrmy::v51x);
    EXPECT_TRUE(s->NewerThan51());
    EXPECT_EQ(s->ServerConnection(), nullptr);
    s->ConnectToServer();
    const QString text = QStringLiteral("clef 𝄞 and ü");
    EXPECT_EQ(Value(s->ServerConnection(), QStringLiteral("SELECT @@character_set_client")), QStringLiteral("utf8mb4"));
    EXPECT_EQ(Value(s->ServerConnection(), QStringLiteral("SELECT '") + text + QLatin1Char('\'')), text);
    s->DisconnectFromServer();
    EXPECT_EQ(s->ServerConnection(), nullptr);
}

TEST_F(MySQLServerRegistrationTest, TheServersDatabasesAndThoseRegisteredByHandAreShownOnce) {
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    const QString absent = db + QStringLiteral("_absent");
    for (const QString& name : {absent, db}) {
        TAvailableDatabase d(s);
        d.DatabaseName = name;
        d.UserName = klrtest::Env("KLR_TEST_MYSQL_USER");
        list->AddRegisteredDatabaseOptions(&d);
    }
    TEMTree::Node* server = tree.AddServer(s);
    TEMTree::Node* dbs = tree.Child(server, 0);
    tree.Expand(dbs);
    const QStringList captions = tree.Captions(dbs);
    EXPECT_EQ(captions.count(db), 1) << captions.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(captions.count(absent), 1);
    EXPECT_TRUE(captions.contains(QStringLiteral("information_schema")));
    EXPECT_EQ(dynamic_cast<TRegisteredDatabase*>(s->DatabaseByName(db)), nullptr) << "listed by the server";
    EXPECT_NE(dynamic_cast<TRegisteredDatabase*>(s->DatabaseByName(absent)), nullptr) << "registered by hand";

    // The listed database opens a session whose schema is the database's
    TAvailableDatabase* d = s->DatabaseByName(db);
    std::unique_ptr<TKLR_Connection> c(d->GetConnection());
    c->Connect();
    IPtr<TKLR_DatabaseSession> session = d->GetDatabaseSession(c.get());
    IKLR_Schema* schema = session->GetDefaultSchema();
    ASSERT_NE(schema, nullptr);
    EXPECT_NE(dynamic_cast<TMySQLSchema*>(schema->GetImplementor()), nullptr);
    EXPECT_EQ(schema->GetName(), db);
    EXPECT_EQ(session->GetName(), db);
    session->DeleteSession();
    session.reset();
    c->Disconnect();
}

TEST_F(MySQLServerRegistrationTest, ARefusedLoginFailsAgainOnTheNextExpansion) {
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"), QStringLiteral("not the password"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(ErrorOf([&] { s->GetAvailableDatabases(); }).contains(QStringLiteral("Access denied"))) << attempt;
        EXPECT_EQ(s->DatabaseList(), nullptr) << attempt;
        EXPECT_EQ(s->ServerConnection(), nullptr) << attempt;
    }
    s->Password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD");
    EXPECT_NE(s->DatabaseByName(db), nullptr);
}

TEST_F(MySQLServerRegistrationTest, AServerGoneWhileTheListIsReadGivesTheErrorAndNoList) {
    // What the login and the character set take, through a relay of its own
    auto bytesBeforeTheList = [&] {
        klrtest::KTcpRelay relay(klrtest::Env("KLR_TEST_MYSQL_HOST").toStdString(), klrtest::Env("KLR_TEST_MYSQL_PORT").toInt());
        TMySQLServerRegistration* probe = TestServer(QStringLiteral("probe"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), QString::number(relay.Port()));
        probe->ConnectToServer();
        probe->DisconnectFromServer();
        return relay.ServerBytes();
    };
    const int64_t before = bytesBeforeTheList();
    ASSERT_GT(before, 0);
    klrtest::KTcpRelay relay(klrtest::Env("KLR_TEST_MYSQL_HOST").toStdString(), klrtest::Env("KLR_TEST_MYSQL_PORT").toInt());
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), QString::number(relay.Port()));
    // The server's answer crawls (a byte each 10 ms: the rest of the list takes more than a second
    // after the cut is due); the link goes once the answer to the list has begun
    relay.Slow(1, 10);
    std::atomic<bool> done{false};
    std::thread cutter([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done && relay.ServerBytes() <= before + 8 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        relay.Cut();
    });
    const QString error = ErrorOf([&] { s->GetAvailableDatabases(); });
    done = true;
    cutter.join();
    EXPECT_NE(error, QStringLiteral("<no error>"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s->DatabaseList(), nullptr) << "no list is left";
    EXPECT_EQ(s->ServerConnection(), nullptr);
    // The server back (here: reached directly), the next expansion lists the databases
    s->Attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    EXPECT_NE(s->DatabaseByName(db), nullptr);
}

// What the module needs of the connectivity library, point by point
TEST_F(MySQLServerRegistrationTest, TheConnectivityLibraryDoesWhatTheModuleNeeds) {
    TMySQLServerRegistration* s = TestServer(QStringLiteral("T"));
    // Parameters: host, login and the port from the attributes; the version text and its copy
    std::unique_ptr<TKLR_Connection> c(s->GetServerConnection());
    EXPECT_EQ(c->GetServerName(), klrtest::Env("KLR_TEST_MYSQL_HOST"));
    EXPECT_EQ(c->GetParams().Values(QStringLiteral("PORT")), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    EXPECT_FALSE(c->GetConnected());
    // A cursor on a connection never connected connects it first
    c->SetDatabaseName(db);
    EXPECT_EQ(Value(c.get(), QStringLiteral("SELECT DATABASE()")), db);
    EXPECT_TRUE(c->GetConnected());
    const QString version = c->GetServerVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+")).match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(c->GetConnectionInfo().Values(QStringLiteral("SERVER_VERSION")), version);
    EXPECT_EQ(GetVersionFromVersionString(version), klrmy::v51x);
    // SHOW statements give their columns under the server's names
    {
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("test")));
        q->GetSQL().SetText(QStringLiteral("SHOW DATABASES"));
        q->Open();
        EXPECT_TRUE(q->FieldExists(QStringLiteral("Database")));
        EXPECT_FALSE(q->FieldExists(QStringLiteral("Create_view_priv")));
        q->Close();
    }
    // A server error is the database layer's exception with the server's message
    EXPECT_TRUE(ErrorOf([&] { c->ExecuteDirect(QStringLiteral("SELECT * FROM klr_no_such_table")); })
                    .contains(QStringLiteral("klr_no_such_table")));
    // DropDatabase drops the connected database
    c->DropDatabase();
    EXPECT_TRUE(Value(admin.get(), QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = '") + db +
                      QLatin1Char('\'')) == QLatin1String("0"));
}

// The users of a server with an account that may read `mysql.*`: the run's administrator
// account where the test servers have one, else a scratch server of the test's own
class MySQLServerUsersTest : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        ASSERT_NO_FATAL_FAILURE(account.Open());
        if (IsSkipped()) return;
        host = account.host;
        port = account.port;
        user = account.user;
        password = account.password;
        reader = QStringLiteral("klrtest_reader_") + tag;
        role = QStringLiteral("klrtest_role_") + tag;
        ASSERT_TRUE(Run(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'r';"
                                       "GRANT SELECT, CREATE VIEW ON *.* TO '%1'@'127.0.0.1';"
                                       "CREATE ROLE %2;")
                            .arg(reader, role)));
    }
    void TearDown() override {
        if (!reader.isEmpty()) Run(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'; DROP ROLE IF EXISTS %2;").arg(reader, role));
        account.Close();
        MySQLRegistrationFixture::TearDown();
    }
    bool Run(const QString& sql) { return account.Run(sql); }

    static inline int s_count = 0;
    QString tag, host, port, user, password, reader, role;
    myreg::TAdminAccount account;
};

TEST_F(MySQLServerUsersTest, UsersComeWithTheirPrivilegeSetsAndNoRoleRow) {
    TMySQLServerRegistration* s = Server(host, QStringLiteral("U"), port, user, password);
    TKLR_InterfaceList* users = s->GetServerUsers();
    TMySQLServerUser* readerUser = nullptr;
    TMySQLServerUser* adminUser = nullptr;
    for (int i = 0; i < users->Count(); ++i) {
        auto* u = dynamic_cast<TMySQLServerUser*>(users->Get(i)->GetImplementor());
        ASSERT_NE(u, nullptr);
        EXPECT_NE(u->GetName(), role) << "a role is no user";
        if (u->GetName() == reader) readerUser = u;
        if (u->GetName() == user && u->Host == QLatin1String("127.0.0.1")) adminUser = u;
    }
    ASSERT_NE(readerUser, nullptr);
    ASSERT_NE(adminUser, nullptr);
    EXPECT_EQ(readerUser->Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(readerUser->Privileges, TMyServerUserPrivileges(mupSelect | mupCreateView));
    EXPECT_FALSE(readerUser->WithGrantOption);
    EXPECT_TRUE(adminUser->WithGrantOption);
    EXPECT_EQ(adminUser->Privileges & (mupSuper | mupCreateUser | mupAlterRoutine | mupShutdown),
              TMyServerUserPrivileges(mupSuper | mupCreateUser | mupAlterRoutine | mupShutdown));
    EXPECT_EQ(s->ServerConnection(), nullptr);
}

}  // namespace
