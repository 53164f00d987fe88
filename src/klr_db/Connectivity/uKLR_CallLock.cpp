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

void KLR_CallLock::lock() {
    // Waits in short steps, so that a mark set while this thread waits is seen at once
    for (;;) {
        CheckOwner();
        if (m_mutex.try_lock_for(std::chrono::milliseconds(10))) break;
    }
    try {
        CheckOwner();
    } catch (...) {
        m_mutex.unlock();
        throw;
    }
}

bool KLR_CallLock::try_lock() {
    CheckOwner();
    return m_mutex.try_lock();
}

void KLR_CallLock::MarkBusy(QThread* owner, const QString& text) {
    {
        std::lock_guard<std::mutex> guard(m_textMutex);
        m_text = text;
    }
    m_owner = owner;
}

void KLR_CallLock::ClearBusy() { m_owner = nullptr; }

KLR_BusyScope::KLR_BusyScope(KLR_CallLock* lock, const QString& text) : m_lock(lock) {
    if (m_lock) m_lock->MarkBusy(QThread::currentThread(), text);
}

KLR_BusyScope::~KLR_BusyScope() {
    if (m_lock) m_lock->ClearBusy();
}
