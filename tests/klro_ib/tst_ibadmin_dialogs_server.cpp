// The InterBase administration windows on the Firebird 3 test server: logins through the server
// login page, registering with a good and a wrong path and the default character set, creating
// a database over two files (a blank and a non-ASCII letter in its path), a failed creation, and
// the server connections window on two attachments.
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "IBAdminSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "fIBCreateDatabase.h"
#include "fIBManServerConnectionsFrame.h"
#include "fIBRegisterDB.h"
#include "fIBServerLoginFrame.h"
#include "uIBSFile.h"
#include "uIBVersion.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DB.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_AccessObjects.h"

KLR_FB_TEST_PROGRAM();

using namespace ibadmin;

namespace {

QString Env(const char* name) { return klrtest::Env(name); }

class IBAdminServer : public AdminTest {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        IBVersionTesting::UseFile(QString());
        AdminTest::SetUp();
    }
    void TearDown() override {
        m_open.clear();
        for (const QString& f : m_drop) {
            try {
                auto c = klrfbtest::NewServerConnection(ctInterBase, f);
                c->Connect();
                c->DropDatabase();
            } catch (const Exception&) {
            }
            QFile::remove(f);
        }
        AdminTest::TearDown();
    }
    QString File(const QString& tag) const {
        return QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("ibadmin_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(tag));
    }
    // A scratch database, its default character set given, left connected; dropped after the test
    TKLR_Connection* Scratch(const QString& tag, const QString& charset = QStringLiteral("NONE")) {
        const QString file = File(tag);
        QFile::remove(file);
        auto c = klrfbtest::NewServerConnection(ctInterBase, file);
        KStringList params;
        params.Add(klrfbtest::CreateDatabaseSql(file) + QStringLiteral(" default character set ") + charset);
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        m_drop << file;
        m_open.push_back(std::move(c));
        return m_open.back().get();
    }
    TIBServerRegistration* TestServer() {
        return dynamic_cast<TIBServerRegistration*>(manager->CreateNewServerProject(
            klrfbtest::ServerName(), QStringLiteral("Test server"), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"), QString(),
            QString(), false, 2, ibaSuperServer, ctInterBase));
    }
    QStringList m_drop;
    std::vector<std::unique_ptr<TKLR_Connection>> m_open;
};

}  // namespace

TEST_F(IBAdminServer, AGoodAndAWrongLoginThroughThePage) {
    std::unique_ptr<TfrmIBServerLoginFrame> f(KLR_CreateForm<TfrmIBServerLoginFrame>());
    f->edServer->setEditText(klrfbtest::ServerName());
    f->edUserName->setText(Env("KLR_TEST_FB_USER"));
    f->edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
    EXPECT_TRUE(f->TestLogin());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();

    f->edPassword->setText(QStringLiteral("wrong-%1").arg(QCoreApplication::applicationPid()));
    answers = {mrNo};
    EXPECT_FALSE(f->TestLogin());
    EXPECT_TRUE(Shown(QStringLiteral("MESSAGE: "))) << "the server's error in the message window";
    EXPECT_FALSE(Shown(QStringLiteral("Classic")));
    EXPECT_TRUE(Shown(QStringLiteral("Failed to connect - register anyway?")));
    EXPECT_EQ(f->cbArchitecture->currentIndex(), 0);
}

TEST_F(IBAdminServer, RegisteringWithAGoodAndAWrongPathAndTheDefaultCharset) {
    Scratch(QStringLiteral("utf8"), QStringLiteral("UTF8"));
    const QString file = m_drop.last();
    TIBServerRegistration* s = TestServer();
    onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmIBRegisterDB*>(d);
        w->edDatabase->setText(file);
        w->DatabaseExit();
        w->cbCharset->setCurrentIndex(w->cbCharset->findText(QStringLiteral("ASCII")));
        w->GetDefaultCharset();
        EXPECT_EQ(w->cbCharset->currentText(), QStringLiteral("UTF8"));
        return Finish(d);
    };
    TDatabaseRegistration* d = TfrmIBRegisterDB::RegisterDatabase(s);
    ASSERT_TRUE(d);
    EXPECT_TRUE(shown.isEmpty()) << "the connection test passed: " << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(d->GetCharset(), QStringLiteral("UTF8"));
    EXPECT_EQ(d->Alias, QFileInfo(file).fileName());
    EXPECT_EQ(list->Count(), 1);

    // A path where no database is: the question; No keeps the wizard open, Cancel then leaves
    answers = {mrNo};
    onDialog = [&](QDialog* dlg) {
        auto* w = qobject_cast<TfrmIBRegisterDB*>(dlg);
        w->edDatabase->setText(File(QStringLiteral("missing")));
        w->setResult(-1);
        w->done(QDialog::Accepted);
        EXPECT_EQ(w->result(), -1);
        w->done(QDialog::Rejected);
        return w->result();
    };
    EXPECT_EQ(TfrmIBRegisterDB::RegisterDatabase(s), nullptr);
    EXPECT_TRUE(Shown(QStringLiteral("Error while testing connection: \n\r")));
    EXPECT_TRUE(Shown(QStringLiteral("Register anyway?")));
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(IBAdminServer, ADatabaseOverTwoFilesIsCreatedRegisteredListedAndConnected) {
    TIBServerRegistration* s = TestServer();
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    int logins = 0;
    s->OnDatabaseLogin = [&](TKLR_ServerRegistration*, TKLR_AvailableDatabaseConnection*, const QString& user, const QString&,
                             const QString&) {
        ++logins;
        EXPECT_EQ(user, QString()) << "the registered login";
    };
    const QString primary = File(QString::fromUtf8("two files Ölberg"));
    const QString secondary = primary + QStringLiteral(".2");
    QFile::remove(primary);
    QFile::remove(secondary);
    m_drop << primary;
    TfrmIBCreateDatabase w(nullptr, s);
    EXPECT_EQ(w.Offer().FirebirdCharsets, true) << "the test server is a Firebird: " << int(s->GetServerVersion()) << " "
                                                << s->GetServerVersionText().toStdString();
    EXPECT_TRUE(w.chkAdminOption->isHidden()) << "Firebird refuses WITH ADMIN OPTION";
    w.edPrimaryFile->setText(primary);
    w.PrimaryFileExit();
    w.chkUnlimited->setChecked(false);
    w.edLength->setText(QStringLiteral("400"));
    w.grdFiles->setItem(0, 0, new QTableWidgetItem(secondary));
    EXPECT_EQ(w.grdFiles->item(0, 1)->text(), QStringLiteral("401"));
    w.cbCharset->setCurrentIndex(w.cbCharset->findText(QStringLiteral("UTF8")));
    w.setResult(-1);
    w.done(QDialog::Accepted);
    ASSERT_EQ(w.result(), int(QDialog::Accepted)) << shown.join(QStringLiteral(" | ")).toStdString();
    TDatabaseRegistration* d = w.Created();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetDBFile(), primary) << "registered without the prefix";
    EXPECT_EQ(d->GetCharset(), QStringLiteral("UTF8"));
    EXPECT_EQ(d->Alias, QFileInfo(primary).fileName());
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(s->RegisteredDatabases().size(), 1u);
    EXPECT_EQ(logins, 1);
    for (const QString& item : items)
        EXPECT_FALSE(item.contains(Env("KLR_TEST_FB_PASSWORD"))) << item.toStdString();
    EXPECT_TRUE(QFile::exists(primary));

    // Connected through its registration: both data files
    std::unique_ptr<TKLR_Connection> c(d->GetConnection());
    c->Connect();
    IPtr<TKLR_DatabaseSession> session = d->CreateDatabaseSession(c.get());
    TKLR_InterfaceList* files = session->GetDatabase()->GetDataFiles();
    ASSERT_EQ(files->Count(), 2);
    QStringList names;
    for (int i = 0; i < files->Count(); ++i) names << dynamic_cast<TIBSFile*>(files->Get(i))->GetFilename();
    EXPECT_TRUE(names.contains(secondary)) << names.join(QStringLiteral(", ")).toStdString();
    session->DeleteSession();
    session.reset();
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(secondary));
}

TEST_F(IBAdminServer, AFailedCreationShowsTheServersErrorAndNoPassword) {
    TIBServerRegistration* s = TestServer();
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    TfrmIBCreateDatabase w(nullptr, s);
    w.edPrimaryFile->setText(QStringLiteral("/no-such-folder-%1/x.fdb").arg(QCoreApplication::applicationPid()));
    w.setResult(-1);
    w.done(QDialog::Accepted);
    EXPECT_EQ(w.result(), -1) << "the wizard stays open";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("no-such-folder"))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(Env("KLR_TEST_FB_PASSWORD")));
    EXPECT_FALSE(items.isEmpty()) << "the monitor saw the statement";
    for (const QString& item : items) EXPECT_FALSE(item.contains(Env("KLR_TEST_FB_PASSWORD"))) << item.toStdString();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(w.Created(), nullptr);
}

TEST_F(IBAdminServer, TheConnectionsWindowOnTwoAttachments) {
    Scratch(QStringLiteral("conn1"));
    Scratch(QStringLiteral("conn2"));
    const QString one = m_drop[0], two = m_drop[1];
    TIBServerRegistration* s = TestServer();
    // The test server is shared with tests that run at the same time: the window reads the
    // users of this test's own databases only, so that it never holds an attachment to a
    // database another test is dropping ("object DATABASE is in use")
    TfrmIBManServerConnectionsFrame::SetReaders({}, [one, two](TIBServerRegistration* server, const QString& database) {
        return database == one || database == two ? TfrmIBManServerConnectionsFrame::ReadConnectedUsers(server, database)
                                                  : QStringList();
    });
    const auto readers = qScopeGuard([] { TfrmIBManServerConnectionsFrame::SetReaders({}, {}); });
    std::unique_ptr<TfrmIBManServerConnectionsFrame> f(KLR_CreateForm<TfrmIBManServerConnectionsFrame>());
    f->SetServerRegistration(s);
    f->BeforeStart();
    f->Refresh();
    EXPECT_GE(f->edDatabases->text().toInt(), 2);
    EXPECT_GE(f->edUsers->text().toInt(), 2);
    auto find = [](QTreeWidget* t, const QString& text) -> QTreeWidgetItem* {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == text) return t->topLevelItem(i);
        return nullptr;
    };
    for (const QString& db : {one, two}) {
        QTreeWidgetItem* node = find(f->vtPerDatabase, db);
        ASSERT_TRUE(node) << db.toStdString();
        ASSERT_GE(node->childCount(), 1);
        EXPECT_EQ(node->child(0)->text(0), Env("KLR_TEST_FB_USER").toUpper());
        EXPECT_TRUE(node->data(0, TfrmIBManServerConnectionsFrame::StaticTextRole).toString().endsWith(QLatin1String(" users)")) ||
                    node->data(0, TfrmIBManServerConnectionsFrame::StaticTextRole).toString() == QLatin1String("(1 user)"));
    }
    QTreeWidgetItem* user = find(f->vtPerUser, Env("KLR_TEST_FB_USER").toUpper());
    ASSERT_TRUE(user);
    QStringList children;
    for (int i = 0; i < user->childCount(); ++i) children << user->child(i)->text(0);
    EXPECT_TRUE(children.contains(one) && children.contains(two)) << children.join(QStringLiteral(", ")).toStdString();
    find(f->vtPerDatabase, two)->setExpanded(true);
    f->Refresh();
    ASSERT_TRUE(find(f->vtPerDatabase, two));
    EXPECT_TRUE(find(f->vtPerDatabase, two)->isExpanded());
    EXPECT_FALSE(find(f->vtPerDatabase, one)->isExpanded());
}
