// A server module's registered databases as they are kept: the module's file below the per-user
// data folder (TRegisteredDatabaseFile: "EM/<current file>", the legacy file read once while the
// current one is missing) and the passwords in the secret store under the module's prefix
// (TRegisteredDatabaseSecrets). The file's PASSWORD field is always written empty.
//
// Every module's list reads and saves through it, so that the rules are the same for all: a file
// that cannot be read (cut, damaged, or holding an entry the module could not write back as it
// is) leaves the store unreadable, and Save then raises and never replaces that file; the
// passwords go to the store only once the file holds the entries, and the copy of the previous
// file keeps an older scrambled password only while the store has not taken it. Main thread only.
#pragma once

#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uRegisteredDatabaseFile.h"
#include "uRegisteredDatabaseSecrets.h"

// What a module's record says of its file: the current and the legacy file's names and the
// prefix of the secret-store keys ("registereddatabase/mydbs27/")
struct TRegisteredDatabaseFiles {
    QString CurrentFile;
    QString LegacyFile;
    QString SecretPrefix;
};

class TRegisteredDatabaseStore {
public:
    // The file in `folder` (empty: DefaultFolder())
    TRegisteredDatabaseStore(const QString& folder, const TRegisteredDatabaseFiles& files);

    // "EM" below KPaths::DataDir() as it is now
    static QString DefaultFolder();
    // The name of the password field of an entry
    static const QString& PasswordField();

    // The entries of the file (see TRegisteredDatabaseFile::Load); never raises for the file
    std::vector<TRegisteredDatabaseEntry> Load() { return m_file.Load(); }
    // Load read the legacy file
    bool ReadLegacy() const { return m_file.ReadLegacy(); }
    bool CurrentExists() const { return m_file.CurrentExists(); }

    // An entry read that the module cannot write back as it is: the store is unreadable with
    // that message, as for a damaged file
    void SetEntryError(const QString& message) { m_entryError = message; }
    bool Unreadable() const { return m_file.Unreadable() || !m_entryError.isEmpty(); }
    QString ReadError() const { return m_file.Unreadable() ? m_file.Error() : m_entryError; }
    QString FilePath() const { return m_file.CurrentPath(); }
    QString LegacyFilePath() const { return m_file.LegacyPath(); }

    // The secret-store key of an entry: the prefix and the parts joined with "/"
    QString SecretKey(const QStringList& parts) const { return m_secrets.Key(parts); }
    // The entry's password: a scrambled one of an older file, else the store's under the key
    // made of `keyParts` (none without parts); `entryName` names the entry in a message
    TRegisteredDatabaseSecrets::TReadPassword ReadPassword(const TRegisteredDatabaseEntry& entry, const QStringList& keyParts,
                                                           const QString& entryName);
    // An entry left the list: its secret goes at the next Save
    void Forget(const QString& storedKey) { m_secrets.Forget(storedKey); }

    // Raises (EProjectFileError) while unreadable; writes the entries (their PASSWORD empty),
    // then the passwords to the store; raises when writing fails
    void Save(const std::vector<TRegisteredDatabaseEntry>& entries,
              const std::vector<TRegisteredDatabaseSecrets::TWrittenEntry>& secrets);

private:
    TRegisteredDatabaseFile m_file;
    TRegisteredDatabaseSecrets m_secrets;
    QString m_entryError;
};
