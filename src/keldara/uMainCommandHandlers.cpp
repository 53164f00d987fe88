// What the main window's commands do
#include "fMain.h"
#include "uShowObjectEditor.h"
#include "Tools/fBrowseDataSource.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtCore/QMimeData>

#include "KPrompter.h"
#include "uKLR_Exceptions.h"
#include "fDescribeFrame.h"
#include "fDockableFrame.h"
#include "fEMBackup.h"
#include "fEMRestore.h"
#include "fEditSQL.h"
#include "fEnterpriseManager.h"
#include "fIBSConnectionForm.h"
#include "fIBSEditorForm.h"
#include "fMemoSearch.h"
#include "fNavigator.h"
#include "fSelectServer.h"
#include "fServerOutput.h"
#include "fTipDialog.h"
#include "tvSettings.h"
#include "tvTipOfTheDay.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_StringList.h"
#include "uMainEditTargets.h"
#include "uMainMail.h"
#include "uMainMdiArea.h"
#include "uMainShortcuts.h"
#include "uMainStatusBar.h"
#include "uMainWindowBar.h"
#include "uModuleManager.h"
#include "uRTFWriter.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

namespace {

// A SQL or script editor owned by the active navigator, on its connection; without one, the
// main window's, on none
void ShowSQLEditorOnTheNavigator(TfrmMain* main, TSQLEditorOpening opening) {
    TfrmNavigator* navigator = main->GetActiveNavigator();
    QWidget* owner = navigator ? static_cast<QWidget*>(navigator) : main;
    KLR_ShowSQLEditor(KLR_SQLEditorRequest(opening, owner, navigator ? navigator->GetConnection() : nullptr));
}

const char* const kSQLCatalogTip =
    "At the right side of your screen, the \"SQL Catalog\" just popped up. This happened because you're opening "
    "the SQL Editor.\r\n\r\nIf you don't like this behaviour, you can turn it OFF in the Preferences. Go to File, "
    "Preferences, Tools.";

// Maps an editor action's object name to the kind of object its editor opens, for example
// "aEditorsGenerator" to otSequence. The table is built once, on the first call, and a name not in
// it gives otUnknown. A new editor command needs a row here as well as a place in the list in
// ConnectCommands, and renaming an action breaks its row without a compile error.
TKLR_ObjectType EditorObjectType(const QString& action) {
    static const QHash<QString, TKLR_ObjectType> types = {
        {QStringLiteral("aEditorsTable"), otTable},
        {QStringLiteral("aEditorsView"), otView},
        {QStringLiteral("aEditorsProcedure"), otStoredProcedure},
        {QStringLiteral("aEditorsFunction"), otStoredFunction},
        {QStringLiteral("aEditorsModule"), otStoredModule},
        {QStringLiteral("aEditorsTrigger"), otTrigger},
        {QStringLiteral("aEditorsJavaSource"), otJavaSource},
        {QStringLiteral("aEditorsIndex"), otIndex},
        {QStringLiteral("aEditorsConstraint"), otConstraint},
        {QStringLiteral("aEditorsDomain"), otDomain},
        {QStringLiteral("aEditorsGenerator"), otSequence},
        {QStringLiteral("aEditorsException"), otException},
        {QStringLiteral("aEditorsUDF"), otExternalFunction},
        {QStringLiteral("aEditorsDefault"), otDefault},
        {QStringLiteral("aEditorsRule"), otRule},
        {QStringLiteral("aEditorsAlias"), otAlias},
        {QStringLiteral("aEditorsLibrary"), otLibrary},
        {QStringLiteral("aEditorsRole"), otRole},
        {QStringLiteral("aEditorsDBUser"), otUser},
        {QStringLiteral("aEditorsGroup"), otGroup},
        {QStringLiteral("aEditorsDatabaseTrigger"), otDatabaseTrigger},
        {QStringLiteral("aEditorsDatabaseAssembly"), otDatabaseDotNetAssembly},
        {QStringLiteral("aEditorsDatabaseSchema"), otDatabaseSchema},
    };
    return types.value(action, otUnknown);
}

// The four kinds the describe lookup accepts. A null object answers false, so callers can pass a
// navigator's selection unchecked.
bool IsDescribableKind(IKLR_BaseInterface* object) {
    if (!object) return false;
    const TKLR_ObjectType t = object->GetObjectType();
    return t == otTable || t == otView || t == otStoredProcedure || t == otStoredFunction;
}

// Null for a null window, for a window that is no connection form and for a form without a
// connection, so callers need one check.
TKLR_Session* SessionOf(QWidget* window) {
    auto* form = qobject_cast<TfrmIBSConnectionForm*>(window);
    TKLR_Connection* c = form ? form->Connection() : nullptr;
    return c ? c->GetSession() : nullptr;
}

// The window's MDI sub-window, or the window itself
void CloseWindow(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->widget() == window) sub->close();
    else window->close();
}

}  // namespace

// Ties the window's actions, toolbars, window bar and menus to their handlers. The widgets and
// actions must exist before it runs, and a second run would connect each handler twice. The last
// steps set the enabled and checked states once, since the signals connected here report later
// changes and not the state at the start.
void TfrmMain::ConnectCommands() {
    // With this window as the context object, the connections end when it is destroyed, so the
    // captured pointer is not used afterwards.
    auto on = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
    on(aFileEM, [this] { ToggleEnterpriseManager(); });
    on(aFileCreateDB, [this] { CreateNewSchemaCommand(); });
    on(miExit, [this] { ExitCommand(); });
    // Editors
    on(aEditorsSQL, [this] { SQLEditorCommand(); });
    on(aEditorsScript, [this] { ScriptEditorCommand(); });
    // One handler serves all editor actions: each lambda keeps its own action, and EditorCommand
    // finds the kind from that action's object name.
    for (QAction* a : {aEditorsTable, aEditorsView, aEditorsProcedure, aEditorsFunction, aEditorsModule, aEditorsTrigger,
                       aEditorsJavaSource, aEditorsIndex, aEditorsConstraint, aEditorsDomain, aEditorsGenerator,
                       aEditorsException, aEditorsUDF, aEditorsDefault, aEditorsRule, aEditorsAlias, aEditorsLibrary,
                       aEditorsRole, aEditorsDBUser, aEditorsGroup, aEditorsDatabaseTrigger, aEditorsDatabaseAssembly,
                       aEditorsDatabaseSchema})
        on(a, [this, a] { EditorCommand(a); });
    // Applies to the active MDI window when it is an editor form. No active window, or one of
    // another class, leaves the command without effect.
    on(miOpenAnotherEditor, [this] {
        QMdiSubWindow* sub = mdiArea->activeSubWindow();
        if (auto* editor = sub ? qobject_cast<TfrmIBSEditorForm*>(sub->widget()) : nullptr) editor->OpenAnotherEditor();
    });
    // Edit and Search
    for (QAction* a : {aEditCut, aEditCopy, aEditPaste, aEditUndo, aEditDelete, aEditSelectAll})
        on(a, [this, a] { SpecialEditCommand(a); });
    for (QAction* a : {aEditCopyAsRTF, aSearchSearch, aSearchReplace, aSearchFindNext, aEditGotoLineNumber, aEditCaseUpper,
                       aEditCaseLower, aEditCaseCapitalize, aEditSurroundWithBeginEnd, aEditSurroundWithBrackets, aEditPopup})
        on(a, [this, a] { MemoCommand(a); });
    on(aEditPrint, [this] { PrintCommand(false); });
    on(aToolsPrint, [this] { PrintCommand(true); });
    on(aSearchSearchDB, [this] { SearchDBCommand(false); });
    on(aSearchSearchDBForText, [this] { SearchDBCommand(true); });
    on(aEditSyncDescribeCompanion, [this] { DescribeLookupCommand(); });
    // View
    for (QAction* a : {miViewEditors, miViewEditSearch, miEnterpriseManagerTools, miViewTools})
        on(a, [this, a] { ToolbarItemToggled(a); });
    // A toolbar can also be shown or hidden without its menu item, so the check marks follow the
    // bars themselves.
    for (QToolBar* t : {tbEditors, tbStandard, tbEnterpriseManager, tbTools})
        connect(t, &QToolBar::visibilityChanged, this, [this] { SyncToolbarMenuItems(); });
    on(miViewStatusbars, [this] { StatusbarsCommand(); });
    on(miViewTaskbar, [this] { TaskbarCommand(); });
    // Tools
    on(aToolsSQLTrace, [this] { SQLTraceCommand(); });
    // The action has already changed its check mark when it is triggered, so checked is the state
    // the window should take.
    connect(aToolsServerOutput, &QAction::triggered, this, [](bool checked) { KLR_ShowServerOutputWindow(checked); });
    on(aToolsBLOBEditor, [this] { BLOBEditorCommand(); });
    // This command and the next one run through slots that other units fill; an empty slot makes
    // the command do nothing.
    on(aToolsImportData, [] {
        if (CommandSlots().ImportData) CommandSlots().ImportData();
    });
    on(aToolsScriptFromODBC, [] {
        if (CommandSlots().ScriptFromODBC) CommandSlots().ScriptFromODBC();
    });
    on(aToolsBrowseDataSource, [this] { TfrmBrowseDataSource::Execute(this); });
    // The commands from here to the auto-increment wizard are passed to the active navigator, and
    // do nothing when there is none.
    on(aToolsExportData, [this] {
        if (TfrmNavigator* n = GetActiveNavigator()) n->ExportData();
    });
    on(aToolsExportMultiple, [this] {
        if (TfrmNavigator* n = GetActiveNavigator()) n->ExportDataMultiple();
    });
    on(aToolsRecord, [this] {
        if (TfrmNavigator* n = GetActiveNavigator()) n->RunOwnAction(QStringLiteral("aRecordSessionStatements"));
    });
    on(aToolsExtractDDL, [this] {
        if (TfrmNavigator* n = GetActiveNavigator()) n->ShowExtractMetadata(nullptr);
    });
    on(aToolsGrantManager, [this] {
        if (TfrmNavigator* n = GetActiveNavigator()) n->ShowGrantManager();
    });
    on(aWizAutoIncrementWizard, [this] {
        if (TfrmNavigator* n = GetActiveNavigator()) n->ShowAutoIncWizard();
    });
    on(aMaintenanceBackupProjects, [this] { BackupRestoreCommand(true); });
    on(aMaintenanceRestoreProjects, [this] { BackupRestoreCommand(false); });
    // Windows
    on(miArrange, [this] { ArrangeIcons(); });
    on(miCascade, [this] { mdiArea->cascadeSubWindows(); });
    on(miTileHorizontally, [this] { TileWindows(Qt::Horizontal); });
    on(miTileVertically, [this] { TileWindows(Qt::Vertical); });
    on(miMinimizeAll, [this] {
        for (QMdiSubWindow* sub : mdiArea->subWindowList()) sub->showMinimized();
    });
    on(CloseAll1, [this] { CloseAllWindows(); });
    on(miCloseAll, [this] { CloseAllWindows(); });
    // The window bar remembers in PopupWindow which window its menu was opened for; it may be gone
    // by the time the item is clicked, hence the check.
    on(miWindowBarClose, [this] {
        if (QWidget* w = WindowBar->PopupWindow) CloseWindow(w);
    });
    on(miWindowBarCloseConnection, [this] { CloseAllForConnection(WindowBar->PopupWindow); });
    connect(WindowBar, &TMainWindowBar::WindowClicked, this, [this](QWidget* w) { ActivateOpenWindow(w); });
    // The item that closes a whole connection is enabled before the menu opens, and just for
    // connection forms: other windows have no session by which CloseAllForConnection could find
    // the rest.
    connect(WindowBar, &TMainWindowBar::PopupRequested, this, [this](QWidget* w, const QPoint& at) {
        miWindowBarCloseConnection->setEnabled(qobject_cast<TfrmIBSConnectionForm*>(w) != nullptr);
        pmWindowBar->popup(at);
    });
    // The Windows menu lists the MDI windows
    connect(miWindow, &QMenu::aboutToShow, this, [this] {
        // Items added at the last opening carry the property and are removed; the menu's fixed
        // items lack it and stay. actions() returns a copy of the list, so deleting an action
        // inside the loop does not disturb the iteration.
        for (QAction* a : miWindow->actions())
            if (a->property("klrWindowItem").toBool()) delete a;
        // Creation order keeps a window's number steady while the user switches between windows;
        // stacking order would renumber them at each activation.
        const QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
        for (int i = 0; i < subs.size(); ++i) {
            QWidget* w = subs[i]->widget();
            if (!w) continue;
            // The first window, titled "Orders", becomes "&1 Orders", so the key 1 picks it. From
            // the tenth on the ampersand still marks the first digit: "&10 Orders" also answers to
            // 1.
            QAction* a = miWindow->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
            a->setProperty("klrWindowItem", true);
            a->setCheckable(true);
            a->setChecked(subs[i] == mdiArea->activeSubWindow());
            // The item outlives the opening of the menu and the window may close meanwhile, so the
            // lambda holds a guarded pointer and checks it.
            connect(a, &QAction::triggered, this, [this, target = QPointer<QWidget>(w)] {
                if (target) ActivateOpenWindow(target);
            });
        }
    });
    // Help
    on(aHelpContents, [] { CallHelp(1000); });
    on(aHelpContextHelp, [] { CallHelp(0); });
    on(aHelpTipOfTheDay, [this] {
        if (Tips) Tips->Execute();
    });
    on(SendSupportEMail1, [this] { OpenUrl(KLR_MailUrl(KLR_SUPPORT_MAIL_ADDRESS, QStringLiteral("KLR: Support"), QString())); });
    on(miSendBETAListEmail, [this] { SendBetaListMail(); });
    on(miBrisvalewebsite, [this] { OpenUrl(QUrl(KLR_WEB_SITE)); });

    // The Edit commands follow the focused control
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEditActions(); });
    // Things other than focus decide these states too, such as what can be undone, so they are
    // worked out again just before the menus show them.
    connect(miEdit, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    connect(miSearch, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    // Whether Paste is possible can change through a copy in another program, without any change
    // of focus here.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { UpdateEditActions(); });
    // The arbiter gets a function instead of a list, so it can ask for the actions as they are at
    // that moment. It is made before the UpdateEditActions call below, which refreshes it.
    m_shortcutArbiter = new TMainShortcutArbiter(this, [this] { return alMain->Actions(); });
    // A sub-window's system menu gives up the keys of the main window's commands (Ctrl+W)
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The keys are gathered anew at each activation, so shortcuts changed while the program
        // runs are taken into account.
        QList<QKeySequence> keys;
        for (QAction* a : alMain->Actions()) keys << a->shortcuts();
        TMainShortcutArbiter::StripSubWindowKeys(sub, keys);
    });
    UpdateEditActions();
    SyncToolbarMenuItems();
}

// ---- View ----------------------------------------------------------------------------------------

void TfrmMain::SyncToolbarMenuItems() {
    // isHidden and not isVisible: a bar in a main window that is not shown yet is not visible
    // either, though nobody hid it, and its item would lose its check mark.
    const std::pair<QAction*, QToolBar*> items[] = {
        {miViewEditors, tbEditors}, {miViewEditSearch, tbStandard}, {miEnterpriseManagerTools, tbEnterpriseManager}, {miViewTools, tbTools}};
    for (const auto& [item, bar] : items) item->setChecked(!bar->isHidden());
}

void TfrmMain::ToolbarItemToggled(QAction* item) {
    // The last branch takes whatever is not one of the first three, so a fifth toolbar item must
    // be added here or it would switch tbTools.
    QToolBar* bar = item == miViewEditors ? tbEditors
                    : item == miViewEditSearch ? tbStandard
                    : item == miEnterpriseManagerTools ? tbEnterpriseManager
                                                       : tbTools;
    // The new state comes from the bar and not from the item's check mark: a hidden bar is shown,
    // a shown one hidden. The items are then set from the bars. setChecked does not emit
    // triggered, so this does not call itself again.
    bar->setVisible(bar->isHidden());
    SyncToolbarMenuItems();
}

// Stores the choice first and then applies it to the three places that have status bars: the main
// window, the enterprise manager if it exists, and the navigators. m_navigators holds guarded
// pointers, and entries whose navigator is gone are skipped.
void TfrmMain::StatusbarsCommand() {
    const bool visible = miViewStatusbars->isChecked();
    Settings->SettingByName(QStringLiteral("StatusbarsVisible")).SetAsBoolean(visible);
    Settings->WriteSettings();
    StatusBar->setVisible(visible);
    if (frmEnterpriseManager)
        for (QStatusBar* bar : frmEnterpriseManager->findChildren<QStatusBar*>()) bar->setVisible(visible);
    for (const QPointer<TfrmNavigator>& n : std::as_const(m_navigators))
        if (n) n->ShowStatusBar(visible);
}

void TfrmMain::TaskbarCommand() {
    // The click has already switched the item, so its check mark is the wanted state, which is
    // stored and then applied.
    const bool visible = miViewTaskbar->isChecked();
    Settings->SettingByName(QStringLiteral("TaskbarVisible")).SetAsBoolean(visible);
    Settings->WriteSettings();
    Taskbar->setVisible(visible);
}

// ---- File and Help -------------------------------------------------------------------------------

void TfrmMain::ExitCommand() {
    // No, Cancel and closing the dialog all leave the program running. Yes still goes through
    // close(), so the window's close handling can have its say.
    const int answer = DSAIdentsMessageDlg(tr("Are you sure you want to quit %1?").arg(QStringLiteral("Keldara")),
                                           mtConfirmation, mbYesNoCancel, 0, QStringLiteral("main.exit"), mrYes, this);
    if (answer == mrYes) close();
}

void TfrmMain::CreateNewSchemaCommand() {
    // Uses the server that is current in the project manager when its type is one of these four;
    // otherwise, also when there is no project manager or no current server, the user picks one.
    // The dialog gets the same set of types. A null answer from it ends the command quietly.
    const TKLR_ServerTypes allowed{ctInterBase, ctFirebird, ctMSSQL, ctMySQL};
    TKLR_ServerRegistration* server = ServerProjectManager() ? ServerProjectManager()->GetCurrentServer() : nullptr;
    if (!server || !allowed.Contains(server->ServerType)) server = TfrmSelectServer::SelectServer(allowed);
    if (server) server->CreateNewDatabase();
}

void TfrmMain::OpenUrl(const QUrl& url) {
    // A filled slot takes the place of the desktop's own handler, so a caller can receive the
    // address without a browser or mail program starting.
    if (CommandSlots().OpenUrl) CommandSlots().OpenUrl(url);
    else QDesktopServices::openUrl(url);
}

void TfrmMain::SendBetaListMail() {
    // The body stays empty without a navigator or without a connection; the mail is opened all the
    // same.
    QString body;
    if (TfrmNavigator* n = GetActiveNavigator())
        if (TKLR_Connection* c = n->GetConnection())
            body = KLR_BetaListMailBody(c->GetConnectionType(), c->GetConnectionInfo().Values(QStringLiteral("ODS_VERSION")),
                                        c->GetServerVersion());
    OpenUrl(KLR_MailUrl(KLR_BETA_LIST_MAIL_ADDRESS, QString(), body));
}

// ---- Editors -------------------------------------------------------------------------------------

void TfrmMain::EditorCommand(QAction* action) {
    // The request is filled from the active navigator alone, which also becomes the editor's
    // owner. Without a navigator there is no schema list or session to work on, so nothing opens.
    TfrmNavigator* navigator = GetActiveNavigator();
    if (!navigator) return;
    // An editor of the kind with none of its objects chosen, in the default schema
    TObjectEditorRequest request;
    request.Kind = EditorObjectType(action->objectName());
    request.List = navigator->GetSchemaList();
    request.Session = navigator->GetDatabaseSession();
    request.Focus.Owner = navigator;
    request.Focus.Schema = navigator->GetDefaultSchema();
    request.Focus.Connection = navigator->GetConnection();
    // Declared after the request is filled, it covers the opening of the editor and ends with the
    // method, also when an exception leaves it.
    TScreenWaitScope wait;
    KLR_ShowObjectEditor(request);
}

void TfrmMain::SQLEditorCommand() {
    TScreenWaitScope wait;
    // The catalog pane is popped up just when it is not shown already and the user's setting asks
    // for it. This happens before the editor opens, and the editor opens whether or not the pane
    // came up.
    const bool catalogShown = frmCatalogSQL && frmCatalogSQL->IsShown();
    if (!catalogShown && Settings->SettingByName(QStringLiteral("AutoPopupSQLCatalog")).GetAsBoolean()) {
        aToolsCatalogSQL->trigger();
        TSetting& firstTime = Settings->SettingByName(QStringLiteral("CatalogAutoPopupFirstTimeExecute"));
        // the tip says the catalog popped up: only when it did
        if (firstTime.GetAsBoolean() && frmCatalogSQL && frmCatalogSQL->IsShown()) {
            ProcessMessages();
            // Shown once: the flag goes now, the tip after a pause in which the window settles
            firstTime.SetAsBoolean(false);
            Settings->WriteSettings();
            // The main window is the timer's context, so the tip is dropped if the window goes
            // within the half second. The method does not wait for it and goes on to open the
            // editor.
            QTimer::singleShot(500, this, [this] {
                TfrmTipDialog::ClassExecute(true, QString::fromLatin1(kSQLCatalogTip), tr("SQL Catalog"), 4100, this);
            });
        }
    }
    ShowSQLEditorOnTheNavigator(this, TSQLEditorOpening::SQL);
}

void TfrmMain::ScriptEditorCommand() { ShowSQLEditorOnTheNavigator(this, TSQLEditorOpening::Script); }

// ---- Tools ---------------------------------------------------------------------------------------

void TfrmMain::SQLTraceCommand() {
    if (frmSQLTrace && frmSQLTrace->isVisible()) {
        frmSQLTrace->close();
    } else {
        // A slot set by the caller wins over the trace unit's own creator
        const TWindowCreator& create = CommandSlots().CreateSQLTrace ? CommandSlots().CreateSQLTrace : CreateSQLTraceWindow;
        if (!frmSQLTrace && create) {
            frmSQLTrace = create(this);
            if (frmSQLTrace) {
                // While the main window is being torn down the action may be destroyed before the
                // trace window, so the handler holds it through a guarded pointer.
                const QPointer<QAction> action(aToolsSQLTrace);
                connect(frmSQLTrace, &QObject::destroyed, this, [action] {
                    if (action) action->setChecked(false);
                });
            }
        }
        if (frmSQLTrace) frmSQLTrace->show();
    }
    // The click has already switched the check mark, but the window may have refused to close or
    // may not have been made. The mark is therefore set from what is on the screen.
    aToolsSQLTrace->setChecked(!frmSQLTrace.isNull() && frmSQLTrace->isVisible());
}

void TfrmMain::BLOBEditorCommand() {
    // The existing window is used first, then the slot, then ShowBLOBEditor. The second check of
    // frmEditBLOB covers an empty slot as well as one that returned null, and the third covers the
    // case that none of them produced a window.
    if (!frmEditBLOB && CommandSlots().CreateBLOBEditor) frmEditBLOB = CommandSlots().CreateBLOBEditor(this);
    if (!frmEditBLOB) ShowBLOBEditor();
    if (frmEditBLOB) {
        ActivateOpenWindow(frmEditBLOB);
        frmEditBLOB->show();
        frmEditBLOB->raise();
    }
}

void TfrmMain::BackupRestoreCommand(bool backup) {
    // A reference to the member that belongs to the command, so the assignment below reaches
    // m_backupWindow or m_restoreWindow. While that window lives, the command brings it to the
    // front and asks for no server.
    QPointer<QWidget>& window = backup ? m_backupWindow : m_restoreWindow;
    if (!window) {
        // MySQL servers can be chosen for a backup but not for a restore.
        const TKLR_ServerTypes allowed = backup ? TKLR_ServerTypes{ctInterBase, ctFirebird, ctMySQL}
                                                : TKLR_ServerTypes{ctInterBase, ctFirebird};
        TKLR_ServerRegistration* server = TfrmSelectServer::SelectServer(allowed);
        if (!server) return;
        QWidget* created = nullptr;
        if (backup) created = KLR_CreateForm<TfrmEMBackup>(this, server);
        else created = KLR_CreateForm<TfrmEMRestore>(this, server);
        // Closing deletes the form, which clears the guarded pointer; the next call then asks for
        // a server again. Without this a closed form would come back with its old server.
        created->setAttribute(Qt::WA_DeleteOnClose);
        window = created;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void TfrmMain::SearchDBCommand(bool forText) {
    // Stays empty for the plain search. The search for text needs a focused memo and takes its
    // selection without surrounding blanks, so " ORDERS " gives "ORDERS"; without a selection it
    // takes the word at the cursor.
    QString text;
    if (forText) {
        TSyntaxMemo* memo = FocusedSyntaxMemo();
        if (!memo) return;
        text = memo->hasSelectedText() ? memo->selectedText().trimmed() : KLR_MemoWordAtCursor(memo, true);
    }
    TfrmNavigator* navigator = GetActiveNavigator();
    // The text is found before this check, but nothing has been changed yet, so leaving here has
    // no effect on the memo.
    if (!navigator || !CommandSlots().CreateSearchDB) return;
    CommandSlots().CreateSearchDB(navigator, text, navigator->GetDefaultSchema(), navigator->GetDatabaseSession());
}

QString TfrmMain::DescribeLookupText() const {
    // A focused memo decides alone: when there is no word at its cursor the answer is empty, and
    // the navigator's selection is not looked at.
    if (TSyntaxMemo* memo = FocusedSyntaxMemo()) return KLR_MemoWordAtCursor(memo, false);
    TfrmNavigator* navigator = GetActiveNavigator();
    if (!navigator) return QString();
    // The selected object counts if it can be described, else its parent. With a trigger selected
    // below the table ORDERS, the trigger is no describable kind and the answer is "ORDERS".
    if (IKLR_BaseInterface* object = navigator->GetSelectedObject(); IsDescribableKind(object)) return object->GetName();
    if (IKLR_BaseInterface* parent = navigator->GetSelectedParentObject(); IsDescribableKind(parent)) return parent->GetName();
    return QString();
}

void TfrmMain::DescribeLookupCommand() {
    // Read before the pane is opened below, because opening it may move the focus, on which the
    // text depends.
    const QString text = DescribeLookupText();
    TfrmNavigator* navigator = GetActiveNavigator();
    if (text.isEmpty() || !navigator) return;
    // The pane is opened through its action, as a click on the menu would do it, and just when it
    // is not shown. It is checked again afterwards, since the action may not have produced one.
    if (!frmDescribe || !frmDescribe->IsShown()) aToolsDescribe->trigger();
    auto* pane = qobject_cast<TfrmDescribeFrame*>(frmDescribe.data());
    if (!pane) return;
    TScreenWaitScope wait;
    pane->LookupObject(navigator->GetDatabaseSession(), text);
}

// Looks for the navigator closest to the user: the active MDI window, then the parents of the
// focused widget, which finds a navigator that is not an MDI window, and last the active
// navigator. The result can be null.
TfrmNavigator* TfrmMain::PrintNavigator() const {
    QMdiSubWindow* sub = mdiArea->activeSubWindow();
    if (auto* n = sub ? qobject_cast<TfrmNavigator*>(sub->widget()) : nullptr) return n;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* n = qobject_cast<TfrmNavigator*>(w)) return n;
    return GetActiveNavigator();
}

void TfrmMain::PrintCommand(bool objects) {
    // Plain printing goes to the active window when it is a connection form. Printing of objects
    // skips this step, and both end at the navigator when no form took the command.
    if (!objects) {
        QMdiSubWindow* sub = mdiArea->activeSubWindow();
        if (auto* form = sub ? qobject_cast<TfrmIBSConnectionForm*>(sub->widget()) : nullptr) {
            form->PrintForm();
            return;
        }
    }
    TfrmNavigator* navigator = PrintNavigator();
    if (!navigator) return;
    if (objects) navigator->ShowPrintSelection();
    else navigator->PrintSelection();
}

// ---- Windows -------------------------------------------------------------------------------------

void TfrmMain::ArrangeIcons() {
    // The minimised windows in a row along the bottom
    int x = 0;
    // Measured on the viewport, the area the sub-windows are placed in. With a height of 600, two
    // minimised windows of 160 by 30 go to (0, 570) and (160, 570).
    const int bottom = mdiArea->viewport()->height();
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void TfrmMain::TileWindows(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> subs;
    // Minimised and hidden windows keep their place and take no share of the area. An empty list
    // must leave here, because the count is a divisor below.
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!sub->isMinimized() && sub->isVisible()) subs << sub;
    if (subs.isEmpty()) return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        // A maximised window is brought back to normal first, so that it takes the tile's geometry
        // as an ordinary window.
        if (subs[i]->isMaximized()) subs[i]->showNormal();
        // Horizontally: one above the other, each the whole width; vertically: side by side
        QRect r = orientation == Qt::Horizontal
                      ? QRect(0, area.height() * i / n, area.width(), area.height() * (i + 1) / n - area.height() * i / n)
                      : QRect(area.width() * i / n, 0, area.width() * (i + 1) / n - area.width() * i / n, area.height());
        // Each tile runs from edge i to edge i + 1, both rounded down from the full size, so the
        // tiles meet and the last one ends at the border. A height of 100 for three windows gives
        // edges 0, 33, 66 and 100, so heights of 33, 33 and 34; a fixed 100 / 3 would leave one
        // pixel over.
        subs[i]->setGeometry(r);
    }
}

// With ask false the question is skipped; otherwise any answer but Yes leaves all windows open.
void TfrmMain::CloseAllWindows(bool ask) {
    if (ask && Prompter().MessageDlg(tr("Are you sure you want to close all windows?"), mtConfirmation, mbYesNoCancel,
                                     this) != mrYes)
        return;
    // Every close may ask its own questions and close others: a snapshot of guarded pointers
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : WindowBar->Windows()) windows << w;
    // Goes from the last window to the first. A window that refuses to close does not stop the
    // others, and one that went along with an earlier window reads as null and is passed over.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (QWidget* w = windows[i]) CloseWindow(w);
    WindowBar->Refresh();
}

// Closes the windows that share the given window's session, itself included when the window bar
// lists it. The session pointer is used for comparing while the list is built, before the first
// window closes, because closing may end the session.
void TfrmMain::CloseAllForConnection(QWidget* window) {
    TKLR_Session* session = SessionOf(window);
    if (!session) return;
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : WindowBar->Windows())
        if (SessionOf(w) == session) windows << w;
    // ProcessMessages below runs arbitrary events, among them one that may delete the main window.
    // After that no member may be touched, hence the check right behind it.
    const QPointer<TfrmMain> self(this);
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (!windows[i]) continue;
        // The window is brought forward and painted before it is closed, so the user sees which
        // one a question about unsaved work belongs to.
        WindowBar->SelectWindow(windows[i]);
        ProcessMessages();
        if (!self) return;
        // the window may have gone while the events ran
        if (QWidget* w = windows[i]) CloseWindow(w);
    }
    WindowBar->Refresh();
}

void TfrmMain::RegisterWindowTemp(QWidget* window) { WindowBar->RegisterWindow(window); }

// Takes a QObject, so it also fits the pointer that a destroyed signal carries, when the object is
// no longer a widget.
void TfrmMain::UnRegisterWindow(QObject* window) { WindowBar->UnregisterWindow(window); }

// ---- Edit and Search -----------------------------------------------------------------------------

TSyntaxMemo* TfrmMain::FocusedSyntaxMemo() const {
    // The focus may sit on a child of the memo, so the direct parent is tried too, but no further
    // up. Without a focused widget the answer is null.
    QWidget* focus = QApplication::focusWidget();
    if (auto* memo = qobject_cast<TSyntaxMemo*>(focus)) return memo;
    return focus ? qobject_cast<TSyntaxMemo*>(focus->parentWidget()) : nullptr;
}

namespace {
// Any name not listed gives SelectAll, so this may be called just for the six edit actions that
// ConnectCommands and UpdateEditActions list.
TEditCommand EditCommandOf(const QString& name) {
    if (name == QLatin1String("aEditCut")) return TEditCommand::Cut;
    if (name == QLatin1String("aEditCopy")) return TEditCommand::Copy;
    if (name == QLatin1String("aEditPaste")) return TEditCommand::Paste;
    if (name == QLatin1String("aEditUndo")) return TEditCommand::Undo;
    if (name == QLatin1String("aEditDelete")) return TEditCommand::Delete;
    return TEditCommand::SelectAll;
}
}  // namespace

// Works out the enabled state of the edit and search actions from the focused control. It runs on
// changes of focus, clipboard and memo selection, before the Edit and Search menus open, and after
// an edit command. It changes nothing but actions, the watched memo and the shortcut arbiter, so
// it can be called at any time.
void TfrmMain::UpdateEditActions() {
    QWidget* focus = QApplication::focusWidget();
    const TSpecialEditControl special = KLR_SpecialEditControlOf(focus);
    for (QAction* a : {aEditCut, aEditCopy, aEditPaste, aEditUndo, aEditDelete, aEditSelectAll}) {
        const TEditCommand command = EditCommandOf(a->objectName());
        // A control with its own edit handling answers for itself; the others go through the
        // standard check. SpecialEditCommand makes the same choice, so an action is enabled by the
        // rules under which it will run.
        a->setEnabled(special.kind != TSpecialEditControl::None ? KLR_SpecialEditEnabled(special, command)
                                                                : KLR_StandardEditEnabled(focus, command));
    }
    TSyntaxMemo* memo = FocusedSyntaxMemo();
    const bool selection = memo && memo->hasSelectedText();
    for (QAction* a : {aSearchSearch, aSearchReplace, aSearchFindNext, aEditGotoLineNumber, aEditCaseUpper, aEditCaseLower,
                       aEditCaseCapitalize, aEditPopup, aSearchSearchDBForText})
        a->setEnabled(memo != nullptr);
    for (QAction* a : {aEditCopyAsRTF, aEditSurroundWithBeginEnd, aEditSurroundWithBrackets}) a->setEnabled(selection);
    // Also enabled without a memo, because DescribeLookupText can fall back on the navigator's
    // selection.
    aEditSyncDescribeCompanion->setEnabled(memo != nullptr || GetActiveNavigator() != nullptr);
    // A memo's selection changes without a change of focus
    static QMetaObject::Connection watch;
    // One memo is watched at a time. The guarded pointer turns null when the memo is destroyed, so
    // a new memo at the same address is still seen as a change and gets its own connection. When
    // the focus leaves for something that is no memo, the old connection is cut and none is made.
    static QPointer<TSyntaxMemo> watched;
    if (watched != memo) {
        QObject::disconnect(watch);
        watched = memo;
        if (memo) watch = connect(memo, &QsciScintilla::selectionChanged, this, [this] { UpdateEditActions(); });
    }
    // Refreshed last, when the enabled states are final. The arbiter is null until ConnectCommands
    // has made it.
    if (m_shortcutArbiter) m_shortcutArbiter->Refresh();
}

void TfrmMain::SpecialEditCommand(QAction* action) {
    // The target is the control that has the focus when the command runs. The update at the end is
    // needed because the command itself changes what is possible, such as a further Undo.
    QWidget* focus = QApplication::focusWidget();
    const TEditCommand command = EditCommandOf(action->objectName());
    const TSpecialEditControl special = KLR_SpecialEditControlOf(focus);
    if (special.kind != TSpecialEditControl::None) KLR_SpecialEditExecute(special, command);
    else KLR_StandardEditExecute(focus, command);
    UpdateEditActions();
}

void TfrmMain::MemoCommand(QAction* action) {
    TSyntaxMemo* memo = FocusedSyntaxMemo();
    if (!memo) return;
    // The dialogs below let events run, in which the memo may be destroyed. The guard tells at the
    // end whether it is still there.
    const QPointer<TSyntaxMemo> guard(memo);
    if (action == aEditCopyAsRTF) {
        const QString rtf = KLR_MemoSelectionAsRTF(memo);
        // Leaves before the clipboard is touched, so its old content stays when there is nothing
        // to copy.
        if (rtf.isEmpty()) return;
        // The same text is offered under two RTF types, since programs differ in which one they
        // ask for, and as plain text for those that take neither. The clipboard takes ownership of
        // the object, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), rtf.toLatin1());
        data->setData(QStringLiteral("application/rtf"), rtf.toLatin1());
        data->setText(memo->selectedText());
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (action == aSearchSearch) {
        KLR_MemoFindDialog(memo, false);
    } else if (action == aSearchReplace) {
        KLR_MemoFindDialog(memo, true);
    } else if (action == aSearchFindNext) {
        KLR_MemoFindNext(memo);
    } else if (action == aEditGotoLineNumber) {
        KLR_MemoGotoLine(memo);
    } else if (action == aEditCaseUpper) {
        KLR_MemoConvertCase(memo, ccUpper);
    } else if (action == aEditCaseLower) {
        KLR_MemoConvertCase(memo, ccLower);
    } else if (action == aEditCaseCapitalize) {
        KLR_MemoConvertCase(memo, ccCapitalize);
    } else if (action == aEditSurroundWithBeginEnd) {
        // BEGIN and END go on lines of their own with the text indented between them, while the
        // brackets below stay on the line and leave the indent alone.
        SyntaxEditorSurroundWith(memo, QStringLiteral("BEGIN\r\n"), QStringLiteral("END\r\n"), iaDoIndent, nlaAddNewLine);
    } else if (action == aEditSurroundWithBrackets) {
        SyntaxEditorSurroundWith(memo, QStringLiteral("("), QStringLiteral(")"), iaIgnore, nlaNoNewLine);
    } else if (action == aEditPopup) {
        // A popup that is still due from typing would otherwise come on top of the one asked for
        // here.
        memo->CodeCompletionTimer()->stop();
        try {
            memo->ShowCodeCompletion();
        } catch (const Exception& e) {
            // An error while the list is gathered is shown to the user here, so it does not travel
            // on through Qt's signal handling.
            Prompter().MessageDlg(e.Message(), mtError, mbOK, memo);
        }
    }
    if (guard) UpdateEditActions();
}
