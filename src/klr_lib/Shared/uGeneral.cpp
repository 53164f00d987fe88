#include "uGeneral.h"

#include <optional>

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QMutex>

#include "uKLR_Exceptions.h"

bool FirstRunAfterUpgrade = false;

const QString FILE_UNNAMED = QStringLiteral("-Unnamed-");
const QString FILE_MODIFIED = QStringLiteral("Modified");

bool StartsWith(const QString& text, const QString& prefix, bool ignoreCase) {
    if (prefix.isEmpty()) return false;
    return text.startsWith(prefix, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool EndsWith(const QString& text, const QString& suffix, bool ignoreCase) {
    if (suffix.isEmpty()) return false;
    return text.endsWith(suffix, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString DequoteStr(const QString& text, QChar quote) {
    if (text.size() > 1 && text.front() == quote && text.back() == quote) return text.mid(1, text.size() - 2);
    return text;
}

QString GetBeforeDot(const QString& name) {
    const qsizetype p = name.indexOf(QLatin1Char('.'));
    return p < 0 ? name : name.left(p);
}

QString GetAfterDot(const QString& name) {
    const qsizetype p = name.indexOf(QLatin1Char('.'));
    return p < 0 ? name : name.mid(p + 1);
}

QString BooleanToString(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString SizeString(qint64 bytes) {
    double value = double(bytes) / 1024.0;
    QString unit = QStringLiteral("Kb");
    if (value > 1050.0) {
        value /= 1024.0;
        unit = QStringLiteral("Mb");
    }
    return QLocale().toString(value, 'f', 2) + QLatin1Char(' ') + unit;
}

void AddStringList(KStringList& destination, const KStringList& source, bool addEmptyLine, bool skipEmptyLines) {
    if (source.IsEmpty()) return;
    for (const QString& line : source) {
        if (skipEmptyLines) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty()) destination.Add(trimmed);
        } else {
            destination.Add(line);
        }
    }
    if (addEmptyLine) destination.Add(QString());
}

QString CommaTextFromStrings(const KStringList& list) {
    QString result;
    for (const QString& line : list) {
        if (!result.isEmpty()) result += QStringLiteral(", ");
        result += line;
    }
    return result;
}

QString ShortenString(const QString& text, int maximum) {
    if (text.size() <= maximum) return text;
    // h is negative for a maximum below 1; no part of the text is then kept (a negative count
    // would otherwise mean the whole text)
    const int h = (maximum - 3) / 2;
    return text.left(std::max(0, h)) + QStringLiteral("...") + text.right(std::max(0, h + 1));
}

QString StringToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

namespace {
int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}
}  // namespace

QByteArray HexToString(const QString& hex) {
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(hex.mid(i, 2)));
        out += char(hi * 16 + lo);
    }
    return out;
}

QString CommentString(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return text;
    if (trimmed.startsWith(QStringLiteral("/*"))) {
        QString s = text;
        s.remove(s.indexOf(QStringLiteral("/*")), 2);
        const qsizetype end = s.indexOf(QStringLiteral("*/"));
        if (end >= 0) s.remove(end, 2);
        return s;
    }
    qsizetype cut = text.size();
    while (cut > 0 && (text[cut - 1] == QLatin1Char('\r') || text[cut - 1] == QLatin1Char('\n'))) --cut;
    return QStringLiteral("/*") + text.left(cut) + QStringLiteral("*/") + text.mid(cut);
}

namespace {

enum class State { Normal, Block, Double, Single, Line };

QString ConvertLineComments(const QString& s, QChar m0, QChar m1) {
    const QString marker = QString(m0) + m1;
    if (!s.contains(marker)) return s;
    QString out;
    out.reserve(s.size() + 16);
    State state = State::Normal;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        switch (state) {
        case State::Normal:
            if (c == QLatin1Char('"')) {
                out += c;
                state = State::Double;
            } else if (c == QLatin1Char('\'')) {
                out += c;
                state = State::Single;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                out += QStringLiteral("/*");
                ++i;
                state = State::Block;
            } else if (c == m0 && next == m1) {
                out += QStringLiteral("/*");
                ++i;
                state = State::Line;
            } else {
                out += c;
            }
            break;
        case State::Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out += QStringLiteral("*/");
                ++i;
                state = State::Normal;
            } else {
                out += c;
            }
            break;
        case State::Double:
        case State::Single:
            out += c;
            if (c == (state == State::Double ? QLatin1Char('"') : QLatin1Char('\''))) state = State::Normal;
            break;
        case State::Line:
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                out += QStringLiteral(" */");
                state = State::Normal;
                out += c;
            } else {
                // "*/" would end the new comment early and "/*" would nest it on servers that
                // nest comments: break such pairs up with a blank
                const QChar last = out.back();
                if ((last == QLatin1Char('*') && c == QLatin1Char('/')) ||
                    (last == QLatin1Char('/') && c == QLatin1Char('*')))
                    out += QLatin1Char(' ');
                out += c;
            }
            break;
        }
    }
    if (state == State::Line) out += QStringLiteral(" */");
    return out;
}

struct CommandLine {
    QMutex mutex;
    std::optional<QStringList> replaced;
};

CommandLine& TheCommandLine() {
    static CommandLine* c = new CommandLine;  // lives until exit
    return *c;
}

}  // namespace

QString ReCommentText(const QString& statement) {
    return ConvertLineComments(ConvertLineComments(statement, QLatin1Char('-'), QLatin1Char('-')),
                               QLatin1Char('/'), QLatin1Char('/'));
}

void ReCommentStatement(QString& statement) {
    if (SingleLineCommentsKept()) return;
    statement = ReCommentText(statement);
}

void RemoveCommentsFromStatement(QString& statement) {
    if (!statement.contains(QStringLiteral("/*"))) return;
    const QString& s = statement;
    QString out;
    out.reserve(s.size());
    State state = State::Normal;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        switch (state) {
        case State::Normal:
            if (c == QLatin1Char('"')) {
                out += c;
                state = State::Double;
            } else if (c == QLatin1Char('\'')) {
                out += c;
                state = State::Single;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                ++i;
                state = State::Block;
            } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) ||
                       (c == QLatin1Char('/') && next == QLatin1Char('/'))) {
                out += c;
                out += next;
                ++i;
                state = State::Line;
            } else {
                out += c;
            }
            break;
        case State::Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                ++i;
                state = State::Normal;
            }
            break;
        case State::Double:
        case State::Single:
            out += c;
            if (c == (state == State::Double ? QLatin1Char('"') : QLatin1Char('\''))) state = State::Normal;
            break;
        case State::Line:
            out += c;
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) state = State::Normal;
            break;
        }
    }
    statement = out;
}

QStringList CommandLineArguments() {
    CommandLine& cl = TheCommandLine();
    {
        QMutexLocker lock(&cl.mutex);
        if (cl.replaced) return *cl.replaced;
    }
    if (!QCoreApplication::instance()) return {};
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args;
}

void SetCommandLineArguments(const QStringList& arguments) {
    CommandLine& cl = TheCommandLine();
    QMutexLocker lock(&cl.mutex);
    cl.replaced = arguments;
}

void ResetCommandLineArguments() {
    CommandLine& cl = TheCommandLine();
    QMutexLocker lock(&cl.mutex);
    cl.replaced.reset();
}

bool FindCmdLineSwitch(const QStringList& arguments, const QString& name) {
    for (const QString& a : arguments) {
        if (a.size() < 2 || (a[0] != QLatin1Char('-') && a[0] != QLatin1Char('/'))) continue;
        if (a.mid(1).compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool FindCmdLineSwitch(const QString& name) { return FindCmdLineSwitch(CommandLineArguments(), name); }

bool ApplicationInDebuggingMode() { return FindCmdLineSwitch(QStringLiteral("debug")); }
bool WaitDialogSuppressed() { return FindCmdLineSwitch(QStringLiteral("nowaitdialog")); }
bool SingleLineCommentsKept() { return FindCmdLineSwitch(QStringLiteral("noslc")); }
