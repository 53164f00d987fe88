/*
 * Turns the editor's text into tokens, works out the caret's surroundings once, and then tries a
 * fixed sequence of situations, where an earlier match ends the request before a later one is
 * tested. The order therefore matters: a select list is tested before a condition, and a table
 * list before DROP and ALTER. The helpers for columns, variables and parameters share one request
 * record, which refers to the token list, the item list and the prefilter of the running request.
 * The tokenizer outlives a request, while the token list is freed when the request ends.
 */
#include "uIBFSQLInsight.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uTokenizer.h"

namespace {


const QStringList kSelectListWords = {",", "SELECT", "(", "||"};
const QStringList kConditionWords = {",", "WHERE", "BY", "(", "AND", "OR", "=", "<=", "<>", ">=", "<", ">"};
const QStringList kJoinWords = {"ON", "AND", "OR", "=", "<=", "<>", ">=", "(", "<", ">"};
const QStringList kClauseWords = {"WHERE", "GROUP", "ORDER", "HAVING"};
const QString kIdentifierQuotes = QStringLiteral("\"");

}  // namespace

// Adds no members to the base's caret context. As a nested type it lets the class declaration name
// it with a forward declaration alone.
struct TIBFSQLInsight::TRequest : TSQLInsight::TCaretContext {};

TIBFSQLInsight::TIBFSQLInsight(TIBFInsightRules rules) : m_rules(rules) {}
TIBFSQLInsight::~TIBFSQLInsight() = default;

// Runs on demand and not in the constructor, because NewTokenizer is pure virtual and the derived
// class does not exist yet while this base is being constructed.
void TIBFSQLInsight::CreateTokenizer() {
    if (!m_tokenizer) m_tokenizer = NewTokenizer();
}

TTokenString* TIBFSQLInsight::GetTokens(const QString& text) {
    CreateTokenizer();
    // The kept tokenizer is loaded with the new text, which replaces that of the request before.
    m_tokenizer->SetCurrentData(text);
    return new TTokenString(*m_tokenizer, {tsoSkipWhitespace, tsoSkipComment});
}

// The base's result is dropped: true comes back only for a routine parameter. If the text is
// "~:ID~|INTEGER" after the base call, the tildes stand at 0 and 4, and mid(1, 3) leaves ":ID".
// With a single tilde the rest after it is kept, with none the text stays as it is.
bool TIBFSQLInsight::InsertHint(QString& text, IInterface* object) {
    TSQLInsight::InsertHint(text, object);
    if (!Supports<IKLR_RoutineParameter>(object)) return false;
    const int first = text.indexOf(u'~');
    const int next = first < 0 ? -1 : text.indexOf(u'~', first + 1);
    text = first < 0 ? text : next < 0 ? text.mid(first + 1) : text.mid(first + 1, next - first - 1);
    return true;
}

// Walks from the very first token and stops at the first one that does not start a DECLARE
// VARIABLE, so just an unbroken run of declarations at the head of the text is found. "DECLARE
// VARIABLE N NUMERIC(10, 2);" with the prefix ":" gives the item "~:N~|NUMERIC(10,2)", the type's
// tokens being joined without blanks.
void TIBFSQLInsight::AddDeclaredVariables(TRequest& r, const QString& prefix) {
    const TTokenString& t = *r.Tokens;
    int i = 0;
    while (i + 1 < t.Count() && TokenIs(t[i], "DECLARE") && TokenIs(t[i + 1], "VARIABLE")) {
        // Both the name and the first token of the type must be there before they are read.
        if (i + 3 >= t.Count()) break;
        const QString name = t[i + 2]->GetValue();
        QString type = t[i + 3]->GetValue();
        int j = i + 4;
        while (j < t.Count() && !TokenIs(t[j], ";")) type += t[j++]->GetValue();
        if (j >= t.Count()) break;  // the declaration is not complete
        r.Items->Add(u'~' + prefix + name + QStringLiteral("~|") + type);
        i = j + 1;
    }
}

// Input and output parameters are offered alike. The parameter goes along as the item's object,
// the interface that InsertHint tests for.
void TIBFSQLInsight::AddProcedureParameters(TRequest& r, IKLR_StoredProcedure* procedure) {
    if (!procedure) return;
    for (int i = 0; i < procedure->GetParamCount(); ++i)
        if (IKLR_RoutineParameter* p = procedure->GetParameter(i))
            r.Items->Add(QStringLiteral("~:") + p->GetName() + QStringLiteral("~|") + p->GetDatatypeStringFull(), p);
}

void TIBFSQLInsight::ColumnList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    auto* procedure = Supports<IKLR_StoredProcedure>(r.Object);
    AddTriggerColumns(Supports<IKLR_Trigger>(r.Object), r.Caret, items, *r.PreFilter, *r.PreFilterPos);
    if (procedure) {
        // A name being typed after a colon becomes the prefilter before the variables are added,
        // whose items carry the colon too.
        if (TokenStartsWith(r.Caret, ":")) SetTokenToPreFilter(r.Caret, *r.PreFilter, *r.PreFilterPos, spmNormal);
        AddDeclaredVariables(r, QStringLiteral(":"));
        AddProcedureParameters(r, procedure);
        items.CustomSort(SQLInsightResultSort);
    }

    // The scan reads the statement at the caret: in a routine from the nearest ";" or "BEGIN",
    // in a script from the nearest ";", so that another statement's tables are not offered
    const bool afterClause = r.AfterAny(kClauseWords);
    const bool beforeClause = !m_rules.ClauseBounds || r.BeforeAny(kClauseWords, true);
    const bool joins = r.After("JOIN") && beforeClause && r.CaretOrPrevious(kJoinWords) && !afterClause;
    QStringList previousWords = kSelectListWords + kConditionWords;
    // "ON" is in neither of the two joined lists, yet a column may follow it directly.
    previousWords << QStringLiteral("ON");
    AliasColumnsThenPrefilter(r, r.Object != nullptr, joins, kIdentifierQuotes, previousWords);
}

void TIBFSQLInsight::DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items,
                                          QPoint caret, bool&, bool&, QString& preFilter, QPoint& preFilterPos,
                                          IKLR_BaseInterface* object) {
    // Owns the tokens that the request record refers to, so it has to live until the last use of
    // r.
    std::unique_ptr<TTokenString> tokens(GetTokens(lines.join(u'\n')));
    const TTokenString& t = *tokens;
    StatementType = StatementTypeOfText(t);
    TRequest r;
    if (!CaretContext(database, tokens.get(), items, caret, preFilter, preFilterPos, object, r)) return;
    const TToken* caretToken = r.Caret;
    const TToken* previous = r.Previous;
    auto* procedure = Supports<IKLR_StoredProcedure>(object);
    auto* trigger = Supports<IKLR_Trigger>(object);
    IKLR_Schema* schema = r.Schema;
    auto addList = [&](TKLR_InterfaceList* list) { AddObjectItems(list, items); };

    // 1. Variables after INTO in a procedure
    if (procedure && r.After("INTO") && !r.After("INSERT") && (!m_rules.ClauseBounds || r.Before("DO", true)) &&
        (r.CaretOrPrevious({",", "INTO"}) || TokenStartsWith(caretToken, ":"))) {
        // With a comma or INTO just before it, the caret's token is a name already begun, which
        // narrows the list.
        if (TokenIs(previous, {",", "INTO"})) r.PreFilterCaret();
        AddDeclaredVariables(r, QStringLiteral(":"));
        AddProcedureParameters(r, procedure);
        items.CustomSort(SQLInsightResultSort);
        return;
    }
    // 2. Columns in the select list
    if (r.After("SELECT") && r.Before("FROM", false) && r.CaretOrPrevious(kSelectListWords)) return ColumnList(r);
    // 3. Columns in a condition or order
    bool afterClause = false;
    for (const char* w : {"WHERE", "GROUP", "ORDER", "HAVING"}) afterClause = afterClause || r.After(w);
    if (afterClause && r.CaretOrPrevious(kConditionWords)) {
        // Columns are offered in a routine or trigger while no INTO precedes the caret, in an
        // INSERT INTO, and in a script without an object. In the remaining cases control falls
        // through to the tests below.
        if (((trigger || procedure) && !r.After("INTO")) || (r.After("INTO") && r.After("INSERT")) || !object) return ColumnList(r);
    }
    // 4. Columns in a join condition
    if (r.After("JOIN") && (!m_rules.ClauseBounds || r.BeforeAny(kClauseWords, true)) && r.CaretOrPrevious(kJoinWords)) return ColumnList(r);
    // 5. Trigger columns
    if (trigger && (TokenStartsWith(caretToken, "OLD.") || TokenStartsWith(caretToken, "NEW."))) return ColumnList(r);
    // 6. Tables after FROM or JOIN
    if (OfferFromList(r, !m_rules.ClauseBounds || r.BeforeAny({"WHERE", "ORDER", "GROUP"}, false) || r.Before("HAVING", true),
                      items))
        return;
    // 7. Table of INSERT, DELETE or UPDATE
    if (OfferStatementTable(r, items)) return;
    // 8. Generators
    const bool genAtCaret = TokenIs(caretToken, "(") && TokenIs(previous, "GEN_ID");
    // The caret may stand on the parenthesis itself or on the word after it. Only in the second
    // case is there typed text to filter by.
    const bool genTyped = TokenIs(previous, "(") && TokenIs(r.BeforePrevious, "GEN_ID");
    if (genAtCaret || genTyped) {
        if (genTyped) r.PreFilterCaret();
        if (TKLR_InterfaceList* sequences = schema ? schema->GetSequences() : nullptr)
            for (int i = 0; i < sequences->Count(); ++i)
                if (auto* o = Supports<IKLR_SchemaObject>(sequences->Get(i)); o && o->GetObjectType() == otSequence)
                    items.Add(u'~' + o->GetQualifiedName() + u'~', o);
        return;
    }
    // 9. Exceptions
    if (r.Distance("EXCEPTION") || TokenIs(previous, "EXCEPTION")) {
        if (TokenIs(previous, "EXCEPTION")) r.PreFilterCaret();
        if (schema) addList(schema->GetExceptions());
        return;
    }
    // 10. Procedures to execute
    const bool procAtCaret = r.Distance("PROCEDURE") && TokenIs(previous, "EXECUTE");
    const bool procTyped = TokenIs(previous, "PROCEDURE") && TokenIs(r.BeforePrevious, "EXECUTE");
    if (procAtCaret || procTyped) {
        if (procTyped) r.PreFilterCaret();
        if (schema) addList(schema->GetStoredProcedures());
        return;
    }
    // 11. Objects of DROP and ALTER
    QStringList kinds = {"PROCEDURE", "TABLE", "VIEW", "EXCEPTION", "TRIGGER", "INDEX", "DOMAIN"};
    // Without a schema or its options the kind is left out, since there is nothing to ask for the
    // feature.
    if (m_rules.SequenceKind && schema && schema->GetSchemaOptions() && schema->GetSchemaOptions()->SupportsFeature(12))
        kinds << QStringLiteral("SEQUENCE");
    const TToken* kind = nullptr;
    if (TokenIs(previous, {"DROP", "ALTER"}) && TokenIs(caretToken, kinds) && HasDistanceFromCurrent(caretToken)) kind = caretToken;
    else if (TokenIs(r.BeforePrevious, {"DROP", "ALTER"}) && TokenIs(previous, kinds)) {
        kind = previous;
        // Here the caret is on the object's name behind the kind word, so what is typed of it
        // becomes the prefilter.
        r.PreFilterCaret();
    }
    if (kind) {
        if (schema) {
            const QString k = kind->GetValueUpperCase();
            // Domains are the last branch and take whatever has no branch of its own. A word added
            // to the kinds above needs a branch here, or it would list domains.
            TKLR_InterfaceList* list = k == QLatin1String("PROCEDURE")   ? schema->GetStoredProcedures()
                                       : k == QLatin1String("TABLE")     ? schema->GetTables()
                                       : k == QLatin1String("VIEW")      ? schema->GetViews()
                                       : k == QLatin1String("EXCEPTION") ? schema->GetExceptions()
                                       : k == QLatin1String("TRIGGER")   ? schema->GetTriggers()
                                       : k == QLatin1String("INDEX")     ? schema->GetIndices()
                                       : k == QLatin1String("SEQUENCE")  ? schema->GetSequences()
                                                                         : schema->GetDomains();
            addList(list);
        }
        // Replaces the type found from the text at the start, even when there is no schema to list
        // from.
        StatementType = stDDL;
    }
}
