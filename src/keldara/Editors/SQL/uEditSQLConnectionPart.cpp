// The SQL editor's connection boxes and the switch to another session: the options remembered
// per connection left, the window's listening to those connections, and moving the window to
// the navigator of the session it switched to.
#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTabWidget>

#include "KPrompter.h"
#include "uEditSQLConnectionPart.h"

#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "uShellServices.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "uDSAMessage.h"
#include "uEditSQLConnectionBox.h"
#include "uEditSQLModel.h"
#include "uEditSQLThreads.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Session.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uSyntaxEditor.h"
#include "uKLR_ErrorText.h"

namespace {

// The connection a record is kept under: the first connection of the connection's session
TKLR_Connection* SettingsKey(TKLR_Connection* connection) {
    // A null connection gives a null key, which FindConnectionSettings answers with "no record".
    if (!connection) return nullptr;
    TKLR_Session* session = connection->GetSession();
    // A connection and a clone that report the same session share one key. Options saved when the
    // window leaves a clone are therefore found again when it comes back with a new clone.
    if (session && session->GetConnectionCount() > 0) return session->GetConnection(0);
    return connection;
}

TKLR_Session* SessionOfItem(QComboBox* box, int index) {
    // A combo box reports -1 when nothing is chosen. Such an index gives a null session, the same
    // as "no session".
    if (index < 0 || index >= box->count()) return nullptr;
    return static_cast<TKLR_Session*>(box->itemData(index).value<void*>());
}

}  // namespace

// ---- the boxes -------------------------------------------------------------------------------

TConnectionComboBox::TConnectionComboBox(QWidget* parent) : QComboBox(parent) {
    // setItemDelegate does not take ownership, so the box is made the delegate's parent and frees
    // it.
    setItemDelegate(new TConnectionItemDelegate(this));
}

void TConnectionComboBox::showPopup() {
    // The callback runs before the base class opens the list, so the items it refills are the ones
    // shown. It is tested first because calling an empty std::function throws.
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
}

// The base paint is not called, so the background, icon and text are all drawn here. Painter
// changes stay between save and restore, and an exception from the icon lookup is caught inside so
// that restore is still reached.
void TConnectionItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());
    // addItem stores its user data under Qt::UserRole. An item without data gives a null session
    // and is drawn as text alone.
    auto* session = static_cast<TKLR_Session*>(index.data(Qt::UserRole).value<void*>());
    if (session && ShellServices().Images) {
        try {
            const int image = GetServertypeImage(KLR_ConnectionTypeToSchemaType(session->GetSessionType()));
            const QIcon icon = ShellServices().Images->Icon(image);
            // Centres the 16-pixel icon in the row: in a row 18 pixels high, (18 - 16) / 2 leaves
            // 1 pixel above and below.
            const int top = opt.rect.top() + (opt.rect.height() - 16) / 2;
            icon.paint(painter, QRect(opt.rect.left() + 1, top, 16, 16));
        } catch (const std::exception&) {
            // a type without a picture shows its text alone
        }
    }
    painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text));
    // The icon covers pixels 1 to 16 from the left edge, so text starting at 20 keeps a small gap.
    // The offset applies without an icon too, which keeps the names aligned.
    painter->drawText(opt.rect.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize TConnectionItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Adds the 20 pixels by which paint shifts the text. The minimum height of 18 leaves room for
    // the 16-pixel icon.
    size.setWidth(size.width() + 20);
    size.setHeight(qMax(size.height(), 18));
    return size;
}

// ---- the connection and its transaction -------------------------------------------------------

TEditSQLConnectionPart::TEditSQLConnectionPart(TfrmEditSQL& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("ConnectionPart"));
}

// Picks the connection and records how it is held: m_isClone for a clone the window owns,
// m_counted for a shared connection whose usage count was raised. SwitchConnection reads these
// flags to decide between deleting the connection and giving the count back. A null connection
// comes back as null with neither flag set.
TKLR_Connection* TEditSQLConnectionPart::Choose(bool useConnectionDirectly, TKLR_Connection* connection) {
    // the display name of the connection's type
    m_given = connection;
    m_type = connection ? connection->GetConnectionType() : ctUndefined;
    // The type indexes SERVER_TYPE_STRINGS, so a value at or beyond the count gives an empty name
    // instead of reading past the table.
    m_typeName = connection && int(m_type) < KLR_CONNECTION_TYPE_COUNT ? QString::fromLatin1(SERVER_TYPE_STRINGS[m_type]) : QString();
    // the given connection, or a clone made for the window
    TKLR_Connection* chosen = connection;
    if (connection && EDITSQL_ShouldClone(useConnectionDirectly, connection->GetSupportsMultipleTransactions(),
                                          connection->GetCanClone(),
                                          EDITSQL_ServerSetting(m_type, QStringLiteral("CloneConnection")))) {
        // The session makes the clone where there is one; a connection without a session is cloned
        // directly.
        if (TKLR_Session* session = connection->GetSession()) chosen = session->CloneConnection(false);
        else chosen = KLR_CloneConnection(connection, false);
        chosen->SetIsClone(true);
        m_isClone = true;
    }
    if (chosen && !m_isClone) {
        // A shared connection stays alive until the window lets it go
        chosen->RefCountInc();
        m_counted = true;
    }
    return chosen;
}

// With m_transaction already set, SetupTransaction does not ask for another. The flag keeps
// SwitchConnection from deleting this one.
void TEditSQLConnectionPart::UseCallersTransaction(TKLR_Transaction* transaction) {
    m_transaction = transaction;
    m_usesCallersTransaction = true;
}

// Once the pointer is cleared, the transaction commands and the status handler return at their
// null checks. m_usesCallersTransaction keeps its value, so UsesCallersTransaction still tells
// whose transaction it was.
TKLR_Transaction* TEditSQLConnectionPart::TakeTransaction() {
    TKLR_Transaction* transaction = m_transaction;
    m_transaction = nullptr;
    return transaction;
}

TKLR_Session* TEditSQLConnectionPart::SessionOfConnection() const {
    return m_w.Connection() ? m_w.Connection()->GetSession() : nullptr;
}

void TEditSQLConnectionPart::ConnectionDropDown() {
    TKLR_Session* own = SessionOfConnection();
    for (QComboBox* box : {m_w.cbSelectConnection, m_w.cbSelectConnectionScript}) {
        // Clearing and refilling move the current index. The blocker keeps those moves from being
        // reported as a user's choice.
        QSignalBlocker block(box);
        box->clear();
        if (TKLR_SessionManager* manager = SessionManager())
            for (int i = 0; i < manager->GetSessionCount(); ++i) {
                TKLR_Session* session = manager->GetSession(i);
                box->addItem(session->GetSessionIdentifier(), QVariant::fromValue(static_cast<void*>(session)));
            }
        // Filling an empty combo box can make its first item current. Resetting to -1 leaves
        // nothing selected when the window has no session or its session is not in the manager's
        // list.
        box->setCurrentIndex(-1);
        for (int i = 0; i < box->count(); ++i)
            if (SessionOfItem(box, i) == own) box->setCurrentIndex(i);
    }
}

// Shows the given session in both boxes without rebuilding them, and null clears the selection.
// SwitchConnection also uses this to undo a refused choice, since the box already displays the
// session the user picked.
void TEditSQLConnectionPart::SelectSessionInBoxes(TKLR_Session* session) {
    for (QComboBox* box : {m_w.cbSelectConnection, m_w.cbSelectConnectionScript}) {
        QSignalBlocker block(box);
        int at = -1;
        for (int i = 0; i < box->count(); ++i)
            if (SessionOfItem(box, i) == session) at = i;
        // A session the box does not list yet is appended and selected: with two items present it
        // becomes index 2, count() - 1.
        if (at < 0 && session) {
            box->addItem(session->GetSessionIdentifier(), QVariant::fromValue(static_cast<void*>(session)));
            at = box->count() - 1;
        }
        box->setCurrentIndex(at);
    }
}

void TEditSQLConnectionPart::ConnectionBoxChanged(QComboBox* sender, int index) {
    KLR_ASSERT(sender == m_w.cbSelectConnection || sender == m_w.cbSelectConnectionScript, "fEditSQL",
               "A connection change from another control");
    // The index is looked up in the sender's own items. An index outside them becomes a null
    // session, which SwitchConnection never switches to.
    SwitchConnection(SessionOfItem(sender, index), sender);
}

void TEditSQLConnectionPart::ChooseSession(TKLR_Session* session) {
    // The rebuild comes first so that a session opened since the last drop-down is in the list
    // before its index is sought.
    ConnectionDropDown();
    int at = -1;
    for (int i = 0; i < m_w.cbSelectConnection->count(); ++i)
        if (SessionOfItem(m_w.cbSelectConnection, i) == session) at = i;
    {
        // The index is set silently because ConnectionBoxChanged is called explicitly below;
        // otherwise one choice could be handled twice. A session that was not found stays at -1
        // and counts as no session.
        QSignalBlocker block(m_w.cbSelectConnection);
        m_w.cbSelectConnection->setCurrentIndex(at);
    }
    ConnectionBoxChanged(m_w.cbSelectConnection, at);
}

// ---- remembered settings ---------------------------------------------------------------------

TEditSQLConnectionSettings* TEditSQLConnectionPart::FindConnectionSettings(TKLR_Connection* connection) {
    TKLR_Connection* key = SettingsKey(connection);
    if (!key) return nullptr;
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    for (const auto& record : m_connectionSettings)
        if (record->Connection == key) return record.get();
    return nullptr;
}

int TEditSQLConnectionPart::ConnectionSettingsCount() {
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    return int(m_connectionSettings.size());
}

void TEditSQLConnectionPart::ConnectionEvent(IKLR_ConnectionEvent* event) {
    TKLR_Connection* sender = event->GetSender();
    if (!sender) return;
    // The statements every user of the connection makes and frees, and its server output, say
    // nothing about the connection itself; had they dropped the record, the window's own
    // statements would drop it before it could ever be given back
    const TKLR_ConnectionEventType type = event->GetEventType();
    if (type == cetAddStatement || type == cetRemoveStatement || type == cetServerOutput) return;
    // Any event of a connection left drops what the window remembered of it; no widget is
    // touched, so this runs on whatever thread the connection tells its listeners on
    TKLR_Connection* key = nullptr;
    try {
        key = SettingsKey(sender);
    } catch (const std::exception&) {
        // When the session cannot be asked, the sender stands as its own key. The erase below
        // compares with both pointers, so the sender's own record still goes.
        key = sender;
    }
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    std::erase_if(m_connectionSettings, [&](const std::unique_ptr<TEditSQLConnectionSettings>& r) {
        return r->Connection == key || r->Connection == sender;
    });
    // A connection that is going is not unregistered from: it drops its listeners itself
    if (event->GetEventType() == cetDestroy) m_listenedConnections.erase(sender);
}

void TEditSQLConnectionPart::ForgetListenedConnections() {
    std::set<TKLR_Connection*> listened;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        // Both containers are emptied under the lock, but unregistering waits until it is
        // released. ConnectionEvent takes the same non-recursive mutex, so an event raised from
        // inside UnregisterListener would otherwise deadlock.
        listened.swap(m_listenedConnections);
        m_connectionSettings.clear();
    }
    for (TKLR_Connection* c : listened) c->UnregisterListener(&m_w);
}

// ---- the switch ------------------------------------------------------------------------------

void TEditSQLConnectionPart::SwitchConnection(TKLR_Session* newSession, QComboBox* sender) {
    // A choice made while a switch or a statement is in progress is refused, and both boxes return
    // to the current session.
    if (m_switching || m_w.m_exec->Running()) {
        SelectSessionInBoxes(SessionOfConnection());
        return;
    }
    // 1.
    TKLR_Session* oldSession = SessionOfConnection();
    // Choosing the current session again changes nothing. This also covers a window with no
    // session that is given none.
    if (oldSession == newSession) return;
    // 2.
    if (oldSession || !newSession) {
        // A window without a session takes its first one unasked; the question comes only when
        // there is a session to leave or no new one to go to.
        const int answer = DSAIdentsMessageDlg(QStringLiteral("Switch the connection for this SQL/Script Editor?"), mtConfirmation,
                                               mbYesNoCancel, 0, QStringLiteral("editor.sql.switchconnection"), mrYes, &m_w);
        // There is nothing to switch to when newSession is null, so even a Yes puts the old
        // session back in the boxes.
        if (answer != mrYes || !newSession) {
            SelectSessionInBoxes(oldSession);
            return;
        }
    }
    const QScopedValueRollback<bool> switching(m_switching, true);
    TKLR_Connection* old = m_w.Connection();
    // 3.
    bool connected = false;
    // A connection that cannot say whether it is connected counts as disconnected, and the
    // question about open work is then skipped.
    try {
        connected = old && old->GetConnected();
    } catch (const std::exception&) {
        connected = false;
    }
    // WorkWaitsForCommit is false when there is no transaction, so m_transaction is known to be
    // set in this block. The argument false means that a state which cannot be read raises no
    // question.
    if (connected && m_w.m_exec->WorkWaitsForCommit(false)) {
        const int answer = Prompter().MessageDlg(
            QStringLiteral("There's an active transaction - do you want to commit your \r\nchanges?"), mtWarning, mbYesNoCancel, &m_w);
        if (answer == mrCancel) {
            SelectSessionInBoxes(oldSession);
            return;
        }
        try {
            TScreenWaitScope wait;
            if (answer == mrYes) {
                // PostPending comes before Commit here, as in CommitTransaction, so that what it
                // posts is part of the committed work.
                m_w.m_results->PostPending();
                m_transaction->Commit();
                // The argument true follows every definition noted so far, not just those already
                // marked as committed, because the commit above settled them all.
                m_w.m_exec->FollowDefinitions(true);
            } else {
                m_transaction->Rollback();
                m_w.m_exec->ForgetDefinitions();
            }
        } catch (const std::exception& e) {
            // The work stays where it is: nothing is switched
            Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
            SelectSessionInBoxes(oldSession);
            return;
        }
    }
    // 4. let go of the old connection
    if (m_w.ibqSingle && old) {
        if (!m_w.m_exec->WaitForAbandonedThreads()) return;
        TScreenWaitScope wait;
        // 4.1
        TKLR_Connection* key = SettingsKey(old);
        TEditSQLConnectionSettings* record = FindConnectionSettings(old);
        if (!record) {
            auto fresh = std::make_unique<TEditSQLConnectionSettings>();
            fresh->Connection = key;
            record = fresh.get();
            bool listen = false;
            {
                std::lock_guard<std::mutex> lock(m_settingsMutex);
                m_connectionSettings.push_back(std::move(fresh));
                // insert().second is true only for a connection not yet listened to. One whose
                // record was dropped by an event is still in the set, so it gets a new record
                // without a second registration.
                listen = m_listenedConnections.insert(key).second;
            }
            // Called after the mutex is released, because ConnectionEvent locks the same mutex if
            // the connection raises an event during the call.
            if (listen) key->RegisterListener(&m_w);
        }
        {
            std::lock_guard<std::mutex> lock(m_settingsMutex);
            record->QueryTimeout = m_w.m_exec->QueryTimeout();
            record->FetchAll = m_w.aOptionsFetchAll->isChecked();
            record->LiveQuery = m_w.aOptionsRequestLive->isChecked();
            record->AutoCommit = m_w.cbSingleAutoCommit->isChecked();
        }
        // 4.2
        if (m_w.aPrepare->isChecked()) {
            m_w.m_exec->Unprepare(true);
            m_w.m_params->Clear();
        }
        // 4.3
        try {
            // A failure to close is ignored, as the dataset is freed just below in any case.
            if (old->GetConnected() && m_w.ibqSingle->GetActive()) m_w.ibqSingle->Close();
        } catch (const std::exception&) {
        }
        m_w.m_results->UnbindDataSource();
        // 4.4
        m_w.m_exec->ReleaseDataset(true);
        m_w.m_scriptPart->FreeExecutor();
        if (m_transaction) {
            // The callback captures this part, so it is detached before the transaction is deleted
            // or left to its caller.
            m_transaction->OnStatusChanged = nullptr;
            if (!m_usesCallersTransaction) delete m_transaction;
            m_transaction = nullptr;
        }
        // 4.5
        if (m_isClone) {
            // A clone belongs to the window alone and is disconnected and deleted. A shared
            // connection may have other users, so it only gets its count back.
            try {
                if (old->GetConnected()) old->Disconnect();
            } catch (const std::exception&) {
                // the clone goes whatever the server said
            }
            delete old;
        } else if (m_counted) {
            old->RefCountDec();
        }
        m_isClone = false;
        m_counted = false;
        m_w.SetConnection(nullptr);
    }
    // 5.
    SelectSessionInBoxes(newSession);
    Q_UNUSED(sender);
    // 6. the new connection
    TKLR_Connection* first = newSession->GetConnection(0);
    m_given = first;
    m_type = first->GetConnectionType();
    m_typeName = int(m_type) < KLR_CONNECTION_TYPE_COUNT ? QString::fromLatin1(SERVER_TYPE_STRINGS[m_type]) : QString();
    TKLR_Connection* chosen = first;
    // Decides as Choose does, with useConnectionDirectly false, so the type's clone setting and
    // the connection's abilities settle it.
    if (EDITSQL_ShouldClone(false, first->GetSupportsMultipleTransactions(), first->GetCanClone(),
                            EDITSQL_ServerSetting(m_type, QStringLiteral("CloneConnection")))) {
        chosen = newSession->CloneConnection(false);
        chosen->SetIsClone(true);
        m_isClone = true;
    } else {
        // the window holds the shared connection as any window that opens on it does
        chosen->RefCountInc();
        m_counted = true;
    }
    // Must come before SetupTransaction and CreateDataset, which both read the window's
    // connection.
    m_w.SetConnection(chosen);
    // 7.
    m_w.m_connectionText = newSession->GetSessionIdentifier();
    // A null pointer makes SetupTransaction get a transaction on the new connection. One handed in
    // by a caller went with the old connection, so the flag falls too. SetupTransaction has to
    // precede CreateDataset, which passes the transaction to the new dataset.
    m_transaction = nullptr;
    m_usesCallersTransaction = false;
    SetupTransaction();
    m_w.m_exec->CreateDataset();
    m_w.m_scriptPart->CreateExecutor();
    if (m_w.m_scriptPart->Executor()) {
        const int index = m_w.pcSQL->indexOf(m_w.tsScript);
        m_w.pcSQL->setTabEnabled(index, true);
        m_w.pcSQL->setTabVisible(index, true);
    }
    const TEditSQLFetchAll fetchAll = EDITSQL_FetchAll(m_type, EDITSQL_ServerSetting(m_type, QStringLiteral("FetchAll")));
    m_w.aOptionsFetchAll->setChecked(fetchAll.Checked);
    m_w.aOptionsFetchAll->setEnabled(fetchAll.Enabled);
    m_w.m_fetchAllEnabled = fetchAll.Enabled;
    // Resets the timeout and the live option to the defaults for the connection type, so it has to
    // run before the remembered values are applied.
    m_w.m_exec->SetupTimeoutAndLive();
    // 8. what the window remembered of this connection
    TEditSQLConnectionSettings remembered;
    bool found = false;
    // The lookup also works for a fresh clone, because its key is the first connection of its
    // session.
    if (TEditSQLConnectionSettings* record = FindConnectionSettings(chosen)) {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        // The values are copied so that the widgets can be set below without holding the mutex.
        remembered = *record;
        found = true;
    }
    if (found) {
        m_w.m_exec->SetQueryTimeout(remembered.QueryTimeout);
        m_w.aOptionsFetchAll->setChecked(remembered.FetchAll);
        m_w.aOptionsRequestLive->setChecked(remembered.LiveQuery);
        bool transactionAutoCommit = false;
        try {
            transactionAutoCommit = m_transaction->GetAutoCommit();
        } catch (const std::exception&) {
        }
        // The remembered option can turn Autocommit on but not off: with false remembered and a
        // transaction that reports true, it stays on.
        const bool autoCommit = remembered.AutoCommit || transactionAutoCommit;
        m_w.cbSingleAutoCommit->setChecked(autoCommit);
        // m_settingUpTransaction is down again by now, so this reaches the transaction itself and
        // connects first if needed.
        SetAutoCommit(autoCommit);
    }
    // 9. the window joins the navigator of its new session
    m_w.RefreshCaption();
    // The old navigator gives up the window before the active connection changes.
    // GetActiveNavigator is asked only after the change, so the window joins the navigator that is
    // active then.
    if (TfrmNavigator* owner = TfrmNavigator::OwnerOf(&m_w)) owner->RemoveOwnedWindow(&m_w);
    MainWindowServices().SetActiveConnection(chosen, nullptr);
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator()) navigator->InsertOwnedWindow(&m_w);
    // 10. (what the old connection's work defined was followed or forgotten with it)
    m_w.m_exec->ClearDefinitions();
    m_w.m_schema = KLR_GetCurrentSchema();
    m_w.ApplyEditorSettings();
    m_w.m_results->RecreateFrames();
    // CreateDataset requests statistics only if a statistics frame existed at that point.
    // RecreateFrames has run since, so the property is set again for the frame there is now.
    if (m_w.m_results->StatisticsFrame() && m_w.ibqSingle) m_w.ibqSingle->SetProperty(QStringLiteral("STATISTICS"), QStringLiteral("1"));
    // 11.
    for (QAction* a : {m_w.aRun, m_w.aRunAndFetchAll, m_w.aPrepare, m_w.aVisualQueryBuilder}) a->setEnabled(true);
    bool autoCommit = false;
    try {
        autoCommit = m_transaction->GetAutoCommit();
    } catch (const std::exception&) {
    }
    m_w.aStartTransaction->setEnabled(!autoCommit);
    m_w.cbSingleAutoCommit->setEnabled(true);
    m_w.cbScriptAutoCommit->setEnabled(true);
    UpdateTransactionActions();
}

void TEditSQLConnectionPart::SetupTransaction() {
    // the boxes set here are no user's choice; a library that fails here leaves the flag down
    const QScopedValueRollback<bool> settingUp(m_settingUpTransaction, true);
    // A transaction handed in by a caller is kept; otherwise one is obtained for the window's
    // connection.
    if (!m_transaction) m_transaction = KLR_GetTransaction(m_w.Connection(), false);
    bool autoCommit = false;
    try {
        // If the mode cannot be read, Autocommit counts as off and both boxes start unchecked.
        autoCommit = m_transaction->GetAutoCommit();
    } catch (const std::exception&) {
    }
    m_w.cbSingleAutoCommit->setChecked(autoCommit);
    m_w.cbScriptAutoCommit->setChecked(autoCommit);
    m_transaction->OnStatusChanged = [this](TKLR_Transaction*) {
        // A transaction's state may change on a statement thread: the controls follow on the
        // main thread (a call queued to a window that is gone is dropped)
        if (QThread::currentThread() == thread()) TransactionStatusChanged();
        else QMetaObject::invokeMethod(this, [this] { TransactionStatusChanged(); }, Qt::QueuedConnection);
    };
    UpdateTransactionActions();
}

void TEditSQLConnectionPart::UpdateTransactionActions() {
    if (!m_transaction) return;
    bool autoCommit = false;
    try {
        autoCommit = m_transaction->GetAutoCommit();
    } catch (const std::exception&) {
    }
    // Commit and Rollback are offered only with Autocommit off and a transaction under way; a
    // state that cannot be read counts as nothing to commit.
    const bool active = m_w.m_exec->WorkWaitsForCommit(false);
    m_w.aCommit->setEnabled(active);
    m_w.aRollback->setEnabled(active);
    m_w.aStartTransaction->setEnabled(!autoCommit);
}

// Under Autocommit this returns without touching the actions, which SetAutoCommit has already
// disabled. Otherwise an open transaction enables Commit and Rollback and disables Start, and a
// finished one does the reverse. If the state cannot be read, the actions stay as they were.
void TEditSQLConnectionPart::TransactionStatusChanged() {
    if (!m_transaction) return;
    try {
        if (m_transaction->GetAutoCommit()) return;
        const bool active = m_transaction->GetInTransaction() || m_transaction->GetActive();
        m_w.aCommit->setEnabled(active);
        m_w.aRollback->setEnabled(active);
        m_w.aStartTransaction->setEnabled(!active);
    } catch (const std::exception&) {
    }
}

void TEditSQLConnectionPart::StartTransaction() {
    if (m_w.m_exec->Running()) {
        Prompter().MessageDlg(QStringLiteral("There's a statement running, cannot start a transaction now."), mtError, mbOK, &m_w);
        return;
    }
    if (!m_transaction) return;
    try {
        m_w.m_exec->ConnectIfNeeded();
        m_transaction->StartTransaction();
    } catch (const std::exception& e) {
        m_w.m_exec->ShowStatementError(KLR_ErrorText(e));
    }
    // Runs after a failure as well, so the actions show the state the transaction is really in.
    TransactionStatusChanged();
}

void TEditSQLConnectionPart::CommitTransaction() {
    if (m_w.m_exec->Running()) {
        Prompter().MessageDlg(QStringLiteral("There's a statement running, cannot commit a transaction now."), mtError, mbOK, &m_w);
        return;
    }
    if (!m_transaction) return;
    try {
        TScreenWaitScope wait;
        // With the action checked, PrepareToggle unprepares the statement and clears its
        // parameters.
        if (m_w.aPrepare->isChecked()) m_w.m_exec->PrepareToggle();
        m_w.m_results->PostPending();
        m_transaction->Commit();
    } catch (const std::exception& e) {
        // A failed commit returns before FollowDefinitions, so the noted definitions wait for a
        // later Commit or Rollback.
        ShowTransactionError(QStringLiteral("Commit failed"), KLR_ErrorText(e));
        TransactionStatusChanged();
        return;
    }
    TransactionStatusChanged();
    // The definitions committed now: the lists follow them
    m_w.m_exec->FollowDefinitions(true);
}

void TEditSQLConnectionPart::RollbackTransaction() {
    if (m_w.m_exec->Running()) {
        Prompter().MessageDlg(QStringLiteral("There's a statement running, cannot rollback a transaction now."), mtError, mbOK, &m_w);
        return;
    }
    if (!m_transaction) return;
    try {
        TScreenWaitScope wait;
        if (m_w.aPrepare->isChecked()) m_w.m_exec->PrepareToggle();
        // A row still being edited or inserted is cancelled, where CommitTransaction posts it, so
        // that it does not outlive the rollback as a pending change.
        if (KDataSet* ds = m_w.ibqSingle ? m_w.ibqSingle->GetDataSet() : nullptr;
            ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert))
            ds->Cancel();
        m_transaction->Rollback();
    } catch (const std::exception& e) {
        ShowTransactionError(QStringLiteral("Rollback failed"), KLR_ErrorText(e));
        TransactionStatusChanged();
        return;
    }
    // Nothing the rolled-back work defined is there to follow
    m_w.m_exec->ForgetDefinitions();
    TransactionStatusChanged();
}

void TEditSQLConnectionPart::ShowTransactionError(const QString& what, const QString& message) {
    // On the script page the statement's result panel is out of sight: the error goes to the
    // script's messages and before the user's eyes; the transaction stays for Commit or Rollback
    if (!m_w.ScriptPageActive()) {
        // The heading in `what` is used only on the script page; here the message stands alone in
        // the result panel.
        m_w.m_exec->ShowStatementError(message);
        return;
    }
    m_w.m_scriptPart->AppendMessage(what + QStringLiteral(": ") + message, true);
    TfrmMessage::Execute(what + QStringLiteral(": ") + message, mlError);
}

void TEditSQLConnectionPart::SetAutoCommit(bool on) {
    m_w.cbSingleAutoCommit->setChecked(on);
    m_w.cbScriptAutoCommit->setChecked(on);
    // The boxes are already set at this point. During SetupTransaction their state was just read
    // from the transaction, so it is not written back, and without a transaction there is nothing
    // to write to.
    if (m_settingUpTransaction || !m_transaction) return;
    try {
        m_w.m_exec->ConnectIfNeeded();
        m_transaction->SetAutoCommit(on);
    } catch (const std::exception& e) {
        m_w.m_exec->ShowStatementError(KLR_ErrorText(e));
    }
    m_w.aStartTransaction->setEnabled(!on);
    // TransactionStatusChanged leaves the actions alone under Autocommit, so Commit and Rollback
    // have to be disabled here.
    if (on) {
        m_w.aCommit->setEnabled(false);
        m_w.aRollback->setEnabled(false);
    }
}

// The execution part uses this to keep live results off, both when it creates a dataset and when
// it sets a statement's text. The schema can make a source read-only whatever the connection type.
bool TEditSQLConnectionPart::ReadOnlySource() const {
    return m_type == ctODBC || m_type == ctADO || KLR_IsReadOnlySchema(m_w.m_schema);
}
