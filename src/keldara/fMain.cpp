#include "fMain.h"
#include "fDatabaseNavigator.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QCloseEvent>
#include <QtGui/QStatusTipEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>

#include "DockPanel.h"
#include "fDockableFrame.h"
#include "fIBSDockForm.h"
#include <QtWidgets/QDockWidget>
#include "KRegistry.h"
#include "fEditSQL.h"
#include "fEnterpriseManager.h"
#include "fServerOutput.h"
#include "fServerOutputFrame.h"
#include "fNavigator.h"
#include "fWaitAMoment.h"
#include "tvLFactory.h"
#include "tvLFormLanguage.h"
#include "tvSettings.h"
#include "tvTipOfTheDay.h"
#include "uAlgemeen.h"
#include "uCustomHintWindow.h"
#include "uCatalogs.h"
#include "uExtractMetadata.h"
#include "uFormTranslation.h"
#include "uEditSQLThreads.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uKLR_DBInterfaces.h"
#include "fIBSEditorForm.h"
#include "uJobQueue.h"
#include "uKLR_ColorNames.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_GUI.h"
#include "uKLR_DisconnectDatabase.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Session.h"
#include "uMainImages.h"
#include "uMainMdiArea.h"
#include "uMainSettings.h"
#include "uMainShortcuts.h"
#include "uMainStatusBar.h"
#include "uMainWindowServices.h"
#include "uSettings.h"
#include "uReport.h"
#include "uModuleManager.h"
#include "uRecorder.h"
#include "uResources.h"
#include "uSQLInsight.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"
#include "uSyntaxScheme.h"
#include "uShellTools.h"

const QString KLR_VERSION_MARKER = QStringLiteral("KLR285");
const QString KLR_VERSION_KEY = QStringLiteral("Version");
const QString KLR_TOOLBARS_KEY = QStringLiteral("Toolbars2K");
const QString KLR_TOOLBARS_VALUE = QStringLiteral("State");

TfrmMain* frmMain = nullptr;

TfrmMain::TPaneCreator& TfrmMain::CreateDescribePane = ShellSlots().CreateDescribePane;
TfrmMain::TPaneCreator& TfrmMain::CreateSQLCatalogPane = ShellSlots().CreateSQLCatalogPane;
TfrmMain::TPaneCreator& TfrmMain::CreateCodeCatalogPane = ShellSlots().CreateCodeCatalogPane;
TfrmMain::TPaneCreator& TfrmMain::CreateOpenWindowsPane = ShellSlots().CreateOpenWindowsPane;
TfrmMain::TWindowCreator& TfrmMain::CreateSQLTraceWindow = ShellSlots().CreateSQLTraceWindow;
TfrmMain::TWindowCreator& TfrmMain::CreateEditBLOBWindow = ShellSlots().CreateEditBLOBWindow;

// ---- the shell's services: the main window's answers --------------------------------------------

TShellServices ShellServices() {
    if (const TShellServices* installed = InstalledShellServices()) return *installed;
    TShellServices services;
    if (!frmMain) return services;
    services.Settings = frmMain->Settings.get();
    services.Images = frmMain->ilImages.get();
    services.SyntaxParser = frmMain->SyntaxParser.get();
    services.Tips = frmMain->Tips;
    services.Report = frmMain->ppReport.get();
    return services;
}

void TMainWindowServices::AddActiveSession(TfrmNavigator* navigator, const QString& caption) {
    if (frmMain) frmMain->AddActiveSession(navigator, caption);
}

void TMainWindowServices::RemoveActiveSession(TfrmNavigator* navigator) {
    if (frmMain) frmMain->RemoveActiveSession(navigator);
}

void TMainWindowServices::SetActiveConnection(TKLR_Connection* connection, IKLR_Schema* schema) {
    if (frmMain) frmMain->SetActiveConnection(connection, schema);
}

TfrmNavigator* TMainWindowServices::GetActiveNavigator() { return frmMain ? frmMain->GetActiveNavigator() : nullptr; }

void TMainWindowServices::AddEditorForm(TfrmIBSEditorForm* editor) {
    if (frmMain) frmMain->AddEditorForm(editor);
}

void TMainWindowServices::RemoveEditorForm(TfrmIBSEditorForm* editor) {
    if (frmMain) frmMain->RemoveEditorForm(editor);
}

void TMainWindowServices::UpdateEditorFormCaption(TfrmIBSEditorForm* editor) {
    if (frmMain) frmMain->UpdateEditorFormCaption(editor);
}

void TMainWindowServices::RegisterWindowTemp(QWidget* window) {
    if (frmMain) frmMain->RegisterWindowTemp(window);
}

void TMainWindowServices::UnRegisterWindow(QObject* window) {
    if (frmMain) frmMain->UnRegisterWindow(window);
}

QWidget* TMainWindowServices::AddMDIChild(QWidget* window) { return frmMain ? frmMain->AddMDIChild(window) : nullptr; }

QMainWindow* TMainWindowServices::MainWindow() { return frmMain; }

TfrmEditSQL* TMainWindowServices::GetCurrentSQLEditor() { return frmMain ? frmMain->GetCurrentSQLEditor() : nullptr; }

KStringList* TMainWindowServices::GetScriptStrings() { return frmMain ? frmMain->GetScriptStrings() : nullptr; }

QList<QPointer<TfrmNavigator>> TMainWindowServices::NavigatorList() {
    return frmMain ? frmMain->NavigatorList() : QList<QPointer<TfrmNavigator>>();
}

QList<TfrmNavigator*> TMainWindowServices::SessionNavigators() {
    return frmMain ? frmMain->SessionNavigators() : QList<TfrmNavigator*>();
}

TfrmNavigator* TMainWindowServices::FindNavigatorByConnection(TKLR_Connection* connection) {
    return frmMain ? frmMain->FindNavigatorByConnection(connection) : nullptr;
}

void TMainWindowServices::NavigatorInserted(TfrmNavigator* navigator) {
    if (frmMain) frmMain->NavigatorInserted(navigator);
}

void TMainWindowServices::NavigatorRemoved(TfrmNavigator* navigator) {
    if (frmMain) frmMain->NavigatorRemoved(navigator);
}

TfrmNavigator* TMainWindowServices::OpenNavigator(QWidget* fallbackOwner, TKLR_AvailableDatabaseConnection* database,
                                                  TKLR_Connection* connection, TKLR_ServerRegistration* server) {
    // The main window's updates stay locked while the navigator is made and placed
    const QPointer<QWidget> locked(frmMain);
    if (locked) locked->setUpdatesEnabled(false);
    struct TUnlock {
        const QPointer<QWidget>& w;
        ~TUnlock() {
            if (w) w->setUpdatesEnabled(true);
        }
    } unlock{locked};
    QWidget* owner = frmMain ? static_cast<QWidget*>(frmMain) : fallbackOwner;
    TfrmNavigator* navigator = TfrmNavigator::Create(owner, database, connection);
    if (!navigator) throw Exception(QStringLiteral("No database navigator was made."));
    QPointer<TfrmNavigator> guard(navigator);
    try {
        if (!navigator->GetDefaultSchema()) {
            delete navigator;
            return nullptr;
        }
        if (TKLR_InterfaceList* schemas = navigator->GetSchemaList())
            for (int i = 0; i < schemas->Count(); ++i)
                if (auto* schema = dynamic_cast<IKLR_Schema*>(schemas->Get(i))) schema->SetServer(server);
        const bool docked = SettingsAssigned() && Settings().SettingByName(QStringLiteral("NavStartDocked")).GetAsBoolean();
        if (docked && frmMain) DockFormToPanel(frmMain->dockLeft, navigator);
        else KLR_ShowAsMDIChild(navigator);
        if (frmMain) frmMain->SetActiveConnection(navigator->GetConnection(), nullptr);
    } catch (...) {
        // The navigator goes, and its connection with it
        delete guard.data();
        throw;
    }
    return navigator;
}

void TMainWindowServices::ActivateOpenWindow(QWidget* window) {
    if (frmMain) frmMain->ActivateOpenWindow(window);
}

QComboBox* TMainWindowServices::ActiveSessionBox() { return frmMain ? frmMain->cbActiveSession : nullptr; }

QList<QMdiSubWindow*> TMainWindowServices::SubWindows() {
    return frmMain && frmMain->mdiArea ? frmMain->mdiArea->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
}

QMdiSubWindow* TMainWindowServices::ActiveSubWindow() {
    return frmMain && frmMain->mdiArea ? frmMain->mdiArea->activeSubWindow() : nullptr;
}

TDockPanel* TMainWindowServices::LeftDockPanel() { return frmMain ? frmMain->dockLeft : nullptr; }

TDockPanel* TMainWindowServices::FindHostDockPanel(QWidget* window) {
    return frmMain ? frmMain->FindHostDockPanel(window) : nullptr;
}

QString TMainWindowServices::HostDockPanelName(QWidget* window) {
    return frmMain ? frmMain->HostDockPanelName(window) : QString();
}

void TMainWindowServices::DockToolToPanel(QWidget* tool, const QString& panelName) {
    if (frmMain) frmMain->DockToolToPanel(tool, panelName);
}

QAction* TMainWindowServices::FindAction(const QString& name) { return frmMain ? frmMain->FindAction(name) : nullptr; }

void TMainWindowServices::ShowStatusMessage(const QString& text, int image) {
    if (!frmMain) return;
    QTimer* timer = frmMain->tmrStatusMessage;
    timer->stop();
    TMainStatusBar* bar = frmMain->StatusBar;
    bar->SetPanelText(4, text);
    bar->SetTag(image ? ((bar->Tag() & 3) | (image << 2)) : (bar->Tag() & 3));
    bar->repaint();
    timer->start();
}

void TMainWindowServices::ShowServerOutput() {
    if (frmMain) frmMain->ShowServerOutput();
}

QWidget* TMainWindowServices::ShowBLOBEditor() { return frmMain ? frmMain->ShowBLOBEditor() : nullptr; }

void TMainWindowServices::ApplyBackground() {
    if (frmMain) frmMain->ApplyBackground();
}

struct TfrmMain::TPaneSlot {
    QPointer<TDockableFrame>* Pane;
    QPointer<TfrmDockableTool>* Tool;
    QAction* Action;
    TPaneCreator* Creator;
    QString Caption;
    const char* DockedSetting;  // dock it right, at the top, when set
    bool RefuseClose;
    // The setting that keeps the panel it was docked in when hidden ("EMPTY": floating)
    const char* DockedToSetting = nullptr;
};

namespace {

const QString kWindowCaption = QStringLiteral("%1 %2").arg(QStringLiteral("Keldara"), QStringLiteral("v2.8.5  Pro"));

int MainSettingInt(TtvSettings& s, const char* name) { return s.SettingByName(QLatin1String(name)).GetAsInteger(); }
bool MainSettingBool(TtvSettings& s, const char* name) { return s.SettingByName(QLatin1String(name)).GetAsBoolean(); }

// The key of the settings root, opened (made when missing) on the store's registry
bool OpenRootKey(KRegistry& reg, const QString& below) {
    return reg.OpenKey(KLR_REGISTRY_ROOT + QLatin1Char('\\') + below, true);
}

// The current-connection box's list: the server type's image at left + 1, the text at left + 20
class TActiveSessionDelegate : public QStyledItemDelegate {
public:
    TActiveSessionDelegate(TfrmMain* main) : QStyledItemDelegate(main), m_main(main) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            const int top = option.rect.top() + (option.rect.height() - 16) / 2;
            icon.paint(p, QRect(option.rect.left() + 1, top, 16, 16));
        }
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(option.rect.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(s.width() + 20, qMax(s.height(), 18));
    }

private:
    TfrmMain* m_main;
};

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    frmMain = this;
    CreateComponents();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // Focus and clipboard changes while the window goes (its close in QWidget's destructor) must
    // not reach the commands, whose actions go first
    QObject::disconnect(qApp, nullptr, this, nullptr);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) QObject::disconnect(clipboard, nullptr, this, nullptr);
    delete m_shortcutArbiter;
    m_shortcutArbiter = nullptr;
    // The callbacks must not reach a window that is gone
    MM_GetCurrentSessionName = nullptr;
    MM_GetCurrentSessionForm = nullptr;
    MM_GetCurrentSessionSchemas = nullptr;
    MM_GetCurrentDBNavSelectedObject = nullptr;
    MM_GetCurrentDBNavSelectedList = nullptr;
    MM_AddMDIChild = nullptr;
    GetSessionAsComponent = nullptr;
    KLR_DisconnectDatabase = nullptr;
    KLR_CloseLostSessions = nullptr;
    KLR_ShowDatabaseNavigator = nullptr;
    METADATA_GetScriptStrings = nullptr;
    METADATA_GetScriptStringsForSchema = nullptr;
    if (RecorderManager()) QObject::disconnect(RecorderManager()->Indicator(), nullptr, this, nullptr);
    // Children (navigators among them) go before the settings store; what they deregister
    // meanwhile only leaves the lists
    m_shuttingDown = true;
    // The server output window and its pane go while the settings they keep are there
    delete TfrmServerOutput::Existing();
    delete TfrmServerOutputFrame::Existing();
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList();
    for (QMdiSubWindow* sub : subs) delete sub;
    // Editors still alive (docked or floating) are freed by QWidget's destructor, after this
    // window's members are gone: their destroyed() must not reach the editor lists then
    for (const QMetaObject::Connection& watch : std::as_const(m_editorWatches)) QObject::disconnect(watch);
    m_editorWatches.clear();
    m_serverProjectManager.reset();
    if (SettingsAssigned() && &::Settings() == Settings.get()) SetSettings(nullptr);
    KLR_SetStdImageList(nullptr);
    KLR_SetStandardPopupMenu(0, nullptr);
    FreeDockHandler();
    if (frmMain == this) frmMain = nullptr;
}

QAction* TfrmMain::NewAction(const char* name, const QString& text, QMenu* menu) {
    auto* a = new QAction(text);
    a->setObjectName(QLatin1String(name));
    alMain->Add(a);
    if (menu) menu->addAction(a);
    return a;
}

void TfrmMain::CreateComponents() {
    Settings = std::make_unique<TtvSettings>();
    DeclareMainSettings(*Settings);
    ilImages = std::make_unique<TImageList>();
    FillMainImages(*ilImages);
    alMain = std::make_unique<TActionList>();
    // the master parser holds the program's declared scheme: the editors' per-server copies
    // start from it, and a stored colour scheme replaces it when there is one
    SyntaxParser = std::make_unique<TSyntaxParser>();
    SyntaxParser->Scheme = TSyntaxScheme::Declared();

    mdiArea = new TMainMdiArea(this);
    setCentralWidget(mdiArea);
    StatusBar = new TMainStatusBar(this);
    StatusBar->SetImages(ilImages.get());
    setStatusBar(StatusBar);
    tmrStatusMessage = new QTimer(this);
    tmrStatusMessage->setObjectName(QStringLiteral("tmrStatusMessage"));
    tmrStatusMessage->setInterval(2000);
    tmrStatusMessage->setSingleShot(true);
    tmrStatusMessage->setTimerType(Qt::PreciseTimer);
    connect(tmrStatusMessage, &QTimer::timeout, this, [this] {
        StatusBar->SetPanelText(4, QString());
        StatusBar->SetTag(StatusBar->Tag() & 3);
    });

    CreateCommands();
    KLR_SetHint(cbActiveSession, tr("Current Connection (Click to select)|Connection currently active (Click to select)"));
    cbActiveSession->setItemDelegate(new TActiveSessionDelegate(this));
    connect(cbActiveSession, &QComboBox::activated, this, &TfrmMain::ActiveSessionActivated);
    // The box follows the navigator the user is in (clicked in, or moved to by the keyboard):
    // new SQL editors and Find in Database open on its connection
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_shuttingDown || !now) return;
        for (QWidget* w = now; w; w = w->parentWidget()) {
            auto* navigator = qobject_cast<TfrmNavigator*>(w);
            if (!navigator) continue;
            const int index = cbActiveSession->findData(QVariant::fromValue<QObject*>(navigator));
            if (index < 0 || index == cbActiveSession->currentIndex() || navigator->ClosingByMainWindow()) return;
            cbActiveSession->setCurrentIndex(index);
            cbActiveSessionChange(false);
            return;
        }
    });
    // The dock panels (the first one makes the dock handler)
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    dockLeft = new TDockPanel(this, Qt::LeftDockWidgetArea, QStringLiteral("dockLeft"));
    dockRight = new TDockPanel(this, Qt::RightDockWidgetArea, QStringLiteral("dockRight"));
    dockBottom = new TDockPanel(this, Qt::BottomDockWidgetArea, QStringLiteral("dockBottom"));

    m_describeSlot.reset(new TPaneSlot{&frmDescribe, &toolDescribe, aToolsDescribe, &CreateDescribePane,
                                       tr("Describe Companion"), "DescribeDocked", true});
    m_sqlCatalogSlot.reset(new TPaneSlot{&frmCatalogSQL, &toolCatalogSQL, aToolsCatalogSQL, &CreateSQLCatalogPane,
                                         tr("SQL Catalog"), "SQLCatalogDocked", false});
    m_codeCatalogSlot.reset(new TPaneSlot{&frmCatalogCode, &toolCatalogCode, aToolsCatalogCode, &CreateCodeCatalogPane,
                                          tr("Code Catalog"), "CodeCatalogDocked", false});
    m_openWindowsSlot.reset(new TPaneSlot{&frmOpenWindows, &toolOpenWindows, aWindowOpenWindows, &CreateOpenWindowsPane,
                                          tr("Open Windows"), nullptr, true, "OWOpenWindowsDockedTo"});
    connect(aToolsDescribe, &QAction::triggered, this, [this] { TogglePane(*m_describeSlot); });
    connect(aToolsCatalogSQL, &QAction::triggered, this, [this] { TogglePane(*m_sqlCatalogSlot); });
    connect(aToolsCatalogCode, &QAction::triggered, this, [this] { TogglePane(*m_codeCatalogSlot); });
    connect(aWindowOpenWindows, &QAction::triggered, this, [this] { TogglePane(*m_openWindowsSlot); });

    tvLanguageFactory = new TtvLanguageFactory(this);
    tvLanguageFactory->setObjectName(QStringLiteral("tvLanguageFactory"));
    tvFormLanguage = new TtvFormLanguage(this);
    tvFormLanguage->setObjectName(QStringLiteral("tvFormLanguage"));
    CreateTips();
}

void TfrmMain::CreateTips() {
    Tips = new TtvTipOfTheDay(this);
    Tips->setObjectName(QStringLiteral("Tips"));
    Tips->SetDialogWidth(389);
    Tips->SetDialogHeight(200);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    Tips->DialogFont = font;
    Tips->TipFont = font;
    Tips->ShowMode = smOnTop;
    Tips->RegistryKey = KLR_REGISTRY_ROOT;
    TExtraButton& whatsNew = Tips->ExtraButtons.Add();
    whatsNew.Caption = tr("What's new?");
    whatsNew.Left = 303;
    whatsNew.Top = 60;
    whatsNew.OnClick = [] { CallHelp(10); };
    Tips->Tips = {
        QStringLiteral("... you can edit multiple SQL statements and execute a single SQL statement in the SQL Editor when you select the statement you want to execute?"),
        QStringLiteral("... you can archive handy SQL statements and code snippets in the SQL Catalog and Code Catalog?"),
        QStringLiteral("... you can extract DDL statements for all objects?"),
        QStringLiteral("... you can take a quick look at table or view structures with the Describe Companion (Tools | Describe Companion)?"),
        QStringLiteral("... you can save/export the returned rows in the SQL Editor?"),
        QStringLiteral("... you can rollback everything you do in the Script and SQL Editor (as long as you don't 'commit' yourself)?"),
        QStringLiteral("... you can use the Grant Manager to quickly edit the database grants (Tools | Grant Manager)."),
        QStringLiteral("... you can press alt + [cursor down] to drop down a combo box?"),
        QStringLiteral("... you can press ctrl + J to list Code Templates?"),
        QStringLiteral("... you can edit BLOB contents via the BLOB Editor (Tools | BLOB Editor)?"),
        QStringLiteral("... you can also press ctrl + E or ctrl + Enter to execute a SQL statement in the SQL Editor?"),
        QStringLiteral("... you can use ctrl + shift + 1..9 to create a bookmark in every highlighting code editor?"),
        QStringLiteral("... you can use ctrl + 1..9 to go to previously created bookmarks in every highlighted editor?"),
        QStringLiteral("... there is an Auto Increment Wizard for generating auto-incrementing primary key fields?"),
        QStringLiteral("... you can drop and create objects from the right-click menu in the Database Navigator?"),
        QStringLiteral("... you can drag/drop columns to the Trigger, Stored Procedure or Stored Function Editor to create variables?"),
        QStringLiteral("... you can access many database engine specific features from the Enterprise Manager?"),
    };
}

void TfrmMain::ToggleEnterpriseManager() {
    if (frmEnterpriseManager) {
        frmEnterpriseManager->close();
        ProcessMessages();
    } else {
        setUpdatesEnabled(false);
        struct TUnlock {
            TfrmMain* w;
            ~TUnlock() { w->setUpdatesEnabled(true); }
        } unlock{this};
        auto* em = KLR_CreateForm<TfrmEnterpriseManager>(this);
        frmEnterpriseManager = em;
        // The action may be gone first (a docked window goes with the main window)
        const QPointer<QAction> action(aFileEM);
        connect(em, &QObject::destroyed, this, [action] {
            if (action) action->setChecked(false);
        });
        em->raise();
        if (Settings->SettingByName(QStringLiteral("EMStartDocked")).GetAsBoolean()) DockFormToPanel(dockLeft, em);
        else em->ToggleDockable();
        const int width = Settings->SettingByName(QStringLiteral("OWDockLeftWidth")).GetAsInteger();
        if (width > 0) dockLeft->SetSize(width);
    }
    aFileEM->setChecked(!frmEnterpriseManager.isNull());
}

void TfrmMain::SaveEnterpriseManagerState() {
    if (auto* em = qobject_cast<TfrmEnterpriseManager*>(frmEnterpriseManager.data())) em->SaveState();
}

void TfrmMain::FormCreate() {
    // 1. the current-connection box's list
    cbActiveSession->view()->setMinimumWidth(400);
    // 2. (the dock tab icons follow the settings once they are read, step 18)
    // 3. the metadata extraction's script targets
    METADATA_GetScriptStrings = [this] { return GetScriptStrings(); };
    METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType st) { return GetScriptStringsForServerType(st); };
    // 4. the program's settings store
    SetSettings(Settings.get());
    // 5. the editors' syntax scheme
    SetSyntaxParser(SyntaxParser.get(), QList<QPixmap>());
    GetSyntaxParserSettings(SyntaxParser.get());
    // 6. the editors' popup menu and the standard images
    KLR_SetStandardPopupMenu(0, pmSyntaxEditor);
    KLR_SetStdImageList(ilImages.get());
    // 7. the recorder's mark in the status bar
    connect(RecorderManager()->Indicator(), &TRecorderIndicator::Changed, StatusBar, &TMainStatusBar::SetRecorderBits);
    // 8. help: the shipped help file (KLR_HelpFile)
    // 9. title and caption
    qApp->setProperty("ApplicationTitle", QStringLiteral("Keldara"));
    setWindowTitle(kWindowCaption);
    // 10. the version marker; without stored bounds the window is sized as on a first start
    {
        KRegistry reg(Settings->RegistryStore());
        m_firstStart = !reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT) || !reg.ValueExists(QStringLiteral("PositionWidth"));
    }
    ReadVersionMarker();
    // 11. the beta list item
    const bool beta = FindCmdLineSwitch(QStringLiteral("betatestemail"));
    miSendBETAListEmail->setEnabled(beta);
    miSendBETAListEmail->setVisible(beta);
    // 12.-13. the server output and Open Windows panes (below, step 34)
    // (the Open Windows pane is made once the language texts are set, step 34: its frame
    // applies them when it is made)
    // 14. suppressed confirmations live below the settings root's "dsadialogs" (uDSAMessage)
    // 15. the SQL trace only on request
    aToolsSQLTrace->setVisible(FindCmdLineSwitch(QStringLiteral("sqltrace")));
    if (aToolsSQLTrace->isVisible() && CreateSQLTraceWindow && !frmSQLTrace) {
        frmSQLTrace = CreateSQLTraceWindow(this);
        if (frmSQLTrace) {
            frmSQLTrace->show();
            aToolsSQLTrace->setChecked(true);
        }
    }
    // 16. short-cuts
    aEditSyncDescribeCompanion->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    aEditPasteFromMultiLevelClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    aEditCaseUpper->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    aEditCaseLower->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down));
    aEditCaseCapitalize->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    // 17. no navigators yet
    m_navigators.clear();
    m_firstActivation = true;
    // 18. the settings and the window's bounds
    Settings->ReadSettings();
    Tips->Loaded();
    if (m_firstStart) {
        // A first start: four fifths of the screen's free area, centred
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect free = shown ? shown->availableGeometry() : QRect(0, 0, 800, 600);
        const QSize size(free.width() * 4 / 5, free.height() * 4 / 5);
        resize(size);
        move(free.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        resize(qMax(100, MainSettingInt(*Settings, "PositionWidth")), qMax(100, MainSettingInt(*Settings, "PositionHeight")));
        move(MainSettingInt(*Settings, "PositionLeft"), MainSettingInt(*Settings, "PositionTop"));
    }
    // 2. read only now that the settings are
    m_showServerIconOnDockTabs = MainSettingBool(*Settings, "ShowServerIconOnDockTabs");
    DockHandler(this)->ShowServerIconOnDockTabs = m_showServerIconOnDockTabs;
    // 19. the statement terminator
    SetStatementTerminator(QStringLiteral("^^"));
    // 20. the template folder
    SetTemplateFolder(Settings->SettingByName(QStringLiteral("TemplateFolder")).GetAsString().trimmed());
    // 21. status bar and window bar
    miViewStatusbars->setChecked(MainSettingBool(*Settings, "StatusbarsVisible"));
    miViewTaskbar->setChecked(MainSettingBool(*Settings, "TaskbarVisible"));
    StatusBar->setVisible(miViewStatusbars->isChecked());
    Taskbar->setVisible(miViewTaskbar->isChecked());
    // 22. the clipboard watcher
    EnableClipboardWatcher(MainSettingBool(*Settings, "ClipboardEnabled"));
    // 23.-24. the toolbars
    LoadToolbarPositions();
    SyncToolbarMenuItems();
    // 25.-26. the background
    ApplyBackground();
    // 27. hints reach status panel 4 (event); special hints through the hint filter
    KLR_InstallHintFilter();
    // 28. the Open Windows pane's short-cut
    aWindowOpenWindows->setShortcut(QKeySequence(Qt::ALT | Qt::Key_0));
    // 29. the current navigator for the server modules
    GetSessionAsComponent = [this]() -> QObject* { return GetCurrentSessionForm(); };
    KLR_DisconnectDatabase = [this](TKLR_AvailableDatabaseConnection* database) {
        const QList<QPointer<TfrmNavigator>> navigators = m_navigators;
        for (const QPointer<TfrmNavigator>& n : navigators)
            if (auto* dn = qobject_cast<TfrmDatabaseNavigator*>(n.data()); dn && database && dn->GetDatabaseEntry() == database)
                dn->RunOwnAction(QStringLiteral("aDisconnect"));
    };
    KLR_ShowDatabaseNavigator = [this](TKLR_AvailableDatabaseConnection* database) {
        for (const QPointer<TfrmNavigator>& n : m_navigators)
            if (auto* dn = qobject_cast<TfrmDatabaseNavigator*>(n.data()); dn && database && dn->GetDatabaseEntry() == database) {
                ActivateOpenWindow(dn);
                return true;
            }
        return false;
    };
    KLR_CloseLostSessions = [this](TKLR_AvailableDatabaseConnection* database) {
        int live = 0;
        const QList<QPointer<TfrmNavigator>> navigators = m_navigators;
        for (const QPointer<TfrmNavigator>& n : navigators) {
            auto* dn = qobject_cast<TfrmDatabaseNavigator*>(n.data());
            if (!dn || !database || dn->GetDatabaseEntry() != database) continue;
            TKLR_Connection* connection = dn->GetConnection();
            bool connected = false;
            try {
                connected = connection && connection->GetConnected();
            } catch (...) {
            }
            if (connected) ++live;
            else if (!dn->ClosingByMainWindow()) dn->CloseNavigator();
        }
        return live;
    };
    // 30. the tool modules: after the first paint (CompleteStartup)
    // 31. what the modules ask
    MM_GetCurrentSessionName = [this] { return GetCurrentSessionName(); };
    MM_GetCurrentSessionForm = [this] { return GetCurrentSessionForm(); };
    MM_GetCurrentSessionSchemas = [this] { return GetCurrentSessionSchemas(); };
    MM_GetCurrentDBNavSelectedObject = [this] { return GetCurrentDBNavSelectedObject(); };
    MM_GetCurrentDBNavSelectedList = [this] { return GetCurrentDBNavSelectedList(); };
    MM_AddMDIChild = [this](QWidget* window) { return AddMDIChild(window); };
    // 32. the code and SQL catalogs: after the first paint
    // 33. code completion
    aEditPopup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    // 34.-13.: after the first paint
    UpdateConnectionActions(false);
}

void TfrmMain::CompleteStartup() {
    if (m_startupCompleted) return;
    m_startupCompleted = true;
    // 30. the tool modules
    MM_InitializeApplicationData(mmMenu, ilImages.get(), alMain.get());
    MM_LoadModules();
    // 32. the code and SQL catalogs
    CatalogManager();
    // 34. the language texts (errors ignored), the modules' items among them
    tvLanguageFactory->SetLanguages({QStringLiteral("EN=eng.lng")});
    tvLanguageFactory->SetCurrentLanguage(QStringLiteral("EN"));
    tvLanguageFactory->SetDefaultLanguage(QStringLiteral("EN"));
    InstallFormTranslator();
    try {
        tvFormLanguage->Execute();
    } catch (...) {
    }
    // 12. the server output pane, hidden (made once the language texts are set, as its frame
    // applies them when it is made)
    ShowServerOutputPane(false);
    // 13. the Open Windows pane, hidden
    CreateOpenWindowsPaneStep();
    // the modules' commands too
    UpdateConnectionActions(false);
}

void TfrmMain::ReadVersionMarker() {
    KRegistry reg(Settings->RegistryStore());
    if (!OpenRootKey(reg, KLR_VERSION_KEY)) return;
    const QString marker = reg.GetDataType(QStringLiteral("Version")) == KRegDataType::String
                               ? reg.ReadString(QStringLiteral("Version"))
                               : QString();
    // A start of the same version writes nothing (the registry's file is not written again)
    if (marker == KLR_VERSION_MARKER) return;
    if (!marker.isEmpty()) {
        CATALOG_UpgradeFromBelow25();
        FirstRunAfterUpgrade = true;
    } else {
        // A first run: the editor colours reset; the help opens only when the user asks for it
        // (a desktop without a web browser would complain at the start otherwise)
        Settings->ReadSettings();
        auto colour = [this](const char* name, int value) { Settings->SettingByName(QLatin1String(name)).SetAsInteger(value); };
        colour("EditorGutterColor", KLRColor::clBtnFace);
        colour("EditorSelColor", KLRColor::clWhite);
        colour("EditorSelBColor", KLRColor::clNavy);
        colour("EditorBColor", KLRColor::clWindow);
        colour("EditorPlainTextColor", KLRColor::clBlack);
        Settings->WriteSettings();
    }
    reg.WriteString(QStringLiteral("Version"), KLR_VERSION_MARKER);
    reg.CloseKey();
    reg.Flush();
}

void TfrmMain::LoadToolbarPositions() {
    KRegistry reg(Settings->RegistryStore());
    if (!reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + QLatin1Char('\\') + KLR_TOOLBARS_KEY)) return;
    if (reg.GetDataType(KLR_TOOLBARS_VALUE) != KRegDataType::Binary) return;
    // A value that is no saved state leaves the toolbars where they are
    restoreState(reg.ReadBinaryData(KLR_TOOLBARS_VALUE));
}

void TfrmMain::SaveToolbarPositions() {
    KRegistry reg(Settings->RegistryStore());
    if (!OpenRootKey(reg, KLR_TOOLBARS_KEY)) return;
    reg.WriteBinaryData(KLR_TOOLBARS_VALUE, saveState());
    reg.CloseKey();
    reg.Flush();
}

QByteArray TfrmMain::ToolbarState() const {
    KRegistry reg(Settings->RegistryStore());
    if (!reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + QLatin1Char('\\') + KLR_TOOLBARS_KEY)) return QByteArray();
    return reg.GetDataType(KLR_TOOLBARS_VALUE) == KRegDataType::Binary ? reg.ReadBinaryData(KLR_TOOLBARS_VALUE) : QByteArray();
}

void TfrmMain::ApplyBackground() {
    // 25. the tiler: any error leaves it off
    try {
        const QString path = KLR_ResourcePath(QStringLiteral("KLR_TILERBITMAP"));
        mdiArea->SetTilerPicture(path.isEmpty() ? QPixmap() : QPixmap(path));
        m_tilerActive = MainSettingBool(*Settings, "ShowZNRLogo") && !mdiArea->TilerPicture().isNull();
        mdiArea->SetTilerActive(m_tilerActive);
        KLR_ApplyMainTiler(this, mdiArea->TilerPicture(), m_tilerActive);
    } catch (...) {
        m_tilerActive = false;
    }
    // 26. the window colour: a name or "$00BBGGRR"; anything else is the table's default
    TSetting& colour = Settings->SettingByName(QStringLiteral("MainBackgroundColor"));
    mdiArea->SetBackgroundColor(KLR_ColorTextToQColor(colour.GetAsString(), colour.DefaultValue()));
}

void TfrmMain::EnableClipboardWatcher(bool enabled) { KLR_EnableClipboardWatcher(enabled); }

void TfrmMain::LoadExternalTools() { KLR_LoadExternalTools(); }

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_firstActivation || m_awaitingFirstPaint) return;
    // The first activation (the registrations and the Enterprise Manager, the external tools)
    // waits until the window is on the screen: its menu bar's first paint comes with the
    // window's, and the activation runs once that frame is out. A window that is not painted
    // soon (hidden at once, say) is activated all the same.
    m_awaitingFirstPaint = true;
    menuBar()->installEventFilter(this);
    QTimer::singleShot(kFirstPaintWaitMs, this, [this] { ActivateAfterFirstPaint(); });
}

void TfrmMain::ActivateAfterFirstPaint() {
    if (!m_awaitingFirstPaint) return;
    m_awaitingFirstPaint = false;
    menuBar()->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmMain::FormActivate() {
    if (!m_firstActivation) return;
    m_firstActivation = false;
    // 0. what waited for the first paint
    CompleteStartup();
    // 1. the external tools
    LoadExternalTools();
    // 2. the window state
    switch (MainSettingInt(*Settings, "PositionWindowState")) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default: break;
    }
    // 3. the registrations and the Enterprise Manager
    ScreenWaitCursor();
    try {
        m_serverProjectManager = std::make_unique<TServerProjectManager>(Settings->RegistryStore());
        aFileEM->trigger();
    } catch (...) {
        ScreenNormalCursor();
        throw;
    }
    ScreenNormalCursor();
    // 4. the Open Windows pane
    if (MainSettingBool(*Settings, "OpenWindowsAutostart")) {
        aWindowOpenWindows->trigger();
        ProcessMessages();
        raise();
        activateWindow();
    }
    emit FirstActivationDone();
}

void TfrmMain::ProcessMessages() { KLR_ProcessMessages(); }

void TfrmMain::WaitForJobQueue() {
    while (!JobQueue()->Idle()) {
        QThread::msleep(10);
        ProcessMessages();
    }
}

bool TfrmMain::MDIChildrenCloseQuery() {
    QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = subs.size() - 1; i >= 0; --i) {
        QWidget* w = subs[i]->widget();
        if (auto* editor = qobject_cast<TfrmIBSEditorForm*>(w)) {
            if (!editor->CloseQuery()) return false;
        } else if (auto* navigator = qobject_cast<TfrmNavigator*>(w)) {
            if (!navigator->CloseQuery()) return false;
        }
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Refused unless every step went through; an exception leaves the window open
    event->ignore();
    if (m_closing) return;
    if (!MDIChildrenCloseQuery()) return;
    if (FormClose()) {
        event->accept();
        QCoreApplication::quit();
    }
}

bool TfrmMain::FormClose() {
    // 1. a close request while closing does nothing
    if (m_closing) return false;
    // 2. the wait window
    TfrmWaitAMoment::ShowForm(QString(), tr("Please wait while closing down..."));
    m_closing = true;
    // 15. in every case: the wait window goes and both flags are cleared
    struct TFinally {
        TfrmMain* w;
        ~TFinally() {
            w->m_shuttingDown = false;
            TfrmWaitAMoment::HideForm();
            w->m_closing = false;
        }
    } finallyStep{this};

    // 3. the BLOB editor
    if (frmEditBLOB) frmEditBLOB->close();
    // 4. the job queue's tasks
    WaitForJobQueue();
    // 5. the panes
    if (frmOpenWindows && frmOpenWindows->IsShown()) aWindowOpenWindows->trigger();
    if (frmDescribe && frmDescribe->IsShown()) aToolsDescribe->trigger();
    // 6. the navigators, last first
    m_shuttingDown = true;
    const QList<QPointer<TfrmNavigator>> navigators = m_navigators;
    for (int i = navigators.size() - 1; i >= 0; --i)
        if (navigators[i]) navigators[i]->CloseNavigator();
    ProcessMessages();
    // 7. one refused
    for (const QPointer<TfrmNavigator>& n : m_navigators)
        if (n) return false;
    // 8. the Describe Companion and the SQL trace
    FreeDescribePane();
    delete frmSQLTrace.data();
    // 9. the window's bounds and the settings
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    if (state == 0) {
        Settings->SettingByName(QStringLiteral("PositionHeight")).SetAsInteger(height());
        Settings->SettingByName(QStringLiteral("PositionWidth")).SetAsInteger(width());
        Settings->SettingByName(QStringLiteral("PositionTop")).SetAsInteger(y());
        Settings->SettingByName(QStringLiteral("PositionLeft")).SetAsInteger(x());
    }
    Settings->SettingByName(QStringLiteral("PositionWindowState")).SetAsInteger(state);
    Settings->SettingByName(QStringLiteral("OWDockLeftWidth")).SetAsInteger(dockLeft->VisibleClientCount() > 0 ? dockLeft->CurrentSize() : 0);
    Settings->WriteSettings();
    // 10. the toolbars
    SaveToolbarPositions();
    ProcessMessages();
    // 11. the other MDI children close; the navigators among them are counted
    int navigatorChildren = 0;
    QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = subs.size() - 1; i >= 0; --i) {
        if (qobject_cast<TfrmNavigator*>(subs[i]->widget())) ++navigatorChildren;
        else subs[i]->close();
    }
    // 12. statements a cancel left to end on their own, the job queue once more, then it goes
    TSQLThread::WaitForAll();
    WaitForJobQueue();
    ProcessMessages();
    JobQueueDestroy();
    ProcessMessages();
    // 13. a navigator child left refuses the close
    m_shuttingDown = false;
    if (navigatorChildren > 0) return false;
    // 14. the close goes through
    FreeOpenWindowsPane();
    if (frmEnterpriseManager) {
        while (ServerProjectManager() && ServerProjectManager()->IsLoading()) {
            ProcessMessages();
            QThread::msleep(1);
        }
        SaveEnterpriseManagerState();
        frmEnterpriseManager->close();
        ProcessMessages();
    }
    m_navigators.clear();
    m_serverProjectManager.reset();
    MM_UnloadModules();
    return true;
}

void TfrmMain::ShowServerOutputPane(bool visible) {
    // Made at start-up, hidden until its window shows it
    TfrmServerOutputFrame::Instance();
    KLR_ShowServerOutputWindow(visible);
    aToolsServerOutput->setChecked(visible);
}

void TfrmMain::FreeOpenWindowsPane() {
    delete frmOpenWindows.data();
    delete toolOpenWindows.data();
}
void TfrmMain::FreeDescribePane() {
    delete frmDescribe.data();
    delete toolDescribe.data();
}

// ---- panes ----------------------------------------------------------------------------------

TfrmDockableTool* TfrmMain::NewPaneTool(const QString& caption, QAction* action, bool refuseClose) {
    auto* tool = KLR_CreateForm<TfrmDockableTool>(this);
    tool->setWindowTitle(caption);
    QDockWidget* dock = tool->DockWidget();
    dock->setObjectName(QString(caption).remove(QLatin1Char(' ')) + QStringLiteral("Dock"));
    dock->setProperty("klrPaneAction", QVariant::fromValue(action));
    dock->setProperty("klrPaneRefusesClose", refuseClose);
    dock->installEventFilter(this);
    return tool;
}

TfrmDockableTool* TfrmMain::GetOpenWindowsTool() {
    if (!toolOpenWindows) toolOpenWindows = NewPaneTool(tr("Open Windows"), aWindowOpenWindows, true);
    return toolOpenWindows;
}

void TfrmMain::CreateOpenWindowsPaneStep() {
    // Made at start-up and kept hidden
    if (!CreateOpenWindowsPane || frmOpenWindows) return;
    frmOpenWindows = CreateOpenWindowsPane(this);
    if (!frmOpenWindows) return;
    GetOpenWindowsTool()->SetPane(frmOpenWindows);
    frmOpenWindows->HideFrame();
    aWindowOpenWindows->setChecked(false);
}

QWidget* TfrmMain::ShowBLOBEditor() {
    if (!frmEditBLOB && CreateEditBLOBWindow) {
        frmEditBLOB = CreateEditBLOBWindow(this);
        if (frmEditBLOB) AddMDIChild(frmEditBLOB);
    }
    if (frmEditBLOB) ActivateOpenWindow(frmEditBLOB);
    return frmEditBLOB;
}

void TfrmMain::TogglePane(TPaneSlot& slot) {
    DockHandler(this)->BeginUpdate();
    struct TUnlock {
        ~TUnlock() { DockHandler()->EndUpdate(); }
    } unlock;
    QPointer<TDockableFrame>& pane = *slot.Pane;
    if (pane) {
        if (!pane->parentWidget() && *slot.Tool) (*slot.Tool)->SetPane(pane);
        if (pane->IsShown()) {
            if (slot.DockedToSetting)
                Settings->SettingByName(QLatin1String(slot.DockedToSetting)).SetAsString(HostDockPanelName(pane->Tool()));
            pane->HideFrame();
        } else {
            pane->ShowFrame();
            if (slot.DockedToSetting && pane->Tool())
                DockToolToPanel(pane->Tool(), Settings->SettingByName(QLatin1String(slot.DockedToSetting)).GetAsString());
        }
    } else if (*slot.Creator) {
        const bool describe = &slot == m_describeSlot.get();
        if (describe) ScreenWaitCursor();
        try {
            pane = (*slot.Creator)(this);
        } catch (...) {
            if (describe) ScreenNormalCursor();
            slot.Action->setChecked(false);
            throw;
        }
        if (describe) ScreenNormalCursor();
        if (pane) {
            TfrmDockableTool* tool = &slot == m_openWindowsSlot.get() ? GetOpenWindowsTool()
                                                                      : NewPaneTool(slot.Caption, slot.Action, slot.RefuseClose);
            *slot.Tool = tool;
            tool->SetPane(pane);
            pane->ShowFrame();
            if (slot.DockedSetting && MainSettingBool(*Settings, slot.DockedSetting)) {
                // Right panel, at the top
                QDockWidget* dock = tool->DockWidget();
                QList<QDockWidget*> others = dockRight->VisibleDockClients();
                others.removeAll(dock);
                dock->setFloating(false);
                addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
                if (!others.isEmpty()) splitDockWidget(dock, others.first(), Qt::Vertical);
                dock->show();
                dockRight->SetSize(dockRight->RememberedSize());
            }
        }
    }
    slot.Action->setChecked(pane && pane->IsShown());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_awaitingFirstPaint && watched == menuBar()) ActivateAfterFirstPaint();
    if (event->type() == QEvent::Close) {
        if (auto* action = watched->property("klrPaneAction").value<QAction*>()) {
            // The close button of a pane's tool window runs its toggle
            action->trigger();
            if (watched->property("klrPaneRefusesClose").toBool()) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ApplicationHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::ApplicationHint(const QString& hint) {
    StatusBar->SetPanelText(4, hint.startsWith(QLatin1String("//MULTI"), Qt::CaseInsensitive) ? QString() : hint);
    StatusBar->update();
}

// ---- navigators and the current session --------------------------------------------------------

void TfrmMain::NavigatorInserted(TfrmNavigator* navigator) {
    for (const QPointer<TfrmNavigator>& n : m_navigators)
        if (n == navigator) return;
    m_navigators.append(navigator);
    // The status bar follows View, Statusbars once the navigator's window is built
    if (!miViewStatusbars->isChecked())
        QTimer::singleShot(0, navigator, [navigator] {
            if (frmMain) navigator->ShowStatusBar(frmMain->miViewStatusbars->isChecked());
        });
}

void TfrmMain::NavigatorRemoved(TfrmNavigator* navigator) {
    m_navigators.removeIf([navigator](const QPointer<TfrmNavigator>& n) { return !n || n == navigator; });
}

QWidget* TfrmMain::AddMDIChild(QWidget* window) { return window ? mdiArea->AddWindow(window) : nullptr; }

TfrmNavigator* TfrmMain::ItemNavigator(int index) const {
    if (index < 0 || index >= cbActiveSession->count()) return nullptr;
    QObject* object = cbActiveSession->itemData(index).value<QObject*>();
    // Only a navigator that still exists (an item can outlive its window for a moment)
    for (const QPointer<TfrmNavigator>& n : m_sessionNavigators)
        if (n && static_cast<QObject*>(n.data()) == object) return n.data();
    return nullptr;
}

TfrmNavigator* TfrmMain::GetActiveNavigator() const { return ItemNavigator(cbActiveSession->currentIndex()); }

QList<TfrmNavigator*> TfrmMain::SessionNavigators() const {
    QList<TfrmNavigator*> navigators;
    for (int i = 0; i < cbActiveSession->count(); ++i)
        if (TfrmNavigator* n = ItemNavigator(i)) navigators << n;
    return navigators;
}

void TfrmMain::AddActiveSession(TfrmNavigator* navigator, const QString& sessionName) {
    QIcon icon;
    if (navigator) {
        m_sessionNavigators.removeIf([](const QPointer<TfrmNavigator>& n) { return !n; });
        m_sessionNavigators.append(navigator);
        if (TKLR_Connection* c = navigator->GetConnection()) {
            try {
                icon = ilImages->Icon(GetServertypeImage(KLR_ConnectionTypeToSchemaType(c->GetConnectionType())));
            } catch (...) {
                // a connection type without a server image draws none
            }
        }
    }
    if (navigator)
        if (TKLR_Connection* c = navigator->GetConnection(); c && c->GetSession())
            TfrmServerOutputFrame::Instance()->AddSessionTab(c->GetSession());
    cbActiveSession->addItem(icon, sessionName, QVariant::fromValue<QObject*>(navigator));
    cbActiveSession->setCurrentIndex(cbActiveSession->count() - 1);
    if (navigator) UpdateConnectionActions(true);
}

void TfrmMain::RemoveActiveSession(TfrmNavigator* navigator) {
    const int index = cbActiveSession->findData(QVariant::fromValue<QObject*>(navigator));
    // 1. while shutting down only the item goes
    if (m_shuttingDown) {
        if (index >= 0) cbActiveSession->removeItem(index);
        return;
    }
    // 2. another session becomes the current one
    if (index >= 0) cbActiveSession->removeItem(index);
    m_sessionNavigators.removeIf([navigator](const QPointer<TfrmNavigator>& n) { return !n || n == navigator; });
    const QPointer<TfrmMain> self(this);
    ProcessMessages();
    if (!self) return;
    // Windows freed meanwhile lose their items (their pointers are not followed)
    for (int i = cbActiveSession->count() - 1; i >= 0; --i)
        if (!ItemNavigator(i) && cbActiveSession->itemData(i).value<QObject*>()) cbActiveSession->removeItem(i);
    cbActiveSession->setCurrentIndex(cbActiveSession->count() > 0 ? 0 : -1);
    cbActiveSessionChange(true);
    // 3. none left: no current connection or schema
    if (cbActiveSession->count() == 0) {
        cbActiveSession->clear();
        KLR_SetCurrentConnection(nullptr);
        KLR_SetCurrentSchema(nullptr);
    }
    // 4.
    UpdateConnectionActions(GetActiveNavigator() != nullptr);
}

void TfrmMain::ActiveSessionActivated(int) { cbActiveSessionChange(true); }

void TfrmMain::cbActiveSessionChange(bool bySender) {
    TfrmNavigator* navigator = GetActiveNavigator();
    if (!navigator) {
        SetActiveConnection(nullptr, nullptr);
        return;
    }
    const QPointer<TfrmNavigator> guard(navigator);
    SetActiveConnection(navigator->GetConnection(), nullptr);
    if (!bySender || !guard) return;
    QWidget* holder = KLR_ContainerOf(navigator);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(holder)) {
        mdiArea->BringToFront(sub);
    } else {
        navigator->show();
    }
    for (TDockPanel* panel : {dockLeft, dockRight, dockBottom}) ShowDockedForm(panel, navigator);
}

void TfrmMain::SetActiveConnection(TKLR_Connection* connection, IKLR_Schema* schema) {
    // 1.
    if (!connection || !connection->GetSession()) return;
    if (TfrmServerOutputFrame* output = TfrmServerOutputFrame::Existing()) output->ShowSession(connection->GetSession());
    // 2. the session's first connection picks the item (a clone finds its session's navigator)
    TKLR_Connection* sessionConnection = connection->GetSession()->GetConnection(0);
    for (int i = 0; i < cbActiveSession->count(); ++i) {
        TfrmNavigator* n = ItemNavigator(i);
        if (n && !n->ClosingByMainWindow() && n->GetConnection() == sessionConnection && cbActiveSession->currentIndex() != i) {
            cbActiveSession->setCurrentIndex(i);
            cbActiveSessionChange(false);
        }
    }
    TfrmNavigator* active = GetActiveNavigator();
    // 4.
    if (!active) {
        KLR_SetCurrentConnection(nullptr);
        KLR_SetCurrentSchema(nullptr);
        return;
    }
    // 3.
    TKLR_Connection* current = active->GetConnection();
    if (current && current->GetSession()) current = current->GetSession()->GetConnection(0);
    KLR_SetCurrentConnection(current);
    IKLR_Schema* currentSchema = KLR_GetCurrentSchema();
    bool keep = false;
    if (currentSchema && (!schema || schema == currentSchema)) {
        if (TKLR_InterfaceList* list = active->GetSchemaList()) keep = list->IIndexOf(currentSchema) >= 0;
    }
    if (!keep) KLR_SetCurrentSchema(schema ? schema : active->GetDefaultSchema());
    UpdateConnectionActions(true);
}

void TfrmMain::UpdateConnectionActions(bool active) {
    TfrmNavigator* navigator = GetActiveNavigator();
    IKLR_SchemaOptions* options = active && navigator ? navigator->GetSchemaOptions() : nullptr;
    auto supported = [&](TKLR_ObjectType type) { return options && options->SupportsObjectType(type); };
    const std::pair<QAction*, TKLR_ObjectType> byType[] = {
        {aEditorsTable, otTable},          {aEditorsTrigger, otTrigger},
        {aEditorsGenerator, otSequence},   {aEditorsIndex, otIndex},
        {aEditorsException, otException}, {aEditorsProcedure, otStoredProcedure},
        {aEditorsFunction, otStoredFunction}, {aEditorsModule, otStoredModule},
        {aEditorsDomain, otDomain},        {aEditorsView, otView},
        {aEditorsConstraint, otConstraint}, {aEditorsRole, otRole},
        {aEditorsUDF, otExternalFunction}, {aEditorsRule, otRule},
        {aEditorsDefault, otDefault},      {aEditorsAlias, otAlias},
        {aEditorsLibrary, otLibrary},      {aEditorsJavaSource, otJavaSource},
        {aEditorsDBUser, otUser},          {aEditorsGroup, otGroup},
    };
    for (const auto& [action, type] : byType) action->setEnabled(supported(type));
    // The database's own object kinds
    IKLR_Database* database = nullptr;
    if (active && navigator)
        if (IKLR_DatabaseSession* session = navigator->GetDatabaseSession()) database = session->GetDatabase();
    aEditorsDatabaseTrigger->setEnabled(database && database->SupportsObjectType(otDatabaseTrigger));
    aEditorsDatabaseAssembly->setEnabled(database && database->SupportsObjectType(otDatabaseDotNetAssembly));
    aEditorsDatabaseSchema->setEnabled(database && database->SupportsObjectType(otDatabaseSchema));
    for (QAction* a : {aSearchSearchDB, aToolsPrint, aToolsExportData, aToolsExportMultiple, aToolsImportData,
                       aToolsExtractDDL, aToolsRecord})
        a->setEnabled(active);
    aToolsGrantManager->setEnabled(active && options && options->SupportsGeneralFeature(feSQLGrants));
    TKLR_Connection* connection = navigator ? navigator->GetConnection() : nullptr;
    const TKLR_ConnectionType type = connection ? connection->GetConnectionType() : TKLR_ConnectionType(0);
    aWizAutoIncrementWizard->setEnabled(active && connection && (type == ctInterBase || type == ctFirebird));
    MM_EnableConnectionModules(active);
}

// ---- editor windows ----------------------------------------------------------------------------

QToolButton* TfrmMain::NewEditorButton(const char* name, QAction* action) {
    auto* button = new QToolButton(tbEditors);
    button->setObjectName(QLatin1String(name));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setDefaultAction(action);
    auto* menu = new QMenu(button);
    menu->addAction(action);
    button->setMenu(menu);
    tbEditors->addWidget(button);
    return button;
}

QList<QToolButton*> TfrmMain::EditorButtonsForKind(int kind) const {
    switch (kind & 0x7F) {
    case 1:
    case 2: return {btnSQL, btnScript};
    case 3: return {btnTable};
    case 4: return {btnView};
    case 5: return {btnTrigger};
    case 6: return {btnExternalFunction};
    case 7: return {btnConstraint};
    case 8: return {btnDomain};
    case 9: return {btnException};
    case 10: return {btnSequence};
    case 11: return {btnIndex};
    case 12: return {btnStoredProcedure};
    case 13: return {btnRole};
    case 14: return {btnStoredFunction};
    case 20: return {btnStoredModule};
    default: return {};
    }
}

namespace {
// The items of a button's list that belong to an editor; the first (the button's own action)
// is never one of them
QList<QAction*> EditorItems(QToolButton* button, QObject* editor) {
    QList<QAction*> items;
    const QList<QAction*> all = button->menu()->actions();
    for (int i = 1; i < all.size(); ++i)
        if (all[i]->data().value<QObject*>() == editor) items << all[i];
    return items;
}
}  // namespace

void TfrmMain::AddEditorForm(TfrmIBSEditorForm* editor) {
    DebugLog(QStringLiteral("TfrmMain.AddEditorForm: ") + QLatin1String(editor->metaObject()->className()));
    const int kind = editor->GetEditorKind() & 0x7F;
    if (kind == 0) return;
    m_editorKinds.insert(editor, kind);
    const QString caption = GetActiveNavigator() ? GetActiveNavigator()->GetSessionIdentifier() : QStringLiteral("[none]");
    const QPointer<TfrmIBSEditorForm> target(editor);
    for (QToolButton* button : EditorButtonsForKind(kind)) {
        QAction* item = button->menu()->addAction(caption);
        item->setData(QVariant::fromValue<QObject*>(editor));
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target) return;
            QWidget* holder = KLR_ContainerOf(target);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(holder)) mdiArea->setActiveSubWindow(sub);
            holder->show();
            holder->raise();
        });
    }
    // A window freed without deregistering loses its items all the same
    QObject::disconnect(m_editorWatches.take(editor));
    m_editorWatches.insert(editor, connect(editor, &QObject::destroyed, this, [this](QObject* gone) {
        m_editorWatches.remove(gone);
        const int k = m_editorKinds.take(gone);
        for (QToolButton* button : EditorButtonsForKind(k)) qDeleteAll(EditorItems(button, gone));
    }));
    miOpenAnotherEditor->setEnabled(true);
    DebugLog(QStringLiteral("TfrmMain.AddEditorForm finished"));
}

void TfrmMain::RemoveEditorForm(TfrmIBSEditorForm* editor) {
    DebugLog(QStringLiteral("TfrmMain.RemoveEditorForm: ") + QLatin1String(editor->metaObject()->className()));
    // The kind it registered with (a window that deregisters from its destructor answers no
    // kind of its own any more)
    const int kind = m_editorKinds.take(editor);
    if (kind == 0) return;
    for (QToolButton* button : EditorButtonsForKind(kind)) qDeleteAll(EditorItems(button, editor));
    DebugLog(QStringLiteral("TfrmMain.RemoveEditorForm: counting EditorForms in MDIChildren"));
    int others = 0;
    // The editor may be going with its sub-window, which is then no longer whole: only its
    // children are looked at, never its sub-window's own members
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        for (QObject* child : static_cast<QObject*>(sub)->children())
            if (child != editor && qobject_cast<TfrmIBSEditorForm*>(child)) ++others;
    miOpenAnotherEditor->setEnabled(others > 0);
    DebugLog(QStringLiteral("TfrmMain.RemoveEditorForm finished"));
}

void TfrmMain::UpdateEditorFormCaption(TfrmIBSEditorForm* editor) {
    const int kind = editor->GetEditorKind() & 0x7F;
    if (kind == 0) return;
    QString caption = editor->windowTitle();
    const int colon = caption.indexOf(QLatin1String(": "));
    if (colon >= 0) caption = caption.mid(colon + 2);
    caption = caption.trimmed();
    for (QToolButton* button : EditorButtonsForKind(kind))
        for (QAction* item : EditorItems(button, editor)) item->setText(caption);
}

void TfrmMain::ShowServerOutput() {
    if (!aToolsServerOutput->isChecked()) aToolsServerOutput->trigger();
}

TDockPanel* TfrmMain::FindHostDockPanel(QWidget* window) const { return DockHandler()->FindHostDockPanel(window); }

QString TfrmMain::HostDockPanelName(QWidget* window) const {
    TDockPanel* panel = window ? FindHostDockPanel(window) : nullptr;
    return panel ? panel->objectName() : QStringLiteral("EMPTY");
}

void TfrmMain::DockToolToPanel(QWidget* tool, const QString& panelName) {
    if (!tool || panelName == QLatin1String("EMPTY")) return;
    TDockPanel* panel = DockHandler()->PanelByName(panelName);
    if (!panel || FindHostDockPanel(tool) == panel) return;
    QDockWidget* dock = DockHandler()->DockWidgetFor(tool);
    const QList<QDockWidget*> others = panel->VisibleDockClients();
    dock->setFloating(false);
    addDockWidget(panel->Area(), dock, panel->Orientation() == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
    // Below (or beside, in the bottom panel) what the panel holds
    if (!others.isEmpty() && !others.contains(dock))
        splitDockWidget(others.last(), dock, panel->Area() == Qt::BottomDockWidgetArea ? Qt::Horizontal : Qt::Vertical);
    dock->show();
    tool->show();
}

TfrmNavigator* TfrmMain::FindNavigatorByConnection(TKLR_Connection* connection) const {
    if (!connection) return nullptr;
    if (connection->GetIsClone())
        if (TKLR_Session* session = connection->GetSession(); session && session->GetConnectionCount() > 0)
            connection = session->GetConnection(0);
    for (int i = 0; i < cbActiveSession->count(); ++i)
        if (TfrmNavigator* n = ItemNavigator(i); n && n->GetConnection() == connection) return n;
    return nullptr;
}

void TfrmMain::ActivateOpenWindow(QWidget* window) {
    if (m_activatingOpenWindow || !window) return;
    const QScopedValueRollback<bool> activating(m_activatingOpenWindow, true);
    if (auto* navigator = qobject_cast<TfrmNavigator*>(window); navigator && FindHostDockPanel(navigator)) {
        for (TDockPanel* panel : {dockLeft, dockRight, dockBottom}) ShowDockedForm(panel, navigator);
        return;
    }
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
        if (sub->widget() != window) continue;
        if (sub->isMinimized()) sub->showNormal();
        mdiArea->setActiveSubWindow(sub);
        sub->raise();
        window->setFocus();
        return;
    }
}

QString TfrmMain::GetCurrentSessionName() const {
    TfrmNavigator* n = GetActiveNavigator();
    return n ? n->GetSessionIdentifier() : QStringLiteral("<none>");
}

QWidget* TfrmMain::GetCurrentSessionForm() const { return GetActiveNavigator(); }

TKLR_InterfaceList* TfrmMain::GetCurrentSessionSchemas() const {
    TfrmNavigator* n = GetActiveNavigator();
    return n ? n->GetSchemaList() : nullptr;
}

IKLR_BaseInterface* TfrmMain::GetCurrentDBNavSelectedObject() const {
    TfrmNavigator* n = GetActiveNavigator();
    return n ? n->GetSelectedObject() : nullptr;
}

TKLR_InterfaceList* TfrmMain::GetCurrentDBNavSelectedList() const {
    TfrmNavigator* n = GetActiveNavigator();
    return n ? n->GetSelectedList() : nullptr;
}

TfrmEditSQL* TfrmMain::GetCurrentSQLEditor() {
    if (TfrmNavigator* n = GetActiveNavigator()) {
        TfrmEditSQL* editor = n->GetSQLEditor();
        if (editor) {
            KLR_ContainerOf(editor)->raise();
            editor->activateWindow();
        }
        return editor;
    }
    return KLR_ShowSQLEditor(KLR_SQLEditorRequest(TSQLEditorOpening::Script, this, nullptr));
}

KStringList* TfrmMain::GetScriptStrings() {
    TfrmEditSQL* editor = GetCurrentSQLEditor();
    return editor ? editor->ScriptLines() : nullptr;
}

KStringList* TfrmMain::GetScriptStringsForServerType(TKLR_SchemaType schemaType) {
    TSQLEditorRequest request = KLR_SQLEditorRequest(TSQLEditorOpening::Script, this, nullptr);
    request.ServerType = schemaType;
    TfrmEditSQL* editor = KLR_ShowSQLEditor(request);
    return editor ? editor->ScriptLines() : nullptr;
}

// ---- after the window ----------------------------------------------------------------------

void FormDestroy() {
    SQLInsight().Clear();
    KLR_UnloadGUIFactory();
    KLR_UnloadSchemaFactory();
}
