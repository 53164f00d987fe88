// The SQL Server page of the default editor window: the default's owner before SQL Server 2005
// (TMSQLOwnerBox) and its value expression, both editable only while the default is new (the
// object library drops and creates an edited default). The value goes into the default
// (IKLR_Default) at every keystroke. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_Default;
class QLabel;
class QLineEdit;
class TMSQLOwnerBox;

namespace klrms {

class TfrmMSQLEditorDefaultFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDefaultFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Default* Default() const { return m_default; }

    TMSQLOwnerBox* OwnerBox;
    QLabel* Label1;
    QLineEdit* edDefaultValue;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);

    IKLR_Default* m_default = nullptr;
    bool m_loading = false;
};

}  // namespace klrms
