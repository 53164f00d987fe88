// The SQL Server module's registered-database file "msdbs27.klr" (and the legacy "msdbs20.klr"):
// entries read and written with odd names and options in their order, passwords in the secret
// store only, the exact matching of entries to databases, the legacy file's move to server
// identifiers, and a malformed file that is told once and never replaced.
#include <gtest/gtest.h>

#include <algorithm>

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

// An entry as one line: database, user, password and options, "|" between
QString EntryLine(const TRegOptions& e) {
    return QStringList{e.Database, e.User, e.Password, e.Options.Lines().join(u',')}.join(u'|');
}

TEST_F(MSSQLRegFile, EntriesRoundTripWithOddNamesOptionsInOrderAndNoPasswordInTheFile) {
    TMSQLServerRegistration* s = Server("reg_ms2000.replay");
    ASSERT_NE(s, nullptr);
    const QString defaults = QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS=0,REGOPTION.MSSQL.IGNORE_DTOBJECTS=1");
    // Quotes, blanks, a bracket and a non-ASCII name; options the module does not know, in the
    // order they were set
    const struct {
        QString name, user, password;
        QStringList options;
    } rows[] = {
        {QStringLiteral("it's a \"db\""), QStringLiteral("ü-user"), QStringLiteral("pa\"ss'"), {QStringLiteral("REGOPTION.ZZZ.UNKNOWN=x")}},
        {QStringLiteral("Zürich"), QStringLiteral("zu"), QStringLiteral("Grüezi"), {QStringLiteral("SCHEMAS=dbo,Sales"), QStringLiteral("A=1")}},
        {QStringLiteral("  blank  "), QString(), QString(), {}},
        {QStringLiteral("a]b"), QStringLiteral("sa"), QStringLiteral("<pw>&"), {QStringLiteral("REGOPTION.AAA.UNKNOWN='y'")}},
    };
    QStringList expected;
    for (const auto& r : rows) {
        TAvailableDatabase d(s);
        d.DatabaseName = r.name;
        d.UserName = r.user;
        d.Password = r.password;
        for (const QString& option : r.options) d.RegistrationOptions().Add(option);
        list->SetRegistrationOptions(&d);
        expected << QStringList{r.name, r.user, r.password, (QStringList{defaults} + r.options).join(u',')}.join(u'|');
    }
    list->SaveList();
    const QByteArray file = ReadFile("msdbs27.klr");
    for (const auto& r : rows)
        if (!r.password.isEmpty()) EXPECT_FALSE(file.contains(r.password.toUtf8())) << "no password in the file";
    EXPECT_EQ(file.count("PASSWORD=\"\""), 4) << file.constData();
    EXPECT_FALSE(file.contains("HOST_ALIAS")) << "the module keeps no alias";
    EXPECT_EQ(Secret(QStringLiteral("registereddatabase/msdbs27/") + s->ID + QStringLiteral("/Zürich")), QStringLiteral("Grüezi"));

    LoadList();
    QStringList read;
    for (TRegOptions* e : list->Databases()) {
        EXPECT_EQ(e->ServerID, s->ID);
        read << EntryLine(*e);
    }
    EXPECT_EQ(read, expected) << "passwords from the secret store, options in their order";
    // Removing an entry saves and takes its secret along
    TAvailableDatabase gone(s);
    gone.DatabaseName = rows[1].name;
    list->RemoveDatabase(&gone);
    EXPECT_TRUE(Secret(TDatabaseRegistrationList::SecretKey(s->ID, rows[1].name)).isEmpty());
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
                                            "<DATABASE HOST=\"elsewhere\" DATABASE=\"gone\" USER=\"u\" PASSWORD=\"\"/>\n"
                                            "</DATABASES>\n")
                                 .arg(hexPassword)
                                 .toUtf8());
    ASSERT_EQ(LoadList()->Count(), 3);
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("old secret")) << "an older file's scrambled password is read";
    // Host and name compared exactly: only "shop" finds its entry, every other name is a new
    // entry of the server
    const char* const names[] = {"shop", "SHOP", "Shop", "other", "gone"};
    QStringList found;
    for (const char* name : names) {
        TAvailableDatabase d(s);
        d.DatabaseName = QLatin1String(name);
        TRegOptions* e = list->GetRegOptions(&d);
        const auto& all = list->Databases();
        found << QStringLiteral("%1:%2:%3")
                     .arg(QLatin1String(name))
                     .arg(std::find(all.begin(), all.end(), e) - all.begin())
                     .arg(e->ServerID == s->ID ? QStringLiteral("new") : QStringLiteral("legacy"));
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("shop:0:legacy"), QStringLiteral("SHOP:3:new"), QStringLiteral("Shop:4:new"),
                                  QStringLiteral("other:5:new"), QStringLiteral("gone:6:new")}));
    // The save gives the host's entries (any case) the server's identifier, drops the one of no
    // server, deletes the legacy file and moves the scrambled password to the store
    list->SaveList();
    EXPECT_FALSE(QFile::exists(klrtest::EMFilePath("msdbs20.klr")));
    const QByteArray file = ReadFile("msdbs27.klr");
    EXPECT_FALSE(file.contains(hexPassword.toLatin1()));
    EXPECT_EQ(file.count("DATABASE=\"gone\""), 1) << "the legacy entry of no server is dropped, the new one written";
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
