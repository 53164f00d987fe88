// The routine parameter values dialog ("Edit Stored Procedure Parameters"), for stored
// procedures and stored functions alike, and its frame with the two grids: "Parameter Values"
// (one row per input parameter: name, datatype, value, NULL, Default) and, under a splitter,
// "Parameter History" (the caller's earlier value sets, one column per parameter name). Picking
// a history row refills the values; OK (also Enter anywhere in the dialog) appends the entered
// set to the history. The rules live in TProcedureParamValues (uProcedureParamValues.h).
//
// How callers use it (the routine editors and the debugger window):
//     KModalDialog<TfrmEditProcedureParamValues> dlg(
//         TfrmEditProcedureParamValues::Create(owner, schema, procedure, &history));
//     if (Prompter().ExecDialog(*dlg) == mrOk) { dlg->GetParamValue(i) ...; dlg->GetArgumentList(); }
// The history (TParamValueHistory) belongs to the caller and may be nil (then no history is
// shown and nothing is stored). The dialog is not shown for a routine without input parameters.
//
// Main thread only.
#pragma once

#include <memory>

#include "fIBSForm.h"
#include "fIBSFrame.h"
#include "uProcedureParamValues.h"

class IKLR_Schema;
class IKLR_StoredFunction;
class IKLR_StoredProcedure;
class QLabel;
class QPushButton;
class QSplitter;
class QTableWidget;
class QWidget;

class TfrmEditProcedureParamValuesFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmEditProcedureParamValuesFrame(QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure,
                                      TParamValueHistory* history);
    TfrmEditProcedureParamValuesFrame(QWidget* owner, IKLR_Schema* schema, IKLR_StoredFunction* function,
                                      TParamValueHistory* history);

    TParamValue GetParamValue(int index) const { return m_values.GetParamValue(index); }
    QString GetArgumentList(const QLocale& locale = QLocale()) const { return m_values.GetArgumentList(locale); }
    // Rebuilds the history grid from the list (nil: the history panel is hidden)
    void FillHistory(TParamValueHistory* history);
    // Appends the entered set to the history given at creation (none: nothing)
    void StoreInHistory();

    // The grid handlers: one row shown from the values, a cell edited, a history row picked
    // (from 1; below 1 nothing happens), the current history row picked
    void grdParamsCellLoaded(int row);
    void grdParamsCellEdit(int row, int column);
    void grdParamCacheRowChanged(int row);
    void grdParamCacheSelectChanged();

    const TProcedureParamValues& Values() const { return m_values; }
    TProcedureParamValues& Values() { return m_values; }
    QTableWidget* grdParams = nullptr;
    QTableWidget* grdParamCache = nullptr;
    QWidget* pnlHistory = nullptr;
    QSplitter* splitter = nullptr;

private:
    void Build();
    TProcedureParamValues m_values;
    TParamValueHistory* m_history = nullptr;
    TParamHistoryTable m_historyTable;
    bool m_loading = false;
};

class TfrmEditProcedureParamValues : public TfrmIBSForm {
    Q_OBJECT
public:
    // Made through KLR_CreateForm; the caller shows it modally and frees it
    static TfrmEditProcedureParamValues* Create(QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure,
                                                TParamValueHistory* history);
    static TfrmEditProcedureParamValues* Create(QWidget* owner, IKLR_Schema* schema, IKLR_StoredFunction* function,
                                                TParamValueHistory* history);

    TParamValue GetParamValue(int index) const { return m_frame->GetParamValue(index); }
    QString GetArgumentList(const QLocale& locale = QLocale()) const { return m_frame->GetArgumentList(locale); }
    TfrmEditProcedureParamValuesFrame* Frame() const { return m_frame; }

    // OK: the entry goes to the history, the dialog closes with OK
    void btnOKClick();
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    explicit TfrmEditProcedureParamValues(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Finish(TfrmEditProcedureParamValuesFrame* frame);
    TfrmEditProcedureParamValuesFrame* m_frame = nullptr;
};
