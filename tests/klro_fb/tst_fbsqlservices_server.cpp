// The Firebird module's SQL editing services on the catalogue fixture, against the Firebird test
// server over TCP and the embedded engine: the plans the server gives for prepared statements (a
// join, an ORDER read with an index list, a sub-query) read by the Firebird PLAN parser, every
// index they name one the schema lists; and the code completion over the schema as klro_fb reads
// it (columns of aliased tables, the foreign-key join, relations and exceptions,
// sequences on Firebird 3).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FBServerSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBFamilyInsightSupport.h"
#include "KlrIBFamilyPlanSupport.h"
#include "uFBPlanParser.h"
#include "uFBSQLInsight.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Database.h"
#include "uKLR_InterfaceList.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

class FBSQLServicesServer : public fbtest::FBServerSchema, public ::testing::WithParamInterface<fbtest::Engine> {
protected:
    void SetUp() override {
        fbtest::FBServerSchema::SetUp();
        if (IsSkipped()) return;
        conn = NewDatabaseOn(GetParam());
        klrfbtest::RunCatalogueFixture(conn);
        schema = Connect(conn);
        database.Schema = schema;
    }
    // The plan the server gives for the prepared statement
    QString PlanOf(const QString& sql) { return klrtest::PreparedPlan(conn, sql); }
    QStringList Complete(const QString& text) { return klrtest::CompleteAtBar(insight, &database, text).Items; }
    // Every table read of the tree, with its access and its nested reads: "[T]O(<IX>,[T]I(<X>))"
    static QStringList Reads(const TPlanNode* node) {
        QStringList out;
        for (int i = 0; i < node->Nodes.GetCount(); ++i) {
            const TPlanNode* kid = node->Nodes.GetItem(i);
            if (dynamic_cast<const TPlanTableSpecifier*>(kid) && !dynamic_cast<const TPlanTableSpecifier*>(node))
                out << klrtest::PlanDump(kid).trimmed();
            else
                out << Reads(kid);
        }
        return out;
    }

    TKLR_Connection* conn = nullptr;
    TFBSchema* schema = nullptr;
    klrtest::TSchemaDatabase database;
    TFbSQLInsight insight;
};

TEST_P(FBSQLServicesServer, PlansOfPreparedStatementsReadNested) {
    const struct {
        const char* sql;
        int clauses;
        QStringList reads;  // the table reads, blanks before the names trimmed
    } cases[] = {
        // A join along the foreign key
        {"select C.NAME, O.AMOUNT from CUSTOMER C join ORDERS O on O.CUST_ID = C.ID and O.CUST_REGION = C.REGION",
         1, {"[C]N", "[O]I(<FK_ORDERS_CUSTOMER>)"}},
        // An ORDER read with an index list: the index list nested inside the ORDER read
        {"select ID from ORDERS where AMOUNT > 5 order by ID", 1,
         {"[ORDERS]O(<PK_ORDERS>,[ORDERS]I(<IX_ORDERS_AMOUNT>))"}},
        {"select ID from ORDERS order by ID", 1, {"[ORDERS]O(<PK_ORDERS>)"}},
        // A sub-query has a clause of its own before the outer one
        {"select NAME from CUSTOMER C where exists (select 1 from ORDERS O where O.CUST_ID = C.ID and O.CUST_REGION = C.REGION)",
         2, {"[O]I(<FK_ORDERS_CUSTOMER>)", "[C]N"}},
    };
    // The plan names the schema's indices, the constraints' among its system indices
    auto known = [this](const QString& name) {
        for (TKLR_InterfaceList* list : {schema->GetIndices(), schema->GetSystemIndices()})
            if (list && list->ByName(name, QString(), false)) return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString plan = PlanOf(QString::fromLatin1(c.sql));
        SCOPED_TRACE(plan.toStdString());
        klrfb::TPlanParser parser;
        parser.PlanText = plan;
        ASSERT_NO_THROW(parser.ParsePlan());
        EXPECT_EQ(parser.GetRootNode()->Nodes.GetCount(), c.clauses);
        QStringList reads = Reads(parser.GetRootNode());
        for (QString& r : reads) r.replace(QStringLiteral("[ "), QStringLiteral("["));
        EXPECT_EQ(reads, c.reads);
        klrtest::ExpectPlanLevels(parser.GetRootNode());
        for (const QString& name : parser.GetIndicesUsed())
            EXPECT_TRUE(known(name)) << name.toStdString();
    }
}

TEST_P(FBSQLServicesServer, CompletionOverTheSchemaAsItReads) {
    const QStringList columns = Complete(QStringLiteral("SELECT | FROM CUSTOMER C, ORDERS O"));
    for (const char* item : {"~C.ID~|Integer", "~C.REGION~|Char(2)", "~O.CUST_ID~|Integer", "~O.NOTE~|VarChar(20)"})
        EXPECT_TRUE(columns.contains(QLatin1String(item))) << item << " in " << columns.join(u' ').toStdString();
    const QStringList join = Complete(QStringLiteral("SELECT * FROM CUSTOMER C JOIN ORDERS O ON |"));
    ASSERT_FALSE(join.isEmpty());
    EXPECT_EQ(join.first(), QStringLiteral("~ORDERS -> CUSTOMER ~| (CUST_ID,CUST_REGION)"));
    const QStringList from = Complete(QStringLiteral("SELECT * FROM |"));
    EXPECT_TRUE(from.contains(QStringLiteral("~CUSTOMER~")) && from.contains(QStringLiteral("~V_ORDERS~"))) << from.join(u' ').toStdString();
    EXPECT_TRUE(std::is_sorted(from.begin(), from.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    EXPECT_EQ(Complete(QStringLiteral("EXCEPTION |")), QStringList{QStringLiteral("~E_FAIL~")});
    // Firebird 3 reports sequences
    EXPECT_EQ(Complete(QStringLiteral("DROP SEQUENCE |")), QStringList{QStringLiteral("~G_ORDERS~")});
}

INSTANTIATE_TEST_SUITE_P(Engines, FBSQLServicesServer, fbtest::kEngines, fbtest::EngineName);

}  // namespace
