#pragma once
// TfrmMySQLEditorUDFFrame: the page of a MySQL user-defined function in the external-function
// editor window: "Library" (at most 253 characters), "Return type" (String, Real, Integer) and
// "Type" (Function, Aggregate Function), each written into the attached function at once.
// Showing a function writes nothing back. Main thread only.

#include "fIBSEditorFrame.h"

class IKLR_MyUDF;
class QComboBox;
class QLineEdit;

class TfrmMySQLEditorUDFFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorUDFFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_MyUDF* UDF() const { return m_udf; }

    QLineEdit* edLibrary;
    QComboBox* cbReturnType;
    QComboBox* cbType;

private:
    void SetGUIEnabled(bool enabled);

    IKLR_MyUDF* m_udf = nullptr;
    bool m_loading = false;
};
