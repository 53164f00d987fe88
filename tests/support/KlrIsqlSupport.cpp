/*
 * Runs the isql-fb tool as a child process and turns what it prints into text that tests can
 * compare. Extraction and script runs differ just in their arguments and share one runner, which
 * reports failure through the result. An extract's lines can then go to the statement splitter,
 * which normalises them.
 */
#include "KlrIsqlSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"

namespace klrfbtest {

namespace {
TIsqlResult RunIsql(const QStringList& arguments) {
    TIsqlResult result;
    const QString isql = IsqlPath();
    if (isql.isEmpty()) {
        result.Output = QStringLiteral("isql-fb is not installed");
        return result;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), klrtest::Env("KLR_TEST_FB_USER"));
    env.insert(QStringLiteral("ISC_PASSWORD"), klrtest::Env("KLR_TEST_FB_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(isql, arguments);
    // Finished stays false when the tool doesn't start or overruns. It is then killed and waited
    // for, so the output read below is what it printed until then.
    result.Finished = p.waitForStarted(120000) && p.waitForFinished(120000);
    if (!result.Finished) {
        p.kill();
        p.waitForFinished(10000);
    }
    result.ExitCode = p.exitCode();
    result.Output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return result;
}
}  // namespace

QString IsqlPath() { return QStandardPaths::findExecutable(QStringLiteral("isql-fb")); }

TIsqlResult IsqlExtract(const QString& file) {
    return RunIsql({QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"), ServerPrefix() + file});
}

QStringList IsqlExtractLines(const QString& file) {
    QStringList lines = IsqlExtract(file).Output.split(QLatin1Char('\n'));
    lines.removeIf([&](const QString& l) { return l.contains(file); });
    return lines;
}

TIsqlResult IsqlRunScript(const QString& file, const QString& script) {
    return RunIsql({QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                    QStringLiteral("-i"), script, ServerPrefix() + file});
}

// Gathers lines until one ends with the current terminator, which stays in the entry. For example,
// the lines "CREATE TABLE T ( A INTEGER," and "B INTEGER );" give "create table t (a integer, b
// integer);".
QStringList IsqlStatements(const QStringList& lines) {
    QStringList out;
    QString current;
    auto flush = [&] {
        QString n = current.simplified().toLower();
        n.replace(QStringLiteral("( "), QStringLiteral("("));
        n.replace(QStringLiteral(" )"), QStringLiteral(")"));
        if (!n.isEmpty()) out << n;
        current.clear();
    };
    QChar terminator = QLatin1Char(';');
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // Index 9 is the character after "SET TERM ", so "SET TERM ^ ;" makes ^ the terminator and
        // semicolons inside a procedure body no longer split it.
        if (t.startsWith(QLatin1String("SET TERM "))) terminator = t.at(9);
        // Skipping applies between statements; inside one, a comment line belongs to its text and
        // is kept.
        if (current.isEmpty()) {
            if (t.isEmpty() || t.startsWith(QLatin1String("/*"))) continue;
            bool skip = false;
            for (const char* p : {"COMMIT WORK", "SET TERM", "SET AUTODDL", "SET SQL DIALECT", "CREATE DATABASE"})
                skip = skip || t.startsWith(QLatin1String(p));
            if (skip) continue;
        }
        current += QLatin1Char(' ') + t;
        if (t.endsWith(terminator)) flush();
    }
    flush();
    return out;
}

}  // namespace klrfbtest
