/*
 * Runs the navigator window of one database connection, from a connected TKLR_Connection to the
 * release of what hangs on it. Create takes the connection over, the constructor builds actions
 * and widgets, and InitializeSession makes the database session, registers the listeners and fills
 * the tree. A close passes FormCloseQuery and then FormClose, which closes the owned windows
 * first; the destructor detaches the tree, deletes the windows left and calls ReleaseAll. Flags
 * such as m_counted, m_listedInPane and m_recorderCreated record how far the set-up came, so that
 * a half-built window takes back just what it did. Tree, menus, description and commands are
 * worked by helper objects, and further tools are reached through ToolSlots.
 */
#include "fDatabaseNavigator.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include "uKLR_DBObjects.h"
#include "uNavTreeView.h"
#include "uGeneralGUI.h"
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fEditSQL.h"
#include "fIBSEditorForm.h"
#include "uShellServices.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uDCPropStore.h"
#include "uDSAMessage.h"
#include "uImageConst.h"
#include "uKLR_ColorNames.h"
#include "uKLR_DB.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Session.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uRecorder.h"

namespace {

// The unit name handed to the KLR_ASSERT calls below.
constexpr const char* kDatabaseNavigatorUnit = "fNavigator";

// A setting of the main window's store by name; the default when there is no store or no such
// setting
QString DatabaseNavigatorNavSetting(const char* name, const QString& fallback) {
    if (!ShellServices().Settings) return fallback;
    // Whatever the store raises counts as a missing setting, so reading an option cannot stop the
    // window from opening.
    try {
        return ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString();
    } catch (...) {
        return fallback;
    }
}

// Reads a switch: "1" or "true" in any letter case is on, any other stored text is off. The
// fallback stands in just for a setting that cannot be read, so a stored "yes" is off even where
// the fallback is true.
bool NavSettingOn(const char* name, bool fallback) {
    const QString v = DatabaseNavigatorNavSetting(name, fallback ? QStringLiteral("1") : QStringLiteral("0")).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The hourglass for a scope

// The wait window for a scope: hidden on every path
struct TWaitWindowScope {
    TWaitWindowScope(const QString& text, bool progress = false, int maximum = 0) {
        TfrmWaitAMoment::ShowForm(QString(), text, progress, maximum);
    }
    ~TWaitWindowScope() { TfrmWaitAMoment::HideForm(); }
};

// The owner is the action's parent and deletes it. The object name is the key for finding the
// action by name, so it is kept apart from the displayed text.
QAction* DatabaseNavigatorNewAction(QObject* owner, const char* name, const QString& text) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    return a;
}

}  // namespace

// ---- the tasks ------------------------------------------------------------------------------

TDisconnectAndFreeConnectionTask::TDisconnectAndFreeConnectionTask(TKLR_Connection* connection)
    : m_connection(connection), m_session(connection ? connection->GetSession() : nullptr) {}

// After SyncAfterExecute both pointers are null and these deletes do nothing, so the two objects
// are freed once whichever way the task ends.
TDisconnectAndFreeConnectionTask::~TDisconnectAndFreeConnectionTask() {
    // A queue freed before the task ran (the program's end) frees the objects all the same
    delete m_connection;
    delete m_session;
}

// Disconnects without freeing anything; the deletes wait for SyncAfterExecute or, if that does not
// run, for the destructor.
void TDisconnectAndFreeConnectionTask::Execute() {
    TJobTask::Execute();
    try {
        if (m_connection) m_connection->Disconnect();
    } catch (...) {
        // the connection is freed whether or not the server still answered
    }
}

// The connection goes before the session it belongs to. Both pointers are cleared because the
// destructor deletes them as well.
void TDisconnectAndFreeConnectionTask::SyncAfterExecute() {
    delete m_connection;
    m_connection = nullptr;
    delete m_session;
    m_session = nullptr;
    TJobTask::SyncAfterExecute();
}

// Covers a task dropped from the queue before it ran; after SyncAfterExecute the pointer is null.
TFreeSessionTask::~TFreeSessionTask() { delete m_session; }

// ReleaseAll queues this task for a session that still counts connections after the navigator's
// own one was freed.
void TFreeSessionTask::SyncAfterExecute() {
    delete m_session;
    m_session = nullptr;
    TJobTask::SyncAfterExecute();
}

// ---- creation -------------------------------------------------------------------------------

const std::vector<TKLR_ObjectType>& TfrmDatabaseNavigator::PreloadOrder() {
    // PreloadObjects walks this list and takes its size, nine, as the maximum of the progress
    // display. A type added here needs a case in the switch there, or it uses up a tick and loads
    // nothing.
    static const std::vector<TKLR_ObjectType> order{otDomain,          otTable,           otConstraint,
                                                    otIndex,           otStoredProcedure, otStoredFunction,
                                                    otTrigger,         otException,       otExternalFunction};
    return order;
}

// One set of slots shared by all navigators, made on the first call so that it exists whenever a
// module fills it. The callers below test a slot first: an empty one means that the tool does
// nothing.
TfrmDatabaseNavigator::TToolSlots& TfrmDatabaseNavigator::ToolSlots() {
    static TToolSlots toolSlots;
    return toolSlots;
}

// Answers a navigator that is connected, listed and filled. Ownership of the connection passes
// from the caller to `owned`, then to the window's m_connection; the raw pointer must not be freed
// by the caller, whatever happens here.
TfrmDatabaseNavigator* TfrmDatabaseNavigator::Create(QWidget* owner, TKLR_AvailableDatabaseConnection* database,
                                                     TKLR_Connection* connection) {
    // Ours from here on: a failure before the window holds it frees it here
    std::unique_ptr<TKLR_Connection> owned(connection);
    KLR_ASSERT(database != nullptr, kDatabaseNavigatorUnit, QStringLiteral("No registered database for the navigator"));
    KLR_ASSERT(connection != nullptr, kDatabaseNavigatorUnit, QStringLiteral("No connection for the navigator"));
    KLR_ASSERT(connection->GetConnected(), kDatabaseNavigatorUnit, QStringLiteral("The navigator's connection is not connected"));
    std::unique_ptr<TfrmDatabaseNavigator> window(new TfrmDatabaseNavigator(owner, owned.release()));
    // Has to be set before InitializeSession, which counts the connection on this entry in its
    // first step and asks it for the database session.
    window->m_databaseEntry = database;
    // A failure from here on frees the half-built window, and the connection with it
    window->AfterConstruction();
    // Runs after the constructor has finished, so that a failure goes through the full destructor
    // and ReleaseAll, which undo the steps already done.
    window->InitializeSession();
    return window.release();
}

// Builds the window without touching the schemas; that is left to InitializeSession. The helper
// objects are made first, since later steps call m_tree, m_commands and m_popupMenus.
TfrmDatabaseNavigator::TfrmDatabaseNavigator(QWidget* owner, TKLR_Connection* connection) : TfrmNavigator(owner) {
    m_description = new TNavigatorDescription(*this);
    m_listFollower = new TNavigatorListFollower(*this);
    m_printing = new TNavigatorPrinting(*this);
    m_commands = new TNavigatorCommands(*this);
    m_popupMenus = new TNavigatorMenus(*this);
    m_tree = new TNavigatorTree(*this);
    // 2. the connection and its session
    m_connection.reset(connection);
    // The session is made on the connection m_connection now owns; ReleaseAll lets the two go in
    // the order connection, then session.
    m_session = std::make_unique<TKLR_Session>(connection);
    // 3. a separate transaction and a dataset on it
    m_transaction.reset(KLR_GetTransaction(connection, true));
    // The dataset works on the navigator's own transaction rather than on another one of the
    // connection, which is why ReleaseAll resets it before the transaction.
    m_dataset.reset(KLR_GetDataset(connection));
    m_dataset->SetTransaction(m_transaction.get());
    // 4. the window
    setObjectName(QStringLiteral("frmNavigator"));
    setWindowTitle(QStringLiteral("Navigator: <idle>"));
    aDisconnect = DatabaseNavigatorNewAction(this, "aDisconnect", QStringLiteral("Disconnect"));
    aRefreshFromDatabase = DatabaseNavigatorNewAction(this, "aRefreshFromDatabase", QStringLiteral("Refresh From Database"));
    aRefreshFromMemory = DatabaseNavigatorNewAction(this, "aRefreshFromMemory", QStringLiteral("Refresh From Memory"));
    aShowDescription = DatabaseNavigatorNewAction(this, "aShowDescription", QStringLiteral("Show Description"));
    aShowDescription->setCheckable(true);
    aFindObject = DatabaseNavigatorNewAction(this, "aFindObject", QStringLiteral("Find Object"));
    aDrop = DatabaseNavigatorNewAction(this, "aDrop", QStringLiteral("Drop"));
    aCopyDDL = DatabaseNavigatorNewAction(this, "aCopyDDL", QStringLiteral("Copy DDL"));
    aExtractDDL = DatabaseNavigatorNewAction(this, "aExtractDDL", QStringLiteral("Extract DDL..."));
    aExtractDDLWithOptions = DatabaseNavigatorNewAction(this, "aExtractDDLWithOptions", QStringLiteral("Extract DDL With Options..."));
    aExtractDatabaseDDL = DatabaseNavigatorNewAction(this, "aExtractDatabaseDDL", QStringLiteral("Extract Database DDL..."));
    aRecordSessionStatements =
        DatabaseNavigatorNewAction(this, "aRecordSessionStatements", QStringLiteral("Record Session Statements to File..."));
    aRecordSessionStatements->setCheckable(true);
    aShowRecordedStatements = DatabaseNavigatorNewAction(this, "aShowRecordedStatements", QStringLiteral("Show Recorded Statements"));
    aClearRecordedStatements = DatabaseNavigatorNewAction(this, "aClearRecordedStatements", QStringLiteral("Clear Recorded Statements"));
    aRecordingOptions = DatabaseNavigatorNewAction(this, "aRecordingOptions", QStringLiteral("Recording Options..."));
    aSaveDescription = DatabaseNavigatorNewAction(this, "aSaveDescription", QStringLiteral("Save Description"));
    // Enabled by the focused node (drop and the DDL actions) and by the connect-time steps
    for (QAction* a : {aRefreshFromDatabase, aRefreshFromMemory, aRecordSessionStatements, aDrop, aCopyDDL, aExtractDDLWithOptions})
        a->setEnabled(false);
    connect(aDisconnect, &QAction::triggered, this, &TfrmDatabaseNavigator::aDisconnectExecute);

    tbNavigator = new QToolBar(this);
    tbNavigator->setObjectName(QStringLiteral("tbNavigator"));
    tbNavigator->setIconSize(QSize(16, 16));
    // Pictures so the toolbar fits a docked navigator's width; the texts stay as tool tips
    tbNavigator->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Has to be applied before the two drop-down buttons are made: the extract button copies the
    // icon of aExtractDDL, and aRecordStatements that of aRecordSessionStatements.
    const std::pair<QAction*, QStyle::StandardPixmap> pictures[] = {
        {aDisconnect, QStyle::SP_DialogCloseButton},      {aRefreshFromDatabase, QStyle::SP_BrowserReload},
        {aRefreshFromMemory, QStyle::SP_ArrowDown},       {aShowDescription, QStyle::SP_FileDialogInfoView},
        {aFindObject, QStyle::SP_FileDialogContentsView}, {aDrop, QStyle::SP_TrashIcon},
        {aCopyDDL, QStyle::SP_FileIcon},                  {aExtractDDL, QStyle::SP_DialogSaveButton},
        {aRecordSessionStatements, QStyle::SP_MediaPlay}, {aSaveDescription, QStyle::SP_DialogApplyButton},
    };
    for (const auto& [action, picture] : pictures) action->setIcon(style()->standardIcon(picture));
    tbNavigator->addAction(aDisconnect);
    tbNavigator->addAction(aRefreshFromDatabase);
    tbNavigator->addAction(aRefreshFromMemory);
    tbNavigator->addSeparator();
    tbNavigator->addAction(aShowDescription);
    tbNavigator->addSeparator();
    tbNavigator->addAction(aFindObject);
    tbNavigator->addSeparator();
    tbNavigator->addAction(aDrop);
    tbNavigator->addAction(aCopyDDL);
    auto* extract = new QMenu(QStringLiteral("Extract DDL"), this);
    extract->setObjectName(QStringLiteral("miExtractDDL"));
    extract->addActions({aExtractDDL, aExtractDDLWithOptions, aExtractDatabaseDDL});
    auto* extractButton = new QToolButton(tbNavigator);
    extractButton->setObjectName(QStringLiteral("btnExtractDDL"));
    extractButton->setMenu(extract);
    // The button has no action of its own: a click opens the menu straight away.
    extractButton->setPopupMode(QToolButton::InstantPopup);
    extractButton->setText(QStringLiteral("Extract DDL"));
    extractButton->setToolTip(QStringLiteral("Extract DDL"));
    extractButton->setIcon(aExtractDDL->icon());
    tbNavigator->addWidget(extractButton);
    tbNavigator->addSeparator();
    auto* record = new QMenu(QStringLiteral("Record Session Statements"), this);
    record->setObjectName(QStringLiteral("miRecordSessionStatements"));
    // Made after the loop that disables the other actions, so it is disabled by itself below.
    // InitializeSession enables it together with aRecordSessionStatements.
    aRecordStatements = DatabaseNavigatorNewAction(this, "aRecordStatements", QStringLiteral("Record Session Statements"));
    aRecordStatements->setCheckable(true);
    aRecordStatements->setEnabled(false);
    aRecordStatements->setIcon(aRecordSessionStatements->icon());
    record->addActions({aRecordStatements, aRecordSessionStatements, aShowRecordedStatements, aClearRecordedStatements});
    record->addSeparator();
    record->addAction(aRecordingOptions);
    auto* recordButton = new QToolButton(tbNavigator);
    recordButton->setObjectName(QStringLiteral("btnRecordSessionStatements"));
    recordButton->setMenu(record);
    // Here the button has two parts: a click on it triggers the default action aRecordStatements,
    // and the arrow beside it opens the menu.
    recordButton->setPopupMode(QToolButton::MenuButtonPopup);
    recordButton->setDefaultAction(aRecordStatements);
    recordButton->setText(QStringLiteral("Record"));
    tbNavigator->addWidget(recordButton);

    // Has to run before the splitter is filled, which takes tvstDatabase as its first widget.
    m_tree->BuildTreeWidgets();
    pnlDescription = new QGroupBox(QStringLiteral(" Object Description"), this);
    pnlDescription->setObjectName(QStringLiteral("pnlDescription"));
    memDescription = new QPlainTextEdit(pnlDescription);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    btnSaveDescription = new QToolButton(pnlDescription);
    btnSaveDescription->setObjectName(QStringLiteral("btnSaveDescription"));
    btnSaveDescription->setDefaultAction(aSaveDescription);
    auto* descriptionLayout = new QHBoxLayout(pnlDescription);
    descriptionLayout->setContentsMargins(4, 4, 4, 4);
    descriptionLayout->addWidget(memDescription, 1);
    descriptionLayout->addWidget(btnSaveDescription, 0, Qt::AlignTop);
    // Starts hidden to match aShowDescription, which is checkable and starts unchecked.
    pnlDescription->hide();
    splDescription = new QSplitter(Qt::Vertical, this);
    splDescription->setObjectName(QStringLiteral("splDescription"));
    splDescription->addWidget(tvstDatabase);
    splDescription->addWidget(pnlDescription);
    // The tree takes the height gained when the window grows; the description keeps its own.
    splDescription->setStretchFactor(0, 1);
    sbNavigator = new QStatusBar(this);
    sbNavigator->setObjectName(QStringLiteral("sbNavigator"));
    sbNavigator->setSizeGripEnabled(false);
    lblStatus = new QLabel(sbNavigator);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    sbNavigator->addWidget(lblStatus, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbNavigator);
    layout->addWidget(splDescription, 1);
    layout->addWidget(sbNavigator);

    pmForm = new QMenu(this);
    pmForm->setObjectName(QStringLiteral("pmForm"));
    miDisconnect = pmForm->addAction(QStringLiteral("Disconnect"));
    miDisconnect->setObjectName(QStringLiteral("miDisconnect"));
    connect(miDisconnect, &QAction::triggered, this, &TfrmDatabaseNavigator::aDisconnectExecute);
    miDockable = pmForm->addAction(QStringLiteral("Dockable"));
    miDockable->setObjectName(QStringLiteral("miDockable"));
    miDockable->setCheckable(true);
    connect(miDockable, &QAction::triggered, this, [this] { ToggleDockable(); });
    // The check mark of miDockable is set anew on each opening, because the docking state can
    // change without this menu.
    connect(pmForm, &QMenu::aboutToShow, this, &TfrmDatabaseNavigator::pmFormPopup);
    // Without this policy Qt does not send customContextMenuRequested. The signal brings widget
    // coordinates while popup wants screen ones, hence mapToGlobal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { pmForm->popup(mapToGlobal(at)); });
    resize(260, 480);
    // The command actions come before the popup menus, and both before FormCreate, which looks up
    // pmTable and pmView to set their default items.
    m_commands->BuildCommandActions();
    m_popupMenus->BuildPopupMenus();

    // 5. the icon of the server type
    try {
        if (TImageList* images = KLR_StdImgList())
            setWindowIcon(images->Icon(GetServertypeImage(KLR_ConnectionTypeToSchemaType(connection->GetConnectionType()))));
    } catch (...) {
        // a connection type without a server picture shows none
    }
}

void TfrmDatabaseNavigator::Loaded() {
    // The remembered properties live under a key ending in the class name
    TDCPropStore* store = DCPropStore();
    const QString className = QString::fromLatin1(metaObject()->className());
    if (!store->RegistryKey().contains(objectName())) store->SetRegistryKey(store->RegistryKey() + QLatin1Char('\\') + className);
    TfrmNavigator::Loaded();
}

// Applies the stored options to widgets the constructor made. The options are read once here, so a
// change of a setting does not reach an open navigator through this method.
void TfrmDatabaseNavigator::FormCreate() {
    TfrmNavigator::FormCreate();
    // 2. the description's save button
    if (TImageList* images = KLR_StdImgList()) aSaveDescription->setIcon(images->Icon(67));
    // 3. the tree's options
    const bool autoExpand = NavSettingOn("NavAutoExpand", false);
    tvstDatabase->setProperty("AutoExpand", autoExpand);
    tvstDatabase->setMouseTracking(autoExpand);
    tvstDatabase->setAttribute(Qt::WA_Hover, autoExpand);
    if (autoExpand) {
        // Moving from node A to node B collapses A and expands B. An invalid index is skipped, as
        // when FormClose clears the current node and just the old one is collapsed. The connection
        // is to the selection model of this moment; setModel gives the view a new one, so the
        // tree's model has to be in place by now.
        connect(tvstDatabase->selectionModel(), &QItemSelectionModel::currentChanged, tvstDatabase,
                [this](const QModelIndex& now, const QModelIndex& before) {
                    if (before.isValid()) tvstDatabase->collapse(before);
                    if (now.isValid()) tvstDatabase->expand(now);
                });
    }
    tvstDatabase->setHorizontalScrollBarPolicy(NavSettingOn("NavShowHorizontalScrollbar", true) ? Qt::ScrollBarAsNeeded
                                                                                                  : Qt::ScrollBarAlwaysOff);
    // Read as the program always did; the tree scrolls a focused node into view either way
    tvstDatabase->setProperty("AutoScrollOnFocus", NavSettingOn("NavAutoScrollOnFocus", true));
    // 4. the tree's colours
    QPalette palette = tvstDatabase->palette();
    // Both colours are resolved against the tree's palette before either is changed. A colour that
    // cannot be resolved leaves its role as it was.
    const QColor background = KLR_ColorToQColor(KLR_StringToColor(DatabaseNavigatorNavSetting("NavColor1", QStringLiteral("clWindow")), 0x80000005), palette);
    const QColor text = KLR_ColorToQColor(KLR_StringToColor(DatabaseNavigatorNavSetting("NavColor2", QStringLiteral("clBlack")), 0), palette);
    if (background.isValid()) palette.setColor(QPalette::Base, background);
    if (text.isValid()) palette.setColor(QPalette::Text, text);
    tvstDatabase->setPalette(palette);
    // 5. the Open Windows pane
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) {
        // SetCaption, FormActivate and ReleaseAll turn to the pane just when m_listedInPane is
        // set. They ask for the pane again each time instead of keeping the pointer, so a pane
        // that is gone by then is passed over.
        pane->AddForm(this);
        m_listedInPane = true;
    }
    // 6. the table and view menus' default item (the menus are made with their popup menus)
    const bool browse = DatabaseNavigatorNavSetting("NavDefaultTableDblClickAction", QStringLiteral("Edit")) == QLatin1String("Browse");
    // The comparison is exact: a stored "Browse" makes browsing the default, while "browse" or any
    // other text leaves the menus' default items alone.
    setProperty("QuickBrowseIsDefault", browse);
    if (browse) {
        if (QMenu* m = PopupMenu(QStringLiteral("pmTable"))) m->setDefaultAction(MenuItem(QStringLiteral("miBrowseTable")));
        if (QMenu* m = PopupMenu(QStringLiteral("pmView"))) m->setDefaultAction(MenuItem(QStringLiteral("miBrowseView")));
    }
    // 7. the status bar
    sbNavigator->setVisible(NavSettingOn("StatusbarsVisible", true));
}

// Brings the connected window to life. The order matters: the session has to exist before the
// menus are adjusted, the schemas before they are listened to, and the recorder before the DDL log
// starts. If a step raises, Create frees the window and ReleaseAll undoes the steps recorded so
// far.
void TfrmDatabaseNavigator::InitializeSession() {
    TKLR_Connection* connection = m_connection.get();
    // 1. one connection more for the registered database; the current connection
    m_databaseEntry->SetIsConnected(true);
    // Set right after the count went up, so that ReleaseAll takes one connection off the
    // registered database just when one was added.
    m_counted = true;
    KLR_SetCurrentConnection(connection);
    // 2. the database session the server module builds
    IPtr<TKLR_DatabaseSession> session = m_databaseEntry->CreateDatabaseSession(connection);
    KLR_ASSERT(session.get() != nullptr, kDatabaseNavigatorUnit, QStringLiteral("The registered database gave no database session"));
    // Kept in the member before the schemas are read, so that ReleaseAll ends the session even if
    // reading them raises.
    m_databaseSession = session.get();
    m_databaseSession->SetForDatabase(m_databaseEntry);
    TKLR_InterfaceList* schemas = m_databaseSession->GetSchemas();
    // An empty list is refused here because the later steps, PreloadObjects among them, use the
    // default schema without a test.
    KLR_ASSERT(schemas && schemas->Count() > 0, kDatabaseNavigatorUnit, QStringLiteral("The database session has no schemas"));
    // 3. the server registration's attributes follow the connection's parameters
    if (TKLR_ServerRegistration* registration = m_databaseEntry->GetServerRegistration())
        connection->GetConnectionInfo().AddStrings(registration->Attributes);
    // 4. - 5. the menus by server, the kinds' captions
    m_popupMenus->AdjustMenusForServer();
    m_popupMenus->CaptionKindMenus();
    // 6. the navigator listens to every schema (a read-only one has no list events) and to the
    // database
    IKLR_Database* database = m_databaseSession->GetDatabase();
    KLR_ASSERT(database != nullptr, kDatabaseNavigatorUnit, QStringLiteral("The database session has no database object"));
    for (int i = 0; i < schemas->Count(); ++i) {
        // An entry that is no IKLR_Schema is passed over and does not enter m_listenedSchemas.
        auto* schema = dynamic_cast<IKLR_Schema*>(schemas->Get(i));
        if (!schema) continue;
        KLR_ListenToSchemaLists(schema, this);
        // ReleaseAll unregisters from exactly these schemas. The pointers do not own them, so the
        // list must be emptied when the session goes.
        m_listenedSchemas.push_back(schema);
    }
    // Registered after the schemas; m_listenedDatabase is set once the call has succeeded and
    // tells ReleaseAll that there is something to unregister.
    database->RegisterListListener(this);
    m_listenedDatabase = database;
    // 7. the session's texts and the caption
    if (TKLR_ServerRegistration* registration = m_databaseEntry->GetServerRegistration())
        m_session->SetServiceName(registration->Alias);
    // Service and session name have to be set before GetSessionIdentifier is asked, since the text
    // it gives is kept in m_sessionCaption and used for the session list and the window caption.
    m_session->SetSessionName(m_databaseEntry->GetName());
    m_sessionCaption = m_session->GetSessionIdentifier();
    // 8. the main window lists the session
    MainWindowServices().AddActiveSession(this, m_sessionCaption);
    MainWindowServices().SetActiveConnection(connection, nullptr);
    // 9. the caption (the tree is filled by the tree's unit)
    SetCaption(m_sessionCaption);
    // 10. the refresh and recording actions; the connection's recorder
    for (QAction* a : {aRefreshFromDatabase, aRefreshFromMemory, aRecordSessionStatements, aRecordStatements}) a->setEnabled(true);
    // Has to come before StartDDLLog, which starts a recording for this connection. The flag makes
    // FormClose or ReleaseAll destroy the recorder, whichever comes first.
    RecorderManager()->CreateRecorder(connection, m_databaseSession.get());
    m_recorderCreated = true;
    // 11. - 13.
    CheckDialect();
    // The lists are loaded before FillTree, so that the wait for them happens under the progress
    // window.
    PreloadObjects();
    StartDDLLog();
    FillTree();
    // 14. - 15. the server module's and the tool modules' menu entries
    m_popupMenus->InitializeModulePopupMenus();
}

// The translated text for the key, or the English fallback when the language has none, so a
// missing translation does not leave an empty dialog.
QString TfrmDatabaseNavigator::Text(const char* key, const QString& fallback) const {
    const QString text = LanguageText(QLatin1String(key));
    return text.isEmpty() ? fallback : text;
}

// Fills texts with either kind of marker. One "%1" decides for Qt's numbered markers: "%1 of %2"
// with 3 and 9 gives "3 of 9". Without it the arguments go into the "%s" markers from left to
// right.
QString TfrmDatabaseNavigator::FormatText(QString text, const QStringList& args) {
    if (text.contains(QLatin1String("%1"))) {
        for (const QString& a : args) text = text.arg(a);
        return text;
    }
    // The search goes on behind the inserted text, so a "%s" inside an argument is not taken for a
    // marker. "Drop %s %s?" with TABLE and A%s: the first marker is at 5, the search resumes at
    // 10, and the result is "Drop TABLE A%s?". Arguments left over are dropped, and markers left
    // over stay in the text.
    int from = 0;
    for (const QString& a : args) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, a);
        from = at + int(a.size());
    }
    return text;
}

// Compares the SQL dialect of the connection with the registered one and offers to store the
// former. Nothing is changed without the user's Yes.
void TfrmDatabaseNavigator::CheckDialect() {
    const int dialect = m_connection->GetSQLDialect();
    // A value below 1 means that the connection reports no usable dialect, so there is nothing to
    // compare.
    if (dialect < 1) return;
    bool ok = false;
    int registered = m_databaseEntry->GetExtAttribute(QStringLiteral("DIALECT")).trimmed().toInt(&ok);
    // A registration without a readable number counts as 0, which differs from every dialect that
    // gets this far. With a connection of dialect 3 the user is therefore asked, and the text
    // names 0 and 3.
    if (!ok) registered = 0;
    if (registered == dialect) return;
    const QString text = Text("text.nav.wrong_dialect",
                              QStringLiteral("The database is registered with SQL dialect %1, but the connection uses "
                                             "dialect %2. Store the dialect of the connection in the registration?"))
                             .arg(registered)
                             .arg(dialect);
    // No and Cancel do the same: the registration stays as it is, and the question comes again the
    // next time a navigator opens on it.
    if (Prompter().MessageDlg(text, mtWarning, mbYesNoCancel, this) != mrYes) return;
    m_databaseEntry->SetExtAttribute(QStringLiteral("DIALECT"), QString::number(dialect));
    // Stores the registration at once; without this the new value would be set just in the entry
    // in memory.
    m_databaseEntry->Save();
}

// Loads the main object lists ahead of use when the registration asks for it with "1". Without
// options, or with any other value, the lists are left alone.
void TfrmDatabaseNavigator::PreloadObjects() {
    KStringList* options = m_databaseSession->GetRegistrationOptions();
    if (!options || options->Values(QStringLiteral("REGOPTION.PRELOADOBJECTS")).trimmed() != QLatin1String("1")) return;
    const QList<TKLR_ObjectType> order(PreloadOrder().begin(), PreloadOrder().end());
    TWaitWindowScope wait(Text("text.nav.loading_objects", QStringLiteral("Loading objects...")), true, int(order.size()));
    // Comes after the scope above has shown the wait window, which is the window that gets the
    // cancel button.
    TfrmWaitAMoment::EnableCancel();
    // The schema named like the login user, else the default schema
    IKLR_Schema* schema = nullptr;
    // An empty user name matches no schema, so such a connection takes the default one. Upper and
    // lower case do not matter, and the first match ends the search.
    const QString user = m_connection->GetUserName();
    TKLR_InterfaceList* schemas = GetSchemaList();
    for (int i = 0; i < schemas->Count() && !schema; ++i) {
        auto* s = dynamic_cast<IKLR_Schema*>(schemas->Get(i));
        if (s && !user.isEmpty() && s->GetName().compare(user, Qt::CaseInsensitive) == 0) schema = s;
    }
    if (!schema) schema = GetDefaultSchema();
    // The window may go while the wait window works through a tick; the guard then ends the loop
    // before another list is asked for.
    const QPointer<TfrmDatabaseNavigator> self(this);
    for (TKLR_ObjectType type : order) {
        // The lists returned are not used: asking for them is what loads them.
        switch (type) {
        case otDomain: schema->GetDomains(); break;
        case otTable: schema->GetTables(); break;
        case otConstraint: schema->GetConstraints(); break;
        case otIndex: schema->GetIndices(); break;
        case otStoredProcedure: schema->GetStoredProcedures(); break;
        case otStoredFunction: schema->GetStoredFunctions(); break;
        case otTrigger: schema->GetTriggers(); break;
        case otException: schema->GetExceptions(); break;
        case otExternalFunction: schema->GetExternalFunctions(); break;
        default: break;
        }
        TfrmWaitAMoment::ProgressTick();
        // Cancel stops after the list that was loading
        if (TfrmWaitAMoment::CancelRequested() || !self) break;
    }
}

// Starts writing DDL changes to a file if the registration asks for it. A failure is shown to the
// user and goes no further, so the navigator opens without the log.
void TfrmDatabaseNavigator::StartDDLLog() {
    try {
        KStringList* options = m_databaseSession->GetRegistrationOptions();
        if (!options || options->Values(QStringLiteral("REGOPTION.LOG.DDLCHANGES")).trimmed() != QLatin1String("1")) return;
        // A name given as 'ddl.sql', quotes included, becomes ddl.sql. The size test below matters
        // for a single quote alone, which both starts and ends the text and stays as it is.
        QString file = options->Values(QStringLiteral("REGOPTION.LOG.DDLFILENAME")).trimmed();
        // The name may stand in single quotes; quotes inside it are part of the name
        if (file.size() >= 2 && file.startsWith(QLatin1Char('\'')) && file.endsWith(QLatin1Char('\''))) file = file.mid(1, file.size() - 2);
        RecorderManager()->StartRecording(m_connection.get(), rtToFile, file);
        // Called after success and after failure alike, so that the recording state shown follows
        // the recorder and not the option.
        m_description->UpdateRecordingState();
    } catch (const std::exception& e) {
        m_description->UpdateRecordingState();
        TfrmMessage::Execute(e);
    }
}

// ---- accessors ------------------------------------------------------------------------------

TKLR_InterfaceList* TfrmDatabaseNavigator::GetSchemaList() {
    // Stops callers that come before InitializeSession has set the session or after ReleaseAll has
    // dropped it.
    KLR_ASSERT(m_databaseSession.get() != nullptr, kDatabaseNavigatorUnit, QStringLiteral("The navigator has no database session"));
    return m_databaseSession->GetSchemas();
}

// The schema list is checked first, so an empty list is reported as such instead of being passed
// on to the session.
IKLR_Schema* TfrmDatabaseNavigator::GetDefaultSchema() {
    TKLR_InterfaceList* schemas = GetSchemaList();
    KLR_ASSERT(schemas && schemas->Count() > 0, kDatabaseNavigatorUnit, QStringLiteral("The schema list is empty"));
    return m_databaseSession->GetDefaultSchema();
}

// Nil when the session names no default schema; callers have to test the result.
IKLR_SchemaOptions* TfrmDatabaseNavigator::GetSchemaOptions() {
    IKLR_Schema* schema = GetDefaultSchema();
    return schema ? schema->GetSchemaOptions() : nullptr;
}

IKLR_DatabaseSession* TfrmDatabaseNavigator::GetDatabaseSession() { return m_databaseSession.get(); }

// Nil clears just the navigator's own active schema; the current schema of the database layer
// stays as it was until another is set or ReleaseAll clears it.
void TfrmDatabaseNavigator::SetActiveSchema(IKLR_Schema* schema) {
    m_activeSchema = schema;
    if (schema) KLR_SetCurrentSchema(schema);
}


QString TfrmDatabaseNavigator::GetCaption() const { return windowTitle(); }

// Changes of the title go through here and not straight to setWindowTitle, so that the entry in
// the Open Windows pane follows.
void TfrmDatabaseNavigator::SetCaption(const QString& text) {
    setWindowTitle(text);
    if (m_listedInPane)
        if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->UpdateForm(this);
}

QString TfrmDatabaseNavigator::OpenWindowText() { return windowTitle(); }

void TfrmDatabaseNavigator::SetStatusText(const QString& text) { lblStatus->setText(text); }

QString TfrmDatabaseNavigator::StatusText() const { return lblStatus->text(); }

// One SQL editor per navigator: a living one is brought to the front, and one that was deleted
// leaves the guard m_sqlEditor null, so that a new one opens. Answers nil when what opened is no
// TfrmEditSQL; nothing is shown or taken over then.
TfrmEditSQL* TfrmDatabaseNavigator::GetSQLEditor() {
    if (!m_sqlEditor) m_sqlEditor = KLR_ShowSQLEditor(KLR_SQLEditorRequest(TSQLEditorOpening::Script, this, m_connection.get()));
    auto* editor = qobject_cast<TfrmEditSQL*>(m_sqlEditor.data());
    if (editor) {
        InsertOwnedWindow(editor);
        KLR_ContainerOf(editor)->show();
        KLR_ContainerOf(editor)->raise();
    }
    return editor;
}

// Keeps one grant manager per navigator and brings it forward on later calls. The read-only test
// comes first, so it holds for a window that is already open too.
void TfrmDatabaseNavigator::ShowGrantManager() {
    if (RefusedOnReadOnlySource()) return;
    if (m_grantManager) {
        KLR_ContainerOf(m_grantManager)->show();
        KLR_ContainerOf(m_grantManager)->raise();
        return;
    }
    if (!ToolSlots().CreateGrantManager) return;
    TScreenWaitScope cursor;
    TWaitWindowScope wait(Text("text.nav.initializing", QStringLiteral("Initializing...")));
    m_grantManager = ToolSlots().CreateGrantManager(this);
    // Makes the new window one of the owned windows, so that it is closed with the navigator and
    // passes through OwnedWindowInserted.
    InsertOwnedWindow(m_grantManager);
}

void TfrmDatabaseNavigator::ShowPrintSelection() { ShowPrintMetadata(); }

void TfrmDatabaseNavigator::ShowExtractMetadata(IKLR_Schema* schema) {
    // A read-only source ends the call before the slot is looked at.
    if (RefusedOnReadOnlySource()) return;
    if (ToolSlots().ExtractMetadata) ToolSlots().ExtractMetadata(this, schema);
}

void TfrmDatabaseNavigator::ShowAutoIncWizard() {
    if (RefusedOnReadOnlySource()) return;
    if (ToolSlots().AutoIncWizard) ToolSlots().AutoIncWizard(this, GetDefaultSchema());
}

// Has no read-only test, unlike the wizard and the metadata extraction, so it runs on a read-only
// source as well.
void TfrmDatabaseNavigator::ExportData() {
    if (ToolSlots().ExportData) ToolSlots().ExportData(this, GetDefaultSchema());
}

// Prefers the schema the user is working in and falls back to the default one, whereas ExportData
// passes the default schema regardless.
void TfrmDatabaseNavigator::ExportDataMultiple() {
    if (ToolSlots().ExportDataMultiple) ToolSlots().ExportDataMultiple(this, m_activeSchema ? m_activeSchema : GetDefaultSchema());
}

// Reloads the list of one object kind where that kind lives: with the database for database and
// storage objects, with the active schema for the rest. The second road needs an active schema;
// the first does without one.
void TfrmDatabaseNavigator::RefreshObjectList(TKLR_ObjectType objectType) {
    TScreenWaitScope cursor;
    if (DatabaseObjects.Contains(objectType) || StorageObjects.Contains(objectType)) {
        // Without a session or a database object there is nothing to reload, and the call ends
        // quietly.
        if (IKLR_Database* database = m_databaseSession ? m_databaseSession->GetDatabase() : nullptr)
            database->RefreshObjectList(objectType);
        return;
    }
    KLR_ASSERT(m_activeSchema != nullptr, kDatabaseNavigatorUnit, QStringLiteral("No active schema to refresh a list of"));
    m_activeSchema->RefreshObjectList(objectType);
}

// Gives plain pointers to the tool windows still living. They carry no guard, so a caller that
// lets events run has to watch them itself.
QList<QWidget*> TfrmDatabaseNavigator::ToolWindows() const {
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& w : m_toolWindows)
        if (w) alive << w.data();
    return alive;
}

// ---- owned windows --------------------------------------------------------------------------

void TfrmDatabaseNavigator::OwnedWindowInserted(QWidget* window) {
    // Decides whether the window joins m_toolWindows. A connection form that is no editor does;
    // any other TfrmIBSForm, editors included, does so when it says it does not survive a refresh
    // from the database. Windows of other classes are just registered with the main window.
    auto* form = qobject_cast<TfrmIBSForm*>(window);
    const bool connectionTool = qobject_cast<TfrmIBSConnectionForm*>(window) && !qobject_cast<TfrmIBSEditorForm*>(window);
    if (connectionTool || (form && !form->SurvivesRefreshFromDBNavigator())) m_toolWindows.append(window);
    MainWindowServices().RegisterWindowTemp(window);
}

// The window may be in the middle of its destruction, so the list is searched by address and no
// method of the window is called. Guards that went null are removed in the same pass.
void TfrmDatabaseNavigator::OwnedWindowRemoved(QObject* window) {
    MainWindowServices().UnRegisterWindow(window);
    m_toolWindows.removeIf([window](const QPointer<QWidget>& w) { return !w || w.data() == window; });
}

// ---- window handlers ------------------------------------------------------------------------

void TfrmDatabaseNavigator::pmFormPopup() { miDockable->setChecked(IsDockable()); }

// Any answer but Yes leaves the window open.
void TfrmDatabaseNavigator::aDisconnectExecute() {
    const int answer = DSAIdentsMessageDlg(
        Text("text.nav.confirm_disconnect", QStringLiteral("Disconnect from this database?")), mtConfirmation,
        mbYesNoCancel, 0, QStringLiteral("navigator.disconnect"), mrYes, this);
    if (answer == mrYes) CloseNavigator();
}

// A dockable navigator refuses a plain close unless the main window is doing the closing; one that
// is not dockable may close at any time.
bool TfrmDatabaseNavigator::FormCloseQuery() { return !IsDockable() || ClosingByMainWindow(); }

bool TfrmDatabaseNavigator::event(QEvent* e) {
    // The parent changes whenever the window is docked, undocked or put into the MDI area, so this
    // branch can run many times. The flag and Qt::UniqueConnection keep a second filter or
    // connection from being added; the latter works for member functions but not for lambdas, so
    // FormActivate has to stay a member.
    if (e->type() == QEvent::ParentChange) {
        // Docked: the dock's close button is ours to answer
        if (auto* dock = qobject_cast<QDockWidget*>(parentWidget()); dock && !m_dockFilterInstalled) {
            dock->installEventFilter(this);
            m_dockFilterInstalled = true;
        }
        // An MDI child is activated through its sub-window
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &TfrmDatabaseNavigator::FormActivate, Qt::UniqueConnection);
    } else if (e->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return TfrmNavigator::event(e);
}

// Activation can arrive before InitializeSession has made the session, or while the owned windows
// are closing. Both are ignored, so that a window still being built or on its way out does not
// become the active connection.
void TfrmDatabaseNavigator::FormActivate() {
    if (m_inClose || !m_databaseSession) return;
    MainWindowServices().SetActiveConnection(m_connection.get(), nullptr);
    if (m_listedInPane)
        if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->ActivateForm(this);
}

bool TfrmDatabaseNavigator::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Close && qobject_cast<QDockWidget*>(watched)) {
        // The dock's close button does nothing; Disconnect and the main window close the window
        e->ignore();
        // True ends the event here, so the dock's own close handler does not run.
        return true;
    }
    return TfrmNavigator::eventFilter(watched, e);
}

// The tests stand in this order because FormClose has effects: it closes windows, so it runs only
// when no close is under way and FormCloseQuery agreed.
void TfrmDatabaseNavigator::closeEvent(QCloseEvent* event) {
    // A close while the close runs (a nested loop of it) waits for the first
    if (m_inClose || !FormCloseQuery() || !FormClose()) {
        event->ignore();
        return;
    }
    TfrmNavigator::closeEvent(event);
}

// Does the work of a close and answers whether the window may go. False means that an owned window
// stayed open or that the navigator was deleted while events ran; in the second case no member may
// be touched.
bool TfrmDatabaseNavigator::FormClose() {
    // Holds off a nested closeEvent and makes FormActivate do nothing until the close is over.
    m_inClose = true;
    const QPointer<TfrmDatabaseNavigator> self(this);
    bool accepted = true;
    try {
        // 1.
        SetClosing(true);
        // 2. the owned windows, last to first; each close may run a loop of its own, so every
        // window is looked at again through its guard
        const QList<QWidget*> owned = OwnedWindows();
        // Closing a window changes the list of owned windows, so the loop runs over a copy with
        // guards. With A, B and C owned, C is closed first; if that deletes B as well, B's guard
        // is null and it is skipped.
        QList<QPointer<QWidget>> snapshot;
        for (QWidget* w : owned) snapshot << w;
        for (int i = snapshot.size() - 1; i >= 0; --i) {
            if (!snapshot[i]) continue;
            KLR_ContainerOf(snapshot[i])->close();
            // Works off the events the close left behind. One of them may delete the navigator,
            // hence the test of `self` right after.
            KLR_ProcessMessages();
            if (!self) return false;
        }
        // 3. one stayed open: the navigator stays, and says so once the close is over
        if (!OwnedWindows().isEmpty()) {
            // Takes back the closing state set above, since the navigator goes on being used.
            SetClosing(false);
            update();
            QMetaObject::invokeMethod(this, &TfrmDatabaseNavigator::CannotCloseStillInUse, Qt::QueuedConnection);
            accepted = false;
        } else {
            // 4. the window goes after the close
            tvstDatabase->setCurrentIndex(QModelIndex());
            // Dropped before the tree is cleared, so that it does not outlast the nodes it was
            // picked from.
            m_popupRelation = nullptr;
            tvstDatabase->collapseAll();
            m_treeModel->Clear();
            KLR_ProcessMessages();
            if (!self) return false;
            if (m_recorderCreated) {
                // Recording is stopped before the recorder is destroyed, and the flag is cleared
                // so that ReleaseAll does not destroy it a second time.
                RecorderManager()->StopRecording(m_connection.get());
                RecorderManager()->DestroyRecorder(m_connection.get());
                m_recorderCreated = false;
            }
            MainWindowServices().RemoveActiveSession(this);
        }
    } catch (...) {
        // closing goes on whatever a step raised
    }
    // After an exception `accepted` still holds what was reached, which is true unless a window
    // stayed open. The member is reset just when the window still exists.
    if (self) m_inClose = false;
    return accepted;
}

// Reached through a queued call from FormClose, so the message box opens after closeEvent has
// returned and not inside it.
void TfrmDatabaseNavigator::CannotCloseStillInUse() {
    Prompter().ShowMessage(Text("text.nav.cannot_close_still_in_use",
                                QStringLiteral("The navigator cannot close: some of its windows are still in use.")),
                           this);
}

// ---- destruction ----------------------------------------------------------------------------

TfrmDatabaseNavigator::~TfrmDatabaseNavigator() {
    // Calls queued for this window do nothing from here on (events are processed while it goes)
    *m_alive = false;
    TScreenWaitScope cursor;
    // The tree lets go of the objects and of this window first: the events processed while the
    // window goes must find no node on a freed object and no handler half destroyed
    if (tvstDatabase) tvstDatabase->setModel(nullptr);
    // The view has let go of the model by now, so clearing it makes no view ask for nodes.
    // Detaching the handler keeps the model from calling back into this window.
    if (m_treeModel) {
        m_treeModel->Clear();
        m_treeModel->DetachHandler();
    }
    // What the close left is deleted now, once, while the connection is whole
    DeleteOwnedWindows();
    // Comes after the owned windows are gone, because they may use the connection, the session and
    // the schemas until their end.
    ReleaseAll();
}

// Takes back what the constructor, FormCreate and InitializeSession set up. Each step tests its
// own flag or pointer, so it works for a window that failed halfway. It runs inside a destructor,
// so the steps that may raise are caught and the next ones still run.
void TfrmDatabaseNavigator::ReleaseAll() {
    // Kept as a plain pointer because m_connection gives the connection up near the end. It is
    // null if the constructor failed to get one.
    TKLR_Connection* connection = m_connection.get();
    // 1. the Open Windows pane and the recorder
    try {
        if (m_listedInPane)
            if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->RemoveForm(this);
        m_listedInPane = false;
        // Has something to do just when FormClose did not get this far, for instance when the
        // window is deleted without a close.
        if (m_recorderCreated && connection) RecorderManager()->DestroyRecorder(connection);
        m_recorderCreated = false;
    } catch (...) {
    }
    // 2. one connection less, only when one was counted
    if (m_counted && m_databaseEntry) {
        m_counted = false;
        m_databaseEntry->SetIsConnected(false);
        if (TKLR_ServerRegistration* registration = m_databaseEntry->GetServerRegistration())
            if (registration->Tree) registration->Tree->Repaint();
    }
    // 3. disconnect here unless others still reference the connection
    const bool handOver = connection && connection->GetRefCount() != 0;
    // With other references left, the disconnect is not done here but in the task queued in step
    // 8, which also frees the connection.
    if (connection && !handOver) {
        try {
            if (connection->GetConnected()) connection->Disconnect();
        } catch (...) {
            // a connection the server dropped is freed all the same
        }
    }
    // 4.
    m_popupRelation = nullptr;
    // Let go while the session still exists, as these are objects that came from it.
    m_droppedObjects.clear();
    // 5. unregister what registered
    for (IKLR_Schema* schema : m_listenedSchemas) {
        // The try stands inside the loop, so one schema that raises does not keep the others from
        // being unregistered.
        try {
            KLR_StopListeningToSchemaLists(schema, this);
        } catch (...) {
        }
    }
    if (m_listenedDatabase) {
        try {
            m_listenedDatabase->UnregisterListListener(this);
        } catch (...) {
        }
        m_listenedDatabase = nullptr;
    }
    // 6. the database session
    if (m_databaseSession) {
        // The database layer's current schema goes with the session's schemas
        try {
            // (a session whose fill raised has no list: asking again raises again)
            if (IKLR_Schema* current = KLR_GetCurrentSchema()) {
                // The current schema is compared by address with the schemas of this navigator, so
                // a current schema of another navigator is left alone. This is why
                // m_listenedSchemas is emptied only after the session is gone.
                for (IKLR_Schema* schema : m_listenedSchemas)
                    if (schema == current) KLR_SetCurrentSchema(nullptr);
            }
            m_databaseSession->DeleteSession();
        } catch (...) {
            // the session is released whatever it raised
        }
        // Set to null outside the try, so the reference is given up even if DeleteSession raised.
        m_databaseSession = nullptr;
    }
    m_listenedSchemas.clear();
    m_activeSchema = nullptr;
    // 7.
    m_statement.reset();
    // The dataset was set on this transaction, so it has to go before it, and both before the
    // connection they were made from.
    m_dataset.reset();
    m_transaction.reset();
    // 8. the connection and the session
    if (connection && KLR_CurrentConnection() == connection) KLR_SetCurrentConnection(nullptr);
    if (handOver) {
        // The task takes the connection and its session
        TKLR_Session* session = m_session.release();
        (void)session;
        // The task finds the session through the connection's GetSession, so m_session gives up
        // its ownership above without the pointer being passed on.
        KLR_QueueTask<TDisconnectAndFreeConnectionTask>(m_connection.release());
    } else {
        // The connection goes first, so that the count asked below no longer includes it. If the
        // session still counts connections, it is left to a queued TFreeSessionTask; otherwise it
        // is freed at once.
        m_connection.reset();
        if (m_session && m_session->GetConnectionCount() > 0) KLR_QueueTask<TFreeSessionTask>(m_session.release());
        else m_session.reset();
    }
    // 9. the tool-window list
    m_toolWindows.clear();
}

// Puts Create behind the creator slot of TfrmNavigator, so code that opens navigators through the
// base class gets this window. It has to run before the first navigator is opened that way.
void KLR_InstallDatabaseNavigator() {
    TfrmNavigator::Creator() = &TfrmDatabaseNavigator::Create;
}
