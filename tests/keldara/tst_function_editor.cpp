// The stored function editor offscreen on the fake schema and the replay library, with the test
// GUI factory's page (100/65): the save's syntax check by server type, the selectable run's
// statement on the data page, and the window's function texts.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtGui/QAction>
#include <QtWidgets/QTabWidget>

#include "EditorFakes.h"
#include "fEditDataFrame.h"
#include "fEditFunction.h"
#include "uObjectEditors.h"
#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "ShellFixture.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uGeneral.h"
#include "uRecorder.h"

namespace {

// A function whose DDL the test scripts; its parameters are the inputs the test adds
class TScriptedFunction : public edtest::TScripted<fake::TFakeObject>, public virtual IKLR_StoredFunction {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedFunction)
    TKLR_ObjectType GetObjectType() override { return otStoredFunction; }
    QStringList Inputs;  // names of integer input parameters
    bool Selectable = true;
    KStringList Source;
    KStringList* GetFunctionSource() override { return &Source; }
    // Stores the lines and then reports the change. A direct write to Source, as in CopyKind,
    // skips that report.
    void SetFunctionSource(const KStringList& lines) override {
        Source = lines;
        Changed();
    }
    QString GetFunctionDef(bool) override { return GetName(); }
    // Just the number of names counts here; GetInputParameter returns null for every index. Tests
    // that run a function therefore supply its argument values through the ParamValues seam.
    int GetInputCount() override { return int(Inputs.size()); }
    IKLR_RoutineParameter* GetInputParameter(int) override { return nullptr; }
    IKLR_RoutineParameter* GetResult() override { return nullptr; }
    TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() override { return {}; }
    void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour) override {}
    bool GetIsSelectable() override { return Selectable; }
    void MoveParameter(const QString&, TKLR_Direction) override {}
    TKLR_RoutineSQLIndication GetSQLIndication() override { return rsqlNoSQL; }
    void SetSQLIndication(TKLR_RoutineSQLIndication) override {}
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return rsecDefault; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity) override {}
    bool GetDeterministic() override { return false; }
    void SetDeterministic(bool) override {}
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType) override { return nullptr; }
    void AddParameter(IKLR_RoutineParameter*) override {}
    void RemoveParameter(IKLR_RoutineParameter*) override {}
    IKLR_RoutineParameter* ParamByName(const QString&, TKLR_RoutineParamType) override { return nullptr; }

protected:
    // The static_cast relies on the target being a TScriptedFunction too. A field added to this
    // class has to be copied here as well, or a copy falls back to its default.
    void CopyKind(edtest::TScripted<fake::TFakeObject>* target) override {
        auto* f = static_cast<TScriptedFunction*>(target);
        f->Inputs = Inputs;
        f->Selectable = Selectable;
        f->Source = Source;
    }
};

class TFunctionFactory : public edtest::TScriptedFactory {
public:
    // Functions are built here and other types are left to the base factory. Because the base is
    // bypassed for functions, counting in Made and calling OnCreate are repeated here. OnCreate
    // comes last, so it sees an object that has its schema and has been through New().
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        if (type != otStoredFunction) return edtest::TScriptedFactory::CreateSchemaObject(type);
        auto* o = new TScriptedFunction;
        o->SetSchema(Schema);
        o->New();
        ++Made;
        if (OnCreate) OnCreate(o);
        return o;
    }
};

KPromptAnswer FunctionAnswer(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

class FunctionEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
        // The replay is installed before a connection of the same type is requested, so that the
        // connection works against it. Tests with a replay of their own keep the same order.
        replay = klrreplay::KReplay::Install(ctInterBase);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(ctInterBase));
        connection->Connect();
        // Records the text of each prompt and answers from the queue. With an empty queue the
        // answer is No, so an unplanned question is declined and still shows up in Asked.
        prompter.SetHandler([this](const KPromptRequest& r) {
            Asked << r.text;
            return FunctionAnswer(answers.isEmpty() ? mrNo : answers.takeFirst());
        });
    }
    void TearDown() override {
        // The seams are static and can hold lambdas that capture a finished test's local
        // variables, so they are emptied before anything else happens.
        TfrmEditRoutine::Seams() = {};
        // The windows go before the session and connection they work with. A window the test has
        // already deleted leaves a null QPointer, and deleting null does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        // Lets pending events run while the session and the connection still exist.
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        // The recorder is looked up by the connection's address, so it has to be removed while
        // that connection is alive.
        RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // Builds a fresh schema with its session, GUI factory and syntax checker for one server type.
    // Tests that loop over types call it once per case, which replaces the previous set, so the
    // previous case's editor must be gone by then.
    void MakeSchema(TKLR_SchemaType type) {
        // Registrations outlast a call, and several tests use the same types, so a type that
        // already has a creator is not registered again.
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        factory.Schema = schema;
        // Single line comments are on by default, so DDL with "--" runs unchanged unless a test
        // takes the feature away.
        schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers, feSingleLineComments};
        schema->SetConnection(connection.get());
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // The lambda captures this local copy and not the member, so the session goes on listing
        // its own schema even after a later call has changed the member.
        fake::TFakeSchema* s = schema;
        session->Fill = [s](TKLR_InterfaceList* list) { list->Add(s); };
        session->GetSchemas();
        schema->SetSession(session.get());
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        checker = IPtr<klrtest::TScriptedSyntaxChecker>(new klrtest::TScriptedSyntaxChecker);
        // The factory gets its own reference to the same checker. The fixture keeps one as well,
        // so a test can add messages and read the Checks counter.
        gui->SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
    }
    // Puts an existing function into the schema. %NAME% in the scripts is replaced by the name, so
    // F1 is altered with "ALTER FUNCTION F1". Calling Loaded() after the fields are set makes the
    // function count as one already in the database, so that saving asks to alter it.
    TScriptedFunction* List(const QString& name, const QStringList& inputs = {}) {
        edtest::TScript script;
        script.Alter = {QStringLiteral("ALTER FUNCTION %NAME%")};
        script.Drop = QStringLiteral("DROP FUNCTION %NAME%");
        auto* f = new TScriptedFunction;
        f->SetName(name);
        f->SetSchema(schema);
        f->Script = script;
        f->Inputs = inputs;
        f->Loaded();
        schema->AddSchemaObject(f);
        return f;
    }
    // The window has no parent, so the fixture tracks it for TearDown. The QPointer lets a test
    // delete the editor earlier without leaving a dangling entry.
    TfrmEditFunction* Open(TScriptedFunction* f) {
        auto* e = TfrmEditFunction::Create(nullptr, schema, session->GetSchemas(), f);
        windows << QPointer<QWidget>(e);
        return e;
    }
    // Lists what the fixture's own replay was asked to execute or open, in log order. The texts
    // are trimmed, so expected statements must have no blanks at their ends.
    QStringList Executed() const {
        QStringList r;
        for (const klrreplay::Call& c : replay->Log())
            if (c.Kind == QLatin1String("execute") || c.Kind == QLatin1String("open")) r << c.Sql.trimmed();
        return r;
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    IPtr<klrtest::TTestDatabaseSession> session;
    fake::TFakeSchema* schema = nullptr;
    TFunctionFactory factory;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    IPtr<klrtest::TScriptedSyntaxChecker> checker;
    QList<QPointer<QWidget>> windows;
    QStringList Asked;
    // Used up from the front, one per prompt of whatever kind, message boxes included.
    QList<int> answers;
};

}  // namespace

TEST_F(FunctionEditor, AnMSSQLFunctionWithSyntaxErrorsIsNotSavedAndAnOracleOneSavesUnchecked) {
    struct Case {
        TKLR_SchemaType type;
        bool checkVisible;
        bool saved;
    };
    // The checker reports the same error in all three cases, so the server type alone decides. SQL
    // Server checks on save and refuses, Oracle offers the check but saves without it, and MySQL
    // does not show the check at all.
    for (const Case& c : {Case{stMSSQL, true, false}, Case{stOracle, true, true}, Case{stMySQL, false, true}}) {
        SCOPED_TRACE(int(c.type));
        MakeSchema(c.type);
        // The line number counts from 0: the 2 given here appears as 3 in the message list further
        // down.
        checker->Add(QStringLiteral("Incorrect syntax"), mlError, 2);
        auto* e = Open(List(QStringLiteral("F1")));
        ASSERT_TRUE(e->Function());
        EXPECT_EQ(e->GetEditorKind(), 14);
        EXPECT_TRUE(e->windowTitle().startsWith(QStringLiteral("Function Editor: "))) << e->windowTitle().toStdString();
        EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral(" [F1]"))) << e->windowTitle().toStdString();
        EXPECT_EQ(e->aSyntaxCheck->isVisible(), c.checkVisible);
        EXPECT_FALSE(e->aDebug->isVisible());
        // Gives the save something to write. The change is made on the object that the editor
        // itself returns.
        e->Function()->SetFunctionSource(KStringList(QStringList{QStringLiteral("changed")}));
        // Opening the editor may already have run statements or asked something, so both records
        // are cleared to leave what the save alone does.
        replay->ClearLog();
        Asked.clear();
        // Meant for the alter question. In the SQL Server case the error message takes this
        // answer, and no question follows.
        answers = {mrYes};
        e->aSaveObject->trigger();
        const bool ran = Executed().contains(QStringLiteral("ALTER FUNCTION F1"));
        EXPECT_EQ(ran, c.saved) << Asked.join('|').toStdString();
        if (c.saved) {
            EXPECT_EQ(Asked, QStringList{QStringLiteral("Alter function F1?")});
            EXPECT_EQ(checker->Checks, 0);
        } else {
            EXPECT_EQ(Asked, QStringList{QStringLiteral("The function has syntax errors and cannot be compiled.")});
            EXPECT_EQ(checker->Checks, 1);
        }
        // Oracle: the check is there on request, with lines counted from 1
        if (c.type == stOracle) {
            // Comes after Checks was compared with 0, because this trigger runs the checker
            // itself.
            e->aSyntaxCheck->trigger();
            EXPECT_EQ(e->MessageRows(), QStringList{QStringLiteral("3|Incorrect syntax")});
        }
        // The editor must go before the next round, where MakeSchema replaces the schema, session
        // and factory it uses.
        delete e;
    }
}

TEST_F(FunctionEditor, ASelectableRunOpensTheServersStatementWithTheDialogsArguments) {
    struct Case {
        TKLR_SchemaType type;
        QString expected;
    };
    // The same call F1(5) is written in three ways: as a plain value for MySQL, inside TABLE with
    // an alias for NexusDB, and as a table source for SQL Server. The comparison is exact, so the
    // blanks around the brackets matter.
    for (const Case& c : {Case{stMySQL, QStringLiteral("select F1(5)")}, Case{stNexusDB, QStringLiteral("select * from TABLE (F1(5) ) F")},
                          Case{stMSSQL, QStringLiteral("select * from F1 (5)")}}) {
        SCOPED_TRACE(int(c.type));
        MakeSchema(c.type);
        int asked = 0;
        // Replaces the argument dialog. It supplies the arguments and the finished list text, here
        // "5", and returns true as OK would. It captures the local counter, so it must not be
        // called after this round.
        TfrmEditRoutine::Seams().ParamValues = [&](QWidget*, IKLR_Routine* routine, TfrmEditRoutine::TParamHistory&, QString& list,
                                                   std::vector<TRoutineArgument>& args) {
            ++asked;
            EXPECT_EQ(routine->GetName(), QStringLiteral("F1"));
            args.push_back({QStringLiteral("A"), QStringLiteral("5"), false, false});
            list = QStringLiteral("5");
            return true;
        };
        auto* e = Open(List(QStringLiteral("F1"), {QStringLiteral("A")}));
        replay->ClearLog();
        e->aRun->trigger();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(e->pcObject->currentWidget(), e->tsData);
        EXPECT_TRUE(Executed().contains(c.expected)) << Executed().join('|').toStdString();
        // Cancel in the dialog runs nothing
        TfrmEditRoutine::Seams().ParamValues = [](QWidget*, IKLR_Routine*, TfrmEditRoutine::TParamHistory&, QString&,
                                                  std::vector<TRoutineArgument>&) { return false; };
        // The page is closed and the log cleared first, so that a statement found afterwards could
        // come from nothing but the cancelled run.
        e->DataFrame()->CloseData();
        replay->ClearLog();
        e->RunFunction();
        EXPECT_TRUE(Executed().isEmpty()) << Executed().join('|').toStdString();
        delete e;
    }
}

TEST_F(FunctionEditor, WithoutSingleLineCommentsEveryDDLStatementIsReCommentedBeforeItRuns) {
    // Oracle is used because its save skips the syntax check and goes straight to the alter
    // question.
    MakeSchema(stOracle);
    // Set after MakeSchema, which turns single line comments on, and before the editor is opened.
    schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers};
    auto* f = List(QStringLiteral("F2"));
    // The line break matters: it ends the "--" comment, and RETURN 1 after it is code that must
    // stay outside the comment once its style is changed.
    f->Script.Alter = {QStringLiteral("ALTER FUNCTION %NAME% -- the new body\nRETURN 1")};
    auto* e = Open(f);
    ASSERT_TRUE(e->Function());
    e->Function()->SetFunctionSource(KStringList(QStringList{QStringLiteral("changed")}));
    replay->ClearLog();
    answers = {mrYes};
    e->aSaveObject->trigger();
    const QStringList ran = Executed().filter(QStringLiteral("ALTER FUNCTION"));
    ASSERT_EQ(ran.size(), 1) << Executed().join('|').toStdString();
    // The expected text comes from ReCommentText itself, so this shows that the save passes its
    // DDL through that function. The next check, that no "--" is left, does not depend on it.
    EXPECT_EQ(ran.first(), ReCommentText(QStringLiteral("ALTER FUNCTION F2 -- the new body\nRETURN 1")).trimmed());
    EXPECT_FALSE(ran.first().contains(QStringLiteral("--")));
}

// The button bar's "More Tools" drop-down follows Extract DDL and holds the function's
// Duplicate and Re-compile; the page's own toolbar is docked before the selection bar
TEST_F(FunctionEditor, MoreToolsFollowsExtractDDLAndThePagesToolbarIsDocked) {
    MakeSchema(stMSSQL);
    // Has to be set before the editor opens, as the page and its toolbar are made then.
    gui->WithToolbar = true;
    auto* e = Open(List(QStringLiteral("F1")));
    ASSERT_TRUE(e->aMoreTools);
    const QList<QAction*> bar = e->tbButtons->actions();
    const int at = bar.indexOf(e->aMoreTools);
    // Rules out both -1 for a missing action and 0 for the first place, so at - 1 below is a valid
    // index.
    ASSERT_GT(at, 0);
    EXPECT_EQ(bar.at(at - 1), e->aExtractObjectDDL);
    ASSERT_TRUE(e->aMoreTools->menu());
    // Compares the whole list, so an extra entry or a changed order fails too.
    EXPECT_EQ(e->aMoreTools->menu()->actions(), (QList<QAction*>{e->miDuplicate, e->miRecompile}));
    EXPECT_EQ(e->miDuplicate->text(), QStringLiteral("Duplicate Function..."));
    EXPECT_EQ(e->miRecompile->text(), QStringLiteral("Re-compile Function"));
    EXPECT_TRUE(e->miDuplicate->isEnabled());
    ASSERT_TRUE(e->tbAdditionalButtons);
    EXPECT_EQ(e->tbAdditionalButtons->objectName(), QStringLiteral("tbAdditionalButtons"));
    // The bar must belong to the inner main window, since that is the window whose toolBarArea and
    // saveState are asked about it.
    EXPECT_EQ(e->tbAdditionalButtons->parentWidget(), e->InnerWindow());
    EXPECT_EQ(e->InnerWindow()->toolBarArea(e->tbAdditionalButtons), Qt::TopToolBarArea);
    EXPECT_EQ(e->tbAdditionalButtons->actions().size(), 1);
    // Saved and restored with the dock layout: the bars are named
    const QByteArray state = e->InnerWindow()->saveState();
    QByteArray name;  // as the state stream writes names: UTF-16, big-endian
    // A zero byte goes before each ASCII character: 't' becomes 00 74.
    for (char c : QByteArray("tbAdditionalButtons")) name.append('\0').append(c);
    EXPECT_TRUE(state.contains(name));
}

// The MySQL and NexusDB selectable runs on connections of their own types, each with its replay
// server: the exact text each server receives, and the row it answers shown on the data page
TEST_F(FunctionEditor, MySQLAndNexusDBRunsSendTheirTextsToTheirOwnConnectionTypes) {
    struct Case {
        TKLR_ConnectionType connectionType;
        TKLR_SchemaType type;
        QString expected;
    };
    // A quote inside a text argument is doubled, so it's becomes 'it''s', and a null argument
    // becomes the bare word NULL.
    for (const Case& c : {Case{ctMySQL, stMySQL, QStringLiteral("select F1('it''s', NULL)")},
                          Case{ctNexusDB, stNexusDB, QStringLiteral("select * from TABLE (F1('it''s', NULL) ) F")}}) {
        SCOPED_TRACE(c.expected.toStdString());
        // Two replays are active in this test: the fixture's InterBase one and this one for the
        // case's type. Each keeps its own statements, which shows which connection was used.
        std::shared_ptr<klrreplay::KReplay> own = klrreplay::KReplay::Install(c.connectionType);
        klrreplay::ResultSet result;
        result.Columns = {{QStringLiteral("F1"), ftInteger, 0}};
        result.Rows = {{QVariant(25)}};
        // The row is tied to the exact text. A differing statement would not get the value 25
        // checked below.
        own->OnSql(c.expected, result);
        std::unique_ptr<TKLR_Connection> ownConnection(KLR_GetConnection(c.connectionType));
        ownConnection->Connect();
        MakeSchema(c.type);
        // MakeSchema has just set the fixture's connection, so the switch comes after it and
        // before the editor opens.
        schema->SetConnection(ownConnection.get());
        TfrmEditRoutine::Seams().ParamValues = [](QWidget*, IKLR_Routine*, TfrmEditRoutine::TParamHistory&, QString& list,
                                                  std::vector<TRoutineArgument>& args) {
            args.push_back({QStringLiteral("A"), QStringLiteral("it's"), false, false});
            // The third member marks the argument as null; its empty text is then not a value.
            args.push_back({QStringLiteral("B"), QString(), true, false});
            list = QStringLiteral("'it''s', NULL");
            return true;
        };
        auto* e = Open(List(QStringLiteral("F1"), {QStringLiteral("A"), QStringLiteral("B")}));
        replay->ClearLog();
        e->aRun->trigger();
        // Equality with a list of one shows that the run sent this statement and nothing else.
        EXPECT_EQ(own->Statements(), QStringList{c.expected});
        EXPECT_TRUE(replay->Statements().isEmpty()) << replay->Statements().join('|').toStdString();
        ASSERT_TRUE(e->DataFrame()->Dataset());
        EXPECT_TRUE(e->DataFrame()->Dataset()->GetActive());
        EXPECT_EQ(e->DataFrame()->Dataset()->GetFieldAsString(0), QStringLiteral("25"));
        // The editor is deleted and the schema put back on the fixture's connection while
        // ownConnection still lives; it is destroyed at the end of the round.
        delete e;
        windows.clear();
        schema->SetConnection(connection.get());
    }
}

// The MySQL selectable run on the MariaDB test server: the function's value on the data page
TEST_F(FunctionEditor, AMySQLSelectableRunOnMariaDBShowsTheFunctionsValue) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    // The process id keeps test runs that share the server at the same time in separate databases.
    const QString database = QStringLiteral("klrtest_fe") + QString::number(QCoreApplication::applicationPid());
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
    c->SetServerName(klrtest::Env("KLR_TEST_MYSQL_HOST"));
    c->SetUserName(klrtest::Env("KLR_TEST_MYSQL_USER"));
    c->SetPassword(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    c->GetParams().SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    c->Connect();
    // An earlier run that was killed may have left a database with this name, as process ids are
    // used again.
    c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    c->ExecuteDirect(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(database));
    // Drops the database however the test ends, including the early return of a failed ASSERT. It
    // is declared after c and before own, so it is destroyed after own has gone and while c can
    // still run the statement. Exceptions are swallowed because one leaving a destructor would end
    // the program.
    struct Dropper {
        TKLR_Connection* c;
        QString db;
        ~Dropper() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
            } catch (...) {
            }
        }
    } dropper{c.get(), database};
    // The editor's connection names the database: the data page may run on a clone of it
    std::unique_ptr<TKLR_Connection> own(KLR_GetConnection(ctMySQL));
    own->SetServerName(klrtest::Env("KLR_TEST_MYSQL_HOST"));
    own->SetUserName(klrtest::Env("KLR_TEST_MYSQL_USER"));
    own->SetPassword(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    own->GetParams().SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    own->SetDatabaseName(database);
    own->Connect();
    // With A = 5 and B = NULL this gives "25/none": 5 * 5 is 25, and COALESCE replaces the null.
    // Without COALESCE the null would make the whole CONCAT null.
    own->ExecuteDirect(QStringLiteral("CREATE FUNCTION F1 (A INT, B VARCHAR(20)) RETURNS VARCHAR(40) DETERMINISTIC "
                                    "RETURN CONCAT(A * A, '/', COALESCE(B, 'none'))"));
    MakeSchema(stMySQL);
    schema->SetConnection(own.get());
    TfrmEditRoutine::Seams().ParamValues = [](QWidget*, IKLR_Routine*, TfrmEditRoutine::TParamHistory&, QString& list,
                                              std::vector<TRoutineArgument>& args) {
        args.push_back({QStringLiteral("A"), QStringLiteral("5"), false, false});
        args.push_back({QStringLiteral("B"), QString(), true, false});
        // NULL is written without quotes; in quotes it would reach the function as a text of four
        // letters.
        list = QStringLiteral("5, NULL");
        return true;
    };
    auto* e = Open(List(QStringLiteral("F1"), {QStringLiteral("A"), QStringLiteral("B")}));
    e->aRun->trigger();
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_TRUE(Asked.filter(QStringLiteral("rror")).isEmpty()) << Asked.join('|').toStdString();
    ASSERT_TRUE(e->DataFrame()->Dataset());
    ASSERT_TRUE(e->DataFrame()->Dataset()->GetActive()) << Asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(e->DataFrame()->Dataset()->GetFieldAsString(0), QStringLiteral("25/none"));
    // Same order as in the replay test: the editor goes first, then the schema returns to the
    // fixture's connection, before own is destroyed at the end of the scope.
    delete e;
    windows.clear();
    schema->SetConnection(connection.get());
}
