// The "Database Development Options" window of a SQL Server database on replayed servers: every
// rule by which the frame reads and writes the options, the schema panel of SQL Server 2000
// (hidden, "SCHEMAS" dropped), 2005 (filled) and of a database whose schemas cannot be read (the
// error shown once, "SCHEMAS" kept), Cancel changing nothing, and "Options..." of the database
// node writing the file, making the node again and the settings coming back after a new read of
// the file; the actions whose windows are still empty hidden.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

#include <functional>
#include <memory>

#include "MSRegistrationSupport.h"
#include "fMSQLDBRegProperties.h"
#include "uMSSQLAdminSlots.h"

using klrms::TAvailableDatabase;
using klrms::TfrmMSQLDBRegProperties;
using klrms::TfrmMSQLDBRegPropertiesFrame;
using klrms::TMSQLServerRegistration;
using OptionsNode = klrtest::TEMTree::Node;

namespace {

// The order here fixes the order of the text StoredOptions returns, and the expected "saved"
// strings below are compared with that text whole. Moving a key therefore means rewriting those
// strings. The login is not among the keys, so tests check it apart.
const QStringList kOptionKeys = {
    QStringLiteral("REGOPTION.CHARSET"),           QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"),
    QStringLiteral("REGOPTION.PRELOADOBJECTS"),    QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS"),
    QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP"), QStringLiteral("REGOPTION.LOG.DDLCHANGES"),
    QStringLiteral("REGOPTION.LOG.DDLFILENAME"),   QStringLiteral("SCHEMAS")};

// The options of the keys above that the database holds, as "KEY=value"
QString StoredOptions(TAvailableDatabase* d) {
    QStringList r;
    // A key that is not held is left out rather than written with an empty value, so a removed key
    // can be told from an emptied one. Only the part after the last dot is printed:
    // "REGOPTION.LOG.DDLFILENAME" becomes "DDLFILENAME", while "SCHEMAS", having no dot, stays
    // whole.
    for (const QString& k : kOptionKeys)
        if (d->RegistrationOptions().IndexOfName(k) >= 0) r << k.section(QLatin1Char('.'), -1) + QLatin1Char('=') + d->RegistrationOptions().Values(k);
    return r.join(u' ');
}

// What the frame shows, in one line
QString ShownOptions(TfrmMSQLDBRegPropertiesFrame* f) {
    auto flag = [](QCheckBox* b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("charset=%1 upper=%2 preload=%3 dt=%4 stamp=%5 ddl=%6 file=%7")
        .arg(f->cbFontCharset->currentIndex() < 0 ? QStringLiteral("<none>") : f->cbFontCharset->currentText(), flag(f->chkUpperCase),
             flag(f->chkPreload), flag(f->chkIgnoreDT), flag(f->chkTimestamp), flag(f->chkLogDDL), f->edLogFile->text());
}

// One line per schema in the order of the list box, "[x] " before a checked name and "[ ] " before
// the others, so that one comparison covers names, order and check marks.
QStringList SchemaChecks(TfrmMSQLDBRegPropertiesFrame* f) {
    QStringList r;
    for (int i = 0; i < f->lbSchemas->count(); ++i)
        r << (f->lbSchemas->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + f->lbSchemas->item(i)->text();
    return r;
}

void CheckSchema(TfrmMSQLDBRegPropertiesFrame* f, const QString& name, bool checked) {
    const QList<QListWidgetItem*> items = f->lbSchemas->findItems(name, Qt::MatchExactly);
    // A failed ASSERT returns from this helper only and the calling test runs on. It also keeps
    // front() from being called on an empty list when the name is missing.
    ASSERT_EQ(items.size(), 1) << qPrintable(name);
    items.front()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// Gives each test replayed servers and a prompter that answers without a user. Database makes a
// registered database with chosen options, Window opens the options form on it, and the test edits
// the frame and ends the form with done(). Message texts gather in shown, and a dialog run through
// the prompter is handed to onDialog.
class MSSQLOptionsWindow : public msreg::MSRegistrationFixture {
protected:
    void SetUp() override {
        MSRegistrationFixture::SetUp();
        // Dialogs and messages are answered differently. A dialog goes to onDialog, or is
        // cancelled when a test has set none; a message is recorded and answered with OK, so a
        // test can later check that nothing, or just one thing, was told.
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            if (r.kind == KPromptRequest::Dialog) {
                a.result = onDialog ? onDialog(r.dialog) : int(mrCancel);
                return a;
            }
            shown << r.text;
            a.result = mrOk;
            return a;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken out before the fixture goes away.
        prompter.SetHandler({});
        // The slots outlive a test. The last test expects the actions to be hidden while no slots
        // are set, which would fail if those of an earlier test stayed.
        klrms::SetDmodMSSQLSlots({});
        MSRegistrationFixture::TearDown();
    }
    // The database of the scenario's server, with the options given set over its defaults
    TAvailableDatabase* Database(const char* scenario, const QString& name, const QStringList& options = {}) {
        // each a server of its own
        ++servers;
        // The counter goes into both the name and the host, as in "Options server 2" on
        // "db2.example", so a test that loops over cases gets a fresh registration each time and
        // no options carry over.
        s = Server(scenario, QStringLiteral("Options server %1").arg(servers), false, QStringLiteral("db%1.example").arg(servers));
        TAvailableDatabase* d = nullptr;
        // The order of the conditions matters: the server is tested before it is used, and d is
        // assigned only in the last one. A function that returns a value cannot use ASSERT, so a
        // failure is recorded and null returned, which the callers check.
        if (!s || s->GetAvailableDatabases().empty() || !(d = s->DatabaseByName(name))) {
            ADD_FAILURE() << "no database " << qPrintable(name) << " on " << scenario;
            return nullptr;
        }
        // The line is split at its first "=" only, so a value may hold further ones. "SCHEMAS="
        // gives the key with an empty value.
        for (const QString& line : options) d->RegistrationOptions().SetValue(line.section(u'=', 0, 0), line.section(u'=', 1));
        // Forgets the statements sent while registering, so that a later count covers only what
        // opening the window sends.
        replay->ClearLog();
        return d;
    }
    // The caller owns the form. It is not run as a dialog: its frame is already filled when this
    // returns, and done() with mrOk or mrCancel takes the place of the buttons.
    std::unique_ptr<TfrmMSQLDBRegProperties> Window(TAvailableDatabase* d) {
        return std::unique_ptr<TfrmMSQLDBRegProperties>(KLR_CreateForm<TfrmMSQLDBRegProperties>(nullptr, d));
    }

    // The server registered last; a further call of Database replaces it.
    TMSQLServerRegistration* s = nullptr;
    int servers = 0;
    QStringList shown;
    // Gets the dialog in place of running it and returns its result. Empty means that dialogs are
    // cancelled.
    std::function<int(QDialog*)> onDialog;
};

// Each case stores raw texts, compares what the opened frame shows, edits it if asked, and
// compares what OK writes back. The cases with little stored also pin the defaults:
// DEFAULT_CHARSET, the DT box checked and the other boxes clear.
TEST_F(MSSQLOptionsWindow, TheFrameReadsAndWritesEachOptionByItsRule) {
    const struct {
        const char* name;
        QStringList stored;
        std::function<void(TfrmMSQLDBRegPropertiesFrame*)> typed;  // after the window opened
        // Compared before typed runs, so it shows the stored values only. Blanks around a number
        // do not matter: " 1 " checks the box. A text that is no number clears it, even the DT
        // box, whose default is checked.
        const char* shown;
        // The state after OK, in the order of kOptionKeys. Numbers come back as 0 or 1, so a
        // stored 2 or -1 is saved as 1. A file name is put in single quotes with inner ones
        // doubled, O'Brien's.sql becoming 'O''Brien''s.sql', and one of blanks only drops the key.
        const char* saved;
    } cases[] = {
        {"values that are not numbers read as 0, the upper case one as the setting's",
         {QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS=x"), QStringLiteral("REGOPTION.PRELOADOBJECTS=yes"),
          QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS=on"), QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP=-"),
          QStringLiteral("REGOPTION.LOG.DDLCHANGES= 1 ")},
         nullptr,
         "charset=DEFAULT_CHARSET upper=0 preload=0 dt=0 stamp=0 ddl=1 file=",
         "CHARSET=DEFAULT_CHARSET UPPERCASEIDENTIFIERS=0 PRELOADOBJECTS=0 IGNORE_DTOBJECTS=0 INCLUDETIMESTAMP=0 DDLCHANGES=1"},
        {"numbers other than 0 check their boxes",
         {QStringLiteral("REGOPTION.CHARSET=GREEK_CHARSET"), QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS=1"),
          QStringLiteral("REGOPTION.PRELOADOBJECTS=2"), QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS=0"),
          QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP=-1")},
         nullptr,
         "charset=GREEK_CHARSET upper=1 preload=1 dt=0 stamp=1 ddl=0 file=",
         "CHARSET=GREEK_CHARSET UPPERCASEIDENTIFIERS=1 PRELOADOBJECTS=1 IGNORE_DTOBJECTS=0 INCLUDETIMESTAMP=1 DDLCHANGES=0"},
        {"a stored file name with a quote is shown with one and kept doubled",
         {QStringLiteral("REGOPTION.LOG.DDLFILENAME='/var/log/it''s.ddl'")},
         nullptr,
         "charset=DEFAULT_CHARSET upper=0 preload=0 dt=1 stamp=0 ddl=0 file=/var/log/it's.ddl",
         "CHARSET=DEFAULT_CHARSET UPPERCASEIDENTIFIERS=0 PRELOADOBJECTS=0 IGNORE_DTOBJECTS=1 INCLUDETIMESTAMP=0 DDLCHANGES=0 "
         "DDLFILENAME='/var/log/it''s.ddl'"},
        {"a typed file name with quotes is stored doubled",
         {},
         [](TfrmMSQLDBRegPropertiesFrame* f) { f->edLogFile->setText(QStringLiteral("O'Brien's.sql")); },
         "charset=DEFAULT_CHARSET upper=0 preload=0 dt=1 stamp=0 ddl=0 file=",
         "CHARSET=DEFAULT_CHARSET UPPERCASEIDENTIFIERS=0 PRELOADOBJECTS=0 IGNORE_DTOBJECTS=1 INCLUDETIMESTAMP=0 DDLCHANGES=0 "
         "DDLFILENAME='O''Brien''s.sql'"},
        {"an emptied file name removes its key",
         {QStringLiteral("REGOPTION.LOG.DDLFILENAME='/tmp/a.ddl'")},
         [](TfrmMSQLDBRegPropertiesFrame* f) { f->edLogFile->setText(QStringLiteral("  ")); },
         "charset=DEFAULT_CHARSET upper=0 preload=0 dt=1 stamp=0 ddl=0 file=/tmp/a.ddl",
         "CHARSET=DEFAULT_CHARSET UPPERCASEIDENTIFIERS=0 PRELOADOBJECTS=0 IGNORE_DTOBJECTS=1 INCLUDETIMESTAMP=0 DDLCHANGES=0"},
        {"a character set the list does not know shows none and is saved as the default",
         {QStringLiteral("REGOPTION.CHARSET=KLINGON_CHARSET")},
         nullptr,
         "charset=<none> upper=0 preload=0 dt=1 stamp=0 ddl=0 file=",
         "CHARSET=DEFAULT_CHARSET UPPERCASEIDENTIFIERS=0 PRELOADOBJECTS=0 IGNORE_DTOBJECTS=1 INCLUDETIMESTAMP=0 DDLCHANGES=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAvailableDatabase* d = Database("reg_ms2000.replay", QStringLiteral("master"), c.stored);
        ASSERT_NE(d, nullptr);
        auto w = Window(d);
        EXPECT_EQ(ShownOptions(w->Frame()).toStdString(), c.shown);
        if (c.typed) c.typed(w->Frame());
        // The options are written by done() itself, so the database has to be read after this
        // call.
        w->done(mrOk);
        EXPECT_EQ(StoredOptions(d).toStdString(), c.saved);
    }
    // None of the odd values above may lead to a message.
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
}

// The same edits are made twice, ended once with Cancel and once with OK, on one database.
TEST_F(MSSQLOptionsWindow, TheLoginIsShownAndStoredAsTypedAndCancelChangesNothing) {
    TAvailableDatabase* d = Database("options_ms2005.replay", QStringLiteral("shop"),
                                     {QStringLiteral("SCHEMAS=Sales"), QStringLiteral("REGOPTION.PRELOADOBJECTS=1")});
    ASSERT_NE(d, nullptr);
    d->UserName = QStringLiteral("ann");
    d->Password = QStringLiteral("old");
    const QString before = StoredOptions(d);
    // Cancel has to come first: the second pass expects the login "ann" and "old" again, which
    // also proves that the cancelled window left the database alone. After an OK these values
    // would be gone.
    for (int result : {int(mrCancel), int(mrOk)}) {
        auto w = Window(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Development Options"));
        EXPECT_EQ(w->lblSubTitle->text(), QStringLiteral("Development options to use with Keldara"));
        EXPECT_EQ(w->property("HelpContext").toInt(), 302010);
        TfrmMSQLDBRegPropertiesFrame* f = w->Frame();
        EXPECT_EQ(f->pcOptions->currentWidget()->objectName(), QStringLiteral("tsAuthentication")) << "shown first";
        EXPECT_EQ(f->pcOptions->count(), 3);
        EXPECT_EQ(f->edUserName->text(), QStringLiteral("ann"));
        EXPECT_EQ(f->edPassword->text(), QStringLiteral("old"));
        EXPECT_EQ(f->edPassword->echoMode(), QLineEdit::Password);
        // The blanks are there on purpose: the user name must be stored with them, untrimmed.
        f->edUserName->setText(QStringLiteral(" bob "));
        f->edPassword->setText(QStringLiteral("n3w"));
        f->chkPreload->setChecked(false);
        // "Sales" is checked already from the stored option, so OK must save both names, joined in
        // list order as "dbo,Sales".
        CheckSchema(f, QStringLiteral("dbo"), true);
        w->done(result);
        if (result == mrCancel) {
            EXPECT_EQ(d->UserName, QStringLiteral("ann"));
            EXPECT_EQ(d->Password, QStringLiteral("old"));
            EXPECT_EQ(StoredOptions(d), before);
        } else {
            EXPECT_EQ(d->UserName, QStringLiteral(" bob "));
            EXPECT_EQ(d->Password, QStringLiteral("n3w"));
            EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("SCHEMAS")), QStringLiteral("dbo,Sales"));
            EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.PRELOADOBJECTS")), QStringLiteral("0"));
        }
    }
}

// Stored names are matched to the server's schemas without regard to case or blanks around them.
// From " sales,DBO ,nobody" the boxes Sales and dbo are checked, and "nobody", which the server
// does not have, is gone after OK. The names are saved in the server's spelling.
TEST_F(MSSQLOptionsWindow, TheSchemaPanelFollowsTheServerVersionAndTheStoredNames) {
    const struct {
        const char* scenario;
        const char* stored;  // "SCHEMAS"
        // Whether the panel is offered, which also decides whether the schema query is sent.
        bool listed;
        QStringList checks;                    // as the window opens
        std::function<void(TfrmMSQLDBRegPropertiesFrame*)> typed;
        const char* saved;                     // "SCHEMAS" after OK; empty: removed
    } cases[] = {
        {"reg_ms2000.replay", "dbo", false, {}, nullptr, ""},
        {"options_ms2005.replay", " sales,DBO ,nobody", true,
         {QStringLiteral("[x] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[x] Sales")},
         [](TfrmMSQLDBRegPropertiesFrame* f) {
             CheckSchema(f, QStringLiteral("dbo"), false);
             CheckSchema(f, QStringLiteral("guest"), true);
         },
         "guest,Sales"},
        {"options_ms2005.replay", "", true, {QStringLiteral("[ ] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[ ] Sales")}, nullptr, ""},
        {"options_ms2005.replay", "Sales", true, {QStringLiteral("[ ] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[x] Sales")},
         [](TfrmMSQLDBRegPropertiesFrame* f) { CheckSchema(f, QStringLiteral("Sales"), false); }, ""},
    };
    for (const auto& c : cases) {
        // Three cases share a scenario, so the stored names are added to tell them apart in a
        // failure.
        SCOPED_TRACE(std::string(c.scenario) + " SCHEMAS=" + c.stored);
        TAvailableDatabase* d = Database(c.scenario, QStringLiteral("shop"), {QStringLiteral("SCHEMAS=") + QLatin1String(c.stored)});
        ASSERT_NE(d, nullptr);
        auto w = Window(d);
        TfrmMSQLDBRegPropertiesFrame* f = w->Frame();
        // isHidden is asked because the window is never shown: isVisible would be false for the
        // panel in both cases.
        EXPECT_EQ(f->pnlSchemas->isHidden(), !c.listed);
        EXPECT_EQ(f->SchemaPanel(), c.listed ? TfrmMSQLDBRegPropertiesFrame::TSchemaPanel::Listed : TfrmMSQLDBRegPropertiesFrame::TSchemaPanel::Hidden);
        // Exactly one query when the panel is listed and none otherwise. The count relies on
        // Database having cleared the log.
        EXPECT_EQ(replay->Count(QStringLiteral("select name from sys.schemas order by name")), c.listed ? 1 : 0);
        EXPECT_EQ(SchemaChecks(f), c.checks);
        if (c.typed) c.typed(f);
        w->done(mrOk);
        EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("SCHEMAS")).toStdString(), c.saved);
        // An empty value and a missing key could read alike through Values, so the key itself is
        // looked up: with nothing to save it must be gone.
        EXPECT_EQ(d->RegistrationOptions().IndexOfName(QStringLiteral("SCHEMAS")) >= 0, *c.saved != 0);
    }
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
}

TEST_F(MSSQLOptionsWindow, SchemasThatCannotBeReadAreToldOnceAndTheStoredOnesKept) {
    TAvailableDatabase* d = Database("options_ms2005.replay", QStringLiteral("Locked"), {QStringLiteral("SCHEMAS=dbo,Sales")});
    ASSERT_NE(d, nullptr);
    auto w = Window(d);
    // The message comes while the window opens, before any button. This is an ASSERT because the
    // next line takes the first entry.
    ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join(u'\n'));
    EXPECT_TRUE(shown.front().contains(QLatin1String("not able to access the database \"Locked\""))) << qPrintable(shown.front());
    TfrmMSQLDBRegPropertiesFrame* f = w->Frame();
    EXPECT_TRUE(f->pnlSchemas->isHidden());
    // Unread and Hidden both hide the panel but differ on OK: Hidden removes "SCHEMAS", as for the
    // 2000 server in the test above, while Unread must leave the stored names, since the user had
    // no chance to choose.
    EXPECT_EQ(f->SchemaPanel(), TfrmMSQLDBRegPropertiesFrame::TSchemaPanel::Unread);
    f->chkPreload->setChecked(true);
    w->done(mrOk);
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("SCHEMAS")), QStringLiteral("dbo,Sales"));
    EXPECT_EQ(d->RegistrationOptions().Values(QStringLiteral("REGOPTION.PRELOADOBJECTS")), QStringLiteral("1")) << "the rest saved";
    EXPECT_EQ(shown.size(), 1) << "told once";
}

TEST_F(MSSQLOptionsWindow, OptionsOfTheDatabaseNodeWritesTheFileRemakesTheNodeAndComesBack) {
    // The slots are set before the module is asked for, so that its actions find their windows and
    // become visible.
    klrms::SetDmodMSSQLSlots(&klrms::MS_InstallAdminSlots);
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    ASSERT_TRUE(m->pmDatabase->actions().contains(m->aDBRegProperties));
    EXPECT_TRUE(m->aDBRegProperties->isVisible());
    EXPECT_EQ(m->aDBRegProperties->text(), QStringLiteral("Options..."));
    s = Server("options_ms2005.replay");
    manager->SetAsCurrentServer(s);
    OptionsNode* server = tree.AddServer(s);
    tree.Expand(server);
    OptionsNode* databases = server->Children[0].get();
    tree.Expand(databases);
    OptionsNode* shop = nullptr;
    for (auto& c : databases->Children)
        if (c->Data.Text1 == QLatin1String("shop")) shop = c.get();
    ASSERT_NE(shop, nullptr);
    // The action works on the focused node, so this must be set before it is triggered.
    tree.Focused = shop;

    // Cancel comes first here too: the file must not yet hold the user name after it, which could
    // not be told once an OK had written it.
    for (int result : {int(mrCancel), int(mrOk)}) {
        // a child the node's remaking clears
        shop->Made = true;
        shop->Children.push_back(std::make_unique<OptionsNode>());
        shop->Children.back()->Parent = shop;
        int windows = 0;
        // The function refers to windows and result of this pass, so it is set anew in each one
        // and must not be called after the loop.
        onDialog = [&](QDialog* dialog) {
            auto* w = qobject_cast<TfrmMSQLDBRegProperties*>(dialog);
            // Another kind of dialog is cancelled and not counted, so the count of 1 below would
            // fail.
            if (!w) return int(mrCancel);
            ++windows;
            w->Frame()->chkPreload->setChecked(true);
            w->Frame()->edUserName->setText(QStringLiteral("ann"));
            w->Frame()->edPassword->setText(QStringLiteral("s3cret"));
            CheckSchema(w->Frame(), QStringLiteral("Sales"), true);
            // The dialog is not run, so done() does the saving, and the same result is returned to
            // the action that asked.
            w->done(result);
            return result;
        };
        m->aDBRegProperties->trigger();
        EXPECT_EQ(windows, 1);
        // Expected for both results: the node is made again after Cancel as well.
        EXPECT_TRUE(shop->Children.empty()) << "the node made again";
        EXPECT_EQ(ReadFile("msdbs27.klr").contains("USER=\"ann\""), result == mrOk) << "written on OK only";
    }
    const QByteArray text = ReadFile("msdbs27.klr");
    EXPECT_TRUE(text.contains("PRELOADOBJECTS=\"1\"")) << text.constData();
    EXPECT_TRUE(text.contains("USER=\"ann\"")) << text.constData();
    EXPECT_FALSE(text.contains("s3cret")) << "the password in the secret store only";
    // The entry is found by the server's ID together with the database name.
    EXPECT_EQ(Secret(klrms::TDatabaseRegistrationList::SecretKey(s->ID, QStringLiteral("shop"))), QStringLiteral("s3cret"));

    // The file read again: a new window shows what was saved
    LoadList();
    TAvailableDatabase* again = s->DatabaseByName(QStringLiteral("shop"));
    ASSERT_NE(again, nullptr);
    // The login and options still in memory are wiped first. Otherwise the window below would show
    // them even if nothing came back from the file.
    again->UserName.clear();
    again->Password.clear();
    again->RegistrationOptions().Clear();
    list->GetRegistrationOptions(again);
    auto w = Window(again);
    EXPECT_TRUE(w->Frame()->chkPreload->isChecked());
    EXPECT_EQ(w->Frame()->edUserName->text(), QStringLiteral("ann"));
    EXPECT_EQ(w->Frame()->edPassword->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(SchemaChecks(w->Frame()), (QStringList{QStringLiteral("[ ] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[x] Sales")}));
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
}

// Checks the module twice, first without slots and then with the administration slots plus one for
// creating a database, and compares which actions show and which is the default of the server
// menu.
TEST_F(MSSQLOptionsWindow, AnActionWhoseWindowIsNotThereIsHiddenAndNoDefault) {
    s = Server("reg_ms2000.replay");
    manager->SetAsCurrentServer(s);
    OptionsNode* server = tree.AddServer(s);
    tree.Expand(server);
    OptionsNode* databases = server->Children[0].get();
    klrms::TdmodMSSQL* bare = klrms::dmodMSSQL();
    EXPECT_FALSE(bare->aDBRegProperties->isVisible()) << "no slot: hidden";
    EXPECT_FALSE(bare->aDBCreateNew->isVisible());
    tree.Focused = databases;
    // The menu is not popped up, so its signal is sent by hand; the default item is chosen in
    // answer to it.
    emit bare->pmServer->aboutToShow();
    EXPECT_EQ(bare->pmServer->defaultAction(), bare->aServerRegProperties) << "the hidden Create New Database is no default";
    // Ends the first module so that the next request makes one with the new slots. The pointer
    // bare must not be used from here on.
    klrms::FreeDmodMSSQL();
    klrms::SetDmodMSSQLSlots([](klrms::TMSSQLNodeActions* dm) {
        klrms::MS_InstallAdminSlots(dm);
        // Set after the installer has run, so that the installer cannot replace it.
        dm->Slots.CreateDatabase = [](TMSQLServerRegistration*) { return int(mrCancel); };
    });
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    EXPECT_TRUE(m->aDBRegProperties->isVisible());
    EXPECT_TRUE(m->aDBCreateNew->isVisible());
    // These still have no slot after the installer has run, so they must stay hidden beside the
    // two that are shown.
    for (QAction* a : {m->aServerLoginManager, m->aServerLinkedServersManager, m->aServerLog, m->aServerProcesses,
                       m->aServerLocksPerProcess, m->aServerLocksPerObject, m->aDBNavTableFragmentation, m->aDBNavSpaceUsage})
        EXPECT_FALSE(a->isVisible()) << qPrintable(a->text());
    // The server menu's default item: the focused node's action, else Registration Properties
    // (the folders made again with the new module's actions)
    tree.ReinitChildren(server);
    // Making the children again replaces the folder nodes, so the earlier pointer is stale and has
    // to be fetched anew.
    databases = server->Children[0].get();
    // The databases folder has an action of its own, Create New Database, now that it is visible.
    // The server node falls back to its registration properties.
    for (const auto& [node, wanted] : {std::pair{databases, m->aDBCreateNew}, std::pair{server, m->aServerRegProperties}}) {
        tree.Focused = node;
        emit m->pmServer->aboutToShow();
        EXPECT_EQ(m->pmServer->defaultAction(), wanted) << qPrintable(wanted->text());
    }
}
