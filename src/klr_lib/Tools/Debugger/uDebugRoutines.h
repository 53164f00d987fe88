// Value assignment with the server's conversions, the SQL text of expressions and the rewrite of
// statements whose parameters the server cannot type.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uDebugGeneral.h"

class TDebugProcedure;
struct TDebugVariable;

// Reads (assign false) or assigns the variable `name`, converting an assigned value to the
// variable's datatype. Answers the variable, the procedure's scratch variable for a Firebird
// context variable, or nil when there is no such variable.
TDebugVariable* GetSetValue(TDebugProcedure* procedure, const QString& name, QVariant& value, bool assign,
                            bool unused = false);

// The SQL text of the expression from word `index` up to the end word (upper-cased comparison).
// With substituteValues off variables become parameters (":A"); with it on their current values
// are pasted in. Problems are added to `messages` (when given); nothing is raised for them.
// `index` is left at the end word (or at the number of words).
QString MakeExprStr(TDebugProcedure* procedure, const TWordList& words, int& index, const QString& endWord,
                    TWordList* messages, bool warnAboutColons, bool substituteValues);

// Rewrites a DML or SELECT text before it is prepared: NULL parameters and parameters in a select
// list become casts of their values.
QString PrepareStatementWithNullParameter(TDebugProcedure* procedure, const QString& sql);
