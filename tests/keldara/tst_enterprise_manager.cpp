// The Enterprise Manager: registrations loaded on the manager's thread into a sorted tree, the
// tree state saved and restored, closing during loading, register, unregister and properties,
// module failures, damaged keys, hints, popups and the close rules.
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "EMFakes.h"
#include "fMessage.h"
#include "fSelectServer.h"
#include "fServerLogin.h"
#include "tvTipOfTheDay.h"
#include "uCustomHintWindow.h"
#include "uMainStatusBar.h"

using namespace emtest;

namespace {

// Holds both an apostrophe and double quotes, so registry values, captions and messages that build
// on this alias show whether they pass it on unchanged.
const QString kQuoted = QStringLiteral("It's \"prod\"");
// Begins with a letter outside ASCII, for the sort order and for texts that go through the
// registry and back.
const QString kUmlaut = QStringLiteral("\u00d6lraffinerie \u00fcber");

// The texts of the message windows shown, in order
QStringList MessageTexts(const KScriptedPrompter& p) {
    QStringList r;
    // Takes the requests of kind Message alone. Windows that reach the prompter as dialogs, such
    // as the wizards, are examined in the tests' own handlers.
    for (const auto& a : p.Requests())
        if (a.kind == KPromptRequest::Message) r << a.text;
    return r;
}

}  // namespace

using EnterpriseManager = EMTest;

TEST_F(EnterpriseManager, LoadsOnTheManagersThreadIntoATreeSortedByAliasIgnoringCase) {
    TipsAtStartup(false);
    // The keys {A} to {E} are written in an order that differs from the order of their aliases, so
    // a tree in key order would fail the check below.
    WriteServer(QStringLiteral("{A}"), QStringLiteral("zeta"), QStringLiteral("h1"), ctFirebird, QStringLiteral("a.fdb;b.fdb"));
    WriteServer(QStringLiteral("{B}"), kUmlaut, QStringLiteral("h2"), ctInterBase, QString());
    WriteServer(QStringLiteral("{C}"), QStringLiteral("Alpha"), QStringLiteral("h3"), ctFirebird, QString());
    WriteServer(QStringLiteral("{D}"), kQuoted, QStringLiteral("h4"), ctFirebird, QString());
    WriteServer(QStringLiteral("{E}"), QStringLiteral("beta"), QStringLiteral("h5"), ctFirebird, QString());
    // The loading thread waits until the window said it is loading
    std::atomic<bool> go{false};
    // Runs on the loading thread and holds it until "go" is set. The flag is atomic because the
    // test sets it from its own thread.
    Script().OnCreate = [&] {
        while (!go.load()) QThread::msleep(1);
    };
    // With false the helper comes back while the servers are still loading; the checks up to "go =
    // true" need exactly that state.
    TfrmEnterpriseManager* em = StartMain(false);
    ASSERT_NE(em, nullptr);
    EXPECT_TRUE(em->Loading());
    EXPECT_EQ(em->StatusText(), QLatin1String("Loading..."));
    EXPECT_FALSE(em->aServerRegister->isEnabled());
    EXPECT_FALSE(em->aServerUnregister->isEnabled());
    EXPECT_TRUE(em->aDBCreate->isEnabled());
    EXPECT_EQ(em->tvServers->cursor().shape(), Qt::BusyCursor);
    go = true;
    WaitLoaded(em);
    // The module's create call must have run on another thread than the test's. The value is read
    // after WaitLoaded, when the loading is over.
    EXPECT_NE(Script().LastCreatedOn, QThread::currentThread());
    EXPECT_TRUE(em->aServerRegister->isEnabled());
    EXPECT_TRUE(em->aServerUnregister->isEnabled());
    EXPECT_EQ(em->StatusText(), QString());
    EXPECT_NE(em->tvServers->cursor().shape(), Qt::BusyCursor);

    TEMTreeModel* m = em->Model();
    EXPECT_EQ(m->Caption(m->Root()), QLatin1String("Servers"));
    EXPECT_EQ(m->ImageIndex(m->Root()), 194);
    // Ignoring case puts "beta" between "Alpha" and "It's", where a comparison by character code
    // would put it after all capitals. The umlaut comes after "zeta", so the letter is not sorted
    // as a plain O.
    EXPECT_EQ(ServerCaptions(em), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), kQuoted, QStringLiteral("zeta"), kUmlaut}));
    TEMTreeModel::Node* zeta = ServerNode(em, QStringLiteral("zeta"));
    EXPECT_EQ(m->SecondText(zeta), QLatin1String("Firebird"));
    EXPECT_EQ(m->SecondText(ServerNode(em, kUmlaut)), QLatin1String(SERVER_TYPE_STRINGS[ctInterBase]));
    EXPECT_EQ(m->ImageIndex(zeta), 195);
    EXPECT_TRUE(Expanded(em, m->Root()));
    // Each registration knows the tree and the window's login handler
    EXPECT_EQ(Registration(zeta)->Tree, static_cast<IKLR_EMTree*>(m));
    EXPECT_TRUE(bool(Registration(zeta)->OnDatabaseLogin));

    // Expanding a server makes its databases through the module; their images follow the state
    em->tvServers->expand(m->IndexOf(zeta));
    ASSERT_EQ(zeta->Children.size(), 2u);
    TEMTreeModel::Node* a = zeta->Children[0].get();
    EXPECT_EQ(m->Caption(a), QLatin1String("a.fdb"));
    EXPECT_EQ(m->ImageIndex(a), 197);
    // Ref1 of a database node holds the connection object that the module made, which the cast
    // relies on. The model is not told of the change: the image number goes from 197 to 196
    // because ImageIndex asks the object when called.
    static_cast<TKLR_AvailableDatabaseConnection*>(a->Data.Ref1)->SetIsConnected(true);
    EXPECT_EQ(m->ImageIndex(a), 196);
    EXPECT_EQ(m->ServerOf(a), Registration(zeta));
}

TEST_F(EnterpriseManager, ModulesAddSortAndRemakeChildrenOfShownNodes) {
    TEMTreeModel model;
    TEMTestRegistration r;
    r.Attributes.SetValue(QStringLiteral("DATABASES"), QStringLiteral("b.fdb;c.fdb"));
    TEMTreeModel::Node* server = model.AddServer(&r);
    r.Tree = &model;
    EXPECT_FALSE(model.GetChildrenMade(server));
    EXPECT_EQ(model.AddChild(server), nullptr) << "children not made: they are counted again when shown";
    // Has the module fill in the children, here the two names in DATABASES. From now on AddChild
    // takes further nodes, which it refused above.
    ASSERT_TRUE(model.MakeChildren(server));
    EXPECT_TRUE(model.GetChildrenMade(server));
    // A persistent index on "c.fdb", at row 1 for now. With "A.fdb" added and sorted to the front
    // the rows are A 0, b 1, c 2, so the index must move to 2 with its node.
    const QPersistentModelIndex c(model.IndexOf(server->Children[1].get()));
    // The new node comes without a caption. Its text is set afterwards, and SortChildren has to be
    // called to bring it to its place.
    auto* added = static_cast<TEMTreeModel::Node*>(model.AddChild(server));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Level, 2);
    EXPECT_EQ(model.ServerOf(added), &r);
    added->Data.Text1 = QStringLiteral("A.fdb");
    model.SortChildren(server);
    QStringList captions;
    for (const auto& child : server->Children) captions << model.Caption(child.get());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("A.fdb"), QStringLiteral("b.fdb"), QStringLiteral("c.fdb")}));
    EXPECT_EQ(c.row(), 2) << "a view's index follows its node";
    EXPECT_EQ(model.GetIndex(added), 0);
    // Made again from the module: its own two
    model.ReinitChildren(server);
    // The node added by hand is gone after the reinit, so "added" must not be used from here on.
    ASSERT_EQ(server->Children.size(), 2u);
    EXPECT_EQ(model.Caption(server->Children[0].get()), QStringLiteral("b.fdb"));
    EXPECT_EQ(model.GetFocusedNode(), nullptr) << "no view installed";
    // Locals are destroyed in reverse order, so the registration goes while the model still
    // exists. Its pointer to the tree is taken away before that.
    r.Tree = nullptr;
}

TEST_F(EnterpriseManager, NodesCompareByTheirServersAliasThenByCaptionIgnoringCase) {
    TEMTreeModel model;
    TEMTestRegistration r1, r2;
    r1.Alias = QStringLiteral("prod");
    r2.Alias = QStringLiteral("PROD");
    TEMTreeModel::Node n1, n2;
    // The nodes stand outside the tree and carry just what the comparison needs: the level, the
    // registration in Ref2 and the caption in Text1. Changing r1.Alias or r2.Alias in the loop
    // thus changes what the nodes compare by.
    n1.Level = n2.Level = 2;
    n1.Data.Ref2 = &r1;
    n2.Data.Ref2 = &r2;
    const struct {
        const char* alias1;
        const char* caption1;
        const char* alias2;
        const char* caption2;
        int sign;
    } cases[] = {
        {"prod", "b.fdb", "PROD", "A.fdb", 1},  // same alias: by caption
        {"prod", "a.fdb", "PROD", "A.FDB", 0},
        {"alpha", "z", "Beta", "a", -1},        // by alias first
        {"\xc3\xb6l", "x", "\xc3\x96L", "y", -1},  // non-ASCII letters fold too
    };
    // The expected signs tell the rules apart. "alpha" against "Beta" gives -1 although "z"
    // follows "a", so the alias goes first. Without folding, the small umlaut would follow the
    // capital one and the last case would give 1 instead of -1.
    for (const auto& c : cases) {
        r1.Alias = QString::fromUtf8(c.alias1);
        r2.Alias = QString::fromUtf8(c.alias2);
        n1.Data.Text1 = QString::fromUtf8(c.caption1);
        n2.Data.Text1 = QString::fromUtf8(c.caption2);
        const int result = model.CompareNodes(&n1, &n2);
        // Reduces the result to its sign, as the size of the number is not part of the rule: 7
        // becomes 1, -3 becomes -1 and 0 stays 0.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.alias1 << " " << c.caption1;
    }
}

TEST_F(EnterpriseManager, SavedTreeAttributesRestoreTheTreeAtTheNextStart) {
    TipsAtStartup(false);
    // DBCHILDREN gives the databases of this server two children of their own, so a second level
    // can be expanded and its state saved.
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QStringLiteral("a1.fdb;a2.fdb"), {},
                {{QStringLiteral("DBCHILDREN"), QStringLiteral("2")}});
    WriteServer(QStringLiteral("{B}"), QStringLiteral("B"), QStringLiteral("h2"), ctFirebird, QStringLiteral("b1.fdb"));
    {
        TfrmEnterpriseManager* em = StartMain();
        TEMTreeModel::Node* a = ServerNode(em, QStringLiteral("A"));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(Expanded(em, a));
        em->tvServers->expand(em->Model()->IndexOf(a));
        ASSERT_EQ(a->Children.size(), 2u);
        // Expands the first database and leaves the second closed; the normal start below must
        // bring back exactly this difference.
        em->tvServers->expand(em->Model()->IndexOf(a->Children[0].get()));
        EXPECT_EQ(a->Children[0]->Children.size(), 2u);
        main->close();
        // Waits for the main window to disappear, for at most ten seconds, because the saved
        // attributes are read right after this block.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 10000));
        EXPECT_TRUE(Script().Log.contains(QStringLiteral("TreeDestroyed A")));
    }
    EXPECT_EQ(TreeAttribute(QStringLiteral("{A}"), QStringLiteral("EXPANDED")), QLatin1String("1"));
    EXPECT_EQ(TreeAttribute(QStringLiteral("{A}"), QStringLiteral("DBEXPANDED")), QLatin1String("1"));
    EXPECT_EQ(TreeAttribute(QStringLiteral("{B}"), QStringLiteral("EXPANDED")), QLatin1String("0"));
    // B's children were never made: nothing is said about them
    EXPECT_EQ(TreeAttribute(QStringLiteral("{B}"), QStringLiteral("DBEXPANDED")), QLatin1String("<no value>"));

    // All three starts find the state saved above. The upgrade marker and the setting are tried
    // one at a time, so each must suffice on its own to keep the tree closed.
    const struct {
        const char* name;
        bool upgrade;
        const char* never;
        bool expanded;
    } starts[] = {
        {"a normal start", false, "0", true},
        {"the first run after an upgrade", true, "0", false},
        {"servers never re-expanded", false, "1", false},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        // Written before the start, so that the new window finds the setting when it restores its
        // tree.
        WriteRegistryString(QStringLiteral("EnterpriseManager"), QStringLiteral("EMNeverReExpandServers"), QLatin1String(s.never));
        FirstRunAfterUpgrade = s.upgrade;
        TfrmEnterpriseManager* em = StartMain();
        FirstRunAfterUpgrade = s.upgrade;  // the main window reads its marker at start
        TEMTreeModel::Node* a = ServerNode(em, QStringLiteral("A"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Expanded(em, a), s.expanded);
        // The children are looked at only when the server was expanded. Otherwise they may not
        // have been made, and the indexes 0 and 1 would not exist.
        if (s.expanded) {
            ASSERT_FALSE(a->Children.empty());
            EXPECT_TRUE(Expanded(em, a->Children[0].get()));
            EXPECT_FALSE(Expanded(em, a->Children[1].get()));
        }
        EXPECT_FALSE(Expanded(em, ServerNode(em, QStringLiteral("B"))));
        // Ends this round's program in the order the modules need, modules first and window
        // second, so the next round starts from the registry and not from objects left in memory.
        MM_UnloadModules();
        main.reset();
        FirstRunAfterUpgrade = false;
    }
}

TEST_F(EnterpriseManager, ACloseDuringLoadingWaitsForTheLoadingThenSavesTheState) {
    TipsAtStartup(false);
    for (int i = 0; i < 3; ++i)
        WriteServer(QStringLiteral("{S%1}").arg(i), QStringLiteral("S%1").arg(i), QStringLiteral("h%1").arg(i), ctFirebird, QString());
    std::atomic<bool> go{false};
    Script().OnCreate = [&] {
        while (!go.load()) QThread::msleep(1);
    };
    TfrmEnterpriseManager* em = StartMain(false);
    ASSERT_TRUE(em->Loading());
    // Released from inside the close's wait, which must still see the window loading
    bool loadingWhenReleased = false;
    bool windowWhenReleased = false;
    // The timer can fire only once the event loop runs, and that happens inside main->close(). The
    // close must therefore process events while it waits; a wait without them would leave "go"
    // false and the loading thread held for good.
    QTimer::singleShot(0, [&] {
        windowWhenReleased = EM() != nullptr;
        loadingWhenReleased = EM() && EM()->Loading();
        go = true;
    });
    main->close();
    EXPECT_TRUE(windowWhenReleased);
    EXPECT_TRUE(loadingWhenReleased);
    // Checked without any further wait: when close() returns, the loading is over and the window
    // is hidden.
    EXPECT_FALSE(main->isVisible());
    // Each of the three servers has its state stored, so the saving came after the last of them
    // was loaded. A save in the middle would leave "<no value>" or a missing key for some.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TreeAttribute(QStringLiteral("{S%1}").arg(i), QStringLiteral("EXPANDED")), QLatin1String("0")) << i;
}

TEST_F(EnterpriseManager, NoRegistrationAsksOnceAndNoLeavesTheRootAlone) {
    TipsAtStartup(false);
    // Answers No to a message and Cancel to anything else, so a wizard opening against expectation
    // would not stay open.
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.kind == KPromptRequest::Message ? mrNo : mrCancel;
        return a;
    });
    TfrmEnterpriseManager* em = StartMain();
    const QString question = QStringLiteral(
        "In order to work with Keldara, you need to \r\nregister a database server - do you want to register a server \r\nnow?");
    EXPECT_EQ(MessageTexts(prompter), QStringList{question});
    // One request in all: the question itself. Had the No led to the register wizard, its dialog
    // would count as a second one.
    ASSERT_EQ(prompter.Requests().size(), 1u);
    EXPECT_EQ(prompter.Requests()[0].type, mtInformation);
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
    EXPECT_TRUE(em->Model()->ServerNodes().empty());
}

TEST_F(EnterpriseManager, RegisteringRunsTheWizardAndAFailingTestLoginKeepsItOpen) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    TfrmEnterpriseManager* em = StartMain();
    // Starts at -1, a value that tells "the handler did not get that far" from the 0 that the
    // wizard's result has while it has not been accepted.
    int stillOpenAfterFailure = -1;
    // Called again from within itself: the click on Finish without a host raises a message while
    // the wizard's own request is still being answered. That inner call leaves with mrOk at the
    // kind check, and the outer one goes on after the click.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (r.kind != KPromptRequest::Dialog) return a;
        auto* wizard = qobject_cast<TfrmServerLogin*>(r.dialog);
        if (!wizard) return a;
        EXPECT_EQ(wizard->windowTitle(), QLatin1String("Register Server"));
        EXPECT_EQ(wizard->currentId(), int(TfrmServerLogin::WelcomePageId));
        EXPECT_EQ(wizard->cbServerType->count(), 2);  // the installed types
        // Picks the type by its name, since the position in the list is not fixed here. The login
        // frame belongs to the chosen type and is asked for after next(), when the wizard has
        // moved on from the welcome page.
        wizard->cbServerType->setCurrentIndex(wizard->cbServerType->findText(QStringLiteral("Firebird")));
        wizard->next();
        auto* frame = qobject_cast<TEMTestLoginFrame*>(wizard->LoginFrame());
        EXPECT_NE(frame, nullptr);
        if (!frame) return a;
        EXPECT_EQ(wizard->ConnectionType(), ctFirebird);
        frame->edAlias->setText(kQuoted);
        wizard->button(QWizard::FinishButton)->click();  // no host: refused
        stillOpenAfterFailure = wizard->result();
        // The same wizard gets the missing host and a second click, so the refused attempt must
        // have kept the alias typed before.
        frame->edHost->setText(QStringLiteral("db.example"));
        wizard->button(QWizard::FinishButton)->click();
        a.result = wizard->result();
        return a;
    });
    em->aServerRegister->trigger();
    EXPECT_EQ(stillOpenAfterFailure, 0);
    EXPECT_TRUE(MessageTexts(prompter).contains(QStringLiteral("Enter the server's host name.")));
    TEMTreeModel::Node* node = ServerNode(em, kQuoted);
    ASSERT_NE(node, nullptr);
    // The new server is shown opened at once, with its database node made, and without any call
    // from the test to expand it.
    EXPECT_TRUE(Expanded(em, node));
    EXPECT_EQ(node->Children.size(), 1u);
    EXPECT_TRUE(Script().Log.contains(QStringLiteral("AfterRegistration ") + kQuoted));
    EXPECT_EQ(main->StatusBar->PanelText(4), QLatin1String("Server registered succesfully"));
    // The server written at the start plus the one just registered.
    EXPECT_EQ(ServerProjectManager()->GetProjectCount(), 2);
}

TEST_F(EnterpriseManager, PropertiesShowTheRegistrationAndStoreAChangeOnlyOnOK) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    TfrmEnterpriseManager* em = StartMain();
    TEMTreeModel::Node* node = ServerNode(em, QStringLiteral("A"));
    ASSERT_NE(node, nullptr);
    // Cancel comes first, on purpose: it must leave "A" everywhere, so the second round finds the
    // old alias again and its change can be told apart from the first attempt.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Set to true so that the check for a disabled button also fails when the handler did not
        // reach the wizard.
        bool backEnabled = true;
        QString shown;
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            auto* wizard = qobject_cast<TfrmServerLogin*>(r.dialog);
            if (!wizard) return a;
            EXPECT_EQ(wizard->windowTitle(), QLatin1String("Server Properties"));
            // Opens on the details page with Back disabled, so the welcome page with its choice of
            // server type can't be reached for a server that is already registered.
            EXPECT_EQ(wizard->currentId(), int(TfrmServerLogin::ServerDetailsPageId));
            backEnabled = wizard->button(QWizard::BackButton)->isEnabled();
            auto* frame = qobject_cast<TEMTestLoginFrame*>(wizard->LoginFrame());
            shown = frame->edAlias->text();
            frame->edAlias->setText(kUmlaut);
            if (ok) wizard->button(QWizard::FinishButton)->click();
            else wizard->reject();
            a.result = wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
            return a;
        });
        // The double-click handler takes no argument and works on the tree's current node, which
        // has to be set before the call.
        em->tvServers->setCurrentIndex(em->Model()->IndexOf(node));
        em->tvServersDblClick();
        EXPECT_FALSE(backEnabled);
        EXPECT_EQ(shown, ok ? QStringLiteral("A") : QStringLiteral("A"));
        const QString stored = RegistryString(QStringLiteral("EnterpriseManager\\Servers281\\{A}"), QStringLiteral("Alias"));
        // The object in memory and the key in the registry are checked separately, as a cancelled
        // wizard must leave both untouched and an accepted one must change both.
        EXPECT_EQ(Registration(node)->Alias, ok ? kUmlaut : QStringLiteral("A"));
        EXPECT_EQ(stored, ok ? kUmlaut : QStringLiteral("A"));
    }
    EXPECT_EQ(em->Model()->Caption(node), kUmlaut);
}

TEST_F(EnterpriseManager, UnregisterWithoutACurrentServerOpensThePickerOfItsTypes) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    WriteServer(QStringLiteral("{B}"), kUmlaut, QStringLiteral("h2"), ctInterBase, QString());
    TfrmEnterpriseManager* em = StartMain();
    // Without a current server the unregister action has nothing to work on and must ask; this
    // forces the picker to appear.
    ServerProjectManager()->SetAsCurrentServer(nullptr);
    QStringList rows;
    // Set to true so that a picker that was not shown fails the check that OK starts disabled.
    bool okBeforeSelection = true;
    // Serves two requests: the picker, where it selects and confirms a row, and the question
    // whether to unregister, which it answers with Yes.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (r.kind == KPromptRequest::Message) {
            a.result = mrYes;  // "Are you sure ..."
            return a;
        }
        auto* picker = qobject_cast<TfrmSelectServer*>(r.dialog);
        if (!picker) return a;
        EXPECT_EQ(picker->windowTitle(), QLatin1String("Select Server"));
        okBeforeSelection = picker->btnOK->isEnabled();
        // Joins the two columns, alias and host, so a row reads "A|h1" and one list comparison
        // covers content and order.
        for (int i = 0; i < picker->lvServers->topLevelItemCount(); ++i)
            rows << picker->lvServers->topLevelItem(i)->text(0) + QLatin1Char('|') + picker->lvServers->topLevelItem(i)->text(1);
        QTreeWidgetItem* b = picker->lvServers->findItems(kUmlaut, Qt::MatchExactly).value(0);
        picker->lvServers->setCurrentItem(b);
        EXPECT_TRUE(picker->btnOK->isEnabled());
        picker->btnOK->click();
        a.result = picker->result();
        return a;
    });
    em->aServerUnregister->trigger();
    EXPECT_FALSE(okBeforeSelection);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("A|h1"), kUmlaut + QStringLiteral("|h2")}));
    EXPECT_TRUE(MessageTexts(prompter).contains(QStringLiteral("Are you sure you want to unregister server \"%1\"?").arg(kUmlaut)));
    EXPECT_EQ(ServerCaptions(em), QStringList{QStringLiteral("A")});
    // The whole key must be gone, not just its Alias value, which is why the helper's "<no key>"
    // is expected here and not "<no value>".
    EXPECT_EQ(RegistryString(QStringLiteral("EnterpriseManager\\Servers281\\{B}"), QStringLiteral("Alias")), QLatin1String("<no key>"));

    // With a current server (a popup on its node makes it current) no picker is shown
    prompter.Clear();
    // Goes back from the handler to queued answers; the No below is meant for the confirmation,
    // the one request that may still come.
    prompter.SetHandler(nullptr);
    prompter.Push(mrNo);
    TEMTreeModel::Node* a = ServerNode(em, QStringLiteral("A"));
    EXPECT_EQ(em->tvServersGetPopupMenu(em->Model()->IndexOf(a)), em->pmServers);
    // Asking for the popup menu has a side effect that the next action depends on: the server of
    // that node becomes the current one.
    EXPECT_EQ(ServerProjectManager()->GetCurrentServer(), Registration(a));
    em->aServerUnregister->trigger();
    // A single request of kind Message: the confirmation came without a picker before it, and the
    // No left the server in the tree.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Message);
    EXPECT_EQ(ServerCaptions(em), QStringList{QStringLiteral("A")});
}

TEST_F(EnterpriseManager, ThePickerWithoutAServerOfItsTypesIsEmptyAndAnswersNothing) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    StartMain();
    // Keeps three outcomes apart: -1 when nothing was asked, -2 when another dialog came, and 0 or
    // more for the rows of the picker.
    int rows = -1;
    bool ok = true;
    prompter.SetHandler([&](const KPromptRequest& r) {
        auto* picker = qobject_cast<TfrmSelectServer*>(r.dialog);
        rows = picker ? picker->lvServers->topLevelItemCount() : -2;
        ok = picker && picker->btnOK->isEnabled();
        KPromptAnswer a;
        // Even a dialog answered with OK must give no server, because no row could be selected.
        a.result = mrOk;
        return a;
    });
    // The one registered server is a Firebird server, so neither of the two types asked for has an
    // entry.
    EXPECT_EQ(TfrmSelectServer::SelectServer(TKLR_ServerTypes{ctMySQL, ctMSSQL}), nullptr);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(ok);
}

TEST_F(EnterpriseManager, AModuleFailingOnAServerNamesItAndLeavesTheOthersWorking) {
    TipsAtStartup(false);
    // The FAIL attribute makes the test module raise when it is asked for this server's children.
    // The second server goes without it and must work as usual.
    WriteServer(QStringLiteral("{A}"), kQuoted, QStringLiteral("h\u00e9te"), ctFirebird, QStringLiteral("x.fdb"), {},
                {{QStringLiteral("FAIL"), QStringLiteral("1")}});
    WriteServer(QStringLiteral("{B}"), QStringLiteral("Good"), QStringLiteral("h2"), ctFirebird, QStringLiteral("g.fdb"));
    TfrmEnterpriseManager* em = StartMain();
    QStringList shown;
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown << m->RowsText();
        return KPromptAnswer{};
    });
    TEMTreeModel::Node* bad = ServerNode(em, kQuoted);
    em->tvServers->expand(em->Model()->IndexOf(bad));
    // Waits up to five seconds, as the message need not have appeared by the time expand()
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    // The text names the server by alias and host and then gives the module's own message. The
    // quotes inside the alias are shown as they are, within the quotes of the sentence.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Error while displaying information for server \"%1 (h\u00e9te)\"\r\nThe server did not answer.").arg(kQuoted)});
    // The failed server falls back to closed and has no children, so no half-made list stays in
    // the tree.
    EXPECT_FALSE(Expanded(em, bad));
    EXPECT_TRUE(bad->Children.empty());
    TEMTreeModel::Node* good = ServerNode(em, QStringLiteral("Good"));
    em->tvServers->expand(em->Model()->IndexOf(good));
    EXPECT_EQ(good->Children.size(), 1u);
    EXPECT_TRUE(Expanded(em, good));
}

TEST_F(EnterpriseManager, ADamagedRegistrationKeyIsReportedOnceAndTheOthersShow) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    WriteServer(QStringLiteral("{B}"), QStringLiteral("B"), QStringLiteral("h2"), ctFirebird, QString());
    // The key holds a text where the type of the server belongs and no other value. Loading has to
    // pass over it and go on with the two good keys.
    WriteRegistryString(QStringLiteral("EnterpriseManager\\Servers281\\{BAD}"), QStringLiteral("ServerType"), QStringLiteral("fire"));
    TfrmEnterpriseManager* em = StartMain();
    EXPECT_EQ(ServerCaptions(em), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    const QStringList messages = MessageTexts(prompter);
    // One message for the one bad key, and it names the key, which is the only thing the user
    // could find the entry by.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("{BAD}"))) << qPrintable(messages[0]);
}

TEST_F(EnterpriseManager, TheHintOverAServerIsAPropertySheetOfItsHintProperties) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), kQuoted, QStringLiteral("h\u00e9te"), ctFirebird, QStringLiteral("a.fdb"));
    TfrmEnterpriseManager* em = StartMain();
    // Fixed sizes give the node a valid rectangle although the layout was not made by a user, and
    // leave free space below the single server for the case further down.
    em->resize(400, 400);
    em->tvServers->resize(380, 300);
    TEMTreeModel::Node* node = ServerNode(em, kQuoted);
    const QRect r = em->tvServers->visualRect(em->Model()->IndexOf(node));
    ASSERT_TRUE(r.isValid());
    QWidget* viewport = em->tvServers->viewport();
    THintInfo info;
    // 30 pixels from the left edge of the node lie on its text; the case below uses 2 pixels,
    // which lie on the image. Screen coordinates are needed, as a real cursor position would be.
    info.CursorPos = viewport->mapToGlobal(QPoint(r.left() + 30, r.center().y()));
    QString text;
    ASSERT_TRUE(em->BuildHint(viewport, info, text));
    // BuildHint leaves the list of properties to the caller, and the unique_ptr frees it also when
    // an assertion ends the test.
    std::unique_ptr<KStringList> data(info.HintData);
    EXPECT_EQ(info.HintWindowClass, THintWindowClass::PropertySheet);
    // The hint appears 20 pixels below the cursor: for a cursor at (100, 50) it is placed at (100,
    // 70).
    EXPECT_EQ(info.HintPos, info.CursorPos + QPoint(0, 20));
    EXPECT_EQ(info.ReshowTimeout, 1000);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Values(QStringLiteral("Alias")), kQuoted);
    EXPECT_EQ(data->Values(QStringLiteral("Host")), QStringLiteral("h\u00e9te"));
    // Not over the image, nor below the nodes, nor for another control
    THintInfo image;
    image.CursorPos = viewport->mapToGlobal(QPoint(r.left() + 2, r.center().y()));
    EXPECT_FALSE(em->BuildHint(viewport, image, text));
    THintInfo below;
    // Two pixels above the lower edge of the tree, still inside the viewport but past the last
    // node.
    below.CursorPos = viewport->mapToGlobal(QPoint(r.left() + 30, viewport->height() - 2));
    EXPECT_FALSE(em->BuildHint(viewport, below, text));
    EXPECT_FALSE(em->BuildHint(em->tbEM, info, text));
}

TEST_F(EnterpriseManager, ClosingIsRefusedWhileDockedAndGoesAsAnMDIChild) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    TfrmEnterpriseManager* em = StartMain();
    EXPECT_TRUE(main->aFileEM->isChecked());
    EXPECT_TRUE(em->IsDockable());
    // The action asks the window to close. While docked it refuses, so the same object must stay
    // and the action must show its check mark again.
    main->aFileEM->trigger();
    EXPECT_EQ(EM(), em);
    EXPECT_TRUE(main->aFileEM->isChecked());
    // The popup's "Dockable" follows the mode; switching makes it an MDI child
    emit em->pmServers->aboutToShow();
    EXPECT_TRUE(em->aDockUndock->isChecked());
    em->aDockUndock->trigger();
    EXPECT_TRUE(em->IsMDIChild());
    // The same action as before; as an MDI child the window now really goes, and the check mark
    // goes with it.
    main->aFileEM->trigger();
    EXPECT_EQ(EM(), nullptr);
    EXPECT_FALSE(main->aFileEM->isChecked());
    // Opened again: the registrations already loaded are shown, not loaded twice
    main->aFileEM->trigger();
    ASSERT_NE(EM(), nullptr);
    WaitLoaded(EM());
    EXPECT_EQ(ServerCaptions(EM()), QStringList{QStringLiteral("A")});
    // Still one project after the second opening: the window showed the registration the manager
    // already had and added no copy.
    EXPECT_EQ(ServerProjectManager()->GetProjectCount(), 1);
    EXPECT_TRUE(main->aFileEM->isChecked());
}

TEST_F(EnterpriseManager, ADockedWindowOutlivesTheManagersItListenedTo) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QStringLiteral("a.fdb"));
    TfrmEnterpriseManager* em = StartMain();
    // Opened on purpose, so that the tree holds a database node made by the module when the
    // managers and modules go away.
    em->tvServers->expand(em->Model()->IndexOf(ServerNode(em, QStringLiteral("A"))));
    QPointer<TfrmEnterpriseManager> guard(em);
    // The project managers go first; then the main window frees the registrations before the
    // window (a sanitizer build sees any late touch)
    FreeBackupProjectManager();
    FreeRestoreProjectManager();
    MM_UnloadModules();
    main.reset();
    // The window belongs to the main window and must have gone with it; the guard turns null when
    // it is destroyed.
    EXPECT_TRUE(guard.isNull());
}

TEST_F(EnterpriseManager, ABackupProjectDeletedTakesItsNodesAlong) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QStringLiteral("a.fdb;b.fdb"));
    TfrmEnterpriseManager* em = StartMain();
    TEMTreeModel::Node* a = ServerNode(em, QStringLiteral("A"));
    em->tvServers->expand(em->Model()->IndexOf(a));
    ASSERT_EQ(a->Children.size(), 2u);
    // A module's node for a backup project: its object is the project
    std::unique_ptr<TBackupProject> project(TBackupProjectManager::CreateNewBackupProject(ctFirebird));
    // Replaces the second node's object with the project. ProjectDeleted is given nothing but the
    // project's pointer, so it has to find the node by this reference.
    a->Children[1]->Data.Ref1 = project.get();
    em->ProjectDeleted(project.get());
    // Just the node that refers to the project goes. "a.fdb" has another object in Ref1 and stays.
    ASSERT_EQ(a->Children.size(), 1u);
    EXPECT_EQ(em->Model()->Caption(a->Children[0].get()), QLatin1String("a.fdb"));
}

TEST_F(EnterpriseManager, WithoutObjectModulesTheErrorIsShownAndNothingLoads) {
    // Takes the modules of both installed types out of the test's plugin folder before the program
    // starts, so the search for libraries finds none.
    QFile::remove(plugins->File(QStringLiteral("klro_fb.so")));
    QFile::remove(plugins->File(QStringLiteral("klro_ib.so")));
    QStringList shown;
    // Installed before the start, because the error comes up while the main window is being made.
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown << m->RowsText();
        return KPromptAnswer{};
    });
    TfrmEnterpriseManager* em = StartMain(false);
    ASSERT_NE(em, nullptr);
    EXPECT_FALSE(em->Loading());
    EXPECT_EQ(shown, QStringList{QStringLiteral("No libraries (klro*.so) found for the supported database engines.")});
    try {
        // CreateRegister has to raise before there is a wizard. Should it return one after all,
        // the delete frees it and the next line reports the failure.
        delete TfrmServerLogin::CreateRegister(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QLatin1String("No libraries (klro*.so) found for the supported database engines."));
    }
}

TEST_F(EnterpriseManager, EnterOnADatabaseRunsItsActionWhichOpensItThroughTheLoginEvent) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QStringLiteral("a.fdb"));
    TfrmEnterpriseManager* em = StartMain();
    TEMTreeModel::Node* a = ServerNode(em, QStringLiteral("A"));
    em->tvServers->expand(em->Model()->IndexOf(a));
    ASSERT_EQ(a->Children.size(), 1u);
    QStringList shown;
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown << m->RowsText();
        return KPromptAnswer{};
    });
    // The module's connection: none, so the open fails and says so; no navigator is made
    int made = 0;
    // Takes the place of the navigator's creation and merely counts, so "made" staying 0 proves
    // that the open stopped before this step.
    TfrmNavigator::Creator() = [&](QWidget*, TKLR_AvailableDatabaseConnection*, TKLR_Connection*) -> TfrmNavigator* {
        ++made;
        return nullptr;
    };
    // Enter acts on the current node, so the database must be made current before the key is sent.
    em->tvServers->setCurrentIndex(em->Model()->IndexOf(a->Children[0].get()));
    // Sends the release of the key alone; that is the event which starts the database's action,
    // and the message has been shown when the call returns.
    QTest::keyRelease(em->tvServers, Qt::Key_Return);
    EXPECT_EQ(shown, QStringList{QStringLiteral("The registered database answered no connection.")});
    EXPECT_EQ(made, 0);
    // No navigator is listed either, so the failed open left nothing behind in the main window.
    EXPECT_EQ(main->NavigatorList().size(), 0);
}

TEST_F(EnterpriseManager, TheManagersShowPropertiesEventRunsThePropertiesWizard) {
    TipsAtStartup(false);
    WriteServer(QStringLiteral("{A}"), QStringLiteral("A"), QStringLiteral("h1"), ctFirebird, QString());
    TfrmEnterpriseManager* em = StartMain();
    TEMTreeModel::Node* node = ServerNode(em, QStringLiteral("A"));
    QStringList wizards;
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        auto* wizard = qobject_cast<TfrmServerLogin*>(r.dialog);
        if (!wizard) return a;
        wizards << wizard->windowTitle();
        // Changes the alias before finishing, so the checks below can tell an accepted wizard from
        // one that was merely shown.
        qobject_cast<TEMTestLoginFrame*>(wizard->LoginFrame())->edAlias->setText(QStringLiteral("B"));
        wizard->button(QWizard::FinishButton)->click();
        a.result = wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
        return a;
    });
    // Goes through the project manager, not through the tree or an action of the window. The
    // window has to answer the manager's event, open the wizard and update its node's caption.
    ServerProjectManager()->ShowServerProps(Registration(node));
    EXPECT_EQ(wizards, QStringList{QStringLiteral("Server Properties")});
    EXPECT_EQ(em->Model()->Caption(node), QLatin1String("B"));
    EXPECT_EQ(RegistryString(QStringLiteral("EnterpriseManager\\Servers281\\{A}"), QStringLiteral("Alias")), QLatin1String("B"));
}
