#pragma once
// The page both MySQL routine editor windows embed: the characteristics ("SQL Security", "SQL
// Indication", "Deterministic?"), the " &Parameters" grid with its toolbar (New Parameter, Delete
// Parameter, Move Up, Move Down) and the source pane that holds the body. Every change is written
// into the attached routine at once; the routine builds the statement. The procedure page
// (TfrmMySQLEditorProcedureFrame) and the function page (TfrmMySQLEditorFunctionFrame) differ in
// the rows of the grid (the function's first row is its result: read-only name, never deleted or
// moved), the "Type" column (a drop-down of IN, OUT and INOUT in the procedure page, read-only
// text in the function page) and the source they show. The grid's common part is
// uRoutineParamGrid's. Main thread only.

#include <vector>

#include "fIBSEditorFrame.h"
#include "uRoutineParamGrid.h"

class IKLR_Column;
class IKLR_Routine;
class IKLR_StoredFunction;
class IKLR_StoredProcedure;
class KStringList;
class QAction;
class QCheckBox;
class QComboBox;
class QSplitter;
class QToolBar;
class TSourceMemoLink;
class TSyntaxMemo;

// The rows of a routine page's grid: the procedure's parameters, or the function's result
// followed by its input parameters
class TMySQLRoutineParamModel : public TRoutineParamModel {
    Q_OBJECT
public:
    enum Column { colNumber, colType, colName, colDatatype, colLength, colScale };
    TMySQLRoutineParamModel(bool function, QObject* parent) : TRoutineParamModel(parent), m_function(function) {}
    void SetRoutine(IKLR_Routine* routine);
    bool IsFunction() const { return m_function; }
    int Count() const override;
    IKLR_RoutineParameter* ParameterAt(int row) const override;
    // The rows that a command may take (0-based rows)
    bool CanDelete(int row) const;
    bool CanMoveUp(int row) const;
    bool CanMoveDown(int row) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool m_function;
    IKLR_StoredProcedure* m_procedure = nullptr;
    IKLR_StoredFunction* m_storedFunction = nullptr;
};

class TfrmMySQLEditorRoutineFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorRoutineFrame(QWidget* owner, IKLR_Schema* schema, bool function);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    void BeforeSave() override;
    void CommentSourceText() override;
    void InsertSQLBuilderText(const QString& text) override;
    QToolBar* GetToolbar() override { return nullptr; }
    QWidget* GetSourceMemo() override;
    IKLR_SyntaxChecker* GetSyntaxChecker() override { return nullptr; }

    IKLR_Routine* Routine() const { return m_routine; }
    TSourceMemoLink* SourceLink() const { return m_link; }
    void NewParameter();
    void DeleteParameter();
    void MoveParameter(bool up);
    // Columns dropped on the grid become IN parameters named by the input-parameter template;
    // answers how many
    int DropColumns(const std::vector<IKLR_Column*>& columns);
    // The same for what an object list brings: its columns and routine parameters, in their
    // order (other objects are passed over)
    int DropObjects(const std::vector<IKLR_BaseInterface*>& objects);
    // The datatype list of the grid's drop-down
    QStringList ParameterTypes() const;

    QComboBox* cbSQLSecurity;
    QComboBox* cbSQLIndication;
    QCheckBox* chkDeterministic;
    QWidget* pnlParameters;
    QSplitter* splitter;
    // The parameters' inner panel (heading, toolbar, grid) and the splitter that sets its width
    QSplitter* splParamsInner;
    QWidget* pnlParamsInner;
    TRoutineParamGrid* grdParameters;
    TMySQLRoutineParamModel* ParamModel;
    TSyntaxMemo* memSource;
    QAction* aNewParameter;
    QAction* aDeleteParameter;
    QAction* aParameterUp;
    QAction* aParameterDown;

protected:
    void AfterCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The routine's source as the page shows it, and the write of the pane's lines
    virtual QString RoutineSourceText() = 0;
    virtual void SetRoutineSource(const KStringList& lines) = 0;
    // What attaching a routine sets (the procedure page: a new one's SQL indication)
    virtual void Attached() {}

    IKLR_Routine* m_routine = nullptr;

private:
    void SetGUIEnabled(bool enabled);
    void StoreSource();

    TSourceMemoLink* m_link = nullptr;
    int m_nameLength = 64;
};
