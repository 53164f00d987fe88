// The Firebird administration windows offscreen, over the family's service stand-ins: where the
// Firebird module differs from the InterBase one (names and captions, every page size on the
// restore page, the strict fill bands of the statistics, the "Classic" refusal and the module's
// user class and user dialog in the user manager) and the roads into them (the GUI factory's
// option pages, the data module's filled slots, the quick backup and the strict "PROTOCOL" of
// sweep and restart).
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "FBServicesSupport.h"
#include "fFBDatabaseDialogs.h"
#include "fFBDatabaseStatistics.h"
#include "fFBManagementOptionsFrames.h"
#include "fFBProcessBackup.h"
#include "fFBServerWindows.h"
#include "uBackupProject.h"
#include "uFBAdminSlots.h"
#include "uFBUser.h"
#include "uIBStatsParser.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uRestoreProject.h"

using namespace fbservices;

namespace {

// Drives the Firebird administration windows without a server: a test scripts what the fake
// services will answer, queues or handles the answers to prompts, runs a window's action directly,
// then compares the widgets, the prompts asked and the log of service starts. The fake and the
// prompter are shared by all windows of one test, so the order matters: scripts and answers go in
// before the action, and counts are taken before a step that must start or ask nothing. Windows
// held in a unique_ptr have deletion on close switched off, since the pointer already owns them.
class FBAdminTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        ClassifyServiceProjects();
    }
    // Registers a new server with one database on it at each call. The counter makes names unique,
    // so the first call in a test gives "fbhost1" and "Here1", which the caption checks rely on.
    // The protocol is stored as text, which lets a test put in values that are no number.
    klrfb::TDatabaseRegistration* Db(const QString& protocol = QStringLiteral("2")) {
        ++servers;
        TFBServerRegistration* s = Server(QStringLiteral("fbhost%1").arg(servers), QStringLiteral("Here%1").arg(servers));
        s->Attributes.SetValue(QStringLiteral("PROTOCOL"), protocol);
        klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp ü.fdb"));
        d->Password = QStringLiteral("pw");
        return d;
    }
    // Reads the first column from top to bottom, so a comparison checks the order of the users as
    // well as their names.
    QStringList Rows(TfrmIBUserManagement* w) {
        QStringList r;
        for (int i = 0; i < w->lvUsers->topLevelItemCount(); ++i) r << w->lvUsers->topLevelItem(i)->text(0);
        return r;
    }
    // Starts at 0 in every test, because GoogleTest builds a new fixture object for each one.
    int servers = 0;
    TFakeServices fake;
};

}  // namespace

// ---- backup and restore ------------------------------------------------------------------------

TEST_F(FBAdminTest, TheFactoryGivesTheFirebirdOptionPagesAndTheRestorePageOffersEveryPageSize) {
    // Both pages are asked of the factory as plain widgets and then cast, so the test fails if the
    // factory hands out another class.
    TFBGUIFactory factory;
    std::unique_ptr<QWidget> backup(factory.GetGUIComponent(nullptr, GUICategory::Management, GUIManagement::BackupOptions));
    std::unique_ptr<QWidget> restore(factory.GetGUIComponent(nullptr, GUICategory::Management, GUIManagement::RestoreOptions));
    EXPECT_NE(qobject_cast<TfrmFBManagementBackupOptionsFrame*>(backup.get()), nullptr);
    auto* r = qobject_cast<TfrmFBManagementRestoreOptionsFrame*>(restore.get());
    ASSERT_NE(r, nullptr);
    // Even a Classic server, which counts as an old one on the InterBase page, offers 16384
    TFBServerRegistration* s = Server(QStringLiteral("fbhost"), QStringLiteral("Fb"), 2, ibaClassicServer, QStringLiteral("/sec.fdb"));
    klrfb::TDatabaseRegistration* d = Database(s, QStringLiteral("Emp"), QStringLiteral("/data/emp.fdb"));
    d->UserName = QStringLiteral("ANNA");
    d->Password = QStringLiteral("pw");
    // The registration goes in before AfterConstruction, and the page sizes, the database list and
    // the server name are checked after both.
    r->SetRegistration(s);
    r->AfterConstruction();
    QStringList sizes;
    for (int i = 0; i < r->cbPageSize->count(); ++i) sizes << r->cbPageSize->itemText(i);
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192"),
                                  QStringLiteral("16384")}));
    EXPECT_EQ(r->cbDatabase->count(), 1);
    EXPECT_EQ(r->edServer->text(), QStringLiteral("Fb"));
    // A project's size that is not listed shows none; the project keeps it
    TRestoreProject p;
    p.SetServerID(s->ID);
    p.SetConnectionType(ctFirebird);
    p.SetPageSize(QStringLiteral("32768"));
    r->AttachProject(&p);
    r->EnableGUI();
    // "32768" is not among the five sizes above, so the selection is -1. The check on the project
    // then proves that filling the page did not write the empty choice back.
    r->ShowDetails();
    EXPECT_EQ(r->cbPageSize->currentIndex(), -1);
    EXPECT_EQ(p.PageSize(), QStringLiteral("32768"));
    // Choosing a registered database takes its login into the project
    r->cbDatabase->setCurrentText(QStringLiteral("/data/emp.fdb"));
    r->SetDatabaseText(QStringLiteral("/data/emp.fdb"));
    EXPECT_EQ(p.Username(), QStringLiteral("ANNA"));
    EXPECT_EQ(p.Password(), QStringLiteral("pw"));
    // The project is declared after the page and so is destroyed before it. Without this the page
    // would be left with a pointer to a dead project.
    r->AttachProject(nullptr);
}

TEST_F(FBAdminTest, TheBackupWindowRunsTheFirebirdProjectOnceAndAFailureAfterTheLastLineIsNoSuccess) {
    TFbBackupProject project;
    project.SetHostname(QStringLiteral("fbhost/3051"));
    project.SetProtocol(2);
    project.SetUsername(QStringLiteral("SYSDBA"));
    project.SetPassword(QStringLiteral("s3cret"));
    project.SetDatabase(QStringLiteral("/data/emp ü.fdb"));
    // The size travels to the service in bytes: 2000M is 2000 * 1048576 = 2097152000, appended to
    // the name after "=". The last file has no size and is sent as its bare name.
    project.AddFile(QStringLiteral("/bk/emp1.fbk"), QStringLiteral("2000M"));
    project.AddFile(QStringLiteral("/bk/emp2.fbk"), QString());
    fake[TIBServiceKind::Backup].Output = {QStringLiteral("gbak: readied database"), QStringLiteral("gbak: closing file")};
    std::unique_ptr<TfrmFBProcessBackup> w(new TfrmFBProcessBackup(nullptr, project));
    // The unique_ptr owns the window. If closing also deleted it, it would be destroyed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmFBProcessBackup"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Backing up..."));
    // The whole run happens inside this call, so the service start, the prompts and the output can
    // be checked as soon as it returns.
    w->DoActivate();
    const TStart* start = LastStart(fake.Log);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->BackupFiles, (QStringList{QStringLiteral("/bk/emp1.fbk=2097152000"), QStringLiteral("/bk/emp2.fbk")}));
    EXPECT_EQ(start->Database, QStringLiteral("/data/emp ü.fdb"));
    EXPECT_EQ(start->Server, QStringLiteral("fbhost/3051"));
    // At least two prompts: the question before the start and the message at the end. ASSERT stops
    // the test here, before the list is indexed.
    ASSERT_GE(prompter.Requests().size(), 2u);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Start running backup?"));
    EXPECT_TRUE(Asked().last().startsWith(QStringLiteral("Backup finished.")));
    EXPECT_TRUE(w->memOutput->toPlainText().contains(QStringLiteral("gbak: closing file")));
    // Run once
    const int asked = prompter.Count();
    // A second activation must neither ask nor run again, which the unchanged prompt count shows.
    w->DoActivate();
    EXPECT_EQ(prompter.Count(), asked);

    // The connection breaks after the last line: an error line, no finished text
    prompter.Clear();
    fake[TIBServiceKind::Restore].Output = {QStringLiteral("gbak: restoring")};
    // The script has one line of output and fails after one, so all the text has arrived when the
    // error comes. A window that took the last line for success would wrongly report the restore
    // as finished.
    fake[TIBServiceKind::Restore].FailAfter = 1;
    TRestoreProject restore;
    restore.SetHostname(QStringLiteral("fbhost"));
    restore.SetProtocol(2);
    restore.SetDatabase(QStringLiteral("/data/new.fdb"));
    restore.AddFile(QStringLiteral("/bk/emp1.fbk"));
    std::unique_ptr<TfrmFBProcessBackup> r(new TfrmFBProcessBackup(nullptr, restore));
    r->setAttribute(Qt::WA_DeleteOnClose, false);
    r->DoActivate();
    EXPECT_EQ(LastStart(fake.Log)->PageSize, 0) << "an empty page size sends none: the server keeps the backup's own";
    // Index 0 is the restore's question only because the prompter was cleared after the backup.
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Start running restore?"));
    EXPECT_TRUE(r->memOutput->toPlainText().contains(QStringLiteral("ERROR: Error reading data from the connection.")))
        << r->memOutput->toPlainText().toStdString();
    EXPECT_TRUE(Asked().filter(QStringLiteral("Restore finished.")).isEmpty());
}

// ---- statistics ----------------------------------------------------------------------------------

TEST_F(FBAdminTest, StatisticsCaptionTextAndAFillBandThatIsNoIntegerStopsTheAnalysis) {
    klrfb::TDatabaseRegistration* d = Db();
    const QStringList good{QStringLiteral("Database header page information:"), QStringLiteral("\tPage size\t\t8192"),
                           QStringLiteral("*END*"), QStringLiteral("Database file sequence:"),
                           QStringLiteral("File /data/emp.fdb is the only file"), QStringLiteral("Analyzing database pages ..."),
                           QStringLiteral("T (128)"), QStringLiteral("    Primary pointer page: 212, Index root page: 213"),
                           QStringLiteral("    Pointer pages: 1, data page slots: 3"),
                           QStringLiteral("    Data pages: 3, average fill: 74%"), QStringLiteral("    Fill distribution:"),
                           QStringLiteral("\t 0 - 19% = 0"), QStringLiteral("\t20 - 39% = 0"), QStringLiteral("\t40 - 59% = 1"),
                           QStringLiteral("\t60 - 79% = 0"), QStringLiteral("\t80 - 99% = 2")};
    // The service hands out chunks of text
    auto chunks = [](QStringList lines) {
        // The list is taken by value, so the line ends are added to a copy and the original lines
        // can be reused below.
        for (QString& l : lines) l += u'\n';
        return lines;
    };
    fake[TIBServiceKind::Statistics].Output = chunks(good);
    std::unique_ptr<TfrmFBDatabaseStatistics> w(new TfrmFBDatabaseStatistics(nullptr, d));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Statistics - \"Emp\" (fbhost1:/data/emp ü.fdb)"));
    EXPECT_TRUE(w->Parser()->StrictFill());
    w->GetStatistics();
    ASSERT_EQ(w->grdTables->rowCount(), 1);
    // Worked out from the text above: 3 data pages of 8192 bytes make 24576, followed by the 3
    // slots, the 74% average fill and the five fill bands 0, 0, 1, 0, 2. Both sides are trimmed,
    // so padding in the cells does not count.
    const QStringList expected{QStringLiteral("T"), QStringLiteral(" 3"), QStringLiteral("24576"), QStringLiteral("3"),
                               QStringLiteral("74%"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                               QStringLiteral("0"), QStringLiteral("2")};
    for (int c = 0; c < int(expected.size()); ++c) EXPECT_EQ(w->grdTables->item(0, c)->text().trimmed(), expected[c].trimmed()) << c;

    // The same text with a band that is no integer: the conversion error, the grids empty
    QStringList bad = good;
    // Only the last band changes, from "2" to "two", so the failure can come from nothing else.
    bad.last() = QStringLiteral("\t80 - 99% = two");
    fake[TIBServiceKind::Statistics].Output = chunks(bad);
    EXPECT_THROW(w->GetStatistics(), EConvertError);
    // The grid held table T from the first run, so an empty grid shows that old rows do not
    // survive a failed analysis. The window must also leave its working state although an
    // exception passed through, and the raw text stays readable.
    EXPECT_EQ(w->grdTables->rowCount(), 0);
    EXPECT_FALSE(w->Working());
    EXPECT_TRUE(w->memText->toPlainText().contains(QStringLiteral("80 - 99% = two")));
    // The InterBase window reads it as 0
    TIBStatsParser lenient;
    lenient.SetLinesToParse(bad);
    lenient.Parse();
    ASSERT_EQ(lenient.Tables().size(), 1u);
    // Index 4 is the fifth band, 80 - 99%, where "two" is counted as 0 instead of raising an
    // error.
    EXPECT_EQ(lenient.Tables()[0]->Fill.Counts[4], 0);
}

TEST_F(FBAdminTest, ARecordedFirebird3TextFillsEveryTableAndIndexValue) {
    std::unique_ptr<TfrmFBDatabaseStatistics> w(new TfrmFBDatabaseStatistics(nullptr, Db()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->AnalyzeFile(QStringLiteral(KLR_FB_STATISTICS_TEXT));
    ASSERT_EQ(w->grdTables->rowCount(), 2);
    for (int r = 0; r < w->grdTables->rowCount(); ++r) {
        for (int c = 0; c < w->grdTables->columnCount(); ++c)
            EXPECT_FALSE(w->grdTables->item(r, c)->text().trimmed().isEmpty()) << "table row " << r << " column " << c;
        EXPECT_NE(w->grdTables->item(r, 2)->text(), QStringLiteral("?")) << "the size from the header's page size";
        // ShowIndicesOfRow counts the table rows from 1, while item() counts from 0, hence r + 1.
        w->ShowIndicesOfRow(r + 1);
        for (int i = 0; i < w->grdIndices->rowCount(); ++i)
            for (int c = 0; c < w->grdIndices->columnCount(); ++c)
                EXPECT_FALSE(w->grdIndices->item(i, c)->text().trimmed().isEmpty()) << "index " << i << " column " << c;
    }
    // "Slots" and "Depth" come from Firebird 3's own lines
    EXPECT_EQ(w->grdTables->item(0, 3)->text().trimmed(), QStringLiteral("1"));
    w->ShowIndicesOfRow(1);
    // Asserted first, as item(0, 1) would be null in an empty grid and the next line would
    // dereference it.
    ASSERT_GT(w->grdIndices->rowCount(), 0);
    EXPECT_EQ(w->grdIndices->item(0, 1)->text().trimmed(), QStringLiteral("1"));
}

// ---- properties, shutdown, sweep, restart, validation, log -------------------------------------------

TEST_F(FBAdminTest, SweepAndRestartReadTheProtocolStrictlyAndWaitForTheServer) {
    klrfb::TDatabaseRegistration* d = Db();
    // The service reports itself as running for three polls, so the completion message below is
    // reached only if the sweep keeps polling. The queued mrYes answers the question asked before
    // it starts.
    fake[TIBServiceKind::Validation].RunningPolls = 3;
    prompter.Push(mrYes);
    SweepDatabase(d);
    ASSERT_NE(LastStart(fake.Log), nullptr);
    // Compared for equality, so a further option sent along with the sweep would fail too.
    EXPECT_EQ(LastStart(fake.Log)->Options, IBX_Option(IBX::SweepDB));
    EXPECT_EQ(LastStart(fake.Log)->Database, QStringLiteral("/data/emp ü.fdb"));
    EXPECT_EQ(Asked().last(), QStringLiteral("Database sweep completed!"));
    // An error met while waiting for the service is shown as a message and does not leave
    // BringDatabaseOnline as an exception.
    fake[TIBServiceKind::Config].RunningError = QStringLiteral("database is not shut down");
    BringDatabaseOnline(d);
    EXPECT_EQ(Asked().last(), QStringLiteral("database is not shut down"));
    // Taken after the two good runs, so the comparison at the end covers only the calls with a bad
    // protocol.
    const int made = fake.Log.Made;
    // An empty text, a word, and a number with a letter behind it: the last one shows that a
    // leading digit is not enough, as "2x" must not be read as 2.
    for (const QString& bad : {QString(), QStringLiteral("tcp"), QStringLiteral("2x")}) {
        SCOPED_TRACE(bad.toStdString());
        klrfb::TDatabaseRegistration* b = Db(bad);
        EXPECT_THROW(SweepDatabase(b), EConvertError);
        EXPECT_THROW(BringDatabaseOnline(b), EConvertError);
    }
    EXPECT_EQ(fake.Log.Made, made) << "nothing started";
}

TEST_F(FBAdminTest, TheDialogsAndTheLogCarryTheFirebirdNamesAndTheDatabasesValues) {
    klrfb::TDatabaseRegistration* d = Db(QStringLiteral("0"));
    {
        KModalDialog<TfrmFBShutdownDatabase> dialog(new TfrmFBShutdownDatabase);
        // The cancel answer ends Execute without a shutdown, yet the controls are filled by then
        // and can be inspected and driven afterwards.
        prompter.Push(mrCancel);
        dialog->Execute(d);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("frmFBShutdownDatabase"));
        EXPECT_EQ(dialog->edDatabase->text(), QStringLiteral("/data/emp ü.fdb"));
        EXPECT_EQ(dialog->cbProtocol->currentIndex(), 0);
        // Firebird's three states offered, multi-user maintenance first; each asked of the
        // service by name and told as it is
        const std::pair<QString, int> states[] = {{QStringLiteral("Multi-user maintenance"), IBX::ShutdownMulti},
                                                  {QStringLiteral("Single-user maintenance"), IBX::ShutdownSingle},
                                                  {QStringLiteral("Full shutdown"), IBX::ShutdownFull}};
        ASSERT_EQ(dialog->cbShutdownState->count(), 3);
        EXPECT_EQ(dialog->cbShutdownState->currentText(), states[0].first);
        for (const auto& [caption, target] : states) {
            SCOPED_TRACE(caption.toStdString());
            dialog->cbShutdownState->setCurrentIndex(dialog->cbShutdownState->findText(caption));
            dialog->seTimeout->setValue(30);
            EXPECT_TRUE(dialog->DoShutdown());
            // The logged call carries the 30 just set as timeout and the chosen state's own
            // constant, so a mix-up between two captions would show here.
            EXPECT_EQ(fake.Log.Starts.back().Call, QStringLiteral("ShutdownDatabase(0,30,%1)").arg(target));
            EXPECT_EQ(Asked().last(), IBShutdownDoneText(target));
        }
        // The loop compares the messages with what this same function returns, which would hold
        // for any wording. These three checks tie each state to words of its own.
        EXPECT_TRUE(IBShutdownDoneText(IBX::ShutdownMulti).contains(QStringLiteral("multi-user maintenance")));
        EXPECT_TRUE(IBShutdownDoneText(IBX::ShutdownSingle).contains(QStringLiteral("single-user")));
        EXPECT_TRUE(IBShutdownDoneText(IBX::ShutdownFull).contains(QStringLiteral("no one can connect")));
    }
    {
        KModalDialog<TfrmFBDBValidation> wizard(new TfrmFBDBValidation(nullptr, d));
        EXPECT_EQ(wizard->objectName(), QStringLiteral("frmFBDBValidation"));
        EXPECT_EQ(wizard->edServer->text(), d->GetHost());
        EXPECT_EQ(wizard->edPassword->text(), QStringLiteral("pw"));
    }
    {
        KModalDialog<TfrmFBDBProperties> properties(new TfrmFBDBProperties(nullptr, d, nullptr));
        EXPECT_EQ(properties->objectName(), QStringLiteral("frmFBDBProperties"));
    }
    TFBServerRegistration* s = d->GetFBServer();
    std::unique_ptr<TfrmFBServerLog> log(new TfrmFBServerLog(nullptr, s));
    log->setAttribute(Qt::WA_DeleteOnClose, false);
    // "Here1" is the server of the only Db() call in this test.
    EXPECT_EQ(log->windowTitle(), QStringLiteral("Server Log [Here1]"));
    EXPECT_EQ(log->actSave->text(), QStringLiteral("Save to File"));
    EXPECT_EQ(log->actPrint->text(), QStringLiteral("Print"));
}

// ---- users -------------------------------------------------------------------------------------------

TEST_F(FBAdminTest, TheUserManagerAddsFirebirdUsersThroughItsDialogAndRefusesChangesOnAClassicServer) {
    TScript& script = fake[TIBServiceKind::Security];
    script.Users = {{QStringLiteral("SYSDBA")}};
    TFBServerRegistration* s = Server(QStringLiteral("fbhost"), QStringLiteral("Fb"));
    s->Password = QStringLiteral("pw");
    std::unique_ptr<TfrmFBUserManagement> w(new TfrmFBUserManagement(nullptr, s));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("User Manager [Fb]"));
    w->Activate();
    EXPECT_EQ(Rows(w.get()), QStringList{QStringLiteral("SYSDBA")});
    // Plays the user: ordinary prompts get their default answer and dialogs are cancelled, except
    // the new user dialog, which is filled in and accepted only if its own check passes.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        if (r.kind != KPromptRequest::Dialog) return a;
        a.result = mrCancel;
        if (auto* d = qobject_cast<TfrmIBNewUser*>(r.dialog)) {
            d->edUserName->setText(QStringLiteral("BOB"));
            d->edPassword->setText(QStringLiteral("pw1"));
            d->edConfirm->setText(QStringLiteral("pw1"));
            if (d->CheckAndAccept()) a.result = mrOk;
        }
        return a;
    });
    w->NewUser();
    // The handler casts to the family's dialog class, which a derived dialog also satisfies, so
    // the Firebird class is checked by name here.
    EXPECT_EQ(prompter.Requests().front().dialogClass, QStringLiteral("TfrmFBNewUser"));
    EXPECT_EQ(LastStart(fake.Log, QStringLiteral("AddUser"))->User, QStringLiteral("BOB"));
    // BOB was added later but is listed before SYSDBA.
    EXPECT_EQ(Rows(w.get()), (QStringList{QStringLiteral("BOB"), QStringLiteral("SYSDBA")}));
    EXPECT_NE(dynamic_cast<TFBUser*>(s->GetServerUsers()->ByName(QStringLiteral("BOB"), QString(), false)), nullptr);

    // A Classic server: every change refused before anything is asked or sent
    s->Attributes.SetValue(QStringLiteral("ARCHITECTURE"), QStringLiteral("CLASSIC"));
    // With a user selected, editing and deleting have a target, so the refusal cannot be put down
    // to an empty selection.
    w->SelectUser(QStringLiteral("BOB"));
    const size_t starts = fake.Log.Starts.size();
    for (auto action : {&TfrmIBUserManagement::NewUser, &TfrmIBUserManagement::EditUser, &TfrmIBUserManagement::DeleteUser}) {
        prompter.Clear();
        EXPECT_EQ(klrtest::RaisedBy([&] { (w.get()->*action)(); }),
                  QStringLiteral("Cannot add/delete/modify users when using the \"Classic\" server architecture."));
        // No prompt at all: the refusal comes before the new user dialog opens and before a
        // deletion is confirmed.
        EXPECT_EQ(prompter.Count(), 0);
    }
    EXPECT_EQ(fake.Log.Starts.size(), starts);
    EXPECT_EQ(Rows(w.get()), (QStringList{QStringLiteral("BOB"), QStringLiteral("SYSDBA")}));
}

// ---- the roads in --------------------------------------------------------------------------------------

TEST_F(FBAdminTest, TheDataModuleShowsTheAdministrationActions) {
    TdmodFirebird* dm = dmodFirebird();
    for (QAction* a : {dm->aServerLog, dm->aServerUserManager, dm->aDBProperties, dm->aDBSweep, dm->aDBStatistics, dm->aDBValidation,
                       dm->aDBBackup, dm->aDBShutdown, dm->aDBRestart, dm->aDBNavDBProperties, dm->aDBNavDBStats, dm->aDBNavBackup,
                       dm->aDBNavSweep, dm->aDBNavShutdown, dm->aDBNavRestart}) {
        // ASSERT ends the test at a missing action, since the next line dereferences the pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
    }
}
