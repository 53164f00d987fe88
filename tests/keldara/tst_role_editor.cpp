// The role editor offscreen on the generic fake schema, the test GUI factory's pages and the
// replay connectivity library: MS SQL Server's auto-commit (set and reset, no transaction calls,
// each statement recorded as it ran), the transaction road of the other servers, a new role
// handed in with its name, the changed road, the drop recorded after its commit, a system role
// that cannot be dropped, and the role list destroyed closing the window after the dispatch.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

#include "EditorFakes.h"
#include "fEditRole.h"
#include "uObjectEditors.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "fIBSEditorFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"
#include "uRecorder.h"

namespace {

// A role whose statements the test scripts: the create is the script's first create statement,
// the grant and revoke texts are the test's
class TScriptedRole : public edtest::TScripted<fake::TFakeObject>, public virtual IKLR_Role {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedRole)
    TScriptedRole() : m_members(new TInterfaceList) {}
    TKLR_ObjectType GetObjectType() override { return otRole; }
    // value(0) yields a null string instead of asserting when the script has no create statement,
    // so a role without a script still answers. Fill puts the role's name in place of %NAME%:
    // "CREATE ROLE %NAME%" on R2 becomes "CREATE ROLE R2".
    QString GetCreateSQL() override { return Fill(Script.Create.value(0)); }
    TInterfaceList* GetMembers() override { return m_members.get(); }
    QString GetGrantSQL() override { return Fill(Grants); }
    QString GetRevokeSQL() override { return Fill(Revokes); }
    void AddMember(IKLR_RoleMember* m) override { m_members->Add(m); }
    void RemoveMember(IKLR_RoleMember* m) override { m_members->Remove(m); }
    bool GetSystemRole() override { return System; }
    void SetSystemRole(bool v) override { System = v; }
    // Each holds several statements in one text, separated by newlines. The editor runs them one
    // at a time, so a two-line Grants shows up as two executions.
    QString Grants, Revokes;
    bool System = false;

protected:
    // The editor works on a copy of a listed role, so what is set on the listed object reaches the
    // window through here. Without the System line the copy would fall back to false and the drop
    // of a system role would stay enabled. The member list is not carried over here. The cast
    // requires the target to be a TScriptedRole.
    void CopyKind(TScripted* target) override {
        auto* t = static_cast<TScriptedRole*>(target);
        t->Grants = Grants;
        t->Revokes = Revokes;
        t->System = System;
    }

private:
    IInterfaceList m_members;
};

// Held by value in the fixture, so its lifetime is the fixture's and must not depend on reference
// counts. The schema keeps a plain pointer to it.
class TRoleFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_Schema* Schema = nullptr;
    std::function<void(TScriptedRole*)> OnCreate;
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    // Makes roles and answers nullptr for every other type. The hook runs last, on a role that
    // already has its schema and has been through New, so the texts it sets are the ones the
    // editor finds.
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        if (type != otRole) return nullptr;
        auto* r = new TScriptedRole;
        r->SetSchema(Schema);
        r->New();
        // Calling an empty std::function throws, so a factory without a hook has to skip it.
        if (OnCreate) OnCreate(r);
        return r;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override { return CreateSchemaObject(type); }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType) override { return nullptr; }
};

class RoleEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        KLR_InstallObjectEditors();
    }
    // Takes things down from the users to what they use: windows first, then the GUI factory, the
    // session, the recorder, the connection and last the replay library.
    void TearDown() override {
        // A window that a test deleted or that closed itself has left a null QPointer here, and
        // deleting null does nothing. That is why tests may delete a window without removing it
        // from the list.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        TfrmMain::ProcessMessages();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        // The recorder is looked up by the connection's address, so it has to go while the
        // connection still exists. The connection is null when a test never called MakeSchema.
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    // The fake schema on a replay connection of that type, with the scripted role R listed
    void MakeSchema(TKLR_ConnectionType connectionType) {
        // Installed before KLR_GetConnection is asked for a connection of the same type, and kept
        // until after that connection is gone.
        replay = klrreplay::KReplay::Install(connectionType);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(connectionType));
        connection->Connect();
        // Stays the same whatever connection type is passed in. The MS SQL Server and Firebird
        // cases therefore differ by their connection alone, not by schema or GUI factory.
        const TKLR_SchemaType type = stFirebird;
        // The registration outlives a single call, and MakeSchema runs many times in one process,
        // twice within some tests, so the creator is registered just once.
        if (!SchemaFactory()->HasCreator(type)) RegisterSchemaClass(type, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        schema = new fake::TFakeSchema;
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = type;
        schema->Factory = &factory;
        factory.Schema = schema;
        // Prepares the roles the editor asks the factory for, which are the new ones. They get a
        // create and two grants but no alter or drop statements; the listed role R gets those from
        // its own script below and has no grant text.
        factory.OnCreate = [](TScriptedRole* r) {
            r->Script.Create = {QStringLiteral("CREATE ROLE %NAME%")};
            r->Grants = QStringLiteral("GRANT %NAME% TO ANN\nGRANT %NAME% TO BOB");
        };
        schema->SetConnection(connection.get());
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(connection.get()));
        // A local copy of the pointer is captured, not the fixture, so this session goes on
        // listing its own schema even after the member is pointed at another one.
        fake::TFakeSchema* s = schema;
        session->Fill = [s](TKLR_InterfaceList* list) { list->Add(s); };
        session->GetSchemas();
        schema->SetSession(session.get());
        schema->GetRoles();
        edtest::TScript script;
        script.Create = {QStringLiteral("CREATE ROLE %NAME%")};
        // Two statements, so that the changed road shows both their order and that they share one
        // transaction.
        script.Alter = {QStringLiteral("GRANT %NAME% TO CAROL"), QStringLiteral("REVOKE %NAME% FROM ANN")};
        script.Drop = QStringLiteral("DROP ROLE %NAME%");
        listed = edtest::Listed<TScriptedRole>(schema, QStringLiteral("R"), script);
        gui = std::make_unique<klrtest::TTestGUIFactory>(type);
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get(), session.get());
        // Recording begins after the setup, so Recorded() starts with the first statement an
        // editor runs and goes on through the whole test; ClearLog on the replay does not shorten
        // it.
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
    }
    // A null role opens the editor without one handed in. The window is remembered through a
    // QPointer because it may be deleted by the test or by itself before TearDown.
    TfrmEditRole* Open(IKLR_Role* role) {
        auto* e = TfrmEditRole::Create(nullptr, schema, role);
        windows << QPointer<QWidget>(e);
        return e;
    }
    // The transaction calls and executions of the editor
    QStringList Calls() const {
        // Keeps the order of the calls and drops other log lines, so a test can compare the full
        // sequence, such as start, execute: DROP ROLE R, commit.
        return replay->CallLines().filter(QRegularExpression(QStringLiteral("^(start|execute|commit|rollback)")));
    }
    QStringList Recorded() const {
        // Other lines of the recorded text are dropped. A statement can end in ^^ there, which is
        // cut off below: "CREATE ROLE R2^^" becomes "CREATE ROLE R2", comparable with the text
        // that was executed.
        QStringList r = RecorderManager()->StatementList(connection.get()).Lines().filter(
            QRegularExpression(QStringLiteral("^(CREATE|DROP|GRANT|REVOKE)")));
        for (QString& line : r)
            if (line.endsWith(QLatin1String("^^"))) line.chop(2);
        return r;
    }
    QStringList Names() const {
        QStringList names;
        TKLR_InterfaceList* roles = schema->GetRoles();
        for (int i = 0; i < roles->Count(); ++i) names << roles->Get(i)->GetName();
        // Sorted so that the comparisons do not depend on where the list puts a newly saved role.
        names.sort();
        return names;
    }
    // The reply is tied to this exact text, with the name already filled in. A refused statement
    // still appears in Calls(), because it was sent, but not in Recorded().
    void Refuse(const QString& sql) {
        klrreplay::Reply refused;
        refused.Errors = {QStringLiteral("Permission denied")};
        replay->OnSql(sql, refused);
    }
    // A new role named as a user types it, saved with "Create new role?" answered Yes
    TfrmEditRole* SaveNew(const QString& name) {
        TfrmEditRole* e = Open(nullptr);
        e->aNewRole->trigger();
        EXPECT_TRUE(e->NamingNewRole());
        e->cbRoles->setEditText(name);
        // Taken before ClearLog, which empties the property log too. What Properties() returns
        // after this call was therefore set during the save or later.
        propertiesBeforeSave = replay->Properties();
        replay->ClearLog();
        // The question is asked while trigger() runs, so its answer must be waiting beforehand.
        prompter.Push(mrYes);
        e->aSaveRole->trigger();
        return e;
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    TRoleFactory factory;
    // The fixture does not delete this or the listed role. Both pointers are replaced by each
    // MakeSchema, so a value kept from an earlier call belongs to the earlier schema.
    fake::TFakeSchema* schema = nullptr;
    TScriptedRole* listed = nullptr;
    IPtr<klrtest::TTestDatabaseSession> session;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    QList<QPointer<QWidget>> windows;
    QStringList propertiesBeforeSave;
};

// What saving a role named R2 runs, in order: the create from the script, then the two lines of
// the grant text that the factory's hook sets.
const QStringList kNewRoleStatements = {QStringLiteral("CREATE ROLE R2"), QStringLiteral("GRANT R2 TO ANN"),
                                        QStringLiteral("GRANT R2 TO BOB")};

}  // namespace

TEST_F(RoleEditor, OnMSSQLServerEachStatementCommitsItselfAndIsRecordedAsItRan) {
    MakeSchema(ctMSSQL);
    TfrmEditRole* e = SaveNew(QStringLiteral("R2"));
    ASSERT_FALSE(prompter.Requests().empty());
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Create new role?"));
    // Auto-commit was already on before the save began, from opening the window or starting the
    // new role.
    EXPECT_EQ(propertiesBeforeSave, QStringList{QStringLiteral("AUTOCOMMIT=1")});
    // The save leaves the statement in auto-commit, and makes no transaction call at all
    EXPECT_TRUE(replay->Properties().isEmpty());
    // No transaction call at all: every statement ran in auto-commit
    QStringList executions;
    for (const QString& s : kNewRoleStatements) executions << QStringLiteral("execute: ") + s;
    EXPECT_EQ(Calls(), executions);
    EXPECT_EQ(Recorded(), kNewRoleStatements);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("R"), QStringLiteral("R2")}));
    // The saved role is listed and the window is on a copy of it
    ASSERT_NE(e->Role(), nullptr);
    EXPECT_FALSE(e->Role()->IsNew());
    EXPECT_EQ(e->Role()->GetName(), QStringLiteral("R2"));
    EXPECT_FALSE(e->NamingNewRole());
    EXPECT_TRUE(e->aNewRole->isEnabled());
    // Freed, the statement goes back out of auto-commit
    delete e;
    // The log was last cleared before the save, so this single entry comes from destroying the
    // window. Its QPointer in the list is null from here on.
    EXPECT_EQ(replay->Properties(), QStringList{QStringLiteral("AUTOCOMMIT=0")});
}

TEST_F(RoleEditor, AFailingGrantLeavesWhatAlreadyCommittedRecordedOrRollsBackInATransaction) {
    struct Case {
        const char* name;
        TKLR_ConnectionType type;
        QStringList calls, recorded;
    };
    // The third of three statements fails in both cases. With auto-commit the first two are
    // recorded; in a transaction none is, since recording waits for a commit that never comes.
    const Case cases[] = {
        // The create committed itself and stays: recorded, nothing rolled back
        {"MS SQL Server", ctMSSQL,
         {QStringLiteral("execute: CREATE ROLE R2"), QStringLiteral("execute: GRANT R2 TO ANN"), QStringLiteral("execute: GRANT R2 TO BOB")},
         {QStringLiteral("CREATE ROLE R2"), QStringLiteral("GRANT R2 TO ANN")}},
        {"Firebird", ctFirebird,
         {QStringLiteral("start"), QStringLiteral("execute: CREATE ROLE R2"), QStringLiteral("execute: GRANT R2 TO ANN"),
          QStringLiteral("execute: GRANT R2 TO BOB"), QStringLiteral("rollback")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSchema(c.type);
        Refuse(QStringLiteral("GRANT R2 TO BOB"));
        TfrmEditRole* e = SaveNew(QStringLiteral("R2"));
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Recorded(), c.recorded);
        // The last dialog is the error message, which came after the "Create new role?" question.
        EXPECT_EQ(prompter.Requests().back().dialogClass, QStringLiteral("TfrmMessage"));
        // The edited role stays in the window, still new, and the schema does not list it
        ASSERT_NE(e->Role(), nullptr);
        EXPECT_TRUE(e->Role()->IsNew());
        EXPECT_EQ(e->Role()->GetName(), QStringLiteral("R2"));
        EXPECT_EQ(Names(), QStringList{QStringLiteral("R")});
        // Repeats the part of TearDown that must happen between rounds. The next MakeSchema
        // replaces the connection, so the window, session and recorder that belong to the present
        // one have to go first.
        delete e;
        windows.clear();
        gui.reset();
        prompter.Clear();
        session = IPtr<klrtest::TTestDatabaseSession>();
        RecorderManager()->DestroyRecorder(connection.get());
    }
}

TEST_F(RoleEditor, OtherServersRunTheNewAndTheChangedRoadInATransactionRecordedAfterTheCommit) {
    MakeSchema(ctFirebird);
    TfrmEditRole* e = SaveNew(QStringLiteral("R2"));
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: CREATE ROLE R2"), QStringLiteral("execute: GRANT R2 TO ANN"),
                                    QStringLiteral("execute: GRANT R2 TO BOB"), QStringLiteral("commit")}));
    EXPECT_EQ(Recorded(), kNewRoleStatements);
    // On this connection the editor does not touch the AUTOCOMMIT property at all, neither on
    // opening, nor in the save, nor when it is destroyed.
    EXPECT_TRUE(propertiesBeforeSave.isEmpty());
    EXPECT_TRUE(replay->Properties().isEmpty());
    delete e;
    EXPECT_TRUE(replay->Properties().isEmpty());
    windows.clear();

    // The changed road runs the role's modified list
    e = Open(listed);
    ASSERT_NE(e->Role(), nullptr);
    // A listed role is edited as a copy, so unsaved edits do not show in the schema's list.
    EXPECT_NE(e->Role(), listed);
    EXPECT_EQ(e->cbRoles->currentText(), QStringLiteral("R"));
    // Marks the copy as modified without a real edit; the statements then come from the alter
    // script, whatever was changed.
    Supports<IKLR_SchemaObject>(e->Role())->Changed();
    replay->ClearLog();
    prompter.Push(mrYes);
    e->aSaveRole->trigger();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Alter role R?"));
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: GRANT R TO CAROL"),
                                    QStringLiteral("execute: REVOKE R FROM ANN"), QStringLiteral("commit")}));
    // The recorder still holds the three statements that created R2, so the comparison starts at
    // the fourth.
    EXPECT_EQ(Recorded().mid(3), (QStringList{QStringLiteral("GRANT R TO CAROL"), QStringLiteral("REVOKE R FROM ANN")}));
    EXPECT_FALSE(e->IsObjectModified());
    // Nothing changed: nothing runs
    replay->ClearLog();
    e->aSaveRole->trigger();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("No modifications made."));
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(RoleEditor, ANewRoleHandedInWithANameIsSavedUnderItWithoutTyping) {
    MakeSchema(ctFirebird);
    // A duplicate of R as a new role named R_COPY, as the navigator's duplicate hands it in
    auto* copy = Supports<IKLR_Role>(listed->Copy());
    // The copy must count as new before it is handed in, so that the editor takes the create road
    // for it. It has no grant text, as R has none, and so its save runs a single statement.
    Supports<IKLR_SchemaObject>(copy)->NewStateOnly();
    Supports<IKLR_SchemaObject>(copy)->SetName(QStringLiteral("R_COPY"));
    TfrmEditRole* e = Open(copy);
    // A new role is edited as the very object handed in, unlike a listed one, which the window
    // copies.
    EXPECT_EQ(e->Role(), copy);
    EXPECT_TRUE(e->NamingNewRole());
    // The box is still empty while the title already shows the name. The save below must therefore
    // take the name from the role, not from the box.
    EXPECT_EQ(e->cbRoles->currentText(), QString());
    EXPECT_EQ(e->windowTitle().endsWith(QStringLiteral("[R_COPY]")), true) << e->windowTitle().toStdString();
    replay->ClearLog();
    prompter.Push(mrYes);
    e->aSaveRole->trigger();
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: CREATE ROLE R_COPY"), QStringLiteral("commit")}));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("R"), QStringLiteral("R_COPY")}));
    EXPECT_EQ(e->cbRoles->currentText(), QStringLiteral("R_COPY"));
}

TEST_F(RoleEditor, TheDropIsRecordedAfterItsCommitAndASystemRoleCannotBeDropped) {
    MakeSchema(ctFirebird);
    TfrmEditRole* e = Open(listed);
    // Refused: nothing recorded, the role stays
    Refuse(QStringLiteral("DROP ROLE R"));
    replay->ClearLog();
    prompter.Push(mrYes);
    e->aDropRole->trigger();
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP ROLE R"), QStringLiteral("rollback")}));
    EXPECT_TRUE(Recorded().isEmpty());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("R")});
    ASSERT_NE(e->Role(), nullptr);

    // Drops the refusal scripted above, so the same DROP statement now succeeds. The non-strict
    // setting is made again after it, as in MakeSchema.
    replay->Reset();
    replay->SetStrict(false);
    replay->ClearLog();
    prompter.Push(mrYes);
    e->aDropRole->trigger();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Drop role R?"));
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP ROLE R"), QStringLiteral("commit")}));
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("DROP ROLE R")});
    EXPECT_TRUE(Names().isEmpty());
    // R was the only role listed, so there is none to move to: the window stays open without a
    // role, and with nothing to drop or save.
    EXPECT_EQ(e->Role(), nullptr);
    EXPECT_FALSE(e->aDropRole->isEnabled());
    EXPECT_FALSE(e->aSaveRole->isEnabled());
    delete e;
    windows.clear();

    auto* system = edtest::Listed<TScriptedRole>(schema, QStringLiteral("RDB$ADMIN"));
    // Set before Open, because the window reads the flag from the copy it takes at that moment.
    system->System = true;
    e = Open(system);
    ASSERT_NE(e->Role(), nullptr);
    EXPECT_FALSE(e->aDropRole->isEnabled());
    EXPECT_TRUE(e->aSaveRole->isEnabled());
    prompter.Clear();
    e->PrintForm();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Sorry - no print implemented for the Role Editor"));
}

TEST_F(RoleEditor, TheRoleListDestroyedClosesTheWindowAfterTheDispatch) {
    MakeSchema(ctFirebird);
    auto* second = Open(listed);
    // Watched through a QPointer because the window is destroyed within the test, and a plain
    // pointer could not show that.
    QPointer<TfrmEditRole> e(Open(listed));
    second->show();
    e->show();
    ASSERT_NE(e->Role(), nullptr);
    schema->Clear();
    // Inside the list's dispatch the window is only emptied: both windows heard the event
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(e->Role(), nullptr);
    EXPECT_EQ(e->Roles(), nullptr);
    EXPECT_EQ(e->cbRoles->count(), 0);
    EXPECT_EQ(second->Role(), nullptr);
    // Lets the work that was postponed during the list's dispatch run, which closes the windows.
    // Closing them inside the dispatch would destroy listeners while the list is still calling
    // them.
    TfrmMain::ProcessMessages();
    // Processing events does not by itself deliver deferred deletions when no event loop is
    // running, so they are sent explicitly. Without this the windows would be closed but still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    EXPECT_TRUE(windows.first().isNull());
    // Nothing was asked: nothing was modified
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(RoleEditor, CancellingANewRoleReturnsToTheListedRoles) {
    MakeSchema(ctFirebird);
    TfrmEditRole* e = Open(listed);
    e->aNewRole->trigger();
    EXPECT_TRUE(e->NamingNewRole());
    EXPECT_FALSE(e->aNewRole->isEnabled());
    e->cbRoles->setEditText(QStringLiteral("R9"));
    // Typing renames the new role at once, not just when it is saved.
    EXPECT_EQ(e->Role()->GetName(), QStringLiteral("R9"));
    prompter.Push(mrYes);
    // While a new role is being named, the drop action cancels it instead: the question differs,
    // and the window goes back to R.
    e->aDropRole->trigger();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Cancel creation of new role?"));
    EXPECT_FALSE(e->NamingNewRole());
    EXPECT_TRUE(e->aNewRole->isEnabled());
    ASSERT_NE(e->Role(), nullptr);
    EXPECT_EQ(e->Role()->GetName(), QStringLiteral("R"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("R")});
}

TEST_F(RoleEditor, ASaveInOneWindowReloadsTheOtherAfterTheDispatchAskingFirstWhenItHasEdits) {
    MakeSchema(ctFirebird);
    TfrmEditRole* saving = Open(listed);
    TfrmEditRole* other = Open(listed);
    // A mark on the other window's copy (a fresh copy has none; it may reuse the address)
    auto mark = [other] { return dynamic_cast<TScriptedRole*>(other->Role()->GetImplementor())->Description; };
    // Setting the description directly does not mark the copy as modified, so the first reload
    // happens without a question.
    dynamic_cast<TScriptedRole*>(other->Role()->GetImplementor())->Description = QStringLiteral("old copy");
    // The save runs statements and notifies the other window just when this copy counts as
    // modified.
    Supports<IKLR_SchemaObject>(saving->Role())->Changed();
    prompter.Push(mrYes);
    saving->aSaveRole->trigger();
    // Not inside the list's dispatch: after it
    EXPECT_EQ(mark(), QStringLiteral("old copy"));
    TfrmMain::ProcessMessages();
    ASSERT_NE(other->Role(), nullptr);
    EXPECT_EQ(mark(), QString());
    EXPECT_EQ(other->Role()->GetName(), QStringLiteral("R"));

    // With edits of its own the other window asks; Cancel keeps its copy and its edits
    IKLR_Role* edited = other->Role();
    // The role was fetched again after the reload, since the copy used before it has been
    // replaced.
    dynamic_cast<TScriptedRole*>(edited->GetImplementor())->Description = QStringLiteral("edited");
    Supports<IKLR_SchemaObject>(edited)->Changed();
    // The earlier save left this window with an unmodified copy, so it has to be marked once more.
    Supports<IKLR_SchemaObject>(saving->Role())->Changed();
    prompter.Clear();
    prompter.Push(mrYes);
    // Answers are used in the order they were queued: Yes goes to the saving window's own
    // question, Cancel to the one the other window asks once messages are processed.
    prompter.Push(mrCancel);
    saving->aSaveRole->trigger();
    TfrmMain::ProcessMessages();
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests().back().value, QStringLiteral("editor.role.selectnew"));
    EXPECT_EQ(mark(), QStringLiteral("edited"));
    EXPECT_TRUE(other->IsObjectModified());
}

TEST_F(RoleEditor, ThePrivilegesPageOnlyWhereTheModuleHasOne) {
    for (bool declined : {false, true}) {
        SCOPED_TRACE(declined ? "no privileges page" : "a privileges page");
        MakeSchema(ctFirebird);
        // Has to come after MakeSchema, which makes a fresh GUI factory, and before Open, when the
        // window asks for its page.
        if (declined) gui->Declined = {GUIEditorPage::RolePrivileges};
        TfrmEditRole* e = Open(listed);
        EXPECT_EQ(e->PrivilegesFrame() == nullptr, declined);
        EXPECT_EQ(e->pcRole->isTabVisible(e->pcRole->indexOf(e->tsPrivileges)), !declined);
        EXPECT_EQ(e->pcRole->currentWidget(), e->tsRole);
        if (!declined) {
            // Attached to the loaded role
            EXPECT_TRUE(gui->Log.contains(QStringLiteral("111:AttachObject:R"))) << gui->Log.join('|').toStdString();
        }
        delete e;
        windows.clear();
        gui.reset();
        session = IPtr<klrtest::TTestDatabaseSession>();
        RecorderManager()->DestroyRecorder(connection.get());
    }
}
