// The parsers on what the Firebird 3 test server produces: the plans of prepared statements
// over a database of the test's own, and that database's statistics read through the
// statistics service.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <functional>
#include <iostream>
#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBFamilyInsightSupport.h"
#include "KlrTestSupport.h"
#include "uIBPlanParser.h"
#include "uIBStatsParser.h"
#include "uIBX_Services.h"
#include "uKLR_DB.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

using klrtest::Env;
using klrtest::Server;

// Each test gets a database file named after the process and the test, so runs side by side don't
// share one. SetUp creates and fills it, the test only reads, and TearDown drops it.
class IBParsersServer : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibp_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A file left under the same name would get in the way of creating the database; when
        // there is none, the failed removal is ignored.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        // Run commits each statement by itself. Firebird makes a new table usable only after the
        // commit, so the inserts below depend on that.
        for (const char* sql : {"create table ITEMS (ID integer not null primary key, NAME varchar(40))",
                                "create index ITEMS_NAME on ITEMS(NAME)",
                                "create table ORDERS (ID integer not null primary key, ITEM integer, QTY integer)",
                                "create table \"Ötzi Tab\" (X integer)"})
            Run(QString::fromUtf8(sql));
        // The system table supplies one row per relation, which fills the tables without literal
        // data. ORDERS takes the same number as ID and ITEM, so its rows join to ITEMS.
        Run(QStringLiteral("insert into ITEMS select rdb$relation_id, rdb$relation_name from rdb$relations"));
        Run(QStringLiteral("insert into ORDERS select rdb$relation_id, rdb$relation_id, 1 from rdb$relations"));
        Run(QString::fromUtf8("insert into \"Ötzi Tab\" values (1)"));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp ended early, so conn can still be null or
        // unconnected here.
        if (conn && conn->GetConnected()) conn->DropDatabase();
    }
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        // Declared after the transaction and therefore destroyed before it, also when Execute
        // throws: the statement never outlives the transaction it points to.
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(sql);
        tr->StartTransaction();
        st->Execute();
        tr->Commit();
    }
    QString PlanOf(const QString& sql) { return klrtest::PreparedPlan(conn.get(), sql); }
    // Kept as a member because the statistics test names the same path to the service.
    QString file;
    std::unique_ptr<TKLR_Connection> conn;
};

TEST_F(IBParsersServer, PlansOfPreparedStatementsParse) {
    const struct {
        const char* Sql;
        const char* Tables;   // the table texts met, in order
        const char* Indices;  // IndicesUsed
        // The default lets rows that expect no join word leave out the fourth value.
        const char* Join = "";  // a join word met
    } cases[] = {
        {"select * from ITEMS i join ORDERS o on o.ID = i.ID", "", "RDB$PRIMARY"},
        {"select * from ORDERS order by QTY", "ORDERS", ""},
        {"select * from ITEMS where ID in (select ITEM from ORDERS)", "", ""},
        {"select * from ORDERS a join ORDERS b on a.QTY = b.QTY", "", "", "HASH"},
        {"select * from ORDERS a join ORDERS b on a.QTY = b.QTY join ITEMS i on i.ID = a.ITEM", "", "RDB$PRIMARY", "HASH"},
        {"select * from ITEMS where NAME > 'A' order by ID", "ITEMS", "ITEMS_NAME"},
        {"select * from \"Ötzi Tab\" order by X", "Ötzi Tab", ""},
    };
    for (const auto& c : cases) {
        const QString plan = PlanOf(QString::fromUtf8(c.Sql));
        // Ends the whole test at the first query without a plan; the EXPECT checks below let the
        // remaining queries run.
        ASSERT_FALSE(plan.isEmpty()) << c.Sql;
        TPlanParser p;
        p.PlanText = plan;
        EXPECT_NO_THROW(p.ParsePlan()) << plan.toStdString();
        EXPECT_GE(p.GetRootNode()->Nodes.GetCount(), 1) << plan.toStdString();
        QStringList tables;
        QStringList joins;
        // A std::function rather than auto, because the lambda calls itself by name. It visits a
        // node before its children, so the texts are collected in plan order.
        std::function<void(const TPlanNode*)> walk = [&](const TPlanNode* n) {
            // The parser keeps the blank behind a comma in a table text, as in " B", hence the
            // trimming.
            if (dynamic_cast<const TPlanTableSpecifier*>(n)) tables << n->Text.trimmed();
            if (dynamic_cast<const TPlanJoinTypeNode*>(n)) joins << n->Text;
            for (int i = 0; i < n->Nodes.GetCount(); ++i) walk(n->Nodes.GetItem(i));
        };
        walk(p.GetRootNode());
        EXPECT_FALSE(tables.isEmpty()) << plan.toStdString();
        // A text that starts with its terminator skips the check. Otherwise the whole value must
        // equal one collected entry, so a row can name one table only, and order is not compared.
        if (*c.Tables) {
            EXPECT_TRUE(tables.contains(QString::fromUtf8(c.Tables))) << plan.toStdString();
        }
        if (*c.Join) {
            EXPECT_TRUE(joins.contains(QString::fromUtf8(c.Join))) << plan.toStdString();
        }
        if (*c.Indices) {
            bool found = false;
            // A prefix is enough: the server numbers the names of unnamed primary keys, as in
            // RDB$PRIMARY2, and the number is not fixed here.
            for (const QString& i : p.GetIndicesUsed()) found = found || i.startsWith(QString::fromUtf8(c.Indices));
            EXPECT_TRUE(found) << plan.toStdString();
        }
        std::cout << "  " << plan.simplified().toStdString() << "\n";
    }
}

TEST_F(IBParsersServer, StatisticsOfTheDatabaseListEveryTable) {
    TIBStatisticalService s;
    s.SetServerName(klrfbtest::ServerName());
    s.SetProtocol(IBX::TCP);
    s.SetLoginPrompt(false);
    s.Params().Add(QStringLiteral("user_name=") + Env("KLR_TEST_FB_USER"));
    s.Params().Add(QStringLiteral("password=") + Env("KLR_TEST_FB_PASSWORD"));
    s.SetDatabaseName(file);
    // Data pages give the per-table figures and index pages the index lists; the checks below need
    // both.
    s.SetOptions(IBX_Option(IBX::DataPages) | IBX_Option(IBX::IndexPages));
    s.Attach();
    s.ServiceStart();
    QStringList lines;
    // Two minutes in milliseconds. It is tested between lines only, so it ends a service that
    // keeps answering without reaching the end, not a single read that blocks.
    QDeadlineTimer deadline(120000);
    while (!s.Eof() && !deadline.hasExpired()) {
        const QString line = s.GetNextLine();
        // Only null strings are dropped; an empty but non-null line stays in the report handed to
        // the parser.
        if (!line.isNull()) lines << line;
    }
    s.Detach();
    TIBStatsParser p;
    p.SetLinesToParse(lines);
    ASSERT_NO_THROW(p.Parse());
    QStringList names;
    for (const auto& t : p.Tables()) {
        names << t->TableName;
        EXPECT_FALSE(t->Values.Value(QStringLiteral("DATA PAGES")).trimmed().isEmpty()) << t->TableName.toStdString();
    }
    // Comparing the joined names fixes their number and order as well, and shows the quoted name
    // arriving without quotes, with its blank and umlaut intact. A failure prints the full report.
    EXPECT_EQ(names.join(u','), QString::fromUtf8("ITEMS,ORDERS,Ötzi Tab")) << lines.join(u'\n').toStdString();
    // Stops here on an empty list, since the next check reads the first table.
    ASSERT_FALSE(p.Tables().empty());
    EXPECT_EQ(p.Tables().at(0)->Indices.size(), 2u);  // ITEMS_NAME and the primary key
}

}  // namespace
