// The MySQL table editor's key pages offscreen with the scripted prompter, on tables of a schema
// whose server is replayed: the constraint page (the primary key's columns with their refusals,
// the foreign key panel over the InnoDB tables and their primary and unique keys, the table
// list's events), the index page (the name order, the flags excluding each other, prefix
// lengths), both list pages with their drop questions, and the factory's rows.
#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "MyReplayedCatalogue.h"
#include "WidgetFixture.h"
#include "fForeignKeyPanel.h"
#include "fMySQLEditorConstraintFrame.h"
#include "fMySQLEditorConstraintListFrame.h"
#include "fMySQLEditorIndexFrame.h"
#include "fMySQLEditorIndexListFrame.h"
#include "uColumnTransferTrees.h"
#include "uColumnTreeModel.h"
#include "uDSAMessage.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"
#include "uMySQLColumn.h"
#include "uMySQLFKConstraint.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLIndex.h"
#include "uMySQLPKConstraint.h"

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the global namespace
// beside QString; inside the unnamed namespace below it would not be found, and failed comparisons
// would not print the quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Deleter for a std::unique_ptr that holds a TObject, so that the object goes through FreeObject
// instead of a plain delete. The pointer skips the call when it is empty.
struct FreeMy {
    void operator()(TObject* o) const { FreeObject(o); }
};

// One column as Table() takes it: type is the text handed to ParseTypeText, so "char(4)" here is
// what the constraint page later shows as "Char(4)", and notNull goes to SetNotNULL.
struct ColumnDef {
    const char* name;
    const char* type;
    bool notNull;
};

// A test builds its tables with Table(), Index() and ForeignKey(), gets a page, attaches the table
// and the key or index to it, and drives the page's controls or methods. Checks look both at what
// the page shows and at what was written to the object behind it. A table that a test takes out of
// the schema's list is that test's to free.
class MyKeyPages : public WidgetTest {
protected:
    // The base part runs first, because the settings declared below belong to the base fixture. A
    // failed ASSERT here ends the set-up and GoogleTest skips the test body, but TearDown still
    // runs, which is why it must cope with a server that was not made.
    void SetUp() override {
        WidgetTest::SetUp();
        QFile file(QStringLiteral(KLR_ENG_LNG));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KLR_ENG_LNG;
        // The tests compare messages, headings and type texts with their English wording, so the
        // language file is loaded before a page is made.
        Language(QString::fromUtf8(file.readAll()));
        // The name templates a foreign key's "%REFTAB%" goes through
        settings->Declare({SettingKey("Templates", 0, 1000)});
        settings->Declare(ObjectTemplateSettings(1000));
        // No tables on the server (the tests add theirs) and none of their triggers
        server = std::make_unique<ReplayedCatalogue>(
            QStringLiteral("5.0.45"),
            QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64)\n"
                           "> select trigger_name, event_manipulation, event_object_table, action_statement, action_timing, sql_mode "
                           "from information_schema.triggers where upper(trigger_schema) = upper('shop')\n"
                           "columns: trigger_name string(64), event_manipulation string(64), event_object_table string(64), "
                           "action_statement string(64), action_timing string(64), sql_mode string(64)\n"));
        // schema and tables are borrowed pointers into what server owns and hold nothing alive
        // themselves. The table list starts empty, since the replayed answer has column headings
        // but no rows.
        schema = server->schema.get();
        tables = schema->GetTables();
    }
    // Takes down in the reverse order of use: the pages first, as they point to tables, keys and
    // indices, then the indices and foreign keys, then the server with the schema, and the base
    // fixture last.
    void TearDown() override {
        pages.clear();
        // The indices and foreign keys the tests made, still held by their tables (a page may
        // have destroyed a new one itself); the schema's lists never held them
        // (one a page destroyed itself is forgotten by its test)
        for (auto& [table, object] : made) FreeObject(object);
        made.clear();
        server.reset();
        WidgetTest::TearDown();
    }
    // A table as read from the server, put into the schema's table list (whose listeners hear of
    // it); its key and index lists are made without reading
    TMySQLTable* Table(const QString& name, TMyTableType type, std::initializer_list<ColumnDef> columns,
                       const QStringList& key = {}) {
        auto* t = new TMySQLTable;
        // Loading() before the setters and Loaded() after them make an object count as stored on
        // the server. Index() and ForeignKey() call New() instead when their object is to count as
        // just created.
        t->Loading();
        // The call is made for its effect. The replay has no answer to a question about columns,
        // so the column list is asked for before the table gets a schema to read through.
        t->GetColumns();
        t->SetSchema(schema);
        t->SetName(name);
        t->SetMyTableType(type);
        for (const ColumnDef& d : columns) {
            auto* c = new TMySQLColumn;
            c->Loading();
            c->SetRelation(t);
            c->SetName(QString::fromUtf8(d.name));
            c->ParseTypeText(QString::fromLatin1(d.type));
            c->SetNotNULL(d.notNull);
            c->Loaded();
            t->AddColumn(c);
        }
        // With an empty key the table gets no primary key at all. A key made here is not entered
        // in made: the table adopts it, and TearDown leaves it alone.
        if (!key.isEmpty()) {
            auto* pk = new TMySQLPrimaryKeyConstraint;
            pk->Loading();
            pk->SetName(QStringLiteral("PRIMARY"));
            pk->SetRelation(t);
            pk->SetColumnNames(KStringList(key));
            pk->Loaded();
            t->AdoptPrimaryKey(pk);
        }
        // the lists made empty, so that nothing is read from the replayed server
        auto* probe = new TMySQLForeignKeyConstraint;
        probe->SetName(QStringLiteral("probe"));
        t->AddConstraint(probe);
        // Removing the probe takes it out of the list but does not destroy it, hence the
        // FreeObject that follows. What stays behind is an empty list. The index probe below works
        // in the same way.
        t->RemoveConstraint(probe);
        FreeObject(probe);
        auto* index = new TMySQLIndex;
        index->SetName(QStringLiteral("probe"));
        index->SetRelationName(name);
        t->AddIndex(index);
        t->RemoveIndex(index);
        FreeObject(index);
        t->Loaded();
        // The table joins the list last, with its name, type and key already set: an open
        // constraint page hears of it at this moment and decides by the type whether to offer it,
        // and by the name where.
        tables->Add(static_cast<IKLR_Table*>(t));
        return t;
    }
    // stored chooses between an index read from the server and one just created. The list pages
    // tell them apart: the new one is bold and its drop asks whether to cancel the creation, while
    // a stored one brings the drop warning and is marked.
    TMySQLIndex* Index(TMySQLTable* t, const QString& name, const QStringList& columns, bool unique, bool stored = true) {
        auto* index = new TMySQLIndex;
        if (stored) index->Loading();
        else index->New();
        index->SetSchema(schema);
        index->SetName(name);
        index->SetRelationName(t->GetName());
        index->SetRelation(t);
        index->SetColumnNames(KStringList(columns));
        index->SetUnique(unique);
        index->SetSortOrder(soAscending);
        if (stored) index->Loaded();
        t->AddIndex(index);
        // Adding the index to its table does not hand over the ownership. TearDown frees it from
        // this record, so a test in which a page destroys the index must take the entry out again.
        made.emplace_back(t, index);
        return index;
    }
    // Makes a foreign key from t to parent. A new key may come with empty lists and no parent, to
    // be filled in by the page; stored has the same meaning as in Index().
    TMySQLForeignKeyConstraint* ForeignKey(TMySQLTable* t, const QString& name, const QStringList& referring, const QString& parent,
                                           const QStringList& referred, bool stored) {
        auto* fk = new TMySQLForeignKeyConstraint;
        if (stored) fk->Loading();
        else fk->New();
        fk->SetSchema(schema);
        fk->SetName(name);
        fk->SetRelation(t);
        fk->SetRefRelationName(parent);
        fk->SetReferringColumnNames(KStringList(referring));
        fk->SetReferredColumnNames(KStringList(referred));
        // rrRestricted is the rule the panel shows as "No Action". Both rules start from it, so a
        // test that expects another text has to set the rule itself.
        fk->SetDeleteRule(rrRestricted);
        fk->SetUpdateRule(rrRestricted);
        if (stored) fk->Loaded();
        t->AddConstraint(fk);
        made.emplace_back(t, fk);
        return fk;
    }
    // The page gets no parent widget, so pages owns it and the returned pointer is good until
    // TearDown. A test that needs a window around its page has to create it directly and see to
    // its deletion.
    template <class P>
    P* Page() {
        auto* page = KLR_CreateForm<P>(nullptr, static_cast<IKLR_Schema*>(schema));
        pages.emplace_back(page);
        return page;
    }
    // Collects the first column as displayed, so an index column with a prefix length comes back
    // as "body(10)" and not as the bare name.
    static QStringList Names(TColumnTreeModel* model) {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, 0).data().toString();
        return out;
    }
    static QStringList Entries(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    static QStringList Entries(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // Makes the row current, which is what the Add() and Remove() of the transfer trees act on.
    // The row counts in the list as it stands now: after a column has moved away, those behind it
    // have moved up by one.
    static void Focus(QTreeView* tree, int row) { tree->setCurrentIndex(tree->model()->index(row, 0)); }

    std::unique_ptr<ReplayedCatalogue> server;
    // Pairs of a table and an index or foreign key put into it by the helpers above.
    std::vector<std::pair<TMySQLTable*, TObject*>> made;
    TMySQLSchema* schema = nullptr;
    TKLR_InterfaceList* tables = nullptr;
    // Declared as QWidget so that pages of different classes share one list; deleting through it
    // relies on QWidget's virtual destructor.
    std::vector<std::unique_ptr<QWidget>> pages;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The factory

TEST_F(MyKeyPages, TheFactoryMakesTheKeyAndIndexPagesAndTheirListsAndNoIndexOptionsPage) {
    TMySQLGUIFactory factory;
    namespace P = GUIEditorPage;
    // A null name marks an id for which the factory must return no page.
    const struct {
        int id;
        const char* name;
    } cases[] = {{P::Constraint, "frmMySQLEditorConstraintFrame"},
                 {P::Index, "frmMySQLEditorIndexFrame"},
                 {P::IndexList, "frmMySQLEditorIndexListFrame"},
                 {P::ConstraintList, "frmMySQLEditorConstraintListFrame"},
                 {P::IndexOptions, nullptr}};
    for (const auto& c : cases) {
        // The factory is given no parent, so the page belongs to the test and goes at the end of
        // each round.
        std::unique_ptr<QWidget> page(factory.GetGUIComponent(nullptr, schema, GUICategory::EditorPages, c.id));
        if (!c.name) {
            EXPECT_EQ(page, nullptr) << c.id;
            continue;
        }
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->objectName(), QLatin1String(c.name));
    }
}

// ---------------------------------------------------------------------------------------------
// The constraint page: the referred tables

TEST_F(MyKeyPages, OnlyInnoDBTablesAreReferredAndTheListFollowsTheSchemasTableList) {
    Table(QStringLiteral("orders"), ttInnoDB, {{"id", "int(11)", true}}, {"id"});
    Table(QStringLiteral("flat"), ttMyISAM, {{"id", "int(11)", true}});
    Table(QStringLiteral("Customers"), ttInnoDB, {{"id", "int(11)", true}});
    auto* page = Page<TfrmMySQLEditorConstraintFrame>();
    QComboBox* refTables = page->RefPanel->cbRefTables;
    EXPECT_EQ(Entries(refTables), (QStringList{"Customers", "orders"}));
    EXPECT_EQ(refTables->maxVisibleItems(), 16);
    // Nothing is attached yet, so the page shows its empty sheet, although the drop-down of tables
    // is already filled.
    EXPECT_EQ(page->pcConstraintType->currentWidget(), page->tsNoConstraint);

    // Tables made elsewhere: an InnoDB one is offered at once, in its place; a MyISAM one never
    TMySQLTable* added = Table(QStringLiteral("items"), ttInnoDB, {{"id", "int(11)", true}});
    Table(QStringLiteral("log"), ttMyISAM, {{"id", "int(11)", true}});
    EXPECT_EQ(Entries(refTables), (QStringList{"Customers", "items", "orders"}));
    // A table removed from the list goes from the drop-down
    tables->DeleteItem(static_cast<IKLR_Table*>(added));
    EXPECT_EQ(Entries(refTables), (QStringList{"Customers", "orders"}));
    // DeleteItem took the table out of the list without destroying it. Being out of the list, it
    // is no longer the schema's, and is freed here.
    FreeObject(added);
}

// The order of destruction is turned round here: the schema goes while a page still shows one of
// its tables, and the page has to drop its pointers on hearing of it instead of at its own end.
TEST_F(MyKeyPages, TheTableListDestroyedEmptiesThePage) {
    TMySQLTable* orders = Table(QStringLiteral("orders"), ttInnoDB, {{"id", "int(11)", true}, {"cust", "int(11)", false}}, {"id"});
    auto* page = Page<TfrmMySQLEditorConstraintFrame>();
    // The page tests below keep this order too: first the table, then the key or index within it,
    // then ObjectToGUI() to fill the controls from both.
    page->AttachObject(static_cast<IKLR_Table*>(orders));
    page->AttachSubObject(orders->GetPrimaryKey());
    page->ObjectToGUI();
    // A primary key is edited on the sheet named for unique constraints; there is no separate
    // sheet for it in this check.
    EXPECT_EQ(page->pcConstraintType->currentWidget(), page->tsUniqueConstraint);
    // The schema goes first (the editor window outlives it here): the page lets go of everything
    server->schema.reset();
    // The fixture's own pointer is cleared along with the schema it pointed to. The page is still
    // held by pages, so the checks below may look at its controls.
    schema = nullptr;
    EXPECT_EQ(page->pcConstraintType->currentWidget(), page->tsNoConstraint);
    EXPECT_EQ(page->RefPanel->cbRefTables->count(), 0);
    EXPECT_EQ(page->KeyTrees->AvailableModel->rowCount(), 0);
    EXPECT_EQ(page->Constraint(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The constraint page: the primary key

TEST_F(MyKeyPages, APrimaryKeyRefusesNullableAndBlobColumnsWithTheirMessages) {
    // Each column is one case: id is in the key already, code may join it, note is refused for
    // being nullable, and pic is NOT NULL but a blob, so that its refusal cannot come from the
    // nullable rule.
    TMySQLTable* t = Table(QStringLiteral("t"), ttInnoDB,
                           {{"id", "int(11)", true}, {"code", "char(4)", true}, {"note", "varchar(20)", false}, {"pic", "blob", true}},
                           {"id"});
    auto* page = Page<TfrmMySQLEditorConstraintFrame>();
    page->AttachObject(static_cast<IKLR_Table*>(t));
    page->AttachSubObject(t->GetPrimaryKey());
    page->ObjectToGUI();
    TColumnTransferTrees* trees = page->KeyTrees;
    EXPECT_EQ(Names(trees->AvailableModel), (QStringList{"code", "note", "pic"}));
    EXPECT_EQ(Names(trees->ChosenModel), QStringList{"id"});
    EXPECT_EQ(trees->AvailableModel->headerData(1, Qt::Horizontal).toString(), "Column Type");
    EXPECT_EQ(trees->AvailableModel->index(0, 1).data().toString(), "Char(4)");
    // The columns that cannot be added are grey
    EXPECT_FALSE(trees->AvailableModel->index(0, 0).data(Qt::ForegroundRole).isValid());
    // The model returns a colour for a row it greys and an invalid value for the others, which
    // leaves the view its normal text colour. Rows 1 and 2 are note and pic.
    EXPECT_TRUE(trees->AvailableModel->index(1, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(trees->AvailableModel->index(2, 0).data(Qt::ForegroundRole).isValid());

    struct Case {
        int row;
        const char* message;
    } cases[] = {
        {1, "Nullable columns cannot be used in a primary key constraint."},
        {2, "TEXT, NTEXT and IMAGE datatype columns cannot be used in a primary or unique constraint."},
    };
    for (const Case& c : cases) {
        prompter.Clear();
        Focus(trees->Available, c.row);
        trees->Add();
        ASSERT_EQ(prompter.Count(), 1) << c.message;
        EXPECT_EQ(prompter.Requests()[0].text, c.message);
        // A refused column stays where it was and the key keeps its one column. The rows do not
        // shift either, so the second case can still count on pic being row 2.
        EXPECT_EQ(Names(trees->AvailableModel).size(), 3);
        EXPECT_EQ(t->GetPrimaryKey()->GetColumnNames()->Lines(), QStringList{"id"});
    }
    // Made Not NULL on the fields page, the column can be added; the key has two columns
    dynamic_cast<TMySQLColumn*>(t->GetColumns()->Get(2)->GetImplementor())->SetNotNULL(true);
    prompter.Clear();
    // Row 1 is note, which is column 2 of the table, because id sits in the key and is missing
    // from this list. The page was not filled again after the change, so the column is judged when
    // it is added.
    Focus(trees->Available, 1);
    trees->Add();
    EXPECT_EQ(prompter.Count(), 0);
    // With note gone the list is code, pic, so code is now row 0. The key ends as id, note, code:
    // the order in which columns were added, not that of the table.
    Focus(trees->Available, 0);
    trees->Add();
    EXPECT_EQ(Names(trees->ChosenModel), (QStringList{"id", "note", "code"}));
    EXPECT_EQ(t->GetPrimaryKey()->GetColumnNames()->Lines(), (QStringList{"id", "note", "code"}));
    // "<<" from the last to the first
    trees->RemoveAll();
    // The key held id, note, code. Taken from the end, code, note and id are each put behind pic,
    // which stayed, and this gives pic, code, note, id. Unlike the index page, this page does not
    // sort returning columns by name.
    EXPECT_EQ(Names(trees->AvailableModel), (QStringList{"pic", "code", "note", "id"}));
    EXPECT_EQ(t->GetPrimaryKey()->GetColumnNames()->Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The constraint page: foreign keys

TEST_F(MyKeyPages, ANewForeignKeyTakesTheReferredTablesNameAndItsKeysUniqueIndicesIncluded) {
    TMySQLTable* parent = Table(QStringLiteral("parent"), ttInnoDB, {{"id", "int(11)", true}, {"code", "char(4)", true}}, {"id"});
    // This index and the next cover the same column and differ in uniqueness, so that alone
    // decides which of them the panel may offer as a referred key.
    Index(parent, QStringLiteral("uq_code"), {"code"}, true);
    Index(parent, QStringLiteral("ix_plain"), {"code"}, false);
    Table(QStringLiteral("bare"), ttInnoDB, {{"x", "int(11)", false}});
    TMySQLTable* child = Table(QStringLiteral("child"), ttInnoDB, {{"id", "int(11)", true}, {"pcode", "char(4)", false}}, {"id"});
    // The placeholder in the name is replaced when a referred table is chosen: with "bare" the
    // name becomes FK_child_bare.
    auto* fk = ForeignKey(child, QStringLiteral("FK_child_%REFTAB%"), {}, QString(), {}, false);

    // The editor window's constraint-name box
    QWidget window;
    auto* cbConstraint = new QComboBox(&window);
    // The page is given no pointer to this box. The object name and the shared window are its ties
    // to it, so a renamed box would no longer follow the constraint's name.
    cbConstraint->setObjectName(QStringLiteral("cbConstraint"));
    cbConstraint->setEditable(true);
    // Made directly and not through Page(), because it needs the window as its parent; entered in
    // pages as well, it would have two owners.
    auto* page = KLR_CreateForm<TfrmMySQLEditorConstraintFrame>(&window, static_cast<IKLR_Schema*>(schema));
    page->AttachObject(static_cast<IKLR_Table*>(child));
    page->AttachSubObject(static_cast<IKLR_Constraint*>(fk));
    page->ObjectToGUI();
    TForeignKeyPanel* p = page->RefPanel;
    EXPECT_EQ(page->pcConstraintType->currentWidget(), p);
    EXPECT_TRUE(p->cbRefTables->isEnabled());
    EXPECT_EQ(Entries(p->lbRefAvail), (QStringList{"id", "pcode"}));
    EXPECT_EQ(Entries(p->cbOnDelete), (QStringList{"No Action", "Cascade", "Set NULL"}));
    EXPECT_EQ(p->cbOnDelete->currentText(), "No Action");

    // A table without keys: nothing to choose
    p->ChooseRefTable(p->cbRefTables->findText(QStringLiteral("bare")));
    EXPECT_EQ(p->cbRefConstraints->count(), 0);
    EXPECT_EQ(p->lbRefferedFields->count(), 0);
    // The new name is written to the constraint even though the chosen table offers no key to
    // refer to.
    EXPECT_EQ(fk->GetName(), "FK_child_bare");

    // The parent: its primary key and its unique index (not the plain one), the first chosen
    fk->SetName(QStringLiteral("fk_%reftab%_x"));
    p->ChooseRefTable(p->cbRefTables->findText(QStringLiteral("parent")));
    // The first choice used up the placeholder, so the test sets a name with a new one. Written in
    // lower case and between other text, it is still found, and "fk_%reftab%_x" becomes
    // "fk_parent_x".
    EXPECT_EQ(fk->GetName(), "fk_parent_x");
    EXPECT_EQ(cbConstraint->currentText(), "fk_parent_x");
    EXPECT_EQ(fk->GetRefRelationName(), "parent");
    // The primary key is listed with its table in front, the unique index by its own name, and
    // ix_plain is missing. The first entry is chosen at once, so the referred column is id before
    // the test picks anything.
    EXPECT_EQ(Entries(p->cbRefConstraints), (QStringList{"parent.PRIMARY", "uq_code"}));
    EXPECT_EQ(Entries(p->lbRefferedFields), QStringList{"id"});
    // The unique key: its columns become the referred ones
    p->ChooseRefConstraint(1);
    EXPECT_EQ(fk->GetRefConstraintName(), "uq_code");
    EXPECT_EQ(Entries(p->lbRefferedFields), QStringList{"code"});
    // The choice reaches the constraint at once, with no separate step to save the page.
    EXPECT_EQ(fk->GetReferredColumnNames()->Lines(), QStringList{"code"});
    // Referring columns and rules
    p->lbRefAvail->setCurrentRow(1);
    p->AddRefField();
    EXPECT_EQ(Entries(p->lbRefFields), QStringList{"pcode"});
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), QStringList{"pcode"});
    p->cbOnDelete->setCurrentIndex(1);
    // Setting the index from code does not make a QComboBox emit activated, which is kept for a
    // choice by the user, so the test emits it by hand to have the page store the rule.
    emit p->cbOnDelete->activated(1);
    p->cbOnUpdate->setCurrentIndex(2);
    emit p->cbOnUpdate->activated(2);
    EXPECT_EQ(fk->GetDeleteRule(), rrCascade);
    // Entry 2 of the drop-down is "Set NULL", entry 1 above it "Cascade", so each box must have
    // written its own rule.
    EXPECT_EQ(fk->GetUpdateRule(), rrSetNULL);
    EXPECT_TRUE(fk->GetCreateSQL().contains(QStringLiteral("ON DELETE CASCADE"))) << fk->GetCreateSQL().toStdString();
    // "<<" gives the column back
    p->RemoveAllRefFields();
    EXPECT_EQ(Entries(p->lbRefAvail), (QStringList{"id", "pcode"}));
    EXPECT_EQ(fk->GetReferringColumnNames()->Count(), 0);
    // The page lets go of the table before it is deleted. Deleting it also takes it off its
    // parent, so the window does not delete it a second time when it goes out of scope.
    page->AttachObject(nullptr);
    delete page;
}

// For a key already on the server the panel shows the referred table and key but locks both boxes,
// whereas a new key may still choose its table. The referring columns stay open to change.
TEST_F(MyKeyPages, AStoredForeignKeyToAUniqueIndexShowsItsColumnsWithTableAndKeyFixed) {
    TMySQLTable* parent = Table(QStringLiteral("parent"), ttInnoDB, {{"id", "int(11)", true}, {"code", "char(4)", true}}, {"id"});
    Index(parent, QStringLiteral("uq_code"), {"code"}, true);
    TMySQLTable* child = Table(QStringLiteral("child"), ttInnoDB,
                               {{"id", "int(11)", true}, {"pcode", "char(4)", false}, {"other", "int(11)", false}}, {"id"});
    auto* fk = ForeignKey(child, QStringLiteral("fk_code"), {"pcode"}, QStringLiteral("parent"), {"code"}, true);
    // ForeignKey() takes neither the referred key's name nor the rules, so they are set
    // afterwards. The update rule is left as made and therefore shows as "No Action".
    fk->SetRefConstraintName(QStringLiteral("uq_code"));
    fk->SetDeleteRule(rrCascade);
    auto* page = Page<TfrmMySQLEditorConstraintFrame>();
    page->AttachObject(static_cast<IKLR_Table*>(child));
    page->AttachSubObject(static_cast<IKLR_Constraint*>(fk));
    page->ObjectToGUI();
    TForeignKeyPanel* p = page->RefPanel;
    EXPECT_EQ(p->cbRefTables->currentText(), "parent");
    EXPECT_EQ(p->cbRefConstraints->currentText(), "uq_code");
    EXPECT_EQ(Entries(p->lbRefferedFields), QStringList{"code"});
    EXPECT_EQ(Entries(p->lbRefFields), QStringList{"pcode"});
    EXPECT_EQ(Entries(p->lbRefAvail), (QStringList{"id", "other"}));
    EXPECT_EQ(p->cbOnDelete->currentText(), "Cascade");
    EXPECT_EQ(p->cbOnUpdate->currentText(), "No Action");
    EXPECT_FALSE(p->cbRefTables->isEnabled());
    EXPECT_FALSE(p->cbRefConstraints->isEnabled());
    // Its referring columns still change
    p->lbRefAvail->setCurrentRow(1);
    p->AddRefField();
    // The available list was id, other, since pcode is in use, so row 1 was other. It goes behind
    // pcode and into the constraint straight away.
    EXPECT_EQ(fk->GetReferringColumnNames()->Lines(), (QStringList{"pcode", "other"}));
}

// ---------------------------------------------------------------------------------------------
// The index page

TEST_F(MyKeyPages, TheIndexPageListsColumnsByNameAndKeepsTheIndexOrder) {
    // The table's own order is c, A, b, so the list A, b, c further down can come from sorting by
    // name and not from the table.
    TMySQLTable* t = Table(QStringLiteral("t"), ttMyISAM, {{"c", "int(11)", true}, {"A", "int(11)", false}, {"b", "varchar(10)", false}});
    TMySQLIndex* index = Index(t, QStringLiteral("ix_new"), {}, false, false);
    auto* page = Page<TfrmMySQLEditorIndexFrame>();
    page->AttachObject(static_cast<IKLR_Table*>(t));
    page->AttachSubObject(static_cast<IKLR_Index*>(index));
    page->ObjectToGUI();
    page->EnableGUI();
    TColumnTransferTrees* trees = page->Trees;
    EXPECT_EQ(Names(trees->AvailableModel), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(trees->AvailableModel->headerData(1, Qt::Horizontal).toString(), "Field Type");
    // Row 1 is b. Once it has moved, the list is A, c and row 0 is A, so the index gets b, A: the
    // order of adding, kept although the available side is sorted.
    Focus(trees->Available, 1);
    trees->Add();
    Focus(trees->Available, 0);
    trees->Add();
    EXPECT_EQ(Names(trees->ChosenModel), (QStringList{"b", "A"}));
    EXPECT_EQ(index->GetColumnList(), "b, A");
    EXPECT_EQ(Names(trees->AvailableModel), QStringList{"c"});
    trees->RemoveAll();
    // Columns that come back are put in their place by name, not at the end as on the constraint
    // page.
    EXPECT_EQ(Names(trees->AvailableModel), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(index->GetColumnNames()->Count(), 0);
    // The flags exclude each other; each is written at once
    page->cbUnique->click();
    EXPECT_TRUE(index->GetUnique());
    EXPECT_FALSE(page->cbFullText->isEnabled());
    // The second click clears the flag again, which gives the full-text box back. Without it the
    // click on that box below would have no effect, since a disabled box ignores clicks.
    page->cbUnique->click();
    EXPECT_TRUE(page->cbFullText->isEnabled());
    page->cbFullText->click();
    EXPECT_TRUE(index->GetFullTextIndex());
    EXPECT_FALSE(page->cbUnique->isEnabled());
    page->DisableGUI();
    EXPECT_FALSE(trees->BtnAdd->isEnabled());
    // The full-text box was ticked and usable until now, so its greying comes from DisableGUI()
    // and not from the rule between the two flags.
    EXPECT_FALSE(page->cbFullText->isEnabled());
}

TEST_F(MyKeyPages, PrefixLengthsAreShownAndKeptAndAColumnMovedBackInIsANewEntry) {
    TMySQLTable* t = Table(QStringLiteral("t"), ttMyISAM, {{"body", "text", false}, {"id", "int(11)", true}, {"gone", "int(11)", false}});
    TMySQLIndex* index = Index(t, QStringLiteral("ix_body"), {"body", "id", "gone"}, false);
    index->SetColumnPrefixLength(QStringLiteral("body"), 10);
    // The table lost a column since the index was read
    index->GetColumns();
    // The index has already been asked for its columns, so it knows this one when it is taken out
    // of the table. Column 2 is gone.
    IKLR_BaseInterface* gone = t->GetColumns()->Get(2);
    t->GetColumns()->DeleteItem(gone);
    // DeleteItem does not destroy the column. Held here, it outlives the calls on the page and the
    // index made in this test and is freed at its end.
    std::unique_ptr<TObject, FreeMy> goneOwned(gone->GetImplementor());
    auto* page = Page<TfrmMySQLEditorIndexFrame>();
    page->AttachObject(static_cast<IKLR_Table*>(t));
    page->AttachSubObject(static_cast<IKLR_Index*>(index));
    page->ObjectToGUI();
    page->EnableGUI();
    TColumnTransferTrees* trees = page->Trees;
    // The column the table no longer has is left out, and body shows its prefix length while id,
    // indexed whole, has no brackets.
    EXPECT_EQ(Names(trees->ChosenModel), (QStringList{"body(10)", "id"}));
    // The column list gives bare names without lengths, and gone has left the index itself, not
    // just the display.
    EXPECT_EQ(index->GetColumnList(), "body, id");
    EXPECT_EQ(Names(trees->AvailableModel), QStringList{});
    // Shown again: still kept
    page->RefreshInfo();
    EXPECT_EQ(Names(trees->ChosenModel), (QStringList{"body(10)", "id"}));
    EXPECT_EQ(index->GetColumnPrefixLength(QStringLiteral("body")), 10);
    EXPECT_TRUE(index->GetCreateSQL().contains(QStringLiteral("(10)"))) << index->GetCreateSQL().toStdString();
    // Out and back in: a new entry, the whole column
    Focus(trees->Chosen, 0);
    trees->Remove();
    Focus(trees->Available, 0);
    trees->Add();
    // The column comes back behind id, and its old length of 10 is not remembered: 0 stands for no
    // prefix, so the brackets are gone too.
    EXPECT_EQ(Names(trees->ChosenModel), (QStringList{"id", "body"}));
    EXPECT_EQ(index->GetColumnPrefixLength(QStringLiteral("body")), 0);
}

// ---------------------------------------------------------------------------------------------
// The list pages

TEST_F(MyKeyPages, TheListPagesShowTheirRowsWithTypeTextsBoldNewAndStruckOutDropped) {
    TMySQLTable* parent = Table(QStringLiteral("parent"), ttInnoDB, {{"id", "int(11)", true}, {"code", "char(4)", true}}, {"id"});
    TMySQLTable* t = Table(QStringLiteral("t"), ttMyISAM, {{"id", "int(11)", true}, {"pid", "int(11)", false}, {"note", "text", false}}, {"id"});
    // These lists belong to the test and stand in for those an editor would pass to its list
    // pages; they refer to the objects without owning them.
    TKLR_InterfaceList indices(otIndex), constraints(otConstraint);
    TMySQLIndex* stored = Index(t, QStringLiteral("ix_pid"), {"pid"}, true);
    TMySQLIndex* fresh = Index(t, QStringLiteral("ft_note"), {"note"}, false, false);
    fresh->SetFullTextIndex(true);
    fresh->SetSortOrder(soNone);  // as the server tells of a full-text index
    indices.Add(static_cast<IKLR_Index*>(stored));
    constraints.Add(t->GetPrimaryKey());
    auto* fk = ForeignKey(t, QStringLiteral("fk_p"), {"pid"}, QStringLiteral("parent"), {"id"}, true);
    constraints.Add(static_cast<IKLR_Constraint*>(fk));
    (void)parent;

    auto* indexList = KLR_CreateForm<TfrmMySQLEditorIndexListFrame>(nullptr);
    pages.emplace_back(indexList);
    indexList->AttachList(&indices);
    indexList->ObjectsToGUI();
    // A new item takes two steps: it is put into the list, then NewItem() has the page add a row
    // for it. That row also gets the focus, as the check further down shows.
    indices.Add(static_cast<IKLR_Index*>(fresh));
    indexList->NewItem(static_cast<IKLR_Index*>(fresh));
    QTreeWidget* tree = indexList->vtIndices();
    QStringList headings;
    for (int c = 0; c < tree->columnCount(); ++c) headings << tree->headerItem()->text(c);
    EXPECT_EQ(headings, (QStringList{"Index", "Active", "Unique", "Type", "Columns"}));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    struct Row {
        const char* active;
        const char* unique;
        const char* type;
        const char* columns;
        bool bold;
    } rows[] = {{"Y", "Y", "ASC", "pid", false}, {"Y", "", "DESC", "note", true}};
    for (int r = 0; r < 2; ++r) {
        QTreeWidgetItem* row = tree->topLevelItem(r);
        EXPECT_EQ(row->text(1), rows[r].active) << r;
        EXPECT_EQ(row->text(2), rows[r].unique) << r;
        EXPECT_EQ(row->text(3), rows[r].type) << r;
        EXPECT_EQ(row->text(4), rows[r].columns) << r;
        // Bold depends on how the index was made: ix_pid went through Loading() and Loaded(),
        // ft_note through New().
        EXPECT_EQ(row->font(0).bold(), rows[r].bold) << r;
    }
    EXPECT_EQ(indexList->FocusedItem(), static_cast<IKLR_Index*>(fresh));

    auto* constraintList = KLR_CreateForm<TfrmMySQLEditorConstraintListFrame>(nullptr);
    pages.emplace_back(constraintList);
    constraintList->AttachList(&constraints);
    constraintList->ObjectsToGUI();
    QTreeWidget* ctree = constraintList->vtConstraints();
    ASSERT_EQ(ctree->topLevelItemCount(), 2);
    EXPECT_EQ(ctree->topLevelItem(0)->text(1), "Primary Key");
    EXPECT_EQ(ctree->topLevelItem(0)->text(2), "id");
    EXPECT_EQ(ctree->topLevelItem(1)->text(1), "Foreign Key");
    // A foreign key's column text is its referring columns, an arrow and the referred ones: pid in
    // this table points to id in parent.
    EXPECT_EQ(ctree->topLevelItem(1)->text(2), "pid -> id");
    // Clearing drops the references alone. The index and foreign key objects are still in made and
    // the primary key is with its table, so they are freed in TearDown.
    indices.Clear();
    constraints.Clear();
}

TEST_F(MyKeyPages, DroppingFromTheListsAsksUnderEachListsIdentifiersAndRemembersTheAnswer) {
    TMySQLTable* t = Table(QStringLiteral("t"), ttInnoDB, {{"id", "int(11)", true}, {"pid", "int(11)", false}}, {"id"});
    struct Case {
        const char* what;
        const char* cancelNew;
        const char* drop;
        const char* cancelText;
        const char* dropText;
    } cases[] = {
        {"index", "editor.constraint.cancelnew", "editor.constraint.drop", "Cancel the creation of the new index?", "Drop index ix_old?"},
        {"constraint", "editor.index.cancelnew", "editor.index.drop", "Cancel the creation of the new constraint?",
         "Drop constraint fk_old?"},
    };
    // Both rounds run the same steps through the common base class of the list pages. An answer is
    // remembered under its identifier, and the two rounds use different ones, so what the first
    // round suppresses does not silence the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool index = QLatin1String(c.what) == QLatin1String("index");
        TKLR_InterfaceList list(index ? otIndex : otConstraint);
        IKLR_BaseInterface* old;
        IKLR_BaseInterface* old2;
        IKLR_BaseInterface* fresh;
        // Declared after list, so in each round the page is destroyed before the list it is
        // attached to.
        std::unique_ptr<TSubObjectListPage> page;
        if (index) {
            old = static_cast<IKLR_Index*>(Index(t, QStringLiteral("ix_old"), {"pid"}, false));
            old2 = static_cast<IKLR_Index*>(Index(t, QStringLiteral("ix_old2"), {"id"}, false));
            fresh = static_cast<IKLR_Index*>(Index(t, QStringLiteral("ix_new"), {"pid"}, false, false));
            page.reset(KLR_CreateForm<TfrmMySQLEditorIndexListFrame>(nullptr));
        } else {
            // The foreign keys refer to the table they are in, so one table is enough for the
            // round.
            old = static_cast<IKLR_Constraint*>(ForeignKey(t, QStringLiteral("fk_old"), {"pid"}, QStringLiteral("t"), {"id"}, true));
            old2 = static_cast<IKLR_Constraint*>(ForeignKey(t, QStringLiteral("fk_old2"), {"pid"}, QStringLiteral("t"), {"id"}, true));
            fresh = static_cast<IKLR_Constraint*>(ForeignKey(t, QStringLiteral("fk_new"), {"pid"}, QStringLiteral("t"), {"id"}, false));
            page.reset(KLR_CreateForm<TfrmMySQLEditorConstraintListFrame>(nullptr));
        }
        std::vector<IKLR_BaseInterface*> changes;
        // Records what the page reports as its changed item, in order, so that the last report can
        // be checked after a drop.
        page->OnListItemChange = [&](QObject*, IKLR_BaseInterface* item) { changes.push_back(item); };
        list.Add(old);
        list.Add(old2);
        page->AttachList(&list);
        page->ObjectsToGUI();
        list.Add(fresh);
        // The new row takes the focus, so the two drops that follow act on it without a call to
        // FocusItem().
        page->NewItem(fresh);
        // The new one: No keeps it, Yes removes it from the tree and the list at once
        prompter.Clear();
        prompter.Push(mrNo);
        page->DropSelectedItem();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text, c.cancelText);
        EXPECT_EQ(prompter.Requests()[0].value, c.cancelNew);
        EXPECT_EQ(prompter.Requests()[0].type, mtConfirmation);
        EXPECT_EQ(page->Tree()->topLevelItemCount(), 3);
        prompter.Clear();
        prompter.Push(mrYes);
        // The address is taken before the drop, because afterwards fresh points to a destroyed
        // object and can no longer be asked for it.
        TObject* freshObject = fresh->GetImplementor();
        page->DropSelectedItem();
        // The page has destroyed the new object itself. Its entry must leave made, or TearDown
        // would free the same object twice.
        std::erase_if(made, [&](const auto& m) { return m.second == freshObject; });
        EXPECT_EQ(page->Tree()->topLevelItemCount(), 2);
        EXPECT_EQ(list.Count(), 2);
        ASSERT_FALSE(changes.empty());
        // With the item gone the page reports null, so a listener is not left with a pointer to
        // the destroyed object.
        EXPECT_EQ(changes.back(), nullptr);
        // The stored one: the warning; Yes kept for good marks it and strikes the row out
        page->FocusItem(old);
        prompter.Clear();
        // The third argument makes the scripted answer one that is to be remembered, as if the
        // user had asked not to be shown the question again.
        prompter.Push(mrYes, QString(), true);
        page->DropSelectedItem();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text, c.dropText);
        EXPECT_EQ(prompter.Requests()[0].value, c.drop);
        EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
        EXPECT_TRUE(old->IsMarkedForDeletion());
        // A stored item is merely marked: its row stays, struck out, until DeleteItem() is called
        // for it further down.
        EXPECT_TRUE(page->Tree()->topLevelItem(0)->font(0).strikeOut());
        EXPECT_TRUE(DSAIsSuppressed(QString::fromLatin1(c.drop), mrNo));
        // Remembered: the next drop of a stored one is not asked
        page->FocusItem(old2);
        // No answer is queued this time, as none should be needed; the count of 0 proves that the
        // question was skipped, and the mark below that the drop still took place.
        prompter.Clear();
        page->DropSelectedItem();
        EXPECT_EQ(prompter.Count(), 0);
        EXPECT_TRUE(old2->IsMarkedForDeletion());
        // Saved: the row goes
        page->DeleteItem(old);
        // Two rows were left after the new one went. DeleteItem() removes that of old, and old2,
        // marked but not yet deleted, keeps its own.
        EXPECT_EQ(page->Tree()->topLevelItemCount(), 1);
        // The stored objects remain in made and are freed in TearDown; the list just lets go of
        // them before the next round makes its own.
        list.Clear();
    }
}
