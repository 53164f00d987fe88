// Every export format from a Firebird 3 table whose time stamps and times carry 1/10000 s, with
// NULLs and text beyond ASCII, read back by readers we did not write: Python's csv, xml.etree
// and zipfile, dbfread, xlrd, libwps's wks2csv, and the server itself for the INSERT script and
// the KLX archive imported again
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include "KlrEximSchema.h"
#include "KlrEximTestTools.h"
#include "KlrFirebirdConnectionSupport.h"
#include "uExportData.h"
#include "uImportData.h"

namespace {

int g_formatDb = 0;

// A scratch database on the Firebird test server holding FRAC, dropped at the end
class FractionDb {
public:
    FractionDb() {
        m_file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                     .filePath(QStringLiteral("eximfmt_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(++g_formatDb));
        QFile::remove(m_file);
        conn = klrfbtest::NewServerConnection(ctFirebird, m_file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), m_file);
        klrfbtest::Execute(conn.get(), "create table FRAC (ID integer not null primary key, TS timestamp, T time, D date, NAME varchar(20))");
    }
    ~FractionDb() {
        try {
            conn->DropDatabase();
        } catch (...) {
        }
    }
    void Fill() {
        klrfbtest::Execute(conn.get(), "insert into FRAC values (1, '2002-08-21 14:05:09.2507', '14:05:09.2507', '2002-08-21', "
                                       "'" + QString::fromUtf8("Grüße") + "')");
        klrfbtest::Execute(conn.get(), "insert into FRAC values (2, '2002-08-21 00:00:00.0001', '00:00:00.0001', NULL, NULL)");
        klrfbtest::Execute(conn.get(), "insert into FRAC values (3, NULL, NULL, '1999-12-31', 'last')");
    }
    // The rows as the server writes them as text
    QStringList Texts() {
        return klrfbtest::FirstColumn(conn.get(), "select ID || '|' || coalesce(cast(TS as varchar(30)), '<null>') || '|' || "
                                                  "coalesce(cast(T as varchar(20)), '<null>') || '|' || coalesce(cast(D as varchar(20)), '<null>') || "
                                                  "'|' || coalesce(NAME, '<null>') from FRAC order by ID");
    }
    std::unique_ptr<TKLR_Connection> conn;

private:
    QString m_file;
};

class EximFirebirdFormats : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        db = std::make_unique<FractionDb>();
        db->Fill();
    }
    void TearDown() override {
        db.reset();
        FinalizeExportDLL();
        FinalizeImportDLL();
    }
    // Exports FRAC ordered by ID to `file` in the format
    QByteArray Export(TExportFormat format, const QString& file, bool header = false) {
        std::unique_ptr<TExportData> e(
            CreateExportResultsetObject(db->conn.get(), nullptr, "select ID, TS, T, D, NAME from FRAC order by ID", nullptr, format));
        for (const char* c : {"ID", "TS", "T", "D", "NAME"}) e->Columns.Add(c);
        e->OutputFilename = file;
        e->HeaderIncluded = header;
        e->ExportData();
        return klrtest::ReadBytes(file);
    }
    std::unique_ptr<FractionDb> db;
    klrtest::TempDir dir;
};

// The rows read back as the server gave them: every digit of the fraction, NULL as nothing
const QStringList kServerRows{QString::fromUtf8("1|2002-08-21 14:05:09.2507|14:05:09.2507|2002-08-21|Grüße"),
                              "2|2002-08-21 00:00:00.0001|00:00:00.0001|<null>|<null>", "3|<null>|<null>|1999-12-31|last"};

// The cells of a reader's rows joined by "|", with NULL (JSON null) as "<null>"
QStringList JoinedRows(const QJsonArray& rows) {
    QStringList out;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& v : row.toArray()) cells << (v.isNull() ? QStringLiteral("<null>") : v.toVariant().toString());
        out << cells.join('|');
    }
    return out;
}

// The INSERT script run by the server into a second database gives the rows back digit for digit
TEST_F(EximFirebirdFormats, InsertScriptRunByTheServerKeepsEveryDigitOfTheFraction) {
    const QString script = QString::fromUtf8(Export(xfInsert, dir.File("f.sql")));
    EXPECT_TRUE(script.contains("'08/21/2002 14:05:09.2507', '14:05:09.2507'")) << script.toStdString();
    FractionDb dest;
    for (const QString& line : script.split("\r\n"))
        if (line.startsWith("INSERT INTO (")) {
            QString statement = line;
            statement.replace("INSERT INTO (", "INSERT INTO FRAC (");
            statement.chop(1);  // the ";"
            klrfbtest::Execute(dest.conn.get(), statement);
        }
    EXPECT_EQ(dest.Texts(), kServerRows);
}

// The KLX archive imported into a second database gives the rows back digit for digit
TEST_F(EximFirebirdFormats, KlxImportedAgainKeepsEveryDigitOfTheFraction) {
    TEximSchema schema;
    schema.Catalog.tables = {{"FRAC", false, {}}};
    const QString archive = dir.File("f.klx");
    std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(db->conn.get(), &schema, xfKLX, emMultipleRelations));
    e->Relations.Add("FRAC");
    e->OutputFilename = archive;
    e->ExportData();
    FractionDb dest;
    std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifKLX));
    i->Options.SetValue("FILENAME", archive);
    i->Options.SetValue("FILES_TO_IMPORT_COUNT", "1");
    i->Options.SetValue("IMPORT_FILE0", e->Relations[0].section('=', -1));
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    EXPECT_EQ(dest.Texts(), kServerRows);
}

// The XML data packet writes the fraction after the seconds, also for a time stamp whose only
// part past midnight is 1/10000 s
TEST_F(EximFirebirdFormats, XmlReadByPythonKeepsEveryDigitOfTheFraction) {
    const QString file = dir.File("f.xml");
    Export(xfXML, file);
    QString error;
    const QJsonDocument read = klrtest::PythonJson(
        "import json, sys, xml.etree.ElementTree as E\n"
        "rows = E.parse(sys.argv[1]).getroot().find('ROWDATA').findall('ROW')\n"
        "print(json.dumps([[r.get(k) for k in ('ID', 'TS', 'T', 'D', 'NAME')] for r in rows]))\n",
        {file}, &error);
    ASSERT_TRUE(read.isArray()) << error.toStdString();
    EXPECT_EQ(JoinedRows(read.array()), (QStringList{QString::fromUtf8("1|20020821T14:05:092507|1405092507|20020821|Grüße"),
                                                     "2|20020821T00:00:000001|0000000001|<null>|<null>",
                                                     "3|<null>|<null>|19991231|last"}));
}

// DIF: VECTORS the column count, TUPLES the tuple count (the header tuple and the rows), every
// digit of the fraction, NULL as the empty string
TEST_F(EximFirebirdFormats, DifReadByPythonHasItsCountsAndEveryDigitOfTheFraction) {
    const QString file = dir.File("f.dif");
    Export(xfDIF, file, true);
    QString error;
    const QJsonDocument read = klrtest::PythonJson(
        "import json, sys\n"
        "lines = open(sys.argv[1], encoding='utf-8', newline='').read().split('\\r\\n')\n"
        "head, i = {}, 0\n"
        "while lines[i] != 'DATA':\n"
        "    head[lines[i]] = lines[i + 1]\n"
        "    i += 3\n"
        "i += 3\n"
        "rows = []\n"
        "while True:\n"
        "    kind, number = lines[i].split(',', 1)\n"
        "    text = lines[i + 1]\n"
        "    i += 2\n"
        "    if kind == '-1':\n"
        "        if text == 'EOD': break\n"
        "        rows.append([])\n"
        "    elif kind == '0': rows[-1].append(number)\n"
        "    else: rows[-1].append(text[1:-1].replace('\"\"', '\"'))\n"
        "print(json.dumps({'vectors': head['VECTORS'], 'tuples': head['TUPLES'], 'rows': rows}))\n",
        {file}, &error);
    ASSERT_TRUE(read.isObject()) << error.toStdString();
    EXPECT_EQ(read["vectors"].toString(), "0,5");
    EXPECT_EQ(read["tuples"].toString(), "0,4");
    EXPECT_EQ(JoinedRows(read["rows"].toArray()),
              (QStringList{"ID|TS|T|D|NAME", QString::fromUtf8("1|2002-08-21 14:05:09.2507|14:05:09.2507|2002-08-21|Grüße"),
                           "2|2002-08-21 00:00:00.0001|00:00:00.0001||", "3|||1999-12-31|last"}));
}

// The worksheets: every digit of the fraction in the date and time cells; in WK1 a NULL is an
// empty cell
TEST_F(EximFirebirdFormats, WorksheetsReadByXlrdAndWks2csvKeepEveryDigitOfTheFraction) {
    KLR_REQUIRE_READER(klrtest::HasPythonModule("xlrd"), "Python's xlrd (python3-xlrd)");
    KLR_REQUIRE_READER(klrtest::HasProgram("wks2csv"), "libwps's wks2csv (libwps-tools)");
    const QString xls = dir.File("f.xls"), wks = dir.File("f.wks");
    Export(xfExcel, xls);
    Export(xfLotus123, wks);
    QString error;
    const QJsonDocument sheet = klrtest::PythonJson(
        "import xlrd, json, sys\n"
        "s = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252').sheet_by_index(0)\n"
        "print(json.dumps([[s.cell_value(r, c) for c in (1, 2)] for r in range(s.nrows)]))\n",
        {xls}, &error);
    ASSERT_TRUE(sheet.isArray()) << error.toStdString();
    EXPECT_EQ(JoinedRows(sheet.array()),
              (QStringList{"2002-08-21 14:05:09.2507|14:05:09.2507", "2002-08-21 00:00:00.0001|00:00:00.0001", "NULL|NULL"}));
    const klrtest::TToolRun r = klrtest::RunTool("wks2csv", {"-e", "CP1252", wks});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QJsonDocument cells = klrtest::PythonJson(
        "import csv, io, json, sys\nprint(json.dumps([r for r in csv.reader(io.StringIO(sys.argv[1])) if r][1:]))\n", {QString::fromUtf8(r.Out)},
        &error);
    ASSERT_TRUE(cells.isArray()) << error.toStdString();
    EXPECT_EQ(JoinedRows(cells.array()), (QStringList{QString::fromUtf8("1|2002-08-21 14:05:09.2507|14:05:09.2507|2002-08-21|Grüße"),
                                                      "2|2002-08-21 00:00:00.0001|00:00:00.0001||", "3|||1999-12-31|last"}));
}

// Padded text: every digit of the fraction, and every value in its header's column
TEST_F(EximFirebirdFormats, PaddedTextKeepsEveryDigitOfTheFractionInItsColumn) {
    const QStringList lines = klrtest::CrLfLines(Export(xfPaddedText, dir.File("f.txt"), true));
    ASSERT_EQ(lines.size(), 5);
    QList<qsizetype> starts;
    for (const char* name : {"ID", "TS", "T ", "D ", "NAME"}) starts << lines[0].indexOf(QRegularExpression(QStringLiteral("\\b%1").arg(name)));
    auto cells = [&](const QString& line) {
        QStringList out;
        for (int c = 0; c < starts.size(); ++c) out << line.mid(starts[c], c + 1 < starts.size() ? starts[c + 1] - starts[c] : -1).trimmed();
        return out.join('|');
    };
    EXPECT_EQ(cells(lines[2]), QString::fromUtf8("1|2002-08-21 14:05:09.2507|14:05:09.2507|2002-08-21|Grüße"));
    EXPECT_EQ(cells(lines[3]), "2|2002-08-21 00:00:00.0001|00:00:00.0001|NULL|NULL");
    EXPECT_EQ(cells(lines[4]), "3|NULL|NULL|1999-12-31|last");
}

// dBASE: time stamps in the date-time type (to the millisecond, all it holds), times as text
// with every digit; the header's last update is today, its language driver that of
// Windows-1252, and the file ends with 0x1A
TEST_F(EximFirebirdFormats, DbfReadByDbfreadHasTheTimeTheHeaderDateAndTheEndMark) {
    KLR_REQUIRE_READER(klrtest::HasPythonModule("dbfread"), "Python's dbfread (python3-dbfread)");
    const QString file = dir.File("f.dbf");
    const QByteArray bytes = Export(xfDBF, file);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.back(), '\x1A');
    QString error;
    const QJsonDocument read = klrtest::PythonJson(
        "import dbfread, json, sys\n"
        "t = dbfread.DBF(sys.argv[1], char_decode_errors='strict')\n"
        "print(json.dumps({'date': str(t.date), 'driver': t.header.language_driver, 'encoding': t.encoding,\n"
        "                  'types': [f.type for f in t.fields],\n"
        "                  'rows': [[None if v is None else str(v).strip() for v in r.values()] for r in t]}))\n",
        {file}, &error);
    ASSERT_TRUE(read.isObject()) << error.toStdString();
    EXPECT_EQ(read["date"].toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(read["driver"].toInt(), 3);
    EXPECT_EQ(read["encoding"].toString(), "cp1252");
    EXPECT_EQ(read["types"].toVariant().toStringList(), (QStringList{"N", "T", "C", "D", "C"}));
    EXPECT_EQ(JoinedRows(read["rows"].toArray()),
              (QStringList{QString::fromUtf8("1|2002-08-21 14:05:09.250000|14:05:09.2507|2002-08-21|Grüße"),
                           "2|2002-08-21 00:00:00|00:00:00.0001|<null>|", "3|<null>||1999-12-31|last"}));
}

// dBASE, Excel and Lotus hold Windows-1252 text only: the check that goes before such an export
// writes no file and names the columns whose text they cannot hold, with their counts and the
// first such value; text the code page holds passes
TEST_F(EximFirebirdFormats, TheCodePageCheckNamesTheColumnsDbfXlsAndWk1CannotHoldAndWritesNothing) {
    klrfbtest::Execute(db->conn.get(), "insert into FRAC (ID, NAME) values (4, '" + QString::fromUtf8("東京") + "')");
    klrfbtest::Execute(db->conn.get(), "insert into FRAC (ID, NAME) values (5, '" + QString::fromUtf8("Ελλάδα") + "')");
    for (TExportFormat format : {xfDBF, xfExcel, xfLotus123}) {
        SCOPED_TRACE(int(format));
        const QString file = dir.File(QStringLiteral("check%1").arg(int(format)));
        for (bool losses : {true, false}) {
            std::unique_ptr<TExportData> e(CreateExportResultsetObject(
                db->conn.get(), nullptr, losses ? "select ID, TS, NAME from FRAC order by ID" : "select ID, TS, NAME from FRAC where ID < 4",
                nullptr, format));
            for (const char* c : {"ID", "TS", "NAME"}) e->Columns.Add(c);
            e->OutputFilename = file;
            e->HeaderIncluded = true;
            e->Options.SetValue("CHECK_CODE_PAGE", "1");
            e->ExportData();
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_EQ(e->Options.Values("CODE_PAGE_LOSSES").toStdString(),
                      losses ? QString::fromUtf8("NAME: 2 values, the first \"東京\"").toStdString() : std::string());
        }
    }
}

}  // namespace
