#pragma once
// TfrmFBEditorTableOptionsFrame: the options page of the table editor for Firebird tables: the
// external file of an external table and the name of the primary key constraint (at most 31
// characters). Every control writes into the attached table at once. The check box of a table
// already on the server shows its state but cannot be changed. The table is attached, never
// owned. Main thread only.

#include "fIBSEditorFrame.h"

class QCheckBox;
class QLineEdit;
class TFBTable;

class TfrmFBEditorTableOptionsFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmFBEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }
    void SetGUIEnabled(bool enabled);

    TFBTable* Table() const { return m_table; }
    // Whether the check box shows its state without changing when clicked
    bool ExternalReadOnly() const { return m_externalReadOnly; }

    QCheckBox* cbExternalFile;
    QLineEdit* edExternalFilename;
    QLineEdit* edPKName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ExternalClicked(bool on);

    TFBTable* m_table = nullptr;
    bool m_externalReadOnly = false;
    bool m_loading = false;
};
