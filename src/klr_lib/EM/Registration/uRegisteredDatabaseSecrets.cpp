#include "uRegisteredDatabaseSecrets.h"

#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uServerProjectManager.h"

QString TRegisteredDatabaseSecrets::Key(const QStringList& parts) const { return m_prefix + parts.join(QLatin1Char('/')); }

TRegisteredDatabaseSecrets::TReadPassword TRegisteredDatabaseSecrets::Read(const QString& fileValue, const QString& key,
                                                                           const QString& entryName) {
    TReadPassword result;
    if (!fileValue.isEmpty()) {
        QByteArray bytes;
        bool ok = true;
        try {
            bytes = HexToString(fileValue);
        } catch (const Exception&) {
            ok = false;
        }
        if (ok)
            result.Password = TServerProjectManager::DoDecodePassword(bytes, false, entryName);
        else
            TServerProjectManager::ShowDecodeError(false, entryName);
        return result;
    }
    if (key.isEmpty()) return result;
    result.Password = m_secrets.Read(key);
    result.StoredKey = key;
    result.Unknown = result.Password.isEmpty() && m_secrets.NoKeyring();
    return result;
}

void TRegisteredDatabaseSecrets::Forget(const QString& storedKey) {
    if (!storedKey.isEmpty() && !m_forgotten.contains(storedKey)) m_forgotten << storedKey;
}

bool TRegisteredDatabaseSecrets::Save(const std::vector<TWrittenEntry>& written) {
    bool stored = true;
    QStringList keys;
    for (const TWrittenEntry& e : written) keys << e.Key;
    for (const TWrittenEntry& e : written) {
        // The entry's key changed: the secret moves
        if (e.StoredKey && !e.StoredKey->isEmpty() && *e.StoredKey != e.Key && !keys.contains(*e.StoredKey))
            Forget(*e.StoredKey);
        if (!m_secrets.Store(e.Key, e.Password))
            stored = false;
        else if (e.StoredKey)
            *e.StoredKey = e.Key;
    }
    for (const QString& key : std::as_const(m_forgotten))
        if (!keys.contains(key)) m_secrets.Remove(key);
    m_forgotten.clear();
    return stored;
}
