// Firebird stored procedures and external functions on the Firebird 3 test server over TCP and on
// the embedded engine, each on a database of the test's own: procedures that call each other
// are created from a script's header items and then its body items, defaults and a BOOLEAN
// parameter reach the catalogue, a modified procedure keeps its grants, descriptions read back,
// and external functions of the server's shipped libraries are declared and dropped.
#include <gtest/gtest.h>

#include "FBRoutinesSupport.h"
#include "FBServerSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "uFBUDF.h"
#include "uSettings.h"

KLR_FB_TEST_PROGRAM();

using namespace fbrout;

namespace {

// Each test runs once for each engine in fbtest::kEngines. SetUp creates a database and attaches a
// schema, tests build objects in memory against that schema, RunAll sends their extracted DDL, and
// Rows reads the catalogue or the procedures back through the same connection.
class FBRoutinesServer : public fbtest::FBServerSchema, public ::testing::WithParamInterface<fbtest::Engine> {
protected:
    // The terminator settings are written before the base SetUp and before any DDL is extracted,
    // because RunAll recognises and strips exactly "^^". A skip raised in the base SetUp does not
    // end this method, so IsSkipped is asked before a database is created; c and schema then stay
    // null.
    void SetUp() override {
        cTerm = QStringLiteral("^^");
        cSetTerm = QStringLiteral("SET TERM ^^ ;");
        cResetTerm = QStringLiteral("SET TERM ; ^^");
        FBServerSchema::SetUp();
        if (IsSkipped()) return;
        c = NewDatabaseOn(GetParam());
        schema = Connect(c);
        // The catalogue rows expected below include BOOLEAN and other version-dependent answers,
        // so a test stops here if the schema did not classify the server as v3.
        ASSERT_EQ(schema->Version, klrfb::v3);
    }

    // Every item of an extraction the server takes: a script's terminator switches are the
    // script tool's, and its terminator goes
    void RunAll(TDDLList* list) {
        for (int i = 0; i < list->Count(); ++i) {
            QString sql = list->Get(i)->SQL.trimmed();
            if (sql.startsWith(QLatin1String("SET TERM"))) continue;
            // The 2 is the length of "^^" and has to change together with cTerm. The trim above
            // matters too: "END^^" followed by a line break becomes "END^^" and then "END", while
            // untrimmed it would keep its terminator and the server would reject it.
            if (sql.endsWith(QLatin1String("^^"))) sql.chop(2);
            klrfbtest::Execute(c, sql);
        }
    }
    // One column comes back, so queries that check several values join them into one string with a
    // separator.
    QStringList Rows(const QString& sql) { return klrfbtest::FirstColumn(c, sql); }

    TKLR_Connection* c = nullptr;
    TFBSchema* schema = nullptr;
};

TEST_P(FBRoutinesServer, ProceduresCallingEachOtherAreCreatedByHeadersThenBodies) {
    // P_EVEN calls P_ODD and P_ODD calls P_EVEN: neither body compiles before the other exists
    auto even = Procedure(schema, QStringLiteral("P_EVEN"),
                          QStringLiteral("BEGIN\r\n  IF (N = 0) THEN R = 1;\r\n  ELSE SELECT R FROM P_ODD(:N - 1) INTO :R;\r\n  SUSPEND;\r\nEND"));
    auto odd = Procedure(schema, QStringLiteral("P_ODD"),
                         QStringLiteral("BEGIN\r\n  IF (N = 0) THEN R = 0;\r\n  ELSE SELECT R FROM P_EVEN(:N - 1) INTO :R;\r\n  SUSPEND;\r\nEND"));
    // The parameters are added between Loading and Loaded, and under the names the bodies use: N
    // as input, R as output.
    for (TFBProcedure* p : {even.get(), odd.get()}) {
        p->Loading();
        AddParam(p, {"N", rptIn, dtInt32, 0});
        AddParam(p, {"R", rptOut, dtInt32, 0});
        p->Loaded();
    }
    // Both headers have to run before either body. Folding the two loops into one would send the
    // body of P_EVEN while P_ODD is still unknown to the server.
    for (TFBProcedure* p : {even.get(), odd.get()}) RunAll(p->ExtractDDL({meoScript, meoProcedureHeader}));
    for (TFBProcedure* p : {even.get(), odd.get()}) RunAll(p->ExtractDDL({meoScript, meoProcedureBody}));
    // p_even(4) calls p_odd(3), p_even(2), p_odd(1) and p_even(0), which answers 1. p_odd(4) goes
    // down the same way to p_odd(0), which answers 0.
    EXPECT_EQ(Rows(QStringLiteral("select r from p_even(4)")), QStringList{"1"});
    EXPECT_EQ(Rows(QStringLiteral("select r from p_odd(4)")), QStringList{"0"});
    EXPECT_TRUE(even->GetIsSelectable());
    // While each body selects from the other procedure, Firebird refuses to drop either one.
    // Running the headers again replaces the bodies with ones that make no such call, and that
    // frees both for the drops below.
    for (TFBProcedure* p : {even.get(), odd.get()}) RunAll(p->ExtractDDL({meoModified, meoProcedureHeader}));
    klrfbtest::Execute(c, even->GetDropSQL());
    klrfbtest::Execute(c, odd->GetDropSQL());
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name starting with 'P_'")), QStringList{"0"});
}

TEST_P(FBRoutinesServer, DefaultsABooleanAndOutputsReachTheCatalogue) {
    // The name has lower case, umlauts and an apostrophe, so it must be delimited as an identifier
    // and have its apostrophe doubled as a string literal.
    auto p = Procedure(schema, QString::fromUtf8("Größe's"),
                       QStringLiteral("BEGIN\r\n  R_TEXT = P_TEXT || IIF(P_FLAG, '+', '-');\r\n  R_SUM = P_COUNT + 1;\r\n  SUSPEND;\r\nEND"));
    p->Loading();
    TFBProcedureParameter* count = AddParam(p.get(), {"P_COUNT", rptIn, dtInt32, 0});
    TFBProcedureParameter* text = AddParam(p.get(), {"P_TEXT", rptIn, dtVarChar, 20, "WIN1252"});
    TFBProcedureParameter* flag = AddParam(p.get(), {"P_FLAG", rptIn, dtBoolean, 0});
    AddParam(p.get(), {"R_TEXT", rptOut, dtVarChar, 30});
    // The type is given as dtUnknown with the number 16, and the same 16 is expected back as the
    // field type in the row "R_SUM:1:16:-".
    AddParam(p.get(), {"R_SUM", rptOut, dtUnknown, 0, "", 16, 0, 0});
    p->Loaded();
    // As the catalogue keeps them, and as typed
    count->SetParamDefault(QStringLiteral("= 5"));
    // Three spellings have to end as the same kind of clause: "= 5" is stored as "DEFAULT 5", a
    // text that already starts with DEFAULT is stored unchanged, and the bare TRUE becomes
    // "DEFAULT TRUE".
    text->SetParamDefault(QStringLiteral("DEFAULT 'it''s'"));
    flag->SetParamDefault(QStringLiteral("TRUE"));
    RunAll(p->ExtractDDL({meoScript}));

    const QString name = IBSStringLiteral(p->GetName());
    // Inputs (type 0) sort before outputs (type 1), then by number. The coalesce is needed because
    // joining a null with || makes the whole row null, and the outputs have no default.
    EXPECT_EQ(Rows(QStringLiteral("select trim(p.rdb$parameter_name) || ':' || p.rdb$parameter_type || ':' || f.rdb$field_type || ':' || "
                                  "coalesce(p.rdb$default_source, '-') from rdb$procedure_parameters p "
                                  "join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                                  "where p.rdb$procedure_name = %1 order by p.rdb$parameter_type, p.rdb$parameter_number")
                      .arg(name)),
              (QStringList{"P_COUNT:0:8:DEFAULT 5", "P_TEXT:0:37:DEFAULT 'it''s'", "P_FLAG:0:23:DEFAULT TRUE", "R_TEXT:1:37:-",
                           "R_SUM:1:16:-"}));
    const QString select = QStringLiteral("select r_text || '|' || r_sum from %1").arg(p->GetDelimitedName());
    // Called without arguments, all three defaults apply: "it's" plus "+" for TRUE, and 5 + 1 = 6.
    // The next call overrides them all, giving "a" plus "-" for FALSE, and 1 + 1 = 2.
    EXPECT_EQ(Rows(select), QStringList{"it's+|6"});
    EXPECT_EQ(Rows(select + QStringLiteral("(1, 'a', FALSE)")), QStringList{"a-|2"});
    klrfbtest::Execute(c, p->GetDropSQL());
}

TEST_P(FBRoutinesServer, AModifiedProcedureAltersInPlaceAndKeepsItsGrants) {
    auto p = Procedure(schema, QStringLiteral("P_GRANTED"), QStringLiteral("BEGIN\r\n  R = 1;\r\n  SUSPEND;\r\nEND"));
    p->Loading();
    AddParam(p.get(), {"R", rptOut, dtInt32, 0});
    p->Loaded();
    RunAll(p->ExtractDDL({}));
    klrfbtest::Execute(c, QStringLiteral("grant execute on procedure P_GRANTED to user JOE"));
    const QString grants = QStringLiteral("select trim(rdb$user) || ':' || rdb$privilege from rdb$user_privileges "
                                          "where rdb$relation_name = 'P_GRANTED' and rdb$user = 'JOE'");
    // The grant must be there before the change, or finding it afterwards would prove nothing
    // about the alteration.
    ASSERT_EQ(Rows(grants), QStringList{"JOE:X"});
    p->SetSource(QStringLiteral("BEGIN\r\n  R = 2;\r\n  SUSPEND;\r\nEND"));
    // Firebird removes a procedure's privileges when it is dropped, so the JOE:X row survives only
    // if the extracted script alters the procedure and does not drop and re-create it.
    TDDLList* alter = p->ExtractDDL({meoModified, meoScript});
    RunAll(alter);
    EXPECT_EQ(Rows(QStringLiteral("select r from P_GRANTED")), QStringList{"2"});
    EXPECT_EQ(Rows(grants), QStringList{"JOE:X"});

    // A description with an apostrophe: the statement and the script item
    p->SetDescription(QString::fromUtf8("Bob's \"list\" – grüß"));
    klrfbtest::Execute(c, p->GetDescriptionSQL({}));
    EXPECT_EQ(Rows(QStringLiteral("select rdb$description from rdb$procedures where rdb$procedure_name = 'P_GRANTED'")),
              QStringList{QString::fromUtf8("Bob's \"list\" – grüß")});
    // A second, different text is used so that reading it back cannot succeed on what the earlier
    // statement stored.
    p->SetDescription(QStringLiteral("it's new"));
    TDDLList* withComment = p->ExtractDDL({meoModified, meoScript, meoObjectDescription});
    // The comment item has to be the last one in the list. The assertion on its title stops the
    // test before a list without it is run.
    ASSERT_EQ(withComment->Get(withComment->Count() - 1)->Title, QStringLiteral("Comment for stored procedure"));
    RunAll(withComment);
    EXPECT_EQ(Rows(QStringLiteral("select rdb$description from rdb$procedures where rdb$procedure_name = 'P_GRANTED'")),
              QStringList{QStringLiteral("it's new")});
    klrfbtest::Execute(c, p->GetDropSQL());
}

TEST_P(FBRoutinesServer, ExternalFunctionsOfTheShippedLibrariesAreDeclaredAndDropped) {
    // Declarations only: nothing calls into the libraries
    struct Arg {
        TKLR_Datatype type;
        // Handed to the argument as it stands and expected unchanged in rdb$mechanism, including
        // the negative value of the F_LTRIM result.
        int mechanism;
        // Counted in characters for dtCString, while the catalogue counts bytes: 255 characters at
        // up to 4 bytes each in UTF8 read back as 1020. The numeric types pass 0 and still read
        // back their own width, such as 8 for dtDouble.
        int length;
    };
    // The last case puts an apostrophe into the function name, the entry point and the module
    // name, so quoting is tried in all three places of the declaration.
    struct Case {
        const char* name;
        const char* entry;
        const char* module;
        std::vector<Arg> inputs;
        Arg result;
        QStringList catalogue;  // position:mechanism:field type:length (bytes: the database is UTF8)
    } cases[] = {
        {"F_LTRIM", "IB_UDF_ltrim", "ib_udf", {{dtCString, 5, 255}}, {dtCString, -1, 255}, {"0:-1:40:1020", "1:5:40:1020"}},
        {"F_ABS", "IB_UDF_abs", "ib_udf", {{dtDouble, 1, 0}}, {dtDouble, 0, 0}, {"0:0:27:8", "1:1:27:8"}},
        {"F_INVL", "idNvl", "fbudf", {{dtInt32, 2, 0}, {dtInt32, 2, 0}}, {dtInt32, 2, 0}, {"0:2:8:4", "1:2:8:4", "2:2:8:4"}},
        {"F_O'BRIEN", "it's", "o'brien_udf", {{dtInt16, 1, 0}}, {dtInt32, 0, 0}, {"0:0:8:4", "1:1:7:2"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        TFBUDF f;
        f.SetSchema(schema);
        f.Loading();
        f.SetName(QString::fromUtf8(cs.name));
        f.SetEntryPoint(QString::fromUtf8(cs.entry));
        f.SetModuleName(QString::fromUtf8(cs.module));
        // Position 0 belongs to the result, which is why the inputs below are numbered from 1. The
        // two inputs of F_INVL get 1 and 2.
        f.SetReturnArgumentPosition(0);
        int position = 0;
        for (const Arg& a : cs.inputs) {
            auto* arg = new TFBUDFArgument(&f, a.mechanism);
            arg->SetArgumentType(a.type);
            arg->SetArgumentLength(a.length);
            arg->Position = ++position;
            f.AddArgument(arg);
        }
        auto* result = new TFBUDFArgument(&f, cs.result.mechanism);
        result->SetArgumentType(cs.result.type);
        result->SetArgumentLength(cs.result.length);
        result->Position = 0;
        // The result is added after the inputs although its position is 0. The catalogue query
        // sorts by position, so it is still the first row compared.
        f.AddArgument(result);
        f.Loaded();
        RunAll(f.ExtractDDL({meoScript}));
        const QString name = IBSStringLiteral(f.GetName());
        EXPECT_EQ(Rows(QStringLiteral("select trim(rdb$module_name) || '|' || trim(rdb$entrypoint) from rdb$functions "
                                      "where rdb$function_name = %1")
                           .arg(name)),
                  QStringList{QString::fromUtf8(cs.module) + QLatin1Char('|') + QString::fromUtf8(cs.entry)});
        const QStringList arguments = Rows(QStringLiteral("select rdb$argument_position || ':' || rdb$mechanism || ':' || "
                                                          "rdb$field_type || ':' || rdb$field_length from rdb$function_arguments "
                                                          "where rdb$function_name = %1 order by rdb$argument_position")
                                               .arg(name));
        EXPECT_EQ(arguments, cs.catalogue) << arguments.join(QLatin1Char(' ')).toStdString();
        klrfbtest::Execute(c, f.GetDropSQL());
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from rdb$functions where rdb$function_name = %1").arg(name)), QStringList{"0"});
    }
}

// The tests are registered once for each entry of kEngines, with EngineName supplying the suffix
// that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, FBRoutinesServer,
                         fbtest::kEngines,
                         fbtest::EngineName);

}  // namespace
