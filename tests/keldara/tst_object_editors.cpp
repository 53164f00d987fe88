// The DDL frame and statement list, the extract-options dialogs and the generic object editors
// offscreen, on the generic fake schema with scripted objects, the test GUI factory's pages and
// the replay connectivity library standing in for the server: the save road and its prompts,
// the list events, the copies' lifetimes, the database editors and the module's syntax check.
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "EditorFakes.h"
#include "fDDLFrame.h"
#include "fEditDatabaseAssembly.h"
#include "fEditDatabaseTrigger.h"
#include "fEditException.h"
#include "fEditModule.h"
#include "fEditUDF.h"
#include "fEditUser.h"
#include "fExtractOptions.h"
#include "fTableExtractOptions.h"
#include "uObjectEditors.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "fIBSEditorFrame.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_SchemaFactory.h"
#include "tvSettings.h"
#include "uRecorder.h"
#include "uSyntaxEditor.h"

using edtest::TScript;

namespace {

// Builds a reply with only the result set. Tests push replies before the action that opens the
// prompt, in the order the prompts will appear. An action whose prompt has nothing pushed goes
// ahead, as the plain saves below show, so a push is needed only where the answer matters.
KPromptAnswer Answer(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

// Holds one replay connection for the whole test and, on top of it, a schema, session, database
// and GUI factory that MakeSchema can replace midway. Tests drive real editor windows and then
// read what happened from three places: the prompter's requests, the replay's log and the
// recorder's statement list.
class ObjectEditors : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
        // The replay is installed before a connection of the same type is asked for, so that the
        // connection made next talks to it. Strictness is off because the tests script replies
        // only for the statements that have to fail; the others must simply succeed.
        replay = klrreplay::KReplay::Install(ctInterBase);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(ctInterBase));
        connection->Connect();
        MakeSchema(stFirebird);
    }
    // The order matters. Windows go first, because they hold copies of scripted objects and refer
    // to the schema and session, and the messages they leave pending run next. The recorder is
    // keyed by the connection, so it is destroyed while the connection still exists.
    void TearDown() override {
        // The entries are guarded pointers: a window that a test has deleted itself reads as null
        // here, and deleting null does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        // Read only now, once the windows, the GUI factory and the session have been let go, since
        // a count taken earlier could still include objects they hold. Zero means that each
        // scripted object made in the test was freed exactly once.
        EXPECT_EQ(edtest::Alive(), 0) << "a scripted object was not freed, or freed twice";
        replay.reset();
        ShellTest::TearDown();
    }
    // The fake schema of a server type, in a session on the replay connection, with a scripted
    // database and the test GUI factory of that type
    void MakeSchema(TKLR_SchemaType type) {
        // The fake schema stands for the server's module, so no module file is loaded
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        // The old factory and session are released before the new schema is made, so a test may
        // call this again to change the server type. Windows opened on the earlier schema must be
        // deleted by the caller before that, as the save-prompt test does.
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        // Schema and factory point at each other. The factory is a member of the fixture and is
        // not remade here, so an OnCreate hook set on it survives a change of schema.
        factory.Schema = schema;
        schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers};
        schema->SetConnection(connection.get());
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // The lambda captures this local pointer and not the fixture, so the session goes on
        // listing the schema it was made for even after the member points to another one.
        fake::TFakeSchema* s = schema;
        session->Fill = [s](TKLR_InterfaceList* list) { list->Add(s); };
        session->MakeDatabase = [this] {
            auto* db = new edtest::TScriptedDatabase;
            IPtr<IKLR_Database> held(db);
            // The member is a plain pointer for the tests to script. Ownership goes to the session
            // through the returned reference, so the pointer must not be used once the session is
            // gone.
            database = db;
            return held;
        };
        session->GetSchemas();
        schema->SetSession(session.get());
        // Cleared first, so that a session which makes no database leaves null here and not a
        // pointer to the previous session's database. The database tests assert on it before use.
        database = nullptr;
        session->GetDatabase();
        if (database) database->SetSession(session.get());
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        // The connection outlives a change of schema but the session does not, so a recorder left
        // from an earlier call is dropped and a new one is bound to the new session. Recording
        // starts here so that Recorded() has statements to read.
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get(), session.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
    }
    // Registers a window for deletion in TearDown and hands it back, so it can wrap the creating
    // call. If that call throws, nothing is registered, because the argument is evaluated before
    // the body runs.
    template <class T>
    T* Keep(T* window) {
        windows << QPointer<QWidget>(window);
        return window;
    }
    TfrmEditException* OpenExceptions(IKLR_SchemaObject* object = nullptr) {
        return Keep(TfrmEditException::Create(nullptr, schema, session->GetSchemas(), object));
    }
    // Gives the keys of the confirmations asked so far, oldest first. Other kinds of request, such
    // as dialogs or the plain "No modifications made." message, are left out, so an empty result
    // does not mean that nothing was shown.
    QStringList Keys() const {
        QStringList r;
        for (const auto& a : prompter.Requests())
            if (a.kind == KPromptRequest::Confirmation) r << a.value;
        return r;
    }
    QStringList Dialogs() const {
        QStringList r;
        for (const auto& a : prompter.Requests())
            if (a.kind == KPromptRequest::Dialog) r << a.dialogClass;
        return r;
    }
    // Reduces the replay's log to the texts of executed statements and the words commit and
    // rollback, in the order they happened. Opening a window may reach the server too, so tests
    // clear the log just before the action they measure.
    QStringList Executed() const {
        QStringList r;
        for (const klrreplay::Call& c : replay->Log())
            if (c.Kind == QLatin1String("execute") || c.Kind == QLatin1String("commit") || c.Kind == QLatin1String("rollback"))
                r << (c.Kind == QLatin1String("execute") ? c.Sql : c.Kind);
        return r;
    }
    // Unlike Executed(), this reads what the recorder kept for the connection. Statements of a
    // save that was rolled back appear in Executed() but not here.
    QStringList Recorded() const { return RecorderManager()->StatementList(connection.get()).Lines(); }
    // The scripted objects put their own name in place of %NAME%, so an object named ONLY is
    // dropped with DROP EXCEPTION ONLY. The drop statement is set on every script made here, also
    // when the create and alter lists are empty.
    static TScript Script(const QStringList& create, const QStringList& alter = {}) {
        TScript s;
        s.Create = create;
        s.Alter = alter;
        s.Drop = QStringLiteral("DROP EXCEPTION %NAME%");
        return s;
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    IPtr<klrtest::TTestDatabaseSession> session;
    // Not owned through this pointer. It names the schema of the latest MakeSchema call, and
    // options changed through it count for the windows and dialogs opened afterwards.
    fake::TFakeSchema* schema = nullptr;
    edtest::TScriptedDatabase* database = nullptr;
    edtest::TScriptedFactory factory;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    // Guarded pointers, because a test may delete a window itself before TearDown walks the list.
    QList<QPointer<QWidget>> windows;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The DDL frame and the statement list

TEST_F(ObjectEditors, TheDDLFrameShowsOneEmptyLineForAnEmptyListAndOrdersTheModificationsTab) {
    auto* frame = KLR_CreateForm<TfrmDDLFrame>(nullptr, schema);
    std::unique_ptr<TfrmDDLFrame> hold(frame);
    EXPECT_EQ(frame->tsDDL->tabText(0), QStringLiteral("Complete"));
    EXPECT_EQ(frame->tsDDL->tabText(1), QStringLiteral("Modifications"));
    auto* object = new edtest::TScriptedException;
    // Scripted objects are released with FreeObject, so the smart pointer gets it as its deleter
    // in place of plain delete.
    std::unique_ptr<TObject, void (*)(TObject*)> own(object, FreeObject);
    object->SetName(QStringLiteral("OWN"));
    object->Loaded();
    frame->SetObject(object);
    // The displayed text ends in a line break, which reads back as a last empty line. An object
    // without statements therefore gives one empty string, and every filled list expected below
    // ends with one as well.
    frame->RefreshDDL();
    EXPECT_EQ(frame->Lines(), QStringList{QString()});

    object->Script = Script({QStringLiteral("CREATE OWN")}, {QStringLiteral("ALTER OWN")});
    object->Changed();
    TKLR_InterfaceList subs(otException);
    // Loaded() must come before the state callback: it marks the object as saved and unchanged,
    // and would wipe a new, changed or deleted mark set earlier. The callback for CLEAN1 does
    // nothing, which leaves that object in the loaded state.
    auto sub = [&](const QString& name, const std::function<void(edtest::TScriptedException*)>& state) {
        auto* s = new edtest::TScriptedException;
        s->SetName(name);
        s->Script = Script({QStringLiteral("CREATE ") + name}, {QStringLiteral("ALTER ") + name});
        s->Loaded();
        state(s);
        subs.Add(s);
    };
    sub(QStringLiteral("NEW1"), [](auto* s) { s->New(); });
    sub(QStringLiteral("CHANGED1"), [](auto* s) { s->Changed(); });
    sub(QStringLiteral("CLEAN1"), [](auto*) {});
    sub(QStringLiteral("GONE1"), [](auto* s) { s->MarkDelete(); });
    frame->AddSubObjectList(&subs);
    // CLEAN1 must be missing from the result, since it has nothing to save. NEW1 appears by its
    // create script and CHANGED1 by its alter script. The scripted object answers with its alter
    // script when it is marked deleted too, hence ALTER GONE1 and no drop statement.
    frame->ShowDDL(1);
    // Deleted sub-objects first, then the object's own changes, then changed and new ones
    EXPECT_EQ(frame->Lines(), (QStringList{QStringLiteral("ALTER GONE1"), QStringLiteral("ALTER OWN"), QStringLiteral("CREATE NEW1"),
                                           QStringLiteral("ALTER CHANGED1"), QString()}));
    // Tab 0 without ShowSubObjects: the object's own DDL only, the setting on or not
    Settings().SettingByName(QStringLiteral("TableEditorShowDDLForSubObjects")).SetAsBoolean(true);
    frame->ShowDDL(0);
    EXPECT_EQ(frame->Lines(), (QStringList{QStringLiteral("CREATE OWN"), QString()}));
    // The setting was already on for the call above and made no difference. Sub-objects join the
    // complete DDL only when this flag of the frame is set too, and then the text grows from two
    // lines to six.
    frame->ShowSubObjects = true;
    frame->ShowDDL(0);
    EXPECT_EQ(frame->Lines().size(), 6);
    // No tab has this index. The memo is then left with no lines at all, unlike an empty statement
    // list, which still shows one empty line.
    frame->ShowDDL(7);
    EXPECT_TRUE(frame->Lines().isEmpty());
    // The list was filled with objects made by new, so they are destroyed here; otherwise the
    // count of live objects in TearDown would not reach zero.
    DestroyItems(&subs);
}

// The Modifications tab lists what the next save runs: nothing for an object saved (loaded) and
// unchanged. AsRun shows the statements as a save sends them (not in their script form), each
// ended by ";": for every object, or for new ones only
TEST_F(ObjectEditors, TheModificationsTabIsEmptyForASavedObjectAndAsRunShowsTheStatementsTheSaveSends) {
    auto* frame = KLR_CreateForm<TfrmDDLFrame>(nullptr, schema);
    std::unique_ptr<TfrmDDLFrame> hold(frame);
    auto* object = new edtest::TScriptedException;
    std::unique_ptr<TObject, void (*)(TObject*)> own(object, FreeObject);
    object->SetName(QStringLiteral("OWN"));
    object->Script = Script({QStringLiteral("CREATE OWN")}, {QStringLiteral("ALTER OWN")});
    // The suffix makes the two forms easy to tell apart: it appears in the script form only, so a
    // line that carries it cannot have come from the form sent to the server.
    object->Script.ScriptSuffix = QStringLiteral(" /* in a script */");
    object->Loaded();
    frame->SetObject(object);
    // The rows run in order on one object and one frame, so each state is entered from the one
    // before. The row named saved, for example, checks that the Modifications tab becomes empty
    // again after the changed row filled it.
    struct Case {
        const char* what;
        std::function<void()> state;
        TfrmDDLFrame::TAsRun asRun;
        QStringList complete;
        QStringList modifications;
    };
    using A = TfrmDDLFrame::TAsRun;
    const QString script = QStringLiteral(" /* in a script */");
    // NewObjects decides by the state of the object. A loaded object still shows its script form,
    // CREATE OWN with the suffix, while a new one shows CREATE OWN; as it will be sent. A new
    // object has the same text on both tabs, because its next save runs the create script.
    const Case cases[] = {
        {"loaded", [&] { object->Loaded(); }, A::Never, {"CREATE OWN" + script, ""}, {""}},
        {"changed", [&] { object->Changed(); }, A::Never, {"CREATE OWN" + script, ""}, {"ALTER OWN" + script, ""}},
        {"saved", [&] { object->Loaded(); }, A::Never, {"CREATE OWN" + script, ""}, {""}},
        {"changed, as run", [&] { object->Changed(); }, A::Always, {"CREATE OWN;", ""}, {"ALTER OWN;", ""}},
        {"saved, as run", [&] { object->Loaded(); }, A::Always, {"CREATE OWN;", ""}, {""}},
        {"loaded, new ones as run", [&] { object->Loaded(); }, A::NewObjects, {"CREATE OWN" + script, ""}, {""}},
        {"new, new ones as run", [&] { object->New(); }, A::NewObjects, {"CREATE OWN;", ""}, {"CREATE OWN;", ""}},
        {"new", [&] { object->New(); }, A::Never, {"CREATE OWN" + script, ""}, {"CREATE OWN" + script, ""}},
    };
    for (const Case& c : cases) {
        c.state();
        frame->AsRun = c.asRun;
        frame->ShowDDL(0);
        EXPECT_EQ(frame->Lines(), c.complete) << c.what;
        frame->ShowDDL(1);
        EXPECT_EQ(frame->Lines(), c.modifications) << c.what;
    }
    // A statement ended already keeps its one terminator
    object->Script = Script({QStringLiteral("CREATE OWN;")});
    frame->AsRun = A::Always;
    frame->ShowDDL(0);
    EXPECT_EQ(frame->Lines(), (QStringList{QStringLiteral("CREATE OWN;"), QString()}));
}

TEST_F(ObjectEditors, TheDDLPageAndTheStatementListShowPasswordsMasked) {
    TDDLList list;
    // This item has no display text of its own, so the password has to be masked in the SQL
    // itself. The next item brings a display text, which is shown exactly as given.
    list.Add(new TDDLItem(QStringLiteral("Create User"), QStringLiteral("CREATE USER BOB PASSWORD 'secret1';")));
    auto* shown = new TDDLItem(QStringLiteral("Alter User"), QStringLiteral("ALTER USER BOB PASSWORD 'secret2';"));
    shown->DisplaySQL = QStringLiteral("ALTER USER BOB PASSWORD '<hidden>';");
    list.Add(shown);
    // The mask is eight asterisks although secret1 has seven characters, so it does not follow the
    // length of the password.
    EXPECT_EQ(KLR_DDLDisplayText(list[0]), QStringLiteral("CREATE USER BOB PASSWORD '********';"));
    EXPECT_EQ(KLR_DDLDisplayText(list[1]), shown->DisplaySQL);

    auto* dialog = KLR_CreateForm<TfrmDDLList>(nullptr);
    std::unique_ptr<TfrmDDLList> hold(dialog);
    dialog->SetList(&list);
    // ShowModal does not return until the dialog is answered, so the answer has to be queued
    // beforehand.
    prompter.Push(Answer(mrOk));
    dialog->ShowModal();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Executing Statements"));
    EXPECT_EQ(dialog->grdList->rowCount(), 2);
    // Row numbers start at 1
    EXPECT_EQ(dialog->grdList->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->grdList->item(1, 1)->text(), QStringLiteral("Alter User"));
    EXPECT_FALSE(dialog->memStatement->text().contains(QLatin1String("secret1")));
    // The argument counts from 1 like the row numbers in the grid: 2 selects the second statement,
    // which the grid itself holds in row 1.
    dialog->grdListCellChanged(2);
    EXPECT_EQ(dialog->memStatement->text(), shown->DisplaySQL);
    // The list does not own its items by itself, so they are freed explicitly. The pointer to the
    // second item is dead from here on.
    list.FreeItems();

    // An empty list: an empty grid and memo, and OK still answers true
    TDDLList empty;
    prompter.Push(Answer(mrOk));
    EXPECT_TRUE(TfrmDDLList::Execute(&empty));
    prompter.Push(Answer(mrCancel));
    EXPECT_FALSE(TfrmDDLList::Execute(&empty));
}

// ---------------------------------------------------------------------------------------------
// The extract-options dialogs

TEST_F(ObjectEditors, TheOptionBitsAreTheOrdinalsOfTheBuiltEnumeration) {
    // An option's bit is 1 shifted left by its position in the enumeration: meoModified at
    // position 3 gives 8, meoPrimaryKeyConstraint at 9 gives 512 and meoNoSchema at 14 gives
    // 16384. Inserting or moving an enumerator shifts the bits of those behind it and fails here.
    const struct {
        TMetadataExtractOption option;
        uint64_t bit;
    } bits[] = {{meoDrop, 1},   {meoComments, 2}, {meoModified, 8},  {meoObjectDescription, 16},
                {meoScript, 32}, {meoGrants, 64},  {meoPrimaryKeyConstraint, 512}, {meoNoSchema, 16384}};
    for (const auto& b : bits) EXPECT_EQ(TMetadataExtractOptions{b.option}.Bits(), b.bit) << int(b.option);
}

TEST_F(ObjectEditors, TheExtractOptionsEnableTheirBoxesByKindAndServer) {
    // The first two flags are what the server offers and the other five are the boxes expected to
    // be enabled. The two view rows share a kind and differ only in the server, so they show that
    // the trigger box, and with it the All box, depends on both.
    struct Case {
        const char* name;
        std::function<TKLR_SchemaObject*()> make;
        bool multipleSchemas, triggersOnViews;
        bool schemaName, indices, constraints, triggers, all;
    };
    const Case cases[] = {
        {"table", [] { return new fake::TFakeTable; }, false, false, false, true, true, true, true},
        {"view without triggers on views", [] { return new fake::TFakeView; }, false, false, false, false, false, false, false},
        {"view with triggers on views", [] { return new fake::TFakeView; }, true, true, true, false, false, true, true},
        {"procedure", [] { return new fake::TFakeProcedure; }, true, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        schema->Options().MultipleSchemas = c.multipleSchemas;
        // The whole feature set is replaced, so what the fixture switched on is gone as well. Both
        // options are set before the dialog is made, and the object is declared before the dialog
        // so that it is destroyed after it.
        schema->Options().Features = c.triggersOnViews ? KSet<TKLR_Feature>{feTriggersOnViews} : KSet<TKLR_Feature>{};
        TKLR_SchemaObject* object = c.make();
        std::unique_ptr<TObject, void (*)(TObject*)> own(object, FreeObject);
        object->SetSchema(schema);
        std::unique_ptr<TfrmExtractOptions> d(KLR_CreateForm<TfrmExtractOptions>(nullptr, object));
        EXPECT_EQ(d->cbIncludeSchemaName->isEnabled(), c.schemaName) << c.name;
        EXPECT_EQ(d->cbIncludeIndices->isEnabled(), c.indices) << c.name;
        EXPECT_EQ(d->cbIncludeConstraints->isEnabled(), c.constraints) << c.name;
        EXPECT_EQ(d->cbIncludeTriggers->isEnabled(), c.triggers) << c.name;
        EXPECT_EQ(d->cbAllSubObjects->isEnabled(), c.all) << c.name;
        // Without multiple schemas the schema name is never in the DDL
        TMetadataSelection lists;
        InitLists(lists);
        // Checking from code works on a disabled box too, so the box is checked in all four rows.
        // For the table and the first view the result still contains meoNoSchema, which shows that
        // the server's ability decides there and not the check mark.
        d->cbIncludeSchemaName->setChecked(true);
        const TMetadataExtractOptions options = d->GetExtractOptions(lists, object);
        EXPECT_EQ(options.Contains(meoNoSchema), !c.schemaName) << c.name;
        EXPECT_TRUE(options.Contains(meoScript));
        FreeLists(lists);
    }
}

TEST_F(ObjectEditors, AllFollowsTheSubObjectBoxesAndAlwaysShowIsKeptOnlyOnOK) {
    auto* table = new fake::TFakeTable;
    std::unique_ptr<TObject, void (*)(TObject*)> own(table, FreeObject);
    table->SetSchema(schema);
    // Makes the trigger box a disabled one, so that the click on All below has both enabled and
    // disabled boxes to deal with.
    schema->Options().UnsupportedTypes = {otTrigger};
    std::unique_ptr<TfrmExtractOptions> d(KLR_CreateForm<TfrmExtractOptions>(nullptr, table));
    EXPECT_FALSE(d->cbAlwaysShowDialog->isChecked());
    d->cbAllSubObjects->click();
    EXPECT_TRUE(d->cbIncludeIndices->isChecked());
    EXPECT_TRUE(d->cbIncludeConstraints->isChecked());
    // A disabled box is not set by All
    EXPECT_FALSE(d->cbIncludeTriggers->isChecked());
    // Clearing one box after All had set it must clear All as well, since All may stay checked
    // only while the boxes it stands for are.
    d->cbIncludeIndices->click();
    EXPECT_FALSE(d->cbAllSubObjects->isChecked());

    // The box stays checked across both runs of the dialog. Cancel must leave the stored setting
    // at 0, and only the second run, closed with OK, may write 1.
    d->cbAlwaysShowDialog->setChecked(true);
    prompter.Push(Answer(mrCancel));
    EXPECT_EQ(d->Execute(), mrCancel);
    EXPECT_EQ(Settings().SettingByName(QStringLiteral("NavExtractDDLShowOptions")).GetAsString(), QStringLiteral("0"));
    prompter.Push(Answer(mrOk));
    EXPECT_EQ(d->Execute(), mrOk);
    EXPECT_EQ(Settings().SettingByName(QStringLiteral("NavExtractDDLShowOptions")).GetAsString(), QStringLiteral("1"));
    // A new dialog starts from the setting
    std::unique_ptr<TfrmExtractOptions> again(KLR_CreateForm<TfrmExtractOptions>(nullptr, table));
    EXPECT_TRUE(again->cbAlwaysShowDialog->isChecked());
}

TEST_F(ObjectEditors, CheckingAllInTheTableDialogChecksDisabledBoxesWhichAddNothing) {
    schema->Options().UnsupportedTypes = {otTrigger, otDomain};
    schema->Options().UnsupportedConstraints = {ctCheckConstraint, ctForeignKeyConstraint};
    auto* table = new fake::TFakeTable;
    std::unique_ptr<TObject, void (*)(TObject*)> own(table, FreeObject);
    table->SetName(QStringLiteral("T"));
    table->SetSchema(schema);
    table->New();
    std::unique_ptr<TfrmTableExtractOptions> d(KLR_CreateForm<TfrmTableExtractOptions>(nullptr, schema));
    EXPECT_FALSE(d->cbTriggers->isEnabled());
    EXPECT_FALSE(d->cbCheckConstraints->isEnabled());
    // Here the All box also checks the disabled boxes, unlike in the other dialog. What keeps them
    // out of the result is that the options are gathered for supported kinds only, so the lists
    // below must stay missing or empty although the boxes are checked.
    d->cbAll->click();
    EXPECT_TRUE(d->cbTriggers->isChecked());
    EXPECT_TRUE(d->cbForeignKeys->isChecked());
    TMetadataSelection lists;
    InitLists(lists);
    const TMetadataExtractOptions options = d->GetExtractOptions(schema, table, lists);
    EXPECT_TRUE(options.Contains(meoPrimaryKeyConstraint));
    // Asserted before the count is read, because an entry of the selection can be null when
    // nothing was gathered for its kind.
    ASSERT_TRUE(lists[otTable]);
    EXPECT_EQ(lists[otTable]->Count(), 1);
    // Disabled kinds: no lists made for them
    EXPECT_FALSE(lists[otTrigger] && lists[otTrigger]->Count() > 0);
    EXPECT_FALSE(lists[otDomain] && lists[otDomain]->Count() > 0);
    FreeLists(lists);
}

// ---------------------------------------------------------------------------------------------
// The schema-object editor

TEST_F(ObjectEditors, AnEditorOpensOnTheListedObjectWithItsKindsTextsAndNoSchemaBox) {
    // The two objects are listed in reverse alphabetical order, so that the check of the combo
    // box's first item can tell sorting from the order of the list.
    edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("E_ONE"));
    edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("A_TWO"));
    IKLR_SchemaObject* one = Supports<IKLR_SchemaObject>(schema->GetExceptions()->ByName(QStringLiteral("E_ONE"), QString(), false));
    TfrmEditException* e = OpenExceptions(one);
    // The prefix "Exception Editor: " is 18 characters long with its trailing blank. Only the
    // start and the end of the caption are checked; the part between them is left open.
    EXPECT_EQ(e->GetCaption().left(18), QStringLiteral("Exception Editor: "));
    EXPECT_TRUE(e->GetCaption().endsWith(QStringLiteral(" [E_ONE]")));
    EXPECT_EQ(e->ToolbarsKeyName(), QStringLiteral("ExceptionEditor"));
    EXPECT_EQ(e->cbObjects->count(), 2);
    EXPECT_EQ(e->cbObjects->itemText(0), QStringLiteral("A_TWO"));  // sorted
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("E_ONE"));
    // The window edits a copy, never the listed object
    ASSERT_TRUE(e->CurrentObject());
    EXPECT_NE(e->CurrentObject()->GetImplementor(), one->GetImplementor());
    EXPECT_EQ(e->aNewObject->toolTip(), QStringLiteral("New Exception"));
    EXPECT_EQ(e->aSaveObject->toolTip(), QStringLiteral("Alter/Create Exception"));
    EXPECT_TRUE(e->aDropObject->isEnabled());
    // No schema box on a server without several schemas, so the schema list is not read
    EXPECT_EQ(e->cbSchema->count(), 0);
    EXPECT_FALSE(e->cbSchema->isVisibleTo(e));
    EXPECT_EQ(gui->Log.first(), QStringLiteral("30:Create"));

    // Switched on only after the first window was opened, so the second window is the one that has
    // to fill its schema box.
    schema->Options().MultipleSchemas = true;
    TfrmEditException* multi = OpenExceptions(nullptr);
    EXPECT_EQ(multi->cbSchema->count(), 1);
    EXPECT_EQ(multi->cbSchema->currentText(), QStringLiteral("FAKE"));
    // Without an object the page is off and nothing is selected
    EXPECT_FALSE(multi->CurrentObject());
    EXPECT_TRUE(gui->Log.contains(QStringLiteral("30:DisableGUI")));
    EXPECT_FALSE(multi->aSaveObject->isEnabled());
}

TEST_F(ObjectEditors, TheCurrentObjectHasOneSetterThatRefusesAnyOtherChange) {
    edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("E_ONE"));
    TfrmEditException* e = OpenExceptions(nullptr);
    e->cbObjects->setCurrentIndex(0);
    ASSERT_TRUE(e->CurrentObject());
    // The setter cannot be called from outside the class. A derived class may form a pointer to
    // the inherited member, and that pointer can then be applied to a window that is no TPeek. No
    // TPeek object is ever made.
    struct TPeek : TfrmEditException {
        static void Set(TfrmEditException* w, IKLR_BaseInterface* o) { (w->*(&TPeek::SetCurrentObject))(o); }
    };
    try {
        TPeek::Set(e, nullptr);
        FAIL() << "nil accepted for an existing object";
    } catch (const Exception& x) {
        // The failed assertion arrives as an ordinary exception whose text names the source unit,
        // so both parts are looked for. FAIL above returns from the test and does not throw, so it
        // cannot end up in this handler.
        EXPECT_TRUE(x.Message().contains(QLatin1String("Assertion failure"))) << x.Message().toStdString();
        EXPECT_TRUE(x.Message().contains(QLatin1String("fIBSSchemaObjectEditorForm"))) << x.Message().toStdString();
    }
}

TEST_F(ObjectEditors, ANewObjectIsCreatedInOrderRecordedAndComesBackAsAFreshExistingCopy) {
    // The hook runs for each object the factory makes, so the new exception already has its script
    // when the editor first shows it. The name is still open then, which is why the statements
    // carry %NAME%.
    factory.OnCreate = [](IKLR_BaseInterface* o) {
        auto* x = static_cast<edtest::TScriptedException*>(o->GetImplementor());
        x->Script = Script({QStringLiteral("CREATE EXCEPTION %NAME% 'one'"), QStringLiteral("GRANT X TO %NAME%")});
        x->Script.DescriptionSQL = QStringLiteral("UPDATE T SET D = :klr_idesc WHERE N = '%NAME%'");
        // what the editors show of the first statement in its place (a password masked)
        x->Script.Display = QStringList{QStringLiteral("CREATE EXCEPTION E_NEW '<hidden>'")};
    };
    TfrmEditException* e = Keep(TfrmEditException::CreateNew(nullptr, schema, session->GetSchemas()));
    ASSERT_TRUE(e->CurrentObject() && e->CurrentObject()->IsNew());
    EXPECT_TRUE(e->NamingNewObject());
    EXPECT_FALSE(e->aNewObject->isEnabled());
    e->cbObjects->setEditText(QStringLiteral("E_NEW"));
    EXPECT_EQ(e->CurrentObject()->GetName(), QStringLiteral("E_NEW"));
    EXPECT_TRUE(e->GetCaption().endsWith(QStringLiteral("[E_NEW]")));
    // Quotes, a line break and letters outside ASCII would each be damaged if the text were pasted
    // into the SQL or sent in a narrower encoding.
    e->memDescription->setPlainText(QStringLiteral("It's \"new\"\nÜnïcødé"));
    replay->ClearLog();
    e->aSaveObject->trigger();
    EXPECT_EQ(Keys(), QStringList{QStringLiteral("editor.Exception.createnew")});
    // The question showed the statements that then ran, by their display texts
    QString question;
    for (const auto& a : prompter.Requests())
        if (a.kind == KPromptRequest::Confirmation) question = a.text;
    // The statements begin after the first blank line of the question. Only the first one has a
    // display text, so it reads '<hidden>' here while the server gets 'one' below; the other two
    // are shown as they run.
    EXPECT_EQ(question.section(QStringLiteral("\n\n"), 1).toStdString(),
              "CREATE EXCEPTION E_NEW '<hidden>';\nGRANT X TO E_NEW;\nUPDATE T SET D = :klr_idesc WHERE N = 'E_NEW';");
    EXPECT_EQ(Executed(), (QStringList{QStringLiteral("CREATE EXCEPTION E_NEW 'one'"), QStringLiteral("GRANT X TO E_NEW"),
                                       QStringLiteral("UPDATE T SET D = :klr_idesc WHERE N = 'E_NEW'"),
                                       QStringLiteral("commit")}));
    // The description went as the UTF-8 bytes of the text
    bool bound = false;
    for (const klrreplay::Call& c : replay->Log())
        for (const auto& p : c.Params)
            if (p.first.compare(QLatin1String("klr_idesc"), Qt::CaseInsensitive) == 0) {
                bound = true;
                EXPECT_EQ(p.second.toByteArray(), QStringLiteral("It's \"new\"\nÜnïcødé").toUtf8());
            }
    EXPECT_TRUE(bound);
    // All three statements that ran name E_NEW, but the recorder holds only two lines with that
    // name.
    EXPECT_EQ(Recorded().filter(QStringLiteral("E_NEW")).size(), 2);
    // In the schema, and shown again as a fresh copy of the listed object
    IKLR_BaseInterface* listed = schema->GetExceptions()->ByName(QStringLiteral("E_NEW"), QString(), false);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(e->CurrentObject());
    EXPECT_NE(e->CurrentObject()->GetImplementor(), listed->GetImplementor());
    EXPECT_FALSE(e->CurrentObject()->IsNew());
    EXPECT_FALSE(e->NamingNewObject());
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("E_NEW"));
    EXPECT_TRUE(e->aNewObject->isEnabled());
}

TEST_F(ObjectEditors, ARefusedStatementInTheMiddleCommitsNothingAndKeepsTheWindowChanged) {
    edtest::Listed<edtest::TScriptedException>(
        schema, QStringLiteral("E_ONE"),
        Script({}, {QStringLiteral("ALTER ONE"), QStringLiteral("ALTER TWO"), QStringLiteral("ALTER THREE")}));
    // The reply is bound to the text ALTER TWO, so the first statement succeeds and the third must
    // never be sent.
    klrreplay::Reply refused;
    refused.Errors = {QStringLiteral("unsuccessful metadata update")};
    replay->OnSql(QStringLiteral("ALTER TWO"), refused);
    TfrmEditException* e = OpenExceptions(Supports<IKLR_SchemaObject>(schema->GetExceptions()->Get(0)));
    // Setting the message is what marks the copy as changed. Without it the save would find
    // nothing to do and would ask nothing.
    static_cast<edtest::TScriptedException*>(e->CurrentObject()->GetImplementor())->SetMessage(QStringLiteral("x"));
    replay->ClearLog();
    prompter.Push(Answer(mrYes));  // alter
    prompter.Push(Answer(mrOk));   // the messages window with the server's error
    e->aSaveObject->trigger();
    EXPECT_EQ(Executed(), (QStringList{QStringLiteral("ALTER ONE"), QStringLiteral("ALTER TWO"), QStringLiteral("rollback")}));
    EXPECT_EQ(Dialogs(), QStringList{QStringLiteral("TfrmMessage")});
    EXPECT_TRUE(e->CurrentObject()->IsChanged());
    EXPECT_TRUE(Recorded().isEmpty());
    // A second save runs all three
    replay->Reset();
    replay->SetStrict(false);
    replay->ClearLog();
    e->aSaveObject->trigger();
    EXPECT_EQ(Executed(), (QStringList{QStringLiteral("ALTER ONE"), QStringLiteral("ALTER TWO"), QStringLiteral("ALTER THREE"),
                                       QStringLiteral("commit")}));
    EXPECT_EQ(Recorded().filter(QStringLiteral("ALTER")).size(), 3);
    EXPECT_FALSE(e->CurrentObject()->IsChanged());
}

// Servers that commit each DDL statement at once: the statements already run are undone by
// their recovery statements, last first, and the first error is the one shown
TEST_F(ObjectEditors, AStatementRefusedAfterDropsRunsTheRecoveryOfThoseRunLastFirst) {
    TScript script = Script({}, {QStringLiteral("DROP ONE"), QStringLiteral("DROP TWO"), QStringLiteral("CREATE ONE"), QStringLiteral("CREATE TWO")});
    // Recovery statements pair with the script by position: RESTORE ONE undoes DROP ONE and
    // RESTORE TWO undoes DROP TWO. CREATE ONE is the one refused, so it has nothing to undo, and
    // walking back from it gives RESTORE TWO and then RESTORE ONE.
    script.Recovery = {QStringLiteral("RESTORE ONE"), QStringLiteral("RESTORE TWO")};
    edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("E_ONE"), script);
    klrreplay::Reply refused;
    refused.Errors = {QStringLiteral("syntax error in CREATE ONE")};
    replay->OnSql(QStringLiteral("CREATE ONE"), refused);
    klrreplay::Reply restoreRefused;
    restoreRefused.Errors = {QStringLiteral("restore refused")};
    replay->OnSql(QStringLiteral("RESTORE TWO"), restoreRefused);
    TfrmEditException* e = OpenExceptions(Supports<IKLR_SchemaObject>(schema->GetExceptions()->Get(0)));
    static_cast<edtest::TScriptedException*>(e->CurrentObject()->GetImplementor())->SetMessage(QStringLiteral("x"));
    replay->ClearLog();
    prompter.Push(Answer(mrYes));  // alter
    prompter.Push(Answer(mrOk));   // the messages window with the server's error
    e->aSaveObject->trigger();
    // A refused recovery statement does not stop the ones before it
    EXPECT_EQ(Executed(), (QStringList{QStringLiteral("DROP ONE"), QStringLiteral("DROP TWO"), QStringLiteral("CREATE ONE"),
                                       QStringLiteral("RESTORE TWO"), QStringLiteral("RESTORE ONE"), QStringLiteral("rollback")}));
    // Two statements were refused, the create and one restore, yet a single messages window is
    // expected.
    EXPECT_EQ(Dialogs(), QStringList{QStringLiteral("TfrmMessage")});
    EXPECT_TRUE(e->CurrentObject()->IsChanged());
    EXPECT_TRUE(Recorded().isEmpty());
}

TEST_F(ObjectEditors, SavingAnUnchangedObjectRunsNothingAndABlankDescriptionStatementRunsNothing) {
    auto* listed = edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("E_ONE"), Script({}, {QStringLiteral("ALTER E_ONE")}));
    TfrmEditException* e = OpenExceptions(listed);
    replay->ClearLog();
    e->aSaveObject->trigger();
    // An assertion that ends the test, because the next line reads the first request. The message
    // is not a confirmation, so Keys() would not show it.
    ASSERT_EQ(prompter.Requests().size(), 1u);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("No modifications made."));
    EXPECT_TRUE(Executed().isEmpty());
    // Changed, with no description statement: the DDL only
    e->memDescription->setPlainText(QStringLiteral("changed"));
    ASSERT_TRUE(e->CurrentObject()->IsChanged());
    e->aSaveObject->trigger();
    EXPECT_EQ(Executed(), (QStringList{QStringLiteral("ALTER E_ONE"), QStringLiteral("commit")}));
}

TEST_F(ObjectEditors, TheSavePromptOfAnotherSelectionActsByItsAnswer) {
    struct Case {
        const char* name;
        // The number of answers follows the number of prompts: with No or Cancel nothing is saved
        // and no messages window comes up, so one answer is enough.
        std::vector<int> answers;  // the prompt, then the messages window when it shows
        bool saved, moved;
    };
    const Case cases[] = {
        {"Yes", {mrYes, mrOk}, true, true},
        {"Yes with the messages window refused", {mrYes, mrCancel}, false, false},
        {"No", {mrNo}, false, true},
        {"Cancel", {mrCancel}, false, false},
    };
    for (const Case& c : cases) {
        // The windows of the previous row are bound to its schema and hold copies from it, so they
        // must be gone before MakeSchema replaces that schema.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        MakeSchema(stFirebird);
        auto* a = edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("A"), Script({}, {QStringLiteral("ALTER A")}));
        // The warning brings up the messages window during the save although the server refuses
        // nothing. Cancelling that window stops the save before ALTER A is sent, and the selection
        // stays on A.
        a->SaveWarnings = {{mlWarning, QStringLiteral("a warning")}};
        edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("B"));
        TfrmEditException* e = OpenExceptions(a);
        static_cast<edtest::TScriptedException*>(e->CurrentObject()->GetImplementor())->SetMessage(QStringLiteral("m"));
        replay->ClearLog();
        for (int answer : c.answers) prompter.Push(Answer(answer));
        // Choosing B in the combo box raises the prompt while A is still the changed object. When
        // the move is refused, the box has to go back to A, so its text and the current object are
        // both compared below.
        e->cbObjects->setCurrentIndex(e->cbObjects->findText(QStringLiteral("B")));
        EXPECT_EQ(Executed().contains(QStringLiteral("ALTER A")), c.saved) << c.name;
        EXPECT_EQ(e->cbObjects->currentText(), c.moved ? QStringLiteral("B") : QStringLiteral("A")) << c.name;
        ASSERT_TRUE(e->CurrentObject()) << c.name;
        EXPECT_EQ(e->CurrentObject()->GetName(), c.moved ? QStringLiteral("B") : QStringLiteral("A")) << c.name;
        EXPECT_EQ(Keys().value(0), QStringLiteral("editor.Exception.selectnew")) << c.name;
    }
}

TEST_F(ObjectEditors, TheAlterKeyOfAnExternalFunctionKeepsBlanksAndCapitals) {
    auto* udf = edtest::Listed<edtest::TScriptedUDF>(schema, QStringLiteral("F"), Script({}, {QStringLiteral("ALTER F")}));
    auto* e = Keep(TfrmEditUDF::Create(nullptr, schema, session->GetSchemas(), udf));
    // Marks the copy as changed directly, since only the wording and the key of the prompts matter
    // here.
    e->CurrentObject()->Changed();
    prompter.Push(Answer(mrNo));
    e->aSaveObject->trigger();
    EXPECT_EQ(Keys(), QStringList{QStringLiteral("editor.External Function.alter")});
    EXPECT_TRUE(prompter.Requests()[0].text.startsWith(QStringLiteral("Alter External Function F?")));
    // Closing with changes asks under the schema's type name
    prompter.Push(Answer(mrCancel));
    EXPECT_FALSE(e->CloseQuery());
    EXPECT_EQ(Keys().last(), QStringLiteral("editor.External Function.close"));
}

TEST_F(ObjectEditors, DroppingTheLastObjectLeavesOnlyNewAndCancellingANewObjectSelectsNothing) {
    auto* only = edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("ONLY"), Script({}));
    TfrmEditException* e = OpenExceptions(only);
    replay->ClearLog();
    // No answer was pushed, so the question takes the road that drops. The object has to leave the
    // schema's list and the combo box together, and each action that needs an object must go off.
    e->aDropObject->trigger();
    EXPECT_EQ(Keys(), QStringList{QStringLiteral("editor.Exception.drop")});
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Drop Exception \"ONLY\"?"));
    EXPECT_EQ(Executed(), (QStringList{QStringLiteral("DROP EXCEPTION ONLY"), QStringLiteral("commit")}));
    EXPECT_EQ(Recorded().filter(QStringLiteral("DROP EXCEPTION ONLY")).size(), 1);
    EXPECT_EQ(schema->GetExceptions()->Count(), 0);
    EXPECT_EQ(e->cbObjects->count(), 0);
    EXPECT_FALSE(e->CurrentObject());
    EXPECT_TRUE(e->aNewObject->isEnabled());
    EXPECT_FALSE(e->aSaveObject->isEnabled());
    EXPECT_FALSE(e->aDropObject->isEnabled());
    EXPECT_FALSE(e->aExtractObjectDDL->isEnabled());

    e->aNewObject->trigger();
    ASSERT_TRUE(e->CurrentObject());
    // The same action has a second meaning for an object that was never saved: it discards the new
    // object and asks under the cancelnew key, not the drop key.
    e->aDropObject->trigger();
    EXPECT_EQ(Keys().last(), QStringLiteral("editor.Exception.cancelnew"));
    EXPECT_FALSE(e->CurrentObject());
    EXPECT_EQ(e->cbObjects->currentIndex(), -1);
    EXPECT_FALSE(e->NamingNewObject());
}

TEST_F(ObjectEditors, AChangedCopyModifiedElsewhereAsksAfterTheListsDispatch) {
    auto* listed = edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("A"), Script({}, {QStringLiteral("ALTER A")}));
    TfrmEditException* e = OpenExceptions(listed);
    // Kept to compare identity later. It stays valid while the user's copy is kept, which is after
    // the Cancel; the No further down replaces that copy, so it must not be read after that.
    auto* mine = static_cast<edtest::TScriptedException*>(e->CurrentObject()->GetImplementor());
    mine->SetMessage(QStringLiteral("mine"));
    // Another window saves its own copy
    auto* other = static_cast<edtest::TScriptedException*>(listed->Copy()->GetImplementor());
    other->SetMessage(QStringLiteral("theirs"));
    other->Loaded();
    prompter.Push(Answer(mrCancel));
    schema->ModifySchemaObject(other);
    // Nothing is asked inside the list's dispatch
    EXPECT_TRUE(Keys().isEmpty());
    // The question is put off to the message loop, so it appears only when pending messages are
    // run. Asking inside the notification would open a prompt while the list is still telling its
    // other listeners.
    TfrmMain::ProcessMessages();
    EXPECT_EQ(Keys(), QStringList{QStringLiteral("editor.Exception.selectnew")});
    // Cancel keeps the user's copy
    EXPECT_EQ(e->CurrentObject()->GetImplementor(), static_cast<TObject*>(mine));
    EXPECT_EQ(mine->Message, QStringLiteral("mine"));
    // No takes the new state
    auto* third = static_cast<edtest::TScriptedException*>(listed->Copy()->GetImplementor());
    third->SetMessage(QStringLiteral("third"));
    third->Loaded();
    prompter.Push(Answer(mrNo));
    schema->ModifySchemaObject(third);
    TfrmMain::ProcessMessages();
    ASSERT_TRUE(e->CurrentObject());
    EXPECT_EQ(static_cast<edtest::TScriptedException*>(e->CurrentObject()->GetImplementor())->Message, QStringLiteral("third"));
    // The test made these two copies itself and frees them itself; the list does not take them
    // over when an object is modified.
    FreeObject(other);
    FreeObject(third);
}

TEST_F(ObjectEditors, AnotherEditorOnANewObjectGetsItsOwnNewCopy) {
    TfrmEditException* e = Keep(TfrmEditException::CreateNew(nullptr, schema, session->GetSchemas()));
    e->cbObjects->setEditText(QStringLiteral("E_TWICE"));
    // The baseline is taken with the first window and its unsaved object in place, so the
    // difference below belongs to the second window alone.
    const int before = edtest::Alive();
    e->OpenAnotherEditor();
    TfrmEditException* second = nullptr;
    // The new window is not handed back here, so it is found among all widgets of the application.
    // It is registered afterwards, so that TearDown deletes it like the others.
    for (QWidget* w : QApplication::allWidgets())
            if (auto* x = qobject_cast<TfrmEditException*>(w); x && x != e) second = x;
    ASSERT_TRUE(second);
    Keep(second);
    // Its own copy, and the prototype the second window keeps for its pages
    EXPECT_EQ(edtest::Alive(), before + 2);
    ASSERT_TRUE(second->CurrentObject());
    EXPECT_NE(second->CurrentObject()->GetImplementor(), e->CurrentObject()->GetImplementor());
    EXPECT_TRUE(second->CurrentObject()->IsNew());
    EXPECT_EQ(second->CurrentObject()->GetName(), QStringLiteral("E_TWICE"));
    EXPECT_TRUE(second->NamingNewObject());
}

TEST_F(ObjectEditors, AKindWithoutAPageOpensNothingAndLeaksNothing) {
    // The test factory refuses the page with this number, which is the one the log shows for the
    // exception editor.
    gui->Declined = {30};
    const int alive = edtest::Alive();
    const int listeners = schema->GetExceptions()->ListenerCount();
    // Create throws before Keep can register a window, so TearDown could not clean up after it.
    // The failed window has to free its objects and leave the list's listeners by itself, which
    // the two counts check.
    try {
        Keep(TfrmEditException::Create(nullptr, schema, session->GetSchemas(), nullptr));
        FAIL() << "an editor without its page opened";
    } catch (const Exception& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("The Firebird server offers no editor page for Exception objects."));
    }
    EXPECT_EQ(edtest::Alive(), alive);
    EXPECT_EQ(schema->GetExceptions()->ListenerCount(), listeners);
}

TEST_F(ObjectEditors, CopiesAreFreedOnceThroughSelectNewCancelDropAndTheListsEnd) {
    edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("A"), Script({}));
    edtest::Listed<edtest::TScriptedException>(schema, QStringLiteral("B"), Script({}));
    const int listed = edtest::Alive();
    TfrmEditException* e = OpenExceptions(nullptr);
    // Each change of the selection replaces the window's copy, so six changes in a row show
    // whether an old copy is left behind or freed twice.
    for (int i = 0; i < 3; ++i) {
        e->cbObjects->setCurrentIndex(0);
        e->cbObjects->setCurrentIndex(1);
    }
    e->aNewObject->trigger();
    e->aDropObject->trigger();  // cancels the new object
    e->cbObjects->setCurrentIndex(e->cbObjects->findText(QStringLiteral("B")));
    e->aDropObject->trigger();
    EXPECT_EQ(schema->GetExceptions()->Count(), 1);
    // The list goes (a refresh from the database) while a changed copy is shown: the window is
    // empty and bound again
    e->cbObjects->setCurrentIndex(0);
    ASSERT_TRUE(e->CurrentObject());
    // Marked as changed so that the list disappears under unsaved work, the case in which a window
    // is most likely to hold on to its copy.
    e->CurrentObject()->Changed();
    schema->Clear();
    EXPECT_FALSE(e->CurrentObject());
    EXPECT_EQ(e->cbObjects->count(), 0);
    // Asking for the exceptions again makes the schema build a new list. The window must by then
    // be attached to that same list, or later changes would pass it by.
    schema->GetExceptions();
    EXPECT_EQ(e->ObjectList(), schema->GetExceptions());
    EXPECT_GT(e->OwnedObjectCount(), 0);
    // Deleted here and not in TearDown, so that the count can be checked at once. The listed
    // objects went with Clear() above, so nothing may remain.
    delete e;
    EXPECT_EQ(edtest::Alive(), 0) << "listed " << listed;
}

TEST_F(ObjectEditors, TheNameOfANewObjectIsLimitedAndUpperCasedByTheServersRules) {
    schema->Options().MaxIdentifierLength = 8;
    schema->Options().Features = {};  // no mixed-case identifiers
    TfrmEditException* e = Keep(TfrmEditException::CreateNew(nullptr, schema, session->GetSchemas()));
    QLineEdit* edit = e->cbObjects->lineEdit();
    ASSERT_TRUE(edit);
    edit->clear();
    // Real key events are sent, so the name passes through the line edit as a user's typing does.
    // Ten letters are typed with a limit of 8: abcdefghij is cut to abcdefgh and becomes ABCDEFGH,
    // because the server has no mixed-case identifiers.
    QTest::keyClicks(edit, QStringLiteral("abcdefghij"));
    EXPECT_EQ(e->CurrentObject()->GetName(), QStringLiteral("ABCDEFGH"));
}

// ---------------------------------------------------------------------------------------------
// Users

TEST_F(ObjectEditors, AUsersPrivilegesGoIntoANewUserAndAnUndroppableUserKeepsDropOff) {
    // Stands for a privileges page that writes into the object just before the save. If the window
    // saved first, or handed the page another object, the first name of the listed user would stay
    // without this text.
    gui->OnBeforeSave = [](int id, IKLR_BaseInterface* object) {
        if (id == 121 && object) static_cast<edtest::TScriptedUser*>(object->GetImplementor())->FirstName = QStringLiteral("granted");
    };
    factory.OnCreate = [](IKLR_BaseInterface* o) {
        static_cast<edtest::TScriptedUser*>(o->GetImplementor())->Script = Script({QStringLiteral("CREATE USER %NAME%")});
    };
    auto* e = Keep(TfrmEditUser::CreateNew(nullptr, schema, session->GetSchemas()));
    ASSERT_TRUE(e->PrivilegesPage());
    EXPECT_FALSE(e->pcObject->isTabVisible(e->pcObject->indexOf(e->tsDescription)));
    e->cbObjects->setEditText(QStringLiteral("NEWUSER"));
    e->aSaveObject->trigger();
    auto* saved = static_cast<edtest::TScriptedUser*>(schema->GetUsers()->Get(0)->GetImplementor());
    EXPECT_EQ(saved->FirstName, QStringLiteral("granted"));

    // The flag is set on the listed object, while the window still shows a copy taken earlier.
    // Clearing the selection and choosing the user again makes the window take a fresh copy that
    // carries the flag.
    saved->CanDrop = false;
    e->cbObjects->setCurrentIndex(-1);
    e->cbObjects->setCurrentIndex(0);
    EXPECT_TRUE(e->aSaveObject->isEnabled());
    EXPECT_FALSE(e->aDropObject->isEnabled());

    // A server without a privileges page hides the tab
    gui->Declined = {121};
    auto* bare = Keep(TfrmEditUser::Create(nullptr, schema, session->GetSchemas(), nullptr));
    EXPECT_FALSE(bare->PrivilegesPage());
    EXPECT_FALSE(bare->pcObject->isTabVisible(bare->pcObject->indexOf(bare->tsPrivileges())));
}

// ---------------------------------------------------------------------------------------------
// The database editors

TEST_F(ObjectEditors, ANewAssemblyOnMSSQLShowsTheAutomaticNameInGreyUntilItIsSaved) {
    MakeSchema(stMSSQL);
    ASSERT_TRUE(database);
    // Assemblies are made by the database and not by the schema's factory, so the hook goes there.
    // The object has its real name, ASM1, from the start.
    database->OnCreate = [](IKLR_BaseInterface* o) {
        auto* a = static_cast<edtest::TScriptedAssembly*>(o->GetImplementor());
        a->Script.Create = {QStringLiteral("CREATE ASSEMBLY %NAME%")};
        a->Script.DescriptionSQL = QStringLiteral("EXEC describe :klr_idesc");
        a->SetName(QStringLiteral("ASM1"));
    };
    auto* e = Keep(TfrmEditDatabaseAssembly::CreateNew(nullptr, database));
    // The box shows a placeholder while the object underneath is already named ASM1. The
    // placeholder must never reach the object or the SQL, which the name check below and the
    // CREATE statement after the save confirm.
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("[name created automatically]"));
    EXPECT_EQ(e->cbObjects->backgroundRole(), QPalette::Button);
    EXPECT_EQ(e->CurrentObject()->GetName(), QStringLiteral("ASM1"));
    e->memDescription->setPlainText(QStringLiteral("Ünïcødé"));
    replay->ClearLog();
    e->aSaveObject->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.") + QLatin1String(OBJECT_TYPE_NAMES[otDatabaseDotNetAssembly].Singular) +
                                   QStringLiteral(".createnew"));
    EXPECT_TRUE(Executed().contains(QStringLiteral("CREATE ASSEMBLY ASM1")));
    // Stays false if the description statement was never run with its parameter, so a missing
    // statement and wrong bytes both fail the check below.
    bool bound = false;
    for (const klrreplay::Call& c : replay->Log())
        for (const auto& p : c.Params)
            if (p.first.compare(QLatin1String("klr_idesc"), Qt::CaseInsensitive) == 0)
                bound = p.second.toByteArray() == QStringLiteral("Ünïcødé").toUtf8();
    EXPECT_TRUE(bound) << "the description statement's parameter was not bound";
    EXPECT_FALSE(e->NamingNewObject());
    EXPECT_EQ(e->cbObjects->backgroundRole(), QPalette::Base);
    EXPECT_EQ(e->cbObjects->currentText(), QStringLiteral("ASM1"));
}

TEST_F(ObjectEditors, ADatabaseEditorWithoutAnObjectKeepsItsPageOffAndClosesUnderItsFixedName) {
    ASSERT_TRUE(database);
    auto* e = Keep(TfrmEditDatabaseTrigger::Create(nullptr, database, nullptr));
    EXPECT_TRUE(gui->Log.contains(QStringLiteral("500:DisableGUI")));
    EXPECT_FALSE(e->CurrentObject());
    ASSERT_TRUE(e->StatusBar);
    EXPECT_EQ(e->EditorFrame()->GetStatusBar(), e->StatusBar);
    // A new object counts as unsaved work even though nothing was typed, so closing has to ask.
    // The key carries the name Database Trigger.
    e->aNewObject->trigger();
    prompter.Push(Answer(mrCancel));
    EXPECT_FALSE(e->CloseQuery());
    EXPECT_EQ(Keys(), QStringList{QStringLiteral("editor.Database Trigger.close")});
}

// ---------------------------------------------------------------------------------------------
// The module editor

TEST_F(ObjectEditors, TheModulesSyntaxCheckListsWarningsAndStillFindsNoErrors) {
    MakeSchema(stOracle);
    auto checker = IPtr<klrtest::TScriptedSyntaxChecker>(new klrtest::TScriptedSyntaxChecker);
    // Lines are counted from zero, so 4 is the fifth line, the one with "use xy here". The next
    // message has line -1, which means that it belongs to no line.
    checker->Add(QStringLiteral("unused variable"), mlWarning, 4, 2);
    checker->Add(QStringLiteral("no line"), mlMessage, -1);
    gui->SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
    gui->WithSourceMemo = true;
    // The text needs at least five lines, or the caret could not be placed on the line of the
    // warning.
    gui->SourceText = QStringLiteral("a\nb\nc\nd\nuse xy here\nf\n");
    auto* m = edtest::Listed<edtest::TScriptedModule>(schema, QStringLiteral("PKG"));
    auto* e = Keep(TfrmEditModule::Create(nullptr, schema, session->GetSchemas(), m));
    EXPECT_TRUE(e->aSyntaxCheck->isVisible());
    EXPECT_TRUE(e->aSyntaxCheck->isEnabled());
    e->aSyntaxCheck->trigger();
    EXPECT_EQ(checker->Checks, 1);
    ASSERT_EQ(e->tvMessages->topLevelItemCount(), 2);
    // Line 4 (zero-based) of an Oracle module shows as 5; a message without a line as "-"
    EXPECT_EQ(e->tvMessages->topLevelItem(0)->text(1), QStringLiteral("5"));
    EXPECT_EQ(e->tvMessages->topLevelItem(1)->text(1), QStringLiteral("-"));
    EXPECT_EQ(e->tvMessages->topLevelItem(0)->text(2), QStringLiteral("unused variable"));
    // Warnings and plain messages do not count as errors: two messages are listed and the user is
    // still told that no errors were found.
    EXPECT_EQ(Keys(), QStringList{QStringLiteral("editor.module.syntaxcheck.noerrors")});
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("No errors found."));
    auto* memo = qobject_cast<QsciScintilla*>(e->EditorFrame()->GetSourceMemo());
    ASSERT_TRUE(memo);
    // Started at -1 so that a call which filled in nothing cannot pass for a position. The test
    // selected no message, yet the caret must already stand on the line of the warning after the
    // check.
    int line = -1, index = -1;
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4);
    e->ShowMessageAt(1);
    int line2 = -1, index2 = -1;
    memo->getCursorPosition(&line2, &index2);
    EXPECT_EQ(line2, 4);  // a message without a line does not move the caret

    // With an error, no "No errors found."
    checker->Add(QStringLiteral("bad"), mlError, 1, 0);
    // The checker keeps the two earlier messages and now adds an error. The number of
    // confirmations must not grow, and three rows, not five, show that the list is emptied before
    // it is filled again.
    const size_t asked = Keys().size();
    e->aSyntaxCheck->trigger();
    EXPECT_EQ(size_t(Keys().size()), asked);
    EXPECT_EQ(e->tvMessages->topLevelItemCount(), 3);
}

TEST_F(ObjectEditors, AModuleEditorOffOracleHasNoSyntaxCheckAndFirebirdLinesShowPlusTwo) {
    // The fixture's Firebird schema is used as it is, and no syntax checker is given to the
    // factory.
    auto* m = edtest::Listed<edtest::TScriptedModule>(schema, QStringLiteral("PKG"));
    auto* e = Keep(TfrmEditModule::Create(nullptr, schema, session->GetSchemas(), m));
    EXPECT_FALSE(e->aSyntaxCheck->isVisible());
    EXPECT_FALSE(e->aSyntaxCheck->isEnabled());
    EXPECT_TRUE(e->pnlMessages->isHidden());
    TSourceInfo info;
    info.Line = 4;
    EXPECT_EQ(e->LineText(info), QStringLiteral("6"));
    // Pins the picture numbers for the three message levels. They have no order that follows from
    // the level, so a change in the image list has to be matched here.
    EXPECT_EQ(TfrmEditModule::MessageImage(mlWarning), 49);
    EXPECT_EQ(TfrmEditModule::MessageImage(mlError), 179);
    EXPECT_EQ(TfrmEditModule::MessageImage(mlMessage), 51);
}
