// What the procedure parser's server tests of the InterBase and Firebird modules share: values
// as one text whatever their type, routine definitions with the server's statement for them, and
// the routines of the differential runs (parsed from their source and stepped by the engine, the
// outputs must be those of the server's own run) with their runs, and the two runs. Header-only;
// its users have tests/klr_debugger on their include path.
#pragma once

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include "DebugTestProcedure.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBFamilyDebugSupport.h"
#include "KlrIBFamilyRoutinesSupport.h"
#include "uIBFDebugGDSCode.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"

namespace klrdebugsrv {

using dbgtest::Norm;
using klrroutines::ParamSpec;

inline QString TypeName(const ParamSpec& p) {
    switch (p.datatype) {
    case dtInt32: return QStringLiteral("INTEGER");
    case dtDate: return QStringLiteral("DATE");
    case dtVarChar: return QStringLiteral("VARCHAR(%1)").arg(p.length);
    default: ADD_FAILURE() << "no type name for " << int(p.datatype); return QString();
    }
}

struct RoutineDef {
    const char* name;
    std::vector<ParamSpec> params;
    const char* body;  // after AS
};

// The server's CREATE PROCEDURE for the routine
inline QString CreateSQL(const RoutineDef& routine) {
    QStringList ins, outs;
    for (const ParamSpec& p : routine.params) {
        (p.type == rptIn ? ins : outs) << QString::fromLatin1(p.name) + QLatin1Char(' ') + TypeName(p);
    }
    QString sql = QStringLiteral("create procedure ") + QString::fromLatin1(routine.name);
    if (!ins.isEmpty()) sql += QStringLiteral(" (") + ins.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!outs.isEmpty()) sql += QStringLiteral(" returns (") + outs.join(QStringLiteral(", ")) + QLatin1Char(')');
    return sql + QStringLiteral(" as\n") + QString::fromUtf8(routine.body);
}

// The routines of the differential runs; D_CALL calls D_OUT, D_WHEN raises E_FIRST and reads the
// rows of table T3 (ids 1, 2, 3)
inline const RoutineDef kOut{"d_out",
                       {{"D", rptIn, dtDate}, {"S", rptIn, dtVarChar, 10}, {"N", rptIn, dtInt32},
                        {"DD", rptOut, dtDate}, {"LS", rptOut, dtInt32}, {"NN", rptOut, dtInt32}},
                       "BEGIN DD = D + 1; LS = CHAR_LENGTH(S); NN = N * 3; END"};

inline const RoutineDef kDifferential[] = {
    {"d_loop",
     {{"N", rptIn, dtInt32}, {"S", rptOut, dtInt32}, {"C", rptOut, dtInt32}, {"W", rptOut, dtInt32}},
     "DECLARE VARIABLE I INTEGER;\n"
     "BEGIN\n"
     "  S = 0;\n"
     "  C = 0;\n"
     "  I = 0;\n"
     "  WHILE (I < N) DO\n"
     "  BEGIN\n"
     "    I = I + 1;\n"
     "    IF (I > 3) THEN\n"
     "      IF (I > 5) THEN S = S + I * 10; ELSE S = S + I;\n"
     "    ELSE\n"
     "      C = C + 1;\n"
     "  END\n"
     "  W = I;\n"
     "END"},
    {"d_sql",
     {{"K", rptIn, dtInt32}, {"TOTAL", rptOut, dtInt32}, {"CNT", rptOut, dtInt32}, {"LAST_S", rptOut, dtVarChar, 10},
      {"F_S", rptOut, dtVarChar, 10}},
     "DECLARE VARIABLE VID INTEGER;\n"
     "DECLARE VARIABLE VS VARCHAR(10);\n"
     "BEGIN\n"
     "  TOTAL = 0;\n"
     "  CNT = 0;\n"
     "  INSERT INTO T3 (ID, S) VALUES (:K, 'k');\n"
     "  FOR SELECT ID, S FROM T3 WHERE ID <= :K ORDER BY ID INTO :VID, :VS DO\n"
     "  BEGIN\n"
     "    TOTAL = TOTAL + VID;\n"
     "    CNT = CNT + 1;\n"
     "    LAST_S = VS;\n"
     "  END\n"
     "  UPDATE T3 SET S = 'u' || S WHERE ID = :K;\n"
     "  SELECT S FROM T3 WHERE ID = :K INTO :F_S;\n"
     "  DELETE FROM T3 WHERE ID = :K;\n"
     "END"},
    {"d_call",
     {{"N", rptIn, dtInt32}, {"DD", rptOut, dtDate}, {"LS", rptOut, dtInt32}, {"TOTAL", rptOut, dtInt32}},
     "DECLARE VARIABLE NN INTEGER;\n"
     "BEGIN\n"
     "  EXECUTE PROCEDURE D_OUT ('2024-02-28', 'abc', :N) RETURNING_VALUES (:DD, :LS, :NN);\n"
     "  TOTAL = NN + LS;\n"
     "END"},
    {"d_when",
     {{"STAGE", rptOut, dtInt32}},
     "BEGIN\n"
     "  STAGE = 0;\n"
     "  BEGIN\n"
     "    STAGE = 1;\n"
     "    EXCEPTION E_FIRST;\n"
     "    STAGE = 2;\n"
     "    WHEN EXCEPTION E_FIRST DO STAGE = STAGE + 10;\n"
     "  END\n"
     "  BEGIN\n"
     "    INSERT INTO T3 (ID, S) VALUES (1, 'dup');\n"
     "    WHEN SQLCODE -803 DO STAGE = STAGE + 100;\n"
     "  END\n"
     "  BEGIN\n"
     "    UPDATE T3 SET ID = 1 WHERE ID = 2;\n"
     "    WHEN GDSCODE unique_key_violation DO STAGE = STAGE + 1000;\n"
     "  END\n"
     "  BEGIN\n"
     "    STAGE = STAGE + 1 / 0;\n"
     "    WHEN GDSCODE arith_except DO STAGE = STAGE + 10000;\n"
     "  END\n"
     "END"},
};

struct DifferentialRun {
    const char* name;
    QVariantList inputs;
    QStringList expected;  // what the server answers
};

inline const std::vector<DifferentialRun>& DifferentialRuns() {
    static const std::vector<DifferentialRun> runs = {
        {"d_loop", {0}, {"0", "0", "0"}},
        {"d_loop", {4}, {"4", "3", "4"}},
        {"d_loop", {8}, {"219", "3", "8"}},
        {"d_sql", {10}, {"16", "4", "k", "uk"}},
        {"d_sql", {0}, {"0", "1", "k", "uk"}},
        {"d_call", {5}, {"2024-02-29", "3", "18"}},
        {"d_when", {}, {"11111"}},
    };
    return runs;
}

// The routine on the server, in a transaction of its own that is rolled back: its outputs
inline QStringList OnServer(TKLR_Connection* c, const char* name, const QVariantList& inputs) {
    std::unique_ptr<TKLR_Transaction> a(KLR_GetTransaction(c, true));
    a->StartTransaction();
    QStringList out;
    std::unique_ptr<TKLR_StoredProcedure> sp(KLR_GetStoredProcedure(c));
    sp->SetTransaction(a.get());
    sp->SetProcedureName(QString::fromLatin1(name).toUpper());
    int in = 0;
    for (int i = 0; i < sp->GetParamCount(); ++i)
        if (sp->GetParamDirection(i) == 1) sp->SetParamAsVariant(i, inputs.value(in++));
    sp->Execute();
    for (int i = 0; i < sp->GetParamCount(); ++i)
        if (sp->GetParamDirection(i) == 2) out.append(Norm(sp->GetParamAsVariant(i)));
    sp.reset();
    a->Rollback();
    return out;
}

// The routine parsed from its source and stepped by the engine in the debug transaction `tr`
// (rolled back afterwards): its outputs
inline QStringList InEngine(TIBFDebugProcedure* proc, TKLR_Transaction* tr, IKLR_StoredProcedure* p, const QVariantList& inputs) {
    if (!tr->GetInTransaction()) tr->StartTransaction();
    proc->Reset();
    proc->AddParameters(p);
    proc->CreateExecutionTree(p->GetSource());
    EXPECT_FALSE(proc->GetHasMessages({mlError})) << klrdebug::MessageLines(proc).join(QLatin1Char('|')).toStdString();
    proc->ResetExecute();
    int in = 0;
    for (const auto& v : proc->Variables())
        if (v->VariableType == vtInputParam) v->Value = inputs.value(in++);
    dbgtest::RunToEnd(proc, 100000);
    EXPECT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    QStringList out;
    for (const auto& v : proc->Variables())
        if (v->VariableType == vtOutputParam) out.append(Norm(v->Value));
    tr->Rollback();
    return out;
}

// Raises the user exception E_USER (made by the test) on the server in the debug transaction and
// hands the error to the parser: SQLCODE -836, the GDSCODE of "except" and the exception's name,
// which the parser finds in the schema's list by its number
inline void ExpectUserExceptionFromTheServer(TIBFDebugProcedure* proc, TKLR_Connection* c, TKLR_Transaction* tr) {
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(tr);
    st->GetSQL().SetText(QStringLiteral("execute block as begin exception e_user; end"));
    try {
        st->Execute();
        FAIL() << "the block did not raise";
    } catch (const Exception& e) {
        proc->ExceptionRaised(e);
    }
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("SQLCODE")), -836);
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("GDSCODE")), GDSNameToNumber(QStringLiteral("except")));
    EXPECT_EQ(proc->ExceptionInfo.ExceptionName, QStringLiteral("E_USER"));
}

// The debug run of a server test: the table T3 (ids 1, 2, 3) the differential routines read, the
// debug transaction, the parser bound to the schema and running in it, and the procedure and
// exception objects the test puts into the schema's lists (taken out again at the end)
template <class Parser, class Proc, class Exc>
struct TDebugRunFixture {
    void StartRun(TKLR_Connection* c, IKLR_Schema* schema) {
        klrfbtest::Execute(c, QStringLiteral("create table t3 (id integer not null primary key, s varchar(10))"));
        for (const char* row : {"1, 'a'", "2, 'b'", "3, 'c'"})
            klrfbtest::Execute(c, QStringLiteral("insert into t3 values (%1)").arg(QLatin1String(row)));
        tr.reset(KLR_GetTransaction(c, true));
        tr->StartTransaction();
        proc = TDebugProcedure::CreateProcedure<Parser>();
        proc->SetSchema(schema);
        proc->Transaction = tr.get();
        proc->State = psRuntimeDebugging;
    }
    void EndRun(IKLR_Schema* schema) {
        proc.reset();  // its evaluation dataset goes before the connection
        if (tr && tr->GetInTransaction()) tr->Rollback();
        tr.reset();
        if (schema) {
            for (auto& p : procedures) schema->GetStoredProcedures()->DeleteItem(p.get());
            for (auto& e : exceptions) schema->GetExceptions()->DeleteItem(e.get());
        }
        procedures.clear();
        exceptions.clear();
    }

    std::unique_ptr<TKLR_Transaction> tr;
    std::unique_ptr<Parser> proc;
    std::vector<std::unique_ptr<Proc>> procedures;
    std::vector<std::unique_ptr<Exc>> exceptions;
};

}  // namespace klrdebugsrv
