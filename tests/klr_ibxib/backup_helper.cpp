// A second program beside the cancel tests, so that two backups run in two processes under one
// login, or a relay stands between a test and the server as another program would.
//
//   klr_ibxib_backup_helper backup tcp|local <server> <database> <backup file>
//     Starts a verbose backup, reads its first lines and prints "STARTED"; then waits for a line
//     on its standard input (the server holds the backup meanwhile, as nobody reads its output),
//     reads the rest and prints "DONE <bytes>", the length the backup's last line reports, or
//     "ERROR <message>". Exit code 0 only after DONE.
//   klr_ibxib_backup_helper relay <host> <port>
//     Prints "PORT <n>" of a relay to host:port and serves it until its standard input ends.
//
// The login comes from KLR_HELPER_USER and KLR_HELPER_PASSWORD (never from the command line).
#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <ibase.h>

#include "KlrTcpRelay.h"
#include "uIBX_Services.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int Backup(char** argv) {
    TIBBackupService s;
    const bool tcp = qstrcmp(argv[2], "tcp") == 0;
    s.SetProtocol(tcp ? IBX::TCP : IBX::Local);
    s.SetServerName(tcp ? QString::fromUtf8(argv[3]) : QString());
    s.Params().Add(QStringLiteral("user_name=") + QString::fromUtf8(qgetenv("KLR_HELPER_USER")));
    const QByteArray password = qgetenv("KLR_HELPER_PASSWORD");
    if (!password.isEmpty()) s.Params().Add(QStringLiteral("password=") + QString::fromUtf8(password));
    s.SetDatabaseName(QString::fromUtf8(argv[4]));
    s.BackupFile().Add(QString::fromUtf8(argv[5]));
    s.SetVerbose(true);
    QString last;
    try {
        s.Attach();
        s.ServiceStart();
        for (int lines = 0; lines < 5 && !s.Eof();) {
            const QString line = s.GetNextLine();
            if (!line.isNull()) ++lines;
        }
        Say(QStringLiteral("STARTED"));
        std::string go;
        std::getline(std::cin, go);
        QDeadlineTimer deadline(240 * 1000);
        while (!s.Eof() && !deadline.hasExpired()) {
            const QString line = s.GetNextLine();
            if (!line.isNull() && !line.trimmed().isEmpty()) last = line;
        }
        s.Detach();
    } catch (const EIBError& e) {
        Say(QStringLiteral("ERROR ") + QString(e.Message()).replace(u'\n', u' '));
        return 1;
    }
    static const QRegularExpression written(QStringLiteral("(\\d+) bytes written"));
    const QRegularExpressionMatch m = written.match(last);
    if (!m.hasMatch()) {
        Say(QStringLiteral("ERROR the backup ended with \"%1\"").arg(last));
        return 1;
    }
    Say(QStringLiteral("DONE ") + m.captured(1));
    return 0;
}

int Relay(char** argv) {
    klrtest::KTcpRelay relay(argv[2], std::atoi(argv[3]));
    Say(QStringLiteral("PORT %1").arg(relay.Port()));
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && qstrcmp(argv[1], "backup") == 0) {
        const int code = Backup(argv);
        // The service has detached and its file is closed. The in-process engine's own
        // teardown (fb_shutdown or the library's at exit) now and then faults in its threads
        // under load, and it is not this test's subject: the process ends here, and the
        // caller checks the file against the length the backup reported
        std::fflush(stdout);
        std::_Exit(code);
    }
    if (argc == 4 && qstrcmp(argv[1], "relay") == 0) return Relay(argv);
    std::fprintf(stderr, "usage: %s backup tcp|local <server> <database> <file> | relay <host> <port>\n", argv[0]);
    return 2;
}
