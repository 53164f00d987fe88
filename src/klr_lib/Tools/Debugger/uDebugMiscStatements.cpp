/*
 * Carries out the smaller statements of a debugged routine: SUSPEND, LEAVE, EXCEPTION, POST_EVENT
 * and the savepoint commands. Each adds a runtime message to the procedure. LEAVE and EXCEPTION
 * also override Execute, because they choose the statement that comes next. The savepoint commands
 * go to the server through RunOnServer, which reuses one server statement per object.
 */
#include "uDebugMiscStatements.h"

#include <algorithm>

#include "uDebugLoopStatements.h"
#include "uDebugProcedure.h"
#include "uDebugServerAccess.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

void TDebugSuspendStatement::DoExecute() {
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Suspend"), QStringLiteral("Returning output parameters to the client."));
}

// ---------------------------------------------------------------------------------------------
// LEAVE / BREAK

TDebugStatement* TDebugBreakStatement::Execute() {
    const QString loopText = QStringLiteral("Loop aborted%1, continuing execution after looping statement.");
    if (!Text.isEmpty()) {
        // The flat list gives the order of the statements regardless of nesting; searching it
        // backwards from this one finds the nearest earlier label of that name, ignoring case.
        const std::vector<TDebugStatement*>& flat = m_procedure->GetFlatStatementList();
        const auto self = std::find(flat.begin(), flat.end(), this);
        if (self == flat.end())
            throw EDebuggerInternalError(QStringLiteral("Cannot find \"self\" in ") + DebugServer::ClassNameOf(this) +
                                         QStringLiteral(".Execute"));
        TDebugLabelStatement* label = nullptr;
        // Steps back before it reads, so this statement itself is skipped and the first entry of
        // the list is still examined.
        for (auto it = self; it != flat.begin();) {
            --it;
            auto* l = dynamic_cast<TDebugLabelStatement*>(*it);
            if (l && l->GetLabelName().compare(Text, Qt::CaseInsensitive) == 0) {
                label = l;
                break;
            }
        }
        if (!label) throw EDebuggerInternalError(QStringLiteral("Cannot find label \"%1\".").arg(Text));
        // A label without a parent stands at the top level, where the procedure itself is the
        // block to continue.
        TDebugMultiStatement* target = label->Parent() ? label->Parent() : m_procedure;
        if (!dynamic_cast<TDebugCompoundStatement*>(target))
            throw EDebuggerInternalError(QStringLiteral("Cannot find label \"%1\".").arg(Text));
        m_procedure->AddRuntimeMessage(this, QStringLiteral("Loop"),
                                       loopText.arg(QStringLiteral(" to label \"") + Text + QLatin1Char('"')));
        // The label stands just before the loop it names, so the block moves past that loop
        return target->Execute();
    }
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Loop"), loopText.arg(QString()));
    // Without a label the innermost enclosing loop is left. Its parent is executed, not the loop,
    // because the loop's own Execute would ask EndLoop and could start another pass. With no loop
    // around, or no parent above it, there is no next statement.
    for (TDebugMultiStatement* s = Parent(); s; s = s->Parent())
        if (auto* loop = dynamic_cast<TDebugLoopStatement*>(s)) return loop->Parent() ? loop->Parent()->Execute() : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// EXCEPTION

void TDebugRaiseExceptionStatement::DoExecute() {
    // The exception's own text applies unless the statement gives a message expression, whose
    // value then replaces it.
    QString message = ExceptionMessage;
    if (!MessageExpression.isEmpty()) {
        const QVariant value = DebugServer::Evaluate(m_procedure, MessageExpression);
        message = value.toString();
        // A literal message evaluates to itself, quotes included: the server shows the text
        if (IsQuotedSingleString(MessageExpression) && IsText(message)) message = UnQuote(message);
    }
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Exception"),
                                   QStringLiteral("Exception %1 raised: %2").arg(Text, message));
    m_procedure->ExceptionRaised(Text, message);
    // The codes the server gives every user exception, so that no code of an earlier error
    // decides which WHEN SQLCODE or WHEN GDSCODE applies
    m_procedure->ExceptionInfo.ExceptionClass.clear();
    // Set after ExceptionRaised, so these codes stand whatever that call stored.
    m_procedure->ExceptionInfo.SQLCode = QStringLiteral("-836");
    m_procedure->ExceptionInfo.GDSCode = QStringLiteral("335544517");
}

// The next statement is the handler found by searching outward, not the one that follows.
// DoExecute has to run first, since it records the exception that the handler is sought for.
TDebugStatement* TDebugRaiseExceptionStatement::Execute() {
    DoExecute();
    return TDebugBeginEndBlock::FindHandlerOutward(this);
}

// ---------------------------------------------------------------------------------------------
// POST_EVENT

void TDebugPostEventStatement::DoExecute() {
    // The event name is evaluated and shown in the message; this method itself sends no event to
    // the server.
    const QVariant value = DebugServer::Evaluate(m_procedure, Text);
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Event"), QStringLiteral("Event posted: %1").arg(value.toString()));
}

// ---------------------------------------------------------------------------------------------
// Savepoints

TDebugSavepointBaseStatement::~TDebugSavepointBaseStatement() = default;

// Created at first use and then kept, so repeated runs of the same savepoint statement share one
// server statement.
TKLR_Statement* TDebugSavepointBaseStatement::GetQ() {
    if (!m_serverStatement) m_serverStatement = DebugServer::NewStatement(m_procedure);
    return m_serverStatement.get();
}

// The name is appended directly, so the command must end with a blank. It is quoted according to
// the connection's SQL dialect, since it becomes part of the SQL text and is not a parameter.
void TDebugSavepointBaseStatement::RunOnServer(const QString& command) {
    TKLR_Connection* connection = DebugServer::Connection(m_procedure);
    const QString name = DebugServer::QuoteIdentifier(Text, connection->GetSQLDialect());
    TKLR_Statement* q = GetQ();
    q->GetSQL().SetText(command + name);
    q->Execute();
}

// Forgets the earlier creation, so the first pass after a reset reports "created" again.
void TDebugCreateSavepointStatement::Reset() {
    TDebugSavepointBaseStatement::Reset();
    Created = false;
}

void TDebugCreateSavepointStatement::DoExecute() {
    RunOnServer(QStringLiteral("SAVEPOINT "));
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Savepoint"),
                                   (Created ? QStringLiteral("Savepoint %1 released and recreated.")
                                            : QStringLiteral("Savepoint %1 created."))
                                       .arg(Text));
    // Set only once the server has accepted the command. A second pass, as in a loop, then reports
    // "released and recreated", while a failed first attempt leaves the flag false.
    Created = true;
}

void TDebugReleaseSavepointStatement::DoExecute() {
    RunOnServer(QStringLiteral("RELEASE SAVEPOINT "));
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Savepoint"), QStringLiteral("Savepoint %1 released.").arg(Text));
}

// The server runs the command first, so if it throws, no message claims that work was rolled back.
void TDebugRollbackSavepointStatement::DoExecute() {
    RunOnServer(QStringLiteral("ROLLBACK TO SAVEPOINT "));
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Savepoint"),
                                   QStringLiteral("Work rolled back to savepoint %1.").arg(Text));
}
