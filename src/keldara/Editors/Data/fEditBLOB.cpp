/*
 * Shows the BLOB columns of datasets in a tree of sessions, datasets and columns, and edits the
 * selected column's value in a frame beside it. The window listens to the connectivity factory, to
 * connections and to datasets; their events add and remove nodes and pass through
 * ConnectionEventMain and StatementEventMain, which run on the main thread because they touch
 * widgets. A change of the tree's selection goes through tvBLOBColumnsChange to ShowColumn, which
 * binds and loads the frame. The list m_datasets, guarded by m_mutex, tells a posted event whether
 * its dataset is still listened to. Detach has to undo the registrations before the window goes,
 * so both closing and the destructor call it.
 */
#include "fEditBLOB.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "fEditBLOBFrame.h"
#include "fEditDataFrame.h"
#include "fEditSQL.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uJobQueue.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_GUI.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"

namespace {

// Set by the constructor and cleared by the destructor. KLR_InstallBLOBEditor looks here before it
// makes a window, so an existing one is reused.
QPointer<TfrmEditBLOB> g_instance;

// Both roles are stored in column 0 of an item. The kind says how kDataRole is to be read.
constexpr int kKindRole = Qt::UserRole;
// An address without ownership: the session on a connection node, the dataset on a dataset node.
// Column nodes leave it unset; their dataset is found through the parent item.
constexpr int kDataRole = Qt::UserRole + 1;

// Without an application object the caller counts as being on the main thread, so events are
// handled directly and not posted to an instance that doesn't exist.
bool OnMainThread() {
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The cast is unchecked, so T must fit the item's kind. A null item, or one without an address,
// gives nullptr.
template <class T>
T* ItemData(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<T*>(item->data(0, kDataRole).value<quintptr>()) : nullptr;
}
// A null item gives 0, which lets callers pass the tree's current item untested. nkColumn must
// therefore not be 0, or tvBLOBColumnsChange would read the text of a null item.
int ItemKind(const QTreeWidgetItem* item) { return item ? item->data(0, kKindRole).toInt() : 0; }

// Any failure while finding the image gives -1, which AddConnectionNode takes as "no icon"; the
// node is still made.
int ServerImage(TKLR_Connection* connection) {
    try {
        return GetServertypeImage(KLR_ConnectionTypeToSchemaType(connection->GetConnectionType()));
    } catch (...) {
        return -1;
    }
}

}  // namespace

// Gives the size in Kb or Mb with two decimals, followed by the exact byte count. With a decimal
// point in the locale, 1000000 bytes become "Size: 976.56 Kb (1000000 bytes)".
QString EDITBLOB_SizeText(qint64 bytes) {
    QString readable;
    try {
        double value = double(bytes) / 1024.0;
        QString unit = QStringLiteral("Kb");
        // The switch to Mb comes above 1050 Kb, not at 1024: 1048576 bytes still read 1024.00 Kb,
        // while 2097152 bytes (2048 Kb) read 2.00 Mb.
        if (value > 1050) {
            value /= 1024.0;
            unit = QStringLiteral("Mb");
        }
        QLocale locale;
        // Keeps 1050 Kb as "1050.00" in locales that would otherwise group the thousands.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        readable = locale.toString(value, 'f', 2) + QLatin1Char(' ') + unit;
    } catch (...) {
        return QStringLiteral("error");
    }
    return QStringLiteral("Size: %1 (%2 bytes)").arg(readable).arg(bytes);
}

TfrmEditBLOB* TfrmEditBLOB::Instance() { return g_instance.data(); }

// Builds the widgets only. The viewer frame, the listener registrations and the first nodes come
// in FormCreate, so code that can run earlier has to test m_frame.
TfrmEditBLOB::TfrmEditBLOB(QWidget* owner) : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmEditBLOB"));
    setWindowTitle(tr("BLOB Editor"));
    setProperty("HelpContext", 6040);
    resize(760, 480);
    m_baseCaption = windowTitle();
    g_instance = this;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setIconSize(QSize(16, 16));
    // Makes one tool bar action. The image number is kept as a property even when there is no
    // image list to take an icon from.
    auto button = [this](QAction*& a, const char* name, const QString& hint, int image) {
        a = new QAction(hint, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setProperty("ImageIndex", image);
        if (TImageList* images = KLR_StdImgList()) a->setIcon(images->Icon(image));
        // Actions start disabled; tvBLOBColumnsChange enables them together once a column is
        // selected.
        a->setEnabled(false);
        toolBar->addAction(a);
    };
    button(btnLoadFromFile, "btnLoadFromFile", tr("Load File into BLOB"), 8);
    button(btnSaveToFile, "btnSaveToFile", tr("Save BLOB Contents to File"), 43);
    toolBar->addSeparator();
    button(btnPrevious, "btnPrevious", tr("Previous Record"), 113);
    button(btnPost, "btnPost", tr("Post Edit"), 162);
    button(btnCancel, "btnCancel", tr("Cancel Edit"), 141);
    button(btnNext, "btnNext", tr("Next Record"), 114);
    layout->addWidget(toolBar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    tvBLOBColumns = new QTreeWidget(splitter);
    tvBLOBColumns->setObjectName(QStringLiteral("tvBLOBColumns"));
    tvBLOBColumns->setHeaderHidden(true);
    tvBLOBColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvBLOBColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    pnlEditor = new QWidget(splitter);
    pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
    auto* editorLayout = new QVBoxLayout(pnlEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    lblNoColumn = new QLabel(QStringLiteral("[ no BLOB column selected or EOF reached ]"), pnlEditor);
    lblNoColumn->setAlignment(Qt::AlignCenter);
    editorLayout->addWidget(lblNoColumn);
    splitter->addWidget(tvBLOBColumns);
    splitter->addWidget(pnlEditor);
    // Extra width goes to the editor side when the window grows.
    splitter->setStretchFactor(1, 1);
    // 185 + 575 = 760, the window's starting width.
    splitter->setSizes({185, 575});
    layout->addWidget(splitter, 1);

    status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("status"));
    statusColumn = new QLabel(status);
    statusColumn->setMinimumWidth(250);
    statusSize = new QLabel(status);
    statusSize->setMinimumWidth(50);
    status->addWidget(statusColumn);
    status->addWidget(statusSize, 1);
    layout->addWidget(status);

    // The signal also comes when code calls setCurrentItem with a different item, so selecting a
    // node is enough to load its value. It doesn't come when the item is already current.
    connect(tvBLOBColumns, &QTreeWidget::currentItemChanged, this, [this] { tvBLOBColumnsChange(); });
    connect(btnLoadFromFile, &QAction::triggered, this, [this] { btnLoadFromFileClick(); });
    connect(btnSaveToFile, &QAction::triggered, this, [this] { btnSaveToFileClick(); });
    connect(btnPrevious, &QAction::triggered, this, [this] { btnPreviousClick(); });
    connect(btnNext, &QAction::triggered, this, [this] { btnNextClick(); });
    connect(btnPost, &QAction::triggered, this, [this] { btnPostClick(); });
    connect(btnCancel, &QAction::triggered, this, [this] { btnCancelClick(); });
}

// Catches up with what existed before the window: it walks the connections and their statements
// and builds the nodes that events would have built. The frame is made first because selecting a
// column further down leads to ShowColumn, which uses m_frame without testing it.
void TfrmEditBLOB::FormCreate() {
    TfrmIBSForm::FormCreate();
    // 1. the viewer frame, hidden
    m_frame = KLR_CreateForm<TfrmEditBLOBFrame>(pnlEditor);
    pnlEditor->layout()->addWidget(m_frame);
    m_frame->hide();
    // 2. new connections
    TKLR_ConnectivityFactory* factory = ConnectivityFactory();
    if (factory) factory->RegisterConnectionListener(this);
    // 3. the connections of sessions and their datasets
    if (factory) {
        for (int i = 0; i < factory->GetConnectionCount(); ++i) {
            TKLR_Connection* connection = factory->GetConnectionFromList(i);
            TKLR_Session* session = connection ? connection->GetSession() : nullptr;
            if (!session) continue;
            // Connections that share a session share one node, named after the session's first
            // connection. With connections A and B in one session, A's pass makes the node and B's
            // pass finds it.
            if (!ConnectionNode(session)) {
                TKLR_Connection* first = session->GetConnectionCount() > 0 ? session->GetConnection(0) : connection;
                AddConnectionNode(session, first, first->GetDatabaseName(), ServerImage(first));
            }
            connection->RegisterListener(this);
            for (int s = 0; s < connection->GetStatementCount(); ++s) {
                auto* dataset = dynamic_cast<TKLR_Dataset*>(connection->GetStatement(s));
                if (!dataset || !dataset->GetBLOBEditingEnabled()) continue;
                AddDatasetNode(dataset);
                dataset->RegisterListener(this);
                {
                    // The lock must end with this block: AddColumnNodes below may call
                    // RemoveDataset, which takes the same non-recursive mutex.
                    std::lock_guard<std::mutex> g(m_mutex);
                    if (std::find(m_datasets.begin(), m_datasets.end(), dataset) == m_datasets.end())
                        m_datasets.push_back(dataset);
                }
                // An active dataset was opened before the window listened, so its columns are
                // added here and not by setOpen. With several such datasets, the last one that has
                // a BLOB column ends up selected.
                if (dataset->GetActive())
                    if (QTreeWidgetItem* first = AddColumnNodes(dataset)) tvBLOBColumns->setCurrentItem(first);
            }
        }
    }
    // 4. expanded, and listed as an open window
    tvBLOBColumns->expandAll();
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->AddForm(this);
    // When nothing was selected above, no selection signal came; this call sets the caption,
    // status text and buttons for that case.
    tvBLOBColumnsChange();
}

// After a normal close Detach has already run and returns at once; a window destroyed without
// closing is detached here.
TfrmEditBLOB::~TfrmEditBLOB() {
    Detach();
    if (g_instance == this) g_instance = nullptr;
}

// Ends all listening and releases the frame's dataset. m_detached lets it run once, whichever of
// closeEvent and the destructor comes first.
void TfrmEditBLOB::Detach() {
    if (m_detached) return;
    m_detached = true;
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->RemoveForm(this);
    if (TKLR_ConnectivityFactory* factory = ConnectivityFactory()) {
        factory->UnregisterConnectionListener(this);
        for (int i = 0; i < factory->GetConnectionCount(); ++i) {
            TKLR_Connection* connection = factory->GetConnectionFromList(i);
            if (!connection) continue;
            connection->UnregisterListener(this);
            for (int s = 0; s < connection->GetStatementCount(); ++s)
                if (TKLR_Statement* st = connection->GetStatement(s)) st->UnregisterListener(this);
        }
    }
    // The list is emptied under the lock but the datasets are called outside it. From then on
    // Listens answers false, so statement events still waiting in the queue are dropped.
    std::vector<TKLR_Dataset*> datasets;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        datasets.swap(m_datasets);
    }
    for (TKLR_Dataset* d : datasets) d->UnregisterListener(this);
    if (m_frame) m_frame->SetDataset(nullptr);
}

void TfrmEditBLOB::closeEvent(QCloseEvent* event) {
    // Closing frees the window; pending edits are saved first
    if (m_frame) {
        // An exception from the frame is swallowed so that the close and the Detach below still go
        // ahead.
        try {
            m_frame->Clear();
        } catch (...) {
        }
    }
    Detach();
    TfrmIBSForm::closeEvent(event);
    // Deletion waits for the event loop because Qt is still working with the widget when this
    // handler returns.
    deleteLater();
}

// ActivationChange comes on losing activation as well as on gaining it; isActiveWindow lets only
// the gain through to the open windows pane.
void TfrmEditBLOB::changeEvent(QEvent* event) {
    TfrmIBSForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->ActivateForm(this);
}

TKLR_Session* TfrmEditBLOB::SessionKey(TKLR_Connection* connection) { return connection ? connection->GetSession() : nullptr; }

// Compares addresses and never follows the pointer, so it may be asked about a dataset that has
// been destroyed since.
bool TfrmEditBLOB::Listens(TKLR_Dataset* dataset) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return std::find(m_datasets.begin(), m_datasets.end(), dataset) != m_datasets.end();
}

// Only top-level items are searched, as sessions are found nowhere else. nullptr means that the
// session has no node yet, or that none was given.
QTreeWidgetItem* TfrmEditBLOB::ConnectionNode(TKLR_Session* session) const {
    if (!session) return nullptr;
    for (int i = 0; i < tvBLOBColumns->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvBLOBColumns->topLevelItem(i);
        if (ItemData<TKLR_Session>(item) == session) return item;
    }
    return nullptr;
}

// Looks one level below the connection nodes and compares addresses only. Column nodes are not
// visited.
QTreeWidgetItem* TfrmEditBLOB::DatasetNode(TKLR_Dataset* dataset) const {
    for (int i = 0; i < tvBLOBColumns->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tvBLOBColumns->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j)
            if (ItemData<TKLR_Dataset>(top->child(j)) == dataset) return top->child(j);
    }
    return nullptr;
}

// Doesn't look for an existing node; callers ask ConnectionNode first to keep one per session. The
// tree owns the new item.
QTreeWidgetItem* TfrmEditBLOB::AddConnectionNode(TKLR_Session* session, TKLR_Connection* first, const QString& name,
                                                 int image) {
    Q_UNUSED(first);
    auto* item = new QTreeWidgetItem(tvBLOBColumns, QStringList{name});
    item->setData(0, kKindRole, int(nkConnection));
    item->setData(0, kDataRole, QVariant::fromValue(quintptr(session)));
    if (image >= 0)
        if (TImageList* images = KLR_StdImgList()) item->setIcon(0, images->Icon(image));
    return item;
}

// Finds or makes the dataset's node. A second call only refreshes the text from
// GetBLOBEditingName; nullptr comes back when the dataset's session has no node to hang it under.
QTreeWidgetItem* TfrmEditBLOB::AddDatasetNode(TKLR_Dataset* dataset) {
    if (QTreeWidgetItem* existing = DatasetNode(dataset)) {
        existing->setText(0, dataset->GetBLOBEditingName());
        return existing;
    }
    QTreeWidgetItem* parent = ConnectionNode(SessionKey(dataset->GetConnection()));
    if (!parent) return nullptr;
    auto* item = new QTreeWidgetItem(parent, QStringList{dataset->GetBLOBEditingName()});
    item->setData(0, kKindRole, int(nkDataset));
    item->setData(0, kDataRole, QVariant::fromValue(quintptr(dataset)));
    parent->setExpanded(true);
    return item;
}

// Appends one node per BLOB field and returns the first, or nullptr if there is none. Fields ID,
// NOTE (BLOB), DB_KEY and PHOTO (BLOB) give the nodes NOTE and PHOTO and return NOTE. Existing
// children are not checked, so DeleteColumnNodes must come between two calls for the same dataset
// or the columns appear twice.
QTreeWidgetItem* TfrmEditBLOB::AddColumnNodes(TKLR_Dataset* dataset) {
    QTreeWidgetItem* node = DatasetNode(dataset);
    if (!node) {
        // Without a node the window stops listening to it
        dataset->UnregisterListener(this);
        RemoveDataset(dataset);
        return nullptr;
    }
    QTreeWidgetItem* first = nullptr;
    const int count = dataset->GetFieldCount();
    for (int i = 0; i < count; ++i) {
        const QString name = dataset->GetFieldName(i);
        if (name.compare(QLatin1String("DB_KEY"), Qt::CaseInsensitive) == 0) continue;
        if (!dataset->FieldIsBlob(name)) continue;
        auto* item = new QTreeWidgetItem(node, QStringList{name});
        item->setData(0, kKindRole, int(nkColumn));
        if (!first) first = item;
    }
    tvBLOBColumns->expandAll();
    return first;
}

void TfrmEditBLOB::DeleteColumnNodes(TKLR_Dataset* dataset) {
    QTreeWidgetItem* node = DatasetNode(dataset);
    if (!node) return;
    const bool selectedInside = tvBLOBColumns->currentItem() && tvBLOBColumns->currentItem()->parent() == node;
    // The selection moves up to the dataset node while the columns still exist. This runs
    // tvBLOBColumnsChange, which clears the frame before the items are freed.
    if (selectedInside) tvBLOBColumns->setCurrentItem(node);
    // takeChildren only detaches the items from the tree; the caller then owns them and has to
    // delete them.
    qDeleteAll(node->takeChildren());
}

void TfrmEditBLOB::DeleteNode(QTreeWidgetItem* item) {
    if (!item) return;
    QTreeWidgetItem* current = tvBLOBColumns->currentItem();
    // Walks from the current item up through its parents, so deleting a connection node also
    // notices a selected column two levels below. The selection is dropped before the delete,
    // while its item is still valid.
    for (QTreeWidgetItem* c = current; c; c = c->parent())
        if (c == item) {
            tvBLOBColumns->setCurrentItem(nullptr);
            break;
        }
    delete item;
}

// Takes the dataset off the list only; unregistering the listener is left to the caller. The
// result tells whether it was listed.
bool TfrmEditBLOB::RemoveDataset(TKLR_Dataset* dataset) {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = std::find(m_datasets.begin(), m_datasets.end(), dataset);
    if (it == m_datasets.end()) return false;
    m_datasets.erase(it);
    return true;
}

// Can run on the thread that raised an event, hence the lock around the list. Registration stays
// outside the lock so that the dataset's code isn't entered while m_mutex is held. A dataset added
// twice keeps one list entry.
void TfrmEditBLOB::AddDataset(TKLR_Dataset* dataset) {
    dataset->RegisterListener(this);
    std::lock_guard<std::mutex> g(m_mutex);
    if (std::find(m_datasets.begin(), m_datasets.end(), dataset) == m_datasets.end()) m_datasets.push_back(dataset);
}

// ---- connection events ----

void TfrmEditBLOB::KLR_ConnectionEvent(IKLR_ConnectionEvent* event) {
    // Runs on the thread that raised the event. What is needed from the sender is read here and
    // passed on as values, because a posted call runs later, when the connection may have changed
    // or gone.
    const TKLR_ConnectionEventType type = event->GetEventType();
    TKLR_Connection* sender = event->GetSender();
    switch (type) {
    case cetCreate:
        // Registered at once and not through the main thread's queue, so the window already
        // listens when the connection raises its next events.
        if (sender) sender->RegisterListener(this);
        return;
    case cetAddStatement:
        // The statement is the event's data; a dataset is listened to from now on (its node
        // comes when BLOB editing is enabled on it)
        if (auto* dataset = dynamic_cast<TKLR_Dataset*>(static_cast<TKLR_Statement*>(event->GetData()))) AddDataset(dataset);
        return;
    case cetAfterConnect:
    case cetAfterDisconnect:
    case cetDestroy:
        break;
    default:
        return;
    }
    if (!sender) return;
    TKLR_Session* session = sender->GetSession();
    // The sender may no longer have a session at this point; the event's own session then
    // identifies the node.
    if (!session) session = event->GetSession();
    const bool isClone = sender->GetIsClone();
    // In a session with connections A and B, destroying B leaves the node and destroying A removes
    // it. A session that counts no connections any more has no first one to compare with, so the
    // event passes.
    if (type == cetDestroy) {
        // The first connection of a session going takes its node along
        if (isClone || !session || (session->GetConnectionCount() > 0 && session->GetConnection(0) != sender)) return;
    }
    QString name;
    int image = -1;
    // Only a connect can make a node, so the other events leave the name empty and the image at
    // -1.
    if (type == cetAfterConnect && !isClone) {
        TKLR_Connection* first = session && session->GetConnectionCount() > 0 ? session->GetConnection(0) : sender;
        name = first->GetDatabaseName();
        image = ServerImage(first);
    }
    if (OnMainThread()) {
        ConnectionEventMain(type, sender, session, isClone, name, image);
        return;
    }
    // The guarded pointer turns the posted call into nothing if the window is deleted before it
    // runs.
    QPointer<TfrmEditBLOB> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, type, sender, session, isClone, name, image] {
            if (self) self->ConnectionEventMain(type, sender, session, isClone, name, image);
        },
        Qt::QueuedConnection);
}

// The sender may be gone by now, so it is not followed here; AddConnectionNode ignores it too.
// Disconnect and destroy share one branch: whichever comes second finds no node and returns.
void TfrmEditBLOB::ConnectionEventMain(TKLR_ConnectionEventType type, TKLR_Connection* sender, TKLR_Session* session,
                                       bool isClone, const QString& databaseName, int image) {
    if (isClone || !session) return;
    if (type == cetAfterConnect) {
        if (!ConnectionNode(session)) {
            AddConnectionNode(session, sender, databaseName, image);
            tvBLOBColumns->expandAll();
        }
    } else {
        // After disconnect or the session's first connection gone: the node with all children
        QTreeWidgetItem* node = ConnectionNode(session);
        if (!node) return;
        // The frame lets go of its dataset before the node is deleted, so the clearing that
        // follows the selection change no longer works on that dataset.
        if (m_frame && m_frame->GetDataset()) {
            for (int i = 0; i < node->childCount(); ++i)
                if (ItemData<TKLR_Dataset>(node->child(i)) == m_frame->GetDataset()) {
                    m_frame->hide();
                    m_frame->SetDataset(nullptr);
                }
        }
        DeleteNode(node);
        tvBLOBColumnsChange();
    }
}

// ---- statement events ----

void TfrmEditBLOB::KLR_StatementEvent(IKLR_StatementEvent* event) {
    // Chooses one of three ways to the main thread: a direct call when already there, a waiting
    // call for setDestroy and setBeforeScroll, and a posted call for the rest. Statements that
    // aren't datasets, and setExecute, are ignored.
    auto* dataset = dynamic_cast<TKLR_Dataset*>(event->GetSender());
    if (!dataset) return;
    const TKLR_StatementEventType type = event->GetEventType();
    if (type == setExecute) return;
    if (OnMainThread()) {
        StatementEventMain(type, dataset);
        return;
    }
    QPointer<TfrmEditBLOB> self(this);
    if (type == setDestroy || type == setBeforeScroll) {
        // Seen before the dataset goes on: nothing is freed or moved before the window let go
        KLR_SyncOnMainThread([self, type, dataset] {
            if (self) self->StatementEventMain(type, dataset);
        });
        return;
    }
    // The raising thread doesn't wait, so the dataset may be destroyed before the call runs. If
    // setDestroy is handled ahead of a posted setOpen, RemoveDataset has taken the dataset off the
    // list, and Listens stops the call before the pointer is used.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, type, dataset] {
            if (self && self->Listens(dataset)) self->StatementEventMain(type, dataset);
        },
        Qt::QueuedConnection);
}

void TfrmEditBLOB::StatementEventMain(TKLR_StatementEventType type, TKLR_Dataset* dataset) {
    switch (type) {
    case setDestroy: {
        // Off the list first, so that posted events for this dataset are refused from here on.
        RemoveDataset(dataset);
        dataset->UnregisterListener(this);
        if (m_frame && m_frame->GetDataset() == dataset) {
            // A failing Clear must not stop the steps below, which release the dataset and remove
            // its node.
            try {
                m_frame->Clear();
            } catch (...) {
            }
            m_frame->SetDataset(nullptr);
        }
        DeleteNode(DatasetNode(dataset));
        tvBLOBColumnsChange();
        break;
    }
    case setOpen: {
        QTreeWidgetItem* first = AddColumnNodes(dataset);
        QTreeWidgetItem* current = tvBLOBColumns->currentItem();
        // The selection jumps to the new column only from nothing or from a connection node; a
        // selected column or dataset node keeps it.
        if (first && (!current || ItemKind(current) == nkConnection)) tvBLOBColumns->setCurrentItem(first);
        break;
    }
    case setClose:
        if (m_frame && m_frame->GetDataset() == dataset) {
            m_frame->Clear();
            lblNoColumn->show();
        }
        DeleteColumnNodes(dataset);
        break;
    case setBLOBEditable:
        if (dataset->GetBLOBEditingEnabled()) {
            // Listening starts before the node is made. For a dataset that already has a node,
            // AddDatasetNode just updates its text.
            AddDataset(dataset);
            AddDatasetNode(dataset);
            tvBLOBColumns->expandAll();
        }
        break;
    case setBeforeScroll:
        // Whichever dataset moves, the frame's edit is saved first: either its own row is about to
        // be left, or setAfterScroll will bind the frame to the other dataset.
        if (m_frame && m_frame->GetDataset()) {
            TScreenWaitScope wait;
            m_frame->Save();
        }
        break;
    case setAfterScroll:
        // The frame's dataset shows its column for the new row; another dataset that moved binds
        // the frame without a column, and the value is dropped
        if (m_frame && DatasetNode(dataset)) ShowColumn(dataset, QString());
        break;
    default:
        break;
    }
}

// ---- showing ----

void TfrmEditBLOB::ShowColumn(TKLR_Dataset* dataset, const QString& columnName) {
    TScreenWaitScope wait;
    // An empty name means "keep the column" for the dataset already bound: with the frame on A's
    // NOTE, ShowColumn(A, "") just reloads NOTE for the new row. For another dataset B it binds B
    // without a column.
    if (m_frame->GetDataset() == dataset) {
        if (!columnName.isEmpty() && columnName != m_frame->GetColumn()) m_frame->SetColumn(columnName);
    } else {
        m_frame->SetDataset(dataset);
        m_frame->SetColumn(columnName);
    }
    // Loads even when dataset and column are unchanged, since the row may have moved.
    m_frame->Load();
    // Without a value (no column, or past the end) the caption shows in place of the frame
    if (!m_frame->HasValue()) m_frame->hide();
    // isHidden reads the frame's own state. isVisible would also be false while the window itself
    // isn't shown.
    lblNoColumn->setVisible(m_frame->isHidden());
    UpdateSize();
}

void TfrmEditBLOB::UpdateSize() {
    // A failing GetSize shows "error" in the status bar and doesn't disturb the caller, which has
    // already loaded or saved the value.
    try {
        statusSize->setText(EDITBLOB_SizeText(m_frame->GetSize()));
    } catch (...) {
        statusSize->setText(QStringLiteral("error"));
    }
}

// Selects a column for a caller outside the window. The name has to match the node's text exactly,
// letter case included; an unknown dataset or column changes nothing.
void TfrmEditBLOB::SelectColumn(TKLR_Statement* statement, const QString& fieldName) {
    auto* dataset = dynamic_cast<TKLR_Dataset*>(statement);
    QTreeWidgetItem* node = dataset ? DatasetNode(dataset) : nullptr;
    if (!node) return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->text(0) == fieldName) {
            // Shown again when it is selected already (the frame may show another dataset now)
            if (tvBLOBColumns->currentItem() == node->child(i)) tvBLOBColumnsChange();
            else tvBLOBColumns->setCurrentItem(node->child(i));
            statusColumn->setText(QStringLiteral("Selected column: %1").arg(fieldName));
            return;
        }
    }
}

// Accepts a column node or its dataset node. A connection node or no selection gives nullptr, on
// which the tool bar handlers do nothing.
TKLR_Dataset* TfrmEditBLOB::SelectedDataset() const {
    QTreeWidgetItem* item = tvBLOBColumns->currentItem();
    if (ItemKind(item) == nkColumn) item = item->parent();
    return ItemKind(item) == nkDataset ? ItemData<TKLR_Dataset>(item) : nullptr;
}

void TfrmEditBLOB::SetButtonsEnabled(bool enabled) {
    for (QAction* a : {btnLoadFromFile, btnSaveToFile, btnPrevious, btnPost, btnCancel, btnNext}) a->setEnabled(enabled);
}

// Brings frame, texts and buttons in line with the current item. A column is shown; anything else
// clears and hides the frame and puts the "no BLOB column" label in its place.
void TfrmEditBLOB::tvBLOBColumnsChange() {
    QTreeWidgetItem* item = tvBLOBColumns->currentItem();
    if (ItemKind(item) == nkColumn) {
        const QString name = item->text(0);
        ShowColumn(ItemData<TKLR_Dataset>(item->parent()), name);
        statusColumn->setText(QStringLiteral("Selected column: %1").arg(name));
        setWindowTitle(m_baseCaption + QStringLiteral(": [%1]").arg(name));
        SetButtonsEnabled(true);
    } else {
        statusColumn->setText(QStringLiteral("Selected column: %1").arg(QStringLiteral("[none]")));
        setWindowTitle(m_baseCaption);
        if (m_frame) {
            try {
                m_frame->Clear();
            } catch (...) {
                // The rethrow skips the rest of the method, so the frame is hidden and the open
                // windows pane told here, before the exception goes on.
                m_frame->hide();
                TellOpenWindows();
                throw;
            }
            m_frame->hide();
        }
        lblNoColumn->show();
        SetButtonsEnabled(false);
    }
    // In the column case ShowColumn may have hidden the frame for lack of a value; label and frame
    // are matched again for both branches.
    if (m_frame) lblNoColumn->setVisible(m_frame->isHidden());
    // Comes after the status text is set because OpenWindowText is built from it.
    TellOpenWindows();
}

void TfrmEditBLOB::TellOpenWindows() {
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->UpdateForm(this);
}

// With NOTE selected and an untranslated caption this gives "BLOB Editor: Selected column: NOTE".
QString TfrmEditBLOB::OpenWindowText() { return m_baseCaption + QStringLiteral(": ") + statusColumn->text(); }

// ---- tool bar ----

void TfrmEditBLOB::btnLoadFromFileClick() {
    if (!SelectedDataset()) return;
    m_frame->LoadFromFile();
    UpdateSize();
}

void TfrmEditBLOB::btnSaveToFileClick() {
    if (!SelectedDataset()) return;
    m_frame->SaveToFile();
}

void TfrmEditBLOB::btnPreviousClick() {
    if (TKLR_Dataset* d = SelectedDataset()) d->Prior();
}

void TfrmEditBLOB::btnNextClick() {
    TKLR_Dataset* d = SelectedDataset();
    if (!d) return;
    // Saved while the frame still holds the row being left.
    m_frame->Save();
    d->Next();
}

void TfrmEditBLOB::btnPostClick() {
    if (!SelectedDataset()) return;
    TScreenWaitScope wait;
    m_frame->Save();
    UpdateSize();
}

void TfrmEditBLOB::btnCancelClick() {
    if (!SelectedDataset()) return;
    // Loads the value again in place of the frame's contents, without a Save before it.
    m_frame->Load();
    UpdateSize();
}

// Installs the functions through which the shell, the SQL editor and the data frame reach this
// window. Until it has run, those hooks don't lead here.
void KLR_InstallBLOBEditor() {
    ShellSlots().CreateEditBLOBWindow = [](QWidget* owner) -> QWidget* {
        Q_UNUSED(owner);
        // One window serves all callers, so a second request returns the first window with its
        // selection untouched.
        if (TfrmEditBLOB* existing = TfrmEditBLOB::Instance()) return existing;
        return KLR_CreateForm<TfrmEditBLOB>();
    };
    auto open = [](TKLR_Dataset* dataset, int column) {
        if (!KLR_MainWindow()) return;
        // The window is shown before the arguments are checked, so a null dataset or a bad column
        // still opens the editor, just without a selection. For a dataset with 5 fields, columns 0
        // to 4 go on to SelectColumn and 5 does not.
        MainWindowServices().ShowBLOBEditor();
        TfrmEditBLOB* editor = TfrmEditBLOB::Instance();
        if (!editor || !dataset || column < 0 || column >= dataset->GetFieldCount()) return;
        editor->SelectColumn(dataset, dataset->GetFieldName(column));
    };
    TfrmEditSQL::Seams().BLOBEditor = open;
    TfrmEditDataFrame::Seams().BLOBEditor = open;
}
