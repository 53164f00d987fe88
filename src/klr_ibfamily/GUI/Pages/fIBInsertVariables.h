// "Insert Variables and Parameters": the modal dialog of the procedure source page that lists
// the routine's variables and parameters, lets the user tick the ones to insert (numbered in the
// order of ticking, or rearranged with the move buttons) and hands them back in that order with
// its two formatting choices. The sorting choice and both boxes are remembered between uses.
// The variables are not owned. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "fIBSForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;
class TIBInsertVariablesOrder;
struct TDebugVariable;

class TfrmIBInsertVariables : public TfrmIBSForm {
    Q_OBJECT
public:
    // `caretPosition`: the source pane's caret column, kept for the caller
    TfrmIBInsertVariables(const std::vector<const TDebugVariable*>& variables, int caretPosition, QWidget* parent = nullptr);
    ~TfrmIBInsertVariables() override;

    // The ticked variables in their order
    std::vector<const TDebugVariable*> GetSelectedVariables() const;
    int CaretPosition() const { return m_caretPosition; }
    TIBInsertVariablesOrder* Order() const { return m_order.get(); }
    // Ticks or unticks the row as a click on its box does
    void TickRow(int row, bool ticked);

    QComboBox* cbSorting;
    QTableWidget* grdInput;
    QToolButton* btnSelectAll;
    QToolButton* btnSelectNone;
    QToolButton* btnColUp;
    QToolButton* btnColDown;
    QToolButton* btnSort;
    QAction* aMoveUp;
    QAction* aMoveDown;
    QCheckBox* cbVariableNewLine;
    QCheckBox* cbPrefixWithColon;
    QPushButton* btnHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void FormCreate() override;

private:
    void Refill();
    void ShowNumbers();
    void Move(bool up);

    std::unique_ptr<TIBInsertVariablesOrder> m_order;
    int m_caretPosition;
    bool m_filling = false;
};

// The text inserted for the chosen names: joined by ", " (with a line break and `indent` blanks
// after each comma when `newLine`), each name after ":" when `colon`
QString IBInsertVariablesText(const QStringList& names, bool newLine, bool colon, int indent);
