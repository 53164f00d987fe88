// Statement, dataset and cursor of the MS SQL Server library on the scripted backend: statement
// types, server output, the transaction count, the system procedures that need a commit first,
// batches that begin without rows, plans, rollback reopening open datasets, and field values.
#include "MSSQLTestSupport.h"

#include <QtCore/QBuffer>

using namespace mssqltest;

namespace {

// Drives statements, datasets, cursors and a stored procedure against scripted replies and
// compares their state with the texts and calls the backend logged. Most tests share a fixture
// with one connection, one transaction and one listener; Bound ties a new object to the
// transaction and turns its server output on. A reply has to be scripted before the statement
// runs, and the log is cleared right before the step under test, so that exact comparisons see
// that step alone. After many executions the library asks for the transaction count, and the
// scripted count then decides whether the shared transaction counts as open.
KStringList StatementLines(const char* text) {
    KStringList l;
    l.SetText(QString::fromUtf8(text));
    return l;
}

TEST(MSSQLStatementType, CommentsQuotesAndFirstWords) {
    struct Case {
        const char* sql;
        TKLR_StatementType dataset;  // unknown is taken as select
        TKLR_StatementType cursor;
    };
    // Block comments at the start are skipped, several in a row too, but a line comment, a leading
    // quote or bracket, or an unterminated block comment leaves the type unknown. First words are
    // compared without case and by their beginning, so "selection" counts as select. Where the
    // cursor says unknown the dataset says select, as for "begin transaction".
    const Case cases[] = {
        {"/* head */ select 1", stSelect, stSelect},
        {"-- line\nselect 1", stSelect, stUnknown},
        {"execute dbo.p", stExecProcedure, stExecProcedure},
        {"SET NOCOUNT ON select 1", stSelect, stUnknown},
        {"select '/*' from t", stSelect, stSelect},
        {"'/*' select", stSelect, stUnknown},
        {"/* a */ /* b */ INSERT into t values (1)", stInsert, stInsert},
        {"update t set a = '*/'", stUpdate, stUpdate},
        {"[/*x]\ndelete", stSelect, stUnknown},
        {"  Delete from t", stDelete, stDelete},
        {"selection", stSelect, stSelect},
        {"/* unterminated select 1", stSelect, stUnknown},
        {"create table t (a int)", stDDL, stDDL},
        {"ALTER TABLE t", stDDL, stDDL},
        {"drop view v", stDDL, stDDL},
        {"grant select on t to u", stDDL, stDDL},
        {"revoke select on t from u", stDDL, stDDL},
        {"commit", stCommitTrans, stCommitTrans},
        {"ROLLBACK TRANSACTION", stRollbackTrans, stRollbackTrans},
        {"begin transaction", stSelect, stUnknown},
        {"", stSelect, stUnknown},
    };
    // Neither object has a connection: the type comes from the text alone. Both are used again for
    // all cases, so a type kept from the previous text would show up as a failure.
    TKLR_MSSQLDataset ds;
    TKLR_MSSQLCursor cur;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ds.SetSQL(StatementLines(c.sql));
        cur.SetSQL(StatementLines(c.sql));
        EXPECT_EQ(ds.GetStatementType(), c.dataset);
        EXPECT_EQ(cur.GetStatementType(), c.cursor);
    }
}

class MSSQLStatement : public MSSQLFake {
protected:
    void SetUp() override {
        MSSQLFake::SetUp();
        conn = Connected();
        tr.reset(KLR_GetTransaction(conn.get(), false));
        conn->RegisterListener(&out);
        // Connecting sends statements of its own; tests that compare the whole log rely on their
        // being gone.
        fake.ClearLog();
    }
    void TearDown() override {
        // The listener is destroyed before the connection, because members go in reverse order of
        // declaration, so it must be unregistered first.
        conn->UnregisterListener(&out);
        MSSQLFake::TearDown();
    }
    // Takes ownership of the raw pointer a factory returns. The transaction set here is what lets
    // a later rollback find the dataset, and the count read after an execution is stored in it.
    template <class T>
    std::unique_ptr<T> Bound(T* s, const char* sql) {
        s->SetTransaction(tr.get());
        s->SetServerOutputToConnection(true);
        s->SetSQL(StatementLines(sql));
        return std::unique_ptr<T>(s);
    }
    std::unique_ptr<TKLR_Statement> Stmt(const char* sql) { return Bound(KLR_GetStatement(conn.get()), sql); }
    std::unique_ptr<TKLR_Dataset> Data(const char* sql) { return Bound(KLR_GetDataset(conn.get()), sql); }
    std::unique_ptr<TKLR_Cursor> Cur(const char* sql) { return Bound(KLR_GetCursor(conn.get()), sql); }
    TKLR_MSSQLConnection& MS() { return static_cast<TKLR_MSSQLConnection&>(*conn); }

    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TKLR_Transaction> tr;
    OutputLog out;
};

TEST_F(MSSQLStatement, UpdateReportsRowsAffectedAndTheTransactionCount) {
    // A reply lists its results, then its error records, then its messages. This result has no
    // columns and reports 3 affected rows.
    fake.OnSql(QStringLiteral("update t set a = 1"), KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 3}}, {}, {}});
    SetTranCount(1);
    auto s = Stmt("update t set a = 1");
    EXPECT_FALSE(tr->GetInTransaction());
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 3);
    // The closing blank line belongs to the report of a statement.
    EXPECT_EQ(out.Lines, (QStringList{QStringLiteral("> update t set a = 1"), QStringLiteral("< 3 rows affected"), QString()}));
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("update t set a = 1"), QStringLiteral("select @@trancount")}));
    // implicit transactions: the server opened one, the shared transaction says so
    EXPECT_TRUE(tr->GetInTransaction());
    tr->Commit();
    EXPECT_FALSE(tr->GetInTransaction());
    // With a count of 0 the same statement leaves the transaction closed, so the state follows the
    // server's answer and not the kind of statement.
    SetTranCount(0);
    s->Execute();
    EXPECT_FALSE(tr->GetInTransaction());
}

// Server output and the SQL monitor show a statement with its password literals masked; the
// server gets the statement as written
TEST_F(MSSQLStatement, PasswordsInStatementsDoNotShowInServerOutputOrTheMonitor) {
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctMSSQL));
    QStringList seen;
    // Set before anything runs, as the monitor's lines are collected from here on.
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& s) { seen.append(s); };
    const char* const statements[] = {
        "CREATE LOGIN joe WITH PASSWORD = N'topsecret1', CHECK_POLICY = OFF",
        "ALTER LOGIN joe WITH PASSWORD = 'topsecret2' OLD_PASSWORD = 'topsecret3'",
        "EXEC sp_password 'topsecret4', 'topsecret5', 'joe'",
        "CREATE LOGIN ann WITH PASSWORD /* c */ = 'topsecret6'",
        "EXEC sp_addlogin 'ann',\r\n'topsecret7'",
    };
    for (const char* sql : statements) {
        fake.OnSql(QString::fromLatin1(sql), KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 0}}, {}, {}});
        // Statement and cursor both run each text, so the masking is checked on both ways to the
        // server. The objects are gone at the end of each line.
        Stmt(sql)->Execute();
        Cur(sql)->Execute();
    }
    for (const char* sql : statements) EXPECT_TRUE(Sent(fake).contains(QString::fromLatin1(sql))) << sql;
    // Without this check, the search for passwords below would pass on a monitor that reported
    // nothing.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(out.Lines.contains(QStringLiteral("> CREATE LOGIN joe WITH PASSWORD = N'********', CHECK_POLICY = OFF")))
        << out.Lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& s : out.Lines + seen) EXPECT_FALSE(s.contains(QLatin1String("topsecret"))) << s.toStdString();
}

TEST_F(MSSQLStatement, ErrorsAreReportedAndRaisedAgain) {
    // The message contains a line break: the report splits it there and indents both parts by two
    // blanks.
    fake.OnSql(QStringLiteral("insert into t values (1)"),
               KOdbcFakeBackend::Reply{{}, {{QStringLiteral("23000"), 2627, QStringLiteral("Violation of PRIMARY KEY constraint.\nDuplicate key.")}}, {}});
    auto s = Stmt("insert into t values (1)");
    EXPECT_THROW(s->Execute(), EOdbcError);
    // A failed statement reports the error block without the "> " line that a successful one
    // begins with.
    EXPECT_EQ(out.Lines, (QStringList{QStringLiteral("< ERROR:"), QStringLiteral("  Violation of PRIMARY KEY constraint."),
                                      QStringLiteral("  Duplicate key."), QString()}));
}

TEST_F(MSSQLStatement, SystemProceduresGetTheOpenTransactionCommittedFirst) {
    struct Case {
        const char* sql;
        bool commitFirst;
    };
    // The procedure name is compared without case, and a procedure such as sp_help gets no commit.
    // Nor does the last text, which spells out EXECUTE.
    const Case cases[] = {{"EXEC sp_addrolemember 'r', 'u'", true}, {"exec SP_DROPUSER 'u'", true},
                          {"EXEC sp_grantdbaccess 'u'", true},       {"EXEC sp_help 't'", false},
                          {"EXECUTE sp_adduser 'u'", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        fake.ClearLog();
        auto s = Stmt(c.sql);
        s->Execute();
        // The commit text tests @@trancount on the server, so it is sent even though no
        // transaction was started here. It must come directly before the procedure; in the other
        // cases the procedure's own text must be the first one sent.
        const QStringList sent = Sent(fake);
        ASSERT_GE(sent.size(), 2);
        if (c.commitFirst)
            EXPECT_EQ(sent.mid(0, 2), (QStringList{QStringLiteral("if (@@trancount > 0) COMMIT"), QString::fromUtf8(c.sql)}));
        else
            EXPECT_EQ(sent.first(), QString::fromUtf8(c.sql));
    }
}

TEST_F(MSSQLStatement, CommitAndRollbackTextsGoThroughTheTransaction) {
    auto s = Stmt("commit");
    // Started before the log is cleared, so that the log holds just the end of the transaction.
    tr->StartTransaction();
    fake.ClearLog();
    s->Execute();
    EXPECT_FALSE(tr->GetInTransaction());
    EXPECT_EQ(fake.Count("commit"), 1);
    // The search respects case: the transaction's own text in capitals was sent, and the
    // statement's lower case "commit" was not.
    EXPECT_TRUE(Sent(fake).contains(QStringLiteral("COMMIT TRANSACTION")));
    EXPECT_FALSE(Sent(fake).contains(QStringLiteral("commit")));
}

TEST_F(MSSQLStatement, BatchBeginningWithASetShowsTheSelectsRows) {
    // Left at its defaults it has no columns, so the dataset has to go on to the next result to
    // find rows.
    KOdbcFakeBackend::Result set;  // the closed result of the SET statement
    KOdbcFakeBackend::Result rows{{Col("ID", SQL_INTEGER), Col("NAME", SQL_CHAR, 8)},
                                  {{1, QStringLiteral("ab      ")}, {2, QStringLiteral("c       ")}},
                                  -1};
    fake.OnSql(QStringLiteral("SET NOCOUNT ON select id, name from t"), KOdbcFakeBackend::Reply{{set, rows}, {}, {}});
    auto d = Data("SET NOCOUNT ON select id, name from t");
    // The text starts with SET, so its type is not recognized and the dataset treats it as a
    // select, which is why it can be opened.
    d->Open(true);
    ASSERT_TRUE(d->GetActive());
    EXPECT_EQ(d->GetFieldCount(), 2);
    EXPECT_EQ(d->GetFieldAsInteger(0), 1);
    // the dataset trims trailing blanks of a fixed-length column, the wide form by index trims both
    EXPECT_EQ(d->GetFieldAsString(1), QStringLiteral("ab"));
    EXPECT_EQ(d->GetFieldAsStringByName(QStringLiteral("NAME")), QStringLiteral("ab"));
    // The scripted result gives -1 as its count, so the 2 can come just from the rows read.
    EXPECT_EQ(d->GetRowsAffected(), 2);  // open: its record count
    EXPECT_FALSE(d->FieldIsBlob(QStringLiteral("ID")));
    d->Next();
    EXPECT_EQ(d->GetFieldAsString(1), QStringLiteral("c"));
    d->Close();
    EXPECT_FALSE(d->GetActive());
}

TEST_F(MSSQLStatement, CursorKeepsTrailingBlanksAndForwardOnly) {
    fake.OnSql(QStringLiteral("select name from t"),
               KOdbcFakeBackend::Result{{Col("NAME", SQL_CHAR, 8)}, {{QStringLiteral("ab      ")}}, -1});
    auto c = Cur("select name from t");
    c->Open();
    // The same kind of padded column is trimmed by a dataset, but a cursor returns all 8
    // characters.
    EXPECT_EQ(c->GetFieldAsString(0), QStringLiteral("ab      "));
    EXPECT_EQ(c->GetFieldCount(), 1);
    EXPECT_EQ(c->GetFieldName(0), QStringLiteral("NAME"));
    c->Next();
    EXPECT_TRUE(c->GetEof());
    EXPECT_EQ(c->GetPlan(), QString());
    EXPECT_THROW(c->GetMessages(), EAbstractError);
    // The statement has no parameter x and the stream is null; the test does not tell which of the
    // two raises the exception.
    EXPECT_THROW(c->LoadParamFromStream(QStringLiteral("x"), nullptr), Exception);
    EXPECT_FALSE(c->CanCancel());
}

TEST_F(MSSQLStatement, CursorUseStatementRunsOnTheComponent) {
    fake.OnSql(QStringLiteral("USE sales"), KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, -1}}, {}, {}});
    auto c = Cur("USE sales");
    c->Execute();
    // The -1 of the scripted result is handed on as it is, not turned into 0.
    EXPECT_EQ(c->GetRowsAffected(), -1);
    // Server output is turned on for this cursor, yet a USE statement reports nothing.
    EXPECT_TRUE(out.Lines.isEmpty());
    EXPECT_EQ(Sent(fake), QStringList{QStringLiteral("USE sales")});  // no transaction count asked
}

TEST_F(MSSQLStatement, RollbackReopensOpenDatasets) {
    fake.OnSql(QStringLiteral("select id from t"), KOdbcFakeBackend::Result{{Col("ID", SQL_INTEGER)}, {{1}}, -1});
    // Both datasets have the same text and transaction; they differ just in being open, so a
    // single select in the log below means that the closed one was left alone.
    auto open = Data("select id from t");
    auto closed = Data("select id from t");
    open->Open();
    tr->StartTransaction();
    fake.ClearLog();
    tr->Rollback();
    EXPECT_TRUE(open->GetActive());
    EXPECT_FALSE(closed->GetActive());
    // The order matters: the select has to follow the rollback, or the dataset would show rows
    // from before it.
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("select id from t")}));
    EXPECT_EQ(fake.Count("rollback"), 1);
    EXPECT_EQ(open->GetFieldAsInteger(0), 1);
}

TEST_F(MSSQLStatement, ADatasetThatCannotBeReopenedAfterARollbackLeavesTheStateRight) {
    fake.OnSql(QStringLiteral("select x from gone"), KOdbcFakeBackend::Result{{Col("X", SQL_INTEGER)}, {{5}}, -1});
    fake.OnSql(QStringLiteral("select id from t"), KOdbcFakeBackend::Result{{Col("ID", SQL_INTEGER)}, {{1}}, -1});
    // Opening a dataset reads this count, so the transaction is taken as open without a call to
    // StartTransaction.
    SetTranCount(1);  // the server's implicit transaction
    // Bound and opened before the other dataset, so that its failure comes while the second still
    // waits to be reopened.
    auto gone = Data("select x from gone");
    auto kept = Data("select id from t");
    gone->Open();
    kept->Open();
    ASSERT_TRUE(tr->GetInTransaction());
    // the table was created in the transaction that is rolled back
    fake.OnSql(QStringLiteral("select x from gone"),
               KOdbcFakeBackend::Reply{{}, {{QStringLiteral("42S02"), 208, QStringLiteral("Invalid object name 'gone'.")}}, {}});
    // Scripting the same text again replaces the earlier reply. The row changes from 1 to 2, so a
    // dataset that merely kept its old rows would fail the last check.
    fake.OnSql(QStringLiteral("select id from t"), KOdbcFakeBackend::Result{{Col("ID", SQL_INTEGER)}, {{2}}, -1});
    fake.ClearLog();
    // The error of the failed reopening still reaches the caller, but after the rollback itself
    // has been sent and the transaction marked closed.
    EXPECT_THROW(tr->Rollback(), EOdbcError);
    EXPECT_TRUE(Sent(fake).contains(QStringLiteral("ROLLBACK TRANSACTION")));
    EXPECT_FALSE(tr->GetInTransaction());
    EXPECT_FALSE(gone->GetActive());
    ASSERT_TRUE(kept->GetActive());  // the datasets after it are opened again all the same
    EXPECT_EQ(kept->GetFieldAsInteger(0), 2);
}

TEST_F(MSSQLStatement, PlanFormatAndTheOldServerRule) {
    // The values hold trailing blanks and both kinds of line break, so that the clean-up of a
    // plan's text can be seen.
    KOdbcFakeBackend::Result plan{{Col("StmtText", SQL_VARCHAR, 100), Col("NodeId", SQL_INTEGER)},
                                  {{QStringLiteral("select * from t  "), 1}, {QStringLiteral("|--Scan\r\n(t)\nend"), 2}},
                                  -1};
    fake.OnSql(QStringLiteral("select * from t"), plan);
    auto d = Data("select * from t");
    fake.ClearLog();
    // Each column becomes "~name:value~^" and the rows are joined by a line break. Trailing blanks
    // are cut, and a line break inside a value becomes one blank: "|--Scan\r\n(t)\nend" turns into
    // "|--Scan (t) end".
    EXPECT_EQ(d->GetPlan(), QStringLiteral("~StmtText:select * from t~^~NodeId:1~^\r\n~StmtText:|--Scan (t) end~^~NodeId:2~^"));
    // While SHOWPLAN_ALL is on, SQL Server returns plans instead of running statements, so the
    // switch must be turned off again on this connection before anything else is sent.
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("SET SHOWPLAN_ALL ON"), QStringLiteral("select * from t"),
                                       QStringLiteral("SET SHOWPLAN_ALL OFF")}));
    // DDL: nothing sent
    fake.ClearLog();
    d->SetSQL(StatementLines("create table x (a int)"));
    EXPECT_EQ(d->GetPlan(), QString());
    EXPECT_TRUE(Sent(fake).isEmpty());
    // an error while reading the plan is swallowed and SHOWPLAN_ALL is switched off
    fake.OnSql(QStringLiteral("select bad"), KOdbcFakeBackend::Reply{{}, {{QStringLiteral("42S22"), 207, QStringLiteral("Invalid column")}}, {}});
    d->SetSQL(StatementLines("select bad"));
    fake.ClearLog();
    EXPECT_EQ(d->GetPlan(), QString());
    // The off switch has to be the last text even though the statement between the two failed;
    // otherwise later statements would not be executed.
    EXPECT_EQ(Sent(fake).last(), QStringLiteral("SET SHOWPLAN_ALL OFF"));
}

TEST_F(MSSQLStatement, PlanIsEmptyOnAServerOfVersion650) {
    fake.OnSql(QStringLiteral("select @@version"),
               KOdbcFakeBackend::Result{{Col("", SQL_VARCHAR, 100)}, {{QStringLiteral("Microsoft SQL Server  6.50 - 6.50.201")}}, -1});
    // The connection must be made again to pick up the scripted version text. GetPlan then sends
    // nothing, so it relies on the version known since connecting.
    conn->Disconnect();
    conn->Connect();
    auto d = Data("select * from t");
    fake.ClearLog();
    EXPECT_EQ(d->GetPlan(), QString());
    EXPECT_TRUE(Sent(fake).isEmpty());
}

TEST_F(MSSQLStatement, PropertiesAndParameters) {
    auto d = Data("select * from t where a = :a and b = :b");
    fake.ClearLog();
    d->SetProperty(QStringLiteral("timeout"), QStringLiteral("5"));
    d->SetProperty(QStringLiteral("MESSAGES"), QStringLiteral("OFF"));
    // Neither property reaches the server: the first name is in lower case and MESSAGES sends no
    // text.
    EXPECT_TRUE(Sent(fake).isEmpty());
    // The property is the reverse of the server's setting: autocommit on means implicit
    // transactions off.
    d->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("1"));
    d->SetProperty(QStringLiteral("AUTOCOMMIT"), QStringLiteral("0"));
    EXPECT_EQ(Sent(fake), (QStringList{QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF"), QStringLiteral("SET IMPLICIT_TRANSACTIONS ON")}));
    // The parameters come from the markers in the text, in order and without their colon, so index
    // 1 is "b".
    ASSERT_EQ(d->GetParamCount(), 2);
    EXPECT_EQ(d->GetParamName(1), QStringLiteral("b"));
    d->SetParamDataType(0, ftBoolean);
    // For a boolean parameter the text "true" is stored as 1; another text such as "yes" gives 0
    // and raises no error.
    d->SetParamAsString(0, QStringLiteral("true"));
    EXPECT_EQ(d->GetParamAsInteger(0), 1);
    d->SetParamAsString(0, QStringLiteral("yes"));
    EXPECT_EQ(d->GetParamAsInteger(0), 0);
    d->SetParamDataType(1, ftVarBytes);
    // Text for a binary parameter is stored as UTF-8: the one character U+00E4 becomes the two
    // bytes C3 A4.
    d->SetParamAsString(1, QStringLiteral("\xe4"));
    EXPECT_EQ(d->GetParamAsVariant(1).toByteArray(), QByteArray("\xc3\xa4"));
    // stream bytes stay bytes
    QByteArray bytes("\x00\x01\xff", 3);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    d->LoadParamFromStream(QStringLiteral("b"), &buf);
    EXPECT_EQ(d->GetParamAsVariantByName(QStringLiteral("b")).toByteArray(), bytes);
    // The value needs more than 32 bits, so storing it as an int would lose it, and the boolean
    // type set earlier must not reduce it to 0 or 1.
    d->SetParamAsVariant(0, QVariant(qlonglong(1) << 40));
    EXPECT_EQ(d->GetParamAsVariant(0).toLongLong(), qlonglong(1) << 40);
    // Raises although the parameter "b" exists, unlike the next line, where the name is unknown.
    EXPECT_THROW(d->SetParamBlobData(QStringLiteral("b"), QByteArray("x")), Exception);
    EXPECT_THROW(d->GetParamAsStringByName(QStringLiteral("nope")), Exception);
}

TEST_F(MSSQLStatement, TimeoutPropertyByItsExactName) {
    struct Case {
        const char* name;
        const char* value;
        int timeout;  // the statement's time-out afterwards, from 30
    };
    // A value that is not a number sets 0, the same as "0". A name in another case is ignored and
    // leaves the 30.
    const Case cases[] = {
        {"TIMEOUT", "5", 5}, {"TIMEOUT", "0", 0}, {"TIMEOUT", "soon", 0}, {"timeout", "5", 30}, {"Timeout", "5", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        auto d = Data("select 1");
        auto cur = Cur("select 1");
        auto& ds = static_cast<TKLR_MSSQLDataset&>(*d);
        auto& cs = static_cast<TKLR_MSSQLCursor&>(*cur);
        // The start value differs from all values set by the cases, so an ignored property (30)
        // can be told from one that set 0. Dataset and cursor hold their ODBC query at different
        // depths, hence the two ways to reach it.
        ds.Query().Query().SetQueryTimeout(30);
        cs.DataSet().Query().SetQueryTimeout(30);
        d->SetProperty(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
        cur->SetProperty(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
        EXPECT_EQ(ds.Query().Query().QueryTimeout(), c.timeout);
        EXPECT_EQ(cs.DataSet().Query().QueryTimeout(), c.timeout);
    }
}

TEST_F(MSSQLStatement, BlobFieldSavedAndLoadedAsBytes) {
    // A leading zero byte and bytes that are not valid UTF-8: treating the field as text on the
    // way to the stream would shorten or change them.
    QByteArray blob("\x00\x80\xfe\xff", 4);
    fake.OnSql(QStringLiteral("select data from t"), KOdbcFakeBackend::Result{{Col("DATA", SQL_LONGVARBINARY, 1 << 20)}, {{blob}}, -1});
    auto d = Data("select data from t");
    d->Open();
    EXPECT_TRUE(d->FieldIsBlob(QStringLiteral("DATA")));
    QByteArray saved;
    QBuffer buf(&saved);
    buf.open(QIODevice::WriteOnly);
    d->SaveFieldToStream(QStringLiteral("DATA"), &buf);
    EXPECT_EQ(saved, blob);
}

TEST_F(MSSQLStatement, CancelOfASelectOnlyFlagsIt) {
    auto d = Data("select * from t");
    EXPECT_FALSE(d->CanCancel());
    // Returns true although nothing is running and no cancel call reaches the backend.
    EXPECT_TRUE(d->CancelStatement());
    EXPECT_EQ(fake.Count("cancel"), 0);
    // The answer depends on the statement's type, not on the class: this is a dataset too, but its
    // text is an update.
    auto s = Data("update t set a = 1");
    EXPECT_TRUE(s->CanCancel());
}

TEST_F(MSSQLStatement, NextDatasetSkipsResultsWithoutRows) {
    KOdbcFakeBackend::Result one{{Col("A", SQL_INTEGER)}, {{1}}, -1};
    // No columns, just a row count of 4: NextDataset has to pass over it to reach the third
    // result.
    KOdbcFakeBackend::Result count{{}, {}, 4};
    KOdbcFakeBackend::Result two{{Col("B", SQL_INTEGER)}, {{2}}, -1};
    fake.OnSql(QStringLiteral("select 1 a update t set a = 1 select 2 b"), KOdbcFakeBackend::Reply{{one, count, two}, {}, {}});
    auto d = Data("select 1 a update t set a = 1 select 2 b");
    d->Open();
    EXPECT_EQ(d->GetFieldName(0), QStringLiteral("A"));
    d->NextDataset();
    ASSERT_TRUE(d->GetActive());
    EXPECT_EQ(d->GetFieldName(0), QStringLiteral("B"));
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    // No result is left, so the dataset is closed and no exception is raised.
    d->NextDataset();
    EXPECT_FALSE(d->GetActive());
}

TEST_F(MSSQLStatement, StoredProcedureListsItsParametersWithNullValues) {
    // COLUMN_TYPE uses the ODBC numbers: 1 input, 2 input and output, 4 output, 5 return value.
    KOdbcFakeBackend::Result params{{Col("PROCEDURE_CAT", SQL_VARCHAR), Col("PROCEDURE_SCHEM", SQL_VARCHAR),
                                     Col("PROCEDURE_NAME", SQL_VARCHAR), Col("COLUMN_NAME", SQL_VARCHAR),
                                     Col("COLUMN_TYPE", SQL_SMALLINT), Col("DATA_TYPE", SQL_SMALLINT)},
                                    {{"sales", "dbo", "p;1", "@RETURN_VALUE", 5, SQL_INTEGER},
                                     {"sales", "dbo", "p;1", "@id", 1, SQL_INTEGER},
                                     {"sales", "dbo", "p;1", "@name", 2, SQL_VARCHAR},
                                     {"sales", "dbo", "p;1", "@total", 4, SQL_DOUBLE}},
                                    -1};
    fake.OnCatalog(KOdbcCatalog::ProcedureColumns, params);
    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(conn.get()));
    // The quotes around both parts of the name are removed, so the call text below contains plain
    // dbo.p.
    p->SetProcedureName(QStringLiteral("\"dbo\".\"p\""));
    EXPECT_EQ(p->GetProcedureName(), QStringLiteral("dbo.p"));
    ASSERT_EQ(p->GetParamCount(), 4);
    // The library numbers directions differently from the catalog: the types 5, 1, 2, 4 of the
    // rows above become 4, 1, 3, 2, so "@name" goes from 2 to 3.
    const int directions[] = {4, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->GetParamDirection(i), directions[i]);
        EXPECT_TRUE(p->GetParamAsVariant(i).isNull());
    }
    EXPECT_EQ(p->GetParamName(1), QStringLiteral("@id"));
    p->SetParamAsInteger(1, 7);
    // The return value takes the marker before "call" and the other three parameters those in the
    // brackets. The first result has no columns, so the procedure must move on to the second to
    // find its rows.
    fake.OnSql(QStringLiteral("{? = call dbo.p(?, ?, ?)}"),
               KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{}, KOdbcFakeBackend::Result{{Col("X", SQL_INTEGER)}, {{9}}, -1}}, {}, {}});
    fake.ClearLog();
    p->Execute();
    EXPECT_TRUE(p->GetHasResultset());
    EXPECT_EQ(p->GetDataSet()->Field(0)->AsInteger(), 9);
    QList<KOdbcFakeBackend::Call> calls;
    // The log holds other kinds of calls too; just the direct executions carry the parameters
    // checked here.
    for (const auto& call : fake.Calls())
        if (call.What == QLatin1String("execdirect")) calls.append(call);
    ASSERT_FALSE(calls.isEmpty());
    ASSERT_EQ(calls.first().Params.size(), 4);  // the return value first
    // Index 1 is "@id" here as well, because the return value holds index 0 in the list and in the
    // call.
    EXPECT_EQ(calls.first().Params[1].Value.toInt(), 7);
}

}  // namespace
