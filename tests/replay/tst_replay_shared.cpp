// One cursor and dataset suite, run against the replay library (with the people scenario) and
// against SQLite through the generic ODBC library: what holds for a real connectivity library
// must hold for the replay too, so tests written on the replay mean something.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "uKLRC_Gen.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_DataSet.h"
#include "uKLR_Statement.h"

namespace {

// Keeps the server output texts in the order they arrive and ignores the other connection events.
// It is a member of the fixture and not owned by the connection, so TearDown takes it off the
// listener list while both still exist.
class SharedOutputLog : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        if (e->GetEventType() == cetServerOutput) Lines.append(e->GetEventText());
    }
    QStringList Lines;
};

// Notes the type of each statement event. The dataset test asks only whether a type occurred, not
// how often or in which order.
class ScrollLog : public virtual TNonCountedObject, public virtual IKLR_StatementListener {
public:
    void KLR_StatementEvent(IKLR_StatementEvent* e) override { Types.append(e->GetEventType()); }
    QList<TKLR_StatementEventType> Types;
};

enum class Side { Replay, Sqlite };
// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter in
// its messages; without it the side would appear as a raw value.
void PrintTo(Side s, std::ostream* os) { *os << (s == Side::Replay ? "replay" : "SQLite through ODBC"); }

// Each test runs once per side, and SetUp builds a new connection and new data every time. That is
// why one test may raise the scores while another still expects the original values.
class SharedSuite : public ::testing::TestWithParam<Side> {
protected:
    void SetUp() override {
        if (GetParam() == Side::Replay) {
            // any type serves; this one has no library of its own here
            type = ctNexusDB;
            // The replay is installed and its scenario loaded before the connection is requested
            // from the factory.
            replay = klrreplay::KReplay::Install(type);
            replay->Load(QStringLiteral("replay/fixtures/people.replay"));
            conn.reset(KLR_GetConnection(type));
            conn->Connect();
        } else {
            type = ctODBC;
            ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
            QFile ini(dir.File("odbc.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            // The section name in brackets is the data source name that SetDatabaseName passes
            // below. The database file lies in the test's own temporary directory, so every run
            // starts without a table.
            ini.write(QStringLiteral("[klr-replay-shared]\nDriver = SQLite3\nDatabase = %1\n")
                          .arg(dir.File("people.sqlite"))
                          .toUtf8());
            // Closing writes the buffered text to disk, where the driver manager reads it during
            // Connect.
            ini.close();
            oldIni = qgetenv("ODBCINI");
            // The driver manager takes the path of the ini file from the environment, so the
            // variable must change before Connect. The former value is kept for TearDown, since
            // the environment belongs to the whole process.
            qputenv("ODBCINI", dir.File("odbc.ini").toUtf8());
            conn.reset(KLR_GetConnection(type));
            conn->SetDatabaseName(QStringLiteral("klr-replay-shared"));
            conn->Connect();
            // The columns and rows must agree with what the tests expect of the replay scenario: a
            // name of size 20, a NULL name in row 2, a negative score in row 3 and a blob that
            // begins with a zero byte.
            conn->ExecuteDirect(QStringLiteral("create table people (id integer, name varchar(20), score double, photo blob)"));
            conn->ExecuteDirect(QStringLiteral("insert into people values (1, 'Ann', 1.5, x'0001ff'), "
                                               "(2, NULL, 2.25, NULL), (3, 'Cid', -3, NULL)"));
        }
        // Registered after the table is filled, so nothing from the setup can land in out.Lines,
        // which one test compares as a whole.
        conn->RegisterListener(&out);
    }
    void TearDown() override {
        // TearDown also runs when an assertion stops SetUp, and conn can then still be null.
        if (conn) conn->UnregisterListener(&out);
        conn.reset();
        if (GetParam() == Side::Sqlite) qputenv("ODBCINI", oldIni);
    }
    // Takes ownership of the raw pointer from the factory, and T follows from the factory function
    // used, so cursors, datasets and statements share this helper. The tests hold the result in a
    // local variable, which is gone before TearDown closes the connection.
    template <class T>
    std::unique_ptr<T> Make(T* object, const char* sql) {
        object->GetSQL().SetText(QString::fromUtf8(sql));
        return std::unique_ptr<T>(object);
    }

    klrtest::TempDir dir;
    QByteArray oldIni;
    TKLR_ConnectionType type = ctUndefined;
    // Stays null on the SQLite side; the tests use it as the condition for checks that need the
    // replay's log.
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> conn;
    SharedOutputLog out;
};

TEST_P(SharedSuite, CursorReadsRowsInOrderWithTheirTypesAndNulls) {
    auto c = Make(KLR_GetCursor(conn.get()), "select id, name, score from people order by id");
    c->Open();
    ASSERT_EQ(c->GetFieldCount(), 3);
    EXPECT_EQ(c->GetFieldName(0), "id");
    EXPECT_EQ(c->GetFieldName(2), "score");
    EXPECT_EQ(c->GetFieldType(0), ftInteger);
    EXPECT_EQ(c->GetFieldType(1), ftString);
    EXPECT_EQ(c->GetFieldType(2), ftFloat);
    // This is the length declared in varchar(20), not the length of the longest name.
    EXPECT_EQ(c->GetFieldSize(1), 20);
    EXPECT_TRUE(c->GetActive());

    QStringList seen;
    // Open already stands on the first row, so a row is read before Next moves on, and an empty
    // result would skip the loop.
    for (; !c->GetEof(); c->Next()) {
        // Each row becomes one text of id, name, score and the id again as a 64-bit value. Row 2
        // gives "2|NULL|2.25|2", and the score -3 prints without decimals because arg() formats a
        // double in its short form.
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(c->GetFieldAsInteger(0))
                    .arg(c->FieldIsNull(1) ? QStringLiteral("NULL") : c->GetFieldAsStringByName("name"))
                    .arg(c->GetFieldAsFloat(2))
                    .arg(c->GetFieldAsInt64(0));
        // The NULL name shows itself in three ways: the null flag, an empty string and an invalid
        // variant.
        if (c->GetFieldAsInteger(0) == 2) {
            EXPECT_TRUE(c->FieldIsNullByName("NAME"));  // names match regardless of case
            EXPECT_EQ(c->GetFieldAsString(1), QString());
            EXPECT_FALSE(c->GetFieldAsVariant(1).isValid());
        }
    }
    EXPECT_EQ(seen, (QStringList{"1|Ann|1.5|1", "2|NULL|2.25|2", "3|Cid|-3|3"}));
    EXPECT_THROW(c->GetFieldIndex("nothing"), Exception);
    c->Close();
    EXPECT_FALSE(c->GetActive());
}

TEST_P(SharedSuite, DatasetScrollsBothWaysAndShowsNullText) {
    auto d = Make(KLR_GetDataset(conn.get()), "select id, name from people order by id");
    ScrollLog log;
    d->RegisterListener(&log);
    d->Open();
    EXPECT_EQ(d->GetState(), dsBrowse);
    d->Last();
    EXPECT_EQ(d->GetFieldAsInteger(0), 3);
    d->Prior();
    EXPECT_EQ(d->GetFieldAsIntegerByName("id"), 2);
    // The placeholder belongs to the display text; read as a string, the same NULL gives an empty
    // text in the cursor test.
    EXPECT_EQ(d->GetDataSet()->FieldByName("name")->DisplayText(), NULL_TEXT);
    d->First();
    EXPECT_EQ(d->GetFieldAsString(1), "Ann");
    d->Next();
    d->Next();
    // From row 1 two steps lead to row 3, and the end is not reported yet. Only the third Next,
    // which finds no further row, sets Eof.
    EXPECT_FALSE(d->GetEof());
    d->Next();
    EXPECT_TRUE(d->GetEof());
    EXPECT_EQ(d->GetFieldAsInteger(0), 3);  // the last row stays current at the end
    EXPECT_TRUE(log.Types.contains(setOpen));
    EXPECT_TRUE(log.Types.contains(setBeforeScroll));
    EXPECT_TRUE(log.Types.contains(setAfterScroll));
    d->Close();
    EXPECT_TRUE(log.Types.contains(setClose));
    // The log was declared after the dataset and is therefore destroyed before it, so it has to be
    // unregistered here.
    d->UnregisterListener(&log);
}

TEST_P(SharedSuite, ParametersByIndexAndByName) {
    auto d = Make(KLR_GetDataset(conn.get()), "select name from people where id = :id");
    ASSERT_EQ(d->GetParamCount(), 1);
    EXPECT_EQ(d->GetParamName(0), "id");
    d->SetParamAsInteger(0, 3);
    d->Open();
    EXPECT_EQ(d->GetFieldAsString(0), "Cid");
    d->Close();
    // The parameter held the integer 3 and now gets the text "1"; reading it back as an integer
    // gives 1. The dataset is closed before each new value and opened again to run with it.
    d->SetParamAsStringByName("id", "1");
    d->Open();
    EXPECT_EQ(d->GetFieldAsString(0), "Ann");
    EXPECT_EQ(d->GetParamAsInteger(0), 1);
    d->Close();
    d->SetParamAsVariant(0, QVariant(99));
    d->Open();
    // No row has the id 99, so the dataset is at its end right after opening.
    EXPECT_TRUE(d->GetEof());
    EXPECT_THROW(d->SetParamAsStringByName("nothing", "1"), Exception);
    if (replay) {
        const QList<klrreplay::Call> log = replay->Log();
        // The dataset was opened three times, so at least three calls are expected; the last one
        // must carry the value of the last opening.
        ASSERT_GE(log.size(), 3);
        EXPECT_EQ(log.last().Params.value(0).first, "id");
        EXPECT_EQ(log.last().Params.value(0).second.toInt(), 99);
    }
}

TEST_P(SharedSuite, StatementsReportTheirRowCounts) {
    auto s = Make(KLR_GetStatement(conn.get()), "update people set score = score + 1 where id >= 2");
    s->SetServerOutputToConnection(true);
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 2);
    // Ids 2 and 3 match, hence two rows. The output is the statement after "> ", the count after
    // "< " and an empty closing line.
    EXPECT_EQ(out.Lines, (QStringList{"> update people set score = score + 1 where id >= 2", "< 2 rows affected", ""}));
    // The same object runs a second text. Matching no row is a success with the count 0, not an
    // error.
    s->GetSQL().SetText("delete from people where id = 99");
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 0);
}

TEST_P(SharedSuite, AnErrorIsRaisedAndTheConnectionGoesOn) {
    auto s = Make(KLR_GetStatement(conn.get()), "delete from no_such_table");
    s->SetServerOutputToConnection(true);
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL() returns from
    // the test, so a missing error ends it here.
    try {
        s->Execute();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("no such table: no_such_table")) << e.Message().toStdString();
    }
    // Fatal on purpose: first() on an empty list is not allowed.
    ASSERT_FALSE(out.Lines.isEmpty());
    EXPECT_EQ(out.Lines.first(), "< ERROR:");
    // The same connection must still answer, and the three rows must still be there after the
    // failed delete.
    auto c = Make(KLR_GetCursor(conn.get()), "select count(*) from people");
    c->Open();
    EXPECT_EQ(c->GetFieldAsInteger(0), 3);
}

TEST_P(SharedSuite, APreparedCursorKnowsItsColumnsBeforeItOpens) {
    auto c = Make(KLR_GetCursor(conn.get()), "select id, name from people order by id");
    c->Prepare();
    EXPECT_TRUE(c->GetPrepared());
    ASSERT_EQ(c->GetFieldCount(), 2);
    EXPECT_EQ(c->GetFieldName(1), "name");
    c->Open();
    EXPECT_EQ(c->GetFieldAsString(1), "Ann");
    if (replay) EXPECT_EQ(replay->Count("select id, name from people order by id"), 1);  // prepare sends nothing
}

TEST_P(SharedSuite, BlobValuesStayBytes) {
    auto d = Make(KLR_GetDataset(conn.get()), "select photo from people where id = 1");
    d->Open();
    EXPECT_TRUE(d->FieldIsBlob("photo"));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    d->SaveFieldToStream("photo", &buf);
    // The length is given because the data begins with a zero byte; without it the constructor
    // would stop there and yield an empty array.
    EXPECT_EQ(buf.data(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(d->GetDataSet()->Field(0)->DisplayText(), "(BLOB)");
}

INSTANTIATE_TEST_SUITE_P(Both, SharedSuite, ::testing::Values(Side::Replay, Side::Sqlite),
                         [](const ::testing::TestParamInfo<Side>& i) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // name suffixes, so the text from PrintTo with its spaces cannot be
                             // used.
                             return i.param == Side::Replay ? std::string("Replay") : std::string("SqliteOdbc");
                         });

}  // namespace
