#include "fIBEditorRoleFrame.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include "uIBEditorMasks.h"
#include "uIBEditorPage.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_IInterfaceList.h"
#include "uModuleManager.h"

namespace {

constexpr int kItemHeight = 16;
constexpr int kObjectRole = Qt::UserRole + 1;  // the entry's IKLR_RoleMember

// An entry: the filled rectangle, the object type's image 2 pixels from the left edge, the name
// 22 pixels from the left edge and 2 below the top
class TRoleMemberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->fillRect(option.rect, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
        auto* member = static_cast<IKLR_RoleMember*>(index.data(kObjectRole).value<void*>());
        if (TImageList* images = KLR_StdImgList(); images && member) {
            const QIcon icon = images->Icon(TfrmIBEditorRoleFrame::ImageIndexFor(member->GetObjectType()));
            icon.paint(painter, QRect(option.rect.left() + 2, option.rect.top(), 16, 16));
        }
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text(option.rect.left() + 22, option.rect.top() + 2, option.rect.width() - 22, option.rect.height() - 2);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 22, kItemHeight};
    }
};

QListWidget* MemberList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setItemDelegate(new TRoleMemberDelegate(list));
    list->setUniformItemSizes(true);
    return list;
}

std::vector<int> SelectedRows(QListWidget* list) {
    std::vector<int> rows;
    for (QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
    if (rows.empty() && list->currentItem() && list->currentItem()->isSelected()) rows.push_back(list->currentRow());
    return rows;
}

IKLR_RoleMember* MemberOf(const TIBTransferLists::Entry& entry) { return static_cast<IKLR_RoleMember*>(entry.Object); }

}  // namespace

int TfrmIBEditorRoleFrame::ImageIndexFor(int objectType) {
    switch (objectType) {
    case otRole: return 58;
    case otServerUser: return 37;
    default: return 169;
    }
}

TfrmIBEditorRoleFrame::TfrmIBEditorRoleFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorRoleFrame"));
    m_lists = std::make_unique<TIBTransferLists>(
        [this](const TIBTransferLists::Entry& e) { m_role->AddMember(MemberOf(e)); },
        [this](const TIBTransferLists::Entry& e) { m_role->RemoveMember(MemberOf(e)); }, true);

    auto* grid = new QGridLayout(this);
    lblUsers = new QLabel(QStringLiteral(" Available Users"), this);
    lblUsers->setObjectName(QStringLiteral("lblUsers"));
    lbUsers = MemberList(this, "lbUsers");
    lblMembers = new QLabel(QStringLiteral(" Role Members"), this);
    lblMembers->setObjectName(QStringLiteral("lblMembers"));
    lbMembers = MemberList(this, "lbMembers");
    auto button = [&](QPushButton*& b, const char* name, const char* text, const char* hint) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        b->setEnabled(false);
        b->setFixedWidth(32);
    };
    button(btnAdd, "btnAdd", ">", "Add");
    button(btnRemove, "btnRemove", "<", "Remove");
    button(btnRemoveAll, "btnRemoveAll", "<<", "Remove All");
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addWidget(btnRemoveAll);
    buttons->addStretch(1);
    lblRoleOwner = new QLabel(QStringLiteral("Role owner:"), this);
    lblRoleOwner->setObjectName(QStringLiteral("lblRoleOwner"));
    edRoleOwner = new QLineEdit(this);
    edRoleOwner->setObjectName(QStringLiteral("edRoleOwner"));
    edRoleOwner->setReadOnly(true);
    QPalette face = edRoleOwner->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    edRoleOwner->setPalette(face);
    lblRoleOwner->setBuddy(edRoleOwner);
    auto* ownerRow = new QHBoxLayout;
    ownerRow->addWidget(lblRoleOwner);
    ownerRow->addWidget(edRoleOwner, 1);

    grid->addLayout(ownerRow, 0, 0, 1, 3);
    grid->addWidget(lblUsers, 1, 0);
    grid->addWidget(lblMembers, 1, 2);
    grid->addWidget(lbUsers, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->addWidget(lbMembers, 2, 2);
    grid->setRowStretch(2, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmIBEditorRoleFrame::AddSelected);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmIBEditorRoleFrame::RemoveSelected);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TfrmIBEditorRoleFrame::RemoveAll);
    connect(lbUsers, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(lbMembers, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
}

TfrmIBEditorRoleFrame::~TfrmIBEditorRoleFrame() = default;

void TfrmIBEditorRoleFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    if (IKLR_Schema* schema = GetSchema())
        if (TInterfaceList* grantees = schema->GetRoleMembers())
            for (int i = 0; i < grantees->Count(); ++i)
                if (Supports<IKLR_RoleMember>(grantees->Get(i))) m_candidates.emplace_back(grantees->Get(i));
    ResetLists();
    ShowLists();
    SetGUIEnabled(false);
}

void TfrmIBEditorRoleFrame::ResetLists() {
    std::vector<TIBTransferLists::Entry> all;
    for (const IPtr<IInterface>& c : m_candidates) {
        IKLR_RoleMember* member = Supports<IKLR_RoleMember>(c.get());
        all.push_back({member->GetName(), member});
    }
    m_lists->SetChosen({});
    m_lists->SetAvailable(std::move(all));
    m_others.clear();
}

void TfrmIBEditorRoleFrame::ShowLists() {
    auto fill = [](QListWidget* list, const std::vector<TIBTransferLists::Entry>& entries) {
        list->clear();
        for (const TIBTransferLists::Entry& e : entries) {
            auto* item = new QListWidgetItem(e.Text, list);
            item->setData(kObjectRole, QVariant::fromValue(e.Object));
        }
    };
    fill(lbUsers, m_lists->Available());
    fill(lbMembers, m_lists->Chosen());
}

void TfrmIBEditorRoleFrame::AttachObject(IKLR_BaseInterface* object) {
    m_role = IBAttachAs<IKLR_Role>(object, "IKLR_Role");
    if (!m_role) {
        ResetLists();
        ShowLists();
        edRoleOwner->clear();
    }
    SetGUIEnabled(m_role != nullptr);
}

void TfrmIBEditorRoleFrame::ObjectToGUI() {
    ResetLists();
    if (m_role) {
        const QString own = m_role->GetName();
        std::vector<TIBTransferLists::Entry> available = m_lists->Available();
        std::erase_if(available, [&](const TIBTransferLists::Entry& e) { return e.Text == own; });
        std::vector<TIBTransferLists::Entry> chosen;
        if (TInterfaceList* members = m_role->GetMembers())
            for (int i = 0; i < members->Count(); ++i) {
                IKLR_RoleMember* member = Supports<IKLR_RoleMember>(members->Get(i));
                if (!member) continue;
                const QString name = member->GetName();
                auto it = std::find_if(available.begin(), available.end(),
                                       [&](const TIBTransferLists::Entry& e) { return e.Text == name; });
                if (it != available.end()) {
                    chosen.push_back(*it);
                    available.erase(it);
                } else {
                    m_others.emplace_back(members->Get(i));
                    chosen.push_back({name, member});
                }
            }
        m_lists->SetAvailable(std::move(available));
        m_lists->SetChosen(std::move(chosen));
        edRoleOwner->setText(m_role->GetOwnerName());
    }
    ShowLists();
}

void TfrmIBEditorRoleFrame::AddSelected() {
    if (!m_role) return;
    std::vector<int> rows = SelectedRows(lbUsers);
    // A refused member stops the move; what moved before it stays moved
    struct Show {
        TfrmIBEditorRoleFrame* page;
        ~Show() { page->ShowLists(); }
    } show{this};
    m_lists->Add(std::move(rows));
}

void TfrmIBEditorRoleFrame::RemoveSelected() {
    if (!m_role) return;
    struct Show {
        TfrmIBEditorRoleFrame* page;
        ~Show() { page->ShowLists(); }
    } show{this};
    m_lists->Remove(SelectedRows(lbMembers));
}

void TfrmIBEditorRoleFrame::RemoveAll() {
    if (!m_role) return;
    struct Show {
        TfrmIBEditorRoleFrame* page;
        ~Show() { page->ShowLists(); }
    } show{this};
    m_lists->RemoveAll();
}

void TfrmIBEditorRoleFrame::SetGUIEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{lbUsers, lbMembers, btnAdd, btnRemove, btnRemoveAll}) w->setEnabled(enabled);
}
