/*
 * Tests how a name is written and finds or replaces words in SQL text outside comments and quotes.
 * The search is one pass over the characters with a small state machine, and the dialect decides
 * whether "#" opens a comment and whether a backslash escapes. Positions handed back count from 1,
 * and -1 means not found, so callers subtract 1 before indexing.
 */
#include "uSQLText.h"

namespace {
bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
}  // namespace

bool StartsWithAlpha(const QString& name) {
    // An empty or blank name counts as passing, so it gets no message about its first character.
    if (name.trimmed().isEmpty()) return true;
    return IsAsciiLetter(name.at(0));
}

bool StartsWithNonDelimitedSpecial(const QString& name) {
    if (name.isEmpty()) return true;
    const QChar c = name.at(0);
    return c == QLatin1Char('#') || c == QLatin1Char('@') || c == QLatin1Char('_');
}

// One lower-case letter is enough: "abc" and "Abc" give true, "ABC_1" gives false.
bool IsMixedCase(const QString& name) { return name != name.toUpper(); }

bool HasExtraOrdinaryCharacters(const QString& name, const TSQLTextDialect& dialect) {
    for (QChar c : name) {
        const bool ordinary = c == QLatin1Char('$') || c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                              IsAsciiLetter(c) || dialect.ExtraPlainCharacters.contains(c);
        if (!ordinary) return true;
    }
    return false;
}

int FindFirstNonCommentWord(const QString& text, const QString& word, const TSQLTextDialect& dialect) {
    qsizetype from = 0;
    while (from < text.size()) {
        // The rest after an occurrence outside comments and quotes starts outside them too
        const int at = FindFirstNonCommentOccurence(text.mid(from), word, dialect);
        if (at < 1) return -1;
        // Converts the 1-based position within the rest to a 0-based one in the whole text. For
        // "FROM" in "XFROM FROM t" the first hit is at index 1, after a letter, so the search
        // resumes at 5 and returns 7.
        const qsizetype i = from + at - 1;
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        if (i == 0 || !(before.isLetterOrNumber() || before == u'_' || before == u'$')) return int(i) + 1;
        from = i + word.size();
    }
    return -1;
}

int FindFirstNonCommentOccurence(const QString& text, const QString& word, const TSQLTextDialect& dialect) {
    // Spares the scan when the word occurs nowhere, and keeps an empty word from matching at once.
    if (word.isEmpty() || !text.toUpper().contains(word.toUpper())) return -1;
    enum { Normal, BlockComment, DoubleQuoted, SingleQuoted, LineComment } state = Normal;
    const qsizetype n = text.size();
    const qsizetype w = word.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        switch (state) {
        case Normal:
            if (c == QLatin1Char('"')) {
                state = DoubleQuoted;
            } else if (c == QLatin1Char('\'')) {
                state = SingleQuoted;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = BlockComment;
                ++i;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = LineComment;
                ++i;
            } else if (c == QLatin1Char('#') && dialect.HashLineComment) {
                state = LineComment;
            } else if (i + w < n && QStringView(text).mid(i, w).compare(word, Qt::CaseInsensitive) == 0) {
                // The word counts only before a blank, tab, line break or opening parenthesis, so
                // "FROM" is not found in "FROMAGE".
                const QChar after = text.at(i + w);
                if (after == QLatin1Char(' ') || after == QLatin1Char('\t') || after == QLatin1Char('\r') ||
                    after == QLatin1Char('\n') || after == QLatin1Char('('))
                    return int(i) + 1;
            }
            break;
        case BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Normal;
                ++i;
            }
            break;
        case DoubleQuoted:
        case SingleQuoted:
            // The escaped character is skipped, so a quote after a backslash does not end the
            // text. A doubled quote needs no case of its own: the first closes the text and the
            // second reopens it.
            if (c == QLatin1Char('\\') && dialect.BackslashEscapes) ++i;
            else if (c == (state == DoubleQuoted ? QLatin1Char('"') : QLatin1Char('\''))) state = Normal;
            break;
        case LineComment:
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) state = Normal;
            break;
        }
    }
    return -1;
}

bool ReplaceFirstNonCommentOccurence(QString& text, const QString& oldWord, const QString& newWord, const TSQLTextDialect& dialect) {
    const int at = FindFirstNonCommentOccurence(text, oldWord, dialect);
    if (at < 1) return false;
    // The match ignores case, and the new word goes in exactly as given.
    text.replace(at - 1, oldWord.size(), newWord);
    return true;
}

QString SQLQuotedString(const QString& text) {
    QString inner = text;
    // O'Brien becomes 'O''Brien'; an empty text gives two quotes.
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
