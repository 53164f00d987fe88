/*
 * Holds the run-time state of the routine being debugged and gives its statements access to it:
 * lookup of variables, cursors and context variables, exception bookkeeping, evaluation of
 * literals and the flat form of the statement tree. Listeners hear of runtime messages and DML
 * through the two callbacks. The schema and Transaction have to be in place before the first
 * evaluation, which binds its dataset to them. ResetExecute prepares the same tree for another
 * run, while Reset also drops the tree and what was parsed with it.
 */
#include "uDebugProcedure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include <QtCore/QLocale>

#include "uDebugRoutines.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"

TCursorInfo::TCursorInfo() = default;
TCursorInfo::~TCursorInfo() = default;

QString DebugExceptionClassName(const std::exception& exception) {
    const char* mangled = typeid(exception).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free below, which also accepts
    // the null of a failed call. The mangled name is used in that case.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

QString DebugExceptionMessage(const std::exception& exception) {
    if (auto* e = dynamic_cast<const Exception*>(&exception)) return e->Message();
    return QString::fromUtf8(exception.what());
}

TDebugProcedure::TDebugProcedure() = default;

TDebugProcedure::~TDebugProcedure() {
    // The tree first (its statements may refer to cursors and variables), then what it used
    FreeStatements();
    m_handlers.clear();
    ClearCursorsList();
    ClearVariablesList();
    m_evalQuery.reset();
}

void TDebugProcedure::AfterCreate() {
    // The procedure is the root: no procedure is looked for above it
    m_procedure = this;
}

// ---------------------------------------------------------------------------------------------
// Schema and parameters

void TDebugProcedure::SetSchema(IKLR_Schema* schema) {
    m_schema = schema;
    if (schema) {
        // The list is rebuilt for the new schema and stays empty when that schema has no options.
        // A null schema leaves the previous list in place.
        BuiltInFunctions.Clear();
        if (IKLR_SchemaOptions* o = schema->GetSchemaOptions()) o->GetBuildInFunctions(BuiltInFunctions);
    }
}

// Text that is no whole number, such as a missing length, counts as 0.
static int32_t DebugToInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Inputs are added before outputs and GetVariable returns the first match, so an input wins over
// an output of the same name.
void TDebugProcedure::AddParameters(IKLR_StoredProcedure* routine) {
    if (!routine) return;
    auto add = [this](IKLR_RoutineParameter* p, TVariableType type) {
        if (!p) return;
        TDebugVariable* v = NewVariable();
        v->VariableType = type;
        v->Name = p->GetDelimitedName();
        v->Datatype = p->GetDatatype();
        v->Length = (v->Datatype == dtChar || v->Datatype == dtVarChar) ? DebugToInt(p->GetLength()) : 0;
        v->TypeText = p->GetDatatypeStringFull();
        v->Scale = int16_t(DebugToInt(p->GetScale()));
    };
    for (int i = 0, n = routine->GetInputCount(); i < n; ++i) add(routine->GetInputParameter(i), vtInputParam);
    for (int i = 0, n = routine->GetOutputCount(); i < n; ++i) add(routine->GetOutputParameter(i), vtOutputParam);
}

// Each variable has its own allocation, so the returned pointer stays valid while the vector
// grows, until ClearVariablesList.
TDebugVariable* TDebugProcedure::NewVariable() {
    m_variables.push_back(std::make_unique<TDebugVariable>());
    return m_variables.back().get();
}

static bool IsDoubleQuoted(const QString& name) {
    return name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'));
}

// A double-quoted name matches exactly, as stored or with the stored name in quotes; any other
// name matches regardless of case, and a stored quoted name (a parameter named like a keyword is
// kept delimited) when it is the upper-case form of the name
static bool NameMatches(const QString& wanted, const QString& stored) {
    // Wanted "Abc" finds a stored Abc or "Abc", but not ABC.
    if (IsDoubleQuoted(wanted))
        return stored == wanted || QLatin1Char('"') + stored + QLatin1Char('"') == wanted;
    // Wanted date finds a stored "DATE", but not a stored "Date".
    if (IsDoubleQuoted(stored)) return QStringView(stored).mid(1, stored.size() - 2) == wanted.toUpper();
    return stored.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A successful lookup raises UseCount, so this is no plain getter: calling it just to test for a
// name counts as a use.
TDebugVariable* TDebugProcedure::GetVariable(const QString& name) {
    for (auto& v : m_variables) {
        if (NameMatches(name, v->Name)) {
            ++v->UseCount;
            return v.get();
        }
    }
    return nullptr;
}

bool TDebugProcedure::HasVariablesOfType(TVariableType variableType) const {
    for (const auto& v : m_variables)
        if (v->VariableType == variableType) return true;
    return false;
}

void TDebugProcedure::ClearVariablesList() { m_variables.clear(); }

// ---------------------------------------------------------------------------------------------
// Context variables

void TDebugProcedure::SetProcVar(const QString& name, int32_t value) {
    // Names are stored in upper case: setting row_count to 3 gives the line ROW_COUNT=3, and a
    // later call replaces that line.
    const QString key = name.toUpper();
    const QString line = key + QLatin1Char('=') + QString::number(value);
    const int i = ContextVariables.IndexOfName(key);
    if (i >= 0)
        ContextVariables.Set(i, line);
    else
        ContextVariables.Add(line);
}

// An unknown name and an unreadable value both give 0; GetIsProcVar tells a missing variable from
// one that is zero.
int32_t TDebugProcedure::GetProcVar(const QString& name) const {
    const int i = ContextVariables.IndexOfName(name.toUpper());
    if (i < 0) return 0;
    return DebugToInt(ContextVariables.ValueFromIndex(i));
}

bool TDebugProcedure::GetIsProcVar(const QString& name) const {
    return ContextVariables.IndexOfName(name) >= 0 || ContextVariables.IndexOfName(name.toUpper()) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Cursors

TCursorInfo* TDebugProcedure::NewCursor() {
    m_cursors.push_back(std::make_unique<TCursorInfo>());
    return m_cursors.back().get();
}

TCursorInfo* TDebugProcedure::GetCursor(const QString& name) {
    for (auto& c : m_cursors)
        if (NameMatches(name, c->Name)) return c.get();
    return nullptr;
}

bool TDebugProcedure::HasCursorWithName(const QString& name) const {
    KLR_ASSERT(!name.isEmpty(), "uDebugProcedure", "HasCursorWithName: empty name");
    for (const auto& c : m_cursors) {
        // A quoted name is tried as written and then without its quotes, both times with exact
        // case.
        if (IsDoubleQuoted(name)) {
            if (c->Name == name || c->Name == UnQuote(name)) return true;
        } else if (c->Name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The server cursors are released before any TCursorInfo goes. Pointers obtained from NewCursor or
// GetCursor are invalid afterwards.
void TDebugProcedure::ClearCursorsList() {
    for (auto& c : m_cursors) c->Cursor.reset();
    m_cursors.clear();
}

// ---------------------------------------------------------------------------------------------
// Messages

void TDebugProcedure::AddMessage(TMessageLevel level, TSourceInfoRef sourceInfo, const QString& text) {
    // The level is only raised here, never lowered, and this must happen before sourceInfo is
    // moved into the list. GetHasMessages relies on it.
    if (sourceInfo && sourceInfo->MaxLevel < level) sourceInfo->MaxLevel = level;
    Messages.Add(text, std::move(sourceInfo));
}

// Looks at the highest level recorded at each message's source position, not at the level the
// message was added with. Messages without source info are passed over.
bool TDebugProcedure::GetHasMessages(TMessageLevels levels) const {
    for (int i = 0; i < Messages.Count(); ++i)
        if (TSourceInfo* si = Messages.Info(i); si && levels.Contains(si->MaxLevel)) return true;
    return false;
}

void TDebugProcedure::AddRuntimeMessage(TDebugStatement* statement, const QString& category, const QString& text) {
    if (OnRuntimeMessage) OnRuntimeMessage(this, statement, category, text);
}

// ---------------------------------------------------------------------------------------------
// Exceptions

void TDebugProcedure::ExceptionRaised(const QString& exceptionName, const QString& message) {
    // HasUnhandledException tests for a non-empty name, so from here on the routine counts as
    // failing until ExceptionHandled clears it.
    ExceptionInfo.ExceptionName = exceptionName;
    ExceptionInfo.Message = message;
    AddRuntimeMessage(nullptr, QStringLiteral("Warning"),
                      QStringLiteral("An exception has occured - during actual execution all data changes in the "
                                     "current BEGIN..END block are undone."));
}

void TDebugProcedure::ExceptionRaised(const std::exception& exception) {
    // The C++ class name doubles as the exception's name here. The two codes are read through the
    // connection and are empty without one.
    const QString className = DebugExceptionClassName(exception);
    ExceptionRaised(className, DebugExceptionMessage(exception));
    ExceptionInfo.ExceptionClass = className;
    TKLR_Connection* connection = m_schema ? m_schema->GetConnection() : nullptr;
    ExceptionInfo.GDSCode = connection ? connection->GetExceptionAttribute(exception, QStringLiteral("GDSCODE")) : QString();
    ExceptionInfo.SQLCode = connection ? connection->GetExceptionAttribute(exception, QStringLiteral("SQLCODE")) : QString();
}

void TDebugProcedure::ExecuteDMLStatement(TDebugStatement* statement) {
    // The listener is called before ROW_COUNT is updated, so on entry it finds the earlier count.
    // A statement that does not implement IDebugRowsAffected leaves ROW_COUNT as it was.
    if (OnExecuteDML) OnExecuteDML(this, statement);
    if (auto* r = dynamic_cast<IDebugRowsAffected*>(statement))
        SetProcVar(QStringLiteral("ROW_COUNT"), r->GetRowsAffected());
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TKLR_Dataset* TDebugProcedure::GetEvalQuery() {
    // Transaction is handed over once, when the dataset is made, so it must be set before the
    // first evaluation. A missing connection throws before anything is stored, and a later call
    // can try again.
    if (!m_evalQuery) {
        TKLR_Connection* connection = m_schema ? m_schema->GetConnection() : nullptr;
        if (!connection) throw EDebuggerInternalError(QStringLiteral("No connection to evaluate expressions with."));
        m_evalQuery.reset(KLR_GetDataset(connection, QString()));
        m_evalQuery->SetTransaction(Transaction);
    }
    return m_evalQuery.get();
}

void TDebugProcedure::EvalExpression(const QString& expression, QVariant& value, int32_t& status,
                                     TKLR_Datatype datatype) {
    // A quoted text counts as a literal unless it is one of the built-in functions, which is left
    // to the derived class.
    const bool isNullWord = expression.size() == 4 && expression.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    const bool literal = isNullWord || (IsQuotedSingleString(expression) && !IsBuildInFunction(this, expression));
    if (literal) {
        if (expression.startsWith(QLatin1Char('"')))
            value = EnQuote(UnQuote(expression));
        else
            value = expression;
        // Other quoted literals keep their quotes, but '' becomes an empty string and the word
        // NULL an invalid QVariant. These lines override the assignment above, so they must follow
        // it.
        if (expression == QLatin1String("''")) value = QString();
        if (isNullWord) value = QVariant();
        return;
    }
    // The C locale makes 1.5 mean the same under any user setting. When the text is no number
    // either, value is left untouched, for an override to fill in.
    const QString t = expression.trimmed();
    if (IsDecimalNumberText(t)) value = QLocale::c().toDouble(t);
}

// ---------------------------------------------------------------------------------------------
// The flat list, reset

static void CollectFlat(const TDebugMultiStatement* node, std::vector<TDebugStatement*>& out) {
    for (TDebugStatement* s : node->Statements()) {
        out.push_back(s);
        if (auto* m = dynamic_cast<TDebugMultiStatement*>(s)) CollectFlat(m, out);
    }
}

const std::vector<TDebugStatement*>& TDebugProcedure::GetFlatStatementList() {
    // The optional tells a list not yet built from an empty one. It holds plain pointers into the
    // tree, so it has to be dropped whenever the tree changes.
    if (!m_flat) {
        m_flat.emplace();
        CollectFlat(this, *m_flat);
    }
    return *m_flat;
}

TDebugStatement* TDebugProcedure::GetStatementAtLine(int32_t line) {
    // Pre-order puts a block before its content, so where both begin on the same line the block is
    // returned.
    for (TDebugStatement* s : GetFlatStatementList())
        if (s->GetLineStart() == line) return s;
    return nullptr;
}

void TDebugProcedure::Reset() {
    TDebugBeginEndBlock::Reset();  // runs ResetExecute over the tree, then frees it
    ClearVariablesList();
    ClearCursorsList();
    Messages.Clear();
    ClearCodeList(Words);
    m_handlers.clear();
    // The base call above may have filled the list through ResetExecute, and its pointers now lead
    // to freed statements.
    m_flat.reset();
}

void TDebugProcedure::ResetExecute() {
    TDebugBeginEndBlock::ResetExecute();
    for (TDebugStatement* s : GetFlatStatementList()) s->ResetExecute();
    // Input parameters keep their values, so the next run starts with the same arguments.
    for (auto& v : m_variables)
        if (v->VariableType == vtVariable || v->VariableType == vtOutputParam) v->Value = v->InitialValue;
    // Only the state changes; the server cursor object is kept.
    for (auto& c : m_cursors) c->State = csClosed;
    ExceptionInfo.ExceptionName.clear();
    // The names stay and only their values go to 0, so GetIsProcVar gives the same answers in the
    // next run.
    for (int i = 0; i < ContextVariables.Count(); ++i)
        ContextVariables.Set(i, ContextVariables.Names(i) + QStringLiteral("=0"));
}
