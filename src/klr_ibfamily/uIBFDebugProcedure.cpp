/*
 * Parses a procedure's source into the tree of statement nodes that the debugger steps through,
 * and evaluates expressions with the server's help. CreateExecutionTree splits the source into
 * Words, reads the declarations and then descends through the statements. The parse methods share
 * three fields: m_position is the next token, m_container the node that receives new statements,
 * and m_stop ends the parse. Problems become messages, and the parse goes on where it can. During
 * a run, EvalExpression wraps an expression in a select on RDB$DATABASE, and ExceptionRaised
 * stores the server's codes in variables of the procedure.
 */
#include "uIBFDebugProcedure.h"

#include <type_traits>

#include "uDebugConditionalStatements.h"
#include "uDebugCursorStatements.h"
#include "uDebugDMLStatements.h"
#include "uDebugDynamicStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugMiscStatements.h"
#include "uDebugProceduralStatements.h"
#include "uDebugRoutines.h"
#include "uIBFDebugGDSCode.h"
#include "uKLR_Connection.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

// Raised when the parse reads past the last token; ends it with the end-of-file message
class TIBFDebugProcedure::TParseEnd {};

namespace {

// Hints and warnings count towards this limit as well as errors. It is checked between
// declarations or statements, so the final number of messages can be higher.
const int kMaxMessages = 26;

bool SameWord(const QString& word, const char* upperWord) {
    return word.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

// A sign is accepted, so "-803" counts as an integer while a mnemonic such as lock_conflict does
// not.
bool IsIntegerText(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// Text that is no number reads as 0, which the CHAR and VARCHAR declarations then report as a zero
// length.
int ToIntOrZero(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// Two tokens that form one operator
bool FormsOperator(const QString& previous, const QString& word, bool dml) {
    if (previous == QLatin1String("<")) return word == QLatin1String(">") || word == QLatin1String("=");
    if (previous == QLatin1String(">")) return word == QLatin1String("=");
    if (previous == QLatin1String("|")) return word == QLatin1String("|");
    if (previous == QLatin1String("!")) return !dml && word == QLatin1String("=");
    return false;
}

// Picks the compound nodes other than BEGIN..END. Terminator leaves such a node at a ";", whereas
// a block stays open until its END.
bool IsLoopNode(TDebugMultiStatement* node) {
    return dynamic_cast<TDebugCompoundStatement*>(node) && !dynamic_cast<TDebugBeginEndBlock*>(node);
}

// A node that takes no further child: an IF with both branches, a loop or WHEN handler with its
// DO statement
bool IsFull(TDebugMultiStatement* node) {
    const size_t n = node->Statements().size();
    if (dynamic_cast<TDebugIfThenStatement*>(node)) return n >= 2;
    if (dynamic_cast<TDebugLoopStatement*>(node) || dynamic_cast<TDebugExceptionHandler*>(node)) return n >= 1;
    // A BEGIN block and the procedure itself are never full; their END closes them.
    return false;
}

}  // namespace

TIBFDebugProcedure::TIBFDebugProcedure() = default;
TIBFDebugProcedure::~TIBFDebugProcedure() = default;

void TIBFDebugProcedure::AfterCreate() {
    TDebugProcedure::AfterCreate();
    m_savepointNames.clear();
}

// These words are literals only where the server knows BOOLEAN variables; elsewhere they are
// ordinary words and may be names.
bool TIBFDebugProcedure::IsLiteralWord(const QString& upperWord) {
    return (upperWord == QLatin1String("TRUE") || upperWord == QLatin1String("FALSE") || upperWord == QLatin1String("UNKNOWN")) &&
           BooleanVariables();
}

void TIBFDebugProcedure::Reset() {
    TDebugProcedure::Reset();
    m_savepointNames.clear();
    // The levels run parallel to the messages, so they are emptied together with the rest of the
    // parse state.
    m_levels.clear();
    m_stop = false;
}

void TIBFDebugProcedure::StatementAdded(TDebugStatement* statement) {
    TDebugProcedure::StatementAdded(statement);
    // Stored in upper case, because ParseSavepointName looks names up in upper case; savepoint
    // names thus match regardless of letter case.
    if (dynamic_cast<TDebugCreateSavepointStatement*>(statement)) AddSavepointName(statement->Text.toUpper());
}

// ---------------------------------------------------------------------------------------------
// Tokens and messages

const QString& TIBFDebugProcedure::Word(int index) const {
    // Reading past either end throws, and CreateExecutionTree catches it and turns it into the
    // end-of-file message. Callers that need a token can therefore use Word without a check of
    // their own.
    if (index < 0 || index >= Words.Count()) throw TParseEnd();
    return Words[index];
}

// Unlike Word, this does not throw: an index outside the tokens simply does not match. That is
// what allows the parser to look several tokens ahead.
bool TIBFDebugProcedure::Is(int index, const char* upperWord) const {
    return index >= 0 && index < Words.Count() && SameWord(Words[index], upperWord);
}

// An index past the end gives the last token's position, so a message about something missing at
// the end still points into the source. With no tokens at all the position is empty.
TSourceInfoRef TIBFDebugProcedure::InfoAt(int index) const {
    if (index >= 0 && index < Words.Count()) return Words.InfoRef(index);
    return LastInfo();
}

TSourceInfoRef TIBFDebugProcedure::LastInfo() const {
    return Words.IsEmpty() ? TSourceInfoRef() : Words.InfoRef(Words.Count() - 1);
}

// Brings m_levels up to the length of Messages. With 3 messages and 2 known levels, the third
// level is read from that message's position, or set to mlError when it has none.
void TIBFDebugProcedure::SyncLevels() const {
    // Messages added by the engine's expression builder carry their level in their position
    while (int(m_levels.size()) < Messages.Count()) {
        const TSourceInfo* info = Messages.Info(int(m_levels.size()));
        m_levels.push_back(info ? info->MaxLevel : mlError);
    }
}

void TIBFDebugProcedure::Msg(TMessageLevel level, const TSourceInfoRef& at, const QString& text) {
    // Must run before the message is added. Otherwise a message that the expression builder left
    // behind would still lack its level, and the new level would land on the wrong index.
    SyncLevels();
    AddMessage(level, at, text);
    m_levels.push_back(level);
}

TMessageLevel TIBFDebugProcedure::MessageLevel(int index) const {
    // Picks up messages added since the last call, so the index is valid for each entry of
    // Messages; an index beyond them makes at() throw.
    SyncLevels();
    return m_levels.at(size_t(index));
}

void TIBFDebugProcedure::GetMessageList(TMessageList& out) const {
    out.Clear();
    for (int i = 0; i < Messages.Count(); ++i) out.Add(MessageLevel(i), Messages[i]);
}

void TIBFDebugProcedure::ExpectFound(const QString& expected, const QString& found, int at) {
    Msg(mlError, InfoAt(at), COMP_ExpectedBut_Found(expected, found));
}

void TIBFDebugProcedure::Expect(const QString& expected, int at) {
    if (at >= Count()) {
        // Nothing left to find: the message names the end, at the last token
        ExpectFound(expected, QStringLiteral("end of file"), at);
        return;
    }
    ExpectFound(expected, Words[at], at);
}

void TIBFDebugProcedure::Undeclared(int at) { Msg(mlError, InfoAt(at), COMP_UndeclaredIdentifier(Word(at))); }

// Returns true when the tokens are used up, and the caller must then return. The message is given
// once: m_stop is set with it, so the callers further up see the end without reporting it again.
bool TIBFDebugProcedure::EndCheck() {
    if (!AtEnd()) return false;
    if (!m_stop) Msg(mlError, LastInfo(), COMP_UnexpectedEOF());
    m_stop = true;
    return true;
}

// Checks for the ";" without stepping over it. Whether it is consumed is up to the caller.
void TIBFDebugProcedure::NeedsSemicolon() {
    if (!Is(m_position, ";")) Expect(QStringLiteral(";"), m_position);
}

// ---------------------------------------------------------------------------------------------
// What the parser asks of the database

bool TIBFDebugProcedure::ProcedureExists(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* list = schema ? schema->GetStoredProcedures() : nullptr;
    // Without a schema no procedure is found, so each EXECUTE PROCEDURE is then reported as
    // undefined.
    return list && list->ByName(UnQuote(name), QString(), true);
}

// Gives null without a schema, for an unknown name and for an object that is no exception.
// ParseException reports the name in these cases.
IKLR_Exception* TIBFDebugProcedure::FindException(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* list = schema ? schema->GetExceptions() : nullptr;
    if (!list) return nullptr;
    // A quoted name is stripped of its quotes and searched with the last argument false, an
    // unquoted one is searched as written with true.
    const bool quoted = name.startsWith(QLatin1Char('"'));
    IKLR_BaseInterface* found = list->ByName(quoted ? UnQuote(name) : name, QString(), !quoted);
    return found ? Supports<IKLR_Exception>(found) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The tree

void TIBFDebugProcedure::CreateExecutionTree(const QString& source) {
    // Starts over with the tokens, messages and levels, with the procedure itself as the outermost
    // container. m_stop is cleared by Reset, not here: with it still set, no statement would be
    // parsed.
    m_position = 0;
    m_container = this;
    ClearCodeList(Words);
    Messages.Clear();
    m_levels.clear();
    ProcessToSeperateWords(source.trimmed(), QStringLiteral("^"), Words);

    try {
        // Declarations
        while (m_position < Count() - 1) {
            // Declarations run up to the first BEGIN. Each branch moves on by at least one token,
            // so the loop ends even on text that is no declaration.
            if (Is(m_position, "BEGIN")) break;
            if (Is(m_position, ";")) {
                ++m_position;
            } else if (Is(m_position, "DECLARE") && Cursors() &&
                       (Is(m_position + 1, "VARIABLE") ? Is(m_position + 3, "CURSOR") : Is(m_position + 2, "CURSOR"))) {
                // Steps past DECLARE and an optional VARIABLE to the cursor's name. The cursor
                // test has to come before the variable test, or DECLARE VARIABLE c CURSOR would be
                // read as a variable of the type CURSOR.
                m_position += Is(m_position + 1, "VARIABLE") ? 2 : 1;
                AddCursorFromSource();
                ++m_position;
            } else if (Is(m_position, "DECLARE") && Is(m_position + 1, "VARIABLE")) {
                // AddVariableFromSource starts on the name and returns on the last token of the
                // declaration. For DECLARE VARIABLE x INTEGER ; it starts at token 2 and returns
                // at 3; the step after it reaches the ";" at 4, which the next round skips.
                m_position += 2;
                AddVariableFromSource();
                ++m_position;
            } else if (Is(m_position, "DECLARE") && DeclareWithoutVariable()) {
                m_position += 1;
                AddVariableFromSource();
                ++m_position;
            } else {
                // Just one token is skipped after the message, so a longer stretch of unknown text
                // gives a message per token until the limit is reached.
                Expect(QStringLiteral("DECLARE VARIABLE or BEGIN"), m_position);
                ++m_position;
            }
            // A body that is no procedure at all stops as the statements do
            if (TooManyMessages()) break;
        }
        // The outer BEGIN gets no node, as the procedure is its container. Without a BEGIN the
        // position goes to the end, so no statement is read and the check after the try block
        // reports the end of the file.
        if (Is(m_position, "BEGIN"))
            ++m_position;
        else
            m_position = Count();
        if (!m_stop) CreateExecutionNodes(this);
    } catch (const TParseEnd&) {
        if (!m_stop) Msg(mlError, LastInfo(), COMP_UnexpectedEOF());
        m_stop = true;
    }
    // The tokens ran out before the procedure's final END: the body is cut off
    if (m_container && !m_stop) {
        Msg(mlError, LastInfo(), COMP_UnexpectedEOF());
        m_stop = true;
    }
    // Runs after a stopped parse too, so the hints then rest on the part that was read.
    ReportUsage();
    SyncLevels();
}

void TIBFDebugProcedure::ReportUsage() {
    for (const auto& v : Variables()) {
        // A variable that is not used at all gets this one hint and no other; the continue skips
        // the checks below.
        if (v->UseCount == 0) {
            QString kind = QStringLiteral("Variable");
            if (v->VariableType == vtInputParam) kind = QStringLiteral("Input parameter");
            if (v->VariableType == vtOutputParam || v->VariableType == vtInOutParam)
                kind = QStringLiteral("Output parameter");
            Msg(mlMessage, v->DeclaredAt, COMP_VariableDeclaredButNeverUsed(kind, v->Name));
            continue;
        }
        if (v->VariableType != vtVariable) continue;
        // A variable that is just assigned to was looked up and so has a use count above 0, but
        // its ValueUnused flag is still set and leads to this hint. Parameters are left out,
        // because their values come from or go to the caller.
        if (v->ValueUnused) Msg(mlMessage, v->DeclaredAt, COMP_ValueAssignedNeverUsed(v->Name));
        if (v->Uninitialized) Msg(mlWarning, v->DeclaredAt, COMP_VarNeverInitialized(v->Name));
    }
}

void TIBFDebugProcedure::CreateExecutionNodes(TDebugMultiStatement* container) {
    // The block ends when a statement moves m_container away: ParseEnd sets it to the parent, or
    // to null at the procedure's final END. A parse method that opens a container must therefore
    // restore it, or this loop ends too early.
    while (m_container == container && !m_stop && !AtEnd()) {
        ParseStatement();
        // The result is not needed here, as the loop tests m_stop itself.
        TooManyMessages();
    }
}

// Adds its own warning once, because m_stop is set with it; later calls just return true.
bool TIBFDebugProcedure::TooManyMessages() {
    if (!m_stop && Messages.Count() >= kMaxMessages) {
        Msg(mlWarning, LastInfo(), QStringLiteral("Too many errors - aborting."));
        m_stop = true;
    }
    return m_stop;
}

template <class T>
T* TIBFDebugProcedure::NewNode(const QString& text, const TSourceInfoRef& at) {
    // A node whose single statements are all there takes no further one: the statement follows it
    while (m_container && m_container != this && IsFull(m_container)) m_container = m_container->Parent();
    // After the procedure's final END the container is null, and a node made then goes to the
    // procedure.
    if (!m_container) m_container = this;
    return TDebugStatement::Create<T>(m_container, text, at);
}

// Reads the single statement after THEN, ELSE or DO. A BEGIN block counts as one, since ParseBegin
// reads up to its END.
void TIBFDebugProcedure::ParseOneStatement() {
    if (EndCheck()) return;
    ParseStatement();
}

void TIBFDebugProcedure::Terminator() {
    ++m_position;
    if (EndCheck()) return;
    // A ";" ends the single statement of an IF or loop, so what follows belongs to the parent. In
    // WHILE (...) DO x = 1; y = 2; the second assignment must not end up in the loop.
    if (dynamic_cast<TDebugIfThenStatement*>(m_container) || IsLoopNode(m_container))
        m_container = m_container->Parent();
}

void TIBFDebugProcedure::ParseStatement() {
    // Some parse methods leave their ";" unread, and it is consumed here at the start of the next
    // statement. After it the source may be at its end, hence the check of m_stop.
    if (Is(m_position, ";")) {
        Terminator();
        if (m_stop || !m_container) return;
    }
    const int at = m_position;
    // Comes before the keywords, so a variable that has the name of a keyword can still be
    // assigned to.
    if (Is(at + 1, "=")) return ParseAssignment();
    const QString& w = Word(at);
    if (SameWord(w, "FOR")) return ParseFor();
    if (SameWord(w, "BEGIN")) return ParseBegin();
    if (SameWord(w, "END")) return ParseEnd();
    if (SameWord(w, "SELECT")) return ParseSelect(false, at, at + 1, true);
    if (SameWord(w, "SUSPEND")) return ParseSuspend();
    if (SameWord(w, "EXIT")) return ParseExit();
    if (SameWord(w, "EXECUTE") && Is(at + 1, "PROCEDURE")) return ParseExecuteProcedure();
    if (SameWord(w, "EXECUTE") && Is(at + 1, "STATEMENT") && ExecuteStatements()) return ParseExecuteStatement();
    // Statements that not every server of the family knows are tested together with their feature
    // switch. With the switch off the word falls through to the unknown-command message.
    if ((SameWord(w, "OPEN") || SameWord(w, "FETCH") || SameWord(w, "CLOSE")) && Cursors()) return ParseCursorStatement();
    if (SameWord(w, "IF")) return ParseIf();
    if (SameWord(w, "ELSE")) return ParseElse();
    if (SameWord(w, "WHILE")) return ParseWhile();
    if (SameWord(w, "EXCEPTION")) return ParseException();
    if (SameWord(w, "POST_EVENT")) return ParsePostEvent();
    if (SameWord(w, "INSERT")) return ParseDML<TDebugInsertDMLStatement>();
    if (SameWord(w, "UPDATE")) return ParseDML<TDebugUpdateDMLStatement>();
    if (SameWord(w, "DELETE")) return ParseDML<TDebugDeleteDMLStatement>();
    if (SameWord(w, "WHEN")) return ParseWhen();
    if (SameWord(w, "BREAK") && BreakStatements()) return ParseLeave();
    if (SameWord(w, "LEAVE") && LeaveStatements()) return ParseLeave();
    // A label is recognised by the ":" behind it, after the keywords have been ruled out.
    if (Labels() && Is(at + 1, ":")) return ParseLabel();
    if (SavepointStatements()) {
        if (SameWord(w, "SAVEPOINT")) return ParseSavepoint();
        if (SameWord(w, "RELEASE")) return ParseReleaseSavepoint();
        if (SameWord(w, "ROLLBACK")) return ParseRollbackSavepoint();
    }
    Msg(mlError, InfoAt(at), QStringLiteral("Unknown command '%1'.").arg(w));
    // Moving on by one token keeps the parse going; without it the same word would be met again
    // and again.
    ++m_position;
}

QString TIBFDebugProcedure::Expression(const QString& endWord, bool warnAboutColons) {
    // MakeExprStr takes m_position by reference and leaves it on endWord, which the caller still
    // has to step over.
    const QString text = MakeExprStr(this, Words, m_position, endWord, &Messages, warnAboutColons, false);
    if (AtEnd()) m_stop = true;  // the builder has reported the end of the tokens
    return text;
}

// Joins the tokens from `from` up to, but not including, `to`. The tokens : a , b become ":a, b",
// and a < > b becomes "a <> b". It also marks the variables it meets as read, so it should run
// once per statement.
QString TIBFDebugProcedure::JoinWords(int from, int to, bool dml) {
    QString text = Word(from);
    for (int i = from + 1; i < to; ++i) {
        const QString& previous = Words[i - 1];
        const QString& word = Words[i];
        const bool noBlank = previous == QLatin1String(":") || previous == QLatin1String(".") ||
                             previous == QLatin1String("(") || word == QLatin1String(",") ||
                             word == QLatin1String(".") || word == QLatin1String(")") ||
                             FormsOperator(previous, word, dml);
        if (!noBlank) text += QLatin1Char(' ');
        text += word;
        // A name after ":" must be a variable, so an unknown one is an error. A variable found
        // here is being read, which clears its hint about an unused value.
        if (previous == QLatin1String(":")) {
            if (TDebugVariable* v = GetVariable(word))
                v->ValueUnused = false;
            else
                Undeclared(i);
        } else if (dml && noBlank) {
            // In DML a word after "(", for instance, may be a variable written without its colon.
            // An unknown word is passed over silently, because it can just as well be a column.
            if (TDebugVariable* v = GetVariable(word)) v->ValueUnused = false;
        }
    }
    return text;
}

void TIBFDebugProcedure::ParseAssignment() {
    const int at = m_position;
    const QString name = Word(at);
    m_position += 2;
    if (EndCheck()) return;
    TDebugVariable* target = GetVariable(name);
    // "x = ;" has no expression. It is reported and skipped with its ";" and makes no node.
    if (Is(m_position, ";")) {
        Expect(QStringLiteral("Expression"), m_position);
        ++m_position;
        return;
    }
    // With an unknown target the expression is still read, so problems in it are reported too and
    // the position ends up behind the statement. The node then has a null Variable.
    if (!target)
        Undeclared(at);
    else
        target->Uninitialized = false;
    const QString text = Expression(QStringLiteral(";"), true);
    if (m_stop) return;
    auto* node = NewNode<TDebugAssignmentStatement>(text, InfoAt(at));
    node->Variable = target;
    ++m_position;  // ";"
}

void TIBFDebugProcedure::ParseBegin() {
    const int at = m_position;
    auto* block = NewNode<TDebugBeginEndBlock>(QStringLiteral("BEGIN..END BLOCK"), InfoAt(at));
    // From here on new statements go into the block, until ParseEnd hands the container back to
    // the parent.
    m_container = block;
    ++m_position;
    if (Is(m_position, ";")) Msg(mlError, InfoAt(m_position), COMP_NotAllowed(QStringLiteral(";"), QStringLiteral("BEGIN")));
    // Returns with the position still on the block's END, because ParseEnd does not step over it.
    CreateExecutionNodes(block);
    // END has handed the container back: pass it
    if (!m_stop && m_container != block && Is(m_position, "END")) ++m_position;
}

// Closes the current container without moving the position: for an inner block ParseBegin passes
// the END, and the procedure's own END leaves it where it is.
void TIBFDebugProcedure::ParseEnd() {
    const int at = m_position;
    if (Is(at + 1, ";")) Msg(mlError, InfoAt(at + 1), COMP_NotAllowed(QStringLiteral(";"), QStringLiteral("END")));
    if (m_container == this) {
        // A null container marks a complete procedure. It ends the statement loop, and
        // CreateExecutionTree takes any other value for a body that was cut off.
        m_container = nullptr;
        EndLine = Words.Info(at)->Line;
    } else {
        m_container = m_container->Parent();
    }
}

// Serves both SELECT ... INTO and FOR SELECT ... DO. The token at `keyword` gives the node's
// position and, when SELECT is written, the start of its text. For FOR SELECT a FROM t INTO :x DO
// the text is "SELECT a FROM t", and x becomes an INTO variable.
void TIBFDebugProcedure::ParseSelect(bool forLoop, int keyword, int firstItem, bool selectWritten) {
    m_position = firstItem;
    const int last = Count() - 1;
    if (AtEnd()) {
        Expect(QStringLiteral("FROM"), last);
        m_stop = true;
        return;
    }
    // A missing item list is reported, but the statement is read on so that its variables and body
    // are still handled.
    if (Is(m_position, "FROM")) {
        Expect(QStringLiteral("SELECT-items"), m_position);
    } else if (Is(m_position, "*")) {
        Msg(mlWarning, InfoAt(forLoop ? m_position : keyword),
            COMP_UseOf_NotRecommended(QStringLiteral("SELECT *"), QStringLiteral(" - column list might change")));
        ++m_position;
        if (!Is(m_position, "FROM")) Expect(QStringLiteral("FROM"), m_position);
    } else {
        while (Is(m_position, "DISTINCT") || Is(m_position, "UNIQUE")) ++m_position;
        while (!AtEnd() && !Is(m_position, "FROM")) ++m_position;
        if (AtEnd()) {
            ExpectFound(QStringLiteral("FROM"), Words[last], last);
            m_stop = true;
            return;
        }
    }
    // The source after FROM
    if (Is(m_position, "FROM")) {
        ++m_position;
        if (AtEnd()) {
            ExpectFound(QStringLiteral("Table, View or Procedure"), QStringLiteral("end of file"), last);
            EndCheck();
            return;
        }
    }
    // The search for INTO stops at the statement's end, or at DO or END in a loop, so a forgotten
    // INTO does not swallow the statements that follow.
    while (!AtEnd() && !Is(m_position, "INTO")) {
        if (!forLoop && Word(m_position).startsWith(QLatin1Char(';'))) break;
        if (forLoop && (Is(m_position, "DO") || Is(m_position, "END"))) break;
        ++m_position;
    }
    if (AtEnd()) {
        if (forLoop) {
            Expect(QStringLiteral("INTO"), last);
            m_stop = true;
        } else {
            EndCheck();
        }
        return;
    }
    if (!Is(m_position, "INTO")) {
        // No node is made without INTO. The position stays on the token that stopped the search,
        // and the parse continues there.
        Expect(QStringLiteral("INTO"), m_position);
        return;
    }

    // The text: SELECT (written or not) and the tokens up to INTO
    const QString text = selectWritten ? JoinWords(keyword, m_position, false)
                                       : QStringLiteral("SELECT ") + JoinWords(firstItem, m_position, false);
    // Exactly one of the two is set, depending on forLoop; addInto picks that one.
    TDebugForSelectDoStatement* loop = nullptr;
    TDebugSelectIntoDMLStatement* select = nullptr;
    if (forLoop)
        loop = NewNode<TDebugForSelectDoStatement>(text, InfoAt(keyword));
    else
        select = NewNode<TDebugSelectIntoDMLStatement>(text, InfoAt(keyword));
    auto addInto = [&](TDebugVariable* v) {
        if (loop)
            loop->AddIntoVariable(v);
        else
            select->AddIntoVariable(v);
    };
    auto isEnd = [&](int i) { return forLoop ? Is(i, "DO") : Is(i, ";"); };

    ++m_position;  // INTO
    bool any = false;
    while (true) {
        if (EndCheck()) return;
        if (isEnd(m_position)) {
            if (!any && forLoop) Expect(QStringLiteral("INTO variables"), m_position);
            break;
        }
        // The colon before an INTO variable is optional.
        if (Is(m_position, ":")) {
            ++m_position;
            if (EndCheck()) return;
        }
        if (TDebugVariable* v = GetVariable(Word(m_position))) {
            addInto(v);
            // INTO gives the variable a value, so it no longer counts as uninitialized.
            v->Uninitialized = false;
        } else {
            Undeclared(m_position);
        }
        any = true;
        ++m_position;
        if (EndCheck()) return;
        if (Is(m_position, ",")) {
            ++m_position;
            if (EndCheck()) return;
            // A name must follow a comma. For a,,b the second comma is reported and skipped, and b
            // is still taken; at the end token the next round leaves the loop.
            if (Is(m_position, ",") || Is(m_position, ";") || isEnd(m_position)) {
                Expect(QStringLiteral("Identifier"), m_position);
                if (Is(m_position, ",")) ++m_position;
            }
            continue;
        }
        if (isEnd(m_position)) break;
        Expect(forLoop ? QStringLiteral("DO") : QStringLiteral("',' or ';'"), m_position);
        // Go on after the list
        while (!AtEnd() && !isEnd(m_position) && !(forLoop && Is(m_position, "END"))) ++m_position;
        if (EndCheck()) return;
        if (!isEnd(m_position)) return;  // a FOR SELECT without DO
        break;
    }
    if (!forLoop) return;  // the ";" is the next statement's terminator

    ++m_position;  // DO
    m_container = loop;
    ParseOneStatement();
    // The body may have moved the container already, for example through a ";" that Terminator
    // handled. It is put back only if it still is the loop, as otherwise one level too many would
    // be closed.
    if (m_container == loop) m_container = loop->Parent();
}

void TIBFDebugProcedure::ParseFor() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    if (Is(m_position, "SELECT")) return ParseSelect(true, m_position, m_position + 1, true);
    // Without SELECT the rest is still read as a FOR SELECT loop, so its DO statement has a node
    Expect(QStringLiteral("SELECT"), m_position);
    // FOR itself serves as the keyword for the position, and since SELECT is not written, the text
    // gets it put in front.
    ParseSelect(true, at, m_position, false);
}

void TIBFDebugProcedure::ParseSuspend() {
    const int at = m_position;
    NewNode<TDebugSuspendStatement>(Word(at) + QLatin1Char(';'), InfoAt(at));
    if (!HasVariablesOfType(vtOutputParam))
        Msg(mlWarning, InfoAt(at),
            COMP_UseOf_NotRecommended(QStringLiteral("SUSPEND"), QStringLiteral(" when there are no output parameters")));
    ++m_position;
    if (EndCheck()) return;
    // The ";" stays unread and is consumed by the next statement.
    NeedsSemicolon();
}

void TIBFDebugProcedure::ParseExit() {
    const int at = m_position;
    NewNode<TDebugExitStatement>(QStringLiteral("EXIT"), InfoAt(at));
    ++m_position;
    if (EndCheck()) return;
    NeedsSemicolon();
    // Unlike ParseSuspend, this consumes the ";" itself, so the next statement does not pass
    // through Terminator.
    if (Is(m_position, ";")) ++m_position;
}

void TIBFDebugProcedure::ParseLeave() {
    const int at = m_position;
    // The hint appears only where LEAVE exists as an alternative.
    if (Is(at, "BREAK") && LeaveStatements())
        Msg(mlWarning, InfoAt(at), QStringLiteral("\"BREAK\" is deprecated, use \"LEAVE\" instead."));
    ++m_position;
    if (EndCheck()) return;
    QString label;
    // Where labels are known, a token before the ";" is taken as the label. Without one the node's
    // text is empty.
    if (Labels() && !Is(m_position, ";")) label = Word(m_position++);
    NewNode<TDebugBreakStatement>(label, InfoAt(at));
    if (EndCheck()) return;
    NeedsSemicolon();
    if (Is(m_position, ";")) ++m_position;
}

void TIBFDebugProcedure::ParseExecuteStatement() {
    const int at = m_position;
    m_position += 2;
    // The expression's words as they stand, joined without blanks
    QString text;
    while (!AtEnd() && !Is(m_position, "INTO") && !Is(m_position, ";")) {
        const QString& word = Words[m_position];
        // Each word that names a variable counts as a read of it, as the text may be put together
        // from several variables.
        if (TDebugVariable* v = GetVariable(word)) v->ValueUnused = false;
        text += word;
        ++m_position;
    }
    if (AtEnd()) {
        Expect(QStringLiteral("INTO or ;"), m_position);
        m_stop = true;
        return;
    }
    auto* statement = NewNode<TDebugExecuteStatement>(text, InfoAt(at));
    // Without INTO the position stays on the ";", which the next statement consumes.
    if (!Is(m_position, "INTO")) return;
    ++m_position;
    bool any = false;
    while (true) {
        if (EndCheck()) return;
        if (Is(m_position, ";")) break;
        if (!Is(m_position, ":") && !Is(m_position, ",")) {
            if (TDebugVariable* v = GetVariable(Word(m_position))) {
                statement->AddIntoVariable(v);
                v->Uninitialized = false;
            } else {
                Undeclared(m_position);
            }
            // Set for an undeclared name too, so that one does not also bring the message about
            // missing INTO variables.
            any = true;
        }
        ++m_position;
    }
    if (!any) Expect(QStringLiteral("INTO variables"), m_position);
}

void TIBFDebugProcedure::AddCursorFromSource() {
    // The tokens are expected as name, CURSOR, FOR, "(", select, ")" and ";", so FOR is at n + 2,
    // the parenthesis at n + 3 and the select from n + 4. A name used before is reported, but the
    // cursor is still added.
    const int n = m_position;
    const QString name = Word(n);
    if (HasCursorWithName(name)) Msg(mlError, InfoAt(n), COMP_CursorIdentifierRedeclared(name));
    if (!Is(n + 2, "FOR")) {
        Expect(QStringLiteral("FOR"), n + 2);
        // The caller moves on by one token, so the position is set one before the token that did
        // not fit.
        m_position = n + 1;
        return;
    }
    if (!Is(n + 3, "(")) {
        Expect(QStringLiteral("("), n + 3);
        m_position = n + 2;
        return;
    }
    int end = n + 4;
    while (end < Count() && !Is(end, ";")) ++end;
    // Without a ";" the declaration runs to the end of the source, and the parse ends here.
    if (end >= Count()) throw TParseEnd();
    // The select without the closing parenthesis before the ";"
    const QString sql = end - 1 > n + 4 ? QLatin1Char(' ') + JoinWords(n + 4, end - 1, true) : QString();
    TCursorInfo* cursor = NewCursor();
    cursor->Name = name;
    cursor->SelectSQL = sql;
    // Stops on the token before the ";", because the caller steps on by one.
    m_position = end - 1;
}

void TIBFDebugProcedure::ParseCursorStatement() {
    const int at = m_position;
    const QString& keyword = Word(at);
    const QString name = Word(at + 1);
    TCursorInfo* cursor = GetCursor(name);
    // The statement still gets its node when the cursor is unknown; for OPEN the SQL is then
    // empty.
    if (!cursor) Msg(mlError, InfoAt(at + 1), COMP_UndeclaredIdentifier(UnQuote(name)));
    m_position = at + 2;
    if (SameWord(keyword, "OPEN")) {
        auto* open = NewNode<TDebugCursorOpenStatement>(cursor ? cursor->SelectSQL : QString(), InfoAt(at));
        open->CursorName = name;
    } else if (SameWord(keyword, "CLOSE")) {
        NewNode<TDebugCursorCloseStatement>(name, InfoAt(at));
    } else {
        auto* fetch = NewNode<TDebugCursorFetchStatement>(name, InfoAt(at));
        if (!Is(m_position, "INTO")) {
            // The position is not moved when INTO is missing, so the names that follow are still
            // read as the variables.
            Expect(QStringLiteral("INTO"), m_position);
        } else {
            ++m_position;
        }
        while (true) {
            if (EndCheck()) return;
            if (Is(m_position, ";")) break;
            const QString& word = Words[m_position];
            if (word != QLatin1String(":") && word != QLatin1String(",")) {
                if (TDebugVariable* v = GetVariable(word)) {
                    fetch->AddIntoVariable(v);
                    v->Uninitialized = false;
                } else {
                    Msg(mlError, InfoAt(m_position), COMP_UndeclaredIdentifier(UnQuote(word)));
                }
            }
            ++m_position;
        }
        return;  // the ";" is the next statement's terminator
    }
    if (EndCheck()) return;
    NeedsSemicolon();
    // OPEN and CLOSE consume their ";" here, whereas FETCH has returned above with it unread.
    if (Is(m_position, ";")) ++m_position;
}

void TIBFDebugProcedure::ParseLabel() {
    const int at = m_position;
    // The label is a node of its own in front of the loop, not a part of the loop's node.
    NewNode<TDebugLabelStatement>(Word(at), InfoAt(at));
    m_position += 2;
    if (EndCheck()) return;
    // Reports a label without a loop behind it, but does not skip anything: the next statement is
    // parsed as usual.
    if (!Is(m_position, "WHILE") && !Is(m_position, "FOR")) Expect(QStringLiteral("Looping statement"), m_position);
}

void TIBFDebugProcedure::ParseExecuteProcedure() {
    const int at = m_position;
    auto* node = NewNode<TDebugExecuteProcedureStatement>(QStringLiteral("EXECUTE PROCEDURE"), InfoAt(at));
    m_position += 2;
    if (EndCheck()) return;
    const int nameAt = m_position;
    const QString name = Word(nameAt);
    // The arguments run from behind the name up to `stop`, which is RETURNING_VALUES or the ";".
    int stop = nameAt + 1;
    while (stop < Count() && !Is(stop, "RETURNING_VALUES") && !Is(stop, ";")) ++stop;
    // Moving to the end makes EndCheck report the missing ";" and stop the parse.
    if (stop >= Count()) {
        m_position = Count();
        EndCheck();
        return;
    }
    // The node was made before the name was known, so its real text is filled in here.
    node->Text = name;
    if (!ProcedureExists(name))
        Msg(mlError, InfoAt(nameAt), COMP_ObjectNotDefined(QStringLiteral("Stored Procedure"), name));

    // The arguments, without their outer parentheses when these enclose them all
    int first = nameAt + 1, end = stop;
    if (Is(first, "(") && end - 1 > first && Words[end - 1] == QLatin1String(")")) {
        int depth = 0;
        bool enclosing = true;
        // Finds out whether the first "(" is closed by the last ")". For (a, b) depth returns to 0
        // only at the end, and both are dropped; for (a), (b) it does so at the first ")", and
        // they are kept.
        for (int i = first; i < end; ++i) {
            if (Words[i] == QLatin1String("(")) ++depth;
            if (Words[i] == QLatin1String(")") && --depth == 0 && i != end - 1) {
                enclosing = false;
                break;
            }
        }
        if (enclosing && depth == 0) {
            ++first;
            --end;
        }
    }
    for (int i = first; i < end; ++i) {
        const QString& word = Words[i];
        // Separators and closing parentheses are no arguments. Any other word is passed as an
        // input expression, and as an input variable too when it names one.
        if (word == QLatin1String(",") || word == QLatin1String(":") || word == QLatin1String(")")) continue;
        node->AddInputExpression(word);
        if (TDebugVariable* v = GetVariable(word)) {
            node->AddInputVariable(v);
            v->ValueUnused = false;
        }
    }

    m_position = stop;
    if (Is(m_position, "RETURNING_VALUES")) {
        ++m_position;
        // The parentheses around the output variables are optional, as is the colon before each.
        if (Is(m_position, "(")) ++m_position;
        while (!AtEnd() && !Is(m_position, ";")) {
            // A comma here has no name before it, since the one after a name is skipped at the end
            // of each round.
            if (Is(m_position, ",")) {
                ExpectFound(QStringLiteral("Identifier"), QStringLiteral("','"), m_position);
                ++m_position;
                continue;
            }
            if (Is(m_position, ":")) {
                ++m_position;
                if (AtEnd()) break;
            }
            if (TDebugVariable* v = GetVariable(Words[m_position])) {
                node->AddOutputVariable(v);
                v->Uninitialized = false;
                // An output counts as used, so a result that is received but not read brings no
                // hint.
                v->ValueUnused = false;
            } else {
                Undeclared(m_position);
            }
            ++m_position;
            if (Is(m_position, ")")) ++m_position;
            if (Is(m_position, ",")) ++m_position;
        }
    }
    if (EndCheck()) return;
    ++m_position;  // ";"
}

void TIBFDebugProcedure::ParseIf() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    // A missing parenthesis is reported, and the condition is still read up to THEN.
    if (!Is(m_position, "(")) Expect(QStringLiteral("("), m_position);
    const QString condition = Expression(QStringLiteral("THEN"), true);
    if (m_stop) return;
    // The leading "?" marks the text as a condition, which EvalExpression turns into a counting
    // query.
    auto* node = NewNode<TDebugIfThenStatement>(QLatin1Char('?') + condition, InfoAt(at));
    // Taken from the node, not from m_container before it was made, because NewNode may have
    // climbed out of full containers first.
    TDebugMultiStatement* parent = node->Parent();
    ++m_position;  // THEN
    m_container = node;
    ParseOneStatement();
    if (m_stop) return;
    // Some statements have consumed their ";" and others have not. After this step the position is
    // behind it in both cases, where an ELSE may stand.
    if (Is(m_position, ";")) {
        ++m_position;
        if (EndCheck()) return;
        if (m_container == node) m_container = parent;
    }
    if (Is(m_position, "ELSE")) {
        ++m_position;
        // The container may be the parent by now, so it is set back to make the ELSE statement the
        // second child of this IF. In IF (a) THEN IF (b) THEN x = 1; ELSE x = 2; the inner IF
        // looks for ELSE first and gets it.
        m_container = node;
        ParseOneStatement();
        if (m_stop) return;
        if (Is(m_position, ";")) {
            ++m_position;
            if (EndCheck()) return;
        }
    }
    if (m_container == node) m_container = parent;
}

// Handles an ELSE that is met as the start of a statement. It needs an IF as the current
// container; otherwise the word is reported and skipped.
void TIBFDebugProcedure::ParseElse() {
    const int at = m_position;
    auto* node = dynamic_cast<TDebugIfThenStatement*>(m_container);
    ++m_position;
    if (!node) {
        Msg(mlError, InfoAt(at), QStringLiteral("ELSE found without corresponding IF...THEN"));
        return;
    }
    // Reads on until the container changes. Once the IF has both branches, NewNode puts the
    // following statement into a parent, and that ends the loop.
    CreateExecutionNodes(node);
    if (m_container == node) m_container = node->Parent();
}

void TIBFDebugProcedure::ParseWhile() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    const QString condition = Expression(QStringLiteral("DO"), true);
    if (m_stop) return;
    // The "?" marks a condition, as for IF.
    auto* loop = NewNode<TDebugWhileDoStatement>(QLatin1Char('?') + condition, InfoAt(at));
    ++m_position;  // DO
    m_container = loop;
    ParseOneStatement();
    if (m_container == loop) m_container = loop->Parent();
}

void TIBFDebugProcedure::ParseException() {
    const int at = m_position;
    // EXCEPTION without a name is reported. The position moves to the ";" and no node is made.
    if (Is(at + 1, ";")) {
        ExpectFound(QStringLiteral("Exception name"), Words[at + 1], at);
        ++m_position;
        return;
    }
    ++m_position;
    if (EndCheck()) return;
    const int nameAt = m_position;
    const QString name = Word(nameAt);
    auto* node = NewNode<TDebugRaiseExceptionStatement>(UnQuote(name), InfoAt(at));
    // The message text is read from the schema's exception during the parse. An unknown exception
    // still gets its node, without that text.
    if (IKLR_Exception* e = FindException(name))
        node->ExceptionMessage = e->GetMessage();
    else
        Msg(mlError, InfoAt(nameAt), COMP_ObjectNotDefined(QStringLiteral("Exception"), name));
    ++m_position;
    if (EndCheck()) return;
    NeedsSemicolon();
}

void TIBFDebugProcedure::ParsePostEvent() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    // Here the expression builder is told not to warn about colons. The ";" stays unread for the
    // next statement.
    const QString text = Expression(QStringLiteral(";"), false);
    if (m_stop) return;
    NewNode<TDebugPostEventStatement>(text, InfoAt(at));
}

// Takes all tokens up to the ";" as the statement's text and does not look into its structure.
// JoinWords marks the variables in it as read and reports unknown names after a colon.
template <class T>
void TIBFDebugProcedure::ParseDML() {
    const int at = m_position;
    int end = at;
    while (end < Count() && !Is(end, ";")) ++end;
    if (end >= Count()) {
        m_position = Count();
        EndCheck();
        return;
    }
    const QString text = JoinWords(at, end, true);
    NewNode<T>(text, InfoAt(at));
    // Only an INSERT is checked for returned values; for the other statements this part is not
    // compiled in.
    if constexpr (std::is_same_v<T, TDebugInsertDMLStatement>) {
        if (ReturningInto()) {
            // INSERT INTO ... RETURNING ... INTO :a, :b: the second INTO starts the variables
            int into = at;
            int seen = 0;
            // In INSERT INTO t (a) VALUES (1) RETURNING a INTO :x the first INTO belongs to the
            // table and the second starts the variables, so x becomes initialized. Without a
            // second INTO the search ends at `end`, and the next loop does not run.
            for (; into < end; ++into)
                if (Is(into, "INTO") && ++seen == 2) break;
            // (an undeclared name there is reported with the statement's other references)
            for (int i = into + 1; i < end; ++i) {
                if (Is(i, ":") || Is(i, ",")) continue;
                if (TDebugVariable* v = GetVariable(Word(i))) v->Uninitialized = false;
            }
        }
    }
    m_position = end;
}

void TIBFDebugProcedure::ParseWhen() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    // A wrong condition is reported, but the handler is still read, so its statement does not end
    // up outside it.
    if (!Is(m_position, "ANY") && !Is(m_position, "SQLCODE") && !Is(m_position, "GDSCODE") &&
        !Is(m_position, "EXCEPTION"))
        Expect(QStringLiteral("ANY, SQLCODE, GDSCODE or EXCEPTION"), m_position);
    auto* handler = NewNode<TDebugExceptionHandler>(QStringLiteral("EXCEPTION HANDLER"), InfoAt(at));

    // A code, joined with the token after a leading "-"
    auto code = [this](int& i) {
        QString text = Word(i);
        // The minus sign is a token of its own: "-" and "803" become "-803", and the index moves
        // to the second token.
        if (text == QLatin1String("-") && i + 1 < Count()) text += Words[++i];
        return text;
    };
    // Collects any number of conditions up to DO. Commas and other tokens that match no branch are
    // passed over by the step at the end.
    while (!AtEnd() && !Is(m_position, "DO") && !Is(m_position, ";")) {
        if (Is(m_position, "ANY")) {
            handler->HandlesAny = true;
        } else if (Is(m_position, "SQLCODE")) {
            ++m_position;
            if (AtEnd()) break;
            const int codeAt = m_position;
            const QString value = code(m_position);
            if (IsIntegerText(value))
                handler->SQLCodes.Add(value);
            else
                Expect(QStringLiteral("Integer value"), codeAt);
        } else if (Is(m_position, "GDSCODE")) {
            ++m_position;
            if (AtEnd()) break;
            const int codeAt = m_position;
            const QString value = code(m_position);
            // A GDSCODE has to be given by name, so a number is refused.
            if (IsIntegerText(value)) {
                Expect(QStringLiteral("GDSCODE name"), codeAt);
            } else {
                // The name is replaced by its number, the form in which the server reports the
                // code.
                const int64_t number = GDSNameToNumber(value);
                if (number < 0)
                    Expect(QStringLiteral("Valid GDSCODE name"), codeAt);
                else
                    handler->GDSCodes.Add(QString::number(number));
            }
        } else if (Is(m_position, "EXCEPTION")) {
            ++m_position;
            if (AtEnd()) break;
            handler->ExceptionNames.Add(Words[m_position]);
        }
        ++m_position;
    }
    if (EndCheck()) return;
    if (Is(m_position, "DO"))
        ++m_position;
    else
        Expect(QStringLiteral("DO"), m_position);
    m_container = handler;
    ParseOneStatement();
    if (m_stop) return;
    // The handler is left only if its statement has not done so already.
    if (dynamic_cast<TDebugExceptionHandler*>(m_container)) m_container = m_container->Parent();
    if (Is(m_position, ";")) ++m_position;
    if (EndCheck()) return;
    // Handlers stand at the end of a block, so after one only another handler or the block's END
    // may follow.
    if (!Is(m_position, "END") && !Is(m_position, "WHEN")) Expect(QStringLiteral("END or WHEN"), m_position);
}

// Expects the position on the name. `keyword` is the index of the statement's first word; it gives
// the node's position and tells RELEASE from ROLLBACK.
void TIBFDebugProcedure::ParseSavepointName(bool create, int keyword) {
    if (EndCheck()) return;
    if (Is(m_position, ";")) {
        Expect(QStringLiteral("Savepoint name"), m_position);
        return;
    }
    const int nameAt = m_position;
    const QString name = Word(nameAt);
    if (create) {
        NewNode<TDebugCreateSavepointStatement>(name, InfoAt(keyword));
    } else {
        // A savepoint is known once its SAVEPOINT statement has been added, so it must come
        // earlier in the source. An unknown name is reported, but the node is still made.
        if (!m_savepointNames.contains(name.toUpper()))
            Msg(mlError, InfoAt(nameAt), COMP_SavepointNotDefined(name));
        if (Is(keyword, "RELEASE"))
            NewNode<TDebugReleaseSavepointStatement>(name, InfoAt(keyword));
        else
            NewNode<TDebugRollbackSavepointStatement>(name, InfoAt(keyword));
    }
    ++m_position;
    if (EndCheck()) return;
    NeedsSemicolon();
}

void TIBFDebugProcedure::ParseSavepoint() {
    const int at = m_position;
    ++m_position;
    ParseSavepointName(true, at);
}

void TIBFDebugProcedure::ParseReleaseSavepoint() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    // On a missing word the position stays on the token found instead, which is then tried as a
    // new statement.
    if (!Is(m_position, "SAVEPOINT")) {
        Expect(QStringLiteral("SAVEPOINT"), m_position);
        return;
    }
    ++m_position;
    ParseSavepointName(false, at);
}

void TIBFDebugProcedure::ParseRollbackSavepoint() {
    const int at = m_position;
    ++m_position;
    if (EndCheck()) return;
    if (!Is(m_position, "WORK") && !Is(m_position, "TO")) {
        Expect(QStringLiteral("WORK or TO"), m_position);
        return;
    }
    // Accepts ROLLBACK TO SAVEPOINT s and ROLLBACK WORK TO SAVEPOINT s: WORK may be left out, TO
    // may not.
    if (Is(m_position, "WORK")) ++m_position;
    if (EndCheck()) return;
    if (!Is(m_position, "TO")) {
        Expect(QStringLiteral("TO"), m_position);
        return;
    }
    ++m_position;
    if (EndCheck()) return;
    if (!Is(m_position, "SAVEPOINT")) {
        Expect(QStringLiteral("SAVEPOINT"), m_position);
        return;
    }
    ++m_position;
    ParseSavepointName(false, at);
}

// ---------------------------------------------------------------------------------------------
// Declarations

void TIBFDebugProcedure::AddVariableFromSource() {
    // The position is on the name and the datatype starts at n + 1. `consumed` counts the tokens
    // of the datatype, so n + consumed is the last of them, where the method leaves the position.
    const int n = m_position;
    const QString name = Word(n);
    const QString t = Word(n + 1).toUpper();

    // A redeclaration is no use of the name: looked up without counting
    for (const auto& v : Variables()) {
        // A quoted name is compared exactly, with and without its quotes, an unquoted one
        // regardless of letter case.
        const bool same = name.startsWith(QLatin1Char('"')) ? v->Name == name || v->Name == UnQuote(name)
                                                           : v->Name.compare(name, Qt::CaseInsensitive) == 0;
        if (same) {
            // A redeclared variable is reported once and still added.
            Msg(mlError, InfoAt(n), COMP_VarIdentifierRedeclared(name));
            break;
        }
    }

    TKLR_Datatype datatype = dtUnknown;
    QString typeText = t;
    int length = 0;
    int16_t scale = 0;
    int consumed = 1;
    bool withCharacterSet = false;

    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT")) {
        datatype = dtInt32;
    } else if (t == QLatin1String("SMALLINT")) {
        datatype = dtInt16;
    } else if (t == QLatin1String("DATE")) {
        datatype = dtDate;
    } else if (t == QLatin1String("TIMESTAMP")) {
        datatype = dtDateTime;
    } else if (t == QLatin1String("TIME")) {
        datatype = dtTime;
    } else if (t == QLatin1String("BOOLEAN") && BooleanVariables()) {
        datatype = dtBoolean;
    } else if (t == QLatin1String("BIGINT") && BigIntVariables()) {
        datatype = dtInt64;
    } else if (t == QLatin1String("DOUBLE") && Is(n + 2, "PRECISION")) {
        datatype = dtDouble;
        typeText = QStringLiteral("DOUBLE PRECISION");
        consumed = 2;
    } else if (t == QLatin1String("FLOAT")) {
        datatype = dtFloat32;
    } else if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR")) {
        datatype = t == QLatin1String("CHAR") ? dtChar : dtVarChar;
        if (Is(n + 2, "(") && Is(n + 4, ")")) {
            // In name CHAR ( 10 ) the number is at n + 3, and the datatype takes 4 tokens.
            length = ToIntOrZero(Word(n + 3));
            consumed = 4;
        } else if (datatype == dtChar) {
            // CHAR without a length has one character, whereas VARCHAR must state its length.
            length = 1;
        } else {
            Expect(QStringLiteral("Length specifier"), n + 2);
        }
        typeText = QStringLiteral("%1(%2)").arg(t).arg(length);
        if (length == 0)
            Msg(mlError, InfoAt(n), COMP_IllegalInThisContext(QStringLiteral("Length specifier of \"0\"")));
        withCharacterSet = true;
    } else if (t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL")) {
        datatype = t == QLatin1String("NUMERIC") ? dtNumeric : dtDecimal;
        if (Is(n + 2, "(")) {
            length = ToIntOrZero(Word(n + 3));
            // In name NUMERIC ( 10 , 2 ) the count goes from 1 to 4 for the precision with its
            // parentheses and to 6 with the scale. The type text becomes "NUMERIC(10,2)".
            consumed += 3;
            if (Is(n + 4, ",")) {
                scale = int16_t(ToIntOrZero(Word(n + 5)));
                consumed += 2;
            }
        } else {
            length = Dialect() == 1 ? 4 : 9;
        }
        typeText = QStringLiteral("%1(%2,%3)").arg(t).arg(length).arg(scale);
    } else if (t == QLatin1String("BLOB")) {
        datatype = dtBLOB;
        typeText.clear();
        if (Is(n + 2, "SUB_TYPE")) {
            consumed = 2;
            if (Is(n + 3, ";")) {
                Expect(QStringLiteral("BLOB subtype"), n + 3);
            } else {
                // A negative subtype takes two tokens, the minus sign and the number. In b BLOB
                // SUB_TYPE 1 SEGMENT SIZE 80 the count is 2, then 3 with the subtype and 6 with
                // the segment size.
                consumed += Word(n + 3) == QLatin1String("-") ? 2 : 1;
                if (Is(n + 1 + consumed, "SEGMENT") && Is(n + 2 + consumed, "SIZE")) consumed += 3;
            }
        } else if (Is(n + 2, "SEGMENT")) {
            if (Is(n + 3, "SIZE"))
                consumed = 4;
            else
                Expect(QStringLiteral("SIZE"), n + 3);
        } else if (Is(n + 2, "(")) {
            if (Is(n + 4, ")"))
                consumed = 4;
            else if (Is(n + 4, ",") && Is(n + 6, ")"))
                consumed = 6;
            else
                Expect(QStringLiteral("segment length and subtype"), n + 4);
        }
    } else {
        // No variable is made for an unknown datatype, so later uses of the name are reported as
        // undeclared as well.
        ExpectFound(QStringLiteral("Datatype"), t, n + 1);
        m_position = n + 1;
        return;
    }

    // CHARACTER SET and the name add three tokens. A part that is missing is reported and not
    // counted.
    if (withCharacterSet && Is(n + 1 + consumed, "CHARACTER")) {
        ++consumed;
        if (!Is(n + 1 + consumed, "SET")) {
            Expect(QStringLiteral("SET"), n + 1 + consumed);
        } else {
            ++consumed;
            if (Is(n + 1 + consumed, ";"))
                Expect(QStringLiteral("Characterset name"), n + 1 + consumed);
            else
                ++consumed;
        }
    }

    TDebugVariable* v = NewVariable();
    v->Name = name;
    v->DeclaredAt = InfoAt(n);
    // Both flags start as true and are cleared when the parser meets a read or a write of the
    // variable; ReportUsage turns what is left into messages.
    v->ValueUnused = true;
    v->Uninitialized = true;
    v->Datatype = datatype;
    v->TypeText = typeText;
    v->Length = length;
    v->Scale = scale;

    m_position = n + consumed;
    if (InitialValues() && (Is(m_position + 1, "=") || Is(m_position + 1, "DEFAULT"))) {
        // Steps from the last token of the datatype over "=" or DEFAULT to the value.
        m_position += 2;
        ReadInitialValue(v);
        return;
    }
    // The ";" after the datatype; a body that ends here is cut off
    if (Word(m_position + 1) != QLatin1String(";"))
        Expect(InitialValues() ? QStringLiteral("';', '=' or DEFAULT") : QStringLiteral(";"), m_position + 1);
}

// Starts on the value and leaves the position on its last token, so the caller's step reaches the
// ";".
void TIBFDebugProcedure::ReadInitialValue(TDebugVariable* v) {
    const int at = m_position;
    const QString& word = Word(at);
    if (word == QLatin1String(";")) {
        Expect(QStringLiteral("Default value"), at);
        // Goes back to the "=" or DEFAULT, so that the caller's step ends on the ";" again.
        m_position = at - 1;
        return;
    }
    if (SameWord(word, "NULL")) {
        // NULL is an invalid QVariant, but it counts as an initial value: the variable is marked
        // as initialized below.
        v->Value = QVariant();
    } else if (IsNumericalDatatype(v->Datatype)) {
        QString text = word;
        // The minus sign is a token of its own, so the number behind it is fetched too.
        if (word == QLatin1String("-")) text += Word(++m_position);
        bool ok = false;
        if (IsIntegerDatatype(v->Datatype)) {
            qlonglong integer = text.toLongLong(&ok);
            if (!ok) {
                // Text that is no plain integer is tried as a floating-point number and cut to its
                // whole part: 2.7 gives 2 and 1e3 gives 1000.
                const double d = text.toDouble(&ok);
                integer = qlonglong(d);
            }
            if (ok) v->Value = integer;
        } else {
            const double d = text.toDouble(&ok);
            if (ok) v->Value = d;
        }
        if (!ok) {
            // During a run the failure has to stop the execution, so it is thrown; while parsing
            // it is a message like the others.
            if (State == psRuntimeDebugging)
                throw EDebuggerServerRuntimeError(
                    QStringLiteral("Error while assigning variable values: conversion error from string %1 for variable \"%2\".")
                        .arg(word, v->Name));
            Msg(mlError, InfoAt(at), QStringLiteral("Conversion error from string."));
        }
    } else {
        QString text = word;
        // Removes the quotes: 'abc' has 5 characters, and the 3 from index 1 are kept. Without a
        // closing quote, all after the first character is kept.
        if (text.startsWith(QLatin1Char('\''))) text = text.mid(1, text.size() >= 2 && text.endsWith(QLatin1Char('\'')) ? text.size() - 2 : -1);
        v->Value = text;
    }
    v->Uninitialized = false;
    v->InitialValue = v->Value;
    if (Word(m_position + 1) != QLatin1String(";")) ExpectFound(QStringLiteral(";"), Word(m_position + 1), m_position);
}

// ---------------------------------------------------------------------------------------------
// Evaluation

void TIBFDebugProcedure::EvalExpression(const QString& expression, QVariant& value, int32_t& status,
                                       TKLR_Datatype datatype) {
    value = QVariant();
    status = 0;
    TDebugProcedure::EvalExpression(expression, value, status, datatype);
    if (value.isValid()) return;
    const QString trimmed = expression.trimmed();
    // An empty text and NULL need no query; the value stays invalid.
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return;

    // The expression rebuilt with the variables' current values
    auto rebuilt = [this](const QString& text) {
        // Uses a token list and an index of its own, so an evaluation does not disturb Words and
        // m_position.
        TWordList words;
        ProcessToSeperateWords(text, QStringLiteral(";"), words);
        int index = 0;
        return MakeExprStr(this, words, index, QString(), nullptr, false, true);
    };
    QString sql;
    if (trimmed.startsWith(QLatin1Char('?'))) {
        QString condition = rebuilt(trimmed.mid(1));
        // An empty condition counts as false; without this the query would end in a bare "where".
        if (condition.trimmed().isEmpty()) condition = QStringLiteral("(1 = 0)");
        // RDB$DATABASE holds one row, so the count is 1 when the condition is true and 0 when it
        // is false or unknown.
        sql = QStringLiteral("select count( * ) from RDB$DATABASE /* ") + QLatin1String(QueryMarker()) + QStringLiteral(" */ where ") + condition;
    } else {
        QString text;
        if (IsDateTime(trimmed) && (uDebugGeneral::IsDateTimeDatatype(datatype) || datatype == dtUnknown)) {
            // The server reads a date-time only from a string
            text = QStringLiteral("cast(") + (IsText(trimmed) ? trimmed : EnQuote(UnQuote(trimmed))) +
                   QStringLiteral(" as TIMESTAMP)");
        } else {
            text = rebuilt(trimmed);
            // A variable's value can turn the rebuilt text into a bare date-time, which needs
            // quotes to be a valid literal.
            if (IsDateTime(text) && !IsText(text)) text = EnQuote(text);
        }
        // NOW is a value only inside a string that is converted to a date, so it is replaced by
        // the expression for the current time.
        if (text.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("'NOW'"), Qt::CaseInsensitive) == 0)
            text = QStringLiteral("CURRENT_TIMESTAMP");
        text = ValueQueryText(text);
        sql = QStringLiteral("select ") + text + QStringLiteral(" from RDB$DATABASE /* ") + QLatin1String(QueryMarker()) + QStringLiteral(" */ ");
    }

    TKLR_Dataset* q = GetEvalQuery();
    q->GetSQL().SetText(sql);
    // Closes the query on each way out: the early return for NULL, the normal end and an error.
    // Errors in closing are swallowed, because an exception that leaves a destructor ends the
    // program.
    struct TCloser {
        TKLR_Dataset* q;
        ~TCloser() {
            try {
                if (q->GetActive()) q->Close();
            } catch (...) {
            }
        }
    } closer{q};
    q->Open();
    // For a NULL result the value stays invalid, as set at the start.
    if (q->GetFieldCount() < 1 || q->FieldIsNull(0)) return;
    switch (q->GetFieldType(0)) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:  // a text BLOB is text too, not a number
        value = q->GetFieldAsString(0);
        break;
    case ftBoolean: value = q->GetFieldAsBoolean(0); break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: value = q->GetFieldAsDateTime(0); break;
    default: {
        bool ok = false;
        const double d = q->GetFieldAsString(0).trimmed().toDouble(&ok);
        value = ok ? QVariant(d) : QVariant(q->GetFieldAsFloat(0));
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Server exceptions

void TIBFDebugProcedure::ExceptionRaised(const std::exception& exception) {
    // The base goes first, and the codes are then read from ExceptionInfo.
    TDebugProcedure::ExceptionRaised(exception);
    bool ok = false;
    const int gds = ExceptionInfo.GDSCode.trimmed().toInt(&ok);
    // A code that is no number is stored as 0, so the variable does not keep the value of an
    // earlier exception.
    SetProcVar(QStringLiteral("GDSCODE"), ok ? gds : 0);
    const int sqlCode = ExceptionInfo.SQLCode.trimmed().toInt(&ok);
    SetProcVar(QStringLiteral("SQLCODE"), ok ? sqlCode : 0);
    // `ok` belongs to the SQLCODE by now. Just this one code leads on to the lookup of the
    // exception's name.
    if (!ok || sqlCode != -836) return;
    IKLR_Schema* schema = GetSchema();
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    if (!connection) return;
    // Text that is no number converts to 0, and the next line then gives up; the exception's name
    // stays as it was.
    const int64_t number =
        connection->GetExceptionAttribute(exception, QStringLiteral("EXCEPTION_NUMBER")).trimmed().toLongLong();
    if (number <= 0) return;
    if (TKLR_InterfaceList* list = schema->GetExceptions())
        if (IKLR_BaseInterface* e = list->ByID(number)) ExceptionInfo.ExceptionName = e->GetName();
}
