// SQL Server 2005 synonyms: the target text and extended text, CREATE and DROP SYNONYM, the
// checks, copies; multi-part base names split at the points outside brackets and quotes; the
// reader with its narrowed load and name list, none before 2005; the target resolved in the
// own schema, in another schema of the session, and not at all when missing.
#include <gtest/gtest.h>

#include "KlrGuiTestSupport.h"
#include "MSColumnsSupport.h"
#include "uKLR_InterfaceList.h"
#include "uMSSQLSynonym.h"

using mscols::ItemsOf;
using mscols::MessagesOf;
using mscols::TServer;

namespace {

// Synonyms are released through FreeObject and not by a plain delete; unique_ptr does not call
// this for a null pointer.
struct FreeSynonym {
    void operator()(TMSSQLSynonym* o) const { FreeObject(o); }
};
using SynonymPtr = std::unique_ptr<TMSSQLSynonym, FreeSynonym>;

// The 2005 server with a session of the database shop holding the schemas sales and dbo
struct TSynonymServer : TServer {
    // Built on the connection of the base class, which is constructed before this member and
    // destroyed after it.
    IPtr<klrtest::TTestDatabaseSession> session;
    explicit TSynonymServer(const char* version = "ms2005.replay") : TServer(version, "synonyms.replay"), session(new klrtest::TTestDatabaseSession(connection.get())) {
        session->Name = QStringLiteral("shop");
        session->Fill = [](TKLR_InterfaceList* schemas) {
            for (const char* name : {"sales", "dbo"}) {
                auto* s = new TMSSQLSchema;
                s->SetName(QString::fromLatin1(name));
                schemas->Add(s);
            }
        };
        // Called for its effect: the schema list is built now, and clearing the log afterwards
        // lets each test's log begin with its own statements.
        session->GetSchemas();
        replay->ClearLog();
    }
    // The result of the lookup is used unchecked, so only the two names added by the constructor,
    // sales and dbo, may be asked for.
    TMSSQLSchema* Schema(const char* name) {
        return dynamic_cast<TMSSQLSchema*>(session->GetSchemas()->ByName(QString::fromLatin1(name), QString(), false)->GetImplementor());
    }
};

// Goes through GetAliasses, so the first use on a schema can send the query for the list. Null for
// an absent name is a result the tests rely on to show that a synonym was left out.
TMSSQLSynonym* ListedSynonym(TMSSQLSchema* schema, const char* name) {
    IKLR_BaseInterface* o = schema->GetAliasses()->ByName(QString::fromLatin1(name), QString(), false);
    return o ? dynamic_cast<TMSSQLSynonym*>(o->GetImplementor()) : nullptr;
}

SynonymPtr NewSynonym(TMSSQLSchema* schema, const char* name, const char* server, const char* database, const char* refSchema, const char* object,
                      TKLR_ObjectType type = otTable) {
    SynonymPtr s(dynamic_cast<TMSSQLSynonym*>(schema->CreateSchemaObject(otAlias)->GetImplementor()));
    s->SetName(QString::fromUtf8(name));
    s->SetRefServerName(QString::fromUtf8(server));
    s->SetRefDatabaseName(QString::fromUtf8(database));
    s->SetRefSchemaName(QString::fromUtf8(refSchema));
    // The type has to be set before the name, because a change of type empties the object's name;
    // the other way round the name just given could be lost.
    s->SetRefObjectType(type);
    s->SetRefObjectName(QString::fromUtf8(object));
    return s;
}

}  // namespace

TEST(MSSQLSynonyms, MultiPartNamesSplitOutsideBracketsAndQuotes) {
    // A doubled closing mark stands for one and keeps the part open: in [a]].b].c the ]] is a
    // bracket in the name, so the first point still belongs to it and the parts are a].b and c. An
    // omitted middle part stays as an empty entry, so db..T has three parts and the object's name
    // is still the third.
    const struct {
        const char* name;
        QStringList parts;
    } cases[] = {
        {"[dbo].[T]", {QStringLiteral("dbo"), QStringLiteral("T")}},
        {"[my.db].[dbo].[T]", {QStringLiteral("my.db"), QStringLiteral("dbo"), QStringLiteral("T")}},
        {"[srv].[db].[dbo].[a]]b]", {QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("dbo"), QStringLiteral("a]b")}},
        {"[a]].b].c", {QStringLiteral("a].b"), QStringLiteral("c")}},
        {"\"dbo\".\"Order \"\"x\"\"\"", {QStringLiteral("dbo"), QStringLiteral("Order \"x\"")}},
        {"dbo.T", {QStringLiteral("dbo"), QStringLiteral("T")}},
        // the default schema left out
        {"db..T", {QStringLiteral("db"), QString(), QStringLiteral("T")}},
        {"T", {QStringLiteral("T")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MSSQLNameParts(QString::fromUtf8(c.name)), c.parts);
    }
}

TEST(MSSQLSynonyms, TargetTextsAndStatements) {
    TSynonymServer server;
    TMSSQLSchema* sales = server.Schema("sales");
    // The database is written only when it is neither empty nor the session's own shop, but a
    // named server brings all four parts back, since its shop is a different database. The last
    // column holds the same parts without brackets and without doubling, as in my]db.d]bo.a]b.
    const struct {
        const char* server;
        const char* database;
        const char* schema;
        const char* object;
        const char* target;
        const char* extended;
    } cases[] = {
        {"", "shop", "dbo", "Orders", "[dbo].[Orders]", "dbo.Orders"},
        {"", "", "dbo", "Orders", "[dbo].[Orders]", "dbo.Orders"},
        {"", "other", "dbo", "Orders", "[other].[dbo].[Orders]", "other.dbo.Orders"},
        {"link1", "other", "dbo", "Orders", "[link1].[other].[dbo].[Orders]", "link1.other.dbo.Orders"},
        // a linked server's database named like this one is still the linked server's
        {"link1", "shop", "dbo", "Orders", "[link1].[shop].[dbo].[Orders]", "link1.shop.dbo.Orders"},
        // a "]" in a part doubled
        {"", "my]db", "d]bo", "a]b", "[my]]db].[d]]bo].[a]]b]", "my]db.d]bo.a]b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        SynonymPtr s = NewSynonym(sales, "syn", c.server, c.database, c.schema, c.object);
        EXPECT_EQ(s->TargetText(), QString::fromUtf8(c.target));
        EXPECT_EQ(s->GetExtendedText(), QString::fromUtf8(c.extended));
        EXPECT_EQ(s->GetCreateSQL(), QStringLiteral("CREATE SYNONYM sales.syn FOR ") + QString::fromUtf8(c.target));
    }
    // The synonym's own name is quoted only when it needs it and then with double quotes,
    // sales.syn against sales."my syn", while the parts of the target are bracketed in every case.
    SynonymPtr s = NewSynonym(sales, "my syn", "", "other", "dbo", "Orders");
    EXPECT_EQ(s->GetDropSQL(), QStringLiteral("DROP SYNONYM sales.\"my syn\""));
    EXPECT_TRUE(s->GetCanDrop());
    EXPECT_EQ(ItemsOf(s->ExtractDDL({})), QStringList{QStringLiteral("Create Synonym: CREATE SYNONYM sales.\"my syn\" FOR [other].[dbo].[Orders]")});
    // Leaving out the schema affects the synonym's own name only. The target keeps its [dbo],
    // without which it could point to another object.
    EXPECT_EQ(ItemsOf(s->ExtractDDL({meoNoSchema, meoScript})),
              QStringList{QStringLiteral("Create Synonym: CREATE SYNONYM \"my syn\" FOR [other].[dbo].[Orders]\r\nGO\r\n")});
    // SQL Server has no ALTER SYNONYM, so a changed synonym is dropped and created again. The drop
    // must come first to free the name, and each statement gets its own GO.
    EXPECT_EQ(ItemsOf(s->ExtractDDL({meoModified, meoScript})),
              (QStringList{QStringLiteral("Drop Synonym: DROP SYNONYM sales.\"my syn\"\r\nGO\r\n"),
                           QStringLiteral("Create Synonym: CREATE SYNONYM sales.\"my syn\" FOR [other].[dbo].[Orders]\r\nGO\r\n")}));
}

TEST(MSSQLSynonyms, TheFourChecksAndTheObjectTypeChange) {
    TSynonymServer server;
    TMSSQLSchema* sales = server.Schema("sales");
    // Everything that can be missing is missing at once: the checks do not stop at the first
    // finding but report all four, in the order database, schema, type and name.
    SynonymPtr s = NewSynonym(sales, "syn", "link1", "", "", "", otUnknown);
    EXPECT_EQ(MessagesOf(s->SaveMessages()),
              (QStringList{QStringLiteral("E|No database name entered."), QStringLiteral("E|No synonym object schema selected or entered."),
                           QStringLiteral("E|No object type selected."), QStringLiteral("E|No object name selected or entered.")}));
    SynonymPtr ok = NewSynonym(sales, "syn", "", "shop", "dbo", "Orders");
    EXPECT_EQ(MessagesOf(ok->SaveMessages()), QStringList());

    // a stored synonym edited: another type empties the name
    TMSSQLSynonym* two = ListedSynonym(sales, "sTwo");
    ASSERT_NE(two, nullptr);
    // The edits go to a copy, which starts clean; the listed synonym keeps its values until
    // ModifyFromChangedCopy.
    SynonymPtr copy(dynamic_cast<TMSSQLSynonym*>(two->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetRefObjectType(), otTable);
    EXPECT_EQ(copy->GetRefObjectName(), QStringLiteral("Orders"));
    EXPECT_EQ(copy->GetRefDatabaseName(), QStringLiteral("shop"));
    EXPECT_TRUE(copy->IsClean());
    // Done before the new name is set below, as vOrders would otherwise be emptied along with the
    // old name.
    copy->SetRefObjectType(otView);
    EXPECT_EQ(copy->GetRefObjectName(), QString());
    EXPECT_TRUE(copy->IsChanged());
    copy->SetRefObjectName(QStringLiteral("vOrders"));
    copy->SetRefDatabaseName(QStringLiteral("other"));
    copy->SetRefServerName(QStringLiteral("link1"));
    // Carries the type, the name, the database and the server over to the listed object, whose
    // target now has all four parts because a server is named.
    two->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(two->GetRefObjectType(), otView);
    EXPECT_EQ(two->GetRefObjectName(), QStringLiteral("vOrders"));
    EXPECT_EQ(two->TargetText(), QStringLiteral("[link1].[other].[dbo].[vOrders]"));
}

TEST(MSSQLSynonyms, TheReaderSplitsBracketedPartsAndSkipsUnknownTargets) {
    TSynonymServer server;
    TMSSQLSchema* sales = server.Schema("sales");
    TKLR_InterfaceList* list = sales->GetAliasses();
    // the lines as the server receives them, without blanks at their ends
    EXPECT_EQ(server.replay->Statements(),
              QStringList{QStringLiteral("select s.name, s.object_id as id, schema_name(s.schema_id) as schema_name,\r\n"
                                         "s.base_object_name, objectpropertyex(s.object_id, 'BaseType') as base_type\r\n"
                                         "from sys.synonyms s\r\nwhere s.type = 'SN'\r\n and schema_name(s.schema_id) = 'sales'")});
    // The reader leaves no gaps where only the server is absent: a target in the session's own
    // database is listed with shop filled in, and one in the own schema with sales.
    const struct {
        const char* name;
        TKLR_ObjectType type;
        const char* server;
        const char* database;
        const char* schema;
        const char* object;
    } cases[] = {
        {"sFour", otStoredProcedure, "link1", "other", "dbo", "a]b"},
        {"sGone", otTable, "", "shop", "sales", "Gone"},
        {"sOwn", otTable, "", "shop", "sales", "Items"},
        {"sQuoted", otView, "", "shop", "dbo", "Order \"x\""},
        {"sThree", otTable, "", "my.db", "dbo", "Orders"},
        {"sTwo", otTable, "", "shop", "dbo", "Orders"},
    };
    // The number is checked before the names, so a synonym that should have been skipped fails
    // here even though no row mentions it.
    ASSERT_EQ(list->Count(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMSSQLSynonym* s = ListedSynonym(sales, c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetRefObjectType(), c.type);
        EXPECT_EQ(s->GetRefServerName(), QString::fromUtf8(c.server));
        EXPECT_EQ(s->GetRefDatabaseName(), QString::fromUtf8(c.database));
        EXPECT_EQ(s->GetRefSchemaName(), QString::fromUtf8(c.schema));
        EXPECT_EQ(s->GetRefObjectName(), QString::fromUtf8(c.object));
        EXPECT_EQ(s->GetOwnerName(), QStringLiteral("sales"));
        // Filling in the values read must not count as an edit, or a synonym nobody touched would
        // appear as changed.
        EXPECT_TRUE(s->IsClean());
    }
    // The reader undoubles the bracket and the writer doubles it again: the name is held as a]b
    // and goes out as [a]]b].
    EXPECT_EQ(ListedSynonym(sales, "sFour")->GetCreateSQL(), QStringLiteral("CREATE SYNONYM sales.sFour FOR [link1].[other].[dbo].[a]]b]"));
    EXPECT_EQ(ListedSynonym(sales, "sQueue"), nullptr);
    EXPECT_EQ(ListedSynonym(sales, "sNoTarget"), nullptr);

    server.replay->ClearLog();
    // The narrowed load adds a condition on schema and name joined by a point, so one synonym is
    // fetched and joins the list that is already there.
    sales->LoadSchemaObject(QStringLiteral("sales.sNew"), otAlias);
    ASSERT_EQ(server.replay->Statements().size(), 1);
    EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0])
                    .endsWith(QStringLiteral("and schema_name(s.schema_id) = 'sales' AND (schema_name(s.schema_id) + '.' + s.name) = 'sales.sNew'")));
    ASSERT_NE(ListedSynonym(sales, "sNew"), nullptr);
    EXPECT_EQ(ListedSynonym(sales, "sNew")->GetRefDatabaseName(), QStringLiteral("shop"));
    // The names come from a reply of their own and not from the objects loaded above: two are
    // listed here although the schema holds more.
    KStringList names;
    sales->GetObjectNames(otAlias, names);
    EXPECT_EQ(names.Lines(), (QStringList{QStringLiteral("sales.sFour"), QStringLiteral("sales.sOwn")}));
}

TEST(MSSQLSynonyms, TargetsResolvedInTheOwnSchemaAndAnotherOne) {
    TSynonymServer server;
    TMSSQLSchema* sales = server.Schema("sales");
    TMSSQLSchema* dbo = server.Schema("dbo");
    IKLR_BaseInterface* items = sales->GetTables()->ByName(QStringLiteral("Items"), QString(), false);
    IKLR_BaseInterface* orders = dbo->GetTables()->ByName(QStringLiteral("Orders"), QString(), false);
    // Both tables must exist before the comparisons below, which would otherwise hold with null on
    // either side.
    ASSERT_NE(items, nullptr);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(ListedSynonym(sales, "sOwn")->GetRefObject(), items);
    EXPECT_EQ(ListedSynonym(sales, "sTwo")->GetRefObject(), orders);
    // missing from its own schema: no object, as for another schema
    EXPECT_EQ(ListedSynonym(sales, "sGone")->GetRefObject(), nullptr);
    SynonymPtr missingElsewhere = NewSynonym(sales, "syn", "", "shop", "dbo", "Nothing");
    EXPECT_EQ(missingElsewhere->GetRefObject(), nullptr);
    SynonymPtr noSuchSchema = NewSynonym(sales, "syn", "", "shop", "nobody", "Orders");
    EXPECT_EQ(noSuchSchema->GetRefObject(), nullptr);
    // another database or another server: never resolved
    EXPECT_EQ(ListedSynonym(sales, "sThree")->GetRefObject(), nullptr);
    EXPECT_EQ(ListedSynonym(sales, "sFour")->GetRefObject(), nullptr);
    // The schema and the object both exist in this session, so the server's name alone has to
    // prevent the match.
    SynonymPtr linked = NewSynonym(sales, "syn", "link1", "shop", "dbo", "Orders");
    EXPECT_EQ(linked->GetRefObject(), nullptr);
}

TEST(MSSQLSynonyms, NoneBefore2005) {
    for (const char* version : {"ms65.replay", "ms2000.replay"}) {
        SCOPED_TRACE(version);
        TServer server(version, "synonyms.replay");
        auto schema = server.NewSchema();
        EXPECT_EQ(schema->GetAliasses()->Count(), 0);
        // An empty log shows that the version is decided before any query; sys.synonyms exists
        // only from 2005 on, and asking an older server would raise an error.
        EXPECT_EQ(server.replay->Statements(), QStringList());
    }
}
