// The Firebird administration windows on the Firebird 3 test server, on scratch databases whose
// names hold a blank and "ü": the family's cases (KlrIBFamilyAdminServer.h: backup and restore,
// failures, the server gone mid-backup, cancel, statistics, properties, shutdown and restart,
// sweep, validation, users, the server log) through the Firebird windows, and the Firebird
// module's own: a restore to pages of 16384 bytes, the statistics grids with every column
// filled, the server gone during a statistics run, the page buffers, sweep interval and forced
// writes read back, the repair of a clean database and the server log saved to a file.
#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include "FBServicesSupport.h"
#include "KlrIBFamilyAdminServer.h"
#include "fFBDatabaseDialogs.h"
#include "fFBDatabaseStatistics.h"
#include "fFBProcessBackup.h"
#include "fFBServerWindows.h"

// Most tests are single calls into the shared family fixture, which TFBAdminModule supplies with
// the Firebird window, registration and project types. The module's own tests follow one path:
// Scratch makes a database, Db registers it with a server, a window does its work, and Connect
// opens a separate connection to read the outcome from the server itself. Backup and Restore build
// the projects that RunWindow carries through a process window, giving back its text. Files that a
// test creates are entered in m_drop before the work starts, so that they are cleared away even
// after a failure.
KLR_FB_TEST_PROGRAM();

namespace {

// The shared fixture finds the types and constants by these names, and a window replaced here is
// replaced in the shared cases too.
struct TFBAdminModule {
    using RegistrationTest = fbreg::RegistrationTest;
    using Server = TFBServerRegistration;
    using Registration = klrfb::TDatabaseRegistration;
    using BackupProject = TFbBackupProject;
    using ProcessBackup = TfrmFBProcessBackup;
    using DatabaseStatistics = TfrmFBDatabaseStatistics;
    using DBProperties = TfrmFBDBProperties;
    using ShutdownDatabase = TfrmFBShutdownDatabase;
    using DBValidation = TfrmFBDBValidation;
    using UserManagement = TfrmFBUserManagement;
    using ServerLog = TfrmFBServerLog;
    static constexpr TKLR_ConnectionType ConnectionType = ctFirebird;
    static constexpr const char* ScratchPrefix = "fbadm ü";
};

class FBAdminServer : public klrtest::TFamilyAdminServerTest<TFBAdminModule> {
protected:
    // A scratch database whose table T also has an index on S
    QString IndexedScratch(const QString& tag, int rows) {
        const QString file = Scratch(tag, rows);
        auto c = Connect(file);
        // The second index beside that of the primary key, on which the count of two index rows in
        // the grid test rests. Unquoted names are stored in upper case, so it appears as T_S.
        klrfbtest::Execute(c.get(), QStringLiteral("create index T_S on T (S)"));
        return file;
    }
};

}  // namespace

TEST_F(FBAdminServer, BackupToTwoFilesThenRestoreNewAndReplace) { BackupToTwoFilesThenRestoreNewAndReplace(); }
TEST_F(FBAdminServer, NoOutputFinishesAndFailuresEndInErrorLines) { NoOutputFinishesAndFailuresEndInErrorLines(); }
TEST_F(FBAdminServer, TheServerGoneMidBackupEndsInAnError) { TheServerGoneMidBackupEndsInAnError(); }
TEST_F(FBAdminServer, CancelEndsTheServersWorkNotOnlyTheReading) { CancelEndsTheServersWorkNotOnlyTheReading(); }
TEST_F(FBAdminServer, CancelThroughAnotherProgramsRelayEndsNothingAndSaysTheServerGoesOn) {
    CancelThroughAnotherProgramsRelayEndsNothingAndSaysTheServerGoesOn();
}
TEST_F(FBAdminServer, StatisticsForEachOptionGiveTextOrTheServersError) { StatisticsForEachOptionGiveTextOrTheServersError(); }
TEST_F(FBAdminServer, PropertiesReadOnlyKeepsReadOnlyAcrossADialectChange) { PropertiesReadOnlyKeepsReadOnlyAcrossADialectChange(); }
TEST_F(FBAdminServer, OkWithoutAChangeRunsNoServiceAndDisconnects) { OkWithoutAChangeRunsNoServiceAndDisconnects(); }
TEST_F(FBAdminServer, ForcedShutdownRefusesAttachmentsAndRestartAdmitsThem) { ForcedShutdownRefusesAttachmentsAndRestartAdmitsThem(); }
TEST_F(FBAdminServer, SweepWaitsUntilTheServerHasSwept) { SweepWaitsUntilTheServerHasSwept(); }
TEST_F(FBAdminServer, ValidationOfACleanDatabaseAndWithAnotherAttachment) { ValidationOfACleanDatabaseAndWithAnotherAttachment(); }
TEST_F(FBAdminServer, UsersAddLoginModifyChangePasswordAndDelete) { UsersAddLoginModifyChangePasswordAndDelete(); }
TEST_F(FBAdminServer, TheServerLogIsShownToItsEnd) { TheServerLogIsShownToItsEnd(); }

TEST_F(FBAdminServer, ARestoreToPagesOf16384Bytes) {
    // The 500 rows are counted again after the restore, which shows that the data went through the
    // backup and not only the structure.
    const QString db = Scratch(QStringLiteral("big"), 500);
    const QString fbk = File(QStringLiteral("big"), "fbk");
    auto backup = Backup(db, {fbk});
    std::unique_ptr<TfrmFBProcessBackup> w(new TfrmFBProcessBackup(nullptr, *backup));
    const QString out = RunWindow(w.get());
    // Failures arrive as text lines and not as exceptions, so the output has to be searched. The
    // test stops here, because the restore needs a complete backup file.
    ASSERT_FALSE(out.contains(QStringLiteral("ERROR: "))) << out.toStdString();
    const QString restored = File(QStringLiteral("big16k"));
    m_drop << restored;
    auto restore = Restore({fbk}, restored);
    // Set on the restore alone: a backup file can be restored to another page size than that of
    // its source database.
    restore->SetPageSize(QStringLiteral("16384"));
    std::unique_ptr<TfrmFBProcessBackup> r(new TfrmFBProcessBackup(nullptr, *restore));
    const QString rout = RunWindow(r.get());
    EXPECT_FALSE(rout.contains(QStringLiteral("ERROR: "))) << rout.toStdString();
    // Exactly one closing message, so a repeated one fails as well as a missing one.
    EXPECT_EQ(Asked().filter(QStringLiteral("Restore finished.")).size(), 1);
    auto c = Connect(restored);
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$page_size from mon$database")),
              QStringList(QStringLiteral("16384")));
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select count(*) from T")), QStringList(QStringLiteral("500")));
}

TEST_F(FBAdminServer, StatisticsFillEveryColumnOfBothGrids) {
    const QString db = IndexedScratch(QStringLiteral("grid"), 500);
    klrfb::TDatabaseRegistration* d = Db(TestServer(), db);
    std::unique_ptr<TfrmFBDatabaseStatistics> w(new TfrmFBDatabaseStatistics(nullptr, d));
    // The unique_ptr owns the window. If it also deleted itself on closing, it would be destroyed
    // twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Statistics - \"%1\" (%2:%3)").arg(d->Alias, d->GetHost(), db));
    w->GetStatistics();
    // Stays -1 when T is not in the grid, and the assertion below then prints the raw statistics
    // text. The row is searched by name because its place depends on which other tables are
    // listed.
    int row = -1;
    for (int i = 0; i < w->grdTables->rowCount(); ++i)
        if (w->grdTables->item(i, 0) && w->grdTables->item(i, 0)->text() == QLatin1String("T")) row = i;
    ASSERT_GE(row, 0) << w->memText->toPlainText().toStdString();
    for (int col = 0; col < w->grdTables->columnCount(); ++col)
        EXPECT_FALSE(w->grdTables->item(row, col)->text().trimmed().isEmpty()) << "table column " << col;
    // The method counts rows from 1 while the grid counts from 0: T at index 0 is asked for as 1.
    w->ShowIndicesOfRow(row + 1);
    ASSERT_EQ(w->grdIndices->rowCount(), 2) << "the primary key's index and T_S";
    for (int r = 0; r < w->grdIndices->rowCount(); ++r)
        for (int col = 0; col < w->grdIndices->columnCount(); ++col)
            EXPECT_FALSE(w->grdIndices->item(r, col)->text().trimmed().isEmpty()) << "index row " << r << " column " << col;
}

TEST_F(FBAdminServer, TheServerGoneDuringStatisticsGivesOneErrorAndNoResult) {
    const QString db = Scratch(QStringLiteral("statcut"), 3000);
    klrtest::KTcpRelay relay("127.0.0.1", Env("KLR_TEST_FB_PORT").toInt());
    // Slowed before the window connects, so that the statistics text is still on its way when the
    // timer cuts the connection.
    relay.Slow(64, 30);
    klrfb::TDatabaseRegistration* d = Db(TestServer(QStringLiteral("127.0.0.1/%1").arg(relay.Port())), db);
    std::unique_ptr<TfrmFBDatabaseStatistics> w(new TfrmFBDatabaseStatistics(nullptr, d));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Including the system tables makes the text longer, which gives the timer time to cut in the
    // middle of it.
    w->rbSystemTables->setChecked(true);
    QTimer cut;
    QObject::connect(&cut, &QTimer::timeout, [&] {
        // More than 4000 bytes from the server means that the answer is under way, so the cut
        // falls into the reading and not into the connecting. The timer fires only because
        // GetStatistics lets events run while it waits.
        if (relay.ServerBytes() > 4000) relay.Cut();
    });
    cut.start(10);
    int errors = 0;
    try {
        w->GetStatistics();
    } catch (const Exception&) {
        ++errors;
    }
    cut.stop();
    EXPECT_EQ(errors, 1);
    // A text that breaks off is discarded as a whole, so tables already received do not appear as
    // if they were the full result.
    EXPECT_EQ(w->grdTables->rowCount(), 0) << "no result from a text that did not end";
    // The window also has to leave its working state on the way out through the exception.
    EXPECT_FALSE(w->Working());
    // The server's own work goes on without its client; wait for it before the drop
    WaitFor([&] { return ServiceAttachments(db).isEmpty(); }, 60000);
}

TEST_F(FBAdminServer, BuffersSweepIntervalAndForcedWritesAreReadBack) {
    const QString db = Scratch(QStringLiteral("settings"));
    klrfb::TDatabaseRegistration* d = Db(TestServer(), db);
    {
        // The inner block destroys this window before the next one opens, so the values compared
        // below were read from the database and not left in the controls.
        KModalDialog<TfrmFBDBProperties> p(new TfrmFBDBProperties(nullptr, d, nullptr));
        p->GetProperties();
        p->sePageBuffers->setValue(512);
        p->seSweepInterval->setValue(12345);
        // Turned over from its present state, so that there is a change to apply whatever the
        // database started with.
        p->chkForcedWrites->setChecked(!p->chkForcedWrites->isChecked());
        p->ApplyChanges();
    }
    KModalDialog<TfrmFBDBProperties> again(new TfrmFBDBProperties(nullptr, d, nullptr));
    again->GetProperties();
    EXPECT_EQ(again->sePageBuffers->value(), 512);
    EXPECT_EQ(again->seSweepInterval->value(), 12345);
    auto c = Connect(db);
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$page_buffers, mon$sweep_interval from mon$database")),
              QStringList(QStringLiteral("512")));
    // The server reports 1 for forced writes on and 0 for off, so a ticked box has to match "1".
    EXPECT_EQ(klrfbtest::FirstColumn(c.get(), QStringLiteral("select mon$forced_writes from mon$database")),
              QStringList(again->chkForcedWrites->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
}

TEST_F(FBAdminServer, TheRepairOfACleanDatabaseFindsNoErrors) {
    const QString db = Scratch(QStringLiteral("repair"));
    klrfb::TDatabaseRegistration* d = Db(TestServer(), db);
    std::unique_ptr<TfrmFBDBValidation> w(new TfrmFBDBValidation(nullptr, d));
    w->chkRepMend->setChecked(true);
    w->DoRepair();
    // The whole text is compared, so any further line in the report fails the test.
    EXPECT_EQ(w->memRepair->toPlainText(), QStringLiteral("No errors found."));
}

TEST_F(FBAdminServer, TheServerLogIsSavedToAFile) {
    std::unique_ptr<TfrmFBServerLog> w(new TfrmFBServerLog(nullptr, TestServer()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Loads the log, so it has to come before Text and SaveToFile.
    w->Activate();
    ASSERT_FALSE(w->Text().trimmed().isEmpty());
    const QString file = File(QStringLiteral("server"), "log");
    w->SaveToFile(file);
    // Opened without text mode, so line ends are not translated and the comparison covers the file
    // as it was written.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), w->Text());
    // The offered name comes from the host made safe, in the temporary folder itself
    const QFileInfo offered(w->DefaultSaveName());
    // The folder has to be the temporary one exactly: a server name such as host/3050 holds a
    // slash, which would otherwise be taken as a subfolder.
    EXPECT_EQ(offered.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(offered.fileName(), IBServerLogFileName(klrfbtest::ServerName(), QDate::currentDate()));
}
