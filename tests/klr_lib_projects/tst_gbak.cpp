// A backup project's and a restore project's argument lists run by Firebird's gbak against the
// test server: a scratch database is backed up to a file and restored into a new one, then
// replaced by a second restore.
#include <ibase.h>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <string>
#include <vector>

#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"
#include "uBackupProject.h"
#include "uRestoreProject.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;

using klrfbtest::ServerPrefix;
using klrfbtest::StatusText;

// One attachment over TCP with the run's SYSDBA login
class Database {
public:
    // The rollback goes first because Firebird refuses to detach while a transaction is open. A
    // zero handle means there is nothing to close, so a failed Create or Attach and a finished
    // Drop are fine here.
    ~Database() {
        ISC_STATUS_ARRAY st{};
        if (m_tr) isc_rollback_transaction(st, &m_tr);
        if (m_db) isc_detach_database(st, &m_db);
    }
    // Both handles are still zero: CREATE DATABASE needs no attachment and fills m_db with a new
    // one. As in the other methods, an empty string means success, so a test comparing with ""
    // prints Firebird's message on failure.
    std::string Create(const QString& file) {
        const std::string sql = klrfbtest::CreateDatabaseSql(file).toStdString();
        ISC_STATUS_ARRAY st{};
        if (isc_dsql_execute_immediate(st, &m_db, &m_tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr)) return StatusText(st);
        return {};
    }
    std::string Attach(const QString& file) {
        // The parameter block is a version byte followed by entries of tag, length and bytes; the
        // value "abc" adds five bytes. The length takes one byte, so a value can have at most 255.
        std::vector<char> dpb{char(isc_dpb_version1)};
        auto add = [&dpb](char tag, const std::string& v) {
            dpb.push_back(tag);
            dpb.push_back(char(v.size()));
            dpb.insert(dpb.end(), v.begin(), v.end());
        };
        add(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toStdString());
        add(isc_dpb_password, Env("KLR_TEST_FB_PASSWORD").toStdString());
        ISC_STATUS_ARRAY st{};
        const std::string name = (ServerPrefix() + file).toStdString();
        // The 0 for the name's length tells the client library that the name ends with a null
        // character.
        if (isc_attach_database(st, 0, name.c_str(), &m_db, short(dpb.size()), dpb.data())) return StatusText(st);
        return {};
    }
    std::string Execute(const char* sql) {
        ISC_STATUS_ARRAY st{};
        // Runs one statement in a transaction of its own. The chain stops at the first failing
        // call, so st describes that one. After a failure m_tr can stay open; the destructor or
        // Drop rolls it back.
        if ((!m_tr && isc_start_transaction(st, &m_tr, 1, &m_db, 0, nullptr)) ||
            isc_dsql_execute_immediate(st, &m_db, &m_tr, 0, sql, SQL_DIALECT_V6, nullptr) ||
            isc_commit_transaction(st, &m_tr))
            return StatusText(st);
        m_tr = 0;
        return {};
    }
    // The first column of the first row as an integer
    long long Count(const char* sql, std::string* error) {
        ISC_STATUS_ARRAY st{};
        isc_stmt_handle stmt = 0;
        std::vector<char> daBytes(XSQLDA_LENGTH(1));
        auto* da = reinterpret_cast<XSQLDA*>(daBytes.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 1;
        // Stays -1 when no row is fetched, a value that no count(*) can give.
        ISC_INT64 value = -1;
        short null = 0;
        // Starts a transaction without looking at m_tr, so none may be open on entry; a successful
        // Execute or Count leaves it at zero.
        if (isc_start_transaction(st, &m_tr, 1, &m_db, 0, nullptr) || isc_dsql_allocate_statement(st, &m_db, &stmt) ||
            isc_dsql_prepare(st, &m_tr, &stmt, 0, sql, SQL_DIALECT_V6, da)) {
            *error = StatusText(st);
            return -1;
        }
        // Prepare filled in the column's own type. Overwriting it asks Firebird to convert to a
        // 64-bit integer, so the same code reads count(*) and mon$page_size. The added 1 marks the
        // column as nullable, which is why sqlind needs a target.
        da->sqlvar[0].sqltype = SQL_INT64 + 1;
        da->sqlvar[0].sqlscale = 0;
        da->sqlvar[0].sqllen = sizeof value;
        da->sqlvar[0].sqldata = reinterpret_cast<char*>(&value);
        da->sqlvar[0].sqlind = &null;
        // Fetch returns nonzero for a missing row as well as for an error.
        if (isc_dsql_execute(st, &m_tr, &stmt, SQL_DIALECT_V6, nullptr) || isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, da))
            *error = StatusText(st);
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        isc_commit_transaction(st, &m_tr);
        m_tr = 0;
        return value;
    }
    // Needs an attachment, and no transaction may be open. On success m_db becomes 0 so that the
    // destructor doesn't detach; on failure the handle is kept and the destructor closes it.
    std::string Drop() {
        ISC_STATUS_ARRAY st{};
        if (m_tr) isc_rollback_transaction(st, &m_tr);
        m_tr = 0;
        if (isc_drop_database(st, &m_db)) return StatusText(st);
        m_db = 0;
        return {};
    }

private:
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

struct GbakRun {
    // Remains -1 when gbak can't be started; output then holds the reason.
    int exitCode = -1;
    QString output;
};

// gbak gets the argument list as it stands: no shell between; the password, when given apart,
// through the environment
GbakRun Gbak(const QString& program, const QStringList& arguments, const QString& password = QString()) {
    QProcess p;
    // Puts gbak's error messages into the same output that the failing assertions print.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!password.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the copy starts from the
        // current one and adds a single variable.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
        p.setProcessEnvironment(env);
    }
    p.start(program, arguments);
    GbakRun r;
    if (!p.waitForStarted(10000)) {
        r.output = p.errorString();
        return r;
    }
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// A failed attach is taken to mean there is nothing to drop, which makes this harmless after the
// test has dropped the database itself.
void DropIfThere(const QString& file) {
    Database d;
    if (d.Attach(file).empty()) d.Drop();
}

}  // namespace

TEST(GbakProjects, BackupAndRestoreAScratchDatabase) {
    KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) {
        // In CI a missing gbak fails the run, since a skip there could go unnoticed; elsewhere it
        // only skips.
        if (klrtest::InCI()) FAIL() << "gbak is not installed (package firebird3.0-utils)";
        GTEST_SKIP() << "gbak is not installed (package firebird3.0-utils)";
    }
    const QString dbDir = Env("KLR_TEST_FB_DBDIR");
    // The process id keeps the databases of runs going on at the same time apart.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString source = QDir(dbDir).filePath(QStringLiteral("klr_lib_gbak_source_%1.fdb").arg(pid));
    const QString target = QDir(dbDir).filePath(QStringLiteral("klr_lib_gbak_restored_%1.fdb").arg(pid));
    DropIfThere(source);
    DropIfThere(target);
    // whatever happens below, the scratch databases go
    struct Cleanup {
        QString a, b;
        // A failed ASSERT returns from the test at once, and this destructor still runs. The later
        // Database objects are destroyed before it, so their attachments are closed by the time it
        // drops the files.
        ~Cleanup() {
            DropIfThere(a);
            DropIfThere(b);
        }
    } cleanup{source, target};
    {
        Database d;
        ASSERT_EQ(d.Create(source), "");
        ASSERT_EQ(d.Execute("create table items (id integer not null primary key, name varchar(40))"), "");
        // The system table supplies the rows. Their number depends on the server, so it is counted
        // below and compared after each restore instead of being fixed here.
        ASSERT_EQ(d.Execute("insert into items select rdb$relation_id, rdb$relation_name from rdb$relations"), "");
    }
    long long rows = 0;
    {
        Database d;
        ASSERT_EQ(d.Attach(source), "");
        std::string error;
        rows = d.Count("select count(*) from items", &error);
        // Also catches a failed count, which returns -1.
        ASSERT_GT(rows, 10) << error;
    }

    klrtest::TempDir dir;
    const QString password = Env("KLR_TEST_FB_PASSWORD");
    TFbBackupProject backup;
    backup.SetConnectionType(ctFirebird);
    backup.SetHostname(Env("KLR_TEST_FB_HOST"));
    backup.SetDatabase(ServerPrefix() + source);
    backup.SetUsername(Env("KLR_TEST_FB_USER"));
    backup.SetPassword(password);
    // a name with a blank and a quote reaches gbak whole, since no shell splits it
    const QString backupFile = dir.File(QStringLiteral("nightly backup 'one'.fbk"));
    backup.AddFile(backupFile, QString());
    EXPECT_FALSE(backup.GetGBAKSwitches().contains(password));
    const TGBAKProcessCommand command = backup.GetGBAKProcessCommand();
    EXPECT_FALSE(command.Arguments.contains(password)) << "the process list would show it";
    EXPECT_FALSE(command.Arguments.contains(QStringLiteral("-pas")));
    EXPECT_EQ(command.Password, password);
    GbakRun r = Gbak(gbak, command.Arguments, command.Password);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.output);
    EXPECT_GT(QFileInfo(backupFile).size(), 0);

    TRestoreProject restore;
    restore.SetConnectionType(ctFirebird);
    restore.AssignBackupProject(backup);
    // Set after the assignment so that the restore goes to the new database, whatever the backup
    // project handed over.
    restore.SetDatabase(ServerPrefix() + target);
    restore.SetPageSize(QStringLiteral("8192"));
    restore.SetVerboseOutput(voNone);
    EXPECT_EQ(restore.BackupFiles(), QStringList{backupFile});
    r = Gbak(gbak, restore.GetGBAKProcessCommand().Arguments, restore.GetGBAKProcessCommand().Password);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.output);
    {
        Database d;
        ASSERT_EQ(d.Attach(target), "");
        std::string error;
        EXPECT_EQ(d.Count("select count(*) from items", &error), rows) << error;
        EXPECT_EQ(d.Count("select mon$page_size from mon$database", &error), 8192) << error;
        // Empties the table so that the second restore proves itself: the old row count can return
        // only if the database was really replaced. The block's end closes the attachment, which
        // would otherwise be in the way of the replacement.
        ASSERT_EQ(d.Execute("delete from items"), "");
    }

    // replacing the existing database: Firebird refuses "-r" (recreate) and takes "-rep"
    restore.SetOverWrite(true);
    // the password goes through the environment, not the command line
    const TGBAKProcessCommand replace = restore.GetGBAKProcessCommand();
    ASSERT_EQ(restore.GetGBAKArgumentList().first(), QStringLiteral("-rep"));
    ASSERT_EQ(replace.Arguments.first(), QStringLiteral("-rep"));
    // Only the first argument differs between the two runs, so the refusal can be put down to the
    // switch. The refused run goes first, while the target still exists with its emptied table.
    QStringList recreate = replace.Arguments;
    recreate.first() = QStringLiteral("-r");
    r = Gbak(gbak, recreate, replace.Password);
    EXPECT_NE(r.exitCode, 0) << "gbak -r replaced an existing database: " << qPrintable(r.output);
    r = Gbak(gbak, replace.Arguments, replace.Password);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.output);
    {
        Database d;
        ASSERT_EQ(d.Attach(target), "");
        std::string error;
        EXPECT_EQ(d.Count("select count(*) from items", &error), rows) << "the replaced database holds the backup's rows" << error;
        EXPECT_EQ(d.Drop(), "");
    }
    Database d;
    ASSERT_EQ(d.Attach(source), "");
    EXPECT_EQ(d.Drop(), "");
    EXPECT_FALSE(QFileInfo::exists(source));
}
