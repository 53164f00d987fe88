// The exception and generator pages of the InterBase family's editor windows (both modules).
//
// TfrmIBEditorExceptionFrame edits the message of one exception (IKLR_Exception): a memo of at
// most 78 characters whose every change is written into the exception at once.
//
// TfrmIBEditorGeneratorFrame edits the current value of one generator (IKLR_Sequence) in a 64-bit
// integer edit; every change is written at once. The value is never set to the generator's
// "not read yet" marker: the edit's lower limit lies one above it.
//
// Neither builds DDL: the editor window asks the object for it. Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_Exception;
class IKLR_Sequence;
class QLabel;
class TInt64Edit;
using TIBInt64Edit = TInt64Edit;
class TIBLimitedMemo;

class TfrmIBEditorExceptionFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorExceptionFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override;
    void EnableGUI() override;
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Exception* Exception() const { return m_exception; }

    QLabel* lblMessage;
    TIBLimitedMemo* memMessage;

private:
    IKLR_Exception* m_exception = nullptr;  // schema objects are not counted
    bool m_loading = false;
};

class TfrmIBEditorGeneratorFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorGeneratorFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override;
    void EnableGUI() override;
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_Sequence* Generator() const { return m_generator; }

    QLabel* lblValue;
    TIBInt64Edit* seValue;

protected:
    void AfterCreate() override;

private:
    IKLR_Sequence* m_generator = nullptr;
    bool m_loading = false;
};
