// The engine's text and value routines as tables: quoting, the word splitter, value assignment
// by data type, expression text and the rewrite of statements with NULL parameters.
#include <gtest/gtest.h>

#include "DebugTestProcedure.h"
#include "DebugTestSchema.h"

using namespace dbgtest;

namespace {

// UnQuote removes the outer quotes of either kind and halves the doubled ones inside: 'a''''b'
// becomes a''b. An opening quote goes even if it is never closed, while a text that does not begin
// with a quote, such as a'b, stays as it is.
TEST(DebugText, Quoting) {
    struct Case { const char* in; const char* unquoted; };
    const Case cases[] = {
        {"''", ""},          {"'it''s'", "it's"},   {"plain", "plain"},     {"'abc'", "abc"},
        {"\"x\"", "x"},      {"\"a\"\"b\"", "a\"b"}, {"\"\"", ""},          {"'a", "a"},
        {"''''", "'"},        {"'a''''b'", "a''b"},       {"", ""},              {"a'b", "a'b"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnQuote(QString::fromUtf8(c.in)), QString::fromUtf8(c.unquoted)) << c.in;
    EXPECT_EQ(EnQuote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // A null QString is quoted like an empty one. It gives two quotes, not the word NULL, so
    // callers have to deal with null values before they quote.
    EXPECT_EQ(EnQuote(QString()), QStringLiteral("''"));
    // The round trip ends in a quote, the hard case: a''b' is quoted as 'a''''b''', and the last
    // three quotes must be read as one doubled quote and the closing one.
    EXPECT_EQ(UnQuote(EnQuote(QStringLiteral("a''b'"))), QStringLiteral("a''b'"));
}

// A first and a last quote are not enough. 'a' || 'b' has both but is two literals, and in 'a'b'
// the inner quote is not doubled. The closing quote must be of the same kind as the opening one,
// and a single quote character cannot serve as both.
TEST(DebugText, QuotedSingleString) {
    struct Case { const char* in; bool expected; };
    const Case cases[] = {
        {"'a''b'", true}, {"'a' || 'b'", false}, {"'   '", true}, {"''", true}, {"'", false},
        {"\"x\"", true},  {"'x\"", false},        {"abc", false},  {"'a'b'", false}, {"'it''s'", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsQuotedSingleString(QString::fromUtf8(c.in)), c.expected) << c.in;
}

TEST(DebugText, ValueAndTextTests) {
    EXPECT_TRUE(IsValueNULL(QVariant()));
    // A null QString counts as NULL just like an invalid QVariant, although the variant that holds
    // it is valid.
    EXPECT_TRUE(IsValueNULL(QString()));
    EXPECT_TRUE(IsValueNULL(QStringLiteral("<null>")));
    EXPECT_TRUE(IsValueNULL(QStringLiteral("NULL")));
    EXPECT_FALSE(IsValueNULL(QStringLiteral("null")));  // exact case
    EXPECT_FALSE(IsValueNULL(0));
    // The test works on the text alone. An operator or a separate word is needed: ISLAND starts
    // with IS and is still no condition, while "in(1)" counts without a blank before the
    // parenthesis.
    for (const char* t : {"A IS NULL", "a=b", "x > 1", "x<1", "A IN (1)", "a in(1)"})
        EXPECT_TRUE(IsBooleanExpression(QString::fromLatin1(t))) << t;
    for (const char* t : {"A + 1", "ISLAND", "'x'"}) EXPECT_FALSE(IsBooleanExpression(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(IsText(QStringLiteral("'x'")));
    // A lone quote begins and ends with a quote, being one and the same character, but is no text.
    // Double quotes do not make a text here either.
    EXPECT_FALSE(IsText(QStringLiteral("'")));
    EXPECT_FALSE(IsText(QStringLiteral("\"x\"")));
    EXPECT_TRUE(StartsWith(QStringLiteral("Select x"), QStringLiteral("SELECT")));
    EXPECT_TRUE(IsDateTime(QStringLiteral("'01.31.2020'")));
    EXPECT_FALSE(IsDateTime(QStringLiteral("A + 1")));
    EXPECT_TRUE(uDebugGeneral::IsCharacterDatatype(dtVarChar));
    // The two type tests are narrower than the type names suggest: dtText is not among the
    // character types, nor dtTimeStamp among the date-time types. Code that branches on them takes
    // its other path for these.
    EXPECT_FALSE(uDebugGeneral::IsCharacterDatatype(dtText));
    EXPECT_TRUE(uDebugGeneral::IsDateTimeDatatype(dtTime));
    EXPECT_FALSE(uDebugGeneral::IsDateTimeDatatype(dtTimeStamp));
}

TEST(DebugText, BuiltInFunctions) {
    auto proc = TDebugProcedure::CreateProcedure<TFakeProcedure>();
    TTestSchema schema;
    // Only COALESCE comes from the schema's options. The other words in the loop are recognised
    // without being listed there, and all of them regardless of case.
    schema.Options.BuiltInFunctions = {QStringLiteral("COALESCE")};
    proc->SetSchema(&schema);
    for (const char* w : {"avg", "CAST", "'now'", "Containing", "coalesce"})
        EXPECT_TRUE(IsBuildInFunction(proc.get(), QString::fromLatin1(w))) << w;
    // NOW is known only together with its quotes, as 'now' in the loop above. The bare word could
    // be an ordinary identifier.
    EXPECT_FALSE(IsBuildInFunction(proc.get(), QStringLiteral("NOW")));
    // Without a procedure there is no schema to ask, so a name known only from the options is not
    // found. The call has to cope with the null pointer.
    EXPECT_FALSE(IsBuildInFunction(nullptr, QStringLiteral("coalesce")));
}

TEST(DebugText, MessageTexts) {
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    // The last case passes a name that itself looks like place holders. It must come out
    // unchanged, which fails if the arguments are filled in one after the other and a later one
    // replaces marks inside an earlier one.
    const std::pair<QString, const char*> cases[] = {
        {COMP_ExpectedBut_Found(a, b), "A expected but 'B' found."},
        {COMP_SavepointNotDefined(a), "Savepoint 'A' not (yet) defined with \"SAVEPOINT A\"."},
        {COMP_UndeclaredIdentifier(a), "Undeclared identifier: 'A'"},
        {COMP_VarIdentifierRedeclared(a),
         "Identifier redeclared: 'A', name is already in use as a parameter or variable name."},
        {COMP_CursorIdentifierRedeclared(a), "Identifier redeclared: 'A', name is already in use as a cursor name."},
        {COMP_UseOf_NotRecommended(a, QStringLiteral(" here")), "Usage of 'A' not recommended here."},
        {COMP_UnexpectedEOF(), "Unexpected end of file."},
        {COMP_UnexpectedEOStatement(), "Error while parsing statement - check your statement syntax."},
        {COMP_NotAllowed(a, b), "'A' not allowed after 'B'."},
        {COMP_ObjectNotDefined(a, b), "A 'B' not defined in database."},
        {COMP_VariableDeclaredButNeverUsed(a, b), "A 'B' is declared but never used."},
        {COMP_ValueAssignedNeverUsed(a), "Value assigned to 'A' never used."},
        {COMP_VarNeverInitialized(a), "Variable 'A' used but never initialized."},
        {COMP_UseSingleQuotes(a),
         "Use of double quotes for string values (A) not recommended in dialect 1 and not allowed in dialect 3."},
        {COMP_IllegalInThisContext(a), "A is illegal in this context."},
        {COMP_UndeclaredIdentifier(QStringLiteral("%1%2")), "Undeclared identifier: '%1%2'"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, QString::fromUtf8(expected));
}

// ---------------------------------------------------------------------------------------------
// The word splitter

struct Word { QString text; int line, column, start; };

// Runs the splitter and copies each word with its position into plain values, because the word
// list is local and gone on return. Lines count from 0, and the start is an offset into the whole
// text.
std::vector<Word> Split(const QString& text, const QString& delimiter = QStringLiteral("^")) {
    TWordList words;
    ProcessToSeperateWords(text, delimiter, words);
    std::vector<Word> out;
    for (int i = 0; i < words.Count(); ++i) {
        const TSourceInfo* si = words.Info(i);
        // A fresh word has the lowest level. Messages attached to it later raise the level to
        // mlWarning or mlError, as the expression tests show.
        EXPECT_EQ(si->MaxLevel, mlMessage);
        out.push_back({words[i], si->Line, si->Column, si->StartPos});
    }
    return out;
}

QStringList Texts(const std::vector<Word>& words) {
    QStringList t;
    for (const Word& w : words) t << w.text;
    return t;
}

TEST(DebugWords, EveryLineBreakCountsOnce) {
    for (const char* br : {"\r\n", "\n", "\r"}) {
        const QString b = QString::fromLatin1(br);
        // The same text is built with each kind of line break, including an empty line, so that
        // only the offsets may differ between the three passes.
        const auto w = Split(QStringLiteral("BEGIN") + b + QStringLiteral("  A = 1;") + b + b + QStringLiteral("END"));
        ASSERT_EQ(Texts(w), QStringList({"BEGIN", "A", "=", "1", ";", "END"})) << br;
        EXPECT_EQ(w[0].line, 0);
        EXPECT_EQ(w[1].line, 1);
        // BEGIN has 5 letters, then come the break and two blanks: A starts at offset 9 with a
        // two-character break and at 8 with the others.
        EXPECT_EQ(w[1].start, 5 + b.size() + 2);
        // Column is the place where the splitter noticed the end of the word, counted from 1, and
        // not where the word begins. A itself stands in column 3.
        EXPECT_EQ(w[1].column, 4);  // ended by the blank in column 4
        EXPECT_EQ(w[3].column, 7);  // "1" is ended by ";", its own column
        EXPECT_EQ(w[5].line, 3);
        EXPECT_EQ(w[5].start, 5 + 8 + 3 * b.size());
    }
}

TEST(DebugWords, WordKinds) {
    struct Case { const char* text; QStringList words; };
    const Case cases[] = {
        {"a.b 2.5 3. x1.5", {"a", ".", "b", "2.5", "3", ".", "x1", ".", "5"}},
        {"'it''s' \"q\"\"x\" `b`", {"'it''s'", "\"q\"\"x\"", "`b`"}},
        {"'open\nnext", {"'open", "next"}},
        {"a/* c1\n c2 */b */ c", {"a", "b", "*", "/", "c"}},
        {"x<>y:=z||w", {"x", "<", ">", "y", ":", "=", "z", "|", "|", "w"}},
        {"$sys_1\tRDB$DB", {"$sys_1", "RDB$DB"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(Split(QString::fromUtf8(c.text))), c.words) << c.text;
}

TEST(DebugWords, CommentsAcrossLinesKeepCounting) {
    const auto w = Split(QStringLiteral("a /* one\ntwo\r\nthree */ b\nc"));
    ASSERT_EQ(Texts(w), QStringList({"a", "b", "c"}));
    EXPECT_EQ(w[1].line, 2);
    EXPECT_EQ(w[2].line, 3);
}

// A delimiter of several characters is one word only where it occurs in full: "!!" stays together
// and a single "!" is a word of its own. With a one-character delimiter, three in a row are three
// words.
TEST(DebugWords, LongDelimitersStayWhole) {
    EXPECT_EQ(Texts(Split(QStringLiteral("END!! x ! y"), QStringLiteral("!!"))), QStringList({"END", "!!", "x", "!", "y"}));
    EXPECT_EQ(Texts(Split(QStringLiteral("a^^^b"), QStringLiteral("^"))), QStringList({"a", "^", "^", "^", "b"}));
}

// ---------------------------------------------------------------------------------------------
// Values

class DebugValues : public ::testing::Test {
protected:
    // Each test gets a new procedure, bound to a schema that knows the fake connection. The schema
    // needs it for settings such as the dialect, which a test below changes.
    void SetUp() override {
        schema.Connection = &connection;
        proc = TDebugProcedure::CreateProcedure<TFakeProcedure>();
        proc->SetSchema(&schema);
    }
    // Adds a variable to the procedure, which GetSetValue and MakeExprStr then find by its name.
    // The type text matters apart from the datatype: it is what appears in the generated casts.
    TDebugVariable* Var(const char* name, TKLR_Datatype type, int length = 0, int scale = 0,
                        const char* typeText = "INTEGER") {
        TDebugVariable* v = proc->NewVariable();
        v->Name = QString::fromLatin1(name);
        v->Datatype = type;
        v->Length = length;
        v->Scale = int16_t(scale);
        v->TypeText = QString::fromLatin1(typeText);
        return v;
    }
    // Assigns through GetSetValue and answers what the variable then holds, which may differ from
    // the value passed. An unknown name gives a marker text, so a mistyped case fails its
    // comparison instead of using a null pointer.
    QVariant Assign(const char* name, const QVariant& value) {
        QVariant v = value;
        TDebugVariable* var = GetSetValue(proc.get(), QString::fromLatin1(name), v, true);
        return var ? var->Value : QVariant(QStringLiteral("<no variable>"));
    }
    // The order matters: members are destroyed from last to first, so the procedure goes before
    // the schema and the connection it refers to.
    TFakeConnection connection;
    TTestSchema schema;
    std::unique_ptr<TFakeProcedure> proc;
};

TEST_F(DebugValues, NullTextMakesEveryDatatypeNull) {
    // Goes through the datatypes by number up to the count, so a newly added type is tested
    // without a change here.
    for (int t = 0; t < KLR_DATATYPE_COUNT; ++t) {
        TDebugVariable* v = Var("V", TKLR_Datatype(t), 10);
        for (const QVariant& null : {QVariant(), QVariant(QStringLiteral("NULL")), QVariant(QStringLiteral("null")),
                                     QVariant(QStringLiteral("Null"))}) {
            // Sets a value before every assignment. Without it the null left by the previous round
            // would let an assignment that does nothing pass.
            v->Value = 1;
            QVariant in = null;
            ASSERT_EQ(GetSetValue(proc.get(), QStringLiteral("V"), in, true), v);
            EXPECT_FALSE(v->Value.isValid()) << "datatype " << t;
        }
        // Removes V, so the next round's variable of the same name is the only one GetSetValue can
        // find.
        proc->ClearVariablesList();
    }
}

TEST_F(DebugValues, Numbers) {
    Var("I", dtInt32);
    Var("B", dtInt64);
    // The scale of 2 does not round on assignment: 2.655 is stored as it is.
    Var("N", dtNumeric, 0, 2);
    Var("D", dtDouble);
    struct Case { const char* var; QVariant in; QVariant expected; };
    const Case cases[] = {
        {"I", QStringLiteral("2.6"), qlonglong(3)},
        {"I", 2.6, qlonglong(3)},
        {"I", QStringLiteral("2.5"), qlonglong(2)},  // halves to even
        {"I", QStringLiteral("3.5"), qlonglong(4)},
        {"I", QStringLiteral("-2.5"), qlonglong(-2)},
        {"I", QStringLiteral("'2.6'"), 2.6},       // quoted: stored as floating
        {"I", 7, qlonglong(7)},
        {"B", QStringLiteral("9007199254740993"), qlonglong(9007199254740992LL)},
        {"N", QStringLiteral("2.655"), 2.655},
        {"D", QStringLiteral("1e3"), 1000.0},
        {"D", QStringLiteral("' 4.25 '"), 4.25},
    };
    for (const Case& c : cases) {
        const QVariant got = Assign(c.var, c.in);
        // Compared before the values, because QVariant treats numbers of different types as equal:
        // 3 as a 64-bit integer equals 3.0. Only the type shows that '2.6' in quotes is kept as
        // floating while 2.6 without them is rounded to an integer.
        EXPECT_EQ(got.typeId(), c.expected.typeId()) << c.var << " " << c.in.toString().toStdString();
        EXPECT_EQ(got, c.expected) << c.var << " " << c.in.toString().toStdString();
    }
    try {
        Assign("I", QStringLiteral("abc"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message must name both the text and the variable, as it is what the user of the
        // debugger sees.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign \"abc\" to variable \"I\""));
    }
}

// Numbers count as true unless they are 0, and the words are taken in any case, quoted or not. A
// text that is neither, such as maybe, is stored unchanged and raises no error.
TEST_F(DebugValues, Booleans) {
    Var("F", dtBoolean);
    struct Case { QVariant in; QVariant expected; };
    const Case cases[] = {
        {QStringLiteral("true"), true},   {QStringLiteral("'TRUE'"), true}, {QStringLiteral("'1'"), true},
        {QStringLiteral("1"), true},      {QStringLiteral("False"), false}, {QStringLiteral("'0'"), false},
        {5, true},                        {0, false},                       {QStringLiteral("maybe"), QStringLiteral("maybe")},
    };
    for (const Case& c : cases) EXPECT_EQ(Assign("F", c.in), c.expected) << c.in.toString().toStdString();
}

TEST_F(DebugValues, CharacterTexts) {
    Var("S", dtVarChar, 5, 0, "VARCHAR(5)");
    Var("T", dtBLOB);
    // An entry has either an expected value or an error text; the other is null. The error differs
    // with the quotes: too long in quotes is a truncation, too long without them a conversion
    // error. T has no length, so its text is not limited.
    struct Case { const char* var; const char* in; const char* expected; const char* error; };
    const Case cases[] = {
        {"S", "'it''s'", "it's", nullptr},
        {"S", "'abc  '", "abc  ", nullptr},
        {"S", "'abcde   '", "abcde", nullptr},  // trailing blanks beyond the length are cut
        {"S", "'abcdef'", nullptr, "Arithmetic exception, numerical overflow, or string truncation."},
        {"S", "abcdef", nullptr, "Conversion error from string."},
        {"S", "abc", "abc", nullptr},
        {"S", "''", "", nullptr},
        {"T", "'a very long text'", "a very long text", nullptr},
    };
    for (const Case& c : cases) {
        if (c.error) {
            try {
                Assign(c.var, QString::fromLatin1(c.in));
                // ADD_FAILURE only records the failure and lets the remaining cases run, whereas
                // FAIL would leave the test.
                ADD_FAILURE() << c.in << ": no error";
            } catch (const EDebuggerServerRuntimeError& e) {
                EXPECT_EQ(e.Message(), QString::fromLatin1(c.error)) << c.in;
            }
        } else {
            EXPECT_EQ(Assign(c.var, QString::fromLatin1(c.in)), QString::fromLatin1(c.expected)) << c.in;
        }
    }
}

TEST_F(DebugValues, ReadingAndContextVariables) {
    TDebugVariable* v = Var("X", dtInt32);
    QVariant out;
    EXPECT_EQ(GetSetValue(proc.get(), QStringLiteral("x"), out, false), v);
    // Reading a null variable gives the text NULL and not an invalid value, so a caller cannot
    // test the result with isValid. The name is found regardless of case.
    EXPECT_EQ(out, QVariant(QStringLiteral("NULL")));
    v->Value = 4;
    GetSetValue(proc.get(), QStringLiteral("X"), out, false);
    EXPECT_EQ(out, QVariant(4));
    // An unknown name is answered with a null pointer and no exception, so callers must check the
    // result.
    EXPECT_EQ(GetSetValue(proc.get(), QStringLiteral("nothing"), out, true), nullptr);

    proc->SetProcVar(QStringLiteral("ROW_COUNT"), 12);
    QVariant in = 99;
    // A context variable has no TDebugVariable of its own. The procedure's scratch variable stands
    // in for it, so the result is not null but does not belong to this name for good.
    EXPECT_EQ(GetSetValue(proc.get(), QStringLiteral("row_count"), in, true), &proc->ScratchVariable);
    EXPECT_EQ(in, QVariant(12));  // assigning changes nothing, the value answers the context variable
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("ROW_COUNT")), 12);

    schema.SchemaType = stInterBase;  // only a Firebird schema has them
    in = 99;
    EXPECT_EQ(GetSetValue(proc.get(), QStringLiteral("ROW_COUNT"), in, true), nullptr);
}

// Doubles are written without an exponent: 1e15 as a one with fifteen zeros, and -0.000001 in
// full. Texts and dates are quoted in any case, numbers only when quoteAll is set.
TEST_F(DebugValues, Literals) {
    struct Case { QVariant value; bool quoteAll; const char* expected; };
    const Case cases[] = {
        {QStringLiteral("it's"), false, "'it''s'"},
        {QVariant(2.5), false, "2.5"},
        {QVariant(0.1), false, "0.1"},
        {QVariant(-0.000001), false, "-0.000001"},
        {QVariant(1e15), false, "1000000000000000"},
        {QVariant(qlonglong(-7)), false, "-7"},
        {QVariant(5), true, "'5'"},
        {QVariant(true), false, "true"},
        {QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), false, "'2020/01/02 03:04:05'"},
    };
    for (const Case& c : cases) EXPECT_EQ(SQLLiteral(c.value, c.quoteAll), QString::fromLatin1(c.expected));
}

// ---------------------------------------------------------------------------------------------
// Expression text

class DebugExpressions : public DebugValues {
protected:
    // Splits the text and builds the expression up to the end word. Words, messages and index are
    // members so that a test can look at them after the call; they are renewed on each call, so
    // pointers from an earlier one must not be kept.
    QString Expr(const QString& text, bool warnColons = false, bool substitute = false, const char* end = ";") {
        ProcessToSeperateWords(text, QStringLiteral("^"), words);
        messages.Clear();
        index = 0;
        return MakeExprStr(proc.get(), words, index, QString::fromLatin1(end), &messages, warnColons, substitute);
    }
    QStringList MessageTexts() const {
        QStringList t;
        for (int i = 0; i < messages.Count(); ++i) t << messages[i];
        return t;
    }
    TWordList words, messages;
    int index = 0;
};

TEST_F(DebugExpressions, VariablesBecomeParameters) {
    TDebugVariable* a = Var("A", dtInt32);
    a->ValueUnused = true;
    EXPECT_EQ(Expr(QStringLiteral("A + 1;")), QStringLiteral(":A + 1"));
    EXPECT_TRUE(MessageTexts().isEmpty());
    // Using a variable in an expression marks its last value as used, which is what ends the
    // warning about values never used.
    EXPECT_FALSE(a->ValueUnused);
    // The index is left on the end word itself, here the ";" after A, + and 1, so the caller can
    // go on from there.
    EXPECT_EQ(index, 3);

    EXPECT_EQ(Expr(QStringLiteral(":A + 1;"), true), QStringLiteral(":A + 1"));
    EXPECT_EQ(MessageTexts(), QStringList({"Usage of ':' not recommended outside an SQL statement."}));
    // The message shares the source info of the word it is about, the name (word 1) and not the
    // colon (word 0). That is how a message leads back to its place, and why the words must live
    // as long as the messages.
    EXPECT_EQ(messages.Info(0), words.Info(1));
    EXPECT_EQ(words.Info(1)->MaxLevel, mlWarning);

    Expr(QStringLiteral(":A + 1;"), false);
    EXPECT_TRUE(MessageTexts().isEmpty());
    Var("B", dtInt32);
    Expr(QStringLiteral("(SELECT :A FROM B);"), true, false);  // SELECT seen: no warning
    EXPECT_FALSE(MessageTexts().contains(QStringLiteral("Usage of ':' not recommended outside an SQL statement.")));
}

TEST_F(DebugExpressions, Spacing) {
    // The splitter delivers <> as two words, so this shows them joined again, with one blank
    // around each operator. The end word matches in any case and is not part of the result.
    Var("A", dtInt32);
    EXPECT_EQ(Expr(QStringLiteral("A<>1 OR A>=2 OR A!=3 OR 'x'||'y' THEN"), false, false, "then"),
              QStringLiteral(":A <> 1 OR :A >= 2 OR :A != 3 OR 'x' || 'y'"));
}

TEST_F(DebugExpressions, Problems) {
    // OR has to be listed as a keyword, else it would be looked up as a variable and reported as
    // undeclared in the cases below.
    schema.Options.Keywords = {QStringLiteral("OR")};
    struct Case { const char* text; QStringList messages; };
    const Case cases[] = {
        {"Q + Q;", {"Undeclared identifier: 'Q'", "Undeclared identifier: 'Q'"}},
        {"(1 + 2));", {"Too many ')'."}},
        {"(1 + 2;", {") expected but ';' found."}},
        {"1 + 2", {"Unexpected end of file."}},
        {"1 + (SELECT x FROM y) OR 2;", {"SUBSELECT is illegal in this context.", ") expected but ';' found."}},
        {"\"dq\" OR 1;", {"Undeclared identifier: '\"dq\"'"}},
        {"EXISTS (anything at all);", {}},
        {"1 OR 2;", {}},
    };
    for (const Case& c : cases) {
        Expr(QString::fromUtf8(c.text));
        EXPECT_EQ(MessageTexts(), c.messages) << c.text;
    }
    // The subselect stops the text at the end word
    EXPECT_EQ(Expr(QStringLiteral("1 + (SELECT x FROM y) OR 2;")), QStringLiteral("1 + ("));
    // The text stops at SELECT, but the index still runs on to the ";", word 10, so parsing can
    // continue behind the faulty expression. As the opening parenthesis was counted and never
    // closed, the second message follows.
    EXPECT_EQ(index, 10);
    EXPECT_EQ(words.Info(3)->MaxLevel, mlError);

    // In dialect 1 double quotes enclose a string, so the same text now gets a warning about its
    // quotes instead of an error for an undeclared name.
    connection.Dialect = 1;
    Expr(QStringLiteral("\"dq\" OR 1;"));
    EXPECT_EQ(MessageTexts(), QStringList({COMP_UseSingleQuotes(QStringLiteral("\"dq\""))}));
    EXPECT_EQ(words.Info(0)->MaxLevel, mlWarning);
}

TEST_F(DebugExpressions, SubstitutedValues) {
    TDebugVariable* a = Var("A", dtInt32, 0, 0, "INTEGER");
    TDebugVariable* s = Var("S", dtVarChar, 10, 0, "VARCHAR(10)");
    TDebugVariable* d = Var("D", dtDouble, 0, 0, "DOUBLE PRECISION");
    TDebugVariable* t = Var("T", dtDateTime, 0, 0, "TIMESTAMP");
    proc->SetProcVar(QStringLiteral("SQLCODE"), -803);
    s->Value = QStringLiteral("it's");
    d->Value = 0.5;
    t->Value = QDateTime(QDate(2021, 12, 31), QTime(23, 59, 58));
    // A null value is written as a cast with the variable's type text. A bare NULL would leave the
    // server without a type for the expression.
    EXPECT_EQ(Expr(QStringLiteral("A + 1;"), false, true), QStringLiteral(" cast(null as INTEGER) + 1"));
    a->Value = 41;
    EXPECT_EQ(Expr(QStringLiteral(":A + 1;"), false, true), QStringLiteral("41 + 1"));
    EXPECT_EQ(Expr(QStringLiteral("S || 'x';"), false, true), QStringLiteral("'it''s' || 'x'"));
    // A floating value is cast as well, because 0.5 alone would be read as an exact decimal
    // number. Integers and texts go in as plain literals.
    EXPECT_EQ(Expr(QStringLiteral("D * 2;"), false, true), QStringLiteral(" cast(0.5 as double precision) * 2"));
    EXPECT_EQ(Expr(QStringLiteral("T;"), false, true), QStringLiteral(" cast('2021/12/31 23:59:58' as TIMESTAMP )"));
    // The value of SQLCODE is inserted as one piece, -803, while the number in the source text is
    // split into a minus and 803, hence the blank on the right side only.
    EXPECT_EQ(Expr(QStringLiteral("SQLCODE = -803;"), false, true), QStringLiteral("-803 = - 803"));
}

// ---------------------------------------------------------------------------------------------
// Statements with NULL parameters

TEST_F(DebugValues, NullParameterRewrite) {
    TDebugVariable* x = Var("X", dtInt32, 0, 0, "INTEGER");
    TDebugVariable* s = Var("S", dtVarChar, 10, 0, "VARCHAR(10)");
    TDebugVariable* f = Var("F", dtDouble, 0, 0, "DOUBLE PRECISION");
    TDebugVariable* t = Var("T", dtDateTime, 0, 0, "TIMESTAMP");
    TDebugVariable* b = Var("B", dtBLOB, 0, 0, "BLOB SUB_TYPE 0");
    struct Case { const char* sql; const char* expected; };
    // Runs a table of statements against the variables' present values, so that the same
    // statements can be tried first with nulls and then with values.
    auto run = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases)
            EXPECT_EQ(PrepareStatementWithNullParameter(proc.get(), QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected))
                << c.sql;
    };
    // All null
    run({{"select * from T where F = :X", "select * from T where F= cast(null as INTEGER)"},
         {"select :X from T", "select cast(null as INTEGER) from T"},
         {"insert into T (A, B) values (:B, :X)", "insert into T ( A , B ) values ( :B , cast(null as INTEGER) )"}});
    // From here on the place decides: in a select list, also that of a subselect, :X becomes a
    // cast literal, while in a condition it stays a parameter. A BLOB stays a parameter
    // everywhere, and so does a name the procedure does not know. T, F and B without a colon are
    // table and column names and are left alone.
    x->Value = 5;
    s->Value = QStringLiteral("it's");
    f->Value = 1.25;
    t->Value = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    b->Value = QByteArray("xy");
    run({{"select :X from T", "select cast(5 as INTEGER) from T"},
         {"select * from T where F = :X", "select * from T where F= :X"},
         {"select :S, :F, :T, :B from T", "select cast('it''s' as VARCHAR(10)) , cast(1.25 as DOUBLE PRECISION) , "
                                          "cast('2020/01/01 00:00:00' as TIMESTAMP) , :B from T"},
         {"select a.b, (select :X from R) from T where T.c <= :X",
          "select a.b , ( select cast(5 as INTEGER) from R ) from T where T.c<= :X"},
         {"update T set A = :Y", "update T set A=:Y"}});
}

}  // namespace
