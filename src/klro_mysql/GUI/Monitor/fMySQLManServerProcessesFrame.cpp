/*
 * Reads the server's process list and shows it in four trees, one flat and three grouped, with the
 * statement of the chosen process below and a command to kill it. The records are owned by one
 * list; groups and tree rows hold bare pointers into it, so the trees are always emptied before
 * the records. A refresh notes what was open and chosen, clears, reads again and rebuilds the
 * trees from the new records. A flag set meanwhile keeps selection handlers away from half-built
 * rows. Killing a process ends in the same refresh.
 */
#include "fMySQLManServerProcessesFrame.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uMySQLSortedTree.h"
#include "uMySQLServerRegistration.h"
#include "uSyntaxEditor.h"

// ---- the process records

QString TProcessInfo::HostName() const {
    // Host comes as "name:port": "pc1:50312" gives "pc1", and a text without a colon is taken
    // whole.
    const qsizetype colon = Host.indexOf(QLatin1Char(':'));
    return colon >= 0 ? Host.left(colon) : Host;
}

QString TProcessInfo::Port() const {
    // Without a colon the whole text is returned, so a process of "localhost" shows "[localhost]"
    // in the workstation tree.
    const qsizetype colon = Host.indexOf(QLatin1Char(':'));
    return colon >= 0 ? Host.mid(colon + 1) : Host;
}

int TProcessInfo::ImageIndex() const { return Command.compare(QLatin1String("Sleep"), Qt::CaseInsensitive) == 0 ? 174 : 173; }

namespace {

// Keys differing only in case share a group, which keeps the spelling met first. The reference
// holds only until the next group is added to the same vector, so callers use it at once.
TProcessList::TGroup& GroupOf(std::vector<TProcessList::TGroup>& groups, const QString& key) {
    for (TProcessList::TGroup& g : groups)
        if (g.Key.compare(key, Qt::CaseInsensitive) == 0) return g;
    groups.push_back({key, {}});
    return groups.back();
}

}  // namespace

void TProcessList::Add(std::unique_ptr<TProcessInfo> process) {
    // Set before grouping, so processes without a database share one named group and their rows
    // show the same text.
    if (process->Database.isEmpty()) process->Database = QStringLiteral("[none]");
    // Taken before the move. The record lives on the heap, so this pointer stays valid when m_all
    // grows and moves its elements.
    const TProcessInfo* p = process.get();
    m_all.push_back(std::move(process));
    GroupOf(m_groups[gHost], p->HostName()).Processes.push_back(p);
    GroupOf(m_groups[gDatabase], p->Database).Processes.push_back(p);
    GroupOf(m_groups[gUser], p->User).Processes.push_back(p);
}

void TProcessList::Clear() {
    // The groups point into m_all and go first.
    for (auto& g : m_groups) g.clear();
    m_all.clear();
}

// ---- rows, columns and their order

namespace {

// What a column of a tree shows
enum TColumn { cId, cPort, cUser, cHost, cDatabase, cCommand, cTime, cState, cInfo };

// Each list runs parallel to ProcessTreeHeaders, position by position. In the grouped trees column
// 0 is shared: its heading names the group, while the process rows below show their port or id
// there. A column added or moved here needs the same change in the headings.
const std::vector<TColumn>& Columns(TProcessTree tree) {
    static const std::vector<TColumn> all{cId, cUser, cHost, cDatabase, cCommand, cTime, cState, cInfo};
    static const std::vector<TColumn> perHost{cPort, cId, cUser, cDatabase, cCommand, cTime, cState, cInfo};
    static const std::vector<TColumn> perDatabase{cId, cUser, cHost, cCommand, cTime, cState, cInfo};
    static const std::vector<TColumn> perUser{cId, cDatabase, cHost, cCommand, cTime, cState, cInfo};
    switch (tree) {
    case ptPerHost: return perHost;
    case ptPerDatabase: return perDatabase;
    case ptPerUser: return perUser;
    default: return all;
    }
}

QString OneLine(QString text) {
    // The pair is replaced first; otherwise one Windows line break would become two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString ColumnText(TColumn column, const TProcessInfo& p) {
    switch (column) {
    case cId: return QString::number(p.Id);
    case cPort: return QLatin1Char('[') + p.Port() + QLatin1Char(']');
    case cUser: return p.User;
    case cHost: return p.Host;
    case cDatabase: return p.Database;
    case cCommand: return p.Command;
    case cTime: return p.Time;
    case cState: return p.State;
    case cInfo: return OneLine(p.Info);
    }
    return QString();
}

// Compared as a number, so 9 comes before 10. An empty or unreadable time counts as 0.
qint64 TimeValue(const TProcessInfo& p) {
    bool ok = false;
    const qint64 v = p.Time.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

template <class T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}


// A row that sorts by the frame's rules
class TProcessRow : public QTreeWidgetItem {
public:
    TProcessRow(TProcessTree tree, const TProcessInfo* process, const QStringList& texts)
        : QTreeWidgetItem(texts), Tree(tree), Process(process) {}
    // Sorting compares siblings, so both rows are normally groups or both processes. A mixed pair
    // answers false both ways and so counts as equal.
    bool operator<(const QTreeWidgetItem& other) const override {
        // The cast needs every row of these trees to be a TProcessRow, so no plain item may be
        // added to them.
        const auto& o = static_cast<const TProcessRow&>(other);
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (Process && o.Process) return CompareProcessRows(Tree, column, *Process, *o.Process) < 0;
        // A group row has text in column 0 only, so its key is read from there whatever column is
        // sorted.
        if (!Process && !o.Process) return CompareGroupRows(column, text(0), o.text(0)) < 0;
        return false;
    }
    TProcessTree Tree;
    const TProcessInfo* Process;
};

}  // namespace

QStringList ProcessTreeHeaders(TProcessTree tree) {
    switch (tree) {
    case ptPerHost:
        return {QStringLiteral("Host"), QStringLiteral("ID"), QStringLiteral("User"), QStringLiteral("Database"),
                QStringLiteral("Command"), QStringLiteral("Time"), QStringLiteral("State"), QStringLiteral("Info")};
    case ptPerDatabase:
        return {QStringLiteral("Database"), QStringLiteral("User"), QStringLiteral("Host"), QStringLiteral("Command"),
                QStringLiteral("Time"), QStringLiteral("State"), QStringLiteral("Info")};
    case ptPerUser:
        return {QStringLiteral("User"), QStringLiteral("Database"), QStringLiteral("Host"), QStringLiteral("Command"),
                QStringLiteral("Time"), QStringLiteral("State"), QStringLiteral("Info")};
    default:
        return {QStringLiteral("ID"), QStringLiteral("User"), QStringLiteral("Host"), QStringLiteral("Database"),
                QStringLiteral("Command"), QStringLiteral("Time"), QStringLiteral("State"), QStringLiteral("Info")};
    }
}

QStringList ProcessRowTexts(TProcessTree tree, const TProcessInfo& process) {
    QStringList texts;
    for (TColumn c : Columns(tree)) texts << ColumnText(c, process);
    return texts;
}

// Gives -1, 0 or 1, where 0 also means that the column sets no order, as for an index out of
// range.
int CompareProcessRows(TProcessTree tree, int column, const TProcessInfo& a, const TProcessInfo& b) {
    const auto& columns = Columns(tree);
    if (column < 0 || column >= int(columns.size())) return 0;
    switch (columns[size_t(column)]) {
    case cId: return Order(a.Id, b.Id);
    case cTime: return Order(TimeValue(a), TimeValue(b));
    // In the workstation tree a click on the first heading orders the groups; the processes within
    // a group count as equal.
    case cPort: return 0;
    case cInfo:
        // In the flat tree the Info column does not sort; in the grouped trees it compares as
        // text.
        if (tree == ptAll) return 0;
        break;
    default: break;
    }
    const TColumn c = columns[size_t(column)];
    // Text columns compare as displayed and without regard to case, so Info is compared with its
    // line breaks already turned into spaces.
    return Order(ColumnText(c, a).compare(ColumnText(c, b), Qt::CaseInsensitive), 0);
}

// For columns other than the first all groups are equal, so a click there sorts the processes
// inside the groups and not the groups themselves.
int CompareGroupRows(int column, const QString& a, const QString& b) {
    return column == 0 ? Order(a.compare(b, Qt::CaseInsensitive), 0) : 0;
}

// ---- the frame

TfrmMySQLManServerProcessesFrame::TfrmMySQLManServerProcessesFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmIBSManagementFrame(owner, schema, connection) {
    setObjectName(QStringLiteral("frmMySQLManServerProcessesFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splProcesses"));
    pcServerProcesses = new QTabWidget(split);
    pcServerProcesses->setObjectName(QStringLiteral("pcServerProcesses"));
    auto makeTree = [this](const char* name, TProcessTree kind, const QString& caption) {
        auto* tree = new TMySortedTree(pcServerProcesses);
        tree->setObjectName(QLatin1String(name));
        tree->setHeaderLabels(ProcessTreeHeaders(kind));
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setAllColumnsShowFocus(true);
        tree->setUniformRowHeights(true);
        // The flat tree has no children, so it needs no room for expand marks.
        tree->setRootIsDecorated(kind != ptAll);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        if (kind == ptAll) tree->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        pcServerProcesses->addTab(tree, caption);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& pos) { ShowPopup(tree, pos); });
        return tree;
    };
    // The pages are added in the order of TProcessTree, because ActiveTree takes the page index as
    // the tree's kind.
    treeProcesses = makeTree("treeProcesses", ptAll, tr("All Processes"));
    treeProcessesPerWorkstation = makeTree("treeProcessesPerWorkstation", ptPerHost, tr("Grouped Per Workstation"));
    treeProcessesPerDatabase = makeTree("treeProcessesPerDatabase", ptPerDatabase, tr("Grouped Per Database"));
    treeProcessesPerUser = makeTree("treeProcessesPerUser", ptPerUser, tr("Grouped Per User"));
    // Connected only after the pages were added: adding the first page changes the current index,
    // and SelectionChanged uses the memo and actions that are created further down.
    connect(pcServerProcesses, &QTabWidget::currentChanged, this, [this] { SelectionChanged(); });

    auto* box = new QGroupBox(tr("Statement"), split);
    box->setObjectName(QStringLiteral("gbStatement"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    memStatement = new TSyntaxMemo(box);
    memStatement->setObjectName(QStringLiteral("memStatement"));
    boxLayout->addWidget(memStatement);
    split->addWidget(pcServerProcesses);
    split->addWidget(box);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    pnlToolbar = new QToolBar(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    btnRefresh = pnlToolbar->addAction(tr("Refresh"));
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setToolTip(tr("Refresh"));
    btnKillProcess = pnlToolbar->addAction(tr("Kill Process"));
    btnKillProcess->setObjectName(QStringLiteral("btnKillProcess"));
    btnKillProcess->setToolTip(tr("Kill Process"));
    // Nothing is chosen yet; SelectionChanged enables it once the current row is a process.
    btnKillProcess->setEnabled(false);
    pmProcesses = new QMenu(this);
    pmProcesses->setObjectName(QStringLiteral("pmProcesses"));
    miKillProcess = pmProcesses->addAction(tr("Kill Process"));
    miKillProcess->setObjectName(QStringLiteral("miKillProcess"));
    // The handlers show their errors: the server's refusal of a kill, a refresh that fails
    connect(btnRefresh, &QAction::triggered, this, [this] {
        KLR_RunShowingErrors([this] {
            TManagementBusyGuard guard = Busy();
            Refresh();
        });
    });
    connect(btnKillProcess, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { KillProcess(); }); });
    connect(miKillProcess, &QAction::triggered, this, [this] { KLR_RunShowingErrors([this] { KillProcess(); }); });
}

TfrmMySQLManServerProcessesFrame::~TfrmMySQLManServerProcessesFrame() {
    // The rows point into the records: empty the trees first
    for (int t = ptAll; t <= ptPerUser; ++t) {
        // Clearing changes the current row, and SelectionChanged must not run while the frame is
        // being taken down.
        const QSignalBlocker block(Tree(TProcessTree(t)));
        Tree(TProcessTree(t))->clear();
    }
    // The cursor was made on the server connection and is freed before it.
    m_cursor.reset();
    if (m_serverConnection) {
        try {
            if (m_serverConnection->GetConnected()) m_serverConnection->Disconnect();
        } catch (const std::exception&) {
            // the server may be gone; the connection is freed all the same
        }
        // The base class was given this pointer in Refresh; it is taken back before the connection
        // is freed.
        SetConnection(nullptr);
        m_serverConnection.reset();
    }
    m_processes.Clear();
}

void TfrmMySQLManServerProcessesFrame::AfterCreate() {
    TfrmIBSManagementFrame::AfterCreate();
    GetEditorSettings(stMySQL, memStatement);
    memStatement->setReadOnly(true);
    pcServerProcesses->setCurrentIndex(0);
}

TMySortedTree* TfrmMySQLManServerProcessesFrame::Tree(TProcessTree tree) const {
    switch (tree) {
    case ptPerHost: return treeProcessesPerWorkstation;
    case ptPerDatabase: return treeProcessesPerDatabase;
    case ptPerUser: return treeProcessesPerUser;
    default: return treeProcesses;
    }
}

TMySortedTree* TfrmMySQLManServerProcessesFrame::ActiveTree() const {
    const int page = pcServerProcesses->currentIndex();
    // With no current page the index is -1, and the flat tree is used.
    return Tree(page >= ptAll && page <= ptPerUser ? TProcessTree(page) : ptAll);
}

// Null stands for no row and for a group row alike, so callers need one test to know whether a
// process is chosen.
const TProcessInfo* TfrmMySQLManServerProcessesFrame::ProcessOf(QTreeWidgetItem* row) const {
    return row ? static_cast<TProcessRow*>(row)->Process : nullptr;
}

// Notes the current row by values, because the row and its record are deleted before the choice is
// restored. A group is noted by its key, a process by its id and the key of the group it was
// under; in the flat tree that key is empty.
TfrmMySQLManServerProcessesFrame::TChosen TfrmMySQLManServerProcessesFrame::Chosen(QTreeWidget* tree) const {
    TChosen chosen;
    QTreeWidgetItem* row = tree->currentItem();
    if (!row) return chosen;
    if (const TProcessInfo* p = ProcessOf(row)) {
        chosen.Id = p->Id;
        chosen.Key = row->parent() ? row->parent()->text(0) : QString();
    } else {
        chosen.Group = true;
        chosen.Key = row->text(0);
    }
    return chosen;
}

void TfrmMySQLManServerProcessesFrame::Refresh() {
    // A refresh that is started while another is still running is dropped, since the outer one
    // holds pointers and trees in a half-built state.
    if (m_filling) return;
    // 1. the connection and the cursor, once
    if (!m_cursor) {
        if (!m_registration) throw Exception(QStringLiteral("The server processes frame has no server registration."));
        // Tested apart from the cursor: if making the cursor failed last time, the connection
        // already made is used again.
        if (!m_serverConnection) {
            m_serverConnection.reset(m_registration->GetServerConnection());
            // KillProcess gets its connection through GetConnection, so the kill runs on the same
            // session as the list.
            SetConnection(m_serverConnection.get());
        }
        m_cursor.reset(KLR_GetCursor(m_serverConnection.get(), QString::fromLatin1(metaObject()->className())));
        // The text is set once; later refreshes only reopen the same cursor.
        m_cursor->GetSQL().SetText(QStringLiteral("show full processlist"));
    }
    // What each tree showed: the expanded group rows by position, the chosen row
    std::vector<bool> expanded[4];
    TChosen chosen[4];
    for (int t = ptAll; t <= ptPerUser; ++t) {
        QTreeWidget* tree = Tree(TProcessTree(t));
        // Read before the trees are cleared, in displayed order, which is also the order Fill
        // applies it in.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) expanded[t].push_back(tree->topLevelItem(i)->isExpanded());
        chosen[t] = Chosen(tree);
    }
    // 2. the trees go before the records they point into
    m_filling = true;
    for (int t = ptAll; t <= ptPerUser; ++t) {
        QTreeWidget* tree = Tree(TProcessTree(t));
        // Painting stays off until TEnd has filled the tree again, so the empty state does not
        // show.
        tree->setUpdatesEnabled(false);
        const QSignalBlocker block(tree);
        tree->clear();
    }
    m_processes.Clear();
    // 5. and 6., also after a failure
    struct TEnd {
        // The destructor does the rebuilding, so it runs on success and on an error alike. After
        // an error the trees show the records read up to then, or none if the open failed, and
        // painting is turned on again.
        TfrmMySQLManServerProcessesFrame* f;
        std::vector<bool>* expanded;
        TChosen* chosen;
        ~TEnd() {
            for (int t = ptAll; t <= ptPerUser; ++t) {
                f->Fill(TProcessTree(t), expanded[t], chosen[t]);
                f->Tree(TProcessTree(t))->setUpdatesEnabled(true);
            }
            // Reset before the call below, which would otherwise return at once. That one call
            // brings statement and kill actions up to date, as Fill blocks the trees' signals.
            f->m_filling = false;
            f->SelectionChanged();
        }
    } end{this, expanded, chosen};
    const TScreenWaitScope wait;
    // 3.
    TKLR_Cursor* q = m_cursor.get();
    try {
        // opening the cursor would connect it too; a library that does not gets it here
        if (!m_serverConnection->GetConnected()) m_serverConnection->Connect();
        q->Open();
        auto text = [q](const char* name) {
            const QString field = QLatin1String(name);
            // Columns such as db, State and Info can be null; they become empty strings, and Add
            // then names the empty database.
            return q->FieldIsNullByName(field) ? QString() : q->GetFieldAsStringByName(field);
        };
        while (!q->GetEof()) {
            auto p = std::make_unique<TProcessInfo>();
            // An id of 0 marks a missing one, and Fill does not look for it when it restores the
            // choice.
            p->Id = q->FieldIsNullByName(QStringLiteral("Id")) ? 0 : q->GetFieldAsInt64ByName(QStringLiteral("Id"));
            p->User = text("User");
            p->Host = text("Host");
            p->Database = text("db");
            p->Command = text("Command");
            p->Time = text("Time");
            p->State = text("State");
            p->Info = text("Info");
            m_processes.Add(std::move(p));
            q->Next();
        }
        q->Close();
    } catch (...) {
        try {
            // Closed so that the next refresh can open the cursor again. A second error while
            // closing is dropped in favour of the first.
            if (q->GetActive()) q->Close();
        } catch (...) {
        }
        throw;
    }
}

// Builds one tree from the current records, then restores order, open groups and choice, in that
// sequence. It relies on Refresh having read the saved state beforehand.
void TfrmMySQLManServerProcessesFrame::Fill(TProcessTree kind, const std::vector<bool>& expanded, const TChosen& chosen) {
    TMySortedTree* tree = Tree(kind);
    const QSignalBlocker block(tree);
    tree->clear();
    QTreeWidgetItem* current = nullptr;
    auto image = [](int index) {
        TImageList* list = KLR_StdImgList();
        return list ? list->Icon(index) : QIcon();
    };
    auto processRow = [&](const TProcessInfo* p) {
        auto* row = new TProcessRow(kind, p, ProcessRowTexts(kind, *p));
        row->setIcon(0, image(p->ImageIndex()));
        // The index is kept in the item's data beside the icon, so it is there even when no image
        // list is available.
        row->setData(0, ImageIndexRole, p->ImageIndex());
        if (kind == ptAll) row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        return row;
    };
    if (kind == ptAll) {
        for (const auto& p : m_processes.All()) {
            QTreeWidgetItem* row = processRow(p.get());
            tree->addTopLevelItem(row);
            if (!chosen.Group && chosen.Id != 0 && p->Id == chosen.Id) current = row;
        }
    } else {
        const TProcessList::TGrouping grouping =
            kind == ptPerHost ? TProcessList::gHost : (kind == ptPerDatabase ? TProcessList::gDatabase : TProcessList::gUser);
        const int groupImage = kind == ptPerHost ? 175 : (kind == ptPerDatabase ? 3 : 37);
        for (const TProcessList::TGroup& g : m_processes.Groups(grouping)) {
            auto* group = new TProcessRow(kind, nullptr, {g.Key});
            group->setIcon(0, image(groupImage));
            group->setData(0, ImageIndexRole, groupImage);
            tree->addTopLevelItem(group);
            // The key is compared as well as the id. If process 12 was chosen under "shop" and now
            // uses "crm", it is listed under another group, and the database tree is left without
            // a current row.
            const bool sameGroup = g.Key.compare(chosen.Key, Qt::CaseInsensitive) == 0;
            if (chosen.Group && sameGroup) current = group;
            for (const TProcessInfo* p : g.Processes) {
                QTreeWidgetItem* row = processRow(p);
                group->addChild(row);
                if (!chosen.Group && chosen.Id != 0 && p->Id == chosen.Id && sameGroup) current = row;
            }
        }
    }
    // Sorted before the saved flags are applied, since they count positions in the sorted tree.
    // Before the first heading click this does nothing and the order of the records stays.
    tree->Resort();
    // Flags go by position: with {true, false} saved and three groups now, the first opens and the
    // other two are closed.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(size_t(i) < expanded.size() && expanded[size_t(i)]);
    // When the chosen process or group is gone, no row becomes current, which empties the
    // statement and disables the kill actions.
    if (current) tree->setCurrentItem(current);
}

void TfrmMySQLManServerProcessesFrame::SelectionChanged() {
    // During a refresh the rows may point to records that are already gone; TEnd calls this again
    // when the trees are complete.
    if (m_filling) return;
    const TProcessInfo* p = ProcessOf(ActiveTree()->currentItem());
    memStatement->setReadOnly(false);
    // The memo gets the statement with its own line breaks, unlike the row, which shows it on one
    // line.
    memStatement->setText(p ? p->Info : QString());
    memStatement->setReadOnly(true);
    btnKillProcess->setEnabled(p != nullptr);
    miKillProcess->setEnabled(p != nullptr);
}

void TfrmMySQLManServerProcessesFrame::ShowPopup(QTreeWidget* tree, const QPoint& pos) {
    QTreeWidgetItem* row = tree->itemAt(pos);
    if (!row) return;
    // KillProcess acts on the current row, so the row under the mouse is made current first. The
    // change also enables or disables the menu item for it.
    tree->setCurrentItem(row);
    pmProcesses->popup(tree->viewport()->mapToGlobal(pos));
}

void TfrmMySQLManServerProcessesFrame::KillProcess() {
    // 1.
    const TProcessInfo* p = ProcessOf(ActiveTree()->currentItem());
    if (!p) return;
    // Copied because events still run while the question is open, and a refresh then would delete
    // the record behind p.
    const qint64 id = p->Id;
    TManagementBusyGuard guard = Busy();
    // Turns null if the frame is destroyed while the question is open, which is tested before any
    // member is used again.
    QPointer<TfrmMySQLManServerProcessesFrame> self(this);
    // 2.
    const int answer =
        Prompter().MessageDlg(QStringLiteral("Are you sure you want to kill process %1?").arg(id), mtConfirmation, mbYesNoCancel, this);
    // The window may have been closed while the question was up
    if (!self) return;
    // 3.
    if (answer == mrYes) {
        // Only Yes gets here. No and Cancel skip the kill but still reach the refresh at the end.
        if (!GetConnection()) throw Exception(QStringLiteral("The server processes frame has no connection."));
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(GetConnection(), QString::fromLatin1(metaObject()->className())));
        statement->GetSQL().SetText(QStringLiteral("kill ") + QString::number(id));
        // A refused kill raises here, so the refresh below is skipped and the action's handler
        // shows the error.
        statement->Execute();
    }
    // 4.
    Refresh();
}
