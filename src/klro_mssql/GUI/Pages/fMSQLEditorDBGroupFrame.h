// The SQL Server 6.5 page of the group editor window: the members of one group (IKLR_MSGroup)
// in the shared member lists (TMemberTransferLists) over the schema's group members. A user
// still offered whose group is not "public" shows that group after its name (" [staff]"). The
// group "public" (any case) holds every user that has no other group: it shows its members but
// allows no removal. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_MSGroup;
class TMemberTransferLists;

namespace klrms {

class TfrmMSQLEditorDBGroupFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDBGroupFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_MSGroup* Group() const { return m_group; }
    // The member lists with their buttons
    TMemberTransferLists* Members() const { return m_lists; }

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);

    IKLR_MSGroup* m_group = nullptr;
    TMemberTransferLists* m_lists;  // a child of the page
};

}  // namespace klrms
