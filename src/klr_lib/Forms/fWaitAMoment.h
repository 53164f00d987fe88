// The wait window: a stay-on-top tool window with an animation, a text and an optional progress
// bar, shown during long work on the main thread. At most one exists. While it shows, input to
// the rest of the program is blocked, so the events it pumps do not reach other windows. The
// switches "debug" and "nowaitdialog" keep it from ever showing.
//
// Work that can stop between two steps offers a Cancel button (EnableCancel) and asks
// CancelRequested between its steps; the flag lives until the window is hidden.
#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QTimer;

// The animation at the left: plays a resource clip, or a drawn busy wheel without one. Reset
// only closes the clip.
class TFixedAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TFixedAnimate(QWidget* parent = nullptr);
    // Opens the named clip from the resources; false (the busy wheel is drawn) when missing
    bool Open(const QString& name);
    void Play();
    void Reset();
    bool HasClip() const { return m_movie != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QMovie* m_movie = nullptr;
    QTimer* m_timer;
    int m_step = 0;
};

class TfrmWaitAMoment : public QWidget {
    Q_OBJECT
public:
    static void ShowForm();
    static void ShowForm(const QString& caption, const QString& text);
    static void ShowForm(const QString& caption, const QString& text, bool showProgress, int maximum);
    static void ProgressTick();
    static void SetText(const QString& text);
    static void HideForm();
    // Shows the Cancel button of the window shown (nothing without one)
    static void EnableCancel();
    // Processes pending events, then answers whether the user pressed Cancel
    static bool CancelRequested();
    // What the Cancel button does
    static void RequestCancel();
    // The window shown, or nullptr
    static TfrmWaitAMoment* Instance();

    TFixedAnimate* aniBusy;
    QLabel* lblText;
    QProgressBar* pbProgress;
    QPushButton* btnCancel;

private:
    TfrmWaitAMoment();
    static void Pump();
    bool m_cancelled = false;
};
