/*
 * Answers SQL statements from recorded replies instead of a database and logs what was asked.
 * Install puts a KReplay into the slot of its connection type and registers factory functions,
 * whose connections receive it through Current. Replies arrive from scenario text or OnSql; both
 * end in AddEntry, keyed by normalized SQL and, where given, parameter values. Answer and Perform
 * hand out an entry's replies in turn, while Peek and PlanText read the current one without moving
 * on. m_mutex guards this state and is not recursive, so a method holding it must not call another
 * that locks.
 */
#include "KlrReplay.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>

#include "KlrReplayConnectivity.h"
#include "KlrTestSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"

namespace klrreplay {

namespace {

// ---- registration ----

std::mutex g_installMutex;
// One slot per connection type, indexed by int(type) and read or replaced only under
// g_installMutex.
std::shared_ptr<KReplay> g_installed[KLR_CONNECTION_TYPE_COUNT];

// The factory function takes no argument, so the connection type has to be fixed as a template
// parameter. Current is asked at call time: connections created after a second Install for the
// same type get the newer replay.
template <TKLR_ConnectionType T>
TKLR_Connection* CreateConnection() {
    if constexpr (T == ctADO) return new TKLR_ReplayADOConnection(KReplay::Current(T));
    return new TKLR_ReplayConnection(T, KReplay::Current(T));
}
TKLR_Transaction* CreateTransaction() { return new TKLR_ReplayTransaction(); }
TKLR_Statement* CreateStatement() { return new TKLR_ReplayDataset(TKLR_ReplayDataset::Mode::Statement); }
TKLR_Cursor* CreateCursor() { return new TKLR_ReplayDataset(TKLR_ReplayDataset::Mode::Cursor); }
TKLR_Dataset* CreateDataset() { return new TKLR_ReplayDataset(TKLR_ReplayDataset::Mode::Dataset); }
// A replay offers no scripts and no SQL monitor; the entry points for both exist but return null.
TKLR_Script* NoScript() { return nullptr; }
TKLR_BrowseServerNamesThread* CreateBrowseThread() { return new TKLR_ReplayBrowseThread(KReplay::Current(ctNexusDB)); }
TKLR_SQLMonitor* NoMonitor() { return nullptr; }

template <TKLR_ConnectionType T>
TKLR_ConnectivityDLLEntryPoints EntryPointsOf() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = T;
    e.CreateConnection = CreateConnection<T>;
    e.CreateTransaction = CreateTransaction;
    e.CreateStatement = CreateStatement;
    e.CreateCursor = CreateCursor;
    e.CreateDataset = CreateDataset;
    e.CreateScript = NoScript;
    e.CreateSQLMonitor = NoMonitor;
    if constexpr (T == ctNexusDB) e.CreateServerNamesThread = CreateBrowseThread;
    return e;
}

// Turns the runtime type into the compile-time one that EntryPointsOf needs. A new connection type
// needs its own case here, or Install throws for it.
TKLR_ConnectivityDLLEntryPoints EntryPoints(TKLR_ConnectionType type) {
    switch (type) {
    case ctODBC: return EntryPointsOf<ctODBC>();
    case ctUndefined: return EntryPointsOf<ctUndefined>();
    case ctInterBase: return EntryPointsOf<ctInterBase>();
    case ctADO: return EntryPointsOf<ctADO>();
    case ctFirebird: return EntryPointsOf<ctFirebird>();
    case ctMSSQL: return EntryPointsOf<ctMSSQL>();
    case ctMimerSQL: return EntryPointsOf<ctMimerSQL>();
    case ctMySQL: return EntryPointsOf<ctMySQL>();
    case ctOracle: return EntryPointsOf<ctOracle>();
    case ctNexusDB: return EntryPointsOf<ctNexusDB>();
    }
    throw Exception(QStringLiteral("Replay: unknown connection type %1").arg(int(type)));
}

// ---- scenario lines ----

class LineError : public Exception {
public:
    using Exception::Exception;
};

// Splits at commas outside quotes
QStringList SplitList(const QString& text) {
    QStringList out;
    QString cur;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) {
                // A doubled quote is an escaped quote, not the end of the text. Both characters
                // are copied here; Unquote later reduces them to one.
                if (i + 1 < text.size() && text.at(i + 1) == quote) {
                    cur += text.at(++i);
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            cur += c;
        } else if (c == QLatin1Char(')')) {
            --depth;
            cur += c;
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!quote.isNull()) throw LineError(QStringLiteral("a quoted text is not closed"));
    // The last item has no comma after it. It is added even when empty if a comma came before, and
    // left out when the whole text was blank.
    if (!cur.trimmed().isEmpty() || !out.isEmpty()) out << cur.trimmed();
    return out;
}

// Expects s to begin and end with q: it drops the first and last character unseen, then halves
// doubled quotes. 'it''s' becomes it's.
QString Unquote(const QString& s, QChar q) {
    QString inner = s.mid(1, s.size() - 2);
    inner.replace(QString(2, q), QString(q));
    return inner;
}

// Reads "name type", "name type(size)" or "name type(size,precision)". A name with blanks must be
// in double quotes, since a bare name ends at the first whitespace. For example, "Total" bcd(10,2)
// gives Size 10 and Precision 2; numbers left out keep the defaults of Column.
Column ParseColumn(const QString& spec) {
    Column c;
    QString rest;
    if (spec.startsWith(QLatin1Char('"'))) {
        qsizetype end = 1;
        for (; end < spec.size(); ++end) {
            if (spec.at(end) == QLatin1Char('"')) {
                if (end + 1 < spec.size() && spec.at(end + 1) == QLatin1Char('"')) {
                    ++end;
                    continue;
                }
                break;
            }
        }
        // The loop stops on the closing quote, so reaching the end of the text means there was
        // none.
        if (end >= spec.size()) throw LineError(QStringLiteral("a quoted column name is not closed"));
        c.Name = Unquote(spec.left(end + 1), QLatin1Char('"'));
        rest = spec.mid(end + 1).trimmed();
    } else {
        const qsizetype blank = spec.indexOf(QRegularExpression(QStringLiteral("\\s")));
        if (blank < 0) throw LineError(QStringLiteral("column \"%1\" has no type").arg(spec));
        c.Name = spec.left(blank);
        rest = spec.mid(blank).trimmed();
    }
    static const QRegularExpression typeRe(QStringLiteral("^(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"));
    const QRegularExpressionMatch m = typeRe.match(rest);
    if (!m.hasMatch()) throw LineError(QStringLiteral("column \"%1\": cannot read the type \"%2\"").arg(c.Name, rest));
    c.Type = FieldTypeByName(m.captured(1));
    if (c.Type == ftUnknown) throw LineError(QStringLiteral("column \"%1\": unknown type \"%2\"").arg(c.Name, m.captured(1)));
    if (!m.captured(2).isEmpty()) c.Size = m.captured(2).toInt();
    if (!m.captured(3).isEmpty()) c.Precision = m.captured(3).toInt();
    return c;
}

// A value of a row or parameter line, as written (text stays text)
QVariant ParseLiteral(const QString& item) {
    // The words null, true and false count only when unquoted; 'null' in quotes is a text. An
    // invalid QVariant stands for null from here on.
    if (item.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return QVariant();
    if (item.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
    if (item.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
    if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
        return QVariant(Unquote(item, QLatin1Char('\'')));
    if (item.size() >= 3 && (item.startsWith(QLatin1String("x'")) || item.startsWith(QLatin1String("X'"))) &&
        item.endsWith(QLatin1Char('\''))) {
        // Cuts off the leading x' and the closing quote: for x'0aff' (7 characters) it takes 4
        // characters from position 2, "0aff".
        const QByteArray hex = item.mid(2, item.size() - 3).toLatin1();
        // fromHex skips characters that are not hexadecimal, so the digits are checked first. The
        // pattern asks for whole pairs, and x'' passes as an empty byte array.
        static const QRegularExpression hexRe(QStringLiteral("^([0-9a-fA-F]{2})*$"));
        if (!hexRe.match(QString::fromLatin1(hex)).hasMatch())
            throw LineError(QStringLiteral("\"%1\" is not a list of hexadecimal byte values").arg(item));
        return QVariant(QByteArray::fromHex(hex));
    }
    bool ok = false;
    // Whole numbers are tried before floating point, so 42 becomes a LongLong and 42.0 a Double.
    // Typed relies on that difference: an integer column refuses 42.0.
    const qlonglong n = item.toLongLong(&ok);
    if (ok) return QVariant(n);
    const double d = item.toDouble(&ok);
    if (ok) return QVariant(d);
    throw LineError(QStringLiteral("cannot read the value \"%1\" (texts are written in single quotes)").arg(item));
}

// The literal as the column's type holds it
QVariant Typed(const QVariant& v, const Column& c) {
    if (!v.isValid()) return v;
    const int mt = v.typeId();
    // Never returns; the QVariant result type lets it stand in the conditional expressions below.
    auto fail = [&]() -> QVariant {
        throw LineError(QStringLiteral("column \"%1\": the value %2 does not fit its type")
                            .arg(c.Name, KReplay::ValueText(v)));
    };
    switch (c.Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        // Largeint columns keep the 64-bit value, the other integer types hold an int.
        if (mt == QMetaType::LongLong) return c.Type == ftLargeint ? v : QVariant(int(v.toLongLong()));
        if (mt == QMetaType::Bool) return QVariant(v.toBool() ? 1 : 0);
        return fail();
    case ftBoolean:
        if (mt == QMetaType::Bool) return v;
        if (mt == QMetaType::LongLong) return QVariant(v.toLongLong() != 0);
        return fail();
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        if (mt == QMetaType::LongLong || mt == QMetaType::Double) return QVariant(v.toDouble());
        return fail();
    case ftDate: {
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        // Dates and times must be written as quoted texts. The type check refuses other literals,
        // even if their text form could be read as a date.
        return mt == QMetaType::QString && d.isValid() ? QVariant(d) : fail();
    }
    case ftTime: {
        const QTime t = QTime::fromString(v.toString(), Qt::ISODateWithMs);
        return mt == QMetaType::QString && t.isValid() ? QVariant(t) : fail();
    }
    case ftDateTime: case ftTimeStamp: {
        QString s = v.toString();
        // A scenario may separate date and time with a blank; ISO parsing gets a T there, so
        // '2024-01-05 10:20:30' is read as 2024-01-05T10:20:30.
        s.replace(QLatin1Char(' '), QLatin1Char('T'));
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        return mt == QMetaType::QString && dt.isValid() ? QVariant(dt) : fail();
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
        if (mt == QMetaType::QByteArray) return v;
        if (mt == QMetaType::QString) return QVariant(v.toString().toUtf8());
        return fail();
    // Text columns, and types not listed above, take any literal and store its text: an unquoted
    // 12 in a string column becomes "12".
    default:
        if (mt == QMetaType::QByteArray) return QVariant(QString::fromUtf8(v.toByteArray()));
        if (mt == QMetaType::Double) return QVariant(QString::number(v.toDouble(), 'g', 17));
        return QVariant(v.toString());
    }
}

// Parameter values compared as text, the way a scenario writes them
QString ParamKey(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray: return QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
        return QString::number(v.toLongLong());
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: return v.toString();
    }
}

// Quotes around a literal do not count in the comparison: params 5 and '5' give the same key. That
// is also how a quoted '2024-01-05' matches a QDate parameter.
QString ParamKeyOfLiteral(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return v.toString();
    return ParamKey(v);
}

}  // namespace

// Case does not matter. An unknown name gives ftUnknown, which ParseColumn reports as an error.
TFieldType FieldTypeByName(const QString& name) {
    static const QHash<QString, TFieldType> names = {
        {QStringLiteral("string"), ftString},       {QStringLiteral("fixedchar"), ftFixedChar},
        {QStringLiteral("widestring"), ftWideString}, {QStringLiteral("memo"), ftMemo},
        {QStringLiteral("smallint"), ftSmallint},   {QStringLiteral("integer"), ftInteger},
        {QStringLiteral("word"), ftWord},           {QStringLiteral("largeint"), ftLargeint},
        {QStringLiteral("autoinc"), ftAutoInc},     {QStringLiteral("boolean"), ftBoolean},
        {QStringLiteral("float"), ftFloat},         {QStringLiteral("currency"), ftCurrency},
        {QStringLiteral("bcd"), ftBCD},             {QStringLiteral("fmtbcd"), ftFMTBcd},
        {QStringLiteral("date"), ftDate},           {QStringLiteral("time"), ftTime},
        {QStringLiteral("datetime"), ftDateTime},   {QStringLiteral("timestamp"), ftTimeStamp},
        {QStringLiteral("bytes"), ftBytes},         {QStringLiteral("varbytes"), ftVarBytes},
        {QStringLiteral("blob"), ftBlob},           {QStringLiteral("guid"), ftGuid},
    };
    return names.value(name.toLower(), ftUnknown);
}

// Makes line breaks and indentation irrelevant when statements are matched. Runs of whitespace
// inside quoted SQL texts shrink to one blank too, while upper and lower case still count.
QString KReplay::Normalized(const QString& sql) { return sql.simplified(); }

// Differs from ParamKey only for texts, which get quotes with inner ones doubled: O'Brien becomes
// 'O''Brien'. Messages and CallLines can thus show the text '5' apart from the number 5.
QString KReplay::ValueText(const QVariant& v) {
    if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        s.replace(QLatin1String("'"), QLatin1String("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    return ParamKey(v);
}

// ---- install ----

std::shared_ptr<KReplay> KReplay::Install(TKLR_ConnectionType type) {
    auto replay = std::make_shared<KReplay>();
    {
        // The slot is filled before the factory learns of the type, so a connection created right
        // after registration finds its replay. The lock ends before the factory call, because
        // CreateConnection takes the same mutex through Current.
        std::lock_guard<std::mutex> g(g_installMutex);
        g_installed[int(type)] = replay;
    }
    ConnectivityFactory()->RegisterInProcess(EntryPoints(type));
    return replay;
}

std::shared_ptr<KReplay> KReplay::Current(TKLR_ConnectionType type) {
    std::lock_guard<std::mutex> g(g_installMutex);
    // A type beyond the table gives null instead of reading past the end of the array.
    if (int(type) >= KLR_CONNECTION_TYPE_COUNT) return nullptr;
    return g_installed[int(type)];
}

// ---- scenarios ----

void KReplay::Load(const QString& fileName) {
    QString path = fileName;
    // Relative names are looked up below the tests folder of the source tree, not the working
    // directory. The directory compiled in serves when SourceDir returns nothing.
    if (QDir::isRelativePath(path)) {
        QString root = klrtest::SourceDir();
        if (root.isEmpty()) root = QStringLiteral(KLR_REPLAY_SOURCE_DIR);
        path = root + QStringLiteral("/tests/") + path;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Replay: cannot open the scenario \"%1\": %2").arg(path, f.errorString()));
    LoadText(QString::fromUtf8(f.readAll()), path);
}

// Reads all lines into local variables first and changes the replay only afterwards, so a line
// that cannot be read throws before any entry or setting is touched.
void KReplay::LoadText(const QString& text, const QString& sourceName) {
    // The two-character break must come first in the pattern; otherwise one Windows line end would
    // count as two lines and error positions would be wrong.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A statement with its reply as collected so far; finish moves it to the done list when the
    // next statement starts or the text ends.
    struct Pending {
        QStringList Sql;
        QStringList Params;
        bool HasParams = false;
        Reply R;
        int Line = 0;
        bool RowsToPlan = false;  // "row:" lines belong to the plan
    };
    QList<Pending> done;
    Pending cur;
    bool inStatement = false;    // "> " lines still continue the text
    bool haveStatement = false;
    bool strict = Strict();
    QString version, connectError;
    QStringList servers;
    // Note which settings the text names. The others keep their values, so a second scenario can
    // be loaded on top of a first without resetting its version or servers.
    bool setStrict = false, setVersion = false, setConnectError = false, setServers = false;
    auto finish = [&] {
        if (haveStatement) done.append(cur);
        cur = Pending();
        haveStatement = false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString raw = lines[i];
        const QString line = raw.trimmed();
        try {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
                // A blank line or a comment ends the SQL text, so a "> " line after it begins a
                // new statement. Two statements without replies can be separated this way.
                inStatement = false;
                continue;
            }
            if (line.startsWith(QLatin1Char('>'))) {
                QString sqlLine = line.mid(1);
                // Only one blank after the ">" belongs to the marker; further indentation stays in
                // the SQL line.
                if (sqlLine.startsWith(QLatin1Char(' '))) sqlLine = sqlLine.mid(1);
                if (!inStatement) {
                    finish();
                    haveStatement = true;
                    cur.Line = i + 1;
                }
                inStatement = true;
                cur.Sql << sqlLine;
                continue;
            }
            inStatement = false;
            // Splits at the first colon, so values may contain more of them: "error: a: b" has the
            // value "a: b". A colon in first place means the keyword is missing.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0) throw LineError(QStringLiteral("expected \"keyword: value\" or a \"> \" statement line"));
            const QString key = line.left(colon).trimmed().toLower();
            const QString value = line.mid(colon + 1).trimmed();
            if (key == QLatin1String("version")) {
                version = value;
                setVersion = true;
                continue;
            }
            if (key == QLatin1String("strict")) {
                if (value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0) strict = true;
                else if (value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) strict = false;
                else throw LineError(QStringLiteral("strict is \"on\" or \"off\""));
                setStrict = true;
                continue;
            }
            if (key == QLatin1String("connect error")) {
                connectError = value;
                setConnectError = true;
                continue;
            }
            if (key == QLatin1String("servers")) {
                servers.clear();
                for (const QString& name : value.split(QLatin1Char(',')))
                    if (!name.trimmed().isEmpty()) servers << name.trimmed();
                setServers = true;
                continue;
            }
            // The settings above may stand anywhere in the text; the keywords from here on
            // describe the reply of the current statement.
            if (!haveStatement) throw LineError(QStringLiteral("\"%1\" before any \"> \" statement line").arg(key));
            if (key == QLatin1String("columns")) {
                ResultSet rs;
                for (const QString& spec : SplitList(value)) {
                    if (spec.isEmpty()) throw LineError(QStringLiteral("an empty column"));
                    rs.Columns << ParseColumn(spec);
                }
                if (rs.Columns.isEmpty()) throw LineError(QStringLiteral("a result set needs at least one column"));
                // Each "columns" line opens a further result set, and the rows that follow go to
                // the newest one. It also ends a preceding plan's claim on "row" lines.
                cur.R.Results << rs;
                cur.RowsToPlan = false;
            } else if (key == QLatin1String("plan")) {
                ResultSet rs;
                for (const QString& spec : SplitList(value)) {
                    if (spec.isEmpty()) throw LineError(QStringLiteral("an empty column"));
                    rs.Columns << ParseColumn(spec);
                }
                if (rs.Columns.isEmpty()) throw LineError(QStringLiteral("a plan needs at least one column"));
                // A statement has at most one plan: a second "plan" line replaces the first
                // together with its rows. "row" lines go to the plan until "columns" appears
                // again.
                cur.R.Plan = rs;
                cur.R.HasPlan = true;
                cur.RowsToPlan = true;
            } else if (key == QLatin1String("row")) {
                if (!cur.RowsToPlan && cur.R.Results.isEmpty()) throw LineError(QStringLiteral("\"row\" before \"columns\""));
                ResultSet& rs = cur.RowsToPlan ? cur.R.Plan : cur.R.Results.last();
                const QStringList items = SplitList(value);
                if (items.size() != rs.Columns.size())
                    throw LineError(QStringLiteral("the row has %1 values for %2 columns").arg(items.size()).arg(rs.Columns.size()));
                QList<QVariant> row;
                for (int c = 0; c < items.size(); ++c) row << Typed(ParseLiteral(items[c]), rs.Columns[c]);
                rs.Rows << row;
            } else if (key == QLatin1String("params")) {
                // An empty "params:" line still sets HasParams, and such a reply matches only a
                // call without parameters. Leaving the line out makes the reply fit any values.
                cur.HasParams = true;
                cur.Params.clear();
                for (const QString& item : SplitList(value)) cur.Params << ParamKeyOfLiteral(ParseLiteral(item));
            } else if (key == QLatin1String("rows affected")) {
                bool ok = false;
                cur.R.RowsAffected = value.toLongLong(&ok);
                if (!ok) throw LineError(QStringLiteral("\"rows affected\" takes a number"));
            } else if (key == QLatin1String("info")) {
                cur.R.Info << value;
            } else if (key == QLatin1String("error")) {
                cur.R.Errors << value;
            } else if (key == QLatin1String("error after rows")) {
                cur.R.ErrorsAfterRows << value;
            } else {
                throw LineError(QStringLiteral("unknown keyword \"%1\"").arg(key));
            }
        } catch (const LineError& e) {
            throw Exception(QStringLiteral("%1:%2: %3").arg(sourceName).arg(i + 1).arg(e.Message()));
        }
    }
    // No further "> " line follows the last statement, so it has to be stored here.
    finish();
    for (const Pending& p : done) {
        const QString key = Normalized(p.Sql.join(QLatin1Char('\n')));
        if (key.isEmpty()) throw Exception(QStringLiteral("%1:%2: an empty statement").arg(sourceName).arg(p.Line));
        AddEntry(key, p.Params, p.HasParams, p.R);
    }
    // Taken only after the loop, because AddEntry locks the same mutex for each statement.
    std::lock_guard<std::mutex> g(m_mutex);
    if (setStrict) m_strict = strict;
    if (setVersion) m_version = version;
    if (setConnectError) m_connectError = connectError;
    if (setServers) m_servers = servers;
}

// Repeating a statement with the same parameters does not replace its reply but queues another one
// behind it. Every entry therefore holds at least one reply, which the reads at Next depend on.
void KReplay::AddEntry(const QString& key, const QStringList& params, bool hasParams, const Reply& reply) {
    std::lock_guard<std::mutex> g(m_mutex);
    for (Entry& e : m_entries) {
        if (e.Key == key && e.HasParams == hasParams && e.Params == params) {
            e.Replies << reply;
            return;
        }
    }
    Entry e;
    e.Key = key;
    e.Params = params;
    e.HasParams = hasParams;
    e.Replies << reply;
    m_entries << e;
}

// An empty params list means that the reply fits any values, unlike an empty "params:" line in a
// scenario.
void KReplay::OnSql(const QString& sql, const Reply& reply, const QStringList& params) {
    AddEntry(Normalized(sql), params, !params.isEmpty(), reply);
}

// Drops replies and settings and returns to strict mode. The log and recorded properties stay
// until ClearLog, and a browse hold stays until ReleaseBrowse.
void KReplay::Reset() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_entries.clear();
    m_strict = true;
    m_version = QStringLiteral("Replay 1.0");
    m_connectError.clear();
    m_servers.clear();
}

bool KReplay::Strict() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_strict;
}
void KReplay::SetStrict(bool on) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_strict = on;
}
QString KReplay::ServerVersion() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_version;
}
void KReplay::SetServerVersion(const QString& version) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_version = version;
}
QString KReplay::ConnectError() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_connectError;
}
void KReplay::SetConnectError(const QString& message) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_connectError = message;
}

QStringList KReplay::Servers() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_servers;
}
void KReplay::SetServers(const QStringList& names) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_servers = names;
}
// Makes AwaitServers block until ReleaseBrowse, so a test can look at the state while a server
// search is still running. Each hold needs a release, or the waiting thread never ends.
void KReplay::HoldBrowse() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_browseHeld = true;
}
void KReplay::ReleaseBrowse() {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_browseHeld = false;
    }
    // Notifies after the lock is gone, so a woken thread does not at once block on the mutex.
    m_browseReleased.notify_all();
}
QStringList KReplay::AwaitServers() {
    std::unique_lock<std::mutex> g(m_mutex);
    // Returns at once when nothing is held, and the condition guards against spurious wakeups. The
    // mutex is free during the wait, so names set with SetServers in the meantime are the ones
    // returned.
    m_browseReleased.wait(g, [this] { return !m_browseHeld; });
    return m_servers;
}

// ---- answering ----

const KReplay::Entry* KReplay::Find(const QString& key, const QList<QPair<QString, QVariant>>& params) const {
    QStringList values;
    for (const auto& p : params) values << ParamKey(p.second);
    const Entry* any = nullptr;
    for (const Entry& e : m_entries) {
        if (e.Key != key) continue;
        if (e.HasParams) {
            if (e.Params == values) return &e;  // a reply for these very values wins
        } else if (!any) {
            any = &e;
        }
    }
    return any;
}

// For callers that advance Next or set Used; the cast keeps the search itself in one place.
KReplay::Entry* KReplay::FindForUse(const QString& key, const QList<QPair<QString, QVariant>>& params) {
    return const_cast<Entry*>(Find(key, params));
}

// Called with m_mutex held, so it reads m_strict directly; Strict() would lock again and deadlock.
// Strict mode answers with an error naming the statement, otherwise the reply is an empty one.
Reply KReplay::NoReply(const QString& sql) const {
    if (m_strict) {
        Reply r;
        r.Errors << QStringLiteral("Replay: no reply recorded for the statement: %1").arg(Normalized(sql));
        return r;
    }
    return Reply();
}

Reply KReplay::Answer(const QString& kind, const QString& sql, const QList<QPair<QString, QVariant>>& params) {
    std::lock_guard<std::mutex> g(m_mutex);
    // Logged before the lookup, so statements without a recorded reply appear in the log as well.
    m_log << Call{kind, sql.trimmed(), params};
    Entry* e = FindForUse(Normalized(sql), params);
    if (!e) return NoReply(sql);
    e->Used = true;
    const Reply r = e->Replies.at(e->Next);
    // Moves on but stops at the last reply, which then repeats: with replies A and B, three calls
    // get A, B, B.
    if (e->Next + 1 < e->Replies.size()) ++e->Next;
    return r;
}

// Shows the reply the next Answer for this statement would give. It neither logs, nor marks the
// entry as used, nor moves on.
Reply KReplay::Peek(const QString& sql, const QList<QPair<QString, QVariant>>& params) const {
    std::lock_guard<std::mutex> g(m_mutex);
    const Entry* e = Find(Normalized(sql), params);
    if (!e) return NoReply(sql);
    return e->Replies.at(e->Next);
}

// Writes each field as ~name:value~^ and starts each row on a new line. Columns ID and OP with the
// row 1, 'SCAN' give ~ID:1~^~OP:SCAN~^; a null leaves the value empty. The final trim removes the
// line break before the first row.
QString KReplay::JoinPlanRows(const ResultSet& plan) {
    QString text;
    for (const QList<QVariant>& row : plan.Rows) {
        text += QLatin1String("\r\n");
        for (int i = 0; i < plan.Columns.size() && i < row.size(); ++i) {
            QString v = row[i].isValid() && !row[i].isNull() ? row[i].toString() : QString();
            // A line break separates rows, so breaks inside values become blanks. The pair is
            // replaced first, so that it yields one blank and leaves no carriage return behind.
            v.replace(QLatin1String("\r\n"), QLatin1String(" "));
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
            while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
            text += QLatin1Char('~') + plan.Columns[i].Name + QLatin1Char(':') + v + QLatin1String("~^");
        }
    }
    return text.trimmed();
}

QString KReplay::PlanText(const QString& sql, const QList<QPair<QString, QVariant>>& params) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_log << Call{QStringLiteral("plan"), sql.trimmed(), params};
    Entry* e = FindForUse(Normalized(sql), params);
    if (!e) return QString();
    // Does not move on, so asking for the plan first and executing afterwards both use the same
    // reply. A statement without a plan gives empty text, even in strict mode, and is not marked
    // as used.
    const Reply& r = e->Replies.at(e->Next);
    if (!r.HasPlan) return QString();
    e->Used = true;
    return JoinPlanRows(r.Plan);
}

void KReplay::Record(const QString& kind, const QString& sql, const QList<QPair<QString, QVariant>>& params) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_log << Call{kind, sql.trimmed(), params};
}

// Logs every keyword, but only CUSTOM and SYNTAXCHECK are looked up; the rest succeed with an
// empty reply even in strict mode. The lookup passes no parameters, so a reply recorded for
// certain values is not found here.
Reply KReplay::Perform(const QString& keyword, const QString& sql) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_log << Call{QStringLiteral("perform"), sql.trimmed(), {}, keyword};
    if (keyword.compare(QLatin1String("CUSTOM"), Qt::CaseInsensitive) != 0 &&
        keyword.compare(QLatin1String("SYNTAXCHECK"), Qt::CaseInsensitive) != 0)
        return Reply();
    Entry* e = FindForUse(Normalized(sql), {});
    if (!e) return NoReply(sql);
    e->Used = true;
    const Reply r = e->Replies.at(e->Next);
    if (e->Next + 1 < e->Replies.size()) ++e->Next;
    return r;
}

// ---- the log ----

QList<Call> KReplay::Log() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_log;
}

// Lists what was actually run, in order: executes, opens and performs with CUSTOM. Plan requests
// and syntax checks are left out, so they do not add to Count either.
QStringList KReplay::Statements() const {
    std::lock_guard<std::mutex> g(m_mutex);
    QStringList out;
    for (const Call& c : m_log)
        if (c.Kind == QLatin1String("execute") || c.Kind == QLatin1String("open") ||
            (c.Kind == QLatin1String("perform") && c.Keyword.compare(QLatin1String("CUSTOM"), Qt::CaseInsensitive) == 0))
            out << c.Sql;
    return out;
}

QStringList KReplay::Performed() const {
    std::lock_guard<std::mutex> g(m_mutex);
    QStringList out;
    for (const Call& c : m_log)
        if (c.Kind == QLatin1String("perform")) out << c.Keyword.toUpper() + QStringLiteral(": ") + Normalized(c.Sql);
    return out;
}

// One line per call for comparing whole sequences, such as: open: select * from T where A = ? [5,
// 'x']. A perform has its keyword after the kind, as in "perform CUSTOM: ...".
QStringList KReplay::CallLines() const {
    std::lock_guard<std::mutex> g(m_mutex);
    QStringList out;
    for (const Call& c : m_log) {
        QString line = c.Kind;
        if (!c.Keyword.isEmpty()) line += QLatin1Char(' ') + c.Keyword.toUpper();
        if (!c.Sql.isEmpty()) line += QStringLiteral(": ") + Normalized(c.Sql);
        // the login values of a connect (table passwords among them) stay in the log
        if (!c.Params.isEmpty() && c.Kind != QLatin1String("connect")) {
            QStringList values;
            for (const auto& p : c.Params) values << ValueText(p.second);
            line += QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        out << line;
    }
    return out;
}

// Takes no lock itself because Statements does. Both sides are normalized, so layout does not
// affect the count.
int KReplay::Count(const QString& sql) const {
    const QString key = Normalized(sql);
    int n = 0;
    for (const QString& s : Statements())
        if (Normalized(s) == key) ++n;
    return n;
}

// Clears only what was recorded about calls. Entries keep their place in the reply queue and their
// used mark, so later calls continue where they were.
void KReplay::ClearLog() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_log.clear();
    m_properties.clear();
    m_connectionProperties.clear();
}

// Appends rather than overwrites: setting a property twice leaves two NAME=value lines in the
// order they came.
void KReplay::RecordProperty(const QString& name, const QString& value) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_properties << name.toUpper() + QLatin1Char('=') + value;
}

QStringList KReplay::Properties() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_properties;
}

void KReplay::RecordConnectionProperty(const QString& name, const QString& value) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_connectionProperties << name.toUpper() + QLatin1Char('=') + value;
}

QStringList KReplay::ConnectionProperties() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_connectionProperties;
}

// An entry counts as used once one of its replies or its plan was handed out, even if further
// replies are still waiting. Parameters are not shown, so a statement recorded for several value
// lists can appear more than once.
QStringList KReplay::Unused() const {
    std::lock_guard<std::mutex> g(m_mutex);
    QStringList out;
    for (const Entry& e : m_entries)
        if (!e.Used) out << e.Key;
    return out;
}

}  // namespace klrreplay
