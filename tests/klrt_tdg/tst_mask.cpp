// The mask language: every mask form as a table (values by pattern per row, ranges hit end to
// end), the rejections by their messages, and the file commands in their three modes with files
// shared by name, run out, missing and named relative to the current folder.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "KlrTestSupport.h"
#include "UTFillObject.h"
#include "UTFillProjects.h"
#include "uKLR_Exceptions.h"
#include "uMaskedValue.h"

namespace {

// The marker for "nothing thrown" lets one table hold rejected and accepted masks side by side.
QString MaskMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Every line ends in CR LF, the last one too, so a reader must drop the CR and must not count an
// empty line at the end. ASSERT_TRUE leaves only this helper when the file cannot be opened; the
// calling test goes on.
void WriteLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toUtf8());
}

// The pattern is a function of the row because counters change with it: "#S:5:100:T;" must give
// 100 in row 1 and 299 in row 200.
struct MaskCase {
    const char* mask;
    // the pattern row `row` (1-based) must match
    std::function<QString(int row)> pattern;
};

TEST(MaskedValue, EachMaskFormYieldsItsValuesRowAfterRow) {
    const std::vector<MaskCase> cases = {
        {"AAANNN[CONSTANT]", [](int) { return QStringLiteral("[A-Z]{3}[0-9]{3}CONSTANT"); }},
        {"#SA", [](int r) { return QStringLiteral("%1[A-Z]").arg(r); }},
        {"#S:5;", [](int r) { return QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0')); }},
        {"#S:5:100:T;", [](int r) { return QString::number(99 + r); }},
        {"#S:3:7;A", [](int r) { return QStringLiteral("%1[A-Z]").arg(6 + r, 3, 10, QLatin1Char('0')); }},
        {"#R:3;", [](int) { return QStringLiteral("[0-9]{3}"); }},
        {"#R:3:100:50;N", [](int) { return QStringLiteral("1[0-4][0-9][0-9]"); }},
        {"#R:3:100:50:T;", [](int) { return QStringLiteral("1[0-4][0-9]"); }},
        {"#RN", [](int) { return QStringLiteral("(0|[1-9][0-9]{0,9})[0-9]"); }},
        {"aCcHhNn", [](int) { return QStringLiteral("[a-z][A-Za-z]{2}[0-9A-F]{2}[0-9]{2}"); }},
        {"Rr", [](int) { return QStringLiteral("[!-_a-z]{2}"); }},
        {"[]A[x y;]", [](int) { return QStringLiteral("[A-Z]x y;"); }},
        {"{A{{N", [](int) { return QStringLiteral("[A-Z][0-9]"); }},  // braces without F are skipped
    };
    for (const MaskCase& c : cases) {
        // The mask is compiled once for all 200 rows, since its counters go on from row to row;
        // compiling inside the loop would set #S back to its start each time.
        TMaskedCommands cmds = GetMaskedCommands(QString::fromLatin1(c.mask));
        TFillRandom random(7);
        for (int row = 1; row <= 200; ++row) {
            const QString v = KNextMaskedValue(cmds, random);
            // For "#S:3:7;A" and row 7 the pattern is 6 + 7 = 13 padded to three digits, "013",
            // followed by one capital letter.
            const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(c.pattern(row)));
            ASSERT_TRUE(re.match(v).hasMatch()) << c.mask << " row " << row << ": " << v.toStdString();
        }
    }
}

TEST(MaskedValue, RandomNumbersCoverTheirWholeRangeAndNothingBeyond) {
    struct Range { const char* mask; int low, high; };
    // The numbers of a mask are width, start and count: 100 and 50 give 100 to 149, and 5 and 3
    // give 5 to 7. With a width alone the draw starts at 0 and stops before the largest number of
    // that width, so 998 is the highest for three digits.
    for (const Range& r : {Range{"#R:3;", 0, 998}, Range{"#R:3:100:50:T;", 100, 149}, Range{"#R:1:5:3:T;", 5, 7}}) {
        TMaskedCommands cmds = GetMaskedCommands(QString::fromLatin1(r.mask));
        TFillRandom random(11);
        std::set<int> seen;
        // For the widest range, 999 numbers, 40000 draws are about 40 for each, so a value that
        // never comes points to a wrong range rather than to chance.
        for (int i = 0; i < 40000; ++i) {
            const int v = KNextMaskedValue(cmds, random).toInt();
            ASSERT_GE(v, r.low) << r.mask;
            ASSERT_LE(v, r.high) << r.mask;
            seen.insert(v);
        }
        // Every value was checked to lie within the limits, so a count of high - low + 1 means
        // that none is missing: 998 - 0 + 1 = 999.
        EXPECT_EQ(int(seen.size()), r.high - r.low + 1) << r.mask;
    }
    // every one of the 89 characters of R, and only those
    TMaskedCommands cmds = GetMaskedCommands(QStringLiteral("R"));
    TFillRandom random(3);
    std::set<QChar> chars;
    for (int i = 0; i < 20000; ++i) chars.insert(KNextMaskedValue(cmds, random)[0]);
    EXPECT_EQ(chars.size(), 89u);
    // The characters run from "!" to "_", which are 63, and from "a" to "z", another 26, together
    // 89. The blank, the backquote and the four characters after "z" lie just outside these runs.
    for (QChar c : QStringLiteral(" `{|}~")) EXPECT_EQ(chars.count(c), 0u) << c.toLatin1();
}

TEST(MaskedValue, RejectedMasksSayWhy) {
    const QString syntax = QStringLiteral("Masked value parsing error. Check syntax.");
    // Positions in the messages count from 1, so the semicolon of "#S;" is at 3. An empty message
    // marks a mask that must be accepted.
    const std::vector<std::pair<QString, QString>> cases = {
        {"#S", syntax},
        {"#S:5:", syntax},
        {"#R", syntax},
        {"#R:3:100", syntax},
        {"[ABC", syntax},
        {"{F:names.txt", syntax},
        {"{F", syntax},
        {"{F:", syntax},
        {"{Fnames.txt}", syntax},
        {"#", syntax},
        {"#S;", "Unknown command \";\" at position 3."},
        {"{X}", "Unknown command \"X\" at position 2."},
        {"AC;", "Unknown command \";\" at position 3."},
        {"AB", "Unknown command \"B\" at position 2."},
        {"#R:2:5:3;", syntax},  // the look-ahead after the range passes the end
        {"A{", syntax},
        {"A B", "Unknown command \" \" at position 2."},
        {"#Q1", "Unknown number specified in #Q1"},
        {"{ZA", "Unknown command \"Z\" at position 2."},
        {"#R:0:5:T;", "'' is not a valid integer value"},  // a width of 0 has no largest number
        {"#R:2:5:T;", QString()},
        {"#R:;", "'' is not a valid integer value"},
        {"[a\u0000b]", syntax},
    };
    for (const auto& [mask, message] : cases) {
        // The init capture gives the lambda a reference of its own, since a structured binding
        // cannot be captured like a plain variable before C++20.
        const QString got = MaskMessage([&, &mask = mask] { GetMaskedCommands(mask); });
        if (message.isEmpty()) EXPECT_EQ(got, QStringLiteral("<no error>")) << mask.toStdString();
        else EXPECT_EQ(got, message) << mask.toStdString();
    }
}

TEST(MaskedValue, CommandsHaveTheLengthsTheTableGives) {
    // a skip by MV_CMD_LENGTHS lands on every command of a mixed mask
    const TMaskedCommands c = GetMaskedCommands(QStringLiteral("A[xy]#S#S:2;#R#R:2:1:5;{Fs:f}N"));
    std::vector<int64_t> codes;
    for (size_t i = 0; i < c.size();) {
        codes.push_back(c[i]);
        // A negative length marks a command that carries text ending in 0. The search for that 0
        // starts behind the code, and for mvFile behind three further cells, which are not text
        // and would end the search early if one held 0. The next command follows the 0.
        const int len = MV_CMD_LENGTHS[size_t(c[i])];
        if (len >= 0) {
            i += size_t(len);
        } else {
            size_t j = i + (c[i] == mvFile ? 4 : 1);
            while (c[j] != 0) ++j;
            i = j + 1;
        }
    }
    EXPECT_EQ(codes, (std::vector<int64_t>{mvUpper, mvLiteral, mvCounter, mvPaddedCounter, mvRandomNumber,
                                           mvPaddedRandomNumber, mvFile, mvDigit}));
}

TEST(MaskedValue, PaddedCounterBeyondThirtyTwoBitsFailsTheRow) {
    // The start is the largest 32-bit signed number, so the first row still works and the second
    // would need 2147483648. The width of 3 only pads: a longer number comes out whole.
    TMaskedCommands c = GetMaskedCommands(QStringLiteral("#S:3:2147483647;[]"));
    TFillRandom random(1);
    EXPECT_EQ(KNextMaskedValue(c, random), QStringLiteral("2147483647"));
    EXPECT_THROW(KNextMaskedValue(c, random), EConvertError);
    // plain counters go on
    TMaskedCommands p = GetMaskedCommands(QStringLiteral("#S:3:2147483647:T;"));
    KNextMaskedValue(p, random);
    EXPECT_EQ(KNextMaskedValue(p, random), QStringLiteral("2147483648"));
}

class MaskFiles : public ::testing::Test {
protected:
    // A text filler with the mask, prepared
    std::unique_ptr<TTextFillField> Field(const QString& mask) {
        KFillRecord r;
        r.DataTypeName = QStringLiteral("Varchar");
        r.ColumnName = QStringLiteral("CODE");
        r.Length = 40;
        auto f = std::make_unique<TTextFillField>(r);
        f->FillType = 20;
        f->Mask = mask;
        return f;
    }
    klrtest::TempDir dir;
};

TEST_F(MaskFiles, UniqueModeGivesEveryLineOnceThenEveryRowFails) {
    QStringList ids;
    for (int i = 0; i < 10; ++i) ids << QStringLiteral("id-%1").arg(i);
    WriteLines(dir.File("ids.txt"), ids);
    auto f = Field(QStringLiteral("{FU:%1}").arg(dir.File("ids.txt")));
    f->prepareInsert();
    std::set<QString> seen;
    // Ten rows from ten lines must give the full set, which is possible only if no line comes
    // twice; their order is left open.
    for (int row = 0; row < 10; ++row) seen.insert(f->getInsertValue().toString());
    EXPECT_EQ(seen, std::set<QString>(ids.begin(), ids.end()));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(MaskMessage([&] { f->getInsertValue(); }), QStringLiteral("Custom file exhausted - data for row 0 cannot acquired."));
    // a new preparation loads the file again
    f->prepareInsert();
    EXPECT_TRUE(ids.contains(f->getInsertValue().toString()));
}

TEST_F(MaskFiles, SequentialModeReadsInOrderAndCommandsNamingOneFileShareIt) {
    WriteLines(dir.File("list.txt"), {"one", "two", "three"});
    const QString file = dir.File("list.txt");
    // Both placeholders take the same path, and the small and the capital letter stand for the
    // same mode. If the two commands shared one counter, the first row would be "one-two".
    auto f = Field(QStringLiteral("{Fs:%1}[-]{FS:%1}").arg(file));
    f->prepareInsert();
    EXPECT_EQ(f->MaskedFiles.Count(), 1);
    // two commands, one list, each with a counter of its own
    EXPECT_EQ(f->getInsertValue().toString(), QStringLiteral("one-one"));
    EXPECT_EQ(f->getInsertValue().toString(), QStringLiteral("two-two"));
    EXPECT_EQ(f->getInsertValue().toString(), QStringLiteral("three-three"));
    // Rows count from 0 in this message: three lines served rows 0 to 2, so the fourth draw is row
    // 3.
    EXPECT_EQ(MaskMessage([&] { f->getInsertValue(); }), QStringLiteral("Custom file exhausted - data for row 3 cannot acquired."));

    // Without a mode letter each command picks at random, so the two parts of a row may differ, as
    // in "onethree", and the file never runs out.
    auto r = Field(QStringLiteral("{F:%1}{F:%1}").arg(file));
    r->prepareInsert();
    EXPECT_EQ(r->MaskedFiles.Count(), 1);
    const QRegularExpression two(QStringLiteral("^(one|two|three){2}$"));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(two.match(r->getInsertValue().toString()).hasMatch());
}

TEST_F(MaskFiles, AMissingFileFailsThePreparationNamingIt) {
    TFillProjects projects;
    TFillProject* p = projects.AddProject(QStringLiteral("T"));
    KFillRecord rec;
    rec.DataTypeName = QStringLiteral("Varchar");
    rec.ColumnName = QStringLiteral("CODE");
    rec.Project = p;
    auto* f = new TTextFillField(rec);
    f->FillType = 20;
    f->Mask = QStringLiteral("A{Fr:%1}").arg(dir.File("missing.txt"));
    // no structure engine: the field list is made empty and filled by hand
    p->FillFields().emplace_back(f);
    // Prepare passes the failure on and puts the column name in front of it. That differs from a
    // missing file of fill type 2, which only leaves log lines and a placeholder.
    EXPECT_EQ(MaskMessage([&] { p->Prepare(); }),
              QStringLiteral("Error during \"prepare\" of column \"CODE\": Could not load the mask file \"%1\".").arg(dir.File("missing.txt")));
    // a mask the compiler rejects fails the same way
    f->Mask = QStringLiteral("#S");
    // The same project is prepared a second time after a failure, so a failed preparation must not
    // keep it from starting again.
    EXPECT_EQ(MaskMessage([&] { p->Prepare(); }),
              QStringLiteral("Error during \"prepare\" of column \"CODE\": Masked value parsing error. Check syntax."));
}

TEST_F(MaskFiles, RelativeNamesAreReadFromTheCurrentFolderAndEmptyFilesFailRandomRows) {
    WriteLines(dir.File("rel.txt"), {"x\u00e9"});
    QFile(dir.File("empty.txt")).open(QIODevice::WriteOnly);
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is set back right after the
    // preparations. The draws happen after that, which shows that prepareInsert has already read
    // the files.
    ASSERT_TRUE(QDir::setCurrent(dir.Path()));
    auto f = Field(QStringLiteral("{F:rel.txt}"));
    f->prepareInsert();
    auto e = Field(QStringLiteral("{F:empty.txt}"));
    e->prepareInsert();
    QDir::setCurrent(before);
    EXPECT_EQ(f->getInsertValue().toString(), QStringLiteral("x\u00e9"));
    // An empty file passes the preparation and fails only at the draw. The message gives the name
    // as written in the mask, not the full path.
    EXPECT_EQ(MaskMessage([&] { e->getInsertValue(); }), QStringLiteral("No lines to choose from in \"empty.txt\" for column \"CODE\"."));
}

}  // namespace
