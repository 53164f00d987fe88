// The administration windows of a family module on the Firebird 3 test server, each case on
// scratch databases of its own (named with the module's prefix): backup to two files and restore
// (new and replace), failures, the server gone mid-backup (a relay that cuts both ends), cancel
// ending the server's work, statistics for each option, properties, forced shutdown and restart,
// sweep, validation, server users and the server log. The module's record `M` names its
// registration test (RegistrationTest), Server, Registration, BackupProject, its windows
// (ProcessBackup, DatabaseStatistics, DBProperties, ShutdownDatabase, DBValidation,
// UserManagement, ServerLog), its ConnectionType and ScratchPrefix; a program that runs the relay
// case defines KLR_IBXIB_HELPER.
#pragma once

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTcpRelay.h"
#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBDatabaseStatistics.h"
#include "fIBNewUser.h"
#include "fIBProcessBackup.h"
#include "fIBServerLog.h"
#include "fIBShutdownDatabase.h"
#include "fIBUserManagement.h"
#include "uBackupProject.h"
#include "uKLR_Statement.h"
#include "uRestoreProject.h"
#include "KlrIBFamilyServicesSupport.h"

namespace klrtest {

// The cases are plain methods, not TEST_F bodies, so that each module's own fixture can derive
// from this one and call them. Scratch paths come from File, which notes them for TearDown;
// databases are noted in m_drop besides. The using declarations are needed because the base class
// depends on M, and unqualified names are not looked up in such a base.
template <class M>
class TFamilyAdminServerTest : public ibservices::TAdminTestT<typename M::RegistrationTest> {
protected:
    using Base = ibservices::TAdminTestT<typename M::RegistrationTest>;
    using TServer = typename M::Server;
    using TRegistration = typename M::Registration;
    using Base::Asked;
    using Base::Database;
    using Base::manager;
    using Base::prompter;
    static QString Env(const char* name) { return klrtest::Env(name); }
    template <class F>
    static bool WaitFor(F condition, int ms = 5000) { return ibservices::WaitFor(condition, ms); }

    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        Base::SetUp();
        // Each question gets its own default answer. Cases that need another answer install their
        // own handler, or set it to null and push the answer beforehand.
        prompter.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            return a;
        });
    }
    // Databases are dropped through the server first, and what is left of their files is removed
    // after. A failed connect or drop is swallowed, since a case may have ended before its
    // database existed or while it was unusable, and the remaining files must still be cleared.
    // The paths in m_drop are in m_files too, so they are removed twice, which does no harm.
    void TearDown() override {
        for (const QString& f : m_drop) {
            try {
                auto c = klrfbtest::NewServerConnection(M::ConnectionType, f);
                c->Connect();
                c->DropDatabase();
            } catch (const Exception&) {
            }
            QFile::remove(f);
        }
        for (const QString& f : m_files) QFile::remove(f);
        Base::TearDown();
    }
    // The name is made of prefix, process id, tag and extension: tag "bk1" with "fbk" in process
    // 1234 gives <prefix>_1234_bk1.fbk. The process id keeps parallel runs apart, but one tag and
    // extension used twice in a case mean the same file. Whatever an earlier run left under the
    // name is removed at once. The cases also read these files directly, so the folder must be one
    // that both the server and this machine see.
    QString File(const QString& tag, const char* ext = "fdb") {
        const QString f = QDir(Env("KLR_TEST_FB_DBDIR"))
                              .filePath(QStringLiteral("%1_%2_%3.%4").arg(QLatin1String(M::ScratchPrefix)).arg(QCoreApplication::applicationPid()).arg(tag, QLatin1String(ext)));
        QFile::remove(f);
        m_files << f;
        return f;
    }
    // A scratch database with `rows` rows in table T, disconnected
    QString Scratch(const QString& tag, int rows = 100) {
        const QString file = File(tag);
        auto c = klrfbtest::NewServerConnection(M::ConnectionType, file);
        klrfbtest::CreateDatabaseAndConnect(c.get(), file);
        // Noted only after the database was created, so a failed create leaves nothing to drop.
        m_drop << file;
        klrfbtest::Execute(c.get(), QStringLiteral("create table T (ID integer not null primary key, S varchar(200))"));
        // The loop runs on the server in one statement, which spares a round trip per row. IDs
        // start at 0, so 100 rows get 0 to 99, and S is padded on the left to 150 characters.
        klrfbtest::Execute(c.get(), QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                     "insert into T values (:i, lpad('x', 150, 'y')); i = i + 1; end end")
                          .arg(rows));
        // No attachment of the test's own may stay open: the shutdown and validation cases and the
        // search for service attachments depend on it.
        c->Disconnect();
        return file;
    }
    std::unique_ptr<TKLR_Connection> Connect(const QString& file) {
        auto c = klrfbtest::NewServerConnection(M::ConnectionType, file);
        c->Connect();
        return c;
    }
    // The alias takes the next number of m_servers, which Db counts up as well, so aliases do not
    // repeat within a case: the first server becomes "Test server 1" and its database "Scratch 2".
    // The host can be replaced.
    TServer* TestServer(const QString& host = klrfbtest::ServerName()) {
        auto* s = dynamic_cast<TServer*>(manager->CreateNewServerProject(
            host, QStringLiteral("Test server %1").arg(++m_servers), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"),
            QString(), QString(), false, 2, ibaSuperServer, M::ConnectionType));
        s->Password = Env("KLR_TEST_FB_PASSWORD");
        return s;
    }
    TRegistration* Db(TServer* s, const QString& file) {
        TRegistration* d = Database(s, QStringLiteral("Scratch %1").arg(++m_servers), file);
        d->UserName = Env("KLR_TEST_FB_USER");
        d->Password = Env("KLR_TEST_FB_PASSWORD");
        return d;
    }
    // `host` may name a relay instead of the server, while `db` stays the path as the server knows
    // it.
    std::unique_ptr<TIBBackupProject> Backup(const QString& db, const QStringList& files, const QString& host = klrfbtest::ServerName()) {
        auto p = std::make_unique<typename M::BackupProject>();
        p->SetHostname(host);
        p->SetProtocol(2);
        p->SetUsername(Env("KLR_TEST_FB_USER"));
        p->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        p->SetDatabase(db);
        // Each file but the last gets a size of 64K, and the last takes the rest. With two files
        // the first is limited and the second is not; a single file has no limit.
        for (int i = 0; i < files.size(); ++i) p->AddFile(files[i], i + 1 < files.size() ? QStringLiteral("64K") : QString());
        return p;
    }
    // Replacing is not switched on here, so a restore onto an existing database is refused until
    // the case calls SetOverWrite(true).
    std::unique_ptr<TRestoreProject> Restore(const QStringList& files, const QString& db) {
        auto p = std::make_unique<TRestoreProject>();
        p->SetHostname(klrfbtest::ServerName());
        p->SetProtocol(2);
        p->SetUsername(Env("KLR_TEST_FB_USER"));
        p->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        p->SetDatabase(db);
        for (const QString& f : files) p->AddFile(f);
        return p;
    }
    // Runs a window's service after answering its question; answers its output
    QString RunWindow(TfrmIBProcessBackup* w) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Comes back when the run is over, so the text read next is the whole output. Events are
        // handled meanwhile, which the timers of the cancel and relay cases rely on.
        w->DoActivate();
        return w->memOutput->toPlainText();
    }
    // The same, with Cancel clicked once the window shows three lines
    QString RunWindowAndCancel(TfrmIBProcessBackup* w) {
        // Polls every 10 ms, because the click has to come while RunWindow is still inside the
        // run. The button must be enabled too, since clicking a disabled one does nothing. The
        // service has to be slow enough that the third line appears before its end.
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (w->memOutput->blockCount() >= 3 && w->btnCancel->isEnabled()) w->btnCancel->click();
        });
        press.start(10);
        const QString out = RunWindow(w);
        press.stop();
        return out;
    }
    // The attachments of a database that no client process opened (a service's own)
    QStringList ServiceAttachments(const QString& file) {
        // Each call opens a new connection and transaction, because the monitoring tables keep
        // showing the same snapshot within a transaction; polling on an old one would never see a
        // change. The query leaves out this connection, the engine's own attachments and those
        // that name a client process. What remains is the work a service does inside the server.
        auto c = Connect(file);
        return klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$attachment_id from mon$attachments where mon$attachment_id <> "
                                            "current_connection and mon$system_flag = 0 and mon$remote_process is null"));
    }
    QStringList m_drop, m_files;
    int m_servers = 0;

    // ---- the cases -----------------------------------------------------------------------------

    void BackupToTwoFilesThenRestoreNewAndReplace() {
        // The 2000 rows must make the backup larger than the 64K of the first file, or the second
        // would stay empty and the size checks below would fail.
        const QString db = Scratch(QStringLiteral("bk"), 2000);
        const QString f1 = File(QStringLiteral("bk1"), "fbk"), f2 = File(QStringLiteral("bk2"), "fbk");
        auto backup = Backup(db, {f1, f2});
        std::unique_ptr<typename M::ProcessBackup> w(new typename M::ProcessBackup(nullptr, *backup));
        const QString out = RunWindow(w.get());
        EXPECT_TRUE(out.contains(QStringLiteral("gbak:"))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("ERROR: "))) << out.toStdString();
        // The outcome names the first file and its size, as the server's folder is this machine's
        EXPECT_EQ(Asked().filter(QStringLiteral("Backup finished.\n") + f1 + QStringLiteral(" (")).size(), 1)
            << Asked().join(u'|').toStdString();
        // The output may show the service's parameters but not the login's password.
        EXPECT_FALSE(out.contains(Env("KLR_TEST_FB_PASSWORD")));
        EXPECT_GT(QFileInfo(f1).size(), 0);
        EXPECT_LE(QFileInfo(f1).size(), 65536) << "the first file holds at most its size";
        EXPECT_GT(QFileInfo(f2).size(), 0);
        // A second activation asks nothing
        const int asked = prompter.Count();
        w->DoActivate();
        EXPECT_EQ(prompter.Count(), asked);

        const QString restored = File(QStringLiteral("rs"));
        // Noted before the restore starts, so that a restore that breaks off halfway is dropped as
        // well.
        m_drop << restored;
        auto restore = Restore({f1, f2}, restored);
        std::unique_ptr<typename M::ProcessBackup> r(new typename M::ProcessBackup(nullptr, *restore));
        const QString rout = RunWindow(r.get());
        EXPECT_FALSE(rout.contains(QStringLiteral("ERROR: "))) << rout.toStdString();
        EXPECT_EQ(Asked().filter(QStringLiteral("Restore finished.\n") + restored).size(), 1);
        {
            // The block closes this connection before the next restore: replacing a database needs
            // it free of other attachments.
            auto c = Connect(restored);
            EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select count(*) from T")), QStringList(QStringLiteral("2000")));
        }
        // Again onto the same file: refused without replace, done with it
        std::unique_ptr<typename M::ProcessBackup> again(new typename M::ProcessBackup(nullptr, *restore));
        EXPECT_TRUE(RunWindow(again.get()).contains(QStringLiteral("ERROR: ")));
        // The same project is used again with replace switched on; the page size is set explicitly
        // and read back from the database at the end.
        restore->SetOverWrite(true);
        restore->SetPageSize(QStringLiteral("8192"));
        std::unique_ptr<typename M::ProcessBackup> replace(new typename M::ProcessBackup(nullptr, *restore));
        const QString rep = RunWindow(replace.get());
        EXPECT_FALSE(rep.contains(QStringLiteral("ERROR: "))) << rep.toStdString();
        auto c = Connect(restored);
        EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select count(*) from T")), QStringList(QStringLiteral("2000")));
        EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$page_size from mon$database")), QStringList(QStringLiteral("8192")));
    }

    void NoOutputFinishesAndFailuresEndInErrorLines() {
        const QString db = Scratch(QStringLiteral("bkq"));
        auto quiet = Backup(db, {File(QStringLiteral("q"), "fbk")});
        // Silences the service's lines only. The window's own opening line, "Backing up" with the
        // database, is still expected.
        quiet->SetVerboseOutput(voNone);
        std::unique_ptr<typename M::ProcessBackup> w(new typename M::ProcessBackup(nullptr, *quiet));
        const QString said = RunWindow(w.get());
        EXPECT_FALSE(said.contains(QStringLiteral("gbak:"))) << "no lines of the service: " << said.toStdString();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Backing up ") + db)) << said.toStdString();
        EXPECT_EQ(Asked().filter(QStringLiteral("Backup finished.")).size(), 1);
        // Forgets the report of the quiet backup, so that the check after the loop sees just what
        // the two failing ones asked.
        prompter.Clear();
        // A path the server cannot write, and a wrong password
        auto unwritable = Backup(db, {QStringLiteral("/proc/no/such/dir/x.fbk")});
        auto wrong = Backup(db, {File(QStringLiteral("w"), "fbk")});
        // The wrong password is looked for in the output as well, to show that a refused login
        // does not print what was typed.
        wrong->SetPassword(QStringLiteral("wrong-Pässword"));
        for (TIBBackupProject* p : {unwritable.get(), wrong.get()}) {
            std::unique_ptr<typename M::ProcessBackup> f(new typename M::ProcessBackup(nullptr, *p));
            const QString out = RunWindow(f.get());
            EXPECT_TRUE(out.contains(QStringLiteral("ERROR: "))) << out.toStdString();
            EXPECT_FALSE(out.contains(QStringLiteral("wrong-Pässword")));
            EXPECT_FALSE(out.contains(Env("KLR_TEST_FB_PASSWORD")));
            // A failed run must leave the window closable and not count as still running.
            EXPECT_TRUE(f->close());
        }
        EXPECT_TRUE(Asked().filter(QStringLiteral("Backup finished.")).isEmpty());
    }

    void TheServerGoneMidBackupEndsInAnError() {
        const QString db = Scratch(QStringLiteral("gone"), 5000);
        klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
        // Slowed down so that the window still has lines to come when the timer cuts the
        // connection; at full speed the backup could be over before the third line.
        relay.Slow(64, 30);
        auto p = Backup(db, {File(QStringLiteral("gone"), "fbk")}, QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
        std::unique_ptr<typename M::ProcessBackup> w(new typename M::ProcessBackup(nullptr, *p));
        QTimer cut;
        QObject::connect(&cut, &QTimer::timeout, [&] {
            // Runs again on each tick until the timer is stopped, so Cut has to bear being called
            // on a connection that is already cut.
            if (w->memOutput->blockCount() >= 3) relay.Cut();
        });
        cut.start(10);
        const QString out = RunWindow(w.get());
        cut.stop();
        const QStringList lines = out.split(u'\n');
        EXPECT_GE(lines.size(), 3);
        // The leading line break asks for the error on a line of its own, after output that had
        // already arrived.
        EXPECT_TRUE(out.contains(QStringLiteral("\nERROR: "))) << out.toStdString();
        EXPECT_FALSE(Asked().contains(QStringLiteral("Backup finished.")));
        // Losing the connection must end the run as seen by the window, not just print an error.
        EXPECT_FALSE(w->Running());
        EXPECT_TRUE(w->close()) << "the window stays usable";
        // The server's own work goes on without its client; wait for it before the drop
        WaitFor([&] { return ServiceAttachments(db).isEmpty(); }, 60000);
    }

    void CancelEndsTheServersWorkNotOnlyTheReading() {
        const QString db = Scratch(QStringLiteral("cancel"), 20000);
        const QString file = File(QStringLiteral("cancel"), "fbk");
        // This relay lives in the test's own process, unlike the one in the next case. That leaves
        // the server's view of the client recognisable, and Cancel can find the attachment that
        // does the backup.
        klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
        relay.Slow(32, 40);
        auto p = Backup(db, {file}, QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
        std::unique_ptr<typename M::ProcessBackup> w(new typename M::ProcessBackup(nullptr, *p));
        const QString out = RunWindowAndCancel(w.get());
        // endsWith also shows that nothing was added after the cancel message.
        EXPECT_TRUE(out.endsWith(QStringLiteral("\nERROR: Cancelled by the user."))) << out.toStdString();
        EXPECT_FALSE(Asked().contains(QStringLiteral("Backup finished.")));
        // The server no longer works on it: its attachment is gone and the file is not written on
        EXPECT_TRUE(WaitFor([&] { return ServiceAttachments(db).isEmpty(); }, 5000));
        // -1 means there is no file. Missing before and after compares equal, while a file that
        // turns up in between has a size of 0 or more and fails the check.
        const qint64 size = QFileInfo(file).exists() ? QFileInfo(file).size() : -1;
        QThread::msleep(500);
        EXPECT_EQ(QFileInfo(file).exists() ? QFileInfo(file).size() : -1, size);
        // A wait that is expected to run out: for another 500 ms the file must not pass 1,000,000
        // bytes, which a backup still at work on 20000 rows could reach.
        EXPECT_FALSE(WaitFor([&] { return QFileInfo(file).size() > 1000000; }, 500));
    }

    // Through a relay another program runs, the server sees that program's address: nothing tells
    // the backup's attachment apart from other work of the login, so Cancel ends nothing, says so,
    // and the server finishes the backup
    void CancelThroughAnotherProgramsRelayEndsNothingAndSaysTheServerGoesOn() {
        const QString db = Scratch(QStringLiteral("cancelrelay"), 20000);
        const QString file = File(QStringLiteral("cancelrelay"), "fbk");
        QProcess relay;
        // The helper's path is pasted into a string literal at compile time, so KLR_IBXIB_HELPER
        // must be defined as a quoted string. The helper is told the server's host and port and
        // answers with the port it listens on.
        relay.start(QStringLiteral(KLR_IBXIB_HELPER), {QStringLiteral("relay"), Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_PORT")});
        ASSERT_TRUE(relay.waitForStarted(10000));
        // waitForReadyRead reports new data only and would miss a line that is already in the
        // buffer, hence the second test with canReadLine.
        ASSERT_TRUE(WaitFor([&] { return relay.waitForReadyRead(50) || relay.canReadLine(); }, 10000));
        const QString port = QString::fromUtf8(relay.readLine()).trimmed();
        ASSERT_TRUE(port.startsWith(QLatin1String("PORT "))) << port.toStdString();
        // Cuts the five characters of "PORT " off: "PORT 40123" leaves 40123.
        auto p = Backup(db, {file}, QStringLiteral("127.0.0.1/") + port.mid(5));
        std::unique_ptr<typename M::ProcessBackup> w(new typename M::ProcessBackup(nullptr, *p));
        const QString out = RunWindowAndCancel(w.get());
        EXPECT_TRUE(out.endsWith(QStringLiteral(
            "\nERROR: Cancelled by the user. The server goes on with the backup; it cannot be stopped from here.")))
            << out.toStdString();
        EXPECT_FALSE(Asked().contains(QStringLiteral("Backup finished.")));
        // The backup runs to its end on the server
        EXPECT_TRUE(WaitFor([&] { return ServiceAttachments(db).isEmpty(); }, 120000));
        // Since Cancel stopped nothing, the file has to be there with content once the server's
        // attachment is gone.
        EXPECT_GT(QFileInfo(file).size(), 0);
        // The end of its input is the helper's signal to stop; the wait keeps it from outliving
        // the case.
        relay.closeWriteChannel();
        EXPECT_TRUE(relay.waitForFinished(10000));
    }

    // Calls the service directly, without window or relay. Nothing slows the backup here, so it
    // takes 200000 rows to keep it busy until the cancel.
    void CancelServerWorkOnADirectConnectionEndsTheServiceAttachment() {
        const QString db = Scratch(QStringLiteral("direct"), 200000);
        const QString file = File(QStringLiteral("direct"), "fbk");
        TIBBackupService s;
        TIBServiceLogin login;
        login.ServerName = klrfbtest::ServerName();
        login.UserName = Env("KLR_TEST_FB_USER");
        login.Password = Env("KLR_TEST_FB_PASSWORD");
        IBPrepareService(s, login);
        s.SetDatabaseName(db);
        s.BackupFile().Add(file);
        s.SetVerbose(true);
        s.Attach();
        // The local port has to be known before the start: it belongs to the connection that
        // CancelServerWork ends.
        EXPECT_FALSE(s.AttachPorts().isEmpty()) << "the service connection's local port is known";
        s.ServiceStart();
        // Null lines count 0, so the loop goes on until five lines have really come. By then the
        // backup has opened its attachment to the database.
        for (int i = 0; i < 5;) i += s.GetNextLine().isNull() ? 0 : 1;
        ASSERT_FALSE(ServiceAttachments(db).isEmpty()) << "the backup works on an attachment of its own";
        s.CancelServerWork();
        // Both must hold as soon as CancelServerWork returns. There is no waiting here, unlike in
        // the window's cancel case, so the call itself has to see the server's work to its end.
        EXPECT_FALSE(s.GetActive());
        EXPECT_TRUE(ServiceAttachments(db).isEmpty());
        const qint64 size = QFileInfo(file).exists() ? QFileInfo(file).size() : -1;
        QThread::msleep(500);
        EXPECT_EQ(QFileInfo(file).exists() ? QFileInfo(file).size() : -1, size) << "the file is not written on";
    }

    void StatisticsForEachOptionGiveTextOrTheServersError() {
        const QString db = Scratch(QStringLiteral("stats"), 500);
        TRegistration* d = Db(TestServer(), db);
        std::unique_ptr<typename M::DatabaseStatistics> w(new typename M::DatabaseStatistics(nullptr, d));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // One window serves the five options in turn, so results of one option could linger into
        // the next; the checks below look for that.
        for (QRadioButton* rb : {w->rbUserTables, w->rbSystemTables, w->rbHeaderPage, w->rbLogPage, w->rbTableInfo}) {
            SCOPED_TRACE(rb->text().toStdString());
            rb->setChecked(true);
            QString error;
            try {
                w->GetStatistics();
            } catch (const Exception& e) {
                // A server may refuse an option, and that is accepted here. The user tables are
                // the exception, checked further down: they must succeed.
                error = e.Message();
            }
            if (error.isEmpty()) {
                EXPECT_TRUE(w->memText->toPlainText().contains(QStringLiteral("Database header page information")))
                    << w->memText->toPlainText().toStdString();
            } else {
                EXPECT_FALSE(error.trimmed().isEmpty());
                // After an error the text must be empty, or the window would show the previous
                // option's statistics under the new choice.
                EXPECT_TRUE(w->memText->toPlainText().isEmpty());
            }
            if (rb == w->rbHeaderPage && error.isEmpty()) {
                EXPECT_EQ(w->grdTables->rowCount(), 0);
            }
            if (rb == w->rbUserTables) {
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
                // The scratch database has one table, T, and one index, the one behind its primary
                // key.
                ASSERT_EQ(w->grdTables->rowCount(), 1);
                EXPECT_EQ(w->grdTables->item(0, 0)->text(), QStringLiteral("T"));
                EXPECT_EQ(w->grdIndices->rowCount(), 1);
            }
            // Checked after errors too: a thrown exception must not leave the window marked as
            // working.
            EXPECT_FALSE(w->Working());
        }
    }

    void PropertiesReadOnlyKeepsReadOnlyAcrossADialectChange() {
        const QString db = Scratch(QStringLiteral("props"));
        TRegistration* d = Db(TestServer(), db);
        {
            // Description with a quote and non-ASCII text, on Firebird's COMMENT ON DATABASE
            KModalDialog<typename M::DBProperties> p(new typename M::DBProperties(nullptr, d, nullptr));
            p->GetProperties();
            // No connection was handed in (the last constructor argument is null), so the dialog
            // has to open one of its own.
            EXPECT_TRUE(p->OwnsConnection());
            EXPECT_EQ(p->cbDialect->currentText(), QStringLiteral("3"));
            EXPECT_FALSE(p->chkReadOnly->isChecked());
            // A single quote ends an SQL literal unless it is doubled, so this text arrives whole
            // only if the dialog escapes it.
            p->memDescription->setPlainText(QStringLiteral("  Bob's \"db\" – äöü  "));
            p->ApplyChanges();
        }
        {
            // The inner block closes the connection at its end, because the next step changes the
            // access mode and needs the database to itself.
            auto c = Connect(db);
            EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select rdb$description from rdb$database")),
                      QStringList(QStringLiteral("Bob's \"db\" – äöü")));
        }
        // Make it read-only through the service, then change the dialect in the dialog
        {
            TIBConfigService s;
            IBPrepareService(s, IBDatabaseServiceLogin(d));
            s.SetDatabaseName(db);
            s.Attach();
            s.SetReadOnly(true);
            // SetReadOnly only starts the change on the server; without the wait the dialog below
            // could load the old state.
            IBWaitWhileRunning(s, 10);
            s.Detach();
        }
        {
            KModalDialog<typename M::DBProperties> p(new typename M::DBProperties(nullptr, d, nullptr));
            p->GetProperties();
            EXPECT_TRUE(p->chkReadOnly->isChecked());
            EXPECT_TRUE(p->ReadOnlyAtLoad());
            // The database starts with dialect 3 and the first entry is dialect 1. Both results
            // are wanted afterwards: the new dialect stored and the read-only mode still on.
            p->cbDialect->setCurrentIndex(0);
            EXPECT_TRUE(p->DialectChanged);
            p->ApplyChanges();
        }
        auto c = Connect(db);
        EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$read_only from mon$database")), QStringList(QStringLiteral("1")));
        EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$sql_dialect from mon$database")), QStringList(QStringLiteral("1")));
        // Frees the database for the change of access mode that follows.
        c->Disconnect();
        // Writable again for the drop
        TIBConfigService s;
        IBPrepareService(s, IBDatabaseServiceLogin(d));
        s.SetDatabaseName(db);
        s.Attach();
        s.SetReadOnly(false);
        IBWaitWhileRunning(s, 10);
    }

    void OkWithoutAChangeRunsNoServiceAndDisconnects() {
        const QString db = Scratch(QStringLiteral("nochange"));
        TRegistration* d = Db(TestServer(), db);
        // Set up before the dialog so that services made from here on are counted. The database
        // connection itself goes to the test server as usual.
        ibservices::TFakeServices fake;
        KModalDialog<typename M::DBProperties> p(new typename M::DBProperties(nullptr, d, nullptr));
        p->GetProperties();
        p->ApplyChanges();
        // Zero services made shows that ApplyChanges compares with what was loaded and does not
        // simply write each field back.
        EXPECT_EQ(fake.Log.Made, 0);
        EXPECT_FALSE(p->OwnsConnection());
    }

    void ForcedShutdownRefusesAttachmentsAndRestartAdmitsThem() {
        const QString db = Scratch(QStringLiteral("shut"));
        TRegistration* d = Db(TestServer(), db);
        // SYSDBA and the owner may still attach to a shut-down database: try as another user
        const QString user = QStringLiteral("KLRSHUT_%1").arg(QCoreApplication::applicationPid());
        {
            auto c = Connect(db);
            // "create or alter" also copes with a user of the same name that an earlier run left
            // behind.
            klrfbtest::Execute(c.get(), QStringLiteral("create or alter user %1 password 'Pw-1'").arg(user));
        }
        // Removes the user however the case ends, including the early return of a failed ASSERT.
        // It runs before TearDown, while there is still a database to connect to. Exceptions are
        // swallowed because one that leaves a destructor ends the program.
        struct TDropUser {
            QString file, user;
            ~TDropUser() {
                try {
                    auto c = klrfbtest::NewServerConnection(M::ConnectionType, file);
                    c->Connect();
                    klrfbtest::Execute(c.get(), QStringLiteral("drop user ") + user);
                } catch (const Exception&) {
                }
            }
        } dropUser{db, user};
        // Makes a new login on each call. The connection returned is a temporary in the checks
        // below, so it is closed at the end of the statement and does not hold up the shutdown.
        auto connectAsUser = [&] {
            auto c = klrfbtest::NewServerConnection(M::ConnectionType, db);
            c->SetUserName(user);
            c->SetPassword(QStringLiteral("Pw-1"));
            c->Connect();
            return c;
        };
        // Shows that the login works beforehand, so that the refusal later can be put down to the
        // shutdown.
        EXPECT_NO_THROW(connectAsUser());
        KModalDialog<typename M::ShutdownDatabase> dialog(new typename M::ShutdownDatabase);
        prompter.SetHandler(nullptr);
        // The pushed answer closes the dialog that Execute shows without shutting anything down.
        // Execute is needed to tell the dialog its database; the case then sets the fields and
        // calls DoShutdown itself.
        prompter.Push(mrCancel);
        dialog->Execute(d);
        dialog->cbShutdownType->setCurrentIndex(2);
        // No grace period, since no attachment is left to wait for.
        dialog->seTimeout->setValue(0);
        ASSERT_TRUE(dialog->DoShutdown()) << Asked().join(u'|').toStdString();
        EXPECT_EQ(Asked().last(), IBShutdownDoneText(dialog->ShutdownState()));
        EXPECT_THROW(connectAsUser(), Exception);
        BringDatabaseOnline(d);
        EXPECT_EQ(Asked().last(), QStringLiteral("The database has been restarted and is ready for public use."));
        EXPECT_NO_THROW(connectAsUser());
        // Online again: bringing it online once more is the server's error, shown
        BringDatabaseOnline(d);
        // The error's wording is the server's, so the case only asks that it is not the success
        // message.
        EXPECT_NE(Asked().last(), QStringLiteral("The database has been restarted and is ready for public use."));
    }

    void SweepWaitsUntilTheServerHasSwept() {
        const QString db = Scratch(QStringLiteral("sweep"));
        TServer* s = TestServer();
        TRegistration* d = Db(s, db);
        // Has to return after the sweep has ended on the server, not once it was started: the
        // completion message must already be the last one.
        SweepDatabase(d);
        EXPECT_EQ(Asked().last(), QStringLiteral("Database sweep completed!"));
        // A database that is not there: the server's error, no message
        prompter.Clear();
        // File only reserves a name and removes leftovers; no database is created there, so the
        // sweep has nothing to attach to.
        TRegistration* missing = Db(s, File(QStringLiteral("missing")));
        EXPECT_THROW(SweepDatabase(missing), Exception);
        EXPECT_FALSE(Asked().contains(QStringLiteral("Database sweep completed!")));
    }

    void ValidationOfACleanDatabaseAndWithAnotherAttachment() {
        const QString db = Scratch(QStringLiteral("valid"));
        TRegistration* d = Db(TestServer(), db);
        std::unique_ptr<typename M::DBValidation> w(new typename M::DBValidation(nullptr, d));
        w->show();
        // The third step enters the result page, and the validation runs on the way in.
        for (int i = 0; i < 3; ++i) w->next();
        EXPECT_EQ(w->memValidation->toPlainText(), QStringLiteral("No errors found."));
        w->back();
        // Going back and forward must run the validation again, with a result that replaces the
        // old text and is not appended to it.
        w->next();
        EXPECT_EQ(w->memValidation->toPlainText(), QStringLiteral("No errors found.")) << "again after Back";
        // Another attachment open: the server refuses, and says so
        auto other = Connect(db);
        w->back();
        prompter.Clear();
        w->next();
        // A refused validation keeps the wizard on the options page, where the user can try again
        // once the other attachment is gone.
        EXPECT_EQ(w->currentId(), TfrmIBDBValidation::pgValidationOptions);
        ASSERT_FALSE(Asked().isEmpty());
        EXPECT_FALSE(Asked().last().isEmpty());
        EXPECT_NE(w->memValidation->toPlainText(), QStringLiteral("No errors found."));
    }

    void UsersAddLoginModifyChangePasswordAndDelete() {
        // Users belong to the whole server and not to a scratch database, so the process id keeps
        // parallel runs from sharing one.
        const QString name = QStringLiteral("KLRADM_%1").arg(QCoreApplication::applicationPid());
        // Clean-up for a case that ends early. When the case runs to its end the user is already
        // deleted, and the server's error about that is swallowed.
        struct TDrop {
            QString name;
            ~TDrop() {
                try {
                    TIBSecurityService s;
                    TIBServiceLogin login;
                    login.ServerName = klrfbtest::ServerName();
                    login.UserName = klrtest::Env("KLR_TEST_FB_USER");
                    login.Password = klrtest::Env("KLR_TEST_FB_PASSWORD");
                    IBPrepareService(s, login);
                    s.Attach();
                    s.SetUserName(name);
                    s.DeleteUser();
                    IBWaitWhileRunning(s, 10);
                } catch (const Exception&) {
                }
            }
        } drop{name};
        QString lastError;
        // Tries the login against the service manager, so no database is needed. Any failure
        // answers false, and its text stays in lastError for the message of a failed check.
        auto canLogIn = [&lastError](const QString& user, const QString& password) {
            TIBServerProperties p;
            TIBServiceLogin login;
            login.ServerName = klrfbtest::ServerName();
            login.UserName = user;
            login.Password = password;
            IBPrepareService(p, login);
            try {
                p.Attach();
                p.FetchVersionInfo();
                return true;
            } catch (const Exception& e) {
                lastError = e.Message();
                return false;
            }
        };
        TServer* s = TestServer();
        std::unique_ptr<typename M::UserManagement> w(new typename M::UserManagement(nullptr, s));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Activate();
        auto answer = [this](const QString& user, const QString& password) {
            // Captured by value: the handler is called later, from NewUser or EditUser, when the
            // references passed to `answer` may be gone.
            prompter.SetHandler([user, password](const KPromptRequest& r) {
                KPromptAnswer a;
                a.result = r.defaultResult;
                if (r.kind == KPromptRequest::Dialog) {
                    // Cancel unless the user dialog accepts the input: a dialog of another kind,
                    // or entries that CheckAndAccept turns down, must not be stored.
                    a.result = mrCancel;
                    if (auto* dlg = qobject_cast<TfrmIBNewUser*>(r.dialog)) {
                        // The name can only be typed for a new user. When editing it is read-only,
                        // which is why the later calls pass an empty name.
                        if (!dlg->edUserName->isReadOnly()) dlg->edUserName->setText(user);
                        dlg->edPassword->setText(password);
                        dlg->edConfirm->setText(password);
                        dlg->edFirstName->setText(QStringLiteral("Zoë"));
                        dlg->edLastName->setText(QStringLiteral("O'Neil"));
                        if (dlg->CheckAndAccept()) a.result = mrOk;
                    }
                }
                return a;
            });
        };
        answer(name, QStringLiteral("Pw-1"));
        w->NewUser();
        EXPECT_TRUE(canLogIn(name, QStringLiteral("Pw-1"))) << lastError.toStdString() << Asked().join(u'|').toStdString();
        w->SelectUser(name);
        // An ASSERT, because the edits that follow work on the selected user and would otherwise
        // change someone else's account.
        ASSERT_EQ(w->SelectedUser(), name);
        // Names only: the placeholder keeps the password
        answer(QString(), cIBPasswordPlaceholder);
        w->EditUser();
        // The placeholder in both password fields means "unchanged", so it must not have been
        // stored as the new password.
        EXPECT_TRUE(canLogIn(name, QStringLiteral("Pw-1")));
        {
            // Reads the names back through a service of its own, so the check rests on what the
            // server stored and not on the window's list.
            TIBSecurityService list;
            IBPrepareService(list, IBServerServiceLogin(s));
            list.Attach();
            list.DisplayUsers();
            bool found = false;
            for (int i = 0; i < list.GetUserInfoCount(); ++i)
                if (list.GetUserInfo(i).UserName == name) {
                    found = true;
                    EXPECT_EQ(list.GetUserInfo(i).FirstName, QStringLiteral("Zoë"));
                    EXPECT_EQ(list.GetUserInfo(i).LastName, QStringLiteral("O'Neil"));
                }
            EXPECT_TRUE(found);
        }
        answer(QString(), QStringLiteral("Pw-2"));
        w->EditUser();
        EXPECT_TRUE(canLogIn(name, QStringLiteral("Pw-2")));
        // The old password must be refused, or the change would merely have added a second way in.
        EXPECT_FALSE(canLogIn(name, QStringLiteral("Pw-1")));
        // SYSDBA cannot be deleted
        w->SelectUser(QStringLiteral("SYSDBA"));
        // The last message is the window's own fixed text, so the refusal comes before any
        // question about deleting.
        w->DeleteUser();
        EXPECT_EQ(Asked().last(), QStringLiteral("Cannot delete the SYSDBA user!"));
        w->SelectUser(name);
        // Without the handler the pushed answer counts: deleting needs an explicit Yes, which the
        // question's default might not be.
        prompter.SetHandler(nullptr);
        prompter.Push(mrYes);
        w->DeleteUser();
        EXPECT_FALSE(canLogIn(name, QStringLiteral("Pw-2")));
        // The window's list must have been refreshed after the deletion, not just the server's.
        for (int i = 0; i < w->lvUsers->topLevelItemCount(); ++i) EXPECT_NE(w->lvUsers->topLevelItem(i)->text(0), name);
    }

    void TheServerLogIsShownToItsEnd() {
        TServer* s = TestServer();
        std::unique_ptr<typename M::ServerLog> w(new typename M::ServerLog(nullptr, s));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Activate();
        EXPECT_FALSE(w->Text().trimmed().isEmpty());
        // Activate comes back with the log fully read, so the text compared below is no longer
        // growing.
        EXPECT_FALSE(w->Loading());
        // To its end: the whole log as the service hands it out
        TIBLogService log;
        IBPrepareService(log, IBServerServiceLogin(s));
        log.Attach();
        log.ServiceStart();
        // Reads the log a second time, past the window, as the measure for completeness.
        const QString direct = IBReadChunks(log, nullptr, QPointer<QObject>());
        EXPECT_TRUE(direct.startsWith(w->Text().left(200)));
        // Allows 4096 characters of difference: if the window shows 100000, the direct reading
        // must have at least 95904. It may be longer, since the server goes on writing.
        EXPECT_GE(direct.size(), w->Text().size() - 4096) << "the log may have grown meanwhile, not shrunk";
    }

    void CancelOfARestoreSaysThatTheServerGoesOn() {
        // Many rows, so that the restore is still running when the stop comes after its first
        // lines.
        const QString db = Scratch(QStringLiteral("rsrc"), 200000);
        const QString fbk = File(QStringLiteral("rsrc"), "fbk");
        TIBServiceLogin login;
        login.ServerName = klrfbtest::ServerName();
        login.UserName = Env("KLR_TEST_FB_USER");
        login.Password = Env("KLR_TEST_FB_PASSWORD");
        {
            TIBBackupService b;
            IBPrepareService(b, login);
            b.SetDatabaseName(db);
            b.BackupFile().Add(fbk);
            b.Attach();
            b.ServiceStart();
            // Reads until the service ends; the backup file must be complete before the restore
            // opens it. The block then closes this service.
            IBReadLines(b, nullptr, nullptr, QPointer<QObject>());
        }
        const QString target = File(QStringLiteral("rstarget"));
        // Noted up front, because the restore creates the database on the server whatever becomes
        // of this case.
        m_drop << target;
        TIBRestoreService r;
        IBPrepareService(r, login);
        r.BackupFile().Add(fbk);
        r.DatabaseName().Add(target);
        r.SetVerbose(true);
        r.Attach();
        r.ServiceStart();
        // Counts twenty lines that are not null, so that the restore is well under way and its
        // database exists.
        for (int i = 0; i < 20;) i += r.GetNextLine().isNull() ? 0 : 1;
        // The new database admits no other attachment while it is restored: the stop says so
        try {
            // Must throw. Coming back normally would mean the stop had got into the database, and
            // that is reported as a failure.
            r.CancelServerWork();
            ADD_FAILURE() << "the server let the stop attach to a database under restore";
        } catch (const EIBError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The server goes on with the restore; it cannot be stopped from here."));
            EXPECT_FALSE(e.Message().contains(Env("KLR_TEST_FB_PASSWORD")));
        }
        // Although the stop failed, the service has let go of its connection and counts as read to
        // the end, so a loop that reads until Eof finishes.
        EXPECT_FALSE(r.GetActive());
        EXPECT_TRUE(r.Eof());
        // The restore goes on to its end on the server; wait for it before the drop
        WaitFor([&] {
            try {
                // The connection is dropped at once; that it could be opened is the sign that the
                // restore has finished. Each refusal counts as "not yet" until the 60 seconds are
                // over.
                Connect(target);
                return true;
            } catch (const Exception&) {
                return false;
            }
        }, 60000);
    }

};

}  // namespace klrtest
