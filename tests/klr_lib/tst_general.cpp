/*
 * Checks the text, comment and command-line helpers and the naming of the local time zone, mostly
 * through tables that pair an input with its exact expected result. The loop under a table reports
 * a failing row by its input, so a new case is usually just a new row. Some tests change state of
 * the whole process, the substituted command line or the TZ variable, and undo it through a scope
 * guard, as later tests in the same process would see it otherwise. Comment rewriting and comment
 * removal are checked apart, then in sequence, because removal alone leaves single-line comments
 * in place.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimeZone>

#include "KLocalZone.h"
#include "uGeneral.h"
#include "uKLR_Exceptions.h"

namespace {

// Restores the real command line when a test is done with its own
struct CommandLineGuard {
    // The list holds arguments alone, with no program name in front: a switch at index 0 is found
    // too. Give the guard a name where it is used; an unnamed temporary would reset the arguments
    // at the end of its own statement.
    explicit CommandLineGuard(const QStringList& args) { SetCommandLineArguments(args); }
    ~CommandLineGuard() { ResetCommandLineArguments(); }
};

// Decodes UTF-8, so the bytes C3 A9 in a table arrive as one character, not two.
QString Q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(General, TextTests) {
    struct Case {
        const char* text;
        const char* affix;
        bool ignoreCase;
        bool starts;
        bool ends;
    };
    // The last row has an affix longer than the text, which must answer false in both directions.
    const Case cases[] = {
        {"file.name.", ".", false, false, true},   // "." in the middle and at the end
        {"file.name", ".", false, false, false},
        {"abc", "abc", false, true, true},         // the text itself
        {"", "", false, false, false},             // an empty affix is never found
        {"abc", "", true, false, false},
        {"Select", "SEL", true, true, false},
        {"Select", "SEL", false, false, false},
        {"Select", "ECT", true, false, true},
        {"ab", "abc", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.affix);
        EXPECT_EQ(StartsWith(Q(c.text), Q(c.affix), c.ignoreCase), c.starts);
        EXPECT_EQ(EndsWith(Q(c.text), Q(c.affix), c.ignoreCase), c.ends);
    }
}

TEST(General, TextTransformations) {
    struct Dequote {
        const char* in;
        const char* out;
    };
    // Quotes go only as a pair around the text. A lone quote is first and last character at once
    // and still stays, and a quote character other than the one passed in is ordinary text.
    for (const Dequote& c : {Dequote{"\"abc\"", "abc"}, Dequote{"\"\"", ""}, Dequote{"\"", "\""},
                             Dequote{"\"abc", "\"abc"}, Dequote{"'abc'", "'abc'"}, Dequote{"", ""}})
        EXPECT_EQ(DequoteStr(Q(c.in), QLatin1Char('"')), Q(c.out)) << c.in;

    struct Dot {
        const char* in;
        const char* before;
        const char* after;
    };
    // The first dot splits, so "a.b.c" gives "a" and "b.c". With no dot both functions return the
    // whole text, so a caller cannot tell from GetAfterDot alone whether there was a prefix.
    for (const Dot& c : {Dot{"schema.table", "schema", "table"}, Dot{"a.b.c", "a", "b.c"}, Dot{"plain", "plain", "plain"},
                         Dot{".x", "", "x"}, Dot{"x.", "x", ""}}) {
        EXPECT_EQ(GetBeforeDot(Q(c.in)), Q(c.before)) << c.in;
        EXPECT_EQ(GetAfterDot(Q(c.in)), Q(c.after)) << c.in;
    }

    EXPECT_EQ(BooleanToString(true), QStringLiteral("True"));
    EXPECT_EQ(BooleanToString(false), QStringLiteral("False"));
    EXPECT_EQ(FILE_UNNAMED, QStringLiteral("-Unnamed-"));
    EXPECT_EQ(FILE_MODIFIED, QStringLiteral("Modified"));

    struct Shorten {
        const char* in;
        int max;
        const char* out;
    };
    // The rows fit h = (max - 3) / 2, with h characters kept in front of the dots and h + 1
    // behind: 10 gives 3 and 4, 11 gives 4 and 5. For max 2, -1 / 2 is 0, which still leaves one
    // character behind; for max 1, h is -1 and nothing is left on either side. A text no longer
    // than max comes back unchanged.
    const Shorten shorten[] = {
        {"abcdefghijklmnopqrst", 10, "abc...qrst"},  // 3, "...", the last 4
        {"abcdefghijklmnopqrst", 11, "abcd...pqrst"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghij", 4, "...j"},
        {"abcdefghij", 2, "...j"},  // h rounds toward zero
        {"abcdefghij", 1, "..."},   // no room: only the dots, never the whole text
        {"abcdefghij", 0, "..."},
    };
    for (const Shorten& c : shorten) EXPECT_EQ(ShortenString(Q(c.in), c.max), Q(c.out)) << c.in << " " << c.max;

    int a = 1, b = 2;
    // Comparing addresses shows that the chosen pointer itself is handed back.
    EXPECT_EQ(IfThen(true, &a, &b), &a);
    EXPECT_EQ(IfThen(false, &a, &b), &b);
}

TEST(General, SizeString) {
    const QLocale loc;
    struct Case {
        qint64 bytes;
        double figure;
        const char* unit;
    };
    // Kb holds up to and including 1075200 bytes, which is 1050 * 1024; one byte more is divided
    // by 1048576 and shown as Mb. That is why 1048576 bytes still read as 1024 Kb. Mb is the
    // largest unit here: 5368709120 bytes give 5120 Mb.
    const Case cases[] = {
        {2097152, 2.0, "Mb"},        {1048576, 1024.0, "Kb"},   {0, 0.0, "Kb"},
        {1536, 1.5, "Kb"},           {1075200, 1050.0, "Kb"},   {1075201, 1075201.0 / 1048576, "Mb"},
        {5368709120LL, 5120.0, "Mb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeString(c.bytes), loc.toString(c.figure, 'f', 2) + QLatin1Char(' ') + Q(c.unit)) << c.bytes;
}

TEST(General, StringLists) {
    KStringList src(QStringList{QStringLiteral("  one "), QString(), QStringLiteral("   "), QStringLiteral("two")});
    KStringList dst(QStringList{QStringLiteral("first")});
    // With both flags on, lines are trimmed, the blank ones are dropped and one empty line ends
    // the result. With both off, as in the next call, the source is copied line for line, blanks
    // included.
    AddStringList(dst, src, true, true);
    EXPECT_EQ(dst.Lines(), QStringList({QStringLiteral("first"), QStringLiteral("one"), QStringLiteral("two"), QString()}));
    KStringList all;
    AddStringList(all, src, false, false);
    EXPECT_EQ(all.Lines(), src.Lines());
    KStringList untouched(QStringList{QStringLiteral("x")});
    AddStringList(untouched, KStringList(), true, false);  // an empty source adds nothing at all
    EXPECT_EQ(untouched.Count(), 1);

    struct Case {
        QStringList lines;
        const char* text;
    };
    // A separator goes in front of a line only when the result already has text. Two empty lines
    // before "a" therefore leave no trace, while an empty line after "a" shows up as ", , ".
    const Case cases[] = {
        {{}, ""},
        {{QStringLiteral("a")}, "a"},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "a, b, c"},
        {{QString(), QString(), QStringLiteral("a"), QStringLiteral("b")}, "a, b"},  // none while still empty
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, "a, , b"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommaTextFromStrings(KStringList(c.lines)), Q(c.text)) << c.text;
}

TEST(General, Hexadecimal) {
    QByteArray all;
    // Covers the zero byte and the bytes above 127, where a terminator or a signed char could
    // spoil the conversion.
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(HexToString(StringToHex(all)), all);
    // The explicit length is needed: the data starts with a zero byte, and without the 4 the array
    // would be empty.
    EXPECT_EQ(StringToHex(QByteArray("\x00\x0f\xab\xff", 4)), QStringLiteral("000FABFF"));
    EXPECT_EQ(StringToHex(QByteArray()), QString());

    struct Case {
        const char* hex;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"414243", "ABC"},
        {"4142434", "ABC"},  // a final unpaired digit is ignored
        {"61fF", QByteArray("a\xff", 2)},
        {"", ""},
        {"7", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HexToString(Q(c.hex)), c.bytes) << c.hex;
    // Several of these would pass a lenient number parser, which skips blanks or takes a sign or a
    // "0x" prefix. Both characters of a pair must be hex digits, and a valid first pair, as in
    // "41-1", does not save the rest.
    for (const char* bad : {"4G", "+1", " 1", "0x41", "41-1", "\xc3\xa9\x31"})
        EXPECT_THROW(HexToString(Q(bad)), EConvertError) << bad;
}

TEST(General, CommentString) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"select 1", "/*select 1*/"},
        {"select 1\r\n", "/*select 1*/\r\n"},  // the line breaks stay outside
        {"select 1\n\n", "/*select 1*/\n\n"},
        {"/*select 1*/\r\n", "select 1\r\n"},  // uncommenting
        {"  /* a */ b */", "   a  b */"},      // only the first of each
        {"/* open", " open"},
        {"   ", "   "},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommentString(Q(c.in)), Q(c.out)) << c.in;
}

TEST(General, ReCommentStatement) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"select 1 -- one\r\nfrom t", "select 1 /* one */\r\nfrom t"},
        {"select 1 -- one", "select 1 /* one */"},  // closed at the end
        {"select 1 // one\nfrom t", "select 1 /* one */\nfrom t"},
        {"select '--x' from t", "select '--x' from t"},
        {"select \"a--b\" from t", "select \"a--b\" from t"},
        {"/* -- kept */ select 1", "/* -- kept */ select 1"},
        {"select 'it''s -- no' -- yes", "select 'it''s -- no' /* yes */"},
        {"select 1 -- a\r\n-- b\r\n", "select 1 /* a */\r\n/* b */\r\n"},
        {"a -- x -- y // z\n", "a /* x -- y // z */\n"},
        {"a // x -- y\n", "a /* x / * y * / */\n"},  // the "--" pass runs first, then the "//" one
        // markers inside a converted comment can no longer end or nest it
        {"-- a */ delete from t", "/* a * / delete from t */"},
        {"-- a /* b\nselect 1", "/* a / * b */\nselect 1"},
        {"--*/ x", "/** / x */"},
        {"-- */*/ x", "/* * / * / x */"},
        {"--/\n", "/* / */\n"},
        {"no comments at all", "no comments at all"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString s = Q(c.in);
        // The statement is rewritten in place, hence the fresh copy for each row.
        ReCommentStatement(s);
        EXPECT_EQ(s, Q(c.out)) << c.in;
    }
    // nothing of a comment reaches the server as SQL
    QString s = QStringLiteral("select 1 -- a */ delete from t");
    ReCommentStatement(s);
    RemoveCommentsFromStatement(s);
    EXPECT_EQ(s, QStringLiteral("select 1 "));
    // "noslc" keeps single-line comments
    for (const char* sw : {"-noslc", "/NOSLC", "-NoSlc"}) {
        // The switch counts behind an ordinary argument, with either prefix and in any case.
        CommandLineGuard g({QStringLiteral("db.fdb"), Q(sw)});
        QString s = QStringLiteral("select 1 -- one");
        ReCommentStatement(s);
        EXPECT_EQ(s, QStringLiteral("select 1 -- one")) << sw;
    }
}

TEST(General, RemoveCommentsFromStatement) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"select /* a */1", "select 1"},
        {"select '/* kept */' /* gone */ from t", "select '/* kept */'  from t"},
        {"select \"/*x*/\" from t", "select \"/*x*/\" from t"},
        {"a /* b\r\n c */ d", "a  d"},
        {"a /* open to the end", "a "},
        {"a -- line\r\nb /* x */", "a -- line\r\nb "},  // single-line comments stay
        {"a -- see /* here\r\nb", "a -- see /* here\r\nb"},  // and start nothing inside them
        {"no block -- here", "no block -- here"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString s = Q(c.in);
        RemoveCommentsFromStatement(s);
        EXPECT_EQ(s, Q(c.out)) << c.in;
    }
}

TEST(General, CommandLineSwitches) {
    struct Case {
        QStringList args;
        bool debug;
        bool noWait;
        bool noslc;
    };
    // A switch is one "-" or "/" followed by the whole name. A bare name, a double dash or a
    // longer word that merely begins with the name does not count.
    const Case cases[] = {
        {{}, false, false, false},
        {{QStringLiteral("-debug")}, true, false, false},
        {{QStringLiteral("/DEBUG"), QStringLiteral("-NoWaitDialog")}, true, true, false},
        {{QStringLiteral("/noslc")}, false, false, true},
        {{QStringLiteral("debug"), QStringLiteral("--noslc"), QStringLiteral("-debugx")}, false, false, false},
        {{QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("nowaitdialog")}, false, false, false},
    };
    for (const Case& c : cases) {
        // Lives for one row, so the switches of one row cannot leak into the next.
        CommandLineGuard g(c.args);
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        EXPECT_EQ(ApplicationInDebuggingMode(), c.debug);
        EXPECT_EQ(WaitDialogSuppressed(), c.noWait);
        EXPECT_EQ(SingleLineCommentsKept(), c.noslc);
    }
    // back to the program's own arguments (the test runner's): none of the switches
    EXPECT_FALSE(SingleLineCommentsKept());
}

// The local zone named for the C library once per run is the zone the program had without it:
// Qt's system zone and the local offsets of winter and summer days stay what they were
TEST(LocalZone, NamingTheZoneFileKeepsTheSystemZoneAndAUsersTZ) {
    const QByteArray saved = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset and for an empty variable, so whether TZ
    // existed is kept separately.
    const bool hadTZ = qEnvironmentVariableIsSet("TZ");
    // Set up before the first change to TZ, so it also runs when the skip below leaves the test
    // early.
    const auto restore = qScopeGuard([&] {
        if (hadTZ)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
    });

    // A TZ that the user has set wins: the call reports false and leaves the value alone. This
    // half needs no zone file and so runs before the skip.
    qputenv("TZ", "Europe/Berlin");
    EXPECT_FALSE(KLR_ReadLocalZoneOnce());
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));

    qunsetenv("TZ");
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) GTEST_SKIP() << "no /etc/localtime here";
    // The reference values must be taken while TZ is unset and before the call; afterwards there
    // would be nothing independent to compare with.
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();
    // Two instants half a year apart, because a wrong zone may share one offset: Berlin has 3600
    // seconds in winter, as Lagos does, but 7200 in summer.
    const QDateTime winter = QDateTime::fromSecsSinceEpoch(1704067200);  // 2024-01-01 00:00 UTC
    const QDateTime summer = QDateTime::fromSecsSinceEpoch(1719792000);  // 2024-07-01 00:00 UTC
    const int winterBefore = winter.toLocalTime().offsetFromUtc();
    const int summerBefore = summer.toLocalTime().offsetFromUtc();
    // Goes the other way, from a local wall-clock time to its offset, rather than from a UTC
    // instant.
    const int localBefore = QDateTime(QDate(2024, 7, 1), QTime(12, 30)).offsetFromUtc();

    EXPECT_TRUE(KLR_ReadLocalZoneOnce());
    // The leading colon marks the rest as a file name for the C library.
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zoneBefore);
    EXPECT_EQ(winter.toLocalTime().offsetFromUtc(), winterBefore);
    EXPECT_EQ(summer.toLocalTime().offsetFromUtc(), summerBefore);
    EXPECT_EQ(QDateTime(QDate(2024, 7, 1), QTime(12, 30)).offsetFromUtc(), localBefore);
    // Set once: a second call leaves it
    EXPECT_FALSE(KLR_ReadLocalZoneOnce());
}
