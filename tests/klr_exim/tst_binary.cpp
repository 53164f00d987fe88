// The binary writers (dBASE, Excel, Lotus) from a cursor held in memory: golden bytes of the
// edge cases, the widths and patterns that hold every value, the limits that end an export with
// an error, and each file read back by readers we did not write (Python's dbfread and xlrd,
// Gnumeric's ssconvert, libwps's wks2csv) with the values compared to the source rows.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>

#include "KlrEximFakeCursor.h"
#include "KlrEximTestTools.h"
#include "uExportDataDBF.h"

using klrtest::TEximFakeCursor;
using klrtest::TFakeField;

namespace {

// Runs small in-memory tables through the export plug-in and checks the files it leaves on disk. A
// test builds a TEximFakeCursor, hands it to ExportBytes with a file in the fixture's own
// temporary directory, and compares the returned bytes with hand-built ones, picks values out at
// fixed offsets with U16 and U32, or passes the file to an outside reader. The reader tests share
// SheetFields and SheetRows for Excel and Lotus, so the same source values are expected from both.
// TearDown finalizes the plug-in after a test of this fixture, whether it passed or not.
class EximBinary : public ::testing::Test {
protected:
    void TearDown() override { FinalizeExportDLL(); }
    klrtest::TempDir dir;
};

// The blanks in the literals only group the bytes by field and are dropped before decoding.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Low byte first: 61 00 gives 97. The casts through uint8_t matter where char is signed, since a
// byte such as FF would otherwise widen to a negative number.
uint16_t U16(const QByteArray& b, qsizetype at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
uint32_t U32(const QByteArray& b, qsizetype at) { return uint32_t(U16(b, at)) | (uint32_t(U16(b, at + 2)) << 16); }

// Ten characters that become ten bytes: ü is FC, ß is DF, € is 80, and the last one is written as
// "?".
const QString kNonAnsi = QString::fromUtf8("Grüße €5 東");  // "東" is no Windows-1252 character

// ------------------------------------------------------------------------------------- dBASE

TEST_F(EximBinary, DbfHeaderDescriptorsAndRecordsOfTheIntegerAndVarcharEdgeCase) {
    // The smallest int is spelled -2147483647 - 1 because 2147483648 alone does not fit an int. It
    // fills the 11 places of ID exactly, sign included.
    TEximFakeCursor cursor({{"ID", ftInteger, 11, 4, 9}, {"NAME", ftString, 20, 20}},
                           {{42, "Ann"}, {-42, QVariant()}, {int(-2147483647 - 1), "x"}});
    const QByteArray b = klrtest::ExportBytes(xfDBF, &cursor, dir.File("t.dbf"));
    // The last update is the day of writing (the year from 1900), byte 29 the language driver of
    // Windows-1252
    const QDate today = QDate::currentDate();
    QByteArray expected = Hex("03") + char(today.year() - 1900) + char(today.month()) + char(today.day());
    // Three records, a header of 97 bytes (32 + 2 descriptors of 32 + the closing 0D) and records
    // of 32 bytes (deletion flag 1 + ID 11 + NAME 20). The 17 zeros fill bytes 12 to 28.
    expected += Hex("03000000 6100 2000") + QByteArray(17, '\0') + Hex("03 0000");
    // A descriptor is 32 bytes: name filled with zeros to 11, type letter, four bytes of
    // displacement, length, decimals and 14 zeros. ID starts at 1, behind the deletion flag, and
    // NAME at 1 + 11 = 12 (0C).
    expected += QByteArray("ID") + QByteArray(9, '\0') + "N" + Hex("01000000 0B 00") + QByteArray(14, '\0');
    expected += QByteArray("NAME") + QByteArray(7, '\0') + "C" + Hex("0C000000 14 00") + QByteArray(14, '\0');
    expected += '\x0D';
    // The leading blank is the deletion flag of a live record. Numbers are filled with zeros on
    // the left, texts with blanks on the right, and the NULL name is 20 blanks.
    expected += " 00000000042Ann                 ";
    expected += " -0000000042                    ";
    expected += " -2147483648x                   ";
    expected += '\x1A';  // the end of the file
    // Compared as spaced hexadecimal, so that a failure shows readable bytes instead of control
    // characters.
    EXPECT_EQ(b.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(U16(b, 8), 97);
    EXPECT_EQ(U16(b, 10), 32);
}

// The length counts the sign, the point and the decimals: 3.5 in 15.2 has 12 integer digits, and
// -3.5 gives up one of them to the minus sign. A number that is too long after rounding becomes
// asterisks over the whole length.
TEST(EximDbf, NumberPatternFillsWithZerosAndNeverCuts) {
    struct Case {
        // Digits come in as text, so -12345678901234.5678 keeps all 18 of them, more than a double
        // can hold.
        const char* digits;
        int length, decimals;
        const char* expected;
    } cases[] = {
        {"42", 11, 0, "00000000042"},
        {"-42", 11, 0, "-0000000042"},
        {"3.5", 15, 2, "000000000003.50"},
        {"-3.5", 15, 2, "-00000000003.50"},
        {"2147483647", 11, 0, "02147483647"},
        {"-2147483648", 11, 0, "-2147483648"},
        {"-32768", 6, 0, "-32768"},
        {"65535", 6, 0, "065535"},
        {"9223372036854775807", 20, 0, "09223372036854775807"},
        {"-9223372036854775808", 20, 0, "-9223372036854775808"},
        {"-12345678901234.5678", 20, 4, "-12345678901234.5678"},
        {"0", 6, 2, "000.00"},
        {"0.005", 5, 2, "00.01"},        // half away from zero
        {"-0.004", 6, 2, "000.00"},      // no minus zero
        {"9.999", 6, 2, "010.00"},       // the carry
        {"-9.995", 6, 2, "-10.00"},
        {"1234567", 6, 0, "******"},     // too long: filled, never cut
        {"-100000", 6, 0, "******"},
        {"99999.5", 7, 1, "99999.5"},
        {"999999.96", 8, 1, "********"},  // rounded to 1000000.0
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExportDataDBF::NumberText(QString::fromLatin1(c.digits), c.length, c.decimals), QByteArray(c.expected))
            << c.digits << " in " << c.length << "." << c.decimals;
}

// The descriptor of every type, read from the header
TEST_F(EximBinary, DbfDescriptorsHoldTheWholeTypeAndLeaveOutWhatTheyCannotWrite) {
    // A field given without width and size, such as D or T, takes the defaults of TFakeField (10
    // and 0), so its expected length of 8 or 15 comes from the type. Currency gets 21 places for a
    // display width of 20, and a string of 300 is limited to 254.
    struct Case {
        TFakeField field;
        char letter;  // 0: no descriptor
        int length, decimals;
    } cases[] = {
        {{"SI", ftSmallint, 6, 2, 4}, 'N', 6, 0},
        {{"W", ftWord, 6, 2, 5}, 'N', 6, 0},
        {{"I", ftInteger, 11, 4, 9}, 'N', 11, 0},
        {{"AI", ftAutoInc, 11, 4, 9}, 'N', 11, 0},
        {{"BI", ftLargeint, 20, 8, 18}, 'N', 20, 0},
        {{"NU", ftBCD, 20, 4, 18}, 'N', 20, 4},
        {{"DE", ftFMTBcd, 12, 2, 10}, 'N', 12, 2},
        {{"NZ", ftBCD, 10, 0, 9}, 'N', 10, 0},
        {{"CU", ftCurrency, 20, 0, 0}, 'N', 21, 4},
        {{"DB", ftFloat, 20, 8, 15}, 'N', 20, 6},
        {{"D", ftDate}, 'D', 8, 0},
        {{"DT", ftDateTime}, 'T', 8, 0},
        {{"TS", ftTimeStamp}, 'T', 8, 0},
        {{"T", ftTime}, 'C', 15, 0},
        {{"S", ftString, 30, 30}, 'C', 30, 0},
        {{"FC", ftFixedChar, 3, 3}, 'C', 3, 0},
        {{"WS", ftWideString, 7, 7}, 'C', 7, 0},
        {{"LONG", ftString, 300, 300}, 'C', 254, 0},
        {{"BL", ftBlob, 8, 8}, 0, 0, 0},
        {{"B", ftBoolean, 5, 1}, 0, 0, 0},
        {{"G", ftGuid, 38, 38}, 0, 0, 0},
    };
    std::vector<TFakeField> fields;
    // One row of NULLs is enough: the descriptors depend on the fields, and the blank record at
    // the end shows the total record length.
    std::vector<QVariant> row;
    for (const Case& c : cases) {
        fields.push_back(c.field);
        row.push_back(QVariant());
    }
    TEximFakeCursor cursor(fields, {row});
    const QByteArray b = klrtest::ExportBytes(xfDBF, &cursor, dir.File("d.dbf"));
    int described = 0, displacement = 1;
    for (const Case& c : cases) {
        if (!c.letter) continue;
        // The count moves on only for described fields, so the three types without a descriptor
        // must leave no gap between their neighbours.
        const qsizetype at = 32 + 32 * described++;
        // Stops here when the header is too short, because the reads below index into the bytes.
        ASSERT_LT(at + 32, b.size());
        // The name is filled with zero bytes up to 11, which are removed before the comparison.
        EXPECT_EQ(QString::fromLatin1(b.mid(at, 11)).remove(QChar(0)), c.field.Name);
        EXPECT_EQ(b[at + 11], c.letter) << c.field.Name.toStdString();
        EXPECT_EQ(U32(b, at + 12), uint32_t(displacement)) << c.field.Name.toStdString();
        // Read as unsigned, since 254 would be -2 in a signed char.
        EXPECT_EQ(uint8_t(b[at + 16]), c.length) << c.field.Name.toStdString();
        EXPECT_EQ(uint8_t(b[at + 17]), c.decimals) << c.field.Name.toStdString();
        displacement += c.length;
    }
    // 18 of the 21 fields are described, so the header has 32 * 18 + 33 = 609 bytes: the main
    // header of 32, the descriptors and the closing 0D. The record length is the final
    // displacement, 471.
    EXPECT_EQ(U16(b, 8), 32 * described + 33);
    EXPECT_EQ(U16(b, 10), displacement);
    EXPECT_EQ(b[32 * described + 32], '\x0D');
    // The NULL row: the deletion flag and blanks in every field
    EXPECT_EQ(b.mid(U16(b, 8)), " " + QByteArray(displacement - 1, ' ') + '\x1A');
}

TEST_F(EximBinary, DbfTextDatesAndNamesInTheirBytes) {
    // The name is longer than the 10 characters a descriptor holds beside its closing zero, the
    // text longer than its field, and the year 999 needs a leading zero to keep the date at 8
    // digits.
    TEximFakeCursor cursor({{"A_LONG_FIELD_NAME", ftString, 6, 6}, {"D", ftDate}, {"T", ftTime}, {"W", ftWideString, 12, 12}},
                           {{"abcdefgh", QDate(999, 1, 2), QTime(14, 5, 9, 250), kNonAnsi}, {"", QDate(2002, 8, 21), QVariant(), QVariant()}});
    const QByteArray b = klrtest::ExportBytes(xfDBF, &cursor, dir.File("n.dbf"));
    EXPECT_EQ(b.mid(32, 11), QByteArray("A_LONG_FIE") + '\0');
    const int header = U16(b, 8);
    EXPECT_EQ(U32(b, 4), 2u);
    // The literal is split after DF and after 80 because a hexadecimal escape takes in all
    // hexadecimal digits that follow, and "e" and "5" are such digits. A record has 1 + 6 + 8 + 15
    // + 12 = 42 bytes, and in the second one the empty text and the NULLs are blanks alike.
    EXPECT_EQ(b.mid(header), QByteArray(" abcdef09990102") + "14:05:09.250   " + QByteArray("Gr\xFC\xDF" "e \x80" "5 ?  ") +
                                 QByteArray(" ") + "      20020821" + QByteArray(15, ' ') + QByteArray(12, ' ') + '\x1A');
}

TEST_F(EximBinary, DbfOfMoreThan255FieldsFailsBeforeWriting) {
    std::vector<TFakeField> fields;
    std::vector<QVariant> row;
    // One field more than the limit, F0 to F255.
    for (int i = 0; i < 256; ++i) {
        fields.push_back({QStringLiteral("F%1").arg(i), ftInteger, 11, 4, 9});
        row.push_back(i);
    }
    TEximFakeCursor cursor(fields, {row});
    try {
        klrtest::ExportBytes(xfDBF, &cursor, dir.File("many.dbf"));
        ADD_FAILURE() << "256 fields were written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "A dBASE file holds at most 255 fields; this export has 256.");
    }
    // The limit has to be checked before the output file is created, so a refused export leaves
    // nothing behind.
    EXPECT_FALSE(QFile::exists(dir.File("many.dbf")));
    // 255 are fine
    fields.pop_back();
    // The first cursor holds its own copies of fields and rows, so shortening the vectors here
    // does not change it and a second cursor is needed.
    row.pop_back();
    TEximFakeCursor fits(fields, {row});
    const QByteArray b = klrtest::ExportBytes(xfDBF, &fits, dir.File("fits.dbf"));
    EXPECT_EQ(U16(b, 8), 32 * 255 + 33);
    // Header 8193, one record of 1 + 255 * 11 = 2806 and the end byte: 11000 bytes.
    EXPECT_EQ(b.size(), 32 * 255 + 33 + 1 + 255 * 11 + 1);
}

TEST_F(EximBinary, DbfreadReadsEveryValueBack) {
    // The macro has to stand in the test body itself, because its skip and its failure both return
    // from the enclosing function.
    KLR_REQUIRE_READER(klrtest::HasPythonModule("dbfread"), "Python's dbfread (python3-dbfread)");
    const std::vector<TFakeField> fields{{"ID", ftInteger, 11, 4, 9},   {"SI", ftSmallint, 6, 2, 4}, {"BI", ftLargeint, 20, 8, 18},
                                         {"NU", ftBCD, 20, 4, 18},      {"DB", ftFloat, 20, 8, 15},  {"D", ftDate},
                                         {"TS", ftDateTime},            {"T", ftTime},               {"NAME", ftString, 20, 20},
                                         {"W", ftWideString, 40, 40}};
    // The first two rows hold the ends of the integer ranges and early dates, the third is NULL
    // except for ID. The BCD values are given as text, since a double would already have lost
    // digits of the first one.
    const std::vector<std::vector<QVariant>> rows{
        {int(-2147483647 - 1), -32768, qlonglong(-9223372036854775807LL - 1), "-12345678901234.5678", -3.5, QDate(2002, 8, 21),
         QDateTime(QDate(999, 12, 31), QTime(1, 2, 3)), QTime(14, 5, 9), "O'Brien", kNonAnsi},
        {2147483647, 32767, qlonglong(9223372036854775807LL), "0.0001", 1234567.125, QDate(1, 1, 1), QVariant(), QTime(0, 0, 0),
         "x", ""},
        {0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    TEximFakeCursor cursor(fields, rows);
    const QString file = dir.File("read.dbf");
    klrtest::ExportBytes(xfDBF, &cursor, file);
    QString error;
    // With strict decoding a byte that is not valid in the code page makes the script fail.
    // PythonJson then returns an empty document and the assertion below prints Python's error
    // text.
    const QJsonDocument read = klrtest::PythonJson(
        "import dbfread, json, sys, decimal\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')\n"
        "def s(v):\n"
        "    return None if v is None else str(v)\n"
        "print(json.dumps({'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],\n"
        "                  'rows': [[s(v) for v in r.values()] for r in t]}))\n",
        {file}, &error);
    ASSERT_TRUE(read.isObject()) << error.toStdString();
    // What dbfread showed: the values as Python prints them
    const QJsonArray got = read.object()["rows"].toArray();
    // The large BCD value is expected with the shortest digits that read back as the same double,
    // which is how Python prints a float. In the last row the blank N, D and T fields come back as
    // None, but the time is stored as text, so its NULL is an empty string like those of NAME and
    // W.
    const QList<QStringList> expected{
        // dbfread gives N fields with decimals as Python floats
        {"-2147483648", "-32768", "-9223372036854775808", QString::number(-12345678901234.5678, 'g', QLocale::FloatingPointShortest), "-3.5", "2002-08-21", "0999-12-31 01:02:03", "14:05:09.000",
         "O'Brien", QString::fromUtf8("Grüße €5 ?")},
        {"2147483647", "32767", "9223372036854775807", "0.0001", "1234567.125", "0001-01-01", "<null>", "00:00:00.000", "x", ""},
        {"0", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "", "", ""},
    };
    ASSERT_EQ(got.size(), expected.size());
    for (int r = 0; r < got.size(); ++r) {
        QStringList values;
        // A marker for None keeps it apart from the empty string of a blank text field.
        for (const QJsonValue& v : got[r].toArray()) values << (v.isNull() ? "<null>" : v.toString());
        EXPECT_EQ(values, expected[r]) << "row " << r;
    }
}

// ------------------------------------------------------------------------------------- Excel

TEST_F(EximBinary, ExcelCellsOfTheEdgeCasesInTheirBytes) {
    // 536870910 is the last value stored as a packed integer and 536870911 the first stored as a
    // double. The quotes around the column name must not reach the header cell.
    TEximFakeCursor cursor({{"\"ID\"", ftInteger}, {"B", ftBoolean}, {"N", ftString}},
                           {{536870910, true, "a"}, {536870911, false, QVariant()}, {QVariant(), true, "b"}});
    const QByteArray b = klrtest::ExportBytes(xfExcel, &cursor, dir.File("e.xls"), [](TExportData& e) { e.HeaderIncluded = true; });
    // Records start with a two-byte type and a two-byte payload length, low byte first. This first
    // one has 8 bytes of payload, 12 in all.
    QByteArray expected = Hex("0908 0800 0000 1000 0600 0000");
    // A text cell holds row, column, format and character count in two bytes each, then the text:
    // 8 + 2 = 10 (0A) for "ID".
    expected += Hex("0402 0A00 0000 0000 0000 0200") + "ID";
    expected += Hex("0402 0900 0000 0100 0000 0100") + "B";
    expected += Hex("0402 0900 0000 0200 0000 0100") + "N";
    expected += Hex("7E02 0A00 0100 0000 0000 FAFFFF7F");  // (536870910 << 2) | 2
    // Column 2 follows column 0: the Boolean column has a header but no cells in the data rows,
    // and the columns after it keep their numbers.
    expected += Hex("0402 0900 0100 0200 0000 0100") + "a";
    expected += Hex("0302 0E00 0200 0000 0000 000000FFFFFFBF41");  // 536870911.0
    // A NULL is written as the text "NULL", in an integer column as well as in a string column.
    expected += Hex("0402 0C00 0200 0200 0000 0400") + "NULL";
    expected += Hex("0402 0C00 0300 0000 0000 0400") + "NULL";
    expected += Hex("0402 0900 0300 0200 0000 0100") + "b";
    expected += Hex("0A00 0000");
    EXPECT_EQ(b.toHex(' '), expected.toHex(' '));
}

// The bounds themselves, 536870911 and -536870911, already go out as doubles. The packed form
// keeps the integer in the upper 30 bits and the marker 2 in the lower two.
TEST_F(EximBinary, ExcelIntegersAreRkOnlyStrictlyInsideTheirBounds) {
    struct Case {
        TFieldType type;
        qlonglong value;
        bool rk;
    } cases[] = {{ftInteger, 536870910, true},  {ftInteger, 536870911, false}, {ftInteger, -536870910, true},
                 {ftInteger, -536870911, false}, {ftSmallint, 0, true},        {ftLargeint, 1LL << 40, false},
                 {ftWord, 65535, true},          {ftAutoInc, -1, true}};
    for (const Case& c : cases) {
        TEximFakeCursor cursor({{"V", c.type}}, {{c.value}});
        const QByteArray b = klrtest::ExportBytes(xfExcel, &cursor, dir.File("rk.xls"));
        // Without a header line the file is the start record of 12 bytes, one cell and the end
        // record of 4, so taking 16 off the size leaves the cell.
        const QByteArray cell = b.mid(12, b.size() - 16);
        if (c.rk) {
            // A record head of 4, then row, column and format in 6, then the value: 4 bytes of
            // packed integer make 14, 8 bytes of double make 18.
            ASSERT_EQ(cell.size(), 14) << c.value;
            EXPECT_EQ(U16(cell, 0), 0x027E) << c.value;
            // The value is at 4 + 6 = 10. The shift must be done on a signed number to bring back
            // negative values: -1 is stored as FFFFFFFE, which is -2, and -2 >> 2 is -1.
            EXPECT_EQ(int32_t(U32(cell, 10)) >> 2, c.value);
            EXPECT_EQ(U32(cell, 10) & 3u, 2u);
        } else {
            ASSERT_EQ(cell.size(), 18) << c.value;
            EXPECT_EQ(U16(cell, 0), 0x0203) << c.value;
            double v;
            // Copied, not read through a pointer, because the bytes at offset 10 need not be
            // aligned for a double.
            std::memcpy(&v, cell.constData() + 10, 8);
            EXPECT_EQ(v, double(c.value));
        }
    }
}

// Rows go from 0 to 65535: the next one ends the export, the file stays finished
TEST_F(EximBinary, ExcelRowBeyondTheWorksheetEndsTheExportWithAFinishedFile) {
    // The header line takes row 0, so 65535 of these rows fit and the last one does not.
    std::vector<std::vector<QVariant>> rows(65536, std::vector<QVariant>{1});
    TEximFakeCursor cursor({{"V", ftInteger}}, rows);
    const QString file = dir.File("big.xls");
    try {
        klrtest::ExportBytes(xfExcel, &cursor, file, [](TExportData& e) { e.HeaderIncluded = true; });
        ADD_FAILURE() << "65537 rows were written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "An Excel worksheet holds 65536 rows: the export stopped after 65535 rows.");
    }
    // The file is read again here because ExportBytes left with the exception before it could
    // return the bytes.
    const QByteArray b = klrtest::ReadBytes(file);
    // Start record 12, header cell 4 + 8 + 1 = 13, 65535 packed integers of 14 bytes and the end
    // record of 4.
    EXPECT_EQ(b.size(), 12 + 13 + 65535 * 14 + 4);
    EXPECT_EQ(b.right(4), Hex("0A000000"));
    // Steps back over the end record and the last cell, then forward over that cell's record head
    // to its row number.
    EXPECT_EQ(U16(b, b.size() - 4 - 14 + 4), 65535);  // the last row written
}

// The Boolean column stands between the numbers and the texts, so a writer that closed the gap it
// leaves would shift NAME and D and fail the tests.
std::vector<TFakeField> SheetFields() {
    return {{"ID", ftInteger}, {"BI", ftLargeint}, {"F", ftFloat}, {"NU", ftBCD}, {"B", ftBoolean}, {"NAME", ftString},
            {"D", ftDate}};
}
// The integers cover both Excel forms, 536870911 as a double and -7 as a packed integer, and the
// BI value lies outside 32 bits. The last row is NULL throughout.
std::vector<std::vector<QVariant>> SheetRows() {
    return {{536870911, qlonglong(-9000000000LL), 3.5, "-1.25", true, "O'Brien", QDate(2002, 8, 21)},
            {-7, qlonglong(5), -0.1, "0", false, kNonAnsi, QDate(1999, 12, 31)},
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
}

TEST_F(EximBinary, XlrdReadsEveryCellBack) {
    KLR_REQUIRE_READER(klrtest::HasPythonModule("xlrd"), "Python's xlrd (python3-xlrd)");
    TEximFakeCursor cursor(SheetFields(), SheetRows());
    const QString file = dir.File("x.xls");
    klrtest::ExportBytes(xfExcel, &cursor, file, [](TExportData& e) { e.HeaderIncluded = true; });
    QString error;
    // The encoding is passed in because the start record is followed directly by cells, with no
    // record that names a code page.
    const QJsonDocument read = klrtest::PythonJson(
        "import xlrd, json, sys\n"
        "b = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252')\n"
        "s = b.sheet_by_index(0)\n"
        "print(json.dumps([[[s.cell_type(r, c), s.cell_value(r, c)] for c in range(s.ncols)] for r in range(s.nrows)]))\n",
        {file}, &error);
    ASSERT_TRUE(read.isArray()) << error.toStdString();
    // What xlrd showed: [type, value] per cell; 0 empty, 1 text, 2 number
    const QJsonArray got = read.array();
    ASSERT_EQ(got.size(), 4);
    auto cell = [&](int r, int c) { return got[r].toArray()[c].toArray(); };
    const QStringList header{"ID", "BI", "F", "NU", "B", "NAME", "D"};
    for (int c = 0; c < header.size(); ++c) EXPECT_EQ(cell(0, c)[1].toString(), header[c]);
    EXPECT_EQ(cell(1, 0)[1].toDouble(), 536870911.0);
    EXPECT_EQ(cell(1, 1)[1].toDouble(), -9000000000.0);
    EXPECT_EQ(cell(1, 2)[1].toDouble(), 3.5);
    EXPECT_EQ(cell(1, 3)[1].toDouble(), -1.25);
    EXPECT_EQ(cell(1, 4)[0].toInt(), 0);  // the Boolean column stays empty
    EXPECT_EQ(cell(1, 5)[1].toString(), "O'Brien");
    EXPECT_EQ(cell(1, 6)[1].toString(), "2002-08-21");
    EXPECT_EQ(cell(2, 0)[1].toDouble(), -7.0);
    EXPECT_EQ(cell(2, 2)[1].toDouble(), -0.1);
    EXPECT_EQ(cell(2, 5)[1].toString(), QString::fromUtf8("Grüße €5 ?"));
    // Column 4 is left out: a Boolean field gets no cell, not even the text "NULL".
    for (int c : {0, 1, 2, 3, 5, 6}) {
        EXPECT_EQ(cell(3, c)[0].toInt(), 1) << c;
        EXPECT_EQ(cell(3, c)[1].toString(), "NULL") << c;
    }
}

// Gnumeric reads a bare worksheet stream's numbers; it leaves its text cells empty (it finds no
// cell formats, which a worksheet without workbook globals does not have)
TEST_F(EximBinary, SsconvertReadsTheNumbersOfTheWorksheet) {
    KLR_REQUIRE_READER(klrtest::HasProgram("ssconvert"), "Gnumeric's ssconvert (gnumeric)");
    TEximFakeCursor cursor(SheetFields(), SheetRows());
    const QString file = dir.File("g.xls"), csv = dir.File("g.csv");
    // No header line is asked for, so the first CSV line is the first data row.
    klrtest::ExportBytes(xfExcel, &cursor, file);
    const klrtest::TToolRun r = klrtest::RunTool("ssconvert", {file, csv});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QStringList lines = QString::fromUtf8(klrtest::ReadBytes(csv)).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << r.Err.toStdString();
    // What ssconvert showed: the numeric columns, by value
    const QList<QStringList> numbers{{"536870911", "-9000000000", "3.5", "-1.25"}, {"-7", "5", "-0.1", "0"}};
    for (int r = 0; r < numbers.size(); ++r) {
        // A plain split at commas is enough, as the four numeric columns come before the texts
        // that might be quoted. A column missing from a short line reads as an empty string and
        // fails the comparison.
        const QStringList shown = lines[r].split(',');
        for (int c = 0; c < numbers[r].size(); ++c)
            EXPECT_TRUE(klrtest::SameCell(numbers[r][c], shown.value(c))) << lines[r].toStdString();
    }
}

// ------------------------------------------------------------------------------------- Lotus

TEST_F(EximBinary, LotusCellsOfTheEdgeCasesInTheirBytes) {
    // Longer than a label may be, so that the cut to 97 characters shows.
    const QString long120 = QString(120, 'x');
    TEximFakeCursor cursor({{"ID", ftInteger}, {"B", ftBoolean}, {"N", ftString}, {"F", ftFloat}},
                           {{42, true, long120, 3.5}, {70000, false, QVariant(), QVariant()}});
    const QByteArray b = klrtest::ExportBytes(xfLotus123, &cursor, dir.File("l.wks"), [](TExportData& e) { e.HeaderIncluded = true; });
    QByteArray expected = Hex("0000 0200 0604");
    // The payload is a format byte, column, row, an apostrophe (27) that marks a left-aligned
    // label, the text and a closing zero: 1 + 2 + 2 + 1 + 2 + 1 = 9 for "ID". The column comes
    // before the row here, the other way round than in the Excel records.
    expected += Hex("0F00 0900 FF 0000 0000 27") + "ID" + '\0';
    expected += Hex("0F00 0800 FF 0100 0000 27") + "B" + '\0';
    expected += Hex("0F00 0800 FF 0200 0000 27") + "N" + '\0';
    expected += Hex("0F00 0800 FF 0300 0000 27") + "F" + '\0';
    // 42 fits 16 bits and takes 7 bytes of payload. 70000 in the next row does not, and becomes a
    // double with 13.
    expected += Hex("0D00 0700 FF 0000 0100 2A00");
    expected += Hex("0F00 6800 FF 0200 0100 27") + QByteArray(97, 'x') + '\0';  // 97 characters, record length 104
    expected += Hex("0E00 0D00 82 0300 0100 0000000000000C40");
    expected += Hex("0E00 0D00 82 0000 0200 000000000017F140");  // 70000.0
    // NULL is an empty cell (BLANK), never the text "NULL"
    expected += Hex("0C00 0500 FF 0200 0200");
    expected += Hex("0C00 0500 FF 0300 0200");
    expected += Hex("0100 0000");
    EXPECT_EQ(b.toHex(' '), expected.toHex(' '));
}

// The field type counts as well as the value: a 5 from a ftLargeint column is a double, while the
// same number from a ftInteger column would be within the 16-bit range. 65535 from ftWord is
// beyond the signed limit of 32767.
TEST_F(EximBinary, LotusIntegersOutsideSixteenBitsAndLargeintsAreNumbers) {
    struct Case {
        TFieldType type;
        qlonglong value;
        bool integer;
    } cases[] = {{ftInteger, 32767, true},   {ftInteger, 32768, false},  {ftSmallint, -32768, true},
                 {ftInteger, -32769, false}, {ftLargeint, 5, false},     {ftWord, 65535, false},
                 {ftAutoInc, 1, true},       {ftInteger, 2147483647, false}};
    for (const Case& c : cases) {
        TEximFakeCursor cursor({{"V", c.type}}, {{c.value}});
        // Skips the start record of 6 bytes.
        const QByteArray cell = klrtest::ExportBytes(xfLotus123, &cursor, dir.File("i.wks")).mid(6);
        if (c.integer) {
            EXPECT_EQ(U16(cell, 0), 0x0D) << c.value;
            // The value follows the record head (4), the format byte (1), column and row (4), so
            // it starts at 9. It is read as signed for -32768.
            EXPECT_EQ(int16_t(U16(cell, 9)), c.value);
        } else {
            EXPECT_EQ(U16(cell, 0), 0x0E) << c.value;
            double v;
            std::memcpy(&v, cell.constData() + 9, 8);
            EXPECT_EQ(v, double(c.value));
        }
    }
}

TEST_F(EximBinary, LotusRowBeyondTheWorksheetEndsTheExportWithAFinishedFile) {
    // Without a header line all 32768 worksheet rows are free for data, so one more is needed to
    // reach the limit.
    std::vector<std::vector<QVariant>> rows(32769, std::vector<QVariant>{1});
    TEximFakeCursor cursor({{"V", ftInteger}}, rows);
    const QString file = dir.File("big.wks");
    try {
        klrtest::ExportBytes(xfLotus123, &cursor, file);
        ADD_FAILURE() << "32769 rows were written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "A Lotus worksheet holds 32768 rows: the export stopped after 32768 rows.");
    }
    const QByteArray b = klrtest::ReadBytes(file);
    // Start record 6, 32768 integer cells of 4 + 7 = 11 bytes and the end record of 4: 360458
    // bytes.
    EXPECT_EQ(b.size(), 6 + 32768 * 11 + 4);
    EXPECT_EQ(b.right(4), Hex("01000000"));
}

// Both readers take a WK1 label's bytes in a DOS code page: the test turns what they show back
// into those bytes and reads them as Windows-1252, the encoding the writer uses
QString AsWritten(const QString& shown, const char* dosCodePage) {
    QString error;
    const QJsonDocument d = klrtest::PythonJson(
        "import json, sys\nprint(json.dumps([sys.argv[1].encode(sys.argv[2]).decode('cp1252')]))\n", {shown, dosCodePage}, &error);
    // When Python fails, its error text is returned as the cell, so the comparison fails and shows
    // the cause.
    return d.array().isEmpty() ? QStringLiteral("<%1>").arg(error) : d.array()[0].toString();
}

// Splits CSV text into cells and undoes the quoting: a,"b,c","d""e" gives a | b,c | d"e. Lines are
// separated before quotes are looked at, so a cell must not contain a line break, and a wholly
// blank line does not count as a row.
QList<QStringList> CsvRows(const QByteArray& csv) {
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(csv).split('\n', Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (quoted) {
                // The doubled quote has to be tested before the single one, which would otherwise
                // end the quoted part at the first of the pair. The extra step skips the second
                // quote.
                if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else if (ch == '"') {
                    quoted = false;
                } else {
                    cell += ch;
                }
            } else if (ch == '"') {
                quoted = true;
            } else if (ch == ',') {
                cells << cell;
                cell.clear();
            } else if (ch != '\r') {
                cell += ch;
            }
        }
        // No comma follows the last cell, so it is added after the loop. A line that ends in a
        // comma thus gets an empty last cell.
        cells << cell;
        rows << cells;
    }
    return rows;
}

TEST_F(EximBinary, Wks2csvAndSsconvertReadEveryCellBack) {
    KLR_REQUIRE_READER(klrtest::HasProgram("wks2csv"), "libwps's wks2csv (libwps-tools)");
    KLR_REQUIRE_READER(klrtest::HasProgram("ssconvert"), "Gnumeric's ssconvert (gnumeric)");
    // A row after the NULL row, so that the readers show the NULL row's cells, which are empty
    std::vector<std::vector<QVariant>> rows = SheetRows();
    rows.push_back({1, qlonglong(2), 0.5, "3", true, "last", QDate(2000, 1, 2)});
    TEximFakeCursor cursor(SheetFields(), rows);
    const QString file = dir.File("r.wks"), csv = dir.File("r.csv");
    klrtest::ExportBytes(xfLotus123, &cursor, file, [](TExportData& e) { e.HeaderIncluded = true; });
    const QList<QStringList> expected{
        {"ID", "BI", "F", "NU", "B", "NAME", "D"},
        {"536870911", "-9000000000", "3.5", "-1.25", "", "O'Brien", "2002-08-21"},
        {"-7", "5", "-0.1", "0", "", QString::fromUtf8("Grüße €5 ?"), "1999-12-31"},
        {"", "", "", "", "", "", ""},
        {"1", "2", "0.5", "3", "", "last", "2000-01-02"},
    };
    // The tolerance is relative to the expected value: 536870911 printed with seven digits is
    // 536870900, off by 11 where about 537 is allowed. An expected 0 has to match exactly.
    struct Reader {
        const char* name;
        const char* dosCodePage;  // nullptr: the reader is told the encoding
        double tolerance;         // wks2csv prints numbers with seven digits
    } readers[] = {{"wks2csv", nullptr, 1e-6}, {"ssconvert", "cp850", 0}};
    for (const Reader& reader : readers) {
        QByteArray out;
        if (QByteArray(reader.name) == "wks2csv") {
            const klrtest::TToolRun r = klrtest::RunTool("wks2csv", {"-e", "CP1252", file});
            ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
            out = r.Out;
        } else {
            // Removed first, so that what is read below can only come from this run.
            QFile::remove(csv);
            const klrtest::TToolRun r = klrtest::RunTool("ssconvert", {file, csv});
            ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
            out = klrtest::ReadBytes(csv);
        }
        // From here on, rows means what the reader showed and hides the source rows of the same
        // name.
        QList<QStringList> rows = CsvRows(out);
        if (!rows.isEmpty() && rows[0].value(0) == "Col1") rows.removeFirst();  // wks2csv's own column line
        // What the reader showed, with the labels' bytes read as Windows-1252
        ASSERT_EQ(rows.size(), expected.size()) << reader.name << ": " << out.toStdString();
        for (int r = 0; r < rows.size(); ++r) {
            // Worked on as a copy and filled up with empty cells, in case a reader leaves out
            // empty cells at the end of a line. The loop over the expected columns then stays
            // within the list.
            QStringList values = rows[r];
            while (values.size() < expected[r].size()) values << QString();
            // Printable ASCII is the same in both code pages, so only a cell with other characters
            // costs a run of Python.
            for (QString& v : values)
                if (reader.dosCodePage && v.contains(QRegularExpression("[^\\x20-\\x7E]"))) v = AsWritten(v, reader.dosCodePage);
            for (int c = 0; c < expected[r].size(); ++c)
                EXPECT_TRUE(klrtest::SameCell(expected[r][c], values[c], reader.tolerance))
                    << reader.name << " row " << r << ": " << values.join('|').toStdString();
        }
    }
}

}  // namespace
