// Files the library writes and reads, on SQLite through the ODBC connectivity library: per-
// relation CSV files, KLX archives checked by readers we did not write (unzip, Python's zipfile,
// xmllint) and read back, and CSV and KLX imports of good and of broken input.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <memory>

#include "KlrEximSchema.h"
#include "KlrTestSupport.h"
#include "tvXMLParser.h"
#include "uExportData.h"
#include "uImportData.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uKLXArchive.h"

using klrtest::TEximSchema;

namespace {

// Debian's own Python (a python3 earlier on PATH may be another one)
QString DebianPython() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Runs one statement in a transaction of its own and commits it before returning, so a later
// cursor, export or import finds the change already made. The transaction is declared before the
// statement, so the statement, which was given a pointer to it, is destroyed first.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// Every row of a query, each value as text ("<null>" for NULL; bytes as hexadecimal)
QStringList Query(TKLR_Connection* c, const QString& sql) {
    // Fields of a row are joined with "|", so a row (1, 'one') becomes "1|one". A value that held
    // "|" itself could not be told from two fields, so the expected lists avoid such data.
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next()) {
        QStringList values;
        for (int i = 0; i < q->GetFieldCount(); ++i) {
            // The NULL test comes before the value is read, which keeps NULL and empty text apart:
            // "2|<null>" against "2|".
            if (q->FieldIsNull(i)) {
                values << "<null>";
                continue;
            }
            // Byte values would not survive as text, so they become lower-case hexadecimal, the
            // bytes 00 FF giving "00ff". Tests that want the archive's upper-case form call SQL's
            // hex() instead.
            const QVariant v = q->GetFieldAsVariant(i);
            values << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : q->GetFieldAsString(i));
        }
        rows << values.join('|');
    }
    return rows;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// expected content also fails when the file is missing.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT leaves just the function it stands in, and needs that function to return void. After a
// failed open the calling test therefore goes on, with the failure recorded.
void WriteFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs a program; answers its exit code, with its output in `out`
int RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr, const QByteArray& input = {}) {
    // The merged channels put error output into `out` as well, so a failing tool's own message can
    // be printed with the expectation. -1 means the program did not start within 10 seconds, -2
    // that it did not end within 60; `out` is left untouched in both cases.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return -1;
    if (!input.isEmpty()) p.write(input);
    // Closing the channel gives the program its end of input. xmllint called with "-" reads
    // standard input to the end and would otherwise wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return -2;
    if (out) *out = p.readAll();
    return p.exitCode();
}

// An SQLite database behind the ODBC connectivity library, and the fake module's schema over it
class SqliteDb {
public:
    // Adds a section for `dsn` to the folder's odbc.ini and connects through it. The database file
    // is named after the DSN, so "src" uses src.sqlite in the same folder.
    explicit SqliteDb(const QString& folder, const QString& dsn) {
        QFile ini(folder + "/odbc.ini");
        // The old content is read first because opening for writing empties the file. Without it,
        // adding "dst" would drop the "src" section. On the first call there is no file and the
        // content starts empty.
        const QByteArray previous = ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
        ini.close();
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(previous + QStringLiteral("[%1]\nDriver = SQLite3\nDatabase = %2/%1.sqlite\n\n").arg(dsn, folder).toUtf8());
        ini.close();
        // The ODBC driver manager looks up data source names in the file this variable points to,
        // so it has to be set before Connect.
        qputenv("ODBCINI", (folder + "/odbc.ini").toUtf8());
        conn.reset(KLR_GetConnection(ctODBC));
        conn->SetDatabaseName(dsn);
        conn->Connect();
    }
    ~SqliteDb() {
        // The schema is a raw pointer owned by this object. It is freed in the destructor body,
        // before the members are destroyed, so the connection still exists at that moment.
        if (schema) FreeObject(schema);
    }
    // Overwrites the pointer without freeing what it held, so a caller that wants a second schema
    // frees the first one beforehand. The catalogue is given by hand and not read from the
    // database, so it has to agree with the tables that were created.
    void MakeSchema(const std::vector<fake::TCatalog::Table>& tables) {
        schema = new TEximSchema;
        schema->Catalog.tables = tables;
    }
    std::unique_ptr<TKLR_Connection> conn;
    // Stays null for a destination database, since imports are created from the connection alone.
    TEximSchema* schema = nullptr;
};

// Gives each test a folder and a filled source database of its own. The destination exists only
// after MakeDestination, and the import helpers dereference it without a check, so that call has
// to come first.
class EximFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept before the first SqliteDb is built, because its constructor changes the variable
        // for the whole process.
        oldIni = qgetenv("ODBCINI");
        src = std::make_unique<SqliteDb>(dir.Path(), "src");
        Exec(src->conn.get(), "create table \"ORDER ITEMS\" (ID integer primary key, NAME varchar(40))");
        Exec(src->conn.get(), "create table EMPTY_T (ID integer)");
        Exec(src->conn.get(), "create table BLOBS (ID integer, DATA blob, TXT varchar(20))");
        // The three rows cover plain text, NULL, and text with both quotes and letters outside
        // ASCII, so that quoting, NULL marks and UTF-8 output are exercised in each format that
        // exports this table.
        Exec(src->conn.get(), "insert into \"ORDER ITEMS\" values (1, 'one'), (2, NULL), (3, 'Grüße \"3\"')");
        // Row 2 holds a NULL blob and row 3 an empty one. They are different values, and an export
        // and import has to keep them apart.
        Exec(src->conn.get(), "insert into BLOBS values (1, X'00FF', NULL), (2, NULL, 'x'), (3, X'', 'y')");
        src->MakeSchema({{"ORDER ITEMS", false, {"ID", "NAME"}}, {"EMPTY_T", false, {"ID"}}, {"BLOBS", false, {"ID", "DATA", "TXT"}}});
    }
    void TearDown() override {
        // The two finalizers run while the connections are still open. The databases are closed
        // next, and the environment variable goes back last, when no connection of the fixture
        // needs it any more.
        FinalizeExportDLL();
        FinalizeImportDLL();
        dst.reset();
        src.reset();
        qputenv("ODBCINI", oldIni);
    }
    // Takes the source connection and its current schema, so a test that replaces the schema does
    // so before calling this. The target, file name and header flag are left to the caller; tests
    // that write a single file set just the file name.
    std::unique_ptr<TExportData> MultiExport(TExportFormat format, const QStringList& relations) {
        std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(src->conn.get(), src->schema, format, emMultipleRelations));
        for (const QString& r : relations) e->Relations.Add(r);
        return e;
    }
    // A second database with the tables of the first, empty
    void MakeDestination() {
        // Adds a "dst" section to the same odbc.ini, so both databases can be open together. The
        // tables match the source's definitions, which lets the tests compare query results of the
        // two sides directly.
        dst = std::make_unique<SqliteDb>(dir.Path(), "dst");
        Exec(dst->conn.get(), "create table \"ORDER ITEMS\" (ID integer primary key, NAME varchar(40))");
        Exec(dst->conn.get(), "create table EMPTY_T (ID integer)");
        Exec(dst->conn.get(), "create table BLOBS (ID integer, DATA blob, TXT varchar(20))");
    }
    // Describes the wanted members by a count and by options numbered from 0: for two members the
    // count is "2" and the names go into IMPORT_FILE0 and IMPORT_FILE1. Nothing is read until
    // ImportData, so a test can still spoil an option.
    std::unique_ptr<TImportData> KlxImport(const QString& archive, const QStringList& members) {
        std::unique_ptr<TImportData> i(CreateImportObject(dst->conn.get(), ifKLX));
        i->Options.SetValue("FILENAME", archive);
        i->Options.SetValue("FILES_TO_IMPORT_COUNT", QString::number(members.size()));
        for (int k = 0; k < members.size(); ++k) i->Options.SetValue(QStringLiteral("IMPORT_FILE%1").arg(k), members[k]);
        return i;
    }

    // Declared first and so destroyed last: the folder outlives the database objects whose files
    // lie in it.
    klrtest::TempDir dir;
    QByteArray oldIni;
    std::unique_ptr<SqliteDb> src, dst;
};

// ------------------------------------------------------------------------------ CSV to folder

TEST_F(EximFiles, MultiRelationCsvToAFolderWritesOneFilePerRelation) {
    const QString folder = dir.File("out");
    QDir().mkpath(folder);
    auto e = MultiExport(xfCSV, {"ORDER ITEMS", "EMPTY_T"});
    e->OutputTarget = otFolder;
    e->OutputFilename = folder;
    e->HeaderIncluded = true;
    e->ExportData();
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    // The blank in the relation name becomes an underscore in the file name, while the relation
    // itself keeps its name in the database.
    EXPECT_EQ(files, (QStringList{"EMPTY_T.csv", "ORDER_ITEMS.csv"}));
    // NULL in a text column is written as the quoted word "NULL", which the CSV import reads as
    // NULL again. Quotes inside a value are doubled, so the text ending in "3" with its quotes
    // closes with three quote characters.
    EXPECT_EQ(QString::fromUtf8(ReadAll(folder + "/ORDER_ITEMS.csv")),
              QString::fromUtf8("ID,NAME\r\n1,\"one\"\r\n2,\"NULL\"\r\n3,\"Grüße \"\"3\"\"\"\r\n"));
    // A relation without rows still gets its file, holding just the header line.
    EXPECT_EQ(ReadAll(folder + "/EMPTY_T.csv"), "ID\r\n");
}

// The slash is replaced like the blank in the test before, so the name "../up" turns into the
// plain file name ".._up.csv" and cannot act as a path to the parent folder.
TEST_F(EximFiles, ARelationNameWithSlashesStaysInsideTheFolder) {
    Exec(src->conn.get(), "create table \"../up\" (ID integer)");
    Exec(src->conn.get(), "insert into \"../up\" values (5)");
    // MakeSchema overwrites the pointer, so the schema made in SetUp has to be freed here or it
    // would leak.
    FreeObject(src->schema);
    src->MakeSchema({{"../up", false, {"ID"}}});
    const QString folder = dir.File("inner");
    QDir().mkpath(folder);
    auto e = MultiExport(xfCSV, {"../up"});
    e->OutputTarget = otFolder;
    e->OutputFilename = folder;
    e->ExportData();
    // Names that begin with a dot count as hidden on Unix, and without QDir::Hidden the listing
    // would leave out the very file this test expects.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{".._up.csv"});
    // This is where "../up" would have ended up if it had been followed as a path from the folder
    // "inner".
    EXPECT_FALSE(QFile::exists(dir.File("up.csv")));
    EXPECT_EQ(ReadAll(folder + "/.._up.csv"), "5\r\n");
}

// ------------------------------------------------------------------------- the other formats

TEST_F(EximFiles, MultiRelationInsertScriptToOneFileHasABlockPerRelation) {
    auto e = MultiExport(xfInsert, {"ORDER ITEMS", "EMPTY_T"});
    e->OutputFilename = dir.File("all.sql");
    e->ExportData();
    // The line under the title is as long as the relation's name: 11 dashes for ORDER ITEMS, 7 for
    // EMPTY_T. A relation without rows keeps its heading and its count. The two empty strings at
    // the end come from the final line break and the blank line that closes a block.
    EXPECT_EQ(QString::fromUtf8(ReadAll(dir.File("all.sql"))).split("\r\n"),
              (QStringList{"/*", "  ORDER ITEMS", "  -----------", "  Exporting all rows", "*/",
                           "INSERT INTO \"ORDER ITEMS\"(ID, NAME) VALUES (1, 'one');",
                           "INSERT INTO \"ORDER ITEMS\"(ID, NAME) VALUES (2, NULL);",
                           QString::fromUtf8("INSERT INTO \"ORDER ITEMS\"(ID, NAME) VALUES (3, 'Grüße \"3\"');"),
                           "/* 3 row(s) exported */", "", "/*", "  EMPTY_T", "  -------", "  Exporting all rows", "*/",
                           "/* 0 row(s) exported */", "", ""}));
}

TEST_F(EximFiles, MultiRelationDifToOneFileHasASectionPerRelation) {
    auto e = MultiExport(xfDIF, {"ORDER ITEMS", "EMPTY_T"});
    e->OutputFilename = dir.File("all.dif");
    e->ExportData();
    const QStringList lines = QString::fromUtf8(ReadAll(dir.File("all.dif"))).split("\r\n");
    // Counting both marks shows that the sections are complete, one header and one end for each
    // relation, before single lines are looked up by position.
    EXPECT_EQ(lines.count("TABLE"), 2);
    EXPECT_EQ(lines.count("EOD"), 2);
    EXPECT_EQ(lines[2], "\"DATA FOR RELATION 'ORDER ITEMS'\"");
    // VECTORS the columns, TUPLES the rows of each relation
    EXPECT_EQ(lines.mid(3, 6), (QStringList{"VECTORS", "0,2", "\"\"", "TUPLES", "0,3", "\"\""}));
    // With exactly two TABLE lines, the last one starts the section of EMPTY_T, so the offsets
    // used for the first section apply again from here: the title two lines on, the column and row
    // counts from the third.
    const qsizetype second = lines.lastIndexOf("TABLE");
    EXPECT_EQ(lines[second + 2], "\"DATA FOR RELATION 'EMPTY_T'\"");
    EXPECT_EQ(lines.mid(second + 3, 6), (QStringList{"VECTORS", "0,1", "\"\"", "TUPLES", "0,0", "\"\""}));
    // The line just before the second TABLE is the first section's end mark, so nothing stands
    // between the sections.
    EXPECT_EQ(lines.mid(second - 1, 1), QStringList{"EOD"});
}

// dBASE and Lotus write one file per relation into the folder whatever the target; Excel and
// XML need the folder target and fail before writing without it
TEST_F(EximFiles, MultiRelationBinaryAndXmlExportsWriteOneFilePerRelation) {
    struct Case {
        TExportFormat format;
        TOutputTarget target;
        const char* error;  // nullptr: it writes
    } cases[] = {
        {xfDBF, otFile, nullptr},
        {xfLotus123, otClipboard, nullptr},
        {xfExcel, otFolder, nullptr},
        {xfXML, otFolder, nullptr},
        {xfExcel, otFile, "An Excel export of several relations writes one file per relation: choose a folder as the target."},
        {xfXML, otClipboard, "An XML export of several relations writes one file per relation: choose a folder as the target."},
    };
    for (const Case& c : cases) {
        // Excel and XML each occur twice in the table, so the folder is named by format and target
        // together. Otherwise a refused case would find the files that the successful one wrote.
        const QString folder = dir.File(QStringLiteral("out%1_%2").arg(int(c.format)).arg(int(c.target)));
        QDir().mkpath(folder);
        auto e = MultiExport(c.format, {"ORDER ITEMS", "EMPTY_T"});
        e->OutputTarget = c.target;
        e->OutputFilename = folder;
        e->HeaderIncluded = true;
        const QString ext = FileExtensions[c.format];
        if (c.error) {
            try {
                e->ExportData();
                ADD_FAILURE() << ext.toStdString() << " wrote several relations without a folder";
            } catch (const Exception& x) {
                EXPECT_EQ(x.Message(), c.error);
            }
            // Checks that the refusal came before any output: a file for the first relation would
            // show up here.
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << ext.toStdString();
            continue;
        }
        e->ExportData();
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, (QStringList{"EMPTY_T." + ext, "ORDER_ITEMS." + ext})) << ext.toStdString();
        const QByteArray items = ReadAll(folder + "/ORDER_ITEMS." + ext), empty = ReadAll(folder + "/EMPTY_T." + ext);
        switch (c.format) {
        case xfDBF:
            // In the dBASE header the record count is a little-endian number that starts at byte
            // 4. For counts below 256 its lowest byte is the whole number.
            EXPECT_EQ(uint8_t(items[4]), 3) << "record count";
            EXPECT_EQ(uint8_t(empty[4]), 0);
            // The sum is 66: 32 bytes of file header, 32 for the descriptor of the column ID, one
            // byte that ends the descriptors (33 - 32) and the end mark.
            EXPECT_EQ(empty.size(), 32 + 32 + 33 - 32 + 1);  // one descriptor, no record, the end mark
            break;
        case xfXML:
            // A NULL value is expressed by leaving its attribute out, so row 2, whose NAME is
            // NULL, has just its ID.
            EXPECT_TRUE(items.contains("<ROW ID=\"2\"/>")) << items.toStdString();
            EXPECT_TRUE(empty.endsWith("<ROWDATA>\r\n</ROWDATA>\r\n</DATAPACKET>"));
            break;
        default:
            EXPECT_TRUE(items.contains("NAME"));  // each file starts with its header row
            EXPECT_TRUE(empty.contains("ID"));
            break;
        }
    }
}

// ------------------------------------------------------------------------------------- KLX

TEST_F(EximFiles, KlxArchiveOfThreeRelationsReadByOutsideToolsAndImportedBack) {
    const QString archive = dir.File("three.klx");
    auto e = MultiExport(xfKLX, {"ORDER ITEMS", "EMPTY_T", "BLOBS"});
    e->OutputFilename = archive;
    e->ExportData();
    // The relations now name their members
    ASSERT_EQ(e->Relations.Count(), 3);
    QStringList members;
    for (int i = 0; i < 3; ++i) {
        const QString entry = e->Relations[i];
        // After a KLX export an entry reads "relation=member". Taking the part after the last "="
        // gives the member even if the relation name contained that character.
        members << entry.section('=', -1);
        EXPECT_TRUE(members.back().startsWith("klr")) << entry.toStdString();
    }
    EXPECT_TRUE(e->Relations[0].startsWith("ORDER ITEMS="));

    // unzip's own test, Python's zipfile listing (meta.xml last, bare names) and xmllint
    QByteArray out;
    EXPECT_EQ(RunTool("unzip", {"-t", archive}, &out), 0) << out.toStdString();
    // infolist keeps the order of the archive's directory, which lets the test check that the
    // catalogue comes last. Compression type 8 is deflate.
    ASSERT_EQ(RunTool(DebianPython(), {"-c", "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                    "print('\\n'.join(i.filename+' '+str(i.compress_type) for i in z.infolist()))", archive},
                  &out), 0) << out.toStdString();
    const QStringList listed = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(listed[i], members[i] + " 8");  // deflated
    EXPECT_EQ(listed[3], "meta.xml 8");
    // The table documents name their value attributes by position ("0", "1ISNULL"), which XML
    // does not allow as names: xmllint reads them with a letter put before those names, so it
    // checks everything else (escaping, nesting); the catalogue it reads as it is
    TKLXArchiveReader reader(archive);
    for (const QString& m : reader.Members()) {
        QString text = QString::fromUtf8(reader.Read(m));
        // Turns 0="1" into c0="1" and 1ISNULL="1" into c1ISNULL="1". The pattern needs a blank
        // before the digits and a bare quote after the "="; quotes inside values are written as
        // &quot;, so it does not touch the data.
        if (m != "meta.xml") text.replace(QRegularExpression(" ([0-9]+(ISNULL|ISBLOB)?)=\""), " c\\1=\"");
        QByteArray lint;
        EXPECT_EQ(RunTool("xmllint", {"--noout", "-"}, &lint, text.toUtf8()), 0) << m.toStdString() << lint.toStdString();
    }
    // A table document is written row by row, laid out line for line as the document writer
    // lays out the whole tree
    EXPECT_EQ(reader.Read(members[0]).toStdString(),
              "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<EXPORT>\r\n"
              "        <TABLE_METADATA NAME=\"ORDER ITEMS\">\r\n                <COLUMNS>\r\n"
              "                        <COLUMN ORDINAL=\"0\" NAME=\"ID\" TYPE=\"TYPE_NUMERIC\">\r\n                        </COLUMN>\r\n"
              "                        <COLUMN ORDINAL=\"1\" NAME=\"NAME\" TYPE=\"TYPE_TEXT\">\r\n                        </COLUMN>\r\n"
              "                </COLUMNS>\r\n        </TABLE_METADATA>\r\n        <TABLE_DATA>\r\n                <ROWS>\r\n"
              "                        <ROW 0=\"1\" 1=\"one\">\r\n                        </ROW>\r\n"
              "                        <ROW 0=\"2\" 1=\"\" 1ISNULL=\"1\">\r\n                        </ROW>\r\n"
              "                        <ROW 0=\"3\" 1=\"Gr\xC3\xBC\xC3\x9F" "e &quot;3&quot;\">\r\n                        </ROW>\r\n"
              "                </ROWS>\r\n        </TABLE_DATA>\r\n</EXPORT>\r\n");
    TtvXMLFile meta;
    meta.LoadFromBytes(reader.Read("meta.xml"));
    TtvXMLNode* tables = meta.NodeByTagname("EXPORT_METADATA")->NodeByTagname("TABLES");
    ASSERT_EQ(tables->GetNodeCount(), 3);
    EXPECT_EQ(tables->GetNode(0)->AttributeByName("NAME")->Value(), "ORDER ITEMS");
    EXPECT_EQ(tables->GetNode(2)->AttributeByName("FILE")->Value(), members[2]);
    TtvXMLFile empty;
    empty.LoadFromBytes(reader.Read(members[1]));
    // For a relation without rows the document has no TABLE_DATA element at all, rather than an
    // empty one, and the import has to accept that.
    EXPECT_EQ(empty.NodeByTagname("EXPORT")->NodeByTagname("TABLE_DATA"), nullptr);
    TtvXMLFile blobs;
    blobs.LoadFromBytes(reader.Read(members[2]));
    TtvXMLNode* first = blobs.NodeByTagname("EXPORT")->NodeByTagname("TABLE_DATA")->NodeByTagname("ROWS")->GetNode(0);
    // The first BLOBS row is (1, X'00FF', NULL): the bytes appear as upper-case hexadecimal with
    // an ISBLOB mark beside them, and the NULL text in column 2 has its ISNULL mark.
    EXPECT_EQ(first->AttributeByName("1")->Value(), "00FF");
    EXPECT_EQ(TtvXMLAttribute::GetAsString(first->AttributeByName("1ISBLOB")), "1");
    EXPECT_EQ(TtvXMLAttribute::GetAsString(first->AttributeByName("2ISNULL")), "1");

    MakeDestination();
    auto i = KlxImport(archive, members);
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    // Three rows of ORDER ITEMS, none of EMPTY_T and three of BLOBS: the counters run on across
    // the members instead of starting again with each.
    EXPECT_EQ(i->ImportedRows, 6);  // over the three documents
    EXPECT_EQ(i->ProcessedRows, 6);
    EXPECT_EQ(Query(dst->conn.get(), "select ID, NAME from \"ORDER ITEMS\" order by ID"),
              Query(src->conn.get(), "select ID, NAME from \"ORDER ITEMS\" order by ID"));
    // In SQLite hex() gives empty text both for NULL and for an empty blob, so the separate "is
    // null" column is what distinguishes row 2 ("1") from row 3 ("0").
    EXPECT_EQ(Query(dst->conn.get(), "select ID, DATA is null, hex(DATA), TXT from BLOBS order by ID"),
              (QStringList{"1|0|00FF|<null>", "2|1||x", "3|0||y"}));
    EXPECT_EQ(Query(dst->conn.get(), "select count(*) from EMPTY_T"), QStringList{"0"});
}

// A table document by hand: the named columns (NAME:TYPE) and rows of attributes
QByteArray TableDocument(const QString& table, const QStringList& columns, const std::vector<QStringList>& rows) {
    // Builds the document with the library's own XML classes, so names and values are escaped on
    // saving and the caller can pass quotes or control characters as they are.
    TtvXMLFile doc;
    TtvXMLNode* root = doc.AddNode("EXPORT");
    TtvXMLNode* meta = root->AddNode("TABLE_METADATA");
    meta->AddAttribute("NAME", table);
    TtvXMLNode* cols = meta->AddNode("COLUMNS");
    for (int i = 0; i < columns.size(); ++i) {
        TtvXMLNode* c = cols->AddNode("COLUMN");
        c->AddAttribute("ORDINAL", QString::number(i));
        // "ID:TYPE_NUMERIC" is split at the first colon into name and type, so a column name used
        // here must not contain one.
        c->AddAttribute("NAME", columns[i].section(':', 0, 0));
        c->AddAttribute("TYPE", columns[i].section(':', 1));
    }
    TtvXMLNode* data = root->AddNode("TABLE_DATA")->AddNode("ROWS");
    for (const QStringList& r : rows) {
        TtvXMLNode* row = data->AddNode("ROW");
        // "1=00FF" becomes the attribute 1 with the value 00FF. Everything after the first "="
        // belongs to the value, and marks are passed the same way, as "1ISNULL=1".
        for (const QString& a : r) row->AddAttribute(a.section('=', 0, 0), a.section('=', 1));
    }
    return doc.SaveToBytes();
}

TEST_F(EximFiles, KlxImportOfBrokenInputFailsClearlyAndKeepsNothingOfTheBrokenDocument) {
    MakeDestination();
    Exec(dst->conn.get(), "create table \"it\"\"s\" (\"a b\" integer)");
    const QString good = dir.File("good.klx");
    // The first row is good and the second has "0G", which is not hexadecimal. The error speaks of
    // row 1 because rows are counted from 0.
    KLX_AddMember(good, "t1", TableDocument("BLOBS", {"ID:TYPE_NUMERIC", "DATA:TYPE_BLOB"}, {{"0=1", "1=00FF"}, {"0=2", "1=0G"}}));
    KLX_AddMember(good, "quoted", TableDocument("it\"s", {"a b:TYPE_NUMERIC"}, {{"0=7"}}));
    KLX_AddMember(good, "control", TableDocument("EMPTY_T", {"I\nD:TYPE_NUMERIC"}, {{"0=7"}}));
    KLX_AddMember(good, "bad.xml", "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<EXPORT\r\n<<<\r\n");
    // Two good rows, the document cut at the line end after them
    const QByteArray rows = TableDocument("BLOBS", {"ID:TYPE_NUMERIC"}, {{"0=1"}, {"0=2"}});
    // Looks back from </ROWS> to the line break before it and keeps that break. The text then ends
    // after the complete end tag of row 2, so each line is well formed and only the closing tags
    // that are missing reveal the cut.
    KLX_AddMember(good, "cut", rows.left(rows.lastIndexOf("\r\n", rows.indexOf("</ROWS>")) + 2));
    const QByteArray whole = ReadAll(good);
    const QString truncated = dir.File("truncated.klx");
    // A zip archive has its directory at the end, so the first half has none and cannot be opened
    // as an archive.
    WriteFile(truncated, whole.left(whole.size() / 2));

    struct Case {
        const char* name;
        QString archive;
        QStringList members;
        const char* count;  // nullptr: the number of members
        QString message;    // a part of the error
    } cases[] = {
        {"truncated archive", truncated, {"t1"}, nullptr, "is not a readable KLX archive"},
        {"missing file", dir.File("none.klx"), {"t1"}, nullptr, "is not a readable KLX archive"},
        {"missing member", good, {"nothere"}, nullptr, "has no member \"nothere\""},
        {"malformed XML", good, {"bad.xml"}, nullptr, "is not a valid table document"},
        {"a document cut at a line end", good, {"cut"}, nullptr, "is not a valid table document: The file ends before its closing tags."},
        {"bad hex in the second row", good, {"t1"}, nullptr, "breaks off at row 1"},
        {"a name with a control character", good, {"control"}, nullptr, "holds a control character"},
        {"a count that is not a number", good, {"t1"}, "two", "is not a number"},
    };
    for (const Case& c : cases) {
        auto i = KlxImport(c.archive, c.members);
        // Replaces the count that KlxImport derived from the members. The value "two" tests that
        // the text itself is checked.
        if (c.count) i->Options.SetValue("FILES_TO_IMPORT_COUNT", c.count);
        try {
            i->ImportData();
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << c.name << ": " << e.Message().toStdString();
        }
    }
    // Nothing of the broken document stayed, not even its good first row
    EXPECT_EQ(Query(dst->conn.get(), "select count(*) from BLOBS"), QStringList{"0"});
    EXPECT_EQ(Query(dst->conn.get(), "select count(*) from EMPTY_T"), QStringList{"0"});
    // A name with a quote is quoted, so it names its own table and nothing else
    auto i = KlxImport(good, {"quoted"});
    // The same archive still holds the broken members, yet importing just this one succeeds:
    // faults in members that were not asked for do not matter.
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    EXPECT_EQ(Query(dst->conn.get(), "select \"a b\" from \"it\"\"s\""), QStringList{"7"});
}

// A row the database rejects is treated differently from a damaged document: it is recorded as an
// error and the import goes on, with the rows around it kept.
TEST_F(EximFiles, KlxRowsTheServerRefusesAreRowErrorsAndTheOthersStay) {
    MakeDestination();
    const QString archive = dir.File("dup.klx");
    KLX_AddMember(archive, "t", TableDocument("ORDER ITEMS", {"ID:TYPE_NUMERIC", "NAME:TYPE_TEXT"},
                                              {{"0=1", "1=a"}, {"0=1", "1=again"}, {"0=2", "1=", "1ISNULL=1"}}));
    auto i = KlxImport(archive, {"t"});
    i->ImportData();
    ASSERT_EQ(i->Errors.Count(), 1);
    // The refused row is the second of the document, yet the line recorded for it is 0, so the
    // value does not give the row's place in the document.
    EXPECT_EQ(i->ErrorLines, std::vector<int64_t>{0});
    // ImportedRows counts the rows that were stored, ProcessedRows also the refused one: 2 of 3.
    EXPECT_EQ(i->ImportedRows, 2);
    EXPECT_EQ(i->ProcessedRows, 3);
    EXPECT_EQ(Query(dst->conn.get(), "select ID, NAME from \"ORDER ITEMS\" order by ID"), (QStringList{"1|a", "2|<null>"}));
}

// The line of `bytes` the byte at `offset` is on, from 1
qint64 LineAt(const QByteArray& bytes, qsizetype offset) { return bytes.left(offset).count("\r\n") + 1; }

// A document of BLOBS rows 1..n (ID, DATA as the bytes 00FF, TXT "t<id>")
QByteArray BlobRows(int n) {
    std::vector<QStringList> rows;
    for (int id = 1; id <= n; ++id) rows.push_back({QString("0=%1").arg(id), "1=00FF", QString("2=t%1").arg(id)});
    return TableDocument("BLOBS", {"ID:TYPE_NUMERIC", "DATA:TYPE_BLOB", "TXT:TYPE_TEXT"}, rows);
}

// The document is read as it is inflated, so its faults come to light after blocks of its rows
// were sent; the document's transaction takes them back, and the error names the line
TEST_F(EximFiles, KlxDocumentDamagedFarIntoItsRowsKeepsNothingAndNamesTheLine) {
    MakeDestination();
    // With 3000 rows, faults from row 2500 on come after the import has already sent several
    // blocks, which is the situation under test.
    const QByteArray good = BlobRows(3000);
    // Answers the offsets where a row's start tag begins and where its line ends. The closing
    // quote in the search text keeps a search for row 250 from finding row 2500.
    const auto rowLine = [&](int id) {
        const qsizetype at = good.indexOf(QString("<ROW 0=\"%1\" ").arg(id).toUtf8());
        return std::make_pair(at, good.indexOf("\r\n", at));
    };
    const QString archive = dir.File("damaged.klx");
    // A start tag whose value is not closed on its line, at row 2,500
    QByteArray broken = good;
    const auto [b0, b1] = rowLine(2500);
    const QByteArray brokenTag = "<ROW 0=\"2500\" 1=\"00FF>";
    // Just the tag is replaced; its indentation and line break stay, so the line numbers before
    // and after it do not move and LineAt can still work out the expected one.
    broken.replace(b0, b1 - b0, brokenTag);
    KLX_AddMember(archive, "tag", broken);
    // The document cut at the line end after row 2,600's end tag
    const qsizetype cutAt = good.lastIndexOf("\r\n", rowLine(2601).first) + 2;
    const QByteArray cut = good.left(cutAt);
    KLX_AddMember(archive, "cut", cut);
    // Hexadecimal that is not, at row 2,700
    QByteArray badHex = good;
    const auto [h0, h1] = rowLine(2700);
    // "G" is not a hexadecimal digit. Row 2700 is reported as row 2699, counted from 0, and the
    // column as 1, the position of DATA.
    badHex.replace(h0, h1 - h0, "<ROW 0=\"2700\" 1=\"00FG\" 2=\"t\">");
    KLX_AddMember(archive, "hex", badHex);
    // One end tag more than the document opened
    QByteArray extra = good;
    extra.append("</EXPORT>\r\n");
    KLX_AddMember(archive, "extra", extra);
    KLX_AddMember(archive, "whole", good);
    // The inflated bytes of a second copy damaged in the middle: the reader meets garbage, or
    // the checksum at the end does not match
    const QString crushed = dir.File("crushed.klx");
    KLX_AddMember(crushed, "whole", good);
    {
        QByteArray zip = ReadAll(crushed);
        ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
        // Numbers in a zip header are little-endian. Going through uchar keeps a byte above 127
        // from being extended as a negative number.
        const auto u16 = [&](int at) { return qsizetype(uchar(zip[at])) | qsizetype(uchar(zip[at + 1])) << 8; };
        // A local header has 30 fixed bytes, then the name and the extra field, whose lengths are
        // at 26 and 28; the compressed data follows. Its size is at 18 in four bytes, read here as
        // two halves.
        const qsizetype data = 30 + u16(26) + u16(28), size = u16(18) | u16(20) << 16;
        // Guards the offsets below: a header without a size would give 0, and from 1000 bytes on
        // the 64 changed bytes fit between four fifths of the data and its end.
        ASSERT_GT(size, 1000);
        // XOR with a value other than zero changes each of the 64 bytes for certain. Four fifths
        // of the way in leaves more than 2000 rows to be read first, which the check on
        // ProcessedRows relies on.
        for (qsizetype i = data + size * 4 / 5; i < data + size * 4 / 5 + 64; ++i) zip[i] = char(zip[i] ^ 0x5A);
        WriteFile(crushed, zip);
    }

    struct Case {
        const char* name;
        QString archive;
        const char* member;
        QString message;  // a part of the error
    } cases[] = {
        {"a tag broken at row 2,500", archive, "tag",
         QString("is not a valid table document: Line '%1' is not a well-formed tag line. (line %2); nothing of it was imported.")
             .arg(QString::fromUtf8(brokenTag)).arg(LineAt(broken, b0))},
        {"cut after row 2,600", archive, "cut",
         QString("is not a valid table document: The file ends before its closing tags. (line %1)").arg(LineAt(cut, cut.size()) - 1)},
        {"bad hex at row 2,700", archive, "hex", QString("breaks off at row 2699 (line %1): column 1").arg(LineAt(badHex, h0))},
        {"an end tag too many", archive, "extra", QString("(line %1); nothing of it was imported.").arg(LineAt(extra, extra.size()) - 1)},
        {"compressed data damaged", crushed, "whole", "; nothing of it was imported."},
    };
    for (const Case& c : cases) {
        auto i = KlxImport(c.archive, {c.member});
        try {
            i->ImportData();
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << c.name << ": " << e.Message().toStdString() << "\nexpected: " << c.message.toStdString();
            EXPECT_TRUE(e.Message().contains("\"" + QString(c.member) + "\" of \"" + c.archive + "\"")) << c.name;
        }
        // Blocks of the document had gone to the server before the fault was read
        EXPECT_GT(i->ProcessedRows, 2000) << c.name;
        // The cases share one table, so a row left behind by one of them would fail this check for
        // the next ones as well.
        EXPECT_EQ(Query(dst->conn.get(), "select count(*) from BLOBS"), QStringList{"0"}) << c.name;
    }
    // The undamaged document is imported from the same archive as a counter-check, so the failures
    // above are due to the damage and not to the size or layout of the document.
    auto i = KlxImport(archive, {"whole"});
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    // A comparison is 1 or 0 in SQLite, so a sum of 3000 means that it held for each row. Together
    // with the distinct count, the minimum and the maximum, this proves the IDs 1 to 3000 without
    // gaps or duplicates.
    EXPECT_EQ(Query(dst->conn.get(), "select count(*), count(distinct ID), min(ID), max(ID), sum(hex(DATA) = '00FF'), sum(TXT = 't' || ID) from BLOBS"),
              QStringList{"3000|3000|1|3000|3000|3000"});
}

// A document that is not UTF-8 is never read in another encoding: the error names the member, the
// archive and the line, nothing of the document stays (not even the rows sent before that line was
// read), the rows the table held before stay and the archive is left as it was
TEST_F(EximFiles, KlxDocumentThatIsNotUtf8IsAnErrorAndKeepsNothingOfIt) {
    MakeDestination();
    // A row from before the import, which the rollback of a failed document must not take along.
    Exec(dst->conn.get(), "insert into BLOBS (ID, TXT) values (0, 'before')");
    const QByteArray good = BlobRows(1500);
    // Latin-1 bytes: an "\xC4" in a column's name, an "\xE4" in a value of row 1,200
    QByteArray head = good;
    // C4 starts a two-byte sequence in UTF-8, but the "T" after it is no continuation byte, so the
    // text is invalid already in the column list, before the first row.
    head.replace("NAME=\"TXT\"", "NAME=\"T\xC4T\"");
    QByteArray row = good;
    // The literal is split after \xE4 because the digits of 1200 would otherwise be read as part
    // of the escape.
    row.replace("2=\"t1200\"", "2=\"t\xE4" "1200\"");
    // A document of the older format (no declaration), read whole
    const QByteArray older = "<EXPORT>\r\n<TABLE_METADATA NAME=\"BLOBS\">\r\n<COLUMNS>\r\n"
                             "<COLUMN NAME=\"ID\" TYPE=\"TYPE_NUMERIC\"/>\r\n<COLUMN NAME=\"TXT\" TYPE=\"TYPE_TEXT\"/>\r\n"
                             "</COLUMNS>\r\n</TABLE_METADATA>\r\n<TABLE_DATA>\r\n<ROWS>\r\n<ROW 0=\"5\" 1=\"five\"/>\r\n"
                             "<ROW 0=\"6\" 1=\"s\xE9" "chs\"/>\r\n</ROWS>\r\n</TABLE_DATA>\r\n</EXPORT>\r\n";
    const QString archive = dir.File("latin1.klx");
    KLX_AddMember(archive, "head", head);
    KLX_AddMember(archive, "row", row);
    KLX_AddMember(archive, "older", older);
    const QByteArray before = ReadAll(archive);
    const struct {
        const char* member;
        qint64 line;
        // -1 asks for nothing, since 0 is already above it; it is used where the fault may be met
        // before rows were sent. For row 1200 the limit 1000 proves that earlier rows had gone out
        // and were taken back.
        int processedAbove;  // rows read (and sent in blocks) before the line
    } cases[] = {
        {"head", LineAt(head, head.indexOf("NAME=\"T\xC4T\"")), -1},
        {"row", LineAt(row, row.indexOf("\xE4")), 1000},
        {"older", 11, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        auto i = KlxImport(archive, {c.member});
        try {
            i->ImportData();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString("The member \"%1\" of \"%2\" is not a valid table document: its text is not valid "
                                           "UTF-8 (line %3); nothing of it was imported.")
                                       .arg(c.member, archive)
                                       .arg(c.line));
        }
        EXPECT_GT(i->ProcessedRows, c.processedAbove);
        // The number of rows and the greatest text together show that the old row alone is left:
        // an imported "t1" would sort after "before", and "five" would too.
        EXPECT_EQ(Query(dst->conn.get(), "select count(*), max(TXT) from BLOBS"), QStringList{"1|before"});
    }
    EXPECT_EQ(ReadAll(archive), before);
}

// Rows of many blocks through export and import, equal one by one; a document in the older line
// format (no declaration) is still read
TEST_F(EximFiles, KlxOfManyRowsComesBackEqualAndTheOlderLineFormatIsRead) {
    // The new IDs start at 4 because SetUp inserted 1 to 3, which makes 25000 rows in total. Each
    // seventh name is NULL; the others contain <, >, & and quotes, which need escaping in XML, and
    // char(228), which takes two bytes in UTF-8.
    Exec(src->conn.get(),
         "with recursive n(i) as (select 4 union all select i + 1 from n where i < 25000) "
         "insert into \"ORDER ITEMS\" select i, case when i % 7 = 0 then null else 'name <' || i || '> & \"' || char(228) || '\"' end from n");
    const QString archive = dir.File("many.klx");
    auto e = MultiExport(xfKLX, {"ORDER ITEMS"});
    e->OutputFilename = archive;
    e->ExportData();
    TKLXArchiveReader reader(archive);
    QStringList members = reader.Members();
    // The catalogue is a member of the archive too, but it is not a table document and must not be
    // passed to the import.
    members.removeAll("meta.xml");
    ASSERT_EQ(members.size(), 1);
    MakeDestination();
    auto i = KlxImport(archive, members);
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    EXPECT_EQ(i->ImportedRows, 25000);
    const QString all = "select ID, NAME from \"ORDER ITEMS\" order by ID";
    const QStringList rows = Query(dst->conn.get(), all);
    // The size is checked separately because two empty lists would also compare equal in the next
    // line.
    EXPECT_EQ(rows.size(), 25000);
    EXPECT_EQ(rows, Query(src->conn.get(), all));

    const QString older = dir.File("older.klx");
    // Besides lacking the declaration, this form has columns without an ORDINAL and closes COLUMN
    // and ROW in the tag itself. The second row carries a NULL by its ISNULL mark.
    KLX_AddMember(older, "t", "<EXPORT>\r\n<TABLE_METADATA NAME=\"EMPTY_T\">\r\n<COLUMNS>\r\n<COLUMN NAME=\"ID\" TYPE=\"TYPE_NUMERIC\"/>\r\n"
                              "</COLUMNS>\r\n</TABLE_METADATA>\r\n<TABLE_DATA>\r\n<ROWS>\r\n<ROW 0=\"5\"/>\r\n<ROW 0=\"\" 0ISNULL=\"1\"/>\r\n"
                              "</ROWS>\r\n</TABLE_DATA>\r\n</EXPORT>\r\n");
    auto o = KlxImport(older, {"t"});
    o->ImportData();
    EXPECT_TRUE(o->Errors.IsEmpty()) << o->Errors.Text().toStdString();
    // SQLite sorts NULL before numbers, so the row inserted second comes first.
    EXPECT_EQ(Query(dst->conn.get(), "select ID from EMPTY_T order by ID"), (QStringList{"<null>", "5"}));
}

// ------------------------------------------------------------------------------- CSV import

class CsvImport : public EximFiles {
protected:
    // The target table is fixed as T, which a test creates with the columns it needs. `columns` is
    // the number of fields in a line of the file, and entry k of the map names the table column
    // for field k, counted from 0.
    std::unique_ptr<TImportData> Import(const QString& file, int columns, const QStringList& map) {
        std::unique_ptr<TImportData> i(CreateImportObject(dst->conn.get(), ifCSV));
        i->FileName = file;
        i->Options.SetValue("TABLE", "T");
        i->Options.SetValue("COLCOUNT", QString::number(columns));
        for (int k = 0; k < map.size(); ++k) i->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), map[k]);
        return i;
    }
};

TEST_F(CsvImport, ReadsQuotedLineBreaksNullFormsFixedDatesAndABom) {
    MakeDestination();
    Exec(dst->conn.get(), "create table T (N integer, S varchar(40), D date, TM time, TS timestamp, SKIPPED integer)");
    const QString file = dir.File("in.csv");
    // The bytes EF BB BF are the UTF-8 byte order mark; left in place, they would become part of
    // the first number. The first record spans two lines, times are given with milliseconds after
    // a colon and without, and the last line ends with a bare \n.
    WriteFile(file, "\xEF\xBB\xBF" "1,\"two\r\nlines, \"\"quoted\"\"\",08/21/2002,14:05:09:250,08/21/2002 14:05:09:250,9\r\n"
                    ",,,,,9\r\n"
                    "NULL,NULL,NULL,NULL,NULL,9\r\n"
                    "4,\"NULL\",2002-08-22,01:02:03,2002-08-22 01:02:03,9\n");
    // The sixth field is part of each record and so counts in the 6, but its map entry tells the
    // import to leave it out.
    auto i = Import(file, 6, {"N", "S", "D", "TM", "TS", "<don't import>"});
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    EXPECT_EQ(i->ImportedRows, 4);
    EXPECT_TRUE(i->ResultNote.isEmpty());
    const QStringList rows = Query(dst->conn.get(), "select N, S, D, TM, TS from T order by rowid");
    ASSERT_EQ(rows.size(), 4);
    // Compares just the beginning up to the seconds, so the test does not depend on how the
    // fraction of a second is stored or shown.
    EXPECT_TRUE(rows[0].startsWith("1|two\r\nlines, \"quoted\"|2002-08-21|14:05:09")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains("2002-08-21 14:05:09")) << rows[0].toStdString();
    EXPECT_EQ(rows[1], "<null>||<null>|<null>|<null>");  // empty: NULL for numbers and dates, "" for text
    EXPECT_EQ(rows[2], "<null>|<null>|<null>|<null>|<null>");
    EXPECT_TRUE(rows[3].startsWith("4|<null>|2002-08-22")) << rows[3].toStdString();  // NULL text wins over quotes
    // The error file is made only when there is something to put into it, so a clean import leaves
    // none beside the source.
    EXPECT_FALSE(QFile::exists(dir.File("in.err.csv")));
}

TEST_F(CsvImport, BrokenLinesGoToTheErrorFilesAndTheRestIsImported) {
    MakeDestination();
    Exec(dst->conn.get(), "create table T (A integer, B varchar(20))");
    const QString file = dir.File("data.csv");
    const QByteArray tooFew = "2";
    // C3 announces a second byte in UTF-8, but 28 is an ordinary "(", so the line cannot be
    // decoded.
    const QByteArray badUtf8 = "3,\"caf\xC3\x28\"";
    // With the quote left open, the following line "6,x" becomes part of this record up to the end
    // of the file. It is therefore neither imported nor counted as a record of its own.
    const QByteArray unterminated = "5,\"never closed\r\n6,x";
    WriteFile(file, "A,B\r\n1,\"one\"\r\n" + tooFew + "\r\n" + badUtf8 + "\r\n4,\"four\"\r\n" + unterminated + "\r\n");
    auto i = Import(file, 2, {"A", "B"});
    i->Options.SetValue("SKIP_FIRST_ROW", "1");
    i->ImportData();
    EXPECT_EQ(Query(dst->conn.get(), "select A, B from T order by A"), (QStringList{"1|one", "4|four"}));
    EXPECT_EQ(i->ImportedRows, 2);
    // Two imported and three failed records; the skipped header is not counted.
    EXPECT_EQ(i->ProcessedRows, 5);
    ASSERT_EQ(i->Errors.Count(), 3);
    EXPECT_EQ(i->ErrorLines, (std::vector<int64_t>{2, 3, 5}));  // counted from 0, the header included
    EXPECT_TRUE(i->Errors[0].contains("value of column 2 is missing")) << i->Errors[0].toStdString();
    EXPECT_TRUE(i->Errors[1].contains("not valid UTF-8")) << i->Errors[1].toStdString();
    EXPECT_TRUE(i->Errors[2].contains("begins in line 6 has no closing quote")) << i->Errors[2].toStdString();
    // The failed records exactly as they were, and their errors
    EXPECT_EQ(ReadAll(dir.File("data.err.csv")), tooFew + "\r\n" + badUtf8 + "\r\n" + unterminated + "\r\n");
    TtvXMLFile errors;
    errors.LoadFromFile(dir.File("data.err.xml"));
    TtvXMLNode* root = errors.NodeByTagname("IMPORT_ERRORS");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetNodeCount(), 3);
    EXPECT_EQ(root->GetNode(0)->TagName(), "ERROR");
    // ERROR_NR counts the errors from 1, while LINE_NR repeats the value from ErrorLines, counted
    // from 0.
    EXPECT_EQ(root->GetNode(0)->AttributeByName("ERROR_NR")->Value(), "1");
    EXPECT_EQ(root->GetNode(0)->AttributeByName("LINE_NR")->Value(), "2");
    EXPECT_EQ(root->GetNode(2)->AttributeByName("ERROR_NR")->Value(), "3");
    EXPECT_EQ(root->GetNode(2)->AttributeByName("MESSAGE")->Value(), i->Errors[2]);
    EXPECT_EQ(i->ResultNote, QStringLiteral("3 lines could not be imported and have been saved to \"%1\", error messages "
                                            "have been saved to \"%2\".")
                                 .arg(dir.File("data.err.csv"), dir.File("data.err.xml")));
    QByteArray lint;
    // The messages are put into attributes, and an outside parser confirms that the file as a
    // whole is well-formed XML.
    EXPECT_EQ(RunTool("xmllint", {"--noout", dir.File("data.err.xml")}, &lint), 0) << lint.toStdString();
}

TEST_F(CsvImport, TheFirstDataLineWithSkipFirstRowIsLineOne) {
    MakeDestination();
    Exec(dst->conn.get(), "create table T (A integer, B varchar(20))");
    const QString file = dir.File("one.csv");
    WriteFile(file, "A,B\r\nx\r\n");
    auto i = Import(file, 2, {"A", "B"});
    i->Options.SetValue("SKIP_FIRST_ROW", "1");
    i->ImportData();
    ASSERT_EQ(i->ErrorLines, std::vector<int64_t>{1});
}

// The messages name lines as an editor shows them, from 1; a quoted value that spans lines counts
// each of them, so the lines after it keep their numbers. ErrorLines stay counted from 0.
TEST_F(CsvImport, MessagesCountLinesFromOneAsAnEditorShowsThem) {
    MakeDestination();
    Exec(dst->conn.get(), "create table T (A integer, B varchar(20))");
    const struct {
        const char* name;
        QByteArray text;
        QStringList messages;
        std::vector<int64_t> lines;
        int imported;
    } cases[] = {
        {"bad UTF-8 on line 1", "1,caf\xC3\x28\r\n2,b\r\n", {"Line 1 is not valid UTF-8 text."}, {0}, 1},
        {"bad UTF-8 on line 3", "1,a\r\n2,b\r\n3,caf\xC3\x28\r\n", {"Line 3 is not valid UTF-8 text."}, {2}, 2},
        {"a wrong field count", "1,a\r\n2\r\n3,c\r\n", {"Line 2 has 1 value; the value of column 2 is missing."}, {1}, 2},
        {"lines after quoted values of two and three lines",
         "1,\"two\r\nlines\"\r\n2,\"three\r\nmore\r\nlines\"\r\n3\r\n4,caf\xC3\x28\r\n5,e\n",
         {"Line 6 has 1 value; the value of column 2 is missing.", "Line 7 is not valid UTF-8 text."}, {5, 6}, 3},
        {"a record of two lines with too few values", "1,a\r\n\"x\r\ny\"\r\n",
         {"The record in lines 2 to 3 has 1 value; the value of column 2 is missing."}, {1}, 1},
        {"bad UTF-8 on the second line of a quoted value", "1,\"a\r\nb\xC3\x28\"\r\n2,c\r\n",
         {"Line 2 is not valid UTF-8 text."}, {0}, 1},
        {"a quoted value never closed", "1,a\r\n2,\"open\r\nstill\r\n",
         {"The quoted value that begins in line 2 has no closing quote."}, {1}, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case, so that neither the source nor the error files written beside
        // it mix with those of another case. The table does keep the rows of earlier cases, which
        // is why the counter of the import is checked and not the table.
        const QString file = dir.File(QStringLiteral("lines%1.csv").arg(++n));
        WriteFile(file, c.text);
        auto i = Import(file, 2, {"A", "B"});
        i->ImportData();
        EXPECT_EQ(i->Errors.Lines(), c.messages);
        EXPECT_EQ(i->ErrorLines, c.lines);
        EXPECT_EQ(i->ImportedRows, c.imported);
    }
}

TEST_F(CsvImport, BadOptionsAndAMissingFileRaiseBeforeAnyRow) {
    MakeDestination();
    Exec(dst->conn.get(), "create table T (A integer)");
    const QString file = dir.File("a.csv");
    WriteFile(file, "1\r\n");
    struct Case {
        const char* name;
        QString file;
        const char* count;
        QString message;
    } cases[] = {
        {"COLCOUNT not a number", file, "x", "The column count \"x\" of the import is not a number."},
        {"missing file", dir.File("none.csv"), "1", "Cannot open the file"},
        {"no column mapped", file, "0", "No column of the file is mapped to a column of the table."},
    };
    for (const Case& c : cases) {
        // Built with a valid count and map first; the case then replaces the count. With "0" the
        // entry COLMAP0 is still there but lies outside the count, so no column is mapped.
        auto i = Import(c.file, 1, {"A"});
        i->Options.SetValue("COLCOUNT", c.count);
        try {
            i->ImportData();
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(c.message)) << c.name << ": " << e.Message().toStdString();
        }
    }
    // The file's single line "1" would be a valid row, so an empty table shows that the options
    // were checked before any data was stored.
    EXPECT_EQ(Query(dst->conn.get(), "select count(*) from T"), QStringList{"0"});
}

}  // namespace
