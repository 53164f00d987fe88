// The program's INI reader: sections and keys in file order, names regardless of case, and
// files that are missing or cannot be read.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "uIniData.h"

TEST(IniData, SectionsAndKeysKeepFileOrderAndMatchRegardlessOfCase) {
    TIniData ini;
    ini.SetText(QStringLiteral("top=ignored\r\n; comment\r\n[Tools]\r\nCount=2\r\nTitle0 = Editor=vi\r\n"
                               "no equals sign\r\n\r\n[Zeta]\nA=1\n[alpha]\nB=2\n[TOOLS]\ncount=3\nExtra=x\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Tools", "Zeta", "alpha"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("tools")), (QStringList{"Count", "Title0", "Extra"}));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TOOLS"), QStringLiteral("COUNT"), 0), 3);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("title0")), QStringLiteral(" Editor=vi"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Zeta"), QStringLiteral("a")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Zeta"), QStringLiteral("top")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("none"), QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zeta"), QStringLiteral("missing"), 7), 7);
    ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
    ini.DeleteKey(QStringLiteral("tools"), QStringLiteral("extra"));
    EXPECT_EQ(ini.ReadSections().last(), QStringLiteral("New"));
    TIniData again;
    again.SetText(ini.Text());
    EXPECT_EQ(again.ReadSections(), ini.ReadSections());
    EXPECT_EQ(again.ReadSection(QStringLiteral("Tools")), (QStringList{"Count", "Title0"}));
}

TEST(IniData, FilesThatAreMissingOrUnreadable) {
    klrtest::TempDir dir;
    TIniData ini;
    ini.SetText(QStringLiteral("[Old]\nA=1\n"));
    ini.LoadFromFile(dir.File(QStringLiteral("missing.ini")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());

    const QString file = dir.File(QStringLiteral("tools.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Zürich]\nName=Grüße\n").toUtf8());
    f.close();
    ini.LoadFromFile(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("zürich"), QStringLiteral("name")), QStringLiteral("Grüße"));

    const QString folder = dir.File(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        ini.LoadFromFile(folder);
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileError& e) {
        EXPECT_TRUE(e.Message().contains(folder)) << e.Message().toStdString();
    }
}
