/*
 * Builds and runs the dialog that picks routine variables, and formats the chosen names as source
 * text. The grid is display only: which rows are ticked, their numbers and their sequence live in
 * m_order, and Refill or ShowNumbers copies that state to the cells. A click on a box goes through
 * itemChanged to TickRow, which updates m_order and then repaints the rows. Since writing cells
 * raises the same signal, m_filling is held true while the code itself fills the grid. The grid
 * stays empty until FormCreate runs the first Refill.
 */
#include "fIBInsertVariables.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "uDCPropStore.h"
#include "uDebugBase.h"
#include "uIBInsertVariables.h"

namespace {
// Column numbers of grdInput; they must match the five header labels set in the constructor.
enum { ivOrder, ivTick, ivName, ivType, ivCharset };
}

// An empty list gives an empty string and a single name gets no separator. For A and B with both
// flags set and an indent of 4 the result is ":A, ", a CR LF, four blanks and ":B". The first name
// is not indented, since the caller inserts it where the caret already stands.
QString IBInsertVariablesText(const QStringList& names, bool newLine, bool colon, int indent) {
    QStringList parts;
    for (const QString& n : names) parts << (colon ? QStringLiteral(":") + n : n);
    // A negative indent counts as zero, as a QString cannot be built with a negative length.
    const QString separator = newLine ? QStringLiteral(", \r\n") + QString(std::max(0, indent), u' ') : QStringLiteral(", ");
    return parts.join(separator);
}

TfrmIBInsertVariables::TfrmIBInsertVariables(const std::vector<const TDebugVariable*>& variables, int caretPosition,
                                             QWidget* parent)
    : TfrmIBSForm(parent), m_order(std::make_unique<TIBInsertVariablesOrder>(variables)), m_caretPosition(caretPosition) {
    setObjectName(QStringLiteral("frmIBInsertVariables"));
    setWindowTitle(QStringLiteral("Insert Variables and Parameters"));
    resize(460, 420);
    auto* layout = new QVBoxLayout(this);
    auto* sorting = new QHBoxLayout;
    sorting->addWidget(new QLabel(QStringLiteral("Sorting"), this));
    cbSorting = new QComboBox(this);
    cbSorting->setObjectName(QStringLiteral("cbSorting"));
    cbSorting->addItems({QStringLiteral("Alphabetically"), QStringLiteral("As declared")});
    sorting->addWidget(cbSorting, 1);
    layout->addLayout(sorting);

    auto* middle = new QHBoxLayout;
    grdInput = new QTableWidget(0, 5, this);
    grdInput->setObjectName(QStringLiteral("grdInput"));
    grdInput->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Parameter"), QStringLiteral("Type"),
                                         QStringLiteral("Characterset")});
    // The column is hidden but still gets an item in Refill, so the column numbers stay the same.
    grdInput->setColumnHidden(ivCharset, true);
    grdInput->setColumnWidth(ivOrder, 19 + 8);
    grdInput->setColumnWidth(ivTick, 24);
    grdInput->setColumnWidth(ivName, 180);
    grdInput->horizontalHeader()->setStretchLastSection(true);
    grdInput->verticalHeader()->hide();
    grdInput->verticalHeader()->setDefaultSectionSize(20);
    grdInput->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInput->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInput->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(grdInput, 1);
    auto* side = new QVBoxLayout;
    // Takes the button member by reference, so one call both creates the button and stores it,
    // then appends it to the side column in call order.
    auto tool = [&](QToolButton*& b, const char* name, const char* text, const char* hint) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(text));
        b->setToolTip(QLatin1String(hint));
        b->setFixedWidth(32);
        side->addWidget(b);
    };
    tool(btnSelectAll, "btnSelectAll", "All", "Select All");
    tool(btnSelectNone, "btnSelectNone", "None", "Select None");
    aMoveUp = new QAction(QStringLiteral("Move Up"), this);
    aMoveUp->setObjectName(QStringLiteral("aMoveUp"));
    aMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    aMoveDown = new QAction(QStringLiteral("Move Down"), this);
    aMoveDown->setObjectName(QStringLiteral("aMoveDown"));
    aMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    // The actions are added to the dialog itself so that Ctrl+Up and Ctrl+Down work while the
    // focus is in another of its controls.
    addAction(aMoveUp);
    addAction(aMoveDown);
    tool(btnColUp, "btnColUp", "\u25B2", "Move Up");
    tool(btnColDown, "btnColDown", "\u25BC", "Move Down");
    btnColUp->setDefaultAction(aMoveUp);
    btnColDown->setDefaultAction(aMoveDown);
    // setDefaultAction replaces the button's text with that of the action, so the arrow has to be
    // set after it.
    btnColUp->setText(QStringLiteral("\u25B2"));
    btnColDown->setText(QStringLiteral("\u25BC"));
    tool(btnSort, "btnSort", "Sort Alphabetically", "Sort Alphabetically");
    btnSort->hide();
    side->addStretch(1);
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    cbVariableNewLine = new QCheckBox(QStringLiteral("Each variable on a new line"), this);
    cbVariableNewLine->setObjectName(QStringLiteral("cbVariableNewLine"));
    cbPrefixWithColon = new QCheckBox(QStringLiteral("Prefix each variable with a colon"), this);
    cbPrefixWithColon->setObjectName(QStringLiteral("cbPrefixWithColon"));
    layout->addWidget(cbVariableNewLine);
    layout->addWidget(cbPrefixWithColon);
    auto* buttons = new QDialogButtonBox(this);
    btnHelp = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected only after the items were added, so filling the combo box does not start a Refill.
    connect(cbSorting, &QComboBox::currentIndexChanged, this, [this](int) { Refill(); });
    connect(grdInput, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires for number, name and type cells and for check states set by code.
        // Only a user's change in the tick column may reach the order.
        if (m_filling || item->column() != ivTick) return;
        TickRow(item->row(), item->checkState() == Qt::Checked);
    });
    connect(btnSelectAll, &QToolButton::clicked, this, [this] {
        m_order->SelectAll();
        ShowNumbers();
    });
    connect(btnSelectNone, &QToolButton::clicked, this, [this] {
        m_order->SelectNone();
        ShowNumbers();
    });
    connect(aMoveUp, &QAction::triggered, this, [this] { Move(true); });
    connect(aMoveDown, &QAction::triggered, this, [this] { Move(false); });
    // The part before each dot is the object name given to the control above, the part after it a
    // property of that control; keep them in step when renaming.
    for (const char* entry : {"cbVariableNewLine.checked", "cbPrefixWithColon.checked", "cbSorting.currentIndex"})
        DCPropStore()->AddProp(QLatin1String(entry));
}

// Defined here because the unique_ptr needs the complete TIBInsertVariablesOrder to delete it, and
// the header only declares that class.
TfrmIBInsertVariables::~TfrmIBInsertVariables() = default;

void TfrmIBInsertVariables::FormCreate() {
    TfrmIBSForm::FormCreate();
    // The remembered sorting may have been put back without its signal
    Refill();
}

void TfrmIBInsertVariables::Refill() {
    // Index 1 is "As declared"; every other value, including -1 for no selection, sorts
    // alphabetically.
    m_order->SetSorting(cbSorting->currentIndex() != 1);
    // The rollback restores the former value on leaving the scope, so the flag cannot stay set
    // after an early exit.
    const QScopedValueRollback<bool> fillingScope(m_filling, true);
    // Dropping to zero rows deletes the old items; the table owns each item passed to setItem.
    grdInput->setRowCount(0);
    const auto& rows = m_order->Rows();
    grdInput->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* number = new QTableWidgetItem;
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grdInput->setItem(r, ivOrder, number);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        grdInput->setItem(r, ivTick, tick);
        auto readOnly = [&](int col, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grdInput->setItem(r, col, item);
        };
        readOnly(ivName, rows[size_t(r)].Variable->Name);
        readOnly(ivType, rows[size_t(r)].Variable->TypeText);
        readOnly(ivCharset, QString());
    }
}

// Copies the state of m_order to existing items. It relies on Refill having created one row per
// entry, since item() returns null for a cell without an item.
void TfrmIBInsertVariables::ShowNumbers() {
    const QScopedValueRollback<bool> fillingScope(m_filling, true);
    const auto& rows = m_order->Rows();
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto& row = rows[size_t(r)];
        // An order of 0 or less shows as an empty cell, so only positive numbers appear.
        grdInput->item(r, ivOrder)->setText(row.Order > 0 ? QString::number(row.Order) : QString());
        grdInput->item(r, ivTick)->setCheckState(row.Ticked ? Qt::Checked : Qt::Unchecked);
        // Name and type are written again as well, because after a move another variable can stand
        // on the row.
        grdInput->item(r, ivName)->setText(row.Variable->Name);
        grdInput->item(r, ivType)->setText(row.Variable->TypeText);
    }
}

// The whole grid is shown again, not just this row, as one tick can change the numbers of other
// rows.
void TfrmIBInsertVariables::TickRow(int row, bool ticked) {
    m_order->SetTicked(row, ticked);
    ShowNumbers();
}

void TfrmIBInsertVariables::Move(bool up) {
    const int row = grdInput->currentRow();
    // currentRow is -1 when no cell is current, for example in an empty grid.
    if (row < 0) return;
    const int to = up ? m_order->MoveUp(row) : m_order->MoveDown(row);
    ShowNumbers();
    // The current cell follows to the row the order reports, so repeated presses keep moving the
    // same variable.
    grdInput->setCurrentCell(to, ivName);
}

std::vector<const TDebugVariable*> TfrmIBInsertVariables::GetSelectedVariables() const { return m_order->Selected(); }
