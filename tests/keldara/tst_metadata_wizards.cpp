// The metadata extraction wizards and the auto-increment wizard's headless state offscreen: the
// fake schema's catalogue in a session of one or several schemas, a recording script seam in
// place of the SQL editor and the scripted prompter.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTreeWidget>

#include "FakeModule.h"
#include "KlrGuiTestSupport.h"
#include "KlrTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "Tools/ZVCbRb.h"
#include "Tools/fExtractMetadata.h"
#include "Tools/fExtractMetadataList.h"
#include "Tools/uExtractMetadataRoad.h"
#include "Tools/uWizAutoIncState.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

// A table whose DDL is one line naming it, or raises when told to
class TScriptTable : public fake::TFakeTable {
public:
    // Read at the moment of extraction, so a test may set it at any time before the run, even
    // after the table has joined a schema's list.
    bool Fail = false;
    // The base call comes first because it yields the list that is returned. The raise comes after
    // it, so a failing table breaks off with its extraction already begun, not before it.
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override {
        TDDLList* list = fake::TFakeTable::ExtractDDL(options);
        if (Fail) throw Exception(QStringLiteral("DDL of %1 failed").arg(GetName()));
        AddDDLItem(QStringLiteral("CREATE TABLE %1;").arg(GetName()), QStringLiteral("Create Table"));
        return list;
    }
};

class TFakeDatabase : public klrstub::Stub_IKLR_Database {
public:
    // Answers only for the types put in here. The tests use it for database triggers, which the
    // session's database vouches for rather than a schema's options.
    TKLR_ObjectTypes Types;
    bool SupportsObjectType(TKLR_ObjectType t) override { return Types.Contains(t); }
};

class TFakeSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    TKLR_InterfaceList Schemas{otSchema};
    // A borrowed pointer: the fixture deletes the schemas through its own vector, so this has to
    // be reset whenever they are replaced.
    IKLR_Schema* Default = nullptr;
    TFakeDatabase Database;
    TKLR_InterfaceList* GetSchemas() override { return &Schemas; }
    IKLR_Schema* GetDefaultSchema() override { return Default; }
    IKLR_Database* GetDatabase() override { return &Database; }
    // Follows from the number of schemas, so the second AddSchema call turns a single-schema
    // session into a multi-schema one without a flag to set.
    bool GetHasMultipleSchemas() override { return Schemas.Count() > 1; }
};

// One schema's catalogue: DEPT with key, unique and index; ORDERS with a foreign key to DEPT,
// a check, a trigger and an index; NOKEY without key; a view and a sequence
void FillCatalog(fake::TFakeSchema& s) {
    // Listed out of alphabetical order on purpose of contrast: the tree test expects DEPT, NOKEY,
    // ORDERS, so a tree that merely copied this order would fail it.
    s.Catalog.tables = {{QStringLiteral("DEPT"), false, {QStringLiteral("ID"), QStringLiteral("CODE")}},
                        {QStringLiteral("ORDERS"), false, {QStringLiteral("ID"), QStringLiteral("DEPT_ID")}},
                        {QStringLiteral("NOKEY"), false, {QStringLiteral("A")}}};
    s.Catalog.views = {QStringLiteral("V_DEPT")};
    s.Catalog.indices = {{QStringLiteral("IX_DEPT_CODE"), QStringLiteral("DEPT")}, {QStringLiteral("IX_ORDERS"), QStringLiteral("ORDERS")}};
    // The last value is the referenced table and is filled for the foreign key alone. It ends up
    // in the caption "FK_ORDERS_DEPT (ORDERS - DEPT)", while the others show just their own table.
    s.Catalog.constraints = {{QStringLiteral("PK_DEPT"), QStringLiteral("DEPT"), ctPrimaryKeyConstraint, {}},
                             {QStringLiteral("UQ_DEPT"), QStringLiteral("DEPT"), ctUniqueConstraint, {}},
                             {QStringLiteral("FK_ORDERS_DEPT"), QStringLiteral("ORDERS"), ctForeignKeyConstraint, QStringLiteral("DEPT")},
                             {QStringLiteral("CK_ORDERS"), QStringLiteral("ORDERS"), ctCheckConstraint, {}}};
    s.Catalog.triggers = {{QStringLiteral("T_ORDERS"), QStringLiteral("ORDERS"), QStringLiteral("begin end")}};
    s.Catalog.sequences = {QStringLiteral("G_ORDERS")};
}

class MetadataWizardsTest : public ::testing::Test {
protected:
    // Puts a recorder where the script would go to the editor. The lambda holds this fixture's
    // pointer and returns true to report the script as taken. TearDown must remove it, because the
    // seam is reached through a global function and outlasts the fixture.
    void SetUp() override {
        ExtractScriptSeam().AppendScript = [this](QWidget*, const QStringList& lines) {
            handOvers.push_back(lines);
            return true;
        };
    }
    // The seam is emptied first so that nothing can call into a fixture that is going away. The
    // vector and the session's list keep their old pointers, so a test that calls this half-way
    // has to clear both before it adds schemas again.
    void TearDown() override {
        ExtractScriptSeam().AppendScript = nullptr;
        for (fake::TFakeSchema* s : schemas) delete s;
    }
    // The first schema added becomes the session's default and later ones leave it alone. The
    // fixture keeps ownership; callers only borrow the returned pointer.
    fake::TFakeSchema* AddSchema(const QString& name, TKLR_SchemaType type = stFirebird) {
        auto* s = new fake::TFakeSchema;
        s->SetName(name);
        s->Type = type;
        FillCatalog(*s);
        schemas.push_back(s);
        session.Schemas.Add(s);
        if (!session.Default) session.Default = s;
        return s;
    }
    // A null item gives an empty list, so a missing folder shows up as a failed comparison and not
    // as a crash.
    static QStringList Children(QTreeWidgetItem* item) {
        QStringList out;
        for (int i = 0; item && i < item->childCount(); ++i) out << item->child(i)->text(0);
        return out;
    }
    // A type for which nothing was collected may have no list at all, hence the null test in the
    // loop condition. The result is then empty, the same as for an empty list.
    static QStringList Names(const TMetadataSelection& sel, TKLR_ObjectType type) {
        QStringList out;
        for (int i = 0; sel[type] && i < sel[type]->Count(); ++i) out << sel[type]->Get(i)->GetName();
        return out;
    }

    klrtest::TStrictPrompter strict;
    TFakeSession session;
    std::vector<fake::TFakeSchema*> schemas;
    // One entry for each hand-over, so its size counts the scripts delivered and an empty vector
    // means the editor was not touched.
    std::vector<QStringList> handOvers;
};

TEST_F(MetadataWizardsTest, TheTreeOffersOnlyTheSupportedTypesInTheirOrder) {
    fake::TFakeSchema* s = AddSchema(QStringLiteral("MAIN"));
    // An InterBase-like server: no libraries, Java sources, XML schemas, modules, rules,
    // defaults, aliases, users or groups; the database has no schemas of its own
    s->Options().UnsupportedTypes = {otLibrary, otJavaSource, otXMLSchemaCollection, otStoredModule, otRule, otDefault,
                                     otAlias, otUser, otGroup, otStoredFunction};
    session.Database.Types = {otDatabaseTrigger};
    TfrmExtractMetadata w(nullptr, &session, nullptr);
    std::vector<TKLR_ObjectType> offered;
    for (const TExtractTypeEntry& e : w.OfferedTypes()) offered.push_back(e.Type);
    // Compared as a sequence, so a type offered in the wrong place fails just like one too many or
    // too few.
    const std::vector<TKLR_ObjectType> expected = {otDatabaseTrigger, otDomain,   otTable,    otView,           otStoredProcedure,
                                                   otIndex,           otTrigger,  otConstraint, otSequence,     otException,
                                                   otExternalFunction, otRole};
    EXPECT_EQ(offered, expected);
    // Fills the tree directly, without walking the pages. FillCatalog adds no domains, exceptions
    // or roles, yet one folder is expected for each of the 12 offered types, so folders without
    // objects stay in the tree.
    w.FillObjects();
    ASSERT_EQ(w.tvObjects->topLevelItemCount(), int(expected.size()));
    EXPECT_EQ(Children(w.FolderItem(otTable)), (QStringList{QStringLiteral("DEPT"), QStringLiteral("NOKEY"), QStringLiteral("ORDERS")}));
    // Primary keys go with their tables; the others name their tables
    EXPECT_EQ(Children(w.FolderItem(otConstraint)),
              (QStringList{QStringLiteral("CK_ORDERS (ORDERS)"), QStringLiteral("FK_ORDERS_DEPT (ORDERS - DEPT)"),
                           QStringLiteral("UQ_DEPT (DEPT)")}));
    // Four constraints go into the catalogue and three are listed. Asking the table after the fill
    // proves that the key was only left out of the folder and not taken from its table.
    auto* dept = Supports<IKLR_Table>(s->GetTables()->ByName(QStringLiteral("DEPT"), {}, false));
    ASSERT_NE(dept, nullptr);
    EXPECT_NE(dept->GetPrimaryKey(), nullptr) << "the table keeps its primary key";
}

TEST_F(MetadataWizardsTest, SchemasStartCheckedByServerTypeAndPreselection) {
    struct Case {
        TKLR_SchemaType type;
        bool preselect;
        QStringList checked;
    };
    // Without a preselected schema the server type decides: all are checked for stMSSQL, none for
    // stOracle. A preselected schema overrides both and is then the only one checked.
    const Case cases[] = {
        {stMSSQL, false, {QStringLiteral("dbo"), QStringLiteral("sales")}},
        {stMSSQL, true, {QStringLiteral("sales")}},
        {stOracle, false, {}},
        {stOracle, true, {QStringLiteral("sales")}},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: the last digit is the
        // preselection, the digits before it the server type.
        SCOPED_TRACE(int(c.type) * 10 + c.preselect);
        // Each case needs a fresh session, so the fixture is taken down and set up by hand. The
        // order matters: the deleted schemas must leave the vector, or the next TearDown would
        // delete them twice, and Default must be null again, since AddSchema sets it only then. In
        // the first pass there is nothing to delete.
        TearDown();
        schemas.clear();
        session.Schemas.Clear();
        session.Default = nullptr;
        SetUp();
        AddSchema(QStringLiteral("dbo"), c.type)->Options().MultipleSchemas = true;
        fake::TFakeSchema* sales = AddSchema(QStringLiteral("sales"), c.type);
        TfrmExtractMetadata w(nullptr, &session, c.preselect ? sales : nullptr);
        // Read before restart(), so the check marks have to be in place once the constructor has
        // run.
        EXPECT_EQ(w.CheckedSchemas(), c.checked);
        w.restart();
        w.next();
        EXPECT_EQ(w.currentId(), int(TfrmExtractMetadata::pgSchemas)) << "several schemas: the schema page is shown";
        EXPECT_TRUE(w.cbIncludeSchema->isEnabled());
    }
}

TEST_F(MetadataWizardsTest, SeveralSchemasListQualifiedNamesOfTheCheckedSchemasOnly) {
    AddSchema(QStringLiteral("dbo"), stMSSQL)->Options().MultipleSchemas = true;
    AddSchema(QStringLiteral("sales"), stMSSQL);
    TfrmExtractMetadata w(nullptr, &session, nullptr);
    w.lvSchemas->item(0)->setCheckState(Qt::Unchecked);
    w.FillObjects();
    // Both schemas carry the same three tables, so 3 means one schema was read and 6 means both.
    EXPECT_EQ(w.ObjectLists().List(otTable)->Count(), 3);
    EXPECT_EQ(Children(w.FolderItem(otSequence)), QStringList{QStringLiteral("G_ORDERS")});
    w.SelectAllSchemas(true);
    // The second fill has to replace the first. If it only added to the lists, the count would be
    // 3 + 6 = 9 and not 6.
    w.FillObjects();
    EXPECT_EQ(w.ObjectLists().List(otTable)->Count(), 6);
    // Roles would be listed once per name; tables of both schemas are kept apart
    EXPECT_EQ(Children(w.FolderItem(otTable)).size(), 6);
}

TEST_F(MetadataWizardsTest, AFolderChecksItsObjectsAndSubFoldersFollowTheirTableWhenFirstShown) {
    AddSchema(QStringLiteral("MAIN"));
    TfrmExtractMetadata w(nullptr, &session, nullptr);
    w.FillObjects();
    QTreeWidgetItem* tables = w.FolderItem(otTable);
    tables->setCheckState(0, Qt::Checked);
    for (int i = 0; i < tables->childCount(); ++i) EXPECT_EQ(tables->child(i)->checkState(0), Qt::Checked);
    // Looks the item up by its object and not by its caption, so the test does not depend on how
    // names are shown or sorted.
    QTreeWidgetItem* dept = TfrmExtractMetadata::ObjectItem(tables, schemas[0]->GetTables()->ByName(QStringLiteral("DEPT"), {}, false));
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(dept->childCount(), 0) << "sub-folders are made when first shown";
    // Sub-folders take over the table's check state at this moment. That is why DEPT is expanded
    // while the folder is checked and ORDERS only after it has been unchecked; expanding both at
    // the start would test just one of the two states.
    w.tvObjects->expandItem(dept);
    // Three sub-folders appear although DEPT has no trigger, so one without objects is made too.
    // Triggers sit at position 1 and constraints at position 2, which the tests rely on when they
    // index the children.
    ASSERT_EQ(dept->childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dept->child(i)->checkState(0), Qt::Checked) << i;
    // The constraint sub-folder leaves out the primary key
    EXPECT_EQ(Children(dept->child(2)), QStringList{QStringLiteral("UQ_DEPT (DEPT)")});
    // An unchecked table's sub-folders start unchecked
    tables->setCheckState(0, Qt::Unchecked);
    QTreeWidgetItem* orders = TfrmExtractMetadata::ObjectItem(tables, schemas[0]->GetTables()->ByName(QStringLiteral("ORDERS"), {}, false));
    w.tvObjects->expandItem(orders);
    ASSERT_EQ(orders->childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(orders->child(i)->checkState(0), Qt::Unchecked);
}

TEST_F(MetadataWizardsTest, APartlyCheckedTableContributesItselfAndItsCheckedSubObjects) {
    AddSchema(QStringLiteral("MAIN"));
    TfrmExtractMetadata w(nullptr, &session, nullptr);
    w.FillObjects();
    QTreeWidgetItem* tables = w.FolderItem(otTable);
    QTreeWidgetItem* orders = TfrmExtractMetadata::ObjectItem(tables, schemas[0]->GetTables()->ByName(QStringLiteral("ORDERS"), {}, false));
    // Needed before the next line: until the table is expanded it has no children to check.
    w.tvObjects->expandItem(orders);
    orders->child(1)->child(0)->setCheckState(0, Qt::Checked);  // the trigger only
    // One checked trigger shows on two levels above its own sub-folder: ORDERS and the Tables
    // folder both turn partial, as neither is fully checked.
    EXPECT_EQ(orders->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(tables->checkState(0), Qt::PartiallyChecked);
    TMetadataSelectionScope sel;
    w.CollectChecked(sel.Lists);
    // A partial state is enough for the table itself to be collected. DEPT and NOKEY are unchecked
    // and stay out, and so does the index IX_ORDERS, whose sub-folder was made but not checked.
    EXPECT_EQ(Names(sel.Lists, otTable), QStringList{QStringLiteral("ORDERS")});
    EXPECT_EQ(Names(sel.Lists, otTrigger), QStringList{QStringLiteral("T_ORDERS")});
    EXPECT_TRUE(Names(sel.Lists, otIndex).isEmpty());
}

TEST_F(MetadataWizardsTest, NothingCheckedIsRefusedWithAMessage) {
    AddSchema(QStringLiteral("MAIN"));
    TfrmExtractMetadata w(nullptr, &session, nullptr);
    w.restart();
    // With a single schema there is nothing to choose, so the first step leads straight to the
    // objects and passes over the schema page.
    w.next();
    ASSERT_EQ(w.currentId(), int(TfrmExtractMetadata::pgObjects));
    // The answer is queued beforehand because the message opens inside next(), which does not
    // return until it has been answered.
    strict.Push(mrOk);
    w.next();
    EXPECT_EQ(w.currentId(), int(TfrmExtractMetadata::pgObjects));
    ASSERT_EQ(strict.Count(), 1);
    EXPECT_EQ(strict.Requests()[0].text, QStringLiteral("Check at least one object to extract."));
}

TEST_F(MetadataWizardsTest, TwoRunsHandOverTwoScriptsInOrderAndFinishThenCloses) {
    fake::TFakeSchema* s = AddSchema(QStringLiteral("MAIN"));
    auto* t = new TScriptTable;
    t->SetName(QStringLiteral("SCRIPTED"));
    t->SetSchema(s);
    s->GetTables()->Add(t);
    // Each pass makes a new wizard over the same schema and table. Two equal scripts show that the
    // first run leaves nothing behind that would change or lengthen the second.
    for (int run = 0; run < 2; ++run) {
        TfrmExtractMetadata w(nullptr, &session, nullptr);
        w.restart();
        w.next();
        TfrmExtractMetadata::ObjectItem(w.FolderItem(otTable), t)->setCheckState(0, Qt::Checked);
        w.next();
        // Comments would add lines of their own to the script, while the check below expects
        // exactly the one line that TScriptTable makes.
        w.cbComments->setChecked(false);
        w.next();
        ASSERT_EQ(w.currentId(), int(TfrmExtractMetadata::pgExtracting));
        // QWizard's Finish button ends in done() with Accepted, so this call takes the same way as
        // a click. The first such call extracts and leaves the wizard standing with its button
        // renamed.
        w.done(QDialog::Accepted);  // Finish runs
        EXPECT_TRUE(w.AllDone());
        EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("Close"));
        EXPECT_EQ(w.cbProgress[9]->State(), cbChecked) << "Extracting Tables...";
        EXPECT_FALSE(w.cbProgress[1]->isEnabled()) << "no domains were selected";
    }
    ASSERT_EQ(handOvers.size(), 2u);
    EXPECT_EQ(handOvers[0], QStringList{QStringLiteral("CREATE TABLE SCRIPTED;")});
    EXPECT_EQ(handOvers[1], handOvers[0]);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ended";
}

TEST_F(MetadataWizardsTest, AnObjectThatRaisesHalfWayEndsTheRunCleanlyAndTheErrorReachesTheCaller) {
    fake::TFakeSchema* s = AddSchema(QStringLiteral("MAIN"));
    auto* good = new TScriptTable;
    good->SetName(QStringLiteral("A_GOOD"));
    auto* bad = new TScriptTable;
    bad->SetName(QStringLiteral("B_BAD"));
    bad->Fail = true;
    // The good table is added first and also sorts first by name, so there can already be finished
    // DDL when the second one raises. The empty handOvers below then shows that a partial script
    // is dropped as a whole.
    for (TScriptTable* t : {good, bad}) {
        t->SetSchema(s);
        s->GetTables()->Add(t);
    }
    TfrmExtractMetadata w(nullptr, &session, nullptr);
    w.FillObjects();
    TfrmExtractMetadata::ObjectItem(w.FolderItem(otTable), good)->setCheckState(0, Qt::Checked);
    TfrmExtractMetadata::ObjectItem(w.FolderItem(otTable), bad)->setCheckState(0, Qt::Checked);
    // Called directly, the run lets the error through to its caller, but the button, the cursor
    // and the done state must be settled before it leaves.
    EXPECT_THROW(w.RunExtraction(), std::exception);
    EXPECT_TRUE(w.AllDone());
    EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("Close"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(handOvers.empty()) << "the editor keeps what it had";
    EXPECT_EQ(w.cbProgress[9]->State(), cbGrayed) << "the tables' section was under way";
    // Through the Finish button the error is shown in the messages window
    TfrmExtractMetadata again(nullptr, &session, nullptr);
    again.FillObjects();
    TfrmExtractMetadata::ObjectItem(again.FolderItem(otTable), bad)->setCheckState(0, Qt::Checked);
    QStringList dialogs;
    // Records a dialog by its class name and a plain message by its text. The single entry
    // expected below therefore proves both that the error was shown once and that it used the
    // message window.
    strict.SetHandler([&](const KPromptRequest& r) {
        dialogs << (r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : r.text);
        return KPromptAnswer{mrOk};
    });
    // Unlike RunExtraction, this must not throw: the error ends in the dialog, and the wizard
    // still counts as done.
    again.FinishClick();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TfrmMessage")});
    EXPECT_TRUE(again.AllDone());
}

TEST(MetadataWizardOptions, TheBoxesMapToTheirOptions) {
    struct Case {
        const char* name;
        TExtractChoices choices;
        bool tables;
        TMetadataExtractOptions tree;
        TMetadataExtractOptions list;
    };
    TExtractChoices defaults;
    TExtractChoices none;
    // Switches off the three choices that are on by default; the set called "all" switches on the
    // four that are off. Together the two cover both states of every box.
    none.Comments = false;
    none.ViewDependencies = false;
    none.IncludeSchema = false;
    TExtractChoices all;
    all.SetGenerator = all.NoCreateGenerator = all.Grants = all.Descriptions = true;
    // Two options separate the wizards. The key constraint option follows the tables flag in the
    // tree wizard alone, and the no-schema option appears there alone when IncludeSchema is off;
    // the list wizard's set has neither, even in the case with tables and everything on.
    const Case cases[] = {
        {"defaults", defaults, false, {meoScript, meoComments, meoViewDependenciesTracking}, {meoScript, meoComments, meoViewDependenciesTracking}},
        {"with tables", defaults, true, {meoScript, meoComments, meoViewDependenciesTracking, meoPrimaryKeyConstraint},
         {meoScript, meoComments, meoViewDependenciesTracking}},
        {"nothing checked", none, false, {meoScript, meoNoSchema}, {meoScript}},
        {"everything", all, true,
         {meoScript, meoComments, meoSetGenerator, meoNoCreateGenerator, meoGrants, meoObjectDescription, meoViewDependenciesTracking,
          meoPrimaryKeyConstraint},
         {meoScript, meoComments, meoSetGenerator, meoNoCreateGenerator, meoGrants, meoObjectDescription, meoViewDependenciesTracking}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TreeWizardOptions(c.choices, c.tables), c.tree) << c.name;
        EXPECT_EQ(ListWizardOptions(c.choices), c.list) << c.name;
    }
}

// ---- the list wizard ------------------------------------------------------------------------

TEST_F(MetadataWizardsTest, TheListWizardNamesItsTypeAndShowsTableOptionsOnlyForTables) {
    fake::TFakeSchema* s = AddSchema(QStringLiteral("MAIN"));
    TfrmExtractMetadataList tables(nullptr, s, s->GetTables());
    tables.restart();
    tables.next();
    const QString plural = s->ObjectTypeToString(otTable, true);
    EXPECT_EQ(tables.currentPage()->title(), QStringLiteral("Select ") + plural);
    EXPECT_EQ(tables.lvObjects->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tables.lvObjects->item(i)->checkState(), Qt::Unchecked);
    tables.SelectAll(true);
    tables.next();
    // Only a list of tables leads to this page with its sub-object boxes. The constraint list
    // below goes on to the plain options page from the same step.
    EXPECT_EQ(tables.currentId(), int(TfrmExtractMetadataList::pgTableOptions));
    EXPECT_FALSE(tables.cbSetGenerator->isEnabled());
    EXPECT_TRUE(tables.cbGrants->isEnabled());
    // Constraints name their tables, foreign keys also the referenced one
    TfrmExtractMetadataList constraints(nullptr, s, s->GetConstraints());
    QStringList items;
    for (int i = 0; i < constraints.lvObjects->count(); ++i) items << constraints.lvObjects->item(i)->text();
    EXPECT_TRUE(items.contains(QStringLiteral("FK_ORDERS_DEPT (ORDERS - DEPT)"))) << items.join(',').toStdString();
    constraints.restart();
    constraints.next();
    constraints.SelectAll(true);
    constraints.next();
    EXPECT_EQ(constraints.currentId(), int(TfrmExtractMetadataList::pgOptions));
    EXPECT_FALSE(constraints.cbGrants->isEnabled());
    // Never started or paged through: the boxes must be enabled or disabled for the list's type by
    // the constructor already.
    TfrmExtractMetadataList sequences(nullptr, s, s->GetSequences());
    EXPECT_TRUE(sequences.cbSetGenerator->isEnabled());
    EXPECT_FALSE(sequences.cbViewDependencies->isEnabled());
}

TEST_F(MetadataWizardsTest, TheListWizardCollectsWhatTheTableOptionsAskFor) {
    fake::TFakeSchema* s = AddSchema(QStringLiteral("MAIN"));
    struct Case {
        const char* table;
        bool indices, triggers, pk, checks, uniques, fks;
        QStringList indexNames, triggerNames, constraintNames;
    };
    // The schema's lists fill the tables' own
    s->GetIndices();
    s->GetTriggers();
    s->GetConstraints();
    // NOKEY has every box on and still yields nothing but itself, as it owns no sub-objects. In
    // the fourth case the key and unique boxes are on too, but ORDERS has neither, so of its
    // constraints only the check remains once foreign keys are off.
    const Case cases[] = {
        {"NOKEY", true, true, true, true, true, true, {}, {}, {}},
        {"DEPT", false, false, true, true, true, true, {}, {}, {QStringLiteral("PK_DEPT"), QStringLiteral("UQ_DEPT")}},
        {"DEPT", true, false, false, false, false, false, {QStringLiteral("IX_DEPT_CODE")}, {}, {}},
        {"ORDERS", true, true, true, true, true, false, {QStringLiteral("IX_ORDERS")}, {QStringLiteral("T_ORDERS")}, {QStringLiteral("CK_ORDERS")}},
        {"ORDERS", false, false, false, false, false, true, {}, {}, {QStringLiteral("FK_ORDERS_DEPT")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TfrmExtractMetadataList w(nullptr, s, s->GetTables());
        ASSERT_TRUE(w.CheckItem(s->GetTables()->ByName(QLatin1String(c.table), {}, false), true));
        w.cbIndices->setChecked(c.indices);
        w.cbTriggers->setChecked(c.triggers);
        w.cbPrimaryKey->setChecked(c.pk);
        w.cbChecks->setChecked(c.checks);
        w.cbUniques->setChecked(c.uniques);
        w.cbForeignKeys->setChecked(c.fks);
        TMetadataSelectionScope sel;
        const int count = w.Collect(sel.Lists);
        EXPECT_EQ(Names(sel.Lists, otTable), QStringList{QLatin1String(c.table)});
        EXPECT_EQ(Names(sel.Lists, otIndex), c.indexNames);
        EXPECT_EQ(Names(sel.Lists, otTrigger), c.triggerNames);
        QStringList constraints = Names(sel.Lists, otConstraint);
        // The order of collection is not under test, so the names are sorted; the expected names
        // above must therefore be written in alphabetical order.
        constraints.sort();
        EXPECT_EQ(constraints, c.constraintNames);
        // The count includes the table itself. For ORDERS with its index, trigger and check it is
        // 1 + 1 + 1 + 1 = 4, for DEPT with two constraints 1 + 0 + 0 + 2 = 3.
        EXPECT_EQ(count, 1 + c.indexNames.size() + c.triggerNames.size() + c.constraintNames.size());
    }
}

TEST_F(MetadataWizardsTest, TheListWizardRunsOnceAndClosesOnTheSecondFinish) {
    fake::TFakeSchema* s = AddSchema(QStringLiteral("MAIN"));
    auto* t = new TScriptTable;
    t->SetName(QStringLiteral("SCRIPTED"));
    t->SetSchema(s);
    s->GetTables()->Add(t);
    TfrmExtractMetadataList w(nullptr, s, s->GetTables());
    w.CheckItem(t, true);
    w.cbComments->setChecked(false);
    // Finishing works without visiting any page, so the checks and boxes set above are all the run
    // depends on.
    w.FinishClick();
    EXPECT_TRUE(w.Done());
    EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("Close"));
    ASSERT_EQ(handOvers.size(), 1u);
    EXPECT_EQ(handOvers[0], QStringList{QStringLiteral("CREATE TABLE SCRIPTED;")});
    EXPECT_EQ(w.pbExtract->value(), w.pbExtract->maximum());
    w.FinishClick();
    EXPECT_EQ(handOvers.size(), 1u) << "the second Finish closes";
}

// ---- the auto-increment wizard's state --------------------------------------------------------

TEST(AutoIncState, AFortyCharacterTableProposesAThirtyOneCharacterField) {
    TAutoIncState s;
    s.EnterTablePage();
    const QString name = QString(40, QLatin1Char('T'));
    s.LeaveTablePage(true, name);
    // The suffix is kept whole and the table name is cut to make room: 31 - 3 = 28 characters of
    // it remain.
    EXPECT_EQ(s.ProposedFieldName(), QString(28, QLatin1Char('T')) + QStringLiteral("_ID"));
    EXPECT_EQ(s.ProposedFieldName().size(), 31);
}

TEST(AutoIncState, GoingBackToAnotherTableProposesFieldAndTriggerAgainButKeepsTheGenerator) {
    TAutoIncState s;
    s.EnterTablePage();
    s.LeaveTablePage(false, QStringLiteral("ORDERS"));
    EXPECT_TRUE(s.RefillColumns());
    EXPECT_EQ(s.ProposedFieldName(), QStringLiteral("ORDERS_ID"));
    // The second argument tells a picked column from a typed one, the third asks for a primary
    // key. A typed column in an existing table counts as a new field.
    s.LeaveFieldPage(QStringLiteral("ORDERS_ID"), false, true);
    EXPECT_TRUE(s.NewField);
    EXPECT_TRUE(s.AddPrimaryKey);
    EXPECT_TRUE(s.ProposeGenerator());
    EXPECT_TRUE(s.ProposeTrigger());
    s.LeaveGeneratorPage(QStringLiteral("ORDERS_GEN"), false, QStringLiteral("ORDERS_BI"));
    EXPECT_TRUE(s.EnterTriggerPage(false)) << "the first pass makes the source";
    s.LeaveTriggerPage();
    // Back to the table page, another table
    s.EnterTablePage();
    s.LeaveTablePage(false, QStringLiteral("ITEMS"));
    EXPECT_EQ(s.ProposedFieldName(), QStringLiteral("ITEMS_ID"));
    s.LeaveFieldPage(QStringLiteral("ITEMS_ID"), false, true);
    // The generator is proposed once, and leaving its page settles the name. The trigger's
    // proposal depends on the table, so it comes back with ITEMS while ORDERS_GEN stays.
    EXPECT_FALSE(s.ProposeGenerator()) << "the generator name stays";
    EXPECT_TRUE(s.ProposeTrigger());
    s.LeaveGeneratorPage(QStringLiteral("ORDERS_GEN"), false, QStringLiteral("ITEMS_BI"));
    EXPECT_TRUE(s.EnterTriggerPage(false)) << "a source made for another field is made again";
    // The same table again proposes nothing
    s.EnterTablePage();
    s.LeaveTablePage(false, QStringLiteral("ITEMS"));
    // An empty proposal means that the field page keeps what it shows, so returning to the same
    // table does not overwrite the user's entry.
    EXPECT_TRUE(s.ProposedFieldName().isEmpty());
    EXPECT_FALSE(s.ProposeTrigger());
    // A source the user edited is kept
    s.LeaveFieldPage(QStringLiteral("OTHER"), false, true);
    s.LeaveGeneratorPage(QStringLiteral("ORDERS_GEN"), false, QStringLiteral("ITEMS_BI"));
    // The field has changed from ITEMS_ID to OTHER, which would otherwise call for a new source.
    // The argument says that the user edited the text, and that takes precedence.
    EXPECT_FALSE(s.EnterTriggerPage(true));
}

TEST(AutoIncState, APickedColumnOrGeneratorIsNotMadeAgain) {
    TAutoIncState s;
    s.LeaveTablePage(false, QStringLiteral("ORDERS"));
    // A key is asked for here, yet the picked column wins over the request, as the second check
    // shows.
    s.LeaveFieldPage(QStringLiteral("ID"), true, true);
    EXPECT_FALSE(s.NewField);
    EXPECT_FALSE(s.AddPrimaryKey) << "a picked column gets no key";
    s.LeaveGeneratorPage(QStringLiteral("G_ORDERS"), true, QStringLiteral("ORDERS_BI"));
    EXPECT_FALSE(s.NewGenerator);
    // A new table makes its column with the table, never as an added field
    TAutoIncState n;
    n.LeaveTablePage(true, QStringLiteral("NEW_T"));
    n.LeaveFieldPage(QStringLiteral("ID"), false, true);
    EXPECT_TRUE(n.NewTable);
    EXPECT_FALSE(n.NewField);
    EXPECT_TRUE(n.AddPrimaryKey);
}

TEST(AutoIncState, ThePrimaryKeyStatementNamesTheKeyOnlyWithAutomaticNaming) {
    klrtest::TempDir home(true);
    TtvSettings store;
    store.Declare(ObjectTemplateSettings(1000));
    SetSettings(&store);
    // The store is a local object while the settings pointer is global. Declared after the store,
    // this guard is destroyed before it and clears the pointer in time, also when a failed ASSERT
    // leaves the test early.
    struct TUnset {
        ~TUnset() { SetSettings(nullptr); }
    } unset;
    fake::TFakeSchema schema;
    schema.Type = stFirebird;
    const QString named = AutoIncPrimaryKeySQL(&schema, QStringLiteral("Order Lines"), QStringLiteral("ID"), true);
    const QStringList lines = named.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("ALTER TABLE ") + schema.GetObjectDelimitedName(QStringLiteral("Order Lines"), false));
    // The start and the end of the line are checked but not the key's name between them.
    // Identifiers are delimited through the schema itself, so the test does not fix its quoting
    // rules.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  ADD CONSTRAINT "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" PRIMARY KEY (") + schema.GetObjectDelimitedName(QStringLiteral("ID"), false) +
                                  QLatin1Char(')')))
        << lines[1].toStdString();
    const QString plain = AutoIncPrimaryKeySQL(&schema, QStringLiteral("T"), QStringLiteral("ID"), false);
    // value(1) gives an empty string when there is no second line, so a one-line statement fails
    // the comparison instead of reading past the list.
    EXPECT_EQ(plain.split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("  ADD PRIMARY KEY (") + schema.GetObjectDelimitedName(QStringLiteral("ID"), false) + QLatin1Char(')'));
}

TEST(AutoIncState, ProposalsShowWithoutTheirDelimiters) {
    EXPECT_EQ(AutoIncUndelimited(QStringLiteral("\"Order Lines_GEN\"")), QStringLiteral("Order Lines_GEN"));
    // The outer quotes go and each doubled quote inside becomes a single one. A name without
    // delimiters, as in the next check, comes back unchanged.
    EXPECT_EQ(AutoIncUndelimited(QStringLiteral("\"A \"\"q\"\" b\"")), QStringLiteral("A \"q\" b"));
    EXPECT_EQ(AutoIncUndelimited(QStringLiteral("PLAIN_GEN")), QStringLiteral("PLAIN_GEN"));
}

}  // namespace
