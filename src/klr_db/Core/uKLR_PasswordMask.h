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
// VALUES] ..., the authentication strings of IDENTIFIED {WITH | VIA} plugin {USING | AS} '...'
// [OR ...], SET PASSWORD [FOR user] = '...', the current password after REPLACE and the
// replication passwords (MASTER_PASSWORD, SOURCE_PASSWORD). Comments, other literals and columns
// named password (qualified, compared or assigned in a data change) are left alone; the text of
// an executable comment (/*! ... */, /*!50000 ... */, /*M! ... */) is read as statement text.
// `mysql` reads the text by MySQL's rules: a backslash escapes the next character inside
// quotes, "#" starts a line comment and "--" does only with a blank after it.
QString MaskPasswordLiterals(const QString& sql, bool mysql = false);
