// One project file of the per-user "EM" folder (backup and restore projects): reading the
// current file or the older one, and saving without ever losing what was there.
//
// Reading: the current file when it exists, else the older one; when neither exists the folder
// and an empty current file are created. A file that exists but cannot be read (or parsed)
// leaves the store unreadable: Save then refuses, so the file is never replaced by what little
// was read.
// Saving: the previous current file is copied to "<name>.bak" (replacing the older copy whole),
// then the new text replaces the current file atomically, so a failure at any step leaves the
// current file as it was. Once the passwords are in the secret store, the copy's password
// fields are emptied too.
#pragma once

#include <utility>

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

class TtvXMLFile;
class ISecretStore;
struct TSecretAnswer;

KLR_EXCEPTION_CLASS(EProjectFileError, Exception);

class TProjectFile {
public:
    TProjectFile(const QString& folder, const QString& currentName, const QString& legacyName);

    // Loads the document as described above; never raises for file problems
    void Load(TtvXMLFile& document);
    // Raises EProjectFileError while the store is unreadable, or when a step of saving fails
    void Save(const TtvXMLFile& document);
    // Empties the attributes of those names (regardless of case) in the ".bak" copy, when it is
    // in the current form (an older form could not be written back as it was). Called once the
    // passwords of the previous file are in the secret store. Answers false when the copy still
    // holds such a value.
    bool EmptyInBackup(const QStringList& names);

    bool Unreadable() const { return !m_error.isEmpty(); }
    // What went wrong while reading, for the user
    const QString& Error() const { return m_error; }
    // Marks the store unreadable (the document read but its content is not a project file)
    void SetUnreadable(const QString& error) { m_error = error; }

    const QString& Folder() const { return m_folder; }
    // The file the last Load read (the current or the older one); the current file when it read none
    QString LoadedPath() const { return m_loadedPath.isEmpty() ? CurrentPath() : m_loadedPath; }
    QString CurrentPath() const;
    QString LegacyPath() const;
    QString BackupPath() const;

private:
    QString m_folder;
    QString m_currentName;
    QString m_legacyName;
    QString m_error;
    QString m_loadedPath;
};

// The non-empty passwords a save could not put into the secret store, and why
struct TSecretsNotStored {
    QStringList Keys;        // their keys
    bool NoKeyring = false;  // no keyring answered; otherwise the keyring refused (Reason)
    QString Reason;          // the keyring's first refusal
    bool Any() const { return !Keys.isEmpty(); }
    // The part that concerns one key: nothing when its password was stored
    TSecretsNotStored For(const QString& key) const;
};

// What the user is told where a save left passwords out of the secret store, once per save:
// `saved` names what was saved ("The project \"Nightly\""). Empty when nothing was left out.
QString KLR_PasswordsNotStoredText(const QString& saved, const TSecretsNotStored& notStored);

// Passwords of projects in the secret store. After the store once answered that no keyring is
// there, it is not asked again (each question could wait for a time-out).
class TProjectSecrets {
public:
    // The store is looked up at every call (SecretStore()), so tests can install theirs
    TProjectSecrets() = default;

    QString Read(const QString& key);
    // Stores a non-empty password, removes the key for an empty one. A key the store could not
    // give at reading is left alone until a password is set for it (the empty password in
    // memory says nothing then). False when the store did not take a non-empty password.
    bool Store(const QString& key, const QString& password);
    void Remove(const QString& key);
    // True once the store answered that no keyring is there
    bool NoKeyring() const { return m_noKeyring; }
    // The passwords Store did not store since the last call, which starts the count anew
    TSecretsNotStored TakeNotStored() { return std::exchange(m_notStored, {}); }

private:
    void NotStored(const QString& key, const TSecretAnswer* answer);

    bool m_noKeyring = false;
    TSecretsNotStored m_notStored;
    QSet<QString> m_unread;
};
