/*
 * Moves role members between a list of candidates and a list of chosen members. The TTransferLists
 * model in m_lists holds the entries and runs the add and remove operations; the two list widgets
 * are only a picture of it, redrawn by Show after each change. Clicks and double clicks go through
 * Moving, which turns selected rows into model positions. Entries carry raw pointers, kept alive
 * by m_candidates and m_others. SetCandidates comes first, then Reset or ShowMembers to fill the
 * lists.
 */
#include "uMemberTransferLists.h"

#include <algorithm>

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_IInterfaceList.h"
#include "uModuleManager.h"
#include "uTransferLists.h"

namespace {

constexpr int kMemberItemHeight = 16;
constexpr int kMemberRole = Qt::UserRole + 1;  // the entry's IKLR_RoleMember

using TMemberEntry = TTransferLists::Entry;

// The object pointer is untyped, so entries must be filled with an IKLR_RoleMember pointer and not
// with another interface of the same object.
IKLR_RoleMember* MemberOfEntry(const TMemberEntry& entry) { return static_cast<IKLR_RoleMember*>(entry.Object); }

// An entry: the filled rectangle, the member's image 2 pixels from the left edge, the text 22
// pixels from the left edge and 2 below the top
class TMemberDelegate : public QStyledItemDelegate {
public:
    TMemberDelegate(QObject* parent, std::function<int(IKLR_RoleMember*)> image)
        : QStyledItemDelegate(parent), m_image(std::move(image)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->fillRect(option.rect, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
        auto* member = static_cast<IKLR_RoleMember*>(index.data(kMemberRole).value<void*>());
        // Without an image list, a member or an image function the icon is left out, but the text
        // keeps its indent so the rows stay aligned.
        if (TImageList* images = KLR_StdImgList(); images && member && m_image)
            images->Icon(m_image(member)).paint(painter, QRect(option.rect.left() + 2, option.rect.top(), 16, 16));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // For an entry at left 0, top 32, width 200 and height 16 the text box starts at 22, 34
        // and measures 178 by 14. The icon covers 2 to 18, which leaves a gap of 4 pixels.
        const QRect text(option.rect.left() + 22, option.rect.top() + 2, option.rect.width() - 22, option.rect.height() - 2);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The 22 pixels added to the width are the indent paint uses; without them a long name
        // would be cut before the list offers to scroll.
        return {QStyledItemDelegate::sizeHint(option, index).width() + 22, kMemberItemHeight};
    }

private:
    std::function<int(IKLR_RoleMember*)> m_image;
};

// Rows come in the order selectedItems gives them, which need not be the order on screen.
std::vector<int> SelectedMemberRows(QListWidget* list) {
    std::vector<int> rows;
    for (QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
    return rows;
}

}  // namespace

TMemberTransferLists::TMemberTransferLists(QWidget* page, TMemberOperation add, TMemberOperation remove,
                                           std::function<bool()> attached, TLook look)
    : QObject(page), m_attached(std::move(attached)), m_look(std::move(look)) {
    // The model calls these for a moving entry; they unwrap the member and pass it to the page's
    // operation.
    m_lists = std::make_unique<TTransferLists>([add](const TMemberEntry& e) { add(MemberOfEntry(e)); },
                                               [remove](const TMemberEntry& e) { remove(MemberOfEntry(e)); }, true);
    auto list = [&](QListWidget*& l, const char* name) {
        l = new QListWidget(page);
        l->setObjectName(QLatin1String(name));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setItemDelegate(new TMemberDelegate(l, m_look.Image));
        // Valid because the delegate's sizeHint returns the same height for every entry.
        l->setUniformItemSizes(true);
        // Lists and buttons start disabled and stay so until SetEnabled is called.
        l->setEnabled(false);
    };
    list(lbUsers, "lbUsers");
    list(lbMembers, "lbMembers");
    lblUsers = new QLabel(page);
    lblUsers->setObjectName(QStringLiteral("lblUsers"));
    lblMembers = new QLabel(page);
    lblMembers->setObjectName(QStringLiteral("lblMembers"));
    auto button = [&](QPushButton*& b, const char* name, const char* text, const char* hint) {
        b = new QPushButton(QLatin1String(text), page);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        b->setEnabled(false);
        b->setFixedWidth(32);
    };
    button(btnAdd, "btnAdd", ">", "Add");
    button(btnRemove, "btnRemove", "<", "Remove");
    button(btnRemoveAll, "btnRemoveAll", "<<", "Remove All");
    connect(btnAdd, &QPushButton::clicked, this, &TMemberTransferLists::AddSelected);
    connect(btnRemove, &QPushButton::clicked, this, &TMemberTransferLists::RemoveSelected);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TMemberTransferLists::RemoveAll);
    // A double click moves the whole selection, not just the entry under the mouse.
    connect(lbUsers, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(lbMembers, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
}

// Defined where TTransferLists is a complete type, which deleting m_lists requires.
TMemberTransferLists::~TMemberTransferLists() = default;

// Takes two grid rows and three columns: with row 3 the captions are in row 3, and the lists with
// the buttons between them in row 4, which takes the spare height.
void TMemberTransferLists::LayOut(QGridLayout* grid, int row, const QString& availableCaption, const QString& membersCaption) {
    lblUsers->setText(availableCaption);
    lblMembers->setText(membersCaption);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addWidget(btnRemoveAll);
    buttons->addStretch(1);
    grid->addWidget(lblUsers, row, 0);
    grid->addWidget(lblMembers, row, 2);
    grid->addWidget(lbUsers, row + 1, 0);
    grid->addLayout(buttons, row + 1, 1);
    grid->addWidget(lbMembers, row + 1, 2);
    grid->setRowStretch(row + 1, 1);
}

// Objects that are no role members are dropped here, so Reset can use the cast without a null
// check. A null list leaves no candidates. The lists on screen do not change until Reset or
// ShowMembers runs, which must follow because the model still holds entries of the former
// candidates.
void TMemberTransferLists::SetCandidates(TInterfaceList* list) {
    m_candidates.clear();
    for (int i = 0; list && i < list->Count(); ++i)
        if (Supports<IKLR_RoleMember>(list->Get(i))) m_candidates.emplace_back(list->Get(i));
}

void TMemberTransferLists::Reset() {
    std::vector<TMemberEntry> all;
    for (const IPtr<IInterface>& c : m_candidates) {
        IKLR_RoleMember* member = Supports<IKLR_RoleMember>(c.get());
        all.push_back({member->GetName(), member});
    }
    // Chosen entries may point to objects only m_others holds, so the model lets go of them before
    // m_others is cleared.
    m_lists->SetChosen({});
    m_lists->SetAvailable(std::move(all));
    m_others.clear();
    Show();
}

// With candidates A, B, C, own name B and members C and X, the available list keeps A, and the
// chosen list gets C and X. Names are compared exactly, including case.
void TMemberTransferLists::ShowMembers(const QString& ownName, TInterfaceList* members) {
    Reset();
    std::vector<TMemberEntry> available = m_lists->Available();
    // A role cannot be offered as a member of itself.
    std::erase_if(available, [&](const TMemberEntry& e) { return e.Text == ownName; });
    std::vector<TMemberEntry> chosen;
    for (int i = 0; members && i < members->Count(); ++i) {
        IKLR_RoleMember* member = Supports<IKLR_RoleMember>(members->Get(i));
        if (!member) continue;
        const QString name = member->GetName();
        auto it = std::find_if(available.begin(), available.end(), [&](const TMemberEntry& e) { return e.Text == name; });
        if (it != available.end()) {
            // The candidate's own entry is copied before the erase makes the iterator invalid.
            // Taking it off the available list keeps a member from showing on both sides.
            chosen.push_back(*it);
            available.erase(it);
        } else {
            // A member that is no available candidate still has to be shown; the reference stored
            // here keeps its object alive, as the entry holds only a raw pointer.
            m_others.emplace_back(members->Get(i));
            chosen.push_back({name, member});
        }
    }
    m_lists->SetAvailable(std::move(available));
    m_lists->SetChosen(std::move(chosen));
    Show();
}

// Adds one item per entry in model order, so a widget row equals the entry's index in the model;
// Moving depends on that. Clearing also drops the selection.
void TMemberTransferLists::Show() {
    auto fill = [this](QListWidget* list, const std::vector<TMemberEntry>& entries, bool candidates) {
        list->clear();
        for (const TMemberEntry& e : entries) {
            QString text = e.Text;
            // The suffix goes only into the displayed text. The entry keeps the bare name, which
            // ShowMembers compares.
            if (candidates && m_look.CandidateSuffix) text += m_look.CandidateSuffix(MemberOfEntry(e));
            auto* item = new QListWidgetItem(text, list);
            item->setData(kMemberRole, QVariant::fromValue(e.Object));
        }
    };
    fill(lbUsers, m_lists->Available(), true);
    fill(lbMembers, m_lists->Chosen(), false);
}

// A refused member stops the move; what moved before it stays moved, and the lists show it
template <class F>
void TMemberTransferLists::Moving(QListWidget* from, F move) {
    // Without an attached object there is nothing to write the move to; this also stops double
    // clicks, which do not pass through the buttons.
    if (!m_attached || !m_attached()) return;
    // Read before the move, because Show rebuilds the items and loses the selection.
    std::vector<int> rows = from ? SelectedMemberRows(from) : std::vector<int>{};
    // The destructor redraws on every way out, including an exception from the add or remove
    // operation, so the widgets match what the model holds by then.
    struct TShowAfter {
        TMemberTransferLists* lists;
        ~TShowAfter() { lists->Show(); }
    } show{this};
    move(std::move(rows));
}

void TMemberTransferLists::AddSelected() {
    Moving(lbUsers, [this](std::vector<int> rows) { m_lists->Add(std::move(rows)); });
}

void TMemberTransferLists::RemoveSelected() {
    Moving(lbMembers, [this](std::vector<int> rows) { m_lists->Remove(std::move(rows)); });
}

void TMemberTransferLists::RemoveAll() {
    // Works on the model's whole chosen list, so no rows are collected and the selection does not
    // matter.
    Moving(nullptr, [this](std::vector<int>) { m_lists->RemoveAll(); });
}

// Each side is switched with the buttons that take entries from it: Add follows the available
// list, both remove buttons follow the members.
void TMemberTransferLists::SetEnabled(bool available, bool members) {
    lbUsers->setEnabled(available);
    btnAdd->setEnabled(available);
    lbMembers->setEnabled(members);
    btnRemove->setEnabled(members);
    btnRemoveAll->setEnabled(members);
}
