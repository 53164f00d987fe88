#pragma once
// TfrmMSQLEditorTableOptionsFrame: the options page of the table editor for SQL Server tables:
// the primary key's name (editable only while the table has no key object, so that the key the
// column page is about to make can be named), the owner (before SQL Server 2005, where schemas
// own the tables; "dbo" for a new table) and the filegroup (from 7.0). Owner and filegroup are
// chosen for a new table only.
//
// Showing a table writes nothing into it: ObjectToGUI only selects the entries, and the change
// handlers act on the user's own changes. An owner or a filegroup the lists lack is shown by its
// name as a disabled entry and kept. The page has no toolbar. Main thread only.

#include "fIBSEditorFrame.h"

class IKLR_MSTable;
class QComboBox;
class QLabel;
class QLineEdit;

class TfrmMSQLEditorTableOptionsFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }
    void SetGUIEnabled(bool enabled);

    IKLR_MSTable* Table() const { return m_table; }

    QWidget* Panel1;
    QLineEdit* edPKName;
    QWidget* pnlOwnerBox;
    QComboBox* cbOwner;
    QWidget* pnlMS6Storage;
    QComboBox* cbSegment;
    QWidget* pnlMS7Storage;
    QComboBox* cbFilegroup;

protected:
    void AfterCreate() override;

private:
    bool MultipleSchemas() const;
    bool KeyNameFree() const;
    void ShowOwner();
    // The change handlers
    void OwnerChanged();
    void FilegroupChanged();
    void PKNameChanged();

    IKLR_MSTable* m_table = nullptr;
    bool m_loading = false;
};
