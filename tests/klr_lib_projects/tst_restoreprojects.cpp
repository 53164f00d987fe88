// Restore projects: the file, its older form, passwords, lookups and the gbak switches.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>

#include "KlrTestSupport.h"
#include "ProjectTestSupport.h"
#include "tvXMLParser.h"
#include "uMangle.h"
#include "uRestoreProject.h"

using projtest::Environment;
using projtest::ReadAll;
using projtest::WriteAll;

namespace {

// Opens a file in the current form. It is compared with the start of a saved file, and also used
// to build a declared file by hand.
const QByteArray kRestoreDecl = QByteArray(TtvXMLFile::Declaration) + "\r\n";

// Returns a project allocated with new. These tests hand it straight to AddProject and do not
// delete it themselves. It already has one backup file, so a test that adds an empty name still
// expects a count of one.
TRestoreProject* NewRestore(const QString& name, const QString& serverID, TKLR_ConnectionType type = ctFirebird) {
    auto* p = new TRestoreProject;
    p->SetProjectName(name);
    p->SetServerID(serverID);
    p->SetConnectionType(type);
    p->SetDatabase(QStringLiteral("/srv/db/restored.fdb"));
    p->SetUsername(QStringLiteral("SYSDBA"));
    // The text must not occur anywhere else in the project, because a test searches the saved file
    // for it to show that the password stays out.
    p->SetPassword(QStringLiteral("r3st0re"));
    p->AddFile(QStringLiteral("/backup/emp.fbk"));
    return p;
}

}  // namespace

TEST(RestoreProjects, CurrentFormRoundTripWithoutPasswords) {
    Environment env;
    klrtest::TempDir dir;
    {
        // This manager lives in an inner scope and a second one reads the same folder afterwards.
        // The values checked at the end therefore come from the file and the secret store, not
        // from objects still in memory.
        TRestoreProjectManager m(dir.Path());
        TRestoreProject* p = NewRestore(QStringLiteral("Back"), QStringLiteral("{S}"));
        p->SetOverWrite(true);
        p->SetCreateShadowFiles(false);
        p->SetPageSize(QStringLiteral("8192"));
        p->SetProtocol(cProtocolTCPIP);
        p->AddFile(QString());
        // Three shapes of database file: with numbers, without a name, and with a name but empty
        // numbers. After reading back, r1 is at index 0 and r2 at index 1, as the nameless one
        // leaves no gap.
        p->AddDBFile(QStringLiteral("/srv/db/r1.fdb"), QStringLiteral("1"), QStringLiteral("5000"));
        p->AddDBFile(QString(), QString(), QString());
        p->AddDBFile(QStringLiteral("/srv/db/r2.fdb"), QString(), QString());
        m.AddProject(p);
        m.Save();
    }
    const QByteArray text = ReadAll(dir.File(TRestoreProjectManager::cFileName));
    EXPECT_TRUE(text.startsWith(kRestoreDecl));
    // The whole start tag is compared as one string, so the order, spelling and case of the
    // attributes count as part of the format. The password attribute is still written, but empty.
    EXPECT_TRUE(text.contains(
        "<RESTOREPROJECT name=\"Back\" overwrite=\"True\" commit_per_table=\"False\" create_shadows=\"False\" "
        "deactivate_indices=\"False\" restore_validity_checks=\"True\" use_all_space=\"False\" page_size=\"8192\" "
        "SERVERID=\"{S}\" servertype=\"4\" protocol=\"tcpip\" username=\"SYSDBA\" password=\"\" "
        "database=\"/srv/db/restored.fdb\">"))
        << text.constData();
    EXPECT_TRUE(text.contains("<DBFILE name=\"/srv/db/r1.fdb\" start_at_page=\"1\" length_in_pages=\"5000\">"));
    EXPECT_FALSE(text.contains("r3st0re"));
    // The blank after the tag name matters: without it the search would also count a longer tag
    // such as BACKUPFILES.
    EXPECT_EQ(text.count("<BACKUPFILE "), 1) << "empty backup file names are not written";
    EXPECT_EQ(text.count("<DBFILE "), 2) << "database files without a name are not written";

    TRestoreProjectManager m(dir.Path());
    ASSERT_EQ(m.GetProjectCount(), 1);
    TRestoreProject* p = m.GetRestoreProject(0);
    EXPECT_TRUE(p->OverWrite());
    EXPECT_FALSE(p->CreateShadowFiles());
    // The test never sets this value. It is true in a new project, was written as
    // restore_validity_checks="True", and comes back from there.
    EXPECT_TRUE(p->ValidityConditions());
    EXPECT_EQ(p->PageSize(), QStringLiteral("8192"));
    EXPECT_EQ(p->Protocol(), cProtocolTCPIP);
    // The file holds an empty password, so this value can only have come from the secret store in
    // env, which must outlive both managers.
    EXPECT_EQ(p->Password(), QStringLiteral("r3st0re"));
    EXPECT_EQ(p->BackupFiles(), QStringList{QStringLiteral("/backup/emp.fbk")});
    ASSERT_EQ(p->GetDBFileCount(), 2);
    EXPECT_EQ(p->GetDBFile(0)->LengthInPages(), 5000);
    // An empty length text is accepted and reads as 0, unlike a text that is not a number.
    EXPECT_EQ(p->GetDBFile(1)->LengthInPages(), 0);
}

TEST(RestoreProjects, MissingAttributesAndOlderForm) {
    // Registers {H} as the Firebird server on dbhost. The older file names just the host and
    // servertype 4, and the manager needs this entry to turn them into a server ID.
    Environment env({{QStringLiteral("{H}"), {QStringLiteral("dbhost"), ctFirebird}}});
    klrtest::TempDir dir;
    // an older file: no declaration, the host instead of a server ID, a scrambled password
    QByteArray scrambled = MangleString("oldpw");
    // The scrambled bytes are pasted into an attribute without escaping. A quote, ampersand or
    // line break among them would change how the file is parsed, and the test would then fail for
    // the wrong reason.
    ASSERT_FALSE(scrambled.contains('"') || scrambled.contains('\n') || scrambled.contains('\r') || scrambled.contains('&'));
    // Three elements stand side by side with no common root. The first is complete, the second has
    // no name and the third has nothing but a name. The nameless one becomes a read error and the
    // other two load, giving two projects and one error.
    WriteAll(dir.File(TRestoreProjectManager::cLegacyFileName),
             "<restoreproject name=\"Old\" servertype=\"4\" server=\"dbhost\" database=\"/db/x.fdb\" password=\"" +
                 scrambled +
                 "\">\r\n"
                 "<backupfiles>\r\n<backupfile name=\"/b/x.fbk\">\r\n</backupfile>\r\n</backupfiles>\r\n"
                 "</restoreproject>\r\n"
                 "<restoreproject servertype=\"4\" server=\"dbhost\">\r\n</restoreproject>\r\n"
                 "<restoreproject name=\"Bare\">\r\n</restoreproject>\r\n");
    TRestoreProjectManager m(dir.Path());
    ASSERT_EQ(m.GetProjectCount(), 2);
    ASSERT_EQ(m.ReadErrors().size(), 1);
    EXPECT_TRUE(m.ReadErrors()[0].contains(QStringLiteral("Restore project has no name.")));
    TRestoreProject* old = m.GetRestoreProject(0);
    EXPECT_EQ(old->ServerID(), QStringLiteral("{H}"));
    EXPECT_EQ(old->Password(), QStringLiteral("oldpw"));
    EXPECT_EQ(old->BackupFiles(), QStringList{QStringLiteral("/b/x.fbk")});
    TRestoreProject* bare = m.GetRestoreProject(1);
    EXPECT_FALSE(bare->CreateShadowFiles()) << "a missing create_shadows reads as false";
    EXPECT_FALSE(bare->ValidityConditions());
    EXPECT_EQ(bare->PageSize(), QString()) << "no page size: the backup's own";
    EXPECT_EQ(bare->ConnectionType(), ctODBC) << "servertype 0 when missing";
    EXPECT_EQ(bare->Protocol(), cProtocolLocal);
    EXPECT_TRUE(bare->ServerID().isEmpty());

    // Contrast with the project read above: a missing attribute reads as false, while the
    // constructor starts with true. A loader that left constructor values alone when an attribute
    // is absent would break the older files.
    TRestoreProject fresh;
    EXPECT_TRUE(fresh.CreateShadowFiles()) << "a new project starts with shadow files";
    EXPECT_TRUE(fresh.ValidityConditions());

    // The projects came from the older file, but Save writes the current one. The pointer in old
    // is used again below, so Save must keep the loaded objects alive.
    m.Save();
    const QByteArray text = ReadAll(dir.File(TRestoreProjectManager::cFileName));
    EXPECT_FALSE(text.contains(scrambled));
    EXPECT_FALSE(text.contains("Bare")) << "no server ID, not written";
    EXPECT_EQ(env.Secrets->Read(TRestoreProjectManager::SecretKey(*old)).Secret, QStringLiteral("oldpw"));

    // two roots in a declared file
    klrtest::TempDir other;
    // The older file above may have several top-level elements because it has no declaration. With
    // the declaration in front, a second root is an error.
    const QByteArray twoRoots = kRestoreDecl + "<RESTOREPROJECTS>\r\n</RESTOREPROJECTS>\r\n<X>\r\n</X>\r\n";
    WriteAll(other.File(TRestoreProjectManager::cFileName), twoRoots);
    TRestoreProjectManager bad(other.Path());
    // The constructor does not throw, but asking for the count does: the file is read on first
    // use.
    EXPECT_THROW(bad.GetProjectCount(), Exception);
    // After a failed read, Save must refuse too. Otherwise it would replace a file it could not
    // understand with an empty list; the next check compares the bytes to prove the file is
    // untouched.
    EXPECT_THROW(bad.Save(), EProjectFileError);
    EXPECT_EQ(ReadAll(other.File(TRestoreProjectManager::cFileName)), twoRoots);
}

TEST(RestoreProjects, IndexOfProjectIgnoresTheConnectionType) {
    Environment env;
    klrtest::TempDir dir;
    TRestoreProjectManager m(dir.Path());
    m.AddProject(NewRestore(QStringLiteral("R"), QStringLiteral("{S}"), ctFirebird));
    // Differs from the first project in the case of its name and server ID and in its connection
    // type. Both match the same lookup by ID and name.
    m.AddProject(NewRestore(QStringLiteral("r"), QStringLiteral("{s}"), ctInterBase));
    // The project added second is the one found, although the first matches the search text
    // exactly.
    EXPECT_EQ(m.IndexOfProject(QStringLiteral("{S}"), QStringLiteral("R")), 1);
    EXPECT_EQ(m.ProjectsByServerID(QStringLiteral("{S}"), ctFirebird).size(), 1u);
    // This lookup does use the type, and it ignores the case of the ID: {S} with InterBase removes
    // the project stored under {s} and leaves the Firebird one.
    m.DeleteProjectsByServerID(QStringLiteral("{S}"), ctInterBase);
    ASSERT_EQ(m.GetProjectCount(), 1);
    EXPECT_EQ(m.GetRestoreProject(0)->ConnectionType(), ctFirebird);
}

TEST(RestoreProjects, GBAKSwitches) {
    Environment env;
    // a new project with one backup file and no database files
    TRestoreProject p;
    p.AddFile(QStringLiteral("/backup/emp.fbk"));
    p.SetDatabase(QStringLiteral("/srv/db/emp.fdb"));
    EXPECT_EQ(p.GetGBAKSwitches(), QStringLiteral("-c -v /backup/emp.fbk /srv/db/emp.fdb"))
        << "a new project keeps the backup's page size: no -p";

    struct Case {
        TKLR_ConnectionType type;
        const char* first;
    } overwrite[] = {{ctInterBase, "-r"}, {ctFirebird, "-rep"}};
    // Overwriting replaces -c as the first argument, and the spelling of the switch depends on the
    // connection type.
    for (const Case& c : overwrite) {
        TRestoreProject r;
        r.SetConnectionType(c.type);
        r.SetOverWrite(true);
        r.AddFile(QStringLiteral("a.fbk"));
        r.SetDatabase(QStringLiteral("a.fdb"));
        EXPECT_EQ(r.GetGBAKArgumentList().first(), QLatin1String(c.first));
    }

    // Continues with the same p, so the backup file and database set at the top are still there
    // and come first in their groups below.
    p.SetPageSize(QString());
    p.SetCreateShadowFiles(false);
    p.SetValidityConditions(false);
    p.SetUseAllSpace(true);
    p.SetVerboseOutput(voNone);
    p.SetCommitAfterEachTable(true);
    p.SetDeactivateIndices(true);
    // The blank shows the difference between the two results: the switch string quotes such a
    // value, while the argument list holds it bare because each argument is its own entry.
    p.SetUsername(QStringLiteral("SYS DBA"));
    p.SetPassword(QStringLiteral("secret"));
    p.AddFile(QStringLiteral("/backup/emp 2.fbk"));
    // The page counts stand after emp.fdb and emp2.fdb in the result. The last file has no count
    // behind it, so the 2000 given for emp3 appears in neither form.
    p.AddDBFile(QStringLiteral("/srv/db/emp2.fdb"), QString(), QStringLiteral("1000"));
    p.AddDBFile(QStringLiteral("/srv/db/emp3.fdb"), QString(), QStringLiteral("2000"));
    // The password is masked here with eight asterisks, although "secret" has six letters, so the
    // mask does not reveal the length. The argument list below carries the real password and must
    // not be shown or logged in its place.
    EXPECT_EQ(p.GetGBAKSwitches(), QStringLiteral("-c -k -n -use_ -o -i -user 'SYS DBA' -pas ******** /backup/emp.fbk "
                                                  "'/backup/emp 2.fbk' /srv/db/emp.fdb 1000 /srv/db/emp2.fdb 1000 "
                                                  "/srv/db/emp3.fdb"));
    EXPECT_EQ(p.GetGBAKArgumentList(),
              (QStringList{"-c", "-k", "-n", "-use_", "-o", "-i", "-user", "SYS DBA", "-pas", "secret", "/backup/emp.fbk",
                           "/backup/emp 2.fbk", "/srv/db/emp.fdb", "1000", "/srv/db/emp2.fdb", "1000", "/srv/db/emp3.fdb"}));
    // The numbers are converted when the file is added, so a bad text fails here and not when the
    // switches are built.
    EXPECT_THROW(p.AddDBFile(QStringLiteral("x"), QStringLiteral("one"), QString()), EConvertError);
}

TEST(RestoreProjects, AssignBackupProjectAndCopies) {
    Environment env({{QStringLiteral("{S}"), {QStringLiteral("dbhost"), ctFirebird}}});
    TFbBackupProject b;
    b.SetServerID(QStringLiteral("{S}"));
    b.SetDatabase(QStringLiteral("/db/e.fdb"));
    b.SetUsername(QStringLiteral("u"));
    b.SetPassword(QStringLiteral("p"));
    b.SetProtocol(cProtocolTCPIP);
    b.SetVerboseOutput(voFile);
    b.SetConnectionType(ctFirebird);
    b.AddFile(QStringLiteral("/b/1.fbk"), QStringLiteral("1M"));
    b.AddFile(QStringLiteral("/b/2.fbk"), QString());
    TRestoreProject r;
    // Set before the assignment, and to a type other than the backup's, so that taking over the
    // type would show.
    r.SetConnectionType(ctInterBase);
    // This name must be gone afterwards: the backup's files replace the list instead of being
    // appended. Their sizes, such as 1M, are dropped.
    r.AddFile(QStringLiteral("/old.fbk"));
    r.AssignBackupProject(b);
    // No host was set on the backup project; it is looked up from server ID {S} in env.
    EXPECT_EQ(r.Hostname(), QStringLiteral("dbhost"));
    EXPECT_EQ(r.ServerID(), QStringLiteral("{S}"));
    EXPECT_EQ(r.Database(), QStringLiteral("/db/e.fdb"));
    EXPECT_EQ(r.Password(), QStringLiteral("p"));
    EXPECT_EQ(r.Protocol(), cProtocolTCPIP);
    EXPECT_EQ(r.VerboseOutput(), voFile);
    EXPECT_EQ(r.ConnectionType(), ctInterBase) << "the connection type is not taken";
    EXPECT_EQ(r.BackupFiles(), (QStringList{QStringLiteral("/b/1.fbk"), QStringLiteral("/b/2.fbk")}));

    r.SetProjectName(QStringLiteral("R"));
    r.AddDBFile(QStringLiteral("/db/2.fdb"), QStringLiteral("10"), QStringLiteral("20"));
    // The copy constructor takes the project name along, while Assign below leaves the target's
    // name alone.
    TRestoreProject copy(r);
    EXPECT_EQ(copy.ProjectName(), QStringLiteral("R"));
    EXPECT_EQ(copy.GetGBAKArgumentList(), r.GetGBAKArgumentList());
    ASSERT_EQ(copy.GetDBFileCount(), 1);
    EXPECT_NE(copy.GetDBFile(0), r.GetDBFile(0)) << "the database files are copies";
    TRestoreProject named;
    named.SetProjectName(QStringLiteral("Mine"));
    named.Assign(r);
    EXPECT_EQ(named.ProjectName(), QStringLiteral("Mine")) << "a project keeps its own name";
    // The one database file came from r through Assign. Once it is deleted the list is empty, so
    // index 0 is out of range and deleting it throws.
    named.DeleteLastDBFile();
    EXPECT_EQ(named.GetDBFileCount(), 0);
    EXPECT_THROW(named.DeleteDBFile(0), EListError);
}

// Once the secret store holds the password, neither the file nor its ".bak" copy keeps the
// scrambled value of the previous file
TEST(RestoreProjects, TheBakCopyLosesTheScrambledPasswordOnceStored) {
    Environment env;
    klrtest::TempDir dir;
    const QByteArray scrambled = MangleString("oldpw");
    {
        TtvXMLFile old;
        TtvXMLNode* p = old.AddNode(QStringLiteral("restoreprojects"))->AddNode(QStringLiteral("restoreproject"));
        p->AddAttribute(QStringLiteral("name"), QStringLiteral("Old"));
        p->AddAttribute(QStringLiteral("SERVERID"), QStringLiteral("{S}"));
        p->AddAttribute(QStringLiteral("servertype"), QStringLiteral("4"));
        // Set as bytes because the scrambled value is not text and must reach the file unchanged
        // by any text conversion.
        p->AddAttribute(QStringLiteral("password"), QString())->SetAsBytes(scrambled);
        old.SaveToFile(dir.File(TRestoreProjectManager::cFileName));
    }
    TRestoreProjectManager m(dir.Path());
    ASSERT_EQ(m.GetProjectCount(), 1);
    EXPECT_EQ(m.GetRestoreProject(0)->Password(), QStringLiteral("oldpw"));
    m.Save();
    const QByteArray bak = ReadAll(dir.File(QStringLiteral("restores27.bak")));
    // Shows that the copy really holds the project, so the next check cannot pass merely because
    // the file is empty or absent.
    EXPECT_TRUE(bak.contains("name=\"Old\""));
    // In the file, bytes of 0x80 and above are stored as two-byte UTF-8 sequences: 0xE9 would
    // become C3 A9. The search text gets the same conversion, since searching for the raw bytes
    // could miss a value that is still there.
    EXPECT_FALSE(bak.contains(QString::fromLatin1(scrambled).toUtf8()));
    EXPECT_FALSE(ReadAll(dir.File(TRestoreProjectManager::cFileName)).contains(QString::fromLatin1(scrambled).toUtf8()));
    // The scrambled value is gone from both files, so the store must have the password or it would
    // be lost.
    EXPECT_EQ(env.Secrets->Read(TRestoreProjectManager::SecretKey(*m.GetRestoreProject(0))).Secret, QStringLiteral("oldpw"));
}
