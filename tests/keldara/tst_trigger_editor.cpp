// The trigger editor offscreen on the generic fake schema, the test GUI factory's pages and the
// replay connectivity library: the boxes and pages a server gets, the window's states, a new
// trigger's source, the save and drop recorded only after their commit, a trigger file that
// cannot be read leaving the edited trigger alone, the syntax check's messages and caret, and the
// relation list destroyed and created again.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "EditorFakes.h"
#include "fEditTrigger.h"
#include "uObjectEditors.h"
#include "uTriggerSource.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "fIBSEditorFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uRecorder.h"

namespace {

// A trigger whose statements the test scripts
class TScriptedTrigger : public edtest::TScripted<fake::TFakeTrigger> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedTrigger)
};

// Gives the fake schema its triggers and answers null for any other object type. Schema and Script
// must be set before the schema first asks for a trigger, since both are handed over at creation,
// ahead of New().
class TTriggerFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_Schema* Schema = nullptr;
    edtest::TScript Script;
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        if (type != otTrigger) return nullptr;
        auto* t = new TScriptedTrigger;
        t->Script = Script;
        t->SetSchema(Schema);
        t->New();
        return t;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override { return CreateSchemaObject(type); }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType) override { return nullptr; }
};

// Every test calls MakeSchema first and then opens windows through Open, which registers them for
// TearDown. The connection is always the MS SQL Server replay one, whatever type the schema
// claims, so the type only steers the editor's behaviour.
class TriggerEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
        // The replay library must be installed before the connection is asked for, so that the
        // connection runs on it. Strict mode is off because most tests run statements they never
        // scripted.
        replay = klrreplay::KReplay::Install(ctMSSQL);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(ctMSSQL));
        connection->Connect();
    }
    // The order runs from user to used: windows first, then the GUI factory and session, then the
    // recorder, which is looked up by the connection pointer and so must go before the connection.
    // The replay library goes last, after the connection that runs on it.
    void TearDown() override {
        // A window that a test already deleted has left a null QPointer here, and deleting null
        // does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // The fake schema of a server type: CUSTOMERS with two triggers, EMPTY without any, a view
    void MakeSchema(TKLR_SchemaType type, const std::function<void(fake::TFakeSchema*)>& setup = {}) {
        // One test can build several schemas of the same type, so a creator is registered only
        // when the type has none yet.
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        // The factory is a member shared by all schemas of a test, so it must point to the new one
        // before GetTriggers below makes it create objects.
        factory.Schema = schema;
        // The trigger's name replaces %NAME%: for CUSTOMERS_AI the statement becomes "CREATE
        // TRIGGER CUSTOMERS_AI", which is the text the tests script and compare.
        factory.Script.Create = {QStringLiteral("CREATE TRIGGER %NAME%")};
        factory.Script.Drop = QStringLiteral("DROP TRIGGER %NAME%");
        schema->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers, feTriggersOnViews};
        schema->Catalog.tables = {{QStringLiteral("CUSTOMERS"), false, {QStringLiteral("ID")}},
                                  {QStringLiteral("EMPTY"), false, {}}};
        schema->Catalog.views = {QStringLiteral("V_CUSTOMERS")};
        schema->Catalog.triggers = {{QStringLiteral("CUSTOMERS_BI"), QStringLiteral("CUSTOMERS"), QStringLiteral("begin end")},
                                    {QStringLiteral("CUSTOMERS_AU"), QStringLiteral("CUSTOMERS"), QStringLiteral("begin end")}};
        // Runs after the defaults, so a case can replace them, and before the connection is set
        // and the lists are fetched, so that they are built with its changes.
        if (setup) setup(schema);
        schema->SetConnection(connection.get());
        schema->GetRelations();
        schema->GetTriggers();
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // The lambda captures this local pointer and not the fixture, so a later MakeSchema does
        // not change what an older session is filled with.
        fake::TFakeSchema* s = schema;
        session->Fill = [s](TKLR_InterfaceList* list) { list->Add(s); };
        session->GetSchemas();
        schema->SetSession(session.get());
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        // The connection outlives a single MakeSchema call, so a recorder left from the previous
        // one is destroyed first. Without StartRecording here, Recorded() would have nothing to
        // report.
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get(), session.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
    }
    IKLR_Relation* Relation(const QString& name) {
        return Supports<IKLR_Relation>(schema->GetRelations()->ByName(name, QString(), false));
    }
    // Null when the schema lists no such trigger; the tests use this to prove that a refused
    // create or a finished drop left nothing behind. The result is the schema's own object, not
    // the window's copy.
    IKLR_Trigger* Listed(const QString& name) {
        return Supports<IKLR_Trigger>(schema->GetTriggers()->ByName(name, QString(), false));
    }
    // An empty relation name opens the window with no relation at all, which is the first of the
    // states tested below.
    TfrmEditTrigger* Open(const QString& relation, IKLR_Trigger* trigger = nullptr) {
        return Keep(TfrmEditTrigger::Create(nullptr, schema, session->GetSchemas(), relation.isEmpty() ? nullptr : Relation(relation),
                                            trigger));
    }
    template <class T>
    T* Keep(T* w) {
        // QPointer turns null when a test deletes the window itself, so TearDown cannot delete it
        // twice.
        windows << QPointer<QWidget>(w);
        return w;
    }
    QStringList Items(QComboBox* box) const {
        QStringList r;
        for (int i = 0; i < box->count(); ++i) r << box->itemText(i);
        return r;
    }
    // Keeps only lines that start with CREATE or DROP, so whatever else the recorder writes, such
    // as headers or separators, does not affect the comparisons.
    QStringList Recorded() const {
        return RecorderManager()->StatementList(connection.get()).Lines().filter(QRegularExpression(QStringLiteral("^(CREATE|DROP)")));
    }
    bool TabShown(QTabWidget* tabs, QWidget* page) const { return tabs->isTabVisible(tabs->indexOf(page)); }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    TTriggerFactory factory;
    fake::TFakeSchema* schema = nullptr;
    IPtr<klrtest::TTestDatabaseSession> session;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

// Only an AS that is the first whole word after blanks and comments is removed, together with the
// blanks behind it. An AS inside a comment stays, ASCII_CHAR is a longer word and stays, and a
// comment that never closes hides everything after it.
TEST(TriggerSource, TheBodysOwnAsGoesAfterBlanksAndComments) {
    struct Case {
        const char* name;
        QString source, expected;
    };
    const Case cases[] = {
        {"the shipped template", QStringLiteral("/* Created */\r\nAS\r\nBEGIN\r\nEND"), QStringLiteral("/* Created */\r\nBEGIN\r\nEND")},
        {"lower case, same line", QStringLiteral("as begin end"), QStringLiteral("begin end")},
        {"line comments first", QStringLiteral("-- one\n-- two\nAs\nbegin end"), QStringLiteral("-- one\n-- two\nbegin end")},
        {"a comment over lines", QStringLiteral("/* a\n AS b */\nbegin end"), QStringLiteral("/* a\n AS b */\nbegin end")},
        {"no AS", QStringLiteral("/* x */\nBEGIN END"), QStringLiteral("/* x */\nBEGIN END")},
        {"a word that starts with AS", QStringLiteral("ASCII_CHAR"), QStringLiteral("ASCII_CHAR")},
        {"an open comment", QStringLiteral("/* AS"), QStringLiteral("/* AS")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KLR_WithoutLeadingAs(c.source), c.expected);
    }
}

TEST(TriggerSource, AMessageWithoutALineShowsADashAndMovesNoCaret) {
    TSourceInfo none;
    // Line counts from 0 and -1 means the message has no line. The caret result is then -1 too,
    // not -1 less the offset.
    none.Line = -1;
    EXPECT_EQ(KLR_SyntaxMessageLine(none), QStringLiteral("-"));
    EXPECT_EQ(KLR_SyntaxCaretLine(none, 1), -1);
    TSourceInfo third;
    third.Line = 2;
    EXPECT_EQ(KLR_SyntaxMessageLine(third), QStringLiteral("3"));
    EXPECT_EQ(KLR_SyntaxCaretLine(third, 1), 1);
}

TEST_F(TriggerEditor, ANewFirebirdTriggerStartsWithoutTheTemplatesAs) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(e->property("HelpContext").toInt(), 3060);
    e->aNew->trigger();
    ASSERT_NE(e->Trigger(), nullptr);
    // The text is what the window put into the new trigger, so the check covers the whole way from
    // the template to the object.
    const QString source = e->Trigger()->GetSource();
    EXPECT_TRUE(source.contains(QLatin1String("BEGIN"))) << source.toStdString();
    // What the DDL puts before the body is the only AS
    EXPECT_FALSE(source.contains(QRegularExpression(QStringLiteral("^\\s*AS\\s*$"), QRegularExpression::MultilineOption)))
        << source.toStdString();
}

// Each row opens a fresh window for one server type and compares what it shows. The setup function
// changes schema options, while declined makes the GUI factory refuse pages; the last four flags
// and the label are the expected outcome.
TEST_F(TriggerEditor, TheServerDecidesTheBoxesPagesAndSyntaxCheck) {
    struct Case {
        const char* name;
        TKLR_SchemaType type;
        std::function<void(fake::TFakeSchema*)> setup;
        QList<int> declined;
        bool schemaBox, views, options, messages;
        QString label;
    };
    const Case cases[] = {
        {"Firebird", stFirebird, {}, {}, false, true, true, false, QStringLiteral(" Table/view ")},
        {"several schemas", stFirebird, [](fake::TFakeSchema* s) { s->Options().MultipleSchemas = true; }, {}, true, true, true, false,
         QStringLiteral(" Table/view ")},
        {"no triggers on views", stFirebird,
         [](fake::TFakeSchema* s) { s->Options().Features = {feObjectDescriptions, feMixedCaseIdentifiers}; }, {}, false, false,
         true, false, QStringLiteral(" Table ")},
        {"no options page", stFirebird, {}, {91}, false, true, false, false, QStringLiteral(" Table/view ")},
        {"MS SQL Server", stMSSQL, {}, {}, false, true, true, true, QStringLiteral(" Table/view ")},
        {"Oracle", stOracle, {}, {}, false, true, true, true, QStringLiteral(" Table/view ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSchema(c.type, c.setup);
        // MakeSchema has just built a new GUI factory, so this must follow it, and it must precede
        // Open for the window to meet the refusal.
        gui->Declined = c.declined;
        TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
        // The schema box sits on the toolbar as an action, so its visibility is read from that
        // action. If no action has the name, the flag stays false and counts as hidden.
        bool schemaBox = false;
        for (QAction* a : e->tbSelection->actions())
            if (a->objectName() == QLatin1String("cbSchemaItem")) schemaBox = a->isVisible();
        EXPECT_EQ(schemaBox, c.schemaBox);
        EXPECT_EQ(Items(e->cbRelations).contains(QStringLiteral("V_CUSTOMERS")), c.views);
        EXPECT_EQ(e->lblTableView->text(), c.label);
        EXPECT_EQ(TabShown(e->pcTrigger, e->tsOptions), c.options);
        EXPECT_EQ(e->OptionsFrame() != nullptr, c.options);
        // isHidden reports the panel's own state. isVisible would also be false whenever the
        // window around it is not shown.
        EXPECT_EQ(!e->pnlMessages->isHidden(), c.messages);
        EXPECT_EQ(e->aSyntaxCheck->isVisible(), c.messages);
        EXPECT_EQ(e->aSyntaxCheck->isEnabled(), c.messages);
        // The window goes before the GUI factory and the session it uses, and the next row builds
        // all three again.
        delete e;
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
    }
}

TEST_F(TriggerEditor, TheFourStates) {
    MakeSchema(stFirebird);
    // No relation
    TfrmEditTrigger* e = Open(QString());
    EXPECT_EQ(e->Relation(), nullptr);
    EXPECT_FALSE(e->aNew->isEnabled());
    EXPECT_FALSE(e->aSave->isEnabled());
    EXPECT_EQ(e->cbTriggers->count(), 0);
    // A relation without triggers: nothing to edit, but a file can be loaded
    e->cbRelations->setCurrentIndex(e->cbRelations->findText(QStringLiteral("EMPTY")));
    EXPECT_EQ(e->Relation(), Relation(QStringLiteral("EMPTY")));
    EXPECT_EQ(e->windowTitle(), e->CaptionPrefix() + QStringLiteral(" []"));
    EXPECT_TRUE(e->aNew->isEnabled());
    EXPECT_FALSE(e->aSave->isEnabled());
    EXPECT_TRUE(e->aLoadFromFile->isEnabled());
    // An existing trigger: a copy of the listed one, the box sorted
    e->cbRelations->setCurrentIndex(e->cbRelations->findText(QStringLiteral("CUSTOMERS")));
    // The catalog holds CUSTOMERS_BI first. Sorting puts CUSTOMERS_AU on top, and that is why it
    // is the trigger selected below.
    EXPECT_EQ(Items(e->cbTriggers), (QStringList{QStringLiteral("CUSTOMERS_AU"), QStringLiteral("CUSTOMERS_BI")}));
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_EQ(e->Trigger()->GetName(), QStringLiteral("CUSTOMERS_AU"));
    // Edits must not reach the schema's own object before a save, so the two pointers have to
    // differ.
    EXPECT_NE(e->Trigger(), Listed(QStringLiteral("CUSTOMERS_AU")));
    EXPECT_TRUE(e->aSave->isEnabled());
    EXPECT_TRUE(e->aNew->isEnabled());
    EXPECT_FALSE(e->NamingNewTrigger());
    EXPECT_EQ(e->FileName(), QStringLiteral("-Unnamed-"));
    // A new trigger: the box is its name, typing renames it and the caption at once
    e->aNew->trigger();
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_TRUE(e->Trigger()->IsNew());
    EXPECT_TRUE(e->NamingNewTrigger());
    EXPECT_FALSE(e->aNew->isEnabled());
    EXPECT_FALSE(e->cbRelations->isEnabled());
    EXPECT_EQ(e->Trigger()->GetRelation(), Relation(QStringLiteral("CUSTOMERS")));
    EXPECT_EQ(e->Trigger()->GetRelationName(), QStringLiteral("CUSTOMERS"));
    // Only the box's text changes here; the window must pass it on to the trigger object without
    // waiting for a save.
    e->cbTriggers->setEditText(QStringLiteral("CUSTOMERS_NEW"));
    EXPECT_EQ(e->Trigger()->GetName(), QStringLiteral("CUSTOMERS_NEW"));
    EXPECT_EQ(e->windowTitle(), e->CaptionPrefix() + QStringLiteral(" [CUSTOMERS_NEW]"));
    EXPECT_TRUE(e->IsObjectModified());
    // "Cancel creation of new trigger?" answered Yes: back on the relation's first trigger
    prompter.Push(mrYes);
    e->aDrop->trigger();
    EXPECT_FALSE(e->NamingNewTrigger());
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_EQ(e->Trigger()->GetName(), QStringLiteral("CUSTOMERS_AU"));
    EXPECT_TRUE(e->cbRelations->isEnabled());
}

TEST_F(TriggerEditor, ANewTriggerIsRecordedAfterItsCommitAndThenLoadedAsACopy) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    e->aNew->trigger();
    e->cbTriggers->setEditText(QStringLiteral("CUSTOMERS_AI"));
    // Drops the calls made so far, so the comparison below sees only those of the save.
    replay->ClearLog();
    prompter.Push(mrYes);  // "Create new trigger?"
    e->aSave->trigger();
    // The filter keeps rollback as well, so the exact match proves one transaction with one
    // statement and no rollback.
    EXPECT_EQ(replay->CallLines().filter(QRegularExpression(QStringLiteral("^(start|execute|commit|rollback)"))),
              (QStringList{QStringLiteral("start"), QStringLiteral("execute: CREATE TRIGGER CUSTOMERS_AI"),
                           QStringLiteral("commit")}));
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("CREATE TRIGGER CUSTOMERS_AI")});
    // The schema holds it; the window works on a copy of it
    IKLR_Trigger* listed = Listed(QStringLiteral("CUSTOMERS_AI"));
    ASSERT_NE(listed, nullptr);
    EXPECT_FALSE(e->NamingNewTrigger());
    EXPECT_TRUE(Items(e->cbTriggers).contains(QStringLiteral("CUSTOMERS_AI")));
    ASSERT_NE(e->Trigger(), nullptr);
    // After the save the new trigger belongs to the schema, and the window has to switch to a
    // copy, as it does for any existing trigger.
    EXPECT_NE(e->Trigger(), listed);
    EXPECT_EQ(e->Trigger()->GetName(), QStringLiteral("CUSTOMERS_AI"));
    EXPECT_TRUE(e->aNew->isEnabled());
}

TEST_F(TriggerEditor, ARefusedCreateRecordsNothingAndKeepsTheNewTrigger) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    e->aNew->trigger();
    e->cbTriggers->setEditText(QStringLiteral("CUSTOMERS_AI"));
    klrreplay::Reply refused;
    refused.Errors = {QStringLiteral("unsuccessful metadata update")};
    // The reply is tied to the exact statement text, so it must match what the Create script
    // yields for this name.
    replay->OnSql(QStringLiteral("CREATE TRIGGER CUSTOMERS_AI"), refused);
    prompter.Push(mrYes);
    e->aSave->trigger();
    EXPECT_TRUE(replay->CallLines().contains(QStringLiteral("rollback")));
    // The recorder must stay empty: a statement noted before its commit would remain in the script
    // although the server refused it.
    EXPECT_TRUE(Recorded().isEmpty());
    EXPECT_EQ(Listed(QStringLiteral("CUSTOMERS_AI")), nullptr);
    ASSERT_NE(e->Trigger(), nullptr);
    // The object must still count as new, so that the user can correct it and the next save
    // creates it again.
    EXPECT_TRUE(e->Trigger()->IsNew());
    EXPECT_TRUE(e->NamingNewTrigger());
}

TEST_F(TriggerEditor, ADropIsRecordedAfterItsCommitAndARefusedOneKeepsTheTrigger) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    e->aNew->trigger();
    e->cbTriggers->setEditText(QStringLiteral("CUSTOMERS_AI"));
    prompter.Push(mrYes);
    e->aSave->trigger();
    ASSERT_NE(Listed(QStringLiteral("CUSTOMERS_AI")), nullptr);
    // The drop works on the trigger the window shows, so the test stops here if the save did not
    // leave the new one selected.
    ASSERT_EQ(e->cbTriggers->currentText(), QStringLiteral("CUSTOMERS_AI"));
    // The create is already recorded. Later checks compare against this list, so they see only
    // what the drop adds.
    const QStringList created = Recorded();

    klrreplay::Reply refused;
    refused.Errors = {QStringLiteral("object in use")};
    replay->OnSql(QStringLiteral("DROP TRIGGER CUSTOMERS_AI"), refused);
    prompter.Push(mrYes);  // "Drop trigger CUSTOMERS_AI?"
    // The handler is called directly, so the server's error comes out as an exception the test can
    // catch.
    EXPECT_ANY_THROW(e->btnDropClick());
    EXPECT_EQ(Recorded(), created);
    EXPECT_NE(Listed(QStringLiteral("CUSTOMERS_AI")), nullptr);
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_EQ(e->Trigger()->GetName(), QStringLiteral("CUSTOMERS_AI"));

    // Reset takes away the scripted refusal, so the same drop now succeeds. Strict mode is
    // switched off again afterwards and the log emptied for the comparison.
    replay->Reset();
    replay->SetStrict(false);
    replay->ClearLog();
    prompter.Push(mrYes);
    e->btnDropClick();
    EXPECT_EQ(replay->CallLines().filter(QRegularExpression(QStringLiteral("^(start|execute|commit)"))),
              (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP TRIGGER CUSTOMERS_AI"),
                           QStringLiteral("commit")}));
    EXPECT_EQ(Recorded(), created + QStringList{QStringLiteral("DROP TRIGGER CUSTOMERS_AI")});
    EXPECT_EQ(Listed(QStringLiteral("CUSTOMERS_AI")), nullptr);
    EXPECT_FALSE(Items(e->cbTriggers).contains(QStringLiteral("CUSTOMERS_AI")));
}

TEST_F(TriggerEditor, AFileThatCannotBeReadLeavesTheEditedTriggerAlone) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    // Kept to compare identity later: the window must hold the very same object after the failed
    // load, not an equal new one.
    IKLR_Trigger* before = e->Trigger();
    ASSERT_NE(before, nullptr);
    before->SetName(QStringLiteral("CUSTOMERS_AU"));
    // A handler answers by kind of request, so a file dialog gets the path and any other question
    // gets mrOk, whatever order they come in.
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (r.kind == KPromptRequest::OpenFile) a.value = QStringLiteral("/nonexistent/bad.trf");
        return a;
    });
    // The fake trigger reads no files: the object's error reaches the window's caller
    EXPECT_ANY_THROW(e->aLoadFromFileExecute());
    // The window may replace its trigger only after the file was read. If it did so earlier, the
    // exception would leave it on a half-loaded object.
    EXPECT_EQ(e->Trigger(), before);
    EXPECT_EQ(e->FileName(), QStringLiteral("-Unnamed-"));
    EXPECT_FALSE(e->NamingNewTrigger());
}

TEST_F(TriggerEditor, TheSyntaxCheckListsMessagesAndMovesTheCaretToTheirLine) {
    MakeSchema(stMSSQL);
    gui->WithSourceMemo = true;
    gui->SourceText = QStringLiteral("line 1\nline 2\nline 3\nline 4\n");
    // Source lines reported by the checker are one ahead of the memo's lines here, so the window
    // has to subtract 1 before it moves the caret.
    gui->LineOffset = 1;
    IPtr<klrtest::TScriptedSyntaxChecker> checker(new klrtest::TScriptedSyntaxChecker);
    // The message without a line comes first on purpose: it gets the focus after the check and
    // must not move the caret.
    checker->Add(QStringLiteral("a note without a line"), mlWarning, -1);
    checker->Add(QStringLiteral("Incorrect syntax near 'x'"), mlError, 2, 3);
    // The factory gets the same checker object the test keeps, so the test can count its runs and
    // change its messages while the window is open.
    gui->SyntaxChecker = IPtr<IKLR_SyntaxChecker>(checker.get());
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    auto* memo = qobject_cast<QsciScintilla*>(e->TriggerFrame()->GetSourceMemo());
    ASSERT_NE(memo, nullptr);
    memo->setCursorPosition(3, 0);

    e->aSyntaxCheck->trigger();
    EXPECT_EQ(checker->Checks, 1);
    ASSERT_EQ(e->tvMessages->topLevelItemCount(), 2);
    EXPECT_EQ(e->tvMessages->topLevelItem(0)->text(1), QStringLiteral("-"));
    EXPECT_EQ(e->tvMessages->topLevelItem(1)->text(1), QStringLiteral("3"));
    EXPECT_EQ(e->tvMessages->topLevelItem(1)->text(2), QStringLiteral("Incorrect syntax near 'x'"));
    // The first message (no line) is focused and leaves the caret where it was
    int line = 0, index = 0;
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    // Line 3 with offset 1 is the memo's second line
    e->tvMessages->setCurrentItem(e->tvMessages->topLevelItem(1));
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 3);
    // An error found: no "No errors found."
    for (const auto& r : prompter.Requests()) EXPECT_NE(r.text, QStringLiteral("No errors found."));

    // The save checks first; an error stops it before anything runs
    Supports<IKLR_SchemaObject>(e->Trigger())->Changed();
    replay->ClearLog();
    prompter.Clear();
    e->aSave->trigger();
    // The count rises from 1 to 2, which shows that the save ran its own check and did not reuse
    // the earlier result.
    EXPECT_EQ(checker->Checks, 2);
    ASSERT_FALSE(prompter.Requests().empty());
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("The trigger has syntax errors and cannot be compiled."));
    EXPECT_TRUE(replay->Statements().isEmpty());

    // Without errors the command says so
    checker->Messages.clear();
    prompter.Clear();
    e->aSyntaxCheck->trigger();
    ASSERT_FALSE(prompter.Requests().empty());
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("No errors found."));
    EXPECT_EQ(prompter.Requests().back().value, QStringLiteral("editor.trigger.syntaxcheck.noerrors"));
}

TEST_F(TriggerEditor, TheRelationListDestroyedEmptiesTheWindowAndANewOneIsAdopted) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    ASSERT_NE(e->Trigger(), nullptr);
    // Clear destroys the lists the window points into, so it must let go of relation, trigger and
    // box entries at once; a pointer it kept would dangle.
    schema->Clear();
    EXPECT_EQ(e->Relations(), nullptr);
    EXPECT_EQ(e->Relation(), nullptr);
    EXPECT_EQ(e->Trigger(), nullptr);
    EXPECT_EQ(e->cbRelations->count(), 0);
    EXPECT_FALSE(e->aNew->isEnabled());
    // Asking for the relations builds a new list. The test tells the window nothing, so it has to
    // pick the list up by itself.
    TKLR_InterfaceList* relations = schema->GetRelations();
    EXPECT_EQ(e->Relations(), relations);
    EXPECT_TRUE(Items(e->cbRelations).contains(QStringLiteral("CUSTOMERS")));
    // The adopted list's events reach the window
    e->cbRelations->setCurrentIndex(e->cbRelations->findText(QStringLiteral("EMPTY")));
    EXPECT_EQ(e->Relation(), Relation(QStringLiteral("EMPTY")));
}

// Each row is a way to leave an edited trigger, together with the key of the question it must
// raise. Choosing another trigger and choosing another relation share one key, while a new trigger
// and closing have their own.
TEST_F(TriggerEditor, TheAskingToSaveTable) {
    struct Case {
        const char* name;
        std::function<void(TfrmEditTrigger*)> move;
        QString key;
    };
    const Case cases[] = {
        {"another trigger", [](TfrmEditTrigger* e) { e->cbTriggers->setCurrentIndex(1); }, QStringLiteral("editor.trigger.selectnew")},
        {"another relation",
         [](TfrmEditTrigger* e) { e->cbRelations->setCurrentIndex(e->cbRelations->findText(QStringLiteral("EMPTY"))); },
         QStringLiteral("editor.trigger.selectnew")},
        {"a new trigger", [](TfrmEditTrigger* e) { e->aNew->trigger(); }, QStringLiteral("editor.trigger.beforenew")},
        {"closing", [](TfrmEditTrigger* e) { EXPECT_FALSE(e->CloseQuery()); }, QStringLiteral("editor.trigger.close")},
    };
    // One schema serves all rows, because a cancelled move changes nothing in it; only the window
    // is opened anew.
    MakeSchema(stFirebird);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
        IKLR_Trigger* edited = e->Trigger();
        // Without this the trigger would be unmodified and the moves would have no reason to ask.
        Supports<IKLR_SchemaObject>(edited)->Changed();
        prompter.Clear();
        prompter.Push(mrCancel);
        c.move(e);
        // Exactly one question may come up. The assertion stops the test here, since the next line
        // reads the first request.
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].value, c.key);
        // Cancel keeps everything where it was
        EXPECT_EQ(e->Trigger(), edited);
        // The move had already changed the box before the question was asked, so after Cancel the
        // window must set it back to match the trigger it kept.
        EXPECT_EQ(e->cbTriggers->currentText(), QStringLiteral("CUSTOMERS_AU"));
        EXPECT_EQ(e->cbRelations->currentText(), QStringLiteral("CUSTOMERS"));
        delete e;
        windows.clear();
    }
}

TEST_F(TriggerEditor, DroppingTheRelationBoxDownFetchesTheTablesOfADestroyedList) {
    MakeSchema(stFirebird);
    TfrmEditTrigger* e = Open(QStringLiteral("CUSTOMERS"));
    schema->Clear();
    EXPECT_EQ(e->cbRelations->count(), 0);
    // The box drops down: the schema loads its tables again and the window lists them
    e->cbRelations->showPopup();
    e->cbRelations->hidePopup();
    EXPECT_NE(e->Relations(), nullptr);
    EXPECT_TRUE(Items(e->cbRelations).contains(QStringLiteral("CUSTOMERS"))) << Items(e->cbRelations).join('|').toStdString();
}
