// The SQL Server module's registered-database file "msdbs27.klr" (and the legacy "msdbs20.klr"):
// entries read and written with odd names and options in their order, passwords in the secret
// store only, the exact matching of entries to databases, the legacy file's move to server
// identifiers, and a malformed file that is told once and never replaced.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "MSRegistrationSupport.h"
#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uMangle.h"

namespace {

using msreg::MSRegistrationFixture;
using klrms::TAvailableDatabase;
using klrms::TDatabaseRegistrationList;
using klrms::TRegOptions;
using klrms::TMSQLServerRegistration;

class MSSQLRegFile : public MSRegistrationFixture {};

TEST_F(MSSQLRegFile, NoFileIsAnEmptyListAndNothingIsWrittenBeforeASave) {
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(list->Unreadable());
    EXPECT_FALSE(ReadFile("msdbs27.klr").contains("DATABASE "));
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(MSSQLRegFile, EntriesRoundTripWithOddNamesOptionsInOrderAndNoPasswordInTheFile) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay");
    ASSERT_NE(s, nullptr);
    const QStringList names = {QStringLiteral("it's a \"db\""), QStringLiteral("Zürich"), QStringLiteral("  blank  "), QStringLiteral("a]b")};
    for (const QString& name : names) {
        TAvailableDatabase d(s);
        d.DatabaseName = name;
        d.UserName = QStringLiteral("ü-user");
        d.Password = QStringLiteral("pw of ") + name;
        d.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.ZZZ.UNKNOWN"), QStringLiteral("x"));
        d.RegistrationOptions().SetValue(QStringLiteral("SCHEMAS"), QStringLiteral("dbo,Sales"));
        d.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.AAA.UNKNOWN"), QStringLiteral("'y'"));
        list->SetRegistrationOptions(&d);
    }
    list->SaveList();
    const QByteArray file = ReadFile("msdbs27.klr");
    for (const QString& name : names) EXPECT_FALSE(file.contains(("pw of " + name).toUtf8())) << "no password in the file";
    EXPECT_TRUE(file.contains("PASSWORD=\"\"")) << file.constData();
    EXPECT_EQ(Secret(QStringLiteral("registereddatabase/msdbs27/") + s->ID + QStringLiteral("/Zürich")), QStringLiteral("pw of Zürich"));

    LoadList();
    ASSERT_EQ(list->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TRegOptions* e = list->Get(i);
        EXPECT_EQ(e->Database, names[i]);
        EXPECT_EQ(e->ServerID, s->ID);
        EXPECT_TRUE(e->HostAlias.isEmpty()) << "the module keeps no alias";
        EXPECT_EQ(e->User, QStringLiteral("ü-user"));
        EXPECT_EQ(e->Password, QStringLiteral("pw of ") + names[i]) << "from the secret store";
        EXPECT_EQ(e->Options.Lines(), (QStringList{QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS=0"),
                                                   QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS=1"),
                                                   QStringLiteral("REGOPTION.ZZZ.UNKNOWN=x"), QStringLiteral("SCHEMAS=dbo,Sales"),
                                                   QStringLiteral("REGOPTION.AAA.UNKNOWN='y'")}))
            << "options kept in their order";
    }
    EXPECT_FALSE(ReadFile("msdbs27.klr").contains("HOST_ALIAS"));
    // Removing an entry saves and takes its secret along
    TAvailableDatabase gone(s);
    gone.DatabaseName = names[0];
    list->RemoveDatabase(&gone);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_TRUE(Secret(TDatabaseRegistrationList::SecretKey(s->ID, names[0])).isEmpty());
    EXPECT_EQ(LoadList()->Count(), 3);
}

TEST_F(MSSQLRegFile, EntriesMatchByIdentifierOrLegacyHostAndNameExactly) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay", QStringLiteral("Shop server"), false, QStringLiteral("Host1"));
    QFile::remove(klrtest::EMFilePath("msdbs27.klr"));  // made empty by the first read
    const QString hexPassword = StringToHex(EncodePassword(QByteArray("old secret")));
    WriteFile("msdbs20.klr", QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n"
                                            "<DATABASE HOST=\"Host1\" DATABASE=\"shop\" USER=\"u\" PASSWORD=\"%1\">\n"
                                            "<REGOPTIONS SCHEMAS=\"dbo\"/>\n</DATABASE>\n"
                                            "<DATABASE HOST=\"HOST1\" DATABASE=\"other\" USER=\"\" PASSWORD=\"\"/>\n"
                                            "<DATABASE HOST=\"nowhere\" DATABASE=\"lost\" USER=\"u\" PASSWORD=\"\"/>\n"
                                            "</DATABASES>\n")
                                 .arg(hexPassword)
                                 .toUtf8());
    LoadList();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("old secret")) << "the scrambled password is read";
    const struct {
        const char* name;
        int entry;  // -1: a new entry is appended
    } cases[] = {{"shop", 0}, {"SHOP", -1}, {"Shop", -1}, {"other", -1}, {"lost", -1}};
    for (const auto& c : cases) {
        TAvailableDatabase d(s);
        d.DatabaseName = QLatin1String(c.name);
        const int before = list->Count();
        TRegOptions* e = list->GetRegOptions(&d);
        if (c.entry >= 0) {
            EXPECT_EQ(e, list->Get(c.entry)) << c.name;
            EXPECT_EQ(list->Count(), before) << c.name;
        } else {
            EXPECT_EQ(list->Count(), before + 1) << c.name << ": the four comparisons are exact";
            EXPECT_EQ(e->ServerID, s->ID) << c.name;
            EXPECT_EQ(e->Database, QLatin1String(c.name));
        }
    }
    // The save gives the host's entries (any case) the server's identifier, drops the one of no
    // server, deletes the legacy file and moves the scrambled password to the store
    list->SaveList();
    EXPECT_FALSE(QFile::exists(klrtest::EMFilePath("msdbs20.klr")));
    const QByteArray file = ReadFile("msdbs27.klr");
    EXPECT_FALSE(file.contains(hexPassword.toLatin1()));
    EXPECT_EQ(file.count("DATABASE=\"lost\""), 1) << "the legacy entry of no server is dropped, the new one written";
    EXPECT_FALSE(file.contains("HOST="));
    EXPECT_EQ(Secret(TDatabaseRegistrationList::SecretKey(s->ID, QStringLiteral("shop"))), QStringLiteral("old secret"));
    LoadList();
    EXPECT_EQ(list->Get(0)->ServerID, s->ID);
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("old secret"));
    EXPECT_EQ(list->Get(0)->Options.Lines(), QStringList{QStringLiteral("SCHEMAS=dbo")});
}

TEST_F(MSSQLRegFile, AnEntryWithAUserGivesItsLoginAndOneWithoutOnlyItsOptions) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay");
    WriteFile("msdbs27.klr", QStringLiteral("<DATABASES>\n"
                                            "<DATABASE SERVER=\"%1\" DATABASE=\"shop\" USER=\"clerk\" PASSWORD=\"\"/>\n"
                                            "<DATABASE SERVER=\"%1\" DATABASE=\"master\" USER=\"\" PASSWORD=\"\">\n"
                                            "<REGOPTIONS REGOPTION.PRELOADOBJECTS=\"1\"/>\n</DATABASE>\n"
                                            "</DATABASES>\n")
                                 .arg(s->ID)
                                 .toUtf8());
    secrets->Write(TDatabaseRegistrationList::SecretKey(s->ID, QStringLiteral("shop")), QStringLiteral("clerk's"));
    LoadList();
    TAvailableDatabase shop(s), master(s);
    shop.DatabaseName = QStringLiteral("shop");
    master.DatabaseName = QStringLiteral("master");
    for (TAvailableDatabase* d : {&shop, &master}) {
        d->UserName = s->UserName;
        d->Password = s->Password;
        list->GetRegistrationOptions(d);
    }
    EXPECT_EQ(shop.UserName, QStringLiteral("clerk"));
    EXPECT_EQ(shop.Password, QStringLiteral("clerk's"));
    EXPECT_EQ(master.UserName, QStringLiteral("sa")) << "an empty USER keeps the server's login";
    EXPECT_EQ(master.Password, QStringLiteral("pw"));
    EXPECT_EQ(master.RegistrationOptions().Values(QStringLiteral("REGOPTION.PRELOADOBJECTS")), QStringLiteral("1"));
}

TEST_F(MSSQLRegFile, AMalformedFileIsToldOnceAndNeverReplaced) {
    const QByteArray cases[] = {
        "<DATABASES>\n<DATABASE SERVER=\"{1}\" DATABASE=\"shop\"",                        // cut
        "<DATABASES>\n<DATABASE DATABASE=\"shop\" USER=\"u\" PASSWORD=\"\"/>\n</DATABASES>\n",  // no server
        "<DATABASES>\n<DATABASE SERVER=\"{1}\" USER=\"u\" PASSWORD=\"\"/>\n</DATABASES>\n",     // no database
    };
    for (const QByteArray& text : cases) {
        WriteFile("msdbs27.klr", text);
        prompter.Clear();
        klrms::SetDBRegList(nullptr);
        list.reset();
        // The module's start reads it: the error once, an empty list, the file as it was
        klrms::MS_ReadDBRegList();
        TDatabaseRegistrationList* read = klrms::DBRegList();
        ASSERT_NE(read, nullptr) << text.constData();
        EXPECT_TRUE(read->Unreadable()) << text.constData();
        EXPECT_EQ(read->Count(), 0);
        EXPECT_EQ(prompter.Count(), 1) << text.constData();
        EXPECT_NE(klrtest::RaisedBy([&] { read->SaveList(); }), QStringLiteral("<no error>"));
        EXPECT_EQ(ReadFile("msdbs27.klr"), text) << "the file is left as it was";
        klrms::MS_FreeDBRegList();
    }
}

}  // namespace
