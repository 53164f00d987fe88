// What the schema model does through a connection: saving descriptions, the schema's metadata
// cursor and transaction, and following its connection.
#include <gtest/gtest.h>

#include "FakeModule.h"
#include "KlrFakeConnectivity.h"
#include "uKLR_ConnectivityFactory.h"

using namespace fake;
using namespace klrfake;

namespace {

// The fixture registers and resets the factory slot of this type, and the tests request their
// connections with it, so all of them must use the same constant.
constexpr TKLR_ConnectionType kType = ctMimerSQL;

// Counts the calls and then passes them on, so the fake transaction still keeps its own state.
struct TCountingTransaction : TFakeTransaction {
    int starts = 0, commits = 0, rollbacks = 0;
    void StartTransaction() override { ++starts; TFakeTransaction::StartTransaction(); }
    void Commit() override { ++commits; TFakeTransaction::Commit(); }
    void Rollback() override { ++rollbacks; TFakeTransaction::Rollback(); }
};

// Lets a test choose both the description and the SQL that saves it; the extract options are
// ignored.
struct TDescribed : TFakeObject, IKLR_Describable {
    KLR_DECLARE_NEW_INSTANCE(TDescribed)
    QString Description, SQL;
    QString GetDescription() override { return Description; }
    void SetDescription(const QString& v) override { Description = v; }
    QString GetDescriptionSQL(TMetadataExtractOptions) override { return SQL; }
};

// Registers the fake module for each test and clears its slot afterwards. A test's local objects
// are destroyed before the fixture, so connections held there end while the module is still
// registered.
struct ConnectionFixture : ::testing::Test {
    ConnectionFixture() { ConnectivityFactory()->RegisterInProcess(FakeEntryPoints<kType>()); }
    ~ConnectionFixture() override { ConnectivityFactory()->ResetSlot(kType); }
};

}  // namespace

TEST_F(ConnectionFixture, SaveDescriptionWithTheCallersStatement) {
    TCountingTransaction tr;
    TFakeStatement st;
    TDescribed d;
    // Blanks and line breaks alone count as no SQL: the transaction is not started and the
    // statement's text stays empty.
    d.SQL = QStringLiteral("  \r\n ");
    SaveDescription(&d, nullptr, &tr, &st);
    EXPECT_EQ(tr.starts, 0) << "a blank description SQL starts nothing";
    EXPECT_TRUE(st.GetSQL().IsEmpty());

    d.SQL = QStringLiteral("update rdb$relations set rdb$description = :klr_idesc where rdb$relation_name = 'T'");
    // Chosen so that the lengths differ: 29 characters, but 33 bytes in UTF-8, as the dash takes
    // three bytes and each of the two umlauts takes two.
    d.Description = QString::fromUtf8("Kunden – Stammdaten für Äpfel");
    const int destroyed = g_statementsDestroyed;
    SaveDescription(&d, nullptr, &tr, &st);
    // The statement keeps its SQL as a list of lines, so the text read back has a line break at
    // the end.
    EXPECT_EQ(st.GetSQL().Text(), d.SQL + QStringLiteral("\r\n"));
    ASSERT_EQ(st.Blobs.size(), 1u);
    EXPECT_EQ(st.Blobs[0].first, QStringLiteral("klr_idesc"));
    EXPECT_EQ(st.Blobs[0].second, d.Description.toUtf8()) << "all the bytes of the text, not its character count";
    EXPECT_GT(st.Blobs[0].second.size(), d.Description.size());
    EXPECT_FALSE(st.GetPrepared()) << "unprepared after the run";
    EXPECT_EQ(tr.starts, 1);
    EXPECT_EQ(tr.commits, 1);
    EXPECT_EQ(g_statementsDestroyed, destroyed) << "the caller's statement is not freed";

    // Without the parameter nothing is prepared or bound
    d.SQL = QStringLiteral("comment on table t is 'x'");
    // The statement is used again, so the blob bound by the previous run has to be cleared for the
    // check below to mean anything. The commit count is not reset and goes from 1 to 2.
    st.Blobs.clear();
    SaveDescription(&d, nullptr, &tr, &st);
    EXPECT_TRUE(st.Blobs.empty());
    EXPECT_EQ(tr.commits, 2);
}

TEST_F(ConnectionFixture, SaveDescriptionErrorRollsBackAndRaises) {
    TCountingTransaction tr;
    TFakeStatement st;
    // Makes this one statement fail when it runs, which must lead to one rollback, no commit and
    // the original error.
    st.FailExecute = true;
    TDescribed d;
    d.SQL = QStringLiteral("update x set d = :klr_idesc");
    try {
        SaveDescription(&d, nullptr, &tr, &st);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("syntax error")) << "the server's error, unchanged";
    }
    EXPECT_EQ(tr.rollbacks, 1);
    EXPECT_EQ(tr.commits, 0);
}

TEST_F(ConnectionFixture, SaveDescriptionMakesAndFreesItsOwnStatement) {
    // Declared first and therefore destroyed last, after the transaction made from it. The schema
    // is a plain pointer and is freed by hand at the end of the test.
    std::unique_ptr<TKLR_Connection> conn(KLR_GetConnection(kType));
    auto* schema = new TFakeSchema;
    schema->SetConnection(conn.get());
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
    TDescribed d;
    d.SQL = QStringLiteral("update x set d = :klr_idesc");
    // The counter is global and keeps growing over the tests, so the check is on the difference
    // from this value.
    int destroyed = g_statementsDestroyed;
    SaveDescription(&d, schema, tr.get());
    EXPECT_EQ(g_statementsDestroyed, destroyed + 1);
    EXPECT_FALSE(tr->GetInTransaction()) << "committed";
    // The statement is created inside SaveDescription and out of the test's reach, so the failure
    // is switched on globally. It has to be switched off again right after the call, or later
    // tests would fail too.
    g_failExecute = true;
    destroyed = g_statementsDestroyed;
    EXPECT_THROW(SaveDescription(&d, schema, tr.get()), Exception);
    g_failExecute = false;
    EXPECT_EQ(g_statementsDestroyed, destroyed + 1) << "freed on the error path too";
    FreeObject(schema);
}

TEST_F(ConnectionFixture, MetadataObjectsFollowTheConnection) {
    std::unique_ptr<TKLR_Connection> first(KLR_GetConnection(kType)), second(KLR_GetConnection(kType));
    auto* schema = new TFakeSchema;
    schema->SetConnection(first.get());
    TKLR_Cursor* q = schema->Getq();
    EXPECT_EQ(q->BoundConnection(), first.get());
    EXPECT_EQ(schema->Getq(), q) << "one cursor per schema";
    // An assertion that ends the test here, because the lines below dereference the transaction.
    // They expect a read-only snapshot transaction that is separate from other work.
    ASSERT_NE(q->BoundTransaction(), nullptr);
    EXPECT_TRUE(q->BoundTransaction()->GetReadOnly());
    EXPECT_EQ(q->BoundTransaction()->GetIsolation().Level, int32_t(isoSnapshot));
    EXPECT_TRUE(q->BoundTransaction()->GetSeparateTransaction());

    // A new connection gets new metadata objects; the old connection no longer knows the schema
    schema->SetConnection(second.get());
    TKLR_Cursor* q2 = schema->Getq();
    // Compares the bound connection and not the two cursor pointers, as q may no longer be valid
    // after the switch.
    EXPECT_EQ(q2->BoundConnection(), second.get());
    FreeObject(schema);
    first.reset();  // a schema still registered here would be called after its end
    second.reset();
}

TEST_F(ConnectionFixture, ConnectionEndsBeforeTheSchema) {
    // A plain pointer, because the test deletes the connection itself while the schema is still
    // alive.
    auto* conn = KLR_GetConnection(kType);
    auto* schema = new TFakeSchema;
    schema->SetConnection(conn);
    // Called for its effect: the cursor and its transaction must exist before the connection goes,
    // so that there is something to drop.
    schema->Getq();
    delete conn;
    EXPECT_EQ(schema->GetConnection(), nullptr) << "the schema dropped it and its metadata objects";
    FreeObject(schema);
}

TEST_F(ConnectionFixture, PrimaryKeysAreNotFetchedWhileTheCursorIsOpen) {
    std::unique_ptr<TKLR_Connection> conn(KLR_GetConnection(kType));
    auto* schema = new TFakeSchema;
    schema->SetConnection(conn.get());
    // The schema has one metadata cursor, so fetching the keys now would need the cursor that is
    // already in use.
    schema->Getq()->Open();
    try {
        schema->GetPrimaryKeyConstraints();
        // ADD_FAILURE lets the test go on, so the schema is still freed below; FAIL would return
        // at once.
        ADD_FAILURE() << "no error";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot fetch PK info when the query is open.")));
    }
    // The refused fetch must not leave an empty list behind, which could later pass for a schema
    // without primary keys.
    EXPECT_EQ(schema->List(TKLR_Schema::lkPrimaryKeyConstraints), nullptr);
    FreeObject(schema);
}
