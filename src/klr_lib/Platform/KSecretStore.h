// Stored passwords: an interface over the system keyring. Where no keyring answers (a console
// over ssh, CI) nothing is stored and the caller is told so; it then asks the user or takes the
// password from the command line. No password ever goes to a file.
#pragma once

#include <memory>

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QString>

enum class TSecretResult {
    Ok,
    NotFound,   // the keyring answered and holds nothing under the key
    NoKeyring,  // no keyring answered: nothing was read, stored or removed
    Failed      // the keyring answered with an error (access refused, ...)
};

struct TSecretAnswer {
    TSecretResult Result = TSecretResult::Failed;
    QString Secret;   // for a successful read
    QString Message;  // what went wrong, for the user
    bool Ok() const { return Result == TSecretResult::Ok; }
};

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual QString Name() const = 0;
    virtual TSecretAnswer Read(const QString& key) = 0;
    virtual TSecretAnswer Write(const QString& key, const QString& secret) = 0;
    // Removing a key that holds nothing answers NotFound, or Ok where the keyring cannot tell;
    // either way nothing is stored under the key afterwards
    virtual TSecretAnswer Remove(const QString& key) = 0;
};

// Secrets in memory, for tests; one made unavailable answers NoKeyring to everything
class TMemorySecretStore : public ISecretStore {
public:
    explicit TMemorySecretStore(bool available = true) : m_available(available) {}
    QString Name() const override { return QStringLiteral("memory"); }
    TSecretAnswer Read(const QString& key) override;
    TSecretAnswer Write(const QString& key, const QString& secret) override;
    TSecretAnswer Remove(const QString& key) override;
    void SetAvailable(bool available);
    int Count() const;

private:
    mutable QMutex m_mutex;
    bool m_available;
    QHash<QString, QString> m_secrets;
};

// The system keyring. Every call waits for the keyring's answer up to the timeout (no answer is
// NoKeyring). The keyring library answers through an event loop: every call, from any thread,
// runs on one thread of its own, one call at a time, and the caller waits for it without
// running its own events, so nothing else of the program runs in the middle of the caller's
// work. The keyring library's plain-file fallback stays off.
class TKeyringSecretStore : public ISecretStore {
public:
    explicit TKeyringSecretStore(const QString& service = QStringLiteral("keldara"), int timeoutMs = 15000);
    QString Name() const override { return QStringLiteral("system keyring"); }
    TSecretAnswer Read(const QString& key) override;
    TSecretAnswer Write(const QString& key, const QString& secret) override;
    TSecretAnswer Remove(const QString& key) override;

private:
    QString m_service;
    int m_timeoutMs;
};

// The program's secret store: the system keyring unless one was installed
std::shared_ptr<ISecretStore> SecretStore();
// Installs a store (tests install a TMemorySecretStore); nullptr goes back to the keyring
void SetSecretStore(std::shared_ptr<ISecretStore> store);
