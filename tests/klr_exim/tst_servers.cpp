// Round trips through the export/import library on the Firebird 3 and MariaDB test servers:
// tables of every common type with a NULL in every column, quotes, delimiters, CR LF, non-ASCII
// text and a 10 MB BLOB, exported to KLX and CSV and imported into a second database; also
// under a comma-decimal default locale, and from Firebird to MariaDB. INSERT scripts of such a
// table are run by the servers' own clients (isql-fb, mariadb) into a second database.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QProcess>

#include <memory>

#include "KlrEximSchema.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uExportData.h"
#include "uImportData.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uIBSDatabase.h"
#include "uKLR_Statement.h"
#include "uKLXArchive.h"

// Tests fill a source database, run an export object that writes a temporary file, run an import
// object that reads it into a second database, and compare the two databases as lists of text
// rows. ScratchDb owns the connection and the schema that the export objects take. Dump reads a
// table in a transaction of its own and passes its values through Canonical, so equal lists mean
// equal data in the forms Canonical keeps. A KLX import depends on the finished export: ExportData
// leaves the archive member's name in the Relations entries, and these names become the
// IMPORT_FILE options. The parameterized tests run once per server.
KLR_FB_TEST_PROGRAM();

using klrtest::Env;
using klrtest::Server;
using klrtest::TEximSchema;

namespace {

// Counts the databases made by this process. Together with the process id it keeps the names of a
// source and its destination apart, for example exim_4711_1 and exim_4711_2.
int g_serial = 0;

// One scratch database on a test server, dropped at the end
class ScratchDb {
public:
    // Leaves conn connected to a new, empty database. On Firebird that is a file of its own; on
    // MariaDB it has to be created by name over another connection first.
    ScratchDb(Server server) : m_server(server) {
        const QString tag = QStringLiteral("exim_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_serial);
        if (server == Server::Firebird) {
            m_file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(tag + ".fdb");
            // Process ids are reused, so a run that was killed before its destructor may have left
            // a file of this very name, and creating the database over it would fail.
            QFile::remove(m_file);
            conn = klrfbtest::NewServerConnection(ctFirebird, m_file);
            klrfbtest::CreateDatabaseAndConnect(conn.get(), m_file);
        } else {
            m_name = QStringLiteral("klrtest_") + tag;
            // This connection names no database because the one wanted does not exist yet. It
            // lasts until the end of the block, while conn is opened on the new database for the
            // tests.
            std::unique_ptr<TKLR_Connection> admin(NewMySQL(QString()));
            admin->Connect();
            // The four-byte character set is needed for the emoji in kNonAscii, which MariaDB's
            // three-byte utf8 cannot store.
            admin->ExecuteDirect(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(m_name));
            conn.reset(NewMySQL(m_name));
            conn->Connect();
        }
    }
    // The database is dropped through conn itself, so whatever uses conn must be gone by now.
    // Tests get this by declaring their export and import objects after the ScratchDb, since
    // locals are destroyed in reverse order. Exceptions are swallowed because one leaving a
    // destructor would end the whole test program.
    ~ScratchDb() {
        if (schema) FreeObject(schema);
        try {
            if (m_server == Server::Firebird) {
                conn->DropDatabase();
            } else {
                conn->ExecuteDirect(QStringLiteral("DROP DATABASE ") + m_name);
            }
        } catch (...) {
        }
    }
    // Answers a connection that is set up but not yet opened, and the caller owns it. An empty
    // database name gives a login to the server alone, as the constructor needs for CREATE
    // DATABASE.
    static TKLR_Connection* NewMySQL(const QString& database) {
        TKLR_Connection* c = KLR_GetConnection(ctMySQL);
        c->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
        c->SetUserName(Env("KLR_TEST_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->SetDatabaseName(database);
        c->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
        return c;
    }
    // Runs one statement in a transaction of its own and commits it. The commit matters for DDL on
    // Firebird, where a new table can be used by other statements only after its transaction has
    // committed. The statement is declared after the transaction, so it is destroyed first.
    void Exec(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
        s->SetTransaction(t.get());
        t->StartTransaction();
        s->GetSQL().SetText(sql);
        s->Execute();
        t->Commit();
    }
    bool IsFirebird() const { return m_server == Server::Firebird; }
    QString FileName() const { return m_file; }
    QString DatabaseName() const { return m_name; }

    std::unique_ptr<TKLR_Connection> conn;
    // Owned here and freed by the destructor. It stays null until Fill, KlxExportTable or a test
    // sets it, and it should be set once per database, because an assignment does not free an
    // earlier schema.
    TEximSchema* schema = nullptr;

private:
    Server m_server;
    QString m_file, m_name;
};

// The value forms both servers share, so one server's rows compare with the other's
QString Canonical(TKLR_Cursor* q, int i) {
    // NULL gets a word of its own so that it cannot be taken for an empty string, which comes out
    // as nothing after the equals sign.
    if (q->FieldIsNull(i)) return QStringLiteral("<null>");
    const TFieldType t = q->GetFieldType(i);
    // Decimals are read as text because a double would lose digits: 12345678901234.5678 has 18 of
    // them, and at 15 digits it would read 12345678901234.6.
    if (t == ftBCD || t == ftFMTBcd || t == ftFixedChar || t == ftString) return q->GetFieldAsString(i);
    const QVariant v = q->GetFieldAsVariant(i);
    switch (v.typeId()) {
    // Size and hash stand for the bytes, so a row with a 10 MB BLOB stays short enough to compare
    // and to print when a test fails.
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return QStringLiteral("bytes %1 %2").arg(b.size()).arg(QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()));
    }
    // Stops at milliseconds, so a finer fraction does not show in a dump. The test of the
    // fractions therefore compares text cast by the server instead.
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    // Fifteen significant digits are what a double keeps for certain, so noise in the last bits
    // does not make two equal values differ.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    // MariaDB's BOOLEAN is a TINYINT that holds 1 or 0, so a Firebird true takes the same form.
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

// Every row of a table ordered by its first column; the columns named in `skip` are left out
QStringList Dump(TKLR_Connection* c, const QString& table, const QStringList& skip = {}) {
    // The new transaction sees what others have committed, so an import must have committed its
    // rows before they can appear here.
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    t->StartTransaction();
    // The name goes into the statement as it stands. Callers can thus pass a quoted name such as
    // "Order Lines", or a whole subselect with an alias. Ordering by the first column makes two
    // dumps comparable row by row.
    q->GetSQL().SetText(QStringLiteral("select * from %1 order by 1").arg(table));
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next()) {
        QStringList values;
        // Column names are put in upper case because Firebird folds unquoted names and MariaDB
        // keeps them as written. A finished row reads like ID=1 | NOTE=lower.
        for (int i = 0; i < q->GetFieldCount(); ++i)
            if (!skip.contains(q->GetFieldName(i), Qt::CaseInsensitive)) values << q->GetFieldName(i).toUpper() + "=" + Canonical(q.get(), i);
        rows << values.join(QStringLiteral(" | "));
    }
    q->Close();
    t->Commit();
    return rows;
}

// One table of `db` exported alone to the archive `archive` (the fake schema names it); answers
// its member's name
QString KlxExportTable(ScratchDb& db, const QString& table, const QString& archive) {
    // The database must not have a schema yet, because this one replaces the pointer without
    // freeing it. The destructor of ScratchDb frees the new one.
    db.schema = new TEximSchema;
    db.schema->Catalog.tables = {{table, false, {}}};
    std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(db.conn.get(), db.schema, xfKLX, emMultipleRelations));
    e->Relations.Add(table);
    e->OutputFilename = archive;
    e->ExportData();
    // Read after ExportData, when the entry carries the member's name behind an equals sign. The
    // part after the last one is taken, and this is what IMPORT_FILE expects.
    return e->Relations[0].section('=', -1);
}

// Holds the characters a text format has to quote or escape: the double quote, both column
// delimiters used in the CSV tests, a tab and a real line break.
const QString kAwkward = QString::fromUtf8("quote \" , ; tab\t CR LF\r\n end");
// Covers UTF-8 sequences of two bytes (ü), three (東) and four (😀). The last one is also a
// surrogate pair in a QString, so code that counts UTF-16 units as characters would show up.
const QString kNonAscii = QString::fromUtf8("Grüße àéü 東京 😀");

// The content is computed and not random, so calls give the same bytes and the same hash. The
// pattern repeats after 2048 bytes and contains all 256 byte values. The size, 10 * 1024 * 1024 =
// 10485760, is the number the KLX round trip looks for in its dump.
QByteArray BigBlob() {
    QByteArray b(10 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < b.size(); ++i) b[i] = char((i * 7919) >> 3);
    // The zero byte at the start would end a C string at length 0, and 0xFF can never occur in
    // valid UTF-8, so treating the BLOB as text damages it at once.
    b[0] = 0;
    b[1] = char(0xFF);
    return b;
}

// The tables of a server: every common type, the MariaDB extras on MariaDB
QStringList TableDDL(bool firebird) {
    // The first fourteen columns have the same names and order on both servers. Fill relies on
    // this: its parameters 0 to 13 mean the same column on either one.
    if (firebird)
        return {"create table ALLTYPES (ID integer not null primary key, SI smallint, I integer, BI bigint, NU numeric(18,4), "
                "DB double precision, D date, T time, TS timestamp, B boolean, C char(10), V varchar(100), "
                "TXT blob sub_type text, BL blob)",
                "create table EMPTY_T (ID integer)", "create table OTHER (ID integer, V varchar(20))"};
    // The (3) is needed because MariaDB keeps no fraction of a second by default. TS is declared
    // null default null because a plain TIMESTAMP column can turn a NULL into the current time,
    // and row 2 would then not be NULL in every column.
    return {"create table ALLTYPES (ID integer not null primary key, SI smallint, I integer, BI bigint, NU numeric(18,4), "
            "DB double, D date, T time(3), TS timestamp(3) null default null, B boolean, C char(10), V varchar(100), "
            "TXT text, BL blob, TI tinyint, DE decimal(10,2), DT3 datetime(3), LB longblob) character set utf8mb4",
            "create table EMPTY_T (ID integer)", "create table OTHER (ID integer, V varchar(20))"};
}

// Meant for a new database, once: it creates the tables, writes three rows to ALLTYPES and two to
// OTHER, leaves EMPTY_T empty and sets the schema that a KLX export needs. The tables are
// committed by Exec before the insert is prepared against them.
void Fill(ScratchDb& db) {
    for (const QString& ddl : TableDDL(db.IsFirebird())) db.Exec(ddl);
    const bool fb = db.IsFirebird();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(db.conn.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(db.conn.get()));
    s->SetTransaction(t.get());
    t->StartTransaction();
    QString sql = "insert into ALLTYPES (ID, SI, I, BI, NU, DB, D, T, TS, B, C, V, TXT, BL";
    sql += fb ? ") values (:ID, :SI, :I, :BI, :NU, :DB, :D, :T, :TS, :B, :C, :V, :TXT, :BL)"
              : ", TI, DE, DT3, LB) values (:ID, :SI, :I, :BI, :NU, :DB, :D, :T, :TS, :B, :C, :V, :TXT, :BL, :TI, :DE, :DT3, :LB)";
    s->GetSQL().SetText(sql);
    s->Prepare();
    // 14 parameters on Firebird and 18 on MariaDB, so the loop that sets NULL covers the
    // additional columns without naming them.
    const int n = s->GetParamCount();
    const QDateTime stamp(QDate(2002, 8, 21), QTime(14, 5, 9, 250));
    // 1: a value in every column; 2: NULL in every column but the key; 3: the big BLOB
    for (int row = 1; row <= 3; ++row) {
        // Parameters keep their values between executions. Without this reset, row 2 would be
        // written with the values of row 1 and not with NULLs. The key at index 0 is left out
        // because it is set right after.
        for (int i = 1; i < n; ++i) s->SetParamNull(i);
        s->SetParamAsVariant(0, row);
        if (row == 2) {
            s->Execute();
            continue;
        }
        // The integers sit at the edges of their types: -32768 is the lowest SMALLINT, 2147483647
        // the highest INTEGER and 9223372036854775807 the highest BIGINT.
        s->SetParamAsVariant(1, row == 1 ? -32768 : 7);
        s->SetParamAsVariant(2, 2147483647);
        s->SetParamAsVariant(3, qlonglong(9223372036854775807LL));
        // Passed as text because the 18 digits do not fit a double. As a number, the value would
        // be rounded before it ever reached the server.
        s->SetParamAsString(4, "12345678901234.5678");
        s->SetParamAsVariant(5, 3.25);
        s->SetParamAsVariant(6, stamp.date());
        s->SetParamAsVariant(7, stamp.time());
        s->SetParamAsVariant(8, stamp);
        s->SetParamAsVariant(9, fb ? QVariant(true) : QVariant(1));
        s->SetParamAsString(10, "ab");
        s->SetParamAsString(11, row == 1 ? kAwkward : kNonAscii);
        s->SetParamAsString(12, kAwkward + kNonAscii);
        // MariaDB's BLOB holds 64 kB: its big BLOB goes to the LONGBLOB column
        s->SetParamBlobData(s->GetParamName(13), row == 1 ? QByteArray("\x00\xFF\x01", 3) : fb ? BigBlob() : QByteArray(65535, 'b'));
        // -128 is the lowest TINYINT. In row 1 the LONGBLOB is given an empty value, not NULL, to
        // set it apart from the NULL of row 2, and row 3 carries the 10 MB.
        if (!fb) {
            s->SetParamAsVariant(14, -128);
            s->SetParamAsString(15, "-12345678.91");
            s->SetParamAsVariant(16, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
            s->SetParamBlobData(s->GetParamName(17), row == 1 ? QByteArray("") : BigBlob());
        }
        s->Execute();
    }
    t->Commit();
    db.Exec("insert into OTHER (ID, V) values (1, 'o1')");
    db.Exec("insert into OTHER (ID, V) values (2, NULL)");
    // Lists the tables by name for the export. It is not set by MakeTables, as the destinations
    // are only imported into.
    db.schema = new TEximSchema;
    db.schema->Catalog.tables = {{"ALLTYPES", false, {}}, {"EMPTY_T", false, {}}, {"OTHER", false, {}}};
}

// Makes the tables of `source` empty in a new database
void MakeTables(ScratchDb& db) {
    for (const QString& ddl : TableDDL(db.IsFirebird())) db.Exec(ddl);
}

// The parameter is the server under test. GoogleTest makes a new fixture for each test, so the
// directory is new too, while the passes of a loop inside one test write over the same file names.
class EximServers : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(GetParam());
        // A QLocale made without arguments is a copy of the current default, which the tests then
        // change for the whole process.
        before = QLocale();
    }
    // Runs after the test body has ended, also when an ASSERT left it early. The export and import
    // objects, which are locals of the body, are therefore gone before the libraries are
    // finalized.
    void TearDown() override {
        QLocale::setDefault(before);
        FinalizeExportDLL();
        FinalizeImportDLL();
    }
    // The source needs its schema, so Fill comes first, and the destination needs the tables, so
    // MakeTables does too. The export object stays alive during the import because its Relations
    // hold the names of the archive's members.
    void KlxRoundTrip(ScratchDb& source, ScratchDb& dest, const QStringList& tables) {
        const QString archive = dir.File("rt.klx");
        std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(source.conn.get(), source.schema, xfKLX, emMultipleRelations));
        for (const QString& t : tables) e->Relations.Add(t);
        e->OutputFilename = archive;
        e->ExportData();
        std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifKLX));
        i->Options.SetValue("FILENAME", archive);
        // The importer is told how many documents to read and then their names, counted from zero:
        // three tables give a count of 3 and IMPORT_FILE0 to IMPORT_FILE2.
        i->Options.SetValue("FILES_TO_IMPORT_COUNT", QString::number(tables.size()));
        for (int k = 0; k < tables.size(); ++k)
            i->Options.SetValue(QStringLiteral("IMPORT_FILE%1").arg(k), e->Relations[k].section('=', -1));
        i->ImportData();
        EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    }
    QLocale before;
    klrtest::TempDir dir;
};

TEST_P(EximServers, KlxRoundTripKeepsEveryColumnOfThreeTablesTheSecondEmpty) {
    for (bool commaLocale : {false, true}) {
        SCOPED_TRACE(commaLocale ? "comma-decimal locale" : "default locale");
        // The German locale writes 3.25 as 3,25. A conversion anywhere on the way that followed
        // the default locale would change the number or fail to read it back.
        QLocale::setDefault(commaLocale ? QLocale(QLocale::German, QLocale::Germany) : before);
        ScratchDb source(GetParam()), dest(GetParam());
        Fill(source);
        MakeTables(dest);
        KlxRoundTrip(source, dest, {"ALLTYPES", "EMPTY_T", "OTHER"});
        // The source is checked by itself before the comparison, since two dumps that were both
        // empty or both damaged in the same way would also be equal.
        const QStringList rows = Dump(source.conn.get(), "ALLTYPES");
        ASSERT_EQ(rows.size(), 3);
        EXPECT_TRUE(rows[0].contains("V=" + kAwkward)) << rows[0].toStdString();
        // The big BLOB is in BL on Firebird but in LB on MariaDB, where a BLOB column ends at
        // 65535 bytes.
        EXPECT_TRUE(rows[2].contains(source.IsFirebird() ? "BL=bytes 10485760" : "LB=bytes 10485760")) << rows[2].left(300).toStdString();
        EXPECT_EQ(Dump(dest.conn.get(), "ALLTYPES"), rows);
        EXPECT_EQ(Dump(dest.conn.get(), "EMPTY_T"), QStringList());
        EXPECT_EQ(Dump(dest.conn.get(), "OTHER"), Dump(source.conn.get(), "OTHER"));
    }
}

TEST_P(EximServers, CsvRoundTripKeepsEveryColumnButTheBlobOnes) {
    // Dates in the export's fixed forms and in the system's date format (timestamps with their
    // milliseconds, no zone, dates without a time): both read back unchanged
    for (int round = 0; round < 4; ++round) {
        // The four rounds combine both settings: 0 is the point locale with fixed dates, 1 the
        // comma locale with fixed dates, 2 and 3 the same locales with the system's date format.
        const bool commaLocale = round % 2 == 1;
        const bool localeDates = round >= 2;
        SCOPED_TRACE(commaLocale ? "comma-decimal locale" : "default locale");
        SCOPED_TRACE(localeDates ? "system date format" : "fixed date format");
        QLocale::setDefault(commaLocale ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        ScratchDb source(GetParam()), dest(GetParam());
        Fill(source);
        MakeTables(dest);
        const QString file = dir.File("rt.csv");
        std::unique_ptr<TExportData> e(CreateExportResultsetObject(source.conn.get(), nullptr, "select * from ALLTYPES order by ID",
                                                                  nullptr, xfCSV));
        const QStringList columns = source.IsFirebird()
                                        ? QStringList{"ID", "SI", "I", "BI", "NU", "DB", "D", "T", "TS", "B", "C", "V", "TXT", "BL"}
                                        : QStringList{"ID", "SI", "I", "BI", "NU", "DB", "D", "T", "TS", "B", "C", "V", "TXT",
                                                      "BL", "TI", "DE", "DT3", "LB"};
        for (const QString& c : columns) e->Columns.Add(c);
        e->OutputFilename = file;
        // The header line written here is the one SKIP_FIRST_ROW passes over in the import. The
        // two have to be set together, or the column names would be read as a row of data.
        e->HeaderIncluded = true;
        // The semicolon also occurs inside kAwkward, so the row is split in the right places only
        // if the text is quoted on the way out and the quotes are respected on the way in.
        e->Options.SetValue("COLUMN_DELIMITER", ";");
        if (localeDates) e->Options.SetValue("DATEFORMAT_USEWINDOWS", "1");
        e->ExportData();
        {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(written.readAll());
            // A time zone name would show that timestamps were written with their zone. The next
            // check accepts the fraction of 14:05:09.250 in either form, after a point or after a
            // colon.
            EXPECT_FALSE(text.contains(QLatin1String("UTC"))) << text.left(400).toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("09.250")) || text.contains(QLatin1String("09:250"))) << text.left(400).toStdString();
        }
        // These columns are mapped to the entry that leaves them out, so they stay NULL in the
        // destination. Both dumps have to skip them, or the rows could not be equal. LB matches
        // nothing on Firebird, which does no harm.
        const QStringList blobs{"TXT", "BL", "LB"};
        std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifCSV));
        i->FileName = file;
        i->Options.SetValue("COLUMN_DELIMITER", ";");
        i->Options.SetValue("TEXT_DELIMITER", "\"");
        i->Options.SetValue("SKIP_FIRST_ROW", "1");
        i->Options.SetValue("TABLE", "ALLTYPES");
        i->Options.SetValue("COLCOUNT", QString::number(columns.size()));
        for (int k = 0; k < columns.size(); ++k)
            i->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), blobs.contains(columns[k]) ? "<don't import>" : columns[k]);
        i->ImportData();
        EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
        // Counts the data rows; the skipped header is not among them.
        EXPECT_EQ(i->ImportedRows, 3);
        EXPECT_EQ(Dump(dest.conn.get(), "ALLTYPES", blobs), Dump(source.conn.get(), "ALLTYPES", blobs));
    }
}

// Firebird keeps a second's fraction to 1/10000: the export writes every digit of it, in the fixed
// forms and in the system's date format, and the import gives the server all of them back
TEST_P(EximServers, CsvKeepsEveryDigitOfTheFractionTheServerKeeps) {
    // Firebird keeps four digits of a second's fraction, MariaDB's DATETIME(6) six
    const bool fb = GetParam() == Server::Firebird;
    for (bool localeDates : {false, true}) {
        SCOPED_TRACE(localeDates ? "system date format" : "fixed date format");
        // Fixed, and not taken from the machine, because the expected lines below spell out the
        // date and the 12-hour clock of this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ScratchDb source(GetParam()), dest(GetParam());
        for (ScratchDb* db : {&source, &dest})
            db->Exec(fb ? "create table FRACTIONS (ID integer not null primary key, TS timestamp, T time)"
                        : "create table FRACTIONS (ID integer not null primary key, TS datetime(6))");
        // Row 1 uses all the digits the server keeps. Row 2 has a fraction of 0.0003, less than a
        // millisecond, which a QTime would turn into zero. Row 3 has nothing beyond milliseconds,
        // to show how short a fraction is written.
        if (fb) {
            source.Exec("insert into FRACTIONS values (1, '2002-08-21 14:05:09.2507', '14:05:09.2507')");
            source.Exec("insert into FRACTIONS values (2, '2002-08-21 14:05:09.0003', '00:00:00.0001')");
            source.Exec("insert into FRACTIONS values (3, '2002-08-21 14:05:09.2500', '14:05:09')");
        } else {
            source.Exec("insert into FRACTIONS values (1, '2002-08-21 14:05:09.250712')");
            source.Exec("insert into FRACTIONS values (2, '2002-08-21 14:05:09.000300')");
            source.Exec("insert into FRACTIONS values (3, '2002-08-21 14:05:09.250000')");
        }
        const QStringList columns = fb ? QStringList{"ID", "TS", "T"} : QStringList{"ID", "TS"};
        const QString file = dir.File("fractions.csv");
        std::unique_ptr<TExportData> e(CreateExportResultsetObject(source.conn.get(), nullptr, "select * from FRACTIONS order by ID",
                                                                  nullptr, xfCSV));
        for (const QString& c : columns) e->Columns.Add(c);
        e->OutputFilename = file;
        if (localeDates) e->Options.SetValue("DATEFORMAT_USEWINDOWS", "1");
        e->ExportData();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The last line ends in a line break too, so the split gives an empty part at the end,
        // which is dropped. No column here holds text, so a line break always ends a row.
        const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        written.close();
        ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
        // The fixed forms, and the system's (here the 12-hour clock of the United States)
        QStringList want;
        // Trailing zeros are cut, but never below three digits: .250712 keeps six, .000300 becomes
        // 0003, .250000 becomes 250, and a time without a fraction gets 000. The fixed form puts a
        // colon before the fraction, the system's form a point.
        if (fb)
            want = localeDates ? QStringList{"1,8/21/2002 2:05:09.2507 PM,2:05:09.2507 PM",
                                             "2,8/21/2002 2:05:09.0003 PM,12:00:00.0001 AM",
                                             "3,8/21/2002 2:05:09.250 PM,2:05:09.000 PM"}
                               : QStringList{"1,08/21/2002 14:05:09:2507,14:05:09:2507",
                                             "2,08/21/2002 14:05:09:0003,00:00:00:0001",
                                             "3,08/21/2002 14:05:09:250,14:05:09:000"};
        else
            want = localeDates ? QStringList{"1,8/21/2002 2:05:09.250712 PM", "2,8/21/2002 2:05:09.0003 PM",
                                             "3,8/21/2002 2:05:09.250 PM"}
                               : QStringList{"1,08/21/2002 14:05:09:250712", "2,08/21/2002 14:05:09:0003",
                                             "3,08/21/2002 14:05:09:250"};
        EXPECT_EQ(lines, want);
        // No delimiter and no skipped row are set, because the file has commas and no header.
        std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifCSV));
        i->FileName = file;
        i->Options.SetValue("TABLE", "FRACTIONS");
        i->Options.SetValue("COLCOUNT", QString::number(columns.size()));
        for (int k = 0; k < columns.size(); ++k) i->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), columns[k]);
        i->ImportData();
        EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
        EXPECT_EQ(i->ImportedRows, 3);
        // The server itself turns the values into text, which shows the digits that Dump cuts off
        // after the milliseconds.
        const QString asText = fb ? "select cast(TS as varchar(30)) || ' ' || cast(T as varchar(20)) from FRACTIONS order by ID"
                                  : "select cast(TS as char) from FRACTIONS order by ID";
        EXPECT_EQ(klrfbtest::FirstColumn(dest.conn.get(), asText), klrfbtest::FirstColumn(source.conn.get(), asText));
        // Compares with the literal as well, so that a fraction lost equally in both databases is
        // noticed. With no rows, value(0) answers an empty string and the check fails without a
        // crash.
        EXPECT_EQ(klrfbtest::FirstColumn(dest.conn.get(), asText).value(0),
                  fb ? QStringLiteral("2002-08-21 14:05:09.2507 14:05:09.2507") : QStringLiteral("2002-08-21 14:05:09.250712"));
    }
}

// The text formats build their lines from the values as the cursor fetched them: numbers with
// their scale as the server gives them (a fraction below one, the extremes of a big integer, a
// NULL among them), texts with the delimiter, markup and line breaks, each in its format's form
TEST_P(EximServers, CsvAndKlxWriteTheFetchedNumbersAndTextsInTheirFormsOnBothServers) {
    ScratchDb source(GetParam());
    source.Exec("create table FORMS (ID integer not null primary key, N numeric(12,2), S numeric(4,1), BI bigint, V varchar(20))");
    // A value of -0.05 is awkward for code that builds text from a scaled integer: -5 with two
    // decimals has the whole part 0, which carries no sign. The lowest BIGINT has no positive
    // counterpart in 64 bits, so it cannot simply be negated and printed.
    source.Exec("insert into FORMS values (1, -0.05, -1.5, -9223372036854775808, 'say \"hi\" <&>')");
    // Puts a NULL and an empty string in one row, which the formats have to keep apart, and zeros
    // that must still show the scale of their column.
    source.Exec("insert into FORMS values (2, null, 0, 0, '')");
    source.Exec("insert into FORMS values (3, 1234567890.10, 999.9, 9223372036854775807, 'a\r\nb')");
    // Through the export's own cursor, and through a scrolling data set the caller opened
    for (bool dataset : {false, true}) {
        SCOPED_TRACE(dataset ? "the caller's data set" : "the export's cursor");
        const QString csv = dir.File("forms.csv");
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(source.conn.get(), false));
        std::unique_ptr<TKLR_Dataset> rows;
        // In the second pass the data set is opened here on its own transaction and handed to the
        // export. In the first pass rows stays null and the export runs the query itself.
        if (dataset) {
            rows.reset(KLR_GetDataset(source.conn.get()));
            rows->SetTransaction(t.get());
            t->StartTransaction();
            rows->GetSQL().SetText("select * from FORMS order by ID");
            rows->Open();
        }
        {
            // The block ends the export object before the data set is closed and its transaction
            // committed, as the export reads through that data set.
            std::unique_ptr<TExportData> e(
                CreateExportResultsetObject(source.conn.get(), nullptr, "select * from FORMS order by ID", rows.get(), xfCSV));
            e->OutputFilename = csv;
            e->ExportData();
        }
        if (rows) {
            rows->Close();
            t->Commit();
        }
        QFile written(csv);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // NULL is the bare word and an empty string a pair of quotes. Quotes inside a text are
        // doubled, so say "hi" becomes "say ""hi""", while markup and the line break stay as they
        // are inside the quotes.
        EXPECT_EQ(written.readAll(), QByteArray("1,-0.05,-1.5,-9223372036854775808,\"say \"\"hi\"\" <&>\"\r\n"
                                                "2,NULL,0.0,0,\"\"\r\n"
                                                "3,1234567890.10,999.9,9223372036854775807,\"a\r\nb\"\r\n"));
    }

    const QString archive = dir.File("forms.klx");
    const QString member = KlxExportTable(source, "FORMS", archive);
    const QByteArray document = TKLXArchiveReader(archive).Read(member);
    // Splitting at line feeds works because a line break inside a value is written as character
    // references, so a row element stays on one line.
    QByteArrayList rows;
    for (const QByteArray& line : document.split('\n'))
        if (line.trimmed().startsWith("<ROW ")) rows << line.trimmed();
    // Attributes are named by column index. NULL is an empty value with an ISNULL mark beside it,
    // and the empty string is the empty value alone. The references for CR and LF are necessary
    // because an XML parser turns raw line breaks in an attribute into blanks.
    EXPECT_EQ(rows, QByteArrayList({"<ROW 0=\"1\" 1=\"-0.05\" 2=\"-1.5\" 3=\"-9223372036854775808\" 4=\"say &quot;hi&quot; &lt;&amp;&gt;\">",
                                    "<ROW 0=\"2\" 1=\"\" 1ISNULL=\"1\" 2=\"0.0\" 3=\"0\" 4=\"\">",
                                    "<ROW 0=\"3\" 1=\"1234567890.10\" 2=\"999.9\" 3=\"9223372036854775807\" 4=\"a&#013;&#010;b\">"}));
}

// 2,500 lines in blocks of 1,000 rows: a duplicate key at line 1500 and a too long text at 1501
// (the server refuses them inside a block), a broken line at 1200 and 1800 (refused before they
// are sent). Every other line is there once; the errors, the error file and the error document
// follow the lines' order.
TEST_P(EximServers, CsvRowsTheServerRefusesInsideABlockAreRecordedInLineOrder) {
    ScratchDb dest(GetParam());
    dest.Exec("create table BULK_T (ID integer not null primary key, NAME varchar(10))");
    const QString file = dir.File("bulk.csv");
    QByteArray text;
    for (int line = 0; line < 2500; ++line) {
        if (line == 1200 || line == 1800) text += "broken\r\n";
        else if (line == 1500) text += "7,dup\r\n";
        else if (line == 1501) text += "1501,far too long for ten\r\n";
        else text += QByteArray::number(line) + ",n" + QByteArray::number(line) + "\r\n";
    }
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    // Closing writes out what QFile still holds in its buffer, so the import sees the whole file.
    out.close();
    std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifCSV));
    i->FileName = file;
    i->Options.SetValue("TABLE", "BULK_T");
    i->Options.SetValue("COLCOUNT", "2");
    i->Options.SetValue("COLMAP0", "ID");
    i->Options.SetValue("COLMAP1", "NAME");
    i->ImportData();
    EXPECT_EQ(i->ProcessedRows, 2500);
    // 2500 lines less the four refused ones. Rows sharing a block with a refused row have to be
    // written all the same.
    EXPECT_EQ(i->ImportedRows, 2496);
    // Line numbers count from zero, as in the loop above. The two lines refused before sending
    // have to be merged in order with the two the server refused.
    EXPECT_EQ(i->ErrorLines, (std::vector<int64_t>{1200, 1500, 1501, 1800}));
    ASSERT_EQ(i->Errors.Count(), 4);
    EXPECT_TRUE(i->Errors[0].contains("column 2 is missing")) << i->Errors[0].toStdString();
    // The refused lines are kept next to the input, under its name with .err before the extension,
    // exactly as they were read and without a message.
    QFile err(dir.File("bulk.err.csv"));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    EXPECT_EQ(err.readAll(), QByteArray("broken\r\n7,dup\r\n1501,far too long for ten\r\nbroken\r\n"));
    // The subselect takes the place of a table in Dump and gives one row. Equal counts of rows and
    // keys, together with the sum, show that the right lines arrived: 0 to 2499 add up to 3123750,
    // less 6001 for the four refused lines gives 3117749.
    const QStringList count = Dump(dest.conn.get(), "(select count(*) as N, count(distinct ID) as D, sum(ID) as S from BULK_T) X");
    int64_t sum = 0;
    for (int line = 0; line < 2500; ++line)
        if (line != 1200 && line != 1800 && line != 1500 && line != 1501) sum += line;
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(count[0], QStringLiteral("N=2496 | D=2496 | S=%1").arg(sum));
}

// A KLX archive imported into tables that already hold some of its keys: the rows the server
// refuses are counted and listed with the server's message, the others written, and the note
// tells per document what was read, written and refused
TEST_P(EximServers, KlxRowsWithKeysTheTableHoldsAreCountedAndListedWithTheServersMessage) {
    ScratchDb source(GetParam()), dest(GetParam());
    for (ScratchDb* db : {&source, &dest}) {
        db->Exec("create table KEYED (ID integer not null primary key, NAME varchar(20))");
        db->Exec("create table PLAIN (ID integer not null primary key)");
        db->Exec("insert into KEYED values (1, 'one')");
        db->Exec("insert into KEYED values (2, 'two')");
        db->Exec("insert into PLAIN values (1)");
    }
    // Written to the source alone, so key 3 is the one row of the archive that the destination
    // does not hold yet.
    source.Exec("insert into KEYED values (3, 'three')");
    source.schema = new TEximSchema;
    source.schema->Catalog.tables = {{"KEYED", false, {}}, {"PLAIN", false, {}}};
    const QString archive = dir.File("dup.klx");
    std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(source.conn.get(), source.schema, xfKLX, emMultipleRelations));
    e->Relations.Add("KEYED");
    e->Relations.Add("PLAIN");
    e->OutputFilename = archive;
    e->ExportData();
    std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifKLX));
    i->Options.SetValue("FILENAME", archive);
    i->Options.SetValue("FILES_TO_IMPORT_COUNT", "2");
    for (int k = 0; k < 2; ++k) i->Options.SetValue(QStringLiteral("IMPORT_FILE%1").arg(k), e->Relations[k].section('=', -1));
    // Refused rows are reported through Errors and the counters; they must not end the import with
    // an exception, or PLAIN would never be reached.
    ASSERT_NO_THROW(i->ImportData());
    // Over both documents: four rows read, one written, three refused
    EXPECT_EQ(i->ProcessedRows, 4);
    // KEYED brings keys 1, 2 and 3, of which 3 is new, and PLAIN brings key 1, which is taken.
    // That gives 2 + 1 = 3 errors.
    EXPECT_EQ(i->ImportedRows, 1);
    ASSERT_EQ(i->Errors.Count(), 3) << i->Errors.Text().toStdString();
    const QString serverWord = source.IsFirebird() ? "violation of PRIMARY or UNIQUE KEY" : "Duplicate entry";
    for (const QString& error : i->Errors.Lines()) EXPECT_TRUE(error.contains(serverWord)) << error.toStdString();
    // Rows are counted from one within each table here, so PLAIN starts again at row 1, whereas
    // the lines of a CSV import count from zero.
    EXPECT_TRUE(i->Errors[0].startsWith("KEYED, row 1: ")) << i->Errors[0].toStdString();
    EXPECT_TRUE(i->Errors[2].startsWith("PLAIN, row 1: ")) << i->Errors[2].toStdString();
    const QStringList note = i->ResultNote.split('\n');
    ASSERT_EQ(note.size(), 2) << i->ResultNote.toStdString();
    EXPECT_EQ(note[0], "Table \"KEYED\": 3 rows read, 1 written, 2 refused.");
    EXPECT_EQ(note[1], "Table \"PLAIN\": 1 rows read, 0 written, 1 refused.");
    // The rows already there had the same content as those refused, so after key 3 has been added
    // both tables are equal.
    EXPECT_EQ(Dump(dest.conn.get(), "KEYED"), Dump(source.conn.get(), "KEYED"));
}

// The script goes to the server's own client: isql-fb reads it as UTF-8 (Firebird 3 statements
// hold 64 kB, so the table's big BLOB row is left out), mariadb in its default strict mode
TEST_P(EximServers, InsertScriptRunByTheServersOwnClientRebuildsTheTable) {
    for (bool commaLocale : {false, true}) {
        SCOPED_TRACE(commaLocale ? "comma-decimal locale" : "default locale");
        QLocale::setDefault(commaLocale ? QLocale(QLocale::German, QLocale::Germany) : before);
        ScratchDb source(GetParam()), dest(GetParam());
        Fill(source);
        source.Exec("delete from ALLTYPES where ID = 3");
        // A backslash, which MariaDB's default mode reads as an escape
        source.Exec(source.IsFirebird() ? "update ALLTYPES set C = 'O''Brien\\' where ID = 1"
                                        : "update ALLTYPES set C = 'O''Brien\\\\' where ID = 1");
        MakeTables(dest);
        const QString script = dir.File("rt.sql");
        std::unique_ptr<TExportData> e(CreateExportResultsetObject(source.conn.get(), source.schema,
                                                                  "select * from ALLTYPES order by ID", nullptr, xfInsert));
        e->OutputFilename = script;
        // The export is given a query, so the name for the INSERT statements is passed as an
        // option.
        e->Options.SetValue("TABLE_NAME", "ALLTYPES");
        e->Options.SetValue("TARGET_CONNECTION_TYPE", source.IsFirebird() ? "4" : "7");
        e->ExportData();
        QProcess client;
        // Starts from the environment of the test program, so that the client is still found on
        // the path and only the login is added.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (source.IsFirebird()) {
            // The login through the environment, so no password is on a command line
            env.insert("ISC_USER", Env("KLR_TEST_FB_USER"));
            env.insert("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD"));
            client.setProcessEnvironment(env);
            // With -bail, isql stops at the first failing statement, and the exit code checked
            // below can show it.
            client.start("isql-fb", {"-q", "-bail", "-ch", "UTF8", "-i", script, klrfbtest::ServerPrefix() + dest.FileName()});
        } else {
            env.insert("MYSQL_PWD", Env("KLR_TEST_MYSQL_PASSWORD"));
            client.setProcessEnvironment(env);
            // The mariadb client gets the script as its standard input and runs it against the
            // database named last on its command line.
            client.setStandardInputFile(script);
            client.start("mariadb", {"--default-character-set=utf8mb4", "-h", Env("KLR_TEST_MYSQL_HOST"), "-P",
                                     Env("KLR_TEST_MYSQL_PORT"), "-u", Env("KLR_TEST_MYSQL_USER"), dest.DatabaseName()});
        }
        ASSERT_TRUE(client.waitForStarted(20000)) << client.errorString().toStdString();
        ASSERT_TRUE(client.waitForFinished(120000));
        const QByteArray said = client.readAllStandardOutput() + client.readAllStandardError();
        ASSERT_EQ(client.exitCode(), 0) << said.toStdString();
        // Looks for a part of the word so that both Error and error are found, in case a client
        // prints a message and still ends with exit code 0.
        EXPECT_FALSE(said.contains("rror")) << said.toStdString();
        const QStringList rows = Dump(source.conn.get(), "ALLTYPES");
        ASSERT_EQ(rows.size(), 2);
        // Ensures that the source holds the difficult values at all: a quote and one backslash.
        // The update above wrote two backslashes for MariaDB and one for Firebird, and both are
        // stored as one.
        EXPECT_TRUE(rows[0].contains("C=O'Brien\\")) << rows[0].toStdString();
        EXPECT_TRUE(rows[0].contains("TS=2002-08-21 14:05:09.250")) << rows[0].toStdString();
        EXPECT_TRUE(rows[0].contains(kNonAscii)) << rows[0].toStdString();
        const QStringList rebuilt = Dump(dest.conn.get(), "ALLTYPES");
        ASSERT_EQ(rebuilt.size(), rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            // Compares column by column, so that a failure shows the one value that differs. A
            // column missing in the rebuilt row reads as an empty string through value().
            const QStringList want = rows[r].split(" | "), got = rebuilt[r].split(" | ");
            for (int c = 0; c < want.size(); ++c) EXPECT_EQ(got.value(c).toStdString(), want[c].toStdString()) << "row " << r;
        }
    }
}

// Runs the parameterized tests for both servers. The function gives the server's name as the
// suffix, so one server can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Servers, EximServers, ::testing::Values(Server::Firebird, Server::MariaDB),
                         [](const auto& info) { return info.param == Server::Firebird ? "Firebird" : "MariaDB"; });

// Does not use the fixture, since it needs both servers at once. It therefore asks for each of
// them and finalizes the libraries itself.
TEST(EximServersAcross, KlxFromFirebirdToMariaDBKeepsEveryColumn) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    KLR_REQUIRE_SERVER(Server::MariaDB);
    klrtest::TempDir dir;
    ScratchDb fb(Server::Firebird), my(Server::MariaDB);
    // The columns that both servers declare alike. The others follow in the same order on both
    // sides, each with the type that can hold the same value, such as LONGBLOB for Firebird's
    // BLOB.
    const QString common = "ID integer not null primary key, SI smallint, BI bigint, NU numeric(18,4), D date, V varchar(100), ";
    fb.Exec("create table XFER (" + common + "DB double precision, T time, TS timestamp, TXT blob sub_type text, BL blob)");
    my.Exec("create table XFER (" + common + "DB double, T time(3), TS datetime(3), TXT text, BL longblob) character set utf8mb4");
    {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(fb.conn.get(), false));
        std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(fb.conn.get()));
        s->SetTransaction(t.get());
        t->StartTransaction();
        // Without a column list the parameters follow the order of the table, so index 6 is DB and
        // index 10 is BL.
        s->GetSQL().SetText("insert into XFER values (:ID, :SI, :BI, :NU, :D, :V, :DB, :T, :TS, :TXT, :BL)");
        s->Prepare();
        for (int row = 1; row <= 2; ++row) {
            for (int i = 0; i < s->GetParamCount(); ++i) s->SetParamNull(i);
            s->SetParamAsVariant(0, row);
            if (row == 1) {
                s->SetParamAsVariant(1, -5);
                s->SetParamAsVariant(2, qlonglong(-9000000000000LL));
                // The smallest step of a scale of 4, and negative: the whole part is 0, so the
                // sign must come from the fraction.
                s->SetParamAsString(3, "-0.0001");
                s->SetParamAsVariant(4, QDate(2002, 8, 21));
                s->SetParamAsString(5, kAwkward + kNonAscii);
                s->SetParamAsVariant(6, -1.5e-7);
                s->SetParamAsVariant(7, QTime(14, 5, 9, 250));
                s->SetParamAsVariant(8, QDateTime(QDate(2002, 8, 21), QTime(14, 5, 9, 250)));
                s->SetParamAsString(9, kNonAscii);
                s->SetParamBlobData(s->GetParamName(10), BigBlob());
            }
            s->Execute();
        }
        t->Commit();
    }
    const QString archive = dir.File("across.klx");
    const QString member = KlxExportTable(fb, "XFER", archive);
    std::unique_ptr<TImportData> i(CreateImportObject(my.conn.get(), ifKLX));
    i->Options.SetValue("FILENAME", archive);
    i->Options.SetValue("FILES_TO_IMPORT_COUNT", "1");
    i->Options.SetValue("IMPORT_FILE0", member);
    i->ImportData();
    EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
    const QStringList rows = Dump(fb.conn.get(), "XFER");
    ASSERT_EQ(rows.size(), 2);
    // Works across servers because Dump puts column names in upper case and Canonical gives values
    // the same form whatever type the server declared.
    EXPECT_EQ(Dump(my.conn.get(), "XFER"), rows);
    FinalizeExportDLL();
    FinalizeImportDLL();
}

// Names of a document in lower and mixed case, with a blank and a non-ASCII letter, reach the
// tables of exactly those names on Firebird, never the upper-case table the bare names fold to:
// through the target's own schema, and through the server's quote characters without one
TEST(EximServersNames, KlxRowsLandOnlyInTheTablesTheDocumentNames) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    const QString lines = QStringLiteral("Order Lines"), size = QString::fromUtf8("Größe");
    // Firebird folds a bare orders to ORDERS, and both names exist here. An import that forgot the
    // quotes would still find a table and write to the wrong one, so the third table is there to
    // stay empty.
    const QString tables[] = {"create table \"orders\" (ID integer, \"Note\" varchar(20))",
                              "create table \"Order Lines\" (\"Line Nr\" integer, \"" + size + "\" varchar(20))",
                              "create table ORDERS (ID integer, NOTE varchar(20))"};
    ScratchDb source(Server::Firebird);
    for (const QString& ddl : tables) source.Exec(ddl);
    source.Exec("insert into \"orders\" values (1, 'lower')");
    source.Exec("insert into \"Order Lines\" values (7, '" + QString::fromUtf8("grün") + "')");
    source.schema = new TEximSchema;
    source.schema->Catalog.tables = {{"orders", false, {}}, {lines, false, {}}};
    klrtest::TempDir dir;
    const QString archive = dir.File("names.klx");
    std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(source.conn.get(), source.schema, xfKLX, emMultipleRelations));
    e->Relations.Add("orders");
    e->Relations.Add(lines);
    e->OutputFilename = archive;
    e->ExportData();
    // One archive is imported twice, each time into a new database, so the rows of the first pass
    // cannot hide a failure of the second.
    for (bool withSchema : {true, false}) {
        SCOPED_TRACE(withSchema ? "the target's schema" : "no schema");
        ScratchDb dest(Server::Firebird);
        for (const QString& ddl : tables) dest.Exec(ddl);
        // The schema is released with FreeObject and not with delete, hence the deleter. While the
        // pointer is null the deleter is not called, and the importer gets a null Schema.
        std::unique_ptr<TIBSDatabase, void (*)(TIBSDatabase*)> schema(nullptr, [](TIBSDatabase* s) { FreeObject(s); });
        if (withSchema) {
            schema.reset(new TIBSDatabase);
            schema->SetConnection(dest.conn.get());
        }
        std::unique_ptr<TImportData> i(CreateImportObject(dest.conn.get(), ifKLX));
        i->Schema = schema.get();
        i->Options.SetValue("FILENAME", archive);
        i->Options.SetValue("FILES_TO_IMPORT_COUNT", "2");
        for (int k = 0; k < 2; ++k) i->Options.SetValue(QStringLiteral("IMPORT_FILE%1").arg(k), e->Relations[k].section('=', -1));
        ASSERT_NO_THROW(i->ImportData());
        EXPECT_TRUE(i->Errors.IsEmpty()) << i->Errors.Text().toStdString();
        // The column is named Note in the table; Dump puts it in upper case.
        EXPECT_EQ(Dump(dest.conn.get(), "\"orders\""), QStringList{"ID=1 | NOTE=lower"});
        const QStringList lineRows = Dump(dest.conn.get(), "\"Order Lines\"");
        ASSERT_EQ(lineRows.size(), 1);
        // The column's name in the middle is left out of the check, because upper case changes the
        // letter ß in it. The start and the value at the end are enough for a single row.
        EXPECT_TRUE(lineRows[0].startsWith("LINE NR=7 | ") && lineRows[0].endsWith(QString::fromUtf8("=grün"))) << lineRows[0].toStdString();
        // The table with the folded name must not have received a row.
        EXPECT_EQ(Dump(dest.conn.get(), "ORDERS"), QStringList());
        // The importer points to the schema and the schema uses the connection, so they are
        // released in this order before dest drops its database.
        i.reset();
        schema.reset();
    }
    FinalizeExportDLL();
    FinalizeImportDLL();
}

}  // namespace
