// The debugger's small windows: the Evaluate/Modify dialog of a debugger window (not modal;
// evaluates against the debug procedure the window handed it last and can assign a variable),
// and the modal breakpoint and watch property dialogs, which edit one record in place and answer
// true after OK.
//
// The history edits keep their entries below the settings root, key "History", under the names
// "Debug.EvaluateModify.Expression", "Debug.EvaluateModify.NewValue",
// "Debug.BreakpointProperties.Condition" and "Debug.WatchProperties.Expression".
//
// Main thread only.
#pragma once

#include <functional>

#include <QtWidgets/QComboBox>

#include "fIBSForm.h"
#include "uDebugBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDebugProcedure;
class TfrmDebugSingleProcedureFrame;

// An editable combo whose entries are remembered under a name (newest first, at most 25)
class TDebugHistoryEdit : public QComboBox {
    Q_OBJECT
public:
    TDebugHistoryEdit(const QString& historyName, QWidget* parent);
    // Moves the text to the top of the history (an equal entry goes first) and keeps it shown
    void AddToHistory(const QString& text);
    QStringList History() const;
    QString HistoryName() const { return m_name; }

private:
    void Save() const;
    QString m_name;
};

class TfrmDebugEvaluate : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmDebugEvaluate(QWidget* owner);

    // Set by the window each time it hands the dialog out
    TDebugProcedure* DebugProcedure = nullptr;
    TfrmDebugSingleProcedureFrame* RoutineFrame = nullptr;
    std::function<void()> OnModified;

    void EvalButtonClick() { Evaluate(true); }
    void ModifyButtonClick();
    void btnAddWatchClick();
    void ExpressionEnter();
    void NewValueEnter();
    void HelpButtonClick();
    void CloseButtonClick() { close(); }

    TDebugHistoryEdit* edExpression = nullptr;
    QPlainTextEdit* ResultLine = nullptr;
    QLabel* lblNewValue = nullptr;
    TDebugHistoryEdit* edNewValue = nullptr;
    QPushButton* EvalButton = nullptr;
    QPushButton* ModifyButton = nullptr;
    QPushButton* btnAddWatch = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Evaluate(bool byUser);
    void SetNewValueEnabled(bool on);
};

class TfrmDebugBreakpointProperties : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmDebugBreakpointProperties(QWidget* owner = nullptr);
    // Runs the dialog on the record (the routine's name shown); true after OK, when it changed
    static bool Execute(TBreakPointInfo& breakpoint, const QString& routineName);

    QLineEdit* edProcedure = nullptr;
    QLineEdit* edLine = nullptr;
    QSpinBox* edPasscount = nullptr;
    TDebugHistoryEdit* edCondition = nullptr;
    QCheckBox* cbEnabled = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void FormCreate() override;
};

class TfrmDebugWatchProperties : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmDebugWatchProperties(QWidget* owner = nullptr);
    static bool Execute(TDebugWatch& watch);

    TDebugHistoryEdit* edExpression = nullptr;
    QCheckBox* cbEnabled = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void FormCreate() override;
};
