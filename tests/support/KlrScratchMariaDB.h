// A MariaDB server of a test's own: its own data folder (a temporary folder), a free port on
// 127.0.0.1 and a user with a generated password, started by the test and killed or stopped by
// it. For tests that need a server to die under a running connection, which must never happen to
// the shared test server. Needs mariadb-install-db, mariadbd and the mariadb client on PATH.
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace klrtest {

class ScratchMariaDB {
public:
    ScratchMariaDB();
    ~ScratchMariaDB();  // stops the server when it still runs and removes its folder
    ScratchMariaDB(const ScratchMariaDB&) = delete;
    ScratchMariaDB& operator=(const ScratchMariaDB&) = delete;

    // Makes the data folder, starts the server and the user; false with Error() set on failure
    bool Start();
    // Ends the server at once (SIGKILL), as a crash or a pulled cable would; waits until it is gone
    void Kill();
    // Starts the server again on the data folder it had, after Kill, on the same port when it is
    // still free (else another: see Port()); waits until it answers, crash recovery included.
    // False with Error() set on failure, or when it still runs or never started
    bool Restart();
    bool Running() const;

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    unsigned Port() const { return m_port; }
    QString User() const { return QStringLiteral("klrscratch"); }
    QString Password() const { return m_password; }
    // A database the user may use, made at Start
    QString Database() const { return QStringLiteral("klrscratch"); }
    QString Error() const { return m_error; }
    // Runs statements as the server's root (over its socket); false with Error() set on failure
    bool Execute(const QByteArray& sql) { return RunClient(sql); }

private:
    bool RunClient(const QByteArray& sql);
    // Starts mariadbd on the data folder and waits until it answers
    bool Launch();
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    unsigned m_port = 0;
    QString m_password, m_error;
};

}  // namespace klrtest
