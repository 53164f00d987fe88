// Exceptions, stored procedures and their parameters of the InterBase module without a server:
// the statements' exact texts, the DDL items, the checks before saving and the searches.
#include <gtest/gtest.h>

#include "IBRoutinesSupport.h"
#include "IBTestSupport.h"
#include "uIBSException.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

using namespace ibtypes;
using namespace ibrout;

namespace {

// Builds exceptions, stored procedures and their parameters in memory and compares the SQL,
// titles, messages and search hits they produce with literal texts. Tables of cases pass through
// ibtest::Loaded, Procedure and AddParam into objects that hang on a schema made by Schema(), and
// the objects are then asked for their statements. Values set between Loading() and Loaded() count
// as read from a database, while a different value set afterwards marks the object as changed.
// Copies are edited on their own and handed back with ModifyFromChangedCopy. The texts are
// compared to the last blank and line break.
const QString CRLF = QStringLiteral("\r\n");

// ---------------------------------------------------------------------------------------------
// Exceptions

TEST(IBSException, StatementsQuoteTheMessageAndEndWithOneSemicolon) {
    // The schema is declared before the objects that receive its raw pointer, so it is destroyed
    // after them. Keep this order when adding objects to a test.
    auto s = Schema();
    struct Case {
        const char* name;
        const char* message;
        // Name and message are given raw, and this is the complete statement expected for them. A
        // message of two apostrophes becomes six: both are doubled to four, and two more enclose
        // the literal. In a quoted name the double quotes are doubled in the same way.
        const char* create;
    } cases[] = {
        {"E", "It's done", "CREATE EXCEPTION E 'It''s done';"},
        {"E_SIZE", "Größe überschritten: ‚€‘", "CREATE EXCEPTION E_SIZE 'Größe überschritten: ‚€‘';"},
        {"Ärger \"x\"", "''", "CREATE EXCEPTION \"Ärger \"\"x\"\"\" '''''';"},
    };
    for (const Case& c : cases) {
        auto e = ibtest::Loaded<TIBSException>(s.get(), QString::fromUtf8(c.name));
        // The message is set inside the Loading() and Loaded() bracket, so the exception stands
        // for one that already exists in the database.
        e->Loading();
        e->SetMessage(QString::fromUtf8(c.message));
        e->Loaded();
        const QString create = QString::fromUtf8(c.create);
        QString alter = create;
        // Cuts the six letters of CREATE and puts in ALTER; the rest of both statements must be
        // identical, including the semicolon.
        alter.replace(0, 6, QStringLiteral("ALTER"));
        EXPECT_EQ(e->GetCreateSQL(), create);
        EXPECT_EQ(e->GetAlterSQL(), alter);
        EXPECT_EQ(Statements(e->ExtractDDL({})), QStringList{create});
        EXPECT_EQ(Titles(e->ExtractDDL({meoScript})), QStringList{"Create Exception"});
        EXPECT_EQ(Statements(e->ExtractDDL({meoScript})), QStringList{create});  // no second ";"
        // meoModified alone decides between CREATE and ALTER; meoScript next to it changes
        // nothing, because the semicolon is already part of the statement.
        EXPECT_EQ(Statements(e->ExtractDDL({meoModified, meoScript})), QStringList{alter});
        EXPECT_EQ(Titles(e->ExtractDDL({meoModified})), QStringList{"Alter Exception"});
        // Unlike CREATE and ALTER, the DROP text carries no semicolon, and it needs the delimited
        // name so that a name such as Ärger "x" still works.
        EXPECT_EQ(e->GetDropSQL(), QStringLiteral("DROP EXCEPTION ") + e->GetDelimitedName());
    }
}

TEST(IBSException, SearchLooksAtNameAndMessage) {
    auto s = Schema();
    auto e = ibtest::Loaded<TIBSException>(s.get(), QStringLiteral("E_DONE"));
    e->SetMessage(QStringLiteral("It's done"));
    struct Case {
        const char* text;
        TFindOptions options;
        // A hit reads place|line|text: place 0 is the name and 1 the message, and the line is -1
        // because neither has lines.
        QStringList hits;
    } cases[] = {
        {"DONE", {}, {"1|-1|It's done"}},
        {"DONE", {foCaseSensitive}, {}},
        {"done", {foCaseSensitive}, {"1|-1|It's done"}},
        {"e_done", {}, {"0|-1|E_DONE", }},
        {"E_", {foPartialMatch}, {"0|-1|E_DONE"}},
        {"E_", {}, {}},
        {"e_done", {foCaseSensitive}, {}},
        {"E_DONE", {foNoName}, {}},
    };
    // Without foPartialMatch the text must be a whole word, and the underscore belongs to the
    // word: DONE is found in the message but not in E_DONE, and E_ finds nothing until partial
    // matches are allowed. foNoName takes the name out of the search.
    for (const Case& c : cases)
        EXPECT_EQ(SearchLines(e->Search(QString::fromUtf8(c.text), c.options)), c.hits) << c.text;
}

TEST(IBSException, CopyAndTakeOverCarryMessageAndDescription) {
    auto s = Schema();
    auto e = ibtest::Loaded<TIBSException>(s.get(), QStringLiteral("E"));
    e->Loading();
    e->SetMessage(QStringLiteral("first"));
    e->SetDescription(QStringLiteral("why"));
    e->Loaded();
    // Copy() returns an interface, so the test goes through GetImplementor() to reach the class;
    // the cast also proves that the copy has the same class as its source.
    IKLR_BaseInterface* copy = e->Copy();
    auto* c = dynamic_cast<TIBSException*>(copy->GetImplementor());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetMessage(), QStringLiteral("first"));
    EXPECT_EQ(c->GetDescription(), QStringLiteral("why"));
    // The copy starts clean although its values were just filled in, so IsChanged() later reports
    // the user's edits alone.
    EXPECT_TRUE(c->IsClean());
    c->SetMessage(QStringLiteral("second"));
    EXPECT_TRUE(c->IsChanged());
    // The original takes the new message from the copy, so the copy must still exist here and is
    // freed afterwards.
    e->ModifyFromChangedCopy(copy);
    EXPECT_EQ(e->GetMessage(), QStringLiteral("second"));
    FreeObject(c);
}

TEST(IBSException, DescriptionStatementFollowsTheServer) {
    auto ib = Schema();
    // With these arguments the schema stands for a server that understands COMMENT ON; the plain
    // Schema() leads to an update of the system table.
    auto fb = Schema(v75, d3, ods112, true);
    auto e1 = ibtest::Loaded<TIBSException>(ib.get(), QStringLiteral("O'K"));
    auto e2 = ibtest::Loaded<TIBSException>(fb.get(), QStringLiteral("O'K"));
    e2->SetDescription(QStringLiteral("it's"));
    // The description is not in this text but is left to the parameter :klr_idesc. The name is a
    // string literal here, so its apostrophe is doubled.
    EXPECT_EQ(e1->GetDescriptionSQL({}),
              QStringLiteral("update rdb$exceptions set rdb$description = :klr_idesc where rdb$exception_name = 'O''K'"));
    // Here the name is a quoted identifier and keeps its single apostrophe, while the description
    // is a literal and has its apostrophe doubled.
    EXPECT_EQ(e2->GetDescriptionSQL({}), QStringLiteral("COMMENT ON EXCEPTION \"O'K\" IS 'it''s'"));
}

// ---------------------------------------------------------------------------------------------
// Procedure parameters

TEST(IBSProcedureParameter, LengthFollowsTheStorageType) {
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    struct Case {
        // With dtUnknown the datatype follows from the last three numbers: field type, sub type
        // and scale. Field type 8 with scale 0 is an Integer, and with scale 2 it becomes
        // Numeric(9,2).
        ParamSpec spec;
        // Where no precision is given, the length is the number of digits the storage holds: 5 for
        // field type 7, 9 for 8 and 15 for 27. A given precision, such as 18, is taken as it is.
        const char* length;
        const char* full;
        const char* sql;
    } cases[] = {
        {{"A", rptIn, dtUnknown, 0, "", 7, 0, 2}, "5", "Numeric(5,2)", "A Numeric(5,2)"},
        {{"A", rptIn, dtUnknown, 0, "", 8, 0, 2}, "9", "Numeric(9,2)", "A Numeric(9,2)"},
        {{"A", rptIn, dtUnknown, 0, "", 27, 0, 3}, "15", "Numeric(15,3)", "A Numeric(15,3)"},
        {{"A", rptIn, dtUnknown, 18, "", 16, 2, 4}, "18", "Decimal(18,4)", "A Decimal(18,4)"},
        {{"A", rptIn, dtUnknown, 0, "", 8, 0, 0}, "", "Integer", "A Integer"},
        {{"A", rptIn, dtVarChar, 10, "WIN1252"}, "10", "VarChar(10)", "A VarChar(10) CHARACTER SET WIN1252"},
        {{"A", rptIn, dtChar, 3, "UTF8"}, "3", "Char(3)", "A Char(3)"},
        {{"A", rptIn, dtBLOB, 0}, "0", "BLOB", "A BLOB"},
    };
    for (const Case& c : cases) {
        // All cases go into the same procedure under the name A; adding a parameter does not check
        // for duplicates, that is left to SaveMessages().
        TIBSProcedureParameter* p = AddParam(proc.get(), c.spec);
        EXPECT_EQ(p->GetLength(), QString::fromUtf8(c.length)) << c.full;
        EXPECT_EQ(p->GetDatatypeStringFull(), QString::fromUtf8(c.full));
        EXPECT_EQ(GetParameterSQLString(p), QString::fromUtf8(c.sql));
    }
}

TEST(IBSProcedureParameter, IntegerWithScaleBecomesNumericAndTakesANewLength) {
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    TIBSProcedureParameter* p = AddParam(proc.get(), {"AMOUNT", rptIn, dtUnknown, 0, "", 8, 0, 2});
    EXPECT_EQ(p->GetDatatype(), dtNumeric);
    // The parameter shows itself as NUMERIC while it is still stored as a 32-bit integer, so both
    // types have to be kept apart.
    EXPECT_EQ(p->GetStorageDatatype(), dtInt32);
    EXPECT_EQ(p->GetLength(), QStringLiteral("9"));
    EXPECT_TRUE(p->GetDatatypeStringFull().endsWith(QStringLiteral("(9,2)"))) << p->GetDatatypeStringFull().toStdString();
    // 9 is what the parameter already reports as its length, so setting it is no change.
    p->SetFieldLength(9);
    EXPECT_TRUE(p->IsClean());
    // 12 digits are more than the 9 derived from the integer storage; from here on the value that
    // was set wins over the derived one, for length and precision alike.
    p->SetFieldLength(12);
    EXPECT_EQ(p->GetLength(), QStringLiteral("12"));
    EXPECT_EQ(p->GetPrecision(), QStringLiteral("12"));
    EXPECT_TRUE(p->IsChanged());
    EXPECT_TRUE(proc->IsChanged());  // a change of the parameter is a change of its procedure
    p->SetLength(QString());         // empty: ignored
    EXPECT_EQ(p->GetLength(), QStringLiteral("12"));
    // Text that is no number raises the conversion error before anything is stored, so the next
    // check still sees 12.
    EXPECT_THROW(p->SetLength(QStringLiteral("twelve")), EConvertError);
    EXPECT_EQ(p->GetLength(), QStringLiteral("12"));
}

TEST(IBSProcedureParameter, BlobTakesLength80OnlyWhenNotLoading) {
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    // CreateParameter() hands out a new parameter that already knows its direction and its
    // procedure. The test frees this one itself, which it does not do for those from AddParam.
    IKLR_RoutineParameter* created = proc->CreateParameter(rptOut);
    auto* p = dynamic_cast<TIBSProcedureParameter*>(created->GetImplementor());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsNew());
    EXPECT_EQ(p->GetParameterType(), rptOut);
    // The cast to the interface makes both sides the same pointer type; with several base classes
    // the address of the object and that of its interface part can differ.
    EXPECT_EQ(p->GetRoutine(), static_cast<IKLR_Routine*>(proc.get()));
    p->SetDatatype(dtBLOB);
    EXPECT_EQ(p->GetLength(), QStringLiteral("80"));
    FreeObject(p);

    // While an object is loading, the length has to come from the database, so choosing BLOB must
    // not put the default of 80 in its place.
    TIBSProcedureParameter loading(proc.get());
    loading.Loading();
    loading.SetDatatype(dtBLOB);
    EXPECT_EQ(loading.GetLength(), QStringLiteral("0"));
    // Going to VARCHAR first makes the following BLOB a real change of type; the same pair is
    // repeated after Loaded() and then gives 80.
    loading.SetDatatypeString(QStringLiteral("VARCHAR"));
    loading.SetDatatypeString(QStringLiteral("BLOB"));
    EXPECT_EQ(loading.GetLength(), QStringLiteral("0"));
    loading.Loaded();
    loading.SetDatatypeString(QStringLiteral("VARCHAR"));
    loading.SetDatatypeString(QStringLiteral("BLOB"));
    EXPECT_EQ(loading.GetLength(), QStringLiteral("80"));
}

TEST(IBSProcedureParameter, ScaleOfANewNumericIsZeroAndStays) {
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    TIBSProcedureParameter p(proc.get());
    p.Loaded();
    EXPECT_EQ(p.GetScale(), QString());  // no datatype yet
    p.SetDatatypeString(QStringLiteral("NUMERIC"));
    EXPECT_EQ(p.GetDatatype(), dtNumeric);
    EXPECT_EQ(p.GetScale(), QStringLiteral("0"));
    // Asked twice on purpose: reading the scale must not alter what the next read returns.
    EXPECT_EQ(p.GetScale(), QStringLiteral("0"));
    // An integer type has no scale, so the text is empty rather than 0; going back to NUMERIC
    // brings the 0 again.
    p.SetDatatype(dtInt32);
    EXPECT_EQ(p.GetScale(), QString());
    p.SetDatatype(dtNumeric);
    EXPECT_EQ(p.GetScale(), QStringLiteral("0"));
}

TEST(IBSProcedureParameter, CharacterSetNoneIsWrittenOnlyBesideADefault) {
    struct Case {
        const char* defaultCharset;
        const char* charset;
        // A set equal to the schema's default is left out, as with UNICODE_FSS beside UNICODE_FSS.
        // NONE must be spelled out beside such a default, since the column would otherwise
        // silently take the default set.
        const char* sql;
    } cases[] = {
        {"", "NONE", "A VarChar(5)"},
        {"UNICODE_FSS", "NONE", "A VarChar(5) CHARACTER SET NONE"},
        {"UNICODE_FSS", "UNICODE_FSS", "A VarChar(5)"},
        {"", "UTF8", "A VarChar(5) CHARACTER SET UTF8"},
        {"UTF8", "", "A VarChar(5)"},
    };
    for (const Case& c : cases) {
        // The default character set belongs to the schema, so a fresh schema per case keeps one
        // row from influencing the next.
        auto s = Schema();
        s->SetDefaultCharacterset(QString::fromUtf8(c.defaultCharset));
        auto proc = Procedure(s.get(), QStringLiteral("P"));
        TIBSProcedureParameter* p = AddParam(proc.get(), {"A", rptIn, dtVarChar, 5, c.charset});
        EXPECT_EQ(GetParameterSQLString(p), QString::fromUtf8(c.sql)) << c.defaultCharset << "/" << c.charset;
    }
}

TEST(IBSProcedureParameter, CopyKeepsEverythingButTheNumber) {
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    auto other = Procedure(s.get(), QStringLiteral("Q"));
    TIBSProcedureParameter* p = AddParam(proc.get(), {"N", rptOut, dtUnknown, 12, "", 16, 1, 3});
    // Number and character set ID are given values other than 0, so that the checks below can tell
    // a copied value from a fresh one.
    p->SetParameterNumber(4);
    p->SetCharacterSetID(3);
    // Copy() takes the procedure the new parameter shall belong to. The caller owns the result; it
    // is declared after both procedures and therefore destroyed before them.
    std::unique_ptr<TIBSProcedureParameter> c(p->Copy(other.get()));
    EXPECT_EQ(c->GetName(), QStringLiteral("N"));
    EXPECT_EQ(c->GetParameterType(), rptOut);
    EXPECT_EQ(c->GetDatatypeStringFull(), p->GetDatatypeStringFull());
    EXPECT_EQ(c->GetCharacterSetID(), 3);
    // The position is not copied, 4 becomes 0, because it has a meaning only within the parameter
    // list of the old procedure.
    EXPECT_EQ(c->GetParameterNumber(), 0);
    EXPECT_EQ(c->GetRoutine(), static_cast<IKLR_Routine*>(other.get()));
    EXPECT_TRUE(c->IsClean());
}

// ---------------------------------------------------------------------------------------------
// Stored procedures

struct ProcCase {
    const char* title;
    std::vector<ParamSpec> params;
    // The expected result of GetParamsSQL(false); the field below holds that of
    // GetParamsSQL(true). Both start with a blank when there are parameters, so they can directly
    // follow the procedure name.
    const char* oneLine;
    const char* multiLine;
};

TEST(IBSProcedure, ParameterListInOneLineAndMultiLineForm) {
    auto s = Schema();
    // In the multi-line form the blank after a comma stays in front of the line break. The break
    // before returns appears only when inputs precede it: with outputs alone the text starts
    // directly with " returns (".
    const ProcCase cases[] = {
        {"none", {}, "", ""},
        {"inputs and output",
         {{"A", rptIn, dtUnknown, 0, "", 8}, {"B", rptIn, dtVarChar, 10}, {"X", rptOut, dtUnknown, 0, "", 8}},
         " (A Integer, B VarChar(10)) returns (X Integer)",
         " (\r\n  A Integer, \r\n  B VarChar(10))\r\n returns (\r\n  X Integer)"},
        {"only outputs",
         {{"X", rptOut, dtUnknown, 0, "", 8}, {"Y", rptOut, dtBLOB, 80}},
         " returns (X Integer, Y BLOB)",
         " returns (\r\n  X Integer, \r\n  Y BLOB)"},
        {"only an input", {{"a b", rptIn, dtChar, 1, "WIN1252"}}, " (\"a b\" Char(1) CHARACTER SET WIN1252)",
         " (\r\n  \"a b\" Char(1) CHARACTER SET WIN1252)"},
    };
    for (const ProcCase& c : cases) {
        // Parameters add up within a procedure, so each case needs a new one.
        auto p = Procedure(s.get(), QStringLiteral("P"));
        for (const ParamSpec& spec : c.params) AddParam(p.get(), spec);
        EXPECT_EQ(p->GetParamsSQL(false), QString::fromUtf8(c.oneLine)) << c.title;
        EXPECT_EQ(p->GetParamsSQL(true), QString::fromUtf8(c.multiLine)) << c.title;
    }
}

TEST(IBSProcedure, DDLItemsByOptions) {
    auto s = Schema();
    // The source starts with a line break that is missing from the expected body below: leading
    // white space is dropped when the source is stored.
    auto p = Procedure(s.get(), QStringLiteral("GET_X"), QStringLiteral("\r\nBEGIN\r\n  X = :A;\r\n  SUSPEND;\r\nEND"));
    AddParam(p.get(), {"A", rptIn, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"X", rptOut, dtUnknown, 0, "", 8});
    const QString body = QStringLiteral("BEGIN\r\n  X = :A;\r\n  SUSPEND;\r\nEND");
    const QString create1 = QStringLiteral("CREATE PROCEDURE GET_X (A Integer) returns (X Integer)\r\nAS\r\n") + body;
    // The two layouts differ in more than the parameters: the one-line form puts AS on its own
    // line, while this one appends it to the list and has a blank behind it.
    const QString createM = QStringLiteral("CREATE PROCEDURE GET_X (\r\n  A Integer)\r\n returns (\r\n  X Integer) AS \r\n") + body;
    QString alterM = createM;
    alterM.replace(0, 6, QStringLiteral("ALTER"));
    QString alter1 = create1;
    alter1.replace(0, 6, QStringLiteral("ALTER"));
    // The header form keeps the full parameter list but replaces the body by a lone SUSPEND. Other
    // objects can then refer to the procedure before its real body is in place.
    const QString header = QStringLiteral("CREATE PROCEDURE GET_X (\r\n  A Integer)\r\n returns (\r\n  X Integer) AS\r\nBEGIN\r\n  SUSPEND;\r\nEND\r\n");
    QString emptyAlter = header;
    emptyAlter.replace(0, 6, QStringLiteral("ALTER"));
    EXPECT_EQ(p->GetCreateSQL(), create1);
    EXPECT_EQ(p->GetHeaderSQL(), header);
    // Each row holds options, titles and statements. A script wraps the procedure in two untitled
    // SET TERM items, because the semicolons in the body would otherwise end the statement early.
    // The header and body variants get at most the ^^ and no SET TERM of their own. Line breaks at
    // the end differ between the variants and are part of the check.
    klrroutines::ExpectExtractions(p.get(), {
        {{}, {"Create Procedure"}, {create1 + CRLF}},
        {{meoScript}, {"", "Create Procedure", ""}, {"SET TERM ^^ ;", createM + CRLF + "^^" + CRLF, "SET TERM ; ^^"}},
        {{meoModified}, {"Alter Procedure"}, {alter1}},
        {{meoModified, meoScript}, {"", "Alter Procedure", ""}, {"SET TERM ^^ ;", alterM + "^^", "SET TERM ; ^^"}},
        {{meoModified, meoProcedureHeader}, {"Alter Procedure to Empty Body"}, {emptyAlter}},
        {{meoModified, meoProcedureHeader, meoScript}, {"Alter Procedure to Empty Body"}, {emptyAlter}},
        {{meoProcedureHeader}, {"Create Procedure (Header)"}, {header}},
        {{meoProcedureHeader, meoScript}, {"Create Procedure (Header)"}, {header + "^^"}},
        {{meoProcedureBody}, {"Alter Procedure (Body)"}, {alter1}},
        {{meoProcedureBody, meoScript}, {"Alter Procedure (Body)"}, {alterM + "^^"}},
    });
}

TEST(IBSProcedure, WithoutParametersTheCreateTextIsNameAsAndBody) {
    auto s = Schema();
    // The line breaks after END are dropped from the statement. The name needs quotes for its
    // small letters and umlauts, yet GetProcedureDef() shows it without them.
    auto p = Procedure(s.get(), QStringLiteral("Größe"), QStringLiteral("BEGIN\r\n  EXIT;\r\nEND\r\n\r\n"));
    EXPECT_EQ(p->GetCreateSQL(), QString::fromUtf8("CREATE PROCEDURE \"Größe\"\r\nAS\r\nBEGIN\r\n  EXIT;\r\nEND"));
    EXPECT_EQ(p->GetDropSQL(), QString::fromUtf8("DROP PROCEDURE \"Größe\""));
    EXPECT_EQ(p->GetProcedureDef(true), QString::fromUtf8("Größe"));
    EXPECT_FALSE(p->GetIsSelectable());
}

TEST(IBSProcedure, SelectableOnlyWithSuspendInCodeAndAnOutput) {
    auto s = Schema();
    // The columns are the body, whether the procedure has an output, and the expected answer.
    // SUSPEND counts as a whole word in code: not inside a comment, not in single or double
    // quotes, and not as the start of SUSPENDED. A semicolon need not follow, a line break will
    // do.
    klrroutines::ExpectSelectable<TIBSProcedure>(s.get(), {
        {"BEGIN SUSPEND; END", true, true},
        {"begin\r\n  suspend;\r\nend", true, true},
        {"BEGIN\tSUSPEND\nEND", true, true},
        {"BEGIN SUSPEND; END", false, false},
        {"BEGIN /* SUSPEND; */ EXIT; END", true, false},
        {"BEGIN -- SUSPEND;\r\n EXIT; END", true, false},
        {"BEGIN X = 'SUSPEND;'; END", true, false},
        {"BEGIN X = \"SUSPEND \"; END", true, false},
        {"BEGIN SUSPENDED = 1; END", true, false},
        {"BEGIN /* x */ SUSPEND; END", true, true},
        {"", true, false},
        {"SUSPEND", true, false},  // the word must end before the last character
    }, [](TIBSProcedure* p) { AddParam(p, {"X", rptOut, dtUnknown, 0, "", 8}); });
}

TEST(IBSProcedure, SaveMessagesReportDuplicateNamesAndMissingTypes) {
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("P"));
    AddParam(p.get(), {"A", rptIn, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"A", rptIn, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"A", rptOut, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"B", rptOut, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"B", rptOut, dtUnknown, 0, "", 8});
    // The last two parameters cover the other checks: C has no type at all, D has a type that
    // needs a length but a length of 0.
    AddParam(p.get(), {"C", rptIn, dtUnknown});
    AddParam(p.get(), {"D", rptOut, dtVarChar, 0});
    // The first holder of a name causes no message. Two inputs A give one, the output A gives one
    // against the inputs, and two outputs B give one more. The comparison includes the order of
    // the messages.
    EXPECT_EQ(ibtest::MessageLines(p->SaveMessages()),
              (QStringList{"E|Input parameter name \"A\" already used for another input parameter.",
                           "E|Output parameter name \"A\" already in use as input parameter.",
                           "E|Output parameter name \"B\" already used for another output parameter.",
                           "E|Input parameter C has no datatype.", "E|Output parameter D has no length."}));
}

TEST(IBSProcedure, SearchFindsNameBodyAtIndexPlusTwoAndParameters) {
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("Total"), QStringLiteral("BEGIN\r\n  SELECT SUM(QTY) FROM ORDERS INTO :TOTAL;\r\nEND"));
    AddParam(p.get(), {"TOTAL", rptOut, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"qty_min", rptIn, dtUnknown, 0, "", 8});
    struct Case {
        const char* text;
        TFindOptions options;
        // As with exceptions, a hit reads place|line|text; here place 1 is the body and 3 a
        // parameter, and name and parameter hits have line -1.
        QStringList hits;
    } cases[] = {
        {"orders", {}, {"1|3|  SELECT SUM(QTY) FROM ORDERS INTO :TOTAL;"}},
        {"orders", {foCaseSensitive}, {}},
        {"total", {}, {"0|-1|Total", "1|3|  SELECT SUM(QTY) FROM ORDERS INTO :TOTAL;", "3|-1|TOTAL"}},
        {"Total", {foCaseSensitive}, {"0|-1|Total"}},
        {"TOTAL", {foCaseSensitive, foNoName}, {"1|3|  SELECT SUM(QTY) FROM ORDERS INTO :TOTAL;"}},
        {"qty", {}, {"1|3|  SELECT SUM(QTY) FROM ORDERS INTO :TOTAL;"}},  // names as stored
        {"qty", {foCaseSensitive}, {"3|-1|qty_min"}},
        {"Tot", {foPartialMatch}, {"0|-1|Total", "1|3|  SELECT SUM(QTY) FROM ORDERS INTO :TOTAL;", "3|-1|TOTAL"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchLines(p->Search(QString::fromUtf8(c.text), c.options)), c.hits) << c.text;
}

TEST(IBSProcedure, ParametersByNameRemovalAndTheFixedRoutineAnswers) {
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("P"));
    TIBSProcedureParameter* a1 = AddParam(p.get(), {"A", rptIn, dtUnknown, 0, "", 8});
    // A second input with the same name is accepted, and ParamByName() then returns the later one.
    // The direction is part of the lookup, which is why the output A does not interfere, and the
    // name must match in case.
    TIBSProcedureParameter* a2 = AddParam(p.get(), {"A", rptIn, dtVarChar, 5});
    TIBSProcedureParameter* aOut = AddParam(p.get(), {"A", rptOut, dtUnknown, 0, "", 8});
    EXPECT_EQ(p->ParamByName(QStringLiteral("A"), rptIn), static_cast<IKLR_RoutineParameter*>(a2));
    EXPECT_EQ(p->ParamByName(QStringLiteral("A"), rptOut), static_cast<IKLR_RoutineParameter*>(aOut));
    EXPECT_EQ(p->ParamByName(QStringLiteral("a"), rptIn), nullptr);
    EXPECT_EQ(p->GetParamCount(), 3);
    EXPECT_EQ(p->GetParameter(1), static_cast<IKLR_RoutineParameter*>(a2));
    // Positions start at 0 and run on from the inputs to the outputs: after the inputs at 0 and 1,
    // the output is at 2.
    EXPECT_EQ(p->GetParameter(2), static_cast<IKLR_RoutineParameter*>(aOut));
    EXPECT_EQ(p->GetProcedureDef(true), QStringLiteral("P (A Integer, A VarChar(5)) returns (A Integer)"));

    // Both inputs of that name go; the removed ones stay alive for whoever holds them
    p->RemoveParameter(static_cast<IKLR_RoutineParameter*>(a1));
    EXPECT_EQ(p->GetInputCount(), 0);
    EXPECT_EQ(p->GetOutputCount(), 1);
    EXPECT_EQ(p->RemovedParameterCount(), 2);
    // Reading a2 after its removal works because the procedure keeps removed parameters in a list
    // of their own.
    EXPECT_EQ(a2->GetName(), QStringLiteral("A"));
    EXPECT_EQ(p->GetParamsSQL(false), QStringLiteral(" returns (A Integer)"));

    // These answers are fixed for this kind of procedure. Setting the value it already has passes,
    // any other SQL security is refused with an exception.
    EXPECT_EQ(p->GetSQLSecurity(), rsecInvoker);
    EXPECT_EQ(p->GetSQLIndication(), rsqlWritesSQL);
    EXPECT_FALSE(p->GetDeterministic());
    EXPECT_NO_THROW(p->SetSQLSecurity(rsecInvoker));
    // Written as try and catch instead of EXPECT_THROW so that the message can be checked for the
    // name of the attribute; the failure is added if no exception comes.
    try {
        p->SetSQLSecurity(rsecDefiner);
        ADD_FAILURE() << "SQL Security was accepted";
    } catch (const EAttributeCannotBeModified& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("SQL Security"))) << e.Message().toStdString();
    }

    // New() empties the parameter list and the list of removed ones, so the pointers taken above
    // are not used after it.
    p->New();
    EXPECT_EQ(p->GetParamCount(), 0);
    EXPECT_EQ(p->RemovedParameterCount(), 0);
    EXPECT_EQ(p->GetSource(), QString());
}

TEST(IBSProcedure, CopyCarriesBodyAndParametersTakeOverOnlyTheBody) {
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("P"), QStringLiteral("BEGIN\r\n  SUSPEND;\r\nEND"));
    AddParam(p.get(), {"A", rptIn, dtVarChar, 10, "WIN1252"});
    AddParam(p.get(), {"X", rptOut, dtUnknown, 0, "", 8});
    p->SetDescription(QStringLiteral("d"));
    // Adding parameters and a description may have marked the procedure as changed; Loaded()
    // settles its state before it is copied.
    p->Loaded();
    IKLR_BaseInterface* copy = p->Copy();
    auto* c = dynamic_cast<TIBSProcedure*>(copy->GetImplementor());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsClean());
    EXPECT_EQ(c->GetCreateSQL(), p->GetCreateSQL());
    EXPECT_EQ(c->GetDescription(), QStringLiteral("d"));
    // The copied parameters must point to the copy, or an edit of them would mark the original as
    // changed.
    EXPECT_EQ(c->GetInputParams()->Get(0)->GetRoutine(), static_cast<IKLR_Routine*>(c));

    // Leading blanks are dropped; only a different trimmed text is a change
    KStringList same;
    // Differs from the stored source just in the blanks in front and the line break at the end, so
    // after trimming it is the same text.
    same.SetText(QStringLiteral("  BEGIN\r\n  SUSPEND;\r\nEND\r\n"));
    c->SetProcedureSource(same);
    EXPECT_TRUE(c->IsClean());
    c->SetSource(QStringLiteral("\r\n  BEGIN\r\n  EXIT;\r\nEND"));
    EXPECT_TRUE(c->IsChanged());
    EXPECT_EQ(c->GetSource(), QStringLiteral("BEGIN\r\n  EXIT;\r\nEND"));
    // Changes a parameter in the copy to show the limit of the take-over: the original receives
    // the new body but keeps length 10 instead of 20.
    c->GetInputParams()->Get(0)->SetFieldLength(20);
    p->ModifyFromChangedCopy(copy);
    EXPECT_EQ(p->GetSource(), QStringLiteral("BEGIN\r\n  EXIT;\r\nEND"));
    EXPECT_EQ(p->GetInputParams()->Get(0)->GetLength(), QStringLiteral("10"));
    FreeObject(c);
}

TEST(IBSProcedure, DescriptionStatementFollowsTheServer) {
    auto ib = Schema();
    auto fb = Schema(v75, d3, ods112, true);
    auto p1 = Procedure(ib.get(), QStringLiteral("O'P"));
    auto p2 = Procedure(fb.get(), QStringLiteral("O'P"));
    p2->SetDescription(QStringLiteral("it's"));
    // The same two forms as for exceptions, with the table and the keyword of procedures: a bound
    // parameter in the update, the text itself in COMMENT ON.
    EXPECT_EQ(p1->GetDescriptionSQL({}),
              QStringLiteral("update rdb$procedures set rdb$description = :klr_idesc where rdb$procedure_name = 'O''P'"));
    EXPECT_EQ(p2->GetDescriptionSQL({}), QStringLiteral("COMMENT ON PROCEDURE \"O'P\" IS 'it''s'"));
}

TEST(IBSProcedure, TheSchemaFactoryMakesTheNewKinds) {
    auto s = Schema();
    for (TKLR_ObjectType t : {otStoredProcedure, otException}) {
        // The factory returns an interface pointer that the caller has to free, and it frees the
        // object behind it rather than the interface.
        IKLR_SchemaObject* o = s->CreateSchemaObject(t);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetObjectType(), t);
        FreeObject(o->GetImplementor());
    }
    // A parameter is not a schema object of its own, so it comes from CreateObject() instead of
    // CreateSchemaObject().
    IKLR_BaseInterface* param = s->CreateObject(otRoutineParameter);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetObjectType(), otRoutineParameter);
    FreeObject(param->GetImplementor());
}

}  // namespace
