// The InterBase procedure parser on schema doubles: declarations, statements and their messages,
// the trees it builds, the syntax checker over a stored procedure, server exceptions, and the
// status-code names.
#include <gtest/gtest.h>

#include "IBDebugSupport.h"
#include "IBRoutinesSupport.h"
#include "KlrReplay.h"
#include "uIBDebugGDSCode.h"
#include "uKLR_DB.h"

using namespace ibdebug;

namespace {

using Config = TIBTestSchema::Config;

// A parser bound to a schema double; the parameters a case names are added first
struct Parsed {
    // Builds the fixture in a fixed order: the procedure gets its schema first, then the schema is
    // stocked with one exception and one procedure. Cases that use E_KNOWN or P_KNOWN rely on
    // these two entries, while E_NONE and P_NONE must stay absent.
    explicit Parsed(const Config& config = Config()) : schema(config) {
        proc = TDebugProcedure::CreateProcedure<TDebugProcedureIB>();
        proc->SetSchema(&schema);
        schema.AddException(QStringLiteral("E_KNOWN"), 7);
        // Owned.back() has to be the exception just added, so this line must stay directly behind
        // AddException and ahead of AddProcedure. The text comes back in the RaiseAndPostEvent
        // tree as msg=known message.
        schema.Owned.back()->SetMessage(QStringLiteral("known message"));
        schema.AddProcedure(QStringLiteral("P_KNOWN"));
    }
    // Does not call Reset() itself, so a test that parses twice with the same object resets it
    // first. The returned pointer is borrowed: proc keeps ownership, and the pointer dies with
    // this Parsed.
    TDebugProcedureIB* Parse(const QString& source) {
        proc->CreateExecutionTree(source);
        return proc.get();
    }
    // Must stay declared before proc. Members are destroyed in reverse order, so the procedure
    // goes first and its bare pointer to the schema does not outlive the schema.
    TIBTestSchema schema;
    std::unique_ptr<TDebugProcedureIB> proc;
};

// Under this dialect NUMERIC and DECIMAL without a precision become (4,0), where the default
// configuration gives NUMERIC a precision of 9.
Config Dialect1() {
    Config c;
    c.Dialect = 1;
    return c;
}
// With this switch off BOOLEAN is no datatype any more, and a variable declared with it stays
// undeclared.
Config NoFeature2() {
    Config c;
    c.Feature2 = false;
    return c;
}
// With this switch off the savepoint statements are unknown, so SAVEPOINT and the name behind it
// are reported as two unknown commands.
Config NoFeature3() {
    Config c;
    c.Feature3 = false;
    return c;
}
// A Firebird server changes two things in these tests: BIGINT becomes a valid datatype, and
// SAVEPOINT, RELEASE and ROLLBACK are refused as commands.
Config Firebird() {
    Config c;
    c.Firebird = true;
    return c;
}

// ---------------------------------------------------------------------------------------------
// Status-code names

TEST(IBDebugGDSCode, TellingRowsInEitherCase) {
    // The numbers are written out here instead of being taken from the unit under test, so a
    // shifted row in its table shows up as a wrong value.
    const struct {
        const char* name;
        int64_t number;
    } rows[] = {{"arith_except", 335544321}, {"deadlock", 335544336},       {"lock_conflict", 335544345},
                {"no_dup", 335544349},       {"foreign_key", 335544466},    {"except", 335544517},
                {"unique_key_violation", 335544665}, {"gstat_sysmemex", 336920607}};
    // Each name is looked up as written and again in upper case, because procedure sources may
    // spell a code either way and both must give the same number.
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        EXPECT_EQ(GDSNameToNumber(name), row.number) << row.name;
        EXPECT_EQ(GDSNameToNumber(name.toUpper()), row.number) << row.name;
    }
}

TEST(IBDebugGDSCode, FirebirdNamesAreKnownAndOthersAreNot) {
    EXPECT_EQ(GDSNameToNumber(QStringLiteral("sysf_argmustbe_exact")), 335544945);
    EXPECT_EQ(GDSNameToNumber(QStringLiteral("bad_proc_BLR")), GDSNameToNumber(QStringLiteral("BAD_PROC_blr")));
    // -1 is the answer for a name that is not known. The list also holds near misses of
    // lock_conflict, one with the isc_ prefix and one with a leading blank, so the lookup must
    // neither strip a prefix nor trim.
    for (const char* name : {"no_such_code", "", "isc_lock_conflict", "facility", "arg_gds", " lock_conflict"})
        EXPECT_EQ(GDSNameToNumber(QString::fromLatin1(name)), -1) << '"' << name << '"';
    // Every status code of the client header's range, both ends included
    EXPECT_EQ(GDSCodeCount(), 1196);
}

// ---------------------------------------------------------------------------------------------
// Declarations

struct DeclCase {
    // Also becomes part of the googletest name through the lambda at the end of the instantiation,
    // so it must be unique within the suite and consist of letters, digits and underscores.
    const char* name;
    Config config;
    const char* type;  // written after DECLARE VARIABLE V
    // nullptr marks a type the parser must refuse. V then stays undeclared, and the test returns
    // before it looks at datatype, length and scale.
    const char* typeText;
    TKLR_Datatype datatype;
    // Holds the precision for NUMERIC and DECIMAL: NUMERIC(15,2) is expected as length 15 and
    // scale 2, CHAR(10) as length 10 and scale 0.
    int length;
    int scale;
    QStringList problems;  // "line:level:text", line 1
};

// googletest finds this through argument-dependent lookup, so it has to live in the namespace of
// DeclCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const DeclCase& c, std::ostream* os) { *os << c.name; }

// Has no state of its own; it ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class IBDebugDeclarations : public ::testing::TestWithParam<DeclCase> {};

TEST_P(IBDebugDeclarations, DeclareTheVariableWithItsType) {
    const DeclCase& c = GetParam();
    Parsed p(c.config);
    // V is assigned and read, so only the declaration's own messages remain
    p.Parse(QStringLiteral("DECLARE VARIABLE V %1;\nBEGIN\n  V = NULL;\n  SUSPEND;\n  V = V;\nEND").arg(QLatin1String(c.type)));
    // Problems() leaves out the hints of level M, which MessageLines() does return, so unused or
    // unread variables do not disturb the comparison.
    QStringList problems = Problems(p.proc.get());
    problems.removeAll(QStringLiteral("4:W:Usage of 'SUSPEND' not recommended when there are no output parameters."));
    if (!c.typeText) {
        // Not declared: every use of V is undeclared
        ASSERT_GE(problems.size(), c.problems.size());
        EXPECT_EQ(problems.mid(0, c.problems.size()), c.problems);
        EXPECT_TRUE(p.proc->Variables().empty());
        return;
    }
    EXPECT_EQ(problems, c.problems);
    // ASSERT and not EXPECT, because front() on an empty container is undefined and the checks
    // below all go through v.
    ASSERT_EQ(p.proc->Variables().size(), 1u);
    const TDebugVariable* v = p.proc->Variables().front().get();
    EXPECT_EQ(v->Name, QStringLiteral("V"));
    // The text is normalised, not copied: int is stored as INT, CHAR as CHAR(1) and DECIMAL(5) as
    // DECIMAL(5,0).
    EXPECT_EQ(v->TypeText, QString::fromLatin1(c.typeText));
    EXPECT_EQ(v->Datatype, c.datatype);
    EXPECT_EQ(v->Length, c.length);
    EXPECT_EQ(v->Scale, c.scale);
    EXPECT_EQ(v->DeclaredAt->Line, 0);
}

// The default configuration, with no switch changed. The other four helpers each alter one setting
// of it, so a case that differs from its kD3 twin does so because of that setting.
const Config kD3;

// A word the parser cannot place is reported again at each stage it falls through. In CHARACTER
// UTF8 the word is first no SET, then no semicolon, then no start of a declaration, which makes
// three messages. BLOB SEGMENT 80 goes back to SEGMENT after the missing SIZE, so SEGMENT and 80
// are both reported as strays. The variable still keeps its type in these cases. VARCHAR without a
// length is stored with 0, and that 0 is then refused as well, hence its two messages.
INSTANTIATE_TEST_SUITE_P(
    Types, IBDebugDeclarations,
    ::testing::Values(
        DeclCase{"Integer", kD3, "INTEGER", "INTEGER", dtInt32, 0, 0, {}},
        DeclCase{"Int", kD3, "int", "INT", dtInt32, 0, 0, {}},
        DeclCase{"Smallint", kD3, "SMALLINT", "SMALLINT", dtInt16, 0, 0, {}},
        DeclCase{"Date", kD3, "DATE", "DATE", dtDate, 0, 0, {}},
        DeclCase{"Timestamp", kD3, "TIMESTAMP", "TIMESTAMP", dtDateTime, 0, 0, {}},
        DeclCase{"Time", kD3, "TIME", "TIME", dtTime, 0, 0, {}},
        DeclCase{"Float", kD3, "FLOAT", "FLOAT", dtFloat32, 0, 0, {}},
        DeclCase{"DoublePrecision", kD3, "DOUBLE PRECISION", "DOUBLE PRECISION", dtDouble, 0, 0, {}},
        DeclCase{"BooleanUnderFeature2", kD3, "BOOLEAN", "BOOLEAN", dtBoolean, 0, 0, {}},
        DeclCase{"BooleanWithoutFeature2", NoFeature2(), "BOOLEAN", nullptr, dtUnknown, 0, 0,
                 {"1:E:Datatype expected but 'BOOLEAN' found."}},
        DeclCase{"BigintOnAFirebirdServer", Firebird(), "BIGINT", "BIGINT", dtInt64, 0, 0, {}},
        DeclCase{"BigintOnInterBase", kD3, "BIGINT", nullptr, dtUnknown, 0, 0, {"1:E:Datatype expected but 'BIGINT' found."}},
        DeclCase{"DoubleAlone", kD3, "DOUBLE", nullptr, dtUnknown, 0, 0, {"1:E:Datatype expected but 'DOUBLE' found."}},
        DeclCase{"UnknownType", kD3, "BIGNUM", nullptr, dtUnknown, 0, 0, {"1:E:Datatype expected but 'BIGNUM' found."}},
        DeclCase{"CharWithoutLength", kD3, "CHAR", "CHAR(1)", dtChar, 1, 0, {}},
        DeclCase{"CharWithLength", kD3, "CHAR(10)", "CHAR(10)", dtChar, 10, 0, {}},
        DeclCase{"CharOfLengthZero", kD3, "CHAR(0)", "CHAR(0)", dtChar, 0, 0,
                 {"1:E:Length specifier of \"0\" is illegal in this context."}},
        DeclCase{"VarcharWithoutLength", kD3, "VARCHAR", "VARCHAR(0)", dtVarChar, 0, 0,
                 {"1:E:Length specifier expected but ';' found.", "1:E:Length specifier of \"0\" is illegal in this context."}},
        DeclCase{"VarcharWithCharacterSet", kD3, "VARCHAR(20) CHARACTER SET UTF8", "VARCHAR(20)", dtVarChar, 20, 0, {}},
        DeclCase{"CharacterWithoutSet", kD3, "VARCHAR(20) CHARACTER UTF8", "VARCHAR(20)", dtVarChar, 20, 0,
                 {"1:E:SET expected but 'UTF8' found.", "1:E:; expected but 'UTF8' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but 'UTF8' found."}},
        DeclCase{"CharacterSetWithoutName", kD3, "VARCHAR(20) CHARACTER SET", "VARCHAR(20)", dtVarChar, 20, 0,
                 {"1:E:Characterset name expected but ';' found."}},
        DeclCase{"NumericDialect3", kD3, "NUMERIC", "NUMERIC(9,0)", dtNumeric, 9, 0, {}},
        DeclCase{"NumericDialect1", Dialect1(), "NUMERIC", "NUMERIC(4,0)", dtNumeric, 4, 0, {}},
        DeclCase{"DecimalDialect1", Dialect1(), "DECIMAL", "DECIMAL(4,0)", dtDecimal, 4, 0, {}},
        DeclCase{"NumericWithScale", kD3, "NUMERIC(15,2)", "NUMERIC(15,2)", dtNumeric, 15, 2, {}},
        DeclCase{"DecimalWithPrecision", kD3, "DECIMAL(5)", "DECIMAL(5,0)", dtDecimal, 5, 0, {}},
        DeclCase{"Blob", kD3, "BLOB", "", dtBLOB, 0, 0, {}},
        DeclCase{"BlobSubType", kD3, "BLOB SUB_TYPE TEXT", "", dtBLOB, 0, 0, {}},
        DeclCase{"BlobNegativeSubTypeAndSegment", kD3, "BLOB SUB_TYPE -1 SEGMENT SIZE 80", "", dtBLOB, 0, 0, {}},
        DeclCase{"BlobSubTypeMissing", kD3, "BLOB SUB_TYPE", "", dtBLOB, 0, 0, {"1:E:BLOB subtype expected but ';' found."}},
        DeclCase{"BlobSegmentSize", kD3, "BLOB SEGMENT SIZE 80", "", dtBLOB, 0, 0, {}},
        DeclCase{"BlobSegmentWithoutSize", kD3, "BLOB SEGMENT 80", "", dtBLOB, 0, 0,
                 {"1:E:SIZE expected but '80' found.", "1:E:; expected but 'SEGMENT' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but 'SEGMENT' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but '80' found."}},
        DeclCase{"BlobLength", kD3, "BLOB(80)", "", dtBLOB, 0, 0, {}},
        DeclCase{"BlobLengthAndSubType", kD3, "BLOB(80, 1)", "", dtBLOB, 0, 0, {}},
        DeclCase{"BlobBadParentheses", kD3, "BLOB(80 1)", "", dtBLOB, 0, 0,
                 {"1:E:segment length and subtype expected but '1' found.", "1:E:; expected but '(' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but '(' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but '80' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but '1' found.",
                  "1:E:DECLARE VARIABLE or BEGIN expected but ')' found."}}),
    [](const ::testing::TestParamInfo<DeclCase>& info) { return std::string(info.param.name); });

TEST(IBDebugDeclarationLoop, RedeclarationsMissingSemicolonsAndStrayWords) {
    Parsed p;
    // The parameter must exist before the parse, or p_in would be a new variable and no
    // redeclaration. The pointer is kept to read the use count afterwards.
    TDebugVariable* in = Param(p.proc.get(), "P_IN", vtInputParam, dtInt32, "INTEGER");
    p.Parse(QStringLiteral("DECLARE VARIABLE A INTEGER;\n"
                           "DECLARE VARIABLE a INTEGER;\n"
                           "DECLARE VARIABLE p_in INTEGER\n"
                           "FOO;\n"
                           "BEGIN\n"
                           "  A = P_IN;\n"
                           "END"));
    // The messages quote the name as the source spells it, 'a' and 'p_in', and not as it was first
    // declared.
    EXPECT_EQ(Problems(p.proc.get()),
              QStringList({"2:E:Identifier redeclared: 'a', name is already in use as a parameter or variable name.",
                           "3:E:Identifier redeclared: 'p_in', name is already in use as a parameter or variable name.",
                           "4:E:; expected but 'FOO' found.", "4:E:DECLARE VARIABLE or BEGIN expected but 'FOO' found."}));
    // A redeclaration does not count as a use: the parameter is used once, by the assignment
    EXPECT_EQ(in->UseCount, 1);
}

// ---------------------------------------------------------------------------------------------
// Statements and their messages

struct MsgCase {
    const char* name;
    Config config;
    // The complete body, declarations included, unlike the bodies of the tree cases further down,
    // which are wrapped in a frame.
    const char* source;
    // Hints of level M count here too, so a case that declares a variable must also use it or list
    // the hint. "-" stands in for the line where a message has none, as with parameters or an
    // empty body.
    QStringList messages;  // every message, "line:level:text"
};

void PrintTo(const MsgCase& c, std::ostream* os) { *os << c.name; }

class IBDebugMessages : public ::testing::TestWithParam<MsgCase> {};

// Compares the full list in order, so a follow-up message caused by poor recovery after the first
// error fails the case just as a missing one does.
TEST_P(IBDebugMessages, ReportsWhatIsWrong) {
    const MsgCase& c = GetParam();
    Parsed p(c.config);
    // Gives the bodies a variable they can assign without a declaration. As an output parameter it
    // also keeps SUSPEND from drawing its warning, which is why SuspendWithoutOutputs expects no
    // message.
    Param(p.proc.get(), "R", vtOutputParam, dtInt32, "INTEGER");
    p.Parse(QString::fromUtf8(c.source));
    QStringList lines = MessageLines(p.proc.get());
    // Cases that do not touch R end with this hint and others do not. removeAll() accepts both, so
    // the table need not mention it.
    lines.removeAll(QStringLiteral("-:M:Output parameter 'R' is declared but never used."));
    EXPECT_EQ(lines, c.messages);
}

// After a bad code in a WHEN the handler is still parsed, so such cases have one message. An
// unknown command is skipped word by word instead: without savepoint support, ROLLBACK TO
// SAVEPOINT sp1 gives four messages, one for each word. The parser itself does not know line
// comments. In "-- set; go" both dashes and both words are unknown commands, and the semicolon
// between them passes without a message. Exception, procedure and savepoint names match in any
// case.
INSTANTIATE_TEST_SUITE_P(
    Statements, IBDebugMessages,
    ::testing::Values(
        MsgCase{"CleanBody", kD3, "DECLARE VARIABLE A INTEGER;\nBEGIN\n  A = 1;\n  R = A;\n  SUSPEND;\nEND", {}},
        MsgCase{"UnknownCommand", kD3, "BEGIN\n  FOO;\nEND", {"2:E:Unknown command 'FOO'."}},
        MsgCase{"SemicolonAfterEnd", kD3, "BEGIN\n  BEGIN\n  END;\nEND", {"3:E:';' not allowed after 'END'."}},
        MsgCase{"SemicolonAfterBegin", kD3, "BEGIN\n  BEGIN;\n  END\nEND", {"2:E:';' not allowed after 'BEGIN'."}},
        MsgCase{"AssignmentToUndeclared", kD3, "BEGIN\n  X = 1;\nEND", {"2:E:Undeclared identifier: 'X'"}},
        MsgCase{"AssignmentWithoutExpression", kD3, "BEGIN\n  R = ;\nEND", {"2:E:Expression expected but ';' found."}},
        MsgCase{"ExceptionUnknown", kD3, "BEGIN\n  EXCEPTION E_NONE;\nEND",
                {"2:E:Exception 'E_NONE' not defined in database."}},
        MsgCase{"ExceptionWithoutName", kD3, "BEGIN\n  EXCEPTION;\nEND", {"2:E:Exception name expected but ';' found."}},
        MsgCase{"ExceptionKnownInOtherCase", kD3, "BEGIN\n  EXCEPTION e_known;\nEND", {}},
        MsgCase{"ProcedureUnknown", kD3, "BEGIN\n  EXECUTE PROCEDURE P_NONE;\nEND",
                {"2:E:Stored Procedure 'P_NONE' not defined in database."}},
        MsgCase{"ProcedureKnownInOtherCase", kD3, "BEGIN\n  EXECUTE PROCEDURE p_known;\nEND", {}},
        MsgCase{"GdscodeNumber", kD3, "BEGIN\n  R = 1;\n  WHEN GDSCODE 335544345 DO R = 2;\nEND",
                {"3:E:GDSCODE name expected but '335544345' found."}},
        MsgCase{"GdscodeUnknownName", kD3, "BEGIN\n  R = 1;\n  WHEN GDSCODE no_such_code DO R = 2;\nEND",
                {"3:E:Valid GDSCODE name expected but 'no_such_code' found."}},
        MsgCase{"SqlcodeNotANumber", kD3, "BEGIN\n  R = 1;\n  WHEN SQLCODE x DO R = 2;\nEND",
                {"3:E:Integer value expected but 'x' found."}},
        MsgCase{"WhenWithoutKind", kD3, "BEGIN\n  R = 1;\n  WHEN FOO DO R = 2;\nEND",
                {"3:E:ANY, SQLCODE, GDSCODE or EXCEPTION expected but 'FOO' found."}},
        MsgCase{"WhenWithoutDo", kD3, "BEGIN\n  R = 1;\n  WHEN ANY R = 2;\nEND", {"3:E:DO expected but ';' found."}},
        MsgCase{"WhenNotLast", kD3, "BEGIN\n  WHEN ANY DO R = 2;\n  R = 1;\nEND", {"3:E:END or WHEN expected but 'R' found."}},
        MsgCase{"ElseWithoutIf", kD3, "BEGIN\n  ELSE R = 1;\nEND", {"2:E:ELSE found without corresponding IF...THEN"}},
        MsgCase{"IfWithoutParenthesis", kD3, "BEGIN\n  IF R = 1 THEN R = 2;\nEND", {"2:E:( expected but 'R' found."}},
        MsgCase{"SelectWithoutItems", kD3, "BEGIN\n  SELECT FROM T INTO :R;\nEND", {"2:E:SELECT-items expected but 'FROM' found."}},
        MsgCase{"SelectWithoutInto", kD3, "BEGIN\n  SELECT A FROM T;\nEND", {"2:E:INTO expected but ';' found."}},
        MsgCase{"SelectIntoUndeclared", kD3, "BEGIN\n  SELECT A FROM T INTO :X;\nEND", {"2:E:Undeclared identifier: 'X'"}},
        MsgCase{"SelectIntoEmptyItem", kD3, "BEGIN\n  SELECT A, B FROM T INTO :R, ;\nEND",
                {"2:E:Identifier expected but ';' found."}},
        MsgCase{"SelectIntoNoComma", kD3, "BEGIN\n  SELECT A, B FROM T INTO :R :R;\nEND",
                {"2:E:',' or ';' expected but ':' found."}},
        MsgCase{"SelectStar", kD3, "BEGIN\n  SELECT * FROM T INTO :R;\nEND",
                {"2:W:Usage of 'SELECT *' not recommended - column list might change."}},
        MsgCase{"ForSelectWithoutIntoVariables", kD3, "BEGIN\n  FOR SELECT A FROM T INTO DO R = 1;\nEND",
                {"2:E:INTO variables expected but 'DO' found."}},
        MsgCase{"ForSelectNoDo", kD3, "BEGIN\n  FOR SELECT A FROM T INTO :R R = 1;\nEND", {"2:E:DO expected but 'R' found."}},
        MsgCase{"ForWithoutSelect", kD3, "BEGIN\n  FOR A FROM T INTO :R DO R = 1;\nEND", {"2:E:SELECT expected but 'A' found."}},
        MsgCase{"SuspendWithoutOutputs", kD3, "BEGIN\n  SUSPEND;\nEND", {}},
        MsgCase{"ExitWithoutSemicolon", kD3, "BEGIN\n  EXIT\nEND", {"3:E:; expected but 'END' found."}},
        MsgCase{"ReturningValuesComma", kD3, "BEGIN\n  EXECUTE PROCEDURE P_KNOWN RETURNING_VALUES , :R;\nEND",
                {"2:E:Identifier expected but '','' found."}},
        MsgCase{"ReturningValuesUndeclared", kD3, "BEGIN\n  EXECUTE PROCEDURE P_KNOWN RETURNING_VALUES :X;\nEND",
                {"2:E:Undeclared identifier: 'X'"}},
        MsgCase{"ColonOutsideSql", kD3, "BEGIN\n  R = :R;\nEND",
                {"2:W:Usage of ':' not recommended outside an SQL statement."}},
        MsgCase{"SavepointsKnown", kD3,
                "BEGIN\n  SAVEPOINT sp1;\n  RELEASE SAVEPOINT SP1;\n  ROLLBACK TO SAVEPOINT Sp1;\n  ROLLBACK WORK TO SAVEPOINT sp1;\nEND", {}},
        MsgCase{"ReleaseBeforeSavepoint", kD3, "BEGIN\n  RELEASE SAVEPOINT sp1;\n  SAVEPOINT sp1;\nEND",
                {"2:E:Savepoint 'sp1' not (yet) defined with \"SAVEPOINT sp1\"."}},
        MsgCase{"ReleaseWithoutName", kD3, "BEGIN\n  RELEASE SAVEPOINT;\nEND", {"2:E:Savepoint name expected but ';' found."}},
        MsgCase{"ReleaseWithoutSavepoint", kD3, "BEGIN\n  RELEASE sp1;\nEND",
                {"2:E:SAVEPOINT expected but 'sp1' found.", "2:E:Unknown command 'sp1'."}},
        MsgCase{"RollbackWithoutTo", kD3, "BEGIN\n  ROLLBACK sp1;\nEND",
                {"2:E:WORK or TO expected but 'sp1' found.", "2:E:Unknown command 'sp1'."}},
        MsgCase{"RollbackWorkWithoutTo", kD3, "BEGIN\n  ROLLBACK WORK SAVEPOINT sp1;\nEND",
                {"2:E:TO expected but 'SAVEPOINT' found."}},
        MsgCase{"SavepointsWithoutFeature3", NoFeature3(), "BEGIN\n  SAVEPOINT sp1;\nEND",
                {"2:E:Unknown command 'SAVEPOINT'.", "2:E:Unknown command 'sp1'."}},
        MsgCase{"SavepointsOnFirebird", Firebird(),
                "BEGIN\n  SAVEPOINT sp1;\n  RELEASE SAVEPOINT sp1;\n  ROLLBACK TO SAVEPOINT sp1;\nEND",
                {"2:E:Unknown command 'SAVEPOINT'.", "2:E:Unknown command 'sp1'.", "3:E:Unknown command 'RELEASE'.",
                 "3:E:Unknown command 'SAVEPOINT'.", "3:E:Unknown command 'sp1'.", "4:E:Unknown command 'ROLLBACK'.",
                 "4:E:Unknown command 'TO'.", "4:E:Unknown command 'SAVEPOINT'.", "4:E:Unknown command 'sp1'."}},
        // Cut off, empty, or with a comment the splitter does not know
        MsgCase{"EmptyBody", kD3, "", {"-:E:Unexpected end of file."}},
        MsgCase{"OnlyDeclarations", kD3, "DECLARE VARIABLE A INTEGER;",
                {"1:E:Unexpected end of file.", "1:M:Variable 'A' is declared but never used."}},
        MsgCase{"DeclarationCutOff", kD3, "DECLARE VARIABLE A", {"1:E:Unexpected end of file."}},
        MsgCase{"CutInAssignment", kD3, "BEGIN\n  R = 1", {"2:E:Unexpected end of file."}},
        MsgCase{"CutAfterThen", kD3, "BEGIN\n  IF (R = 1) THEN", {"2:E:Unexpected end of file."}},
        MsgCase{"CutInCondition", kD3, "BEGIN\n  WHILE (R < 1", {"2:E:Unexpected end of file."}},
        MsgCase{"CutInInsert", kD3, "BEGIN\n  INSERT INTO T VALUES (1)", {"2:E:Unexpected end of file."}},
        MsgCase{"CutInSelect", kD3, "BEGIN\n  SELECT A FROM", {"2:E:Table, View or Procedure expected but 'end of file' found.",
                                                          "2:E:Unexpected end of file."}},
        MsgCase{"CutBeforeFrom", kD3, "BEGIN\n  SELECT A, B", {"2:E:FROM expected but 'B' found."}},
        MsgCase{"CutInCall", kD3, "BEGIN\n  EXECUTE PROCEDURE P_KNOWN 1, 2", {"2:E:Unexpected end of file."}},
        MsgCase{"CutInWhen", kD3, "BEGIN\n  R = 1;\n  WHEN SQLCODE", {"3:E:Unexpected end of file."}},
        MsgCase{"MissingFinalEnd", kD3, "BEGIN\n  R = 1;", {"2:E:Unexpected end of file."}},
        MsgCase{"LineCommentWithSemicolon", kD3, "BEGIN\n  -- set; go\n  R = 1;\nEND",
                {"2:E:Unknown command '-'.", "2:E:Unknown command '-'.", "2:E:Unknown command 'set'.",
                 "2:E:Unknown command 'go'."}}),
    [](const ::testing::TestParamInfo<MsgCase>& info) { return std::string(info.param.name); });

// Pins the limit for the statement loop. X0 to X25 give 26 errors, then one warning takes the
// place of the remaining four, so 27 messages are left.
TEST(IBDebugParser, ThirtyUnknownCommandsStopAfterTheTwentySixthMessage) {
    Parsed p;
    QString source = QStringLiteral("BEGIN\n");
    for (int i = 0; i < 30; ++i) source += QStringLiteral("  X%1\n").arg(i);
    source += QStringLiteral("END");
    p.Parse(source);
    const QStringList lines = MessageLines(p.proc.get());
    // Must be an ASSERT, since the index accesses below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[25], QStringLiteral("27:E:Unknown command 'X25'."));
    // The warning carries the last line of the source, not that of the last error: BEGIN, 30 words
    // and END make 32 lines.
    EXPECT_EQ(lines[26], QStringLiteral("32:W:Too many errors - aborting."));
    // Stopped() tells an aborted parse from a completed one. The word soup test accepts it as a
    // reason for a block that is still open.
    EXPECT_TRUE(p.proc->Stopped());
}

TEST(IBDebugParser, ABodyOfStrayWordsStopsAfterTheTwentySixthMessage) {
    Parsed p;
    QString source;
    for (int i = 0; i < 40; ++i) source += QStringLiteral("W%1\n").arg(i);
    p.Parse(source);
    const QStringList lines = MessageLines(p.proc.get());
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[25], QStringLiteral("26:E:DECLARE VARIABLE or BEGIN expected but 'W25' found."));
    EXPECT_EQ(lines[26], QStringLiteral("40:W:Too many errors - aborting."));
}

// Each name has one usage pattern: UNUSED is neither set nor read, ONLY_SET is set, ONLY_READ is
// read, and BOTH is set and then read by the UPDATE, which leaves it without a message.
TEST(IBDebugParser, ReportsVariablesUnusedUnreadAndUninitialised) {
    Parsed p;
    Param(p.proc.get(), "P_IN", vtInputParam, dtInt32, "INTEGER");
    Param(p.proc.get(), "P_OUT", vtOutputParam, dtInt32, "INTEGER");
    p.Parse(QStringLiteral("DECLARE VARIABLE UNUSED INTEGER;\n"
                           "DECLARE VARIABLE ONLY_SET INTEGER;\n"
                           "DECLARE VARIABLE ONLY_READ INTEGER;\n"
                           "DECLARE VARIABLE BOTH INTEGER;\n"
                           "BEGIN\n"
                           "  ONLY_SET = 1;\n"
                           "  BOTH = ONLY_READ;\n"
                           "  UPDATE T SET A = :BOTH;\n"
                           "END"));
    // The order is part of the check: parameters come first and have no line, then the variables
    // in the order of their declaration, each with its declaring line.
    EXPECT_EQ(MessageLines(p.proc.get()),
              QStringList({"-:M:Input parameter 'P_IN' is declared but never used.",
                           "-:M:Output parameter 'P_OUT' is declared but never used.",
                           "1:M:Variable 'UNUSED' is declared but never used.",
                           "2:M:Value assigned to 'ONLY_SET' never used.",
                           "3:W:Variable 'ONLY_READ' used but never initialized."}));
    // Counted from 0: END is the ninth line of the source.
    EXPECT_EQ(p.proc->EndLine, 8);
    // A null container means that the final END has closed the outermost block. It would still
    // point to a block if the body were cut off inside one.
    EXPECT_EQ(p.proc->CurrentContainer(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Trees

struct TreeCase {
    const char* name;
    const char* body;  // between BEGIN and END; A, B, C and S are declared
    // One entry for each statement, indented by two blanks per level, with its expression between
    // bars. Conditions start with "?" and variables used as values get a colon, so IF (A = 1)
    // reads ?( :A = 1 ). Calls, selects and handlers add their lists behind the bars.
    QStringList tree;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class IBDebugTrees : public ::testing::TestWithParam<TreeCase> {};

// Messages are not compared here, so a body with an error can still have its tree checked, as in
// ForWithoutSelectStillHasItsBody, where the missing SELECT is put back into the statement text.
TEST_P(IBDebugTrees, BuildsTheStatementTree) {
    const TreeCase& c = GetParam();
    Parsed p;
    p.Parse(QStringLiteral("DECLARE VARIABLE A INTEGER;\nDECLARE VARIABLE B INTEGER;\nDECLARE VARIABLE C INTEGER;\n"
                           "DECLARE VARIABLE S VARCHAR(10);\nBEGIN\n%1\nEND")
                .arg(QString::fromUtf8(c.body)));
    // Compared as one flat list, so a statement that ends up under the wrong parent fails through
    // its indentation even when its text is right.
    EXPECT_EQ(Tree(p.proc.get()), c.tree);
    EXPECT_EQ(p.proc->CurrentContainer(), nullptr) << "the final END was not reached";
}

// An ELSE belongs to the nearest open IF: in NestedIfElse C = 4 goes to the inner IF and C = 5 to
// the outer one. Statement text is rebuilt from single tokens, which is why COUNT(*) comes out as
// COUNT (*). INTO is cut from the text and kept as a list. A call loses the parentheses around its
// arguments, and invars names just those arguments that are variables. GDSCODE names are stored as
// numbers, so lock_conflict becomes 335544345.
INSTANTIATE_TEST_SUITE_P(
    Shapes, IBDebugTrees,
    ::testing::Values(
        TreeCase{"NestedIfElse",
                 "IF (A = 1) THEN IF (B = 2) THEN C = 3; ELSE C = 4; ELSE C = 5;\nC = 6;",
                 {"IF |?( :A = 1 )|", "  IF |?( :B = 2 )|", "    SET C |3|", "    SET C |4|", "  SET C |5|", "SET C |6|"}},
        TreeCase{"IfWithBlocks",
                 "IF (A > 1) THEN\nBEGIN\n  B = 1;\n  C = 1;\nEND\nELSE\nBEGIN\n  B = 2;\nEND\nA = B + C;",
                 {"IF |?( :A > 1 )|", "  BLOCK |BEGIN..END BLOCK|", "    SET B |1|", "    SET C |1|",
                  "  BLOCK |BEGIN..END BLOCK|", "    SET B |2|", "SET A |:B + :C|"}},
        TreeCase{"IfWithoutElseThenSuspend", "IF (A <> 1) THEN SUSPEND;\nB = A;",
                 {"IF |?( :A <> 1 )|", "  SUSPEND |SUSPEND;|", "SET B |:A|"}},
        TreeCase{"WhileLoop", "WHILE (A < 10) DO\nBEGIN\n  A = A + 1;\nEND\nB = A;",
                 {"WHILE |?( :A < 10 )|", "  BLOCK |BEGIN..END BLOCK|", "    SET A |:A + 1|", "SET B |:A|"}},
        TreeCase{"WhileWithSingleStatement", "WHILE (A < 10) DO A = A + 1;\nB = A;",
                 {"WHILE |?( :A < 10 )|", "  SET A |:A + 1|", "SET B |:A|"}},
        TreeCase{"ForSelect",
                 "FOR SELECT ID, T.NAME FROM T WHERE ID > :C INTO :A, S DO\nBEGIN\n  B = A;\nEND",
                 {"FOR |SELECT ID, T.NAME FROM T WHERE ID > :C| into=[A,S]", "  BLOCK |BEGIN..END BLOCK|", "    SET B |:A|"}},
        TreeCase{"ForWithoutSelectStillHasItsBody", "FOR A FROM T INTO :B DO C = B;",
                 {"FOR |SELECT A FROM T| into=[B]", "  SET C |:B|"}},
        TreeCase{"SelectInto", "SELECT COUNT(*), MAX(NAME) FROM T WHERE ID <= :A INTO :B, :S;",
                 {"SELECT |SELECT COUNT (*), MAX (NAME) FROM T WHERE ID <= :A| into=[B,S]"}},
        TreeCase{"ExecuteProcedureOuterParenthesesDropped",
                 "EXECUTE PROCEDURE P_KNOWN (1, :A, 'x') RETURNING_VALUES (:B, :C);",
                 {"CALL |P_KNOWN| in=[1,A,'x'] invars=[A] out=[B,C]"}},
        TreeCase{"ExecuteProcedureWithoutParentheses", "EXECUTE PROCEDURE P_KNOWN A, 2 RETURNING_VALUES :B;",
                 {"CALL |P_KNOWN| in=[A,2] invars=[A] out=[B]"}},
        TreeCase{"WhenHandlers",
                 "A = 1;\nWHEN ANY DO B = 1;\nWHEN SQLCODE -803 DO B = 2;\nWHEN GDSCODE lock_conflict, GDSCODE DEADLOCK DO B = 3;\n"
                 "WHEN EXCEPTION E_KNOWN, EXCEPTION E_OTHER DO\nBEGIN\n  B = 4;\nEND",
                 {"SET A |1|", "WHEN |EXCEPTION HANDLER| any=1 sql=[] gds=[] exc=[]", "  SET B |1|",
                  "WHEN |EXCEPTION HANDLER| any=0 sql=[-803] gds=[] exc=[]", "  SET B |2|",
                  "WHEN |EXCEPTION HANDLER| any=0 sql=[] gds=[335544345,335544336] exc=[]", "  SET B |3|",
                  "WHEN |EXCEPTION HANDLER| any=0 sql=[] gds=[] exc=[E_KNOWN,E_OTHER]", "  BLOCK |BEGIN..END BLOCK|",
                  "    SET B |4|"}},
        TreeCase{"RaiseAndPostEvent", "EXCEPTION E_KNOWN;\nPOST_EVENT 'done' || S;\nEXIT;",
                 {"RAISE |E_KNOWN| msg=known message", "POST |'done' || :S|", "EXIT |EXIT|"}},
        TreeCase{"JoiningInDml",
                 "UPDATE T SET NAME = :S || 'x', N = N + 1 WHERE T.ID <> :A AND B != 2 AND C >= F(1, 2);",
                 {"UPDATE |UPDATE T SET NAME = :S || 'x', N = N + 1 WHERE T.ID <> :A AND B ! = 2 AND C >= F (1, 2)|"}},
        TreeCase{"JoiningInSelect", "SELECT A FROM T WHERE B != :C AND D <= 2 INTO :A;",
                 {"SELECT |SELECT A FROM T WHERE B != :C AND D <= 2| into=[A]"}},
        TreeCase{"InsertAndDelete", "INSERT INTO T (ID, NAME) VALUES (:A, :S);\nDELETE FROM T WHERE ID = :B;",
                 {"INSERT |INSERT INTO T (ID, NAME) VALUES (:A, :S)|", "DELETE |DELETE FROM T WHERE ID = :B|"}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

// The two forms mark different words: a plain SELECT is marked at the keyword, a FOR SELECT at the
// star. The star is put on a line of its own so that the line number alone can tell them apart.
TEST(IBDebugParser, SelectStarWarnsAtSelectOrAtTheStarOfAForSelect) {
    Parsed p;
    Param(p.proc.get(), "R", vtOutputParam, dtInt32, "INTEGER");
    p.Parse(QStringLiteral("BEGIN\n  SELECT * FROM T INTO :R;\n  FOR SELECT\n    * FROM T INTO :R DO SUSPEND;\nEND"));
    // Makes sure both warnings exist before they are fetched by index.
    ASSERT_EQ(Problems(p.proc.get()).size(), 2);
    EXPECT_EQ(p.proc->Messages.Info(0)->Line, 1);
    // The offset counts from the start of the whole source and not of the line: five letters of
    // BEGIN, one line break and two blanks put SELECT at 8.
    EXPECT_EQ(p.proc->Messages.Info(0)->StartPos, 8);  // SELECT
    EXPECT_EQ(p.proc->Messages.Info(1)->Line, 3);      // "*"
    EXPECT_EQ(p.proc->MessageLevel(1), mlWarning);
}

// A host variable inside SQL text has to count as a read. Otherwise A and B would both end with
// "Value assigned to ... never used", as ONLY_SET does in the test on unused variables.
TEST(IBDebugParser, VariablesReadInSqlAreNoLongerUnread) {
    Parsed p;
    p.Parse(QStringLiteral("DECLARE VARIABLE A INTEGER;\nDECLARE VARIABLE B INTEGER;\nBEGIN\n  A = 1;\n  B = 2;\n"
                           "  INSERT INTO T (X) VALUES (:A);\n  SELECT X FROM T WHERE Y = :B INTO :A;\nEND"));
    // A is read by the INSERT, B by the SELECT; filling A again by SELECT ... INTO is no new value
    EXPECT_EQ(MessageLines(p.proc.get()), QStringList());
}

// RELEASE stands before SAVEPOINT on purpose. If the name survived Reset(), the second run would
// already know it and the expected error would be missing.
TEST(IBDebugParser, ResetForgetsTheSavepointsOfTheLastParse) {
    Parsed p;
    const QString source = QStringLiteral("BEGIN\n  RELEASE SAVEPOINT sp;\n  SAVEPOINT sp;\nEND");
    for (int run = 0; run < 2; ++run) {
        // Needed between two parses of one object, since Parse() does not clear what the previous
        // run has collected.
        p.proc->Reset();
        p.Parse(source);
        EXPECT_EQ(Problems(p.proc.get()), QStringList({"2:E:Savepoint 'sp' not (yet) defined with \"SAVEPOINT sp\"."}))
            << "run " << run;
        // Names are collected in upper case, which lets sp1, SP1 and Sp1 mean the same savepoint.
        // The message still quotes the spelling of the source.
        EXPECT_EQ(p.proc->SavepointNames(), QStringList({"SP"}));
        EXPECT_FALSE(p.proc->Stopped());
    }
}

// Bodies of random words of the language: every parse ends, with its messages, and raises nothing
TEST(IBDebugParser, RandomWordSoupNeverRaisesOrHangs) {
    // Mostly real keywords, so that random bodies get deep into the statement rules. Openers
    // without closers and both comment marks are included because they lead to early ends of
    // input.
    const char* const words[] = {"BEGIN", "END", ";", "IF", "(", ")", "THEN", "ELSE", "WHILE", "DO", "FOR", "SELECT",
                                 "FROM", "INTO", ":", ",", "A", "B", "=", "1", "'x'", "EXECUTE", "PROCEDURE",
                                 "P_KNOWN", "RETURNING_VALUES", "WHEN", "ANY", "SQLCODE", "-", "GDSCODE", "deadlock",
                                 "EXCEPTION", "E_KNOWN", "INSERT", "UPDATE", "DELETE", "SUSPEND", "EXIT", "POST_EVENT",
                                 "SAVEPOINT", "RELEASE", "ROLLBACK", "TO", "WORK", "DECLARE", "VARIABLE", "INTEGER",
                                 "VARCHAR", "BLOB", "SUB_TYPE", "CHARACTER", "SET", "*", "<", ">", "|", "/*", "*/", "--"};
    const int n = int(std::size(words));
    // A fixed seed, so a failing round comes back in the next run and can be debugged.
    uint32_t seed = 38;
    auto next = [&seed] {
        // A linear congruential step; unsigned overflow wraps by definition and is wanted here.
        // The low bits of such a generator repeat quickly, so the upper ones are returned, as a
        // value from 0 to 32767.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    // Each round has a fresh schema and procedure, so nothing left by an earlier body can
    // influence a later one.
    for (int round = 0; round < 3000; ++round) {
        Parsed p;
        Param(p.proc.get(), "R", vtOutputParam, dtInt32, "INTEGER");
        // Odd rounds start inside a valid block, which lets the random words reach the statement
        // rules. Even rounds start from nothing and mostly exercise the declaration loop, which
        // needs a BEGIN to get further.
        QString source = round % 2 ? QStringLiteral("DECLARE VARIABLE A INTEGER; DECLARE VARIABLE B INTEGER; BEGIN ")
                                   : QString();
        // 0 to 59 words, so an even round may also parse an empty source.
        const int length = int(next() % 60);
        for (int i = 0; i < length; ++i) source += QLatin1String(words[next() % n]) + (next() % 5 ? QStringLiteral(" ") : QStringLiteral("\n"));
        p.proc->Reset();
        // ASSERT ends the test at the first exception, and the body is printed so that it can be
        // turned into a case of its own. A parser that loops shows up as a test that does not
        // finish.
        ASSERT_NO_THROW(p.Parse(source)) << source.toStdString();
        // The rule being kept: a parse either closes the outermost block, gives up as stopped, or
        // leaves at least one message. An unfinished body must not look like a valid one.
        EXPECT_TRUE(p.proc->CurrentContainer() == nullptr || p.proc->Stopped() || !p.proc->Messages.IsEmpty())
            << "a body without its final END passed silently: " << source.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// The syntax checker

TEST(IBProcSyntaxChecker, ChecksTheProcedureWithItsParametersAndLineComments) {
    // Declared ahead of proc, which is given its address, so that it is destroyed after proc.
    TIBTestSchema schema;
    // Both comment styles hold a semicolon and loose words. The parser alone would report those
    // words as unknown commands, so the single expected error also shows that the checker deals
    // with line comments before parsing.
    auto proc = ibrout::Procedure(&schema, QStringLiteral("P"),
                                  QStringLiteral("DECLARE VARIABLE A INTEGER; -- the counter; one\n"
                                                 "BEGIN\n"
                                                 "  A = P_IN; // copy; it\n"
                                                 "  R = A;\n"
                                                 "  SUSPEND;\n"
                                                 "  FOO;\n"
                                                 "END"));
    proc->Loading();
    // P_IN and R exist only as parameters of the stored procedure. The checker has to pass them on
    // to its parser, or A = P_IN and R = A would be reported as undeclared.
    ibrout::AddParam(proc.get(), {"P_IN", rptIn, dtInt32, 0});
    ibrout::AddParam(proc.get(), {"R", rptOut, dtInt32, 0});
    proc->Loaded();

    IPtr<TProcSyntaxChecker> checker(new TProcSyntaxChecker(proc.get()));
    // Creating the checker must not parse yet; messages come with PerformSyntaxCheck().
    EXPECT_EQ(checker->GetMessageCount(), 0);
    // The second run shows that a check starts afresh: messages kept from the first run would
    // raise the count to 2.
    for (int run = 0; run < 2; ++run) {
        checker->PerformSyntaxCheck();
        ASSERT_EQ(checker->GetMessageCount(), 1) << "run " << run << ": "
                                                 << MessageLines(checker->Parser()).join(QLatin1Char('|')).toStdString();
        // Here the text comes alone, without the line and level that MessageLines() puts in front
        // of it.
        EXPECT_EQ(checker->GetMessage(0), QStringLiteral("Unknown command 'FOO'."));
        EXPECT_EQ(checker->GetSourceInfo(0)->Line, 5);
        ASSERT_EQ(checker->GetMessages()->Count(), 1);
        EXPECT_EQ(checker->GetMessages()->Level(0), mlError);
        // The argument is a set of levels. The next line asks for warnings alone and must get
        // false, so the answer has to depend on the levels asked for.
        EXPECT_TRUE(checker->GetHasMessages({mlError}));
        EXPECT_FALSE(checker->GetHasMessages({mlWarning}));
    }
    // Made from the same raw pointer, so both holders refer to one object, and the interface must
    // report the message of the last check.
    IPtr<IKLR_SyntaxChecker> asInterface(checker.get());
    EXPECT_EQ(asInterface->GetMessageCount(), 1);
}

// A parameter named like a keyword is kept delimited and read unquoted in the body
TEST(IBProcSyntaxChecker, AKeywordNamedParameterReadsUnquoted) {
    auto schema = ibtypes::Schema();
    // The body writes the parameter once in upper and once in lower case, both without quotes, to
    // show that neither is taken for a keyword or an unknown name.
    auto proc = ibrout::Procedure(schema.get(), QStringLiteral("P"), QStringLiteral("BEGIN\n  R = VALUE + value;\n  SUSPEND;\nEND"));
    proc->Loading();
    ibrout::AddParam(proc.get(), {"VALUE", rptIn, dtInt32, 0});
    ibrout::AddParam(proc.get(), {"R", rptOut, dtInt32, 0});
    proc->Loaded();
    // The precondition of this test: the name really is stored with quotes. If it were not, the
    // rest would pass without proving anything.
    ASSERT_EQ(proc->GetInputParameter(0)->GetDelimitedName(), QStringLiteral("\"VALUE\""));
    IPtr<TProcSyntaxChecker> checker(new TProcSyntaxChecker(proc.get()));
    checker->PerformSyntaxCheck();
    EXPECT_EQ(checker->GetMessageCount(), 0) << MessageLines(checker->Parser()).join(QLatin1Char('|')).toStdString();
    const QStringList tree = Tree(checker->Parser());
    ASSERT_FALSE(tree.isEmpty());
    // The colons show that both spellings were resolved to the parameter, while the text keeps the
    // case of the source.
    EXPECT_EQ(tree.first(), QStringLiteral("SET R |:VALUE + :value|"));
}

// ---------------------------------------------------------------------------------------------
// Server exceptions and client evaluation

TEST(IBDebugParser, ExceptionRaisedSetsTheCodesAndTheUserExceptionsName) {
    // A user exception is resolved in two steps: the connection supplies its number as text, and
    // the schema is searched for the exception with that number.
    Parsed p;
    // E_KNOWN with number 7 is already in the schema, so finding E_OTHER requires a match on 12
    // and not just the first entry.
    p.schema.AddException(QStringLiteral("E_OTHER"), 12);
    p.schema.FakeConnection.ExceptionNumber = QStringLiteral("12");
    // The codes arrive as strings and must be readable as numbers through GetProcVar(). 335544517
    // is the code that the status-code table calls except.
    p.proc->ExceptionRaised(dbgtest::TFakeServerError(QStringLiteral("exception 12"), "-836", "335544517"));
    EXPECT_EQ(p.proc->GetProcVar(QStringLiteral("SQLCODE")), -836);
    EXPECT_EQ(p.proc->GetProcVar(QStringLiteral("GDSCODE")), 335544517);
    EXPECT_EQ(p.proc->ExceptionInfo.ExceptionName, QStringLiteral("E_OTHER"));

    // Another error keeps the engine's name; codes that are no numbers read as 0
    p.proc->ExceptionRaised(dbgtest::TFakeServerError(QStringLiteral("lock"), "", "x"));
    EXPECT_EQ(p.proc->GetProcVar(QStringLiteral("SQLCODE")), 0);
    EXPECT_EQ(p.proc->GetProcVar(QStringLiteral("GDSCODE")), 0);
    // The connection still answers 12 at this point, so the name must depend on the error that was
    // raised and not only on the number the connection reports.
    EXPECT_NE(p.proc->ExceptionInfo.ExceptionName, QStringLiteral("E_OTHER"));
}

TEST(IBDebugParser, LiteralsEvaluateOnTheClient) {
    Parsed p;
    p.schema.Connection = nullptr;  // any server evaluation would raise
    // A quoted string comes back unchanged, with its quotes and doubled apostrophe, because no
    // server has read it. A blank expression gives a null value, the same as NULL.
    const struct {
        const char* expression;
        QVariant value;
    } cases[] = {{"NULL", QVariant()}, {"'It''s'", QStringLiteral("'It''s'")}, {"12.5", 12.5}, {" ", QVariant()}};
    for (const auto& c : cases) {
        // Filled beforehand so that an evaluation which forgets to write its result is noticed,
        // above all where a null value is expected. The status starts at -1 for the same reason.
        QVariant value = QStringLiteral("stale");
        int32_t status = -1;
        p.proc->EvalExpression(QString::fromLatin1(c.expression), value, status, dtUnknown);
        EXPECT_EQ(value, c.value) << c.expression;
        EXPECT_EQ(status, 0);
    }
}

// The statements evaluation sends, through the replay library: the two SELECT forms, the blank
// condition, NOW, a date written without quotes, values pasted in; each reply by its column type,
// and the dataset closed after an error too
TEST(IBDebugEvaluation, SendsTheSelectFormsAndReadsTheReplies) {
    // Installed before the connection is requested, so that the connection works on the replay
    // instead of a real client library.
    auto replay = klrreplay::KReplay::Install(ctInterBase);
    // Each entry is a statement behind ">", then its column with a type and its row, or an error.
    // The statement text must match what evaluation sends, spaces included. CURRENT_TIMESTAMP has
    // one entry although it is asked for twice, so a reply can be used again.
    replay->LoadText(QStringLiteral(
        "> select 1 + 2 from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: v integer\nrow: 3\n"
        "> select count( * ) from RDB$DATABASE /* TDebugProcedureIB */ where (1 = 0)\ncolumns: c largeint\nrow: 0\n"
        "> select count( * ) from RDB$DATABASE /* TDebugProcedureIB */ where ( 5 = 1 )\ncolumns: c largeint\nrow: 0\n"
        "> select CURRENT_TIMESTAMP from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: t timestamp\n"
        "row: '2024-05-06 07:08:09'\n"
        "> select cast('03.03.2024' as TIMESTAMP) from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: t timestamp\n"
        "row: '2024-03-03 00:00:00'\n"
        "> select 'It''s' from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: s string(10)\nrow: 'It''s'\n"
        "> select 1 / 0 from RDB$DATABASE /* TDebugProcedureIB */\nerror: Integer divide by zero.\n"
        "> select TRUE from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: b boolean\nrow: true\n"
        "> select CAST ( NULL AS INTEGER ) from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: n integer\nrow: NULL\n"
        "> select 'long' || 'text' from RDB$DATABASE /* TDebugProcedureIB */\ncolumns: m memo\nrow: 'longtext'\n"));
    std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ctInterBase));
    connection->Connect();
    {
        Parsed p;
        // A borrowed pointer: the connection is owned outside this block and therefore outlives p
        // and its schema.
        p.schema.Connection = connection.get();
        TDebugVariable* a = Param(p.proc.get(), "A", vtVariable, dtInt32, "INTEGER");
        // Nothing is parsed in this test, so the value is set directly. The condition on A is then
        // sent as ( 5 = 1 ), with the value in place of the name.
        a->Value = 5;
        TDebugVariable* s = Param(p.proc.get(), "S", vtVariable, dtVarChar, "VARCHAR(10)");
        // The apostrophe has to be doubled when the value is pasted into a statement. It is sent
        // as 'It''s' and read back as It's.
        s->Value = QStringLiteral("It's");
        // Returns the value and checks the status on the way. An exception is not caught here, so
        // the failing division below calls EvalExpression directly.
        auto eval = [&p](const char* expression, TKLR_Datatype datatype = dtUnknown) {
            QVariant value;
            int32_t status = -1;
            p.proc->EvalExpression(QString::fromLatin1(expression), value, status, datatype);
            EXPECT_EQ(status, 0) << expression;
            return value;
        };
        EXPECT_EQ(eval("1 + 2"), QVariant(3.0));
        // A leading "?" marks a condition, which is sent as a count with a WHERE clause, and a
        // count of 0 means it is not met. With nothing behind the mark, (1 = 0) is sent, so a
        // blank condition is false.
        EXPECT_EQ(eval("?").toString(), QStringLiteral("0"));
        EXPECT_EQ(eval("?( A = 1 )").toString(), QStringLiteral("0"));
        EXPECT_EQ(eval("NOW", dtDateTime), QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
        // Quoted or not, NOW must turn into CURRENT_TIMESTAMP when a date and time is asked for,
        // so both calls send the same statement.
        EXPECT_EQ(eval("'NOW'", dtDateTime), QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
        // The date is quoted and cast by the evaluation; sent bare, it would not be a valid SQL
        // literal. The cast goes to TIMESTAMP although dtDate is asked for, hence midnight as the
        // time.
        EXPECT_EQ(eval("03.03.2024", dtDate), QVariant(QDateTime(QDate(2024, 3, 3), QTime(0, 0))));
        EXPECT_EQ(eval("S"), QVariant(QStringLiteral("It's")));
        QVariant value;
        int32_t status = 0;
        // The scripted error must reach the caller as an exception. The evaluations after it show
        // that the procedure can still be used.
        EXPECT_THROW(p.proc->EvalExpression(QStringLiteral("1 / 0"), value, status, dtUnknown), std::exception);
        EXPECT_EQ(eval("TRUE"), QVariant(true));
        // A NULL in a typed column must give an invalid variant and not the number 0.
        EXPECT_FALSE(eval("CAST(NULL AS INTEGER)").isValid());
        // A memo column has to be read as text like a plain string column.
        EXPECT_EQ(eval("'long' || 'text'"), QVariant(QStringLiteral("longtext")));
    }
    // Fixes the number and order of what was sent: eleven evaluations give eleven statements, the
    // failed one included, so nothing is cached or sent twice.
    EXPECT_EQ(replay->Statements(),
              QStringList({"select 1 + 2 from RDB$DATABASE /* TDebugProcedureIB */",
                           "select count( * ) from RDB$DATABASE /* TDebugProcedureIB */ where (1 = 0)",
                           "select count( * ) from RDB$DATABASE /* TDebugProcedureIB */ where ( 5 = 1 )",
                           "select CURRENT_TIMESTAMP from RDB$DATABASE /* TDebugProcedureIB */",
                           "select CURRENT_TIMESTAMP from RDB$DATABASE /* TDebugProcedureIB */",
                           "select cast('03.03.2024' as TIMESTAMP) from RDB$DATABASE /* TDebugProcedureIB */",
                           "select 'It''s' from RDB$DATABASE /* TDebugProcedureIB */",
                           "select 1 / 0 from RDB$DATABASE /* TDebugProcedureIB */",
                           "select TRUE from RDB$DATABASE /* TDebugProcedureIB */",
                           "select CAST ( NULL AS INTEGER ) from RDB$DATABASE /* TDebugProcedureIB */",
                           "select 'long' || 'text' from RDB$DATABASE /* TDebugProcedureIB */"}));
}

}  // namespace
