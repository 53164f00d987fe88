#include "uIBFSQLInsight.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uTokenizer.h"

namespace {

// Every search back and forth stops at the end of the statement
const QStringList kStopWords = {QStringLiteral(";")};

const QStringList kSelectListWords = {",", "SELECT", "(", "||"};
const QStringList kConditionWords = {",", "WHERE", "BY", "(", "AND", "OR", "=", "<=", "<>", ">=", "<", ">"};
const QStringList kJoinWords = {"ON", "AND", "OR", "=", "<=", "<>", ">=", "(", "<", ">"};
const QStringList kClauseWords = {"WHERE", "GROUP", "ORDER", "HAVING"};
const QString kIdentifierQuotes = QStringLiteral("\"");

}  // namespace

struct TIBFSQLInsight::TRequest {
    IKLR_Schema* Schema = nullptr;
    TTokenString* Tokens = nullptr;
    TSQLInsightItems* Items = nullptr;
    QString* PreFilter = nullptr;
    QPoint* PreFilterPos = nullptr;
    IKLR_BaseInterface* Object = nullptr;
    int Index = -1;
    const TToken* Caret = nullptr;
    const TToken* Previous = nullptr;
    const TToken* BeforePrevious = nullptr;
};

TIBFSQLInsight::TIBFSQLInsight(TIBFInsightRules rules) : m_rules(rules) {}
TIBFSQLInsight::~TIBFSQLInsight() = default;

void TIBFSQLInsight::CreateTokenizer() {
    if (!m_tokenizer) m_tokenizer = NewTokenizer();
}

TTokenString* TIBFSQLInsight::GetTokens(const QString& text) {
    CreateTokenizer();
    m_tokenizer->SetCurrentData(text);
    return new TTokenString(*m_tokenizer, {tsoSkipWhitespace, tsoSkipComment});
}

bool TIBFSQLInsight::InsertHint(QString& text, IInterface* object) {
    TSQLInsight::InsertHint(text, object);
    if (!Supports<IKLR_RoutineParameter>(object)) return false;
    const int first = text.indexOf(u'~');
    const int next = first < 0 ? -1 : text.indexOf(u'~', first + 1);
    text = first < 0 ? text : next < 0 ? text.mid(first + 1) : text.mid(first + 1, next - first - 1);
    return true;
}

void TIBFSQLInsight::AddDeclaredVariables(TRequest& r, const QString& prefix) {
    const TTokenString& t = *r.Tokens;
    int i = 0;
    while (i + 1 < t.Count() && TokenIs(t[i], "DECLARE") && TokenIs(t[i + 1], "VARIABLE")) {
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
        if (TokenStartsWith(r.Caret, ":")) SetTokenToPreFilter(r.Caret, *r.PreFilter, *r.PreFilterPos, spmNormal);
        AddDeclaredVariables(r, QStringLiteral(":"));
        AddProcedureParameters(r, procedure);
        items.CustomSort(SQLInsightResultSort);
    }

    AliasList()->Clear();
    // The scan reads the statement at the caret: in a routine from the nearest ";" or "BEGIN",
    // in a script from the nearest ";", so that another statement's tables are not offered
    int start = 0;
    for (int i = r.Index; i >= 0; --i)
        if (TokenIs((*r.Tokens)[i], ";") || (r.Object && TokenIs((*r.Tokens)[i], "BEGIN"))) {
            start = i;
            break;
        }
    ScanAliases(*r.Tokens, start, StandardAliasScanWords(), kIdentifierQuotes);
    if (AliasList()->Count() == 0) return;

    const TTokenString& t = *r.Tokens;
    bool afterClause = false;
    for (const QString& w : kClauseWords) afterClause = afterClause || IsAfter(t, w, r.Index, kStopWords);
    bool beforeClause = !m_rules.ClauseBounds;
    for (const QString& w : kClauseWords) beforeClause = beforeClause || IsBefore(t, w, r.Index, kStopWords, true);
    const bool joins = IsAfter(t, QStringLiteral("JOIN"), r.Index, kStopWords) && beforeClause &&
                       (TokenIs(r.Caret, kJoinWords) || TokenIs(r.Previous, kJoinWords)) && !afterClause;
    // no relation of the list is known: the prefilter stays as it is
    if (!AddAliasColumns(r.Schema, joins, items, kIdentifierQuotes)) return;

    QStringList previousWords = kSelectListWords + kConditionWords;
    previousWords << QStringLiteral("ON");
    SetColumnPreFilter(r.Caret, r.Previous, previousWords, *r.PreFilter, *r.PreFilterPos);
}

void TIBFSQLInsight::DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items,
                                          QPoint caret, bool&, bool&, QString& preFilter, QPoint& preFilterPos,
                                          IKLR_BaseInterface* object) {
    std::unique_ptr<TTokenString> tokens(GetTokens(lines.join(u'\n')));
    const TTokenString& t = *tokens;
    StatementType = stUnknown;
    if (t.Count() > 0) {
        if (TokenIs(t[0], "SELECT")) StatementType = stSelect;
        else if (TokenIs(t[0], "DELETE")) StatementType = stDelete;
        else if (t.Count() > 1 && TokenIs(t[0], "INSERT") && TokenIs(t[1], "INTO")) StatementType = stInsert;
        else if (TokenIs(t[0], "UPDATE")) StatementType = stUpdate;
    }
    const int index = t.TokenIndexAtPos(caret);
    if (index < 0) return;

    TRequest r;
    r.Schema = database ? database->GetDefaultSchema() : nullptr;
    r.Tokens = tokens.get();
    r.Items = &items;
    r.PreFilter = &preFilter;
    r.PreFilterPos = &preFilterPos;
    r.Object = object;
    r.Index = index;
    r.Caret = t[index];
    r.Previous = index > 0 ? t[index - 1] : nullptr;
    r.BeforePrevious = index > 1 ? t[index - 2] : nullptr;
    const TToken* caretToken = r.Caret;
    const TToken* previous = r.Previous;
    auto after = [&](const char* word) { return IsAfter(t, QLatin1String(word), index, kStopWords); };
    auto before = [&](const char* word, bool orEnd) { return IsBefore(t, QLatin1String(word), index, kStopWords, orEnd); };
    auto beforeAny = [&](const QStringList& words, bool orEnd) {
        for (const QString& w : words)
            if (IsBefore(t, w, index, kStopWords, orEnd)) return true;
        return false;
    };
    auto caretOrPrevious = [&](const QStringList& words) { return TokenIs(caretToken, words) || TokenIs(previous, words); };
    auto distance = [&](const char* word) { return IsEqualAndHasDistanceFromCurrent(caretToken, {QLatin1String(word)}); };
    auto preFilterCaret = [&] { SetTokenToPreFilter(caretToken, preFilter, preFilterPos, spmNormal); };
    auto* procedure = Supports<IKLR_StoredProcedure>(object);
    auto* trigger = Supports<IKLR_Trigger>(object);
    IKLR_Schema* schema = r.Schema;
    auto addList = [&](TKLR_InterfaceList* list) { AddObjectItems(list, items); };
    auto sortByText = [&] { SortItemsByText(items); };

    // 1. Variables after INTO in a procedure
    if (procedure && after("INTO") && !after("INSERT") && (!m_rules.ClauseBounds || before("DO", true)) &&
        (caretOrPrevious({",", "INTO"}) || TokenStartsWith(caretToken, ":"))) {
        if (TokenIs(previous, {",", "INTO"})) preFilterCaret();
        AddDeclaredVariables(r, QStringLiteral(":"));
        AddProcedureParameters(r, procedure);
        items.CustomSort(SQLInsightResultSort);
        return;
    }
    // 2. Columns in the select list
    if (after("SELECT") && before("FROM", false) && caretOrPrevious(kSelectListWords)) return ColumnList(r);
    // 3. Columns in a condition or order
    bool afterClause = false;
    for (const char* w : {"WHERE", "GROUP", "ORDER", "HAVING"}) afterClause = afterClause || after(w);
    if (afterClause && caretOrPrevious(kConditionWords)) {
        if (((trigger || procedure) && !after("INTO")) || (after("INTO") && after("INSERT")) || !object) return ColumnList(r);
    }
    // 4. Columns in a join condition
    if (after("JOIN") && (!m_rules.ClauseBounds || beforeAny(kClauseWords, true)) && caretOrPrevious(kJoinWords)) return ColumnList(r);
    // 5. Trigger columns
    if (trigger && (TokenStartsWith(caretToken, "OLD.") || TokenStartsWith(caretToken, "NEW."))) return ColumnList(r);
    // 6. Tables after FROM or JOIN
    if (after("FROM") && after("SELECT") &&
        (!m_rules.ClauseBounds || beforeAny({"WHERE", "ORDER", "GROUP"}, false) || before("HAVING", true)) &&
        (TokenIs(caretToken, ",") || distance("JOIN") || distance("FROM") || TokenIs(previous, {",", "JOIN", "FROM"}))) {
        if (TokenIs(previous, {",", "JOIN", "FROM", "INTO"})) preFilterCaret();
        AddFromListItems(schema, items);
        return;
    }
    // 7. Table of INSERT, DELETE or UPDATE
    if ((after("INSERT") && (distance("INTO") || TokenIs(previous, "INTO"))) ||
        (after("DELETE") && (distance("FROM") || TokenIs(previous, "FROM"))) || distance("UPDATE") || TokenIs(previous, "UPDATE")) {
        if (TokenIs(previous, {"INTO", "FROM", "UPDATE"})) preFilterCaret();
        if (schema) addList(schema->GetRelations());
        sortByText();
        return;
    }
    // 8. Generators
    const bool genAtCaret = TokenIs(caretToken, "(") && TokenIs(previous, "GEN_ID");
    const bool genTyped = TokenIs(previous, "(") && TokenIs(r.BeforePrevious, "GEN_ID");
    if (genAtCaret || genTyped) {
        if (genTyped) preFilterCaret();
        if (TKLR_InterfaceList* sequences = schema ? schema->GetSequences() : nullptr)
            for (int i = 0; i < sequences->Count(); ++i)
                if (auto* o = Supports<IKLR_SchemaObject>(sequences->Get(i)); o && o->GetObjectType() == otSequence)
                    items.Add(u'~' + o->GetQualifiedName() + u'~', o);
        return;
    }
    // 9. Exceptions
    if (distance("EXCEPTION") || TokenIs(previous, "EXCEPTION")) {
        if (TokenIs(previous, "EXCEPTION")) preFilterCaret();
        if (schema) addList(schema->GetExceptions());
        return;
    }
    // 10. Procedures to execute
    const bool procAtCaret = distance("PROCEDURE") && TokenIs(previous, "EXECUTE");
    const bool procTyped = TokenIs(previous, "PROCEDURE") && TokenIs(r.BeforePrevious, "EXECUTE");
    if (procAtCaret || procTyped) {
        if (procTyped) preFilterCaret();
        if (schema) addList(schema->GetStoredProcedures());
        return;
    }
    // 11. Objects of DROP and ALTER
    QStringList kinds = {"PROCEDURE", "TABLE", "VIEW", "EXCEPTION", "TRIGGER", "INDEX", "DOMAIN"};
    if (m_rules.SequenceKind && schema && schema->GetSchemaOptions() && schema->GetSchemaOptions()->SupportsFeature(12))
        kinds << QStringLiteral("SEQUENCE");
    const TToken* kind = nullptr;
    if (TokenIs(previous, {"DROP", "ALTER"}) && TokenIs(caretToken, kinds) && HasDistanceFromCurrent(caretToken)) kind = caretToken;
    else if (TokenIs(r.BeforePrevious, {"DROP", "ALTER"}) && TokenIs(previous, kinds)) {
        kind = previous;
        preFilterCaret();
    }
    if (kind) {
        if (schema) {
            const QString k = kind->GetValueUpperCase();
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
        StatementType = stDDL;
    }
}
