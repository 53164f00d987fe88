// The InterBase administration windows on the main road: the real main window with the modules of
// the bin folder, the Firebird 3 test server registered as a user registers it and the embedded
// sample server of a first run. Each window is opened from the Enterprise Manager's popup menus
// and used with clicks and typing: backup then restore of a scratch database on every output
// setting (asked once at Run, the restored rows equal to the original's, the output file where
// asked), Cancel of a long backup, the question of a window that opens while another has the
// focus, the user manager with a scratch user, the server log, and the statistics grids.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>
#include <QtWidgets/QAbstractButton>

#include <Qsci/qsciscintilla.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "fEMBackup.h"
#include "fEMRestore.h"
#include "fIBDatabaseStatistics.h"
#include "fIBManagementBackupOptionsFrame.h"
#include "fIBManagementRestoreOptionsFrame.h"
#include "fIBNewUser.h"
#include "fIBProcessBackup.h"
#include "fIBServerLog.h"
#include "fIBUserManagement.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"
#include "uServiceProject.h"
#include "KSecretStore.h"

// Drives the administration windows of the running main window through clicks, menu choices and
// prepared answers to its prompts, and judges them by what they show and by the data they leave
// behind. The fixture starts the program with its servers registered, makes scratch databases over
// its own direct connections and finds the plug-in's windows by class name. Prompts do not wait
// for a person: they go to responders set beforehand, and their texts are kept in a list that
// tests clear before an action and count after it. Each test runs once per server kind, and some
// skip the embedded one. Cleanup ends the program first and then removes the databases, files and
// user that the test noted.
KLR_FB_TEST_PROGRAM();

namespace {

using klrroad::TMainRoad;
using klrtest::Env;

// First part of the menu path given to road.Choose: joined with '|' and an item it reads, for
// example, "Administration & Maintenance|Server Log...".
const QString kAdmin = QStringLiteral("Administration & Maintenance");  // "&&" in the caption, shown as "&"

// Where the road works: the Firebird 3 test server over TCP, or the in-process engine of the
// sample's "Local (embedded)" server
enum class TWhere { Server, Embedded };

// The module's windows are made by the plug-in's own copy of its classes: they are known here by
// their class names, never by this program's copies of the classes' type information
template <class T>
T* As(QObject* o) {
    // inherits() compares class names up the inheritance chain, so a derived class matches too,
    // and null or a foreign class gives null. The static_cast checks nothing itself: it relies on
    // the plug-in and this program being built from the same class declarations.
    return o && o->inherits(T::staticMetaObject.className()) ? static_cast<T*>(o) : nullptr;
}

// Becomes the last part of the test's name. GoogleTest accepts just letters, digits and
// underscores here, and the two values need different names.
std::string WhereName(const ::testing::TestParamInfo<TWhere>& info) {
    return info.param == TWhere::Server ? "Firebird3Server" : "Embedded";
}

// Shared base of the tests, with the server kind as parameter. A test that makes a file, database
// or user outside the helpers has to add it to the lists below, or it outlives the run.
class AdminRoad : public ::testing::TestWithParam<TWhere> {
protected:
    TMainRoad road;
    // Databases for TearDown to connect to and drop. Files that File() named are in m_files as
    // well, so a database that cannot be dropped still has its file removed.
    QStringList m_drop;
    QStringList m_files;
    // Name of the scratch user, empty in tests that make none. It is set before the user is
    // created, so that a test that fails in between is cleaned up as well.
    QString m_user;

    bool OnServer() const { return GetParam() == TWhere::Server; }
    QString User() const { return OnServer() ? Env("KLR_TEST_FB_USER") : QStringLiteral("SYSDBA"); }
    // Empty for the embedded engine, which makes TypeLogin leave the password field alone.
    QString Password() const { return OnServer() ? Env("KLR_TEST_FB_PASSWORD") : QString(); }

    void SetUp() override {
        // Leaves SetUp before anything is registered or started. GoogleTest then skips the test
        // body but still calls TearDown, so the cleanup has to cope with a road that was never
        // started.
        if (OnServer() && !TMainRoad::TestServerAvailable()) GTEST_SKIP() << "no Firebird test server";
        QString error;
        // An empty result means failure, with the reason in error. The sample is registered before
        // Start, the test server after it, since that one goes through the running program.
        ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
        road.Start();
        if (OnServer()) {
            ASSERT_TRUE(road.RegisterTestServer(&error)) << qPrintable(error);
        }
    }
    void TearDown() override {
        // The program ends before the cleanup: Firebird refuses to drop a database that another
        // connection still has open.
        road.Exit();
        if (!m_user.isEmpty() && OnServer()) {
            // A user left behind by a test that stopped half-way
            try {
                auto c = klrfbtest::NewServerConnection(ctInterBase, Env("KLR_TEST_FB_DATABASE"));
                c->Connect();
                // After a test that deleted its user this statement fails, because m_user stays
                // set. The empty handler makes that the normal, silent case.
                klrfbtest::Execute(c.get(), QStringLiteral("drop user ") + m_user);
            } catch (const std::exception&) {
            }
        }
        // Each database has its own try block, so one that was never created, such as the target
        // of a failed restore, does not keep the following ones from being dropped.
        for (const QString& f : m_drop) {
            try {
                auto c = Connection(f);
                c->Connect();
                c->DropDatabase();
            } catch (const std::exception&) {
            }
            QFile::remove(f);
        }
        // Covers backups and output files, and database files too; removing a file that is already
        // gone merely returns false.
        for (const QString& f : m_files) QFile::remove(f);
    }

    QString ServerCaption() const { return OnServer() ? TMainRoad::TestServerCaption() : QStringLiteral("Local (embedded)"); }
    // Gives a path for this test and notes it for removal; it creates nothing. With process id
    // 4711, tag "screen_bk" and extension "fbk" the name is road_admin_4711_screen_bk.fbk. The
    // process id keeps parallel runs apart. A file of that name is deleted at once, so asking
    // twice for the same tag and extension in one test would delete the first one's file.
    QString File(const QString& tag, const char* ext = "fdb") {
        const QString folder = OnServer() ? Env("KLR_TEST_FB_DBDIR") : road.Home();
        const QString f = QDir(folder).filePath(
            QStringLiteral("road_admin_%1_%2.%3").arg(QCoreApplication::applicationPid()).arg(tag, QLatin1String(ext)));
        QFile::remove(f);
        m_files << f;
        return f;
    }
    // Returns a connection that is not open yet: the caller sets its parameters and connects. It
    // is separate from the program's own connections, so what it reads is what the database really
    // holds.
    std::unique_ptr<TKLR_Connection> Connection(const QString& file) const {
        return OnServer() ? klrfbtest::NewServerConnection(ctInterBase, file) : klrfbtest::NewEmbeddedConnection(ctInterBase, file);
    }
    // A scratch database with `rows` rows in "Öl Tab", a mixed-case quoted name
    QString Scratch(const QString& tag, int rows) {
        const QString file = File(tag);
        auto c = Connection(file);
        KStringList params;
        // The whole create statement travels as the connection's parameters. They are emptied
        // again after CreateDatabase, so that Connect opens the new file as an ordinary database.
        params.Add(OnServer() ? klrfbtest::CreateDatabaseSql(file)
                              : QStringLiteral("create database '%1' user 'SYSDBA' page_size 8192 default character set UTF8").arg(file));
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        c->Connect();
        // Noted as soon as the database can be opened, so a failure in the statements below still
        // leads to its being dropped.
        m_drop << file;
        klrfbtest::Execute(c.get(), QStringLiteral("create table \"Öl Tab\" (ID integer not null primary key, S varchar(200))"));
        klrfbtest::Execute(c.get(), QStringLiteral("create index \"Öl S\" on \"Öl Tab\" (S)"));
        // Fills the table on the server side in one statement, IDs 0 to rows - 1. Row 7 holds
        // "Zeile 7 ", then 119 times "ä" and an "x", as lpad fills up to 120 characters. Even row
        // 59999 comes to 12 + 120 = 132 characters and fits the 200 of the column. The umlauts in
        // names and data make character set mistakes visible.
        klrfbtest::Execute(c.get(), QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                                   "insert into \"Öl Tab\" values (:i, 'Zeile ' || :i || ' ' || lpad('x', 120, 'ä')); "
                                                   "i = i + 1; end end")
                                        .arg(rows));
        // Closed before returning, so the window under test meets a database without a connection
        // of the test.
        c->Disconnect();
        return file;
    }
    // One text per row, such as "7:Zeile 7 ää...x". The fixed order by ID lets two databases be
    // compared as plain lists.
    QStringList Rows(const QString& file) const {
        auto c = Connection(file);
        c->Connect();
        const QStringList rows = klrfbtest::FirstColumn(c.get(), QStringLiteral("select ID || ':' || S from \"Öl Tab\" order by ID"));
        c->Disconnect();
        return rows;
    }

    // The server's node in the Enterprise Manager, and a choice of its popup menu
    QModelIndex ServerNode() { return road.Node(road.EnterpriseManagerTree(), {QStringLiteral("Servers"), ServerCaption()}); }
    // False when the server's node, the popup or the menu item is missing. True means the item was
    // chosen, not that its window is there: callers wait for that with WaitForWindow.
    bool ChooseOnServer(const QString& item) {
        const QModelIndex node = ServerNode();
        if (!node.isValid()) return false;
        QMenu* popup = road.RightClick(road.EnterpriseManagerTree(), node);
        return popup && road.Choose(popup, kAdmin + u'|' + item);
    }
    // Registers the scratch database under the server through its "Register Database..." wizard
    bool Register(const QString& file, const QString& alias) { return road.RegisterDatabase(ServerCaption(), file, alias, User(), Password()); }
    // Needs the database to be registered under this alias first, since the path through the tree
    // ends at the alias and not at the file name.
    bool ChooseOnDatabase(const QString& alias, const QString& item) {
        const QModelIndex node = road.Node(road.EnterpriseManagerTree(),
                                           {QStringLiteral("Servers"), ServerCaption(), QStringLiteral("Databases"), alias});
        if (!node.isValid()) return false;
        QMenu* popup = road.RightClick(road.EnterpriseManagerTree(), node);
        return popup && road.Choose(popup, kAdmin + u'|' + item);
    }
    // The MDI windows of a class, newest first
    template <class T>
    QList<T*> Windows() const {
        // Built anew at each call from the windows open now. The pointers are good only while
        // those windows stay open, so callers ask again after closing one. prepend turns the order
        // of MdiWindows round.
        QList<T*> found;
        for (QWidget* w : road.MdiWindows())
            if (T* t = As<T>(w)) found.prepend(t);
        return found;
    }
    template <class T>
    T* WaitForWindow() {
        // Gives the newest window of the class, or null when the wait runs out. A window of that
        // class left open from before satisfies it at once, so tests close old ones before they
        // wait for a new one.
        T* found = nullptr;
        road.WaitFor([&] {
            const QList<T*> all = Windows<T>();
            found = all.isEmpty() ? nullptr : all.first();
            return found != nullptr;
        });
        return found;
    }
    // Clicks the button that the toolbar made for the action instead of triggering the action. The
    // action must be on that very bar, as widgetForAction gives null otherwise.
    void Press(QToolBar* bar, QAction* action) { road.ClickWidget(bar->widgetForAction(action)); }
    // Counts the shown texts that contain the given text, case-sensitively, since the last
    // ClearShown. A count of exactly 1 therefore means something only if the list was cleared
    // before the action.
    int CountShown(const QString& text) const { return int(road.ShownTexts().filter(text).size()); }
    // Waits for the run window's end: its outcome asked, or its error line
    bool RunEnded(const QString& finished) {
        // True says that the run is over, not that it worked: an "ERROR: " line ends the wait too,
        // so that a failed run does not use up the two minutes. Callers check the count of the
        // finished message afterwards.
        return road.WaitFor(
            [&] {
                if (CountShown(finished) > 0) return true;
                for (TfrmIBProcessBackup* w : Windows<TfrmIBProcessBackup>())
                    if (w->memOutput->toPlainText().contains(QLatin1String("ERROR: "))) return true;
                return false;
            },
            120000);
    }
    // Goes into failure messages, so that a failed check shows what the backup or restore printed.
    QString RunWindowText() {
        QStringList texts;
        for (TfrmIBProcessBackup* w : Windows<TfrmIBProcessBackup>()) texts << w->memOutput->toPlainText();
        return texts.join(QStringLiteral("\n----\n"));
    }
    void CloseRunWindows() {
        // The window sits inside a QMdiSubWindow, and closing that frame takes both away. The
        // Settle after the loop lets the event loop finish the closing before the next window is
        // looked for.
        for (TfrmIBProcessBackup* w : Windows<TfrmIBProcessBackup>())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        road.Settle(100);
    }
    // Fills a new project's login as a user types it
    void TypeLogin(QLineEdit* user, QLineEdit* password) {
        road.ClickWidget(user);
        // The field may already hold text, so the check compares with the old text plus the name.
        // A key press handled twice would show up as doubled letters.
        const QString before = user->text();
        road.Type(user, User());
        EXPECT_EQ(user->text(), before + User()) << "typed once";
        if (!Password().isEmpty()) {
            road.ClickWidget(password);
            road.Type(password, Password());
        }
    }
    // The server's backup projects window with a new project of one file, filled in as a user
    // fills it; null when the window did not come
    TfrmEMBackup* NewBackupProject(const QString& name, const QString& db, const QString& backup, TVerboseOutput output) {
        // Stops at the first step that fails and returns null; otherwise the project is ready for
        // Run and has not been started. It sets the database name directly, whereas the test of
        // the output settings types it.
        if (!ChooseOnServer(QStringLiteral("Backup Projects..."))) return nullptr;
        TfrmEMBackup* projects = WaitForWindow<TfrmEMBackup>();
        if (!projects) return nullptr;
        Press(projects->tbMain, projects->aNew);
        road.Type(projects->cbProjects, name);
        auto* frame = As<TfrmIBManagementBackupOptionsFrame>(projects->OptionsFrame());
        if (!frame) return nullptr;
        frame->cbDatabase->setEditText(db);
        road.ClickWidget(frame->btnAddFile);
        // A new project has to start with no files, so one click on the add button makes exactly
        // one row, and its cells can be filled by fixed position.
        if (frame->grdFiles->rowCount() != 1) return nullptr;
        frame->grdFiles->item(0, 0)->setText(backup);
        frame->grdFiles->item(0, 1)->setText(QString());
        // The entries of the combo box have to be in the order of TVerboseOutput, because the enum
        // value is used as the index.
        frame->cbOutput->setCurrentIndex(int(output));
        TypeLogin(frame->edUserName, frame->edPassword);
        return projects;
    }
};

// ---- backup and restore ----------------------------------------------------------------------

TEST_P(AdminRoad, BackupThenRestoreOnEveryOutputSetting) {
    const QString db = Scratch(QStringLiteral("source"), 300);
    // Read before the first backup and compared with each of the four restored databases at the
    // end of its round.
    const QStringList original = Rows(db);
    ASSERT_EQ(original.size(), 300);
    const struct {
        // The short name keeps the rounds apart: it goes into file tags, project names, pictures
        // and the failure trace.
        TVerboseOutput output;
        const char* name;
    } settings[] = {{voScreen, "screen"}, {voFile, "file"}, {voScreenAndFile, "both"}, {voNone, "none"}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.name);
        const QString backup = File(QStringLiteral("%1_bk").arg(QLatin1String(setting.name)), "fbk");
        const QString restored = File(QStringLiteral("%1_rs").arg(QLatin1String(setting.name)));
        // File() notes the restored path for deletion, but the restore makes a real database of
        // it, so it is to be dropped as well. The ".log" names are derived by the windows and not
        // by File(), so they are added by hand.
        m_drop << restored;
        m_files << backup + QStringLiteral(".log") << restored + QStringLiteral(".log");
        // The two flags split the setting: voFile gives true and false, voScreenAndFile gives both
        // true, voNone gives both false. The checks below use them instead of naming each setting.
        const bool toFile = setting.output == voFile || setting.output == voScreenAndFile;
        const bool toScreen = setting.output == voScreen || setting.output == voScreenAndFile;

        // The backup projects window, a new project filled in, Run
        road.ClearShown();
        ASSERT_TRUE(ChooseOnServer(QStringLiteral("Backup Projects..."))) << qPrintable(road.NodeMiss());
        TfrmEMBackup* projects = WaitForWindow<TfrmEMBackup>();
        ASSERT_NE(projects, nullptr);
        EXPECT_TRUE(projects->isVisible() && qobject_cast<QMdiSubWindow*>(projects->parentWidget()));
        Press(projects->tbMain, projects->aNew);
        road.Type(projects->cbProjects, QStringLiteral("Road %1").arg(QLatin1String(setting.name)));
        auto* frame = As<TfrmIBManagementBackupOptionsFrame>(projects->OptionsFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->edServer->text(), ServerCaption()) << "New keeps the server's field";
        EXPECT_FALSE(frame->edProtocol->text().isEmpty()) << "and its protocol";
        road.ClickWidget(frame->cbDatabase);
        // Selects what the box holds, so that the typed path replaces it and is not added to it.
        frame->cbDatabase->lineEdit()->selectAll();
        road.Type(frame->cbDatabase, db);
        road.ClickWidget(frame->btnAddFile);
        ASSERT_EQ(frame->grdFiles->rowCount(), 1);
        frame->grdFiles->item(0, 0)->setText(backup);
        frame->grdFiles->item(0, 1)->setText(QString());
        frame->cbOutput->setCurrentIndex(int(setting.output));
        TypeLogin(frame->edUserName, frame->edPassword);
        EXPECT_EQ(frame->edUserName->text(), User()) << "the user name as typed, once";
        road.Picture(QStringLiteral("backup-project-%1").arg(QLatin1String(setting.name)));
        Press(projects->tbMain, projects->aRun);
        // Waits for either outcome; the count of "Backup finished." two checks further down tells
        // success from an error.
        ASSERT_TRUE(RunEnded(QStringLiteral("Backup finished."))) << qPrintable(road.ShownTexts().join(u'\n'));
        EXPECT_EQ(CountShown(QStringLiteral("Start running backup?")), 1) << "asked once, at Run";
        ASSERT_EQ(CountShown(QStringLiteral("Backup finished.")), 1) << qPrintable(RunWindowText());
        // Has force for the embedded engine alone. With the server, the server's process writes
        // the file, and this program may not be able to look at it.
        EXPECT_TRUE(QFileInfo(backup).size() > 0 || OnServer()) << "the backup file";
        EXPECT_EQ(QFile::exists(backup + QStringLiteral(".log")), toFile) << "the output file where asked";
        const QList<TfrmIBProcessBackup*> runs = Windows<TfrmIBProcessBackup>();
        // Checked before CloseRunWindows, because a window that stayed open without need would
        // otherwise go unnoticed. With output on the screen it has to stay, so that the lines can
        // be read.
        EXPECT_EQ(runs.size(), toScreen ? 1 : 0) << "a window without lines closes at the end";
        if (toScreen && !runs.isEmpty()) {
            EXPECT_TRUE(road.ShownInMdiArea(runs.first(), false));
            EXPECT_TRUE(runs.first()->memOutput->toPlainText().contains(QLatin1String("gbak:"))) << qPrintable(RunWindowText());
            EXPECT_FALSE(runs.first()->btnCancel->isEnabled());
            if (setting.output == voScreen) road.Picture(QStringLiteral("backup-screen-end"));
        }
        // Leaves no run window behind. The restore opens windows of the same class, and its count
        // of 0 or 1 would otherwise include the backup's.
        CloseRunWindows();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(projects->parentWidget())) sub->close();
        road.Settle(100);

        // The restore projects window, a new project of that file into a new database, Run
        road.ClearShown();
        // The shown texts were cleared again just before, so the counts below belong to the
        // restore and not to the backup of the same round.
        ASSERT_TRUE(ChooseOnServer(QStringLiteral("Restore Projects...")));
        TfrmEMRestore* restores = WaitForWindow<TfrmEMRestore>();
        ASSERT_NE(restores, nullptr);
        Press(restores->tbMain, restores->aNew);
        road.Type(restores->cbProjects, QStringLiteral("Road %1").arg(QLatin1String(setting.name)));
        auto* rframe = As<TfrmIBManagementRestoreOptionsFrame>(restores->OptionsFrame());
        ASSERT_NE(rframe, nullptr);
        EXPECT_EQ(rframe->edServer->text(), ServerCaption());
        road.ClickWidget(rframe->btnAddBackupFile);
        ASSERT_EQ(rframe->grdBackupFiles->rowCount(), 1);
        rframe->grdBackupFiles->item(0, 0)->setText(backup);
        road.ClickWidget(rframe->cbDatabase);
        rframe->cbDatabase->lineEdit()->selectAll();
        // The target does not exist at this point, as File() deleted any file of that name, so the
        // restore has to create it.
        road.Type(rframe->cbDatabase, restored);
        rframe->cbOutput->setCurrentIndex(int(setting.output));
        TypeLogin(rframe->edUserName, rframe->edPassword);
        Press(restores->tbMain, restores->aRun);
        ASSERT_TRUE(RunEnded(QStringLiteral("Restore finished."))) << qPrintable(road.ShownTexts().join(u'\n'));
        EXPECT_EQ(CountShown(QStringLiteral("Start running restore?")), 1);
        ASSERT_EQ(CountShown(QStringLiteral("Restore finished.")), 1) << qPrintable(RunWindowText());
        EXPECT_EQ(QFile::exists(restored + QStringLiteral(".log")), toFile);
        EXPECT_EQ(Windows<TfrmIBProcessBackup>().size(), toScreen ? 1 : 0);
        CloseRunWindows();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(restores->parentWidget())) sub->close();
        road.Settle(100);
        // Opens the restored database directly and compares IDs, texts and order with the 300 rows
        // read at the start, umlauts included.
        EXPECT_EQ(Rows(restored), original) << "the restored rows are the original's";
    }
}

// A long backup on "Screen": lines while it runs, Cancel enabled, and Cancel ends it
TEST_P(AdminRoad, CancelOfALongBackupEndsItAndSaysSo) {
    // 60000 rows of up to 132 characters are close to 8 million characters, so that the backup is
    // still running when the timer gets to click Cancel.
    const QString db = Scratch(QStringLiteral("big"), 60000);
    TfrmEMBackup* projects = NewBackupProject(QStringLiteral("Road cancel"), db, File(QStringLiteral("big_bk"), "fbk"), voScreen);
    ASSERT_NE(projects, nullptr);
    road.ClearShown();
    TfrmIBProcessBackup* run = nullptr;
    // The timer's lambda holds these by reference. They are declared before the timer, so the
    // timer is destroyed first, even when an ASSERT leaves the test early.
    bool cancelled = false, midRun = false;
    // The run reads on the main thread: what the user sees mid-run is looked at from its events
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!run) {
            const QList<TfrmIBProcessBackup*> all = Windows<TfrmIBProcessBackup>();
            run = all.isEmpty() ? nullptr : all.first();
        }
        // Nothing happens before the run has started or once Cancel was clicked, so the button is
        // clicked once at most.
        if (!run || cancelled || !run->Running()) return;
        // An empty document already counts as one block, so five blocks mean that output has
        // reached the window while the run goes on.
        if (run->memOutput->document()->blockCount() < 5) return;
        // Taken before the click, since Cancel ends the run and with it the state that is to be
        // seen.
        midRun = run->btnCancel->isEnabled() && run->pbBusy->isVisible();
        road.Picture(QStringLiteral("backup-screen-midrun"));
        // Set ahead of the click: if the click handles events and the timer fires again, the
        // second call returns at the guard above.
        cancelled = true;
        road.ClickWidget(run->btnCancel);
    });
    poll.start(20);
    Press(projects->tbMain, projects->aRun);
    // All three conditions are needed: without cancelled, a run that ended before the click would
    // pass for a cancelled one. The window can still be read afterwards because screen output
    // keeps it open.
    ASSERT_TRUE(road.WaitFor([&] { return run && cancelled && !run->Running(); }, 120000)) << qPrintable(RunWindowText());
    poll.stop();
    EXPECT_TRUE(midRun) << "Cancel enabled and the progress shown while it ran";
    EXPECT_TRUE(run->memOutput->toPlainText().contains(QLatin1String("ERROR: Cancelled by the user."))) << qPrintable(RunWindowText());
    EXPECT_EQ(CountShown(QStringLiteral("Backup finished.")), 0);
    EXPECT_FALSE(run->btnCancel->isEnabled());
}

// A run window opened while another window has the focus asks at once, and only once
TEST_P(AdminRoad, TheQuestionOfANewRunWindowComesAtOnce) {
    const QString db = Scratch(QStringLiteral("ask"), 10);
    TfrmEMBackup* projects = NewBackupProject(QStringLiteral("Road ask"), db, File(QStringLiteral("ask_bk"), "fbk"), voScreen);
    ASSERT_NE(projects, nullptr);
    // The first question is answered No: the window stays idle, nothing else is asked
    road.ClearShown();
    // Prepared before Run is pressed, as the question can come while the click is still being
    // handled. It serves the first question; the second one, near the end, has to let the backup
    // run.
    road.AnswerMessage(QStringLiteral("Start running backup?"), mrNo);
    Press(projects->tbMain, projects->aRun);
    // The short wait proves that the question comes promptly. The longer one that follows would
    // catch a second question raised by a late timer or focus event.
    road.Settle(30);
    EXPECT_EQ(CountShown(QStringLiteral("Start running backup?")), 1) << "asked at once";
    road.Settle(300);
    EXPECT_EQ(CountShown(QStringLiteral("Start running backup?")), 1) << "and not again by itself";
    // A click elsewhere does not bring the old question back, nor does another window's turn
    road.ClickWidget(road.EnterpriseManagerTree());
    // The tree took the focus from the run window. The count must stay at 1 here, and also after
    // the click on the projects window, which is a change between windows of the MDI area.
    road.Settle(200);
    EXPECT_EQ(CountShown(QStringLiteral("Start running backup?")), 1);
    road.ClickWidget(projects->pcMain);
    road.Settle(200);
    EXPECT_EQ(CountShown(QStringLiteral("Start running backup?")), 1);
    // The user comes back to the run window: asked again, and it runs
    TfrmIBProcessBackup* run = WaitForWindow<TfrmIBProcessBackup>();
    // Answering No must not have closed the window, as the rest of the test goes on with this same
    // one.
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(road.ShownInMdiArea(run, false));
    road.ClickWidget(run->memOutput);
    ASSERT_TRUE(RunEnded(QStringLiteral("Backup finished.")));
    // The list was not cleared in between, so 2 is the question answered No plus the one raised by
    // coming back to the window.
    EXPECT_EQ(CountShown(QStringLiteral("Start running backup?")), 2);
}

// ---- users, log and statistics -----------------------------------------------------------------

TEST_P(AdminRoad, TheUserManagerListsCreatesChangesAndDropsAUser) {
    // The in-process engine would open the machine's security database, which the running
    // server holds and authenticates every other program's logins with
    if (!OnServer()) GTEST_SKIP() << "the embedded engine shares the running server's security database";
    // In capitals because Firebird stores unquoted names that way. The list then shows exactly
    // this text, and the unquoted "drop user" in TearDown finds the same user.
    const QString user = QStringLiteral("ROAD_%1").arg(QCoreApplication::applicationPid());
    m_user = user;
    ASSERT_TRUE(ChooseOnServer(QStringLiteral("User Manager...")));
    TfrmIBUserManagement* w = WaitForWindow<TfrmIBUserManagement>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(road.ShownInMdiArea(w));
    // Takes w by reference because w is pointed at a second window later on; the same lambda then
    // reads that one. Column 0 holds the user name.
    auto rows = [&w] {
        QStringList r;
        for (int i = 0; i < w->lvUsers->topLevelItemCount(); ++i) r << w->lvUsers->topLevelItem(i)->text(0);
        return r;
    };
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(QStringLiteral("SYSDBA")); }))
        << qPrintable(road.ShownTexts().join(u'\n'));
    // New User, filled in and OK
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        // Answers both the new and the edit dialog, told apart by the user name field, which is
        // read-only when editing. A new user thus gets the last name "Road", an edited one
        // "Änderung". Returning false leaves other prompts unanswered by this responder.
        auto* d = As<TfrmIBNewUser>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !d) return false;
        if (!d->edUserName->isReadOnly()) d->edUserName->setText(user);
        d->edPassword->setText(QStringLiteral("Pw-1"));
        d->edConfirm->setText(QStringLiteral("Pw-1"));
        d->edFirstName->setText(QStringLiteral("Zoë"));
        d->edLastName->setText(d->edUserName->isReadOnly() ? QStringLiteral("Änderung") : QStringLiteral("Road"));
        // Runs the dialog's own check of its fields, so input it rejects ends as a cancel and the
        // user never appears in the list.
        a.result = d->CheckAndAccept() ? mrOk : mrCancel;
        return true;
    });
    road.ClearShown();
    Press(w->findChild<QToolBar*>(), w->actNewUser);
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(user); })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("not attached")).size(), 0);
    road.Picture(QStringLiteral("user-manager-new-user"));
    // Edit: the last name changed on the server
    w->SelectUser(user);
    // The edit works on the selected row, so SelectUser has to come before the press. The
    // responder set for the new user answers this dialog too.
    Press(w->findChild<QToolBar*>(), w->actEditUser);
    road.Settle(100);
    EXPECT_EQ(w->lvUsers->currentItem()->text(3), QStringLiteral("Änderung"));
    // Read back from the server by a new window
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    // The old window must be gone before the next wait, or WaitForWindow could hand it back and
    // nothing would be read anew.
    road.Settle(100);
    ASSERT_TRUE(ChooseOnServer(QStringLiteral("User Manager...")));
    w = WaitForWindow<TfrmIBUserManagement>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(user); }));
    // Delete, after the warning
    w->SelectUser(user);
    road.ClearShown();
    Press(w->findChild<QToolBar*>(), w->actDeleteUser);
    ASSERT_TRUE(road.WaitFor([&] { return !rows().contains(user); })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(CountShown(QStringLiteral("Are you sure you want to delete user ") + user), 1);
}

TEST_P(AdminRoad, TheServerLogShowsTheServersLines) {
    if (!OnServer()) GTEST_SKIP() << "the embedded engine keeps its log in the client's folder; the server road shows it";
    ASSERT_TRUE(ChooseOnServer(QStringLiteral("Server Log...")));
    TfrmIBServerLog* w = WaitForWindow<TfrmIBServerLog>();
    ASSERT_NE(w, nullptr) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    // An empty Scintilla editor already has one line, so more than one means text has arrived.
    // Loading() has to be over as well, or the text could be read half-way.
    ASSERT_TRUE(road.WaitFor([&] { return !w->Loading() && w->memLog->lines() > 1; }, 60000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    // What a log holds depends on the server's past, so any one of the three marks is enough. The
    // beginning of the text is printed when none is found.
    EXPECT_TRUE(w->Text().contains(QLatin1String("INET/inet_error")) || w->Text().contains(QLatin1String("Firebird")) ||
                w->Text().contains(QLatin1String("\t")))
        << qPrintable(w->Text().left(400));
    road.Picture(QStringLiteral("server-log"));
}

TEST_P(AdminRoad, StatisticsFillEveryColumnTheTextHas) {
    const QString db = Scratch(QStringLiteral("stats"), 500);
    ASSERT_TRUE(Register(db, QStringLiteral("Road statistics"))) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(ChooseOnDatabase(QStringLiteral("Road statistics"), QStringLiteral("Database Statistics...")))
        << qPrintable(road.NodeMiss());
    TfrmIBDatabaseStatistics* w = WaitForWindow<TfrmIBDatabaseStatistics>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(road.ShownInMdiArea(w));
    Press(w->tbMain, w->actGetStatistics);
    ASSERT_TRUE(road.WaitFor([&] { return w->grdTables->rowCount() > 0; }, 60000)) << qPrintable(road.ShownTexts().join(u'\n'));
    // Stays -1 when no row has the name, which the ASSERT below turns into a failure before the
    // row is used. The grid has to show the name as stored, mixed case and without quotes.
    int row = -1;
    for (int i = 0; i < w->grdTables->rowCount(); ++i)
        if (w->grdTables->item(i, 0) && w->grdTables->item(i, 0)->text() == QStringLiteral("Öl Tab")) row = i;
    ASSERT_GE(row, 0);
    // Goes by the grid's own column count, so a column added later is checked too. A cell of
    // blanks counts as empty.
    for (int c = 0; c < w->grdTables->columnCount(); ++c)
        EXPECT_FALSE(w->grdTables->item(row, c)->text().trimmed().isEmpty()) << "table column " << c;
    // The index grid follows the selected table, so the row is selected before the indices are
    // looked at.
    w->grdTables->setCurrentCell(row, 0);
    road.Settle(50);
    // The table has at least two indices: the one Firebird makes for the primary key, and "Öl S".
    ASSERT_GE(w->grdIndices->rowCount(), 2);
    for (int r = 0; r < w->grdIndices->rowCount(); ++r)
        for (int c = 0; c < w->grdIndices->columnCount(); ++c)
            EXPECT_FALSE(w->grdIndices->item(r, c)->text().trimmed().isEmpty()) << "index row " << r << " column " << c;
    w->pcStatistics->setCurrentIndex(1);
    road.Picture(QStringLiteral("statistics-grid"));
}

// The server's registration properties: one page, with OK and Cancel and none of the wizard's
// steps, and the kept password shown as kept
TEST_P(AdminRoad, TheServerPropertiesAreOnePageWithTheKeptPassword) {
    if (!OnServer()) GTEST_SKIP() << "the embedded server keeps no password";
    // Filled by the responder while the dialog is at hand and checked after it, as the dialog may
    // no longer exist by then.
    QStringList visible;
    QString password;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = qobject_cast<QWizard*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !wizard || !wizard->inherits("TfrmServerLogin")) return false;
        // isVisible() is true only for buttons of a window that is shown, so the wizard is shown
        // for the look at it and hidden again before the answer.
        wizard->show();
        road.Settle(50);
        // The buttons are asked in this fixed order, so the expected list also fixes that OK comes
        // before Cancel. Removing '&' turns a caption such as "&OK" into "OK".
        for (auto which : {QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton,
                           QWizard::CustomButton1, QWizard::CustomButton2})
            if (QAbstractButton* b = wizard->button(which); b && b->isVisible()) visible << b->text().remove(u'&');
        if (auto* e = wizard->findChild<QLineEdit*>(QStringLiteral("edPassword"))) password = e->text();
        road.Picture(QStringLiteral("server-properties"));
        wizard->hide();
        // Ends with Cancel, so that looking at the properties does not change the registration.
        a.result = mrCancel;
        return true;
    });
    const QModelIndex node = ServerNode();
    ASSERT_TRUE(node.isValid());
    QMenu* popup = road.RightClick(road.EnterpriseManagerTree(), node);
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Registration Properties...")));
    road.Settle(100);
    EXPECT_EQ(visible, QStringList({QStringLiteral("OK"), QStringLiteral("Cancel")}));
    EXPECT_EQ(password, Env("KLR_TEST_FB_PASSWORD")) << "the kept password";
}

// The program started again with no password kept: the User Manager asks for the login before
// anything else (a cancelled login opens nothing and says nothing more), then lists the users
TEST_P(AdminRoad, AfterARestartTheUserManagerAsksForTheLoginFirstThenListsTheUsers) {
    if (!OnServer()) GTEST_SKIP() << "the embedded engine checks no password";
    // The rest works on the restarted program. Tree nodes and windows from before the restart must
    // not be used, so the server's node is looked up again.
    ASSERT_NE(road.Restart(), nullptr);
    ASSERT_TRUE(ServerNode().isValid()) << qPrintable(road.NodeMiss());
    TMainRoad::TLoginSeen cancelled;
    // The last argument makes this answer a cancel. What the login showed is written through the
    // pointer, so the variable has to live as long as the answer may be used.
    road.AnswerLogin(QString(), &cancelled, true);
    road.ClearShown();
    ASSERT_TRUE(ChooseOnServer(QStringLiteral("User Manager...")));
    ASSERT_TRUE(road.WaitFor([&] { return cancelled.Asked > 0; }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    road.Settle(300);
    EXPECT_EQ(cancelled.ShownBefore, 0u) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(cancelled.UserShown, User());
    EXPECT_EQ(cancelled.PasswordShown, QString()) << "no password was kept";
    // The login itself is the one thing shown: neither an error nor a second question may follow
    // the cancel.
    EXPECT_EQ(road.Shown().size(), 1u) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(Windows<TfrmIBUserManagement>().isEmpty());

    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(Password(), &seen);
    road.ClearShown();
    ASSERT_TRUE(ChooseOnServer(QStringLiteral("User Manager...")));
    TfrmIBUserManagement* w = WaitForWindow<TfrmIBUserManagement>();
    ASSERT_NE(w, nullptr) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    auto rows = [&w] {
        QStringList r;
        for (int i = 0; i < w->lvUsers->topLevelItemCount(); ++i) r << w->lvUsers->topLevelItem(i)->text(0);
        return r;
    };
    // Compared without regard to case, as the configured name may be in small letters while the
    // server lists it in capitals.
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(User(), Qt::CaseInsensitive); })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(seen.Asked, 1);
    EXPECT_EQ(seen.ShownBefore, 0u) << "the login before any error: " << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(seen.UserShown, User());
    EXPECT_EQ(road.Shown().size(), 1u) << qPrintable(road.ShownTexts().join(u'\n'));
    // The login typed is the session's only: a save of the registrations keeps no password
    TKLR_ServerRegistration* server = ServerProjectManager()->ServerByHostAndType(ctInterBase, klrfbtest::ServerName());
    // Looks at the stored registration behind the windows. Its password must be empty although the
    // session has just logged in with one.
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->Password.isEmpty());
    // Saves on purpose: a password that found its way into the registration would reach the secret
    // store now, where the next lines look for it.
    ServerProjectManager()->Save();
    const TSecretAnswer kept = SecretStore()->Read(TServerProjectManager::PasswordSecretKey(server->ID));
    // Passes both when the store has no entry and when the entry is empty.
    EXPECT_FALSE(kept.Ok() && !kept.Secret.isEmpty()) << "the typed password went to the secret store";
    // Kept for the session: the window again asks nothing
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    road.Settle(100);
    ASSERT_TRUE(ChooseOnServer(QStringLiteral("User Manager...")));
    w = WaitForWindow<TfrmIBUserManagement>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return rows().contains(User(), Qt::CaseInsensitive); }));
    // The same counter as before, so still 1 means that the second opening used the login kept for
    // the session.
    EXPECT_EQ(seen.Asked, 1);
    road.Picture(QStringLiteral("user-manager-after-restart"));
}

// Connect As with a wrong password: the server's message comes at once, the dialog stays with
// the password emptied and the user name and role kept; the right password then connects
TEST_P(AdminRoad, AWrongPasswordIsToldAtOnceAndTheRightOneThenConnects) {
    if (!OnServer()) GTEST_SKIP() << "the embedded engine checks no password";
    const QString db = Scratch(QStringLiteral("login"), 3);
    const QString alias = QStringLiteral("Road login");
    ASSERT_TRUE(Register(db, alias)) << qPrintable(road.ShownTexts().join(u'\n'));
    // The responder returns a bool, and GoogleTest's ASSERT macros need a void function. It
    // therefore records what it sees here, and the checks come after the dialog is over.
    struct TSeen {
        bool dialog = false, keptOpen = false;
        QString messageAtOnce, passwordAfter, userAfter, roleAfter;
    } seen;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        // Other prompts, such as the message about the wrong password, are not answered here.
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBSLogin")) return false;
        seen.dialog = true;
        QDialog* d = r.dialog;
        auto* user = d->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        auto* password = d->findChild<QLineEdit*>(QStringLiteral("edPassword"));
        auto* role = d->findChild<QLineEdit*>(QStringLiteral("edRole"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("btnOK"));
        if (!user || !password || !role || !ok) return false;
        d->show();
        road.Settle(50);
        // A wrong password typed over the kept one, and a role typed too
        road.ClickWidget(password);
        // Selecting everything makes the wrong password replace the kept one; added to its end it
        // would be a different test.
        password->selectAll();
        road.Type(password, QStringLiteral("not-the-password"));
        road.ClickWidget(role);
        road.Type(role, QStringLiteral("RDB$ADMIN"));
        // Remembers how many prompts there were, so that the loop after the click looks only at
        // those the click caused. Had the click caused several messages, the last one would be
        // kept.
        const size_t before = road.Shown().size();
        road.ClickWidget(ok);
        for (size_t i = before; i < road.Shown().size(); ++i)
            if (road.Shown()[i].Kind == KPromptRequest::Message) seen.messageAtOnce = road.Shown()[i].Text;
        // A dialog still visible with result 0 has not been accepted. This is read before the
        // second attempt changes it.
        seen.keptOpen = d->isVisible() && d->result() == 0;
        seen.passwordAfter = password->text();
        seen.userAfter = user->text();
        seen.roleAfter = role->text();
        road.Picture(QStringLiteral("login-after-a-wrong-password"));
        // The right one: the dialog closes with OK
        road.ClickWidget(role);
        // The role has been checked by now and is taken out, so the second login goes without one.
        role->clear();
        road.ClickWidget(password);
        // Typed without selecting first, because the failed attempt should have emptied the field.
        // Text left in it would spoil the password, and the connection would fail.
        road.Type(password, Password());
        road.ClickWidget(ok);
        // The dialog may end with Qt's own Accepted or with mrOk; both count as success. Anything
        // else is passed on as a cancel, and no navigator opens.
        a.result = d->result() == QDialog::Accepted || d->result() == mrOk ? mrOk : mrCancel;
        d->hide();
        return true;
    });
    const QModelIndex node =
        road.Node(road.EnterpriseManagerTree(), {QStringLiteral("Servers"), ServerCaption(), QStringLiteral("Databases"), alias});
    ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(road.EnterpriseManagerTree(), node);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect As..."))) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
    ASSERT_TRUE(road.WaitFor([&] { return seen.dialog; }, 10000));
    EXPECT_TRUE(seen.messageAtOnce.contains(QLatin1String("password"), Qt::CaseInsensitive)) << qPrintable(seen.messageAtOnce);
    EXPECT_TRUE(seen.keptOpen);
    EXPECT_EQ(seen.passwordAfter, QString());
    EXPECT_EQ(seen.userAfter, User());
    EXPECT_EQ(seen.roleAfter, QStringLiteral("RDB$ADMIN"));
    // Connected: the database's navigator comes up on it
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; }, 30000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    // Just the one message of the wrong attempt mentions the password, so the right one went
    // through without a complaint.
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("password"), Qt::CaseInsensitive).size(), 1)
        << qPrintable(road.ShownTexts().join(u'\n'));
}

// Runs each test for both kinds, under names such as
// Road/AdminRoad.TheServerLogShowsTheServersLines/Firebird3Server. Tests that need a real server
// skip themselves under "Embedded".
INSTANTIATE_TEST_SUITE_P(Road, AdminRoad, ::testing::Values(TWhere::Server, TWhere::Embedded), WhereName);

}  // namespace
