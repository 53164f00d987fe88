#include "fEnterpriseManager.h"

#include <memory>

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "DockPanel.h"
#include "KPrompter.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fSelectServer.h"
#include "fServerLogin.h"
#include "tvSettings.h"
#include "tvTipOfTheDay.h"
#include "uAlgemeen.h"
#include "uCustomHintWindow.h"
#include "uEMTreeModel.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "uKLR_ColorNames.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"

namespace {

void ShowError(const QString& text) { TfrmMessage::Execute(Exception(text)); }

TtvSettings* SettingsStore() { return SettingsAssigned() ? &Settings() : nullptr; }

bool SettingBool(const char* name) {
    TtvSettings* s = SettingsStore();
    return s && s->SettingByName(QLatin1String(name)).GetAsBoolean();
}

QColor EnterpriseManagerSettingColor(const char* name, const char* fallback) {
    TtvSettings* s = SettingsStore();
    const QString text = s ? s->SettingByName(QLatin1String(name)).GetAsString() : QString::fromLatin1(fallback);
    return KLR_ColorTextToQColor(text, QString::fromLatin1(fallback));
}

// The hourglass for as long as the object lives

// The main window's updates locked for as long as the object lives
struct TUpdatesLocked {
    QPointer<QWidget> w;
    TUpdatesLocked() : w(KLR_MainWindow()) {
        if (w) w->setUpdatesEnabled(false);
    }
    ~TUpdatesLocked() {
        if (w) w->setUpdatesEnabled(true);
    }
};

// The caption, then the second text in its own colour, after the node's image
class TEMNodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QColor SecondTextColor = Qt::gray;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString second = index.data(TEMTreeModel::SecondTextRole).toString();
        QStyledItemDelegate::paint(p, o, index);
        if (second.isEmpty()) return;
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
        const int captionWidth = o.fontMetrics.horizontalAdvance(o.text);
        QRect secondRect = textRect.adjusted(captionWidth + o.fontMetrics.horizontalAdvance(QLatin1Char(' ')) * 2, 0, 0, 0);
        p->save();
        p->setPen(SecondTextColor);
        p->setFont(o.font);
        p->drawText(secondRect, Qt::AlignVCenter | Qt::AlignLeft, second);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString second = index.data(TEMTreeModel::SecondTextRole).toString();
        if (!second.isEmpty()) s.rwidth() += option.fontMetrics.horizontalAdvance(second) + option.fontMetrics.horizontalAdvance(QLatin1Char(' ')) * 2;
        return s;
    }
};

// The tree's images come from the main image list
class TEMIconModel : public TEMTreeModel {
public:
    using TEMTreeModel::TEMTreeModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DecorationRole) {
            const int image = TEMTreeModel::data(index, ImageIndexRole).toInt();
            TImageList* images = KLR_StdImgList();
            if (image >= 0 && images && image < images->Count()) return images->Icon(image);
            return QVariant();
        }
        return TEMTreeModel::data(index, role);
    }
};

QAction* NewAction(QObject* owner, const char* name, const QString& caption, const QString& hint, int image) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) KLR_SetHint(a, hint);
    if (image >= 0) a->setProperty("ImageIndex", image);
    return a;
}

}  // namespace

TfrmEnterpriseManager::TfrmEnterpriseManager(QWidget* owner) : TfrmIBSDockForm(owner) {
    setObjectName(QStringLiteral("frmEnterpriseManager"));
    setWindowTitle(tr("Enterprise Manager"));
    setProperty("HelpContext", 2000);

    aServerRegister = NewAction(this, "aServerRegister", tr("Register Server..."), tr("Register Server"), 193);
    aServerUnregister = NewAction(this, "aServerUnregister", tr("Unregister Server"), tr("Unregister Server"), 192);
    aDBCreate = NewAction(this, "aDBCreate", tr("Create New Database..."), tr("Create New Database"), 35);
    aDockUndock = NewAction(this, "aDockUndock", tr("Dockable"), QString(), -1);
    aDockUndock->setCheckable(true);
    aDockUndock->setChecked(true);
    aServerRegister->setEnabled(false);
    aServerUnregister->setEnabled(false);
    connect(aServerRegister, &QAction::triggered, this, [this] { RegisterServer(); });
    connect(aServerUnregister, &QAction::triggered, this, [this] { UnregisterServer(); });
    connect(aDBCreate, &QAction::triggered, this, [] {
        if (QAction* create = MainWindowServices().FindAction(QStringLiteral("aFileCreateDB"))) create->trigger();
    });
    connect(aDockUndock, &QAction::triggered, this, [this] {
        TUpdatesLocked locked;
        ToggleDockable();
        aDockUndock->setChecked(IsDockable());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbEM = new QToolBar(this);
    tbEM->setObjectName(QStringLiteral("tbEM"));
    tbEM->setIconSize(QSize(16, 16));
    tbEM->addAction(aServerRegister);
    tbEM->addAction(aServerUnregister);
    tbEM->addSeparator();
    tbEM->addAction(aDBCreate);
    layout->addWidget(tbEM);

    m_model = new TEMIconModel(this);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_loading && m_resizeTimer) m_resizeTimer->start();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_loading && m_resizeTimer) m_resizeTimer->start();
    });
    tvServers = new QTreeView(this);
    tvServers->setObjectName(QStringLiteral("tvServers"));
    tvServers->setHeaderHidden(true);
    tvServers->setModel(m_model);
    m_model->FocusedNode = [this] { return TEMTreeModel::NodeOf(tvServers->currentIndex()); };
    tvServers->setItemDelegate(new TEMNodeDelegate(tvServers));
    tvServers->setExpandsOnDoubleClick(false);
    tvServers->setContextMenuPolicy(Qt::CustomContextMenu);
    tvServers->setUniformRowHeights(true);
    tvServers->setIconSize(QSize(16, 16));
    // The column is as wide as the shown nodes, measured once the tree changed (not for every
    // server while loading), so long texts scroll sideways
    tvServers->header()->setStretchLastSection(false);
    tvServers->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(0);
    connect(m_resizeTimer, &QTimer::timeout, this, [this] {
        tvServers->resizeColumnToContents(0);
        if (tvServers->columnWidth(0) < tvServers->viewport()->width()) tvServers->setColumnWidth(0, tvServers->viewport()->width());
    });
    auto scheduleResize = [this] {
        if (!m_loading) m_resizeTimer->start();
    };
    connect(tvServers, &QTreeView::expanded, this, scheduleResize);
    connect(tvServers, &QTreeView::collapsed, this, scheduleResize);
    tvServers->installEventFilter(this);
    layout->addWidget(tvServers, 1);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    lblStatus = new QLabel(sbStatus);
    sbStatus->addWidget(lblStatus, 1);
    sbStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(sbStatus);

    pmServers = new QMenu(this);
    pmServers->setObjectName(QStringLiteral("pmServers"));
    pmServers->addAction(aServerRegister);
    pmServers->addAction(aServerUnregister);
    pmServers->addSeparator();
    pmServers->addAction(aDockUndock);
    connect(pmServers, &QMenu::aboutToShow, this, [this] { aDockUndock->setChecked(IsDockable()); });
    connect(sbStatus, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmServers->popup(sbStatus->mapToGlobal(at)); });

    // The model's requests and reports
    m_model->OnBusy = [](bool busy) {
        if (busy) StartWaitCursor();
        else EndWaitCursor();
    };
    m_model->OnNodeError = [this](TKLR_ServerRegistration* server, const QString& message) { NodeError(server, message); };
    m_model->OnServerNodeMade = [this](TEMTreeModel::Node* node) {
        auto* registration = static_cast<TKLR_ServerRegistration*>(node->Data.Ref1);
        try {
            node->Data.Ref3 = registration->GetServerPopupMenu();
        } catch (...) {
            node->Data.Ref3 = nullptr;  // the window's own menu then
        }
        const QPointer<TfrmEnterpriseManager> self(this);
        registration->OnDatabaseLogin = [self](TKLR_ServerRegistration* sender, TKLR_AvailableDatabaseConnection* db,
                                               const QString& user, const QString& password, const QString& role) {
            if (self) self->OpenDatabase(sender, db, user, password, role);
        };
        registration->Tree = m_model;
    };
    m_model->ExpandServerAtInit = [](const TEMTreeModel::Node* node) {
        auto* registration = static_cast<TKLR_ServerRegistration*>(node->Data.Ref1);
        return !FirstRunAfterUpgrade && registration->TreeAttributes.Values(QStringLiteral("EXPANDED")) == QLatin1String("1") &&
               !SettingBool("EMNeverReExpandServers");
    };
    m_model->ExpandFirstChildAtInit = [](const TEMTreeModel::Node* node) {
        TKLR_ServerRegistration* server = TEMTreeModel::ServerOf(node);
        return server && server->TreeAttributes.Values(QStringLiteral("DBEXPANDED")) == QLatin1String("1");
    };
    connect(m_model, &TEMTreeModel::expandRequest, this, [this](const QModelIndex& i) { ExpandNode(i); });
    m_model->Root()->Data.Ref3 = pmServers;

    connect(tvServers, &QTreeView::doubleClicked, this, [this] { tvServersDblClick(); });
    connect(tvServers, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = tvServers->indexAt(at);
        QMenu* menu = tvServersGetPopupMenu(i);
        if (menu) menu->popup(tvServers->viewport()->mapToGlobal(at));
    });
    connect(tvServers->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        TServerProjectManager* manager = Manager();
        if (!manager) return;
        manager->SetAsCurrentServer(nullptr);
        manager->SetAsCurrentServer(TEMTreeModel::ServerOf(TEMTreeModel::NodeOf(current)));
    });
    AttachImageList(this);
    KLR_AddHintProvider(this, [this](QWidget* control, THintInfo& info, QString& hint) { return BuildHint(control, info, hint); });
}

TfrmEnterpriseManager::~TfrmEnterpriseManager() {
    // The managers may be gone already (a docked window goes with the main window)
    if (m_listening) {
        if (TBackupProjectManager* b = AssignedBackupProjectManager()) b->UnRegisterListener(this);
        if (TRestoreProjectManager* r = AssignedRestoreProjectManager()) r->UnRegisterListener(this);
    }
    // Registrations that still show their nodes here forget the tree (only while they live)
    if (TServerProjectManager* manager = ServerProjectManager())
        for (int i = 0; i < manager->GetProjectCount(); ++i)
            if (manager->GetProject(i)->Tree == m_model) manager->GetProject(i)->TreeDestroyed();
    if (TServerProjectManager* manager = ServerProjectManager()) {
        manager->OnServerRegistered = nullptr;
        manager->OnServerUnregister = nullptr;
        manager->OnServerAdded = nullptr;
        manager->OnShowServerProperties = nullptr;
        manager->OnLoadingDone = nullptr;
    }
}

QList<QAction*> TfrmEnterpriseManager::alEM() const { return {aServerRegister, aServerUnregister, aDBCreate, aDockUndock}; }

QString TfrmEnterpriseManager::StatusText() const { return lblStatus->text(); }

TServerProjectManager* TfrmEnterpriseManager::Manager() const { return ServerProjectManager(); }

void TfrmEnterpriseManager::Loaded() {
    TfrmIBSDockForm::Loaded();
    lblStatus->setText(tr("Loading..."));
    TServerProjectManager* manager = Manager();
    if (!manager) return;
    if (manager->IsLoading()) {
        m_loading = true;
    } else if (manager->GetProjectCount() > 0) {
        // Opened again after the registrations were loaded: they are shown as they are
        m_model->FillServersFromManager();
        QTimer::singleShot(0, this, [this] { LoadingFinished(); });
        return;
    } else {
        m_loading = true;
        try {
            manager->StartLoading();
        } catch (const std::exception& e) {
            // No object module to read registrations with: said once, and nothing is loading
            m_loading = false;
            lblStatus->clear();
            TfrmMessage::Execute(e);
            return;
        }
    }
    tvServers->setCursor(Qt::BusyCursor);
    // While loading the tree is drawn ten times a second, not once for every registration
    // (the scroll bars with it: their range changes with every server)
    tvServers->setUpdatesEnabled(false);
    m_loadingPaint = new QTimer(this);
    m_loadingPaint->setInterval(100);
    connect(m_loadingPaint, &QTimer::timeout, this, [this] {
        tvServers->setUpdatesEnabled(true);
        tvServers->repaint();
        tvServers->viewport()->repaint();
        tvServers->setUpdatesEnabled(false);
    });
    m_loadingPaint->start();
}

void TfrmEnterpriseManager::FormCreate() {
    TfrmIBSDockForm::FormCreate();
    try {
        sbStatus->setVisible(SettingsStore() ? SettingBool("StatusbarsVisible") : true);
        if (TServerProjectManager* manager = Manager()) {
            manager->OnServerRegistered = [this](TServerProjectManager*, TKLR_ServerRegistration* r) { ServerRegistered(r); };
            manager->OnServerUnregister = [this](TServerProjectManager*, TKLR_ServerRegistration* r) { ServerUnregistering(r); };
            manager->OnServerAdded = [this](TServerProjectManager*, TKLR_ServerRegistration* r) { ServerAdded(r); };
            manager->OnShowServerProperties = [this](TServerProjectManager*, TKLR_ServerRegistration* r) { ShowServerProperties(r); };
            manager->OnLoadingDone = [this](TServerProjectManager*, TKLR_ServerRegistration*) { LoadingFinished(); };
        }
        BackupProjectManager().RegisterListener(this);
        RestoreProjectManager().RegisterListener(this);
        m_listening = true;
        ApplyTreeSettings();
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

void TfrmEnterpriseManager::ApplyTreeSettings() {
    const bool autoExpand = SettingBool("NavAutoExpand");
    tvServers->setAutoExpandDelay(autoExpand ? 500 : -1);
    tvServers->setMouseTracking(autoExpand);
    tvServers->setAttribute(Qt::WA_Hover, autoExpand);
    QPalette pal = tvServers->palette();
    pal.setColor(QPalette::Base, EnterpriseManagerSettingColor("NavColor1", "clWindow"));
    pal.setColor(QPalette::Text, EnterpriseManagerSettingColor("NavColor2", "clBlack"));
    tvServers->setPalette(pal);
    static_cast<TEMNodeDelegate*>(tvServers->itemDelegate())->SecondTextColor = EnterpriseManagerSettingColor("NavColor3", "clGray");
    // The root, with its children made by the events
    tvServers->expand(m_model->IndexOf(m_model->Root()));
}

void TfrmEnterpriseManager::ExpandNode(const QModelIndex& index) {
    if (!index.isValid()) return;
    // Children first, so the view has them when it expands
    if (m_model->MakeChildren(TEMTreeModel::NodeOf(index))) tvServers->expand(index);
}

void TfrmEnterpriseManager::NodeError(TKLR_ServerRegistration* server, const QString& message) {
    const QString text = QStringLiteral("Error while displaying information for server \"%1 (%2)\"\r\n")
                             .arg(server ? server->Alias : QString(), server ? server->Host : QString()) +
                         message;
    // Collapsed and reported once the view is out of its expansion
    const QPointer<TfrmEnterpriseManager> self(this);
    QTimer::singleShot(0, this, [self, server, text] {
        if (!self) return;
        // Every node of the server that failed is collapsed; expanding it again retries
        std::vector<TEMTreeModel::Node*> failed;
        for (void* n = self->m_model->GetFirst(); n; n = self->m_model->GetNext(n, false)) {
            auto* node = static_cast<TEMTreeModel::Node*>(n);
            if (node->FetchFailed && TEMTreeModel::ServerOf(node) == server) failed.push_back(node);
        }
        for (TEMTreeModel::Node* node : failed) {
            self->tvServers->collapse(self->m_model->IndexOf(node));
            if (node->Parent && node->Parent != self->m_model->Root()) self->tvServers->collapse(self->m_model->IndexOf(node->Parent));
        }
        ScreenNormalCursor();
        ShowError(text);
        if (!self) return;
        for (TEMTreeModel::Node* node : failed) self->m_model->RetryChildren(node);
    });
}

// ---- events of the server project manager -----------------------------------------------------

void TfrmEnterpriseManager::ServerRegistered(TKLR_ServerRegistration* registration) {
    try {
        m_model->BeginUpdate();
        TEMTreeModel::Node* node = m_model->AddServer(registration);
        m_model->EndUpdate();
        tvServers->expand(m_model->IndexOf(m_model->Root()));
        ExpandNode(m_model->IndexOf(node));
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

void TfrmEnterpriseManager::ServerAdded(TKLR_ServerRegistration* registration) {
    try {
        m_model->BeginUpdate();
        // Put in its sorted place: the sort after it then has nothing to do
        m_model->AddServer(registration, true);
        m_model->SortServers();
        m_model->EndUpdate();
        tvServers->expand(m_model->IndexOf(m_model->Root()));
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
}

void TfrmEnterpriseManager::ServerUnregistering(TKLR_ServerRegistration* registration) {
    BackupProjectManager().DeleteProjectsByServerID(registration->ID, registration->ServerType);
    RestoreProjectManager().DeleteProjectsByServerID(registration->ID, registration->ServerType);
    m_model->DeleteNodesReferringTo(registration);
    if (registration->Tree == m_model) registration->TreeDestroyed();
}

bool TfrmEnterpriseManager::RunPropertiesWizard(TKLR_ServerRegistration* registration) {
    std::unique_ptr<TfrmServerLogin> owned;
    {
        TScreenWaitScope wait;
        owned.reset(TfrmServerLogin::CreateProperties(this, registration));
    }
    KModalDialog<TfrmServerLogin> wizard(owned.release());
    return Prompter().ExecDialog(*wizard) == mrOk;
}

void TfrmEnterpriseManager::ShowServerProperties(TKLR_ServerRegistration* registration) {
    if (!RunPropertiesWizard(registration)) return;
    bool found = false;
    for (TEMTreeModel::Node* n : m_model->ServerNodes())
        if (n->Data.Ref1 == registration) {
            m_model->RefreshNode(n);
            found = true;
        }
    if (!found) m_model->Repaint();
}

void TfrmEnterpriseManager::LoadingFinished() {
    const QPointer<TfrmEnterpriseManager> self(this);
    m_loading = false;
    aServerRegister->setEnabled(true);
    aServerUnregister->setEnabled(true);
    lblStatus->clear();
    tvServers->unsetCursor();
    delete m_loadingPaint.data();
    tvServers->setUpdatesEnabled(true);
    tvServers->viewport()->update();
    m_resizeTimer->start();
    TServerProjectManager* manager = Manager();
    if (manager && manager->GetProjectCount() == 0) {
        const int answer = Prompter().MessageDlg(
            QStringLiteral("In order to work with Keldara, you need to \r\nregister a database server - do you want to register a server \r\nnow?"),
            mtInformation, mbYesNoCancel, this);
        if (!self) return;
        if (answer == mrYes) aServerRegister->trigger();
        if (!self) return;
    }
    TtvTipOfTheDay* tips = ShellServices().Tips;
    QMainWindow* main = KLR_MainWindow();
    if (main && tips && tips->ShowTipsAtStartup()) {
        // The main window is drawn before the tip comes up over it
        main->repaint();
        tips->Execute();
    }
}

// ---- commands -------------------------------------------------------------------------------

void TfrmEnterpriseManager::RegisterServer() {
    KModalDialog<TfrmServerLogin> wizard(TfrmServerLogin::CreateRegister(this));
    if (Prompter().ExecDialog(*wizard) != mrOk || !wizard) return;
    TKLR_ServerRegistration* registration = wizard->GetRegistration();
    if (!registration) return;  // the frame registered nothing
    ShowStatusMessage(QStringLiteral("Server registered succesfully"), smkInformation);
    if (TServerProjectManager* manager = Manager()) manager->AfterServerRegistration(registration);
}

void TfrmEnterpriseManager::UnregisterServer() {
    TServerProjectManager* manager = Manager();
    if (!manager) return;
    TKLR_ServerRegistration* registration = manager->GetCurrentServer();
    if (!registration)
        registration = TfrmSelectServer::SelectServer(
            TKLR_ServerTypes{ctInterBase, ctFirebird, ctMSSQL, ctMySQL, ctOracle, ctNexusDB});
    if (registration) manager->UnregisterServer(registration);
}

void TfrmEnterpriseManager::OpenDatabase(TKLR_ServerRegistration* sender, TKLR_AvailableDatabaseConnection* database,
                                         const QString& asUser, const QString& asPassword, const QString& asRole) {
    // The connection is ours until it is handed to the navigator's creator, which frees it
    // (with the navigator, or at once when the navigator cannot be made)
    std::unique_ptr<TKLR_Connection> connection;
    const QPointer<TfrmEnterpriseManager> self(this);
    try {
        connection.reset(database->GetConnection());
        if (!connection) throw Exception(QStringLiteral("The registered database answered no connection."));
        if (!asUser.isEmpty()) connection->SetUserName(asUser);
        if (!asPassword.isEmpty()) connection->SetPassword(asPassword);
        if (!asRole.isEmpty()) connection->GetParams().SetValue(QStringLiteral("SQLROLE"), asRole);
        TScreenWaitScope wait;
        connection->Connect();
        if (!TfrmNavigator::Creator()) throw Exception(QStringLiteral("No database navigator available."));
        // From this call on the connection is the navigator's, also when its opening raises; where
        // and how the navigator opens is the main window's concern
        MainWindowServices().OpenNavigator(parentWidget(), database, connection.release(), sender);
    } catch (const std::exception& e) {
        if (connection) {
            try {
                if (connection->GetConnected()) connection->Disconnect();
            } catch (...) {
                // the connection is freed all the same
            }
            connection.reset();
        }
        if (!self) return;
        update();
        KLR_ProcessMessages();
        if (!self) return;
        TfrmMessage::Execute(e);
    }
}

// ---- state ----------------------------------------------------------------------------------

void TfrmEnterpriseManager::SaveState() {
    for (TEMTreeModel::Node* n : m_model->ServerNodes()) {
        if (n->Data.NodeKind != emnkServer || !n->Data.Ref1) continue;
        auto* registration = static_cast<TKLR_ServerRegistration*>(n->Data.Ref1);
        const QModelIndex i = m_model->IndexOf(n);
        registration->TreeAttributes.SetValue(QStringLiteral("EXPANDED"), tvServers->isExpanded(i) ? QStringLiteral("1") : QStringLiteral("0"));
        if (!n->Children.empty())
            registration->TreeAttributes.SetValue(QStringLiteral("DBEXPANDED"),
                                                  tvServers->isExpanded(m_model->IndexOf(n->Children.front().get()))
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("0"));
    }
    TServerProjectManager* manager = Manager();
    if (manager) manager->Save();
    m_model->Clear();
    if (manager)
        for (int i = 0; i < manager->GetProjectCount(); ++i) manager->GetProject(i)->TreeDestroyed();
    KLR_ProcessMessages();
}

bool TfrmEnterpriseManager::BuildHint(QWidget* control, THintInfo& info, QString& hintText) {
    if (control != tvServers->viewport()) return false;
    const QPoint at = tvServers->viewport()->mapFromGlobal(info.CursorPos);
    const QModelIndex index = tvServers->indexAt(at);
    TEMTreeModel::Node* node = TEMTreeModel::NodeOf(index);
    if (!node) return false;
    // Only over the node's text
    QRect text = tvServers->visualRect(index);
    text.setLeft(text.left() + tvServers->iconSize().width() + 4);
    if (!text.contains(at)) return false;
    KStringList* props = nullptr;
    if (node->Data.NodeKind == emnkServer && node->Data.Ref1)
        props = static_cast<TKLR_ServerRegistration*>(node->Data.Ref1)->GetHintProps();
    else if (node->Data.NodeKind == emnkDatabase && node->Data.Ref1)
        props = static_cast<TKLR_AvailableDatabaseConnection*>(node->Data.Ref1)->GetHintProps();
    if (!props) return false;
    info.HintData = new KStringList(*props);
    info.HintWindowClass = THintWindowClass::PropertySheet;
    info.HintPos = info.CursorPos + QPoint(0, 20);
    info.HintStr = props->Text();
    info.ReshowTimeout = 1000;
    hintText = info.HintStr;
    return true;
}

QMenu* TfrmEnterpriseManager::tvServersGetPopupMenu(const QModelIndex& index) {
    TEMTreeModel::Node* node = TEMTreeModel::NodeOf(index);
    if (!node) return pmServers;
    if (TServerProjectManager* manager = Manager()) manager->SetAsCurrentServer(TEMTreeModel::ServerOf(node));
    tvServers->setCurrentIndex(index);
    auto* menu = static_cast<QMenu*>(node->Data.Ref3);
    return menu ? menu : pmServers;
}

void TfrmEnterpriseManager::tvServersDblClick() {
    TEMTreeModel::Node* node = TEMTreeModel::NodeOf(tvServers->currentIndex());
    if (!node) return;
    if (node->Data.DblClickAction) {
        const std::function<void()> action = node->Data.DblClickAction;
        action();
        return;
    }
    if (node->Data.NodeKind == emnkServer && node->Data.Ref1) {
        if (RunPropertiesWizard(static_cast<TKLR_ServerRegistration*>(node->Data.Ref1))) m_model->Repaint();
    }
}

void TfrmEnterpriseManager::ProjectAdded(TBackupProject* project) {
    if (TServerProjectManager* manager = Manager())
        for (int i = 0; i < manager->GetProjectCount(); ++i) manager->GetProject(i)->BackupManagerProjectAdded(project);
}

void TfrmEnterpriseManager::ProjectDeleted(TBackupProject* project) { m_model->DeleteNodesReferringTo(project); }

void TfrmEnterpriseManager::ProjectAdded(TRestoreProject* project) {
    if (TServerProjectManager* manager = Manager())
        for (int i = 0; i < manager->GetProjectCount(); ++i) manager->GetProject(i)->RestoreManagerProjectAdded(project);
}

void TfrmEnterpriseManager::ProjectDeleted(TRestoreProject* project) { m_model->DeleteNodesReferringTo(project); }

// ---- closing --------------------------------------------------------------------------------

void TfrmEnterpriseManager::closeEvent(QCloseEvent* event) {
    // Refused while docked and while the registrations load
    if (IsDockable() || m_loading) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_freed) return;
    m_freed = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->deleteLater();
    else deleteLater();
}

bool TfrmEnterpriseManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvServers && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tvServersDblClick();
            return true;
        }
    }
    return TfrmIBSDockForm::eventFilter(watched, event);
}
