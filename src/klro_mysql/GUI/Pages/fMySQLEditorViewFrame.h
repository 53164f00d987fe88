#pragma once
// TfrmMySQLEditorViewFrame: the page of the MySQL view editor window: the view's query in
// " View Source" and its column names in a grid beside it ("Column Name", at most the schema's
// identifier length, upper case where the database's registration asks for it). The toolbar
// (docked by the window) adds a column after the current row (as the last one when the grid does
// not have the focus), deletes the current one without asking and moves it up or down. Every
// change is written into the view at once; the view builds the statements. The source pane has
// the source-page services of uSourceMemoLink without an edited object and without the drop
// menu. Main thread only.

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>

#include "fIBSEditorFrame.h"

class IKLR_Column;
class IKLR_View;
class QAction;
class QTableView;
class QToolBar;
class TSourceMemoLink;
class TSyntaxMemo;

// The view's columns: the row number and the name (an edit renames the column); the name
// column is painted in the odd- and even-row colours
class TMySQLViewColumnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetView(IKLR_View* view);
    void Reload();
    IKLR_Column* Column(int row) const;
    QColor OddColor, EvenColor;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    IKLR_View* m_view = nullptr;
};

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
    TMySQLViewColumnModel* ColumnModel;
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
