// One CSV line into its values, Unquote, and the per-format tables the wizards read
#include <gtest/gtest.h>

#include "uExportData.h"
#include "uImportData.h"

namespace {

struct CsvCase {
    const char* name;
    QChar delimiter;
    QString line;
    QStringList values;
};

class CsvLine : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvLine, SplitsIntoValues) {
    const CsvCase& c = GetParam();
    TCSVStrings csv;
    csv.Delimiter = c.delimiter;
    csv.Add("left over from before");
    csv.SetCSVText(c.line);
    EXPECT_EQ(csv.Lines(), c.values) << csv.Lines().join("|").toStdString();
}

const QChar kComma(','), kTab('\t'), kSemicolon(';');

INSTANTIATE_TEST_SUITE_P(
    Lines, CsvLine,
    ::testing::Values(
        CsvCase{"Plain", kComma, "a,b,c", {"a", "b", "c"}},
        CsvCase{"Empty", kComma, "", {}},
        CsvCase{"EmptyInTheMiddle", kComma, "a,,c", {"a", "", "c"}},
        CsvCase{"LeadingDelimiter", kComma, ",b", {"", "b"}},
        // Two values and a delimiter give three values
        CsvCase{"TrailingDelimiter", kComma, "a,b,", {"a", "b", ""}},
        CsvCase{"SpaceAfterDelimiterStays", kComma, "a, b", {"a", " b"}},
        CsvCase{"QuotedHoldsDelimiter", kComma, "\"a,b\",c", {"a,b", "c"}},
        CsvCase{"DoubledQuote", kComma, "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        CsvCase{"QuotedEmpty", kComma, "\"\",x", {"", "x"}},
        CsvCase{"UnterminatedQuote", kComma, "\"abc", {"abc"}},
        CsvCase{"ControlCharactersBetweenValuesSkipped", kComma, "\x01" "a,\x02" "b\r\n", {"a", "b"}},
        CsvCase{"Semicolon", kSemicolon, "1;x,y;3", {"1", "x,y", "3"}},
        // With TAB the delimiter itself is never skipped: empty values keep their column
        CsvCase{"TabPlain", kTab, "a\tb\tc", {"a", "b", "c"}},
        CsvCase{"TabEmptyInTheMiddle", kTab, "a\t\tc", {"a", "", "c"}},
        CsvCase{"TabSeveralEmpty", kTab, "1\t\t\t4", {"1", "", "", "4"}},
        CsvCase{"TabLeadingEmpty", kTab, "\tb", {"", "b"}},
        CsvCase{"TabTrailingDelimiter", kTab, "a\tb\t", {"a", "b", ""}},
        CsvCase{"TabSpaceStays", kTab, "a\t b", {"a", " b"}},
        CsvCase{"TabQuoted", kTab, "\"a\tb\"\tc", {"a\tb", "c"}},
        CsvCase{"NulEndsTheLine", kComma, QString("a,b") + QChar(0) + QString(",c"), {"a", "b"}}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(ExportTexts, UnquoteOnlyWhenBothEndsAreDoubleQuotes) {
    const std::pair<QString, QString> cases[] = {
        {"\"abc\"", "abc"}, {"\"", ""}, {"\"\"", ""}, {"abc", "abc"}, {"\"abc", "\"abc"},
        {"abc\"", "abc\""}, {"'abc'", "'abc'"}, {"", ""}, {"\"a\"b\"", "a\"b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TExportData::Unquote(in), out) << in.toStdString();
}

TEST(ExportTexts, FormatTablesAsTheWizardsShowThem) {
    EXPECT_EQ(FileFilters[xfUnknown], QString());
    EXPECT_EQ(FileFilters[xfCSV], "Comma Seperated Value Files (*.csv)|*.csv");
    EXPECT_EQ(FileFilters[xfLotus123], "Lotus 1-2-3 Files (*.wk?)|*.wk?");
    EXPECT_EQ(FileFilters[xfKLX], "Keldara Export Files (*.klx)|*.klx");
    EXPECT_EQ(FileExtensions[xfLotus123], "wks");
    EXPECT_EQ(DefaultCustomNULLText[xfUnknown], "-");
    QString flags;
    for (int f = 0; f < KLR_EXPORT_FORMAT_COUNT; ++f)
        flags += QStringLiteral("%1%2%3%4 ")
                     .arg(ClipboardAvailable[f])
                     .arg(HeaderAvailable[f])
                     .arg(SingleFileForMultipleRelations[f])
                     .arg(CustomNULLAvailable[f]);
    //                      ?    dbf  sql  xls  csv  txt  wks  dif  klx  xml
    EXPECT_EQ(flags, QString("0000 0000 1010 0101 1101 1101 0100 1100 0010 1001 "));
    QStringList nulls;
    for (const QString& t : DefaultCustomNULLText) nulls << t;
    EXPECT_EQ(nulls.join("|"), "-|-|-||||-|-|-|-");
}

// The file dialog shows these as they stand, in format order
TEST(ExportTexts, EveryFilterAndExtensionWordForWord) {
    const QStringList filters{QString(),
                              "dBase Files (*.dbf)|*.dbf",
                              "SQL Files (*.sql)|*.sql",
                              "Excel Files (*.xls)|*.xls",
                              "Comma Seperated Value Files (*.csv)|*.csv",
                              "Text Files (*.txt)|*.txt",
                              "Lotus 1-2-3 Files (*.wk?)|*.wk?",
                              "Data Interchange Format Files (*.dif)|*.dif",
                              "Keldara Export Files (*.klx)|*.klx",
                              "XML Files (*.xml)|*.xml"};
    const QStringList extensions{QString(), "dbf", "sql", "xls", "csv", "txt", "wks", "dif", "klx", "xml"};
    ASSERT_EQ(filters.size(), KLR_EXPORT_FORMAT_COUNT);
    for (int f = 0; f < KLR_EXPORT_FORMAT_COUNT; ++f) {
        EXPECT_EQ(FileFilters[f], filters[f]) << f;
        EXPECT_EQ(FileExtensions[f], extensions[f]) << f;
    }
}

}  // namespace
