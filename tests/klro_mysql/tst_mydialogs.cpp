// The MySQL module's server login page, node actions and options, headless: the page's boxes, the
// alias rule and the registration it makes or changes; the data module's menus, the default item
// of each node kind, the slots hiding their actions, the flush words, and the database actions
// (connect, options, unregister, drop) on nodes of the family tests' tree; the option keys, the
// options dialog and the register-database wizard's Finish checks in edit mode.
#include <QtGui/QAction>
#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWizardPage>

#include <deque>

#include "MySQLRegistrationSupport.h"
#include "dmMySQL.h"
#include "fMessage.h"
#include "fMySQLDBRegProperties.h"
#include "fMySQLRegisterDB.h"
#include "fMySQLServerLoginFrame.h"
#include "uMySQLServerMaintenance.h"
#include "uServerNodeActions.h"

using klrtest::TEMTree;
using myreg::MySQLRegistrationFixture;

namespace {

// Each separator becomes "-", so one list comparison checks captions, order and separator
// positions together. Visibility is not looked at: an action hidden because its slot is empty is
// still listed.
QStringList Captions(QMenu* menu) {
    QStringList r;
    for (QAction* a : menu->actions()) r << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

// Looks only at the menu's direct items, so a nested menu takes one call per level, as with Flush
// below the administration menu. The caption must match as stored, with "&&" for a displayed "&".
// Returns nullptr when nothing matches; the callers assert on that before they use the menu.
QMenu* SubMenu(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

// The default item of the menu or of any of its sub-menus (depth first); nil when none
QAction* DefaultItem(QMenu* menu) {
    // A default item in a sub-menu is returned before this menu's own default is looked at. A
    // default left behind in a sub-menu would therefore hide the one expected at the top level.
    for (QAction* a : menu->actions())
        if (a->menu())
            if (QAction* d = DefaultItem(a->menu())) return d;
    return menu->defaultAction();
}

}  // namespace

class MySQLLoginFrameTest : public MySQLRegistrationFixture {
protected:
    // The form has no parent, so the unique_ptr alone destroys it. Each call gives new boxes, so
    // nothing typed into one frame can show up in the next.
    std::unique_ptr<TfrmMySQLServerLoginFrame> Frame() {
        std::unique_ptr<TfrmMySQLServerLoginFrame> f(KLR_CreateForm<TfrmMySQLServerLoginFrame>(nullptr));
        return f;
    }
};

TEST_F(MySQLLoginFrameTest, TheBoxesStartAsAFreshServerWants) {
    auto f = Frame();
    EXPECT_EQ(f->edPort->text(), QStringLiteral("3306"));
    EXPECT_EQ(f->edUserName->text(), QStringLiteral("root"));
    EXPECT_EQ(f->edPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f->edServer->isEditable());
    EXPECT_EQ(f->btnBrowse->toolTip(), QStringLiteral("Browse for server"));
    // The cast gives null for a missing validator or one of another class, hence the fatal check
    // before it is used.
    const auto* port = qobject_cast<const QIntValidator*>(f->edPort->validator());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->top(), 65535);
    // validate takes its text and position by non-const reference, so both must be variables.
    // 65536 is one above the top; QIntValidator may answer Intermediate or Invalid for a number
    // out of range, so the test asks only that it is not Acceptable.
    QString text = QStringLiteral("65536");
    int pos = 0;
    EXPECT_NE(port->validate(text, pos), QValidator::Acceptable);
}

TEST_F(MySQLLoginFrameTest, LeavingTheHostFillsOnlyAnEmptyAlias) {
    // Only a filled host with an empty alias changes anything: "db.example" is copied. A given
    // alias wins over the host, and with both empty the alias stays empty.
    const struct {
        QString alias, host, expected;
    } cases[] = {
        {QString(), QStringLiteral("db.example"), QStringLiteral("db.example")},
        {QStringLiteral("Mine"), QStringLiteral("db.example"), QStringLiteral("Mine")},
        {QString(), QString(), QString()},
        {QStringLiteral("Zürich 'q'"), QStringLiteral("other"), QStringLiteral("Zürich 'q'")},
    };
    for (const auto& c : cases) {
        auto f = Frame();
        f->edAlias->setText(c.alias);
        f->edServer->setEditText(c.host);
        // setEditText does not raise editingFinished, and no real focus change happens here, so
        // the signal is emitted by hand to stand for leaving the box.
        emit f->edServer->lineEdit()->editingFinished();
        EXPECT_EQ(f->edAlias->text(), c.expected) << c.alias.toStdString() << " / " << c.host.toStdString();
    }
}

// Goes round once: boxes to a new registration, registration to a second frame, then changed boxes
// back into the same registration. Quotes and an umlaut travel along to show that texts pass
// through unaltered.
TEST_F(MySQLLoginFrameTest, TheRegistrationIsMadeShownAndChangedWithItsPortAndThePasswordInTheSecretStore) {
    auto f = Frame();
    f->edServer->setEditText(QStringLiteral("db.example"));
    f->edAlias->setText(QStringLiteral("Büro 'A'"));
    f->edPort->setText(QStringLiteral("3307"));
    f->edUserName->setText(QStringLiteral("admin"));
    f->edPassword->setText(QStringLiteral("s3cr'et"));
    // CreateProject reads the boxes, so they must be filled before it; the result is picked up
    // from the frame's Registration.
    f->CreateProject();
    TKLR_ServerRegistration* r = f->Registration;
    ASSERT_NE(r, nullptr);
    // Registration is typed as the general base class; the cast shows that the MySQL class was
    // really made.
    EXPECT_NE(dynamic_cast<TMySQLServerRegistration*>(r), nullptr);
    EXPECT_EQ(r->Host, QStringLiteral("db.example"));
    EXPECT_EQ(r->Alias, QStringLiteral("Büro 'A'"));
    // The port is kept as text under the attribute PORT rather than in a field of its own like
    // Host and UserName.
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("PORT")), QStringLiteral("3307"));
    EXPECT_EQ(r->UserName, QStringLiteral("admin"));
    // The password is looked up under a key made from the registration's ID, so it can only be
    // found for a registration whose ID stays the same.
    EXPECT_EQ(Secret(TServerProjectManager::PasswordSecretKey(r->ID)), QStringLiteral("s3cr'et"));

    // A fresh frame, so the values it shows can only come from the registration and the secret
    // store, not from boxes filled above.
    auto shown = Frame();
    shown->Registration = r;
    shown->ShowData();
    EXPECT_EQ(shown->edServer->currentText(), QStringLiteral("db.example"));
    EXPECT_EQ(shown->edAlias->text(), QStringLiteral("Büro 'A'"));
    EXPECT_EQ(shown->edPort->text(), QStringLiteral("3307"));
    EXPECT_EQ(shown->edUserName->text(), QStringLiteral("admin"));
    EXPECT_EQ(shown->edPassword->text(), QStringLiteral("s3cr'et"));
    shown->edPort->setText(QStringLiteral("3310"));
    shown->edServer->setEditText(QStringLiteral("db2.example"));
    // Changes r in place instead of making a new registration, which is why the checks below can
    // go on using the same pointer.
    shown->ModifyProject();
    EXPECT_EQ(r->Attributes.Values(QStringLiteral("PORT")), QStringLiteral("3310"));
    EXPECT_EQ(r->Host, QStringLiteral("db2.example"));
}

class MySQLNodeActionsTest : public MySQLRegistrationFixture {
protected:
    // The base SetUp comes first because the server, the manager and the tree used here belong to
    // the fixture. Making s the current server matters: actions without a target of their own run
    // for it. A failed assertion in SetUp keeps the test body from running with null pointers.
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        s = Server(QStringLiteral("db.example"), QStringLiteral("Shop"));
        ASSERT_NE(s, nullptr);
        manager->SetAsCurrentServer(s);
        serverNode = tree.AddServer(s);
        dm = dmodMySQL();
    }
    // A database node below "Databases" for the object, made by hand (no server to list it)
    TEMTree::Node* DatabaseNode(TAvailableDatabase* d) {
        // Child 0 of the server node is the "Databases" folder. The server node must therefore
        // already be in the tree.
        TEMTree::Node* folder = tree.Child(serverNode, 0);
        auto n = std::make_unique<TEMTree::Node>();
        n->Parent = folder;
        // Stored as the common base pointer, so the same node layout serves a TAvailableDatabase
        // and the TRegisteredDatabase derived from it.
        n->Data.Ref1 = static_cast<TKLR_AvailableDatabaseConnection*>(d);
        n->Data.Ref2 = s;
        n->Data.Ref3 = dm->pmDatabase;
        n->Data.Text1 = d->DatabaseName;
        n->Data.NodeKind = emnkDatabase;
        n->Data.DefaultAction = dm->aDBConnect;
        // The folder takes ownership and n is empty after the move, so the result is read back
        // from the list. The node itself stays at its heap address when more nodes are added, so a
        // pointer returned earlier remains usable.
        folder->Children.push_back(std::move(n));
        return folder->Children.back().get();
    }
    TMySQLServerRegistration* s = nullptr;
    TEMTree::Node* serverNode = nullptr;
    TdmodMySQL* dm = nullptr;
};

TEST_F(MySQLNodeActionsTest, TheMenusHoldTheirItemsInOrderWithTheNineFlushItems) {
    dm->Slots.RegisterDatabase = [](TMySQLServerRegistration*) {};
    dm->Slots.CreateDatabase = [](TMySQLServerRegistration*) { return int(mrCancel); };
    // Filling a slot does not by itself update the actions; SlotsChanged has to follow each change
    // before the menus are looked at.
    dm->SlotsChanged();
    EXPECT_EQ(Captions(dm->pmServer),
              (QStringList{QStringLiteral("Create New Database..."), QStringLiteral("Register Additional Database..."), QStringLiteral("Refresh"),
                           QStringLiteral("Administration && Maintenance"), QStringLiteral("-"), QStringLiteral("Unregister Server"),
                           QStringLiteral("Registration Properties...")}));
    QMenu* admin = SubMenu(dm->pmServer, QStringLiteral("Administration && Maintenance"));
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(Captions(admin), (QStringList{QStringLiteral("User Manager..."), QStringLiteral("Server Processes..."),
                                            QStringLiteral("Server Properties and Status..."), QStringLiteral("Flush")}));
    QMenu* flush = SubMenu(admin, QStringLiteral("Flush"));
    ASSERT_NE(flush, nullptr);
    // This list and the next run in parallel, both in the order of TMyFlushTask: index 0 pairs
    // "DES Keys" with DES_KEY_FILE, index 7 pairs "Tables With Read Lock" with TABLES WITH READ
    // LOCK. A new task needs an entry at the same position in both.
    const QStringList captions{QStringLiteral("DES Keys"),   QStringLiteral("Hosts"),  QStringLiteral("Logs"),
                               QStringLiteral("Privileges"), QStringLiteral("Query Cache"), QStringLiteral("Status"),
                               QStringLiteral("Tables"),     QStringLiteral("Tables With Read Lock"), QStringLiteral("User Resources")};
    const QStringList words{QStringLiteral("DES_KEY_FILE"), QStringLiteral("HOSTS"),  QStringLiteral("LOGS"),
                            QStringLiteral("PRIVILEGES"),   QStringLiteral("QUERY CACHE"), QStringLiteral("STATUS"),
                            QStringLiteral("TABLES"),       QStringLiteral("TABLES WITH READ LOCK"), QStringLiteral("USER_RESOURCES")};
    EXPECT_EQ(Captions(flush), captions);
    // The bound comes from the module, not from the lists. With nine entries in each, a larger
    // kMyFlushTaskCount would index past their end.
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        EXPECT_EQ(MyFlushText(TMyFlushTask(i)), words[i]);
        EXPECT_EQ(MyFlushCaption(TMyFlushTask(i)), captions[i]);
    }
    EXPECT_EQ(Captions(dm->pmDatabase),
              (QStringList{QStringLiteral("Connect"), QStringLiteral("Administration && Maintenance"), QStringLiteral("-"),
                           QStringLiteral("Create New Database..."), QStringLiteral("Unregister Database"),
                           QStringLiteral("Options...")}));
    // The same action that DatabaseNode puts into DefaultAction, so the bold item and the node
    // agree.
    EXPECT_EQ(dm->pmDatabase->defaultAction(), dm->aDBConnect);
    QMenu* dbAdmin = SubMenu(dm->pmDatabase, QStringLiteral("Administration && Maintenance"));
    ASSERT_NE(dbAdmin, nullptr);
    EXPECT_EQ(Captions(dbAdmin), (QStringList{QStringLiteral("Backup Database..."), QStringLiteral("-"), QStringLiteral("Drop Database")}));
    EXPECT_EQ(dm->aDBRegisterAdditionalDatabase->toolTip(), QStringLiteral("Register an additional database on this server"));
    // The registration hands out the module's own menu object, so what the checks above found in
    // pmServer is what its node pops up.
    EXPECT_EQ(s->GetServerPopupMenu(), dm->pmServer);
}

TEST_F(MySQLNodeActionsTest, TheBoldItemIsWhatADoubleClickOnTheFocusedNodeDoes) {
    // These four slots belong to the actions that the table below expects in bold; without them
    // the actions would be hidden.
    dm->Slots.CreateDatabase = [](TMySQLServerRegistration*) { return int(mrCancel); };
    dm->Slots.UserManager = [](TMySQLServerRegistration*) {};
    dm->Slots.ServerProcesses = [](TMySQLServerRegistration*) {};
    dm->Slots.ServerProperties = [](TMySQLServerRegistration*) {};
    dm->SlotsChanged();
    TEMTree::Node* administration = tree.Child(serverNode, 2);
    // A node whose own action stands in the server menu gets that action in bold. The others,
    // namely the server, Backup and the administration folder, fall back to the registration
    // properties.
    const struct {
        TEMTree::Node* node;
        QAction* bold;
        const char* what;
    } cases[] = {
        {serverNode, dm->aServerRegProperties, "the server (its double-click logs in)"},
        {tree.Child(serverNode, 0), dm->aDBCreateNew, "Databases"},
        {tree.Child(serverNode, 1), dm->aServerRegProperties, "Backup (its action is in no menu)"},
        {administration, dm->aServerRegProperties, "Server Administration"},
        {tree.Child(serverNode, 3), dm->aServerUserManager, "User Manager"},
        {tree.Child(administration, 0), dm->aServerProcesses, "Processes"},
        {tree.Child(administration, 1), dm->aServerProperties, "Properties & Status"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.what;
        // ServerPopup works out the default from the focused node, so the focus must be set first.
        // The same menu serves every row: after "Databases" has made Create New bold, the Backup
        // row shows that the old default is taken back.
        tree.Focused = c.node;
        dm->ServerPopup();
        EXPECT_EQ(DefaultItem(dm->pmServer), c.bold) << c.what;
        // The double-click runs the same action
        if (c.node != serverNode && c.bold != dm->aServerRegProperties) {
            // Checked only for rows whose bold item is the node's own action. For the fallback
            // rows the bold item and the double-click differ, so comparing them would fail.
            EXPECT_EQ(c.node->Data.DefaultAction, c.bold) << c.what;
            EXPECT_TRUE(bool(c.node->Data.DblClickAction)) << c.what;
        }
        // Ref3 carries the popup menu of a node. It is null on the server node, whose menu comes
        // from GetServerPopupMenu instead.
        EXPECT_EQ(c.node->Data.Ref3, c.node == serverNode ? nullptr : static_cast<void*>(dm->pmServer)) << c.what;
    }
}

TEST_F(MySQLNodeActionsTest, AnEmptySlotHidesItsActionAndAFilledOneRunsForTheServer) {
    // Pairs an action with a function that installs its slot. The slot gets the address of the
    // test's result variable and writes the server it was called with there, so one loop can check
    // slots of different signatures.
    struct Row {
        QAction* action;
        std::function<void(TMySQLServerRegistration**)> fill;
    };
    // The slots keep a pointer to this variable, so it has to live as long as any of them can
    // still be triggered.
    TMySQLServerRegistration* got = nullptr;
    const Row rows[] = {
        {dm->aDBRegisterAdditionalDatabase, [this](TMySQLServerRegistration** g) {
             dm->Slots.RegisterDatabase = [g](TMySQLServerRegistration* r) { *g = r; };
         }},
        {dm->aDBCreateNew, [this](TMySQLServerRegistration** g) {
             dm->Slots.CreateDatabase = [g](TMySQLServerRegistration* r) {
                 *g = r;
                 // The create slot is the one in this table that returns a dialog result; the
                 // others return nothing.
                 return int(mrOk);
             };
         }},
        {dm->aServerUserManager, [this](TMySQLServerRegistration** g) { dm->Slots.UserManager = [g](TMySQLServerRegistration* r) { *g = r; }; }},
        {dm->aServerProcesses, [this](TMySQLServerRegistration** g) { dm->Slots.ServerProcesses = [g](TMySQLServerRegistration* r) { *g = r; }; }},
        {dm->aServerProperties, [this](TMySQLServerRegistration** g) { dm->Slots.ServerProperties = [g](TMySQLServerRegistration* r) { *g = r; }; }},
    };
    // Checked before any slot is filled and without calling SlotsChanged: the actions must already
    // be hidden when the module is handed out.
    for (const Row& row : rows) EXPECT_FALSE(row.action->isVisible()) << row.action->objectName().toStdString();
    EXPECT_FALSE(dm->aDBBackup->isVisible());
    EXPECT_FALSE(dm->aDBRegProperties->isVisible());
    for (QAction* nav : {dm->aDBNavBackup, dm->aDBNavTableAnalysis, dm->aDBNavTableCheck}) EXPECT_FALSE(nav->isVisible());
    // The server's administration sub-menu stays for its Flush items
    QMenu* admin = SubMenu(dm->pmServer, QStringLiteral("Administration && Maintenance"));
    ASSERT_NE(admin, nullptr);
    // menuAction is the entry that stands for the sub-menu in its parent, so its visibility
    // decides whether the sub-menu can be opened at all.
    EXPECT_TRUE(admin->menuAction()->isVisible());

    // Another server is the action's target: the slot gets that one
    TMySQLServerRegistration* other = Server(QStringLiteral("db.example"), QStringLiteral("Other"), QStringLiteral("3310"));
    ASSERT_NE(other, nullptr);
    for (const Row& row : rows) {
        // Reset for each row, otherwise the server left by the previous row could pass for a call
        // that never came. Slots filled by earlier rows stay in place.
        got = nullptr;
        row.fill(&got);
        dm->SlotsChanged();
        EXPECT_TRUE(row.action->isVisible()) << row.action->objectName().toStdString();
        row.action->trigger();
        EXPECT_EQ(got, s) << row.action->objectName().toStdString() << ": the current server";
        // A target set on the action takes precedence over the current server, which is still s
        // here. It stays on the action until it is set back to null, as happens at the end of each
        // round.
        KLR_SetActionTarget(row.action, other);
        row.action->trigger();
        EXPECT_EQ(got, other) << row.action->objectName().toStdString() << ": the target";
        KLR_SetActionTarget(row.action, nullptr);
    }
    // Each slot adds its own power of ten, so 111 means that each ran exactly once. Backup running
    // twice and the table check not at all, for example, would give 12.
    int nav = 0;
    dm->Slots.NavBackup = [&nav] { nav += 1; };
    dm->Slots.NavTableAnalysis = [&nav] { nav += 10; };
    dm->Slots.NavTableCheck = [&nav] { nav += 100; };
    dm->SlotsChanged();
    for (QAction* a : {dm->aDBNavBackup, dm->aDBNavTableAnalysis, dm->aDBNavTableCheck}) {
        EXPECT_TRUE(a->isVisible());
        a->trigger();
    }
    EXPECT_EQ(nav, 111);
}

TEST_F(MySQLNodeActionsTest, UnregisterIsOfferedOnlyForADatabaseRegisteredByHandAndRemovesIt) {
    auto* listed = new TAvailableDatabase(s);
    listed->DatabaseName = QStringLiteral("shop");
    auto* byHand = new TRegisteredDatabase(s);
    byHand->DatabaseName = QStringLiteral("büro 'x'");
    s->AddToOldObjects(listed);
    s->AddToOldObjects(byHand);
    // Only the hand-made database gets an entry. Saving it now puts it into the file, so that the
    // removal can later be checked both in memory and on disk.
    list->AddRegisteredDatabaseOptions(byHand);
    list->SaveList();
    ASSERT_EQ(list->Count(), 1);

    tree.Focused = DatabaseNode(listed);
    dm->DatabasePopup();
    EXPECT_FALSE(dm->aDBUnregisterDatabase->isEnabled()) << "listed by the server";
    // Called directly because a disabled action does not fire when triggered. This way the
    // method's own check for a listed database is tested, not just the greyed item.
    dm->UnregisterDatabase(dm->aDBUnregisterDatabase);
    EXPECT_EQ(prompter.Count(), 0) << "nothing asked for a listed database";

    TEMTree::Node* node = DatabaseNode(byHand);
    tree.Focused = node;
    dm->DatabasePopup();
    EXPECT_TRUE(dm->aDBUnregisterDatabase->isEnabled()) << "registered by hand";
    // The answer has to be queued before the call, since the question is asked and answered inside
    // it.
    prompter.Push(mrNo);
    dm->UnregisterDatabase(dm->aDBUnregisterDatabase);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to un-register database \"büro 'x'\"?"));
    EXPECT_EQ(list->Count(), 1) << "No keeps it";
    prompter.Push(mrYes);
    dm->UnregisterDatabase(dm->aDBUnregisterDatabase);
    EXPECT_EQ(list->Count(), 0);
    // Reading the list again shows that unregistering also saved it; the count above covers only
    // the list in memory.
    EXPECT_EQ(LoadList()->Count(), 0) << "the file lost the entry";
}

TEST_F(MySQLNodeActionsTest, AConnectedDatabaseIsNotDroppedAndNoStatementRuns) {
    auto* d = new TAvailableDatabase(s);
    d->DatabaseName = QStringLiteral("shop");
    s->AddToOldObjects(d);
    tree.Focused = DatabaseNode(d);
    // Only sets the mark; no connection is opened. The mark alone must be enough to refuse the
    // drop before any question is asked.
    d->SetIsConnected(true);
    // The host is not resolvable: reaching the server would raise
    dm->DropDatabase(dm->aDBDrop);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text,
              QStringLiteral("A database cannot be dropped if it has any open connections. Disconnect first."));
    d->SetIsConnected(false);
    // Drops the requests recorded so far, so the count and index 0 below refer to the second
    // attempt alone.
    prompter.Clear();
    // Answering No ends the drop at the question, before a login or a statement could be tried.
    prompter.Push(mrNo);
    dm->DropDatabase(dm->aDBDrop);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to drop database 'shop'?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
}

// No password kept: after the question the login comes with the database's user; a cancelled
// login reaches no server (the host is not resolvable), drops nothing and says nothing more
TEST_F(MySQLNodeActionsTest, ADropWithoutAKeptPasswordAsksTheLoginAndACancelledOneDropsNothing) {
    auto* d = new TAvailableDatabase(s);
    d->DatabaseName = QStringLiteral("shop");
    d->UserName = QStringLiteral("clerk");
    s->AddToOldObjects(d);
    tree.Focused = DatabaseNode(d);
    QString userShown;
    // Answers Yes to the question and Cancel to the login dialog, so the drop gets past the first
    // and stops at the second. The user name is copied while the dialog is open, because the
    // dialog need not exist after the call.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.kind == KPromptRequest::Dialog ? mrCancel : mrYes;
        if (r.dialog)
            if (auto* e = r.dialog->findChild<QLineEdit*>(QStringLiteral("edUserName"))) userShown = e->text();
        return a;
    });
    EXPECT_TRUE(d->LoginNeeded());
    // A cancelled login has to end quietly: the call returns normally, and the two requests
    // counted below leave no room for an error message.
    EXPECT_NO_THROW(dm->DropDatabase(dm->aDBDrop));
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to drop database 'shop'?"));
    EXPECT_EQ(prompter.Requests()[1].dialogClass, QStringLiteral("TfrmIBSLogin"));
    EXPECT_EQ(userShown, QStringLiteral("clerk"));
    EXPECT_TRUE(d->LoginNeeded()) << "nothing kept from a cancelled login";
    // The server still holds the database object, so the cancelled drop did not remove it from the
    // list.
    EXPECT_EQ(s->OldObjectCount(), 1);
    // A kept password: nothing asked but the question
    d->Password = QStringLiteral("pw");
    EXPECT_FALSE(d->LoginNeeded());
    prompter.Clear();
    // Answers No to whatever comes. If the login were still asked for before the question, the
    // count below would be 2 instead of 1.
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    dm->DropDatabase(dm->aDBDrop);
    EXPECT_EQ(prompter.Count(), 1);
}

TEST_F(MySQLNodeActionsTest, ConnectOpensTheLoginOfAnUnconnectedDatabaseOnly) {
    auto* d = new TAvailableDatabase(s);
    d->DatabaseName = QStringLiteral("shop");
    s->AddToOldObjects(d);
    int logins = 0;
    // Takes the place of the real login, so triggering Connect is only counted and nothing is
    // contacted. The three texts are empty because the database has no user, password or role
    // stored.
    s->OnDatabaseLogin = [&](TKLR_ServerRegistration* sender, TKLR_AvailableDatabaseConnection* db, const QString& user,
                             const QString& password, const QString& role) {
        ++logins;
        EXPECT_EQ(sender, s);
        EXPECT_EQ(db, d);
        EXPECT_TRUE(user.isEmpty() && password.isEmpty() && role.isEmpty());
    };
    tree.Focused = tree.Child(serverNode, 0);
    dm->aDBConnect->trigger();
    EXPECT_EQ(logins, 0) << "not a database node";
    tree.Focused = DatabaseNode(d);
    dm->aDBConnect->trigger();
    EXPECT_EQ(logins, 1);
    // The focus stays on the same node, so only the connected mark can keep the count at 1.
    d->SetIsConnected(true);
    dm->aDBConnect->trigger();
    EXPECT_EQ(logins, 1) << "already connected";
    d->SetIsConnected(false);
}

TEST_F(MySQLNodeActionsTest, OptionsGoToTheRightDialogAndAreSavedOnlyWhenConfirmed) {
    auto* listed = new TAvailableDatabase(s);
    listed->DatabaseName = QStringLiteral("shop");
    auto* byHand = new TRegisteredDatabase(s);
    byHand->DatabaseName = QStringLiteral("mine");
    s->AddToOldObjects(listed);
    s->AddToOldObjects(byHand);
    int registered = 0, options = 0;
    // Both slots capture this by reference, so changing it later changes their answer without
    // filling them again.
    bool confirm = false;
    dm->Slots.RegisteredProperties = [&](TRegisteredDatabase* d) {
        EXPECT_EQ(d, byHand);
        ++registered;
        return confirm;
    };
    dm->Slots.DatabaseOptions = [&](TAvailableDatabase* d) {
        EXPECT_EQ(d, listed);
        ++options;
        // Set whatever the answer will be. After the cancelled run the option is changed in
        // memory, yet the file must still be empty: saving depends on the slot's result, not on
        // whether something changed.
        d->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.CHARSET"), QStringLiteral("GREEK_CHARSET"));
        return confirm;
    };
    dm->SlotsChanged();
    EXPECT_TRUE(dm->aDBRegProperties->isVisible());
    tree.Focused = DatabaseNode(listed);
    dm->aDBRegProperties->trigger();
    EXPECT_EQ(options, 1);
    EXPECT_EQ(LoadList()->Count(), 0) << "cancelled: nothing saved";
    confirm = true;
    dm->aDBRegProperties->trigger();
    EXPECT_EQ(options, 2);
    // Fatal on failure because entry 0 is read next.
    ASSERT_EQ(LoadList()->Count(), 1);
    EXPECT_EQ(list->Get(0)->Database, QStringLiteral("shop"));
    EXPECT_EQ(list->Get(0)->Options.Values(QStringLiteral("REGOPTION.CHARSET")), QStringLiteral("GREEK_CHARSET"));
    tree.Focused = DatabaseNode(byHand);
    // A database registered by hand goes to RegisteredProperties; the option count staying at 2
    // shows that the other dialog is not opened as well.
    dm->aDBRegProperties->trigger();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(options, 2);
    tree.Focused = tree.Child(serverNode, 0);
    dm->aDBRegProperties->trigger();
    // One call for the hand-made database and two for the listed one; the folder adds none.
    EXPECT_EQ(registered + options, 3) << "nothing for a folder";
}

// ---- the development options

class MySQLOptionsTest : public MySQLRegistrationFixture {
protected:
    // What the prompter was shown: message texts and the rows of message windows
    QStringList Shown() const {
        QStringList r;
        for (const auto& a : prompter.Requests())
            if (!a.text.isEmpty()) r << a.text;
        // Window rows come after all prompt texts, whatever the real order was. The first element
        // is thus the first prompt with a text, but positions further on say nothing about time.
        r.append(messages);
        return r;
    }
    // Answers dialogs with `run` and records the rows of message windows
    void Handle(std::function<int(QDialog*)> run) {
        // The handler keeps a copy of run, while the functions passed in refer to local variables
        // of the test. It may therefore only be called while those are still in scope.
        prompter.SetHandler([this, run](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            if (r.kind != KPromptRequest::Dialog) {
                // Queued answers are used from the front, one per question. Once they run out, a
                // question gets its own default result.
                if (!answers.empty()) {
                    a.result = answers.front();
                    answers.pop_front();
                }
                return a;
            }
            // A message window is a dialog too, so it must be picked out before run sees it. Its
            // rows are recorded and it is closed with OK, without using up a queued answer.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                messages << m->RowsText();
                a.result = mrOk;
                return a;
            }
            // Without a function, every other dialog is cancelled.
            a.result = run ? run(r.dialog) : int(mrCancel);
            return a;
        });
    }
    // Answers for coming questions, filled just before the step that asks them.
    std::deque<int> answers;
    QStringList messages;
};

TEST_F(MySQLOptionsTest, TheOptionKeysAreReadAndWrittenBack) {
    // The rows cover nothing stored, valid values, unreadable values and values out of range. An
    // unknown character set shows as an empty choice but is written back as DEFAULT_CHARSET, so
    // reading and writing can change what was stored.
    const struct {
        QString charset, preload, tabletype, timestamp, ddl, file;
        // read
        QString shownCharset;
        // A number other than zero counts as checked: "2" reads as true, "x" as false.
        bool shownPreload;
        // The stored value is a position in TableTypes. "1" gives InnoDB; nothing stored or "x"
        // gives MyISAM at position 2; "9" lies outside the list, selects nothing and is written
        // back as "-1".
        QString shownType;
        bool shownTimestamp, shownDDL;
        // The stored name is in single quotes with inner quotes doubled: '/tmp/it''s ü.ddl' shows
        // as /tmp/it's ü.ddl and is quoted again when written. A name of blanks only is shown as
        // it is but removed on writing.
        QString shownFile;
        // written back unchanged
        QString writtenCharset, writtenType, writtenFile;
    } cases[] = {
        {QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("DEFAULT_CHARSET"), false,
         QStringLiteral("MyISAM"), false, false, QString(), QStringLiteral("DEFAULT_CHARSET"), QStringLiteral("2"), QString()},
        {QStringLiteral("GREEK_CHARSET"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("'/tmp/it''s ü.ddl'"), QStringLiteral("GREEK_CHARSET"), true, QStringLiteral("InnoDB"), true, true,
         QStringLiteral("/tmp/it's ü.ddl"), QStringLiteral("GREEK_CHARSET"), QStringLiteral("1"), QStringLiteral("'/tmp/it''s ü.ddl'")},
        {QStringLiteral("NO_SUCH_CHARSET"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("0"),
         QStringLiteral("'plain.sql'"), QString(), false, QStringLiteral("MyISAM"), false, false, QStringLiteral("plain.sql"),
         QStringLiteral("DEFAULT_CHARSET"), QStringLiteral("2"), QStringLiteral("'plain.sql'")},
        {QStringLiteral("OEM_CHARSET"), QStringLiteral("2"), QStringLiteral("9"), QString(), QString(), QStringLiteral("'  '"),
         QStringLiteral("OEM_CHARSET"), true, QString(), false, false, QStringLiteral("  "), QStringLiteral("OEM_CHARSET"),
         QStringLiteral("-1"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset.toStdString() + " / " + c.file.toStdString());
        TAvailableDatabase d(nullptr);
        // A reference to the database's own options, so what SetAttributes writes can be read back
        // through it.
        KStringList& o = d.RegistrationOptions();
        const std::pair<const char*, QString> stored[] = {
            {"REGOPTION.CHARSET", c.charset},         {"REGOPTION.PRELOADOBJECTS", c.preload},
            {"REGOPTION.MYSQL.DEFAULT_TABLETYPE", c.tabletype}, {"REGOPTION.LOG.INCLUDETIMESTAMP", c.timestamp},
            {"REGOPTION.LOG.DDLCHANGES", c.ddl},      {"REGOPTION.LOG.DDLFILENAME", c.file}};
        for (const auto& [key, value] : stored) o.SetValue(QLatin1String(key), value);
        std::unique_ptr<TfrmMySQLDBRegPropertiesFrame> f(KLR_CreateForm<TfrmMySQLDBRegPropertiesFrame>(nullptr));
        // Leaves the first tab on purpose; otherwise the check after Attach would pass even if
        // Attach did nothing to the tabs.
        f->pcOptions->setCurrentIndex(1);
        f->Attach(&d);
        EXPECT_EQ(f->pcOptions->currentIndex(), 0) << "Attach shows General";
        // Fills the boxes from the attached database; SetAttributes below goes the other way. Both
        // need Attach to have been called.
        f->GetAttributes();
        EXPECT_EQ(f->cbFontCharset->currentText(), c.shownCharset);
        EXPECT_EQ(f->chkPreload->isChecked(), c.shownPreload);
        EXPECT_EQ(f->cbMyTabletype->currentText(), c.shownType);
        EXPECT_EQ(f->chkTimestamp->isChecked(), c.shownTimestamp);
        EXPECT_EQ(f->chkLogDDL->isChecked(), c.shownDDL);
        EXPECT_EQ(f->edLogFile->text(), c.shownFile);
        f->SetAttributes();
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.CHARSET")), c.writtenCharset);
        // The flag is written as "1" or "0" even if nothing or something else was stored: "2"
        // comes back as "1" and "x" as "0".
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.PRELOADOBJECTS")), c.shownPreload ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE")), c.writtenType);
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP")), c.shownTimestamp ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.LOG.DDLCHANGES")), c.shownDDL ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(o.Values(QStringLiteral("REGOPTION.LOG.DDLFILENAME")), c.writtenFile);
        // Values gives an empty text for a key that does not exist, so only the index can tell a
        // removed key from one kept with an empty value.
        if (c.writtenFile.isEmpty()) EXPECT_LT(o.IndexOfName(QStringLiteral("REGOPTION.LOG.DDLFILENAME")), 0) << "removed";
    }
    std::unique_ptr<TfrmMySQLDBRegPropertiesFrame> f(KLR_CreateForm<TfrmMySQLDBRegPropertiesFrame>(nullptr));
    // The order is part of the stored format, since options hold the position. Moving an entry
    // would give existing registrations another table type.
    EXPECT_EQ(TfrmMySQLDBRegPropertiesFrame::TableTypes(),
              (QStringList{QStringLiteral("Berkeley DB"), QStringLiteral("InnoDB"), QStringLiteral("MyISAM"), QStringLiteral("Merge"),
                           QStringLiteral("Heap"), QStringLiteral("ISAM")}));
    EXPECT_EQ(f->cbFontCharset->count(), 18);
    EXPECT_EQ(f->pcOptions->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(f->pcOptions->tabText(1), QStringLiteral("Log Files"));
}

TEST_F(MySQLOptionsTest, ALogOfMetadataChangesNeedsAFile) {
    std::unique_ptr<TfrmMySQLDBRegPropertiesFrame> f(KLR_CreateForm<TfrmMySQLDBRegPropertiesFrame>(nullptr));
    const struct {
        bool ddl;
        QString file;
        bool problem;
    } cases[] = {{true, QString(), true}, {true, QStringLiteral("x.ddl"), false}, {false, QString(), false}};
    // One frame serves all cases, so both boxes are set each time. No database is attached:
    // TestOptions judges the boxes alone, and an empty file name matters only while logging is
    // switched on.
    for (const auto& c : cases) {
        f->chkLogDDL->setChecked(c.ddl);
        f->edLogFile->setText(c.file);
        const QStringList problems = f->TestOptions();
        EXPECT_EQ(problems, c.problem ? QStringList{QStringLiteral("Cannot automatically log metadata changes without a log file.")}
                                      : QStringList())
            << c.ddl << c.file.toStdString();
    }
}

TEST_F(MySQLOptionsTest, TheOptionsDialogWritesOnOKOnlyAndDoesNotCheckTheLog) {
    TAvailableDatabase d(nullptr);
    d.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.CHARSET"), QStringLiteral("ANSI_CHARSET"));
    // Cancel has to come first. It leaves ANSI_CHARSET stored, which the handler expects to see
    // again in the second round; after an OK it would find THAI_CHARSET.
    for (int button : {int(mrCancel), int(mrOk)}) {
        // Filled inside the handler and compared after it, so a dialog that never appeared fails
        // the test instead of passing unnoticed.
        QString title, subtitle;
        Handle([&](QDialog* dialog) {
            auto* sheet = qobject_cast<TfrmMySQLDBRegProperties*>(dialog);
            if (!sheet) return int(mrCancel);
            title = sheet->lblTitle->text();
            subtitle = sheet->lblSubTitle->text();
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Database Development Options"));
            EXPECT_EQ(sheet->property("HelpContext").toInt(), 402010);
            EXPECT_EQ(sheet->Frame()->cbFontCharset->currentText(), QStringLiteral("ANSI_CHARSET"));
            sheet->Frame()->cbFontCharset->setCurrentText(QStringLiteral("THAI_CHARSET"));
            sheet->Frame()->chkLogDDL->setChecked(true);  // without a file: OK still closes
            (button == mrOk ? sheet->btnOK : sheet->btnCancel)->click();
            // The click has already closed the sheet with its result, which is passed on as the
            // prompter's answer.
            return sheet->result();
        });
        EXPECT_EQ(TfrmMySQLDBRegProperties::ClassExecute(nullptr, &d), button == mrOk);
        EXPECT_EQ(title, QStringLiteral("Database Development Options"));
        EXPECT_EQ(subtitle, QStringLiteral("Development options to use with Keldara"));
        EXPECT_EQ(d.RegistrationOptions().Values(QStringLiteral("REGOPTION.CHARSET")),
                  button == mrOk ? QStringLiteral("THAI_CHARSET") : QStringLiteral("ANSI_CHARSET"));
        // A message window would have left its rows here. None may appear even though logging is
        // on without a file, a combination the wizard's Finish refuses.
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

TEST_F(MySQLOptionsTest, EditingARegistrationOpensOnTheLoginPageAndFinishChecksTheNameAndTheLog) {
    TMySQLServerRegistration* s = Server(QStringLiteral("db.example"), QStringLiteral("Shop"));
    TRegisteredDatabase d(s);
    d.DatabaseName = QStringLiteral("mine");
    d.UserName = QStringLiteral("u");
    d.Password = QStringLiteral("p'w");
    // The expectations inside the handler count only if it ran for the wizard, which this records.
    bool checked = false;
    Handle([&](QDialog* dialog) {
        auto* w = qobject_cast<TfrmMySQLRegisterDB*>(dialog);
        if (!w) return int(mrCancel);
        checked = true;
        EXPECT_TRUE(w->EditMode());
        EXPECT_EQ(w->currentId(), int(TfrmMySQLRegisterDB::LoginPageId));
        EXPECT_TRUE(w->pageLogin->isFinalPage()) << "Finish on the login page";
        EXPECT_TRUE(w->visitedIds().size() <= 1) << "no page to go back to";
        // The name cannot be edited by the user in this mode. The test can still clear and set it
        // below, since a disabled box accepts changes from code.
        EXPECT_FALSE(w->edDatabase->isEnabled());
        EXPECT_EQ(w->edDatabase->text(), QStringLiteral("mine"));
        EXPECT_EQ(w->edUserName->text(), QStringLiteral("u"));
        EXPECT_EQ(w->edPassword->text(), QStringLiteral("p'w"));
        EXPECT_EQ(w->edPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w->btnTest->toolTip(), QStringLiteral("Test Connection"));
        // An empty name asks to register anyway (Yes); the log without a file then keeps it open
        w->edDatabase->clear();
        w->OptionsFrame()->chkLogDDL->setChecked(true);
        w->OptionsFrame()->edLogFile->clear();
        // Set before accept, because the questions are asked while it runs. The name is dealt with
        // first; only after the Yes does the check of the log find the empty file name.
        answers = {mrYes};
        w->accept();
        // An open dialog also reports Rejected, as its result is 0 until it is accepted. This is
        // how the test sees that Finish did not go through.
        EXPECT_EQ(w->result(), int(QDialog::Rejected)) << "stays open";
        // The name fixed, the log given a file: a failing connection test answered No keeps it open
        w->edDatabase->setText(QStringLiteral("mine"));
        w->OptionsFrame()->edLogFile->setText(QStringLiteral("it's.ddl"));
        answers = {mrNo};
        w->accept();
        EXPECT_EQ(w->result(), int(QDialog::Rejected));
        // The same values as in the attempt before; only the answer differs, so the failed
        // connection test can be overridden by the user and the log settings now pass.
        answers = {mrYes};
        w->accept();
        return w->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(mrCancel);
    });
    EXPECT_TRUE(TfrmMySQLRegisterDB::ShowRegisteredProperties(s, &d));
    EXPECT_TRUE(checked);
    const QStringList shown = Shown();
    // Three questions, one for each accept, and the window about the log file make at least four
    // texts. The fatal check also protects the access to the first one.
    ASSERT_GE(shown.size(), 4);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error while testing connection: \n\r\"Database\" cannot be empty.\n\r\n\rRegister anyway?")))
        << shown[0].toStdString();
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("Cannot save settings:"))) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("Cannot automatically log metadata changes without a log file.")));
    // Covers the connection errors as well as the window rows, since each of these texts is put
    // together while the password is in use.
    for (const QString& text : shown) EXPECT_FALSE(text.contains(QStringLiteral("p'w"))) << "no password shown";
    // Saved: the entry has the options
    ASSERT_EQ(LoadList()->Count(), 1);
    // The name typed as it's.ddl is stored quoted with the inner quote doubled, the same form the
    // options frame reads.
    EXPECT_EQ(list->Get(0)->Options.Values(QStringLiteral("REGOPTION.LOG.DDLFILENAME")), QStringLiteral("'it''s.ddl'"));
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("p'w")) << "from the secret store";
    // Searches the raw file, because the loaded entry carries the password again and so cannot
    // show where it was kept.
    EXPECT_FALSE(ReadFile("mydbs27.klr").contains("p'w")) << "never in the file";
}
