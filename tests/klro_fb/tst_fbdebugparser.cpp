// The Firebird procedure parser on Firebird schemas classified by hand: what each server version
// takes as a variable type, the statements it refuses, the statement tree of a body, the stop after
// too many messages, and the evaluation queries over the replay library.
#include <gtest/gtest.h>

#include <memory>

#include "FBRoutinesSupport.h"
#include "FBTestSupport.h"
#include "KlrIBFamilyDebugSupport.h"
#include "KlrReplay.h"
#include "uFBDebugProcedure.h"
#include "uFBSchema.h"
#include "uKLR_DB.h"

using klrfb::TVersion;

namespace {

// Lets a std::unique_ptr own a TFBSchema while releasing it through FreeObject instead of delete.
// The owners below name this type explicitly, because a plain std::unique_ptr<TFBSchema> would
// call delete.
struct FreeSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};

// A parser bound to a Firebird schema of the given version and dialect
struct FbParsed {
    // The schema is given its version and dialect first and only then handed to the parser, so the
    // parser never works with an unclassified one. SetSchema gets a raw pointer; ownership stays
    // with the schema member. Dialect 3 is the default, and the dialect matters to the result: a
    // plain NUMERIC gets another precision in dialect 1.
    explicit FbParsed(TVersion version, TDialect dialect = d3) : schema(new TFBSchema) {
        fbtest::Classified(*schema, version, dialect);
        proc = TDebugProcedure::CreateProcedure<TDebugProcedureFb>();
        proc->SetSchema(schema.get());
    }
    // Reset comes before the parse so that one object can take several bodies in turn, as the test
    // of the boolean literals does. The returned pointer still belongs to proc. Parameters cannot
    // be added through this helper, since nothing can come between its Reset and its parse.
    TDebugProcedureFb* Parse(const QString& source) {
        proc->Reset();
        proc->CreateExecutionTree(source);
        return proc.get();
    }
    // Declared before proc on purpose: members are destroyed in reverse order, so the parser goes
    // first and never holds a pointer to a schema that is already freed.
    std::unique_ptr<TFBSchema, FreeSchema> schema;
    std::unique_ptr<TDebugProcedureFb> proc;
};

// Gives SCOPED_TRACE a readable version, so a failure inside a loop shows which pass it came from.
// A version without a case here shows as "other".
const char* VersionName(TVersion v) {
    switch (v) {
    case klrfb::v1: return "v1";
    case klrfb::v1_5: return "v1_5";
    case klrfb::v2: return "v2";
    case klrfb::v3: return "v3";
    default: return "other";
    }
}

// The versions that the parameterised tests and the savepoint test walk through. A version added
// here runs against every row of both tables, so each row's first version must be right for it
// too; it also needs a name in VersionName.
constexpr TVersion kVersions[] = {klrfb::v1, klrfb::v1_5, klrfb::v2, klrfb::v3};

// One variable type with the version that introduced it. Below that version the test expects a
// refusal, from it on a declared variable with the text, datatype and length given here.
struct FbDeclCase {
    const char* name;
    const char* type;      // written after DECLARE VARIABLE V
    TVersion from;         // the first version that declares it
    // The text the parser keeps, which can differ from what was written: CHARACTER SET UTF8 is
    // left out of the VARCHAR row, and NUMERIC without a precision becomes NUMERIC(9,0).
    const char* typeText;  // as declared
    TKLR_Datatype datatype;
    // Characters for VARCHAR(20), so 20; the precision for NUMERIC(9,0), so 9; 0 for the types
    // declared without a size.
    int length;
};

// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const FbDeclCase& c, std::ostream* os) { *os << c.name; }

class FBDebugDeclarations : public ::testing::TestWithParam<FbDeclCase> {};

// Runs one row on each version in turn. An ASSERT that fails leaves the whole test, so the later
// versions of that row are then not tried.
TEST_P(FBDebugDeclarations, EachVersionDeclaresWhatItsServerTakes) {
    const FbDeclCase& c = GetParam();
    for (TVersion version : kVersions) {
        SCOPED_TRACE(VersionName(version));
        FbParsed p(version);
        // V is assigned before it is read. The parser warns about a variable used but never
        // initialized, and a warning would spoil the empty problem list expected from the first
        // version on.
        p.Parse(QStringLiteral("DECLARE VARIABLE V %1;\nBEGIN\n  V = NULL;\n  V = V;\nEND").arg(QLatin1String(c.type)));
        // Only the first problem is compared, as a refused declaration may draw further messages
        // from the rest of the body. With BOOLEAN on v2 it is "Datatype expected but 'BOOLEAN'
        // found.", and no variable may be left behind.
        if (version < c.from) {
            const QStringList problems = klrdebug::Problems(p.proc.get());
            ASSERT_FALSE(problems.isEmpty());
            // The message quotes a single word, while the whole type text is filled in here. A row
            // whose first version is above v1 therefore needs a one-word type, as BIGINT and
            // BOOLEAN are; the VARCHAR row starts at v1 and never gets here.
            EXPECT_EQ(problems.front(), QStringLiteral("1:E:Datatype expected but '%1' found.").arg(QLatin1String(c.type)));
            EXPECT_TRUE(p.proc->Variables().empty());
            continue;
        }
        EXPECT_EQ(klrdebug::Problems(p.proc.get()), QStringList());
        // Must be an ASSERT: front() on an empty list in the next step would be undefined
        // behaviour.
        ASSERT_EQ(p.proc->Variables().size(), 1u);
        const TDebugVariable* v = p.proc->Variables().front().get();
        EXPECT_EQ(v->TypeText, QString::fromLatin1(c.typeText));
        EXPECT_EQ(v->Datatype, c.datatype);
        EXPECT_EQ(v->Length, c.length);
    }
}

// The last argument names each instance after its row. googletest requires these names to be
// unique and made of letters and digits, so a new row's name must be too.
INSTANTIATE_TEST_SUITE_P(
    Types, FBDebugDeclarations,
    ::testing::Values(FbDeclCase{"Integer", "INTEGER", klrfb::v1, "INTEGER", dtInt32, 0},
                      FbDeclCase{"Varchar", "VARCHAR(20) CHARACTER SET UTF8", klrfb::v1, "VARCHAR(20)", dtVarChar, 20},
                      FbDeclCase{"Numeric", "NUMERIC", klrfb::v1, "NUMERIC(9,0)", dtNumeric, 9},
                      FbDeclCase{"Bigint", "BIGINT", klrfb::v1_5, "BIGINT", dtInt64, 0},
                      FbDeclCase{"Boolean", "BOOLEAN", klrfb::v3, "BOOLEAN", dtBoolean, 0}),
    [](const ::testing::TestParamInfo<FbDeclCase>& info) { return std::string(info.param.name); });

// Dialect 1 gives a plain NUMERIC four digits, where the same declaration in dialect 3 gives
// NUMERIC(9,0) in the table above.
TEST(FBDebugParser, TheDialectSetsThePrecisionOfAPlainNumeric) {
    FbParsed p(klrfb::v3, d1);
    p.Parse(QStringLiteral("DECLARE VARIABLE N NUMERIC;\nBEGIN\n  N = 1;\n  N = N;\nEND"));
    ASSERT_EQ(p.proc->Variables().size(), 1u);
    EXPECT_EQ(p.proc->Variables().front()->TypeText, QStringLiteral("NUMERIC(4,0)"));
}

// Parameters named like keywords are kept delimited ("VALUE") and read unquoted in the body;
// TRUE and FALSE are values where BOOLEAN is a type
TEST(FBDebugParser, KeywordNamedParametersAndBooleanLiterals) {
    for (TVersion version : {klrfb::v1_5, klrfb::v2, klrfb::v3}) {
        SCOPED_TRACE(VersionName(version));
        FbParsed p(version);
        auto routine = fbrout::Procedure(p.schema.get(), QStringLiteral("P"));
        fbrout::AddParam(routine.get(), {"VALUE", rptIn, dtInt32, 0});
        fbrout::AddParam(routine.get(), {"R", rptOut, dtInt32, 0});
        // Checks the premise of the test: if the parameter's name were not kept in quotes, the
        // body below would not exercise the match between a delimited name and an unquoted use.
        ASSERT_EQ(routine->GetInputParameter(0)->GetDelimitedName(), QStringLiteral("\"VALUE\""));
        p.proc->Reset();
        // The parameters go in after Reset and before the parse, because the body's names are
        // resolved against them. That order is why the steps are written out here instead of
        // calling Parse.
        p.proc->AddParameters(routine.get());
        // Uses the parameter in three spellings. The unquoted ones come back with a colon and
        // their own case, ":VALUE + :value", while the quoted one stays as written. SUSPEND draws
        // no warning since R is an output parameter.
        p.proc->CreateExecutionTree(QStringLiteral("BEGIN\n  R = VALUE + value;\n  R = \"VALUE\";\n  SUSPEND;\nEND"));
        EXPECT_EQ(klrdebug::Problems(p.proc.get()), QStringList()) << klrdebug::MessageLines(p.proc.get()).join('\n').toStdString();
        // The unquoted names are the parameter's
        const QStringList tree = klrdebug::Tree(p.proc.get());
        ASSERT_GE(tree.size(), 2);
        EXPECT_EQ(tree.at(0), QStringLiteral("SET R |:VALUE + :value|"));
        EXPECT_EQ(tree.at(1), QStringLiteral("SET R |\"VALUE\"|"));

        const QString booleans = QStringLiteral("DECLARE VARIABLE B BOOLEAN;\nBEGIN\n  B = TRUE;\n  B = FALSE;\n  IF (B IS NOT TRUE) THEN B = NOT B;\nEND");
        p.Parse(booleans);
        const QStringList problems = klrdebug::Problems(p.proc.get());
        // Before v3 TRUE is read as a name and reported as undeclared. The BOOLEAN declaration is
        // refused there as well, so the message is searched for among the others and not expected
        // first.
        if (version >= klrfb::v3) EXPECT_EQ(problems, QStringList()) << problems.join('\n').toStdString();
        else EXPECT_TRUE(problems.join('|').contains(QStringLiteral("Undeclared identifier: 'TRUE'"))) << problems.join('\n').toStdString();
    }
}

TEST(FBDebugParser, SavepointStatementsAreUnknownCommandsOnEveryVersion) {
    for (TVersion version : kVersions) {
        SCOPED_TRACE(VersionName(version));
        FbParsed p(version);
        p.Parse(QStringLiteral("BEGIN\n  SAVEPOINT sp1;\n  RELEASE SAVEPOINT sp1;\nEND"));
        const QStringList problems = klrdebug::Problems(p.proc.get());
        ASSERT_GE(problems.size(), 2);
        EXPECT_EQ(problems.front(), QStringLiteral("2:E:Unknown command 'SAVEPOINT'."));
        EXPECT_TRUE(problems.contains(QStringLiteral("3:E:Unknown command 'RELEASE'.")));
        EXPECT_TRUE(p.proc->SavepointNames().isEmpty());
    }
}

// A body parsed on each version: the problems (warnings and errors) and the tree it gives there
struct FbVersionCase {
    const char* name;
    const char* body;
    TVersion from;                // the first version that takes the body
    // Compared as a prefix of what the older version reports, so an empty list accepts any outcome
    // there, as in the row for BREAK.
    QStringList problemsBefore;   // the first problems below it
    QStringList problemsFrom;     // all problems from it on
    // One entry per statement, indented two spaces per level, with the text between bars and then
    // any targets or cursor. "    FETCH |C| into=[N]" is a fetch two levels down, inside the block
    // of a loop.
    QStringList treeFrom;         // the tree from it on
};

void PrintTo(const FbVersionCase& c, std::ostream* os) { *os << c.name; }

class FBDebugLanguage : public ::testing::TestWithParam<FbVersionCase> {};

TEST_P(FBDebugLanguage, EachVersionTakesWhatItsServerTakes) {
    const FbVersionCase& c = GetParam();
    for (TVersion version : kVersions) {
        SCOPED_TRACE(VersionName(version));
        FbParsed p(version);
        p.Parse(QString::fromLatin1(c.body));
        const QStringList problems = klrdebug::Problems(p.proc.get());
        if (version < c.from) {
            ASSERT_GE(problems.size(), c.problemsBefore.size()) << problems.join(QLatin1Char('\n')).toStdString();
            // Both sides are joined into one std::string so that googletest prints readable text
            // and a line-by-line difference when they are not equal.
            EXPECT_EQ(problems.mid(0, c.problemsBefore.size()).join(QLatin1Char('\n')).toStdString(),
                      c.problemsBefore.join(QLatin1Char('\n')).toStdString());
            continue;
        }
        EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(), c.problemsFrom.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(klrdebug::Tree(p.proc.get()).join(QLatin1Char('\n')).toStdString(),
                  c.treeFrom.join(QLatin1Char('\n')).toStdString());
    }
}

// Some rows still fail on the newer versions and show what the parser keeps then: a bad INTO
// leaves the EXECUTE in the tree with no targets, while a statement cut off by the end of the
// source leaves no tree. A label is an entry of its own beside its loop, not its parent. In
// ReturningInto, X counts as assigned only where RETURNING INTO is understood, hence the extra
// warning below v2.
INSTANTIATE_TEST_SUITE_P(
    Statements, FBDebugLanguage,
    ::testing::Values(
        FbVersionCase{"DeclareWithoutVariable", "DECLARE X INTEGER;\nBEGIN\n  X = 1;\n  X = X;\nEND", klrfb::v1_5,
                      {"1:E:DECLARE VARIABLE or BEGIN expected but 'DECLARE' found."},
                      {},
                      {"SET X |1|", "SET X |:X|"}},
        FbVersionCase{"BreakIsDeprecatedWhereLeaveExists", "BEGIN\n  WHILE (1 = 1) DO\n  BEGIN\n    BREAK;\n  END\nEND",
                      klrfb::v1_5, {}, {"4:W:\"BREAK\" is deprecated, use \"LEAVE\" instead."},
                      {"WHILE |?( 1 = 1 )|", "  BLOCK |BEGIN..END BLOCK|", "    LEAVE ||"}},
        FbVersionCase{"Leave", "BEGIN\n  WHILE (1 = 1) DO\n  BEGIN\n    LEAVE;\n  END\nEND", klrfb::v1_5,
                      {"4:E:Unknown command 'LEAVE'."},
                      {},
                      {"WHILE |?( 1 = 1 )|", "  BLOCK |BEGIN..END BLOCK|", "    LEAVE ||"}},
        FbVersionCase{"LabelledLoop", "BEGIN\n  L1: WHILE (1 = 1) DO\n  BEGIN\n    LEAVE L1;\n  END\nEND", klrfb::v2,
                      {"2:E:Unknown command 'L1'."},
                      {},
                      {"LABEL |L1|", "WHILE |?( 1 = 1 )|", "  BLOCK |BEGIN..END BLOCK|", "    LEAVE |L1|"}},
        FbVersionCase{"ExecuteStatementInto",
                      "DECLARE VARIABLE T VARCHAR(20);\nDECLARE VARIABLE N INTEGER;\nBEGIN\n  T = 'select 1';\n"
                      "  EXECUTE STATEMENT T || ' from rdb$database' INTO :N;\n  N = N;\nEND",
                      klrfb::v1_5, {"5:E:Unknown command 'EXECUTE'."}, {},
                      {"SET T |'select 1'|", "EXECUTE |T||' from rdb$database'| into=[N]", "SET N |:N|"}},
        FbVersionCase{"ExecuteStatementIntoNothing", "BEGIN\n  EXECUTE STATEMENT 'delete from t' INTO ;\nEND", klrfb::v1_5,
                      {"2:E:Unknown command 'EXECUTE'."}, {"2:E:INTO variables expected but ';' found."},
                      {"EXECUTE |'delete from t'| into=[]"}},
        FbVersionCase{"ExecuteStatementCutOff", "BEGIN\n  EXECUTE STATEMENT 'delete from t'", klrfb::v1_5,
                      {"2:E:Unknown command 'EXECUTE'."}, {"2:E:INTO or ; expected but 'end of file' found."}, {}},
        FbVersionCase{"CursorLoop",
                      "DECLARE VARIABLE C CURSOR FOR (SELECT RDB$RELATION_NAME FROM RDB$RELATIONS);\nDECLARE VARIABLE N CHAR(31);\n"
                      "BEGIN\n  OPEN C;\n  FETCH C INTO :N;\n  WHILE (ROW_COUNT = 1) DO\n  BEGIN\n    SUSPEND;\n"
                      "    FETCH C INTO :N;\n  END\n  CLOSE C;\n  N = N;\nEND",
                      klrfb::v2, {"1:E:Datatype expected but 'CURSOR' found."},
                      {"8:W:Usage of 'SUSPEND' not recommended when there are no output parameters."},
                      {"OPEN | SELECT RDB$RELATION_NAME FROM RDB$RELATIONS| cursor=C", "FETCH |C| into=[N]",
                       "WHILE |?( ROW_COUNT = 1 )|", "  BLOCK |BEGIN..END BLOCK|", "    SUSPEND |SUSPEND;|",
                       "    FETCH |C| into=[N]", "CLOSE |C|", "SET N |:N|"}},
        FbVersionCase{"CursorErrors",
                      "DECLARE VARIABLE C CURSOR FOR (SELECT 1 FROM RDB$DATABASE);\nDECLARE C CURSOR (SELECT 1 FROM RDB$DATABASE);\n"
                      "BEGIN\n  OPEN D;\n  FETCH C X;\nEND",
                      klrfb::v2, {"1:E:Datatype expected but 'CURSOR' found."},
                      // The declaration without FOR is dropped; its other words are no declarations
                      {"2:E:Identifier redeclared: 'C', name is already in use as a cursor name.",
                       "2:E:FOR expected but '(' found.", "2:E:DECLARE VARIABLE or BEGIN expected but '(' found.",
                       "2:E:DECLARE VARIABLE or BEGIN expected but 'SELECT' found.",
                       "2:E:DECLARE VARIABLE or BEGIN expected but '1' found.",
                       "2:E:DECLARE VARIABLE or BEGIN expected but 'FROM' found.",
                       "2:E:DECLARE VARIABLE or BEGIN expected but 'RDB$DATABASE' found.",
                       "2:E:DECLARE VARIABLE or BEGIN expected but ')' found.", "4:E:Undeclared identifier: 'D'", "5:E:INTO expected but 'X' found.",
                       "5:E:Undeclared identifier: 'X'"},
                      {"OPEN || cursor=D", "FETCH |C| into=[]"}},
        FbVersionCase{"ReturningInto",
                      "DECLARE VARIABLE X INTEGER;\nBEGIN\n  INSERT INTO T (A) VALUES (1) RETURNING A, B INTO :X, :Y;\n"
                      "  IF (X = 1) THEN EXIT;\nEND",
                      klrfb::v2, {"3:E:Undeclared identifier: 'Y'", "1:W:Variable 'X' used but never initialized."}, {"3:E:Undeclared identifier: 'Y'"},
                      {"INSERT |INSERT INTO T (A) VALUES (1) RETURNING A, B INTO :X, :Y|", "IF |?( :X = 1 )|", "  EXIT |EXIT|"}},
        FbVersionCase{"ALabelBeforeAnythingButALoop", "BEGIN\n  L1: SUSPEND;\nEND", klrfb::v2,
                      {"2:E:Unknown command 'L1'."},
                      {"2:E:Looping statement expected but 'SUSPEND' found.",
                       "2:W:Usage of 'SUSPEND' not recommended when there are no output parameters."},
                      {"LABEL |L1|", "SUSPEND |SUSPEND;|"}}),
    [](const ::testing::TestParamInfo<FbVersionCase>& info) { return std::string(info.param.name); });

TEST(FBDebugParser, InitialValuesFromFirebird15) {
    // Covers a sign set apart from its number, both = and DEFAULT, a string and NULL. I, D, S and
    // N are all read without an assignment before them, so the empty problem list also shows that
    // an initial value counts as initialization.
    const QString body = QStringLiteral(
        "DECLARE VARIABLE I INTEGER = - 5;\nDECLARE VARIABLE D DOUBLE PRECISION DEFAULT 2.5;\n"
        "DECLARE VARIABLE S VARCHAR(10) = 'abc';\nDECLARE VARIABLE N INTEGER = NULL;\n"
        "BEGIN\n  I = I + D;\n  S = S || N;\n  I = I;\nEND");
    FbParsed old(klrfb::v1);
    old.Parse(body);
    const QStringList refused = klrdebug::Problems(old.proc.get());
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_EQ(refused.front(), QStringLiteral("1:E:; expected but '=' found."));

    for (TVersion version : {klrfb::v1_5, klrfb::v3}) {
        SCOPED_TRACE(VersionName(version));
        FbParsed p(version);
        p.Parse(body);
        EXPECT_EQ(klrdebug::Problems(p.proc.get()).join(QLatin1Char('\n')).toStdString(), "");
        ASSERT_EQ(p.proc->Variables().size(), 4u);
        const auto& vars = p.proc->Variables();
        EXPECT_EQ(vars[0]->Value, QVariant(qlonglong(-5)));
        EXPECT_EQ(vars[0]->InitialValue, QVariant(qlonglong(-5)));
        EXPECT_EQ(vars[1]->Value, QVariant(2.5));
        EXPECT_EQ(vars[2]->Value, QVariant(QStringLiteral("abc")));
        // NULL is held as an invalid QVariant, so the value alone cannot tell a variable set to
        // NULL from one never set; the Uninitialized flag does.
        EXPECT_FALSE(vars[3]->Value.isValid());
        EXPECT_FALSE(vars[3]->Uninitialized);
    }

    // A value the type cannot take: a message in a syntax check, an error while the debugger runs
    FbParsed p(klrfb::v3);
    // Two faulty declarations on two lines: the syntax check has to report both, so the first must
    // not end the parse.
    const QString bad = QStringLiteral("DECLARE VARIABLE I INTEGER = 'x';\nDECLARE VARIABLE J INTEGER = ;\nBEGIN\n  I = J;\nEND");
    p.Parse(bad);
    const QStringList problems = klrdebug::Problems(p.proc.get());
    EXPECT_TRUE(problems.contains(QStringLiteral("1:E:Conversion error from string."))) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("2:E:Default value expected but ';' found."))) << problems.join(QLatin1Char('\n')).toStdString();
    FbParsed running(klrfb::v3);
    // The state is what turns the conversion message into an exception, so it is set before the
    // same source is parsed again. The exception's text also names the value and the variable.
    running.proc->State = psRuntimeDebugging;
    running.proc->Reset();
    try {
        running.proc->CreateExecutionTree(bad);
        ADD_FAILURE() << "no error";
    } catch (const EDebuggerServerRuntimeError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error while assigning variable values: conversion error from string 'x' for variable \"I\"."));
    }
}

TEST(FBDebugParser, BuildsTheStatementTreeOfABody) {
    FbParsed p(klrfb::v3);
    // Covers nesting and both branches of an IF. THEN and ELSE statements appear as children at
    // the same depth, in source order and without a marker. The SELECT loses its INTO clause from
    // the text and lists the target apart, and the handler's statement hangs below WHEN.
    const QString body = QStringLiteral(
        "DECLARE VARIABLE I INTEGER;\n"
        "DECLARE VARIABLE B BOOLEAN;\n"
        "BEGIN\n"
        "  I = 0;\n"
        "  B = (I < 1);\n"
        "  WHILE (I < 3) DO\n"
        "  BEGIN\n"
        "    IF (B) THEN I = I + 1; ELSE I = I + 2;\n"
        "  END\n"
        "  SELECT COUNT(*) FROM RDB$DATABASE INTO :I;\n"
        "  WHEN ANY DO EXIT;\n"
        "END");
    p.Parse(body);
    EXPECT_EQ(klrdebug::Problems(p.proc.get()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(klrdebug::Tree(p.proc.get()).join(QLatin1Char('\n')).toStdString(),
              (QStringList{"SET I |0|", "SET B |( :I < 1 )|", "WHILE |?( :I < 3 )|", "  BLOCK |BEGIN..END BLOCK|",
                           "    IF |?( :B )|", "      SET I |:I + 1|", "      SET I |:I + 2|",
                           "SELECT |SELECT COUNT (*) FROM RDB$DATABASE| into=[I]",
                           "WHEN |EXCEPTION HANDLER| any=1 sql=[] gds=[] exc=[]", "  EXIT |EXIT|"}).join(QLatin1Char('\n')).toStdString());
}

TEST(FBDebugParser, MoreThanTwentyFiveMessagesStopTheParse) {
    FbParsed p(klrfb::v3);
    QString body = QStringLiteral("BEGIN\n");
    for (int i = 0; i < 30; ++i) body += QStringLiteral("  FOO%1;\n").arg(i);
    body += QStringLiteral("END");
    p.Parse(body);
    const QStringList lines = klrdebug::MessageLines(p.proc.get());
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines.at(25), QStringLiteral("27:E:Unknown command 'FOO25'."));
    EXPECT_EQ(lines.last(), QStringLiteral("32:W:Too many errors - aborting."));
    EXPECT_TRUE(p.proc->Stopped());
}

TEST(FBDebugEvaluation, AnswersWithoutAQueryAndMarksTheQueriesItSends) {
    fbtest::ReplayDatabase db(QStringLiteral("LI-V3.0.11.33637 Firebird 3.0"));
    klrreplay::ResultSet count;
    count.Columns = {{QStringLiteral("COUNT"), ftLargeint, 0, 0}};
    count.Rows = {{1}};
    // The reply is registered for the text with A already replaced by its value. A condition is
    // sent as a count over RDB$DATABASE, which has one row, so true gives 1 and false gives 0.
    db.replay->OnSql(QStringLiteral("select count( * ) from RDB$DATABASE /* TDebugProcedureFb */ where ( 5 = 5 )"), count);
    klrreplay::ResultSet now;
    now.Columns = {{QStringLiteral("CURRENT_TIMESTAMP"), ftDateTime, 0, 0}};
    now.Rows = {{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}};
    db.replay->OnSql(QStringLiteral("select CURRENT_TIMESTAMP from RDB$DATABASE /* TDebugProcedureFb */ "), now);

    std::unique_ptr<TFBSchema, FreeSchema> schema(new TFBSchema);
    schema->SetConnection(db.connection.get());
    // The version is read from the connection's server string here, not set by hand, and the
    // expected SQL depends on it.
    ASSERT_EQ(schema->Version, klrfb::v3);
    std::unique_ptr<TDebugProcedureFb> proc(TDebugProcedure::CreateProcedure<TDebugProcedureFb>());
    proc->SetSchema(schema.get());
    proc->Reset();
    // The variable is built by hand instead of parsed from a declaration, and after Reset so that
    // it belongs to the fresh state. Its value 5 turns "A = 5" into "5 = 5" in the query.
    TDebugVariable* a = proc->NewVariable();
    a->Name = QStringLiteral("A");
    a->VariableType = vtVariable;
    a->Datatype = dtInt32;
    a->Value = 5;
    auto eval = [&proc](const char* expression, TKLR_Datatype datatype = dtUnknown) {
        QVariant value;
        // Starts at -1 so that a call which never sets the status fails the check for 0.
        int32_t status = -1;
        proc->EvalExpression(QString::fromLatin1(expression), value, status, datatype);
        EXPECT_EQ(status, 0) << expression;
        return value;
    };
    // Connecting may already have sent statements, so the checks below count from here.
    const int before = db.replay->Statements().size();
    EXPECT_FALSE(eval("NULL").isValid());
    EXPECT_FALSE(eval("").isValid());
    EXPECT_EQ(db.replay->Statements().size(), before) << "no query for NULL or nothing";
    // The leading ? is the form in which conditions stand in the statement tree, as in "IF |?( :B
    // )|".
    EXPECT_EQ(eval("?( A = 5 )").toString(), QStringLiteral("1"));
    // The literal 'NOW', asked for as a date and time, is answered by a query for
    // CURRENT_TIMESTAMP.
    EXPECT_EQ(eval("'NOW'", dtDateTime), QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    EXPECT_EQ(db.replay->Statements().mid(before),
              (QStringList{"select count( * ) from RDB$DATABASE /* TDebugProcedureFb */ where ( 5 = 5 )",
                           "select CURRENT_TIMESTAMP from RDB$DATABASE /* TDebugProcedureFb */"}));

    // The context variables are the procedure's own; Reset sets ROW_COUNT to 0
    proc->SetProcVar(QStringLiteral("SQLCODE"), -836);
    proc->SetProcVar(QStringLiteral("ROW_COUNT"), 4);
    // The context variables are found whatever the case of the name and with blanks around it.
    EXPECT_EQ(eval("sqlcode"), QVariant(-836));
    EXPECT_EQ(eval(" ROW_COUNT "), QVariant(4));
    proc->Reset();
    EXPECT_EQ(eval("row_count"), QVariant(0));
    // The two queries are those for the condition and for 'NOW'; the three reads of context
    // variables add none.
    EXPECT_EQ(db.replay->Statements().size(), before + 2) << "no query for the context variables";
}

// NEXT VALUE FOR in a select list: in parentheses from Firebird 2, as written before
TEST(FBDebugEvaluation, NextValueForIsSentInParenthesesFromFirebird2) {
    // The server string and the ODS text describe the database, version is what the schema must
    // make of them, and sent is the exact query expected for it.
    struct Case {
        const char* server;
        const char* ods;
        TVersion version;
        const char* sent;
    };
    const Case cases[] = {
        {"WI-V1.5.6.5026 Firebird 1.5", "101", klrfb::v1_5, "select next value for G_ORDER from RDB$DATABASE /* TDebugProcedureFb */"},
        {"LI-V2.5.9.27139 Firebird 2.5", "112", klrfb::v2_5, "select (next value for G_ORDER) from RDB$DATABASE /* TDebugProcedureFb */"},
        {"LI-V3.0.11.33637 Firebird 3.0", "120", klrfb::v3, "select (next value for G_ORDER) from RDB$DATABASE /* TDebugProcedureFb */"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        fbtest::ReplayDatabase db(QString::fromLatin1(c.server), QString::fromLatin1(c.ods));
        klrreplay::ResultSet next;
        next.Columns = {{QStringLiteral("GEN_ID"), ftLargeint, 0, 0}};
        next.Rows = {{42}};
        // The reply is registered with a trailing blank, while the logged statement compared at
        // the end has none.
        db.replay->OnSql(QString::fromLatin1(c.sent) + QLatin1Char(' '), next);
        std::unique_ptr<TFBSchema, FreeSchema> schema(new TFBSchema);
        schema->SetConnection(db.connection.get());
        fbtest::AnswerEmptyLists(*db.replay, *schema);
        ASSERT_EQ(schema->Version, c.version);
        std::unique_ptr<TDebugProcedureFb> proc(TDebugProcedure::CreateProcedure<TDebugProcedureFb>());
        proc->SetSchema(schema.get());
        proc->Reset();
        QVariant value;
        int32_t status = -1;
        proc->EvalExpression(QStringLiteral("next value for G_ORDER"), value, status, dtUnknown);
        EXPECT_EQ(value.toInt(), 42);
        // Only the last statement is compared, since others may have gone out before the
        // evaluation.
        EXPECT_EQ(db.replay->Statements().last(), QString::fromLatin1(c.sent));
    }
}

}  // namespace
