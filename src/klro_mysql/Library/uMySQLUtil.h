// The comment-aware search in MySQL text: "#" starts a line comment and a backslash escapes the
// next character inside quoted text (the shared SQL text helpers with the MySQL dialect).
#pragma once

#include "uMySQLObject.h"

// The 1-based position of the first occurrence of `word` (any case) outside comments and quoted
// text that is followed by a blank, tab, CR, LF or "("; -1 when there is none
inline int MyFindFirstNonCommentOccurence(const QString& text, const QString& word) {
    return FindFirstNonCommentOccurence(text, word, MySQLTextDialect());
}
// The same for a whole word: an occurrence right after a letter, digit, "_" or "$" is passed over
inline int MyFindFirstNonCommentWord(const QString& text, const QString& word) {
    return FindFirstNonCommentWord(text, word, MySQLTextDialect());
}
