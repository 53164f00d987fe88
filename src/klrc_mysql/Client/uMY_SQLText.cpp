/*
 * Reads MySQL text in one left-to-right pass that steps over strings, quoted names and comments
 * and looks only at what remains. SkipNonCode is the shared step: parameter parsing, script
 * splitting and statement typing call it at the current position and take an unchanged index to
 * mean code. Password masking works apart from it, with regular expressions. Nothing is kept
 * between calls but constant tables and compiled patterns.
 */
#include "uMY_SQLText.h"

#include <QtCore/QRegularExpression>

namespace {

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// When a string, back-quoted name or comment starts at i, the index just past it; else i
qsizetype SkipNonCode(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
        // A back-quoted name has no backslash escape, so a backslash before its closing quote does
        // not extend it; in 'a\'b' the escaped quote does not end the string.
        const bool escapes = c != u'`';
        qsizetype j = i + 1;
        while (j < n) {
            if (escapes && s[j] == u'\\') {
                // With a backslash as the last character j passes n; the loop then ends and n is
                // returned, not the larger index.
                j += 2;
                continue;
            }
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {  // doubled quote
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;  // unterminated: the rest belongs to it
    }
    // Two dashes open a comment only before a blank or at the end of the text, so 5--3 stays
    // arithmetic.
    if (c == u'#' || (c == u'-' && i + 1 < n && s[i + 1] == u'-' && (i + 2 >= n || s[i + 2].isSpace()))) {
        qsizetype j = i;
        while (j < n && s[j] != u'\n' && s[j] != u'\r') ++j;
        return j;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// True when the text holds something besides blanks and comments
bool HasCode(const QString& s) {
    for (qsizetype i = 0; i < s.size();) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype j = SkipNonCode(s, i);
        if (j == i) return true;
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'`') return true;
        if (c == u'/' && i + 2 < s.size() && s[i + 2] == u'!') return true;  // executable comment
        i = j;
    }
    return false;
}

}  // namespace

// For "a=:x AND b=:X" the result is Text "a=? AND b=?", Names {x} and Placeholders {0, 0}: a
// repeated name shares one value but keeps a placeholder per place. Text is put together from the
// stretches between parameters, and copied marks where the next stretch starts.
KMY_ParsedSQL KMY_ParseParams(const QString& sql) {
    KMY_ParsedSQL r;
    int positional = 0;
    const qsizetype n = sql.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n;) {
        const qsizetype skip = SkipNonCode(sql, i);
        if (skip != i) {
            i = skip;
            continue;
        }
        // In "a::b" the first colon has no name character after it and the second has a colon
        // before it, so neither starts a parameter; ":=" fails on the "=".
        if (sql[i] == u':' && i + 1 < n && IsIdentChar(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && IsIdentChar(sql[j])) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            r.Text += QStringView(sql).mid(copied, i - copied);
            r.Text += u'?';
            copied = j;
            int index = -1;
            for (int k = 0; k < r.Names.size(); ++k)
                if (r.Names[k].compare(name, Qt::CaseInsensitive) == 0) index = k;
            if (index < 0) {
                index = int(r.Names.size());
                r.Names << name;
            }
            r.Placeholders.push_back(index);
            i = j;
            continue;
        }
        if (sql[i] == u'?') ++positional;
        ++i;
    }
    // A fresh result is returned so that the half-built text, names and placeholders do not reach
    // the caller along with the error.
    if (positional > 0 && !r.Placeholders.empty()) {
        KMY_ParsedSQL refused;
        refused.Text = sql;
        refused.Error = QStringLiteral("The statement mixes positional (?) and named (:name) parameters; use one form only.");
        return refused;
    }
    if (positional > 0) {
        r.Positional = true;
        for (int k = 0; k < positional; ++k) {
            r.Names << QString();
            r.Placeholders.push_back(k);
        }
        r.Text = sql;
        return r;
    }
    // Text is still empty when no parameter was found; otherwise the tail behind the last one has
    // to be added.
    if (r.Placeholders.empty()) r.Text = sql;
    else r.Text += QStringView(sql).mid(copied);
    return r;
}

// The loop has two states. At a statement start it passes blanks, records position and line, and
// handles a DELIMITER line; inside a statement it passes literals and comments whole until the
// terminator shows up. After "DELIMITER $$", the text "BEGIN x; END$$" comes out as one statement
// with its semicolon inside.
std::vector<KMY_ScriptStatement> KMY_SplitScript(const QString& script, const QString& delimiter) {
    std::vector<KMY_ScriptStatement> out;
    QString delim = delimiter.isEmpty() ? QStringLiteral(";") : delimiter;
    const qsizetype n = script.size();
    qsizetype start = 0;  // of the current statement
    int line = 0, startLine = 0;
    bool atStatementStart = true;

    auto lineCount = [&](qsizetype from, qsizetype to) {
        int k = 0;
        for (qsizetype p = from; p < to; ++p)
            if (script[p] == u'\n') ++k;
        return k;
    };
    auto emitStatement = [&](qsizetype end) {
        const QString text = script.mid(start, end - start).trimmed();
        if (HasCode(text)) out.push_back({text, startLine});
    };

    qsizetype i = 0;
    while (i < n) {
        if (atStatementStart) {
            // blanks before a statement; a DELIMITER line here changes the terminator
            while (i < n && script[i].isSpace()) {
                if (script[i] == u'\n') ++line;
                ++i;
            }
            start = i;
            startLine = line;
            atStatementStart = false;
            static const QLatin1String kw("DELIMITER");
            // The strict comparison guarantees a character behind the keyword, which the last test
            // reads.
            if (n - i > kw.size() && QStringView(script).mid(i, kw.size()).compare(kw, Qt::CaseInsensitive) == 0 &&
                (script[i + kw.size()] == u' ' || script[i + kw.size()] == u'\t')) {
                qsizetype e = i + kw.size();
                while (e < n && script[e] != u'\n' && script[e] != u'\r') ++e;
                const QString rest = script.mid(i + kw.size(), e - i - kw.size()).trimmed();
                const QString next = rest.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
                if (!next.isEmpty()) delim = next;
                i = e;
                atStatementStart = true;
                continue;
            }
            continue;
        }
        const qsizetype skip = SkipNonCode(script, i);
        if (skip != i) {
            // Line breaks inside a skipped string or comment still count, or later statements
            // would report too small a line.
            line += lineCount(i, skip);
            i = skip;
            continue;
        }
        if (QStringView(script).mid(i, delim.size()) == delim) {
            emitStatement(i);
            i += delim.size();
            atStatementStart = true;
            continue;
        }
        if (script[i] == u'\n') ++line;
        ++i;
    }
    if (!atStatementStart) emitStatement(n);
    return out;
}

// Opening parentheses are passed like blanks, so "(SELECT 1)" is typed by SELECT. Text that opens
// with a quote or a symbol gives an empty word, which matches no table entry and ends as
// stUnknown.
TKLR_StatementType KMY_StatementType(const QString& sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace() || sql[i] == u'(') {
            ++i;
            continue;
        }
        const qsizetype j = SkipNonCode(sql, i);
        if (j == i || sql[i] == u'\'' || sql[i] == u'"' || sql[i] == u'`') break;
        i = j;
    }
    qsizetype e = i;
    while (e < n && sql[e].isLetter()) ++e;
    const QString word = sql.mid(i, e - i).toUpper();
    static const struct { const char* Word; TKLR_StatementType Type; } kTable[] = {
        {"SELECT", stSelect}, {"SHOW", stSelect}, {"DESCRIBE", stSelect}, {"DESC", stSelect},
        {"EXPLAIN", stSelect}, {"WITH", stSelect}, {"VALUES", stSelect}, {"TABLE", stSelect},
        {"INSERT", stInsert}, {"REPLACE", stInsert}, {"UPDATE", stUpdate}, {"DELETE", stDelete},
        {"CALL", stExecProcedure}, {"START", stStartTrans}, {"BEGIN", stStartTrans},
        {"COMMIT", stCommitTrans}, {"ROLLBACK", stRollbackTrans}, {"CREATE", stDDL}, {"ALTER", stDDL},
        {"DROP", stDDL}, {"RENAME", stDDL}, {"TRUNCATE", stDDL},
    };
    for (const auto& t : kTable) {
        if (word != QLatin1String(t.Word)) continue;
        // "ROLLBACK [WORK] TO [SAVEPOINT] name" takes back part of the transaction, which goes on
        if (t.Type == stRollbackTrans) {
            static const QRegularExpression kToSavepoint(QStringLiteral("^\\s+(WORK\\s+)?TO\\b"),
                                                         QRegularExpression::CaseInsensitiveOption);
            // As stUnknown, "ROLLBACK TO sp1" does not make TMY_Connection::TxNoteStatement drop
            // the transaction's participants.
            if (kToSavepoint.match(sql.mid(e)).hasMatch()) return stUnknown;
        }
        return t.Type;
    }
    return stUnknown;
}

QString KMY_QuoteName(const QString& name) {
    QString r = name;
    r.replace(u'`', QLatin1String("``"));
    return u'`' + r + u'`';
}

QString KMY_MaskPasswords(const QString& sql) {
    // A string as the default sql_mode reads it (backslash escapes), else as NO_BACKSLASH_ESCAPES
    // does: a password ending in a backslash ('pw\') is masked under either
    static const QString kStr = QStringLiteral("(?:'(?:[^'\\\\]|\\\\.|'')*'|'(?:[^']|'')*'|"
                                               "\"(?:[^\"\\\\]|\\\\.|\"\")*\"|\"(?:[^\"]|\"\")*\")");
    // Group 1 of each pattern holds the lead-in, which the replacement puts back: IDENTIFIED BY
    // 'abc' becomes IDENTIFIED BY '***'. The patterns run in turn over the same text; a value
    // masked by one is still a string, so a later match leaves the same result.
    static const QRegularExpression kPatterns[] = {
        QRegularExpression(QStringLiteral("(\\bIDENTIFIED\\b(?:\\s+(?:VIA|WITH)\\s+\\w+)?\\s+(?:BY|USING|AS)\\s+(?:PASSWORD\\s*\\(?\\s*)?)") + kStr,
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("(\\b(?:OLD_)?PASSWORD\\s*\\(\\s*)") + kStr, QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("(\\bSET\\s+PASSWORD\\b[^=;]*=\\s*)") + kStr, QRegularExpression::CaseInsensitiveOption),
    };
    QString r = sql;
    for (const QRegularExpression& re : kPatterns) r.replace(re, QStringLiteral("\\1'***'"));
    return r;
}
