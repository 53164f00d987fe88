/*
 * Collects the output lines of database sessions, whichever thread they come from, and shows them
 * in one read-only tab per session. KLR_ConnectionEvent puts each line with its tab's serial into
 * a relay guarded by a mutex; FlushPending, on the main thread, takes the queue and appends the
 * lines to the memos. The tabs and m_tabs belong to the main thread, and other threads reach them
 * through queued calls. A session stays in the relay's Live map from AddSessionTab until its end
 * event, RemoveSessionTab or the pane's destructor takes it out.
 */
#include "fServerOutputFrame.h"

#include <map>
#include <mutex>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QThread>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>


#include "KPrompter.h"
#include "uShellServices.h"
#include "uGeneral.h"
#include "uKLR_Connection.h"
#include "uKLR_Session.h"
#include "uModuleManager.h"
#include "uSyntaxEditor.h"

namespace {

QPointer<TfrmServerOutputFrame> g_instance;

// What crosses threads: the live sessions' tab serials and the lines not yet taken. The pane's
// widgets never appear here.
struct TOutputRelay {
    std::mutex Mutex;
    // Whoever removes an entry, under the mutex, is the one that calls UnregisterListener, so that
    // happens once per registration.
    std::map<TKLR_Session*, uint64_t> Live;
    std::vector<std::pair<uint64_t, QString>> Pending;
    // True while a flush is on its way: a worker that writes 500 lines before the main thread gets
    // round to them posts one call, not 500.
    bool FlushPosted = false;
    // Serials are not reused, whereas a new session may get the address of a freed one. If lines
    // with serial 3 are still queued when a session at the same address gets serial 4, they find
    // no tab and are dropped instead of landing in the new one.
    uint64_t NextSerial = 1;
};

TOutputRelay& Relay() {
    static TOutputRelay relay;
    return relay;
}

bool ServerOutputFrameOnMainThread() { return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Asks the main thread to take the queued lines (once until it did)
void PostFlush() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Sent to the application object and not to the pane, because the pane may be gone by the time
    // the call runs.
    QMetaObject::invokeMethod(
        app,
        [] {
            if (TfrmServerOutputFrame* pane = TfrmServerOutputFrame::Existing()) {
                pane->FlushPending();
            } else {
                // Without a pane this is where the queue is emptied and the flag reset; if the
                // flag stayed set, no later line would post a flush.
                std::lock_guard<std::mutex> g(Relay().Mutex);
                Relay().Pending.clear();
                Relay().FlushPosted = false;
            }
        },
        Qt::QueuedConnection);
}

}  // namespace

TfrmServerOutputFrame::TfrmServerOutputFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmServerOutputFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcConnections = new QTabWidget(this);
    pcConnections->setObjectName(QStringLiteral("pcConnections"));
    pcConnections->setTabPosition(QTabWidget::South);
    pcConnections->setDocumentMode(true);
    layout->addWidget(pcConnections);

    TImageList* images = ShellServices().Images;
    pmServerOutput = new QMenu(this);
    pmServerOutput->setObjectName(QStringLiteral("pmServerOutput"));
    miSaveOutput = pmServerOutput->addAction(tr("Save Output..."));
    miSaveOutput->setObjectName(QStringLiteral("miSaveOutput"));
    miPrintOutput = pmServerOutput->addAction(tr("Print Output..."));
    miPrintOutput->setObjectName(QStringLiteral("miPrintOutput"));
    miClear = pmServerOutput->addAction(tr("Clear"));
    miClear->setObjectName(QStringLiteral("miClear"));
    if (images) {
        miSaveOutput->setIcon(images->Icon(43));
        miPrintOutput->setIcon(images->Icon(44));
        miClear->setIcon(images->Icon(120));
    }
    connect(miSaveOutput, &QAction::triggered, this, &TfrmServerOutputFrame::SaveOutput);
    connect(miPrintOutput, &QAction::triggered, this, &TfrmServerOutputFrame::PrintOutput);
    connect(miClear, &QAction::triggered, this, &TfrmServerOutputFrame::ClearOutput);
    connect(pmServerOutput, &QMenu::aboutToShow, this, &TfrmServerOutputFrame::UpdatePopup);
    pcConnections->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pcConnections, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmServerOutput->popup(pcConnections->mapToGlobal(p)); });
    UpdatePopup();
}

TfrmServerOutputFrame::~TfrmServerOutputFrame() {
    if (g_instance == this) g_instance = nullptr;
    // Only the sessions that did not announce their end are still listed
    std::vector<TKLR_Session*> live;
    {
        std::lock_guard<std::mutex> g(Relay().Mutex);
        for (const TTab& tab : m_tabs) {
            auto it = Relay().Live.find(tab.Session);
            // The serial is compared as well as the address, so the entry of another session that
            // now has this address is left alone.
            if (it != Relay().Live.end() && it->second == tab.Serial) {
                live.push_back(tab.Session);
                Relay().Live.erase(it);
            }
        }
        Relay().Pending.clear();
    }
    // Done with the mutex released, so a listener call on another thread that waits for it can go
    // on.
    for (TKLR_Session* session : live) session->UnregisterListener(this);
}

TfrmServerOutputFrame* TfrmServerOutputFrame::Instance() {
    if (!g_instance) {
        // Made without a parent and hidden; KLR_ShowServerOutputWindow puts it into its window
        // later.
        g_instance = KLR_CreateForm<TfrmServerOutputFrame>(nullptr);
        g_instance->hide();
    }
    return g_instance;
}

TfrmServerOutputFrame* TfrmServerOutputFrame::Existing() { return g_instance; }

TfrmServerOutputFrame::TTab* TfrmServerOutputFrame::TabOf(TKLR_Session* session) {
    for (TTab& tab : m_tabs)
        if (tab.Session == session) return &tab;
    return nullptr;
}

TfrmServerOutputFrame::TTab* TfrmServerOutputFrame::TabBySerial(uint64_t serial) {
    for (TTab& tab : m_tabs)
        if (tab.Serial == serial) return &tab;
    return nullptr;
}

void TfrmServerOutputFrame::AddSessionTab(TKLR_Session* session) {
    // One tab per session: a repeated call changes nothing and does not register the listener
    // twice.
    if (!session || TabOf(session)) return;
    auto* memo = new TSyntaxMemo(pcConnections);
    memo->setObjectName(QStringLiteral("memOutput"));
    TKLR_SchemaType schemaType = stInterBase;
    try {
        schemaType = KLR_ConnectionTypeToSchemaType(session->GetSessionType());
    } catch (const std::exception&) {
        // a session of no known type gets the InterBase settings
    }
    GetEditorSettings(schemaType, memo);
    // Plain text: the settings' font and colours without the highlighter
    const QFont font = memo->SyntaxLexer() ? memo->SyntaxLexer()->defaultFont(0) : memo->font();
    const QColor paper = memo->paper();
    const QColor color = memo->color();
    // The font and colours were read while the lexer was still set and are put back once it is
    // gone, so dropping it does not lose them.
    memo->setLexer(nullptr);
    memo->setFont(font);
    memo->setPaper(paper);
    memo->setColor(color);
    memo->setReadOnly(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this,
            [this, memo](const QPoint& p) { pmServerOutput->popup(memo->mapToGlobal(p)); });
    pcConnections->addTab(memo, ShortenString(session->GetSessionIdentifier(), 30));
    uint64_t serial;
    {
        std::lock_guard<std::mutex> g(Relay().Mutex);
        serial = Relay().NextSerial++;
        // Entered before RegisterListener below, since an event from a session that is not in Live
        // is ignored.
        Relay().Live[session] = serial;
    }
    m_tabs.push_back(TTab{session, serial, memo});
    session->RegisterListener(this);
    UpdatePopup();
}

void TfrmServerOutputFrame::ShowSession(TKLR_Session* session) {
    if (TTab* tab = TabOf(session)) pcConnections->setCurrentWidget(tab->Memo);
}

void TfrmServerOutputFrame::AppendLines(TSyntaxMemo* memo, const QStringList& lines) {
    if (lines.isEmpty()) return;
    // One append for the lot: the memo lays out and scrolls once
    QString text;
    const int lineCount = memo->lines();
    // An empty memo can still count one line, so its length has to be checked too.
    const bool empty = lineCount <= 1 && memo->length() == 0;
    for (int i = 0; i < lines.size(); ++i) {
        // The break goes before a line, so none is left over after the last one. Lines b and c go
        // into an empty memo as b, break, c, and into one that holds text as break, b, break, c.
        if (i > 0 || !empty) text += QLatin1Char('\n');
        text += lines[i];
    }
    memo->append(text);
    // Lines count from 0, so in a memo of 5 lines the last is 4.
    const int last = memo->lines() - 1;
    memo->setCursorPosition(last, 0);
    memo->ensureLineVisible(last);
}

void TfrmServerOutputFrame::AddLine(TKLR_Session* session, const QString& text) {
    // Goes straight to the memo without the queue and, like FlushPending, drops the text while the
    // pane is not visible.
    if (!isVisible()) return;
    if (TTab* tab = TabOf(session)) AppendLines(tab->Memo, {text});
}

void TfrmServerOutputFrame::RemoveSessionTab(TKLR_Session* session) {
    TTab* tab = TabOf(session);
    if (!tab) return;
    bool live = false;
    {
        std::lock_guard<std::mutex> g(Relay().Mutex);
        auto it = Relay().Live.find(session);
        if (it != Relay().Live.end() && it->second == tab->Serial) {
            Relay().Live.erase(it);
            live = true;
        }
    }
    // If the end event came first, it has already unregistered the pane and the session may be
    // gone, so the pointer must not be used then.
    if (live) session->UnregisterListener(this);
    RemoveTabBySerial(tab->Serial);
}

void TfrmServerOutputFrame::RemoveTabBySerial(uint64_t serial) {
    // A serial without a tab is allowed: a removal queued by another thread may run after
    // RemoveSessionTab has done the work.
    for (auto it = m_tabs.begin(); it != m_tabs.end(); ++it) {
        if (it->Serial != serial) continue;
        TSyntaxMemo* memo = it->Memo;
        // erase invalidates the iterator and the entry, which is why the memo was copied out first
        // and the loop stops after this hit.
        m_tabs.erase(it);
        // removeTab takes the page out without deleting it, so the memo is deleted separately.
        pcConnections->removeTab(pcConnections->indexOf(memo));
        delete memo;
        break;
    }
    UpdatePopup();
}

void TfrmServerOutputFrame::KLR_ConnectionEvent(IKLR_ConnectionEvent* event) {
    // May run on a thread other than the main one, so the widgets stay untouched until the thread
    // has been checked.
    switch (event->GetEventType()) {
    case cetDestroy: {
        TKLR_Session* session = event->GetSession();
        // The session's first connection stands for the session. With connections A and B, the end
        // of B returns below and keeps the tab, while the end of A removes it.
        TKLR_Connection* sender = event->GetSender();
        // A clone going leaves the session's tab
        if (sender && session && session->GetConnectionCount() > 0 && session->GetConnection(0) != sender) return;
        uint64_t serial = 0;
        {
            std::lock_guard<std::mutex> g(Relay().Mutex);
            auto it = Relay().Live.find(session);
            // Not listed means that the session was already taken out, or never had a tab, and
            // nothing is left to do.
            if (it == Relay().Live.end()) return;
            serial = it->second;
            Relay().Live.erase(it);
        }
        // The session is still whole while it tells its end
        if (session) session->UnregisterListener(this);
        if (ServerOutputFrameOnMainThread()) {
            RemoveTabBySerial(serial);
        } else {
            // Only the serial is captured, as neither the pane nor the session need exist when the
            // call runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [serial] {
                    if (TfrmServerOutputFrame* pane = TfrmServerOutputFrame::Existing()) pane->RemoveTabBySerial(serial);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    case cetServerOutput: {
        TKLR_Connection* sender = event->GetSender();
        TKLR_Session* session = sender ? sender->GetSession() : event->GetSession();
        bool post = false;
        {
            std::lock_guard<std::mutex> g(Relay().Mutex);
            auto it = Relay().Live.find(session);
            if (it == Relay().Live.end()) return;
            Relay().Pending.emplace_back(it->second, event->GetEventText());
            if (!Relay().FlushPosted) {
                Relay().FlushPosted = true;
                post = true;
            }
        }
        // On the main thread the line shows at once, after what other threads queued before it
        if (ServerOutputFrameOnMainThread()) FlushPending();
        else if (post) PostFlush();
        return;
    }
    default:
        return;
    }
}

void TfrmServerOutputFrame::FlushPending() {
    std::vector<std::pair<uint64_t, QString>> lines;
    {
        std::lock_guard<std::mutex> g(Relay().Mutex);
        // Swapped out under the lock and appended after it, so other threads wait for a swap and
        // not for the memo's layout.
        lines.swap(Relay().Pending);
        Relay().FlushPosted = false;
    }
    // The lines are off the queue by now, so what is flushed while the pane is hidden is dropped
    // and not kept for the next show.
    if (lines.empty() || !isVisible()) return;
    // Runs of lines of one tab go in together, in their order
    size_t i = 0;
    // Serials 1, 1, 2, 1 make three appends: two lines to tab 1, one to tab 2, one to tab 1. A run
    // whose tab is gone is skipped.
    while (i < lines.size()) {
        const uint64_t serial = lines[i].first;
        QStringList run;
        while (i < lines.size() && lines[i].first == serial) run << std::move(lines[i++].second);
        if (TTab* tab = TabBySerial(serial)) AppendLines(tab->Memo, run);
    }
}

int TfrmServerOutputFrame::TabCount() const { return int(m_tabs.size()); }

TSyntaxMemo* TfrmServerOutputFrame::SessionMemo(TKLR_Session* session) const {
    for (const TTab& tab : m_tabs)
        if (tab.Session == session) return tab.Memo;
    return nullptr;
}

TSyntaxMemo* TfrmServerOutputFrame::ActiveMemo() const { return qobject_cast<TSyntaxMemo*>(pcConnections->currentWidget()); }

QString TfrmServerOutputFrame::TabCaption(int index) const { return pcConnections->tabText(index); }

void TfrmServerOutputFrame::UpdatePopup() {
    // Also run when a tab is added or removed, so the actions are right before the menu first
    // shows.
    const bool active = ActiveMemo() != nullptr;
    for (QAction* a : {miSaveOutput, miPrintOutput, miClear}) a->setEnabled(active);
}

void TfrmServerOutputFrame::SaveOutput() {
    TSyntaxMemo* memo = ActiveMemo();
    if (!memo) return;
    const QString path = Prompter().GetSaveFileName(tr("Save Output"), QString(), tr("All Files (*.*)|*.*"), QString(), this);
    if (path.isEmpty()) return;
    // QSaveFile replaces the target only in commit(), so a failed open or write leaves an existing
    // file as it was. The chain below stops at the first failure, and errorString tells about that
    // one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(memo->text().toUtf8()) < 0 || !f.commit()) {
        Prompter().MessageDlg(tr("The output could not be saved to \"%1\": %2").arg(path, f.errorString()), mtError, mbOK, this);
        return;
    }
}

void TfrmServerOutputFrame::PrintOutput() {
    KLR_PrintMemo(ActiveMemo(), this);
}

void TfrmServerOutputFrame::ClearOutput() {
    // Clears the tab in front and no other; lines still queued for it are appended afterwards.
    if (TSyntaxMemo* memo = ActiveMemo()) memo->clear();
}
