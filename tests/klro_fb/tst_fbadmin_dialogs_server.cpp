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
#include "KlrIBFamilyDialogServer.h"
#include "KlrTcpRelay.h"
#include "fFBCreateDatabase.h"
#include "fFBManServerConnectionsFrame.h"
#include "fFBManagementForm.h"
#include "fFBRegisterDB.h"
#include "fFBServerLoginFrame.h"
#include "fIBSForm.h"
#include "uKLR_DB.h"
#include "uServerProjectManager.h"

// The tests drive the real administration windows through the fixture FBAdminServer, which adds a
// connections window and a clock moved by hand to the shared family fixture. TFBAdminModule names
// the Firebird window classes for that fixture, so that the login, registration and failed
// creation cases need one call here, while the longer tests open and fill their windows
// themselves. Messages raised by a window are read from shown, which a good run leaves empty.
// Handlers, clocks and recorders have to be in place before the window call they observe, because
// that call already does the work.
KLR_FB_TEST_PROGRAM();

using namespace fbadmin;

namespace fbadmin_server {

QString Env(const char* name) { return klrtest::Env(name); }

// Serves as a template argument only: the fixture picks the window classes by these alias names,
// so an alias has to keep its name even when the class behind it changes.
struct TFBAdminModule : fbreg::TFBModule {
    using LoginFrame = TfrmFBServerLoginFrame;
    using RegisterWizard = TfrmFBRegisterDB;
    using CreateWizard = TfrmFBCreateDatabase;
    static constexpr const char* ScratchPrefix = "fbadmin";
};

class FBAdminServer : public klrtest::TFamilyDialogServerTest<TFBAdminModule> {
protected:
    void TearDown() override {
        // The window goes before the base fixture is torn down, because it still refers to the
        // server registration and to the clock in this object. When no window was opened, or it
        // has already been destroyed, the pointer is null and the delete does nothing.
        delete window.data();
        TFamilyDialogServerTest::TearDown();
    }
    // The server connections window on s, started, its refresh on the test's clock
    TfrmFBManagementForm* OpenConnections(TFBServerRegistration* s) {
        auto* w = KLR_CreateForm<TfrmFBManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), s);
        // Stored before Start, so that TearDown still deletes the window when Start throws.
        window = w;
        // The lambda reads now afresh at each call, so adding to now moves the window's time on
        // without waiting. It is set before Start so that a refresh is timed from the test's clock
        // and not from the real one.
        w->SetClock([this] { return now; });
        w->Start();
        return w;
    }

    // Milliseconds: the tests add 31 * 1000 for 31 seconds. Only the differences matter to them,
    // not the starting value.
    qint64 now = 1000000;
    QPointer<TfrmFBManagementForm> window;
};

}  // namespace fbadmin_server

using namespace fbadmin_server;

TEST_F(FBAdminServer, AGoodAndAWrongLoginThroughThePage) { LoginCase(); }

TEST_F(FBAdminServer, RegisteringWithAGoodAndAWrongPathAndTheDefaultCharsets) {
    RegisterCase({QStringLiteral("UTF8"), QStringLiteral("WIN1258")});
}

TEST_F(FBAdminServer, RegisteringADatabaseOfTheInProcessEngine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("embedded \u00fc.fdb"));
    // Disconnected at once, so that the wizard opens a database which this test no longer holds
    // open.
    klrfbtest::NewEmbeddedDatabase(ctFirebird, file)->Disconnect();
    TFBServerRegistration* s = dynamic_cast<TFBServerRegistration*>(manager->CreateNewServerProject(
        QStringLiteral("(local)"), QStringLiteral("Local"), QStringLiteral("SYSDBA"), QString(), QString(), QString(), true, 0,
        ibaSuperServer, ctFirebird));
    ASSERT_TRUE(s);
    // Set before RegisterDatabase, which runs the wizard as a dialog and comes back only once this
    // handler has finished it.
    onDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmFBRegisterDB*>(d);
        w->edDatabase->setText(file);
        // Setting the text from code does not count as finished editing in Qt, so the step that
        // follows leaving the field is called by hand. The character set is read afterwards, since
        // it is looked up in the database at that path.
        w->DatabaseExit();
        w->GetDefaultCharset();
        EXPECT_EQ(w->cbCharset->currentText(), QStringLiteral("UTF8"));
        return Finish(d);
    };
    klrfb::TDatabaseRegistration* d = TfrmFBRegisterDB::RegisterDatabase(s);
    ASSERT_TRUE(d);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    // The alias is the file name without its folder, with the blank and the non-ASCII letter kept.
    EXPECT_EQ(d->Alias, QStringLiteral("embedded \u00fc.fdb"));
    EXPECT_EQ(d->GetCharset(), QStringLiteral("UTF8"));
}

TEST_F(FBAdminServer, ADatabaseOverTwoFilesIsCreatedReadBackRegisteredAndConnected) {
    TFBServerRegistration* s = TestServer();
    ASSERT_TRUE(s);
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctFirebird));
    QStringList items;
    // Collects the monitored statements for the password check further down. Without a monitor the
    // list stays empty.
    if (monitor) monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    int logins = 0;
    s->OnDatabaseLogin = [&](TKLR_ServerRegistration*, TKLR_AvailableDatabaseConnection*, const QString&, const QString&,
                             const QString&) { ++logins; };
    const QString primary = File(QStringLiteral("two files \u00fc"));
    // Replaces the last four characters, so the name from File has to end in a point and three
    // letters: "two files ü.fdb" becomes "two files ü.fb1".
    const QString secondary = primary.left(primary.size() - 4) + QStringLiteral(".fb1");
    // Files left by an interrupted run would stand in the way of the creation. Removing a file
    // that does not exist merely returns false.
    QFile::remove(primary);
    QFile::remove(secondary);
    // Only the primary file is listed, because dropping a database takes its secondary files with
    // it.
    m_drop << primary;
    TfrmFBCreateDatabase w(nullptr, s);
    w.edPrimaryFile->setText(primary);
    w.PrimaryFileExit();
    w.cbPageSize->setCurrentIndex(w.cbPageSize->findText(QStringLiteral("16384")));
    w.edLength->setText(QStringLiteral("400"));
    w.grdFiles->setItem(0, 0, new QTableWidgetItem(secondary));
    // The window works out the start page itself: the first file takes pages 1 to 400, so the
    // second begins at 400 + 1 = 401.
    EXPECT_EQ(w.grdFiles->item(0, 1)->text(), QStringLiteral("401"));
    w.cbCharset->setCurrentIndex(w.cbCharset->findText(QStringLiteral("UTF8")));
    // -1 is neither Accepted (1) nor Rejected (0). If done stops at an error and leaves the window
    // open, the result stays -1 and the message below prints what was shown.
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
    // Trimmed because the catalogue pads this column with blanks to its full length.
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select trim(rdb$character_set_name) from rdb$database")),
              QStringList{QStringLiteral("UTF8")});
    // rdb$files does not list the primary file, so a database over two files gives a single row.
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select trim(rdb$file_name) from rdb$files")), QStringList{secondary})
        << "the non-ASCII letter of the secondary name kept";
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(secondary));
}

TEST_F(FBAdminServer, AFailedCreationShowsTheServersErrorAndNoPassword) { FailedCreationCase(); }

TEST_F(FBAdminServer, TheConnectionsWindowOverTwoAttachmentsOfOneDatabaseAndASecondDatabase) {
    const QString one = Scratch(QStringLiteral("conn1")), two = Scratch(QStringLiteral("conn2"));
    Attach(one);
    Attach(one);
    Attach(two);
    // Called before the window opens, because the frame already reads the server during Start.
    ReadOwnDatabasesOnly<TfrmFBManServerConnectionsFrame>();
    TFBServerRegistration* s = TestServer();
    ASSERT_TRUE(s);
    auto* w = OpenConnections(s);
    auto* f = qobject_cast<TfrmFBManServerConnectionsFrame*>(w->Frame());
    ASSERT_TRUE(f);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GE(f->edDatabases->text().toInt(), 2);
    QTreeWidgetItem* first = Root(f->vtPerDatabase, one);
    ASSERT_TRUE(first);
    // The text counts attachments, not different names: two calls of Attach(one) give "(2 users)",
    // the single one for the other database the singular "(1 user)".
    EXPECT_EQ(first->data(0, TfrmIBFManServerConnectionsFrame::StaticTextRole).toString(), QStringLiteral("(2 users)"));
    ASSERT_EQ(first->childCount(), 2);
    // The server keeps user names written without quotes in upper case.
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
    // 31 seconds on the test's clock are enough for Check to find the refresh due.
    now += 31 * 1000;
    EXPECT_TRUE(w->RefreshThread()->Check());
    // Looked up again instead of using second, since a refresh may replace the tree items and
    // leave old pointers dangling.
    ASSERT_TRUE(Root(f->vtPerDatabase, two));
    EXPECT_TRUE(Root(f->vtPerDatabase, two)->isExpanded());
    // The collapsed node shows that the refresh restores each state and does not simply expand
    // everything.
    EXPECT_FALSE(Root(f->vtPerDatabase, one)->isExpanded());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(FBAdminServer, TheServerCutDuringARefreshShowsOneErrorAndEndsTheAutomaticRefresh) {
    const QString one = Scratch(QStringLiteral("cut"));
    Attach(one);
    ReadOwnDatabasesOnly<TfrmFBManServerConnectionsFrame>();
    klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
    // Firebird takes host/port as a server name, which leads the window through the relay instead
    // of straight to the server.
    TFBServerRegistration* s = TestServer(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    ASSERT_TRUE(s);
    auto* w = OpenConnections(s);
    auto* f = qobject_cast<TfrmFBManServerConnectionsFrame*>(w->Frame());
    ASSERT_TRUE(f);
    ASSERT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    // Proves that reading worked before the cut, so that the later error can only come from the
    // lost connection.
    ASSERT_TRUE(Root(f->vtPerDatabase, one)) << "read through the relay";

    relay.Cut();
    now += 31 * 1000;
    EXPECT_TRUE(w->RefreshThread() && w->RefreshThread()->Check());
    ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(shown[0].contains(Env("KLR_TEST_FB_PASSWORD")));
    now += 31 * 1000;
    // The automatic refresh may end in two ways: the refresh object is gone, or it is still there
    // and Check declines. Testing the pointer first keeps the call valid in both.
    EXPECT_TRUE(!w->RefreshThread() || !w->RefreshThread()->Check()) << "no further refresh";
    EXPECT_EQ(shown.size(), 1) << "one error";
    // The window stays usable: its controls answer, and it closes
    ASSERT_TRUE(window);
    w->edRefresh->setValue(5);
    EXPECT_EQ(w->edRefresh->value(), 5);
    f->pcMain->setCurrentIndex(1);
    EXPECT_EQ(f->pcMain->currentIndex(), 1);
    EXPECT_TRUE(w->close());
}
