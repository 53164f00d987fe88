// The navigator's popup menus and per-kind actions: which menu a node gets and which of its items
// show and are enabled, per connection type (the fake schema on the replay library), the module
// hooks, the activate-all dialog, the batch routines' skipping and Cancel, and the DML skeletons
// byte for byte; then on the Firebird fixture: an index and a trigger toggled both ways, index
// selectivity on its three targets, a generator reset (and a failed one), deactivating a table's
// triggers, re-compile all with a routine refused, and reset all with a failure.
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "FakeModule.h"
#include "KlrReplay.h"
#include "NavigatorFixture.h"
#include "fDisableEnableAll.h"
#include "fEditSQL.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "tvSettings.h"
#include "uDMLBuilders.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uNavTreeView.h"
#include "uNavigatorRoutines.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// ---- fake objects that can be activated ---------------------------------------------------------

class TActivatableIndex : public fake::TFakeIndex, public virtual IKLR_Activatable {
public:
    KLR_DECLARE_NEW_INSTANCE(TActivatableIndex)
    QString GetActivateSQL() override { return QStringLiteral("ALTER INDEX ") + GetName() + QStringLiteral(" ACTIVE"); }
    QString GetDeactivateSQL() override { return QStringLiteral("ALTER INDEX ") + GetName() + QStringLiteral(" INACTIVE"); }
    // The fake index and IKLR_Activatable both have these accessors. Forwarding to the fake index
    // keeps one flag, so the state reads the same through either interface.
    bool GetActive() override { return fake::TFakeIndex::GetActive(); }
    void SetActive(bool v) override { fake::TFakeIndex::SetActive(v); }
    bool CanChangeActiveStatus() override { return true; }
};

// Unlike the index above, this trigger keeps an active flag of its own. It starts as true, so a
// new trigger's menu offers "Deactivate Trigger T_A" until a run has changed it.
class TActivatableTrigger : public fake::TFakeTrigger, public virtual IKLR_Activatable {
public:
    KLR_DECLARE_NEW_INSTANCE(TActivatableTrigger)
    // Called while the statement is made (a test presses Cancel from it)
    static std::function<void(const QString&)>& OnStatement() {
        // One function is shared by every trigger object, because the triggers are made inside the
        // schema where a test cannot reach them beforehand. It outlives the test that set it, so
        // TearDown has to empty it.
        static std::function<void(const QString&)> f;
        return f;
    }
    QString GetActivateSQL() override { return Sql(QStringLiteral(" ACTIVE")); }
    QString GetDeactivateSQL() override { return Sql(QStringLiteral(" INACTIVE")); }
    bool GetActive() override { return m_active; }
    void SetActive(bool v) override { m_active = v; }
    // A trigger named like T_LOCKED cannot change
    bool CanChangeActiveStatus() override { return !GetName().contains(QLatin1String("LOCKED")); }

private:
    // Both statement getters come through here, so the hook runs before the text is handed back,
    // and therefore before the statement can be sent. A cancel requested from it arrives while
    // this trigger is still the current one. GetName() passes the trigger's name, for instance
    // T_A.
    QString Sql(const QString& state) {
        // Calling an empty std::function throws, and in most tests no hook is set, hence the test
        // before the call.
        if (OnStatement()) OnStatement()(GetName());
        return QStringLiteral("ALTER TRIGGER ") + GetName() + state;
    }
    bool m_active = true;
};

// Replaces the index and trigger lists of the fake schema with objects that also offer
// IKLR_Activatable, which the toggles and the batch routines need. Lists of other kinds are left
// to the base class.
class TMenuSchema : public fake::TFakeSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TMenuSchema)

protected:
    // An index gets its name, schema and relation before Loaded() is called, and goes into the
    // lists after that. The same object is put into the schema's list and into its table's, so a
    // flag changed through one folder is also seen through the other.
    void DoGetIndices() override {
        for (const auto& i : Catalog.indices) {
            auto* index = new TActivatableIndex;
            index->SetName(i.name);
            index->SetSchema(this);
            index->SetRelationName(i.table);
            // The catalog names the table by text. When the lookup finds no relation of that name,
            // the index keeps the relation name but gets no relation object.
            if (IKLR_BaseInterface* r = GetRelations()->ByName(i.table, QString(), false)) index->SetRelation(Supports<IKLR_Relation>(r));
            index->Loaded();
            List(lkIndices)->Add(index);
            if (auto* t = Supports<IKLR_Table>(index->GetRelation())) t->AddIndex(index);
        }
    }
    // The same steps as for the indices, but the link back goes through IKLR_Relation instead of
    // IKLR_Table, so a trigger on a view would be added to its view as well.
    void DoGetTriggers() override {
        for (const auto& t : Catalog.triggers) {
            auto* trigger = new TActivatableTrigger;
            trigger->SetName(t.name);
            trigger->SetSchema(this);
            trigger->SetRelationName(t.relation);
            if (IKLR_BaseInterface* r = GetRelations()->ByName(t.relation, QString(), false)) trigger->SetRelation(Supports<IKLR_Relation>(r));
            trigger->Loaded();
            List(lkTriggers)->Add(trigger);
            if (IKLR_Relation* r = trigger->GetRelation()) r->AddTrigger(trigger);
        }
    }
};

// One call of a menu hook
struct THook {
    TKLR_ObjectType type;
    // The menu is kept by object name, not by pointer, so the expected calls can be written as
    // plain literals.
    QString menu;
    bool folder;
    bool operator==(const THook& o) const { return type == o.type && menu == o.menu && folder == o.folder; }
};

// A GUI factory that offers no components and returns null for them. What it does is write down
// the menu hook's calls in the order they come, which is the order the test compares.
class THookFactory : public TSchemaGUIFactory {
public:
    std::vector<THook> Calls;
    TObject* GetGUIFunctionality(int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return nullptr; }
    void InitializeDBNavigatorPopupMenu(IKLR_Schema*, TKLR_ObjectType type, QMenu* menu, bool folder) override {
        // A null menu is written down with an empty name. A wrong call then ends in a failed
        // comparison of the lists and not in a crash inside the hook.
        Calls.push_back({type, menu ? menu->objectName() : QString(), folder});
    }
};

// Registered as the schema constructor for stNexusDB. It makes nothing, because OpenReplay puts
// its own TMenuSchema into the session's list.
IKLR_Schema* NoSchema() { return nullptr; }

// Menu items depend on the schema's type as well as on the connection's, so the two have to agree.
// A connection type that is not listed becomes stFirebird.
TKLR_SchemaType SchemaTypeOf(TKLR_ConnectionType t) {
    switch (t) {
    case ctMSSQL: return stMSSQL;
    case ctMySQL: return stMySQL;
    case ctOracle: return stOracle;
    case ctNexusDB: return stNexusDB;
    default: return stFirebird;
    }
}

class NavigatorMenusTest : public NavigatorTest {
protected:
    // The hook is cleared first, since its function may belong to the test that just ended. The
    // replays and entries go last: the navigators were given bare pointers to the entries, so
    // these have to be there while the base class tears down.
    void TearDown() override {
        TActivatableTrigger::OnStatement() = nullptr;
        NavigatorTest::TearDown();
        m_replays.clear();
        m_entries.clear();
    }
    // A navigator on a replay connection of the type over the menu schema; the schema's type is
    // the server's, and its catalog is the same for every type
    TfrmDatabaseNavigator* OpenReplay(TKLR_ConnectionType type, TMenuSchema** made = nullptr, KSet<TKLR_Feature> features = {feSystemTables}) {
        // The replay is installed for the type before a connection of that type is asked for. No
        // answers are scripted here, yet the batch tests expect their ALTER statements to be
        // logged and committed, so the replay must not be strict.
        auto replay = klrreplay::KReplay::Install(type);
        replay->SetStrict(false);
        // Kept by type so that a test can reach the log afterwards, as with m_replays[ctMSSQL]. A
        // second navigator of the same type in one test would replace the first one's replay in
        // this map.
        m_replays[type] = replay;
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
        c->Connect();
        m_entries.push_back(Entry(QStringLiteral("menus")));
        TMenuSchema* schema = nullptr;
        // Both callbacks write through a reference to the local variable schema. This relies on
        // the list being filled before Create returns, and that is also what gives *made its
        // value. Type and features are copied into the callbacks.
        m_entries.back()->OnSession = [&schema, type, features](klrtest::TTestDatabaseSession* s) {
            s->Fill = [&schema, type, features](TKLR_InterfaceList* list) {
                schema = new TMenuSchema;
                schema->SetName(QStringLiteral("SALES"));
                schema->Type = SchemaTypeOf(type);
                schema->Options().Features = features;
                // The flag after the name marks a system table. ORDERS owns all the indices,
                // constraints and triggers below, SYS_T serves the refused drop and duplicate, and
                // EMPTY_T has no triggers, so its Triggers folder is empty.
                schema->Catalog.tables = {{QStringLiteral("ORDERS"), false, {QStringLiteral("ID"), QStringLiteral("QTY")}},
                                          {QStringLiteral("SYS_T"), true, {QStringLiteral("X")}},
                                          {QStringLiteral("EMPTY_T"), false, {QStringLiteral("A")}}};
                schema->Catalog.views = {QStringLiteral("V_ORDERS")};
                schema->Catalog.indices = {{QStringLiteral("IX_QTY"), QStringLiteral("ORDERS")}};
                schema->Catalog.constraints = {{QStringLiteral("PK_ORDERS"), QStringLiteral("ORDERS"), ctPrimaryKeyConstraint, {}},
                                               {QStringLiteral("UQ_QTY"), QStringLiteral("ORDERS"), ctUniqueConstraint, {}},
                                               {QStringLiteral("CK_QTY"), QStringLiteral("ORDERS"), ctCheckConstraint, {}}};
                // The trigger that cannot change stands between two that can. A batch that stopped
                // at T_LOCKED instead of skipping it would leave T_Z without a statement, and the
                // test would notice.
                schema->Catalog.triggers = {{QStringLiteral("T_A"), QStringLiteral("ORDERS"), {}},
                                            {QStringLiteral("T_LOCKED"), QStringLiteral("ORDERS"), {}},
                                            {QStringLiteral("T_Z"), QStringLiteral("ORDERS"), {}}};
                schema->Catalog.procedures = {{QStringLiteral("P_ONE"), {}}};
                schema->Catalog.sequences = {QStringLiteral("G_ONE")};
                list->Add(static_cast<IKLR_Schema*>(schema));
            };
        };
        // The connection is given up with release(), so the navigator takes it over. The entry
        // remains owned by m_entries and is only lent.
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), m_entries.back().get(), c.release());
        main->AddMDIChild(n);
        if (made) *made = schema;
        return n;
    }
    // Walks down from the first root, one caption per level, and expands a node before it looks at
    // the children. {"Tables", "ORDERS", "Fields", "QTY"} takes four rounds and ends at the
    // column; an empty list gives the root itself.
    static TNavTreeNode* Path(TfrmDatabaseNavigator* n, const QStringList& captions) {
        TNavTreeNode* node = n->TreeModel()->Root(0);
        for (const QString& caption : captions) {
            n->ExpandNode(node);
            // Nodes a list change reset get their records when they are looked at
            for (int i = 0; i < node->ChildCount(); ++i) n->TreeModel()->EnsureInitialized(node->Child(i));
            TNavTreeNode* next = nullptr;
            // A folder may carry the server's own kind name: the first caption of "A|B" that is there
            for (const QString& c : caption.split(QLatin1Char('|')))
                if (!next) next = n->ChildByCaption(node, c);
            if (!next) {
                // The captions that are there go into the failure text, since a folder may be
                // named differently on another server. The failure does not end the test by
                // itself, so the caller has to check for null before it uses the node.
                QStringList there;
                for (int i = 0; i < node->ChildCount(); ++i) there << node->Child(i)->Data.Caption;
                ADD_FAILURE() << "no node " << caption.toStdString() << " below " << node->Data.Caption.toStdString() << ": "
                              << there.join(QStringLiteral(", ")).toStdString();
                return nullptr;
            }
            node = next;
        }
        return node;
    }
    // The menu of the node after its opening handler ran
    static QMenu* Open(TfrmDatabaseNavigator* n, TNavTreeNode* node) {
        // Choosing the menu also focuses the node and sets the popup relation, and the items work
        // from those when they are triggered later. That is why tests open the menu again before
        // they use it for another node.
        QMenu* menu = n->tvstDatabaseGetPopupMenu(node);
        n->RunPopupHandler(menu);
        return menu;
    }
    static QAction* Item(QMenu* menu, const QString& caption) { return TfrmDatabaseNavigator::MenuItemByCaption(menu, caption); }
    // Answers questions Yes, the activate-all dialog with the choice, and writes every message down
    void Script(int choice = TfrmDisableEnableAll::chDeactivateAll) {
        // The handler stays in place after Script returns, so the choice is captured by value.
        // Prompts are told apart by their dialog's class, and whatever is neither of the two known
        // dialogs counts as a question.
        strict.SetHandler([this, choice](const KPromptRequest& r) {
            KPromptAnswer a;
            if (auto* d = qobject_cast<TfrmDisableEnableAll*>(r.dialog)) {
                (choice == TfrmDisableEnableAll::chActivateAll ? d->rbActivateAll : d->rbDeactivateAll)->setChecked(true);
                // OK is answered only if choosing a radio button has enabled it. Were it still
                // off, the answer would be Cancel, no statement would run, and the caller's check
                // of the statements would fail.
                a.result = d->btnOK->isEnabled() ? mrOk : mrCancel;
                return a;
            }
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                // Errors reach the tests through this list: a run without trouble leaves messages
                // empty, and a refused statement leaves one entry to look into.
                messages << m->RowsText();
                a.result = mrOk;
                return a;
            }
            asked << r.text;
            a.result = mrYes;
            return a;
        });
    }

    std::map<TKLR_ConnectionType, std::shared_ptr<klrreplay::KReplay>> m_replays;
    std::vector<std::unique_ptr<klrtest::TTestRegisteredDatabase>> m_entries;
    // Both lists grow until a test clears them. Questions and messages are kept apart so that a
    // test can tell "was asked once" from "an error was shown".
    QStringList asked, messages;
};

}  // namespace

// ---- menus per node and connection type -------------------------------------------------------

TEST_F(NavigatorMenusTest, EachNodeGetsItsMenuWithTheItemsItsServerOffers) {
    // One row is one node on one server. An empty path means the schema's root node, and an empty
    // list of captions checks nothing. A caption under hidden may be an invisible item or no item
    // at all, while those under enabled and disabled must exist.
    struct TCase {
        TKLR_ConnectionType type;
        QStringList path;
        QString menu;
        QStringList enabled, disabled, hidden;  // visible and enabled, visible and disabled, invisible
        QString popupRelation;                  // empty: not looked at
    };
    const QString tables = QStringLiteral("Tables"), ix = QStringLiteral("Indices"), tr = QStringLiteral("Triggers");
    const TCase cases[] = {
        // a column's menu is its table's, and the column makes the table the popup relation
        {ctMSSQL, {tables, "ORDERS", "Fields", "QTY"}, "pmTable", {"Drop Table", "Duplicate...", "Quick Browse Data..."}, {}, {}, "ORDERS"},
        {ctMSSQL, {tables, "ORDERS", "Fields"}, "pmTable", {"Edit Table..."}, {}, {}, "ORDERS"},
        // a system table: no drop, no duplicate
        {ctMySQL, {"System Tables", "SYS_T"}, "pmTable", {"Edit Table..."}, {"Drop Table", "Duplicate..."}, {}, "SYS_T"},
        // the index toggle shows only on InterBase, Firebird and Oracle
        {ctMSSQL, {ix, "ORDERS.IX_QTY|IX_QTY"}, "pmIndex", {"Edit Index..."}, {}, {"Deactivate Index IX_QTY"}, ""},
        {ctMySQL, {ix, "ORDERS.IX_QTY|IX_QTY"}, "pmIndex", {}, {}, {"Deactivate Index IX_QTY"}, ""},
        {ctNexusDB, {ix, "ORDERS.IX_QTY|IX_QTY"}, "pmIndex", {}, {}, {"Deactivate Index IX_QTY"}, ""},
        {ctOracle, {ix, "ORDERS.IX_QTY|IX_QTY"}, "pmIndex", {"Deactivate Index IX_QTY"}, {}, {"Recalculate Index Statistics"}, ""},
        // the triggers' batch item also on MS SQL Server
        {ctMSSQL, {tr}, "pmTriggers", {"Activate/Deactivate All..."}, {"New Trigger..."}, {}, ""},
        {ctMySQL, {tr}, "pmTriggers", {}, {}, {"Activate/Deactivate All..."}, ""},
        {ctOracle, {tables, "ORDERS", tr}, "pmTriggers", {"Activate/Deactivate All...", "New Trigger..."}, {}, {}, ""},
        // indices of the schema: no new index without a table; below a table: one
        {ctOracle, {ix}, "pmIndices", {"Activate/Deactivate All..."}, {"New Index..."}, {"Recompute Index Selectivity"}, ""},
        {ctOracle, {tables, "ORDERS", ix}, "pmIndices", {"New Index..."}, {}, {}, ""},
        {ctNexusDB, {ix}, "pmIndices", {}, {"New Index..."}, {"Activate/Deactivate All..."}, ""},
        // constraints: the folder's new item needs a table; a unique constraint is not duplicated
        {ctMSSQL, {tables, "ORDERS", "Constraints"}, "pmConstraints", {"New Constraint..."}, {}, {}, ""},
        {ctMSSQL, {"Constraints"}, "pmConstraints", {}, {"New Constraint..."}, {}, ""},
        // a view and what is below it
        {ctMSSQL, {"Views", "V_ORDERS"}, "pmView", {"Quick Browse Data..."}, {}, {"New"}, "V_ORDERS"},
        {ctMSSQL, {"Procedures", "P_ONE"}, "pmProcedure", {"Execute Procedure...", "Re-compile Procedure..."}, {}, {"Debug Procedure..."}, ""},
        {ctMSSQL, {"Triggers", "T_A"}, "pmTrigger", {"Deactivate Trigger T_A"}, {}, {}, ""},
        {ctMSSQL, {"Triggers", "T_LOCKED"}, "pmTrigger", {}, {"Deactivate Trigger T_LOCKED"}, {}, ""},
        // sequences: the reset items only where the schema is InterBase or Firebird
        {ctMSSQL, {"Sequences|Generators", "G_ONE"}, "pmGenerator", {"Current Value: 0"}, {}, {"Reset Generator"}, ""},
        {ctMSSQL, {}, "pmSchema", {"Find Object...", "Re-compile All Procedures"}, {}, {"Recompute Index Selectivity", "Reset All Generators"}, ""},
    };
    // One navigator per connection type serves all its rows. Later rows therefore meet the focus,
    // the expanded nodes and the menu states that earlier rows left, so a handler that does not
    // set an item back is caught.
    std::map<TKLR_ConnectionType, TfrmDatabaseNavigator*> navigators;
    for (const TCase& c : cases) {
        // Puts the type's number and the path into each failure of this round, since the checks
        // below are the same lines for every row.
        SCOPED_TRACE(::testing::Message() << int(c.type) << " " << c.path.join(QLatin1Char('/')).toStdString());
        if (!navigators.count(c.type)) navigators[c.type] = OpenReplay(c.type);
        TfrmDatabaseNavigator* n = navigators[c.type];
        TNavTreeNode* node = c.path.isEmpty() ? n->TreeModel()->Root(0) : Path(n, c.path);
        ASSERT_NE(node, nullptr);
        QMenu* menu = Open(n, node);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), c.menu);
        EXPECT_EQ(n->tvstDatabase->FocusedNode(), node) << "the node is focused";
        for (const QString& caption : c.enabled) {
            QAction* a = Item(menu, caption);
            ASSERT_NE(a, nullptr) << caption.toStdString();
            EXPECT_TRUE(a->isVisible() && a->isEnabled()) << caption.toStdString();
        }
        for (const QString& caption : c.disabled) {
            QAction* a = Item(menu, caption);
            ASSERT_NE(a, nullptr) << caption.toStdString();
            EXPECT_TRUE(a->isVisible() && !a->isEnabled()) << caption.toStdString();
        }
        for (const QString& caption : c.hidden) {
            QAction* a = Item(menu, caption);
            if (a) {
                EXPECT_FALSE(a->isVisible()) << caption.toStdString();
            }
        }
        // A column or a folder below a table must lead to the table itself: for ORDERS/Fields/QTY
        // the popup relation is ORDERS.
        if (!c.popupRelation.isEmpty()) {
            ASSERT_NE(n->PopupRelation(), nullptr);
            EXPECT_EQ(n->PopupRelation()->GetName(), c.popupRelation);
        }
    }
    // A unique constraint is not duplicated from its menu, a check constraint is; the
    // caption-less item never shows
    TfrmDatabaseNavigator* n = navigators[ctMSSQL];
    for (const auto& [name, duplicate] : {std::pair{QStringLiteral("UQ_QTY"), false}, std::pair{QStringLiteral("CK_QTY"), true}}) {
        TNavTreeNode* constraints = Path(n, {"Constraints"});
        ASSERT_NE(constraints, nullptr);
        TNavTreeNode* node = nullptr;
        // Constraints may lie in folders of their own, so the search goes down through nodes
        // without a schema object and stops at the first match. It is a std::function because it
        // calls itself, and name is captured by an initializer because C++17 does not let a lambda
        // capture a structured binding directly.
        std::function<void(TNavTreeNode*)> find = [&, &name = name](TNavTreeNode* p) {
            n->ExpandNode(p);
            for (int i = 0; i < p->ChildCount() && !node; ++i) {
                if (p->Child(i)->Data.SchemaObject && p->Child(i)->Data.SchemaObject->GetName() == name) node = p->Child(i);
                else if (!p->Child(i)->Data.SchemaObject) find(p->Child(i));
            }
        };
        find(constraints);
        ASSERT_NE(node, nullptr) << name.toStdString();
        QMenu* menu = Open(n, node);
        EXPECT_EQ(menu->objectName(), QStringLiteral("pmConstraint"));
        EXPECT_EQ(Item(menu, QStringLiteral("Duplicate..."))->isEnabled(), duplicate) << name.toStdString();
        EXPECT_FALSE(n->MenuItem(QStringLiteral("miDeactiveFKIndex"))->isVisible());
    }
    // After the system table's menu, Duplicate is back for an ordinary table
    Open(n, Path(n, {"System Tables", "SYS_T"}));
    EXPECT_TRUE(Item(Open(n, Path(n, {tables, "ORDERS"})), QStringLiteral("Duplicate..."))->isEnabled());
    // No node: the window's menu
    EXPECT_EQ(n->tvstDatabaseGetPopupMenu(nullptr), n->pmForm);
}

// The menus are read as the navigator built them, with no node opened first, so the check covers
// what creation alone shows and hides, and in which order.
TEST_F(NavigatorMenusTest, HiddenItemsNeverShowAndTheMenusKeepTheirOrder) {
    TfrmDatabaseNavigator* n = OpenReplay(ctOracle);
    // The navigator's own items: the entries of the tool modules loaded from the plug-in folder
    // (the schema compare's and migration's) are theirs
    auto visibleCaptions = [](QMenu* m) {
        // Separators become "-" and the mnemonic marks are removed, so one list comparison covers
        // order, grouping and visibility. A separator stays when the items next to it are hidden,
        // which is how two "-" in a row can appear in the expected list for pmTable.
        QStringList captions;
        for (QAction* a : m->actions())
            if (a->isVisible()) captions << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(QLatin1Char('&')));
        captions.removeAll(QStringLiteral("Compare..."));
        captions.removeAll(QStringLiteral("Migrate..."));
        return captions;
    };
    // No renaming and no SUID procedures on this server: the fake schema offers neither
    EXPECT_EQ(visibleCaptions(n->PopupMenu(QStringLiteral("pmTable"))),
              (QStringList{"Edit Table...", "New Table...", "Drop Table", "Duplicate...", "New", "-", "-", "Copy DDL", "Extract DDL...",
                           "Print...", "-", "Quick Browse Data...", "Count Table Rows", "Delete All Rows", "More DML", "Export Data...", "-",
                           "Show Description", "-", "Refresh List"}));
    QMenu* dml = n->MenuItem(QStringLiteral("miMoreDML"))->menu();
    ASSERT_NE(dml, nullptr);
    EXPECT_EQ(visibleCaptions(dml), (QStringList{"UPDATE ...", "UPDATE ... WHERE ...", "UPDATE ... WHERE ... (with parameters)", "INSERT ... INTO ...",
                                                 "INSERT ... INTO ... (with parameters)", "DELETE ... FROM ...", "DELETE ... FROM ... WHERE ..."}));
    // The module menu's routine items and the database trigger's duplicate stay hidden while the
    // actions they would carry show elsewhere
    EXPECT_EQ(visibleCaptions(n->PopupMenu(QStringLiteral("pmModule"))),
              (QStringList{"Edit Module...", "New Module...", "Drop Module", "Duplicate...", "-", "Copy DDL", "Extract DDL...", "Print...", "-",
                           "Refresh List"}));
    EXPECT_FALSE(visibleCaptions(n->PopupMenu(QStringLiteral("pmDBTrigger"))).contains(QStringLiteral("Duplicate...")));
    EXPECT_TRUE(n->aDuplicate->isVisible());
    EXPECT_FALSE(visibleCaptions(n->PopupMenu(QStringLiteral("pmModules"))).contains(QStringLiteral("Re-compile All Procedures")));
    // Every menu the tables name exists
    for (const QString& name : n->PopupMenuNames()) EXPECT_NE(n->PopupMenu(name), nullptr) << name.toStdString();
}

// A server module can add its own items to the navigator's menus, and it relies on being called
// once per menu with the right kind. The test compares the complete sequence, so an extra, lost or
// moved call fails it.
TEST_F(NavigatorMenusTest, ServerModuleHooksRunOverThePairsInOrderWithTheFolderFlag) {
    THookFactory factory;
    // Schema class and factory are registered before the navigator is made, because the hooks run
    // while it is being created.
    RegisterSchemaClass(stNexusDB, &NoSchema);
    KLR_RegisterGUIFactory(stNexusDB, &factory);
    TfrmDatabaseNavigator* n = OpenReplay(ctNexusDB);
    // There are 21 calls: the schema's menu alone, then ten kinds with two menus each. Of such a
    // pair the folder's menu comes first with true, then the object's menu with false.
    const std::vector<THook> expected{
        {otSchema, "pmSchema", false},          {otDomain, "pmDomains", true},          {otDomain, "pmDomain", false},
        {otTable, "pmTables", true},            {otTable, "pmTable", false},            {otView, "pmViews", true},
        {otView, "pmView", false},              {otIndex, "pmIndices", true},           {otIndex, "pmIndex", false},
        {otSequence, "pmGenerators", true},     {otSequence, "pmGenerator", false},     {otStoredProcedure, "pmProcedures", true},
        {otStoredProcedure, "pmProcedure", false}, {otStoredFunction, "pmFunctions", true}, {otStoredFunction, "pmFunction", false},
        {otStoredModule, "pmModules", true},    {otStoredModule, "pmModule", false},    {otException, "pmExceptions", true},
        {otException, "pmException", false},    {otTrigger, "pmTriggers", true},        {otTrigger, "pmTrigger", false},
    };
    EXPECT_TRUE(factory.Calls == expected) << factory.Calls.size() << " calls";
    // The factory is a local object, so the navigator and its background jobs have to be finished
    // before the factory is taken out and destroyed. Clearing the schema class keeps this
    // registration from reaching later tests.
    delete n;
    WaitForJobs();
    KLR_UnregisterGUIFactory(stNexusDB, &factory);
    RegisterSchemaClass(stNexusDB, nullptr);
}

// The captions are compared with what ObjectTypeToString gives for this schema instead of fixed
// words, since a server may name a kind in its own way, such as sequences or generators.
TEST_F(NavigatorMenusTest, KindCaptionsComeFromTheServersNamesAndQuickBrowseCanBeTheDefault) {
    main->Settings->SettingByName(QStringLiteral("NavDefaultTableDblClickAction")).SetAsString(QStringLiteral("Browse"));
    TfrmDatabaseNavigator* n = OpenReplay(ctMSSQL);
    // The setting goes back to Edit before anything is checked. The default actions below are thus
    // Browse only if the navigator read the setting while it was being opened, and later tests
    // find the usual value.
    main->Settings->SettingByName(QStringLiteral("NavDefaultTableDblClickAction")).SetAsString(QStringLiteral("Edit"));
    IKLR_Schema* schema = n->GetDefaultSchema();
    const QString one = ObjectTypeToString(otSequence, schema, false), many = ObjectTypeToString(otSequence, schema, true);
    EXPECT_EQ(n->MenuItem(QStringLiteral("miNewSequence2"))->text(), QStringLiteral("New %1...").arg(one));
    EXPECT_EQ(n->MenuItem(QStringLiteral("miEditSequences"))->text(), QStringLiteral("Edit %1...").arg(many));
    EXPECT_EQ(n->MenuItem(QStringLiteral("miDropDomain"))->text(), QStringLiteral("Drop %1").arg(ObjectTypeToString(otDomain, schema, false)));
    EXPECT_EQ(n->PopupMenu(QStringLiteral("pmTable"))->defaultAction(), n->MenuItem(QStringLiteral("miBrowseTable")));
    EXPECT_EQ(n->PopupMenu(QStringLiteral("pmView"))->defaultAction(), n->MenuItem(QStringLiteral("miBrowseView")));
}

// ---- the activate-all dialog and the batch over fake triggers ---------------------------------

TEST_F(NavigatorMenusTest, TheActivateAllDialogKeepsOKOffUntilAChoiceAndCancelRunsNothing) {
    TfrmDisableEnableAll dialog(nullptr, QStringLiteral("Activate/Deactivate Triggers"));
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_EQ(dialog.Choice(), TfrmDisableEnableAll::chNone);
    // Closing with OK has to be refused by the dialog itself, because done() can be reached
    // without the disabled button. The result stays 0, so the dialog can go on being used below.
    dialog.done(mrOk);
    EXPECT_EQ(dialog.result(), 0) << "OK without a choice does not close";
    dialog.rbDeactivateAll->setChecked(true);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_EQ(dialog.Choice(), TfrmDisableEnableAll::chDeactivateAll);
    dialog.rbActivateAll->setChecked(true);
    EXPECT_EQ(dialog.Choice(), TfrmDisableEnableAll::chActivateAll);

    // Cancel from the navigator's folder: nothing is sent
    TfrmDatabaseNavigator* n = OpenReplay(ctMSSQL);
    TNavTreeNode* triggers = Path(n, {"Triggers"});
    ASSERT_NE(triggers, nullptr);
    // The click further down works on the focused node, so this focus decides that triggers are
    // meant.
    n->tvstDatabase->SetFocusedNode(triggers);
    // Opening the navigator and expanding the folder may have left lines in the log. It is emptied
    // here so that an empty list afterwards speaks for the click alone.
    m_replays[ctMSSQL]->ClearLog();
    strict.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        EXPECT_NE(qobject_cast<TfrmDisableEnableAll*>(r.dialog), nullptr);
        a.result = mrCancel;
        return a;
    });
    // One click handler serves several folders in spite of its name: with the Triggers folder
    // focused, it asks about the triggers.
    n->miEnableDisableAllIndicesClick();
    EXPECT_EQ(strict.Count(), 1);
    EXPECT_TRUE(m_replays[ctMSSQL]->Statements().isEmpty());
}

// Three runs on one navigator: deactivate with one trigger that refuses, activate with a cancel,
// and an empty folder. The second run depends on the first, which left T_A inactive and so in need
// of activating.
TEST_F(NavigatorMenusTest, DeactivateAllSkipsATriggerThatCannotChangeAndCancelStopsAfterTheCurrentOne) {
    TMenuSchema* schema = nullptr;
    TfrmDatabaseNavigator* n = OpenReplay(ctMSSQL, &schema);
    auto replay = m_replays[ctMSSQL];
    TNavTreeNode* triggers = Path(n, {"Triggers"});
    ASSERT_NE(triggers, nullptr);
    n->tvstDatabase->SetFocusedNode(triggers);
    replay->ClearLog();
    Script(TfrmDisableEnableAll::chDeactivateAll);
    n->miEnableDisableAllIndicesClick();
    EXPECT_EQ(replay->Statements(), (QStringList{"ALTER TRIGGER T_A INACTIVE", "ALTER TRIGGER T_Z INACTIVE"}))
        << "T_LOCKED gets no statement";
    // Three triggers, one of them locked, make two statements and two commits. A commit for each
    // trigger is what allows a cancelled or failed run to keep the ones already done.
    EXPECT_EQ(replay->CallLines().filter(QStringLiteral("commit")).size(), 2) << "one transaction per trigger";
    EXPECT_FALSE(Supports<IKLR_Activatable>(schema->GetTriggers()->ByName(QStringLiteral("T_A"), QString(), false))->GetActive());
    EXPECT_TRUE(Supports<IKLR_Activatable>(schema->GetTriggers()->ByName(QStringLiteral("T_LOCKED"), QString(), false))->GetActive());
    // Cancel pressed while the first trigger runs: it is done and committed, nothing after it
    replay->ClearLog();
    // The request comes from inside the making of T_A's statement. That statement is still sent
    // and committed; the request takes effect before the next trigger, so T_Z gets nothing.
    TActivatableTrigger::OnStatement() = [](const QString&) { TfrmWaitAMoment::RequestCancel(); };
    Script(TfrmDisableEnableAll::chActivateAll);
    n->miEnableDisableAllIndicesClick();
    EXPECT_EQ(replay->Statements(), QStringList{"ALTER TRIGGER T_A ACTIVE"});
    EXPECT_EQ(replay->CallLines().filter(QStringLiteral("commit")).size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    // An empty folder runs nothing and asks nothing
    TNavTreeNode* none = Path(n, {"Tables", "EMPTY_T", "Triggers"});
    ASSERT_NE(none, nullptr);
    n->tvstDatabase->SetFocusedNode(none);
    // The prompts of the two runs before are forgotten here, so a count of zero means that this
    // click opened no dialog.
    strict.Clear();
    replay->ClearLog();
    n->miEnableDisableAllIndicesClick();
    EXPECT_EQ(strict.Count(), 0);
    EXPECT_TRUE(replay->Statements().isEmpty());
    // A list of another kind is an assertion of the routines' unit
    TKLR_InterfaceList tables(otTable);
    try {
        ActivateDeactivateAll(schema, &tables, n->GetStatement(), n->GetTransaction());
        ADD_FAILURE() << "no assertion";
    } catch (const std::exception& e) {
        // The text has to name the unit, which tells the assertion apart from an exception that
        // happened to come from somewhere else.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("uNavigatorRoutines"))) << e.what();
    }
}

// ---- the DML skeletons ------------------------------------------------------------------------

namespace {

// Builds a column without a database. Names with a blank or an apostrophe get double quotes, so
// Order Date becomes "Order Date" in quotes while ID stays bare; other names that a server would
// quote are not handled.
TDMLColumn Col(const QString& name, TKLR_Datatype type, bool key = false, bool computed = false) {
    TDMLColumn c;
    c.Name = name;
    c.DelimitedName = name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\'')) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
    c.Datatype = type;
    c.PrimaryKey = key;
    c.Computed = computed;
    return c;
}

// The name is taken as it is and has to be quoted already if it needs to be. Key columns are
// copied out in column order, and that order decides how the conditions of a WHERE clause follow
// each other.
TDMLRelation Rel(const QString& name, std::vector<TDMLColumn> columns, bool table = true) {
    TDMLRelation r;
    r.DelimitedName = name;
    r.IsTable = table;
    r.Columns = std::move(columns);
    for (const TDMLColumn& c : r.Columns)
        if (c.PrimaryKey) r.KeyColumns.push_back(c);
    return r;
}

}  // namespace

// The texts end up in an editor, so line ends, the blank after a comma and the blank before a name
// are all part of the result. For T with key ID, the key moves from SET to WHERE: NAME = '' is set
// where ID = <value>.
TEST(DMLBuilders, TheTextsFollowTheirFormatsByteForByte) {
    const TDMLRelation t = Rel(QStringLiteral("T"), {Col(QStringLiteral("ID"), dtInt32, true), Col(QStringLiteral("NAME"), dtVarChar)});
    // The same columns without a key. There is nothing to build a condition from, so the WHERE
    // clause falls away, ID returns to the SET list and the text ends with a line break.
    const TDMLRelation noKey = Rel(QStringLiteral("T"), {Col(QStringLiteral("ID"), dtInt32), Col(QStringLiteral("NAME"), dtVarChar)});
    // Two key columns show the joining: " AND" stands at the end of the first condition's line and
    // the second begins a new line. Only C is left for SET.
    const TDMLRelation composite = Rel(QStringLiteral("AB"), {Col(QStringLiteral("A"), dtInt32, true), Col(QStringLiteral("B"), dtDate, true),
                                                               Col(QStringLiteral("C"), dtDouble)});
    // Gathers the special cases in one relation: a quoted name with accents, a key with a blank, a
    // computed column and a BLOB. TOTAL is computed and must not appear in an update or an insert,
    // since the server does not accept a value for it.
    const TDMLRelation odd = Rel(QStringLiteral("\"It's Ünïcødé\""),
                                 {Col(QStringLiteral("Order Date"), dtTimeStamp, true), Col(QStringLiteral("PRICE"), dtNumeric),
                                  Col(QStringLiteral("TOTAL"), dtDouble, false, true), Col(QStringLiteral("PIC"), dtBLOB)});
    // A relation that is not a table gives an empty key clause, not even the word WHERE.
    const TDMLRelation view = Rel(QStringLiteral("V"), {Col(QStringLiteral("ID"), dtInt32)}, false);
    struct TCase {
        const char* what;
        QString text, expected;
    };
    const TCase cases[] = {
        {"update", BuildUpdate(t), "UPDATE T\r\nSET\r\n ID = 0, \r\n NAME = ''\r\n"},
        {"update where", BuildUpdateWhere(t, false), "UPDATE T\r\nSET\r\n NAME = ''\r\nWHERE\r\n ID = <value>"},
        {"update where, parameters", BuildUpdateWhere(t, true), "UPDATE T\r\nSET\r\n NAME = :NAME\r\nWHERE\r\n ID = :ID"},
        {"insert", BuildInsert(t, false), "INSERT INTO T\r\n(\r\n ID, \r\n NAME\r\n)\r\nVALUES\r\n(\r\n 0  /*ID*/, \r\n ''  /*NAME*/\r\n)"},
        {"insert, parameters", BuildInsert(t, true), "INSERT INTO T\r\n(\r\n ID, \r\n NAME\r\n)\r\nVALUES\r\n(\r\n :ID, \r\n :NAME\r\n)"},
        {"delete", BuildDelete(t), "DELETE FROM T"},
        {"delete where", BuildDeleteWhere(t), "DELETE FROM T\r\nWHERE\r\n ID = <value>"},
        {"no key: update where", BuildUpdateWhere(noKey, false), "UPDATE T\r\nSET\r\n ID = 0, \r\n NAME = ''\r\n"},
        {"no key: delete where", BuildDeleteWhere(noKey), "DELETE FROM T\r\n"},
        {"composite key", BuildKeyWhere(composite, false), "WHERE\r\n A = <value> AND\r\n B = <value>"},
        {"composite key, parameters", BuildKeyWhere(composite, true), "WHERE\r\n A = :A AND\r\n B = :B"},
        {"composite: update", BuildUpdateWhere(composite, false), "UPDATE AB\r\nSET\r\n C = 0.0\r\nWHERE\r\n A = <value> AND\r\n B = <value>"},
        {"blank, quote, computed, classes: update", BuildUpdate(odd),
         "UPDATE \"It's Ünïcødé\"\r\nSET\r\n \"Order Date\" = NULL, \r\n PRICE = 0, \r\n PIC = NULL\r\n"},
        {"blank in a name: parameters", BuildUpdateWhere(odd, true),
         "UPDATE \"It's Ünïcødé\"\r\nSET\r\n PRICE = :PRICE, \r\n PIC = :PIC\r\nWHERE\r\n \"Order Date\" = :ORDER_DATE"},
        {"computed left out of insert", BuildInsert(odd, true),
         "INSERT INTO \"It's Ünïcødé\"\r\n(\r\n \"Order Date\", \r\n PRICE, \r\n PIC\r\n)\r\nVALUES\r\n(\r\n :ORDER_DATE, \r\n :PRICE, \r\n :PIC\r\n)"},
        {"a view has no key clause", BuildKeyWhere(view, false), ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
    // The placeholder of every class
    const std::pair<TKLR_Datatype, const char*> classes[] = {
        {dtInt16, "0"},    {dtInt64, "0"},   {dtDecimal, "0"},    {dtFloat32, "0.0"}, {dtDouble, "0.0"}, {dtMoney, "0.0"},
        {dtChar, "''"},    {dtNVarChar, "''"}, {dtBLOB, "NULL"},  {dtLongBLOB, "NULL"}, {dtDate, "NULL"}, {dtTimeStamp, "NULL"},
        {dtBoolean, "''"}, {dtGUID, "''"},
    };
    for (const auto& [type, placeholder] : classes) EXPECT_EQ(DMLPlaceholder(type), QLatin1String(placeholder)) << int(type);
    // A parameter name cannot contain a blank, so blanks turn into underscores and the rest into
    // upper case: "order date" gives :ORDER_DATE. The next line shows that letters with accents
    // are raised too.
    EXPECT_EQ(DMLParameterName(QStringLiteral("order date")), QStringLiteral(":ORDER_DATE"));
    EXPECT_EQ(DMLParameterName(QString::fromUtf8("prïce")), QString::fromUtf8(":PRÏCE"));
}

// ---- on the Firebird fixture ------------------------------------------------------------------

namespace {

// Runs the same menus against a real Firebird database. A second connection does the checking and
// the interfering: it sees only what the navigator has committed, and it can drop objects that the
// navigator still lists.
class NavigatorMenusServerTest : public NavigatorMenusTest {
protected:
    // The base class goes first because it takes care of the navigators connected to the scratch
    // database. The second connection is closed next, and the database itself goes last, when
    // nothing of this class is using it.
    void TearDown() override {
        NavigatorMenusTest::TearDown();
        m_other.reset();
        m_scratch.reset();
    }
    // A database of its own for a test that changes it
    klrtest::TFirebirdFixtureDatabase& Scratch(const QString& script = QString()) {
        // The script runs at the first call only. Later calls return the same database and ignore
        // their argument, so a test sets up its objects with the first call and then simply writes
        // Scratch().
        if (!m_scratch) {
            m_scratch = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("navmenu"));
            if (!script.isEmpty()) klrtest::RunScript(Other(), script);
        }
        return *m_scratch;
    }
    // A second connection to the scratch database
    TKLR_Connection* Other() {
        // Needs the scratch database, so Scratch() has to be called before this, directly or
        // through the helpers below. The connection is made once and then shared.
        if (!m_other) m_other = m_scratch->Connect();
        return m_other.get();
    }
    void RunElsewhere(const QString& script) { klrtest::RunScript(Other(), script); }
    // Returns the first field of the first row, trimmed, or an empty string when there is no row.
    // The transaction is new for each call, so the value is what has been committed by then and
    // not an older snapshot.
    QString Scalar(const QString& sql) {
        std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(Other()));
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(Other(), true));
        d->SetTransaction(t.get());
        t->StartTransaction();
        KStringList lines;
        lines.SetText(sql);
        d->SetSQL(lines);
        d->Open();
        const QString v = d->GetEof() ? QString() : d->GetFieldAsString(0).trimmed();
        d->Close();
        t->Commit();
        return v;
    }
    // Maps index names to their stored selectivity as text, which is enough because the tests only
    // ask whether a value changed. System indices are left out, and names are trimmed because
    // catalog names can come padded with blanks.
    std::map<QString, QString> Statistics() {
        std::map<QString, QString> s;
        std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(Other()));
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(Other(), true));
        d->SetTransaction(t.get());
        t->StartTransaction();
        KStringList lines;
        lines.SetText(QStringLiteral("select rdb$index_name, rdb$statistics from rdb$indices where coalesce(rdb$system_flag, 0) = 0"));
        d->SetSQL(lines);
        d->Open();
        while (!d->GetEof()) {
            s[d->GetFieldAsString(0).trimmed()] = d->GetFieldAsString(1).trimmed();
            d->Next();
        }
        d->Close();
        t->Commit();
        return s;
    }
    TfrmDatabaseNavigator* OpenOn(klrtest::TFirebirdFixtureDatabase& db) {
        m_entries.push_back(Entry(QStringLiteral("navmenu")));
        std::unique_ptr<TKLR_Connection> c = db.Connect();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), m_entries.back().get(), c.release());
        main->AddMDIChild(n);
        return n;
    }
    // Recording on, so the recorder keeps what ran
    void Record(TfrmDatabaseNavigator* n) {
        // Switching the recording on asks a question, which is answered in advance here. Clearing
        // afterwards keeps this prompt out of whatever the test counts.
        strict.Push(mrYes);
        n->aRecordStatementsExecute();
        ASSERT_TRUE(n->aRecordStatements->isChecked());
        strict.Clear();
    }
    QStringList Recorded(TfrmDatabaseNavigator* n) { return RecorderManager()->StatementList(n->GetConnection()).Lines(); }

    std::unique_ptr<klrtest::TFirebirdFixtureDatabase> m_scratch;
    std::unique_ptr<TKLR_Connection> m_other;
};

}  // namespace

// The loops depend on how the fixture starts: the index is inactive and the trigger active, so the
// index is first activated and the trigger first deactivated. The second round undoes the first,
// and the catalog is read after each one.
TEST_F(NavigatorMenusServerTest, AnIndexAndATriggerToggleBothWaysAndTheirMenusSaySo) {
    Scratch();
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    Record(n);
    Script();
    TNavTreeNode* index = Path(n, {"Indices", "IX_ODD_QTY"});
    ASSERT_NE(index, nullptr);
    // The catalog stores the opposite of active: 0 means the index is in use, 1 that it is
    // switched off.
    const QString inactive = QStringLiteral("select rdb$index_inactive from rdb$indices where rdb$index_name = 'IX_ODD_QTY'");
    for (const auto& [caption, after] : {std::pair{QStringLiteral("Activate Index IX_ODD_QTY"), QStringLiteral("0")},
                                         std::pair{QStringLiteral("Deactivate Index IX_ODD_QTY"), QStringLiteral("1")}}) {
        // The list's change rebuilds the node: it is looked up again
        index = Path(n, {"Indices", "IX_ODD_QTY"});
        QMenu* menu = Open(n, index);
        ASSERT_EQ(menu->objectName(), QStringLiteral("pmIndex"));
        // The item is found by its object name, because its caption is what changes from round to
        // round.
        QAction* item = n->MenuItem(QStringLiteral("miActivateIndex"));
        EXPECT_EQ(item->text(), caption);
        EXPECT_TRUE(item->isVisible() && item->isEnabled());
        item->trigger();
        EXPECT_EQ(Scalar(inactive), after) << caption.toStdString();
    }
    TNavTreeNode* trigger = Path(n, {"Triggers", "T_DEPT_BI"});
    ASSERT_NE(trigger, nullptr);
    const QString triggerInactive = QStringLiteral("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'T_DEPT_BI'");
    for (const auto& [caption, after] : {std::pair{QStringLiteral("Deactivate Trigger T_DEPT_BI"), QStringLiteral("1")},
                                         std::pair{QStringLiteral("Activate Trigger T_DEPT_BI"), QStringLiteral("0")}}) {
        trigger = Path(n, {"Triggers", "T_DEPT_BI"});
        Open(n, trigger);
        QAction* item = n->MenuItem(QStringLiteral("miActivateTrigger"));
        EXPECT_EQ(item->text(), caption);
        item->trigger();
        EXPECT_EQ(Scalar(triggerInactive), after) << caption.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    const QString recorded = Recorded(n).join(QLatin1Char('\n'));
    for (const char* sql : {"ALTER INDEX IX_ODD_QTY ACTIVE", "ALTER INDEX IX_ODD_QTY INACTIVE", "ALTER TRIGGER T_DEPT_BI INACTIVE",
                            "ALTER TRIGGER T_DEPT_BI ACTIVE"})
        EXPECT_TRUE(recorded.contains(QLatin1String(sql))) << sql << "\n" << recorded.toStdString();
}

// The navigator must not change its own flag before the server has agreed. The server refuses here
// because the index no longer exists, so flag and node have to be as they were and the transaction
// has to be closed.
TEST_F(NavigatorMenusServerTest, AnIndexDroppedElsewhereShowsTheErrorAndKeepsItsFlagAndNode) {
    Scratch(QStringLiteral("CREATE INDEX IX_GONE ON DEPT (NAME);"));
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    TNavTreeNode* node = Path(n, {"Indices", "IX_GONE"});
    ASSERT_NE(node, nullptr);
    auto* index = Supports<IKLR_Index>(node->Data.SchemaObject);
    // The drop comes after the node was looked up, so the navigator still lists an index that the
    // server no longer has.
    RunElsewhere(QStringLiteral("DROP INDEX IX_GONE;"));
    Script();
    Open(n, node);
    n->MenuItem(QStringLiteral("miActivateIndex"))->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("IX_GONE"))) << messages[0].toStdString();
    EXPECT_TRUE(index->GetActive()) << "the flag is as it was";
    EXPECT_EQ(Path(n, {"Indices", "IX_GONE"}), node) << "the node is as it was";
    EXPECT_FALSE(n->GetTransaction()->GetInTransaction());
}

TEST_F(NavigatorMenusServerTest, SelectivityOfATablesIndicesTouchesThatTableOnlyAndADroppedIndexDoesNotStopTheRest) {
    // The indices first, so their statistics are those of empty tables
    Scratch(QStringLiteral("CREATE INDEX IX_EXTRA ON DEPT (NAME); CREATE INDEX IX_KEEP ON DEPT (CODE);"));
    // Firebird stores selectivity when an index is made or recomputed, not when rows are inserted.
    // With four different codes, recomputing takes IX_KEEP from the value of an empty table to
    // 1/4, a change that can be seen. The DEPT rows come first because the other table refers to
    // them.
    RunElsewhere(QStringLiteral("INSERT INTO DEPT (ID, NAME, CODE) VALUES (1, 'a', 'A');"
                                "INSERT INTO DEPT (ID, NAME, CODE) VALUES (2, 'b', 'B');"
                                "INSERT INTO DEPT (ID, NAME, CODE) VALUES (3, 'c', 'C');"
                                "INSERT INTO DEPT (ID, NAME, CODE) VALUES (4, 'd', 'D');"
                                "INSERT INTO \"It's Ünïcødé\" (ID, DEPT_ID, PRICE, QTY) VALUES (1, 1, 1, 1);"
                                "INSERT INTO \"It's Ünïcødé\" (ID, DEPT_ID, PRICE, QTY) VALUES (2, 2, 1, 1);"));
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    // Taken after the rows are in and before the first recompute, so a difference later on can
    // only come from the recompute.
    const std::map<QString, QString> before = Statistics();
    // The table with a quote and accents in its name: its indices, nobody else's
    TNavTreeNode* oddIndices = Path(n, {"Tables", QString::fromUtf8("It's Ünïcødé"), "Indices"});
    ASSERT_NE(oddIndices, nullptr);
    n->tvstDatabase->SetFocusedNode(oddIndices);
    Script();
    n->aRecomputeIndexSelectivity->trigger();
    ASSERT_EQ(asked, QStringList{QStringLiteral("Recomputed selectivity of all indices?\r\n(this might take a while)")});
    std::map<QString, QString> after = Statistics();
    EXPECT_NE(after[QStringLiteral("PK_It's")], before.at(QStringLiteral("PK_It's")));
    EXPECT_NE(after[QStringLiteral("FK_ODD_DEPT")], before.at(QStringLiteral("FK_ODD_DEPT")));
    for (const char* dept : {"PK_DEPT", "UQ_DEPT_CODE", "IX_EXTRA", "IX_KEEP"})
        EXPECT_EQ(after[QLatin1String(dept)], before.at(QLatin1String(dept))) << dept << " is another table's";
    EXPECT_FALSE(n->GetTransaction()->GetInTransaction()) << "committed";
    // The schema's Indices folder: the indices it lists (not the keys' own), one of them dropped
    // meanwhile on another connection
    TNavTreeNode* indices = Path(n, {"Indices"});
    ASSERT_NE(indices, nullptr);
    // Expanding the folder loads the list while IX_EXTRA is still there. The drop on the next line
    // then leaves it listed, and the batch meets an index that fails.
    n->ExpandNode(indices);
    RunElsewhere(QStringLiteral("DROP INDEX IX_EXTRA;"));
    n->tvstDatabase->SetFocusedNode(indices);
    asked.clear();
    n->aRecomputeIndexSelectivity->trigger();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << "a failing index is skipped silently";
    after = Statistics();
    // IX_KEEP still gets its new value although another index of the same run failed, so one
    // failure does not undo or end the rest.
    EXPECT_NE(after[QStringLiteral("IX_KEEP")], before.at(QStringLiteral("IX_KEEP")));
    EXPECT_FALSE(n->GetTransaction()->GetInTransaction());
    // Any other node: nothing is asked
    asked.clear();
    n->tvstDatabase->SetFocusedNode(Path(n, {"Tables"}));
    n->aRecomputeIndexSelectivity->trigger();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(NavigatorMenusServerTest, AGeneratorResetsToZeroRecordsItsStatementAndAFailedResetKeepsTheOldValue) {
    Scratch(QStringLiteral("SET GENERATOR G_DEPT TO 5; CREATE SEQUENCE G_OTHER; SET GENERATOR G_OTHER TO 7;"));
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    Record(n);
    Script();
    const QString folder = QStringLiteral("Generators|Sequences");
    TNavTreeNode* dept = Path(n, {folder, "G_DEPT"});
    ASSERT_NE(dept, nullptr);
    Open(n, dept);
    EXPECT_EQ(n->MenuItem(QStringLiteral("miCurrentValue"))->text(), QStringLiteral("Current Value: 5"));
    QAction* reset = n->MenuItem(QStringLiteral("miResetGenerator"));
    ASSERT_TRUE(reset->isVisible());
    reset->trigger();
    // gen_id with a step of 0 reads the value without moving the generator, so checking does not
    // disturb what is checked.
    EXPECT_EQ(Scalar(QStringLiteral("select gen_id(G_DEPT, 0) from rdb$database")), QStringLiteral("0"));
    // The statement that ran, in the recorder's terminator
    EXPECT_EQ(Recorded(n).join(QLatin1Char('|')).toStdString(), "SET TERM ^^ ;|SET GENERATOR G_DEPT TO 0^^|");
    Open(n, dept);
    EXPECT_EQ(n->MenuItem(QStringLiteral("miCurrentValue"))->text(), QStringLiteral("Current Value: 0"));
    // Dropped on another connection: the error shows and the menu keeps the value it had
    TNavTreeNode* other = Path(n, {folder, "G_OTHER"});
    ASSERT_NE(other, nullptr);
    Open(n, other);
    EXPECT_EQ(n->MenuItem(QStringLiteral("miCurrentValue"))->text(), QStringLiteral("Current Value: 7"));
    RunElsewhere(QStringLiteral("DROP SEQUENCE G_OTHER;"));
    n->MenuItem(QStringLiteral("miResetGenerator"))->trigger();
    EXPECT_EQ(messages.size(), 1);
    Open(n, other);
    // The value shown comes from the navigator's own object. Since the reset failed, that object
    // must still say 7 and not the 0 that was asked for.
    EXPECT_EQ(n->MenuItem(QStringLiteral("miCurrentValue"))->text(), QStringLiteral("Current Value: 7"));
    // The three lines are those of the first reset: the SET TERM line, the statement and the empty
    // line after it. The failed reset must not add a fourth.
    EXPECT_EQ(Recorded(n).size(), 3) << "nothing more was recorded";
}

// Runs the batch from a table's own folder, through the menu item rather than by a direct call,
// and checks the result on the server as well as in the navigator.
TEST_F(NavigatorMenusServerTest, ATablesTriggersAreAllDeactivated) {
    Scratch();
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    TNavTreeNode* triggers = Path(n, {"Tables", "DEPT", "Triggers"});
    ASSERT_NE(triggers, nullptr);
    QMenu* menu = Open(n, triggers);
    EXPECT_EQ(menu->objectName(), QStringLiteral("pmTriggers"));
    QAction* all = n->MenuItem(QStringLiteral("miTriggersActivateAll"));
    ASSERT_TRUE(all->isVisible());
    Script(TfrmDisableEnableAll::chDeactivateAll);
    all->trigger();
    EXPECT_EQ(Scalar(QStringLiteral("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'T_DEPT_BI'")), QStringLiteral("1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The trigger is looked up in the schema's folder although the run started from the table's,
    // so this also shows that both folders see the new state.
    auto* trigger = Supports<IKLR_Activatable>(Path(n, {"Triggers", "T_DEPT_BI"})->Data.SchemaObject);
    EXPECT_FALSE(trigger->GetActive());
}

// The refused procedure stands in the middle: A_1 and A_2 come before it and are committed, while
// A_4, A_5 and P_BUMP come after it and must not be reached. What the recorder holds has to match
// what the server kept.
TEST_F(NavigatorMenusServerTest, RecompileAllStopsAtARefusedRoutineAndKeepsWhatCommittedRecorded) {
    Scratch(QStringLiteral("SET TERM ^ ;"
                           "CREATE PROCEDURE A_1 AS BEGIN END^"
                           "CREATE PROCEDURE A_2 AS BEGIN END^"
                           "CREATE PROCEDURE A_3 AS BEGIN END^"
                           "CREATE PROCEDURE A_4 AS BEGIN END^"
                           "CREATE PROCEDURE A_5 AS BEGIN END^"
                           "SET TERM ; ^"));
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    Record(n);
    TNavTreeNode* procedures = Path(n, {"Procedures"});
    ASSERT_NE(procedures, nullptr);
    // The list is loaded before the drop, so A_3 is still in it when the batch comes to it.
    n->ExpandNode(procedures);
    // The third goes away on another connection: the server refuses its re-compile
    RunElsewhere(QStringLiteral("DROP PROCEDURE A_3;"));
    n->tvstDatabase->SetFocusedNode(procedures);
    Script();
    TKLR_Statement* statement = n->GetStatement();
    // Set to true beforehand so that the check after the run means something: even a run that ends
    // in an error has to leave the navigator's shared statement as it found it.
    statement->SetParamCheck(true);
    n->miRecompileAllProceduresClick();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Re-compile all stored procedures?")});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error while trying to re-compiled procedure \"A_3\":"))) << messages[0].toStdString();
    EXPECT_TRUE(statement->GetParamCheck()) << "parameter parsing is set back";
    const QString recorded = Recorded(n).join(QLatin1Char('\n'));
    EXPECT_TRUE(recorded.contains(QStringLiteral("ALTER PROCEDURE A_1"))) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains(QStringLiteral("ALTER PROCEDURE A_2"))) << recorded.toStdString();
    for (const char* untouched : {"A_3", "A_4", "A_5", "P_BUMP"})
        EXPECT_FALSE(recorded.contains(QLatin1String(untouched))) << untouched << "\n" << recorded.toStdString();
    EXPECT_FALSE(n->GetTransaction()->GetInTransaction());
}

// Resetting is one piece of work, unlike the trigger and re-compile batches, which keep what they
// have committed. A failure at one sequence must leave the others with their old values on the
// server, in the navigator and in the recorder.
TEST_F(NavigatorMenusServerTest, ResetAllResetsEverySequenceAndAFailedRunPutsEveryValueBack) {
    Scratch(QStringLiteral("CREATE SEQUENCE G_B; CREATE SEQUENCE G_C; SET GENERATOR G_B TO 3; SET GENERATOR G_C TO 9; SET GENERATOR G_DEPT TO 5;"));
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    Record(n);
    Script();
    TKLR_InterfaceList* sequences = n->GetDefaultSchema()->GetSequences();
    // Captures the variable sequences by reference, so it reads the new list once the variable is
    // assigned again further down. The name has to be in the list, because the result of the
    // lookup is used without a check.
    auto value = [&](const char* name) {
        return Supports<IKLR_Sequence>(sequences->ByName(QLatin1String(name), QString(), false))->GetCurrentValue();
    };
    EXPECT_EQ(value("G_B"), 3);
    EXPECT_EQ(value("G_C"), 9);
    EXPECT_EQ(value("G_DEPT"), 5);
    // A run that fails at G_C, dropped on another connection: everything goes back
    RunElsewhere(QStringLiteral("DROP SEQUENCE G_C;"));
    // The reset belongs to the schema's menu, so the root node is focused for it.
    n->tvstDatabase->SetFocusedNode(n->TreeModel()->Root(0));
    n->miResetGeneratorsClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Reset all %1?").arg(n->GetDefaultSchema()->ObjectTypeToString(otSequence, true)));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(value("G_B"), 3) << "the value before the run";
    // The sequence is gone on the server, but the navigator has not refreshed, so its object still
    // exists and must keep its 9.
    EXPECT_EQ(value("G_C"), 9);
    EXPECT_EQ(value("G_DEPT"), 5);
    EXPECT_EQ(Scalar(QStringLiteral("select gen_id(G_B, 0) from rdb$database")), QStringLiteral("3")) << "rolled back";
    EXPECT_TRUE(Recorded(n).isEmpty());
    EXPECT_FALSE(n->GetTransaction()->GetInTransaction());
    // Without the dropped one every sequence is reset and recorded
    n->aRefreshFromDBExecute();
    asked.clear();
    messages.clear();
    n->tvstDatabase->SetFocusedNode(n->TreeModel()->Root(0));
    n->miResetGeneratorsClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select gen_id(G_B, 0) from rdb$database")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("select gen_id(G_DEPT, 0) from rdb$database")), QStringLiteral("0"));
    // The refresh may have replaced the list, so it is fetched again before value() is used.
    sequences = n->GetDefaultSchema()->GetSequences();
    EXPECT_EQ(value("G_B"), 0);
    const QString recorded = Recorded(n).join(QLatin1Char('\n'));
    EXPECT_TRUE(recorded.contains(QStringLiteral("SET GENERATOR G_B TO 0"))) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains(QStringLiteral("SET GENERATOR G_DEPT TO 0"))) << recorded.toStdString();
}

// Needs no scratch database: the skeletons are only handed to an editor and not run, so the shared
// fixture stays unchanged.
TEST_F(NavigatorMenusServerTest, MoreDMLOpensTheSkeletonOfThePopupTableInANewSQLEditor) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    struct TOpened {
        QWidget* owner;
        bool flag;
        QString text;
        TKLR_Connection* connection;
    };
    std::vector<TOpened> opened;
    // Held in an optional so that the replacement can be ended before the checks. Its function
    // refers to local variables of this test and must not stay in place after it.
    std::optional<TSQLEditorCreatorScope> slot;
    slot.emplace([&](const TSQLEditorRequest& r) -> TfrmEditSQL* {
        // Notes the request and returns null, so no editor window is made. The lines are joined
        // with CR LF again, which allows a comparison with the text the builders produce.
        if (r.Opening == TSQLEditorOpening::Statement)
            opened.push_back({r.Owner, r.AutoRun, r.Lines.Lines().join(QStringLiteral("\r\n")), r.Connection});
        return nullptr;
    });
    // The column makes its table the popup relation
    Open(n, Path(n, {"Tables", "DEPT", "Fields", "NAME"}));
    n->MenuItem(QStringLiteral("miDMLUpdateWhere"))->trigger();
    n->MenuItem(QStringLiteral("miDMLDeleteFromWhere"))->trigger();
    Open(n, Path(n, {"Tables", QString::fromUtf8("It's Ünïcødé")}));
    n->MenuItem(QStringLiteral("miDMLInsertInto"))->trigger();
    n->MenuItem(QStringLiteral("miDMLUpdateWhereParameters"))->trigger();
    slot.reset();
    ASSERT_EQ(opened.size(), 4u);
    for (const TOpened& o : opened) {
        EXPECT_EQ(o.owner, n);
        EXPECT_FALSE(o.flag);
        EXPECT_EQ(o.connection, n->GetConnection());
    }
    EXPECT_EQ(opened[0].text.toStdString(), "UPDATE DEPT\r\nSET\r\n NAME = '', \r\n CODE = ''\r\nWHERE\r\n ID = <value>");
    EXPECT_EQ(opened[1].text.toStdString(), "DELETE FROM DEPT\r\nWHERE\r\n ID = <value>");
    // The quote and the accents stay inside the server's quotes; the computed column is left out
    EXPECT_EQ(opened[2].text.toStdString(),
              QString::fromUtf8("INSERT INTO \"It's Ünïcødé\"\r\n(\r\n ID, \r\n DEPT_ID, \r\n PRICE, \r\n QTY\r\n)\r\nVALUES\r\n(\r\n 0  /*ID*/, \r\n "
                                "0  /*DEPT_ID*/, \r\n 0  /*PRICE*/, \r\n 0  /*QTY*/\r\n)")
                  .toStdString());
    // The letters c and d after an accented letter are written as \x63 and \x64 because a hex
    // escape takes in every hex digit that follows it. A plain c after \xAF would become part of
    // that escape.
    EXPECT_EQ(opened[3].text.toStdString(),
              "UPDATE \"It's \xC3\x9Cn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9\"\r\nSET\r\n DEPT_ID = :DEPT_ID, \r\n PRICE = :PRICE, \r\n QTY = :QTY\r\nWHERE\r\n ID = :ID");
    // No node was opened since, so the popup relation is still the table with the accents, and the
    // clause is built from its key.
    EXPECT_EQ(n->BuildKeyWhere(true), QStringLiteral("WHERE\r\n ID = :ID"));
}

namespace {

// Runs a step when a list first reports a change
class TFirstChangeListener : public TNonCountedObject, public virtual IKLR_ListListener {
public:
    std::function<void()> Step;
    int Events = 0;
    void ListEvent(IKLR_ListEvent*) override {
        // The count goes up before the step runs, so an event caused by the step itself cannot
        // start it a second time. Without a step the events are just counted.
        if (Events++ == 0 && Step) Step();
    }
};

}  // namespace

// The connection breaks between two triggers of one batch. The first trigger is committed by then,
// the second fails, and the run has to end with one message instead of one for each trigger that
// is left.
TEST_F(NavigatorMenusServerTest, AnAttachmentEndedMidBatchStopsTheRunAndKeepsWhatCommittedRecorded) {
    Scratch(QStringLiteral("SET TERM ^ ;"
                           "CREATE TRIGGER T_DEPT_B2 FOR DEPT ACTIVE BEFORE INSERT POSITION 1 AS BEGIN END^"
                           "CREATE TRIGGER T_DEPT_B3 FOR DEPT ACTIVE BEFORE INSERT POSITION 2 AS BEGIN END^"
                           "SET TERM ; ^"));
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    Record(n);
    TNavTreeNode* triggers = Path(n, {"Tables", "DEPT", "Triggers"});
    ASSERT_NE(triggers, nullptr);
    n->ExpandNode(triggers);
    // The fixture's T_DEPT_BI and the two made above. With three, there is one trigger to succeed,
    // one to fail and one that must not be tried.
    ASSERT_EQ(triggers->ChildCount(), 3);
    // The navigator's attachment, ended from another connection once the first trigger committed
    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(n->GetConnection()));
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(n->GetConnection(), true));
    d->SetTransaction(t.get());
    t->StartTransaction();
    KStringList lines;
    // Gives the number of the attachment that asks, so it has to run on the navigator's connection
    // and not on the second one.
    lines.SetText(QStringLiteral("select current_connection from rdb$database"));
    d->SetSQL(lines);
    d->Open();
    const QString attachment = d->GetFieldAsString(0).trimmed();
    d->Close();
    t->Commit();
    // Both objects belong to the connection that is about to be cut, so they are given up while it
    // still works.
    d.reset();
    t.reset();
    TFirstChangeListener listener;
    // Deleting its row from MON$ATTACHMENTS makes Firebird end that attachment. As a step of the
    // listener it runs when the first trigger's change is reported.
    listener.Step = [&] { RunElsewhere(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1;").arg(attachment)); };
    n->GetDefaultSchema()->RegisterListListener(&listener);
    n->tvstDatabase->SetFocusedNode(triggers);
    Script(TfrmDisableEnableAll::chDeactivateAll);
    n->miEnableDisableAllIndicesClick();
    // The listener is a local object, so the schema has to let go of it before the test ends.
    n->GetDefaultSchema()->UnregisterListListener(&listener);
    EXPECT_EQ(messages.size(), 1) << "the second trigger's error, and the run stopped: " << messages.join(QLatin1Char('|')).toStdString();
    const QString recorded = Recorded(n).join(QLatin1Char('\n'));
    EXPECT_EQ(recorded.count(QStringLiteral("ALTER TRIGGER")), 1) << recorded.toStdString();
    // Read through the second connection, since the navigator's own is gone. One inactive trigger
    // means that the commit before the break held and that nothing came after it.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from rdb$triggers where rdb$relation_name = 'DEPT' and rdb$trigger_inactive = 1")),
              QStringLiteral("1"))
        << "the first one committed, nothing after it";
}

TEST_F(NavigatorMenusServerTest, OneProcedureIsRecompiledAfterItsQuestionAndTheRoutineSlotsGetIt) {
    Scratch();
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    Record(n);
    TNavTreeNode* bump = Path(n, {"Procedures", "P_BUMP"});
    ASSERT_NE(bump, nullptr);
    QMenu* menu = Open(n, bump);
    ASSERT_EQ(menu->objectName(), QStringLiteral("pmProcedure"));
    EXPECT_TRUE(n->MenuItem(QStringLiteral("miDebugProcedure"))->isVisible()) << "InterBase and Firebird debug procedures";
    // No sends nothing; empty slots do nothing and ask nothing
    strict.SetHandler([this](const KPromptRequest& r) {
        asked << r.text;
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    n->MenuItem(QStringLiteral("miRecompileProcedure"))->trigger();
    n->MenuItem(QStringLiteral("miExecuteProcedure"))->trigger();
    n->MenuItem(QStringLiteral("miDebugProcedure"))->trigger();
    // Three items were triggered and one question came: execute and debug have no window
    // registered yet, so they end without asking.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Re-compile stored procedure \"P_BUMP\"?")});
    EXPECT_TRUE(Recorded(n).isEmpty()) << Recorded(n).join(QLatin1Char('\n')).toStdString();
    asked.clear();
    Script();
    n->MenuItem(QStringLiteral("miRecompileProcedure"))->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Re-compile stored procedure \"P_BUMP\"?")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Recorded(n).join(QLatin1Char('\n')).contains(QStringLiteral("ALTER PROCEDURE P_BUMP")));
    // Execute and debug go to their windows' slots, with the procedure and its schema
    QStringList calls;
    // The slots are shared by all navigators and stay set until they are replaced. The functions
    // refer to locals of this test, which is why they are emptied right after the two triggers
    // below.
    TfrmDatabaseNavigator::MenuSlots().ExecuteProcedure = [&](TfrmDatabaseNavigator* owner, IKLR_StoredProcedure* p, TKLR_InterfaceList* schemas,
                                                             IKLR_Schema* schema) {
        EXPECT_EQ(owner, n);
        EXPECT_EQ(schemas, n->GetSchemaList());
        calls << QStringLiteral("execute ") + p->GetName() + QLatin1Char(' ') + schema->GetName();
    };
    TfrmDatabaseNavigator::MenuSlots().DebugProcedure = [&](TfrmDatabaseNavigator*, IKLR_StoredProcedure* p, IKLR_Schema* schema) {
        calls << QStringLiteral("debug ") + p->GetName() + QLatin1Char(' ') + schema->GetName();
    };
    n->MenuItem(QStringLiteral("miExecuteProcedure"))->trigger();
    n->MenuItem(QStringLiteral("miDebugProcedure"))->trigger();
    TfrmDatabaseNavigator::MenuSlots() = {};
    const QString schema = n->GetDefaultSchema()->GetName();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("execute P_BUMP ") + schema, QStringLiteral("debug P_BUMP ") + schema}));
}
