// Firebird procedure parameters and stored procedures: lengths and type texts, defaults by
// server version, the procedure's statements for every extraction, validation, the SUSPEND scan,
// the source file, the syntax checker, external functions and the schema's factory.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "FBRoutinesSupport.h"
#include "KlrIBFamilyDebugSupport.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uFBUDF.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uSettings.h"

using namespace fbtypes;
using namespace fbrout;

namespace {

// Line break appended by hand to the expected texts in ExtractionsByOptions, where some items end
// in one more than others; the other tests write it inside their literals.
const QString CRLF = QStringLiteral("\r\n");

// The program's statement terminator, as the main window sets it
struct ScriptTerminator {
    // The three texts have to agree: the mark that closes a statement is the one the SET TERM line
    // announces, and the reset line is itself closed by that mark. Create this object before a
    // script is extracted, because the texts are read from outside the object.
    ScriptTerminator() {
        cTerm = QStringLiteral("^^");
        cSetTerm = QStringLiteral("SET TERM ^^ ;");
        cResetTerm = QStringLiteral("SET TERM ; ^^");
    }
};

// ---------------------------------------------------------------------------------------------
// Parameters

TEST(FBProcedureParameter, LengthAndTypeTexts) {
    // One schema and one procedure serve all the cases, so the parameters pile up under the same
    // names. That does no harm here, as each check works on the pointer AddParam returned and not
    // on a look-up by name.
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    struct Case {
        // Filled by position. Rows with dtUnknown leave the type to the sixth and eighth values:
        // storage 8 with scale 0 becomes INTEGER, while the same storage with scale 2 becomes
        // NUMERIC(9,2).
        ParamSpec spec;
        // Expected length as text. INTEGER and BIGINT answer an empty text and not "0", but a BLOB
        // given length 0 does answer "0".
        const char* length;
        // Expected name and type as they stand in a statement. Both sides are upper-cased before
        // they are compared, so the letter case of type names is not tested.
        const char* sql;
    } cases[] = {
        {{"A", rptIn, dtUnknown, 0, "", 7, 0, 2}, "5", "A NUMERIC(5,2)"},
        {{"A", rptIn, dtUnknown, 0, "", 8, 0, 2}, "9", "A NUMERIC(9,2)"},
        // A numeric stored as BIGINT answers 18 whatever its precision
        {{"A", rptIn, dtUnknown, 12, "", 16, 0, 2}, "18", "A NUMERIC(18,2)"},
        {{"A", rptIn, dtUnknown, 0, "", 8, 0, 0}, "", "A INTEGER"},
        {{"A", rptIn, dtVarChar, 10, "WIN1252"}, "10", "A VARCHAR(10) CHARACTER SET WIN1252"},
        {{"A", rptIn, dtChar, 3, "UTF8"}, "3", "A CHAR(3)"},
        {{"A", rptIn, dtBLOB, 0}, "0", "A BLOB"},
        {{"a b", rptIn, dtInt64, 0}, "", "\"a b\" BIGINT"},
    };
    for (const Case& c : cases) {
        TFBProcedureParameter* p = AddParam(proc.get(), c.spec);
        EXPECT_EQ(p->GetLength(), QString::fromUtf8(c.length)) << c.sql;
        EXPECT_EQ(klrfb::GetParameterSQLString(p).toUpper(), QString::fromUtf8(c.sql).toUpper());
        // With false the text is the type alone, without the name: it has to equal the parameter's
        // own full type text.
        EXPECT_EQ(klrfb::GetParameterString(p, false).toUpper(), p->GetDatatypeStringFull().toUpper()) << c.sql;
    }
    // The catalogue's order: scale before precision; the integer storage stays
    TFBProcedureParameter* n = AddParam(proc.get(), {"N", rptIn, dtUnknown, 0, "", 8, 0, 3});
    // The spec says dtUnknown, so the type is worked out: storage 8 with scale 3 makes a NUMERIC,
    // and the scale reads back as "3".
    EXPECT_EQ(n->GetDatatype(), dtNumeric);
    EXPECT_EQ(n->GetStorageDatatype(), dtInt32);
    EXPECT_EQ(n->GetScale(), QStringLiteral("3"));
}

TEST(FBProcedureParameter, BlobLengthAndUnchangedLengths) {
    auto s = Schema();
    auto proc = Procedure(s.get(), QStringLiteral("P"));
    IKLR_RoutineParameter* created = proc->CreateParameter(rptOut);
    auto* p = dynamic_cast<TFBProcedureParameter*>(created->GetImplementor());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRoutine(), static_cast<IKLR_Routine*>(proc.get()));
    // Outside Loading and Loaded, choosing BLOB by its type text also fills in a length of 80. The
    // second half makes the same call while loading and expects 0, so a length read from a
    // database is not covered by that preset.
    p->SetDatatypeString(QStringLiteral("BLOB"));
    EXPECT_EQ(p->GetLength(), QStringLiteral("80"));
    // CreateParameter links the parameter to its procedure, as GetRoutine shows, yet the test
    // frees the object itself.
    FreeObject(p);

    TFBProcedureParameter loading(proc.get());
    loading.Loading();
    loading.SetDatatypeString(QStringLiteral("BLOB"));
    EXPECT_EQ(loading.GetLength(), QStringLiteral("0"));
    loading.Loaded();

    // SetLength with the length there is changes nothing, also where there is no length text
    proc->Loading();
    // Both parameters are added while the procedure is loading, so adding them does not count as a
    // change. The clean checks below depend on this, which is why the state after Loaded is
    // asserted and not just expected.
    TFBProcedureParameter* v = AddParam(proc.get(), {"V", rptIn, dtVarChar, 20});
    TFBProcedureParameter* i = AddParam(proc.get(), {"I", rptIn, dtInt32, 0});
    proc->Loaded();
    ASSERT_TRUE(proc->IsClean());
    v->SetLength(QStringLiteral("20"));
    // An INTEGER answers an empty length, so a plain comparison of texts would take "0" for a
    // change. Both mean length 0, and the parameter has to stay clean.
    i->SetLength(QStringLiteral("0"));
    EXPECT_TRUE(v->IsClean());
    EXPECT_TRUE(i->IsClean());
    EXPECT_TRUE(proc->IsClean());
    v->SetLength(QStringLiteral("21"));
    // A change to a parameter has to reach its procedure, which is what gets saved.
    EXPECT_TRUE(proc->IsChanged());
    // Text that is no number raises before anything is stored, so the 21 set above is still there
    // afterwards.
    EXPECT_THROW(v->SetLength(QStringLiteral("x")), EConvertError);
    EXPECT_EQ(v->GetLength(), QStringLiteral("21"));
}

// A character set is written when it differs from the schema's default, and NONE counts as equal
// to having no default. With default UTF8, NONE must be written, since a VARCHAR(5) without a set
// would take UTF8; with an empty default the same NONE is left out.
TEST(FBProcedureParameter, CharacterSetNoneOnlyBesideADefaultSet) {
    struct Case {
        const char* defaultCharset;
        const char* charset;
        const char* sql;
    } cases[] = {
        {"", "NONE", "A VARCHAR(5)"},
        {"UTF8", "NONE", "A VARCHAR(5) CHARACTER SET NONE"},
        {"UTF8", "UTF8", "A VARCHAR(5)"},
        {"", "WIN1252", "A VARCHAR(5) CHARACTER SET WIN1252"},
    };
    for (const Case& c : cases) {
        // Each case needs its own schema, because the default character set is set on the schema.
        auto s = Schema();
        s->SetDefaultCharacterset(QString::fromUtf8(c.defaultCharset));
        auto proc = Procedure(s.get(), QStringLiteral("P"));
        TFBProcedureParameter* p = AddParam(proc.get(), {"A", rptIn, dtVarChar, 5, c.charset});
        EXPECT_EQ(klrfb::GetParameterSQLString(p).toUpper(), QString::fromUtf8(c.sql)) << c.defaultCharset << "/" << c.charset;
    }
}

TEST(FBProcedureParameter, DefaultsFromFirebird2AndCopies) {
    auto old = Schema(klrfb::v1_5);
    auto proc = Procedure(old.get(), QStringLiteral("P"));
    // Loading around AddParam leaves the procedure clean, so the IsClean check after the refused
    // default shows that the refusal changed nothing.
    proc->Loading();
    TFBProcedureParameter* p = AddParam(proc.get(), {"A", rptIn, dtInt32, 0});
    proc->Loaded();
    p->SetParamDefault(QString());  // nothing to refuse
    // The message names the parameter together with its procedure, as "P.A". Raised hands back the
    // text of the exception, which is compared with one built from the same exception class.
    EXPECT_EQ(Raised([&] { p->SetParamDefault(QStringLiteral("5")); }),
              EAttributeCannotBeModified(QStringLiteral("Default"), QStringLiteral("P.A")).Message());
    EXPECT_EQ(p->GetParamDefault(), QString());
    EXPECT_TRUE(proc->IsClean());

    auto s = Schema(klrfb::v2);
    auto proc2 = Procedure(s.get(), QStringLiteral("P"));
    TFBProcedureParameter* q = AddParam(proc2.get(), {"A", rptIn, dtInt32, 0});
    // The default is kept as it was typed, with its equals sign. Turning it into a DEFAULT clause
    // is left to GetParamsSQL, which InputDefaultsFromFirebird2 checks.
    q->SetParamDefault(QStringLiteral("= 5"));
    EXPECT_EQ(q->GetParamDefault(), QStringLiteral("= 5"));
    EXPECT_TRUE(proc2->IsChanged());
    auto other = Procedure(s.get(), QStringLiteral("Q"));
    // The copy belongs to the procedure passed in and not to the one it was copied from. It is
    // declared after that procedure and so is destroyed before it, while its routine still exists.
    std::unique_ptr<TFBProcedureParameter> c(q->Copy(other.get()));
    EXPECT_EQ(c->GetParamDefault(), QStringLiteral("= 5"));
    EXPECT_EQ(c->GetRoutine(), static_cast<IKLR_Routine*>(other.get()));
    EXPECT_EQ(c->GetName(), QStringLiteral("A"));
}

TEST(FBProcedureParameter, TheSchemaFactoryMakesParametersAndProcedures) {
    auto s = Schema();
    IKLR_BaseInterface* param = s->CreateObject(otRoutineParameter);
    ASSERT_NE(param, nullptr);
    // The factory hands out interfaces. GetImplementor leads back to the object behind one, both
    // for checking its class and for FreeObject, which is given the implementor and not the
    // interface.
    EXPECT_NE(dynamic_cast<TFBProcedureParameter*>(param->GetImplementor()), nullptr);
    EXPECT_EQ(param->GetObjectType(), otRoutineParameter);
    FreeObject(param->GetImplementor());
    IKLR_SchemaObject* proc = s->CreateSchemaObject(otStoredProcedure);
    ASSERT_NE(proc, nullptr);
    EXPECT_NE(dynamic_cast<TFBProcedure*>(proc->GetImplementor()), nullptr);
    EXPECT_NE(Supports<klrfb::IKLR_IBStoredProcedure>(proc), nullptr);
    // The procedure as receiver of privileges
    proc->SetName(QStringLiteral("P_GRANTEE"));
    // The grantee is another interface of the same object, so the name set through the schema
    // object shows here too.
    IKLR_Grantee* grantee = Supports<IKLR_Grantee>(proc);
    ASSERT_NE(grantee, nullptr);
    EXPECT_EQ(grantee->GetGranteeType(), gtProcedure);
    EXPECT_EQ(grantee->GetName(), QStringLiteral("P_GRANTEE"));
    FreeObject(proc->GetImplementor());
}

// ---------------------------------------------------------------------------------------------
// Procedures

TEST(FBProcedure, WithoutParametersAndABlankFirstLine) {
    auto s = Schema();
    const QString source = QStringLiteral("  \r\nBEGIN\r\n  EXIT;\r\nEND");
    // The source starts with an empty line. The statement's head already ends in a line break
    // after AS, so keeping that line would leave a gap before BEGIN; CREATE and ALTER both drop
    // it.
    auto p = Procedure(s.get(), QStringLiteral("NO_ARGS"), QStringLiteral("\r\nBEGIN\r\n  EXIT;\r\nEND"));
    EXPECT_EQ(p->GetCreateSQL(), QStringLiteral("CREATE PROCEDURE NO_ARGS\r\nAS\r\nBEGIN\r\n  EXIT;\r\nEND"));
    EXPECT_EQ(p->GetAlterSQL({}), QStringLiteral("ALTER PROCEDURE NO_ARGS\r\nAS\r\nBEGIN\r\n  EXIT;\r\nEND"));
    // The header statement ignores the stored body and puts a lone SUSPEND in its place. Its
    // layout differs as well: AS stands on the name's line and the text ends in a line break.
    EXPECT_EQ(p->GetHeaderSQL(), QStringLiteral("CREATE PROCEDURE NO_ARGS AS\r\nBEGIN\r\n  SUSPEND;\r\nEND\r\n"));
    // Without parameters the definition is the bare name, with no empty parentheses.
    EXPECT_EQ(p->GetProcedureDef(true), QStringLiteral("NO_ARGS"));
    // A blank first line inside the stored text is kept there, not in the statements
    p->GetProcedureSource()->SetText(source);
    // Only the start is compared, so anything the line list adds at the end of its text does not
    // matter.
    EXPECT_TRUE(p->GetProcedureSource()->Text().startsWith(source)) << p->GetProcedureSource()->Text().toStdString();
    EXPECT_EQ(p->GetCreateSQL(), QStringLiteral("CREATE PROCEDURE NO_ARGS\r\nAS\r\nBEGIN\r\n  EXIT;\r\nEND"));
}

TEST(FBProcedure, AWholeTypedStatementTakesTheProcedureName) {
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("Get Total"));
    // Set before SetSource, so that the text is taken as a whole statement and split into head and
    // body. The setting stays on for the second SetSource further down.
    p->SetSourceIncludesHeader(true);
    p->SetSource(QStringLiteral("create  procedure get_totl (A integer) returns (B integer)\r\nas\r\n"
                                "begin\r\n  b = a; /* create procedure x */\r\n  suspend;\r\nend"));
    // The body starts after the head's AS. The words "create procedure x" in its comment are left
    // alone, so the search for the typed name must not run on into the body.
    EXPECT_EQ(p->GetSource(), QStringLiteral("begin\r\n  b = a; /* create procedure x */\r\n  suspend;\r\nend"));
    // Only the start is rewritten: "create  procedure get_totl" becomes CREATE PROCEDURE with the
    // object's own name, quoted because of its blank and lower-case letters. From the parameter
    // list on, the text stays as typed, including the lower-case "returns" and "as".
    EXPECT_EQ(p->GetCreateSQL(), QStringLiteral("CREATE PROCEDURE \"Get Total\" (A integer) returns (B integer)\r\nas\r\n"
                                                 "begin\r\n  b = a; /* create procedure x */\r\n  suspend;\r\nend"));
    EXPECT_EQ(p->GetAlterSQL({}), QStringLiteral("ALTER PROCEDURE \"Get Total\" (A integer) returns (B integer)\r\nas\r\n"
                                                 "begin\r\n  b = a; /* create procedure x */\r\n  suspend;\r\nend"));
    // A quoted typed name, with a doubled quote in it
    p->SetSource(QStringLiteral("CREATE PROCEDURE \"a\"\"b\" AS BEGIN EXIT; END"));
    // The doubled quote is part of the typed name. A scan that ended the name at the first quote
    // after the a would leave "b" standing in the statement.
    EXPECT_EQ(p->GetAlterSQL({}), QStringLiteral("ALTER PROCEDURE \"Get Total\" AS BEGIN EXIT; END"));

    // A changed copy hands over its body only
    auto listed = Procedure(s.get(), QStringLiteral("Get Total"), QStringLiteral("BEGIN END"));
    // The receiving procedure was given a plain body, while the copy was given a whole statement.
    // What arrives is the part after AS, without the typed head.
    listed->ModifyFromChangedCopy(p.get());
    EXPECT_EQ(listed->GetSource(), QStringLiteral("BEGIN EXIT; END"));
}

TEST(FBProcedure, InputDefaultsFromFirebird2) {
    struct Case {
        klrfb::TVersion version;
        const char* type;
        // The default as it is held, introduced by an equals sign or by the word DEFAULT, with or
        // without a blank after the sign.
        const char* stored;
        // What must follow the type. Either introduction is taken off once at the front and
        // replaced by " DEFAULT ": "=NULL" gives " DEFAULT NULL".
        const char* written;
    } cases[] = {
        {klrfb::v3, "INTEGER", "= 5", " DEFAULT 5"},
        {klrfb::v3, "INTEGER", "DEFAULT 5", " DEFAULT 5"},
        {klrfb::v3, "VARCHAR", "DEFAULT 'x'", " DEFAULT 'x'"},
        {klrfb::v3, "VARCHAR", "= 'it''s'", " DEFAULT 'it''s'"},
        // The word inside the value stays
        {klrfb::v3, "VARCHAR", "DEFAULT 'no default'", " DEFAULT 'no default'"},
        {klrfb::v3, "INTEGER", "=NULL", " DEFAULT NULL"},
        {klrfb::v2, "INTEGER", "= -1", " DEFAULT -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto s = Schema(c.version);
        auto p = Procedure(s.get(), QStringLiteral("P"), QStringLiteral("BEGIN SUSPEND; END"));
        TFBProcedureParameter* a = AddParam(p.get(), {"A", rptIn, dtUnknown, 0});
        a->Loading();
        a->SetDatatypeString(QString::fromUtf8(c.type));
        // A VARCHAR needs a length to make a full type text; an INTEGER is left without one.
        if (a->GetDatatype() == dtVarChar) a->SetFieldLength(5);
        a->SetParamDefault(QString::fromUtf8(c.stored));
        a->Loaded();
        // The output is given a default while loading, so it does hold one. The returns part of
        // the expected text has no DEFAULT, which shows that the writer leaves it out.
        TFBProcedureParameter* b = AddParam(p.get(), {"B", rptOut, dtInt32, 0});
        b->Loading();
        b->SetParamDefault(QStringLiteral("7"));  // outputs take no default
        b->Loaded();
        // GetParameterSQLString gives name and type without the default, so the expected clause is
        // added after it. For the first case the whole is " (A INTEGER DEFAULT 5) returns (B
        // INTEGER)", apart from letter case.
        const QString inParam = klrfb::GetParameterSQLString(a);
        EXPECT_EQ(p->GetParamsSQL(false), QStringLiteral(" (") + inParam + QString::fromUtf8(c.written) + QStringLiteral(") returns (") +
                                              klrfb::GetParameterSQLString(b) + QStringLiteral(")"));
    }
    // On 1.5 there are no defaults to write: a loaded one (an old reader) is left out
    auto s = Schema(klrfb::v1_5);
    auto p = Procedure(s.get(), QStringLiteral("P"));
    TFBProcedureParameter* a = AddParam(p.get(), {"A", rptIn, dtInt32, 0});
    EXPECT_THROW(a->SetParamDefault(QStringLiteral("5")), EAttributeCannotBeModified);
    EXPECT_EQ(p->GetParamsSQL(false).toUpper(), QStringLiteral(" (A INTEGER)"));
}

TEST(FBProcedure, ExtractionsByOptions) {
    // Has to stand before the extractions, since the script rows expect ^^ and the two SET TERM
    // lines.
    ScriptTerminator terminator;
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("GET_X"), QStringLiteral("\r\nBEGIN\r\n  X = :A;\r\n  SUSPEND;\r\nEND"));
    AddParam(p.get(), {"A", rptIn, dtUnknown, 0, "", 8});
    AddParam(p.get(), {"X", rptOut, dtUnknown, 0, "", 8});
    const QString body = QStringLiteral("BEGIN\r\n  X = :A;\r\n  SUSPEND;\r\nEND");
    // The parameter texts come from the same function the statements use, so this test fixes the
    // layout around them and not the spelling of the types.
    const QString a = klrfb::GetParameterSQLString(dynamic_cast<TFBProcedureParameter*>(p->GetInputParameter(0)));
    const QString x = klrfb::GetParameterSQLString(dynamic_cast<TFBProcedureParameter*>(p->GetOutputParameter(0)));
    // The layout outside scripts: parameters on the procedure's line and AS on a line of its own.
    const QString create1 = QStringLiteral("CREATE PROCEDURE GET_X (%1) returns (%2)\r\nAS\r\n").arg(a, x) + body;
    // The script layout: each parameter list starts on a new line and AS follows the closing
    // parenthesis. The blank after AS is part of the text, and the comparison fails without it.
    const QString createM = QStringLiteral("CREATE PROCEDURE GET_X (\r\n  %1)\r\n returns (\r\n  %2) AS \r\n").arg(a, x) + body;
    // CREATE has six letters, so replacing the first six characters turns the expected text into
    // its ALTER form. The text is passed by value, which leaves the original usable for other
    // rows.
    const auto alter = [](QString text) { return text.replace(0, 6, QStringLiteral("ALTER")); };
    // Close to the script layout, but with no blank after AS and with the SUSPEND body in place of
    // the stored one.
    const QString header = QStringLiteral("CREATE PROCEDURE GET_X (\r\n  %1)\r\n returns (\r\n  %2) AS\r\nBEGIN\r\n  SUSPEND;\r\nEND\r\n").arg(a, x);
    // Each row holds the options, the expected titles and the expected texts. A whole procedure in
    // a script is framed by two untitled SET TERM items; a header or body alone is one item that
    // just ends in ^^. A new procedure has a line break before the ^^, a modified one has none.
    klrroutines::ExpectExtractions(p.get(), {
        {{}, {"Create Procedure"}, {create1 + CRLF}},
        {{meoScript}, {"", "Create Procedure", ""}, {"SET TERM ^^ ;", createM + CRLF + "^^" + CRLF, "SET TERM ; ^^"}},
        {{meoModified}, {"Alter Procedure"}, {alter(create1)}},
        {{meoModified, meoScript}, {"", "Alter Procedure", ""}, {"SET TERM ^^ ;", alter(createM) + "^^", "SET TERM ; ^^"}},
        {{meoModified, meoProcedureHeader}, {"Alter Procedure to Empty Body"}, {alter(header)}},
        {{meoModified, meoProcedureHeader, meoScript}, {"Alter Procedure to Empty Body"}, {alter(header)}},
        {{meoProcedureHeader}, {"Create Procedure (Header)"}, {header}},
        {{meoProcedureHeader, meoScript}, {"Create Procedure (Header)"}, {header + "^^"}},
        {{meoProcedureBody}, {"Alter Procedure (Body)"}, {alter(create1)}},
        {{meoProcedureBody, meoScript}, {"Alter Procedure (Body)"}, {alter(createM) + "^^"}},
    });
}

TEST(FBProcedure, DescriptionsByVersion) {
    // These two versions stand on either side of a change: 2.5 updates the system table, 3 uses
    // COMMENT ON.
    for (klrfb::TVersion version : {klrfb::v2_5, klrfb::v3}) {
        SCOPED_TRACE(int(version));
        const bool v3 = version == klrfb::v3;
        auto s = Schema(version);
        auto p = Procedure(s.get(), QStringLiteral("O'P"), QStringLiteral("BEGIN END"));
        p->SetDescription(QStringLiteral("Bob's list"));
        // The apostrophe in the procedure's name is treated by where it stands: single inside the
        // quoted identifier of COMMENT ON, doubled inside the string literal of the update. The
        // update run directly leaves the text to the parameter :klr_idesc.
        EXPECT_EQ(p->GetDescriptionSQL({}),
                  v3 ? QStringLiteral("COMMENT ON PROCEDURE \"O'P\" IS 'Bob''s list'")
                     : QStringLiteral("update rdb$procedures set rdb$description = :klr_idesc where rdb$procedure_name = 'O''P'"));
        TDDLList* list = p->ExtractDDL({meoObjectDescription});
        EXPECT_EQ(Titles(list), (QStringList{QStringLiteral("Create Procedure"), QStringLiteral("Comment for stored procedure")}));
        // In an extracted list the update carries the description as a literal with its apostrophe
        // doubled, where the direct statement has a parameter, because a script has nothing to
        // bind one to.
        EXPECT_EQ(list->Get(1)->SQL,
                  v3 ? QStringLiteral("COMMENT ON PROCEDURE \"O'P\" IS 'Bob''s list';")
                     : QStringLiteral("update rdb$procedures set rdb$description = 'Bob''s list' where rdb$procedure_name = 'O''P';"));
        // In a script's header section the item stands inside the SET TERM frame of the headers
        {
            ScriptTerminator terminator;
            TDDLList* headers = p->ExtractDDL({meoObjectDescription, meoProcedureHeader, meoScript});
            ASSERT_EQ(Titles(headers).last(), QStringLiteral("Comment for stored procedure"));
            // Both versions end in a string literal, the description or the procedure's name. The
            // apostrophe followed by ^^ therefore fits both, and shows that the script's mark has
            // replaced the semicolon.
            EXPECT_TRUE(headers->Get(headers->Count() - 1)->SQL.endsWith(QLatin1String("'^^")))
                << headers->Get(headers->Count() - 1)->SQL.toStdString();
        }
        // A description of blanks counts as none, so the CREATE item is left alone in the list.
        p->SetDescription(QStringLiteral("  "));
        EXPECT_EQ(p->ExtractDDL({meoObjectDescription})->Count(), 1);
    }
}

TEST(FBProcedure, ValidationComparesNamesWithoutCase) {
    auto s = Schema();
    auto p = Procedure(s.get(), QStringLiteral("P"));
    // Six parameters set off five messages. The output A causes two of them: it repeats an input's
    // name, and it is a VARCHAR of length 0. T has dtUnknown and so no datatype.
    AddParam(p.get(), {"a", rptIn, dtInt32, 0});
    AddParam(p.get(), {"A", rptIn, dtInt32, 0});
    AddParam(p.get(), {"x", rptOut, dtInt32, 0});
    AddParam(p.get(), {"X", rptOut, dtInt32, 0});
    AddParam(p.get(), {"A", rptOut, dtVarChar, 0});
    AddParam(p.get(), {"T", rptOut, dtUnknown, 0});
    const QStringList lines = fbtest::MessageLines(p->SaveMessages());
    // The lines are joined with a bar, so an expected text cannot match across two messages.
    // Further messages and their order are not checked.
    for (const char* expected : {"Input parameter name \"A\" already used for another input parameter.",
                                 "Output parameter name \"X\" already used for another output parameter.",
                                 "Output parameter name \"A\" already in use as input parameter.",
                                 "Output parameter A has no length.", "Output parameter T has no datatype."})
        EXPECT_TRUE(lines.join('|').contains(QString::fromUtf8(expected))) << expected << "\n" << lines.join('\n').toStdString();
    // Look-ups by name stay exact
    EXPECT_EQ(p->ParamByName(QStringLiteral("a"), rptIn)->GetName(), QStringLiteral("a"));
    // The direction is part of the look-up: x exists, but as an output, so asking for an input of
    // that name gives null.
    EXPECT_EQ(p->ParamByName(QStringLiteral("x"), rptIn), nullptr);
    // Removing "A" has to leave "a" in place, although validation treats the two as the same name.
    // The removed parameter leaves the input count but is still counted as removed.
    p->RemoveParameter(p->ParamByName(QStringLiteral("A"), rptIn));
    EXPECT_EQ(p->GetInputCount(), 1);
    EXPECT_EQ(p->GetInputParameter(0)->GetName(), QStringLiteral("a"));
    EXPECT_EQ(p->RemovedParameterCount(), 1);
}

TEST(FBProcedure, SelectableOnlyWithSuspendInCodeAndAnOutput) {
    auto s = Schema();
    // Each row gives the body, whether the output X is added, and the expected answer. SUSPEND in
    // a comment, in a string or as the start of SUSPENDED does not count; the last row has a real
    // one ahead of such a longer word and does. Without an output even a real SUSPEND is not
    // enough.
    klrroutines::ExpectSelectable<TFBProcedure>(s.get(), {
        {"BEGIN SUSPEND; END", true, true},
        {"BEGIN SUSPEND; END", false, false},
        {"BEGIN /* SUSPEND; */ EXIT; END", true, false},
        {"BEGIN -- SUSPEND;\r\n EXIT; END", true, false},
        {"BEGIN X = 'SUSPEND;'; END", true, false},
        {"BEGIN SUSPENDED = 1; END", true, false},
        {"BEGIN SUSPEND; SUSPENDED = 1; END", true, true},
    }, [](TFBProcedure* p) { AddParam(p, {"X", rptOut, dtInt32, 0}); });
}

TEST(FBProcedure, SourceFileRoundTripAndOtherKindsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto s = Schema();
    // The name and the body carry what a file format can damage: letters outside ASCII,
    // apostrophes, and the characters XML has to escape.
    auto p = Procedure(s.get(), QStringLiteral("Größe's"), QStringLiteral("BEGIN\r\n  X = 'a<b>&\"c\"';\r\n  SUSPEND;\r\nEND"));
    AddParam(p.get(), {"A", rptIn, dtVarChar, 10});
    // A NUMERIC known by its storage and scale has to come back from the file as the same type.
    AddParam(p.get(), {"N", rptIn, dtUnknown, 0, "", 8, 0, 2});
    AddParam(p.get(), {"X", rptOut, dtVarChar, 20});
    const QString file = dir.filePath(QStringLiteral("p.xml"));
    p->SaveToXMLFile(file);

    auto q = Procedure(s.get(), QString());
    q->LoadFromXMLFile(file);
    EXPECT_EQ(q->GetName(), p->GetName());
    EXPECT_EQ(q->GetSource(), p->GetSource());
    // Equal CREATE texts also cover the parameters' names, types and order, which the two counts
    // below do not.
    EXPECT_EQ(q->GetCreateSQL(), p->GetCreateSQL());
    EXPECT_EQ(q->GetInputCount(), 2);
    EXPECT_EQ(q->GetOutputCount(), 1);

    // A file of the other server's procedures
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // Asserted first, because a replace that finds nothing would leave the file as it was, and the
    // refusal below would then be tested on an ordinary file.
    ASSERT_TRUE(text.contains("SCHEMA_TYPE=\"3\"")) << text.toStdString();
    text.replace("SCHEMA_TYPE=\"3\"", "SCHEMA_TYPE=\"1\"");
    const QString other = dir.filePath(QStringLiteral("other.xml"));
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(text);
    o.close();
    auto r = Procedure(s.get(), QStringLiteral("KEPT"), QStringLiteral("BEGIN END"));
    // The refusal comes before anything is taken over: the target keeps its name and gets none of
    // the three parameters in the file.
    EXPECT_EQ(Raised([&] { r->LoadFromXMLFile(other); }), QStringLiteral("File is not an Firebird procedure file."));
    EXPECT_EQ(r->GetName(), QStringLiteral("KEPT"));
    EXPECT_EQ(r->GetParamCount(), 0);
}

TEST(FBProcSyntaxChecker, KnowsTheParametersAndReportsUndeclaredNames) {
    auto s = Schema();
    // The semicolons in the two line comments must not end a statement. P_IN and R are declared
    // nowhere in this text, so the checker can know them only from the procedure's parameters.
    auto proc = Procedure(s.get(), QStringLiteral("P"),
                          QStringLiteral("DECLARE VARIABLE A INTEGER; -- the counter; one\n"
                                         "BEGIN\n"
                                         "  A = P_IN; -- copy; it\n"
                                         "  R = A;\n"
                                         "  SUSPEND;\n"
                                         "END"));
    proc->Loading();
    AddParam(proc.get(), {"P_IN", rptIn, dtInt32, 0});
    AddParam(proc.get(), {"R", rptOut, dtInt32, 0});
    proc->Loaded();

    IPtr<klrfb::TProcSyntaxChecker> checker(new klrfb::TProcSyntaxChecker(proc.get()));
    // Creating the checker checks nothing; messages come from PerformSyntaxCheck.
    EXPECT_EQ(checker->GetMessageCount(), 0);
    checker->PerformSyntaxCheck();
    EXPECT_EQ(checker->GetMessageCount(), 0) << klrdebug::MessageLines(checker->Parser()).join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(checker->GetHasMessages({mlError}));

    // The checker keeps working on the same procedure and sees the new source at its next run, so
    // it need not be created again.
    proc->SetSource(QStringLiteral("BEGIN\n  R = P_IN;\n  R = NOT_THERE;\n  SUSPEND;\nEND"));
    // Run twice to show that each run starts with an empty list; if messages were kept, the second
    // would count two.
    for (int run = 0; run < 2; ++run) {
        checker->PerformSyntaxCheck();
        ASSERT_EQ(checker->GetMessageCount(), 1) << klrdebug::MessageLines(checker->Parser()).join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(checker->GetMessage(0).contains(QStringLiteral("NOT_THERE"))) << checker->GetMessage(0).toStdString();
        // Lines count from zero: BEGIN is 0, the assignment of P_IN is 1 and the one with
        // NOT_THERE is 2.
        EXPECT_EQ(checker->GetSourceInfo(0)->Line, 2);
        EXPECT_EQ(checker->GetMessages()->Level(0), mlError);
        EXPECT_TRUE(checker->GetHasMessages({mlError}));
    }
}

// ---------------------------------------------------------------------------------------------
// External functions

TFBUDFArgument* UDFArg(TKLR_Datatype type, int mechanism, int position, int length = 0, int scale = 0, const char* precision = "") {
    // Made without an owner. AddArgument links it to a function and takes it over; a caller that
    // does not add it has to free it, as the tests below do with unique_ptr.
    auto* a = new TFBUDFArgument(nullptr, mechanism);
    a->Loading();
    a->SetArgumentType(type);
    a->SetArgumentLength(length);
    a->SetArgumentScale(scale);
    a->SetPrecision(QString::fromUtf8(precision));
    // The position, not the order of adding, decides between input and return argument: the one
    // whose position equals the function's return position is the return argument.
    a->Position = position;
    a->Loaded();
    return a;
}

// Builds a function the way a loader would and takes over the arguments passed in. The return
// position is set before they are added, so that AddArgument can tell the return argument from the
// inputs. With the preset 0, inputs are numbered from 1.
std::unique_ptr<TFBUDF> UDF(IKLR_Schema* schema, const QString& name, const std::vector<TFBUDFArgument*>& args, int returnPosition = 0) {
    auto f = std::make_unique<TFBUDF>();
    f->SetSchema(schema);
    f->Loading();
    f->SetName(name);
    f->SetReturnArgumentPosition(returnPosition);
    for (TFBUDFArgument* a : args) f->AddArgument(a);
    f->Loaded();
    return f;
}

TEST(FBUDF, MechanismsAndTypeTexts) {
    auto s = Schema();
    auto f = UDF(s.get(), QStringLiteral("F"), {});
    // Type names are taken from the schema, so the expected texts follow its spelling and the test
    // fixes only what is put around them.
    const QString integer = KLR_DatatypeSQL(dtInt32, s.get());
    const QString cstring = KLR_DatatypeSQL(dtCString, s.get());
    const QString numeric = KLR_DatatypeSQL(dtNumeric, s.get());
    struct Case {
        // The number handed to the constructor, which turns it into a mechanism. Passing by
        // reference and by ISC descriptor add no words to the type text, so an empty entry is a
        // valid expectation.
        int code;
        TZNRUDFArgumentMechanism mechanism;
        const char* words;
    } cases[] = {
        {0, amByValue, " BY VALUE"},       {1, amByReference, ""},       {2, amByDescriptor, " BY DESCRIPTOR"},
        {3, amByISCDescriptor, ""},        {-1, amByReferenceFreeIt, " FREE_IT"},
        {5, amByReferenceWithNULL, " NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TFBUDFArgument a(f.get(), c.code);
        EXPECT_EQ(a.GetMechanism(), c.mechanism);
        a.SetArgumentType(dtInt32);
        // True adds the mechanism's words after the type, false gives the type alone.
        EXPECT_EQ(a.GetArgumentTypeString(true), integer + QString::fromUtf8(c.words));
        EXPECT_EQ(a.GetArgumentTypeString(false), integer);
    }
    // A number without a mechanism is refused in the constructor, so no such argument comes into
    // being. 4 is among them, although 3 and 5 are known.
    for (int code : {4, 6, -2}) EXPECT_EQ(Raised([&] { TFBUDFArgument bad(f.get(), code); }), QStringLiteral("Unknown UDF argument mechanism: %1").arg(code));
    TFBUDFArgument array(f.get(), 1);
    // The setter accepts this mechanism; the exception comes later, when the words for it are
    // asked for.
    array.SetMechanism(amByScalarArrayDescriptor);
    EXPECT_EQ(Raised([&] { array.GetArgumentTypeString(true); }), QStringLiteral("Unknown argument mechanism"));

    std::unique_ptr<TFBUDFArgument> text(UDFArg(dtCString, 1, 1, 80));
    text->SetOwner(f.get());
    EXPECT_EQ(text->GetArgumentTypeString(false), cstring + QStringLiteral("(80)"));
    // Length 8 and precision "9" differ on purpose: the text must show the precision, giving (9,
    // 2) and not (8, 2).
    std::unique_ptr<TFBUDFArgument> number(UDFArg(dtNumeric, 1, 1, 8, 2, "9"));
    number->SetOwner(f.get());
    EXPECT_EQ(number->GetArgumentTypeString(false), numeric + QStringLiteral("(9, 2)"));
    // A precision is the length only of the types that take a scale
    std::unique_ptr<TFBUDFArgument> counted(UDFArg(dtInt32, 1, 1, 4, 0, "0"));
    EXPECT_EQ(counted->GetArgumentLength(), 9);
    // A BLOB always goes by ISC descriptor
    TFBUDFArgument blob(f.get(), 1);
    blob.SetArgumentType(dtBLOB);
    // The request is not refused with an exception; the mechanism simply reads back as the ISC
    // descriptor.
    blob.SetMechanism(amByValue);
    EXPECT_EQ(blob.GetMechanism(), amByISCDescriptor);
}

TEST(FBUDF, DeclareStatements) {
    auto s = Schema();
    const QString integer = KLR_DatatypeSQL(dtInt32, s.get());
    const QString cstring = KLR_DatatypeSQL(dtCString, s.get());
    const QString dbl = KLR_DatatypeSQL(dtDouble, s.get());
    // The last argument has position 0, which is the return position here, so it lands in the
    // RETURNS line. The other three become the argument lines in the order of their positions.
    auto f = UDF(s.get(), QStringLiteral("Str Len"),
                 {UDFArg(dtCString, 1, 1, 80), UDFArg(dtInt32, 5, 2), UDFArg(dtDouble, 2, 3), UDFArg(dtInt32, 0, 0)});
    f->SetEntryPoint(QStringLiteral("IB_UDF_strlen"));
    f->SetModuleName(QStringLiteral("Bob's_udf"));
    // Mechanism 1 adds nothing, 5 adds NULL, 2 adds BY DESCRIPTOR and 0 adds BY VALUE. The names
    // in the last line are string literals, so the apostrophe in the module name is doubled.
    const QString expected = QStringLiteral("DECLARE EXTERNAL FUNCTION \"Str Len\"\r\n"
                                            "    %1(80),\r\n"
                                            "    %2 NULL,\r\n"
                                            "    %3 BY DESCRIPTOR\r\n"
                                            "    RETURNS %2 BY VALUE\r\n"
                                            "    ENTRY_POINT 'IB_UDF_strlen' MODULE_NAME 'Bob''s_udf'")
                                 .arg(cstring, integer, dbl);
    EXPECT_EQ(f->GetCreateSQL(), expected + QStringLiteral("\r\n"));
    TDDLList* script = f->ExtractDDL({meoScript});
    EXPECT_EQ(Titles(script), QStringList{QStringLiteral("Declare UDF")});
    // The script puts its semicolon before the final line break, not after it.
    EXPECT_EQ(script->Get(0)->SQL, expected + QStringLiteral(";\r\n"));
    // The short definition leaves out the mechanisms and shows the types alone.
    EXPECT_EQ(f->GetFunctionDef(true), QStringLiteral("%1(80), %2, %3 returns %2").arg(cstring, integer, dbl));
    EXPECT_EQ(f->GetDropSQL(), QStringLiteral("DROP EXTERNAL FUNCTION \"Str Len\""));
    EXPECT_TRUE(f->GetCanDrop());

    // Without inputs: no argument line
    auto none = UDF(s.get(), QStringLiteral("RAND"), {UDFArg(dtDouble, 0, 0)});
    none->SetEntryPoint(QStringLiteral("IB_UDF_rand"));
    none->SetModuleName(QStringLiteral("ib_udf"));
    EXPECT_EQ(none->GetCreateSQL(), QStringLiteral("DECLARE EXTERNAL FUNCTION RAND\r\n    RETURNS %1 BY VALUE\r\n"
                                                   "    ENTRY_POINT 'IB_UDF_rand' MODULE_NAME 'ib_udf'\r\n").arg(dbl));
    // With no inputs nothing stands before " returns ", so the text starts with that word's
    // leading blank.
    EXPECT_EQ(none->GetFunctionDef(false), QStringLiteral(" returns ") + dbl);

    // A system function has no statement and cannot be dropped
    none->SetSystemUDF(true);
    EXPECT_EQ(none->GetCreateSQL(), QString());
    EXPECT_EQ(none->ExtractDDL({meoScript})->Count(), 0);
    EXPECT_FALSE(none->GetCanDrop());
}

TEST(FBUDF, CopyTakeOverAndTheFactory) {
    auto s = Schema();
    IKLR_SchemaObject* made = s->CreateSchemaObject(otExternalFunction);
    ASSERT_NE(made, nullptr);
    auto* f = dynamic_cast<TFBUDF*>(made->GetImplementor());
    ASSERT_NE(f, nullptr);
    f->New();
    ASSERT_NE(f->GetReturnArgument(), nullptr);
    // A new function already has a return argument, passed by reference, before any is added.
    EXPECT_EQ(f->GetReturnArgument()->GetMechanism(), amByReference);
    IKLR_FbExternalFunction* fi = Supports<IKLR_FbExternalFunction>(made);
    ASSERT_NE(fi, nullptr);
    fi->SetEntryPoint(QStringLiteral("e"));
    fi->SetModuleName(QStringLiteral("m"));
    // Set to 2 before the arguments are added, so the one at position 2 goes into the return slot
    // and the one at position 1 among the inputs.
    fi->SetReturnArgumentPosition(2);
    fi->AddArgument(UDFArg(dtInt32, 5, 1));
    TFBUDFArgument* ret = UDFArg(dtVarChar, 0, 2, 10);
    fi->AddArgument(ret);
    // The very object passed in is kept, not a copy of it, and its owner becomes the function.
    EXPECT_EQ(fi->GetReturnArgument(), ret);  // the earlier return argument is freed
    EXPECT_EQ(fi->GetInputArguments().size(), 1u);
    EXPECT_EQ(ret->GetOwner(), static_cast<IKLR_BaseInterface*>(f));

    IKLR_BaseInterface* copied = f->Copy();
    auto* c = dynamic_cast<TFBUDF*>(copied->GetImplementor());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCreateSQL(), f->GetCreateSQL());
    // The changes are made on the copy alone and reach the original through ModifyFromChangedCopy,
    // which also has to carry over that the input list is now empty.
    c->SetEntryPoint(QStringLiteral("e2"));
    c->RemoveArgument(c->GetInputArguments().front().get());
    f->ModifyFromChangedCopy(c);
    EXPECT_EQ(f->GetEntryPoint(), QStringLiteral("e2"));
    EXPECT_TRUE(f->GetInputArguments().empty());
    EXPECT_EQ(f->GetReturnArgument()->GetArgumentType(), dtVarChar);
    // The copy is freed on the next line, so a return argument still naming it as owner would
    // point to an object that is gone.
    EXPECT_EQ(f->GetReturnArgument()->GetOwner(), static_cast<IKLR_BaseInterface*>(f));
    FreeObject(copied->GetImplementor());
    FreeObject(f);
}

}  // namespace
