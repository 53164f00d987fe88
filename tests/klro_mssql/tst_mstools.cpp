// The SQL Server tools offscreen: the procedure generator's five texts as expected scripts, its
// IDENTITY options, the data pump's options page, the factory's tool rows, and the schema report's pipelines with the shipped
// "ms_" templates, on tables, views and routines as the catalogue readers load them.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

#include "KlrReportPipelineSupport.h"
#include "MSConstraintBench.h"
#include "MSRoutinesSupport.h"
#include "WidgetFixture.h"
#include "dmMSSQLSchemaPrint.h"
#include "fMSQLCreateSUIDProcsFrame.h"
#include "fMSQLDataPumpOptionsFrame.h"
#include "uKLR_DDLList.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_StringList.h"
#include "uMSQLGUIFactory.h"
#include "uMSSQLExtendedProcedure.h"
#include "uMSSQLIndex.h"
#include "uMSSQLTrigger.h"
#include "uMSSQLUserDefinedDatatype.h"
#include "uMSSQLView.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uReport.h"


using namespace klrms;

namespace {

// Deleter that lets a unique_ptr hold a TObject, which is released through FreeObject instead of a
// plain delete. TReportScene keeps the objects it makes in such pointers.
struct FreeTool {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeTool>;

// A column to make: name, type, length, key, identity, computed source
struct TCol {
    const char* name;
    // The defaults make {"A"} an Int32 column with no length, key, identity or computed source.
    // Initialisation goes by position, so a row that sets a later field has to spell out those
    // before it, as {"Twice", dtInt32, "", false, false, "ID * 2"} does.
    TKLR_Datatype type = dtInt32;
    const char* length = "";
    bool key = false, identity = false;
    const char* computed = "";
};

// A table of the bench's schema with these columns; the flagged ones its primary key
TMSSQLTable* MakeTable(mscons::TBench& b, const QString& name, std::initializer_list<TCol> columns) {
    // CreateSchemaObject hands back an interface, and the concrete table is reached through its
    // implementor. The object joins the schema only at AddSchemaObject below.
    auto* table = dynamic_cast<TMSSQLTable*>(b.schema->CreateSchemaObject(otTable)->GetImplementor());
    QStringList keys;
    for (const TCol& c : columns) {
        auto* column = new TMSSQLColumn;
        // The column's properties are set between Loading and Loaded, the same bracket that the
        // table and the other objects made here go through.
        column->Loading();
        column->SetName(QString::fromUtf8(c.name));
        column->SetDatatype(c.type);
        column->SetLength(QString::fromLatin1(c.length));
        column->SetIsIdentity(c.identity);
        column->SetComputedBy(QString::fromUtf8(c.computed));
        column->SetPrimaryKey(c.key);
        column->Loaded();
        table->AddColumn(column);
        // Key names are gathered in column order, so the primary key lists them as declared:
        // OrderID, then LineNo for the table Lines.
        if (c.key) keys << QString::fromUtf8(c.name);
    }
    table->Loading();
    table->SetName(name);
    // Only a schema below version 9 gets an owner name; SQL Server 2005 is version 9, so a bench
    // on ms2005.replay skips this.
    if (!b.schema->IsVersion9AndUp()) table->SetOwnerName(QStringLiteral("dbo"));
    // The counter belongs to the bench, so tables, views and the objects made by TReportScene on
    // one bench all get different IDs.
    table->SetID(b.nextID++);
    table->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
    table->Loaded();
    b.schema->AddSchemaObject(table);
    // The key is made last, when the table has its name and is in the schema. A table T with the
    // key ID gets PK_T over ID; a table with no key column, such as Log, gets no constraint at
    // all.
    if (!keys.isEmpty())
        b.Loaded<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint, QStringLiteral("PK_") + name, table,
                                             [&](TMSSQLPrimaryKeyConstraint& k) { k.SetColumnNames(mscons::Names(keys)); });
    return table;
}

class MSToolsTest : public WidgetTest {
protected:
    // The base fixture is set up first, then the object template settings are declared on top of
    // it. A test that makes a frame or a scene finds them in place.
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
    }
    // The print items outlive a single test, so they are cleared here, before the base fixture
    // goes, and no list handed over in one test reaches the next.
    void TearDown() override {
        PRINT_ClearItems();
        WidgetTest::TearDown();
    }
    // Static, so that the lambdas in the case lists can call it without capturing anything.
    // TReportScene is no fixture and calls MakeTable itself.
    static TMSSQLTable* Table(mscons::TBench& b, const QString& name, std::initializer_list<TCol> columns) {
        return MakeTable(b, name, columns);
    }
};

// Makes the generator frame without a parent, so the returned pointer is its only owner, and gives
// it the table it works on. The frame is built on the bench's schema, so the bench has to be
// declared before the frame and outlive it.
std::unique_ptr<TfrmMSQLCreateSUIDProcsFrame> Frame(mscons::TBench& b, TMSSQLTable* table) {
    std::unique_ptr<TfrmMSQLCreateSUIDProcsFrame> f(new TfrmMSQLCreateSUIDProcsFrame(nullptr, b.schema.get()));
    f->SetRelation(table);
    return f;
}

// The five texts of the frame one after the other, each after a line naming its kind
TDDLList* Texts(TfrmMSQLCreateSUIDProcsFrame& f, TDDLList& into) {
    // Emptying the list first means a second call with the same list replaces the texts instead of
    // adding five more.
    into.FreeItems();
    // The names are looked up by the kind's number, so their order has to match the numbering that
    // SourceFor takes, and there must be one for each kind below cSUIDProcKindCount.
    static const char* const kinds[] = {"select", "update", "insert", "delete", "insert/update"};
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind)
        into.Add(new TDDLItem(QString(), QStringLiteral("-- %1\r\n").arg(QLatin1String(kinds[kind])) + f.SourceFor(kind) + QStringLiteral("\r\n")));
    // The caller's own list is returned so that the call can stand as an argument. The items in it
    // were made with new, and the caller frees them with FreeItems.
    return &into;
}

// Clears the tick of a column's row in the grid of one kind. Column 0 of the grid holds the tick
// and column 1 the name; the name has to match exactly, and if no row has it the grid stays as it
// is, without a failure.
void UncheckRow(TfrmMSQLCreateSUIDProcsFrame& f, int kind, const QString& column) {
    QTableWidget* grid = f.Grid(kind);
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 1)->text() == column) grid->item(row, 0)->setCheckState(Qt::Unchecked);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The procedure generator

// Each table and option set gives its five texts as the expected script says
TEST_F(MSToolsTest, TheFiveTextsPerTableAndOption) {
    const struct {
        const char* server;
        const char* expected;
        // A function and not a finished table, because the table has to be made in the bench that
        // the loop creates for this case.
        std::function<TMSSQLTable*(mscons::TBench&)> table;
        // Left empty by the cases that take the frame's initial state. The loop tests it before
        // the call, since calling an empty std::function throws.
        std::function<void(TfrmMSQLCreateSUIDProcsFrame&)> edit;
    } cases[] = {
        // the worked example: the key ID, the columns A and B
        {"ms2000.replay", "suid_worked_2000.sql",
         [](mscons::TBench& b) { return Table(b, QStringLiteral("T"), {{"ID", dtInt32, "", true}, {"A"}, {"B", dtVarChar, "20"}}); }, {}},
        // a two-column key
        {"ms2000.replay", "suid_twokeys_2000.sql",
         [](mscons::TBench& b) {
             return Table(b, QStringLiteral("Lines"), {{"OrderID", dtInt32, "", true}, {"LineNo", dtInt16, "", true}, {"Qty"}});
         },
         {}},
        // no key: the three texts that need one say so
        {"ms2000.replay", "suid_nokey_2000.sql", [](mscons::TBench& b) { return Table(b, QStringLiteral("Log"), {{"Msg", dtVarChar, "80"}}); }, {}},
        // an identity and a computed column before the others; 7.0 returns @@IDENTITY
        {"ms70.replay", "suid_identity_70.sql",
         [](mscons::TBench& b) {
             return Table(b, QStringLiteral("Orders"),
                          {{"ID", dtInt32, "", true, true}, {"Twice", dtInt32, "", false, false, "ID * 2"}, {"Total", dtDecimal, "10"}});
         },
         {}},
        // the same on 2000 with the IDENTITY column ignored and nothing returned
        {"ms2000.replay", "suid_identity_ignored_2000.sql",
         [](mscons::TBench& b) {
             return Table(b, QStringLiteral("Orders"),
                          {{"ID", dtInt32, "", true, true}, {"Twice", dtInt32, "", false, false, "ID * 2"}, {"Total", dtDecimal, "10"}});
         },
         [](TfrmMSQLCreateSUIDProcsFrame& f) {
             // The two clicks go in opposite directions: the first ticks "Ignore IDENTITY column",
             // which starts clear, and the second clears the option to return the identity, which
             // starts ticked.
             f.cbInsertProcNoIdentityInsert->click();
             f.cbInsertProcReturnIdentity->click();
         }},
        // columns whose names make no parameter as they stand, one named like the new id's
        {"ms2005.replay", "suid_names_2005.sql",
         [](mscons::TBench& b) {
             // By the naming rules that the next test spells out, "Order Date" turns into
             // @Order_Date and NewID into @NewID2, while the umlaut in Zähler may stay.
             return Table(b, QStringLiteral("Order Items"),
                          {{"Item Id", dtInt32, "", true, true}, {"Order Date", dtDateTime}, {"NewID"}, {"Zähler"}});
         },
         {}},
        // update and insert-or-update with no column ticked: an empty set list, as generated
        {"ms2000.replay", "suid_unticked_2000.sql",
         [](mscons::TBench& b) { return Table(b, QStringLiteral("T"), {{"ID", dtInt32, "", true}, {"A"}}); },
         [](TfrmMSQLCreateSUIDProcsFrame& f) {
             // Each kind has a grid of its own, so A has to be unticked separately for UPDATE and
             // for INSERT/UPDATE. In the SELECT grid it is the key column ID that loses its tick.
             UncheckRow(f, pkUpdate, QStringLiteral("A"));
             UncheckRow(f, pkInsertUpdate, QStringLiteral("A"));
             UncheckRow(f, pkSelect, QStringLiteral("ID"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new bench for each case keeps the tables apart: two cases make a T and two make an
        // Orders, and the server version changes between them.
        mscons::TBench b(c.server);
        TMSSQLTable* table = c.table(b);
        auto f = Frame(b, table);
        // The edit has to come after the frame has its table, which fills the grids, and before
        // Texts asks for the sources.
        if (c.edit) c.edit(*f);
        TDDLList list;
        mscols::ExpectScript(Texts(*f, list), c.expected);
        // Frees the items that Texts made; the next round starts with a new list.
        list.FreeItems();
    }
}

// A column's parameter: its plain name with what a parameter cannot hold made "_", unique, and
// never the new id's "@NewID"
TEST_F(MSToolsTest, ParametersAreMadeFromThePlainNames) {
    mscons::TBench b("ms2000.replay");
    // The order of the columns matters: "Order Date" and Order_Date both lead to the same
    // parameter name, and the earlier one gets it unchanged.
    TMSSQLTable* t = Table(b, QStringLiteral("P"), {{"Order Date", dtDateTime, "", true}, {"Order_Date"}, {"NewID"}, {"a]b"}, {"Größe"}});
    auto f = Frame(b, t);
    EXPECT_EQ(f->ParameterOf(QStringLiteral("Order Date")), QStringLiteral("@Order_Date"));
    // The plain name is already taken by "Order Date", so the second column gets a 2 at the end,
    // although its own name would need no change.
    EXPECT_EQ(f->ParameterOf(QStringLiteral("Order_Date")), QStringLiteral("@Order_Date2"));
    // No other column is called NewID here; the 2 is there because @NewID is kept for the new id.
    EXPECT_EQ(f->ParameterOf(QStringLiteral("NewID")), QStringLiteral("@NewID2"));
    // A closing bracket cannot stand in a parameter name and becomes "_", just like the blank in
    // "Order Date".
    EXPECT_EQ(f->ParameterOf(QStringLiteral("a]b")), QStringLiteral("@a_b"));
    // Letters outside ASCII are valid in a parameter name and are kept, so only characters that
    // are really forbidden get replaced.
    EXPECT_EQ(f->ParameterOf(QStringLiteral("Größe")), QStringLiteral("@Größe"));
    // The names in the statements stay delimited; the key condition uses the parameter
    EXPECT_TRUE(f->GetDeleteSQL().contains(QStringLiteral("WHERE \"Order Date\" = @Order_Date")));
}

// The IDENTITY options: the insert grid's IDENTITY row follows "Ignore IDENTITY column"; both
// options are usable while the INSERT procedure is chosen; the script lists the ticked kinds
TEST_F(MSToolsTest, IdentityOptionsAndTheScript) {
    mscons::TBench b("ms2000.replay");
    TMSSQLTable* t = Table(b, QStringLiteral("Orders"), {{"ID", dtInt32, "", true, true}, {"Total"}});
    auto f = Frame(b, t);
    QTableWidget* grid = f->Grid(pkInsert);
    // Stops the test if the rows are missing, because the checks below read the items of row 0
    // directly. Row 0 is ID, row 1 is Total.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    f->cbInsertProcNoIdentityInsert->click();
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Unchecked);
    // With its row unticked the IDENTITY column drops out of the INSERT text, so no parameter @ID
    // is left in it.
    EXPECT_FALSE(f->GetInsertSQL().contains(QStringLiteral("@ID")));
    // A second click takes the option back, and the row has to get its tick again.
    f->cbInsertProcNoIdentityInsert->click();
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(f->cbInsertProcNoIdentityInsert->isEnabled());
    // Takes the INSERT procedure out of the choice. Both IDENTITY options apply to that procedure
    // alone, so both boxes have to be disabled with it.
    f->ProcedureCheckBox(pkInsert)->click();
    EXPECT_FALSE(f->cbInsertProcNoIdentityInsert->isEnabled());
    EXPECT_FALSE(f->cbInsertProcReturnIdentity->isEnabled());
    // The script is asked for while INSERT is unticked, so it holds four of the five kinds, from
    // SELECT first to INSERT/UPDATE last.
    TDDLList* script = f->GetScript();
    QStringList titles;
    for (int i = 0; i < script->Count(); ++i) titles << script->Get(i)->Title;
    const QString name = f->GetProcName(pkSelect);
    EXPECT_EQ(titles.size(), 4);
    EXPECT_EQ(titles.first(), QStringLiteral("Create SELECT Procedure (") + name + u')');
    EXPECT_TRUE(titles.last().startsWith(QLatin1String("Create INSERT/UPDATE Procedure (")));
    // The title "Create INSERT/UPDATE Procedure (" does not contain "INSERT Procedure (", because
    // "/UPDATE" stands in between. The search would therefore only hit the title of the plain
    // INSERT procedure.
    EXPECT_FALSE(titles.join(u'|').contains(QLatin1String("INSERT Procedure (")));
}

// ---------------------------------------------------------------------------------------------
// The data pump's options pages

TEST_F(MSToolsTest, DataPumpOptionsLoadAndSave) {
    // Made with neither a parent nor a schema: captions, initial ticks, loading and saving are all
    // checked without a database behind the page.
    std::unique_ptr<TfrmMSQLDataPumpOptionsFrame> ms(new TfrmMSQLDataPumpOptionsFrame(nullptr, nullptr));
    EXPECT_EQ(ms->llDBOptions->text(), QStringLiteral("Target Database Options"));
    EXPECT_TRUE(ms->llDBOptions->font().bold());
    EXPECT_EQ(ms->cbDisableTargetTriggers->text(), QStringLiteral("Disable triggers in destination database"));
    EXPECT_EQ(ms->cbDisableTargetConstraints->text(), QStringLiteral("Disable constraints in destination database"));
    EXPECT_TRUE(ms->cbDisableTargetTriggers->isChecked());
    EXPECT_TRUE(ms->cbDisableTargetConstraints->isChecked());
    const struct {
        // The rows run against the same page, one after the other, so the expected ticks include
        // what earlier rows left. In the second row the triggers box is false only because the
        // first row cleared it.
        QStringList options;
        bool triggers, constraints;
    } loads[] = {
        {{"OPT_DISABLE_TRIGGERS=0", "OPT_DISABLE_CONSTRAINTS=1"}, false, true},
        {{"OPT_DISABLE_CONSTRAINTS=0"}, false, false},        // a missing key leaves its box
        {{"OPT_DISABLE_TRIGGERS=yes", "OPT_DISABLE_CONSTRAINTS=7"}, false, true},  // no number: kept
        {{"OPT_DISABLE_TRIGGERS= 2 "}, true, true},
    };
    // Traced as triggers/constraints from the initial true/true: row one gives false/true, row two
    // clears constraints for false/false, row three keeps triggers on "yes" and ticks constraints
    // on 7, and row four reads " 2 " as a number and gives true/true. Any change in the order of
    // the rows changes the expected values.
    for (const auto& l : loads) {
        SCOPED_TRACE(l.options.join(u',').toStdString());
        KStringList options(l.options);
        ms->LoadOptionsFromStrings(options);
        EXPECT_EQ(ms->cbDisableTargetTriggers->isChecked(), l.triggers);
        EXPECT_EQ(ms->cbDisableTargetConstraints->isChecked(), l.constraints);
    }
    // Makes the two boxes differ, so that a mix-up of the two keys on saving would show. Triggers
    // is still ticked from the last row loaded.
    ms->cbDisableTargetConstraints->setChecked(false);
    // The list starts with a line that is not the page's own. Saving has to leave it alone and add
    // the two options behind it, written as 1 and 0.
    KStringList saved(QStringList{QStringLiteral("OTHER=x")});
    ms->SaveOptionsToStrings(saved);
    EXPECT_EQ(saved.Lines(), (QStringList{"OTHER=x", "OPT_DISABLE_TRIGGERS=1", "OPT_DISABLE_CONSTRAINTS=0"}));
}

// The factory's tool rows make the two pages
TEST_F(MSToolsTest, TheFactoryMakesBothToolPages) {
    mscons::TBench b("ms2000.replay");
    TMSQLGUIFactory factory;
    // The component is asked for without a parent, so the test owns the widget and frees it
    // through the unique_ptr.
    std::unique_ptr<QWidget> options(factory.GetGUIComponent(nullptr, b.schema.get(), GUICategory::Tools, GUITools::DataPumpOptions));
    EXPECT_TRUE(dynamic_cast<TfrmMSQLDataPumpOptionsFrame*>(options.get()));
    std::unique_ptr<QWidget> suid(factory.GetGUIComponent(nullptr, b.schema.get(), GUICategory::Tools, GUITools::SUIDProcedures));
    auto* frame = dynamic_cast<TfrmMSQLCreateSUIDProcsFrame*>(suid.get());
    // An assertion and not an expectation, because the next line uses the pointer.
    ASSERT_TRUE(frame);
    // The schema is cast to the interface first, so that both sides are compared as pointers of
    // the same type.
    EXPECT_EQ(frame->GetSchema(), static_cast<IKLR_Schema*>(b.schema.get()));
}

// ---------------------------------------------------------------------------------------------
// The schema report

namespace {

// Objects of one schema as the catalogue readers load them: the table Orders with an identity
// key, a computed column and a column of a user type, the view vOrders, a descending index over
// three columns, an INSTEAD OF trigger and one for INSERT and UPDATE, a procedure with two inputs
// and an output, a function with two inputs, an extended procedure and a user type with its rule
struct TReportScene {
    // Only a reference: the bench has to be declared before the scene, since the scene's
    // destructor still works on the table Orders.
    mscons::TBench& b;
    TMSSQLTable* orders;
    TMSSQLView* view;
    // Holds what Make creates. The table and the view are not in here, because they are added to
    // the schema. Members are destroyed in reverse order, so the lists declared below go before
    // the objects they point to.
    std::vector<Owned<TObject>> owned;
    TKLR_InterfaceList relations{otRelation}, indices{otIndex}, triggers{otTrigger}, procedures{otStoredProcedure},
        functions{otStoredFunction}, extended{otExternalFunction}, domains{otDomain};

    // Makes an object of the given kind, puts it in owned at once, and gives it the name, ID and,
    // below version 9, the owner. It comes back still between Loading and Loaded: the caller sets
    // the remaining properties and then has to call Loaded. The description is set only for types
    // that have one, which the requires test decides at compile time.
    template <class T>
    T* Make(TKLR_ObjectType kind, const char* name) {
        auto* o = dynamic_cast<T*>(b.schema->CreateSchemaObject(kind)->GetImplementor());
        owned.emplace_back(o);
        o->Loading();
        o->SetName(QString::fromUtf8(name));
        if (!b.schema->IsVersion9AndUp()) o->SetOwnerName(QStringLiteral("dbo"));
        o->SetID(b.nextID++);
        // without a description on the server
        if constexpr (requires { o->Description(); }) o->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
        return o;
    }

    explicit TReportScene(mscons::TBench& bench) : b(bench) {
        orders = MakeTable(b, QStringLiteral("Orders"),
                                          {{"ID", dtInt32, "", true, true}, {"Total", dtDecimal, "10"}, {"Twice", dtInt32, "", false, false, "Total * 2"}});
        // The view is set up by hand and not through Make, since it is added to the schema and
        // must not land in owned as well.
        view = dynamic_cast<TMSSQLView*>(b.schema->CreateSchemaObject(otView)->GetImplementor());
        view->GetColumns();
        view->Loading();
        view->SetName(QStringLiteral("vOrders"));
        if (!b.schema->IsVersion9AndUp()) view->SetOwnerName(QStringLiteral("dbo"));
        view->SetID(b.nextID++);
        view->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
        // The two blanks at the end are deliberate: the report's ViewSource is expected without
        // them.
        view->SetViewSource(KStringList(QStringList{QStringLiteral("CREATE VIEW vOrders AS SELECT ID FROM Orders  ")}));
        view->Loaded();
        b.schema->AddSchemaObject(view);

        // The index names the columns A, B and C, which the table Orders does not have. They only
        // serve to give the ColumnList value "A, B, C" in the report.
        auto* ix = Make<TMSSQLIndex>(otIndex, "IX_ABC");
        ix->SetRelation(orders);
        ix->SetColumnNames(mscons::Names({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // All three columns are set to descending, positions 0 to 2, and the report shows one Sort
        // value, DESC, for the whole index.
        for (int i = 0; i < 3; ++i) ix->SetColumnSortOrder(i, soDescending);
        ix->SetClustered(true);
        ix->Loaded();
        // Attached to the table so that the index also appears among the relation's own indices.
        // The destructor has to take it off again, as the index is owned by the scene.
        orders->AddIndex(ix);

        // Makes one trigger and registers it twice: with the table, for the triggers listed under
        // a relation, and in the scene's list, for the report on triggers alone. The calls below
        // fix the order in which the report shows them.
        auto trigger = [this](const char* name, TKLR_TriggerFireTiming timing, TKLR_TriggerFireOperations operations, const char* text) {
            auto* t = Make<TMSSQLTrigger>(otTrigger, name);
            t->SetRelationName(QStringLiteral("Orders"));
            t->SetFireTiming(timing);
            t->SetFireOperations(operations);
            t->SetSource(QString::fromUtf8(text));
            t->Loaded();
            orders->AddTrigger(t);
            triggers.Add(static_cast<IKLR_Trigger*>(t));
        };
        trigger("trInstead", {tftInsteadOf}, {tfoUpdate}, "CREATE TRIGGER trInstead ON Orders INSTEAD OF UPDATE AS\r\nRETURN");
        trigger("trBoth", {tftAfter}, {tfoInsert, tfoUpdate}, "CREATE TRIGGER trBoth ON Orders FOR INSERT, UPDATE AS\r\nRETURN");

        auto* p = Make<TMSSQLStoredProcedure>(otStoredProcedure, "p_two");
        p->Source().SetText(QStringLiteral("CREATE PROCEDURE p_two @a int, @b varchar(10), @c int OUTPUT AS SELECT @c = @a"));
        // The parameters are added by hand next to the source text, and the order of the calls is
        // the order of the rows in the report. The third is the OUTPUT parameter and shows up with
        // the type OUT.
        msrout::AddParam(*p, "@a", rptIn, dtInt32);
        msrout::AddParam(*p, "@b", rptIn, dtVarChar, "10");
        msrout::AddParam(*p, "@c", rptOut, dtInt32);
        p->Loaded();
        procedures.Add(static_cast<IKLR_StoredProcedure*>(p));

        auto* f = Make<TMSSQLStoredFunction>(otStoredFunction, "f_two");
        // This source also ends in two blanks, and the report is expected to give a text that ends
        // with END.
        f->Source().SetText(QStringLiteral("CREATE FUNCTION f_two (@x int, @y int) RETURNS int AS BEGIN RETURN @x + @y END  "));
        msrout::AddParam(*f, "@x", rptIn, dtInt32);
        msrout::AddParam(*f, "@y", rptIn, dtInt32);
        // The return value is a parameter without a name; the report lists it as RETURN_VALUE with
        // the type RESULT.
        msrout::AddParam(*f, "", rptResult, dtInt32);
        f->Loaded();
        functions.Add(static_cast<IKLR_StoredFunction*>(f));

        auto* xp = Make<TMSSQLExtendedProcedure>(otExternalFunction, "xp_demo");
        xp->SetDLLName(QStringLiteral("xpdemo.dll"));
        xp->Loaded();
        extended.Add(static_cast<IKLR_ExternalFunction*>(xp));

        auto* ut = Make<TMSSQLUserDefinedDatatype>(otDomain, "ut_code");
        ut->SetDatatype(dtVarChar);
        // Type and length are set apart and come together in the report as VarChar(10).
        ut->SetLength(QStringLiteral("10"));
        ut->SetNotNULL(true);
        // The blank after the rule's name is expected to be gone in the report, which shows
        // r_code.
        ut->SetCheckConstraint(QStringLiteral("r_code "));
        ut->Loaded();
        domains.Add(static_cast<IKLR_Domain*>(ut));

        // The order counts: Orders becomes record 0 of the relations pipeline and vOrders record
        // 1, which the value test reaches with MoveTo(1).
        relations.Add(static_cast<IKLR_Table*>(orders));
        relations.Add(static_cast<IKLR_View*>(view));
        indices.Add(static_cast<IKLR_Index*>(ix));
    }
    // Gives printing the addresses of the scene's lists; nothing is copied and no ownership
    // passes. It is kept out of the constructor so that a test can build the scene and leave the
    // print items unset.
    void HandOver() {
        PRINT_Items[otRelation] = &relations;
        PRINT_Items[otIndex] = &indices;
        PRINT_Items[otTrigger] = &triggers;
        PRINT_Items[otStoredProcedure] = &procedures;
        PRINT_Items[otStoredFunction] = &functions;
        PRINT_Items[otExternalFunction] = &extended;
        PRINT_Items[otDomain] = &domains;
    }
    // The lists are the scene's: the print items let go of them without freeing them; the
    // table lets go of the index and triggers the scene frees
    ~TReportScene() {
        // The triggers and the index are looked up through the scene's lists, so this has to
        // happen while the lists are still filled, before Clear below.
        for (int i = triggers.Count() - 1; i >= 0; --i) orders->RemoveTrigger(Supports<IKLR_Trigger>(triggers.Get(i)));
        orders->RemoveIndex(Supports<IKLR_Index>(indices.Get(0)));
        // Without this the print items would keep pointing at members of a scene that is gone, and
        // the fixture's TearDown would then clear through them.
        for (TKLR_ObjectType t : {otRelation, otIndex, otTrigger, otStoredProcedure, otStoredFunction, otExternalFunction, otDomain})
            PRINT_Items[t] = nullptr;
        for (TKLR_InterfaceList* l : {&relations, &indices, &triggers, &procedures, &functions, &extended, &domains}) l->Clear();
    }
};

}  // namespace

// The pipelines by their user names with their fields in order
TEST_F(MSToolsTest, ReportPipelinesAndTheirFields) {
    TdmodMSSQLSchemaPrint data;
    // Writes each field as name:length:kind, so "Name:67:0" is a field Name of length 67 and kind
    // 0. The fields are joined in the pipeline's order, which makes a changed order fail as well.
    auto fields = [](const TReportPipeline& p) {
        QStringList out;
        for (const TReportField& f : p.Fields()) out << f.Name + u':' + QString::number(f.Length) + u':' + QString::number(f.Kind);
        return out.join(u',');
    };
    const struct {
        // A reference, because the lookup by user name below is checked by address: it has to
        // return this very pipeline and not an equal one.
        TReportPipeline& pipe;
        const char* user;
        const char* fields;
    } cases[] = {
        {data.pipeMSSQLDomains, "MSSQL_UserDefinedDatatypes", "Name:67:0,Datatype:100:0,Collation:100:0,Rule:128:0,Default:256:0,NotNull:10:2,DDL:0:1"},
        {data.pipeMSSQLColumns, "MSSQL_Relation_Columns",
         "RelationName:10:0,Name:67:0,Datatype:100:0,Characterset:100:0,Collation:100:0,Default:256:0,NotNull:10:2,Description:0:1,"
         "ComputedBy:256:0,Domain:67:0,IsPrimaryKeyColumn:10:2"},
        {data.pipeMSSQLRelations, "MSSQL_Relations", "Name:10:0,Description:0:1,DDL:0:1,ViewSource:0:1"},
        {data.pipeMSSQLRelTriggers, "MSSQL_Relation_Triggers",
         "RelationName:10:0,Name:67:0,Timing:10:0,Type:10:0,Description:0:1,Source:0:1,DDL:0:1"},
        {data.pipeMSSQLRelIndices, "MSSQL_Relation_Indices",
         "RelationName:10:0,Name:67:0,Description:0:1,DDL:0:1,ColumnList:1024:0,Unique:10:2,Active:10:2,Sort:10:0"},
        {data.pipeMSSQLTriggers, "MSSQL_Triggers",
         "Name:10:0,RelationName:67:0,Description:0:1,DDL:0:1,Source:0:1,Timing:10:0,Type:10:0,Active:10:2"},
        {data.pipeMSSQLIndices, "MSSQL_Indices",
         "Name:10:0,RelationName:67:0,Description:0:1,DDL:0:1,Active:10:2,Unique:10:2,Sort:10:0,ColumnList:1024:0,Clustered:10:2"},
        {data.pipeMSSQLUDFs, "MSSQL_ExtendedStoredProcedures", "Name:10:0,DDL:0:1,DLL:256:0"},
        {data.pipeMSSQLProcedures, "MSSQL_Procedures", "Name:10:0,Description:0:1,DDL:0:1,ProcSource:0:1"},
        {data.pipeMSSQLProcedureParams, "MSSQL_Procedure_Parameters",
         "Name:67:0,Description:0:1,ProcedureName:67:0,Datatype:256:0,Characterset:256:0,Type:5:0"},
        {data.pipeMSSQLFunctions, "MSSQL_Functions", "Name:10:0,Description:0:1,DDL:0:1,FuncSource:0:1"},
        {data.pipeMSSQLFunctionParams, "MSSQL_Function_Parameters",
         "Name:67:0,Description:0:1,FunctionName:128:0,Datatype:256:0,Characterset:256:0,Type:5:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(fields(c.pipe), QString::fromLatin1(c.fields));
        EXPECT_EQ(KLR_FindReportPipeline(QString::fromLatin1(c.user)), &c.pipe);
        // The pipelines have not been opened at this point, so the count is still the declared
        // constant and not a number of records.
        EXPECT_EQ(c.pipe.RecordCount(), TReportPipeline::DeclaredRecordCount);
    }
}

// Every pipeline's records and values over the objects handed to printing, on 2000 and 2005
TEST_F(MSToolsTest, ReportValuesAndRecordCounts) {
    // The two servers take different branches in the scene: on 2000 the objects get the owner dbo,
    // on 2005 they do not. The expected values are the same for both.
    for (const char* server : {"ms2000.replay", "ms2005.replay"}) {
        SCOPED_TRACE(server);
        mscons::TBench b(server);
        TdmodMSSQLSchemaPrint data;
        // Declared after the bench and the data module, so it is destroyed first and takes its
        // lists back while both still exist.
        TReportScene scene(b);
        scene.HandOver();
        const auto rows = &klrtest::PipelineRows;

        // Opening the relations is enough for their columns, triggers and indices, which are read
        // below without an Open of their own and follow the current relation. The lists must have
        // been handed over before this.
        data.pipeMSSQLRelations.Open();
        ASSERT_EQ(data.pipeMSSQLRelations.RecordCount(), 2);
        EXPECT_EQ(data.pipeMSSQLRelations.GetFieldText("Name"), QStringLiteral("Orders"));
        EXPECT_TRUE(data.pipeMSSQLRelations.GetFieldText("DDL").startsWith(QLatin1String("CREATE TABLE")));
        // The current record is the table Orders, and only a view has a source to show.
        EXPECT_TRUE(data.pipeMSSQLRelations.GetFieldText("ViewSource").isEmpty());
        EXPECT_EQ(rows(data.pipeMSSQLColumns, {"RelationName", "Name", "Datatype", "Collation", "NotNull", "ComputedBy", "IsPrimaryKeyColumn",
                                               "Characterset"}),
                  (QStringList{"Orders|ID|Int||True||True|", "Orders|Total|Decimal(10)||False||False|",
                               "Orders|Twice|Int||False|Total * 2|False|"}));
        EXPECT_EQ(rows(data.pipeMSSQLRelTriggers, {"RelationName", "Name", "Timing", "Type"}),
                  (QStringList{"Orders|trInstead|AFTER|UPDATE", "Orders|trBoth|AFTER|INSERT"}));
        EXPECT_EQ(rows(data.pipeMSSQLRelIndices, {"Name", "ColumnList", "Sort", "Unique"}), QStringList{"IX_ABC|A, B, C|DESC|False"});
        // Records count from 0, so this moves to vOrders, and the pipelines for indices and
        // triggers now have to answer for the view.
        data.pipeMSSQLRelations.MoveTo(1);
        EXPECT_EQ(data.pipeMSSQLRelations.GetFieldText("ViewSource"), QStringLiteral("CREATE VIEW vOrders AS SELECT ID FROM Orders"));
        EXPECT_EQ(data.pipeMSSQLRelIndices.RecordCount(), 0) << "a view has no indices";
        EXPECT_EQ(data.pipeMSSQLRelTriggers.RecordCount(), 0);
        data.pipeMSSQLRelations.Close();

        data.pipeMSSQLTriggers.Open();
        EXPECT_EQ(rows(data.pipeMSSQLTriggers, {"Name", "RelationName", "Timing", "Type", "Active"}),
                  (QStringList{"trInstead|Orders|AFTER|UPDATE|True", "trBoth|Orders|AFTER|INSERT|True"}));
        data.pipeMSSQLIndices.Open();
        EXPECT_EQ(rows(data.pipeMSSQLIndices, {"Name", "RelationName", "ColumnList", "Sort", "Clustered"}),
                  QStringList{"IX_ABC|Orders|A, B, C|DESC|True"});
        EXPECT_TRUE(data.pipeMSSQLIndices.GetFieldText("DDL").contains(QLatin1String("CREATE")));
        data.pipeMSSQLUDFs.Open();
        EXPECT_EQ(rows(data.pipeMSSQLUDFs, {"Name", "DLL"}), QStringList{"xp_demo|xpdemo.dll"});
        data.pipeMSSQLDomains.Open();
        EXPECT_EQ(rows(data.pipeMSSQLDomains, {"Name", "Datatype", "Collation", "Rule", "NotNull"}),
                  QStringList{"ut_code|VarChar(10)||r_code|True"});

        data.pipeMSSQLProcedures.Open();
        EXPECT_EQ(data.pipeMSSQLProcedures.GetFieldText("Name"), QStringLiteral("p_two"));
        EXPECT_TRUE(data.pipeMSSQLProcedures.GetFieldText("ProcSource").startsWith(QLatin1String("CREATE PROCEDURE p_two")));
        // The parameters pipeline is opened on its own, while the procedures stay open on p_two,
        // the one record they have.
        data.pipeMSSQLProcedureParams.Open();
        EXPECT_EQ(rows(data.pipeMSSQLProcedureParams, {"ProcedureName", "Name", "Datatype", "Characterset", "Type", "Description"}),
                  (QStringList{"p_two|@a|Int|NOT IMPLEMENTED|IN|", "p_two|@b|VarChar(10)|NOT IMPLEMENTED|IN|",
                               "p_two|@c|Int|NOT IMPLEMENTED|OUT|"}));
        data.pipeMSSQLFunctions.Open();
        EXPECT_TRUE(data.pipeMSSQLFunctions.GetFieldText("FuncSource").endsWith(QLatin1String("END")));
        data.pipeMSSQLFunctionParams.Open();
        EXPECT_EQ(rows(data.pipeMSSQLFunctionParams, {"FunctionName", "Name", "Type"}),
                  (QStringList{"f_two|@x|IN", "f_two|@y|IN", "f_two|RETURN_VALUE|RESULT"}));
    }
}

// With no relation list handed over the current schema's relations print, and stay the schema's
TEST_F(MSToolsTest, TheCurrentSchemasRelationsPrintWhenNoneWereHandedOver) {
    // The scene is built but HandOver is not called, so the relations can only come from the
    // current schema, where the scene's constructor put Orders and vOrders.
    mscons::TBench b("ms2000.replay");
    TdmodMSSQLSchemaPrint data;
    TReportScene scene(b);
    KLR_SetCurrentSchema(b.schema.get());
    data.pipeMSSQLRelations.Open();
    EXPECT_EQ(data.pipeMSSQLRelations.RecordCount(), 2);
    // Counts the columns of the current relation only: the three of Orders, the first record.
    EXPECT_EQ(data.pipeMSSQLColumns.RecordCount(), 3);
    data.pipeMSSQLRelations.Close();
    // Clears the print items before counting again: if that freed the relations as well, the two
    // counts below would show it. It also runs before the scene's destructor sets the entries to
    // null.
    PRINT_ClearItems();
    // The current schema is set for the whole program, so it is taken back before the bench and
    // its schema go out of scope.
    KLR_SetCurrentSchema(nullptr);
    EXPECT_EQ(b.schema->GetRelations()->Count(), 2);
    // One table out of two relations; the other is the view.
    EXPECT_EQ(b.schema->GetTables()->Count(), 1);
}

// Each shipped template reads only the module's pipelines and fields, and printed into an
// archive holds every object name of the scene
TEST_F(MSToolsTest, EveryTemplatePrintsTheObjectsHandedOver) {
    mscons::TBench b("ms2000.replay");
    // Not named again below, but needed: the pipelines that the templates refer to by user name
    // are members of this module and have to exist while a report loads and prints.
    TdmodMSSQLSchemaPrint data;
    TReportScene scene(b);
    // Takes the archives and removes them with the directory when the test ends.
    QTemporaryDir tmp;
    const struct {
        const char* name;
        QStringList texts;
    } cases[] = {
        {"relations", {"Orders", "vOrders", "Total", "Twice", "trInstead", "trBoth", "IX_ABC", "A, B, C"}},
        {"indices", {"IX_ABC", "Orders"}},
        {"domains", {"ut_code", "r_code"}},
        {"triggers", {"trInstead", "trBoth"}},
        {"procedures", {"p_two", "@a", "@b", "@c"}},
        {"functions", {"f_two", "@x", "@y", "RESULT"}},
        {"ext_functions", {"xp_demo", "xpdemo.dll"}},
    };
    // Captures the name between the quotes of each PIPELINE attribute in the template's text.
    static const QRegularExpression pipelineRef(QStringLiteral("PIPELINE=\"([^\"]+)\""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral(KLR_MS_REPORT_DIR "/ms_%1.rtm").arg(QLatin1String(c.name));
        QFile f(file);
        // The template is first read as plain text, apart from the report's own loading, so that
        // an unknown pipeline name is reported by name.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = pipelineRef.globalMatch(text); m.hasNext();) {
            const QString user = m.next().captured(1);
            EXPECT_TRUE(KLR_FindReportPipeline(user)) << user.toStdString();
        }
        // Repeated for each template, so that every round starts with all seven lists in place,
        // whatever the print before it left behind.
        scene.HandOver();
        TKLR_Report report;
        report.LoadFromFile(file);
        // The device, the permission and the file name all have to be set before Print. Each
        // template writes an archive of its own, such as relations.raf.
        report.DeviceType = QStringLiteral("ArchiveFile");
        report.AllowPrintToArchive = true;
        report.ArchiveFileName = tmp.filePath(QStringLiteral("%1.raf").arg(QLatin1String(c.name)));
        ASSERT_TRUE(report.Print());
        // Closes the pipelines that the print used, so the next template starts from closed ones.
        report.ClosePipelines();
        // Only text items are collected from the pages. They are joined with line breaks, so each
        // expected text has to stand within a single item and cannot come about by two neighbours
        // running together.
        QStringList printed;
        for (const TReportPage& page : KLR_ReadReportArchive(report.ArchiveFileName))
            for (const TReportPageItem& item : page.Items)
                if (item.Kind == TReportItemKind::Text) printed << item.Text;
        const QString all = printed.join(u'\n');
        for (const QString& t : c.texts) EXPECT_TRUE(all.contains(t)) << t.toStdString();
    }
}
