/*
 * Decides from the tokens around the caret which names to offer, and prepares the text that a
 * chosen one inserts. DoGetCodeInsightItems tokenizes the whole text, has CaretContext fill a
 * TRequest and then tries its cases in order; the first that fits ends the request. ColumnList
 * serves the column cases. StatementType outlives the request: InsertHint reads it later, so the
 * inserted text depends on the last request made.
 */
#include "uMySQLSQLInsight.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLTokenizer.h"
#include "uTokenizer.h"

namespace {

const QString kQuotes = QStringLiteral("`\"");

const QStringList kSelectListWords = {",", "SELECT", "(", "||", "+"};
// In "ORDER BY" the clause is recognized by ORDER in kClauseWords, while BY is the word looked for
// at the caret.
const QStringList kConditionWords = {",", "WHERE", "BY", "(", "AND", "OR", "=", "<=", "<>", ">=", "<", ">"};
const QStringList kJoinWords = {"ON", "AND", "OR", "=", "<=", "<>", ">=", "(", "<", ">"};
const QStringList kClauseWords = {"WHERE", "GROUP", "ORDER", "HAVING"};
const QStringList kObjectKinds = {"PROCEDURE", "FUNCTION", "TABLE", "VIEW", "TRIGGER", "INDEX"};

}  // namespace

struct TMySQLInsight::TRequest : TSQLInsight::TCaretContext {
    // the caret is in a join condition: foreign keys between the tables are offered
    bool Joins = false;
};

TMySQLInsight::TMySQLInsight() = default;
TMySQLInsight::~TMySQLInsight() = default;

TTokenString* TMySQLInsight::GetTokens(const QString& text) {
    if (!m_tokenizer) m_tokenizer = TTokenizer::Create<TMySQLTokenizer>();
    m_tokenizer->SetCurrentData(text);
    return new TTokenString(*m_tokenizer, {tsoSkipWhitespace, tsoSkipComment});
}

QString TMySQLInsight::RemovePrefilterQuotes(const QString& text) {
    // a doubled backquote inside the name stands for one
    QString s = DequoteIdentifier(TSQLInsight::RemovePrefilterQuotes(text), QStringLiteral("`"));
    // A name still being typed may have no closing quote: "`cust" becomes "cust".
    if (s.startsWith(QLatin1Char('`'))) s.remove(0, 1);
    return s;
}

bool TMySQLInsight::InsertHint(QString& text, IInterface* object) {
    // The inherited method runs for every object, but for a stored procedure its text is
    // overwritten below and its result is not used.
    const bool inherited = TSQLInsight::InsertHint(text, object);
    auto* procedure = Supports<IKLR_StoredProcedure>(object);
    if (!procedure) return inherited;
    text = procedure->GetDelimitedName();
    if (StatementType == stDDL) return true;
    bool input = false;
    // One IN or INOUT parameter is enough, so the search ends at the first.
    for (int i = 0; i < procedure->GetParamCount() && !input; ++i)
        if (IKLR_RoutineParameter* p = procedure->GetParameter(i))
            input = p->GetParameterType() == rptIn || p->GetParameterType() == rptInOut;
    text += input ? QStringLiteral(" (") : QStringLiteral("()");
    return true;
}

void TMySQLInsight::ColumnList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    AddTriggerColumns(Supports<IKLR_Trigger>(r.Object), r.Caret, items, *r.PreFilter, *r.PreFilterPos);

    // The scan reads the statement at the caret, from the nearest ";" before it
    QStringList previousWords = kSelectListWords + kConditionWords;
    // ON is the one word of kJoinWords that the two lists lack.
    previousWords << QStringLiteral("ON");
    AliasColumnsThenPrefilter(r, false, r.Joins, kQuotes, previousWords);
}

void TMySQLInsight::DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items,
                                          QPoint caret, bool&, bool&, QString& preFilter, QPoint& preFilterPos,
                                          IKLR_BaseInterface* object) {
    // Joined by line feeds, so that a "--" comment ends with its line and does not swallow the
    // rest.
    std::unique_ptr<TTokenString> tokens(GetTokens(lines.join(u'\n')));
    const TTokenString& t = *tokens;
    auto holds = [&](const char* word) { return t.TokenIndexFor(QLatin1String(word), 0, false) >= 0; };
    // Every INSERT is tried until one is followed by INTO, because the word alone, as in a
    // trigger's "AFTER INSERT ON", does not count.
    auto holdsInsertInto = [&] {
        for (int i = t.TokenIndexFor(QStringLiteral("INSERT"), 0, false); i >= 0; i = t.TokenIndexFor(QStringLiteral("INSERT"), i + 1, false))
            if (t.HoldsPhrase(i, {QStringLiteral("INSERT"), QStringLiteral("INTO")}, false)) return true;
        return false;
    };
    // The first match wins: "INSERT INTO a SELECT ..." gives stSelect, as SELECT is tested before
    // INSERT.
    StatementType = holds("SELECT")                                  ? stSelect
                    : holds("DELETE")                                ? stDelete
                    : holdsInsertInto()                             ? stInsert
                    : holds("UPDATE")                                ? stUpdate
                                                                     : stUnknown;
    TRequest r;
    if (!CaretContext(database, tokens.get(), items, caret, preFilter, preFilterPos, object, r)) return;
    const TToken* caretToken = r.Caret;
    const TToken* previous = r.Previous;
    IKLR_Schema* schema = r.Schema;

    const bool afterClause = r.AfterAny(kClauseWords);
    const bool inJoin = r.After("JOIN") && r.BeforeAny(kClauseWords, true) && r.CaretOrPrevious(kJoinWords);
    // AND, OR and = are among both the condition and the join words, so the word at the caret
    // cannot tell the two apart; a clause word before it does, and after WHERE no foreign keys are
    // offered.
    r.Joins = inJoin && !afterClause;
    // 1. The select list; 2. a condition, grouping or order; 3. a join condition; 4. a trigger's
    // NEW. and OLD.
    if (r.After("SELECT") && r.Before("FROM", false) && r.CaretOrPrevious(kSelectListWords))
        return ColumnList(r);
    if (afterClause && r.CaretOrPrevious(kConditionWords)) return ColumnList(r);
    if (inJoin) return ColumnList(r);
    // This case needs no SELECT or WHERE around it: in a trigger, "SET NEW." is enough.
    if (Supports<IKLR_Trigger>(object) && (TokenStartsWith(caretToken, "OLD.") || TokenStartsWith(caretToken, "NEW."))) return ColumnList(r);

    // 5. Tables and views after FROM or JOIN
    if (OfferFromList(r, r.BeforeAny(kClauseWords, true), items)) return;
    // 6. The table of INSERT, DELETE or UPDATE
    if (OfferStatementTable(r, items)) return;
    // 7. Procedures to call
    if (r.Distance("CALL") || TokenIs(previous, "CALL")) {
        if (TokenIs(previous, "CALL")) r.PreFilterCaret();
        // An entry reads "~name~definition", with the definition cut to 40 characters. Without a
        // schema nothing is added, yet the request still ends here.
        if (TKLR_InterfaceList* procedures = schema ? schema->GetStoredProcedures() : nullptr)
            for (int i = 0; i < procedures->Count(); ++i)
                if (auto* p = Supports<IKLR_StoredProcedure>(procedures->Get(i)))
                    items.Add(u'~' + p->GetQualifiedName() + u'~' + p->GetProcedureDef(false).left(40), p);
        return;
    }
    // 8. Objects of DROP and ALTER
    const TToken* kind = nullptr;
    // With the caret after "DROP TABLE ", the caret token is TABLE itself; in "DROP TABLE cu" it
    // is the name begun and TABLE is the previous token, so only there the prefilter is taken.
    if (TokenIs(previous, {"DROP", "ALTER"}) && TokenIs(caretToken, kObjectKinds) && HasDistanceFromCurrent(caretToken)) kind = caretToken;
    else if (TokenIs(r.BeforePrevious, {"DROP", "ALTER"}) && TokenIs(previous, kObjectKinds)) {
        kind = previous;
        r.PreFilterCaret();
    }
    if (!kind) return;
    if (schema) {
        // The kind is one of kObjectKinds, so the last branch below can only be INDEX.
        const QString k = kind->GetValueUpperCase();
        TKLR_InterfaceList* list = k == QLatin1String("PROCEDURE") ? schema->GetStoredProcedures()
                                   : k == QLatin1String("FUNCTION") ? schema->GetStoredFunctions()
                                   : k == QLatin1String("TABLE")    ? schema->GetTables()
                                   : k == QLatin1String("VIEW")     ? schema->GetViews()
                                   : k == QLatin1String("TRIGGER")  ? schema->GetTriggers()
                                                                    : schema->GetIndices();
        AddObjectItems(list, items);
    }
    // Replaces the type found above, so that InsertHint adds no parentheses after DROP PROCEDURE.
    StatementType = stDDL;
}
