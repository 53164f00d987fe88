#include "fMSQLEditorDBGroupFrame.h"

#include <QtWidgets/QGridLayout>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uMemberTransferLists.h"

namespace klrms {

namespace {

constexpr int kGroupMemberImage = 37;

bool IsPublicGroup(const QString& name) { return name.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0; }

}  // namespace

TfrmMSQLEditorDBGroupFrame::TfrmMSQLEditorDBGroupFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorDBGroupFrame"));
    TMemberTransferLists::TLook look;
    look.Image = [](IKLR_RoleMember*) { return kGroupMemberImage; };
    look.CandidateSuffix = [](IKLR_RoleMember* member) {
        auto* user = Supports<IKLR_MSUser>(member);
        const QString group = user ? user->GetGroup() : QString();
        return group.isEmpty() || IsPublicGroup(group) ? QString() : QStringLiteral(" [%1]").arg(group);
    };
    m_lists = new TMemberTransferLists(
        this, [this](IKLR_RoleMember* member) { m_group->AddMember(member); },
        [this](IKLR_RoleMember* member) { m_group->RemoveMember(member); }, [this] { return m_group != nullptr; }, look);
    auto* grid = new QGridLayout(this);
    m_lists->LayOut(grid, 0, QStringLiteral(" Available Group Members"), QStringLiteral(" Group Members"));
}

void TfrmMSQLEditorDBGroupFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    if (IKLR_Schema* schema = GetSchema()) m_lists->SetCandidates(schema->GetGroupMembers());
    m_lists->Reset();
}

void TfrmMSQLEditorDBGroupFrame::AttachObject(IKLR_BaseInterface* object) {
    m_group = KLR_AttachAs<IKLR_MSGroup>(object, "IKLR_MSGroup");
    if (!m_group) m_lists->Reset();
}

void TfrmMSQLEditorDBGroupFrame::ObjectToGUI() {
    if (m_group) m_lists->ShowMembers(m_group->GetName(), m_group->GetMembers());
}

void TfrmMSQLEditorDBGroupFrame::SetGUIEnabled(bool enabled) {
    // "public" keeps every user without another group: a user leaves it only by joining another
    const bool removable = enabled && !(m_group && IsPublicGroup(m_group->GetName()));
    m_lists->SetEnabled(enabled, removable);
}

}  // namespace klrms
