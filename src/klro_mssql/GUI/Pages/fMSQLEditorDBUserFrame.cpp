#include "fMSQLEditorDBUserFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_StringList.h"
#include "uMSQLOwnerBox.h"

namespace klrms {

namespace {

constexpr char kPublic[] = "public";

bool On65(IKLR_Schema* schema) {
    auto* ms = schema ? dynamic_cast<IKLR_MSSchema*>(schema) : nullptr;
    return ms && ms->GetVersion() == vSQL6_5;
}

}  // namespace

TfrmMSQLEditorDBUserFrame::TfrmMSQLEditorDBUserFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorDBUserFrame"));
    cbLoginName = MSQLDropDownList(this, "cbLoginName");
    pnlMS65 = new QWidget(this);
    pnlMS65->setObjectName(QStringLiteral("pnlMS65"));
    cbGroup = MSQLDropDownList(pnlMS65, "cbGroup");
    auto* groupRow = new QFormLayout(pnlMS65);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->addRow(QStringLiteral("Group"), cbGroup);
    pnlMS7 = new QWidget(this);
    pnlMS7->setObjectName(QStringLiteral("pnlMS7"));
    auto* rolesColumn = new QVBoxLayout(pnlMS7);
    rolesColumn->setContentsMargins(0, 0, 0, 0);
    rolesColumn->addWidget(new QLabel(QStringLiteral("Role membership"), pnlMS7));
    lblRoles = new QLabel(QStringLiteral(" Database Roles"), pnlMS7);
    lblRoles->setObjectName(QStringLiteral("lblRoles"));
    lbRoles = new QListWidget(pnlMS7);
    lbRoles->setObjectName(QStringLiteral("lbRoles"));
    lbRoles->setEnabled(false);
    rolesColumn->addWidget(lblRoles);
    rolesColumn->addWidget(lbRoles, 1);

    auto* column = new QVBoxLayout(this);
    auto* loginRow = new QFormLayout;
    loginRow->addRow(QStringLiteral("Login name"), cbLoginName);
    column->addLayout(loginRow);
    column->addWidget(pnlMS65);
    column->addWidget(pnlMS7, 1);

    connect(cbLoginName, &QComboBox::activated, this, [this](int) {
        if (m_user && !m_loading) m_user->SetLoginName(cbLoginName->currentText());
    });
    connect(cbGroup, &QComboBox::activated, this, [this](int) {
        if (m_user && !m_loading) m_user->SetGroup(cbGroup->currentText());
    });
    connect(lbRoles, &QListWidget::itemChanged, this, [this] { StoreRoles(); });
}

void TfrmMSQLEditorDBUserFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    m_groups = On65(schema);
    pnlMS7->setVisible(!m_groups);
    pnlMS65->setVisible(m_groups);
    if (!schema) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    if (m_groups) {
        TKLR_InterfaceList* groups = schema->GetGroups();
        for (int i = 0; groups && i < groups->Count(); ++i) cbGroup->addItem(groups->Get(i)->GetName());
        cbGroup->setCurrentIndex(-1);
        return;
    }
    TKLR_InterfaceList* roles = schema->GetRoles();
    for (int i = 0; roles && i < roles->Count(); ++i) {
        auto* role = Supports<IKLR_MSRole>(roles->Get(i));
        if (!role || role->GetRoleType() != rtSQLRole) continue;
        auto* item = new QListWidgetItem(role->GetName(), lbRoles);
        item->setCheckState(Qt::Unchecked);
        // "public" takes every user: it cannot be checked or unchecked
        if (item->text() == QLatin1String(kPublic)) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    }
}

void TfrmMSQLEditorDBUserFrame::FillLogins(bool unmappedOnly) {
    QScopedValueRollback<bool> loading(m_loading, true);
    cbLoginName->clear();
    IKLR_Schema* schema = GetSchema();
    IKLR_Server* server = schema ? schema->GetServer() : nullptr;
    TKLR_InterfaceList* logins = server ? server->GetServerUsers() : nullptr;
    QStringList mapped;
    if (unmappedOnly && schema)
        if (TKLR_InterfaceList* users = schema->GetUsers())
            for (int i = 0; i < users->Count(); ++i)
                if (auto* user = Supports<IKLR_MSUser>(users->Get(i))) mapped << user->GetLoginName();
    for (int i = 0; logins && i < logins->Count(); ++i) {
        const QString name = logins->Get(i)->GetName();
        if (!mapped.contains(name, Qt::CaseSensitive)) cbLoginName->addItem(name);
    }
    cbLoginName->setCurrentIndex(-1);
}

void TfrmMSQLEditorDBUserFrame::UncheckRoles() {
    QScopedValueRollback<bool> loading(m_loading, true);
    for (int i = 0; i < lbRoles->count(); ++i) lbRoles->item(i)->setCheckState(Qt::Unchecked);
}

void TfrmMSQLEditorDBUserFrame::AttachObject(IKLR_BaseInterface* object) {
    m_user = KLR_AttachAs<IKLR_MSUser>(object, "IKLR_MSUser");
    if (!m_user) {
        cbLoginName->setCurrentIndex(-1);
        UncheckRoles();
        DisableGUI();
        return;
    }
    FillLogins(m_user->IsNew());
    if (m_user->IsNew() && m_groups) m_user->SetGroup(QLatin1String(kPublic));
}

void TfrmMSQLEditorDBUserFrame::ObjectToGUI() {
    if (!m_user) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    cbLoginName->setCurrentIndex(cbLoginName->findText(m_user->GetLoginName(), Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (m_groups) {
        cbGroup->setCurrentIndex(cbGroup->findText(m_user->GetGroup()));
        return;
    }
    const QStringList roles = m_user->GetRoles()->Lines();
    for (int i = 0; i < lbRoles->count(); ++i)
        lbRoles->item(i)->setCheckState(roles.contains(lbRoles->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

void TfrmMSQLEditorDBUserFrame::StoreRoles() {
    if (!m_user || m_loading) return;
    KStringList roles;
    for (int i = 0; i < lbRoles->count(); ++i)
        if (lbRoles->item(i)->checkState() == Qt::Checked) roles.Add(lbRoles->item(i)->text());
    m_user->SetRoles(roles);
    m_user->Changed();
}

void TfrmMSQLEditorDBUserFrame::SetGUIEnabled(bool enabled) {
    cbLoginName->setEnabled(enabled && m_user && m_user->IsNew());
    cbGroup->setEnabled(enabled);
    lbRoles->setEnabled(enabled);
}

}  // namespace klrms
