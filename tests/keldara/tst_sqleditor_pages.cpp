// The SQL editor's script statements, page tabs, page files, recent files, statement history and
// parameter rows without a server: the decisions as tables, then the window without connection
// (pages and files) and on ODBC SQLite sessions (history, switching the connection).
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <memory>

#include "KlrTestSupport.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "fEditSQL.h"
#include "tvSettings.h"
#include "uEditSQLPagesModel.h"
#include "uEditSQLParamsModel.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uSyntaxEditor.h"

namespace {

// ---- script statements -----------------------------------------------------------------------

TEST(SQLEditorScriptTexts, StatementsTheWindowSkipsRunsOrINPUTs) {
    // Each row gives a statement with the action and file name expected for it. The file stays
    // empty in the rows that skip or run, so the test also proves that a file name comes back only
    // with ssaInput.
    struct Case {
        const char* name;
        QString statement;
        TScriptStatementAction action;
        QString file;
    } cases[] = {
        {"connect with user and password", "connect 'srv:/db.fdb' user 'SYSDBA' password 'x'", ssaSkip, {}},
        {"connect without password", "connect 'srv:/db.fdb' user 'SYSDBA'", ssaRun, {}},
        {"connect in lower case, indented", "   Connect db user u password p  ", ssaSkip, {}},
        {"create database", "CREATE DATABASE '/tmp/x.fdb' user 'a' password 'b'", ssaSkip, {}},
        {"create table runs", "create table T (ID integer)", ssaRun, {}},
        {"block comment only", "/* nothing here */", ssaSkip, {}},
        {"line comments only", "-- one\n-- two", ssaSkip, {}},
        {"blank", "  \r\n ", ssaSkip, {}},
        {"leading block comment before create database", "/* setup */ create database 'x.fdb'", ssaSkip, {}},
        {"leading block comment before a statement", "/* note */\ninsert into T values (1)", ssaRun, {}},
        {"INPUT keeps the file's case", "input '/tmp/Mixed/Case File.sql'", ssaInput, "/tmp/Mixed/Case File.sql"},
        {"INPUT without quotes", "INPUT /tmp/Data/a.SQL", ssaInput, "/tmp/Data/a.SQL"},
        {"INPUT after a block comment", "/* next */ Input 'b.sql'", ssaInput, "b.sql"},
        {"INPUTS is no INPUT", "inputs", ssaRun, {}},
    };
    for (const Case& c : cases) {
        // The second argument is left to its default here, under which CREATE DATABASE is skipped.
        // The loop further down passes false and gets ssaRun for the same kind of statement.
        const TScriptStatementDecision d = EDITSQL_ScriptStatement(c.statement);
        EXPECT_EQ(d.Action, c.action) << c.name;
        EXPECT_EQ(d.FileName, c.file) << c.name;
    }
    // Where the server makes databases (MySQL, SQL Server) CREATE DATABASE is a statement to run
    for (const char* sql : {"create database `walk Wien`", "/* setup */ CREATE DATABASE x"})
        EXPECT_EQ(EDITSQL_ScriptStatement(QString::fromUtf8(sql), false).Action, ssaRun) << sql;
    // Passing false changes the answer for CREATE DATABASE but not for text that holds nothing to
    // run: a lone comment is still skipped.
    EXPECT_EQ(EDITSQL_ScriptStatement(QStringLiteral("-- only a comment"), false).Action, ssaSkip);
}

TEST(SQLEditorScriptTexts, TimingAndErrorTexts) {
    // The minutes part appears from 60000 ms on, and there is no hours part: 3723004 ms are
    // 3723.004 s, that is 62 whole minutes (3720 s) and 3.004 s. Milliseconds are always padded to
    // three digits.
    struct Case {
        qint64 ms;
        const char* text;
    } times[] = {
        {0, "Script processed in 0.000 sec"},
        {59999, "Script processed in 59.999 sec"},
        {60000, "Script processed in 1 min, 0.000 sec"},
        {3723004, "Script processed in 62 min, 3.004 sec"},
    };
    for (const Case& c : times) EXPECT_EQ(EDITSQL_ScriptProcessedText(c.ms), QString::fromLatin1(c.text)) << c.ms;
    // The lines are joined with \r\n and the text is cut where "STATEMENT:" begins, so the break
    // in front of the dropped line stays at the end. Without that word nothing is cut and no break
    // is added, as the next check shows.
    EXPECT_EQ(EDITSQL_ScriptErrorMessage({"Table unknown", "T", "STATEMENT: select * from T"}), QStringLiteral("Table unknown\r\nT\r\n"));
    EXPECT_EQ(EDITSQL_ScriptErrorMessage({"no statement word here"}), QStringLiteral("no statement word here"));
    EXPECT_EQ(EDITSQL_ScriptErrorDialogText(QStringLiteral("boom")), QStringLiteral("Script Error:\n\rboom"));
}

TEST(SQLEditorPageTexts, TabTextsWithAndWithoutTheNumber) {
    // A caption holding %d is a template that takes the page number in place; one without it gets
    // "&number " put in front. In a Qt tab text the & makes the next character the Alt shortcut,
    // so "Page &%d" on page 1 answers to Alt+1, while "Query %d of the day" has no shortcut. An
    // empty caption still gives "&2 " with its blank.
    struct Case {
        const char* caption;
        int number;
        const char* tab;
    } cases[] = {
        {"Page &%d", 1, "Page &1"},
        {"Query %d of the day", 12, "Query 12 of the day"},
        {"totals.sql", 3, "&3 totals.sql"},
        {"", 2, "&2 "},
    };
    for (const Case& c : cases) EXPECT_EQ(EDITSQL_PageTabText(QString::fromUtf8(c.caption), c.number), QString::fromUtf8(c.tab)) << c.caption;
    // The title is built from the tab's text with each & taken out, both the shortcut mark before
    // 3 and the one inside "a&b".
    EXPECT_EQ(EDITSQL_RenamePageTitle(QStringLiteral("&3 a&b")), QStringLiteral("Rename Page \"3 ab\""));
}

TEST(SQLEditorPageFiles, PagesRoundTripAndAMalformedFileIsRefused) {
    klrtest::TempDir dir;
    // XML parsers turn a raw \r\n into \n and, inside attributes, raw tabs and line breaks into
    // blanks. The second text therefore comes back unchanged only if the writer stores these as
    // character references. The third entry is empty in both parts and must still count as a page.
    const std::vector<TSQLPageFileEntry> pages = {
        {"Page &%d", "select 'it''s' from \"T\"\nwhere a < 3 && b > 4"},
        {"Straße \"quoted\" & <tagged>", "\tindented\r\n\tline two ünïcødé\n"},
        {"", ""},
    };
    const QString file = dir.File("pages.sqp");
    EDITSQL_SavePageFile(file, pages);
    const std::vector<TSQLPageFileEntry> back = EDITSQL_LoadPageFile(file);
    // This must be an ASSERT, as the loop below indexes back by the size of pages and would read
    // past its end if a page were lost.
    ASSERT_EQ(back.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(back[i].Caption, pages[i].Caption) << i;
        EXPECT_EQ(back[i].Text, pages[i].Text) << i;
    }
    // The bytes are read without the loader as well, because a round trip alone would still pass
    // if the writer and the reader both changed the format together.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QLatin1String("<?xml"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("<SQLPAGES"))) << text.toStdString();

    // Three different ways to be wrong: well-formed XML whose root is not SQLPAGES though it holds
    // a page entry, plain text, and an empty file. The loader must answer all three with one and
    // the same message.
    struct Bad {
        const char* name;
        QByteArray bytes;
    } bad[] = {
        {"another root", "<?xml version=\"1.0\"?>\n<OTHER><SQLPAGE PAGE_NAME=\"a\" PAGE_VALUE=\"b\"/></OTHER>\n"},
        {"no XML at all", "select 1 from rdb$database;\n"},
        {"empty", ""},
    };
    for (const Bad& b : bad) {
        // The same file is reused for each case, since opening it with WriteOnly empties it. It is
        // closed before the load because buffered bytes may not have reached the disk until then.
        QFile out(dir.File("bad.sqp"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b.bytes);
        out.close();
        // A try block is used instead of EXPECT_THROW so that the message can be compared too.
        // ADD_FAILURE is reached only when the loader returns without raising.
        try {
            EDITSQL_LoadPageFile(dir.File("bad.sqp"));
            ADD_FAILURE() << b.name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Not a valid SQL Pages file.")) << b.name;
        }
    }
}

TEST(SQLEditorRecentFiles, JunkLinesAreDroppedAndFifteenKept) {
    klrtest::TempDir dir;
    QFile f(dir.File("sqledit.mru"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The mix covers \r\n line ends, an empty line, a line of blanks, blanks around a name, a
    // repeated name, a control character and a last line end of \r\n. Three names survive: a.sql,
    // "b c.sql" with its inner blank, and ünï.sql.
    QByteArray bytes = "/tmp/a.sql\r\n\r\n   \n  /tmp/b c.sql  \n/tmp/a.sql\nbad\x01line\n/tmp/ünï.sql\r";
    for (int i = 0; i < 20; ++i) bytes += "/tmp/f" + QByteArray::number(i) + ".sql\n";
    f.write(bytes);
    f.close();
    TSQLRecentFiles mru;
    mru.Load(dir.File("sqledit.mru"));
    // After the three names above there is room for twelve of the twenty generated ones, so
    // loading stops at f11 and keeps the order of the file.
    ASSERT_EQ(mru.Items().size(), 15);
    EXPECT_EQ(mru.Items().mid(0, 4), (QStringList{"/tmp/a.sql", "/tmp/b c.sql", "/tmp/ünï.sql", "/tmp/f0.sql"}));
    // f5 is already in the list, so adding it moves it to the front instead of storing it twice,
    // and the size stays at 15.
    mru.Add(QStringLiteral("/tmp/f5.sql"));
    EXPECT_EQ(mru.Items().first(), QStringLiteral("/tmp/f5.sql"));
    EXPECT_EQ(mru.Items().count(QStringLiteral("/tmp/f5.sql")), 1);
    // A name that is new to a full list goes in front and pushes the last one out, which is why
    // the size is still 15 afterwards.
    mru.Add(QStringLiteral("/tmp/new.sql"));
    EXPECT_EQ(mru.Items().size(), 15);
    // The test itself makes no folder named "out" before saving into it. Comparing the whole lists
    // after loading shows that order, blanks and non-ASCII letters survive the file.
    mru.Save(dir.File("out/sqledit.mru"));
    TSQLRecentFiles again;
    again.Load(dir.File("out/sqledit.mru"));
    EXPECT_EQ(again.Items(), mru.Items());
    // A missing file gives an empty list and no error
    again.Load(dir.File("none.mru"));
    // The list held 15 names before this load, so being empty now shows that Load replaces the old
    // contents even when there is nothing to read.
    EXPECT_TRUE(again.Items().isEmpty());
}

TEST(SQLEditorHistory, DuplicatesAreHiddenRegardlessOfCaseAndShownAgain) {
    TEditSQLStatementHistory h;
    // Add trims the statement before storing it, so the blanks around it are gone in the list
    // checked below. While duplicates are allowed, it returns true even for a repeated text.
    EXPECT_TRUE(h.Add(QStringLiteral(" select 1 ")));
    EXPECT_TRUE(h.Add(QStringLiteral("select 2")));
    EXPECT_TRUE(h.Add(QStringLiteral("SELECT 1")));
    EXPECT_EQ(h.FilteredStatementHistory(), (QStringList{"select 1", "select 2", "SELECT 1"}));
    h.SetNoDuplicates(true);
    // The first of two equal statements is the one that stays visible, in its own spelling:
    // "select 1" is kept and "SELECT 1" is hidden.
    EXPECT_EQ(h.FilteredStatementHistory(), (QStringList{"select 1", "select 2"}));
    EXPECT_EQ(h.Numbers(), (std::vector<int>{1, 2}));
    // False tells that the list shown did not grow. The statement is stored all the same: five
    // calls to Add give five entries in StatementHistory, and all of them show again once the
    // filter is off.
    EXPECT_FALSE(h.Add(QStringLiteral("select 2")));
    EXPECT_TRUE(h.Add(QStringLiteral("select 3")));
    EXPECT_EQ(h.StatementHistory().size(), 5);
    h.SetNoDuplicates(false);
    EXPECT_EQ(h.FilteredStatementHistory().size(), 5);
    // A pair of \r and \n counts as one line break in either order, so each of the four kinds of
    // break here turns into a single blank and not two.
    EXPECT_EQ(EDITSQL_HistoryCellText(QStringLiteral("a\n\rb\r\nc\nd\re")), QStringLiteral("a b c d e"));
}

TEST(SQLEditorHistory, TheHistoryHoldsStatementsWithTheirPasswordsMasked) {
    TEditSQLStatementHistory h;
    // The comment between BY and the literal has to be stepped over to find the password. The mask
    // is eight stars whatever the length, so it does not tell how long the password was.
    EXPECT_TRUE(h.Add(QStringLiteral(" ALTER USER u IDENTIFIED BY /* c */ 'Secret1' ")));
    // MySQL's rules: a backslash escapes the quote, "#" starts a comment
    EXPECT_TRUE(h.Add(QStringLiteral("ALTER USER u IDENTIFIED BY # c\n'Top\\'Secret2'"), true));
    // Here "identified" is a table name with no BY after it, so the literal is no password and
    // must stay readable.
    EXPECT_TRUE(h.Add(QStringLiteral("SELECT * FROM identified WHERE note = 'kept'"), true));
    const QStringList masked{QStringLiteral("ALTER USER u IDENTIFIED BY /* c */ '********'"),
                             QStringLiteral("ALTER USER u IDENTIFIED BY # c\n'********'"),
                             QStringLiteral("SELECT * FROM identified WHERE note = 'kept'")};
    EXPECT_EQ(h.StatementHistory(), masked);
    EXPECT_EQ(h.FilteredStatementHistory(), masked);
    // Two statements that differ only in their passwords are one entry while duplicates are hidden
    EXPECT_TRUE(h.Add(QStringLiteral("alter user u identified by /* c */ 'Secret3'")));
    h.SetNoDuplicates(true);
    EXPECT_EQ(h.FilteredStatementHistory(), masked);
    // The check is made on the full list and not on the filtered one, which proves that masking
    // happens before storing and not just for display.
    EXPECT_FALSE(h.StatementHistory().join(u'\n').contains(QStringLiteral("Secret")));
}

// ---- parameters ------------------------------------------------------------------------------

// A statement that records what it is sent
class TRecordingStatement : public TKLR_Statement {
public:
    // Every setter writes one line with the index, the kind of setter and the value, so a test
    // sees which way a value was sent as well as what arrived. A whole number sent through the
    // 32-bit setter would read "0 int32 5" and not "0 variant qlonglong 5".
    QStringList Sent;
    QByteArray Blob;
    int GetParamCount() override { return 10; }
    QString GetParamName(int index) override { return QStringLiteral("P%1").arg(index); }
    void SetParamNull(int index) override { Sent << QStringLiteral("%1 null").arg(index); }
    void SetParamAsString(int index, const QString& v) override { Sent << QStringLiteral("%1 string %2").arg(index).arg(v); }
    void SetParamAsInteger(int index, int32_t v) override { Sent << QStringLiteral("%1 int32 %2").arg(index).arg(v); }
    void SetParamAsFloat(int index, double v) override { Sent << QStringLiteral("%1 float %2").arg(index).arg(v); }
    // The type name is recorded because the text alone could not tell a 64-bit value from a 32-bit
    // one. Type and text are filled in by one arg call, so a % sign in the value is not taken for
    // a placeholder.
    void SetParamAsVariant(int index, const QVariant& v) override {
        Sent << QStringLiteral("%1 variant %2 %3").arg(index).arg(QString::fromLatin1(v.typeName()), v.toString());
    }
    void SetParamAsDateTime(int index, const QDateTime& v) override {
        Sent << QStringLiteral("%1 datetime %2").arg(index).arg(v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    // BLOBs are addressed by parameter name and not by index, which is why their line starts with
    // P0 where the others start with 0. The stream is read to its end, so the recorded size is
    // that of everything sent.
    void LoadParamFromStream(const QString& name, QIODevice* stream) override {
        Blob = stream->readAll();
        Sent << QStringLiteral("%1 blob %2").arg(name).arg(Blob.size());
    }
};

TEST(SQLEditorParams, TheSetUpByFieldType) {
    // The time and the locale are passed in as fixed values, so the expected texts depend neither
    // on the clock nor on the settings of the machine.
    const QDateTime now(QDate(2024, 3, 7), QTime(14, 5, 9));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case {
        // The field is what the server reports, and sent is the field type the row ends up with.
        // They differ where kinds are merged: ftSmallint becomes ftInteger, ftWideString becomes
        // ftString and ftDate becomes ftDateTime, whereas ftLargeint keeps its own type and so its
        // range.
        TFieldType field;
        TParamDataType type;
        const char* value;
        bool null;
        TFieldType sent;
        const char* mask;
    } cases[] = {
        {ftString, pdtCharacter, "", false, ftString, ""},
        {ftWideString, pdtCharacter, "", false, ftString, ""},
        {ftSmallint, pdtInteger, "0", false, ftInteger, "maskInteger"},
        {ftLargeint, pdtInteger, "0", false, ftLargeint, "maskInteger"},
        {ftBoolean, pdtBoolean, "0", false, ftBoolean, ""},
        {ftFloat, pdtNumeric, "0", false, ftFloat, ""},
        {ftBCD, pdtNumeric, "0", false, ftBCD, ""},
        {ftFMTBcd, pdtNumeric, "0", false, ftFMTBcd, ""},
        {ftDate, pdtDateTime, "3/7/2024 2:05:09\u202fPM", false, ftDateTime, ""},
        {ftBlob, pdtBLOB, "", true, ftUnknown, ""},
        {ftVarBytes, pdtBLOB, "", true, ftUnknown, ""},
        {ftMemo, pdtUnknown, "[not supported]", true, ftUnknown, ""},
        {ftGuid, pdtUnknown, "[not supported]", true, ftUnknown, ""},
    };
    for (const Case& c : cases) {
        const TEditSQLParamRow row = EDITSQL_NewParamRow(QStringLiteral("P"), c.field, now, us);
        EXPECT_EQ(row.Type, c.type) << int(c.field);
        // The text of the date row is left out of the comparison, since the kind of blank before
        // PM differs between versions of the locale data. Its type, NULL flag and field type are
        // still checked.
        if (c.field != ftDate) EXPECT_EQ(row.Value, QString::fromUtf8(c.value)) << int(c.field);
        EXPECT_EQ(row.Null, c.null) << int(c.field);
        EXPECT_EQ(row.FieldType, c.sent) << int(c.field);
        EXPECT_EQ(row.EditMask, QString::fromLatin1(c.mask)) << int(c.field);
    }
    // Picking another type sets the row up again
    TEditSQLParamRow row = EDITSQL_NewParamRow(QStringLiteral("P"), ftMemo, now, us);
    // The row starts as a memo, so it is NULL and holds "[not supported]". Setting Type alone
    // changes nothing else; it takes the call to EDITSQL_SetUpParamRow to clear the flag and the
    // text and to choose ftGuid.
    row.Type = pdtGUID;
    EDITSQL_SetUpParamRow(row, now, us);
    EXPECT_EQ(row.FieldType, ftGuid);
    EXPECT_FALSE(row.Null);
    EXPECT_TRUE(row.Value.isEmpty());
    EXPECT_EQ(EDITSQL_ParamDataTypeNames(), (QStringList{"Unknown", "BLOB", "Boolean", "Character", "Date", "Date & Time", "GUID",
                                                         "Integer", "Numerical", "Time"}));
}

TEST(SQLEditorParams, DatesReadBackInTheirCenturyInEveryLocale) {
    // Short formats with two-digit years (en_US "M/d/yy", de_DE "dd.MM.yy") are widened
    const QDateTime value(QDate(1931, 12, 24), QTime(23, 59, 58));
    // The value has day 24, which cannot pass for a month if the two are swapped, and 58 seconds,
    // which a format without seconds would lose.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_TRUE(EDITSQL_ParamDateFormat(locale).contains(QLatin1String("yyyy")));
        for (TParamDataType type : {pdtDate, pdtDateTime, pdtTime}) {
            TEditSQLParamRow row;
            row.Name = QStringLiteral("D");
            row.Type = type;
            row.Value = EDITSQL_FormatParamDateTime(type, value, locale);
            const QDateTime back = EDITSQL_ReadParamDateTime(row, locale);
            // Only the part that the type carries is compared: a time row has no date to give back
            // and a date row has no time. The combined type is checked for both.
            if (type != pdtTime) EXPECT_EQ(back.date(), value.date()) << row.Value.toStdString();
            if (type != pdtDate) EXPECT_EQ(back.time(), value.time()) << row.Value.toStdString();
        }
    }
    // Day first: 03.04.2024 is the third of April in German
    TEditSQLParamRow row;
    row.Name = QStringLiteral("D");
    row.Type = pdtDate;
    row.Value = QStringLiteral("03.04.2024");
    EXPECT_EQ(EDITSQL_ReadParamDateTime(row, QLocale(QLocale::German, QLocale::Germany)).date(), QDate(2024, 4, 3));
    row.Value = QStringLiteral("not a date");
    // A text that cannot be read raises EConvertError instead of giving back an invalid date that
    // might be sent on.
    EXPECT_THROW(EDITSQL_ReadParamDateTime(row, QLocale(QLocale::German, QLocale::Germany)), EConvertError);
}

TEST(SQLEditorParams, ValuesAreSentWithoutNarrowing) {
    klrtest::TempDir dir;
    QFile blob(dir.File("bytes.bin"));
    ASSERT_TRUE(blob.open(QIODevice::WriteOnly));
    // The length is given because the first byte is zero; without it the array would end there and
    // the file would be empty.
    blob.write(QByteArray("\x00\x01\xff\xfe", 4));
    blob.close();
    const QLocale de(QLocale::German, QLocale::Germany);
    // In the German locale "-0,25" is sent as "-0.25", while a decimal point is accepted as it is.
    // Numbers go out as text because a double cannot hold the 18 digits of 12345678901234.5678. A
    // Boolean of "2" means neither yes nor no and is sent as NULL, and a BLOB's value is the path
    // of the file to send.
    struct Case {
        TParamDataType type;
        QString value;
        bool null;
        QString sent;  // empty: raises
    } cases[] = {
        {pdtInteger, "5000000000", false, "0 variant qlonglong 5000000000"},
        {pdtInteger, "-12", false, "0 variant qlonglong -12"},
        {pdtInteger, "12x", false, {}},
        {pdtNumeric, "12345678901234.5678", false, "0 string 12345678901234.5678"},
        {pdtNumeric, "-0,25", false, "0 string -0.25"},
        {pdtNumeric, "1e3", false, "0 string 1e3"},
        {pdtNumeric, "abc", false, {}},
        {pdtBoolean, "0", false, "0 string FALSE"},
        {pdtBoolean, "1", false, "0 string TRUE"},
        {pdtBoolean, "2", false, "0 null"},
        {pdtCharacter, "it's \"x\"", false, "0 string it's \"x\""},
        {pdtCharacter, "", true, "0 null"},
        {pdtDate, "24.12.1931", false, "0 datetime 1931-12-24 00:00:00"},
        {pdtBLOB, dir.File("bytes.bin"), false, "P0 blob 4"},
        {pdtBLOB, dir.File("missing.bin"), false, {}},
    };
    for (const Case& c : cases) {
        // A fresh statement for each case keeps Sent down to what this one call did.
        TRecordingStatement st;
        TEditSQLParamRow row;
        row.Name = QStringLiteral("P0");
        row.Type = c.type;
        row.Value = c.value;
        row.Null = c.null;
        if (c.sent.isEmpty()) {
            EXPECT_THROW(EDITSQL_SendParam(st, 0, row, de), EConvertError) << c.value.toStdString();
            // The value is converted, or its file opened, before the statement is touched, so a
            // failing row leaves nothing half set.
            EXPECT_TRUE(st.Sent.isEmpty());
        } else {
            EDITSQL_SendParam(st, 0, row, de);
            EXPECT_EQ(st.Sent, QStringList{c.sent}) << c.value.toStdString();
        }
    }
    // The files are checked before anything is sent
    TEditSQLParamRow good, missing;
    good.Type = pdtCharacter;
    missing.Type = pdtBLOB;
    missing.Name = QStringLiteral("B");
    missing.Value = dir.File("missing.bin");
    EXPECT_THROW(EDITSQL_CheckParamFiles({good, missing}), EConvertError);
    // The path still leads nowhere, but a row marked NULL sends no file, so its path is not
    // checked.
    missing.Null = true;
    EXPECT_NO_THROW(EDITSQL_CheckParamFiles({good, missing}));
}

TEST(SQLEditorParams, TheHistoryRecordsRunsAndGivesTheirValuesBack) {
    auto row = [](const char* name, const char* value, bool null) {
        TEditSQLParamRow r;
        r.Name = QString::fromLatin1(name);
        r.Type = pdtCharacter;
        r.Value = QString::fromLatin1(value);
        r.Null = null;
        return r;
    };
    TEditSQLParamHistory h;
    // The names come in the order b, A, c, yet the columns are sorted by name. Here A is an empty
    // value and c is NULL, two states the history has to keep apart.
    h.Add({row("b", "first", false), row("A", "", false), row("c", "", true)});
    h.Add({row("b", "second", false), row("A", "x", false), row("c", "y", false), row("b", "later", false)});
    EXPECT_EQ(h.Columns(), (QStringList{"A", "b", "c"}));
    ASSERT_EQ(h.RowCount(), 2);
    // the newer on top; a name twice keeps the later value
    EXPECT_EQ(h.Cell(0, "b"), QStringLiteral("later"));
    EXPECT_EQ(h.Cell(1, "A"), QString());
    // NULL is shown as a marker text, so that it differs from the empty cell of A in the same run.
    EXPECT_EQ(h.Cell(1, "c"), QStringLiteral("<null>"));
    // The rows begin with the opposite of what the older run recorded: A is NULL and c is not.
    // Restore must therefore write the flag as well as the value, or the checks below fail.
    std::vector<TEditSQLParamRow> rows = {row("A", "zz", true), row("b", "zz", false), row("c", "zz", false)};
    h.Restore(1, rows);
    EXPECT_EQ(rows[0].Value, QString());
    EXPECT_FALSE(rows[0].Null);  // an empty value comes back empty, not NULL
    EXPECT_EQ(rows[1].Value, QStringLiteral("first"));
    EXPECT_TRUE(rows[2].Null);
    // The "<null>" of the cell is for display only and must not come back as the value of the row.
    EXPECT_TRUE(rows[2].Value.isEmpty());
}

// ---- the window without connection: pages and files ------------------------------------------

class SQLEditorPages : public ShellTest {
protected:
    // The base class has to be set up before MakeMain, since the main window is built on what the
    // fixture provides.
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
    }
    // The handler is set before any window is asked to close, so that questions about modified
    // text are answered with No and nothing is saved. Other prompts get their own default answer.
    // It is removed again before the base class cleans up.
    void TearDown() override {
        prompter.SetHandler([](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.text.contains(QLatin1String("modified")) ? mrNo : r.defaultResult;
            return a;
        });
        for (QPointer<TfrmEditSQL>& w : windows)
            if (w) w->CloseQuery();
        // Windows that a test has deleted itself are null by now, and deleting a null pointer does
        // nothing.
        for (QPointer<TfrmEditSQL>& w : windows) delete w.data();
        prompter.SetHandler(nullptr);
        ShellTest::TearDown();
    }
    // The window has no connection and knows only its server type. It is created as a script
    // editor, so the single statement page is brought to the front, where most of the tests begin.
    TfrmEditSQL* Window() {
        TfrmEditSQL* w = TfrmEditSQL::CreateScriptEditorForServerType(nullptr, stFirebird);
        w->pcSQL->setCurrentWidget(w->tsSingleSQL);
        windows << w;
        return w;
    }
    // The flush makes the window take note of the new text at once, so that the next action a test
    // triggers already works with it.
    static void Type(TSyntaxMemo* memo, const QString& text) {
        memo->setText(text);
        memo->FlushTextChanged();
    }
    // QPointer turns null when its window is destroyed, which lets TearDown skip a window already
    // gone instead of deleting it twice.
    QList<QPointer<TfrmEditSQL>> windows;
};

TEST_F(SQLEditorPages, ANewWindowHasOnePageOnEachAndTabsNumberThemselves) {
    TfrmEditSQL* w = Window();
    ASSERT_EQ(w->SQLPages().size(), 1u);
    ASSERT_EQ(w->ScriptPages().size(), 1u);
    EXPECT_EQ(w->tabSQLPages->tabText(0), QStringLiteral("Page &1"));
    // the hidden tab set carries no texts
    EXPECT_EQ(w->tabScriptPages->tabText(0), QString());
    // With a single page there is nothing that may be deleted; adding a second one enables the
    // action.
    EXPECT_FALSE(w->aPageDelete->isEnabled());
    Type(w->memSingle, QStringLiteral("select 1"));
    w->aPageAdd->trigger();
    Type(w->memSingle, QStringLiteral("select 2"));
    EXPECT_EQ(w->tabSQLPages->tabText(1), QStringLiteral("Page &2"));
    EXPECT_TRUE(w->aPageDelete->isEnabled());
    // switching keeps each page's text
    w->tabSQLPages->setCurrentIndex(0);
    EXPECT_EQ(w->memSingle->text(), QStringLiteral("select 1"));
    w->tabSQLPages->setCurrentIndex(1);
    EXPECT_EQ(w->memSingle->text(), QStringLiteral("select 2"));
    // renaming with and without %d
    prompter.Push(mrOk, QStringLiteral("Totals %d"));
    // The answer has to be queued before the action is triggered, because the prompt is shown and
    // answered inside the trigger.
    w->aPageRename->trigger();
    EXPECT_EQ(w->tabSQLPages->tabText(1), QStringLiteral("Totals 2"));
    // The title quotes the tab's text from before the renaming, without its & sign.
    EXPECT_EQ(prompter.Requests().back().title, QStringLiteral("Rename Page \"Page 2\""));
    prompter.Push(mrOk, QStringLiteral("orders"));
    w->aPageRename->trigger();
    EXPECT_EQ(w->tabSQLPages->tabText(1), QStringLiteral("&2 orders"));
    // the script page's tabs carry texts once it is shown
    w->pcSQL->setCurrentWidget(w->tsScript);
    EXPECT_EQ(w->tabScriptPages->tabText(0), QStringLiteral("Page &1"));
    // The two sets of tabs have changed roles: only the set on the page in front carries texts.
    EXPECT_EQ(w->tabSQLPages->tabText(0), QString());
}

TEST_F(SQLEditorPages, DeletingTheLastPageShowsThePageBeforeAndAModifiedPageStaysUnlessSaved) {
    klrtest::TempDir dir;
    TfrmEditSQL* w = Window();
    Type(w->memSingle, QStringLiteral("select 'one'"));
    // The first page is marked as unchanged, so the questions that follow can only be about the
    // second.
    w->SetSQLModified(false);
    w->aPageAdd->trigger();
    Type(w->memSingle, QStringLiteral("select 'two'"));
    ASSERT_TRUE(w->SQLModified());
    struct Case {
        const char* name;
        int answer;
        QString file;  // the save dialog's answer (empty: cancelled)
        bool deleted;
    } cases[] = {
        {"cancel", mrCancel, {}, false},
        {"yes, save dialog cancelled", mrYes, {}, false},
    };
    for (const Case& c : cases) {
        // Clearing drops the prompts recorded earlier, so that front() further down is the
        // question of this case.
        prompter.Clear();
        prompter.Push(c.answer);
        // The second answer is for the save dialog and matters only after Yes. Cancelling there
        // must count as not saved, so the page stays.
        prompter.Push(c.file.isEmpty() ? mrCancel : mrOk, c.file);
        w->aPageDelete->trigger();
        EXPECT_EQ(w->SQLPages().size(), c.deleted ? 1u : 2u) << c.name;
        EXPECT_EQ(w->memSingle->text(), QStringLiteral("select 'two'")) << c.name;
        EXPECT_EQ(prompter.Requests().front().text,
                  QStringLiteral("SQL has been modified, do you want to save it before deleting the page?"));
    }
    // Yes with a file saves it, then the page goes and the page before it shows
    prompter.Clear();
    prompter.Push(mrYes);
    prompter.Push(mrOk, dir.File("two.sql"));
    w->aPageDelete->trigger();
    ASSERT_EQ(w->SQLPages().size(), 1u);
    EXPECT_EQ(w->memSingle->text(), QStringLiteral("select 'one'"));
    EXPECT_EQ(w->tabSQLPages->count(), 1);
    EXPECT_EQ(w->tabSQLPages->currentIndex(), 0);
    EXPECT_FALSE(w->aPageDelete->isEnabled());
    QFile saved(dir.File("two.sql"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file holds the text of the deleted page alone, byte for byte and without a line end
    // added.
    EXPECT_EQ(saved.readAll(), QByteArray("select 'two'"));
    // No deletes without saving
    w->aPageAdd->trigger();
    Type(w->memSingle, QStringLiteral("select 'three'"));
    w->tabSQLPages->setCurrentIndex(1);
    prompter.Clear();
    prompter.Push(mrNo);
    w->aPageDelete->trigger();
    EXPECT_EQ(w->SQLPages().size(), 1u);
    // A single prompt shows that No led straight to deleting, without a save dialog.
    EXPECT_EQ(prompter.Count(), 1);
}

TEST_F(SQLEditorPages, PageFilesRoundTripThroughANewWindowAndKeepTypedText) {
    klrtest::TempDir dir;
    TfrmEditSQL* w = Window();
    const QString first = QStringLiteral("select 'it''s', \"Ä\"\nfrom T\twhere x < 1");
    // This text mixes \r\n and \n and starts with a tab, so the comparison after loading fails if
    // the editor or the file evens out line ends or trims blanks.
    const QString second = QStringLiteral("\tupdate T set N = 'ünï \"q\"'\r\nwhere ID = 2\n");
    Type(w->memSingle, first);
    w->aPageAdd->trigger();
    Type(w->memSingle, second);
    prompter.Push(mrOk, QStringLiteral("Straße \"%d\" & <b>"));
    w->aPageRename->trigger();
    prompter.Push(mrOk, dir.File("p.sqp"));
    w->aPageSave->trigger();
    EXPECT_EQ(w->PagesFileName(), dir.File("p.sqp"));
    // Saving the pages to a file counts as saving their statements, so nothing is left to ask
    // about afterwards.
    EXPECT_FALSE(w->SQLModified());
    EXPECT_EQ(w->RecentPagesFiles().Items().first(), dir.File("p.sqp"));

    // A new window: its blank first page takes the first, the rest are appended
    TfrmEditSQL* w2 = Window();
    w2->LoadPages(dir.File("p.sqp"));
    // Two and not three: the blank page of the new window was filled instead of being left in
    // front of the loaded ones.
    ASSERT_EQ(w2->SQLPages().size(), 2u);
    EXPECT_EQ(w2->memSingle->text(), first);
    EXPECT_EQ(w2->tabSQLPages->tabText(0), QStringLiteral("Page &1"));
    // This proves that the caption was saved with its %d. Had the filled text been stored, it
    // would hold no placeholder and the tab would begin with "&2 ".
    EXPECT_EQ(w2->tabSQLPages->tabText(1), QStringLiteral("Straße \"2\" & <b>"));
    w2->tabSQLPages->setCurrentIndex(1);
    EXPECT_EQ(w2->memSingle->text(), second);

    // A window whose first page holds typed text, never left, keeps it and gets both appended
    TfrmEditSQL* w3 = Window();
    Type(w3->memSingle, QStringLiteral("select 'typed, not stored yet'"));
    w3->LoadPages(dir.File("p.sqp"));
    // One typed page and two loaded ones. The typed text has only been in the editor so far, so
    // loading has to look there and not just at the stored text of the page to know that it is not
    // blank.
    ASSERT_EQ(w3->SQLPages().size(), 3u);
    EXPECT_EQ(w3->memSingle->text(), QStringLiteral("select 'typed, not stored yet'"));
    w3->tabSQLPages->setCurrentIndex(1);
    EXPECT_EQ(w3->memSingle->text(), first);

    // A malformed file changes no page and says so
    QFile bad(dir.File("bad.sqp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?>\n<NOTPAGES/>\n");
    bad.close();
    prompter.Clear();
    // EDITSQL_LoadPageFile raises for such a file; the window turns that into a message, so the
    // call returns normally here.
    w3->LoadPages(dir.File("bad.sqp"));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests().front().text, QStringLiteral("Not a valid SQL Pages file."));
    EXPECT_EQ(w3->SQLPages().size(), 3u);
    // The page in front is still the second one, with its text untouched by the failed load.
    EXPECT_EQ(w3->memSingle->text(), first);
}

TEST_F(SQLEditorPages, NewClearsOrAddsAPageAndScriptFilesOpenIntoPagesOfTheirOwn) {
    klrtest::TempDir dir;
    TfrmEditSQL* w = Window();
    Type(w->memSingle, QStringLiteral("select 1"));
    // No to the question keeps the text and opens a new page; Yes, further down, empties the page
    // itself and resets its file name.
    prompter.Push(mrNo);
    w->aNew->trigger();
    EXPECT_EQ(w->SQLPages().size(), 2u);
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Clear current SQL?"));
    w->tabSQLPages->setCurrentIndex(0);
    prompter.Push(mrYes);
    w->aNew->trigger();
    EXPECT_TRUE(w->memSingle->text().isEmpty());
    EXPECT_EQ(w->SQLFileName(), QStringLiteral("-Unnamed-"));
    // Script files: the first into the blank page, the next into a page of its own
    for (const char* name : {"One.sql", "two words.sql"}) {
        // Each file is closed when f goes out of scope at the end of the round, so both are
        // complete on disk before the window opens them.
        QFile f(dir.File(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("select '") + name + "' from rdb$database;\n");
    }
    w->pcSQL->setCurrentWidget(w->tsScript);
    prompter.Clear();
    // This dialog returns several files, so the answer is built by hand with its list of values
    // instead of through the short form of Push.
    KPromptAnswer files;
    files.result = mrOk;
    files.values = {dir.File("One.sql"), dir.File("two words.sql")};
    prompter.Push(files);
    w->aOpen->trigger();
    ASSERT_EQ(w->ScriptPages().size(), 2u);
    EXPECT_EQ(w->tabScriptPages->tabText(0), QStringLiteral("&1 One.sql"));
    EXPECT_EQ(w->tabScriptPages->tabText(1), QStringLiteral("&2 two words.sql"));
    // The file opened last is the one in front, and it also leads the recent files.
    EXPECT_EQ(w->ScriptFileName(), dir.File("two words.sql"));
    EXPECT_FALSE(w->ScriptModified());
    EXPECT_EQ(w->RecentSQLFiles().Items().first(), dir.File("two words.sql"));
    // The recent lists are written when the window goes and read by the next
    w->SetScriptModified(false);
    EXPECT_TRUE(w->CloseQuery());
    // The window is deleted here and not in TearDown, because the next one must be created after
    // the lists have been written.
    delete w;
    TfrmEditSQL* next = Window();
    // The newest comes first. Only two entries are compared, so names already in the stored list
    // would not disturb the test.
    EXPECT_EQ(next->RecentSQLFiles().Items().mid(0, 2), (QStringList{dir.File("two words.sql"), dir.File("One.sql")}));
}

}  // namespace
