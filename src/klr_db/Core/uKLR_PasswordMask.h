// The one password masking of the program: every text that shows or keeps a statement (the
// statement recorder, the server output pane and what is saved from it, the SQL monitors, the
// SQL trace and its files, DDL previews, error texts) passes through MaskPasswordLiterals
// before it leaves the connection that ran it. A small tokenizer reads the text, so comments
// and blanks between a keyword and its literal (PASSWORD'x', PASSWORD /* c */ 'x') change
// nothing, and literals that only look like passwords are left alone.
#pragma once

#include <QtCore/QString>

// The text with password literals of user DDL replaced by "********" (quotes kept):
// PASSWORD '...', PASSWORD('...'), PASSWORD = '...' as an option (after WITH or BY, in a WITH
// option list, SET PASSWORD =), OLD_PASSWORD = '...', IDENTIFIED [WITH plugin] BY [PASSWORD |
// VALUES] ..., SET PASSWORD [FOR user] = '...'. Comments, other literals and columns named
// password (qualified, compared or assigned in a data change) are left alone; a backslash
// escapes a quote inside single quotes when `backslashEscapes` is set (MySQL).
QString MaskPasswordLiterals(const QString& sql, bool backslashEscapes = false);
