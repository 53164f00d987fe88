// The catalogue readers of SQL Server triggers, stored procedures and functions per version
// (fixtures/routinereaders.replay over relations.replay): the objects and attributes read, the
// statements sent, the definitions joined over several rows, the narrowed loads, a reload, the
// name lists, and a rename whose re-created source the server refuses.
#include <gtest/gtest.h>

#include "MSRoutinesSupport.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMSSQLTrigger.h"
#include "uSourceFile.h"

using mscols::TServer;
using msrout::TypeName;

namespace {

struct TReaderBench {
    TServer server;
    std::unique_ptr<mstest::TOpenSchema, mstest::FreeSchema> schema;
    TReaderBench(const char* file, const char* schemaName = nullptr) : server(file, "relations.replay") {
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/routinereaders.replay"));
        // the tables' primary keys, read with the relations
        server.replay->Load(QStringLiteral("klro_mssql/fixtures/primarykeys.replay"));
        schema = server.Schema<mstest::TOpenSchema>(schemaName ? QString::fromUtf8(schemaName) : QString());
        server.replay->ClearLog();
    }
};

template <class T>
T* ListedIn(TKLR_InterfaceList* list, const QString& searchName) {
    IKLR_BaseInterface* o = list ? list->BySearchName(searchName, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// "name owner relation timing operations [inactive] [nfr] | body"
QString DescribeTrigger(TMSSQLTrigger* t) {
    QString text = t->GetName() + QLatin1Char(' ') + t->GetOwnerName() + QLatin1Char(' ') +
                   (t->GetRelation() ? t->GetRelation()->GetQualifiedName() : QStringLiteral("-")) + QLatin1Char(' ') +
                   KLR_TriggerTimingLetters(t->GetFireTiming()) + QLatin1Char(' ') + KLR_TriggerOperationLetters(t->GetFireOperations());
    if (!t->GetActive()) text += QStringLiteral(" inactive");
    if (t->GetNotForReplication()) text += QStringLiteral(" nfr");
    return text + QStringLiteral(" | ") + t->GetSource();
}

QStringList DescribeTriggers(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << DescribeTrigger(dynamic_cast<TMSSQLTrigger*>(list->Get(i)->GetImplementor()));
    return out;
}

// "name:direction:type[:length][:domain]" per parameter, in the list's order
QString DescribeParameters(IKLR_Routine* routine) {
    auto* r = dynamic_cast<TMSSQLRoutine*>(routine->GetImplementor());
    QStringList out;
    for (int i = 0; i < r->Parameters()->Count(); ++i) {
        auto* p = dynamic_cast<TMSSQLRoutineParameter*>(r->Parameters()->Get(i)->GetImplementor());
        QString text = p->GetName() + QLatin1Char(':') + QString::number(int(p->GetParameterType())) + QLatin1Char(':') +
                       QString::number(int(p->GetDatatype()));
        if (!p->GetLength().isEmpty()) text += QLatin1Char(':') + p->GetLength();
        if (!p->GetDomainName().isEmpty()) text += QLatin1Char(':') + p->GetDomainName();
        out << text;
    }
    return out.join(QLatin1Char(' '));
}

QString P(const char* name, TKLR_RoutineParamType direction, TKLR_Datatype type, const char* rest = "") {
    return QString::fromUtf8(name) + QLatin1Char(':') + QString::number(int(direction)) + QLatin1Char(':') + QString::number(int(type)) +
           QString::fromUtf8(rest);
}

}  // namespace

// 6.5: each trigger fires on the operations whose table column holds its own id (not on every
// operation the table has a trigger for: the update trigger re-created would name INSERT too
// and replace the table's insert trigger)
TEST(MSSQLTriggerReader, SixFiveTriggersTakeTheirOwnOperations) {
    TReaderBench bench("ms65.replay");
    EXPECT_EQ(DescribeTriggers(bench.schema->GetTriggers()),
              (QStringList{QStringLiteral("trCitiesIns dbo dbo.Cities A I |  SELECT 1"), QStringLiteral("trCitiesUpd dbo dbo.Cities A U nfr |  SELECT 2")}));
    auto* update = ListedIn<TMSSQLTrigger>(bench.schema->GetTriggers(), QStringLiteral("dbo.trCitiesUpd"));
    EXPECT_EQ(update->HeaderClause(), QStringLiteral("FOR UPDATE"));
    auto* cities = dynamic_cast<IKLR_Relation*>(bench.schema->GetTables()->BySearchName(QStringLiteral("dbo.Cities"), false));
    EXPECT_EQ(cities->GetTriggers()->Count(), 2);
    const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("'TR'"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(QLatin1String("tab.instrig as isinsert")) && !sent[0].contains(QLatin1String("readpast")));
    EXPECT_TRUE(sent[1].endsWith(QLatin1String("order by o.id, trsource.colid")));
}

// 2000: timing, operations, the disabled and the NOT FOR REPLICATION trigger, a definition over
// two rows joined, a source row of an unlisted trigger dropped; the triggers on their tables
TEST(MSSQLTriggerReader, TwoThousandTriggers) {
    TReaderBench bench("ms2000.replay");
    EXPECT_EQ(DescribeTriggers(bench.schema->GetTriggers()),
              (QStringList{QStringLiteral("trInstead joe joe.Orders I U inactive |  SELECT 1"), QStringLiteral("trNfr dbo dbo.Orders A D nfr |  SELECT 2"),
                           QStringLiteral("trOrdersIns dbo dbo.Orders A I | UPDATE Totals SET N = N + 1")}));
    // joe's Orders has a trigger of its own, which dbo's table does not take
    auto* orders = dynamic_cast<IKLR_Relation*>(bench.schema->GetTables()->BySearchName(QStringLiteral("dbo.Orders"), false));
    EXPECT_EQ(orders->GetTriggers()->Count(), 2);
    auto* joes = dynamic_cast<IKLR_Relation*>(bench.schema->GetTables()->BySearchName(QStringLiteral("joe.Orders"), false));
    ASSERT_EQ(joes->GetTriggers()->Count(), 1);
    EXPECT_EQ(joes->GetTriggers()->Get(0)->GetName(), QStringLiteral("trInstead"));
    const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("'TR'"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(QLatin1String("ObjectProperty( o.id, 'ExecIsTriggerDisabled')")));
    EXPECT_TRUE(sent[0].endsWith(QLatin1String("ORDER BY o.name")));
}

// 2005: one row per event; the events of all rows make the trigger's operations (the first
// row's alone would load INSERT, and the next ALTER TRIGGER would drop UPDATE on the server);
// the header's EXECUTE AS is no end of it; its statements name the table in its schema
TEST(MSSQLTriggerReader, TwoThousandFiveTriggerOnTwoEvents) {
    TReaderBench bench("ms2005.replay", "O'Neil");
    EXPECT_EQ(DescribeTriggers(bench.schema->GetTriggers()), QStringList{QStringLiteral("trBoth O'Neil O'Neil.Orders A UI | SET NOCOUNT ON")});
    auto* t = ListedIn<TMSSQLTrigger>(bench.schema->GetTriggers(), QStringLiteral("O'Neil.trBoth"));
    EXPECT_EQ(mscols::ItemsOf(t->ExtractDDL({meoModified})),
              QStringList{QStringLiteral("Alter Trigger: ALTER TRIGGER \"O'Neil\".trBoth ON \"O'Neil\".Orders\r\nAFTER INSERT, UPDATE AS \r\nSET NOCOUNT ON")});
    const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("sys.triggers"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(QLatin1String("schema_name(tro.schema_id) = 'O''Neil'")));
}

// Procedures per version: the parameters in catalogue order with their directions, cursors,
// lengths and user types; a dt_ procedure refused by the session's before-load check is not
// listed and its source rows find nothing
TEST(MSSQLProcedureReader, ProceduresPerVersion) {
    {
        TReaderBench bench("ms2000.replay");
        QStringList asked;
        bench.schema->SetBeforeLoadObject([&](IKLR_Schema*, TKLR_ObjectType type, const QString& name, bool& load) {
            if (type == otStoredProcedure) asked << name;
            if (name.startsWith(QLatin1String("dt_"))) load = false;
        });
        TKLR_InterfaceList* list = bench.schema->GetStoredProcedures();
        QStringList names;
        for (int i = 0; i < list->Count(); ++i) names << dynamic_cast<IKLR_SchemaObject*>(list->Get(i))->GetSearchName();
        EXPECT_EQ(names, (QStringList{QStringLiteral("dbo.p_cursor"), QStringLiteral("dbo.p_in"), QStringLiteral("dbo.p_none"), QStringLiteral("joe.p_out")}));
        EXPECT_EQ(asked.size(), 6);
        auto* in = ListedIn<TMSSQLStoredProcedure>(list, QStringLiteral("dbo.p_in"));
        EXPECT_EQ(DescribeParameters(in), P("@a", rptIn, dtInt32) + QLatin1Char(' ') + P("@name", rptIn, dtNVarChar, ":20:Name"));
        EXPECT_EQ(in->SourceText(), QStringLiteral("CREATE PROCEDURE [dbo].[p_in] @a int, @name Name\r\nAS\r\nSELECT @a, @name\r\n"));
        EXPECT_FALSE(in->IsChanged());
        EXPECT_EQ(DescribeParameters(ListedIn<TMSSQLStoredProcedure>(list, QStringLiteral("dbo.p_cursor"))), P("@c", rptOut, dtCursor));
        EXPECT_EQ(ListedIn<TMSSQLStoredProcedure>(list, QStringLiteral("dbo.p_none"))->GetParamCount(), 0);
        EXPECT_EQ(DescribeParameters(ListedIn<TMSSQLStoredProcedure>(list, QStringLiteral("joe.p_out"))), P("@total", rptOut, dtInt32));
        const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("procs"));
        ASSERT_EQ(sent.size(), 2);
        EXPECT_TRUE(sent[0].contains(QLatin1String("is_cursor_ref = procarg.colstat & 32")));
    }
    {
        TReaderBench bench("ms65.replay");
        auto* p = ListedIn<TMSSQLStoredProcedure>(bench.schema->GetStoredProcedures(), QStringLiteral("dbo.p65"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(DescribeParameters(p), P("@a", rptIn, dtVarChar, ":10") + QLatin1Char(' ') + P("@n", rptOut, dtInt32));
        EXPECT_EQ(p->GetProcedureDef(true), QStringLiteral("p65 (@a %1(10)) returns (@n %2)").arg(TypeName(*bench.schema, dtVarChar), TypeName(*bench.schema, dtInt32)));
    }
    {
        TReaderBench bench("ms2005.replay", "O'Neil");
        auto* p = ListedIn<TMSSQLStoredProcedure>(bench.schema->GetStoredProcedures(), QStringLiteral("O'Neil.p9"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(DescribeParameters(p), P("@x", rptIn, dtInt32) + QLatin1Char(' ') + P("@y", rptOut, dtNVarChar, ":10"));
        EXPECT_TRUE(p->SourceText().contains(QLatin1String("WITH EXECUTE AS CALLER")));
    }
}

// Functions: the kinds, the table result, only the "@" parameters, the scalar result from the
// row without a name, a definition over two rows joined in their order; none on 6.5
TEST(MSSQLFunctionReader, FunctionsPerVersion) {
    {
        TReaderBench bench("ms2000.replay");
        TKLR_InterfaceList* list = bench.schema->GetStoredFunctions();
        ASSERT_EQ(list->Count(), 3);
        auto* inl = ListedIn<TMSSQLStoredFunction>(list, QStringLiteral("dbo.f_inline"));
        EXPECT_EQ(inl->GetFunctionType(), ftInlineTableFunction);
        // the table result of the last row replaces the first row's
    EXPECT_EQ(DescribeParameters(inl), P("@id", rptIn, dtInt32) + QLatin1Char(' ') + P("RETURN_VALUE", rptResult, dtTable));
        EXPECT_TRUE(inl->GetIsSelectable());
        auto* scalar = ListedIn<TMSSQLStoredFunction>(list, QStringLiteral("dbo.f_scalar"));
        EXPECT_EQ(scalar->GetFunctionType(), ftNormal);
        EXPECT_EQ(scalar->GetFunctionDef(true), QStringLiteral("f_scalar (@a %1(30)) returns %2").arg(TypeName(*bench.schema, dtVarChar), TypeName(*bench.schema, dtInt32)));
        EXPECT_EQ(scalar->SourceText(), QStringLiteral("CREATE FUNCTION f_scalar (@a varchar(30)) RETURNS int AS BEGIN RETURN LEN(@a) END\r\n"));
        EXPECT_EQ(ListedIn<TMSSQLStoredFunction>(list, QStringLiteral("dbo.f_table"))->GetFunctionType(), ftTableFunction);
        // the parts of a text in their order: by object and row number
        const QStringList sent = bench.server.replay->Statements().filter(QStringLiteral("function_source"));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].endsWith(QLatin1String("order by fun.id, source.colid")));
    }
    {
        TReaderBench bench("ms2005.replay", "O'Neil");
        auto* f = ListedIn<TMSSQLStoredFunction>(bench.schema->GetStoredFunctions(), QStringLiteral("O'Neil.f9"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(DescribeParameters(f), P("RETURN_VALUE", rptResult, dtInt32) + QLatin1Char(' ') + P("@v", rptIn, dtInt32));
    }
    {
        TReaderBench bench("ms65.replay");
        EXPECT_EQ(bench.schema->GetStoredFunctions()->Count(), 0);
        EXPECT_TRUE(bench.server.replay->Statements().isEmpty());
    }
}

// One object by name, after its list was read; a reload empties the procedure and fills it
// with exactly the server's parameters now; a function's name needs its owner
TEST(MSSQLRoutineReaders, NarrowedLoadsAndReload) {
    TReaderBench bench("ms2000.replay");
    bench.schema->GetTriggers();
    bench.schema->LoadSchemaObject(QStringLiteral("dbo.trNew"), otTrigger);
    auto* t = ListedIn<TMSSQLTrigger>(bench.schema->GetTriggers(), QStringLiteral("dbo.trNew"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(DescribeTrigger(t), QStringLiteral("trNew dbo dbo.Orders A U |  SELECT 4"));

    TKLR_InterfaceList* procedures = bench.schema->GetStoredProcedures();
    bench.schema->LoadSchemaObject(QStringLiteral("dbo.p_new"), otStoredProcedure);
    ASSERT_NE(ListedIn<TMSSQLStoredProcedure>(procedures, QStringLiteral("dbo.p_new")), nullptr);
    auto* in = ListedIn<TMSSQLStoredProcedure>(procedures, QStringLiteral("dbo.p_in"));
    const int count = procedures->Count();
    bench.schema->ReloadSchemaObject(in);
    EXPECT_EQ(procedures->Count(), count);
    EXPECT_EQ(ListedIn<TMSSQLStoredProcedure>(procedures, QStringLiteral("dbo.p_in")), in);
    EXPECT_EQ(DescribeParameters(in), P("@a", rptIn, dtInt32) + QLatin1Char(' ') + P("@b", rptOut, dtInt32));
    EXPECT_EQ(in->SourceText(), QStringLiteral("CREATE PROCEDURE p_in @a int, @b int OUTPUT AS SET @b = @a\r\n"));
    EXPECT_FALSE(in->IsNew());

    bench.schema->GetStoredFunctions();
    bench.schema->LoadSchemaObject(QStringLiteral("dbo.f_new"), otStoredFunction);
    ASSERT_NE(ListedIn<TMSSQLStoredFunction>(bench.schema->GetStoredFunctions(), QStringLiteral("dbo.f_new")), nullptr);
    try {
        bench.schema->LoadSchemaObject(QStringLiteral("f_new"), otStoredFunction);
        FAIL() << "loaded";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Stored Function name not fully qualified"))) << e.Message().toStdString();
    }
    const QStringList sent = bench.server.replay->Statements();
    EXPECT_EQ(sent.filter(QStringLiteral("'dbo.p_in'")).size(), 2);
    EXPECT_EQ(sent.filter(QStringLiteral("'f_new'")).size(), 0);
}

TEST(MSSQLRoutineReaders, NameLists) {
    const struct {
        const char* server;
        const char* schema;
        TKLR_ObjectType kind;
        QStringList names;
    } cases[] = {
        {"ms65.replay", nullptr, otTrigger, {QStringLiteral("dbo.trCitiesIns"), QStringLiteral("dbo.trCitiesUpd")}},
        {"ms65.replay", nullptr, otStoredProcedure, {QStringLiteral("dbo.p65")}},
        {"ms2000.replay", nullptr, otTrigger, {QStringLiteral("dbo.trNfr"), QStringLiteral("dbo.trOrdersIns"), QStringLiteral("joe.trInstead")}},
        {"ms2000.replay", nullptr, otStoredProcedure, {QStringLiteral("dbo.p_in"), QStringLiteral("joe.p_out")}},
        {"ms2000.replay", nullptr, otStoredFunction, {QStringLiteral("dbo.f_scalar")}},
        {"ms2005.replay", "O'Neil", otTrigger, {QStringLiteral("O'Neil.trBoth")}},
        {"ms2005.replay", "O'Neil", otStoredProcedure, {QStringLiteral("O'Neil.p9")}},
        {"ms2005.replay", "O'Neil", otStoredFunction, {QStringLiteral("O'Neil.f9")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + std::to_string(int(c.kind)));
        TReaderBench bench(c.server, c.schema);
        KStringList names;
        bench.schema->GetObjectNames(c.kind, names);
        EXPECT_EQ(names.Lines(), c.names);
    }
}

// A procedure renamed on the server whose re-created source the server refuses: the rename
// stays, nothing is raised, the cursor's parameter check is as before
TEST(MSSQLRoutineReaders, RenamedProcedureKeepsTheRenameWhenItsSourceFails) {
    TReaderBench bench("ms2000.replay");
    auto* p = ListedIn<TMSSQLStoredProcedure>(bench.schema->GetStoredProcedures(), QStringLiteral("dbo.p_none"));
    ASSERT_NE(p, nullptr);
    bench.schema->Getq()->SetParamCheck(true);
    bench.server.replay->ClearLog();
    EXPECT_NO_THROW(bench.schema->RenamedSchemaObject(p, QStringLiteral("p_gone")));
    EXPECT_EQ(p->GetName(), QStringLiteral("p_gone"));
    EXPECT_EQ(p->SourceText(), QStringLiteral("CREATE PROCEDURE p_gone AS SELECT 1\r\n"));
    EXPECT_EQ(bench.server.replay->Statements(), QStringList{QStringLiteral("ALTER PROCEDURE p_gone AS SELECT 1")});
    EXPECT_TRUE(bench.schema->Getq()->GetParamCheck());
    EXPECT_NE(ListedIn<TMSSQLStoredProcedure>(bench.schema->GetStoredProcedures(), QStringLiteral("dbo.p_gone")), nullptr);
}
