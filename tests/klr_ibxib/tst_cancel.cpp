// Cancelling a backup ends only the service's own work: two backups of one database run in two
// processes under one login (the second in klr_ibxib_backup_helper), and the test cancels its
// own, over TCP/IP straight to the test server, through a relay in another process, and on the
// local protocol (the in-process engine of each program, sharing the database). The other
// backup runs on to its end and its file is whole; where the service's attachment cannot be told
// apart (the relay), nothing is ended and the cancel says so.
//
// The local road needs an engine that shares a database between processes: the test starts
// itself again with a Firebird root of its own (the installed one, ServerMode SuperClassic).
#include <gtest/gtest.h>

#include <firebird/Interface.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include "IbxTestSupport.h"

KLR_FB_TEST_PROGRAM();

namespace {

using ibxtest::Env;

enum class Road { Direct, Relay, Local };

constexpr int kTables = 30;

// The database as this test reaches it: over TCP/IP on the test server, or a file of its own
struct TRoadDb {
    Road road;
    QString file;
    QByteArray Name() const { return road == Road::Local ? file.toUtf8() : ibxtest::TcpName(file); }
    KFB_ParamBlock Dpb() const {
        if (road != Road::Local) return ibxtest::Dpb();
        KFB_ParamBlock dpb(isc_dpb_version1);
        dpb.Text(isc_dpb_user_name, "SYSDBA").Text(isc_dpb_lc_ctype, "UTF8");
        return dpb;
    }
    void Exec(const QStringList& sql) const {
        KFB_Attachment att;
        att.Attach(Name(), Dpb());
        KFB_Transaction tr;
        tr.Start(att, ibxtest::Tpb());
        for (const QString& s : sql) {
            KFB_Statement st;
            st.Prepare(att, tr, s.toUtf8());
            st.Execute(tr);
        }
        tr.Commit();
    }
    // The attachments no client process opened: the services' own
    int ServiceAttachments() const {
        KFB_Attachment att;
        att.Attach(Name(), Dpb());
        KFB_Transaction tr;
        tr.Start(att, ibxtest::Tpb());
        KFB_Statement st;
        st.Prepare(att, tr,
                   "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                   "and mon$system_flag = 0 and mon$remote_process is null and mon$remote_pid is null");
        st.Execute(tr);
        const int n = st.Fetch() ? st.AsString(0).toInt() : -1;
        st.CloseCursor();
        tr.Commit();
        return n;
    }
};

// Many small tables: the verbose output fills the server's buffer, so a backup nobody reads is
// held in the middle of its work
void Fill(const TRoadDb& db) {
    QStringList create, insert;
    for (int t = 0; t < kTables; ++t) {
        create << QStringLiteral("create table T%1 (ID integer, TXT varchar(100))").arg(t);
        insert << QStringLiteral("execute block as declare i integer = 0; begin while (i < 2000) do begin "
                                 "insert into T%1 values (:i, 'row ' || :i); i = i + 1; end end")
                      .arg(t);
    }
    db.Exec(create);
    db.Exec(insert);
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

// A line of the helper's output, waiting at most `ms`
QString HelperLine(QProcess& p, int ms) {
    QDeadlineTimer deadline(ms);
    while (!p.canReadLine()) {
        if (deadline.hasExpired() || (p.state() == QProcess::NotRunning && !p.canReadLine())) return QString();
        p.waitForReadyRead(100);
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

void StartHelper(QProcess& p, const QStringList& args, const QString& user, const QString& password) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KLR_HELPER_USER"), user);
    env.insert(QStringLiteral("KLR_HELPER_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(KLR_IBXIB_HELPER), args);
    ASSERT_TRUE(p.waitForStarted(10000));
}

void TwoBackupsOneCancelled(Road road, const QString& file) {
    const TRoadDb db{road, file};
    Fill(db);
    const bool local = road == Road::Local;
    const QString user = local ? QStringLiteral("SYSDBA") : Env("KLR_TEST_FB_USER");
    const QString password = local ? QString() : Env("KLR_TEST_FB_PASSWORD");
    const QString otherFile = file + QStringLiteral(".other.fbk");
    const QString ownFile = file + QStringLiteral(".own.fbk");

    // The other program's backup, held after its first lines
    QProcess other;
    StartHelper(other,
                {QStringLiteral("backup"), local ? QStringLiteral("local") : QStringLiteral("tcp"), klrfbtest::ServerName(),
                 file, otherFile},
                user, password);
    const QString started = HelperLine(other, 60000);
    ASSERT_EQ(started, QStringLiteral("STARTED")) << started.toStdString();

    QProcess relay;
    QString server = klrfbtest::ServerName();
    if (road == Road::Relay) {
        StartHelper(relay, {QStringLiteral("relay"), Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_PORT")}, user, password);
        const QString port = HelperLine(relay, 10000);
        ASSERT_TRUE(port.startsWith(QLatin1String("PORT "))) << port.toStdString();
        server = QStringLiteral("127.0.0.1/") + port.mid(5);
    }

    TIBBackupService own;
    own.SetProtocol(local ? IBX::Local : IBX::TCP);
    own.SetServerName(local ? QString() : server);
    own.Params().Add(QStringLiteral("user_name=") + user);
    if (!local) own.Params().Add(QStringLiteral("password=") + password);
    own.SetDatabaseName(file);
    own.BackupFile().Add(ownFile);
    own.SetVerbose(true);
    own.Attach();
    own.ServiceStart();
    for (int lines = 0; lines < 5 && !own.Eof();) lines += own.GetNextLine().isNull() ? 0 : 1;
    ASSERT_EQ(db.ServiceAttachments(), 2) << "both backups are at work";

    QString said;
    try {
        own.CancelServerWork();
    } catch (const EIBError& e) {
        said = e.Message();
    }
    EXPECT_FALSE(own.GetActive());
    EXPECT_TRUE(own.Eof());
    if (road == Road::Relay) {
        // Through the relay the server sees another program's address: nothing is ended
        EXPECT_EQ(said, QStringLiteral("The server goes on with the backup; it cannot be stopped from here."));
        // The own backup, no longer held by a reader, may reach its end at once; the other is held
        EXPECT_GE(db.ServiceAttachments(), 1);
    } else {
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        EXPECT_TRUE(WaitFor([&] { return db.ServiceAttachments() == 1; }, 5000)) << "only the own backup ended";
    }

    // The other backup goes on to its end, and its file is whole
    other.write("GO\n");
    other.closeWriteChannel();
    const QString end = HelperLine(other, 240000);
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0);
    ASSERT_TRUE(end.startsWith(QLatin1String("DONE "))) << end.toStdString();
    EXPECT_EQ(QFileInfo(otherFile).size(), end.mid(5).toLongLong()) << "the file holds every byte the backup wrote";

    if (road == Road::Relay) {
        // The own backup runs to its end on the server, without a reader
        EXPECT_TRUE(WaitFor([&] { return db.ServiceAttachments() == 0; }, 240000));
        // Nothing was ended: the own file is as whole as the other's backup of the same database
        EXPECT_EQ(QFileInfo(ownFile).size(), QFileInfo(otherFile).size());
        relay.closeWriteChannel();
        relay.waitForFinished(10000);
    }
    QFile::remove(otherFile);
    QFile::remove(ownFile);
}

}  // namespace

TEST(IbxCancel, OverTcpCancellingOneBackupLeavesAnotherProgramsBackupWhole) {
    KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
    ibxtest::ScratchDb db(QStringLiteral("cancel_tcp"));
    TwoBackupsOneCancelled(Road::Direct, db.File);
}

TEST(IbxCancel, ThroughARelayNothingIsEndedAndTheCancelSaysSo) {
    KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
    ibxtest::ScratchDb db(QStringLiteral("cancel_relay"));
    TwoBackupsOneCancelled(Road::Relay, db.File);
}

// Run again in a child with FIREBIRD naming a root whose engine shares databases between
// processes; the child does the work
TEST(IbxCancel, OnTheLocalProtocolCancellingOneBackupLeavesAnotherProgramsBackupWhole) {
    if (qEnvironmentVariableIsSet("KLR_IBX_SHARED_ENGINE")) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("cancel local.fdb"));
        {
            KFB_Attachment att;
            att.CreateDatabase(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file).toUtf8(), 3);
            att.Detach();
        }
        TwoBackupsOneCancelled(Road::Local, file);
        KFB_Attachment att;
        att.Attach(file.toUtf8(), TRoadDb{Road::Local, file}.Dpb());
        att.Drop();
        return;
    }
    const QString installed = QString::fromUtf8(Firebird::fb_get_master_interface()->getConfigManager()->getRootDirectory());
    ASSERT_TRUE(QFileInfo::exists(installed + QStringLiteral("/plugins"))) << installed.toStdString();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const QFileInfo& entry : QDir(installed).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QLatin1String("firebird.conf")) continue;
        ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), root.filePath(entry.fileName()))) << entry.fileName().toStdString();
    }
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("ServerMode = SuperClassic\n");
    conf.close();
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("lock"))));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KLR_IBX_SHARED_ENGINE"), QStringLiteral("1"));
    env.insert(QStringLiteral("FIREBIRD"), root.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=IbxCancel.OnTheLocalProtocolCancellingOneBackupLeavesAnotherProgramsBackupWhole")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(280000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the run with the shared engine failed";
}
