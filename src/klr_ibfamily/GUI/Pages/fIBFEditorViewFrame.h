// The view page of the InterBase family's view editor window: one view (IKLR_View, the module's
// view reached through its TIBFViewAccess) with its SELECT
// text in a syntax memo and its column list in a grid beside it ("Column Name", with the
// identifier mask of the database), the current column's description below. The view object
// builds the CREATE VIEW statement; the page keeps its columns (names, order, descriptions) and
// its source current as they are edited.
//
// A loaded column that other objects depend on is renamed or deleted only after a warning.
// The source memo has the source-page behaviours of uSourceMemoLink (caret line + 2), without an
// edited object for completion and without the drop menu. Main thread only.
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>

#include "fIBSEditorFrame.h"
#include "uViewColumnModel.h"
#include "uIBFViewAccess.h"

class IKLR_Column;
class IKLR_View;
class QAction;
class QPlainTextEdit;
class QSplitter;
class QTableView;
class QToolBar;
class TSourceMemoLink;
class TSyntaxMemo;

// True when a dependency of the object names the column among its child items (exact case)
bool IBColumnHasDependants(IKLR_BaseInterface* object, const QString& column);

using TIBViewColumnModel = TViewColumnModel;


class TfrmIBFEditorViewFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBFEditorViewFrame(QWidget* owner, IKLR_Schema* schema, const TIBFViewAccess& access);
    ~TfrmIBFEditorViewFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    void CommentSourceText() override;
    void InsertSQLBuilderText(const QString& text) override;
    // Ends a cell edit in the grid
    void BeforeSave() override;
    QToolBar* GetToolbar() override { return tbarButtons; }
    QWidget* GetSourceMemo() override;

    IKLR_View* AttachedView() const { return m_view; }
    TSourceMemoLink* SourceMemoLinkForTests() const { return m_link; }
    // The column commands as the actions run them
    void AddColumn();
    void DeleteColumn();
    void MoveColumn(bool up);
    // Whether the current row's name may be edited now (asks for a loaded column with dependants)
    bool MayRename(int row);
    // Shows or hides the description pane and writes the setting
    void SetDescriptionVisible(bool visible);
    QString NameMask() const { return m_nameMask; }

    TSyntaxMemo* memView;
    QSplitter* splitColumns;
    QWidget* pnlColumns;
    QTableView* tsgView;
    TIBViewColumnModel* ColumnModel;
    QSplitter* splitDescription;
    QWidget* pnlColumnDescription;
    QPlainTextEdit* memFieldDescription;
    QToolBar* tbarButtons;
    QAction* aColumnAdd;
    QAction* aColumnDelete;
    QAction* aColumnUp;
    QAction* aColumnDown;
    QAction* btnColumnDescription;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();
    void ShowDescription();
    void StoreDescription();
    void MakeCurrent(int row);

    const TIBFViewAccess& m_access;
    IKLR_View* m_view = nullptr;
    TSourceMemoLink* m_link = nullptr;
    QString m_nameMask;
    bool m_loading = false;
};
