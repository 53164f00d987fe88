// The procedure page of the InterBase family's stored procedure editor window: one procedure
// (the module's procedure, reached through its TIBFProcedureAccess) edited in grid mode (input
// and output parameter grids above a source pane that holds the body) or in full-text mode (the
// whole CREATE PROCEDURE statement in the pane, its first line read-only). The mode is the
// module's setting (TIBFProcedurePageValues), written on each switch and when the page goes. The
// input grid has a "Default" column where the module's values ask for one. Every edit is written into the procedure at once; in full-text mode
// the procedure's FullTextSource is set so that it builds its statement from the pane's text.
//
// Going from full-text to grid mode loses what was typed into the header; when the header
// differs from the one shown, the page asks first and stays in full-text mode on No.
//
// The source pane keeps the source-page behaviours of uSourceMemoLink (caret line + 3). Main
// thread only.
#pragma once

#include <functional>
#include <vector>

#include "fIBSEditorFrame.h"
#include "uIBFProcedureAccess.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QTableView;
class QToolBar;
class TIBFProcParamModel;
class TRoutineParamGrid;
class TSourceMemoLink;
class TfrmIBInsertVariables;
struct TDebugVariable;
class TSyntaxMemo;

// What differs between the modules' procedure pages
struct TIBFProcedurePageValues {
    // The setting that keeps the grid switch
    QString UseGridsSetting;
    // Whether the input grid has the "Default" column (shown where the schema takes defaults)
    bool DefaultColumn = false;
};

class TfrmIBFEditorProcedureFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBFEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema, const TIBFProcedureAccess& access,
                                TIBFProcedurePageValues values);
    ~TfrmIBFEditorProcedureFrame() override;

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

    IKLR_BaseInterface* AttachedProcedure() const { return m_procedure; }
    TSourceMemoLink* SourceMemoLinkForTests() const { return m_link; }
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
    std::vector<TIBFDomainRow> ShownDomainRows() const;
    QStringList ParameterTypes() const;
    // The gutter's number of a 0-based memo line
    int GutterNumber(int line) const;
    // Inserts at the caret the variables chosen in the dialog; `choose` stands in for the
    // dialog in tests (given the parsed variables and the caret column, it answers the names)
    void InsertVariables();
    std::function<bool(const std::vector<const TDebugVariable*>&, int, QStringList&, bool&, bool&)> ChooseVariables;
    // The default-value list of the input grid's "Default" column
    QStringList ParameterDefaults() const;
    // Whether the "Default" column shows
    bool DefaultColumnShown() const;

    QWidget* pnlTop;
    QSplitter* splitTop;
    TRoutineParamGrid* grdInput;
    TRoutineParamGrid* grdOutput;
    TIBFProcParamModel* InputModel;
    TIBFProcParamModel* OutputModel;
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
    // The module's insert-variables dialog
    virtual TfrmIBInsertVariables* NewInsertVariables(const std::vector<const TDebugVariable*>& variables, int caret) = 0;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();
    void RefreshGutter();
    QTableView* FocusedGrid() const;
    TIBFProcParamModel* ModelOf(bool output) const;
    QTableView* GridOf(bool output) const;

    const TIBFProcedureAccess& m_access;
    TIBFProcedurePageValues m_values;
    IKLR_BaseInterface* m_procedure = nullptr;
    TSourceMemoLink* m_link = nullptr;
    QString m_headerLine;    // line 0 in full-text mode
    QString m_loadedHeader;  // the header shown, to tell whether the user changed it
    bool m_loading = false;
    bool m_gridMode = true;
    bool m_guarding = false;
};
