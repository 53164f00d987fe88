// Server administration windows that show live information (connected users, processes, locks,
// monitoring tables). TfrmIBSManagementForm hosts a frame the server's module supplies through
// the GUI factory (category 300, identifier GetFrameID) and refreshes it periodically until the
// user pauses it or closes the window. Modules subclass the window for each kind of view and
// TfrmIBSManagementFrame for the frame's contents.
//
// Refreshing is timed on the main thread: TRefreshThread keeps its name but is a timer that
// checks every 100 ms and refreshes once more whole seconds than the interval have passed since
// the last refresh. In place of a lock, the frame has a busy guard (Busy()): while any guard
// lives, a refresh that falls due waits for the next check after the guard dropped, so a frame
// operation (killing a process) never waits for a refresh nor a refresh for it.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QSpinBox>

#include "fIBSConnectionForm.h"
#include "fIBSFrame.h"
#include "uKLR_Types.h"

class QCheckBox;
class QLabel;
class QTimer;
class QToolBar;
class QVBoxLayout;
class QWidget;
class IKLR_Schema;
class TKLR_Connection;

// The interval's spin edit; its value is remembered as "edRefresh.Value"
class TKLRSpinEdit : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    using QSpinBox::QSpinBox;
};

// What the window and its frame share in place of a lock: a count of live busy guards
class TManagementLock {
public:
    bool IsBusy() const { return m_depth > 0; }
    int Depth() const { return m_depth; }

private:
    friend class TManagementBusyGuard;
    int m_depth = 0;
};

// Scoped and nestable; moves, never copies
class TManagementBusyGuard {
public:
    explicit TManagementBusyGuard(std::shared_ptr<TManagementLock> lock);
    ~TManagementBusyGuard();
    TManagementBusyGuard(TManagementBusyGuard&& other) noexcept;
    TManagementBusyGuard(const TManagementBusyGuard&) = delete;
    TManagementBusyGuard& operator=(const TManagementBusyGuard&) = delete;
    TManagementBusyGuard& operator=(TManagementBusyGuard&&) = delete;

private:
    std::shared_ptr<TManagementLock> m_lock;
};

class TfrmIBSManagementFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmIBSManagementFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);

    // Reloads and shows the information; always called on the main thread. Abstract.
    virtual void Refresh();
    // Hook before the first refresh
    virtual void BeforeStart() {}
    // The frame's own toolbar, docked in the window's dock; nil in the base
    virtual QToolBar* GetToolbar() { return nullptr; }

    IKLR_Schema* GetSchema() const { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }
    TKLR_Connection* GetConnection() const { return m_connection; }
    void SetConnection(TKLR_Connection* connection) { m_connection = connection; }

    // The window's lock (the frame has one of its own until the window gives it one)
    void SetLock(std::shared_ptr<TManagementLock> lock);
    const std::shared_ptr<TManagementLock>& Lock() const { return m_lock; }
    // Holds off refreshes while the answer lives
    [[nodiscard]] TManagementBusyGuard Busy() { return TManagementBusyGuard(m_lock); }
    bool IsBusy() const { return m_lock->IsBusy(); }

private:
    IKLR_Schema* m_schema;
    TKLR_Connection* m_connection;
    std::shared_ptr<TManagementLock> m_lock;
};

// Milliseconds of a steady clock; tests put in their own
using TManagementClock = std::function<qint64()>;
qint64 KLR_TickCount();

// The refresh timer of a management window
class TRefreshThread : public QObject {
    Q_OBJECT
public:
    static constexpr int cCheckInterval = 100;  // ms between two checks

    TRefreshThread(TfrmIBSManagementFrame* frame, int interval, TManagementClock clock, QObject* parent = nullptr);

    // Fields
    QPointer<TfrmIBSManagementFrame> Frame;
    qint64 LastRefresh = 0;  // tick count of the last refresh (ms)
    int Interval = 30;       // seconds
    QString StoppedBy;       // the message of the exception that stopped refreshing

    void Start();
    void Suspend();
    void Resume();
    // Ends the checks for good
    void Terminate();
    bool Suspended() const { return m_suspended; }
    bool Terminated() const { return m_terminated; }
    bool Running() const;

    // One check, as the timer makes it: refreshes when more whole seconds than Interval passed
    // since LastRefresh and the frame is not busy. Answers whether it refreshed.
    bool Check();

signals:
    // Refreshing ended (told to stop, or an exception)
    void finished();

private:
    TManagementClock m_clock;
    QTimer* m_timer;
    bool m_suspended = false;
    bool m_terminated = false;
    bool m_inRefresh = false;
};

class TfrmIBSManagementForm : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    explicit TfrmIBSManagementForm(QWidget* parent = nullptr);
    ~TfrmIBSManagementForm() override;

    IKLR_Schema* GetSchema() const { return m_schema; }
    void SetSchema(IKLR_Schema* schema) { m_schema = schema; }

    // The connection type asked for when the window has no schema; the base answers undefined
    virtual TKLR_ConnectionType GetServerType() { return ctUndefined; }
    // Hook before the frame starts
    virtual void BeforeStart() {}
    // The frame's identifier in the GUI factory's category 300. Abstract.
    virtual int GetFrameID();

    QString OpenWindowText() override { return windowTitle(); }
    void PrintForm() override {}

    // Gets the frame and starts refreshing. A frame the module cannot supply raises the module's
    // error; an answer that is no management frame raises a clear error and is freed.
    void Start();

    TfrmIBSManagementFrame* Frame() const { return m_frame; }
    TRefreshThread* RefreshThread() const { return m_thread; }
    const std::shared_ptr<TManagementLock>& Lock() const { return m_lock; }
    // The clock of the refresh timer; set before Start
    void SetClock(TManagementClock clock) { m_clock = std::move(clock); }

    QWidget* dckMain;
    QToolBar* tbMain;
    QCheckBox* cbPaused;
    QLabel* lblRefresh;
    TKLRSpinEdit* edRefresh;
    QLabel* lblSeconds;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void PausedChanged(bool paused);
    void IntervalChanged(int value);
    void StopRefreshing();

    IKLR_Schema* m_schema = nullptr;
    TfrmIBSManagementFrame* m_frame = nullptr;
    TRefreshThread* m_thread = nullptr;
    std::shared_ptr<TManagementLock> m_lock;
    TManagementClock m_clock;
    QVBoxLayout* m_layout;
};
