/*
 * Holds the debugger's decisions and texts apart from any widget: whether a breakpoint stops, what
 * an expression evaluates to, and how values, watches and plans read. The functions keep no state
 * between calls and work on the procedure, breakpoint or watch passed in. An expression goes
 * through Debug_Evaluate, whose result Debug_ResultText turns into display text, while routine
 * variables go through Debug_VariableValueText. Both rely on Debug_ValueText for dates and
 * numbers, so a change there shows in results, variables and hints alike, and also affects
 * breakpoint conditions.
 */
#include "uDebugWindowRules.h"

#include <cmath>
#include <map>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include "tvLFactory.h"
#include "uDebugDMLStatements.h"
#include "uDebugDynamicStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uKLR_DBObjects.h"

namespace {

// Built-in wording for when the language factory has none. Callers replace the %s themselves, so a
// translated text needs it as well.
const std::map<QString, QString>& DefaultTexts() {
    static const std::map<QString, QString> texts = {
        {QStringLiteral("Debug.Line"), QStringLiteral("Line")},
        {QStringLiteral("Debug.Statement"), QStringLiteral("Statement")},
        {QStringLiteral("Debug.Condition"), QStringLiteral("Condition")},
        {QStringLiteral("Debug.Passes"), QStringLiteral("Passes")},
        {QStringLiteral("Debug.Watch"), QStringLiteral("Watch")},
        {QStringLiteral("Debug.UndeclaredIdentifier"), QStringLiteral("Undeclared identifier: '%s'")},
        {QStringLiteral("Debug.InvalidExpression"), QStringLiteral("Invalid expression: '%s'")},
        {QStringLiteral("Debug.txt.ProcedureHasBeenRolledBack"),
         QStringLiteral("The procedure raised an unhandled exception; the transaction has been rolled back.")},
        {QStringLiteral("Debug.txt.ExceptionMessage"), QStringLiteral("Exception message:")},
        {QStringLiteral("Debug.txt.ProcedureFinished"), QStringLiteral("The procedure has finished.")},
        {QStringLiteral("Debug.txt.ResetExecution"),
         QStringLiteral("Reset the execution of the procedure? The transaction will be rolled back.")},
        {QStringLiteral("Debug.txt.Statement"), QStringLiteral("Statement")},
        {QStringLiteral("Debug.txt.StatementPlan"), QStringLiteral("Statement Plan")},
        {QStringLiteral("Debug.txt.ProcedureNotFound"),
         QStringLiteral("The procedure \"%s\" is not in the list of stored procedures; the call is stepped over.")},
        {QStringLiteral("text.general.gui.label_name.caption"), QStringLiteral("Name")},
        {QStringLiteral("text.general.gui.label_type.caption"), QStringLiteral("Type")},
        {QStringLiteral("text.general.gui.label_value.caption"), QStringLiteral("Value")},
        {QStringLiteral("text.general.gui.btn_help.caption"), QStringLiteral("&Help")},
        {QStringLiteral("text.general.gui.btn_close.caption"), QStringLiteral("&Close")},
        {QStringLiteral("text.general.gui.btn_ok.caption"), QStringLiteral("OK")},
        {QStringLiteral("text.general.gui.btn_cancel.caption"), QStringLiteral("Cancel")},
    };
    return texts;
}

// Strings are compared as text, so " 0 " is false but "0.0" is not; other types go through a
// number. A value that cannot be converted does not count as false.
bool IsFalse(const QVariant& v) {
    if (IsStringValue(v)) return v.toString().trimmed() == QLatin1String("0");
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

}  // namespace

// Looks in the language factory, then in the built-in texts, and finally returns the key itself,
// so a missing entry shows up as its key. An empty translation counts as missing.
QString DebugText(const QString& key) {
    if (TtvLanguageFactory* f = tvLanguage_GetLanguageFactory()) {
        try {
            const QString text = f->GetText(key);
            if (!text.isEmpty()) return text;
        } catch (...) {
            // an unreadable language file leaves the built-in text
        }
    }
    const auto it = DefaultTexts().find(key);
    return it == DefaultTexts().end() ? key : it->second;
}

bool Debug_IsValidIdentifier(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    // Inside quotes a quote has to be doubled, as in "A""B", and at least one character is
    // required, so an empty pair of quotes is rejected.
    static const QRegularExpression quoted(QStringLiteral("^\"([^\"]|\"\")+\"$"));
    return plain.match(text).hasMatch() || quoted.match(text).hasMatch();
}

// Tests from cheap to costly: state, pass count, then condition, so the procedure evaluates
// nothing until the passes are reached.
bool Debug_BreakpointTriggers(const TBreakPointInfo& breakpoint, TDebugProcedure* procedure) {
    if (breakpoint.State == bpsDisabled) return false;
    // With a pass count of 3 the first two arrivals go by, and the third and later ones can stop.
    // Hits count arrivals whether or not the condition held, and the current arrival must already
    // be counted when this is called.
    const bool passReached = breakpoint.PassCount == 0 || breakpoint.HitCount >= breakpoint.PassCount;
    if (!passReached) return false;
    const QString condition = breakpoint.Condition.trimmed();
    if (condition.isEmpty()) return true;
    QVariant value;
    int32_t status = 0;
    // The leading question mark marks the text as a condition, as in Debug_Evaluate.
    procedure->EvalExpression(QStringLiteral("?") + condition, value, status, dtUnknown);
    // Comparing the text accepts 1 as an integer, a float or a string. A null result gives an
    // empty text and does not stop.
    return Debug_ValueText(value) == QLatin1String("1");
}

// Evaluates a watch or an expression typed by the user. Failures come back in the result, with
// Error set and a message in Text, instead of as exceptions; blank input gives an empty result
// without an error.
TDebugEvaluation Debug_Evaluate(TDebugProcedure* procedure, const QString& expression) {
    TDebugEvaluation r;
    const QString trimmed = expression.trimmed();
    if (trimmed.isEmpty()) return r;
    // Built before the try block because the catch needs it too.
    const QString invalid = DebugText(QStringLiteral("Debug.InvalidExpression")).replace(QLatin1String("%s"), trimmed);
    try {
        // A lone name is looked up directly, which allows a precise message for an undeclared one.
        // NULL has the form of an identifier but is a literal, so it has to take the expression
        // path or it would be looked up as a variable.
        if (Debug_IsValidIdentifier(trimmed) && trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
            QVariant value;
            if (!GetSetValue(procedure, trimmed, value, false)) {
                r.Undeclared = true;
                r.Error = true;
                r.Text = DebugText(QStringLiteral("Debug.UndeclaredIdentifier")).replace(QLatin1String("%s"), trimmed);
                return r;
            }
            r.IsVariable = true;
            r.Value = value;
            r.Text = Debug_ValueText(value);
            return r;
        }
        TWordList words;
        ProcessToSeperateWords(trimmed, QStringLiteral(";"), words);
        int index = 0;
        // The words are put together again as the text that EvalExpression gets, and whether that
        // text is boolean decides if it is sent as a condition.
        const QString built = MakeExprStr(procedure, words, index, QString(), nullptr, false, true);
        if (built.trimmed().isEmpty()) return r;
        r.Condition = IsBooleanExpression(built);
        QVariant value;
        int32_t status = 0;
        procedure->EvalExpression(r.Condition ? QStringLiteral("?") + built : built, value, status, dtUnknown);
        // A positive status reports a failure without an exception; it gets the same message as
        // the catch.
        if (status > 0) {
            r.Error = true;
            r.Text = invalid;
            return r;
        }
        // A literal comes back as written, quotes and all: its value is the text inside them
        if (IsStringValue(value) && IsQuotedSingleString(value.toString())) value = UnQuote(value.toString());
        r.Value = value;
        if (r.Condition) {
            // A condition's numeric answer becomes a word: a comparison that yields 0 reads
            // "False". Value is replaced as well, so both fields agree.
            r.Text = IsFalse(value) ? QStringLiteral("False") : QStringLiteral("True");
            r.Value = r.Text;
        } else if (!value.isValid() || value.isNull()) {
            r.Text = QStringLiteral("NULL");
        } else {
            r.Text = Debug_ValueText(value);
        }
    } catch (...) {
        // Starts afresh so that fields filled before the exception, such as Condition, do not stay
        // beside the error.
        r = TDebugEvaluation();
        r.Error = true;
        r.Text = invalid;
    }
    return r;
}

QString Debug_ResultText(const TDebugEvaluation& e) {
    // Conditions leave here because their Value is the string True or False, which the next line
    // would put in quotes.
    if (e.Error || e.Condition) return e.Text;
    if (IsStringValue(e.Value) && e.Text != QLatin1String("NULL")) return QLatin1Char('\'') + e.Text + QLatin1Char('\'');
    return e.Text;
}

// Plain text of a value, without quotes and empty for null. The other formatters add their own
// quotes and null wording around it.
QString Debug_ValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    if (IsDateTimeValue(value)) {
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (value.typeId() == QMetaType::QTime) return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        const QDateTime dt = value.toDateTime();
        // Milliseconds appear just when there are some: a time of 10:15:30.000 ends in "10:15:30".
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (IsFloatValue(value)) {
        const double d = value.toDouble();
        // Whole numbers lose the decimal part, so 5.0 reads "5". The limit keeps the cast inside
        // qint64 and in the range where a double holds whole numbers exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        // The C locale gives a decimal point whatever the system uses, and 15 digits hide binary
        // rounding: 0.1 + 0.2 reads 0.3.
        return QLocale::c().toString(d, 'g', 15);
    }
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString Debug_VariableValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("<null>");
    if (IsStringValue(value)) return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    return Debug_ValueText(value);
}

// Uses the declared type to refine the text, and falls back to the plain overload where the type
// adds nothing.
QString Debug_VariableValueText(const TDebugVariable& variable) {
    const QVariant& value = variable.Value;
    if (!value.isValid() || value.isNull()) return Debug_VariableValueText(value);
    // The sign of the scale is dropped, so 2 and -2 both mean two decimals: 12.5 reads "12.50".
    const int scale = qAbs(int(variable.Scale));
    if (scale > 0 && IsNumericalDatatype(variable.Datatype) && !IsStringValue(value)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok && std::isfinite(d)) return QString::number(d, 'f', scale);
    }
    // A date held as a date and time shows without its midnight; any other time of day stays
    // visible.
    if (variable.Datatype == dtDate && value.typeId() == QMetaType::QDateTime && value.toDateTime().time() == QTime(0, 0))
        return Debug_ValueText(QVariant(value.toDateTime().date()));
    if (variable.Datatype == dtTime && value.typeId() == QMetaType::QDateTime)
        return Debug_ValueText(QVariant(value.toDateTime().time()));
    return Debug_VariableValueText(value);
}

// Differs from Debug_VariableValueText in the null wording: NULL here, <null> there.
QString Debug_HintValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    if (IsStringValue(value)) return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    return Debug_ValueText(value);
}

int Debug_VariableImage(TVariableType kind) {
    switch (kind) {
    case vtVariable: return 181;
    case vtInputParam: return 130;
    case vtOutputParam: return 129;
    case vtInOutParam: return 180;
    }
    // A kind outside the four cases gets the picture of a plain variable.
    return 181;
}

int Debug_BreakpointImage(TBreakpointState state) { return state == bpsEnabled ? 189 : 190; }

QString Debug_BreakpointPassesText(const TBreakPointInfo& b) {
    // The hit count is not capped, so a breakpoint that has been passed further can read "7 of 5".
    if (b.PassCount > 0) return QStringLiteral("%1 of %2").arg(b.HitCount).arg(b.PassCount);
    return QString::number(b.HitCount);
}

QString Debug_WatchText(const TDebugWatch& w) {
    // A disabled watch hides its stored value, which may be out of date.
    return w.Expression + QStringLiteral(": ") + (w.Enabled ? w.Value : QStringLiteral("<disabled>"));
}

// Makes one result row from the output and in/out parameters, in the order of Variables(), with
// entries such as TOTAL=12.50.
QStringList Debug_ResultRow(TDebugProcedure* procedure) {
    QStringList row;
    for (const auto& v : procedure->Variables()) {
        if (v->VariableType != vtOutputParam && v->VariableType != vtInOutParam) continue;
        row << v->Name + QLatin1Char('=') + Debug_VariableValueText(*v);
    }
    return row;
}

QStringList Debug_LastStatementLines(const QString& statementText, const QString& plan) {
    const QString heading = DebugText(QStringLiteral("Debug.txt.Statement"));
    const QString planHeading = DebugText(QStringLiteral("Debug.txt.StatementPlan"));
    // The underline takes its length from the heading, so it also fits a translated one:
    // "Statement" gets nine dashes.
    return {heading, QString(heading.size(), QLatin1Char('-')), statementText, QString(),
            planHeading, QString(planHeading.size(), QLatin1Char('-')), plan};
}

QString Debug_StatementPlan(TDebugStatement* statement) {
    // Statements of other kinds, and a null pointer, fall through all three casts and give an
    // empty plan.
    if (auto* dml = dynamic_cast<TDebugDMLStatement*>(statement)) return dml->GetStatementPlan();
    if (auto* loop = dynamic_cast<TDebugForSelectDoStatement*>(statement)) return loop->Plan;
    if (auto* exec = dynamic_cast<TDebugExecuteStatement*>(statement)) return exec->Plan;
    return QString();
}
