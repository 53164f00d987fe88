// The SQL Server page of the domain editor window, which edits user-defined data types: the
// owner before SQL Server 2005 (TMSQLOwnerBox), the base type with its length or precision and
// its scale, NOT NULL, and the default and rule bound to the type. Base type, length, scale,
// NOT NULL and owner can be chosen only while the type is new (the server cannot alter a type;
// NOT NULL is then shown read-only); the bound default and rule change at any time. The two
// lists hold the qualified names of every default and rule of the database's session, "[none]"
// first, which unbinds.
//
// The length box takes 1 to 32767 and is enabled only for the types with a length; the scale
// box 0 to 18, only for decimal and numeric. A length "max" (SQL Server 2005) is shown as the
// text "max" in the disabled box and kept. Every change the user makes goes into the type
// (IKLR_Domain) at once; showing a type writes nothing into it. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_Domain;
class QComboBox;
class QSpinBox;
class TMSQLOwnerBox;
class TTVCheckBox;

namespace klrms {

class TfrmMSQLEditorDomainFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorDomainFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Domain* Domain() const { return m_domain; }
    static constexpr const char* NoneEntry = "[none]";

    TMSQLOwnerBox* OwnerBox;
    QComboBox* cbDataType;
    QSpinBox* seLength;
    QSpinBox* seScale;
    TTVCheckBox* cbNotNULL;
    QComboBox* cbDefault;
    QComboBox* cbRule;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    // Length and scale enabled by the type, for a new type on an enabled page
    void ApplyTypeRules();
    void ShowNumber(QSpinBox* box, const QString& value, int minimum);

    IKLR_Domain* m_domain = nullptr;
    bool m_loading = false;
    bool m_enabled = false;
};

}  // namespace klrms
