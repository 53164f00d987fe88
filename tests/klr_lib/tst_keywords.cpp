/*
 * Checks the keyword lists that are read from one file per schema type: their content, lookups
 * regardless of case, and what is left when a file is broken or missing. The fixture points the
 * reader at a temporary folder, where a test writes the files it needs. A list is kept after its
 * first use, so a file has to be written before the first lookup for its type, and the tests rely
 * on UseFolder to make a new folder count. The last tests cover the comma-text splitter and the
 * upper-casing of lists on their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"
#include "uSQLKeywords.h"

namespace {

// A cast, so that tests can loop over the types and also pass numbers outside them, such as 9 and
// 200.
TKLR_SchemaType ST(int i) { return TKLR_SchemaType(i); }

// A keyword file with the given elements (tag, value); a null value leaves the element out
void WriteKeywordFile(const QString& path, const char* keywords, const char* reserved, const char* functions) {
    QByteArray text = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<HIGHLIGHTER_SPECS>\r\n";
    auto element = [&](const char* tag, const char* value) {
        if (!value) return;
        // The value goes in unescaped, so a quote in it has to be passed as &quot;.
        text += QByteArray("        <") + tag + " value=\"" + value + "\">\r\n        </" + tag + ">\r\n";
    };
    // The order matters: the reader expects keywords, reserved, functions and stops at the first
    // one it misses.
    element("KEYWORDS", keywords);
    element("RESERVED", reserved);
    element("FUNCTIONS", functions);
    text += "</HIGHLIGHTER_SPECS>\r\n";
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The folder is a member, so it exists before SetUp and is removed only after TearDown has turned
// the reader away from it.
class Keywords : public ::testing::Test {
protected:
    void SetUp() override { SQLKeywordsTesting::UseFolder(dir.Path()); }
    void TearDown() override { SQLKeywordsTesting::UseFolder(QString()); }
    klrtest::TempDir dir;
};

TEST(ShippedKeywordFiles, EveryFileParsesWithNonEmptyLists) {
    SQLKeywordsTesting::UseFolder(QString());
    // 0 to 8 are the schema types that have a keyword file; 9 is already outside.
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(KeywordFileName(ST(type)).toStdString());
        EXPECT_TRUE(QFile::exists(KeywordFolder() + "/" + KeywordFileName(ST(type)))) << KeywordFolder().toStdString();
        for (TReservedWordType wt : {rwtKeywords, rwtReservedWords, rwtFunctions})
            EXPECT_FALSE(GetWordList(ST(type), wt).isEmpty()) << int(wt);
        EXPECT_TRUE(IsReservedKeyword(ST(type), "select"));
        EXPECT_FALSE(IsReservedKeyword(ST(type), "customer_name"));
    }
    EXPECT_TRUE(IsSQLKeyword("Where"));
    EXPECT_TRUE(IsReservedKeyword(ST(6), "limit"));   // MySQL
    EXPECT_TRUE(IsReservedKeyword(ST(7), "rownum"));  // Oracle
    // The same word is reserved for type 6, which shows that the types do not share one list.
    EXPECT_FALSE(IsReservedKeyword(ST(7), "limit"));
}

TEST_F(Keywords, OdbcAndAdoReadOneFileButKeepListsOfTheirOwn) {
    WriteKeywordFile(dir.File("kw_sql.txt"), "SELECT", "FIRST", nullptr);
    // This lookup makes type 0 read the file, so it must come before the file is rewritten.
    EXPECT_TRUE(IsReservedKeyword(ST(0), "first"));
    // the file changes: ODBC keeps what it read, ADO reads the file anew for itself
    WriteKeywordFile(dir.File("kw_sql.txt"), "SELECT", "SECOND", nullptr);
    EXPECT_TRUE(IsReservedKeyword(ST(2), "second"));
    EXPECT_FALSE(IsReservedKeyword(ST(2), "first"));
    EXPECT_TRUE(IsReservedKeyword(ST(0), "first"));
    EXPECT_FALSE(IsReservedKeyword(ST(0), "second"));
    EXPECT_EQ(KeywordFileName(ST(0)), KeywordFileName(ST(2)));
}

TEST_F(Keywords, LookupsIgnoreCaseAndWordsAreStoredUpperCased) {
    WriteKeywordFile(dir.File("kw_interbase.txt"), "select,Select,SELECT,from", "Select,gen_id", "Upper,lower");
    for (const char* w : {"select", "Select", "SELECT", "sElEcT"}) EXPECT_TRUE(IsReservedKeyword(ST(1), w)) << w;
    EXPECT_FALSE(IsReservedKeyword(ST(1), "from"));  // a keyword, not a reserved word
    // Lists come back sorted, upper-cased and without duplicates: three spellings of select leave
    // one SELECT, placed after FROM.
    EXPECT_EQ(GetWordList(ST(1), rwtKeywords), QStringLiteral("FROM,SELECT"));
    EXPECT_EQ(GetWordList(ST(1), rwtReservedWords), QStringLiteral("GEN_ID,SELECT"));
    EXPECT_EQ(GetWordList(ST(1), rwtFunctions), QStringLiteral("LOWER,UPPER"));
}

TEST_F(Keywords, FileWithoutFunctionsGivesAnEmptyList) {
    WriteKeywordFile(dir.File("kw_firebird.txt"), "SELECT", "SELECT", nullptr);
    // Functions is the last element, so its absence costs nothing that was read before it.
    EXPECT_EQ(GetWordList(ST(3), rwtFunctions), QString());
    EXPECT_EQ(GetWordList(ST(3), rwtKeywords), QStringLiteral("SELECT"));
}

TEST_F(Keywords, DoubleQuotedItemWithABlankStaysWhole) {
    // Commas and blanks both separate, and empty items vanish, so "group  having,,top" gives three
    // words. Only the quotes keep "order by" together, and it is then found as a whole, not by its
    // parts.
    WriteKeywordFile(dir.File("kw_mssql.txt"), "a", "&quot;order by&quot;, group  having,,top", nullptr);
    EXPECT_EQ(GetWordList(ST(4), rwtReservedWords), QStringLiteral("GROUP,HAVING,ORDER BY,TOP"));
    EXPECT_TRUE(IsReservedKeyword(ST(4), "Order By"));
    EXPECT_FALSE(IsReservedKeyword(ST(4), "order"));
    EXPECT_FALSE(IsReservedKeyword(ST(4), ""));
}

TEST_F(Keywords, UnknownWordTypeRaises) {
    try {
        // A word type outside the three raises, whereas a schema type outside its range just gives
        // an empty list.
        GetWordList(ST(0), TReservedWordType(3));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("WordType not implemented in GetReservedWordList"));
    }
}

TEST_F(Keywords, BrokenOrMissingFilesGiveEmptyListsAndAreNotReadAgain) {
    // no file at all
    EXPECT_FALSE(IsReservedKeyword(ST(5), "select"));
    EXPECT_EQ(GetWordList(ST(5), rwtKeywords), QString());
    // A good file arrives too late: the failed read is remembered like a successful one.
    WriteKeywordFile(dir.File("kw_mimer.txt"), "SELECT", "SELECT", "ABS");
    EXPECT_FALSE(IsReservedKeyword(ST(5), "select"));  // read once per run

    // no "keywords" element: nothing after it is read
    WriteKeywordFile(dir.File("kw_mysql.txt"), nullptr, "LIMIT", "NOW");
    EXPECT_FALSE(IsReservedKeyword(ST(6), "limit"));
    EXPECT_EQ(GetWordList(ST(6), rwtFunctions), QString());

    // no "reserved" element: the keywords read before it stay
    WriteKeywordFile(dir.File("kw_oracle.txt"), "SELECT", nullptr, "NVL");
    EXPECT_EQ(GetWordList(ST(7), rwtKeywords), QStringLiteral("SELECT"));
    EXPECT_EQ(GetWordList(ST(7), rwtFunctions), QString());

    // not XML of this kind
    QFile f(dir.File("kw_nexus.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keywords=SELECT\r\n");
    // Without the close the content might still sit in the buffer and the test would read an empty
    // file.
    f.close();
    EXPECT_EQ(GetWordList(ST(8), rwtKeywords), QString());

    // outside the schema types
    EXPECT_FALSE(IsReservedKeyword(ST(9), "select"));
    // An unknown schema type neither raises nor borrows the list of another type.
    EXPECT_EQ(GetWordList(ST(200), rwtKeywords), QString());
    EXPECT_TRUE(KeywordFileName(ST(9)).isEmpty());
}

TEST_F(Keywords, FirstUseFromSeveralThreadsAtOnce) {
    WriteKeywordFile(dir.File("kw_interbase.txt"), "SELECT,FROM", "SELECT,SUSPEND", "GEN_ID");
    std::atomic<int> ready{0};
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Each thread reports in and spins until all eight are there, so that their first
            // lookups fall together.
            ++ready;
            while (ready.load() < 8) std::this_thread::yield();
            // Both lists must be complete at once; a thread that saw a half-filled list would not
            // be counted.
            if (IsReservedKeyword(ST(1), "suspend") && GetWordList(ST(1), rwtKeywords) == "FROM,SELECT") ++right;
        });
    // The threads use the locals by reference and the fixture's folder, so they have to end before
    // the test does.
    for (auto& t : threads) t.join();
    EXPECT_EQ(right.load(), 8);
}

TEST(KeywordHelpers, SplitCommaText) {
    // Blanks and tabs separate like commas. Inside quotes a doubled quote stands for one, and an
    // item with no closing quote runs to the end of the text.
    struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"a,b", {"a", "b"}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a , ,b , ", {"a", "b"}},
        {"\"x y\",z", {"x y", "z"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"\"open", {"open"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
}

TEST(KeywordHelpers, UpperStringList) {
    // The literal is split because "e" is a hex digit and would be read into the \x9F escape. The
    // sharp s becomes two letters, so a word can grow, and the order of the list stays.
    KStringList list(QStringList{"b", "a", "Gr\xC3\xB6\xC3\x9F" "e"});
    UpperStringList(&list);
    EXPECT_EQ(list.Lines(), QStringList({"B", "A", QString::fromUtf8("GR\xC3\x96SSE")}));
    // A null list is accepted and does nothing.
    UpperStringList(nullptr);
}

}  // namespace
