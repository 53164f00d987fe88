// What the statements that run SQL share: server objects made in the debug transaction, the
// binding of parameters from the routine's variables, the two ways of reading values into
// variables (by the variable's datatype, by the field's type), conditions, SQL texts from
// evaluated values, and the failure path of a statement whose own step failed.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_FieldTypes.h"

class TDebugProcedure;
class TDebugStatement;
struct TDebugVariable;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Dataset;
class TKLR_Statement;
class TKLR_StoredProcedure;

namespace DebugServer {

// The schema's connection; EDebuggerInternalError when there is none
TKLR_Connection* Connection(TDebugProcedure* procedure);
// A statement and a dataset of the schema's connection in the procedure's transaction
std::unique_ptr<TKLR_Statement> NewStatement(TDebugProcedure* procedure);
std::unique_ptr<TKLR_Dataset> NewDataset(TDebugProcedure* procedure);
// Closes an open cursor or dataset, swallowing errors (used on the way out of a failure)
void CloseQuietly(TKLR_Cursor* cursor);

// Every parameter of the prepared statement, by index, gets the Value of the variable of the
// same name. `missing` gives the error message for a parameter without a variable; with
// `tryQuoted` the name enclosed in double quotes is tried first.
void BindParameters(TDebugProcedure* procedure, TKLR_Statement* statement,
                    const std::function<QString(const QString&)>& missing, bool tryQuoted = false);
// The message of SELECT INTO, EXECUTE STATEMENT, OPEN and the loops: "Variable <name> not found"
QString VariableNotFound(const QString& name);

// Values of one row (of a cursor, or the output parameters of a stored procedure), by position
class TValueSource {
public:
    virtual ~TValueSource() = default;
    virtual int Count() = 0;
    virtual bool IsNull(int index) = 0;
    virtual TFieldType FieldType(int index) = 0;
    virtual QString AsString(int index) = 0;
    virtual int64_t AsInt64(int index) = 0;
    virtual double AsFloat(int index) = 0;
    virtual bool AsBoolean(int index) = 0;
    virtual QDateTime AsDateTime(int index) = 0;
    virtual QVariant AsVariant(int index) = 0;
};

// The current row of a cursor or dataset
class TCursorValueSource : public TValueSource {
public:
    explicit TCursorValueSource(TKLR_Cursor* cursor) : m_cursor(cursor) {}
    int Count() override;
    bool IsNull(int index) override;
    TFieldType FieldType(int index) override;
    QString AsString(int index) override;
    int64_t AsInt64(int index) override;
    double AsFloat(int index) override;
    bool AsBoolean(int index) override;
    QDateTime AsDateTime(int index) override;
    QVariant AsVariant(int index) override;

private:
    TKLR_Cursor* m_cursor;
};

// Parameters of a stored procedure after it ran, read from their values
class TParamValueSource : public TValueSource {
public:
    explicit TParamValueSource(TKLR_StoredProcedure* procedure) : m_procedure(procedure) {}
    int Count() override;
    bool IsNull(int index) override;
    TFieldType FieldType(int index) override;
    QString AsString(int index) override;
    int64_t AsInt64(int index) override;
    double AsFloat(int index) override;
    bool AsBoolean(int index) override;
    QDateTime AsDateTime(int index) override;
    QVariant AsVariant(int index) override;

private:
    TKLR_StoredProcedure* m_procedure;
};

// Stores text into a character variable: longer than Length after trailing blanks are dropped
// raises the server's truncation error, else the text is cut to Length (0 means no check)
void StoreCheckedText(TDebugVariable* variable, const QString& text);

// Value `index` of the source into the variable, converted by the variable's datatype (SELECT
// INTO, FETCH, EXECUTE STATEMENT INTO, EXECUTE PROCEDURE outputs)
void ReadValueByDatatype(TDebugVariable* variable, TValueSource& source, int index);
// Value `index` of the source into the variable, read by the field's type (FOR SELECT, FOR
// EXECUTE STATEMENT); text is length-checked when `checkLength` is set
void ReadValueByFieldType(TDebugVariable* variable, TValueSource& source, int index, bool checkLength);
// The current row of the cursor into the variables, column i to variable i
void ReadRowByDatatype(const std::vector<TDebugVariable*>& variables, TKLR_Cursor* cursor);
void ReadRowByFieldType(const std::vector<TDebugVariable*>& variables, TKLR_Cursor* cursor, bool checkLength);

// Whether an evaluated condition holds: its value compares equal to the text "1" (the number 1
// and the text 1 both do)
bool ValueIsOne(const QVariant& value);
// Evaluates a condition ("?" and the condition) with the procedure's evaluator
bool ConditionHolds(TDebugProcedure* procedure, const QString& condition);
// Evaluates an expression with no target datatype
QVariant Evaluate(TDebugProcedure* procedure, const QString& expression);
// The SQL text an evaluated value stands for: "NULL" for null, a single-quoted text without its
// quotes, any other value as its text
QString SQLTextOfValue(const QVariant& value);

// A control statement's own step failed: the runtime message "Error" with the message, the
// routine's exception, and the first WHEN handler that may handle it (nil when none)
TDebugStatement* StepFailed(TDebugStatement* statement, const std::exception& error);

// The class name of a statement, as messages name it
QString ClassNameOf(const TDebugStatement* statement);

// A name for SQL text by the dialect's rules: a double-quoted name stands as written (its quotes
// doubled inside), a plain name is upper-cased and, in dialect 3, quoted. In dialects 1 and 2
// only plain names are accepted. Anything else raises EDebuggerCodeRuntimeError.
QString QuoteIdentifier(const QString& name, int dialect);

}  // namespace DebugServer
