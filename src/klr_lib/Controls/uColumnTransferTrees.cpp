/*
 * Builds two tree views and the button column between them, and moves column pointers from one
 * tree's model to the other's. Double clicks, the Enter key and the ">" and "<" buttons all end in
 * MoveRow, as does each step of RemoveAll. MoveRow asks the page's operation first and changes the
 * models only after it has agreed. An unset operation counts as a refusal, so SetOperations must
 * have been called before a row can move.
 */
#include "uColumnTransferTrees.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "uColumnTreeModel.h"

TColumnTransferTrees::TColumnTransferTrees(QWidget* parent, const int (&widths)[3], const QString& buttonObject)
    : QObject(parent) {
    // The model pointer comes in by reference, so one lambda fills both AvailableModel and
    // ChosenModel. Model and delegate are children of the tree and are deleted with it.
    auto makeTree = [&](TColumnTreeModel*& model) {
        auto* tree = new QTreeView(parent);
        model = new TColumnTreeModel(tree);
        tree->setModel(model);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setAllColumnsShowFocus(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setItemDelegateForColumn(TColumnTreeModel::colNotNull, new TNotNullDelegate(tree));
        // Must come after setModel: the header has no sections to resize until a model supplies
        // columns.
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
    connect(BtnAdd, &QPushButton::clicked, this, &TColumnTransferTrees::Add);
    connect(BtnRemove, &QPushButton::clicked, this, &TColumnTransferTrees::Remove);
    connect(BtnRemoveAll, &QPushButton::clicked, this, &TColumnTransferTrees::RemoveAll);
}

void TColumnTransferTrees::SetOperations(Operation add, Operation remove) {
    m_add = std::move(add);
    m_remove = std::move(remove);
}

void TColumnTransferTrees::Clear() {
    AvailableModel->Clear();
    ChosenModel->Clear();
}

// Any tree other than Available is taken as Chosen.
bool TColumnTransferTrees::MoveRow(QTreeView* from, int row) {
    const bool adding = from == Available;
    TColumnTreeModel* source = adding ? AvailableModel : ChosenModel;
    TColumnTreeModel* target = adding ? ChosenModel : AvailableModel;
    IKLR_Column* column = source->ColumnAt(row);
    if (!column) return false;
    const Operation& op = adding ? m_add : m_remove;
    // If the operation throws, the exception leaves from here with both models still unchanged.
    if (!op || !op(column)) return false;
    source->TakeRow(row);
    target->AppendColumn(column);
    return true;
}

void TColumnTransferTrees::Add() {
    const QModelIndex current = Available->currentIndex();
    if (current.isValid()) MoveRow(Available, current.row());
}

void TColumnTransferTrees::Remove() {
    const QModelIndex current = Chosen->currentIndex();
    if (current.isValid()) MoveRow(Chosen, current.row());
}

void TColumnTransferTrees::RemoveAll() {
    // Going from the last row down keeps the rows still to be visited at their numbers while
    // others are taken out. With rows 0 to 2, a refusal at row 1 leaves rows 0 and 1 in place.
    for (int row = ChosenModel->rowCount() - 1; row >= 0; --row)
        if (!MoveRow(Chosen, row)) break;
}

void TColumnTransferTrees::SetEnabled(bool enabled) {
    for (QPushButton* b : {BtnAdd, BtnRemove, BtnRemoveAll}) b->setEnabled(enabled);
}

bool TColumnTransferTrees::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Available) Add();
            else if (watched == Chosen) Remove();
        }
    }
    // The base answers false, so the tree still receives the key release after the move.
    return QObject::eventFilter(watched, event);
}
