// One call at a time on a client library's connection handle, and the busy mark of a long
// statement. libfbclient and MariaDB Connector/C let a connection be used from any thread, one
// thread at a time: the libraries take this lock around every call on the handle. While a
// statement runs on a thread of its own over a connection that others share (the SQL editor's
// statement thread), that thread marks the lock busy; a call from any other thread is then refused
// at once with the mark's text (EKLR_ConnectionBusy) instead of waiting for the handle, so no
// window hangs behind a long statement and no two threads are ever inside one client call.
//
// Threads: any. The mark is set and cleared by the thread that runs the long statement; a cancel
// (which the libraries send without this lock) may come from any thread meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QtCore/QString>

#include "uKLR_Exceptions.h"

class QThread;

// A call refused because the connection is busy with another thread's statement
KLR_EXCEPTION_CLASS(EKLR_ConnectionBusy, Exception);

class KLR_CallLock {
public:
    KLR_CallLock() = default;
    KLR_CallLock(const KLR_CallLock&) = delete;
    KLR_CallLock& operator=(const KLR_CallLock&) = delete;

    // BasicLockable: raises EKLR_ConnectionBusy when another thread marked the lock busy,
    // else waits for the handle
    void lock();
    bool try_lock();
    void unlock();

    // From now on only `owner` may call (the thread that is about to run the statement)
    void MarkBusy(QThread* owner, const QString& text);
    void ClearBusy();
    bool Busy() const { return m_owner.load() != nullptr; }

private:
    void CheckOwner();
    // With m_state held: takes the handle when it is free or this thread's already
    bool TakeIfFree(std::thread::id me);

    // The handle's holder and how often it took it (recursive), guarded by m_state. No timed
    // mutex: the thread sanitizer does not see a timed mutex's locks.
    std::mutex m_state;
    std::condition_variable m_freed;
    std::thread::id m_holder;
    int m_depth = 0;
    std::atomic<QThread*> m_owner{nullptr};
    std::mutex m_textMutex;
    QString m_text;
};

// Marks a lock busy for the current thread while it lives (no lock: nothing happens)
class KLR_BusyScope {
public:
    KLR_BusyScope(KLR_CallLock* lock, const QString& text);
    ~KLR_BusyScope();
    KLR_BusyScope(const KLR_BusyScope&) = delete;
    KLR_BusyScope& operator=(const KLR_BusyScope&) = delete;

private:
    KLR_CallLock* m_lock;
};
