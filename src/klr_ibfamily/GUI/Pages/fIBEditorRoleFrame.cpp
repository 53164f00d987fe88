/*
 * Shows the members and owner of one role and writes membership changes straight into it. The page
 * builds the owner row and supplies callbacks; the shared lists object performs the moves and
 * calls back into m_role. AfterCreate hands over the candidates, AttachObject stores the role, and
 * ObjectToGUI then fills both lists and the owner.
 */
#include "fIBEditorRoleFrame.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "uIBEditorPage.h"
#include "uKLR_DBInterfaces.h"
#include "uMemberTransferLists.h"

int TfrmIBEditorRoleFrame::ImageIndexFor(int objectType) {
    switch (objectType) {
    case otRole: return 58;
    case otServerUser: return 37;
    default: return 169;
    }
}

TfrmIBEditorRoleFrame::TfrmIBEditorRoleFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorRoleFrame"));
    TMemberTransferLists::TLook look;
    look.Image = [](IKLR_RoleMember* member) { return ImageIndexFor(member->GetObjectType()); };
    // The callbacks read m_role when they run, so one lists object serves whichever role is
    // attached later. The third tells the lists whether a role is set, since the first two
    // dereference m_role without a test.
    m_lists = new TMemberTransferLists(
        this, [this](IKLR_RoleMember* member) { m_role->AddMember(member); },
        [this](IKLR_RoleMember* member) { m_role->RemoveMember(member); }, [this] { return m_role != nullptr; }, look);
    lblUsers = m_lists->lblUsers;
    lbUsers = m_lists->lbUsers;
    lblMembers = m_lists->lblMembers;
    lbMembers = m_lists->lbMembers;
    btnAdd = m_lists->btnAdd;
    btnRemove = m_lists->btnRemove;
    btnRemoveAll = m_lists->btnRemoveAll;

    auto* grid = new QGridLayout(this);
    lblRoleOwner = new QLabel(QStringLiteral("Role owner:"), this);
    lblRoleOwner->setObjectName(QStringLiteral("lblRoleOwner"));
    edRoleOwner = new QLineEdit(this);
    edRoleOwner->setObjectName(QStringLiteral("edRoleOwner"));
    edRoleOwner->setReadOnly(true);
    QPalette face = edRoleOwner->palette();
    // The button colour as background marks the owner field as one that cannot be edited.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    edRoleOwner->setPalette(face);
    lblRoleOwner->setBuddy(edRoleOwner);
    auto* ownerRow = new QHBoxLayout;
    ownerRow->addWidget(lblRoleOwner);
    ownerRow->addWidget(edRoleOwner, 1);
    grid->addLayout(ownerRow, 0, 0, 1, 3);
    m_lists->LayOut(grid, 1, QStringLiteral(" Available Users"), QStringLiteral(" Role Members"));
}

TfrmIBEditorRoleFrame::~TfrmIBEditorRoleFrame() = default;

void TfrmIBEditorRoleFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    if (IKLR_Schema* schema = GetSchema()) m_lists->SetCandidates(schema->GetRoleMembers());
    m_lists->Reset();
    SetGUIEnabled(false);
}

void TfrmIBEditorRoleFrame::AttachObject(IKLR_BaseInterface* object) {
    m_role = IBAttachAs<IKLR_Role>(object, "IKLR_Role");
    // Detaching empties the page at once. With a new role the earlier contents stay until
    // ObjectToGUI runs.
    if (!m_role) {
        m_lists->Reset();
        edRoleOwner->clear();
    }
    SetGUIEnabled(m_role != nullptr);
}

void TfrmIBEditorRoleFrame::ObjectToGUI() {
    if (!m_role) {
        m_lists->Reset();
        return;
    }
    // The role's own name goes along so that the lists can leave it out of the candidates.
    m_lists->ShowMembers(m_role->GetName(), m_role->GetMembers());
    edRoleOwner->setText(m_role->GetOwnerName());
}

void TfrmIBEditorRoleFrame::AddSelected() { m_lists->AddSelected(); }
void TfrmIBEditorRoleFrame::RemoveSelected() { m_lists->RemoveSelected(); }
void TfrmIBEditorRoleFrame::RemoveAll() { m_lists->RemoveAll(); }

void TfrmIBEditorRoleFrame::SetGUIEnabled(bool enabled) { m_lists->SetEnabled(enabled, enabled); }
