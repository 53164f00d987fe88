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

bool Is(const TToken* token, const QStringList& words) { return token && token->EqualToAny(words, false); }
bool Is(const TToken* token, const char* word) { return token && token->EqualTo(QLatin1String(word), false); }
bool StartsWith(const TToken* token, const char* prefix) {
    return token && token->GetValue().startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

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
    while (i + 1 < t.Count() && Is(t[i], "DECLARE") && Is(t[i + 1], "VARIABLE")) {
        if (i + 3 >= t.Count()) break;
        const QString name = t[i + 2]->GetValue();
        QString type = t[i + 3]->GetValue();
        int j = i + 4;
        while (j < t.Count() && !Is(t[j], ";")) type += t[j++]->GetValue();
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

void TIBFSQLInsight::AliasScan(TRequest& r, int start) {
    const TTokenString& t = *r.Tokens;
    // A word that ends the FROM list is never an alias ("FROM T UNION SELECT ...")
    const QStringList nextStops = {"LEFT", "RIGHT", "FULL", "OUTER", "INNER", "JOIN", ",", "WHERE", "ORDER", "GROUP", "HAVING", "ON", ";", "INTO", "UNION"};
    QStringList commaStops = nextStops;
    commaStops.removeAll(QStringLiteral("ON"));
    const QStringList joinWords = {"LEFT", "RIGHT", "FULL", "OUTER", "INNER", "JOIN", "(", ")"};
    const QStringList joinStops = {"LEFT", "RIGHT", "FULL", "OUTER", "INNER", "JOIN", ",", "WHERE", "ORDER", "GROUP", "HAVING", "(", ")", "ON", ";"};
    const QStringList listEnd = {"WHERE", "ORDER", "HAVING", "GROUP", "UNION", ";", "INTO"};
    KStringList* aliases = AliasList();
    // The table at index i and its alias; answers the index of the last token consumed
    auto entry = [&](int i, const QStringList& stops) {
        const QString table = t[i]->GetValue();
        QString alias = table;
        if (i + 1 < t.Count() && !Is(t[i + 1], stops) && TokenCouldBeIdentifier(t[i + 1])) {
            alias = t[i + 1]->GetValue();
            ++i;
        }
        aliases->SetValue(alias, table);
        return i;
    };
    int from = start;
    while (from < t.Count()) {
        int f = -1;
        // The ";" the scan starts at is the end of the statement before
        for (int i = from; i < t.Count(); ++i) {
            if (Is(t[i], "FROM")) {
                f = i;
                break;
            }
            if (Is(t[i], ";") && i > from) break;
        }
        if (f < 0) return;
        int i = f + 1;
        int restart = -1;
        while (i < t.Count()) {
            if (Is(t[i], listEnd)) {
                restart = i;
                break;
            }
            i = entry(i, nextStops);
            while (i + 2 < t.Count() && Is(t[i + 1], ",")) i = entry(i + 2, commaStops);
            if (i + 1 < t.Count() && Is(t[i + 1], joinWords)) {
                int j = i + 1;
                while (j < t.Count() && Is(t[j], joinWords)) ++j;
                if (j >= t.Count()) return;
                i = entry(j, joinStops);
            }
            ++i;
        }
        // The scan starts again at the token that ended the list (a later FROM of a union or a
        // subquery); a ";" ends the statement and the scan
        if (restart < 0 || Is(t[restart], ";")) return;
        from = restart;
    }
}

void TIBFSQLInsight::ColumnList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    auto* trigger = Supports<IKLR_Trigger>(r.Object);
    auto* procedure = Supports<IKLR_StoredProcedure>(r.Object);
    if (trigger) {
        if (StartsWith(r.Caret, "OLD.") || StartsWith(r.Caret, "NEW."))
            SetTokenToPreFilter(r.Caret, *r.PreFilter, *r.PreFilterPos, spmNormal);
        if (IKLR_Relation* relation = trigger->GetRelation())
            if (TKLR_InterfaceList* columns = relation->GetColumns())
                for (int i = 0; i < columns->Count(); ++i)
                    if (auto* c = Supports<IKLR_Column>(columns->Get(i))) {
                        items.Add(QStringLiteral("~NEW.") + c->GetName() + QStringLiteral("~|") + c->GetDatatypeStringFull(), c);
                        items.Add(QStringLiteral("~OLD.") + c->GetName() + QStringLiteral("~|") + c->GetDatatypeStringFull(), c);
                    }
        items.CustomSort(SQLInsightResultSort);
    }
    if (procedure) {
        if (StartsWith(r.Caret, ":")) SetTokenToPreFilter(r.Caret, *r.PreFilter, *r.PreFilterPos, spmNormal);
        AddDeclaredVariables(r, QStringLiteral(":"));
        AddProcedureParameters(r, procedure);
        items.CustomSort(SQLInsightResultSort);
    }

    KStringList* aliases = AliasList();
    aliases->Clear();
    // The scan reads the statement at the caret: in a routine from the nearest ";" or "BEGIN",
    // in a script from the nearest ";", so that another statement's tables are not offered
    int start = 0;
    for (int i = r.Index; i >= 0; --i)
        if (Is((*r.Tokens)[i], ";") || (r.Object && Is((*r.Tokens)[i], "BEGIN"))) {
            start = i;
            break;
        }
    AliasScan(r, start);

    TKLR_InterfaceList* relations = r.Schema ? r.Schema->GetRelations() : nullptr;
    if (!relations) return;
    QList<IKLR_Relation*> gathered;
    for (int i = aliases->Count() - 1; i >= 0; --i)
        if (auto* rel = Supports<IKLR_Relation>(relations->ByName(aliases->ValueFromIndex(i), QString(), true)))
            if (!gathered.contains(rel)) gathered.append(rel);
    if (gathered.isEmpty()) return;

    const TTokenString& t = *r.Tokens;
    bool afterClause = false;
    for (const QString& w : kClauseWords) afterClause = afterClause || IsAfter(t, w, r.Index, kStopWords);
    bool beforeClause = !m_rules.ClauseBounds;
    for (const QString& w : kClauseWords) beforeClause = beforeClause || IsBefore(t, w, r.Index, kStopWords, true);
    if (IsAfter(t, QStringLiteral("JOIN"), r.Index, kStopWords) && beforeClause && (Is(r.Caret, kJoinWords) || Is(r.Previous, kJoinWords)) &&
        !afterClause) {
        for (IKLR_Relation* rel : gathered) {
            auto* table = Supports<IKLR_Table>(rel);
            TKLR_InterfaceList* keys = table ? table->GetForeignKeyConstraints() : nullptr;
            if (!keys) continue;
            for (int k = 0; k < keys->Count(); ++k) {
                auto* fk = Supports<IKLR_ForeignKeyConstraint>(keys->Get(k));
                if (!fk) continue;
                bool referencedGathered = false;
                for (IKLR_Relation* other : gathered)
                    referencedGathered = referencedGathered || other->GetName().compare(fk->GetRefRelationName(), Qt::CaseInsensitive) == 0;
                if (!referencedGathered) continue;
                const KStringList* referring = fk->GetReferringColumnNames();
                items.Add(u'~' + QStringLiteral("%1 -> %2 ~| (%3)").arg(rel->GetName(), fk->GetRefRelationName(),
                                                                         referring ? referring->Lines().join(u',') : QString()),
                          fk);
            }
        }
    }

    for (int i = 0; i < aliases->Count(); ++i) {
        auto* rel = Supports<IKLR_Relation>(relations->ByName(aliases->ValueFromIndex(i), QString(), true));
        if (!rel) continue;
        const QString alias = aliases->Names(i);
        const QString prefix = aliases->Count() == 1 && alias == aliases->ValueFromIndex(i) ? QString() : alias;
        if (TKLR_InterfaceList* columns = rel->GetColumns())
            for (int c = 0; c < columns->Count(); ++c)
                if (auto* column = Supports<IKLR_Column>(columns->Get(c)))
                    items.Add(u'~' + (prefix.isEmpty() ? QString() : prefix + u'.') + column->GetName() + QStringLiteral("~|") +
                                  column->GetDatatypeStringFull(),
                              column);
    }
    items.CustomSort(SQLInsightResultSort);

    QStringList previousWords = kSelectListWords + kConditionWords;
    previousWords << QStringLiteral("ON");
    if (Is(r.Previous, previousWords) && !Is(r.Caret, {"SELECT", "WHERE", "BY", "AND", "OR"}) &&
        r.Caret->GetTokenType() != TokenTypes::Symbol)
        SetTokenToPreFilter(r.Caret, *r.PreFilter, *r.PreFilterPos, spmNormal);
}

void TIBFSQLInsight::DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items,
                                          QPoint caret, bool&, bool&, QString& preFilter, QPoint& preFilterPos,
                                          IKLR_BaseInterface* object) {
    std::unique_ptr<TTokenString> tokens(GetTokens(lines.join(u'\n')));
    const TTokenString& t = *tokens;
    StatementType = stUnknown;
    if (t.Count() > 0) {
        if (Is(t[0], "SELECT")) StatementType = stSelect;
        else if (Is(t[0], "DELETE")) StatementType = stDelete;
        else if (t.Count() > 1 && Is(t[0], "INSERT") && Is(t[1], "INTO")) StatementType = stInsert;
        else if (Is(t[0], "UPDATE")) StatementType = stUpdate;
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
    auto caretOrPrevious = [&](const QStringList& words) { return Is(caretToken, words) || Is(previous, words); };
    auto distance = [&](const char* word) { return IsEqualAndHasDistanceFromCurrent(caretToken, {QLatin1String(word)}); };
    auto preFilterCaret = [&] { SetTokenToPreFilter(caretToken, preFilter, preFilterPos, spmNormal); };
    auto* procedure = Supports<IKLR_StoredProcedure>(object);
    auto* trigger = Supports<IKLR_Trigger>(object);
    IKLR_Schema* schema = r.Schema;
    auto addList = [&](TKLR_InterfaceList* list) {
        if (!list) return;
        for (int i = 0; i < list->Count(); ++i)
            if (auto* o = Supports<IKLR_SchemaObject>(list->Get(i)))
                items.Add(u'~' + o->GetQualifiedName() + u'~', o);
    };
    auto sortByText = [&] {
        items.CustomSort([](const TSQLInsightItems& l, int i, int j) { return l.Strings(i).compare(l.Strings(j), Qt::CaseInsensitive); });
    };

    // 1. Variables after INTO in a procedure
    if (procedure && after("INTO") && !after("INSERT") && (!m_rules.ClauseBounds || before("DO", true)) &&
        (caretOrPrevious({",", "INTO"}) || StartsWith(caretToken, ":"))) {
        if (Is(previous, {",", "INTO"})) preFilterCaret();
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
    if (trigger && (StartsWith(caretToken, "OLD.") || StartsWith(caretToken, "NEW."))) return ColumnList(r);
    // 6. Tables after FROM or JOIN
    if (after("FROM") && after("SELECT") &&
        (!m_rules.ClauseBounds || beforeAny({"WHERE", "ORDER", "GROUP"}, false) || before("HAVING", true)) &&
        (Is(caretToken, ",") || distance("JOIN") || distance("FROM") || Is(previous, {",", "JOIN", "FROM"}))) {
        if (Is(previous, {",", "JOIN", "FROM", "INTO"})) preFilterCaret();
        if (schema) {
            addList(schema->GetRelations());
            if (TKLR_InterfaceList* procedures = schema->GetStoredProcedures())
                for (int i = 0; i < procedures->Count(); ++i) {
                    auto* p = Supports<IKLR_StoredProcedure>(procedures->Get(i));
                    if (p && p->GetIsSelectable())
                        items.Add(u'~' + p->GetQualifiedName() + u'~' + p->GetProcedureDef(false).left(40), p);
                }
        }
        sortByText();
        return;
    }
    // 7. Table of INSERT, DELETE or UPDATE
    if ((after("INSERT") && (distance("INTO") || Is(previous, "INTO"))) ||
        (after("DELETE") && (distance("FROM") || Is(previous, "FROM"))) || distance("UPDATE") || Is(previous, "UPDATE")) {
        if (Is(previous, {"INTO", "FROM", "UPDATE"})) preFilterCaret();
        if (schema) addList(schema->GetRelations());
        sortByText();
        return;
    }
    // 8. Generators
    const bool genAtCaret = Is(caretToken, "(") && Is(previous, "GEN_ID");
    const bool genTyped = Is(previous, "(") && Is(r.BeforePrevious, "GEN_ID");
    if (genAtCaret || genTyped) {
        if (genTyped) preFilterCaret();
        if (TKLR_InterfaceList* sequences = schema ? schema->GetSequences() : nullptr)
            for (int i = 0; i < sequences->Count(); ++i)
                if (auto* o = Supports<IKLR_SchemaObject>(sequences->Get(i)); o && o->GetObjectType() == otSequence)
                    items.Add(u'~' + o->GetQualifiedName() + u'~', o);
        return;
    }
    // 9. Exceptions
    if (distance("EXCEPTION") || Is(previous, "EXCEPTION")) {
        if (Is(previous, "EXCEPTION")) preFilterCaret();
        if (schema) addList(schema->GetExceptions());
        return;
    }
    // 10. Procedures to execute
    const bool procAtCaret = distance("PROCEDURE") && Is(previous, "EXECUTE");
    const bool procTyped = Is(previous, "PROCEDURE") && Is(r.BeforePrevious, "EXECUTE");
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
    if (Is(previous, {"DROP", "ALTER"}) && Is(caretToken, kinds) && HasDistanceFromCurrent(caretToken)) kind = caretToken;
    else if (Is(r.BeforePrevious, {"DROP", "ALTER"}) && Is(previous, kinds)) {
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
