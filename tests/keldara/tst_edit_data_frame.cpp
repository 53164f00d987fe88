// The data grid frame offscreen, on the fake connectivity library and a table in memory: the
// connection it chooses, its select texts and BLOB editing names, the opened-in and row-count
// texts, the commit question on every road that would lose pending work, refused values and
// posts, Set to NULL, cells never edited in place, a new table, and printing to a PDF file.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStatusBar>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include "DataFrameFakes.h"
#include "PdfText.h"
#include "ShellFixture.h"
#include "tvSettings.h"
#include "fWaitAMoment.h"
#include "uEditDataFrame.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Session.h"
#include "uSettings.h"

using namespace dftest;

namespace {

// Each test gets its own fixture object, with a fresh table, a connected ctMSSQL connection and a
// list of the editors it made. Tests drive the frame through the editor and then look at three
// places: the frame itself, the table and log behind the fake library, and the requests the
// prompter recorded.
class DataFrame : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        RegisterDataConnectivity();
        ResetTable();
        connection.reset(KLR_GetConnection(ctMSSQL));
        connection->Connect();
    }
    // Editors go before the connection because their frames work on it. A test may end with work
    // pending, so any question raised on the way out is answered with No, which keeps a leftover
    // edit from being committed.
    void TearDown() override {
        for (QPointer<TDataEditor>& e : editors) {
            prompter.SetHandler([](const KPromptRequest&) {
                KPromptAnswer a;
                a.result = mrNo;
                return a;
            });
            // The pointer is null for an editor the test has already deleted, and deleting null
            // does nothing.
            delete e.data();
        }
        prompter.SetHandler(nullptr);
        connection.reset();
        ShellTest::TearDown();
    }
    // A null connection means the fixture's own. The editor is given a size and shown because the
    // number of rows the grid fetches depends on what it can display. The fixture deletes it in
    // TearDown, but a test may delete it sooner.
    TDataEditor* Editor(TKLR_Connection* c = nullptr, int kind = TfrmIBSEditorForm::ekTable) {
        auto* e = KLR_CreateForm<TDataEditor>(nullptr, c ? c : connection.get(), kind);
        e->resize(700, 400);
        e->show();
        editors.push_back(e);
        return e;
    }
    // An editor showing the table's data
    TDataEditor* Opened() {
        TDataEditor* e = Editor();
        e->frame->SetObject(&table);
        e->ShowDataPage();
        return e;
    }
    // The data set beneath the frame's dataset component; the tests read its state, record count
    // and zero-based record number.
    static KDataSet* Data(TDataEditor* e) { return e->frame->Dataset()->GetDataSet(); }
    static QString Cell(TDataEditor* e, int row, int column) {
        return e->frame->dsData->index(row, column).data(Qt::DisplayRole).toString();
    }
    // The given result goes to confirmations and to Yes/No/Cancel questions. Other prompts, such
    // as an error message, get mrOk, so a test that answers Cancel does not also cancel those. The
    // handler stays in place until another one is set.
    void Answer(int result) {
        prompter.SetHandler([result](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.kind == KPromptRequest::Confirmation || r.buttons == mbYesNoCancel ? result : mrOk;
            return a;
        });
    }
    // Counts the Yes/No/Cancel requests recorded since the last prompter.Clear(). Error messages
    // have other buttons and are left out, so a test can tell "asked once" from "showed one
    // message".
    int Questions() const {
        int n = 0;
        for (const auto& r : prompter.Requests()) n += r.buttons == mbYesNoCancel ? 1 : 0;
        return n;
    }

    std::unique_ptr<TKLR_Connection> connection;
    TRelation table{QStringLiteral("DEPT")};
    // QPointer becomes null when its editor is destroyed, so a test that deletes an editor itself
    // does not cause a second delete in TearDown.
    std::vector<QPointer<TDataEditor>> editors;
};

}  // namespace

// ---- the connection and the texts ----------------------------------------------------------

TEST_F(DataFrame, TheConnectionIsTheEditorsWithSeveralTransactionsElseAClonedOneElseShared) {
    // "same" means the frame works on the connection it was given; "owned" means it made a clone
    // that it must delete. Here ctMySQL is the type that gets a clone, and the other two share.
    struct Case {
        TKLR_ConnectionType type;
        bool same, owned;
    };
    const Case cases[] = {{ctMSSQL, true, false}, {ctMySQL, false, true}, {ctNexusDB, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        TKLR_Connection* given = KLR_GetConnection(c.type);  // the session's first connection, owned below
        // Declared before the session, so it is destroyed after it and the session never outlives
        // its first connection.
        std::unique_ptr<TKLR_Connection> keep(given);
        given->Connect();
        TKLR_Session session(given);
        // Counted once the connection and session exist but before the frame does. An equal count
        // after the frame is deleted shows that its transaction, its dataset and any clone went
        // with it.
        const int live = klrfake::LiveObjects();
        auto* frame = KLR_CreateForm<TfrmEditDataFrame>(nullptr, given, int(TfrmIBSEditorForm::ekTable));
        EXPECT_EQ(frame->Connection() == given, c.same);
        EXPECT_EQ(frame->OwnsConnection(), c.owned);
        // A clone joins the same session, so ctMySQL gives 2 connections, while the sharing types
        // leave the count at 1.
        EXPECT_EQ(session.GetConnectionCount(), c.owned ? 2 : 1);
        if (c.owned) EXPECT_TRUE(frame->Connection()->GetConnected());
        // The frame's transaction and dataset work on its connection
        EXPECT_EQ(frame->Transaction()->GetConnection(), frame->Connection());
        EXPECT_TRUE(frame->Dataset()->GetRequestLive());
        EXPECT_TRUE(frame->Dataset()->GetBLOBEditingEnabled());
        EXPECT_TRUE(dynamic_cast<TMemDataset*>(frame->Dataset())->Properties.contains(QStringLiteral("MESSAGES=OFF")));
        // Deleted by hand because the frame has no parent and the checks below need it gone while
        // the session and the given connection are still alive.
        delete frame;
        // A clone goes with the frame; the editor's connection stays
        EXPECT_EQ(session.GetConnectionCount(), 1);
        EXPECT_EQ(klrfake::LiveObjects(), live);
        EXPECT_TRUE(given->GetConnected());
    }
}

TEST_F(DataFrame, SelectTextsFollowTheServerAndTheKindOfObject) {
    std::unique_ptr<TKLR_Connection> oracle(KLR_GetConnection(ctOracle));
    TRelation normal(QStringLiteral("EMP")), external(QStringLiteral("EXT"), otTable, tabExternal),
        view(QStringLiteral("V_EMP"), otView);
    normal.Owner = external.Owner = view.Owner = QStringLiteral("SCOTT");
    struct Case {
        TKLR_Connection* on;
        TRelation* relation;
        const char* first;
    };
    // The rowid column needs both an Oracle connection and an ordinary table. An external table
    // and a view on Oracle fall back to "select *", and so does the ordinary table on the ctMSSQL
    // connection.
    const Case cases[] = {
        {oracle.get(), &normal, "select rowid, SCOTT.\"EMP\".* from SCOTT.\"EMP\""},
        {oracle.get(), &external, "select * from SCOTT.\"EXT\""},
        {oracle.get(), &view, "select * from SCOTT.\"V_EMP\""},
        {connection.get(), &normal, "select * from SCOTT.\"EMP\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::unique_ptr<TfrmEditDataFrame> frame(KLR_CreateForm<TfrmEditDataFrame>(nullptr, c.on, int(TfrmIBSEditorForm::ekTable)));
        ASSERT_TRUE(frame->SetObject(c.relation));
        // The first line, then the quick-browse order (empty for a stub without a primary key)
        EXPECT_EQ(frame->Dataset()->GetSQL()[0], QString::fromUtf8(c.first));
        EXPECT_EQ(frame->Dataset()->GetSQL().Count(), 2);
    }
    TSchema nexus(stNexusDB), firebird(stFirebird);
    TFunction onNexus(QStringLiteral("F"), true, &nexus), onFirebird(QStringLiteral("F"), true, &firebird),
        scalar(QStringLiteral("S"), false, &firebird);
    EXPECT_EQ(EDITDATA_FunctionSelect(&onNexus, stNexusDB), QStringLiteral("select * from TABLE (\"F\"() ) F"));
    EXPECT_EQ(EDITDATA_FunctionSelect(&onFirebird, stFirebird), QStringLiteral("select * from \"F\" ()"));
    // A function that returns no table, like a procedure that is not selectable further down,
    // gives an empty text: there is nothing to select from.
    EXPECT_EQ(EDITDATA_FunctionSelect(&scalar, stFirebird), QString());
    TProcedure selectable(QStringLiteral("P_NAMES"), true), executable(QStringLiteral("P_BUMP"), false);
    EXPECT_EQ(EDITDATA_ProcedureSelect(&selectable), QStringLiteral("select * from \"P_NAMES\""));
    EXPECT_EQ(EDITDATA_ProcedureSelect(&executable), QString());
    // The frame uses the function's schema to choose
    std::unique_ptr<TfrmEditDataFrame> frame(KLR_CreateForm<TfrmEditDataFrame>(nullptr, connection.get(), int(TfrmIBSEditorForm::ekStoredFunction)));
    // The connection is ctMSSQL while the function's schema is stNexusDB, so the TABLE (...) form
    // can only have come from the schema.
    frame->SetDataProcedure(&onNexus);
    EXPECT_EQ(frame->Dataset()->GetSQL().Text().trimmed(), QStringLiteral("select * from TABLE (\"F\"() ) F"));
    // Rows returned by a function are not requested live, unlike the frames on tables, where the
    // request is on from the start.
    EXPECT_FALSE(frame->Dataset()->GetRequestLive());
}

TEST_F(DataFrame, TheBLOBEditingNameHasAPrefixByKindAndTheNameOrNone) {
    struct Case {
        int kind;
        bool withObject;
        const char* name;
    };
    // Kinds 3, 4 and 12 put a word before the name and kind 14 does not. With no object the name
    // becomes [none] and the prefix stays, as in "Table: [none]".
    const Case cases[] = {{3, true, "Table: DEPT"}, {4, true, "View: DEPT"}, {12, true, "Procedure: DEPT"},
                          {14, true, "DEPT"},       {3, false, "Table: [none]"}, {14, false, "[none]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmEditDataFrame> frame(KLR_CreateForm<TfrmEditDataFrame>(nullptr, connection.get(), c.kind));
        // Before any object is set, the name already equals the one for a null object, so the
        // dataset is not left without a name.
        EXPECT_EQ(frame->Dataset()->GetBLOBEditingName(), EDITDATA_BLOBEditingName(c.kind, nullptr));
        frame->SetObject(c.withObject ? &table : nullptr);
        EXPECT_EQ(frame->Dataset()->GetBLOBEditingName(), QString::fromUtf8(c.name));
        // The name is set for each kind, but BLOB editing is switched on just for kinds 3 and 4 of
        // those tried here.
        EXPECT_EQ(frame->Dataset()->GetBLOBEditingEnabled(), c.kind == 3 || c.kind == 4);
    }
}

TEST_F(DataFrame, OpenedTextsRowCountsAndGridSettings) {
    struct Case {
        qint64 ms;
        const char* text;
    };
    // From one minute on, the text splits into whole minutes and the rest. The last case is
    // 3661007 ms: 61 minutes take 3660000, leaving 1007 ms, shown as 1.007 sec. Minutes are not
    // carried into hours, and milliseconds are padded to three digits, so 5 becomes 0.005.
    const Case cases[] = {{75000, "Opened in 1 min, 15.000 sec"},
                          {1234, "Opened in 1.234 sec"},
                          {5, "Opened in 0.005 sec"},
                          {3600000 + 61007, "Opened in 61 min, 1.007 sec"}};
    for (const Case& c : cases) EXPECT_EQ(EDITDATA_OpenedText(c.ms), QString::fromUtf8(c.text));
    EXPECT_EQ(EDITDATA_RowCountText(QStringLiteral("Opened in 0.005 sec"), false, 256),
              QStringLiteral("Opened in 0.005 sec - rows fetched: 256"));
    EXPECT_EQ(EDITDATA_RowCountText(QStringLiteral("X"), true, 3), QStringLiteral("X - all rows: 3"));
    // Spaces around the number are accepted. Text, an empty setting and a negative number each
    // fall back to 8.
    for (const auto& [setting, size] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("8"), 8}, {QStringLiteral(" 11 "), 11}, {QStringLiteral("large"), 8}, {QString(), 8}, {QStringLiteral("-3"), 8}})
        EXPECT_EQ(EDITDATA_GridFontSize(setting), size) << qPrintable(setting);
    // The values 1, 2 and 4 are kept; text and the out-of-range 9 become 4.
    for (const auto& [setting, mode] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}, {QStringLiteral("4"), 4}, {QStringLiteral("x"), 4}, {QStringLiteral("9"), 4}})
        EXPECT_EQ(EDITDATA_GridResizeMode(setting), mode) << qPrintable(setting);

    // Data that took 75 seconds to open shows the minute form, with the rows fetched so far
    TDataEditor* e = Opened();
    // Replaces the measured time, which would differ from run to run, so the whole status text can
    // be compared.
    e->frame->SetOpenTimeForTest(75000);
    e->frame->ShowOpenTime();
    EXPECT_EQ(e->frame->StatusText(), QStringLiteral("Opened in 1 min, 15.000 sec - rows fetched: 3"));
    // A font size that is not a number counts as 8
    Settings().GetSettingByName(QStringLiteral("EditorGridFontSize")).SetAsString(QStringLiteral("huge"));
    // The second editor is made after the setting changes, so its grid is built with the new
    // value.
    TDataEditor* f = Editor();
    EXPECT_EQ(f->frame->tsgData->font().pointSize(), 8);
    // Row height follows the font: its height in pixels plus 3.
    EXPECT_EQ(f->frame->tsgData->verticalHeader()->defaultSectionSize(), QFontMetrics(f->frame->tsgData->font()).height() + 3);
}

// ---- opening, the buttons and the row counts ---------------------------------------------------

TEST_F(DataFrame, ANewTableOpensNothingAndLeavesTheButtonsOff) {
    TDataEditor* e = Editor();
    // Set before the object is handed to the frame. A table not yet created on the server has
    // nothing to select, so showing the page must neither open the dataset nor enable an action
    // that needs data.
    table.New = true;
    e->frame->SetObject(&table);
    e->ShowDataPage();
    EXPECT_FALSE(e->frame->Dataset()->GetActive());
    EXPECT_FALSE(Table().Log.contains(QStringLiteral("Open")));
    for (QAction* a : {e->frame->btnFirst, e->frame->btnLast, e->frame->btnInsertRecord, e->frame->btnDeleteCancelRecord,
                       e->frame->btnRefreshData, e->frame->btnPrint, e->frame->btnSaveOutput, e->frame->btnStartTransaction})
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->objectName());
}

TEST_F(DataFrame, RowsFetchedUntilTheLastRowThenAllRowsAndTheButtonsFollowTheTransaction) {
    TDataEditor* e = Opened();
    // The text has two lines, each ended by a line break: the select and the quick-browse order,
    // which is empty here. Hence the two breaks at the end.
    EXPECT_EQ(Table().LastSQL, QStringLiteral("select * from \"DEPT\"\r\n\r\n"));
    // The three rows are the whole table, yet the text says "rows fetched" because the end of the
    // data has not been met. Going to the last row reads up to the end and turns it into "all
    // rows: 3".
    EXPECT_TRUE(e->frame->StatusText().endsWith(QLatin1String(" - rows fetched: 3"))) << qPrintable(e->frame->StatusText());
    EXPECT_TRUE(e->frame->btnSaveOutput->isEnabled());
    EXPECT_TRUE(e->frame->btnStartTransaction->isEnabled());
    EXPECT_FALSE(e->frame->aCommit->isEnabled());
    e->frame->btnLastClick();
    EXPECT_TRUE(e->frame->AllRowsFetched());
    EXPECT_TRUE(e->frame->StatusText().endsWith(QLatin1String(" - all rows: 3"))) << qPrintable(e->frame->StatusText());
    EXPECT_EQ(e->frame->tsgData->currentIndex().row(), 2);
    // Starting a transaction swaps the buttons: Commit and Rollback go on and Start goes off.
    // Rollback ends the transaction and swaps them back.
    e->frame->btnStartTransactionClick();
    EXPECT_TRUE(e->frame->aCommit->isEnabled());
    EXPECT_TRUE(e->frame->aRollback->isEnabled());
    EXPECT_FALSE(e->frame->btnStartTransaction->isEnabled());
    e->frame->aRollbackExecute();
    EXPECT_FALSE(e->frame->aCommit->isEnabled());
    EXPECT_TRUE(e->frame->btnStartTransaction->isEnabled());
    // A read-only frame (the routine editors) offers no insert or delete
    e->frame->SetReadOnly(true);
    EXPECT_FALSE(e->frame->btnInsertRecord->isEnabled());
    EXPECT_FALSE(e->frame->btnDeleteCancelRecord->isEnabled());
}

TEST_F(DataFrame, AResultTheLibraryCannotOpenLiveIsShownReadOnly) {
    Table().RefuseLive = true;
    TDataEditor* e = Opened();
    // The refusal is not shown to the user: the data opens read-only with no message, and the
    // insert and delete buttons go off.
    EXPECT_EQ(prompter.Count(), 0);
    ASSERT_TRUE(e->frame->Dataset()->GetActive());
    EXPECT_EQ(Data(e)->RecordCount(), 3);
    EXPECT_FALSE(Data(e)->CanModify());
    EXPECT_FALSE(e->frame->btnInsertRecord->isEnabled());
    EXPECT_FALSE(e->frame->btnDeleteCancelRecord->isEnabled());
    EXPECT_TRUE(e->frame->btnRefreshData->isEnabled());
    // Live is asked for again on the next open
    EXPECT_TRUE(e->frame->Dataset()->GetRequestLive());
    Table().RefuseLive = false;
    // Refresh reopens the data. Because the live request was not cleared by the refusal, this open
    // gives a result that can be modified.
    e->frame->btnRefreshDataClick();
    EXPECT_TRUE(Data(e)->CanModify());
    EXPECT_TRUE(e->frame->btnInsertRecord->isEnabled());
}

TEST_F(DataFrame, LastFetchesInBatchesBehindTheWaitWindowAndCancelStopsIt) {
    // The table starts with three rows, so numbering from 4 brings it to 20000, far more than the
    // grid shows at once.
    for (int i = 4; i <= 20000; ++i) Table().Rows.push_back({i, QStringLiteral("row %1").arg(i), QVariant()});
    TDataEditor* e = Opened();
    EXPECT_LT(Data(e)->RecordCount(), 1000);  // the grid asked for what it shows, not for every row
    // Cancel pressed while the first batch comes in
    QTimer::singleShot(0, [] { TfrmWaitAMoment::RequestCancel(); });
    e->frame->btnLastClick();
    const int fetched = Data(e)->RecordCount();
    EXPECT_GT(fetched, 1000);
    // More than 1000 rows shows the fetch had begun in earnest, and fewer than 20000 that it
    // stopped early. The exact number depends on when the events are handled, so it is not
    // compared.
    EXPECT_LT(fetched, 20000);
    EXPECT_FALSE(e->frame->AllRowsFetched());
    // The cursor stands on the last row read when Cancel came
    EXPECT_GT(Data(e)->RecNo(), 1000);
    EXPECT_EQ(e->frame->tsgData->currentIndex().row(), Data(e)->RecNo());
    EXPECT_TRUE(e->frame->StatusText().contains(QLatin1String(" - rows fetched: "))) << qPrintable(e->frame->StatusText());
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    // Without Cancel it reads the rest
    e->frame->btnLastClick();
    EXPECT_EQ(Data(e)->RecordCount(), 20000);
    EXPECT_TRUE(e->frame->StatusText().endsWith(QLatin1String(" - all rows: 20000"))) << qPrintable(e->frame->StatusText());
}

// ---- nothing lost --------------------------------------------------------------------------------

TEST_F(DataFrame, EveryRoadThatWouldLoseWorkAsksToCommitFirst) {
    TRelation other(QStringLiteral("EMP"));
    struct Road {
        const char* name;
        std::function<bool(TDataEditor*)> go;  // true when the road was taken
    };
    // Each road returns whether it went ahead. Refresh returns nothing itself, so the absence of
    // pending work afterwards stands in for its result.
    const std::vector<Road> roads = {
        {"leave the page", [](TDataEditor* e) { return e->LeavePage(); }},
        {"refresh", [](TDataEditor* e) {
             e->frame->btnRefreshDataClick();
             return !e->frame->HasPendingWork();
         }},
        {"change the object", [&other](TDataEditor* e) { return e->frame->SetObject(&other); }},
        {"save the object", [](TDataEditor* e) { return e->Save(); }},
        {"close the editor", [](TDataEditor* e) { return e->CloseQuery(); }},
    };
    // Five roads, two kinds of pending work and three answers make 30 rounds, each with its own
    // editor.
    for (const Road& road : roads)
        for (const bool posted : {false, true})
            for (const int answer : {int(mrYes), int(mrNo), int(mrCancel)}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, answer %3").arg(QLatin1String(road.name), posted ? "posted" : "edit pending").arg(answer).toStdString());
                // An earlier round may have left "changed" in the table, so the rows go back to
                // "alpha" and the recorded prompts are dropped before the next one.
                ResetTable();
                prompter.Clear();
                TDataEditor* e = Opened();
                if (posted) {
                    // The transaction is opened first so that the posted row stays uncommitted.
                    // The new value is then in the table's rows with no edit open, and the
                    // transaction alone is what could be lost.
                    e->frame->btnStartTransactionClick();
                    ASSERT_TRUE(e->frame->dsData->setData(e->frame->dsData->index(0, 1), QStringLiteral("changed")));
                    e->frame->btnNextClick();  // posts the row
                    ASSERT_EQ(Table().Rows[0][1].toString(), QStringLiteral("changed"));
                } else {
                    // Here the value sits in the row's open edit and has not reached the table,
                    // which still holds "alpha".
                    ASSERT_TRUE(e->frame->dsData->setData(e->frame->dsData->index(0, 1), QStringLiteral("changed")));
                }
                EXPECT_TRUE(e->IsObjectModified());
                // Cleared after the setup, so a Commit or Rollback found later comes from the road
                // itself.
                Table().Log.clear();
                Answer(answer);
                const bool went = road.go(e);
                EXPECT_EQ(Questions(), 1);
                if (answer == mrCancel) {
                    EXPECT_FALSE(went);
                    EXPECT_TRUE(e->IsObjectModified());
                    EXPECT_FALSE(Table().Log.contains(QStringLiteral("Commit")));
                    EXPECT_FALSE(Table().Log.contains(QStringLiteral("Rollback")));
                    // Cancel must leave the typed text as it was: the row is still in edit, the
                    // cell shows "changed" and the table still holds "alpha".
                    if (!posted) {
                        EXPECT_EQ(Data(e)->State(), dsEdit);
                        EXPECT_EQ(Cell(e, 0, 1), QStringLiteral("changed"));
                        EXPECT_EQ(Table().Rows[0][1].toString(), QStringLiteral("alpha"));
                    }
                } else {
                    EXPECT_TRUE(went);
                    EXPECT_FALSE(e->IsObjectModified());
                    EXPECT_EQ(Table().Log.contains(QStringLiteral("Commit")), answer == mrYes);
                    if (answer == mrNo) EXPECT_TRUE(Table().Log.contains(QStringLiteral("Rollback")));
                    // Yes has to post the open edit before committing, so the table ends with
                    // "changed". No drops the edit and the table keeps "alpha".
                    if (!posted)
                        EXPECT_EQ(Table().Rows[0][1].toString(), answer == mrYes ? QStringLiteral("changed") : QStringLiteral("alpha"));
                }
                // Destruction after the answer rolls back without asking again
                prompter.Clear();
                // This matters most after Cancel, when the editor is deleted with its work still
                // pending. A question asked during destruction would be recorded and counted
                // below.
                Answer(mrCancel);
                delete e;
                EXPECT_EQ(Questions(), 0);
            }
}

TEST_F(DataFrame, NothingPendingAsksNothingAndAnUnchangedEditIsDropped) {
    TDataEditor* e = Opened();
    EXPECT_FALSE(e->IsObjectModified());
    // The state is dsEdit but no value differs, so the editor does not count as modified. Leaving
    // the page drops the edit without a question and closes the dataset.
    Data(e)->Edit();  // in edit, nothing changed
    EXPECT_FALSE(e->IsObjectModified());
    EXPECT_TRUE(e->LeavePage());
    EXPECT_EQ(Questions(), 0);
    EXPECT_FALSE(e->frame->Dataset()->GetActive());
}

TEST_F(DataFrame, ARefusedPostKeepsTheRowInItsEditAndStopsTheMoveAndTheCommit) {
    TDataEditor* e = Opened();
    e->frame->btnStartTransactionClick();
    ASSERT_TRUE(e->frame->dsData->setData(e->frame->dsData->index(1, 1), QStringLiteral("refused value")));
    // Set after the edit, so the value is accepted into the row and the failure comes when the row
    // is posted.
    Table().FailPost = true;
    Table().Log.clear();
    // Next, a click on another row and Commit each try to post, show the server's message and stop
    for (const char* how : {"next", "click", "commit"}) {
        SCOPED_TRACE(how);
        prompter.Clear();
        if (QLatin1String(how) == QLatin1String("next")) e->frame->btnNextClick();
        else if (QLatin1String(how) == QLatin1String("click")) e->frame->tsgData->setCurrentIndex(e->frame->dsData->index(2, 1));
        else e->frame->aCommitExecute();
        // Lets queued work run before the checks. Putting the grid back on its row must not cause
        // another post, so exactly one message is expected.
        QCoreApplication::processEvents();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
        EXPECT_EQ(Data(e)->State(), dsEdit);
        EXPECT_EQ(Data(e)->RecNo(), 1);
        // Grid and data set must agree: after a refused move both stand on row 1, counted from
        // zero, and not on the row that was clicked.
        EXPECT_EQ(e->frame->tsgData->currentIndex().row(), 1);
        EXPECT_EQ(Cell(e, 1, 1), QStringLiteral("refused value"));
    }
    EXPECT_FALSE(Table().Log.contains(QStringLiteral("Commit")));
    EXPECT_TRUE(e->frame->aCommit->isEnabled());
    // Once the server takes it, the commit goes through
    Table().FailPost = false;
    // Commit posts the open edit first and then commits, so the value reaches the table in one
    // step once the server accepts it.
    e->frame->aCommitExecute();
    EXPECT_EQ(Table().Rows[1][1].toString(), QStringLiteral("refused value"));
    EXPECT_TRUE(Table().Log.contains(QStringLiteral("Commit")));
    EXPECT_FALSE(e->IsObjectModified());
}

TEST_F(DataFrame, AValueTheFieldRefusesLeavesTheCellEditorOpenOnTheTypedText) {
    TDataEditor* e = Opened();
    QTableView* grid = e->frame->tsgData;
    const QModelIndex id = e->frame->dsData->index(1, 0);
    grid->setFocus();
    grid->setCurrentIndex(id);
    grid->edit(id);
    // indexWidget returns the open cell editor for that index, or null when there is none, which
    // is how this test tells whether editing has ended.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(id));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("twelve"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    EXPECT_FALSE(prompter.Requests()[0].text.isEmpty());
    // The same widget must still be there. A closed and reopened editor would show the old value
    // and lose what was typed.
    ASSERT_EQ(grid->indexWidget(id), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("twelve"));
    // A click elsewhere does not leave it either
    grid->setCurrentIndex(e->frame->dsData->index(2, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->indexWidget(id), editor);
    EXPECT_EQ(grid->currentIndex(), id);
    // A good value goes into the row
    editor->setText(QStringLiteral("12"));
    // QLineEdit::setText clears the modified flag that typing would have set, so it is set by hand
    // to make this count as user input.
    editor->setModified(true);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->indexWidget(id), nullptr);
    EXPECT_EQ(Cell(e, 1, 0), QStringLiteral("12"));
    EXPECT_TRUE(e->IsObjectModified());
}

TEST_F(DataFrame, ShiftDelSetsTheCellToNullKeepsTheRowAndBinaryBLOBsAreNotEditedInPlace) {
    TDataEditor* e = Opened();
    QTableView* grid = e->frame->tsgData;
    grid->setFocus();
    grid->setCurrentIndex(e->frame->dsData->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
    // Still three rows, so Shift+Del acted on the cell and did not delete the record.
    EXPECT_EQ(Data(e)->RecordCount(), 3);
    EXPECT_EQ(Data(e)->State(), dsEdit);
    EXPECT_TRUE(Data(e)->Field(1)->IsNull());
    EXPECT_EQ(Cell(e, 0, 1), NULL_TEXT);
    e->frame->btnNextClick();
    // Moving on posts the row, and NULL reaches the table as an invalid QVariant, not as an empty
    // string.
    EXPECT_FALSE(Table().Rows[0][1].isValid());
    // "Set to NULL" needs a current column
    e->frame->pmDataPopup();
    EXPECT_TRUE(e->frame->miSettoNULL->isEnabled());
    // The BLOB, graphic and typed binary types never open a cell editor; text BLOBs do
    for (TFieldType t : {ftBlob, ftGraphic, ftTypedBinary}) EXPECT_FALSE(EDITDATA_CellEditable(t));
    for (TFieldType t : {ftMemo, ftString, ftInteger, ftDateTime}) EXPECT_TRUE(EDITDATA_CellEditable(t));
    const QModelIndex picture = e->frame->dsData->index(0, 2);
    grid->setCurrentIndex(picture);
    // Column 2 holds the BLOB. Even an explicit call to edit opens no cell editor there.
    grid->edit(picture);
    EXPECT_EQ(grid->indexWidget(picture), nullptr);
}

TEST_F(DataFrame, ExportHandsTheSelectAndTheNameOrRefusesAResultOfNoObject) {
    QStringList exported;
    // The hook is reached through a static call, so it outlives the frames. It records the select
    // and the name in place of a real export and is reset at the end because it refers to the
    // local list.
    TfrmEditDataFrame::Seams().ExportData = [&](TKLR_Connection* c, const QString& query, const QString& name) {
        EXPECT_NE(c, nullptr);
        exported << query << name;
    };
    TDataEditor* e = Opened();
    e->frame->btnSaveOutputClick();
    EXPECT_EQ(exported, (QStringList{QStringLiteral("select * from \"DEPT\"\r\n\r\n"), QStringLiteral("\"DEPT\"")}));
    // A selectable procedure exports its own select, without the parameters of the shown result
    TProcedure procedure(QStringLiteral("P_NAMES"), true);
    TDataEditor* p = Editor(nullptr, TfrmIBSEditorForm::ekStoredProcedure);
    p->frame->SetDataRelation(&procedure);
    exported.clear();
    p->frame->btnSaveOutputClick();
    EXPECT_EQ(exported, (QStringList{QStringLiteral("select * from \"P_NAMES\""), QStringLiteral("\"P_NAMES\"")}));
    // A data set of no object cannot be exported
    TDataEditor* none = Editor(nullptr, TfrmIBSEditorForm::ekStoredProcedure);
    // This editor shows the first editor's data set without having an object of its own, so there
    // is no select text or name to export.
    none->frame->ShowDataset(Data(e));
    EXPECT_FALSE(none->frame->btnSaveOutput->isEnabled());
    exported.clear();
    prompter.Clear();
    // Called directly although the button is disabled: the handler itself must refuse with a
    // message and not reach the export hook.
    none->frame->btnSaveOutputClick();
    EXPECT_TRUE(exported.isEmpty());
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Cannot export this resultset."));
    // The data set belongs to the first editor, which TearDown deletes first. Detaching it here
    // keeps this grid from pointing at a destroyed data set.
    none->frame->dsData->SetDataSet(nullptr);
    TfrmEditDataFrame::Seams().ExportData = nullptr;
}

TEST_F(DataFrame, PrintingWritesEveryRowToThePrinterTheDialogChose) {
    klrtest::TempDir dir;
    const QString pdf = dir.Path() + QStringLiteral("/data.pdf");
    int dialogs = 0;
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        // The print dialog is picked out by its type and its printer is redirected to a PDF file,
        // as a user could do in the dialog. Other prompts are just accepted.
        if (auto* print = qobject_cast<QPrintDialog*>(r.dialog)) {
            ++dialogs;
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
        }
        return a;
    });
    TDataEditor* e = Opened();
    e->frame->btnPrintClick();
    EXPECT_EQ(dialogs, 1);
    const QString text = klrtest::PdfText(pdf);
    // Covers the table name, column headings, a value from each row and the page number. The
    // accented text checks that characters beyond ASCII survive printing.
    for (const char* value : {"DEPT", "ID", "NAME", "alpha", "beta", "gamma ünïcødé", "Page 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value << " in " << qPrintable(text);
    // Cancel in the dialog prints nothing
    QFile::remove(pdf);
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
    e->frame->btnPrintClick();
    EXPECT_FALSE(QFile::exists(pdf));
}
