// The statistics parser: the line rules with their leading blanks, the sections of the older
// servers' text and of Firebird 3's, line ends and indentation, truncated and foreign text.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "uIBStatsParser.h"

#include "KlrQStringPrint.h"

namespace {

QStringList Lines(const QString& text) { return text.split(u'\n'); }

// name[values](five counts){indices} per table, "|" between tables
QString Summary(const TIBStatsParser& p) {
    QStringList tables;
    for (const auto& t : p.Tables()) {
        QStringList idx;
        for (const TStatIndex* i : t->Indices) {
            QStringList c;
            for (int n : i->Fill.Counts) c << QString::number(n);
            idx << i->IndexName + u'[' + i->Values.Lines().join(u';') + u']' + c.join(u' ');
        }
        QStringList c;
        for (int n : t->Fill.Counts) c << QString::number(n);
        tables << t->TableName + u'[' + t->Values.Lines().join(u';') + u']' + c.join(u' ') + u'{' + idx.join(u',') + u'}';
    }
    return tables.join(u'|');
}

const char* const kOlder =
    "Database \"/db/employee.gdb\"\n"
    "\n"
    "Database header page information:\n"
    "\tFlags\t\t\t0\n"
    "\tPage size\t\t1024\n"
    "\tODS version\t\t10.1\n"
    "\t*END*\n"
    "\n"
    "Database file sequence:\n"
    "File /db/employee.gdb is the only file\n"
    "\n"
    "Database log page information:\n"
    "\tCreation date\tJan 1, 2001\n"
    "\t*END*\n"
    "\n"
    "Analyzing database pages ...\n"
    "\n"
    "EMPLOYEE (131)\n"
    "    Primary pointer page: 174, Index root page: 175\n"
    "    Data pages: 5, data page slots: 5, average fill: 58%\n"
    "    Fill distribution:\n"
    "\t 0 - 19% = 0\n"
    "\t20 - 39% = 1\n"
    "\t40 - 59% = 2\n"
    "\t60 - 79% = 1\n"
    "\t80 - 99% = 1\n"
    "\textra = 9\n"
    "\n"
    "    Index NAMEX (1)\n"
    "\tDepth: 1, leaf buckets: 1, nodes: 42\n"
    "\tAverage data length: 15.00, total dup: 0, max dup: 0\n"
    "\tFill distribution:\n"
    "\t     0 - 19% = 0\n"
    "\t    20 - 39% = 1\n"
    "\t    40 - 59% = 0\n"
    "\t    60 - 79% = 0\n"
    "\t    80 - 99% = 0\n"
    "COUNTRY (128)\n"
    "    Primary pointer page: 150, Index root page: 151\n"
    "    Index RDB$PRIMARY1 (0)\n"
    "\tDepth: 1, leaf buckets: 1, nodes: 14\n"
    "\tFill distribution:\n"
    "\t     0 - 19% = 1\n"
    "PLAIN (140)\n"
    "    Primary pointer page: 1, Index root page: 2\n"
    "\n"
    "Service ended at Mon Jan 1 00:00:00 2001\n"
    "AFTER (999)\n";

const QString kEmployee = QStringLiteral(
    "EMPLOYEE[INDEX ROOT PAGE=175;PRIMARY POINTER PAGE= 174;AVERAGE FILL=58%;DATA PAGE SLOTS=5;DATA PAGES= 5]0 1 2 1 1"
    "{NAMEX[NODES=42;LEAF BUCKETS=1;DEPTH= 1;MAX DUP=0;TOTAL DUP=0;AVERAGE DATA LENGTH= 15.00]0 1 0 0 0}");
const QString kCountry = QStringLiteral(
    "COUNTRY[INDEX ROOT PAGE=151;PRIMARY POINTER PAGE= 150]0 0 0 0 0{RDB$PRIMARY1[NODES=14;LEAF BUCKETS=1;DEPTH= 1]1 0 0 0 0}");
const QString kPlain = QStringLiteral("PLAIN[INDEX ROOT PAGE=2;PRIMARY POINTER PAGE= 1]0 0 0 0 0{}");

struct TStatsCase {
    const char* Name;
    QString Text;
    QString Tables;
    QString PageSize;
    int IndexCount;
};

void PrintTo(const TStatsCase& c, std::ostream* os) { *os << c.Name; }

QString Crlf(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")); }

std::vector<TStatsCase> StatsParserCases() {
    const QString older = QString::fromUtf8(kOlder);
    QString blanks = older;
    blanks.replace(QStringLiteral("\n"), QStringLiteral(" \n"));
    const QString all = kEmployee + u'|' + kCountry + u'|' + kPlain;
    return {
        {"OlderServerText", older, all, "1024", 2},
        {"CrLfLineEnds", Crlf(kOlder), all, "1024", 2},
        {"TrailingBlanksAsTheServiceSendsThem", blanks, all, "1024", 2},
        {"StoppedAfterTheHeaderPage", older.left(older.indexOf(QStringLiteral("Database file"))), "", "1024", 0},
        {"TruncatedInsideATable", older.left(older.indexOf(QStringLiteral("\tDepth: 1, leaf buckets: 1, nodes: 14"))),
         kEmployee + u'|' + kCountry.left(kCountry.indexOf(u'{')) + QStringLiteral("{RDB$PRIMARY1[]0 0 0 0 0}"), "1024", 2},
        {"ForeignText", "hello\n\tworld\n(x)\n", "", "", 0},
        {"EmptyText", "", "", "", 0},
        // An index before any table belongs to no table but is listed
        {"IndexBeforeAnyTable",
         "Analyzing database pages ...\n    Index LOST (3)\n\tDepth: 2, leaf buckets: 3, nodes: 4\n\tFill distribution:\n\t 0 - 19% = 1\nT (1)\n",
         "T[]0 0 0 0 0{}", "", 1},
        // The Part's places: a line that is not indented starts a table only after a fill distribution
        {"TableWithoutFillDistributionTakesTheNextLine", "Analyzing database pages ...\nA (1)\nB (2)\n", "A[]0 0 0 0 0{}", "", 0},
        {"TableLineWithoutParenthesisHasNoName", "Analyzing database pages ...\nNONAME\n", "[]0 0 0 0 0{}", "", 0},
        {"KeywordMissingLeavesTheValueEmpty", "Analyzing database pages ...\nT (1)\n    Data pages: 1, average fill: 1%\n",
         "T[AVERAGE FILL=1%;DATA PAGE SLOTS=;DATA PAGES= 1]0 0 0 0 0{}", "", 0},
        {"TabsAsIndentation", "Analyzing database pages ...\nT (1)\n\tPrimary pointer page: 9, Index root page: 10\n\tFill distribution:\n\t0 - 19% = 7\n",
         "T[INDEX ROOT PAGE=10;PRIMARY POINTER PAGE= 9]7 0 0 0 0{}", "", 0},
    };
}

class StatsCases : public ::testing::TestWithParam<TStatsCase> {};

TEST_P(StatsCases, GiveTheirTablesAndPageSize) {
    const TStatsCase& c = GetParam();
    TIBStatsParser p;
    p.SetLinesToParse(Lines(c.Text));
    ASSERT_NO_THROW(p.Parse());
    EXPECT_EQ(Summary(p), c.Tables);
    EXPECT_EQ(p.HeaderValues().Value(QStringLiteral("PAGE SIZE")), c.PageSize);
    EXPECT_EQ(int(p.Indices().size()), c.IndexCount);
}

INSTANTIATE_TEST_SUITE_P(IBStatsParser, StatsCases, ::testing::ValuesIn(StatsParserCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(IBStatsParser, TheLineExamplesKeepTheirLeadingBlanks) {
    TStatTable t;
    t.AddTableInfo(QStringLiteral("    Primary pointer page: 174, Index root page: 175"));
    t.AddTableInfo(QStringLiteral("Data pages: 5, data page slots: 5, average fill: 58%"));
    EXPECT_EQ(t.Values.Value(QStringLiteral("INDEX ROOT PAGE")), QStringLiteral("175"));
    EXPECT_EQ(t.Values.Value(QStringLiteral("PRIMARY POINTER PAGE")), QStringLiteral(" 174"));
    EXPECT_EQ(t.Values.Value(QStringLiteral("AVERAGE FILL")), QStringLiteral("58%"));
    EXPECT_EQ(t.Values.Value(QStringLiteral("DATA PAGE SLOTS")), QStringLiteral("5"));
    EXPECT_EQ(t.Values.Value(QStringLiteral("DATA PAGES")), QStringLiteral(" 5"));
    TStatIndex i;
    i.AddIndexInfo(QStringLiteral("\tDepth: 1, leaf buckets: 1, nodes: 42"));
    EXPECT_EQ(i.Values.Value(QStringLiteral("NODES")), QStringLiteral("42"));
    EXPECT_EQ(i.Values.Value(QStringLiteral("LEAF BUCKETS")), QStringLiteral("1"));
    EXPECT_EQ(i.Values.Value(QStringLiteral("DEPTH")), QStringLiteral(" 1"));
    // Lines the rules do not know change nothing
    i.AddIndexInfo(QStringLiteral("\tClustering factor: 1, ratio: 0.02"));
    i.AddIndexInfo(QStringLiteral("\tAverage key length: 12.90, compression ratio: 1.17"));
    EXPECT_EQ(i.Values.Lines().size(), 3);
}

// Firebird 3 puts the slots on the pointer pages line, and the index figures on a root page
// line and on the node and prefix length lines; the older forms stay as they were
TEST(IBStatsParser, Firebird3LineFormsFillTheSameValues) {
    struct Case {
        const char* Name;
        QStringList Lines;
        QStringList Expected;  // "KEY=value"
    };
    const Case tables[] = {
        {"SlotsBeforeTheDataPages",
         {QStringLiteral("    Pointer pages: 1, data page slots: 7"), QStringLiteral("    Data pages: 6, average fill: 60%")},
         {QStringLiteral("DATA PAGE SLOTS=7"), QStringLiteral("AVERAGE FILL=60%"), QStringLiteral("DATA PAGES= 6")}},
        {"OlderFormAlone",
         {QStringLiteral("Data pages: 5, data page slots: 5, average fill: 58%")},
         {QStringLiteral("AVERAGE FILL=58%"), QStringLiteral("DATA PAGE SLOTS=5"), QStringLiteral("DATA PAGES= 5")}},
        {"PointerPagesWithoutSlots",
         {QStringLiteral("    Pointer pages: 1"), QStringLiteral("    Data pages: 6, average fill: 60%")},
         {QStringLiteral("AVERAGE FILL=60%"), QStringLiteral("DATA PAGE SLOTS="), QStringLiteral("DATA PAGES= 6")}},
    };
    for (const Case& c : tables) {
        TStatTable t;
        for (const QString& l : c.Lines) t.AddTableInfo(l);
        EXPECT_EQ(t.Values.Lines(), c.Expected) << c.Name;
    }
    const Case indices[] = {
        {"RootPageDepthAndLengths",
         {QStringLiteral("\tRoot page: 230, depth: 2, leaf buckets: 3, nodes: 52"),
          QStringLiteral("\tAverage node length: 14.00, total dup: 4, max dup: 1"),
          QStringLiteral("\tAverage prefix length: 5.08, average data length: 10.00")},
         {QStringLiteral("NODES=52"), QStringLiteral("LEAF BUCKETS=3"), QStringLiteral("DEPTH= 2"),
          QStringLiteral("TOTAL DUP=4"), QStringLiteral("MAX DUP=1"), QStringLiteral("AVERAGE DATA LENGTH=10.00")}},
        {"OlderForms",
         {QStringLiteral("\tDepth: 1, leaf buckets: 1, nodes: 42"),
          QStringLiteral("\tAverage data length: 2.00, total dup: 3, max dup: 2")},
         {QStringLiteral("NODES=42"), QStringLiteral("LEAF BUCKETS=1"), QStringLiteral("DEPTH= 1"),
          QStringLiteral("MAX DUP=2"), QStringLiteral("TOTAL DUP=3"), QStringLiteral("AVERAGE DATA LENGTH= 2.00")}},
    };
    for (const Case& c : indices) {
        TStatIndex i;
        for (const QString& l : c.Lines) i.AddIndexInfo(l);
        EXPECT_EQ(i.Values.Lines(), c.Expected) << c.Name;
    }
}

TEST(IBStatsParser, TableSizeNeedsAPageSizeAndKeepsItAcrossRuns) {
    TIBStatsParser p;
    EXPECT_EQ(p.CalcTableSize(QStringLiteral(" 5")), QStringLiteral("?"));
    p.SetLinesToParse(Lines(QString::fromUtf8(kOlder)));
    p.Parse();
    EXPECT_EQ(p.CalcTableSize(QStringLiteral(" 5")), QStringLiteral("5120"));
    EXPECT_EQ(p.CalcTableSize(QStringLiteral("x")), QStringLiteral("0"));
    // A text without header page keeps the page size; the tables are replaced
    p.SetLinesToParse(Lines(QStringLiteral("Analyzing database pages ...\nT (1)\n")));
    p.Parse();
    EXPECT_EQ(p.Tables().size(), 1u);
    EXPECT_EQ(p.CalcTableSize(QStringLiteral("3000000")), QStringLiteral("3072000000"));
}

QString Fixture() {
    QFile f(QStringLiteral(KLR_IB_TEST_DATA "/fb3_statistics.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The text fbstat of Firebird 3.0 wrote for a database of two tables
TEST(IBStatsParser, ReadsFirebird3Statistics) {
    TIBStatsParser p;
    p.SetLinesToParse(Lines(Fixture()));
    ASSERT_NO_THROW(p.Parse());
    EXPECT_EQ(Summary(p),
              QStringLiteral("ITEMS[INDEX ROOT PAGE=225;PRIMARY POINTER PAGE= 224;DATA PAGE SLOTS=1;AVERAGE FILL=60%;DATA PAGES= 1]0 0 0 1 0"
                             "{ITEMS_NAME[NODES=52;LEAF BUCKETS=1;DEPTH= 1;TOTAL DUP=0;MAX DUP=0;AVERAGE DATA LENGTH=10.00]1 0 0 0 0,"
                             "RDB$PRIMARY1[NODES=52;LEAF BUCKETS=1;DEPTH= 1;TOTAL DUP=0;MAX DUP=0;AVERAGE DATA LENGTH=1.02]1 0 0 0 0}|"
                             "Ötzi Tab[INDEX ROOT PAGE=232;PRIMARY POINTER PAGE= 231;DATA PAGE SLOTS=1;AVERAGE FILL=1%;DATA PAGES= 1]1 0 0 0 0{}"));
    EXPECT_EQ(p.CalcTableSize(p.Tables().at(0)->Values.Value(QStringLiteral("DATA PAGES"))), QStringLiteral("4096"));
}

TEST(IBStatsParser, ATruncatedTextGivesFewerTablesNeverAnError) {
    const QStringList lines = Lines(Fixture()) + Lines(QString::fromUtf8(kOlder));
    size_t last = 0;
    TIBStatsParser p;
    for (int n = 0; n <= lines.size(); ++n) {
        p.SetLinesToParse(lines.mid(0, n));
        ASSERT_NO_THROW(p.Parse());
        EXPECT_GE(p.Tables().size(), last);
        last = p.Tables().size();
        for (const auto& t : p.Tables()) EXPECT_EQ(t->Fill.Counts.size(), 5u);
    }
    // Firebird 3's completion line ends the text: the older text behind it adds nothing
    EXPECT_EQ(last, 2u);
}

}  // namespace
