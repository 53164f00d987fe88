// The SQL editor's script page, parameters and connection switching on the Firebird 3 test
// server, opened from database navigators on the navigator fixture: scripts with failing
// statements under each error setting, nested INPUT files with mixed-case names, missing and
// self-INPUT files; parameters of every type bound and read back by a second connection; and a
// window switched between two sessions and back.
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include "NavigatorFixture.h"
#include "SQLEditorWait.h"
#include "fEditSQL.h"
#include "tvSettings.h"
#include "uEditSQLThreads.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Statement.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Server;

namespace {

// The editor works on the connection of a navigator, while the checks read through a second one.
// Since that one does not see uncommitted rows, every check on the table also tells whether the
// editor really committed.
class SQLEditorScriptServer : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        static int counter = 0;
        // The counter lives as long as the program, so each test gets a table name of its own,
        // such as SQLSC_1 and then SQLSC_2, and a table left behind by one test cannot collide
        // with the next.
        table = QStringLiteral("SQLSC_%1").arg(++counter);
        second = Database().Connect();
        Exec(second.get(), QStringLiteral("create table %1 (ID integer not null primary key, NAME varchar(40) character set UTF8)").arg(table));
        entry = Entry();
        // Cloning is turned off so that the editor uses the navigator's own connection. The test
        // that switches sessions relies on it when it compares connection pointers and reference
        // counts.
        SetClone(false);
    }
    // The order matters: windows go first, then background jobs and threads are waited for, and
    // only then are the tables dropped, because Firebird refuses to drop a table that is still in
    // use.
    void TearDown() override {
        strict.SetHandler([](const KPromptRequest&) {
            KPromptAnswer a;
            a.result = mrNo;
            return a;
        });
        for (QPointer<TfrmEditSQL>& w : windows)
            if (w) {
                w->SetSQLModified(false);
                w->SetScriptModified(false);
                // A window that refuses to close is left alone here, since it may still be busy.
                if (!w->CloseQuery()) continue;
                delete w.data();
            }
        strict.SetHandler(nullptr);
        WaitForJobs();
        TSQLThread::WaitForAll();
        // Only the parameter test creates the _P table, so dropping it fails in the other tests
        // and the error is swallowed. The try block is inside the loop, so one failure does not
        // keep the other table from being dropped.
        for (const QString& t : QStringList{table, table + QStringLiteral("_P")})
            try {
                Exec(second.get(), QStringLiteral("drop table %1").arg(t));
            } catch (...) {
            }
        second.reset();
        NavigatorTest::TearDown();
    }
    // Each call runs in a transaction of its own and commits at once, so the editor's connection
    // can see the result. The statement is declared after its transaction and is therefore
    // destroyed before it, also when Execute raises and the commit is not reached.
    static void Exec(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
        st->SetTransaction(t.get());
        t->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        t->Commit();
    }
    // Gives the first field of the first row, or an invalid QVariant when there is no row. A new
    // transaction for every call makes sure that it sees what has been committed up to now.
    static QVariant Value(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
        cur->SetTransaction(t.get());
        t->StartTransaction();
        cur->GetSQL().SetText(sql);
        cur->Open();
        const QVariant v = cur->GetEof() ? QVariant() : cur->GetFieldAsVariant(0);
        cur->Close();
        t->Commit();
        return v;
    }
    // The rows are sorted by ID, so the result tells which statements took effect but not in which
    // order they ran.
    QStringList Ids() {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(second.get(), true));
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(second.get()));
        cur->SetTransaction(t.get());
        t->StartTransaction();
        cur->GetSQL().SetText(QStringLiteral("select ID from %1 order by ID").arg(table));
        cur->Open();
        QStringList ids;
        while (!cur->GetEof()) {
            ids << cur->GetFieldAsString(0);
            cur->Next();
        }
        cur->Close();
        t->Commit();
        return ids;
    }
    void SetClone(bool on) {
        Settings().GetSettingByName(QStringLiteral("SQLEditorBorland InterBaseCloneConnection")).SetAsBoolean(on);
    }
    TfrmEditSQL* ScriptEditor() {
        // The navigator is opened on first use and then shared by later editors. A test that needs
        // a certain one assigns it beforehand, as the test for switching sessions does.
        if (!navigator) navigator = Open(entry.get());
        TfrmEditSQL* w = TfrmEditSQL::CreateScriptEditor(navigator, navigator->GetConnection());
        windows << w;
        return w;
    }
    TfrmEditSQL* SQLEditor() {
        if (!navigator) navigator = Open(entry.get());
        TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(navigator, false, navigator->GetConnection());
        windows << w;
        return w;
    }
    // Runs a script and commits it, so the second connection sees what it did
    void RunScript(TfrmEditSQL* w, const QString& text) {
        w->pcSQL->setCurrentWidget(w->tsScript);
        w->memScript->setText(text);
        w->memScript->FlushTextChanged();
        w->aRun->trigger();
        WaitEditorIdle(w);
        EXPECT_FALSE(w->Running());
        w->aCommit->trigger();
    }
    // Good and bad statements alternate, so the rows left show where the run ended: only 1 means
    // that it stopped at the first error, and 1, 2, 3 that it went past both.
    QString Script() const {
        return QStringLiteral(
                   "insert into %1 values (1, 'a');\n"
                   "insert into NO_SUCH_TABLE_1 values (1);\n"
                   "insert into %1 values (2, 'b');\n"
                   "insert into NO_SUCH_TABLE_2 values (1);\n"
                   "insert into %1 values (3, 'c');\n")
            .arg(table);
    }
    // Answers the script error dialog: Abort or Ignore, with "Ignore all" checked or not
    static KPromptAnswer ErrorDialog(const KPromptRequest& r, int result, bool ignoreAll) {
        KPromptAnswer a;
        a.result = result;
        // The choice to ignore all is read from the dialog's own check box, so it has to be set
        // before the answer is returned. A plain message has no dialog and takes just the result.
        if (r.dialog)
            if (auto* box = r.dialog->findChild<QCheckBox*>(QStringLiteral("cbIgnoreAll"))) box->setChecked(ignoreAll);
        return a;
    }

    QString table;
    // Belongs to the test and not to the editor, so that it can read and clean up whatever state
    // the editor is in.
    std::unique_ptr<TKLR_Connection> second;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    // Not owned here. It stays null until the first editor is made or a test sets it.
    TfrmDatabaseNavigator* navigator = nullptr;
    QList<QPointer<TfrmEditSQL>> windows;
};

TEST_F(SQLEditorScriptServer, FailingStatementsGoOnOrStopByStopOnErrorAndTheDialog) {
    // With stopping on error turned off the dialog must not appear even though it is enabled, so
    // the first row expects none despite its Abort. With "Ignore all" checked the first error asks
    // and the second passes silently, hence one dialog and still three rows.
    struct Case {
        const char* name;
        bool stopOnError;
        bool dialog;
        int answer;       // to the dialog
        bool ignoreAll;
        int dialogs;      // script error dialogs seen
        QStringList ids;  // the rows left
    } cases[] = {
        {"stop on error off", false, true, mrAbort, false, 0, {"1", "2", "3"}},
        {"ignore, ignore", true, true, mrIgnore, false, 2, {"1", "2", "3"}},
        {"ignore all asks once", true, true, mrIgnore, true, 1, {"1", "2", "3"}},
        {"abort stops", true, true, mrAbort, false, 1, {"1"}},
        {"no dialog stops at the first", true, false, mrAbort, false, 0, {"1"}},
    };
    TfrmEditSQL* w = ScriptEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ID is the primary key, so rows left from the case before would make the good statements
        // fail too.
        Exec(second.get(), QStringLiteral("delete from %1").arg(table));
        w->btnStopOnError->setChecked(c.stopOnError);
        Settings().GetSettingByName(QStringLiteral("SQLEditorShowDialogOnScriptError")).SetAsString(c.dialog ? "1" : "0");
        int dialogs = 0, messages = 0;
        // The error dialog is told apart from the closing message by its object name, and both are
        // counted. The handler refers to variables of this round, so each round sets a new one.
        strict.SetHandler([&](const KPromptRequest& r) {
            if (r.dialog && r.dialog->objectName() == QLatin1String("dlgScriptError")) {
                ++dialogs;
                return ErrorDialog(r, c.answer, c.ignoreAll);
            }
            ++messages;  // the error that ended the script
            KPromptAnswer a;
            a.result = mrOk;
            return a;
        });
        RunScript(w, Script());
        EXPECT_EQ(dialogs, c.dialogs);
        // The error that ended the script shows once: in the dialog when the user aborted there
        EXPECT_EQ(messages, c.ids.size() == 1 && c.dialogs == 0 ? 1 : 0);
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_TRUE(w->ScriptMessageText().contains(QRegularExpression(QStringLiteral("Script processed in \\d+\\.\\d{3} sec$"))))
            << w->ScriptMessageText().toStdString();
    }
    // Ignore all lasts one run: the next run asks again
    Settings().GetSettingByName(QStringLiteral("SQLEditorShowDialogOnScriptError")).SetAsString("1");
    // Stop on error is still checked from the last case, so with the dialog back on both bad
    // statements must ask again.
    Exec(second.get(), QStringLiteral("delete from %1").arg(table));
    int dialogs = 0;
    strict.SetHandler([&](const KPromptRequest& r) {
        ++dialogs;
        return ErrorDialog(r, mrIgnore, false);
    });
    RunScript(w, Script());
    EXPECT_EQ(dialogs, 2);
    // The handler refers to a local counter and has to be gone before the test returns, as
    // TearDown may still raise prompts.
    strict.SetHandler(nullptr);
}

// Rollback after a script undoes its definitions when the editor's Autocommit is off (the script
// page follows the editor's transaction) and a script's own SET AUTODDL is obeyed; the status
// bar says how the changes end. A table made, then a bad one, then Rollback.
TEST_F(SQLEditorScriptServer, RollbackUndoesAScriptsDefinitionsAsTheTransactionModeAndSetAutoDDLSay) {
    // The table outlives the rollback if either the script's AUTODDL or the editor's Autocommit
    // has committed it. SET AUTODDL OFF therefore saves nothing from Autocommit in the second row,
    // and without any SET line the editor's mode decides alone. In the last row SET AUTODDL
    // without a value flips the ON before it.
    const struct {
        const char* name;
        const char* setLine;
        bool autoCommit;
        bool tableKept;
    } cases[] = {
        {"autoddl off, autocommit off", "SET AUTODDL OFF;\n", false, false},
        {"autoddl off, autocommit on", "SET AUTODDL OFF;\n", true, true},
        {"no set, autocommit off", "", false, false},
        {"autoddl on, autocommit off", "SET AUTODDL ON;\n", false, true},
        {"autoddl alone turns it off", "SET AUTODDL ON;\nSET AUTODDL;\n", false, false},
    };
    TfrmEditSQL* w = ScriptEditor();
    w->btnStopOnError->setChecked(true);
    Settings().GetSettingByName(QStringLiteral("SQLEditorShowDialogOnScriptError")).SetAsString("0");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case keeps a table that survived one case from making the next
        // CREATE TABLE fail.
        const QString made = QStringLiteral("%1_A%2").arg(table).arg(++n);
        w->SetAutoCommit(c.autoCommit);
        int messages = 0;
        strict.SetHandler([&](const KPromptRequest&) {
            ++messages;  // the error that ended the script
            KPromptAnswer a;
            a.result = mrOk;
            return a;
        });
        w->pcSQL->setCurrentWidget(w->tsScript);
        // The second statement names a type that does not exist, so each run ends with an error
        // after the good table has been made. The rollback must undo work done before a failure.
        w->memScript->setText(QString::fromLatin1(c.setLine) +
                              QStringLiteral("create table %1 (ID integer);\ncreate table %1_B (ID no_such_type);\n").arg(made));
        w->memScript->FlushTextChanged();
        w->aRun->trigger();
        // No wait is needed before this check: the trigger returns when the script has ended.
        EXPECT_FALSE(w->Running());
        EXPECT_EQ(messages, 1);
        // The text follows the editor's Autocommit and not the SET AUTODDL line of the script.
        EXPECT_EQ(w->StatusText(3), EDITSQL_ScriptTransactionText(c.autoCommit));
        // The action may be disabled when no transaction is left to undo, so it is triggered only
        // if it can be.
        if (w->aRollback->isEnabled()) w->aRollback->trigger();
        // Firebird stores unquoted names in upper case. The generated name already is upper case,
        // so it can be compared as it is.
        const QVariant kept = Value(second.get(),
                                    QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'").arg(made));
        EXPECT_EQ(kept.toInt(), c.tableKept ? 1 : 0);
        // TearDown knows only the fixture's table and its _P companion, so tables that were kept
        // have to be dropped here.
        if (c.tableKept) Exec(second.get(), QStringLiteral("drop table %1").arg(made));
    }
    strict.SetHandler(nullptr);
}

TEST_F(SQLEditorScriptServer, NestedINPUTFilesOfMixedCaseRunInPagesOfTheirOwn) {
    klrtest::TempDir dir;
    QDir().mkpath(dir.File("Sub Dir"));
    const QString inner = dir.File("Sub Dir/Inner.SQL");
    const QString outer = dir.File("OuterScript.sql");
    // The lambda returns nothing, which ASSERT needs, and a failure inside it leaves only the
    // lambda. The file is closed on return and so complete before the script reads it.
    auto write = [](const QString& name, const QString& text) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(inner, QStringLiteral("insert into %1 values (20, 'inner ünï');\n").arg(table));
    // The statement after INPUT shows that the outer file goes on once the inner one is done; row
    // 30 would be absent otherwise. Both places are filled by one arg call, so a % sign in the
    // path would do no harm.
    write(outer, QStringLiteral("insert into %1 values (10, 'outer');\nINPUT '%2';\ninsert into %1 values (30, 'after');\n")
                     .arg(table, inner));
    TfrmEditSQL* w = ScriptEditor();
    RunScript(w, QStringLiteral("/* nested */\ninput '%1';\ninsert into %2 values (40, 'last');").arg(outer, table));
    EXPECT_EQ(Ids(), (QStringList{"10", "20", "30", "40"}));
    EXPECT_EQ(Value(second.get(), QStringLiteral("select NAME from %1 where ID = 20").arg(table)).toString(), QStringLiteral("inner ünï"));
    // A page per INPUT, captioned by the file's name as written
    ASSERT_EQ(w->ScriptPages().size(), 3u);
    EXPECT_EQ(w->tabScriptPages->tabText(1), QStringLiteral("&2 OuterScript.sql"));
    EXPECT_EQ(w->tabScriptPages->tabText(2), QStringLiteral("&3 Inner.SQL"));
    EXPECT_EQ(w->ScriptComponents().size(), 2u);
    // After the run the page of the file opened last, the inner one, is in front.
    EXPECT_TRUE(w->memScript->text().contains(QStringLiteral("inner ünï"))) << w->memScript->text().toStdString();
}

TEST_F(SQLEditorScriptServer, AMissingFileAbortedAndASelfINPUTAreRefused) {
    klrtest::TempDir dir;
    TfrmEditSQL* w = ScriptEditor();
    // Abort on a missing file ends the whole script with "Script aborted by user."
    QStringList asked;
    // What was asked is recorded by dialog name or message text, so that the first check can tell
    // the error dialog from a plain message.
    strict.SetHandler([&](const KPromptRequest& r) {
        asked << (r.dialog ? r.dialog->objectName() : r.text);
        return ErrorDialog(r, mrAbort, false);
    });
    RunScript(w, QStringLiteral("insert into %1 values (1, 'a');\ninput '%2';\ninsert into %1 values (2, 'b');")
                     .arg(table, dir.File("Missing File.sql")));
    // value(0) gives an empty text if nothing was asked, so the check fails properly instead of
    // reading past the end of the list.
    EXPECT_EQ(asked.value(0), QStringLiteral("dlgScriptError"));
    EXPECT_EQ(Ids(), QStringList{"1"});
    EXPECT_TRUE(w->ScriptMessageText().contains(QLatin1String("Script aborted by user."))) << w->ScriptMessageText().toStdString();

    // A file that INPUTs itself through another is refused, and Ignore goes on
    Exec(second.get(), QStringLiteral("delete from %1").arg(table));
    // The two files call each other, so the loop can be found only by looking at all files still
    // open and not just at the one being read.
    const QString a = dir.File("A.sql"), b = dir.File("B.sql");
    for (auto [name, text] : {std::pair{a, QStringLiteral("insert into %1 values (10, 'a');\ninput '%2';\n").arg(table, b)},
                              std::pair{b, QStringLiteral("insert into %1 values (20, 'b');\ninput '%2';\n").arg(table, a)}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    int refused = 0;
    strict.SetHandler([&](const KPromptRequest& r) {
        ++refused;
        return ErrorDialog(r, mrIgnore, false);
    });
    RunScript(w, QStringLiteral("input '%1';\ninsert into %2 values (30, 'end');").arg(a, table));
    // A runs, then B, and the INPUT of A inside B is refused once. Had A been run again, its
    // insert of 10 would have broken the primary key and asked a second time.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Ids(), (QStringList{"10", "20", "30"}));
    strict.SetHandler(nullptr);
}

TEST_F(SQLEditorScriptServer, ALongScriptCountsItsStatementsAndCancelStopsItBetweenTwo) {
    TfrmEditSQL* w = ScriptEditor();
    QString script;
    // The script is long enough for the cancel to arrive well before its end, also on a fast
    // server.
    for (int i = 1; i <= 20000; ++i) script += QStringLiteral("insert into %1 values (%2, 'r');\n").arg(table).arg(i);
    int seen = 0;
    QString panel;
    // Cancel as the user would, from the events the run lets through after its third statement
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer also fires before the run has begun and after it has ended; those ticks must
        // not count.
        if (!w->ScriptRunning()) return;
        panel = w->StatusText(2);
        // Comparing with exactly 3 makes this happen once, even if more ticks arrive before the
        // run has stopped.
        if (++seen == 3) {
            EXPECT_TRUE(w->aCancel->isEnabled());
            // a second run meanwhile is refused
            w->ExecuteScript();
            w->aCancel->trigger();
        }
    });
    // An interval of 0 fires each time events are processed. The script runs in this same thread,
    // so the handler gets its turn only when the run lets events through.
    poll.start(0);
    strict.Push(mrOk);  // the message that ended the script
    RunScript(w, script);
    poll.stop();
    const int rows = Ids().size();
    // RunScript commits afterwards, so the rows from before the cancel are kept: cancelling stops
    // the script but does not undo it.
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 20000);
    EXPECT_TRUE(panel.startsWith(QLatin1String("Statement "))) << panel.toStdString();
    EXPECT_TRUE(w->ScriptMessageText().contains(QLatin1String("Script aborted by user."))) << w->ScriptMessageText().toStdString();
    EXPECT_FALSE(w->ScriptRunning());
    EXPECT_FALSE(w->aCancel->isEnabled());
}

TEST_F(SQLEditorScriptServer, ParametersOfEveryTypeAreSentAndReadBack) {
    const QString t = table + QStringLiteral("_P");
    Exec(second.get(), QStringLiteral("create table %1 (ID integer, B bigint, N numeric(18,4), D date, V varchar(40) character set UTF8, "
                                      "BL blob sub_type 0, F boolean, M blob sub_type 1)").arg(t));
    klrtest::TempDir dir;
    QByteArray bytes;
    // Every byte value occurs once, followed by two zero bytes and some text, 262 bytes in all.
    // Zero bytes that ended the data or a character set conversion would show when it is read
    // back.
    for (int i = 0; i < 256; ++i) bytes.append(char(i));
    bytes += QByteArray("\0\0tail", 6);
    QFile blob(dir.File("bytes.bin"));
    ASSERT_TRUE(blob.open(QIODevice::WriteOnly));
    blob.write(bytes);
    blob.close();

    TfrmEditSQL* w = SQLEditor();
    // With the locale fixed, the decimal comma and the day-first date typed below are read alike
    // on every machine.
    w->SetParamLocale(QLocale(QLocale::German, QLocale::Germany));
    w->memSingle->setText(QStringLiteral("insert into %1 (ID, B, N, D, V, BL, F, M) values (:ID, :B, :N, :D, :V, :BL, :F, :M)").arg(t));
    w->memSingle->FlushTextChanged();
    // The first run only prepares the statement and fills the parameter rows. It inserts nothing
    // and leaves no history entry, as the counts of 0 further down confirm.
    w->aRun->trigger();
    WaitEditorIdle(w);
    ASSERT_TRUE(w->aPrepare->isChecked());
    // A reference to the window's own rows, so the checks below see later changes by the setters
    // and the history without fetching them again.
    auto& rows = w->ParamRows();
    ASSERT_EQ(rows.size(), 8u);
    // The D column is offered as date and time although it is a plain date, so its type is changed
    // by hand before the real run. The binary BLOB gets a type of its own, and the text BLOB does
    // not.
    struct Expect {
        TParamDataType type;
        TFieldType field;
    } expected[] = {{pdtInteger, ftInteger}, {pdtInteger, ftLargeint}, {pdtNumeric, ftBCD}, {pdtDateTime, ftDateTime},
                    {pdtCharacter, ftString}, {pdtBLOB, ftUnknown},  {pdtBoolean, ftBoolean}, {pdtUnknown, ftUnknown}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Type, expected[i].type) << i;
        EXPECT_EQ(rows[i].FieldType, expected[i].field) << i;
    }
    // The text BLOB is reported as a memo, which the types leave unknown: NULL, unset
    EXPECT_EQ(rows[7].Value, QStringLiteral("[not supported]"));
    EXPECT_TRUE(rows[7].Null);

    // An unreadable file stops the run before anything is written
    w->SetParamValue(0, QStringLiteral("7"));
    // The file of row 5 is checked before anything is sent, so the valid ID in row 0 is not
    // inserted either.
    w->SetParamValue(5, dir.File("no such file.bin"));
    strict.Push(mrOk);  // the error shown
    w->aRun->trigger();
    WaitEditorIdle(w);
    EXPECT_EQ(Value(second.get(), QStringLiteral("select count(*) from %1").arg(t)).toInt(), 0);
    // A run that failed is not recorded.
    EXPECT_EQ(w->ParamHistory().RowCount(), 0);

    // Choosing a type sets the row up again and replaces its value, so this has to come before the
    // date is entered.
    w->SetParamType(3, pdtDate);
    w->SetParamValue(1, QStringLiteral("5000000000"));
    // Typed with the German comma and sent as text with a point. The 18 digits are more than a
    // double can hold.
    w->SetParamValue(2, QStringLiteral("12345678901234,5678"));
    w->SetParamValue(3, QStringLiteral("24.12.1931"));
    w->SetParamValue(4, QStringLiteral("it's \"quoted\" ünï"));
    w->SetParamValue(5, dir.File("bytes.bin"));
    // The third state of a Boolean is sent as NULL, which the check of F for ID 7 confirms.
    w->SetParamValue(6, QStringLiteral("2"));  // grey
    w->aRun->trigger();
    WaitEditorIdle(w);
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_TRUE(w->aPrepare->isChecked()) << w->StatusText(3).toStdString();
    ASSERT_EQ(w->ParamHistory().RowCount(), 1);
    // A second run with other values
    w->SetParamValue(0, QStringLiteral("8"));
    // Only the flag is set here and the text typed before is left alone. The flag wins: the
    // history shows this run's V as NULL.
    w->SetParamNullFlag(4, true);
    w->SetParamValue(6, QStringLiteral("1"));
    w->aRun->trigger();
    WaitEditorIdle(w);
    ASSERT_EQ(w->ParamHistory().RowCount(), 2);
    EXPECT_EQ(w->ParamHistory().Cell(0, QStringLiteral("V")), QStringLiteral("<null>"));
    EXPECT_EQ(w->ParamHistory().Cell(1, QStringLiteral("V")), QStringLiteral("it's \"quoted\" ünï"));
    // The newest run is entry 0, so entry 1 is the first run. Taking it has to clear the NULL flag
    // as well as bring back the text.
    w->TakeParamsFromHistory(1);
    EXPECT_EQ(rows[0].Value, QStringLiteral("7"));
    EXPECT_EQ(rows[4].Value, QStringLiteral("it's \"quoted\" ünï"));
    EXPECT_FALSE(rows[4].Null);
    w->TakeParamsFromHistory(0);
    EXPECT_TRUE(rows[4].Null);
    // What both runs wrote, read by another connection
    w->aCommit->trigger();
    EXPECT_TRUE(w->ParamRows().empty());  // the commit unprepared: both grids are empty
    const QString where = QStringLiteral(" from %1 where ID = 7").arg(t);
    EXPECT_EQ(Value(second.get(), "select B" + where).toLongLong(), 5000000000LL);
    // The number is turned into text by the server, so that no conversion to double on the way
    // back can hide or cause a rounding.
    EXPECT_EQ(Value(second.get(), "select cast(N as varchar(30))" + where).toString(), QStringLiteral("12345678901234.5678"));
    EXPECT_EQ(Value(second.get(), "select D" + where).toDate(), QDate(1931, 12, 24));
    EXPECT_EQ(Value(second.get(), "select V" + where).toString(), QStringLiteral("it's \"quoted\" ünï"));
    EXPECT_EQ(Value(second.get(), "select BL" + where).toByteArray(), bytes);
    EXPECT_TRUE(Value(second.get(), "select F" + where).isNull());
    EXPECT_TRUE(Value(second.get(), "select M" + where).isNull());
    EXPECT_TRUE(Value(second.get(), QStringLiteral("select F from %1 where ID = 8").arg(t)).toBool());
    EXPECT_TRUE(Value(second.get(), QStringLiteral("select V from %1 where ID = 8").arg(t)).isNull());
}

TEST_F(SQLEditorScriptServer, SwitchingSessionsRestoresTheOptionsAndMovesTheWindow) {
    TfrmDatabaseNavigator* first = Open(entry.get());
    auto entry2 = Entry(QStringLiteral("navigator two"));
    TfrmDatabaseNavigator* other = Open(entry2.get());
    navigator = first;
    TKLR_Connection* c1 = first->GetConnection();
    TKLR_Connection* c2 = other->GetConnection();
    // The counts are taken before the editor exists, so that the later checks show the one
    // reference it holds moving between the two connections.
    const int count1 = c1->GetRefCount(), count2 = c2->GetRefCount();
    TfrmEditSQL* w = SQLEditor();
    ASSERT_EQ(w->Connection(), c1);
    ASSERT_EQ(c1->GetRefCount(), count1 + 1);
    EXPECT_EQ(TfrmNavigator::OwnerOf(w), first);

    // No, and Cancel to the commit question, change nothing
    strict.Push(mrNo);
    // No to the first question must also put both connection boxes back, as their texts would
    // otherwise name a session the window does not use.
    w->ChooseSession(other->GetSession());
    EXPECT_EQ(w->Connection(), c1);
    EXPECT_EQ(w->cbSelectConnection->currentText(), first->GetSession()->GetSessionIdentifier());
    EXPECT_EQ(w->cbSelectConnectionScript->currentText(), first->GetSession()->GetSessionIdentifier());
    w->memSingle->setText(QStringLiteral("insert into %1 values (1, 'pending')").arg(table));
    w->memSingle->FlushTextChanged();
    w->aRun->trigger();
    WaitEditorIdle(w);
    strict.Push(mrYes);
    // Yes to switching brings up the question about the open transaction, and Cancel there calls
    // off the whole switch: the transaction stays open and no options have been recorded.
    strict.Push(mrCancel);
    w->ChooseSession(other->GetSession());
    EXPECT_EQ(w->Connection(), c1);
    EXPECT_TRUE(w->Transaction()->GetInTransaction());
    EXPECT_EQ(w->ConnectionSettingsCount(), 0);

    // Yes and commit: the options of the first connection are remembered
    w->SetQueryTimeout(17);
    w->aOptionsFetchAll->setChecked(true);
    w->aOptionsRequestLive->setChecked(false);
    strict.Push(mrYes);
    // The second Yes commits the pending row, which the other connection can therefore read right
    // after the switch.
    strict.Push(mrYes);
    w->ChooseSession(other->GetSession());
    EXPECT_EQ(Ids(), QStringList{"1"});
    EXPECT_EQ(w->Connection(), c2);
    EXPECT_EQ(c1->GetRefCount(), count1);
    EXPECT_EQ(c2->GetRefCount(), count2 + 1);
    EXPECT_EQ(w->ConnectionText(), other->GetSession()->GetSessionIdentifier());
    EXPECT_EQ(w->cbSelectConnectionScript->currentText(), other->GetSession()->GetSessionIdentifier());
    ASSERT_NE(w->FindConnectionSettings(c1), nullptr);
    // Options are recorded for a connection when it is left, not when it is entered. The second
    // one has no record yet, so its timeout starts at 0 and not at the 17 of the first.
    EXPECT_EQ(w->FindConnectionSettings(c2), nullptr);
    EXPECT_EQ(w->FindConnectionSettings(c1)->QueryTimeout, 17);
    EXPECT_EQ(TfrmNavigator::OwnerOf(w), other);
    EXPECT_EQ(w->QueryTimeout(), 0);
    // the window runs on its new connection
    w->memSingle->setText(QStringLiteral("select count(*) from %1").arg(table));
    w->aRun->trigger();
    WaitEditorIdle(w);
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("1"));

    // Back again: the options come back, auto-commit included
    w->SetAutoCommit(false);
    strict.Push(mrYes);
    // Even a select leaves a transaction open, so the commit question comes again; the answer
    // makes no difference to the data here.
    strict.Push(mrNo);  // the select's transaction is rolled back
    w->ChooseSession(first->GetSession());
    EXPECT_EQ(w->Connection(), c1);
    EXPECT_EQ(w->QueryTimeout(), 17);
    EXPECT_TRUE(w->aOptionsFetchAll->isChecked());
    EXPECT_FALSE(w->aOptionsRequestLive->isChecked());
    EXPECT_EQ(c1->GetRefCount(), count1 + 1);
    EXPECT_EQ(c2->GetRefCount(), count2);
    ASSERT_NE(w->FindConnectionSettings(c2), nullptr);

    // An event of the connection left drops its record
    c2->DoConnectionEvent(cetAfterConnect, QString(), nullptr);
    // Reconnecting makes the options remembered for that connection void. The record of the first
    // connection must survive, which the next two switches check.
    EXPECT_EQ(w->FindConnectionSettings(c2), nullptr);
    strict.Push(mrYes);
    // No transaction is open now, so the switch asks one question and one queued answer is enough.
    w->ChooseSession(other->GetSession());
    strict.Push(mrYes);
    w->ChooseSession(first->GetSession());
    EXPECT_EQ(w->QueryTimeout(), 17);  // the first's record was kept

    // Auto-commit left on comes back on
    strict.SetHandler([](const KPromptRequest&) {
        // From here on the number of questions does not matter, so all of them are answered with
        // Yes.
        KPromptAnswer a;
        a.result = mrYes;
        return a;
    });
    w->cbSingleAutoCommit->click();
    ASSERT_TRUE(w->cbSingleAutoCommit->isChecked());
    w->ChooseSession(other->GetSession());
    // The second connection was left with auto-commit off, so the box must change with the
    // connection instead of keeping the state of the first.
    EXPECT_FALSE(w->cbSingleAutoCommit->isChecked());
    w->ChooseSession(first->GetSession());
    EXPECT_TRUE(w->cbSingleAutoCommit->isChecked());
    EXPECT_TRUE(w->cbScriptAutoCommit->isChecked());
    // Setting the box is not enough: the transaction has to be in the same mode, and starting one
    // by hand is disabled with it.
    EXPECT_TRUE(w->Transaction()->GetAutoCommit());
    EXPECT_FALSE(w->aStartTransaction->isEnabled());
    strict.SetHandler(nullptr);

    // After a switch the window closes with its new navigator
    strict.Push(mrYes);
    w->ChooseSession(other->GetSession());
    QPointer<TfrmEditSQL> gone(w);
    // The window was created on the first navigator but belongs to this one since the switch, so
    // it has to go together with it. The pointers turn null, and TearDown has nothing left to
    // close.
    delete other;
    WaitForJobs();
    EXPECT_TRUE(gone.isNull());
    // Back to the count from before the window, so none of the switches left a reference behind.
    EXPECT_EQ(c1->GetRefCount(), count1);
}

}  // namespace
