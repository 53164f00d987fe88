// Text handling of MySQL statements without a server: ":name" parameters, the script splitter
// with its DELIMITER command, statement kinds, quoting of names and masking of passwords.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

#include "uKLR_Types.h"

// A statement text with its ":name" parameters replaced by "?" placeholders
struct KMY_ParsedSQL {
    QString Text;                  // what is sent to the server
    QStringList Names;             // distinct parameter names, in order of first use; one empty
                                   // name per "?" written as such
    std::vector<int> Placeholders; // per "?" in Text: index into Names
    bool Positional = false;       // the text's own "?" markers are the parameters
    QString Error;                 // set when the text mixes "?" and ":name" parameters
};

// Finds ":name" parameters and "?" markers outside strings ('...' and "..." with backslash
// escapes and doubled quotes), back-quoted names and comments. ":=" and "::" are left alone.
// A "?" is a positional parameter, numbered from 0 in order; a text holding both forms is
// refused (Error set). Without named parameters the text comes back unchanged.
KMY_ParsedSQL KMY_ParseParams(const QString& sql);

// One statement of a script and the line (0-based) where it starts
struct KMY_ScriptStatement {
    QString Text;
    int Line = 0;
};

// Splits a script at its terminator. A line "DELIMITER <text>" (at the start of a statement,
// any case) changes the terminator for what follows and is not sent. Terminators inside strings,
// back-quoted names and comments do not count. Statements holding only blanks and comments are
// dropped; the last statement needs no terminator.
std::vector<KMY_ScriptStatement> KMY_SplitScript(const QString& script, const QString& delimiter = QStringLiteral(";"));

// The kind of a statement from its first keyword
TKLR_StatementType KMY_StatementType(const QString& sql);

// `name` in back quotes, back quotes inside doubled
QString KMY_QuoteName(const QString& name);

// The statement with the string values of IDENTIFIED BY, PASSWORD(...) and SET PASSWORD replaced
// by '***', for traces and server output; a value is read with backslash escapes, and where it
// has no end so, as NO_BACKSLASH_ESCAPES reads it
QString KMY_MaskPasswords(const QString& sql);
