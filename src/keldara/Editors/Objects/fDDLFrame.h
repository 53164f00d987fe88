// The "DDL" page of the object editors: a read-only syntax memo with the complete DDL of the
// edited object (tab 0) or only the statements its modifications need (tab 1), optionally with
// the DDL of sub-object lists (the table editor's columns, indices, constraints and triggers).
// The DDL is built on demand, when the page is shown or its tab changes. The frame owns neither
// the object nor the lists. Statements are shown by their display text: an item's DisplaySQL,
// else its SQL with password literals masked.
//
// The Modifications tab lists only what a save would run: nothing for an object that is neither
// new nor changed (after a save, until the next change). Where the editor's save runs the
// object's statements as the server takes them (not in their script form), AsRun shows those
// same statements, each ended by ";": for every object (Always), or only for a new one
// (NewObjects: the create statement a save runs, never a script's RECREATE).
//
// TfrmDDLList is the modal "Executing Statements" dialog that shows a DDL list before it runs
// (in debugging mode). Main thread only.
#pragma once

#include <vector>

#include "fIBSForm.h"
#include "fIBSFrame.h"
#include "uKLR_DBTypes.h"

class IKLR_DDLExtractable;
class IKLR_Schema;
class QTabBar;
class QTableWidget;
class QPushButton;
class TDDLItem;
class TDDLList;
class TKLR_InterfaceList;
class TSyntaxMemo;

// What the editors show of a statement: its display text, else its SQL with passwords masked
QString KLR_DDLDisplayText(const TDDLItem* item);

// The extraction options of the two tabs
TMetadataExtractOptions KLR_DDLCompleteOptions();
TMetadataExtractOptions KLR_DDLModificationsOptions();

class TfrmDDLFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmDDLFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmDDLFrame() override;

    void AddSubObjectList(TKLR_InterfaceList* list);
    // nil also empties the memo; a new object is not shown until RefreshDDL
    void SetObject(IKLR_DDLExtractable* object);
    IKLR_DDLExtractable* GetObject() const { return m_object; }
    void ClearDDL();
    void RefreshDDL();
    void ShowDDL(int tabIndex);
    void tsDDLChange(int tabIndex);
    // The memo's lines, as shown
    QStringList Lines() const;

    bool ShowSubObjects = false;
    enum class TAsRun { Never, NewObjects, Always };
    TAsRun AsRun = TAsRun::Never;

    TSyntaxMemo* memDDL;
    QTabBar* tsDDL;

protected:
    void AfterCreate() override;

private:
    void Append(TDDLList* list);
    // The object's own statements on a tab, as the page shows them
    void AppendObject(TMetadataExtractOptions options, bool isNew);

    IKLR_Schema* m_schema;
    IKLR_DDLExtractable* m_object = nullptr;
    std::vector<TKLR_InterfaceList*> m_subObjectLists;
    QStringList m_lines;
};

class TfrmDDLList : public TfrmIBSForm {
    Q_OBJECT
public:
    // Shows the list modally; true exactly when the dialog ended with OK
    static bool Execute(TDDLList* list);

    explicit TfrmDDLList(QWidget* parent = nullptr);
    void SetList(TDDLList* list);
    // Row count from the list, then the dialog (through the prompter)
    int ShowModal();
    // The grid's rows from the list, the first selected
    void FillGrid();
    // The cell texts: column 1 the row number, column 2 the item's title
    QString grdListCellLoaded(int column, int row) const;
    void grdListCellChanged(int newRow);

    QTableWidget* grdList;
    TSyntaxMemo* memStatement;
    QPushButton* btnOK;
    QPushButton* Button2;

private:
    TDDLList* m_list = nullptr;
};
