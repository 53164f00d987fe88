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

struct FreeTool {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeTool>;

// A column to make: name, type, length, key, identity, computed source
struct TCol {
    const char* name;
    TKLR_Datatype type = dtInt32;
    const char* length = "";
    bool key = false, identity = false;
    const char* computed = "";
};

class MSToolsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
    }
    void TearDown() override {
        PRINT_ClearItems();
        WidgetTest::TearDown();
    }
    // A table of the bench's schema with these columns; the flagged ones its primary key
    static TMSSQLTable* Table(mscons::TBench& b, const QString& name, std::initializer_list<TCol> columns) {
        auto* table = dynamic_cast<TMSSQLTable*>(b.schema->CreateSchemaObject(otTable)->GetImplementor());
        QStringList keys;
        for (const TCol& c : columns) {
            auto* column = new TMSSQLColumn;
            column->Loading();
            column->SetName(QString::fromUtf8(c.name));
            column->SetDatatype(c.type);
            column->SetLength(QString::fromLatin1(c.length));
            column->SetIsIdentity(c.identity);
            column->SetComputedBy(QString::fromUtf8(c.computed));
            column->SetPrimaryKey(c.key);
            column->Loaded();
            table->AddColumn(column);
            if (c.key) keys << QString::fromUtf8(c.name);
        }
        table->Loading();
        table->SetName(name);
        if (!b.schema->IsVersion9AndUp()) table->SetOwnerName(QStringLiteral("dbo"));
        table->SetID(b.nextID++);
        table->Description().Take(QString::fromLatin1(TMSSQLDescription::Empty));
        table->Loaded();
        b.schema->AddSchemaObject(table);
        if (!keys.isEmpty())
            b.Loaded<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint, QStringLiteral("PK_") + name, table,
                                                 [&](TMSSQLPrimaryKeyConstraint& k) { k.SetColumnNames(mscons::Names(keys)); });
        return table;
    }
};

std::unique_ptr<TfrmMSQLCreateSUIDProcsFrame> Frame(mscons::TBench& b, TMSSQLTable* table) {
    std::unique_ptr<TfrmMSQLCreateSUIDProcsFrame> f(new TfrmMSQLCreateSUIDProcsFrame(nullptr, b.schema.get()));
    f->SetRelation(table);
    return f;
}

// The five texts of the frame one after the other, each after a line naming its kind
TDDLList* Texts(TfrmMSQLCreateSUIDProcsFrame& f, TDDLList& into) {
    into.FreeItems();
    static const char* const kinds[] = {"select", "update", "insert", "delete", "insert/update"};
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind)
        into.Add(new TDDLItem(QString(), QStringLiteral("-- %1\r\n").arg(QLatin1String(kinds[kind])) + f.SourceFor(kind) + QStringLiteral("\r\n")));
    return &into;
}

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
        std::function<TMSSQLTable*(mscons::TBench&)> table;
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
             f.cbInsertProcNoIdentityInsert->click();
             f.cbInsertProcReturnIdentity->click();
         }},
        // columns whose names make no parameter as they stand, one named like the new id's
        {"ms2005.replay", "suid_names_2005.sql",
         [](mscons::TBench& b) {
             return Table(b, QStringLiteral("Order Items"),
                          {{"Item Id", dtInt32, "", true, true}, {"Order Date", dtDateTime}, {"NewID"}, {"Zähler"}});
         },
         {}},
        // update and insert-or-update with no column ticked: an empty set list, as generated
        {"ms2000.replay", "suid_unticked_2000.sql",
         [](mscons::TBench& b) { return Table(b, QStringLiteral("T"), {{"ID", dtInt32, "", true}, {"A"}}); },
         [](TfrmMSQLCreateSUIDProcsFrame& f) {
             UncheckRow(f, pkUpdate, QStringLiteral("A"));
             UncheckRow(f, pkInsertUpdate, QStringLiteral("A"));
             UncheckRow(f, pkSelect, QStringLiteral("ID"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        mscons::TBench b(c.server);
        TMSSQLTable* table = c.table(b);
        auto f = Frame(b, table);
        if (c.edit) c.edit(*f);
        TDDLList list;
        mscols::ExpectScript(Texts(*f, list), c.expected);
        list.FreeItems();
    }
}

// A column's parameter: its plain name with what a parameter cannot hold made "_", unique, and
// never the new id's "@NewID"
TEST_F(MSToolsTest, ParametersAreMadeFromThePlainNames) {
    mscons::TBench b("ms2000.replay");
    TMSSQLTable* t = Table(b, QStringLiteral("P"), {{"Order Date", dtDateTime, "", true}, {"Order_Date"}, {"NewID"}, {"a]b"}, {"Größe"}});
    auto f = Frame(b, t);
    EXPECT_EQ(f->ParameterOf(QStringLiteral("Order Date")), QStringLiteral("@Order_Date"));
    EXPECT_EQ(f->ParameterOf(QStringLiteral("Order_Date")), QStringLiteral("@Order_Date2"));
    EXPECT_EQ(f->ParameterOf(QStringLiteral("NewID")), QStringLiteral("@NewID2"));
    EXPECT_EQ(f->ParameterOf(QStringLiteral("a]b")), QStringLiteral("@a_b"));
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
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    f->cbInsertProcNoIdentityInsert->click();
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f->GetInsertSQL().contains(QStringLiteral("@ID")));
    f->cbInsertProcNoIdentityInsert->click();
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(f->cbInsertProcNoIdentityInsert->isEnabled());
    f->ProcedureCheckBox(pkInsert)->click();
    EXPECT_FALSE(f->cbInsertProcNoIdentityInsert->isEnabled());
    EXPECT_FALSE(f->cbInsertProcReturnIdentity->isEnabled());
    TDDLList* script = f->GetScript();
    QStringList titles;
    for (int i = 0; i < script->Count(); ++i) titles << script->Get(i)->Title;
    const QString name = f->GetProcName(pkSelect);
    EXPECT_EQ(titles.size(), 4);
    EXPECT_EQ(titles.first(), QStringLiteral("Create SELECT Procedure (") + name + u')');
    EXPECT_TRUE(titles.last().startsWith(QLatin1String("Create INSERT/UPDATE Procedure (")));
    EXPECT_FALSE(titles.join(u'|').contains(QLatin1String("INSERT Procedure (")));
}

// ---------------------------------------------------------------------------------------------
// The data pump's options pages

TEST_F(MSToolsTest, DataPumpOptionsLoadAndSave) {
    std::unique_ptr<TfrmMSQLDataPumpOptionsFrame> ms(new TfrmMSQLDataPumpOptionsFrame(nullptr, nullptr));
    EXPECT_EQ(ms->llDBOptions->text(), QStringLiteral("Target Database Options"));
    EXPECT_TRUE(ms->llDBOptions->font().bold());
    EXPECT_EQ(ms->cbDisableTargetTriggers->text(), QStringLiteral("Disable triggers in destination database"));
    EXPECT_EQ(ms->cbDisableTargetConstraints->text(), QStringLiteral("Disable constraints in destination database"));
    EXPECT_TRUE(ms->cbDisableTargetTriggers->isChecked());
    EXPECT_TRUE(ms->cbDisableTargetConstraints->isChecked());
    const struct {
        QStringList options;
        bool triggers, constraints;
    } loads[] = {
        {{"OPT_DISABLE_TRIGGERS=0", "OPT_DISABLE_CONSTRAINTS=1"}, false, true},
        {{"OPT_DISABLE_CONSTRAINTS=0"}, false, false},        // a missing key leaves its box
        {{"OPT_DISABLE_TRIGGERS=yes", "OPT_DISABLE_CONSTRAINTS=7"}, false, true},  // no number: kept
        {{"OPT_DISABLE_TRIGGERS= 2 "}, true, true},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.options.join(u',').toStdString());
        KStringList options(l.options);
        ms->LoadOptionsFromStrings(options);
        EXPECT_EQ(ms->cbDisableTargetTriggers->isChecked(), l.triggers);
        EXPECT_EQ(ms->cbDisableTargetConstraints->isChecked(), l.constraints);
    }
    ms->cbDisableTargetConstraints->setChecked(false);
    KStringList saved(QStringList{QStringLiteral("OTHER=x")});
    ms->SaveOptionsToStrings(saved);
    EXPECT_EQ(saved.Lines(), (QStringList{"OTHER=x", "OPT_DISABLE_TRIGGERS=1", "OPT_DISABLE_CONSTRAINTS=0"}));
}

// The factory's tool rows make the two pages
TEST_F(MSToolsTest, TheFactoryMakesBothToolPages) {
    mscons::TBench b("ms2000.replay");
    TMSQLGUIFactory factory;
    std::unique_ptr<QWidget> options(factory.GetGUIComponent(nullptr, b.schema.get(), GUICategory::Tools, GUITools::DataPumpOptions));
    EXPECT_TRUE(dynamic_cast<TfrmMSQLDataPumpOptionsFrame*>(options.get()));
    std::unique_ptr<QWidget> suid(factory.GetGUIComponent(nullptr, b.schema.get(), GUICategory::Tools, GUITools::SUIDProcedures));
    auto* frame = dynamic_cast<TfrmMSQLCreateSUIDProcsFrame*>(suid.get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetSchema(), static_cast<IKLR_Schema*>(b.schema.get()));
}
