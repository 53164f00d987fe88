// The main window's menus, toolbars and window bar, built on the actions of alMain
#include "fMain.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "fNavigator.h"
#include "uMainMdiArea.h"
#include "uMainShortcuts.h"
#include "uMainWindowBar.h"
#include "uModuleManager.h"
#include "uReport.h"
#include "uShellTools.h"
#include "fObjectEditorBase.h"

namespace {

// Takes a QKeyCombination so that a combination such as Qt::CTRL | Qt::Key_Z and a bare key such
// as Qt::Key_F3, which converts implicitly, can both be passed.
QKeySequence Key(QKeyCombination key) { return QKeySequence(key); }

// A placeholder of the Tools toolbar: hidden until a tool module shows it or gives it its action
class TToolbarPlaceholder : public QObject {
public:
    // The button is the parent, so the filter is deleted together with it and m_button cannot
    // outlive its widget.
    TToolbarPlaceholder(QToolButton* button, QAction* slot) : QObject(button), m_button(button), m_slot(slot) {
        button->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reacts only while the place is hidden. A tool module triggers it either by giving the
        // button an action (ActionAdded) or by showing the button itself (ShowToParent); later
        // events of these types find the place visible and pass by.
        if (watched == m_button && m_slot && !m_slot->isVisible() &&
            (event->type() == QEvent::ActionAdded || event->type() == QEvent::ShowToParent)) {
            // Must come before the delayed show: that show sends ShowToParent again, and the
            // visible slot is what keeps the filter from starting a second round.
            m_slot->setVisible(true);
            // the toolbar hid the button while its place was hidden: shown once the layout ran
            QTimer::singleShot(0, m_button, [button = m_button] { button->setVisible(true); });
        }
        // The event is only observed, so the button still handles it in the usual way.
        return false;
    }

private:
    QToolButton* m_button;
    // The slot belongs to the toolbar and not to this object, so it is held by a guarded pointer
    // that turns null if the action is deleted first.
    QPointer<QAction> m_slot;
};

}  // namespace

// Hands out a reference, so a handler that is set through it at a later time is the one the menu
// items find when they are triggered.
TfrmMain::TCommandSlots& TfrmMain::CommandSlots() { return ShellCommandSlots(); }

// Returns a regular expression for a named mask, or a null string for a name without one. The file
// size mask also accepts an empty field, and its longest value, 18 nines, still fits a signed
// 64-bit integer.
QString TfrmMain::GridEditMask(const QString& name) {
    // The file size column of the backup files grid: digits only
    if (name == QLatin1String("maskFilesize")) return QStringLiteral("^[0-9]{0,18}$");
    return QString();
}

// Searches the action list first, so an action of alMain wins over a child object with the same
// name. The fallback searches the window's children recursively and also finds plain menu items
// and named separators; the result is null when nothing matches.
QAction* TfrmMain::FindAction(const QString& name) const {
    for (QAction* a : alMain->Actions())
        if (a->objectName() == name) return a;
    return findChild<QAction*>(name);
}

// Builds everything in dependency order: menus and actions first, then the popup menus and
// toolbars that reuse those same actions, then the window bar, and the connections at the end. A
// toolbar block moved above its menu block would add actions that do not exist yet. mdiArea has to
// be set before the call because the window bar is built on it.
void TfrmMain::CreateCommands() {
    mmMenu = new QMenuBar(this);
    mmMenu->setObjectName(QStringLiteral("mmMenu"));
    setMenuBar(mmMenu);
    // The object name is kept apart from the translated text, so lookups by name do not depend on
    // the language.
    auto menu = [this](const char* name, const QString& text) {
        QMenu* m = mmMenu->addMenu(text);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto sub = [](QMenu* parent, const char* name, const QString& text) {
        QMenu* m = parent->addMenu(text);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Makes the window the parent of the separator, as with the other items. Only separators that
    // serve as position marks get a name; a null name leaves the object name empty.
    auto separator = [this](QMenu* m, const char* name) {
        QAction* s = m->addSeparator();
        s->setParent(this);
        if (name) s->setObjectName(QLatin1String(name));
        return s;
    };
    // A menu item of the main window that is not in the action list
    auto item = [this](QMenu* m, const char* name, const QString& text) {
        // The window owns the item and FindAction reaches it through the child search, since it is
        // not entered in alMain.
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        m->addAction(a);
        return a;
    };
    // A null menu is allowed for commands that have only a shortcut. With an empty key setShortcut
    // is not called, so the action stays as NewAction returned it.
    auto act = [this](const char* name, const QString& text, QMenu* m, const QKeySequence& key = QKeySequence()) {
        QAction* a = NewAction(name, text, m);
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    // Each call appends to the menu bar, so the order of these lines is the order of the menus on
    // screen.
    miFile = menu("miFile", tr("&File"));
    miEdit = menu("miEdit", tr("&Edit"));
    miSearch = menu("miSearch", tr("&Search"));
    miEditors = menu("miEditors", tr("E&ditors"));
    miView = menu("miView", tr("&View"));
    miTools = menu("miTools", tr("&Tools"));
    miWindow = menu("miWindow", tr("&Windows"));
    miHelp = menu("miHelp", tr("&Help"));

    // ---- File ----
    aFileEM = act("aFileEM", tr("Enterprise Manager..."), miFile);
    // This one action appears in the File menu, the View menu and the Connection toolbar, so its
    // check mark is the same in all three places.
    aFileEM->setCheckable(true);
    aFileCreateDB = act("aFileCreateDB", tr("Create New Schema..."), miFile);
    separator(miFile, nullptr);
    miPreferences = sub(miFile, "miPreferences", tr("&Preferences"));
    // The order here is the order in the menu. The doubled ampersand in the navigator entry shows
    // as one literal &, while a single one marks the access key.
    const std::pair<const char*, QString> preferences[] = {
        {"miPreferencesGeneral", tr("&General...")},
        {"miPreferencesNavigator", tr("&DB Navigator && Enterprise Manager...")},
        {"miPreferencesEditor", tr("&Editor Settings...")},
        {"miPreferencesObjectTemplates", tr("Object Templates...")},
        {"miPreferencesNameTemplates", tr("Name Templates...")},
        {"miPreferencesCodeTemplates", tr("&Code Templates...")},
        {"miPreferencesTools", tr("T&ools...")},
        {"miPreferencesDataPump", tr("DataPump...")},
        {"miPreferencesVQB", tr("Visual Query Builder...")},
    };
    // Runs parallel to the list above, entry by entry, and is not sorted: Name Templates at index
    // 4 opens page 10, Code Templates at index 5 opens page 9. Moving an entry in one list means
    // moving it in the other.
    const int pages[] = {0, 2, 3, 8, 10, 9, 11, 12, 13};
    // The count is written out, so an entry added to both lists appears in the menu only when this
    // bound grows with them.
    for (int i = 0; i < 9; ++i) {
        QAction* a = item(miPreferences, preferences[i].first, preferences[i].second);
        a->setData(pages[i]);
        // The page is captured by value because the loop variable is gone when the item is
        // clicked. The Preferences handler is looked up at that moment, so it may be installed
        // after the menu was built; without one the click does nothing.
        connect(a, &QAction::triggered, this, [this, page = pages[i]] {
            if (CommandSlots().Preferences) CommandSlots().Preferences(this, page);
        });
    }
    separator(miFile, nullptr);
    miExit = item(miFile, "miExit", tr("E&xit"));

    // ---- Edit ----
    aEditUndo = act("aEditUndo", tr("&Undo"), miEdit, Key(Qt::CTRL | Qt::Key_Z));
    separator(miEdit, nullptr);
    aEditCut = act("aEditCut", tr("Cu&t"), miEdit, Key(Qt::CTRL | Qt::Key_X));
    aEditCopy = act("aEditCopy", tr("&Copy"), miEdit, Key(Qt::CTRL | Qt::Key_C));
    aEditCopyAsRTF = act("aEditCopyAsRTF", tr("Copy As RTF"), miEdit, Key(Qt::CTRL | Qt::Key_W));
    aEditPaste = act("aEditPaste", tr("&Paste"), miEdit, Key(Qt::CTRL | Qt::Key_V));
    aEditDelete = act("aEditDelete", tr("&Delete"), miEdit);
    aEditSelectAll = act("aEditSelectAll", tr("Select &All"), miEdit, Key(Qt::CTRL | Qt::Key_A));
    separator(miEdit, nullptr);
    // Kept in a local variable because the popup menu of the syntax editor further down shows the
    // same submenu.
    QMenu* miEditCase = sub(miEdit, "miEditCase", tr("Convert Case"));
    aEditCaseUpper = act("aEditCaseUpper", tr("Convert to Uppercase"), miEditCase, Key(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    aEditCaseLower = act("aEditCaseLower", tr("Convert to Lowercase"), miEditCase, Key(Qt::CTRL | Qt::ALT | Qt::Key_Down));
    aEditCaseCapitalize = act("aEditCaseCapitalize", tr("Initial Capitalized"), miEditCase, Key(Qt::CTRL | Qt::ALT | Qt::Key_I));
    QMenu* miEditSurround = sub(miEdit, "miEditSurroundWith", tr("Surround With"));
    aEditSurroundWithBeginEnd = act("aEditSurroundWithBeginEnd", tr("BEGIN .. END"), miEditSurround);
    aEditSurroundWithBrackets = act("aEditSurroundWithBrackets", tr("( .. )"), miEditSurround);
    aEditSyncDescribeCompanion =
        act("aEditSyncDescribeCompanion", tr("Lookup in Describe Companion"), miEdit, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    separator(miEdit, nullptr);
    aEditPrint = act("aEditPrint", tr("P&rint"), miEdit, Key(Qt::CTRL | Qt::Key_P));
    // Short-cuts without a menu item
    aEditPopup = act("aEditPopup", QString(), nullptr, Key(Qt::CTRL | Qt::Key_Space));
    aEditPasteFromMultiLevelClipboard =
        act("aEditPasteFromMultiLevelClipboard", QString(), nullptr, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // A shortcut works only through a widget that carries its action. These two have no menu to do
    // that, so the window itself carries them.
    addAction(aEditPopup);
    addAction(aEditPasteFromMultiLevelClipboard);

    // ---- Search ----
    aSearchSearch = act("aSearchSearch", tr("&Find..."), miSearch, Key(Qt::CTRL | Qt::Key_F));
    aSearchReplace = act("aSearchReplace", tr("&Replace..."), miSearch, Key(Qt::CTRL | Qt::Key_H));
    aSearchFindNext = act("aSearchFindNext", tr("Find Next..."), miSearch, Key(Qt::Key_F3));
    separator(miSearch, nullptr);
    aSearchSearchDB = act("aSearchSearchDB", tr("Find in &Database..."), miSearch, Key(Qt::CTRL | Qt::ALT | Qt::Key_F));
    aSearchSearchDBForText = act("aSearchSearchDBForText", tr("Search Schema For..."), miSearch);
    separator(miSearch, nullptr);
    // Lives in the Search menu although its name starts with aEdit, so look for it here and not
    // among the Edit commands.
    aEditGotoLineNumber = act("aEditGotoLineNumber", tr("Goto Line Number"), miSearch);

    // ---- Editors ----
    aEditorsSQL = act("aEditorsSQL", tr("&SQL Editor..."), miEditors, Key(Qt::Key_F2));
    // The editors take F2, F5 to F7 and F10 to F12 with their modifiers, Find Next has F3 and help
    // has F1. A new command needs a free combination, because Qt treats two equal active shortcuts
    // as ambiguous and triggers neither action.
    aEditorsScript = act("aEditorsScript", tr("Script Editor..."), miEditors, Key(Qt::CTRL | Qt::Key_F2));
    separator(miEditors, nullptr);
    aEditorsTable = act("aEditorsTable", tr("&Table Editor..."), miEditors, Key(Qt::Key_F5));
    aEditorsView = act("aEditorsView", tr("&View Editor..."), miEditors, Key(Qt::CTRL | Qt::Key_F5));
    aEditorsProcedure = act("aEditorsProcedure", tr("Stored &Procedure Editor..."), miEditors, Key(Qt::Key_F6));
    aEditorsFunction = act("aEditorsFunction", tr("Stored &Function Editor..."), miEditors, Key(Qt::CTRL | Qt::Key_F6));
    aEditorsModule = act("aEditorsModule", tr("Stored Module Editor..."), miEditors, Key(Qt::SHIFT | Qt::Key_F6));
    aEditorsTrigger = act("aEditorsTrigger", tr("T&rigger Editor..."), miEditors, Key(Qt::Key_F7));
    aEditorsJavaSource = act("aEditorsJavaSource", tr("&Java Source Editor..."), miEditors, Key(Qt::CTRL | Qt::Key_F7));
    aEditorsIndex = act("aEditorsIndex", tr("&Index Editor..."), miEditors, Key(Qt::Key_F10));
    aEditorsConstraint = act("aEditorsConstraint", tr("&Constraint Editor..."), miEditors, Key(Qt::Key_F11));
    aEditorsDomain = act("aEditorsDomain", tr("&Domain Editor..."), miEditors, Key(Qt::Key_F12));
    aEditorsGenerator = act("aEditorsGenerator", tr("&Generator Editor..."), miEditors);
    aEditorsException = act("aEditorsException", tr("E&xception Editor..."), miEditors);
    aEditorsUDF = act("aEditorsUDF", tr("External F&unction Editor..."), miEditors);
    aEditorsDefault = act("aEditorsDefault", tr("Default Editor..."), miEditors);
    aEditorsRule = act("aEditorsRule", tr("Rule Editor..."), miEditors);
    aEditorsAlias = act("aEditorsAlias", tr("Alias Editor..."), miEditors);
    aEditorsLibrary = act("aEditorsLibrary", tr("Library Editor..."), miEditors);
    aEditorsRole = act("aEditorsRole", tr("&Role Editor..."), miEditors);
    aEditorsDBUser = act("aEditorsDBUser", tr("Database User Editor..."), miEditors);
    aEditorsGroup = act("aEditorsGroup", tr("Group Editor..."), miEditors);
    aEditorsDatabaseTrigger = act("aEditorsDatabaseTrigger", tr("Database Trigger Editor..."), miEditors);
    aEditorsDatabaseAssembly = act("aEditorsDatabaseAssembly", tr("Database Assembly Editor..."), miEditors);
    aEditorsDatabaseSchema = act("aEditorsDatabaseSchema", tr("Database Schema Editor..."), miEditors);
    separator(miEditors, nullptr);
    miOpenAnotherEditor = item(miEditors, "miOpenAnotherEditor", tr("Open Another Editor"));
    // Starts greyed out, and nothing else in this method enables it.
    miOpenAnotherEditor->setEnabled(false);

    // ---- View ----
    miViewToolbars = sub(miView, "miViewToolbars", tr("&Toolbars"));
    miViewEditors = item(miViewToolbars, "miViewEditors", tr("Editors"));
    miViewEditSearch = item(miViewToolbars, "miViewEditSearch", tr("Edit/Search"));
    miEnterpriseManagerTools = item(miViewToolbars, "miEnterpriseManagerTools", tr("Enterprise Manager Tools"));
    miViewTools = item(miViewToolbars, "miViewTools", tr("Tools"));
    // Only makes the items able to show a check mark. The toolbars do not exist at this point, so
    // neither their visibility nor the initial check state is set here.
    for (QAction* a : {miViewEditors, miViewEditSearch, miEnterpriseManagerTools, miViewTools}) a->setCheckable(true);
    miViewStatusbars = item(miView, "miViewStatusbars", tr("Statusbars"));
    miViewStatusbars->setCheckable(true);
    miViewTaskbar = item(miView, "miViewTaskbar", tr("Windowbar"));
    miViewTaskbar->setCheckable(true);
    separator(miView, nullptr);
    aWindowOpenWindows = act("aWindowOpenWindows", tr("Window List..."), miView, Key(Qt::ALT | Qt::Key_0));
    aWindowOpenWindows->setCheckable(true);
    // Adds the existing action a second time instead of creating a copy, so text, enabled state
    // and check mark need no synchronizing between the two menus.
    miView->addAction(aFileEM);

    // ---- Tools ----
    aToolsSQLTrace = act("aToolsSQLTrace", tr("SQL Trace..."), miTools);
    // Checkable commands of this menu are on or off, not one-time calls. The Tools toolbar shows
    // the same actions, so its buttons appear pressed whenever the menu items are checked.
    aToolsSQLTrace->setCheckable(true);
    aToolsServerOutput = act("aToolsServerOutput", tr("Server Output..."), miTools);
    aToolsServerOutput->setCheckable(true);
    aToolsDescribe = act("aToolsDescribe", tr("&Describe Companion..."), miTools);
    aToolsDescribe->setCheckable(true);
    aToolsCatalogSQL = act("aToolsCatalogSQL", tr("SQL Catalog..."), miTools);
    aToolsCatalogSQL->setCheckable(true);
    aToolsCatalogCode = act("aToolsCatalogCode", tr("Code Catalog..."), miTools);
    aToolsCatalogCode->setCheckable(true);
    aToolsBLOBEditor = act("aToolsBLOBEditor", tr("BLOB Editor..."), miTools);
    aToolsMultilevelClipboard = act("aToolsMultilevelClipboard", tr("Multi-level Clipboard..."), miTools);
    aToolsMultilevelClipboard->setCheckable(true);
    // Named, unlike most separators, so that code can find this position in the menu with
    // FindAction.
    separator(miTools, "miBeforeImport");
    aToolsImportData = act("aToolsImportData", tr("Import Data..."), miTools);
    aToolsExportData = act("aToolsExportData", tr("Export Table or View..."), miTools);
    aToolsExportMultiple = act("aToolsExportMultiple", tr("Export Multiple Tables or Views..."), miTools);
    aToolsScriptFromODBC = act("aToolsScriptFromODBC", tr("Create INSERT Script from ODBC..."), miTools);
    aToolsBrowseDataSource = act("aToolsBrowseDataSource", tr("Browse Data Source..."), miTools);
    separator(miTools, nullptr);
    aToolsRecord = act("aToolsRecord", tr("Record Session Statements"), miTools);
    aToolsExtractDDL = act("aToolsExtractDDL", tr("Extract Metadata..."), miTools);
    aToolsPrint = act("aToolsPrint", tr("Print Objects..."), miTools, Key(Qt::CTRL | Qt::ALT | Qt::Key_P));
    aToolsGrantManager = act("aToolsGrantManager", tr("&Grant Manager..."), miTools);
    aWizAutoIncrementWizard = act("aWizAutoIncrementWizard", tr("Autoincrement Wizard..."), miTools);
    separator(miTools, nullptr);
    aMaintenanceBackupProjects = act("aMaintenanceBackupProjects", tr("Backup Projects..."), miTools);
    aMaintenanceRestoreProjects = act("aMaintenanceRestoreProjects", tr("Restore Projects..."), miTools);
    // Has to exist before KLR_InstallShellTools receives the menu, since the external tools are
    // placed relative to it.
    separator(miTools, "miBeforeMisc");
    // The recording drop-down: the navigator's own recording items
    pmRecording = new QMenu(this);
    pmRecording->setObjectName(QStringLiteral("pmRecording"));
    // The same action as in the Tools menu leads the drop-down; the entries after it exist only in
    // this popup.
    pmRecording->addAction(aToolsRecord);
    // The first member is the name of the navigator's action, not of a main window action, so it
    // must match what RunOwnAction expects.
    const std::pair<const char*, QString> recording[] = {
        {"aRecordSessionStatements", tr("Record Session Statements to File...")},
        {"aShowRecordedStatements", tr("Show Recorded Statements")},
        {"aClearRecordedStatements", tr("Clear Recorded Statements")},
        {"aRecordingOptions", tr("Recording Options...")},
    };
    for (const auto& [name, text] : recording) {
        QAction* a = pmRecording->addAction(text);
        // The prefix keeps the popup item apart from the navigator's action: the item for
        // aRecordingOptions is called pmaRecordingOptions, while the unprefixed name is what gets
        // sent to the navigator.
        a->setObjectName(QStringLiteral("pm") + QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, target = QString::fromLatin1(name)] {
            // The navigator is determined at the moment of the click, so the command goes to the
            // one active then; with no active navigator it is ignored.
            if (TfrmNavigator* n = GetActiveNavigator()) n->RunOwnAction(target);
        });
    }

    // ---- Windows ----
    miArrange = item(miWindow, "miArrange", tr("&Arrange"));
    miCascade = item(miWindow, "miCascade", tr("&Cascade"));
    miTileHorizontally = item(miWindow, "miTileHorizontally", tr("Tile &Horizontally"));
    miTileVertically = item(miWindow, "miTileVertically", tr("&Tile Vertically"));
    miMinimizeAll = item(miWindow, "miMinimizeAll", tr("&Minimize All"));
    separator(miWindow, nullptr);
    CloseAll1 = item(miWindow, "CloseAll1", tr("Close All"));
    // Closes the fixed part of the menu, so entries appended to miWindow later come after this
    // mark.
    separator(miWindow, "miWindowListStart");

    // ---- Help ----
    aHelpContents = act("aHelpContents", tr("&Contents"), miHelp);
    aHelpContextHelp = act("aHelpContextHelp", tr("Conte&xt Help"), miHelp, Key(Qt::Key_F1));
    // every help request of the program, in every window
    aHelpContextHelp->setShortcutContext(Qt::ApplicationShortcut);
    aHelpTipOfTheDay = act("aHelpTipOfTheDay", tr("Tip Of The Day"), miHelp);
    separator(miHelp, nullptr);
    SendSupportEMail1 = item(miHelp, "SendSupportEMail1", tr("Send Support E-Mail"));
    miSendBETAListEmail = item(miHelp, "miSendBETAListEmail", tr("Send BETA LIST E-Mail"));
    miBrisvalewebsite = item(miHelp, "miBrisvalewebsite", tr("Keldara Website"));
    separator(miHelp, nullptr);
    // External tools after miBeforeMisc, the end marker, the about box and the clipboard's commands
    KLR_InstallShellTools({this, miTools, miHelp, aToolsMultilevelClipboard, aEditPasteFromMultiLevelClipboard});
    // Looked up by name after the installation above, because the action is not created in this
    // method. The pointer stays null if no child of that name exists.
    aToolsExternalTools = findChild<QAction*>(QStringLiteral("aToolsExternalTools"));

    pmSyntaxEditor = new QMenu(this);
    pmSyntaxEditor->setObjectName(QStringLiteral("pmSyntaxEditor"));
    // Reuses the actions of the menus, so enabling or disabling a command there shows in this
    // popup too.
    pmSyntaxEditor->addActions({aEditUndo, aEditCut, aEditCopy, aEditCopyAsRTF, aEditPaste, aEditSelectAll});
    pmSyntaxEditor->addSeparator();
    pmSyntaxEditor->addActions({aSearchSearch, aSearchReplace, aSearchFindNext, aEditGotoLineNumber});
    pmSyntaxEditor->addSeparator();
    // The submenu is shared with the Edit menu. Adding it here does not change its owner, and a
    // command added to the submenu appears in both places.
    pmSyntaxEditor->addMenu(miEditCase);
    pmSyntaxEditor->addMenu(miEditSurround);
    pmSyntaxEditor->addActions({aEditSyncDescribeCompanion, aSearchSearchDBForText});

    // ---- toolbars ----
    auto toolbar = [this](const char* name, const QString& title) {
        QToolBar* t = addToolBar(title);
        // QMainWindow::saveState and restoreState recognize a toolbar by its object name, so
        // changing a name cuts it off from any layout saved under the old one.
        t->setObjectName(QLatin1String(name));
        return t;
    };
    tbConnection = toolbar("tbConnection", tr("Connection"));
    tbConnection->addAction(aFileEM);
    cbActiveSession = new QComboBox(tbConnection);
    cbActiveSession->setObjectName(QStringLiteral("cbActiveSession"));
    cbActiveSession->setMinimumWidth(200);
    // The box grows with its longest entry but does not shrink below the minimum of 200 set above.
    cbActiveSession->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tbConnection->addWidget(cbActiveSession);
    tbConnection->addAction(aHelpContextHelp);
    tbEditors = toolbar("tbEditors", tr("Editors"));
    // Each button is tied to the action of the matching menu item. The names do not always agree:
    // btnSequence uses aEditorsGenerator and btnExternalFunction uses aEditorsUDF.
    btnSQL = NewEditorButton("btnSQL", aEditorsSQL);
    btnScript = NewEditorButton("btnScript", aEditorsScript);
    btnTable = NewEditorButton("btnTable", aEditorsTable);
    btnView = NewEditorButton("btnView", aEditorsView);
    btnTrigger = NewEditorButton("btnTrigger", aEditorsTrigger);
    btnExternalFunction = NewEditorButton("btnExternalFunction", aEditorsUDF);
    btnConstraint = NewEditorButton("btnConstraint", aEditorsConstraint);
    btnDomain = NewEditorButton("btnDomain", aEditorsDomain);
    btnException = NewEditorButton("btnException", aEditorsException);
    btnSequence = NewEditorButton("btnSequence", aEditorsGenerator);
    btnIndex = NewEditorButton("btnIndex", aEditorsIndex);
    btnStoredProcedure = NewEditorButton("btnStoredProcedure", aEditorsProcedure);
    btnRole = NewEditorButton("btnRole", aEditorsRole);
    btnStoredFunction = NewEditorButton("btnStoredFunction", aEditorsFunction);
    btnStoredModule = NewEditorButton("btnStoredModule", aEditorsModule);
    // A second row: the window stays narrow enough for small screens
    addToolBarBreak(Qt::TopToolBarArea);
    tbStandard = toolbar("tbStandard", tr("Edit"));
    tbStandard->addActions({aEditCut, aEditCopy, aEditPaste, aEditUndo});
    tbStandard->addSeparator();
    tbStandard->addActions({aSearchSearch, aSearchReplace, aSearchFindNext, aEditPrint});
    tbTools = toolbar("tbTools", tr("Tools"));
    tbTools->addActions({aToolsSQLTrace, aToolsServerOutput, aToolsDescribe, aToolsCatalogSQL, aToolsCatalogCode,
                         aToolsMultilevelClipboard, aToolsBLOBEditor});
    tbTools->addSeparator();
    auto* btnRecord = new QToolButton(tbTools);
    btnRecord->setObjectName(QStringLiteral("btnRecord"));
    // Splits the button: a click on its main part runs the default action, and only the arrow
    // opens the menu. The recording popup therefore had to be built before this point.
    btnRecord->setPopupMode(QToolButton::MenuButtonPopup);
    btnRecord->setDefaultAction(aToolsRecord);
    btnRecord->setMenu(pmRecording);
    tbTools->addWidget(btnRecord);
    tbTools->addActions({aToolsExtractDDL, aToolsPrint, aToolsGrantManager, aToolsExportData, aToolsImportData});
    tbTools->addSeparator();
    // A widget in a toolbar is shown or hidden through the action that addWidget returns, not
    // through the widget alone. The slot starts hidden, and the attached filter opens it as soon
    // as the button is used.
    auto placeholder = [this](const char* name) {
        auto* button = new QToolButton(tbTools);
        button->setObjectName(QLatin1String(name));
        QAction* slot = tbTools->addWidget(button);
        // The slot gets a name of its own, for example btnTDGSlot for btnTDG, so a search by name
        // can tell the action from the button.
        slot->setObjectName(QLatin1String(name) + QStringLiteral("Slot"));
        // Hidden before the filter is attached, so the filter starts from a closed place and waits
        // for the next show or added action.
        slot->setVisible(false);
        new TToolbarPlaceholder(button, slot);
        return button;
    };
    // The order of these calls fixes the order of the buttons on the toolbar, whichever module
    // fills its button first.
    btnDatapump = placeholder("btnDatapump");
    btnSchemaCompare = placeholder("btnSchemaCompare");
    btnSchemaMigration = placeholder("btnSchemaMigration");
    btnTDG = placeholder("btnTDG");
    tbEnterpriseManager = toolbar("tbEnterpriseManager", tr("Enterprise Manager"));
    tbEnterpriseManager->addActions({aMaintenanceBackupProjects, aMaintenanceRestoreProjects});

    // ---- the window bar ----
    addToolBarBreak(Qt::BottomToolBarArea);
    // Not made with the toolbar helper, because that one adds to the top area and this bar belongs
    // at the bottom of the window.
    Taskbar = new QToolBar(tr("Windows"), this);
    Taskbar->setObjectName(QStringLiteral("Taskbar"));
    addToolBar(Qt::BottomToolBarArea, Taskbar);
    // Connects the bar to the MDI area whose windows it represents; adding it to Taskbar makes it
    // part of that toolbar.
    WindowBar = new TMainWindowBar(mdiArea, Taskbar);
    Taskbar->addWidget(WindowBar);
    // Only built here: the popup is not attached to the window bar in this method.
    pmWindowBar = new QMenu(this);
    pmWindowBar->setObjectName(QStringLiteral("pmWindowBar"));
    miWindowBarClose = pmWindowBar->addAction(tr("Close"));
    miWindowBarClose->setObjectName(QStringLiteral("miWindowBarClose"));
    miWindowBarCloseConnection = pmWindowBar->addAction(tr("Close All For This Connection"));
    miWindowBarCloseConnection->setObjectName(QStringLiteral("miWindowBarCloseConnection"));
    // A separate action from CloseAll1 in the Windows menu despite the equal text, so a change to
    // the state of one does not reach the other.
    miCloseAll = pmWindowBar->addAction(tr("Close All"));
    miCloseAll->setObjectName(QStringLiteral("miCloseAll"));

    ppReport = std::make_unique<TKLR_Report>();
    ppReport->Parent = this;
    // Captures nothing and reads frmMain on each call, so an editor gets null while there is no
    // main window instead of an outdated pointer. Whoever calls the slot has to expect null.
    TfrmObjectEditorBase::ReportSlot() = [] { return frmMain ? frmMain->ppReport.get() : nullptr; };

    // Stays last, so the actions, menus and bars created above exist when the connections are
    // made. Anything created below this line would come too late for it.
    ConnectCommands();
}
