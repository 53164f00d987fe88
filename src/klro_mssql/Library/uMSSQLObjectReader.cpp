// The schema's readers of defaults, rules, extended procedures, synonyms, XML schema
// collections and collations per server version, the single defaults, rules, synonyms and
// collections by their owner-qualified names, and their name lists.
//
// Rows that repeat a listed default, rule or extended procedure are skipped; the rows of the
// text of a default or rule read in the same statement (a text longer than one syscomments
// row) are joined in the order the server gives them.
#include <QtCore/QHash>

#include "uKLR_CatalogueRead.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLDefaultRule.h"
#include "uMSSQLExtendedProcedure.h"
#include "uMSSQLSchema.h"
#include "uMSSQLSynonym.h"
#include "uMSSQLXMLSchemaCollection.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

// The statement is left open after its where clause, so that a narrowing condition and an order
// can be added. ReadDefaultsOrRules takes its columns by name, so every version must deliver id,
// name, owner_name and default_value.
QStringList DefaultListLines(TVersion version, const QString& schemaName) {
    if (version == vSQL6_5)
        return {QStringLiteral("select o.id, o.name, user_name(o.uid) as owner_name, c.text as default_value from sysobjects o  join syscomments c on "
                               "(o.id = c.id) where o.sysstat & 0xf = 6 and o.name not like '#%' and o.category & 0x0800 = 0  ")};
    // A column's default constraint is also an object of type D, but has its table as parent;
    // parent_obj = 0 keeps only the free-standing defaults. READPAST passes over rows that another
    // transaction has locked instead of waiting for them.
    if (version < vSQL9)
        return {QStringLiteral("select o.id, o.name, user_name(o.uid) as owner_name, c.text as default_value from sysobjects o with (readpast) join "
                               "syscomments c on (o.id = c.id) where o.type = 'D' and o.parent_obj = 0 ")};
    // Here sys.sql_modules holds the whole text in one row, so no parts need joining. The list is
    // also limited to this schema, while the older versions return the defaults of all owners in
    // the database.
    return {QStringLiteral("select o.name, o.object_id as id, schema_name(o.schema_id) as owner_name, "),
            QStringLiteral("source.definition as default_value "),
            QStringLiteral("from sys.objects o "),
            QStringLiteral("join sys.sql_modules source on (source.object_id = o.object_id) "),
            QStringLiteral("where o.type = 'D' "),
            QStringLiteral("and parent_object_id = 0 "),
            QStringLiteral("and schema_name(o.schema_id) = %1 ").arg(SQLQuotedString(schemaName))};
}

// Has the shape of DefaultListLines, with the text under the name rule_source, which is the column
// ReadDefaultsOrRules asks for when it is not reading defaults.
QStringList RuleListLines(TVersion version, const QString& schemaName) {
    if (version == vSQL6_5)
        return {QStringLiteral("select o.id, o.name, user_name(o.uid) as owner_name, c.text as rule_source from sysobjects o join syscomments c on "
                               "(o.id = c.id) where o.type = 'R'  ")};
    if (version < vSQL9)
        return {QStringLiteral("select o.id, o.name, user_name(o.uid) as owner_name, c.text as rule_source from sysobjects o with (readpast) join "
                               "syscomments c on (o.id = c.id) where o.type = 'R' and o.parent_obj = 0 ")};
    return {QStringLiteral("select o.object_id as id, o.name, schema_name(o.schema_id) as owner_name, "),
            QStringLiteral("source.definition as rule_source "),
            QStringLiteral("from sys.objects o "),
            QStringLiteral("join sys.sql_modules source on (source.object_id = o.object_id) "),
            QStringLiteral("where o.type = 'R' "),
            QStringLiteral("and schema_name(o.schema_id) = %1 ").arg(SQLQuotedString(schemaName))};
}

// Before 2005 the tables are named with master.dbo, so the result does not depend on the current
// database, and the DLL name is the text in syscomments. From 2005 on the catalogue view has a
// dll_name column and the rows are limited to this schema.
QStringList ExtendedProcedureListLines(TVersion version, const QString& schemaName) {
    if (version == vSQL6_5)
        return {QStringLiteral("select o.name, o.id, dll.text as dll_name from master.dbo.sysobjects o join master.dbo.syscomments dll on (dll.id = "
                               "o.id)where o.type = 'X 'and o.name not like '#%'")};
    if (version < vSQL9)
        return {QStringLiteral("select o.name, o.id, dll.text as dll_name from master.dbo.sysobjects o with (readpast) join master.dbo.syscomments dll "
                               "on (dll.id = o.id) where (OBJECTPROPERTY(o.id, N'IsExtendedProc') = 1)  and o.name not like N'#%' ")};
    return {QStringLiteral("select o.name, o.object_id as id, o.dll_name "), QStringLiteral("from sys.extended_procedures o "),
            QStringLiteral("where schema_name(o.schema_id) = %1 ").arg(SQLQuotedString(schemaName))};
}

// The narrowing line of a default or rule read by its owner-qualified name
QString DefaultRuleCondition(TVersion version, TKLR_ObjectType objectType, const QString& name) {
    // The line begins with AND and so can only follow a where clause. The name is compared as one
    // string of owner, point and name, without delimiters: for dbo.d1 on 2000 the line is AND
    // (user_name(o.uid) + '.' + o.name) = 'dbo.d1'.
    QString line;
    if (version == vSQL9) line = objectType == otDefault ? QStringLiteral("and (schema_name(o.schema_id) + '.' + o.name) = ")
                                                         : QStringLiteral("AND (schema_name(o.schema_id) + '.' + o.name) = ");
    else line = QStringLiteral("AND (user_name(o.uid) + '.' + o.name) = ");
    return line + SQLQuotedString(name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Defaults and rules

void TMSSQLSchema::ReadDefaultsOrRules(TKLR_ObjectType objectType, const QStringList& lines) {
    const bool defaults = objectType == otDefault;
    TKLR_InterfaceList* list = List(defaults ? lkDefaults : lkRules);
    const QString textColumn = defaults ? QStringLiteral("default_value") : QStringLiteral("rule_source");
    // the objects this statement made: a later row of one of them is the next part of its text
    QHash<int64_t, TMSSQLTextObject*> made;
    const auto fill = [&](TKLR_Cursor* q) {
        const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
        const QString text = q->GetFieldAsStringByName(textColumn);
        // This test must come before the one against the list. An object made by this statement is
        // already in the list, so the other test would drop the second part of its text. With two
        // rows for id 5, the first makes the object and the second is appended to it.
        if (TMSSQLTextObject* o = made.value(id)) {
            o->AppendLoadedText(text);
            return;
        }
        // An object listed before this statement began is left as it is. It never enters "made",
        // so all its rows end here and its text is not lengthened a second time.
        if (list && list->ByID(id)) return;
        // The cast gives both branches a common type; pointers to the two sibling classes do not
        // convert to each other.
        TMSSQLTextObject* o = defaults ? static_cast<TMSSQLTextObject*>(new TMSSQLDefault) : new TMSSQLRule;
        o->SetSchema(this);
        o->Loading();
        o->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        o->SetID(id);
        // Must stay after SetSchema, which on a schema of several writes the schema's name as
        // owner. On older servers the row is what tells whose object it is, as one read covers all
        // owners.
        o->SetOwnerName(q->GetFieldAsStringByName(QStringLiteral("owner_name")));
        if (defaults) static_cast<TMSSQLDefault*>(o)->SetDefaultValue(text);
        else static_cast<TMSSQLRule*>(o)->SetRuleSource(text);
        o->Loaded();
        // Remembered by id, not by name, because before 2005 two owners can each have an object of
        // the same name.
        made.insert(id, o);
        if (list) list->Add(o);
    };
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, fill); }, [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

namespace {

// Before 2005 a text longer than one syscomments row comes in several, joined in their order
QString TextRowOrder(TVersion version, bool list) {
    // One row holds the whole text on 2005, and its query has no syscomments to sort by, so a
    // single object needs no order at all.
    if (version == vSQL9) return list ? QStringLiteral("order by o.name") : QString();
    // Two objects named d with two text rows each may come mixed: part 1 of both, then part 2 of
    // both. That does no harm, because the rows are matched by id and the parts of each object
    // still arrive in ascending colid. The blank before the second "order" keeps it apart from the
    // condition line, which ends in a closing quote.
    return list ? QStringLiteral("order by o.name, c.colid") : QStringLiteral(" order by c.colid");
}

}  // namespace

// The order is the last line, after the complete where clause. Objects already in the list are
// kept, so this adds what is missing and does not refresh the rest.
void TMSSQLSchema::DoGetDefaults() { ReadDefaultsOrRules(otDefault, DefaultListLines(m_version, GetName()) << TextRowOrder(m_version, true)); }

void TMSSQLSchema::DoGetRules() { ReadDefaultsOrRules(otRule, RuleListLines(m_version, GetName()) << TextRowOrder(m_version, true)); }

void TMSSQLSchema::DoLoadDefault(const QString& name) {
    TKLR_Schema::DoLoadDefault(name);
    // The condition has to stand between the open where clause and the order. The name must carry
    // its owner, as ObjectNamesQuery returns it; a plain d1 would match nothing. If the list still
    // holds the object when its row arrives, the row is skipped.
    ReadDefaultsOrRules(otDefault, DefaultListLines(m_version, GetName()) << DefaultRuleCondition(m_version, otDefault, name)
                                                                         << TextRowOrder(m_version, false));
}

void TMSSQLSchema::DoLoadRule(const QString& name) {
    TKLR_Schema::DoLoadRule(name);
    // The rule's text parts are sorted by colid alone, since the condition leaves the rows of one
    // owner and name.
    ReadDefaultsOrRules(otRule, RuleListLines(m_version, GetName()) << DefaultRuleCondition(m_version, otRule, name)
                                                                   << TextRowOrder(m_version, false));
}

// ---------------------------------------------------------------------------------------------
// Extended procedures

void TMSSQLSchema::DoGetExternalFunctions() {
    // only master has them
    if (!SupportsObjectType(otExternalFunction)) return;
    TKLR_InterfaceList* list = List(lkExternalFunctions);
    const auto fill = [&](TKLR_Cursor* q) {
        const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
        // A further row for a procedure finds the object that the first one added and is dropped,
        // so the DLL name is that of the first row. Nothing is joined here, unlike the texts of
        // defaults and rules.
        if (list && list->ByID(id)) return;
        auto* procedure = new TMSSQLExtendedProcedure;
        procedure->SetSchema(this);
        procedure->Loading();
        procedure->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        procedure->SetID(id);
        procedure->SetDLLName(q->GetFieldAsStringByName(QStringLiteral("dll_name")));
        procedure->Loaded();
        if (list) list->Add(procedure);
    };
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), ExtendedProcedureListLines(m_version, GetName()) << QStringLiteral("order by o.name"), fill); },
                      [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

// ---------------------------------------------------------------------------------------------
// Synonyms

void TMSSQLSchema::ReadSynonyms(const QString& condition) {
    // The query uses sys.synonyms, which older servers do not have, so this return has to come
    // before any statement is run.
    if (!SupportsObjectType(otAlias)) return;
    TKLR_InterfaceList* list = List(lkAliasses);
    // Stands in for the database where a synonym's base name gives none; it is empty when the
    // schema has no session.
    const QString sessionDatabase = GetSession() ? GetSession()->GetName() : QString();
    QStringList lines = {QStringLiteral("select s.name, s.object_id as id, schema_name(s.schema_id) as schema_name,"),
                         QStringLiteral("s.base_object_name, objectpropertyex(s.object_id, 'BaseType') as base_type"),
                         QStringLiteral("from sys.synonyms s"), QStringLiteral("where s.type = 'SN'"),
                         QStringLiteral(" and schema_name(s.schema_id) = %1 ").arg(SQLQuotedString(GetName()))};
    // An empty condition reads all synonyms of the schema. Any other must start with AND and use
    // the alias s.
    if (!condition.isEmpty()) lines << condition;
    const auto fill = [&](TKLR_Cursor* q) {
        const TKLR_ObjectType type = MSSynonymTypeToKLRObjectType(q->GetFieldAsStringByName(QStringLiteral("base_type")).trimmed());
        // Base types without an entry in SynonymTargetType are left out, for example a CLR
        // procedure, whose type is PC. So is a synonym whose base object the server cannot
        // resolve, as its base type is null.
        if (type == otUnknown) return;
        const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
        if (list && list->ByID(id)) return;
        // from the right: object, schema, database (the session's when not named), server
        QStringList parts = MSSQLNameParts(q->GetFieldAsStringByName(QStringLiteral("base_object_name")));
        // takeLast needs a list that is not empty, so the base name must give at least one part.
        // Taking from the end lets short names work: dbo.t gives object t and schema dbo, and the
        // database is the session's.
        const QString object = parts.takeLast();
        const QString schema = parts.isEmpty() ? QString() : parts.takeLast();
        const QString database = parts.isEmpty() ? sessionDatabase : parts.takeLast();
        // What is left after three parts have been taken is the server. For srv.db.dbo.t that is
        // srv; for db.dbo.t nothing is left and the server name stays empty.
        const QString server = parts.join(QLatin1Char('.'));
        auto* synonym = new TMSSQLSynonym;
        // Gives the synonym its owner too, through TMSSQLSchemaObject::SetSchema, which is why no
        // owner is set from the row although the query returns schema_name.
        synonym->SetSchema(this);
        synonym->Loading();
        synonym->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        synonym->SetID(id);
        synonym->SetRefObjectType(type);
        synonym->SetRefObjectName(object);
        synonym->SetRefSchemaName(schema);
        synonym->SetRefDatabaseName(database);
        synonym->SetRefServerName(server);
        synonym->Loaded();
        if (list) list->Add(synonym);
    };
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, fill); }, [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

void TMSSQLSchema::DoGetAliasses() { ReadSynonyms(QString()); }

void TMSSQLSchema::DoLoadAlias(const QString& name) {
    TKLR_Schema::DoLoadAlias(name);
    // Added to the schema condition that is already in the statement, so a name qualified with
    // another schema finds no row.
    ReadSynonyms(QStringLiteral("AND (schema_name(s.schema_id) + '.' + s.name) = ") + SQLQuotedString(name));
}

// ---------------------------------------------------------------------------------------------
// XML schema collections

void TMSSQLSchema::ReadXMLSchemaCollections(const QString& condition) {
    if (!SupportsObjectType(otXMLSchemaCollection)) return;
    TKLR_InterfaceList* list = List(lkXMLSchemaCollections);
    // The catalogue view is read without an alias, so a condition passed in must name its columns
    // bare, unlike the one for synonyms, which needs the prefix s.
    QStringList lines = {QStringLiteral("select xml_collection_id as id, "), QStringLiteral("name "),
                         QStringLiteral("from sys.xml_schema_collections "),
                         QStringLiteral("where schema_name(schema_id) = %1 ").arg(SQLQuotedString(GetName()))};
    if (!condition.isEmpty()) lines << condition;
    const auto fill = [&](TKLR_Cursor* q) {
        auto* collection = new TMSSQLXMLSchemaCollection;
        collection->SetSchema(this);
        collection->Loading();
        collection->SetName(q->GetFieldAsStringByName(QStringLiteral("name")));
        collection->SetID(q->GetFieldAsInt64ByName(QStringLiteral("id")));
        collection->Loaded();
        if (list) list->Add(collection);
    };
    KLR_ReadCommitted([&] { KLR_ForEachRow(Getq(), lines, fill); }, [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

void TMSSQLSchema::DoGetXMLSchemaCollections() { ReadXMLSchemaCollections(QString()); }

void TMSSQLSchema::DoLoadXMLSchemaCollection(const QString& name) {
    TKLR_Schema::DoLoadXMLSchemaCollection(name);
    // The qualified name is compared inside the statement's own schema condition; as a literal it
    // has its quotes doubled, so a name with an apostrophe stays one string.
    ReadXMLSchemaCollections(QStringLiteral("AND (schema_name(schema_id) + '.' + name) = ") + SQLQuotedString(name));
}

// ---------------------------------------------------------------------------------------------
// Collations

void TMSSQLSchema::DoGetCollations() {
    if (!SupportsFeature(msfCollations)) return;
    TKLR_InterfaceList* list = List(lkCollations);
    TKLR_Cursor* q = Getq();
    // Remembered before it is changed, so that the cursor gets back the setting it had and not a
    // fixed one. The check is off for this statement, whose text has a double colon before the
    // function name.
    const bool paramCheck = q->GetParamCheck();
    q->SetParamCheck(false);
    const auto fill = [&](TKLR_Cursor* row) {
        auto* collation = new TMSSQLCollation;
        collation->SetSchema(this);
        collation->Loading();
        // The function is asked for names alone, so a collation gets no identifier and cannot be
        // matched by one.
        collation->SetName(row->GetFieldAsStringByName(QStringLiteral("name")));
        collation->Loaded();
        if (list) list->Add(collation);
    };
    KLR_ReadCommitted([&] { KLR_ForEachRow(q, {QStringLiteral("select name from ::fn_helpcollations()")}, fill); },
                      [&] {
                          // The cursor is closed before its setting is put back, so the change
                          // cannot touch the statement still open on it. Restoring it more than
                          // once does no harm, since the saved value does not change.
                          CloseAndCommit();
                          q->SetParamCheck(paramCheck);
                      },
                      [&] { CloseAndRollback(); },
                      // the cursor serves every later read: its check comes back also after an error
                      [&] { q->SetParamCheck(paramCheck); });
}

// ---------------------------------------------------------------------------------------------
// Name lists

QString TMSSQLSchema::ObjectNamesQuery(TKLR_ObjectType objectType) {
    // Used only by the queries on the sys views, which are limited to one schema. The older
    // queries cover every owner in the database and return the owner in front of the name, as in
    // dbo.d1, the form that DoLoadDefault and DoLoadRule compare with.
    const QString schema = SQLQuotedString(GetName());
    switch (objectType) {
    case otDefault:
        // The tests match those of DefaultListLines, so that the names offered are those of
        // objects the reader would also load; a change to one belongs in the other. In a LIKE
        // pattern two percent signs match the same as one.
        if (m_version == vSQL6_5)
            return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects where type = 'D' and sysstat & 0xf = 6 and name not like "
                                  "'#%%' and category & 0x0800 = 0 ");
        if (m_version < vSQL9)
            return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects with (readpast) where type = 'D' and parent_obj = 0  ");
        // The schema name is put in as a finished literal, with its quotes. It is inserted in a
        // single pass, so a percent sign within the name is not taken for another placeholder.
        return QStringLiteral("select schema_name(schema_id) + '.' + name as name from sys.objects where type = 'D' and parent_object_id = 0 and "
                              "schema_name(schema_id) = %1 ")
            .arg(schema);
    case otRule:
        if (m_version == vSQL6_5) return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects where type = 'R' ");
        if (m_version < vSQL9)
            return QStringLiteral("select user_name(uid) + '.' + name as name from sysobjects with (readpast) where type = 'R' and parent_obj = 0 ");
        return QStringLiteral("select schema_name(schema_id) + '.' + name as name from sys.objects where type = 'R' and parent_object_id = 0 and "
                              "schema_name(schema_id) = %1 ")
            .arg(schema);
    // only 2005 has them
    case otAlias:
        // A synonym whose base object cannot be resolved has a null BaseType and is not offered,
        // just as ReadSynonyms does not load it.
        return QStringLiteral("select schema_name(schema_id) + '.' + name from sys.synonyms where  objectpropertyex(object_id, 'BaseType') is not "
                              "null and schema_name(schema_id) = %1  ")
            .arg(schema);
    case otXMLSchemaCollection:
        return QStringLiteral("select schema_name(schema_id) + '.' + name from sys.xml_schema_collections where schema_name(schema_id) = %1  ").arg(schema);
    // An empty text tells the caller that there is no name query for this kind. None of the
    // queries above sorts its rows, so a caller that needs an order has to make it.
    default: return QString();
    }
}
