// The shell helpers without a database: the editor lookup, tree-node images, the cursors, the
// terminator texts, the delete-all question, and where the colour scheme is read from.
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeWidget>

#include "uMainMdiArea.h"

#include "KlrInterfaceStubs.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uEditorSettings.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"

namespace {

// Counts the cursor calls in place of acting on them, so a test can tell whether the helpers
// reached the connection.
class TCursorConnection : public TKLR_Connection {
public:
    int Waits = 0, Normals = 0;
    void WaitCursor() override { ++Waits; }
    void NormalCursor() override { ++Normals; }
};

// Gives the helpers a table that has names and nothing else of its own; the rest comes from the
// stub.
class TNamedTable : public klrstub::Stub_IKLR_Table {
public:
    QString GetName() override { return QStringLiteral("EMPLOYEE"); }
    QString GetQualifiedDelimitedName() override { return QStringLiteral("\"EMPLOYEE\""); }
};

}  // namespace

using ShellHelpers = ShellTest;

TEST_F(ShellHelpers, FindEditorFormMatchesKindNameAndConnectionExactly) {
    TfrmMain* m = MakeMain();
    // Neither is ever connected. They only serve to tell apart editors that belong to different
    // connections.
    TKLR_Connection one, other;
    auto* a = new FakeEditor(3, QStringLiteral("Employee"));
    a->SetConnection(&one);
    m->AddMDIChild(a);
    // Differs from the first editor in kind alone, so a lookup that ignored the kind could return
    // the wrong one.
    auto* b = new FakeEditor(4, QStringLiteral("Employee"));
    b->SetConnection(&one);
    m->AddMDIChild(b);
    EXPECT_EQ(FindEditorForm(&one, 3, QStringLiteral("Employee")), a);
    EXPECT_EQ(FindEditorForm(&one, 4, QStringLiteral("Employee")), b);
    // From here on each lookup changes one part of the key: the case of the name, then the
    // connection, then the kind. Each must find nothing.
    EXPECT_EQ(FindEditorForm(&one, 3, QStringLiteral("EMPLOYEE")), nullptr);
    EXPECT_EQ(FindEditorForm(&other, 3, QStringLiteral("Employee")), nullptr);
    EXPECT_EQ(FindEditorForm(&one, 5, QStringLiteral("Employee")), nullptr);
    // The editors hold a pointer to a connection that is local to this test, so they are deleted
    // before it goes out of scope.
    for (QMdiSubWindow* sub : m->mdiArea->subWindowList()) delete sub;
}

TEST_F(ShellHelpers, TreeNodesGetTheirImagesAndChildMark) {
    QTreeWidget tree;
    auto* node = new QTreeWidgetItem(&tree);
    EXPECT_EQ(SetTreeNodeImage(node, 148, true), node);
    // One image index fills the normal, selected and state roles, so the node looks the same in
    // each.
    EXPECT_EQ(node->data(0, KLR_ImageIndexRole).toInt(), 148);
    EXPECT_EQ(node->data(0, KLR_SelectedIndexRole).toInt(), 148);
    EXPECT_EQ(node->data(0, KLR_StateIndexRole).toInt(), 148);
    // The node has no children yet. ShowIndicator still draws the expander, so the user can open
    // it.
    EXPECT_EQ(node->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(ShellHelpers, TheWaitCursorIncludesTheCurrentConnectionsOwn) {
    // Clears what an earlier test may have left, because the check for no override cursor below
    // needs an empty cursor stack.
    EndWaitCursor();
    KLR_SetCurrentConnection(nullptr);
    StartWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    TCursorConnection c;
    KLR_SetCurrentConnection(&c);
    StartWaitCursor();
    EndWaitCursor();
    // The connection is a local object, so it must stop being the current one before the test
    // ends.
    KLR_SetCurrentConnection(nullptr);
    EXPECT_EQ(c.Waits, 1);
    EXPECT_EQ(c.Normals, 1);
}

TEST_F(ShellHelpers, TerminatorTextsFollowTheTerminator) {
    SetStatementTerminator(QStringLiteral("!!"));
    EXPECT_EQ(cTerm, QStringLiteral("!!"));
    // Each SET TERM is closed by the terminator in force at that moment: switching to !! ends with
    // ;, and switching back ends with !!.
    EXPECT_EQ(cSetTerm, QStringLiteral("SET TERM !! ;"));
    EXPECT_EQ(cResetTerm, QStringLiteral("SET TERM ; !!"));
}

TEST_F(ShellHelpers, DeleteAllRowsDoesNothingUnlessTheAnswerIsYes) {
    TKLR_Connection noLibrary;  // any statement made on it would raise
    TNamedTable table;
    for (int answer : {mrNo, mrCancel}) {
        prompter.Push(answer);
        EXPECT_NO_THROW(DeleteAllRows(&noLibrary, &table));
    }
    // Two calls, two requests: each call asked its question and showed no result message after it.
    // Being an ASSERT, it also guards the indexing below.
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
    EXPECT_TRUE(prompter.Requests()[0].text.startsWith(QStringLiteral("This will delete all data in the table")));
}

TEST_F(ShellHelpers, QuickBrowseOrderingIsEmptyWhenSwitchedOff) {
    TfrmMain* m = MakeMain();
    TNamedTable table;
    // The setting is switched off first, so the result is empty whatever key the table might have.
    m->Settings->SettingByName(QStringLiteral("NavQuickBrowseByPK")).SetAsBoolean(false);
    EXPECT_EQ(GetQuickBrowseOrderBy(&table), QString());
}

TEST_F(ShellHelpers, TheColourSchemeIsKeptBelowTheSettingsRoot) {
    EXPECT_EQ(KLR_EDITORS_REGKEY, KLR_REGISTRY_ROOT + QStringLiteral("\\Editors"));
    TfrmMain* m = MakeMain();
    WriteColorScheme(QByteArray("scheme"));
    KRegistry reg(Registry());
    // The same key directly at the top must not exist, which would be the result if the root were
    // left out of the path.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Editors")));
    ASSERT_TRUE(reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + QStringLiteral("\\Editors")));
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("ColorScheme1.0")), QByteArray("scheme"));
    Q_UNUSED(m);
}
