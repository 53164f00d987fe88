// The backup, restore and quick backup windows with the framework test module's options frames,
// the projects under a home folder of the test's own.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

#include "FrameworkTestSupport.h"
#include "fEMBackup.h"
#include "fEMQuickBackup.h"
#include "fEMRestore.h"
#include "fIBSBackupRestoreFrame.h"
#include "uDSAMessage.h"

using namespace fwtest;

namespace {

// Gives the tests two registrations, one Firebird and one MySQL, and helpers that fill the backup
// project manager and open the backup window. The stored projects, the window's working copy and
// the project file are separate states, and the tests check which of them a step changes.
class ProjectWindowTest : public FrameworkTest {
protected:
    // Puts a complete project into the manager and returns the stored object itself, so a test can
    // compare its address with the working copy of a window. The default server matches the
    // Firebird registration of the fixture; another identifier gives a project that window must
    // not list.
    TFbBackupProject* StoreBackup(const QString& name, const QString& serverID = QStringLiteral("{FB}")) {
        auto* p = new TFbBackupProject;
        p->SetConnectionType(ctFirebird);
        p->SetProjectName(name);
        p->SetServerID(serverID);
        p->SetDatabase(QStringLiteral("dbhost:/srv/") + name + QStringLiteral(".fdb"));
        p->SetUsername(QStringLiteral("SYSDBA"));
        p->SetPassword(QStringLiteral("s3cr'et"));
        p->AddFile(QStringLiteral("/backups/") + name + QStringLiteral(".fbk"), QString());
        // Called after the setters, so that the project counts as loaded and unchanged. Otherwise
        // the values set above would look like edits waiting to be saved.
        p->Loaded();
        BackupProjectManager().AddProject(p);
        return p;
    }
    std::unique_ptr<TfrmEMBackup> Backup(TKLR_ServerRegistration* r) {
        return std::unique_ptr<TfrmEMBackup>(KLR_CreateForm<TfrmEMBackup>(nullptr, r));
    }
    QString BackupFile() const { return QDir(BackupProjectManager().FileName()).absolutePath(); }
    int Messages(const QString& text) const {
        int n = 0;
        for (const auto& r : prompter.Requests())
            if (r.text == text) ++n;
        return n;
    }
    // Gives an empty string when nothing was asked, since back() on an empty list is undefined.
    QString LastText() const { return prompter.Requests().empty() ? QString() : prompter.Requests().back().text; }

    // The registrations belong to the fixture and so outlive the windows, which are local to the
    // tests and keep pointers to them.
    TTestRegistration fb{ctFirebird, QStringLiteral("{FB}"), QStringLiteral("Production")};
    TTestRegistration mysql{ctMySQL, QStringLiteral("{MY}"), QStringLiteral("Web shop")};
};

}  // namespace

TEST_F(ProjectWindowTest, OpeningListsThisServersProjectsWithTheModulesOptionsPage) {
    StoreBackup(QStringLiteral("weekly"));
    StoreBackup(QStringLiteral("Daily"));
    // Belongs to another server, so the list below holds two of the three projects.
    StoreBackup(QStringLiteral("other server"), QStringLiteral("{IB}"));
    auto w = Backup(&fb);
    ASSERT_NE(w->OptionsFrame(), nullptr);
    EXPECT_EQ(w->OptionsFrame()->parentWidget(), w->tsProjectDetails);
    EXPECT_EQ(w->OptionsFrame()->Registration(), &fb);
    EXPECT_EQ(w->pcMain->tabText(0), QLatin1String("Project Details"));
    EXPECT_EQ(w->windowTitle(), QLatin1String("Backup a Database - [Production]"));
    EXPECT_EQ(w->cbProjects->count(), 2);
    // Listed by name and not in the order of storing, in which "weekly" came first.
    EXPECT_EQ(w->cbProjects->itemText(0), QLatin1String("Daily"));
    EXPECT_EQ(w->cbProjects->itemText(1), QLatin1String("weekly"));
    // Nothing is chosen at first, so there is no project to save, delete or run, and those actions
    // are off. The switches entry follows the kind of server instead and is already on.
    EXPECT_EQ(w->cbProjects->currentIndex(), -1);
    EXPECT_FALSE(w->aSave->isEnabled());
    EXPECT_FALSE(w->aDelete->isEnabled());
    EXPECT_FALSE(w->aRun->isEnabled());
    EXPECT_TRUE(w->miShowgbakSwitches->isEnabled());
    EXPECT_TRUE(Log().contains(QStringLiteral("Backup:AfterCreate")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Backup:DisableGUI")));

    // choosing one: a private copy, attached and shown, the controls on
    ClearLog();
    w->cbProjects->setCurrentIndex(1);
    ASSERT_NE(w->WorkingBackupProject(), nullptr);
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("weekly"));
    // The working project is neither of the two stored objects, so edits in the window cannot
    // reach the manager before a save.
    EXPECT_NE(w->WorkingProject(), BackupProjectManager().GetBackupProject(0));
    EXPECT_NE(w->WorkingProject(), BackupProjectManager().GetBackupProject(1));
    EXPECT_TRUE(w->WorkingProject()->IsClean());
    EXPECT_EQ(w->OptionsFrame()->BackupProject(), w->WorkingProject());
    EXPECT_TRUE(w->aSave->isEnabled());
    EXPECT_TRUE(Log().contains(QStringLiteral("Backup:ShowDetails:backup:weekly")));
    // running hands the working project to the registration
    w->aRun->trigger();
    EXPECT_EQ(fb.Backups, 1);
}

TEST_F(ProjectWindowTest, ANewProjectIsSavedThroughTheManagerAndItsNameMayNotRepeatAStoredOneInOtherCase) {
    StoreBackup(QStringLiteral("Nightly"));
    // Read when the new project is made: "0" becomes protocol 0. Without the attribute the value
    // is 2, as the restore test shows.
    fb.Attributes.SetValue(QStringLiteral("PROTOCOL"), QStringLiteral("0"));
    auto w = Backup(&fb);
    w->aNew->trigger();
    EXPECT_TRUE(w->NamingNewProject());
    // A second new project cannot be started while this one is still being named.
    EXPECT_FALSE(w->aNew->isEnabled());
    EXPECT_TRUE(w->aSave->isEnabled());
    EXPECT_TRUE(w->WorkingProject()->IsNew());
    EXPECT_EQ(w->WorkingProject()->ServerID(), QLatin1String("{FB}"));
    EXPECT_EQ(w->WorkingProject()->Protocol(), 0);
    EXPECT_EQ(w->cbProjects->lineEdit()->maxLength(), 31);

    // no name yet: asked for; Cancel (or an empty name) saves nothing and leaves it unnamed
    for (const QString& given : {QString(), QStringLiteral("   ")}) {
        prompter.Clear();
        // The first round cancels the question, the second confirms it with blanks. Both have to
        // count as no name: nothing is stored, the window stays in its naming state and the
        // project keeps an empty name.
        prompter.Push(given.isEmpty() ? mrCancel : mrOk, given);
        w->aSave->trigger();
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Input);
        EXPECT_EQ(prompter.Requests()[0].text, QLatin1String("Project name:"));
        EXPECT_EQ(BackupProjectManager().GetProjectCount(), 1);
        EXPECT_TRUE(w->NamingNewProject());
        EXPECT_TRUE(w->WorkingBackupProject()->ProjectName().isEmpty());
    }
    // a name given there: the project takes it, and the save goes on
    prompter.Clear();
    // Answers are used in the order they are pushed: the name first, then the No to the question
    // about saving. The name stays with the working project even though nothing is stored.
    prompter.Push(mrOk, QStringLiteral("Dienstag"));
    prompter.Push(mrNo);
    w->aSave->trigger();
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[1].text, QLatin1String("Save current project?"));
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("Dienstag"));
    EXPECT_EQ(w->cbProjects->currentText(), QLatin1String("Dienstag"));
    EXPECT_EQ(BackupProjectManager().GetProjectCount(), 1) << "No to saving stores nothing";
    // the stored name in other case
    w->cbProjects->setEditText(QStringLiteral("NIGHTLY"));
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("NIGHTLY"));
    w->aSave->trigger();
    // The clash with "Nightly" is found without regard to case, and it is reported instead of
    // storing anything. The window remains in its naming state, so the user can change the name
    // and save again.
    EXPECT_EQ(LastText(), QLatin1String("A project with name \"NIGHTLY\" already exists for this server. You have to "
                                        "change the name if you want to save it."));
    EXPECT_EQ(BackupProjectManager().GetProjectCount(), 1);
    EXPECT_TRUE(w->NamingNewProject());

    // a name of its own: asked, then stored, written and selected
    w->cbProjects->setEditText(QStringLiteral("Montag – früh"));
    prompter.Clear();
    prompter.Push(mrYes);
    w->aSave->trigger();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QLatin1String("Save current project?"));
    EXPECT_EQ(BackupProjectManager().GetProjectCount(), 2);
    EXPECT_FALSE(w->NamingNewProject());
    EXPECT_TRUE(w->aNew->isEnabled());
    EXPECT_EQ(w->cbProjects->currentText(), QStringLiteral("Montag – früh"));
    EXPECT_TRUE(w->WorkingProject()->IsClean());
    TBackupProject* stored = BackupProjectManager().GetBackupProject(1);
    // After the save the window works on a copy again. The stored object and the working project
    // stay two separate objects.
    EXPECT_NE(w->WorkingProject(), stored);
    EXPECT_TRUE(projtest::ReadAll(BackupFile()).contains("Montag \xE2\x80\x93 fr\xC3\xBCh"));

    // deleting it again asks, by name
    prompter.Clear();
    prompter.Push(mrYes);
    w->aDelete->trigger();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Delete backup project \"Montag – früh\"?"));
    EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
    EXPECT_EQ(BackupProjectManager().GetProjectCount(), 1);
    EXPECT_EQ(w->cbProjects->count(), 1);
    // With the deleted project gone, the window moves on to the one that is left instead of
    // keeping a project that no longer exists.
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("Nightly"));
    EXPECT_FALSE(projtest::ReadAll(BackupFile()).contains("Montag"));
}

TEST_F(ProjectWindowTest, CancellingANewProjectReturnsToThePlainList) {
    StoreBackup(QStringLiteral("Nightly"));
    auto w = Backup(&fb);
    w->aNew->trigger();
    prompter.Push(mrNo);
    // While a new project is being named, the delete action cancels its creation. The question
    // differs from the one for a stored project, and a No leaves the window as it was.
    w->aDelete->trigger();
    EXPECT_EQ(LastText(), QLatin1String("Cancel creation of new backup project?"));
    EXPECT_TRUE(w->NamingNewProject());
    prompter.Push(mrYes);
    w->aDelete->trigger();
    EXPECT_FALSE(w->NamingNewProject());
    EXPECT_TRUE(w->aNew->isEnabled());
    // Once cancelled, the window falls back to the first stored project; the manager was not
    // touched.
    EXPECT_EQ(w->cbProjects->currentIndex(), 0);
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("Nightly"));
    EXPECT_EQ(BackupProjectManager().GetProjectCount(), 1);
}

TEST_F(ProjectWindowTest, AnUnchangedStoredProjectIsNotWritten) {
    StoreBackup(QStringLiteral("Nightly"));
    // Writes the file first, so there are bytes to compare with later.
    BackupProjectManager().Save();
    const QByteArray before = projtest::ReadAll(BackupFile());
    const QString bak = QFileInfo(BackupFile()).absolutePath() + QStringLiteral("/backups27.bak");
    // Every real write leaves a copy of the previous file here. With the old copy removed, its
    // absence after the save shows that nothing was written, which equal file contents alone would
    // not prove.
    QFile::remove(bak);
    auto w = Backup(&fb);
    w->cbProjects->setCurrentIndex(0);
    prompter.Clear();
    w->aSave->trigger();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QLatin1String("No modifications made."));
    EXPECT_EQ(projtest::ReadAll(BackupFile()), before);
    EXPECT_FALSE(QFileInfo::exists(bak));

    // changed, confirmed (and the question switched off): written back through the manager
    w->WorkingBackupProject()->SetDatabase(QStringLiteral("dbhost:/srv/moved.fdb"));
    prompter.Push(mrYes, QString(), true);
    w->aSave->trigger();
    EXPECT_EQ(BackupProjectManager().GetBackupProject(0)->Database(), QLatin1String("dbhost:/srv/moved.fdb"));
    EXPECT_TRUE(projtest::ReadAll(BackupFile()).contains("moved.fdb"));
    EXPECT_TRUE(w->WorkingProject()->IsClean());
    // Switching the question off applies to the backup editor's key alone; the restore editor goes
    // on asking.
    EXPECT_TRUE(DSAIsSuppressed(QStringLiteral("editor.backup.save"), mrNo));
    EXPECT_FALSE(DSAIsSuppressed(QStringLiteral("editor.restore.save"), mrNo));
    // the next change is saved without the question
    w->WorkingBackupProject()->SetDatabase(QStringLiteral("dbhost:/srv/again.fdb"));
    prompter.Clear();
    w->aSave->trigger();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_TRUE(projtest::ReadAll(BackupFile()).contains("again.fdb"));
}

TEST_F(ProjectWindowTest, AnUnwritableProjectFileShowsTheErrorAndKeepsTheWorkingProject) {
    StoreBackup(QStringLiteral("Nightly"));
    BackupProjectManager().Save();
    // the copy of the previous file cannot be written where a folder stands
    QFile::remove(QFileInfo(BackupFile()).absolutePath() + QStringLiteral("/backups27.bak"));
    // A folder with the name of the copy makes the write fail on purpose, before the project file
    // itself is replaced.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(BackupFile()).absolutePath() + QStringLiteral("/backups27.bak")));
    const QByteArray before = projtest::ReadAll(BackupFile());
    auto w = Backup(&fb);
    w->cbProjects->setCurrentIndex(0);
    w->WorkingBackupProject()->SetDatabase(QStringLiteral("dbhost:/srv/moved.fdb"));
    // Remembered to show that the window keeps this very object after the failure and does not
    // reload from the manager.
    TServiceProject* working = w->WorkingProject();
    prompter.Clear();
    prompter.Push(mrYes);
    w->aSave->trigger();
    // The question about saving comes first, the error window second.
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.Requests()[1].dialogClass, QLatin1String("TfrmMessage"));
    EXPECT_EQ(w->WorkingProject(), working);
    // The project still counts as changed, so the edit is kept and can be saved again once the
    // cause is gone.
    EXPECT_TRUE(w->WorkingProject()->IsChanged());
    EXPECT_EQ(w->WorkingBackupProject()->Database(), QLatin1String("dbhost:/srv/moved.fdb"));
    EXPECT_EQ(projtest::ReadAll(BackupFile()), before);
}

TEST_F(ProjectWindowTest, TheRegisteredDatabaseConstructorStartsANewProjectForIt) {
    TTestDatabase db(&fb, QStringLiteral("Employee"), QStringLiteral("dbhost:/srv/employee.fdb"));
    // Opened for a registered database, the window starts in the naming state with a project
    // already filled in. It takes its name from the database's caption and its server from the
    // registration, so saving and running are possible at once.
    std::unique_ptr<TfrmEMBackup> w(KLR_CreateForm<TfrmEMBackup>(nullptr, &db, &fb));
    EXPECT_TRUE(w->NamingNewProject());
    EXPECT_TRUE(w->cbProjects->isEditable());
    EXPECT_EQ(w->cbProjects->currentText(), QLatin1String("Employee"));
    EXPECT_FALSE(w->aNew->isEnabled());
    EXPECT_TRUE(w->aSave->isEnabled());
    EXPECT_TRUE(w->aDelete->isEnabled());
    EXPECT_TRUE(w->aRun->isEnabled());
    ASSERT_NE(w->WorkingBackupProject(), nullptr);
    EXPECT_TRUE(w->WorkingProject()->IsNew());
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("Employee"));
    EXPECT_EQ(w->WorkingProject()->ServerID(), QLatin1String("{FB}"));
    // The kind of project follows the connection type of the registration.
    EXPECT_NE(dynamic_cast<TFbBackupProject*>(w->WorkingProject()), nullptr);
    EXPECT_EQ(w->OptionsFrame()->BackupProject(), w->WorkingProject());
    EXPECT_TRUE(Log().contains(QStringLiteral("Backup:ShowDetails:backup:Employee")));
}

TEST_F(ProjectWindowTest, TheStoredProjectConstructorSelectsIt) {
    StoreBackup(QStringLiteral("A"));
    TFbBackupProject* b = StoreBackup(QStringLiteral("B"));
    // The cast gives the pointer the base type the constructor takes. The window selects the
    // project by it but still works on a copy, as the last check shows.
    std::unique_ptr<TfrmEMBackup> w(KLR_CreateForm<TfrmEMBackup>(nullptr, static_cast<TBackupProject*>(b), &fb));
    EXPECT_EQ(w->cbProjects->currentText(), QLatin1String("B"));
    EXPECT_EQ(w->WorkingBackupProject()->ProjectName(), QLatin1String("B"));
    EXPECT_NE(w->WorkingProject(), b);
}

TEST_F(ProjectWindowTest, GbakSwitchesGoToTheClipboardWithoutThePasswordAndNotForMySQL) {
    StoreBackup(QStringLiteral("Nightly"));
    auto w = Backup(&fb);
    w->cbProjects->setCurrentIndex(0);
    // Puts a known text on the clipboard, so a command that copies nothing cannot pass by
    // accident.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    w->miShowgbakSwitches->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QLatin1String("gbak -b"))) << qPrintable(text);
    // Searches for the first letters alone, because the apostrophe in the password could be
    // written differently in a command line and hide a match on the whole.
    EXPECT_FALSE(text.contains(QLatin1String("s3cr"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(cMaskedPassword)) << qPrintable(text);
    EXPECT_EQ(text, QStringLiteral("gbak ") + dynamic_cast<TIBBackupProject*>(w->WorkingProject())->GetGBAKSwitches());

    auto my = Backup(&mysql);
    EXPECT_FALSE(my->miShowgbakSwitches->isEnabled());
    my->aNew->trigger();
    EXPECT_NE(dynamic_cast<TMySQLBackupProject*>(my->WorkingProject()), nullptr);
    EXPECT_FALSE(my->miShowgbakSwitches->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
    // A disabled action ignores trigger(), so the handler is called directly. It has to leave the
    // clipboard alone by itself when the project is not one for gbak.
    my->miShowgbakSwitchesClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String("unchanged"));
}

TEST_F(ProjectWindowTest, ANewRestoreProjectOfAFirebirdRegistrationReplacesWithRep) {
    std::unique_ptr<TfrmEMRestore> w(KLR_CreateForm<TfrmEMRestore>(nullptr, &fb));
    EXPECT_EQ(w->windowTitle(), QLatin1String("Restore a Database - [Production]"));
    EXPECT_TRUE(w->miShowgbakSwitches->isEnabled());
    w->aNew->trigger();
    TRestoreProject* p = w->WorkingRestoreProject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ConnectionType(), ctFirebird);
    EXPECT_EQ(p->Protocol(), 2);  // no "PROTOCOL" attribute
    EXPECT_EQ(w->OptionsFrame()->RestoreProject(), p);
    // Overwriting is what turns the command into "gbak -rep" for a Firebird project.
    p->SetOverWrite(true);
    p->SetDatabase(QStringLiteral("/srv/restored.fdb"));
    p->AddFile(QStringLiteral("/backups/nightly.fbk"));
    w->miShowgbakSwitches->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QLatin1String("gbak -rep ")))
        << qPrintable(QGuiApplication::clipboard()->text());
    // saved through the restore manager with its own question key
    w->cbProjects->setEditText(QStringLiteral("Back from tape"));
    prompter.Clear();
    prompter.Push(mrYes);
    w->aSave->trigger();
    EXPECT_EQ(RestoreProjectManager().GetProjectCount(), 1);
    EXPECT_EQ(RestoreProjectManager().GetRestoreProject(0)->ProjectName(), QLatin1String("Back from tape"));
    w->aRun->trigger();
    EXPECT_EQ(fb.Restores, 1);
    prompter.Push(mrYes);
    w->aDelete->trigger();
    EXPECT_EQ(LastText(), QStringLiteral("Delete restore project \"Back from tape\"?"));
    EXPECT_EQ(RestoreProjectManager().GetProjectCount(), 0);
}

namespace {
// A keyring that answers and refuses to keep anything (locked, access refused)
class RefusingKeyring : public TMemorySecretStore {
public:
    TSecretAnswer Write(const QString&, const QString&) override {
        // Differs from a keyring that does not answer: it can be reached, but writing fails with a
        // reason, and that reason has to appear in the warning.
        return TSecretAnswer{TSecretResult::Failed, QString(), QStringLiteral("the collection is locked")};
    }
};
}  // namespace

// A password the secret store does not take stays in memory only: the save of the backup or
// restore project says so once, for the project saved; a project without a password, or one whose
// password was stored, says nothing, and the file never holds the password
TEST_F(ProjectWindowTest, APasswordTheSecretStoreDidNotTakeIsToldOnceWhereTheProjectIsSaved) {
    // The expected warning, with %1 for the project and %2 for the reason. An empty message in a
    // case below means that no warning may appear.
    const QString told = QStringLiteral("The project \"%1\" was saved, but its password was not stored: %2. The "
                                        "password has to be entered again when the project is opened next time.");
    const struct {
        const char* name;
        const char* project;
        bool restore;
        int keyring;  // 0 none answers, 1 answers and refuses, 2 keeps it
        QString message;
    } cases[] = {
        {"backup, no keyring", "Nightly", false, 0, told.arg("Nightly", "no keyring answered")},
        {"restore, no keyring", "From tape", true, 0, told.arg("From tape", "no keyring answered")},
        {"backup, a keyring that refuses", "Weekly", false, 1, told.arg("Weekly", "the keyring refused (the collection is locked)")},
        {"restore, a keyring that keeps it", "Monthly", true, 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from new managers. The old ones are dropped before the secret store is
        // exchanged, and the new store is in place before a manager is used again.
        FreeBackupProjectManager();
        FreeRestoreProjectManager();
        // The plain store takes a flag that says whether it answers: true for keyring 2, false for
        // keyring 0. The shared pointer is kept so the test can read the store afterwards.
        std::shared_ptr<TMemorySecretStore> store =
            c.keyring == 1 ? std::make_shared<RefusingKeyring>() : std::make_shared<TMemorySecretStore>(c.keyring == 2);
        SetSecretStore(store);
        // another project whose password is not stored either is not this save's news
        if (!c.restore) StoreBackup(QStringLiteral("Other ") + QString::fromUtf8(c.project));
        std::unique_ptr<TfrmEMProjectWindow> w;
        if (c.restore) w.reset(KLR_CreateForm<TfrmEMRestore>(nullptr, &fb));
        else w = Backup(&fb);
        w->aNew->trigger();
        w->cbProjects->setEditText(QString::fromUtf8(c.project));
        w->WorkingProject()->SetPassword(QStringLiteral("n1ght-pw"));
        prompter.Clear();
        prompter.Push(mrYes);
        w->aSave->trigger();
        const QString file = c.restore ? RestoreProjectManager().FileName() : BackupProjectManager().FileName();
        // Holds in every case, whether the store took the password or not: refusing it must not
        // lead to writing it into the file.
        EXPECT_FALSE(projtest::ReadAll(file).contains("n1ght-pw"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(prompter.Count(), 1) << qPrintable(LastText());
            // Reads the password back under the key made from the working project, which proves
            // that it reached the store and was not just passed over in silence.
            EXPECT_EQ(store->Read(TRestoreProjectManager::SecretKey(*static_cast<TRestoreProject*>(w->WorkingProject()))).Secret,
                      QStringLiteral("n1ght-pw"));
            continue;
        }
        ASSERT_EQ(prompter.Count(), 2) << qPrintable(LastText());
        EXPECT_EQ(prompter.Requests()[1].text, c.message);
        EXPECT_EQ(prompter.Requests()[1].type, mtWarning);
        EXPECT_TRUE(w->WorkingProject()->IsClean()) << "saved all the same";
        // the next save of the project without its password tells nothing
        w->WorkingProject()->SetPassword(QString());
        prompter.Clear();
        prompter.Push(mrYes);
        w->aSave->trigger();
        EXPECT_EQ(prompter.Count(), 1);
        EXPECT_EQ(LastText(), QLatin1String("Save current project?"));
    }
}

TEST_F(ProjectWindowTest, NoOptionsFrameFromTheModuleIsAClearError) {
    SetFlag("klrtest_fw_nooptions", true);
    for (int restore = 0; restore < 2; ++restore) {
        try {
            // The constructor is expected to throw, so the delete is not reached. Should a window
            // be made after all, it is freed before the failure is recorded.
            if (restore) delete KLR_CreateForm<TfrmEMRestore>(nullptr, &fb);
            else delete KLR_CreateForm<TfrmEMBackup>(nullptr, &fb);
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("TfrmIBSBackupRestoreFrame"))) << qPrintable(e.Message());
            // The message has to tell which options frame was missing, as the backup and the
            // restore window fail with the same class name.
            EXPECT_TRUE(e.Message().contains(restore ? QLatin1String("restore options") : QLatin1String("backup options")))
                << qPrintable(e.Message());
        }
    }
}

TEST_F(ProjectWindowTest, ACancelledQuickBackupOfACallersProjectAnswersNilAndLeavesItAlone) {
    TTestDatabase db(&fb, QStringLiteral("Employee"), QStringLiteral("dbhost:/srv/employee.fdb"));
    // Lives on the stack, so the window may neither free it nor hand it back as a new project
    // after a cancel.
    TFbBackupProject mine;
    mine.SetConnectionType(ctFirebird);
    mine.SetProjectName(QStringLiteral("mine"));
    mine.SetDatabase(QStringLiteral("dbhost:/srv/employee.fdb"));
    mine.Loaded();
    // Cancels dialog windows and gives other questions their default answer, so the cancel hits
    // the quick backup window itself.
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.kind == KPromptRequest::Dialog ? mrCancel : r.defaultResult;
        return a;
    });
    EXPECT_EQ(TfrmEMQuickBackup::ClassExecute(&db, &mine), nullptr);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].dialogClass, QLatin1String("TfrmEMQuickBackup"));
    EXPECT_EQ(prompter.Requests()[0].title, QLatin1String("Backup Database"));
    // The project was marked as loaded before the call, so a clean state, the old name and an
    // empty file list show together that the dialog did not write into it.
    EXPECT_EQ(mine.ProjectName(), QLatin1String("mine"));
    EXPECT_EQ(mine.GetFileCount(), 0);
    EXPECT_TRUE(mine.IsClean());
    // a project made here and cancelled goes too
    EXPECT_EQ(TfrmEMQuickBackup::ClassExecute(&db, nullptr), nullptr);
}

TEST_F(ProjectWindowTest, AConfirmedQuickBackupAnswersANewProjectForTheDatabase) {
    // The folder name contains a dot. The backup name must come from the file part, giving
    // employee.bak inside v1.2, and not from a cut at the folder's dot.
    TTestDatabase db(&fb, QStringLiteral("Employee"), QStringLiteral("dbhost:/srv/v1.2/employee.fdb"));
    db.User = QStringLiteral("BACKUPUSER");
    db.Password = QStringLiteral("pw");
    fb.Attributes.SetValue(QStringLiteral("PROTOCOL"), QStringLiteral("tcp"));
    // No answer is prepared, and the dialog then counts as confirmed. The returned project belongs
    // to the caller, hence the unique_ptr.
    std::unique_ptr<TBackupProject> p(TfrmEMQuickBackup::ClassExecute(&db, nullptr));
    ASSERT_NE(p, nullptr);
    auto* fbp = dynamic_cast<TFbBackupProject*>(p.get());
    ASSERT_NE(fbp, nullptr);
    EXPECT_TRUE(p->IsNew());
    EXPECT_EQ(p->Database(), QLatin1String("dbhost:/srv/v1.2/employee.fdb"));
    EXPECT_EQ(p->ServerID(), QLatin1String("{FB}"));
    // User and password come from the database, the server identifier from its registration.
    EXPECT_EQ(p->Username(), QLatin1String("BACKUPUSER"));
    EXPECT_EQ(p->Password(), QLatin1String("pw"));
    // The attribute is set but cannot be read as a number, so the same value 2 applies as when it
    // is missing.
    EXPECT_EQ(p->Protocol(), 2);  // "tcp" is no number
    ASSERT_EQ(fbp->GetFileCount(), 1);
    EXPECT_EQ(fbp->GetFile(0)->FileName(), QLatin1String("dbhost:/srv/v1.2/employee.bak"));
    EXPECT_EQ(fbp->GetFile(0)->SizeStr(), QLatin1String("2000M"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Backup:EnableGUI")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Backup:ShowDetails:backup:")));
}

// The name is worked out from the text alone, so no fixture, window or file is needed.
TEST(QuickBackupFileName, OnlyTheFilesExtensionChanges) {
    // An extension is what follows the last dot of the file part. "/srv/a.b.fdb" loses just ".fdb"
    // and becomes "/srv/a.b.bak". In "host:/srv/v1.2/emp" the dot belongs to the folder, so ".bak"
    // is appended and nothing is cut.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"/srv/db/emp.fdb", "/srv/db/emp.bak"},
                 {"host:/srv/v1.2/emp", "host:/srv/v1.2/emp.bak"},
                 {"C:\\data\\emp.gdb", "C:\\data\\emp.bak"},
                 {"emp", "emp.bak"},
                 {"/srv/a.b.fdb", "/srv/a.b.bak"}};
    // The input is added to the failure text, as the cases share this one line and could not be
    // told apart otherwise.
    for (const auto& c : cases) EXPECT_EQ(KLR_QuickBackupFileName(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
}
