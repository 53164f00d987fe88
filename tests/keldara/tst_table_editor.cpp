// The table editor offscreen on the generic fake schema, the test GUI factory's pages and the
// replay connectivity library: which pages and commands a server gets, a new table and its
// name, the pending-change question, the sub-object commands and the modified state.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "EditorFakes.h"
#include "fEditTable.h"
#include "fNewConstraint.h"
#include "uObjectEditors.h"
#include "uShowObjectEditor.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "fIBSSubObjectListFrame.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uRecorder.h"

namespace {

// A check constraint whose save messages the test can make refuse the save
class TTestCheck : public fake::TFakeCheck {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestCheck)
    static bool& Refuse() {
        // The flag is shared by all checks because a test can't easily reach the object the
        // factory makes inside the editor. It outlives a single test, so SetUp clears it.
        static bool refuse = false;
        return refuse;
    }
    TMessageList* SaveMessages() override {
        // The base is asked first and the refusal is added afterwards, so messages the fake raises
        // itself are kept. When the base returns null, the caller gets Messages() in its place.
        TMessageList* m = fake::TFakeCheck::SaveMessages();
        if (Refuse()) AddMessage(mlError, QStringLiteral("The check has no condition."));
        return m ? m : Messages();
    }
};
using TTestTable = fake::TFakeTable;

// Makes the fake kinds a table editor asks for
class TTableFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    // Makes the object for a kind, gives it the schema and then calls New() on it, in that order.
    // Kinds outside the switch give null, constraints among them: those go through
    // CreateConstraintObject, which picks by constraint type.
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        TKLR_SchemaObject* o = nullptr;
        switch (type) {
        case otTable: o = new TTestTable; break;
        case otIndex: o = new fake::TFakeIndex; break;
        case otTrigger: o = new fake::TFakeTrigger; break;
        case otColumn: o = new fake::TFakeColumn; break;
        default: return nullptr;
        }
        o->SetSchema(Schema);
        o->New();
        return o;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override { return CreateSchemaObject(type); }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType type) override {
        fake::TFakeConstraint* c = nullptr;
        switch (type) {
        // The check is the one constraint made as the test's own class, so TTestCheck::Refuse()
        // reaches a check added through the editor and leaves the other constraint types alone.
        case ctCheckConstraint: c = new TTestCheck; break;
        case ctUniqueConstraint: c = new fake::TFakeUnique; break;
        case ctForeignKeyConstraint: c = new fake::TFakeForeignKey; break;
        case ctPrimaryKeyConstraint: c = new fake::TFakePrimaryKey; break;
        default: return nullptr;
        }
        c->SetSchema(Schema);
        c->New();
        return c;
    }
};

// Fixture of all the tests here. SetUp gives a connected replay connection but no schema, so each
// test calls MakeSchema first and then opens windows through Open or Keep. A test that needs a
// second schema deletes its window and releases gui and session before calling MakeSchema again.
class TableEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
        TTestCheck::Refuse() = false;
        // The replay library is installed before the connection is fetched and connected, so that
        // the connection runs on it from its first call.
        replay = klrreplay::KReplay::Install(ctInterBase);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(ctInterBase));
        connection->Connect();
    }
    void TearDown() override {
        // Windows go first, since they work on the schema, session and GUI factory released below.
        // An entry whose window the test or a parent has already deleted reads as null, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        // The recorder is looked up by its connection, so it has to go while that pointer is still
        // valid, and the connection in turn before the replay it runs on.
        RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // The fake schema of a server type with two tables, an index, a check and a primary key
    void MakeSchema(TKLR_SchemaType type, const std::function<void(fake::TFakeSchema*)>& setup = {}) {
        // The registration outlasts one schema, and tests call MakeSchema several times for the
        // same type, so the creator is registered once per type.
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        // Schema and factory point at each other. The fixture has a single factory, so objects it
        // makes after this line belong to the newest schema.
        factory.Schema = schema;
        schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers};
        schema->Catalog.tables = {{QStringLiteral("CUSTOMERS"), false, {QStringLiteral("ID"), QStringLiteral("NAME")}},
                                  {QStringLiteral("EMPTY"), false, {}},
                                  {QStringLiteral("ORDERS"), false, {QStringLiteral("ID")}}};
        schema->Catalog.indices = {{QStringLiteral("IX_CUST"), QStringLiteral("CUSTOMERS")}};
        schema->Catalog.constraints = {{QStringLiteral("PK_CUST"), QStringLiteral("CUSTOMERS"), ctPrimaryKeyConstraint, {}},
                                       {QStringLiteral("CK_CUST"), QStringLiteral("CUSTOMERS"), ctCheckConstraint, {}}};
        // Runs after the defaults and before the connection is set and the lists are read, so a
        // case can override any of the above. The MySQL case, for example, replaces the two
        // features with feObjectDescriptions alone.
        if (setup) setup(schema);
        schema->SetConnection(connection.get());
        // The results are dropped: the three calls are there to have the lists read from the
        // catalog before a session or an editor uses them.
        schema->GetIndices();
        schema->GetConstraints();
        schema->GetTriggers();
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // A local copy, so the lambda holds this very schema and not the fixture's member, which
        // the next MakeSchema call points elsewhere.
        fake::TFakeSchema* s = schema;
        session->Fill = [s](TKLR_InterfaceList* list) { list->Add(s); };
        session->GetSchemas();
        schema->SetSession(session.get());
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        // The connection lives for the whole test while the session is new on each call, so a
        // recorder left from an earlier call, tied to the earlier session, is dropped before one
        // for this session is made.
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get(), session.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
    }
    IKLR_Table* Listed(const QString& name) {
        return Supports<IKLR_Table>(schema->GetTables()->ByName(name, QString(), false));
    }
    TfrmEditTable* Open(const QString& name = QStringLiteral("CUSTOMERS")) {
        // An empty name opens the editor with a null table. Otherwise the listed object itself is
        // passed, the same one the schema's table list holds.
        return Keep(TfrmEditTable::Create(nullptr, schema, session->GetSchemas(), false, name.isEmpty() ? nullptr : Listed(name)));
    }
    template <class T>
    T* Keep(T* w) {
        // Notes the window for TearDown. The guarded pointer turns null when the window is deleted
        // elsewhere, so a test may delete it early.
        windows << QPointer<QWidget>(w);
        return w;
    }
    QStringList Keys() const {
        // Keys of the confirmation questions alone, oldest first; input boxes and other prompts
        // are left out. They pile up over the whole test, so last() is the newest question, and it
        // needs at least one to have been asked.
        QStringList r;
        for (const auto& a : prompter.Requests())
            if (a.kind == KPromptRequest::Confirmation) r << a.value;
        return r;
    }
    // A page taken out of the tab widget has index -1, which Qt reports as not visible, so a
    // removed page and a hidden one both give false.
    bool TabShown(QTabWidget* tabs, QWidget* page) const { return tabs->isTabVisible(tabs->indexOf(page)); }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    TTableFactory factory;
    fake::TFakeSchema* schema = nullptr;
    IPtr<klrtest::TTestDatabaseSession> session;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(TableEditor, TheServerDecidesTheBoxesPagesAndCommands) {
    struct Case {
        const char* name;
        std::function<void(fake::TFakeSchema*)> setup;
        QList<int> declined;
        bool schemaBox, triggers, constraintsTab, options;
    };
    const Case cases[] = {
        {"everything", [](fake::TFakeSchema* s) { s->Options().MultipleSchemas = true; }, {}, true, true, true, true},
        {"one schema", {}, {}, false, true, true, true},
        {"no triggers", [](fake::TFakeSchema* s) { s->Options().UnsupportedTypes = {otTrigger}; }, {}, false, false, true, true},
        {"no constraint list page", {}, {77}, false, true, false, true},
        {"no options page", {}, {71}, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSchema(stFirebird, c.setup);
        // Set between the two calls: MakeSchema makes a fresh GUI factory, which would lose an
        // earlier setting, and Open builds the pages, after which the setting would come too late.
        gui->Declined = c.declined;
        TfrmEditTable* e = Open();
        // Starts false, so an action missing from the toolbar counts the same as one that is there
        // but hidden.
        bool schemaBox = false;
        for (QAction* a : e->tbSelection->actions())
            if (a->objectName() == QLatin1String("cbSchemaItem")) schemaBox = a->isVisible();
        EXPECT_EQ(schemaBox, c.schemaBox);
        EXPECT_EQ(e->miTriggers->isVisible(), c.triggers);
        EXPECT_EQ(TabShown(e->pcTableObjects, e->tsTableTriggers), c.triggers);
        EXPECT_EQ(TabShown(e->pcTableObjects, e->tsTableConstraints), c.constraintsTab);
        EXPECT_EQ(e->ConstraintListFrame() != nullptr, c.constraintsTab);
        EXPECT_EQ(TabShown(e->pcTable, e->tsOptions), c.options);
        // The primary key is the columns page's, never a listed constraint
        if (c.constraintsTab) {
            ASSERT_EQ(e->Constraints()->Count(), 1);
            EXPECT_EQ(e->Constraints()->Get(0)->GetName(), QStringLiteral("CK_CUST"));
        }
        // The window is deleted before the GUI factory and session it uses, and all three before
        // the next case builds its own. The list is cleared as well, since its entry is now null.
        delete e;
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
    }
}

TEST_F(TableEditor, SUIDProceduresOnlyOnInterBaseAndFirebirdForATableWithColumns) {
    struct Case {
        TKLR_SchemaType type;
        const char* table;
        bool enabled;
    };
    for (const Case& c : {Case{stFirebird, "CUSTOMERS", true}, Case{stInterBase, "CUSTOMERS", true},
                          Case{stFirebird, "EMPTY", false}, Case{stMySQL, "CUSTOMERS", false}}) {
        SCOPED_TRACE(std::string(c.table) + " on " + std::to_string(int(c.type)));
        MakeSchema(c.type);
        TfrmEditTable* e = Open(QLatin1String(c.table));
        ASSERT_TRUE(e->Table());
        EXPECT_EQ(e->miCreateSUIDProcs->isEnabled(), c.enabled);
        // Browsing depends on the columns alone, not on the server: CUSTOMERS on MySQL has the
        // procedures command disabled but can still be browsed, while EMPTY on Firebird can do
        // neither.
        EXPECT_EQ(e->miBrowse->isEnabled(), QLatin1String(c.table) != QLatin1String("EMPTY"));
        delete e;
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
    }
}

TEST_F(TableEditor, ANewTableHasOneEmptyColumnAndItsNameSelectedAndTypingRenamesIt) {
    MakeSchema(stFirebird);
    auto* e = Keep(TfrmEditTable::CreateNew(nullptr, schema, session->GetSchemas()));
    ASSERT_TRUE(e->Table());
    EXPECT_TRUE(e->Table()->IsNew());
    EXPECT_EQ(e->Table()->GetColumns()->Count(), 1);
    EXPECT_TRUE(e->NamingNewTable());
    ASSERT_TRUE(e->cbTables->lineEdit());
    // The whole proposed name is selected, so the first key typed replaces it.
    EXPECT_EQ(e->cbTables->lineEdit()->selectedText(), e->Table()->GetName());
    EXPECT_FALSE(e->aNew->isEnabled());
    EXPECT_TRUE(e->aSave->isEnabled());
    e->cbTables->setEditText(QStringLiteral("Kunden \u00fc"));
    // Called directly, because setting the text in code moves no focus and so would not by itself
    // trigger the handling of leaving the box.
    e->cbTablesExit();
    EXPECT_EQ(e->Table()->GetName(), QStringLiteral("Kunden \u00fc"));
    EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("[Kunden \u00fc]"))) << e->windowTitle().toStdString();
    EXPECT_TRUE(e->IsObjectModified());

    // Dropping a new table discards it without a statement; the box's first table is selected
    auto executes = [this] {
        int n = 0;
        for (const klrreplay::Call& c : replay->Log()) n += c.Kind == QLatin1String("execute");
        return n;
    };
    // Opening the window may already have logged statements, so the count is compared before and
    // after and not with zero.
    const int executed = executes();
    // Answers are queued ahead of the command, because the question is asked and answered inside
    // trigger().
    prompter.Push(mrYes);
    e->aDrop->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.table.cancelnew"));
    EXPECT_EQ(executes(), executed);
    EXPECT_FALSE(e->NamingNewTable());
    ASSERT_TRUE(e->Table());
    EXPECT_EQ(e->Table()->GetName(), QStringLiteral("CUSTOMERS"));
    EXPECT_TRUE(e->aNew->isEnabled());
}

TEST_F(TableEditor, ThePendingChangeQuestionDecidesTheMove) {
    MakeSchema(stFirebird);
    struct Case {
        const char* name;
        int answer;
        bool refuseMessages;
        const char* shownAfter;
        bool changeKept;
    };
    const Case cases[] = {
        {"Cancel re-selects the edited table", mrCancel, false, "CUSTOMERS", true},
        {"No discards the copy", mrNo, false, "ORDERS", false},
        {"Yes with a refused messages window neither saves nor moves", mrYes, true, "CUSTOMERS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window on the same schema. None of the three saves its check, so
        // nothing carries over from one to the next.
        TfrmEditTable* e = Open();
        // A new check, the one the messages window speaks of
        prompter.Push(mrOk, QStringLiteral("C_NEW"));
        e->miNewCheckConstraintClick();
        TTestCheck::Refuse() = c.refuseMessages;
        prompter.Push(c.answer);
        // Answers are used in the order pushed: in the third case Yes goes to the question and
        // Cancel to the messages window. The second is pushed for that case alone, as an unused
        // answer would be taken by the next case's first prompt.
        if (c.refuseMessages) prompter.Push(mrCancel);
        e->cbTables->setCurrentIndex(e->cbTables->findText(QStringLiteral("ORDERS")));
        EXPECT_EQ(Keys().last(), QStringLiteral("editor.table.selectnew"));
        ASSERT_TRUE(e->Table());
        EXPECT_EQ(e->Table()->GetName(), QLatin1String(c.shownAfter));
        // The box is checked apart from the table: it already stands on ORDERS when the question
        // comes, so Cancel has to move it back to CUSTOMERS for the two to agree.
        EXPECT_EQ(e->cbTables->currentText(), QLatin1String(c.shownAfter));
        EXPECT_EQ(e->HasSubObjectChanges(), c.changeKept);
        TTestCheck::Refuse() = false;
        delete e;
        windows.clear();
    }
}

TEST_F(TableEditor, ASubObjectEditAloneMakesTheWindowModified) {
    MakeSchema(stFirebird);
    TfrmEditTable* e = Open();
    EXPECT_FALSE(e->IsObjectModified());
    ASSERT_EQ(e->Indices()->Count(), 1);
    e->Indices()->Get(0)->Changed();
    EXPECT_TRUE(e->HasSubObjectChanges());
    EXPECT_TRUE(e->IsObjectModified());
    // Loaded() takes back what Changed() did, so the window's state follows the sub-objects as
    // they are now and is not a flag that stays set.
    e->Indices()->Get(0)->Loaded();
    EXPECT_FALSE(e->IsObjectModified());
    // A sub-object marked for deletion counts too
    klrtest::SelectListItem(e->IndexListFrame(), QStringLiteral("IX_CUST"));
    e->aIndexDrop->trigger();
    // The index is still in the list after the drop: it is only marked, and the mark is what
    // counts as a change.
    EXPECT_TRUE(e->Indices()->Get(0)->IsMarkedForDeletion());
    EXPECT_TRUE(e->IsObjectModified());
}

TEST_F(TableEditor, NewSubObjectsGetTheirNamesAndMySQLNamesItsOwnConstraints) {
    MakeSchema(stFirebird);
    TfrmEditTable* e = Open();
    prompter.Push(mrOk, QStringLiteral("c_mine"));
    e->miNewCheckConstraintClick();
    // CK_CUST is at 0 and the new check is appended at 1; the primary key is not in this list.
    ASSERT_EQ(e->Constraints()->Count(), 2);
    EXPECT_EQ(e->Constraints()->Get(1)->GetName(), QStringLiteral("c_mine"));  // mixed case stays
    EXPECT_TRUE(e->Constraints()->Get(1)->IsNew());
    EXPECT_EQ(Supports<IKLR_Constraint>(e->Constraints()->Get(1))->GetRelationName(), QStringLiteral("CUSTOMERS"));
    // Double-clicking the unsaved one shows the save-first text, not its editor
    int opened = 0;
    {
        // While this scope lives, a request for a constraint editor only counts up and opens no
        // window.
        TObjectEditorCreatorScope constraints(otConstraint, [&](const TObjectEditorRequest&) -> TfrmIBSEditorForm* {
            ++opened;
            return nullptr;
        });
        prompter.Push(mrOk);
        e->ConstraintListFrame()->OnListItemDoubleClick(nullptr, e->Constraints()->Get(1));
        EXPECT_EQ(opened, 0);
        e->ConstraintListFrame()->OnListItemDoubleClick(nullptr, e->Constraints()->Get(0));
        EXPECT_EQ(opened, 1);
    }
    delete e;
    windows.clear();
    gui.reset();
    session = IPtr<klrtest::TTestDatabaseSession>();

    // Without mixed case the name is upper-cased; on MySQL no input box
    MakeSchema(stMySQL, [](fake::TFakeSchema* s) { s->Options().Features = {feObjectDescriptions}; });
    e = Open();
    // Requests from the first half are still in the list, so the three constraints are measured
    // against this count.
    const int asked = int(prompter.Requests().size());
    e->NewConstraint(ctPrimaryKeyConstraint);
    e->NewConstraint(ctForeignKeyConstraint);
    e->NewConstraint(ctUniqueConstraint);
    EXPECT_EQ(int(prompter.Requests().size()), asked);
    // One listed check plus the three new ones, in the order they were made: primary key at 1,
    // foreign key at 2, unique at 3. Each type gets its name differently: a fixed placeholder, a
    // prefix with the table's name, and none at all.
    ASSERT_EQ(e->Constraints()->Count(), 4);
    EXPECT_EQ(e->Constraints()->Get(1)->GetName(), QStringLiteral("[system generated]"));
    EXPECT_TRUE(e->Constraints()->Get(2)->GetName().startsWith(QStringLiteral("FK_CUSTOMERS"))) << e->Constraints()->Get(2)->GetName().toStdString();
    EXPECT_EQ(e->Constraints()->Get(3)->GetName(), QString());
    // Indices still ask for a name on MySQL; only the constraints skip the input box.
    prompter.Push(mrOk, QStringLiteral("ix_lower"));
    e->aIndexNewExecute();
    EXPECT_EQ(e->Indices()->Get(e->Indices()->Count() - 1)->GetName(), QStringLiteral("IX_LOWER"));
}

TEST_F(TableEditor, TheTableListsEventsKeepTheWindowInStep) {
    MakeSchema(stFirebird);
    TfrmEditTable* e = Open();
    // Renamed in the navigator: still selected, under its new name
    IKLR_Table* listed = Listed(QStringLiteral("CUSTOMERS"));
    listed->SetName(QStringLiteral("CLIENTS"));
    // The event is fired by hand and carries the old name, since the object already has the new
    // one.
    schema->GetTables()->FireEvent(leItemRenamed, listed, QStringLiteral("CUSTOMERS"));
    ASSERT_TRUE(e->Table());
    EXPECT_EQ(e->Table()->GetName(), QStringLiteral("CLIENTS"));
    EXPECT_EQ(e->cbTables->currentText(), QStringLiteral("CLIENTS"));
    // The entry was renamed in place and not added beside the old one.
    EXPECT_EQ(e->cbTables->findText(QStringLiteral("CUSTOMERS")), -1);
    EXPECT_EQ(e->Indices()->Count(), 1);

    // Another table removed: only its entry goes
    IKLR_Table* orders = Listed(QStringLiteral("ORDERS"));
    // Only the event is sent; the test takes nothing out of the schema's list itself, so the
    // pointers stay usable for the checks below.
    schema->GetTables()->FireEvent(leItemRemoved, orders);
    EXPECT_EQ(e->cbTables->findText(QStringLiteral("ORDERS")), -1);
    EXPECT_EQ(e->Table()->GetName(), QStringLiteral("CLIENTS"));

    // The shown table removed: the window holds no table, its copies freed
    schema->GetTables()->FireEvent(leItemRemoved, listed);
    EXPECT_FALSE(e->Table());
    EXPECT_EQ(e->Indices()->Count(), 0);
    EXPECT_EQ(e->Constraints()->Count(), 0);
    EXPECT_FALSE(e->aSave->isEnabled());
    EXPECT_TRUE(e->aNew->isEnabled());
    EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("[]"))) << e->windowTitle().toStdString();
}

TEST_F(TableEditor, ClosingWithPendingWorkAsksAndCancelKeepsTheWindow) {
    MakeSchema(stFirebird);
    TfrmEditTable* e = Open();
    EXPECT_TRUE(e->CloseQuery()) << "nothing pending: no question";
    delete e;
    windows.clear();
    e = Open();
    prompter.Push(mrOk, QStringLiteral("C_CLOSE"));
    e->miNewCheckConstraintClick();
    prompter.Push(mrCancel);
    // A refused close leaves the check pending, so the next CloseQuery asks again, and this time
    // No gives the change up and lets the window close.
    EXPECT_FALSE(e->CloseQuery());
    EXPECT_EQ(Keys().last(), QStringLiteral("editor.table.close"));
    prompter.Push(mrNo);
    EXPECT_TRUE(e->CloseQuery());
}

TEST_F(TableEditor, AnotherWindowOnANewTableGetsItsOwnNewCopy) {
    MakeSchema(stFirebird);
    auto* e = Keep(TfrmEditTable::CreateNew(nullptr, schema, session->GetSchemas()));
    // The name is only typed and the box never left, so OpenAnotherEditor has to pick it up from
    // the box for the copy to be called T_TWICE.
    e->cbTables->setEditText(QStringLiteral("T_TWICE"));
    // The new window is not returned, so it is found as the one child of the main window that was
    // not there before.
    const QList<TfrmEditTable*> before = main->findChildren<TfrmEditTable*>();
    e->OpenAnotherEditor();
    TfrmEditTable* other = nullptr;
    for (TfrmEditTable* w : main->findChildren<TfrmEditTable*>())
        if (w != e && !before.contains(w)) other = w;
    ASSERT_TRUE(other);
    Keep(other);
    ASSERT_TRUE(other->Table());
    EXPECT_NE(other->Table(), e->Table());
    EXPECT_TRUE(other->Table()->IsNew());
    EXPECT_EQ(other->Table()->GetName(), QStringLiteral("T_TWICE"));
    EXPECT_TRUE(other->NamingNewTable());
    // Each window frees its own: closing one leaves the other's table whole
    delete other;
    EXPECT_EQ(e->Table()->GetName(), QStringLiteral("T_TWICE"));
}

TEST_F(TableEditor, NewConstraintAsksTheDialogWithoutAPrimaryKey) {
    MakeSchema(stFirebird, [](fake::TFakeSchema* s) { s->Options().UnsupportedConstraints = {ctCheckConstraint}; });
    TfrmEditTable* e = Open();
    const int before = e->Constraints()->Count();
    // Each starts at the opposite of what is expected, so the checks fail if the dialog never
    // appears.
    bool pkEnabled = true, checkEnabled = true, uniqueSelected = false;
    // Answers both prompts of one command: first the dialog, recognised by its class, then the
    // name box, for which the cast gives null.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (auto* d = qobject_cast<TfrmNewConstraint*>(r.dialog)) {
            pkEnabled = d->rbPrimKey->isEnabled();
            checkEnabled = d->rbCheck->isEnabled();
            uniqueSelected = d->rbUnique->isChecked();
            // Runs the dialog's own OK handler and passes its result on, so a choice the dialog
            // does not accept would come back as Cancel.
            d->btnOKClick();
            a.result = d->result() == QDialog::Accepted ? mrOk : mrCancel;
            return a;
        }
        // the new constraint's name
        a.result = mrOk;
        a.value = QStringLiteral("U_NEW");
        return a;
    });
    e->aConstraintNewExecute();
    EXPECT_FALSE(pkEnabled);
    EXPECT_FALSE(checkEnabled);
    EXPECT_TRUE(uniqueSelected) << "the first enabled type";
    ASSERT_EQ(e->Constraints()->Count(), before + 1);
    auto* added = Supports<IKLR_Constraint>(e->Constraints()->Get(e->Constraints()->Count() - 1));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetConstraintType(), ctUniqueConstraint);
    EXPECT_EQ(added->GetName(), QStringLiteral("U_NEW"));
    // Cancelled: nothing added
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
    e->aConstraintNewExecute();
    EXPECT_EQ(e->Constraints()->Count(), before + 1);
}
