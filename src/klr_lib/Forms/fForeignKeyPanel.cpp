/*
 * Edits a foreign key in place: what the user picks in the lists, buttons and boxes goes straight
 * into the attached constraint. ListenTo fills the table box, Attach stores the table and
 * constraint, and Load then shows them, so the calls come in that order. Load selects entries
 * through setCurrentIndex, which does not emit activated, so showing a key does not run the Choose
 * methods that write it. The entries carry raw object pointers; ListEvent takes them out when the
 * schema's table list reports a removal or its own end.
 */
#include "fForeignKeyPanel.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_StringList.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

// The pointer becomes an IKLR_BaseInterface* before it becomes void*, and ItemObject casts back to
// that same type. With multiple inheritance another interface of the object can have a different
// address, so the two must match.
QVariant ObjectData(IKLR_BaseInterface* object) { return QVariant::fromValue(static_cast<void*>(object)); }

IKLR_BaseInterface* ItemObject(const QVariant& data) { return static_cast<IKLR_BaseInterface*>(data.value<void*>()); }

// The list row whose text is `name`, or -1
int RowNamed(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) return i;
    return -1;
}

void AddListEntry(QListWidget* list, IKLR_Column* column) {
    auto* item = new QListWidgetItem(column->GetName(), list);
    item->setData(kObjectRole, ObjectData(column));
}

// Two interface pointers to one object may differ in address, so the implementors are compared. A
// null on either side gives false.
bool SameObject(IKLR_BaseInterface* a, IKLR_BaseInterface* b) { return a && b && a->GetImplementor() == b->GetImplementor(); }

}  // namespace

TForeignKeyPanel::TForeignKeyPanel(QWidget* parent, TForeignKeyPanelRules rules) : QWidget(parent), m_rules(std::move(rules)) {
    setObjectName(QStringLiteral("tsRefConstraint"));
    auto* ref = new QGridLayout(this);
    lbRefAvail = new QListWidget(this);
    lbRefAvail->setObjectName(QStringLiteral("lbRefAvail"));
    lbRefFields = new QListWidget(this);
    lbRefFields->setObjectName(QStringLiteral("lbRefFields"));
    auto* refButtons = new QVBoxLayout;
    auto button = [&](const char* name, const char* text, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setFixedWidth(32);
        refButtons->addWidget(b);
        return b;
    };
    refButtons->addStretch(1);
    btnRefAddField = button("btnRefAddField", ">", "Add Field To Constraint");
    btnRefDelField = button("btnRefDelField", "<", "Delete Field From Constraint");
    btnRefClearFields = button("btnRefClearFields", "<<", "Delete All Fields From Constraint");
    refButtons->addStretch(1);
    cbRefTables = new QComboBox(this);
    cbRefTables->setObjectName(QStringLiteral("cbRefTables"));
    cbRefTables->setToolTip(QStringLiteral("Select a referred table"));
    cbRefConstraints = new QComboBox(this);
    cbRefConstraints->setObjectName(QStringLiteral("cbRefConstraints"));
    cbRefConstraints->setToolTip(QStringLiteral("Select a Primary Key or Unique Constraint"));
    lbRefferedFields = new QListWidget(this);
    lbRefferedFields->setObjectName(QStringLiteral("lbRefferedFields"));
    lbRefferedFields->setToolTip(QStringLiteral("Fields in the selected constraint"));
    pnlRefRules = new QWidget(this);
    pnlRefRules->setObjectName(QStringLiteral("pnlRefRules"));
    auto* rulesLayout = new QFormLayout(pnlRefRules);
    rulesLayout->setContentsMargins(0, 0, 0, 0);
    cbOnDelete = new QComboBox(pnlRefRules);
    cbOnDelete->setObjectName(QStringLiteral("cbOnDelete"));
    cbOnDelete->addItems(m_rules.RuleTexts);
    cbOnUpdate = new QComboBox(pnlRefRules);
    cbOnUpdate->setObjectName(QStringLiteral("cbOnUpdate"));
    cbOnUpdate->addItems(m_rules.RuleTexts);
    rulesLayout->addRow(QStringLiteral("On delete"), cbOnDelete);
    rulesLayout->addRow(QStringLiteral("On update"), cbOnUpdate);
    auto* available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral(" Available Fields"), this));
    available->addWidget(lbRefAvail, 1);
    auto* referring = new QVBoxLayout;
    referring->addWidget(new QLabel(QStringLiteral(" Referring Fields"), this));
    referring->addWidget(lbRefFields, 1);
    auto* referred = new QFormLayout;
    referred->addRow(QStringLiteral("Referred Table"), cbRefTables);
    referred->addRow(QStringLiteral("Constraint "), cbRefConstraints);
    referred->addRow(QStringLiteral("Constraint Fields"), lbRefferedFields);
    auto* right = new QVBoxLayout;
    right->addLayout(referred, 1);
    right->addWidget(pnlRefRules);
    ref->addLayout(available, 0, 0);
    ref->addLayout(refButtons, 0, 1);
    ref->addLayout(referring, 0, 2);
    ref->addLayout(right, 0, 3);
    ref->setColumnStretch(2, 1);
    ref->setColumnStretch(3, 1);
    connect(btnRefAddField, &QPushButton::clicked, this, &TForeignKeyPanel::AddRefField);
    connect(btnRefDelField, &QPushButton::clicked, this, &TForeignKeyPanel::RemoveRefField);
    connect(btnRefClearFields, &QPushButton::clicked, this, &TForeignKeyPanel::RemoveAllRefFields);
    connect(lbRefAvail, &QListWidget::itemDoubleClicked, this, [this] { AddRefField(); });
    connect(lbRefFields, &QListWidget::itemDoubleClicked, this, [this] { RemoveRefField(); });
    // Key events go to the list that has the focus, so eventFilter must watch both lists to see
    // Enter.
    lbRefAvail->installEventFilter(this);
    lbRefFields->installEventFilter(this);
    // activated reports only a choice by the user, so code can set the current index without
    // changing the key.
    connect(cbRefTables, &QComboBox::activated, this, &TForeignKeyPanel::ChooseRefTable);
    connect(cbRefConstraints, &QComboBox::activated, this, &TForeignKeyPanel::ChooseRefConstraint);
    connect(cbOnDelete, &QComboBox::activated, this, [this](int item) {
        if (auto* fk = Key(); fk && item >= 0) fk->SetDeleteRule(m_rules.RuleFromText(cbOnDelete->itemText(item)));
    });
    connect(cbOnUpdate, &QComboBox::activated, this, [this](int item) {
        if (auto* fk = Key(); fk && item >= 0) fk->SetUpdateRule(m_rules.RuleFromText(cbOnUpdate->itemText(item)));
    });
}

TForeignKeyPanel::~TForeignKeyPanel() {
    // A list already gone has said so (leBeforeDestroy)
    if (m_tableList) m_tableList->UnRegisterListener(this);
}

// The methods that load or edit test the result for null and then leave the key alone.
IKLR_ForeignKeyConstraint* TForeignKeyPanel::Key() const { return Supports<IKLR_ForeignKeyConstraint>(m_constraint); }

// Tables already present are added first; later ones arrive through ListEvent. Entries join
// whatever cbRefTables holds, so one call per panel is expected.
void TForeignKeyPanel::ListenTo(IKLR_Schema* schema) {
    m_schema = schema;
    TKLR_InterfaceList* tables = schema ? schema->GetTables() : nullptr;
    if (!tables) return;
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* t = Supports<IKLR_Table>(tables->Get(i))) AddRefTable(t);
    m_tableList = tables;
    tables->RegisterListener(this);
}

void TForeignKeyPanel::Attach(IKLR_Table* table, IKLR_Constraint* constraint) {
    m_table = table;
    m_constraint = constraint;
}

void TForeignKeyPanel::AddRefTable(IKLR_Table* table) {
    if (m_rules.OffersTable && !m_rules.OffersTable(table)) return;
    // Kept sorted by name
    int at = 0;
    // With ALPHA and gamma listed, Beta passes ALPHA, stops at gamma and goes in at 1. An equal
    // name also stops the loop, so the new entry stands before it.
    while (at < cbRefTables->count() && QString::compare(cbRefTables->itemText(at), table->GetName(), Qt::CaseInsensitive) < 0)
        ++at;
    cbRefTables->insertItem(at, table->GetName(), ObjectData(table));
}

// An index outside the box, such as the -1 findText returns for no match, gives null, so a search
// result can be passed straight in.
IKLR_Table* TForeignKeyPanel::RefTableAt(int item) const {
    return item >= 0 && item < cbRefTables->count() ? Supports<IKLR_Table>(ItemObject(cbRefTables->itemData(item))) : nullptr;
}

IKLR_BaseInterface* TForeignKeyPanel::RefKeyAt(int item) const {
    return item >= 0 && item < cbRefConstraints->count() ? ItemObject(cbRefConstraints->itemData(item)) : nullptr;
}

void TForeignKeyPanel::Clear() {
    lbRefFields->clear();
    lbRefAvail->clear();
    cbRefConstraints->clear();
    lbRefferedFields->clear();
}

TKLR_InterfaceList* TForeignKeyPanel::KeyColumns(IKLR_BaseInterface* key) {
    if (auto* u = Supports<IKLR_UniqueConstraint>(key)) return u->GetColumns();
    if (auto* index = Supports<IKLR_Index>(key)) return index->GetColumns();
    return nullptr;
}

std::vector<IKLR_BaseInterface*> TForeignKeyPanel::UniqueConstraints(IKLR_Table* table) {
    std::vector<IKLR_BaseInterface*> keys;
    TKLR_InterfaceList* constraints = table ? table->GetConstraints() : nullptr;
    for (int i = 0; constraints && i < constraints->Count(); ++i)
        if (Supports<IKLR_UniqueConstraint>(constraints->Get(i))) keys.push_back(constraints->Get(i));
    return keys;
}

// MatchFixedString ignores case. A rule without an entry, or a missing RuleText function, gives -1
// and leaves the box without a selection.
void TForeignKeyPanel::SelectRule(QComboBox* box, TKLR_ReferentialRule rule) {
    box->setCurrentIndex(m_rules.RuleText ? box->findText(m_rules.RuleText(rule), Qt::MatchFixedString) : -1);
}

// The available list first gets the table's columns that are not computed, then each referring
// column is moved out of it, so a column stands in one list only. The table box must be filled
// beforehand, since the referred table is looked up there.
void TForeignKeyPanel::Load() {
    auto* fk = Key();
    if (!fk) return;
    Clear();
    SelectRule(cbOnDelete, fk->GetDeleteRule());
    SelectRule(cbOnUpdate, fk->GetUpdateRule());
    TKLR_InterfaceList* columns = m_table ? m_table->GetColumns() : nullptr;
    if (columns)
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* c = Supports<IKLR_Column>(columns->Get(i)); c && !c->GetIsComputed()) AddListEntry(lbRefAvail, c);
    // The referring columns, last to first, each put at the top: they end in the key's order. A
    // column the table no longer has leaves the key.
    if (TKLR_InterfaceList* referring = fk->GetReferringColumns()) {
        std::vector<IKLR_Column*> gone;
        for (int i = referring->Count() - 1; i >= 0; --i) {
            auto* c = Supports<IKLR_Column>(referring->Get(i));
            // A computed column in the key is neither shown nor taken out.
            if (!c || c->GetIsComputed()) continue;
            auto* listed = columns ? Supports<IKLR_Column>(columns->ByName(c->GetName(), QString(), false)) : nullptr;
            // The spelling must match exactly: a column found under a name that differs only in
            // case counts as gone.
            if (listed && listed->GetName() == c->GetName()) {
                auto* item = new QListWidgetItem(listed->GetName());
                // The item holds the table's own column object, not the one from the key's list;
                // RemoveRefField later hands this object to RemoveColumn.
                item->setData(kObjectRole, ObjectData(listed));
                // For a key (A, B), B goes in at 0 and then A at 0, which gives A, B.
                lbRefFields->insertItem(0, item);
                const int row = RowNamed(lbRefAvail, c->GetName());
                if (row >= 0) delete lbRefAvail->takeItem(row);
            } else {
                gone.push_back(c);
            }
        }
        for (IKLR_Column* c : gone) {
            // The key keeps names and columns in separate lists, so both lose the entry. c is not
            // used after DeleteItem.
            if (KStringList* names = fk->GetReferringColumnNames()) {
                const int at = names->IndexOf(c->GetName());
                if (at >= 0) names->Delete(at);
            }
            referring->DeleteItem(c);
        }
    }
    // A referred table that is not offered gives -1: no table is selected and the key box stays
    // empty from Clear.
    const int tableItem = cbRefTables->findText(fk->GetRefRelationName(), Qt::MatchExactly);
    cbRefTables->setCurrentIndex(tableItem);
    if (IKLR_Table* refTable = RefTableAt(tableItem)) {
        // The box must hold this table's keys before the stored name can be found; without a match
        // ShowRefFields gets null.
        FillRefConstraints(refTable);
        const int item = cbRefConstraints->findText(fk->GetRefConstraintName(), Qt::MatchExactly);
        cbRefConstraints->setCurrentIndex(item);
        ShowRefFields(RefKeyAt(item));
    }
    const bool isNew = m_constraint->IsNew();
    cbRefTables->setEnabled(isNew);
    cbRefConstraints->setEnabled(isNew);
}

void TForeignKeyPanel::FillRefConstraints(IKLR_Table* table) {
    cbRefConstraints->clear();
    if (!table) return;
    const std::vector<IKLR_BaseInterface*> keys = m_rules.Keys ? m_rules.Keys(table) : UniqueConstraints(table);
    TImageList* images = KLR_StdImgList();
    for (IKLR_BaseInterface* c : keys) {
        const int image = KLR_GetObjectImage(c, m_schema);
        if (images && image >= 0 && image < images->Count()) cbRefConstraints->addItem(images->Icon(image), c->GetName(), ObjectData(c));
        else cbRefConstraints->addItem(c->GetName(), ObjectData(c));
    }
}

// Only shows the columns; ChooseRefConstraint is the counterpart that also stores their names in
// the foreign key.
void TForeignKeyPanel::ShowRefFields(IKLR_BaseInterface* key) {
    lbRefferedFields->clear();
    if (TKLR_InterfaceList* columns = key ? KeyColumns(key) : nullptr)
        for (int i = 0; i < columns->Count(); ++i) lbRefferedFields->addItem(columns->Get(i)->GetName());
}

// Stores the referred table, takes that table's first key as the referred constraint and renames
// the foreign key. The dependent controls are emptied before the test, so an invalid item leaves
// no keys of the earlier table on screen.
void TForeignKeyPanel::ChooseRefTable(int item) {
    auto* fk = Key();
    IKLR_Table* table = RefTableAt(item);
    // Matters when the call comes from code instead of the box. setCurrentIndex does not emit
    // activated, so this does not call back.
    if (cbRefTables->currentIndex() != item) cbRefTables->setCurrentIndex(item);
    cbRefConstraints->clear();
    lbRefferedFields->clear();
    if (!fk || !table) return;
    fk->SetRefRelationName(table->GetName());
    FillRefConstraints(table);
    if (cbRefConstraints->count() > 0) {
        cbRefConstraints->setCurrentIndex(0);
        ChooseRefConstraint(0);
    }
    const QString name = GetRefTabName(table->GetName(), m_constraint->GetName());
    m_constraint->SetName(name);
    // The name box belongs to the surrounding window, so it is found by object name, and a window
    // without one is passed over. An editable box gets new edit text, a fixed one a new text for
    // its current entry.
    if (QWidget* w = window())
        if (auto* box = w->findChild<QComboBox*>(QStringLiteral("cbConstraint"))) {
            if (box->isEditable()) box->setEditText(name);
            else box->setItemText(box->currentIndex(), name);
        }
}

void TForeignKeyPanel::ChooseRefConstraint(int item) {
    auto* fk = Key();
    IKLR_BaseInterface* chosen = RefKeyAt(item);
    if (cbRefConstraints->currentIndex() != item) cbRefConstraints->setCurrentIndex(item);
    lbRefferedFields->clear();
    if (!fk || !chosen) return;
    fk->SetRefConstraintName(chosen->GetName());
    KStringList names;
    if (TKLR_InterfaceList* columns = KeyColumns(chosen))
        for (int i = 0; i < columns->Count(); ++i) {
            lbRefferedFields->addItem(columns->Get(i)->GetName());
            names.Add(columns->Get(i)->GetName());
        }
    fk->SetReferredColumnNames(names);
}

// Acts on the current item and does nothing without one. The column pointer is read first because
// the item is deleted at the end; the new entry goes to the bottom.
void TForeignKeyPanel::AddRefField() {
    auto* fk = Key();
    QListWidgetItem* item = lbRefAvail->currentItem();
    auto* column = item ? Supports<IKLR_Column>(ItemObject(item->data(kObjectRole))) : nullptr;
    if (!fk || !column) return;
    fk->AddColumn(column);
    AddListEntry(lbRefFields, column);
    const int row = RowNamed(lbRefAvail, column->GetName());
    if (row >= 0) delete lbRefAvail->takeItem(row);
}

// The reverse of AddRefField; the column returns to the bottom of the available list, not to its
// place in the table.
void TForeignKeyPanel::RemoveRefField() {
    auto* fk = Key();
    QListWidgetItem* item = lbRefFields->currentItem();
    auto* column = item ? Supports<IKLR_Column>(ItemObject(item->data(kObjectRole))) : nullptr;
    if (!fk || !column) return;
    fk->RemoveColumn(column);
    AddListEntry(lbRefAvail, column);
    const int row = RowNamed(lbRefFields, column->GetName());
    if (row >= 0) delete lbRefFields->takeItem(row);
}

void TForeignKeyPanel::RemoveAllRefFields() {
    auto* fk = Key();
    if (!fk) return;
    // Going from the last row up keeps the rows still to visit in place after a deletion. The
    // columns are therefore appended in reverse: A, B arrives as B, A.
    for (int row = lbRefFields->count() - 1; row >= 0; --row) {
        auto* column = Supports<IKLR_Column>(ItemObject(lbRefFields->item(row)->data(kObjectRole)));
        if (!column) continue;
        AddListEntry(lbRefAvail, column);
        fk->RemoveColumn(column);
        delete lbRefFields->takeItem(row);
    }
}

bool TForeignKeyPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == lbRefAvail) AddRefField();
            else if (watched == lbRefFields) RemoveRefField();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForeignKeyPanel::ListEvent(IKLR_ListEvent* event) {
    // Other senders are ignored, and so is any event after the table list has gone and m_tableList
    // is null.
    if (!event || !m_tableList || event->GetSender() != m_tableList) return;
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded:
        if (auto* table = Supports<IKLR_Table>(item)) AddRefTable(table);
        break;
    case leItemRemoved: {
        // The table is about to be freed: nothing may point at it afterwards
        if (!item) break;
        for (int i = cbRefTables->count() - 1; i >= 0; --i) {
            IKLR_Table* listed = RefTableAt(i);
            if (!SameObject(listed, item)) continue;
            // Must be asked before removeItem, which can move the current index to a neighbour.
            // That table is not the key's, so the selection is then cleared.
            const bool chosen = i == cbRefTables->currentIndex();
            cbRefTables->removeItem(i);
            if (chosen) {
                cbRefTables->setCurrentIndex(-1);
                cbRefConstraints->clear();
                lbRefferedFields->clear();
            }
        }
        // The attached table itself is going. The pointers are dropped and the controls emptied
        // before Detached runs, so the page finds the panel already released.
        if (SameObject(m_table, item)) {
            m_table = nullptr;
            m_constraint = nullptr;
            Clear();
            if (Detached) Detached();
        }
        break;
    }
    case leBeforeDestroy:
        // The same release as for a removed attached table, with the table box emptied too. The
        // destructor later finds m_tableList null and does not unregister.
        m_table = nullptr;
        m_constraint = nullptr;
        cbRefTables->clear();
        Clear();
        // The list drops its listeners itself as it goes
        m_tableList = nullptr;
        if (Detached) Detached();
        break;
    default:
        break;
    }
}
