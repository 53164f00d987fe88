// The dependency tree frame over the fake object module's schemas: both group orders with
// "schema.name" captions and child items, a new object showing only the groups, the hidden
// right pane, double clicks that open the editor of the dependency's kind (and those that open
// nothing), and the frame's object freed by a refresh emptying both trees.
#include <QtWidgets/QTreeWidget>

#include "FakeModule.h"
#include "PaneFixture.h"
#include "fDependencies.h"
#include "uKLR_InterfaceList.h"
#include "uShowObjectEditor.h"

namespace {

using namespace panetest;

// One entry of a dependency list, made of a kind, a name, an optional schema name and child item
// names. The schema name decides the caption: an entry without one appears as "V_CUSTOMERS", one
// that names OTHER as "OTHER.P_ORDERS".
class FakeDependency : public fake::TFakeObject, public virtual IKLR_Dependency {
public:
    KLR_DECLARE_NEW_INSTANCE(FakeDependency)
    FakeDependency() = default;
    FakeDependency(TKLR_ObjectType type, const QString& name, const QString& schemaName = QString(),
                   QStringList children = {})
        : m_type(type), m_schemaName(schemaName) {
        SetName(name);
        for (const QString& c : children) m_children.Add(c);
    }
    TKLR_ObjectType GetObjectType() override { return m_type; }
    // Fixed, and the setter below drops its value, so no test here can rest on the kind of a
    // constraint.
    TKLR_ConstraintType GetConstraintType() override { return ctUnknown; }
    void SetConstraintType(TKLR_ConstraintType) override {}
    QString GetDependencySchemaName() override { return m_schemaName; }
    void SetDependencySchemaName(const QString& v) override { m_schemaName = v; }
    void AddChildItem(const QString& name) override { m_children.Add(name); }
    // Hands out the address of the member: the list belongs to the dependency and goes with it, so
    // a caller must neither free it nor keep it longer.
    KStringList* GetChildItems() override { return &m_children; }

private:
    TKLR_ObjectType m_type = otUnknown;
    QString m_schemaName;
    KStringList m_children;
};

// A table with dependency lists that it owns
class DependableTable : public fake::TFakeTable, public virtual IKLR_Dependable {
public:
    KLR_DECLARE_NEW_INSTANCE(DependableTable)
    DependableTable() : m_dependencies(new TKLR_InterfaceList(otDependency)), m_dependsOn(new TKLR_InterfaceList(otDependency)) {}
    // The tests add dependencies with a bare new and never delete them. They go here, together
    // with the lists that hold them.
    ~DependableTable() override {
        DestroyListAndItems(m_dependencies);
        DestroyListAndItems(m_dependsOn);
    }
    TKLR_InterfaceList* GetDependencies() override { return m_dependencies; }
    TKLR_InterfaceList* GetDependsOn() override { return m_dependsOn; }
    bool GetCanHaveDependencies() override { return true; }
    bool GetCanHaveDependsOn() override { return true; }
    void ClearDependencies() override { DestroyItems(m_dependencies); }
    void ClearDependsOn() override { DestroyItems(m_dependsOn); }

private:
    TKLR_InterfaceList* m_dependencies;
    TKLR_InterfaceList* m_dependsOn;
};

// A session that answers GetSchemas from a public pointer. It does not own that list; the fixture
// sets it to its own member, and before that the answer is null.
class SchemaSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    TKLR_InterfaceList* Schemas = nullptr;
    TKLR_InterfaceList* GetSchemas() override { return Schemas; }
};

// Fixture with two schemas of one session whose catalogs are identical. An object's name therefore
// never tells which schema it was taken from, and the entries in opened have to carry the schema's
// name as well.
class Dependencies : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        Main();
        mainSchema = new fake::TFakeSchema;
        otherSchema = new fake::TFakeSchema;
        for (auto* s : {mainSchema, otherSchema}) {
            s->Catalog.views = {QStringLiteral("V_CUSTOMERS")};
            s->Catalog.tables = {{QStringLiteral("ORDERS"), false, {QStringLiteral("ID")}}};
            s->Catalog.procedures = {{QStringLiteral("P_ORDERS"), QString()}};
            s->SetSession(&session);
            schemas.Add(s);
        }
        mainSchema->SetName(QStringLiteral("MAIN"));
        otherSchema->SetName(QStringLiteral("OTHER"));
        session.Schemas = &schemas;
        // The creators are registered through a free function and capture this, so they would
        // outlive the fixture. TearDown must reset the same four kinds to null.
        for (TKLR_ObjectType t : {otView, otTable, otTrigger, otStoredProcedure})
            KLR_SetObjectEditorCreator(t, [this, t](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
                IKLR_BaseInterface* o = r.Object;
                // Records kind, name and schema in one string; the view opened from MAIN becomes
                // the number of otView followed by ":V_CUSTOMERS:MAIN". The cast takes for granted
                // that the requested object is a schema object.
                opened << QStringLiteral("%1:%2:%3").arg(int(t)).arg(o->GetName(), dynamic_cast<IKLR_SchemaObject*>(o)->GetSchema()->GetName());
                EXPECT_EQ(r.Session, &session);
                // No editor window is made, the request is only recorded. OpenNode is still
                // expected to return true for these requests, so its result does not depend on a
                // form coming back.
                return nullptr;
            });
        object = new DependableTable;
        object->SetName(QStringLiteral("CUSTOMERS"));
        object->SetSchema(mainSchema);
        // Leaves the table as an existing object. A later New() turns it into a new one, for which
        // the frame lists no dependencies.
        object->Loaded();
        // No schema name is given, so the view has to be looked up in the table's own schema,
        // MAIN.
        object->GetDependencies()->Add(new FakeDependency(otView, QStringLiteral("V_CUSTOMERS"), QString(), {QStringLiteral("NAME")}));
        object->GetDependencies()->Add(new FakeDependency(otStoredProcedure, QStringLiteral("P_ORDERS"), QStringLiteral("OTHER")));
        // Neither tree has a group for indexes, so this entry must not appear anywhere.
        object->GetDependencies()->Add(new FakeDependency(otIndex, QStringLiteral("NOT_SHOWN")));
        object->GetDependsOn()->Add(new FakeDependency(otTable, QStringLiteral("ORDERS"), QStringLiteral("OTHER"), {QStringLiteral("ID")}));
        // In neither catalog: the node is shown, because the dependency exists, but there is no
        // object an editor could open.
        object->GetDependsOn()->Add(new FakeDependency(otView, QStringLiteral("V_MISSING")));
        frame = TfrmDependencies::Create(nullptr, mainSchema);
    }
    // Frees in the order of use: the frame first, while the object and schemas it shows still
    // exist, then the object, and the schemas last.
    void TearDown() override {
        delete frame;
        // A test that frees the object itself sets the pointer to null, which prevents a second
        // free here.
        if (object) FreeObject(object);
        for (TKLR_ObjectType t : {otView, otTable, otTrigger, otStoredProcedure}) KLR_SetObjectEditorCreator(t, nullptr);
        // Emptied before the schemas are freed, so that the list never holds pointers to freed
        // objects.
        schemas.Clear();
        FreeObject(mainSchema);
        FreeObject(otherSchema);
        PaneTest::TearDown();
    }
    static QStringList Tops(QTreeWidget* tree) {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
        return texts;
    }
    // Searches all levels for the exact text and returns the first match, or null when there is
    // none. Group nodes are found as well, which lets a test ask for "Views".
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text) {
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    fake::TFakeSchema* mainSchema = nullptr;
    fake::TFakeSchema* otherSchema = nullptr;
    TKLR_InterfaceList schemas{otSchema};
    SchemaSession session;
    DependableTable* object = nullptr;
    TfrmDependencies* frame = nullptr;
    QStringList opened;
};

TEST_F(Dependencies, BothTreesShowTheirGroupsInOrderWithQualifiedCaptionsAndChildItems) {
    frame->SetObject(object);
    EXPECT_EQ(frame->tvDependents->topLevelItemCount(), 0);  // SetObject fills nothing
    frame->RefreshDependencies();
    // The captions of the routine groups are asked from the schema instead of being written out,
    // so the comparison below checks their position and not their wording.
    const QString sp = mainSchema->ObjectTypeToString(otStoredProcedure, true);
    const QString sf = mainSchema->ObjectTypeToString(otStoredFunction, true);
    const QString sm = mainSchema->ObjectTypeToString(otStoredModule, true);
    // All seven groups are expected although the dependents are just a view and a procedure: a
    // group without entries still appears.
    EXPECT_EQ(Tops(frame->tvDependents), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views"), sp, sf, sm,
                                                      QStringLiteral("Triggers"), QStringLiteral("Constraints")}));
    // Eleven groups: the seven of the other tree in the same order, with domains before them and
    // sequences, exceptions and external functions after them.
    EXPECT_EQ(Tops(frame->tvDependsOn),
              (QStringList{mainSchema->ObjectTypeToString(otDomain, true), QStringLiteral("Tables"), QStringLiteral("Views"), sp, sf, sm,
                           QStringLiteral("Triggers"), QStringLiteral("Constraints"), mainSchema->ObjectTypeToString(otSequence, true),
                           QStringLiteral("Exceptions"), mainSchema->ObjectTypeToString(otExternalFunction, true)}));
    QTreeWidgetItem* view = Find(frame->tvDependents, QStringLiteral("V_CUSTOMERS"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent()->text(0), QStringLiteral("Views"));
    ASSERT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->text(0), QStringLiteral("NAME"));
    // A child item under a dependent carries its dependency, while one under a precedent, checked
    // further down, carries none. That difference is why double clicking NAME opens the view and
    // double clicking ID opens nothing.
    EXPECT_NE(TfrmDependencies::NodeDependency(view->child(0)), nullptr);
    EXPECT_NE(Find(frame->tvDependents, QStringLiteral("OTHER.P_ORDERS")), nullptr);
    EXPECT_EQ(Find(frame->tvDependents, QStringLiteral("NOT_SHOWN")), nullptr);
    QTreeWidgetItem* orders = Find(frame->tvDependsOn, QStringLiteral("OTHER.ORDERS"));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->parent()->text(0), QStringLiteral("Tables"));
    EXPECT_EQ(TfrmDependencies::NodeDependency(orders->child(0)), nullptr);
    EXPECT_EQ(frame->GetSchema(), mainSchema);
}

TEST_F(Dependencies, ANewObjectShowsOnlyTheGroupsAndAHiddenRightPaneStaysEmpty) {
    frame->HideDependsOnPane();
    frame->SetObject(object);
    frame->RefreshDependencies();
    EXPECT_EQ(frame->tvDependsOn->topLevelItemCount(), 0);
    EXPECT_NE(Find(frame->tvDependents, QStringLiteral("V_CUSTOMERS")), nullptr);
    // The dependency lists are left filled, so the missing view below follows from the object's
    // new state alone and not from empty lists.
    object->New();
    frame->RefreshDependencies();
    EXPECT_EQ(frame->tvDependents->topLevelItemCount(), 7);
    EXPECT_EQ(Find(frame->tvDependents, QStringLiteral("V_CUSTOMERS")), nullptr);
}

TEST_F(Dependencies, DoubleClicksOpenTheEditorOfTheDependencysKindInItsSchema) {
    frame->SetObject(object);
    frame->RefreshDependencies();
    // With child set, the node's first child is opened instead of the node itself; opens is the
    // result expected from OpenNode.
    struct Case {
        QTreeWidget* tree;
        const char* node;
        bool child;
        bool opens;
    } cases[] = {
        {frame->tvDependents, "V_CUSTOMERS", true, true},      // a column line under a dependent view
        {frame->tvDependents, "OTHER.P_ORDERS", false, true},  // in another schema of the session
        {frame->tvDependents, "Views", false, false},          // a group node
        {frame->tvDependsOn, "OTHER.ORDERS", true, false},     // a column line of a precedent
        {frame->tvDependsOn, "OTHER.ORDERS", false, true},
        {frame->tvDependsOn, "V_MISSING", false, false},       // not in its schema's list
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* node = Find(c.tree, QLatin1String(c.node));
        ASSERT_NE(node, nullptr) << c.node;
        if (c.child) node = node->child(0);
        EXPECT_EQ(frame->OpenNode(node), c.opens) << c.node << " child " << c.child;
    }
    // Three of the six cases open something, and the entries must come in the order of the cases.
    // A group node, a precedent's column line or the missing view would add a fourth entry if it
    // reached a creator.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("%1:V_CUSTOMERS:MAIN").arg(int(otView)),
                                   QStringLiteral("%1:P_ORDERS:OTHER").arg(int(otStoredProcedure)),
                                   QStringLiteral("%1:ORDERS:OTHER").arg(int(otTable))}));
    // A schema name the session does not know opens nothing
    object->GetDependsOn()->Add(new FakeDependency(otTable, QStringLiteral("ORDERS"), QStringLiteral("NOWHERE")));
    // The dependency was added after the last refresh, so its node exists only after this one.
    // Both schemas have a table ORDERS, which leaves the unknown schema name as the reason for the
    // refusal.
    frame->RefreshDependencies();
    EXPECT_FALSE(frame->OpenNode(Find(frame->tvDependsOn, QStringLiteral("NOWHERE.ORDERS"))));
}

TEST_F(Dependencies, TheObjectFreedByARefreshEmptiesBothTrees) {
    frame->SetObject(object);
    frame->RefreshDependencies();
    // Makes sure that there was something to empty; otherwise the zero counts below would prove
    // nothing.
    ASSERT_GT(frame->tvDependents->topLevelItemCount(), 0);
    // The frame is not told by the test. It has to notice the object's end on its own and drop
    // both its nodes and its pointer.
    FreeObject(object);
    object = nullptr;
    EXPECT_EQ(frame->tvDependents->topLevelItemCount(), 0);
    EXPECT_EQ(frame->tvDependsOn->topLevelItemCount(), 0);
    EXPECT_EQ(frame->Object(), nullptr);
    // Nothing of the object is reached again
    frame->RefreshDependencies();
    EXPECT_EQ(frame->tvDependents->topLevelItemCount(), 0);
}

}  // namespace
