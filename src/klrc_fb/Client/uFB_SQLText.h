// SQL text handling of the Firebird library: named parameters (":NAME") turned into markers,
// statement splitting of scripts with terminator changes (passwords are masked by
// MaskPasswordLiterals, uKLR_PasswordMask.h).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

struct KFB_ParsedSQL {
    QString Text;        // the SQL with every parameter as "?"
    QStringList Names;   // one per marker, in order; empty for a "?" written as such
};

// Replaces ":NAME" outside string literals, comments and double-quoted identifiers. Routine and
// trigger DDL stays untouched (their ":NAME" are PSQL variables), and so does the body of
// EXECUTE BLOCK after its AS.
KFB_ParsedSQL KFB_ParseParams(const QString& sql);

// One statement of a script, with the line it starts on (0-based)
struct KFB_ScriptStatement {
    QString Text;
    int Line = 0;
};

// Splits a script at its terminator (";" at first; "SET TERM <new> <old>" changes it and is not
// returned). Comments and string literals are respected; empty statements are dropped.
QList<KFB_ScriptStatement> KFB_SplitScript(const QString& script);

// Why the rows of a select cannot be written back to one table (a join, a union, grouping,
// DISTINCT, a common table expression, several tables in FROM); the empty text when nothing in
// the statement's own text stands against it. Words inside literals, comments, quoted
// identifiers and parentheses do not count.
QString KFB_SelectNotEditableReason(const QString& sql);
