// The InterBase page of the stored procedure editor window: one procedure (IKLR_IBStoredProcedure,
// a TIBSProcedure) edited in grid mode (input and output parameter grids above a source pane that
// holds the body) or in full-text mode (the whole CREATE PROCEDURE statement in the pane, its
// first line read-only). The mode is the setting "IBProcEditorUseGrids", written on each switch
// and when the page goes. Every edit is written into the procedure at once; in full-text mode
// the procedure's FullTextSource is set so that it builds its statement from the pane's text.
//
// Going from full-text to grid mode loses what was typed into the header; when the header
// differs from the one shown, the page asks first and stays in full-text mode on No.
//
// The source pane keeps the source-page behaviours of uIBSourcePage (caret line + 3). Main
// thread only.
#pragma once

#include <functional>
#include <vector>

#include "fIBSEditorFrame.h"

class IKLR_IBStoredProcedure;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QTableView;
class QToolBar;
class TIBProcParamModel;
class TIBSDomain;
class TIBSProcedure;
class TIBSourceMemoLink;
class TSyntaxMemo;

class TfrmIBEditorProcedureFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmIBEditorProcedureFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    void CommentSourceText() override;
    void InsertSQLBuilderText(const QString& text) override;
    // Ends a cell edit in both grids
    void BeforeSave() override;
    QToolBar* GetToolbar() override { return pnlToolbar; }
    QWidget* GetSourceMemo() override;
    // A new syntax checker of the attached procedure (the caller's reference)
    IKLR_SyntaxChecker* GetSyntaxChecker() override;

    TIBSProcedure* Procedure() const { return m_procedure; }
    TIBSourceMemoLink* SourceMemoLinkForTests() const { return m_link; }
    bool GetParamGridVisible() const;
    // Switches the mode as the action does (the header question included); answers the mode
    bool SetParamGridVisible(bool visible);
    // Parameter commands on a grid (output: the output grid)
    void NewParameter(bool output);
    void DeleteParameter(bool output);
    void MoveParameter(bool output, bool up);
    // A drop from the navigator's tree on a grid: the node's columns (its column list, its table's
    // or view's columns, or the one column or routine parameter) become parameters of that
    // grid's direction with their type, length, scale and character set; answers how many
    int DropParameters(bool output, const QMimeData* data);
    // The type list of the grids as it drops down
    std::vector<TIBSDomain*> ShownDomains() const;
    QStringList ParameterTypes() const;
    // The gutter's number of a 0-based memo line
    int GutterNumber(int line) const;
    // Inserts at the caret the variables chosen in the dialog; `choose` stands in for the
    // dialog in tests (given the parsed variables and the caret column, it answers the names)
    void InsertVariables();
    std::function<bool(const std::vector<const struct TDebugVariable*>&, int, QStringList&, bool&, bool&)> ChooseVariables;

    QWidget* pnlTop;
    QSplitter* splitTop;
    QTableView* grdInput;
    QTableView* grdOutput;
    TIBProcParamModel* InputModel;
    TIBProcParamModel* OutputModel;
    TSyntaxMemo* memProcedure;
    QToolBar* pnlToolbar;
    QMenu* pmEditor;
    QAction* aNewParameter;
    QAction* aDeleteParameter;
    QAction* aParameterUp;
    QAction* aParameterDown;
    QAction* aGridOnOff;
    QAction* aInsertVariables;

protected:
    void AfterCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();
    void RefreshGutter();
    QTableView* FocusedGrid() const;
    TIBProcParamModel* ModelOf(bool output) const;
    QTableView* GridOf(bool output) const;

    IKLR_IBStoredProcedure* m_attached = nullptr;
    TIBSProcedure* m_procedure = nullptr;
    TIBSourceMemoLink* m_link = nullptr;
    QString m_headerLine;    // line 0 in full-text mode
    QString m_loadedHeader;  // the header shown, to tell whether the user changed it
    bool m_loading = false;
    bool m_gridMode = true;
    bool m_guarding = false;
};
