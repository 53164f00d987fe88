/*
 * Shows the statements a server is running in three trees, one flat and two grouped by workstation
 * and by user, with the chosen statement's SQL below. Refresh() reads the rows into m_groups,
 * which owns the records, and refills the trees from it; a tree node carries a record's index,
 * which RecordOf() turns back into the record. SelectionChanged() keeps the chosen id, user and
 * host for CancelStatement(). The flag m_refreshing holds off a nested refresh and selection
 * handling while the lists are rebuilt or the cancel question is open.
 */
#include "fIBFManActiveStatements.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

namespace {
constexpr int RecordRole = Qt::UserRole + 1;  // the record's index in the list of all records, or -1
constexpr int KeyRole = Qt::UserRole + 2;     // a group node's key

QTreeWidget* MakeTree(QWidget* parent, const char* name, const QStringList& headers) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderLabels(headers);
    // A header emits sectionClicked only when its sections are clickable, and sorting the flat
    // tree depends on that signal.
    tree->header()->setSectionsClickable(true);
    return tree;
}
}  // namespace

TfrmIBFManActiveStatements::TfrmIBFManActiveStatements(QWidget* owner, const TIBMonitorFamily& family)
    : TfrmIBSManagementForm(owner), m_family(family) {
    setObjectName(QStringLiteral("frmIBManActiveStatements"));
    setWindowTitle(tr("Statement Monitor"));
    resize(820, 520);
}

// Builds the widgets and connects them. The styling of the trees and the editor's settings are
// left to AfterCreate().
TfrmIBFManagementActiveStatementsFrame::TfrmIBFManagementActiveStatementsFrame(QWidget* owner, IKLR_Schema* schema,
                                                                             TKLR_Connection* connection, const TIBMonitorFamily& family)
    : TfrmIBMonitorFrame(owner, schema, connection, family) {
    setObjectName(QStringLiteral("frmIBManagementActiveStatementsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splMain"));
    pcMain = new QTabWidget(split);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    vtAll = MakeTree(pcMain, "vtAll",
                     {tr("ID"), tr("Username"), tr("Connected Since"), tr("Workstation"), tr("State"), tr("Running Since"),
                      tr("Quantum"), tr("Rows Affected"), tr("SQL")});
    vtWorkstations = MakeTree(pcMain, "vtWorkstations",
                              {tr("Workstation"), tr("ID"), tr("Username"), tr("Connected Since"), tr("Running Since"),
                               tr("Quantum"), tr("Rows Affected"), tr("SQL")});
    vtUsers = MakeTree(pcMain, "vtUsers",
                       {tr("Username"), tr("ID"), tr("Connected Since"), tr("Workstation"), tr("Running Since"), tr("Quantum"),
                        tr("Rows Affected"), tr("SQL")});
    // VisibleTree() picks the tree by tab index, so the order of these three calls and its switch
    // must change together.
    pcMain->addTab(vtAll, tr("All Statements"));
    pcMain->addTab(vtWorkstations, tr("Grouped Per Workstation"));
    pcMain->addTab(vtUsers, tr("Grouped Per User"));
    gbStatement = new QGroupBox(tr(" Statement"), split);
    gbStatement->setObjectName(QStringLiteral("gbStatement"));
    auto* box = new QVBoxLayout(gbStatement);
    box->setContentsMargins(4, 4, 4, 4);
    memSQL = new TSyntaxMemo(gbStatement);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    box->addWidget(memSQL);
    split->addWidget(pcMain);
    split->addWidget(gbStatement);
    // The factors go by position in the splitter, hence after both widgets were added: the trees
    // take three parts of extra height, the SQL box one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    for (QTreeWidget* tree : {vtAll, vtWorkstations, vtUsers})
        connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) { SelectionChanged(now); });
    // Only the flat tree sorts by a header click; the grouped trees keep the order that m_groups
    // gives them.
    connect(vtAll->header(), &QHeaderView::sectionClicked, this, &TfrmIBFManagementActiveStatementsFrame::AllHeaderClicked);
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbActiveStatements"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    aRefresh = tbMain->addAction(tr("Refresh"));
    aRefresh->setObjectName(QStringLiteral("aRefresh"));
    aCancel = tbMain->addAction(Image(171), tr("Cancel Statement"));
    aCancel->setObjectName(QStringLiteral("aCancel"));
    // Stays off until SelectionChanged() finds a record with an id above 0.
    aCancel->setEnabled(false);
    connect(aRefresh, &QAction::triggered, this, [this] {
        TManagementBusyGuard guard = Busy();
        Refresh();
    });
    connect(aCancel, &QAction::triggered, this, [this] { CancelStatement(); });
}

TfrmIBFManagementActiveStatementsFrame::~TfrmIBFManagementActiveStatementsFrame() {
    // The trees point into the records: empty them first
    for (QTreeWidget* tree : {vtAll, vtWorkstations, vtUsers}) {
        // Clearing can change the current item, which would call SelectionChanged() on a window
        // that is being destroyed.
        const QSignalBlocker block(tree);
        tree->clear();
    }
    m_groups.Clear();
}

void TfrmIBFManagementActiveStatementsFrame::AfterCreate() {
    TfrmIBMonitorFrame::AfterCreate();
    for (QTreeWidget* tree : {vtAll, vtWorkstations, vtUsers}) StyleTree(tree);
    // This tree has no child nodes, so the space for expand marks is dropped.
    vtAll->setRootIsDecorated(false);
    GetEditorSettings(Family().SchemaType, memSQL);
    memSQL->setReadOnly(true);
    pcMain->setCurrentIndex(0);
}

// Refresh() reads the result by position, fields 0 to 13, so a change in the statement's column
// order must be followed there.
QString TfrmIBFManagementActiveStatementsFrame::SQL() const { return IBMonitorSQL::ActiveStatements(ServerIsFirebird()); }

// Runs in five numbered steps: remember which groups are open, read the rows, sort them, fill the
// trees, and take up the selection again. Steps 3 to 5 sit in the destructor of `end`, so they
// also run when the query raises; the trees then show the rows read up to that point. A call made
// during a refresh, or while the cancel question is open, returns at once.
void TfrmIBFManagementActiveStatementsFrame::Refresh() {
    if (m_refreshing) return;
    m_refreshing = true;
    // 1. the expanded states of the groups, by key
    std::map<QString, bool> expandedWorkstations, expandedUsers;
    // Has to come before the trees are cleared, since the state lives in the nodes. The key finds
    // a group again even when its position has changed.
    for (auto [tree, states] : {std::pair{vtWorkstations, &expandedWorkstations}, std::pair{vtUsers, &expandedUsers}})
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            (*states)[tree->topLevelItem(i)->data(0, KeyRole).toString()] = tree->topLevelItem(i)->isExpanded();
    for (QTreeWidget* tree : {vtAll, vtWorkstations, vtUsers}) {
        // Painting stays off until `end` turns it on again, so the empty trees are not drawn while
        // the query runs.
        tree->setUpdatesEnabled(false);
        const QSignalBlocker block(tree);
        tree->clear();
    }
    // After the trees, whose nodes refer to these records by index.
    m_groups.Clear();
    // The old choice no longer stands for a row, so nothing can be cancelled while the rows are
    // being read.
    m_statementId = 0;
    aCancel->setEnabled(false);
    // Declared after the two maps it refers to, so it is destroyed before them.
    struct TEnd {
        TfrmIBFManagementActiveStatementsFrame* f;
        std::map<QString, bool>& workstations;
        std::map<QString, bool>& users;
        // 3. and 4., in every case
        ~TEnd() {
            // Sorting comes before the fills because the nodes store positions in the list of
            // records.
            f->m_groups.Sort();
            f->FillAll();
            f->FillGrouped(f->vtWorkstations, f->m_groups.Workstations(), true, workstations);
            f->FillGrouped(f->vtUsers, f->m_groups.Users(), false, users);
            // Must be reset before SelectionChanged() below, which otherwise returns early and
            // leaves the Cancel action off.
            f->m_refreshing = false;
            for (QTreeWidget* tree : {f->vtAll, f->vtWorkstations, f->vtUsers}) {
                tree->setUpdatesEnabled(true);
                tree->viewport()->update();
            }
            // 5.
            f->SelectionChanged(f->VisibleTree()->currentItem());
        }
    } end{this, expandedWorkstations, expandedUsers};
    // 2.
    TKLR_Dataset* q = Dataset();
    KLR_ReadCommitted(*this, [&] {
        // A transaction that is already open is used as it is; starting one is left to the case
        // where there is none.
        if (!Transaction()->GetInTransaction()) Transaction()->StartTransaction();
        q->GetSQL().SetText(SQL());
        q->Open();
        while (!q->GetEof()) {
            auto r = std::make_unique<TStatementData>();
            // A null number counts as 0, and a null time becomes an invalid QDateTime, so a row
            // with gaps still makes a full record.
            auto integer = [q](int i) -> qint64 { return q->FieldIsNull(i) ? 0 : q->GetFieldAsInt64(i); };
            auto stamp = [q](int i) { return q->FieldIsNull(i) ? QDateTime() : q->GetFieldAsDateTime(i); };
            r->AttachmentId = integer(0);
            r->User = q->GetFieldAsString(1).trimmed();
            r->Host = q->GetFieldAsString(2).trimmed();
            r->IPAddress = q->GetFieldAsString(3).trimmed();
            r->ConnectedSince = stamp(4);
            r->Quantum = integer(5);
            r->StatementId = integer(6);
            // Any state text other than exactly "ACTIVE", an empty one included, counts as not
            // active.
            r->Active = q->GetFieldAsString(7).trimmed() == QLatin1String("ACTIVE");
            // Unlike the names above, the statement's text is not trimmed and is shown as the
            // server gave it.
            r->SQL = q->FieldIsNull(8) ? QString() : q->GetFieldAsString(8);
            r->RunningSince = stamp(9);
            r->RecordUpdates = integer(10);
            r->RecordInserts = integer(11);
            r->RecordSelects = integer(12);
            r->RecordDeletes = integer(13);
            // m_groups owns the record from here on; `r` is empty afterwards.
            m_groups.Add(std::move(r));
            q->Next();
        }
    });
}

// Sorts a list of positions and leaves the records where they are, because the nodes of the
// grouped trees refer to them by index. With no sort column chosen the rows follow the order of
// All().
void TfrmIBFManagementActiveStatementsFrame::FillAll() {
    std::vector<size_t> order(m_groups.All().size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (m_sort.Column >= 0) {
        const auto& all = m_groups.All();
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int c = CompareAllStatements(*all[a], *all[b], m_sort.Column);
            // Descending tests for c > 0 instead of reversing the result, so equal rows keep their
            // order both ways: records 0 and 2 with the same user stay 0, 2.
            return m_sort.Ascending ? c < 0 : c > 0;
        });
    }
    const QSignalBlocker block(vtAll);
    vtAll->clear();
    for (size_t i : order) {
        const TStatementData& r = *m_groups.All()[i];
        auto* node = new QTreeWidgetItem(vtAll, {QString::number(r.StatementId), r.User, DateTimeText(r.ConnectedSince),
                                                 r.Workstation(), r.StateText(), DateTimeText(r.RunningSince),
                                                 QString::number(r.Quantum), QString::number(r.RowsAffected()), r.SQLOneLine()});
        node->setIcon(0, Image(r.ImageIndex()));
        // The record's position in All(), not the row number: if record 4 is sorted to the top,
        // row 0 holds 4 and RecordOf() still finds it.
        node->setData(0, RecordRole, qlonglong(i));
    }
    // "Connected Since", "Workstation" and "Running Since".
    WidenToContents(vtAll, {2, 3, 5});
}

// Builds one root node per group with its statements beneath. The two trees have different
// columns, so `perWorkstation` selects the icon, the order of the texts and the columns to widen;
// each list of texts must match the headers given in the constructor.
void TfrmIBFManagementActiveStatementsFrame::FillGrouped(QTreeWidget* tree, const std::vector<TStatementGroups::TGroup>& groups,
                                                        bool perWorkstation, const std::map<QString, bool>& expanded) {
    const QSignalBlocker block(tree);
    tree->clear();
    const auto& all = m_groups.All();
    for (const TStatementGroups::TGroup& g : groups) {
        auto* root = new QTreeWidgetItem(tree, {g.Key});
        root->setIcon(0, Image(perWorkstation ? 175 : 37));
        root->setData(0, KeyRole, g.Key);
        // A group stands for no statement; RecordOf() answers null for -1, which keeps the Cancel
        // action off.
        root->setData(0, RecordRole, qlonglong(-1));
        for (const TStatementData* r : g.Records) {
            // Groups hold pointers while nodes hold positions, so each record is looked up by its
            // address. The cost grows with the square of the number of statements.
            const auto it = std::find_if(all.begin(), all.end(), [r](const auto& p) { return p.get() == r; });
            // The first column holds the group's key on the root and the state on the statements
            // beneath it. The value the group is made by is not repeated in the child rows.
            QStringList texts = perWorkstation
                                    ? QStringList{r->StateText(), QString::number(r->StatementId), r->User,
                                                  DateTimeText(r->ConnectedSince), DateTimeText(r->RunningSince),
                                                  QString::number(r->Quantum), QString::number(r->RowsAffected()), r->SQLOneLine()}
                                    : QStringList{r->StateText(), QString::number(r->StatementId), DateTimeText(r->ConnectedSince),
                                                  r->Workstation(), DateTimeText(r->RunningSince), QString::number(r->Quantum),
                                                  QString::number(r->RowsAffected()), r->SQLOneLine()};
            auto* node = new QTreeWidgetItem(root, texts);
            node->setIcon(0, Image(r->ImageIndex()));
            node->setData(0, RecordRole, qlonglong(it - all.begin()));
        }
        const auto e = expanded.find(g.Key);
        // A group that was not there before the refresh has no entry and stays collapsed, as new
        // nodes are.
        if (e != expanded.end()) root->setExpanded(e->second);
    }
    // The times: "Connected Since" and "Running Since"
    if (perWorkstation)
        WidenToContents(tree, {0, 3, 4});
    else
        WidenToContents(tree, {2, 3, 4});
}

// Null for no node, for a group node and for an index outside the list. The record belongs to
// m_groups, so the pointer must not be kept beyond the next Refresh().
const TStatementData* TfrmIBFManagementActiveStatementsFrame::RecordOf(QTreeWidgetItem* node) const {
    if (!node) return nullptr;
    const qlonglong i = node->data(0, RecordRole).toLongLong();
    if (i < 0 || size_t(i) >= m_groups.All().size()) return nullptr;
    return m_groups.All()[size_t(i)].get();
}

QTreeWidget* TfrmIBFManagementActiveStatementsFrame::VisibleTree() const {
    switch (pcMain->currentIndex()) {
    case 1: return vtWorkstations;
    case 2: return vtUsers;
    // Also covers -1, the index of a tab widget without a current page.
    default: return vtAll;
    }
}

// The id is reset before the check on m_refreshing, so a selection change during a refresh or an
// open question forgets the old choice. A group node, or none, also leaves the id at 0 and turns
// Cancel off, while the SQL box keeps its last text.
void TfrmIBFManagementActiveStatementsFrame::SelectionChanged(QTreeWidgetItem* node) {
    m_statementId = 0;
    if (m_refreshing) return;
    if (const TStatementData* r = RecordOf(node)) {
        m_statementId = r->StatementId;
        // User and host are kept for the text of the cancel question.
        m_user = r->User;
        m_host = r->Host;
        memSQL->setReadOnly(false);
        memSQL->setText(r->SQL);
        memSQL->setReadOnly(true);
    }
    aCancel->setEnabled(m_statementId > 0);
}

// The selection is taken over first and the box cleared after it, since SelectionChanged() writes
// the SQL of the page's current row. The page thus opens with an empty box, while Cancel follows
// its current row.
void TfrmIBFManagementActiveStatementsFrame::PageChanged() {
    SelectionChanged(VisibleTree()->currentItem());
    memSQL->setReadOnly(false);
    memSQL->clear();
    memSQL->setReadOnly(true);
}

// Re-sorts the records already read, without asking the server. The indicator is set by hand from
// m_sort, as the tree's own sorting is not used.
void TfrmIBFManagementActiveStatementsFrame::AllHeaderClicked(int column) {
    m_sort.Click(column);
    vtAll->header()->setSortIndicatorShown(true);
    vtAll->header()->setSortIndicator(column, m_sort.Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    FillAll();
}

// Asks first, then cancels in a transaction of its own, and reads the list anew whatever the
// answer was. If the cancelling raises, the list is not reread.
void TfrmIBFManagementActiveStatementsFrame::CancelStatement() {
    if (m_statementId < 0) return;
    TManagementBusyGuard guard = Busy();
    // Copied because a selection change while the question is open sets m_statementId to 0.
    const qint64 id = m_statementId;
    const bool firebird = ServerIsFirebird();
    QPointer<TfrmIBFManagementActiveStatementsFrame> self(this);
    // Keeps a refresh from replacing the records while the question is open.
    m_refreshing = true;
    const int answer = Prompter().MessageDlg(
        QStringLiteral("Are you sure you want to cancel the statement from user '%1' at workstation '%2'?").arg(m_user, m_host),
        mtConfirmation, mbYesNoCancel, this);
    // The window may have been closed while the question was up
    if (!self) return;
    // Reset before Refresh(), which would otherwise return without doing anything.
    m_refreshing = false;
    if (answer == mrYes) ExecuteInOwnTransaction(IBMonitorSQL::CancelStatement(firebird, id));
    Refresh();
}
