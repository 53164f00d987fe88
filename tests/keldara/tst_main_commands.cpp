// The main window's commands: every action's caption and short-cut, the menus and the Tools
// menu's anchors, the toolbar places a tool module takes by name, the SQL editor command with the
// SQL Catalog and its one-time tip, the exit question, the preferences entries, the mail links,
// the View items and the status bars, the window bar and its close commands, and the keys that
// two actions share.
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtCore/QMimeData>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "KlrFakeConnectivity.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "fDockableFrame.h"
#include "fIBSSchemaObjectEditorForm.h"
#include "uShowObjectEditor.h"
#include "fTipDialog.h"
#include "tvSettings.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Session.h"
#include "uMainMail.h"
#include "uMainWindowServices.h"
#include "uMainMdiArea.h"
#include "uMainWindowBar.h"
#include "uMainStatusBar.h"
#include "uKLR_SchemaFactory.h"
#include "DockPanel.h"
#include <QtWidgets/QComboBox>
#include "uSyntaxEditor.h"

namespace {

using klrfake::TFakeConnection;

// Pairs a fake connection with a session built on its address. The object must stay where it was
// created, and the session is deleted in the destructor's body, before the connection member is
// destroyed.
struct Session {
    explicit Session(TKLR_ConnectionType type = ctFirebird) : conn(type), session(new TKLR_Session(&conn)) {}
    ~Session() { delete session; }
    TFakeConnection conn;
    TKLR_Session* session;
};

// Stands in for the SQL Catalog pane. It has a title and one label, enough for the main window to
// dock, show and hide it.
class TestPane : public TDockableFrame {
    Q_OBJECT
public:
    explicit TestPane(QWidget* owner) : TDockableFrame(owner) { new QLabel(QStringLiteral("SQL"), this); }
    QString GetTitle() override { return QStringLiteral("SQL Catalog"); }
};

// An editor on a connection that may close another window when it closes
class ClosingEditor : public FakeEditor {
    Q_OBJECT
public:
    // The log is borrowed from the fixture and collects window titles in the order of closing. It
    // must outlive the editors.
    ClosingEditor(const QString& name, QStringList* log) : FakeEditor(1, name), m_log(log) { setWindowTitle(name); }
    // A QPointer, so that a partner window deleted in the meantime reads as null and is left
    // alone.
    QPointer<QWidget> AlsoClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        // A refusal comes before the log entry, so the log lists windows that really agreed to
        // close.
        if (Refuse) {
            event->ignore();
            return;
        }
        *m_log << windowTitle();
        // Closes the partner's container, not the bare widget, as a child of the MDI area sits in
        // a sub-window. The own title is logged before this, so an editor that takes another with
        // it appears first.
        if (AlsoClose) KLR_ContainerOf(AlsoClose)->close();
        FakeEditor::closeEvent(event);
    }

private:
    QStringList* m_log;
};

class MainCommands : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Registered before the main window is made, so the fake Firebird connectivity is there
        // when the window starts up.
        ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctFirebird>());
        // The Enterprise Manager stays closed: the MDI area and the window bar start empty
        m = MakeMain();
        ShowActivated(m);
        // what the first activation asked (no server registered yet) is not the tests'
        prompter.Clear();
    }
    void TearDown() override {
        // The slots and creators are shared by the whole process, and the tests fill them with
        // lambdas that hold references to their locals. Left in place, they would point to dead
        // variables in the next test.
        TfrmMain::CommandSlots() = TfrmMain::TCommandSlots();
        KLR_SetSQLEditorCreator(nullptr);
        TfrmMain::CreateSQLCatalogPane = nullptr;
        KLR_SetCurrentConnection(nullptr);
        KLR_SetCurrentSchema(nullptr);
        ShellTest::TearDown();
        // Last, after the base TearDown, because navigators and editors hold the addresses of
        // these connections and may still use them while they are being closed.
        sessions.clear();
    }
    // The reference stays good when further sessions are added: the vector may move its pointers,
    // but the sessions themselves stay put. Tests that hold two at once depend on it.
    Session& NewSession() {
        sessions.push_back(std::make_unique<Session>());
        return *sessions.back();
    }
    // All navigators share the fixture's options, so the object types offered should be set before
    // this call. A later change needs UpdateConnectionActions to reach the menu.
    FakeNavigator* Navigator(Session& s, const QString& name) {
        auto* n = new FakeNavigator(m, name);
        n->Connection = &s.conn;
        n->Options = &options;
        m->AddMDIChild(n);
        m->AddActiveSession(n, name);
        return n;
    }
    // A null session gives an editor without a connection, which the bar lists like the others but
    // which belongs to no group that can be closed by connection.
    ClosingEditor* Editor(Session* s, const QString& name) {
        auto* e = new ClosingEditor(name, &closed);
        if (s) e->SetConnection(&s->conn);
        m->AddMDIChild(e);
        return e;
    }
    // Pending events, deletions among them, are handled before the bar is refreshed and read from
    // left to right. Some tests call this just to bring the bar up to date and ignore the result.
    QStringList BarCaptions() {
        TfrmMain::ProcessMessages();
        m->WindowBar->Refresh();
        QStringList r;
        for (int i = 0; i < m->WindowBar->count(); ++i) r << m->WindowBar->tabText(i);
        return r;
    }
    std::vector<std::unique_ptr<Session>> sessions;
    TfrmMain* m = nullptr;
    FakeOptions options;
    QStringList closed;
};

// What the other windows reach without the main window's header: its components through the
// shell's record (a test's scope in front, scopes nesting), its slots as one record with the ones
// the main window reads, and the window itself through the services
TEST_F(MainCommands, TheShellsRecordIsTheMainWindowsUntilAScopeStandsInFrontAndItsSlotsAreTheWindowsOwn) {
    EXPECT_EQ(ShellServices().Settings, m->Settings.get());
    EXPECT_EQ(ShellServices().Images, m->ilImages.get());
    EXPECT_EQ(ShellServices().SyntaxParser, m->SyntaxParser.get());
    EXPECT_EQ(ShellServices().Report, m->ppReport.get());
    EXPECT_EQ(ShellServices().Tips, m->Tips);
    EXPECT_EQ(MainWindowServices().MainWindow(), m);
    {
        // An empty record in front hides the window's record completely; nothing falls through to
        // it, so even Settings reads as null.
        const TShellServicesScope none{TShellServices()};
        EXPECT_EQ(ShellServices().Settings, nullptr);
        EXPECT_EQ(ShellServices().Images, nullptr);
        {
            TShellServices images;
            images.Images = m->ilImages.get();
            // The inner scope replaces the outer record and is not merged with it. Images is there
            // because this record has it, while Settings stays null.
            const TShellServicesScope inner{images};
            EXPECT_EQ(ShellServices().Images, m->ilImages.get());
            EXPECT_EQ(ShellServices().Settings, nullptr);
        }
        EXPECT_EQ(ShellServices().Images, nullptr);
    }
    EXPECT_EQ(ShellServices().Settings, m->Settings.get());

    // Equal addresses prove there is one record and not two that happen to agree. A slot filled
    // through either name is seen through the other, as the Preferences call below shows.
    EXPECT_EQ(&TfrmMain::CommandSlots(), &ShellCommandSlots());
    int page = -1;
    ShellCommandSlots().Preferences = [&](QWidget*, int p) { page = p; };
    ASSERT_TRUE(TfrmMain::CommandSlots().Preferences);
    TfrmMain::CommandSlots().Preferences(m, 3);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(&TfrmMain::CreateDescribePane, &ShellSlots().CreateDescribePane);
    EXPECT_EQ(&TfrmMain::CreateEditBLOBWindow, &ShellSlots().CreateEditBLOBWindow);
}

// Pins the texts and keys users know and other modules look up. A failure names the action, so a
// changed row is easy to find.
TEST_F(MainCommands, EveryActionHasTheCaptionAndShortCutOfTheTable) {
    struct TCase {
        const char* Name;
        const char* Caption;
        // An empty string means the action has no short-cut, because an empty key sequence is also
        // written as an empty string.
        const char* Key;
    };
    const TCase cases[] = {
        {"aEditorsSQL", "&SQL Editor...", "F2"},
        {"aEditorsScript", "Script Editor...", "Ctrl+F2"},
        {"aEditorsTable", "&Table Editor...", "F5"},
        {"aEditorsView", "&View Editor...", "Ctrl+F5"},
        {"aEditorsProcedure", "Stored &Procedure Editor...", "F6"},
        {"aEditorsFunction", "Stored &Function Editor...", "Ctrl+F6"},
        {"aEditorsModule", "Stored Module Editor...", "Shift+F6"},
        {"aEditorsTrigger", "T&rigger Editor...", "F7"},
        {"aEditorsJavaSource", "&Java Source Editor...", "Ctrl+F7"},
        {"aEditorsIndex", "&Index Editor...", "F10"},
        {"aEditorsConstraint", "&Constraint Editor...", "F11"},
        {"aEditorsDomain", "&Domain Editor...", "F12"},
        {"aEditorsGenerator", "&Generator Editor...", ""},
        {"aEditorsException", "E&xception Editor...", ""},
        {"aEditorsUDF", "External F&unction Editor...", ""},
        {"aEditorsDefault", "Default Editor...", ""},
        {"aEditorsRule", "Rule Editor...", ""},
        {"aEditorsAlias", "Alias Editor...", ""},
        {"aEditorsLibrary", "Library Editor...", ""},
        {"aEditorsRole", "&Role Editor...", ""},
        {"aEditorsDBUser", "Database User Editor...", ""},
        {"aEditorsGroup", "Group Editor...", ""},
        {"aEditorsDatabaseTrigger", "Database Trigger Editor...", ""},
        {"aEditorsDatabaseAssembly", "Database Assembly Editor...", ""},
        {"aEditorsDatabaseSchema", "Database Schema Editor...", ""},
        {"miOpenAnotherEditor", "Open Another Editor", ""},
        {"aFileEM", "Enterprise Manager...", ""},
        {"aFileCreateDB", "Create New Schema...", ""},
        {"miExit", "E&xit", ""},
        {"aToolsExternalTools", "Configure External Tools...", ""},
        {"miViewEditors", "Editors", ""},
        {"miViewEditSearch", "Edit/Search", ""},
        {"miEnterpriseManagerTools", "Enterprise Manager Tools", ""},
        {"miViewTools", "Tools", ""},
        {"miViewStatusbars", "Statusbars", ""},
        {"miViewTaskbar", "Windowbar", ""},
        {"aWindowOpenWindows", "Window List...", "Alt+0"},
        {"miArrange", "&Arrange", ""},
        {"miCascade", "&Cascade", ""},
        {"miTileHorizontally", "Tile &Horizontally", ""},
        {"miTileVertically", "&Tile Vertically", ""},
        {"miMinimizeAll", "&Minimize All", ""},
        {"CloseAll1", "Close All", ""},
        {"miCloseAll", "Close All", ""},
        {"aHelpContents", "&Contents", ""},
        {"aHelpContextHelp", "Conte&xt Help", "F1"},
        {"aHelpTipOfTheDay", "Tip Of The Day", ""},
        {"SendSupportEMail1", "Send Support E-Mail", ""},
        {"miSendBETAListEmail", "Send BETA LIST E-Mail", ""},
        {"miBrisvalewebsite", "Keldara Website", ""},
        {"About2", "&About...", ""},
        {"aEditCut", "Cu&t", "Ctrl+X"},
        {"aEditCopy", "&Copy", "Ctrl+C"},
        {"aEditPaste", "&Paste", "Ctrl+V"},
        {"aEditUndo", "&Undo", "Ctrl+Z"},
        {"aEditSelectAll", "Select &All", "Ctrl+A"},
        {"aEditCopyAsRTF", "Copy As RTF", "Ctrl+W"},
        {"aEditPrint", "P&rint", "Ctrl+P"},
        {"aSearchSearch", "&Find...", "Ctrl+F"},
        {"aSearchReplace", "&Replace...", "Ctrl+H"},
        {"aSearchFindNext", "Find Next...", "F3"},
        {"aSearchSearchDB", "Find in &Database...", "Ctrl+Alt+F"},
        {"aSearchSearchDBForText", "Search Schema For...", ""},
        {"aEditGotoLineNumber", "Goto Line Number", ""},
        {"aEditSyncDescribeCompanion", "Lookup in Describe Companion", "Ctrl+Shift+D"},
        {"aEditCaseUpper", "Convert to Uppercase", "Ctrl+Alt+Up"},
        {"aEditCaseLower", "Convert to Lowercase", "Ctrl+Alt+Down"},
        {"aEditCaseCapitalize", "Initial Capitalized", "Ctrl+Alt+I"},
        {"aEditSurroundWithBeginEnd", "BEGIN .. END", ""},
        {"aEditSurroundWithBrackets", "( .. )", ""},
        {"aEditPopup", "", "Ctrl+Space"},
        {"aEditPasteFromMultiLevelClipboard", "", "Ctrl+Shift+V"},
        {"aToolsSQLTrace", "SQL Trace...", ""},
        {"aToolsServerOutput", "Server Output...", ""},
        {"aToolsDescribe", "&Describe Companion...", ""},
        {"aToolsBLOBEditor", "BLOB Editor...", ""},
        {"aToolsMultilevelClipboard", "Multi-level Clipboard...", ""},
        {"aToolsImportData", "Import Data...", ""},
        {"aToolsExportData", "Export Table or View...", ""},
        {"aToolsExportMultiple", "Export Multiple Tables or Views...", ""},
        {"aToolsScriptFromODBC", "Create INSERT Script from ODBC...", ""},
        {"aToolsRecord", "Record Session Statements", ""},
        {"aToolsExtractDDL", "Extract Metadata...", ""},
        {"aToolsPrint", "Print Objects...", "Ctrl+Alt+P"},
        {"aToolsGrantManager", "&Grant Manager...", ""},
        {"aWizAutoIncrementWizard", "Autoincrement Wizard...", ""},
        {"aMaintenanceBackupProjects", "Backup Projects...", ""},
        {"aMaintenanceRestoreProjects", "Restore Projects...", ""},
        {"aToolsCatalogSQL", "SQL Catalog...", ""},
        {"aToolsCatalogCode", "Code Catalog...", ""},
    };
    for (const TCase& c : cases) {
        // The lookup goes by object name, the same way a tool module finds an action, so renaming
        // one breaks this test even if its caption stays.
        QAction* a = m->FindAction(QLatin1String(c.Name));
        ASSERT_NE(a, nullptr) << c.Name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.Caption)) << c.Name;
        // The portable form writes keys alike on each platform and in each language, for example
        // "Ctrl+F2", so the table need not follow the desktop.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QLatin1String(c.Key)) << c.Name;
    }
    // The preferences entries, in their order
    const QStringList preferences = {"&General...",          "&DB Navigator && Enterprise Manager...",
                                     "&Editor Settings...", "Object Templates...",
                                     "Name Templates...",   "&Code Templates...",
                                     "T&ools...",           "DataPump...",
                                     "Visual Query Builder..."};
    QStringList shown;
    for (QAction* a : m->miPreferences->actions()) shown << a->text();
    EXPECT_EQ(shown, preferences);
    // No key belongs to two of the main window's commands
    QHash<QString, QString> owners;
    // Goes through all keys of an action, not just the first, since a second key can clash as
    // well. When two actions share one, Qt treats the key as ambiguous and triggers neither, so
    // the message names both.
    for (QAction* a : m->alMain->Actions())
        for (const QKeySequence& k : a->shortcuts()) {
            const QString key = k.toString(QKeySequence::PortableText);
            EXPECT_FALSE(owners.contains(key)) << key.toStdString() << " " << a->objectName().toStdString() << " "
                                               << owners.value(key).toStdString();
            owners.insert(key, a->objectName());
        }
}

TEST_F(MainCommands, TheMenusComeInOrderAndTheToolsMenuHasItsAnchors) {
    QStringList titles;
    for (QAction* a : m->mmMenu->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Search", "E&ditors", "&View", "&Tools", "&Windows", "&Help"}));
    const QList<QAction*> tools = m->miTools->actions();
    // Gives the position of an item by object name, or -1. The ASSERT_GE checks come before the
    // result is used as an index, as -1 would read outside the list.
    auto at = [&](const char* name) {
        for (int i = 0; i < tools.size(); ++i)
            if (tools[i]->objectName() == QLatin1String(name)) return i;
        return -1;
    };
    ASSERT_GE(at("miBeforeImport"), 0);
    EXPECT_TRUE(tools[at("miBeforeImport")]->isSeparator());
    // The import command must follow its separator directly, because modules put their items
    // before that anchor and rely on what comes after it.
    EXPECT_EQ(at("aToolsImportData"), at("miBeforeImport") + 1);
    ASSERT_GE(at("miBeforeMisc"), 0);
    EXPECT_TRUE(tools[at("miBeforeMisc")]->isSeparator());
    EXPECT_LT(at("miBeforeMisc"), at("miToolsLastItem"));
    // Being the very last item makes this the end marker of the menu. A missing anchor gives -1
    // and fails here too.
    EXPECT_EQ(at("miToolsLastItem"), tools.size() - 1);
    // The anchors are found below the main window, as tool modules look for them
    EXPECT_NE(m->findChild<QAction*>(QStringLiteral("miBeforeImport")), nullptr);
    // The search goes through the children of the main window, so an anchor owned by some other
    // object would be in the menu but could not be found this way.
    EXPECT_NE(m->findChild<QAction*>(QStringLiteral("miBeforeMisc")), nullptr);
    // The window bar and its popup
    QStringList popup;
    for (QAction* a : m->pmWindowBar->actions()) popup << a->text();
    EXPECT_EQ(popup, (QStringList{"Close", "Close All For This Connection", "Close All"}));
    EXPECT_EQ(m->Taskbar->windowTitle(), QStringLiteral("Windows"));
}

TEST_F(MainCommands, ATestToolModuleTakesTheFourToolbarPlacesByNameAndItsItemsStayInTheMenus) {
    const QStringList log = Log();
    // The module writes a line to the log for each button it finds. These lines show that it
    // looked the places up by name and got all four.
    for (const char* name : {"btnDatapump", "btnSchemaMigration", "btnSchemaCompare", "btnTDG"})
        EXPECT_TRUE(log.contains(QStringLiteral("found ") + QLatin1String(name))) << name;
    TfrmMain::ProcessMessages();
    for (QToolButton* b : {m->btnDatapump, m->btnSchemaMigration, m->btnSchemaCompare, m->btnTDG}) {
        // its place on the toolbar is shown (the button itself may sit in the toolbar's overflow)
        QAction* place = m->findChild<QAction*>(b->objectName() + QStringLiteral("Slot"));
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->isVisible()) << b->objectName().toStdString();
        ASSERT_NE(b->defaultAction(), nullptr);
        EXPECT_EQ(b->defaultAction()->text(), QStringLiteral("Test ") + b->objectName());
    }
    const QList<QAction*> tools = m->miTools->actions();
    const int pump = tools.indexOf(m->FindAction(QStringLiteral("actTest_btnDatapump")));
    const int tdg = tools.indexOf(m->FindAction(QStringLiteral("actTest_btnTDG")));
    ASSERT_GE(pump, 0);
    ASSERT_GE(tdg, 0);
    // One more item of the menu stands between the data pump's item and the anchor, hence the 2.
    // The item for btnTDG sits directly before its own anchor, hence the 1 below.
    EXPECT_EQ(tools[pump + 2]->objectName(), QStringLiteral("miBeforeImport"));
    EXPECT_EQ(tools[tdg + 1]->objectName(), QStringLiteral("miBeforeMisc"));
    // A session coming and going leaves the module's items where they are
    Session& s = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("a"));
    // Adding and removing a session updates the connection-dependent commands. The module's item
    // must keep its index and its button, or a second session would shuffle the menu.
    m->RemoveActiveSession(n);
    EXPECT_EQ(m->miTools->actions().indexOf(m->FindAction(QStringLiteral("actTest_btnTDG"))), tdg);
    EXPECT_EQ(m->btnTDG->defaultAction(), m->FindAction(QStringLiteral("actTest_btnTDG")));
}

TEST_F(MainCommands, TheEditorCommandsFollowTheSchemaAndTheMemoCommandsTheFocusedMemo) {
    // Without a navigator: the schema editors off, SQL and Script on
    EXPECT_FALSE(m->aEditorsTable->isEnabled());
    EXPECT_TRUE(m->aEditorsSQL->isEnabled());
    EXPECT_TRUE(m->aEditorsScript->isEnabled());
    EXPECT_FALSE(m->aEditSyncDescribeCompanion->isEnabled());
    Session& s = NewSession();
    // Set before the navigator is added, because the commands are brought in line with the offered
    // types at that moment. With tables alone offered, the table editor goes on and the view
    // editor stays off.
    options.Types = {otTable};
    Navigator(s, QStringLiteral("a"));
    EXPECT_TRUE(m->aEditorsTable->isEnabled());
    EXPECT_FALSE(m->aEditorsView->isEnabled());
    m->UpdateEditActions();
    EXPECT_TRUE(m->aEditSyncDescribeCompanion->isEnabled());
    // A memo with the focus: find and go-to-line on; copy as RTF and surround only with a selection
    auto* memo = new TSyntaxMemo;
    memo->setText(QStringLiteral("select 1 from rdb$database"));
    m->AddMDIChild(memo);
    memo->setFocus();
    // The application needs an active window before a focus widget is reported. Without it the
    // memo commands would have nothing to follow.
    QApplication::setActiveWindow(m);
    TfrmMain::ProcessMessages();
    // Fatal, since every check below depends on the memo having the focus and would otherwise fail
    // for a misleading reason.
    ASSERT_EQ(QApplication::focusWidget(), memo);
    EXPECT_TRUE(m->aSearchSearch->isEnabled());
    EXPECT_TRUE(m->aEditGotoLineNumber->isEnabled());
    EXPECT_FALSE(m->aEditCopyAsRTF->isEnabled());
    EXPECT_FALSE(m->aEditSurroundWithBeginEnd->isEnabled());
    // Selects columns 0 to 6 of the first line, the word "select". Surrounding it then gives
    // "(select) 1 from rdb$database" and leaves the rest of the line alone.
    memo->setSelection(0, 0, 0, 6);
    EXPECT_TRUE(m->aEditCopyAsRTF->isEnabled());
    EXPECT_TRUE(m->aEditSurroundWithBrackets->isEnabled());
    m->aEditSurroundWithBrackets->trigger();
    EXPECT_EQ(memo->text(), QStringLiteral("(select) 1 from rdb$database"));
    // The focus elsewhere: the memo commands are off
    auto* edit = new QLineEdit;
    m->AddMDIChild(edit);
    edit->setFocus();
    TfrmMain::ProcessMessages();
    EXPECT_FALSE(m->aSearchSearch->isEnabled());
    EXPECT_FALSE(m->aEditCopyAsRTF->isEnabled());
}

TEST_F(MainCommands, TheEditorCommandsOpenTheirKindOnTheNavigatorsSchemaAndTheSQLEditorWithoutOneTheMainWindows) {
    // Holds owner and connection of each request in the order the commands were triggered.
    QList<std::pair<QWidget*, TKLR_Connection*>> made;
    QList<TSQLEditorOpening> openings;
    KLR_SetSQLEditorCreator([&](const TSQLEditorRequest& r) -> TfrmEditSQL* {
        made << std::make_pair(r.Owner, r.Connection);
        openings << r.Opening;
        // No editor is made. The commands have to accept a null result, and the test looks just at
        // what was asked for.
        return nullptr;
    });
    m->aEditorsSQL->trigger();
    m->aEditorsScript->trigger();
    EXPECT_EQ(openings, (QList<TSQLEditorOpening>{TSQLEditorOpening::SQL, TSQLEditorOpening::Script}));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0].first, m);
    // Without a navigator there is no connection to pass on, and the main window itself becomes
    // the owner. Once a navigator is there, both come from it, as the third request shows.
    EXPECT_EQ(made[0].second, nullptr);
    EXPECT_EQ(made[1].first, m);
    Session& s = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("a"));
    m->aEditorsSQL->trigger();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[2].first, n);
    EXPECT_EQ(made[2].second, &s.conn);
    // A schema editor: owner the navigator, no object, its schema list and default schema
    klrstub::Stub_IKLR_Schema schema;
    n->DefaultSchema = &schema;
    options.Types = {otDomain, otView, otRole};
    // The types were changed after the navigator had been added, so the actions must be updated
    // again before the domain, view and role commands can be triggered.
    m->UpdateConnectionActions(true);
    QWidget* owner = nullptr;
    IKLR_Schema* given = nullptr;
    // A dummy value that is never dereferenced. Starting from something other than null makes the
    // later check for null prove that the request really passed a null object.
    IKLR_BaseInterface* object = reinterpret_cast<IKLR_BaseInterface*>(1);
    {
        // The creator is in force until the closing brace, so it cannot answer for the commands
        // that follow.
        TObjectEditorCreatorScope domains(otDomain, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
            owner = r.Focus.Owner;
            given = r.Focus.Schema;
            object = r.Object;
            return nullptr;
        });
        m->aEditorsDomain->trigger();
    }
    EXPECT_EQ(owner, n);
    EXPECT_EQ(given, &schema);
    EXPECT_EQ(object, nullptr);
    // The view and role editors come the same road
    QStringList opened;
    {
        auto record = [&](const char* kind) {
            return [&opened, &schema, n, kind](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
                // The name is added when owner, schema and missing object are all as expected. A
                // request with any of them wrong therefore shows up as a gap in the list compared
                // below.
                if (r.Focus.Owner == n && r.Focus.Schema == &schema && !r.Object) opened << QLatin1String(kind);
                return nullptr;
            };
        };
        TObjectEditorCreatorScope views(otView, record("view"));
        TObjectEditorCreatorScope roles(otRole, record("role"));
        m->aEditorsView->trigger();
        m->aEditorsRole->trigger();
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("view"), QStringLiteral("role")}));
}

TEST_F(MainCommands, TheFirstF2ShowsTheSQLCatalogAndTheTipOnceTheSecondOnlyTheCatalog) {
    TfrmMain::CreateSQLCatalogPane = [](QWidget* o) -> TDockableFrame* { return KLR_CreateForm<TestPane>(o); };
    int editors = 0;
    KLR_SetSQLEditorCreator([&](const TSQLEditorRequest& r) -> TfrmEditSQL* {
        if (r.Opening == TSQLEditorOpening::SQL) ++editors;
        return nullptr;
    });
    struct TTip {
        QString Heading, Text;
        int Help = 0;
    };
    QList<TTip> tips;
    // Keeps the content of tip dialogs and answers every prompt with OK, so no dialog can hold up
    // the test.
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* tip = qobject_cast<TfrmTipDialog*>(r.dialog))
            tips << TTip{tip->lblHeading->text(), tip->lblTip->text(), tip->HelpContextValue()};
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    // Both switches must be on from the start. If a default changed, the test would stop here and
    // not at a tip that fails to appear.
    ASSERT_TRUE(m->Settings->SettingByName(QStringLiteral("AutoPopupSQLCatalog")).GetAsBoolean());
    ASSERT_TRUE(m->Settings->SettingByName(QStringLiteral("CatalogAutoPopupFirstTimeExecute")).GetAsBoolean());
    // Pressed as a key and not triggered directly, which also proves that F2 reaches the command
    // in the shown window.
    QTest::keyClick(m, Qt::Key_F2);
    EXPECT_EQ(editors, 1);
    ASSERT_TRUE(m->frmCatalogSQL);
    EXPECT_TRUE(m->frmCatalogSQL->IsShown());
    // The tip comes after a pause, not at once
    EXPECT_TRUE(tips.isEmpty());
    // Waits up to three seconds but goes on as soon as the tip is there, so the test does not
    // depend on the exact length of the pause.
    QTRY_COMPARE_WITH_TIMEOUT(tips.size(), 1, 3000);
    EXPECT_EQ(tips[0].Heading, QStringLiteral("SQL Catalog"));
    EXPECT_EQ(tips[0].Help, 4100);
    EXPECT_TRUE(tips[0].Text.startsWith(QStringLiteral("At the right side of your screen, the \"SQL Catalog\" just popped up.")));
    EXPECT_TRUE(tips[0].Text.contains(QStringLiteral("Go to File, Preferences, Tools.")));
    // Showing the tip uses up the flag, and that is what keeps it from coming again.
    EXPECT_FALSE(m->Settings->SettingByName(QStringLiteral("CatalogAutoPopupFirstTimeExecute")).GetAsBoolean());
    // Hidden again, the second F2 shows only the catalog
    m->aToolsCatalogSQL->trigger();
    ASSERT_FALSE(m->frmCatalogSQL->IsShown());
    m->aEditorsSQL->trigger();
    EXPECT_TRUE(m->frmCatalogSQL->IsShown());
    // Gives a delayed second tip time to turn up. Checking the count at once would prove nothing,
    // as the first tip did not come at once either.
    QTest::qWait(700);
    EXPECT_EQ(tips.size(), 1);
    EXPECT_EQ(editors, 2);
    // Shown already: the command leaves it
    m->aEditorsSQL->trigger();
    EXPECT_TRUE(m->frmCatalogSQL->IsShown());
    EXPECT_EQ(editors, 3);
}

TEST_F(MainCommands, WithTheAutomaticCatalogOffF2ShowsNoCatalogNoTipAndKeepsTheFlag) {
    TfrmMain::CreateSQLCatalogPane = [](QWidget* o) -> TDockableFrame* { return KLR_CreateForm<TestPane>(o); };
    m->Settings->SettingByName(QStringLiteral("AutoPopupSQLCatalog")).SetAsBoolean(false);
    m->aEditorsSQL->trigger();
    // The same wait as above, so that a tip still on its way would be caught by the prompt count.
    QTest::qWait(700);
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_FALSE(m->frmCatalogSQL);
    // The first-time flag is still true because no tip was shown, so it is not lost by working
    // with the automatic catalog switched off.
    EXPECT_TRUE(m->Settings->SettingByName(QStringLiteral("CatalogAutoPopupFirstTimeExecute")).GetAsBoolean());
}

TEST_F(MainCommands, ExitAsksUnderMainExitAndASuppressedAnswerIsGivenWithoutAsking) {
    // With the answer No the window must stay open, which is also what lets the test go on to its
    // second half.
    prompter.Push(mrNo);
    m->miExit->trigger();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Are you sure you want to quit Keldara?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
    EXPECT_TRUE(m->isVisible());
    // Switched off for good with the answer No: nothing is asked and the window stays
    {
        // The key is named after the dialog, and the stored result is what the command gets back
        // when DontShow is set. The block ends with a flush, so the values are written before the
        // command reads them.
        KRegistry reg(Registry());
        ASSERT_TRUE(reg.OpenKey(KLR_REGISTRY_ROOT + QStringLiteral("\\dsadialogs\\main exit"), true));
        reg.WriteInteger(QStringLiteral("DontShow"), 1);
        reg.WriteInteger(QStringLiteral("Result"), mrNo);
        reg.CloseKey();
        reg.Flush();
    }
    // Drops the request from the first half, so the count of zero below speaks for the second
    // trigger alone. No answer is queued, because none should be needed.
    prompter.Clear();
    m->miExit->trigger();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_TRUE(m->isVisible());
}

TEST_F(MainCommands, ThePreferencesEntriesOpenTheirPagesInOrder) {
    QList<int> pages;
    TfrmMain::CommandSlots().Preferences = [&](QWidget* owner, int page) {
        EXPECT_EQ(owner, m);
        pages << page;
    };
    for (QAction* a : m->miPreferences->actions()) a->trigger();
    // The page numbers are not the positions in the menu. The first entry opens 0 and the second
    // already 2, and Name Templates opens 10 while Code Templates, one entry further down, opens
    // 9. Moving an entry must leave its number as it is.
    EXPECT_EQ(pages, (QList<int>{0, 2, 3, 8, 10, 9, 11, 12, 13}));
}

TEST_F(MainCommands, TheMailLinksAreWellFormedWithAmpersandsAndNonAsciiText) {
    QList<QUrl> opened;
    // Catches the links here, so no mail program or browser is started while the test runs.
    TfrmMain::CommandSlots().OpenUrl = [&](const QUrl& url) { opened << url; };
    m->SendSupportEMail1->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[0].path(), KLR_SUPPORT_MAIL_ADDRESS);
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("KLR: Support"));
    // The beta list body for each kind of server
    struct TCase {
        TKLR_ConnectionType Type;
        const char* Ods;
        const char* Version;
        const char* Body;
    };
    // The values are chosen for what can break a link. A raw "&" would start a second parameter
    // and a raw "#" a fragment, and "=", "?" and "+" must come back unchanged, as must the letters
    // outside ASCII. With an empty ODS version that part of the text is left out, dash included.
    const TCase cases[] = {
        {ctFirebird, "12.0", "WI-V3.0.11 Firebird 3.0", "Firebird - ODS: 12.0 - Version: WI-V3.0.11 Firebird 3.0"},
        {ctInterBase, "11.2", "7.5", "InterBase - ODS: 11.2 - Version: 7.5"},
        {ctMySQL, "", "10.11.19-MariaDB & co", "MySQL - Version: 10.11.19-MariaDB & co"},
        {ctMSSQL, "", "Ünïcødé=1#2?x+y", "MS SQL Server - Version: Ünïcødé=1#2?x+y"},
    };
    for (const TCase& c : cases) {
        const QString body = KLR_BetaListMailBody(c.Type, QString::fromUtf8(c.Ods), QString::fromUtf8(c.Version));
        EXPECT_EQ(body, QString::fromUtf8(c.Body));
        const QUrl url = KLR_MailUrl(KLR_BETA_LIST_MAIL_ADDRESS, QString(), body);
        ASSERT_TRUE(url.isValid()) << c.Body;
        const QByteArray encoded = url.toEncoded();
        // The link has a single parameter, so it needs no separator. Any "&" found in the encoded
        // form could only come from the text itself.
        EXPECT_EQ(encoded.count('&'), 0) << encoded.constData();
        EXPECT_EQ(encoded.count('#'), 0) << encoded.constData();
        const QUrlQuery query(url);
        // One item, because an empty subject is left out and not sent as an empty parameter.
        EXPECT_EQ(query.queryItems().size(), 1);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }
    // Only with the switch "betatestemail"; then without a navigator the body is empty, with one
    // it names the connection's server
    EXPECT_FALSE(m->miSendBETAListEmail->isVisible());
    m->miSendBETAListEmail->trigger();
    // Still one link: a hidden action is not enabled either, and triggering it does nothing.
    EXPECT_EQ(opened.size(), 1);
    // Takes the place of the switch, so the command can be tried without restarting the window.
    m->miSendBETAListEmail->setEnabled(true);
    m->miSendBETAListEmail->trigger();
    ASSERT_EQ(opened.size(), 2);
    // With no navigator there is no server to describe, and the parameter is missing altogether
    // instead of being empty.
    EXPECT_FALSE(QUrlQuery(opened[1]).hasQueryItem(QStringLiteral("body")));
    Session& s = NewSession();
    s.conn.GetConnectionInfo().SetValue(QStringLiteral("ODS_VERSION"), QStringLiteral("12.0"));
    Navigator(s, QStringLiteral("a"));
    m->miSendBETAListEmail->trigger();
    // Fatal, as are the other size checks here, because the next line reads the newest entry by
    // its index.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(QUrlQuery(opened[2]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Firebird - ODS: 12.0 - Version: fake 1.0"));
    m->miBrisvalewebsite->trigger();
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[3], QUrl(KLR_WEB_SITE));
}

TEST_F(MainCommands, StatusbarsHidesTheNavigatorsStatusBarsAndTheViewItemsFollowAToolbarTheUserClosed) {
    Session& s = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("a"));
    // A child of the navigator and not of the main window, so hiding it shows that the command
    // reaches into the open navigators as well.
    auto* bar = new QStatusBar(n);
    bar->show();
    ASSERT_TRUE(m->miViewStatusbars->isChecked());
    m->miViewStatusbars->trigger();
    EXPECT_FALSE(m->miViewStatusbars->isChecked());
    // isHidden() looks at the widget's own state. isVisible() would also be false if some parent
    // were not on screen, and so could pass for the wrong reason.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(m->StatusBar->isHidden());
    // The choice is written to the registry at once, as "0" for off, and does not wait for the
    // window to close.
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("StatusbarsVisible")), QStringLiteral("0"));
    m->miViewStatusbars->trigger();
    EXPECT_FALSE(bar->isHidden());
    // The window bar
    m->miViewTaskbar->trigger();
    EXPECT_TRUE(m->Taskbar->isHidden());
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("TaskbarVisible")), QStringLiteral("0"));
    // Closed by the user (the toolbar's own close): the View item is unchecked
    for (QAction* item : {m->miViewEditors, m->miViewEditSearch, m->miEnterpriseManagerTools, m->miViewTools})
        EXPECT_TRUE(item->isChecked()) << item->objectName().toStdString();
    // The toolbar's own toggle action does what the user's close does, without passing through the
    // View item. The item has to notice it by itself.
    m->tbTools->toggleViewAction()->trigger();
    EXPECT_FALSE(m->miViewTools->isChecked());
    // The other items must be left alone, since one toolbar was closed and not the group.
    EXPECT_TRUE(m->miViewEditors->isChecked());
    // The item shows it again
    m->miViewTools->trigger();
    EXPECT_FALSE(m->tbTools->isHidden());
    EXPECT_TRUE(m->miViewTools->isChecked());
    m->miViewEditSearch->trigger();
    EXPECT_TRUE(m->tbStandard->isHidden());
    EXPECT_FALSE(m->miViewEditSearch->isChecked());
}

TEST_F(MainCommands, WindowBarButtonsShowTheCaptionAfterTheFirstColonTrimmed) {
    struct TCase {
        const char* Caption;
        const char* Button;
    };
    // The text is cut at the first colon and then trimmed, so "SQL Editor: local:a.fdb:1" keeps
    // its later colons and becomes "local:a.fdb:1". With no colon the whole caption is used, and
    // with nothing after it the button is empty. An "&" is doubled, as a single one would be taken
    // as a mnemonic mark.
    const TCase cases[] = {
        {"Table Editor: EMPLOYEE", "EMPLOYEE"},
        {"View Editor:   V_ÄÖÜ  ", "V_ÄÖÜ"},
        {"SQL Editor: local:a.fdb:1", "local:a.fdb:1"},
        {"No colon here", "No colon here"},
        {"Trailing:", ""},
        {"Check & Repair Tables [db]", "Check && Repair Tables [db]"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TMainWindowBar::ButtonCaption(QString::fromUtf8(c.Caption)), QString::fromUtf8(c.Button)) << c.Caption;
    ClosingEditor* a = Editor(nullptr, QStringLiteral("Table Editor: EMPLOYEE"));
    Editor(nullptr, QStringLiteral("Script"));
    EXPECT_EQ(BarCaptions(), (QStringList{"EMPLOYEE", "Script"}));
    // A caption change follows; a click brings the window forward
    a->setWindowTitle(QStringLiteral("Table Editor: COUNTRY"));
    EXPECT_EQ(BarCaptions(), (QStringList{"COUNTRY", "Script"}));
    // Sent as the signal itself, which tests the bar's reaction to a click without depending on
    // where the button is drawn.
    emit m->WindowBar->tabBarClicked(0);
    EXPECT_EQ(m->mdiArea->activeSubWindow()->widget(), a);
    // A window a navigator owns outside the MDI area joins and leaves
    auto* floating = new QWidget;
    floating->setWindowTitle(QStringLiteral("Grant Manager: local:b"));
    m->RegisterWindowTemp(floating);
    EXPECT_EQ(BarCaptions(), (QStringList{"COUNTRY", "Script", "local:b"}));
    // Taken off the bar before the window is deleted, so the bar is not left holding a deleted
    // widget.
    m->UnRegisterWindow(floating);
    EXPECT_EQ(BarCaptions(), (QStringList{"COUNTRY", "Script"}));
    delete floating;
    // A right click remembers the window; "Close All For This Connection" needs a connection window
    // (the popup comes with the context-menu event the window system sends after the press)
    QTest::mouseClick(m->WindowBar, Qt::RightButton, {}, m->WindowBar->tabRect(1).center());
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, m->WindowBar->tabRect(1).center(),
                                m->WindowBar->mapToGlobal(m->WindowBar->tabRect(1).center()));
    QCoreApplication::sendEvent(m->WindowBar, &menuEvent);
    // The window is remembered when the popup opens, as the menu's commands are triggered later
    // and must act on the button that was clicked.
    EXPECT_EQ(m->WindowBar->PopupWindow, m->WindowBar->WindowAt(1));
    m->pmWindowBar->hide();
    // Closes the remembered window, "Script", and leaves "COUNTRY" on the bar.
    m->miWindowBarClose->trigger();
    EXPECT_EQ(BarCaptions(), (QStringList{"COUNTRY"}));
}

// An editor a navigator owns is registered with the bar besides sitting in the MDI area (the
// database navigator registers every window it owns). Closed by its sub-window's close button or
// by its own "Close Editor", its button goes with the sub-window, before the window's deferred
// deletion runs; a plain MDI child and a registered window outside the area keep theirs.
TEST_F(MainCommands, AnEditorClosedByItsSubWindowOrItsOwnCloseLeavesTheWindowBarAtOnce) {
    struct TCase {
        const char* How;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*Close)(ClosingEditor*);
    };
    const TCase cases[] = {
        {"the sub-window's close button", [](ClosingEditor* e) { qobject_cast<QMdiSubWindow*>(e->parentWidget())->close(); }},
        {"the editor's Close Editor", [](ClosingEditor* e) { e->aCloseEditor->trigger(); }},
    };
    Editor(nullptr, QStringLiteral("SQL Editor: plain"));
    auto floating = std::make_unique<QWidget>();
    floating->setWindowTitle(QStringLiteral("Grant Manager: outside"));
    m->RegisterWindowTemp(floating.get());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.How);
        QList<QPointer<ClosingEditor>> editors;
        for (int i = 1; i <= 3; ++i) {
            ClosingEditor* e = Editor(nullptr, QStringLiteral("Table Editor: T%1").arg(i));
            // Each editor is now known to the bar in two ways, as an MDI child and as a registered
            // window, yet the captions below list it once.
            m->RegisterWindowTemp(e);
            editors << e;
        }
        EXPECT_EQ(BarCaptions(), (QStringList{"plain", "outside", "T1", "T2", "T3"}));
        // Closed from here (outside any event), the windows' deletion stays pending: the bar is
        // read after the events but before any deferred deletion
        const auto pendingCaptions = [this] {
            QCoreApplication::processEvents();
            QStringList r;
            for (int i = 0; i < m->WindowBar->count(); ++i) r << m->WindowBar->tabText(i);
            return r;
        };
        // The middle editor goes first, so a wrong index or a bar rebuilt from the end would show
        // in the remaining captions.
        c.Close(editors[1]);
        EXPECT_EQ(pendingCaptions(), (QStringList{"plain", "outside", "T1", "T3"}));
        // Counts the plain editor, T1 and T3. The floating window is on the bar but not in the
        // area.
        EXPECT_EQ(m->mdiArea->subWindowList().size(), 3);
        // The closed editor still exists here, since its deletion is pending, so its pointer can
        // be compared with the bar's windows.
        EXPECT_FALSE(m->WindowBar->Windows().contains(editors[1].data()));
        c.Close(editors[0]);
        c.Close(editors[2]);
        EXPECT_EQ(pendingCaptions(), (QStringList{"plain", "outside"}));
        // ... and once they are gone nothing comes back
        TfrmMain::ProcessMessages();
        // Proves that the windows were really deleted in between. Otherwise the unchanged captions
        // on the next line would say nothing about deletion.
        for (const QPointer<ClosingEditor>& e : editors) EXPECT_TRUE(e.isNull());
        EXPECT_EQ(BarCaptions(), (QStringList{"plain", "outside"}));
    }
    // Must come before the end of the test, where the unique_ptr deletes the window the bar still
    // lists.
    m->UnRegisterWindow(floating.get());
    const QStringList once{"Table Editor: T2", "Table Editor: T1", "Table Editor: T3"};
    // Each way of closing logs T2, T1, T3, the order in which they were closed above. Six entries
    // in all also mean that no editor received its close twice.
    EXPECT_EQ(closed, once + once);
}

TEST_F(MainCommands, CloseAllForThisConnectionClosesThatSessionsWindowsLastFirstAlsoWhenOneClosesAnother) {
    Session& s1 = NewSession();
    Session& s2 = NewSession();
    ClosingEditor* a1 = Editor(&s1, QStringLiteral("a1"));
    Editor(&s2, QStringLiteral("b1"));
    ClosingEditor* a2 = Editor(&s1, QStringLiteral("a2"));
    ClosingEditor* a3 = Editor(&s1, QStringLiteral("a3"));
    Editor(nullptr, QStringLiteral("none"));
    // a3 takes a2 with it: a2 is then skipped, never touched again
    a3->AlsoClose = a2;
    BarCaptions();
    // The argument only says which connection is meant. The windows of the other session and the
    // one without a connection must stay.
    m->CloseAllForConnection(a1);
    TfrmMain::ProcessMessages();
    // Last opened first, and a2 appears once although both a3 and the command would close it.
    EXPECT_EQ(closed, (QStringList{"a3", "a2", "a1"}));
    EXPECT_EQ(BarCaptions(), (QStringList{"b1", "none"}));
    // A window without a connection closes nothing of the kind
    m->CloseAllForConnection(m->WindowBar->WindowAt(1));
    EXPECT_EQ(BarCaptions(), (QStringList{"b1", "none"}));
}

TEST_F(MainCommands, CloseAllAsksThenClosesLastFirstAndKeepsAWindowThatRefuses) {
    Editor(nullptr, QStringLiteral("w1"));
    ClosingEditor* w2 = Editor(nullptr, QStringLiteral("w2"));
    Editor(nullptr, QStringLiteral("w3"));
    // Placed between the other two, so the test also shows that a refusal does not stop the run
    // before it reaches w1.
    w2->Refuse = true;
    BarCaptions();
    prompter.Push(mrNo);
    // Answered with No, the command leaves all three windows open. The same command is then
    // repeated with Yes.
    m->CloseAll1->trigger();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Are you sure you want to close all windows?"));
    EXPECT_EQ(BarCaptions().size(), 3);
    prompter.Push(mrYes);
    m->CloseAll1->trigger();
    TfrmMain::ProcessMessages();
    EXPECT_EQ(closed, (QStringList{"w3", "w1"}));
    EXPECT_EQ(BarCaptions(), QStringList{"w2"});
    // Lets the window go again, so that it cannot hold up the closing in TearDown.
    w2->Refuse = false;
}

TEST_F(MainCommands, CtrlWInAnMDIEditorCopiesAsRTFAndCtrlShiftVReachesExactlyOneAction) {
    auto* memo = new TSyntaxMemo;
    memo->setText(QStringLiteral("select {x} from t"));
    // AddMDIChild hands back the container it put the memo in, and the test needs that sub-window
    // for its system menu.
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(m->AddMDIChild(memo));
    ASSERT_NE(sub, nullptr);
    // As on a Linux desktop: the sub-window's system-menu Close also on Ctrl+W
    QAction* close = nullptr;
    for (QAction* a : sub->systemMenu()->actions())
        if (a->shortcuts().contains(QKeySequence(QKeySequence::Close)) || a->text().contains(QStringLiteral("Close"))) close = a;
    ASSERT_NE(close, nullptr);
    // Sets up the clash. Ctrl+W also belongs to the command that copies as RTF, and with both
    // actions live Qt would find the key ambiguous and run neither.
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    // Taking the activation away and giving it back makes the main window go through its
    // activation handling once more, this time with the clashing key in place.
    m->mdiArea->setActiveSubWindow(nullptr);
    m->mdiArea->setActiveSubWindow(sub);
    QApplication::setActiveWindow(m);
    memo->setFocus();
    TfrmMain::ProcessMessages();
    // Ten characters, "select {x}": the word, the space and the three characters with the braces.
    memo->setSelection(0, 0, 0, 10);
    // Emptied first, so whatever is found afterwards must come from the key press.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_W, Qt::ControlModifier);
    TfrmMain::ProcessMessages();
    // The key must not have closed the editor, which is what the sub-window's own action on it
    // would have done.
    EXPECT_FALSE(sub->isHidden());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    // Braces mark groups in RTF and have to be escaped with a backslash. The plain text placed
    // beside it must not carry the backslashes.
    EXPECT_TRUE(QString::fromLatin1(data->data(QStringLiteral("text/rtf"))).contains(QStringLiteral("select \\{x\\}")));
    EXPECT_EQ(data->text(), QStringLiteral("select {x}"));
    // Ctrl+Shift+V: the main window's command, and no other action of the window on the key
    QSignalSpy paste(m->aEditPasteFromMultiLevelClipboard, &QAction::triggered);
    // Having the memo as parent does not yet add the action to it. Its key is not live until
    // addAction, so the first key press finds the main window's command alone.
    auto* other = new QAction(memo);
    other->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    QSignalSpy otherSpy(other, &QAction::triggered);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(paste.count(), 1);
    EXPECT_EQ(otherSpy.count(), 0);
    // A window inside with its own action on the key has it alone while it has the focus
    memo->addAction(other);
    // The main window looks at the actions of the focused widget when the focus changes. The
    // action was added while the memo already had it, so the focus is taken away and given back.
    memo->clearFocus();
    memo->setFocus();
    TfrmMain::ProcessMessages();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    // The main window's count stays at 1 while the memo's action goes to 1: the inner window takes
    // the key over and the two are not run together.
    EXPECT_EQ(paste.count(), 1);
    EXPECT_EQ(otherSpy.count(), 1);
    // ... and gives it back when the focus leaves
    auto* edit = new QLineEdit;
    m->AddMDIChild(edit);
    edit->setFocus();
    TfrmMain::ProcessMessages();
    // The key must be put back on the command when the focus moves on, or it would be lost after
    // the first visit to such a window.
    EXPECT_EQ(m->aEditPasteFromMultiLevelClipboard->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

TEST_F(MainCommands, TheDescribeLookupTakesTheMemosWordOrTheFocusedNodesObjectOrItsParent) {
    // A minimal object with the two things the lookup is shown to depend on here, its type and its
    // name.
    struct TObject : klrstub::Stub_IKLR_BaseInterface {
        TObject(TKLR_ObjectType t, const char* n) : Type(t), Name(QString::fromUtf8(n)) {}
        TKLR_ObjectType Type;
        QString Name;
        TKLR_ObjectType GetObjectType() override { return Type; }
        QString GetName() override { return Name; }
    };
    TObject table(otTable, "EMPLOYEE"), view(otView, "V_ÜBER"), procedure(otStoredProcedure, "SP"),
        function(otStoredFunction, "F"), column(otColumn, "FIRST_NAME"), domain(otDomain, "D_NAME");
    // With neither a navigator nor a focused memo there is nothing to look up, and the result is
    // empty text.
    EXPECT_TRUE(m->DescribeLookupText().isEmpty());
    Session& s = NewSession();
    FakeNavigator* n = Navigator(s, QStringLiteral("a"));
    struct TCase {
        IKLR_BaseInterface* Selected;
        IKLR_BaseInterface* Parent;
        const char* Text;
    };
    // Tables, views and stored routines give their own name, even when a parent is set, as with
    // the function under a table. A column gives its parent's name, so FIRST_NAME under EMPLOYEE
    // looks up "EMPLOYEE", but under a domain it gives nothing. A domain and an empty selection
    // give nothing either.
    const TCase cases[] = {
        {&table, nullptr, "EMPLOYEE"}, {&view, nullptr, "V_ÜBER"},   {&procedure, nullptr, "SP"},
        {&function, &table, "F"},      {&column, &table, "EMPLOYEE"}, {&column, &domain, ""},
        {&domain, nullptr, ""},        {nullptr, nullptr, ""},
    };
    for (const TCase& c : cases) {
        n->Selected = c.Selected;
        n->SelectedParent = c.Parent;
        EXPECT_EQ(m->DescribeLookupText(), QString::fromUtf8(c.Text)) << c.Text;
    }
    // A memo with the focus gives the word at its cursor
    auto* memo = new TSyntaxMemo;
    memo->setText(QStringLiteral("select * from COUNTRY where 1 = 1"));
    m->AddMDIChild(memo);
    memo->setFocus();
    TfrmMain::ProcessMessages();
    // COUNTRY takes up columns 14 to 20, so column 16 lies inside the word and the whole word must
    // be returned, not just the part after the cursor.
    memo->setCursorPosition(0, 16);
    EXPECT_EQ(m->DescribeLookupText(), QStringLiteral("COUNTRY"));
}

}  // namespace

#include "tst_main_commands.moc"
