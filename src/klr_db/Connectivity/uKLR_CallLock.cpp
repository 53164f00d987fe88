/*
 * A lock that one thread may take repeatedly, combined with a busy mark that makes calls from
 * other threads fail with EKLR_ConnectionBusy instead of waiting. m_state guards holder and depth;
 * the mark is kept apart from it, so it can be set while the lock is held. KLR_BusyScope sets and
 * clears the mark.
 */
#include "uKLR_CallLock.h"

#include <QtCore/QThread>

void KLR_CallLock::CheckOwner() {
    QThread* owner = m_owner.load();
    if (!owner || owner == QThread::currentThread()) return;
    QString text;
    {
        std::lock_guard<std::mutex> guard(m_textMutex);
        text = m_text;
    }
    throw EKLR_ConnectionBusy(text.isEmpty() ? QStringLiteral("The connection is busy.") : text);
}

// The caller must hold m_state. Taking it twice makes the depth 2, which needs two unlocks.
bool KLR_CallLock::TakeIfFree(std::thread::id me) {
    if (m_depth > 0 && m_holder != me) return false;
    m_holder = me;
    ++m_depth;
    return true;
}

void KLR_CallLock::lock() {
    const std::thread::id me = std::this_thread::get_id();
    {
        // Waits in short steps, so that a mark set while this thread waits is seen at once
        std::unique_lock<std::mutex> state(m_state);
        for (;;) {
            CheckOwner();
            if (TakeIfFree(me)) break;
            m_freed.wait_for(state, std::chrono::milliseconds(10));
        }
    }
    try {
        // The mark may have been set between the check in the loop and the taking.
        CheckOwner();
    } catch (...) {
        // Given back by hand, since a lock_guard whose lock() throws never unlocks.
        unlock();
        throw;
    }
}

bool KLR_CallLock::try_lock() {
    // A foreign mark throws here too; false only means that another thread holds the lock.
    CheckOwner();
    std::lock_guard<std::mutex> state(m_state);
    return TakeIfFree(std::this_thread::get_id());
}

void KLR_CallLock::unlock() {
    {
        std::lock_guard<std::mutex> state(m_state);
        if (--m_depth == 0) m_holder = std::thread::id();
    }
    m_freed.notify_one();
}

void KLR_CallLock::MarkBusy(QThread* owner, const QString& text) {
    {
        std::lock_guard<std::mutex> guard(m_textMutex);
        // Stored before the owner, so whoever sees the mark finds its text.
        m_text = text;
    }
    m_owner = owner;
}

void KLR_CallLock::ClearBusy() { m_owner = nullptr; }

KLR_BusyScope::KLR_BusyScope(KLR_CallLock* lock, const QString& text) : m_lock(lock) {
    // A null lock makes the scope do nothing.
    if (m_lock) m_lock->MarkBusy(QThread::currentThread(), text);
}

KLR_BusyScope::~KLR_BusyScope() {
    if (m_lock) m_lock->ClearBusy();
}
