// The quick compare's login to its target on the main road, on the Firebird 3 test server: two
// databases of the test's own, the source registered with its password, the target without one.
// "Compare..." on a table of the source's navigator asks the target's password through the login
// dialog; a cancelled login keeps the dialog, and a second "Compare..." opens it again. A target
// open in a navigator (opened with "Connect As...") is compared through that navigator's login,
// nothing asked.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QAbstractItemView>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <Qsci/qsciscintilla.h>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIsqlSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "RoadSchemaTools.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Session.h"

namespace {

// This table has a NAME column that the target's QC_T lacks, so comparing the two has a difference
// to list.
const char* const kQuickSource[] = {
    "create table QC_T (ID integer not null, NAME varchar(30), constraint PK_QC_T primary key (ID))",
};
// Same table name and primary key as the source, without NAME. A result row named QC_T therefore
// comes from this missing column.
const char* const kQuickTarget[] = {
    "create table QC_T (ID integer not null, constraint PK_QC_T primary key (ID))",
};

// A registered database chosen on a wizard side's InterBase page as a user chooses it; answers
// that side's password field, nil when the page or the entry is not there
QLineEdit* ChooseOnWizardSide(QWidget* wizard, bool source, const QString& alias) {
    // Widget names are composed from the side, for example cbSourceIBProject or cbDestIBProject.
    // The password field breaks the pattern: it is edSrcPassword for the source, not
    // edSourcePassword, which is why its name is chosen separately below.
    const QString side = source ? QStringLiteral("Source") : QStringLiteral("Dest");
    auto* pages = wizard->findChild<QWidget*>(QStringLiteral("frm%1ConnectionPages").arg(side));
    auto* types = pages ? pages->findChild<QComboBox*>(QStringLiteral("cb%1ConnectionType").arg(side)) : nullptr;
    // The connection type is looked up by the enum value stored as item data, so the shown text of
    // the entry does not matter. A result of -1 means the type is not offered on this side.
    if (!types || types->findData(int(ctInterBase)) < 0) return nullptr;
    types->setCurrentIndex(types->findData(int(ctInterBase)));
    // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex. It is
    // emitted by hand here so that slots listening for a user's choice run as well.
    emit types->activated(types->currentIndex());
    auto* combo = pages->findChild<QComboBox*>(QStringLiteral("cb%1IBProject").arg(side));
    auto* password = pages->findChild<QLineEdit*>(QStringLiteral("ed%1Password").arg(source ? QStringLiteral("Src") : QStringLiteral("Dest")));
    if (!combo || !password) return nullptr;
    // The alias may be just a part of the entry's text, so the first entry containing it is taken.
    const int at = combo->findText(alias, Qt::MatchContains);
    if (at < 0) return nullptr;
    combo->setCurrentIndex(at);
    // Again the signal a real pick would send. The wizard test reads the source's password field
    // right after this call, so the filling has to happen while the signal is handled.
    emit combo->activated(at);
    return password;
}

// What the scripted user did with one quick compare dialog
struct TQuickRun {
    // Counts the dialogs over the whole life of the responder, so a test can wait for the second
    // one with Opened == 2.
    int Opened = 0;
    // Holds the outcome of the latest dialog. Each further dialog overwrites it.
    bool Accepted = false;
    // Stays false unless the option was requested and its list entry ended up checked.
    bool ReverseTicked = false;
};

}  // namespace

// Fixture for the quick compare tests. SetUp starts the program and creates and registers both
// databases; the Answer... methods install responders that act as the user when a dialog comes up,
// so they have to be called before the step that opens it. The fixture's own two connections serve
// to create the databases and to drop them in TearDown.
class RoadQuickCompareLogin : public RoadSchemaTools {
protected:
    void SetUp() override {
        QString why;
        if (!TMainRoad::TestServerAvailable(&why)) {
            // Without a test server a CI run fails, while a run elsewhere is skipped. Both macros
            // return from SetUp, so nothing below is attempted.
            if (klrtest::InCI()) FAIL() << qPrintable(why);
            GTEST_SKIP() << qPrintable(why);
        }
        ASSERT_NE(road.Start(), nullptr);
        road.DesktopRoom();
        // The server is registered before the databases, because Make files each database under
        // the server's caption.
        ASSERT_TRUE(road.RegisterTestServer(&why)) << qPrintable(why);
        ASSERT_TRUE(Make(sourceFile, sourceAlias, source, sourceSql, klrtest::Env("KLR_TEST_FB_PASSWORD")));
        // the target keeps no password
        ASSERT_TRUE(Make(targetFile, targetAlias, target, targetSql, QString()));
    }
    void TearDown() override {
        // The program is left before the drop, since Firebird refuses to drop a database that
        // another attachment still uses.
        road.Leave();
        for (auto* c : {&source, &target}) {
            // SetUp may have skipped or failed before Make filled this pointer. TearDown runs in
            // those cases too.
            if (!*c) continue;
            try {
                // Make leaves its connection closed, and dropping needs an open one.
                if (!(*c)->GetConnected()) (*c)->Connect();
                (*c)->DropDatabase();
            } catch (const Exception& e) {
                // Reported as a failure and not rethrown, so the loop still gets to the other
                // database.
                ADD_FAILURE() << "a test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // Creates one database, runs its statements in order, and registers it in the program. The
    // connection object stays in `into` for TearDown, and the answer is that of the registration.
    // An empty password is how the target comes to be registered without one.
    bool Make(const QString& file, const QString& alias, std::unique_ptr<TKLR_Connection>& into, const QStringList& sql,
              const QString& password) {
        // Clears away a file of the same name, which a former run with the same process id could
        // have left behind.
        QFile::remove(file);
        into = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(into.get(), file);
        for (const QString& s : sql) klrfbtest::Execute(into.get(), s);
        // Closed so that the fixture holds no attachment of its own while the program works on the
        // database.
        into->Disconnect();
        return road.RegisterDatabase(TMainRoad::TestServerCaption(), file, alias, klrtest::Env("KLR_TEST_FB_USER"), password);
    }
    // The process id keeps test processes running at the same time apart: process 4711 gets
    // road_qcl_source_4711.fdb and road_qcl_target_4711.fdb.
    static QString File(const char* name) {
        return QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
            .filePath(QStringLiteral("road_qcl_%1_%2.fdb").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid()));
    }
    // The captions from the root of the enterprise manager's tree down to the database's node, in
    // the order in which the tree is descended.
    QStringList DatabasePath(const QString& alias) const {
        return {QStringLiteral("Servers"), TMainRoad::TestServerCaption(), QStringLiteral("Databases"), alias};
    }
    // Every quick compare dialog answered as a user fills it: the target chosen, Compare!, then
    // Cancel where it stayed open
    void AnswerQuickCompares(TQuickRun& run, bool reverseLookup = false) {
        // The responder writes into the caller's `run` through a reference, so the caller sees the
        // counts grow while it waits, and `run` has to live as long as dialogs can still be
        // answered.
        road.Respond([this, &run, reverseLookup](const KPromptRequest& r, KPromptAnswer& a) {
            // Answering false declines the prompt. This responder and the login one each decline
            // the other's dialog, so they can be installed together in either order. The class is
            // tested by its name, which needs no header of the dialog.
            if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareQuick")) return false;
            ++run.Opened;
            QDialog* d = r.dialog;
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
            auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
            // The server's entry only has to begin with the caption, while the database entry
            // below must equal the alias exactly.
            servers->setCurrentIndex(servers->findText(TMainRoad::TestServerCaption(), Qt::MatchStartsWith));
            databases->setCurrentIndex(databases->findText(targetAlias));
            // "Reverse object lookup" ticked as a user ticks it
            if (auto* options = reverseLookup ? d->findChild<QListWidget*>(QStringLiteral("lbOptions")) : nullptr) {
                const QList<QListWidgetItem*> reverse = options->findItems(QStringLiteral("Reverse object lookup"), Qt::MatchExactly);
                // Space toggles the check mark, so an entry that is already checked is left alone;
                // pressing it there would switch the option off.
                if (!reverse.isEmpty() && reverse.first()->checkState() != Qt::Checked) {
                    options->scrollToItem(reverse.first());
                    // The click makes the entry the current one, which is the one that Space then
                    // acts on.
                    road.Click(options, options->indexFromItem(reverse.first()));
                    road.Key(options, Qt::Key_Space);
                }
                // Read back from the list and not assumed, so a test can tell whether the key
                // press really took effect.
                run.ReverseTicked = !reverse.isEmpty() && reverse.first()->checkState() == Qt::Checked;
            }
            // Pressing Compare! can close the dialog and lead to its deletion. The guarded pointer
            // turns null in that case, where `d` would dangle.
            QPointer<QDialog> alive(d);
            bool accepted = false;
            QObject::connect(d, &QDialog::accepted, [&accepted] { accepted = true; });
            // The outcome is read directly after this click, so everything the button sets off has
            // to finish inside it, including a login dialog and the responder that answers it.
            road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnCompare")));
            run.Accepted = accepted;
            // Still open means the comparison did not go ahead, for instance after a cancelled
            // login. Rejecting it plays the user's Cancel.
            if (alive && alive->isVisible()) alive->reject();
            a.result = accepted ? mrOk : mrCancel;
            return true;
        });
    }
    // The login dialog: the password typed and OK when `password` is set, else Cancel; `asked`
    // counts the dialogs
    void AnswerLogins(int& asked, const bool& type) {
        // `type` is captured by reference and read anew at each dialog. A test can thus have the
        // first login cancelled and the next one filled in by changing its variable in between,
        // without installing another responder.
        road.Respond([this, &asked, &type](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBSLogin")) return false;
            ++asked;
            QDialog* d = r.dialog;
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            QPointer<QDialog> alive(d);
            if (type) {
                auto* password = d->findChild<QLineEdit*>(QStringLiteral("edPassword"));
                road.ClickWidget(password);
                road.Type(password, klrtest::Env("KLR_TEST_FB_PASSWORD"));
                road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnOK")));
            } else {
                road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnCancel")));
            }
            // The result is taken before the reject on the next line, which would overwrite it
            // with Rejected. A dialog that is already gone counts as cancelled.
            a.result = alive ? alive->result() : mrCancel;
            if (alive && alive->isVisible()) alive->reject();
            return true;
        });
    }
    // Opens the context menu of QC_T and picks "Compare...". The schema's caption is read from the
    // first top-level node of the tree, so no schema name is written into the test. False means
    // that the node, the menu or the entry was not found.
    bool ChooseCompare(TfrmDatabaseNavigator* navigator) {
        QTreeView* tree = TMainRoad::NavigatorTree(navigator);
        const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
        const QModelIndex table = road.Node(tree, {schema, QStringLiteral("Tables"), QStringLiteral("QC_T")});
        if (!table.isValid()) return false;
        QMenu* popup = road.RightClick(tree, table);
        return popup && road.Choose(popup, QStringLiteral("Compare..."));
    }
    // The result window's rows: name and action
    static QStringList ResultRows(QWidget* result) {
        // Each top-level row becomes "name action", from columns 1 and 2, so the text before the
        // first space is the object's name. A missing window or tree gives an empty list, and
        // callers then fail on their comparison, not on a null pointer.
        QStringList out;
        auto* rows = result ? result->findChild<QTreeWidget*>(QStringLiteral("tvCompareResults")) : nullptr;
        for (int i = 0; rows && i < rows->topLevelItemCount(); ++i) out << rows->topLevelItem(i)->text(1) + u' ' + rows->topLevelItem(i)->text(2);
        return out;
    }
    // Text for failure messages, which end up in test logs, with the server's password masked.
    QString ShownWithoutPassword() const {
        QString shown = road.ShownTexts().join(u'\n');
        const QString password = klrtest::Env("KLR_TEST_FB_PASSWORD");
        // The check for an empty password matters: QString::replace with an empty search text
        // would insert the mask between all the characters.
        if (!password.isEmpty()) shown.replace(password, QStringLiteral("<password>"));
        return shown;
    }

    // The statements of the two databases (a test's fixture sets its own in its constructor)
    QStringList sourceSql{QString::fromLatin1(kQuickSource[0])};
    // GoogleTest calls SetUp after the constructors have finished, so a derived fixture that
    // assigns these lists in its constructor decides what Make runs.
    QStringList targetSql{QString::fromLatin1(kQuickTarget[0])};
    const QString sourceFile = File("source"), targetFile = File("target");
    const QString sourceAlias = QStringLiteral("Quick Source"), targetAlias = QStringLiteral("Quick Target");
    // Empty until Make fills them, which TearDown relies on to know what there is to drop.
    std::unique_ptr<TKLR_Connection> source, target;
};

// One pair of responders serves both rounds: the first login is cancelled, the second is filled in
// after `type` is switched. The running totals, 1 and then 2, show that each "Compare..." opened
// one dialog and asked for the password once.
TEST_F(RoadQuickCompareLogin, ATargetWithoutAKeptPasswordIsAskedForItAndACancelledLoginLeavesCompareUsable) {
    QString error;
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(DatabasePath(sourceAlias), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    TQuickRun run;
    int logins = 0;
    bool type = false;
    AnswerQuickCompares(run);
    AnswerLogins(logins, type);

    // The login cancelled: nothing compared, the dialog stayed open until its Cancel
    ASSERT_TRUE(ChooseCompare(navigator)) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.WaitFor([&] { return run.Opened == 1; })) << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 1) << "the password is asked for: " << qPrintable(ShownWithoutPassword());
    EXPECT_FALSE(run.Accepted);
    // No result window may exist after the cancelled login. This also makes the wait for one in
    // the second round meaningful, as it cannot find a window left from the first.
    EXPECT_EQ(MdiWindowOfClass(road, "TfrmSchemaCompareResult"), nullptr);

    // A second "Compare...": the dialog again, the password typed, the result window
    road.ClearShown();
    // The login responder sees this change through its reference, so the next login types the
    // password and presses OK.
    type = true;
    ASSERT_TRUE(ChooseCompare(navigator)) << qPrintable(road.NodeMiss());
    // Reaching 2 proves that the cancelled round left the menu command usable.
    ASSERT_TRUE(road.WaitFor([&] { return run.Opened == 2; }, 10000)) << "the second Compare... opened nothing: "
                                                                      << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 2);
    EXPECT_TRUE(run.Accepted) << qPrintable(ShownWithoutPassword());
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(ShownWithoutPassword());
    QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_TRUE(road.ShownInMdiArea(result));
    // Only the name in front of the first space is compared; the action text stays unchecked and
    // is printed if the comparison fails.
    EXPECT_EQ(ResultRows(result).value(0).section(u' ', 0, 0), QStringLiteral("QC_T")) << qPrintable(ResultRows(result).join(u'\n'));
    road.Picture(QStringLiteral("quick-compare-after-login"));

    road.KeepNothing();
    // Prepared before Exit, which brings up this question.
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}

TEST_F(RoadQuickCompareLogin, ATargetOpenInANavigatorIsComparedThroughItsLoginWithoutAsking) {
    QString error;
    int logins = 0;
    bool type = true;
    // Installed before "Connect As...", because the target has no kept password and opening it
    // brings up the login dialog.
    AnswerLogins(logins, type);
    // The target opened with "Connect As...", its password typed there
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex targetNode = road.Node(em, DatabasePath(targetAlias));
    ASSERT_TRUE(targetNode.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, targetNode);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect As..."))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator(targetAlias) != nullptr; })) << qPrintable(ShownWithoutPassword());
    // This one login belongs to "Connect As...". The same total is expected again after the
    // comparison, which shows that the comparison asked for nothing.
    EXPECT_EQ(logins, 1);
    ASSERT_TRUE(road.ShowEnterpriseManager());
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(DatabasePath(sourceAlias), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);

    TQuickRun run;
    AnswerQuickCompares(run);
    // Forgets the login dialog and anything else shown so far, so the loop over Shown() further
    // down judges the comparison alone.
    road.ClearShown();
    ASSERT_TRUE(ChooseCompare(navigator)) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.WaitFor([&] { return run.Opened == 1; })) << qPrintable(ShownWithoutPassword());
    EXPECT_EQ(logins, 1) << "nothing more is asked";
    EXPECT_TRUE(run.Accepted) << qPrintable(ShownWithoutPassword());
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(ShownWithoutPassword());
    // Anything other than a dialog, such as an error message box, fails the test and prints its
    // text.
    for (const klrroad::TShown& shown : road.Shown()) EXPECT_EQ(shown.Kind, KPromptRequest::Dialog) << qPrintable(shown.Text);
    QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_EQ(ResultRows(result).value(0).section(u' ', 0, 0), QStringLiteral("QC_T")) << qPrintable(ResultRows(result).join(u'\n'));
    // its caption names both sides, source first, in the window bar too
    const QString caption = result->windowTitle();
    // indexOf gives -1 for a name that is missing. The condition below catches that for both: a
    // missing source fails sourceAt > 0, and a missing target gives -1, which cannot exceed
    // sourceAt. A source name at the very start of the caption, position 0, fails as well, so some
    // text has to come before it.
    const qsizetype sourceAt = caption.indexOf(QFileInfo(sourceFile).fileName()), targetAt = caption.indexOf(QFileInfo(targetFile).fileName());
    EXPECT_TRUE(sourceAt > 0 && targetAt > sourceAt) << qPrintable(caption);
    EXPECT_FALSE(caption.contains(klrtest::Env("KLR_TEST_FB_PASSWORD")));
    EXPECT_TRUE(road.WindowBarCaptions().join(u'\n').contains(QFileInfo(targetFile).fileName())) << qPrintable(road.WindowBarCaptions().join(u'\n'));

    // The result window closed: the target's navigator still works on its connection
    road.CloseMdiWindow(result);
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") == nullptr; }));
    TfrmDatabaseNavigator* targetNavigator = road.Navigator(targetAlias);
    ASSERT_NE(targetNavigator, nullptr);
    // The comparison used this navigator's login, so closing the result window must not have
    // closed the connection that the navigator still needs.
    EXPECT_TRUE(targetNavigator->GetConnection() && targetNavigator->GetConnection()->GetConnected());

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}

// The compare wizard from the Tools menu: the source's kept password is filled in when it is
// chosen; the target keeps none, and its Next says so on the target page, naming the database;
// with the password typed the wizard goes on to the objects
TEST_F(RoadQuickCompareLogin, TheWizardFillsAKeptPasswordAndTellsAMissingOneOnTheTargetPage) {
    // The whole walk through the wizard happens inside the responder, which returns a bool, and
    // GoogleTest's ASSERT macros need a void function. The steps are therefore recorded in these
    // flags and checked after the wizard has closed.
    bool seen = false, sourceFilled = false, sourcePassed = false, heldOnTarget = false, wentOn = false;
    QString told;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        // `seen` limits the responder to the first wizard; a later one would be declined.
        if (seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareWizard")) return false;
        seen = true;
        QDialog* d = r.dialog;
        d->show();
        road.WaitFor([d] { return d->isVisible(); });
        auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"));
        road.ClickWidget(w->button(QWizard::NextButton));
        QLineEdit* sourcePassword = ChooseOnWizardSide(d, true, sourceAlias);
        sourceFilled = sourcePassword && sourcePassword->text() == klrtest::Env("KLR_TEST_FB_PASSWORD");
        road.ClickWidget(w->button(QWizard::NextButton));
        // Page id 2 is the target page. Being there means that the source page accepted the
        // filled-in password.
        sourcePassed = w->currentId() == 2;
        QLineEdit* targetPassword = ChooseOnWizardSide(d, false, targetAlias);
        // Cleared right before Next, so `told` collects only what this attempt without a password
        // brings up.
        road.ClearShown();
        road.ClickWidget(w->button(QWizard::NextButton));
        // Still on page 2, so the missing password kept the wizard from going on.
        heldOnTarget = w->currentId() == 2;
        for (const klrroad::TShown& shown : road.Shown())
            if (shown.Kind != KPromptRequest::Dialog) told += shown.Text;
        if (targetPassword) {
            road.ClickWidget(targetPassword);
            road.Type(targetPassword, klrtest::Env("KLR_TEST_FB_PASSWORD"));
            road.ClickWidget(w->button(QWizard::NextButton));
            // Id 3 is the objects page. The wait is generous because this step depends on the
            // server answering.
            wentOn = road.WaitFor([w] { return w->currentId() == 3; }, 30000);
        }
        road.Picture(QStringLiteral("compare-wizard-objects"));
        if (d->isVisible()) d->reject();
        a.result = mrCancel;
        return true;
    });
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Database Compare...")));
    ASSERT_TRUE(road.WaitFor([&] { return seen; }));
    EXPECT_TRUE(sourceFilled) << "the source's kept password is filled in";
    EXPECT_TRUE(sourcePassed) << qPrintable(ShownWithoutPassword());
    EXPECT_TRUE(heldOnTarget);
    // The message has to name the database by its file, which tells the user which side lacks the
    // password.
    EXPECT_TRUE(told.contains(QLatin1String("No password")) && told.contains(QFileInfo(targetFile).fileName()))
        << qPrintable(told);
    EXPECT_TRUE(wentOn) << qPrintable(ShownWithoutPassword());

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}

// ---------------------------------------------------------------------------------------------
// The quick compare's script for a table whose VARCHAR shrinks (60 to 40) and whose target has a
// column more: collected into a script editor and run on the target's session, it makes the two
// tables equal and keeps the values; a value longer than the new size refuses the script when it
// is collected, naming the column.

namespace {

// The table's statements as the server's extract writes them
QStringList QuickTableDefinition(const QString& file) {
    // The filter is case-sensitive and looks for the lower-case name. If it matched nothing, two
    // empty lists would compare equal, which is why the test first asserts that the source's list
    // is not empty.
    QStringList out;
    for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file)))
        if (s.contains(QLatin1String("qc_s"))) out << s;
    return out;
}

// The item of a combo box that holds `text` picked with the keyboard from its list
bool PickSession(TMainRoad& road, QComboBox* box, const QString& text) {
    // The click opens the list, and keys are sent to its view only once it is visible.
    road.ClickWidget(box);
    QAbstractItemView* view = box->view();
    if (!road.WaitFor([view] { return view->isVisible(); }, 5000)) return false;
    int at = -1;
    // Stops at the first entry that contains the text; `at` remains -1 when there is none.
    for (int i = 0; i < box->count() && at < 0; ++i)
        if (box->itemText(i).contains(text)) at = i;
    if (at < 0) {
        // Closes the list again, so that it does not stay open over the editor.
        box->hidePopup();
        return false;
    }
    // Home gives a known starting row whatever was selected before. A match at index 2 is then
    // reached with Home, Down, Down and Return.
    road.Key(view, Qt::Key_Home);
    for (int i = 0; i < at; ++i) road.Key(view, Qt::Key_Down);
    road.Key(view, Qt::Key_Return);
    return road.WaitFor([view] { return !view->isVisible(); }, 5000);
}

}  // namespace

// Replaces the table of the base fixture with QC_S and adds the road from the comparison to the
// collected script. The base's SetUp, TearDown and responders are used unchanged.
class RoadQuickCompareShrink : public RoadQuickCompareLogin {
protected:
    RoadQuickCompareShrink() {
        // Assigning replaces the QC_T statements that the base class put in these lists. In the
        // target's list the insert comes after the create, because Make runs them in order. Its
        // NOTE has 29 characters and fits the new size of 40, and TAIL stands behind OLD_COL, so a
        // value carried into the wrong column would be noticed.
        sourceSql = {QStringLiteral("create table QC_S (ID integer not null, NOTE varchar(40), TAIL integer, constraint PK_QC_S primary key (ID))")};
        targetSql = {QStringLiteral("create table QC_S (ID integer not null, NOTE varchar(60), OLD_COL integer, TAIL integer, "
                                    "constraint PK_QC_S primary key (ID))"),
                     QStringLiteral("insert into QC_S (ID, NOTE, OLD_COL, TAIL) values (1, 'forty characters at most here', 7, 11)")};
    }
    // The target opened with "Connect As..." (its password typed there), then the source;
    // "Compare..." on QC_S with "Reverse object lookup" ticked; the result window's script
    // collected into a new script editor. Answers the editor (nil when none came)
    QWidget* CollectShrinkScript(TfrmDatabaseNavigator** targetNavigator) {
        int logins = 0;
        bool type = true;
        AnswerLogins(logins, type);
        QTreeView* em = road.EnterpriseManagerTree();
        const QModelIndex targetNode = road.Node(em, DatabasePath(targetAlias));
        QMenu* popup = targetNode.isValid() ? road.RightClick(em, targetNode) : nullptr;
        if (!popup || !road.Choose(popup, QStringLiteral("Connect As..."))) return nullptr;
        // The caller's pointer is set only after this wait succeeds. On an earlier return it keeps
        // the value the caller gave it.
        if (!road.WaitFor([&] { return road.Navigator(targetAlias) != nullptr; })) return nullptr;
        *targetNavigator = road.Navigator(targetAlias);
        if (!road.ShowEnterpriseManager()) return nullptr;
        QString error;
        TfrmDatabaseNavigator* navigator = road.OpenDatabase(DatabasePath(sourceAlias), &error);
        if (!navigator) return nullptr;
        AnswerQuickCompares(run, true);
        QTreeView* tree = TMainRoad::NavigatorTree(navigator);
        const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
        const QModelIndex table = road.Node(tree, {schema, QStringLiteral("Tables"), QStringLiteral("QC_S")});
        popup = table.isValid() ? road.RightClick(tree, table) : nullptr;
        if (!popup || !road.Choose(popup, QStringLiteral("Compare..."))) return nullptr;
        if (!road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000)) return nullptr;
        QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
        // Remembered so that the editor opened by the click can be told from one that was already
        // there.
        const QList<QWidget*> before = road.MdiWindows();
        auto* collect = result->findChild<QToolButton*>(QStringLiteral("btnRun"));
        if (!collect) return nullptr;
        // From here on Messages() returns what collecting the script brought up, not what the
        // logins or the comparison did.
        road.ClearShown();
        // Clicks in the left part of the button, away from the right edge, where a QToolButton
        // with a menu has its arrow.
        QTest::mouseClick(collect, Qt::LeftButton, Qt::NoModifier, QPoint(collect->width() / 3, collect->height() / 2));
        QWidget* editor = nullptr;
        // The answer of the wait is not used: `editor` itself tells whether a window came, and it
        // stays null when none did.
        road.WaitFor([&] {
            for (QWidget* w : road.MdiWindows())
                if (w->inherits("TfrmEditSQL") && !before.contains(w)) editor = w;
            return editor != nullptr;
        });
        return editor;
    }
    // The messages shown (message boxes and the message window), not the dialogs run
    QStringList Messages() const {
        // TfrmMessage arrives as a dialog although it carries a message, so it is let through by
        // its class name. Other dialogs are left out.
        QStringList out;
        for (const klrroad::TShown& shown : road.Shown())
            if (shown.Kind != KPromptRequest::Dialog || shown.DialogClass == QLatin1String("TfrmMessage")) out << shown.Text;
        return out;
    }
    // The responder installed by CollectShrinkScript writes here, and the tests read it after that
    // method has returned, so it is a member and not a local.
    TQuickRun run;
};

TEST_F(RoadQuickCompareShrink, TheScriptRemakesAShrunkColumnThroughACopyDropsTheExtraOneAndMakesTheTablesEqual) {
    // The source's definition is read before the program changes anything and is what the target
    // has to match at the end.
    const QStringList wanted = QuickTableDefinition(sourceFile);
    ASSERT_FALSE(wanted.isEmpty());
    // The tables must differ at the start, or finding them equal at the end would prove nothing.
    ASSERT_NE(QuickTableDefinition(targetFile), wanted);
    TfrmDatabaseNavigator* targetNavigator = nullptr;
    QWidget* editor = CollectShrinkScript(&targetNavigator);
    EXPECT_TRUE(run.ReverseTicked);
    ASSERT_NE(editor, nullptr) << qPrintable(ShownWithoutPassword());
    auto* memo = editor->findChild<QsciScintilla*>(QStringLiteral("memScript"));
    ASSERT_NE(memo, nullptr);
    // The editor window can exist before its text has been filled in.
    ASSERT_TRUE(road.WaitFor([memo] { return !memo->text().trimmed().isEmpty(); }));
    const QString script = memo->text();
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n'));
    // Firebird refuses to make a VARCHAR shorter with ALTER COLUMN ... TYPE, so the script must
    // not try it and has to remake the column.
    EXPECT_FALSE(script.contains(QLatin1String("TYPE VARCHAR"), Qt::CaseInsensitive)) << qPrintable(script);
    EXPECT_TRUE(script.contains(QLatin1String("DROP OLD_COL"), Qt::CaseInsensitive)) << qPrintable(script);
    road.Picture(QStringLiteral("shrink-script"));

    // Run on the target's session, then committed
    auto* box = editor->findChild<QComboBox*>(QStringLiteral("cbSelectConnectionScript"));
    ASSERT_NE(box, nullptr);
    // The script has to run on the target. The session identifier picks exactly that navigator's
    // session from the list.
    ASSERT_TRUE(PickSession(road, box, targetNavigator->GetSession()->GetSessionIdentifier())) << qPrintable(box->currentText());
    auto* autoCommit = editor->findChild<QCheckBox*>(QStringLiteral("cbScriptAutoCommit"));
    ASSERT_NE(autoCommit, nullptr);
    // Auto-commit is switched off so that committing stays a step of its own. The click is aimed 8
    // pixels from the left, at the box itself, since the widget can be wider than its label.
    if (autoCommit->isChecked()) QTest::mouseClick(autoCommit, Qt::LeftButton, Qt::NoModifier, QPoint(8, autoCommit->height() / 2));
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aRun")));
    auto* messages = editor->findChild<QsciScintilla*>(QStringLiteral("memScriptMessages"));
    ASSERT_NE(messages, nullptr);
    // This line in the messages marks the end of the run, not its success. Success is judged by
    // the checks that follow: no message shown, equal definitions, and the value kept.
    ASSERT_TRUE(road.WaitFor([&] { return messages->text().contains(QLatin1String("Script processed in")); }, 60000))
        << qPrintable(messages->text() + u'\n' + ShownWithoutPassword());
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n') + u'\n' + messages->text());
    auto* commit = editor->findChild<QAction*>(QStringLiteral("aCommit"));
    // Pressed only when the action is enabled, so a run that leaves nothing to commit passes too.
    // The checks below read the database through other connections, which see committed changes
    // only.
    if (commit && commit->isEnabled()) ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aCommit")));
    road.Settle(100);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'\n') + u'\n' + messages->text());
    road.Picture(QStringLiteral("shrink-script-run"));

    // The two tables alike, the value kept
    EXPECT_EQ(QuickTableDefinition(targetFile).join(u'\n').toStdString(), wanted.join(u'\n').toStdString())
        << qPrintable(script + u'\n' + messages->text());
    // A new connection of the test's own, independent of the program's session, so it cannot see
    // work that was left uncommitted.
    std::unique_ptr<TKLR_Connection> check = klrfbtest::NewServerConnection(ctInterBase, targetFile);
    check->Connect();
    // In SQL, || with a NULL operand gives NULL, so losing either NOTE or TAIL would spoil the
    // whole text. The expected value joins the inserted note and 11.
    EXPECT_EQ(klrfbtest::FirstColumn(check.get(), QStringLiteral("select NOTE || '|' || TAIL from QC_S where ID = 1")),
              QStringList({QStringLiteral("forty characters at most here|11")}));
    check->Disconnect();

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}

// Same road as the parent fixture, with one more row in the target that cannot fit the new column
// size.
class RoadQuickCompareShrinkRefused : public RoadQuickCompareShrink {
protected:
    RoadQuickCompareShrinkRefused() {
        // Appended after the parent's constructor has set the list, so it runs after the create
        // and the first insert. The value has 50 characters: it fits the target's varchar(60) but
        // not the source's varchar(40), while the first row with 29 would fit both.
        targetSql << QStringLiteral("insert into QC_S (ID, NOTE, OLD_COL, TAIL) values (2, '%1', 8, 12)").arg(QString(50, u'x'));
    }
};

TEST_F(RoadQuickCompareShrinkRefused, AValueLongerThanTheNewSizeRefusesTheScriptWhenItIsCollectedNamingTheColumn) {
    TfrmDatabaseNavigator* targetNavigator = nullptr;
    // The editor may be null here and is not asserted, since a refusal may come without one. The
    // message is what the test waits for.
    QWidget* editor = CollectShrinkScript(&targetNavigator);
    ASSERT_TRUE(road.WaitFor([&] { return !Messages().isEmpty(); }, 10000)) << qPrintable(ShownWithoutPassword());
    const QString told = Messages().join(u'\n');
    // The message must name the column and the limit of 40, so that the user can find the values
    // that are too long.
    EXPECT_TRUE(told.contains(QLatin1String("NOTE")) && told.contains(QLatin1String("longer than 40"))) << qPrintable(told);
    if (auto* memo = editor ? editor->findChild<QsciScintilla*>(QStringLiteral("memScript")) : nullptr) {
        // If an editor did come, its text must not drop NOTE, which would lose the long value.
        EXPECT_FALSE(memo->text().contains(QLatin1String("DROP NOTE"), Qt::CaseInsensitive)) << qPrintable(memo->text());
        // Either the editor is empty or its text says that the script is incomplete, so a partial
        // script cannot pass for a whole one.
        EXPECT_TRUE(memo->text().trimmed().isEmpty() || memo->text().contains(QLatin1String("incomplete"))) << qPrintable(memo->text());
    }
    road.Picture(QStringLiteral("shrink-refused"));

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(ShownWithoutPassword());
}
