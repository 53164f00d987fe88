#include "fIBEditorConstraintFrame.h"

#include <vector>

#include <QtCore/QScopedValueRollback>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvSettings.h"
#include "uGeneral.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uIBFReferentialConstraint.h"
#include "uKLR_ColorNames.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_StringList.h"
#include "uIBFTableOptions.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// InterBase feature 7: referential actions of foreign keys (InterBase 5 or later)
constexpr int kFeatureReferentialRules = 7;
constexpr int kObjectRole = Qt::UserRole + 1;

QVariant ObjectData(IKLR_BaseInterface* object) { return QVariant::fromValue(static_cast<void*>(object)); }

template <class I>
I* ItemObject(const QVariant& data) {
    return Supports<I>(static_cast<IKLR_BaseInterface*>(data.value<void*>()));
}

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

bool SameObject(IKLR_BaseInterface* a, IKLR_BaseInterface* b) {
    return a && b && a->GetImplementor() == b->GetImplementor();
}

}  // namespace

TfrmIBEditorConstraintFrame::TfrmIBEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorConstraintFrame"));
    pcConstraintType = new QStackedWidget(this);
    pcConstraintType->setObjectName(QStringLiteral("pcConstraintType"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcConstraintType);

    // Check condition
    tsCheckConstraint = new QWidget(pcConstraintType);
    tsCheckConstraint->setObjectName(QStringLiteral("tsCheckConstraint"));
    auto* check = new QVBoxLayout(tsCheckConstraint);
    check->addWidget(new QLabel(QStringLiteral(" Check Condition"), tsCheckConstraint));
    memCheckConstraint = new TSyntaxMemo(tsCheckConstraint);
    memCheckConstraint->setObjectName(QStringLiteral("memCheckConstraint"));
    memCheckConstraint->setTabIndents(false);
    check->addWidget(memCheckConstraint, 1);
    connect(memCheckConstraint, &TSyntaxMemo::textChanged, this, [this] {
        if (m_loading) return;
        if (auto* c = Supports<IKLR_CheckConstraint>(m_constraint)) c->SetCheckSource(memCheckConstraint->text());
    });

    // Foreign key
    tsRefConstraint = new QWidget(pcConstraintType);
    tsRefConstraint->setObjectName(QStringLiteral("tsRefConstraint"));
    auto* ref = new QGridLayout(tsRefConstraint);
    lbRefAvail = new QListWidget(tsRefConstraint);
    lbRefAvail->setObjectName(QStringLiteral("lbRefAvail"));
    lbRefFields = new QListWidget(tsRefConstraint);
    lbRefFields->setObjectName(QStringLiteral("lbRefFields"));
    auto* refButtons = new QVBoxLayout;
    auto button = [&](const char* name, const char* text, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(text), tsRefConstraint);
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
    cbRefTables = new QComboBox(tsRefConstraint);
    cbRefTables->setObjectName(QStringLiteral("cbRefTables"));
    cbRefTables->setToolTip(QStringLiteral("Select a referred table"));
    cbRefConstraints = new QComboBox(tsRefConstraint);
    cbRefConstraints->setObjectName(QStringLiteral("cbRefConstraints"));
    cbRefConstraints->setToolTip(QStringLiteral("Select a Primary Key or Unique Constraint"));
    lbRefferedFields = new QListWidget(tsRefConstraint);
    lbRefferedFields->setObjectName(QStringLiteral("lbRefferedFields"));
    lbRefferedFields->setToolTip(QStringLiteral("Fields in the selected constraint"));
    pnlRefRules = new QWidget(tsRefConstraint);
    pnlRefRules->setObjectName(QStringLiteral("pnlRefRules"));
    auto* rules = new QFormLayout(pnlRefRules);
    rules->setContentsMargins(0, 0, 0, 0);
    const QStringList ruleTexts{QStringLiteral("No Action"), QStringLiteral("Cascade"), QStringLiteral("Set NULL"),
                                QStringLiteral("Set Default")};
    cbOnDelete = new QComboBox(pnlRefRules);
    cbOnDelete->setObjectName(QStringLiteral("cbOnDelete"));
    cbOnDelete->addItems(ruleTexts);
    cbOnUpdate = new QComboBox(pnlRefRules);
    cbOnUpdate->setObjectName(QStringLiteral("cbOnUpdate"));
    cbOnUpdate->addItems(ruleTexts);
    rules->addRow(QStringLiteral("On delete"), cbOnDelete);
    rules->addRow(QStringLiteral("On update"), cbOnUpdate);
    auto* available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral(" Available Fields"), tsRefConstraint));
    available->addWidget(lbRefAvail, 1);
    auto* referring = new QVBoxLayout;
    referring->addWidget(new QLabel(QStringLiteral(" Referring Fields"), tsRefConstraint));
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
    connect(btnRefAddField, &QPushButton::clicked, this, &TfrmIBEditorConstraintFrame::AddRefField);
    connect(btnRefDelField, &QPushButton::clicked, this, &TfrmIBEditorConstraintFrame::RemoveRefField);
    connect(btnRefClearFields, &QPushButton::clicked, this, &TfrmIBEditorConstraintFrame::RemoveAllRefFields);
    connect(lbRefAvail, &QListWidget::itemDoubleClicked, this, [this] { AddRefField(); });
    connect(lbRefFields, &QListWidget::itemDoubleClicked, this, [this] { RemoveRefField(); });
    lbRefAvail->installEventFilter(this);
    lbRefFields->installEventFilter(this);
    connect(cbRefTables, &QComboBox::activated, this, &TfrmIBEditorConstraintFrame::ChooseRefTable);
    connect(cbRefConstraints, &QComboBox::activated, this, &TfrmIBEditorConstraintFrame::ChooseRefConstraint);
    connect(cbOnDelete, &QComboBox::activated, this, [this](int item) {
        if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint); fk && item >= 0)
            fk->SetDeleteRule(GetReferentialRuleFromString(cbOnDelete->itemText(item)));
    });
    connect(cbOnUpdate, &QComboBox::activated, this, [this](int item) {
        if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint); fk && item >= 0)
            fk->SetUpdateRule(GetReferentialRuleFromString(cbOnUpdate->itemText(item)));
    });

    // Unique and primary key
    tsUniqueConstraint = new QWidget(pcConstraintType);
    tsUniqueConstraint->setObjectName(QStringLiteral("tsUniqueConstraint"));
    const int widths[3] = {120, 88, 58};
    UniqueTrees = new TIBColumnTransferTrees(tsUniqueConstraint, widths, QStringLiteral("Constraint"));
    UniqueTrees->Available->setObjectName(QStringLiteral("lbUniqueAvail"));
    UniqueTrees->Chosen->setObjectName(QStringLiteral("lbUniqueFields"));
    UniqueTrees->BtnRemoveAll->setObjectName(QStringLiteral("btnRemoveAll"));
    UniqueTrees->AvailableModel->SetGreyNullable(true);
    UniqueTrees->ChosenModel->SetGreyNullable(true);
    auto* unique = new QGridLayout(tsUniqueConstraint);
    unique->addWidget(new QLabel(QStringLiteral(" Available Columns"), tsUniqueConstraint), 0, 0);
    unique->addWidget(new QLabel(QStringLiteral(" Constraint Columns"), tsUniqueConstraint), 0, 2);
    unique->addWidget(UniqueTrees->Available, 1, 0);
    unique->addWidget(UniqueTrees->Buttons, 1, 1);
    unique->addWidget(UniqueTrees->Chosen, 1, 2);
    UniqueTrees->SetOperations(
        [this](IKLR_Column* c) {
            auto* u = Supports<IKLR_UniqueConstraint>(m_constraint);
            if (!u) return false;
            if (!c->GetNotNULL()) {
                const QString refusal = NullableRefusal(m_constraint->GetConstraintType() == ctPrimaryKeyConstraint);
                if (!refusal.isEmpty()) {
                    Prompter().MessageDlg(refusal, mtInformation, mbOK, this);
                    return false;
                }
            }
            u->AddColumn(c);
            return true;
        },
        [this](IKLR_Column* c) {
            auto* u = Supports<IKLR_UniqueConstraint>(m_constraint);
            if (!u) return false;
            u->RemoveColumn(c);
            return true;
        });

    tsNoConstraint = new QWidget(pcConstraintType);
    tsNoConstraint->setObjectName(QStringLiteral("tsNoConstraint"));
    auto* none = new QVBoxLayout(tsNoConstraint);
    auto* noneText = new QLabel(QStringLiteral("No Constraint Selected"), tsNoConstraint);
    noneText->setAlignment(Qt::AlignCenter);
    none->addWidget(noneText);
    for (QWidget* sheet : {tsCheckConstraint, tsRefConstraint, tsUniqueConstraint, tsNoConstraint})
        pcConstraintType->addWidget(sheet);
    pcConstraintType->setCurrentWidget(tsNoConstraint);
}

TfrmIBEditorConstraintFrame::~TfrmIBEditorConstraintFrame() {
    // Only the table list was listened to; a list already gone has said so (leBeforeDestroy)
    if (m_tableList) m_tableList->UnRegisterListener(this);
}

void TfrmIBEditorConstraintFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    lbRefAvail->setFixedWidth(100);
    IKLR_Schema* schema = GetSchema();
    if (schema) {
        if (TKLR_InterfaceList* tables = schema->GetTables()) {
            for (int i = 0; i < tables->Count(); ++i)
                if (auto* t = Supports<IKLR_Table>(tables->Get(i))) AddRefTable(t);
            m_tableList = tables;
            tables->RegisterListener(this);
        }
        GetEditorSettings(schema->GetSchemaType(), memCheckConstraint);
        // Completion over the schema's objects; drops from the navigator come with the memo
        SyntaxEditorBindInsight(memCheckConstraint, [this]() { return GetSchema(); });
    }
    const QColor back = KLR_ColorToQColor(KLR_StringToColor(IBFSettingText("NavColor1", QStringLiteral("clWindow")), KLRColor::clWindow));
    const QColor fore =
        KLR_ColorToQColor(KLR_StringToColor(IBFSettingText("NavColor2", QStringLiteral("clWindowText")), KLRColor::clWindowText));
    for (QTreeView* tree : {UniqueTrees->Available, UniqueTrees->Chosen}) {
        QPalette p = tree->palette();
        if (back.isValid()) p.setColor(QPalette::Base, back);
        if (fore.isValid()) p.setColor(QPalette::Text, fore);
        tree->setPalette(p);
    }
    pnlRefRules->setVisible(ReferentialRulesShown());
    ClearAll();
}

void TfrmIBEditorConstraintFrame::AddRefTable(IKLR_Table* table) {
    // Kept sorted by name
    int at = 0;
    while (at < cbRefTables->count() && QString::compare(cbRefTables->itemText(at), table->GetName(), Qt::CaseInsensitive) < 0)
        ++at;
    cbRefTables->insertItem(at, table->GetName(), ObjectData(table));
}

IKLR_Table* TfrmIBEditorConstraintFrame::RefTableAt(int item) const {
    return item >= 0 && item < cbRefTables->count() ? ItemObject<IKLR_Table>(cbRefTables->itemData(item)) : nullptr;
}

void TfrmIBEditorConstraintFrame::ClearAll() {
    {
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        memCheckConstraint->setText(QString());
        memCheckConstraint->FlushTextChanged();  // told now, while loading, so it writes nothing
    }
    lbRefFields->clear();
    lbRefAvail->clear();
    cbRefConstraints->clear();
    lbRefferedFields->clear();
    UniqueTrees->Clear();
    pcConstraintType->setCurrentWidget(tsNoConstraint);
}

void TfrmIBEditorConstraintFrame::AttachObject(IKLR_BaseInterface* object) {
    IKLR_Table* table = nullptr;
    if (object && !(table = Supports<IKLR_Table>(object))) throw EIntfCastError(QStringLiteral("Interface not supported"));
    m_table = table;
    m_constraint = nullptr;
    ClearAll();
}

void TfrmIBEditorConstraintFrame::AttachSubObject(IKLR_BaseInterface* object) {
    IKLR_Constraint* constraint = nullptr;
    if (object && !(constraint = Supports<IKLR_Constraint>(object)))
        throw EIntfCastError(QStringLiteral("Interface not supported"));
    m_constraint = constraint;
    if (!constraint) ClearAll();
}

void TfrmIBEditorConstraintFrame::ObjectToGUI() {
    if (!m_constraint) return;
    if (Supports<IKLR_ForeignKeyConstraint>(m_constraint)) LoadForeignKey();
    else if (Supports<IKLR_UniqueConstraint>(m_constraint)) LoadUnique();
    else if (Supports<IKLR_CheckConstraint>(m_constraint)) LoadCheck();
}

void TfrmIBEditorConstraintFrame::FocusForNewObject() {
    if (m_constraint && Supports<IKLR_CheckConstraint>(m_constraint)) memCheckConstraint->setFocus();
}

void TfrmIBEditorConstraintFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // The memo tells of typed text a little later; a save right after typing needs it now
    memCheckConstraint->FlushTextChanged();
}

void TfrmIBEditorConstraintFrame::CommentSourceText() {
    if (memCheckConstraint->hasSelectedText() && !memCheckConstraint->selectedText().trimmed().isEmpty()) {
        memCheckConstraint->replaceSelectedText(CommentString(memCheckConstraint->selectedText()));
        memCheckConstraint->FlushTextChanged();
        return;
    }
    int line = 0, index = 0;
    memCheckConstraint->getCursorPosition(&line, &index);
    QString text = memCheckConstraint->text(line);
    const bool lineBreak = text.endsWith(QLatin1Char('\n'));
    if (lineBreak) text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    memCheckConstraint->setSelection(line, 0, line, text.size());
    memCheckConstraint->replaceSelectedText(CommentString(text));
    memCheckConstraint->FlushTextChanged();
}

void TfrmIBEditorConstraintFrame::LoadCheck() {
    auto* c = Supports<IKLR_CheckConstraint>(m_constraint);
    if (!c) throw EIntfCastError(QStringLiteral("Object is not a IKLR_CheckConstraint"));
    {
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        memCheckConstraint->setText(c->GetCheckSource());
        memCheckConstraint->FlushTextChanged();
    }
    pcConstraintType->setCurrentWidget(tsCheckConstraint);
}

QString TfrmIBEditorConstraintFrame::NullableRefusal(bool) const {
    return QStringLiteral("Nullable columns cannot be used in a primary or unique constraint.");
}

bool TfrmIBEditorConstraintFrame::ReferentialRulesShown() const {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(kFeatureReferentialRules);
}

void TfrmIBEditorConstraintFrame::LoadUnique() {
    auto* u = Supports<IKLR_UniqueConstraint>(m_constraint);
    if (!u) throw EIntfCastError(QStringLiteral("Object is not a IKLR_UniqueConstraint"));
    UniqueTrees->Clear();
    std::vector<IKLR_Column*> available, chosen;
    TKLR_InterfaceList* own = u->GetColumns();
    if (m_table)
        if (TKLR_InterfaceList* columns = m_table->GetColumns())
            for (int i = 0; i < columns->Count(); ++i) {
                auto* c = Supports<IKLR_Column>(columns->Get(i));
                if (!c || c->GetIsComputed()) continue;
                bool in = false;
                for (int k = 0; own && k < own->Count() && !in; ++k) in = SameObject(own->Get(k), c);
                (in ? chosen : available).push_back(c);
            }
    // a nullable column is grey where it could not be added
    const bool grey = !NullableRefusal(m_constraint->GetConstraintType() == ctPrimaryKeyConstraint).isEmpty();
    UniqueTrees->AvailableModel->SetGreyNullable(grey);
    UniqueTrees->ChosenModel->SetGreyNullable(grey);
    UniqueTrees->AvailableModel->SetColumns(available);
    UniqueTrees->ChosenModel->SetColumns(chosen);
    pcConstraintType->setCurrentWidget(tsUniqueConstraint);
}

void TfrmIBEditorConstraintFrame::LoadForeignKey() {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
    if (!fk) throw EIntfCastError(QStringLiteral("Object is not a IKLR_ForeignKeyConstraint"));
    lbRefFields->clear();
    lbRefAvail->clear();
    cbRefConstraints->clear();
    lbRefferedFields->clear();
    cbOnDelete->setCurrentIndex(int(fk->GetDeleteRule()) - 1);
    cbOnUpdate->setCurrentIndex(int(fk->GetUpdateRule()) - 1);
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
            if (!c || c->GetIsComputed()) continue;
            auto* listed = columns ? Supports<IKLR_Column>(columns->ByName(c->GetName(), QString(), false)) : nullptr;
            if (listed && listed->GetName() == c->GetName()) {
                auto* item = new QListWidgetItem(listed->GetName());
                item->setData(kObjectRole, ObjectData(listed));
                lbRefFields->insertItem(0, item);
                const int row = RowNamed(lbRefAvail, c->GetName());
                if (row >= 0) delete lbRefAvail->takeItem(row);
            } else {
                gone.push_back(c);
            }
        }
        for (IKLR_Column* c : gone) {
            if (KStringList* names = fk->GetReferringColumnNames()) {
                const int at = names->IndexOf(c->GetName());
                if (at >= 0) names->Delete(at);
            }
            referring->DeleteItem(c);
        }
    }
    const int tableItem = cbRefTables->findText(fk->GetRefRelationName(), Qt::MatchExactly);
    cbRefTables->setCurrentIndex(tableItem);
    if (IKLR_Table* refTable = RefTableAt(tableItem)) {
        FillRefConstraints(refTable);
        const int item = cbRefConstraints->findText(fk->GetRefConstraintName(), Qt::MatchExactly);
        cbRefConstraints->setCurrentIndex(item);
        ShowRefFields(item >= 0 ? ItemObject<IKLR_UniqueConstraint>(cbRefConstraints->itemData(item)) : nullptr);
    }
    const bool isNew = m_constraint->IsNew();
    cbRefTables->setEnabled(isNew);
    cbRefConstraints->setEnabled(isNew);
    pcConstraintType->setCurrentWidget(tsRefConstraint);
}

void TfrmIBEditorConstraintFrame::FillRefConstraints(IKLR_Table* table) {
    cbRefConstraints->clear();
    TKLR_InterfaceList* constraints = table ? table->GetConstraints() : nullptr;
    if (!constraints) return;
    TImageList* images = KLR_StdImgList();
    for (int i = 0; i < constraints->Count(); ++i) {
        IKLR_BaseInterface* c = constraints->Get(i);
        if (!Supports<IKLR_UniqueConstraint>(c)) continue;
        const int image = KLR_GetObjectImage(c, GetSchema());
        if (images && image >= 0 && image < images->Count()) cbRefConstraints->addItem(images->Icon(image), c->GetName(), ObjectData(c));
        else cbRefConstraints->addItem(c->GetName(), ObjectData(c));
    }
}

void TfrmIBEditorConstraintFrame::ShowRefFields(IKLR_UniqueConstraint* constraint) {
    lbRefferedFields->clear();
    if (!constraint) return;
    if (TKLR_InterfaceList* columns = constraint->GetColumns())
        for (int i = 0; i < columns->Count(); ++i) lbRefferedFields->addItem(columns->Get(i)->GetName());
}

void TfrmIBEditorConstraintFrame::ChooseRefTable(int item) {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
    IKLR_Table* table = RefTableAt(item);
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
    if (QWidget* w = window())
        if (auto* box = w->findChild<QComboBox*>(QStringLiteral("cbConstraint"))) {
            if (box->isEditable()) box->setEditText(name);
            else box->setItemText(box->currentIndex(), name);
        }
}

void TfrmIBEditorConstraintFrame::ChooseRefConstraint(int item) {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
    auto* chosen = item >= 0 && item < cbRefConstraints->count()
                       ? ItemObject<IKLR_UniqueConstraint>(cbRefConstraints->itemData(item))
                       : nullptr;
    if (cbRefConstraints->currentIndex() != item) cbRefConstraints->setCurrentIndex(item);
    lbRefferedFields->clear();
    if (!fk || !chosen) return;
    fk->SetRefConstraintName(chosen->GetName());
    KStringList names;
    if (TKLR_InterfaceList* columns = chosen->GetColumns())
        for (int i = 0; i < columns->Count(); ++i) {
            lbRefferedFields->addItem(columns->Get(i)->GetName());
            names.Add(columns->Get(i)->GetName());
        }
    fk->SetReferredColumnNames(names);
}

void TfrmIBEditorConstraintFrame::AddRefField() {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
    QListWidgetItem* item = lbRefAvail->currentItem();
    auto* column = item ? ItemObject<IKLR_Column>(item->data(kObjectRole)) : nullptr;
    if (!fk || !column) return;
    fk->AddColumn(column);
    AddListEntry(lbRefFields, column);
    const int row = RowNamed(lbRefAvail, column->GetName());
    if (row >= 0) delete lbRefAvail->takeItem(row);
}

void TfrmIBEditorConstraintFrame::RemoveRefField() {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
    QListWidgetItem* item = lbRefFields->currentItem();
    auto* column = item ? ItemObject<IKLR_Column>(item->data(kObjectRole)) : nullptr;
    if (!fk || !column) return;
    fk->RemoveColumn(column);
    AddListEntry(lbRefAvail, column);
    const int row = RowNamed(lbRefFields, column->GetName());
    if (row >= 0) delete lbRefFields->takeItem(row);
}

void TfrmIBEditorConstraintFrame::RemoveAllRefFields() {
    auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
    if (!fk) return;
    for (int row = lbRefFields->count() - 1; row >= 0; --row) {
        auto* column = ItemObject<IKLR_Column>(lbRefFields->item(row)->data(kObjectRole));
        if (!column) continue;
        AddListEntry(lbRefAvail, column);
        fk->RemoveColumn(column);
        delete lbRefFields->takeItem(row);
    }
}

bool TfrmIBEditorConstraintFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == lbRefAvail) AddRefField();
            else if (watched == lbRefFields) RemoveRefField();
        }
    }
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmIBEditorConstraintFrame::ListEvent(IKLR_ListEvent* event) {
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
            const bool chosen = i == cbRefTables->currentIndex();
            cbRefTables->removeItem(i);
            if (chosen) {
                cbRefTables->setCurrentIndex(-1);
                cbRefConstraints->clear();
                lbRefferedFields->clear();
            }
        }
        if (SameObject(m_table, item)) {
            m_table = nullptr;
            m_constraint = nullptr;
            ClearAll();
        }
        break;
    }
    case leBeforeDestroy:
        m_table = nullptr;
        m_constraint = nullptr;
        cbRefTables->clear();
        ClearAll();
        // The list drops its listeners itself as it goes
        m_tableList = nullptr;
        break;
    default:
        break;
    }
}
