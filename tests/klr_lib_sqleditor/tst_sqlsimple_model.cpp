// The simple SQL editor's decisions apart from its window: the block at the caret, page names,
// the error display's condensing, the timing texts, the statement history, and the parameter
// rows with their set-up, binding and history.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>

#include "KlrTestSupport.h"
#include "uEditSQLSimpleModel.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// The caret may be on any line of a block: the lines above and below it are taken up to the
// nearest blank line or the end of the text, and joined with CR LF.
TEST(SQLSimpleTexts, TheBlockAtTheCaretStopsAtBlankLines) {
    // Index 2 holds only spaces and index 6 nothing; both must count as blank. That leaves the
    // blocks 0 to 1, 3 to 5 and 7, the last one ending with the text.
    const QStringList lines{QStringLiteral("select 1"), QStringLiteral("from rdb$database"), QStringLiteral("   "),
                            QStringLiteral("update T"), QStringLiteral("set A = 1"), QStringLiteral("where B = 2"),
                            QString(), QStringLiteral("commit")};
    struct Case {
        int line;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("select 1\r\nfrom rdb$database")},
        {1, QStringLiteral("select 1\r\nfrom rdb$database")},
        {2, QString()},  // a blank line takes nothing
        {4, QStringLiteral("update T\r\nset A = 1\r\nwhere B = 2")},
        {6, QString()},
        {7, QStringLiteral("commit")},
        {8, QString()},
        {-1, QString()},
    };
    // The list has eight lines, so 8 is just past the end and -1 just before the start. Both must
    // give an empty text and not an index error.
    for (const Case& c : cases) EXPECT_EQ(SQLSIMPLE_BlockAtCaret(lines, c.line), c.expected) << c.line;
}

TEST(SQLSimpleTexts, PageNamesFormatThePatternOrPutTheNumberFirst) {
    TSQLPage page;
    // The pattern and file name of a new page are checked as literals, so a change of either
    // default fails here.
    EXPECT_EQ(page.NamePattern, QStringLiteral("Page &%d"));
    EXPECT_EQ(page.FileName, QStringLiteral("-Unnamed-"));
    // "100% sure" is the awkward pattern: a printf-style formatter would take "% s" for a string
    // placeholder and look for an argument that is not there. Only "%d" may count as the place for
    // the number.
    struct Case {
        QString pattern;
        int number;
        QString expected;
    } cases[] = {
        {QStringLiteral("Page &%d"), 1, QStringLiteral("Page &1")},
        {QStringLiteral("Page &%d"), 12, QStringLiteral("Page &12")},
        {QStringLiteral("Query %d of today"), 3, QStringLiteral("Query 3 of today")},
        {QStringLiteral("Orders"), 2, QStringLiteral("&2 Orders")},  // no "%d"
        {QStringLiteral("100% sure"), 4, QStringLiteral("&4 100% sure")},
    };
    for (const Case& c : cases) {
        // The same page object is used for every case, so the full name has to follow the current
        // pattern and number on each call.
        page.NamePattern = c.pattern;
        page.PageNumber = c.number;
        EXPECT_EQ(page.GetFullPageName(), c.expected) << c.pattern.toStdString();
    }
}

TEST(SQLSimpleTexts, OnlyAnIscErrorMessageIsCondensedAndEveryMessageIsCutAtTibo) {
    // Modelled on a message with labelled sections. Only the text between the message label and
    // the statement label is to be shown. Its line breaks become blanks, the empty line adds no
    // second blank, and the break before the statement label leaves the one blank at the end of
    // the expected text.
    const QString isc = QStringLiteral(
        "ISC ERROR CODE:335544569\r\n\r\nISC ERROR MESSAGE:\r\nDynamic SQL Error\r\nSQL error code = -104\r\n"
        "\r\nToken unknown - line 1, column 8\r\nSTATEMENT:\r\nTIBOQuery1\r\nselect fromm");
    // The expected list has one entry for each display line. A message without the ISC labels
    // keeps its own lines, and where "TIBO" occurs everything from there to the end is dropped,
    // without an empty line left behind.
    struct Case {
        const char* what;
        QString message;
        QStringList expected;
    } cases[] = {
        {"isc message", isc, {QStringLiteral("Dynamic SQL Error SQL error code = -104 Token unknown - line 1, column 8 ")}},
        {"one line (MariaDB)", QStringLiteral("You have an error in your SQL syntax near 'fromm' at line 1"),
         {QStringLiteral("You have an error in your SQL syntax near 'fromm' at line 1")}},
        {"several lines (Firebird 3 library)",
         QStringLiteral("Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 1, column 8\nfromm"),
         {QStringLiteral("Dynamic SQL Error"), QStringLiteral("SQL error code = -104"),
          QStringLiteral("Token unknown - line 1, column 8"), QStringLiteral("fromm")}},
        {"cut at TIBO", QStringLiteral("Lost connection\nTIBOQuery1 more"), {QStringLiteral("Lost connection")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SQLSIMPLE_ErrorLines(c.message), c.expected);
    }
}

// Minutes appear from 60000 ms on and are never split into hours. The last case is 10925042 ms: 3
// hours and 2 minutes make 182 minutes, with 5042 ms left for "5.042 sec".
TEST(SQLSimpleTexts, TimingTextsCountHoursInTheMinutes) {
    struct Case {
        qint64 ms;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("0.000 sec")},
        {7, QStringLiteral("0.007 sec")},
        {59999, QStringLiteral("59.999 sec")},
        {60000, QStringLiteral("1 min, 0.000 sec")},
        {3 * 3600000 + 2 * 60000 + 5 * 1000 + 42, QStringLiteral("182 min, 5.042 sec")},
    };
    for (const Case& c : cases) EXPECT_EQ(SQLSIMPLE_DurationText(c.ms), c.expected) << c.ms;
    // The prepare time is passed as finished text but the processing time in milliseconds, so only
    // the latter is formatted here.
    EXPECT_EQ(SQLSIMPLE_ExecutedText(SQLSIMPLE_RowsAffectedText(3), QStringLiteral("0.010 sec"), 1250),
              QStringLiteral("3 rows affected - prepared in 0.010 sec, processed in 1.250 sec"));
    // A count of -1 drops the count together with its dash, so the text starts at "prepared". The
    // 61250 ms also show that the minutes form is used inside the longer text.
    EXPECT_EQ(SQLSIMPLE_ExecutedText(SQLSIMPLE_RowsAffectedText(-1), QStringLiteral("0.010 sec"), 61250),
              QStringLiteral("prepared in 0.010 sec, processed in 1 min, 1.250 sec"));
    EXPECT_EQ(SQLSIMPLE_OpenedText(QStringLiteral("0.002 sec"), 30),
              QStringLiteral("Prepared in 0.002 sec, processed in 0.030 sec"));
}

TEST(SQLSimpleHistory, RepeatedStatementsAreShownOnceWhileDuplicatesAreHidden) {
    TSQLStatementHistory h;
    // The blanks around the statement are trimmed on entry. Without that, the third statement
    // would not equal this one and would not be hidden as its duplicate.
    EXPECT_TRUE(h.Add(QStringLiteral("  select 1\r\nfrom rdb$database  ")));
    EXPECT_TRUE(h.Add(QStringLiteral("select 2")));
    // While duplicates are allowed, a repeat gets a row of its own, so Add returns true.
    EXPECT_TRUE(h.Add(QStringLiteral("select 1\r\nfrom rdb$database")));
    ASSERT_EQ(h.Shown().size(), 3u);
    EXPECT_EQ(h.Shown()[0].Number, 3);  // newest on top, numbered by the row count
    EXPECT_EQ(h.Shown()[0].Statement, QStringLiteral("select 1 from rdb$database"));
    // The row's text is on one line, but the statement behind it keeps its line breaks, so it can
    // be taken back as it was typed.
    EXPECT_EQ(h.ShownStatement(0), QStringLiteral("select 1\r\nfrom rdb$database"));
    // Index 3 is one past the last of three rows and gives an empty text.
    EXPECT_EQ(h.ShownStatement(3), QString());

    // The switch rebuilds the shown rows from all statements kept. The repeat does not move
    // "select 1" to the top: it stays at its first place, below "select 2".
    h.SetNoDuplicates(true);
    ASSERT_EQ(h.Shown().size(), 2u);
    EXPECT_EQ(h.Shown()[0].Statement, QStringLiteral("select 2"));
    EXPECT_EQ(h.Shown()[1].Statement, QStringLiteral("select 1 from rdb$database"));
    // The result tells whether a row was added to the shown list, not whether the statement was
    // stored.
    EXPECT_FALSE(h.Add(QStringLiteral("select 2")));  // kept in the history, not shown again
    EXPECT_EQ(h.Statements().size(), 4);
    EXPECT_EQ(h.Shown().size(), 2u);

    // Nothing was lost while duplicates were hidden: all four statements are back, and the hidden
    // "select 2" now has number 4.
    h.SetNoDuplicates(false);
    ASSERT_EQ(h.Shown().size(), 4u);
    EXPECT_EQ(h.Shown()[0].Number, 4);
    EXPECT_EQ(h.Shown()[0].Statement, QStringLiteral("select 2"));
    // Line breaks of every kind become blanks
    EXPECT_EQ(SQLSIMPLE_OneLine(QStringLiteral("a\n\rb\r\nc\nd\re")), QStringLiteral("a b c d e"));
}

// The masking must hold in every text the history gives out: the one-line rows, the full
// statements and the stored list.
TEST(SQLSimpleHistory, RowsAndTheirTextsHoldThePasswordsMasked) {
    TSQLStatementHistory h;
    // The quote follows BY without a blank, so the mask may not depend on a space before the
    // literal.
    EXPECT_TRUE(h.Add(QStringLiteral("CREATE USER u\r\nIDENTIFIED BY'Secret1'")));
    // A comment and a parenthesis stand between the keyword and the literal, and the literal holds
    // a quote escaped by a backslash. A scan that ended at that quote would leave the rest of the
    // password readable.
    EXPECT_TRUE(h.Add(QStringLiteral("SET PASSWORD FOR u = PASSWORD /* c */ ('Top\\'Secret2')"), true));
    ASSERT_EQ(h.Shown().size(), 2u);
    // The mask is eight stars for both passwords although their lengths differ, so it does not
    // give the length away.
    EXPECT_EQ(h.Shown()[1].Statement, QStringLiteral("CREATE USER u IDENTIFIED BY'********'"));
    EXPECT_EQ(h.ShownStatement(1), QStringLiteral("CREATE USER u\r\nIDENTIFIED BY'********'"));
    EXPECT_EQ(h.Shown()[0].Statement, QStringLiteral("SET PASSWORD FOR u = PASSWORD /* c */ ('********')"));
    // The stored list runs oldest first, the opposite of the shown rows, hence the swapped
    // indexes.
    EXPECT_EQ(h.Statements(), (QStringList{h.ShownStatement(1), h.ShownStatement(0)}));
}

// The set-up of a new row for each field type. For the types that the table in
// tst_sqlparam_rows.cpp also lists, the editor, value and NULL flag agree with its simple editor
// side, so a changed default has to be changed in both.
TEST(SQLSimpleParams, DefaultsByDataType) {
    const QDateTime now(QDate(2026, 4, 3), QTime(9, 5, 7));
    struct Case {
        TFieldType type;
        TSQLParamEditor editor;
        QString value;
        bool null;
        // Only the integer types have a mask; for the others the empty text is checked too, so a
        // mask given to a float or date row by mistake fails.
        QString mask;
    } cases[] = {
        {ftString, speText, QString(), false, QString()},
        {ftFixedChar, speText, QString(), false, QString()},
        {ftMemo, speText, QString(), false, QString()},
        {ftSmallint, speInteger, QStringLiteral("0"), false, QStringLiteral("maskInteger")},
        {ftInteger, speInteger, QStringLiteral("0"), false, QStringLiteral("maskInteger")},
        {ftLargeint, speInteger, QStringLiteral("0"), false, QStringLiteral("maskInteger")},
        {ftFloat, speFloat, QStringLiteral("0"), false, QString()},
        {ftBCD, speFloat, QStringLiteral("0"), false, QString()},
        {ftBoolean, speBoolean, QStringLiteral("0"), false, QString()},
        {ftBlob, speFile, QString(), true, QString()},
        {ftVarBytes, speFile, QString(), true, QString()},
        {ftDate, speDate, QStringLiteral("2026-04-03"), false, QString()},
        {ftTime, speTime, QStringLiteral("09:05:07"), false, QString()},
        {ftDateTime, speDateTime, QStringLiteral("2026-04-03 09:05:07"), false, QString()},
        {ftCursor, speUnsupported, QStringLiteral("[not supported]"), true, QString()},
        {ftUnknown, speText, QString(), false, QString()},  // MySQL describes no parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const TSQLParamRow row = SQLSIMPLE_DefaultParamRow(QStringLiteral("P"), c.type, now);
        EXPECT_EQ(row.Editor, c.editor);
        EXPECT_EQ(row.Value, c.value);
        EXPECT_EQ(row.Null, c.null);
        EXPECT_EQ(row.EditMask, c.mask);
    }
    // Editing a value clears NULL; setting NULL clears the value
    TSQLParamRow row = SQLSIMPLE_DefaultParamRow(QStringLiteral("P"), ftBlob, now);
    // An exception to the rule above: the file row starts as NULL, and an empty path leaves it so,
    // since there is no file to send.
    SQLSIMPLE_SetParamValue(row, QString());
    EXPECT_TRUE(row.Null);
    SQLSIMPLE_SetParamValue(row, QStringLiteral("/tmp/x.bin"));
    EXPECT_FALSE(row.Null);
    SQLSIMPLE_SetParamNull(row, true);
    EXPECT_TRUE(row.Value.isEmpty());
    // An untyped parameter is text until a file is loaded into it
    TSQLParamRow untyped = SQLSIMPLE_DefaultParamRow(QStringLiteral("P"), ftUnknown, now);
    // The flag is what lets a text row take a file as well. After the load the row is an ordinary
    // blob row, with both its data type and its editor switched.
    EXPECT_TRUE(untyped.Untyped);
    EXPECT_TRUE(SQLSIMPLE_ParamTakesFile(untyped));
    SQLSIMPLE_SetParamFile(untyped, QStringLiteral("/tmp/x.bin"));
    EXPECT_EQ(untyped.DataType, ftBlob);
    EXPECT_EQ(untyped.Editor, speFile);
    EXPECT_FALSE(untyped.Null);
}

// Records how each parameter was bound
class BindingStatement : public TKLR_Statement {
public:
    QStringList Calls;
    QVariant Last;
    // The name is made from the index, so the stream record "P0" in the binding test shows that
    // the statement's name was used; the row itself is called "P".
    QString GetParamName(int i) override { return QStringLiteral("P%1").arg(i); }
    void SetParamNull(int i) override { Calls << QStringLiteral("%1:null").arg(i); }
    void SetParamAsString(int i, const QString& v) override { Calls << QStringLiteral("%1:string:%2").arg(i).arg(v); }
    void SetParamAsInteger(int i, int32_t v) override { Calls << QStringLiteral("%1:integer:%2").arg(i).arg(v); }
    void SetParamAsFloat(int i, double v) override { Calls << QStringLiteral("%1:float:%2").arg(i).arg(v); }
    void SetParamAsVariant(int i, const QVariant& v) override {
        Last = v;
        Calls << QStringLiteral("%1:variant:%2:%3").arg(i).arg(QString::fromLatin1(v.typeName()), v.toString());
    }
    void SetParamAsDateTime(int i, const QDateTime& v) override {
        // The date is written out even for a time, so the base date 1899-12-30 can be checked.
        Calls << QStringLiteral("%1:datetime:%2").arg(i).arg(v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    void LoadParamFromStream(const QString& name, QIODevice* s) override {
        // The content is recorded in hex and not just its size, so a changed or lost byte shows:
        // the three test bytes must arrive as 00ff10.
        Calls << QStringLiteral("%1:stream:%2").arg(name, QString::fromLatin1(s->readAll().toHex()));
    }
};

TEST(SQLSimpleParams, BindingByDataType) {
    klrtest::TempDir dir;
    const QString blob = dir.File(QStringLiteral("blob.bin"));
    {
        // The inner block ends the life of this QFile, which closes it and writes its buffer
        // before the binding opens the same path.
        QFile f(blob);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The explicit length keeps the leading zero byte from ending the data.
        f.write(QByteArray("\x00\xff\x10", 3));
    }
    // A locale that reads dates day first, as en_GB does: the fixed forms do not depend on it
    const QLocale saved;
    // The default locale is shared by the whole process and is put back at the end of the test. Do
    // not add an ASSERT in between: it would return early and leave the later tests with this
    // locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Value and flag are set directly, not through SQLSIMPLE_SetParamValue, so each case has
    // exactly the pair it names. The current time passed in does not matter, as the value is
    // overwritten.
    auto row = [](TFieldType type, const QString& value, bool null = false) {
        TSQLParamRow r = SQLSIMPLE_DefaultParamRow(QStringLiteral("P"), type, QDateTime::currentDateTime());
        r.Value = value;
        r.Null = null;
        return r;
    };
    // Besides the value, the expected text fixes the setter: the small integers use the 32-bit
    // one, while ftLargeint goes as a variant because 5000000000 does not fit in 32 bits. A
    // Boolean is sent as the text TRUE or FALSE, and its grey state "2" as NULL.
    struct Case {
        TSQLParamRow row;
        QString expected;
    } cases[] = {
        {row(ftString, QStringLiteral("O'Brien – Ærø"), false), QStringLiteral("0:string:O'Brien – Ærø")},
        {row(ftString, QString(), true), QStringLiteral("0:null")},
        {row(ftInteger, QStringLiteral("-42")), QStringLiteral("0:integer:-42")},
        {row(ftSmallint, QStringLiteral("7")), QStringLiteral("0:integer:7")},
        {row(ftLargeint, QStringLiteral("5000000000")), QStringLiteral("0:variant:qlonglong:5000000000")},
        {row(ftFloat, QStringLiteral("2.5")), QStringLiteral("0:float:2.5")},
        {row(ftBCD, QStringLiteral("12.25")), QStringLiteral("0:float:12.25")},
        {row(ftBoolean, QStringLiteral("0")), QStringLiteral("0:string:FALSE")},
        {row(ftBoolean, QStringLiteral("1")), QStringLiteral("0:string:TRUE")},
        {row(ftBoolean, QStringLiteral("2")), QStringLiteral("0:null")},
        {row(ftDate, QStringLiteral("2026-04-03")), QStringLiteral("0:datetime:2026-04-03 00:00:00")},
        {row(ftTime, QStringLiteral("13:14:15")), QStringLiteral("0:datetime:1899-12-30 13:14:15")},
        {row(ftDateTime, QStringLiteral("2026-04-03 13:14:15")), QStringLiteral("0:datetime:2026-04-03 13:14:15")},
        {row(ftBlob, blob), QStringLiteral("P0:stream:00ff10")},
    };
    for (const Case& c : cases) {
        BindingStatement st;
        SQLSIMPLE_BindParam(st, 0, c.row);
        EXPECT_EQ(st.Calls, QStringList{c.expected}) << c.expected.toStdString();
    }
    // Values that cannot be used raise before anything is bound
    for (const TSQLParamRow& bad : {row(ftInteger, QStringLiteral("12a")), row(ftInteger, QStringLiteral("5000000000")),
                                    row(ftLargeint, QStringLiteral("x")), row(ftDate, QStringLiteral("03/04/2026")),
                                    row(ftBlob, dir.File(QStringLiteral("missing.bin")))}) {
        BindingStatement st;
        // Two of these look usable but are not: 5000000000 is a number too large for ftInteger,
        // and "03/04/2026" would be a valid date in the locale set above, yet only the fixed
        // year-first form is accepted.
        EXPECT_THROW(SQLSIMPLE_BindParam(st, 0, bad), EConvertError) << bad.Value.toStdString();
        EXPECT_TRUE(st.Calls.isEmpty());
    }
    // Has to stay after both loops, since the bad date above is only a fair test under the
    // day-first locale.
    QLocale::setDefault(saved);
}

TEST(SQLSimpleParams, HistoryRowsAreNewestFirstByNameAndNullRestoresNull) {
    const QDateTime now = QDateTime::currentDateTime();
    // The rows are not in alphabetical order, while the columns are expected to be. Values must
    // therefore be found by name, not by position.
    std::vector<TSQLParamRow> rows{SQLSIMPLE_DefaultParamRow(QStringLiteral("NAME"), ftString, now),
                                   SQLSIMPLE_DefaultParamRow(QStringLiteral("ID"), ftInteger, now),
                                   SQLSIMPLE_DefaultParamRow(QStringLiteral("NOTE"), ftString, now)};
    TSQLParamHistory h;
    rows[0].Value = QStringLiteral("O'Hara");
    rows[1].Value = QStringLiteral("1");
    rows[2].Value = QString();  // empty, not NULL
    // The history has to keep its own copy: the same rows are changed and added again below, and
    // the first run must still show "O'Hara".
    h.Add(rows);
    SQLSIMPLE_SetParamNull(rows[0], true);
    rows[1].Value = QStringLiteral("2");
    // Called without options, as the first time, so these checks cover the default way of
    // recording.
    h.Add(rows);
    EXPECT_EQ(h.Columns(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("NOTE")}));
    // Stops the test here if a run is missing, before cells of a row that does not exist are read.
    ASSERT_EQ(h.RowCount(), 2);
    EXPECT_EQ(h.Cell(0, QStringLiteral("ID")), QStringLiteral("2"));
    EXPECT_EQ(h.Cell(0, QStringLiteral("NAME")), QStringLiteral("<null>"));
    EXPECT_EQ(h.Cell(1, QStringLiteral("NAME")), QStringLiteral("O'Hara"));
    // An empty value shows as an empty cell, while NULL shows as "<null>"; without that difference
    // the two could not be told apart in the history.
    EXPECT_EQ(h.Cell(1, QStringLiteral("NOTE")), QString());

    // The older row gives its values back, the newer one sets NULL
    h.Restore(1, rows);
    EXPECT_EQ(rows[0].Value, QStringLiteral("O'Hara"));
    // The row was NULL before the restore, so the flag must be cleared along with the value being
    // set.
    EXPECT_FALSE(rows[0].Null);
    EXPECT_EQ(rows[1].Value, QStringLiteral("1"));
    // The opposite direction: the row now holds a text, and restoring the NULL must both set the
    // flag and empty the value.
    h.Restore(0, rows);
    EXPECT_TRUE(rows[0].Null);
    EXPECT_TRUE(rows[0].Value.isEmpty());
    BindingStatement st;
    // Carries the restored row on to the statement, to show that the "<null>" display text is
    // never sent as a value.
    SQLSIMPLE_BindParam(st, 0, rows[0]);
    EXPECT_EQ(st.Calls, QStringList{QStringLiteral("0:null")});
}

}  // namespace
