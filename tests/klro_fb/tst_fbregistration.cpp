// The Firebird module's registered databases and their file, the server registration's nodes,
// the session and database objects, the node actions, the GUI factory and the module's start,
// headless on the family's fake Enterprise Manager tree.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "FBRegistrationSupport.h"
#include "WidgetFixture.h"
#include "uFBDebugProcedure.h"
#include "uFBFile.h"
#include "uKLR_GUIFactory.h"

using namespace fbreg;

namespace {

// Lists the entries in menu order with "-" for a separator, so one comparison pins texts, order
// and grouping together. Visibility is not asked, so a hidden action still shows up in the list
// and has to be checked on the action itself.
QStringList MenuTexts(QMenu* menu) {
    QStringList r;
    for (QAction* a : menu->actions()) r << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

}  // namespace

// ---- the file --------------------------------------------------------------------------------

using FBRegisteredDatabaseFile = RegistrationTest;

// A file the module wrote before the registration room took its list over is read, shown and
// written back unchanged (the entry of a server not registered here kept as it was)
TEST_F(FBRegisteredDatabaseFile, AFileOfTheEarlierCodeIsReadShownAndWrittenBackUnchanged) {
    // The expected strings join alias and dialect with " | " and stand in the order that ignores
    // case, with "beta" before "Zeta". They also carry quotes, an ampersand and angle brackets,
    // which XML has to escape.
    FixtureFileCase(klrtest::SourceDir() + QStringLiteral("/tests/klro_fb/data/fbdbs27-before-rooms.klr"),
                    QStringLiteral("{AAAAAAAA-1111-2222-3333-444444444444}"),
                    {QString::fromUtf8("beta Ünïcödé | Dialect 3"), QString::fromUtf8("Zeta \"quoted\" & <angled> | Dialect 1")});
}

// Quotes, blanks and non-ASCII letters in aliases and paths come back as written; the file holds
// no password, the secret store holds it under the Firebird key
TEST_F(FBRegisteredDatabaseFile, EntriesComeBackAsWrittenAndThePasswordOnlyFromTheSecretStore) {
    TFBServerRegistration* s = Server(QStringLiteral("fbhost"), QStringLiteral("FB"));
    s->RegisteredDatabases();
    // Each row strains another part of the round trip: both kinds of quote and non-ASCII letters
    // in the first, blanks at both ends and backslashes in the second, an empty charset and role
    // in the third.
    const struct {
        const char* alias;
        const char* file;
        int dialect;
        const char* charset;
        const char* role;
    } rows[] = {{"Zoë's \"main\" db", "/data/Ümlaut dir/it's.fdb", 3, "UTF8", "R'1"},
                {"  padded  ", "C:\\db\\a b.fdb", 1, "WIN1252", ""},
                {"alpha", "employee", 3, "", ""}};
    for (const auto& r : rows) {
        klrfb::TDatabaseRegistration* d = Database(s, QString::fromUtf8(r.alias), QString::fromUtf8(r.file), r.dialect);
        d->SetCharset(QLatin1String(r.charset));
        d->Role = QString::fromUtf8(r.role);
        // The password is built from the alias, so each entry has its own and a mix-up between
        // entries would show. The common start "secret-" lets one search of the file find any of
        // the three.
        d->Password = QStringLiteral("secret-") + QString::fromUtf8(r.alias);
    }
    list->SaveList();
    const QByteArray text = ReadFile("fbdbs27.klr");
    // The blank after the tag name matters: without it the enclosing "<DATABASES>" would be
    // counted too and the result would be 4.
    EXPECT_EQ(text.count("<DATABASE "), 3) << text.constData();
    EXPECT_FALSE(text.contains("secret-")) << "no password in the file";
    // The attribute is still written for each entry, but empty, so the count has to match the
    // three entries.
    EXPECT_EQ(text.count("PASSWORD=\"\""), 3);
    EXPECT_EQ(ReadFile("ibdbs27.klr"), QByteArray("<missing>")) << "the InterBase file is not touched";
    // The expected key is made of the section, the server's ID, the database file and the alias.
    // The doubled slash after the ID is the separator followed by the leading slash of the path
    // itself.
    EXPECT_EQ(Secret(QStringLiteral("registereddatabase/fbdbs27/") + s->ID + QString::fromUtf8("//data/Ümlaut dir/it's.fdb/Zoë's \"main\" db")),
              QString::fromUtf8("secret-Zoë's \"main\" db"));
    // From here on the entries are the ones read back. They replace the objects filled above, so
    // the values compared below come from the file and the secret store.
    LoadList();
    ASSERT_EQ(list->Count(), 3);
    QStringList seen;
    // One string per entry, with the fields in a fixed order. Empty fields leave adjacent bars:
    // "alpha" has neither charset nor role and becomes "alpha|employee|3|||secret-alpha".
    for (klrfb::TDatabaseRegistration* d : list->Databases())
        seen << QStringList{d->Alias, d->GetDBFile(), QString::number(d->SQLDialect), d->GetCharset(), d->Role, d->Password}.join(
                    QLatin1Char('|'));
    // The entries were added as Zoë, padded, alpha and come back as padded, alpha, Zoë. The
    // leading blank sorts before the letters, and a plain comparison by character code would have
    // put "Z" (90) ahead of "a" (97).
    EXPECT_EQ(seen, (QStringList{QStringLiteral("  padded  |C:\\db\\a b.fdb|1|WIN1252||secret-  padded  "),
                                 QStringLiteral("alpha|employee|3|||secret-alpha"),
                                 QString::fromUtf8("Zoë's \"main\" db|/data/Ümlaut dir/it's.fdb|3|UTF8|R'1|secret-Zoë's \"main\" db")}))
        << "sorted by alias regardless of case";
    // Compared by pointer: the reloaded entries have to be bound to the registration that already
    // exists, not to an equal one.
    for (klrfb::TDatabaseRegistration* d : list->Databases()) EXPECT_EQ(d->GetServerRegistration(), s);
}

// Legacy entries are bound by host to Firebird servers only: an InterBase server of the same
// host takes none, and an entry no Firebird server claims is dropped at the first save, which
// writes the current file and deletes the legacy one
TEST_F(FBRegisteredDatabaseFile, TheLegacyFileIsBoundByHostToFirebirdServersOnly) {
    // The host is written "Shared" here and "SHARED" in the legacy file below, so the binding has
    // to ignore case.
    TFBServerRegistration* fb = Server(QStringLiteral("Shared"), QStringLiteral("FB"));
    // This server has the same host as the second legacy entry and differs from a match only in
    // its type, ctInterBase. Without it the test could not tell "wrong type" from "no such host".
    ASSERT_NE(manager->CreateNewServerProject(QStringLiteral("ibonly"), QStringLiteral("IB"), QStringLiteral("SYSDBA"), QString(),
                                              QString(), QString(), false, 2, ibaSuperServer, ctInterBase),
              nullptr);
    // This has to follow both registrations, because a later one would write the current file
    // again and the load below is meant to find the legacy file alone.
    QFile::remove(FilePath("fbdbs27.klr"));  // (written when the servers registered)
    WriteFile("fbdbs20.klr",
              "<DATABASES>\r\n"
              "<DATABASE HOST=\"SHARED\" DB_FILE=\"/s.fdb\" ALIAS=\"Kept\">\r\n</DATABASE>\r\n"
              "<DATABASE HOST=\"ibonly\" DB_FILE=\"/i.fdb\" ALIAS=\"Orphan\">\r\n</DATABASE>\r\n"
              "</DATABASES>\r\n");
    LoadList();
    // Loading keeps both entries, the unclaimed one with a null server. It is the save further
    // down that drops it, so the count here is still 2.
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0)->GetServerRegistration(), fb);
    EXPECT_EQ(list->Get(1)->GetServerRegistration(), nullptr) << "an InterBase server is no Firebird server";
    list->SaveList();
    const QByteArray text = ReadFile("fbdbs27.klr");
    // The legacy entry named its server by host. After the save it is bound by the server's ID
    // instead.
    EXPECT_TRUE(text.contains(("SERVER=\"" + fb->ID + "\"").toUtf8())) << text.constData();
    EXPECT_FALSE(text.contains("Orphan"));
    EXPECT_FALSE(QFile::exists(FilePath("fbdbs20.klr")));
}

// Follows a damaged file through a whole module run: start, refused save, finalise. The closing
// tag appears once too often, so the text is not well-formed XML although its single element would
// be a valid empty list.
TEST_F(FBRegisteredDatabaseFile, AMalformedFileIsShownOnceAtTheModuleStartAndNeverReplaced) {
    const QByteArray broken = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n</DATABASES>\r\n</DATABASES>\r\n";
    WriteFile("fbdbs27.klr", broken);
    // The fixture's own list and factory are taken away first, so that what is found after
    // FB_InitializeModule is what the module itself created and registered.
    list.reset();
    klrfb::SetDatabaseList(nullptr);
    KLR_UnregisterGUIFactory(stFirebird, &factory);
    FB_InitializeModule();
    ASSERT_NE(klrfb::DatabaseList(), nullptr) << "the module starts all the same";
    // Exactly one message is expected, and it is counted before anything else can prompt. The
    // refused save below reports through an exception instead.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    EXPECT_TRUE(prompter.Requests()[0].text.contains(QLatin1String("cannot be read"))) << prompter.Requests()[0].text.toStdString();
    // After a failed read the list in memory does not stand for the file's contents, so saving it
    // would overwrite entries that were never loaded. SaveList therefore raises an error rather
    // than writing.
    EXPECT_TRUE(ErrorOf([] { klrfb::DatabaseList()->SaveList(); }).startsWith(QLatin1String("The registered databases are not saved")));
    // Compared byte for byte, so even a rewrite with the same meaning would fail here.
    EXPECT_EQ(ReadFile("fbdbs27.klr"), broken);
    // The factory is the module's while it runs, and forgotten before it goes
    std::unique_ptr<TKLR_ServerRegistrationBase> made(KLR_GetServerRegistration(ctFirebird));
    // The registration is obtained through the general lookup by connection type, which shows that
    // the module's start registered its factory there.
    EXPECT_NE(dynamic_cast<TFBServerRegistration*>(made.get()), nullptr);
    made.reset();
    // The registration made above is released before this call, so no object of the factory
    // outlives it.
    FB_FinalizeModule();
    EXPECT_EQ(klrfb::DatabaseList(), nullptr);
    EXPECT_EQ(FBGUIFactory(), nullptr);
    // The 3 in the message is the value of stFirebird. The delete frees the result should the
    // lookup succeed against expectation, so a failing test does not leak as well.
    EXPECT_EQ(ErrorOf([] { delete KLR_GetServerRegistration(ctFirebird); }),
              QStringLiteral("No GUI factory registered for schema type 3"))
        << "no freed factory stays registered";
    // Puts back the fixture's factory, which was unregistered before the module was started.
    KLR_RegisterGUIFactory(stFirebird, &factory);
}

// A server unregistered while a session still holds one of its entries: the entry moves to the
// removed list and stays whole (the sanitizer build reads freed memory here otherwise)
TEST_F(FBRegisteredDatabaseFile, UnregisteringAServerKeepsItsEntriesValidForSessions) {
    TFBServerRegistration* s = Server(QStringLiteral("gone"), QStringLiteral("Gone"));
    TFBServerRegistration* other = Server(QStringLiteral("stays"), QStringLiteral("Stays"));
    s->RegisteredDatabases();
    other->RegisteredDatabases();
    klrfb::TDatabaseRegistration* held = Database(s, QStringLiteral("Held"), QStringLiteral("/held.fdb"));
    Database(s, QStringLiteral("Gone too"), QStringLiteral("/gone.fdb"));
    Database(other, QStringLiteral("Other"), QStringLiteral("/other.fdb"));
    list->SaveList();
    // The session is tied to the entry before the server goes, which is the situation under test:
    // a holder outside the list that still reaches the entry afterwards.
    IPtr<TKLR_DatabaseSession> session(held->GetDatabaseSession(nullptr));
    session->SetForDatabase(held);
    // The answer to the manager's question has to be queued before the call that asks it.
    prompter.Push(mrYes);
    manager->UnregisterServer(s);
    // Three entries were registered, two of them for the server that went. So one stays in the
    // list and two are on the removed list, including "Gone too", which no session holds.
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("Other"));
    EXPECT_EQ(list->Removed().size(), 2u);
    // Reads the entry through the session, which is the access that must remain valid. The entry's
    // link to its server has been cleared by now, so code holding such an entry has to expect a
    // null server.
    EXPECT_EQ(session->GetForDatabase()->GetName(), QStringLiteral("Held"));
    EXPECT_EQ(held->GetServerRegistration(), nullptr);
    // Nothing called SaveList after the unregistering, and the last save still contained "Held".
    // The file must therefore have been rewritten by the unregistering itself.
    const QByteArray text = ReadFile("fbdbs27.klr");
    EXPECT_FALSE(text.contains("Held"));
    EXPECT_TRUE(text.contains("Other"));
}

// ---- registrations ---------------------------------------------------------------------------

using FBRegistration = RegistrationTest;

TEST_F(FBRegistration, HintsAndExtendedAttributes) {
    ServerAndDatabaseHintsCase();
    ExtendedAttributesCase();
    // The upper-case option of a new registration; non-ASCII letters in the hint
    TFBServerRegistration* s = Server(QStringLiteral("fb"), QStringLiteral("S"));
    // Built directly on the server instead of through the fixture's Database helper, so the
    // options seen here are the defaults of a bare registration.
    klrfb::TDatabaseRegistration d(s);
    EXPECT_EQ(d.RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")), QStringLiteral("1"));
    d.Alias = QString::fromUtf8("Ärger");
    EXPECT_EQ(d.GetHintProps()->Lines().value(0), QString::fromUtf8("Alias=Ärger"));
    EXPECT_EQ(d.GetFBServer(), s);
}

// The family's rule for one server: the host in any case with the port written after it
// ("host/3051"; none, 3050 and the service name gds_db are the default port) and the user in any
// case (a quoted user as written). The same host under another user or port registers; the same
// server and user again is refused, in both forms of the manager.
TEST_F(FBRegistration, AServerIsToldApartByHostPortAndUser) {
    // Two rows traced: "dbhost/gds_db" and " dbhost " both come down to dbhost on port 3050 once
    // the blanks are trimmed, so they match. An unquoted user counts as upper case: anna equals
    // the quoted "ANNA" but ANNA differs from the quoted "anna".
    const struct {
        const char *hostA, *userA, *hostB, *userB;
        bool same;
    } cases[] = {
        {"dbhost", "SYSDBA", "DBHost", "sysdba", true},        {"dbhost", "SYSDBA", "dbhost/3050", "SYSDBA", true},
        {"dbhost/gds_db", "SYSDBA", " dbhost ", "SYSDBA", true}, {"dbhost", "SYSDBA", "dbhost/3051", "SYSDBA", false},
        {"dbhost/3051", "SYSDBA", "dbhost/3052", "SYSDBA", false}, {"dbhost", "SYSDBA", "dbhost", "ANNA", false},
        {"dbhost", "\"anna\"", "dbhost", "ANNA", false},         {"dbhost", "\"ANNA\"", "dbhost", "anna", true},
        {"dbhost", "SYSDBA", "otherhost", "SYSDBA", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IBFSameServer(QLatin1String(c.hostA), QLatin1String(c.userA), QLatin1String(c.hostB), QLatin1String(c.userB)), c.same)
            << c.hostA << " " << c.userA << " / " << c.hostB << " " << c.userB;

    TFBServerRegistration* first = Server(QStringLiteral("dbhost"), QStringLiteral("First"));
    ASSERT_NE(first, nullptr);
    // Fixes all arguments but host, alias and user, so the calls below differ in nothing else that
    // could decide between registering and refusing.
    auto registerAs = [this](const char* host, const char* alias, const char* user) {
        return manager->CreateNewServerProject(QLatin1String(host), QLatin1String(alias), QLatin1String(user), QString(), QString(),
                                               QString(), false, 2, ibaSuperServer, ctFirebird);
    };
    EXPECT_NE(registerAs("dbhost/3051", "Second port", "SYSDBA"), nullptr);
    EXPECT_NE(registerAs("DBHOST", "Second user", "ANNA"), nullptr);
    // The message repeats the host as it was typed, with its port, but gives the alias of the
    // registration it collided with. Port 3050 is the default and the user differs only in case,
    // so that is "First".
    EXPECT_EQ(RaisedBy([&] { registerAs("dbhost/3050", "Again", "sysdba"); }),
              QStringLiteral("Server with hostname \"dbhost/3050\", type \"Firebird\" is already registered with alias \"First\"."));
    KStringList none;
    // The shorter form of the call has to apply the same rule. "dbhost" with "anna" matches the
    // entry registered as "DBHOST" with "ANNA", so the alias named is "Second user" and not
    // "First", which has the same host.
    EXPECT_EQ(RaisedBy([&] {
                  manager->CreateNewServerProject(QStringLiteral("dbhost"), QStringLiteral("Generic"), QStringLiteral("anna"), QString(),
                                                  ctFirebird, none);
              }),
              QStringLiteral("Server with hostname \"dbhost\", type \"Firebird\" is already registered with alias \"Second user\"."));
    // Three registrations succeeded and two were refused, so a refused one leaves no project
    // behind. The indexes used below follow the order of registration: 0 is First, 1 the second
    // port, 2 the second user.
    EXPECT_EQ(manager->GetProjectCount(), 3);
    EXPECT_TRUE(first->Equals(manager->GetProject(0)));
    EXPECT_FALSE(first->Equals(manager->GetProject(1)));
    EXPECT_FALSE(first->Equals(manager->GetProject(2)));

    // Each lists its own databases; unregistering one keeps the other's entries on the same host
    auto* secondUser = dynamic_cast<TFBServerRegistration*>(manager->GetProject(2));
    ASSERT_NE(secondUser, nullptr);
    first->RegisteredDatabases();
    secondUser->RegisteredDatabases();
    // Both entries name the same file on the same host on purpose. Matching them by host or path
    // instead of by server would list them under both registrations and remove both below.
    Database(first, QStringLiteral("As SYSDBA"), QStringLiteral("/db/a.fdb"));
    Database(secondUser, QStringLiteral("As ANNA"), QStringLiteral("/db/a.fdb"));
    list->SaveList();
    ASSERT_EQ(first->RegisteredDatabases().size(), 1u);
    ASSERT_EQ(secondUser->RegisteredDatabases().size(), 1u);
    // Called directly, without going through the manager, so no answer has to be queued for the
    // prompter. It removes the server's entries and also rewrites the file, as the two last checks
    // show without a SaveList in between.
    first->BeforeUnregister();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("As ANNA"));
    EXPECT_TRUE(ReadFile("fbdbs27.klr").contains("As ANNA"));
    EXPECT_FALSE(ReadFile("fbdbs27.klr").contains("As SYSDBA"));
}

// The shared folder checks run first; the rest covers the names of the two menus and a removal
// while the tree is open.
TEST_F(FBRegistration, NodeRecordsOfFoldersDatabasesAndServerAdministration) {
    FolderNodesCase();
    TdmodFirebird* dm = dmodFirebird();
    EXPECT_EQ(dm->pmServer->objectName(), QStringLiteral("pmFBServer"));
    EXPECT_EQ(dm->pmDatabase->objectName(), QStringLiteral("pmFBDatabase"));
    // Removing a database removes its node
    TFBServerRegistration* s = Server(QStringLiteral("other"), QStringLiteral("O"));
    s->RegisteredDatabases();
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("gone"), QStringLiteral("/g.fdb"));
    Database(s, QStringLiteral("old"), QStringLiteral("/o.fdb"));
    TTree::Node* server = tree.AddServer(s);
    TTree::Node* dbs = tree.Child(server, 0);
    // The folder is expanded before the removal so that its child nodes exist. The removal then
    // has to take a node out of an open folder, and not merely leave it out at the next expansion.
    tree.Expand(dbs);
    s->RemoveRegisteredDB(d);
    EXPECT_EQ(tree.Captions(dbs), QStringList{QStringLiteral("old")});
}

// The failed request must leave no list behind. A null list means "not read yet", so an empty one
// stored here would pass for a server without users.
TEST_F(FBRegistration, AClassicServerWithoutSecurityDatabaseCannotListUsers) {
    TFBServerRegistration* s = Server(QStringLiteral("classic"), QStringLiteral("C"), 2, ibaClassicServer);
    EXPECT_EQ(ErrorOf([s] { s->GetServerUsers(); }),
              QStringLiteral("Unable to get user names from Classic server - no security database position entered."));
    EXPECT_EQ(s->ServerUsersList(), nullptr) << "the next request reads again";
}

TEST_F(FBRegistration, DatabaseObjectsAndTheSessionsMaintenanceNodes) {
    DatabaseObjectsCase();
    TFBDatabase db;
    std::unique_ptr<IKLR_DatabaseObject> file(db.CreateDatabaseObject(otDataFile));
    // The factory method answers with the general object interface, so the cast is what proves
    // that otDataFile gives the Firebird kind.
    EXPECT_NE(dynamic_cast<IKLR_FBDataFile*>(file.get()), nullptr);
    // Splitting at CR LF makes a mismatch show the differing line and pins the line ends as well.
    // The blank after "rdb$file_name," belongs to the expected text.
    EXPECT_EQ(TFBDatabase::FilesSQL().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("select rdb$file_name, "), QStringLiteral("       rdb$file_start,"),
                           QStringLiteral("       rdb$file_sequence,"), QStringLiteral("       rdb$file_length, rdb$shadow_number"),
                           QStringLiteral("from rdb$files"), QStringLiteral("order by rdb$file_sequence")}));

    // Declared before the session so that it is destroyed after it, since the session is set up on
    // this registration.
    klrfb::TDatabaseRegistration reg;
    IPtr<TFbDatabaseSession> session = SessionCase(reg);
    EXPECT_NE(dynamic_cast<TFbDatabaseSession*>(reg.GetDatabaseSession(nullptr).get()), nullptr);
    EXPECT_EQ(session->GetDBNavChildCount(0, 0), 1) << "one folder: no management items";
    TNavNode node;
    int states = 0;
    // The first argument selects the level: 1 gives the folder itself, 2 further down gives the
    // items inside it, with the third argument as the item's position.
    session->InitDBNavNode(1, 0, 0, node, states);
    EXPECT_EQ(node.Caption, QStringLiteral("Maintenance"));
    EXPECT_EQ(node.ImageIndex, 168);
    TdmodFirebird* dm = dmodFirebird();
    // The array is in display order: position i in the folder has to carry action i, so reordering
    // the nodes means reordering this list.
    const QAction* actions[] = {dm->aDBNavDBProperties, dm->aDBNavDBStats, dm->aDBNavBackup,
                                dm->aDBNavSweep,        dm->aDBNavShutdown, dm->aDBNavRestart};
    for (int i = 0; i < 6; ++i) {
        // The same node record is reused for all six calls, so each call has to set the action
        // afresh; a value left from the call before would fail the comparison.
        session->InitDBNavNode(2, 0, i, node, states);
        EXPECT_EQ(node.Action, actions[i]);
        EXPECT_TRUE(node.IsAction);
    }
}

// ---- node actions ----------------------------------------------------------------------------

using FBNodeActions = RegistrationTest;

// Both menus as the module has them: the monitors but the memory monitor (Firebird keeps no
// memory pools), "Open Navigator" and "Disconnect" for a connected database; with no window of the module
// built yet only the framework's project windows and the plain commands show
TEST_F(FBNodeActions, TheMenusTheirDefaultsAndTheActionsWithoutWindows) {
    TdmodFirebird* dm = dmodFirebird();
    EXPECT_EQ(dm->objectName(), QStringLiteral("dmodFirebird"));
    // A doubled "&&" is how Qt writes a literal ampersand in an action's text; a single one would
    // mark a shortcut letter.
    EXPECT_EQ(MenuTexts(dm->pmServer),
              (QStringList{QStringLiteral("Register Database..."), QStringLiteral("Create New Database..."),
                           QStringLiteral("Administration && Maintenance"), QStringLiteral("-"), QStringLiteral("Unregister Server"),
                           QStringLiteral("Registration Properties..."), QStringLiteral("-")}));
    EXPECT_EQ(MenuTexts(dm->pmDatabase),
              (QStringList{QStringLiteral("Open Navigator"), QStringLiteral("Connect"), QStringLiteral("Connect As..."),
                           QStringLiteral("Disconnect"), QStringLiteral("Administration && Maintenance"),
                           QStringLiteral("-"), QStringLiteral("Create New Database..."), QStringLiteral("Unregister Database"),
                           QStringLiteral("Registration Properties...")}));
    ASSERT_NE(dm->aDBDisconnect, nullptr);
    EXPECT_FALSE(dm->aDBDisconnect->isVisible()) << "shown only for a connected database";
    EXPECT_FALSE(dm->aDBShowNavigator->isVisible());
    EXPECT_EQ(dm->NavigatorActions().size(), 9);
    // The memory monitor's action does not exist at all, which differs from a hidden one. Code
    // that goes through the monitors by member has to allow for this null.
    EXPECT_EQ(dm->aDBNavManMemory, nullptr);
    for (QAction* a : {dm->aDBNavManConnectedUsers, dm->aDBNavManActiveStatements, dm->aDBNavManPerformance}) {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    }
    EXPECT_EQ(dm->DatabaseActions().size(), 13);
    EXPECT_EQ(dm->pmDatabase->defaultAction(), dm->aDBConnect);
    for (QAction* a : {dm->aServerBackupProjects, dm->aServerRestoreProjects, dm->aDBConnect, dm->aDBConnectAs, dm->aDBDrop,
                       dm->aDBUnregister, dm->aServerUnregister, dm->aServerRegProperties, dm->aDBRegister, dm->aDBRegProperties, dm->aDBCreateNew,
                       dm->aServerConnections})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    // These actions depend on a window slot being filled, unlike the ones in the list above. They
    // would be hidden with an empty slot, as the user manager test below shows.
    for (QAction* a : {dm->aServerLog, dm->aServerUserManager, dm->aDBStatistics, dm->aDBNavSweep})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString() << ": the administration windows are installed";

    ServerMenuDefaultCase();
}

TEST_F(FBNodeActions, ConnectLogsInOnceAndShowsConnectAsOnAConnectedDatabase) { ConnectCase(); }

// Covers both sides of a slot: whether its action is shown, and how often its function is called.
// The slot is replaced by a counting function, so the number of windows built can be read
// directly.
TEST_F(FBNodeActions, OneUserManagerPerServerWhenItsSlotIsFilled) {
    TdmodFirebird* dm = dmodFirebird();
    dm->Slots.UserManager = nullptr;
    // Assigning a slot does not by itself update the action; SlotsChanged brings the visibility in
    // line and is therefore called after each change.
    dm->SlotsChanged();
    EXPECT_FALSE(dm->aServerUserManager->isVisible()) << "an empty slot hides its action";
    int made = 0;
    dm->Slots.UserManager = [&made](TFBServerRegistration*, QObject*) {
        ++made;
        return new QWidget;
    };
    dm->SlotsChanged();
    EXPECT_TRUE(dm->aServerUserManager->isVisible()) << "a filled slot shows its action";
    TFBServerRegistration* a = Server(QStringLiteral("a"), QStringLiteral("A"));
    TFBServerRegistration* b = Server(QStringLiteral("b"), QStringLiteral("B"));
    // Server a is asked for twice in a row and b once: three requests, but two windows, because
    // the second request for a finds the window already there.
    for (TFBServerRegistration* target : {a, a, b}) {
        // The action works on the target set beforehand, so the target has to be in place before
        // trigger.
        dm->SetTarget(dm->aServerUserManager, target);
        dm->aServerUserManager->trigger();
    }
    // Clears the target again so that the action is not left pointing at one of this test's
    // servers.
    dm->SetTarget(dm->aServerUserManager, nullptr);
    EXPECT_EQ(made, 2) << "the second request for the same server shows the first window";
    EXPECT_EQ(dm->OwnedCount(), 2);
}

TEST_F(FBNodeActions, DropOfAConnectedDatabaseIsRefusedAndUnregisterAsksFirst) { DropRefusedAndUnregisterCase(); }

// ---- the factory -----------------------------------------------------------------------------

using FBGUIFactoryTest = WidgetTest;

TEST_F(FBGUIFactoryTest, EveryCategoryAndIdentifier) {
    TFBGUIFactory f;
    QWidget owner;
    // Never looked at by a nil row or an error; the rows that make a page over a schema (the
    // monitors read its connection) are asked without one
    IKLR_Schema* schema = reinterpret_cast<IKLR_Schema*>(&owner);
    // Nil, an object and an error text are all expressed as strings, so a single expected column
    // in the tables can hold any of the three outcomes.
    const QString none = QStringLiteral("<nil>");
    const QString object = QStringLiteral("<object>");
    auto schemaRow = [&](int category, int id) {
        QString r = none;
        // These are the three monitor pages, which would read the connection of the schema they
        // are given. The pointer used for the other rows is no real schema, so these must get null
        // instead.
        const bool readsSchema = category == 300 && (id == 10 || id == 20 || id == 30);
        const QString e = ErrorOf([&] {
            // The cast gives the null the schema type, which keeps the call on the overload that
            // takes a schema.
            if (f.GetGUIComponent(&owner, readsSchema ? static_cast<IKLR_Schema*>(nullptr) : schema, category, id)) r = object;
        });
        // ErrorOf answers "<no error>" when nothing was raised. Then r tells nil from object;
        // otherwise the message itself is the result of the row.
        return e == QLatin1String("<no error>") ? r : e;
    };
    // The same reading of the outcome for the overload without a schema.
    auto plainRow = [&](int category, int id) {
        QString r = none;
        const QString e = ErrorOf([&] {
            if (f.GetGUIComponent(&owner, category, id)) r = object;
        });
        return e == QLatin1String("<no error>") ? r : e;
    };
    const QString editor = QStringLiteral("ComponentID not recognized in FB GUI Factory.CreateEditorFrame");
    const QString management = QStringLiteral("ComponentID not recognized in FB GUI Factory.CreateManagementFrame");
    const QString tools = QStringLiteral("ComponentID not recognized in FB GUI Factory.CreateToolsFrame");
    const struct {
        int category, id;
        QString expected;
    } rows[] = {
        // Pages the module does not have (and every page not built yet) answer nil; the plan and
        // statistics pages (100/1, 100/2) and the tool pages (400/100, 400/110) are made over a
        // real schema in tst_fbsqlservices.cpp, the table editor's pages (10, 50, 70, 71, 75, 76,
        // 77) and the source and object pages (20, 30, 40, 60, 80, 90, 100, 110) in the page tests
        {100, 11, none}, {100, 51, none}, {100, 91, none}, {100, 111, none}, {100, 121, none}, {100, 151, none},
        {100, 12, editor}, {100, 120, editor}, {100, 65, editor}, {100, 0, editor},
        {300, 15, object}, {300, 500, object}, {300, 505, object},
        // The monitors, but memory: Firebird keeps no memory pools
        {300, 10, object}, {300, 20, object}, {300, 30, object},
        {300, 40, management}, {300, 16, management},
        {400, 1, tools},
        {500, 20, none}, {500, 1, none}, {500, 999, none},
        {200, 10, QStringLiteral("GUI Category not recognized in FB GUI Factory")},
        {0, 0, QStringLiteral("GUI Category not recognized in FB GUI Factory")},
    };
    for (const auto& r : rows) EXPECT_EQ(schemaRow(r.category, r.id), r.expected) << r.category << "/" << r.id;
    // The two overloads divide the categories: 200/10 is refused over a schema above but makes an
    // object here, while categories 100 and 400 are refused here. Category 300 is answered by
    // both.
    const struct {
        int category, id;
        QString expected;
    } plain[] = {
        {200, 10, object}, {200, 11, QStringLiteral("ComponentID not recognized in FB GUI Factory.CreateLoginFrame")},
        {300, 15, object}, {300, 500, object}, {300, 505, object}, {300, 10, object}, {300, 40, management},
        {100, 10, QStringLiteral("GUI Category not recognized in FB GUI Factory.GetComponent (2)")},
        {400, 100, QStringLiteral("GUI Category not recognized in FB GUI Factory.GetComponent (2)")},
    };
    for (const auto& r : plain) EXPECT_EQ(plainRow(r.category, r.id), r.expected) << r.category << "/" << r.id;
    // The cast picks the overload that takes a database; a bare nullptr would not say which
    // pointer type is meant.
    EXPECT_EQ(ErrorOf([&] { f.GetGUIComponent(&owner, static_cast<IKLR_Database*>(nullptr), 500, 1); }), QStringLiteral("Abstract error"));
    // The delete inside the lambda frees the created object, so "<no error>" covers both making
    // and destroying it.
    EXPECT_EQ(ErrorOf([&] { delete f.GetGUIFunctionality(500, 10); }), QStringLiteral("<no error>"));
    // Category and identifier fail with different texts: 500 is a known category with an unknown
    // identifier, while 100 is refused as a category. Note that GetGUIComponent answers nil for
    // 500/1, where this method raises an error.
    EXPECT_EQ(ErrorOf([&] { f.GetGUIFunctionality(500, 1); }), QStringLiteral("ObjectID not recognized in FB GUI Factory"));
    EXPECT_EQ(ErrorOf([&] { f.GetGUIFunctionality(100, 10); }), QStringLiteral("Category not recognized in FB GUI Factory"));
    std::unique_ptr<TDebugProcedure> debug(f.GetDebugProcedure(nullptr));
    EXPECT_NE(dynamic_cast<TDebugProcedureFb*>(debug.get()), nullptr);
    std::unique_ptr<TKLR_ServerRegistrationBase> server(f.GetServerRegistration());
    ASSERT_NE(dynamic_cast<TFBServerRegistration*>(server.get()), nullptr);
    // The type has to be set by the time the factory hands the registration over, since nothing in
    // this test assigns it.
    EXPECT_EQ(server->ServerType, ctFirebird);
}
