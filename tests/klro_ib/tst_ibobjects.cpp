// The InterBase object bases: name checks by dialect, the dependency type mapping, identifier
// character tests, the comment-aware text search and the dependency nodes.
#include <gtest/gtest.h>

#include "IBTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "uIBSDependency.h"

using namespace ibtest;

namespace {

// Checks the rules of the InterBase object bases without a server. The first tests run tables of
// cases: a NameCase joins a name, a dialect and the state new or loaded with the message lines
// expected from SaveMessages, and further tables cover character tests, text search and type
// numbers. The view dependency tests use a replayed connection instead, where OnSql ties a query
// text to rows or an error. Its Count tells how often a query ran, and so whether a result was
// kept or fetched again.
struct NameCase {
    const char* name;
    TDialect dialect;
    bool isNew;
    QStringList expected;
};

// The letter before the bar is the kind of message. A reserved word can still be used as a
// delimited identifier in dialect 3, so it gives W; dialect 1 has no delimited identifiers, so the
// same name gives E.
const QString kReservedD3 = QStringLiteral("W|Name \"%1\" is a reserved keyword. Consider using another name.");
const QString kReservedD1 = QStringLiteral("E|Name \"%1\" is a reserved keyword. You must use another name.");
// One text serves both dialects: such a word is only a W in dialect 1 too.
const QString kSqlKeyword = QStringLiteral("W|Name \"%1\" is an SQL-standard keyword. Consider using another name.");
const QString kSpecialD3 = QStringLiteral(
    "W|Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.");
const QString kSpecialD1 = QStringLiteral("E|Name \"%1\" contains special characters. You must use another name.");
const QString kNoAlphaD3 = QStringLiteral("W|Name \"%1\" doesn't start with an alphabetic character - this will result in a "
                                          "delimited identifier. Consider using another name.");
const QString kNoAlphaD1 = QStringLiteral("E|Name \"%1\" doesn't start with an alphabetic character. You must use another name.");

// No case expects more than one finding, even where two might seem to fit: three blanks give only
// the special character line. Keywords match in any case ("select"), while $, _ and digits are
// allowed after the first letter, so EMP$NO_2 gives nothing. Names of loaded objects are not
// questioned: 1ST and SELECT have findings when new and none when loaded.
std::vector<NameCase> NameCases() {
    return {
        {"SELECT", d1, true, {kReservedD1.arg("SELECT")}},
        {"SELECT", d3, true, {kReservedD3.arg("SELECT")}},
        {"select", d3, true, {kReservedD3.arg("select")}},
        {"ABSOLUTE", d1, true, {kSqlKeyword.arg("ABSOLUTE")}},
        {"ABSOLUTE", d3, true, {kSqlKeyword.arg("ABSOLUTE")}},
        {"1ST", d1, true, {kNoAlphaD1.arg("1ST")}},
        {"1ST", d3, true, {kNoAlphaD3.arg("1ST")}},
        {"1ST", d1, false, {}},
        {"1ST", d3, false, {}},
        {"SELECT", d1, false, {}},
        {"", d3, true, {QStringLiteral("E|No name assigned to object.")}},
        {"   ", d1, true, {kSpecialD1.arg("   ")}},
        {"FIRST NAME", d1, true, {kSpecialD1.arg("FIRST NAME")}},
        {"FIRST NAME", d3, true, {kSpecialD3.arg("FIRST NAME")}},
        {"Zürich", d3, true, {kSpecialD3.arg(QStringLiteral("Zürich"))}},
        {"ORDER-LINES", d3, true, {kSpecialD3.arg("ORDER-LINES")}},
        {"_X", d3, true, {kNoAlphaD3.arg("_X")}},
        {"EMPLOYEE", d1, true, {}},
        {"EMP$NO_2", d3, true, {}},
    };
}

}  // namespace

TEST(IBSObjects, NewObjectsGetNameFindingsByDialect) {
    for (const NameCase& c : NameCases()) {
        const QString name = QString::fromUtf8(c.name);
        TIBSDatabase db;
        db.Dialect = c.dialect;
        // A schema object and a plain object run the same checks
        TTestSchemaObject schemaObject;
        schemaObject.SetSchema(&db);
        TTestObject plain;
        plain.Schema = &db;
        // The casts give both objects one pointer type, which the braced list needs.
        for (TKLR_BaseObject* o : {static_cast<TKLR_BaseObject*>(&schemaObject), static_cast<TKLR_BaseObject*>(&plain)}) {
            if (c.isNew) {
                o->New();
                o->SetName(name);
            } else {
                // A name set between Loading and Loaded counts as coming from the catalogue, so
                // the object is not treated as new and the expected list is empty.
                o->Loading();
                o->SetName(name);
                o->Loaded();
            }
            EXPECT_EQ(MessageLines(o->SaveMessages()), c.expected)
                << "name '" << c.name << "' dialect " << (c.dialect == d1 ? 1 : 3) << (c.isNew ? " new" : " loaded") << " "
                << o->ClassName().toStdString();
            // Saving again reports the same findings once
            EXPECT_EQ(MessageLines(o->SaveMessages()).size(), c.expected.size());
        }
    }
}

TEST(IBSObjects, SchemaObjectsAreNamedWithoutQualification) {
    TIBSDatabase db;
    TTestSchemaObject o;
    o.SetSchema(&db);
    o.Loading();
    o.SetName(QStringLiteral("Staff"));
    // The owner is set to show that it does not get into either qualified name.
    o.SetOwnerName(QStringLiteral("SYSDBA"));
    o.Loaded();
    EXPECT_EQ(o.GetQualifiedName(), QStringLiteral("Staff"));
    // Staff has small letters, which an undelimited name would lose to upper case, so the
    // delimited form needs the quotes.
    EXPECT_EQ(o.GetQualifiedDelimitedName(), QStringLiteral("\"Staff\""));
}

TEST(IBSObjects, CharacterTestsOfNames) {
    // Only A to Z in either case count as letters: Zürich starts with one, Über does not. Empty
    // and all-blank names pass as starting with a letter, but " A" does not. Letters, digits, $
    // and _ are ordinary; a blank, a hyphen, a quote or an umlaut is extraordinary.
    struct Case {
        const char* name;
        bool startsWithAlpha, extraOrdinary;
    } cases[] = {
        {"", true, false},        {"   ", true, true},      {"EMP", true, false},   {"emp$1_x", true, false},
        {"1ST", false, false},    {"_X", false, false},     {"$X", false, false},   {" A", false, true},
        {"Zürich", true, true},   {"Über", false, true},    {"A-B", true, true},    {"A\"B", true, true},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(StartsWithAlpha(name), c.startsWithAlpha) << c.name;
        EXPECT_EQ(HasExtraOrdinaryCharacters(name), c.extraOrdinary) << c.name;
    }
}

TEST(IBSObjects, FindsAWordOutsideCommentsAndQuotes) {
    // Positions count from 1 and -1 means not found. In the first case the comment takes 11
    // characters and a blank follows, so BEGIN starts at 13. Case is ignored, and text in comments
    // or in either kind of quotes is passed over; a comment that is never closed hides the rest.
    // The word must be whole, so BEGINNING does not match, and something has to follow it: in
    // "SELECT 1 BEGIN" it ends the text and gives -1.
    struct Case {
        const char* text;
        const char* word;
        int expected;
    } cases[] = {
        {"/* BEGIN */ BEGIN x", "BEGIN", 13},
        {"/* a */ /* BEGIN\r\n */ BEGIN\r\n", "BEGIN", 23},
        {"x -- BEGIN here\nBEGIN x", "BEGIN", 17},
        {"-- BEGIN\r\n  begin\tx", "BEGIN", 13},
        {"'BEGIN ' BEGIN x", "BEGIN", 10},
        {"\"BEGIN \" BEGIN x", "begin", 10},
        {"AS BEGIN(x)", "BEGIN", 4},
        {"BEGINNING BEGIN x", "BEGIN", 11},
        {"SELECT 1 BEGIN", "BEGIN", -1},
        {"/* BEGIN x", "BEGIN", -1},
        {"-- BEGIN x", "BEGIN", -1},
        {"nothing here", "BEGIN", -1},
        {"", "BEGIN", -1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(FindFirstNonCommentOccurence(text, QString::fromUtf8(c.word)), c.expected) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST(IBSObjects, DependencyTypeNumbersMapBothWays) {
    // Numbers without a type of their own here, such as 4, 6 and 8, and the negative -1 give
    // otUnknown rather than an error.
    const std::pair<int, TKLR_ObjectType> numbers[] = {
        {0, otTable},      {1, otView},       {2, otTrigger},  {3, otComputedField},   {4, otUnknown},
        {5, otStoredProcedure}, {6, otUnknown}, {7, otException}, {8, otUnknown},       {10, otIndex},
        {13, otRole},      {14, otSequence},  {15, otExternalFunction}, {16, otUnknown}, {-1, otUnknown},
    };
    for (const auto& [number, type] : numbers) EXPECT_EQ(IBObjectTypeToZNR(number), type) << number;

    klrstub::Stub_IKLR_Table table;
    klrstub::Stub_IKLR_View view;
    klrstub::Stub_IKLR_Trigger trigger;
    klrstub::Stub_IKLR_StoredProcedure procedure;
    klrstub::Stub_IKLR_Exception exception;
    klrstub::Stub_IKLR_Index index;
    klrstub::Stub_IKLR_Role role;
    klrstub::Stub_IKLR_Sequence sequence;
    klrstub::Stub_IKLR_ExternalFunction udf;
    klrstub::Stub_IKLR_Domain domain;
    // This is not a full mirror of the table above. A domain has no number and gives -1, as a null
    // pointer does, and the computed field (3) has no object here.
    const std::pair<IInterface*, int> objects[] = {
        {&table, 0}, {&view, 1}, {&trigger, 2}, {&procedure, 5}, {&exception, 7}, {&index, 10},
        {&role, 13}, {&sequence, 14}, {&udf, 15}, {&domain, -1}, {nullptr, -1},
    };
    for (const auto& [object, number] : objects) EXPECT_EQ(ZNRObjectTypeToIB(object), number) << number;
}

TEST(IBSDependency, ChildItemsAreSortedAndUniqueWithoutRegardToCase) {
    TIBSDependency node(otTable);
    EXPECT_EQ(node.GetObjectType(), otTable);
    EXPECT_EQ(node.GetConstraintType(), ctUnknown);
    EXPECT_TRUE(node.GetChildItems()->IsEmpty());
    // The first spelling wins: ID keeps out id, and PRICE keeps out price. Five calls therefore
    // leave three items, in alphabetical order and not in the order of the calls.
    for (const char* item : {"PRICE", "ID", "id", "Amount", "price"}) node.AddChildItem(QString::fromLatin1(item));
    EXPECT_EQ(node.GetChildItems()->Lines(), (QStringList{"Amount", "ID", "PRICE"}));
    node.SetDependencySchemaName(QStringLiteral("OTHER"));
    // The name set just before is not kept: the getter still gives an empty string.
    EXPECT_EQ(node.GetDependencySchemaName(), QString());
    node.SetConstraintType(ctCheckConstraint);
    EXPECT_EQ(node.GetConstraintType(), ctCheckConstraint);
    EXPECT_NE(Supports<IKLR_Dependency>(static_cast<IKLR_BaseInterface*>(&node)), nullptr);
    try {
        node.GetCurrentSchema();
        // Reached only if the call returns; without it a missing exception would go unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TIBSDependency does not support calls to GetCurrentSchema"));
    }
}

// The base relation of a view that the schema does not list becomes a table, quotes in the
// view's name are doubled in the catalogue queries, and each query ends its transaction
TEST(IBSDBObject, ViewDependsOnItsRelationsAndDomains) {
    ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"));
    TIBSDatabase db;
    db.SetConnection(rdb.connection.get());
    // Empties the log after connecting, so that the counts below cover only the queries of the
    // view.
    rdb.replay->ClearLog();

    // The replies are bound to the query text, so this must match what the view sends, with
    // O'HARE_V written as O''HARE_V. Dependent type 1 is a view.
    const QString own = QStringLiteral(
        "select rdb$depended_on_name, rdb$field_name, rdb$depended_on_type from rdb$dependencies "
        "where rdb$dependent_name = 'O''HARE_V' and rdb$dependent_type = 1");
    klrreplay::ResultSet ownRows;
    ownRows.Columns = {{"RDB$DEPENDED_ON_NAME", ftString, 31, 0}, {"RDB$FIELD_NAME", ftString, 31, 0},
                       {"RDB$DEPENDED_ON_TYPE", ftSmallint, 0, 0}};
    // The padded and the plain EMPLOYEE must become one entry, so names are trimmed before they
    // are compared. A null field name means the relation as a whole and adds no child item. Type 5
    // is a stored procedure.
    ownRows.Rows = {{"EMPLOYEE   ", "LAST_NAME  ", 0}, {"EMPLOYEE", "FIRST_NAME", 0}, {"EMPLOYEE", QVariant(), 0},
                    {"GET_RATE", QVariant(), 5}};
    rdb.replay->OnSql(own, ownRows);
    const QString relations =
        QStringLiteral("select rdb$relation_name from rdb$view_relations where rdb$view_name = 'O''HARE_V' order by 1");
    klrreplay::ResultSet relationRows;
    relationRows.Columns = {{"RDB$RELATION_NAME", ftString, 31, 0}};
    // EMPLOYEE is already known from the first query and must not appear twice. RDB$DATABASE is
    // new, and its repeated row must also give a single entry.
    relationRows.Rows = {{"EMPLOYEE      "}, {"RDB$DATABASE"}, {"RDB$DATABASE"}};
    rdb.replay->OnSql(relations, relationRows);
    const QString domains = QStringLiteral(
        "select f.rdb$field_name from rdb$relation_fields rf join rdb$fields f on (rf.rdb$field_source = f.rdb$field_name) "
        "and rf.rdb$relation_name = 'O''HARE_V' and not f.rdb$field_name like 'RDB$%' order by 1");
    klrreplay::ResultSet domainRows;
    domainRows.Columns = {{"RDB$FIELD_NAME", ftString, 31, 0}};
    domainRows.Rows = {{"DNAME"}, {"DNAME"}, {"AMOUNT"}};
    rdb.replay->OnSql(domains, domainRows);
    // The schema's relation list, which the analysis looks the base relations up in, is empty
    rdb.NoRelations(db);

    TTestView view;
    view.SetSchema(&db);
    view.Loading();
    view.SetName(QStringLiteral("O'HARE_V"));
    view.Loaded();
    EXPECT_TRUE(view.GetCanHaveDependsOn());
    EXPECT_TRUE(view.GetCanHaveDependencies());
    TKLR_InterfaceList* list = view.GetDependsOn();
    QStringList got;
    for (int i = 0; i < list->Count(); ++i) {
        auto* d = Supports<IKLR_Dependency>(list->Get(i));
        ASSERT_NE(d, nullptr);
        // Flattens an entry to name:type:children, for example EMPLOYEE, the number of otTable and
        // FIRST_NAME,LAST_NAME, so that one comparison covers the whole list.
        got << QStringLiteral("%1:%2:%3").arg(d->GetName()).arg(int(d->GetObjectType())).arg(d->GetChildItems()->Lines().join(","));
    }
    // Ten rows from three queries become five entries. They are in order of name, with the domains
    // first, although the domain rows come from a query of their own; the child items are sorted
    // as well.
    EXPECT_EQ(got, (QStringList{QStringLiteral("AMOUNT:%1:").arg(int(otDomain)), QStringLiteral("DNAME:%1:").arg(int(otDomain)),
                                QStringLiteral("EMPLOYEE:%1:FIRST_NAME,LAST_NAME").arg(int(otTable)),
                                QStringLiteral("GET_RATE:%1:").arg(int(otStoredProcedure)),
                                QStringLiteral("RDB$DATABASE:%1:").arg(int(otTable))}));
    // Kept until cleared
    EXPECT_EQ(view.GetDependsOn(), list);
    // Two calls have been made by now, but the query ran once: the second call returned the same
    // list.
    EXPECT_EQ(rdb.replay->Count(own), 1);
    view.ClearDependsOn();
    view.GetDependsOn();
    EXPECT_EQ(rdb.replay->Count(own), 2);
}

// A failing catalogue query reaches the caller; the list filled so far stays until it is cleared
TEST(IBSDBObject, CatalogueErrorPropagatesAndKeepsThePartList) {
    ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"));
    TIBSDatabase db;
    db.SetConnection(rdb.connection.get());
    const QString own = QStringLiteral(
        "select rdb$depended_on_name, rdb$field_name, rdb$depended_on_type from rdb$dependencies "
        "where rdb$dependent_name = 'V' and rdb$dependent_type = 1");
    klrreplay::ResultSet ownRows;
    ownRows.Columns = {{"RDB$DEPENDED_ON_NAME", ftString, 31, 0}, {"RDB$FIELD_NAME", ftString, 31, 0},
                       {"RDB$DEPENDED_ON_TYPE", ftSmallint, 0, 0}};
    // This query succeeds and leaves one entry, T, before the next one fails.
    ownRows.Rows = {{"T", "A", 0}};
    rdb.replay->OnSql(own, ownRows);
    klrreplay::Reply fails;
    fails.Errors = QStringList{QStringLiteral("connection lost")};
    rdb.replay->OnSql(QStringLiteral("select rdb$relation_name from rdb$view_relations where rdb$view_name = 'V' order by 1"), fails);
    TTestView view;
    view.SetSchema(&db);
    view.Loading();
    view.SetName(QStringLiteral("V"));
    view.Loaded();
    // The message is checked as well as the type, so the exception is caught by hand; EXPECT_THROW
    // would test the type alone.
    try {
        view.GetDependsOn();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("connection lost")), -1) << e.what();
    }
    // After the failure the list counts as built: this call neither throws nor asks again, so the
    // count stays at 1 and the caller gets only T. Whoever catches the error must call
    // ClearDependsOn before relying on the list.
    TKLR_InterfaceList* part = view.GetDependsOn();
    ASSERT_EQ(part->Count(), 1);
    EXPECT_EQ(part->Get(0)->GetName(), QStringLiteral("T"));
    EXPECT_EQ(rdb.replay->Count(own), 1);
    view.ClearDependsOn();
    // Once cleared, the analysis starts again from the first query and meets the same error, which
    // raises the count to 2.
    EXPECT_THROW(view.GetDependsOn(), std::exception);
    EXPECT_EQ(rdb.replay->Count(own), 2);
}
