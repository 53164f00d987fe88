// The simple SQL editor window offscreen against the Firebird 3 server (over TCP) and MariaDB:
// every question goes through the scripted prompter; the caller's connection is the second
// connection that sees what the window committed.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtGui/QAction>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrInterfaceStubs.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fEditSQLSimple.h"
#include "uKLR_DB.h"
#include "uKLR_DataSet.h"
#include "uKLR_DataSetModel.h"
#include "uSyntaxEditor.h"

// Drives the SQL editor window through its own methods and widgets against a live server, then
// checks the outcome from outside the window's session. SetUp builds the tables on the connection
// that is handed to the windows, NewWindow opens a window for it, and Scalar and Bytes read back
// over that connection what has been committed. The answers to prompts sit in fixture members that
// the prompt handler reads when a question comes, so a test sets them before the action that asks.
// TearDown has to get rid of the windows before it drops the database. The main suite runs for
// both servers, and two derived suites hold the cases of one server.
KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;
using klrtest::Server;

// Answers for a single feature and says no to all others, so a window sees a schema that supports
// nothing beyond what a test switches on.
class TestOptions : public klrstub::Stub_IKLR_SchemaOptions {
public:
    bool SingleLineComments = false;
    bool SupportsGeneralFeature(TKLR_Feature feature) override {
        return feature == feSingleLineComments && SingleLineComments;
    }
};

// The schema the window is given until the object modules exist: its type and options
class TestSchema : public klrstub::Stub_IKLR_Schema {
public:
    // SetUp overwrites this for the server under test before a window exists.
    TKLR_SchemaType Type = stFirebird;
    // Held by value and handed out by address, so the options live exactly as long as the schema,
    // and a change made through this member is seen by whoever kept the pointer.
    TestOptions Options;
    TKLR_SchemaType GetSchemaType() override { return Type; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    QString GetName() override { return QStringLiteral("test"); }
};

// The parameter picks the server. A test body branches on Firebird() only where the SQL dialect or
// the server's behaviour differs; the rest of it must hold for both.
class SqlEditorServer : public WidgetTest, public ::testing::WithParamInterface<Server> {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        server = GetParam();
        if (server == Server::Firebird) {
            KLR_REQUIRE_SERVER(Server::Firebird);
            // The process id keeps parallel runs apart and the test name keeps the tests of one
            // run apart. The name of a parameterised test contains a slash, as in
            // "RunAtCursorOnABlankLineRunsNothing/Firebird3", which would read as a folder in a
            // path, so it becomes an underscore.
            file = QDir(Env("KLR_TEST_FB_DBDIR"))
                       .filePath(QStringLiteral("sqled_%1_%2.fdb")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                              .replace(QLatin1Char('/'), QLatin1Char('_'))));
            // Process ids come round again, so a file left by an interrupted run could have this
            // very name and stop the database from being created. The result is ignored because
            // normally there is nothing to remove.
            QFile::remove(file);
            conn = klrfbtest::NewServerConnection(ctFirebird, file);
            klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
            schema.Type = stFirebird;
            schema.Options.SingleLineComments = false;
            Run("create table T (ID integer not null primary key, NAME varchar(40) character set UTF8)");
            Run("create table B (ID integer not null primary key, DATA blob sub_type 0)");
            Run("create table D (ID integer not null primary key, D date)");
            Run("create table BIG (V bigint)");
        } else {
            KLR_REQUIRE_SERVER(Server::MariaDB);
            // Only the process id is in this name, so the tests of one run share it. That is why
            // the database is dropped and created afresh below rather than just created.
            db = QStringLiteral("klrtest_sqled_%1").arg(QCoreApplication::applicationPid());
            conn.reset(KLR_GetConnection(ctMySQL));
            conn->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
            conn->SetUserName(Env("KLR_TEST_MYSQL_USER"));
            conn->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
            conn->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
            // Connects without a database name, since the database does not exist yet.
            conn->Connect();
            conn->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db);
            conn->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + db + QStringLiteral(" CHARACTER SET utf8mb4"));
            conn->ExecuteDirect(QStringLiteral("USE ") + db);
            // USE affects only the server session that ran it, so the name is put on the
            // connection object as well.
            conn->SetDatabaseName(db);
            schema.Type = stMySQL;
            // The opposite of the Firebird branch, so that the statements starting with a "--"
            // comment are run under both answers of the feature.
            schema.Options.SingleLineComments = true;
            // InnoDB is named explicitly because the tests of commit and rollback need a
            // transactional engine; with MyISAM an update would stay in place after a rollback.
            Run("create table T (ID int not null primary key, NAME varchar(40)) engine=InnoDB");
            Run("create table B (ID int not null primary key, DATA longblob) engine=InnoDB");
            Run("create table D (ID int not null primary key, D date) engine=InnoDB");
        }
        // The tests rely on exactly these three rows, for instance when a subquery has to return
        // more than one row or an update has to touch two.
        Run("insert into T (ID, NAME) values (1, 'one')");
        Run("insert into T (ID, NAME) values (2, 'two')");
        Run("insert into T (ID, NAME) values (3, 'three')");
        // The questions of closing: the transaction's as the test says, the SQL's always No
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            // A question that matches none of the texts or kinds below gets its own default
            // button, so an unexpected prompt does not block the run.
            a.result = r.defaultResult;
            if (r.text.contains(QLatin1String("active transaction"))) a.result = transactionAnswer;
            else if (r.text.contains(QLatin1String("Use the entered SQL"))) a.result = sqlAnswer;
            else if (r.kind == KPromptRequest::OpenFile || r.kind == KPromptRequest::SaveFile) {
                a.result = mrOk;
                // Open and save dialogs share one answer. A test that uses both has to change
                // fileAnswer in between.
                a.value = fileAnswer;
            }
            return a;
        });
    }
    void TearDown() override {
        // Windows go first, with No as the answer to the transaction question, so that unfinished
        // work is rolled back and their sessions end. Firebird refuses to drop a database while
        // another attachment is using it.
        for (QPointer<TfrmEditSQLSimple>& w : windows)
            if (w) {
                transactionAnswer = mrNo;
                w->done(0);
            }
        // No event loop is running here, so deletions that were only posted have to be delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes the windows that outlived done(). A window that has already gone left a null
        // QPointer, and deleting null does nothing, so none is deleted twice.
        for (QPointer<TfrmEditSQLSimple>& w : windows) delete w.data();
        // conn is still null when SetUp ended before creating it, and TearDown runs in that case
        // too.
        if (conn && server == Server::Firebird && conn->GetConnected()) conn->DropDatabase();
        if (conn && server == Server::MariaDB && conn->GetConnected())
            conn->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db);
        conn.reset();
        WidgetTest::TearDown();
    }

    bool Firebird() const { return server == Server::Firebird; }
    // Executes on the caller's connection, not in a window: directly for MariaDB, through a
    // statement object for Firebird. The text is UTF-8 and is converted before the call returns,
    // so a temporary buffer may be passed in.
    void Run(const char* sql) {
        if (!Firebird()) {
            conn->ExecuteDirect(QString::fromUtf8(sql));
            return;
        }
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->GetSQL().SetText(QString::fromUtf8(sql));
        st->Execute();
    }
    // A value read by the caller's connection, in a transaction of its own
    QString Scalar(const QString& sql) {
        // A fresh transaction for each read matters: under repeatable read a longer-lived one
        // would keep showing the snapshot it started with and miss what a window has committed
        // since.
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Dataset> cur(KLR_GetDataset(conn.get()));
        cur->SetTransaction(tr.get());
        cur->GetSQL().SetText(sql);
        cur->Open();
        // The markers keep three outcomes apart that would otherwise all look like an empty
        // string: no row, a NULL and an empty text. The value is copied out before the cursor
        // closes.
        const QString v = cur->GetEof() ? QStringLiteral("<eof>")
                          : cur->FieldIsNull(0) ? QStringLiteral("<null>")
                                                : cur->GetFieldAsString(0);
        cur->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return v;
    }
    // The binary counterpart of Scalar. It takes the field as a variant so that zero bytes and
    // bytes that are not valid text survive. With no row the result is an empty array.
    QByteArray Bytes(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Dataset> cur(KLR_GetDataset(conn.get()));
        cur->SetTransaction(tr.get());
        cur->GetSQL().SetText(sql);
        cur->Open();
        const QByteArray v = cur->GetEof() ? QByteArray() : cur->GetFieldAsVariant(0).toByteArray();
        cur->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return v;
    }
    // Firebird needs a FROM clause, and rdb$database is its system table with one row.
    // "current_connection" becomes "select current_connection from rdb$database", while MariaDB
    // gets "select connection_id()" and no more.
    QString FromOne(const QString& expression) {
        return QStringLiteral("select %1%2").arg(expression, Firebird() ? QStringLiteral(" from rdb$database") : QString());
    }
    TfrmEditSQLSimple* NewWindow() {
        auto* w = KLR_CreateForm<TfrmEditSQLSimple>(nullptr, conn.get(), static_cast<IKLR_Schema*>(&schema), false);
        // Recorded as a QPointer because a closed window may delete itself; the entry then turns
        // null instead of dangling in TearDown.
        windows.push_back(w);
        w->show();
        return w;
    }
    KDataSet* Result(TfrmEditSQLSimple* w) { return w->Dataset()->GetDataSet(); }
    QString Cell(TfrmEditSQLSimple* w, int row, int col) {
        KDataSet* ds = Result(w);
        if (!ds || !ds->Active() || row >= ds->RecordCount()) return QStringLiteral("<none>");
        ds->SetRecNo(row);
        return ds->Field(col)->IsNull() ? QStringLiteral("<null>") : ds->Field(col)->AsString();
    }
    // mtCustom serves as "any type" here, so messages of that type cannot be counted on their own.
    int CountOf(KPromptRequest::Kind kind, TMsgDlgType type = mtCustom) const {
        int n = 0;
        for (const auto& r : prompter.Requests())
            if (r.kind == kind && (type == mtCustom || r.type == type)) ++n;
        return n;
    }
    // Tells whether a window has really been destroyed, not just hidden. Closing only posts the
    // deletion, so pending deletions are delivered first; without that the pointer would still be
    // set and a closed window would seem to be kept.
    bool Closed(QPointer<TfrmEditSQLSimple>& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }

    Server server = Server::Firebird;
    QString file, db;
    std::unique_ptr<TKLR_Connection> conn;
    TestSchema schema;
    std::vector<QPointer<TfrmEditSQLSimple>> windows;
    // Read by the prompt handler at the moment of the question, so a change takes effect for
    // windows that are already open.
    int transactionAnswer = mrNo;
    int sqlAnswer = mrNo;
    QString fileAnswer;
};

// The result becomes the end of the test's name. googletest accepts only letters, digits and
// underscores there, hence no "Firebird 3" with a space.
std::string ServerCaseName(const ::testing::TestParamInfo<Server>& info) {
    return info.param == Server::Firebird ? "Firebird3" : "MariaDB";
}

// ---- both servers ---------------------------------------------------------------------------

TEST_P(SqlEditorServer, ATwoParameterSelectStopsAtTheParametersThenRunsWithTheirValues) {
    // The same select without and with a leading comment, each in a window of its own. Parameter
    // names have to be found, and the second Run has to work, in both forms.
    for (const QString& sql : {QStringLiteral("select ID, NAME from T where ID >= :A and NAME <> :B order by ID"),
                               QStringLiteral("-- the rows from A on, without B\r\n"
                                              "select ID, NAME from T where ID >= :A and NAME <> :B order by ID")}) {
        SCOPED_TRACE(sql.toStdString());
        TfrmEditSQLSimple* w = NewWindow();
        w->SetCurrentSQL(sql);
        // With parameters present, the first Run prepares the statement and stops so that values
        // can be entered. Only the next Run opens the result.
        w->Run();
        ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        EXPECT_TRUE(w->Prepared());
        EXPECT_EQ(w->tabBottom->currentIndex(), 1);  // "Parameters"
        ASSERT_EQ(w->ParamRows().size(), 2u);
        EXPECT_EQ(w->grdParams->rowCount(), 2);
        for (const TSQLParamRow& p : w->ParamRows()) EXPECT_FALSE(p.Null) << p.Name.toStdString();
        // Checked for Firebird only, where the parameter compared with the integer ID starts out
        // with a default and a mask that fit its type.
        if (Firebird()) {
            EXPECT_EQ(w->ParamRows()[0].Value, QStringLiteral("0"));  // an integer
            EXPECT_EQ(w->ParamRows()[0].EditMask, QStringLiteral("maskInteger"));
        }
        EXPECT_FALSE(Result(w)->Active());
        // ID >= 2 leaves rows 2 and 3, and NAME <> 'three' removes row 3, so the single row left
        // is "two".
        w->SetParamValue(0, QStringLiteral("2"));
        w->SetParamValue(1, QStringLiteral("three"));
        w->Run();  // the prepared statement, also after its "--" comment was turned into a block comment
        ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        ASSERT_TRUE(Result(w)->Active());
        EXPECT_EQ(Result(w)->RecordCount(), 1);
        EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("two"));
        EXPECT_EQ(w->tabBottom->currentIndex(), 0);
        EXPECT_TRUE(w->LastMessage().contains(QLatin1String("rows fetched: 1"))) << w->LastMessage().toStdString();
        ASSERT_EQ(w->ParamHistory().RowCount(), 1);
        EXPECT_EQ(w->grdParamHistory->rowCount(), 1);
        // A second run with other values; the older row of the history gives its values back
        w->SetParamValue(0, QStringLiteral("1"));
        w->SetParamNullFlag(1, true);
        w->Run();
        EXPECT_EQ(Result(w)->RecordCount(), 0);  // NAME <> NULL is never true
        ASSERT_EQ(w->ParamHistory().RowCount(), 2);
        // The newest run is row 0 of the history, so the NULL just used shows there and the first
        // run's values have moved to row 1.
        EXPECT_EQ(w->ParamHistory().Cell(0, w->ParamRows()[1].Name), QStringLiteral("<null>"));
        w->RestoreParamHistory(1);
        EXPECT_EQ(w->ParamRows()[0].Value, QStringLiteral("2"));
        EXPECT_EQ(w->ParamRows()[1].Value, QStringLiteral("three"));
        EXPECT_FALSE(w->ParamRows()[1].Null);
        // Restoring has to bring back the NULL flag in both directions: cleared by the older row
        // above, set again by the newer one here.
        w->RestoreParamHistory(0);
        EXPECT_TRUE(w->ParamRows()[1].Null);
        EXPECT_EQ(w->StatementHistory().Statements().size(), 1);  // prepared once
    }
}

TEST_P(SqlEditorServer, ChangingTheTextWhilePreparedRunsTheNewTextFromScratch) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("select ID from T where ID = :A"));
    w->Run();
    ASSERT_TRUE(w->Prepared());
    // The old statement is still prepared and waiting for :A at this point. The next Run must
    // notice that the text differs, drop that statement with its parameter rows, and go straight
    // to the result, as the new text has no parameter.
    w->SetCurrentSQL(QStringLiteral("select NAME from T order by ID"));
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_FALSE(w->Prepared());
    ASSERT_TRUE(Result(w)->Active());
    EXPECT_EQ(Cell(w, 0, 0), QStringLiteral("one"));
    EXPECT_TRUE(w->ParamRows().empty());
    // The first statement counts too, although it was prepared and never executed.
    EXPECT_EQ(w->StatementHistory().Statements().size(), 2);
}

TEST_P(SqlEditorServer, RunAtCursorOnABlankLineRunsNothing) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("select ID from T\r\n\r\nselect NAME from T"));
    w->memSQL->setCursorPosition(1, 0);
    w->RunAtCursor();
    EXPECT_FALSE(Result(w)->Active());
    EXPECT_TRUE(w->StatementHistory().Statements().isEmpty());
    EXPECT_FALSE(w->MessageShownAsError());
    // On the third line it takes that block only
    w->memSQL->setCursorPosition(2, 3);
    w->RunAtCursor();
    ASSERT_TRUE(Result(w)->Active());
    EXPECT_EQ(Result(w)->Field(0)->FieldName().toUpper(), QStringLiteral("NAME"));
}

TEST_P(SqlEditorServer, ASelectThatFailsToOpenIsRetriedAsAnExecution) {
    TfrmEditSQLSimple* w = NewWindow();
    // Recognised as a select; the singleton subquery fails when the first row is read
    w->SetCurrentSQL(QStringLiteral("select ID from T where ID = (select ID from T)"));
    w->Run();
    EXPECT_FALSE(Result(w)->Active());
    EXPECT_EQ(w->tabBottom->currentIndex(), 0);
    if (Firebird()) {
        // Executed without reading a row, the statement succeeds
        EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        EXPECT_TRUE(w->LastMessage().contains(QLatin1String("prepared in"))) << w->LastMessage().toStdString();
        EXPECT_TRUE(w->LastMessage().contains(QLatin1String(", processed in"))) << w->LastMessage().toStdString();
    } else {
        // The execution fails too: its error is shown
        EXPECT_TRUE(w->MessageShownAsError()) << w->LastMessage().toStdString();
        EXPECT_TRUE(w->MessageText().contains(QLatin1String("more than 1 row"))) << w->MessageText().toStdString();
    }
    // The window stays usable
    w->SetCurrentSQL(QStringLiteral("select ID from T"));
    w->Run();
    EXPECT_FALSE(w->MessageShownAsError());
    EXPECT_TRUE(Result(w)->Active());
}

TEST_P(SqlEditorServer, ClosingWithAnOpenTransactionAsksNoRollsBackYesCommitsCancelKeeps) {
    struct Case {
        // The order of the cases matters: Cancel and No both expect the row to be still "one", so
        // Yes, whose commit changes it for good, has to come last.
        int answer;
        QString expected;
    } cases[] = {{mrCancel, QStringLiteral("one")}, {mrNo, QStringLiteral("one")}, {mrYes, QStringLiteral("changed")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QPointer<TfrmEditSQLSimple> w = NewWindow();
        w->SetCurrentSQL(QStringLiteral("update T set NAME = 'changed' where ID = 1"));
        w->Run();
        ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        EXPECT_TRUE(w->Transaction()->GetInTransaction());
        EXPECT_TRUE(w->actCommit->isEnabled());
        EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 1")), QStringLiteral("one"));  // not committed
        transactionAnswer = c.answer;
        // Leaves only the questions that closing asks, so index 0 below is the first of them.
        prompter.Clear();
        w->close();
        ASSERT_GE(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text,
                  QStringLiteral("There's an active transaction - do you want to commit your \r\nchanges?"));
        EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
        if (c.answer == mrCancel) {
            EXPECT_FALSE(Closed(w));
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(prompter.Count(), 1);  // the SQL question is not asked
            // Ends the Cancel case with a rollback, so the next case finds the row untouched and
            // no transaction of this window in its way.
            transactionAnswer = mrNo;
            w->close();
        } else {
            EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Use the entered SQL as a source for data?"));
        }
        EXPECT_TRUE(Closed(w));
        EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 1")), c.expected);
    }
}

TEST_P(SqlEditorServer, UsedModallyTheWindowIsKeptForItsCallerToReadTheSql) {
    QPointer<TfrmEditSQLSimple> w = NewWindow();
    // NewWindow has already shown it; it is hidden so that exec() can show it again as a modal
    // dialog.
    w->hide();
    w->SetCurrentSQL(QStringLiteral("  select ID from T  "));
    sqlAnswer = mrYes;
    // The zero timer fires only once the event loop inside exec() runs. A direct close() here
    // would come before exec() and leave nothing to end it.
    QTimer::singleShot(0, w, [w]() { w->close(); });
    EXPECT_EQ(w->exec(), mrOk);
    // Delivers any posted deletion, which proves that none was posted for a window used modally.
    // The caller can still read its text, here with the outer blanks trimmed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select ID from T"));
    // After a modal use the window belongs to the caller. The QPointer kept in windows turns null,
    // so TearDown skips it.
    delete w.data();
}

TEST_P(SqlEditorServer, PrepareOfASyntaxErrorShowsTheServersText) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("selec ID from T where ID = :A"));  // a parameter: the server prepares it
    w->PrepareAction();
    EXPECT_FALSE(w->Prepared());
    EXPECT_TRUE(w->MessageShownAsError());
    const QString shown = w->MessageText();
    EXPECT_TRUE(shown.contains(Firebird() ? QLatin1String("Token unknown") : QLatin1String("error in your SQL syntax")))
        << shown.toStdString();
    // A good statement prepares; Prepare again unprepares
    w->SetCurrentSQL(QStringLiteral("select ID from T"));
    w->PrepareAction();
    EXPECT_TRUE(w->Prepared());
    EXPECT_EQ(w->LastMessage(), QStringLiteral("Statement prepared!"));
    EXPECT_FALSE(w->MessageShownAsError());
    // The same action toggles: with a statement prepared and its text unchanged, it releases that
    // statement.
    w->PrepareAction();
    EXPECT_FALSE(w->Prepared());
    EXPECT_EQ(w->LastMessage(), QStringLiteral("Statement unprepared!"));
}

TEST_P(SqlEditorServer, ABlobParameterRoundTripsAndAnUnreadableFileStopsTheRun) {
    klrtest::TempDir dir;
    // The length is given because the data starts with a zero byte, where a length taken from the
    // string would be 0. The 16 bytes are 4 + 8 + 2 + 1 written ones and the literal's own closing
    // zero, so the value both starts and ends with zero.
    const QByteArray bytes("\x00\x01\xfe\xff binary \r\n\x7f", 16);
    const QString blob = dir.File(QStringLiteral("data.bin"));
    {
        // The inner scope closes the file, so its bytes are on disk before the window reads them.
        QFile f(blob);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("insert into B (ID, DATA) values (:ID, :DATA)"));
    w->Run();
    ASSERT_TRUE(w->Prepared()) << w->MessageText().toStdString();
    ASSERT_EQ(w->ParamRows().size(), 2u);
    // For such a parameter the value is a file name, and what reaches the column is the content of
    // the file.
    EXPECT_TRUE(SQLSIMPLE_ParamTakesFile(w->ParamRows()[1]));
    w->SetParamValue(0, QStringLiteral("1"));
    fileAnswer = blob;
    w->ChooseParamFile(1);
    EXPECT_EQ(w->ParamRows()[1].Value, blob);
    EXPECT_FALSE(w->ParamRows()[1].Null);
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // Until this commit the insert belongs to the window's transaction, and Bytes reads over the
    // other connection.
    w->CommitTransaction();
    EXPECT_EQ(Bytes(QStringLiteral("select DATA from B where ID = 1")), bytes);

    // A file that cannot be read: the error is shown and nothing executes. The commit unprepared,
    // so the run stops at the parameters first.
    EXPECT_FALSE(w->Prepared());
    w->Run();
    ASSERT_TRUE(w->Prepared());
    w->SetParamValue(0, QStringLiteral("2"));
    fileAnswer = dir.File(QStringLiteral("missing.bin"));
    // Choosing a missing file is accepted; the file is opened only by the Run below, and that is
    // where the error must appear.
    w->ChooseParamFile(1);
    prompter.Clear();
    w->Run();
    EXPECT_EQ(CountOf(KPromptRequest::Dialog), 1);  // the message window
    EXPECT_TRUE(w->MessageShownAsError());
    EXPECT_TRUE(w->MessageText().contains(QLatin1String("missing.bin"))) << w->MessageText().toStdString();
    // Commits whatever may be open so that a row inserted by mistake would become visible. Without
    // it a count of 0 could also mean a row that was merely uncommitted.
    if (w->Transaction()->GetInTransaction()) w->CommitTransaction();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from B where ID = 2")), QStringLiteral("0"));
}

TEST_P(SqlEditorServer, ADateEnteredUnderADayFirstLocaleReadsBackUnchanged) {
    // A default-constructed QLocale takes the current default, which is put back at the end
    // because it is shared by the whole process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("insert into D (ID, D) values (1, :D)"));
    w->Run();
    ASSERT_TRUE(w->Prepared()) << w->MessageText().toStdString();
    if (Firebird()) {
        EXPECT_EQ(w->ParamRows()[0].Editor, speDate);
        // The proposed value is today's date in ISO form, whatever order the locale uses.
        EXPECT_EQ(w->ParamRows()[0].Value, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    // A day that is also a valid month is chosen on purpose. Read day-first or with the parts
    // swapped, it would become 4 March and give "3-4" instead of "4-3", without any error to
    // reveal it.
    w->SetParamValue(0, QStringLiteral("2026-04-03"));  // 3 April
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    w->CommitTransaction();
    // The server takes month and day apart itself, so no date formatting on the client can hide a
    // swap.
    EXPECT_EQ(Scalar(Firebird() ? QStringLiteral("select extract(month from D) || '-' || extract(day from D) from D")
                                : QStringLiteral("select concat(month(D), '-', day(D)) from D")),
              QStringLiteral("4-3"));
    QLocale::setDefault(saved);
}

TEST_P(SqlEditorServer, TextWithQuotesAndNonAsciiLettersRoundTripsAsAParameterAndThroughTheHistory) {
    const QString text = QStringLiteral("O'Brien \"Ærø\" – ñandú");
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("insert into T (ID, NAME) values (:ID, :NAME)"));
    w->Run();
    ASSERT_TRUE(w->Prepared()) << w->MessageText().toStdString();
    w->SetParamValue(0, QStringLiteral("10"));
    w->SetParamValue(1, text);
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    w->CommitTransaction();
    EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 10")), text);

    // The doubled quote inside the SQL literal stands for one, so the cell shows a single
    // apostrophe, while the history has to keep the text as it was typed.
    const QString select = FromOne(QStringLiteral("'Ærø''s \"ñ\"' as X"));
    w->SetCurrentSQL(select);
    w->Run();
    ASSERT_TRUE(Result(w)->Active()) << w->MessageText().toStdString();
    EXPECT_EQ(Cell(w, 0, 0), QStringLiteral("Ærø's \"ñ\""));
    // Empties the editor, so the text found there at the end can only have come from the history.
    w->SetCurrentSQL(QString());
    ASSERT_GE(w->grdHistory->rowCount(), 1);
    // Selecting a history row only previews it in memHistory; ChooseHistory is what copies it into
    // the editor.
    w->SelectHistory(0);
    EXPECT_EQ(w->memHistory->text(), select);
    w->ChooseHistory(0);
    EXPECT_EQ(w->GetCurrentSQL(), select);
}

TEST_P(SqlEditorServer, ASessionKilledFromASecondConnectionShowsTheErrorKeepsTheSqlAndClosesCleanly) {
    QPointer<TfrmEditSQLSimple> w = NewWindow();
    // Asks for the id of the window's own session, which the other connection needs in order to
    // end exactly that one.
    w->SetCurrentSQL(FromOne(Firebird() ? QStringLiteral("current_connection") : QStringLiteral("connection_id()")));
    w->Run();
    ASSERT_TRUE(Result(w)->Active()) << w->MessageText().toStdString();
    const QString id = Cell(w, 0, 0);
    if (Firebird()) {
        // Deleting a row from Firebird's mon$attachments table disconnects that attachment, as
        // KILL does on MariaDB.
        Run(QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id).toUtf8().constData());
    } else {
        conn->ExecuteDirect(QStringLiteral("KILL ") + id);
    }
    const QString sql = QStringLiteral("select count(*) from T");
    w->SetCurrentSQL(sql);
    // The window learns of the lost session only when it next talks to the server. It must show
    // the error and leave the text in the editor.
    w->Run();
    EXPECT_TRUE(w->MessageShownAsError());
    EXPECT_FALSE(w->MessageText().trimmed().isEmpty());
    EXPECT_EQ(w->GetCurrentSQL(), sql);
    // Rolling back over a dead session cannot do anything on the server, and it must not keep the
    // window from closing.
    transactionAnswer = mrNo;
    w->close();
    EXPECT_TRUE(Closed(w));
}

TEST_P(SqlEditorServer, AnEightBitFileOpensWithoutLossAndTheGridFontFollowsItsSetting) {
    klrtest::TempDir dir;
    const QString path = dir.File(QStringLiteral("old.sql"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The three escaped bytes are ü, ß and é in Latin-1 and do not form valid UTF-8, so
        // decoding the file as UTF-8 would lose them.
        f.write("select 'Gr\xfc\xdf\xe9' from T\r\n");  // written by an older version in its 8-bit code page
    }
    TfrmEditSQLSimple* w = NewWindow();
    EXPECT_EQ(w->grdResult->font().pointSize(), 8);  // no setting yet
    fileAnswer = path;
    w->OpenFile();
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select 'Grüßé' from T"));
    // Loading goes through the editor's text, yet it must not count as a change by the user.
    EXPECT_FALSE(w->Modified());
    EXPECT_EQ(w->FileName(), path);
    EXPECT_EQ(w->Pages()[0]->FileName, path);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" [") + path + QStringLiteral("]")));

    // Declared after the first window was opened and checked on a second one, which picks the size
    // up when it is created.
    settings->Declare({SettingValue("EditorGridFontSize", 1, 4, "11")});
    TfrmEditSQLSimple* w2 = NewWindow();
    EXPECT_EQ(w2->grdResult->font().pointSize(), 11);
    EXPECT_EQ(w2->grdHistory->font().pointSize(), 11);
}

TEST_P(SqlEditorServer, ACommitThatFailsOnCloseKeepsTheWindowOpenWithTheError) {
    QPointer<TfrmEditSQLSimple> w = NewWindow();
    w->SetCurrentSQL(FromOne(Firebird() ? QStringLiteral("current_connection") : QStringLiteral("connection_id()")));
    w->Run();
    ASSERT_TRUE(Result(w)->Active()) << w->MessageText().toStdString();
    // Read before the update because the session has to be known while it is alive. The update
    // then runs in the same session, so ending it also ends the open transaction.
    const QString id = Cell(w, 0, 0);
    w->SetCurrentSQL(QStringLiteral("update T set NAME = 'lost' where ID = 1"));
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    ASSERT_TRUE(w->Transaction()->GetInTransaction());
    if (Firebird()) {
        Run(QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id).toUtf8().constData());
    } else {
        conn->ExecuteDirect(QStringLiteral("KILL ") + id);
    }
    // Yes asks for a commit that can no longer succeed. Closing anyway would drop the user's work
    // without a word, so the window has to stay with its text and the error.
    transactionAnswer = mrYes;
    prompter.Clear();
    w->close();
    ASSERT_FALSE(Closed(w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->MessageShownAsError());
    EXPECT_FALSE(w->MessageText().trimmed().isEmpty());
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("update T set NAME = 'lost' where ID = 1"));
    EXPECT_EQ(prompter.Count(), 1);  // only the transaction's question
    // The server undid the update when the session ended, so the old name is still there.
    EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 1")), QStringLiteral("one"));
    // Answering No is the way out: with nothing to commit, the same window now closes.
    transactionAnswer = mrNo;
    w->close();
    EXPECT_TRUE(Closed(w));
}

TEST_P(SqlEditorServer, AFileThatCannotBeSavedShowsTheErrorAndStaysModified) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("select 1"));
    EXPECT_TRUE(w->Modified());
    // The folder does not exist, so the file cannot be created. The failed name must not be taken
    // over: FileName() keeps its placeholder and the text still counts as modified.
    fileAnswer = QStringLiteral("/nonexistent-folder-of-the-test/script.sql");
    EXPECT_FALSE(w->SaveFileAs());
    EXPECT_EQ(CountOf(KPromptRequest::Message, mtError), 1);
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(w->FileName(), QStringLiteral("-Unnamed-"));
    // A file that can be written clears the mark
    klrtest::TempDir dir;
    fileAnswer = dir.File(QStringLiteral("script.sql"));
    EXPECT_TRUE(w->SaveFileAs());
    EXPECT_FALSE(w->Modified());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("[") + fileAnswer + QStringLiteral("]")));
}

TEST_P(SqlEditorServer, PagesKeepTheirTextAndFileAndShowTheirNames) {
    TfrmEditSQLSimple* w = NewWindow();
    EXPECT_EQ(w->tabPages->count(), 1);
    EXPECT_EQ(w->tabPages->tabText(0), QStringLiteral("Page &1"));
    // The only page cannot be deleted; the action becomes available once there is a second one.
    EXPECT_FALSE(w->actDeletePage->isEnabled());
    w->SetCurrentSQL(QStringLiteral("select 1\r\nfrom T"));
    w->AddPage();
    EXPECT_EQ(w->CurrentPage(), 1);
    EXPECT_EQ(w->GetCurrentSQL(), QString());
    EXPECT_FALSE(w->Modified());
    w->SetCurrentSQL(QStringLiteral("select 2"));
    // A pushed answer goes to the next question, here the one for the name. As the pattern has no
    // place for the number, the number is put in front with its "&" shortcut mark, giving "&2
    // Orders".
    prompter.Push(mrOk, QStringLiteral("Orders"));  // a pattern without "%d"
    w->RenamePage();
    EXPECT_EQ(w->tabPages->tabText(1), QStringLiteral("&2 Orders"));
    // Switching tabs swaps the text of the one shared editor, so both the text and the modified
    // mark of the first page must come back from where they were stored.
    w->tabPages->setCurrentIndex(0);
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select 1\r\nfrom T"));
    EXPECT_TRUE(w->Modified());
    w->tabPages->setCurrentIndex(1);
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select 2"));
    EXPECT_TRUE(w->actDeletePage->isEnabled());
    // Deletes the current page, the second one. The first becomes current again and its text
    // returns to the editor.
    w->DeletePage();
    EXPECT_EQ(w->tabPages->count(), 1);
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select 1\r\nfrom T"));
    EXPECT_EQ(w->tabPages->tabText(0), QStringLiteral("Page &1"));
    // Comment toggles a block comment around the caret line
    w->memSQL->setCursorPosition(0, 2);
    w->CommentSelection();
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("/*select 1*/\r\nfrom T"));
    w->memSQL->setCursorPosition(0, 2);
    w->CommentSelection();
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select 1\r\nfrom T"));
    // New asks before clearing
    prompter.Push(mrNo);
    w->NewSQL();
    EXPECT_EQ(w->GetCurrentSQL(), QStringLiteral("select 1\r\nfrom T"));
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Clear current SQL?"));
    prompter.Push(mrYes);
    w->NewSQL();
    EXPECT_EQ(w->GetCurrentSQL(), QString());
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlEditorServer, ::testing::Values(Server::Firebird, Server::MariaDB), ServerCaseName);

// ---- Firebird ---------------------------------------------------------------------------------

class SqlEditorFirebird : public SqlEditorServer {};

TEST_P(SqlEditorFirebird, FiveBillionRoundTripsAsABigintParameter) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("insert into BIG (V) values (:V)"));
    w->Run();
    ASSERT_TRUE(w->Prepared()) << w->MessageText().toStdString();
    EXPECT_EQ(w->ParamRows()[0].DataType, ftLargeint);
    // Beyond the 32-bit range: cut to 32 bits, 5000000000 would be stored as 705032704.
    w->SetParamValue(0, QStringLiteral("5000000000"));
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    w->CommitTransaction();
    EXPECT_EQ(Scalar(QStringLiteral("select V from BIG")), QStringLiteral("5000000000"));
}

TEST_P(SqlEditorFirebird, ASingleTableSelectIsEditedThroughTheGridAndAJoinFallsBackToReadOnly) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("select ID, NAME from T"));
    w->Run();
    ASSERT_TRUE(Result(w)->Active()) << w->MessageText().toStdString();
    EXPECT_TRUE(Result(w)->CanModify());
    EXPECT_TRUE(w->actSetNull->isEnabled());
    EXPECT_TRUE(w->MessageText().contains(QLatin1String("PLAN"))) << w->MessageText().toStdString();
    // Fetched once and used again after the second query, so the model object has to stay the same
    // when the result is replaced.
    KDataSetModel* model = w->ResultModel();
    w->grdResult->setCurrentIndex(model->index(0, 1));
    w->SetCurrentFieldNull();
    w->InsertRecord();
    // The position of the new record comes from the dataset instead of being assumed to be first
    // or last.
    const int row = Result(w)->RecNo();
    ASSERT_TRUE(model->setData(model->index(row, 0), 100)) << model->LastError().toStdString();
    ASSERT_TRUE(model->setData(model->index(row, 1), QStringLiteral("inserted")));
    // The new record has not been posted explicitly. The commit has to post it first, or row 100
    // would be missing below.
    w->CommitTransaction();
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 1")), QStringLiteral("<null>"));
    EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 100")), QStringLiteral("inserted"));

    // The columns come from two aliases, so there is no single table to write back to. The window
    // has to open the result all the same, with the request for a live result switched off and no
    // error shown.
    w->SetCurrentSQL(QStringLiteral("select a.ID, b.NAME from T a join T b on b.ID = a.ID"));
    w->Run();
    ASSERT_TRUE(Result(w)->Active()) << w->MessageText().toStdString();
    EXPECT_FALSE(w->MessageShownAsError());
    EXPECT_FALSE(Result(w)->CanModify());
    EXPECT_FALSE(w->Dataset()->GetRequestLive());
    EXPECT_FALSE(w->actSetNull->isEnabled());
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlEditorFirebird, ::testing::Values(Server::Firebird), ServerCaseName);

// ---- MariaDB ----------------------------------------------------------------------------------

class SqlEditorMariaDB : public SqlEditorServer {};

TEST_P(SqlEditorMariaDB, AnUpdateTellsItsRowsAndASelectShowsNoPlanAndStaysReadOnly) {
    TfrmEditSQLSimple* w = NewWindow();
    w->SetCurrentSQL(QStringLiteral("update T set NAME = 'u' where ID <= 2"));
    w->Run();
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // ID <= 2 matches rows 1 and 2.
    EXPECT_TRUE(w->LastMessage().startsWith(QLatin1String("2 rows affected - prepared in "))) << w->LastMessage().toStdString();
    // Puts the names back, as the checks below expect "one" in the first row.
    w->RollbackTransaction();

    w->SetCurrentSQL(QStringLiteral("-- all of them\r\nselect ID, NAME from T order by ID"));
    w->Run();
    ASSERT_TRUE(Result(w)->Active()) << w->MessageText().toStdString();
    EXPECT_TRUE(w->MessageText().isEmpty());
    EXPECT_FALSE(Result(w)->CanModify());
    KDataSetModel* model = w->ResultModel();
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    w->grdResult->setCurrentIndex(model->index(0, 1));
    prompter.Clear();
    // Called directly, past any disabled action, to show that a read-only result refuses the
    // change itself: one error message, and the value is unchanged both in the grid and on the
    // server.
    w->SetCurrentFieldNull();
    EXPECT_EQ(CountOf(KPromptRequest::Message, mtError), 1);  // the library's message
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("one"));
    EXPECT_EQ(Scalar(QStringLiteral("select NAME from T where ID = 1")), QStringLiteral("one"));
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlEditorMariaDB, ::testing::Values(Server::MariaDB), ServerCaseName);

}  // namespace
