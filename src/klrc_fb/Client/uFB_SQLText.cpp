/*
 * Scans SQL text character by character, without a grammar: it turns named parameters into "?"
 * markers, cuts scripts into statements and looks for reasons why a select cannot be edited. The
 * three public functions share SkipNonCode, which steps over literals, quoted identifiers and
 * comments, so a colon, a terminator or a keyword inside them has no effect. No data is kept from
 * one call to the next. Text with an unclosed quote or block comment is read as running to the end
 * and is not refused.
 */
#include "uFB_SQLText.h"

#include <QtCore/QRegularExpression>

namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Skips a literal, quoted identifier or comment starting at i; answers the index after it,
// or i when none starts there
qsizetype SkipNonCode(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                // A doubled quote is one quote inside the literal, so the scan goes on: in 'it''s'
                // the pair is stepped over and the last quote ends it.
                if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        qsizetype j = s.indexOf(QLatin1Char('\n'), i);
        // The line break is left outside the comment, so callers still meet it as white space.
        return j < 0 ? n : j;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
        qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return i;
}

// The upper-cased words at the start of the text, outside comments, up to `count`
QStringList LeadingWords(const QString& s, int count) {
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && words.size() < count) {
        if (s[i].isSpace()) { ++i; continue; }
        const qsizetype j = SkipNonCode(s, i);
        if (j != i) {
            // SkipNonCode moves over quoted text too, but a quoted name is no keyword, so the
            // search ends here.
            if (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"')) break;
            i = j;
            continue;
        }
        if (!IsIdentStart(s[i])) break;
        qsizetype k = i;
        while (k < n && IsIdentChar(s[k])) ++k;
        words << s.mid(i, k - i).toUpper();
        i = k;
    }
    return words;
}

// Expects the upper-cased words of LeadingWords. CREATE OR ALTER moves the object kind to the
// fourth word, hence the count of 4 at the call. value() gives an empty text for a missing word,
// so short input answers false.
bool IsRoutineDDL(const QStringList& w) {
    int k = 0;
    if (w.value(0) == QLatin1String("CREATE") && w.value(1) == QLatin1String("OR") && w.value(2) == QLatin1String("ALTER"))
        k = 3;
    else if (w.value(0) == QLatin1String("CREATE") || w.value(0) == QLatin1String("ALTER") ||
             w.value(0) == QLatin1String("RECREATE"))
        k = 1;
    else
        return false;
    const QString kind = w.value(k);
    return kind == QLatin1String("PROCEDURE") || kind == QLatin1String("TRIGGER") ||
           kind == QLatin1String("FUNCTION") || kind == QLatin1String("PACKAGE");
}

}  // namespace

// Adds one entry to Names for each marker written, so Names[i] belongs to marker i. "ID = :id or N
// = ?" becomes "ID = ? or N = ?" with the names "ID" and "". A name used twice gets two entries.
KFB_ParsedSQL KFB_ParseParams(const QString& sql) {
    KFB_ParsedSQL r;
    const QStringList words = LeadingWords(sql, 4);
    if (IsRoutineDDL(words)) {
        r.Text = sql;
        return r;
    }
    const bool block = words.value(0) == QLatin1String("EXECUTE") && words.value(1) == QLatin1String("BLOCK");
    const qsizetype n = sql.size();
    r.Text.reserve(n);
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype j = SkipNonCode(sql, i);
        if (j != i) {
            r.Text += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        const QChar c = sql[i];
        // The depth tells the AS that opens a block's body from one inside parentheses, as in
        // CAST(X AS INTEGER).
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        if (c == QLatin1Char('?')) {
            r.Names << QString();
            r.Text += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && IsIdentStart(sql[i + 1])) {
            qsizetype k = i + 1;
            while (k < n && IsIdentChar(sql[k])) ++k;
            r.Names << sql.mid(i + 1, k - i - 1).toUpper();
            r.Text += QLatin1Char('?');
            i = k;
            continue;
        }
        // Words are copied whole, so AS is compared as a full word and not found inside a longer
        // name.
        if (IsIdentStart(c)) {
            qsizetype k = i;
            while (k < n && IsIdentChar(sql[k])) ++k;
            const QStringView word = QStringView(sql).mid(i, k - i);
            r.Text += word;
            i = k;
            // The block's body begins after its top-level AS: copy the rest as it stands
            if (block && depth == 0 && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                r.Text += QStringView(sql).mid(i);
                return r;
            }
            continue;
        }
        r.Text += c;
        ++i;
    }
    return r;
}

// start marks where the current statement begins and i runs ahead to the next terminator. Text
// after the last terminator counts as a statement too.
QList<KFB_ScriptStatement> KFB_SplitScript(const QString& script) {
    QList<KFB_ScriptStatement> out;
    QString term = QStringLiteral(";");
    const qsizetype n = script.size();
    qsizetype start = 0, i = 0;
    // Line numbers are asked for at growing positions: count on from the last one
    qsizetype linePos = 0;
    int lineNo = 0;
    auto lineAt = [&](qsizetype pos) {
        for (; linePos < pos; ++linePos)
            if (script[linePos] == QLatin1Char('\n')) ++lineNo;
        return lineNo;
    };
    auto flush = [&](qsizetype end) {
        const QString raw = script.mid(start, end - start);
        // the line the statement's first code character is on
        qsizetype first = 0;
        while (first < raw.size()) {
            if (raw[first].isSpace()) { ++first; continue; }
            const qsizetype j = SkipNonCode(raw, first);
            // Comments before the statement are passed over for the line number, but st.Text keeps
            // them. A quote counts as code and stops the search.
            if (j != first && raw[first] != QLatin1Char('\'') && raw[first] != QLatin1Char('"')) { first = j; continue; }
            break;
        }
        const QString text = raw.trimmed();
        if (first >= raw.size()) return;  // only blanks and comments
        KFB_ScriptStatement st;
        st.Text = text;
        st.Line = lineAt(start + first);
        // SET TERM changes the terminator and is not run
        static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString code = raw.mid(first).trimmed();
        const auto m = setTerm.match(code);
        if (m.hasMatch()) {
            // For "SET TERM ^ ;" the old terminator has already been cut off, so the pattern sees
            // "SET TERM ^" and takes "^".
            term = m.captured(1);
            return;
        }
        out << st;
    };
    while (i < n) {
        const qsizetype j = SkipNonCode(script, i);
        if (j != i) { i = j; continue; }
        if (QStringView(script).mid(i).startsWith(term, Qt::CaseInsensitive)) {
            // SET TERM <new> <old>: the old terminator ends the statement; the new one is read above
            // (step over the terminator that ended it: flush may have just changed term)
            const qsizetype ended = term.size();
            flush(i);
            i += ended;
            start = i;
            continue;
        }
        ++i;
    }
    flush(n);
    return out;
}

// Checks words outside parentheses, so a join or union within a subselect does not count. The
// first reason found is returned.
QString KFB_SelectNotEditableReason(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    bool first = true, inFrom = false;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) { ++i; continue; }
        const qsizetype j = SkipNonCode(sql, i);
        if (j != i) { i = j; continue; }
        if (c == QLatin1Char('(')) { ++depth; ++i; continue; }
        if (c == QLatin1Char(')')) { --depth; ++i; continue; }
        // A comma counts between FROM and the next clause word: in "select A, B from T order by A,
        // B" no comma does.
        if (depth == 0 && c == QLatin1Char(',') && inFrom) return QStringLiteral("the select reads several tables");
        if (!IsIdentStart(c)) { ++i; continue; }
        qsizetype k = i;
        while (k < n && IsIdentChar(sql[k])) ++k;
        const QString w = sql.mid(i, k - i).toUpper();
        i = k;
        if (depth != 0) continue;
        // WITH matters as the first word of the statement; later on it may belong to another
        // clause.
        if (first && w == QLatin1String("WITH")) return QStringLiteral("the select has a common table expression");
        first = false;
        if (w == QLatin1String("JOIN")) return QStringLiteral("the select joins tables");
        if (w == QLatin1String("UNION")) return QStringLiteral("the select is a union");
        if (w == QLatin1String("GROUP") || w == QLatin1String("HAVING")) return QStringLiteral("the select groups rows");
        if (w == QLatin1String("DISTINCT")) return QStringLiteral("the select removes duplicate rows");
        if (w == QLatin1String("FROM")) inFrom = true;
        else if (w == QLatin1String("WHERE") || w == QLatin1String("ORDER") || w == QLatin1String("ROWS") ||
                 w == QLatin1String("PLAN") || w == QLatin1String("FOR"))
            inFrom = false;
    }
    return QString();
}
