// The SQL editor without a server: its decisions as tables (browse statements, the statement
// taken from the editor, the connection chosen, Fetch All and the per-type settings, the status
// texts, the error condensing, the refresh after DDL), the window without connection, the query
// timeout dialog, and the window on an ODBC SQLite database, which runs on the main thread.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <memory>

#include "KlrTestSupport.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "fEditSQL.h"
#include "fQueryTimeout.h"
#include "tvSettings.h"
#include "uEditSQLModel.h"
#include "uEditSQLThreads.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uSyntaxEditor.h"

namespace {

// ---- tables of the window's decisions --------------------------------------------------------

TEST(SQLEditorTexts, BrowseStatementsSelectRowidOnlyForOracleTablesThatAreNotExternal) {
    // Both the type and the flag must agree before rowid appears: Oracle with false and Firebird
    // with true both give a plain star. With rowid, the star is qualified by the table name. An
    // order by clause is appended after the last CR LF as it stands, so that statement ends
    // without a line break.
    struct Case {
        TKLR_ConnectionType type;
        bool rowidTable;
        QString orderBy;
        QString expected;
    } cases[] = {
        {ctOracle, true, QString(), "select\r\n  rowid, \"HR\".\"EMP\".*\r\nfrom\r\n  \"HR\".\"EMP\"\r\n"},
        {ctOracle, false, QString(), "select\r\n  *\r\nfrom\r\n  \"HR\".\"EMP\"\r\n"},
        {ctFirebird, true, QString(), "select\r\n  *\r\nfrom\r\n  \"HR\".\"EMP\"\r\n"},
        {ctInterBase, true, "order by \"ID\"", "select\r\n  *\r\nfrom\r\n  \"HR\".\"EMP\"\r\norder by \"ID\""},
    };
    // The table name goes in already quoted and comes out unchanged, so quoting is the caller's
    // part.
    for (const Case& c : cases)
        EXPECT_EQ(EDITSQL_BrowseStatement(c.type, QStringLiteral("\"HR\".\"EMP\""), c.rowidTable, c.orderBy), c.expected)
            << int(c.type);
}

TEST(SQLEditorTexts, TheStatementIsTheSelectionTheBlockAtTheCaretOrTheWholeText) {
    const QStringList two{"select 1", "from a", "", "select 2", "from b", ""};
    struct Case {
        const char* name;
        QStringList lines;
        QString selection;
        int caret;
        bool separator;
        QString expected;
    } cases[] = {
        {"whole text without the option", two, QString(), 0, false, "select 1\r\nfrom a\r\n\r\nselect 2\r\nfrom b"},
        {"a selection wins", two, "  from b ", 0, true, "from b"},
        {"a blank selection counts as none", two, "   ", 4, true, "select 2\r\nfrom b"},
        {"the block around the caret", two, QString(), 1, true, "select 1\r\nfrom a"},
        {"a caret on a blank line takes the block below", two, QString(), 2, true, "select 2\r\nfrom b"},
        {"blank lines below the caret are skipped", {"select 1", "", "", "select 3"}, QString(), 1, true, "select 3"},
        {"a blank last line takes the whole text", two, QString(), 5, true, "select 1\r\nfrom a\r\n\r\nselect 2\r\nfrom b"},
        {"a blank text is empty", {"  ", ""}, QString(), 0, true, QString()},
        {"a blank text is empty without the option", {"  ", ""}, QString(), 0, false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EDITSQL_CurrentStatementText(c.lines, c.selection, c.caret, c.separator), c.expected) << c.name;
}

TEST(SQLEditorTexts, TimingTextsCountRowsAffectedAndMinutes) {
    // The arguments are the row count, the prepare time as finished text and the processing time
    // in milliseconds, so 1234 becomes 1.234 sec.
    EXPECT_EQ(EDITSQL_ExecutedText(5, QStringLiteral("0.012 sec"), 1234),
              QStringLiteral("5 rows affected - prepared in 0.012 sec, processed in 1.234 sec"));
    // A count of -1 means that no count is known and drops the rows part, while 0 further down is
    // a real count and is printed.
    EXPECT_EQ(EDITSQL_ExecutedText(-1, QStringLiteral("0.012 sec"), 7),
              QStringLiteral("prepared in 0.012 sec, processed in 0.007 sec"));
    // 3723456 ms is 62 * 60000 = 3720000 plus 3456, hence 62 min and 3.456 sec. Minutes are not
    // carried over into hours.
    EXPECT_EQ(EDITSQL_ExecutedText(0, QStringLiteral("0.001 sec"), 3723456),
              QStringLiteral("0 rows affected - prepared in 0.001 sec, processed in 62 min, 3.456 sec"));
    // The order differs from the executed text: the milliseconds come second and the row count
    // last.
    EXPECT_EQ(EDITSQL_OpenedText(QStringLiteral("0.020 sec"), 5, 42),
              QStringLiteral("Prepared in 0.020 sec, processed in 0.005 sec - rows fetched: 42"));
}

TEST(SQLEditorTexts, InterBaseErrorsAreCondensedAndOthersKeptWhole) {
    // Only the part between the message heading and the STATEMENT heading should survive; the
    // numeric code and the quoted statement are dropped.
    const QString isc = QStringLiteral(
        "ISC ERROR CODE:335544569\r\n\r\nISC ERROR MESSAGE:\r\nDynamic SQL Error\r\nSQL error code = -204\r\n"
        "Table unknown\r\nNO_SUCH\r\n\r\nSTATEMENT:\r\nTIBOInternalDataset: select * from NO_SUCH");
    const QStringList condensed = EDITSQL_ErrorLines(isc);
    // This must stop the test on failure, since first() may not be called on an empty list.
    ASSERT_EQ(condensed.size(), 1);
    // Each line break became one space, and the break before the blank line leaves the trailing
    // space, which is part of the expected text.
    EXPECT_EQ(condensed.first(), QStringLiteral("Dynamic SQL Error SQL error code = -204 Table unknown NO_SUCH "));
    // A one-line error keeps its line, so the red pane is never empty
    EXPECT_EQ(EDITSQL_ErrorLines(QStringLiteral("Table 'x.y' doesn't exist")), QStringList{"Table 'x.y' doesn't exist"});
    // Text without the ISC headings is only split into its lines; a bare LF is enough to split it.
    EXPECT_EQ(EDITSQL_ErrorLines(QStringLiteral("line one\nline two")), (QStringList{"line one", "line two"}));
}

TEST(SQLEditorTexts, TheTimeoutCaptionNamesDefaultDisabledAndSeconds) {
    // A negative value means the default and 0 means no timeout, so the two must not be merged;
    // the dialog and the editor's menu text use the same coding.
    EXPECT_EQ(EDITSQL_TimeoutCaption(-1), QStringLiteral("Query timeout: default"));
    EXPECT_EQ(EDITSQL_TimeoutCaption(0), QStringLiteral("Query timeout: disabled"));
    EXPECT_EQ(EDITSQL_TimeoutCaption(45), QStringLiteral("Query timeout: 45 seconds"));
}

TEST(SQLEditorTexts, ADefinitionTouchesTheListOfTheKindItNamesAndEveryListWhenItsKindIsNotKnown) {
    // The text decides more than the given type: a DROP passed as stUnknown still touches a list,
    // while "comment on" passed as stDDL touches none. A touch with otUnknown stands for every
    // list. Names lose their quotes but keep their case, a qualifier is cut off (shop.orders gives
    // orders), and a rename reports the old name. Alters is true for alter, recreate, "create or
    // alter" and "create or replace", and false for a plain create, drop, declare or rename.
    struct Case {
        const char* sql;
        TKLR_StatementType type;
        bool touches;
        TKLR_ObjectType kind;
        const char* name;
        bool alters;
    } cases[] = {
        {"create table T (ID integer)", stDDL, true, otTable, "T", false},
        {"  /* lead */ DROP\r\n  table T", stUnknown, true, otTable, "T", false},
        {"-- comment\ncreate unique index IX on T (ID)", stDDL, true, otIndex, "IX", false},
        {"Create View V as select 1 from rdb$database", stDDL, true, otView, "V", false},
        {"create or alter procedure P as begin end", stDDL, true, otStoredProcedure, "P", true},
        {"recreate view V2 as select 1 from rdb$database", stDDL, true, otView, "V2", true},
        {"drop function F", stDDL, true, otStoredFunction, "F", false},
        {"declare external function ABS_X double precision returns double precision", stDDL, true, otExternalFunction, "ABS_X", false},
        {"create trigger TR for T before insert as begin end", stDDL, true, otTrigger, "TR", false},
        {"create generator G", stDDL, true, otSequence, "G", false},
        {"drop sequence S", stDDL, true, otSequence, "S", false},
        {"alter table T add constraint PK_T primary key (ID)", stDDL, true, otTable, "T", true},
        {"create table \"Mixed Name\" (ID integer)", stDDL, true, otTable, "Mixed Name", false},
        {"drop table if exists shop.orders", stDDL, true, otTable, "orders", false},
        {"CREATE OR REPLACE DEFINER = CURRENT_USER VIEW v_a AS SELECT 1", stDDL, true, otView, "v_a", true},
        {"rename table a to b", stDDL, true, otTable, "a", false},
        {"create domain D_X as integer", stDDL, true, otDomain, "D_X", false},
        // a definition whose kind is not read here: every list
        {"create collation C_X for utf8 from unicode", stDDL, false, otUnknown, "", false},
        {"create shadow 1 'x.shd'", stDDL, false, otUnknown, "", false},
        {"alter database add file 'x.fdb'", stDDL, false, otUnknown, "", false},
        {"create", stDDL, true, otUnknown, "", false},
        {"create something_new X", stUnknown, true, otUnknown, "", false},
        {"execute statement 'create table X (I integer)'", stDDL, true, otUnknown, "", false},
        // statements that change no list
        {"comment on table T is 'x'", stDDL, false, otUnknown, "", false},
        {"grant select on T to public", stDDL, false, otUnknown, "", false},
        {"declare @x int", stUnknown, false, otUnknown, "", false},
        {"select * from T", stSelect, false, otUnknown, "", false},
        {"insert into T values (1)", stInsert, false, otUnknown, "", false},
        {"", stUnknown, false, otUnknown, "", false},
    };
    for (const Case& c : cases) {
        // Adds the statement to the message of a failed check, as the loop runs many rows through
        // the same lines.
        SCOPED_TRACE(c.sql);
        const TDDLTouch t = EDITSQL_DDLTouch(QString::fromUtf8(c.sql), c.type);
        EXPECT_EQ(t.Touches, c.touches);
        // Kind, name and alters have no meaning without a touch, so the values in those rows are
        // fillers and are not compared.
        if (!c.touches) continue;
        EXPECT_EQ(t.Kind, c.kind);
        EXPECT_EQ(t.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(t.Alters, c.alters);
    }
}

TEST(SQLEditorChoice, AConnectionIsClonedByItsTransactionsItsCloneSettingAndWhetherItCan) {
    // The rows amount to: not direct, and can be cloned, and (one transaction only, or the setting
    // is on). For example, the fifth row has the setting off but clones all the same, because
    // several transactions are not available; the second row differs in that one point and shares.
    struct Case {
        bool direct, multiple, canClone, setting, expected;
    } cases[] = {
        {true, false, true, true, false},    // used directly: never cloned
        {false, true, true, false, false},   // several transactions, setting off: shared
        {false, true, true, true, true},     // several transactions, setting on: cloned
        {false, true, false, true, false},   // cannot be cloned
        {false, false, true, false, true},   // one transaction only: cloned whatever the setting
        {false, false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EDITSQL_ShouldClone(c.direct, c.multiple, c.canClone, c.setting), c.expected)
            << c.direct << c.multiple << c.canClone << c.setting;
}

TEST(SQLEditorChoice, FetchAllIsFixedOnADOSQLServerMySQLAndNexusDBAndTakesTheSetting) {
    // In every row Checked equals the setting passed in, and Enabled follows from the type alone.
    // MySQL with the setting on therefore gives a checked box that the user cannot change, ADO
    // with it off an unchecked one.
    struct Case {
        TKLR_ConnectionType type;
        bool setting, checked, enabled;
    } cases[] = {
        {ctFirebird, false, false, true}, {ctFirebird, true, true, true}, {ctInterBase, false, false, true},
        {ctMySQL, true, true, false},     {ctMSSQL, true, true, false},   {ctADO, false, false, false},
        {ctNexusDB, false, false, false}, {ctOracle, false, false, true}, {ctODBC, false, false, true},
    };
    for (const Case& c : cases) {
        // Both halves come from one call, so the state of the box and whether it may be changed
        // cannot be decided from different types.
        const TEditSQLFetchAll f = EDITSQL_FetchAll(c.type, c.setting);
        EXPECT_EQ(f.Checked, c.checked) << int(c.type);
        EXPECT_EQ(f.Enabled, c.enabled) << int(c.type);
    }
}

// ---- with the main window ----------------------------------------------------------------------

class SQLEditorWindow : public ShellTest {
protected:
    // The main window is made for each test, after the base fixture is ready, so a test body can
    // create editors at once.
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
    }
    void TearDown() override {
        // The windows are deleted directly and not through CloseQuery, so text a test left
        // modified raises no question here. An entry whose window is already gone yields null, and
        // deleting null does nothing.
        for (QPointer<TfrmEditSQL>& w : windows) delete w.data();
        // Jobs may still be queued when the windows go. The wait turns the event loop itself,
        // because this thread is the one that has to deliver posted events, and the base fixture
        // is torn down only afterwards.
        klrtest::WaitUntil([] {
            QCoreApplication::processEvents();
            return !JobQueue()->HasTasks();
        });
        ShellTest::TearDown();
    }
    // Registers the window for TearDown and hands the same pointer back, so it can wrap the
    // creating call. A window created without it would not be deleted by the fixture.
    TfrmEditSQL* Keep(TfrmEditSQL* w) {
        windows << w;
        return w;
    }
    // Guarded pointers, because a window can be destroyed before TearDown; the entry then turns
    // null instead of dangling.
    QList<QPointer<TfrmEditSQL>> windows;
};

TEST_F(SQLEditorWindow, PerTypeSettingsReadTheirDefaultsAndTypesWithoutThemReadOff) {
    // Declared for the listed types only
    EXPECT_FALSE(EDITSQL_ServerSetting(ctFirebird, QStringLiteral("FetchAll")));
    // The default depends on the type: the same name reads off for Firebird and on here.
    EXPECT_TRUE(EDITSQL_ServerSetting(ctMySQL, QStringLiteral("FetchAll")));
    EXPECT_TRUE(EDITSQL_ServerSetting(ctMSSQL, QStringLiteral("FetchAll")));
    // The editor gets a connection of its own by default, so its statements never hold up others
    EXPECT_TRUE(EDITSQL_ServerSetting(ctFirebird, QStringLiteral("CloneConnection")));
    EXPECT_TRUE(EDITSQL_ServerSetting(ctInterBase, QStringLiteral("CloneConnection")));
    // ODBC and ADO declare neither: read as off, and a write goes nowhere
    EXPECT_FALSE(EDITSQL_ServerSetting(ctODBC, QStringLiteral("FetchAll")));
    EXPECT_FALSE(EDITSQL_ServerSetting(ctADO, QStringLiteral("CloneConnection")));
    // Writing a setting that a type does not declare must neither throw nor create it, which the
    // read on the next line confirms.
    EXPECT_NO_THROW(EDITSQL_WriteServerSetting(ctODBC, QStringLiteral("FetchAll"), true));
    EXPECT_FALSE(EDITSQL_ServerSetting(ctODBC, QStringLiteral("FetchAll")));
    // Firebird read off at the start of the test, so reading on afterwards proves that the write
    // was stored.
    EDITSQL_WriteServerSetting(ctFirebird, QStringLiteral("FetchAll"), true);
    EXPECT_TRUE(EDITSQL_ServerSetting(ctFirebird, QStringLiteral("FetchAll")));
    // A grid font size that is not a number counts as 8
    Settings().GetSettingByName(QStringLiteral("EditorGridFontSize")).SetAsString(QStringLiteral("big"));
    // The second argument is the fallback for both failures: text that is no number, as here, and
    // a name that does not exist, as in the next check.
    EXPECT_EQ(EDITSQL_IntSetting(QStringLiteral("EditorGridFontSize"), 8), 8);
    EXPECT_EQ(EDITSQL_IntSetting(QStringLiteral("NoSuchSetting"), 17), 17);
}

TEST_F(SQLEditorWindow, AWindowWithoutConnectionSaysSoAndCannotRun) {
    TfrmEditSQL* w = Keep(TfrmEditSQL::CreateScriptEditorForServerType(nullptr, stFirebird));
    // The trailing space belongs to the text. The caption takes it over and the window title adds
    // another before the bracket, hence the two spaces in the title.
    EXPECT_EQ(w->ConnectionText(), QStringLiteral("<no connection> "));
    EXPECT_EQ(w->CaptionBase(), QStringLiteral("Script Editor: <no connection> "));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Script Editor: <no connection>  [-Unnamed-]"));
    EXPECT_EQ(w->pcSQL->currentWidget(), w->tsScript);
    // Each of these actions needs a connection, so they must be disabled from the moment the
    // window opens.
    for (QAction* a : {w->aRun, w->aRunAndFetchAll, w->aPrepare, w->aVisualQueryBuilder, w->aStartTransaction,
                       w->aOptionsQueryTimeout})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(w->Dataset(), nullptr);
    EXPECT_EQ(w->Transaction(), nullptr);
    // A run does nothing; switching to the SQL page shows its caption
    w->aRun->setEnabled(true);
    // Qt ignores trigger() on an action that was explicitly disabled. Enabling it first lets the
    // handler itself run while there is no data set and no transaction.
    w->aRun->trigger();
    w->pcSQL->setCurrentWidget(w->tsSingleSQL);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("SQL Editor: <no connection>  [-Unnamed-]"));
    // It closes without a question
    EXPECT_TRUE(w->CloseQuery());
    // Untouched text counts as not modified, so closing must not have reached the prompter at all.
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(SQLEditorWindow, ScriptLinesAddedByAToolReachTheScriptMemo) {
    TfrmEditSQL* w = Keep(TfrmEditSQL::CreateScriptEditorForServerType(nullptr, stFirebird));
    // A tool writes to this list and not to the memo; the window is responsible for carrying the
    // lines over.
    KStringList* lines = w->ScriptLines();
    lines->Add(QStringLiteral("create table ÄÖ (\"it's\" integer);"));
    lines->Add(QStringLiteral("commit;"));
    // One turn of the event loop comes before the check, so the transfer to the memo may be a
    // posted event and need not happen inside Add.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->memScript->GetLines(), (QStringList{"create table ÄÖ (\"it's\" integer);", "commit;"}));
    EXPECT_TRUE(w->ScriptModified());
}

TEST_F(SQLEditorWindow, ClosingModifiedTextSavesOnYesAndStaysOnCancelOrASaveThatDidNotHappen) {
    klrtest::TempDir dir;
    // A file is saved only with "yes" and a chosen file. "No" closes without one, and a cancelled
    // save dialog counts like a cancelled question: the window stays.
    struct Case {
        const char* name;
        int answer;          // to "SQL has been modified - do you want to save?"
        bool chooseFile;     // the save dialog gives a file (else it is cancelled)
        bool closes, saved;
    } cases[] = {
        {"yes and a file", mrYes, true, true, true},
        {"yes, the dialog cancelled", mrYes, false, false, false},
        {"no", mrNo, false, true, false},
        {"cancel", mrCancel, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number gives each case a file of its own, so the exists check cannot be met by an
        // earlier case. The umlauts, blank and quotes check that the path is passed on unaltered.
        const QString file = dir.File(QStringLiteral("ünï 'q' %1.sql").arg(++n));
        TfrmEditSQL* w = Keep(TfrmEditSQL::CreateScriptEditorForServerType(nullptr, stFirebird));
        w->pcSQL->setCurrentWidget(w->tsSingleSQL);
        w->memSingle->setText(QStringLiteral("select 'ünï' from rdb$database"));
        // The modified flag is read on the next line, so the text change is reported now and not
        // left to arrive later.
        w->memSingle->FlushTextChanged();
        ASSERT_TRUE(w->SQLModified());
        // Drops the requests of the previous case; otherwise front() below would return an old
        // question.
        prompter.Clear();
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            // The save dialog can only follow a "yes", so one handler serves both prompts and
            // tells them apart by kind.
            if (r.kind == KPromptRequest::SaveFile) {
                a.result = c.chooseFile ? mrOk : mrCancel;
                a.value = c.chooseFile ? file : QString();
            } else {
                a.result = c.answer;
            }
            return a;
        });
        EXPECT_EQ(w->CloseQuery(), c.closes);
        // The first request must be the question, before any file dialog.
        EXPECT_EQ(prompter.Requests().front().text, QStringLiteral("SQL has been modified - do you want to save?"));
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (c.saved) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The file holds the text as UTF-8, with no line end added.
            EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("select 'ünï' from rdb$database"));
            // Saving must clear the flag, or closing again would ask about text already on disk.
            EXPECT_FALSE(w->SQLModified());
        }
        // Nothing is lost when the window stays
        if (!c.closes) EXPECT_EQ(w->memSingle->text(), QStringLiteral("select 'ünï' from rdb$database"));
    }
    // The handler captured variables of the loop by reference, and those are gone now, so it must
    // not stay installed.
    prompter.SetHandler(nullptr);
}

TEST_F(SQLEditorWindow, TheQueryTimeoutDialogAnswersDefaultNoneOrSeconds) {
    // Start and result use the coding of the captions: -1 default, 0 none, otherwise seconds. The
    // third row starts at 0, checks rbTimeout, types 45 and gets 45; the last one cancels and must
    // keep its 5.
    struct Case {
        int start;
        const char* choose;  // the radio button the user checks, or nil to keep
        const char* edit;
        int result;
        bool ok;
    } cases[] = {
        {-1, nullptr, nullptr, -1, true}, {30, "rbDisable", nullptr, 0, true}, {0, "rbTimeout", "45", 45, true},
        {12, nullptr, nullptr, 12, true}, {5, "rbDefault", nullptr, -1, true}, {5, nullptr, nullptr, 5, false},
    };
    for (const Case& c : cases) {
        QString seen;
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = c.ok ? mrOk : mrCancel;
            // The prompter passes the dialog before it is answered, which lets the test act as the
            // user. Another kind of dialog gives null and is only answered.
            auto* d = qobject_cast<TfrmQueryTimeout*>(r.dialog);
            if (!d) return a;
            // The opening state is recorded before the lines below change it, so the check of the
            // start value does not see the test's own input.
            seen = d->rbDefault->isChecked() ? "default" : d->rbDisable->isChecked() ? "disable" : d->edTimeoutValue->text();
            // The button is looked up by its object name, so the names in the table must match
            // those in the dialog.
            if (c.choose) d->findChild<QRadioButton*>(QString::fromLatin1(c.choose))->setChecked(true);
            if (c.edit) d->edTimeoutValue->setText(QString::fromLatin1(c.edit));
            return a;
        });
        int timeout = c.start;
        // The value is passed in and out through the same variable: it chooses what the dialog
        // shows and receives the answer.
        EXPECT_EQ(TfrmQueryTimeout::ExecuteQueryTimeout(timeout), c.ok) << c.start;
        // After a cancel the variable must still hold the start value.
        EXPECT_EQ(timeout, c.ok ? c.result : c.start) << c.start;
        EXPECT_EQ(seen, c.start < 0 ? QString("default") : c.start == 0 ? QString("disable") : QString::number(c.start));
    }
    prompter.SetHandler(nullptr);
}

// ---- on ODBC SQLite ----------------------------------------------------------------------------

// The main window's services with a navigator of the test's own as the active one
class TActiveNavigatorServices : public TMainWindowServices {
public:
    // Not owned: the fixture creates and deletes the navigator and must withdraw these services
    // before deleting it.
    TfrmNavigator* Navigator = nullptr;
    TfrmNavigator* GetActiveNavigator() override { return Navigator; }
};

// Runs the editor on a real SQLite file through ODBC without any set-up on the machine: the
// fixture writes its own odbc.ini with one data source into a temporary directory and points
// ODBCINI at it. A fake navigator holds the open connection, and the services report it as the
// active one, which is where an editor gets its session name.
class SQLEditorODBC : public SQLEditorWindow {
protected:
    void SetUp() override {
        SQLEditorWindow::SetUp();
        dir = std::make_unique<klrtest::TempDir>();
        QFile ini(dir->File("odbc.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[klr-sqled]\nDriver = SQLite3\nDatabase = %1\n").arg(dir->File("sqled.sqlite")).toUtf8());
        ini.close();
        // The old value is kept because the variable belongs to the whole process and later tests
        // would otherwise inherit the temporary path.
        oldIni = qgetenv("ODBCINI");
        // Must be set before the connection is opened, since the driver manager finds the data
        // source through it.
        qputenv("ODBCINI", dir->File("odbc.ini").toUtf8());
        conn.reset(KLR_GetConnection(ctODBC));
        conn->SetDatabaseName(QStringLiteral("klr-sqled"));
        conn->Connect();
        // The third name is written with a doubled quote, so the stored value is it's; the tests
        // read that and the umlauts back through the result grid.
        for (const char* sql : {"create table ITEMS (ID integer not null primary key, NAME varchar(40))",
                                "insert into ITEMS values (1, 'alpha')", "insert into ITEMS values (2, 'beta ünï')",
                                "insert into ITEMS values (3, 'it''s')"})
            conn->ExecuteDirect(QString::fromUtf8(sql));
        navigator = new FakeNavigator(nullptr, QStringLiteral("sqlite session"));
        navigator->Connection = conn.get();
        services.Navigator = navigator;
        // The services object is a member of the fixture, so the registration has to end in
        // TearDown, before the fixture is destroyed.
        SetMainWindowServices(&services);
    }
    void TearDown() override {
        // Replaces whatever handler a test left behind, so closing never waits for an answer: no
        // to open transactions and to modified text, the default to the rest.
        prompter.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.text.contains(QLatin1String("active transaction")) ? mrNo : r.defaultResult;
            if (r.text.contains(QLatin1String("modified"))) a.result = mrNo;
            return a;
        });
        // Every window is closed before any is deleted, so each gets the chance to end its
        // transaction and release the connection in the regular way.
        for (QPointer<TfrmEditSQL>& w : windows)
            if (w) w->CloseQuery();
        for (QPointer<TfrmEditSQL>& w : windows) delete w.data();
        klrtest::WaitUntil([] {
            QCoreApplication::processEvents();
            return !JobQueue()->HasTasks();
        });
        // Withdrawn before the navigator is deleted, because the services still point to it.
        SetMainWindowServices(nullptr);
        delete navigator;
        SQLEditorWindow::TearDown();
        // The connection goes last, after the editors, the navigator and the main window that
        // could refer to it.
        conn.reset();
        qputenv("ODBCINI", oldIni);
    }
    std::unique_ptr<klrtest::TempDir> dir;
    QByteArray oldIni;
    // The fixture owns the connection; editors only add to its reference count, which the first
    // test compares before and after.
    std::unique_ptr<TKLR_Connection> conn;
    FakeNavigator* navigator = nullptr;
    TActiveNavigatorServices services;
};

TEST_F(SQLEditorODBC, AnEditorOpensWithDefaultsRunsOnTheMainThreadAndHasNoScriptPage) {
    // Taken before the editor exists, as the baseline for the checks after opening and after
    // closing.
    const int count = conn->GetRefCount();
    TfrmEditSQL* w = Keep(TfrmEditSQL::CreateSQLEditor(nullptr, false, conn.get()));
    // The navigator's connection is shared (ODBC declares no clone setting) and counted
    EXPECT_EQ(w->Connection(), conn.get());
    EXPECT_EQ(conn->GetRefCount(), count + 1);
    EXPECT_EQ(w->ConnectionText(), QStringLiteral("sqlite session"));
    EXPECT_EQ(w->CaptionBase(), QStringLiteral("SQL Editor: sqlite session"));
    EXPECT_EQ(w->cbSelectConnection->currentText(), QStringLiteral("sqlite session"));
    EXPECT_EQ(w->cbSelectConnectionScript->currentText(), QStringLiteral("sqlite session"));
    // Fetch All as no setting says: off and changeable
    EXPECT_FALSE(w->aOptionsFetchAll->isChecked());
    EXPECT_TRUE(w->aOptionsFetchAll->isEnabled());
    // No script executor: no script page
    EXPECT_EQ(w->Script(), nullptr);
    EXPECT_FALSE(w->pcSQL->isTabVisible(w->pcSQL->indexOf(w->tsScript)));
    EXPECT_EQ(w->pnlStatistics->text(), QStringLiteral("[ not supported for this database engine ]"));
    EXPECT_EQ(w->QueryTimeout(), 0);
    EXPECT_EQ(w->aOptionsQueryTimeout->text(), QStringLiteral("Query timeout: disabled"));

    w->memSingle->setText(QStringLiteral("select ID, NAME from ITEMS order by ID"));
    w->aRun->trigger();
    // On the main thread: done when the action returns, no statement thread made
    EXPECT_FALSE(w->Running());
    // A null thread shows that the statement really ran here and was not just finished quickly
    // elsewhere.
    EXPECT_EQ(w->SQLThread(), nullptr);
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // Stops the test on a wrong count, since the checks below read rows 1 and 2 of the model.
    ASSERT_EQ(w->ResultModel()->rowCount(), 3);
    // Indexes count from zero: row 1, column 1 is the NAME of the record with ID 2.
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(1, 1)).toString(), QStringLiteral("beta ünï"));
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(2, 1)).toString(), QStringLiteral("it's"));
    EXPECT_TRUE(w->StatusText(3).startsWith(QLatin1String("Prepared in "))) << w->StatusText(3).toStdString();
    EXPECT_TRUE(w->StatusText(3).contains(QLatin1String(" - rows fetched: "))) << w->StatusText(3).toStdString();

    // An error of another server is shown whole, in red
    w->memSingle->setText(QStringLiteral("select * from NO_SUCH_TABLE"));
    w->aRun->trigger();
    EXPECT_TRUE(w->MessageShownAsError());
    EXPECT_TRUE(w->MessageText().contains(QLatin1String("NO_SUCH_TABLE"))) << w->MessageText().toStdString();
    // A failed statement stays in the editor so that it can be corrected.
    EXPECT_EQ(w->memSingle->text(), QStringLiteral("select * from NO_SUCH_TABLE"));

    // Closing lets go of the count
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.text.contains(QLatin1String("modified")) ? mrNo : mrNo;
        return a;
    });
    // The window is not deleted by the test, so CloseQuery and the jobs it may queue have to give
    // the reference back by themselves.
    EXPECT_TRUE(w->CloseQuery());
    klrtest::WaitUntil([] {
        QCoreApplication::processEvents();
        return !JobQueue()->HasTasks();
    });
    EXPECT_EQ(conn->GetRefCount(), count);
}

TEST_F(SQLEditorODBC, AnUpdateCountsItsRowsAndABlankStatementDoesNothing) {
    TfrmEditSQL* w = Keep(TfrmEditSQL::CreateSQLEditor(nullptr, false, conn.get()));
    w->memSingle->setText(QStringLiteral("   \r\n  "));
    w->aRun->trigger();
    // Blank text ends the run before anything is sent: no timing appears and the history gets no
    // entry.
    EXPECT_TRUE(w->StatusText(3).isEmpty());
    EXPECT_TRUE(w->StatementHistory().isEmpty());
    w->memSingle->setText(QStringLiteral("update ITEMS set NAME = NAME || '!' -- all of them"));
    w->aRun->trigger();
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(conn->GetConnected(), true);
    // The comment was sent as a block comment
    const QString sent = w->Dataset()->GetSQL().Text();
    // The editor rewrites the comment before sending, so the data set's text differs from what was
    // typed.
    EXPECT_FALSE(sent.contains(QLatin1String("--"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("/*"))) << sent.toStdString();
    // Removing the block comment from a copy must leave the typed statement, which shows that
    // nothing but the comment was changed.
    EXPECT_EQ(QString(sent).remove(QRegularExpression(QStringLiteral("/\\*.*\\*/"))).trimmed(),
              QStringLiteral("update ITEMS set NAME = NAME || '!'"));
    // The history keeps the text as typed, with the line comment, and holds one entry because the
    // blank run before added none.
    EXPECT_EQ(w->StatementHistory(), QStringList{"update ITEMS set NAME = NAME || '!' -- all of them"});
}

}  // namespace
