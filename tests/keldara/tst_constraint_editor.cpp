// The constraint editor's decisions offscreen on the generic fake schema: which types the
// new-constraint dialog offers and selects, its refusal of OK without a valid type, and the names
// a new constraint gets on each server; its save runner over the replay library, where a server
// that cannot run here decides the order of drop, create and commits; and the window on the fake
// schema with the test GUI factory's constraint page: the split button, new constraints and
// their names, the save of a new and of a changed one per server, the pending-change question,
// the drops and a second window on a new constraint.
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "EditorFakes.h"
#include "fDDLFrame.h"
#include "fEditConstraint.h"
#include "fEditIndex.h"
#include "fEditTable.h"
#include "uShowObjectEditor.h"
#include "fNewConstraint.h"
#include "uConstraintSave.h"
#include "uTableObjectEditorParts.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "TableObjectEditorFixture.h"
#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_ObjectImages.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uMainMdiArea.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

namespace {

// Sets the result alone and leaves the rest of the answer at its defaults. It saves the prompt
// handlers below from building the struct by hand.
KPromptAnswer ConstraintAnswer(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

// Gives the tests a Firebird schema and two tables that differ in one point: CUSTOMERS has a
// primary key, ORDERS has none. That difference decides whether a primary key may be offered.
class ConstraintEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        schema = std::make_unique<fake::TFakeSchema>();
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = stFirebird;
        withKey = new fake::TFakeTable;
        withKey->SetName(QStringLiteral("CUSTOMERS"));
        auto* pk = new fake::TFakePrimaryKey;
        pk->SetName(QStringLiteral("PK_CUST"));
        withKey->AddConstraint(pk);
        withoutKey = new fake::TFakeTable;
        withoutKey->SetName(QStringLiteral("ORDERS"));
    }
    // The tables were never added to the schema, so they are freed here one by one. They go before
    // the schema, and the base fixture comes last.
    void TearDown() override {
        FreeObject(withKey);
        FreeObject(withoutKey);
        schema.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<fake::TFakeSchema> schema;
    fake::TFakeTable* withKey = nullptr;
    fake::TFakeTable* withoutKey = nullptr;
};

}  // namespace

TEST_F(ConstraintEditor, TheDialogOffersWhatTheTableAndServerAllow) {
    // A row gives the table and the types the server lacks, then which buttons have to be enabled
    // and which one is selected. The foreign key has no column, since it is expected to be on
    // offer in each row.
    struct Case {
        const char* name;
        bool table, hasKey;
        TKLR_ConstraintTypes unsupported;
        bool pk, check, unique;
        TKLR_ConstraintType selected;
    };
    // The selection is the first type on offer in the order primary key, check, unique, foreign
    // key. A table with a key on a server without checks therefore starts at unique. With no table
    // the primary key is not offered either.
    const Case cases[] = {
        {"a table without a key", true, false, {}, true, true, true, ctPrimaryKeyConstraint},
        {"a table with a key", true, true, {}, false, true, true, ctCheckConstraint},
        {"no table", false, false, {}, false, true, true, ctCheckConstraint},
        {"no check constraints", true, true, {ctCheckConstraint}, false, false, true, ctUniqueConstraint},
        {"neither check nor unique", true, true, {ctCheckConstraint, ctUniqueConstraint}, false, false, false,
         ctForeignKeyConstraint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The schema is shared by the rows, so the set is assigned anew each time, also when it is
        // empty. Otherwise one row's restrictions would carry over into the next.
        schema->Options().UnsupportedConstraints = c.unsupported;
        IKLR_Table* table = nullptr;
        if (c.table) {
            // a named pointer: the sanitizer's check of a conditional's cast to a virtual base
            // misreads it
            fake::TFakeTable* fakeTable = c.hasKey ? withKey : withoutKey;
            table = fakeTable;
        }
        // The decision is tested twice on the same input: first as a plain function, then through
        // the dialog's buttons. The two have to agree.
        const TNewConstraintChoice choice = KLR_NewConstraintChoice(schema->GetSchemaOptions(), table);
        EXPECT_EQ(choice.PrimaryKey, c.pk);
        EXPECT_EQ(choice.Check, c.check);
        EXPECT_EQ(choice.Unique, c.unique);
        EXPECT_TRUE(choice.ForeignKey);
        EXPECT_EQ(choice.Selected, c.selected);

        TfrmNewConstraint dialog;
        dialog.Setup(schema.get(), table);
        EXPECT_EQ(dialog.rbPrimKey->isEnabled(), c.pk);
        EXPECT_EQ(dialog.rbCheck->isEnabled(), c.check);
        EXPECT_EQ(dialog.rbUnique->isEnabled(), c.unique);
        // The preselected button is accepted as it stands
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ConstraintType, c.selected);
    }
}

TEST_F(ConstraintEditor, TheDialogRefusesOKWithoutAValidTypeAndAnswersTheChoice) {
    {
        TfrmNewConstraint dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Constraint"));
        dialog.Setup(schema.get(), withKey);
        // A selected button that is disabled is no choice
        dialog.rbPrimKey->setChecked(true);
        // Queues the answer to the error message before the click, because btnOKClick shows that
        // message and waits for its answer.
        prompter.Push(mrOk);
        dialog.btnOKClick();
        ASSERT_EQ(prompter.Requests().size(), 1u);
        EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Select a valid constraint type first."));
        EXPECT_EQ(prompter.Requests()[0].type, mtError);
        // The dialog has not been accepted: its result is still 0, and the type stays ctUnknown,
        // so a caller cannot take the disabled button for a choice.
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(dialog.ConstraintType, ctUnknown);
    }
    // Through Execute: the user's choice, and Cancel
    prompter.SetHandler([](const KPromptRequest& r) {
        // The handler is asked for each prompt, also for one that is not this dialog. The cast
        // then gives null, and the prompt is cancelled.
        auto* d = qobject_cast<TfrmNewConstraint*>(r.dialog);
        if (!d) return ConstraintAnswer(mrCancel);
        d->rbRef->setChecked(true);
        d->btnOKClick();
        return ConstraintAnswer(d->result() == QDialog::Accepted ? mrOk : mrCancel);
    });
    EXPECT_EQ(TfrmNewConstraint::Execute(schema.get(), withoutKey), ctForeignKeyConstraint);
    prompter.SetHandler([](const KPromptRequest&) { return ConstraintAnswer(mrCancel); });
    // Cancelling is reported as ctUnknown, the same value the refused OK left behind. Callers have
    // to test for it before they create anything.
    EXPECT_EQ(TfrmNewConstraint::Execute(schema.get(), withoutKey), ctUnknown);
}

TEST_F(ConstraintEditor, NewConstraintNamesFollowTheTemplatesAndTheServer) {
    // A row names the server and the type, the user's template if there is one, and the name and
    // editability expected from them.
    struct Case {
        const char* name;
        TKLR_SchemaType schemaType;
        TKLR_ConstraintType type;
        QString setting;  // the type's template setting, empty for the default
        QString expected;
        bool editable;
    };
    // %TAB% is replaced by the table's name, so "UQ_%TAB%_1" on ORDERS gives "UQ_ORDERS_1".
    // %REFTAB% stays in the text, as no referenced table is known yet. On MySQL the template for a
    // check is ignored, even one set by the user, and the primary key gets a fixed text that
    // cannot be edited.
    const Case cases[] = {
        {"check", stFirebird, ctCheckConstraint, {}, QStringLiteral("C_ORDERS"), true},
        {"unique", stFirebird, ctUniqueConstraint, {}, QStringLiteral("U_ORDERS"), true},
        {"primary key", stFirebird, ctPrimaryKeyConstraint, {}, QStringLiteral("PK_ORDERS"), true},
        {"foreign key keeps %REFTAB%", stFirebird, ctForeignKeyConstraint, {}, QStringLiteral("FK_ORDERS_%REFTAB%"), true},
        {"a template of the user's", stFirebird, ctUniqueConstraint, QStringLiteral("UQ_%TAB%_1"), QStringLiteral("UQ_ORDERS_1"), true},
        {"MySQL primary key", stMySQL, ctPrimaryKeyConstraint, {}, QStringLiteral("[system generated]"), false},
        {"MySQL foreign key", stMySQL, ctForeignKeyConstraint, {}, QStringLiteral("FK_ORDERS_%REFTAB%"), true},
        {"MySQL check keeps the factory's name", stMySQL, ctCheckConstraint, QStringLiteral("X_%TAB%"), QStringLiteral("NEW_CONSTRAINT"), true},
        {"MySQL unique keeps the factory's name", stMySQL, ctUniqueConstraint, {}, QStringLiteral("NEW_CONSTRAINT"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument stands in for the settings. It is handed a setting's name and the
        // default template, and answers the default when the row has no template of its own.
        const TNewConstraintName n = KLR_NewConstraintName(
            c.schemaType, c.type, QStringLiteral("ORDERS"), QStringLiteral("NEW_CONSTRAINT"),
            [&](const QString&, const QString& fallback) {
                return c.setting.isEmpty() ? fallback : c.setting;
            });
        EXPECT_EQ(n.Name, c.expected);
        EXPECT_EQ(n.Editable, c.editable);
    }
}

TEST_F(ConstraintEditor, OnlyInterBaseAndFirebirdReplaceAConstraintInOneTransaction) {
    // This answer decides how a changed constraint is saved: true means that drop and create share
    // one transaction, false that the drop is committed before the create starts. The save tests
    // below run one server of each sort.
    for (TKLR_ConnectionType t : {ctInterBase, ctFirebird}) EXPECT_TRUE(KLR_ReplaceConstraintInOneTransaction(t)) << int(t);
    for (TKLR_ConnectionType t : {ctODBC, ctADO, ctMSSQL, ctMySQL}) EXPECT_FALSE(KLR_ReplaceConstraintInOneTransaction(t)) << int(t);
}

namespace {

// A unique key whose create and drop statements the test writes
class TScriptedUnique : public fake::TFakeUnique, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedUnique)
    QString Create = QStringLiteral("CREATE UQ");
    // Answers the public field, so a test can change the create statement after the object has
    // been made. The drop statement is fixed.
    QString GetCreateSQL() override { return Create; }
    QString GetDropSQL() override { return QStringLiteral("DROP UQ"); }
    bool GetCanDrop() override { return true; }
};

// The saver over the replay library of a connection type: what reached the server, in order,
// and what the recorder holds
class ConstraintSaveReplay : public ShellTest {
protected:
    // The replay library is installed before the connection is made, since the connection has to
    // run on it. The log is cleared at the very end, so that the tests see the saver's calls and
    // not those of connecting and setting up.
    void Open(TKLR_ConnectionType type) {
        MakeMain();
        replay = klrreplay::KReplay::Install(type);
        // In this mode a statement without a scripted reply succeeds, so a test has to script only
        // the refusals.
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(type));
        connection->Connect();
        action.reset(KLR_GetStatement(connection.get(), QStringLiteral("Constraint Editor")));
        // A constraint's text may contain colons and question marks that are no parameters, so the
        // statement that runs it must not look for any.
        action->SetParamCheck(false);
        description.reset(KLR_GetStatement(connection.get(), QStringLiteral("Constraint Editor")));
        transaction.reset(KLR_GetTransaction(connection.get(), true));
        action->SetTransaction(transaction.get());
        description->SetTransaction(transaction.get());
        // Removes a recorder that may already exist for this connection, so that recording starts
        // with an empty one.
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
        replay->ClearLog();
    }
    // Goes backwards through what Open built: statements, then their transaction, then the
    // recorder while the connection that identifies it still exists, then the connection, and the
    // replay library last. The check for null covers a test that never got as far as a connection.
    void TearDown() override {
        action.reset();
        description.reset();
        transaction.reset();
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // Lends the saver plain pointers; the fixture stays the owner. Each call makes a new saver, so
    // nothing is remembered between two saves except what the test passes in, such as the dropped
    // flag.
    TConstraintSaver Saver(bool singleLineComments = true) {
        TConstraintStatements s;
        s.Connection = connection.get();
        s.Action = action.get();
        s.Description = description.get();
        s.Transaction = transaction.get();
        s.SingleLineComments = singleLineComments;
        return TConstraintSaver(s);
    }
    // Scripts an error for exactly this statement text. Other statements still succeed.
    void Refuse(const QString& sql) {
        klrreplay::Reply r;
        r.Errors = {QStringLiteral("refused: ") + sql};
        replay->OnSql(sql, r);
    }
    // The transaction calls and the executed statements in their order. The prepare lines are left
    // out, as they say nothing about the order of drop, create and commit.
    QStringList Calls() const {
        QStringList r;
        for (const QString& line : replay->CallLines())
            if (!line.startsWith(QLatin1String("prepare"))) r << line;
        return r;
    }
    // Keeps the recorder's lines that begin with CREATE, DROP or a block comment, so that other
    // lines in the recording do not upset the comparison.
    QStringList Recorded() const {
        return RecorderManager()->StatementList(connection.get()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|DROP|/\\*)")));
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TKLR_Statement> action, description;
    std::unique_ptr<TKLR_Transaction> transaction;
};

}  // namespace

TEST_F(ConstraintSaveReplay, ElsewhereTheDropCommitsFirstAndARetryOnlyCreates) {
    Open(ctMySQL);
    TScriptedUnique key;
    Refuse(QStringLiteral("CREATE UQ"));
    // The flag goes in and comes out. It is set once a drop has been committed, and if it is true
    // on entry the saver skips the drop.
    bool dropped = false;
    EXPECT_ANY_THROW(Saver().SaveChanged(&key, dropped));
    EXPECT_TRUE(dropped) << "the server no longer holds the old key";
    // The drop has a transaction of its own and is committed before the create starts. The
    // rollback at the end therefore undoes the create's transaction alone, and the old key stays
    // gone.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP UQ"), QStringLiteral("commit"),
                                    QStringLiteral("start"), QStringLiteral("execute: CREATE UQ"), QStringLiteral("rollback")}));
    // Just the committed statement is recorded. The refused create would make the recording fail
    // when it is run again.
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("DROP UQ;")});

    // Takes the scripted refusal away. The lenient mode is then set again, and the log cleared, so
    // that what follows belongs to the retry alone.
    replay->Reset();
    replay->SetStrict(false);
    replay->ClearLog();
    // The flag is still true from the failed attempt, so this call runs just the create. A second
    // drop would name a key the server no longer has. After the success the flag is false again.
    Saver().SaveChanged(&key, dropped);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(replay->Statements(), QStringList{QStringLiteral("CREATE UQ")});
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("DROP UQ;"), QStringLiteral("CREATE UQ;")}));
}

TEST_F(ConstraintSaveReplay, OnFirebirdARefusedCreateTakesTheDropBackWithIt) {
    Open(ctFirebird);
    TScriptedUnique key;
    Refuse(QStringLiteral("CREATE UQ"));
    bool dropped = false;
    EXPECT_ANY_THROW(Saver().SaveChanged(&key, dropped));
    EXPECT_FALSE(dropped);
    // There is no commit between the two statements, so the one rollback undoes the drop as well.
    // The server still has the old key, which is why the flag stays false and a retry has to start
    // with the drop.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP UQ"),
                                    QStringLiteral("execute: CREATE UQ"), QStringLiteral("rollback")}));
    EXPECT_TRUE(Recorded().isEmpty());
    // A refused new constraint: rolled back, nothing recorded
    EXPECT_ANY_THROW(Saver().SaveNew(&key));
    EXPECT_TRUE(Recorded().isEmpty());
    // A failed save must not leave its transaction open, or the next save would begin inside it.
    EXPECT_FALSE(transaction->GetInTransaction());
    // Accepted: both recorded, in the order they ran
    replay->Reset();
    replay->SetStrict(false);
    // The flag is false here, so the drop and the create both run, and both are recorded once the
    // save has succeeded.
    Saver().SaveChanged(&key, dropped);
    const QStringList recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_TRUE(recorded[0].startsWith(QLatin1String("DROP UQ")));
    EXPECT_TRUE(recorded[1].startsWith(QLatin1String("CREATE UQ")));
}

TEST_F(ConstraintSaveReplay, WithoutSingleLineCommentsTheCreateIsReCommented) {
    Open(ctFirebird);
    TScriptedUnique key;
    // A "--" comment runs to the end of its line. Here it stands in front of the column list, so
    // if the line break were lost the list would become part of the comment.
    key.Create = QStringLiteral("CREATE UQ -- the key\r\n  (A)");
    // With false the server is taken to have no single-line comments: the "--" has to go while the
    // words "the key" remain in the statement.
    Saver(false).SaveNew(&key);
    ASSERT_EQ(replay->Statements().size(), 1);
    EXPECT_FALSE(replay->Statements()[0].contains(QLatin1String("--"))) << replay->Statements()[0].toStdString();
    EXPECT_TRUE(replay->Statements()[0].contains(QLatin1String("the key")));
    replay->ClearLog();
    Saver(true).SaveNew(&key);
    // With true the text goes out as written, apart from blanks at its ends.
    EXPECT_EQ(replay->Statements(), QStringList{key.Create.trimmed()});
}

TEST_F(ConstraintEditor, TheEditorsQuestionsAreInTheLanguageFileWithTheirArguments) {
    // The form is never shown. It serves to reach LanguageText.
    std::unique_ptr<TfrmNewConstraint> form(KLR_CreateForm<TfrmNewConstraint>());
    // The number is how many "%s" each text must contain. A text with fewer would lose an argument
    // when it is filled in, and one with more would have a place left without a value.
    const struct {
        const char* key;
        int arguments;
    } keys[] = {{"text.editor.savebeforeclosing", 0}, {"text.editor.createnew", 1},     {"text.editor.alterobject", 2},
                {"text.editor.dropobject", 2},        {"text.editor.cancelcreation", 1}, {"text.objecttype.Index", 0},
                {"text.objecttype.Constraint", 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        const QString text = form->LanguageText(QLatin1String(k.key));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(int(text.count(QStringLiteral("%s"))), k.arguments) << text.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {

using tobtest::TScriptedCheck;
using tobtest::TScriptedForeignKey;
using tobtest::TScriptedUniqueKey;

// Adds two listed constraints to the shared editor fixture and gives them scripted statements, so
// that a test can compare exactly what was run and what was recorded.
class ConstraintEditorWindow : public tobtest::TableObjectEditorTest {
protected:
    // CUSTOMERS has its primary key PK_CUST and the unique key UQ_CUST_NAME; ORDERS has the
    // foreign key FK_ORD_CUST; every constraint drops and creates with statements of its name
    void Make(TKLR_SchemaType type = stFirebird, TKLR_ConnectionType connectionType = ctFirebird,
              const std::function<void(fake::TFakeSchema*)>& setup = {}) {
        MakeSchema(type, connectionType, setup);
        AddListed<TScriptedUniqueKey>(QStringLiteral("CUSTOMERS"), QStringLiteral("UQ_CUST_NAME"), Script());
        AddListed<TScriptedForeignKey>(QStringLiteral("ORDERS"), QStringLiteral("FK_ORD_CUST"), Script());
        // Objects that the factory makes later, such as the editor's new constraints, need the
        // script too. The three casts try one kind each, and the object takes its script from the
        // cast that fits.
        factory.OnCreate = [](IKLR_BaseInterface* o) {
            if (auto* s = dynamic_cast<edtest::TScripted<fake::TFakeCheck>*>(o->GetImplementor())) s->Script = Script();
            if (auto* s = dynamic_cast<edtest::TScripted<fake::TFakeUnique>*>(o->GetImplementor())) s->Script = Script();
            if (auto* s = dynamic_cast<edtest::TScripted<fake::TFakeForeignKey>*>(o->GetImplementor())) s->Script = Script();
        };
        // No module supplies the options page, which is why the editor hides that tab.
        gui->Declined = {GUIEditorPage::ConstraintOptions};
        replay->ClearLog();
    }
    // %NAME% is replaced by the constraint's own name when the statement is asked for: for
    // UQ_CUST_NAME the drop reads "ALTER TABLE T DROP CONSTRAINT UQ_CUST_NAME". The table is the
    // fixed letter T, whatever table the constraint is on.
    static edtest::TScript Script() {
        edtest::TScript s;
        s.Create = {QStringLiteral("ALTER TABLE T ADD CONSTRAINT %NAME%")};
        s.Drop = QStringLiteral("ALTER TABLE T DROP CONSTRAINT %NAME%");
        return s;
    }
    // Answers null when the schema lists no such constraint. The drop test uses this to see that
    // one is gone.
    IKLR_Constraint* ListedConstraint(const QString& name) {
        return Supports<IKLR_Constraint>(schema->GetConstraints()->ByName(name, QString(), false));
    }
    // An empty table name passes null, so the editor has to find the table from the constraint. An
    // empty constraint name opens the editor on the table alone.
    TfrmEditConstraint* Open(const QString& table = QStringLiteral("CUSTOMERS"), const QString& constraint = QString()) {
        IKLR_Constraint* c = constraint.isEmpty() ? nullptr : ListedConstraint(constraint);
        return Keep(TfrmEditConstraint::Create(nullptr, schema, session->GetSchemas(), table.isEmpty() ? nullptr : Listed(table), c));
    }
    // The page's columns, as the user types them
    static void TypeColumns(TfrmEditConstraint* e, const QString& columns) {
        // The page comes from the GUI factory, so the edit is looked up by its object name. Should
        // it be missing, the ASSERT leaves this helper but not the calling test.
        auto* edit = e->ConstraintFrame()->findChild<QLineEdit*>(QStringLiteral("edColumns"));
        ASSERT_TRUE(edit);
        edit->setText(columns);
        // QLineEdit emits textEdited for a user's typing but not for setText, so the signal is
        // sent by hand. Without it the page would not hear of the change.
        emit edit->textEdited(columns);
    }
};

}  // namespace

TEST_F(ConstraintEditorWindow, TheFormTheSplitButtonAndTheKindsTheTableAndServerAllow) {
    // The server's limits are set while the schema is being made, so that they are in place before
    // the editor opens.
    Make(stFirebird, ctFirebird, [](fake::TFakeSchema* s) { s->Options().UnsupportedConstraints = {ctCheckConstraint}; });
    TfrmEditConstraint* e = Open();
    EXPECT_EQ(e->GetImageNr(), 135) << "the editor windows' picture in the Open Windows pane";
    EXPECT_EQ(e->GetEditorKind(), 7);
    EXPECT_EQ(e->property("HelpContext").toInt(), 3080);
    EXPECT_EQ(e->minimumWidth(), 606);
    EXPECT_EQ(e->ToolbarsKeyName(), QStringLiteral("ConstraintEditor"));
    EXPECT_FALSE(e->pcConstraint->isTabVisible(e->pcConstraint->indexOf(e->tsOptions))) << "no module gives the options page";
    // The statement that runs the constraint's text must not look for parameters in it. The one
    // for the description keeps the check on.
    EXPECT_FALSE(e->ActionStatement()->GetParamCheck());
    EXPECT_TRUE(e->DescriptionStatement()->GetParamCheck());
    EXPECT_EQ(e->aComment->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    // The split button: a click is "New Constraint", the drop-down the four kinds
    EXPECT_EQ(e->btnNew->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(e->btnNew->defaultAction(), e->aNew);
    ASSERT_EQ(e->btnNew->menu(), e->pmNew);
    EXPECT_EQ(e->pmNew->actions(), (QList<QAction*>{e->miNewPrimaryKey, e->miNewCheckConstraint, e->miNewUniqueConstraint,
                                                    e->miNewForeignKeyConstraint}));
    EXPECT_FALSE(e->miNewCheckConstraint->isVisible()) << "the server has no check constraints";
    EXPECT_TRUE(e->miNewUniqueConstraint->isVisible());
    // CUSTOMERS has a primary key, ORDERS none
    EXPECT_FALSE(e->miNewForeignKeyConstraint->isEnabled()) << "nothing is offered before the menu drops down";
    // The menu is not popped up offscreen, so its signal is sent by hand. The handler enables the
    // kinds for the present table, which is why the signal is sent again after the table has
    // changed.
    emit e->pmNew->aboutToShow();
    EXPECT_FALSE(e->miNewPrimaryKey->isEnabled());
    EXPECT_TRUE(e->miNewForeignKeyConstraint->isEnabled());
    e->cbTables->setCurrentIndex(e->cbTables->findText(QStringLiteral("ORDERS")));
    emit e->pmNew->aboutToShow();
    EXPECT_TRUE(e->miNewPrimaryKey->isEnabled());
    // ORDERS has one listed constraint, FK_ORD_CUST. It is offered in the box but not selected.
    EXPECT_EQ(e->cbConstraint->count(), 1);
    EXPECT_FALSE(e->Constraint()) << "a table change picks no constraint";
    EXPECT_TRUE(e->aNew->isEnabled());
    // These commands work on a constraint, so they stay disabled as long as none is selected. New
    // needs just the table.
    for (QAction* a : {e->aSave, e->aDrop, e->aExtractDDL, e->aComment}) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Printing is not there yet
    try {
        e->PrintForm();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& x) {
        EXPECT_STREQ(x.what(), "TfrmEditConstraint.PrintForm: not implemented yet.");
    }
}

TEST_F(ConstraintEditorWindow, OpenedOnAConstraintAloneItFindsItsTableAndDrawsItsEntries) {
    Make();
    // The empty table name makes the editor work out ORDERS from the foreign key itself.
    TfrmEditConstraint* e = Open(QString(), QStringLiteral("FK_ORD_CUST"));
    EXPECT_EQ(e->Table(), Listed(QStringLiteral("ORDERS")));
    ASSERT_TRUE(e->Constraint());
    EXPECT_EQ(e->Constraint()->GetName(), QStringLiteral("FK_ORD_CUST"));
    // The editor works on a copy. Changes can then be thrown away without touching the constraint
    // the schema lists.
    EXPECT_TRUE(e->Constraint()->IsCopy());
    EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral(" [FK_ORD_CUST]"))) << e->windowTitle().toStdString();
    EXPECT_FALSE(e->aComment->isEnabled()) << "a foreign key has no source to comment";
    // Each entry carries its object's picture and qualified name for the delegate
    const int at = e->cbConstraint->currentIndex();
    EXPECT_EQ(e->cbConstraint->itemData(at, TEditorNameBox::ImageRole).toInt(),
              KLR_GetObjectImage(ListedConstraint(QStringLiteral("FK_ORD_CUST")), schema));
    EXPECT_EQ(e->cbConstraint->itemData(at, TEditorNameBox::TextRole).toString(),
              ListedConstraint(QStringLiteral("FK_ORD_CUST"))->GetQualifiedName());
    EXPECT_TRUE(e->cbConstraint->ObjectDrawing());
}

TEST_F(ConstraintEditorWindow, NewConstraintsAreNamedFromTheTemplatesAndMySQLNamesItsPrimaryKey) {
    struct Case {
        const char* name;
        TKLR_SchemaType schemaType;
        TKLR_ConnectionType connectionType;
        // A pointer to a member lets each row name its menu command before any editor exists. It
        // is applied to the editor opened for that row.
        QAction* TfrmEditConstraint::*item;
        QString expected;
        bool editable;
    };
    const Case cases[] = {
        {"foreign key", stFirebird, ctFirebird, &TfrmEditConstraint::miNewForeignKeyConstraint,
         QStringLiteral("FK_ORDERS_%REFTAB%"), true},
        {"check", stFirebird, ctFirebird, &TfrmEditConstraint::miNewCheckConstraint, QStringLiteral("C_ORDERS"), true},
        {"MySQL primary key", stMySQL, ctMySQL, &TfrmEditConstraint::miNewPrimaryKey, QStringLiteral("[system generated]"), false},
        {"MySQL unique keeps the factory's name", stMySQL, ctMySQL, &TfrmEditConstraint::miNewUniqueConstraint,
         QStringLiteral("NEW_CONSTRAINT"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row makes its own schema and connection, as the server type decides about the name.
        Make(c.schemaType, c.connectionType);
        TfrmEditConstraint* e = Open(QStringLiteral("ORDERS"));
        // The menu's commands are disabled until it has been about to show, and triggering a
        // disabled action does nothing.
        emit e->pmNew->aboutToShow();
        (e->*c.item)->trigger();
        ASSERT_TRUE(e->Constraint());
        EXPECT_TRUE(e->Constraint()->IsNew());
        EXPECT_EQ(e->Constraint()->GetName(), c.expected);
        EXPECT_EQ(e->Constraint()->GetRelationName(), QStringLiteral("ORDERS"));
        EXPECT_TRUE(e->NamingNewConstraint());
        EXPECT_EQ(e->cbConstraint->currentText(), c.expected);
        // The name box is where the new constraint gets its name, so it is closed when the server
        // chooses the name itself.
        EXPECT_EQ(e->cbConstraint->isEnabled(), c.editable);
        // The new constraint belongs to the present table and schema. Neither can be changed until
        // it is saved or cancelled.
        for (QWidget* w : {static_cast<QWidget*>(e->cbTables), static_cast<QWidget*>(e->cbSchema)}) EXPECT_FALSE(w->isEnabled());
        EXPECT_FALSE(e->aNew->isEnabled());
        EXPECT_TRUE(e->aSave->isEnabled());
        EXPECT_TRUE(e->aDrop->isEnabled());
        EXPECT_TRUE(e->DDLFrame()->Lines().isEmpty()) << "a new constraint shows no DDL";
    }
}

TEST_F(ConstraintEditorWindow, NewAsksTheDialogWithThePrimaryKeyOnlyForATableWithoutOne) {
    Make();
    TfrmEditConstraint* e = Open();
    // Both flags start with the value that is not expected, so the test fails if the handler is
    // never called.
    bool pkEnabled = true;
    bool checkSelected = false;
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        auto* d = qobject_cast<TfrmNewConstraint*>(r.dialog);
        // A prompt without this dialog gets the default answer, and the flags stay as they are.
        if (!d) return a;
        pkEnabled = d->rbPrimKey->isEnabled();
        checkSelected = d->rbCheck->isChecked();
        // OK is pressed without choosing anything, so the preselected type is taken. CUSTOMERS has
        // a primary key already, which makes that the check constraint.
        d->btnOKClick();
        a.result = d->result() == QDialog::Accepted ? mrOk : mrCancel;
        return a;
    });
    e->aNew->trigger();
    EXPECT_FALSE(pkEnabled);
    EXPECT_TRUE(checkSelected);
    ASSERT_TRUE(e->Constraint());
    EXPECT_EQ(e->Constraint()->GetConstraintType(), ctCheckConstraint);
    EXPECT_TRUE(e->aComment->isEnabled());
    EXPECT_EQ(e->Constraint()->GetName(), QStringLiteral("C_CUSTOMERS"));
}

TEST_F(ConstraintEditorWindow, CreateNewAsksForTheKindOnTheFirstActivationOnly) {
    Make();
    auto* e = Keep(TfrmEditConstraint::CreateNew(nullptr, schema, session->GetSchemas(), Listed(QStringLiteral("ORDERS"))));
    // The window remembers that it still has to ask. The question waits for the first activation
    // and does not come up during construction.
    EXPECT_TRUE(e->NewOnActivate());
    int dialogs = 0;
    prompter.SetHandler([&](const KPromptRequest& r) {
        // The comparison counts as 1 or 0, so just the new-constraint dialogs are added up.
        dialogs += qobject_cast<TfrmNewConstraint*>(r.dialog) != nullptr;
        return KPromptAnswer{};
    });
    e->FormActivate();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(e->NewOnActivate());
    EXPECT_FALSE(e->Constraint()) << "cancelled";
    // The wish is used up even though the dialog was cancelled. A second activation must not ask
    // again.
    e->FormActivate();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(ConstraintEditorWindow, ANewCheckRunsItsSourceUnchangedAndTheSchemaListsIt) {
    Make();
    TfrmEditConstraint* e = Open(QStringLiteral("ORDERS"));
    emit e->pmNew->aboutToShow();
    e->miNewCheckConstraint->trigger();
    // A name with a blank and quotes has to be delimited in SQL. The expected statement is
    // therefore built with GetDelimitedName, while the list and the box show the name as typed.
    e->cbConstraint->setEditText(QStringLiteral("C_ORD \"Q\""));
    auto* check = dynamic_cast<TScriptedCheck*>(e->Constraint()->GetImplementor());
    ASSERT_TRUE(check);
    // The ':x' inside a literal and the bare question mark would both be changed or refused if the
    // statement were searched for parameters. They have to reach the server as they stand.
    check->Script.Create = {QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT %NAME% CHECK (ID <> ':x' and ID > ?)")};
    auto* source = e->ConstraintFrame()->findChild<QPlainTextEdit*>(QStringLiteral("memCheck"));
    ASSERT_TRUE(source);
    source->setPlainText(QStringLiteral("ID <> ':x'"));
    EXPECT_EQ(check->GetCheckSource(), QStringLiteral("ID <> ':x'"));
    e->aComment->trigger();
    EXPECT_TRUE(gui->Log.contains(QStringLiteral("10:CommentSourceText")));
    prompter.Push(mrYes);
    e->aSave->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.createnew"));
    const QString create = QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT ") + check->GetDelimitedName() +
                           QStringLiteral(" CHECK (ID <> ':x' and ID > ?)");
    // The executed and the recorded text are the same single statement.
    EXPECT_EQ(Executed(), QStringList{create});
    EXPECT_EQ(Recorded(), QStringList{create});
    IKLR_Constraint* listed = ListedConstraint(QStringLiteral("C_ORD \"Q\""));
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->IsNew());
    EXPECT_FALSE(e->NamingNewConstraint());
    ASSERT_TRUE(e->Constraint());
    // After the save the schema lists the constraint, and the editor goes on with another object,
    // so later edits do not touch the listed one.
    EXPECT_NE(e->Constraint(), listed);
    EXPECT_EQ(e->cbConstraint->currentText(), QStringLiteral("C_ORD \"Q\""));
    for (QWidget* w : {static_cast<QWidget*>(e->cbTables), static_cast<QWidget*>(e->cbSchema)}) EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(e->aNew->isEnabled());
    // While the constraint was new the DDL page stayed empty. Now it exists on the server, and the
    // page has an object to show.
    EXPECT_FALSE(e->DDLFrame()->GetObject() == nullptr);
}

TEST_F(ConstraintEditorWindow, AChangedKeyIsReplacedInOneTransactionOnFirebirdAndInTwoStepsOnMySQL) {
    // The same steps run on both kinds of server. The refused create separates them: Firebird
    // takes the drop back, MySQL has already committed it.
    for (const bool mysql : {false, true}) {
        SCOPED_TRACE(mysql ? "MySQL" : "Firebird");
        Make(mysql ? stMySQL : stFirebird, mysql ? ctMySQL : ctFirebird);
        TfrmEditConstraint* e = Open(QStringLiteral("CUSTOMERS"), QStringLiteral("UQ_CUST_NAME"));
        TypeColumns(e, QStringLiteral("NAME, ID"));
        ASSERT_TRUE(e->IsObjectModified());
        const QString drop = QStringLiteral("ALTER TABLE T DROP CONSTRAINT UQ_CUST_NAME");
        const QString create = QStringLiteral("ALTER TABLE T ADD CONSTRAINT UQ_CUST_NAME");
        // Refuses the create alone, so the first save fails after its drop has run.
        Refuse(create);
        prompter.Push(mrYes);
        shown.clear();
        e->aSave->trigger();
        EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.alter"));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(e->IsObjectModified()) << "the editor keeps the change";
        // The editor keeps the saver's flag between two saves. It has to outlive the failure, as
        // the next save needs it to leave the drop out.
        EXPECT_EQ(e->Dropped(), mysql) << "MySQL has committed the drop";
        EXPECT_EQ(Recorded(), mysql ? QStringList{drop} : QStringList{});
        EXPECT_FALSE(e->Replacing());
        // Again: Firebird drops and creates, MySQL only creates
        replay->Reset();
        // Reset has removed the refusal. The answer queue is emptied as well, so that the next Yes
        // belongs to the second save.
        replay->SetStrict(false);
        replay->ClearLog();
        prompter.Clear();
        prompter.Push(mrYes);
        e->aSave->trigger();
        EXPECT_EQ(Executed(), mysql ? QStringList{create} : (QStringList{drop, create}));
        // The recording ends up the same on both: one drop, one create. On MySQL the drop dates
        // from the first attempt, on Firebird both come from the second.
        EXPECT_EQ(Recorded(), (QStringList{drop, create}));
        EXPECT_FALSE(e->Dropped());
        EXPECT_FALSE(e->IsObjectModified());
        auto* listed = Supports<IKLR_UniqueConstraint>(ListedConstraint(QStringLiteral("UQ_CUST_NAME")));
        ASSERT_TRUE(listed);
        // The listed constraint takes over the new columns only when the save has worked. The
        // typed "NAME, ID" arrives as two names without the blank.
        EXPECT_EQ(listed->GetColumnNames()->Lines(), (QStringList{QStringLiteral("NAME"), QStringLiteral("ID")}));
        EXPECT_EQ(e->cbConstraint->currentText(), QStringLiteral("UQ_CUST_NAME"));
    }
}

TEST_F(ConstraintEditorWindow, ThePendingChangeQuestionAndTheDrops) {
    Make();
    TfrmEditConstraint* e = Open(QStringLiteral("CUSTOMERS"), QStringLiteral("UQ_CUST_NAME"));
    // Changes the key without saving it, which is what makes the editor ask before it turns to
    // anything else.
    TypeColumns(e, QStringLiteral("ID"));
    // Cancel re-selects the constraint's table
    prompter.Push(mrCancel);
    e->cbTables->setCurrentIndex(e->cbTables->findText(QStringLiteral("ORDERS")));
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.selectnew"));
    // The box had already moved to ORDERS when the question came up, so Cancel has to set it back.
    // The changed key is still there and still unsaved.
    EXPECT_EQ(e->cbTables->currentText(), QStringLiteral("CUSTOMERS"));
    ASSERT_TRUE(e->Constraint());
    EXPECT_TRUE(e->IsObjectModified());
    // A new constraint while this one is changed: No discards it
    prompter.Clear();
    // No gives up the change and carries on with the new constraint. Cancel would have kept the
    // old one.
    prompter.Push(mrNo);
    emit e->pmNew->aboutToShow();
    e->miNewUniqueConstraint->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.beforenew"));
    ASSERT_TRUE(e->Constraint());
    EXPECT_TRUE(e->Constraint()->IsNew());
    // Cancelling the new one: no statement, the first entry selected
    prompter.Clear();
    prompter.Push(mrYes);
    e->aDrop->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.cancelnew"));
    // The new constraint was never on the server, so cancelling it needs no statement, just the
    // question.
    EXPECT_TRUE(Executed().isEmpty());
    EXPECT_FALSE(e->NamingNewConstraint());
    EXPECT_EQ(e->cbConstraint->currentIndex(), 0);
    ASSERT_TRUE(e->Constraint());
    for (QWidget* w : {static_cast<QWidget*>(e->cbTables), static_cast<QWidget*>(e->cbSchema)}) EXPECT_TRUE(w->isEnabled());
    // Dropping a saved one: a warning, the statement recorded after its commit, the entry gone
    e->cbConstraint->setCurrentIndex(e->cbConstraint->findText(QStringLiteral("UQ_CUST_NAME")));
    prompter.Clear();
    prompter.Push(mrYes);
    e->aDrop->trigger();
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.drop"));
    EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("ALTER TABLE T DROP CONSTRAINT UQ_CUST_NAME")});
    EXPECT_FALSE(ListedConstraint(QStringLiteral("UQ_CUST_NAME")));
    EXPECT_EQ(e->cbConstraint->findText(QStringLiteral("UQ_CUST_NAME")), -1);
    // After a drop nothing is selected, unlike after cancelling a new constraint, where the first
    // entry is.
    EXPECT_FALSE(e->Constraint());
    // Closing with a changed constraint and a refused messages window keeps the window
    e->cbTables->setCurrentIndex(e->cbTables->findText(QStringLiteral("ORDERS")));
    e->cbConstraint->setCurrentIndex(e->cbConstraint->findText(QStringLiteral("FK_ORD_CUST")));
    // Gives the working copy an error that shows up on saving, so the save opens its messages
    // window.
    dynamic_cast<TScriptedForeignKey*>(e->Constraint()->GetImplementor())->SaveWarnings = {{mlError, QStringLiteral("No columns.")}};
    TypeColumns(e, QStringLiteral("CUST_ID"));
    prompter.Clear();
    prompter.Push(mrYes);
    // The second answer is for the messages window. Yes to saving is not enough: if the messages
    // are refused nothing is saved, and the window must stay open with the change in it.
    prompter.Push(mrCancel);
    EXPECT_FALSE(e->CloseQuery());
    EXPECT_EQ(Keys().value(0), QStringLiteral("editor.constraint.close"));
    EXPECT_TRUE(e->IsObjectModified());
}

TEST_F(ConstraintEditorWindow, ASecondWindowOnANewConstraintHasItsOwnCopyAndClosesFirst) {
    Make();
    auto* first = Open(QStringLiteral("ORDERS"));
    emit first->pmNew->aboutToShow();
    first->miNewForeignKeyConstraint->trigger();
    first->OpenAnotherEditor();
    TfrmEditConstraint* second = nullptr;
    // OpenAnotherEditor does not hand back its window here, so it is found as the main window's
    // other editor child.
    for (TfrmEditConstraint* w : main->findChildren<TfrmEditConstraint*>())
        if (w != first) second = Keep(w);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->Constraint());
    // The new constraint is in no list from which the second window could fetch it, so it gets a
    // copy of its own. Closing either window must not free the other's object.
    EXPECT_NE(second->Constraint(), first->Constraint());
    EXPECT_TRUE(second->Constraint()->IsNew());
    EXPECT_TRUE(second->NamingNewConstraint());
    EXPECT_EQ(second->Table(), first->Table());
    // Each window asks about its own unsaved constraint, so each needs its own answer. No discards
    // it and lets the window close.
    prompter.Push(mrNo);
    EXPECT_TRUE(second->CloseQuery());
    delete second;
    ASSERT_TRUE(first->Constraint());
    prompter.Push(mrNo);
    EXPECT_TRUE(first->CloseQuery());
    delete first;
    // The two are UQ_CUST_NAME and FK_ORD_CUST. A higher count would mean that one of the windows
    // had left its copy behind.
    EXPECT_EQ(edtest::Alive(), 2) << "only the two listed constraints are left";
}

TEST_F(ConstraintEditorWindow, TheRoadOpensBothEditorsInTheMainWindowOnTheObjectsTableAndAnOpenOneComesForward) {
    Make();
    AddListed<tobtest::TScriptedIndex>(QStringLiteral("ORDERS"), QStringLiteral("IX_ORD"), Script());
    IKLR_Table* orders = Listed(QStringLiteral("ORDERS"));
    IKLR_BaseInterface* index = schema->GetIndices()->ByName(QStringLiteral("IX_ORD"), QString(), false);
    ASSERT_TRUE(index);
    IKLR_Constraint* fk = ListedConstraint(QStringLiteral("FK_ORD_CUST"));
    TKLR_InterfaceList* schemas = session->GetSchemas();
    // Every window a slot opens is in the main window's MDI area
    auto opened = [&](QWidget* w) {
        // The window is noted before anything is checked, so it is known to the fixture even if
        // the test stops at the next ASSERT. A QPointer copes with a window that has been deleted
        // meanwhile.
        windows << QPointer<QWidget>(w);
        if (!w) return false;
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            if (sub->widget() == w) return true;
        return false;
    };
    auto index_on = [](QWidget* w) { return qobject_cast<TfrmEditIndex*>(w); };
    auto constraint_on = [](QWidget* w) { return qobject_cast<TfrmEditConstraint*>(w); };

    // A request on the road, with the table in focus or not
    auto request = [&](TKLR_ObjectType kind, IKLR_BaseInterface* object, TEditorOpen open, IKLR_Table* table) {
        // An existing object and a table in focus are passed separately. With a null table the
        // editor has to find it from the object, and with a null object it opens on the table.
        TObjectEditorRequest r;
        r.Kind = kind;
        r.Object = object;
        r.List = schemas;
        r.Open = open;
        r.Focus.Schema = schema;
        r.Focus.Relation = table;
        return r;
    };

    // On an object of a table, and on a new one
    TfrmIBSEditorForm* w = KLR_ShowObjectEditor(request(otIndex, index, TEditorOpen::Existing, orders));
    ASSERT_TRUE(opened(w));
    ASSERT_TRUE(index_on(w) && index_on(w)->Index());
    EXPECT_EQ(index_on(w)->Index()->GetName(), QStringLiteral("IX_ORD"));
    // A new one comes up active and asks for the new constraint's kind at once (cancelled here)
    prompter.Push(mrCancel);
    // Taken just before the call, so the check below counts the prompts of this one request.
    const int asked = prompter.Count();
    w = KLR_ShowObjectEditor(request(otConstraint, nullptr, TEditorOpen::New, orders));
    ASSERT_TRUE(opened(w));
    ASSERT_TRUE(constraint_on(w));
    // The flag is already used up, which shows that the window was activated inside the call and
    // did not wait for a later event.
    EXPECT_FALSE(constraint_on(w)->NewOnActivate());
    ASSERT_EQ(prompter.Count(), asked + 1);
    EXPECT_EQ(prompter.Requests().back().kind, KPromptRequest::Dialog);

    // The navigator's: an object alone finds its table
    QWidget* n = KLR_ShowObjectEditor(request(otConstraint, fk, TEditorOpen::Existing, nullptr));
    ASSERT_TRUE(opened(n));
    ASSERT_TRUE(constraint_on(n) && constraint_on(n)->Constraint());
    EXPECT_EQ(constraint_on(n)->Constraint()->GetName(), QStringLiteral("FK_ORD_CUST"));
    EXPECT_EQ(constraint_on(n)->Table(), orders);
    // Kept for the end of the test, where a request for the same foreign key has to give this very
    // window.
    QWidget* fkOpen = n;
    n = KLR_ShowObjectEditor(request(otIndex, nullptr, TEditorOpen::New, orders));
    ASSERT_TRUE(opened(n));
    ASSERT_TRUE(index_on(n));
    EXPECT_EQ(index_on(n)->Table(), orders);

    // The tree's constraint folder on a table
    const int before = int(main->mdiArea->subWindowList().size());
    // No object and no wish for a new one: the editor opens on the table with no constraint given.
    // The new window is then looked up as the last one in the MDI area.
    KLR_ShowObjectEditor(request(otConstraint, nullptr, TEditorOpen::Existing, orders));
    ASSERT_EQ(int(main->mdiArea->subWindowList().size()), before + 1);
    QWidget* last = main->mdiArea->subWindowList().last()->widget();
    ASSERT_TRUE(opened(last));
    ASSERT_TRUE(constraint_on(last));
    EXPECT_EQ(constraint_on(last)->Table(), orders);

    // The panes' road and the table editor's sub-object command: an editor already open on the
    // object comes forward, no second window
    w = KLR_ShowObjectEditor(request(otIndex, index, TEditorOpen::Existing, nullptr));
    ASSERT_TRUE(opened(w));
    EXPECT_EQ(index_on(w)->Table(), orders);
    // Counted after the last window that may be added, so the request for the foreign key must
    // leave the number unchanged.
    const int count = int(main->mdiArea->subWindowList().size());
    // This request has ORDERS in focus, while the window was first opened without a table. It is
    // the object that decides whether an open editor is used again.
    TfrmIBSEditorForm* fkEditor = KLR_ShowObjectEditor(request(otConstraint, fk, TEditorOpen::Existing, orders));
    EXPECT_EQ(int(main->mdiArea->subWindowList().size()), count);
    EXPECT_EQ(fkEditor, fkOpen);
    ASSERT_TRUE(opened(fkEditor));
    ASSERT_TRUE(constraint_on(fkEditor) && constraint_on(fkEditor)->Constraint());
    EXPECT_EQ(constraint_on(fkEditor)->Constraint()->GetName(), QStringLiteral("FK_ORD_CUST"));
    // Finding the old window is not enough; it also has to become the active one, although others
    // were opened after it.
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), fkEditor);
}
