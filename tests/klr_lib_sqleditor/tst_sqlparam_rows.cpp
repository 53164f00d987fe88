// The SQL editors' shared parameter rows (Tools/uSQLParamRows) under the two editors' options:
// the set-up by field type, the date forms both ways, what is sent for NULL, grey Booleans,
// numbers and rows not supported, and the history's record of them.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QLocale>

#include "KlrTestSupport.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uSQLParamRows.h"

namespace {

// The tests pass their locales explicitly, so no expected text depends on the machine's own. The
// two differ where it matters: US dates put the month first and end in AM or PM, German dates put
// the day first with dots, and German numbers use a decimal comma.
const QLocale kParamRowsUS(QLocale::English, QLocale::UnitedStates);
const QLocale kParamRowsDE(QLocale::German, QLocale::Germany);

// Records what each parameter was sent as
class TParamRowsRecorder : public TKLR_Statement {
public:
    // One text per setter call, in call order, so a comparison of the whole list also shows a
    // parameter sent twice or not at all.
    QStringList Calls;
    // A test changes this to set how many parameters the statement claims to have, which bounds
    // what SQLPARAM_SendAll sends.
    int Count = 1;
    int GetParamCount() override { return Count; }
    QString GetParamName(int i) override { return QStringLiteral("P%1").arg(i); }
    void SetParamNull(int i) override { Calls << QStringLiteral("%1 null").arg(i); }
    void SetParamAsString(int i, const QString& v) override { Calls << QStringLiteral("%1 string %2").arg(i).arg(v); }
    void SetParamAsInteger(int i, int32_t v) override { Calls << QStringLiteral("%1 int32 %2").arg(i).arg(v); }
    void SetParamAsFloat(int i, double v) override { Calls << QStringLiteral("%1 float %2").arg(i).arg(v); }
    void SetParamAsVariant(int i, const QVariant& v) override {
        // The variant's type name is part of the record, so a 64-bit integer ("0 qlonglong -42")
        // can be told from the same number sent through the 32-bit setter ("0 int32 -42").
        Calls << QStringLiteral("%1 %2 %3").arg(i).arg(QString::fromLatin1(v.typeName()), v.toString());
    }
    void SetParamAsDateTime(int i, const QDateTime& v) override {
        Calls << QStringLiteral("%1 datetime %2").arg(i).arg(v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    void LoadParamFromStream(const QString& name, QIODevice* s) override {
        // A stream is bound by name, not index, so this record starts with the name. Reading to
        // the end gives the byte count, which is all the tests here compare.
        Calls << QStringLiteral("%1 stream %2").arg(name).arg(s->readAll().size());
    }
};

// Each field type is set up under both editors' options and compared with its own expectation. The
// sets differ on purpose: the SQL editor gives a date or a time field a full date and time in the
// locale's form, and supports neither memo nor timestamp, while the simple editor keeps date, time
// and timestamp apart in a fixed form.
TEST(SQLParamRows, TheSetUpFollowsTheEditorsOptions) {
    const QDateTime now(QDate(2026, 4, 3), QTime(9, 5, 7));
    const TSQLParamOptions editor = SQLPARAM_SQLEditorOptions(kParamRowsUS);
    const TSQLParamOptions simple = SQLPARAM_SimpleEditorOptions();
    // The row expected from one editor. The fields follow the order of the braces in the table, so
    // a new field must be added to every entry.
    struct Side {
        TParamDataType type;
        TSQLParamEditor editor;
        const char* value;
        bool null;
    };
    struct Case {
        TFieldType field;
        Side sqlEditor, simpleEditor;
    } cases[] = {
        {ftString, {pdtCharacter, speText, "", false}, {pdtCharacter, speText, "", false}},
        {ftMemo, {pdtUnknown, speUnsupported, "[not supported]", true}, {pdtCharacter, speText, "", false}},
        {ftLargeint, {pdtInteger, speInteger, "0", false}, {pdtInteger, speInteger, "0", false}},
        {ftBCD, {pdtNumeric, speFloat, "0", false}, {pdtNumeric, speFloat, "0", false}},
        {ftBoolean, {pdtBoolean, speBoolean, "0", false}, {pdtBoolean, speBoolean, "0", false}},
        {ftBlob, {pdtBLOB, speFile, "", true}, {pdtBLOB, speFile, "", true}},
        {ftDate, {pdtDateTime, speDateTime, "4/3/2026 9:05:07\u202fAM", false}, {pdtDate, speDate, "2026-04-03", false}},
        {ftTime, {pdtDateTime, speDateTime, "4/3/2026 9:05:07\u202fAM", false}, {pdtTime, speTime, "09:05:07", false}},
        {ftTimeStamp, {pdtUnknown, speUnsupported, "[not supported]", true}, {pdtDateTime, speDateTime, "2026-04-03 09:05:07", false}},
        {ftUnknown, {pdtUnknown, speUnsupported, "[not supported]", true}, {pdtCharacter, speText, "", false}},
        {ftCursor, {pdtUnknown, speUnsupported, "[not supported]", true}, {pdtUnknown, speUnsupported, "[not supported]", true}},
    };
    for (const Case& c : cases) {
        for (const bool isSimple : {false, true}) {
            // The field type appears as its enum number, which together with the editor identifies
            // the failing table entry.
            SCOPED_TRACE(testing::Message() << int(c.field) << (isSimple ? " simple" : " SQL editor"));
            const Side& want = isSimple ? c.simpleEditor : c.sqlEditor;
            // The time is handed in and not read from the clock, which is what lets the table hold
            // exact date texts.
            const TSQLParamRow row = SQLPARAM_NewRow(QStringLiteral("P"), c.field, now, isSimple ? simple : editor);
            EXPECT_EQ(row.Type, want.type);
            EXPECT_EQ(row.Editor, want.editor);
            // the locale's time text differs between ICU versions in its blank before AM
            if (!(want.editor == speDateTime && !isSimple)) EXPECT_EQ(row.Value, QString::fromUtf8(want.value));
            // File rows and rows not supported start as NULL because they have no usable value
            // yet. A text row starts empty but not NULL.
            EXPECT_EQ(row.Null, want.null);
            EXPECT_EQ(row.DataType, c.field);
            // only an undescribed parameter of the simple editor is untyped, and takes a file
            EXPECT_EQ(row.Untyped, isSimple && c.field == ftUnknown);
            EXPECT_EQ(SQLPARAM_TakesFile(row), c.field == ftBlob || row.Untyped);
        }
    }
}

// Each form is written and read back with the same options, then given a date in a form that
// belongs to other options.
TEST(SQLParamRows, DateFormsReadBackAndRefuseTheOtherForm) {
    // Day 24 cannot be taken for a month, so a mix-up of day and month fails to read instead of
    // giving a wrong date. The odd seconds show up if a form drops them.
    const QDateTime value(QDate(1931, 12, 24), QTime(23, 59, 58));
    struct Case {
        const char* name;
        TSQLParamOptions options;
        const char* foreign;  // a date in another form, refused
    } cases[] = {
        {"fixed", SQLPARAM_SimpleEditorOptions(), "24.12.1931"},
        {"en_US", SQLPARAM_SQLEditorOptions(kParamRowsUS), "1931-12-24"},
        {"de_DE", SQLPARAM_SQLEditorOptions(kParamRowsDE), "12/24/1931"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the year always in four digits, the time with seconds
        EXPECT_TRUE(SQLPARAM_DateFormat(c.options).contains(QLatin1String("yyyy")));
        EXPECT_TRUE(SQLPARAM_TimeFormat(c.options).contains(QLatin1String("ss")));
        for (TParamDataType type : {pdtDate, pdtDateTime, pdtTime}) {
            TSQLParamRow row;
            row.Name = QStringLiteral("D");
            row.Type = type;
            row.Value = SQLPARAM_FormatDateTime(type, value, c.options);
            // All three types read into a QDateTime, so the half that the row's text lacks has to
            // be filled in. The checks below fix what it is filled with.
            const QDateTime back = SQLPARAM_ReadDateTime(row, c.options);
            // A time alone gets 1899-12-30, day zero of Delphi's date type, as its date. A date
            // alone gets midnight.
            if (type != pdtTime) EXPECT_EQ(back.date(), value.date()) << row.Value.toStdString();
            else EXPECT_EQ(back.date(), QDate(1899, 12, 30));
            if (type == pdtDate) EXPECT_EQ(back.time(), QTime(0, 0));
            else EXPECT_EQ(back.time(), value.time()) << row.Value.toStdString();
        }
        TSQLParamRow foreign;
        foreign.Name = QStringLiteral("D");
        foreign.Type = pdtDate;
        foreign.Value = QString::fromLatin1(c.foreign);
        // The refusal has to be an exception: in the German form "12/24/1931" must not come back
        // as an invalid or shifted date that would then be sent.
        EXPECT_THROW(SQLPARAM_ReadDateTime(foreign, c.options), EConvertError);
        // a date alone is midnight of a date and time row
        foreign.Type = pdtDateTime;
        // The row is now of the date and time type, but its text is written in the date form only,
        // so the reader must accept a missing time part.
        foreign.Value = SQLPARAM_FormatDateTime(pdtDate, value, c.options);
        EXPECT_EQ(SQLPARAM_ReadDateTime(foreign, c.options), QDateTime(value.date(), QTime(0, 0)));
    }
    // A time typed without seconds reads in the fixed form too
    TSQLParamRow time;
    time.Type = pdtTime;
    time.Value = QStringLiteral("13:14");
    EXPECT_EQ(SQLPARAM_ReadDateTime(time, SQLPARAM_SimpleEditorOptions()).time(), QTime(13, 14));
}

// Sends one row at a time and compares the setter that was reached and its value. NULL wins over
// the value: the row with "7" and the NULL flag sends null, and the file path that does not exist
// raises nothing.
TEST(SQLParamRows, WhatIsSentForNullGreyBooleansNumbersAndRowsNotSupported) {
    // The German locale brings out the decimal comma: "-0,25" goes out as the text "-0.25" here,
    // while the simple editor refuses it. "1234.5" with a point is accepted by both.
    const TSQLParamOptions editor = SQLPARAM_SQLEditorOptions(kParamRowsDE);
    const TSQLParamOptions simple = SQLPARAM_SimpleEditorOptions();
    struct Case {
        TParamDataType type;
        // The type the database reported, which can decide the setter even when the row's type is
        // the same. In the simple editor 5000000000 fails for ftInteger, as it exceeds the 32-bit
        // limit of 2147483647, but goes out as a 64-bit variant for ftLargeint.
        TFieldType reported;
        const char* value;
        bool null;
        const char* sqlEditor;  // empty: raises EConvertError
        const char* simpleEditor;
    } cases[] = {
        {pdtCharacter, ftString, "x", true, "0 null", "0 null"},
        {pdtInteger, ftInteger, "7", true, "0 null", "0 null"},
        {pdtBLOB, ftBlob, "/no/such/file", true, "0 null", "0 null"},  // NULL reads no file
        {pdtBoolean, ftBoolean, "0", false, "0 string FALSE", "0 string FALSE"},
        {pdtBoolean, ftBoolean, "1", false, "0 string TRUE", "0 string TRUE"},
        {pdtBoolean, ftBoolean, "2", false, "0 null", "0 null"},  // grey
        {pdtInteger, ftInteger, "-42", false, "0 qlonglong -42", "0 int32 -42"},
        {pdtInteger, ftInteger, "5000000000", false, "0 qlonglong 5000000000", ""},
        {pdtInteger, ftLargeint, "5000000000", false, "0 qlonglong 5000000000", "0 qlonglong 5000000000"},
        {pdtInteger, ftInteger, "12x", false, "", ""},
        {pdtNumeric, ftBCD, "1234.5", false, "0 string 1234.5", "0 float 1234.5"},
        {pdtNumeric, ftFloat, "-0,25", false, "0 string -0.25", ""},
        {pdtNumeric, ftFloat, "abc", false, "", ""},
        {pdtGUID, ftGuid, "{0A}", false, "0 string {0A}", "0 string {0A}"},
        {pdtUnknown, ftCursor, "typed", false, "", "0 string typed"},  // SQL editor: nothing sent
    };
    for (const Case& c : cases) {
        for (const bool isSimple : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.value << (isSimple ? " simple" : " SQL editor"));
            TSQLParamRow row;
            row.Name = QStringLiteral("P0");
            row.Type = c.type;
            row.DataType = c.reported;
            row.Value = QString::fromLatin1(c.value);
            row.Null = c.null;
            TParamRowsRecorder st;
            const QString want = QString::fromLatin1(isSimple ? c.simpleEditor : c.sqlEditor);
            // This case must come before the check for an empty expectation. The SQL editor skips
            // such a row silently, whereas an empty text otherwise means that an exception is
            // expected.
            if (c.type == pdtUnknown && !isSimple) {
                SQLPARAM_Send(st, 0, row, editor);
                EXPECT_TRUE(st.Calls.isEmpty());
            } else if (want.isEmpty()) {
                EXPECT_THROW(SQLPARAM_Send(st, 0, row, isSimple ? simple : editor), EConvertError);
                // A refused value must leave the statement untouched, so the conversion has to
                // come before any setter call.
                EXPECT_TRUE(st.Calls.isEmpty());
            } else {
                SQLPARAM_Send(st, 0, row, isSimple ? simple : editor);
                EXPECT_EQ(st.Calls, QStringList{want});
            }
        }
    }
}

TEST(SQLParamRows, SendingAllReadsEveryFileFirst) {
    klrtest::TempDir dir;
    QFile bytes(dir.File(QStringLiteral("bytes.bin")));
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and the file would be empty.
    bytes.write(QByteArray("\x00\x01\xff", 3));
    // Closing writes the buffered bytes to disk, so SQLPARAM_SendAll finds all three when it opens
    // the file by name.
    bytes.close();
    TSQLParamRow text, blob, missing;
    // The text and file rows are left without a name. The stream is still expected under "P1", so
    // the name used for binding comes from the statement and not from the row.
    text.Type = pdtCharacter;
    text.Value = QStringLiteral("a");
    blob.Type = pdtBLOB;
    blob.Value = bytes.fileName();
    missing.Name = QStringLiteral("M");
    missing.Type = pdtBLOB;
    missing.Value = dir.File(QStringLiteral("missing.bin"));
    for (const TSQLParamOptions& options : {SQLPARAM_SQLEditorOptions(kParamRowsUS), SQLPARAM_SimpleEditorOptions()}) {
        TParamRowsRecorder st;
        // With three parameters the missing file belongs to a row that is due to be sent, so its
        // failure counts.
        st.Count = 3;
        // the unreadable third file stops the run before the first row is sent
        EXPECT_THROW(SQLPARAM_SendAll(st, {text, blob, missing}, options), EConvertError);
        EXPECT_TRUE(st.Calls.isEmpty());
        st.Count = 2;  // rows beyond the statement's parameters are not sent
        SQLPARAM_SendAll(st, {text, blob, text}, options);
        // Two records for three rows: the text by index, the file by name with its three bytes,
        // and nothing for the row at index 2.
        EXPECT_EQ(st.Calls, (QStringList{QStringLiteral("0 string a"), QStringLiteral("P1 stream 3")}));
    }
}

TEST(SQLParamRows, TheHistoryRecordsGreyBooleansByTheOptionsAndGivesBackOnlyTheRunsNames) {
    // Builds a row by hand with just the fields the history needs, leaving the rest at their
    // defaults.
    auto row = [](const char* name, TParamDataType type, const char* value, bool null) {
        TSQLParamRow r;
        r.Name = QString::fromLatin1(name);
        r.Type = type;
        r.Value = QString::fromLatin1(value);
        r.Null = null;
        return r;
    };
    // The run holds a grey Boolean, an empty text that is not NULL, a name used twice and a NULL,
    // so each way of recording a value appears once.
    const std::vector<TSQLParamRow> run{row("FLAG", pdtBoolean, "2", false), row("NOTE", pdtCharacter, "", false),
                                        row("N", pdtInteger, "1", false), row("N", pdtInteger, "2", false),
                                        row("GONE", pdtCharacter, "", true)};
    for (const bool isSimple : {false, true}) {
        SCOPED_TRACE(isSimple ? "simple" : "SQL editor");
        const TSQLParamOptions options = isSimple ? SQLPARAM_SimpleEditorOptions() : SQLPARAM_SQLEditorOptions(kParamRowsUS);
        TSQLParamHistory h;
        h.Add(run, options);
        // The second run moves the first to index 1, as index 0 is the newest. It also adds a name
        // the first run lacks.
        h.Add({row("OTHER", pdtCharacter, "o", false)}, options);
        // The columns are the names of all runs together, sorted and without repeats, so N appears
        // once.
        EXPECT_EQ(h.Columns(), (QStringList{"FLAG", "GONE", "N", "NOTE", "OTHER"}));
        // The simple editor's options turn grey into NULL when the run is recorded; the SQL
        // editor's keep the "2", so the check box can come back grey.
        EXPECT_EQ(h.Cell(1, "FLAG"), isSimple ? TSQLParamHistory::NullText : QStringLiteral("2"));
        EXPECT_EQ(h.Cell(1, "NOTE"), QString());  // an empty value shows empty
        EXPECT_EQ(h.Cell(1, "N"), QStringLiteral("2"));  // a name twice keeps the later value
        EXPECT_EQ(h.Cell(1, "GONE"), TSQLParamHistory::NullText);
        EXPECT_EQ(h.Cell(0, "FLAG"), QString());  // a name the run did not have
        // These rows start with other values and flags than the recorded run, so a restore that
        // left a row alone would be noticed. GONE has no row here, which Restore must tolerate.
        std::vector<TSQLParamRow> rows{row("FLAG", pdtBoolean, "1", false), row("NOTE", pdtCharacter, "x", true),
                                       row("N", pdtInteger, "9", false), row("OTHER", pdtCharacter, "keep", false)};
        h.Restore(1, rows);
        EXPECT_EQ(rows[0].Null, isSimple);
        EXPECT_EQ(rows[0].Value, isSimple ? QString() : QStringLiteral("2"));
        EXPECT_EQ(rows[1].Value, QString());
        EXPECT_FALSE(rows[1].Null);  // an empty value comes back empty, not NULL
        EXPECT_EQ(rows[2].Value, QStringLiteral("2"));
        EXPECT_EQ(rows[3].Value, QStringLiteral("keep"));  // not a name of that run
        // either way the restored grey Boolean is sent as NULL
        TParamRowsRecorder st;
        SQLPARAM_Send(st, 0, rows[0], options);
        EXPECT_EQ(st.Calls, QStringList{QStringLiteral("0 null")});
    }
}

}  // namespace
