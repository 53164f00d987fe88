// Text helpers for SQL names and source that several server modules share: the tests that decide
// whether a name can stand unquoted, and the search for a word outside comments and quoted text.
//
// What differs between SQL dialects is passed as a TSQLTextDialect: the characters beyond "$",
// "_", digits and ASCII letters that a plain name may hold, whether "#" starts a line comment, and
// whether a backslash escapes the next character inside quoted text. The default is the standard
// form ("--" and "/* */" comments, quotes ended by the next quote of their kind). The functions
// keep no state and may be called from any thread.
#pragma once

#include <QtCore/QString>

struct TSQLTextDialect {
    // Characters a plain name may hold besides "$", "_", digits and ASCII letters
    QString ExtraPlainCharacters;
    // "#" starts a comment up to the end of the line
    bool HashLineComment = false;
    // Inside quoted text a backslash takes the next character as it stands
    bool BackslashEscapes = false;
};

// True for a name that is blank after trimming, else whether its first character is A-Z or a-z
bool StartsWithAlpha(const QString& name);
// True for an empty name, else whether it starts with "#", "@" or "_" (names that dialects with
// such plain characters leave without quotes)
bool StartsWithNonDelimitedSpecial(const QString& name);
// True when the name differs, case-sensitively, from its upper-case form (it holds a lower-case
// letter): for dialects that fold plain names to upper case, such a name must be delimited
bool IsMixedCase(const QString& name);
// True when a character is none of "$", a digit, an ASCII letter, "_" or the dialect's extra
// plain characters
bool HasExtraOrdinaryCharacters(const QString& name, const TSQLTextDialect& dialect = {});
// The 1-based position of the first occurrence of `word` (any case) outside comments and quoted
// text that is followed by a blank, tab, CR, LF or "("; -1 when there is none. The text is not
// changed.
int FindFirstNonCommentOccurence(const QString& text, const QString& word, const TSQLTextDialect& dialect = {});
// Puts `newWord` in place of the occurrence FindFirstNonCommentOccurence finds of `oldWord`; the
// text is left as it is when there is none (an occurrence at the very end of the text has no
// delimiter after it and is none). Answers whether it replaced.
bool ReplaceFirstNonCommentOccurence(QString& text, const QString& oldWord, const QString& newWord,
                                     const TSQLTextDialect& dialect = {});
// The same for a whole word: an occurrence right after a letter, digit, "_" or "$" (inside a
// longer name such as ALIAS or V_BEGIN) is passed over
int FindFirstNonCommentWord(const QString& text, const QString& word, const TSQLTextDialect& dialect = {});
// A text as an SQL string literal: enclosed in single quotes, every single quote inside doubled
QString SQLQuotedString(const QString& text);
