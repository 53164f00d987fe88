// The decisions of the debugger windows that need no widget: the texts of the "Debug." language
// keys (with their English wording when no language file holds them), the breakpoint trigger
// test, the evaluation of a watch or of an Evaluate/Modify expression over the engine, and the
// texts and images the panes show for variables, breakpoints, watches and result rows.
//
// Lines shown to the user are the 0-based line plus 2 everywhere (the gutter, the panes, the
// dialogs): DebugShownLine.
//
// Qt Core only; main thread like the windows and the engine it talks to.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uDebugBase.h"

class TDebugProcedure;

// The language text of a "Debug." or "text.general.gui." key; the built-in English text when
// the language has none
QString DebugText(const QString& key);

// The line number the user sees for a 0-based memo line
inline int DebugShownLine(int zeroBasedLine) { return zeroBasedLine + 2; }

// A plain or a double-quoted identifier
bool Debug_IsValidIdentifier(const QString& text);

// Whether the breakpoint stops execution at its statement: never when disabled; else when the
// pass count is reached (0, or hit count >= pass count) and the trimmed condition is empty or
// evaluates ("?" + condition) to 1
bool Debug_BreakpointTriggers(const TBreakPointInfo& breakpoint, TDebugProcedure* procedure);

// What an expression evaluates to at the current execution point
struct TDebugEvaluation {
    QVariant Value;       // the value read or evaluated (invalid: NULL)
    QString Text;         // the text a watch shows
    bool IsVariable = false;   // a plain variable name (Modify can assign it)
    bool Undeclared = false;   // a name no variable has
    bool Error = false;        // invalid expression (or undeclared name)
    bool Condition = false;    // evaluated as a condition
};
// The watch rules: a variable name reads the variable ("NULL" for a Null value); anything else is
// built with the variables' values and evaluated, a condition giving "True" or "False". Failures
// become the undeclared-identifier or invalid-expression text; nothing is raised.
TDebugEvaluation Debug_Evaluate(TDebugProcedure* procedure, const QString& expression);
// The result line of the Evaluate/Modify dialog: a string other than "NULL" in single quotes
QString Debug_ResultText(const TDebugEvaluation& evaluation);

// ---- pane texts ----
// "<null>" for Null, a string in single quotes, else the value's text
QString Debug_VariableValueText(const QVariant& value);
// The same as the variable's declared type keeps the value: a numeric with its scale (209.50), a
// date without a time, a time without a date
QString Debug_VariableValueText(const TDebugVariable& variable);
// The hover hint's value: "NULL" for Null, a string in single quotes, else the value's text
QString Debug_HintValueText(const QVariant& value);
// The plain text of a value (numbers without a trailing ".0", date-times without a "T")
QString Debug_ValueText(const QVariant& value);
// The images of the main image list: by kind (181, 130, 129, 180), by breakpoint state (189, 190)
int Debug_VariableImage(TVariableType kind);
int Debug_BreakpointImage(TBreakpointState state);
// "%d of %d" with hit and pass count when the pass count is above 0, else the hit count alone
QString Debug_BreakpointPassesText(const TBreakPointInfo& breakpoint);
// The expression, ": ", then the value or "<disabled>"
QString Debug_WatchText(const TDebugWatch& watch);
// The row a routine hands over: name=value per output or in/out parameter ("<null>", strings
// quoted)
QStringList Debug_ResultRow(TDebugProcedure* procedure);
// The last statement pane's lines: heading, dashes, the statement, blank, plan heading, dashes, plan
QStringList Debug_LastStatementLines(const QString& statementText, const QString& plan);
// The plan the engine kept for a statement (DML, FOR SELECT, EXECUTE STATEMENT; empty otherwise)
QString Debug_StatementPlan(TDebugStatement* statement);
