/*
 * Fills the completion list for a SQL Server statement at the caret. DoGetCodeInsightItems splits
 * the text into tokens, has CaretContext fill a request with the caret's surroundings, then tests
 * the possible places in a fixed order and hands the request to the first list method that fits.
 * The list methods add items written "~name~definition", narrowed to one schema where the
 * prefilter names it, and sort them. The database and the cached relations are members set for one
 * call only, and AllObjects and AliasRelation depend on them.
 */
#include "uMSQLSQLInsight.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLModule.h"
#include "uMSSQLTokenizer.h"
#include "uTokenizer.h"

namespace klrms {

namespace {

const QStringList kSelectListWords = {",", "SELECT", "(", "+"};
const QStringList kConditionWords = {",", "WHERE", "BY", "(", "AND", "OR", "=", "<=", "<>", ">=", "<", ">", "BETWEEN"};
const QStringList kJoinWords = {"ON", "AND", "OR", "=", "<=", "<>", ">=", "(", "<", ">"};
const QStringList kClauseWords = {"WHERE", "GROUP", "ORDER", "HAVING"};
// Holds every word of the three lists above, since ColumnList serves the select list, the
// conditions and the joins with this one list.
const QStringList kColumnPrefilterWords = {",", "SELECT", "(", "+", "WHERE", "BY", "AND", "OR", "=", "<=", "<>", ">=", "<", ">", "ON", "BETWEEN"};
// INDEX is the last, untested branch in DropAlterList, so a kind added here without a branch of
// its own there would list indexes.
const QStringList kKinds = {"PROCEDURE", "TABLE", "VIEW", "FUNCTION", "TRIGGER", "INDEX"};

// A missing schema or missing options count as a database without multiple schemas.
bool HasSchemas(IKLR_Schema* schema) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feMultipleSchemas);
}

// The definition is cut to its first 40 characters to keep the entry short.
void AddRoutineItem(TSQLInsightItems& items, IKLR_SchemaObject* routine, const QString& definition) {
    items.Add(u'~' + routine->GetQualifiedName() + u'~' + definition.left(40), routine);
}

void AddSchemaItems(TKLR_InterfaceList* schemas, TSQLInsightItems& items) {
    for (int i = 0; schemas && i < schemas->Count(); ++i)
        if (IKLR_BaseInterface* s = schemas->Get(i)) items.Add(u'~' + s->GetName() + u'~', s);
}

}  // namespace

// Splits at points outside delimiters, so "[dbo].[a.b]" has the two parts "[dbo]" and "[a.b]", and
// each is unquoted on its own.
QString MSInsightUnquoteName(const QString& name) {
    // the parts, a point inside a delimited part kept in it
    QStringList parts;
    QString part;
    QChar end;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!end.isNull()) {
            part += c;
            if (c == end) {
                // A doubled closing delimiter is part of the name. Both characters are kept,
                // because the part is still in its delimited form until MSUnquoteName gets it.
                if (i + 1 < name.size() && name.at(i + 1) == end) part += name.at(++i);
                else end = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('.')) {
            parts << part;
            part.clear();
            continue;
        }
        // A delimiter counts only as the first character of a part; further on it is an ordinary
        // character.
        if (part.isEmpty() && c == QLatin1Char('[')) end = QLatin1Char(']');
        else if (part.isEmpty() && c == QLatin1Char('"')) end = QLatin1Char('"');
        part += c;
    }
    parts << part;
    // Empty parts stay in place, so "db..t" keeps both its points.
    for (QString& p : parts)
        if (!p.isEmpty()) p = MSUnquoteName(p);
    return parts.join(QLatin1Char('.'));
}

struct TMSSQLSQLInsight::TRequest : TSQLInsight::TCaretContext {
    IKLR_Database* Database = nullptr;
    bool MultipleSchemas = false;
    // the caret is in a join condition: foreign keys between the tables are offered
    bool Joins = false;
    // The schema a point in the prefilter names: Qualified when there is one, Found when the
    // database has it
    bool Qualified = false;
    IKLR_Schema* Found = nullptr;
    // Null without a database or a session, which is why the loops over it test the list first.
    TKLR_InterfaceList* Schemas() const {
        IKLR_DatabaseSession* session = Database ? Database->GetSession() : nullptr;
        return session ? session->GetSchemas() : nullptr;
    }
    // After the prefilter is set: the schema its text before the first point names
    void QualifiedSchema() {
        Qualified = false;
        Found = nullptr;
        // Without a point, or without multiple schemas, the request stays unqualified and the
        // callers offer the objects of the whole database.
        if (!MultipleSchemas || !PreFilter->contains(QLatin1Char('.'))) return;
        // Set before the name is looked up, so callers can tell an unknown schema (Qualified
        // without Found) from no schema at all.
        Qualified = true;
        const QString part = GetPartBefore(QLatin1Char('.'), Caret->GetValue());
        if (part.isEmpty()) return;
        const QString name = MSUnquoteName(part);
        TKLR_InterfaceList* schemas = Schemas();
        for (int i = 0; schemas && i < schemas->Count(); ++i)
            if (auto* s = Supports<IKLR_Schema>(schemas->Get(i)); s && s->GetName().compare(name, Qt::CaseInsensitive) == 0) Found = s;
    }
};

TMSSQLSQLInsight::TMSSQLSQLInsight() = default;
TMSSQLSQLInsight::~TMSSQLSQLInsight() = default;

void TMSSQLSQLInsight::CreateTokenizer() {
    // Made at the first request and kept for later ones; GetTokens only gives it new text.
    if (!m_tokenizer) m_tokenizer = TTokenizer::Create<TMSSQLSQLTokenizer>();
}

TTokenString* TMSSQLSQLInsight::GetTokens(const QString& text) {
    CreateTokenizer();
    m_tokenizer->SetCurrentData(text);
    // The caller owns the result. Whitespace and comments are left out so that the token before
    // the caret is a real word or sign.
    return new TTokenString(*m_tokenizer, {tsoSkipWhitespace, tsoSkipComment});
}

QString TMSSQLSQLInsight::RemovePrefilterQuotes(const QString& text) {
    QString s = TSQLInsight::RemovePrefilterQuotes(text);
    // Each bracket is removed on its own, since a name still being typed has only the opening one:
    // "[ord" becomes "ord".
    if (s.startsWith(QLatin1Char('['))) s.remove(0, 1);
    if (s.endsWith(QLatin1Char(']'))) s.chop(1);
    return s;
}

IInterfaceList TMSSQLSQLInsight::AllObjects(TKLR_ObjectType type) const {
    // Without a database the answer is an empty list and not null, so callers can count it
    // untested.
    return m_database ? m_database->GetAllObjects(type) : IInterfaceList(new TInterfaceList);
}

IKLR_Relation* TMSSQLSQLInsight::AliasRelation(IKLR_Schema*, const QString& table) {
    if (table.isEmpty()) return nullptr;
    // Fetched at the first alias and kept for the rest of the request, as one statement may ask
    // for several tables.
    if (!m_relations) m_relations = AllObjects(otRelation);
    const QString name = MSInsightUnquoteName(table);
    // The name is tried as a search name first and as a plain name second; null when neither is
    // found or the object is no relation.
    IKLR_BaseInterface* found = IList_BySearchName(m_relations.get(), name, false);
    if (!found) found = IList_ByName(m_relations.get(), name, false);
    return Supports<IKLR_Relation>(found);
}

const TSQLInsight::TAliasScanWords& TMSSQLSQLInsight::AliasScanWords() {
    static const TAliasScanWords words = [] {
        // A copy of the standard words, extended once. Transact-SQL statements may follow each
        // other without ";", so the block words have to end a table list as well.
        TAliasScanWords w = StandardAliasScanWords();
        const QStringList blocks = {"BEGIN", "END", "ELSE", "GO", "RETURN"};
        w.NextStops << blocks;
        w.CommaStops << blocks;
        w.JoinStops << blocks;
        w.ListEnd << blocks;
        return w;
    }();
    return words;
}

QString TMSSQLSQLInsight::AliasQualifier(const QString& alias, const QString&) { return GetPartAfter(QLatin1Char('.'), alias); }

QString TMSSQLSQLInsight::JoinReferencedName(IKLR_ForeignKeyConstraint* fk) {
    const QString name = fk->GetRefRelationName();
    // With several schemas the referenced table keeps its qualified name; otherwise only the part
    // after the point is offered.
    return HasSchemas(fk->GetSchema()) ? name : GetPartAfter(QLatin1Char('.'), name);
}

void TMSSQLSQLInsight::ColumnList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    // When the request carries a procedure or a function, its parameters go in before the columns
    // of the statement's tables.
    if (auto* procedure = Supports<IKLR_StoredProcedure>(r.Object)) {
        for (int i = 0; i < procedure->GetParamCount(); ++i)
            if (IKLR_RoutineParameter* p = procedure->GetParameter(i)) {
                AddColumnItem(items, QString(), p->GetName(), p->GetDatatypeStringFull(), p);
                items.CustomSort(SQLInsightResultSort);
            }
    } else if (auto* function = Supports<IKLR_StoredFunction>(r.Object)) {
        for (int i = 0; i < function->GetInputCount(); ++i)
            if (IKLR_RoutineParameter* p = function->GetInputParameter(i)) {
                AddColumnItem(items, QString(), p->GetName(), p->GetDatatypeStringFull(), p);
                items.CustomSort(SQLInsightResultSort);
            }
    }
    // The statement of the caret: from the nearest ";" before it, in a routine's or trigger's
    // editor also from its BEGIN
    AliasColumnsThenPrefilter(r, r.Object != nullptr, r.Joins, QString(), kColumnPrefilterWords);
}

void TMSSQLSQLInsight::TableList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    // Has to run before Qualified and Found are read, here and in the other list methods.
    r.QualifiedSchema();
    if (r.Qualified) {
        // After a schema the database does not have the list stays empty; offering all objects
        // would ignore what was typed.
        if (r.Found) {
            AddObjectItems(r.Found->GetRelations(), items);
            if (TKLR_InterfaceList* functions = r.Found->GetStoredFunctions())
                for (int i = 0; i < functions->Count(); ++i)
                    if (auto* f = Supports<IKLR_StoredFunction>(functions->Get(i)); f && f->GetIsSelectable()) AddRoutineItem(items, f, f->GetFunctionDef(false));
        }
    } else {
        // With no schema named, every relation and selectable function is offered by qualified
        // name, and the schemas themselves where there are several.
        IInterfaceList relations = AllObjects(otRelation);
        for (int i = 0; i < relations->Count(); ++i)
            if (auto* o = Supports<IKLR_SchemaObject>(relations->Get(i))) items.Add(u'~' + o->GetQualifiedName() + u'~', o);
        IInterfaceList functions = AllObjects(otStoredFunction);
        for (int i = 0; i < functions->Count(); ++i)
            if (auto* f = Supports<IKLR_StoredFunction>(functions->Get(i)); f && f->GetIsSelectable()) AddRoutineItem(items, f, f->GetFunctionDef(false));
        if (r.MultipleSchemas) AddSchemaItems(r.Schemas(), items);
    }
    items.CustomSort(SQLInsightResultSort);
}

// Like TableList but without functions, for the places where a statement names the table or view
// it works on.
void TMSSQLSQLInsight::TargetList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    r.QualifiedSchema();
    if (r.Qualified) {
        if (r.Found) AddObjectItems(r.Found->GetRelations(), items);
    } else {
        for (TKLR_ObjectType type : {otTable, otView}) {
            IInterfaceList list = AllObjects(type);
            for (int i = 0; i < list->Count(); ++i)
                if (auto* o = Supports<IKLR_SchemaObject>(list->Get(i))) items.Add(u'~' + o->GetQualifiedName() + u'~', o);
        }
        if (r.MultipleSchemas) AddSchemaItems(r.Schemas(), items);
    }
    items.CustomSort(SQLInsightResultSort);
}

void TMSSQLSQLInsight::ExecList(TRequest& r) {
    TSQLInsightItems& items = *r.Items;
    // Directly after EXEC the token at the caret is the name being typed. It becomes the prefilter
    // before QualifiedSchema, which looks for the point in it.
    if (TokenIs(r.Previous, {"EXEC", "EXECUTE"})) r.PreFilterCaret();
    r.QualifiedSchema();
    auto add = [&](IInterface* item) {
        // Selectable procedures are left out of this list.
        if (auto* p = Supports<IKLR_StoredProcedure>(item); p && !p->GetIsSelectable()) AddRoutineItem(items, p, p->GetProcedureDef(false));
    };
    if (r.Qualified) {
        TKLR_InterfaceList* procedures = r.Found ? r.Found->GetStoredProcedures() : nullptr;
        for (int i = 0; procedures && i < procedures->Count(); ++i) add(procedures->Get(i));
    } else {
        IInterfaceList procedures = AllObjects(otStoredProcedure);
        for (int i = 0; i < procedures->Count(); ++i) add(procedures->Get(i));
        if (r.MultipleSchemas) AddSchemaItems(r.Schemas(), items);
    }
    items.CustomSort(SQLInsightResultSort);
}

void TMSSQLSQLInsight::DropAlterList(TRequest& r, const TToken* kindToken) {
    TSQLInsightItems& items = *r.Items;
    // In "DROP TABLE cu" the kind is the token before the caret and "cu" becomes the prefilter; in
    // "DROP TABLE" the caret's token is the kind itself and there is no name to filter by yet.
    if (kindToken == r.Previous) r.PreFilterCaret();
    r.QualifiedSchema();
    // a schema the database does not have: the objects of every schema
    IKLR_Schema* schema = r.Found;
    const QString kind = kindToken->GetValueUpperCase();
    // Found is also null when no schema was typed, so both cases list the whole database.
    if (schema) {
        TKLR_InterfaceList* list = kind == QLatin1String("PROCEDURE") ? schema->GetStoredProcedures()
                                   : kind == QLatin1String("TABLE")    ? schema->GetTables()
                                   : kind == QLatin1String("VIEW")     ? schema->GetViews()
                                   : kind == QLatin1String("FUNCTION") ? schema->GetStoredFunctions()
                                   : kind == QLatin1String("TRIGGER")  ? schema->GetTriggers()
                                                                       : schema->GetIndices();
        AddObjectItems(list, items);
    } else {
        const TKLR_ObjectType type = kind == QLatin1String("PROCEDURE") ? otStoredProcedure
                                     : kind == QLatin1String("TABLE")    ? otTable
                                     : kind == QLatin1String("VIEW")     ? otView
                                     : kind == QLatin1String("FUNCTION") ? otStoredFunction
                                     : kind == QLatin1String("TRIGGER")  ? otTrigger
                                                                         : otIndex;
        IInterfaceList list = AllObjects(type);
        for (int i = 0; i < list->Count(); ++i)
            if (auto* o = Supports<IKLR_SchemaObject>(list->Get(i))) items.Add(u'~' + o->GetQualifiedName() + u'~', o);
    }
    // Unlike in the other lists, the schemas are added even after a qualified name.
    if (r.MultipleSchemas) AddSchemaItems(r.Schemas(), items);
    // routine names go in without an opening parenthesis
    StatementType = stDDL;
    items.CustomSort(SQLInsightResultSort);
}

void TMSSQLSQLInsight::DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items,
                                             QPoint caret, bool&, bool&, QString& preFilter, QPoint& preFilterPos,
                                             IKLR_BaseInterface* object) {
    // The request points to tokens in this string, so the string is declared first and outlives
    // it.
    std::unique_ptr<TTokenString> tokens(GetTokens(lines.join(u'\n')));
    StatementType = StatementTypeOfText(*tokens);
    TRequest r;
    if (!CaretContext(database, tokens.get(), items, caret, preFilter, preFilterPos, object, r)) return;
    m_database = database;
    m_relations = IInterfaceList();
    // Clears the members on every way out, the early returns and exceptions included, so neither
    // the database pointer nor the cached relations reach the next request.
    struct TEnd {
        TMSSQLSQLInsight* Self;
        ~TEnd() {
            Self->m_database = nullptr;
            Self->m_relations = IInterfaceList();
        }
    } end{this};
    r.Database = database;
    r.MultipleSchemas = HasSchemas(r.Schema);

    // A trigger's editor: its table's columns in every place
    if (auto* trigger = Supports<IKLR_Trigger>(object))
        if (IKLR_Relation* relation = trigger->GetRelation())
            if (TKLR_InterfaceList* columns = relation->GetColumns())
                for (int i = 0; i < columns->Count(); ++i)
                    if (auto* c = Supports<IKLR_Column>(columns->Get(i))) {
                        AddColumnItem(items, QString(), c->GetName(), c->GetDatatypeStringFull(), c);
                        items.CustomSort(SQLInsightResultSort);
                    }

    // A trigger's columns do not end the search: the tests below still run and add their items to
    // the same list.
    const TToken* previous = r.Previous;
    const bool afterClause = r.AfterAny(kClauseWords);
    const bool inJoin = r.After("JOIN") && r.BeforeAny(kClauseWords, true) && r.CaretOrPrevious(kJoinWords);
    // A condition after WHERE or another clause word wins over an earlier JOIN, and no foreign
    // keys are offered there.
    r.Joins = inJoin && !afterClause;
    // Columns are tested before tables, so in "SELECT a, | FROM t", with the caret at the bar, the
    // comma leads to the column list.
    if ((r.After("SELECT") && r.Before("FROM", false) && r.CaretOrPrevious(kSelectListWords)) ||
        (afterClause && r.CaretOrPrevious(kConditionWords)) || inJoin)
        return ColumnList(r);
    const bool inFromList = r.Before("WHERE", false) || r.Before("ORDER", false) || r.Before("GROUP", false) || r.Before("HAVING", true);
    if (FromListPlace(r, inFromList)) return TableList(r);
    if (StatementTablePlace(r)) return TargetList(r);
    if (r.Distance("EXEC") || r.Distance("EXECUTE") || TokenIs(previous, {"EXEC", "EXECUTE"})) return ExecList(r);
    // First the caret on the kind word itself, then the caret on the name after it. Where nothing
    // fits, the items stay as they are.
    if (TokenIs(previous, {"DROP", "ALTER"}) && IsEqualAndHasDistanceFromCurrent(r.Caret, kKinds)) return DropAlterList(r, r.Caret);
    if (TokenIs(r.BeforePrevious, {"DROP", "ALTER"}) && TokenIs(previous, kKinds)) return DropAlterList(r, previous);
}

}  // namespace klrms
