// The main window's services: the current-connection box and the active navigator, the
// database layer's current connection and schema, the actions that follow the active schema,
// the editor windows' drop-down lists and captions, and the callbacks without a navigator.
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "KlrFakeConnectivity.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Session.h"
#include "uKLR_SchemaFactory.h"
#include "uExtractMetadata.h"
#include "uKLR_GUI.h"
#include "uMainMdiArea.h"

namespace {

using klrfake::TFakeConnection;

// A connection with its session and the navigator that shows it
struct Session {
    // The session is given the address of conn, so conn is declared first and is complete by the
    // time the session is made.
    explicit Session(TKLR_ConnectionType type = ctFirebird) : conn(type), session(new TKLR_Session(&conn)) {}
    // Deletes the session before the member conn is destroyed, so a session never outlives the
    // connection it was made with.
    ~Session() { delete session; }
    TFakeConnection conn;
    TKLR_Session* session;
};

// Main window with fake Firebird entry points. A test gets a connection and its session from
// NewSession and shows them with Navigator; the fixture keeps the sessions until the main window
// is gone.
class MainServices : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctFirebird>());
        m = MakeMain();
        m->show();
    }
    // The order matters. The current connection and schema are dropped first, as they may point to
    // objects of the test; the base class then takes down the window, and the sessions go last
    // because navigators hold pointers to their connections.
    void TearDown() override {
        KLR_SetCurrentConnection(nullptr);
        KLR_SetCurrentSchema(nullptr);
        ShellTest::TearDown();
        sessions.clear();
    }
    // Sessions outlive the main window and its navigators
    Session& NewSession(TKLR_ConnectionType type = ctFirebird) {
        sessions.push_back(std::make_unique<Session>(type));
        // The reference stays good when more sessions are added: the vector moves its pointers,
        // not the Session objects, whose address the session and the navigators rely on.
        return *sessions.back();
    }
    std::vector<std::unique_ptr<Session>> sessions;
    // A navigator on a session, an MDI child, added to the box as its session starts
    FakeNavigator* Navigator(Session& s, const QString& name) {
        auto* n = new FakeNavigator(m, name);
        // Connection and options are set before the navigator joins the box, as joining makes it
        // the active one and the window then asks for them.
        n->Connection = &s.conn;
        n->Options = &options;
        m->AddMDIChild(n);
        m->AddActiveSession(n, name);
        return n;
    }
    // The texts of a drop-down list without its first action, which is no editor. The first editor
    // is therefore at index 1 of the menu.
    QStringList Items(QToolButton* b) const {
        QStringList r;
        const QList<QAction*> all = b->menu()->actions();
        for (int i = 1; i < all.size(); ++i) r << all[i]->text();
        return r;
    }
    // The actions whose state depends on the active schema. Tests compare the whole list, so an
    // action that is enabled by mistake is noticed too. The SQL and script editor actions are left
    // out because they stay enabled without a connection.
    QList<QAction*> SchemaActions() const {
        return {m->aEditorsTable, m->aEditorsView, m->aEditorsTrigger, m->aEditorsGenerator, m->aEditorsIndex,
                m->aEditorsException, m->aEditorsProcedure, m->aEditorsFunction, m->aEditorsModule,
                m->aEditorsDomain, m->aEditorsConstraint, m->aEditorsRole, m->aEditorsUDF, m->aEditorsRule,
                m->aEditorsDefault, m->aEditorsAlias, m->aEditorsLibrary, m->aEditorsJavaSource,
                m->aEditorsDBUser, m->aEditorsGroup, m->aEditorsDatabaseTrigger, m->aEditorsDatabaseAssembly,
                m->aEditorsDatabaseSchema, m->aSearchSearchDB, m->aToolsPrint, m->aToolsExportData,
                m->aToolsExportMultiple, m->aToolsImportData, m->aToolsExtractDDL, m->aToolsRecord,
                m->aToolsGrantManager, m->aWizAutoIncrementWizard};
    }
    TfrmMain* m = nullptr;
    // Shared by the navigators made with Navigator, which keep its address. As a member it is
    // still there while the base class takes down the window.
    FakeOptions options;
};

TEST_F(MainServices, RemovingTheLastNavigatorClearsTheCurrentConnectionAndSchemaAndDisablesTheSchemaActions) {
    options.Types = {otTable, otView, otTrigger};
    options.Grants = true;
    Session& s = NewSession();
    klrstub::Stub_IKLR_Schema schema;
    FakeNavigator* n = Navigator(s, QStringLiteral("local:a.fdb:1"));
    // The schema is set after the navigator has joined the box, so the connection is selected once
    // more below before the current schema is checked.
    n->DefaultSchema = &schema;
    m->SetActiveConnection(&s.conn, nullptr);
    EXPECT_EQ(m->GetActiveNavigator(), n);
    EXPECT_EQ(KLR_CurrentConnection(), &s.conn);
    EXPECT_EQ(KLR_GetCurrentSchema(), &schema);
    EXPECT_TRUE(m->aEditorsTable->isEnabled());
    EXPECT_TRUE(m->aToolsGrantManager->isEnabled());
    // Closing the container is what a user does to the MDI child. The events are processed
    // afterwards so that what the close leaves queued is done before the checks.
    KLR_ContainerOf(n)->close();
    TfrmMain::ProcessMessages();
    EXPECT_EQ(m->cbActiveSession->count(), 0);
    EXPECT_EQ(m->GetActiveNavigator(), nullptr);
    EXPECT_EQ(KLR_CurrentConnection(), nullptr);
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);
    for (QAction* a : SchemaActions()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // The SQL and script editors do not follow the connection
    EXPECT_TRUE(m->aEditorsSQL->isEnabled());
    EXPECT_TRUE(m->aEditorsScript->isEnabled());
}

TEST_F(MainServices, AfterARefusedCloseClosingOneOfTwoSelectsTheOtherAndClosingTheLastClearsAll) {
    Session& s1 = NewSession();
    Session& s2 = NewSession();
    FakeNavigator* a = Navigator(s1, QStringLiteral("a"));
    FakeNavigator* b = Navigator(s2, QStringLiteral("b"));
    // a refuses the main window's close once
    a->RefuseWhenClosedByMainWindow = true;
    // The close is only queued here; processing the events delivers it, and the navigator refuses.
    a->CloseNavigator();
    TfrmMain::ProcessMessages();
    // The mark has to be taken back after a refusal: a navigator that is being closed is not
    // selected again, so a would stay out of reach in the box.
    EXPECT_FALSE(a->ClosingByMainWindow());
    EXPECT_EQ(m->cbActiveSession->count(), 2);
    a->RefuseWhenClosedByMainWindow = false;
    // Makes a the active one, so that closing it forces the window to choose another. With b
    // active the choice would not be tested.
    m->SetActiveConnection(&s1.conn, nullptr);
    EXPECT_EQ(m->GetActiveNavigator(), a);
    // Turns null when the navigator is destroyed, which shows that closing the container freed it
    // and did not just hide it.
    QPointer<FakeNavigator> gone(a);
    KLR_ContainerOf(a)->close();
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(m->GetActiveNavigator(), b);
    EXPECT_EQ(KLR_CurrentConnection(), &s2.conn);
    KLR_ContainerOf(b)->close();
    TfrmMain::ProcessMessages();
    EXPECT_EQ(m->GetActiveNavigator(), nullptr);
    EXPECT_EQ(KLR_CurrentConnection(), nullptr);
}

TEST_F(MainServices, ACloneSelectsItsSessionsNavigatorAndANavigatorBeingClosedIsNeverReselected) {
    Session& s1 = NewSession();
    Session& s2 = NewSession();
    FakeNavigator* a = Navigator(s1, QStringLiteral("a"));
    FakeNavigator* b = Navigator(s2, QStringLiteral("b"));
    // The navigator added last is the active one, so selecting a through the clone below is a real
    // change.
    EXPECT_EQ(m->GetActiveNavigator(), b);
    // The test owns the clone, while the session keeps it in its list of connections. That is why
    // the session has to be told at the end, before the pointer frees it.
    std::unique_ptr<TKLR_Connection> clone(s1.session->CloneConnection(false));
    ASSERT_NE(clone.get(), &s1.conn);
    m->SetActiveConnection(clone.get(), nullptr);
    EXPECT_EQ(m->GetActiveNavigator(), a);
    // The current connection is the session's first one, not the clone
    EXPECT_EQ(KLR_CurrentConnection(), &s1.conn);
    // Nil and a connection without a session change nothing
    m->SetActiveConnection(nullptr, nullptr);
    // This connection was never given to a session, so there is no navigator that could be found
    // for it.
    TFakeConnection lone(ctFirebird);
    m->SetActiveConnection(&lone, nullptr);
    EXPECT_EQ(m->GetActiveNavigator(), a);
    // b is being closed (the close is still queued): asking for its connection leaves a
    b->RefuseWhenClosedByMainWindow = true;
    b->CloseNavigator();
    // Called before the events are processed, when b is marked as closing but still listed in the
    // box.
    m->SetActiveConnection(&s2.conn, nullptr);
    EXPECT_EQ(m->GetActiveNavigator(), a);
    // Lets the queued close run, and be refused, while both navigators still exist.
    TfrmMain::ProcessMessages();
    // Has to happen before clone goes out of scope, or the session would be left with a pointer to
    // a freed connection.
    s1.session->RemoveConnection(clone.get());
}

TEST_F(MainServices, AnItemChosenByHandBringsItsNavigatorForwardOneChosenByTheProgramNot) {
    Session& s1 = NewSession();
    Session& s2 = NewSession();
    FakeNavigator* a = Navigator(s1, QStringLiteral("a"));
    FakeNavigator* b = Navigator(s2, QStringLiteral("b"));
    auto* subA = qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(a));
    auto* subB = qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(b));
    // Starts with b in front so that both halves mean something: the first must leave it there,
    // the second must replace it.
    m->mdiArea->setActiveSubWindow(subB);
    // The program selects a: b stays in front
    m->SetActiveConnection(&s1.conn, nullptr);
    EXPECT_EQ(m->GetActiveNavigator(), a);
    EXPECT_EQ(m->mdiArea->activeSubWindow(), subB);
    // The user picks a: a comes forward
    m->cbActiveSession->setCurrentIndex(0);
    // QComboBox sends this signal for a choice by the user, not for setCurrentIndex, so the test
    // sends it itself to stand for the click. It must bring a forward although a is already the
    // current item.
    emit m->cbActiveSession->activated(0);
    EXPECT_EQ(m->mdiArea->activeSubWindow(), subA);
    EXPECT_EQ(KLR_CurrentConnection(), &s1.conn);
}

TEST_F(MainServices, TheActionsFollowTheActiveSchemaAsTheTableSays) {
    // One row of the table: what the schema and the session's database offer, and the actions
    // expected from it. The seven that any active schema enables are not repeated in Enabled but
    // come from the list after the table.
    struct TCase {
        const char* What;
        TKLR_ConnectionType Type;
        // Types are the kinds of the schema, DatabaseTypes those of the database. The second set
        // counts only with a database present: otDatabaseTrigger enables its action in the fourth
        // row but not in the fifth.
        std::set<TKLR_ObjectType> Types, DatabaseTypes;
        bool Grants, WithDatabase, Active;
        // Members of the window instead of actions, so a row names the action and the loop looks
        // it up in m. The wizard follows the server type: InterBase gets it with stored procedures
        // alone, MySQL does not.
        std::vector<QAction* TfrmMain::*> Enabled;
    } cases[] = {
        {"Firebird, tables and grants", ctFirebird, {otTable, otSequence}, {}, true, false, true,
         {&TfrmMain::aEditorsTable, &TfrmMain::aEditorsGenerator, &TfrmMain::aToolsGrantManager, &TfrmMain::aWizAutoIncrementWizard}},
        {"InterBase: the wizard", ctInterBase, {otStoredProcedure}, {}, false, false, true,
         {&TfrmMain::aEditorsProcedure, &TfrmMain::aWizAutoIncrementWizard}},
        {"MySQL: no wizard, no grants", ctMySQL, {otView, otStoredFunction, otUser}, {}, false, false, true,
         {&TfrmMain::aEditorsView, &TfrmMain::aEditorsFunction, &TfrmMain::aEditorsDBUser}},
        {"database kinds by the session's database", ctMSSQL, {otRule, otDefault}, {otDatabaseTrigger, otDatabaseSchema},
         false, true, true,
         {&TfrmMain::aEditorsRule, &TfrmMain::aEditorsDefault, &TfrmMain::aEditorsDatabaseTrigger, &TfrmMain::aEditorsDatabaseSchema}},
        {"database kinds without a database", ctMSSQL, {}, {otDatabaseTrigger}, false, false, true, {}},
        {"not active: nothing", ctFirebird, {otTable, otView}, {otDatabaseTrigger}, true, true, false, {}},
    };
    // Enabled by an active schema whatever it contains: the fifth row lists nothing of its own and
    // still expects these seven.
    const std::vector<QAction* TfrmMain::*> always = {&TfrmMain::aSearchSearchDB, &TfrmMain::aToolsPrint,
        &TfrmMain::aToolsExportData, &TfrmMain::aToolsExportMultiple, &TfrmMain::aToolsImportData,
        &TfrmMain::aToolsExtractDDL, &TfrmMain::aToolsRecord};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctFirebird>());
        Session& s = NewSession(c.Type);
        // Options, database and session of the case live for one turn of the loop, and the
        // navigator keeps their addresses; it is therefore deleted at the end of the turn, before
        // they go.
        FakeOptions opts;
        opts.Types = c.Types;
        opts.Grants = c.Grants;
        FakeDatabase database;
        database.Types = c.DatabaseTypes;
        FakeDatabaseSession dbSession;
        dbSession.Database = c.WithDatabase ? &database : nullptr;
        // Made by hand, not with Navigator, because the case brings its own options and database
        // session. It is added to the box but is no MDI child.
        auto* n = new FakeNavigator(m, QStringLiteral("n"));
        n->Connection = &s.conn;
        n->Options = &opts;
        n->DatabaseSession = &dbSession;
        m->AddActiveSession(n, QStringLiteral("n"));
        m->UpdateConnectionActions(c.Active);
        std::vector<QAction* TfrmMain::*> expected = c.Enabled;
        // Without an active schema the expected list stays empty, although the last row offers
        // tables, views and grants.
        if (c.Active) expected.insert(expected.end(), always.begin(), always.end());
        for (QAction* a : SchemaActions()) {
            bool want = false;
            // Compares in both directions: an expected action that is off fails, and so does an
            // enabled one that no row entry accounts for.
            for (QAction* TfrmMain::*e : expected) want |= m->*e == a;
            EXPECT_EQ(a->isEnabled(), want) << a->objectName().toStdString();
        }
        EXPECT_TRUE(m->aEditorsSQL->isEnabled());
        delete n;
        // Finishes what the deletion has queued before the next case adds a navigator to the same
        // box.
        TfrmMain::ProcessMessages();
    }
}

TEST_F(MainServices, EditorsEnterAndLeaveTheListsOfTheirKindWithCaptions) {
    // Registered without a session: "[none]"
    auto* sql = new FakeEditor(1 | 0x80, QStringLiteral("q"));
    m->AddMDIChild(sql);
    m->AddEditorForm(sql);
    EXPECT_EQ(Items(m->btnSQL), QStringList{QStringLiteral("[none]")});
    // One editor of kind 1 with the 0x80 bit stands in two lists, SQL and script, so later caption
    // changes and its removal have to reach both.
    EXPECT_EQ(Items(m->btnScript), QStringList{QStringLiteral("[none]")});
    EXPECT_TRUE(m->miOpenAnotherEditor->isEnabled());
    // The item shows what follows the first colon, without outer blanks. Later colons stay: this
    // gives "local:a.fdb:1", and "Table: EMPLOYEE: X" below gives "EMPLOYEE: X".
    sql->setWindowTitle(QStringLiteral("SQL Editor: local:a.fdb:1  "));
    m->UpdateEditorFormCaption(sql);
    EXPECT_EQ(Items(m->btnSQL), QStringList{QStringLiteral("local:a.fdb:1")});
    EXPECT_EQ(Items(m->btnScript), QStringList{QStringLiteral("local:a.fdb:1")});
    // A table editor under a session gets the session's name
    Session& s = NewSession();
    // The navigator becomes the active one, and the table editor registered next takes its name as
    // caption.
    Navigator(s, QStringLiteral("local:b.fdb:2"));
    auto* table = new FakeEditor(3, QStringLiteral("T"));
    m->AddMDIChild(table);
    m->AddEditorForm(table);
    EXPECT_EQ(Items(m->btnTable), QStringList{QStringLiteral("local:b.fdb:2")});
    table->setWindowTitle(QStringLiteral("Table: EMPLOYEE: X"));
    m->UpdateEditorFormCaption(table);
    EXPECT_EQ(Items(m->btnTable), QStringList{QStringLiteral("EMPLOYEE: X")});
    // Clicking an item brings its editor forward
    m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(table)));
    // Index 1 is the first editor, as the first action of the menu is not one.
    m->btnSQL->menu()->actions().at(1)->trigger();
    EXPECT_EQ(m->mdiArea->activeSubWindow(), KLR_ContainerOf(sql));
    // Kind 0 and the gaps of the table join no list
    auto* none = new FakeEditor(0, QStringLiteral("n"));
    auto* gap = new FakeEditor(17, QStringLiteral("g"));
    m->AddEditorForm(none);
    m->AddEditorForm(gap);
    for (QToolButton* b : m->tbEditors->findChildren<QToolButton*>()) {
        if (b->menu()) {
            // No list had more than one editor before, so a second item anywhere would come from
            // one of the two new editors.
            EXPECT_LE(Items(b).size(), 1) << b->objectName().toStdString();
        }
    }
    // Neither of the two was made an MDI child, so no container frees them and the test does.
    delete none;
    delete gap;
    // One editor closes while another is open: the item stays enabled
    m->RemoveEditorForm(sql);
    KLR_ContainerOf(sql)->close();
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(Items(m->btnSQL).isEmpty());
    EXPECT_TRUE(Items(m->btnScript).isEmpty());
    // The table editor is still registered. The item goes off two lines later, when that one
    // leaves as well.
    EXPECT_TRUE(m->miOpenAnotherEditor->isEnabled());
    m->RemoveEditorForm(table);
    EXPECT_FALSE(m->miOpenAnotherEditor->isEnabled());
    EXPECT_TRUE(Items(m->btnTable).isEmpty());
    // An editor freed without deregistering loses its items too
    auto* view = new FakeEditor(4, QStringLiteral("V"));
    m->AddEditorForm(view);
    EXPECT_EQ(Items(m->btnView).size(), 1);
    // Deleted without RemoveEditorForm, so the list has to notice the destruction itself; an item
    // left behind would lead to a freed editor.
    delete view;
    EXPECT_TRUE(Items(m->btnView).isEmpty());
    // The table editor has left the lists, but its window is still open in the area.
    KLR_ContainerOf(table)->close();
}

TEST_F(MainServices, TheCallbacksAnswerNoneAndNilWithoutANavigatorAndTheActiveOneWithIt) {
    // These callbacks can be called without a navigator: the name is then a fixed text and the
    // others answer null, so a caller has to test the pointer.
    EXPECT_EQ(MM_GetCurrentSessionName(), QStringLiteral("<none>"));
    EXPECT_EQ(MM_GetCurrentSessionForm(), nullptr);
    EXPECT_EQ(MM_GetCurrentSessionSchemas(), nullptr);
    EXPECT_EQ(MM_GetCurrentDBNavSelectedObject(), nullptr);
    EXPECT_EQ(MM_GetCurrentDBNavSelectedList(), nullptr);
    EXPECT_EQ(GetSessionAsComponent(), nullptr);
    // Without a navigator and without a script editor class there are no script lines
    EXPECT_EQ(METADATA_GetScriptStrings(), nullptr);
    Session& s = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("local:c.fdb:3"));
    EXPECT_EQ(MM_GetCurrentSessionName(), QStringLiteral("local:c.fdb:3"));
    EXPECT_EQ(MM_GetCurrentSessionForm(), n);
    EXPECT_EQ(GetSessionAsComponent(), n);
    // The server output action runs only when it is not checked yet
    int runs = 0;
    // Counts how often the action really runs. The first call leaves it checked, the second finds
    // it so and does nothing, which makes one run for two calls.
    QObject::connect(m->aToolsServerOutput, &QAction::triggered, [&] { ++runs; });
    m->ShowServerOutput();
    m->ShowServerOutput();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainServices, ANavigatorFreedWhileRemoveActiveSessionProcessesEventsIsNotTouched) {
    Session& s1 = NewSession();
    Session& s2 = NewSession();
    Session& s3 = NewSession();
    FakeNavigator* a = Navigator(s1, QStringLiteral("a"));
    FakeNavigator* b = Navigator(s2, QStringLiteral("b"));
    FakeNavigator* c = Navigator(s3, QStringLiteral("c"));
    // While c's removal processes events, a (the next to be selected) goes away
    QPointer<FakeNavigator> ga(a);
    // The deletion is carried out once events are processed, and that happens inside
    // RemoveActiveSession, between removing c and selecting another navigator.
    a->deleteLater();
    m->RemoveActiveSession(c);
    // Shows that events were indeed processed during the call; without that, the rest of the test
    // would prove nothing.
    EXPECT_TRUE(ga.isNull());
    // Three navigators less c, which was removed, and a, which was destroyed, leave b.
    EXPECT_EQ(m->cbActiveSession->count(), 1);
    EXPECT_EQ(m->GetActiveNavigator(), b);
    EXPECT_EQ(KLR_CurrentConnection(), &s2.conn);
    // RemoveActiveSession takes a navigator out of the box but does not free it.
    delete c;
}

TEST_F(MainServices, TheBoxShowsTheServerImageAndAShortAndLongHint) {
    Session& s1 = NewSession(ctFirebird);
    Session& s2 = NewSession(ctMySQL);
    Navigator(s1, QStringLiteral("fb"));
    Navigator(s2, QStringLiteral("my"));
    EXPECT_FALSE(m->cbActiveSession->itemIcon(0).isNull());
    EXPECT_FALSE(m->cbActiveSession->itemIcon(1).isNull());
    // The cache key tells images apart, so this shows that the two server types have different
    // pictures and not the same one twice.
    EXPECT_NE(m->cbActiveSession->itemIcon(0).cacheKey(), m->cbActiveSession->itemIcon(1).cacheKey());
    EXPECT_EQ(m->cbActiveSession->toolTip(), QStringLiteral("Current Connection (Click to select)"));
    // Both hints are set separately: the short one pops up at the mouse, the long one goes to the
    // status bar.
    EXPECT_EQ(m->cbActiveSession->statusTip(), QStringLiteral("Connection currently active (Click to select)"));
}

}  // namespace
