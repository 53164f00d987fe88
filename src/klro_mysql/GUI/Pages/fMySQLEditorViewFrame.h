#pragma once
// TfrmMySQLEditorViewFrame: the page of the MySQL view editor window: the view's query in
// " View Source" and its column names in a grid beside it ("Column Name", at most the schema's
// identifier length, upper case where the database's registration asks for it). The toolbar
// (docked by the window) adds a column after the current row (as the last one when the grid does
// not have the focus), deletes the current one without asking and moves it up or down. Every
// change is written into the view at once; the view builds the statements. The source pane has
// the source-page services of uSourceMemoLink without an edited object and without the drop
// menu. Main thread only.

#include "fIBSEditorFrame.h"
#include "uViewColumnModel.h"

class IKLR_Column;
class IKLR_View;
class QAction;
class QTableView;
class QToolBar;
class TSourceMemoLink;
class TSyntaxMemo;


class TfrmMySQLEditorViewFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorViewFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    void BeforeSave() override;
    void CommentSourceText() override;
    void InsertSQLBuilderText(const QString& text) override;
    QToolBar* GetToolbar() override { return pnlToolbar; }
    QWidget* GetSourceMemo() override;

    IKLR_View* View() const { return m_view; }
    // The mask of the name cells ("maskUpper" or none)
    QString NameMask() const { return m_nameMask; }
    int NameLength() const { return m_nameLength; }
    void AddColumn();
    void DeleteColumn();
    void MoveColumn(bool up);

    TSyntaxMemo* memSource;
    QTableView* grdColumns;
    TViewColumnModel* ColumnModel;
    QToolBar* pnlToolbar;
    QAction* aAddColumn;
    QAction* aDeleteColumn;
    QAction* aColumnUp;
    QAction* aColumnDown;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();
    void MakeCurrent(int row);

    IKLR_View* m_view = nullptr;
    TSourceMemoLink* m_link = nullptr;
    QString m_nameMask;
    int m_nameLength = 64;
};
