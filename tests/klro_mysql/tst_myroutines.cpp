// MySQL triggers, stored procedures and functions, their parameters and user-defined functions:
// statements and checks as exact texts, the parameter texts of the catalogue, the source files,
// and the run of a statement list that puts back what it dropped when a later statement fails.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <functional>
#include <memory>

#include "KlrTestSupport.h"
#include "MyReplayedCatalogue.h"
#include "tvXMLParser.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uMySQLRoutineParameter.h"
#include "uMySQLSchema.h"
#include "uMySQLStoredFunction.h"
#include "uMySQLStoredProcedure.h"
#include "uMySQLTrigger.h"
#include "uMySQLUDF.h"

using namespace klrmy;

namespace {

// Takes the common base TObject, so one deleter serves the schema, the triggers, the routines and
// the copies that the tests hold as plain TObject.
struct FreeRoutineObject {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeRoutineObject>;

// The create statements join their lines with CRLF, and the exact comparisons below depend on it.
const QString CRLF = QStringLiteral("\r\n");

// Keeps the texts of level mlError in list order and drops other levels. A null list gives an
// empty result, the same as a list without errors.
QStringList Texts(TMessageList* messages) {
    QStringList texts;
    for (int i = 0; messages && i < messages->Count(); ++i)
        if (messages->Level(i) == mlError) texts << messages->Strings(i);
    return texts;
}

// The message of what `run` raised; empty when it raised nothing
QString Raised(const std::function<void()>& run) {
    // Just the library's Exception is caught. An exception of another type leaves the function and
    // fails the test.
    try {
        run();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}
// The lambda captures by reference, so the statement can use the test's locals. A statement that
// raises nothing yields an empty text and fails against a non-empty one. The text must be a string
// literal because QStringLiteral wraps it.
#define EXPECT_THROW_MESSAGE(statement, text) EXPECT_EQ(Raised([&] { statement; }), QStringLiteral(text))

// The titles in list order, which is the order in which the statements are to run.
QStringList Titles(TDDLList* list) {
    QStringList titles;
    for (int i = 0; i < list->Count(); ++i) titles << list->Get(i)->Title;
    return titles;
}

// A schema without a connection (a 4.0 server, so that no list is fetched) and objects of it
struct RoutineFixture {
    // The tests declare their objects after the fixture, so those are destroyed before the schema
    // they point to.
    Owned<TMySQLSchema> schema{new TMySQLSchema};
    RoutineFixture() { schema->Version = v40x; }

    // Returns the object still between Loading and Loaded. Values set in that span do not count as
    // changes, so the caller sets the rest and then calls Loaded to get a clean object.
    template <class T>
    Owned<T> Loaded(const QString& name) {
        Owned<T> o(new T);
        // New first brings the object to its defaults. Called later it would wipe the name set
        // below.
        o->New();
        o->Loading();
        o->SetSchema(schema.get());
        o->SetName(name);
        return o;
    }
    // A clean procedure (or function) with the parameter texts of the catalogue
    template <class T>
    Owned<T> Routine(const QString& name, const QStringList& params, const QString& body, const QString& returns = QString()) {
        Owned<T> r = Loaded<T>(name);
        r->Source().SetText(body);
        for (const QString& text : params) {
            // CreateParameter returns an interface. The cast through GetImplementor reaches the
            // concrete class that ParseParamType works on. The rptIn given here is just a start,
            // since the text of a procedure parameter can replace it with OUT or INOUT.
            auto* p = dynamic_cast<TMySQLRoutineParameter*>(r->CreateParameter(rptIn)->GetImplementor());
            p->Loading();
            ParseParamType(p, text, false);
            p->Loaded();
            // Parameters are added before the routine's own Loaded call. Added afterwards, they
            // would mark the routine as changed.
            r->AddParameter(p);
        }
        // A function also gets its return type, as a parameter of kind rptResult. The third
        // argument of ParseParamType tells it that the text is a type alone, with no direction or
        // name in front.
        if constexpr (std::is_same_v<T, TMySQLStoredFunction>) {
            auto* p = dynamic_cast<TMySQLRoutineParameter*>(r->CreateParameter(rptResult)->GetImplementor());
            p->Loading();
            ParseParamType(p, returns, true);
            p->Loaded();
            r->AddParameter(p);
        }
        // Fixes the present state as the loaded one. This is the state the drop statements later
        // carry as their recovery text, and IsClean holds from here until the next edit.
        r->Loaded();
        return r;
    }
    // Builds a clean trigger the same way. An empty timing is accepted here and shows up later,
    // when the create statement is asked for.
    Owned<TMySQLTrigger> Trigger(const QString& name, const QString& table, TKLR_TriggerFireTiming timing,
                                 TKLR_TriggerFireOperations operations, const QString& body) {
        Owned<TMySQLTrigger> t = Loaded<TMySQLTrigger>(name);
        t->SetRelationName(table);
        t->SetFireTiming(timing);
        t->SetFireOperations(operations);
        t->SetSource(body);
        t->Loaded();
        return t;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

TEST(MySQLRoutineParameters, CatalogueTextsAsParsedAndWrittenBack) {
    RoutineFixture f;
    // The length and scale are compared as texts, so an absent one is an empty string and not a
    // zero.
    struct Case {
        const char* text;
        bool onProcedure, isResult;
        TKLR_RoutineParamType direction;
        const char* name;
        TKLR_Datatype type;
        const char* length;
        const char* scale;
        const char* written;  // as the create statement writes the type
    };
    // The parser splits a text into direction, name and type. "INOUT total decimal(10,2)" gives
    // rptInOut, total, length 10 and scale 2. Without a direction word the parameter is IN, and
    // the display width of int(11) is dropped. A result has no name in its text and is called
    // RETURN_VALUE. In the last row the function takes the first word, OUT, as the name, which
    // leaves "a int" as an unknown type.
    const Case cases[] = {
        {"INOUT total decimal(10,2)", true, false, rptInOut, "total", dtDecimal, "10", "2", "DECIMAL(10, 2)"},
        {"out msg varchar(255)", true, false, rptOut, "msg", dtVarChar, "255", "", "VARCHAR(255)"},
        {"a INT", true, false, rptIn, "a", dtInt32, "", "", "INTEGER"},
        {" IN b int(11)", true, false, rptIn, "b", dtInt32, "", "", "INTEGER"},
        {"x decimal(8,3) zerofill", true, false, rptIn, "x", dtDecimal, "8", "3", "DECIMAL(8, 3) zerofill"},
        // What follows the type is kept: without it a saved routine would take other values
        {"IN a INT UNSIGNED", true, false, rptIn, "a", dtInt32, "", "", "INTEGER UNSIGNED"},
        {"OUT s VARCHAR(10) CHARSET utf8mb4", true, false, rptOut, "s", dtVarChar, "10", "", "VARCHAR(10) CHARSET utf8mb4"},
        {"flags set('a','B')", true, false, rptIn, "flags", dtSet, "", "", "SET('a','B')"},
        {"char(10) charset utf8", false, true, rptResult, "RETURN_VALUE", dtChar, "10", "", "CHAR(10) charset utf8"},
        // A quoted name may hold blanks and backquotes
        {"IN `a ``b` int", true, false, rptIn, "a `b", dtInt32, "", "", "INTEGER"},
        // A function's parameter keeps its direction whatever the text says
        {"OUT a int", false, false, rptIn, "OUT", dtUnknown, "", "", "A INT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<TMySQLStoredProcedure> procedure = f.Loaded<TMySQLStoredProcedure>(QStringLiteral("p"));
        Owned<TMySQLStoredFunction> function = f.Loaded<TMySQLStoredFunction>(QStringLiteral("f"));
        // The two classes are unrelated branches as far as the conditional operator is concerned,
        // so one side is cast to the interface to give both a common type.
        IKLR_Routine* routine = c.onProcedure ? static_cast<IKLR_Routine*>(procedure.get()) : function.get();
        auto* p = dynamic_cast<TMySQLRoutineParameter*>(routine->CreateParameter(rptIn)->GetImplementor());
        p->Loading();
        ParseParamType(p, QString::fromLatin1(c.text), c.isResult);
        p->Loaded();
        EXPECT_EQ(p->GetParameterType(), c.direction);
        EXPECT_EQ(p->GetName(), QString::fromLatin1(c.name));
        EXPECT_EQ(p->GetDatatype(), c.type);
        EXPECT_EQ(p->GetLength(), QString::fromLatin1(c.length));
        EXPECT_EQ(p->GetScale(), QString::fromLatin1(c.scale));
        // Both sides are put in upper case, so this check cannot see a change of case inside a
        // value list. An unknown type is not compared.
        if (c.type != dtUnknown) EXPECT_EQ(p->GetDatatypeStringFull().toUpper(), QString::fromLatin1(c.written).toUpper());
        // Upper-casing would hide 'a' turned into 'A', and set values are data, so their case is
        // checked on its own.
        if (c.type == dtSet) EXPECT_TRUE(p->GetDatatypeStringFull().endsWith(QLatin1String("('a','B')"))) << "the values keep their case";
    }
}

TEST(MySQLRoutineParameters, DirectionsChecksAndChangeMarks) {
    // Case does not matter, and an empty text falls back to IN, the direction MySQL assumes when a
    // procedure parameter names none.
    EXPECT_EQ(MySQLRoutineParamType(QStringLiteral("inout")), rptInOut);
    EXPECT_EQ(MySQLRoutineParamType(QStringLiteral("Out")), rptOut);
    EXPECT_EQ(MySQLRoutineParamType(QStringLiteral("RESULT")), rptResult);
    EXPECT_EQ(MySQLRoutineParamType(QStringLiteral("IN")), rptIn);
    EXPECT_EQ(MySQLRoutineParamType(QString()), rptIn);
    // The array is indexed by the enum value, so the order of the names must follow the order of
    // the enum.
    EXPECT_STREQ(PARAMETERTYPE_STR[rptInOut], "INOUT");

    RoutineFixture f;
    // Three of the four parameters are unusable: no length, a length that is not a number, and an
    // unknown type name. The fourth, varchar(3), must add no message, and the messages follow the
    // order of the parameters.
    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(
        QStringLiteral("p"), {QStringLiteral("v varchar"), QStringLiteral("w varchar(ten)"), QStringLiteral("u bogus"), QStringLiteral("ok varchar(3)")},
        QStringLiteral("BEGIN END"));
    EXPECT_EQ(Texts(p->SaveMessages()), (QStringList{"Parameter \"v\" has no (valid) length specified.",
                                                     "Parameter \"w\" has no (valid) length specified.",
                                                     "Parameter \"u\" has no datatype specified."}));
    // Without a clean start the IsChanged check below would prove nothing. It also shows that
    // collecting the messages does not mark the routine.
    ASSERT_TRUE(p->IsClean());
    p->GetParameter(3)->SetLength(QStringLiteral("4"));
    EXPECT_TRUE(p->IsChanged()) << "a parameter's change marks its routine";
}

// ---------------------------------------------------------------------------------------------
// Procedures and functions

TEST(MySQLRoutines, CreateStatementsOfBothKinds) {
    RoutineFixture f;
    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(
        QStringLiteral("p"), {QStringLiteral("a int(11)"), QStringLiteral("OUT b varchar(10)")}, QStringLiteral("BEGIN SELECT 1; END"));
    // A second Loading and Loaded pair lets the characteristics be set as if they had been read
    // from the server.
    p->Loading();
    p->SetDeterministic(true);
    p->SetSQLIndication(rsqlReadsSQL);
    p->SetDescription(QStringLiteral("x"));
    p->Loaded();
    // The characteristics stand between the parameter list and the body in a fixed order:
    // determinism, data access, comment. IN is left out because it is the default, and OUT is
    // written.
    EXPECT_EQ(p->GetCreateSQL(), QStringLiteral("CREATE PROCEDURE p(a Integer, OUT b VarChar(10))") + CRLF + "  DETERMINISTIC" + CRLF +
                                     "  READS SQL DATA" + CRLF + "  COMMENT 'x'" + CRLF + "BEGIN SELECT 1; END");

    Owned<TMySQLStoredFunction> fn =
        f.Routine<TMySQLStoredFunction>(QStringLiteral("f"), {QStringLiteral("a int")}, QStringLiteral("RETURN 'x';"), QStringLiteral("varchar(20)"));
    // RETURNS has its own line before the characteristics, of which this function has none to
    // write. An empty description therefore adds no COMMENT line.
    EXPECT_EQ(fn->GetCreateSQL(), QStringLiteral("CREATE FUNCTION f(a Integer)") + CRLF + "  RETURNS VarChar(20)" + CRLF + "RETURN 'x';");
    // The one-line form for display, with lower case "returns" and no line breaks.
    EXPECT_EQ(fn->GetFunctionDef(true), QStringLiteral("f (a Integer) returns VarChar(20)"));

    // Security: definer writes nothing, invoker its line; a quote in the comment is doubled
    fn->SetSQLSecurity(rsecDefiner);
    EXPECT_FALSE(fn->GetCreateSQL().contains(QLatin1String("SECURITY")));
    fn->SetSQLSecurity(rsecInvoker);
    fn->SetDescription(QStringLiteral("it's"));
    EXPECT_EQ(fn->GetCharacteristicsSQL(false), QStringLiteral("  SQL SECURITY INVOKER") + CRLF + "  COMMENT 'it''s'" + CRLF);

    // Names that need quoting are quoted, parameters included
    Owned<TMySQLStoredProcedure> q = f.Routine<TMySQLStoredProcedure>(QStringLiteral("Zürich p"), {QStringLiteral("INOUT `a b` int")},
                                                                      QStringLiteral("SELECT 1"));
    // A blank and a non-ASCII letter are in the routine's name, and a blank is in the parameter's.
    // The backquotes of the catalogue text are removed on parsing and put back on writing.
    EXPECT_TRUE(q->GetCreateSQL().startsWith(QStringLiteral("CREATE PROCEDURE `Zürich p`(INOUT `a b` Integer)"))) << q->GetCreateSQL().toStdString();
}

TEST(MySQLRoutines, ExtractDDLDescriptionAndTheStatementThatPutsTheOldOneBack) {
    RoutineFixture f;
    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(QStringLiteral("p"), {QStringLiteral("a int")}, QStringLiteral("SELECT 1"));
    // Taken before the edits below, to compare with the recovery text after them.
    const QString asLoaded = p->GetCreateSQL();
    // An empty description still writes COMMENT '', which is how a comment is cleared on the
    // server. The two blanks come from the indent that the comment line also has in the create
    // statement.
    EXPECT_EQ(p->GetDescriptionSQL({}), QStringLiteral("ALTER PROCEDURE p  COMMENT ''") + CRLF);
    // A deterministic routine: CREATE says so, the ALTER that sets the comment cannot (the
    // server refuses ALTER ... DETERMINISTIC as a syntax error)
    p->SetDeterministic(true);
    p->SetDescription(QStringLiteral("it's"));
    EXPECT_EQ(p->GetDescriptionSQL({}), QStringLiteral("ALTER PROCEDURE p  COMMENT 'it''s'") + CRLF);
    EXPECT_TRUE(p->GetCreateSQL().contains(QStringLiteral("  DETERMINISTIC") + CRLF)) << p->GetCreateSQL().toStdString();
    // Both settings are put back, so the body set next is the edit under test.
    p->SetDeterministic(false);
    p->SetDescription(QString());

    // Changed: the drop carries the create statement as loaded, not the edited one
    KStringList body;
    // A body the server would refuse is the case that matters: the drop has succeeded by then and
    // the create fails, so the old routine must be recoverable.
    body.SetText(QStringLiteral("SELEC 2"));
    p->SetProcedureSource(body);
    ASSERT_TRUE(p->IsChanged());
    // meoModified asks for a drop and a create, since MySQL has no statement that alters a
    // routine's body. meoScript adds the terminator line "/" because a routine body can hold
    // semicolons itself.
    TDDLList* ddl = p->ExtractDDL({meoModified, meoScript});
    const QString term = CRLF + "/" + CRLF;
    ASSERT_EQ(Titles(ddl), (QStringList{"Drop Procedure", "Re-create Procedure"}));
    EXPECT_EQ(ddl->Get(0)->SQL, QStringLiteral("DROP PROCEDURE IF EXISTS ") + p->GetQualifiedDelimitedName() + term);
    EXPECT_TRUE(ddl->Get(0)->SQL.startsWith(QLatin1String("DROP PROCEDURE IF EXISTS ")));
    // The recovery text has no terminator. DDLRunWithRecovery hands it to the runner as it stands.
    EXPECT_EQ(ddl->Get(0)->RecoverySQL, asLoaded);
    EXPECT_EQ(ddl->Get(1)->SQL, p->GetCreateSQL() + term);
    // The create needs no recovery of its own. If it fails nothing was made, and the drop's
    // recovery brings the old routine back.
    EXPECT_TRUE(ddl->Get(1)->RecoverySQL.isEmpty());

    // A header alone yields no statement, while asking for the body, or for nothing in particular,
    // yields a plain create without a drop.
    EXPECT_EQ(p->ExtractDDL({meoProcedureHeader})->Count(), 0);
    EXPECT_EQ(Titles(p->ExtractDDL({meoProcedureBody})), QStringList{"Create Procedure"});
    EXPECT_EQ(Titles(p->ExtractDDL({})), QStringList{"Create Procedure"});

    Owned<TMySQLStoredFunction> fn = f.Routine<TMySQLStoredFunction>(QStringLiteral("f"), {}, QStringLiteral("RETURN 1"), QStringLiteral("int"));
    // meoModified gives the drop and create pair even for an unedited function. GetDDL then
    // returns the list that ExtractDDL has just filled, and with no edits the loaded and current
    // create statements are equal.
    EXPECT_EQ(Titles(fn->ExtractDDL({meoModified})), (QStringList{"Drop Function", "Re-create Function"}));
    EXPECT_EQ(fn->GetDDL()->Get(0)->RecoverySQL, fn->GetCreateSQL());
}

TEST(MySQLRoutines, ParameterListsNewCopyAndChecks) {
    RoutineFixture f;
    // One parameter of each direction, so the counts overlap: a and b are inputs, b and c are
    // outputs, and 3 parameters give 2 and 2.
    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(
        QStringLiteral("p"), {QStringLiteral("a int"), QStringLiteral("INOUT b int"), QStringLiteral("OUT c int")}, QStringLiteral("SELECT 1"));
    EXPECT_EQ(p->GetParamCount(), 3);
    EXPECT_EQ(p->GetInputCount(), 2) << "the in-out parameter is an input";
    EXPECT_EQ(p->GetOutputCount(), 2) << "and an output";
    // The direction given is matched by role: an INOUT parameter answers to OUT, but a pure OUT
    // parameter is not found as an input.
    EXPECT_EQ(p->ParamByName(QStringLiteral("b"), rptOut), p->GetParameter(1));
    EXPECT_EQ(p->ParamByName(QStringLiteral("c"), rptIn), nullptr);
    EXPECT_EQ(p->ParamByName(QStringLiteral("a"), rptResult), nullptr);
    // The in-out parameter b is listed on both sides.
    EXPECT_EQ(p->GetProcedureDef(true), QStringLiteral("p (a Integer, b Integer) returns (b Integer, c Integer)"));

    // The order a, b, c becomes a, c, b. Moving a up from index 0 then changes nothing.
    p->MoveParameter(QStringLiteral("c"), dirUp);
    EXPECT_EQ(p->GetParameter(1)->GetName(), QStringLiteral("c"));
    p->MoveParameter(QStringLiteral("a"), dirUp);
    EXPECT_EQ(p->GetParameter(0)->GetName(), QStringLiteral("a")) << "the first stays first";
    p->MoveParameter(QStringLiteral("nobody"), dirDown);
    EXPECT_EQ(p->GetParamCount(), 3) << "a name that is no parameter is passed over";

    // The copy has parameters of its own, bound to it
    Owned<TObject> copyObject(p->Copy()->GetImplementor());
    auto* copy = dynamic_cast<TMySQLStoredProcedure*>(copyObject.get());
    ASSERT_EQ(copy->GetParamCount(), 3);
    EXPECT_NE(copy->GetParameter(0), p->GetParameter(0));
    // GetRoutine returns the interface pointer, so the copy is cast to the same interface before
    // comparing. A parameter still bound to the original would report its changes to the wrong
    // routine.
    EXPECT_EQ(copy->GetParameter(0)->GetRoutine(), static_cast<IKLR_Routine*>(copy));
    EXPECT_EQ(copy->GetCreateSQL(), p->GetCreateSQL());

    // New empties a used object in place. The sum is zero when each of the counts is, as none can
    // be negative.
    p->New();
    EXPECT_EQ(p->GetParamCount() + p->GetInputCount() + p->GetOutputCount(), 0);
    EXPECT_EQ(Texts(p->SaveMessages()), (QStringList{"Procedure has no source code."}));

    Owned<TMySQLStoredFunction> fn = f.Routine<TMySQLStoredFunction>(QStringLiteral("f"), {QStringLiteral("a int")}, QStringLiteral("RETURN 1"),
                                                                     QStringLiteral("int"));
    fn->New();
    EXPECT_EQ(fn->GetInputCount(), 0);
    // GetInputCount leaves the result out, so it is 0 although one parameter exists. The result
    // starts without a datatype, which gives the second message below.
    ASSERT_NE(fn->GetResult(), nullptr) << "a new function has its result";
    EXPECT_EQ(fn->GetResult()->GetName(), QStringLiteral("RETURN_VALUE"));
    EXPECT_EQ(Texts(fn->SaveMessages()), (QStringList{"Function has no source code.", "Function has no result datatype."}));
    // Unlike the procedure above, a function raises when the name is not one of its parameters.
    EXPECT_THROW(fn->MoveParameter(QStringLiteral("nobody"), dirUp), Exception);

    // A body the account could not read is not saved
    Owned<TMySQLStoredProcedure> hidden = f.Routine<TMySQLStoredProcedure>(QStringLiteral("h"), {}, QString());
    // A hidden body looks the same as an empty one, so the flag has to be set separately. Saving
    // would drop the real routine and create it without its body.
    hidden->SetSourceHidden(true);
    EXPECT_EQ(Texts(hidden->SaveMessages()).size(), 2);
    EXPECT_TRUE(Texts(hidden->SaveMessages()).last().contains(QLatin1String("replace it with an empty one")));
}

// The body, the characteristics, the comment and the sql_mode travel with a copy and come back
// with the take-over of a changed copy; a procedure starts as its definer's, a function with the
// server's default
TEST(MySQLRoutines, CharacteristicsTravelThroughCopyAndTakeOver) {
    RoutineFixture f;
    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(QStringLiteral("p"), {QStringLiteral("a int")}, QStringLiteral("SELECT 1"));
    Owned<TMySQLStoredFunction> fn = f.Routine<TMySQLStoredFunction>(QStringLiteral("f"), {}, QStringLiteral("RETURN 1"), QStringLiteral("int"));
    // The two defaults differ, but neither writes an SQL SECURITY line in the create statement.
    EXPECT_EQ(p->GetSQLSecurity(), rsecDefiner);
    EXPECT_EQ(fn->GetSQLSecurity(), rsecDefault);
    p->SetDeterministic(true);
    p->SetSQLIndication(rsqlWritesSQL);
    p->SetSQLSecurity(rsecInvoker);
    p->SetDescription(QStringLiteral("c"));
    p->SetSqlMode(QStringLiteral("ANSI"));
    // Makes the settings above the loaded state, so the copy taken next starts clean.
    p->Loaded();

    Owned<TObject> copyObject(p->Copy()->GetImplementor());
    auto* copy = dynamic_cast<TMySQLStoredProcedure*>(copyObject.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsChanged());
    EXPECT_EQ(copy->GetCreateSQL(), p->GetCreateSQL());
    // Compared separately, because the create statement does not contain the sql_mode and equal
    // statements would not reveal its loss.
    EXPECT_EQ(copy->GetSqlMode(), QStringLiteral("ANSI"));
    EXPECT_EQ(copy->GetSQLSecurity(), rsecInvoker);

    KStringList body;
    body.SetText(QStringLiteral("SELECT 2"));
    // These edits differ from the original's values one by one, so a value forgotten in the
    // take-over shows up below.
    copy->SetProcedureSource(body);
    copy->SetDeterministic(false);
    copy->SetSQLIndication(rsqlNoSQL);
    copy->SetDescription(QStringLiteral("d"));
    EXPECT_TRUE(copy->IsChanged());
    p->ModifyFromChangedCopy(copy);
    // The create statements cover the whole state at once. The single checks after it tell which
    // value was lost if they differ.
    EXPECT_EQ(p->GetCreateSQL(), copy->GetCreateSQL());
    EXPECT_FALSE(p->GetDeterministic());
    EXPECT_EQ(p->GetSQLIndication(), rsqlNoSQL);
    EXPECT_EQ(p->GetDescription(), QStringLiteral("d"));
    // Only the start is compared because the source text comes back with a line end added.
    EXPECT_TRUE(p->GetSource().startsWith(QLatin1String("SELECT 2"))) << p->GetSource().toStdString();
}

// A parameter added to or removed from a loaded function marks it changed, the removed one whole
// for the page that still shows it; the take-over of a changed copy brings the copy's parameters
TEST(MySQLRoutines, ParameterEditsMarkTheRoutineAndComeBackFromACopy) {
    RoutineFixture f;
    Owned<TMySQLStoredFunction> fn = f.Routine<TMySQLStoredFunction>(QStringLiteral("f"), {QStringLiteral("a int"), QStringLiteral("b int")},
                                                                     QStringLiteral("RETURN 1"), QStringLiteral("int"));
    ASSERT_TRUE(fn->IsClean());
    // The index counts input parameters. The pointer is kept because the parameter must stay
    // readable after its removal.
    IKLR_RoutineParameter* b = fn->GetInputParameter(1);
    fn->RemoveParameter(b);
    EXPECT_TRUE(fn->IsChanged()) << "a removed parameter is a change";
    EXPECT_EQ(fn->GetInputCount(), 1);
    EXPECT_EQ(b->GetName(), QStringLiteral("b"));
    // Asking to remove the result is passed over, since a function cannot exist without a return
    // type.
    fn->RemoveParameter(fn->GetResult());
    EXPECT_NE(fn->GetResult(), nullptr) << "the result stays";
    // Clears the change mark left by the removal. Otherwise the next check would hold whether or
    // not adding a parameter marks the function.
    fn->Loaded();
    fn->AddParameter(fn->CreateParameter(rptIn));
    EXPECT_TRUE(fn->IsChanged()) << "an added parameter is a change";
    EXPECT_EQ(fn->GetInputCount(), 2);

    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(QStringLiteral("p"), {QStringLiteral("a int")}, QStringLiteral("SELECT 1"));
    Owned<TObject> copyObject(p->Copy()->GetImplementor());
    auto* copy = dynamic_cast<TMySQLStoredProcedure*>(copyObject.get());
    ASSERT_NE(copy, nullptr);
    // The copy's parameters are replaced completely: x comes in and a goes out, so after the
    // take-over the procedure must hold x alone, neither keeping a nor appending to it.
    auto* x = dynamic_cast<TMySQLRoutineParameter*>(copy->CreateParameter(rptOut)->GetImplementor());
    x->New();
    ParseParamType(x, QStringLiteral("OUT x varchar(5)"), false);
    copy->AddParameter(x);
    copy->RemoveParameter(copy->GetParameter(0));
    p->ModifyFromChangedCopy(copy);
    ASSERT_EQ(p->GetParamCount(), 1);
    EXPECT_EQ(p->GetParameter(0)->GetName(), QStringLiteral("x"));
    // The copy is freed on its own at the end of the test, so a shared parameter would leave the
    // procedure with a dangling pointer.
    EXPECT_NE(p->GetParameter(0), static_cast<IKLR_RoutineParameter*>(x)) << "the procedure's own copy";
    EXPECT_EQ(p->GetParameter(0)->GetRoutine(), static_cast<IKLR_Routine*>(p.get()));
    EXPECT_EQ(p->GetCreateSQL(), copy->GetCreateSQL());
}

TEST(MySQLRoutines, SearchNamesBodyAndParameters) {
    RoutineFixture f;
    // The word occurs in the name, in the second line of the body and in one INOUT parameter,
    // which is found once among the inputs and once among the outputs: 1 + 1 + 2 = 4.
    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(QStringLiteral("p_total"), {QStringLiteral("INOUT total int")},
                                                                      QStringLiteral("BEGIN\nSET total = 1;\nEND"));
    TSearchResults* r = p->Search(QStringLiteral("total"), {foPartialMatch});
    ASSERT_EQ(r->Count(), 4) << "name, one line, the in-out parameter twice";
    EXPECT_EQ(r->Get(0)->ResultType, srName);
    EXPECT_EQ(r->Get(1)->ResultType, srSource);
    EXPECT_EQ(r->Get(1)->Position, 2);
    EXPECT_EQ(r->Get(2)->ResultType, srParameter);
    // Without foPartialMatch and with case respected, neither p_total nor the lower case total
    // matches.
    EXPECT_EQ(p->Search(QStringLiteral("TOTAL"), {foCaseSensitive})->Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Triggers

TEST(MySQLTriggers, StatementsTextsAndFixedAnswers) {
    RoutineFixture f;
    Owned<TMySQLTrigger> t = f.Trigger(QStringLiteral("t"), QStringLiteral("orders"), {tftBefore}, {tfoInsert}, QStringLiteral("SET NEW.x = 1;"));
    // The header takes three lines and the body starts on the fourth. The schema is not written
    // before the names here.
    EXPECT_EQ(t->GetCreateSQL(), QStringLiteral("CREATE TRIGGER t") + CRLF + "  BEFORE INSERT" + CRLF + "  ON orders FOR EACH ROW" + CRLF +
                                     "SET NEW.x = 1;");
    EXPECT_EQ(t->GetExtendedText(), QStringLiteral("Before Insert"));
    t->SetFireOperations({tfoInsert, tfoUpdate});
    // A MySQL trigger has one event, so the statement names one operation although two are set.
    // The display text further down lists them together.
    EXPECT_TRUE(t->GetCreateSQL().contains(CRLF + "  BEFORE INSERT" + CRLF));
    t->SetFireTiming({tftAfter});
    t->SetFireOperations({tfoInsert, tfoDelete, tfoUpdate});
    EXPECT_EQ(t->GetExtendedText(), QStringLiteral("After Insert/Delete/Update"));

    const QString term = CRLF + "/" + CRLF;
    TDDLList* ddl = t->ExtractDDL({meoModified, meoScript});
    ASSERT_EQ(Titles(ddl), (QStringList{"Drop Trigger", "Recreate Trigger"}));
    EXPECT_EQ(ddl->Get(0)->SQL, QStringLiteral("DROP TRIGGER t") + term);
    // The edits above changed the timing to AFTER, yet the recovery text still says BEFORE,
    // because it was taken when the trigger was loaded.
    EXPECT_EQ(ddl->Get(0)->RecoverySQL, t->LoadedCreateSQL());
    EXPECT_TRUE(t->LoadedCreateSQL().contains(QLatin1String("BEFORE INSERT"))) << "the trigger as loaded";
    EXPECT_TRUE(ddl->Get(1)->SQL.endsWith(term));
    EXPECT_EQ(Titles(t->ExtractDDL({})), QStringList{"Create Trigger"});
    t->MarkDelete();
    // A trigger marked for deletion is dropped and not created again, even with the same option
    // that gave two statements before.
    EXPECT_EQ(Titles(t->ExtractDDL({meoModified})), QStringList{"Drop Trigger"});

    Owned<TMySQLTrigger> u = f.Trigger(QStringLiteral("u"), QStringLiteral("orders"), {}, {tfoInsert}, QStringLiteral("SET @a = 1"));
    // Without a timing there is no valid statement to write, so asking for one raises instead of
    // returning a partial text.
    EXPECT_THROW_MESSAGE(u->GetCreateSQL(), "Unknown timing");

    // What MySQL has no room for
    EXPECT_NO_THROW(u->SetRefNewAs(QStringLiteral("new")));
    EXPECT_NO_THROW(u->SetRefOldAs(QString()));
    EXPECT_THROW(u->SetRefNewAs(QStringLiteral("neu")), EAttributeCannotBeModified);
    EXPECT_THROW(u->SetRefOldAs(QStringLiteral("former")), EAttributeCannotBeModified);
    EXPECT_THROW(u->SetFireType(tftStatement), EAttributeCannotBeModified);
    EXPECT_THROW(u->SetWhenCondition(QStringLiteral("x > 1")), EAttributeCannotBeModified);
    EXPECT_NO_THROW(u->SetWhenCondition(QStringLiteral("  ")));
    EXPECT_THROW(u->SetForUpdateOfColumns(KStringList(QStringList{"a"})), EAttributeCannotBeModified);
    EXPECT_EQ(u->GetRefNewAs(), QStringLiteral("NEW"));
    EXPECT_EQ(u->GetFireType(), tftRow);
}

TEST(MySQLTriggers, ChecksSearchAndCopy) {
    RoutineFixture f;
    Owned<TMySQLTrigger> a = f.Trigger(QStringLiteral("a"), QStringLiteral("orders"), {tftBefore}, {tfoInsert}, QStringLiteral("SET NEW.x = 1;"));
    // The checks compare with the triggers in the schema's list, so a has to be in it before b is
    // tested.
    f.schema->GetTriggers()->Add(static_cast<IKLR_Trigger*>(a.get()));
    Owned<TMySQLTrigger> b = f.Trigger(QStringLiteral("b"), QStringLiteral("orders"), {tftBefore}, {tfoInsert}, QStringLiteral("SET NEW.y = 1;"));
    EXPECT_EQ(Texts(b->SaveMessages()), QStringList{"This trigger has the same timing and operations as trigger \"a\"."});
    // Built without the Loaded helper so that it stays a new trigger, with the name taken and the
    // timing cleared on purpose. The four messages come in a fixed order, and the name check
    // against the list is the last of them.
    Owned<TMySQLTrigger> fresh(new TMySQLTrigger);
    fresh->New();
    fresh->SetSchema(f.schema.get());
    fresh->SetName(QStringLiteral("a"));
    fresh->SetRelationName(QStringLiteral("orders"));
    fresh->SetFireTiming({});
    EXPECT_EQ(Texts(fresh->SaveMessages()), (QStringList{"No trigger operation selected.", "No trigger fire-timing selected.",
                                                         "No trigger source specified.", "A trigger with name \"a\" already exists."}));
    // The list refers to a, which is freed before the schema at the end of the test, so the entry
    // is taken out first.
    f.schema->GetTriggers()->Clear();

    Owned<TMySQLTrigger> s = f.Trigger(QStringLiteral("s"), QStringLiteral("t"), {tftAfter}, {tfoUpdate},
                                       QStringLiteral("BEGIN\n  SET @city = 'Zürich';\nEND"));
    // With no options the search ignores case, and this must hold for ü as well as for the ASCII
    // letters.
    TSearchResults* r = s->Search(QStringLiteral("zürich"), {});
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Get(0)->Position, 4) << "line index 1 of the body, line 4 of the statement";

    Owned<TObject> copyObject(s->Copy()->GetImplementor());
    auto* copy = dynamic_cast<TMySQLTrigger*>(copyObject.get());
    EXPECT_EQ(copy->GetCreateSQL(), s->GetCreateSQL());
    copy->SetSource(QStringLiteral("SET @a = 2"));
    copy->SetFireTiming({tftBefore});
    s->ModifyFromChangedCopy(copy);
    // The source is set without a line end and read back with one.
    EXPECT_EQ(s->GetSource(), QStringLiteral("SET @a = 2") + CRLF);
    EXPECT_EQ(s->GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
}

// ---------------------------------------------------------------------------------------------
// Source files

TEST(MySQLSourceFiles, WrittenReadBackAndRefused) {
    RoutineFixture f;
    klrtest::TempDir dir;
    // Quotes in the name and <&> in the body have to be escaped in XML and come back unchanged,
    // and the ö checks the encoding.
    Owned<TMySQLTrigger> t = f.Trigger(QStringLiteral("t \"ö\""), QStringLiteral("orders"), {tftAfter}, {tfoInsert, tfoDelete},
                                       QStringLiteral("SET @a = '<&>'"));
    const QString triggerFile = dir.File(QStringLiteral("t.xml"));
    t->SaveToXMLFile(triggerFile);
    QFile raw(triggerFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    raw.close();
    EXPECT_TRUE(text.contains(QLatin1String("TIMING=\"A\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("OPERATION=\"ID\""))) << text.toStdString();

    // Name, timing, operations and body all differ from the file's, so equal values after the load
    // must come from the file.
    Owned<TMySQLTrigger> back = f.Trigger(QStringLiteral("x"), QStringLiteral("orders"), {tftBefore}, {tfoUpdate}, QStringLiteral("SET @b = 1"));
    back->LoadFromXMLFile(triggerFile);
    EXPECT_EQ(back->GetName(), t->GetName());
    EXPECT_EQ(back->GetSource(), t->GetSource());
    EXPECT_EQ(back->GetFireTiming(), (TKLR_TriggerFireTiming{tftAfter}));
    EXPECT_EQ(back->GetFireOperations(), (TKLR_TriggerFireOperations{tfoInsert, tfoDelete}));

    Owned<TMySQLStoredProcedure> p = f.Routine<TMySQLStoredProcedure>(QStringLiteral("p"), {QStringLiteral("a int")},
                                                                      QStringLiteral("BEGIN\n  SELECT 'Zürich';\nEND"));
    Owned<TMySQLStoredFunction> fn = f.Routine<TMySQLStoredFunction>(QStringLiteral("f"), {}, QStringLiteral("RETURN 1"), QStringLiteral("int"));
    const QString procedureFile = dir.File(QStringLiteral("p.xml")), functionFile = dir.File(QStringLiteral("f.xml"));
    p->SaveToXMLFile(procedureFile);
    fn->SaveToXMLFile(functionFile);
    Owned<TMySQLStoredProcedure> p2 = f.Routine<TMySQLStoredProcedure>(QStringLiteral("other"), {}, QStringLiteral("SELECT 2"));
    p2->LoadFromXMLFile(procedureFile);
    EXPECT_EQ(p2->GetName(), QStringLiteral("p"));
    EXPECT_EQ(p2->GetSource(), p->GetSource());

    // The wrong kind, another server's file and a damaged file change nothing
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        // The file is closed by the destructor when the lambda returns, so its bytes are written
        // before the caller loads it by the returned path.
        QFile out(dir.File(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return dir.File(name);
    };
    QFile in(triggerFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray triggerBytes = in.readAll();
    // The replacement works on a copy, so triggerBytes keeps the good file for the next two
    // variants. If the attribute were not written as SCHEMA_TYPE="6", nothing would be replaced,
    // the file would load and the check below would fail.
    const QString otherType = write(QStringLiteral("t3.xml"), QByteArray(triggerBytes).replace("SCHEMA_TYPE=\"6\"", "SCHEMA_TYPE=\"3\""));
    const QString unreadableType = write(QStringLiteral("tx.xml"), QByteArray(triggerBytes).replace("SCHEMA_TYPE=\"6\"", "SCHEMA_TYPE=\"six\""));
    // Half of the file leaves elements open, so it is no longer well-formed XML.
    const QString damaged = write(QStringLiteral("bad.xml"), triggerBytes.left(triggerBytes.size() / 2));
    // Compared after the refused loads, which shows that a file is checked before any value of the
    // object is replaced.
    const QString sourceBefore = p2->GetSource();
    // Procedures and functions are both routines, but their files are not interchangeable in
    // either direction.
    EXPECT_THROW_MESSAGE(p2->LoadFromXMLFile(functionFile), "File is not an MySQL procedure file.");
    EXPECT_THROW_MESSAGE(fn->LoadFromXMLFile(procedureFile), "File is not an MySQL function file.");
    EXPECT_THROW_MESSAGE(p2->LoadFromXMLFile(triggerFile), "File is not an MySQL procedure file.");
    EXPECT_THROW_MESSAGE(back->LoadFromXMLFile(otherType), "File is not a MySQL trigger file.");
    EXPECT_THROW_MESSAGE(back->LoadFromXMLFile(unreadableType), "File is not a MySQL trigger file.");
    EXPECT_THROW(back->LoadFromXMLFile(damaged), EtvXMLParseError) << "the XML package's error";
    // Opening and parsing errors keep the XML package's own types, so a caller can tell them from
    // a file of the wrong kind.
    EXPECT_THROW(p2->LoadFromXMLFile(dir.File(QStringLiteral("missing.xml"))), EtvXMLFileOpenError);
    EXPECT_EQ(p2->GetSource(), sourceBefore);
    EXPECT_EQ(p2->GetName(), QStringLiteral("p"));
    EXPECT_EQ(back->GetName(), t->GetName());
}

// ---------------------------------------------------------------------------------------------
// User-defined functions

TEST(MySQLUDFs, StatementsOfEachKind) {
    RoutineFixture f;
    Owned<TMySQLUDF> u = f.Loaded<TMySQLUDF>(QStringLiteral("avg2"));
    // Ends the load with nothing set but the name, so the defaults become the loaded state that
    // the recovery text at the end is compared with.
    u->Loaded();
    EXPECT_EQ(u->GetCreateSQL(), QStringLiteral("CREATE FUNCTION avg2 RETURNS STRING SONAME ''")) << "a new function returns a string";
    u->SetUDFType(utAggregate);
    u->SetReturnType(dtDouble);
    u->SetDLLName(QStringLiteral("udf_avg.so"));
    // dtDouble is written as REAL, and AGGREGATE goes between CREATE and FUNCTION.
    EXPECT_EQ(u->GetCreateSQL(), QStringLiteral("CREATE AGGREGATE FUNCTION avg2 RETURNS REAL SONAME 'udf_avg.so'"));
    // The name is it's\.so. Its quote and its backslash are both doubled in the statement, giving
    // 'it''s\\.so'.
    u->SetDLLName(QStringLiteral("it's\\.so"));
    EXPECT_TRUE(u->GetCreateSQL().endsWith(QLatin1String("SONAME 'it''s\\\\.so'"))) << "the library is a string literal";
    // A type without a MySQL return keyword gives <unknown> and no exception. dtInt32 is the one
    // written as INTEGER.
    u->SetReturnType(dtInt64);
    EXPECT_TRUE(u->GetCreateSQL().contains(QLatin1String("RETURNS <unknown>")));
    u->SetReturnType(dtInt32);
    // The flag puts the name in front of the return type.
    EXPECT_EQ(u->GetFunctionDef(true), QStringLiteral("avg2 INTEGER"));
    EXPECT_EQ(u->GetFunctionDef(false), QStringLiteral("INTEGER"));
    TDDLList* ddl = u->ExtractDDL({meoModified, meoScript});
    ASSERT_EQ(Titles(ddl), (QStringList{"Drop Function", "Create Function"}));
    // The script terminator is a plain semicolon here, unlike the "/" line of the routines,
    // because these statements have no body that could contain one.
    EXPECT_EQ(ddl->Get(0)->SQL, QStringLiteral("DROP FUNCTION avg2;"));
    EXPECT_TRUE(ddl->Get(1)->SQL.endsWith(QLatin1Char(';')));
    EXPECT_EQ(ddl->Get(0)->RecoverySQL, QStringLiteral("CREATE FUNCTION avg2 RETURNS STRING SONAME ''")) << "the function as loaded";
}

// ---------------------------------------------------------------------------------------------
// Running a statement list

TEST(DDLRunWithRecovery, AFailurePutsBackWhatRanBeforeItLastFirst) {
    // One list of four statements is run with different failures. The list of texts given to the
    // runner shows both how far it went and what it put back.
    struct Case {
        const char* what;
        int failAt;               // index of the statement that fails, -1 for none
        bool recoveryFails;       // the recovery statements fail as well
        QStringList expectedRun;  // every statement handed to the runner, in order
    };
    // With failAt 3, create b fails after three statements have run, so restore b comes first and
    // then restore a. With failAt 0 the drop itself failed and nothing has to be restored. When
    // the recoveries fail too, restore a is still tried after restore b has raised.
    const Case cases[] = {
        {"all run", -1, false, {"drop a", "create a", "drop b", "create b"}},
        {"the second fails", 1, false, {"drop a", "create a", "restore a"}},
        {"the fourth fails", 3, false, {"drop a", "create a", "drop b", "create b", "restore b", "restore a"}},
        {"the first fails", 0, false, {"drop a"}},
        {"recoveries fail too", 3, true, {"drop a", "create a", "drop b", "create b", "restore b", "restore a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDDLList list;
        const auto add = [&](const char* sql, const char* recovery) {
            auto* item = new TDDLItem(QStringLiteral("t"), QString::fromLatin1(sql));
            item->RecoverySQL = QString::fromLatin1(recovery);
            list.Add(item);
        };
        // Only the drops have a recovery text. An empty one means there is nothing to run for that
        // item, so no empty statement may reach the runner.
        add("drop a", "restore a");
        add("create a", "");
        add("drop b", "restore b");
        add("create b", "");
        QStringList run;
        QString error;
        try {
            DDLRunWithRecovery(list, [&](const QString& sql) {
                // The text is recorded before the throw, so a failing statement appears in the
                // list as well. Its index is run.size() - 1, and recovery statements have higher
                // indexes than failAt, so they do not trigger the same failure again.
                run << sql;
                if (run.size() - 1 == c.failAt) throw Exception(QStringLiteral("server says no to ") + sql);
                if (c.recoveryFails && sql.startsWith(QLatin1String("restore"))) throw Exception(QStringLiteral("restore failed"));
            });
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(run, c.expectedRun);
        // The failing statement stands at index failAt of the expected run. This holds in the case
        // with failing recoveries too, where "restore failed" must not replace the server's
        // message.
        if (c.failAt >= 0) EXPECT_EQ(error, QStringLiteral("server says no to ") + c.expectedRun.value(c.failAt)) << "the first error is reported";
        else EXPECT_TRUE(error.isEmpty());
        // The items were created with new in add, and are freed here for each case, failed or not,
        // since the exception was caught above.
        list.FreeItems();
    }
}

// ---------------------------------------------------------------------------------------------
// The catalogue fetch on a replayed server

namespace {
// The columns follow the order of the select list in ProcSelect, and each row must give its 16
// values in that order.
const char* const kProcColumns =
    "columns: db string(64), name string(64), type string(20), specific_name string(64), language string(8), "
    "sql_data_access string(20), is_deterministic string(3), security_type string(10), param_list blob, returns blob, "
    "body blob, definer string(64), created string(20), modified string(20), sql_mode string(64), comment blob\n";
// Builds the expected statement line. The default tail is the listing of a kind, and a tail such
// as "and name = 'f'" is the query for a single routine. The text has to follow the wording of the
// fetch, or the scenario has no answer for it.
QString ProcSelect(const char* kind, const char* tail = "order by name") {
    return QStringLiteral("> select db, name, type, specific_name, language, sql_data_access, is_deterministic, security_type, "
                          "param_list, returns, body, definer, created, modified, sql_mode, comment from mysql.proc where type = '%1' "
                          "and upper(db) = upper('shop') %2\n")
        .arg(QLatin1String(kind), QLatin1String(tail));
}
}  // namespace

TEST(MySQLReplayedRoutines, MySQLProcRowsWithTheirBinaryColumnsReadAsUTF8) {
    // "body", "param_list", "returns" and "comment" are binary: their bytes are UTF-8 text
    const QString functionRow =
        "row: 'shop', 'f', 'FUNCTION', 'f', 'SQL', 'CONTAINS SQL', 'YES', 'DEFINER', x'6120696e74', x'696e742831312920756e7369676e6564', "
        "x'52455455524e2061202b2031', 'u@h', '', '', '', x''\n";
    // Three answers: the list of procedures, the list of functions, and the single-row query that
    // the reload of f sends. The function row is used twice, so the reload sees the same data.
    const QString scenario =
        ProcSelect("PROCEDURE") + QLatin1String(kProcColumns) +
        "row: 'shop', 'p', 'PROCEDURE', 'p', 'SQL', 'READS_SQL_DATA', 'NO', 'INVOKER', "
        "x'494e206120696e742831302920756e7369676e65642c204f5554206073207860207661726368617228313029204348415253455420757466386d6234', "
        "x'', x'424547494e2053454c45435420275ac3bc72696368273b20454e44', 'u@h', '', '', '', x'5ac3bc72696368'\n" +
        ProcSelect("FUNCTION") + QLatin1String(kProcColumns) + functionRow + ProcSelect("FUNCTION", "and name = 'f'") +
        QLatin1String(kProcColumns) + functionRow;
    ReplayedCatalogue r(QStringLiteral("5.0.45"), scenario);
    auto* p = dynamic_cast<TMySQLStoredProcedure*>(r.schema->GetStoredProcedures()->ByName(QStringLiteral("p"), QString(), false)->GetImplementor());
    ASSERT_NE(p, nullptr);
    // A body decoded byte by byte would show two characters in place of the ü.
    EXPECT_EQ(p->GetSource(), QStringLiteral("BEGIN SELECT 'Zürich'; END\r\n"));
    EXPECT_EQ(p->GetDescription(), QStringLiteral("Zürich"));
    // This row spells the value READS_SQL_DATA, with underscores.
    EXPECT_EQ(p->GetSQLIndication(), rsqlReadsSQL);
    EXPECT_EQ(p->GetSQLSecurity(), rsecInvoker);
    EXPECT_FALSE(p->GetDeterministic());
    ASSERT_EQ(p->GetParamCount(), 2);
    EXPECT_EQ(p->GetParameter(1)->GetName(), QStringLiteral("s x"));
    EXPECT_EQ(p->GetParameter(1)->GetParameterType(), rptOut);
    // The text after each type, unsigned and CHARSET utf8mb4, has to survive the way from the
    // catalogue to the statement.
    EXPECT_TRUE(p->GetCreateSQL().startsWith(QStringLiteral("CREATE PROCEDURE p(a Integer unsigned, OUT `s x` VarChar(10) CHARSET utf8mb4)")))
        << p->GetCreateSQL().toStdString();
    EXPECT_TRUE(p->IsClean()) << "read, not changed";

    auto* f = dynamic_cast<TMySQLStoredFunction*>(r.schema->GetStoredFunctions()->ByName(QStringLiteral("f"), QString(), false)->GetImplementor());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->GetDeterministic());
    EXPECT_EQ(f->GetSQLIndication(), rsqlContainsSQL) << "the form with a blank maps like the underscore form";
    // CONTAINS SQL and DEFINER are what the row says, but neither is written. Of the
    // characteristics just DETERMINISTIC appears.
    EXPECT_EQ(f->GetCreateSQL(), QStringLiteral("CREATE FUNCTION f(a Integer)") + CRLF + "  RETURNS Integer unsigned" + CRLF +
                                     "  DETERMINISTIC" + CRLF + "RETURN a + 1");

    // A reload frees the parameters and reads them again
    r.schema->ReloadSchemaObject(f);
    // A reload that kept the old parameters would count 2 inputs here.
    EXPECT_EQ(f->GetInputCount(), 1);
}

TEST(MySQLReplayedRoutines, AnAccountWithoutTheRightOnMySQLProcReadsInformationSchema) {
    // An error line in place of columns and rows makes the replayed statement fail, as the server
    // does for an account without the right.
    const QString denied = QStringLiteral("error: SELECT command denied to user 'u'@'h' for table `mysql`.`proc`\n");
    // After the refusal the parameters are read first, for the whole schema and ordered by routine
    // and position, and then the routines they belong to. A NULL routine_definition stands for a
    // body the account may not see.
    const QString scenario =
        ProcSelect("PROCEDURE") + denied +
        "> select specific_name, ordinal_position, parameter_mode, parameter_name, dtd_identifier, character_set_name from "
        "information_schema.parameters where routine_type = 'PROCEDURE' and upper(specific_schema) = upper('shop') "
        "order by specific_name, ordinal_position\n"
        "columns: specific_name string(64), ordinal_position integer, parameter_mode string(5), parameter_name string(64), "
        "dtd_identifier string(64), character_set_name string(32)\n"
        "row: 'mine', 1, 'INOUT', 'n x', 'decimal(10,2)', NULL\n"
        "row: 'mine', 2, 'IN', 'a', 'int(10) unsigned', NULL\n"
        "row: 'mine', 3, 'OUT', 's', 'varchar(10)', 'utf8mb4'\n"
        "> select routine_name, sql_data_access, is_deterministic, security_type, routine_definition, routine_comment, sql_mode from "
        "information_schema.routines where routine_type = 'PROCEDURE' and upper(routine_schema) = upper('shop') order by routine_name\n"
        "columns: routine_name string(64), sql_data_access string(20), is_deterministic string(3), security_type string(10), "
        "routine_definition string(200), routine_comment string(64), sql_mode string(64)\n"
        "row: 'mine', 'MODIFIES SQL DATA', 'NO', 'DEFINER', 'BEGIN SET `n x` = `n x` + a; END', 'c', 'ANSI_QUOTES'\n"
        "row: 'theirs', 'CONTAINS SQL', 'NO', 'DEFINER', NULL, '', ''\n"
        "> select name, ret, dl, type from mysql.func order by name\n"
        "error: SELECT command denied to user 'u'@'h' for table `mysql`.`func`\n";
    ReplayedCatalogue r(QStringLiteral("5.0.45"), scenario);
    TKLR_InterfaceList* procedures = r.schema->GetStoredProcedures();
    ASSERT_EQ(procedures->Count(), 2);
    auto* mine = dynamic_cast<TMySQLStoredProcedure*>(procedures->ByName(QStringLiteral("mine"), QString(), false)->GetImplementor());
    // The pieces come from separate columns here and must give the same form as a mysql.proc text:
    // the mode, a name quoted where needed, the type, and the character set added as CHARSET. The
    // mode IN is not written.
    EXPECT_EQ(mine->GetCreateSQL(), QStringLiteral("CREATE PROCEDURE mine(INOUT `n x` Decimal(10, 2), a Integer unsigned, OUT s VarChar(10) CHARSET utf8mb4)") + CRLF +
                                        "  MODIFIES SQL DATA" + CRLF + "  COMMENT 'c'" + CRLF + "BEGIN SET `n x` = `n x` + a; END");
    EXPECT_FALSE(mine->GetSourceHidden());
    // A script makes the routine under the sql_mode the server keeps with it, then puts the
    // session's back
    TDDLList* script = mine->ExtractDDL({meoScript});
    // The create statement stands between the two SET statements. The first saves the session's
    // mode in a user variable and sets the routine's mode, and the last one restores it.
    ASSERT_EQ(script->Count(), 3);
    // Trimmed, because a script adds line ends around its statements that do not matter here.
    EXPECT_EQ(script->Get(0)->SQL.trimmed(), QStringLiteral("SET @KLR_SAVED_SQL_MODE = @@SQL_MODE, SQL_MODE = 'ANSI_QUOTES';"));
    EXPECT_EQ(script->Get(2)->SQL.trimmed(), QStringLiteral("SET SQL_MODE = @KLR_SAVED_SQL_MODE;"));
    auto* theirs = dynamic_cast<TMySQLStoredProcedure*>(procedures->ByName(QStringLiteral("theirs"), QString(), false)->GetImplementor());
    EXPECT_TRUE(theirs->GetSourceHidden()) << "another definer's body is not shown";
    // The flag alone blocks the save with an error, so the unseen body is not overwritten with an
    // empty one.
    EXPECT_TRUE(Texts(theirs->SaveMessages()).join(QLatin1Char('\n')).contains(QLatin1String("not visible to this user")));
    // An empty create statement as recovery text means that no routine with an empty body is made
    // in place of the real one.
    EXPECT_TRUE(theirs->LoadedCreateSQL().isEmpty()) << "nothing to put back";
    EXPECT_EQ(r.schema->GetExternalFunctions()->Count(), 0) << "mysql.func refused: no user-defined functions, and no error";
}
