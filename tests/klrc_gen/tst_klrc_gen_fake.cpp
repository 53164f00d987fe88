// The library's classes against the scripted ODBC backend: what they send, the texts they use,
// the cases no real driver shows.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QBuffer>

#include "GenTestSupport.h"
#include "KOdbcFakeBackend.h"
#include "uKLR_ADO.h"
#include "uKLR_BatchInsert.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_ODBC.h"
#include "uKLR_Session.h"

namespace {

// Builds a column for a scripted result set. The tests choose the name and the SQL type; the
// remaining values are the same for all columns made here.
KOdbcColumn Col(const char* name, int16_t type, uint64_t size = 10) { return KOdbcColumn{name, type, size, 0, true}; }

// Gives each test its own scripted backend. Objects made in a test body are destroyed before
// TearDown runs, so connections and statements can still reach the backend while they shut down.
// In a body, declare the connection before the statements made from its raw pointer, so that they
// go first.
class GenFake : public ::testing::Test {
protected:
    // The record registration is repeated for each test, ahead of the first KLR_GetConnection
    // call; the backend must also be current before Connect, or the calls would not reach this
    // log.
    void SetUp() override {
        gentest::RegisterInProcess();
        KOdbcBackend::SetCurrent(&fake);
    }
    // The current backend is a global pointer to a fixture member, so it is reset before the
    // fixture is destroyed and would otherwise dangle.
    void TearDown() override { KOdbcBackend::SetCurrent(nullptr); }

    // Returns an ODBC connection that is already open, with data source, user and password set
    // apart. A test that needs listeners or scripted credentials in place before Connect builds
    // its own connection instead.
    std::unique_ptr<TKLR_Connection> Odbc() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
        c->SetDatabaseName("sales");
        c->SetUserName("u");
        c->SetPassword("p");
        c->Connect();
        return c;
    }
    // The ADO counterpart takes the whole connection string as its database name; user and
    // password travel inside it.
    std::unique_ptr<TKLR_Connection> Ado() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctADO));
        c->SetDatabaseName("DSN=sales;UID=u;PWD=p");
        c->Connect();
        return c;
    }
    KOdbcFakeBackend fake;
};

TEST_F(GenFake, NoTransactionCapabilitySendsNothing) {
    fake.SetInfo(SQL_TXN_CAPABLE, int(SQL_TC_NONE));
    auto c = Odbc();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    // Connecting has already left entries in the log, so it is emptied to make the counts below
    // cover the transaction calls alone.
    fake.ClearLog();
    t->StartTransaction();
    // Starting is no error on such a source: the call returns quietly and no transaction is open
    // afterwards.
    EXPECT_FALSE(t->GetInTransaction());
    t->Commit();
    t->StartTransaction();
    t->Rollback();
    EXPECT_EQ(fake.Count("autocommit"), 0);
    // Four queries for two starts, one commit and one rollback. Caching the capability in the
    // transaction object would break the second half of the test, where it changes on an open
    // connection.
    EXPECT_EQ(fake.Count("commit"), 0);
    EXPECT_EQ(fake.Count("rollback"), 0);
    // the value is asked anew at every call
    EXPECT_EQ(fake.Count("getinfo"), 4);

    fake.SetInfo(SQL_TXN_CAPABLE, int(SQL_TC_DDL_IGNORE));
    fake.ClearLog();
    t->StartTransaction();
    EXPECT_TRUE(t->GetInTransaction());
    std::unique_ptr<TKLR_Transaction> other(KLR_GetTransaction(c.get(), true));
    EXPECT_TRUE(other->GetInTransaction());  // one transaction per connection component
    t->Commit();
    // The full order matters: autocommit goes off before the work and comes back on only after the
    // commit. 46 is the number of SQL_TXN_CAPABLE. Creating the second transaction object and
    // calling GetInTransaction add no entries.
    EXPECT_EQ(fake.Log(), QStringList({"getinfo 46", "autocommit off", "getinfo 46", "commit", "autocommit on"}));
}

// The two libraries answer from different sources: ODBC reports the version of the database
// system, ADO that of the driver manager.
TEST_F(GenFake, ServerVersions) {
    fake.SetInfo(SQL_DBMS_VER, "10.11.0019");
    fake.SetDriverManagerVersion("03.52.0011.0000");
    EXPECT_EQ(Odbc()->GetServerVersion(), "10.11.0019");
    EXPECT_EQ(Ado()->GetServerVersion(), "03.52.0011.0000");
}

TEST_F(GenFake, UnsupportedOperationsSayWhy) {
    auto o = Odbc();
    auto a = Ado();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(a.get()));
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(a.get()));
    const struct { std::function<void()> call; const char* text; } cases[] = {
        {[&] { o->CreateDatabase(); }, "Not supported for ODBC datasources"},
        {[&] { o->DropDatabase(); }, "Not supported for ODBC datasources"},
        {[&] { a->CreateDatabase(); }, "Not supported for ADO"},
        {[&] { a->DropDatabase(); }, "Not supported for ADO"},
        {[&] { s->SetParamBlobData("x", QByteArray("1")); }, "Not supported for ADO"},
        {[&] { s->GetPlan(); }, "Not supported for ADO"},
        {[&] { d->SetParamBlobData("x", QByteArray("1")); }, "Not supported for ADO"},
        {[&] { d->GetPlan(); }, "Not supported for ADO"},
    };
    // EXPECT_THROW checks the type but not the message, hence the try block. ADD_FAILURE records a
    // call that did not throw and lets the loop go on to the next case.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.text);
        }
    }
    std::unique_ptr<TKLR_Dataset> od(KLR_GetDataset(o.get()));
    // Unlike the ADO dataset, the ODBC one answers a plan request with an empty text and does not
    // throw.
    EXPECT_EQ(od->GetPlan(), "");
    // An ODBC parameter takes the type it is told (the batch writer binds by it)
    od->GetSQL().SetText(QStringLiteral("insert into t (a) values (:a)"));
    // Setting the text is enough to create the parameter list; no Prepare is needed. The statement
    // has a single parameter, so index 0 is valid and index 1 throws.
    od->SetParamDataType(0, ftInteger);
    EXPECT_EQ(od->GetParamDataType(0), ftInteger);
    EXPECT_THROW(od->SetParamDataType(1, ftInteger), Exception);
    EXPECT_THROW(od->GetMessages(), EAbstractError);
    EXPECT_THROW(od->FieldExists("x"), EAbstractError);
    EXPECT_THROW(s->GetMessages(), EAbstractError);
}

// Each setter checks the class of the object it is given and raises EAssertionFailed with its own
// text. The bare objects are declared after the connections and transactions offered to them, so
// they are destroyed first.
TEST_F(GenFake, BindingAnotherLibrarysObjectFailsTheAssertion) {
    auto o = Odbc();
    auto a = Ado();
    std::unique_ptr<TKLR_Transaction> ot(KLR_GetTransaction(o.get(), false));
    std::unique_ptr<TKLR_Transaction> at(KLR_GetTransaction(a.get(), false));
    TKLR_ODBCTransaction odbcT;
    TKLR_ODBCDataset odbcD;
    TKLR_ODBCCursor odbcC;
    TKLR_ADOTransaction adoT;
    TKLR_ADOStatement adoS;
    TKLR_ADODataset adoD;
    const struct { std::function<void()> call; const char* text; } cases[] = {
        {[&] { odbcT.SetConnection(a.get()); }, "TKLR_ODBCTransaction.SetConnection - connection of wrong classtype."},
        {[&] { odbcD.SetConnection(a.get()); }, "TKLR_ODBCDataset.SetConnection - wrong connection class"},
        {[&] { odbcC.SetConnection(a.get()); }, "TKLR_ODBCCursor.SetConnection - wrong connection class"},
        {[&] { adoT.SetConnection(o.get()); }, "Connection is not a TKLR_ADOConnection (TKLR_ADOTransaction.SetConnection)"},
        {[&] { adoS.SetConnection(o.get()); }, "Connection is not a TKLR_ADOConnection (TKLR_ADOStatement.SetConnection)"},
        {[&] { adoS.SetTransaction(ot.get()); }, "Transacton is not a TKLR_ADOTransaction (TKLR_ADOStatement.SetTransaction)"},
        {[&] { adoD.SetConnection(o.get()); }, "Connection is not a TKLR_ADOConnection (TKLR_ADODataset.SetConnection)"},
        {[&] { adoD.SetTransaction(ot.get()); }, "Connection is not a TKLR_ADOTransaction (TKLR_ADODataset.SetTransaction)"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.text;
        } catch (const EAssertionFailed& e) {
            // Compared by prefix, so whatever the assertion appends to its message does not
            // matter. The texts must match letter for letter, spelling included.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.text))) << e.Message().toStdString();
        }
    }
    // an ODBC dataset takes any transaction
    odbcD.SetTransaction(at.get());
    EXPECT_EQ(odbcD.GetTransaction(), at.get());
}

TEST_F(GenFake, OdbcConnectsWithoutConnectEvents) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
    gentest::EventLog log;
    c->RegisterListener(&log);
    bool before = false, after = false;
    c->OnBeforeConnect = [&](TKLR_Connection*) { before = true; };
    c->OnAfterConnect = [&](TKLR_Connection*) { after = true; };
    // An extra entry in the connection info shows a second difference: ODBC still has it after
    // connecting and disconnecting, while ADO ends with an empty list.
    c->GetConnectionInfo().SetValue("KEPT", "1");
    c->SetDatabaseName("sales");
    c->Connect();
    c->Disconnect();
    EXPECT_FALSE(before);
    EXPECT_FALSE(after);
    EXPECT_EQ(log.Count(cetAfterConnect), 0);
    EXPECT_EQ(log.Count(cetAfterDisconnect), 0);
    EXPECT_EQ(c->GetConnectionInfo().Values("KEPT"), "1");
    // The log is declared after this connection and so is destroyed before it; unregistering keeps
    // the connection from holding a listener that no longer exists.
    c->UnregisterListener(&log);

    // ADO fires both
    std::unique_ptr<TKLR_Connection> a(KLR_GetConnection(ctADO));
    a->RegisterListener(&log);
    a->GetConnectionInfo().SetValue("KEPT", "1");
    a->SetDatabaseName("DSN=sales");
    a->Connect();
    a->Disconnect();
    // The same log served the ODBC connection, so exactly one event of each kind also confirms
    // that ODBC added none.
    EXPECT_EQ(log.Count(cetAfterConnect), 1);
    EXPECT_EQ(log.Count(cetAfterDisconnect), 1);
    EXPECT_TRUE(a->GetConnectionInfo().IsEmpty());
    a->UnregisterListener(&log);
}

// The password holds ; = and }, which have a meaning inside a connection string. Name, user and
// password go to the backend as separate values, so nothing has to be quoted, and the absence of a
// driverconnect call proves that no string was built.
TEST_F(GenFake, OdbcConnectionPassesCredentialsApart) {
    fake.SetAccepted("sales", "u", "p;PWD=x}");
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
    c->SetDatabaseName("sales");
    c->SetUserName("u");
    c->SetPassword("p;PWD=x}");
    c->Connect();
    EXPECT_TRUE(c->GetConnected());
    EXPECT_EQ(c->GetPassword(), "p;PWD=x}");
    EXPECT_EQ(c->GetServerName(), "");
    EXPECT_EQ(c->GetSQLDialect(), -1);
    // QStringList::contains compares whole entries, so this also shows that the logged connect
    // call carries the source and the user but no password.
    EXPECT_TRUE(fake.Log().contains("connect sales u"));
    EXPECT_EQ(fake.Count("driverconnect"), 0);
    EXPECT_TRUE(fake.Log().contains("newconnection pooling"));
}

TEST_F(GenFake, ExecuteWritesServerOutput) {
    fake.OnSql("update t set a = 1", KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 3}}, {}, {}});
    // The last value of a result is its row count; -1 means the statement has none.
    fake.OnSql("create table x (a int)", KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, -1}}, {}, {}});
    KOdbcFakeBackend::Reply bad;
    bad.Error = {{"42000", 1064, "You have an error\nnear 'selec'"}};
    fake.OnSql("selec 1", bad);
    auto c = Odbc();
    gentest::EventLog log;
    c->RegisterListener(&log);
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    gentest::StatementLog slog;
    s->RegisterListener(&slog);
    // Sends the output of this statement to the listeners of its connection, where the log
    // collects it as cetServerOutput events.
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText("update t\r\nset a = 1");
    fake.OnSql("update t\r\nset a = 1", KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 3}}, {}, {}});
    s->Execute();
    // Each line of the SQL is echoed on its own after "> ", with CR LF taken as one break. The row
    // count follows after "< ", and an empty line closes the block.
    EXPECT_EQ(log.Output, QStringList({"> update t", "> set a = 1", "< 3 rows affected", ""}));
    EXPECT_EQ(slog.Types, QList<TKLR_StatementEventType>({setExecute}));
    EXPECT_EQ(s->GetRowsAffected(), 3);

    log.Output.clear();
    s->GetSQL().SetText("create table x (a int)");
    s->Execute();
    EXPECT_TRUE(log.Output.isEmpty());  // no count, no output

    s->GetSQL().SetText("selec 1");
    EXPECT_THROW(s->Execute(), EOdbcError);
    // On an error the SQL is not echoed. Each line of the message is indented by two blanks under
    // the heading, and this output is written before the exception reaches the caller. The create
    // statement wrote nothing, so the list was still empty here.
    EXPECT_EQ(log.Output, QStringList({"< ERROR:", "  You have an error", "  near 'selec'", ""}));
    // The two events come from the update and the create table.
    EXPECT_EQ(slog.Types.size(), 2);  // a failed execution fires nothing
    s->UnregisterListener(&slog);
    c->UnregisterListener(&log);
}

// A driver that keeps one set of parameters per execution (the scripted one) gets a block of
// the batch writer one execution per row, each with that row's values
TEST_F(GenFake, ADriverWithoutParameterArraysGetsOneExecutionPerRow) {
    fake.SetStrict(false);
    auto c = Odbc();
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c.get(), false));
    TKLR_BatchInserter::TOptions options;
    // Five rows against a block size of four cover a full block and a remainder of one.
    options.BlockRows = 4;
    TKLR_BatchInserter writer(c.get(), tr.get(), TKLR_BatchInserter::InsertStatement("t", {"a", "b"}), {"a", "b"},
                              {ftInteger, ftString}, options);
    fake.ClearLog();
    for (int i = 1; i <= 5; ++i) {
        // Values follow the column order a, b. The null in row 3 sits between two filled rows, so
        // a value left over from row 2 would show up as 3,v2.
        const QVariant row[2] = {i, i == 3 ? QVariant() : QVariant(QStringLiteral("v%1").arg(i))};
        writer.AddRow(row);
    }
    writer.Commit();
    EXPECT_FALSE(writer.SendsBlocks());
    QStringList executions;
    for (const KOdbcFakeBackend::Call& call : fake.Calls()) {
        if (call.What != "execute") continue;
        QStringList values;
        // A null is spelled out, since its toString() is empty and could not be told from an empty
        // string.
        for (const KOdbcBoundValue& v : call.Params) values << (v.Value.isNull() ? QStringLiteral("NULL") : v.Value.toString());
        executions << values.join(',');
    }
    EXPECT_EQ(executions, (QStringList{"1,v1", "2,v2", "3,NULL", "4,v4", "5,v5"}));
    EXPECT_EQ(writer.RowsWritten(), 5);
}

// The argument of Open asks for all rows at once. A dataset obeys; a cursor reads forward as Next
// is called and so does not hold the whole result, whatever the argument says.
TEST_F(GenFake, OpenWithFetchAllReadsEverythingOnADatasetAndNothingAheadOnACursor) {
    KOdbcFakeBackend::Result r{{Col("n", SQL_INTEGER)}, {}, -1};
    for (int i = 0; i < 50; ++i) r.Rows.append(QList<QVariant>{i});
    fake.OnSql("select n from t", r);
    auto c = Odbc();
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->GetSQL().SetText("select n from t");
    fake.ClearLog();
    cur->Open(true);
    // At most the first row may be read during Open, as GetEof needs an answer before the loop
    // starts.
    EXPECT_LE(fake.Count("fetch"), 1);
    EXPECT_TRUE(fake.Log().contains("cursortype forward-only"));
    int n = 0;
    while (!cur->GetEof()) {
        EXPECT_EQ(cur->GetFieldAsInteger(0), n);
        ++n;
        cur->Next();
    }
    EXPECT_EQ(n, 50);
    cur->Close();

    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(c.get()));
    ds->GetSQL().SetText("select n from t");
    fake.ClearLog();
    ds->Open(true);
    // Fifty rows plus the one fetch that reports the end. Afterwards the dataset stands on its
    // first row again, as the next check shows.
    EXPECT_EQ(fake.Count("fetch"), 51);
    EXPECT_EQ(ds->GetFieldAsInteger(0), 0);
}

// With the check off, a colon has no meaning: the text reaches the backend unchanged and there are
// no parameters. The switch is set before the text here, and turned on again later with the text
// left alone.
TEST_F(GenFake, ParamCheckOffIsHonoured) {
    fake.SetStrict(false);
    auto o = Odbc();
    auto a = Ado();
    std::unique_ptr<TKLR_Statement> statements[] = {
        std::unique_ptr<TKLR_Statement>(KLR_GetStatement(o.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetCursor(o.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetDataset(o.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetStatement(a.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetDataset(a.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetCursor(a.get())),
    };
    for (auto& s : statements) {
        EXPECT_TRUE(s->GetParamCheck());
        s->SetParamCheck(false);
        EXPECT_FALSE(s->GetParamCheck());
        s->GetSQL().SetText("insert into t values (':a', :b)");
        s->Prepare();
        EXPECT_EQ(s->GetParamCount(), 0);
        s->Execute();
        EXPECT_EQ(fake.Calls().last().Text, "insert into t values (':a', :b)");
        s->SetParamCheck(true);
        // Preparing again after the switch parses the same text anew. Only :b counts, as ':a'
        // stands inside a literal, so the count goes from 0 to 1.
        s->Prepare();
        EXPECT_EQ(s->GetParamCount(), 1);
        EXPECT_EQ(s->GetParamName(0), "b");
    }
}

TEST_F(GenFake, ParameterValuesByType) {
    fake.SetStrict(false);
    auto o = Odbc();
    auto a = Ado();
    std::unique_ptr<TKLR_Statement> statements[] = {
        std::unique_ptr<TKLR_Statement>(KLR_GetStatement(o.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetCursor(o.get())),
        std::unique_ptr<TKLR_Statement>(KLR_GetStatement(a.get())),
    };
    for (auto& s : statements) {
        s->GetSQL().SetText("insert into t values (:i, :d, :w, :b, :f)");
        s->Prepare();
        ASSERT_EQ(s->GetParamCount(), 5);
        // The first value gives a parameter its type, and later strings are converted to that
        // type. The integer and the date are therefore set before the strings that follow; "4 2"
        // is no integer and throws.
        s->SetParamAsInteger(0, 0);
        s->SetParamAsDateTime(1, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        s->SetParamAsString(0, "42");  // read as a number, not as the bytes of "42"
        s->SetParamAsString(1, "2024-02-29 10:11:12");
        EXPECT_EQ(s->GetParamAsVariant(0), QVariant(42));
        EXPECT_EQ(s->GetParamAsInteger(0), 42);
        EXPECT_EQ(s->GetParamDataType(0), ftInteger);
        EXPECT_EQ(s->GetParamAsDateTime(1), QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
        EXPECT_THROW(s->SetParamAsString(0, "4 2"), EConvertError);
        s->SetParamAsString(2, "text");  // a parameter of no type takes text
        EXPECT_EQ(s->GetParamDataType(2), ftString);
        s->SetParamNull(2);
        EXPECT_TRUE(s->GetParamAsVariant(2).isNull());
        s->SetParamAsFloat(4, 1.5);
        EXPECT_DOUBLE_EQ(s->GetParamAsFloat(4), 1.5);
    }
    // boolean variants: 1 or 0 into a non-boolean parameter, the boolean into a boolean one
    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(o.get()));
    ds->GetSQL().SetText("insert into t values (:i, :b, :s)");
    ds->Prepare();
    ds->SetParamAsInteger(0, 7);
    ds->SetParamAsVariant(0, true);
    EXPECT_EQ(ds->GetParamAsVariant(0), QVariant(1));
    ds->SetParamAsVariant(1, false);
    // The first boolean gave the untyped parameter the integer type, so true is stored as 1. A
    // boolean is kept as such only where the type is already ftBoolean, which the next test
    // covers.
    ds->SetParamAsVariant(1, true);  // the parameter is an integer now: still 1 or 0
    EXPECT_EQ(ds->GetParamAsVariant(1), QVariant(1));
    ds->SetParamAsStringByName("s", "x");
    ds->SetParamAsVariantByName("s", 12);
    EXPECT_EQ(ds->GetParamAsVariant(2), QVariant("12"));  // a string parameter takes text
    ds->Execute();
    // Checks that the converted value and its type also arrive at the backend, not just in the
    // getters.
    const auto params = fake.Calls().last().Params;
    ASSERT_EQ(params.size(), 3);
    EXPECT_EQ(params[0].Value, QVariant(1));
    EXPECT_EQ(params[0].DataType, ftInteger);
}

TEST_F(GenFake, BooleanParameterKeepsTheBoolean) {
    fake.SetStrict(false);
    auto o = Odbc();
    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(o.get()));
    ds->GetSQL().SetText("update t set flag = :f");
    ds->Prepare();
    ds->SetParamAsVariantByName("f", QVariant());  // no type yet
    // Goes through the wrapper to the parameter of the inner query, to mark it as boolean by hand.
    // The reference points into the query's own list, so the change takes effect there.
    auto& p = static_cast<TKLR_ODBCDataset*>(ds.get())->Query().Query().Params()[0];
    p.DataType = ftBoolean;
    ds->SetParamAsVariant(0, true);
    EXPECT_EQ(ds->GetParamAsVariant(0), QVariant(true));
}

TEST_F(GenFake, LoadParamFromStreamTakesTheBytes) {
    fake.SetStrict(false);
    auto o = Odbc();
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and be empty. The bytes also include ; and braces, and end with another zero.
    const QByteArray ten("\x00\x01\x02\xff\xfe;}{\x7f\x00", 10);
    for (bool cursor : {false, true}) {
        // The cast gives both branches of the conditional the same pointer type.
        std::unique_ptr<TKLR_Statement> s(cursor ? static_cast<TKLR_Statement*>(KLR_GetCursor(o.get()))
                                                 : KLR_GetDataset(o.get()));
        s->GetSQL().SetText("insert into t values (:b)");
        s->Prepare();
        QBuffer buf;
        buf.setData(ten);
        // The buffer is passed without being opened first, so the call has to cope with a closed
        // device. The parameter becomes a blob holding the exact bytes.
        s->LoadParamFromStream("b", &buf);
        EXPECT_EQ(s->GetParamAsVariant(0).toByteArray(), ten);
        EXPECT_EQ(s->GetParamDataType(0), ftBlob);
        // A missing stream fails an assertion, an unknown parameter name raises the ODBC error;
        // callers must expect two different exception types.
        EXPECT_THROW(s->LoadParamFromStream("b", nullptr), EAssertionFailed);
        EXPECT_THROW(s->LoadParamFromStream("nope", &buf), EOdbcError);
        s->SetParamBlobData("b", QByteArray("xy"));
        EXPECT_EQ(s->GetParamAsVariant(0).toByteArray(), QByteArray("xy"));
    }
}

// Datasets judge by the first word, ignoring leading white space and letter case. A query that
// starts with WITH is therefore unknown even though it returns rows. The plain ADO statement
// answers stUnknown for each of these texts.
TEST_F(GenFake, StatementTypes) {
    auto o = Odbc();
    auto a = Ado();
    std::unique_ptr<TKLR_Dataset> od(KLR_GetDataset(o.get()));
    std::unique_ptr<TKLR_Dataset> ad(KLR_GetDataset(a.get()));
    std::unique_ptr<TKLR_Statement> as(KLR_GetStatement(a.get()));
    const struct { const char* sql; TKLR_StatementType type; } cases[] = {
        {"  \r\n  SELECT * FROM t", stSelect},
        {"insert into t values (1)", stInsert},
        {"Update t set a = 1", stUpdate},
        {"DELETE from t", stDelete},
        {"with x as (select 1) select * from x", stUnknown},
        {"create table t (a int)", stUnknown},
        {"", stUnknown},
    };
    for (const auto& c : cases) {
        od->GetSQL().SetText(c.sql);
        ad->GetSQL().SetText(c.sql);
        as->GetSQL().SetText(c.sql);
        EXPECT_EQ(od->GetStatementType(), c.type) << c.sql;
        EXPECT_EQ(ad->GetStatementType(), c.type) << c.sql;
        EXPECT_EQ(as->GetStatementType(), stUnknown) << c.sql;
    }
}

TEST_F(GenFake, AdoStatementsStayOutOfTheStatementListButAreUnlinked) {
    fake.SetStrict(false);
    auto c = Ado();
    gentest::EventLog log;
    c->RegisterListener(&log);
    // Raw pointers, because the test decides the order of deletion: d goes while the connection
    // lives, s only after it.
    auto* s = KLR_GetStatement(c.get());
    auto* d = KLR_GetDataset(c.get());
    EXPECT_EQ(log.Count(cetAddStatement), 0);
    EXPECT_EQ(c->GetStatementCount(), 0);
    EXPECT_EQ(s->GetConnection(), c.get());
    delete d;
    // The removal event fires even though no add event came before it, so a listener must not pair
    // the two for ADO.
    EXPECT_EQ(log.Count(cetRemoveStatement), 1);
    // freeing the connection first leaves the statement unbound and usable for a clear error
    c->UnregisterListener(&log);
    c.reset();
    EXPECT_EQ(s->GetConnection(), nullptr);
    s->GetSQL().SetText("update t set a = 1");
    EXPECT_THROW(s->Execute(), Exception);
    delete s;

    // an ODBC statement is listed
    auto o = Odbc();
    o->RegisterListener(&log);
    std::unique_ptr<TKLR_Statement> os(KLR_GetStatement(o.get()));
    // The log is shared with the ADO part, where this count stayed at 0, so the 1 belongs to the
    // ODBC statement.
    EXPECT_EQ(log.Count(cetAddStatement), 1);
    EXPECT_EQ(o->GetStatementCount(), 1);
    os.reset();
    o->UnregisterListener(&log);
}

TEST_F(GenFake, AdoRowsAffectedAfterPrepareAndExecute) {
    // The reply is filed under the text with ?, which is what the backend receives once :a has
    // been replaced.
    fake.OnSql("update t set a = ?", KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 4}}, {}, {}});
    auto c = Ado();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->GetSQL().SetText("update t set a = :a");
    s->Prepare();
    EXPECT_TRUE(s->GetPrepared());
    // Preparing alone yields no count; -1 stands until Execute has run, then the scripted 4
    // appears.
    EXPECT_EQ(s->GetRowsAffected(), -1);
    s->SetParamAsInteger(0, 1);
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 4);
    EXPECT_EQ(fake.Calls().last().What, "execute");  // the prepared text ran
    s->Unprepare();
    EXPECT_FALSE(s->GetPrepared());
}

TEST_F(GenFake, AdoCursorIsForwardOnlyAndReadOnly) {
    KOdbcFakeBackend::Result r{{Col("n", SQL_INTEGER)}, {{1}, {2}, {3}}, -1};
    fake.OnSql("select n from t", r);
    auto c = Ado();
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    // The ADO cursor is built on the ADO dataset class, so the cast reaches the query whose
    // settings are checked. The reference stays valid as long as cur lives, also after Close.
    auto& q = static_cast<TKLR_ADODataset*>(cur.get())->Query();
    EXPECT_EQ(q.CursorType(), KAdoCursorType::ForwardOnly);
    EXPECT_EQ(q.LockType(), KAdoLockType::ReadOnly);
    EXPECT_EQ(q.CacheSize(), 1000);
    EXPECT_EQ(q.CursorLocation(), KAdoCursorLocation::Server);
    EXPECT_TRUE(q.ControlsDisabled());
    cur->GetSQL().SetText("select n from t");
    cur->Open();
    int sum = 0;
    for (; !cur->GetEof(); cur->Next()) sum += cur->GetFieldAsInteger(0);
    EXPECT_EQ(sum, 6);
    cur->Close();
    // Controls are disabled from creation until Close, which turns them on again.
    EXPECT_FALSE(q.ControlsDisabled());
    EXPECT_FALSE(cur->GetActive());
}

TEST_F(GenFake, IdentifiersHideTheConnectionStringsPassword) {
    // A semicolon inside braces or double quotes is part of the password. Cutting the value at the
    // first one would leave the tail in the identifier: for "top;secret" the word secret would
    // remain. That is why the third column holds the part after the semicolon.
    const struct { const char* string; const char* secret; } cases[] = {
        {"Driver=SQLite3;Database=x.db;PWD={s}}e;cr}et}", "cr}et"},
        {"Driver=SQLite3;Database=x.db;PWD={a{b;secret}", "secret"},
        {"Driver=SQLite3;Database=x.db;Password=\"top;secret\"", "secret"},
        {"DSN=sales;UID=u;PWD=plainsecret", "plainsecret"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TKLR_Connection> a(KLR_GetConnection(ctADO));
        a->SetDatabaseName(QString::fromUtf8(c.string));
        TKLR_Session session(a.get());
        const QString id = session.GetSessionIdentifier();
        EXPECT_FALSE(id.contains(QString::fromUtf8(c.secret))) << id.toStdString();
        // Hiding must not go too far: the identifier still has to name the database or the data
        // source.
        EXPECT_TRUE(id.contains("x.db") || id.contains("sales")) << id.toStdString();
        // the connection keeps the whole string, so a clone connects the same way
        std::unique_ptr<TKLR_Connection> clone(KLR_CloneConnection(a.get(), false));
        EXPECT_EQ(clone->GetDatabaseName(), QString::fromUtf8(c.string));
        session.RemoveConnection(a.get());
    }
}

}  // namespace
