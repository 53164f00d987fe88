// The catalog panes over catalogs in the test's own folders: the item dialog's OK rule, new and
// edited items that survive a reload, group names refused, drags onto groups (never into
// themselves), deleting with the confirmation's identifiers, "Run Item", the shared tab, and a
// shared folder gone meanwhile.
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>

#include "PaneFixture.h"
#include "fCatalogCodeFrame.h"
#include "fCatalogSQLFrame.h"
#include "fCatalogTreeFrame.h"
#include "fEditCatalogItem.h"
#include "uDSAMessage.h"
#include "uSyntaxEditor.h"

namespace {

using namespace panetest;

// Each test drives one pane through its public commands and answers the dialogs through the
// prompter. Results are mostly checked after Reload, so they come from the catalog files and not
// from the tree in memory.
class CatalogPanes : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        // Freed after the base class has set up, so that catalogs kept from an earlier test are
        // not used with this test's folders.
        CATALOG_FreeManager();
    }
    void TearDown() override {
        // The pane shows a catalog belonging to the manager, so it has to go before the manager is
        // freed below.
        delete pane;
        // A test may have installed a lambda that refers to its local variables, which no longer
        // exist here.
        KLR_SetSQLEditorCreator(nullptr);
        PaneTest::TearDown();
        CATALOG_FreeManager();
    }
    TfrmCatalogSQLFrame* SqlPane() {
        Main();
        pane = KLR_CreateForm<TfrmCatalogSQLFrame>(nullptr);
        return static_cast<TfrmCatalogSQLFrame*>(pane.data());
    }
    // Asks the tree each time, so after a tab change it is the catalog now shown, personal or
    // shared.
    TCatalog* Catalog() { return pane->frmTree->Catalog(); }
    // The item dialog answers with these values (OK), or is cancelled
    void AnswerDialog(const QString& name, const QString& group, const QString& text) {
        // Arguments are captured by value because the handler runs later, after AnswerDialog has
        // returned. It stays installed and answers each later dialog the same way until it is
        // replaced or removed.
        prompter.SetHandler([=, this](const KPromptRequest& r) {
            KPromptAnswer a;
            auto* d = qobject_cast<TfrmEditCatalogItem*>(r.dialog);
            // Any other prompt gets its own default answer.
            if (!d) {
                a.result = r.defaultResult;
                return a;
            }
            d->edName->setText(name);
            // Read before the group box is changed below, so it holds what the pane itself had
            // chosen.
            preselected = d->cbGroup->currentText();
            // "*" keeps the group the dialog came with
            if (group != QLatin1String("*"))
                d->cbGroup->setCurrentIndex(group.isEmpty() ? 0 : d->cbGroup->findText(group, Qt::MatchEndsWith));
            d->memText->setText(text);
            // Follows the button as a user would have to: a name the dialog does not accept ends
            // as Cancel, and no item is made.
            a.result = d->btnOK->isEnabled() ? mrOk : mrCancel;
            return a;
        });
    }
    // Searches all levels and returns the first exact match, or null. Entries looked up this way
    // need distinct names within a test.
    QTreeWidgetItem* Node(const QString& text) {
        const QList<QTreeWidgetItem*> found = pane->frmTree->tvCatalog->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Returns null when the name was refused, since no node with that name is found then. The
    // tests rely on this to check a refusal.
    TCatalogGroupItem* NewGroup(const QString& name) {
        prompter.Push(mrOk, name);
        pane->NewGroup();
        return dynamic_cast<TCatalogGroupItem*>(TfrmCatalogTreeFrame::NodeEntry(Node(name)));
    }
    // The catalog read from its files again
    void Reload() {
        // The tests look nodes and entries up again after this instead of going on with pointers
        // from before.
        Catalog()->ReloadItems();
        Settle();
    }
    QPointer<TfrmCatalogFrame> pane;
    QString preselected;
};

TEST_F(CatalogPanes, TheItemDialogsOKWaitsForANameOtherThanNewItemLetterCaseCounting) {
    Main();
    KModalDialog<TfrmEditCatalogItem> d(KLR_CreateForm<TfrmEditCatalogItem>(nullptr));
    d->SetValues(nullptr, TCatalogItemValues{TfrmEditCatalogItem::NewItemName, nullptr, {}});
    EXPECT_EQ(d->edName->maxLength(), 64);
    // "<New Item>" passes because only the exact spelling of the placeholder is refused. Blanks
    // alone count as no name, and the placeholder is tried again at the end, after accepted names
    // have enabled the button.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"<new item>", false}, {"<New Item>", true}, {"select all", true}, {"   ", false}, {"<new item>", false}};
    for (const auto& c : cases) {
        d->edName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(d->btnOK->isEnabled(), c.ok) << c.name;
    }
    // The group box: "no group" first; Delete clears the choice, which is no group
    EXPECT_EQ(d->cbGroup->itemText(0), QStringLiteral("(none)"));
    // Index -1 differs from "(none)" at index 0, yet both must give a null group.
    QTest::keyClick(d->cbGroup, Qt::Key_Delete);
    EXPECT_EQ(d->cbGroup->currentIndex(), -1);
    EXPECT_EQ(d->Values().Group, nullptr);
}

TEST_F(CatalogPanes, ANewItemInAGroupAndAnEditedOneSurviveAReloadWithNonAsciiNames) {
    SqlPane();
    TCatalogGroupItem* group = NewGroup(QStringLiteral("Ärger «quotes»"));
    ASSERT_NE(group, nullptr);
    pane->frmTree->SelectNode(Node(group->Name()));
    // The quotes, umlauts and line break have to come back unchanged from the catalog file.
    AnswerDialog(QStringLiteral("Straße 'x'"), QStringLiteral("*"), QStringLiteral("select 1\nfrom rdb$database"));
    pane->NewItem(QStringLiteral("select 1"));
    EXPECT_EQ(preselected, group->Name());
    // The selected group is preselected and kept
    QTreeWidgetItem* node = Node(QStringLiteral("Straße 'x'"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), Node(group->Name()));
    EXPECT_EQ(prompter.Requests().back().title, QStringLiteral("New SQL Catalog Item..."));
    Reload();
    node = Node(QStringLiteral("Straße 'x'"));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->parent(), nullptr);
    EXPECT_EQ(node->parent()->text(0), QStringLiteral("Ärger «quotes»"));
    auto* item = dynamic_cast<TCatalogCodeItem*>(TfrmCatalogTreeFrame::NodeEntry(node));
    // The text is kept as one entry per line, without the line break.
    EXPECT_EQ(item->Lines, (QStringList{QStringLiteral("select 1"), QStringLiteral("from rdb$database")}));
    // Edited out of the group, under a new name
    pane->frmTree->SelectNode(node);
    // The empty group selects "(none)", so the item moves to the top level in the same step as it
    // is renamed.
    AnswerDialog(QStringLiteral("renamed ü"), QString(), QStringLiteral("select 2"));
    pane->EditItem();
    EXPECT_EQ(prompter.Requests().back().title, QStringLiteral("Edit SQL Catalog Item..."));
    Reload();
    node = Node(QStringLiteral("renamed ü"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), nullptr);
    pane->frmTree->SelectNode(node);
    Settle();
    EXPECT_EQ(pane->memPreview->text(), QStringLiteral("select 2"));
    // A cancelled dialog changes nothing
    prompter.SetHandler(nullptr);
    // With the handler gone, the queued Cancel answers the dialog.
    prompter.Push(mrCancel);
    pane->EditItem();
    EXPECT_NE(Node(QStringLiteral("renamed ü")), nullptr);
}

TEST_F(CatalogPanes, GroupNamesWithTheSeparatorOrBlankAreRefusedOnRenameToo) {
    SqlPane();
    EXPECT_EQ(NewGroup(QStringLiteral("a|b")), nullptr);
    EXPECT_EQ(prompter.Requests().back().type, mtError);
    EXPECT_EQ(Catalog()->GetTreeItemCount(), 0);
    TCatalogGroupItem* g = NewGroup(QStringLiteral("plain"));
    ASSERT_NE(g, nullptr);
    pane->frmTree->SelectNode(Node(QStringLiteral("plain")));
    // g stays usable throughout the loop because the catalog is not reloaded until after it.
    for (const QString& bad : {QStringLiteral("x|y"), QStringLiteral("   "), QString()}) {
        prompter.Push(mrOk, bad);
        pane->RenameGroup();
        EXPECT_EQ(g->Name(), QStringLiteral("plain")) << bad.toStdString();
    }
    Reload();
    ASSERT_EQ(Catalog()->GetTreeItemCount(), 1);
    EXPECT_EQ(Catalog()->GetTreeItem(0)->Name(), QStringLiteral("plain"));
    // A "y" node would mean that "x|y" had been written and split at the separator on reading.
    EXPECT_EQ(Node(QStringLiteral("y")), nullptr);
    // The group is not selected again after the reload, so this rename also depends on the
    // selection staying on "plain".
    prompter.Push(mrOk, QStringLiteral("better"));
    pane->RenameGroup();
    Reload();
    EXPECT_NE(Node(QStringLiteral("better")), nullptr);
}

TEST_F(CatalogPanes, DragsMoveEntriesIntoGroupsButNeverAGroupIntoItself) {
    SqlPane();
    TCatalogGroupItem* a = NewGroup(QStringLiteral("A"));
    TCatalogGroupItem* b = NewGroup(QStringLiteral("B"));
    AnswerDialog(QStringLiteral("item"), QString(), QStringLiteral("select 3"));
    pane->frmTree->SelectNode(nullptr);
    pane->NewItem();
    AnswerDialog(QStringLiteral("other"), QString(), QStringLiteral("select 4"));
    pane->NewItem();
    TfrmCatalogTreeFrame* tree = pane->frmTree;
    TCatalogItem* item = TfrmCatalogTreeFrame::NodeEntry(Node(QStringLiteral("item")));
    // On an item or on empty space: nothing
    EXPECT_FALSE(tree->DropEntryOn(item, Node(QStringLiteral("other"))));
    EXPECT_FALSE(tree->DropEntryOn(item, nullptr));
    // B into A, then the item into B
    EXPECT_TRUE(tree->DropEntryOn(b, Node(QStringLiteral("A"))));
    // The tree is now A, in it B, in it the item.
    EXPECT_TRUE(tree->DropEntryOn(item, Node(QStringLiteral("B"))));
    // A onto itself or onto B inside it: refused while dragging and on the drop
    for (const char* target : {"A", "B"}) {
        // The first call is the test made while dragging, the second the drop itself, which must
        // refuse on its own. Accepting A into B would make each the other's ancestor and cut both
        // off from the top level.
        EXPECT_FALSE(TfrmCatalogTreeFrame::CanDropOn(a, Node(QLatin1String(target)))) << target;
        EXPECT_FALSE(tree->DropEntryOn(a, Node(QLatin1String(target)))) << target;
    }
    Reload();
    QTreeWidgetItem* itemNode = Node(QStringLiteral("item"));
    ASSERT_NE(itemNode, nullptr);
    ASSERT_NE(itemNode->parent(), nullptr);
    EXPECT_EQ(itemNode->parent()->text(0), QStringLiteral("B"));
    ASSERT_NE(itemNode->parent()->parent(), nullptr);
    // Both levels of nesting must survive the files, not just the direct parent.
    EXPECT_EQ(itemNode->parent()->parent()->text(0), QStringLiteral("A"));
    EXPECT_EQ(Node(QStringLiteral("A"))->parent(), nullptr);
    EXPECT_EQ(Node(QStringLiteral("other"))->parent(), nullptr);
}

TEST_F(CatalogPanes, DeletingAskedUnderItsIdentifierAndNoKeepsEverything) {
    SqlPane();
    NewGroup(QStringLiteral("G"));
    pane->frmTree->SelectNode(Node(QStringLiteral("G")));
    AnswerDialog(QStringLiteral("inside"), QStringLiteral("G"), QStringLiteral("select 5"));
    pane->NewItem();
    // The handler would give confirmations their default answer, so it is removed before answers
    // are queued.
    prompter.SetHandler(nullptr);
    // A group with items: the note, then No
    pane->frmTree->SelectNode(Node(QStringLiteral("G")));
    prompter.Push(mrNo);
    pane->DeleteSelection(QStringLiteral("button"));
    EXPECT_TRUE(prompter.Requests().back().text.startsWith(QStringLiteral("The group holds items")));
    EXPECT_EQ(prompter.Requests().back().type, mtWarning);
    Reload();
    EXPECT_NE(Node(QStringLiteral("inside")), nullptr);
    // The Delete key on the item: Yes, not to be asked again, under the keyboard identifier
    pane->frmTree->SelectNode(Node(QStringLiteral("inside")));
    prompter.Push(mrYes, QString(), true);
    QTest::keyClick(pane->frmTree->tvCatalog, Qt::Key_Delete);
    EXPECT_TRUE(prompter.Requests().back().text.contains(QStringLiteral("\"inside\"")));
    // The choice is stored per identifier. Only the keyboard one is silenced, so the deletion by
    // button below still asks and uses up its queued Yes.
    EXPECT_TRUE(DSAIsSuppressed(QStringLiteral("catalog.sql.item.delete.keyboard"), mrNo));
    EXPECT_FALSE(DSAIsSuppressed(QStringLiteral("catalog.sql.item.delete.button"), mrNo));
    Reload();
    EXPECT_EQ(Node(QStringLiteral("inside")), nullptr);
    // The empty group without the note
    pane->frmTree->SelectNode(Node(QStringLiteral("G")));
    prompter.Push(mrYes);
    pane->DeleteSelection(QStringLiteral("button"));
    // The group's only item was deleted above, so the note about contents must be absent.
    EXPECT_FALSE(prompter.Requests().back().text.startsWith(QStringLiteral("The group holds items")));
    Reload();
    EXPECT_EQ(Catalog()->GetTreeItemCount(), 0);
}

TEST_F(CatalogPanes, RunItemNeedsAnActiveNavigatorAndOpensTheItemsText) {
    SqlPane();
    AnswerDialog(QStringLiteral("run me"), QString(), QStringLiteral("select 6\nfrom t"));
    pane->NewItem();
    pane->frmTree->SelectNode(Node(QStringLiteral("run me")));
    Settle();
    EXPECT_TRUE(pane->aEditItem->isEnabled());
    EXPECT_FALSE(pane->aRunItem->isEnabled());
    QStringList ran;
    // Records the lines only for a request that opens a statement without running it, so another
    // kind of request leaves the list empty. Null is returned because no editor is needed.
    KLR_SetSQLEditorCreator([&](const TSQLEditorRequest& r) -> TfrmEditSQL* {
        if (r.Opening == TSQLEditorOpening::Statement && !r.AutoRun)
            for (const QString& l : r.Lines) ran << l;
        return nullptr;
    });
    // Called directly, past the disabled action, to show that the command itself does nothing
    // without a navigator.
    pane->RunItem();
    EXPECT_TRUE(ran.isEmpty());
    Session& s = NewSession();
    Navigator(s, QStringLiteral("nav"));
    Settle();
    EXPECT_TRUE(pane->aRunItem->isEnabled());
    pane->RunItem();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("select 6"), QStringLiteral("from t")}));
    // The code pane has no run command
    KLR_InstallShellPanes();
    // Held apart from the fixture's pane, which still shows the SQL catalog.
    std::unique_ptr<TfrmCatalogCodeFrame> code(KLR_CreateForm<TfrmCatalogCodeFrame>(nullptr));
    EXPECT_EQ(code->GetTitle(), QStringLiteral("Code Catalog"));
    EXPECT_FALSE(code->miRunItem->isVisible());
    EXPECT_EQ(code->frmTree->Catalog()->ContentType(), cctCode);
}

TEST_F(CatalogPanes, TheSharedTabFollowsTheSettingAndAGoneShareLeavesThePersonalCatalogWorking) {
    SqlPane();
    EXPECT_EQ(pane->tsCatalogKind->count(), 1);
    // Pane, main window and manager are taken down in this order so that SqlPane below builds them
    // anew with the settings written in between.
    delete pane;
    m = nullptr;
    main.reset();
    CATALOG_FreeManager();
    // Shared catalogs in use, in a folder that is then removed
    const QString shared = home->Path() + QStringLiteral("/share ü");
    ASSERT_TRUE(QDir().mkpath(shared));
    WriteRegistryString(QStringLiteral("Catalogs"), QStringLiteral("CatalogUsedSharedCatalogs"), QStringLiteral("1"));
    WriteRegistryString(QStringLiteral("Catalogs"), QStringLiteral("CatalogSharedFolder"), shared);
    // No waiting for the missing folder, which would only slow the test down. The value is static
    // and outlives the manager, so it is set to 3000 again at the end.
    TCatalogManager::SetRetryTimeout(0);
    SqlPane();
    ASSERT_EQ(pane->tsCatalogKind->count(), 2);
    EXPECT_EQ(pane->tsCatalogKind->tabText(1), QStringLiteral("Shared"));
    pane->tsCatalogKind->setCurrentIndex(1);
    ASSERT_NE(Catalog(), nullptr);
    EXPECT_EQ(Catalog()->GetCatalogType(), ctShared);
    // Removed only once the shared catalog is on display, so the failure comes when the new group
    // is saved and not when the catalog is opened.
    ASSERT_TRUE(QDir(shared).removeRecursively());
    // Answers are used in the order they are queued: the name first, then the error message.
    prompter.Push(mrOk, QStringLiteral("shared group"));
    prompter.Push(mrOk);  // the error
    pane->NewGroup();
    EXPECT_EQ(prompter.Requests().back().type, mtError);
    // The group that could not be saved must not stay behind in the tree.
    EXPECT_EQ(Node(QStringLiteral("shared group")), nullptr);
    // Personal goes on working
    pane->tsCatalogKind->setCurrentIndex(0);
    EXPECT_NE(NewGroup(QStringLiteral("personal group")), nullptr);
    Reload();
    EXPECT_NE(Node(QStringLiteral("personal group")), nullptr);
    TCatalogManager::SetRetryTimeout(3000);
}

}  // namespace
