// The completion front end with fake schema objects and a fake editor: the comment and quote
// scan, the module's completion object from the GUI factory, filtering, insert rules, aliases,
// sorting and the cache.
#include <gtest/gtest.h>

#include "InsightFixtures.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uTokenizer.h"

using namespace insighttest;

namespace {

// Lets a test compare the error text itself. The marker returned when nothing was thrown cannot be
// mistaken for an empty message, and exceptions of other types pass through to the test runner.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Each test gets its own registered factory, three schemas and an owner for further objects. The
// schemas are plain pointers, freed by hand in the destructor because their order relative to the
// owned objects matters.
struct InsightTest : ::testing::Test, TOwnedObjects {
    TRegisteredFactory registered;
    TTypedSchema* ib = new TTypedSchema(stInterBase);
    TTypedSchema* mssql = new TTypedSchema(stMSSQL);
    TTypedSchema* mysql = new TTypedSchema(stMySQL);
    InsightTest() {
        ib->SetName(QStringLiteral("SALES"));
        // One item is needed for a request to succeed at all, since an empty answer from the
        // module closes the list. It is set in the constructor body because building the
        // registered member has just cleared the items.
        TTestInsight::Items() = {{QStringLiteral("~ITEM~"), nullptr}};
    }
    ~InsightTest() override {
        // Objects point to their schema, so they go first. The base class would free them only
        // after this body, when the schemas are already gone; clearing the vector then leaves it
        // nothing to free a second time.
        for (TObject* o : owned) FreeObject(o);
        owned.clear();
        for (TTypedSchema* s : {ib, mssql, mysql}) FreeObject(s);
    }
    // Makes a whole request for the marked text and tells whether a list may open. allow starts as
    // true, so a false result must come from the front end, and the popup type and start text
    // begin with stale values as they would on a repeated request.
    bool Opens(const QString& marked, IKLR_Schema* schema) {
        TFakeMemo memo(marked);
        TSQLInsightItems items;
        bool allow = true;
        TPopupType type = ptHint;
        QString start = QStringLiteral("old");
        QPoint pos = memo.Caret;
        SQLInsight().GetCodeInsightItems(memo, schema, items, allow, type, start, pos);
        return allow;
    }
};

}  // namespace

// Covers the scan from the start of the text to the caret. An open block comment carries over a
// newline while a line comment ends there, and comment signs within a literal do not count, even
// if the literal is still open. In 'it''s' the doubled quote does not end the literal, so the "--"
// after it does start a comment. A lone "-" or "/" is an operator.
TEST_F(InsightTest, NoListInsideCommentsButInsideLiterals) {
    struct Case {
        const char* text;
        bool opens;
    } cases[] = {
        {"SELECT /* abc |", false},
        {"SELECT /* a\nb |", false},
        {"SELECT /* a */ x|", true},
        {"SELECT x -- note |", false},
        {"SELECT x --|", false},
        {"SELECT x -- note\nFROM |", true},
        {"SELECT 'abc |", true},
        {"SELECT 'a -- b' , |", true},
        {"SELECT 'a -- b|", true},
        {"SELECT 'a /* b' , |", true},
        {"SELECT \"a -- b\" |", true},
        {"SELECT 'it''s' -- x|", false},
        {"SELECT x -|", true},
        {"SELECT x /|", true},
    };
    for (const Case& c : cases) {
        // The counter runs on through the loop, so the difference is taken per case. It proves
        // that a request inside a comment is turned down before the module is asked, not merely
        // that its answer is thrown away.
        const int before = TTestInsight::Calls();
        EXPECT_EQ(Opens(QString::fromUtf8(c.text), ib), c.opens) << c.text;
        EXPECT_EQ(TTestInsight::Calls() - before, c.opens ? 1 : 0) << c.text;
    }
}

// Follows one request through both coordinate systems: the memo's 0-based caret (7, 1) reaches the
// module as (8, 2), and the start of the typed part comes back 0-based as (5, 1).
TEST_F(InsightTest, RequestReachesTheModuleWithTheCaretAndAnswersThePopupKind) {
    TFakeMemo memo(QStringLiteral("SELECT *\nFROM CU|"));
    TSQLInsightItems items;
    // Starts as false, the opposite of the expected answer, so the request itself has to set it.
    bool allow = false;
    TPopupType type = ptHint;
    QString start;
    // Goes in as the caret and comes out as the start of the typed part, from column 7 to column 5
    // here.
    QPoint pos = memo.Caret;
    SQLInsight().GetCodeInsightItems(memo, ib, items, allow, type, start, pos);
    EXPECT_TRUE(allow);
    EXPECT_EQ(type, ptListBox);
    EXPECT_EQ(TTestInsight::LastCaret(), QPoint(8, 2));  // 1-based
    EXPECT_EQ(start, QStringLiteral("CU"));
    EXPECT_EQ(pos, QPoint(5, 1));  // where the typed part starts
    EXPECT_EQ(items.Texts(), QStringList{QStringLiteral("~ITEM~")});
    // Two checks are needed: the count shows that the busy cursor was used, the flag that it was
    // switched off again.
    EXPECT_EQ(memo.BusyCalls, 1);
    EXPECT_FALSE(memo.Busy);

    // The module clears its list flag but still offers the item, so just the popup kind changes
    // from list box to hint.
    TTestInsight::AsHint() = true;
    items.Clear();
    SQLInsight().GetCodeInsightItems(memo, ib, items, allow, type, start, pos);
    EXPECT_EQ(type, ptHint);

    // A module with nothing to offer: no list
    TTestInsight::Items().clear();
    items.Clear();
    // Set again so that the false below can only be the answer to the empty item list.
    allow = true;
    SQLInsight().GetCodeInsightItems(memo, ib, items, allow, type, start, pos);
    EXPECT_FALSE(allow);
}

// Three ways to get no list, each with its own outcome: a missing schema answers false, blank text
// leaves the caller's flag as it was, and a missing completion object answers false without an
// error.
TEST_F(InsightTest, WithoutSchemaTextOrCompletionClass) {
    EXPECT_FALSE(Opens(QStringLiteral("SELECT |"), nullptr));
    // Whitespace only: the memo's own flag stands, the module is not asked
    TFakeMemo blank(QStringLiteral("   \n  |"));
    TSQLInsightItems items;
    bool allow = true;
    TPopupType type = ptListBox;
    QString start;
    QPoint pos = blank.Caret;
    SQLInsight().GetCodeInsightItems(blank, ib, items, allow, type, start, pos);
    EXPECT_TRUE(allow);
    // The counter has been 0 since the fixture was built, so this also shows that the request
    // without a schema never reached the module.
    EXPECT_EQ(TTestInsight::Calls(), 0);
    // A module whose factory answers no completion object
    registered.Factory.Mode = TTestGUIFactory::Nothing;
    // MySQL has not been requested earlier in this test, so no cached object can answer and the
    // factory's new mode takes effect.
    EXPECT_FALSE(Opens(QStringLiteral("SELECT |"), mysql));
    EXPECT_EQ(SQLInsight().GetSQLInsightClass(stMySQL), nullptr);
}

// A factory may hand out any TObject, so the front end must check the class. The message has to
// name both the class received and the one expected, which is what tells a module's author what to
// change.
TEST_F(InsightTest, WrongCompletionClassRaisesAClearError) {
    registered.Factory.Mode = TTestGUIFactory::Wrong;
    const QString m = Message([&] { SQLInsight().GetSQLInsightClass(stOracle); });
    EXPECT_TRUE(m.contains(QStringLiteral("TNotAnInsight"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("TSQLInsight"))) << m.toStdString();
    // Through a request: the error reaches the editor with the cursor restored
    TTypedSchema oracle(stOracle);
    TFakeMemo memo(QStringLiteral("SELECT |"));
    TSQLInsightItems items;
    bool allow = true;
    TPopupType type = ptListBox;
    QString start;
    QPoint pos = memo.Caret;
    // This is the second lookup for Oracle. The failed one above must not leave an object in the
    // cache that would let this request through.
    EXPECT_THROW(SQLInsight().GetCodeInsightItems(memo, &oracle, items, allow, type, start, pos), Exception);
    EXPECT_FALSE(memo.Busy);
}

// The cache is keyed by schema type: a repeated request gives the same pointer, and another type
// gets an object of its own even though one factory serves both.
TEST_F(InsightTest, CacheHoldsOneObjectPerTypeUntilClear) {
    TSQLInsight* first = SQLInsight().GetSQLInsightClass(stInterBase);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SQLInsight().GetSQLInsightClass(stInterBase), first);
    EXPECT_NE(SQLInsight().GetSQLInsightClass(stFirebird), first);
    SQLInsight().Clear();
    EXPECT_EQ(SQLInsight().Current(), nullptr);
    // Compared with null and not with the first pointer, because a new object may be given the
    // address of a freed one.
    EXPECT_NE(SQLInsight().GetSQLInsightClass(stInterBase), nullptr);
}

// A row can match by its object's name, by the owner and name joined with a dot, or by its text
// after the dot, all without regard to case. The last row separates these ways: "Ord" finds it
// through its object ORDERS and "cus" through the text CUSP, but "x.cu" does not, as the owner is
// SALES and not x.
TEST_F(InsightTest, FilterByPrefixNameAndQualifiedName) {
    auto* customers = Make<TQuotedTable>("CUSTOMERS", ib, "SALES");
    auto* orders = Make<TQuotedTable>("ORDERS", ib, "SALES");
    auto* custard = Make<TQuotedTable>("CUSTARD", ib, "DBO");
    // Filtering removes rows from the list it is given, so every case needs a full list again.
    auto fill = [&](TSQLInsightItems& items) {
        items.Clear();
        items.Add(QStringLiteral("~CUSTOMERS~ table"), customers);
        items.Add(QStringLiteral("~ORDERS~ table"), orders);
        items.Add(QStringLiteral("~DBO.CUSTARD~ table"), custard);
        items.Add(QStringLiteral("~cushion~ keyword"));
        items.Add(QStringLiteral("~x.CUSP~ other"), orders);  // name ORDERS: matched by the part after the dot
    };
    // A request first, so the front end has the module's object for the quote rule
    ASSERT_TRUE(Opens(QStringLiteral("SELECT |"), ib));
    struct Case {
        const char* filter;
        QStringList kept;
    } cases[] = {
        // The schema's objects rank before other words
        {"cus", {QStringLiteral("~CUSTOMERS~ table"), QStringLiteral("~DBO.CUSTARD~ table"),
                 QStringLiteral("~x.CUSP~ other"), QStringLiteral("~cushion~ keyword")}},
        {"CUST", {QStringLiteral("~CUSTOMERS~ table"), QStringLiteral("~DBO.CUSTARD~ table")}},
        {"Ord", {QStringLiteral("~ORDERS~ table"), QStringLiteral("~x.CUSP~ other")}},
        {"sales.cu", {QStringLiteral("~CUSTOMERS~ table")}},
        {"dbo.cus", {QStringLiteral("~DBO.CUSTARD~ table")}},
        {"x.cu", {}},
        {"\"cust", {QStringLiteral("~CUSTOMERS~ table"), QStringLiteral("~DBO.CUSTARD~ table")}},
        {"zzz", {}},
    };
    // The index starts at -1 and must become 0 when rows remain, which selects the top one, or
    // stay at -1 when none do. For "cus", cushion has no object behind it and drops below x.CUSP,
    // although it was added earlier.
    for (const Case& c : cases) {
        TSQLInsightItems items;
        fill(items);
        int index = -1;
        SQLInsight().FindStringInList(items, QString::fromUtf8(c.filter), index);
        EXPECT_EQ(items.Texts(), c.kept) << c.filter;
        EXPECT_EQ(index, c.kept.isEmpty() ? -1 : 0) << c.filter;
    }
    TSQLInsightItems items;
    fill(items);
    // An arbitrary valid row. A filter of blanks must leave both the five rows and this selection
    // alone.
    int index = 3;
    SQLInsight().FindStringInList(items, QStringLiteral("  "), index);
    EXPECT_EQ(items.Count(), 5);
    EXPECT_EQ(index, 3);
}

// All four rows begin with "co", so the filter removes none and the test sees ranking alone.
// COUNTERS leads as a schema object although it was added last, then comes COUNT_TOTAL, which the
// statement uses. COUNT stays ahead of COALESCE as added, where sorting by alphabet would swap
// them.
TEST_F(InsightTest, TheSchemasObjectsAndTheStatementsWordsRankBeforeRareWords) {
    auto* counters = Make<TQuotedTable>("COUNTERS", ib, "SALES");
    // The request keeps the statement the list was asked for
    Opens(QStringLiteral("select count_total, c| from t where count_total > 0"), ib);
    TSQLInsightItems items;
    items.Add(QStringLiteral("~COUNT~ function"));
    items.Add(QStringLiteral("~COALESCE~ function"));
    items.Add(QStringLiteral("~COUNT_TOTAL~ column"));
    items.Add(QStringLiteral("~COUNTERS~ table"), counters);
    int index = -1;
    SQLInsight().FindStringInList(items, QStringLiteral("co"), index);
    EXPECT_EQ(items.Texts(), (QStringList{QStringLiteral("~COUNTERS~ table"), QStringLiteral("~COUNT_TOTAL~ column"),
                                          QStringLiteral("~COUNT~ function"), QStringLiteral("~COALESCE~ function")}));
    EXPECT_EQ(index, 0);
}

// The name the typed text matches exactly comes first, whatever order the list came in
TEST_F(InsightTest, TheExactMatchOfTheTypedTextRanksFirst) {
    // Both names begin with the typed text and both tables belong to SALES, so neither the prefix
    // nor the schema can separate them. The longer name is added first, so a list left in its
    // original order fails.
    auto* orders = Make<TQuotedTable>("CUSTOMER_ORDERS", ib, "SALES");
    auto* customer = Make<TQuotedTable>("CUSTOMER", ib, "SALES");
    Opens(QStringLiteral("select * from customer|"), ib);
    TSQLInsightItems items;
    items.Add(QStringLiteral("~CUSTOMER_ORDERS~ table"), orders);
    items.Add(QStringLiteral("~CUSTOMER~ table"), customer);
    int index = -1;
    SQLInsight().FindStringInList(items, QStringLiteral("customer"), index);
    EXPECT_EQ(items.Texts(), (QStringList{QStringLiteral("~CUSTOMER~ table"), QStringLiteral("~CUSTOMER_ORDERS~ table")}));
}

// An item's text is a row such as "~ID~INTEGER", and what stands between the two tildes is the
// name to insert. The object, its server and the statement type then decide what is added around
// it; without a second tilde the result is empty.
TEST_F(InsightTest, InsertRulesByObjectKindServerAndStatement) {
    auto* ibProcIn = Make<TProcedure>("GET_ITEMS", ib);
    ibProcIn->Inputs = 2;
    auto* ibProc = Make<TProcedure>("LIST_ALL", ib);
    auto* msProcIn = Make<TProcedure>("GET_ITEMS", mssql, "dbo");
    msProcIn->Inputs = 1;
    // InterBase writes GEN_ID(name, step), and the expected text "GEN_ID, 1)" supplies what
    // follows the opening bracket. In DDL the name stands alone, as it does for procedures and
    // exceptions.
    auto* ibGen = Make<TSequence>("GEN_ID", ib);
    auto* myGen = Make<TSequence>("SEQ_ID", mysql, "shop");
    auto* exc = Make<TExceptionObject>("E_FAIL", ib);
    // The owner given here is what produces the prefix in SALES."CUSTOMERS". The InterBase
    // procedures and generator above have an empty owner and are therefore expected without one.
    auto* table = Make<TQuotedTable>("CUSTOMERS", ib, "SALES");
    auto* column = Make<fake::TFakeColumn>("ID", ib);
    // Has an interface but is no schema object, which makes it fit for the error case at the end.
    fake::TFakeOptions notAnObject;
    ASSERT_TRUE(Opens(QStringLiteral("SELECT |"), ib));  // the caret stands in no delimited name
    struct Case {
        const char* what;
        TKLR_StatementType st;
        IInterface* object;
        const char* item;
        const char* expected;
    } cases[] = {
        {"IB procedure with inputs in a SELECT", stSelect, ibProcIn, "~GET_ITEMS~", "GET_ITEMS ("},
        {"IB procedure with inputs, unknown statement", stUnknown, ibProcIn, "~GET_ITEMS~", "GET_ITEMS ("},
        {"IB procedure without inputs", stSelect, ibProc, "~LIST_ALL~", "LIST_ALL"},
        {"IB procedure in DDL", stDDL, ibProcIn, "~GET_ITEMS~", "GET_ITEMS"},
        {"MS SQL procedure, one schema", stSelect, msProcIn, "~GET_ITEMS~", "GET_ITEMS"},
        {"IB generator", stSelect, ibGen, "~GEN_ID~", "GEN_ID, 1)"},
        {"IB generator in DDL", stDDL, ibGen, "~GEN_ID~", "GEN_ID"},
        {"MySQL sequence", stSelect, myGen, "~SEQ_ID~", "shop.SEQ_ID"},
        {"exception", stUnknown, exc, "~E_FAIL~", "E_FAIL;"},
        {"exception in DDL", stDDL, exc, "~E_FAIL~", "E_FAIL"},
        {"schema", stSelect, static_cast<IKLR_Schema*>(ib), "~SALES~", "SALES."},
        {"table", stSelect, table, "~CUSTOMERS~", "SALES.\"CUSTOMERS\""},
        {"column", stSelect, column, "~ID~INTEGER", "ID"},
        {"no object", stSelect, nullptr, "~abc~def", "abc"},
        {"no second tilde", stSelect, nullptr, "~abc", ""},
        {"no tilde", stSelect, nullptr, "abc", ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.item);
        // The text goes in as the list row and comes back as what is to be inserted. No alias list
        // is passed, since none of these cases is a foreign key.
        SQLInsight().InsertHint(c.st, text, c.object, nullptr);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.what;
    }
    // MS SQL Server qualifies only with several schemas, and never adds the bracket
    mssql->Options().MultipleSchemas = true;
    QString text = QStringLiteral("~GET_ITEMS~");
    // Same object and statement as in the table above, where the result was plain GET_ITEMS; the
    // schema option alone adds the owner.
    SQLInsight().InsertHint(stSelect, text, msProcIn, nullptr);
    EXPECT_EQ(text, QStringLiteral("dbo.GET_ITEMS"));
    // Not a schema object at all
    text = QStringLiteral("~x~");
    EXPECT_EQ(Message([&] { SQLInsight().InsertHint(stSelect, text, &notAnObject, nullptr); }),
              QStringLiteral("Unhandled item in SQLInsight.InsertHint"));
}

// With the opening quote or bracket already typed, inserting the usual SALES."CUSTOMERS" would put
// quotes inside the delimited name. The bracket form is recognized on an InterBase schema too.
TEST_F(InsightTest, InsideADelimitedIdentifierThePlainNameGoesIn) {
    auto* table = Make<TQuotedTable>("CUSTOMERS", ib, "SALES");
    for (const char* marked : {"SELECT * FROM \"CUS|", "SELECT * FROM [CUS|"}) {
        TFakeMemo memo(QString::fromUtf8(marked));
        TSQLInsightItems items;
        bool allow = true;
        TPopupType type;
        // The request precedes the insert as it does in the editor, and the caret still stands in
        // an unclosed name at that point.
        SQLInsight().GetCodeInsightItems(memo, ib, items, allow, type, table);
        QString text = QStringLiteral("~CUSTOMERS~");
        SQLInsight().InsertHint(memo, ib, text, table);
        EXPECT_EQ(text, QStringLiteral("CUSTOMERS")) << marked;
    }
    TFakeMemo memo(QStringLiteral("SELECT * FROM \"A\" JOIN |"));
    TSQLInsightItems items;
    bool allow = true;
    TPopupType type;
    SQLInsight().GetCodeInsightItems(memo, ib, items, allow, type, table);
    QString text = QStringLiteral("~CUSTOMERS~");
    SQLInsight().InsertHint(memo, ib, text, table);
    // The text does contain quotes, but "A" is closed before the caret. What counts is whether a
    // name is open there, so the owner and the delimited form are back.
    EXPECT_EQ(text, QStringLiteral("SALES.\"CUSTOMERS\""));
}

// A foreign key is inserted as a join condition instead of a name. Referring and referred columns
// are paired by position, so both lists need the same order: CUST_ID with ID, REGION with REGION.
// Two pairs give two opening brackets, one closed after the first comparison and one at the end,
// while a single pair gives one.
TEST_F(InsightTest, ForeignKeyJoinWithAndWithoutAliases) {
    auto* fk = Make<fake::TFakeForeignKey>("FK_ORDERS_CUSTOMERS", ib);
    fk->SetRelationName(QStringLiteral("ORDERS"));
    fk->SetRefRelationName(QStringLiteral("CUSTOMERS"));
    fk->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("CUST_ID"), QStringLiteral("REGION")}));
    fk->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("ID"), QStringLiteral("REGION")}));
    // Entries have the form alias=table. The lower-case "customers" shows that the table is found
    // without regard to case.
    KStringList aliases(QStringList{QStringLiteral("O=ORDERS"), QStringLiteral("C=customers")});
    QString text = QStringLiteral("~FK_ORDERS_CUSTOMERS~");
    SQLInsight().InsertHint(stSelect, text, fk, &aliases);
    EXPECT_EQ(text, QStringLiteral("((O.CUST_ID = C.ID) AND O.REGION = C.REGION)"));
    text = QStringLiteral("~FK~");
    // With no alias list the table names themselves qualify the columns. The row says just FK, so
    // the condition must be built from the object and not from the text.
    SQLInsight().InsertHint(stSelect, text, fk, nullptr);
    EXPECT_EQ(text, QStringLiteral("((ORDERS.CUST_ID = CUSTOMERS.ID) AND ORDERS.REGION = CUSTOMERS.REGION)"));

    // Through the editor: the module's own alias list and statement type are used
    fk->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("CUST_ID")}));
    fk->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("ID")}));
    // The cache keeps one object per type, so this is the same one the insert below will use. Its
    // aliases are filled in by hand because the test module does not parse the statement.
    TSQLInsight* module = SQLInsight().GetSQLInsightClass(stInterBase);
    module->AliasList()->Assign(KStringList(QStringList{QStringLiteral("ord=ORDERS"), QStringLiteral("cu=CUSTOMERS")}));
    TFakeMemo memo(QStringLiteral("SELECT * FROM ORDERS ord JOIN CUSTOMERS cu ON |"));
    text = QStringLiteral("~FK~");
    SQLInsight().InsertHint(memo, ib, text, fk);
    EXPECT_EQ(text, QStringLiteral("(ord.CUST_ID = cu.ID)"));
}

// The result is never empty here: a table without a matching entry, or without any list, is its
// own alias. Matching ignores case and a schema prefix on either side, and of two entries for one
// table the later wins, so A=ORDERS followed by B=ORDERS gives B.
TEST_F(InsightTest, AliasForTable) {
    struct Case {
        const char* table;
        QStringList entries;
        const char* alias;
    } cases[] = {
        {"ORDERS", {}, "ORDERS"},
        {"ORDERS", {QStringLiteral("O=ORDERS")}, "O"},
        {"orders", {QStringLiteral("O=ORDERS")}, "O"},
        {"ORDERS", {QStringLiteral("A=ORDERS"), QStringLiteral("B=ORDERS")}, "B"},
        {"ORDERS", {QStringLiteral("C=CUSTOMERS")}, "ORDERS"},
        {"SALES.ORDERS", {QStringLiteral("O=ORDERS")}, "O"},
        {"ORDERS", {QStringLiteral("O=SALES.ORDERS")}, "O"},
        {"ORDERS", {QStringLiteral("x.O=SALES.ORDERS")}, "O"},  // schema-qualified: the alias after its dot
    };
    for (const Case& c : cases) {
        KStringList list(c.entries);
        QString alias;
        // Cases with no entries pass null in place of an empty list, which is how a caller without
        // aliases would ask.
        SQLInsight().GetAliasForTable(QString::fromUtf8(c.table), c.entries.isEmpty() ? nullptr : &list, alias, ib);
        EXPECT_EQ(alias, QString::fromUtf8(c.alias)) << c.table << " " << c.entries.join(QLatin1Char(',')).toStdString();
    }
}

// The tables also check that case is ignored: by character code "Z" (90) precedes "a" (97), so a
// plain comparison would put Z_TABLE ahead of a_table.
TEST_F(InsightTest, SortSchemasFirstThenObjectTypeThenText) {
    auto* procB = Make<TProcedure>("B_PROC", ib);
    auto* tableZ = Make<TQuotedTable>("Z_TABLE", ib);
    auto* tableA = Make<TQuotedTable>("a_table", ib);
    TSQLInsightItems items;
    items.Add(QStringLiteral("~B_PROC~"), procB);
    items.Add(QStringLiteral("~Z_TABLE~"), tableZ);
    items.Add(QStringLiteral("~SALES~"), static_cast<IKLR_Schema*>(ib));
    items.Add(QStringLiteral("~a_table~"), tableA);
    items.CustomSort(SQLInsightResultSort);
    // otTable comes before otStoredProcedure; the schema type comes later still, but sorts first
    EXPECT_EQ(items.Texts(), (QStringList{QStringLiteral("~SALES~"), QStringLiteral("~a_table~"),
                                          QStringLiteral("~Z_TABLE~"), QStringLiteral("~B_PROC~")}));
    TSQLInsightItems plain;
    for (const char* t : {"~b~", "~C~", "~a~"}) plain.Add(QString::fromUtf8(t));
    // Mixes a row that has an object with rows that have none; it has to fall into place by name,
    // between b and C. Comparing whole rows would fail, as the closing "~" (126) of "~b~" is
    // greater than the "_" (95) of "~B_PROC~" and would push b behind.
    plain.Add(QStringLiteral("~B_PROC~"), procB);
    plain.CustomSort(SQLInsightResultSort);
    // by the names inserted: a name before a longer one it begins
    EXPECT_EQ(plain.Texts(), (QStringList{QStringLiteral("~a~"), QStringLiteral("~b~"), QStringLiteral("~B_PROC~"),
                                          QStringLiteral("~C~")}));
}

// These helpers need neither a schema nor a registered factory, so the test runs without the
// fixture.
TEST(InsightHelpers, PartsPrefilterAndTokenDistance) {
    // Both functions split at the first separator, so later ones stay in the part after it. When
    // the separator is missing, the part after it is the whole text.
    EXPECT_EQ(GetPartAfter(QLatin1Char('~'), QStringLiteral("~a~b")), QStringLiteral("a~b"));
    EXPECT_EQ(GetPartBefore(QLatin1Char('.'), QStringLiteral("s.t.u")), QStringLiteral("s"));
    EXPECT_EQ(GetPartAfter(QLatin1Char('.'), QStringLiteral("none")), QStringLiteral("none"));
    TGenericInsight generic;
    EXPECT_EQ(generic.RemovePrefilterQuotes(QStringLiteral("\"Name\"")), QStringLiteral("Name"));
    // A name still being typed has no closing quote yet, so the opening one must go on its own.
    EXPECT_EQ(generic.RemovePrefilterQuotes(QStringLiteral("\"Nam")), QStringLiteral("Nam"));
    EXPECT_EQ(generic.RemovePrefilterQuotes(QStringLiteral("Name")), QStringLiteral("Name"));

    // Pre-filter from a token: the column skips an opening quote that was removed
    TToken quoted(std::string("\"Cus"), 15, 2, 20, QStringLiteral("IDENT"));
    QString pf;
    QPoint pos;
    generic.SetTokenToPreFilter(&quoted, pf, pos, spmNormal);
    EXPECT_EQ(pf, QStringLiteral("Cus"));
    EXPECT_EQ(pos, QPoint(15, 1));
    TToken dotted(std::string(".col"), 4, 1, 3, QStringLiteral("WORD"));
    // This mode drops the leading dot whatever follows it. Column 4 is 3 when counted from 0, plus
    // 1 for the dot gives 4.
    generic.SetTokenToPreFilter(&dotted, pf, pos, spmCutFirstChar);
    EXPECT_EQ(pf, QStringLiteral("col"));
    EXPECT_EQ(pos, QPoint(4, 0));

    // Distance: at least one character between the token's end and the caret
    generic.CaretPos = QPoint(5, 1);  // 0-based: column 5 of the second line
    // Covers columns 0 to 2 counted from 0 and so ends at 3, two short of the caret at 5. The next
    // token, d, starts at 4 and ends at 5, touching the caret, so it is the word being typed and
    // has no distance.
    TToken abc(std::string("abc"), 1, 2, 0, QStringLiteral("WORD"));
    TToken d(std::string("d"), 5, 2, 4, QStringLiteral("WORD"));
    TToken before(std::string("x"), 9, 1, 0, QStringLiteral("WORD"));
    TToken after(std::string("x"), 1, 3, 0, QStringLiteral("WORD"));
    EXPECT_TRUE(generic.HasDistanceFromCurrent(&abc));
    EXPECT_FALSE(generic.HasDistanceFromCurrent(&d));
    // On another line the column plays no part: a token on an earlier line is distant even at
    // column 9, and one on a later line is not.
    EXPECT_TRUE(generic.HasDistanceFromCurrent(&before));
    EXPECT_FALSE(generic.HasDistanceFromCurrent(&after));
    EXPECT_TRUE(generic.TokenCouldBeIdentifier(&abc));
    // The token's type decides this, not its characters: IDENT passes despite the unclosed quote
    // in its text, and INT does not.
    EXPECT_TRUE(generic.TokenCouldBeIdentifier(&quoted));
    TToken number(std::string("1"), 1, 1, 0, QStringLiteral("INT"));
    EXPECT_FALSE(generic.TokenCouldBeIdentifier(&number));
}
