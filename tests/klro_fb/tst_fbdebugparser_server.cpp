// The Firebird procedure parser and exceptions against the Firebird test server over TCP and the
// embedded engine: bodies the server compiles check without problems, a broken one gives its
// errors at their lines, expressions and conditions evaluate on the server, exception statements
// and descriptions run there, a user exception raised by the server gives its codes and name, and
// routines parsed from their source and stepped by the engine give the outputs of the server's
// own run.
//
// The schema's procedure and exception lists are filled by the tests through the schema's API,
// with objects that describe what was created on the server.
#include <gtest/gtest.h>

#include <memory>

#include <map>

#include "DebugTestProcedure.h"
#include "FBRoutinesSupport.h"
#include "FBServerSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBFamilyDebugServerSupport.h"
#include "KlrIBFamilyDebugSupport.h"
#include "uFBDebugProcedure.h"
#include "uFBException.h"
#include "uIBFDebugGDSCode.h"
#include "uKLR_AccessObjects.h"

// Runs stored procedure code and exception statements on a real Firebird engine and compares the
// outcome with what the local classes say about the same text. Each test gets a new database on
// the engine given by its parameter, and a schema connected to it. FBDebugServer parses bodies,
// evaluates expressions and executes generated statements. FBDebugRuns builds on it: objects are
// created on the server first, then described to the schema, so that the server and the debug
// engine can run the same routine from the same source.
KLR_FB_TEST_PROGRAM();

namespace {

// The test parameter is the engine that NewDatabaseOn uses, so each TEST_P body runs once per
// engine and must not rely on a database left by another test.
class FBDebugServer : public fbtest::FBServerSchema, public ::testing::WithParamInterface<fbtest::Engine> {
protected:
    // Gives a parser bound to the schema and reset, ready for Declare and then
    // CreateExecutionTree. The caller owns it.
    std::unique_ptr<TDebugProcedureFb> Parser(TFBSchema* schema) {
        std::unique_ptr<TDebugProcedureFb> p(TDebugProcedure::CreateProcedure<TDebugProcedureFb>());
        p->SetSchema(schema);
        p->Reset();
        return p;
    }
    // CreateExecutionTree receives the body alone, without the header that names the parameters,
    // so they have to be declared here first, or A and R would be unknown names to the parser. The
    // variable stays in the parser's own list, where Variables().back() finds the latest one.
    static void Declare(TDebugProcedure* p, const char* name, TVariableType type, TKLR_Datatype datatype) {
        TDebugVariable* v = p->NewVariable();
        v->Name = QString::fromLatin1(name);
        v->VariableType = type;
        v->Datatype = datatype;
    }
};

// Bodies of a procedure (A INTEGER) RETURNS (R BIGINT): every statement kind, BOOLEAN and BIGINT
// variables, a FOR select loop, a labelled loop left by name, a dynamic
// statement, a cursor loop
const char* const kCompiledBodies[] = {
    "DECLARE VARIABLE I INTEGER;\n"
    "DECLARE VARIABLE B BOOLEAN;\n"
    "DECLARE VARIABLE T BIGINT;\n"
    "BEGIN\n"
    "  I = 0;\n"
    "  T = 0;\n"
    "  B = (A > 0);\n"
    "  WHILE (I < A) DO\n"
    "  BEGIN\n"
    "    IF (B) THEN T = T + I; ELSE T = T - I;\n"
    "    I = I + 1;\n"
    "  END\n"
    "  R = T;\n"
    "  SUSPEND;\n"
    "END",
    "DECLARE VARIABLE N VARCHAR(31) CHARACTER SET UTF8;\n"
    "BEGIN\n"
    "  FOR SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_ID < :A INTO :N DO\n"
    "  BEGIN\n"
    "    R = CHAR_LENGTH(N);\n"
    "    SUSPEND;\n"
    "  END\n"
    "  SELECT COUNT(*) FROM RDB$DATABASE INTO :R;\n"
    "  IF (R IS NULL) THEN EXIT;\n"
    "  SUSPEND;\n"
    "  WHEN ANY DO R = -1;\n"
    "END",
    "DECLARE I INTEGER;\n"
    "BEGIN\n"
    "  I = 0;\n"
    "  L1: WHILE (I < 10) DO\n"
    "  BEGIN\n"
    "    I = I + 1;\n"
    "    IF (I > A) THEN LEAVE L1;\n"
    "  END\n"
    "  R = I;\n"
    "  SUSPEND;\n"
    "  EXECUTE STATEMENT 'select count(*) from rdb$database' INTO :R;\n"
    "  SUSPEND;\n"
    "END",
    "DECLARE VARIABLE C CURSOR FOR (SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_ID < 3);\n"
    "DECLARE N SMALLINT;\n"
    "BEGIN\n"
    "  OPEN C;\n"
    "  FETCH C INTO :N;\n"
    "  WHILE (ROW_COUNT = 1) DO\n"
    "  BEGIN\n"
    "    R = N + A;\n"
    "    SUSPEND;\n"
    "    FETCH C INTO :N;\n"
    "  END\n"
    "  CLOSE C;\n"
    "END",
};

// Each body goes to the server with a header and to the parser without it. The server's acceptance
// shows the body is valid, so a problem the parser then reports is the parser's own mistake.
TEST_P(FBDebugServer, BodiesTheServerCompilesCheckWithoutProblems) {
    TKLR_Connection* c = NewDatabaseOn(GetParam());
    TFBSchema* schema = Connect(c);
    // The bodies use BOOLEAN, which Firebird has had since version 3. On an older server the
    // create statements would fail for a reason unrelated to the parser.
    ASSERT_EQ(schema->Version, klrfb::v3);
    int n = 0;
    for (const char* body : kCompiledBodies) {
        const QString text = QString::fromLatin1(body);
        SCOPED_TRACE(body);
        // The counter gives the names P_CHECK1, P_CHECK2 and so on, as all bodies share one
        // database. The body is appended after arg(), so a percent sign in it would not be taken
        // for a placeholder.
        ASSERT_NO_THROW(klrfbtest::Execute(
            c, QStringLiteral("create procedure P_CHECK%1 (A INTEGER) returns (R BIGINT) as\n").arg(++n) + text));
        auto p = Parser(schema);
        Declare(p.get(), "A", vtInputParam, dtInt32);
        Declare(p.get(), "R", vtOutputParam, dtInt64);
        p->CreateExecutionTree(text);
        // Joining the list puts every problem into a single failure message, with SCOPED_TRACE
        // adding the body.
        EXPECT_EQ(klrdebug::Problems(p.get()).join(QLatin1Char('\n')).toStdString(), "");
    }
    // The same first body with a misspelt statement and an undeclared name: the server refuses
    // it, the parser says where
    const QString broken = QString::fromLatin1(kCompiledBodies[0])
                               .replace(QStringLiteral("  I = I + 1;"), QStringLiteral("  INCREMENT I;"))
                               .replace(QStringLiteral("  R = T;"), QStringLiteral("  R = Q;"));
    EXPECT_ANY_THROW(klrfbtest::Execute(c, QStringLiteral("create procedure P_BROKEN (A INTEGER) returns (R BIGINT) as\n") + broken));
    auto p = Parser(schema);
    Declare(p.get(), "A", vtInputParam, dtInt32);
    Declare(p.get(), "R", vtOutputParam, dtInt64);
    p->CreateExecutionTree(broken);
    const QStringList problems = klrdebug::Problems(p.get());
    EXPECT_TRUE(problems.contains(QStringLiteral("11:E:Unknown command 'INCREMENT'."))) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("13:E:Undeclared identifier: 'Q'"))) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_P(FBDebugServer, ExpressionsAndConditionsEvaluateOnTheServer) {
    TKLR_Connection* c = NewDatabaseOn(GetParam());
    TFBSchema* schema = Connect(c);
    auto p = Parser(schema);
    Declare(p.get(), "A", vtVariable, dtInt32);
    // Gives A the value 5 for the expressions below: A * 2 + 1 becomes 11, A = 5 holds and A > 5
    // does not.
    p->Variables().back()->Value = 5;
    auto eval = [&p](const char* expression) {
        QVariant value;
        // Starts at -1 so that a call which leaves the status untouched fails the check for 0.
        int32_t status = -1;
        p->EvalExpression(QString::fromLatin1(expression), value, status, dtUnknown);
        EXPECT_EQ(status, 0) << expression;
        return value;
    };
    EXPECT_EQ(eval("A * 2 + 1").toInt(), 11);
    // A condition is wrapped in ?( ) and comes back as a number, 1 for true and 0 for false.
    EXPECT_EQ(eval("?( A = 5 )").toInt(), 1);
    EXPECT_EQ(eval("?( A > 5 )").toInt(), 0);
    EXPECT_EQ(eval("'It''s' || ' ok'").toString(), QStringLiteral("It's ok"));
    // The quoted word has to arrive as a date and time. Returned as plain text it would not
    // convert to a valid QDateTime.
    EXPECT_TRUE(eval("'NOW'").toDateTime().isValid());
    QVariant value;
    int32_t status = 0;
    // A server error such as division by zero reaches the caller as an exception, not just as a
    // status value.
    EXPECT_ANY_THROW(p->EvalExpression(QStringLiteral("1 / 0"), value, status, dtUnknown));
}

TEST_P(FBDebugServer, ExceptionStatementsAndTheirDescriptionRunOnFirebird3) {
    TKLR_Connection* c = NewDatabaseOn(GetParam());
    TFBSchema* schema = Connect(c);
    // The factory returns an interface. The test takes ownership of the object behind it, and a
    // wrong class shows as null in the assertion below.
    std::unique_ptr<TFBException> e(dynamic_cast<TFBException*>(schema->CreateSchemaObject(otException)->GetImplementor()));
    ASSERT_NE(e, nullptr);
    // The mixed case forces a quoted identifier, and the apostrophe must be doubled wherever the
    // name stands in a string literal, as in the query below.
    e->SetName(QStringLiteral("E_Bob's"));
    e->SetMessage(QStringLiteral("Bob's order is late"));
    e->SetDescription(QStringLiteral("it's raised by P_ORDER"));
    TDDLList* ddl = e->ExtractDDL({meoObjectDescription});
    ASSERT_EQ(ddl->Count(), 2);
    // Order matters: the exception has to exist before the statement that sets its description can
    // run.
    for (int i = 0; i < ddl->Count(); ++i) {
        QString sql = ddl->Get(i)->SQL;
        sql.chop(1);  // the terminator
        ASSERT_NO_THROW(klrfbtest::Execute(c, sql)) << sql.toStdString();
    }
    const QString where = QStringLiteral(" from rdb$exceptions where rdb$exception_name = 'E_Bob''s'");
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$message") + where), QStringList{QStringLiteral("Bob's order is late")});
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$description") + where),
              QStringList{QStringLiteral("it's raised by P_ORDER")});

    e->SetDescription(QStringLiteral("O'Brien's now"));
    // The description and drop statements come without a terminator and run as they are, while the
    // alter statement ends in one that has to be cut off.
    ASSERT_NO_THROW(klrfbtest::Execute(c, e->GetDescriptionSQL({})));
    e->SetMessage(QString());
    ASSERT_NO_THROW(klrfbtest::Execute(c, e->GetAlterSQL().chopped(1)));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$description") + where), QStringList{QStringLiteral("O'Brien's now")});
    // The coalesce tells a stored empty message from NULL, which would come back as the text
    // <null>. The check before it shows that altering the message leaves the description in place.
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select coalesce(rdb$message, '<null>')") + where), QStringList{QString()});
    ASSERT_NO_THROW(klrfbtest::Execute(c, e->GetDropSQL()));
    EXPECT_TRUE(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$message") + where).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Runs on the server: a user exception, and routines stepped by the engine

using klrdebugsrv::DifferentialRun;
using klrdebugsrv::RoutineDef;

class FBDebugRuns : public FBDebugServer,
                    protected klrdebugsrv::TDebugRunFixture<TDebugProcedureFb, TFBProcedure, TFBException> {
protected:
    void SetUp() override {
        FBDebugServer::SetUp();
        // A skip in the base SetUp only ends that function, so without this check the code would
        // go on to create a database for a skipped test.
        if (IsSkipped()) return;
        c = NewDatabaseOn(GetParam());
        schema = Connect(c);
        StartRun(c, schema);
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, so schema can still be null here.
        // The run is ended before the base fixture takes down its part.
        EndRun(schema);
        FBDebugServer::TearDown();
    }

    // Creates the routine on the server, then builds the matching object for the schema. Name,
    // body and parameters come from one RoutineDef, so both sides describe the same code. The
    // schema's list gets a plain pointer while the procedures container owns the object, so the
    // returned pointer lasts as long as its entry there.
    TFBProcedure* Create(const RoutineDef& routine) {
        klrfbtest::Execute(c, klrdebugsrv::CreateSQL(routine));
        auto p = fbrout::Procedure(schema, QString::fromLatin1(routine.name).toUpper(), QString::fromUtf8(routine.body));
        p->Loading();
        for (const fbrout::ParamSpec& param : routine.params) fbrout::AddParam(p.get(), param);
        p->Loaded();
        schema->GetStoredProcedures()->Add(p.get());
        procedures.push_back(std::move(p));
        return procedures.back().get();
    }
    // The name is sent unquoted, so the server stores e_user as E_USER, and the object and the
    // number query use the upper-case form. The message enters the literal unchanged and therefore
    // must not contain an apostrophe.
    void CreateException(const char* name, const char* message) {
        klrfbtest::Execute(c, QStringLiteral("create exception %1 '%2'").arg(QLatin1String(name), QLatin1String(message)));
        std::unique_ptr<TFBException> e(dynamic_cast<TFBException*>(schema->CreateSchemaObject(otException)->GetImplementor()));
        e->Loading();
        e->SetName(QString::fromLatin1(name).toUpper());
        e->SetMessage(QString::fromLatin1(message));
        // The number is assigned by the server, so it has to be read back after the create
        // statement. If no row is found, value(0) yields an empty string and the ID becomes 0.
        e->SetID(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$exception_number from rdb$exceptions where rdb$exception_name = '%1'")
                                               .arg(QString::fromLatin1(name).toUpper()))
                     .value(0)
                     .toLongLong());
        e->Loaded();
        schema->GetExceptions()->Add(e.get());
        exceptions.push_back(std::move(e));
    }

    // The namespace must be spelled out in these two wrappers, because the member names hide the
    // functions they call.
    QStringList OnServer(const char* name, const QVariantList& inputs) { return klrdebugsrv::OnServer(c, name, inputs); }
    QStringList InEngine(TFBProcedure* p, const QVariantList& inputs) { return klrdebugsrv::InEngine(proc.get(), tr.get(), p, inputs); }

    TKLR_Connection* c = nullptr;
    TFBSchema* schema = nullptr;
};

TEST_P(FBDebugRuns, AUserExceptionFromTheServerGivesSqlcode836AndItsName) {
    // With two exceptions registered, a lookup in the schema's list has more than one candidate.
    CreateException("e_other", "other");
    CreateException("e_user", "raised by the server");
    klrdebugsrv::ExpectUserExceptionFromTheServer(proc.get(), c, tr.get());
}

// The WHEN EXCEPTION handler of D_WHEN is taken in both runs (its stage 10)
TEST_P(FBDebugRuns, ParsedRoutinesGiveTheOutputsOfTheServersOwnRun) {
    // Firebird resolves the names in a procedure when it compiles it, so whatever the routines
    // refer to has to be created before the loop.
    CreateException("e_first", "first");
    Create(klrdebugsrv::kOut);
    std::map<QString, TFBProcedure*> byName;
    // Keys keep the spelling of the definition, not the upper-case form. Each run must use the
    // same spelling, since operator[] would insert a null procedure for an unknown name.
    for (const RoutineDef& routine : klrdebugsrv::kDifferential) byName[QString::fromLatin1(routine.name)] = Create(routine);
    for (const DifferentialRun& run : klrdebugsrv::DifferentialRuns()) {
        SCOPED_TRACE(run.name);
        const QStringList server = OnServer(run.name, run.inputs);
        // The server's result is first checked against the written expectation, then serves as the
        // reference for the engine. A failure thus tells whether the expectation or the engine is
        // off.
        EXPECT_EQ(server, run.expected);
        EXPECT_EQ(InEngine(byName[QString::fromLatin1(run.name)], run.inputs), server);
        EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from t3")), QStringList({"3"}));  // both rolled back
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FBDebugServer,
                         fbtest::kEngines,
                         fbtest::EngineName);
// The derived fixture is a suite of its own and needs its own instantiation. It does not repeat
// the tests registered for FBDebugServer.
INSTANTIATE_TEST_SUITE_P(Engines, FBDebugRuns,
                         fbtest::kEngines,
                         fbtest::EngineName);

}  // namespace
