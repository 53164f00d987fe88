// The fill run over the replay library: the INSERT statement's lines, the fillers chosen for
// decimal and computed columns, IDENTITY_INSERT around an identity fill, commit points, NULL
// shares, the error log's header and summary, stopping and cancelling, emptying last to first,
// indices and triggers switched on again whatever ends the table, quoted generator names and a
// connection lost mid-run.
#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QRegularExpression>

#include "TdgReplaySession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

using namespace tdgtest;

namespace {

// Only Exception is caught; any other type leaves the helper and fails the test. The marker text
// returned when nothing is thrown makes a missing error show up in the comparison instead of
// passing unnoticed.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Keeps the lines' order, so callers can compare whole sequences of calls as well as count them.
// The comparison is case-sensitive: "execute: insert" does not pick up "execute: ALTER".
QStringList Matching(const QStringList& lines, const QString& start) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(start)) out << l;
    return out;
}

// GoogleTest makes a new fixture object for each test, so the catalogue, the call log and the task
// list start fresh. Within one test they accumulate over several runs unless ClearLog() is called.
class FillRun : public ::testing::Test {
protected:
    void SetUp() override {
        auto& c = s.schema->Catalog;
        // Column positions matter below: ID is 0, CUSTOMER 1, NOTE 2 and TOTAL 3, and parameters
        // are named after them, as in :P3 for TOTAL. The true after a type marks a column that
        // takes no NULL; the last two strings are precision and scale.
        c.tables = {{"ORDERS", false, {}, {C("ID", dtInt32, true), C("CUSTOMER", dtVarChar, false, "30"), C("NOTE", dtInt32),
                                           C("TOTAL", dtDecimal, false, "", "10", "2")}},
                    {"ITEMS", false, {}, {C("ID", dtInt32, true), C("QTY", dtDecimal, false, "", "10", "0")}}};
        // The computed column is in the catalogue so that a test can show that it gets no fill
        // field.
        Col computed = C("DOUBLE_QTY", dtInt32);
        computed.computedBy = QStringLiteral("(QTY * 2)");
        c.tables[1].typed.push_back(computed);
        // The second name contains a space, so it has to be quoted inside a statement.
        c.sequences = {"GEN_ORDERS", "gen items"};
        c.indices = {{"IX_ORDERS_CUSTOMER", "ORDERS"}, {"IX_ORDERS_TOTAL", "ORDERS"}};
        c.triggers = {{"TRG_ORDERS_BI", "ORDERS", ""}};
        // The catalogue is complete before Build(), and the project is looked up after it. Tables
        // added to the catalogue later in a test would need a new session, as
        // ReferencedValuesAreReadInKeyOrder does for its key.
        s.Build();
        orders = s.Project("ORDERS");
        s.projects->onTaskUpdate = [this](TFillProject*, const QString& t) { tasks << t; };
    }
    // ORDERS: ID from its generator, CUSTOMER and TOTAL static
    void FillOrders(int rows, int perTransaction) {
        orders->doFill = true;
        orders->Rows = rows;
        orders->RowsPerTransaction = perTransaction;
        auto* id = s.Field<TIntegerFillField>(orders, "ID");
        // With this type the value comes from the server: the statement contains a Gen_ID call in
        // the place of a parameter, so ID has no :P0.
        id->FillType = 5;
        id->GeneratorName = QStringLiteral("GEN_ORDERS");
        auto* customer = s.Field<TTextFillField>(orders, "CUSTOMER");
        customer->FillType = 1;
        // Double quotes and a non-ASCII letter can stand in the value because it travels as
        // parameter :P1 and not as part of the SQL text.
        customer->StaticText = QStringLiteral("ACME \"Quote\" K\u00f6ln");
        auto* total = s.Field<TFloatFillField>(orders, "TOTAL");
        total->FillType = 1;
        // 12.5 has an exact binary form and fits the column's scale of 2, so nothing is rounded on
        // the way to the parameter.
        total->StaticValue = 12.5;
    }
    // One line per insert the replay library carried out, so the size is the number of rows that
    // reached it since the log was last cleared.
    QStringList Executions() { return Matching(s.replay->CallLines(), "execute: insert"); }

    TReplaySession s;
    TFillProject* orders = nullptr;
    QStringList tasks;
};

TEST_F(FillRun, TheInsertStatementHasOneLinePerColumnValueAndSeparator) {
    FillOrders(1, 0);
    s.engine->Connect();
    // NOTE has no filler, so it is missing from both lists, and the numbering jumps from :P1 to
    // :P3 because a parameter keeps its column's position.
    EXPECT_EQ(orders->InsertLines(), (QStringList{"insert into ORDERS (", "ID", ",", "CUSTOMER", ",", "TOTAL", ")", "values (",
                                                   "Gen_ID(GEN_ORDERS,1)", ",", ":P1", ",", ":P3", ")"}));
    orders->SetSQLAndParamDatatypes();
    EXPECT_EQ(Matching(s.replay->CallLines(), "prepare"),
              QStringList{"prepare: insert into ORDERS ( ID , CUSTOMER , TOTAL ) values ( Gen_ID(GEN_ORDERS,1) , :P1 , :P3 )"});
    // These indices count the parameters in statement order, not by name: 0 is :P1 (CUSTOMER) and
    // 1 is :P3 (TOTAL).
    EXPECT_EQ(s.engine->GetSQLClassInstance()->GetParamDataType(0), ftString);
    EXPECT_EQ(s.engine->GetSQLClassInstance()->GetParamDataType(1), ftFloat);
    // a generator whose name needs quotes is delimited once
    auto* qty = s.Field<TIntegerFillField>(s.Project("ITEMS"), "ID");
    qty->FillType = 5;
    qty->GeneratorName = QStringLiteral("gen items");
    EXPECT_EQ(s.Project("ITEMS")->InsertLines(), (QStringList{"insert into ITEMS (", "ID", ")", "values (", "Gen_ID(\"gen items\",1)", ")"}));
    // Type 0 takes a column out of the statement. With all of them out there is nothing to insert,
    // and InsertLines() throws instead of returning an empty statement.
    for (const auto& f : orders->FillFields()) f->FillType = 0;
    EXPECT_EQ(Message([&] { orders->InsertLines(); }), QStringLiteral("No columns to fill for table ORDERS - please check your settings."));
}

TEST_F(FillRun, DecimalColumnsGetFillersByScaleAndComputedColumnsNone) {
    TFillProject* items = s.Project("ITEMS");
    QStringList cols;
    for (const auto& f : items->FillFields()) cols << f->ColumnName + QLatin1Char(':') + QLatin1String(f->ClassName());
    // QTY is a decimal with scale 0 and so gets the integer filler, while TOTAL with scale 2 gets
    // the float one. DOUBLE_QTY is absent because it is computed.
    EXPECT_EQ(cols, (QStringList{"ID:TIntegerFillField", "QTY:TIntegerFillField"}));
    EXPECT_STREQ(s.Field(orders, "TOTAL")->ClassName(), "TFloatFillField");
    EXPECT_EQ(s.Field(orders, "TOTAL")->Scale, 2);
    EXPECT_EQ(s.Field(orders, "TOTAL")->Precision, 10);
    EXPECT_EQ(orders->Indices.Lines(), (QStringList{"IX_ORDERS_CUSTOMER", "IX_ORDERS_TOTAL"}));
    EXPECT_EQ(orders->Triggers.Lines(), QStringList{"TRG_ORDERS_BI"});
}

TEST_F(FillRun, RowsAreCommittedEverySoManyAndTheLogHasItsHeaderAndSummary) {
    FillOrders(250, 100);
    s.projects->startInsert();
    EXPECT_EQ(Executions().size(), 250);
    const QStringList calls = s.replay->CallLines();
    // 250 rows at 100 per transaction give two commits on the way, and the third covers the last
    // 50.
    EXPECT_EQ(calls.filter(QStringLiteral("commit")).size(), 3);  // after 100, 200 and at the end
    const TFillStatistics& st = *orders->Statistics;
    EXPECT_EQ(st.RowsInserted, 250);
    EXPECT_EQ(st.Errors, 0);
    const QStringList log = st.ErrorLog.Lines();
    // The fatal check stops the test here if lines are missing, since the code below indexes into
    // the list.
    ASSERT_EQ(log.size(), 15);
    EXPECT_EQ(log[0], QStringLiteral("Keldara - Test Data Generator - error-log"));
    EXPECT_TRUE(QRegularExpression("^Job started at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(log[1]).hasMatch()) << log[1].toStdString();
    // The duration differs from run to run, so log[9] is compared with itself here and its format
    // is checked separately below.
    EXPECT_EQ(log.mid(2), (QStringList{"for table: ORDERS", "", "**************** Error Section ****************", "", "",
                                       "************* End of Error Section ************", "", log[9], "Rows inserted: 250",
                                       "Errors encountered: 0", "No indices were deactivated", "", ""}));
    EXPECT_TRUE(QRegularExpression("^Time needed for insertion: \\d\\d:\\d\\d:\\d\\d$").match(log[9]).hasMatch());
    EXPECT_EQ(tasks.first(), QStringLiteral("Preparing insertion"));
    EXPECT_TRUE(tasks.contains("Insertion started [250 rows]"));
    EXPECT_TRUE(tasks.contains("Committing data [200 rows inserted]"));
    // Taking the last three entries pins the closing order: the statement is unprepared before the
    // table is reported as finished.
    EXPECT_EQ(tasks.mid(tasks.size() - 3), (QStringList{"Unpreparing...", "Finished filling [250 rows inserted]", "All done!"}));
    // The flag has to drop at the end of a run, not just when somebody cancels.
    EXPECT_FALSE(s.projects->FillingStarted());
}

TEST_F(FillRun, NoRowsAndNoCommitPointsStillCloseTheTable) {
    FillOrders(0, 0);
    s.projects->startInsert();
    EXPECT_TRUE(Executions().isEmpty());
    EXPECT_TRUE(orders->Statistics->ErrorLog.Lines().contains("Rows inserted: 0"));
    // Without this the counts below would include the calls of the first run.
    s.replay->ClearLog();
    orders->Rows = 30;
    s.projects->startInsert();
    EXPECT_EQ(Executions().size(), 30);
    // With 0 rows per transaction there are no intermediate commits; the one at the end covers all
    // 30 rows.
    EXPECT_EQ(s.replay->CallLines().filter("commit").size(), 1);
}

TEST_F(FillRun, NullSharesAreKeptAndColumnsWithoutNullNeverGetOne) {
    FillOrders(300, 0);
    auto* customer = s.Field(orders, "CUSTOMER");
    customer->IncludeNulls = true;
    // Shares of 100 and 0 make the outcome certain whatever the random numbers are, so each row
    // can be checked exactly. Anything in between would need a tolerance.
    customer->NullPercentage = 100;
    auto* total = s.Field(orders, "TOTAL");
    total->IncludeNulls = true;
    total->NullPercentage = 0;
    // With NOTE filled too, all four columns take part and the parameter index equals the column
    // position.
    auto* note = s.Field<TIntegerFillField>(orders, "NOTE");
    note->FillType = 1;
    note->StaticValue = 4;
    // ID takes no NULL: filled from a list now, with a share of 100 that preparation turns off
    auto* id = s.Field<TIntegerFillField>(orders, "ID");
    id->FillType = 3;
    // A list of one value leaves no choice, so each row must have 7. As the value is no longer a
    // generator call, ID becomes a parameter.
    id->ListValues = KStringList(QStringList{"7"});
    id->IncludeNulls = true;
    id->NullPercentage = 100;
    s.projects->startInsert();
    const auto executions = s.replay->Log();
    int rows = 0;
    for (const auto& c : executions) {
        // The log also holds other calls, such as preparing and committing, which carry no row.
        if (c.Kind != "execute" || !c.Sql.startsWith("insert")) continue;
        ++rows;
        ASSERT_EQ(c.Params.size(), 4);
        EXPECT_EQ(c.Params[0].second.toInt(), 7);
        // A NULL reaches the parameter as an invalid QVariant, which is different from an empty
        // string.
        EXPECT_FALSE(c.Params[1].second.isValid());
        EXPECT_EQ(c.Params[2].second.toInt(), 4);
        EXPECT_DOUBLE_EQ(c.Params[3].second.toDouble(), 12.5);
    }
    EXPECT_EQ(rows, 300);
}

TEST_F(FillRun, FailedRowsAreLoggedCleanedAndTheRunGoesOn) {
    FillOrders(5, 0);
    // Scripted replies are looked up by statement text, so this must equal what the run prepares:
    // the lines joined by single blanks.
    const QString insert = orders->InsertLines().join(QLatin1Char(' '));
    klrreplay::Reply fail;
    // Just the third line is expected in the log. The lines up to "ISC ERROR MESSAGE:" and those
    // from "STATEMENT:" on are cut away.
    fail.Errors = QStringList{"Dynamic SQL Error", "ISC ERROR MESSAGE:", "violation of PRIMARY or UNIQUE KEY constraint",
                              "STATEMENT:", "insert into ORDERS ..."};
    klrreplay::Reply ok;
    // The replies are used up in the order given, so the second row fails. Rows 1, 3, 4 and 5 go
    // in, which gives 4 inserted and 1 error.
    s.replay->OnSql(insert, ok);
    s.replay->OnSql(insert, fail);
    s.replay->OnSql(insert, ok);
    s.projects->startInsert();
    EXPECT_EQ(orders->Statistics->RowsInserted, 4);
    EXPECT_EQ(orders->Statistics->Errors, 1);
    const QStringList log = orders->Statistics->ErrorLog.Lines();
    const int at = int(log.indexOf("Error (row 2):"));
    // indexOf() gives -1 for a missing line, and the reads at the following positions would then
    // look at the wrong entries.
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[at + 1], QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
    EXPECT_EQ(log[at + 2], QString());
    EXPECT_TRUE(log.contains("Errors encountered: 1"));
}

TEST_F(FillRun, TableLevelFailuresEndTheRunNamingTheTable) {
    orders->doFill = true;
    // The table is marked for filling but no column has a filler. Unlike a failed row, this ends
    // the run with an exception that puts the project's name before the reason.
    EXPECT_EQ(Message([&] { s.projects->startInsert(); }),
              QStringLiteral("Error during project: ORDERS\n\rCan't start filling without at least one field to fill."));
    // The flag is cleared on the error path as well, and the same session can start again below.
    EXPECT_FALSE(s.projects->FillingStarted());
    // a NOT NULL column left out warns and goes on
    s.Field(orders, "CUSTOMER")->FillType = 1;
    // CUSTOMER now has a filler but the NOT NULL column ID has none. The warning goes both to the
    // log and to the task updates.
    orders->Rows = 1;
    s.projects->startInsert();
    EXPECT_TRUE(orders->Statistics->ErrorLog.Lines().contains("WARNING: At least one NOT NULL field is left unfilled for table \"ORDERS\"."));
    EXPECT_TRUE(tasks.contains("WARNING: At least one NOT NULL field is left unfilled for table \"ORDERS\"."));
}

TEST_F(FillRun, IndicesAndTriggersComeBackOnWhateverEndsTheTable) {
    FillOrders(250, 0);
    orders->DisableIndices = orders->DisableTriggers = true;
    // Reads the log at the time of the call, so after ClearLog() it shows just the switches of the
    // latest run.
    const auto switches = [&] { return Matching(s.replay->CallLines(), "execute: ALTER"); };
    const QStringList off = {"execute: ALTER INDEX IX_ORDERS_CUSTOMER INACTIVE", "execute: ALTER INDEX IX_ORDERS_TOTAL INACTIVE",
                             "execute: ALTER TRIGGER TRG_ORDERS_BI INACTIVE"};
    // Switching on follows the same order as switching off, indices first and then triggers, not
    // the reverse.
    const QStringList on = {"execute: ALTER INDEX IX_ORDERS_CUSTOMER ACTIVE", "execute: ALTER INDEX IX_ORDERS_TOTAL ACTIVE",
                            "execute: ALTER TRIGGER TRG_ORDERS_BI ACTIVE"};
    // finished
    s.projects->startInsert();
    // Comparing the whole sequence also shows that nothing is switched twice.
    EXPECT_EQ(switches(), off + on);
    const QStringList log = orders->Statistics->ErrorLog.Lines();
    EXPECT_TRUE(log.contains("Indices deactivated:"));
    EXPECT_EQ(log.mid(log.indexOf("Indices deactivated:") + 1, 2), (QStringList{"IX_ORDERS_CUSTOMER", "IX_ORDERS_TOTAL"}));
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"Triggers deactivated:", "TRG_ORDERS_BI"}));
    EXPECT_EQ(orders->Statistics->IndicesDeactivated, 2);

    // stopped mid-table: committed, finished event, no summary, switched on again
    s.replay->ClearLog();
    int finished = 0;
    s.projects->onFillFinished = [&](TFillProject*) { ++finished; };
    s.projects->onFillProgress = [&](TFillProject*, int row, int, int, double, double) {
        // Stopping from inside the progress callback at row 100 leaves the other 150 of the 250
        // rows uninserted.
        if (row == 100) s.projects->stopInsert();
    };
    s.projects->startInsert();
    EXPECT_EQ(Executions().size(), 100);
    EXPECT_EQ(switches(), off + on);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(orders->Statistics->ErrorLog.Lines().contains("************* End of Error Section ************"));
    EXPECT_EQ(s.replay->CallLines().filter("commit").size() >= 1, true);

    // a preparation that fails after the switch: switched on again, the error goes on
    s.replay->ClearLog();
    s.projects->onFillProgress = nullptr;
    auto* customer = s.Field<TTextFillField>(orders, "CUSTOMER");
    customer->FillType = 20;
    // The bracket is never closed, so the mask cannot be parsed. That surfaces while the column is
    // prepared, when indices and triggers are already off, and the message names both the project
    // and the column.
    customer->Mask = QStringLiteral("[unterminated");
    EXPECT_EQ(Message([&] { s.projects->startInsert(); }),
              QStringLiteral("Error during project: ORDERS\n\rError during \"prepare\" of column \"CUSTOMER\": Masked value parsing error. Check syntax."));
    EXPECT_EQ(switches(), off + on);
}

TEST_F(FillRun, CancellingEndsTheTableAtTheNextProgressCheckWithItsSummary) {
    FillOrders(1000, 0);
    std::vector<int> rows;
    s.projects->onFillProgress = [&](TFillProject*, int row, int errors, int rate, double elapsed, double needed) {
        rows.push_back(row);
        EXPECT_EQ(errors, 0);
        EXPECT_GE(rate, 0);
        EXPECT_GT(elapsed, 0);
        EXPECT_GE(needed, 0);
        // Clearing the flag cancels, which differs from stopInsert() above: Cancelled is set and
        // the log still gets its summary.
        if (row == 300) s.projects->SetFillingStarted(false);
    };
    s.projects->startInsert();
    // Progress is reported at each hundredth row, so a cancel takes effect at such a point, and
    // 700 of the 1000 rows are not inserted.
    EXPECT_EQ(rows, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(Executions().size(), 300);
    EXPECT_TRUE(orders->Statistics->Cancelled);
    EXPECT_TRUE(orders->Statistics->ErrorLog.Lines().contains("Rows inserted: 300"));
}

TEST_F(FillRun, TablesAreEmptiedLastToFirstBeforeTheFirstIsFilled) {
    FillOrders(2, 0);
    // ITEMS has no filler chosen and gets no rows, yet it is emptied, and this happens before
    // ORDERS receives its first row.
    s.Project("ITEMS")->EmptyTable = true;
    orders->EmptyTable = true;
    // ITEMS is listed before ORDERS
    ASSERT_EQ(s.projects->IndexOfProject(s.Project("ITEMS")), 0);
    s.projects->startInsert();
    const QStringList calls = Matching(s.replay->CallLines(), "execute:");
    ASSERT_GE(calls.size(), 3);
    // ORDERS stands after ITEMS in the project list, so it is emptied first. A table that refers
    // to an earlier one thus loses its rows before the table it refers to.
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"execute: delete from ORDERS", "execute: delete from ITEMS"}));
    EXPECT_TRUE(calls[2].startsWith("execute: insert into ORDERS"));

    klrreplay::Reply refused;
    refused.Errors = QStringList{"violation of FOREIGN KEY constraint"};
    // On this second run the server refuses the delete. The run ends with a message that names the
    // table and keeps the server's own text.
    s.replay->OnSql("delete from ITEMS", refused);
    EXPECT_EQ(Message([&] { s.projects->startInsert(); }),
              QStringLiteral("Could not empty table \"ITEMS\". Most probably there is a foreign key constraint referencing it.\r\n"
                             "Original error message: violation of FOREIGN KEY constraint"));
}

TEST_F(FillRun, ALostConnectionEndsTheRunWithThatRowsError) {
    FillOrders(1000, 0);
    s.projects->onFillProgress = [&](TFillProject*, int row, int, int, double, double) {
        // The connection is closed after row 100 has gone in, so row 101 is the first to find it
        // gone.
        if (row == 100) s.engine->Connection()->Disconnect();
    };
    EXPECT_EQ(Message([&] { s.projects->startInsert(); }),
              QStringLiteral("Error during project: ORDERS\n\rReplay: the connection is not connected"));
    const QStringList log = orders->Statistics->ErrorLog.Lines();
    // A rejected row lets the run go on, but a lost connection must not, or the remaining 900 rows
    // would each add an entry.
    EXPECT_EQ(log.filter("Error (row").size(), 1);
    EXPECT_TRUE(log.contains("Error (row 101):"));
    EXPECT_EQ(Executions().size(), 100);
}

TEST_F(FillRun, ReferencedValuesAreReadInKeyOrder) {
    s.schema->Catalog.constraints = {{"PK_ORDERS", "ORDERS", ctPrimaryKeyConstraint, QString()}};
    // The fixture's session was built without a key, so the catalogue, now with the constraint, is
    // copied into a second session before that one is built.
    TReplaySession m;
    m.schema->Catalog = s.schema->Catalog;
    m.Build();
    m.engine->Connect();
    auto* t = Supports<IKLR_Table>(m.schema->GetTables()->ByName("ORDERS", QString(), false));
    ASSERT_TRUE(t && t->GetPrimaryKey());
    // The statement expected below selects this key column and sorts by it.
    t->GetPrimaryKey()->SetColumnNames(KStringList(QStringList{"ID"}));
    klrreplay::ResultSet rs;
    rs.Columns = {{"ID", ftInteger}, {"LINKVALUE", ftString, 20}};
    // In key order the values are b, a, b. Sorting by value or dropping duplicates would give a
    // different list, so the comparison below rules out both.
    rs.Rows = {{1, "b"}, {2, "a"}, {3, "b"}};
    m.replay->OnSql("select ID, CUSTOMER as LinkValue from ORDERS order by ID", rs);
    KStringList values;
    // An entry that is already there shows that GetColumnData() appends and does not clear the
    // list first.
    values.Add("kept");
    m.engine->GetColumnData("ORDERS", "CUSTOMER", values);
    EXPECT_EQ(values.Lines(), (QStringList{"kept", "b", "a", "b"}));
    klrreplay::ResultSet plain;
    // ITEMS has no primary key, so the statement has no sort clause and the value is the first
    // column here, not the second. The rows stay in the order the server delivers them.
    plain.Columns = {{"LINKVALUE", ftInteger}};
    plain.Rows = {{9}, {8}};
    m.replay->OnSql("select QTY as LinkValue from ITEMS", plain);
    KStringList items;
    m.engine->GetColumnData("ITEMS", "QTY", items);
    EXPECT_EQ(items.Lines(), (QStringList{"9", "8"}));
    // An empty table name adds nothing and raises no error; the two values read before stay in the
    // list.
    m.engine->GetColumnData("", "QTY", items);
    EXPECT_EQ(items.Count(), 2);
}

// MS SQL Server through the replay library: IDENTITY_INSERT around a fill of the identity column
class FillRunMSSQL : public ::testing::Test {
protected:
    void SetUp() override {
        Col id = C("ID", dtInt32, true);
        // This flag makes the column an identity column, which is what the SET IDENTITY_INSERT
        // pair depends on.
        id.autoInc = true;
        // The name has a blank and an owner. The project is found as "dbo.Order Lines", while the
        // SQL has each part in its own square brackets.
        s.schema->Catalog.tables = {{"Order Lines", false, {}, {id, C("QTY", dtInt32)}, "dbo"}};
        s.schema->Catalog.indices = {{"IX_QTY", "Order Lines"}};
        s.Build();
        p = s.Project("dbo.Order Lines");
        // A fatal failure in SetUp() keeps the test body from running, so the body can use the
        // pointer without checking it again.
        ASSERT_TRUE(p);
        p->doFill = true;
        p->Rows = 3;
        p->DisableIndices = true;
        s.Field<TIntegerFillField>(p, "QTY")->FillType = 1;
    }
    TReplaySession s{ctMSSQL};
    TFillProject* p = nullptr;
};

TEST_F(FillRunMSSQL, IdentityInsertIsSwitchedOnAroundAFilledIdentityColumnOnly) {
    s.projects->startInsert();
    QStringList calls = Matching(s.replay->CallLines(), "perform");
    // The identity column has no filler in this first run, so the server assigns its values and no
    // switch may be sent.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(Matching(s.replay->CallLines(), "execute: insert"),
              QStringList(3, "execute: insert into [dbo].[Order Lines] ( QTY ) values ( :P1 ) [0]"));
    // no index is switched on this server
    EXPECT_TRUE(Matching(s.replay->CallLines(), "execute: ALTER").isEmpty());
    EXPECT_TRUE(p->Statistics->ErrorLog.Lines().contains("No indices were deactivated"));

    s.replay->ClearLog();
    auto* id = s.Field<TIntegerFillField>(p, "ID");
    // This type counts upwards from RangeFrom, with StaticValue as the step: 10, 11 and 12 for the
    // three rows.
    id->FillType = 21;
    id->RangeFrom = 10;
    id->StaticValue = 1;
    s.projects->startInsert();
    QStringList seen;
    // Both kinds of call go into one list, so that the comparison shows ON before the first insert
    // and OFF after the last.
    for (const QString& c : s.replay->CallLines())
        if (c.startsWith("perform") || c.startsWith("execute")) seen << c;
    EXPECT_EQ(seen, (QStringList{"perform CUSTOM: SET IDENTITY_INSERT [dbo].[Order Lines] ON",
                                 "execute: insert into [dbo].[Order Lines] ( ID , QTY ) values ( :P0 , :P1 ) [10, 0]",
                                 "execute: insert into [dbo].[Order Lines] ( ID , QTY ) values ( :P0 , :P1 ) [11, 0]",
                                 "execute: insert into [dbo].[Order Lines] ( ID , QTY ) values ( :P0 , :P1 ) [12, 0]",
                                 "perform CUSTOM: SET IDENTITY_INSERT [dbo].[Order Lines] OFF"}));
}

}  // namespace

// On InterBase and Firebird a table's owner is the user who made it: no part of its name
TEST(FillRunInterBase, ATableWithAnOwnerIsNamedWithoutIt) {
    TReplaySession s{ctInterBase};
    s.schema->Catalog.tables = {{"ORDERS", false, {}, {C("ID", dtInt32, true)}, "SYSDBA"}};
    s.Build();
    TFillProject* p = s.projects->getFillProject(0);
    s.Field<TIntegerFillField>(p, "ID")->FillType = 1;
    s.engine->Connect();
    // The owner is set in the catalogue, yet the statement names the table alone, unlike the [dbo]
    // prefix on MS SQL Server.
    EXPECT_EQ(p->InsertLines().first(), QStringLiteral("insert into ORDERS ("));
    p->EmptyTable = true;
    // Called on the engine directly, so the delete statement is tested without a fill run around
    // it.
    s.engine->EmptyTable(p);
    const QStringList calls = s.replay->CallLines().filter(QStringLiteral("delete from"));
    // The count comes first because the check after it would also pass on an empty list, that is,
    // if no delete had been sent at all.
    EXPECT_EQ(calls.size(), 1) << s.replay->CallLines().join("\n").toStdString();
    EXPECT_TRUE(calls.filter(QStringLiteral("SYSDBA")).isEmpty()) << calls.join("\n").toStdString();
}
