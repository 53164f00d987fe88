/*
 * Runs a throwaway MariaDB server through the installed command line programs: mariadb-install-db
 * fills the data folder, mariadbd serves it, mariadb-admin tells when it answers and mariadb runs
 * the statements. Start comes first, since it makes the folders and picks the port that Launch
 * reads; Kill and Restart then work on the same temporary folder. Administration goes over the
 * socket file as root, while the test's own user is made for 127.0.0.1. Failures are answered as
 * false, not thrown.
 */
#include "KlrScratchMariaDB.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

namespace klrtest {

namespace {

// A port nothing listens on now (the kernel's choice for a socket bound to port 0)
unsigned FreePort() {
    // Answers 0 on failure, which Start reports as no free port.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    unsigned port = 0;
    socklen_t len = sizeof a;
    // getsockname reads back the number the kernel chose, in network byte order.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

QString Tail(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll().right(2000));
}

}  // namespace

ScratchMariaDB::ScratchMariaDB() {
    static const char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // sizeof counts the closing null, so one is taken off: 57 bytes give an index of 0 to 55.
    // Letters and digits alone need no escaping inside the quoted literal in Start.
    for (int i = 0; i < 20; ++i) m_password += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
}

ScratchMariaDB::~ScratchMariaDB() {
    // This body runs before the members are destroyed, so the server is stopped before m_dir
    // removes the folder under it.
    if (Running()) Kill();
}

bool ScratchMariaDB::Running() const { return m_server && m_server->state() != QProcess::NotRunning; }

bool ScratchMariaDB::RunClient(const QByteArray& sql) {
    QProcess client;
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("sock")),
                                             QStringLiteral("-uroot")});
    if (!client.waitForStarted(10000)) return false;
    client.write(sql);  // the password goes through standard input, never the command line
    // The client reads statements until its input ends; left open, the unlimited wait below would
    // never return.
    client.closeWriteChannel();
    // Until the client ends, however long the statements take: a client still running has not
    // done its work (a time limit here once answered success for a half-made database)
    client.waitForFinished(-1);
    if (client.state() != QProcess::NotRunning || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        m_error = QStringLiteral("mariadb client failed: ") + QString::fromUtf8(client.readAllStandardError());
        return false;
    }
    return true;
}

bool ScratchMariaDB::Start() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const bool root = geteuid() == 0;
    // each server keeps its temporary tables in a folder of its own: two made at once
    // in the shared /tmp can remove each other's files while bootstrapping
    const QString tmp = m_dir.filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(tmp)) {
        m_error = QStringLiteral("cannot make ") + tmp;
        return false;
    }
    // Neither RunClient nor the ping in Launch passes a password, hence the socket method for
    // root.
    QStringList install = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data, QStringLiteral("--tmpdir=") + tmp,
                           QStringLiteral("--skip-test-db"), QStringLiteral("--auth-root-authentication-method=socket")};
    if (root) install.insert(1, QStringLiteral("--user=root"));  // after --no-defaults, which comes first
    QProcess setup;
    setup.start(QStringLiteral("mariadb-install-db"), install);
    // waitForFinished is also false when the program could not be started; standard error is empty
    // then, and errorString gives the reason.
    if (!setup.waitForFinished(120000) || setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0) {
        m_error = QStringLiteral("mariadb-install-db failed: ") + QString::fromUtf8(setup.readAllStandardError()) + setup.errorString();
        return false;
    }
    m_port = FreePort();
    if (!m_port) {
        m_error = QStringLiteral("no free port");
        return false;
    }
    if (!Launch()) return false;
    // The account names the address, not localhost, because Launch turns name resolving off and
    // the server then matches clients by address.
    const QByteArray sql = QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4;\n"
                                          "CREATE USER '%2'@'127.0.0.1' IDENTIFIED BY '%3';\n"
                                          "GRANT ALL PRIVILEGES ON %1.* TO '%2'@'127.0.0.1';\n")
                               .arg(Database(), User(), m_password)
                               .toUtf8();
    if (!RunClient(sql)) {
        // Launch has succeeded by now, so a failed Start must end the server itself.
        Kill();
        return false;
    }
    return true;
}

bool ScratchMariaDB::Launch() {
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const bool root = geteuid() == 0;
    QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                        QStringLiteral("--tmpdir=") + m_dir.filePath(QStringLiteral("tmp")),
                        QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("sock")),
                        QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--bind-address=127.0.0.1"),
                        QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
                        QStringLiteral("--log-error=") + m_dir.filePath(QStringLiteral("err")), QStringLiteral("--skip-name-resolve"),
                        QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--skip-log-bin")};
    // mariadbd refuses to run as root unless that user is named.
    if (root) args.insert(1, QStringLiteral("--user=root"));
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("mariadbd"), args);
    if (!m_server->waitForStarted(10000)) {
        m_error = QStringLiteral("mariadbd did not start: ") + m_server->errorString();
        return false;
    }
    // ready when the socket answers; a server that died on the way is reported with its log
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QProcess ping;
        ping.start(QStringLiteral("mariadb-admin"), {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("sock")),
                                                     QStringLiteral("-uroot"), QStringLiteral("ping")});
        ping.waitForFinished(10000);
        if (ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0) break;
        // Tested after the ping, so a late answer still counts. As a ping may itself take 10
        // seconds, giving up can come about 70 seconds after the start.
        if (!Running() || timer.elapsed() > 60000) {
            m_error = QStringLiteral("mariadbd did not come up: ") + Tail(m_dir.filePath(QStringLiteral("err")));
            if (Running()) Kill();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

bool ScratchMariaDB::Restart() {
    if (!m_server || m_port == 0) {
        m_error = QStringLiteral("the server was never started");
        return false;
    }
    // Two servers must not share one data folder.
    if (Running()) {
        m_error = QStringLiteral("the server still runs");
        return false;
    }
    // the port of before, unless something took it meanwhile
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(m_port));
    const int one = 1;
    // Connections cut by Kill can linger on the port, and without this option bind would fail
    // although nothing listens there.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (!free) m_port = FreePort();
    // A killed server leaves its socket file behind; with it removed, a file at this path is the
    // new server's.
    QFile::remove(m_dir.filePath(QStringLiteral("sock")));
    // The database and user made by Start live in the data folder, so no statements are run again.
    return Launch();
}

void ScratchMariaDB::Kill() {
    // m_server is kept after the kill, which is how Restart tells an ended server from one never
    // started.
    if (!m_server) return;
    m_server->kill();
    // Without this wait Running() could still be true and Restart would refuse.
    m_server->waitForFinished(30000);
}

}  // namespace klrtest
