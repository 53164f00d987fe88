// MySQL accounts and object privileges: the statements of new and changed accounts as exact
// texts by server version (passwords escaped in what runs, masked in what is shown), the
// per-database records read from `mysql.db` on a replayed server, copies and the take-over; the
// grantees' state table and statements, the privileges read from `tables_priv` and
// `procs_priv`, tables and views matching the relation entries of the catalogue, and the
// schema's grantables and grantees.
#include <gtest/gtest.h>

#include <memory>

#include "MyReplayedCatalogue.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_StringList.h"
#include "uExtractMetadata.h"
#include "uMySQLGrantable.h"
#include "uMySQLGrantee.h"
#include "uMySQLServerUser.h"

using namespace klrmy;

namespace {

// Expected statements are compared character by character, so their line breaks are spelled out as
// CR LF on each platform.
const QString CRLF = QStringLiteral("\r\n");

// The registration an account asks: a version, the registered databases, replayed connections
struct FakeAccountServer : TMyAccountServer {
    // Version and Newer are independent here, whereas a real server would tie them together. A
    // case for a newer server has to set Newer itself, since raising Version does not.
    TMyVersion Version = v50x;
    bool Newer = false;
    QStringList Databases;
    TMyVersion GetServerVersion() override { return Version; }
    bool NewerThan51() const override { return Newer; }
    QStringList GetDatabaseNames() override { return Databases; }
    // Looked up at each call, so a test that expects queries installs its replay for ctMySQL
    // before the account asks for anything.
    TKLR_Connection* GetServerConnection() override { return KLR_GetConnection(ctMySQL); }
};

// Deleter for accounts held by a test; it frees them through FreeObject.
struct FreeUser {
    void operator()(TObject* o) const { FreeObject(o); }
};
using OwnedUser = std::unique_ptr<TMySQLServerUser, FreeUser>;

// An account as the registration reads it (clean), or a new one
OwnedUser Account(FakeAccountServer* server, const QString& name, const QString& host, TMyServerUserPrivileges privileges,
                  bool isNew = false) {
    OwnedUser user(new TMySQLServerUser(server));
    // Values set between Loading and Loaded become the baseline that a later ExtractDDL compares
    // with. That is why an account from this helper with no further change yields nothing but the
    // flush.
    user->Loading();
    user->SetName(name);
    user->SetHost(host);
    user->SetPrivilegeSet(privileges);
    // Stands for the stored hash. It only has to differ from the texts the tests type later,
    // because a differing password is what brings out a "Modify Password" statement.
    user->SetPassword(QStringLiteral("*HASH"));
    user->Loaded();
    // New() comes after Loaded(), so the account keeps its name, host and privileges but is
    // treated as not yet on the server. Its password is emptied, as a new account has no stored
    // hash.
    if (isNew) {
        user->New();
        user->SetPassword(QString());
    }
    return user;
}

// The two texts of a DDL item that the tests compare exactly. The masked display text is left out
// and checked separately where a password is involved.
struct Item {
    QString Title, SQL;
};
// Copies the texts out, so the result stays valid whatever later happens to the list.
std::vector<Item> Items(TDDLList* list) {
    std::vector<Item> out;
    for (int i = 0; i < list->Count(); ++i) out.push_back({list->Get(i)->Title, list->Get(i)->SQL});
    return out;
}
// Writes one "[title] statement" line per item, used as the failure message when the number of
// statements differs.
QString Describe(const std::vector<Item>& items) {
    QString s;
    for (const Item& i : items) s += QLatin1Char('[') + i.Title + QStringLiteral("] ") + i.SQL + QLatin1Char('\n');
    return s;
}
// The count is asserted first because the loop indexes both lists by the same position. A failing
// ASSERT leaves only this helper, not the calling test, so a loop over cases goes on with its next
// one.
void ExpectItems(TDDLList* list, const std::vector<Item>& expected, const char* caseName) {
    const std::vector<Item> got = Items(list);
    ASSERT_EQ(got.size(), expected.size()) << caseName << "\n" << Describe(got).toStdString();
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Title, expected[i].Title) << caseName << " item " << i;
        EXPECT_EQ(got[i].SQL, expected[i].SQL) << caseName << " item " << i;
    }
}

}  // namespace

// ---- new accounts

TEST(MySQLAccounts, CreateStatementsByServerAndValues) {
    // One row is one new account: the values typed in and the statements expected in order. A
    // quota of 0 means no limit, and no clause is written for it.
    struct Case {
        const char* Name;
        TMyVersion Version;
        bool Newer;
        QString User, Host;
        TMyServerUserPrivileges Privileges;
        QString Password;
        bool GrantOption;
        int MaxQueries, MaxUpdates;
        std::vector<Item> Expected;
    };
    const QString bob = QStringLiteral("`bob`@`localhost`");
    // Longer than the account names MySQL accepts, to show that the name goes into the statement
    // uncut.
    const QString eighty = QString(80, QLatin1Char('u'));
    // Without options the semicolon stands on a line of its own; with options it closes the last
    // one. The first option follows WITH, and later ones go on new lines indented by five blanks,
    // the width of "WITH ". In the quoting case the password is it's\x, which becomes 'it''s\\x'
    // in SQL: both the quote and the backslash are doubled.
    const Case cases[] = {
        {"two privileges", v50x, false, "bob", "localhost", {mupSelect, mupInsert}, "p", false, 0, 0,
         {{"Create User", "GRANT SELECT, INSERT ON *.* TO " + bob + " IDENTIFIED BY 'p'" + CRLF + ";"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"no privileges grant USAGE", v50x, false, "bob", "localhost", {}, "p", false, 0, 0,
         {{"Create User", "GRANT USAGE ON *.* TO " + bob + " IDENTIFIED BY 'p'" + CRLF + ";"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"grant option and limits", v50x, false, "bob", "localhost", {mupSelect}, "p", true, 10, 5,
         {{"Create User", "GRANT SELECT ON *.* TO " + bob + " IDENTIFIED BY 'p'" + CRLF + "WITH GRANT OPTION" + CRLF +
                              "     MAX_QUERIES_PER_HOUR 10" + CRLF + "     MAX_UPDATES_PER_HOUR 5;"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"a limit alone opens WITH", v50x, false, "bob", "localhost", {mupSelect}, "p", false, 0, 7,
         {{"Create User", "GRANT SELECT ON *.* TO " + bob + " IDENTIFIED BY 'p'" + CRLF + "WITH MAX_UPDATES_PER_HOUR 7;"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"quote and backslash in the password", v50x, false, "bob", "localhost", {mupSelect}, "it's\\x", false, 0, 0,
         {{"Create User", "GRANT SELECT ON *.* TO " + bob + " IDENTIFIED BY 'it''s\\\\x'" + CRLF + ";"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"newer servers make the account first", v51x, true, "bob", "localhost", {mupSelect, mupCreateUser}, "p", true, 0, 0,
         {{"Create User", "CREATE USER " + bob + " IDENTIFIED BY 'p';"},
          {"Create User", "GRANT SELECT, CREATE USER ON *.* TO " + bob + CRLF + "WITH GRANT OPTION;"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"backquote, quote and Zurich in the names", v50x, false, "o`ne'Zürich", "h`o", {mupSelect}, "p", false, 0, 0,
         {{"Create User", "GRANT SELECT ON *.* TO `o``ne'Zürich`@`h``o` IDENTIFIED BY 'p'" + CRLF + ";"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"eighty characters", v51x, true, eighty, "%", {}, "p", false, 0, 0,
         {{"Create User", "CREATE USER `" + eighty + "`@`%` IDENTIFIED BY 'p';"},
          {"Create User", "GRANT USAGE ON *.* TO `" + eighty + "`@`%`" + CRLF + ";"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
        {"4.1 leaves out the 5.0 privileges", v41x, false, "bob", "localhost", {mupSelect, mupCreateView, mupExecute}, "p", false, 0, 0,
         {{"Create User", "GRANT SELECT, EXECUTE ON *.* TO " + bob + " IDENTIFIED BY 'p'" + CRLF + ";"},
          {"Flush Privileges", "FLUSH PRIVILEGES;"}}},
    };
    for (const Case& c : cases) {
        FakeAccountServer server;
        server.Version = c.Version;
        server.Newer = c.Newer;
        // One registered database, which is why a single database record is expected below. No
        // replay is installed in this test, as a new account has nothing to read.
        server.Databases = {QStringLiteral("shop")};
        OwnedUser user(new TMySQLServerUser(&server));
        user->New();
        user->SetName(c.User);
        user->SetHost(c.Host);
        user->SetPrivilegeSet(c.Privileges);
        user->SetPassword(c.Password);
        user->SetWithGrantOption(c.GrantOption);
        user->SetMaxQueriesPerHour(c.MaxQueries);
        user->SetMaxUpdatesPerHour(c.MaxUpdates);
        // meoScript is what adds the closing semicolons; the last check of the loop asks again
        // without it.
        TDDLList* ddl = user->ExtractDDL({meoScript});
        ExpectItems(ddl, c.Expected, c.Name);
        EXPECT_EQ(user->DBPrivilegesCount(), 1) << c.Name << ": the database was asked, a new account reads nothing";
        // Every shown form of a statement with the password has it masked; no other changes
        for (int i = 0; i < ddl->Count(); ++i) {
            const TDDLItem* item = ddl->Get(i);
            // DisplaySQL is filled only where it differs from SQL. On a newer server the CREATE
            // USER item carries the password and has a masked form, while the GRANT after it
            // leaves the display text empty.
            const bool carries = item->SQL.contains(QStringLiteral("IDENTIFIED BY"));
            EXPECT_EQ(item->DisplaySQL.isEmpty(), !carries) << c.Name << " item " << i;
            if (carries) {
                EXPECT_FALSE(item->DisplaySQL.contains(QStringLiteral("IDENTIFIED BY '") + c.Password)) << c.Name;
                EXPECT_TRUE(item->DisplaySQL.contains(QStringLiteral("********"))) << item->DisplaySQL.toStdString();
            }
        }
        KStringList shown;
        // Looks at the joined text a user would read, where a password in plain form would show
        // even if the single items were masked.
        AddDDLList(shown, ddl, false, true);
        EXPECT_FALSE(shown.Text().contains(QStringLiteral("'") + c.Password + QStringLiteral("'"))) << c.Name;
        EXPECT_EQ(user->ExtractDDL({})->Get(0)->SQL.endsWith(QLatin1Char(';')), false) << c.Name << ": no terminator without Script";
    }
}

// ---- changed accounts

TEST(MySQLAccounts, ChangeStatementsCompareWithTheLoadedValues) {
    const QString bob = QStringLiteral("`bob`@`localhost`");
    struct Case {
        const char* Name;
        bool Newer;
        bool LoadedGrantOption;
        // Applied after the account has counted as loaded, so whatever it sets is a change against
        // the loaded values.
        std::function<void(TMySQLServerUser&)> Change;
        std::vector<Item> Expected;
    };
    // Each loaded account holds SELECT and INSERT. With SELECT and UPDATE set, the revoke takes
    // what was loaded and is gone (INSERT), the grant what is new (UPDATE), and SELECT appears in
    // neither. Revokes come before grants. These texts have no semicolon, as they are extracted
    // without meoScript.
    const std::vector<Case> cases = {
        {"nothing changed", false, false, [](TMySQLServerUser&) {}, {{"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"INSERT removed, UPDATE added", false, false,
         [](TMySQLServerUser& u) { u.SetPrivilegeSet({mupSelect, mupUpdate}); },
         {{"Revoke Rights", "REVOKE INSERT ON *.* FROM " + bob},
          {"Grant Rights", "GRANT UPDATE ON *.* TO " + bob},
          {"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"a quota set", false, false, [](TMySQLServerUser& u) { u.SetMaxQueriesPerHour(10); },
         {{"Modify Quota", "GRANT USAGE ON *.* TO " + bob + "WITH MAX_QUERIES_PER_HOUR 10"},
          {"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"two quotas", false, false,
         [](TMySQLServerUser& u) {
             u.SetMaxQueriesPerHour(10);
             u.SetMaxUpdatesPerHour(5);
         },
         {{"Modify Quota", "GRANT USAGE ON *.* TO " + bob + "WITH MAX_QUERIES_PER_HOUR 10" + CRLF + "     MAX_UPDATES_PER_HOUR 5"},
          {"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"grant option removed", false, true, [](TMySQLServerUser& u) { u.SetWithGrantOption(false); },
         {{"Revoke GRANT OPTION", "REVOKE GRANT OPTION ON *.* FROM " + bob}, {"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"an unchanged grant option still gives the quota statement", false, true, [](TMySQLServerUser&) {},
         {{"Modify Quota", "GRANT USAGE ON *.* TO " + bob + "WITH GRANT OPTION"}, {"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"password on an older server", false, false, [](TMySQLServerUser& u) { u.SetPassword(QStringLiteral("n'w")); },
         {{"Modify Password", "GRANT USAGE ON *.* TO " + bob + " IDENTIFIED BY 'n''w'"}, {"Flush Privileges", "FLUSH PRIVILEGES"}}},
        {"password on a newer server", true, false, [](TMySQLServerUser& u) { u.SetPassword(QStringLiteral("n'w")); },
         {{"Modify Password", "ALTER USER " + bob + " IDENTIFIED BY 'n''w'"}, {"Flush Privileges", "FLUSH PRIVILEGES"}}},
    };
    for (const Case& c : cases) {
        FakeAccountServer server;
        server.Newer = c.Newer;
        OwnedUser user = Account(&server, QStringLiteral("bob"), QStringLiteral("localhost"), {mupSelect, mupInsert});
        // A second loading round puts the grant option into the baseline. Set outside it, the
        // option would itself count as a change and the two cases that start with it would test
        // something else.
        user->Loading();
        user->SetWithGrantOption(c.LoadedGrantOption);
        user->Loaded();
        c.Change(*user);
        TDDLList* ddl = user->ExtractDDL({meoModified});
        ExpectItems(ddl, c.Expected, c.Name);
        // The new password n'w stands in the statement as n''w, so that escaped form is the one
        // that must be missing from the display text. Cases without a password change pass through
        // untouched.
        for (int i = 0; i < ddl->Count(); ++i)
            if (ddl->Get(i)->SQL.contains(QStringLiteral("n''w"))) EXPECT_FALSE(ddl->Get(i)->DisplaySQL.contains(QStringLiteral("n''w")));
    }
}

// Follows one database record from its loaded to its current state. The database is named sh`op,
// so each expected statement must also double the backquote inside the quoted name.
TEST(MySQLAccounts, DatabaseChangesByEntryBeforeAndAfter) {
    const QString bob = QStringLiteral("`bob`@`localhost`");
    const QString db = QStringLiteral("`sh``op`");
    struct Case {
        const char* Name;
        // NO_PRIVILEGES_DEFINED and an empty set are different states: the first means there is no
        // entry for the database, the second an entry that grants nothing.
        TMyServerUserPrivileges Loaded;
        bool LoadedGrant;
        TMyServerUserPrivileges Now;
        bool NowGrant;
        std::vector<Item> Expected;
    };
    // Going from no entry to an empty set gives GRANT USAGE, while going from SELECT to no entry
    // gives REVOKE ALL. Where an entry stays, the sets are compared: SELECT, INSERT turned into
    // SELECT, DELETE revokes INSERT and grants DELETE. The grant option is revoked by a statement
    // of its own, before the REVOKE ALL when the entry goes too.
    const Case cases[] = {
        {"an entry removed", {mupSelect}, false, NO_PRIVILEGES_DEFINED, false,
         {{"Revoke All for Database", "REVOKE ALL ON " + db + ".* FROM " + bob}}},
        {"an entry with the grant option removed", {mupSelect}, true, NO_PRIVILEGES_DEFINED, false,
         {{"Revoke All for Database", "REVOKE GRANT OPTION ON " + db + ".* FROM " + bob},
          {"Revoke All for Database", "REVOKE ALL ON " + db + ".* FROM " + bob}}},
        {"an entry made", NO_PRIVILEGES_DEFINED, false, {mupSelect, mupExecute}, true,
         {{"Grant Privileges for Database", "GRANT SELECT, EXECUTE ON " + db + ".* TO " + bob + " WITH GRANT OPTION"}}},
        {"an empty entry made", NO_PRIVILEGES_DEFINED, false, {}, false,
         {{"Grant USAGE to database", "GRANT USAGE ON " + db + ".* TO " + bob}}},
        {"privileges changed", {mupSelect, mupInsert}, false, {mupSelect, mupDelete}, false,
         {{"Revoke Rights", "REVOKE INSERT ON " + db + ".* FROM " + bob}, {"Grant Rights", "GRANT DELETE ON " + db + ".* TO " + bob}}},
        {"every privilege unchecked", {mupSelect}, false, {}, false,
         {{"Revoke Rights", "REVOKE SELECT ON " + db + ".* FROM " + bob},
          {"Grant USAGE to database", "GRANT USAGE ON " + db + ".* TO " + bob}}},
        {"grant option given", {mupSelect}, false, {mupSelect}, true,
         {{"Grant GRANT OPTION", "GRANT USAGE ON " + db + ".* TO " + bob + " WITH GRANT OPTION"}}},
        {"grant option taken", {mupSelect}, true, {mupSelect}, false,
         {{"Revoke GRANT OPTION", "REVOKE GRANT OPTION ON " + db + ".* FROM " + bob}}},
        {"no entry before or after", NO_PRIVILEGES_DEFINED, false, NO_PRIVILEGES_DEFINED, false, {}},
    };
    for (const Case& c : cases) {
        FakeAccountServer server;
        // Made as new on purpose: on a loaded account the first access to a database record would
        // send a query, and no replay is installed here.
        OwnedUser user = Account(&server, QStringLiteral("bob"), QStringLiteral("localhost"), {mupSelect}, true);
        // Records made while new read nothing; then the account is loaded with them
        user->SetDBPrivileges(QStringLiteral("sh`op"), c.Loaded.Bits());
        user->SetDBWithGrantOption(QStringLiteral("sh`op"), c.LoadedGrant);
        // The helper emptied the password for the new account, so the hash is put back before
        // Loaded() turns the present values, including the database record, into the baseline.
        user->SetPassword(QStringLiteral("*HASH"));
        user->Loaded();
        // Written in capitals to reach the record made above in small letters. A second record
        // would raise the count checked below to 2 and leave the first without changes.
        user->SetDBPrivileges(QStringLiteral("SH`OP"), c.Now.Bits());
        user->SetDBWithGrantOption(QStringLiteral("sh`op"), c.NowGrant);
        EXPECT_EQ(user->DBPrivilegesCount(), 1) << c.Name << ": names are matched in any case";
        EXPECT_FALSE(user->IsChanged()) << c.Name << ": the database setters mark nothing";
        std::vector<Item> expected = c.Expected;
        // The flush is expected even where no entry exists before or after, so that case yields
        // exactly one statement.
        expected.push_back({"Flush Privileges", "FLUSH PRIVILEGES"});
        ExpectItems(user->ExtractDDL({meoModified}), expected, c.Name);
    }
}

// One account is asked under several server versions. The version is looked up again at each call,
// so changing the fake server is enough and the account need not be rebuilt.
TEST(MySQLAccounts, PrivilegeTextsDropStatementsAndVersions) {
    FakeAccountServer server;
    OwnedUser user = Account(&server, QStringLiteral("o'b`e"), QStringLiteral("h"), {});
    // Listed as SELECT, CREATE VIEW, EXECUTE but expected as SELECT, EXECUTE, CREATE VIEW: the
    // text follows a fixed order of the privileges, not the order in which they were put into the
    // set.
    const TMyServerUserPrivileges some{mupSelect, mupCreateView, mupExecute};
    struct Case {
        TMyVersion Version;
        bool DatabaseLevel;
        const char* Expected;
    };
    // EXECUTE depends on the level as well as the version: 4.1 writes it for *.* but leaves it out
    // for a single database. CREATE VIEW is missing from 4.1 at both levels. An unknown version is
    // treated like the old server here.
    for (const Case& c : {Case{v50x, false, "SELECT, EXECUTE, CREATE VIEW"}, Case{v41x, false, "SELECT, EXECUTE"},
                          Case{v41x, true, "SELECT"}, Case{vUnknown, true, "SELECT"}, Case{v51x, true, "SELECT, EXECUTE, CREATE VIEW"}}) {
        server.Version = c.Version;
        EXPECT_EQ(user->GetPrivString(some, c.DatabaseLevel), QLatin1String(c.Expected)) << int(c.Version) << c.DatabaseLevel;
    }
    // DROP USER takes the account's privilege rows with it; 4.0 has only the delete (then a flush)
    server.Version = v41x;
    // The name o'b`e shows both kinds of quoting. As an identifier only the backquote is doubled;
    // in the DELETE for 4.0 it is a string literal, so only the single quote is.
    EXPECT_EQ(user->GetDropSQL(), QStringLiteral("DROP USER `o'b``e`@`h`"));
    EXPECT_FALSE(user->DropNeedsFlush());
    server.Version = v40x;
    EXPECT_EQ(user->GetDropSQL(), QStringLiteral("DELETE FROM mysql.user WHERE User = 'o''b`e' AND Host = 'h'"));
    EXPECT_TRUE(user->DropNeedsFlush());
    // The texts are indexed by the enum value, so this catches a privilege inserted in the enum
    // without its text at the same position.
    EXPECT_EQ(MyServerUserPrivilegeTexts[mupCreateTemporaryTables], std::string("CREATE TEMPORARY TABLES"));
    // Pins the size of the database-level set, so a privilege added to it or dropped from it is
    // noticed.
    EXPECT_EQ(ALL_DATABASE_PRIVILEGES.Count(), 15);
}

// Reads records of mysql.db through a replay, checking how the Y and N columns become a privilege
// set, that a record is kept after its first read, and what a failed query leaves behind.
TEST(MySQLAccounts, DatabasePrivilegesAreReadOnceFromTheServer) {
    auto replay = klrreplay::KReplay::Install(ctMySQL);
    replay->SetServerVersion(QStringLiteral("5.0.45"));
    // Account and host are compared as one joined text, with the quote of o'b doubled. The
    // database name appears in the spelling of the first request, here Shop.
    const QString select = QStringLiteral("select * from mysql.db where concat(user, _utf8 '@', host) = 'o''b@local' and db = 'Shop'");
    replay->LoadText(QStringLiteral("> ") + select +
                     QStringLiteral("\ncolumns: Host string(60), Db string(64), User string(16), Select_priv string(1), "
                                    "Insert_priv string(1), Grant_priv string(1), Create_view_priv string(1), Execute_priv string(1)\n"
                                    "row: 'local', 'Shop', 'o''b', 'Y', 'N', 'Y', 'Y', 'Y'\n"
                                    "> select * from mysql.db where concat(user, _utf8 '@', host) = 'o''b@local' and db = 'gone'\n"
                                    "error: Table 'mysql.db' doesn't exist\n"));
    FakeAccountServer server;
    OwnedUser user = Account(&server, QStringLiteral("o'b"), QStringLiteral("local"), {});
    TDBPrivileges* shop = user->GetPrivilegesForDB(QStringLiteral("Shop"));
    // Insert_priv is 'N' and stays out of the set. Grant_priv is 'Y' but lands in WithGrantOption
    // instead of the set.
    EXPECT_EQ(shop->Privileges, (TMyServerUserPrivileges{mupSelect, mupCreateView, mupExecute}));
    EXPECT_TRUE(shop->WithGrantOption);
    // A record fresh from the server has equal loaded and current sets, so it produces no
    // statement until it is edited.
    EXPECT_EQ(shop->LoadedPrivileges, shop->Privileges);
    // The same pointer is expected, not just equal values: the second spelling must find the
    // record already held.
    EXPECT_EQ(user->GetPrivilegesForDB(QStringLiteral("shop")), shop);
    EXPECT_EQ(replay->Count(select), 1) << "Shop and shop are one database";
    // A failing read counts as no entry
    EXPECT_EQ(user->GetPrivilegesForDB(QStringLiteral("gone"))->Privileges, NO_PRIVILEGES_DEFINED);
    // Older servers: no _utf8, and EXECUTE only with the 5.0 columns
    server.Version = v40x;
    replay->LoadText(QStringLiteral("> select * from mysql.db where concat(user, '@', host) = 'o''b@local' and db = 'old'\n"
                                    "columns: Select_priv string(1), Execute_priv string(1), Grant_priv string(1)\n"
                                    "row: 'Y', 'Y', 'N'\n"));
    // The row has Execute_priv 'Y', yet only SELECT is expected, as the column is not taken into
    // account for a 4.0 server.
    EXPECT_EQ(user->GetPrivilegesForDB(QStringLiteral("old"))->Privileges, TMyServerUserPrivileges{mupSelect});
}

// Plays the editor's cycle: copy the listed account, change the copy, count it as saved, and let
// the listed account take over the values. Afterwards the listed account must have them as loaded
// values, not as pending changes.
TEST(MySQLAccounts, CopiesStartWithoutPasswordAndTheListedAccountTakesTheSavedValues) {
    FakeAccountServer server;
    OwnedUser listed = Account(&server, QStringLiteral("bob"), QStringLiteral("h"), {mupSelect});
    listed->GetPrivilegesForDB(QString());  // nothing registered: one empty record, not copied
    // Copy() returns an interface, so the object behind it is fetched and cast back to the account
    // class. The test then owns the copy and frees it.
    OwnedUser copy(dynamic_cast<TMySQLServerUser*>(listed->Copy()->GetImplementor()));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->GetPassword().isEmpty());
    EXPECT_EQ(copy->GetHost(), QStringLiteral("h"));
    EXPECT_EQ(copy->Privileges(), TMyServerUserPrivileges{mupSelect});
    EXPECT_EQ(copy->DBPrivilegesCount(), 0);
    EXPECT_EQ(copy->Registration(), &server);
    copy->SetPassword(QStringLiteral("typed"));
    // The copy's own baseline is an empty password, so any text typed in differs from it and gives
    // the password statement first.
    EXPECT_EQ(copy->ExtractDDL({meoModified})->Get(0)->Title, QStringLiteral("Modify Password")) << "a typed text is a new password";

    copy->SetPrivilegeSet({mupInsert});
    copy->SetMaxConnectionsPerHour(3);
    copy->SetWithGrantOption(true);
    copy->SetDBPrivileges(QStringLiteral("shop"), TMyServerUserPrivileges{mupDelete}.Bits());
    // Stands for a successful save: the values just set become the copy's loaded ones before the
    // listed account takes them over.
    copy->Loaded();
    listed->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(listed->Privileges(), TMyServerUserPrivileges{mupInsert});
    EXPECT_EQ(listed->GetMaxConnectionsPerHour(), 3);
    EXPECT_TRUE(listed->GetWithGrantOption());
    EXPECT_EQ(TMyServerUserPrivileges::FromBits(listed->GetDBPrivileges(QStringLiteral("shop"))), TMyServerUserPrivileges{mupDelete});
    EXPECT_FALSE(listed->IsChanged());
    // The quota statement is no leftover of the copy. An account with the grant option gets it
    // even when nothing has changed, as in the earlier table of changes. The new connection limit
    // of 3 is missing from it because loaded and current values agree.
    ExpectItems(listed->ExtractDDL({meoModified}),
                {{"Modify Quota", "GRANT USAGE ON *.* TO `bob`@`h`WITH GRANT OPTION"}, {"Flush Privileges", "FLUSH PRIVILEGES"}},
                "after the take-over nothing differs");
}

// ---- grantees

namespace {

// A named object of a given kind, which is what a grantee looks its entries up by. As a
// TNonCountedObject it can live on the stack of a test, since no reference count decides its
// lifetime.
struct FakeGrantable : IKLR_Grantable, TNonCountedObject {
    FakeGrantable(const QString& n, TKLR_ObjectType t) : name(n), type(t) {}
    TKLR_ObjectType GetObjectType() override { return type; }
    QString GetName() override { return name; }
    KStringList* GetGrantStatements() override { return nullptr; }
    QString name;
    TKLR_ObjectType type;
};

}  // namespace

// Each privilege has a saved state, what the server holds, and a current state that may be
// pending. The table checks how each operation moves the pair, and that the changed flag and the
// other privileges behave.
TEST(MySQLGrantees, StateTable) {
    enum Op { Toggle, GrantOp, RevokeOp, ResetOp, SaveOp };
    struct Case {
        Op Operation;
        // Saved and Current are the starting pair, Expected and ExpectedSaved the pair after the
        // operation.
        TPrivilegeState Saved, Current, Expected, ExpectedSaved;
    };
    // The saved state decides where an operation ends. Granting what is saved as granted drops a
    // pending revoke and returns to psGranted, while granting what is saved as not granted gives
    // psGrantPending. Revoking mirrors this. Only SaveOp moves the saved state: a pending grant
    // becomes granted in both, a pending revoke not granted in both.
    const Case cases[] = {
        {GrantOp, psNotGranted, psNotGranted, psGrantPending, psNotGranted},
        {GrantOp, psDenied, psDenied, psGrantPending, psDenied},
        {GrantOp, psGranted, psRevokePending, psGranted, psGranted},
        {RevokeOp, psGranted, psGranted, psRevokePending, psGranted},
        {RevokeOp, psNotGranted, psGrantPending, psNotGranted, psNotGranted},
        {ResetOp, psGranted, psRevokePending, psGranted, psGranted},
        {SaveOp, psNotGranted, psGrantPending, psGranted, psGranted},
        {SaveOp, psGranted, psRevokePending, psNotGranted, psNotGranted},
        {Toggle, psNotGranted, psNotGranted, psGrantPending, psNotGranted},
        {Toggle, psNotGranted, psGrantPending, psNotGranted, psNotGranted},
        {Toggle, psGranted, psGrantPending, psRevokePending, psGranted},
        {Toggle, psGranted, psGranted, psRevokePending, psGranted},
        {Toggle, psGranted, psRevokePending, psGranted, psGranted},
        {Toggle, psNotGranted, psRevokePending, psNotGranted, psNotGranted},
        {Toggle, psUnknown, psUnknown, psUnknown, psUnknown},
    };
    FakeGrantable t(QStringLiteral("t"), otTable);
    for (const Case& c : cases) {
        TMySQLGranteeImpl grantee(nullptr, QStringLiteral("bob@h"), gtServerUser, false);
        // The entry is created on first request, so it can be used without a null check. Both
        // states are then written directly, which allows starting pairs that the operations would
        // not produce, such as a grant pending on a saved grant.
        TGranteePrivileges* e = grantee.GetPrivilegeForGrantable(QStringLiteral("t"), otTable);
        e->SavedStates[prSelect] = c.Saved;
        e->States[prSelect] = c.Current;
        switch (c.Operation) {
        case Toggle: grantee.TogglePrivilegeState(&t, {prSelect}); break;
        case GrantOp: grantee.Grant(&t, {prSelect}); break;
        case RevokeOp: grantee.Revoke(&t, {prSelect}); break;
        case ResetOp: grantee.Reset(&t, {prSelect}); break;
        case SaveOp: grantee.Save(&t, {prSelect}); break;
        }
        // The loop variable is a reference into the array, so the distance from its start is the
        // index of the case.
        const int at = int(&c - cases);
        EXPECT_EQ(grantee.PrivilegeState(&t, prSelect), c.Expected) << "case " << at;
        EXPECT_EQ(e->SavedStates[prSelect], c.ExpectedSaved) << "case " << at;
        // The flag tells that an operation ran, not that a state differs: it is expected true even
        // for psUnknown, which toggling leaves alone. Reset and Save leave it false.
        EXPECT_EQ(grantee.GetGrantsChanged(), c.Operation != ResetOp && c.Operation != SaveOp) << "case " << at;
        EXPECT_EQ(e->States[prInsert], psNotGranted) << "only the privileges given change";
    }
    // Twice toggled comes back
    TMySQLGranteeImpl grantee(nullptr, QStringLiteral("bob@h"), gtServerUser, false);
    grantee.AddPrivileges(QStringLiteral("t"), QStringLiteral("Insert"), otRelation);
    // SELECT starts as not granted and goes to grant pending and back; INSERT starts as granted
    // and goes to revoke pending and back. Toggling both in one call shows that each privilege
    // follows its own state.
    for (int i = 0; i < 2; ++i) grantee.TogglePrivilegeState(&t, {prSelect, prInsert});
    EXPECT_EQ(grantee.PrivilegeState(&t, prSelect), psNotGranted);
    EXPECT_EQ(grantee.PrivilegeState(&t, prInsert), psGranted) << "a table finds the entry the catalogue keeps as relation";
}

// Covers the text side of the grantees: privilege words, comma lists, which object kinds share an
// entry, and the quoting of an account name.
TEST(MySQLGrantees, WordsListsAndTheRelationKinds) {
    EXPECT_EQ(StrToPrivilege(QStringLiteral("select")), prSelect);
    // The SQL word is plural while the enum name is not, so the match cannot come from the enum's
    // name. Letter case does not matter in any of the three words.
    EXPECT_EQ(StrToPrivilege(QStringLiteral("REFERENCES")), prReference);
    EXPECT_EQ(StrToPrivilege(QStringLiteral("Grant")), prGrant);
    try {
        // The failure line is reached only if nothing is thrown. An unknown word raises an
        // exception that keeps the text as it was given.
        StrToPrivilege(QStringLiteral("Show view"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown privilege type: Show view"));
    }
    KStringList list;
    // Left in to show that the function empties the list before filling it.
    list.Add(QStringLiteral("stale"));
    // The outer blanks go, but the one after the comma stays with its piece, so the second piece
    // is " Insert" and not "Insert ". A caller has to trim the pieces before it turns them into
    // privileges.
    StrToSeparatePrivilegeStrings(QStringLiteral(" Select, Insert "), list);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], QStringLiteral(" Insert")) << "pieces are not trimmed";
    // Blanks alone give no pieces at all, not one empty piece.
    StrToSeparatePrivilegeStrings(QStringLiteral("  "), list);
    EXPECT_EQ(list.Count(), 0);

    TMySQLGranteeImpl grantee(nullptr, QStringLiteral("bob@h"), gtServerUser, false);
    // "Create View" is an account privilege word that a relation entry need not know; SELECT and
    // INSERT from the same list must still be recorded. A list read from the catalogue can mix
    // both sorts.
    grantee.AddPrivileges(QStringLiteral("t"), QStringLiteral("Select,Insert,Create View"), otRelation);
    // Both share the name t, so only the kind separates them. A view matches the otRelation entry,
    // a procedure does not.
    FakeGrantable view(QStringLiteral("t"), otView), proc(QStringLiteral("t"), otStoredProcedure);
    EXPECT_EQ(grantee.PrivilegeState(&view, prSelect), psGranted);
    EXPECT_EQ(grantee.PrivilegeState(&view, prInsert), psGranted);
    EXPECT_EQ(grantee.PrivilegeState(&proc, prSelect), psNotGranted) << "a routine of the same name is another object";
    EXPECT_TRUE(MyGrantableKindsMatch(otTable, otRelation));
    // The two routine kinds are kept apart as well, since a function and a procedure may have the
    // same name in one database.
    EXPECT_FALSE(MyGrantableKindsMatch(otStoredFunction, otStoredProcedure));
    // The text is split at the first @: the name is o`b with its backquote doubled, and the rest,
    // h@x, is the host including its own @.
    EXPECT_EQ(MyGranteeNameString(QStringLiteral("o`b@h@x")), QStringLiteral("`o``b`@`h@x`"));
}

// Compares the text of pending changes with the text of the whole state. Object names, the word
// before them and the order of REVOKE and GRANT depend on server version, kind and state.
TEST(MySQLGrantees, StatementsOfPendingAndHeldPrivilegesByVersion) {
    struct Case {
        const char* Version;
        TKLR_ObjectType Kind;
        const char* ChangesOnly;
        const char* All;
    };
    // The kind word TABLE is written for 5.0 and left out for 4.1, and a procedure gets PROCEDURE
    // in its place.
    const Case cases[] = {
        {"5.0.45", otTable, "GRANT INSERT ON TABLE t TO `bob`@`h`;", "GRANT SELECT, INSERT ON TABLE t TO `bob`@`h`;"},
        {"4.1.22", otTable, "GRANT INSERT ON t TO `bob`@`h`;", "GRANT SELECT, INSERT ON t TO `bob`@`h`;"},
        {"5.0.45", otStoredProcedure, "GRANT INSERT ON PROCEDURE t TO `bob`@`h`;", "GRANT SELECT, INSERT ON PROCEDURE t TO `bob`@`h`;"},
    };
    // Both privilege queries answer with columns and no rows, so the grantee starts with nothing
    // held and the states come from the test alone.
    const QString nothingHeld = QStringLiteral(
        "> SELECT host, db, user as grantee, table_name, grantor, table_priv FROM mysql.tables_priv WHERE db = 'shop' "
        "AND concat(user, '@', host) = 'bob@h' order by 1, 2, 3\ncolumns: table_name string(64), table_priv string(80)\n"
        "> SELECT host, db, user as grantee, routine_name, grantor, proc_priv, routine_type FROM mysql.procs_priv WHERE db = 'shop' "
        "AND concat(user, '@', host) = 'bob@h' order by 1, 2, 3\ncolumns: routine_name string(64), proc_priv string(80)\n");
    for (const Case& c : cases) {
        ReplayedCatalogue cat(QString::fromLatin1(c.Version), nothingHeld);
        TMySQLGranteeImpl grantee(cat.schema.get(), QStringLiteral("bob@h"), gtServerUser, false);
        FakeGrantable t(QStringLiteral("t"), c.Kind);
        TGranteePrivileges* e = grantee.GetPrivilegeForGrantable(QStringLiteral("t"), c.Kind);
        // Equal current and saved states mean the privilege is held and not pending, so SELECT
        // shows up in stAll and is missing from stChangesOnly.
        e->States[prSelect] = e->SavedStates[prSelect] = psGranted;
        // prGrant is made pending as well, yet neither expected text mentions GRANT OPTION.
        grantee.Grant(&t, {prInsert, prGrant});
        EXPECT_EQ(grantee.GetGrantStatements(stChangesOnly)->Text().trimmed(), QLatin1String(c.ChangesOnly)) << c.Version;
        EXPECT_EQ(grantee.GetGrantStatements(stAll)->Text().trimmed(), QLatin1String(c.All)) << c.Version << ": no GRANT OPTION";
        EXPECT_TRUE(grantee.GetGrantStatements(stAll, QStringLiteral("T"))->Text().isEmpty()) << "the filter is exact";
    }
    // Revoke and grant on one object: the REVOKE first, on two lines
    ReplayedCatalogue cat(QStringLiteral("5.0.45"), QString());
    TMySQLGranteeImpl grantee(cat.schema.get(), QStringLiteral("bob@h"), gtServerUser, false);
    FakeGrantable t(QStringLiteral("my t"), otView);
    // A held privilege is needed first: revoking something saved as not granted would leave
    // nothing pending, and no REVOKE would be written.
    grantee.AddPrivileges(QStringLiteral("my t"), QStringLiteral("Select"), otRelation);
    grantee.Revoke(&t, {prSelect});
    grantee.Grant(&t, {prUpdate});
    KStringList* lines = grantee.GetGrantStatements(stChangesOnly);
    ASSERT_EQ(lines->Count(), 2);
    // A view is addressed with the word TABLE, as MySQL has no VIEW keyword in this place. The
    // blank in the name brings the backquotes, while the plain name t above is written without
    // them.
    EXPECT_EQ((*lines)[0], QStringLiteral("REVOKE SELECT ON TABLE `my t` FROM `bob`@`h`;"));
    EXPECT_EQ((*lines)[1], QStringLiteral("GRANT UPDATE ON TABLE `my t` TO `bob`@`h`;"));
}

// Runs the same account against three servers: one with both privilege tables, one whose routine
// query fails, and a 4.1 server. The table privileges must come through in each.
TEST(MySQLGrantees, PrivilegesReadFromTheCatalogueForTablesViewsAndRoutines) {
    // "Show view" is a word StrToPrivilege refuses, put into the row to show that it does not cost
    // the entry its SELECT and UPDATE.
    const QString tables = QStringLiteral(
        "> SELECT host, db, user as grantee, table_name, grantor, table_priv FROM mysql.tables_priv WHERE db = 'shop' "
        "AND concat(user, '@', host) = 'o''b@h' order by 1, 2, 3\n"
        "columns: host string(60), db string(64), grantee string(80), table_name string(64), grantor string(80), table_priv string(80)\n"
        "row: 'h', 'shop', 'o''b', 'orders', 'root@%', 'Select,Update,Show view'\n"
        "row: 'h', 'shop', 'o''b', 'v', 'root@%', 'Select'\n");
    // Ends after the statement without an answer, so that each catalogue below can append its own:
    // rows for the first, an error for the second.
    const QString procs = QStringLiteral(
        "> SELECT host, db, user as grantee, routine_name, grantor, proc_priv, routine_type FROM mysql.procs_priv WHERE db = 'shop' "
        "AND concat(user, '@', host) = 'o''b@h' order by 1, 2, 3\n");
    ReplayedCatalogue cat(QStringLiteral("5.0.45"), tables + procs +
                                                        QStringLiteral("columns: host string(60), routine_name string(64), proc_priv string(80), "
                                                                       "routine_type string(12)\n"
                                                                       "row: 'h', 'p', 'Execute,Alter Routine', 'procedure'\n"
                                                                       "row: 'h', 'p', 'Execute', 'FUNCTION'\n"));
    // The queries filter on the schema's name, so it has to be set before the grantee is made for
    // the replayed text with db = 'shop' to match.
    cat.schema->SetName(QStringLiteral("shop"));
    TMySQLGranteeImpl grantee(cat.schema.get(), QStringLiteral("o'b@h"), gtServerUser, true);
    FakeGrantable orders(QStringLiteral("orders"), otTable), view(QStringLiteral("v"), otView);
    // One name for a procedure and a function. Their rows write the type as 'procedure' and
    // 'FUNCTION', so the kind has to be recognised in either letter case.
    FakeGrantable proc(QStringLiteral("p"), otStoredProcedure), func(QStringLiteral("p"), otStoredFunction);
    EXPECT_EQ(grantee.PrivilegeState(&orders, prUpdate), psGranted);
    EXPECT_EQ(grantee.PrivilegeState(&orders, prInsert), psNotGranted);
    EXPECT_EQ(grantee.PrivilegeState(&view, prSelect), psGranted);
    EXPECT_EQ(grantee.PrivilegeState(&proc, prExecute), psGranted);
    EXPECT_EQ(grantee.PrivilegeState(&func, prExecute), psGranted);
    // Four entries are orders, v, the procedure p and the function p. Checked after the lookups,
    // because a lookup that missed would have added an entry and raised the count.
    EXPECT_EQ(grantee.GetGranteePrivileges().size(), 4u) << "the table and view entries were found, not made anew";

    // Without routine privileges (the query fails) the table privileges stay
    ReplayedCatalogue failing(QStringLiteral("5.0.45"), tables + procs + QStringLiteral("error: Table 'mysql.procs_priv' doesn't exist\n"));
    failing.schema->SetName(QStringLiteral("shop"));
    TMySQLGranteeImpl partial(failing.schema.get(), QStringLiteral("o'b@h"), gtServerUser, true);
    EXPECT_EQ(partial.PrivilegeState(&orders, prSelect), psGranted);
    // The two relations, orders and v: the failed routine query neither throws nor removes what
    // the table query had already given.
    EXPECT_EQ(partial.GetGranteePrivileges().size(), 2u);
    // A 4.1 server has no routine privileges to ask for
    ReplayedCatalogue older(QStringLiteral("4.1.22"), tables);
    older.schema->SetName(QStringLiteral("shop"));
    TMySQLGranteeImpl old(older.schema.get(), QStringLiteral("o'b@h"), gtServerUser, true);
    EXPECT_EQ(old.GetGranteePrivileges().size(), 2u);
    // mid(2) cuts off the "> " mark and section() keeps the first line, which leaves the bare
    // statement as the replay counts it.
    EXPECT_EQ(older.replay->Count(procs.mid(2).section(QLatin1Char('\n'), 0, 0)), 0);
}

// Starts from the object instead of the account: the accounts holding a privilege on it are read,
// and each of them yields its own GRANT text.
TEST(MySQLGrantables, OneGrantStatementPerHolderReadOnce) {
    const QString holders = QStringLiteral(
        "> SELECT host, db, user as grantee, table_name, grantor, table_priv FROM mysql.tables_priv WHERE db = 'shop' "
        "AND table_name = 'orders' order by 1, 2, 3\n"
        "columns: host string(60), db string(64), grantee string(80), table_name string(64), grantor string(80), table_priv string(80)\n"
        "row: '%', 'shop', 'ann', 'orders', 'root@%', 'Select'\n"
        "row: 'h', 'shop', 'bob', 'orders', 'root@%', 'Insert,Delete'\n"
        "> SELECT host, db, user as grantee, routine_name, grantor, proc_priv FROM mysql.procs_priv WHERE db = 'shop' "
        "AND routine_name = 'p' and routine_type = 'FUNCTION' order by 1, 2, 3\n"
        "columns: host string(60), grantee string(80), proc_priv string(80)\n"
        "row: 'h', 'bob', 'Execute'\n");
    // The holders' own privileges are asked too
    QString own;
    // Both queries for an account are built from one template, and a single arg() call replaces %1
    // in both places. The table query answers without rows and the routine query fails, so the
    // expected texts must come from the holders' rows above.
    for (const char* account : {"ann@%", "bob@h"})
        own += QStringLiteral("> SELECT host, db, user as grantee, table_name, grantor, table_priv FROM mysql.tables_priv WHERE db = 'shop' "
                              "AND concat(user, '@', host) = '%1' order by 1, 2, 3\ncolumns: table_name string(64), table_priv string(80)\n"
                              "> SELECT host, db, user as grantee, routine_name, grantor, proc_priv, routine_type FROM mysql.procs_priv "
                              "WHERE db = 'shop' AND concat(user, '@', host) = '%1' order by 1, 2, 3\n"
                              "error: no routine privileges here\n")
                   .arg(QLatin1String(account));
    ReplayedCatalogue cat(QStringLiteral("5.0.45"), holders + own);
    cat.schema->SetName(QStringLiteral("shop"));
    TMySQLGrantableImpl orders(cat.schema.get(), QStringLiteral("orders"), otTable);
    EXPECT_EQ(orders.GetGrantStatements()->Text().trimmed(),
              QStringLiteral("GRANT SELECT ON TABLE orders TO `ann`@`%`;\r\nGRANT INSERT, DELETE ON TABLE orders TO `bob`@`h`;"));
    // Called again just to show that the count of the holders' query stays at 1.
    orders.GetGrantStatements();
    EXPECT_EQ(cat.replay->Count(holders.mid(2).section(QLatin1Char('\n'), 0, 0)), 1) << "the holders are read once";
    EXPECT_EQ(orders.GranteeCount(), 2);
    // Here the kind is part of the query, as routine_type = 'FUNCTION', so the rows need no type
    // column.
    TMySQLGrantableImpl func(cat.schema.get(), QStringLiteral("p"), otStoredFunction);
    EXPECT_EQ(func.GetGrantStatements()->Text().trimmed(), QStringLiteral("GRANT EXECUTE ON FUNCTION p TO `bob`@`h`;"));
    // An index carries no privileges of its own; the script holds no query for it, and the answer
    // is an empty list rather than null.
    TMySQLGrantableImpl other(cat.schema.get(), QStringLiteral("x"), otIndex);
    EXPECT_EQ(other.GetGrantStatements()->Count(), 0);
}

// ---- the schema's lists

namespace {

// Offers the schema a list of accounts and little else: no roles, no connection and no features.
// It too can live on the stack, being a TNonCountedObject.
struct FakeServer : IKLR_Server, TNonCountedObject {
    TKLR_InterfaceList users{otServerUser};
    TKLR_InterfaceList* GetServerUsers() override { return &users; }
    TKLR_InterfaceList* GetServerRoles() override { return nullptr; }
    TKLR_Connection* GetServerConnection() override { return nullptr; }
    void Connect() override {}
    void Disconnect() override {}
    bool SupportsFeature(int) override { return false; }
};

}  // namespace

// Checks the two lists a schema builds from several sources: the grantables from its tables and
// routines, the grantees from the accounts of the server it belongs to.
TEST(MySQLGrantees, TheSchemaListsRelationsAndAGranteePerAccount) {
    // One table without indexes, one procedure, and a function query that returns no rows. That
    // makes the two grantables expected below.
    ReplayedCatalogue cat(QStringLiteral("5.0.45"), QStringLiteral(
        "> show table status\n"
        "columns: Name string(64), Engine string(64), Row_format string(10), Create_options string(255), Collation string(64)\n"
        "row: 'orders', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
        "> show index from orders\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
        "> select db, name, type, specific_name, language, sql_data_access, is_deterministic, security_type, param_list, returns, "
        "body, definer, created, modified, sql_mode, comment from mysql.proc where type = 'PROCEDURE' and upper(db) = upper('shop') "
        "order by name\n"
        "columns: db string(64), name string(64), type string(10), specific_name string(64), language string(8), "
        "sql_data_access string(20), is_deterministic string(3), security_type string(10), param_list memo, returns memo, "
        "body memo, definer string(80), created datetime, modified datetime, sql_mode string(80), comment string(80)\n"
        "row: 'shop', 'p', 'PROCEDURE', 'p', 'SQL', 'CONTAINS_SQL', 'NO', 'DEFINER', '', '', 'begin end', 'root@%', "
        "'2026-01-01 00:00:00', '2026-01-01 00:00:00', '', ''\n"
        "> select db, name, type, specific_name, language, sql_data_access, is_deterministic, security_type, param_list, returns, "
        "body, definer, created, modified, sql_mode, comment from mysql.proc where type = 'FUNCTION' and upper(db) = upper('shop') "
        "order by name\n"
        "columns: db string(64), name string(64)\n"));
    cat.schema->SetName(QStringLiteral("shop"));
    FakeServer server;
    FakeAccountServer accounts;
    OwnedUser ann = Account(&accounts, QStringLiteral("ann"), QStringLiteral("%"), {});
    OwnedUser bob = Account(&accounts, QStringLiteral("bob"), QStringLiteral("h"), {});
    server.users.Add(ann.get());
    server.users.Add(bob.get());
    // Comes after the accounts are in the list and before the grantees are asked for, as the
    // schema reaches the accounts through this server.
    cat.schema->SetServer(&server);
    TKLR_InterfaceList* grantables = cat.schema->GetGrantables();
    ASSERT_EQ(grantables->Count(), 2) << "the table and the procedure";
    for (int i = 0; i < grantables->Count(); ++i) {
        // The list holds general object interfaces, so each entry is asked for IKLR_Grantable. The
        // kind reported through both interfaces must agree, because privilege entries are matched
        // by it.
        auto* g = Supports<IKLR_Grantable>(grantables->Get(i));
        ASSERT_NE(g, nullptr) << "tables and views answer IKLR_Grantable";
        EXPECT_EQ(g->GetObjectType(), grantables->Get(i)->GetObjectType());
    }
    TInterfaceList* grantees = cat.schema->GetGrantees();
    ASSERT_EQ(grantees->Count(), 2);
    auto* first = dynamic_cast<IKLR_Grantee*>(grantees->Get(0));
    ASSERT_NE(first, nullptr);
    // The grantee's name joins user and host with @, the form the privilege queries compare with
    // concat(user, '@', host).
    EXPECT_EQ(first->GetName(), QStringLiteral("ann@%"));
    EXPECT_EQ(first->GetGranteeSchema(), cat.schema.get());
    EXPECT_EQ(ann->GetSchema(), nullptr) << "the listed account is not rebound: the schema binds a copy of its own";
    // The accounts are declared after the server and so are destroyed before it. Emptying the list
    // here keeps it from holding pointers to freed accounts when the server goes.
    server.users.Clear();
}
