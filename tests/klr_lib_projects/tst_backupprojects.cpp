// Backup projects: the file in its current and older forms, saving without losing anything,
// passwords in the secret store, sizes, lookups and the gbak switches.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "KRegistry.h"
#include "KlrTestSupport.h"
#include "ProjectTestSupport.h"
#include "tvXMLParser.h"
#include "uBackupProject.h"
#include "uKLR_GUI.h"
#include "uMangle.h"
#include "uRestoreProject.h"
#include "uServerProjectManager.h"

#include "KlrQStringPrint.h"

using projtest::Environment;
using projtest::ReadAll;
using projtest::WriteAll;

namespace {

// The bytes a saved file has to start with: the declaration and one CR LF. Tests that write a file
// by hand put it in front to mark the current form.
const QByteArray kDecl = QByteArray(TtvXMLFile::Declaration) + "\r\n";

// One temporary project folder with the paths a manager uses in it. Each test that takes a new
// Folder starts without any project file.
struct Folder {
    klrtest::TempDir dir;
    QString Path() const { return dir.Path(); }
    QString Current() const { return dir.File(TBackupProjectManager::cFileName); }
    QString Legacy() const { return dir.File(TBackupProjectManager::cLegacyFileName); }
    QString Bak() const { return dir.File(QStringLiteral("backups27.bak")); }
};

// The cast holds because ctFirebird makes a TFbBackupProject, which NewProjectsAndHostRule checks.
// The caller hands the result to AddProject. The first file has a size and the last has none, as
// gbak puts the remainder into the last file. The password is a text that tests can search for in
// the written files.
TFbBackupProject* NewFbProject(const QString& name, const QString& serverID) {
    auto* p = static_cast<TFbBackupProject*>(TBackupProjectManager::CreateNewBackupProject(ctFirebird));
    p->SetProjectName(name);
    p->SetServerID(serverID);
    p->SetDatabase(QStringLiteral("/srv/db/employee.fdb"));
    p->SetUsername(QStringLiteral("SYSDBA"));
    p->SetPassword(QStringLiteral("s3cret!"));
    p->AddFile(QStringLiteral("/backup/emp.fbk"), QStringLiteral("2M"));
    p->AddFile(QStringLiteral("/backup/emp2.fbk"), QString());
    return p;
}

// Notes the name at the moment of the call and keeps no pointer, since a deleted project may be
// gone when the events are compared.
class Listener : public IBackupProjectManagerListener {
public:
    QStringList Events;
    void ProjectAdded(TBackupProject* p) override { Events << QStringLiteral("added ") + p->ProjectName(); }
    void ProjectDeleted(TBackupProject* p) override { Events << QStringLiteral("deleted ") + p->ProjectName(); }
};

}  // namespace

TEST(BackupFile, SizeTexts) {
    // K stands for 1024 and M for 1048576 in either case, so "3m" is 3 * 1048576 = 3145728. Plain
    // digits are bytes, and a lone K or an empty text is 0. The last case has valid digits, but
    // times 1024 it is about 1.02e19, beyond the largest qint64 of about 9.22e18.
    struct Case {
        const char* text;
        qint64 size;
        bool fails;
    } cases[] = {
        {"2k", 2048, false},   {"2K", 2048, false}, {"1M", 1048576, false}, {"3m", 3145728, false},
        {"K", 0, false},       {"", 0, false},      {"512", 512, false},    {"1KM", 0, true},
        {"abc", 0, true},      {"1.5M", 0, true},   {"9999999999999999K", 0, true},
    };
    for (const Case& c : cases) {
        TBackupFile f;
        if (c.fails) {
            EXPECT_THROW(f.SetSizeStr(QLatin1String(c.text)), EConvertError) << c.text;
        } else {
            f.SetSizeStr(QLatin1String(c.text));
            EXPECT_EQ(f.Size(), c.size) << c.text;
        }
        // Also holds after the exception: a refused text stays readable, so it can be shown again
        // as it was typed.
        EXPECT_EQ(f.SizeStr(), QLatin1String(c.text)) << "the typed text is kept";
    }
}

TEST(BackupProjects, CurrentFormRoundTrip) {
    Environment env({{QStringLiteral("{S1}"), {QStringLiteral("dbhost"), ctFirebird}}});
    Folder folder;
    {
        // This manager lives in a block of its own, so that the checks further down work on what a
        // second one reads from disk and not on objects in memory.
        TBackupProjectManager m(folder.Path());
        EXPECT_EQ(m.GetProjectCount(), 0);
        TFbBackupProject* fb = NewFbProject(QStringLiteral("Nightly"), QStringLiteral("{S1}"));
        // The options are moved off the values that a new project shows in the GBAKSwitches test.
        // An attribute lost in writing or reading therefore cannot pass unnoticed as a default.
        fb->SetBackupFormat(bfNonTransportable);
        fb->SetGarbageCollection(false);
        fb->SetIgnoreChecksum(true);
        fb->SetIgnoreTransactionsInLimbo(true);
        fb->SetMetaDataOnly(true);
        fb->SetConvertToTables(true);
        fb->SetOldMetadataDesc(true);
        fb->SetProtocol(cProtocolTCPIP);
        m.AddProject(fb);
        auto* my = static_cast<TMySQLBackupProject*>(TBackupProjectManager::CreateNewBackupProject(ctMySQL));
        my->SetProjectName(QStringLiteral("Shop"));
        my->SetServerID(QStringLiteral("{S2}"));
        my->SetDatabase(QStringLiteral("shop"));
        my->SetBackupFolder(QStringLiteral("/var/backups"));
        // The name entered twice is kept once and the list comes back sorted: orders, Customers,
        // orders is read as Customers, orders.
        my->AddTable(QStringLiteral("orders"));
        my->AddTable(QStringLiteral("Customers"));
        my->AddTable(QStringLiteral("orders"));
        m.AddProject(my);
        // This project is accepted into the list, so three projects are in memory, but only two
        // reach the file.
        auto* unsaved = TBackupProjectManager::CreateNewBackupProject(ctInterBase);
        unsaved->SetProjectName(QStringLiteral("no server"));
        m.AddProject(unsaved);
        m.Save();
    }
    const QByteArray text = ReadAll(folder.Current());
    EXPECT_TRUE(text.startsWith(kDecl));
    // attributes in the file's order; Booleans as True and False
    EXPECT_TRUE(text.contains(
        "<BACKUPPROJECT name=\"Nightly\" SERVERID=\"{S1}\" from_servertype=\"4\" format=\"non-transportable\" "
        "convert_to_tables=\"True\" garbage_collection=\"False\" transactions_in_limbo=\"ignore\" checksums=\"ignore\" "
        "meta_data_only=\"True\" old_metadata_desc=\"True\" from_protocol=\"tcpip\" database=\"/srv/db/employee.fdb\" "
        "from_user=\"SYSDBA\" from_password=\"\" verbose_output=\"\">"))
        << text.constData();
    // The file holds the size as typed, 2M, and not the number of bytes; the number is worked out
    // again on reading.
    EXPECT_TRUE(text.contains("<FILE name=\"/backup/emp.fbk\" size=\"2M\">"));
    // {S2} has no registration in this test. For writing it is enough that the server ID is not
    // empty.
    EXPECT_TRUE(text.contains("<BACKUPPROJECT name=\"Shop\" SERVERID=\"{S2}\" from_servertype=\"7\" alltables=\"False\" "
                              "backup_folder=\"/var/backups\" database=\"shop\""));
    EXPECT_FALSE(text.contains("no server")) << "projects without a server ID are not written";

    TBackupProjectManager m(folder.Path());
    ASSERT_EQ(m.GetProjectCount(), 2);
    EXPECT_TRUE(m.ReadErrors().isEmpty());
    // A dynamic_cast shows that from_servertype="4" selected the right class; a static_cast would
    // hide a wrong one.
    auto* fb = dynamic_cast<TFbBackupProject*>(m.GetBackupProject(0));
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->ProjectName(), QStringLiteral("Nightly"));
    EXPECT_EQ(fb->ConnectionType(), ctFirebird);
    EXPECT_EQ(fb->BackupFormat(), bfNonTransportable);
    EXPECT_FALSE(fb->GarbageCollection());
    EXPECT_TRUE(fb->IgnoreChecksum() && fb->IgnoreTransactionsInLimbo() && fb->MetaDataOnly() && fb->ConvertToTables() &&
                fb->OldMetadataDesc());
    EXPECT_EQ(fb->Protocol(), cProtocolTCPIP);
    // The host is not among the attributes written above. It is looked up by {S1} each time the
    // environment of the test is asked for it.
    EXPECT_EQ(fb->Hostname(), QStringLiteral("dbhost")) << "taken from the registration";
    EXPECT_EQ(fb->Password(), QStringLiteral("s3cret!")) << "read back from the secret store";
    ASSERT_EQ(fb->GetFileCount(), 2);
    // 2M is 2 * 1048576 bytes.
    EXPECT_EQ(fb->GetFile(0)->Size(), 2097152);
    // Filling a project from the file must not mark it as changed.
    EXPECT_TRUE(fb->IsClean());
    auto* my = dynamic_cast<TMySQLBackupProject*>(m.GetBackupProject(1));
    ASSERT_TRUE(my);
    EXPECT_EQ(my->Tables(), (QStringList{QStringLiteral("Customers"), QStringLiteral("orders")}));
    EXPECT_EQ(my->BackupFolder(), QStringLiteral("/var/backups"));
    EXPECT_FALSE(my->AllTables());
}

TEST(BackupProjects, PasswordsGoToTheSecretStoreOnly) {
    Environment env;
    Folder folder;
    // an older file with the password scrambled
    {
        // Written node by node, because Save leaves from_password empty and so cannot produce such
        // a file.
        TtvXMLFile old;
        TtvXMLNode* root = old.AddNode(QStringLiteral("backupprojects"));
        TtvXMLNode* p = root->AddNode(QStringLiteral("backupproject"));
        p->AddAttribute(QStringLiteral("name"), QStringLiteral("Old"));
        p->AddAttribute(QStringLiteral("SERVERID"), QStringLiteral("{S1}"));
        p->AddAttribute(QStringLiteral("from_servertype"), QStringLiteral("2"));
        // SetAsBytes takes the scrambled bytes as they are; they are not readable text.
        p->AddAttribute(QStringLiteral("from_password"), QString())->SetAsBytes(MangleString("masterkey"));
        p->AddNode(QStringLiteral("files"));
        old.SaveToFile(folder.Current());
    }
    {
        TBackupProjectManager m(folder.Path());
        ASSERT_EQ(m.GetProjectCount(), 1);
        // Reading the older form gives back the plain password, before anything has been saved to
        // the store.
        EXPECT_EQ(m.GetBackupProject(0)->Password(), QStringLiteral("masterkey"));
        m.AddProject(NewFbProject(QStringLiteral("New"), QStringLiteral("{S1}")));
        m.Save();
    }
    // Both files are searched, because a password kept out of the new file could still be left in
    // its copy.
    for (const QString& file : {folder.Current(), folder.Bak()}) {
        const QByteArray text = ReadAll(file);
        EXPECT_FALSE(text.contains("s3cret!")) << qPrintable(file);
    }
    EXPECT_TRUE(ReadAll(folder.Current()).contains("from_password=\"\""));
    // The search uses the form the file would hold: each scrambled byte is one Latin-1 character
    // written in UTF-8, so a byte E9 would appear as C3 A9. A search for the raw bytes could miss
    // it.
    EXPECT_FALSE(ReadAll(folder.Current()).contains(QString::fromLatin1(MangleString("masterkey")).toUtf8()));
    // One entry for the password taken over from the older file and one for the new project.
    EXPECT_EQ(env.Secrets->Count(), 2);
    TBackupProjectManager m(folder.Path());
    ASSERT_EQ(m.GetProjectCount(), 2);
    // The file holds empty passwords by now, so both values can only come from the store.
    EXPECT_EQ(m.GetBackupProject(0)->Password(), QStringLiteral("masterkey"));
    EXPECT_EQ(m.GetBackupProject(1)->Password(), QStringLiteral("s3cret!"));

    // a deleted project's password leaves the store with the next save
    m.DeleteProject(m.GetBackupProject(0));
    // The entry is removed on saving and not already by DeleteProject, so the store follows what
    // the file says.
    m.Save();
    EXPECT_EQ(env.Secrets->Count(), 1);

    // without a keyring nothing is stored and the file still holds no password
    env.Secrets->SetAvailable(false);
    // After the deletion, index 0 is the project named New. Its changed password has nowhere to
    // go, and the file must not become the way out.
    m.GetBackupProject(0)->SetPassword(QStringLiteral("changed-pw"));
    m.Save();
    EXPECT_FALSE(ReadAll(folder.Current()).contains("changed-pw"));
}

TEST(BackupProjects, LegacyFormWithoutDeclarationAndHostLookup) {
    // The older form knows hosts and no server IDs, so the lookup by host and type needs one
    // registration for each project that is to be found.
    Environment env({{QStringLiteral("{FB}"), {QStringLiteral("dbhost"), ctFirebird}},
                     {QStringLiteral("{LOCAL}"), {cLocalServer, ctInterBase}}});
    Folder folder;
    // The older form has no declaration, several elements side by side at the top and from_server
    // in place of SERVERID. No current file exists in the folder, so the manager turns to this
    // one.
    WriteAll(folder.Legacy(),
             "<backupproject name=\"Remote\" from_servertype=\"4\" from_server=\"DBHOST\" from_protocol=\"tcpip\" "
             "format=\"transportable\" garbage_collection=\"True\" database=\"/db/a.fdb\" from_user=\"SYSDBA\">\r\n"
             "<files>\r\n<file name=\"/b/a.fbk\" size=\"1k\">\r\n</file>\r\n</files>\r\n"
             "</backupproject>\r\n"
             "<backupproject name=\"Local\" from_servertype=\"2\" database=\"/db/b.gdb\">\r\n"
             "</backupproject>\r\n"
             "<backupproject name=\"Unknown host\" from_servertype=\"4\" from_server=\"gone\">\r\n"
             "</backupproject>\r\n");
    TBackupProjectManager m(folder.Path());
    ASSERT_EQ(m.GetProjectCount(), 3);
    TBackupProject* remote = m.GetBackupProject(0);
    // DBHOST finds the registration of dbhost because the hosts are compared without regard to
    // case, and the type 4 has to match as well.
    EXPECT_EQ(remote->ServerID(), QStringLiteral("{FB}"));
    // The spelling of the file stays; the registration supplies the ID but does not replace the
    // host name.
    EXPECT_EQ(remote->Hostname(), QStringLiteral("DBHOST"));
    EXPECT_EQ(remote->Protocol(), cProtocolTCPIP) << "from_protocol is read after the protocol was reset";
    EXPECT_EQ(static_cast<TIBBackupProject*>(remote)->GetFile(0)->Size(), 1024);
    EXPECT_TRUE(static_cast<TIBBackupProject*>(remote)->GarbageCollection());
    TBackupProject* local = m.GetBackupProject(1);
    EXPECT_EQ(local->ServerID(), QStringLiteral("{LOCAL}")) << "no from_server stands for the local server";
    EXPECT_EQ(local->Hostname(), cLocalServer);
    EXPECT_EQ(local->Protocol(), cProtocolLocal);
    EXPECT_EQ(static_cast<TIBBackupProject*>(local)->BackupFormat(), bfNonTransportable) << "no format attribute";
    EXPECT_FALSE(static_cast<TIBBackupProject*>(local)->GarbageCollection()) << "a missing Boolean is false";
    // A host without a registration does not cost the project its place in the list. It is kept
    // with an empty ID, so three are counted here.
    EXPECT_TRUE(m.GetBackupProject(2)->ServerID().isEmpty());

    // the next save writes the current form; the project without a registration is dropped
    m.Save();
    // The older file stays where it is. From now on the current file is preferred: the next
    // manager finds two projects, where the older file would give three.
    EXPECT_TRUE(QFileInfo::exists(folder.Legacy()));
    TBackupProjectManager again(folder.Path());
    ASSERT_EQ(again.GetProjectCount(), 2);
    EXPECT_EQ(again.GetBackupProject(0)->ProjectName(), QStringLiteral("Remote"));
    EXPECT_EQ(again.GetBackupProject(1)->ProjectName(), QStringLiteral("Local"));
}

TEST(BackupProjects, BadElementIsSkippedAndTheRestKept) {
    Environment env;
    Folder folder;
    // Six elements, of which the first and the last are good. The four between them lack a type,
    // lack a name, have a type that is not supported and have a size that cannot be converted.
    WriteAll(folder.Current(), kDecl +
                                   "<BACKUPPROJECTS>\r\n"
                                   "<BACKUPPROJECT name=\"First\" SERVERID=\"{S}\" from_servertype=\"4\">\r\n</BACKUPPROJECT>\r\n"
                                   "<BACKUPPROJECT name=\"No type\" SERVERID=\"{S}\">\r\n</BACKUPPROJECT>\r\n"
                                   "<BACKUPPROJECT SERVERID=\"{S}\" from_servertype=\"4\">\r\n</BACKUPPROJECT>\r\n"
                                   "<BACKUPPROJECT name=\"Odd type\" SERVERID=\"{S}\" from_servertype=\"5\">\r\n</BACKUPPROJECT>\r\n"
                                   "<BACKUPPROJECT name=\"Bad size\" SERVERID=\"{S}\" from_servertype=\"4\">\r\n"
                                   "<FILES>\r\n<FILE name=\"x\" size=\"1KM\">\r\n</FILE>\r\n</FILES>\r\n</BACKUPPROJECT>\r\n"
                                   "<BACKUPPROJECT name=\"Last\" SERVERID=\"{S}\" from_servertype=\"2\">\r\n</BACKUPPROJECT>\r\n"
                                   "</BACKUPPROJECTS>\r\n");
    TBackupProjectManager m(folder.Path());
    ASSERT_EQ(m.GetProjectCount(), 2);
    EXPECT_EQ(m.GetBackupProject(0)->ProjectName(), QStringLiteral("First"));
    EXPECT_EQ(m.GetBackupProject(1)->ProjectName(), QStringLiteral("Last"));
    // One entry for each skipped element in the order of the file, so the index tells which
    // element is meant.
    ASSERT_EQ(m.ReadErrors().size(), 4);
    EXPECT_TRUE(m.ReadErrors()[0].contains(QStringLiteral("No server type available for backup project - internal error.")));
    EXPECT_TRUE(m.ReadErrors()[1].contains(QStringLiteral("Backup project has no name.")));
    EXPECT_TRUE(m.ReadErrors()[2].contains(QStringLiteral("Unsupported servertype for new backupproject.")));
    // The error in the size of one file drops the whole project, and the message names it. Nothing
    // half read stays in the list.
    EXPECT_TRUE(m.ReadErrors()[3].contains(QStringLiteral("\"Bad size\"")));
    // Single bad elements are told through ReadErrors and do not make the file as a whole
    // unreadable.
    EXPECT_FALSE(m.FileUnreadable());
}

// A declared file without its one element of projects (a declaration alone, what is left of a
// file cut after its first line, or two elements) raises the error that names the file and why,
// of the backup and of the restore projects alike, the older file too; nothing is written over it
TEST(BackupProjects, ADeclaredFileWithoutItsOneElementNamesItselfAndIsKept) {
    Environment env;
    const QByteArray declaration = QByteArray(TtvXMLFile::Declaration);
    // Each case picks the manager, the file name and the content; reason is the end of the
    // expected message. The older file appears here with a declaration, and then the rule of one
    // top element holds for it too, unlike the form without one, which may have several.
    const struct {
        const char* what;
        bool restore;
        bool legacy;
        QByteArray text;
        const char* reason;  // after the file's name
    } cases[] = {
        {"declaration alone", false, false, declaration, "has no backupprojects element and is left unchanged."},
        {"declaration and line end", false, false, kDecl, "has no backupprojects element and is left unchanged."},
        {"declaration alone, older file", false, true, kDecl + "\r\n", "has no backupprojects element and is left unchanged."},
        {"declaration alone, restore projects", true, false, kDecl, "has no restoreprojects element and is left unchanged."},
        {"two elements", false, false, kDecl + "<BACKUPPROJECTS>\r\n</BACKUPPROJECTS>\r\n<OTHER>\r\n</OTHER>\r\n",
         "has 2 elements at its top where one backupprojects element belongs and is left unchanged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the count of files at the end is not disturbed by
        // the case before.
        klrtest::TempDir dir;
        const QString file = dir.File(c.restore ? (c.legacy ? TRestoreProjectManager::cLegacyFileName : TRestoreProjectManager::cFileName)
                                                : (c.legacy ? TBackupProjectManager::cLegacyFileName : TBackupProjectManager::cFileName));
        WriteAll(file, c.text);
        const QString expected = QStringLiteral("The file \"%1\" ").arg(file) + QLatin1String(c.reason);
        // A generic lambda, because the two managers are different types whose methods have the
        // same names. The project passed in goes to the manager through AddProject.
        const auto check = [&](auto& m, auto* project) {
            try {
                m.GetProjectCount();
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), expected);
            }
            EXPECT_TRUE(m.FileUnreadable());
            EXPECT_EQ(m.FileError(), expected);
            // The first call threw; the same call now answers 0. The error stays available through
            // FileUnreadable and FileError.
            EXPECT_EQ(m.GetProjectCount(), 0);
            // Adding still works in memory, which gives Save something to write and makes its
            // refusal count.
            m.AddProject(project);
            try {
                m.Save();
                ADD_FAILURE() << "saved over the file";
            } catch (const EProjectFileError& e) {
                // Save puts words of its own in front, so the error of the reading is compared
                // with the end of the message.
                EXPECT_TRUE(e.Message().endsWith(expected)) << e.Message().toStdString();
            }
        };
        if (c.restore) {
            TRestoreProjectManager m(dir.Path());
            auto* p = new TRestoreProject;
            p->SetProjectName(QStringLiteral("New"));
            p->SetServerID(QStringLiteral("{S}"));
            check(m, p);
        } else {
            TBackupProjectManager m(dir.Path());
            check(m, NewFbProject(QStringLiteral("New"), QStringLiteral("{S}")));
        }
        EXPECT_EQ(ReadAll(file), c.text);
        // Rules out a .bak as well, and for the older file name an empty current file beside it.
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()}) << "no other file is made";
    }
}

TEST(BackupProjects, AnUnreadableFileIsNeverReplaced) {
    Environment env;
    struct Case {
        const char* what;
        bool legacy;
    } cases[] = {{"current file malformed", false}, {"older file malformed, no current one", true}};
    for (const Case& c : cases) {
        Folder folder;
        const QString file = c.legacy ? folder.Legacy() : folder.Current();
        // The quote after the name is never closed and no element ends, so the text cannot be read
        // as XML.
        const QByteArray original = kDecl + "<BACKUPPROJECTS>\r\n<BACKUPPROJECT name=\"x\r\n";
        WriteAll(file, original);
        TBackupProjectManager m(folder.Path());
        // FileUnreadable is asked first here and answers without an exception; the count after it
        // is 0.
        EXPECT_TRUE(m.FileUnreadable()) << c.what;
        EXPECT_FALSE(m.FileError().isEmpty());
        EXPECT_EQ(m.GetProjectCount(), 0);
        m.AddProject(NewFbProject(QStringLiteral("New"), QStringLiteral("{S}")));
        EXPECT_THROW(m.Save(), EProjectFileError) << c.what;
        EXPECT_EQ(ReadAll(file), original) << c.what;
        // On a normal first start an empty current file is made. Beside an unreadable older file
        // it would be preferred at the next start and the older projects would no longer be seen.
        EXPECT_EQ(QFileInfo::exists(folder.Current()), !c.legacy) << "no empty file is made beside an unreadable one";
    }
}

TEST(BackupProjects, FirstStartAndOlderFileAlone) {
    Environment env;
    {
        klrtest::TempDir dir;
        const QString em = dir.File(QStringLiteral("EM"));
        // The folder EM does not exist yet; the constructor makes it together with an empty
        // project file.
        TBackupProjectManager m(em);
        EXPECT_TRUE(QFileInfo(em).isDir());
        EXPECT_TRUE(QFileInfo::exists(em + QStringLiteral("/backups27.klr")));
        EXPECT_EQ(QFileInfo(em + QStringLiteral("/backups27.klr")).size(), 0);
        EXPECT_EQ(m.GetProjectCount(), 0);
        // A file of 0 bytes counts as a list without projects. A declaration alone, by contrast,
        // is an error.
        EXPECT_FALSE(m.FileUnreadable());
    }
    {
        // the program's manager lives below the user's data folder
        klrtest::TempDir home(true);
        // The program's manager is made on first use, so the temporary home has to be in place
        // before this call.
        EXPECT_EQ(BackupProjectManager().GetProjectCount(), 0);
        EXPECT_TRUE(QFileInfo::exists(home.Path() + QStringLiteral("/data/EM/backups27.klr")));
        // Freed while the temporary home still exists, so that no later test gets a manager for a
        // folder that is gone.
        FreeBackupProjectManager();
    }
}

TEST(BackupProjects, TwoSavesKeepTheFirstAsBak) {
    Environment env;
    Folder folder;
    TBackupProjectManager m(folder.Path());
    m.AddProject(NewFbProject(QStringLiteral("One"), QStringLiteral("{S}")));
    m.Save();
    const QByteArray first = ReadAll(folder.Current());
    // The first save already makes a copy, here of the file with 0 bytes.
    EXPECT_EQ(ReadAll(folder.Bak()), QByteArray()) << "the empty file of the first start";
    m.AddProject(NewFbProject(QStringLiteral("Two"), QStringLiteral("{S}")));
    m.Save();
    // Compared byte for byte: the copy is what the save before had written.
    EXPECT_EQ(ReadAll(folder.Bak()), first);
    EXPECT_TRUE(ReadAll(folder.Current()).contains("Two"));
    // Nothing has changed since the last save, and still the copy moves on: it held One alone and
    // now holds One and Two.
    m.Save();
    EXPECT_TRUE(ReadAll(folder.Bak()).contains("Two")) << "one .bak only, of the save before";
    // The current file and its copy are all that is left; a save leaves no temporary file behind.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).size(), 2) << QDir(folder.Path()).entryList().join(u' ').toStdString();
}

TEST(BackupProjects, ASaveThatCannotWriteLeavesTheFile) {
    Environment env;
    Folder folder;
    TBackupProjectManager m(folder.Path());
    m.AddProject(NewFbProject(QStringLiteral("One"), QStringLiteral("{S}")));
    m.Save();
    const QByteArray saved = ReadAll(folder.Current());
    // a folder in the place of the .bak makes the save fail before the file is touched
    ASSERT_TRUE(QFile::remove(folder.Bak()));
    // The .bak of the first save had to be removed before, since a folder cannot be made where a
    // file of that name exists.
    ASSERT_TRUE(QDir().mkpath(folder.Bak()));
    m.AddProject(NewFbProject(QStringLiteral("Two"), QStringLiteral("{S}")));
    EXPECT_THROW(m.Save(), EProjectFileError);
    // The copy is made before the current file is replaced. When the copy fails, the last good
    // state is still complete on disk.
    EXPECT_EQ(ReadAll(folder.Current()), saved);
}

TEST(BackupProjects, IndexOfProjectLookupsAndListeners) {
    Environment env({{QStringLiteral("{S}"), {QStringLiteral("dbhost"), ctFirebird}}});
    Folder folder;
    TBackupProjectManager m(folder.Path());
    Listener listener;
    m.RegisterListener(&listener);
    // The first and the third project differ in the case of name and ID only, which makes both
    // match the lookup below.
    m.AddProject(NewFbProject(QStringLiteral("Same"), QStringLiteral("{S}")));
    m.AddProject(NewFbProject(QStringLiteral("Other"), QStringLiteral("{S}")));
    m.AddProject(NewFbProject(QStringLiteral("same"), QStringLiteral("{s}")));
    EXPECT_EQ(m.IndexOfProject(QStringLiteral("SAME"), QStringLiteral("{S}"), ctFirebird), 2) << "the later match wins";
    // Name and ID are not enough, the type has to match too; without a match the answer is -1.
    EXPECT_EQ(m.IndexOfProject(QStringLiteral("Same"), QStringLiteral("{S}"), ctInterBase), -1);
    EXPECT_EQ(m.IndexOfProject(QStringLiteral("None"), QStringLiteral("{S}"), ctFirebird), -1);
    EXPECT_EQ(m.ProjectsByServerID(QStringLiteral("{s}"), ctFirebird).size(), 3u);
    EXPECT_EQ(m.ProjectsByServerID(QStringLiteral("{S}"), ctMySQL).size(), 0u);
    // An empty ID is refused by an assertion and does not return the projects that have no server
    // yet.
    EXPECT_THROW(m.ProjectsByServerID(QString(), ctFirebird), EAssertionFailed);
    // The projects hold no host of their own; it comes from the registration and is compared
    // without regard to case.
    EXPECT_EQ(m.ProjectsByServerHostname(QStringLiteral("DBHOST"), ctFirebird).size(), 3u);

    // a copy edited and handed back changes the stored project
    std::unique_ptr<TServiceProject> copy(m.GetBackupProject(1)->Clone());
    // Clone returns the base type. The cast holds because the project at index 1 was made by
    // NewFbProject.
    auto* edited = static_cast<TFbBackupProject*>(copy.get());
    edited->SetMetaDataOnly(true);
    edited->ClearFiles();
    // The stored project is found although the copy is another object. Its values are taken over,
    // and the copy still belongs to the unique_ptr.
    m.ModifyProject(edited);
    EXPECT_TRUE(static_cast<TFbBackupProject*>(m.GetBackupProject(1))->MetaDataOnly());
    EXPECT_EQ(static_cast<TFbBackupProject*>(m.GetBackupProject(1))->GetFileCount(), 0);

    // The copy again only says which project is meant. The stored one is removed, and edited stays
    // valid until the end of the test.
    m.DeleteProject(edited);
    EXPECT_EQ(m.GetProjectCount(), 2);
    // The events below show that the projects go from the end of the list to its start: same at
    // index 1 is reported before Same at index 0.
    m.DeleteProjectsByServerID(QStringLiteral("{S}"), ctFirebird);
    EXPECT_EQ(m.GetProjectCount(), 0);
    // the first project built the list, so it was added without notice
    EXPECT_EQ(listener.Events, (QStringList{QStringLiteral("added Other"),
                                            QStringLiteral("added same"), QStringLiteral("deleted Other"),
                                            QStringLiteral("deleted same"), QStringLiteral("deleted Same")}));
    EXPECT_FALSE(ReadAll(folder.Current()).contains("Same")) << "deleting by server ID saves";
    m.UnRegisterListener(&listener);
    m.AddProject(NewFbProject(QStringLiteral("Quiet"), QStringLiteral("{S}")));
    // Five events were noted before the listener left, so the added project Quiet must not make a
    // sixth.
    EXPECT_EQ(listener.Events.size(), 5);
}

TEST(BackupProjects, AddingBeforeTheListIsBuiltDoesNotNotify) {
    Environment env;
    Folder folder;
    TBackupProjectManager m(folder.Path());
    Listener listener;
    m.RegisterListener(&listener);
    m.AddProject(NewFbProject(QStringLiteral("First"), QStringLiteral("{S}")));
    EXPECT_TRUE(listener.Events.isEmpty());
    // The first call has built the list, and from then on additions are reported.
    m.AddProject(NewFbProject(QStringLiteral("Second"), QStringLiteral("{S}")));
    EXPECT_EQ(listener.Events, QStringList{QStringLiteral("added Second")});
}

TEST(BackupProjects, NewProjectsAndHostRule) {
    Environment env({{QStringLiteral("{S}"), {QStringLiteral("dbhost"), ctInterBase}}});
    struct Case {
        TKLR_ConnectionType type;
        const char* className;
    } cases[] = {{ctInterBase, "TIBBackupProject"}, {ctFirebird, "TFbBackupProject"}, {ctMySQL, "TMySQLBackupProject"}};
    for (const Case& c : cases) {
        std::unique_ptr<TBackupProject> p(TBackupProjectManager::CreateNewBackupProject(c.type));
        EXPECT_EQ(p->ClassName(), QLatin1String(c.className));
        EXPECT_EQ(p->ConnectionType(), c.type);
        // Output to the screen is the default, which is why -v appears for a fresh project in the
        // GBAKSwitches test.
        EXPECT_EQ(p->VerboseOutput(), voScreen);
    }
    // The call is expected to throw before the delete gets a value. If a project were made after
    // all, the delete would free it and the test would fail without a leak.
    for (TKLR_ConnectionType t : {ctODBC, ctUndefined, ctADO, ctMSSQL, ctOracle})
        EXPECT_THROW(delete TBackupProjectManager::CreateNewBackupProject(t), Exception);

    TIBBackupProject p;
    // A project that cannot name its host raises an assertion instead of returning an empty text
    // that could be taken for the local server.
    EXPECT_THROW(p.Hostname(), EAssertionFailed) << "neither host nor server ID";
    p.SetServerID(QStringLiteral("{none}"));
    EXPECT_THROW(p.Hostname(), EAssertionFailed) << "an ID without a registration";
    p.SetServerID(QStringLiteral("{S}"));
    EXPECT_EQ(p.Hostname(), QStringLiteral("dbhost"));
    EXPECT_EQ(TServiceProject::ProtocolString(7), cLocalServer);
}

TEST(BackupProjects, GBAKSwitches) {
    Environment env;
    TIBBackupProject p;
    p.SetDatabase(QStringLiteral("/db/emp.gdb"));
    p.AddFile(QStringLiteral("/b/emp1.gbk"), QStringLiteral("1k"));
    // The only file is also the last one, and the last file gets no size, so the 1k set above does
    // not appear.
    EXPECT_EQ(p.GetGBAKSwitches(), QStringLiteral("-b -t -v /db/emp.gdb /b/emp1.gbk"));

    p.SetConvertToTables(true);
    p.SetGarbageCollection(false);
    p.SetIgnoreChecksum(true);
    p.SetIgnoreTransactionsInLimbo(true);
    p.SetMetaDataOnly(true);
    p.SetOldMetadataDesc(true);
    p.SetBackupFormat(bfNonTransportable);
    p.SetVerboseOutput(voNone);
    p.SetUsername(QStringLiteral("SYSDBA"));
    // Spaces, a quote and a semicolon show whether the password is passed on unchanged and whether
    // a shell could take it apart.
    p.SetPassword(QStringLiteral("pa ss'; rm -rf ~"));
    p.AddFile(QStringLiteral("/b/emp 2.gbk"), QStringLiteral("2M"));
    p.AddFile(QStringLiteral("/b/it's.gbk"), QString());
    // The text for display masks the password with eight asterisks whatever its length. Sizes are
    // written in bytes, 2M as 2097152. A quote inside a name ends the quoted part, follows escaped
    // and opens a new one, so it's becomes 'it'\''s'.
    EXPECT_EQ(p.GetGBAKSwitches(), QStringLiteral("-b -co -g -ig -l -m -ol -nt -user SYSDBA -pas ******** /db/emp.gdb "
                                                  "/b/emp1.gbk 1024 '/b/emp 2.gbk' 2097152 '/b/it'\\''s.gbk'"));
    // The list holds the raw values without shell quoting, because each entry is one argument
    // already. Unlike the text, it contains the real password.
    EXPECT_EQ(p.GetGBAKArgumentList(),
              (QStringList{"-b", "-co", "-g", "-ig", "-l", "-m", "-ol", "-nt", "-user", "SYSDBA", "-pas", "pa ss'; rm -rf ~",
                           "/db/emp.gdb", "/b/emp1.gbk", "1024", "/b/emp 2.gbk", "2097152", "/b/it's.gbk"}));
    // started as a process, the password leaves the argument list for the environment
    const TGBAKProcessCommand command = p.GetGBAKProcessCommand();
    // The same list without -pas and the value after it. Command lines can be read by other users
    // on many systems, so the password travels separately.
    EXPECT_EQ(command.Arguments,
              (QStringList{"-b", "-co", "-g", "-ig", "-l", "-m", "-ol", "-nt", "-user", "SYSDBA", "/db/emp.gdb",
                           "/b/emp1.gbk", "1024", "/b/emp 2.gbk", "2097152", "/b/it's.gbk"}));
    EXPECT_EQ(command.Password, QStringLiteral("pa ss'; rm -rf ~"));
    // With an empty password neither the switch nor a value for the environment is produced.
    p.SetPassword(QString());
    EXPECT_TRUE(p.GetGBAKProcessCommand().Password.isEmpty());
    EXPECT_FALSE(p.GetGBAKProcessCommand().Arguments.contains(QStringLiteral("-pas")));

    // Letters, digits and the characters of ordinary paths such as / : . _ - stay as they are. A
    // blank, $, ;, a double quote, ~ or * puts the whole text in single quotes, and an empty text
    // stays empty.
    struct Quote {
        const char* in;
        const char* out;
    } quotes[] = {{"plain_name-1.fdb", "plain_name-1.fdb"}, {"host/3050:/srv/db/a.fdb", "host/3050:/srv/db/a.fdb"},
                  {"a b", "'a b'"},  {"$HOME", "'$HOME'"}, {"a;b", "'a;b'"}, {"a\"b", "'a\"b'"}, {"~x", "'~x'"},
                  {"a*", "'a*'"}, {"", ""}};
    for (const Quote& q : quotes) EXPECT_EQ(GBAKShellQuoted(QLatin1String(q.in)), QLatin1String(q.out)) << q.in;
}

// Without a lookup of the test's own, the program's server project manager answers
TEST(BackupProjects, TheServerProjectManagerAnswersTheLookups) {
    // No Environment is used, since its constructor would install a lookup of the test's own. The
    // secret store is therefore set here and removed by hand at the end.
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    Folder folder;
    // The older form under the current file's name: the reader goes by the content and not by the
    // name of the file.
    WriteAll(folder.Current(), "<backupproject name=\"Old\" from_servertype=\"4\" from_server=\"FBHOST\">\r\n"
                               "</backupproject>\r\n"
                               "<backupproject name=\"Other\" from_servertype=\"2\" from_server=\"FBHOST\">\r\n"
                               "</backupproject>\r\n");
    {
        // Constructing the manager makes it the one that ServerProjectManager() returns, through
        // which the lookups reach it. The block ends its life before the last check.
        TServerProjectManager servers(KRegistryStore::InMemory());
        ASSERT_EQ(ServerProjectManager(), &servers);
        auto* registration = new TKLR_ServerRegistration;
        registration->ID = QStringLiteral("{44444444-4444-4444-4444-444444444444}");
        registration->Host = QStringLiteral("fbhost");
        registration->ServerType = ctFirebird;
        servers.AddServer(registration);

        TBackupProjectManager m(folder.Path());
        ASSERT_EQ(m.GetProjectCount(), 2);
        // FBHOST is found as fbhost, and type 4 of the project agrees with the Firebird
        // registration.
        EXPECT_EQ(m.GetBackupProject(0)->ServerID(), registration->ID);
        EXPECT_TRUE(m.GetBackupProject(1)->ServerID().isEmpty()) << "an InterBase project does not match a Firebird server";
        TFbBackupProject p;
        p.SetServerID(registration->ID);
        EXPECT_EQ(p.Hostname(), QStringLiteral("fbhost"));
    }
    // The same ID gave a host inside the block. With the manager gone the lookup finds nothing and
    // the assertion is back.
    TFbBackupProject orphan;
    orphan.SetServerID(QStringLiteral("{44444444-4444-4444-4444-444444444444}"));
    EXPECT_THROW(orphan.Hostname(), EAssertionFailed) << "no manager, no registration";
    SetSecretStore(nullptr);
}

namespace {
// A keyring that answers with an error when asked for one key (locked, refused)
class FailingReads : public TMemorySecretStore {
public:
    // Changed during the test, so that one store can take the passwords first, then refuse one of
    // them and answer again later.
    QString FailingKey;
    // Returns Failed and not an empty secret. A manager has to be able to tell a refused answer
    // from a project that has no password. Other keys are answered as usual.
    TSecretAnswer Read(const QString& key) override {
        if (key == FailingKey) return TSecretAnswer{TSecretResult::Failed, QString(), QStringLiteral("refused")};
        return TMemorySecretStore::Read(key);
    }
};
}  // namespace

// A password the store did not give at loading is not known to be empty: saving leaves it in the
// store until a password is set for the project
TEST(BackupProjects, APasswordTheStoreDidNotGiveIsNotLostBySaving) {
    Environment env;
    auto store = std::make_shared<FailingReads>();
    // Takes the place of the store that Environment installed; its destructor still resets the
    // store at the end.
    SetSecretStore(store);
    Folder folder;
    QString key;
    {
        TBackupProjectManager m(folder.Path());
        m.AddProject(NewFbProject(QStringLiteral("Kept"), QStringLiteral("{S}")));
        m.AddProject(NewFbProject(QStringLiteral("Other"), QStringLiteral("{S}")));
        m.Save();
        // Asked from the manager, so the test does not depend on how the key is put together.
        key = TBackupProjectManager::SecretKey(*m.GetBackupProject(0));
    }
    store->FailingKey = key;
    {
        TBackupProjectManager m(folder.Path());
        ASSERT_EQ(m.GetProjectCount(), 2);
        EXPECT_TRUE(m.GetBackupProject(0)->Password().isEmpty());
        // Here the user empties a password that had been read. This project and the one with the
        // refused password now both look empty, but only this one may lose its entry.
        m.GetBackupProject(1)->SetPassword(QString());
        m.Save();
        // The qualified call goes past the override, which would still refuse this key, and shows
        // what is really stored.
        EXPECT_EQ(store->TMemorySecretStore::Read(key).Secret, QStringLiteral("s3cret!")) << "left as it was";
        EXPECT_EQ(store->Count(), 1) << "a password cleared by the user still goes";
        // Setting a password ends the special treatment: the new value is written although reading
        // the key still fails.
        m.GetBackupProject(0)->SetPassword(QStringLiteral("new-pw"));
        m.Save();
        EXPECT_EQ(store->TMemorySecretStore::Read(key).Secret, QStringLiteral("new-pw"));
    }
    store->FailingKey.clear();
    // A new manager and a store that answers again show that the new value was stored under the
    // key used for loading.
    TBackupProjectManager m(folder.Path());
    EXPECT_EQ(m.GetBackupProject(0)->Password(), QStringLiteral("new-pw"));
}

namespace {
// A keyring that answers and keeps nothing
class RefusingWrites : public TMemorySecretStore {
public:
    // Only writing is refused. Reading comes from the base class and finds nothing, as nothing
    // gets in.
    TSecretAnswer Write(const QString&, const QString&) override {
        return TSecretAnswer{TSecretResult::Failed, QString(), QStringLiteral("access refused")};
    }
};
}  // namespace

// Save answers which passwords the secret store did not take and why, so that the window that
// saved can tell the user; the file is written all the same, without them, and an empty password
// is nothing to tell
TEST(BackupProjects, SaveAnswersThePasswordsTheSecretStoreDidNotTake) {
    // The second store is not available at all, and the third is there but refuses. The first of
    // these two sets NoKeyring and gives no reason; the other passes on the text of the store.
    const struct {
        const char* name;
        std::shared_ptr<TMemorySecretStore> store;
        bool told, noKeyring;
        QString reason;
    } cases[] = {
        {"a keyring", std::make_shared<TMemorySecretStore>(), false, false, QString()},
        {"no keyring", std::make_shared<TMemorySecretStore>(false), true, true, QString()},
        {"a keyring that refuses", std::make_shared<RefusingWrites>(), true, false, QStringLiteral("access refused")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Environment env;
        SetSecretStore(c.store);
        Folder folder;
        TBackupProjectManager m(folder.Path());
        m.AddProject(NewFbProject(QStringLiteral("Kept"), QStringLiteral("{S}")));
        m.AddProject(NewFbProject(QStringLiteral("Empty"), QStringLiteral("{S}")));
        // An empty password is not reported with any of the stores, so at most the key of the
        // first project can appear in the answer.
        m.GetBackupProject(1)->SetPassword(QString());
        const QString key = TBackupProjectManager::SecretKey(*m.GetBackupProject(0));
        // The second save has no changes to write, yet it must give the same answer. A password
        // that was not taken is reported again and not forgotten after the first time.
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            const TSecretsNotStored notStored = m.Save();
            EXPECT_EQ(notStored.Keys, c.told ? QStringList{key} : QStringList());
            EXPECT_EQ(notStored.NoKeyring, c.noKeyring);
            EXPECT_EQ(notStored.Reason, c.reason);
            // For narrows the answer to one key, which lets a window ask about a single project.
            EXPECT_FALSE(notStored.For(TBackupProjectManager::SecretKey(*m.GetBackupProject(1))).Any());
            EXPECT_EQ(notStored.For(key).Any(), c.told);
        }
        EXPECT_TRUE(ReadAll(folder.Current()).contains("Kept"));
        EXPECT_FALSE(ReadAll(folder.Current()).contains("s3cret!"));
        // The answer of Save is checked against the store itself: what was not reported has to be
        // in it, and what was reported must not be.
        EXPECT_EQ(c.store->TMemorySecretStore::Read(key).Ok(), !c.told);
    }
}

// The ".bak" copy of a file that held scrambled passwords keeps them only while the secret store
// has not taken them
TEST(BackupProjects, TheBakCopyKeepsAScrambledPasswordOnlyWithoutAKeyring) {
    const QByteArray scrambled = MangleString("masterkey");
    for (const bool keyring : {true, false}) {
        Environment env;
        // Set before a manager exists, so that loading and saving both meet the same state of the
        // keyring.
        env.Secrets->SetAvailable(keyring);
        Folder folder;
        {
            TtvXMLFile old;
            TtvXMLNode* root = old.AddNode(QStringLiteral("backupprojects"));
            TtvXMLNode* p = root->AddNode(QStringLiteral("backupproject"));
            p->AddAttribute(QStringLiteral("name"), QStringLiteral("Old"));
            p->AddAttribute(QStringLiteral("SERVERID"), QStringLiteral("{S1}"));
            p->AddAttribute(QStringLiteral("from_servertype"), QStringLiteral("4"));
            p->AddAttribute(QStringLiteral("from_password"), QString())->SetAsBytes(scrambled);
            p->AddNode(QStringLiteral("files"))->AddNode(QStringLiteral("file"))->AddAttribute(QStringLiteral("name"),
                                                                                              QStringLiteral("/b/old.fbk"));
            old.SaveToFile(folder.Current());
        }
        const QByteArray original = ReadAll(folder.Current());
        // Makes sure that the scrambled text is in the file in this form; otherwise the searches
        // that must find nothing would prove nothing.
        ASSERT_TRUE(original.contains(QString::fromLatin1(scrambled).toUtf8()));
        TBackupProjectManager m(folder.Path());
        ASSERT_EQ(m.GetProjectCount(), 1);
        // No project was changed. The save alone moves the password out of the file.
        m.Save();
        const QByteArray bak = ReadAll(folder.Bak());
        EXPECT_FALSE(ReadAll(folder.Current()).contains(QString::fromLatin1(scrambled).toUtf8())) << keyring;
        if (keyring) {
            EXPECT_FALSE(bak.contains(QString::fromLatin1(scrambled).toUtf8())) << "moved to the store";
            // The attribute stays with an empty value, so the copy keeps its structure and differs
            // only in the password.
            EXPECT_TRUE(bak.contains("from_password=\"\""));
            EXPECT_TRUE(bak.contains("/b/old.fbk")) << "the rest of the copy stays";
            EXPECT_EQ(env.Secrets->Read(TBackupProjectManager::SecretKey(*m.GetBackupProject(0))).Secret,
                      QStringLiteral("masterkey"));
            // Puts the copy back as a user would. The current file has to go first, because
            // QFile::copy does not overwrite.
            QFile::remove(folder.Current());
            QFile::copy(folder.Bak(), folder.Current());
            TBackupProjectManager restored(folder.Path());
            ASSERT_EQ(restored.GetProjectCount(), 1) << "the copy still reads as a project file";
            // The copy holds an empty value, so this password comes from the store, under the same
            // key as before.
            EXPECT_EQ(restored.GetBackupProject(0)->Password(), QStringLiteral("masterkey"));
        } else {
            // Compared byte for byte: the copy is not rewritten in this case.
            EXPECT_EQ(bak, original) << "without a keyring the copy is the only place the password is left";
        }
    }
}

// The reader's message quotes the line it stopped at: a password value in it is masked
TEST(BackupProjects, TheReadErrorOfAnUnreadableFileShowsNoPassword) {
    Environment env;
    // as the file holds it: each scrambled byte one character, written in UTF-8
    const QString scrambled = QString::fromLatin1(MangleString("masterkey"));
    const QByteArray value = scrambled.toUtf8();
    // The first value is closed and the error follows later in the line. The second has no closing
    // quote, so the end of the line has to limit the masking. The third has no declaration and an
    // element without a name.
    struct Case {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"closed value", kDecl + "<BACKUPPROJECTS>\r\n<BACKUPPROJECT name=\"x\" from_password=\"" + value +
                             "\" database=\"a\r\n"},
        {"open value", kDecl + "<BACKUPPROJECTS>\r\n<BACKUPPROJECT name=\"x\" from_password=\"" + value + "\r\n"},
        {"older form", "< from_password=\"" + value + "\">\r\n"},
    };
    for (const Case& c : cases) {
        Folder folder;
        WriteAll(folder.Current(), c.text);
        TBackupProjectManager m(folder.Path());
        // Without a read error there would be no message to examine, so the case stops here.
        ASSERT_TRUE(m.FileUnreadable()) << c.what;
        EXPECT_FALSE(m.FileError().contains(scrambled)) << c.what << ": " << qPrintable(m.FileError());
        // The mask has a fixed length and a closing quote even where the value in the file had
        // none, so it tells nothing about the length of the password.
        EXPECT_TRUE(m.FileError().contains(QStringLiteral("password=\"********\""))) << c.what << ": " << qPrintable(m.FileError());
    }
}
