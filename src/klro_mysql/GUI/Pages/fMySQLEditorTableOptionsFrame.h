#pragma once
// TfrmMySQLEditorTableOptionsFrame: the "Options" page of the table editor for MySQL tables: the
// storage engine, "Checksum", "Delay Key Write", "Pack Keys", "Min Rows", "Max Rows", the merge
// options of a MERGE table (the tables merged and the insert method) and, where the schema
// supports character sets (module feature 1), the table's default character set and collation.
// Every change the user makes is written at once into the attached table (IKLR_MyTable); the
// table turns the options into its CREATE or ALTER TABLE statement.
//
// Showing a table writes nothing into it: ObjectToGUI only sets the controls, and the change
// handlers act on the user's own changes. A stored engine the list does not offer (the server
// does not report it) is shown by its name as a disabled entry and kept. Attaching a new table
// gives it the default engine (the registration option "REGOPTION.MYSQL.DEFAULT_TABLETYPE", else
// the setting "MyDefaultTableType") and clears its character set.
//
// The engine list follows the schema's features: "Berkeley DB" (4), "InnoDB" (3), "MyISAM",
// "Merge", "Memory", "ISAM" (5), "CSV" (7), "Archive" (8), in that order. The page has no
// toolbar and ignores the editor's enable and disable requests. Main thread only.

#include <functional>

#include <QtCore/QStringList>

#include "fIBSEditorFrame.h"
#include "uKLR_MyInterfaces.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class TInt64Edit;

// The engine list's text of a table type ("Memory" for ttHeap); empty for ttUnknown
QString MyTableTypeEntry(TMyTableType type);
// The table type of an entry text; ttUnknown for a text of no entry
TMyTableType MyTableTypeOfEntry(const QString& text);
// The entries offered, in list order, by the schema's module features
QStringList MyTableTypeEntries(const std::function<bool(int)>& supportsFeature);
// The default engine of a new table: the registration option's number when it is one, else the
// setting's; 0 to 5 select Berkeley DB, InnoDB, MyISAM, Merge, Memory and ISAM, anything else
// ttUnknown (nothing selected)
TMyTableType MyDefaultTableType(const QString& registrationOption, const QString& setting);

class TfrmMySQLEditorTableOptionsFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void EnableGUI() override {}
    void DisableGUI() override {}
    QToolBar* GetToolbar() override { return nullptr; }
    // The index of a table type's entry in the engine list; the index of "MyISAM" for ttUnknown
    // and for an engine the list does not offer
    int TableTypeToItemIndex(TMyTableType type) const;

    IKLR_MyTable* Table() const { return m_table; }

    QComboBox* cbTableType;
    QCheckBox* cbChecksum;
    QCheckBox* cbDelayKeyWrite;
    QCheckBox* cbPackKeys;
    TInt64Edit* edMinRows;
    TInt64Edit* edMaxRows;
    QWidget* pnlCharacterSet;
    QComboBox* cbCharacterSet;
    QComboBox* cbCollation;
    QGroupBox* gbMergeOptions;
    QLabel* lblMergeTables;
    QListWidget* lstMergeTables;
    QComboBox* cbInsertMethod;

protected:
    void AfterCreate() override;

private:
    bool CharacterSetsShown() const;
    // The engine list for the features, and a disabled entry for an engine it does not offer
    void FillEngines();
    void ShowEngineOf(TMyTableType type);
    void EnableMerge();
    void RebuildCollations();
    // The change handlers
    void EngineChanged();
    void MergeTickChanged();
    void CharacterSetChanged();
    void CollationChanged();

    IKLR_MyTable* m_table = nullptr;
    bool m_loading = false;
};
