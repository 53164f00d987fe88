// The SQL Server page of the external function editor window, which edits extended stored
// procedures: the library file as the server sees it, editable only while the procedure is
// new, with "..." that opens the server's file browser (MSQLServerFileBrowse) on the server of
// the page schema's own session, whichever navigator is current; a file chosen with OK fills
// the box, and through it the procedure (IKLR_MSExtendedProcedure). "..." is enabled exactly
// when the box is. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_MSExtendedProcedure;
class QLabel;
class QLineEdit;
class QPushButton;
class TKLR_ServerRegistration;

namespace klrms {

class TfrmMSQLEditorExtendedProcedureFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorExtendedProcedureFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_MSExtendedProcedure* Procedure() const { return m_procedure; }
    // The registration of the server the page's schema is on (through its session); nil without
    TKLR_ServerRegistration* ServerRegistration() const;
    // "...": the server's file browser; a file chosen fills the box
    void Browse();

    QLabel* Label1;
    QLineEdit* edDLLName;
    QPushButton* btnBrowse;

private:
    void SetGUIEnabled(bool enabled);

    IKLR_MSExtendedProcedure* m_procedure = nullptr;
    bool m_loading = false;
};

}  // namespace klrms
