#pragma once
// TfrmMySQLEditorIndexFrame: the page that edits one index of a MySQL table: "Unique?" and
// "Full Text Index?" (each greys the other while checked) and the index's columns, moved between
// " Available Columns" (the table's columns not in the index, in name order without regard to
// case) and " Indexed Columns" (the index's, in index order) with ">", "<" and "<<". A column
// indexed on a prefix shows its length after the name, "t(10)"; the length stays while the column
// stays in the index, and a column moved out and back in is a new entry without one. Columns
// the table no longer has leave the index when it is shown. Every change is written into the
// index at once. Nothing is owned but the available-columns list. Main thread only.

#include <memory>

#include "fIBSEditorFrame.h"

class IKLR_Column;
class IKLR_Index;
class IKLR_Table;
class QCheckBox;
class TColumnTransferTrees;
class TKLR_InterfaceList;

class TfrmMySQLEditorIndexFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorIndexFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmMySQLEditorIndexFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void AttachSubObject(IKLR_BaseInterface* object) override;
    void RefreshInfo() override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }
    void SetGUIEnabled(bool enabled);

    IKLR_Index* Index() const { return m_index; }
    // The indexed grid's name text of a column: "t(10)" for a prefix of ten characters
    QString IndexedName(IKLR_Column* column) const;

    QCheckBox* cbUnique;
    QCheckBox* cbFullText;
    TColumnTransferTrees* Trees;

protected:
    void AfterCreate() override;

private:
    // The available columns again from the table (GetTableInfo)
    void GetTableInfo();
    void ShowAvailable();
    void FlagsChanged();

    IKLR_Table* m_table = nullptr;
    IKLR_Index* m_index = nullptr;
    std::unique_ptr<TKLR_InterfaceList> m_available;
    bool m_loading = false;
    bool m_enabled = true;
};
