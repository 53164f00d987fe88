// The InterBase administration windows on recording stand-ins of the service components: the
// backup and restore runs as the project gives them, the run window's steps, failures and
// cancel, the two option pages, statistics sorting and files, shutdown, sweep and restart, the
// validation wizard, the user manager and its dialog, and the server log.
#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <ibase.h>

#include "IBServicesSupport.h"
#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBDatabaseStatistics.h"
#include "fIBManagementBackupOptionsFrame.h"
#include "fIBManagementRestoreOptionsFrame.h"
#include "fIBNewUser.h"
#include "fIBProcessBackup.h"
#include "fIBServerLog.h"
#include "fIBShutdownDatabase.h"
#include "fIBUserManagement.h"
#include "uBackupProject.h"
#include "uIBAdminSlots.h"
#include "uIBSUser.h"
#include "uIBStatsParser.h"
#include "uKLR_InterfaceList.h"
#include "uMangle.h"
#include "uRestoreProject.h"

using namespace ibservices;

namespace {

// The project most backup tests start from. Its two file sizes use both unit letters, so the tests
// below can check the conversion to bytes, and its password is a word that can be searched for in
// a window's output.
std::unique_ptr<TIBBackupProject> BackupProject(const QString& host = QStringLiteral("dbhost/3051"), int protocol = 2) {
    auto p = std::make_unique<TIBBackupProject>();
    p->SetHostname(host);
    p->SetProtocol(protocol);
    p->SetUsername(QStringLiteral("SYSDBA"));
    p->SetPassword(QStringLiteral("s3cret"));
    p->SetDatabase(QStringLiteral("/data/emp.fdb"));
    p->AddFile(QStringLiteral("/bk/emp1.fbk"), QStringLiteral("100K"));
    p->AddFile(QStringLiteral("/bk/emp2.fbk"), QStringLiteral("2M"));
    return p;
}

// The restore counterpart: one backup file, no secondary database files and no changed option, so
// a test sees the defaults until it sets something.
std::unique_ptr<TRestoreProject> RestoreProject() {
    auto p = std::make_unique<TRestoreProject>();
    p->SetHostname(QStringLiteral("dbhost"));
    p->SetProtocol(2);
    p->SetUsername(QStringLiteral("SYSDBA"));
    p->SetPassword(QStringLiteral("s3cret"));
    p->SetDatabase(QStringLiteral("/data/new.fdb"));
    p->AddFile(QStringLiteral("/bk/emp1.fbk"));
    return p;
}

}  // namespace

// ---- run builders ----------------------------------------------------------------------------

TEST(IBBackupRun, OptionBitsFollowTheProjectsFlags) {
    using Set = void (TIBBackupProject::*)(bool);
    // Each row changes a single flag and expects exactly one option bit, which also proves that
    // the flags left at their defaults add no bit. Garbage collection works the other way round:
    // switching it off is what sets a bit.
    const struct {
        const char* name;
        Set set;
        bool value;
        int expected;
    } cases[] = {
        {"ignore checksum", &TIBBackupProject::SetIgnoreChecksum, true, IBX_Option(IBX::IgnoreChecksums)},
        {"ignore limbo", &TIBBackupProject::SetIgnoreTransactionsInLimbo, true, IBX_Option(IBX::IgnoreLimbo)},
        {"metadata only", &TIBBackupProject::SetMetaDataOnly, true, IBX_Option(IBX::MetadataOnly)},
        {"no garbage collection", &TIBBackupProject::SetGarbageCollection, false, IBX_Option(IBX::NoGarbageCollection)},
        {"old metadata", &TIBBackupProject::SetOldMetadataDesc, true, IBX_Option(IBX::OldMetadataDesc)},
        {"convert external tables", &TIBBackupProject::SetConvertToTables, true, IBX_Option(IBX::ConvertExtTables)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case, so that a flag set by one row can't leak into the next.
        auto p = BackupProject();
        (p.get()->*c.set)(c.value);
        TIBBackupService s;
        IBBuildBackupRun(*p, s);
        EXPECT_EQ(s.GetOptions(), c.expected);
    }
    // The format is an enumeration and not a bool, so it doesn't fit the table's setter type and
    // is checked on its own.
    auto p = BackupProject();
    p->SetBackupFormat(bfNonTransportable);
    TIBBackupService s;
    IBBuildBackupRun(*p, s);
    EXPECT_EQ(s.GetOptions(), IBX_Option(IBX::NonTransportable));
}

// One service object is built several times here. Each build has to replace what the previous one
// left: after the second build the login is still exactly two lines, not four.
TEST(IBBackupRun, FilesDatabaseLoginAndVerbose) {
    auto p = BackupProject();
    p->SetVerboseOutput(voNone);
    TIBBackupService s;
    IBBuildBackupRun(*p, s);
    // Sizes reach the service in bytes: 100K is 100 * 1024 = 102400, and 2M is 2 * 1024 * 1024 =
    // 2097152.
    EXPECT_EQ(s.BackupFile().Lines(), QStringList({QStringLiteral("/bk/emp1.fbk=102400"), QStringLiteral("/bk/emp2.fbk=2097152")}));
    // A last file without a size gets no length (the server refuses "=0")
    p->AddFile(QStringLiteral("/bk/emp3.fbk"), QString());
    IBBuildBackupRun(*p, s);
    EXPECT_EQ(s.BackupFile().Lines().last(), QStringLiteral("/bk/emp3.fbk"));
    EXPECT_EQ(s.GetDatabaseName(), QStringLiteral("/data/emp.fdb"));
    EXPECT_EQ(s.Params().Lines(), QStringList({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=s3cret")}));
    EXPECT_FALSE(s.GetVerbose()) << "\"No Output\" runs without verbose lines";
    // Output to a file needs the service's lines just as the screen does, so these three modes all
    // ask for them.
    for (TVerboseOutput mode : {voFile, voScreen, voScreenAndFile}) {
        p->SetVerboseOutput(mode);
        IBBuildBackupRun(*p, s);
        EXPECT_TRUE(s.GetVerbose()) << int(mode);
    }
}

// "(local)" empties the server name but keeps the chosen protocol, while protocol 0 drops a given
// host name. A number outside the known ones, here 7, is treated like 0. A port written after a
// slash stays part of the name.
TEST(IBBackupRun, ServerNameAndProtocol) {
    const struct {
        const char* host;
        int protocol;
        const char* server;
        int serviceProtocol;
    } cases[] = {
        {"dbhost/3051", 2, "dbhost/3051", IBX::TCP},  {"(local)", 2, "", IBX::TCP},
        {"dbhost", 0, "", IBX::Local},                {"dbhost", 1, "dbhost", IBX::NamedPipe},
        {"dbhost", 3, "dbhost", IBX::SPX},            {"dbhost", 7, "", IBX::Local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host + std::string(" ") + std::to_string(c.protocol));
        auto p = BackupProject(QString::fromLatin1(c.host), c.protocol);
        TIBBackupService b;
        IBBuildBackupRun(*p, b);
        EXPECT_EQ(b.GetServerName(), QLatin1String(c.server));
        EXPECT_EQ(b.GetProtocol(), c.serviceProtocol);
        // The same row is run through the restore builder, so backup and restore can't come to
        // differ in how they address a server.
        TRestoreProject r;
        r.SetHostname(QString::fromLatin1(c.host));
        r.SetProtocol(c.protocol);
        TIBRestoreService rs;
        IBBuildRestoreRun(r, rs);
        EXPECT_EQ(rs.GetServerName(), QLatin1String(c.server));
        EXPECT_EQ(rs.GetProtocol(), c.serviceProtocol);
    }
}

// Overwriting replaces the CreateNewDB bit by Replace instead of adding to it. Shadow files and
// validity conditions are stored as positive settings but sent as negative options, so turning
// them off is what sets NoShadow and NoValidityCheck.
TEST(IBRestoreRun, OptionsPageSizeAndFiles) {
    auto p = RestoreProject();
    TIBRestoreService s;
    IBBuildRestoreRun(*p, s);
    EXPECT_EQ(s.GetOptions(), IBX_Option(IBX::CreateNewDB)) << "shadows and validity conditions are on by default";
    EXPECT_EQ(s.DatabaseName().Lines(), QStringList(QStringLiteral("/data/new.fdb")));
    EXPECT_EQ(s.BackupFile().Lines(), QStringList(QStringLiteral("/bk/emp1.fbk")));
    p->SetPageSize(QString());
    IBBuildRestoreRun(*p, s);
    EXPECT_EQ(s.GetPageSize(), 0) << "no page size sends none: the server keeps the backup's own";
    p->SetPageSize(QStringLiteral("8192"));
    p->SetOverWrite(true);
    p->SetCreateShadowFiles(false);
    p->SetValidityConditions(false);
    p->SetCommitAfterEachTable(true);
    p->SetDeactivateIndices(true);
    p->SetUseAllSpace(true);
    IBBuildRestoreRun(*p, s);
    EXPECT_EQ(s.GetPageSize(), 8192);
    EXPECT_EQ(s.GetOptions(), IBX_Option(IBX::Replace) | IBX_Option(IBX::NoShadow) | IBX_Option(IBX::NoValidityCheck) |
                                  IBX_Option(IBX::OneRelationAtATime) | IBX_Option(IBX::DeactivateIndexes) |
                                  IBX_Option(IBX::UseAllSpace));
    // Secondary files: the primary one gets the first secondary file's length
    p->AddDBFile(QStringLiteral("/data/new.gd1"), QString(), QStringLiteral("5000"));
    p->AddDBFile(QStringLiteral("/data/new.gd2"), QString(), QStringLiteral("7000"));
    IBBuildRestoreRun(*p, s);
    EXPECT_EQ(s.DatabaseName().Lines(), QStringList({QStringLiteral("/data/new.fdb=5000"), QStringLiteral("/data/new.gd1=5000"),
                                                     QStringLiteral("/data/new.gd2=7000")}));
    // The work database stays the plain path, although the primary file's line in DatabaseName now
    // carries "=5000".
    EXPECT_EQ(s.WorkDatabase(), QStringLiteral("/data/new.fdb"));
    // An empty page size means "none chosen" and gives 0, but text that is no number raises, so a
    // typing error can't pass for the default.
    p->SetPageSize(QStringLiteral("big"));
    EXPECT_THROW(IBBuildRestoreRun(*p, s), EConvertError);
}

// The page size a backup file's header records, laid out as gbak writes it (the backup's own
// record, then the database's), and the question a smaller restore asks; a header this does not
// read answers 0 and asks nothing
QByteArray BackupHeaderOfPages(quint32 pageSize, char databaseRecord = 14) {
    // Writes one attribute as type byte, length byte and value. The single length byte limits a
    // value to 255 bytes; the longest one used here, the database path with its host, has 28.
    auto attribute = [](QByteArray& out, char type, const QByteArray& value) {
        out += type;
        out += char(value.size());
        out += value;
    };
    // Puts the low byte first whatever the machine's own order: 8192 is hex 2000 and becomes the
    // bytes 00 20 00 00.
    auto number = [](quint32 v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xff);
        return b;
    };
    QByteArray h(1, '\0');
    attribute(h, 2, number(10));
    attribute(h, 4, number(1));
    attribute(h, 6, number(1024));
    attribute(h, 7, QByteArray("127.0.0.1/3050:/data/emp.fdb"));
    attribute(h, 1, QByteArray("Tue Dec 29 00:43:04 2026"));
    h += '\0';
    // The type byte of the second record can be chosen by the caller, so a test can build a header
    // that is well formed but doesn't continue with the database's record.
    h += databaseRecord;
    attribute(h, 14, number(3));
    // The page size stands between two other attributes, so a reader has to step over the one
    // before it by its length instead of relying on a position.
    attribute(h, 5, number(pageSize));
    attribute(h, 8, number(20000));
    h += '\0';
    return h;
}

// Checks the reader on good, damaged and foreign files, and then the question that is based on it.
// The files written by the loop are used again for the question, so that part has to come second.
TEST(IBRestoreRun, TheBackupsPageSizeIsReadFromItsHeaderAndASmallerOneIsAsked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString file = dir.filePath(QLatin1String(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    };
    const QByteArray eight = BackupHeaderOfPages(8192);
    // The whole header has 96 bytes. Taking 8 off its end removes the closing zero, the last
    // attribute of 6 bytes and the final byte of the page size's value, so the number itself is
    // incomplete. The first 20 bytes end just behind the type byte of the fourth attribute. 5000
    // is a complete number but not a power of two, so it is refused as a page size.
    const struct {
        const char* name;
        QByteArray bytes;
        int pageSize;
    } cases[] = {
        {"p4096.fbk", BackupHeaderOfPages(4096), 4096},
        {"p8192.fbk", eight, 8192},
        {"p16384.fbk", BackupHeaderOfPages(16384), 16384},
        {"empty.fbk", QByteArray(), 0},
        {"cut.fbk", eight.left(eight.size() - 8), 0},
        {"cut-in-burp.fbk", eight.left(20), 0},
        {"other-record.fbk", BackupHeaderOfPages(8192, 3), 0},
        {"odd-size.fbk", BackupHeaderOfPages(5000), 0},
        {"text.fbk", QByteArray("not a backup at all"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IBBackupFilePageSize(write(c.name, c.bytes)), c.pageSize) << c.name;
    EXPECT_EQ(IBBackupFilePageSize(dir.filePath(QStringLiteral("missing.fbk"))), 0);
    EXPECT_EQ(IBBackupFilePageSize(QStringLiteral("server:/data/emp.fbk")), 0) << "another machine's file";

    const QString backup = dir.filePath(QStringLiteral("p8192.fbk"));
    TIBRestoreService s;
    // Asking is limited to a choice below the backup's 8192. Zero means that no size was chosen,
    // an equal size changes nothing, and 16384 is larger; none of these three brings up the
    // question.
    for (int chosen : {0, 8192, 16384}) {
        s.SetPageSize(chosen);
        EXPECT_TRUE(IBRestorePageSizeQuestion(s, backup).isEmpty()) << chosen;
    }
    s.SetPageSize(4096);
    const QString question = IBRestorePageSizeQuestion(s, backup);
    EXPECT_TRUE(question.contains(QStringLiteral("pages of 8192 bytes"))) << qPrintable(question);
    EXPECT_TRUE(question.endsWith(QStringLiteral("Restore with 4096-byte pages?"))) << qPrintable(question);
    EXPECT_TRUE(IBRestorePageSizeQuestion(s, dir.filePath(QStringLiteral("text.fbk"))).isEmpty()) << "unknown: nothing to compare";
}

// ---- the run window --------------------------------------------------------------------------

class IBProcessBackupTest : public AdminTest {
protected:
    // Holds the scripted behaviour for each kind of service, set through fake[kind], and records
    // in Log what the windows did with them. Being a member, it starts afresh for each test.
    TFakeServices fake;
};

// Takes a window from its creation to its deletion: declined once, then run, then activated again
// and closed. The call log is compared at the end of the run as a whole, so the declined start has
// to leave no trace in it.
TEST_F(IBProcessBackupTest, RunsOnceShowsLinesAndFinishes) {
    fake[TIBServiceKind::Backup].Output = {QStringLiteral("gbak:readied database for backup"),
                                           QStringLiteral("gbak:closing file, committing, and finishing.")};
    auto p = BackupProject();
    // A QPointer turns null when its object is destroyed, which is how the end of the test sees
    // that closing the window also deleted it.
    QPointer<TfrmIBProcessBackup> w(new TfrmIBProcessBackup(nullptr, *p));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Backing up..."));
    p.reset();  // the window keeps no reference to the project
    prompter.Push(mrNo);
    w->DoActivate();
    // The service object exists already, yet nothing was started on it: the answer decides about
    // the start and not about its creation.
    EXPECT_EQ(fake.Log.Made, 1);
    EXPECT_TRUE(fake.Log.Starts.empty()) << "No leaves the window idle";
    // Two answers are queued, one for the start question and one for the message at the end of the
    // run.
    prompter.Push(mrYes);
    prompter.Push(mrOk);
    w->DoActivate();
    ASSERT_EQ(Asked().size(), 3);
    EXPECT_EQ(Asked().mid(0, 2), QStringList({QStringLiteral("Start running backup?"), QStringLiteral("Start running backup?")}));
    EXPECT_EQ(Asked().at(2), QStringLiteral("Backup finished.\n/bk/emp1.fbk")) << "the outcome names the file";
    const TStart* s = LastStart(fake.Log);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Verbose);
    EXPECT_EQ(w->memOutput->toPlainText(),
              QStringLiteral("gbak:readied database for backup\ngbak:closing file, committing, and finishing.\n"
                             "Backup finished.\n/bk/emp1.fbk"));
    EXPECT_TRUE(w->BackupDone());
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(fake.Log.Text(), QStringLiteral("Backup.Attach Backup.start Backup.Detach"));
    // A second activation asks nothing
    const int asked = prompter.Count();
    w->DoActivate();
    EXPECT_EQ(prompter.Count(), asked);
    EXPECT_TRUE(w->close());
    // Deletion on close is deferred, so the pending delete has to be delivered by hand before the
    // pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// Each output setting sends the service's lines where it says: the memo, the output file beside
// the backup file, both, or nowhere (the service then runs without verbose lines); a window that
// shows no lines closes itself once the outcome was shown, one that does keeps them
TEST_F(IBProcessBackupTest, EachOutputSettingSendsTheLinesWhereItSays) {
    // The file name contains a space and one output line an umlaut, so the log file's name and its
    // encoding are tested along with the routing.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("emp 1.fbk"));
    const QStringList lines = {QStringLiteral("gbak:readied database for backup"), QStringLiteral("gbak:writing ÖRDERS")};
    const struct {
        TVerboseOutput output;
        bool verbose, onScreen, inFile, closes;
    } cases[] = {
        {voNone, false, false, false, true},
        {voFile, true, false, true, true},
        {voScreen, true, true, false, false},
        {voScreenAndFile, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.output));
        // The file, the script, the log and the prompts are shared by all cases. Without the
        // removal, voScreen would find the file that voFile had written just before and fail its
        // check that none exists.
        QFile::remove(file + QStringLiteral(".log"));
        fake[TIBServiceKind::Backup].Output = lines;
        fake.Log.Starts.clear();
        fake.Log.Calls.clear();
        prompter.Clear();
        auto p = BackupProject();
        p->GetFile(0)->SetFileName(file);
        p->SetVerboseOutput(c.output);
        QPointer<TfrmIBProcessBackup> w(new TfrmIBProcessBackup(nullptr, *p));
        w->show();
        // The start question is the one prompt that needs a chosen answer; the closing message is
        // merely read afterwards.
        prompter.Push(mrYes);
        w->DoActivate();
        const TStart* s = LastStart(fake.Log);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Verbose, c.verbose);
        ASSERT_EQ(Asked().size(), 2);
        EXPECT_TRUE(Asked().at(1).startsWith(QStringLiteral("Backup finished.\n") + file)) << Asked().at(1).toStdString();
        EXPECT_EQ(Asked().at(1).contains(QStringLiteral("Output written to ") + file + QStringLiteral(".log")), c.inFile);
        QFile log(file + QStringLiteral(".log"));
        EXPECT_EQ(log.exists(), c.inFile);
        if (c.inFile) {
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            // The file holds the service's lines in UTF-8, each ended by a line feed, and nothing
            // more: the finished message belongs to the window and the prompt.
            EXPECT_EQ(QString::fromUtf8(log.readAll()), lines.join(u'\n') + u'\n');
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.isNull(), c.closes);
        // In the two modes without lines on screen the window has deleted itself by now, so there
        // is no memo left to look at.
        if (!w) continue;
        EXPECT_TRUE(w->memOutput->toPlainText().startsWith(lines.join(u'\n'))) << "the lines on screen";
        EXPECT_TRUE(w->memOutput->toPlainText().contains(QStringLiteral("Backup finished.")));
        delete w.data();
    }
}

// A failure keeps the window open on every setting, with the reason in it (and in the file)
TEST_F(IBProcessBackupTest, AFailureKeepsTheWindowWithItsReasonOnEverySetting) {
    QTemporaryDir dir;
    for (TVerboseOutput output : {voNone, voFile, voScreen, voScreenAndFile}) {
        SCOPED_TRACE(int(output));
        // The script delivers one line and then fails the next read, so the run breaks off after
        // it has visibly begun.
        fake[TIBServiceKind::Restore] = {{QStringLiteral("gbak: restoring domain")}, false, 1};
        prompter.Clear();
        auto p = RestoreProject();
        p->SetDatabase(dir.filePath(QStringLiteral("new.fdb")));
        p->SetVerboseOutput(output);
        QPointer<TfrmIBProcessBackup> w(new TfrmIBProcessBackup(nullptr, *p));
        prompter.Push(mrYes);
        w->DoActivate();
        // Delivers any pending deletion first; otherwise a window that had closed itself would
        // still look alive in the check that follows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->memOutput->toPlainText().endsWith(QStringLiteral("ERROR: Error reading data from the connection.")));
        EXPECT_EQ(Asked(), QStringList({QStringLiteral("Start running restore?")})) << "no finished message";
        if (output == voFile || output == voScreenAndFile) {
            QFile log(w->OutputFileName());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(log.readAll().endsWith("ERROR: Error reading data from the connection.\n"));
        }
        delete w.data();
    }
}

// The log's name is the made file's name plus ".log". It goes beside that file if its folder
// exists on this machine; otherwise the last part of the path is used in the temporary folder. A
// path with backslashes is split as well, so C:\\backups\\emp.fbk becomes emp.fbk.log there, and
// an empty name stays empty.
TEST(IBRunOutputFile, BesideTheMadeFileOrInTheTemporaryFolder) {
    QTemporaryDir dir;
    EXPECT_EQ(IBRunOutputFileName(dir.filePath(QStringLiteral("a b.fbk"))), dir.filePath(QStringLiteral("a b.fbk.log")));
    EXPECT_EQ(IBRunOutputFileName(QStringLiteral("/no-such-folder/x/emp.fbk")),
              QDir(QDir::tempPath()).filePath(QStringLiteral("emp.fbk.log")));
    EXPECT_EQ(IBRunOutputFileName(QStringLiteral("C:\\backups\\emp.fbk")),
              QDir(QDir::tempPath()).filePath(QStringLiteral("emp.fbk.log")));
    EXPECT_EQ(IBRunOutputFileName(QStringLiteral("employee")), QDir(QDir::tempPath()).filePath(QStringLiteral("employee.log")));
    EXPECT_EQ(IBRunOutputFileName(QString()), QString());
}

// The window asks when it is shown in the main window's work area, at once, once, and not
// again when its own question goes; a window closed before its question came asks nothing
TEST_F(IBProcessBackupTest, AskedAtOnceWhenShownInTheWorkArea) {
    fake[TIBServiceKind::Backup].Output = {QStringLiteral("gbak:readied database for backup")};
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    // Another sub-window is made active first, so the run window gains activation on being shown,
    // and there is something to switch to and back from later.
    auto* other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(other);
    auto p = BackupProject();
    QPointer<TfrmIBProcessBackup> w(new TfrmIBProcessBackup(nullptr, *p));
    prompter.Push(mrNo);
    area->addSubWindow(w)->show();
    // The question may arrive through a posted event, so events are run after the window is shown;
    // the second pass gives a wrongly repeated question the chance to turn up.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Asked(), QStringList({QStringLiteral("Start running backup?")})) << "asked at once, and once";
    // Back to the other window and again to this one: asked again, and then it runs
    area->setActiveSubWindow(other);
    prompter.Push(mrYes);
    prompter.Push(mrOk);
    // In the work area the run window is the content of a QMdiSubWindow, and that frame, its
    // parent, is what can be activated.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The three prompts are the declined question, the accepted one and the finished message.
    ASSERT_EQ(Asked().size(), 3);
    EXPECT_EQ(Asked().at(1), QStringLiteral("Start running backup?"));
    EXPECT_TRUE(w->BackupDone());
    // A window gone before its question came: nothing asked
    prompter.Clear();
    auto* gone = new TfrmIBProcessBackup(nullptr, *p);
    area->addSubWindow(gone)->show();
    // Deletes the frame and its content before any event has run, so a question still on its way
    // has no window to belong to.
    delete gone->parentWidget();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.Count(), 0);
}

// The three scripts break a run at different stages: while reading output, while attaching and
// while starting. The window has to end in the same state each time, with the reason as its last
// line.
TEST_F(IBProcessBackupTest, FailuresEndInErrorLinesWithoutFinishedText) {
    const struct {
        const char* name;
        TScript script;
        const char* last;
    } cases[] = {
        {"read error after the last line", {{QStringLiteral("gbak:writing data")}, false, 1}, "ERROR: Error reading data from the connection."},
        {"attach refused", {{}, false, -1, {}, QStringLiteral("Your user name and password are not defined.")},
         "ERROR: Your user name and password are not defined."},
        {"start refused", {{}, false, -1, {}, {}, QStringLiteral("cannot open backup file /nowhere/x.fbk")},
         "ERROR: cannot open backup file /nowhere/x.fbk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake[TIBServiceKind::Backup] = c.script;
        prompter.Clear();
        auto p = BackupProject();
        std::unique_ptr<TfrmIBProcessBackup> w(new TfrmIBProcessBackup(nullptr, *p));
        // The unique_ptr owns the window, so deletion on close is switched off; otherwise closing
        // it would lead to a second delete. Other tests here that hold a window this way do the
        // same.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        prompter.Push(mrYes);
        w->DoActivate();
        const QStringList lines = w->memOutput->toPlainText().split(u'\n');
        EXPECT_EQ(lines.last(), QLatin1String(c.last));
        EXPECT_FALSE(Asked().contains(QStringLiteral("Backup finished.")));
        // The error text must not carry the login's password into the visible output.
        EXPECT_FALSE(w->memOutput->toPlainText().contains(QStringLiteral("s3cret")));
        EXPECT_FALSE(w->Running());
        // BackupDone tells that the run is over, not that it succeeded, so it is true after a
        // failure as well.
        EXPECT_TRUE(w->BackupDone());
        EXPECT_FALSE(w->btnCancel->isEnabled());
    }
}

// The scripted service never comes to an end by itself, so cancelling is the way out of the run.
TEST_F(IBProcessBackupTest, CloseIsRefusedWhileRunningAndCancelEndsTheRun) {
    fake[TIBServiceKind::Restore].Endless = true;
    auto p = RestoreProject();
    std::unique_ptr<TfrmIBProcessBackup> w(new TfrmIBProcessBackup(nullptr, *p));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Restoring..."));
    w->show();
    bool refused = false;
    // DoActivate doesn't return until the run ends, so the attempt to close and the click on
    // Cancel are put on a timer that fires inside it. The close has to come first: after the
    // cancel it would no longer test a running window.
    QTimer::singleShot(100, w.get(), [&] {
        refused = !w->close() && w->isVisible();
        w->btnCancel->click();
    });
    prompter.Push(mrYes);
    w->DoActivate();
    EXPECT_TRUE(refused);
    EXPECT_EQ(w->memOutput->toPlainText().split(u'\n').last(), QStringLiteral("ERROR: Cancelled by the user."));
    EXPECT_FALSE(Asked().contains(QStringLiteral("Restore finished.")));
    EXPECT_TRUE(fake.Log.Calls.contains(QStringLiteral("Restore.Cancel")));
    EXPECT_TRUE(w->close());
}

// ---- option pages ----------------------------------------------------------------------------

class IBOptionFramesTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        ClassifyServiceProjects();
    }
};

// Drives the page through its controls and reads the results from the project, which shows that an
// edit is written at once and without a separate save step.
TEST_F(IBOptionFramesTest, BackupControlsWriteThrough) {
    std::unique_ptr<TfrmIBManagementBackupOptionsFrame> f(KLR_CreateForm<TfrmIBManagementBackupOptionsFrame>());
    EXPECT_EQ(f->DatabaseFilter(), QStringLiteral("Database Files (*.gdb;*.fdb;*.ib;*.dat;*.fb)|*.gdb;*.fdb;*.ib;*.dat;*.fb|All Files (*.*)|*.*"));
    EXPECT_EQ(f->BackupFilter(), QStringLiteral("Backup Files (*.gbk;*.bak;*.ibk;*.fbk)|*.gbk;*.bak;*.ibk;*.fbk|All Files (*.*)|*.*"));
    auto p = BackupProject();
    // Nothing attached: the controls change nothing
    f->chkMetaDataOnly->setChecked(true);
    f->chkMetaDataOnly->setChecked(false);
    // The project is attached before the page is enabled and filled; from here on a changed
    // control writes to it.
    f->AttachProject(p.get());
    f->EnableGUI();
    f->ShowDetails();
    EXPECT_EQ(f->edServer->text(), QStringLiteral("dbhost/3051"));
    EXPECT_EQ(f->edProtocol->text(), QStringLiteral("TCP/IP"));
    EXPECT_EQ(f->grdFiles->rowCount(), 2);
    EXPECT_EQ(f->grdFiles->item(1, 1)->text(), QStringLiteral("2M"));
    EXPECT_TRUE(f->chkGarbageCollection->isChecked());
    f->chkMetaDataOnly->setChecked(true);
    f->chkGarbageCollection->setChecked(false);
    f->chkConvertExternalTables->setChecked(true);
    f->chkIgnoreLimbo->setChecked(true);
    f->chkIgnoreChecksum->setChecked(true);
    f->chkOldMetadata->setChecked(true);
    // The list positions stand for enumeration values: 1 is the non-transportable format, and 0 in
    // the output list is voNone.
    f->cbBackupFormat->setCurrentIndex(1);
    f->cbOutput->setCurrentIndex(0);
    f->cbDatabase->setEditText(QStringLiteral("/data/other.fdb"));
    f->edUserName->setText(QStringLiteral("BOB"));
    f->edPassword->setText(QStringLiteral("pw2"));
    EXPECT_TRUE(p->MetaDataOnly());
    EXPECT_FALSE(p->GarbageCollection());
    EXPECT_TRUE(p->ConvertToTables());
    EXPECT_TRUE(p->IgnoreTransactionsInLimbo());
    EXPECT_TRUE(p->IgnoreChecksum());
    EXPECT_TRUE(p->OldMetadataDesc());
    EXPECT_EQ(p->BackupFormat(), bfNonTransportable);
    EXPECT_EQ(p->VerboseOutput(), voNone);
    EXPECT_EQ(p->Database(), QStringLiteral("/data/other.fdb"));
    EXPECT_EQ(p->Username(), QStringLiteral("BOB"));
    EXPECT_EQ(p->Password(), QStringLiteral("pw2"));
    // Files: a new row is "2000M"; sizes by the K and M rule; an emptied name asks
    f->InsertFileRow();
    ASSERT_EQ(p->GetFileCount(), 3);
    EXPECT_EQ(p->GetFile(2)->SizeStr(), QStringLiteral("2000M"));
    // The unit letter is accepted in lower case too: 10k is 10 * 1024 = 10240 bytes.
    f->grdFiles->item(2, 1)->setText(QStringLiteral("10k"));
    EXPECT_EQ(p->GetFile(2)->Size(), 10240);
    f->grdFiles->item(2, 0)->setText(QStringLiteral("/bk/emp3.fbk"));
    EXPECT_EQ(p->GetFile(2)->FileName(), QStringLiteral("/bk/emp3.fbk"));
    // Emptying the name cell is the request to delete the file, so setting the text brings up the
    // question. The answer has to be queued before the cell changes.
    prompter.Push(mrNo);
    f->grdFiles->item(0, 0)->setText(QString());
    EXPECT_EQ(p->GetFileCount(), 3);
    EXPECT_EQ(f->grdFiles->item(0, 0)->text(), QStringLiteral("/bk/emp1.fbk")) << "No keeps the file";
    prompter.Push(mrYes);
    f->grdFiles->item(0, 0)->setText(QString());
    EXPECT_EQ(Asked().last(), QStringLiteral("Delete this backup file?"));
    ASSERT_EQ(p->GetFileCount(), 2);
    // With the first file gone the second moves up to position 0.
    EXPECT_EQ(p->GetFile(0)->FileName(), QStringLiteral("/bk/emp2.fbk"));
    // The list is now emp2 and emp3, so removing the last one leaves emp2.
    f->DeleteFileRow();
    ASSERT_EQ(p->GetFileCount(), 1);
    EXPECT_EQ(p->GetFile(0)->FileName(), QStringLiteral("/bk/emp2.fbk")) << "deleting removes the last file";
    // The name button of an unnamed file starts at the database with ".gbk"
    f->InsertFileRow();
    prompter.Push(mrOk, QStringLiteral("/bk/chosen.gbk"));
    f->BrowseFile(1);
    // The proposal is built from the database name typed further up, /data/other.fdb, with its
    // extension exchanged.
    EXPECT_EQ(prompter.Requests().back().value, QStringLiteral("/data/other.gbk"));
    EXPECT_EQ(p->GetFile(1)->FileName(), QStringLiteral("/bk/chosen.gbk"));
    f->AttachProject(nullptr);
    EXPECT_TRUE(f->edUserName->text().isEmpty()) << "no project clears the page";
}

TEST_F(IBOptionFramesTest, RestorePageSizesBelowVersion75AndSecondaryFiles) {
    // A Classic server counts as an older version without asking the server
    TIBServerRegistration* s = Server(QStringLiteral("old"), QStringLiteral("Old"), 2, ibaClassicServer, QStringLiteral("/isc4.gdb"));
    // The page is made by hand because the registration has to be known before AfterConstruction
    // runs: the list of page sizes depends on the server.
    std::unique_ptr<TfrmIBManagementRestoreOptionsFrame> f(new TfrmIBManagementRestoreOptionsFrame);
    f->SetRegistration(s);
    f->AfterConstruction();
    QStringList sizes;
    for (int i = 0; i < f->cbPageSize->count(); ++i) sizes << f->cbPageSize->itemText(i);
    EXPECT_EQ(sizes, QStringList({QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192")}));
    EXPECT_EQ(f->edServer->text(), QStringLiteral("Old"));
    // A project let go of (New does it first) leaves the registration's server and protocol
    f->AttachProject(nullptr);
    EXPECT_EQ(f->edServer->text(), QStringLiteral("Old"));
    EXPECT_EQ(f->edProtocol->text(), IBProtocolName(2));
    auto p = RestoreProject();
    p->SetServerID(s->ID);
    p->SetConnectionType(ctInterBase);
    p->SetPageSize(QStringLiteral("16384"));
    f->AttachProject(p.get());
    f->EnableGUI();
    f->ShowDetails();
    // 16384 isn't offered for this server, so the largest size on the list is shown instead. The
    // project keeps its own value until someone picks an entry, which the next lines check.
    EXPECT_EQ(f->cbPageSize->currentText(), QStringLiteral("8192"));
    EXPECT_EQ(p->PageSize(), QStringLiteral("16384")) << "showing changes nothing";
    f->cbPageSize->setCurrentIndex(0);
    EXPECT_EQ(p->PageSize(), QStringLiteral("1024"));
    f->chkOverwrite->setChecked(true);
    f->chkCreateShadows->setChecked(false);
    EXPECT_TRUE(p->OverWrite());
    EXPECT_FALSE(p->CreateShadowFiles());
    // Secondary files: ".gd1" without a length, then ".gd2" with the first file's length
    f->InsertDBFileRow();
    ASSERT_EQ(p->GetDBFileCount(), 1);
    // The name comes from the project's database /data/new.fdb, with the extension replaced by gd
    // and a running number.
    EXPECT_EQ(p->GetDBFile(0)->FileName(), QStringLiteral("/data/new.gd1"));
    // The length given to the first file is what the next inserted row starts with, so it has to
    // be set before the second insertion.
    f->EditDBFileLength(0, QStringLiteral("2500"));
    f->InsertDBFileRow();
    ASSERT_EQ(p->GetDBFileCount(), 2);
    EXPECT_EQ(p->GetDBFile(1)->FileName(), QStringLiteral("/data/new.gd2"));
    EXPECT_EQ(p->GetDBFile(1)->LengthInPages(), 2500);
    EXPECT_EQ(f->grdDBFiles->item(1, 1)->text(), QStringLiteral("2500"));
    // A length that is not wholly a number raises; 12x is not cut down to 12.
    EXPECT_THROW(f->EditDBFileLength(1, QStringLiteral("12x")), EConvertError);
    f->DeleteDBFileRow();
    EXPECT_EQ(p->GetDBFileCount(), 1);
    // Backup files: add, edit, empty asks
    f->InsertBackupFileRow();
    f->grdBackupFiles->item(1, 0)->setText(QStringLiteral("/bk/emp2.fbk"));
    EXPECT_EQ(p->BackupFiles(), QStringList({QStringLiteral("/bk/emp1.fbk"), QStringLiteral("/bk/emp2.fbk")}));
    // Emptying the first name removes that file after a Yes, and the remaining one moves up.
    prompter.Push(mrYes);
    f->grdBackupFiles->item(0, 0)->setText(QString());
    EXPECT_EQ(p->BackupFiles(), QStringList(QStringLiteral("/bk/emp2.fbk")));
    // A backup project that is not there
    f->ChooseBackupProject(QStringLiteral("nothing like it"));
    EXPECT_EQ(Asked().last(), QStringLiteral("Backup project doesn't exist."));
    f->AttachProject(nullptr);
}

// ---- statistics ------------------------------------------------------------------------------

TEST(IBStatisticsSort, ColumnsCompareByTheirKind) {
    // Shows why the kinds matter: as text "9%" would sort after "58%", and "10.25" before "9.5".
    // The "?" of an unknown value counts as lower than a number and equal to another "?", so a
    // column that mixes both still has a definite order.
    const struct {
        TIBStatSort kind;
        const char *a, *b;
        int sign;
    } cases[] = {
        {TIBStatSort::FloatPercent, "9%", "58%", -1}, {TIBStatSort::FloatPercent, "58.5%", "58%", 1},
        {TIBStatSort::Integer, "9", "58", -1},        {TIBStatSort::Integer, "?", "?", 0},
        {TIBStatSort::Integer, "?", "12", -1},        {TIBStatSort::Float, "10.25", "9.5", 1},
        {TIBStatSort::Text, "b", "A", 1},
    };
    for (const auto& c : cases) {
        const int r = IBCompareStatCells(c.kind, QLatin1String(c.a), QLatin1String(c.b));
        // Reduces the result to -1, 0 or 1, since a comparison promises a sign and not a
        // particular number.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
    // The same column number means different kinds in the two grids: column 4 is a percentage for
    // tables and a plain decimal number for indices.
    EXPECT_EQ(IBTableColumnSort(4), TIBStatSort::FloatPercent);
    EXPECT_EQ(IBIndexColumnSort(4), TIBStatSort::Float);
    EXPECT_EQ(IBTableColumnSort(2), TIBStatSort::Integer);
    EXPECT_EQ(IBIndexColumnSort(0), TIBStatSort::Text);
}

namespace {

// The Firebird 3 statistics of two tables, the first 58 % full, the second 9 %
QString StatsText() {
    QFile f(QStringLiteral(KLR_IB_TEST_DATA "/fb3_statistics.txt"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // The two fills are chosen so that numeric and text order disagree: 9 is below 58, but the
    // character 9 comes after 5. Including the percent sign in the search keeps "average fill: 1%"
    // from matching a value such as 10%.
    return QString::fromUtf8(f.readAll())
        .replace(QStringLiteral("average fill: 60%"), QStringLiteral("average fill: 58%"))
        .replace(QStringLiteral("average fill: 1%"), QStringLiteral("average fill: 9%"));
}

}  // namespace

class IBStatisticsTest : public AdminTest {
protected:
    TFakeServices fake;
    // Registers a server and one database on it. The host carries its port after a slash, which
    // the tests expect to find again in the title and in the started service.
    TDatabaseRegistration* Db() {
        TIBServerRegistration* s = Server(QStringLiteral("127.0.0.1/3050"), QStringLiteral("Here"));
        return Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp.fdb"));
    }
    // Gives each text a file of its own through the counter. The QFile closes when the function
    // returns, so the bytes are on disk before the path is used.
    QString WriteFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("stats%1.txt").arg(++files));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

// Fetches the table statistics through the scripted service and follows them into the text, both
// grids and the sorting.
TEST_F(IBStatisticsTest, FetchShowsTextAndGridsAndSortsByFill) {
    const QString text = StatsText();
    ASSERT_FALSE(text.isEmpty());
    // The text is cut after 200 characters without regard to line ends, so the window has to join
    // the pieces before it reads tables from them.
    fake[TIBServiceKind::Statistics].Output = {text.left(200), text.mid(200)};
    std::unique_ptr<TfrmIBDatabaseStatistics> w(new TfrmIBDatabaseStatistics(nullptr, Db()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Statistics - \"Emp\" (127.0.0.1/3050:/data/emp.fdb)"));
    w->rbTableInfo->setChecked(true);
    w->GetStatistics();
    const TStart* s = LastStart(fake.Log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Options, IBX_Option(IBX::DataPages));
    EXPECT_EQ(s->Database, QStringLiteral("/data/emp.fdb"));
    EXPECT_EQ(s->Server, QStringLiteral("127.0.0.1/3050"));
    EXPECT_EQ(w->memText->toPlainText(), text);
    ASSERT_EQ(w->grdTables->rowCount(), 2);
    EXPECT_EQ(w->grdTables->item(0, 0)->text(), QStringLiteral("ITEMS"));
    EXPECT_EQ(w->grdTables->item(0, 2)->text(), QStringLiteral("4096"));
    EXPECT_GE(w->grdIndices->rowCount(), 1) << "the first table's indices";
    // Column 4 is the fill percentage. Sorted as numbers, the table with 9% moves in front of
    // ITEMS with its 58%.
    w->SortTables(4);
    EXPECT_EQ(w->grdTables->item(0, 0)->text(), QStringLiteral("Ötzi Tab")) << "9% before 58%";
    EXPECT_FALSE(w->Working());
    EXPECT_TRUE(w->actGetStatistics->isEnabled());
}

TEST_F(IBStatisticsTest, AReadErrorIsTheRunsErrorNotAResult) {
    fake[TIBServiceKind::Statistics].Output = {StatsText()};
    // The failure comes after the whole text has been delivered. What was read looks complete, and
    // still none of it may be shown.
    fake[TIBServiceKind::Statistics].FailAfter = 1;
    std::unique_ptr<TfrmIBDatabaseStatistics> w(new TfrmIBDatabaseStatistics(nullptr, Db()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_THROW(w->GetStatistics(), EIBError);
    EXPECT_EQ(w->grdTables->rowCount(), 0);
    EXPECT_TRUE(w->memText->toPlainText().isEmpty()) << "no statistics shown as complete";
    EXPECT_FALSE(w->Working());
    // The service is detached on the error path as well, so a failed read doesn't leave the
    // connection open.
    EXPECT_TRUE(fake.Log.Calls.contains(QStringLiteral("Statistics.Detach")));
}

TEST_F(IBStatisticsTest, AWindowDestroyedWhileItReadsCancelsTheServersWorkAndTouchesItsServiceNoMore) {
    const QString text = StatsText();
    fake[TIBServiceKind::Statistics].Output = {text.left(200), text.mid(200, 200), text.mid(400)};
    // A plain pointer, because the window is deleted from inside its own call; an owning pointer
    // would delete it a second time.
    auto* w = new TfrmIBDatabaseStatistics(nullptr, Db());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Starts at -1 so that the check after the call can tell whether the deletion really happened
    // during the read.
    qsizetype callsAtTheEnd = -1;
    // Between two chunks, as when the program ends with the window still reading
    QTimer::singleShot(0, [&] {
        delete w;
        callsAtTheEnd = fake.Log.Calls.size();
    });
    // The call returns after its own object is gone, so nothing below may use w; the remaining
    // checks look at the log alone.
    w->GetStatistics();
    ASSERT_GE(callsAtTheEnd, 0) << "the window went during the read";
    EXPECT_TRUE(fake.Log.Calls.contains(QStringLiteral("Statistics.Cancel"))) << fake.Log.Text().toStdString();
    // The number of calls was taken right after the deletion. An equal number now means that the
    // code resuming after the wait made no further call.
    EXPECT_EQ(fake.Log.Calls.size(), callsAtTheEnd) << "nothing reached the freed service: " << fake.Log.Text().toStdString();
}

// One window opens a series of files in turn. Apart from the file contents this tests that each
// opening starts from empty grids, since the row counts go down from 2 to 1 to 0.
TEST_F(IBStatisticsTest, FilesTruncatedForeignAndUnreadable) {
    std::unique_ptr<TfrmIBDatabaseStatistics> w(new TfrmIBDatabaseStatistics(nullptr, Db()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    const QByteArray full = StatsText().toUtf8();
    w->AnalyzeFile(WriteFile(full));
    EXPECT_EQ(w->grdTables->rowCount(), 2);
    // Opening another file replaces the grids entirely
    w->AnalyzeFile(WriteFile(full.left(full.indexOf("\xc3\x96tzi"))));
    EXPECT_EQ(w->grdTables->rowCount(), 1) << "a truncated file gives fewer tables";
    w->AnalyzeFile(WriteFile("just some text\n\x01\x02 not statistics at all\n"));
    EXPECT_EQ(w->grdTables->rowCount(), 0);
    EXPECT_EQ(w->grdIndices->rowCount(), 0);
    try {
        w->AnalyzeFile(dir.filePath(QStringLiteral("missing.txt")));
        // Reached if no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "an unreadable file raises";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open the statistics file"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(w->actOpenFile->isEnabled()) << "the window stays usable";
    // Without a page size every size is "?", and sorting by it raises nothing
    w->AnalyzeFile(WriteFile(full.mid(full.indexOf("Analyzing"))));
    w->Parser()->ClearData();
    // A parser that has read nothing knows no page size, so it can't turn 40 pages into bytes and
    // answers with "?".
    TIBStatsParser fresh;
    EXPECT_EQ(fresh.CalcTableSize(QStringLiteral("40")), QStringLiteral("?"));
    // Writes the unknown size into each row by hand, so the sort below has nothing but "?" to
    // compare.
    for (int r = 0; r < w->grdTables->rowCount(); ++r) w->grdTables->item(r, 2)->setText(QStringLiteral("?"));
    EXPECT_NO_THROW(w->SortTables(2));
    // Header only: no tables, the header in the text
    w->AnalyzeFile(WriteFile(full.left(full.indexOf("Analyzing"))));
    EXPECT_EQ(w->grdTables->rowCount(), 0);
    EXPECT_TRUE(w->memText->toPlainText().contains(QStringLiteral("Database header page information")));
}

// ---- shutdown, sweep, restart, properties ----------------------------------------------------

class IBMaintenanceTest : public AdminTest {
protected:
    TFakeServices fake;
    // The counter gives each registration a different host and title, so a test can ask for
    // several. The protocol is passed as text because it is stored that way, and this lets a test
    // store one that is no number.
    TDatabaseRegistration* Db(const QString& protocol = QStringLiteral("2")) {
        ++servers;
        TIBServerRegistration* s = Server(QStringLiteral("dbhost%1").arg(servers), QStringLiteral("Here%1").arg(servers));
        s->Attributes.SetValue(QStringLiteral("PROTOCOL"), protocol);
        TDatabaseRegistration* d = Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp.fdb"));
        d->Password = QStringLiteral("pw");
        return d;
    }
    int servers = 0;
};

TEST_F(IBMaintenanceTest, ShutdownModesTimeoutAndFailure) {
    TDatabaseRegistration* d = Db();
    KModalDialog<TfrmIBShutdownDatabase> dialog(new TfrmIBShutdownDatabase);
    // Cancelling Execute leaves the dialog loaded from the registration without shutting anything
    // down; the test then works on its controls directly.
    prompter.Push(mrCancel);
    dialog->Execute(d);
    EXPECT_EQ(dialog->cbShutdownType->currentText(), QStringLiteral("Force shutdown after timeout"));
    EXPECT_EQ(dialog->cbProtocol->currentIndex(), 2);
    const std::pair<int, int> modes[] = {{0, IBX::DenyAttachment}, {1, IBX::DenyTransaction}, {2, IBX::Forced}};
    // The last pass leaves the list on the forced mode, and the shutdown below is done with it.
    for (const auto& [index, mode] : modes) {
        dialog->cbShutdownType->setCurrentIndex(index);
        EXPECT_EQ(dialog->ShutdownMode(), mode);
    }
    // The InterBase module names no state: the server's own, the row hidden; the wait in seconds
    EXPECT_EQ(dialog->cbShutdownState->count(), 0);
    EXPECT_EQ(dialog->ShutdownState(), int(IBX::ShutdownServerDefault));
    EXPECT_EQ(dialog->seTimeout->maximum() >= 3600, true);
    dialog->seTimeout->setValue(90);
    // The service reports itself as still running for two polls, so DoShutdown has to wait for the
    // end before it announces success.
    fake[TIBServiceKind::Config].RunningPolls = 2;
    EXPECT_TRUE(dialog->DoShutdown());
    // The 90 from the timeout field arrives unchanged as the second argument.
    EXPECT_EQ(fake.Log.Starts.back().Call, QStringLiteral("ShutdownDatabase(0,90)"));
    EXPECT_EQ(Asked().last(), QStringLiteral("The database has been shut down: only SYSDBA and the database owner can connect until it is brought online."));
    EXPECT_FALSE(Asked().last().contains(QStringLiteral("single-user")));
    // A failure the server reports after the start: shown, the dialog stays for another try
    fake[TIBServiceKind::Config].RunningError = QStringLiteral("database shutdown unsuccessful");
    EXPECT_FALSE(dialog->DoShutdown());
    EXPECT_EQ(Asked().last(), QStringLiteral("database shutdown unsuccessful"));
}

// The sweep is followed through a refusal, a success that takes several polls, a failure reported
// late and a registration that can't be used at all.
TEST_F(IBMaintenanceTest, SweepWaitsForTheServerAndNoAsksNothingOfIt) {
    TDatabaseRegistration* d = Db();
    prompter.Push(mrNo);
    SweepDatabase(d);
    EXPECT_EQ(fake.Log.Made, 0) << "No makes no connection";
    EXPECT_TRUE(Asked().first().startsWith(QStringLiteral("Perform a database sweep? A sweep can take a long time")));
    EXPECT_TRUE(Asked().first().contains(QStringLiteral("\n\rand performance for other users")));
    prompter.Clear();
    fake[TIBServiceKind::Validation].RunningPolls = 3;
    prompter.Push(mrYes);
    SweepDatabase(d);
    ASSERT_NE(LastStart(fake.Log), nullptr);
    EXPECT_EQ(LastStart(fake.Log)->Options, IBX_Option(IBX::SweepDB));
    EXPECT_EQ(Asked().last(), QStringLiteral("Database sweep completed!"));
    // The sweep fails on the server after the start returned
    prompter.Clear();
    fake[TIBServiceKind::Validation].RunningError = QStringLiteral("lock time-out on wait transaction");
    prompter.Push(mrYes);
    // The start itself succeeds here and the error appears while waiting, so it is the waiting
    // that has to pass it on and hold back the completion message.
    EXPECT_THROW(SweepDatabase(d), EIBError);
    EXPECT_FALSE(Asked().contains(QStringLiteral("Database sweep completed!")));
    // A protocol that is no number fails before any service work
    const int made = fake.Log.Made;
    // Both an empty protocol and a word fail in the conversion to a number. The count of services
    // made is the same afterwards, which shows that the conversion comes before any service is
    // created.
    for (const QString& bad : {QString(), QStringLiteral("tcp")}) {
        TDatabaseRegistration* b = Db(bad);
        EXPECT_THROW(SweepDatabase(b), EConvertError);
        EXPECT_THROW(BringDatabaseOnline(b), EConvertError);
    }
    EXPECT_EQ(fake.Log.Made, made);
}

// The two kinds of failure take different ways: an error reported while the service runs is shown
// as a message, whereas one on attaching is thrown to the caller.
TEST_F(IBMaintenanceTest, RestartShowsItsMessageOrTheFailure) {
    TDatabaseRegistration* d = Db();
    BringDatabaseOnline(d);
    EXPECT_EQ(fake.Log.Starts.back().Call, QStringLiteral("BringDatabaseOnline"));
    EXPECT_EQ(Asked().last(), QStringLiteral("The database has been restarted and is ready for public use."));
    fake[TIBServiceKind::Config].RunningError = QStringLiteral("database /data/emp.fdb is not shut down");
    BringDatabaseOnline(d);
    EXPECT_EQ(Asked().last(), QStringLiteral("database /data/emp.fdb is not shut down"));
    // A failing attach reaches the caller
    fake[TIBServiceKind::Config].AttachError = QStringLiteral("unavailable database");
    EXPECT_THROW(BringDatabaseOnline(d), EIBError);
}

// One form leaves the text to a parameter, so it doesn't appear in the statement. The other has to
// write it as a literal, where a single quote is doubled and double quotes stay as they are: Bob's
// becomes Bob''s.
TEST(IBDBProperties, DescriptionStatementByServer) {
    EXPECT_EQ(IBDescriptionSQL(false, QStringLiteral("x")), QStringLiteral("update rdb$database set rdb$description = :description"));
    EXPECT_EQ(IBDescriptionSQL(true, QStringLiteral("Bob's \"db\" – äö")),
              QStringLiteral("COMMENT ON DATABASE IS 'Bob''s \"db\" – äö'"));
}

// ---- validation ------------------------------------------------------------------------------

class IBValidationTest : public AdminTest {
protected:
    TFakeServices fake;
};

// Walks the wizard through a clean validation, one with errors, a repair and a broken repair. The
// text on the Next button is checked along the way because it tells what the next step will do.
TEST_F(IBValidationTest, CleanDatabaseThenErrorsAndRepairOptions) {
    TIBServerRegistration* s = Server(QStringLiteral("dbhost"), QStringLiteral("Here"));
    TDatabaseRegistration* d = Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp.fdb"));
    std::unique_ptr<TfrmIBDBValidation> w(new TfrmIBDBValidation(nullptr, d));
    w->show();
    w->next();
    w->next();
    EXPECT_EQ(w->currentId(), TfrmIBDBValidation::pgValidationOptions);
    EXPECT_EQ(w->buttonText(QWizard::NextButton), QStringLiteral("Validate!"));
    // This step starts the validation: the page that follows already shows its result.
    w->next();
    EXPECT_EQ(w->currentId(), TfrmIBDBValidation::pgValidationReport);
    EXPECT_EQ(w->memValidation->toPlainText(), QStringLiteral("No errors found."));
    EXPECT_EQ(w->buttonText(QWizard::NextButton), QStringLiteral("Close"));
    EXPECT_EQ(LastStart(fake.Log)->Options, IBX_Option(IBX::ValidateDB) | IBX_Option(IBX::ValidateFull));
    // Back and forward again: an emptied report, the validation run again
    w->back();
    EXPECT_TRUE(w->memValidation->toPlainText().isEmpty());
    // The blanks around the line are there to be trimmed: the report shows the bare text, followed
    // by the hint at the server log.
    fake[TIBServiceKind::Validation].Output = {QStringLiteral("  Relation 128 (T): 1 errors found  ")};
    w->chkValReadOnly->setChecked(true);
    w->next();
    EXPECT_EQ(fake.Log.Starts.size(), 2u);
    EXPECT_EQ(w->memValidation->toPlainText(),
              QStringLiteral("Relation 128 (T): 1 errors found\n\nCheck the server log file for details."));
    EXPECT_EQ(Asked().last(), QStringLiteral("Errors were found - click 'next' for repair options"));
    EXPECT_EQ(w->buttonText(QWizard::NextButton), QStringLiteral("Next"));
    w->next();
    EXPECT_EQ(w->currentId(), TfrmIBDBValidation::pgRepairOptions);
    EXPECT_EQ(w->buttonText(QWizard::NextButton), QStringLiteral("Repair!"));
    EXPECT_TRUE(w->memValidation->toPlainText().isEmpty());
    // Mend alone, without the plain validate option
    w->chkRepMend->setChecked(true);
    w->chkRepRecordFragments->setChecked(false);
    // Mending replaces the plain validate bit. The options for record fragments and shadow files
    // are added to it further down, where ValidateFull and KillShadows join MendDB.
    EXPECT_EQ(w->RepairOptions(), IBX_Option(IBX::MendDB));
    w->chkRepRecordFragments->setChecked(true);
    w->chkRepKillShadows->setChecked(true);
    // The error line from the validation is removed, so the repair run ends without findings.
    fake[TIBServiceKind::Validation].Output.clear();
    w->next();
    EXPECT_EQ(LastStart(fake.Log)->Options, IBX_Option(IBX::MendDB) | IBX_Option(IBX::ValidateFull) | IBX_Option(IBX::KillShadows));
    EXPECT_EQ(w->memRepair->toPlainText(), QStringLiteral("No errors found."));
    // A read error is the run's error: shown, the wizard stays on the options page
    w->back();
    fake[TIBServiceKind::Validation].Output = {QStringLiteral("x")};
    // With 0 the very first read fails, so the line in the script is never delivered.
    fake[TIBServiceKind::Validation].FailAfter = 0;
    w->next();
    EXPECT_EQ(w->currentId(), TfrmIBDBValidation::pgRepairOptions);
    EXPECT_EQ(Asked().last(), QStringLiteral("Error reading data from the connection."));
    EXPECT_FALSE(w->memRepair->toPlainText().contains(QStringLiteral("No errors found.")));
}

// With nothing to repair, the Next button turns into Close and has to accept the dialog instead of
// going on to the repair options.
TEST_F(IBValidationTest, CloseOnTheCleanReportClosesTheWizard) {
    TIBServerRegistration* s = Server(QStringLiteral("dbhost"), QStringLiteral("Here"));
    TDatabaseRegistration* d = Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp.fdb"));
    std::unique_ptr<TfrmIBDBValidation> w(new TfrmIBDBValidation(nullptr, d));
    w->show();
    // Three steps lead from the first page to the report, the third of them running the
    // validation.
    for (int i = 0; i < 3; ++i) w->next();
    ASSERT_EQ(w->buttonText(QWizard::NextButton), QStringLiteral("Close"));
    w->next();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
}

// ---- users -----------------------------------------------------------------------------------

TEST(IBNewUserInput, MessagesInOrder) {
    const QString reserved = QStringLiteral("The user name is a reserved keyword - you have to change the user name.");
    const QString sql = QStringLiteral("The user name is a SQL92/99 keyword - you might want to consider using another word.");
    const QString noName = QStringLiteral("No user name entered.");
    const QString noPassword = QStringLiteral("No password entered.");
    const QString differ = QStringLiteral("Confirmed password not equal to password.");
    const QString blank = QStringLiteral("Username cannot contain spaces or other special characters.");
    // All messages that apply are collected in a fixed order, with the name's first. A missing
    // password and a differing confirmation exclude each other in these cases: three empty fields
    // report the missing password, while a password with an empty confirmation reports the
    // difference.
    const struct {
        const char *name, *password, *confirm;
        QStringList expected;
    } cases[] = {
        {"ANNA", "pw", "pw", {}},
        {"SELECT", "pw", "pw", {reserved}},
        {"", "", "", {noName, noPassword}},
        {"ANNA", "pw", "px", {differ}},
        {"AN NA", "pw", "pw", {blank}},
        {"", "pw", "", {noName, differ}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IBCheckUserInput(QString::fromLatin1(c.name), QString::fromLatin1(c.password), QString::fromLatin1(c.confirm)),
                  c.expected)
            << c.name;
}

class IBUserManagerTest : public AdminTest {
protected:
    TFakeServices fake;
    // Answers the user dialog: fills its fields and presses OK
    void AnswerUserDialog(const QString& name, const QString& password) { ibservices::AnswerUserDialog(prompter, name, password); }
    // Reads the names in the order shown, so a comparison also checks the sorting.
    QStringList Rows(TfrmIBUserManagement* w) {
        QStringList r;
        for (int i = 0; i < w->lvUsers->topLevelItemCount(); ++i) r << w->lvUsers->topLevelItem(i)->text(0);
        return r;
    }
};

TEST_F(IBUserManagerTest, AddModifyDeleteChangeTheListOnlyAfterSuccess) {
    TScript& script = fake[TIBServiceKind::Security];
    // The server names SYSDBA first; the window is expected to list ANNA before it.
    script.Users = {{QStringLiteral("SYSDBA")}, {QStringLiteral("ANNA"), QStringLiteral("Anna")}};
    script.RunningPolls = 2;
    TIBServerRegistration* s = Server(QStringLiteral("dbhost"), QStringLiteral("Here"));
    s->Password = QStringLiteral("pw");
    std::unique_ptr<TfrmIBUserManagement> w(new TfrmIBUserManagement(nullptr, s));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("User Manager [Here]"));
    EXPECT_FALSE(w->actEditUser->isEnabled());
    w->Activate();
    EXPECT_EQ(Rows(w.get()), QStringList({QStringLiteral("ANNA"), QStringLiteral("SYSDBA")}));
    // Without a stored SYSDBA password: the registration's login
    EXPECT_EQ(w->Service()->Params().Lines(), QStringList({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=pw")}));
    // An add the server refuses after the start leaves both lists as they were; the dialog
    // stays open with what was typed, and the server's message is shown once, in it
    script.RunningError = QStringLiteral("add record error");
    QStringList typed;
    // The handler plays the user while the dialog is open: it fills in the fields, tries OK, sees
    // the refusal and then leaves with Cancel. Without that Cancel, NewUser would have no outcome
    // to return with.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        auto* d = qobject_cast<TfrmIBNewUser*>(r.dialog);
        if (r.kind != KPromptRequest::Dialog || !d) return a;
        d->edUserName->setText(QStringLiteral("BOB"));
        d->edPassword->setText(QStringLiteral("pw1"));
        d->edConfirm->setText(QStringLiteral("pw1"));
        EXPECT_FALSE(d->CheckAndAccept());
        typed << d->edUserName->text() << d->edPassword->text();
        EXPECT_TRUE(d->btnOK->isEnabled());
        a.result = mrCancel;
        return a;
    });
    EXPECT_NO_THROW(w->NewUser());
    EXPECT_EQ(typed, QStringList({QStringLiteral("BOB"), QStringLiteral("pw1")}));
    EXPECT_EQ(Asked().filter(QStringLiteral("add record error")).size(), 1) << Asked().join(u'|').toStdString();
    EXPECT_EQ(Rows(w.get()).size(), 2);
    // The registration keeps a list of its own beside the one on screen, and both must stay at two
    // users after the refusal.
    EXPECT_EQ(s->GetServerUsers()->Count(), 2);
    EXPECT_TRUE(w->actNewUser->isEnabled()) << "the actions come back after the run";
    script.RunningError.clear();
    AnswerUserDialog(QStringLiteral("BOB"), QStringLiteral("pw1"));
    w->NewUser();
    EXPECT_EQ(Rows(w.get()), QStringList({QStringLiteral("ANNA"), QStringLiteral("BOB"), QStringLiteral("SYSDBA")}));
    EXPECT_EQ(s->GetServerUsers()->Count(), 3);
    const TStart* add = LastStart(fake.Log, QStringLiteral("AddUser"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->User, QStringLiteral("BOB"));
    EXPECT_TRUE(add->Block.contains("pw1"));
    // Modify leaving the placeholder: names only
    w->SelectUser(QStringLiteral("BOB"));
    EXPECT_TRUE(w->actDeleteUser->isEnabled());
    // The placeholder in the password field means "unchanged". It must neither be sent as a
    // password nor turned into an empty one.
    AnswerUserDialog(QString(), cIBPasswordPlaceholder);
    w->EditUser();
    const TStart* modify = LastStart(fake.Log, QStringLiteral("ModifyUser"));
    ASSERT_NE(modify, nullptr);
    EXPECT_FALSE(modify->Block.contains("********"));
    // An empty password would show up in the request block as its tag followed by a two-byte
    // length of zero, so this is the sequence that must be absent.
    EXPECT_FALSE(modify->Block.contains(QByteArray(1, char(isc_spb_sec_password)) + QByteArray(2, '\0')))
        << "no password at all, not even an empty one";
    EXPECT_TRUE(modify->Block.contains("Anna"));
    EXPECT_EQ(w->lvUsers->currentItem()->text(1), QStringLiteral("Anna"));
    // SYSDBA: no delete; a new password reconnects the window's service with it
    w->SelectUser(QStringLiteral("SYSDBA"));
    EXPECT_FALSE(w->actDeleteUser->isEnabled());
    // Called directly, past the disabled action, so the method has to refuse SYSDBA by itself.
    w->DeleteUser();
    EXPECT_EQ(Asked().last(), QStringLiteral("Cannot delete the SYSDBA user!"));
    EXPECT_EQ(LastStart(fake.Log, QStringLiteral("DeleteUser")), nullptr);
    fake.Log.Calls.clear();
    AnswerUserDialog(QString(), QStringLiteral("newpw"));
    w->EditUser();
    // The change is made over the old login, and only then is the service detached and attached
    // again with the new password. In the other order the attach would be tried with a password
    // the server doesn't know yet.
    EXPECT_EQ(fake.Log.Text(), QStringLiteral("Security.ModifyUser Security.Detach Security.Attach"));
    EXPECT_EQ(w->Service()->Params().Values(QStringLiteral("password")), QStringLiteral("newpw"));
    EXPECT_TRUE(w->Service()->GetActive());
    // Delete after the warning
    w->SelectUser(QStringLiteral("BOB"));
    // Takes out the handler that answered the user dialog, so the queued Yes decides the question
    // about the deletion.
    prompter.SetHandler(nullptr);
    prompter.Push(mrYes);
    w->DeleteUser();
    EXPECT_EQ(Asked().last(), QStringLiteral("Are you sure you want to delete user BOB?"));
    EXPECT_EQ(Rows(w.get()), QStringList({QStringLiteral("ANNA"), QStringLiteral("SYSDBA")}));
    EXPECT_EQ(s->GetServerUsers()->Count(), 2);
}

// While the server works on an action the window's actions and list are off, so a second
// click starts nothing; a close request waits for the end; a window destroyed meanwhile ends the
// wait and nothing touches it afterwards
TEST_F(IBUserManagerTest, ClickedTwiceClosedAndDestroyedDuringARun) {
    TScript& script = fake[TIBServiceKind::Security];
    script.Users = {{QStringLiteral("SYSDBA")}, {QStringLiteral("ANNA")}, {QStringLiteral("BOB")}};
    TIBServerRegistration* s = Server(QStringLiteral("dbhost"), QStringLiteral("Here"));
    s->Password = QStringLiteral("pw");
    // Starts a deletion and runs the given code in the middle of it. Six polls keep the service
    // busy for longer than the 60 ms of the timer, and the queued Yes answers the question before
    // the run. The timer belongs to the window, so the code isn't called if the window has already
    // gone.
    auto run = [&](TfrmIBUserManagement* w, const QString& user, const std::function<void()>& during) {
        script.RunningPolls = 6;
        w->SelectUser(user);
        prompter.Clear();
        prompter.Push(mrYes);
        QTimer::singleShot(60, w, during);
        w->actDeleteUser->trigger();
    };
    // Clicked twice
    QPointer<TfrmIBUserManagement> w(new TfrmIBUserManagement(nullptr, s));
    w->show();
    w->Activate();
    bool sawDisabled = false;
    run(w, QStringLiteral("ANNA"), [&] {
        sawDisabled = w->Running() && !w->actDeleteUser->isEnabled() && !w->actNewUser->isEnabled() &&
                      !w->lvUsers->isEnabled();
        // Tries three ways in while the run is on: the disabled action and both methods called
        // directly. Each has to be turned away, as nested runs would share one service.
        w->actDeleteUser->trigger();
        w->DeleteUser();
        w->NewUser();
    });
    EXPECT_TRUE(sawDisabled);
    int deletes = 0;
    // Each matching start adds one, since the comparison counts as 1 or 0.
    for (const TStart& st : fake.Log.Starts) deletes += st.Call == QLatin1String("DeleteUser");
    EXPECT_EQ(deletes, 1) << "the second click started nothing";
    EXPECT_EQ(Rows(w), QStringList({QStringLiteral("BOB"), QStringLiteral("SYSDBA")}));
    EXPECT_TRUE(w->actNewUser->isEnabled());
    // Closed during a run: refused then, closed at its end
    bool refused = false;
    run(w, QStringLiteral("BOB"), [&] { refused = !w->close(); });
    EXPECT_TRUE(refused);
    EXPECT_FALSE(w.isNull()) << "the list was brought up to date first";
    // The close that was put off is carried out through the event loop, and the deletion after it
    // is deferred once more, so both are delivered here before the check.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "and then the window closed";
    // ANNA and BOB have been deleted, which leaves SYSDBA.
    EXPECT_EQ(s->GetServerUsers()->Count(), 1);
    // Destroyed during a run: the wait ends, nothing is asked of a window that has gone
    QPointer<TfrmIBUserManagement> d(new TfrmIBUserManagement(nullptr, s));
    d->show();
    d->Activate();
    fake.Log.Calls.clear();
    // Both deletable users are gone by now, so another one is put straight into the registration's
    // list and brought into the window by GetUsers.
    auto* u = new TIBSUser;
    u->SetName(QStringLiteral("CARL"));
    s->GetServerUsers()->Add(static_cast<IKLR_User*>(u));
    d->GetUsers();
    // The window is deleted inside its own run, and run uses it no more after the trigger. What
    // happens next has to manage without it: the service is detached and no message follows.
    run(d, QStringLiteral("CARL"), [&] { delete d.data(); });
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(fake.Log.Calls.contains(QStringLiteral("Security.Detach")));
    EXPECT_EQ(prompter.Count(), 1) << "only the question before the run: " << Asked().join(u'|').toStdString();
}

TEST_F(IBUserManagerTest, TheDialogStaysOpenOnBadInput) {
    KModalDialog<TfrmIBNewUser> d(new TfrmIBNewUser);
    TUserInfo user;
    d->Fill(user, true);
    EXPECT_EQ(d->lblTitle->text(), QStringLiteral("New User"));
    d->edUserName->setText(QStringLiteral("select"));
    EXPECT_EQ(d->edUserName->text(), QStringLiteral("SELECT")) << "upper-case input";
    d->edPassword->setText(QStringLiteral("x"));
    d->edConfirm->setText(QStringLiteral("x"));
    EXPECT_FALSE(d->CheckAndAccept()) << "a keyword is refused";
    EXPECT_TRUE(prompter.Count() > 0);
    // For an existing user the name can't be edited and the password fields hold the placeholder,
    // so the dialog accepts untouched input.
    user.UserName = QStringLiteral("ANNA");
    KModalDialog<TfrmIBNewUser> m(new TfrmIBNewUser);
    m->Fill(user, false);
    EXPECT_EQ(m->lblTitle->text(), QStringLiteral("Modify User"));
    EXPECT_TRUE(m->edUserName->isReadOnly());
    EXPECT_EQ(m->edPassword->text(), cIBPasswordPlaceholder);
    EXPECT_TRUE(m->CheckAndAccept());
}

// ---- server log ------------------------------------------------------------------------------

TEST(IBServerLogName, DateHostAndExtensionWithTheHostMadeSafe) {
    // The date comes first, as year, month and day without separators, so names sort by day. Slash
    // and colon turn into underscores while dots inside the host stay; dots at its beginning are
    // dropped, so the name can't lead into another folder.
    const QDate day(2026, 12, 17);
    EXPECT_EQ(IBServerLogFileName(QStringLiteral("dbhost"), day), QStringLiteral("20261217dbhost.log"));
    EXPECT_EQ(IBServerLogFileName(QStringLiteral("127.0.0.1/3050"), day), QStringLiteral("20261217127.0.0.1_3050.log"));
    EXPECT_EQ(IBServerLogFileName(QStringLiteral("srv:3050"), day), QStringLiteral("20261217srv_3050.log"));
    EXPECT_EQ(IBServerLogFileName(QStringLiteral("../../etc/x"), day), QStringLiteral("20261217_.._etc_x.log"));
}

class IBServerLogTest : public AdminTest {
protected:
    TFakeServices fake;
};

TEST_F(IBServerLogTest, ShowsTheLogToItsEndOnceAndFailuresLeaveItEmpty) {
    // The second chunk holds two lines, so the window has to append text as it comes and not one
    // line per chunk.
    fake[TIBServiceKind::Log].Output = {QStringLiteral("first\n"), QStringLiteral("second\nlast line\n")};
    TIBServerRegistration* s = Server(QStringLiteral("127.0.0.1/3050"), QStringLiteral("Here"));
    std::unique_ptr<TfrmIBServerLog> w(new TfrmIBServerLog(nullptr, s));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Log [Here]"));
    w->Activate();
    EXPECT_EQ(w->Text(), QStringLiteral("first\nsecond\nlast line\n"));
    EXPECT_EQ(LastStart(fake.Log)->Server, QStringLiteral("127.0.0.1/3050"));
    w->Activate();
    EXPECT_EQ(fake.Log.Starts.size(), 1u) << "later activations do nothing";
    EXPECT_TRUE(w->DefaultSaveName().endsWith(QStringLiteral("127.0.0.1_3050.log")));
    // The proposed name is a full path in the temporary folder, with the host's slash replaced as
    // in the file name test.
    EXPECT_TRUE(w->DefaultSaveName().startsWith(QDir::tempPath()));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.log"));
    w->SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first\nsecond\nlast line\n"));
    // A failing service: the error reaches the caller, the memo stays empty, closing works
    fake[TIBServiceKind::Log].FailAfter = 1;
    std::unique_ptr<TfrmIBServerLog> failed(new TfrmIBServerLog(nullptr, s));
    failed->setAttribute(Qt::WA_DeleteOnClose, false);
    // One chunk has been read when the failure comes. It must not stay in the memo, where it could
    // pass for the whole log.
    EXPECT_THROW(failed->Activate(), EIBError);
    EXPECT_TRUE(failed->Text().isEmpty());
    EXPECT_FALSE(failed->Loading());
    EXPECT_TRUE(failed->close());
}

// ---- quick backup ----------------------------------------------------------------------------

TEST_F(IBProcessBackupTest, QuickBackupTakesTheLastMatchingProjectOrMakesOne) {
    // Tells the frames which kind of project an object is. Both tests are casts to the base
    // classes, so derived projects such as TIBBackupProject are recognised too.
    TfrmIBSBackupRestoreFrame::SetProjectClassifier([](TObject* o) {
        if (dynamic_cast<TBackupProject*>(o)) return fmBackup;
        if (dynamic_cast<TRestoreProject*>(o)) return fmRestore;
        return fmUnknown;
    });
    TIBServerRegistration* s = Server(QStringLiteral("dbhost"), QStringLiteral("Here"));
    TDatabaseRegistration* d = Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp.fdb"));
    // BackupDatabase returns no window, so the run windows are found among the application's
    // top-level widgets. Each one found has to be deleted before the next call, or it would be
    // counted again.
    auto runWindows = [] {
        std::vector<TfrmIBProcessBackup*> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TfrmIBProcessBackup*>(w)) r.push_back(b);
        return r;
    };
    // Cancelled: no window
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.kind == KPromptRequest::Dialog ? int(mrCancel) : r.defaultResult;
        return a;
    });
    BackupDatabase(d);
    EXPECT_TRUE(runWindows().empty());
    // Confirmed without a stored project: one file beside the database, "2000M"
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.kind == KPromptRequest::Dialog ? int(mrOk) : r.defaultResult;
        return a;
    });
    BackupDatabase(d);
    const auto made = runWindows();
    ASSERT_EQ(made.size(), 1u);
    // The proposed size of 2000M is 2000 * 1048576 = 2097152000 bytes, and the file takes the
    // database's name with the extension bak.
    EXPECT_EQ(made[0]->BackupService()->BackupFile().Lines(), QStringList(QStringLiteral("/data/emp.bak=2097152000")));
    EXPECT_EQ(made[0]->BackupService()->GetDatabaseName(), QStringLiteral("/data/emp.fdb"));
    delete made[0];
    // Stored projects: the last one of the database's file, server and type is taken
    for (const char* file : {"/bk/first.fbk", "/bk/last.fbk"}) {
        // The server's id is stored in lower case and the database path in upper case, so the
        // search has to ignore case to find these projects. Both match, and the one added later
        // has to win.
        auto* p = new TIBBackupProject;
        p->SetProjectName(QString::fromLatin1(file));
        p->SetServerID(s->ID.toLower());
        p->SetConnectionType(ctInterBase);
        p->SetHostname(QStringLiteral("dbhost"));
        p->SetDatabase(QStringLiteral("/DATA/EMP.FDB"));
        p->AddFile(QString::fromLatin1(file), QString());
        BackupProjectManager().AddProject(p);
    }
    // Added after the matching ones and for another database on the same server, so simply taking
    // the last project in the store would pick the wrong one.
    auto* other = new TIBBackupProject;
    other->SetProjectName(QStringLiteral("other database"));
    other->SetServerID(s->ID);
    other->SetConnectionType(ctInterBase);
    other->SetHostname(QStringLiteral("dbhost"));
    other->SetDatabase(QStringLiteral("/data/other.fdb"));
    other->AddFile(QStringLiteral("/bk/other.fbk"), QString());
    BackupProjectManager().AddProject(other);
    BackupDatabase(d);
    const auto stored = runWindows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->BackupService()->BackupFile().Lines(), QStringList(QStringLiteral("/bk/last.fbk")));
    delete stored[0];
    // The project store is shared by the whole program, so it is emptied here to keep these
    // projects out of other tests.
    FreeBackupProjectManager();
}
