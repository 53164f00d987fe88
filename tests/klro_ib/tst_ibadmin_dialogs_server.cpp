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
#include "KlrIBFamilyDialogServer.h"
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

namespace ibadmin_server {

QString Env(const char* name) { return klrtest::Env(name); }

struct TIBAdminModule : ibreg::TIBModule {
    using LoginFrame = TfrmIBServerLoginFrame;
    using RegisterWizard = TfrmIBRegisterDB;
    using CreateWizard = TfrmIBCreateDatabase;
    static constexpr const char* ScratchPrefix = "ibadmin";
};

class IBAdminServer : public klrtest::TFamilyDialogServerTest<TIBAdminModule> {
protected:
    void SetUp() override {
        IBVersionTesting::UseFile(QString());
        TFamilyDialogServerTest::SetUp();
    }
};

}  // namespace ibadmin_server

using namespace ibadmin_server;

TEST_F(IBAdminServer, AGoodAndAWrongLoginThroughThePage) { LoginCase(); }

TEST_F(IBAdminServer, RegisteringWithAGoodAndAWrongPathAndTheDefaultCharset) { RegisterCase({QStringLiteral("UTF8")}); }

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

TEST_F(IBAdminServer, AFailedCreationShowsTheServersErrorAndNoPassword) { FailedCreationCase(); }

TEST_F(IBAdminServer, TheConnectionsWindowOnTwoAttachments) {
    const QString one = Scratch(QStringLiteral("conn1")), two = Scratch(QStringLiteral("conn2"));
    Attach(one);
    Attach(two);
    TIBServerRegistration* s = TestServer();
    ReadOwnDatabasesOnly<TfrmIBManServerConnectionsFrame>();
    std::unique_ptr<TfrmIBManServerConnectionsFrame> f(KLR_CreateForm<TfrmIBManServerConnectionsFrame>());
    f->SetServerRegistration(s);
    f->BeforeStart();
    f->Refresh();
    EXPECT_GE(f->edDatabases->text().toInt(), 2);
    EXPECT_GE(f->edUsers->text().toInt(), 2);
    const auto find = &Root;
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
