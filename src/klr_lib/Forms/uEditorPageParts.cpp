#include "uEditorPageParts.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uColumnTransferTrees.h"
#include "uColumnTreeModel.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

QStackedWidget* KLR_ConstraintPanels(QWidget* page, QWidget*& none) {
    auto* panels = new QStackedWidget(page);
    panels->setObjectName(QStringLiteral("pcConstraintType"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panels);
    none = new QWidget(panels);
    none->setObjectName(QStringLiteral("tsNoConstraint"));
    auto* noneLayout = new QVBoxLayout(none);
    auto* text = new QLabel(QStringLiteral("No Constraint Selected"), none);
    text->setAlignment(Qt::AlignCenter);
    noneLayout->addWidget(text);
    return panels;
}

void KLR_LayOutColumnTrees(QWidget* sheet, TColumnTransferTrees* trees, const QString& available, const QString& chosen) {
    auto* grid = new QGridLayout(sheet);
    grid->addWidget(new QLabel(available, sheet), 0, 0);
    grid->addWidget(new QLabel(chosen, sheet), 0, 2);
    grid->addWidget(trees->Available, 1, 0);
    grid->addWidget(trees->Buttons, 1, 1);
    grid->addWidget(trees->Chosen, 1, 2);
}

void KLR_SetKeyColumnMoves(TColumnTransferTrees* trees, std::function<IKLR_Constraint*()> key,
                           std::function<QString(IKLR_Column*)> refusal, QWidget* messageParent) {
    trees->SetOperations(
        [key, refusal, messageParent](IKLR_Column* c) {
            auto* u = Supports<IKLR_UniqueConstraint>(key());
            if (!u) return false;
            const QString refused = refusal ? refusal(c) : QString();
            if (!refused.isEmpty()) {
                Prompter().MessageDlg(refused, mtInformation, mbOK, messageParent);
                return false;
            }
            u->AddColumn(c);
            return true;
        },
        [key](IKLR_Column* c) {
            auto* u = Supports<IKLR_UniqueConstraint>(key());
            if (!u) return false;
            u->RemoveColumn(c);
            return true;
        });
}

void KLR_AddColumnTrees(QBoxLayout* layout, QWidget* page, TColumnTransferTrees* trees, const QString& available,
                        const QString& chosen) {
    auto* lists = new QWidget(page);
    KLR_LayOutColumnTrees(lists, trees, available, chosen);
    lists->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lists, 1);
}

void KLR_SetIndexColumnMoves(TColumnTransferTrees* trees, std::function<IKLR_Index*()> index,
                             std::function<void(IKLR_Column*)> added, std::function<void(IKLR_Column*)> removed) {
    trees->SetOperations(
        [index, added](IKLR_Column* c) {
            IKLR_Index* target = index();
            if (!target) return false;
            target->AddColumn(c);
            if (added) added(c);
            return true;
        },
        [index, removed](IKLR_Column* c) {
            IKLR_Index* target = index();
            if (!target) return false;
            target->RemoveColumn(c);
            if (removed) removed(c);
            return true;
        });
}

void KLR_AttachColumnTable(TColumnTransferTrees* trees, IKLR_BaseInterface* object, IKLR_Table*& table,
                           const std::function<void()>& read, const std::function<void()>& disable) {
    IKLR_Table* attached = KLR_AttachedAs<IKLR_Table>(object);
    trees->Clear();
    table = attached;
    if (table) {
        read();
    } else {
        disable();
    }
}

void KLR_ReadColumnsAgain(TColumnTransferTrees* trees, IKLR_Table* table, const std::function<void()>& read) {
    trees->Clear();
    if (table) read();
}

void KLR_ShowKeyColumns(TColumnTransferTrees* trees, TKLR_InterfaceList* tableColumns, IKLR_UniqueConstraint* key) {
    trees->Clear();
    std::vector<IKLR_Column*> available, chosen;
    TKLR_InterfaceList* own = key ? key->GetColumns() : nullptr;
    for (int i = 0; tableColumns && i < tableColumns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(tableColumns->Get(i));
        if (!c || c->GetIsComputed()) continue;
        bool in = false;
        for (int k = 0; own && k < own->Count() && !in; ++k) in = own->Get(k)->GetImplementor() == c->GetImplementor();
        (in ? chosen : available).push_back(c);
    }
    trees->AvailableModel->SetColumns(available);
    trees->ChosenModel->SetColumns(chosen);
}

QGroupBox* KLR_RadioGroup(QWidget* parent, const char* name, const char* title, const char* hint, QButtonGroup*& group,
                          std::initializer_list<const char*> items) {
    auto* box = new QGroupBox(QLatin1String(title), parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(QLatin1String(hint));
    auto* layout = new QHBoxLayout(box);
    group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QLatin1String(item), box);
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return box;
}

void KLR_ClearChoice(QButtonGroup* group) {
    // an exclusive group keeps one button checked unless told
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

void KLR_ShowListEntry(QComboBox* box, const QString& text) {
    if (text.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    int index = box->findText(text, Qt::MatchExactly);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
        if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
            if (QStandardItem* item = model->item(index)) item->setEnabled(false);
    }
    box->setCurrentIndex(index);
}
