// Run in a backup window against the Firebird test server: the test registration starts gbak
// with the working project's process command (the password through the environment), as a
// module's registration does, and the scratch database is backed up to a file.
#include <ibase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>

#include "FrameworkTestSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "fEMBackup.h"

// Runs a real backup from the window down to the file. A scratch database is created on the
// server, a stored project is pointed at it, and the window's Run action is triggered. That
// reaches the registration's OnBackup callback, which starts gbak and waits for it, and the test
// then checks the exit code and the file. The scratch object is declared before the window and so
// is destroyed after it, which drops the database last, even when an assertion ends the test
// early.
KLR_FB_TEST_PROGRAM();

using namespace fwtest;
using klrtest::Env;

namespace {

// Runs one statement with no transaction, as CREATE DATABASE needs; the server library then fills
// in the handle that db points to. The result is empty on success and the status text otherwise.
// The length 0 tells the library that the text ends with a null character.
std::string Execute(const QString& sqlText, isc_db_handle* db) {
    ISC_STATUS_ARRAY st{};
    isc_tr_handle tr = 0;
    const std::string sql = sqlText.toStdString();
    if (isc_dsql_execute_immediate(st, db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr))
        return klrfbtest::StatusText(st);
    return {};
}

// Creates the scratch database with a table and drops it at the end
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& file) : m_file(file) {}
    // The handle stays 0 when creation failed, and then there is nothing to drop. The status of
    // the drop is ignored, since a destructor has nobody to report it to.
    ~ScratchDatabase() {
        ISC_STATUS_ARRAY st{};
        if (m_db) isc_drop_database(st, &m_db);
    }
    std::string Create() {
        // From here on the handle is set, so the database is dropped even if creating the table
        // fails.
        if (std::string e = Execute(klrfbtest::CreateDatabaseSql(m_file), &m_db); !e.empty()) return e;
        ISC_STATUS_ARRAY st{};
        isc_tr_handle tr = 0;
        if (isc_start_transaction(st, &tr, 1, &m_db, 0, nullptr)) return klrfbtest::StatusText(st);
        // The quoted name keeps its case and its non-ASCII letters, which takes the SQL dialect
        // passed below.
        const char* ddl = "create table \"Größe\" (id integer, name varchar(20))";
        // The commit runs only if the statement succeeded. It is needed because gbak connects on
        // its own and would not see an uncommitted table.
        if (isc_dsql_execute_immediate(st, &m_db, &tr, 0, ddl, SQL_DIALECT_V6, nullptr) ||
            isc_commit_transaction(st, &tr))
            return klrfbtest::StatusText(st);
        return {};
    }

private:
    QString m_file;
    isc_db_handle m_db = 0;
};

}  // namespace

TEST_F(FrameworkTest, RunInABackupWindowBacksUpAScratchDatabaseWithGbak) {
    KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) {
        // On the build server a missing tool is a failure, so the test cannot go unnoticed;
        // elsewhere it is only skipped.
        if (klrtest::InCI()) FAIL() << "gbak is not installed (package firebird3.0-utils)";
        GTEST_SKIP() << "gbak is not installed (package firebird3.0-utils)";
    }
    // The process ID keeps runs at the same time apart: process 4321 uses
    // klr_fw_backupwindow_4321.fdb.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("klr_fw_backupwindow_%1.fdb").arg(QCoreApplication::applicationPid()));
    ScratchDatabase scratch(file);
    ASSERT_EQ(scratch.Create(), "");

    TTestRegistration fb(ctFirebird, QStringLiteral("{FB}"), QStringLiteral("Test server"));
    QString output;
    // Stays -1 if the callback never runs, stops early or gbak crashes, so the check for 0 cannot
    // pass by accident.
    int exitCode = -1;
    // An ASSERT in here leaves only the callback, not the test; the test notices through the exit
    // code.
    fb.OnBackup = [&](TBackupProject* project) {
        auto* ib = dynamic_cast<TIBBackupProject*>(project);
        ASSERT_NE(ib, nullptr);
        const TGBAKProcessCommand command = ib->GetGBAKProcessCommand();
        QProcess p;
        // Error text lands in the same output, which is printed if the exit code is wrong.
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!command.Password.isEmpty()) environment.insert(QStringLiteral("ISC_PASSWORD"), command.Password);
        p.setProcessEnvironment(environment);
        p.start(gbak, command.Arguments);
        ASSERT_TRUE(p.waitForStarted(10000)) << qPrintable(p.errorString());
        ASSERT_TRUE(p.waitForFinished(120000));
        exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        output = QString::fromLocal8Bit(p.readAll());
    };

    // The blank and the quotes check that the file name reaches gbak in one piece; the arguments
    // go as a list, without a shell.
    const QString backupFile = home->File(QStringLiteral("nightly 'copy'.fbk"));
    auto* stored = new TFbBackupProject;
    stored->SetConnectionType(ctFirebird);
    stored->SetProjectName(QStringLiteral("Nightly"));
    stored->SetServerID(fb.ID);
    stored->SetDatabase(klrfbtest::ServerPrefix() + file);
    stored->SetUsername(Env("KLR_TEST_FB_USER"));
    stored->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    stored->AddFile(backupFile, QString());
    stored->Loaded();
    BackupProjectManager().AddProject(stored);

    std::unique_ptr<TfrmEMBackup> w(KLR_CreateForm<TfrmEMBackup>(nullptr, static_cast<TBackupProject*>(stored), &fb));
    ASSERT_EQ(w->cbProjects->currentText(), QLatin1String("Nightly"));
    ASSERT_TRUE(w->aRun->isEnabled());
    // The checks follow at once with no event loop between, so the backup must be complete when
    // trigger returns. The callback sees to that by waiting for gbak.
    w->aRun->trigger();
    EXPECT_EQ(fb.Backups, 1);
    EXPECT_EQ(exitCode, 0) << qPrintable(output);
    // A file that does not exist has size 0, so this also covers a missing backup.
    EXPECT_GT(QFileInfo(backupFile).size(), 0);
    EXPECT_EQ(prompter.Count(), 0);
}
