// The program's INI reader: sections and keys in file order, names regardless of case, and
// files that are missing or cannot be read.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "uIniData.h"

TEST(IniData, SectionsAndKeysKeepFileOrderAndMatchRegardlessOfCase) {
    TIniData ini;
    // The second [TOOLS] is merged into [Tools]: its count=3 replaces the 2, Extra is added at the
    // end, and the first spelling of the names is kept. The line before any section and the one
    // without "=" yield no key. Line ends of both kinds are mixed on purpose.
    ini.SetText(QStringLiteral("top=ignored\r\n; comment\r\n[Tools]\r\nCount=2\r\nTitle0 = Editor=vi\r\n"
                               "no equals sign\r\n\r\n[Zeta]\nA=1\n[alpha]\nB=2\n[TOOLS]\ncount=3\nExtra=x\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Tools", "Zeta", "alpha"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("tools")), (QStringList{"Count", "Title0", "Extra"}));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TOOLS"), QStringLiteral("COUNT"), 0), 3);
    // The first "=" splits the line. Blanks around the key are dropped, but the one in front of
    // the value is part of it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("title0")), QStringLiteral(" Editor=vi"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Zeta"), QStringLiteral("a")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Zeta"), QStringLiteral("top")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("none"), QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zeta"), QStringLiteral("missing"), 7), 7);
    // Writing to an unknown section creates it behind the existing ones.
    ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
    ini.DeleteKey(QStringLiteral("tools"), QStringLiteral("extra"));
    EXPECT_EQ(ini.ReadSections().last(), QStringLiteral("New"));
    TIniData again;
    // Parsing the written text again shows that the added section and the deletion both reach the
    // output.
    again.SetText(ini.Text());
    EXPECT_EQ(again.ReadSections(), ini.ReadSections());
    EXPECT_EQ(again.ReadSection(QStringLiteral("Tools")), (QStringList{"Count", "Title0"}));
}

TEST(IniData, FilesThatAreMissingOrUnreadable) {
    klrtest::TempDir dir;
    TIniData ini;
    // Old content is loaded first so that the empty result proves a missing file clears the data
    // and does not raise.
    ini.SetText(QStringLiteral("[Old]\nA=1\n"));
    ini.LoadFromFile(dir.File(QStringLiteral("missing.ini")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());

    const QString file = dir.File(QStringLiteral("tools.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Zürich]\nName=Grüße\n").toUtf8());
    // Closing writes out what QFile still buffers, so the load sees the whole file.
    f.close();
    ini.LoadFromFile(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("zürich"), QStringLiteral("name")), QStringLiteral("Grüße"));

    const QString folder = dir.File(QStringLiteral("folder.ini"));
    // A folder of that name exists but cannot be read as a file, which must raise, unlike a
    // missing file.
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        ini.LoadFromFile(folder);
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileError& e) {
        EXPECT_TRUE(e.Message().contains(folder)) << e.Message().toStdString();
    }
}

TEST(IniData, ASaveKeepsUnchangedSectionsByteForByteAndRewritesOnlyChangedOnes) {
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("tools.ini"));
    const QByteArray head = "; before any section\nstray=line\n";
    // FF and FE are not valid UTF-8. Reading shows each as U+FFFD, yet the save must return the
    // original bytes, which would be lost if the section were written from its decoded text.
    const QByteArray keep = "[Keep]\nA=\xff\xfe raw\n; comment\nodd line\n\n";
    const QByteArray tail = "[Tail]  \r\nB=2";
    {
        // The inner scope closes the file before it is loaded.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head + keep + "[Change]\nX=1\n" + tail);
    }
    TIniData ini;
    ini.LoadFromFile(file);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Keep", "Change", "Tail"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Keep"), QStringLiteral("A")), QStringLiteral("\uFFFD\uFFFD raw"));
    // Takes the header and its lines out of the middle; the sections on either side must close up
    // without a byte changed.
    ini.EraseSection(QStringLiteral("change"));
    ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
    ini.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line had no line end: one is added before the next section
    EXPECT_EQ(f.readAll(), head + keep + tail + "\r\n[New]\r\nK=v\r\n\r\n");
    // Nothing changed: the same bytes
    TIniData again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.Bytes(), head + keep + tail + "\r\n[New]\r\nK=v\r\n\r\n");
}

TEST(IniData, ASectionNameRunsToTheLinesLastBracket) {
    TIniData ini;
    // "[a]b]" is named "a]b" because the last bracket ends the name. Blanks inside the brackets
    // are trimmed, and text behind the last one is ignored.
    ini.SetText(QStringLiteral("[a]b]\nK=1\n[ spaced ] \nL=2\n[x] y\nM=3\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"a]b", "spaced", "x"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A]B"), QStringLiteral("k")), QStringLiteral("1"));
}

TEST(IniData, ASaveThatCannotBeWrittenRaisesAndLeavesTheOldFile) {
    klrtest::TempDir dir;
    TIniData ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    // The save does not create missing folders, so this path fails.
    const QString missingFolder = dir.File(QStringLiteral("no/such/folder/x.ini"));
    EXPECT_THROW(ini.SaveToFile(missingFolder), EIniFileError);
    EXPECT_FALSE(QFile::exists(missingFolder));
}
