// The Firebird server's own client (isql-fb) run on a database of the test server: its
// extraction of a database's metadata (-x) and a script run (-i), logged in through the
// environment so that no password is on a command line. Both wait up to two minutes.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace klrfbtest {

struct TIsqlResult {
    bool Finished = false;  // started and ended within the time
    int ExitCode = -1;
    QString Output;  // standard output and error
};

// Where the tool is; empty when it is not installed
QString IsqlPath();
// "isql-fb -x" of a database file on the test server, as UTF-8 lines, without the line that
// names the file
TIsqlResult IsqlExtract(const QString& file);
QStringList IsqlExtractLines(const QString& file);
// "isql-fb -q -bail -i script" on a database file on the test server
TIsqlResult IsqlRunScript(const QString& file, const QString& script);
// The statements of an extract, one per entry, without comments, commits and terminator
// changes, with blanks collapsed and letters in lower case (stored texts keep the case and line
// breaks they were written with)
QStringList IsqlStatements(const QStringList& lines);

}  // namespace klrfbtest
