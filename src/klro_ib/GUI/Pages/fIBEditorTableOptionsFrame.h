#pragma once
// TfrmIBEditorTableOptionsFrame: the options page of the table editor for InterBase tables: the
// kind of the table (normal, stored in an external file, global temporary), the commit
// behaviour of a temporary table and the name of its primary key constraint. Every control
// writes into the attached table at once. The kind of a table already on the server is shown
// but cannot be changed (the radio buttons turn read-only), and "Temporary Table" needs a
// database with temporary tables (InterBase feature 8). The table is attached, never owned.
// Main thread only.

#include "fIBSEditorFrame.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TIBSTable;

class TfrmIBEditorTableOptionsFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }
    void SetGUIEnabled(bool enabled);

    TIBSTable* Table() const { return m_table; }
    // Whether the radio buttons show their state without changing when clicked
    bool KindReadOnly() const { return m_kindReadOnly; }

    QRadioButton* cbTableNormal;
    QRadioButton* cbExternalFile;
    QLineEdit* edExternalFilename;
    QRadioButton* cbTemporaryTable;
    QComboBox* cbTempTableOnCommitBehaviour;
    QLineEdit* edPKName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetKindReadOnly(bool readOnly);
    void ShowKind();
    void SetFileNameWritable(bool writable);
    void ExternalClicked();
    void TemporaryClicked();
    void NormalClicked();

    TIBSTable* m_table = nullptr;
    bool m_kindReadOnly = false;
    bool m_loading = false;
};
