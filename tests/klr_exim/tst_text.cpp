// The DIF and XML data packet writers from a cursor held in memory: the golden lines and
// packets of the edge cases, values of every kind, names made valid, and each file read back by
// readers we did not write (Gnumeric's ssconvert for DIF; xmllint and Python's xml.etree for
// XML) with the values compared to the source rows.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <atomic>
#include <thread>

#include "KlrEximFakeCursor.h"
#include "KlrEximTestTools.h"

using klrtest::TEximFakeCursor;
using klrtest::TFakeField;

namespace {

// Each test gets a fixture object of its own, so the files it writes through dir never meet those
// of another test.
class EximText : public ::testing::Test {
protected:
    // gtest runs TearDown before it destroys the fixture, also after a failed ASSERT, so dir still
    // exists while the export library is finalized.
    void TearDown() override { FinalizeExportDLL(); }
    klrtest::TempDir dir;
};

// Runs the export on a worker thread, as the framework does, while the main thread serves the
// clipboard
void ExportOnWorker(TExportData& e) {
    // An exception that leaves a thread's function ends the whole process, so the worker's
    // exception is kept here and thrown again on the calling thread.
    std::exception_ptr error;
    // Written by the worker and polled by the main thread, hence atomic. The main thread cannot
    // simply join, because it must keep processing events while the export runs.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            e.ExportData();
        } catch (...) {
            error = std::current_exception();
        }
        // Set after the try block, so both a finished and a failed export end the polling loop;
        // error is already stored by then.
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining first makes error settled to read, and a std::thread destroyed while still joinable
    // would terminate the process.
    worker.join();
    if (error) std::rethrow_exception(error);
}

// ---------------------------------------------------------------------------------------- DIF

TEST_F(EximText, DifOfTwoFieldsAndOneRowWithHeaderIsTwentySixLines) {
    // The first field name carries its own quotes and the second has none, yet both come out in
    // the header row with exactly one pair.
    TEximFakeCursor cursor({{"\"ID\"", ftInteger}, {"NAME", ftString}}, {{42, "x"}});
    const QStringList lines = klrtest::CrLfLines(klrtest::ExportBytes(xfDIF, &cursor, dir.File("t.dif"), [](TExportData& e) {
        e.HeaderIncluded = true;
        e.SQLString = "select ID, NAME\r\nfrom T where NAME = 'say \"x\"'";
    }));
    // The line break in the SQL text becomes one blank and its inner quotes are doubled. The lines
    // add up as 12 of heading, one "-1,0", six for the header row, six for the data row and EOD:
    // 12 + 1 + 6 + 6 + 1 = 26.
    EXPECT_EQ(lines, (QStringList{"TABLE", "0,1", "\"RESULTSET FROM 'select ID, NAME from T where NAME = 'say \"\"x\"\"''\"",
                                  "VECTORS", "0,2", "\"\"", "TUPLES", "0,2", "\"\"", "DATA", "0,0", "\"\"", "-1,0",
                                  "BOT", "1,0", "\"ID\"", "1,0", "\"NAME\"", "-1,0",
                                  "BOT", "0,42", "V", "1,0", "\"x\"", "-1,0", "EOD"}));
    EXPECT_EQ(lines.size(), 26);
}

TEST_F(EximText, DifValueLinesByType) {
    // Each case is exported alone, as one field and one row. The large integer is 2^53 + 1, which
    // a double cannot hold, so a writer that went through floating point would give ...992 instead
    // of ...993.
    struct Case {
        const char* name;
        TFieldType type;
        QVariant value;
        // The two lines of a DIF value: the type with the number, then V for a number or the
        // quoted text. A text has "1,0" first, and a NULL is written as an empty text whatever the
        // field's type.
        QString first, second;
    } cases[] = {
        {"integer", ftInteger, 42, "0,42", "V"},
        {"small integer", ftSmallint, -32768, "0,-32768", "V"},
        {"large integer beyond 32 bits", ftLargeint, qlonglong(9007199254740993LL), "0,9007199254740993", "V"},
        {"float with a point", ftFloat, 3.5, "0,3.5", "V"},
        {"float shortest form", ftFloat, 0.1, "0,0.1", "V"},
        {"BCD", ftBCD, "-1.25", "0,-1.25", "V"},
        {"NULL number is the empty text", ftInteger, QVariant(), "1,0", "\"\""},
        {"NULL text", ftString, QVariant(), "1,0", "\"\""},
        {"quotes doubled", ftString, "say \"hi\"", "1,0", "\"say \"\"hi\"\"\""},
        {"line breaks become blanks", ftMemo, "a\r\nb\nc\rd", "1,0", "\"a b c d\""},
        {"wide text", ftWideString, QString::fromUtf8("東京 é"), "1,0", QString::fromUtf8("\"東京 é\"")},
        {"word is text", ftWord, 7, "1,0", "\"7\""},
        {"Boolean is text", ftBoolean, "True", "1,0", "\"True\""},
        {"date is the cursor's text", ftDate, QDate(2002, 8, 21), "1,0", "\"2002-08-21\""},
    };
    const QLocale before;
    // German writes a decimal comma. A writer that followed the default locale would turn 3.5 into
    // "0,3,5", so the float cases also prove that numbers ignore the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        TEximFakeCursor cursor({{"V", c.type}}, {{c.value}});
        const QStringList lines = klrtest::CrLfLines(klrtest::ExportBytes(xfDIF, &cursor, dir.File("v.dif")));
        // 13 lines come before the first BOT, four belong to the single row and one is EOD. With
        // no header row asked for, the data row starts at index 13, where the next check cuts it
        // out.
        ASSERT_EQ(lines.size(), 13 + 4 + 1) << c.name;
        EXPECT_EQ(lines.mid(13, 4), (QStringList{"BOT", c.first, c.second, "-1,0"})) << c.name;
    }
    QLocale::setDefault(before);
}

// Gnumeric takes a DIF file's bytes as Latin-1, keeps doubled quotes as they stand and shows a
// text that looks like a date as a date: the test reads its texts back as the UTF-8 the writer
// wrote and compares them so
QString Utf8OfShown(const QString& shown) {
    QString error;
    // Encoding as Latin-1 recovers the original bytes, which are then decoded as UTF-8: "ü" shown
    // as "Ã¼" gives the bytes C3 BC and so "ü" again. Text that fails either step is kept as it
    // is. The result is wrapped in a list to make the JSON document an array.
    const QJsonDocument d = klrtest::PythonJson(
        "import json, sys\ns = sys.argv[1]\n"
        "try:\n    s = s.encode('latin-1').decode('utf-8')\nexcept Exception:\n    pass\n"
        "print(json.dumps([s]))\n",
        {shown}, &error);
    // When Python gives no array, its error is returned in angle brackets, so the later comparison
    // fails and shows the reason.
    return d.array().isEmpty() ? QStringLiteral("<%1>").arg(error) : d.array()[0].toString();
}

TEST_F(EximText, SsconvertReadsEveryDifValueBack) {
    KLR_REQUIRE_READER(klrtest::HasProgram("ssconvert"), "Gnumeric's ssconvert (gnumeric)");
    // The middle row is all NULL, and the last holds negative numbers, a line break and characters
    // beyond Latin-1.
    TEximFakeCursor cursor({{"ID", ftInteger}, {"BI", ftLargeint}, {"F", ftFloat}, {"NAME", ftString}, {"D", ftDate}},
                           {{42, qlonglong(-9000000000LL), 3.5, "O'Brien; \"x\"", QDate(2002, 8, 21)},
                            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                            {-7, qlonglong(5), -0.1, QString::fromUtf8("Grüße\r\nzwei 東京"), QDate(1999, 12, 31)}});
    const QString file = dir.File("r.dif"), csv = dir.File("r.csv");
    klrtest::ExportBytes(xfDIF, &cursor, file, [](TExportData& e) { e.HeaderIncluded = true; });
    const klrtest::TToolRun r = klrtest::RunTool("ssconvert", {file, csv});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QString error;
    // newline='' leaves line breaks to the csv module, so one inside a quoted cell would not be
    // altered on reading.
    const QJsonDocument read = klrtest::PythonJson(
        "import csv, json, sys\nprint(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))\n", {csv}, &error);
    ASSERT_TRUE(read.isArray()) << error.toStdString();
    // These are the values as the reader shows them, not the source values: quotes stay doubled,
    // dates have slashes and the line break in the last row is a blank.
    const QList<QStringList> expected{
        {"ID", "BI", "F", "NAME", "D"},
        {"42", "-9000000000", "3.5", "O'Brien; \"\"x\"\"", "2002/08/21"},
        {"", "", "", "", ""},
        {"-7", "5", "-0.1", QString::fromUtf8("Grüße zwei 東京"), "1999/12/31"},
    };
    // What ssconvert showed, row by row
    const QJsonArray rows = read.array();
    // Must stop the test on a mismatch, since the loop below uses the same index for rows and
    // expected.
    ASSERT_EQ(rows.size(), expected.size()) << klrtest::ReadBytes(csv).toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        // Rows that come back short, as a row of NULLs may, are padded with empty strings up to
        // the expected width, so values[c] stays in range.
        QStringList values;
        for (const QJsonValue& v : rows[i].toArray()) values << Utf8OfShown(v.toString());
        while (values.size() < expected[i].size()) values << QString();
        for (int c = 0; c < expected[i].size(); ++c)
            EXPECT_TRUE(klrtest::SameCell(expected[i][c], values[c])) << "row " << i << ": " << values.join('|').toStdString();
    }
}

// ---------------------------------------------------------------------------------------- XML

const QString kHead = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">\r\n"
                      "<METADATA><FIELDS>\r\n";
const QString kMetaEnd = "</FIELDS>\r\n<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1033\"/>\r\n</METADATA>\r\n<ROWDATA>\r\n";
// The packet ends right after the closing tag, without a final line break.
const QString kEnd = "</ROWDATA>\r\n</DATAPACKET>";

TEST_F(EximText, XmlPacketOfTheEdgeCases) {
    // The two numbers of the quoted field differ on purpose: the packet's WIDTH must be 40, the
    // second one. The first row's time is midnight and the second's is not, which selects the two
    // forms of a date-time.
    TEximFakeCursor cursor({{"ID", ftInteger}, {"ORDER_DATE", ftDateTime}, {"\"First Name\"", ftString, 10, 40}, {"OK", ftBoolean}},
                           {{1, QDateTime(QDate(2002, 8, 21), QTime(0, 0)), "a \"q\" & b\r\n<c>", "true"},
                            {2, QDateTime(QDate(2002, 8, 21), QTime(14, 5, 9, 250)), QVariant(), "false"}});
    const QByteArray b = klrtest::ExportBytes(xfXML, &cursor, dir.File("p.xml"));
    // Latin-1 maps every byte to one character, so this compares the file byte for byte. Midnight
    // leaves only "20020821", while 14:05:09.250 adds "T14:05:09250" with no separator before the
    // milliseconds. The NULL name has no attribute at all.
    EXPECT_EQ(QString::fromLatin1(b),
              kHead +
                  "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"ORDERDATE\" fieldtype=\"datetime\"/>"
                  "<FIELD attrname=\"FirstName\" fieldtype=\"string\" WIDTH=\"40\"/><FIELD attrname=\"OK\" fieldtype=\"boolean\"/>" +
                  kMetaEnd +
                  "  <ROW ID=\"1\" ORDERDATE=\"20020821\" FirstName=\"a &quot;q&quot; &amp; b&#013;&#010;&lt;c&gt;\" OK=\"TRUE\"/>\r\n"
                  "  <ROW ID=\"2\" ORDERDATE=\"20020821T14:05:09250\" OK=\"FALSE\"/>\r\n" +
                  kEnd);
}

TEST_F(EximText, XmlNamesAreStrippedThenMadeValidAndUnique) {
    const QStringList names{"ORDER_DATE", "ORDERDATE", "First Name", "1ST", "__", "", QString::fromUtf8("Größe"),
                            QString::fromUtf8("名前"), "a.b-c"};
    // Every field gets the value 1, because a NULL would leave its attribute out and hide the name
    // in the row.
    std::vector<TFakeField> fields;
    std::vector<QVariant> row;
    for (const QString& n : names) {
        fields.push_back({n, ftInteger});
        row.push_back(1);
    }
    TEximFakeCursor cursor(fields, {row});
    const QString text = QString::fromLatin1(klrtest::ExportBytes(xfXML, &cursor, dir.File("n.xml")));
    // Blanks, underscores, dots and hyphens are stripped first, so ORDER_DATE meets ORDERDATE and
    // the later one gets _2. "__" and the empty name both end up empty and become FIELD and
    // FIELD_2. A leading digit gets an F in front. The two characters beyond Latin-1 each turn
    // into an underscore after the stripping, so that "__" survives.
    const QStringList expected{"ORDERDATE", "ORDERDATE_2", "FirstName", "F1ST", "FIELD", "FIELD_2", QString::fromUtf8("Größe"), "__",
                               "abc"};
    // The same names must appear in the metadata and as row attributes; a repeated attribute in
    // one element would not be well-formed XML.
    QString meta, rowText = "  <ROW";
    for (const QString& n : expected) {
        meta += "<FIELD attrname=\"" + n + "\" fieldtype=\"i4\"/>";
        rowText += " " + n + "=\"1\"";
    }
    EXPECT_EQ(text, kHead + meta + kMetaEnd + rowText + "/>\r\n" + kEnd);
}

TEST_F(EximText, XmlTypesOutsideTheTableAndValuesXmlCannotHold) {
    struct Case {
        const char* name;
        TFakeField field;
        QVariant value;
        // type is everything after "fieldtype=", including quotes and any SUBTYPE or WIDTH;
        // attribute starts with its own blank. In the last text cases, U+0001 and U+FFFF become
        // reference 65533, the replacement character, and the emoji becomes the single reference
        // 128512 although QString stores it as two units.
        QString type, attribute;  // attribute: empty for none
    } cases[] = {
        {"BLOB in hexadecimal", {"V", ftBlob}, QByteArray("\x00\xFF", 2), "\"bin.hex\" SUBTYPE=\"Binary\"", " V=\"00FF\""},
        {"bytes", {"V", ftVarBytes}, QByteArray("ab"), "\"bin.hex\" SUBTYPE=\"Binary\"", " V=\"6162\""},
        {"GUID is a string", {"V", ftGuid}, "{0F8F}", "\"string\"", " V=\"{0F8F}\""},
        {"memo is a string", {"V", ftMemo}, "m", "\"string\"", " V=\"m\""},
        {"FMT BCD is a number", {"V", ftFMTBcd}, "1.5", "\"r8\"", " V=\"1.5\""},
        {"currency", {"V", ftCurrency}, 2.5, "\"r8\" SUBTYPE=\"Money\"", " V=\"2.5\""},
        {"auto-increment", {"V", ftAutoInc}, 3, "\"i4\" SUBTYPE=\"Autoinc\"", " V=\"3\""},
        {"large integer", {"V", ftLargeint}, qlonglong(9007199254740993LL), "\"i8\"", " V=\"9007199254740993\""},
        {"date", {"V", ftDate}, QDate(999, 1, 2), "\"date\"", " V=\"09990102\""},
        {"time", {"V", ftTime}, QTime(14, 5, 9, 250), "\"time\"", " V=\"140509250\""},
        {"time without a fraction", {"V", ftTime}, QTime(14, 5, 9), "\"time\"", " V=\"140509\""},
        {"SQL time stamp", {"V", ftTimeStamp}, QDateTime(QDate(2002, 8, 21), QTime(0, 0, 0, 1)), "\"datetime\"",
         " V=\"20020821T00:00:00001\""},
        {"beyond Latin-1 as references", {"V", ftWideString, 10, 8}, QString::fromUtf8("é東😀"), "\"string\" WIDTH=\"8\"",
         QString::fromUtf8(" V=\"é&#26481;&#128512;\"")},
        {"characters XML cannot hold", {"V", ftString, 10, 8}, QString("a") + QChar(1) + "\t" + QChar(0xFFFF) + "b",
         "\"string\" WIDTH=\"8\"", " V=\"a&#65533;&#009;&#65533;b\""},
        {"NULL leaves the attribute out", {"V", ftInteger}, QVariant(), "\"i4\"", ""},
    };
    for (const Case& c : cases) {
        TEximFakeCursor cursor({c.field}, {{c.value}});
        const QString text = QString::fromLatin1(klrtest::ExportBytes(xfXML, &cursor, dir.File("t.xml")));
        EXPECT_EQ(text, kHead + "<FIELD attrname=\"V\" fieldtype=" + c.type + "/>" + kMetaEnd + "  <ROW" + c.attribute + "/>\r\n" + kEnd)
            << c.name;
    }
}

TEST_F(EximText, XmlOnTheClipboardIsTheTextTheFileHolds) {
    TEximFakeCursor cursor({{"ID", ftInteger}, {"T", ftWideString, 10, 20}}, {{1, QString::fromUtf8("Grüße 東")}, {2, QVariant()}});
    const QByteArray file = klrtest::ExportBytes(xfXML, &cursor, dir.File("c.xml"));
    // The cursor has already served the file export, so it is opened again before the second
    // writer reads it.
    cursor.Open(false);
    auto e = klrtest::ResultsetWriter(xfXML, &cursor);
    e->Columns.Add("ID");
    e->Columns.Add("T");
    e->OutputTarget = otClipboard;
    // Qt's clipboard belongs to the GUI thread, so the export runs on a worker while this thread
    // keeps handling events.
    ExportOnWorker(*e);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(file));
    // Makes sure the compared text really holds both kinds of character: Latin-1 letters as they
    // are and one beyond it as a reference.
    EXPECT_TRUE(QString::fromLatin1(file).contains(QString::fromUtf8("Grüße &#26481;")));
}

TEST_F(EximText, XmllintAndPythonsXmlModuleReadEveryValueBack) {
    KLR_REQUIRE_READER(klrtest::HasProgram("xmllint"), "xmllint (libxml2-utils)");
    const QString awkward = QString::fromUtf8("a \"q\" & <b> 'c'\r\nGrüße 東京 😀\tend");
    TEximFakeCursor cursor({{"ID", ftInteger}, {"First Name", ftString, 10, 60}, {"ORDER_DATE", ftDateTime}, {"1X", ftFloat},
                            {"BL", ftBlob}},
                           {{1, awkward, QDateTime(QDate(2002, 8, 21), QTime(14, 5, 9, 250)), 3.5, QByteArray("\x00\x01", 2)},
                            {2, QVariant(), QVariant(), QVariant(), QVariant()}});
    const QString file = dir.File("r.xml");
    klrtest::ExportBytes(xfXML, &cursor, file);
    const klrtest::TToolRun lint = klrtest::RunTool("xmllint", {"--noout", file});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Err.toStdString();
    // xmllint can print a warning and still exit with 0, so its error output must be empty too.
    EXPECT_TRUE(lint.Err.isEmpty()) << lint.Err.toStdString();
    QString error;
    const QJsonDocument read = klrtest::PythonJson(
        "import json, sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "print(json.dumps({'fields': [[f.get('attrname'), f.get('fieldtype')] for f in root.iter('FIELD')],\n"
        "                  'rows': [dict(r.attrib) for r in root.iter('ROW')]}))\n",
        {file}, &error);
    ASSERT_TRUE(read.isObject()) << error.toStdString();
    // What xml.etree showed
    QStringList fields;
    for (const QJsonValue& f : read.object()["fields"].toArray()) fields << f.toArray()[0].toString() + ":" + f.toArray()[1].toString();
    EXPECT_EQ(fields, (QStringList{"ID:i4", "FirstName:string", "ORDERDATE:datetime", "F1X:r8", "BL:bin.hex"}));
    const QJsonArray rows = read.object()["rows"].toArray();
    // Guards rows[0] and rows[1] below.
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["ID"].toString(), "1");
    // A parser turns literal line breaks and tabs in an attribute into blanks. The CR, LF and tab
    // come back unchanged only because they were written as character references.
    EXPECT_EQ(first["FirstName"].toString(), awkward);
    EXPECT_EQ(first["ORDERDATE"].toString(), "20020821T14:05:09250");
    EXPECT_EQ(first["F1X"].toString(), "3.5");
    EXPECT_EQ(first["BL"].toString(), "0001");
    EXPECT_EQ(rows[1].toObject().keys(), QStringList{"ID"});  // the NULLs are left out
}

}  // namespace
