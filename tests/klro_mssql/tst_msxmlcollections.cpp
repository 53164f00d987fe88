// SQL Server 2005 XML schema collections with their namespaces (the CREATE statement from both
// documents, quotes doubled; a failed namespace read read again), the reader with its narrowed
// load and name list; collations from 2000, the cursor's parameter check back after a read
// that fails.
#include <gtest/gtest.h>

#include "MSColumnsSupport.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMSSQLXMLSchemaCollection.h"

using mscols::ItemsOf;
using mscols::TServer;

namespace {

// The tests use this text in two ways: as the expected log entry after KReplay::Normalized, and as
// the key under which an error reply is registered. A change to the reader's SQL must be made here
// too, or the error reply is no longer met. 65536 is the id the Orders collection is listed with.
const char* const kNamespacesOfOrders =
    "SELECT xsc.name , xsc.xml_collection_id as id, snam.name as xmlschemaname, XML_SCHEMA_NAMESPACE(schema_name(xsc.schema_id), xsc.name, "
    "snam.name) as schema_def FROM sys.xml_schema_collections AS xsc join sys.xml_schema_namespaces as snam on snam.xml_collection_id = "
    "xsc.xml_collection_id WHERE schema_name(xsc.schema_id) <> 'sys' and schema_name(xsc.schema_id) = 'sales' and xsc.xml_collection_id = 65536";
// The two colons belong to the function call. A cursor that looks for named parameters can take a
// colon for the start of one, which is why the tests below also look at the parameter check after
// this statement has run.
const char* const kCollations = "select name from ::fn_helpcollations()";

// Written without surrounding white space, so it can stand for the trimmed text both in the CREATE
// statement and in the SetXML checks.
const char* const kDocA =
    "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:a\"><xsd:element name=\"a\" type=\"xsd:string\"/></xsd:schema>";
// Holds one plain apostrophe, in it's. The test doubles it when it builds the expected literal, so
// the statement must read it''s.
const char* const kDocBQuoted =
    "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:b\"><xsd:element name=\"b\" fixed=\"it's\"/></xsd:schema>";

// Looks the name up in the schema's list and goes through GetImplementor to the concrete class.
// The result is null both for an unlisted name and for an object of another class, so callers
// assert on it before use.
TMSSQLXMLSchemaCollection* ListedCollection(TMSSQLSchema& schema, const char* name) {
    IKLR_BaseInterface* o = schema.GetXMLSchemaCollections()->ByName(QString::fromLatin1(name), QString(), false);
    return o ? dynamic_cast<TMSSQLXMLSchemaCollection*>(o->GetImplementor()) : nullptr;
}

// A reply that carries an error text and no rows; the caller registers it for one statement with
// OnSql.
klrreplay::Reply ErrorReply(const char* message) {
    klrreplay::Reply r;
    r.Errors << QString::fromLatin1(message);
    return r;
}

}  // namespace

TEST(MSSQLXMLSchemaCollections, TwoNamespacesInOneCreateStatement) {
    TServer server("ms2005.replay", "xml_collections.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    TMSSQLXMLSchemaCollection* orders = ListedCollection(*schema, "Orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetID(), 65536);
    EXPECT_EQ(orders->GetDropSQL(), QStringLiteral("DROP XML SCHEMA COLLECTION sales.Orders"));
    EXPECT_TRUE(orders->GetCanDrop());
    // The listing and the property checks above may have logged statements. Clearing here lets the
    // count of 1 below speak for the namespace read alone.
    server.replay->ClearLog();
    TKLR_InterfaceList* xml = orders->GetXMLSchemas();
    ASSERT_EQ(xml->Count(), 2);
    EXPECT_EQ(xml->Get(0)->GetName(), QStringLiteral("urn:a"));
    EXPECT_EQ(xml->Get(1)->GetName(), QStringLiteral("urn:b"));
    EXPECT_EQ(xml->Get(0)->GetObjectType(), otXMLSchema);
    // Filling the text from the server must not count as an edit, otherwise a freshly read schema
    // would look modified.
    EXPECT_TRUE(xml->Get(0)->IsClean());
    // read once
    EXPECT_EQ(orders->GetXMLSchemas(), xml);
    ASSERT_EQ(server.replay->Statements().size(), 1);
    EXPECT_EQ(klrreplay::KReplay::Normalized(server.replay->Statements()[0]), QString::fromLatin1(kNamespacesOfOrders));
    // both documents trimmed, one after the other, the quote in the second doubled
    const QString create = QStringLiteral("CREATE XML SCHEMA COLLECTION sales.Orders AS\r\n  N'") + QString::fromLatin1(kDocA) +
                           QString::fromLatin1(kDocBQuoted).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
    // The whole list is compared, so an extra item or a different line break fails as well. With
    // meoScript the same statement is followed by the GO separator on its own line.
    EXPECT_EQ(ItemsOf(orders->ExtractDDL({})), QStringList{QStringLiteral("Create XML Schema Collection: ") + create});
    EXPECT_EQ(ItemsOf(orders->ExtractDDL({meoScript})), QStringList{QStringLiteral("Create XML Schema Collection: ") + create + QStringLiteral("\r\nGO\r\n")});
    // never altered
    EXPECT_EQ(ItemsOf(orders->ExtractDDL({meoModified})), QStringList());

    // a schema's text: the same text trimmed changes nothing
    auto* a = dynamic_cast<TMSSQLXMLSchema*>(xml->Get(0)->GetImplementor());
    // Two spaces in front and a line break behind are trimmed off before the comparison, which
    // leaves exactly kDocA, so the object stays clean. The shorter text set next differs after
    // trimming and marks it changed.
    a->SetXML(QStringLiteral("  ") + QString::fromLatin1(kDocA) + QStringLiteral("\r\n"));
    EXPECT_TRUE(a->IsClean());
    a->SetXML(QStringLiteral("<xsd:schema/>"));
    EXPECT_TRUE(a->IsChanged());
}

// A read that failed kept its (part-filled) list, which later calls served as whole: the CREATE
// statement then lost the collection's schemas
TEST(MSSQLXMLSchemaCollections, AFailedNamespaceReadIsReadAgain) {
    TServer server("ms2005.replay", "xml_collections.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    TMSSQLXMLSchemaCollection* orders = ListedCollection(*schema, "Orders");
    ASSERT_NE(orders, nullptr);
    // The collection has to be found before this point, while the fixture still answers the
    // listing. From here on the namespace query is answered with the error.
    server.replay->Reset();
    server.replay->OnSql(QString::fromLatin1(kNamespacesOfOrders), ErrorReply("The connection was lost."));
    EXPECT_THROW(orders->GetXMLSchemas(), Exception);
    // The exception must not leave the collection's cursor open, since the same object is read
    // again below.
    EXPECT_FALSE(orders->Getq()->GetActive());
    server.replay->Reset();
    server.replay->Load(QStringLiteral("klro_mssql/fixtures/xml_collections.replay"));
    // Two entries show that the failed call left no list behind to be served again. The CREATE
    // statement is built from the same schemas, so urn:b, the second one, would be missing from it
    // after a partial read.
    ASSERT_EQ(orders->GetXMLSchemas()->Count(), 2);
    EXPECT_TRUE(orders->GetCreateSQL().contains(QLatin1String("urn:b")));
}

TEST(MSSQLXMLSchemaCollections, TheReaderWithItsNarrowedLoadAndNames) {
    TServer server("ms2005.replay", "xml_collections.replay");
    auto schema = server.NewSchema(QStringLiteral("sales"));
    // The full listing is done first and gives one collection, so the log cleared next holds
    // nothing but the narrowed load.
    ASSERT_EQ(schema->GetXMLSchemaCollections()->Count(), 1);
    server.replay->ClearLog();
    schema->LoadSchemaObject(QStringLiteral("sales.Notes"), otXMLSchemaCollection);
    ASSERT_EQ(server.replay->Statements().size(), 1);
    // Only the end of the statement is compared: the schema filter stays and a condition on the
    // qualified name is added, here 'sales.Notes'.
    EXPECT_TRUE(klrreplay::KReplay::Normalized(server.replay->Statements()[0])
                    .endsWith(QStringLiteral("where schema_name(schema_id) = 'sales' AND (schema_name(schema_id) + '.' + name) = 'sales.Notes'")));
    // Notes was not in the first listing's single entry; finding it now shows that the narrowed
    // load added it to the schema's list.
    TMSSQLXMLSchemaCollection* notes = ListedCollection(*schema, "Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetID(), 65537);
    KStringList names;
    schema->GetObjectNames(otXMLSchemaCollection, names);
    // Notes is in the loaded list by now, yet the names hold only sales.Orders, so the name list
    // is not simply a copy of the loaded objects.
    EXPECT_EQ(names.Lines(), QStringList{QStringLiteral("sales.Orders")});
    // none before 2005, nothing asked
    for (const char* version : {"ms65.replay", "ms2000.replay"}) {
        SCOPED_TRACE(version);
        // The same collections fixture is loaded for the older versions, so an empty list comes
        // from the version and not from a lack of answers. The empty log shows that the version is
        // tested before anything is sent.
        TServer older(version, "xml_collections.replay");
        auto s = older.NewSchema();
        EXPECT_EQ(s->GetXMLSchemaCollections()->Count(), 0);
        EXPECT_EQ(older.replay->Statements(), QStringList());
    }
}

TEST(MSSQLCollations, ReadFrom2000NotBefore) {
    {
        // The inner block ends this server and its schema before the loop below sets up others.
        TServer server("ms2000.replay", "collations.replay");
        auto schema = server.Schema<mstest::TOpenSchema>();
        server.replay->ClearLog();
        TKLR_InterfaceList* collations = schema->GetCollations();
        ASSERT_EQ(collations->Count(), 2);
        EXPECT_EQ(collations->Get(0)->GetName(), QStringLiteral("Latin1_General_CI_AS"));
        EXPECT_EQ(collations->Get(1)->GetName(), QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));
        EXPECT_EQ(server.replay->Statements(), QStringList{QString::fromLatin1(kCollations)});
        // The statement runs with the outcome checked here: whatever the read does to the
        // parameter check, it is on again afterwards.
        EXPECT_TRUE(schema->Getq()->GetParamCheck());
    }
    // Both versions before 2000 get the collations fixture as well, so zero entries and an empty
    // log mean the query was held back.
    for (const char* version : {"ms65.replay", "ms70.replay"}) {
        SCOPED_TRACE(version);
        TServer server(version, "collations.replay");
        auto schema = server.NewSchema();
        EXPECT_EQ(schema->GetCollations()->Count(), 0);
        EXPECT_EQ(server.replay->Statements(), QStringList());
    }
}

// A failed read left the schema's one cursor without its parameter check for every later read
TEST(MSSQLCollations, AFailedReadClosesTheCursorAndRestoresItsParameterCheck) {
    // The collations fixture is loaded only at the end of the test; until then the collation query
    // meets the error reply.
    TServer server("ms2000.replay", "ids.replay");
    auto schema = server.Schema<mstest::TOpenSchema>();
    server.replay->OnSql(QString::fromLatin1(kCollations), ErrorReply("Invalid object name 'fn_helpcollations'."));
    // The check at the end proves a restored setting only if the setting was on before the read.
    ASSERT_TRUE(schema->Getq()->GetParamCheck());
    // A try block in place of EXPECT_THROW, because the message is examined too: the server's own
    // text has to reach the caller.
    try {
        schema->GetCollations();
        FAIL() << "the error did not come out";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("fn_helpcollations")));
    }
    EXPECT_FALSE(schema->Getq()->GetActive());
    EXPECT_TRUE(schema->Getq()->GetParamCheck());
    // and read again when asked again
    server.replay->Reset();
    server.replay->Load(QStringLiteral("klro_mssql/fixtures/collations.replay"));
    // The failed read must not leave an empty list in the schema, or this call would return it
    // without asking the server.
    EXPECT_EQ(schema->GetCollations()->Count(), 2);
}
