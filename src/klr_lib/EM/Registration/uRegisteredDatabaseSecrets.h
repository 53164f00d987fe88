// The passwords of a module's registered databases in the secret store, for the module's list
// of registered databases (its file keeps the PASSWORD field empty). Each entry has one key, the
// module's prefix followed by the entry's parts joined with "/"; a save stores every written
// entry's password under its key, moves a secret whose key changed (the entry was renamed) and
// removes the secrets of entries that are gone. A scrambled password of an older file is read and
// moves to the store at the next save. Where no keyring answers, nothing is stored: the entry's
// password stays unknown and the user is asked at connect. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uProjectFile.h"

class TRegisteredDatabaseSecrets {
public:
    explicit TRegisteredDatabaseSecrets(QString prefix) : m_prefix(std::move(prefix)) {}

    // The prefix followed by the parts joined with "/"
    QString Key(const QStringList& parts) const;

    struct TReadPassword {
        QString Password;
        QString StoredKey;     // the key read from; empty for a password of the file
        bool Unknown = false;  // no keyring answered: ask at connect
    };
    // The password of an entry as its file holds it: a scrambled value (the hexadecimal form of an
    // older file) is decoded, a damaged one cleared with the framework's message naming the entry;
    // an empty value is read from the store under `key` (nothing without a key)
    TReadPassword Read(const QString& fileValue, const QString& key, const QString& entryName);

    // An entry left the list: its secret goes at the next Save, unless a written entry has the key
    void Forget(const QString& storedKey);

    struct TWrittenEntry {
        QString Key;
        QString Password;
        QString* StoredKey;  // the entry's key as last read or written; updated here
    };
    // Run once the file holds the entries. True when the store took every non-empty password
    // (the caller then empties the passwords of the file's backup copy).
    bool Save(const std::vector<TWrittenEntry>& written);

    bool NoKeyring() const { return m_secrets.NoKeyring(); }

private:
    QString m_prefix;
    TProjectSecrets m_secrets;
    QStringList m_forgotten;
};
