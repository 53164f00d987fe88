#include "fMSQLEditorDBPrivilegesFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uMSSQLGrantee.h"

namespace klrms {

namespace {

constexpr int kOrdinalRole = Qt::UserRole + 1;

using TNames = std::vector<std::pair<QString, int>>;

TNames FirstNames(const char* const* names, int count, int skip = -1) {
    TNames out;
    for (int i = 0; i < count; ++i)
        if (i != skip) out.emplace_back(QLatin1String(names[i]), i);
    return out;
}

// The 61 names from 2005 on, the nine 2000 names, the nine early ones
TNames PrincipalNames(TVersion version) {
    if (version >= vSQL9) return FirstNames(SQL_PRIVILEGES_9, SystemPrivilegeCount);
    if (version == vSQL8) return FirstNames(SQL_PRIVILEGES, 9);
    return FirstNames(SQL_PRIVILEGES_7, 9);
}

// The 2000 names from 2000 on; before, the early names without the function privilege, which
// those servers do not have
TNames GroupNames(TVersion version) {
    if (version >= vSQL8) return FirstNames(SQL_PRIVILEGES, 9);
    return FirstNames(SQL_PRIVILEGES_7, 9, int(spCreateFunction));
}

template <class I>
std::optional<TMSQLPrivilegeHolder> HolderOf(IKLR_BaseInterface* object, const char* name, std::function<bool(I*)> readOnly) {
    I* attached = KLR_AttachAs<I>(object, name);
    if (!attached) return std::nullopt;
    TMSQLPrivilegeHolder holder;
    holder.Get = [attached] { return attached->GetSystemPrivileges(); };
    holder.Set = [attached](TSystemPrivileges value) { attached->SetSystemPrivileges(value); };
    holder.ReadOnly = readOnly && readOnly(attached);
    return holder;
}

}  // namespace

const TMSQLPrivilegePageKind& MSQLRolePrivilegePage() {
    static const TMSQLPrivilegePageKind kind{
        "frmMSQLEditorDBRolePrivilegesFrame", " Role Privileges", "lbRolePrivileges",
        [](IKLR_BaseInterface* o) {
            return HolderOf<IKLR_MSRole>(o, "IKLR_MSRole", [](IKLR_MSRole* role) { return role->GetSystemRole(); });
        },
        PrincipalNames};
    return kind;
}

const TMSQLPrivilegePageKind& MSQLUserPrivilegePage() {
    static const TMSQLPrivilegePageKind kind{
        "frmMSQLEditorDBUserPrivilegesFrame", " User Privileges", "lbUserPrivileges",
        [](IKLR_BaseInterface* o) { return HolderOf<IKLR_MSUser>(o, "IKLR_MSUser", {}); }, PrincipalNames};
    return kind;
}

const TMSQLPrivilegePageKind& MSQLGroupPrivilegePage() {
    static const TMSQLPrivilegePageKind kind{
        "frmMSQLEditorDBGroupPrivilegesFrame", " Group Privileges", "lbGroupPrivileges",
        [](IKLR_BaseInterface* o) { return HolderOf<IKLR_MSGroup>(o, "IKLR_MSGroup", {}); }, GroupNames};
    return kind;
}

TfrmMSQLEditorDBPrivilegesFrame::TfrmMSQLEditorDBPrivilegesFrame(QWidget* owner, IKLR_Schema* schema,
                                                                 const TMSQLPrivilegePageKind& kind)
    : TfrmIBSEditorFrame(owner, schema), m_kind(kind) {
    setObjectName(QLatin1String(kind.PageName));
    lblPrivileges = new QLabel(QLatin1String(kind.Caption), this);
    lblPrivileges->setObjectName(QStringLiteral("lblPrivileges"));
    auto button = [this](QPushButton*& b, const char* name, const char* text, const char* hint) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        b->setEnabled(false);
    };
    button(btnSelectAll, "btnSelectAll", "Select All", "Select All");
    button(btnSelectNone, "btnSelectNone", "Deselect All", "Deselect All");
    lbPrivileges = new QListWidget(this);
    lbPrivileges->setObjectName(QLatin1String(kind.ListName));
    lbPrivileges->setSortingEnabled(true);
    lbPrivileges->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(lblPrivileges, 1);
    bar->addWidget(btnSelectAll);
    bar->addWidget(btnSelectNone);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(lbPrivileges, 1);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(lbPrivileges, &QListWidget::itemChanged, this, [this] { Store(); });
}

void TfrmMSQLEditorDBPrivilegesFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    auto* ms = GetSchema() ? dynamic_cast<IKLR_MSSchema*>(GetSchema()) : nullptr;
    QScopedValueRollback<bool> loading(m_loading, true);
    for (const auto& [name, ordinal] : m_kind.Names(ms ? ms->GetVersion() : vUnknown)) {
        auto* item = new QListWidgetItem(name, lbPrivileges);
        item->setData(kOrdinalRole, ordinal);
        item->setCheckState(Qt::Unchecked);
    }
}

void TfrmMSQLEditorDBPrivilegesFrame::AttachObject(IKLR_BaseInterface* object) {
    m_object = m_kind.Attach(object);
    if (m_object) EnableGUI();
    else DisableGUI();
}

void TfrmMSQLEditorDBPrivilegesFrame::SetAllChecks(bool checked) {
    QScopedValueRollback<bool> loading(m_loading, true);
    for (int i = 0; i < lbPrivileges->count(); ++i) lbPrivileges->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmMSQLEditorDBPrivilegesFrame::ObjectToGUI() {
    SetAllChecks(false);
    if (!m_object) return;
    const TSystemPrivileges held = m_object->Get();
    QScopedValueRollback<bool> loading(m_loading, true);
    for (int i = 0; i < lbPrivileges->count(); ++i) {
        QListWidgetItem* item = lbPrivileges->item(i);
        if (held.Contains(TSystemPrivilege(item->data(kOrdinalRole).toInt()))) item->setCheckState(Qt::Checked);
    }
}

TSystemPrivileges TfrmMSQLEditorDBPrivilegesFrame::Checked() const {
    TSystemPrivileges set;
    for (int i = 0; i < lbPrivileges->count(); ++i)
        if (lbPrivileges->item(i)->checkState() == Qt::Checked) set.Include(TSystemPrivilege(lbPrivileges->item(i)->data(kOrdinalRole).toInt()));
    return set;
}

void TfrmMSQLEditorDBPrivilegesFrame::Store() {
    if (!m_object || m_loading || m_object->ReadOnly) return;
    m_object->Set(Checked());
}

void TfrmMSQLEditorDBPrivilegesFrame::SelectAll(bool checked) {
    if (!m_object || m_object->ReadOnly) return;
    SetAllChecks(checked);
    Store();
}

void TfrmMSQLEditorDBPrivilegesFrame::DisableGUI() {
    SetAllChecks(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lbPrivileges, btnSelectAll, btnSelectNone}) w->setEnabled(false);
}

void TfrmMSQLEditorDBPrivilegesFrame::EnableGUI() {
    const bool changeable = m_object && !m_object->ReadOnly;
    for (QWidget* w : std::initializer_list<QWidget*>{lbPrivileges, btnSelectAll, btnSelectNone}) w->setEnabled(changeable);
}

}  // namespace klrms
