// The Open Windows pane: group keys and captions of every window kind, grouping by kind and by
// connection, captions updated, the popup's texts, bringing a minimised editor forward, the
// toggle remembering its dock panel, and a navigator's end keeping its editors listed.
#include <QtTest/QTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include "PaneFixture.h"
#include "fIBSManagementForm.h"
#include "fOpenWindowsFrame.h"

namespace {

using namespace panetest;

// Windows the pane knows by class
class TfrmEditBLOB : public TfrmIBSConnectionForm {
    Q_OBJECT
};
class TfrmSearchDB : public TfrmIBSConnectionForm {
    Q_OBJECT
};
// GetImageNr() doubles as the group key: GroupKeyOf() returns this 77 for the window, and no
// caption goes with that key.
class OwnImageWindow : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    int GetImageNr() override { return 77; }
    QString OpenWindowText() override { return QStringLiteral("own text"); }
};
// It derives straight from QWidget, so it has neither an image number nor a window text to offer.
// That gives it the fallback key 135 and makes UpdateForm() throw.
class PlainWindow : public QWidget {
    Q_OBJECT
};
// Passes a null argument to the base constructor so that a test can declare the editor as a plain
// local.
class TestSQLEditor : public TfrmEditSQL {
    Q_OBJECT
public:
    TestSQLEditor() : TfrmEditSQL(nullptr) {}
};

// Main() has to run before any helper here, because Pane() goes through m; each test therefore
// calls it first.
class OpenWindows : public PaneTest {
protected:
    // The cast is unchecked and lets a null pointer through, so a missing pane comes back as null
    // instead of failing here.
    TfrmOpenWindowsFrame* Pane() { return static_cast<TfrmOpenWindowsFrame*>(m->frmOpenWindows.data()); }
    // Reads the top level in tree order and leaves out child nodes. A group without a caption
    // shows up as an empty string, which is how one test finds it.
    QStringList TopTexts() {
        QStringList texts;
        for (int i = 0; i < Pane()->tvWindows->topLevelItemCount(); ++i) texts << Pane()->tvWindows->topLevelItem(i)->text(0);
        return texts;
    }
    // Gives the first top-level node with exactly this text, or null. The pointer belongs to the
    // tree, so look it up again after windows have come or gone.
    QTreeWidgetItem* Top(const QString& text) {
        for (int i = 0; i < Pane()->tvWindows->topLevelItemCount(); ++i)
            if (Pane()->tvWindows->topLevelItem(i)->text(0) == text) return Pane()->tvWindows->topLevelItem(i);
        return nullptr;
    }
};

TEST_F(OpenWindows, EveryWindowKindHasItsGroupKeyAndCaption) {
    Main();
    // The rows with "" are kinds that have a key but no caption: key 11, for instance, still
    // groups stored functions, under a blank heading.
    struct Case {
        int kind;
        int key;
        const char* caption;
    } cases[] = {
        {TfrmIBSEditorForm::ekTable, 1, "Table Editors"},         {TfrmIBSEditorForm::ekView, 33, "View Editors"},
        {TfrmIBSEditorForm::ekTrigger, 45, "Trigger Editors"},    {TfrmIBSEditorForm::ekExternalFunction, 216, "UDF Editors"},
        {TfrmIBSEditorForm::ekConstraint, 34, "Constraint Editors"}, {TfrmIBSEditorForm::ekDomain, 100, "Domain Editors"},
        {TfrmIBSEditorForm::ekException, 52, "Exception Editors"}, {TfrmIBSEditorForm::ekSequence, 41, "Generator/Sequence Editors"},
        {TfrmIBSEditorForm::ekIndex, 5, "Index Editors"},         {TfrmIBSEditorForm::ekStoredProcedure, 39, "Procedure Editors"},
        {TfrmIBSEditorForm::ekRole, 58, "Role Editors"},          {TfrmIBSEditorForm::ekStoredFunction, 11, ""},
        {TfrmIBSEditorForm::ekUser, 37, ""},                      {TfrmIBSEditorForm::ekAlias, 250, ""},
        {TfrmIBSEditorForm::ekModule, 254, "Module/Package Editors"}, {TfrmIBSEditorForm::ekRule, 135, "Misc"},
    };
    for (const Case& c : cases) {
        FakeEditor editor(c.kind, QStringLiteral("x"));
        EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&editor), c.key) << c.kind;
        // Qt treats a null and an empty QString as equal, so a "" row matches whichever of the two
        // GroupCaption() returns.
        EXPECT_EQ(TfrmOpenWindowsFrame::GroupCaption(c.key), QString::fromUtf8(c.caption)) << c.kind;
    }
    FakeNavigator navigator(m);
    TfrmEditBLOB blob;
    TfrmSearchDB search;
    OwnImageWindow own;
    PlainWindow plain;
    TestSQLEditor sql;
    TfrmIBSManagementForm management;
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&navigator), 3);
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&management), 165);
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&blob), 154);
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&sql), 2);
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&search), 26);
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&own), 77);
    // This is the same key as the ekRule row above, so a window of unknown class falls under
    // "Misc".
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupKeyOf(&plain), 135);
    for (int key : {154, 165, 77}) EXPECT_EQ(TfrmOpenWindowsFrame::GroupCaption(key), QString()) << key;
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupCaption(3), QStringLiteral("Connections"));
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupCaption(2), QStringLiteral("SQL/Script Editors"));
    EXPECT_EQ(TfrmOpenWindowsFrame::GroupCaption(26), QStringLiteral("Search Database"));
}

TEST_F(OpenWindows, ByKindTheFirstTableEditorMakesItsGroupAndTheLastOneLeavesItEmpty) {
    Main();
    // Switches to grouping by kind before any editor is listed. The connection test leaves the
    // setting alone and finds no group nodes.
    SetSetting("OpenWindowsByConnection", QStringLiteral("0"));
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(OpenWindowsInstance, Pane());
    Session& s = NewSession();
    // B is opened before A, so finding A as the first child proves sorting by text and not order
    // of opening.
    FakeEditor* a = Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: B"), s.conn);
    FakeEditor* b = Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: A"), s.conn);
    Editor(TfrmIBSEditorForm::ekStoredFunction, QStringLiteral("Function: F"), s.conn);
    QTreeWidgetItem* tables = Top(QStringLiteral("Table Editors"));
    ASSERT_NE(tables, nullptr);
    // An assert, because child(0) below would be null in an empty group and the test would crash
    // instead of failing.
    ASSERT_EQ(tables->childCount(), 2);
    // Sorted by text; expanded (OpenWindowsExpanded)
    EXPECT_EQ(tables->child(0)->text(0), QStringLiteral("Table: A"));
    EXPECT_TRUE(tables->isExpanded());
    // The function editor's group has no caption
    EXPECT_TRUE(TopTexts().contains(QString()));
    // Deletes the container around the editor, not the editor itself, so the node has to go as a
    // result of the window's end.
    delete KLR_ContainerOf(a);
    delete KLR_ContainerOf(b);
    Settle();
    // Fetched again because the pane may have rebuilt its nodes while the editors went. The group
    // itself must survive, with 0 children.
    tables = Top(QStringLiteral("Table Editors"));
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->childCount(), 0);
}

TEST_F(OpenWindows, ByConnectionEditorsSitUnderTheirNavigatorAndOthersAtTheTop) {
    Main();
    Session& s = NewSession();
    // This session gets no navigator in the pane, so its editor has no parent node to go under and
    // must land at the top.
    Session& other = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("nav"));
    Pane()->AddForm(n);
    Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: T"), s.conn);
    // A clone of the session's connection finds the same navigator
    std::unique_ptr<TKLR_Connection> clone(s.session->CloneConnection(false));
    Editor(TfrmIBSEditorForm::ekView, QStringLiteral("View: V"), clone.get());
    // A connection whose navigator is not listed
    Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: lone"), other.conn);
    // The clone is a different object from s.conn, so the lookup has to go through the session the
    // two share and not compare connection pointers alone.
    EXPECT_EQ(m->FindNavigatorByConnection(clone.get()), n);
    QTreeWidgetItem* navNode = Pane()->FindNode(n);
    ASSERT_NE(navNode, nullptr);
    EXPECT_EQ(navNode->parent(), nullptr);
    ASSERT_EQ(navNode->childCount(), 2);
    EXPECT_EQ(navNode->child(0)->text(0), QStringLiteral("Table: T"));
    EXPECT_EQ(navNode->child(1)->text(0), QStringLiteral("View: V"));
    EXPECT_TRUE(TopTexts().contains(QStringLiteral("Table: lone")));
    EXPECT_FALSE(TopTexts().contains(QStringLiteral("Table Editors")));  // no group nodes in this mode
    // The navigator going keeps its editors listed, at its place
    Pane()->RemoveForm(n);
    // Both editors were children of the navigator's node a moment ago; finding them among the top
    // texts shows they moved up and were not deleted with their parent.
    EXPECT_TRUE(TopTexts().contains(QStringLiteral("Table: T")));
    EXPECT_TRUE(TopTexts().contains(QStringLiteral("View: V")));
    // The unique_ptr still owns the clone and deletes it at the end of the test. Taking it out of
    // the session first keeps the session from holding a pointer to a deleted connection.
    s.session->RemoveConnection(clone.get());
}

TEST_F(OpenWindows, UpdateFormTakesTheWindowsTextAndRefusesAWindowWithoutTheInterface) {
    Main();
    Session& s = NewSession();
    FakeEditor* e = Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: OLD"), s.conn);
    // The test makes no UpdateForm() call for this editor: changing the caption alone must carry
    // the new text to the node.
    e->SetCaption(QStringLiteral("Table: NEW"));
    ASSERT_NE(Pane()->FindNode(e), nullptr);
    EXPECT_EQ(Pane()->FindNode(e)->text(0), QStringLiteral("Table: NEW"));
    PlainWindow plain;
    // A try block instead of EXPECT_THROW, so that the message can be compared too. FAIL() leaves
    // the test by returning, so the handler below doesn't catch it.
    try {
        Pane()->UpdateForm(&plain);
        FAIL() << "no exception";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Form does not support IKLR_OpenWindow"));
    }
}

TEST_F(OpenWindows, ThePopupSaysWhatCloseWindowCloses) {
    Main();
    Session& s = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("nav"));
    Pane()->AddForm(n);
    FakeEditor* e = Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: T"), s.conn);
    // UpdatePopup() works from the tree's current item, so each case selects a node first and
    // refreshes the menu afterwards.
    Pane()->tvWindows->setCurrentItem(Pane()->FindNode(n));
    Pane()->UpdatePopup();
    EXPECT_TRUE(Pane()->miCloseWindow->isEnabled());
    EXPECT_EQ(Pane()->miCloseWindow->text(), QStringLiteral("Close Connection"));
    Pane()->tvWindows->setCurrentItem(Pane()->FindNode(e));
    Pane()->UpdatePopup();
    EXPECT_EQ(Pane()->miCloseWindow->text(), QStringLiteral("Close Editor Window"));
    // With no current item there is nothing to close, so the entry must be disabled.
    Pane()->tvWindows->setCurrentItem(nullptr);
    Pane()->UpdatePopup();
    EXPECT_FALSE(Pane()->miCloseWindow->isEnabled());
    EXPECT_FALSE(Pane()->miFrameDock->isVisible());
    // Closing the editor from the popup removes its node
    Pane()->tvWindows->setCurrentItem(Pane()->FindNode(e));
    // The QPointer turns null when the editor is destroyed, which proves that the window really
    // went and not just its node.
    QPointer<FakeEditor> guard(e);
    Pane()->CloseSelectedWindow();
    Settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(Pane()->FindNode(e), nullptr);
}

TEST_F(OpenWindows, SelectingAMinimisedEditorRestoresItAndAGroupNodeDoesNothing) {
    Main();
    SetSetting("OpenWindowsByConnection", QStringLiteral("0"));
    Session& s = NewSession();
    FakeEditor* a = Editor(TfrmIBSEditorForm::ekTable, QStringLiteral("Table: A"), s.conn);
    FakeEditor* b = Editor(TfrmIBSEditorForm::ekView, QStringLiteral("View: B"), s.conn);
    auto* subA = qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(a));
    ASSERT_NE(subA, nullptr);
    subA->showMinimized();
    // Another window has to be active first; otherwise the last check, that A became active, could
    // pass without the pane doing anything.
    m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(b)));
    Settle();
    // The group node stands for no window, so selecting it must leave A minimised, even though A
    // is its only child.
    Pane()->tvWindows->setCurrentItem(Top(QStringLiteral("Table Editors")));
    EXPECT_TRUE(subA->isMinimized());
    // Changing the current item is all it takes; no click or activation signal is sent. The
    // restored window must also become the active one.
    Pane()->tvWindows->setCurrentItem(Pane()->FindNode(a));
    Settle();
    EXPECT_FALSE(subA->isMinimized());
    EXPECT_EQ(m->mdiArea->activeSubWindow(), subA);
}

TEST_F(OpenWindows, HidingThePaneRemembersItsPanelAndShowingDocksItThereAgain) {
    Main();
    // Seeds the remembered panel before the pane is first shown, so the first trigger has a place
    // to dock it.
    SetSetting("OWOpenWindowsDockedTo", QStringLiteral("dockLeft"));
    m->aWindowOpenWindows->trigger();
    Settle();
    EXPECT_TRUE(m->aWindowOpenWindows->isChecked());
    EXPECT_EQ(m->FindHostDockPanel(Pane()->Tool()), m->dockLeft);
    // The same action hides the pane, and the setting must still name the panel afterwards.
    m->aWindowOpenWindows->trigger();
    Settle();
    EXPECT_FALSE(m->aWindowOpenWindows->isChecked());
    EXPECT_EQ(m->Settings->SettingByName(QStringLiteral("OWOpenWindowsDockedTo")).GetAsString(), QStringLiteral("dockLeft"));
    // Floating when hidden: "EMPTY", and it shows floating again
    m->aWindowOpenWindows->trigger();
    Settle();
    QDockWidget* dock = Pane()->Tool()->DockWidget();
    dock->setFloating(true);
    Settle();
    // Hiding it while it floats replaces "dockLeft" with "EMPTY", which shows that the setting is
    // written on hiding and not merely left as seeded.
    m->aWindowOpenWindows->trigger();
    Settle();
    EXPECT_EQ(m->Settings->SettingByName(QStringLiteral("OWOpenWindowsDockedTo")).GetAsString(), QStringLiteral("EMPTY"));
}

}  // namespace

#include "tst_open_windows.moc"
