// The Firebird administration windows on the Firebird 3 test server and its in-process engine:
// a good and a wrong login through the server login page, registering a database with a good and
// a wrong path, the default character set of a UTF8 and a WIN1258 database, and creating a
// database over two files (a blank and a non-ASCII letter in its name) and a failed creation, and
// the server connections window over two attachments, refreshed, and with the server cut away.
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "FBAdminSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTcpRelay.h"
#include "fFBCreateDatabase.h"
#include "fFBManServerConnectionsFrame.h"
#include "fFBManagementForm.h"
#include "fFBRegisterDB.h"
#include "fFBServerLoginFrame.h"
#include "fIBSForm.h"
#include "uKLR_DB.h"
#include "uServerProjectManager.h"

KLR_FB_TEST_PROGRAM();

using namespace fbadmin;

namespace {

QString Env(const char* name) { return klrtest::Env(name); }

class FBAdminServer : public AdminTest {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        AdminTest::SetUp();
    }
    void TearDown() override {
        TfrmIBFManServerConnectionsFrame::SetReaders({}, {});
        m_open.clear();
        for (const QString& f : m_drop) {
            try {
                auto c = klrfbtest::NewServerConnection(ctFirebird, f);
                c->Connect();
                c->DropDatabase();
            } catch (const Exception&) {
            }
            QFile::remove(f);
        }
        AdminTest::TearDown();
    }
    QString File(const QString& tag) const {
        return QDir(Env("KLR_TEST_FB_DBDIR"))
            .filePath(QStringLiteral("fbadmin_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(tag));
    }
    // A scratch database on the server with its default character set; dropped after the test
    QString Scratch(const QString& tag, const QString& charset) {
        const QString file = File(tag);
        QFile::remove(file);
        auto c = klrfbtest::NewServerConnection(ctFirebird, file);
        KStringList params;
        params.Add(klrfbtest::CreateDatabaseSql(file) + QStringLiteral(" default character set ") + charset);
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        m_drop << file;
        if (c->GetConnected()) c->Disconnect();
        return file;
    }
    TFBServerRegistration* TestServer() {
        return dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
            klrfbtest::ServerName(), QStringLiteral("Test server"), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"), QString(),
            QString(), true, 2, ibaSuperServer, ctFirebird));
    }
    // A connection to a scratch database of this test, kept open until the test ends
    void Attach(const QString& file) {
        auto c = klrfbtest::NewServerConnection(ctFirebird, file);
        c->Connect();
        m_open.push_back(std::move(c));
    }
    // The window reads the users of this test's own databases only: the server is shared with
    // tests running at the same time, and an attachment to a database another test is dropping
    // would keep it in use
    void ReadOwnDatabasesOnly() {
        const QStringList own = m_drop;
        TfrmIBFManServerConnectionsFrame::SetReaders({}, [own](TKLR_ServerRegistration* server, const QString& database) {
            return own.contains(database) ? TfrmFBManServerConnectionsFrame::ReadConnectedUsers(server, database) : QStringList();
        });
    }
    static QTreeWidgetItem* Root(QTreeWidget* t, const QString& text) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == text) return t->topLevelItem(i);
        return nullptr;
    }
    QStringList m_drop;
    std::vector<std::unique_ptr<TKLR_Connection>> m_open;
};

}  // namespace

TEST_F(FBAdminServer, AGoodAndAWrongLoginThroughThePage) {
    std::unique_ptr<TfrmFBServerLoginFrame> f(KLR_CreateForm<TfrmFBServerLoginFrame>());
    f->edServer->setEditText(klrfbtest::ServerName());
    f->edUserName->setText(Env("KLR_TEST_FB_USER"));
    f->edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
    EXPECT_TRUE(f->TestLogin());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();

    const QString wrong = QStringLiteral("wrong-%1").arg(QCoreApplication::applicationPid());
    f->edPassword->setText(wrong);
    answers = {mrNo};
    EXPECT_FALSE(f->TestLogin()) << "No ends it";
    EXPECT_TRUE(Shown(QStringLiteral("MESSAGE: "))) << "the server's error in the message window";
    EXPECT_TRUE(Shown(QStringLiteral("Failed to connect - register anyway?")));
    EXPECT_FALSE(Shown(wrong)) << "no password in what is shown";
    EXPECT_EQ(f->cbArchitecture->currentIndex(), 0);
}

TEST_F(FBAdminServer, RegisteringWithAGoodAndAWrongPathAndTheDefaultCharsets) {
    const QString utf8 = Scratch(QStringLiteral("utf8"), QStringLiteral("UTF8"));
    const QString win1258 = Scratch(QStringLiteral("win1258"), QStringLiteral("WIN1258"));
    TFBServerRegistration* s = TestServer();
    ASSERT_TRUE(s);
    for (const auto& [file, charset] : {std::pair{utf8, QStringLiteral("UTF8")}, std::pair{win1258, QStringLiteral("WIN1258")}}) {
        SCOPED_TRACE(charset.toStdString());
        shown.clear();
        onDialog = [&](QDialog* d) {
            auto* w = qobject_cast<TfrmFBRegisterDB*>(d);
            w->edDatabase->setText(file);
            w->DatabaseExit();
            w->cbCharset->setCurrentIndex(w->cbCharset->findText(QStringLiteral("ASCII")));
            w->GetDefaultCharset();
            EXPECT_EQ(w->cbCharset->currentText(), charset);
            return Finish(d);
        };
        klrfb::TDatabaseRegistration* d = TfrmFBRegisterDB::RegisterDatabase(s);
        ASSERT_TRUE(d);
        EXPECT_TRUE(shown.isEmpty()) << "the connection test passed: " << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(d->GetCharset(), charset);
        EXPECT_EQ(d->Alias, QFileInfo(file).fileName());
    }
    EXPECT_EQ(list->Count(), 2);

    // A path where no database is: the question; No keeps the wizard open, Cancel then leaves
    answers = {mrNo};
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(dlg);
        w->edDatabase->setText(File(QStringLiteral("missing")));
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1);
        w->done(QDialog::Rejected);
        return w->result();
    };
    EXPECT_EQ(TfrmFBRegisterDB::RegisterDatabase(s), nullptr);
    EXPECT_TRUE(Shown(QStringLiteral("Error while testing connection: \n\r")));
    EXPECT_TRUE(Shown(QStringLiteral("Register anyway?")));
    EXPECT_FALSE(Shown(Env("KLR_TEST_FB_PASSWORD"))) << "no password in the question";
    EXPECT_EQ(list->Count(), 2);
}

TEST_F(FBAdminServer, RegisteringADatabaseOfTheInProcessEngine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("embedded \u00fc.fdb"));
    klrfbtest::NewEmbeddedDatabase(ctFirebird, file)->Disconnect();
    TFBServerRegistration* s = dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("(local)"), QStringLiteral("Local"), QStringLiteral("SYSDBA"), QString(), QString(), QString(), true, 0,
        ibaSuperServer, ctFirebird));
    ASSERT_TRUE(s);
    onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(d);
        w->edDatabase->setText(file);
        w->DatabaseExit();
        w->GetDefaultCharset();
        EXPECT_EQ(w->cbCharset->currentText(), QStringLiteral("UTF8"));
        return Finish(d);
    };
    klrfb::TDatabaseRegistration* d = TfrmFBRegisterDB::RegisterDatabase(s);
    ASSERT_TRUE(d);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(d->Alias, QStringLiteral("embedded \u00fc.fdb"));
    EXPECT_EQ(d->GetCharset(), QStringLiteral("UTF8"));
}

TEST_F(FBAdminServer, ADatabaseOverTwoFilesIsCreatedReadBackRegisteredAndConnected) {
    TFBServerRegistration* s = TestServer();
    ASSERT_TRUE(s);
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctFirebird));
    QStringList items;
    if (monitor) monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    int logins = 0;
    s->OnDatabaseLogin = [&](TKLR_ServerRegistration*, TKLR_AvailableDatabaseConnection*, const QString&, const QString&,
                             const QString&) { ++logins; };
    const QString primary = File(QStringLiteral("two files \u00fc"));
    const QString secondary = primary.left(primary.size() - 4) + QStringLiteral(".fb1");
    QFile::remove(primary);
    QFile::remove(secondary);
    m_drop << primary;
    TfrmFBCreateDatabase w(nullptr, s);
    w.edPrimaryFile->setText(primary);
    w.PrimaryFileExit();
    w.cbPageSize->setCurrentIndex(w.cbPageSize->findText(QStringLiteral("16384")));
    w.edLength->setText(QStringLiteral("400"));
    w.grdFiles->setItem(0, 0, new QTableWidgetItem(secondary));
    EXPECT_EQ(w.grdFiles->item(0, 1)->text(), QStringLiteral("401"));
    w.cbCharset->setCurrentIndex(w.cbCharset->findText(QStringLiteral("UTF8")));
    w.setResult(-1);
    w.done(QDialog::Accepted);
    ASSERT_EQ(w.result(), int(QDialog::Accepted)) << shown.join(QStringLiteral(" | ")).toStdString();
    klrfb::TDatabaseRegistration* d = w.Created();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetDBFile(), primary) << "registered without the prefix";
    EXPECT_EQ(d->GetCharset(), QStringLiteral("UTF8"));
    EXPECT_EQ(d->Alias, QFileInfo(primary).fileName());
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(s->RegisteredDatabases().size(), 1u);
    EXPECT_EQ(logins, 1) << "connected after creation";
    for (const QString& item : items) EXPECT_FALSE(item.contains(Env("KLR_TEST_FB_PASSWORD"))) << item.toStdString();

    // Read back through its registration: page size, character set and the second file
    std::unique_ptr<TKLR_Connection> c(d->GetConnection());
    c->Connect();
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$page_size from mon$database")),
              QStringList{QStringLiteral("16384")});
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select trim(rdb$character_set_name) from rdb$database")),
              QStringList{QStringLiteral("UTF8")});
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select trim(rdb$file_name) from rdb$files")), QStringList{secondary})
        << "the non-ASCII letter of the secondary name kept";
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(secondary));
}

TEST_F(FBAdminServer, AFailedCreationShowsTheServersErrorAndNoPassword) {
    TFBServerRegistration* s = TestServer();
    ASSERT_TRUE(s);
    TfrmFBCreateDatabase w(nullptr, s);
    w.edPrimaryFile->setText(QStringLiteral("/no-such-folder-%1/x.fdb").arg(QCoreApplication::applicationPid()));
    w.setResult(-1);
    w.done(QDialog::Accepted);
    EXPECT_EQ(w.result(), -1) << "the wizard stays open";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("no-such-folder"))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(Env("KLR_TEST_FB_PASSWORD")));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(w.Created(), nullptr);
    EXPECT_EQ(w.edPrimaryFile->text(), QStringLiteral("/no-such-folder-%1/x.fdb").arg(QCoreApplication::applicationPid()))
        << "the values stay for another attempt";
}

TEST_F(FBAdminServer, TheConnectionsWindowOverTwoAttachmentsOfOneDatabaseAndASecondDatabase) {
    const QString one = Scratch(QStringLiteral("conn1"), QStringLiteral("NONE"));
    const QString two = Scratch(QStringLiteral("conn2"), QStringLiteral("NONE"));
    Attach(one);
    Attach(one);
    Attach(two);
    ReadOwnDatabasesOnly();
    TFBServerRegistration* s = TestServer();
    ASSERT_TRUE(s);
    qint64 now = 1000000;
    auto* w = KLR_CreateForm<TfrmFBManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), s);
    QPointer<TfrmFBManagementForm> alive(w);
    const auto free = qScopeGuard([&] { delete alive.data(); });
    w->SetClock([&now] { return now; });
    w->Start();
    auto* f = qobject_cast<TfrmFBManServerConnectionsFrame*>(w->Frame());
    ASSERT_TRUE(f);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GE(f->edDatabases->text().toInt(), 2);
    QTreeWidgetItem* first = Root(f->vtPerDatabase, one);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data(0, TfrmIBFManServerConnectionsFrame::StaticTextRole).toString(), QStringLiteral("(2 users)"));
    ASSERT_EQ(first->childCount(), 2);
    EXPECT_EQ(first->child(0)->text(0), Env("KLR_TEST_FB_USER").toUpper());
    QTreeWidgetItem* second = Root(f->vtPerDatabase, two);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->data(0, TfrmIBFManServerConnectionsFrame::StaticTextRole).toString(), QStringLiteral("(1 user)"));
    QTreeWidgetItem* user = Root(f->vtPerUser, Env("KLR_TEST_FB_USER").toUpper());
    ASSERT_TRUE(user);
    QStringList children;
    for (int i = 0; i < user->childCount(); ++i) children << user->child(i)->text(0);
    EXPECT_TRUE(children.contains(one) && children.contains(two)) << children.join(QStringLiteral(", ")).toStdString();

    // The window's own refresh keeps an expanded node expanded
    second->setExpanded(true);
    now += 31 * 1000;
    EXPECT_TRUE(w->RefreshThread()->Check());
    ASSERT_TRUE(Root(f->vtPerDatabase, two));
    EXPECT_TRUE(Root(f->vtPerDatabase, two)->isExpanded());
    EXPECT_FALSE(Root(f->vtPerDatabase, one)->isExpanded());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(FBAdminServer, TheServerCutDuringARefreshShowsOneErrorAndEndsTheAutomaticRefresh) {
    const QString one = Scratch(QStringLiteral("cut"), QStringLiteral("NONE"));
    Attach(one);
    ReadOwnDatabasesOnly();
    klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
    TFBServerRegistration* s = dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("127.0.0.1/%1").arg(relay.Port()), QStringLiteral("Relay"), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"),
        QString(), QString(), true, 2, ibaSuperServer, ctFirebird));
    ASSERT_TRUE(s);
    qint64 now = 1000000;
    auto* w = KLR_CreateForm<TfrmFBManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), s);
    QPointer<TfrmFBManagementForm> alive(w);
    const auto free = qScopeGuard([&] { delete alive.data(); });
    w->SetClock([&now] { return now; });
    w->Start();
    auto* f = qobject_cast<TfrmFBManServerConnectionsFrame*>(w->Frame());
    ASSERT_TRUE(f);
    ASSERT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(Root(f->vtPerDatabase, one)) << "read through the relay";

    relay.Cut();
    now += 31 * 1000;
    EXPECT_TRUE(w->RefreshThread() && w->RefreshThread()->Check());
    ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(shown[0].contains(Env("KLR_TEST_FB_PASSWORD")));
    now += 31 * 1000;
    EXPECT_TRUE(!w->RefreshThread() || !w->RefreshThread()->Check()) << "no further refresh";
    EXPECT_EQ(shown.size(), 1) << "one error";
    // The window stays usable: its controls answer, and it closes
    ASSERT_TRUE(alive);
    w->edRefresh->setValue(5);
    EXPECT_EQ(w->edRefresh->value(), 5);
    f->pcMain->setCurrentIndex(1);
    EXPECT_EQ(f->pcMain->currentIndex(), 1);
    EXPECT_TRUE(w->close());
}
