// The InterBase procedure parser against the Firebird 3 test server over TCP: expressions
// evaluated by the server, the syntax check of procedures the server compiles (and of a body it
// refuses), a user exception's name, and routines parsed from their source and stepped by the
// engine, whose outputs must be those of the server's own run.
//
// The schema's procedure and exception lists are filled by the tests through the schema's API,
// with objects that describe what was created on the server.
#include <gtest/gtest.h>

#include "DebugTestProcedure.h"
#include "KlrIBFamilyDebugServerSupport.h"
#include "IBDebugSupport.h"
#include "IBRoutinesSupport.h"
#include "IBServerSupport.h"
#include "uIBDebugGDSCode.h"
#include "uIBSException.h"
#include "uKLR_AccessObjects.h"

KLR_FB_TEST_PROGRAM();

using namespace ibdebug;
using namespace klrdebugsrv;
using ibrout::AddParam;
using ibrout::ParamSpec;

namespace {

// Joins a live test database with a debugger run. The tests reach the server through Run, RunError
// and Value, and the debugger through proc. Objects made by the helpers stay in the fixture's own
// lists, so the raw pointers the tests get are borrowed and must not be deleted.
class IBDebugServer : public ibserver::ServerDatabase,
                      protected klrdebugsrv::TDebugRunFixture<TDebugProcedureIB, TIBSProcedure, TIBSException> {
protected:
    void SetUp() override {
        ibserver::ServerDatabase::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this test StartRun would be called after a setup that never completed.
        if (IsSkipped() || HasFatalFailure()) return;
        StartRun(conn.get(), schema.get());
    }
    void TearDown() override {
        // The run ends before the base class takes down the database it works on, the reverse of
        // SetUp. Googletest calls TearDown even after SetUp failed or skipped, so EndRun is also
        // reached when StartRun was never called.
        EndRun(schema.get());
        ibserver::ServerDatabase::TearDown();
    }

    // Creates the routine on the server and its description in the schema
    TIBSProcedure* Create(const RoutineDef& routine) {
        Run(CreateSQL(routine));
        return Describe(routine);
    }
    // Works from the definition alone and sends no create statement, so it also serves for bodies
    // the server refuses. The name is put in upper case because the server stores unquoted
    // identifiers that way: chk_sql becomes CHK_SQL.
    TIBSProcedure* Describe(const RoutineDef& routine) {
        auto p = ibrout::Procedure(schema.get(), QString::fromLatin1(routine.name).toUpper(), QString::fromUtf8(routine.body));
        p->Loading();
        for (const ParamSpec& param : routine.params) AddParam(p.get(), param);
        p->Loaded();
        // Once the schema reads its lists from the catalogue, the server's own entry is there
        if (!schema->GetStoredProcedures()->ByName(p->GetName(), QString(), true)) schema->GetStoredProcedures()->Add(p.get());
        // Moving the smart pointer leaves the object where it is, so a raw pointer just given to
        // the schema's list still points at it. The local p is empty from here on, hence the
        // return through back().
        procedures.push_back(std::move(p));
        return procedures.back().get();
    }
    // The message goes between single quotes as it stands, so it must not contain an apostrophe,
    // which would end the SQL literal early.
    void CreateException(const char* name, const char* message) {
        Run(QStringLiteral("create exception %1 '%2'").arg(QLatin1String(name), QLatin1String(message)));
        auto e = std::make_unique<TIBSException>();
        e->SetSchema(schema.get());
        e->Loading();
        e->SetName(QString::fromLatin1(name).toUpper());
        e->SetMessage(QString::fromLatin1(message));
        // The server picks the exception's number when it creates it, so the number is read back
        // from the catalogue. The lookup needs the upper-case name: e_chk is found as E_CHK.
        e->SetID(Value(QStringLiteral("select rdb$exception_number from rdb$exceptions where rdb$exception_name = '%1'")
                           .arg(QString::fromLatin1(name).toUpper()))
                     .toLongLong());
        e->Loaded();
        // If the list already has an entry of this name the new object is not added, but the
        // fixture keeps it all the same.
        if (!schema->GetExceptions()->ByName(e->GetName(), QString(), true)) schema->GetExceptions()->Add(e.get());
        exceptions.push_back(std::move(e));
    }

    // The syntax check's messages as "line:level:text"
    QStringList Check(TIBSProcedure* p) {
        // Each call parses with a checker of its own, so no message carries over from an earlier
        // procedure. The messages are turned into strings while the checker still exists, since
        // the parser is reached through it.
        IPtr<TProcSyntaxChecker> checker(new TProcSyntaxChecker(p));
        checker->PerformSyntaxCheck();
        return MessageLines(checker->Parser());
    }

    QVariant Eval(const QString& expression, TKLR_Datatype datatype = dtUnknown) {
        QVariant v;
        // Starts at a value that is not success, so the 0 expected below can only come from the
        // call itself. The expectation is not fatal, because a function that returns a value
        // cannot use the ASSERT macros; v is returned either way.
        int32_t status = -1;
        proc->EvalExpression(expression, v, status, datatype);
        EXPECT_EQ(status, 0);
        return v;
    }

    // The namespace has to be written out here and in InEngine. Inside the class the plain name
    // would find the member itself and hide the free function.
    QStringList OnServer(const char* name, const QVariantList& inputs) { return klrdebugsrv::OnServer(conn.get(), name, inputs); }
    QStringList InEngine(TIBSProcedure* p, const QVariantList& inputs) { return klrdebugsrv::InEngine(proc.get(), tr.get(), p, inputs); }

};

// ---------------------------------------------------------------------------------------------
// Evaluation

TEST_F(IBDebugServer, EvaluatesValuesAndConditionsOnTheServer) {
    EXPECT_EQ(Eval(QStringLiteral("2 * 3 + 1")), QVariant(7.0));
    EXPECT_EQ(Eval(QStringLiteral("UPPER('abc') || 'd'")), QVariant(QStringLiteral("ABCd")));
    // A leading question mark makes the text a condition, and its answer is 1 or 0 instead of the
    // value of an expression.
    EXPECT_EQ(Eval(QStringLiteral("?1 = 1")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Eval(QStringLiteral("?1 = 0")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Eval(QStringLiteral("?")).toString(), QStringLiteral("0")) << "a blank condition holds nowhere";
    // An SQL NULL arrives as an invalid QVariant while the status is still 0, so a null result and
    // a failed evaluation can be told apart.
    EXPECT_FALSE(Eval(QStringLiteral("CAST(NULL AS INTEGER)")).isValid());

    // The variable holds the bare four characters It's. Only the SQL literal in the condition
    // below doubles the apostrophe, and both spellings have to mean the same text.
    TDebugVariable* s = Param(proc.get(), "S", vtVariable, dtVarChar, "VARCHAR(10)");
    s->Value = QStringLiteral("It's");
    EXPECT_EQ(Eval(QStringLiteral("S")), QVariant(QStringLiteral("It's")));
    EXPECT_EQ(Eval(QStringLiteral("?S = 'It''s'")).toString(), QStringLiteral("1"));
}

TEST_F(IBDebugServer, NowAndDateLiteralsBecomeTimestamps) {
    // The server runs on this machine
    const QDateTime server = QDateTime::currentDateTime();
    for (const char* now : {"NOW", "now", "'NOW'"}) {
        const QVariant v = Eval(QString::fromLatin1(now), dtDateTime);
        ASSERT_EQ(v.typeId(), QMetaType::QDateTime) << now;
        // The difference counts in both directions and must stay under one hour. That forgives a
        // slow server, while a result shifted by a whole hour or more, as by a time zone, fails.
        EXPECT_LT(qAbs(v.toDateTime().secsTo(server)), 3600) << now;
    }
    // A date written without quotes is cast as a string
    EXPECT_EQ(Eval(QStringLiteral("03.03.2024"), dtDate).toDateTime(), QDateTime(QDate(2024, 3, 3), QTime(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// The syntax check of what the server compiles and of what it refuses

const RoutineDef kChecked[] = {
    {"chk_types",
     {{"P_N", rptIn, dtInt32}, {"R", rptOut, dtInt32}, {"R_S", rptOut, dtVarChar, 20}},
     "DECLARE VARIABLE I INTEGER;\n"
     "DECLARE VARIABLE B BOOLEAN;\n"
     "DECLARE VARIABLE D NUMERIC(15,2);\n"
     "DECLARE VARIABLE T TIMESTAMP;\n"
     "DECLARE VARIABLE V VARCHAR(20) CHARACTER SET UTF8;\n"
     "DECLARE VARIABLE X BLOB SUB_TYPE 1 SEGMENT SIZE 80;\n"
     "BEGIN\n"
     "  I = 0;\n"
     "  B = TRUE;\n"
     "  D = 1.25;\n"
     "  T = CURRENT_TIMESTAMP;\n"
     "  V = 'x';\n"
     "  X = NULL;\n"
     "  WHILE (I < P_N) DO\n"
     "  BEGIN\n"
     "    I = I + 1;\n"
     "    IF (B = TRUE AND I > 2) THEN D = D * 2; ELSE D = D + 1;\n"
     "  END\n"
     "  R = I;\n"
     "  R_S = V || CAST(D AS VARCHAR(20)) || CAST(T AS VARCHAR(30)) || CAST(X AS VARCHAR(10));\n"
     "  SUSPEND;\n"
     "END"},
    {"chk_sql",
     {{"P_ID", rptIn, dtInt32}, {"R", rptOut, dtInt32}},
     "DECLARE VARIABLE VID INTEGER;\n"
     "DECLARE VARIABLE VS VARCHAR(10);\n"
     "BEGIN\n"
     "  R = 0;\n"
     "  FOR SELECT ID, S FROM T3 WHERE ID >= :P_ID ORDER BY ID INTO :VID, :VS DO\n"
     "  BEGIN\n"
     "    R = R + VID;\n"
     "    UPDATE T3 SET S = :VS || '!' WHERE ID = :VID;\n"
     "  END\n"
     "  SELECT COUNT(*) FROM T3 WHERE S <> 'x' INTO :VID;\n"
     "  INSERT INTO T3 (ID, S) VALUES (:VID + 100, 'n');\n"
     "  DELETE FROM T3 WHERE ID = :VID + 100;\n"
     "  EXECUTE PROCEDURE CHK_TYPES (2) RETURNING_VALUES :R, :VS;\n"
     "  R = R + 1;\n"
     "END"},
    {"chk_when",
     {{"R", rptOut, dtInt32}},
     "BEGIN\n"
     "  R = 0;\n"
     "  BEGIN\n"
     "    INSERT INTO T3 (ID, S) VALUES (1, 'dup');\n"
     "    WHEN SQLCODE -803 DO R = R + 1;\n"
     "    WHEN GDSCODE sysf_argmustbe_exact, GDSCODE lock_conflict DO R = R + 2;\n"
     "    WHEN EXCEPTION E_CHK DO R = R + 4;\n"
     "    WHEN ANY DO\n"
     "    BEGIN\n"
     "      R = R + 8;\n"
     "      EXCEPTION E_CHK;\n"
     "    END\n"
     "  END\n"
     "END"},
};

TEST_F(IBDebugServer, ProceduresTheServerCompilesCheckWithoutErrors) {
    // The body of chk_when names E_CHK, so the exception must exist on the server and in the
    // schema before the loop reaches that routine.
    CreateException("e_chk", "checked");
    // The order of kChecked matters: chk_sql executes CHK_TYPES, which must have been created and
    // described by the time chk_sql is compiled and checked.
    for (const RoutineDef& routine : kChecked) {
        TIBSProcedure* p = Create(routine);
        const QStringList lines = Check(p);
        // The level is the middle part of "line:level:text". Messages of level M are accepted, any
        // other level fails, and a check without messages passes.
        for (const QString& line : lines)
            EXPECT_EQ(line.section(QLatin1Char(':'), 1, 1), QStringLiteral("M")) << routine.name << ": " << line.toStdString();
    }
}

TEST_F(IBDebugServer, ABrokenBodyGivesItsErrorsAtTheirLines) {
    const RoutineDef broken{"chk_broken",
                             {{"R", rptOut, dtInt32}},
                             "DECLARE VARIABLE A INTEGER;\n"
                             "DECLARE VARIABLE V VARCHAR;\n"
                             "BEGIN\n"
                             "  A = 1;\n"
                             "  X = A;\n"
                             "  EXECUTE PROCEDURE NO_SUCH_PROC;\n"
                             "  EXCEPTION NO_SUCH_EXCEPTION;\n"
                             "  R = A\n"
                             "END"};
    // The server refuses it too
    EXPECT_FALSE(RunError(QStringLiteral("create procedure chk_broken returns (r integer) as\n") +
                          QString::fromLatin1(broken.body))
                     .isEmpty());
    // Describe is used instead of Create because the procedure never comes to exist on the server;
    // the parser needs only its description.
    const QStringList lines = Check(Describe(broken));
    QStringList errors;
    for (const QString& line : lines)
        if (line.section(QLatin1Char(':'), 1, 1) == QLatin1String("E")) errors << line;
    // The list is compared whole and in order, so an additional error fails as well as a missing
    // one. Messages of other levels are left out of it but appear in the failure text.
    EXPECT_EQ(errors, QStringList({"2:E:Length specifier expected but ';' found.",
                                   "2:E:Length specifier of \"0\" is illegal in this context.",
                                   "5:E:Undeclared identifier: 'X'",
                                   "6:E:Stored Procedure 'NO_SUCH_PROC' not defined in database.",
                                   "7:E:Exception 'NO_SUCH_EXCEPTION' not defined in database.",
                                   "9:E:Undeclared identifier: 'END'", "9:E:Unexpected end of file."}))
        << lines.join(QLatin1Char('|')).toStdString();
}

// Firebird 3 refuses savepoint statements in procedures; its schema answers feature 3 all the same
TEST_F(IBDebugServer, SavepointStatementsAreUnknownCommandsOnFirebird) {
    ASSERT_TRUE(schema->ServerIsFirebird);
    ASSERT_TRUE(schema->SupportsFeature(3));
    const RoutineDef routine{"chk_savepoint", {}, "BEGIN\n  SAVEPOINT sp1;\nEND"};
    EXPECT_FALSE(RunError(QStringLiteral("create procedure chk_savepoint as\n") + QString::fromLatin1(routine.body)).isEmpty());
    // The check goes on after the first unknown word, so the savepoint's name is reported as a
    // second command, spelled as in the body. The END behind it raises nothing.
    EXPECT_EQ(Check(Describe(routine)), QStringList({"2:E:Unknown command 'SAVEPOINT'.", "2:E:Unknown command 'sp1'."}));
}

// ---------------------------------------------------------------------------------------------
// A user exception raised by the server

TEST_F(IBDebugServer, AUserExceptionFromTheServerGivesSqlcode836AndItsName) {
    // With e_other created ahead of e_user, simply taking the first exception would give the wrong
    // name.
    CreateException("e_other", "other");
    CreateException("e_user", "raised by the server");
    klrdebugsrv::ExpectUserExceptionFromTheServer(proc.get(), conn.get(), tr.get());
}

TEST_F(IBDebugServer, ParsedRoutinesGiveTheOutputsOfTheServersOwnRun) {
    CreateException("e_first", "first");
    Create(kOut);
    std::map<QString, TIBSProcedure*> byName;
    // The keys keep the spelling of the definition, in contrast to the upper-case names in the
    // schema. The lookup below uses the same spelling; operator[] would answer an unknown name
    // with a null pointer.
    for (const RoutineDef& routine : kDifferential) byName[QString::fromLatin1(routine.name)] = Create(routine);

    for (const DifferentialRun& run : DifferentialRuns()) {
        SCOPED_TRACE(run.name);
        const QStringList server = OnServer(run.name, run.inputs);
        // The server's output is held against the table first, then the engine's against the
        // server's. A wrong expectation and an engine that deviates therefore show as different
        // failures.
        EXPECT_EQ(server, run.expected);
        EXPECT_EQ(InEngine(byName[QString::fromLatin1(run.name)], run.inputs), server);
        // A row left behind by either run would change what the following routines read, so the
        // count is taken after every pair.
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from t3")), QStringList({"3"}));  // both rolled back
    }
}

}  // namespace
