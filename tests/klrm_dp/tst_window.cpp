// The data pump window offscreen, without servers: its first state, the refusals, the options,
// the connection string's password kept out of file and history, the server pages' keys with
// test registrations, a damaged project file, and the module in a test host.
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include "DPFakes.h"
#include "DPWindowFixture.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uDataPumpModule.h"
#include "uDataPumpProject.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "tvSettings.h"
#include "uServerProjectManager.h"
#include "uSettings.h"

using namespace dptest;

namespace {

// A registered server of a type whose module is not here, with its databases
class TPageRegistration : public TKLR_ServerRegistration {
public:
    // Plain pointers in the form GetAvailableDatabases must return. They own nothing, so each one
    // added here needs its owner in Owned, or the database would leak.
    std::vector<TKLR_AvailableDatabaseConnection*> Databases;
    // Keeps the databases alive as long as the registration. Dropping an entry here without
    // removing its pointer from Databases would leave that pointer dangling.
    std::vector<std::unique_ptr<TKLR_AvailableDatabaseConnection>> Owned;
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override { return Databases; }
};

// Answers a fixed name, which the server pages list as the database; the registration it belongs
// to goes to the base class.
class TNamedDatabase : public TKLR_AvailableDatabaseConnection {
public:
    TNamedDatabase(const QString& name, TKLR_ServerRegistration* r) : TKLR_AvailableDatabaseConnection(r), Name(name) {}
    QString Name;
    QString GetName() override { return Name; }
};

}  // namespace

// Pins the defaults that later tests measure against: 1000 records per transaction and both
// matching options checked. A changed default shows up here first.
TEST_F(DataPumpWindowTest, ANewWindowShowsTheInterBasePagesAndNothingToDo) {
    TfrmDatapump* w = NewWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dudidoru"));
    EXPECT_EQ(w->OpenWindowText(), QStringLiteral("Dudidoru"));
    EXPECT_EQ(w->GetImageNr(), 149);
    // Both sides run through the same checks, so a page set up on one side alone fails.
    for (TfrmDatapump::TSide* side : {&w->SourceSide(), &w->DestSide()}) {
        EXPECT_EQ(side->cbConnectionType->currentIndex(), 0);
        EXPECT_EQ(side->SelectedType(), ctInterBase) << "the object modules here list InterBase first";
        EXPECT_EQ(side->pcConnection->currentIndex(), 0);
        EXPECT_EQ(side->tree->topLevelItemCount(), 0);
        // The index is negative when the type is not in the list, so these two lines ask for
        // presence and leave the position open.
        EXPECT_GE(w->IndexOfConnectionType(side->cbConnectionType, ctODBC), 0);
        EXPECT_GE(w->IndexOfConnectionType(side->cbConnectionType, ctADO), 0);
        EXPECT_EQ(side->IB[0].cbProtocol->currentText(), QStringLiteral("TCP/IP"));
    }
    EXPECT_EQ(w->pcDatapump->currentWidget(), w->tsTableLinks);
    for (QAction* a : {w->aAutoMap, w->aSourceCustomSQL, w->aMoveTableTop, w->aMoveTableUp, w->aMoveTableDown, w->aMoveTableBottom})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(w->btnCancel->isEnabled());
    EXPECT_EQ(w->edPumpRecordsPerTransaction->value(), 1000);
    EXPECT_TRUE(w->cbMatchCaseInsensitive->isChecked());
    EXPECT_TRUE(w->cbMatchNoWeirdCharacters->isChecked());
    // isHidden tells that the box itself was hidden. isVisible would also be false just because a
    // parent window is not on screen, and so would prove nothing.
    EXPECT_TRUE(w->cbPumpTruncateLargeValues->isHidden());
    // The Firebird pages offer two character sets fewer and UTF8, which InterBase has not
    EXPECT_EQ(w->SourceSide().IB[0].cbCharset->count() - w->SourceSide().IB[1].cbCharset->count(), 1);
    // The difference of 1 above is the two missing sets less the added UTF8. A count alone could
    // hide a swapped entry, so UTF8 is looked up on both pages; findText gives -1 when it is
    // absent.
    EXPECT_GE(w->SourceSide().IB[1].cbCharset->findText(QStringLiteral("UTF8")), 0);
    EXPECT_LT(w->SourceSide().IB[0].cbCharset->findText(QStringLiteral("UTF8")), 0);
    // Object names carry the side and the server type. The next line also ties index 2 of the
    // server pages to Oracle, the index the server page test uses for it.
    EXPECT_EQ(w->DestSide().IB[0].btnConnect->objectName(), QStringLiteral("btnDestConnectIB"));
    EXPECT_EQ(w->SourceSide().Server[2].cbDatabase->objectName(), QStringLiteral("cbSourceOracleConnection"));
}

// Calls both handlers directly, so the refusal has to come from the handlers themselves and not
// from a disabled action or button.
TEST_F(DataPumpWindowTest, MappingAndRunningAreRefusedWithoutConnections) {
    TfrmDatapump* w = NewWindow();
    w->aAutoMapExecute();
    w->RunClick(true);
    // The whole list is compared: a missing prompt, an extra one or a changed order fails as well
    // as a wrong text.
    EXPECT_EQ(prompter.Texts(), QStringList({DPDefaultText(QStringLiteral("TfrmDatapump.CannotAutoMapWhenNotConnected")),
                                             DPDefaultText(QStringLiteral("TfrmDatapump.CannotStartWithoutConnections"))}));
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(w->pcDatapump->currentWidget(), w->tsTableLinks);
}

// Covers the tie between the check box and the record count, then takes the options through the
// project, the file and a second window.
TEST_F(DataPumpWindowTest, ASingleTransactionSetsTheRecordsToZeroAndTheProjectKeepsTheOptions) {
    TfrmDatapump* w = NewWindow();
    w->edPumpRecordsPerTransaction->setValue(250);
    // Unchecking first makes the later check a real change, since a check box signals nothing when
    // set to the state it already has. It also shows that unchecking leaves 250 alone.
    w->cbTransPumpAllInOneTransaction->setChecked(false);
    EXPECT_EQ(w->edPumpRecordsPerTransaction->value(), 250);
    w->cbTransPumpAllInOneTransaction->setChecked(true);
    EXPECT_EQ(w->edPumpRecordsPerTransaction->value(), 0);
    // This option and the next are moved away from what a fresh window shows, so a load that
    // applied nothing could not pass further down.
    w->cbMatchNoWeirdCharacters->setChecked(false);
    w->cbEmptyTablesBeforeTransfer->setChecked(true);
    TDataPumpProject* p = w->BuildProject();
    // The order of the lines counts too. OPT_NAME1 stays 1 because the case option was left
    // checked, while OPT_NAME2 is 0 from the box unchecked above.
    EXPECT_EQ(p->Options.Lines(), QStringList({QStringLiteral("OPT_ROWS_PER_TRANSACTION=0"), QStringLiteral("OPT_USE_SINGLE_TRANSACTION=1"),
                                               QStringLiteral("OPT_ROLLBACK_AFTER_ERRORS=0"), QStringLiteral("OPT_NAME1=1"),
                                               QStringLiteral("OPT_NAME2=0"), QStringLiteral("OPT_EMPTY_TABLES_BEFORE_TRANSFER=1")}));
    EXPECT_EQ(p->SrcDBType, ctInterBase);
    // An InterBase side is saved without a delimiter; the ADO side in the next test keeps the one
    // chosen.
    EXPECT_EQ(p->SrcDelimiter, dtNone);

    w->SaveProjectFile(File(QStringLiteral("options.pmp")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dudidoru [options.pmp]"));
    // A second window starts from its defaults, 1000 records and no single transaction, so the
    // values found after the load must have come from the file.
    TfrmDatapump* back = NewWindow();
    back->LoadProjectFile(File(QStringLiteral("options.pmp")));
    EXPECT_EQ(back->edPumpRecordsPerTransaction->value(), 0);
    EXPECT_TRUE(back->cbTransPumpAllInOneTransaction->isChecked());
    EXPECT_FALSE(back->cbMatchNoWeirdCharacters->isChecked());
    EXPECT_TRUE(back->cbEmptyTablesBeforeTransfer->isChecked());
    EXPECT_EQ(back->windowTitle(), QStringLiteral("Dudidoru [options.pmp]"));
}

// Follows one ADO string through three places: the project file, which must not hold the password,
// the stored history, which must not either, and the edit field of a new window, which must show
// it again.
TEST_F(DataPumpWindowTest, AConnectionStringsPasswordStaysOutOfFileAndHistoryAndComesBackWhole) {
    // The password holds a semicolon and a quote inside braces, which make it one value. Code that
    // cut at the first semicolon would take out PWD={se and leave the rest of the password in the
    // file.
    const QString full = QStringLiteral("Driver={MariaDB};Server=127.0.0.1;UID=klr;PWD={se;cr\"et};Database=shop");
    TfrmDatapump* w = NewWindow();
    SelectType(w, w->SourceSide(), ctADO);
    w->SourceSide().edADOConnection->setEditText(full);
    // Index 2 is the double quotes entry, as the check of SrcDelimiter below shows.
    w->SourceSide().cbADODelimiter->setCurrentIndex(2);
    // A string with its password in the history (as an older file may hold one)
    w->SourceSide().edADOConnection->addItem(full);
    w->SourceSide().edADOConnection->setEditText(full);
    const QString file = File(QStringLiteral("ado.pmp"));
    w->SaveProjectFile(file);
    // Reads the raw bytes and not a loaded project, because a load puts the password back and
    // would hide whether the file held it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("se;cr")) << text.constData();
    EXPECT_FALSE(text.contains("PWD")) << text.constData();
    EXPECT_TRUE(text.contains("Database=shop"));
    EXPECT_EQ(w->Project()->SrcDelimiter, dtDoubleQuotes) << "an ADO side keeps its syntax";
    // The window is closed before the history is read, so that anything it stores on closing is
    // already there.
    w->close();
    KRegistry reg(KLR_FormRegistryStore());
    ASSERT_TRUE(reg.OpenKeyReadOnly(QLatin1Char('\\') + KLR_FormsRegistryKey() + QStringLiteral("\\TfrmDatapump\\History")));
    // Makes sure an entry was written at all; without one, the check for PWD could pass with
    // nothing to look at.
    ASSERT_TRUE(reg.ValueExists(QStringLiteral("Src0")));
    EXPECT_FALSE(reg.ReadString(QStringLiteral("Src0")).contains(QStringLiteral("PWD")));

    // The load tries the connection (no such provider here) after putting the string back
    TfrmDatapump* back = NewWindow();
    back->LoadProjectFile(file);
    EXPECT_EQ(back->SourceSide().SelectedType(), ctADO);
    EXPECT_EQ(back->SourceSide().cbADODelimiter->currentIndex(), 2);
    const QString restored = back->SourceSide().edADOConnection->currentText();
    // The parts are looked for one by one, since the restored string need not have them in the
    // order they were typed.
    EXPECT_TRUE(restored.contains(QStringLiteral("PWD={se;cr\"et}"))) << restored.toStdString();
    EXPECT_TRUE(restored.contains(QStringLiteral("Database=shop")));
    // The password may stand in the edit field, but the drop-down list is what the history fills,
    // and no entry there may show it.
    for (int i = 0; i < back->SourceSide().edADOConnection->count(); ++i)
        EXPECT_FALSE(back->SourceSide().edADOConnection->itemText(i).contains(QStringLiteral("PWD")));
}

// Where the secret store takes no password, the save says so once, however many sides have one;
// the file holds none, and a save whose passwords were stored, or that has none, says nothing
TEST_F(DataPumpWindowTest, PasswordsTheSecretStoreDidNotTakeAreToldOnceASave) {
    // Both placeholders are filled by one arg call with two values, so the verb agrees with the
    // number of passwords: "its password was not stored" for one side, "its passwords were not
    // stored" for two.
    const QString lost = QStringLiteral(" was saved, but its %1 not stored: no keyring answered. The %2 to be entered again "
                                        "when the project is opened next time.");
    // An empty password means that side has none, and an empty message means the save must not
    // prompt at all.
    const struct {
        const char* file;
        bool keyring;
        const char* source;
        const char* dest;
        QString message;
    } cases[] = {
        {"both.pmp", false, "src-pw", "dest-pw", "The project \"both.pmp\"" + lost.arg("passwords were", "passwords have")},
        {"one.pmp", false, "", "dest-pw", "The project \"one.pmp\"" + lost.arg("password was", "password has")},
        {"none.pmp", false, "", "", QString()},
        {"kept.pmp", true, "src-pw", "dest-pw", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        secrets->SetAvailable(c.keyring);
        TfrmDatapump* w = NewWindow();
        w->SourceSide().IB[0].edPassword->setText(QString::fromUtf8(c.source));
        w->DestSide().IB[0].edPassword->setText(QString::fromUtf8(c.dest));
        w->BuildProject();
        // Cleared right before the save, so that the count below covers the save's own prompts and
        // nothing from earlier rounds or from building the project.
        prompter.Clear();
        w->SaveProjectFile(File(QString::fromUtf8(c.file)));
        QFile f(File(QString::fromUtf8(c.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The ending -pw is common to both test passwords, so one search covers both sides. It
        // also runs for the row with a keyring: a stored password stays out of the file too.
        EXPECT_FALSE(f.readAll().contains("-pw"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(prompter.Count(), 0) << prompter.Texts().join('|').toStdString();
            continue;
        }
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.Requests()[0].text, c.message);
        EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Dudidoru [%1]").arg(QString::fromUtf8(c.file))) << "saved all the same";
    }
    // Relies on the last row, which leaves the keyring available and stores under the path of
    // kept.pmp. The false asks for the destination's key, hence dest-pw.
    EXPECT_EQ(secrets->Read(TDataPumpProject::SecretKey(File("kept.pmp"), false)).Secret, QStringLiteral("dest-pw"));
}

// A failed load must leave both the options and the title as they were, so the file has to be
// judged before anything in the window is touched.
TEST_F(DataPumpWindowTest, ADamagedProjectFileIsReportedAndChangesNothing) {
    TfrmDatapump* w = NewWindow();
    w->edPumpRecordsPerTransaction->setValue(77);
    w->SaveProjectFile(File(QStringLiteral("good.pmp")));
    const QString title = w->windowTitle();
    QFile good(File(QStringLiteral("good.pmp")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray all = good.readAll();
    QFile bad(File(QStringLiteral("bad.pmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Half of a good file starts correctly and then breaks off, so a loader that applied values
    // while reading would be caught.
    bad.write(all.left(all.size() / 2));
    bad.close();
    // Three different values tell the outcomes apart: 77 would come from a file, 1000 from a reset
    // to the defaults, and 5 means the window was left alone.
    w->edPumpRecordsPerTransaction->setValue(5);
    prompter.Clear();
    w->LoadProjectFile(File(QStringLiteral("bad.pmp")));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->edPumpRecordsPerTransaction->value(), 5);
}

// Each row picks a server and a database on the destination side, compares the project's keys,
// then loads the saved file in a new window and expects the same two choices.
TEST_F(DataPumpWindowTest, TheServerPagesWriteTheirKeysAndReadThemBack) {
    // No window is handed this manager; the pages find its servers on their own, so it has to
    // exist before they are used and last until they are done.
    TServerProjectManager manager(KRegistryStore::InMemory());
    auto add = [&](TKLR_ConnectionType type, const QString& alias, const QString& host, std::initializer_list<const char*> attrs,
                   std::initializer_list<const char*> dbs) {
        auto* r = new TPageRegistration;
        r->ServerType = type;
        r->Alias = alias;
        r->Host = host;
        for (const char* a : attrs) r->Attributes.Add(QString::fromUtf8(a));
        for (const char* d : dbs) {
            r->Owned.push_back(std::make_unique<TNamedDatabase>(QString::fromUtf8(d), r));
            // The pointer is taken from Owned after the push, so both lists have the same order
            // and each database has its owner.
            r->Databases.push_back(r->Owned.back().get());
        }
        manager.AddServer(r);
        return r;
    };
    add(ctMySQL, QStringLiteral("shop server"), QStringLiteral("db1"), {}, {"shop", "crm"});
    // The blanks around the host are deliberate: the key expected below is DEST_CONNECT=ORCL, so
    // the page trims the name.
    add(ctOracle, QStringLiteral("tns"), QStringLiteral(" ORCL "), {"CONNECTTYPE=TNS"}, {"SCOTT"});
    add(ctOracle, QStringLiteral("direct"), QStringLiteral("ora"), {"CONNECTTYPE=DIRECT", "PORT=1521", "SERVICENAME=XE"}, {"HR", "SYS"});
    add(ctNexusDB, QStringLiteral("nx"), QStringLiteral("nexus"), {"PROTOCOL=TCP", "PORT=16000"}, {"Sales"});

    // The keys depend on the type and, for Oracle, on CONNECTTYPE. TNS writes the host as
    // DEST_CONNECT, while DIRECT splits it into host, port and SID, the SID from SERVICENAME. For
    // both, the database name becomes DEST_USER.
    const struct {
        TKLR_ConnectionType type;
        int page;
        const char* server;
        const char* database;
        QStringList keys;
    } cases[] = {
        {ctMySQL, 1, "shop server", "crm", {"DEST_SERVER=shop server", "DEST_CONNECT=crm"}},
        {ctOracle, 2, "tns", "SCOTT", {"DEST_CONNECT_TYPE=TNS", "DEST_CONNECT=ORCL", "DEST_USER=SCOTT"}},
        {ctOracle, 2, "direct", "SYS",
         {"DEST_CONNECT_TYPE=DIRECT", "DEST_HOST=ora", "DEST_PORT=1521", "DEST_SID=XE", "DEST_USER=SYS"}},
        {ctNexusDB, 3, "nx", "Sales", {"DEST_HOST=nexus", "DEST_PORT=16000", "DEST_CONNECT_TYPE=TCP", "DEST_SCHEMA=Sales"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        TfrmDatapump* w = NewWindow();
        TfrmDatapump::TSide& side = w->DestSide();
        if (w->IndexOfConnectionType(side.cbConnectionType, c.type) < 0) {
            // The type has no object module here: the page is still reached by the type's number
            side.cbConnectionType->addItem(QStringLiteral("test"), int(c.type));
        }
        SelectType(w, side, c.type);
        // The server pages start two tabs further on than their own numbering: Server[1] is tab 3
        // and Server[3] is tab 5.
        EXPECT_EQ(side.pcConnection->currentIndex(), c.page + 2);
        auto& page = side.Server[c.page];
        // Fills the server list. Before this, findText would give -1 and no server would be
        // chosen.
        w->ServerDropDown(side, c.page);
        page.cbServer->setCurrentIndex(page.cbServer->findText(QString::fromUtf8(c.server)));
        // The handler has to run between the two choices, because the databases offered are those
        // of the chosen server.
        w->ServerChange(side, c.page);
        page.cbDatabase->setCurrentIndex(page.cbDatabase->findText(QString::fromUtf8(c.database)));
        // No source type: the load does not stop at a source it cannot connect
        w->SourceSide().cbConnectionType->setCurrentIndex(-1);
        EXPECT_EQ(w->BuildProject()->DestParams.Lines(), c.keys);
        const QString file = File(QStringLiteral("pages.pmp"));
        w->SaveProjectFile(file);

        TfrmDatapump* back = NewWindow();
        // The entry added to the first window does not carry over, and without it the load could
        // not select this type or reach its page.
        if (back->IndexOfConnectionType(back->DestSide().cbConnectionType, c.type) < 0)
            back->DestSide().cbConnectionType->addItem(QStringLiteral("test"), int(c.type));
        back->LoadProjectFile(file);
        auto& again = back->DestSide().Server[c.page];
        // MySQL saves the alias as DEST_SERVER, but the Oracle and NexusDB keys hold no alias.
        // There the load has to find the registration by its connection details: ORCL leads back
        // to the server named tns.
        EXPECT_EQ(again.cbServer->currentText(), QString::fromUtf8(c.server));
        EXPECT_EQ(again.cbDatabase->currentText(), QString::fromUtf8(c.database));
    }
}

// Builds a small host with the object names the module looks for, then checks the menu position,
// the button and the windows opened through the host's hook.
TEST_F(DataPumpWindowTest, TheModuleAddsOneItemBeforeTheAnchorShowsItsButtonAndOpensAWindowPerClick) {
    QMainWindow main;
    auto* bar = main.menuBar();
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("miTools"));
    tools->addAction(QStringLiteral("Describe"));
    QAction* anchor = tools->addAction(QStringLiteral("Import"));
    anchor->setObjectName(QStringLiteral("miBeforeImport"));
    tools->addAction(QStringLiteral("Options"));
    auto* button = new QToolButton(&main);
    button->setObjectName(QStringLiteral("btnDatapump"));
    // Hidden explicitly, so that isHidden turning false later can only come from the module
    // showing it.
    button->setVisible(false);
    TImageList images;
    TActionList actions;
    // The manager and the host's menu, images and actions must be in place before
    // DP_InitializeModule, which registers the module with the one and adds its item to the other.
    MM_InstallModuleManager(new TModuleManager);
    MM_InitializeApplicationData(bar, &images, &actions);
    int shown = 0;
    // Guarded pointers become null if a window is destroyed elsewhere, so the delete at the end
    // cannot hit the same window twice.
    QList<QPointer<QWidget>> opened;
    MM_AddMDIChild = [&](QWidget* w) {
        ++shown;
        opened << w;
        return w;
    };
    DP_InitializeModule();
    ASSERT_EQ(ModuleManager()->ModuleCount(), 1);
    TModuleInfo info = ModuleManager()->Module(0)->GetModuleInfo();
    EXPECT_TRUE(info.ConnectionSensitive);
    EXPECT_EQ(info.Value, 30);
    const QList<QAction*> items = tools->actions();
    int dudidoru = 0;
    // A comparison adds 0 or 1, so the sum counts the items with this text and a second insertion
    // would show as 2.
    for (QAction* a : items) dudidoru += a->text() == QLatin1String("Dudidoru...");
    EXPECT_EQ(dudidoru, 1);
    const int at = int(items.indexOf(anchor));
    // Must be above 0, not just found, since the item before the anchor is read next. Here the
    // order is Describe, Dudidoru..., Import, so the anchor is at 2.
    ASSERT_GT(at, 0);
    EXPECT_EQ(items[at - 1]->text(), QStringLiteral("Dudidoru..."));
    EXPECT_EQ(items[at - 1]->toolTip(), QStringLiteral("Dudidoru"));
    EXPECT_FALSE(button->isHidden());
    // The button shares the menu's action, so a trigger and a click take the same path; one window
    // from each gives the count of 2 below.
    EXPECT_EQ(button->defaultAction(), items[at - 1]);
    items[at - 1]->trigger();
    button->click();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_TRUE(qobject_cast<TfrmDatapump*>(opened[0].data()));
    // The windows have no owner in this host, so they are deleted here, while the module manager
    // still exists.
    for (auto& w : opened) delete w.data();
    // The hook holds references to shown and opened, so it is dropped before they go out of scope.
    MM_AddMDIChild = nullptr;
    MM_FinalizeModuleManager();
    DP_FinalizeModule();
}

// The fallback position: with no miBeforeImport in the menu, the item goes in front of
// miToolsLastItem, giving Configure, Dudidoru..., separator.
TEST_F(DataPumpWindowTest, WithoutTheAnchorTheItemGoesAboveTheExternalToolsSeparatorWhichStaysLast) {
    QMainWindow main;
    QMenu* tools = main.menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("miTools"));
    tools->addAction(QStringLiteral("Configure External Tools..."));
    QAction* last = tools->addSeparator();
    last->setObjectName(QStringLiteral("miToolsLastItem"));
    TImageList images;
    TActionList actions;
    MM_InstallModuleManager(new TModuleManager);
    MM_InitializeApplicationData(main.menuBar(), &images, &actions);
    DP_InitializeModule();
    const QList<QAction*> items = tools->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Dudidoru..."));
    EXPECT_EQ(items.last(), last);
    MM_FinalizeModuleManager();
    DP_FinalizeModule();
}

namespace {

// Both sides on stand-in schemas of the same three tables
void AttachStandIns(TfrmDatapump* w, std::initializer_list<const char*> tables) {
    for (TfrmDatapump::TSide* side : {&w->SourceSide(), &w->DestSide()}) {
        // Each side gets a schema of its own, with the same two columns in every table, so an
        // auto-map finds a partner for each table by name.
        auto* schema = new TStandInSchema;
        for (const char* t : tables) schema->Add(t, {"ID", "NAME"});
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctInterBase));
        // Taken before the call, because arguments are evaluated in no fixed order: c.get() inside
        // it could run after c had been moved from and give null.
        TKLR_Connection* raw = c.get();
        w->AttachSide(*side, std::move(c), IPtr<TKLR_DatabaseSession>(new TStandInSession(raw, schema)));
    }
}

class TPickerDatabase : public TNamedDatabase {
public:
    using TNamedDatabase::TNamedDatabase;
    QString File;
    std::map<QString, QString> Ext;
    QString GetFullDatabaseName() override { return File; }
    // The name is put in upper case for the lookup, so keys must be stored in upper case. An
    // attribute that was not set comes back as an empty string.
    QString GetExtAttribute(const QString& name) override { return Ext[name.toUpper()]; }
};

}  // namespace

// The actions are enabled by where the focused node stands among its siblings, yet a move works on
// the table, even when one of its columns has the focus.
TEST_F(DataPumpWindowTest, MoveActionsFollowTheFocusedNodesSiblingsAndSetTheTransferOrder) {
    TfrmDatapump* w = NewWindow();
    AttachStandIns(w, {"A", "B", "C"});
    QTreeWidget* tree = w->DestSide().tree;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_TRUE(w->aAutoMap->isEnabled());
    EXPECT_TRUE(w->aSourceCustomSQL->isEnabled());
    // Packs the four states into one string in the order top, up, down, bottom, so 0011 reads as
    // down and bottom only.
    auto enabled = [w] {
        return QString::fromLatin1("%1%2%3%4").arg(w->aMoveTableTop->isEnabled()).arg(w->aMoveTableUp->isEnabled())
            .arg(w->aMoveTableDown->isEnabled()).arg(w->aMoveTableBottom->isEnabled());
    };
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(enabled(), QStringLiteral("1111"));
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(enabled(), QStringLiteral("0011"));
    // Opening the table creates its column nodes: two, for ID and NAME.
    tree->topLevelItem(2)->setExpanded(true);
    ASSERT_EQ(tree->topLevelItem(2)->childCount(), 2);
    tree->setCurrentItem(tree->topLevelItem(2)->child(0));
    EXPECT_EQ(enabled(), QStringLiteral("0011")) << "a first column: its table could move up, the action is still off";
    // A move works on the column's table
    tree->setCurrentItem(tree->topLevelItem(2)->child(1));
    EXPECT_EQ(enabled(), QStringLiteral("1100"));
    // The focus is on column NAME of C, so C itself goes to the top and A, B, C becomes C, A, B.
    w->aMoveTableTop->trigger();
    // Auto-map runs after the move, so the order of the transfers shows that the project follows
    // the tree and not the order in the schema.
    w->aAutoMapExecute();
    TDataPumpProject* p = w->BuildProject();
    QStringList order;
    for (const auto& t : p->Transfers) order << t->DestTable;
    EXPECT_EQ(order, QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("C"));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded()) << "the moved table stays open";
    tree->setCurrentItem(tree->topLevelItem(0));
    // The current item is set once for both moves, so the focus has to travel with the table: down
    // gives A, C, B, then bottom gives A, B, C. A disabled action ignores trigger, so the states
    // must be refreshed in between as well.
    w->aMoveTableDown->trigger();
    w->aMoveTableBottom->trigger();
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("C"));
    // Clicking the connected side's button disconnects it and clears its tree and the links
    w->ConnectClick(w->SourceSide(), ctInterBase);
    EXPECT_EQ(w->SourceSide().tree->topLevelItemCount(), 0);
    EXPECT_EQ(w->SourceConnection(), nullptr);
    EXPECT_FALSE(w->aAutoMap->isEnabled());
    // The destination nodes outlive the source tree, so each link must be cleared; a kept
    // SourceItem would point to a deleted node.
    for (int i = 0; i < w->Links().DestCount(); ++i) EXPECT_EQ(w->Links().DestRoot(i)->Data.SourceItem, nullptr);
}

// Auto-map makes every table's column nodes; those of a table not open get their icons when it
// is opened, on both sides, and each then shows the same icon as a node made open
TEST_F(DataPumpWindowTest, ColumnNodesOfAClosedTableGetTheirIconsWhenItIsOpened) {
    // an image list of distinct icons in place of the program's
    TImageList images;
    // The index is used as the colour below an opaque alpha, so no two icons look alike: 258
    // becomes 0xff000102.
    for (int i = 0; i < 300; ++i) {
        QPixmap pixel(1, 1);
        pixel.fill(QColor::fromRgb(QRgb(0xff000000u | unsigned(i))));
        images.Add(QIcon(pixel));
    }
    KLR_SetStdImageList(&images);
    // Resets the global list on every way out, including a failed ASSERT. It is declared after
    // images and therefore destroyed first, so the global pointer never refers to a destroyed
    // list.
    struct TRestore {
        ~TRestore() { KLR_SetStdImageList(nullptr); }
    } restore;
    TfrmDatapump* w = NewWindow();
    AttachStandIns(w, {"A", "B", "C"});
    QTreeWidget* dest = w->DestSide().tree;
    QTreeWidget* src = w->SourceSide().tree;
    // The first destination table is opened before the auto-map, which gives the reference icon of
    // a column node made by opening.
    dest->topLevelItem(0)->setExpanded(true);
    ASSERT_GT(dest->topLevelItem(0)->childCount(), 0);
    const QIcon open = dest->topLevelItem(0)->child(0)->icon(0);
    ASSERT_FALSE(open.isNull()) << "a column node made open has its icon";
    w->aAutoMapExecute();
    for (QTreeWidget* tree : {dest, src}) {
        SCOPED_TRACE(tree == dest ? "destination" : "source");
        QTreeWidgetItem* closed = tree->topLevelItem(2);
        ASSERT_FALSE(closed->isExpanded());
        ASSERT_GT(closed->childCount(), 0) << "auto-map makes the column nodes";
        // The nodes exist but have no icon yet; without this check, icons set during the auto-map
        // would pass unnoticed.
        for (int k = 0; k < closed->childCount(); ++k) EXPECT_TRUE(closed->child(k)->icon(0).isNull());
        closed->setExpanded(true);
        for (int k = 0; k < closed->childCount(); ++k) EXPECT_FALSE(closed->child(k)->icon(0).isNull()) << k;
    }
    // Copies of one icon share their cache key, so equal keys mean the same entry of the image
    // list. Both nodes are the ID column of their table.
    EXPECT_EQ(dest->topLevelItem(2)->child(0)->icon(0).cacheKey(), open.cacheKey());
}

// The project is built and saved without a window or connections, so at load nothing can be linked
// and all three losses must end up in one warning.
TEST_F(DataPumpWindowTest, ALoadNamesWhatItCouldNotRestoreInOneMessage) {
    TDataPumpProject p;
    TDataPumpQuery* q = p.NewQuery();
    q->Name = QStringLiteral("recent orders");
    q->SQL = QStringLiteral("SELECT * FROM ORDERS");
    TDataPumpTransfer* t = p.NewTransfer();
    t->SrcTable = t->SrcName = QStringLiteral("CUSTOMERS");
    t->DestTable = QStringLiteral("KUNDEN");
    TDataPumpTransfer* fromQuery = p.NewTransfer();
    // SrcTable stays empty: this transfer names its source by the query's name, unlike the one
    // above, which names a table.
    fromQuery->SrcName = QStringLiteral("recent orders");
    fromQuery->DestTable = QStringLiteral("ARCHIVE");
    const QString file = File(QStringLiteral("partial.pmp"));
    p.SaveToFile(file);
    TfrmDatapump* w = NewWindow();
    w->LoadProjectFile(file);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtWarning);
    const QString text = prompter.Requests()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("CUSTOMERS -> KUNDEN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("recent orders -> ARCHIVE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SQL: recent orders"))) << "no custom source without a source connection";
    EXPECT_EQ(w->Links().SourceCount(), 0);
}

TEST_F(DataPumpWindowTest, TheRegisteredPickerFillsThePageFromADatabaseOrAServer) {
    TServerProjectManager manager(KRegistryStore::InMemory());
    auto* r = new TPageRegistration;
    r->ServerType = ctInterBase;
    r->Alias = QStringLiteral("Prod \"main\"");
    r->Host = QStringLiteral("db1.example");
    r->UserName = QStringLiteral("SYSDBA");
    r->Password = QStringLiteral("pw");
    // PROTOCOL belongs to the server alone. Choosing the server gives (local) from the 0, while
    // the database, which has no such attribute, gives TCP/IP.
    r->Attributes.Add(QStringLiteral("PROTOCOL=0"));
    auto* db = new TPickerDatabase(QStringLiteral("employee"), r);
    db->File = QStringLiteral("/data/employee.fdb");
    db->Ext[QStringLiteral("DIALECT")] = QStringLiteral("5");
    db->Ext[QStringLiteral("CHARSET")] = QStringLiteral("WIN1252");
    db->Ext[QStringLiteral("ROLE")] = QStringLiteral("READER");
    // Owned takes over the raw pointer here; db stays usable for the next line because the
    // registration keeps the object alive.
    r->Owned.emplace_back(db);
    r->Databases.push_back(db);
    manager.AddServer(r);
    TfrmDatapump* w = NewWindow();
    TfrmDatapump::TSide& side = w->DestSide();
    auto& page = side.IB[0];
    w->RegisteredDropDown(side, 0);
    // One entry for the server, followed by one for its database. The database entry is trimmed
    // before comparing, so its indent is not part of the check.
    ASSERT_EQ(page.cbProject->count(), 2);
    EXPECT_EQ(page.cbProject->itemText(0), QStringLiteral("Prod \"main\""));
    EXPECT_EQ(page.cbProject->itemText(1).trimmed(), QStringLiteral("employee (/data/employee.fdb)"));
    page.cbProject->setCurrentIndex(1);
    w->RegisteredChange(side, 0);
    EXPECT_EQ(page.cbServer->currentText(), QStringLiteral("db1.example"));
    EXPECT_EQ(page.cbProtocol->currentText(), QStringLiteral("TCP/IP")) << "a database without PROTOCOL";
    EXPECT_EQ(page.edDB->text(), QStringLiteral("/data/employee.fdb"));
    EXPECT_EQ(page.edRole->text(), QStringLiteral("READER"));
    EXPECT_EQ(page.cbDialect->currentIndex(), -1) << "dialect 5 is not listed";
    EXPECT_EQ(page.cbCharset->currentText(), QStringLiteral("WIN1252"));
    // The server is chosen after the database on the same page, so the protocol must be
    // overwritten and not kept from the choice before.
    page.cbProject->setCurrentIndex(0);
    w->RegisteredChange(side, 0);
    EXPECT_EQ(page.cbProtocol->currentText(), QStringLiteral("(local)"));
    EXPECT_EQ(page.edUsername->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(page.edPassword->text(), QStringLiteral("pw"));
}

// The order matters because checking the single transaction sets the records to 0, so applying the
// record count last would leave 500 beside a checked box.
TEST_F(DataPumpWindowTest, DefaultOptionsFromTheSettingsApplyInTheirOrder) {
    TtvSettings store;
    store.SetRegistryStore(KRegistryStore::InMemory());
    store.Declare({SettingKey("Tools", 0, 1), SettingValue("DPUseDefaultOptions", 1, 2, "1"),
                   SettingValue("DPDefaultRecordsPerTransaction", 1, 3, "500"),
                   SettingValue("DPDefaultTransferAllInSingleTransaction", 1, 4, "1"),
                   SettingValue("DPDefaultDontCommitOnError", 1, 5, "1"),
                   SettingValue("DPDefaultEmptyTablesBeforeTransfer", 1, 6, "0")});
    // Must come before NewWindow, as the defaults are expected in the window as soon as it is
    // made.
    SetSettings(&store);
    TfrmDatapump* w = NewWindow();
    EXPECT_EQ(w->edPumpRecordsPerTransaction->value(), 0) << "the single transaction comes after the records";
    EXPECT_TRUE(w->cbTransPumpAllInOneTransaction->isChecked());
    EXPECT_TRUE(w->cbTransNeverCommitOnErrors->isChecked());
    EXPECT_FALSE(w->cbEmptyTablesBeforeTransfer->isChecked());
    // With the switch off, the stored 500 and the other defaults are still there but must be
    // ignored: a new window shows 1000 again.
    store.GetSettingByName(QStringLiteral("DPUseDefaultOptions")).SetAsString(QStringLiteral("0"));
    TfrmDatapump* plain = NewWindow();
    EXPECT_EQ(plain->edPumpRecordsPerTransaction->value(), 1000);
    EXPECT_FALSE(plain->cbTransNeverCommitOnErrors->isChecked());
    // The windows go first, while the settings are still set. The store is local to this test, so
    // the global pointer is cleared before the store ends.
    windows.clear();
    SetSettings(nullptr);
}
