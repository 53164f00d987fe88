// The line diff engine: edge cases as a table of texts with their expected aligned results, the
// options, progress and completion, and a pair of DDL scripts with the markers a compare window
// shows.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "uKLR_Exceptions.h"
#include "uSourceDiffEngine.h"

namespace {

// One result row written as "<state><line>|<state><line>" with the states = - + * _
QChar Mark(TrmLineCompareState s) { return QStringLiteral("=-+*_").at(int(s)); }

QStringList Rows(const TrmCustomDiffEngine& e) {
    QStringList rows;
    EXPECT_EQ(e.Result1().Count(), e.Result2().Count());
    const int n = std::min(e.Result1().Count(), e.Result2().Count());
    for (int i = 0; i < n; ++i)
        rows << QString(Mark(e.Result1().State(i))) + e.Result1().Line(i) + QLatin1Char('|') + Mark(e.Result2().State(i)) +
                    e.Result2().Line(i);
    return rows;
}

struct DiffCase {
    const char* name;
    QStringList text1, text2;
    QStringList rows;
};

class DiffTable : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffTable, AlignsBothTexts) {
    const DiffCase& c = GetParam();
    TrmDiffEngine e;
    e.CompareSource(c.text1, c.text2);
    EXPECT_EQ(Rows(e), c.rows) << Rows(e).join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(e.Count1(), c.text1.size());
    EXPECT_EQ(e.Count2(), c.text2.size());
    EXPECT_EQ(e.Source1Count(), 0);
    EXPECT_EQ(e.Source2Count(), 0);
}

const QStringList L(std::initializer_list<const char*> lines) {
    QStringList l;
    for (const char* s : lines) l << QString::fromUtf8(s);
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DiffTable,
    ::testing::Values(
        DiffCase{"BothEmpty", {}, {}, {}},
        DiffCase{"Identical", L({"a", "b", "c"}), L({"a", "b", "c"}), L({"=a|=a", "=b|=b", "=c|=c"})},
        DiffCase{"FirstEmpty", {}, L({"a", "b"}), L({"_|-a", "_|-b"})},
        DiffCase{"SecondEmpty", L({"a", "b"}), {}, L({"+a|_", "+b|_"})},
        // Case, blanks at both ends and control characters do not count by default; the
        // lines stay as they were
        DiffCase{"DefaultOptionsIgnoreCaseBlanksAndTabs", L({"Select  X", "\tfrom t ", "where\ta=1"}),
                 L({"select  x", "from t", "wherea=1"}), L({"=Select  X|=select  x", "=\tfrom t |=from t", "=where\ta=1|=wherea=1"})},
        // A changed first line: two agreeing lines suffice to resynchronise
        DiffCase{"FirstLineChangedDepthOne", L({"x", "b", "c", "d"}), L({"y", "b", "c", "d"}),
                 L({"*x|*y", "=b|=b", "=c|=c", "=d|=d"})},
        // Later a change needs MatchDepth + 1 = 4 agreeing lines: "b", "c" agreeing twice is not enough
        DiffCase{"LaterChangeNeedsFourAgreeingLines", L({"a", "x", "b", "c", "q", "d", "e", "f", "g"}),
                 L({"a", "y", "b", "c", "r", "d", "e", "f", "g"}),
                 L({"=a|=a", "*x|*y", "=b|=b", "=c|=c", "*q|*r", "=d|=d", "=e|=e", "=f|=f", "=g|=g"})},
        // Three changed lines against one: one modified pair, then two lines only in the first
        DiffCase{"ThreeAgainstOne", L({"a", "x1", "x2", "x3", "b", "c", "d", "e"}), L({"a", "y", "b", "c", "d", "e"}),
                 L({"=a|=a", "*x1|*y", "+x2|_", "+x3|_", "=b|=b", "=c|=c", "=d|=d", "=e|=e"})},
        // One against three: the other way round, with the surplus lines only in the second
        DiffCase{"OneAgainstThree", L({"a", "y", "b", "c", "d", "e"}), L({"a", "x1", "x2", "x3", "b", "c", "d", "e"}),
                 L({"=a|=a", "*y|*x1", "_|-x2", "_|-x3", "=b|=b", "=c|=c", "=d|=d", "=e|=e"})},
        DiffCase{"InsertedInTheMiddle", L({"a", "b", "n", "c", "d", "e", "f"}), L({"a", "b", "c", "d", "e", "f"}),
                 L({"=a|=a", "=b|=b", "+n|_", "=c|=c", "=d|=d", "=e|=e", "=f|=f"})},
        DiffCase{"DeletedAtTheEnd", L({"a", "b"}), L({"a", "b", "c", "d"}), L({"=a|=a", "=b|=b", "_|-c", "_|-d"})},
        DiffCase{"AppendedAtTheEnd", L({"a", "b", "c"}), L({"a", "b"}), L({"=a|=a", "=b|=b", "+c|_"})},
        // A pair of the block equal only under the options is still a changed pair
        DiffCase{"PairEqualOnlyUnderOptionsIsModified", L({"a", "X", "z", "b", "c", "d", "e"}),
                 L({"a", "Q", "Z ", "w", "b", "c", "d", "e"}),
                 L({"=a|=a", "*X|*Q", "*z|*Z ", "_|-w", "=b|=b", "=c|=c", "=d|=d", "=e|=e"})},
        // A pair exactly equal inside a block is shown equal
        DiffCase{"ExactPairInsideABlock", L({"a", "x", "k", "b", "c", "d", "e"}), L({"a", "y", "k", "z", "b", "c", "d", "e"}),
                 L({"=a|=a", "*x|*y", "=k|=k", "_|-z", "=b|=b", "=c|=c", "=d|=d", "=e|=e"})},
        // Nothing in common: one block up to the ends of both texts
        DiffCase{"NothingInCommon", L({"a", "b"}), L({"x", "y", "z"}), L({"*a|*x", "*b|*y", "_|-z"})},
        // Blank lines: past the end reads as empty, so a trailing blank line matches the end
        DiffCase{"TrailingBlankLine", L({"a", "b", ""}), L({"a", "b"}), L({"=a|=a", "=b|=b", "=|_"})},
        // The search runs in growing squares: (2, 2) comes before (0, 3), although fewer lines
        // would be marked at (0, 3)
        DiffCase{"SquareOrderBeforeShorterBlocks", L({"a", "b", "k", "a"}), L({"c", "d", "k", "a", "b"}),
                 L({"*a|*c", "*b|*d", "=k|=k", "=a|=a", "_|-b"})},
        // Where (0, 1) and (1, 0) both agree, (0, 1) is tried first: the second text's line goes
        DiffCase{"WithinASquareTheSecondTextsBlockFirst", L({"c", "a", "b", "a", "b", "a"}),
                 L({"c", "b", "a", "b", "a", "b"}), L({"=c|=c", "_|-b", "=a|=a", "=b|=b", "=a|=a", "=b|=b", "+a|_"})}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

TEST(DiffEngine, OptionsChangeWhatIsEqual) {
    struct Row {
        TrmDiffOptions options;
        QString a, b;
        bool equal;
    } rows[] = {
        {{fdoCaseSensitive}, "Abc", "abc", false},
        {{}, "Abc", "abc", true},
        {{fdoIgnoreTrailingWhiteSpace}, "abc  ", "abc", true},
        {{fdoIgnoreTrailingWhiteSpace}, "  abc", "abc", false},
        {{fdoIgnoreLeadingWhiteSpace}, "  abc", "abc", true},
        {{fdoIgnoreLeadingWhiteSpace}, "abc  ", "abc", false},
        {{fdoIgnoreSpecialCharacters}, "a\tb\x01", "ab", true},
        {{}, "a\tb", "ab", false},
        {{fdoCaseSensitive, fdoIgnoreLeadingWhiteSpace, fdoIgnoreTrailingWhiteSpace}, "\t ABC \t", "ABC", true},
    };
    for (const Row& r : rows) {
        TrmDiffEngine e;
        e.SetDiffOptions(r.options);
        e.CompareSource(QStringList{r.a}, QStringList{r.b});
        ASSERT_EQ(e.Result1().Count(), 1);
        EXPECT_EQ(e.Result1().State(0) == csEqual, r.equal) << r.a.toStdString() << " / " << r.b.toStdString();
    }
    // Without special characters nothing is removed
    TrmDiffEngine e;
    e.SetDiffOptions({fdoIgnoreSpecialCharacters});
    e.SpecialCharacters.reset();
    e.CompareSource(QStringList{"a\tb"}, QStringList{"ab"});
    EXPECT_EQ(e.Result1().State(0), csModified);
    e.SpecialCharacters.set('x');
    EXPECT_EQ(e.RemoveCharacters("axbx"), "ab");
}

TEST(DiffEngine, MatchDepthBoundsAndEffect) {
    TrmDiffEngine e;
    EXPECT_EQ(e.GetMatchDepth(), 3);
    for (int bad : {0, 100, -1, 1000}) {
        e.SetMatchDepth(bad);
        EXPECT_EQ(e.GetMatchDepth(), 3) << bad;
    }
    e.SetMatchDepth(1);
    EXPECT_EQ(e.GetMatchDepth(), 1);
    e.SetMatchDepth(99);
    EXPECT_EQ(e.GetMatchDepth(), 99);
    // With depth 1 two agreeing lines resynchronise also later in the text
    e.SetMatchDepth(1);
    e.CompareSource(L({"a", "x", "b", "c", "q", "d"}), L({"a", "y", "b", "c", "r", "d"}));
    EXPECT_EQ(Rows(e), L({"=a|=a", "*x|*y", "=b|=b", "=c|=c", "*q|*r", "=d|=d"}));
}

TEST(DiffEngine, ProgressAfterEachMoveAndCompletionOnce) {
    TrmDiffEngine e;
    std::vector<int> progress;
    int completed = 0;
    QObject* sender = nullptr;
    e.OnDiffProgress = [&](int p) {
        progress.push_back(p);
        throw Exception("handler failure is swallowed");
    };
    e.OnDiffCompleted = [&](QObject* s) {
        ++completed;
        sender = s;
    };
    e.CompareSource(L({"a", "b", "x", "c", "d", "e", "f"}), L({"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(sender, &e);
    // 13 lines: a, b move (4 of 13, 31 %); "x" is placed without a report; c..f move (7 of 13 first)
    EXPECT_EQ(progress, (std::vector<int>{15, 31, 54, 69, 85, 100}));
    EXPECT_EQ(Rows(e).size(), 7);
}

TEST(DiffEngine, FilesAndStreamsAndTheirErrors) {
    klrtest::TempDir dir;
    QFile f1(dir.File("a.sql")), f2(dir.File("b.sql"));
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly));
    f1.write("one\r\ntwo\r\nthree\r\n");
    f1.close();
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    f2.write("one\ntwo\nfour\n");
    f2.close();
    TrmDiffEngine e;
    e.CompareFiles(dir.File("a.sql"), dir.File("b.sql"));
    EXPECT_EQ(Rows(e), L({"=one|=one", "=two|=two", "*three|*four"}));
    // A missing file fails before anything is compared; the previous results were cleared
    // first, so none of them is taken for the new compare's
    EXPECT_THROW(e.CompareFiles(dir.File("a.sql"), dir.File("missing.sql")), Exception);
    EXPECT_EQ(Rows(e).size(), 0);
    EXPECT_EQ(e.Source1Count() + e.Source2Count(), 0);
    e.CompareSource(QStringList{"x"}, QStringList{"y"});
    // The same for a missing stream
    QBuffer first;
    EXPECT_THROW(e.CompareStreams(&first, nullptr), Exception);
    EXPECT_EQ(Rows(e).size(), 0);

    QBuffer s1, s2;
    s1.setData("x\ry\r");
    s2.setData("x\ry\rz");
    e.CompareStreams(&s1, &s2);
    EXPECT_EQ(Rows(e), L({"=x|=x", "=y|=y", "_|-z"}));
    e.ClearData();
    EXPECT_EQ(e.Result1().Count(), 0);
}

// Two versions of a table's DDL as the compare frame shows them
TEST(DiffEngine, DdlScriptsGiveTheExpectedMarkers) {
    const QStringList before = L({
        "CREATE TABLE CUSTOMER (",
        "  ID INTEGER NOT NULL,",
        "  NAME VARCHAR(40),",
        "  CITY VARCHAR(30),",
        "  CREATED TIMESTAMP",
        ");",
        "",
        "ALTER TABLE CUSTOMER ADD CONSTRAINT PK_CUSTOMER PRIMARY KEY (ID);",
        "",
        "CREATE INDEX IX_CUSTOMER_NAME ON CUSTOMER (NAME);",
        "",
        "SET TERM ^ ;",
        "CREATE TRIGGER CUSTOMER_BI FOR CUSTOMER",
        "ACTIVE BEFORE INSERT POSITION 0",
        "AS",
        "BEGIN",
        "  NEW.CREATED = CURRENT_TIMESTAMP;",
        "END^",
        "SET TERM ; ^",
    });
    const QStringList after = L({
        "CREATE TABLE CUSTOMER (",
        "  ID INTEGER NOT NULL,",
        "  NAME VARCHAR(60),",
        "  CITY VARCHAR(30),",
        "  COUNTRY CHAR(2),",
        "  CREATED TIMESTAMP",
        ");",
        "",
        "alter table customer add constraint pk_customer primary key (id);",
        "",
        "",
        "SET TERM ^ ;",
        "CREATE TRIGGER CUSTOMER_BI FOR CUSTOMER",
        "ACTIVE BEFORE INSERT POSITION 0",
        "AS",
        "BEGIN",
        "  NEW.CREATED = CURRENT_TIMESTAMP;",
        "  NEW.COUNTRY = UPPER(NEW.COUNTRY);",
        "END^",
        "SET TERM ; ^",
    });
    TrmDiffEngine e;
    e.CompareSource(before, after);
    QString marks1, marks2;
    for (int i = 0; i < e.Result1().Count(); ++i) {
        marks1 += Mark(e.Result1().State(i));
        marks2 += Mark(e.Result2().State(i));
    }
    // NAME changed; COUNTRY added; the key differs only in case; the index is gone; the
    // trigger gains a line
    EXPECT_EQ(marks1, QStringLiteral("==*=_=====+=======_=="));
    EXPECT_EQ(marks2, QStringLiteral("==*=-=====_=======-=="));
    // In the changed block the unchanged CITY line pairs up as equal; the key line keeps its case
    EXPECT_EQ(e.Result1().Line(3), "  CITY VARCHAR(30),");
    EXPECT_EQ(e.Result2().Line(4), "  COUNTRY CHAR(2),");
    EXPECT_EQ(e.Result2().Line(8), "alter table customer add constraint pk_customer primary key (id);");
    EXPECT_EQ(e.Result1().Line(10), "CREATE INDEX IX_CUSTOMER_NAME ON CUSTOMER (NAME);");
}

}  // namespace
