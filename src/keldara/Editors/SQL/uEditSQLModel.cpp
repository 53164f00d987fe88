/*
 * Holds the decisions behind the SQL editor that need no widget, as free functions that keep no
 * state between calls. A statement is first picked from the editor's lines, then made ready for
 * the dataset; separate calls judge which thread may run it and which object lists it touches.
 * Settings are reached through one lookup that turns a missing store or an undeclared name into
 * null, so callers fall back instead of failing. The longest path reads DDL: verb, kind word, then
 * the object's name from the raw text.
 */
#include "uEditSQLModel.h"

#include <cctype>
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
    // Oracle refuses a bare * beside another column, so the star is qualified. For HR.EMP the
    // select list becomes "rowid, HR.EMP.*", while a relation without the rowid flag gets "*".
    const QString columns = type == ctOracle && oracleRowidTable ? QStringLiteral("rowid, ") + qualifiedName + QStringLiteral(".*")
                                                                 : QStringLiteral("*");
    return QStringLiteral("select") + crlf + QStringLiteral("  ") + columns + crlf + QStringLiteral("from") + crlf +
           QStringLiteral("  ") + qualifiedName + crlf + orderBy;
}

QString EDITSQL_CurrentStatementText(const QStringList& lines, const QString& selection, int caretLine,
                                     bool emptyLineSeparator) {
    const QString whole = lines.join(QStringLiteral("\r\n")).trimmed();
    // Without the separator option the caret plays no part: the result is the selection or
    // everything.
    if (!emptyLineSeparator) return selection.trimmed().isEmpty() ? whole : selection.trimmed();
    if (whole.isEmpty()) return QString();
    if (!selection.trimmed().isEmpty()) return selection.trimmed();
    auto blank = [&](int i) { return lines.at(i).trimmed().isEmpty(); };
    QStringList block;
    // A caret outside the lines leaves the block empty, and the last line of the function then
    // falls back to the whole text.
    if (caretLine >= 0 && caretLine < lines.size()) {
        int first = caretLine;
        if (blank(caretLine)) {
            // The run of non-blank lines below a blank caret line
            first = caretLine + 1;
            while (first < lines.size() && blank(first)) ++first;
            int last = first;
            while (last < lines.size() && !blank(last)) block << lines.at(last++);
        } else {
            while (first > 0 && !blank(first - 1)) --first;
            int last = caretLine;
            while (last + 1 < lines.size() && !blank(last + 1)) ++last;
            // With the lines a, b, blank, c, a caret on a or b gives a and b, while a caret on the
            // blank line or on c gives c alone.
            for (int i = first; i <= last; ++i) block << lines.at(i);
        }
    }
    const QString text = block.join(QStringLiteral("\r\n"));
    // The block is returned untrimmed, so its indentation survives, unlike the selection and the
    // whole text. A blank caret line with nothing below it ends here with an empty block.
    return text.trimmed().isEmpty() ? whole : text;
}

QString EDITSQL_PreparedText(const QString& text, bool msSQL) {
    // Both helpers rewrite their argument in place, so they work on a copy and the editor's own
    // text keeps its comments.
    QString sent = text;
    ReCommentStatement(sent);
    if (msSQL) RemoveCommentsFromStatement(sent);
    return sent;
}

// A request for direct use outranks the rest. Where a connection holds several transactions the
// setting decides; where it does not, the setting is ignored and a clone is made whenever one can
// be: (false, false, true, false) gives true.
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

// The pointer refers to the store's own setting: callers must not delete it and must test it for
// null. The store throws for an unknown name, and that exception stops here.
TSetting* EditSQLModelFindSetting(const QString& name) {
    if (!SettingsAssigned()) return nullptr;
    try {
        return &Settings().GetSettingByName(name);
    } catch (const std::exception&) {
        return nullptr;  // a setting this connection type does not declare
    }
}

}  // namespace

bool EDITSQL_ServerSetting(TKLR_ConnectionType type, const QString& suffix) {
    TSetting* s = EditSQLModelFindSetting(SQLEditorServerSettingName(type, suffix));
    return s && s->AsBoolean();
}

void EDITSQL_WriteServerSetting(TKLR_ConnectionType type, const QString& suffix, bool value) {
    if (TSetting* s = EditSQLModelFindSetting(SQLEditorServerSettingName(type, suffix))) s->SetAsBoolean(value);
}

int EDITSQL_IntSetting(const QString& name, int defaultValue) {
    TSetting* s = EditSQLModelFindSetting(name);
    if (!s) return defaultValue;
    bool ok = false;
    const int value = s->AsString().trimmed().toInt(&ok);
    if (ok) return value;
    // The declared default counts only when the stored value is blank. A blank value with a
    // declared default of 50 gives 50; a value of "abc" gives the caller's defaultValue, whatever
    // the setting declares.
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
    // Every negative timeout reads as the default, not only -1.
    if (timeout < 0) return QStringLiteral("Query timeout: default");
    if (timeout == 0) return QStringLiteral("Query timeout: disabled");
    return QStringLiteral("Query timeout: %1 seconds").arg(timeout);
}

namespace {

// The words that name a kind of listed object after CREATE, ALTER, DROP, RECREATE or RENAME; a
// new kind is a row
struct TDDLKindWord {
    const char* Word;
    TKLR_ObjectType Kind;
};
// Words are compared with upper-cased tokens, so a new row must be written in upper case. Two
// words may share a kind, as GENERATOR and SEQUENCE do.
const TDDLKindWord kDDLKindWords[] = {
    {"TABLE", otTable},          {"VIEW", otView},           {"INDEX", otIndex},        {"PROCEDURE", otStoredProcedure},
    {"FUNCTION", otStoredFunction}, {"TRIGGER", otTrigger},   {"GENERATOR", otSequence}, {"SEQUENCE", otSequence},
    {"DOMAIN", otDomain},        {"EXCEPTION", otException}, {"ROLE", otRole},
};
// Kinds of objects no list of a schema holds: their definitions touch no list
const char* const kDDLUnlistedWords[] = {"DATABASE", "SCHEMA", "PACKAGE", "SHADOW", "COLLATION", "MAPPING", "FILTER", "EVENT", "SERVER", "USER"};
// Definitions that change no list (descriptions, rights, rows, settings)
const char* const kDDLUnlistingVerbs[] = {"COMMENT", "GRANT", "REVOKE", "TRUNCATE", "SET", "ANALYZE", "OPTIMIZE", "REPAIR", "CHECK"};

bool DDLWordIn(const QString& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word == QLatin1String(w)) return true;
    return false;
}

// An array does not convert to an initializer_list, so the word tables need this overload; N is
// deduced from the table.
template <size_t N>
bool DDLWordIn(const QString& word, const char* const (&words)[N]) {
    for (const char* w : words)
        if (word == QLatin1String(w)) return true;
    return false;
}

// The last part of the name written from `at` on (owner.name, each part bare or quoted as
// "x", `x` or [x], doubled quotes single)
QString DDLNameAt(const QByteArray& text, int at) {
    // Each part read replaces the one before, so dbo.[Order Items] ends as Order Items. Blanks
    // around the dot are skipped.
    QByteArray last;
    int i = at;
    const int n = int(text.size());
    const auto skipBlanks = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    };
    for (;;) {
        skipBlanks();
        QByteArray part;
        if (i < n && (text[i] == '"' || text[i] == '`' || text[i] == '[')) {
            const char close = text[i] == '[' ? ']' : text[i];
            for (++i; i < n; ++i) {
                if (text[i] != close) {
                    part += text[i];
                } else if (i + 1 < n && text[i + 1] == close) {
                    // A doubled closing quote stands for one character of the name and does not
                    // end it: "a""b" gives a"b.
                    part += close;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            // Bytes from 0x80 up belong to UTF-8 sequences. Taking them as name characters keeps
            // letters outside ASCII whole.
            while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '$' || text[i] == '#' ||
                             static_cast<unsigned char>(text[i]) >= 0x80))
                part += text[i++];
        }
        // An empty part ends the name, so after a trailing dot the part before it is still
        // returned.
        if (part.isEmpty()) break;
        last = part;
        skipBlanks();
        if (i >= n || text[i] != '.') break;
        ++i;
    }
    return QString::fromUtf8(last);
}

}  // namespace

TDDLTouch EDITSQL_DDLTouch(const QString& sql, TKLR_StatementType libraryType) {
    TDDLTouch touch;
    std::unique_ptr<TSQLTokenizer> tokenizer = TTokenizer::Create<TSQLTokenizer>(sql);
    TTokenString tokens(*tokenizer, {tsoSkipWhitespace, tsoSkipComment});
    if (tokens.IsEmpty()) return touch;
    const QString verb = tokens[0]->GetValueUpperCase();
    // DECLARE is let through for now; it is dropped further down unless a kind word follows.
    const bool defines = DDLWordIn(verb, {"CREATE", "ALTER", "DROP", "RECREATE", "RENAME", "DECLARE"});
    if (!defines) {
        // A definition the library knows of a verb not read here: every list
        touch.Touches = libraryType == stDDL && !DDLWordIn(verb, kDDLUnlistingVerbs);
        return touch;
    }
    // The kind: the first kind word among the words before the name (CREATE UNIQUE INDEX,
    // CREATE OR ALTER PROCEDURE, CREATE DEFINER = ... VIEW, DECLARE EXTERNAL FUNCTION)
    const int last = std::min(tokens.Count(), 24);
    int at = -1;
    for (int i = 1; i < last && at < 0; ++i) {
        const QString word = tokens[i]->GetValueUpperCase();
        if (word == QLatin1String("ALTER") || word == QLatin1String("REPLACE")) {
            // In CREATE OR ALTER VIEW V, token 2 is ALTER and token 1 is OR, so Alters is set and
            // the scan goes on to VIEW.
            if (tokens[i - 1]->GetValueUpperCase() == QLatin1String("OR")) touch.Alters = true;
            continue;
        }
        // A fresh result is returned because an earlier OR REPLACE may already have set Alters in
        // touch.
        if (DDLWordIn(word, kDDLUnlistedWords)) return TDDLTouch{};
        for (const TDDLKindWord& k : kDDLKindWords) {
            if (word != QLatin1String(k.Word)) continue;
            touch.Kind = k.Kind;
            if (k.Kind == otStoredFunction && tokens[i - 1]->GetValueUpperCase() == QLatin1String("EXTERNAL")) touch.Kind = otExternalFunction;
            at = i;
            break;
        }
    }
    // DECLARE reads only with its kind (DECLARE EXTERNAL FUNCTION); other declarations define nothing
    if (verb == QLatin1String("DECLARE") && at < 0) return touch;
    touch.Touches = true;
    if (verb == QLatin1String("ALTER") || verb == QLatin1String("RECREATE")) touch.Alters = true;
    // Without a kind there is no fixed place to read a name from, so Kind stays otUnknown and Name
    // stays empty.
    if (at < 0) return touch;
    // The name: after IF [NOT] EXISTS, the last part of owner.name
    int i = at + 1;
    while (i < tokens.Count() && DDLWordIn(tokens[i]->GetValueUpperCase(), {"IF", "NOT", "EXISTS"})) ++i;
    if (i < tokens.Count()) touch.Name = DDLNameAt(sql.toUtf8(), tokens[i]->Position);
    return touch;
}

// The flags are asked first, so the connection type matters only for a shared connection that is
// not thread-safe: an Oracle one gives false and stays on the main thread.
bool EDITSQL_RunsOnThread(TKLR_ConnectionType type, bool isClone, bool threadSafe) {
    if (isClone || threadSafe) return true;
    // libfbclient and MariaDB Connector/C let a shared connection be used from any thread, one
    // call at a time (their libraries serialise calls and honour the busy mark)
    return type == ctInterBase || type == ctFirebird || type == ctMySQL;
}
