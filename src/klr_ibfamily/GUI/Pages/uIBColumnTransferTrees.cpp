/*
 * Moves columns between two trees, where double clicks, the buttons and the Enter keys all end in
 * MoveRow. MoveRow asks the operation set for that direction and changes the two models only when
 * it agrees, so nothing moves until SetOperations has been called. Clear works on the models alone
 * and asks no operation.
 */
#include "uIBColumnTransferTrees.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "uIBColumnTreeModel.h"

TIBColumnTransferTrees::TIBColumnTransferTrees(QWidget* parent, const int (&widths)[3], const QString& buttonObject)
    : QObject(parent) {
    // The model comes in as a reference to the member pointer, so one call creates the tree and
    // fills in AvailableModel or ChosenModel. The tree is the model's parent and deletes it.
    auto makeTree = [&](TIBColumnTreeModel*& model) {
        auto* tree = new QTreeView(parent);
        model = new TIBColumnTreeModel(tree);
        tree->setModel(model);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setAllColumnsShowFocus(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setItemDelegateForColumn(TIBColumnTreeModel::colNotNull, new TIBNotNullDelegate(tree));
        // The widths come after setModel because the header has no sections to size before it has
        // a model.
        for (int c = 0; c < 3; ++c) tree->setColumnWidth(c, widths[c]);
        tree->installEventFilter(this);
        connect(tree, &QTreeView::doubleClicked, this, [this, tree](const QModelIndex& index) {
            if (index.isValid()) MoveRow(tree, index.row());
        });
        return tree;
    };
    Available = makeTree(AvailableModel);
    Chosen = makeTree(ChosenModel);
    Buttons = new QWidget(parent);
    auto* layout = new QVBoxLayout(Buttons);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addStretch(1);
    auto button = [&](const char* name, const char* text, const QString& hint) {
        auto* b = new QPushButton(QString::fromLatin1(text), Buttons);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setFixedWidth(32);
        layout->addWidget(b);
        return b;
    };
    BtnAdd = button("btnAdd", ">", QStringLiteral("Add Field To %1").arg(buttonObject));
    BtnRemove = button("btnRemove", "<", QStringLiteral("Delete Field From %1").arg(buttonObject));
    BtnRemoveAll = button("btnClear", "<<", QStringLiteral("Delete All Fields From %1").arg(buttonObject));
    layout->addStretch(1);
    connect(BtnAdd, &QPushButton::clicked, this, &TIBColumnTransferTrees::Add);
    connect(BtnRemove, &QPushButton::clicked, this, &TIBColumnTransferTrees::Remove);
    connect(BtnRemoveAll, &QPushButton::clicked, this, &TIBColumnTransferTrees::RemoveAll);
}

void TIBColumnTransferTrees::SetOperations(Operation add, Operation remove) {
    m_add = std::move(add);
    m_remove = std::move(remove);
}

void TIBColumnTransferTrees::Clear() {
    AvailableModel->Clear();
    ChosenModel->Clear();
}

// Returns false, with both trees unchanged, for a row outside the model, an unset operation or one
// that refuses.
bool TIBColumnTransferTrees::MoveRow(QTreeView* from, int row) {
    const bool adding = from == Available;
    TIBColumnTreeModel* source = adding ? AvailableModel : ChosenModel;
    TIBColumnTreeModel* target = adding ? ChosenModel : AvailableModel;
    IKLR_Column* column = source->ColumnAt(row);
    if (!column) return false;
    const Operation& op = adding ? m_add : m_remove;
    if (!op || !op(column)) return false;
    // The column was fetched before this point, since after the removal the same row number names
    // the next column. It joins the other tree at the end, not at its former place.
    source->TakeRow(row);
    target->AppendColumn(column);
    return true;
}

void TIBColumnTransferTrees::Add() {
    const QModelIndex current = Available->currentIndex();
    if (current.isValid()) MoveRow(Available, current.row());
}

void TIBColumnTransferTrees::Remove() {
    const QModelIndex current = Chosen->currentIndex();
    if (current.isValid()) MoveRow(Chosen, current.row());
}

void TIBColumnTransferTrees::RemoveAll() {
    // Running from the last row down keeps the numbers of the rows still to visit valid: three
    // rows go as 2, 1, 0. The first refusal ends the loop, so if row 1 is refused, rows 0 and 1
    // stay and row 2 has already moved.
    for (int row = ChosenModel->rowCount() - 1; row >= 0; --row)
        if (!MoveRow(Chosen, row)) break;
}

void TIBColumnTransferTrees::SetEnabled(bool enabled) {
    for (QPushButton* b : {BtnAdd, BtnRemove, BtnRemoveAll}) b->setEnabled(enabled);
}

// Acts on the release of Return or the keypad's Enter, and still passes the event on, so the
// tree's own key handling is unaffected.
bool TIBColumnTransferTrees::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Available) Add();
            else if (watched == Chosen) Remove();
        }
    }
    return QObject::eventFilter(watched, event);
}
