// The SQL INSERT script writer from a cursor held in memory: the script's frame (comment block,
// statement head, footer), the literal of every type for every target (MS SQL Server, Oracle
// and NexusDB as expected text, since no such server runs here), and the binary forms that a
// source connection names or does not name.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include "KlrEximFakeCursor.h"
#include "KlrEximTestTools.h"

using klrtest::TEximFakeConnection;
using klrtest::TEximFakeCursor;
using klrtest::TFakeField;

namespace {

// Checks the text of the SQL INSERT script writer without a database. A test describes fields and
// rows in a TEximFakeCursor, has klrtest::ExportBytes run the xfInsert export on it, and sets the
// table name and other options in the callback. The returned bytes are then compared exactly,
// either split into lines or cut down to the single statement. Where the literal depends on the
// source, a TEximFakeConnection is attached to the cursor before the export.
class EximInsert : public ::testing::Test {
protected:
    // Runs after a failed assertion too, while the temporary directory still exists, because
    // members are destroyed only after TearDown.
    void TearDown() override { FinalizeExportDLL(); }
    klrtest::TempDir dir;
};

TEST_F(EximInsert, ScriptHasTheCommentBlockStatementsWithoutBlankBeforeTheParenthesisAndTheFooter) {
    // The second field name carries its own double quotes, yet the column list expects a bare
    // NAME. The invalid QVariant in the second row is how a NULL is given.
    TEximFakeCursor cursor({{"ID", ftInteger}, {"\"NAME\"", ftString}}, {{1, "O'Brien"}, {2, QVariant()}});
    struct Case {
        const char* name;
        TRowAmount amount;
        QString limitLine;
    } cases[] = {{"all rows", raAll, "  Exporting all rows"}, {"a maximum", ra100, "  Exporting a maximum of 100 rows"}};
    for (const Case& c : cases) {
        // One cursor serves both rounds, so it is opened anew before each export and does not
        // depend on where the previous one left it.
        cursor.Open(false);
        const QStringList lines = klrtest::CrLfLines(klrtest::ExportBytes(xfInsert, &cursor, dir.File("o.sql"), [&](TExportData& e) {
            e.Options.SetValue("TABLE_NAME", "ORDERS");
            e.RowAmount = c.amount;
        }));
        // The rule under the table name has one dash per character, six for ORDERS. The footer
        // counts the rows written, so it says 2 under the maximum of 100 as well. The closing
        // empty string is the blank line after the footer.
        EXPECT_EQ(lines, (QStringList{"/*", "  ORDERS", "  ------", c.limitLine, "*/",
                                      "INSERT INTO ORDERS(ID, NAME) VALUES (1, 'O''Brien');",
                                      "INSERT INTO ORDERS(ID, NAME) VALUES (2, NULL);", "/* 2 row(s) exported */", ""}))
            << c.name;
    }
}

TEST_F(EximInsert, ATableNameThatWouldCloseTheCommentCannotEndIt) {
    TEximFakeCursor cursor({{"ID", ftInteger}}, {{1}});
    const QStringList lines = klrtest::CrLfLines(klrtest::ExportBytes(xfInsert, &cursor, dir.File("c.sql"), [](TExportData& e) {
        e.Options.SetValue("TABLE_NAME", "T */ drop table X; /*");
    }));
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[1], "  T * / drop table X; / *");
    EXPECT_EQ(lines[5], "INSERT INTO T */ drop table X; /*(ID) VALUES (1);");  // the name the user gave, as given
}

// Every literal form: by field type, target and what the source connection says of itself
TEST_F(EximInsert, LiteralsByTypeAndTarget) {
    // Day 21 cannot be a month, so swapped parts would show in the text, and the 250 ms must
    // appear as ".250".
    const QDateTime stamp(QDate(2002, 8, 21), QTime(14, 5, 9, 250));
    // The length is explicit because the data starts with a zero byte, at which a plain C string
    // would end. That byte must come out as the leading "00" of 00AB7F.
    const QByteArray bytes("\x00\xAB\x7F", 3);
    struct Case {
        const char* name;
        TFieldType type;
        // An invalid QVariant must give a bare NULL whatever the type, even for a BLOB to Oracle.
        // An empty byte array is a value and gives X''.
        QVariant value;
        TKLR_ConnectionType source;
        // The binary form depends on both ends: from ctMSSQL with {1} it is 0x00AB7F with no
        // target set, but X'00AB7F' for target 7. Oracle at either end gives HEXTORAW('00AB7F'),
        // even from Oracle to target 4.
        std::vector<int> features;  // what the source connection answers
        // Without the option the source's own type decides: with -1 a time stamp from ctMySQL is
        // written as 2002-08-21, a date-time from ctFirebird as 08/21/2002.
        int target;                 // -1: the option is absent
        // Only the literal; the loop puts the INSERT statement around it.
        QString expected;
    } cases[] = {
        {"text doubles quotes", ftString, "O'Brien", ctFirebird, {}, -1, "'O''Brien'"},
        {"memo quoted, its CR joined for Firebird", ftMemo, "it's\r\nlong", ctFirebird, {}, -1, "'it''s' || ASCII_CHAR(13) || '\nlong'"},
        {"CR and backslash escaped for MySQL", ftString, "a\\b\r\nc'", ctFirebird, {}, 7, "'a\\\\b\\r\nc'''"},
        {"NUL escaped for MySQL", ftString, QString("x") + QChar(0) + "y", ctMySQL, {3}, -1, "'x\\0y'"},
        {"CR kept for MS SQL Server", ftString, "a\rb", ctFirebird, {}, 5, "'a\rb'"},
        {"fixed char", ftFixedChar, "ab  ", ctMySQL, {3}, -1, "'ab  '"},
        {"formatted memo quoted, not bare", ftFmtMemo, "a'b", ctFirebird, {}, -1, "'a''b'"},
        {"non-ASCII text kept", ftString, QString::fromUtf8("Grüße 東京"), ctFirebird, {}, -1, QString::fromUtf8("'Grüße 東京'")},
        {"wide text to MS SQL Server", ftWideString, QString::fromUtf8("O'東"), ctFirebird, {}, 5, QString::fromUtf8("N'O''東'")},
        {"wide text to NexusDB", ftWideString, "w", ctFirebird, {}, 9, "N'w'"},
        {"wide text to MySQL", ftWideString, QString::fromUtf8("é"), ctFirebird, {}, 7, QString::fromUtf8("'é'")},
        {"GUID to NexusDB", ftGuid, "{0F8FAD5B-D9CB-469F-A165-70867728950E}", ctMSSQL, {1}, 9,
         "GUID'{0F8FAD5B-D9CB-469F-A165-70867728950E}'"},
        {"GUID elsewhere", ftGuid, "{0F8F}", ctMSSQL, {1}, 5, "'{0F8F}'"},
        {"date-time to Oracle", ftDateTime, stamp, ctFirebird, {}, 8, "TO_TIMESTAMP('08/21/2002 14:05:09.250', 'MM/DD/YYYY HH24:MI:SS.FF3')"},
        {"date-time to NexusDB", ftDateTime, stamp, ctFirebird, {}, 9, "TIMESTAMP '2002-08-21 14:05:09.250'"},
        {"date-time to MySQL is ISO", ftDateTime, stamp, ctFirebird, {}, 7, "'2002-08-21 14:05:09.250'"},
        {"date-time to MS SQL Server", ftDateTime, stamp, ctFirebird, {}, 5, "'08/21/2002 14:05:09.250'"},
        {"date-time to Firebird", ftDateTime, stamp, ctFirebird, {}, -1, "'08/21/2002 14:05:09.250'"},
        {"SQL time stamp as date-time", ftTimeStamp, stamp, ctMySQL, {3}, 8,
         "TO_TIMESTAMP('08/21/2002 14:05:09.250', 'MM/DD/YYYY HH24:MI:SS.FF3')"},
        {"SQL time stamp to MySQL", ftTimeStamp, stamp, ctMySQL, {3}, -1, "'2002-08-21 14:05:09.250'"},
        {"time to Oracle", ftTime, QTime(14, 5, 9, 250), ctFirebird, {}, 8, "TO_DATE('14:05:09.250', 'HH24:MI:SS.FF3')"},
        {"time to NexusDB", ftTime, QTime(14, 5, 9, 250), ctFirebird, {}, 9, "TIME '14:05:09.250'"},
        {"time elsewhere", ftTime, QTime(0, 0, 1, 7), ctFirebird, {}, 7, "'00:00:01.007'"},
        {"date to Oracle", ftDate, QDate(2002, 8, 21), ctFirebird, {}, 8, "TO_DATE('08/21/2002', 'MM/DD/YYYY')"},
        {"date to NexusDB", ftDate, QDate(2002, 8, 21), ctFirebird, {}, 9, "DATE '2002-08-21'"},
        {"date to MySQL is ISO", ftDate, QDate(2002, 8, 21), ctFirebird, {}, 7, "'2002-08-21'"},
        {"date to Firebird", ftDate, QDate(2002, 8, 21), ctFirebird, {}, 4, "'08/21/2002'"},
        {"BLOB MS SQL Server to itself", ftBlob, bytes, ctMSSQL, {1}, -1, "0x00AB7F"},
        {"BLOB MS SQL Server to MySQL", ftBlob, bytes, ctMSSQL, {1}, 7, "X'00AB7F'"},
        {"BLOB to NexusDB", ftVarBytes, bytes, ctMSSQL, {1}, 9, "X'00AB7F'"},
        {"BLOB to Oracle", ftBytes, bytes, ctFirebird, {}, 8, "HEXTORAW('00AB7F')"},
        {"BLOB from Oracle to Oracle", ftGraphic, bytes, ctOracle, {}, -1, "HEXTORAW('00AB7F')"},
        {"BLOB from Oracle to Firebird", ftBlob, bytes, ctOracle, {}, 4, "HEXTORAW('00AB7F')"},
        {"BLOB Firebird to itself: no form named, never raw", ftBlob, bytes, ctFirebird, {}, -1, "X'00AB7F'"},
        {"BLOB MariaDB to itself: only feature 3, never raw", ftBlob, bytes, ctMySQL, {3}, -1, "X'00AB7F'"},
        {"empty BLOB", ftBlob, QByteArray(""), ctFirebird, {}, -1, "X''"},
        {"Oracle BLOB to Oracle", ftOraBlob, bytes, ctFirebird, {}, 8, "HEXTORAW('00AB7F')"},
        {"Oracle BLOB to MySQL", ftOraBlob, bytes, ctFirebird, {}, 7, "X'00AB7F'"},
        {"Oracle CLOB from Oracle", ftOraClob, QByteArray("hi"), ctOracle, {}, 4, "HEXTORAW('6869')"},
        {"Oracle CLOB elsewhere is quoted", ftOraClob, "it's", ctFirebird, {}, 7, "'it''s'"},
        {"integer bare", ftInteger, -42, ctFirebird, {}, -1, "-42"},
        {"large integer bare", ftLargeint, qlonglong(9223372036854775807LL), ctFirebird, {}, -1, "9223372036854775807"},
        {"float with a point", ftFloat, 1234.5, ctFirebird, {}, -1, "1234.5"},
        {"BCD text", ftBCD, "-12345678901234.5678", ctFirebird, {}, -1, "-12345678901234.5678"},
        {"Boolean bare", ftBoolean, "TRUE", ctFirebird, {}, -1, "TRUE"},
        {"NULL", ftBlob, QVariant(), ctFirebird, {}, 8, "NULL"},
        {"NULL date", ftDate, QVariant(), ctFirebird, {}, 9, "NULL"},
    };
    // A default-constructed QLocale copies the current default, which is put back after the loop.
    const QLocale before;
    // German writes 1234.5 as 1234,5, and such a comma in the script would turn one value into
    // two.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        // Declared before the cursor, which is given its address, so that it is destroyed after
        // it.
        TEximFakeConnection source(c.source, c.features);
        TEximFakeCursor cursor({{"V", c.type}}, {{c.value}});
        cursor.SetConnection(&source);
        const QString text = QString::fromUtf8(klrtest::ExportBytes(xfInsert, &cursor, dir.File("l.sql"), [&](TExportData& e) {
            e.Options.SetValue("TABLE_NAME", "T");
            if (c.target >= 0) e.Options.SetValue("TARGET_CONNECTION_TYPE", QString::number(c.target));
        }));
        // The statement between the comment block and the footer (a text value may hold a line break)
        const QString head = "*/\r\n", foot = "\r\n/* 1 row(s) exported */\r\n\r\n";
        // Checked before cutting: with no head found, indexOf would give -1 and the slice would
        // start at a meaningless position.
        ASSERT_TRUE(text.contains(head) && text.endsWith(foot)) << c.name;
        const qsizetype from = text.indexOf(head) + head.size();
        EXPECT_EQ(text.mid(from, text.size() - foot.size() - from), "INSERT INTO T(V) VALUES (" + c.expected + ");") << c.name;
    }
    EXPECT_EQ(QLocale().decimalPoint(), ",");  // the export changed nothing process-wide
    // The default locale belongs to the whole process, so later tests would otherwise run with the
    // German one.
    QLocale::setDefault(before);
}

}  // namespace
