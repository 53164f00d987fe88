/*
 * Makes the SQL editor's decisions in free functions that work on plain values: which text is the
 * current statement, whether to clone the connection, whether a run may go on a thread, which
 * object kinds a statement affects and how results are worded. None of them keeps state of its own
 * between calls. The settings functions share one lookup that turns a missing setting into null,
 * and each caller picks its own answer for that case. Most result texts are built by the SQLSIMPLE
 * functions.
 */
#include "uEditSQLModel.h"

#include <memory>

#include "tvSettings.h"
#include "uEditSQLSimpleModel.h"
#include "uGeneral.h"
#include "uMainSettings.h"
#include "uSQLTokenizer.h"
#include "uSettings.h"

const QString EDITSQL_SQL_CAPTION = QStringLiteral("SQL Editor: ");
const QString EDITSQL_SCRIPT_CAPTION = QStringLiteral("Script Editor: ");
const QString EDITSQL_NO_CONNECTION = QStringLiteral("<no connection> ");

QString EDITSQL_BrowseStatement(TKLR_ConnectionType type, const QString& qualifiedName, bool oracleRowidTable,
                                const QString& orderBy) {
    const QString crlf = QStringLiteral("\r\n");
    const QString columns = type == ctOracle && oracleRowidTable ? QStringLiteral("rowid, ") + qualifiedName + QStringLiteral(".*")
                                                                 : QStringLiteral("*");
    return QStringLiteral("select") + crlf + QStringLiteral("  ") + columns + crlf + QStringLiteral("from") + crlf +
           QStringLiteral("  ") + qualifiedName + crlf + orderBy;
}

QString EDITSQL_CurrentStatementText(const QStringList& lines, const QString& selection, int caretLine,
                                     bool emptyLineSeparator) {
    const QString whole = lines.join(QStringLiteral("\r\n")).trimmed();
    if (!emptyLineSeparator) return selection.trimmed().isEmpty() ? whole : selection.trimmed();
    if (whole.isEmpty()) return QString();
    if (!selection.trimmed().isEmpty()) return selection.trimmed();
    auto blank = [&](int i) { return lines.at(i).trimmed().isEmpty(); };
    QStringList block;
    // A caret outside the lines leaves the block empty, which ends in the whole text below.
    if (caretLine >= 0 && caretLine < lines.size()) {
        int first = caretLine;
        if (blank(caretLine)) {
            // The run of non-blank lines below a blank caret line
            first = caretLine + 1;
            while (first < lines.size() && blank(first)) ++first;
            // With only blank lines below the caret, first equals lines.size() here, so nothing is
            // collected and the whole text is returned.
            int last = first;
            while (last < lines.size() && !blank(last)) block << lines.at(last++);
        } else {
            while (first > 0 && !blank(first - 1)) --first;
            // first has already moved up to the top of the block; last now moves down from the
            // caret, so both ends stop beside a blank line or at the edge of the text.
            int last = caretLine;
            while (last + 1 < lines.size() && !blank(last + 1)) ++last;
            for (int i = first; i <= last; ++i) block << lines.at(i);
        }
    }
    const QString text = block.join(QStringLiteral("\r\n"));
    return text.trimmed().isEmpty() ? whole : text;
}

// The helpers change the string they are given, so they work on a copy and the editor's own text
// stays as typed.
QString EDITSQL_PreparedText(const QString& text, bool msSQL) {
    QString sent = text;
    ReCommentStatement(sent);
    if (msSQL) RemoveCommentsFromStatement(sent);
    return sent;
}

// Direct use rules out a clone whatever the other flags say. The user's setting counts only where
// the connection supports multiple transactions; elsewhere a connection that can be cloned is
// cloned, even with cloneSetting false.
bool EDITSQL_ShouldClone(bool useDirectly, bool supportsMultipleTransactions, bool canClone, bool cloneSetting) {
    if (useDirectly) return false;
    if (supportsMultipleTransactions) return cloneSetting && canClone;
    return canClone;
}

TEditSQLFetchAll EDITSQL_FetchAll(TKLR_ConnectionType type, bool setting) {
    TEditSQLFetchAll f;
    f.Checked = type == ctADO || type == ctMSSQL || type == ctMySQL;
    f.Enabled = !f.Checked && type != ctNexusDB;
    f.Checked = setting;
    return f;
}

namespace {

// The pointer refers to an entry of the shared settings, so callers must not delete it. Null
// covers both settings that are not assigned yet and a name the lookup throws on.
TSetting* EditSQLModelFindSetting(const QString& name) {
    if (!SettingsAssigned()) return nullptr;
    try {
        return &Settings().GetSettingByName(name);
    } catch (const std::exception&) {
        return nullptr;  // a setting this connection type does not declare
    }
}

}  // namespace

// A setting that does not exist reads as false, so callers need no check per connection type.
bool EDITSQL_ServerSetting(TKLR_ConnectionType type, const QString& suffix) {
    TSetting* s = EditSQLModelFindSetting(SQLEditorServerSettingName(type, suffix));
    return s && s->AsBoolean();
}

// Writing a setting that does not exist does nothing and reports nothing.
void EDITSQL_WriteServerSetting(TKLR_ConnectionType type, const QString& suffix, bool value) {
    if (TSetting* s = EditSQLModelFindSetting(SQLEditorServerSettingName(type, suffix))) s->SetAsBoolean(value);
}

// The declared default stands in only for a blank value, and the caller's default for anything
// else that is no integer. With "100" declared and 50 passed in, "250" gives 250, a blank gives
// 100 and "abc" gives 50.
int EDITSQL_IntSetting(const QString& name, int defaultValue) {
    TSetting* s = EditSQLModelFindSetting(name);
    if (!s) return defaultValue;
    bool ok = false;
    const int value = s->AsString().trimmed().toInt(&ok);
    if (ok) return value;
    // This call overwrites ok, so from here on it tells whether the declared default parsed, not
    // the value.
    const int fallback = s->DefaultValue().trimmed().toInt(&ok);
    return s->AsString().trimmed().isEmpty() && ok ? fallback : defaultValue;
}

QString EDITSQL_ExecutedText(int rowsAffected, const QString& prepareText, qint64 milliseconds) {
    return SQLSIMPLE_ExecutedText(SQLSIMPLE_RowsAffectedText(rowsAffected), prepareText, milliseconds);
}

QString EDITSQL_OpenedText(const QString& prepareText, qint64 milliseconds, int rows) {
    return QStringLiteral("%1 - rows fetched: %2").arg(SQLSIMPLE_OpenedText(prepareText, milliseconds)).arg(rows);
}

QStringList EDITSQL_ErrorLines(const QString& message) { return SQLSIMPLE_ErrorLines(message); }

QString EDITSQL_TimeoutCaption(int timeout) {
    if (timeout < 0) return QStringLiteral("Query timeout: default");
    if (timeout == 0) return QStringLiteral("Query timeout: disabled");
    return QStringLiteral("Query timeout: %1 seconds").arg(timeout);
}

namespace {

// Any one of the phrases is enough to report the kind. Phrases are split at single spaces, so
// their words must be separated by exactly one.
struct TRefreshRow {
    std::vector<const char*> Phrases;
    TKLR_ObjectType Kind;
};

// One row per object kind; a new kind is a row
const std::vector<TRefreshRow>& RefreshTable() {
    static const std::vector<TRefreshRow> table{
        {{"CREATE TABLE", "DROP TABLE"}, otTable},
        {{"CREATE VIEW", "DROP VIEW"}, otView},
        {{"CREATE INDEX", "CREATE UNIQUE INDEX", "DROP INDEX"}, otIndex},
        {{"CREATE PROCEDURE", "DROP PROCEDURE"}, otStoredProcedure},
        {{"CREATE FUNCTION", "DROP FUNCTION"}, otStoredFunction},
        {{"CREATE TRIGGER", "DROP TRIGGER"}, otTrigger},
        {{"CREATE GENERATOR", "CREATE SEQUENCE", "DROP GENERATOR", "DROP SEQUENCE"}, otSequence},
    };
    return table;
}

}  // namespace

std::vector<TKLR_ObjectType> EDITSQL_RefreshKinds(const QString& sql) {
    std::vector<TKLR_ObjectType> kinds;
    std::unique_ptr<TSQLTokenizer> tokenizer = TTokenizer::Create<TSQLTokenizer>(sql);
    // Dropping whitespace and comments puts the first real word at token 0, so a leading comment
    // or a line break between CREATE and TABLE does not hide the phrase.
    TTokenString tokens(*tokenizer, {tsoSkipWhitespace, tsoSkipComment});
    if (tokens.IsEmpty()) return kinds;
    for (const TRefreshRow& row : RefreshTable()) {
        for (const char* phrase : row.Phrases) {
            const QStringList words = QString::fromLatin1(phrase).split(QLatin1Char(' '));
            if (tokens.Count() >= words.size() && tokens.HoldsPhrase(0, words, false)) {
                kinds.push_back(row.Kind);
                // Leaves only this row's phrases, so a kind is added at most once and the
                // remaining kinds are still tried.
                break;
            }
        }
    }
    return kinds;
}

bool EDITSQL_RefreshAllowed(TKLR_ConnectionType type, bool autoCommit) {
    if (type == ctInterBase || type == ctFirebird || type == ctMSSQL) return autoCommit;
    return true;
}

// A clone or a thread-safe connection passes for every type; only a shared connection without that
// promise comes down to the type test.
bool EDITSQL_RunsOnThread(TKLR_ConnectionType type, bool isClone, bool threadSafe) {
    if (isClone || threadSafe) return true;
    // libfbclient and MariaDB Connector/C let a shared connection be used from any thread, one
    // call at a time (their libraries serialise calls and honour the busy mark)
    return type == ctInterBase || type == ctFirebird || type == ctMySQL;
}
