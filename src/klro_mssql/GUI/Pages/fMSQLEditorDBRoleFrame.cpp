#include "fMSQLEditorDBRoleFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uMSQLOwnerBox.h"
#include "uMemberTransferLists.h"

namespace klrms {

namespace {

constexpr int kRoleMemberUserImage = 37;
constexpr int kRoleMemberRoleImage = 58;

QRadioButton* RoleKindButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QRadioButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setEnabled(false);
    return b;
}

}  // namespace

TfrmMSQLEditorDBRoleFrame::TfrmMSQLEditorDBRoleFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorDBRoleFrame"));
    TMemberTransferLists::TLook look;
    look.Image = [](IKLR_RoleMember* member) {
        return member->GetObjectType() == otRole ? kRoleMemberRoleImage : kRoleMemberUserImage;
    };
    m_lists = new TMemberTransferLists(
        this, [this](IKLR_RoleMember* member) { m_role->AddMember(member); },
        [this](IKLR_RoleMember* member) { m_role->RemoveMember(member); }, [this] { return m_role != nullptr; }, look);

    rbRoleTypeSQL = RoleKindButton(this, "rbRoleTypeSQL", "Standard role");
    OwnerBox = new TMSQLOwnerBox(this, {false, true}, [this](const QString& owner) {
        if (m_role && !m_loading) m_role->SetOwnerName(owner);
    });
    rbRoleTypeApp = RoleKindButton(this, "rbRoleTypeApp", "Application role");
    lblAppRolePassword = new QLabel(QStringLiteral("Password"), this);
    lblAppRolePassword->setObjectName(QStringLiteral("lblAppRolePassword"));
    lblAppRolePassword->setEnabled(false);
    edAppRolePassword = new QLineEdit(this);
    edAppRolePassword->setObjectName(QStringLiteral("edAppRolePassword"));
    edAppRolePassword->setEchoMode(QLineEdit::Password);
    edAppRolePassword->setEnabled(false);
    lblAppRolePassword->setBuddy(edAppRolePassword);
    pnlSQL9 = new QWidget(this);
    pnlSQL9->setObjectName(QStringLiteral("pnlSQL9"));
    lblAppRoleDefaultSchema = new QLabel(QStringLiteral("Default Schema"), pnlSQL9);
    lblAppRoleDefaultSchema->setObjectName(QStringLiteral("lblAppRoleDefaultSchema"));
    lblAppRoleDefaultSchema->setEnabled(false);
    cbDefaultSchema = MSQLDropDownList(pnlSQL9, "cbDefaultSchema");
    lblAppRoleDefaultSchema->setBuddy(cbDefaultSchema);
    auto* schemaRow = new QHBoxLayout(pnlSQL9);
    schemaRow->setContentsMargins(0, 0, 0, 0);
    schemaRow->addWidget(lblAppRoleDefaultSchema);
    schemaRow->addWidget(cbDefaultSchema, 1);
    schemaRow->addStretch(1);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(lblAppRolePassword);
    passwordRow->addWidget(edAppRolePassword, 1);
    passwordRow->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(rbRoleTypeSQL, 0, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(OwnerBox->pnlOwnerBox, 1, 0, 1, 3);
    m_lists->LayOut(grid, 2, QStringLiteral(" Available Role Members"), QStringLiteral(" Role Members"));
    grid->addWidget(rbRoleTypeApp, 4, 0, 1, 3, Qt::AlignLeft);
    grid->addLayout(passwordRow, 5, 0, 1, 3);
    grid->addWidget(pnlSQL9, 6, 0, 1, 3);

    connect(rbRoleTypeSQL, &QRadioButton::clicked, this, [this] {
        if (!m_loading) ApplyRoleType(rbRoleTypeSQL->isChecked(), true);
    });
    connect(rbRoleTypeApp, &QRadioButton::clicked, this, [this] {
        if (!m_loading) ApplyRoleType(!rbRoleTypeApp->isChecked(), true);
    });
    connect(edAppRolePassword, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_role && !m_loading) m_role->SetPassword(text);
    });
    connect(cbDefaultSchema, &QComboBox::activated, this, [this](int) {
        if (m_role && !m_loading) m_role->SetDefaultSchema(cbDefaultSchema->currentText());
    });
}

void TfrmMSQLEditorDBRoleFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    OwnerBox->Fill(schema, [schema] { return MSQLPossibleOwnerNames(schema); });
    if (schema) m_lists->SetCandidates(schema->GetRoleMembers());
    m_lists->Reset();
    auto* ms = schema ? dynamic_cast<IKLR_MSSchema*>(schema) : nullptr;
    const bool schemas = ms && ms->GetVersion() >= vSQL9;
    pnlSQL9->setVisible(schemas);
    if (!schemas) return;
    cbDefaultSchema->addItem(QString());
    IKLR_DatabaseSession* session = schema->GetSession();
    IKLR_Database* database = session ? session->GetDatabase() : nullptr;
    TKLR_InterfaceList* names = database ? database->GetSchemas() : nullptr;
    for (int i = 0; names && i < names->Count(); ++i) cbDefaultSchema->addItem(names->Get(i)->GetName());
    cbDefaultSchema->setCurrentIndex(-1);
}

void TfrmMSQLEditorDBRoleFrame::AttachObject(IKLR_BaseInterface* object) {
    m_role = KLR_AttachAs<IKLR_MSRole>(object, "IKLR_MSRole");
    QScopedValueRollback<bool> loading(m_loading, true);
    edAppRolePassword->clear();
    if (m_role && m_role->IsNew()) OwnerBox->SelectForNew();
    if (!m_role) m_lists->Reset();
}

void TfrmMSQLEditorDBRoleFrame::ObjectToGUI() {
    if (!m_role) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    if (m_role->GetRoleType() == rtSQLRole) {
        OwnerBox->Show(m_role->GetOwnerName(), m_role->IsNew());
        rbRoleTypeSQL->setChecked(true);
        m_lists->ShowMembers(m_role->GetName(), m_role->GetMembers());
    } else {
        rbRoleTypeApp->setChecked(true);
        m_lists->Reset();
        cbDefaultSchema->setCurrentIndex(cbDefaultSchema->findText(m_role->GetDefaultSchema()));
    }
}

void TfrmMSQLEditorDBRoleFrame::ApplyRoleType(bool standard, bool write) {
    {
        QScopedValueRollback<bool> loading(m_loading, true);
        rbRoleTypeSQL->setChecked(standard);
        rbRoleTypeApp->setChecked(!standard);
    }
    if (write && m_role) m_role->SetRoleType(standard ? rtSQLRole : rtAppRole);
    const bool isNew = m_role && m_role->IsNew();
    OwnerBox->lblOwner->setEnabled(standard);
    OwnerBox->SetEnabled(standard, isNew);
    m_lists->SetEnabled(standard, standard);
    for (QWidget* w : std::initializer_list<QWidget*>{lblAppRolePassword, edAppRolePassword, lblAppRoleDefaultSchema, cbDefaultSchema})
        w->setEnabled(!standard);
}

void TfrmMSQLEditorDBRoleFrame::SetGUIEnabled(bool enabled) {
    if (enabled && m_role) {
        const bool standard = m_role->GetRoleType() == rtSQLRole;
        ApplyRoleType(standard, false);
        // An existing role keeps its kind: only its own button is enabled
        rbRoleTypeSQL->setEnabled(m_role->IsNew() || standard);
        rbRoleTypeApp->setEnabled(m_role->IsNew() || !standard);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{rbRoleTypeSQL, rbRoleTypeApp, lblAppRolePassword, edAppRolePassword,
                                                       lblAppRoleDefaultSchema, cbDefaultSchema})
        w->setEnabled(false);
    OwnerBox->SetEnabled(false, false);
    m_lists->SetEnabled(false, false);
}

}  // namespace klrms
