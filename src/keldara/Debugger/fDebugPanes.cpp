/*
 * Fills and wires the debugger's panes. Five of them are given their content by the debugger
 * window or its callbacks, while the tree panes for variables, breakpoints and watches pull theirs
 * from the window's current frame by clearing and refilling their rows. A breakpoint or watch row
 * has no pointer to its record: its position in the tree is its index in the frame's list, so
 * those trees must stay unsorted and be refilled when the list changes. Menu actions and double
 * clicks turn the row back into a record, after a range check, and hand it to the frame. Messages
 * and results instead keep their own data next to the widget.
 */
#include "fDebugPanes.h"

#include <QtGui/QAction>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "fDebugDialogs.h"
#include "fDebugProcedure.h"
#include "fDebugSingleProcedureFrame.h"
#include "uDebugProcedure.h"
#include "uDebugWindowRules.h"
#include "uGeneralGUI.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uSyntaxEditor.h"

namespace {

// An index past the end of the list, or no list at all, gives an empty icon, so a row is still
// shown, just without a picture.
QIcon StdIcon(int index) {
    TImageList* images = KLR_StdImgList();
    return images && index < images->Count() ? images->Icon(index) : QIcon();
}

// Rows compare their texts of the sort column without regard to case
class TCaseInsensitiveItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The order is that of text, not of numbers: in the value column "10" comes before "9". An
    // item outside a tree has no sort column to ask for and compares column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(other.text(c), Qt::CaseInsensitive) < 0;
    }
};

// Builds the tree and gives the parent a layout filled by it. The parent must have no layout yet,
// since a widget accepts just one. Headings and widths are matched by position. Sorting is not
// switched on here, so rows stay in the order they were added unless a pane sorts them itself.
QTreeWidget* NewTree(QWidget* parent, const char* name, const QStringList& headings, const QList<int>& widths) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAllColumnsShowFocus(true);
    tree->setHeaderLabels(headings);
    for (int i = 0; i < widths.size(); ++i) tree->setColumnWidth(i, widths[i]);
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
    return tree;
}

// Read from the palette at each call, so a refresh after a change of colour scheme picks up the
// new colour.
QColor InactiveColor() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }

// Moves the frame's memo to a line, centres it and focuses it
void GoToLine(TfrmDebugSingleProcedureFrame* frame, int line) {
    // A negative line means that there is no place to go to; message rows without a line arrive
    // here as -1.
    if (!frame || line < 0) return;
    frame->memProcedure->SetCaret(line, 0);
    const int visible = int(frame->memProcedure->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    frame->memProcedure->setFirstVisibleLine(qMax(0, line - visible / 2));
    frame->memProcedure->setFocus();
}

}  // namespace

// ---- variables ----------------------------------------------------------------------------------

TfrmDebugVariablesFrame::TfrmDebugVariablesFrame(QWidget* owner, TfrmDebugProcedure* window)
    : TfrmIBSFrame(owner), m_window(window) {
    setObjectName(QStringLiteral("frmDebugVariablesFrame"));
    tvParameters = NewTree(this, "tvParameters",
                           {DebugText(QStringLiteral("text.general.gui.label_name.caption")),
                            DebugText(QStringLiteral("text.general.gui.label_type.caption")),
                            DebugText(QStringLiteral("text.general.gui.label_value.caption"))},
                           {150, 100, 176});
    // The header's clicks are handled by hand instead of through the tree's own sorting, because
    // the pane has to remember column and direction itself and apply them again after each refill.
    tvParameters->header()->setSectionsClickable(true);
    tvParameters->header()->setSortIndicatorShown(true);
    connect(tvParameters->header(), &QHeaderView::sectionClicked, this, [this](int c) { tvParametersHeaderClick(c); });
    connect(tvParameters, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { tvParametersDblClick(tvParameters->indexOfTopLevelItem(item)); });
}

void TfrmDebugVariablesFrame::Clear() { tvParameters->clear(); }

// The rows are made anew from the frame's variables, or left empty when there is no current frame.
// Painting is held back until the rows are filled and sorted, which avoids a flicker at every
// debugger step.
void TfrmDebugVariablesFrame::Refresh() {
    tvParameters->setUpdatesEnabled(false);
    tvParameters->clear();
    TfrmDebugSingleProcedureFrame* frame = m_window ? m_window->CurrentFrame() : nullptr;
    if (frame) {
        const auto& variables = frame->DebugProcedure()->Variables();
        for (size_t i = 0; i < variables.size(); ++i) {
            const TDebugVariable& v = *variables[i];
            auto* item = new TCaseInsensitiveItem(tvParameters);
            item->setText(0, v.Name);
            item->setText(1, v.TypeText);
            item->setText(2, Debug_VariableValueText(v));
            item->setIcon(0, StdIcon(Debug_VariableImage(v.VariableType)));
            // The name is kept as data as well, and the double click reads it from there instead
            // of from the shown text.
            item->setData(0, Qt::UserRole, v.Name);
            item->setData(0, Qt::UserRole + 1, Debug_VariableImage(v.VariableType));
        }
    }
    // The column is -1 until a header is clicked; up to then the rows keep the order of the
    // routine's variable list.
    if (m_sortColumn >= 0) tvParameters->sortItems(m_sortColumn, m_sortOrder);
    tvParameters->setUpdatesEnabled(true);
}

// Example: the first click on column 2 sorts it ascending, a second click makes it descending, and
// a click on column 0 then starts ascending again. The indicator is set by hand since the tree
// does not sort by itself.
void TfrmDebugVariablesFrame::tvParametersHeaderClick(int column) {
    if (column == m_sortColumn) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    tvParameters->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    tvParameters->sortItems(m_sortColumn, m_sortOrder);
}

void TfrmDebugVariablesFrame::tvParametersDblClick(int row) {
    QTreeWidgetItem* item = tvParameters->topLevelItem(row);
    if (!item || !m_window) return;
    // Fetching the dialog through the window also points it at the current frame, so this must
    // come before the evaluation. The variable's name is then evaluated as an expression, and the
    // dialog appears with its result already worked out.
    TfrmDebugEvaluate* dlg = m_window->GetEvaluateDialog();
    dlg->edExpression->setEditText(item->data(0, Qt::UserRole).toString());
    dlg->EvalButtonClick();
    dlg->show();
}

// ---- breakpoints --------------------------------------------------------------------------------

TfrmDebugBreakpointsFrame::TfrmDebugBreakpointsFrame(QWidget* owner, TfrmDebugProcedure* window)
    : TfrmIBSFrame(owner), m_window(window) {
    setObjectName(QStringLiteral("frmDebugBreakpointsFrame"));
    tvBreakpoints = NewTree(this, "tvBreakpoints",
                            {DebugText(QStringLiteral("Debug.Line")), DebugText(QStringLiteral("Debug.Statement")),
                             DebugText(QStringLiteral("Debug.Condition")), DebugText(QStringLiteral("Debug.Passes"))},
                            {70, 250, 56, 50});
    tvBreakpoints->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    tvBreakpoints->setContextMenuPolicy(Qt::CustomContextMenu);
    // The first three actions work on one row and are switched by pmBreakpointPopup; the three
    // after the separator work on the whole list and stay enabled.
    pmBreakpoint = new QMenu(this);
    miDelete = pmBreakpoint->addAction(tr("Delete"));
    miEnabled = pmBreakpoint->addAction(tr("Enabled"));
    miEnabled->setCheckable(true);
    miProperties = pmBreakpoint->addAction(tr("Properties"));
    pmBreakpoint->addSeparator();
    miDeleteAll = pmBreakpoint->addAction(tr("Delete All"));
    miDisableAll = pmBreakpoint->addAction(tr("Disable All"));
    miEnableAll = pmBreakpoint->addAction(tr("Enable All"));
    connect(tvBreakpoints, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A right click on a row makes it current first, because the menu's actions look up the
        // current row. A click on the empty area leaves the previous row current, and the actions
        // then apply to that one.
        if (QTreeWidgetItem* item = tvBreakpoints->itemAt(p)) tvBreakpoints->setCurrentItem(item);
        pmBreakpointPopup();
        pmBreakpoint->popup(tvBreakpoints->viewport()->mapToGlobal(p));
    });
    // Turns the current row into its breakpoint, or null without a frame, without a current row,
    // or when the row lies past the list. A result other than null also proves that there is a
    // current frame, which is why the handlers below call it without a test of their own. The
    // record stays owned by the frame.
    auto selected = [this]() -> TBreakPointInfo* {
        TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
        const int row = SelectedRow();
        if (!frame || row < 0 || row >= int(frame->Breakpoints().size())) return nullptr;
        return frame->Breakpoints()[size_t(row)].get();
    };
    connect(miDelete, &QAction::triggered, this, [this, selected] {
        if (TBreakPointInfo* b = selected()) m_window->CurrentFrame()->DeleteBreakpoint(b);
    });
    connect(miEnabled, &QAction::triggered, this, [this, selected] {
        // Qt has already flipped the action's check mark when this runs. The mark is not read: the
        // record's own state decides what the toggle does.
        if (TBreakPointInfo* b = selected()) m_window->CurrentFrame()->ToggleBreakpointEnabled(b);
    });
    connect(miProperties, &QAction::triggered, this, [this, selected] {
        if (TBreakPointInfo* b = selected()) m_window->CurrentFrame()->EditBreakpoint(b);
    });
    connect(miDeleteAll, &QAction::triggered, this, [this] {
        TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
        // The loop takes the last breakpoint each time and tests the list afresh, as no iterator
        // would survive the removal. It ends only because each call takes its record out of the
        // list.
        if (!frame) return;
        while (!frame->Breakpoints().empty()) frame->DeleteBreakpoint(frame->Breakpoints().back().get());
    });
    // One handler serves both actions and tells them apart by the captured pointer. It writes the
    // states directly, so it must refresh the pane and repaint the memo's marks itself.
    for (QAction* a : {miDisableAll, miEnableAll})
        connect(a, &QAction::triggered, this, [this, a] {
            TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
            if (!frame) return;
            for (const auto& b : frame->Breakpoints()) b->State = a == miEnableAll ? bpsEnabled : bpsDisabled;
            Refresh();
            frame->PaintBreakpoints();
        });
    connect(tvBreakpoints, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // The tree reports changes made by code as well as clicks in the check box. The flag drops
        // those of Refresh, and column 0 is the one that has the check box.
        if (m_filling || column != 0) return;
        // The toggle refreshes the pane, which deletes the item whose change is being reported:
        // it runs once the tree has finished with the item
        const int row = tvBreakpoints->indexOfTopLevelItem(item);
        // Row, wanted state and frame are taken now, while the item still exists; the delayed call
        // must not touch the item.
        const bool enable = item->checkState(0) == Qt::Checked;
        QPointer<TfrmDebugSingleProcedureFrame> clicked = m_window->CurrentFrame();
        QTimer::singleShot(0, this, [this, row, enable, clicked] {
            TfrmDebugSingleProcedureFrame* frame = clicked.data();
            // Other events may run before the delayed call, so everything is tested again: the
            // frame may be deleted, which empties the QPointer, another routine may have become
            // current, or the list may have become shorter.
            if (!frame || frame != m_window->CurrentFrame() || row < 0 || row >= int(frame->Breakpoints().size())) return;
            TBreakPointInfo* b = frame->Breakpoints()[size_t(row)].get();
            // The toggle only knows how to reverse, so it is left out when the breakpoint already
            // has the wanted state.
            if (enable != (b->State == bpsEnabled)) frame->ToggleBreakpointEnabled(b);
        });
    });
    connect(tvBreakpoints, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { tvBreakpointsDblClick(tvBreakpoints->indexOfTopLevelItem(item)); });
}

int TfrmDebugBreakpointsFrame::SelectedRow() const {
    // With no current item the result is -1, which the callers' range checks turn away.
    return tvBreakpoints->currentItem() ? tvBreakpoints->indexOfTopLevelItem(tvBreakpoints->currentItem()) : -1;
}

void TfrmDebugBreakpointsFrame::Refresh() {
    // Each item is inserted into the tree before its texts and check state are set, so each of
    // those calls reports a change. The flag must be up before the first insertion and come down
    // after the last one, or filling the pane would be taken for clicks.
    m_filling = true;
    // Read before the clear, which removes the current item along with the others.
    const int row = SelectedRow();
    tvBreakpoints->clear();
    TfrmDebugSingleProcedureFrame* frame = m_window ? m_window->CurrentFrame() : nullptr;
    if (frame) {
        for (const auto& b : frame->Breakpoints()) {
            auto* item = new QTreeWidgetItem(tvBreakpoints);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, b->State == bpsEnabled ? Qt::Checked : Qt::Unchecked);
            item->setText(0, QString::number(DebugShownLine(b->Line)));
            item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
            // The statement is the memo's present text of that line without its indentation; the
            // breakpoint's line is used as it is for the memo and converted only for display.
            item->setText(1, frame->memProcedure->text(b->Line).trimmed());
            item->setText(2, b->Condition.trimmed());
            item->setText(3, Debug_BreakpointPassesText(*b));
            item->setIcon(0, StdIcon(Debug_BreakpointImage(b->State)));
            item->setData(0, Qt::UserRole + 1, Debug_BreakpointImage(b->State));
            if (b->State == bpsDisabled)
                for (int c = 0; c < 4; ++c) item->setForeground(c, InactiveColor());
        }
    }
    // The same position is selected again, not the same breakpoint: after row 1 of three is
    // deleted, the former row 2 becomes current. If the last row was deleted, nothing is selected
    // here.
    if (row >= 0 && row < tvBreakpoints->topLevelItemCount()) tvBreakpoints->setCurrentItem(tvBreakpoints->topLevelItem(row));
    m_filling = false;
}

// Brings the menu into line with the current row and must run before it is shown. Setting the
// check mark by code does not emit triggered, so the breakpoint is not toggled by it.
void TfrmDebugBreakpointsFrame::pmBreakpointPopup() {
    TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
    const int row = SelectedRow();
    const bool onNode = frame && row >= 0 && row < int(frame->Breakpoints().size());
    for (QAction* a : {miDelete, miEnabled, miProperties}) a->setEnabled(onNode);
    miEnabled->setChecked(onNode && frame->Breakpoints()[size_t(row)]->State == bpsEnabled);
}

void TfrmDebugBreakpointsFrame::tvBreakpointsDblClick(int row) {
    TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
    if (!frame || row < 0 || row >= int(frame->Breakpoints().size())) return;
    GoToLine(frame, frame->Breakpoints()[size_t(row)]->Line);
}

// ---- watches ------------------------------------------------------------------------------------

TfrmDebugWatchesFrame::TfrmDebugWatchesFrame(QWidget* owner, TfrmDebugProcedure* window)
    : TfrmIBSFrame(owner), m_window(window) {
    setObjectName(QStringLiteral("frmDebugWatchesFrame"));
    tvWatches = NewTree(this, "tvWatches", {DebugText(QStringLiteral("Debug.Watch"))}, {426});
    tvWatches->setContextMenuPolicy(Qt::CustomContextMenu);
    pmWatches = new QMenu(this);
    miDelete = pmWatches->addAction(tr("Delete"));
    miEnabled = pmWatches->addAction(tr("Enabled"));
    miEnabled->setCheckable(true);
    miEdit = pmWatches->addAction(tr("Edit..."));
    pmWatches->addSeparator();
    // The action is the window's own, shared with its toolbar. The window makes its actions in its
    // constructor and the panes later in FormCreate, so it exists by now.
    if (window && window->aDebugAddWatch) pmWatches->addAction(window->aDebugAddWatch);
    miDeleteAll = pmWatches->addAction(tr("Delete All"));
    miDisableAll = pmWatches->addAction(tr("Disable All"));
    miEnableAll = pmWatches->addAction(tr("Enable All"));
    // Same rule as in the breakpoints pane: row number equals list index, null when that fails,
    // and a result other than null implies a current frame.
    auto selected = [this]() -> TDebugWatch* {
        TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
        const int row = SelectedRow();
        if (!frame || row < 0 || row >= int(frame->Watches().size())) return nullptr;
        return frame->Watches()[size_t(row)].get();
    };
    connect(tvWatches, &QWidget::customContextMenuRequested, this, [this, selected](const QPoint& p) {
        if (QTreeWidgetItem* item = tvWatches->itemAt(p)) tvWatches->setCurrentItem(item);
        TDebugWatch* w = selected();
        for (QAction* a : {miDelete, miEnabled, miEdit}) a->setEnabled(w != nullptr);
        miEnabled->setChecked(w && w->Enabled);
        pmWatches->popup(tvWatches->viewport()->mapToGlobal(p));
    });
    connect(miDelete, &QAction::triggered, this, [this, selected] {
        if (TDebugWatch* w = selected()) m_window->CurrentFrame()->DeleteWatch(w);
    });
    connect(miEnabled, &QAction::triggered, this, [this, selected] {
        if (TDebugWatch* w = selected()) {
            // The wait cursor is shown because switching a watch may take a noticeable time; it is
            // set back right after the call.
            ScreenWaitCursor();
            m_window->CurrentFrame()->ToggleWatchEnabled(w);
            ScreenNormalCursor();
        }
    });
    connect(miEdit, &QAction::triggered, this, [this, selected] {
        if (TDebugWatch* w = selected()) m_window->CurrentFrame()->EditWatch(w);
    });
    for (QAction* a : {miDisableAll, miEnableAll})
        connect(a, &QAction::triggered, this, [this, a] {
            if (TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame())
                for (const auto& w : frame->Watches()) w->Enabled = a == miEnableAll;
            // Only the flags are changed here. The pane is redrawn from them, and no watch is
            // evaluated by this action.
            Refresh();
        });
    connect(miDeleteAll, &QAction::triggered, this, [this] {
        if (TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame())
            while (!frame->Watches().empty()) frame->DeleteWatch(frame->Watches().back().get());
        Refresh();
    });
    connect(tvWatches, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { tvWatchesDblClick(tvWatches->indexOfTopLevelItem(item)); });
}

int TfrmDebugWatchesFrame::SelectedRow() const {
    return tvWatches->currentItem() ? tvWatches->indexOfTopLevelItem(tvWatches->currentItem()) : -1;
}

void TfrmDebugWatchesFrame::Refresh() {
    // Kept by position across the refill, as for breakpoints. No filling flag is needed, since
    // this pane does not listen for item changes.
    const int row = SelectedRow();
    tvWatches->clear();
    TfrmDebugSingleProcedureFrame* frame = m_window ? m_window->CurrentFrame() : nullptr;
    if (frame)
        for (const auto& w : frame->Watches()) {
            auto* item = new QTreeWidgetItem(tvWatches);
            item->setText(0, Debug_WatchText(*w));
            if (!w->Enabled) item->setForeground(0, InactiveColor());
        }
    if (row >= 0 && row < tvWatches->topLevelItemCount()) tvWatches->setCurrentItem(tvWatches->topLevelItem(row));
}

void TfrmDebugWatchesFrame::tvWatchesDblClick(int row) {
    TfrmDebugSingleProcedureFrame* frame = m_window->CurrentFrame();
    if (!frame || row < 0 || row >= int(frame->Watches().size())) return;
    frame->EditWatch(frame->Watches()[size_t(row)].get());
}

// ---- messages -----------------------------------------------------------------------------------

TfrmDebugMessagesFrame::TfrmDebugMessagesFrame(QWidget* owner, TfrmDebugProcedure* window)
    : TfrmIBSFrame(owner), m_window(window) {
    setObjectName(QStringLiteral("frmDebugMessagesFrame"));
    tvMessages = NewTree(this, "tvMessages", {tr("Line"), tr("Type"), tr("Message")}, {40, 60, 505});
    tvMessages->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* clear = new QAction(tr("Clear Messages"), tvMessages);
    tvMessages->addAction(clear);
    connect(clear, &QAction::triggered, this, [this] { miClearMessagesClick(); });
    connect(tvMessages, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { tvMessagesDblClick(tvMessages->indexOfTopLevelItem(item)); });
}

void TfrmDebugMessagesFrame::AddMessage(TDebugProcedure*, TDebugStatement* statement, const QString& category,
                                        const QString& text) {
    // A message without a statement is placed at the statement the current frame stands on.
    if (!statement && m_window && m_window->CurrentFrame()) statement = m_window->CurrentFrame()->CurrentStatement();
    // The debug procedure itself stands for the start: it has no line of its own
    const bool hasLine = statement && statement->Procedure() != nullptr && statement->Parent() != nullptr;
    // The line is kept 0-based for the jump and converted only for the text in the row; -1 leaves
    // the column blank.
    const int line = hasLine ? statement->GetLineStart() : -1;
    auto* item = new QTreeWidgetItem(tvMessages);
    item->setText(0, line >= 0 ? QString::number(DebugShownLine(line)) : QString());
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(1, category);
    item->setText(2, text);
    // One entry per row, in the same order. The double click finds its line by row number, so
    // whatever adds, removes or sorts rows must do the same here.
    m_lines.push_back(line);
    tvMessages->scrollToItem(item);
}

void TfrmDebugMessagesFrame::miClearMessagesClick() {
    // Both lists are emptied together; a leftover line would shift the target of every later
    // message.
    tvMessages->clear();
    m_lines.clear();
}

void TfrmDebugMessagesFrame::tvMessagesDblClick(int row) {
    if (row < 0 || row >= int(m_lines.size()) || !m_window) return;
    // A row without a line passes -1, on which the jump does nothing.
    GoToLine(m_window->CurrentFrame(), m_lines[size_t(row)]);
}

// ---- results ------------------------------------------------------------------------------------

TfrmDebugResultsFrame::TfrmDebugResultsFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmDebugResultsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grdResults = new QTableWidget(this);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row height follows the font: a font 15 pixels high gives rows of 21.
    grdResults->verticalHeader()->setDefaultSectionSize(grdResults->fontMetrics().height() + 6);
    grdResults->horizontalHeader()->setStretchLastSection(true);
    tabProcedures = new QTabBar(this);
    tabProcedures->setObjectName(QStringLiteral("tabProcedures"));
    tabProcedures->setShape(QTabBar::RoundedSouth);
    tabProcedures->setExpanding(false);
    layout->addWidget(grdResults, 1);
    layout->addWidget(tabProcedures);
    connect(tabProcedures, &QTabBar::currentChanged, this, [this](int index) {
        // A tab without data is passed over, as is index -1 when no tab is left, because its data
        // is invalid as well. The pointer serves as the key of the entry.
        const QVariant p = tabProcedures->tabData(index);
        if (p.isValid()) ShowResults(static_cast<TDebugProcedure*>(p.value<void*>()));
    });
}

TfrmDebugResultsFrame::~TfrmDebugResultsFrame() { m_results.clear(); }

// Entries are found by the procedure's address, so two routines of the same name get separate
// tabs. The returned pointer stays valid while the list grows, since the vector holds owning
// pointers and not the entries themselves.
TProcedureResults* TfrmDebugResultsFrame::GetProcedureResults(TDebugProcedure* procedure, const QString& routineName) {
    for (const auto& r : m_results)
        if (r->Procedure == procedure) return r.get();
    auto entry = std::make_unique<TProcedureResults>();
    entry->Procedure = procedure;
    entry->Name = routineName;
    TProcedureResults* raw = entry.get();
    m_results.push_back(std::move(entry));
    // The first tab added to an empty bar becomes current and emits currentChanged before its data
    // is set; the signal is held back here, and the caller shows the results itself.
    const QSignalBlocker block(tabProcedures);
    const int tab = tabProcedures->addTab(routineName);
    tabProcedures->setTabData(tab, QVariant::fromValue<void*>(procedure));
    return raw;
}

void TfrmDebugResultsFrame::AddResultRow(TDebugProcedure* procedure, const QString& routineName) {
    TProcedureResults* r = GetProcedureResults(procedure, routineName);
    r->Rows.push_back(Debug_ResultRow(procedure));
    for (int i = 0; i < tabProcedures->count(); ++i)
        if (tabProcedures->tabData(i).value<void*>() == procedure) {
            // Blocked so that the grid is filled once, by the call below. That call is needed in
            // any case: when the tab is already current, no signal would come.
            const QSignalBlocker block(tabProcedures);
            tabProcedures->setCurrentIndex(i);
        }
    ShowResults(procedure);
}

void TfrmDebugResultsFrame::ClearResults(TDebugProcedure* procedure) {
    // The entry and its tab remain; only the rows go, and the grid is then shown empty for this
    // procedure.
    for (const auto& r : m_results)
        if (r->Procedure == procedure) r->Rows.clear();
    ShowResults(procedure);
}

void TfrmDebugResultsFrame::ShowResults(TDebugProcedure* procedure) {
    TProcedureResults* r = nullptr;
    for (const auto& e : m_results)
        if (e->Procedure == procedure) r = e.get();
    // The grid is built from nothing at each call. With no entry or no rows, both counts become 0
    // and no headings remain.
    grdResults->clear();
    grdResults->setRowCount(r ? int(r->Rows.size()) : 0);
    if (!r || r->Rows.empty()) {
        grdResults->setColumnCount(0);
        return;
    }
    // The first row decides the number and names of the columns. Later rows are matched by
    // position: a shorter one leaves cells empty and a longer one is cut off.
    const QStringList& first = r->Rows.front();
    grdResults->setColumnCount(int(first.size()));
    QStringList headings;
    for (const QString& pair : first) headings << pair.section(QLatin1Char('='), 0, 0);
    grdResults->setHorizontalHeaderLabels(headings);
    for (int row = 0; row < int(r->Rows.size()); ++row)
        for (int c = 0; c < int(first.size()) && c < r->Rows[size_t(row)].size(); ++c) {
            const QString& pair = r->Rows[size_t(row)][c];
            // Split at the first equals sign, so "NAME=a=b" gives the heading NAME and the value
            // "a=b". A text without the sign is shown whole, as indexOf returns -1 and mid then
            // starts at 0.
            grdResults->setItem(row, c, new QTableWidgetItem(pair.mid(pair.indexOf(QLatin1Char('=')) + 1)));
        }
}

// ---- last statement -----------------------------------------------------------------------------

TfrmDebugLastStatementFrame::TfrmDebugLastStatementFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmDebugLastStatementFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memLastStatement = new QPlainTextEdit(this);
    memLastStatement->setObjectName(QStringLiteral("memLastStatement"));
    memLastStatement->setReadOnly(true);
    // Lines are not wrapped and the font has a fixed width, so the columns and indentation of
    // statement and plan stay as they are.
    memLastStatement->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    memLastStatement->setFont(font);
    layout->addWidget(memLastStatement);
}

void TfrmDebugLastStatementFrame::Show(TDebugStatement* statement) {
    memLastStatement->clear();
    // Without a statement the pane stays empty, the old text having been removed already.
    if (!statement) return;
    memLastStatement->setPlainText(Debug_LastStatementLines(statement->Text, Debug_StatementPlan(statement)).join(QLatin1Char('\n')));
}

void TfrmDebugLastStatementFrame::Clear() { memLastStatement->clear(); }
