// What the registration tests of the InterBase family share on the Firebird 3 test server and its
// in-process engine: the family's fixture (KlrIBFamilyRegistrationSupport.h) with scratch
// databases of the test's own, the test server as a registration, and the cases both modules
// answer alike: the server users (security service and the Classic path), a connection with role
// and character set, data and shadow files, dropping a database by its node action, and the
// sample's default action attaching in-process. `M` names the module as for the fixture, and
// also its File and ShadowFile classes, its file name (FileName) and its data module (NodeActions).
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBFamilyRegistrationSupport.h"
#include "uKLR_DB.h"
#include "uKLR_Statement.h"

namespace klrtest {

template <class M>
class TFamilyRegistrationServerTest : public TFamilyRegistrationTest<M> {
protected:
    using Base = TFamilyRegistrationTest<M>;
    using Server = typename M::Server;
    using Registration = typename M::Registration;

    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        Base::SetUp();
    }
    void TearDown() override {
        for (const QString& f : m_drop) {
            try {
                auto c = klrfbtest::NewServerConnection(M::ConnectionType, f);
                c->Connect();
                c->DropDatabase();
            } catch (const Exception&) {
            }
        }
        Base::TearDown();
    }
    // A scratch database on the test server, connected; dropped after the test
    std::unique_ptr<TKLR_Connection> Scratch(const char* tag) {
        const QString file = QDir(Env("KLR_TEST_FB_DBDIR"))
                                 .filePath(QStringLiteral("%1reg_%2_%3.fdb")
                                               .arg(QLatin1String(M::ScratchPrefix))
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(QLatin1String(tag)));
        QFile::remove(file);
        auto c = klrfbtest::NewServerConnection(M::ConnectionType, file);
        klrfbtest::CreateDatabaseAndConnect(c.get(), file);
        m_drop << file;
        return c;
    }
    // The test server as a registration
    Server* TestServer(TIBArchitecture architecture = ibaSuperServer, const QString& isc4 = QString()) {
        return dynamic_cast<Server*>(this->manager->CreateNewServerProject(
            klrfbtest::ServerName(), QStringLiteral("Test server"), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"), QString(),
            isc4, false, 2, architecture, M::ConnectionType));
    }
    // A Classic server registration of the factory, its security database at `isc4`
    std::unique_ptr<Server> ClassicAt(const QString& isc4) {
        std::unique_ptr<Server> r(dynamic_cast<Server*>(this->factory.GetServerRegistration()));
        r->Host = QStringLiteral("localhost/") + Env("KLR_TEST_FB_PORT");
        r->UserName = Env("KLR_TEST_FB_USER");
        r->Password = Env("KLR_TEST_FB_PASSWORD");
        r->Attributes.SetValue(QStringLiteral("ARCHITECTURE"), QStringLiteral("CLASSIC"));
        r->Attributes.SetValue(QStringLiteral("ISC4"), isc4);
        return r;
    }

    // A user of the test server made through SQL (first, middle and last name) is listed by the
    // security service; a Classic server lists the USERS table of its security database
    void UsersCase() {
        auto c = Scratch("users");
        const QString user = QStringLiteral("KLR_%1REG_%2").arg(QString::fromLatin1(M::ScratchPrefix).toUpper()).arg(QCoreApplication::applicationPid());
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
        Server* s = TestServer();
        TKLR_InterfaceList* users = s->GetServerUsers();
        IKLR_User* found = nullptr;
        for (int i = 0; i < users->Count(); ++i)
            if (users->Get(i)->GetName() == user) found = dynamic_cast<IKLR_User*>(users->Get(i));
        ASSERT_NE(found, nullptr);
        EXPECT_NE(dynamic_cast<typename M::User*>(found), nullptr) << "the module's user class";
        EXPECT_EQ(found->GetFirstName(), QStringLiteral("Ann"));
        EXPECT_EQ(found->GetMiddleName(), QStringLiteral("M"));
        EXPECT_EQ(found->GetLastName(), QStringLiteral("Lee"));

        klrfbtest::Execute(c.get(), QStringLiteral("create table USERS (USER_NAME varchar(31), FIRST_NAME varchar(32), LAST_NAME varchar(32), "
                                                   "MIDDLE_NAME varchar(32))"));
        klrfbtest::Execute(c.get(), QString::fromUtf8("insert into USERS values ('CLASSIC_ONE', 'Zoë', 'O''Brien', 'Q')"));
        auto classic = ClassicAt(m_drop.last());
        TKLR_InterfaceList* classicUsers = classic->GetServerUsers();
        ASSERT_EQ(classicUsers->Count(), 1);
        auto* one = dynamic_cast<IKLR_User*>(classicUsers->Get(0));
        EXPECT_EQ(classicUsers->Get(0)->GetName(), QStringLiteral("CLASSIC_ONE"));
        EXPECT_EQ(one->GetFirstName(), QString::fromUtf8("Zoë"));
        EXPECT_EQ(one->GetLastName(), QStringLiteral("O'Brien"));
        EXPECT_EQ(one->GetMiddleName(), QStringLiteral("Q"));
        // A security database that is not there: the connection's error reaches the caller, no list stays
        auto missing = ClassicAt(m_drop.last() + QStringLiteral(".missing"));
        EXPECT_THROW(missing->GetServerUsers(), Exception);
        EXPECT_EQ(missing->ServerUsersList(), nullptr);
    }

    // GetConnection gives an unconnected connection with the registration's role and character set
    void ConnectionCase() {
        auto c = Scratch("role");
        klrfbtest::Execute(c.get(), QStringLiteral("create role KLR_READER"));
        klrfbtest::Execute(c.get(), QStringLiteral("grant KLR_READER to ") + Env("KLR_TEST_FB_USER"));
        klrfbtest::Execute(c.get(), QStringLiteral("create table t (s varchar(40) character set utf8)"));
        klrfbtest::Execute(c.get(), QString::fromUtf8("insert into t values ('Ünïcødé ''q''')"));
        Server* s = TestServer();
        s->RegisteredDatabases();
        Registration* d = this->Database(s, QStringLiteral("Role"), m_drop.last());
        d->UserName = Env("KLR_TEST_FB_USER");
        d->Password = Env("KLR_TEST_FB_PASSWORD");
        d->Role = QStringLiteral("KLR_READER");
        d->SetCharset(QStringLiteral("UTF8"));
        std::unique_ptr<TKLR_Connection> conn(d->GetConnection());
        EXPECT_FALSE(conn->GetConnected()) << "returned unconnected";
        EXPECT_EQ(conn->GetServerName(), klrfbtest::ServerName());
        EXPECT_EQ(conn->GetProtocol(), QStringLiteral("2"));
        EXPECT_EQ(conn->GetSQLDialect(), 3);
        EXPECT_EQ(conn->GetParams().Values(QStringLiteral("CHARACTER_SET")), QStringLiteral("UTF8"));
        conn->Connect();
        EXPECT_EQ(klrfbtest::FirstColumn(conn.get(), QStringLiteral("select current_role from rdb$database")).join(QLatin1Char(',')).toStdString(), "KLR_READER");
        EXPECT_EQ(klrfbtest::FirstColumn(conn.get(), QStringLiteral("select s from t")), QStringList{QString::fromUtf8("Ünïcødé 'q'")});
        conn->Disconnect();
    }

    // A database with a secondary file and a shadow: the primary file (named as the connection's
    // database) and the secondary as data files, the shadow's file as a shadow
    void FilesCase() {
        using File = typename M::File;
        using ShadowFile = typename M::ShadowFile;
        auto c = Scratch("files");
        const QString secondary = m_drop.last() + QStringLiteral(".sec");
        const QString shadow = m_drop.last() + QStringLiteral(".shd");
        QFile::remove(secondary);
        QFile::remove(shadow);
        klrfbtest::Execute(c.get(), QStringLiteral("alter database add file '%1' starting at page 2000").arg(secondary));
        klrfbtest::Execute(c.get(), QStringLiteral("create shadow 1 '%1'").arg(shadow));
        Registration reg;
        reg.Alias = QStringLiteral("Files");
        IPtr<TKLR_DatabaseSession> session = reg.CreateDatabaseSession(c.get());
        IKLR_Database* db = session->GetDatabase();
        EXPECT_NE(dynamic_cast<typename M::Database*>(db), nullptr);
        TKLR_InterfaceList* data = db->GetDataFiles();
        ASSERT_EQ(data->Count(), 2);
        File* primary = nullptr;
        File* second = nullptr;
        for (int i = 0; i < data->Count(); ++i) {
            auto* f = dynamic_cast<File*>(data->Get(i));
            ASSERT_NE(f, nullptr);
            (f->GetFilename() == m_drop.last() ? primary : second) = f;
        }
        ASSERT_TRUE(primary && second) << "the primary file is named after the connection's database";
        EXPECT_TRUE(primary->IsNew());
        EXPECT_EQ(second->GetFilename().toStdString(), secondary.toStdString());
        EXPECT_EQ(second->GetStartingPage(), 2000);
        EXPECT_EQ(second->GetFileSequence(), 1);
        EXPECT_TRUE(second->IsClean());
        TKLR_InterfaceList* shadows = db->GetShadows();
        ASSERT_EQ(shadows->Count(), 1);
        auto* sh = dynamic_cast<ShadowFile*>(shadows->Get(0));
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

    // "Drop Database" on the focused registration drops the file and unregisters it
    void DropCase() {
        auto c = Scratch("drop");
        c->Disconnect();
        const QString file = m_drop.last();
        Server* s = TestServer();
        s->RegisteredDatabases();
        Registration* d = this->Database(s, QStringLiteral("Scratch"), file);
        d->UserName = Env("KLR_TEST_FB_USER");
        d->Password = Env("KLR_TEST_FB_PASSWORD");
        this->list->SaveList();
        TEMTree::Node* server = this->tree.AddServer(s);
        this->tree.Focused = this->tree.Child(this->tree.Child(server, 0), 0);
        this->manager->SetAsCurrentServer(s);
        this->prompter.Push(mrYes);
        M::NodeActions()->aDBDrop->trigger();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(this->list->Count(), 0);
        EXPECT_FALSE(this->ReadFile(M::FileName).contains("Scratch"));
        m_drop.removeLast();
    }

    // The sample made by isql-fb and registered under "(local)" (protocol 0): its node's double
    // click logs in with the registered login and attaches in-process
    void SampleCase() {
        const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        ASSERT_FALSE(isql.isEmpty()) << "isql-fb (firebird3.0-utils) is needed";
        const QString file = this->home.File(QStringLiteral("sample it's.fdb"));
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
        auto* local = dynamic_cast<Server*>(this->manager->CreateNewServerProject(
            QStringLiteral("(local)"), QStringLiteral("Local (embedded)"), QStringLiteral("SYSDBA"), QString(), QString(), QString(),
            false, 0, ibaSuperServer, M::ConnectionType));
        local->RegisteredDatabases();
        Registration* d = this->Database(local, QStringLiteral("Keldara Sample"), file);
        d->SetCharset(QStringLiteral("UTF8"));
        this->list->SaveList();
        TEMTree::Node* server = this->tree.AddServer(local);
        this->tree.Focused = this->tree.Child(this->tree.Child(server, 0), 0);
        this->manager->SetAsCurrentServer(local);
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
        // The default action of the node is what a double click runs
        ASSERT_TRUE(bool(this->tree.Focused->Data.DblClickAction));
        this->tree.Focused->Data.DblClickAction();
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[0], QStringLiteral("<null>")) << "attached in-process";
        EXPECT_GT(seen[1].toInt(), 0);
        EXPECT_EQ(this->prompter.Count(), 0);
    }

    QStringList m_drop;
};

}  // namespace klrtest
