// SQL Server routine parameters, stored procedures and stored functions: signatures, the
// parameter lists, the statements of creation and alteration per version (the 6.5 re-creation
// through the temporary name included), the placeholder of a new routine, the name rewritten
// after a rename, search, copies, take-overs and the syntax check on a replayed server.
#include <gtest/gtest.h>

#include "MSRoutinesSupport.h"
#include "uKLR_DBExceptions.h"

using mscols::ItemsOf;
using mscols::TServer;
using msrout::AddParam;
using msrout::LoadedRoutine;
using msrout::NewRoutine;
using msrout::Ptr;
using msrout::TypeName;

namespace {

const QString kProcSource = QStringLiteral("CREATE PROCEDURE dbo.p1 @a int AS\r\nSELECT @a");

}  // namespace

// The type text with its size: the length where the type takes one, the scale only for the
// exact numerics; the unnamed result is RETURN_VALUE
TEST(MSSQLRoutineParameters, TypeTextAndResultName) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto f = LoadedRoutine<TMSSQLStoredFunction>(*schema, QStringLiteral("f"), QStringLiteral("CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 1 END"));
    const struct {
        TKLR_Datatype type;
        const char* length;
        const char* scale;
        QString text;
    } cases[] = {
        {dtDecimal, "10", "2", TypeName(*schema, dtDecimal) + QStringLiteral("(10, 2)")},
        {dtVarChar, "50", "", TypeName(*schema, dtVarChar) + QStringLiteral("(50)")},
        // int takes no length: a stored one is not shown
        {dtInt32, "4", "", TypeName(*schema, dtInt32)},
        // a scale without an exact numeric is not shown
        {dtVarChar, "20", "3", TypeName(*schema, dtVarChar) + QStringLiteral("(20)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        IKLR_RoutineParameter* p = AddParam(*f, "@p", rptIn, c.type, c.length, c.scale);
        EXPECT_EQ(p->GetDatatypeStringFull(), c.text);
        f->RemoveParameter(p);
    }
    IKLR_RoutineParameter* result = AddParam(*f, "", rptResult, dtInt32);
    EXPECT_EQ(result->GetName(), QStringLiteral("RETURN_VALUE"));
    EXPECT_EQ(AddParam(*f, "@x", rptResult, dtInt32)->GetName(), QStringLiteral("@x"));
}

// Inputs first, then outputs; the signature names the rptIn ones and returns the rptOut ones
TEST(MSSQLProcedures, ParametersAndSignature) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QStringLiteral("p1"), kProcSource);
    p->Loading();
    AddParam(*p, "@total", rptOut, dtInt32);
    AddParam(*p, "@a", rptIn, dtVarChar, "10");
    AddParam(*p, "@b", rptInOut, dtInt32);
    p->Loaded();
    EXPECT_EQ(p->GetParamCount(), 3);
    EXPECT_EQ(p->GetInputCount(), 2);
    EXPECT_EQ(p->GetOutputCount(), 1);
    EXPECT_EQ(p->GetParameter(0)->GetName(), QStringLiteral("@a"));
    EXPECT_EQ(p->GetParameter(2)->GetName(), QStringLiteral("@total"));
    EXPECT_EQ(p->GetProcedureDef(true), QStringLiteral("p1 (@a %1(10)) returns (@total %2)").arg(TypeName(*schema, dtVarChar), TypeName(*schema, dtInt32)));
    EXPECT_EQ(p->GetProcedureDef(false), QStringLiteral(" (@a %1(10)) returns (@total %2)").arg(TypeName(*schema, dtVarChar), TypeName(*schema, dtInt32)));
    // by exact name in the lists the direction names
    EXPECT_EQ(p->ParamByName(QStringLiteral("@a"), rptIn), p->GetParameter(0));
    EXPECT_EQ(p->ParamByName(QStringLiteral("@A"), rptIn), nullptr);
    EXPECT_EQ(p->ParamByName(QStringLiteral("@total"), rptInOut), p->GetOutputParameter(0));
    EXPECT_EQ(p->ParamByName(QStringLiteral("@a"), rptInOut), p->GetInputParameter(0));
    EXPECT_EQ(p->ParamByName(QStringLiteral("@total"), rptIn), nullptr);
    EXPECT_EQ(p->ParamByName(QStringLiteral("@a"), rptResult), nullptr);
    EXPECT_FALSE(p->GetIsSelectable());
}

TEST(MSSQLProcedures, FixedAttributesAndFlags) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QStringLiteral("p1"), kProcSource);
    EXPECT_EQ(p->GetSQLIndication(), rsqlWritesSQL);
    EXPECT_EQ(p->GetSQLSecurity(), rsecInvoker);
    p->SetSQLSecurity(rsecInvoker);
    EXPECT_THROW(p->SetSQLSecurity(rsecDefiner), EAttributeCannotBeModified);
    p->SetForReplication(true);
    p->SetRecompile(true);
    EXPECT_FALSE(p->GetForReplication());
    p->SetForReplication(true);
    EXPECT_FALSE(p->GetRecompile());
    EXPECT_TRUE(p->IsChanged());
    EXPECT_EQ(p->GetDropSQL(), QStringLiteral("DROP PROCEDURE dbo.p1"));
}

// The statements of a procedure per version: ALTER in place of the first CREATE outside
// comments from 7.0 on; on 6.5 the re-creation through the temporary name in the procedure's
// own owner, names in literals with their quotes doubled, the plain name given back
TEST(MSSQLProcedures, StatementsPerVersion) {
    const struct {
        const char* server;
        const char* owner;
        const char* name;
        const char* source;
        TMetadataExtractOptions options;
        QStringList items;
    } cases[] = {
        {"ms2000.replay", "dbo", "p1", "/* CREATE PROCEDURE old */\r\nCREATE PROCEDURE dbo.p1 AS\r\nSELECT 1\r\n", {meoModified},
         {QStringLiteral("Alter Procedure: /* CREATE PROCEDURE old */\r\nALTER PROCEDURE dbo.p1 AS\r\nSELECT 1")}},
        {"ms70.replay", "dbo", "p1", "create procedure p1 as select 1", {meoModified, meoScript},
         {QStringLiteral("Alter Procedure: ALTER procedure p1 as select 1\r\nGO\r\n")}},
        {"ms2000.replay", "dbo", "p1", "CREATE PROCEDURE p1 AS SELECT 1", {meoScript},
         {QStringLiteral("Create Procedure: CREATE PROCEDURE p1 AS SELECT 1\r\nGO\r\n")}},
        {"ms2000.replay", "dbo", "p1", "CREATE PROCEDURE p1 AS SELECT 1", {meoProcedureHeader}, {}},
        {"ms2000.replay", "dbo", "p1", " CREATE PROCEDURE p1 AS SELECT 1 ", {meoProcedureBody, meoModified},
         {QStringLiteral("Create Procedure: CREATE PROCEDURE p1 AS SELECT 1")}},
        {"ms65.replay", "joe", "p1", "CREATE PROCEDURE joe.p1 AS SELECT 1", {meoModified, meoScript},
         {QStringLiteral("Rename Procedure: EXEC sp_rename 'joe.p1', 'KLR$TEMP_PROC_NAME', OBJECT \r\nGO\r\n"),
          QStringLiteral("Recreate Procedure: CREATE PROCEDURE joe.p1 AS SELECT 1\r\nGO\r\n"),
          QStringLiteral("Rename Procedure: IF OBJECT_ID('joe.p1') IS NOT NULL \r\n  DROP PROCEDURE joe.KLR$TEMP_PROC_NAME\r\nELSE\r\n"
                         "  EXEC sp_rename 'joe.KLR$TEMP_PROC_NAME', 'p1', OBJECT\r\nGO\r\n"),
          // the grants went with the old procedure
          QStringLiteral("Grant Privilege: GRANT EXECUTE ON joe.p1 TO ann\r\nGO\r\n")}},
        {"ms65.replay", "dbo", "O'Brien", "CREATE PROCEDURE \"O'Brien\" AS SELECT 1", {meoModified},
         {QStringLiteral("Rename Procedure: EXEC sp_rename 'dbo.\"O''Brien\"', 'KLR$TEMP_PROC_NAME', OBJECT "),
          QStringLiteral("Recreate Procedure: CREATE PROCEDURE \"O'Brien\" AS SELECT 1"),
          QStringLiteral("Rename Procedure: IF OBJECT_ID('dbo.\"O''Brien\"') IS NOT NULL \r\n  DROP PROCEDURE dbo.KLR$TEMP_PROC_NAME\r\nELSE\r\n"
                         "  EXEC sp_rename 'dbo.KLR$TEMP_PROC_NAME', 'O''Brien', OBJECT")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.source);
        TServer server(c.server, "routines.replay");
        // the users and groups a re-created procedure's grants name
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/principals.replay"));
        auto schema = server.NewSchema();
        auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QString::fromUtf8(c.name), QString::fromUtf8(c.source), QString::fromLatin1(c.owner));
        EXPECT_EQ(ItemsOf(p->ExtractDDL(c.options)), c.items);
    }
}

// A new routine's placeholder becomes its qualified delimited name in the DDL; its first
// occurrence of the old name follows a new name
TEST(MSSQLProcedures, PlaceholderAndNewName) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto p = NewRoutine<TMSSQLStoredProcedure>(*schema, otStoredProcedure, QStringLiteral("New Proc"),
                                               QStringLiteral("CREATE PROCEDURE <name_will_be_replaced> AS\r\n-- <name_will_be_replaced>\r\nSELECT 1"));
    EXPECT_EQ(p->GetCreateSQL(), QStringLiteral("CREATE PROCEDURE dbo.\"New Proc\" AS\r\n-- <name_will_be_replaced>\r\nSELECT 1"));
    auto q = NewRoutine<TMSSQLStoredProcedure>(*schema, otStoredProcedure, QStringLiteral("p1"), QStringLiteral("CREATE PROCEDURE p1 AS SELECT 'p1'"));
    q->SetName(QStringLiteral("p2"));
    EXPECT_EQ(q->SourceText(), QStringLiteral("CREATE PROCEDURE p2 AS SELECT 'p1'\r\n"));
    q->New();
    EXPECT_TRUE(q->SourceText().isEmpty());
    EXPECT_EQ(q->GetParamCount(), 0);
}

// After a rename on the server the header names the procedure anew: PROC or PROCEDURE, the
// whole name (each part and point), the owner where the old name had one
TEST(MSSQLProcedures, ObjectRenamedRewritesTheHeader) {
    const struct {
        const char* source;
        const char* newName;
        const char* result;
    } cases[] = {
        {"CREATE PROCEDURE dbo.p1 AS SELECT 1", "p2", "CREATE PROCEDURE joe.p2 AS SELECT 1\r\n"},
        {"CREATE PROCEDURE p1 @a int AS SELECT 1", "p2", "CREATE PROCEDURE p2 @a int AS SELECT 1\r\n"},
        {"CREATE PROC p1 AS SELECT 1", "p2", "CREATE PROC p2 AS SELECT 1\r\n"},
        {"CREATE PROCEDURE [dbo].[p1] (@a int) AS SELECT 1", "p2", "CREATE PROCEDURE joe.p2 (@a int) AS SELECT 1\r\n"},
        {"/* procedure x */ create procedure [p1] as select 1", "new p", "/* procedure x */ create procedure \"new p\" as select 1\r\n"},
        // no header: unchanged
        {"SELECT 1", "p2", "SELECT 1\r\n"},
    };
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QStringLiteral("p1"), QString::fromUtf8(c.source), QStringLiteral("joe"));
        p->ObjectRenamed(QStringLiteral("p1"), QString::fromUtf8(c.newName));
        EXPECT_EQ(p->SourceText(), QString::fromUtf8(c.result));
    }
}

TEST(MSSQLProcedures, SearchNameLinesAndParameters) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QStringLiteral("GetOrders"), QStringLiteral("CREATE PROCEDURE GetOrders @orderId int\r\nAS\r\nSELECT * FROM Orders"));
    p->Loading();
    AddParam(*p, "@orderId", rptIn, dtInt32);
    p->Loaded();
    TSearchResults* hits = p->Search(QStringLiteral("GetOrders"), {foCaseSensitive});
    ASSERT_EQ(hits->Count(), 2);
    EXPECT_EQ(hits->Get(0)->ResultType, srName);
    EXPECT_EQ(hits->Get(1)->Position, 1);
    EXPECT_EQ(p->Search(QStringLiteral("getorders"), {foCaseSensitive})->Count(), 0);
    hits = p->Search(QStringLiteral("orderid"), {});
    ASSERT_EQ(hits->Count(), 2);
    EXPECT_EQ(hits->Get(1)->ResultType, srParameter);
    EXPECT_EQ(p->Search(QStringLiteral("orderid"), {foNoName})->Count(), 1);
}

// The editor's copy has the source and the parameters; the stored procedure takes the copy's
// source back and the copy gets fresh copies of the stored parameters
TEST(MSSQLProcedures, CopyAndTakeOver) {
    TServer server("ms70.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QStringLiteral("p1"), kProcSource);
    p->Loading();
    AddParam(*p, "@a", rptIn, dtInt32);
    p->Loaded();
    p->SetRecompile(true);
    Ptr<TMSSQLStoredProcedure> copy(dynamic_cast<TMSSQLStoredProcedure*>(p->Copy()->GetImplementor()));
    EXPECT_TRUE(copy->GetRecompile());
    ASSERT_EQ(copy->GetParamCount(), 1);
    EXPECT_EQ(copy->GetParameter(0)->GetRoutine(), static_cast<IKLR_Routine*>(copy.get()));
    copy->Source().SetText(QStringLiteral("CREATE PROCEDURE dbo.p1 @a int, @b int AS SELECT @b"));
    AddParam(*copy, "@b", rptIn, dtInt32);
    p->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(p->SourceText(), QStringLiteral("CREATE PROCEDURE dbo.p1 @a int, @b int AS SELECT @b\r\n"));
    EXPECT_EQ(p->GetParamCount(), 1);
    ASSERT_EQ(copy->GetParamCount(), 1);
    EXPECT_EQ(copy->GetParameter(0)->GetRoutine(), static_cast<IKLR_Routine*>(copy.get()));
    EXPECT_FALSE(copy->IsChanged());
}

// The checker sends the source with the placeholder the plain name; the server's messages
// come back at their lines
TEST(MSSQLProcedures, SyntaxCheckOnTheServer) {
    TServer server("ms2005.replay", "routines.replay");
    auto schema = server.NewSchema(QStringLiteral("dbo"));
    auto p = NewRoutine<TMSSQLStoredProcedure>(*schema, otStoredProcedure, QStringLiteral("bad_proc"),
                                               QStringLiteral("create procedure <NAME_WILL_BE_REPLACED> as select from"));
    IPtr<TProcSyntaxChecker> checker(new TProcSyntaxChecker(p.get()));
    checker->PerformSyntaxCheck();
    EXPECT_EQ(server.replay->Performed(), QStringList{QStringLiteral("SYNTAXCHECK: create procedure bad_proc as select from")});
    ASSERT_EQ(checker->GetMessageCount(), 2);
    EXPECT_EQ(checker->GetMessage(0), QStringLiteral("Incorrect syntax near 'from'."));
    EXPECT_EQ(checker->GetSourceInfo(0)->Line, 0);
    EXPECT_EQ(checker->GetMessage(1), QStringLiteral("Invalid object name 'dbo.nothere'."));
    EXPECT_EQ(checker->GetSourceInfo(1)->Line, -1);
}

// A source that differs only in blanks at its ends is no change; the description of a new
// routine is written as a new property after its creation
TEST(MSSQLProcedures, SourceChangesAndTheDescriptionItem) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*schema, QStringLiteral("p1"), kProcSource);
    p->SetProcedureSource(KStringList(QStringList{QString(), kProcSource + QStringLiteral("  ")}));
    EXPECT_FALSE(p->IsChanged());
    p->SetProcedureSource(KStringList(QStringList{QStringLiteral("CREATE PROCEDURE dbo.p1 AS SELECT 2")}));
    EXPECT_TRUE(p->IsChanged());
    auto fresh = NewRoutine<TMSSQLStoredProcedure>(*schema, otStoredProcedure, QStringLiteral("p2"), QStringLiteral("CREATE PROCEDURE p2 AS SELECT 1"));
    fresh->SetDescription(QStringLiteral("Totals"));
    const QStringList items = ItemsOf(fresh->ExtractDDL({meoObjectDescription, meoScript}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[1].startsWith(QStringLiteral("Comment for procedure: EXECUTE sp_addextendedproperty 'MS_Description', N'Totals'"))) << items[1].toStdString();
    EXPECT_TRUE(items[1].endsWith(QStringLiteral("\r\nGO\r\n")));
    EXPECT_EQ(ItemsOf(fresh->ExtractDDL({meoObjectDescription, meoProcedureHeader})), QStringList{});
}

// The signature, the kinds, the single ALTER whatever the version, the result of a copy
TEST(MSSQLFunctions, SignatureKindsAndStatements) {
    TServer server("ms2000.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto f = LoadedRoutine<TMSSQLStoredFunction>(*schema, QStringLiteral("f"), QStringLiteral("CREATE FUNCTION dbo.f (@a int) RETURNS int AS BEGIN RETURN @a END"));
    EXPECT_EQ(f->GetFunctionDef(true), QStringLiteral("f"));
    f->Loading();
    AddParam(*f, "@a", rptIn, dtInt32);
    AddParam(*f, "", rptResult, dtVarChar, "5");
    // a second result replaces the first
    AddParam(*f, "", rptResult, dtInt32);
    f->Loaded();
    EXPECT_EQ(f->GetInputCount(), 1);
    EXPECT_EQ(f->GetFunctionDef(true), QStringLiteral("f (@a %1) returns %1").arg(TypeName(*schema, dtInt32)));
    EXPECT_EQ(f->ParamByName(QStringLiteral("RETURN_VALUE"), rptResult), f->GetResult());
    EXPECT_FALSE(f->GetIsSelectable());
    EXPECT_THROW(f->SetFunctionType(ftInlineTableFunction), Exception);
    f->Loading();
    f->SetFunctionType(ftInlineTableFunction);
    f->Loaded();
    EXPECT_TRUE(f->GetIsSelectable());
    EXPECT_EQ(ItemsOf(f->ExtractDDL({meoModified, meoScript})),
              QStringList{QStringLiteral("Alter Function: ALTER FUNCTION dbo.f (@a int) RETURNS int AS BEGIN RETURN @a END\r\nGO\r\n")});
    EXPECT_EQ(f->GetCreateSQL(), QStringLiteral("CREATE FUNCTION dbo.f (@a int) RETURNS int AS BEGIN RETURN @a END"));
    EXPECT_EQ(f->GetDropSQL(), QStringLiteral("DROP FUNCTION dbo.f"));
    EXPECT_EQ(f->Search(QStringLiteral("RETURN_VALUE"), {})->Count(), 1);
}

TEST(MSSQLFunctions, CopiedResultAnswersItsType) {
    TServer server("ms70.replay", "routines.replay");
    auto schema = server.NewSchema();
    auto f = LoadedRoutine<TMSSQLStoredFunction>(*schema, QStringLiteral("f"), QStringLiteral("CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 1 AS x"));
    f->Loading();
    f->SetFunctionType(ftTableFunction);
    AddParam(*f, "", rptResult, dtTable);
    f->Loaded();
    Ptr<TMSSQLStoredFunction> copy(dynamic_cast<TMSSQLStoredFunction*>(f->Copy()->GetImplementor()));
    EXPECT_EQ(copy->GetFunctionType(), ftTableFunction);
    ASSERT_NE(copy->GetResult(), nullptr);
    EXPECT_EQ(copy->GetResult()->GetRoutine(), static_cast<IKLR_Routine*>(copy.get()));
    EXPECT_EQ(copy->GetResult()->GetDatatypeStringFull(), TypeName(*schema, dtTable));
    // a 7.0 schema has no ALTER test for functions: one Alter Function all the same
    EXPECT_EQ(ItemsOf(copy->ExtractDDL({meoModified})).size(), 1);
}

// The function checker replaces the placeholder by the plain name too
TEST(MSSQLFunctions, SyntaxCheckOnTheServer) {
    TServer server("ms2005.replay", "routines.replay");
    auto schema = server.NewSchema(QStringLiteral("dbo"));
    auto f = NewRoutine<TMSSQLStoredFunction>(*schema, otStoredFunction, QStringLiteral("ok_fn"),
                                              QStringLiteral("create function <name_will_be_replaced>() returns int as begin return 1 end"));
    IPtr<TFuncSyntaxChecker> checker(new TFuncSyntaxChecker(f.get()));
    checker->PerformSyntaxCheck();
    EXPECT_EQ(checker->GetMessageCount(), 0);
    EXPECT_EQ(server.replay->Performed(), QStringList{QStringLiteral("SYNTAXCHECK: create function ok_fn() returns int as begin return 1 end")});
}
