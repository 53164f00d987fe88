// The one password masking of the program: every text that shows or keeps a statement (the
// statement recorder, the server output pane and what is saved from it, the SQL monitors, the
// SQL trace and its files, DDL previews, error texts) passes through MaskPasswordLiterals
// before it leaves the connection that ran it. A small tokenizer reads the text, so comments
// and blanks between a keyword and its literal (PASSWORD'x', PASSWORD /* c */ 'x') change
// nothing, and literals that only look like passwords are left alone. A server's message about
// a statement is masked against that statement (MaskPasswordsInServerMessage); a text that may
// hold a password the caller knows has that value masked (MaskPasswordValue).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// What stands for a password wherever one is masked: "********"
QString PasswordMask();

// The text with password literals of user DDL replaced by "********" (quotes kept):
// PASSWORD '...', PASSWORD('...'), PASSWORD = '...' as an option (after WITH or BY, in a WITH
// option list, SET PASSWORD =), OLD_PASSWORD = '...', IDENTIFIED [WITH plugin] BY [PASSWORD |
// VALUES] ..., the authentication strings of IDENTIFIED {WITH | VIA} plugin {USING | AS} '...'
// [OR ...], SET PASSWORD [FOR user] = '...', SET PASSWORDS ADD '...' (a table password), the
// current password after REPLACE and the replication passwords (MASTER_PASSWORD,
// SOURCE_PASSWORD), and the password arguments of SQL Server's system procedures, by position or
// by parameter name (sp_addlogin, sp_password, the application role procedures, the remote
// password of sp_addlinkedsrvlogin). Comments, other literals and columns
// named password (qualified, compared or assigned in a data change) are left alone; the text of
// an executable comment (/*! ... */, /*!50000 ... */, /*M! ... */) is read as statement text.
// `mysql` reads the text by MySQL's rules: a backslash escapes the next character inside
// quotes, "#" starts a line comment and "--" does only with a blank after it.
QString MaskPasswordLiterals(const QString& sql, bool mysql = false);

// A server's message about `statement` with the statement's passwords masked where the message
// quotes the statement: MySQL's "... near '<the text from the error on>' at line n", whose
// quotes nest without escapes and are cut after 80 characters ("...'"), and a failure that
// repeats the statement whole. A quote counts where it holds a password literal's opening
// quote and its whole secret, or its start in a quote of 12 characters or more; what the
// message writes itself is masked as MaskPasswordLiterals does.
QString MaskPasswordsInServerMessage(const QString& message, const QString& statement, bool mysql = false);

// The text with every appearance of a password the caller knows replaced by the mask, in each
// of the forms given (as typed, as written inside a literal); empty forms are left out
QString MaskPasswordValue(const QString& text, const QStringList& forms);
