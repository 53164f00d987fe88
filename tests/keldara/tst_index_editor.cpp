// The index editor offscreen on the generic fake objects: which servers can recalculate an
// index's statistics and with which statement; the window on the fake schema, the test GUI
// factory's index page and the replay library: its boxes and pages, the pending-change
// question of every move, a new index from its name to the schema's list, the drop, a second
// window on a new index, and the lists' events.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "EditorFakes.h"
#include "fEditIndex.h"
#include "uIndexSave.h"
#include "uTableObjectEditorParts.h"
#include "ShellFixture.h"
#include "TableObjectEditorFixture.h"
#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_Statement.h"
#include "uShowObjectEditor.h"
#include "fMain.h"

// Runs without a window: the statement is built from the connection type and two objects alone. An
// empty string stands for "no statement", which the window test further down meets as a disabled
// menu entry.
TEST(IndexEditor, StatisticsOnlyWhereTheServerHasAStatement) {
    auto* table = new fake::TFakeTable;
    table->SetName(QStringLiteral("ORDERS"));
    auto* index = new fake::TFakeIndex;
    index->SetName(QStringLiteral("IX_ORDERS"));
    // Taken from the object, not written out, so the expected text carries whatever quoting the
    // delimited name has. Only the MS SQL Server statement puts the table in front of the index.
    const QString ix = index->GetDelimitedName();
    const struct {
        TKLR_ConnectionType type;
        QString expected;
    } cases[] = {
        {ctInterBase, QStringLiteral("set statistics index ") + ix},
        {ctFirebird, QStringLiteral("set statistics index ") + ix},
        {ctMSSQL, QStringLiteral("update statistics ") + table->GetQualifiedDelimitedName() + QLatin1Char(' ') + ix},
        {ctMySQL, {}},
        {ctOracle, {}},
        {ctNexusDB, {}},
        {ctODBC, {}},
        {ctADO, {}},
    };
    // The type is printed on failure, because all eight cases share this one line and would
    // otherwise look alike.
    for (const auto& c : cases) EXPECT_EQ(KLR_IndexStatisticsSQL(c.type, index, table), c.expected) << int(c.type);
    // No index, or MS SQL Server without its table: nothing to run
    EXPECT_TRUE(KLR_IndexStatisticsSQL(ctFirebird, nullptr, table).isEmpty());
    // The same null table would not matter to the InterBase and Firebird form, which names just
    // the index.
    EXPECT_TRUE(KLR_IndexStatisticsSQL(ctMSSQL, index, nullptr).isEmpty());
    // Both objects were made with a plain new and never put into a schema, so the test has to free
    // them itself.
    FreeObject(index);
    FreeObject(table);
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {

using tobtest::TScriptedIndex;

// Make builds the schema and its indices, Open puts a window on them, and the tests then compare
// two separate objects: the index the schema lists (ListedIndex) and the copy the window edits
// (Index()). The scripted answers, shown messages and recorded statements come from the base
// fixture.
class IndexEditorWindow : public tobtest::TableObjectEditorTest {
protected:
    // CUSTOMERS has IX_CUST_NAME and IX_CUST_ID, ORDERS has IX_ORD; every index alters and drops
    // with statements of its own name
    void Make(TKLR_SchemaType type = stFirebird, TKLR_ConnectionType connectionType = ctFirebird,
              const std::function<void(fake::TFakeSchema*)>& setup = {}, bool secondSchema = false) {
        // The schema has to exist before indices can be listed in it. A test may call Make several
        // times to start again from a fresh state.
        MakeSchema(type, connectionType, setup, secondSchema);
        for (const auto& [table, name] : {std::pair{"CUSTOMERS", "IX_CUST_NAME"}, std::pair{"CUSTOMERS", "IX_CUST_ID"},
                                          std::pair{"ORDERS", "IX_ORD"}})
            AddListed<TScriptedIndex>(QLatin1String(table), QLatin1String(name), Script());
        // Indices created later through the factory, such as the one behind "New Index", get the
        // same statements as the listed ones. Other kinds of object fail the cast and are left as
        // they are.
        factory.OnCreate = [](IKLR_BaseInterface* o) {
            if (auto* i = dynamic_cast<TScriptedIndex*>(o->GetImplementor())) i->Script = Script();
        };
        // Cleared last, so that nothing logged during the setup is taken for a statement of the
        // test.
        replay->ClearLog();
    }
    static edtest::TScript Script() {
        edtest::TScript s;
        // The index's name at the time of the save replaces %NAME%: an index started as
        // I_CUSTOMERS_ and renamed to IX_NEW runs "CREATE INDEX IX_NEW".
        s.Create = {QStringLiteral("CREATE INDEX %NAME%")};
        s.Alter = {QStringLiteral("ALTER INDEX %NAME%")};
        s.Drop = QStringLiteral("DROP INDEX %NAME%");
        return s;
    }
    // Gives the schema's own object, never the window's copy. Null means the name is not listed,
    // and the tests use that to prove that a refused create or a finished drop left no index
    // behind.
    TScriptedIndex* ListedIndex(const QString& name) {
        IKLR_BaseInterface* o = schema->GetIndices()->ByName(name, QString(), false);
        return o ? dynamic_cast<TScriptedIndex*>(o->GetImplementor()) : nullptr;
    }
    // An empty name is passed on as null: Open("CUSTOMERS", "") gives a window with the table
    // selected and no index loaded.
    TfrmEditIndex* Open(const QString& table = QStringLiteral("CUSTOMERS"), const QString& index = QStringLiteral("IX_CUST_NAME")) {
        IKLR_Index* i = index.isEmpty() ? nullptr : ListedIndex(index);
        return Keep(TfrmEditIndex::Create(nullptr, schema, session->GetSchemas(), table.isEmpty() ? nullptr : Listed(table), i));
    }
    // The page's "Active" box, as the user ticks it
    static void Deactivate(TfrmEditIndex* e) {
        // A failed ASSERT leaves just this helper, not the test that called it. A caller that
        // depends on the change should therefore check IsObjectModified() itself, as the
        // pending-change test does.
        auto* active = e->IndexFrame()->findChild<QCheckBox*>(QStringLiteral("chkActive"));
        ASSERT_TRUE(active);
        ASSERT_TRUE(active->isEnabled());
        active->setChecked(false);
    }
    // A page the server does not support stays in the tab widget with its tab hidden, so
    // visibility is asked of the tab and not of the page widget.
    bool TabShown(TfrmEditIndex* e, QWidget* page) const { return e->pcIndex->isTabVisible(e->pcIndex->indexOf(page)); }
    bool SchemaBoxShown(TfrmEditIndex* e) const {
        // A widget in a toolbar is shown and hidden through its action, so the action is looked up
        // by its object name. Without such an action the box counts as not shown.
        for (QAction* a : e->tbSelection->actions())
            if (a->objectName() == QLatin1String("cbSchemaItem")) return a->isVisible();
        return false;
    }
};

}  // namespace

// Each case changes one condition and names the three parts expected to be there. The window is
// first checked on a table without indices, then moved to CUSTOMERS and checked again with an
// index loaded.
TEST_F(IndexEditorWindow, TheServerDecidesTheBoxesAndPagesAndATableWithoutIndicesOffersOnlyANewOne) {
    struct Case {
        const char* name;
        std::function<void(fake::TFakeSchema*)> setup;
        // Page kinds the GUI factory refuses to supply. Declining the options page leaves the
        // window without the frame as well as without the tab.
        QList<int> declined;
        bool schemaBox, description, options;
    };
    // Assigning Features replaces the whole set, so the second case loses feObjectDescriptions and
    // with it the description page, while mixed-case names stay allowed.
    const Case cases[] = {
        {"several schemas", [](fake::TFakeSchema* s) { s->Options().MultipleSchemas = true; }, {}, true, true, true},
        {"no descriptions", [](fake::TFakeSchema* s) { s->Options().Features = {feMixedCaseIdentifiers}; }, {}, false, false, true},
        {"no options page", {}, {GUIEditorPage::IndexOptions}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(stFirebird, ctFirebird, c.setup);
        // Has to be set before the window opens, since the options frame is already expected to be
        // there or missing right after Open.
        gui->Declined = c.declined;
        TfrmEditIndex* e = Open(QStringLiteral("EMPTY"), QString());
        EXPECT_EQ(SchemaBoxShown(e), c.schemaBox);
        EXPECT_EQ(TabShown(e, e->tsOptions), c.options);
        EXPECT_EQ(e->OptionsFrame() != nullptr, c.options);
        EXPECT_EQ(e->GetEditorKind(), 11);
        EXPECT_EQ(e->property("HelpContext").toInt(), 3070);
        EXPECT_EQ(e->minimumWidth(), 529);
        EXPECT_EQ(e->ToolbarsKeyName(), QStringLiteral("IndexEditor"));
        // A table without indices: an empty box and only "New Index"
        EXPECT_EQ(e->cbIndices->count(), 0);
        EXPECT_EQ(e->Table(), Listed(QStringLiteral("EMPTY")));
        EXPECT_FALSE(e->Index());
        EXPECT_TRUE(e->aNew->isEnabled());
        EXPECT_TRUE(e->miTable->isEnabled());
        // These four act on a loaded index, so they are off while there is none. New Index and
        // Table need just the table and stay on.
        for (QAction* a : {e->aSave, e->aDrop, e->aExtractDDL, e->miCalculate}) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(e->memDescription->isReadOnly());
        EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral(" []"))) << e->windowTitle().toStdString();
        // An index loaded: its page is whole, the description page only where the server keeps them
        e->cbTables->setCurrentIndex(e->cbTables->findText(QStringLiteral("CUSTOMERS")));
        // Choosing a table fills the index box but loads no index; that takes the selection in the
        // next step.
        EXPECT_EQ(e->cbIndices->count(), 2);
        e->cbIndices->setCurrentIndex(e->cbIndices->findText(QStringLiteral("IX_CUST_NAME")));
        ASSERT_TRUE(e->Index());
        // The window edits a copy, a different object from the listed one. This is what lets a
        // change be discarded without the schema ever seeing it.
        EXPECT_TRUE(e->Index()->IsCopy());
        EXPECT_NE(e->Index(), static_cast<IKLR_Index*>(ListedIndex(QStringLiteral("IX_CUST_NAME"))));
        EXPECT_EQ(TabShown(e, e->tsDescription), c.description);
        EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("[CUSTOMERS:IX_CUST_NAME]"))) << e->windowTitle().toStdString();
        EXPECT_EQ(e->GetObjectName(), e->Index()->GetQualifiedName());
        EXPECT_TRUE(e->OpenWindowText().startsWith(QStringLiteral("[IX_CUST_NAME] @ ")));
        for (QAction* a : {e->aSave, e->aDrop, e->aExtractDDL}) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(e->IsObjectModified());
    }
}

// The first part checks the menu entry for each kind of server, the second runs the statement on
// Firebird, once refused and once accepted.
TEST_F(IndexEditorWindow, StatisticsOnlyOnInterBaseFirebirdAndMSSQLAndOnlyWhatRanIsRecorded) {
    const struct {
        TKLR_SchemaType schemaType;
        TKLR_ConnectionType connectionType;
        bool enabled;
    } cases[] = {
        {stInterBase, ctInterBase, true}, {stFirebird, ctFirebird, true}, {stMSSQL, ctMSSQL, true},
        {stMySQL, ctMySQL, false},        {stOracle, ctOracle, false},    {stNexusDB, ctNexusDB, false},
        {stODBC, ctODBC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.connectionType));
        Make(c.schemaType, c.connectionType);
        TfrmEditIndex* e = Open();
        ASSERT_TRUE(e->Index());
        EXPECT_EQ(e->miCalculate->isEnabled(), c.enabled);
    }
    // Firebird: refused, then run
    Make();
    // Opened on a fresh default schema, since the loop above ended with an ODBC one where the
    // entry is disabled.
    TfrmEditIndex* e = Open();
    const QString sql = QStringLiteral("set statistics index ") + e->Index()->GetDelimitedName();
    // The refusal is tied to the exact text, so the statement must match what the window sends,
    // delimiters included.
    Refuse(sql);
    shown.clear();
    e->miCalculate->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("refused"))) << shown[0].toStdString();
    EXPECT_TRUE(Recorded().isEmpty());
    // A failed statement must not leave its transaction open behind the message.
    EXPECT_FALSE(e->Transaction()->GetInTransaction());
    // Takes the refusal back, so that the same menu entry now succeeds.
    replay->Reset();
    replay->SetStrict(false);
    // The list is compared as a whole below, so the message of the refused run has to go first.
    shown.clear();
    e->miCalculate->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Index selectivity has been recalculated.")});
    // One entry after two attempts: the refused one was not recorded.
    EXPECT_EQ(Recorded(), QStringList{sql});
    // A new index is not on the server yet: nothing to recalculate
    e->aNew->trigger();
    EXPECT_FALSE(e->miCalculate->isEnabled());
}

// Five ways of leaving an edited index, each with four answers, make twenty runs, and each run
// starts from a new schema and window. Cancel stays, No discards the change and moves, Yes saves
// and moves, and Yes followed by Cancel in the messages window stays too.
TEST_F(IndexEditorWindow, ThePendingChangeQuestionDecidesEveryMove) {
    enum Row { Table, Index, New, Close, Schema };
    enum Answer { Cancel, No, YesRefusedMessages, Yes };
    // The first question's key shows which path asked it. Picking another table and picking
    // another index share one key.
    const struct {
        Row row;
        const char* key;
    } rows[] = {{Table, "editor.index.selectnew"},
                {Index, "editor.index.selectnew"},
                {New, "editor.index.beforenew"},
                {Close, "editor.index.close"},
                {Schema, "editor.index.selectnewschema"}};
    for (const auto& r : rows) {
        for (Answer answer : {Cancel, No, YesRefusedMessages, Yes}) {
            SCOPED_TRACE(std::string(r.key) + " answered " + std::to_string(int(answer)));
            // Multiple schemas and the second schema OTHER are needed by the Schema row alone, but
            // the same setup serves all rows.
            Make(stFirebird, ctFirebird, [](fake::TFakeSchema* s) { s->Options().MultipleSchemas = true; }, true);
            // Set before the window opens, because it takes its copy of the index while loading.
            // The error makes the save show its messages, and cancelling those stops the save.
            if (answer == YesRefusedMessages)
                ListedIndex(QStringLiteral("IX_CUST_NAME"))->SaveWarnings = {{mlError, QStringLiteral("The index has no columns.")}};
            TfrmEditIndex* e = Open();
            Deactivate(e);
            // The question depends on a pending change; without one the rest of the run would
            // prove nothing.
            ASSERT_TRUE(e->IsObjectModified());
            prompter.Clear();
            // Answers are used up in the order they are pushed, so the one for the question comes
            // before the one for the messages window.
            prompter.Push(answer == Cancel ? mrCancel : answer == No ? mrNo : mrYes);
            if (answer == YesRefusedMessages) prompter.Push(mrCancel);  // the messages window
            if (answer == Yes) prompter.Push(mrOk);                     // the messages window, had it shown
            bool closed = false;
            switch (r.row) {
            case Table: e->cbTables->setCurrentIndex(e->cbTables->findText(QStringLiteral("ORDERS"))); break;
            case Index: e->cbIndices->setCurrentIndex(e->cbIndices->findText(QStringLiteral("IX_CUST_ID"))); break;
            case New: e->aNew->trigger(); break;
            case Close: closed = e->CloseQuery(); break;
            case Schema: e->cbSchema->setCurrentIndex(e->cbSchema->findText(QStringLiteral("OTHER"))); break;
            }
            // value(0) gives an empty string when no question was asked, so a missing question
            // fails here and does not read past the end of the list.
            ASSERT_EQ(Keys().value(0), QLatin1String(r.key));
            // With Yes and refused messages this is false although the user agreed to save: a save
            // that did not go through must not let the window move on.
            const bool moved = answer == No || answer == Yes;
            // The ALTER statement runs for a plain Yes alone. When the messages are cancelled the
            // save ends before a statement reaches the server.
            EXPECT_EQ(Executed().contains(QStringLiteral("ALTER INDEX IX_CUST_NAME")), answer == Yes) << Executed().join('|').toStdString();
            EXPECT_EQ(!ListedIndex(QStringLiteral("IX_CUST_NAME"))->GetActive(), answer == Yes) << "only a save reaches the schema";
            if (!moved) {
                // Nothing moved: the boxes show the edited index again, its change kept
                ASSERT_TRUE(e->Index());
                // A combo box already shows the new choice when its change signal arrives, so a
                // cancelled move has to set the box back as well as keep the index.
                EXPECT_EQ(e->Index()->GetName(), QStringLiteral("IX_CUST_NAME"));
                EXPECT_TRUE(e->Index()->IsChanged());
                EXPECT_EQ(e->cbTables->currentText(), QStringLiteral("CUSTOMERS"));
                EXPECT_EQ(e->cbIndices->currentText(), QStringLiteral("IX_CUST_NAME"));
                EXPECT_EQ(e->cbSchema->currentText(), QStringLiteral("FAKE"));
                EXPECT_FALSE(e->NamingNewIndex());
                if (r.row == Close) {
                    EXPECT_FALSE(closed);
                }
                continue;
            }
            // After No and Yes alike the move is carried out. A new table or schema starts with no
            // index loaded, and picking an index loads it.
            switch (r.row) {
            case Table:
                EXPECT_EQ(e->Table(), Listed(QStringLiteral("ORDERS")));
                EXPECT_FALSE(e->Index());
                break;
            case Index:
                ASSERT_TRUE(e->Index());
                EXPECT_EQ(e->Index()->GetName(), QStringLiteral("IX_CUST_ID"));
                break;
            case New:
                EXPECT_TRUE(e->NamingNewIndex());
                ASSERT_TRUE(e->Index());
                EXPECT_TRUE(e->Index()->IsNew());
                break;
            case Close: EXPECT_TRUE(closed); break;
            case Schema:
                EXPECT_EQ(e->Schema()->GetName(), QStringLiteral("OTHER"));
                EXPECT_EQ(e->cbTables->count(), 1);
                EXPECT_FALSE(e->Index());
                break;
            }
        }
    }
}

// Follows one new index through a refused save, a successful one and a save without changes, using
// the same window throughout.
TEST_F(IndexEditorWindow, ANewIndexIsNamedFromTheTemplateSavedIntoTheSchemaAndTheWindowGoesOnWithACopy) {
    Make();
    TfrmEditIndex* e = Open(QStringLiteral("CUSTOMERS"), QString());
    e->aNew->trigger();
    ASSERT_TRUE(e->Index());
    EXPECT_TRUE(e->Index()->IsNew());
    EXPECT_TRUE(e->Index()->GetActive());
    EXPECT_EQ(e->Index()->GetRelation(), static_cast<IKLR_Relation*>(Listed(QStringLiteral("CUSTOMERS"))));
    // The template gives "I_", the table's name and "_", so CUSTOMERS becomes I_CUSTOMERS_. The
    // cursor stands behind its 12 characters, ready for the rest of the name.
    EXPECT_EQ(e->Index()->GetName(), QStringLiteral("I_CUSTOMERS_"));
    EXPECT_TRUE(e->NamingNewIndex());
    ASSERT_TRUE(e->cbIndices->lineEdit());
    EXPECT_EQ(e->cbIndices->lineEdit()->cursorPosition(), int(QStringLiteral("I_CUSTOMERS_").size()));
    EXPECT_EQ(e->cbIndices->lineEdit()->maxLength(), 31);
    // The new index already belongs to CUSTOMERS, so table and schema are locked until it is saved
    // or cancelled. New is off as well, which keeps it to one unsaved index per window.
    for (QWidget* w : {static_cast<QWidget*>(e->cbTables), static_cast<QWidget*>(e->cbSchema)}) EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(e->aNew->isEnabled());
    EXPECT_TRUE(e->aSave->isEnabled());
    EXPECT_FALSE(e->memDescription->isReadOnly());
    // What is typed is the name, and the caption follows
    e->cbIndices->setEditText(QStringLiteral("IX_Neu \u00e4"));
    // Lower case, the blank and the umlaut arrive unchanged, because the default fake schema
    // allows mixed-case names.
    EXPECT_EQ(e->Index()->GetName(), QStringLiteral("IX_Neu \u00e4"));
    EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("[CUSTOMERS:IX_Neu \u00e4]"))) << e->windowTitle().toStdString();
    e->cbIndices->setEditText(QStringLiteral("IX_NEW"));
    e->memDescription->setPlainText(QStringLiteral("by name"));
    // The description is written into the window's index while it is typed, before the save.
    EXPECT_EQ(dynamic_cast<TScriptedIndex*>(e->Index()->GetImplementor())->Description, QStringLiteral("by name"));

    // Refused by the server: the index stays new in the box, nothing is recorded
    Refuse(QStringLiteral("CREATE INDEX IX_NEW"));
    prompter.Push(mrYes);
    shown.clear();
    e->aSave->trigger();
    // Creating an index is confirmed with a question of its own, ahead of the statement. The Yes
    // pushed above answers it.
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.index.createnew"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("refused")));
    ASSERT_TRUE(e->Index());
    EXPECT_TRUE(e->Index()->IsNew());
    EXPECT_TRUE(e->NamingNewIndex());
    EXPECT_FALSE(ListedIndex(QStringLiteral("IX_NEW")));
    EXPECT_TRUE(Recorded().isEmpty());

    // Saved: listed, selected, the window on a copy and the box a pick list again
    replay->Reset();
    replay->SetStrict(false);
    // The first Yes was used up by the refused attempt, so the second save needs its own.
    prompter.Push(mrYes);
    e->aSave->trigger();
    TScriptedIndex* saved = ListedIndex(QStringLiteral("IX_NEW"));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->IsNew());
    // The description typed before the refused save is still there: the failed attempt cost the
    // user no input.
    EXPECT_EQ(saved->Description, QStringLiteral("by name"));
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("CREATE INDEX IX_NEW")});
    EXPECT_FALSE(e->NamingNewIndex());
    EXPECT_EQ(e->cbIndices->currentText(), QStringLiteral("IX_NEW"));
    ASSERT_TRUE(e->Index());
    // The object that was saved now belongs to the schema's list, so the window must go on with a
    // copy. Editing the listed one would change the schema without a save.
    EXPECT_NE(e->Index()->GetImplementor(), saved);
    EXPECT_FALSE(e->Index()->IsNew());
    EXPECT_FALSE(e->IsObjectModified());
    for (QWidget* w : {static_cast<QWidget*>(e->cbTables), static_cast<QWidget*>(e->cbSchema)}) EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(e->aNew->isEnabled());
    EXPECT_TRUE(e->aDrop->isEnabled());
    EXPECT_TRUE(e->miCalculate->isEnabled());
    // The two indices from Make and the new one.
    EXPECT_EQ(e->cbIndices->count(), 3);

    // Saved again without a change
    prompter.Clear();
    shown.clear();
    // No answer is queued: with nothing to save the window just shows its message and asks no
    // question.
    e->aSave->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("No modifications made.")});
}

// The default features allow mixed case. The second run replaces them with descriptions alone, and
// the same typed name has to arrive in upper case.
TEST_F(IndexEditorWindow, NewNamesAreUpperCaseWhereTheServerOrTheRegistrationWantsIt) {
    for (bool mixed : {true, false}) {
        SCOPED_TRACE(mixed);
        Make(stFirebird, ctFirebird, [mixed](fake::TFakeSchema* s) {
            if (!mixed) s->Options().Features = {feObjectDescriptions};
        });
        TfrmEditIndex* e = Open(QStringLiteral("CUSTOMERS"), QString());
        e->aNew->trigger();
        QLineEdit* edit = e->cbIndices->lineEdit();
        ASSERT_TRUE(edit);
        // Removes the template name first; otherwise the result would be I_CUSTOMERS_ix_low.
        edit->clear();
        // Sent as key presses, because this is about what happens to a name while the user types
        // it.
        QTest::keyClicks(edit, QStringLiteral("ix_low"));
        EXPECT_EQ(e->Index()->GetName(), mixed ? QStringLiteral("ix_low") : QStringLiteral("IX_LOW"));
    }
}

// The drop button has two meanings: for an unsaved index it abandons it after a question, for a
// saved one it runs DROP INDEX.
TEST_F(IndexEditorWindow, DropCancelsANewIndexAndDropsASavedOneRecordedAfterItsCommit) {
    Make();
    TfrmEditIndex* e = Open();
    EXPECT_EQ(e->GetImageNr(), 135) << "the editor windows' picture in the Open Windows pane";
    // The loaded index has no change, so New asks nothing and the question from the drop is the
    // first key in the list.
    e->aNew->trigger();
    prompter.Push(mrYes);
    e->aDrop->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.index.cancelnew"));
    // The new index never reached the server, so cancelling it must not send a statement.
    EXPECT_TRUE(Executed().isEmpty());
    EXPECT_FALSE(e->NamingNewIndex());
    ASSERT_TRUE(e->Index());
    // After a cancelled new index the window falls back to the first index in the box and loads
    // it.
    EXPECT_EQ(e->cbIndices->currentIndex(), 0);
    EXPECT_EQ(e->Index()->GetName(), e->cbIndices->itemText(0));
    for (QWidget* w : {static_cast<QWidget*>(e->cbTables), static_cast<QWidget*>(e->cbSchema)}) EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(e->aNew->isEnabled());

    // A refused drop goes to the messages window; the index stays, nothing is recorded
    e->cbIndices->setCurrentIndex(e->cbIndices->findText(QStringLiteral("IX_CUST_NAME")));
    Refuse(QStringLiteral("DROP INDEX IX_CUST_NAME"));
    // Forgets the earlier question, so that the first key and request are again those of this
    // drop.
    prompter.Clear();
    prompter.Push(mrYes);
    shown.clear();
    e->aDrop->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.index.drop"));
    EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(ListedIndex(QStringLiteral("IX_CUST_NAME")));
    EXPECT_TRUE(Recorded().isEmpty());
    ASSERT_TRUE(e->Index());
    replay->Reset();
    replay->SetStrict(false);
    prompter.Push(mrYes);
    e->aDrop->trigger();
    EXPECT_FALSE(ListedIndex(QStringLiteral("IX_CUST_NAME")));
    // The list holds one entry, so the refused first attempt left nothing in it.
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("DROP INDEX IX_CUST_NAME")});
    EXPECT_EQ(e->cbIndices->findText(QStringLiteral("IX_CUST_NAME")), -1);
    // Unlike after a cancelled new index, no other index is loaded once a saved one is dropped.
    EXPECT_FALSE(e->Index());
    EXPECT_FALSE(e->aDrop->isEnabled());
}

namespace {

// A table editor as the road finds it again: its kind and the table's name
class TTableEditorStandIn : public TfrmIBSEditorForm {
public:
    TTableEditorStandIn(const QString& name) : TfrmIBSEditorForm(nullptr), m_name(name) {}
    int GetEditorKind() override { return ekTable; }
    QString GetObjectName() override { return m_name; }
    void OpenAnotherEditor() override {}

private:
    QString m_name;
};

}  // namespace

// "Table..." takes the road to the table's editor: the second time the open window comes forward
// instead of a second one on the same table
TEST_F(IndexEditorWindow, TableOpensTheTablesEditorOnceAndTheSecondTimeBringsItForward) {
    Make();
    IKLR_Table* customers = Listed(QStringLiteral("CUSTOMERS"));
    ASSERT_TRUE(customers);
    // Counts the windows really created. It is declared before the creator scope, whose function
    // keeps a reference to it.
    QList<TfrmIBSEditorForm*> made;
    TObjectEditorCreatorScope tables(otTable, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
        EXPECT_EQ(r.Object, customers);
        auto* t = Keep(KLR_CreateForm<TTableEditorStandIn>(Supports<IKLR_SchemaObject>(r.Object)->GetQualifiedName()));
        t->SetConnection(r.Focus.Connection);
        made << t;
        return t;
    });
    TfrmEditIndex* e = Open();
    main->AddMDIChild(e);
    e->miTable->trigger();
    ASSERT_EQ(made.size(), 1);
    // The first call may have left the table's window active. With no active window, the check
    // below passes only if the second call activates it.
    main->mdiArea->setActiveSubWindow(nullptr);
    e->miTable->trigger();
    EXPECT_EQ(made.size(), 1) << "a second window on the table";
    ASSERT_TRUE(main->mdiArea->activeSubWindow());
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), made.value(0));
}

// Two windows on the same unsaved index must not share the object: each discards its own when it
// closes, and the order of closing must not matter to the one left open.
TEST_F(IndexEditorWindow, ASecondWindowOnANewIndexHasItsOwnCopyAndClosesFirst) {
    Make();
    auto* first = Open(QStringLiteral("CUSTOMERS"), QString());
    first->aNew->trigger();
    first->cbIndices->setEditText(QStringLiteral("IX_TWICE"));
    first->OpenAnotherEditor();
    TfrmEditIndex* second = nullptr;
    // OpenAnotherEditor returns nothing, so the new window is looked for among the main window's
    // children, leaving out the first.
    for (TfrmEditIndex* w : main->findChildren<TfrmEditIndex*>())
        if (w != first) second = Keep(w);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->Index());
    // With a shared object, closing the second window would take the index away from the first.
    EXPECT_NE(second->Index(), first->Index());
    EXPECT_TRUE(second->Index()->IsNew());
    EXPECT_EQ(second->Index()->GetName(), QStringLiteral("IX_TWICE"));
    EXPECT_TRUE(second->NamingNewIndex());
    EXPECT_EQ(second->Table(), first->Table());
    // The second closes first, discarding its copy; the first keeps its own
    prompter.Push(mrNo);
    EXPECT_TRUE(second->CloseQuery());
    // Deleted while the first window is still open, so the checks that follow show that its index
    // outlived the other copy.
    delete second;
    ASSERT_TRUE(first->Index());
    EXPECT_EQ(first->Index()->GetName(), QStringLiteral("IX_TWICE"));
    prompter.Push(mrNo);
    EXPECT_TRUE(first->CloseQuery());
    delete first;
    // Both windows are gone by now, so a higher count would mean that a copy was never freed.
    EXPECT_EQ(edtest::Alive(), 3) << "only the three listed indices are left";
}

// Here the changes come from outside the window, through the schema and its lists, and the window
// has to follow without being asked.
TEST_F(IndexEditorWindow, TheListsEventsKeepTheBoxesInStep) {
    Make();
    TfrmEditIndex* e = Open();
    // Another window saved the edited index: a fresh copy
    auto* other = Supports<IKLR_Index>(ListedIndex(QStringLiteral("IX_CUST_NAME"))->Copy());
    // Works on a copy and hands it to the schema, as an editor window does. The listed index and
    // this window's copy are not touched directly.
    other->SetActive(false);
    schema->ModifySchemaObject(other);
    // The copy still belongs to the test after the schema has taken over its changes. It is freed
    // through its implementor, as the variable is just an interface pointer.
    FreeObject(other->GetImplementor());
    // Lets waiting events run before the window's index is looked at again.
    TfrmMain::ProcessMessages();
    ASSERT_TRUE(e->Index());
    EXPECT_FALSE(e->Index()->GetActive()) << "the copy is of the saved index";
    // The selected table renamed in the navigator stays selected under its new name
    schema->RenamedSchemaObject(Listed(QStringLiteral("CUSTOMERS")), QStringLiteral("CLIENTS"));
    EXPECT_EQ(e->cbTables->currentText(), QStringLiteral("CLIENTS"));
    EXPECT_EQ(e->Table(), Listed(QStringLiteral("CLIENTS")));
    // Both indices still belong to the table after the renaming, so the box keeps its two entries.
    EXPECT_EQ(e->cbIndices->count(), 2);
    // An index another window added to this table is listed; one dropped elsewhere leaves
    AddListed<TScriptedIndex>(QStringLiteral("CLIENTS"), QStringLiteral("IX_ADDED"), Script());
    EXPECT_NE(e->cbIndices->findText(QStringLiteral("IX_ADDED")), -1);
    // Added to another table, so the event arrives but the box must ignore it.
    AddListed<TScriptedIndex>(QStringLiteral("ORDERS"), QStringLiteral("IX_ELSEWHERE"), Script());
    EXPECT_EQ(e->cbIndices->findText(QStringLiteral("IX_ELSEWHERE")), -1);
    // The index about to be dropped has to be the loaded one, so that the window's own copy is
    // affected and not just the entry in the box.
    e->cbIndices->setCurrentIndex(e->cbIndices->findText(QStringLiteral("IX_CUST_ID")));
    ASSERT_TRUE(e->Index());
    // Removed straight from the list and not with the window's drop action, so the list's event is
    // the window's one source for the news.
    schema->GetIndices()->DestroyItemBySearchName(ListedIndex(QStringLiteral("IX_CUST_ID"))->GetSearchName());
    EXPECT_EQ(e->cbIndices->findText(QStringLiteral("IX_CUST_ID")), -1);
    // The window's copy is a separate object, yet it has to go with the listed index; otherwise a
    // save could still be started for an index that no longer exists.
    EXPECT_FALSE(e->Index());
    EXPECT_FALSE(e->aSave->isEnabled());
}
