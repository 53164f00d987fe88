/*
 * Stores, reads and removes secrets by key, either in memory or in the system keyring, and reports
 * each outcome as a TSecretAnswer. A keyring request goes from the store method through Run to the
 * single keyring thread, where RunHere starts a QtKeychain job and turns its asynchronous end into
 * a return value, while the asking thread blocks. Without KLR_HAVE_QTKEYCHAIN the same methods
 * answer NoKeyring at once. Callers get the process-wide store from SecretStore, which creates a
 * keyring store on first use unless SetSecretStore has put another in place.
 */
#include "KSecretStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <functional>

#ifdef KLR_HAVE_QTKEYCHAIN
#include <qt6keychain/keychain.h>
#endif

// ---- in memory ---------------------------------------------------------------------------------

namespace {
// The secret is filled in only for a successful read. Callers must look at Result, because an
// empty Secret can also be a stored empty string.
TSecretAnswer Answer(TSecretResult r, const QString& message = QString(), const QString& secret = QString()) {
    TSecretAnswer a;
    a.Result = r;
    a.Message = message;
    a.Secret = secret;
    return a;
}
const QString kNoKeyring = QStringLiteral("No keyring is available; the password was not stored.");
}  // namespace

// Availability is tested before the lookup, so an unavailable store answers NoKeyring even for a
// key it holds.
TSecretAnswer TMemorySecretStore::Read(const QString& key) {
    QMutexLocker lock(&m_mutex);
    if (!m_available) return Answer(TSecretResult::NoKeyring, kNoKeyring);
    auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd()) return Answer(TSecretResult::NotFound);
    return Answer(TSecretResult::Ok, QString(), *it);
}

TSecretAnswer TMemorySecretStore::Write(const QString& key, const QString& secret) {
    QMutexLocker lock(&m_mutex);
    if (!m_available) return Answer(TSecretResult::NoKeyring, kNoKeyring);
    m_secrets.insert(key, secret);
    return Answer(TSecretResult::Ok);
}

// Removing a key twice gives Ok and then NotFound.
TSecretAnswer TMemorySecretStore::Remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    if (!m_available) return Answer(TSecretResult::NoKeyring, kNoKeyring);
    return Answer(m_secrets.remove(key) ? TSecretResult::Ok : TSecretResult::NotFound);
}

// The secrets are kept while the store is unavailable: after false and then true, earlier entries
// can be read again.
void TMemorySecretStore::SetAvailable(bool available) {
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

// Counts the entries even while the store is unavailable.
int TMemorySecretStore::Count() const {
    QMutexLocker lock(&m_mutex);
    return int(m_secrets.size());
}

// ---- system keyring ----------------------------------------------------------------------------

TKeyringSecretStore::TKeyringSecretStore(const QString& service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs) {}

#ifdef KLR_HAVE_QTKEYCHAIN
namespace {

enum class Op { Read, Write, Remove };

// Runs one keyring job to its end or to the timeout. It spins a local event loop, so it must be
// called on the keyring thread, which Run sees to.
TSecretAnswer RunHere(const QString& service, int timeoutMs, Op op, const QString& key, const QString& secret) {
    QKeychain::Job* job = nullptr;
    switch (op) {
    case Op::Read: job = new QKeychain::ReadPasswordJob(service); break;
    case Op::Write: {
        auto* w = new QKeychain::WritePasswordJob(service);
        w->setTextData(secret);
        job = w;
        break;
    }
    case Op::Remove: job = new QKeychain::DeletePasswordJob(service); break;
    }
    // The job has to outlive its finished signal, since its error and text are read after the
    // loop; the unique_ptr below frees it then.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);  // never a plain file
    job->setKey(key);

    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&]() {
        finished = true;
        loop.quit();
    });
    // The loop is the timer's context object, so a timer still pending when this function returns
    // dies with the loop and never fires on it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(). The quit() would then come before exec() and have no
    // effect, and the loop would wait out the whole timeout, hence the test of the flag first.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // it may still answer later: let it free itself then
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return Answer(TSecretResult::NoKeyring,
                      QStringLiteral("The system keyring did not answer; the password was not stored."));
    }
    std::unique_ptr<QKeychain::Job> owned(job);
    switch (job->error()) {
    case QKeychain::NoError: {
        QString text;
        // The cast holds because Op::Read is the case that created a ReadPasswordJob; for the
        // other operations the text stays empty.
        if (op == Op::Read) text = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
        return Answer(TSecretResult::Ok, QString(), text);
    }
    case QKeychain::EntryNotFound: return Answer(TSecretResult::NotFound);
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:  // among others, no session bus to reach a keyring through
        return Answer(TSecretResult::NoKeyring,
                      QStringLiteral("No system keyring is available (%1); the password was not stored.")
                          .arg(job->errorString()));
    // What remains, such as access denied by the user, means that a keyring was reached but
    // declined, so it is kept apart from NoKeyring.
    default:
        return Answer(TSecretResult::Failed,
                      QStringLiteral("The system keyring refused: %1").arg(job->errorString()));
    }
}

// The keyring library answers through the event loop of the thread that asked. Its calls run on
// a thread of their own: a call on the application's thread would run a local event loop there,
// and with it whatever else was posted (a registration handed over by the loading thread, a
// timer, a deferred close) in the middle of the caller's work, which then finds the lists it was
// walking changed under it. One call at a time, so a call never runs inside another's loop.
class TKeyringThread {
public:
    static TKeyringThread* Instance() {
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        static TKeyringThread* instance = nullptr;
        if (!instance) {
            instance = new TKeyringThread;
            // ended with the application, before its objects go
            qAddPostRoutine([] {
                QMutexLocker lock(&mutex);
                delete instance;
                instance = nullptr;
            });
        }
        return instance;
    }

    // Waiting for m_callMutex is not part of a job's timeout: with 5000 ms each, the second of two
    // simultaneous callers can wait about 10000 ms.
    TSecretAnswer Call(const std::function<TSecretAnswer()>& call) {
        // A blocking queued call to the thread's own event loop would deadlock, so a call already
        // on the keyring thread runs directly.
        if (QThread::currentThread() == &m_thread) return call();
        QMutexLocker lock(&m_callMutex);
        TSecretAnswer answer;
        // m_context lives on the keyring thread, so the lambda runs there. Blocking until it is
        // done keeps the captured references to call and answer valid.
        QMetaObject::invokeMethod(m_context, [&] { answer = call(); }, Qt::BlockingQueuedConnection);
        return answer;
    }

private:
    TKeyringThread() {
        m_thread.setObjectName(QStringLiteral("keyring"));
        m_context = new QObject;
        // The move comes before any call is posted; calls queued before the thread's event loop is
        // up wait until it runs.
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    // The order matters: m_context may be deleted from here only once wait() has returned and its
    // thread can no longer deliver events to it.
    ~TKeyringThread() {
        m_thread.quit();
        m_thread.wait();
        delete m_context;  // its thread has ended
    }

    QMutex m_callMutex;
    QThread m_thread;
    QObject* m_context = nullptr;
};

TSecretAnswer Run(const QString& service, int timeoutMs, Op op, const QString& key, const QString& secret) {
    // Checked before Instance(), since the thread's cleanup is tied to the application object's
    // end.
    if (!QCoreApplication::instance())
        return Answer(TSecretResult::NoKeyring, QStringLiteral("The system keyring needs a running application."));
    return TKeyringThread::Instance()->Call([&] { return RunHere(service, timeoutMs, op, key, secret); });
}

}  // namespace

TSecretAnswer TKeyringSecretStore::Read(const QString& key) { return Run(m_service, m_timeoutMs, Op::Read, key, {}); }
TSecretAnswer TKeyringSecretStore::Write(const QString& key, const QString& secret) {
    return Run(m_service, m_timeoutMs, Op::Write, key, secret);
}
TSecretAnswer TKeyringSecretStore::Remove(const QString& key) {
    return Run(m_service, m_timeoutMs, Op::Remove, key, {});
}
#else
namespace {
// The same result as for a missing keyring, so callers need no separate handling for such a build.
TSecretAnswer NotBuilt() {
    return Answer(TSecretResult::NoKeyring,
                  QStringLiteral("This build has no system keyring support; the password was not stored."));
}
}  // namespace
TSecretAnswer TKeyringSecretStore::Read(const QString&) { return NotBuilt(); }
TSecretAnswer TKeyringSecretStore::Write(const QString&, const QString&) { return NotBuilt(); }
TSecretAnswer TKeyringSecretStore::Remove(const QString&) { return NotBuilt(); }
#endif

// ---- the program's store -----------------------------------------------------------------------

namespace {
// Guards the pointer g_store only, not the calls made on the store.
QMutex g_storeMutex;
std::shared_ptr<ISecretStore> g_store;
}  // namespace

// The returned shared_ptr keeps its store alive for the holder even after SetSecretStore has
// replaced it.
std::shared_ptr<ISecretStore> SecretStore() {
    QMutexLocker lock(&g_storeMutex);
    if (!g_store) g_store = std::make_shared<TKeyringSecretStore>();
    return g_store;
}

// Passing null drops the current store, and the next SecretStore() creates a new keyring store. If
// this held the last reference, the old store is destroyed while g_storeMutex is locked, so its
// destructor must not call SecretStore or SetSecretStore.
void SetSecretStore(std::shared_ptr<ISecretStore> store) {
    QMutexLocker lock(&g_storeMutex);
    g_store = std::move(store);
}
