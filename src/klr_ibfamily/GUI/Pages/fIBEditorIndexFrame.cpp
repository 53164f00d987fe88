/*
 * Edits one index of a table: its flags, its sort order, and either its columns or an expression.
 * The available tree starts with all the columns of the table, and ObjectToGUI moves those of the
 * index to the chosen tree, so the available tree must be refilled before the index is shown
 * again. User changes go into the index at once, while m_loading holds back those made by the
 * page. m_enabled remembers whether the page is enabled, because the expression box also decides
 * which controls are usable.
 */
#include "fIBEditorIndexFrame.h"

#include <algorithm>
#include <vector>

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageParts.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

TfrmIBEditorIndexFrame::TfrmIBEditorIndexFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorIndexFrame"));
    setMinimumWidth(504);
    cbActive = new QCheckBox(QStringLiteral("Active?"), this);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    cbUnique = new QCheckBox(QStringLiteral("Unique?"), this);
    cbUnique->setObjectName(QStringLiteral("cbUnique"));
    cbUnique->setAttribute(Qt::WA_TransparentForMouseEvents, true);  // read-only until an index is shown
    cbSortOrder = new QComboBox(this);
    cbSortOrder->setObjectName(QStringLiteral("cbSortOrder"));
    cbSortOrder->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
    cbSortOrder->setEnabled(false);
    const int widths[3] = {120, 80, 58};
    Trees = new TIBColumnTransferTrees(this, widths, QStringLiteral("Index"));
    Trees->Available->setObjectName(QStringLiteral("lvLeft"));
    Trees->Chosen->setObjectName(QStringLiteral("lvRight"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(cbActive);
    top->addWidget(cbUnique);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Sort order"), this));
    top->addWidget(cbSortOrder);
    top->addStretch(1);
    layout->addLayout(top);
    KLR_AddColumnTrees(layout, this, Trees, QStringLiteral(" Available Columns"), QStringLiteral(" Indexed Columns"));
    pnlExpressionIndex = new QWidget(this);
    pnlExpressionIndex->setObjectName(QStringLiteral("pnlExpressionIndex"));
    cbExpressionIndex = new QCheckBox(QStringLiteral("Expression based index?"), pnlExpressionIndex);
    cbExpressionIndex->setObjectName(QStringLiteral("cbExpressionIndex"));
    edExpression = new QLineEdit(pnlExpressionIndex);
    edExpression->setObjectName(QStringLiteral("edExpression"));
    edExpression->setEnabled(false);
    auto* expression = new QGridLayout(pnlExpressionIndex);
    expression->setContentsMargins(0, 0, 0, 0);
    expression->addWidget(cbExpressionIndex, 0, 0, 1, 2);
    expression->addWidget(new QLabel(QStringLiteral("Expression"), pnlExpressionIndex), 1, 0);
    expression->addWidget(edExpression, 1, 1);
    expression->setColumnMinimumWidth(0, 68);
    layout->addWidget(pnlExpressionIndex);
    // Stays hidden until AfterCreate has asked the schema whether it supports expression indices.
    pnlExpressionIndex->hide();

    // The index is looked up at each move, so the trees need no new wiring when another index is
    // attached.
    KLR_SetIndexColumnMoves(Trees, [this] { return m_index; }, {}, {});
    // clicked is sent for the user's action and not for setChecked, so ObjectToGUI can set the box
    // without writing to the index.
    connect(cbActive, &QCheckBox::clicked, this, [this](bool on) {
        if (m_index && !m_loading) m_index->SetActive(on);
    });
    connect(cbUnique, &QCheckBox::clicked, this, [this](bool on) {
        if (m_index && !m_loading) m_index->SetUnique(on);
    });
    connect(cbSortOrder, &QComboBox::activated, this, [this](int item) {
        // Relies on the order in which the entries were added: item 0 is ascending, item 1
        // descending.
        if (m_index && !m_loading) m_index->SetSortOrder(item == 0 ? soAscending : soDescending);
    });
    connect(cbExpressionIndex, &QCheckBox::clicked, this, &TfrmIBEditorIndexFrame::ExpressionClicked);
    connect(edExpression, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Unlike clicked, textChanged also fires when code sets the text, so m_loading is needed
        // here. The box is tested too, so that text counts only for an expression index.
        if (m_index && !m_loading && cbExpressionIndex->isChecked()) m_index->SetExpression(text);
    });
}

void TfrmIBEditorIndexFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    pnlExpressionIndex->setVisible(ExpressionIndices());
}

bool TfrmIBEditorIndexFrame::ExpressionIndices() const {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feExpressionIndices);
}

// An index has either columns or an expression. Checking the box removes the columns and takes
// over the text of the edit; clearing it drops the expression, but the removed columns are not put
// back.
void TfrmIBEditorIndexFrame::ExpressionClicked(bool on) {
    if (!m_index || m_loading) return;
    if (on) {
        Trees->RemoveAll();
        m_index->SetExpression(edExpression->text());
    } else {
        m_index->SetExpression(QString());
        // The edit is emptied under m_loading, as the expression has already been reset in the
        // index.
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        edExpression->clear();
    }
    SetExpressionState(m_enabled);
}

// Keeps the two ways of defining an index apart. On an enabled page with the box checked, the edit
// is usable and the column buttons are not; unchecked, it is the reverse. On a disabled page all
// of them are off.
void TfrmIBEditorIndexFrame::SetExpressionState(bool enabled) {
    const bool expression = cbExpressionIndex->isChecked();
    edExpression->setEnabled(enabled && expression);
    for (QWidget* button : {static_cast<QWidget*>(Trees->BtnAdd), static_cast<QWidget*>(Trees->BtnRemove),
                            static_cast<QWidget*>(Trees->BtnRemoveAll)})
        button->setEnabled(enabled && !expression);
}

void TfrmIBEditorIndexFrame::AttachObject(IKLR_BaseInterface* object) {
    KLR_AttachColumnTable(Trees, object, m_table, [this] { ReadTableColumns(); }, [this] { DisableGUI(); });
}

void TfrmIBEditorIndexFrame::AttachSubObject(IKLR_BaseInterface* object) {
    KLR_AttachColumnOwner(Trees, object, m_index, m_table, [this] { ReadTableColumns(); });
}

// The order matters: the available tree must hold all the table's columns again before ObjectToGUI
// takes out those of the index.
void TfrmIBEditorIndexFrame::RefreshInfo() {
    ReadTableColumns();
    ObjectToGUI();
}

void TfrmIBEditorIndexFrame::ReadTableColumns() {
    Trees->AvailableModel->SetColumns(m_table ? m_table->GetColumns() : nullptr);
}

// Expects a freshly filled available tree. A column taken out by an earlier call would not be
// found by RowOf, would count as no longer offered, and would be removed from the index.
void TfrmIBEditorIndexFrame::ObjectToGUI() {
    Trees->ChosenModel->Clear();
    if (!m_index) return;
    const QScopedValueRollback<bool> loadingScope(m_loading, true);
    cbActive->setChecked(m_index->GetActive());
    cbUnique->setChecked(m_index->GetUnique());
    // From here on the box reacts to the mouse, which the constructor had switched off.
    cbUnique->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    cbSortOrder->setCurrentIndex(m_index->GetSortOrder() == soDescending ? 1 : 0);
    // An expression index has no columns to place, so the chosen tree stays empty and the
    // available one complete.
    if (ExpressionIndices() && m_index->IsExpressionIndex()) {
        edExpression->setText(m_index->GetExpression());
        cbExpressionIndex->setChecked(true);
        SetExpressionState(m_enabled);
        return;
    }
    edExpression->clear();
    cbExpressionIndex->setChecked(false);
    SetExpressionState(m_enabled);
    // The index's columns in index order, each taken out of the available tree; one that the
    // table no longer offers leaves the index
    std::vector<IKLR_Column*> chosen;
    // Columns to drop are collected and removed after the loop, because removing one during the
    // walk could shift the rest. With A, B, C in the index and B gone from the table, removing B
    // at position 1 would move C there and the loop would pass over it.
    std::vector<IKLR_Column*> dropped;
    if (TKLR_InterfaceList* columns = m_index->GetColumns())
        for (int i = 0; i < columns->Count(); ++i) {
            auto* c = Supports<IKLR_Column>(columns->Get(i));
            if (!c) continue;
            const int row = Trees->AvailableModel->RowOf(c);
            if (row >= 0) {
                Trees->AvailableModel->TakeRow(row);
                chosen.push_back(c);
            } else {
                dropped.push_back(c);
            }
        }
    for (IKLR_Column* c : dropped) m_index->RemoveColumn(c);
    Trees->ChosenModel->SetColumns(chosen);
    cbSortOrder->setCurrentIndex(m_index->GetSortOrder() == soDescending ? 1 : 0);
}

void TfrmIBEditorIndexFrame::SetGUIEnabled(bool enabled) {
    // Kept because ObjectToGUI and ExpressionClicked later set the expression controls again and
    // must not enable them on a disabled page.
    m_enabled = enabled;
    Trees->SetEnabled(enabled);
    cbExpressionIndex->setEnabled(enabled);
    // Comes after the trees are enabled as a whole, so that the column buttons end up disabled for
    // an expression index.
    SetExpressionState(enabled);
    cbSortOrder->setEnabled(enabled);
    cbActive->setEnabled(enabled);
    cbUnique->setEnabled(enabled);
}
