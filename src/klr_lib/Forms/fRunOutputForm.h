// The base of the windows that run one backup or restore project and show what the run writes:
// an output memo (fixed-pitch, read-only), a busy bar in place of the animation while the run
// goes on, and a Cancel button the run may offer. The run starts when the window is shown or
// activated, after the user confirmed the start question, and happens at most once: the done flag
// is set after the first confirmed attempt, successful or not; any other answer asks again at the
// next activation. Closing is refused while the run goes on. The first activation of a window
// closes the windows of the same kind made before it that are not running (one window per run
// would otherwise pile up). Subclasses give the question and the run. Main thread only.
#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>

#include "fIBSForm.h"

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmRunOutputForm : public TfrmIBSForm {
    Q_OBJECT
public:
    ~TfrmRunOutputForm() override;

    bool Running() const { return m_running; }
    bool Done() const { return m_done; }

    // What an activation does: asks and runs, unless a run goes on or was done
    void DoActivate();
    // Closes the windows of this one's class made before it whose run is not going on
    void CloseEarlierRuns();
    // Asks the run to stop (runs that offer the button read CancelRequested)
    void Cancel() { m_cancel = true; }

    QPlainTextEdit* memOutput;
    QProgressBar* pbBusy;  // in place of the animation: moves while the run goes on
    QLabel* lblAnimation;
    QPushButton* btnCancel;

    // Room for the output lines: the work area sizes a new child window by its hint
    QSize sizeHint() const override { return {680, 440}; }

protected:
    explicit TfrmRunOutputForm(QWidget* owner);
    void closeEvent(QCloseEvent* e) override;

    // "Start running backup?" and the like, asked under "em.backuprestore.start"
    virtual QString StartQuestion() const = 0;
    // The run itself; BeginRun and EndRun bracket it
    virtual void Run() = 0;

    // The busy bar and the animation's text shown, Cancel enabled when offered, the memo
    // focused; from here closing is refused
    void BeginRun(const QString& animationText, bool cancellable);
    // The output scrolled to its end, the busy bar hidden, the done flag set
    void EndRun();
    void Append(const QString& line);
    // Processes pending events, so the window stays responsive during a long step
    void KeepResponsive();
    bool CancelRequested() const { return m_cancel; }

private:
    bool m_running = false;
    bool m_inActivate = false;
    bool m_done = false;
    bool m_cancel = false;
    bool m_replacedEarlier = false;
};
