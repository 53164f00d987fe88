// The module's list of registered InterBase databases and its file "EM/ibdbs27.klr" below the
// per-user data folder (the older "ibdbs20.klr", whose entries name their server by host, is read
// once when the current file is missing and deleted by the first save).
//
// The list owns its entries, and also every entry removed during the run, so that tree nodes
// and sessions that still point to one stay valid until the list goes (the module's end).
//
// Passwords: the file's PASSWORD field is always written empty; the password goes to the secret
// store under "registereddatabase/ibdbs27/<server id>/<database file>/<alias>" (a save that
// changes alias or file moves it, a removed entry loses it). A scrambled password of an older
// file is read and moves to the store at the next save; where no keyring answers nothing is
// stored and the user is asked at connect.
//
// A file that cannot be read leaves the list empty and unreadable: SaveList then raises and
// never replaces that file. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uProjectFile.h"

class TDatabaseRegistration;
class TKLR_ServerRegistration;
class TRegisteredDatabaseFile;

class TDatabaseList {
public:
    // Reads the file from `folder` (empty: "EM" below KPaths::DataDir()). Raises for an entry
    // that cannot be read; a file that cannot be read at all only leaves the list unreadable.
    explicit TDatabaseList(const QString& folder = QString());
    ~TDatabaseList();
    TDatabaseList(const TDatabaseList&) = delete;
    TDatabaseList& operator=(const TDatabaseList&) = delete;

    int Count() const { return int(m_databases.size()); }
    TDatabaseRegistration* Get(int index) const;
    const std::vector<TDatabaseRegistration*>& Databases() const { return m_databases; }
    const std::vector<TDatabaseRegistration*>& Removed() const { return m_removed; }

    // Appends (taking it over); the list is not sorted again
    void AddRegisteredDatabase(TDatabaseRegistration* database);
    // Moves the entry to the removed list, where it stays valid until the list goes
    void RemoveRegisteredDatabase(TDatabaseRegistration* database);
    // Every entry whose host equals the server's host (any case) moves to the removed list
    // (nodes and sessions may still point to it); then the file is saved
    void RemoveServerDatabases(TKLR_ServerRegistration* server);
    // Writes the file; raises while the file is unreadable and when writing fails
    void SaveList();

    bool Unreadable() const;
    QString ReadError() const;
    QString FilePath() const;
    QString LegacyFilePath() const;

    // The secret-store key of an entry
    static QString SecretKey(const QString& serverID, const QString& dbFile, const QString& alias);

private:
    void Read();

    std::unique_ptr<TRegisteredDatabaseFile> m_file;
    std::vector<TDatabaseRegistration*> m_databases;
    std::vector<TDatabaseRegistration*> m_removed;
    TProjectSecrets m_secrets;
    QStringList m_removedSecrets;
};

// The module's list (made by the module's initialisation); nil before and after
TDatabaseList* DatabaseList();
void SetDatabaseList(TDatabaseList* list);
