// The editor base window offscreen: registration with the main window's lists by kind, "Open
// Another Editor" following the open editors, the list entry's caption, FirstActivate, the close
// road of "Close Editor", and the toolbars' layout kept across a reopen.
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QToolButton>

#include "KlrGuiTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "ShellFixture.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"
#include "TestEditor.h"
#include "fMain.h"
#include "fNavigator.h"
#include "uModuleManager.h"
#include "uMainMdiArea.h"

using navtest::TTestEditor;

namespace {

// Starts at the second action: the first one in a list button's menu is not counted as an editor
// entry. A menu with three actions gives two captions, a menu with a single action or none gives
// an empty list. The button must have a menu, which ListedAnywhere checks before it calls.
QStringList Items(QToolButton* b) {
    QStringList r;
    const QList<QAction*> all = b->menu()->actions();
    for (int i = 1; i < all.size(); ++i) r << all[i]->text();
    return r;
}

// Counts entries, not editors: one editor that joins two lists adds 2. Zero therefore says that no
// button's menu below tbEditors holds an entry, whatever the kind of the editor.
int ListedAnywhere(TfrmMain* m) {
    int n = 0;
    for (QToolButton* b : m->tbEditors->findChildren<QToolButton*>())
        if (b->menu()) n += int(Items(b).size());
    return n;
}

class Editors : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m = MakeMain();
    }
    // The editor is made without an owner and handed to the main window as an MDI child. The
    // returned pointer does not notice when the editor is freed, so a test that looks at it after
    // Close holds it in a QPointer.
    TTestEditor* Open(int kind, const QString& name = QStringLiteral("DEPT")) {
        auto* e = KLR_CreateForm<TTestEditor>(nullptr, kind, name);
        m->AddMDIChild(e);
        return e;
    }
    // Closes the container around the editor, not the editor widget itself, and processes the
    // messages before it returns. Callers rely on this when they check right afterwards that a
    // QPointer is null or that a list is empty.
    static void Close(QWidget* editor) {
        KLR_ContainerOf(editor)->close();
        TfrmMain::ProcessMessages();
    }
    TfrmMain* m = nullptr;
};

}  // namespace

TEST_F(Editors, AnEditorOfKindZeroJoinsNoListAndLeavesOpenAnotherEditorOff) {
    TTestEditor* e = Open(TfrmIBSEditorForm::ekNone);
    EXPECT_EQ(ListedAnywhere(m), 0);
    EXPECT_FALSE(m->miOpenAnotherEditor->isEnabled());
    // A later caption must not bring the editor into a list either. The caption has the "kind:
    // name" form that gives a listed editor its entry, so kind zero alone keeps it out.
    e->SetCaption(QStringLiteral("Nothing: X"));
    EXPECT_EQ(ListedAnywhere(m), 0);
    Close(e);
}

TEST_F(Editors, OpenAnotherEditorIsOffAfterTheLastEditorAndOnAfterOneOfTwo) {
    // QPointers, because both editors are freed during the test: the pointers turn null by
    // themselves, which the checks after Close ask for.
    QPointer<TTestEditor> a = Open(TfrmIBSEditorForm::ekTable, QStringLiteral("A"));
    EXPECT_TRUE(m->miOpenAnotherEditor->isEnabled());
    QPointer<TTestEditor> b = Open(TfrmIBSEditorForm::ekSQL, QStringLiteral("B"));
    EXPECT_EQ(Items(m->btnTable).size(), 1);
    // Kind 1 joins both the SQL and the script lists
    EXPECT_EQ(Items(m->btnSQL).size(), 1);
    EXPECT_EQ(Items(m->btnScript).size(), 1);
    Close(a);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(m->miOpenAnotherEditor->isEnabled());
    EXPECT_TRUE(Items(m->btnTable).isEmpty());
    // The menu item asks the active editor for another one
    m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(b)));
    // Called on the editor itself; OtherEditors counts the requests that reached the test editor,
    // so 1 means one request and no second one through the activation above.
    b->OpenAnotherEditor();
    EXPECT_EQ(b->OtherEditors, 1);
    Close(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(m->miOpenAnotherEditor->isEnabled());
    EXPECT_EQ(ListedAnywhere(m), 0);
}

// The entry is what follows the first colon with a blank behind it, trimmed at both ends. "Table:
// EMPLOYEE: X  " gives "EMPLOYEE: X", as the second colon stays. "1:local:employee.fdb:1" has
// colons but no blank after one, so it stays whole.
TEST_F(Editors, TheListEntryIsTheCaptionAfterTheFirstColonAndBlank) {
    TTestEditor* e = Open(TfrmIBSEditorForm::ekTable);
    struct Case {
        QString caption, entry;
    } const cases[] = {
        {QStringLiteral("Table Editor: 1:local:employee.fdb:1 - DEPT"), QStringLiteral("1:local:employee.fdb:1 - DEPT")},
        {QStringLiteral("Table: EMPLOYEE: X  "), QStringLiteral("EMPLOYEE: X")},
        {QStringLiteral("1:local:employee.fdb:1"), QStringLiteral("1:local:employee.fdb:1")},
        {QStringLiteral("Table:  \u00dcn\u00efc\u00f8d\u00e9's "), QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9's")},
    };
    for (const Case& c : cases) {
        e->SetCaption(c.caption);
        // The editor keeps the caption as set, trailing blanks included; the shortening concerns
        // the list entry alone.
        EXPECT_EQ(e->GetCaption(), c.caption);
        // The whole list is compared, so a new caption must replace the old entry. An entry added
        // beside it would fail from the second case on.
        EXPECT_EQ(Items(m->btnTable), QStringList{c.entry}) << c.caption.toStdString();
    }
    Close(e);
}

TEST_F(Editors, FirstActivateRunsOnceOverManyActivationsAndNeverWithoutOne) {
    TTestEditor* a = Open(TfrmIBSEditorForm::ekTable, QStringLiteral("A"));
    TTestEditor* b = Open(TfrmIBSEditorForm::ekView, QStringLiteral("B"));
    TTestEditor* never = Open(TfrmIBSEditorForm::ekIndex, QStringLiteral("C"));
    never->FormActivate();  // the sub-windows' activations below must not reach it again
    // Taken after the direct FormActivate, so the comparison below shows whether the switching
    // between a and b reached this third editor.
    const int neverBefore = never->FirstActivations;
    // Never activated yet
    TTestEditor* idle = KLR_CreateForm<TTestEditor>(nullptr, TfrmIBSEditorForm::ekRole, QStringLiteral("D"));
    // Every round activates a through its sub-window and again directly, so five rounds give it at
    // least five calls of FormActivate, while FirstActivations must stay at 1.
    for (int i = 0; i < 5; ++i) {
        m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(a)));
        m->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(b)));
        a->FormActivate();
        TfrmMain::ProcessMessages();
    }
    EXPECT_EQ(a->FirstActivations, 1);
    EXPECT_EQ(b->FirstActivations, 1);
    EXPECT_TRUE(a->FirstActivated());
    EXPECT_EQ(never->FirstActivations, neverBefore);
    EXPECT_EQ(idle->FirstActivations, 0);
    EXPECT_FALSE(idle->FirstActivated());
    // This editor was not given to AddMDIChild, so the test deletes it itself instead of closing a
    // container.
    delete idle;
    for (QWidget* e : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(never)}) Close(e);
}

TEST_F(Editors, CloseEditorClosesThroughTheNormalCloseWhichTheEditorMayRefuse) {
    QPointer<TTestEditor> e = Open(TfrmIBSEditorForm::ekTable);
    // value(0) answers null for an empty list, so a missing default action fails the assertion
    // instead of reading past the end.
    ASSERT_EQ(e->aDefaultActions()->Actions().value(0), e->aCloseEditor);
    EXPECT_EQ(e->aCloseEditor->text(), QStringLiteral("Close Editor"));
    e->Refuse = true;
    e->aCloseEditor->trigger();
    TfrmMain::ProcessMessages();
    // Fatal, because the lines below go on using the editor that must have survived the refused
    // close.
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(e->CloseQueries, 1);
    EXPECT_EQ(Items(m->btnTable).size(), 1);
    e->Refuse = false;
    e->aCloseEditor->trigger();
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(e.isNull());
    EXPECT_TRUE(Items(m->btnTable).isEmpty());
    // An editor outside the MDI area frees itself too
    QPointer<TTestEditor> alone = KLR_CreateForm<TTestEditor>(nullptr, TfrmIBSEditorForm::ekView);
    alone->aCloseEditor->trigger();
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(alone.isNull());
}

TEST_F(Editors, TheToolbarsKeepTheirLayoutBelowToolbars2KAcrossAReopen) {
    TTestEditor* e = Open(TfrmIBSEditorForm::ekTable);
    EXPECT_EQ(e->ToolbarsKeyName(), QStringLiteral("TestEditorEditor"));
    // The left area differs from the top area that the damaged value falls back to at the end, so
    // a restored layout can't be mistaken for the default one.
    e->InnerWindow()->addToolBar(Qt::LeftToolBarArea, e->tbEditor);
    EXPECT_EQ(e->InnerWindow()->toolBarArea(e->tbEditor), Qt::LeftToolBarArea);
    // The close is what stores the layout: the value is looked up in the registry right after it,
    // before another editor opens.
    Close(e);
    {
        KRegistry reg(Registry());
        ASSERT_TRUE(reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + QStringLiteral("\\Toolbars2K\\TestEditorEditor")));
        EXPECT_EQ(reg.GetDataType(QStringLiteral("State")), KRegDataType::Binary);
    }
    TTestEditor* again = Open(TfrmIBSEditorForm::ekTable);
    EXPECT_EQ(again->InnerWindow()->toolBarArea(again->tbEditor), Qt::LeftToolBarArea);
    Close(again);
    // A damaged value leaves the window's own layout
    WriteRegistryString(QStringLiteral("Toolbars2K\\TestEditorEditor"), QStringLiteral("State"), QStringLiteral("garbage"));
    TTestEditor* third = Open(TfrmIBSEditorForm::ekTable);
    EXPECT_EQ(third->InnerWindow()->toolBarArea(third->tbEditor), Qt::TopToolBarArea);
    Close(third);
}

namespace {
// Gives any interface stub a name that SetName can change, so a rename made by the code under test
// shows in GetName. GetSchemaType has no "override" because a base without such a method must
// compile too; where the base declares it virtual, this one still overrides it.
template <class Stub>
class TNamed : public Stub {
public:
    explicit TNamed(const QString& name) : m_name(name) {}
    QString GetName() override { return m_name; }
    void SetName(const QString& v) override { m_name = v; }
    TKLR_SchemaType GetSchemaType() { return stInterBase; }

private:
    QString m_name;
};
// Notes a rename as "old->new". The old half is read from the object at the time of the call, so
// the object must still carry its former name when the schema is told.
class TRenamedSchema : public klrstub::Stub_IKLR_Schema {
public:
    TKLR_SchemaType GetSchemaType() override { return stInterBase; }
    void RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) override {
        Renamed << object->GetName() + QStringLiteral("->") + newName;
    }
    QStringList Renamed;
};
// Borrows the schema and does not free it. The schema must outlive the object, which the test
// ensures by declaring it first.
class TRenamable : public TNamed<klrstub::Stub_IKLR_SchemaObject> {
public:
    TRenamable(const QString& name, IKLR_Schema* schema) : TNamed(name), m_schema(schema) {}
    IKLR_Schema* GetSchema() override { return m_schema; }

private:
    IKLR_Schema* m_schema;
};
}  // namespace

TEST_F(Editors, TheTestGUIFactorysPagesLogTheCallsAndHandOverTheObjectAndItsRenamerRecords) {
    // The factory goes with the InterBase module, which comes from the program's folder
    const QString package = SchemaFactory()->GetPackageFile(stInterBase);
    SchemaFactory()->SetPackageFile(stInterBase, klrtest::PluginDir() + QStringLiteral("/klro_ib.so"));
    // Puts the former package path back in its destructor, so it also happens when an assertion
    // leaves the test early. It is declared before the factory and thus runs after the factory is
    // gone.
    struct TRestore {
        QString package;
        ~TRestore() { SchemaFactory()->SetPackageFile(stInterBase, package); }
    } restore{package};
    klrtest::TTestGUIFactory factory(stInterBase);
    TRenamedSchema schema;
    TRenamable table(QStringLiteral("DEPT"), &schema);
    factory.Declined << GUIEditorPage::TableOptions;
    // Renames the object while it is being attached. The log still reads "DEPT" for that call, and
    // from then on the table is called DEPARTMENTS.
    factory.OnAttach = [](int, IKLR_BaseInterface* object) { object->SetName(QStringLiteral("DEPARTMENTS")); };
    TTestEditor* e = Open(TfrmIBSEditorForm::ekTable);
    auto* page = qobject_cast<TfrmIBSEditorFrame*>(KLR_GetGUIComponent(e, &schema, GUICategory::EditorPages, GUIEditorPage::Table));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(KLR_GetGUIComponent(e, &schema, GUICategory::EditorPages, GUIEditorPage::TableOptions), nullptr);
    page->AttachObject(&table);
    page->ObjectToGUI();
    page->BeforeSave();
    EXPECT_EQ(table.GetName(), QStringLiteral("DEPARTMENTS"));
    // Exact list and order: the declined page 71 logs its Create although the caller got null for
    // it, and it takes no part in the calls that follow.
    EXPECT_EQ(factory.Log, (QStringList{QStringLiteral("70:Create"), QStringLiteral("71:Create"), QStringLiteral("70:AttachObject:DEPT"),
                                        QStringLiteral("70:ObjectToGUI"), QStringLiteral("70:BeforeSave")}));
    // The caller owns the functionality object; r merely borrows it for the call below.
    std::unique_ptr<TObject> renamer(KLR_GetGUIFunctionality(stInterBase, GUICategory::Functionality, GUIFunctionality::ObjectRenamer));
    auto* r = dynamic_cast<TKLR_ObjectRenamer*>(renamer.get());
    ASSERT_NE(r, nullptr);
    r->RenameObject(&table, QStringLiteral("DEPT2"));
    EXPECT_EQ(factory.Log.last(), QStringLiteral("rename:DEPARTMENTS:DEPT2"));
    EXPECT_EQ(schema.Renamed, QStringList{QStringLiteral("DEPARTMENTS->DEPT2")});
    Close(e);
}
