// The InterBase page of the user editor window for the users an InterBase 7.5 database keeps
// itself (IKLR_IBDBUser): password with its confirmation, first, middle and last name, default
// role and the active flag. Every change is written into the user at once; BeforeSave refuses
// a confirmation that differs from the password. A new user is made active when attached.
// Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_IBDBUser;
class QCheckBox;
class QComboBox;
class QLineEdit;

class TfrmIBEditorDBUserFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorDBUserFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    // "Confirmed password not equal to given password." when the two texts differ
    void BeforeSave() override;
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_IBDBUser* User() const { return m_user; }

    QLineEdit* edPassword;
    QLineEdit* edPasswordConfirm;
    QLineEdit* edFirstName;
    QLineEdit* edMiddleName;
    QLineEdit* edLastName;
    QComboBox* cbDefaultRole;
    QCheckBox* cbActive;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    // Connects an edit's changes to a setter of the user
    void Bind(QLineEdit* edit, void (*setter)(IKLR_IBDBUser*, const QString&));

    IKLR_IBDBUser* m_user = nullptr;
    bool m_loading = false;
};
