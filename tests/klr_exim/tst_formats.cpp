// The export/import library as the framework reaches it (build/bin/klr_exim.so through the
// bridge), with rows from a cursor held in memory: the factory, plain and padded text, the CSV
// writer, and the CSV output read back by Python's own csv module.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <atomic>
#include <memory>
#include <thread>

#include "KlrEximFakeCursor.h"
#include "KlrTestSupport.h"
#include "uExportData.h"
#include "uImportData.h"

using klrtest::TEximFakeCursor;
using klrtest::TFakeField;

namespace {

// Debian's own Python (a python3 earlier on PATH may be another one)
QString FormatsDebianPython() {
    // When that file is missing, the bare name leaves the search of PATH to QProcess.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

QString LibraryPath() { return QDir(klrtest::PluginDir()).filePath(QStringLiteral("klr_exim.so")); }

QByteArray FormatsReadAll(const QString& file) {
    // A file that cannot be opened reads as empty, so a missing export shows up in the tests as
    // zero lines instead of an error of its own.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a CR LF file, without the empty piece after the last line break
QStringList Lines(const QString& file) {
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece, and only that last piece is dropped.
    // An empty file gives an empty list, and a blank line before the end is kept. A bare LF does
    // not split, so a writer using the wrong line break fails the comparisons.
    QStringList lines = QString::fromUtf8(FormatsReadAll(file)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// The caller owns the writer. The cursor remains the test's own stack object, so declare it before
// the writer, and one cursor may serve two writers in turn.
std::unique_ptr<TExportData> Writer(TExportFormat format, TKLR_Cursor* cursor) {
    return std::unique_ptr<TExportData>(CreateExportResultsetObject(nullptr, nullptr, QString(), cursor, format));
}

// Exports the cursor's rows to `file` with the given columns; answers the lines written
QStringList Export(TExportFormat format, TKLR_Cursor* cursor, const QString& file, const QStringList& columns,
                   const std::function<void(TExportData&)>& configure = {}) {
    // The writer is still alive when Lines reads the file, so ExportData itself must have put
    // everything on disk; nothing may wait for the destructor. An exception from ExportData passes
    // through to the test.
    auto e = Writer(format, cursor);
    for (const QString& c : columns) e->Columns.Add(c);
    e->OutputFilename = file;
    // Runs after the columns and the file name are set, so a test can override either of them.
    if (configure) configure(*e);
    e->ExportData();
    return Lines(file);
}

class Exim : public ::testing::Test {
protected:
    // GoogleTest calls this even after an ASSERT has left the test early, and before the fixture's
    // dir member is destroyed.
    void TearDown() override { FinalizeExportDLL(); }
    klrtest::TempDir dir;
};

// ------------------------------------------------------------------------------------ factory

using TCreateExport = TExportData* (*)(TExportFormat, TKLR_Connection*, IKLR_Schema*, TExportMode, TKLR_Cursor*);
using TCreateImport = TImportData* (*)(TImportFormat, TKLR_Connection*);

TEST(EximFactory, UnknownExportFormatsRaiseAndUnknownImportFormatsGiveNil) {
    // RTLD_NOW resolves every function at load time, so an unresolved symbol fails here with a
    // dlerror text and not later in the middle of a call.
    void* h = dlopen(QFile::encodeName(LibraryPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(h) << dlerror();
    // dlsym returns an untyped pointer, so the compiler cannot check these casts. The two aliases
    // above must be kept in step with the library's signatures by hand.
    auto createExport = reinterpret_cast<TCreateExport>(dlsym(h, "CreateExportObject"));
    auto createImport = reinterpret_cast<TCreateImport>(dlsym(h, "CreateImportObject"));
    ASSERT_TRUE(createExport && createImport);
    TEximFakeCursor cursor({{"A", ftInteger}}, {});
    // 0 and 10 are the neighbours of the valid range 1 to 9. If a writer does come back, it is
    // deleted before the failure is recorded.
    for (int format : {0, 10, 255}) {
        try {
            delete createExport(TExportFormat(format), nullptr, nullptr, emResultset, &cursor);
            ADD_FAILURE() << "format " << format << " made a writer";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Unknown export format in uExportFactory.CreateExportObject") << format;
        }
    }
    // Unlike the export side, an unknown import format is answered with a null pointer, so a
    // caller has to test the result.
    for (int format : {0, 3, 200}) EXPECT_EQ(createImport(TImportFormat(format), nullptr), nullptr) << format;
    // A writer for every format number from 1 to 9, each under its own number
    for (int format = 1; format <= 9; ++format) {
        std::unique_ptr<TExportData> e(createExport(TExportFormat(format), nullptr, nullptr, emResultset, &cursor));
        EXPECT_EQ(int(e->Format), format);
        EXPECT_EQ(e->CustomNULLText, "NULL");
    }
}

TEST(EximFactory, TheLibraryExportsOnlyItsTwoNames) {
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), LibraryPath()});
    // Also false when nm could not be started, so a machine without the tool fails here and not at
    // the comparison.
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList names;
    // The symbol name is the last space-separated field of each nm line; the address and type
    // letter before it are dropped.
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.section(' ', -1);
    names.sort();
    EXPECT_EQ(names, (QStringList{"CreateExportObject", "CreateImportObject"}));
}

// -------------------------------------------------------------------------------- padded text

TEST_F(Exim, PaddedTextWidthsFollowTheDisplayWidthAndTheHeader) {
    // A column is as wide as its display width or, with a header, its name without quotes if that
    // is longer. "NAME" over a width of 2 gives 4, not 6 for the quoted form, so "abc" is padded
    // to "abc ". The NULL text never widens a column: at width 2 it is written whole.
    struct Case {
        const char* name;
        int nameWidth;
        bool header;
        QString nullText;
        QStringList expected;
    } cases[] = {
        {"with header", 4, true, "NULL",
         {"ID         NAME", "---------------", "7          NULL", "12345678901234 abc "}},
        {"without header", 4, false, "NULL", {"7          NULL", "12345678901234 abc "}},
        {"NULL text wider than the column", 2, false, "NULL", {"7          NULL", "12345678901234 abc"}},
        {"header name wider than the column", 2, true, "-",
         {"ID         NAME", "---------------", "7          -   ", "12345678901234 abc "}},
    };
    for (const Case& c : cases) {
        // The second row's ID is longer than its column: written whole, the next column shifts
        TEximFakeCursor cursor({{"ID", ftInteger, 10}, {"\"NAME\"", ftString, c.nameWidth}},
                               {{7, QVariant()}, {qlonglong(12345678901234), "abc"}});
        const QStringList lines = Export(xfPaddedText, &cursor, dir.File("p.txt"), {"ID", "\"NAME\""}, [&](TExportData& e) {
            e.HeaderIncluded = c.header;
            e.CustomNULLText = c.nullText;
        });
        EXPECT_EQ(lines, c.expected) << c.name;
    }
    // Guards the hand-typed expectations: 10 for ID, one space between and 4 for NAME make 15, the
    // number of dashes in the rule.
    EXPECT_EQ(QString("ID         NAME").size(), 15);
}

TEST_F(Exim, ClipboardTargetHoldsEveryLineEndedByCRLF) {
    TEximFakeCursor cursor({{"ID", ftInteger, 3}, {"NAME", ftString, 5}}, {{1, "a"}, {2, "b"}, {3, QVariant()}});
    // Built without Export, because there is no file to read back and the main thread has to stay
    // free during the run.
    auto e = Writer(xfPaddedText, &cursor);
    e->Columns.Add("ID");
    e->Columns.Add("NAME");
    e->OutputTarget = otClipboard;
    e->HeaderIncluded = true;
    // On the export thread, as the framework runs it; the clipboard is reached on the main thread
    std::exception_ptr error;
    // Set on success and failure alike, or the loop below would never end. The main thread keeps
    // handling events while it waits; if it went straight to join, clipboard work handed over to
    // it could never run and both threads would wait forever.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            e->ExportData();
        } catch (...) {
            // An exception leaving a thread function ends the process, so it is carried over to
            // the main thread, which looks at it only after join.
            error = std::current_exception();
        }
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    ASSERT_FALSE(error);
    // The whole text is compared, so the line break after the last row counts too. Each line is 3
    // + 1 + 5 = 9 characters wide.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "ID  NAME \r\n---------\r\n1   a    \r\n2   b    \r\n3   NULL \r\n");
}

TEST_F(Exim, AFileThatCannotBeCreatedRaises) {
    TEximFakeCursor cursor({{"ID", ftInteger}}, {{1}});
    try {
        // The parent folders do not exist, so creating the file fails.
        Export(xfCSV, &cursor, dir.File("no/such/folder/x.csv"), {"ID"});
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot create the file")) << e.Message().toStdString();
    }
    auto w = Writer(xfCSV, &cursor);
    w->Columns.Add("ID");
    // A number cast into the enum that names no target. Assigning it is accepted; the error is
    // expected only from ExportData.
    w->OutputTarget = TOutputTarget(7);
    try {
        w->ExportData();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown output target for TExportDataCSV");
    }
}

// ---------------------------------------------------------------------------------------- CSV

TEST_F(Exim, CsvValuesByTypeQuotingAndNullForms) {
    const QDateTime stamp(QDate(2002, 8, 21), QTime(14, 5, 9, 250));
    // Text types are enclosed, their NULL included, and a delimiter inside the value is doubled;
    // NONE turns off both. Other types are written bare. 9007199254740993 is 2^53 + 1, which a
    // detour through double would turn into ...992. The BLOB bytes are given with a length because
    // their first byte is zero and would end a C string.
    struct Case {
        const char* name;
        TFieldType type;
        QVariant value;
        const char* textDelimiter;  // nullptr: the option is absent
        QString expected;
    } cases[] = {
        {"text with quotes", ftString, "say \"hi\", twice", nullptr, "\"say \"\"hi\"\", twice\""},
        {"fixed char", ftFixedChar, "ab ", nullptr, "\"ab \""},
        {"wide text keeps every character", ftWideString, QString::fromUtf8("Grüße 東京 😀"), nullptr,
         QString::fromUtf8("\"Grüße 東京 😀\"")},
        {"text in a single-quote delimiter", ftString, "it's", "'", "'it''s'"},
        {"text without delimiter", ftString, "a\"b", "NONE", "a\"b"},
        {"NULL text enclosed", ftString, QVariant(), nullptr, "\"NULL\""},
        {"NULL text without delimiter", ftString, QVariant(), "NONE", "NULL"},
        {"NULL integer bare", ftInteger, QVariant(), nullptr, "NULL"},
        {"NULL BLOB is the NULL text", ftBlob, QVariant(), nullptr, "NULL"},
        {"integer", ftInteger, -42, nullptr, "-42"},
        {"large integer", ftLargeint, qlonglong(9007199254740993), nullptr, "9007199254740993"},
        {"float", ftFloat, 1.5, nullptr, "1.5"},
        {"BCD text", ftBCD, "12345.6789", nullptr, "12345.6789"},
        {"FMT BCD is a number", ftFMTBcd, "-0.0001", nullptr, "-0.0001"},
        {"boolean", ftBoolean, "TRUE", nullptr, "TRUE"},
        {"date", ftDate, QDate(2002, 8, 21), nullptr, "08/21/2002"},
        {"time", ftTime, QTime(14, 5, 9, 250), nullptr, "14:05:09:250"},
        {"date-time", ftDateTime, stamp, nullptr, "08/21/2002 14:05:09:250"},
        {"SQL time stamp is a date-time", ftTimeStamp, stamp, nullptr, "08/21/2002 14:05:09:250"},
        {"GUID is text", ftGuid, "{0F8FAD5B-D9CB-469F-A165-70867728950E}", nullptr,
         "\"{0F8FAD5B-D9CB-469F-A165-70867728950E}\""},
        {"BLOB", ftBlob, QByteArray("\x00\xff", 2), nullptr, "(BLOB)"},
        {"memo", ftMemo, "long text", nullptr, "(BLOB)"},
        {"var bytes", ftVarBytes, QByteArray("xy"), nullptr, "(BLOB)"},
        {"graphic", ftGraphic, QByteArray("xy"), nullptr, "(BLOB)"},
    };
    for (const Case& c : cases) {
        // Between two integer columns: every value keeps its place under the header
        TEximFakeCursor cursor({{"L", ftInteger}, {"V", c.type}, {"R", ftInteger}}, {{1, c.value, 2}});
        const QStringList lines = Export(xfCSV, &cursor, dir.File("v.csv"), {"L", "V", "R"}, [&](TExportData& e) {
            // Set only when the case names a delimiter, so the other cases test the writer's
            // default.
            if (c.textDelimiter) e.Options.SetValue("TEXT_DELIMITER", c.textDelimiter);
            e.HeaderIncluded = true;
        });
        // ASSERT, because the next lines index both entries. It leaves the whole test, so later
        // cases do not run after a failure here.
        ASSERT_EQ(lines.size(), 2) << c.name;
        EXPECT_EQ(lines[0], "L,V,R") << c.name;
        EXPECT_EQ(lines[1], "1," + c.expected + ",2") << c.name;
    }
}

// The name with a space stays bare even though text values are enclosed: the header shows NAME,
// while the row below it shows "x" in quotes.
TEST_F(Exim, CsvHeaderNamesLoseTheirQuotesAndAreNeverEnclosed) {
    TEximFakeCursor cursor({{"\"Order Id\"", ftInteger}, {"NAME", ftString}}, {{1, "x"}});
    const QStringList lines = Export(xfCSV, &cursor, dir.File("h.csv"), {"\"Order Id\"", "NAME"}, [](TExportData& e) {
        e.HeaderIncluded = true;
        e.Options.SetValue("COLUMN_DELIMITER", ";");
    });
    EXPECT_EQ(lines, (QStringList{"Order Id;NAME", "1;\"x\""}));
}

TEST_F(Exim, RowAmountsLimitEveryTextFormat) {
    std::vector<std::vector<QVariant>> rows;
    // The rows hold 0 to 249, so the last line also tells which row the export stopped at: 99 for
    // ra100.
    for (int i = 0; i < 250; ++i) rows.push_back({i});
    for (TExportFormat format : {xfCSV, xfPaddedText}) {
        // ra1000 is more than the 250 rows there are, so the export has to end with the cursor and
        // not at the limit.
        for (auto [amount, expected] : {std::pair{ra100, 100}, std::pair{ra1000, 250}, std::pair{raAll, 250}}) {
            TEximFakeCursor cursor({{"N", ftInteger, 3}}, rows);
            // The init capture is needed because C++17 does not let a lambda capture a structured
            // binding directly.
            const QStringList lines = Export(format, &cursor, dir.File("r.txt"), {"N"}, [&, amount = amount](TExportData& e) { e.RowAmount = amount; });
            EXPECT_EQ(lines.size(), expected) << int(format) << " " << int(amount);
            // value() gives an empty string when there are too few lines, where operator[] would
            // be out of range. trimmed() removes the padding of the padded format.
            EXPECT_EQ(lines.value(expected - 1).trimmed(), QString::number(expected - 1));
        }
    }
}

TEST_F(Exim, CsvNumbersAndFixedDatesIgnoreACommaDecimalLocaleAndLeaveItAlone) {
    const QLocale before;
    // In this locale 1234.5 is written "1234,5", whose comma would split the value into two CSV
    // fields.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TEximFakeCursor cursor({{"F", ftFloat}, {"D", ftDateTime}},
                           {{1234.5, QDateTime(QDate(2002, 8, 21), QTime(14, 5, 9, 250))}});
    const QStringList fixed = Export(xfCSV, &cursor, dir.File("l.csv"), {"F", "D"});
    EXPECT_EQ(fixed, (QStringList{"1234.5,08/21/2002 14:05:09:250"}));
    // The locale's own forms only when asked for
    TEximFakeCursor again({{"F", ftFloat}, {"D", ftDate}}, {{1234.5, QDate(2002, 8, 21)}});
    // The option changes dates only; the number keeps its point even here.
    const QStringList local = Export(xfCSV, &again, dir.File("l2.csv"), {"F", "D"}, [](TExportData& e) {
        e.Options.SetValue("DATEFORMAT_USEWINDOWS", "1");
    });
    // The locale's short order with the whole year, so the import reads the century back
    EXPECT_EQ(local, (QStringList{"1234.5,21.08.2002"}));
    EXPECT_EQ(QLocale().decimalPoint(), ",");  // the export changed nothing process-wide
    // The default locale belongs to the whole process, so it must be put back for the tests that
    // follow. The checks above use EXPECT, which lets a failed one still reach this line.
    QLocale::setDefault(before);
}

// Python's csv module, a reader we did not write, gets back every value
TEST_F(Exim, PythonsCsvModuleReadsTheExportWithEachDelimiter) {
    // Each text holds something that could break a reader: quotes, all three delimiters, a line
    // break inside a value, characters outside ASCII, and nothing at all.
    const QStringList texts{"plain", "with \"quotes\"", "comma, semicolon; and\ttab", "two\r\nlines",
                            QString::fromUtf8("accents éàü, 中文, 😀"), ""};
    for (const QString& delimiter : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t")}) {
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < texts.size(); ++i) rows.push_back({i, texts[i]});
        TEximFakeCursor cursor({{"ID", ftInteger}, {"TEXT", ftString}}, rows);
        const QString file = dir.File("py.csv");
        // The returned lines are ignored, since the value with a line break inside spreads over
        // two of them.
        Export(xfCSV, &cursor, file, {"ID", "TEXT"}, [&](TExportData& e) {
            e.Options.SetValue("COLUMN_DELIMITER", delimiter);
            e.HeaderIncluded = true;
        });
        QProcess py;
        // newline='' leaves line breaks to the csv module, so the "\r\n" inside a value survives.
        // json.dumps escapes everything outside ASCII, so the encoding of Python's output does not
        // matter.
        py.start(FormatsDebianPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n"),
                  file, delimiter});
        ASSERT_TRUE(py.waitForFinished(30000));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        const QJsonArray read = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        // One row more than the texts, for the header; text i is therefore read from row i + 1.
        ASSERT_EQ(read.size(), texts.size() + 1) << delimiter.toStdString();
        EXPECT_EQ(read[0].toArray()[1].toString(), "TEXT");
        for (int i = 0; i < texts.size(); ++i) {
            const QJsonArray row = read[i + 1].toArray();
            ASSERT_EQ(row.size(), 2) << i;
            EXPECT_EQ(row[0].toString(), QString::number(i));
            EXPECT_EQ(row[1].toString(), texts[i]) << delimiter.toStdString() << " " << i;
        }
    }
}

// ------------------------------------------------------------------------------ bridge helper

TEST(EximHelpers, RelationNamesBecomeFileNamesInsideTheFolder) {
    // Separators, spaces and tabs become underscores while dots and letters such as ß stay.
    // "../../etc/passwd" thus turns into one plain name. An empty name and ".." alone cannot name
    // a file, so they become "export".
    const std::pair<const char*, const char*> cases[] = {
        {"ORDER ITEMS", "ORDER_ITEMS"}, {"../../etc/passwd", ".._.._etc_passwd"}, {"a\\b", "a_b"},
        {"tab\there", "tab_here"},      {"..", "export"},                         {"", "export"},
        {"Straße", "Straße"},
    };
    for (auto [name, expected] : cases) EXPECT_EQ(ExportFileNameOf(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

}  // namespace

int main(int argc, char** argv) {
    klrtest::ReportCrashes();
    // Must be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. With offscreen the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    klrtest::KeepOdbcInstallerLoaded();
    // The clipboard test needs this object for its clipboard and event handling, so it has to
    // exist until all tests have run. It removes Qt's own arguments from argv before GoogleTest
    // reads the rest.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
