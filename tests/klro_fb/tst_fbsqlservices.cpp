// The Firebird module's SQL editing services, offscreen: the code completion over a fake Firebird
// schema (CUSTOMERS and ORDERS joined by a foreign key, a selectable and an executable procedure
// with parameters, a generator, an exception, a trigger), each case a text with the caret at its
// "|"; the plan view drawing the nested reads of the Firebird parser; and the GUI factory's rows
// of these services.
#include <gtest/gtest.h>

#include <memory>

#include <QtWidgets/QLineEdit>

#include "FakeModule.h"
#include "KlrIBFamilyInsightSupport.h"
#include "dmFbSchemaPrint.h"
#include "dmIBSchema.h"
#include "WidgetFixture.h"
#include "fFBPlanalyzerFrame.h"
#include "fFBStatisticsFrame.h"
#include "fFBToolPages.h"
#include "uCustomVisualDesignItem.h"
#include "uFBGUIFactory.h"
#include "uFBPlanParser.h"
#include "uFBSQLInsight.h"
#include "uFBSQLServices.h"
#include "uFBSchema.h"
#include "uKLR_Database.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uPrinting.h"
#include "uReportPipeline.h"
#include "KlrReportPipelineSupport.h"
#include "uVisualDesignBox.h"

#include "KlrQStringPrint.h"

namespace {

// The schema's options report sequences (feature 12) when the test says so
class TSequenceOptions : public fake::TFakeOptions {
public:
    bool Sequences = true;
    bool SupportsFeature(int feature) override { return feature == 12 && Sequences; }
};

class TFirebirdFakeSchema : public fake::TFakeSchema {
public:
    TFirebirdFakeSchema() { Options.Schema = this; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    TSequenceOptions Options;
};

class TSelectable : public fake::TFakeProcedure {
public:
    bool GetIsSelectable() override { return true; }
    QString GetProcedureDef(bool) override { return QStringLiteral("RETURNS (ORDER_COUNT_OF_THE_CUSTOMER INTEGER, TOTAL INTEGER)"); }
};

// A described object of a fake kind
template <class Base>
class TDescribed : public Base, public virtual IKLR_Describable {
public:
    QString Description;
    QString GetDescription() override { return Description; }
    void SetDescription(const QString& value) override { Description = value; }
    QString GetDescriptionSQL(TMetadataExtractOptions) override { return QString(); }
};

class FBInsight : public ::testing::Test {
protected:
    void SetUp() override {
        schema.Catalog.tables = {{QStringLiteral("CUSTOMERS"), false, {"CUST_ID", "NAME"}},
                                 {QStringLiteral("ORDERS"), false, {"ORDER_ID", "CUST_ID", "AMOUNT"}}};
        schema.Catalog.constraints = {{QStringLiteral("FK_ORDERS_CUST"), QStringLiteral("ORDERS"), ctForeignKeyConstraint, QStringLiteral("CUSTOMERS")}};
        schema.Catalog.procedures = {{QStringLiteral("ADD_ORDER"), QString()}};
        schema.Catalog.sequences = {QStringLiteral("GEN_ORDERS")};
        schema.Catalog.triggers = {{QStringLiteral("TR_ORDERS"), QStringLiteral("ORDERS"), QString()}};
        schema.GetRelations();
        schema.GetConstraints();
        TKLR_InterfaceList* fks = schema.GetForeignKeyConstraints();
        for (int i = 0; fks && i < fks->Count(); ++i)
            if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(fks->Get(i))) fk->SetReferringColumnNames(KStringList(QStringList{"CUST_ID"}));
        auto* selectable = new TSelectable;
        selectable->SetName(QStringLiteral("SEL_ORDERS"));
        schema.GetStoredProcedures()->Add(selectable);
        auto* failure = new fake::TFakeException;
        failure->SetName(QStringLiteral("E_NO_CUSTOMER"));
        failure->Message = QStringLiteral("no \"customer\"");
        schema.GetExceptions()->Add(failure);
        // The executable procedure's parameters: P_CUST in, P_DONE out
        procedure = Supports<IKLR_StoredProcedure>(schema.GetStoredProcedures()->ByName(QStringLiteral("ADD_ORDER"), QString(), false));
        for (const auto& [name, type, kind] : {std::tuple{"P_CUST", "INTEGER", rptIn}, std::tuple{"P_DONE", "SMALLINT", rptOut}}) {
            auto* p = dynamic_cast<fake::TFakeParameter*>(procedure->CreateParameter(kind));
            p->SetName(QLatin1String(name));
            p->TypeText = QLatin1String(type);
            procedure->AddParameter(p);
        }
        database.Schema = &schema;
    }
    using TResult = klrtest::TInsightResult;
    TResult Complete(const QString& text, IKLR_BaseInterface* object = nullptr) {
        return klrtest::CompleteAtBar(insight, &database, text, object);
    }
    IKLR_BaseInterface* Trigger() { return schema.GetTriggers()->ByName(QStringLiteral("TR_ORDERS"), QString(), false); }

    TFirebirdFakeSchema schema;
    klrtest::TSchemaDatabase database;
    TFbSQLInsight insight;
    IKLR_StoredProcedure* procedure = nullptr;
};

struct TInsightCase {
    const char* text;
    QStringList items;
    const char* preFilter;
    TKLR_StatementType type;
};

TEST_F(FBInsight, ContextsOfAPlainEditor) {
    const QString i = QStringLiteral("~|INTEGER");
    const QStringList relations = {"~CUSTOMERS~", "~ORDERS~"};
    const TInsightCase cases[] = {
        // Two tables with aliases: qualified columns; one table without alias: bare columns
        {"SELECT | FROM CUSTOMERS C, ORDERS O",
         {"~C.CUST_ID" + i, "~C.NAME" + i, "~O.AMOUNT" + i, "~O.CUST_ID" + i, "~O.ORDER_ID" + i}, "", stSelect},
        {"SELECT | FROM CUSTOMERS", {"~CUST_ID" + i, "~NAME" + i}, "", stSelect},
        {"SELECT C.| FROM CUSTOMERS C", {"~C.CUST_ID" + i, "~C.NAME" + i}, "C.", stSelect},
        // The join condition: the foreign key between the listed tables first
        {"SELECT * FROM CUSTOMERS C JOIN ORDERS O ON |",
         {"~ORDERS -> CUSTOMERS ~| (CUST_ID)", "~C.CUST_ID" + i, "~C.NAME" + i, "~O.AMOUNT" + i, "~O.CUST_ID" + i,
          "~O.ORDER_ID" + i},
         "", stSelect},
        {"SELECT * FROM CUSTOMERS WHERE |", {"~CUST_ID" + i, "~NAME" + i}, "", stSelect},
        // Relations and the selectable procedure with 40 characters of its text
        {"SELECT * FROM |", {"~CUSTOMERS~", "~ORDERS~", "~SEL_ORDERS~RETURNS (ORDER_COUNT_OF_THE_CUSTOMER INT"}, "", stSelect},
        {"SELECT * FROM CUSTOMERS C JOIN O|", {"~CUSTOMERS~", "~ORDERS~", "~SEL_ORDERS~RETURNS (ORDER_COUNT_OF_THE_CUSTOMER INT"},
         "O", stSelect},
        {"INSERT INTO |", relations, "", stInsert},
        {"DELETE FROM C|", relations, "C", stDelete},
        {"UPDATE |", relations, "", stUpdate},
        {"SELECT GEN_ID(|", {"~GEN_ORDERS~"}, "", stSelect},
        {"SELECT GEN_ID(G|", {"~GEN_ORDERS~"}, "G", stSelect},
        {"EXCEPTION |", {"~E_NO_CUSTOMER~"}, "", stUnknown},
        {"EXECUTE PROCEDURE A|", {"~ADD_ORDER~", "~SEL_ORDERS~"}, "A", stUnknown},
        // The objects of DROP and ALTER; the statement becomes DDL
        {"DROP PROCEDURE |", {"~ADD_ORDER~", "~SEL_ORDERS~"}, "", stDDL},
        {"ALTER TABLE O|", relations, "O", stDDL},
        // EXCEPTION is read before DROP: the exceptions, the statement type unknown
        {"DROP EXCEPTION |", {"~E_NO_CUSTOMER~"}, "", stUnknown},
        {"DROP TRIGGER |", {"~TR_ORDERS~"}, "", stDDL},
        {"DROP SEQUENCE |", {"~GEN_ORDERS~"}, "", stDDL},
        {"ALTER SEQUENCE G|", {"~GEN_ORDERS~"}, "G", stDDL},
        // Nothing: no token at the caret, or a word that ends the text
        {"", {}, "", stUnknown},
        {"|  SELECT", {}, "", stSelect},
        {"SELECT * FROM|", {}, "", stSelect},
        {"SELECT 'abc|", {}, "", stSelect},
    };
    for (const TInsightCase& c : cases) {
        SCOPED_TRACE(c.text);
        TResult r;
        ASSERT_NO_THROW(r = Complete(QString::fromLatin1(c.text)));
        EXPECT_EQ(r.Items, c.items);
        EXPECT_EQ(r.PreFilter, QLatin1String(c.preFilter));
        EXPECT_EQ(r.Type, c.type);
    }
}

TEST_F(FBInsight, SequencesOnlyWhereTheSchemaReportsThem) {
    for (bool sequences : {true, false}) {
        SCOPED_TRACE(sequences);
        schema.Options.Sequences = sequences;
        for (const char* text : {"DROP SEQUENCE |", "ALTER SEQUENCE G|"}) {
            SCOPED_TRACE(text);
            const TResult r = Complete(QString::fromLatin1(text));
            EXPECT_EQ(r.Items, sequences ? QStringList{"~GEN_ORDERS~"} : QStringList());
            EXPECT_EQ(r.Type, sequences ? stDDL : stUnknown);
        }
    }
}

TEST_F(FBInsight, TriggerColumnsAsNewAndOld) {
    IKLR_BaseInterface* trigger = Trigger();
    ASSERT_NE(trigger, nullptr);
    const TResult r = Complete(QStringLiteral("AS BEGIN\n  NEW.A|"), trigger);
    EXPECT_EQ(r.PreFilter, QStringLiteral("NEW.A"));
    EXPECT_EQ(r.Items, (QStringList{"~NEW.AMOUNT~|INTEGER", "~NEW.CUST_ID~|INTEGER", "~NEW.ORDER_ID~|INTEGER",
                                     "~OLD.AMOUNT~|INTEGER", "~OLD.CUST_ID~|INTEGER", "~OLD.ORDER_ID~|INTEGER"}));
    // OLD. too, and not in a plain editor
    EXPECT_EQ(Complete(QStringLiteral("AS BEGIN\n  IF (OLD.|"), trigger).Items.size(), 6);
    EXPECT_TRUE(Complete(QStringLiteral("AS BEGIN\n  IF (OLD.|")).Items.isEmpty());
}

TEST_F(FBInsight, ProcedureVariablesAndParametersWithTheColon) {
    const QString body = QStringLiteral("DECLARE VARIABLE V_COUNT INTEGER;\nDECLARE VARIABLE V_NAME VARCHAR(20);\nBEGIN\n  ");
    const QStringList all = {"~:P_CUST~|INTEGER", "~:P_DONE~|SMALLINT", "~:V_COUNT~|INTEGER", "~:V_NAME~|VARCHAR(20)"};
    const struct {
        QString text;
        QStringList items;
        const char* preFilter;
    } cases[] = {
        // After INTO of a SELECT: the colon word is one token and filters the list with its colon
        {body + QStringLiteral("SELECT COUNT(*) FROM ORDERS INTO :|"), all, ":"},
        {body + QStringLiteral("SELECT COUNT(*), MAX(NAME) FROM CUSTOMERS INTO :V_COUNT, :V_N|"), all, ":V_N"},
        {body + QStringLiteral("SELECT COUNT(*) FROM ORDERS INTO |"), all, ""},
        // In a condition the variables come first, then the columns of the statement
        {body + QStringLiteral("SELECT NAME FROM CUSTOMERS WHERE CUST_ID = :P|"),
         all + QStringList{"~CUST_ID~|INTEGER", "~NAME~|INTEGER"}, ":P"},
        // After INSERT INTO no variables are offered
        {body + QStringLiteral("INSERT INTO ORDERS (CUST_ID) VALUES (:|"), {}, ""},
        // A body without declarations: only the parameters
        {QStringLiteral("BEGIN\n  SELECT COUNT(*) FROM ORDERS INTO :|"), {"~:P_CUST~|INTEGER", "~:P_DONE~|SMALLINT"}, ":"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TResult r = Complete(c.text, procedure);
        EXPECT_EQ(r.Items, c.items);
        EXPECT_EQ(r.PreFilter, QLatin1String(c.preFilter));
    }
}

TEST_F(FBInsight, AParameterInsertsItsNameWithTheColon) {
    QString text = QStringLiteral("~:P_CUST~|INTEGER");
    EXPECT_TRUE(insight.InsertHint(text, procedure->GetParameter(0)));
    EXPECT_EQ(text, QStringLiteral(":P_CUST"));
    // Anything else is left to the front end
    IKLR_BaseInterface* column = Supports<IKLR_Relation>(schema.GetRelations()->ByName(QStringLiteral("ORDERS"), QString(), false))
                                     ->GetColumns()->Get(0);
    QString columnText = QStringLiteral("~AMOUNT~|INTEGER");
    EXPECT_FALSE(insight.InsertHint(columnText, column));
}

// ---- the report data ---------------------------------------------------------------------------

TEST_F(FBInsight, ReportDataOfProceduresAndTheirParameters) {
    // Two inputs and three outputs, described; the Firebird data prints no parameter description
    auto* p = new TDescribed<fake::TFakeProcedure>;
    p->SetName(QStringLiteral("P_MIX"));
    p->SetDescription(QStringLiteral("  mixes  "));
    for (const auto& [name, type, kind] : {std::tuple{"A", "INTEGER", rptIn}, std::tuple{"B", "VARCHAR(5)", rptIn},
                                          std::tuple{"X", "BIGINT", rptOut}, std::tuple{"Y", "DATE", rptOut},
                                          std::tuple{"Z", "BOOLEAN", rptOut}}) {
        auto* param = new TDescribed<fake::TFakeParameter>;
        param->Type = kind;
        param->SetName(QLatin1String(name));
        param->TypeText = QLatin1String(type);
        param->SetDescription(QStringLiteral("described"));
        p->AddParameter(param);
    }
    schema.GetStoredProcedures()->Add(p);
    TKLR_InterfaceList procedures(otStoredProcedure);
    procedures.Add(p);
    procedures.Add(procedure);
    PRINT_ClearItems();
    PRINT_Items[otStoredProcedure] = &procedures;
    const auto rows = &klrtest::PipelineRows;
    {
        TdmodFbSchemaPrint fb;
        EXPECT_EQ(fb.ppProcedures.UserName(), QStringLiteral("Firebird_Procedures"));
        EXPECT_EQ(fb.ppProcedureParameters.UserName(), QStringLiteral("Firebird_Procedure_Parameters"));
        EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("Firebird_Relation_Columns")), &fb.ppRelationColumns);
        fb.ppProcedures.Open();
        ASSERT_EQ(fb.ppProcedures.RecordCount(), 2);
        EXPECT_EQ(fb.ppProcedures.GetFieldText("Description"), QStringLiteral("mixes"));
        fb.ppProcedureParameters.Open();
        EXPECT_EQ(rows(fb.ppProcedureParameters, {"Name", "ProcedureName", "Datatype", "Type", "Characterset", "Description"}),
                  (QStringList{"A|P_MIX|INTEGER|IN|NOT IMPLEMENTED|", "B|P_MIX|VARCHAR(5)|IN|NOT IMPLEMENTED|",
                               "X|P_MIX|BIGINT|OUT|NOT IMPLEMENTED|", "Y|P_MIX|DATE|OUT|NOT IMPLEMENTED|",
                               "Z|P_MIX|BOOLEAN|OUT|NOT IMPLEMENTED|"}));
        EXPECT_FALSE(fb.ppProcedureParameters.GetFieldValue(QStringLiteral("Description")).isValid());
        // The next procedure: the parameters pipeline is closed and counts again when opened
        fb.ppProcedures.MoveTo(1);
        fb.ppProcedureParameters.Open();
        EXPECT_EQ(rows(fb.ppProcedureParameters, {"Name", "Type"}), (QStringList{"P_CUST|IN", "P_DONE|OUT"}));
        // Nothing printed of a kind: no records and no value; an unknown field: no value
        fb.ppTriggers.Open();
        EXPECT_EQ(fb.ppTriggers.RecordCount(), 0);
        EXPECT_FALSE(fb.ppTriggers.GetFieldValue(QStringLiteral("Name")).isValid());
        EXPECT_FALSE(fb.ppProcedures.GetFieldValue(QStringLiteral("Bogus")).isValid());
    }
    // The InterBase data keeps its parameter descriptions, under its own names
    {
        TdmodIBSchema ib;
        EXPECT_EQ(ib.ppProcedures.UserName(), QStringLiteral("InterBase_Procedures"));
        ib.ppProcedures.Open();
        ib.ppProcedureParameters.Open();
        EXPECT_EQ(ib.ppProcedureParameters.GetFieldText("Description"), QStringLiteral("described"));
    }
    EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("Firebird_Procedures")), nullptr);
    PRINT_ClearItems();
}

// ---- the plan view and the factory's rows ------------------------------------------------------

struct FreeSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

class FBSQLPages : public WidgetTest {
protected:
    void TearDown() override {
        KLR_SetCurrentSchema(nullptr);
        WidgetTest::TearDown();
    }
    // The picture captions of the canvas in the order drawn, with each box's image and level
    static QStringList Boxes(TfrmIBPlanalyzerFrame& frame) {
        QStringList out;
        const QList<TCustomVisualDesignItem*>& items = frame.VBox->Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(*it))
                out << QStringLiteral("%1:%2@%3").arg(g->ImageIndex).arg(g->Caption).arg(g->ClientRect.Left / 70);
        return out;
    }
};

TEST_F(FBSQLPages, ThePlanViewDrawsTheNestedReads) {
    std::unique_ptr<TfrmFBPlanalyzerFrame> frame(KLR_CreateForm<TfrmFBPlanalyzerFrame>(nullptr, nullptr));
    frame->resize(700, 400);
    EXPECT_NE(dynamic_cast<klrfb::TPlanParser*>(frame->Parser()), nullptr);
    frame->AnalyzePlan(QStringLiteral("PLAN JOIN (C ORDER PK_C INDEX (IX_C), O INDEX (FK_O))"));
    // Root, clause, join; C ordered with its nested indexed read one level further; O indexed
    EXPECT_EQ(Boxes(*frame), (QStringList{"7:@0", "8:@1", "3:@2", "1:C@3", "0:C@4", "0:O@3"}));
    // The nested read shows its own access and indices
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->ImageIndex == 0 && g->Caption == QLatin1String("C"))
            frame->VBox->ChangeSelectedItem(g);
    EXPECT_EQ(frame->edTable->text(), QStringLiteral("C"));
    EXPECT_EQ(frame->edTableAccess->text(), QStringLiteral("INDEXED"));
    // The InterBase page draws the same text flat
    std::unique_ptr<TfrmIBPlanalyzerFrame> flat(KLR_CreateForm<TfrmIBPlanalyzerFrame>(nullptr, nullptr));
    flat->AnalyzePlan(QStringLiteral("PLAN JOIN (C ORDER PK_C INDEX (IX_C), O INDEX (FK_O))"));
    EXPECT_EQ(Boxes(*flat), (QStringList{"7:@0", "8:@1", "3:@2", "1:C@3", "0:O@3"}));
    // A parser error reaches the caller
    EXPECT_THROW(frame->AnalyzePlan(QStringLiteral("PLAN (A BOGUS)")), EPlanParserError);
    EXPECT_TRUE(frame->VBox->Items().isEmpty());
}

TEST_F(FBSQLPages, FactoryRowsOfTheSQLServices) {
    TFBGUIFactory f;
    QWidget owner;
    std::unique_ptr<TFBSchema, FreeSchema> schema(new TFBSchema);
    QWidget* plan = f.GetGUIComponent(&owner, schema.get(), GUICategory::EditorPages, GUIEditorPage::PlanAnalyser);
    EXPECT_NE(dynamic_cast<TfrmFBPlanalyzerFrame*>(plan), nullptr);
    EXPECT_EQ(plan->parentWidget(), &owner);
    QWidget* statistics = f.GetGUIComponent(&owner, schema.get(), GUICategory::EditorPages, GUIEditorPage::Statistics);
    EXPECT_NE(dynamic_cast<TfrmFBStatisticsFrame*>(statistics), nullptr);
    QWidget* pump = f.GetGUIComponent(&owner, schema.get(), GUICategory::Tools, GUITools::DataPumpOptions);
    EXPECT_NE(dynamic_cast<TfrmFBDataPumpOptionsFrame*>(pump), nullptr);
    QWidget* suid = f.GetGUIComponent(&owner, schema.get(), GUICategory::Tools, GUITools::SUIDProcedures);
    EXPECT_NE(dynamic_cast<TfrmFBCreateSUIDProcsFrame*>(suid), nullptr);
    for (QWidget* w : {plan, statistics, pump, suid}) delete w;
    // Code completion: a new object each time, which the caller frees
    std::unique_ptr<TObject> a(f.GetGUIFunctionality(GUICategory::Functionality, GUIFunctionality::CodeCompletion));
    std::unique_ptr<TObject> b(f.GetGUIFunctionality(GUICategory::Functionality, GUIFunctionality::CodeCompletion));
    EXPECT_NE(dynamic_cast<TFbSQLInsight*>(a.get()), nullptr);
    EXPECT_NE(a.get(), b.get());
    // The query builder's dialect, its version that of the current schema
    const struct {
        klrfb::TVersion version;
        TacFirebirdVersion dialect;
    } versions[] = {{klrfb::v1, svFirebird1},  {klrfb::v1_5, svFirebird1_5}, {klrfb::vUnknown, svFirebird1_5},
                    {klrfb::v2, svFirebird2},  {klrfb::v2_5, svFirebird2},   {klrfb::v3, svFirebird2}};
    for (const auto& v : versions) {
        SCOPED_TRACE(int(v.version));
        EXPECT_EQ(FBQueryBuilderVersion(v.version), v.dialect);
        schema->Version = v.version;
        KLR_SetCurrentSchema(schema.get());
        std::unique_ptr<TObject> object(f.GetGUIFunctionality(GUICategory::Functionality, GUIFunctionality::QueryBuilderDialect));
        auto* dialect = dynamic_cast<TacFirebirdSyntaxProvider*>(object.get());
        ASSERT_NE(dialect, nullptr);
        EXPECT_EQ(dialect->ServerVersion(), v.dialect);
    }
    // No current schema, or one of another server: the unknown server's version
    fake::TFakeSchema other;
    for (IKLR_Schema* current : {static_cast<IKLR_Schema*>(nullptr), static_cast<IKLR_Schema*>(&other)}) {
        KLR_SetCurrentSchema(current);
        std::unique_ptr<TObject> object(f.GetGUIFunctionality(GUICategory::Functionality, GUIFunctionality::QueryBuilderDialect));
        auto* dialect = dynamic_cast<TacFirebirdSyntaxProvider*>(object.get());
        ASSERT_NE(dialect, nullptr);
        EXPECT_EQ(dialect->ServerVersion(), svFirebird1_5);
    }
    KLR_SetCurrentSchema(nullptr);
}

}  // namespace
