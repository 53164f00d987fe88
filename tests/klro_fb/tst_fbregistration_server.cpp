// The Firebird registrations on the Firebird 3 test server and its in-process engine: the server
// users (security service, a server gone during the fetch, the Classic path), connections with
// role and character set, data and shadow files, dropping a database by its node action, and the
// sample's default action attaching in-process.
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>

#include "FBRegistrationSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTcpRelay.h"
#include "uFBFile.h"
#include "uFBUser.h"
#include "uKLR_DB.h"
#include "uKLR_Statement.h"

KLR_FB_TEST_PROGRAM();

using namespace fbreg;

namespace {

QString Env(const char* name) { return klrtest::Env(name); }

class FBRegistrationServer : public RegistrationTest {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        RegistrationTest::SetUp();
    }
    void TearDown() override {
        for (const QString& f : m_drop) {
            try {
                auto c = klrfbtest::NewServerConnection(ctFirebird, f);
                c->Connect();
                c->DropDatabase();
            } catch (const Exception&) {
            }
        }
        RegistrationTest::TearDown();
    }
    // A scratch database on the test server, connected; dropped after the test
    std::unique_ptr<TKLR_Connection> Scratch(const char* tag) {
        const QString file = QDir(Env("KLR_TEST_FB_DBDIR"))
                                 .filePath(QStringLiteral("fbreg_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(QLatin1String(tag)));
        QFile::remove(file);
        auto c = klrfbtest::NewServerConnection(ctFirebird, file);
        klrfbtest::CreateDatabaseAndConnect(c.get(), file);
        m_drop << file;
        return c;
    }
    // The test server as a registration (host as given, else the test server's)
    TFBServerRegistration* TestServer(const QString& host = QString()) {
        return dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
            host.isEmpty() ? klrfbtest::ServerName() : host, QStringLiteral("Test server %1").arg(++m_servers), Env("KLR_TEST_FB_USER"),
            Env("KLR_TEST_FB_PASSWORD"), QString(), QString(), false, 2, ibaSuperServer, ctFirebird));
    }
    QStringList m_drop;
    int m_servers = 0;
};

}  // namespace

TEST_F(FBRegistrationServer, UsersComeThroughTheSecurityServiceAServerGoneGivesOneErrorAndClassicReadsUSERS) {
    auto c = Scratch("users");
    const QString user = QStringLiteral("KLR_FBREG_%1").arg(QCoreApplication::applicationPid());
    klrfbtest::Execute(c.get(), QStringLiteral("create user %1 password 'Pw-1' firstname 'Ann' middlename 'M' lastname 'Lee'").arg(user));
    struct TDropUser {
        TKLR_Connection* c;
        QString user;
        ~TDropUser() {
            try {
                klrfbtest::Execute(c, QStringLiteral("drop user ") + user);
            } catch (const Exception&) {
            }
        }
    } dropUser{c.get(), user};
    TFBServerRegistration* s = TestServer();
    TKLR_InterfaceList* users = s->GetServerUsers();
    IKLR_User* found = nullptr;
    for (int i = 0; i < users->Count(); ++i)
        if (users->Get(i)->GetName() == user) found = dynamic_cast<IKLR_User*>(users->Get(i));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(dynamic_cast<TFBUser*>(found), nullptr);
    EXPECT_EQ(found->GetFirstName(), QStringLiteral("Ann"));
    EXPECT_EQ(found->GetMiddleName(), QStringLiteral("M"));
    EXPECT_EQ(found->GetLastName(), QStringLiteral("Lee"));

    // The server gone while the users are fetched: one error for the caller, no question, no list
    {
        klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
        TFBServerRegistration* cut = TestServer(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
        relay.Cut();
        int errors = 0;
        try {
            cut->GetServerUsers();
        } catch (const Exception&) {
            ++errors;
        }
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(prompter.Count(), 0) << "no retry: the message is no login refusal";
        EXPECT_EQ(cut->ServerUsersList(), nullptr);
    }

    // Classic reads the USERS table of its security database
    klrfbtest::Execute(c.get(), QStringLiteral("create table USERS (USER_NAME varchar(31), FIRST_NAME varchar(32), LAST_NAME varchar(32), "
                                               "MIDDLE_NAME varchar(32))"));
    klrfbtest::Execute(c.get(), QString::fromUtf8("insert into USERS values ('CLASSIC_ONE', 'Zoë', 'O''Brien', 'Q')"));
    auto classicAt = [&](const QString& isc4) {
        std::unique_ptr<TFBServerRegistration> r(dynamic_cast<TFBServerRegistration*>(factory.GetServerRegistration()));
        r->Host = klrfbtest::ServerName();
        r->UserName = Env("KLR_TEST_FB_USER");
        r->Password = Env("KLR_TEST_FB_PASSWORD");
        r->Attributes.SetValue(QStringLiteral("ARCHITECTURE"), QStringLiteral("CLASSIC"));
        r->Attributes.SetValue(QStringLiteral("ISC4"), isc4);
        return r;
    };
    auto classic = classicAt(m_drop.last());
    TKLR_InterfaceList* classicUsers = classic->GetServerUsers();
    ASSERT_EQ(classicUsers->Count(), 1);
    auto* one = dynamic_cast<IKLR_User*>(classicUsers->Get(0));
    EXPECT_EQ(classicUsers->Get(0)->GetName(), QStringLiteral("CLASSIC_ONE"));
    EXPECT_EQ(one->GetFirstName(), QString::fromUtf8("Zoë"));
    EXPECT_EQ(one->GetLastName(), QStringLiteral("O'Brien"));
    auto missing = classicAt(QString());
    EXPECT_EQ(ErrorOf([&] { missing->GetServerUsers(); }),
              QStringLiteral("Unable to get user names from Classic server - no security database position entered."));
}

TEST_F(FBRegistrationServer, GetConnectionConnectsWithRoleAndUTF8Text) {
    auto c = Scratch("role");
    klrfbtest::Execute(c.get(), QStringLiteral("create role KLR_FBREADER"));
    klrfbtest::Execute(c.get(), QStringLiteral("grant KLR_FBREADER to ") + Env("KLR_TEST_FB_USER"));
    klrfbtest::Execute(c.get(), QStringLiteral("create table t (s varchar(40) character set utf8)"));
    klrfbtest::Execute(c.get(), QString::fromUtf8("insert into t values ('Ünïcødé ''q''')"));
    TFBServerRegistration* s = TestServer();
    s->RegisteredDatabases();
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Role"), m_drop.last());
    d->UserName = Env("KLR_TEST_FB_USER");
    d->Password = Env("KLR_TEST_FB_PASSWORD");
    d->Role = QStringLiteral("KLR_FBREADER");
    d->SetCharset(QStringLiteral("UTF8"));
    std::unique_ptr<TKLR_Connection> conn(d->GetConnection());
    EXPECT_FALSE(conn->GetConnected()) << "returned unconnected";
    EXPECT_EQ(conn->GetServerName(), klrfbtest::ServerName());
    EXPECT_EQ(conn->GetProtocol(), QStringLiteral("2"));
    EXPECT_EQ(conn->GetParams().Values(QStringLiteral("CHARACTER_SET")), QStringLiteral("UTF8"));
    EXPECT_EQ(conn->GetParams().Values(QStringLiteral("SQLROLE")), QStringLiteral("KLR_FBREADER"));
    conn->Connect();
    EXPECT_EQ(klrfbtest::FirstColumn(conn.get(), QStringLiteral("select current_role from rdb$database")),
              QStringList{QStringLiteral("KLR_FBREADER")});
    EXPECT_EQ(klrfbtest::FirstColumn(conn.get(), QStringLiteral("select s from t")), QStringList{QString::fromUtf8("Ünïcødé 'q'")});
    conn->Disconnect();
}

TEST_F(FBRegistrationServer, DataAndShadowFilesOfADatabaseWithASecondaryFileAndAShadow) {
    auto c = Scratch("files");
    const QString secondary = m_drop.last() + QStringLiteral(".sec");
    const QString shadow = m_drop.last() + QStringLiteral(".shd");
    QFile::remove(secondary);
    QFile::remove(shadow);
    klrfbtest::Execute(c.get(), QStringLiteral("alter database add file '%1' starting at page 2000").arg(secondary));
    klrfbtest::Execute(c.get(), QStringLiteral("create shadow 1 '%1'").arg(shadow));
    klrfb::TDatabaseRegistration reg;
    reg.Alias = QStringLiteral("Files");
    IPtr<TKLR_DatabaseSession> session = reg.CreateDatabaseSession(c.get());
    IKLR_Database* db = session->GetDatabase();
    ASSERT_NE(dynamic_cast<TFBDatabase*>(db), nullptr);
    TKLR_InterfaceList* data = db->GetDataFiles();
    ASSERT_EQ(data->Count(), 2);
    TFBFile* primary = nullptr;
    TFBFile* second = nullptr;
    for (int i = 0; i < data->Count(); ++i) {
        auto* f = dynamic_cast<TFBFile*>(data->Get(i));
        ASSERT_NE(f, nullptr);
        (f->GetFilename() == m_drop.last() ? primary : second) = f;
    }
    ASSERT_TRUE(primary && second) << "the primary file is named after the connection's database";
    EXPECT_TRUE(primary->IsNew());
    EXPECT_EQ(second->GetFilename(), secondary);
    EXPECT_EQ(second->GetStartingPage(), 2000);
    EXPECT_EQ(second->GetFileSequence(), 1);
    EXPECT_TRUE(second->IsClean());
    TKLR_InterfaceList* shadows = db->GetShadows();
    ASSERT_EQ(shadows->Count(), 1);
    auto* sh = dynamic_cast<TFBShadowFile*>(shadows->Get(0));
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(sh->GetFilename(), shadow);
    session->DeleteSession();
    session.reset();
    klrfbtest::Execute(c.get(), QStringLiteral("drop shadow 1"));
    c->DropDatabase();
    m_drop.removeLast();
    QFile::remove(secondary);
    QFile::remove(shadow);
}

TEST_F(FBRegistrationServer, DropByTheNodeActionRemovesTheFileAndTheRegistration) {
    auto c = Scratch("drop");
    c->Disconnect();
    const QString file = m_drop.last();
    TFBServerRegistration* s = TestServer();
    s->RegisteredDatabases();
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Scratch"), file);
    d->UserName = Env("KLR_TEST_FB_USER");
    d->Password = Env("KLR_TEST_FB_PASSWORD");
    list->SaveList();
    TTree::Node* server = tree.AddServer(s);
    tree.Focused = tree.Child(tree.Child(server, 0), 0);
    manager->SetAsCurrentServer(s);
    prompter.Push(mrYes);
    dmodFirebird()->aDBDrop->trigger();
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to drop database '") + file + QStringLiteral("'?"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(ReadFile("fbdbs27.klr").contains("Scratch"));
    m_drop.removeLast();
}

TEST_F(FBRegistrationServer, TheSamplesDefaultActionAttachesInProcess) {
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty()) << "isql-fb (firebird3.0-utils) is needed";
    const QString file = home.File(QStringLiteral("sample it's.fdb"));
    {
        QProcess p;
        p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        QString quoted = file;
        p.write(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8;\n")
                    .arg(quoted.replace(QLatin1Char('\''), QLatin1String("''")))
                    .toUtf8());
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        QProcess s;
        s.start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                       QStringLiteral("SYSDBA"), QStringLiteral("-i"), QStringLiteral(KLR_SAMPLE_SCRIPT), file});
        ASSERT_TRUE(s.waitForFinished(60000));
        ASSERT_EQ(s.exitCode(), 0) << s.readAllStandardError().constData();
    }
    auto* local = dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("(local)"), QStringLiteral("Local (embedded)"), QStringLiteral("SYSDBA"), QString(), QString(), QString(),
        false, 0, ibaSuperServer, ctFirebird));
    local->RegisteredDatabases();
    klrfb::TDatabaseRegistration* d = Database(local, QStringLiteral("Keldara Sample"), file);
    d->SetCharset(QStringLiteral("UTF8"));
    list->SaveList();
    TTree::Node* server = tree.AddServer(local);
    tree.Focused = tree.Child(tree.Child(server, 0), 0);
    manager->SetAsCurrentServer(local);
    QStringList seen;
    local->OnDatabaseLogin = [&](TKLR_ServerRegistration*, TKLR_AvailableDatabaseConnection* db, const QString& user,
                                 const QString& password, const QString&) {
        EXPECT_TRUE(user.isEmpty() && password.isEmpty()) << "the registered login, no question";
        std::unique_ptr<TKLR_Connection> conn(db->GetConnection());
        conn->Connect();
        seen << klrfbtest::FirstColumn(conn.get(), QStringLiteral("select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"));
        seen << klrfbtest::FirstColumn(conn.get(), QStringLiteral("select count(*) from customer"));
        conn->Disconnect();
    };
    ASSERT_TRUE(bool(tree.Focused->Data.DblClickAction));
    tree.Focused->Data.DblClickAction();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("<null>")) << "attached in-process";
    EXPECT_GT(seen[1].toInt(), 0);
    EXPECT_EQ(prompter.Count(), 0);
}
