// The MySQL code completion over a fake schema (orders with a foreign key to customers, a table
// named with a space and one with a backquote in its name, procedures with and without input
// parameters, a trigger on orders): each case a text with the caret at its "|", and the items,
// the word taken as the prefilter and the statement type; then the texts a chosen item inserts.
#include <gtest/gtest.h>

#include "FakeModule.h"
#include "KlrIBFamilyInsightSupport.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLSQLInsight.h"
#include "uTokenizer.h"


namespace {

class MySQLInsight : public ::testing::Test {
protected:
    void SetUp() override {
        schema.Catalog.tables = {{QStringLiteral("orders"), false, {"id", "customer_id"}},
                                 {QStringLiteral("customers"), false, {"id", "name"}},
                                 {QStringLiteral("my table"), false, {"x"}},
                                 {QStringLiteral("a`b"), false, {"k"}}};
        schema.Catalog.constraints = {{QStringLiteral("fk_cust"), QStringLiteral("orders"), ctForeignKeyConstraint, QStringLiteral("customers")}};
        schema.Catalog.procedures = {{QStringLiteral("p_in"), QString()}, {QStringLiteral("p_none"), QString()}};
        schema.Catalog.triggers = {{QStringLiteral("tr_orders"), QStringLiteral("orders"), QString()}};
        schema.GetRelations();
        schema.GetConstraints();
        TKLR_InterfaceList* fks = schema.GetForeignKeyConstraints();
        for (int i = 0; fks && i < fks->Count(); ++i)
            if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(fks->Get(i)))
                fk->SetReferringColumnNames(KStringList(QStringList{"customer_id"}));
        auto* withInput = Supports<IKLR_StoredProcedure>(schema.GetStoredProcedures()->ByName(QStringLiteral("p_in"), QString(), false));
        ASSERT_NE(withInput, nullptr);
        withInput->AddParameter(withInput->CreateParameter(rptOut));
        IKLR_RoutineParameter* in = withInput->CreateParameter(rptInOut);
        in->SetName(QStringLiteral("v"));
        withInput->AddParameter(in);
        auto* noInput = Supports<IKLR_StoredProcedure>(schema.GetStoredProcedures()->ByName(QStringLiteral("p_none"), QString(), false));
        ASSERT_NE(noInput, nullptr);
        noInput->AddParameter(noInput->CreateParameter(rptOut));
        database.Schema = &schema;
    }
    using TResult = klrtest::TInsightResult;
    TResult Complete(const QString& text, IKLR_BaseInterface* object = nullptr) {
        return klrtest::CompleteAtBar(insight, &database, text, object);
    }
    IInterface* Procedure(const char* name) {
        return schema.GetStoredProcedures()->ByName(QLatin1String(name), QString(), false);
    }

    fake::TFakeSchema schema;
    klrtest::TSchemaDatabase database;
    TMySQLInsight insight;
};

TEST_F(MySQLInsight, ContextsAtTheCaret) {
    const QString i = QStringLiteral("~|INTEGER");
    const QStringList relations = {"~a`b~", "~customers~", "~my table~", "~orders~"};
    const QStringList ordersColumns = {"~customer_id" + i, "~id" + i};
    const struct {
        const char* text;
        QStringList items;
        const char* preFilter;
        TKLR_StatementType type;
    } cases[] = {
        // Aliases: every table's columns behind its alias; one table without alias: no prefix
        {"SELECT a.| FROM orders a, customers c", {"~a.customer_id" + i, "~a.id" + i, "~c.id" + i, "~c.name" + i}, "a.", stSelect},
        {"SELECT | FROM orders", ordersColumns, "", stSelect},
        {"SELECT id, | FROM orders o", {"~o.customer_id" + i, "~o.id" + i}, "", stSelect},
        {"SELECT id + | FROM orders", ordersColumns, "", stSelect},
        {"SELECT * FROM orders WHERE id = |", ordersColumns, "", stSelect},
        {"SELECT * FROM orders o ORDER BY c|", {"~o.customer_id" + i, "~o.id" + i}, "c", stSelect},
        // A join condition: the foreign key first, then the columns of both tables
        {"SELECT * FROM orders o JOIN customers c ON |",
         {"~orders -> customers ~| (customer_id)", "~c.id" + i, "~c.name" + i, "~o.customer_id" + i, "~o.id" + i}, "", stSelect},
        {"SELECT * FROM orders o LEFT OUTER JOIN customers c ON o.customer_id = |",
         {"~orders -> customers ~| (customer_id)", "~c.id" + i, "~c.name" + i, "~o.customer_id" + i, "~o.id" + i}, "", stSelect},
        // A subquery's and a union's tables join the list
        {"SELECT | FROM orders o WHERE o.customer_id IN (SELECT id FROM customers c)",
         {"~c.id" + i, "~c.name" + i, "~o.customer_id" + i, "~o.id" + i}, "", stSelect},
        {"SELECT | FROM orders UNION SELECT name FROM customers",
         {"~customers.id" + i, "~customers.name" + i, "~orders.customer_id" + i, "~orders.id" + i}, "", stSelect},
        // Quoted names: backquotes and double quotes, a doubled backquote standing for one
        {"SELECT | FROM `my table`", {"~x" + i}, "", stSelect},
        {"SELECT | FROM `my table` t", {"~t.x" + i}, "", stSelect},
        {"SELECT | FROM \"my table\"", {"~x" + i}, "", stSelect},
        {"SELECT | FROM `a``b`", {"~k" + i}, "", stSelect},
        {"SELECT | FROM `a``b` `q`, orders", {"~orders.customer_id" + i, "~orders.id" + i, "~q.k" + i}, "", stSelect},
        {"SELECT | FROM `A``B`", {"~k" + i}, "", stSelect},
        // Only the caret's statement counts
        {"SELECT * FROM customers;\nSELECT | FROM orders", ordersColumns, "", stSelect},
        {"SELECT * FROM customers c;\nSELECT c.| FROM orders o", {"~o.customer_id" + i, "~o.id" + i}, "c.", stSelect},
        {"SELECT |; SELECT * FROM orders", {}, "", stSelect},
        {"SELECT * FROM orders;\nDROP TABLE |", {"~a`b~", "~customers~", "~my table~", "~orders~"}, "", stDDL},
        // Tables and views
        {"SELECT * FROM |", relations, "", stSelect},
        {"SELECT * FROM orders, c|", relations, "c", stSelect},
        {"SELECT * FROM orders o JOIN |", relations, "", stSelect},
        {"INSERT INTO |", relations, "", stInsert},
        {"DELETE FROM o|", relations, "o", stDelete},
        {"UPDATE |", relations, "", stUpdate},
        // SELECT anywhere makes the statement a SELECT
        {"INSERT INTO orders SELECT | FROM customers", {"~id" + i, "~name" + i}, "", stSelect},
        // Procedures to call and objects to drop or alter
        {"CALL |", {"~p_in~", "~p_none~"}, "", stUnknown},
        {"CALL p_n|", {"~p_in~", "~p_none~"}, "p_n", stUnknown},
        {"DROP PROCEDURE |", {"~p_in~", "~p_none~"}, "", stDDL},
        {"ALTER TRIGGER t|", {"~tr_orders~"}, "t", stDDL},
        {"DROP FUNCTION |", {}, "", stDDL},
        // Nothing: an empty text, a caret before the first token, right after a keyword, a word
        // the dialect does not complete
        {"", {}, "", stUnknown},
        {"|  SELECT", {}, "", stSelect},
        {"SELECT * FROM|", {}, "", stSelect},
        {"DROP SEQUENCE |", {}, "", stUnknown},
        {"EXECUTE PROCEDURE |", {}, "", stUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TResult r;
        ASSERT_NO_THROW(r = Complete(QString::fromLatin1(c.text)));
        EXPECT_EQ(r.Items, c.items);
        EXPECT_EQ(r.PreFilter, QLatin1String(c.preFilter));
        EXPECT_EQ(r.Type, c.type);
    }
}

TEST_F(MySQLInsight, TriggerColumnsAsNewAndOld) {
    IKLR_BaseInterface* trigger = schema.GetTriggers()->ByName(QStringLiteral("tr_orders"), QString(), false);
    ASSERT_NE(trigger, nullptr);
    const QStringList all = {"~NEW.customer_id~|INTEGER", "~NEW.id~|INTEGER", "~OLD.customer_id~|INTEGER", "~OLD.id~|INTEGER"};
    for (const char* text : {"BEGIN\n  SET NEW.|", "BEGIN\n  SET NEW.c|", "BEGIN\n  IF OLD.|", "BEGIN\n  SET x = old.i|"}) {
        SCOPED_TRACE(text);
        const TResult r = Complete(QString::fromLatin1(text), trigger);
        QString typed = QString::fromLatin1(text).section(u' ', -1);
        typed.chop(1);
        EXPECT_EQ(r.PreFilter, typed);
        EXPECT_EQ(r.Items, all);
    }
    // Outside a trigger the same words offer nothing
    EXPECT_EQ(Complete(QStringLiteral("BEGIN\n  SET NEW.|")).Items, QStringList());
}

TEST_F(MySQLInsight, TheTextsAChosenItemInserts) {
    // A procedure after CALL: its name, "()" without input parameters, " (" with them (IN or
    // INOUT); after DROP or ALTER the bare name
    struct Case {
        const char* text;
        const char* procedure;
        const char* inserted;
    };
    for (const Case& c : {Case{"CALL |", "p_in", "p_in ("}, Case{"CALL |", "p_none", "p_none()"},
                          Case{"DROP PROCEDURE |", "p_in", "p_in"}, Case{"ALTER PROCEDURE |", "p_none", "p_none"}}) {
        SCOPED_TRACE(std::string(c.text) + c.procedure);
        Complete(QString::fromLatin1(c.text));
        QString text = u'~' + QLatin1String(c.procedure) + u'~';
        EXPECT_TRUE(insight.InsertHint(text, Procedure(c.procedure)));
        EXPECT_EQ(text, QLatin1String(c.inserted));
    }
    // Any other item is left to the front end
    const TResult r = Complete(QStringLiteral("SELECT | FROM orders"));
    ASSERT_FALSE(r.Items.isEmpty());
    QString column = r.Items.first();
    EXPECT_FALSE(insight.InsertHint(column, nullptr));
    EXPECT_EQ(column, r.Items.first());
}

TEST_F(MySQLInsight, PrefilterQuotesAreRemoved) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {{"`my table`", "my table"}, {"`my ta", "my ta"}, {"\"my table\"", "my table"}, {"`a``b`", "a`b"}, {"plain", "plain"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(insight.RemovePrefilterQuotes(QString::fromLatin1(c.text)), QLatin1String(c.plain)) << c.text;
}

TEST_F(MySQLInsight, TokensOfTheDialect) {
    std::unique_ptr<TTokenString> tokens(insight.GetTokens(QStringLiteral("SELECT `a``b`.x /* c */ -- d\nFROM \"t\"")));
    QStringList values;
    for (int i = 0; i < tokens->Count(); ++i) values << (*tokens)[i]->GetValue();
    EXPECT_EQ(values, QStringList({"SELECT", "`a``b`", ".", "x", "FROM", "\"t\""}));
}

}  // namespace
