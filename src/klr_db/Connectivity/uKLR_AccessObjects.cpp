/*
 * Supplies the default behaviour that database libraries inherit for stored procedures and
 * scripts. Transaction and connection accessors pass straight to the links of the base class,
 * while operations that need a real library raise an error, so a missing override shows when it is
 * called and not when it is compiled. For scripts, the Do methods stand between a library's
 * executor and the assigned handlers, and pass on statements, errors with masked SQL, and server
 * output as connection events.
 */
#include "uKLR_AccessObjects.h"

#include "uKLR_Exceptions.h"
#include "uKLR_PasswordMask.h"

// ---------------------------------------------------------------------------------------------
// TKLR_StoredProcedure

TKLR_Transaction* TKLR_StoredProcedure::GetTransaction() { return BoundTransaction(); }
void TKLR_StoredProcedure::SetTransaction(TKLR_Transaction* transaction) { LinkTransaction(transaction); }
TKLR_Connection* TKLR_StoredProcedure::GetConnection() { return BoundConnection(); }
void TKLR_StoredProcedure::SetConnection(TKLR_Connection* connection) { LinkConnection(connection); }
// The functions with a result have no return statement after the macro, so it must leave by
// exception; falling through would be undefined behaviour.
bool TKLR_StoredProcedure::GetPrepared() { KLR_ABSTRACT(TKLR_StoredProcedure, GetPrepared); }
QString TKLR_StoredProcedure::GetProcedureName() { KLR_ABSTRACT(TKLR_StoredProcedure, GetProcedureName); }
void TKLR_StoredProcedure::SetProcedureName(const QString&) { KLR_ABSTRACT(TKLR_StoredProcedure, SetProcedureName); }
// Access by name does not fall back on access by index: a library has to override both sets.
QString TKLR_StoredProcedure::GetParamAsStringByName(const QString&) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamAsStringByName); }
void TKLR_StoredProcedure::SetParamAsStringByName(const QString&, const QString&) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamAsStringByName); }
QVariant TKLR_StoredProcedure::GetParamAsVariantByName(const QString&) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamAsVariantByName); }
void TKLR_StoredProcedure::SetParamAsVariantByName(const QString&, const QVariant&) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamAsVariantByName); }
QString TKLR_StoredProcedure::GetParamAsString(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamAsString); }
void TKLR_StoredProcedure::SetParamAsString(int, const QString&) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamAsString); }
int32_t TKLR_StoredProcedure::GetParamAsInteger(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamAsInteger); }
void TKLR_StoredProcedure::SetParamAsInteger(int, int32_t) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamAsInteger); }
double TKLR_StoredProcedure::GetParamAsFloat(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamAsFloat); }
void TKLR_StoredProcedure::SetParamAsFloat(int, double) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamAsFloat); }
QVariant TKLR_StoredProcedure::GetParamAsVariant(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamAsVariant); }
void TKLR_StoredProcedure::SetParamAsVariant(int, const QVariant&) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamAsVariant); }
// Raises instead of answering 0, so a loop over the parameters fails visibly and does not skip
// them all.
int TKLR_StoredProcedure::GetParamCount() { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamCount); }
TFieldType TKLR_StoredProcedure::GetParamDataType(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamDataType); }
int TKLR_StoredProcedure::GetParamDirection(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamDirection); }
// GetHasResultset answers false by default, so a caller that asks it first does not run into this
// error.
KDataSet* TKLR_StoredProcedure::GetDataSet() { KLR_ABSTRACT(TKLR_StoredProcedure, GetDataSet); }
void TKLR_StoredProcedure::Execute() { KLR_ABSTRACT(TKLR_StoredProcedure, Execute); }
void TKLR_StoredProcedure::ClearParams() { KLR_ABSTRACT(TKLR_StoredProcedure, ClearParams); }
void TKLR_StoredProcedure::Unprepare() { KLR_ABSTRACT(TKLR_StoredProcedure, Unprepare); }
void TKLR_StoredProcedure::SetParamNull(int) { KLR_ABSTRACT(TKLR_StoredProcedure, SetParamNull); }
QString TKLR_StoredProcedure::GetParamName(int) { KLR_ABSTRACT(TKLR_StoredProcedure, GetParamName); }

// ---------------------------------------------------------------------------------------------
// TKLR_Script

void TKLR_Script::DoOnStatement(TKLR_Script*, QString& statement, bool& skip) {
    // Statement and skip go by reference: the handler can rewrite the text or ask for it to be
    // left out. Without a handler both keep the caller's values.
    if (OnStatement) OnStatement(this, statement, skip);
}

void TKLR_Script::DoOnError(TKLR_Script*, int errorCode, int sqlCode, const KStringList& messages,
                            const KStringList& sql, bool& raiseException) {
    // With no handler raiseException keeps the value the caller gave it, and the masking work is
    // saved.
    if (!OnError) return;
    TKLR_Connection* c = BoundConnection();
    KStringList shown;
    // The lines are joined before masking so that a password literal running over a line break is
    // seen whole. The result goes into a list of its own because sql is const. Without a
    // connection the rules for other databases than MySQL apply.
    shown.SetText(MaskPasswordLiterals(sql.Lines().join(QLatin1Char('\n')), c && c->GetConnectionType() == ctMySQL));
    OnError(this, errorCode, sqlCode, messages, shown, raiseException);
}

void TKLR_Script::DoServerOutput(const QString& text) {
    // Off until SetServerOutputToConnection(true) is called; until then the text is dropped.
    if (!m_serverOutput) return;
    // A script with no connection has nowhere to send the event, so its output is dropped too.
    if (TKLR_Connection* c = BoundConnection()) c->DoConnectionEvent(cetServerOutput, text, nullptr);
}

void TKLR_Script::DoServerOutputMulti(const QString& prefix, const QString& text) {
    KStringList lines;
    lines.SetText(text);
    // Each line becomes an event of its own: prefix "> " with "a" and "b" on two lines sends "> a"
    // and "> b". The output flag is tested in DoServerOutput for each of them.
    for (const QString& line : lines) DoServerOutput(prefix + line);
}

TKLR_Transaction* TKLR_Script::GetTransaction() { return BoundTransaction(); }
void TKLR_Script::SetTransaction(TKLR_Transaction* transaction) { LinkTransaction(transaction); }
TKLR_Connection* TKLR_Script::GetConnection() { return BoundConnection(); }
void TKLR_Script::SetConnection(TKLR_Connection* connection) { LinkConnection(connection); }
// The result is a reference, so an override must return a list that outlives the call, such as a
// member.
KStringList& TKLR_Script::GetScript() { KLR_ABSTRACT(TKLR_Script, GetScript); }
void TKLR_Script::SetScript(const KStringList&) { KLR_ABSTRACT(TKLR_Script, SetScript); }
void TKLR_Script::Execute() { KLR_ABSTRACT(TKLR_Script, Execute); }

