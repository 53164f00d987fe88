// The MySQL module's administration side without a server: the GUI factory's vocabulary, the
// registered-database file and its passwords, the server registration on a replayed server and
// an Enterprise Manager tree, and the database session's navigator nodes.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include "KlrReplay.h"
#include "MySQLRegistrationSupport.h"
#include "uGeneral.h"
#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uMangle.h"
#include "uMySQLSQLInsight.h"
#include "uMySQLServerUser.h"
#include "uVQBSyntaxProvider.h"

namespace {

using klrtest::RaisedBy;
using klrtest::TEMTree;
using myreg::ErrorOf;
using myreg::MySQLRegistrationFixture;


// A schema is freed through its implementing object, not by deleting the interface pointer, so a
// plain unique_ptr would not do for what MY_CreateSchema returns.
struct FreeSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

// ---- the GUI factory

TEST(MySQLGUIFactory, EveryCategoryAndIdentifierAnswersItsRowOrItsMessage) {
    // Declared before the widgets and the schema, so it is destroyed after them.
    const myreg::TFormEnvironment forms;
    TMySQLGUIFactory factory;
    std::unique_ptr<IKLR_Schema, FreeSchema> schema(MY_CreateSchema());
    QWidget owner;
    const QString editor = QStringLiteral("ComponentID not recognized in MySQL GUI Factory.CreateEditorFrame");
    const QString category = QStringLiteral("GUI Category not recognized in MySQL GUI Factory");
    const QString none = QStringLiteral("<nil>");
    // A row names the overload, the category, the identifier and the expected answer. For example
    // {true, 100, 2, none} asks with a schema and expects a null frame, while {false, 100, 70,
    // category} asks for an editor page without a schema and expects the category itself to be
    // refused.
    const struct {
        bool withSchema;
        int category, id;
        QString answer;  // "<nil>" or the message
    } cases[] = {
        // Editor pages: the ones other servers have answer nil, the rest until their pages exist
        // (the table's column and options pages, 70 and 71, are made by the table pages' test)
        {true, 100, 1, QStringLiteral("<frame>")}, {true, 100, 2, none},    {true, 100, 11, none},  {true, 100, 51, none},
        {true, 100, 91, none},   {true, 100, 111, none},  {true, 100, 121, none}, {true, 100, 151, none},
        // The key and index pages and the lists are made; the constraint page reads the schema's
        // tables at once, which this schema without a connection cannot give
        {true, 100, 10, QStringLiteral("Error while fetching metadata information for tables and/or views. \n\rError: \n\r"
                                       "TKLR_Schema.Getq: the schema has no connection (uKLR_DBObjectsImpl)")},
        {true, 100, 50, QStringLiteral("<frame>")}, {true, 100, 60, QStringLiteral("<frame>")},  {true, 100, 65, QStringLiteral("<frame>")},
        {true, 100, 75, QStringLiteral("<frame>")}, {true, 100, 76, QStringLiteral("<frame>")},
        {true, 100, 77, QStringLiteral("<frame>")}, {true, 100, 80, QStringLiteral("<frame>")},   {true, 100, 90, QStringLiteral("<frame>")},  {true, 100, 100, QStringLiteral("<frame>")},
        {true, 100, 20, editor}, {true, 100, 40, editor}, {true, 100, 120, editor},
        {true, 200, 10, QStringLiteral("<frame>")},
        {true, 200, 11, QStringLiteral("ComponentID not recognized in MySQL GUI Factory.CreateLoginFrame")},
        {true, 300, 15, category},
        {true, 400, 100, none},  {true, 400, 110, QStringLiteral("<frame>")},
        {true, 400, 120, QStringLiteral("ComponentID not recognized in MySQL GUI Factory.CreateToolsFrame")},
        {true, 500, 20, none},   {true, 500, 21, none},
        {true, 600, 1, category},
        // Without a schema: login and management only (the backup options page is made)
        {false, 200, 10, QStringLiteral("<frame>")},
        {false, 200, 1, QStringLiteral("ComponentID not recognized in MySQL GUI Factory.CreateLoginFrame")},
        {false, 300, 15, QStringLiteral("<frame>")}, {false, 300, 500, QStringLiteral("<frame>")},
        {false, 300, 505, QStringLiteral("ComponentID not recognized in MySQL GUI Factory.CreateManagementFrame")},
        {false, 100, 70, category}, {false, 400, 110, category}, {false, 500, 20, category},
    };
    for (const auto& c : cases) {
        QWidget* made = nullptr;
        // RaisedBy gives the exception's message, or "<no error>" when nothing was raised.
        // Together with the returned pointer this makes three outcomes, a frame, a null answer and
        // a message, which are folded into one text to compare with the row.
        const QString raised = RaisedBy([&] {
            made = c.withSchema ? factory.GetGUIComponent(&owner, schema.get(), c.category, c.id)
                                : factory.GetGUIComponent(&owner, c.category, c.id);
        });
        const QString answer = raised == QLatin1String("<no error>") ? (made ? QStringLiteral("<frame>") : none) : raised;
        EXPECT_EQ(answer.toStdString(), c.answer.toStdString()) << c.withSchema << " " << c.category << "/" << c.id;
    }
    // The overload for a database is not implemented by this factory. The cast is needed to choose
    // it, since a bare nullptr would fit the schema overload as well.
    EXPECT_EQ(RaisedBy([&] { factory.GetGUIComponent(&owner, static_cast<IKLR_Database*>(nullptr), 500, 1); }),
              QStringLiteral("Abstract error"));
    EXPECT_EQ(factory.GetDebugProcedure(schema.get()), nullptr);
}

// Category 500 answers 1 with the renamer, 10 with code completion and 20 with the query builder's
// dialect. Another identifier and another category are refused with different messages, so a
// caller can tell which of the two was wrong.
TEST(MySQLGUIFactory, FunctionalityObjectsAndTheirRefusals) {
    TMySQLGUIFactory factory;
    // The renamer: a new object each time, which the caller frees
    std::unique_ptr<TObject> renamer(factory.GetGUIFunctionality(500, 1));
    EXPECT_NE(renamer, nullptr);
    // Code completion: the module's own class
    std::unique_ptr<TObject> insight(factory.GetGUIFunctionality(500, 10));
    EXPECT_NE(dynamic_cast<TMySQLInsight*>(insight.get()), nullptr);
    EXPECT_EQ(RaisedBy([&] { factory.GetGUIFunctionality(500, 7); }), QStringLiteral("Unknown ObjectID: 7"));
    EXPECT_EQ(RaisedBy([&] { factory.GetGUIFunctionality(100, 1); }), QStringLiteral("Unknown category ID: 100"));
    // The dialect: a new object each time, version 5.0 without a current MySQL session
    std::unique_ptr<TObject> a(factory.GetGUIFunctionality(500, 20)), b(factory.GetGUIFunctionality(500, 20));
    auto* dialect = dynamic_cast<TacMYSQLSyntaxProvider*>(a.get());
    ASSERT_NE(dialect, nullptr);
    // Two requests must give two objects, because each unique_ptr frees its own; a shared instance
    // would be freed twice.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(dialect->ServerVersion(), QStringLiteral("5.0"));
}

// Each known version maps to its own dialect text. An unknown version and a null schema both fall
// back to 5.0, so the query builder can also be opened before a server has been asked for its
// version.
TEST(MySQLGUIFactory, TheQueryBuilderDialectFollowsTheSchemasVersion) {
    const struct {
        TMyVersion version;
        const char* text;
    } cases[] = {{klrmy::v40x, "4.0"}, {klrmy::v41x, "4.1"}, {klrmy::v50x, "5.0"}, {klrmy::v51x, "5.1"}, {klrmy::vUnknown, "5.0"}};
    for (const auto& c : cases) {
        std::unique_ptr<IKLR_Schema, FreeSchema> schema(MY_CreateSchema());
        // Set directly, because this schema has no connection to read the version from.
        dynamic_cast<TMySQLSchema*>(schema->GetImplementor())->Version = c.version;
        std::unique_ptr<TVQBSyntaxProvider> provider(TMySQLGUIFactory::GetVQBSyntaxProvider(schema.get()));
        // The cast to a reference throws if the provider is of another class, so a wrong type
        // fails the test instead of giving a null pointer.
        EXPECT_EQ(dynamic_cast<TacMYSQLSyntaxProvider&>(*provider).ServerVersion(), QLatin1String(c.text)) << c.text;
    }
    std::unique_ptr<TVQBSyntaxProvider> none(TMySQLGUIFactory::GetVQBSyntaxProvider(nullptr));
    EXPECT_EQ(dynamic_cast<TacMYSQLSyntaxProvider&>(*none).ServerVersion(), QStringLiteral("5.0"));
}

// Two registrations are the same server when host, port and user agree. The host is compared
// without regard to case and the user with it, and an empty port counts as 3306.
TEST_F(MySQLRegistrationFixture, TheFrameworkMakesMySQLRegistrationsAndPortsTellServersApart) {
    std::unique_ptr<TKLR_ServerRegistrationBase> made(KLR_GetServerRegistration(ctMySQL));
    ASSERT_NE(dynamic_cast<TMySQLServerRegistration*>(made.get()), nullptr);
    EXPECT_EQ(made->ServerType, ctMySQL);
    TMySQLServerRegistration* a = Server(QStringLiteral("db.example"), QStringLiteral("A"), QStringLiteral("3306"));
    TMySQLServerRegistration* b = Server(QStringLiteral("DB.example"), QStringLiteral("B"), QStringLiteral("3307"));
    ASSERT_TRUE(a && b) << "two ports of one host are two servers";
    EXPECT_FALSE(a->Equals(b));
    // A registration outside the framework's list, changed step by step below, so that Equals can
    // be tried without the duplicate check that Server runs into.
    TMySQLServerRegistration same;
    same.Host = QStringLiteral("DB.EXAMPLE");
    same.UserName = QStringLiteral("root");
    same.Attributes.SetValue(QStringLiteral("PORT"), QStringLiteral("3306"));
    EXPECT_TRUE(a->Equals(&same));
    EXPECT_NE(RaisedBy([&] { Server(QStringLiteral("db.example"), QStringLiteral("C"), QStringLiteral("3306")); }),
              QStringLiteral("<no error>"))
        << "the same host, port and user is a duplicate";
    // Another account on the same host and port is another server; no port is the default one
    same.UserName = QStringLiteral("Root");
    EXPECT_FALSE(a->Equals(&same)) << "user names are told apart by case";
    TMySQLServerRegistration* other = Server(QStringLiteral("db.example"), QStringLiteral("D"), QStringLiteral("3306"), QStringLiteral("shop"));
    ASSERT_NE(other, nullptr) << "another account is another server";
    EXPECT_FALSE(a->Equals(other));
    same.UserName = QStringLiteral("root");
    // With the port emptied the comparison still has to succeed against a registration whose port
    // is written out as 3306.
    same.Attributes.SetValue(QStringLiteral("PORT"), QString());
    EXPECT_TRUE(a->Equals(&same)) << "no port is 3306";
    EXPECT_EQ(a->GetHintProps()->Lines(), (QStringList{QStringLiteral("Hostname=db.example"), QStringLiteral("Alias=A"),
                                                       QStringLiteral("Port=3306"), QStringLiteral("User=root")}));
}

// ---- the registered-database file

const char* const kServerID = "{6D1B2A3C-0000-4000-8000-000000000001}";

TEST_F(MySQLRegistrationFixture, EntriesRoundTripWithOddNamesOptionsInOrderAndNoPasswordInTheFile) {
    TMySQLServerRegistration* s = Server(QStringLiteral("h1"), QStringLiteral("Ålias \"one\""));
    // Awkward names for an XML attribute: both kinds of quote, a character that takes two UTF-16
    // units, and leading and trailing blanks, which a careless reader would trim.
    const QStringList names = {QStringLiteral("it's a \"db\""), QStringLiteral("Zürich 𝄞"), QStringLiteral("  blank  ")};
    for (const QString& name : names) {
        TAvailableDatabase d(s);
        d.DatabaseName = name;
        d.UserName = QStringLiteral("ü-user");
        d.Password = QStringLiteral("pw of ") + name;
        // ZZZ is set before AAA on purpose: a list that sorted its options would return them the
        // other way round and fail the comparison after loading.
        d.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.ZZZ.UNKNOWN"), QStringLiteral("x"));
        d.RegistrationOptions().SetValue(QStringLiteral("REGOPTION.AAA.UNKNOWN"), QStringLiteral("y"));
        // The database object ends with this loop pass, so the list has to keep its own copy of
        // the name, the user, the password and the options.
        list->SetRegistrationOptions(&d);
    }
    list->SaveList();
    const QByteArray file = ReadFile("mydbs27.klr");
    for (const QString& name : names) EXPECT_FALSE(file.contains(("pw of " + name).toUtf8())) << "no password in the file";
    // The secret's key is made of the server's identifier and the database name, so equal names on
    // two servers do not share a password.
    EXPECT_EQ(Secret(TDatabaseRegistrationList::SecretKey(s->ID, names[1])), QStringLiteral("pw of ") + names[1]);

    // The list is read anew, so the values below come from the file and the secret store and not
    // from memory.
    LoadList();
    ASSERT_EQ(list->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TRegOptions* e = list->Get(i);
        EXPECT_EQ(e->Database, names[i]);
        EXPECT_EQ(e->ServerID, s->ID);
        EXPECT_EQ(e->HostAlias, s->Alias);
        EXPECT_EQ(e->User, QStringLiteral("ü-user"));
        EXPECT_EQ(e->Password, QStringLiteral("pw of ") + names[i]) << "from the secret store";
        // The first option was not set by this test: a table type default is put before the
        // options that were.
        EXPECT_EQ(e->Options.Lines(), (QStringList{QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=2"),
                                                   QStringLiteral("REGOPTION.ZZZ.UNKNOWN=x"), QStringLiteral("REGOPTION.AAA.UNKNOWN=y")}))
            << "options kept in their order";
    }
    // Removing an entry saves and takes its secret along
    TAvailableDatabase gone(s);
    // The server and the name are enough to find the entry; no user or password is given here.
    gone.DatabaseName = names[0];
    list->RemoveDatabase(&gone);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_TRUE(Secret(TDatabaseRegistrationList::SecretKey(s->ID, names[0])).isEmpty());
    EXPECT_EQ(LoadList()->Count(), 2);
}

// An entry that carries a server identifier is matched by identifier and exact name. A legacy
// entry has only a host and perhaps an alias, and is matched by those and by the name without
// regard to case.
TEST_F(MySQLRegistrationFixture, EntriesAreFoundByIdentifierOrByLegacyHostAndAlias) {
    TMySQLServerRegistration* s = Server(QStringLiteral("Host1"), QStringLiteral("Alias1"));
    QFile::remove(FilePath("mydbs27.klr"));  // made empty by the first start
    // Legacy files keep the password scrambled and written as hexadecimal digits, so the test
    // builds the same form to see it read and later moved out of the file.
    const QString hexPassword = StringToHex(EncodePassword(QByteArray("old secret")));
    // One entry for each legacy case: a host alone, which matches Host1; the same host with an
    // alias that is not Alias1; and a host that no registered server has.
    WriteFile("mydbs20.klr", QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n"
                                            "<DATABASE HOST=\"host1\" DATABASE=\"Shop\" USER=\"u\" PASSWORD=\"%1\"/>\n"
                                            "<DATABASE HOST=\"HOST1\" DATABASE=\"other\" USER=\"u\" PASSWORD=\"\" HOST_ALIAS=\"another alias\"/>\n"
                                            "<DATABASE HOST=\"nowhere\" DATABASE=\"lost\" USER=\"u\" PASSWORD=\"\"/>\n"
                                            "</DATABASES>\n")
                                 .arg(hexPassword)
                                 .toUtf8());
    LoadList();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("old secret")) << "the scrambled password is read";
    // "shop" and "SHOP" both find entry 0, "Shop" on host1. "other" is on the right host, but its
    // alias is not Alias1, so a new entry is appended for it.
    const struct {
        const char* name;
        int entry;  // -1: a new entry is appended
    } cases[] = {{"shop", 0}, {"SHOP", 0}, {"other", -1}};
    for (const auto& c : cases) {
        TAvailableDatabase d(s);
        d.DatabaseName = QLatin1String(c.name);
        // Counted before the lookup, because GetRegOptions appends an entry when it finds none.
        const int before = list->Count();
        TRegOptions* e = list->GetRegOptions(&d);
        if (c.entry >= 0) {
            EXPECT_EQ(e, list->Get(c.entry)) << c.name;
        } else {
            EXPECT_EQ(list->Count(), before + 1) << c.name;
            EXPECT_EQ(e->ServerID, s->ID) << c.name;
            EXPECT_EQ(e->HostAlias, s->Alias) << c.name;
        }
    }
    // An entry with an identifier matches it and the name exactly
    TAvailableDatabase exact(s);
    // The last case above left an entry "other" with this server's identifier. "Other" differs
    // from it in case only and must not be given that entry, since database names can be told
    // apart by case.
    exact.DatabaseName = QStringLiteral("Other");
    EXPECT_NE(list->GetRegOptions(&exact)->Database, QStringLiteral("other"));

    // The save gives the host's entries the server's identifier, drops the one of no server,
    // deletes the legacy file and moves the scrambled password to the store
    list->SaveList();
    EXPECT_FALSE(QFile::exists(FilePath("mydbs20.klr")));
    const QByteArray file = ReadFile("mydbs27.klr");
    EXPECT_FALSE(file.contains(hexPassword.toLatin1()));
    EXPECT_FALSE(file.contains("lost"));
    // The text HOST= does not occur in HOST_ALIAS=, so this checks the legacy host attribute
    // alone.
    EXPECT_FALSE(file.contains("HOST="));
    EXPECT_EQ(Secret(TDatabaseRegistrationList::SecretKey(s->ID, QStringLiteral("Shop"))), QStringLiteral("old secret"));
    LoadList();
    EXPECT_EQ(list->Get(0)->ServerID, s->ID);
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("old secret"));
}

// A file that cannot be read gives an empty list marked unreadable. Saving that list would wipe
// out the user's entries, so SaveList has to raise and leave the bytes on disk as they are.
TEST_F(MySQLRegistrationFixture, ADamagedFileGivesItsErrorOnceAndIsNeverReplaced) {
    const QByteArray good = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n"
                                           "<DATABASE SERVER=\"%1\" DATABASE=\"shop\" USER=\"u\" PASSWORD=\"\"/>\n</DATABASES>\n")
                                .arg(QLatin1String(kServerID))
                                .toUtf8();
    // The first text is cut inside an attribute value and is no longer XML, so just the file name
    // is expected in its message. The other three are well-formed but lack something an entry
    // needs, and the message has to say what.
    const struct {
        const char* what;
        QByteArray text;
        const char* error;  // a part of the message
    } cases[] = {
        {"cut short", good.left(good.indexOf("shop")), "mydbs27.klr"},
        {"no root element", QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\n<OTHER>\n</OTHER>\n"), "has no DATABASES element"},
        {"no database attribute",
         QStringLiteral("<DATABASES>\n<DATABASE SERVER=\"%1\" USER=\"u\"/>\n</DATABASES>\n").arg(QLatin1String(kServerID)).toUtf8(),
         "has no DATABASE attribute"},
        {"no server attribute", QByteArray("<DATABASES>\n<DATABASE DATABASE=\"shop\"/>\n</DATABASES>\n"), "has no SERVER attribute"},
    };
    for (const auto& c : cases) {
        WriteFile("mydbs27.klr", c.text);
        LoadList();
        EXPECT_TRUE(list->Unreadable()) << c.what;
        EXPECT_TRUE(list->ReadError().contains(QLatin1String(c.error))) << c.what << ": " << list->ReadError().toStdString();
        EXPECT_EQ(list->Count(), 0) << c.what;
        EXPECT_TRUE(RaisedBy([&] { list->SaveList(); }).startsWith(QStringLiteral("The registered databases are not saved")))
            << c.what;
        EXPECT_EQ(ReadFile("mydbs27.klr"), c.text) << c.what << ": the file is left as it was";
    }
    // The module's start shows the error once and goes on
    prompter.Clear();
    // The global pointer is cleared before the fixture's list is destroyed, so it does not point
    // to a freed list when the module starts and reads its own.
    SetDBRegList(nullptr);
    list.reset();
    MY_InitializeModule();
    EXPECT_EQ(prompter.Count(), 1);
    ASSERT_NE(DBRegList(), nullptr);
    // The damaged file does not stop the start: the GUI factory is there as well.
    EXPECT_NE(MySQLGUIFactory(), nullptr);
    MY_FinalizeModule();
    EXPECT_EQ(DBRegList(), nullptr);
    // The loop's last pass wrote this text; neither the start nor the end of the module may have
    // replaced it.
    EXPECT_EQ(ReadFile("mydbs27.klr"), cases[3].text);
    // Missing user and password attributes read as empty
    WriteFile("mydbs27.klr", QStringLiteral("<DATABASES>\n<DATABASE SERVER=\"%1\" DATABASE=\"shop\"/>\n</DATABASES>\n")
                                 .arg(QLatin1String(kServerID))
                                 .toUtf8());
    LoadList();
    EXPECT_FALSE(list->Unreadable()) << list->ReadError().toStdString() << ReadFile("mydbs27.klr").toStdString();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->Get(0)->User.isEmpty());
}

// The module's list belongs to the data folder it was read from: a program started again in the
// same process on another home (as one main-road test after another) reads that home's file and
// tells its damage there, and never writes one home's entries into another's file
TEST_F(MySQLRegistrationFixture, TheModulesListFollowsTheDataFolder) {
    // The entry has neither a server nor a database name, which makes the file unreadable.
    const QByteArray damaged = QByteArray("<DATABASES>\n<DATABASE USER=\"u\"/>\n</DATABASES>\n");
    WriteFile("mydbs27.klr", damaged);
    prompter.Clear();
    SetDBRegList(nullptr);
    list.reset();
    MY_InitializeModule();
    ASSERT_NE(DBRegList(), nullptr);
    EXPECT_TRUE(DBRegList()->Unreadable());
    EXPECT_EQ(prompter.Count(), 1);
    {
        // For the length of this block the data folder is another one, and WriteFile and FilePath
        // work in it; at the closing brace the first home is current again.
        klrtest::TempDir otherHome(true);
        WriteFile("mydbs27.klr", QStringLiteral("<DATABASES>\n<DATABASE SERVER=\"%1\" DATABASE=\"shop\" USER=\"u\"/>\n</DATABASES>\n")
                                     .arg(QLatin1String(kServerID))
                                     .toUtf8());
        // The module is not initialised again: DBRegList itself has to notice that the folder
        // changed and read the file there.
        TDatabaseRegistrationList* other = DBRegList();
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->Unreadable()) << other->ReadError().toStdString();
        ASSERT_EQ(other->Count(), 1);
        EXPECT_EQ(other->Get(0)->Database, QStringLiteral("shop"));
        EXPECT_EQ(other->FilePath(), FilePath("mydbs27.klr"));
        EXPECT_EQ(DBRegList(), other) << "read once per folder";
        // Still the one message of the first home, since the file here is sound.
        EXPECT_EQ(prompter.Count(), 1);
    }
    // Back on the first home: its damaged file is read again and told again, and left as it was
    ASSERT_NE(DBRegList(), nullptr);
    EXPECT_TRUE(DBRegList()->Unreadable());
    EXPECT_EQ(prompter.Count(), 2);
    MY_FinalizeModule();
    // After the module has ended the accessor must return null and not read a list again for the
    // current folder.
    EXPECT_EQ(DBRegList(), nullptr);
    EXPECT_EQ(ReadFile("mydbs27.klr"), damaged);
    // A list set from outside (of a folder of its own) stays whatever the data folder
    TDatabaseRegistrationList* own = LoadList();
    // The folder changes once more, but a list that was handed in is not the module's own to
    // replace, so the same pointer must come back.
    klrtest::TempDir thirdHome(true);
    EXPECT_EQ(DBRegList(), own);
}

// An entry whose password could not be read is marked as such. Without the mark a save would take
// the empty password for the user's and write it over the one in the store.
TEST_F(MySQLRegistrationFixture, WithoutAKeyringNothingIsStoredAndTheKnownPasswordIsKept) {
    TMySQLServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    TAvailableDatabase d(s);
    d.DatabaseName = QStringLiteral("shop");
    d.Password = QStringLiteral("first");
    list->SetRegistrationOptions(&d);
    list->SaveList();
    // From here the store refuses access, as a locked keyring does, while the password saved
    // before stays in it.
    secrets->SetAvailable(false);
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->Get(0)->PasswordUnknown);
    // This save runs with the password unknown; the store is opened again only afterwards to see
    // what it holds.
    list->SaveList();
    secrets->SetAvailable(true);
    EXPECT_EQ(Secret(TDatabaseRegistrationList::SecretKey(s->ID, QStringLiteral("shop"))), QStringLiteral("first"))
        << "a password nobody could read is not written over";
    EXPECT_FALSE(ReadFile("mydbs27.klr").contains("first"));
}

// ---- the registration on a replayed server and a tree

QString ShowDatabases(std::initializer_list<const char*> names) {
    QString s = QStringLiteral("> SHOW DATABASES\ncolumns: Database string(64)\n");
    // One recorded row for each name. Text in a recording stands between apostrophes, so an
    // apostrophe in a name is doubled: it's becomes 'it''s'.
    for (const char* n : names) s += QStringLiteral("row: '%1'\n").arg(QString::fromUtf8(n).replace(QLatin1Char('\''), QLatin1String("''")));
    return s;
}

// Connections of the MySQL type are answered from recorded text, so these tests see each statement
// the registration sends and need no server.
class MySQLReplayedRegistration : public MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetServerVersion(QStringLiteral("10.11.19-MariaDB"));
        // Not strict: a statement without a recording, such as SET NAMES, passes instead of
        // failing the test.
        replay->SetStrict(false);
    }
    std::shared_ptr<klrreplay::KReplay> replay;
};

// The statement sent after connecting depends on more than the version constant: 5.1.30 and
// MariaDB 10.11 both count as v51x, yet the first gets utf8 and the second utf8mb4. A 4.0 server
// gets no statement.
TEST_F(MySQLReplayedRegistration, TheCharacterSetStatementFollowsTheVersion) {
    const struct {
        const char* version;
        TMyVersion expected;
        const char* statement;  // "" for none
    } cases[] = {{"4.0.27", klrmy::v40x, ""},
                 {"4.1.22", klrmy::v41x, "SET NAMES 'utf8'"},
                 {"5.0.45-log", klrmy::v50x, "SET NAMES 'utf8'"},
                 {"5.1.30", klrmy::v51x, "SET NAMES 'utf8'"},
                 {"10.11.19-MariaDB-0+deb12u1", klrmy::v51x, "SET NAMES 'utf8mb4'"}};
    int n = 0;
    for (const auto& c : cases) {
        replay->SetServerVersion(QLatin1String(c.version));
        replay->ClearLog();
        // A new host in each pass, v0 to v4, because a repeated host, port and user would be
        // refused as a duplicate and a registration keeps the version it has once read.
        TMySQLServerRegistration* s = Server(QStringLiteral("v%1").arg(n++), QStringLiteral("V"));
        EXPECT_EQ(s->GetServerVersion(), c.expected) << c.version;
        // An empty text in the table stands for an empty log, not for an empty statement.
        const QStringList expected = *c.statement ? QStringList{QLatin1String(c.statement)} : QStringList{};
        EXPECT_EQ(replay->Statements(), expected) << c.version;
        EXPECT_EQ(s->ServerConnection(), nullptr) << "disconnected after the operation";
        // Asked again after the connection is gone, the version has to come from memory; the log
        // below must not have grown.
        EXPECT_EQ(s->GetServerVersion(), c.expected);
        EXPECT_EQ(replay->Statements(), expected) << "the version is asked once";
    }
    // A failing character-set statement is of no consequence
    replay->SetStrict(true);
    // Now strict, with the one expected statement recorded as failing. The version still has to
    // come back, so the registration must swallow that error.
    replay->LoadText(QStringLiteral("> SET NAMES 'utf8mb4'\nerror: Unknown character set\n"));
    TMySQLServerRegistration* s = Server(QStringLiteral("strict"), QStringLiteral("V"));
    EXPECT_EQ(s->GetServerVersion(), klrmy::v51x);
}

// The database folder merges the server's own list with the entries of the registration file, and
// both the counts and the captions have to show the merged result.
TEST_F(MySQLReplayedRegistration, FoldersDatabasesAndAdministrationNodes) {
    replay->LoadText(ShowDatabases({"mysql", "shop", "Ünïcode db"}));
    TMySQLServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    // A database registered by hand that the server does not list, and one it lists
    for (const char* name : {"by hand", "shop"}) {
        TAvailableDatabase d(s);
        d.DatabaseName = QLatin1String(name);
        // Registered before the tree is first expanded, because the database list is built then
        // and kept.
        list->AddRegisteredDatabaseOptions(&d);
    }
    TEMTree::Node* server = tree.AddServer(s);
    tree.Expand(server);
    ASSERT_EQ(tree.Captions(server), (QStringList{QStringLiteral("Databases"), QStringLiteral("Backup"),
                                                  QStringLiteral("Server Administration"), QStringLiteral("User Manager")}));
    const int images[] = {3, 46, 210, 198};
    // The databases are 4 and not 5: three listed by the server plus "by hand", while "shop",
    // known from both sides, counts once. The administration folder holds its two windows.
    const int counts[] = {4, 0, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(server->Children[size_t(i)]->Data.ImageIndex, images[i]) << i;
        EXPECT_EQ(server->Children[size_t(i)]->Data.Ref2, s) << i;
        EXPECT_EQ(s->GetNodeChildCount(server->Children[size_t(i)].get()), counts[i]) << i;
    }
    // The server node reports no children of its own although four folders stand below it; the
    // counts belong to the folders.
    EXPECT_EQ(s->GetNodeChildCount(server), 0);
    EXPECT_EQ(replay->Count(QStringLiteral("SHOW DATABASES")), 1) << "the list is read once";
    TEMTree::Node* dbs = tree.Child(server, 0);
    tree.Expand(dbs);
    // The hand-registered database comes after the listed ones and is not sorted among them.
    ASSERT_EQ(tree.Captions(dbs), (QStringList{QStringLiteral("mysql"), QStringLiteral("shop"), QStringLiteral("Ünïcode db"),
                                               QStringLiteral("by hand")}));
    EXPECT_EQ(dbs->Children[0]->Data.NodeKind, emnkDatabase);
    EXPECT_EQ(dbs->Children[0]->Data.ImageIndex, -1);
    // The node's reference is first cast back to the base class it is kept as; the dynamic cast
    // then tells a hand-registered database from a listed one.
    auto* byHand = static_cast<TKLR_AvailableDatabaseConnection*>(dbs->Children[3]->Data.Ref1);
    EXPECT_NE(dynamic_cast<TRegisteredDatabase*>(byHand), nullptr);
    EXPECT_EQ(dynamic_cast<TRegisteredDatabase*>(static_cast<TKLR_AvailableDatabaseConnection*>(dbs->Children[1]->Data.Ref1)), nullptr)
        << "a listed database is no hand-registered one";
    // The lookup ignores case: SHOP finds the object that the tree shows as "shop".
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("SHOP")), static_cast<TKLR_AvailableDatabaseConnection*>(dbs->Children[1]->Data.Ref1));
    TEMTree::Node* admin = tree.Child(server, 2);
    tree.Expand(admin);
    EXPECT_EQ(tree.Captions(admin), (QStringList{QStringLiteral("Processes"), QStringLiteral("Properties & Status")}));
    EXPECT_EQ(admin->Children[0]->Data.ImageIndex, 226);
    EXPECT_EQ(admin->Children[1]->Data.ImageIndex, 225);

    // A database added later sorts into the shown folder
    auto* added = new TAvailableDatabase;
    added->DatabaseName = QStringLiteral("aardvark");
    // Adding has to do three things: bind the database to this server, put it in the list and give
    // it a node at its sorted place, here before "mysql".
    s->AddDatabase(added);
    EXPECT_EQ(added->GetServerRegistration(), s);
    EXPECT_EQ(tree.Captions(dbs).first(), QStringLiteral("aardvark"));
    // The same object again must change nothing: four databases and the new one make five.
    s->AddDatabase(added);
    EXPECT_EQ(s->GetAvailableDatabases().size(), 5u) << "added once";
    // Updates begun on the tree must have been ended again, or it would stay frozen.
    EXPECT_EQ(tree.OpenUpdates, 0);
}

// A file the module wrote before the registration room took its list over is read, shown and
// written back unchanged (the entry of a server not registered here kept as it was); cut at any
// line end it is unreadable, the save raises and the cut file and its copy stay as they are
TEST_F(MySQLReplayedRegistration, AFileOfTheEarlierCodeIsReadShownAndWrittenBackUnchanged) {
    QFile f(klrtest::SourceDir() + QStringLiteral("/tests/klro_mysql/data/mydbs27-before-rooms.klr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    replay->LoadText(ShowDatabases({"shop"}));
    TMySQLServerRegistration* s = Server(QStringLiteral("fixture-host"), QStringLiteral("Fixture"));
    // A fixed identifier replaces the one the registration was given. It has to be set before the
    // file is loaded and the tree expanded, so that the file's entries can be matched to this
    // server.
    s->ID = QLatin1String(kServerID);
    WriteFile("mydbs27.klr", bytes);
    LoadList();
    ASSERT_FALSE(list->Unreadable()) << list->ReadError().toStdString();
    TEMTree::Node* dbs = tree.Child(tree.AddServer(s), 0);
    tree.Expand(dbs);
    EXPECT_EQ(tree.Captions(dbs), (QStringList{QStringLiteral("shop"), QString::fromUtf8("by hand \"Ü\" & <x>")}));
    auto* shop = dynamic_cast<TAvailableDatabase*>(static_cast<TKLR_AvailableDatabaseConnection*>(dbs->Children[0]->Data.Ref1));
    ASSERT_NE(shop, nullptr);
    // An option this module does not know must survive the reading, as it has to be written back
    // later.
    EXPECT_EQ(shop->RegistrationOptions().Values(QStringLiteral("REGOPTION.FUTURE.KEY")), QStringLiteral("kept"));
    list->SaveList();
    EXPECT_EQ(ReadFile("mydbs27.klr"), bytes) << "written back unchanged";
    // Read after the good save, so the loop can show that a refused save touches the backup as
    // little as the file.
    const QByteArray backup = ReadFile("mydbs27.bak");
    // Questions raised while the cut files are read or saved are answered with No, so no recovery
    // is agreed to.
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    // Each cut ends at a line end, so single lines look intact and the damage shows only in the
    // elements left open.
    for (const QByteArray& cut : klrtest::CutsAtLineEnds(bytes)) {
        WriteFile("mydbs27.klr", cut);
        LoadList();
        EXPECT_TRUE(list->Unreadable()) << cut.constData();
        EXPECT_TRUE(RaisedBy([this] { list->SaveList(); }).startsWith(QLatin1String("The registered databases are not saved")));
        EXPECT_EQ(ReadFile("mydbs27.klr"), cut);
        EXPECT_EQ(ReadFile("mydbs27.bak"), backup);
    }
}

// Until it is saved, a legacy entry belongs to a server through its host, compared without regard
// to case: DB1 is found for db1. After the save it belongs to it through the identifier alone.
TEST_F(MySQLReplayedRegistration, ALegacyEntryShowsUnderTheServerOfItsHostAndIsSavedWithItsIdentifier) {
    QFile::remove(FilePath("mydbs27.klr"));  // made empty by the first start
    WriteFile("mydbs20.klr", QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATABASES>\n"
                                        "<DATABASE HOST=\"DB1\" DATABASE=\"old one\" USER=\"u\" PASSWORD=\"\"/>\n"
                                        "<DATABASE HOST=\"db1\" DATABASE=\"aliased\" USER=\"u\" PASSWORD=\"\" HOST_ALIAS=\"not this one\"/>\n"
                                        "</DATABASES>\n"));
    LoadList();
    ASSERT_EQ(list->Count(), 2);
    replay->LoadText(ShowDatabases({"shop"}));
    TMySQLServerRegistration* s = Server(QStringLiteral("db1"), QStringLiteral("S"));
    TEMTree::Node* dbs = tree.Child(tree.AddServer(s), 0);
    tree.Expand(dbs);
    // "aliased" is on the same host, but its alias is not S, so it must not appear here.
    EXPECT_EQ(tree.Captions(dbs), (QStringList{QStringLiteral("shop"), QStringLiteral("old one")}))
        << "the entry of another alias is not this server's";
    list->SaveList();
    EXPECT_FALSE(QFile::exists(FilePath("mydbs20.klr")));
    LoadList();
    bool found = false;
    // Looked up by name, because the place of the entry in the saved file is not what is tested.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Get(i)->Database == QLatin1String("old one")) {
            found = true;
            EXPECT_EQ(list->Get(i)->ServerID, s->ID);
        }
    EXPECT_TRUE(found);
}

// Dropping a database takes it out of the tree, the server's lookup and the file at once. The
// object itself has to live on, since an open session still refers to it.
TEST_F(MySQLReplayedRegistration, ARemovedDatabaseOutlivesItsTreeNodeAndEntryWhileASessionHoldsIt) {
    replay->LoadText(ShowDatabases({"shop", "keep"}));
    TMySQLServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    TEMTree::Node* server = tree.AddServer(s);
    TEMTree::Node* dbs = tree.Child(server, 0);
    tree.Expand(dbs);
    ASSERT_EQ(dbs->Children.size(), 2u);
    // Expanding the folder gave the listed databases their entries. They are saved and checked
    // here, so that their absence later is the work of the drop.
    list->SaveList();
    ASSERT_TRUE(ReadFile("mydbs27.klr").contains("DATABASE=\"shop\""));
    TAvailableDatabase* shop = s->DatabaseByName(QStringLiteral("shop"));
    // The counted pointer keeps the session alive across the drop.
    IPtr<TKLR_DatabaseSession> session = shop->GetDatabaseSession(nullptr);
    shop->DropDatabase();
    EXPECT_EQ(tree.Captions(dbs), QStringList{QStringLiteral("keep")});
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("shop")), nullptr);
    // The dropped database is put aside with the server's old objects instead of being freed;
    // otherwise the session's name below would be read from freed memory.
    EXPECT_EQ(s->OldObjectCount(), 1);
    EXPECT_FALSE(ReadFile("mydbs27.klr").contains("DATABASE=\"shop\"")) << "the file was saved";
    // The session still reads its database
    EXPECT_EQ(session->GetName(), QStringLiteral("shop"));
    EXPECT_EQ(RaisedBy([&] { s->RemoveDatabase(nullptr); }), QStringLiteral("RemoveDatabase expects a MySQL database."));
}

// A failed listing must leave neither a list nor a connection behind. An empty list left there
// would pass for a finished one, and the next expansion would show no databases instead of trying
// again.
TEST_F(MySQLReplayedRegistration, ARefusedLoginFailsAgainOnTheNextExpansion) {
    replay->SetConnectError(QStringLiteral("Access denied for user 'root'@'localhost'"));
    TMySQLServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString error = ErrorOf([&] { s->GetAvailableDatabases(); });
        EXPECT_TRUE(error.contains(QStringLiteral("Access denied"))) << attempt << error.toStdString();
        EXPECT_EQ(s->DatabaseList(), nullptr) << attempt;
        EXPECT_EQ(s->ServerConnection(), nullptr) << attempt;
    }
    replay->SetConnectError(QString());
    replay->LoadText(ShowDatabases({"shop"}));
    EXPECT_EQ(s->GetAvailableDatabases().size(), 1u) << "a later expansion lists the databases";
    // Nothing is added before the list exists
    TMySQLServerRegistration* t = Server(QStringLiteral("other"), QStringLiteral("T"));
    // Adding to a server whose databases were not read yet must not create the list, or it would
    // hold this one database and the server would not be asked for the rest.
    t->AddDatabase(new TAvailableDatabase);
    EXPECT_EQ(t->DatabaseList(), nullptr);
}

// Both recordings answer the same statement with different columns, as servers of different age
// do, so the reader has to cope with privilege columns that are not there and with a column that
// marks roles.
TEST_F(MySQLReplayedRegistration, UsersComeWithTheirPrivilegesAndRolesAreLeftOut) {
    // Twenty-one privilege columns. "admin" has Y in all of them and the limits 1, 2 and 3;
    // "reader" has Y in Select_priv alone, so its set must hold just mupSelect.
    const QString older = QStringLiteral(
        "> select * from user order by Host, User\n"
        "columns: Host string(60), User string(80), password string(41), Select_priv string(1), Insert_priv string(1), "
        "Update_priv string(1), Delete_priv string(1), Create_priv string(1), Drop_priv string(1), Reload_priv string(1), "
        "Shutdown_priv string(1), Process_priv string(1), File_priv string(1), Grant_priv string(1), References_priv string(1), "
        "Index_priv string(1), Alter_priv string(1), Show_db_priv string(1), Super_priv string(1), Create_tmp_table_priv string(1), "
        "Lock_tables_priv string(1), Execute_priv string(1), Repl_slave_priv string(1), Repl_client_priv string(1), "
        "max_questions integer, max_updates integer, max_connections integer\n"
        "row: 'localhost', 'admin', '*HASH', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', "
        "'Y', 'Y', 'Y', 1, 2, 3\n"
        "row: '%', 'reader', '', 'Y', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
        "'N', 0, 0, 0\n");
    replay->SetServerVersion(QStringLiteral("4.1.22"));
    replay->LoadText(older);
    TMySQLServerRegistration* s = Server(QStringLiteral("h41"), QStringLiteral("S"));
    TKLR_InterfaceList* users = s->GetServerUsers();
    ASSERT_EQ(users->Count(), 2);
    // Finds a user by name through the implementing object and gives null if there is none, so the
    // order of the list does not matter.
    auto user = [&](const QString& name) -> TMySQLServerUser* {
        for (int i = 0; i < users->Count(); ++i)
            if (auto* u = dynamic_cast<TMySQLServerUser*>(users->Get(i)->GetImplementor()); u && u->GetName() == name) return u;
        return nullptr;
    };
    TMySQLServerUser* admin = user(QStringLiteral("admin"));
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->GetHost(), QStringLiteral("localhost"));
    EXPECT_TRUE(admin->GetWithGrantOption());
    EXPECT_EQ(admin->GetMaxQueriesPerHour(), 1);
    EXPECT_EQ(admin->GetMaxUpdatesPerHour(), 2);
    EXPECT_EQ(admin->GetMaxConnectionsPerHour(), 3);
    // Grant_priv is not part of the set but is reported by GetWithGrantOption, which leaves twenty
    // of the twenty-one columns. The range follows the order of the enumeration.
    EXPECT_EQ(admin->Privileges(), TMyServerUserPrivileges::Range(mupSelect, mupSuper))
        << "the twenty older privileges only";
    EXPECT_EQ(user(QStringLiteral("reader"))->Privileges(), TMyServerUserPrivileges{mupSelect});
    // Filling in the values from the server must not mark the user as edited.
    EXPECT_FALSE(admin->IsChanged());
    EXPECT_EQ(s->ServerConnection(), nullptr);

    // A newer server's view lists roles too: they are no users
    replay->Reset();
    replay->SetStrict(false);
    // "klr_role" has is_role set to Y and must be left out. "maker" has Y for creating views,
    // routines and users and N for showing views and altering routines, so a shift by one column
    // would give a wrong set.
    replay->LoadText(QStringLiteral(
        "> select * from user order by Host, User\n"
        "columns: Host string(60), User string(80), Password string(41), Select_priv string(1), Insert_priv string(1), "
        "Update_priv string(1), Delete_priv string(1), Create_priv string(1), Drop_priv string(1), Reload_priv string(1), "
        "Shutdown_priv string(1), Process_priv string(1), File_priv string(1), Grant_priv string(1), References_priv string(1), "
        "Index_priv string(1), Alter_priv string(1), Show_db_priv string(1), Super_priv string(1), Create_tmp_table_priv string(1), "
        "Lock_tables_priv string(1), Execute_priv string(1), Repl_slave_priv string(1), Repl_client_priv string(1), "
        "Create_view_priv string(1), Show_view_priv string(1), Create_routine_priv string(1), Alter_routine_priv string(1), "
        "Create_user_priv string(1), is_role string(1), max_questions integer, max_updates integer, max_connections integer\n"
        "row: '', 'klr_role', '', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
        "'N', 'N', 'N', 'N', 'N', 'N', 'Y', 0, 0, 0\n"
        "row: 'localhost', 'maker', '', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
        "'N', 'N', 'Y', 'N', 'Y', 'N', 'Y', 'N', 0, 0, 0\n"));
    TMySQLServerRegistration* newer = Server(QStringLiteral("h10"), QStringLiteral("N"));
    TKLR_InterfaceList* newerUsers = newer->GetServerUsers();
    ASSERT_EQ(newerUsers->Count(), 1);
    auto* maker = dynamic_cast<TMySQLServerUser*>(newerUsers->Get(0)->GetImplementor());
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->GetName(), QStringLiteral("maker"));
    EXPECT_EQ(maker->Privileges(), (TMyServerUserPrivileges{mupCreateView, mupCreateRoutine, mupCreateUser}));
}

// ---- the database session

TEST_F(MySQLReplayedRegistration, TheSessionShowsTheMaintenanceFolderAndItsSchemaIsNamedAfterTheDatabase) {
    TMySQLServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    TAvailableDatabase d(s);
    d.DatabaseName = QStringLiteral("shop ü");
    IPtr<TKLR_DatabaseSession> session = d.GetDatabaseSession(nullptr);
    auto* my = dynamic_cast<TMySQLDatabaseSession*>(session.get());
    ASSERT_NE(my, nullptr);
    EXPECT_EQ(my->GetName(), QStringLiteral("shop ü"));
    EXPECT_EQ(my->GetServer(), static_cast<IKLR_Server*>(s));
    // Of these kinds of root node the session supports 1 and 30.
    for (int kind : {1, 5, 10, 20, 30}) EXPECT_EQ(my->GetSupportsDBNavRootNode(kind), kind == 1 || kind == 30) << kind;
    // A navigator node is known by one number carried in a pointer, level * 1000 + index: the
    // first folder is 1000 and the second action in it is 2001. Nothing may dereference such a
    // pointer.
    auto packed = [](int level, int index) { return reinterpret_cast<void*>(quintptr(level * 1000 + index)); };
    // The root has one folder and the folder three actions. A second folder (1001) does not exist
    // and an action has nothing below it, so both answer 0.
    EXPECT_EQ(my->GetDBNavChildNodeCount(nullptr, packed(0, 0)), 1);
    EXPECT_EQ(my->GetDBNavChildNodeCount(nullptr, packed(1, 0)), 3);
    EXPECT_EQ(my->GetDBNavChildNodeCount(nullptr, packed(1, 1)), 0);
    EXPECT_EQ(my->GetDBNavChildNodeCount(nullptr, packed(2, 0)), 0);
    TNavNode folder;
    int states = 0;
    my->InitDBNavChildNode(nullptr, 1000, folder, states);
    EXPECT_EQ(folder.Caption, QStringLiteral("Maintenance"));
    EXPECT_EQ(folder.ImageIndex, 168);
    EXPECT_TRUE(states & TMySQLDatabaseSession::HasChildrenState);
    for (int i = 0; i < 3; ++i) {
        TNavNode action;
        // The flag is set beforehand, so the call has to clear it; starting from 0 would not show
        // whether it does. The folder above starts from 0 for the opposite reason.
        int actionStates = TMySQLDatabaseSession::HasChildrenState;
        my->InitDBNavChildNode(nullptr, 2000 + i, action, actionStates);
        EXPECT_TRUE(action.IsAction) << i;
        EXPECT_EQ(action.NodeType, ntActionRelated) << i;
        EXPECT_FALSE(actionStates & TMySQLDatabaseSession::HasChildrenState) << i;
    }
    TKLR_InterfaceList* schemas = my->GetSchemas();
    ASSERT_EQ(schemas->Count(), 1);
    auto* schema = dynamic_cast<IKLR_Schema*>(schemas->Get(0));
    // A MySQL database holds one schema, named after itself, so a session offers a list of exactly
    // one.
    ASSERT_NE(schema, nullptr);
    EXPECT_NE(dynamic_cast<TMySQLSchema*>(schema->GetImplementor()), nullptr);
    EXPECT_EQ(schema->GetName(), QStringLiteral("shop ü"));
    EXPECT_NE(my->GetDatabase(), nullptr);
    // The database's connection carries the server's host, port and the database's login
    d.UserName = QStringLiteral("u");
    d.Password = QStringLiteral("p");
    // The login was set on the database after the session was made, so GetConnection has to read
    // it at the time of the call. The caller owns the connection returned.
    std::unique_ptr<TKLR_Connection> c(d.GetConnection());
    EXPECT_EQ(c->GetServerName(), QStringLiteral("h"));
    EXPECT_EQ(c->GetDatabaseName(), QStringLiteral("shop ü"));
    EXPECT_EQ(c->GetUserName(), QStringLiteral("u"));
    EXPECT_EQ(c->GetParams().Values(QStringLiteral("PORT")), QStringLiteral("3306"));
    EXPECT_EQ(d.GetHintProps()->Lines(), (QStringList{QStringLiteral("Header=shop ü"), QStringLiteral("Username=u")}));
}

}  // namespace
