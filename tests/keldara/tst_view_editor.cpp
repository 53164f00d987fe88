// The view editor offscreen on the generic fake schema, the test GUI factory's pages and the
// replay connectivity library: the pages the probe view decides, the view page's toolbar docked,
// the alter question per connection type, the commit after each "DROP VIEW" item, the save after
// a committed drop that starts after it, and the descriptions of a view and its columns.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "EditorFakes.h"
#include "fEditView.h"
#include "uObjectEditors.h"
#include "uViewSave.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "fIBSEditorFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uRecorder.h"

namespace {

// Lets a test give a column its own description statement through Script, so AddScriptedColumn can
// build columns whose "COMMENT ON COLUMN" text is known in advance.
class TScriptedColumn : public edtest::TScripted<fake::TFakeColumn> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedColumn)
};

// A view whose statements the test scripts
class TScriptedView : public edtest::TScripted<fake::TFakeView> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedView)
    void AddScriptedColumn(const QString& name, const QString& descriptionSQL) {
        // The name and the statement are set before Loaded(), and the column joins the view's list
        // last, so the list receives it complete.
        auto* c = new TScriptedColumn;
        c->SetName(name);
        c->Script.DescriptionSQL = descriptionSQL;
        c->Loaded();
        GetColumns()->Add(c);
    }
};

// A plain fake view, neither describable nor dependable
class TPlainViewFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_Schema* Schema = nullptr;
    // Chooses the kind of view handed out: true gives a TScriptedView carrying Script, false a
    // bare TFakeView, which the page test uses as its probe that is not describable.
    bool Scripted = true;
    // Assigned to each scripted view at creation, so a change affects only views made afterwards.
    // The listed view V has its own script, passed to MakeSchema.
    edtest::TScript Script;
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        // Only views can be made here; a request for another type of object gets null, as does a
        // request for a constraint.
        if (type != otView) return nullptr;
        TKLR_SchemaObject* o = nullptr;
        if (Scripted) {
            auto* v = new TScriptedView;
            v->Script = Script;
            o = v;
        } else {
            o = new fake::TFakeView;
        }
        // The schema is set first so that New() already runs on a view that belongs to it.
        o->SetSchema(Schema);
        o->New();
        return o;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override { return CreateSchemaObject(type); }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType) override { return nullptr; }
};

// Fixture that runs the view editor against a fake schema and a replayed connection. A test calls
// MakeSchema(), then Open(), usually clears the replay log, saves through Alter() or aSave, and
// compares Calls() with Recorded(): what was sent to the server against what the recorder kept.
// MakeSchema() must come before Open(), since it creates the connection, session, listed view and
// GUI factory that the window works with.
class ViewEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
    }
    void TearDown() override {
        // QPointer turns null when a test has already deleted its window, so the delete then does
        // nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        // The recorder is looked up by the connection's address, so it goes before the connection
        // does. The check covers a test that ended before MakeSchema() made a connection.
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // The fake schema on a replay connection of that type, with the scripted view V listed
    void MakeSchema(TKLR_ConnectionType connectionType, const std::function<void(fake::TFakeSchema*)>& setup = {},
                    const edtest::TScript& script = {}) {
        // The replay is installed before the connection is requested, so that the connection runs
        // on it. With strict mode off, statements that have no scripted reply succeed, which is
        // why most tests script only what should fail.
        replay = klrreplay::KReplay::Install(connectionType);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(connectionType));
        connection->Connect();
        // The schema type stays the same whatever the connection type, so a test with ctMSSQL
        // differs from one with ctInterBase only in the connection.
        const TKLR_SchemaType type = stFirebird;
        // The registration outlives a single call, and the looping tests call MakeSchema() several
        // times, so the creator is registered only when the type has none.
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        factory.Schema = schema;
        schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers, feTriggersOnViews};
        // Runs after the default features are set and before the connection is attached. A setup
        // that assigns Features replaces the whole set: {feTriggersOnViews} alone also removes
        // descriptions.
        if (setup) setup(schema);
        schema->SetConnection(connection.get());
        schema->GetRelations();
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // A local copy lets the lambda hold this very schema by value; capturing the member
        // through the fixture would follow it to the next schema when MakeSchema() runs again.
        fake::TFakeSchema* s = schema;
        session->Fill = [s](TKLR_InterfaceList* list) { list->Add(s); };
        session->GetSchemas();
        schema->SetSession(session.get());
        listed = edtest::Listed<TScriptedView>(schema, QStringLiteral("V"), script);
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        // A recorder already tied to this connection is removed first, so that Recorded() starts
        // out empty for each schema.
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get(), session.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
    }
    TfrmEditView* Open() {
        auto* e = TfrmEditView::Create(nullptr, schema, session->GetSchemas(), listed);
        windows << QPointer<QWidget>(e);
        return e;
    }
    // The editor's own calls (the data page rolls its transaction back on its own)
    QStringList Calls() const {
        // Rollbacks are filtered out here; a test that cares about one has to read
        // replay->CallLines() itself.
        return replay->CallLines().filter(QRegularExpression(QStringLiteral("^(start|execute|commit)")));
    }
    // The recorded statements without the recorder's terminator
    QStringList Recorded() const {
        // The match is case-sensitive, so lower-case "drop" is listed separately for scripts that
        // use it. ALTER statements are not matched and never appear in the result.
        QStringList r = RecorderManager()->StatementList(connection.get()).Lines().filter(
            QRegularExpression(QStringLiteral("^(CREATE|DROP|drop|COMMENT)")));
        // For example, "DROP VIEW V^^" becomes "DROP VIEW V", which can be compared directly with
        // the scripted text.
        for (QString& line : r)
            if (line.endsWith(QLatin1String("^^"))) line.chop(2);
        return r;
    }
    // Reads the tab's own flag, which does not depend on the window being on screen. A page that
    // is not in the widget has index -1 and counts as not shown.
    bool TabShown(QTabWidget* tabs, QWidget* page) const { return tabs->isTabVisible(tabs->indexOf(page)); }
    // Marks the window's copy changed and answers the alter question Yes
    void Alter(TfrmEditView* e) {
        Supports<IKLR_SchemaObject>(e->View())->Changed();
        // The answer has to be queued before the trigger, because the question comes up while the
        // save is running.
        prompter.Push(mrYes);
        e->aSave->trigger();
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    TPlainViewFactory factory;
    fake::TFakeSchema* schema = nullptr;
    TScriptedView* listed = nullptr;
    IPtr<klrtest::TTestDatabaseSession> session;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST(ViewSave, TheAlterVerbTheCommitPointsAndWhereASaveStartsAgain) {
    EXPECT_EQ(KLR_ViewAlterVerb(ctInterBase), QStringLiteral("Re-create"));
    EXPECT_EQ(KLR_ViewAlterVerb(ctFirebird), QStringLiteral("Re-create"));
    EXPECT_EQ(KLR_ViewAlterVerb(ctMSSQL), QStringLiteral("Alter"));
    EXPECT_EQ(KLR_ViewAlterVerb(ctMySQL), QStringLiteral("Alter"));
    // The case of the statement decides: upper-case "DROP VIEW" is a commit point and lower-case
    // "drop view" is not, so a script can drop a helper view without splitting the transaction.
    EXPECT_TRUE(KLR_ViewCommitsAfter(QStringLiteral("DROP VIEW V")));
    EXPECT_FALSE(KLR_ViewCommitsAfter(QStringLiteral("drop view V")));
    const QStringList items = {QStringLiteral("CREATE VIEW T"), QStringLiteral("DROP VIEW V"), QStringLiteral("CREATE VIEW V"),
                               QStringLiteral("DROP VIEW T")};
    TViewDropState state;
    // With no drop remembered, nothing is skipped and the save runs from the first item.
    EXPECT_EQ(KLR_ViewItemsToSkip(items, state), 0);
    state.DroppedThrough = QStringLiteral("DROP VIEW V");
    // "DROP VIEW V" is at index 1, so items 0 and 1 are done and the save resumes at index 2,
    // "CREATE VIEW V". In the next check the drop is the last item, index 3, so all 4 are skipped.
    EXPECT_EQ(KLR_ViewItemsToSkip(items, state), 2);
    state.DroppedThrough = QStringLiteral("DROP VIEW T");
    EXPECT_EQ(KLR_ViewItemsToSkip(items, state), 4);
    // A list that no longer holds the drop runs whole
    state.DroppedThrough = QStringLiteral("DROP VIEW W");
    EXPECT_EQ(KLR_ViewItemsToSkip(items, state), 0);
}

TEST_F(ViewEditor, TheProbeAndTheServerDecideThePagesAndTheFramesToolbarIsDocked) {
    struct Case {
        const char* name;
        bool scripted;
        std::function<void(fake::TFakeSchema*)> setup;
        // toolbar is both an input, given to the GUI factory, and the expected result; triggers
        // and description are expectations only.
        bool toolbar, triggers, description;
    };
    const Case cases[] = {
        {"everything", true, {}, true, true, true},
        {"no frame toolbar", true, {}, false, true, true},
        {"no triggers on views", true, [](fake::TFakeSchema* s) { s->Options().Features = {feObjectDescriptions}; }, true, false,
         true},
        {"no descriptions", true, [](fake::TFakeSchema* s) { s->Options().Features = {feTriggersOnViews}; }, true, true, false},
        {"a probe that is not describable", false, {}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        factory.Scripted = c.scripted;
        MakeSchema(ctInterBase, c.setup);
        // Set between the two calls because MakeSchema() creates the GUI factory and Open() builds
        // the pages from it.
        gui->WithToolbar = c.toolbar;
        TfrmEditView* e = Open();
        EXPECT_EQ(e->tbAdditionalButtons != nullptr, c.toolbar);
        if (c.toolbar) {
            EXPECT_EQ(e->tbAdditionalButtons->objectName(), QStringLiteral("tbAdditionalButtons"));
            EXPECT_EQ(e->tbAdditionalButtons->parentWidget(), e->InnerWindow());
        }
        EXPECT_EQ(e->miTriggers->isVisible(), c.triggers);
        EXPECT_EQ(TabShown(e->pcView, e->tsDescription), c.description);
        // No view of the fakes has dependency information
        EXPECT_FALSE(TabShown(e->pcView, e->tsDependencies));
        ASSERT_NE(e->View(), nullptr);
        // The window edits a copy, so changes do not touch the listed view before a save.
        EXPECT_NE(e->View(), listed);
        // Each case is taken down by hand in the order TearDown() uses. The recorder must go while
        // connection still holds the old address, as the next MakeSchema() replaces it.
        delete e;
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        RecorderManager()->DestroyRecorder(connection.get());
    }
}

TEST_F(ViewEditor, AReCreateCommitsAfterEachDropViewItemOnly) {
    edtest::TScript script;
    script.Alter = {QStringLiteral("CREATE VIEW TMP AS select 1 from rdb$database"), QStringLiteral("DROP VIEW V"),
                    QStringLiteral("CREATE VIEW V AS select 1 from rdb$database"), QStringLiteral("drop view TMP")};
    MakeSchema(ctInterBase, {}, script);
    TfrmEditView* e = Open();
    // Drops the calls made while the window opened, so that Calls() shows the save alone.
    replay->ClearLog();
    Alter(e);
    ASSERT_FALSE(prompter.Requests().empty());
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Re-create view V?"));
    EXPECT_EQ(prompter.Requests().back().value, QStringLiteral("editor.view.alter"));
    // Four items make two transactions: the upper-case drop of V ends the first, and the
    // lower-case drop of TMP stays in the second together with the new V.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: CREATE VIEW TMP AS select 1 from rdb$database"),
                                    QStringLiteral("execute: DROP VIEW V"), QStringLiteral("commit"), QStringLiteral("start"),
                                    QStringLiteral("execute: CREATE VIEW V AS select 1 from rdb$database"),
                                    QStringLiteral("execute: drop view TMP"), QStringLiteral("commit")}));
    EXPECT_EQ(Recorded().size(), 4);
    // A save that runs to its end forgets the drop it committed on the way.
    EXPECT_FALSE(e->Dropped());
}

TEST_F(ViewEditor, OtherServersAlterWithoutCommittingBetween) {
    edtest::TScript script;
    script.Alter = {QStringLiteral("ALTER VIEW V AS select 1"), QStringLiteral("DROP VIEW X")};
    MakeSchema(ctMSSQL, {}, script);
    TfrmEditView* e = Open();
    replay->ClearLog();
    Alter(e);
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Alter view V?"));
    // The commit after "DROP VIEW" holds on every server
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: ALTER VIEW V AS select 1"),
                                    QStringLiteral("execute: DROP VIEW X"), QStringLiteral("commit"), QStringLiteral("start"),
                                    QStringLiteral("commit")}));
}

TEST_F(ViewEditor, AfterACommittedDropAndAFailedCreateTheNextSaveOnlyCreates) {
    edtest::TScript script;
    script.Alter = {QStringLiteral("DROP VIEW V"), QStringLiteral("CREATE VIEW V AS select broken")};
    MakeSchema(ctInterBase, {}, script);
    TfrmEditView* e = Open();
    klrreplay::Reply refused;
    refused.Errors = {QStringLiteral("Token unknown")};
    // Only this exact statement is refused; the drop before it still succeeds and is committed.
    replay->OnSql(QStringLiteral("CREATE VIEW V AS select broken"), refused);
    replay->ClearLog();
    Alter(e);
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP VIEW V"), QStringLiteral("commit"),
                                    QStringLiteral("start"), QStringLiteral("execute: CREATE VIEW V AS select broken")}));
    // Uses the unfiltered log to show that the failed create is followed by a rollback and by no
    // further statement.
    const QStringList lines = replay->CallLines();
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("execute: CREATE VIEW V AS select broken"))),
              (QStringList{QStringLiteral("execute: CREATE VIEW V AS select broken"), QStringLiteral("rollback")}));
    // The drop is durable: recorded, and remembered
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("DROP VIEW V")});
    EXPECT_TRUE(e->Dropped());
    ASSERT_NE(e->View(), nullptr);
    // The copy stays marked as changed, so the next save still has something to write.
    EXPECT_TRUE(e->View()->IsChanged());

    // Saved again once the create is mended: only the create runs, the drop is recorded once
    replay->Reset();
    // The reset removes the scripted refusal, so the same create text now succeeds; strict mode is
    // switched off again after it.
    replay->SetStrict(false);
    replay->ClearLog();
    prompter.Push(mrYes);
    e->aSave->trigger();
    // The script still holds both items, but the remembered "DROP VIEW V" matches index 0, so one
    // item is skipped and the save starts at the create.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: CREATE VIEW V AS select broken"),
                                    QStringLiteral("commit")}));
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("DROP VIEW V"), QStringLiteral("CREATE VIEW V AS select broken")}));
    EXPECT_FALSE(e->Dropped());
}

// The view's own description statement decides for its columns too: when it is empty, the column
// statements are not run even though both columns have one.
TEST_F(ViewEditor, AnEmptyViewDescriptionStatementWritesNoColumnDescriptions) {
    struct Case {
        const char* name;
        QString viewSQL;
        QStringList expected;
    };
    const Case cases[] = {
        {"no view statement", QString(), {}},
        {"a view statement", QStringLiteral("COMMENT ON VIEW %NAME%"),
         {QStringLiteral("execute: COMMENT ON VIEW V"), QStringLiteral("execute: COMMENT ON COLUMN A"),
          QStringLiteral("execute: COMMENT ON COLUMN B")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edtest::TScript script;
        script.Alter = {QStringLiteral("ALTER VIEW V")};
        script.DescriptionSQL = c.viewSQL;
        MakeSchema(ctMSSQL, {}, script);
        // The columns are added before Open(), because the window works on a copy of the listed
        // view.
        listed->AddScriptedColumn(QStringLiteral("A"), QStringLiteral("COMMENT ON COLUMN A"));
        listed->AddScriptedColumn(QStringLiteral("B"), QStringLiteral("COMMENT ON COLUMN B"));
        TfrmEditView* e = Open();
        replay->ClearLog();
        Alter(e);
        // Leaves out the ALTER and the transaction calls; %NAME% in the scripted text has become V
        // by the time it is executed.
        QStringList ran = Calls().filter(QStringLiteral("COMMENT"));
        EXPECT_EQ(ran, c.expected);
        delete e;
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        RecorderManager()->DestroyRecorder(connection.get());
    }
}

TEST_F(ViewEditor, ANewViewIsNamedFromTheTemplateCreatedAndThenLoadedAsACopy) {
    // Goes to the factory's script, not the listed view's, because the new view is made by the
    // factory. It is set before the factory creates that view.
    factory.Script.Create = {QStringLiteral("CREATE VIEW %NAME% AS select 1")};
    MakeSchema(ctInterBase);
    TfrmEditView* e = Open();
    EXPECT_EQ(e->property("HelpContext").toInt(), 3040);
    e->aNew->trigger();
    ASSERT_NE(e->View(), nullptr);
    EXPECT_TRUE(e->View()->IsNew());
    EXPECT_TRUE(e->NamingNewView());
    EXPECT_EQ(e->View()->GetName(), QStringLiteral("V_"));
    // No second new view can be started while this one is still being named; the action is enabled
    // again after the save.
    EXPECT_FALSE(e->aNew->isEnabled());
    e->cbViews->setEditText(QStringLiteral("V_NEW"));
    // Typing in the combo box renames the edited view at once, and the caption follows, so the
    // create statement below carries V_NEW instead of V_.
    EXPECT_EQ(e->View()->GetName(), QStringLiteral("V_NEW"));
    EXPECT_EQ(e->windowTitle(), e->CaptionPrefix() + QStringLiteral(" [V_NEW]"));
    replay->ClearLog();
    prompter.Push(mrYes);  // "Create new view?"
    e->aSave->trigger();
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: CREATE VIEW V_NEW AS select 1"),
                                    QStringLiteral("commit")}));
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("CREATE VIEW V_NEW AS select 1")});
    EXPECT_FALSE(e->NamingNewView());
    ASSERT_NE(e->View(), nullptr);
    EXPECT_EQ(e->View()->GetName(), QStringLiteral("V_NEW"));
    EXPECT_FALSE(e->View()->IsNew());
    EXPECT_TRUE(e->aNew->isEnabled());
}
