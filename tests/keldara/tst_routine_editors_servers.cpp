// The stored procedure editor on the Firebird test server, with the test GUI factory's page
// (100/60) standing in for the server's procedure page: new procedures created, listed and shown
// again as loaded from the server; alters and descriptions read back on a second connection;
// selectable and executable runs on the window's run transaction, with the parameter dialog's
// seam scripted; files written and read back; drops to an empty list.
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "EditorFakes.h"
#include "fEditDataFrame.h"
#include "Debugger/fDebugProcedure.h"
#include "fEditProcedure.h"
#include "fEditProcedureParamValues.h"
#include "fIBSEditorFrame.h"
#include "fIBSFrame.h"
#include "KlrTestSupport.h"
#include "uObjectEditors.h"
#include "Tools/fDuplicateObjectNewName.h"
#include "NavigatorFixture.h"
#include "fMessage.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

KPromptAnswer RoutineAnswer(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

// Reads the first column inside the caller's transaction, which it neither starts nor ends, so it
// sees rows that this transaction hasn't committed yet. A null becomes <null>, and trailing blanks
// are cut, as CHAR columns of the catalogue come padded. No rows give an empty list.
QStringList RoutineRows(TKLR_Connection* c, TKLR_Transaction* t, const QString& sql) {
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t);
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList out;
    while (!q->GetEof()) {
        QString v = q->FieldIsNull(0) ? QStringLiteral("<null>") : q->GetFieldAsString(0);
        while (v.endsWith(QLatin1Char(' '))) v.chop(1);
        out << v;
        q->Next();
    }
    q->Close();
    return out;
}

// Starts a transaction of its own for each call, so a later call sees what other connections have
// committed in between. Used with the second connection it shows committed state alone.
QStringList RoutineRows(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    t->StartTransaction();
    QStringList out = RoutineRows(c, t.get(), sql);
    t->Commit();
    return out;
}

KStringList RoutineLines(const QString& text) {
    KStringList l;
    l.SetText(text);
    return l;
}

// Commits at once, so that the next statement and other connections can use the new object. The
// transaction is declared before the statement and is thus destroyed after it. A server error
// leaves as an exception, which TearDown swallows and the tests let through.
void RoutineSql(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// The fixture's objects have fixed names: SetUp creates them and TearDown drops them by name. A
// test that creates another procedure must either have its name in that list, like RE_TXT, or drop
// it itself, like RE_ERR. Editors work on the navigator's connection and leave their runs
// uncommitted in a run transaction, while the second connection sees committed state alone.
// Comparing the two shows how far a change has got.
class RoutineEditorServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        entry = Entry(QStringLiteral("routines"));
        // Calls the base fixture's Open for a registered database. The fixture's own Open(name)
        // would hide it without the using declaration further down.
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        second = Database().Connect();
        RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString());
        // recreate and create or alter replace what an aborted run may have left. The table comes
        // first because the server compiles RE_INS against it. RE_SEL has suspend and returns the
        // rows 1 and 2; RE_INS has none, so it is executed and returns the single value C.
        for (const char* sql : {"recreate table RE_T (ID integer, D date)",
                                "create or alter procedure RE_SEL returns (N integer) as begin n = 1; suspend; n = 2; suspend; end",
                                "create or alter procedure RE_INS (D date) returns (C integer) as begin insert into re_t (id, d) "
                                "values (1, :d); select count(*) from re_t into :c; end"})
            RoutineSql(second.get(), QString::fromLatin1(sql));
        // The procedures were made over the second connection, not through the schema, so its list
        // is read again before a test looks one up.
        schema->RefreshObjectList(otStoredProcedure);
        // Some tests change the default locale of the whole process; this copy lets TearDown put
        // it back.
        oldLocale = QLocale();
        // Message windows go to Shown and use up no answer. A question takes the front entry of
        // answers, and mrNo stands in once the list is empty, so {mrYes} agrees to one question
        // and declines the next.
        strict.SetHandler([this](const KPromptRequest& r) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return RoutineAnswer(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            Asked << r.text;
            if (answers.isEmpty()) return RoutineAnswer(mrNo);
            return RoutineAnswer(answers.takeFirst());
        });
    }
    void TearDown() override {
        // The seams are shared and would carry a test's lambda into the next test. One such lambda
        // captures locals of its test body by reference, so it has to go before anything could
        // call it again.
        TfrmEditRoutine::Seams() = {};
        QLocale::setDefault(oldLocale);
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        // The navigator's attachment goes first: the server drops nothing it still uses
        std::unique_ptr<TKLR_Connection> cleaner = std::move(second);
        NavigatorTest::TearDown();
        // Each drop has its own try, as a test may have created only some of these procedures or
        // dropped them already. The table is last: the server refuses to drop it while RE_INS
        // still refers to it.
        for (const char* sql : {"drop procedure RE_SEL", "drop procedure RE_INS", "drop procedure \"Re Mixed\"", "drop procedure RE_TXT", "drop procedure RE_PLAN",
                                "drop procedure RE_TYPED", "drop procedure RE_SEL_COPY", "drop table RE_T"})
            try {
                RoutineSql(cleaner.get(), QString::fromLatin1(sql));
            } catch (...) {
            }
        cleaner.reset();
    }
    // Finds the procedure through the schema, so one made over another connection needs
    // RefreshObjectList or LoadSchemaObject first. The window is noted in windows for TearDown; a
    // test may still delete it earlier, which turns the QPointer null.
    TfrmEditProcedure* Open(const QString& name) {
        auto* p = Supports<IKLR_SchemaObject>(schema->ObjectByName(otStoredProcedure, name));
        EXPECT_TRUE(p) << name.toStdString();
        auto* e = TfrmEditProcedure::Create(navigator, schema, navigator->GetSchemaList(), p);
        windows << QPointer<QWidget>(e);
        return e;
    }
    // The parameter dialog answers these texts
    void Arguments(const QStringList& values) {
        // Takes the values by copy because the lambda runs after this call has returned. For the
        // single value 03/04/2026 it hands over one argument and the list text '03/04/2026'; two
        // values a and b give 'a', 'b'. Values are put between quotes as they are, so pass them
        // without quotes of their own. Returning true stands for OK in the dialog.
        TfrmEditRoutine::Seams().ParamValues = [values](QWidget*, IKLR_Routine*, TfrmEditRoutine::TParamHistory&,
                                                        QString& list, std::vector<TRoutineArgument>& args) {
            for (const QString& v : values) args.push_back({QString(), v, false, false});
            list = QLatin1Char('\'') + values.join(QStringLiteral("', '")) + QLatin1Char('\'');
            return true;
        };
    }
    // The InterBase module's own pages (the procedure page 100/60, the plan view 100/1) in place
    // of the test factory's, until the test ends
    struct TModulePages {
        QLibrary module;
        void (*finalize)() = nullptr;
        // finalize stays null until the module has been initialised, so a module that failed to
        // load isn't finalised.
        ~TModulePages() {
            if (finalize) finalize();
        }
    };
    std::unique_ptr<TModulePages> ModulePages() {
        // The test factory goes first to make room for the module's pages. TearDown resets gui
        // again, which does nothing on an empty pointer.
        gui.reset();
        auto pages = std::make_unique<TModulePages>();
        pages->module.setFileName(klrtest::PluginDir() + QStringLiteral("/klro_ib.so"));
        auto initialize = reinterpret_cast<void (*)()>(pages->module.resolve("KLR_InitializeModule"));
        auto finalize = reinterpret_cast<void (*)()>(pages->module.resolve("KLR_FinalizeModule"));
        EXPECT_TRUE(initialize && finalize) << pages->module.errorString().toStdString();
        // The null result ends the test at its ASSERT_TRUE(pages) instead of in a call through a
        // missing function.
        if (!initialize || !finalize) return nullptr;
        initialize();
        pages->finalize = finalize;
        return pages;
    }
    using NavigatorTest::Open;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
    QStringList Recorded() const { return RecorderManager()->StatementList(navigator->GetConnection()).Lines(); }
    QStringList Shown, Asked;
    QList<int> answers;
    QLocale oldLocale;
};

}  // namespace

TEST_F(RoutineEditorServers, ASelectableRunShowsItsRowsOnTheDataPage) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    EXPECT_EQ(e->windowTitle().left(18), QStringLiteral("Procedure Editor: "));
    // RE_SEL has no inputs and suspends, so the run needs no arguments and opens a query whose
    // rows go to the data page.
    e->aRun->trigger();
    EXPECT_EQ(e->pcObject->currentWidget(), e->tsData);
    ASSERT_TRUE(e->DataFrame()->Dataset());
    EXPECT_TRUE(e->DataFrame()->Dataset()->GetActive()) << Shown.join('|').toStdString();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
}

TEST_F(RoutineEditorServers, AnExecutableRunBindsADateTypedUnderTheLocaleAndStaysInTheRunTransaction) {
    // Set before the run, since the typed text is read by the default locale: under the UK one
    // 03/04/2026 is 3 April.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto* e = Open(QStringLiteral("RE_INS"));
    ASSERT_TRUE(e->Procedure());
    EXPECT_FALSE(e->Procedure()->GetIsSelectable());
    Arguments({QStringLiteral("03/04/2026")});
    // Declines the offer of an SQL editor that follows an executable run.
    answers = {mrNo};
    e->aRun->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    // The procedure inserts one row into the empty table and then counts, hence 1.
    EXPECT_EQ(e->OutputRows(), QStringList{QStringLiteral("C=1")});
    EXPECT_EQ(e->pcData->currentWidget(), e->tsOutput);
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_TRUE(Asked.last().startsWith(QStringLiteral("Procedure executed succesfully.")));
    // Uncommitted: the run transaction sees the row, a second connection does not
    EXPECT_EQ(RoutineRows(navigator->GetConnection(), e->RunTransaction(), QStringLiteral("select extract(month from d) from re_t")),
              QStringList{QStringLiteral("4")});
    EXPECT_TRUE(RoutineRows(second.get(), QStringLiteral("select d from re_t")).isEmpty());
    ASSERT_TRUE(e->Runner());
    // The runner object is still there after the run, but its statement must no longer be
    // prepared.
    EXPECT_FALSE(e->Runner()->GetPrepared());
}

// At start-up the editors' parameter values come from the routine parameter dialog: the typed
// text reaches the procedure as it stands, quotes and accents included; Cancel runs nothing
TEST_F(RoutineEditorServers, TheParameterDialogOfTheShellFeedsARunAndItsCancelRunsNothing) {
    RoutineSql(second.get(), QString::fromUtf8("create or alter procedure RE_TXT (S varchar(20)) returns (R varchar(40)) "
                                               "as begin r = s || '!'; end"));
    schema->RefreshObjectList(otStoredProcedure);
    // This fills the ParamValues seam with the real dialog, as the next line checks. The test
    // doesn't call Arguments, which would replace it.
    KLR_InstallProcedureDebugger();
    ASSERT_TRUE(bool(TfrmEditRoutine::Seams().ParamValues));
    auto* e = Open(QStringLiteral("RE_TXT"));
    ASSERT_TRUE(e->Procedure());
    bool cancel = true;
    int dialogs = 0;
    // Replaces the fixture's handler, as the dialog has to be filled in before it is answered. The
    // first run meets Cancel, the second types a value and presses OK; dialogs counts how often
    // the window came up.
    strict.SetHandler([&](const KPromptRequest& r) {
        if (auto* dlg = qobject_cast<TfrmEditProcedureParamValues*>(r.dialog)) {
            ++dialogs;
            if (cancel) return RoutineAnswer(mrCancel);
            dlg->Frame()->grdParams->item(0, 2)->setText(QString::fromUtf8("It's Ünï"));
            dlg->btnOKClick();
            // Returns the result the dialog itself holds after the click, not a fixed OK.
            return RoutineAnswer(dlg->result());
        }
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
            Shown << m->RowsText();
            return RoutineAnswer(mrCancel);
        }
        Asked << r.text;
        return RoutineAnswer(mrNo);
    });
    e->aRun->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(e->OutputRows().isEmpty());
    cancel = false;
    e->aRun->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    // The procedure appends ! to its input, so the output proves that the apostrophe and the
    // accented letters went through unaltered, with no doubled quote.
    EXPECT_EQ(e->OutputRows(), QStringList{QString::fromUtf8("R=It's Ünï!")});
}

// The navigator's "Execute Procedure..." opens a new editor on the procedure, which runs it at once
TEST_F(RoutineEditorServers, TheNavigatorsExecuteOpensANewEditorThatRunsTheProcedure) {
    ASSERT_TRUE(bool(TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure));
    auto* p = Supports<IKLR_StoredProcedure>(schema->ObjectByName(otStoredProcedure, QStringLiteral("RE_SEL")));
    ASSERT_TRUE(p);
    TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure(navigator, p, navigator->GetSchemaList(), schema);
    QList<TfrmEditProcedure*> editors;
    // The test takes no pointer from the menu slot, so it looks for the new window among the
    // widgets of the application. The count of one also shows that a single editor was opened.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* e = qobject_cast<TfrmEditProcedure*>(w)) editors << e;
    ASSERT_EQ(editors.size(), 1);
    TfrmEditProcedure* e = editors.first();
    windows << QPointer<QWidget>(e);
    ASSERT_TRUE(e->Procedure());
    EXPECT_EQ(e->Procedure()->GetName(), QStringLiteral("RE_SEL"));
    EXPECT_EQ(e->pcObject->currentWidget(), e->tsData);
    ASSERT_TRUE(e->DataFrame()->Dataset());
    EXPECT_TRUE(e->DataFrame()->Dataset()->GetActive()) << Shown.join('|').toStdString();
}

TEST_F(RoutineEditorServers, AnUnreadableDateStopsTheRunBeforeAnythingRuns) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto* e = Open(QStringLiteral("RE_INS"));
    Arguments({QStringLiteral("31/31/2026")});
    e->aRun->trigger();
    // One message window that quotes the typed text: 31/31/2026 is no date in any order, and the
    // conversion fails before the procedure is executed.
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("31/31/2026"))) << Shown.first().toStdString();
    EXPECT_TRUE(e->OutputRows().isEmpty());
    // RoutineRows doesn't start a transaction it is given, so the read is made only when the run
    // transaction is open; when it isn't, no uncommitted row can be waiting in it.
    if (e->RunTransaction()->GetInTransaction())
        EXPECT_TRUE(RoutineRows(navigator->GetConnection(), e->RunTransaction(), QStringLiteral("select d from re_t")).isEmpty());
}

TEST_F(RoutineEditorServers, AnAlterAndADescriptionAreReadBackAndAnUnchangedSaveRunsNothing) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    // Nothing changed
    answers = {};
    e->aSaveObject->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("No modifications made.")});
    Asked.clear();
    // The body, as the page would change it
    QString body = e->Procedure()->GetSource();
    body.replace(QStringLiteral("n = 2"), QStringLiteral("n = 3"));
    // Changes the window's own copy of the procedure directly, in place of a page writing back its
    // memo. IsChanged() and the save go by this copy.
    e->Procedure()->SetProcedureSource(RoutineLines(body));
    answers = {mrYes};
    e->aSaveObject->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Alter procedure RE_SEL?")});
    const QString where = QStringLiteral(" from rdb$procedures where rdb$procedure_name = 'RE_SEL'");
    EXPECT_TRUE(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source") + where).value(0).contains(QStringLiteral("n = 3")));
    // Shown again as reloaded, unchanged
    ASSERT_TRUE(e->Procedure());
    EXPECT_FALSE(e->Procedure()->IsChanged());
    // The description alone, with a quote and non-ASCII letters
    const QString description = QStringLiteral("It's d\u00e9crit");
    e->memDescription->setPlainText(description);
    answers = {mrYes};
    e->aSaveObject->trigger();
    // The procedure was reloaded unchanged, so this save rests on the description alone. Reading
    // it back checks that the apostrophe is stored once and the accented letter arrives intact.
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select rdb$description") + where), QStringList{description})
        << Shown.join('|').toStdString();
}

TEST_F(RoutineEditorServers, ANewMixedCaseProcedureIsCreatedListedShownRunAndDropped) {
    // Plays the part of the page: when a new procedure is attached to the frame with id 60, it
    // gets an output N and a body. The check for suspend makes this happen once, as a second
    // attach finds the body already in place.
    gui->OnAttach = [](int id, IKLR_BaseInterface* o) {
        if (id != 60) return;
        auto* p = Supports<IKLR_StoredProcedure>(o);
        if (p && p->IsNew() && !p->GetSource().contains(QLatin1String("suspend"))) {
            IKLR_RoutineParameter* n = p->CreateParameter(rptOut);
            n->SetName(QStringLiteral("N"));
            n->SetDatatype(dtInt32);
            p->AddParameter(n);
            p->SetProcedureSource(RoutineLines(QStringLiteral("begin\n  n = 5;\n  suspend;\nend")));
        }
    };
    auto* e = TfrmEditProcedure::CreateNew(navigator, schema, navigator->GetSchemaList());
    windows << QPointer<QWidget>(e);
    EXPECT_TRUE(e->NamingNewObject());
    EXPECT_FALSE(e->aRun->isEnabled());
    // The blank and the small letters force a delimited name; undelimited, Firebird would fold it
    // to capitals and stop at the blank.
    e->cbObjects->setEditText(QStringLiteral("Re Mixed"));
    answers = {mrYes};
    e->aSaveObject->trigger();
    // rror matches both Error and error, so other messages may show without failing the test.
    EXPECT_TRUE(Shown.isEmpty() || !Shown.join('|').contains(QStringLiteral("rror"))) << Shown.join('|').toStdString();
    EXPECT_TRUE(Asked.contains(QStringLiteral("Create new procedure?"))) << Asked.join('|').toStdString();
    ASSERT_TRUE(e->Procedure()) << Asked.join('|').toStdString();
    EXPECT_FALSE(e->Procedure()->IsNew());
    EXPECT_FALSE(e->NamingNewObject());
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("Re Mixed"));
    // The select names the procedure in double quotes with its exact case, and 5 is the value the
    // attached body returns.
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select n from \"Re Mixed\"")), QStringList{QStringLiteral("5")});
    // Recorded once committed
    EXPECT_FALSE(Recorded().filter(QStringLiteral("CREATE PROCEDURE \"Re Mixed\""), Qt::CaseInsensitive).isEmpty())
        << Recorded().join('|').toStdString();
    // Run through the delimited name
    EXPECT_TRUE(e->aRun->isEnabled());
    EXPECT_TRUE(e->Procedure()->GetIsSelectable()) << e->Procedure()->GetSource().toStdString();
    e->aRun->trigger();
    EXPECT_TRUE(e->DataFrame()->Dataset()->GetActive()) << Shown.join('|').toStdString();
    // Dropped
    Asked.clear();
    answers = {mrYes};
    e->aDropObject->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Drop procedure Re Mixed?")});
    EXPECT_TRUE(RoutineRows(second.get(), QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = 'Re Mixed'")).isEmpty());
    EXPECT_EQ(e->cbObjects->findText(QStringLiteral("Re Mixed")), -1);
}

TEST_F(RoutineEditorServers, AProcedureFileRoundTripsAndAForeignFileChangesNothing) {
    QTemporaryDir dir;
    auto* e = Open(QStringLiteral("RE_INS"));
    ASSERT_TRUE(e->Procedure());
    const QString file = dir.filePath(QStringLiteral("re_ins.spf"));
    Prompter();
    e->SaveToFile(file);
    EXPECT_EQ(e->FileName(), file);
    ASSERT_TRUE(QFile::exists(file));
    // a file of another kind is refused; the window keeps its procedure
    const QString foreign = dir.filePath(QStringLiteral("x.spf"));
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed XML with another root element, whereas y.spf further down isn't even
        // well-formed; so both a wrong kind and a broken text are tried.
        f.write("<?xml version=\"1.0\"?><TABLE/>");
    }
    // The pointer is kept to compare identity: a load that fails must leave the very same object
    // in place, not an equal copy.
    IKLR_StoredProcedure* before = e->Procedure();
    EXPECT_THROW(e->LoadFromFile(foreign), std::exception);
    EXPECT_EQ(e->Procedure(), before);
    const QString broken = dir.filePath(QStringLiteral("y.spf"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<STORED_PROCEDURE");
    }
    EXPECT_THROW(e->LoadFromFile(broken), std::exception);
    EXPECT_EQ(e->Procedure(), before);
    // read back: a new procedure, named in the box
    e->LoadFromFile(file);
    ASSERT_TRUE(e->Procedure());
    // RE_INS still exists on the server, yet what comes from a file counts as new until it is
    // saved. So its name stands in the box for editing and the run is disabled.
    EXPECT_TRUE(e->Procedure()->IsNew());
    EXPECT_TRUE(e->NamingNewObject());
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("RE_INS"));
    EXPECT_EQ(e->Procedure()->GetInputCount(), 1);
    EXPECT_TRUE(e->Procedure()->GetSource().contains(QStringLiteral("insert into re_t")));
    EXPECT_FALSE(e->aRun->isEnabled());
}

TEST_F(RoutineEditorServers, SyntaxMessagesShowAtLinePlusTwoAndCompileAnywayDefaultsToNo) {
    auto checker = IPtr<klrtest::TScriptedSyntaxChecker>(new klrtest::TScriptedSyntaxChecker);
    // The checker's lines count from 0, and the list shows them plus two: 0 becomes 2 and 4
    // becomes 6, while -1 means no line and shows as a dash. The last argument is the column,
    // which the other two messages leave out.
    checker->Add(QStringLiteral("Unknown token"), mlError, 0, 3);
    checker->Add(QStringLiteral("Unused variable"), mlWarning, 4);
    checker->Add(QStringLiteral("General"), mlMessage, -1);
    gui->SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
    gui->WithSourceMemo = true;
    gui->SourceText = QStringLiteral("abc defg\nb\nc\nd\nuse xy here\nf\n");
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->aSyntaxCheck->isVisible());
    e->aSyntaxCheck->trigger();
    EXPECT_EQ(e->MessageRows(), (QStringList{QStringLiteral("2|Unknown token"), QStringLiteral("6|Unused variable"), QStringLiteral("-|General")}));
    // Selecting a message puts the caret on its line and column and marks the word before it
    auto* memo = qobject_cast<QsciScintilla*>(e->EditorFrame()->GetSourceMemo());
    ASSERT_TRUE(memo);
    e->tvMessages->setCurrentItem(e->tvMessages->topLevelItem(0));
    int line = -1, index = -1;
    memo->getCursorPosition(&line, &index);
    // The caret goes to the checker's own line, not to the number shown in the list. Column 3 is
    // right after abc, so that is the word marked.
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(memo->selectedText(), QStringLiteral("abc"));
    e->tvMessages->setCurrentItem(e->tvMessages->topLevelItem(1));
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4);
    // No column was given for this message, so the caret stands at the start of the line.
    EXPECT_EQ(index, 0);
    // a message without a line leaves the caret
    e->tvMessages->setCurrentItem(e->tvMessages->topLevelItem(2));
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4);
    // errors: no "No errors found."
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join('|').toStdString();
    // a save with errors asks whether to compile anyway; the unanswered default stops it
    QString body = e->Procedure()->GetSource();
    e->Procedure()->SetProcedureSource(RoutineLines(body.replace(QStringLiteral("n = 2"), QStringLiteral("n = 4"))));
    answers = {mrNo};
    e->aSaveObject->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Syntax check errors - try to compile the procedure anyway?")});
    EXPECT_EQ(strict.Requests().back().value, QStringLiteral("editor.procedure.syntaxcheck.compileanyway"));
    EXPECT_FALSE(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'RE_SEL'"))
                     .value(0).contains(QStringLiteral("n = 4")));
    // The declined save throws nothing away: the change is still in the window and can be
    // corrected and saved again.
    EXPECT_TRUE(e->Procedure()->IsChanged());
    // without errors the check says so
    checker->Messages.clear();
    Asked.clear();
    e->aSyntaxCheck->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("No errors found.")});
}

TEST_F(RoutineEditorServers, ACompileErrorRollsBackAndLeavesTheWindowsCopyAsItWas) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    const QString before = e->Procedure()->GetSource();
    // The server compiles a procedure when it is altered, so the unknown column already fails the
    // save and not a later run.
    e->Procedure()->SetProcedureSource(RoutineLines(QStringLiteral("begin\n  n = no_such_column;\n  suspend;\nend")));
    answers = {mrYes};
    e->aSaveObject->trigger();
    ASSERT_EQ(Shown.size(), 1) << Asked.join('|').toStdString();
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("NO_SUCH_COLUMN"), Qt::CaseInsensitive)) << Shown.first().toStdString();
    ASSERT_TRUE(e->Procedure());
    // After the rollback the typed source must still be in the window, or the user's work would be
    // lost.
    EXPECT_TRUE(e->Procedure()->IsChanged());
    EXPECT_TRUE(e->Procedure()->GetSource().contains(QStringLiteral("no_such_column")));
    EXPECT_FALSE(e->Transaction()->GetInTransaction());
    EXPECT_FALSE(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'RE_SEL'"))
                     .value(0).contains(QStringLiteral("no_such_column")));
    // nothing of the failed save reaches the recorder
    EXPECT_TRUE(Recorded().filter(QStringLiteral("no_such_column"), Qt::CaseInsensitive).isEmpty()) << Recorded().join('|').toStdString();
    // The schema's list holds its own object next to the window's copy. It must keep the old
    // source, or the list would describe a procedure the server has refused.
    auto* listed = Supports<IKLR_StoredProcedure>(schema->ObjectByName(otStoredProcedure, QStringLiteral("RE_SEL")));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->GetSource(), before);
}

TEST_F(RoutineEditorServers, DroppingTheLastProcedureLeavesOnlyNewAndLoadFromFile) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    // Both procedures of the fixture go (and whatever else the database lists)
    int guard = 0;
    // The guard caps the loop at 20 rounds; the ASSERT on the count ends it earlier when a drop
    // doesn't shrink the list by one.
    while (e->cbObjects->count() > 0 && guard++ < 20) {
        // After a drop the window may show no procedure, and the drop action needs one, so the
        // first entry is chosen.
        if (!e->Procedure()) {
            e->cbObjects->setCurrentIndex(0);
        }
        ASSERT_TRUE(e->Procedure());
        answers = {mrYes};
        const int count = e->cbObjects->count();
        e->aDropObject->trigger();
        ASSERT_EQ(e->cbObjects->count(), count - 1) << Shown.join('|').toStdString();
    }
    EXPECT_FALSE(e->Procedure());
    EXPECT_TRUE(e->aNewObject->isEnabled());
    EXPECT_TRUE(e->aLoadFromFile->isEnabled());
    for (QAction* a : {e->aSaveObject, e->aDropObject, e->aExtractObjectDDL, e->aRun, e->aSyntaxCheck, e->aSaveToFile,
                       e->aSaveToFileAs, e->aComment, e->aVisualQueryBuilder})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(e->windowTitle().contains(QStringLiteral(" []")));
}

TEST_F(RoutineEditorServers, ClosingWaitsForTheDebuggerWindowAndTheSQLEditorOnTheRunTransaction) {
    // A debugger window that refuses to close, as one in the middle of a run does
    struct TBusyDebugger : QWidget {
        bool busy = true;
        int asked = 0;
        void closeEvent(QCloseEvent* e) override {
            // Counts the attempts, so the test can tell that CloseQuery really asked this window.
            ++asked;
            if (busy) e->ignore();
            else e->accept();
        }
    };
    QPointer<TBusyDebugger> debugger;
    IKLR_StoredProcedure* handed = nullptr;
    // The lambda writes to locals of this test through references, which holds as long as the test
    // body runs; TearDown clears the seam afterwards.
    TfrmEditRoutine::Seams().OpenDebugger = [&](QWidget* owner, IKLR_Schema*, IKLR_StoredProcedure* p,
                                                TfrmEditRoutine::TParamHistory&) -> QWidget* {
        handed = p;
        debugger = new TBusyDebugger;
        // Qt::Window keeps it a window of its own although its parent owns it and deletes it along
        // with itself.
        debugger->setParent(owner, Qt::Window);
        debugger->show();
        return debugger.data();
    };
    auto* e = Open(QStringLiteral("RE_INS"));
    ASSERT_TRUE(e->aDebug->isVisible());
    e->aDebug->trigger();
    ASSERT_TRUE(debugger);
    EXPECT_EQ(handed, e->Procedure());
    // CloseQuery asks the debugger window to close; its refusal makes the answer false, so the
    // editor stays open.
    EXPECT_FALSE(e->CloseQuery());
    EXPECT_EQ(debugger->asked, 1);
    debugger->busy = false;
    EXPECT_TRUE(e->CloseQuery());
    // Closing hides a widget and doesn't delete it unless it has been told to, so the pointer can
    // still be used here.
    EXPECT_FALSE(debugger->isVisible());

    // An executable run, then Yes: the SQL editor opens on the window's run transaction
    Arguments({QStringLiteral("2026-04-03")});
    // Yes accepts the offer made after the run, where the executable run of the earlier test
    // declined it.
    answers = {mrYes};
    e->aRun->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    ASSERT_TRUE(e->SQLEditor()) << Asked.join('|').toStdString();
    EXPECT_TRUE(Asked.contains(QStringLiteral("You can check the results in this SQL Editor, don't forget to commit/rollback.")));
    // A second run only reminds
    Asked.clear();
    // The SQL editor is already open, so the second run offers none and its one message is a
    // reminder. That message finds answers empty and gets mrNo.
    e->aRun->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Procedure executed succesfully. Don't forget to commit/rollback.")});
    delete e;  // the SQL editor goes before the run transaction
}

TEST_F(RoutineEditorServers, AServerErrorDuringARunReachesTheUserWithTheRunnerUnpreparedAndTheCursorBack) {
    // The division compiles and fails at execution, so the error comes from the run and not from
    // this statement. The name isn't in TearDown's list, hence the drop at the end.
    RoutineSql(second.get(), QStringLiteral("create or alter procedure RE_ERR returns (C integer) as begin c = 1 / 0; end"));
    schema->RefreshObjectList(otStoredProcedure);
    auto* e = Open(QStringLiteral("RE_ERR"));
    ASSERT_TRUE(e->Procedure());
    e->aRun->trigger();
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("divide"), Qt::CaseInsensitive)) << Shown.first().toStdString();
    ASSERT_TRUE(e->Runner());
    EXPECT_FALSE(e->Runner()->GetPrepared());
    // A wait cursor left behind by an exception would stay over the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(e->OutputRows().isEmpty());
    // The window goes first, as the server won't drop a procedure that the run transaction may
    // still be using.
    delete e;
    RoutineSql(second.get(), QStringLiteral("drop procedure RE_ERR"));
}

TEST_F(RoutineEditorServers, RefusingTheSaveBeforeARunRunsTheProcedureAsStored) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    QString body = e->Procedure()->GetSource();
    e->Procedure()->SetProcedureSource(RoutineLines(body.replace(QStringLiteral("n = 2"), QStringLiteral("n = 9"))));
    // No to the save doesn't cancel the run: the stored version runs, and the change stays unsaved
    // in the window.
    answers = {mrNo};
    e->aRun->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Alter procedure RE_SEL?")});
    EXPECT_TRUE(e->DataFrame()->Dataset()->GetActive());
    EXPECT_TRUE(e->Procedure()->IsChanged());
    EXPECT_FALSE(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'RE_SEL'"))
                     .value(0).contains(QStringLiteral("n = 9")));
}

TEST_F(RoutineEditorServers, ExtractDDLGivesTheScriptOrTheChosenPartOfAChange) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    // With nothing changed the text is the whole create script; after a change a dialog decides
    // what goes into it.
    const QString script = e->ExtractText();
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE PROCEDURE RE_SEL"), Qt::CaseInsensitive)) << script.toStdString();
    // A change: the dialog asks; its default is the modifications only
    QString body = e->Procedure()->GetSource();
    e->Procedure()->SetProcedureSource(RoutineLines(body.replace(QStringLiteral("n = 2"), QStringLiteral("n = 8"))));
    answers = {mrOk};
    const QString modified = e->ExtractText();
    EXPECT_TRUE(modified.contains(QStringLiteral("n = 8"))) << modified.toStdString();
    EXPECT_TRUE(modified.contains(QStringLiteral("ALTER PROCEDURE"), Qt::CaseInsensitive)) << modified.toStdString();
    // Cancel in the dialog: nothing
    answers = {mrCancel};
    EXPECT_TRUE(e->ExtractText().isEmpty());
}

TEST_F(RoutineEditorServers, ARenameToldThroughTheSchemaUpdatesTheEntryAndReloadsTheShownProcedure) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    auto* listed = Supports<IKLR_SchemaObject>(schema->ObjectByName(otStoredProcedure, QStringLiteral("RE_SEL")));
    ASSERT_TRUE(listed);
    schema->RenamedSchemaObject(listed, QStringLiteral("RE_SEL_RENAMED"));
    // findText compares whole texts by default, so RE_SEL_RENAMED doesn't count as a hit for
    // RE_SEL.
    EXPECT_EQ(e->cbObjects->findText(QStringLiteral("RE_SEL")), -1);
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("RE_SEL_RENAMED"));
    ASSERT_TRUE(e->Procedure());
    EXPECT_EQ(e->Procedure()->GetName(), QStringLiteral("RE_SEL_RENAMED"));
    EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("[RE_SEL_RENAMED]"))) << e->windowTitle().toStdString();
    // back, so the cleanup finds it
    schema->RenamedSchemaObject(listed, QStringLiteral("RE_SEL"));
}

// The plan list on the module's pages: each DML statement of the debugger's parse prepared in
// the run transaction with its plan; the check's "Code" marks only on statement lines; a double
// click goes back to the statement's line
TEST_F(RoutineEditorServers, ThePlanListShowsThePlansOfTheDMLStatementsAndTheCheckMarksOnlyStatementLines) {
    auto pages = ModulePages();
    ASSERT_TRUE(pages);
    // The line breaks of this body matter: the checks below find statements by the line they start
    // on. The update runs over two lines, the comment stands on a line of its own, and the
    // assignment in the loop has its own line under for select.
    RoutineSql(second.get(), QStringLiteral("create or alter procedure RE_PLAN (K integer) returns (C integer) as\n"
                                            "declare variable i integer;\n"
                                            "begin\n"
                                            "  update re_t set d = current_date\n"
                                            "    where id = :k;\n"
                                            "  delete from re_t where id > :k;\n"
                                            "  /* counted */\n"
                                            "  select count(*) from re_t into :c;\n"
                                            "  for select id from re_t into :i do\n"
                                            "    c = c + i;\n"
                                            "end"));
    schema->LoadSchemaObject(QStringLiteral("RE_PLAN"), otStoredProcedure);
    TfrmEditProcedure* e = Open(QStringLiteral("RE_PLAN"));
    ASSERT_TRUE(e->PlanFrame()) << "the module's plan view";
    ASSERT_TRUE(e->DebugEngine());
    EXPECT_TRUE(e->pcObject->isTabVisible(e->pcObject->indexOf(e->tsPlan)));
    // The class name tells that the module's page is in the window and not the test factory's.
    EXPECT_EQ(QByteArray(e->EditorFrame()->metaObject()->className()), QByteArray("TfrmIBEditorProcedureFrame"));
    auto* memo = qobject_cast<QsciScintilla*>(e->EditorFrame()->GetSourceMemo());
    ASSERT_TRUE(memo);

    // Turning to the plan tab fills the list, and PlanRows() reads what that left there.
    e->pcObject->setCurrentWidget(e->tsPlan);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    const QStringList rows = e->PlanRows();
    // Update, delete, select and for select; the assignment c = c + i is no DML and gets no row.
    ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString() << "\n" << memo->text().toStdString();
    // Each row's line is the memo's line of the statement, its text without line breaks
    auto lineOf = [memo](const QString& start) {
        // Gives the first memo line that starts with the text, blanks aside, counted from 0, or -1
        // if there is none. A statement over two lines is thus found by its first one.
        for (int i = 0; i < memo->lines(); ++i)
            if (memo->text(i).trimmed().startsWith(start)) return i;
        return -1;
    };
    const QList<QPair<QString, QString>> expected{{QStringLiteral("Update"), QStringLiteral("update re_t")},
                                                  {QStringLiteral("Delete"), QStringLiteral("delete from")},
                                                  {QStringLiteral("Select"), QStringLiteral("select count")},
                                                  {QStringLiteral("For Select"), QStringLiteral("for select")}};
    for (int i = 0; i < 4; ++i) {
        // A row reads line|kind|statement, with the line counted from 0 like the memo's.
        const QStringList cells = rows[i].split(QLatin1Char('|'));
        EXPECT_EQ(cells.value(1), expected[i].first) << rows[i].toStdString();
        EXPECT_EQ(cells.value(0).toInt(), lineOf(expected[i].second)) << rows[i].toStdString();
        EXPECT_FALSE(cells.value(2).contains(QLatin1Char('\n')) || cells.value(2).contains(QLatin1Char('\r')));
    }

    // Selecting a node shows its plan and its trimmed text
    e->tvPlanStatements->setCurrentItem(e->tvPlanStatements->topLevelItem(2));
    QString shownPlan;
    // Gathers the text of plain text boxes and trees alike, so the check doesn't depend on which
    // of the two the module's view uses for a plan.
    for (QWidget* w : e->PlanFrame()->findChildren<QWidget*>()) {
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) shownPlan += t->toPlainText();
        if (auto* t = qobject_cast<QTreeWidget*>(w))
            for (QTreeWidgetItemIterator it(t); *it; ++it) shownPlan += (*it)->text(0) + QLatin1Char(' ');
    }
    EXPECT_TRUE(shownPlan.contains(QStringLiteral("RE_T"))) << shownPlan.toStdString();
    // section from field 2 to the end keeps a | inside the statement, where split would cut the
    // text there.
    EXPECT_EQ(e->memPlanStatement->toPlainText(), rows[2].section(QLatin1Char('|'), 2).trimmed());

    // A double click goes to the statement's line on the procedure page
    QTreeWidgetItem* loop = e->tvPlanStatements->topLevelItem(3);
    e->tvPlanStatements->setCurrentItem(loop);
    emit e->tvPlanStatements->itemDoubleClicked(loop, 0);
    EXPECT_EQ(e->pcObject->currentWidget(), e->tsObject);
    int line = -1, index = -1;
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, lineOf(QStringLiteral("for select")));
    EXPECT_EQ(index, 0);

    // The check's marks: the statement lines, never the declaration, comment or end
    e->SyntaxCheck();
    const QList<int> code = e->CodeLines();
    // The lines on which statements start carry a mark; where id is the second line of the update
    // and therefore has none.
    for (const char* start : {"update re_t", "delete from", "select count", "for select", "c = c + i"})
        EXPECT_TRUE(code.contains(lineOf(QLatin1String(start)))) << start;
    for (const char* start : {"declare variable", "/* counted", "where id", "end"})
        EXPECT_FALSE(code.contains(lineOf(QLatin1String(start)))) << start;
    // The list follows the typed source; a failing prepare ends it with the server's error
    memo->setText(memo->text().replace(QStringLiteral("delete from re_t"), QStringLiteral("delete from re_not_there")));
    Shown.clear();
    // Showing the tab again builds the list anew, from the memo's unsaved text: the stored
    // procedure still names re_t and would raise no error here.
    e->pcObject->setCurrentWidget(e->tsPlan);
    EXPECT_TRUE(Shown.join('|').contains(QStringLiteral("RE_NOT_THERE"), Qt::CaseInsensitive)) << Shown.join('|').toStdString();
    // The update before the failing delete had been prepared; the statements after it were given
    // up.
    EXPECT_EQ(e->PlanRows().size(), 1);
    // Choosing another procedure while the list is shown fills it anew (the typed change not saved)
    Asked.clear();
    answers = {mrNo};
    Shown.clear();
    e->cbObjects->setCurrentIndex(e->cbObjects->findText(QStringLiteral("RE_INS")));
    EXPECT_EQ(e->Procedure()->GetName(), QStringLiteral("RE_INS")) << Asked.join('|').toStdString();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    QStringList types;
    for (const QString& row : e->PlanRows()) types << row.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(types, (QStringList{QStringLiteral("Insert"), QStringLiteral("Select")}));
    // pages ends with this test body, before TearDown, and finalises the module; a window that
    // holds the module's pages has to be deleted before that. The next test deletes its window for
    // the same reason.
    delete e;
}

// A procedure typed into the module's page as a user would: named, created, run, dropped
TEST_F(RoutineEditorServers, AProcedureTypedIntoTheModulesPageIsCreatedRunAndDropped) {
    auto pages = ModulePages();
    ASSERT_TRUE(pages);
    auto* e = TfrmEditProcedure::CreateNew(navigator, schema, navigator->GetSchemaList());
    windows << QPointer<QWidget>(e);
    ASSERT_EQ(QByteArray(e->EditorFrame()->metaObject()->className()), QByteArray("TfrmIBEditorProcedureFrame"));
    // The page's toolbar sits in the window's dock; the procedure editor has no "More Tools"
    ASSERT_TRUE(e->tbAdditionalButtons);
    EXPECT_EQ(e->tbAdditionalButtons->parentWidget(), e->InnerWindow());
    EXPECT_FALSE(e->aMoreTools);
    auto* memo = qobject_cast<QsciScintilla*>(e->EditorFrame()->GetSourceMemo());
    ASSERT_TRUE(memo);
    e->cbObjects->setEditText(QStringLiteral("RE_TYPED"));
    // Typed into the memo, not set on the procedure, so the save has to fetch the text from the
    // page.
    memo->setText(QStringLiteral("begin\n  insert into re_t (id) values (42);\nend"));
    answers = {mrYes};
    e->aSaveObject->trigger();
    EXPECT_TRUE(Asked.contains(QStringLiteral("Create new procedure?"))) << Asked.join('|').toStdString();
    EXPECT_FALSE(Shown.join('|').contains(QStringLiteral("rror"))) << Shown.join('|').toStdString();
    ASSERT_TRUE(e->Procedure());
    EXPECT_FALSE(e->Procedure()->IsNew());
    // simplified turns line breaks and runs of blanks into single blanks, so the layout of the
    // stored source doesn't matter: begin, a line break, two blanks and insert become begin
    // insert.
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'RE_TYPED'"))
                  .value(0)
                  .simplified(),
              QStringLiteral("begin insert into re_t (id) values (42); end"));
    // The page shows the stored procedure again, and a run inserts in the run transaction only
    EXPECT_TRUE(memo->text().contains(QStringLiteral("values (42)"))) << memo->text().toStdString();
    // The window shows a copy of the listed procedure, which holds what the server stored
    auto* listed = Supports<IKLR_StoredProcedure>(schema->ObjectByName(otStoredProcedure, QStringLiteral("RE_TYPED")));
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->GetImplementor(), e->Procedure()->GetImplementor());
    EXPECT_EQ(e->Procedure()->GetSource().simplified(), listed->GetSource().simplified());
    // An alter right after the create reaches the server and the listed procedure
    memo->setText(QStringLiteral("begin\n  insert into re_t (id) values (43);\nend"));
    // the memo tells of typed text once the event loop turns
    QCoreApplication::processEvents();
    EXPECT_TRUE(e->Procedure()->IsChanged());
    EXPECT_TRUE(e->Procedure()->GetSource().contains(QStringLiteral("values (43)")));
    // Until it is saved, the typed change is in the window's copy alone.
    EXPECT_FALSE(listed->GetSource().contains(QStringLiteral("values (43)")));
    Asked.clear();
    answers = {mrYes};
    e->aSaveObject->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Alter procedure RE_TYPED?")}) << Shown.join('|').toStdString();
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'RE_TYPED'"))
                  .value(0)
                  .simplified(),
              QStringLiteral("begin insert into re_t (id) values (43); end"));
    // Looked up again rather than kept, as the save may have put another object in the list.
    listed = Supports<IKLR_StoredProcedure>(schema->ObjectByName(otStoredProcedure, QStringLiteral("RE_TYPED")));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->GetSource().contains(QStringLiteral("values (43)"))) << listed->GetSource().toStdString();
    ASSERT_TRUE(e->Procedure());
    EXPECT_FALSE(e->Procedure()->IsChanged());
    EXPECT_TRUE(memo->text().contains(QStringLiteral("values (43)")));
    Asked.clear();
    answers = {mrNo};
    e->aRun->trigger();
    EXPECT_FALSE(Shown.join('|').contains(QStringLiteral("rror"))) << Shown.join('|').toStdString();
    EXPECT_EQ(RoutineRows(navigator->GetConnection(), e->RunTransaction(), QStringLiteral("select count(*) from re_t where id = 43")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select count(*) from re_t where id = 43")), QStringList{QStringLiteral("0")});
    // Undoes the insert and ends the run transaction before the drop, so neither the row nor its
    // use of the procedure is left over.
    e->RunTransaction()->Rollback();
    // Dropped
    Asked.clear();
    answers = {mrYes};
    e->aDropObject->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Drop procedure RE_TYPED?")});
    EXPECT_TRUE(RoutineRows(second.get(), QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = 'RE_TYPED'")).isEmpty());
    delete e;
}

// Re-compile runs the procedure's DDL again in a transaction of its own and records it after the
// commit; one the server refuses rolls back, shows the server's error and records nothing
TEST_F(RoutineEditorServers, ReCompileRunsTheProceduresDDLAgainAndARefusedOneRollsBackAndRecordsNothing) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    ASSERT_TRUE(e->miRecompile->isEnabled());
    const QString where = QStringLiteral(" from rdb$procedures where rdb$procedure_name = 'RE_SEL'");
    const QString source = RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source") + where).value(0);
    // Refused at the question: nothing runs
    const int before = Recorded().size();
    answers = {mrNo};
    e->miRecompile->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Re-compile procedure?")});
    EXPECT_EQ(Recorded().size(), before);
    Asked.clear();
    // Answered Yes: the procedure is made again from its source and the statement recorded
    answers = {mrYes};
    e->miRecompile->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_FALSE(e->Transaction()->GetInTransaction());
    // Takes just the lines added since the mark, so statements recorded earlier can't satisfy the
    // check.
    const QStringList recorded = Recorded().mid(before);
    EXPECT_FALSE(recorded.filter(QStringLiteral("ALTER PROCEDURE RE_SEL"), Qt::CaseInsensitive).isEmpty()) << recorded.join('|').toStdString();
    // The source must come back word for word: an unchanged procedure is the same after a
    // re-compile.
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source") + where).value(0), source);
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select n from RE_SEL")), (QStringList{"1", "2"}));
    ASSERT_TRUE(e->Procedure());
    EXPECT_FALSE(e->Procedure()->IsChanged());
    // A source the server refuses
    e->Procedure()->SetProcedureSource(RoutineLines(QStringLiteral("begin\n  n = no_such_column;\n  suspend;\nend")));
    // A new mark is needed, as the accepted re-compile has added lines since the first one.
    const int beforeRefused = Recorded().size();
    Asked.clear();
    answers = {mrYes};
    e->miRecompile->trigger();
    ASSERT_EQ(Shown.size(), 1) << Asked.join('|').toStdString();
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("NO_SUCH_COLUMN"), Qt::CaseInsensitive)) << Shown.first().toStdString();
    EXPECT_FALSE(e->Transaction()->GetInTransaction());
    EXPECT_EQ(Recorded().size(), beforeRefused) << Recorded().join('|').toStdString();
    // The old source and, on the next line, its two rows are intact, which shows that nothing of
    // the refused statement stayed on the server.
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select rdb$procedure_source") + where).value(0), source);
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select n from RE_SEL")), (QStringList{"1", "2"}));
}

// Duplicate goes through the duplicate road: the new-name dialog, the copy made on the server at
// once, then the question whether to open it; the copy runs under its new name
TEST_F(RoutineEditorServers, DuplicateMakesACopyOnTheServerThatRunsUnderItsNewName) {
    auto* e = Open(QStringLiteral("RE_SEL"));
    ASSERT_TRUE(e->Procedure());
    ASSERT_TRUE(e->miDuplicate->isEnabled());
    QStringList questions;
    // Replaces the fixture's handler because the name dialog has to be filled in. Other questions
    // are noted by their value, not their wording, and get No, so the copy isn't opened.
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (auto* d = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog)) {
            d->edNewName->setText(QStringLiteral("RE_SEL_COPY"));
            // With editing before saving switched off, the copy is made on the server at once,
            // with no editor in between.
            d->cbEditBeforeSaving->setChecked(false);
            a.result = mrOk;
        } else if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
            Shown << m->RowsText();
            a.result = mrCancel;
        } else {
            questions << r.value;
            a.result = mrNo;
        }
        return a;
    });
    e->miDuplicate->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(questions, QStringList{QStringLiteral("navigator.duplicateobject.edit")});
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'RE_SEL_COPY'")),
              QStringList{"1"});
    EXPECT_EQ(RoutineRows(second.get(), QStringLiteral("select n from RE_SEL_COPY")), (QStringList{"1", "2"}));
    EXPECT_NE(schema->ObjectByName(otStoredProcedure, QStringLiteral("RE_SEL_COPY")), nullptr);
    // the window still shows the original
    ASSERT_TRUE(e->Procedure());
    EXPECT_EQ(e->Procedure()->GetName(), QStringLiteral("RE_SEL"));
}
