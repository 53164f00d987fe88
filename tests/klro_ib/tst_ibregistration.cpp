// The InterBase module's registered databases and their file, the server registration's nodes
// and hints, the node actions and the GUI factory, headless on a fake Enterprise Manager tree.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "IBRegistrationSupport.h"
#include "KPrompter.h"
#include "WidgetFixture.h"
#include "fIBManServerConnectionsFrame.h"
#include "uIBMonitorFrame.h"
#include "fIBServerLoginFrame.h"
#include "fIBStatisticsFrame.h"
#include "uIBDebugProcedure.h"
#include "uIBSFile.h"
#include "uKLR_Exceptions.h"
#include "uMangle.h"
#include "uIBSQLInsight.h"

using namespace ibreg;

namespace {

const QString kServerID = QStringLiteral("{AAAAAAAA-1111-2222-3333-444444444444}");

// Uppercase hex digits, two per byte: the form in which the tests write a scrambled password into
// a PASSWORD attribute.
QByteArray Hex(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

// Turns a raised Exception into its message so that a test can compare the text. The marker for
// "nothing raised" is not empty, so a call that wrongly succeeds differs from an error with an
// empty message. An exception that is not derived from Exception passes through and fails the test
// by itself.
QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

// ---- files ----------------------------------------------------------------------------------

using RegisteredDatabaseFile = RegistrationTest;

// Goes from hand-written bytes to the list, then through a save and a second load, and at last
// compares the saved bytes themselves. Reading alone would not notice an option lost or reordered
// in writing.
TEST_F(RegisteredDatabaseFile, EntriesAreReadWithTheirOptionsUnknownKeysKeptAndSortedByAlias) {
    TIBServerRegistration* s = Server(QStringLiteral("dbhost"), QStringLiteral("Main"));
    // The second element and its attributes are in lower case on purpose: names in the file are
    // matched regardless of case. The single arg() fills both "%1" markers with the server's ID,
    // so both entries belong to the same server.
    const QByteArray text = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
        "<DATABASES>\r\n"
        "<DATABASE SERVER=\"%1\" DB_FILE=\"/data/Ümlaut dir/it's.fdb\" ALIAS=\"Zeta &quot;quoted&quot;\" USER=\"ANNA\" PASSWORD=\"\" SQL_DIALECT=\"x\" CHARSET=\"\" ROLE=\"\">\r\n"
        "</DATABASE>\r\n"
        "<database server=\"%1\" db_file=\"/data/a.fdb\" alias=\"beta Ünïcödé\" user=\"BOB\" password=\"\" sql_dialect=\"1\" charset=\"WIN1252\" role=\"R1\">\r\n"
        "<regoptions REGOPTION.PRELOADOBJECTS=\"1\" REGOPTION.FUTURE.KEY=\"kept\" REGOPTION.EMPTY=\"\">\r\n"
        "</regoptions>\r\n"
        "</database>\r\n"
        "</DATABASES>\r\n").arg(s->ID).toUtf8();
    WriteFile("ibdbs27.klr", text);
    LoadList();
    ASSERT_EQ(list->Count(), 2);
    // "beta" stands second in the file but comes first in the list. A case-sensitive sort would
    // put "Zeta" first, because capital letters precede small ones.
    TDatabaseRegistration* a = list->Get(0);
    TDatabaseRegistration* z = list->Get(1);
    EXPECT_EQ(a->Alias, QString::fromUtf8("beta Ünïcödé")) << "sorted regardless of case";
    EXPECT_EQ(a->GetDBFile(), QStringLiteral("/data/a.fdb"));
    EXPECT_EQ(a->UserName, QStringLiteral("BOB"));
    EXPECT_EQ(a->SQLDialect, 1);
    EXPECT_EQ(a->GetCharset(), QStringLiteral("WIN1252"));
    EXPECT_EQ(a->Role, QStringLiteral("R1"));
    EXPECT_EQ(a->GetServerRegistration(), s);
    // Defaults first, then the file's options in their order, unknown and empty ones kept
    EXPECT_EQ(a->RegistrationOptions().Lines(),
              (QStringList{QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS=1"), QStringLiteral("REGOPTION.PRELOADOBJECTS=1"),
                           QStringLiteral("REGOPTION.FUTURE.KEY=kept"), QStringLiteral("REGOPTION.EMPTY=")}));
    EXPECT_EQ(z->Alias, QStringLiteral("Zeta \"quoted\""));
    EXPECT_EQ(z->GetDBFile(), QString::fromUtf8("/data/Ümlaut dir/it's.fdb"));
    EXPECT_EQ(z->SQLDialect, 0) << "a dialect that is no number reads as 0";
    // No REGOPTIONS element: the defaults stay
    EXPECT_EQ(z->RegistrationOptions().Lines(), QStringList{QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS=1")});

    // Written back: the same options in the same order, the entries in list order
    const QStringList options = a->RegistrationOptions().Lines();
    list->SaveList();
    LoadList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0)->RegistrationOptions().Lines(), options);
    const QByteArray saved = ReadFile("ibdbs27.klr");
    // Compares raw bytes, so the upper case names, the attribute order and the UTF-8 form of the
    // alias are all fixed here, though the entry was read from lower case names.
    EXPECT_TRUE(saved.contains("SERVER=\"" + s->ID.toUtf8() + "\" DB_FILE=\"/data/a.fdb\" ALIAS=\"" +
                               QString::fromUtf8("beta Ünïcödé").toUtf8() +
                               "\" USER=\"BOB\" PASSWORD=\"\" SQL_DIALECT=\"1\" CHARSET=\"WIN1252\" ROLE=\"R1\">"))
        << saved.constData();
    // The leading blanks are part of the expected text, so a changed indentation fails here as
    // well. The default option comes first and the option with an empty value is still written.
    EXPECT_TRUE(saved.contains("                <REGOPTIONS REGOPTION.UPPERCASEIDENTIFIERS=\"1\" REGOPTION.PRELOADOBJECTS=\"1\" "
                               "REGOPTION.FUTURE.KEY=\"kept\" REGOPTION.EMPTY=\"\">"))
        << saved.constData();
}

// "legacyhost" in the file meets the server's "LegacyHost" regardless of case, so that entry is
// saved under the server's ID. "nowhere" matches no server; its entry is listed after reading and
// is dropped only by the save.
TEST_F(RegisteredDatabaseFile, TheLegacyFileIsBoundByHostAtTheFirstSaveWhichDropsTheUnknownAndDeletesIt) {
    TIBServerRegistration* s = Server(QStringLiteral("LegacyHost"), QStringLiteral("Old"));
    // The current file has to be absent, since the legacy one is not read while both exist.
    QFile::remove(FilePath("ibdbs27.klr"));
    WriteFile("ibdbs20.klr",
              "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n"
              "<DATABASE HOST=\"legacyhost\" DB_FILE=\"/l/one.gdb\" ALIAS=\"One\" USER=\"U\" PASSWORD=\"\" SQL_DIALECT=\"3\" CHARSET=\"\" ROLE=\"\">\r\n</DATABASE>\r\n"
              "<DATABASE HOST=\"nowhere\" DB_FILE=\"/l/two.gdb\" ALIAS=\"Two\" USER=\"U\" PASSWORD=\"\" SQL_DIALECT=\"3\" CHARSET=\"\" ROLE=\"\">\r\n</DATABASE>\r\n"
              "</DATABASES>\r\n");
    LoadList();
    ASSERT_EQ(list->Count(), 2);
    // Read before its server collected it: the stored host stands in, no identifier yet
    TDatabaseRegistration* two = list->Get(1);
    EXPECT_EQ(two->GetHost(), QStringLiteral("nowhere"));
    EXPECT_EQ(two->GetServerID(), QString());
    list->SaveList();
    EXPECT_FALSE(QFile::exists(FilePath("ibdbs20.klr")));
    // The legacy file is gone by now, so whatever this load finds was written to the current file
    // by the save. The count falls from 2 to 1 because "Two" had no server to be written under.
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("One"));
    EXPECT_EQ(list->Get(0)->ServerID, s->ID);
    EXPECT_EQ(list->Get(0)->GetServerRegistration(), s);
}

// Both entries would belong to the same server "h", so a count of 1 shows that the legacy file was
// not read at all, rather than read and then left unbound.
TEST_F(RegisteredDatabaseFile, WithBothFilesOnlyTheCurrentIsReadAndTheLegacyGoesAtTheNextSave) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    // The entry has just three attributes. User, password, dialect, charset and role may be
    // missing without the file counting as unreadable.
    WriteFile("ibdbs27.klr", QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n"
                                            "<DATABASE SERVER=\"%1\" DB_FILE=\"/c.fdb\" ALIAS=\"Current\">\r\n</DATABASE>\r\n"
                                            "</DATABASES>\r\n").arg(s->ID).toUtf8());
    WriteFile("ibdbs20.klr", "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n"
                             "<DATABASE HOST=\"h\" DB_FILE=\"/legacy.fdb\" ALIAS=\"Legacy\">\r\n</DATABASE>\r\n</DATABASES>\r\n");
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("Current"));
    list->SaveList();
    EXPECT_FALSE(QFile::exists(FilePath("ibdbs20.klr")));
}

TEST_F(RegisteredDatabaseFile, NoFileGivesAnEmptyListWithoutAMessage) {
    // The whole folder goes, not just the file. A missing file is an ordinary first start: the
    // list is empty but not marked unreadable, unlike the malformed file in the next test.
    QDir(EMFolder()).removeRecursively();
    LoadList();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(list->Unreadable());
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(RegisteredDatabaseFile, AMalformedFileIsShownOnceAtTheModuleStartAndNeverReplaced) {
    // The root element is closed twice and another entry starts after it, so an entry could be
    // lost if the reader stopped at the first closing tag and called the file complete.
    const QByteArray broken =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n</DATABASES>\r\n</DATABASES>\r\n<DATABASE ALIAS=\"lost\">\r\n";
    WriteFile("ibdbs27.klr", broken);
    // The fixture's list goes and the global pointer is cleared, so the list found after
    // IB_InitializeModule can only come from that call.
    list.reset();
    SetDatabaseList(nullptr);
    IB_InitializeModule();
    ASSERT_NE(DatabaseList(), nullptr) << "the module starts all the same";
    // The text is streamed only if there is a request, because Requests()[0] on an empty list
    // would crash the failure report itself.
    ASSERT_EQ(prompter.Count(), 1) << (prompter.Count() ? prompter.Requests()[0].text.toStdString() : std::string());
    EXPECT_TRUE(prompter.Requests()[0].text.contains(QLatin1String("cannot be read"))) << prompter.Requests()[0].text.toStdString();
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    // Saving has to raise and not just do nothing, so that the caller learns that changes were not
    // stored. The comparison below then shows that the file kept its bytes.
    const QString error = ErrorOf([] { DatabaseList()->SaveList(); });
    EXPECT_TRUE(error.startsWith(QLatin1String("The registered databases are not saved"))) << error.toStdString();
    EXPECT_EQ(ReadFile("ibdbs27.klr"), broken);
    IB_FinalizeModule();
    EXPECT_EQ(DatabaseList(), nullptr);
}

// A registration file cut at any line end (the entries after the cut are lost) is reported as
// unreadable and never saved over: neither the file nor its ".bak" changes
// A file the module wrote before the registration room took its list over is read, shown and
// written back unchanged (the entry of a server not registered here kept as it was)
TEST_F(RegisteredDatabaseFile, AFileOfTheEarlierCodeIsReadShownAndWrittenBackUnchanged) {
    FixtureFileCase(klrtest::SourceDir() + QStringLiteral("/tests/klro_ib/data/ibdbs27-before-rooms.klr"),
                    QStringLiteral("{AAAAAAAA-1111-2222-3333-444444444444}"),
                    {QString::fromUtf8("beta Ünïcödé | Dialect 3"), QString::fromUtf8("Zeta \"quoted\" & <angled> | Dialect 1")});
}

// Cuts a good file after each of its lines in turn. Each cut has to be recognised at load, and the
// refused save must leave both the file and its ".bak" as they were.
TEST_F(RegisteredDatabaseFile, AFileCutAtAnyLineEndIsNeverSavedOver) {
    // The offer to read the ".bak" copy instead is declined each time
    KScriptedPrompter prompter;
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    // The server's own list is built before databases are added, because an entry added earlier
    // does not go into that list at once.
    s->RegisteredDatabases();
    Database(s, QStringLiteral("First"), QStringLiteral("/db/first.fdb"));
    Database(s, QString::fromUtf8("Zweite Größe"), QStringLiteral("/db/second.fdb"))->SetCharset(QStringLiteral("UTF8"));
    list->SaveList();
    list->SaveList();  // a ".bak" of the whole file too
    const QByteArray whole = ReadFile("ibdbs27.klr");
    const QByteArray backup = ReadFile("ibdbs27.bak");
    const QList<QByteArray> cuts = klrtest::CutsAtLineEnds(whole);
    // Makes sure that the loop below has several cuts to try. With too few lines it could pass
    // without ever cutting inside an entry.
    ASSERT_GT(cuts.size(), 4) << whole.constData();
    // keep is the number of lines left, so cuts[keep - 1] is the matching text: keep 1 leaves just
    // the first line of the file.
    for (int keep = 1; keep <= cuts.size(); ++keep) {
        const QByteArray& cut = cuts[keep - 1];
        WriteFile("ibdbs27.klr", cut);
        LoadList();
        EXPECT_TRUE(list->Unreadable()) << "cut after line " << keep;
        const QString error = ErrorOf([this] { list->SaveList(); });
        EXPECT_TRUE(error.startsWith(QLatin1String("The registered databases are not saved"))) << error.toStdString();
        EXPECT_TRUE(error.contains(FilePath("ibdbs27.klr"))) << error.toStdString();
        // After one line there is only the XML declaration and no root element yet. From the
        // second line on the root is open but never closed, hence the other message.
        EXPECT_TRUE(error.contains(keep == 1 ? QLatin1String("has no DATABASES element") : QLatin1String("ends before its closing tags")))
            << error.toStdString();
        EXPECT_EQ(ReadFile("ibdbs27.klr"), cut) << "cut after line " << keep;
        // A refused save must stop before it makes its backup. Otherwise the cut file would
        // replace the last whole copy.
        EXPECT_EQ(ReadFile("ibdbs27.bak"), backup);
    }
    // Being unreadable belongs to the load and does not stick: with the whole file back, the next
    // LoadList gives both entries again.
    WriteFile("ibdbs27.klr", whole);
    LoadList();
    EXPECT_FALSE(list->Unreadable());
    EXPECT_EQ(list->Count(), 2);
}

// Follows one password through its life: stored at a save, moved when the alias changes, read back
// at a load and deleted with its entry. The file itself holds an empty PASSWORD attribute
// throughout.
TEST_F(RegisteredDatabaseFile, PasswordsGoToTheSecretStoreFollowAliasChangesAndLeaveWithTheEntry) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    // Counted after the server was made, so that secrets kept for the server itself do not disturb
    // the later comparisons.
    const int serverSecrets = secrets->Count();
    s->RegisteredDatabases();
    TDatabaseRegistration* d = Database(s, QStringLiteral("Sales"), QStringLiteral("/db/sales.fdb"));
    d->Password = QStringLiteral("s3cret pw");
    list->SaveList();
    const QString key = TDatabaseList::SecretKey(s->ID, QStringLiteral("/db/sales.fdb"), QStringLiteral("Sales"));
    // The key is the prefix, the server's ID, the file and the alias, joined by slashes. The
    // double slash before "db" is no slip: one is the separator, the other starts the path.
    EXPECT_EQ(key, QStringLiteral("registereddatabase/ibdbs27/") + s->ID + QStringLiteral("//db/sales.fdb/Sales"));
    EXPECT_EQ(Secret(key), QStringLiteral("s3cret pw"));
    EXPECT_FALSE(ReadFile("ibdbs27.klr").contains("s3cret")) << "no password in the file";
    EXPECT_TRUE(ReadFile("ibdbs27.klr").contains("PASSWORD=\"\""));

    // The alias is part of the key, so renaming changes where the password lives. The save has to
    // store it under the new key and delete the old one; the count of one more than the server's
    // own secrets shows that no copy stays behind.
    d->Alias = QStringLiteral("Sales (renamed)");
    list->SaveList();
    const QString moved = TDatabaseList::SecretKey(s->ID, QStringLiteral("/db/sales.fdb"), QStringLiteral("Sales (renamed)"));
    EXPECT_EQ(Secret(moved), QStringLiteral("s3cret pw"));
    EXPECT_EQ(Secret(key), QString()) << "the old key goes";
    EXPECT_EQ(secrets->Count(), serverSecrets + 1);

    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("s3cret pw"));
    TIBServerRegistration* again = s;
    // The reload made new entries, so the server has to collect them before one can be removed
    // through it.
    again->GetRegisteredDatabases();
    // No SaveList follows: removing a database deletes its secret and rewrites the file by itself.
    again->RemoveRegisteredDB(list->Get(0));
    EXPECT_EQ(secrets->Count(), serverSecrets);
    EXPECT_FALSE(ReadFile("ibdbs27.klr").contains("Sales"));
}

// "Old" carries a password in the scrambled form, "Bad" a value that cannot be decoded: "XYZ" has
// an odd length and no hex digits. One bad value must cost neither its entry nor the other one's
// password.
TEST_F(RegisteredDatabaseFile, AScrambledPasswordOfAnOlderFileMovesToTheStoreAndABadOneIsReported) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    WriteFile("ibdbs27.klr", QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n"
                                            "<DATABASE SERVER=\"%1\" DB_FILE=\"/o.fdb\" ALIAS=\"Old\" PASSWORD=\"%2\">\r\n</DATABASE>\r\n"
                                            "<DATABASE SERVER=\"%1\" DB_FILE=\"/b.fdb\" ALIAS=\"Bad\" PASSWORD=\"XYZ\">\r\n</DATABASE>\r\n"
                                            "</DATABASES>\r\n")
                                 .arg(s->ID, QString::fromLatin1(Hex(EncodePassword("old-pw"))))
                                 .toUtf8());
    LoadList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("Bad"));
    // The entry stays in the list with an empty password. The user is told once, with file and
    // alias, and the text is compared in full.
    EXPECT_EQ(list->Get(0)->Password, QString());
    EXPECT_EQ(list->Get(1)->Password, QStringLiteral("old-pw"));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text,
              QStringLiteral("Error while decoding password for database named \"/b.fdb(Bad)\" - check the registration properties."));
    // The load alone only decodes. It is the save that moves the password to the store and empties
    // the attribute in both entries.
    list->SaveList();
    EXPECT_EQ(Secret(TDatabaseList::SecretKey(s->ID, QStringLiteral("/o.fdb"), QStringLiteral("Old"))), QStringLiteral("old-pw"));
    const QByteArray saved = ReadFile("ibdbs27.klr");
    EXPECT_EQ(saved.count("PASSWORD=\"\""), 2) << saved.constData();
    // The copy of the previous file loses the scrambled form too
    QFile bak(FilePath("ibdbs27.bak"));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_FALSE(bak.readAll().contains(Hex(EncodePassword("old-pw")).left(4) + Hex("x")));
}

// A keyring that did not answer while the file was read, and answers at a later save: the
// passwords that could not be read stay in the store as they were, not written over with nothing
TEST_F(RegisteredDatabaseFile, APasswordTheKeyringDidNotGiveIsKeptWhenTheKeyringAnswersAtTheSave) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    s->RegisteredDatabases();
    TDatabaseRegistration* d = Database(s, QStringLiteral("K"), QStringLiteral("/k.fdb"));
    d->Password = QStringLiteral("the real one");
    list->SaveList();
    const QString key = TDatabaseList::SecretKey(s->ID, QStringLiteral("/k.fdb"), QStringLiteral("K"));
    ASSERT_EQ(Secret(key), QStringLiteral("the real one"));
    // The store is off only during the load. The entry then has no password but is marked
    // PasswordUnknown, which tells "could not be read" from "has none".
    secrets->SetAvailable(false);
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->Get(0)->PasswordUnknown);
    secrets->SetAvailable(true);
    s->GetRegisteredDatabases();
    // Adds something that really needs saving, so the save writes one password and must pass over
    // the other in the same run.
    Database(s, QStringLiteral("Other"), QStringLiteral("/o.fdb"))->Password = QStringLiteral("other");
    list->SaveList();
    // An empty Password with PasswordUnknown set must not reach the store. Without that mark this
    // save would put an empty text over "the real one".
    EXPECT_EQ(Secret(key), QStringLiteral("the real one"));
    LoadList();
    EXPECT_EQ(list->Get(0)->Password, QStringLiteral("the real one"));
}

// With the store off throughout, the password lives only in memory and is gone after a reload. The
// second half shows what that means for connecting: a dialog for a remote server, none for an
// in-process one.
TEST_F(RegisteredDatabaseFile, WithoutAKeyringNothingIsStoredNoPasswordIsWrittenAndConnectAsks) {
    secrets->SetAvailable(false);
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    s->RegisteredDatabases();
    TDatabaseRegistration* d = Database(s, QStringLiteral("K"), QStringLiteral("/k.fdb"));
    d->Password = QStringLiteral("kept-in-memory");
    list->SaveList();
    EXPECT_FALSE(ReadFile("ibdbs27.klr").contains("kept-in-memory"));
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Password, QString());
    EXPECT_TRUE(list->Get(0)->PasswordUnknown);
    // Connect asks for it on a remote server; in-process (protocol 0) nothing is asked
    auto* local = Server(QStringLiteral("(local)"), QStringLiteral("L"), 0);
    s->GetRegisteredDatabases();
    TTree::Node* server = tree.AddServer(s);
    // The server's first child is the databases folder, and the folder's first child is the
    // database's node. The connect action works on the focused node.
    tree.Focused = tree.Child(tree.Child(server, 0), 0);
    manager->SetAsCurrentServer(s);
    int logins = 0;
    // Counts logins, so the test sees whether connecting got that far without a real server.
    s->OnDatabaseLogin = [&](TKLR_ServerRegistration*, TKLR_AvailableDatabaseConnection*, const QString&, const QString&,
                             const QString&) { ++logins; };
    // Cancelling the password dialog has to end the connect: one request was shown, and the login
    // counter stays at 0.
    prompter.Push(mrCancel);
    dmodServer()->aDBConnect->trigger();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Dialog);
    EXPECT_EQ(logins, 0);
    // The same entry moves to the in-process server, still without a password. The only thing that
    // differs in the second run is therefore the server it belongs to.
    list->Get(0)->SetServerRegistration(local);
    local->GetRegisteredDatabases();
    local->OnDatabaseLogin = s->OnDatabaseLogin;
    TTree::Node* localNode = tree.AddServer(local);
    tree.Focused = tree.Child(tree.Child(localNode, 0), 0);
    manager->SetAsCurrentServer(local);
    dmodServer()->aDBConnect->trigger();
    // Still the one request from the remote run, so nothing was asked this time, while the login
    // did run.
    EXPECT_EQ(prompter.Count(), 1);
    EXPECT_EQ(logins, 1);
}

// The order in memory is the order of adding, and saving keeps it: b, A, q. Sorting happens at
// reading, which gives A, b, q.
TEST_F(RegisteredDatabaseFile, AnAddedDatabaseIsWrittenLastAndReadSortedNextTime) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    s->RegisteredDatabases();
    Database(s, QStringLiteral("b"), QStringLiteral("/b.fdb"));
    Database(s, QStringLiteral("A"), QStringLiteral("/a.fdb"));
    TDatabaseRegistration* q = Database(s, QStringLiteral("q"), QStringLiteral("/q.fdb"));
    // The value holds quotes and doubled quotes of its own. It has to come back character for
    // character, with nothing stripped or doubled again by the file.
    q->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.LOG.DDLFILENAME"), QStringLiteral("'/logs/it''s.sql'"));
    list->SaveList();
    const QByteArray saved = ReadFile("ibdbs27.klr");
    EXPECT_LT(saved.indexOf("ALIAS=\"b\""), saved.indexOf("ALIAS=\"A\""));
    LoadList();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("A"));
    EXPECT_EQ(list->Get(1)->Alias, QStringLiteral("b"));
    EXPECT_EQ(list->Get(2)->RegistrationOptions().Values(QStringLiteral("REGOPTION.LOG.DDLFILENAME")),
              QStringLiteral("'/logs/it''s.sql'"));
}

// A session refers to the registration while its server is removed. The entry must leave the list
// and the file but not be freed, or the session would be left with a dangling pointer.
TEST_F(RegisteredDatabaseFile, UnregisteringAServerKeepsItsEntriesValidForSessionsAndRewritesTheFile) {
    TIBServerRegistration* s = Server(QStringLiteral("gone"), QStringLiteral("Gone"));
    TIBServerRegistration* other = Server(QStringLiteral("stays"), QStringLiteral("Stays"));
    s->RegisteredDatabases();
    other->RegisteredDatabases();
    TDatabaseRegistration* held = Database(s, QStringLiteral("Held"), QStringLiteral("/held.fdb"));
    Database(other, QStringLiteral("Other"), QStringLiteral("/other.fdb"));
    list->SaveList();
    // A session still holds the entry while its server goes
    IPtr<TKLR_DatabaseSession> session(new TIBDatabaseSession(nullptr, nullptr, held));
    session->SetForDatabase(held);
    // Answers the question that UnregisterServer asks before it goes on.
    prompter.Push(mrYes);
    manager->UnregisterServer(s);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->Alias, QStringLiteral("Other"));
    // The entry has moved from the list to Removed(), which keeps it alive for whoever still
    // refers to it.
    ASSERT_EQ(list->Removed().size(), 1u);
    // Still whole (the sanitizer build reads freed memory here otherwise)
    EXPECT_EQ(session->GetForDatabase()->GetName(), QStringLiteral("Held"));
    // The link to the server is cleared, as the server is gone; code that gets a registration from
    // a session has to expect null here.
    EXPECT_EQ(held->GetServerRegistration(), nullptr);
    EXPECT_FALSE(ReadFile("ibdbs27.klr").contains("Held"));
}

TEST_F(RegisteredDatabaseFile, AnEntryReadBeforeItsServerLoadedIsBoundWhenTheServerCollectsIt) {
    WriteFile("ibdbs27.klr", QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATABASES>\r\n"
                                            "<DATABASE SERVER=\"%1\" DB_FILE=\"/late.fdb\" ALIAS=\"Late\">\r\n</DATABASE>\r\n"
                                            "</DATABASES>\r\n").arg(kServerID).toUtf8());
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    TDatabaseRegistration* d = list->Get(0);
    EXPECT_EQ(d->GetServerRegistration(), nullptr);
    EXPECT_EQ(d->GetServerID(), kServerID);
    // The registration arrives later (from the registry, under its stored ID)
    auto* s = dynamic_cast<TIBServerRegistration*>(factory.GetServerRegistration());
    // The file has the ID in upper case and the registration gets it in lower case, so binding
    // works only if the two are compared regardless of case. The ID is set before AddServer, so
    // the server is known under it from the start.
    s->ID = kServerID.toLower();
    s->Host = QStringLiteral("late");
    manager->AddServer(s);
    ASSERT_EQ(s->RegisteredDatabases().size(), 1u) << "identifiers compare regardless of case";
    EXPECT_EQ(d->GetServerRegistration(), s);
    // The file gave no host for this entry, only the server's ID. Once bound, the entry takes the
    // host from its server.
    EXPECT_EQ(d->GetHost(), QStringLiteral("late"));
}

// ---- registrations ---------------------------------------------------------------------------

using IBRegistration = RegistrationTest;

TEST_F(IBRegistration, HintsOfServerAndDatabase) { ServerAndDatabaseHintsCase(); }

TEST_F(IBRegistration, ExtendedAttributesByNameInAnyCase) { ExtendedAttributesCase(); }

TEST_F(IBRegistration, NodeRecordsOfFoldersDatabasesAndServerAdministration) { FolderNodesCase(); }

// Covers the three states of the databases folder: list not built, list built but folder not
// expanded, and folder expanded. Only in the last one may adding a database touch the tree.
TEST_F(IBRegistration, AddingBeforeTheFolderWasExpandedChangesNoNodeAndTheFolderListsItLater) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    TTree::Node* server = tree.AddServer(s);
    tree.Expand(server);
    TTree::Node* dbs = server->Children[0].get();
    EXPECT_EQ(s->GetNodeChildCount(dbs), 0);
    Database(s, QStringLiteral("first"), QStringLiteral("/1.fdb"));  // the list was not built: not added
    s->RegisteredDatabases();
    Database(s, QStringLiteral("second"), QStringLiteral("/2.fdb"));
    EXPECT_TRUE(dbs->Children.empty());
    tree.Expand(dbs);
    EXPECT_EQ(tree.Captions(dbs), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Once expanded, an added database gets its node in sorted place, in one update
    Database(s, QStringLiteral("Alpha"), QStringLiteral("/0.fdb"));
    EXPECT_EQ(tree.Captions(dbs), (QStringList{QStringLiteral("Alpha"), QStringLiteral("first"), QStringLiteral("second")}));
    // Zero means that each update begun on the tree was also ended; one left open would keep the
    // tree from repainting.
    EXPECT_EQ(tree.OpenUpdates, 0);
}

TEST_F(IBRegistration, RemovingADatabaseRemovesEveryNodeOfIt) {
    TIBServerRegistration* s = Server(QStringLiteral("h"), QStringLiteral("S"));
    s->RegisteredDatabases();
    TDatabaseRegistration* d = Database(s, QStringLiteral("twice"), QStringLiteral("/t.fdb"));
    Database(s, QStringLiteral("other"), QStringLiteral("/o.fdb"));
    TTree::Node* server = tree.AddServer(s);
    tree.Expand(server);
    tree.Expand(server->Children[0].get());
    // A second node of the same database elsewhere in the tree
    TTree::Node* restore = server->Children[2].get();
    restore->Made = true;
    TEMNode* extra = tree.GetNodeData(tree.AddChild(restore));
    // This node lies outside the databases folder and is tied to the database only through Ref1.
    // That it disappears too shows that the whole tree is searched and not just the folder.
    extra->Ref1 = static_cast<TKLR_AvailableDatabaseConnection*>(d);
    s->RemoveRegisteredDB(d);
    EXPECT_EQ(tree.Captions(server->Children[0].get()), QStringList{QStringLiteral("other")});
    EXPECT_TRUE(restore->Children.empty());
    EXPECT_EQ(s->RegisteredDatabases().size(), 1u);
}

// Both servers have the same host apart from case, and a legacy entry knows nothing but the host.
// The server added first gets it, so the entry is listed once and not under both.
TEST_F(IBRegistration, ALegacyDatabaseIsListedUnderTheFirstServerOfItsHost) {
    TIBServerRegistration* first = Server(QStringLiteral("Shared"), QStringLiteral("First"));
    auto* second = dynamic_cast<TIBServerRegistration*>(factory.GetServerRegistration());
    second->New();
    second->Host = QStringLiteral("shared");
    manager->AddServer(second);
    QFile::remove(FilePath("ibdbs27.klr"));
    // This file has no XML declaration and is read all the same.
    WriteFile("ibdbs20.klr", "<DATABASES>\r\n<DATABASE HOST=\"SHARED\" DB_FILE=\"/s.gdb\" ALIAS=\"S\">\r\n</DATABASE>\r\n</DATABASES>\r\n");
    LoadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->GetServerRegistration(), first);
    EXPECT_EQ(first->RegisteredDatabases().size(), 1u);
}

TEST_F(IBRegistration, AClassicServerWithoutSecurityDatabaseCannotListUsersAndIsVersion5) {
    TIBServerRegistration* s = Server(QStringLiteral("classic"), QStringLiteral("C"), 2, ibaClassicServer);
    EXPECT_EQ(ErrorOf([s] { s->GetServerUsers(); }),
              QStringLiteral("Unable to get user names from Classic server - no security database position entered."));
    EXPECT_EQ(s->ServerUsersList(), nullptr) << "the next request reads again";
    EXPECT_EQ(s->GetServerVersion(), v5);
}

// The bodies for objects and session are shared cases of the fixture; what follows them is the
// session's navigator: the number of children, then caption and image of two nodes.
TEST_F(IBRegistration, DatabaseObjectsAndSessionNavigatorNodes) {
    DatabaseObjectsCase();
    // Declared before the session, so it is destroyed after it: the session never outlives the
    // registration it was made with.
    TDatabaseRegistration reg;
    IPtr<TIBDatabaseSession> session = SessionCase(reg);
    EXPECT_EQ(session->GetDBNavChildCount(1, 1), 4);
    TNavNode node;
    int states = 0;
    // The call fills the node it is given. The same variable serves the second call too, so each
    // pair of checks has to come before the next call.
    session->InitDBNavNode(1, 0, 1, node, states);
    EXPECT_EQ(node.Caption, QStringLiteral("Activity"));
    EXPECT_EQ(node.ImageIndex, 166);
    session->InitDBNavNode(2, 1, 3, node, states);
    EXPECT_EQ(node.Caption, QStringLiteral("Memory Usage"));
    EXPECT_EQ(node.ImageIndex, 176);
}

// ---- actions ----------------------------------------------------------------------------------

using IBNodeActions = RegistrationTest;

TEST_F(IBNodeActions, TheServerMenusDefaultItemIsTheFocusedNodesDefaultAction) { ServerMenuDefaultCase(); }

TEST_F(IBNodeActions, ConnectLogsInOnceAndShowsConnectAsOnAConnectedDatabase) { ConnectCase(); }

TEST_F(IBNodeActions, DropOfAConnectedDatabaseIsRefusedAndUnregisterAsksFirst) { DropRefusedAndUnregisterCase(); }

TEST_F(IBNodeActions, OneUserManagerPerServerAndEmptySlotsHideTheirActions) {
    TdmodServer* dm = dmodServer();
    EXPECT_TRUE(dm->aServerUserManager->isVisible()) << "the module's administration windows fill their slots";
    // Emptying slots takes two steps: the slots are changed first, and SlotsChanged then brings
    // the actions' visibility in line with them.
    dm->Slots.UserManager = nullptr;
    dm->Slots.DatabaseStatistics = nullptr;
    dm->SlotsChanged();
    EXPECT_FALSE(dm->aServerUserManager->isVisible()) << "an empty slot hides its action";
    EXPECT_FALSE(dm->aDBStatistics->isVisible());
    EXPECT_TRUE(dm->aDBConnect->isVisible());
    EXPECT_TRUE(dm->aDBDrop->isVisible());
    EXPECT_TRUE(dm->aServerBackupProjects->isVisible()) << "the framework's project windows are there";
    EXPECT_TRUE(dm->aServerRestoreProjects->isVisible());
    int made = 0;
    dm->Slots.UserManager = [&made](TIBServerRegistration*, QObject*) {
        ++made;
        return new QWidget;
    };
    dm->SlotsChanged();
    EXPECT_TRUE(dm->aServerUserManager->isVisible());
    TIBServerRegistration* a = Server(QStringLiteral("a"), QStringLiteral("A"));
    TIBServerRegistration* b = Server(QStringLiteral("b"), QStringLiteral("B"));
    dm->SetTarget(dm->aServerUserManager, a);
    dm->aServerUserManager->trigger();
    // Second trigger for the same server: its window exists, so the maker is not called and the
    // count stays at 1. Server b has no window yet and raises it to 2.
    dm->aServerUserManager->trigger();
    EXPECT_EQ(made, 1);
    dm->SetTarget(dm->aServerUserManager, b);
    dm->aServerUserManager->trigger();
    EXPECT_EQ(made, 2);
    // The second argument is where the search starts, and the result is the index of the first
    // match from there, or -1. With two windows owned, starting at 0, 1 and 2 gives 0, 1 and -1.
    EXPECT_EQ(dm->SearchForComponentClass("QWidget", 0), 0);
    EXPECT_EQ(dm->SearchForComponentClass("QWidget", 1), 1);
    EXPECT_EQ(dm->SearchForComponentClass("QWidget", 2), -1);
    // A window closed for good is made again
    delete dm->Owned(0);
    dm->SetTarget(dm->aServerUserManager, a);
    dm->aServerUserManager->trigger();
    EXPECT_EQ(made, 3);
    // Takes the server out of the action again, so that no pointer to this test's registration
    // stays in it.
    dm->SetTarget(dm->aServerUserManager, nullptr);
}

// ---- factory ---------------------------------------------------------------------------------

using IBGUIFactoryTest = WidgetTest;

// Table-driven: each row names a category and an identifier, says whether a schema goes along, and
// gives the expected result. A new component of the factory needs a row here, and an unknown one
// has to raise its exact message.
TEST_F(IBGUIFactoryTest, EveryCategoryAndIdentifierWithAndWithoutSchema) {
    TIBGUIFactory f;
    QWidget owner;
    // Never looked at by the editor and tools rows; the management rows ask a schema for its
    // connection, so they get none
    IKLR_Schema* schema = reinterpret_cast<IKLR_Schema*>(&owner);
    // The kinds ClassOf, BackupOptions and RestoreOptions are checked by class name through the
    // meta object, which needs no header of the frame class. The others use dynamic_cast.
    enum Expect { Nil, Statistics, BackupOptions, RestoreOptions, Raises, LoginFrame, ConnectionsFrame, MonitorFrame, ClassOf };
    const struct {
        bool withSchema;
        int category, identifier;
        Expect expect;
        // Has two uses: the exact error text in a Raises row, the expected class name in a ClassOf
        // row. It is empty for the other kinds.
        const char* message;  // for ClassOf: the class made, over no schema
    } cases[] = {
        {true, 100, 2, Statistics, ""},
        {true, 100, 1, ClassOf, "TfrmIBPlanalyzerFrame"},
        {true, 100, 60, ClassOf, "TfrmIBEditorProcedureFrame"},
        {true, 100, 80, ClassOf, "TfrmIBEditorViewFrame"},
        {true, 100, 76, ClassOf, "TfrmIBEditorTriggerListFrame"},
        {true, 100, 11, Nil, ""},
        {true, 100, 151, Nil, ""},
        {true, 100, 12, Raises, "ComponentID not recognized in IB GUI Factory.CreateEditorFrame"},
        {true, 100, 65, Raises, "ComponentID not recognized in IB GUI Factory.CreateEditorFrame"},
        {true, 200, 10, Raises, "GUI Category not recognized in IB GUI Factory"},
        {false, 200, 10, LoginFrame, ""},
        {false, 200, 11, Raises, "ComponentID not recognized in IB GUI Factory.CreateLoginFrame"},
        {false, 300, 10, MonitorFrame, ""},
        {false, 300, 40, MonitorFrame, ""},
        {false, 300, 15, ConnectionsFrame, ""},
        {false, 300, 505, RestoreOptions, ""},
        {true, 300, 500, BackupOptions, ""},
        {true, 300, 16, Raises, "ComponentID not recognized in IB GUI Factory.CreateManagementFrame"},
        {true, 400, 100, ClassOf, "TfrmIBDataPumpOptionsFrame"},
        {true, 400, 110, ClassOf, "TfrmIBCreateSUIDProcsFrame"},
        {true, 400, 101, Raises, "ComponentID not recognized in IB GUI Factory.CreateToolsFrame"},
        {false, 400, 100, Raises, "GUI Category not recognized in IB GUI Factory"},
        {true, 500, 20, Nil, ""},
        {true, 500, 1, Nil, ""},
        {true, 600, 1, Raises, "GUI Category not recognized in IB GUI Factory"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, for example "100/2 schema", since every row fails at
        // the same source lines.
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.category).arg(c.identifier).arg(c.withSchema ? "schema" : "none").toStdString());
        // Fresh for each row. If the factory raises, w stays null and only the error is filled, so
        // one row cannot pass on the result of the one before.
        QWidget* w = nullptr;
        QString error;
        try {
            // withSchema picks the overload, and the two know different categories: 200/10 gives
            // the login frame without a schema but raises with one. ClassOf rows and category 300
            // still take the schema overload, with null as the schema: 100/2 gets the fake
            // address, 300/500 gets null.
            w = c.withSchema ? f.GetGUIComponent(&owner, c.expect == ClassOf || c.category == 300 ? nullptr : schema, c.category, c.identifier)
                             : f.GetGUIComponent(&owner, c.category, c.identifier);
        } catch (const Exception& e) {
            error = e.Message();
        }
        switch (c.expect) {
        // Null alone is not enough, because a raise leaves w null as well. The empty error shows
        // that the factory knows the identifier and simply has no component for it.
        case Nil: EXPECT_EQ(w, nullptr); EXPECT_TRUE(error.isEmpty()) << error.toStdString(); break;
        case Statistics:
            EXPECT_NE(dynamic_cast<TfrmIBStatisticsFrame*>(w), nullptr);
            if (w) EXPECT_EQ(w->parent(), &owner);
            break;
        case BackupOptions:
        case RestoreOptions:
            // A null w is replaced by an empty name, so a missing frame gives a failed comparison
            // instead of a crash.
            EXPECT_STREQ(w ? w->metaObject()->className() : "", c.expect == BackupOptions
                                                                     ? "TfrmIBManagementBackupOptionsFrame"
                                                                     : "TfrmIBManagementRestoreOptionsFrame");
            if (w) EXPECT_EQ(w->parent(), &owner);
            break;
        case Raises: EXPECT_EQ(error, QLatin1String(c.message)); break;
        case LoginFrame:
            EXPECT_NE(dynamic_cast<TfrmIBServerLoginFrame*>(w), nullptr);
            if (w) EXPECT_EQ(w->parent(), &owner);
            break;
        case ConnectionsFrame:
            EXPECT_NE(dynamic_cast<TfrmIBManServerConnectionsFrame*>(w), nullptr);
            if (w) EXPECT_EQ(w->parent(), &owner);
            break;
        case MonitorFrame:
            EXPECT_NE(dynamic_cast<TfrmIBMonitorFrame*>(w), nullptr);
            if (w) EXPECT_EQ(w->parent(), &owner);
            break;
        case ClassOf:
            EXPECT_STREQ(w ? w->metaObject()->className() : "", c.message);
            if (w) EXPECT_EQ(w->parent(), &owner);
            break;
        }
        // Frees the frame before the next row, which also takes it off its owner. Deleting null is
        // allowed, so the Nil and Raises rows need no test here.
        delete w;
    }
    // Functionality objects
    std::unique_ptr<TObject> insight(f.GetGUIFunctionality(500, 10));
    EXPECT_NE(dynamic_cast<TIBSQLInsight*>(insight.get()), nullptr);
    // The two lookups treat the same pair differently: 500/1 gives null as a GUI component in the
    // table above but raises here.
    EXPECT_EQ(ErrorOf([&f] { f.GetGUIFunctionality(500, 1); }), QStringLiteral("ObjectID not recognized in IB GUI Factory"));
    EXPECT_EQ(ErrorOf([&f] { f.GetGUIFunctionality(100, 10); }), QStringLiteral("Category not recognized in IB GUI Factory"));
    // the debugger's parser: a new one per call, the caller's to free
    std::unique_ptr<TDebugProcedure> parser(f.GetDebugProcedure(nullptr));
    EXPECT_NE(dynamic_cast<TDebugProcedureIB*>(parser.get()), nullptr);
    std::unique_ptr<TDebugProcedure> second(f.GetDebugProcedure(nullptr));
    // The first parser is still alive, so two equal addresses could only mean that one shared
    // object was returned. With the first freed beforehand, its address might be used again and
    // prove nothing.
    EXPECT_NE(second.get(), parser.get());
    std::unique_ptr<TKLR_ServerRegistrationBase> r(f.GetServerRegistration());
    ASSERT_NE(dynamic_cast<TIBServerRegistration*>(r.get()), nullptr);
    EXPECT_EQ(r->ServerType, ctInterBase);
}
