// The registrations of a module whose servers list their own databases (MySQL, MS SQL Server):
// the databases come from the server, and the module's file keeps only what the user set for
// each of them, one entry per database: the server's identifier, the database's name, the login
// and the registration options. The file's PASSWORD is written empty; the password is kept in
// the secret store under the record's prefix + server identifier + "/" + database name. Entries of
// the legacy file name their server by host ("HOST"): the first save gives them the identifier of
// the module's first server of that host and drops those left without one.
//
// An entry without its server or database could not be written back as it is: the file is then
// left unreadable (TRegisteredDatabaseStore) and no save replaces it.
//
// The module's list derives from TKLR_ListedDatabasesT over its database class D (which has
// DatabaseName, UserName, Password, GetServerID, GetHost and its registration options), gives
// its matching rule and its further attributes, and calls Read from its constructor. Main
// thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_FileRegistrationT.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"

// One entry of the file
struct TKLR_RegOptions {
    QString Host;  // a legacy entry's host, or that of a database whose server has no identifier
    QString ServerID;
    QString HostAlias;  // the server's alias, where the module's file keeps it
    QString Database;
    QString User;
    QString Password;  // in memory only
    KStringList Options;
    QString StoredSecretKey;  // the key the password was last read from or written to
    bool PasswordUnknown = false;  // no keyring answered: asked at connect
};

template <class D>
class TKLR_ListedDatabasesT : public TKLR_RegistrationObjectsT<TKLR_RegOptions> {
public:
    // The entry of a database: the first that Matches, else one appended from the database
    // (not saved). Never nil.
    TKLR_RegOptions* GetRegOptions(D* database) {
        for (TKLR_RegOptions* e : Databases())
            if (Matches(*e, database)) return e;
        auto e = std::make_unique<TKLR_RegOptions>();
        e->Host = database->GetHost();
        e->ServerID = database->GetServerID();
        e->Database = database->DatabaseName;
        e->User = database->UserName;
        e->Password = database->Password;
        e->Options = database->RegistrationOptions();
        TakeServer(*e, database);
        AddRegisteredDatabase(e.get());
        return e.release();
    }
    // The entry's options into the database
    void GetRegistrationOptions(D* database) { database->RegistrationOptions() = GetRegOptions(database)->Options; }
    // The database's user, password and options into its entry; does not save
    void SetRegistrationOptions(D* database) {
        TKLR_RegOptions* e = GetRegOptions(database);
        e->User = database->UserName;
        e->Password = database->Password;
        e->PasswordUnknown = false;
        e->Options = database->RegistrationOptions();
        TakeServer(*e, database);
    }
    // Removes the database's entries and saves
    void RemoveDatabase(D* database) {
        const std::vector<TKLR_RegOptions*> all = Databases();
        for (TKLR_RegOptions* e : all)
            if (Matches(*e, database)) RemoveRegisteredDatabase(e);
        SaveList();
    }
    // Legacy entries get the identifier of the module's first server of their host (any case);
    // entries still without one are not written. Raises while the file is unreadable and when
    // writing fails.
    void SaveList() override {
        TServerProjectManager* manager = ServerProjectManager();
        std::vector<TRegisteredDatabaseEntry> entries;
        std::vector<TRegisteredDatabaseSecrets::TWrittenEntry> secrets;
        for (TKLR_RegOptions* e : Databases()) {
            if (e->ServerID.isEmpty() && manager)
                if (TKLR_ServerRegistration* s = manager->ServerByHostAndType(m_values.ConnectionType, e->Host)) e->ServerID = s->ID;
            if (e->ServerID.isEmpty()) continue;
            TRegisteredDatabaseEntry f;
            f.Set(QStringLiteral("SERVER"), e->ServerID);
            f.Set(QStringLiteral("DATABASE"), e->Database);
            f.Set(QStringLiteral("USER"), e->User);
            f.Set(TRegisteredDatabaseStore::PasswordField(), QString());
            WriteAttributes(*e, f);
            f.Options = e->Options;
            entries.push_back(std::move(f));
            // A password nobody could tell (no keyring) is not written over
            if (!e->PasswordUnknown) secrets.push_back({EntryKey(e->ServerID, e->Database), e->Password, &e->StoredSecretKey});
        }
        m_store.Save(entries, secrets);
    }

    QString EntryKey(const QString& serverID, const QString& database) const { return m_store.SecretKey({serverID, database}); }

protected:
    TKLR_ListedDatabasesT(const QString& folder, const TKLR_RegistrationValues& values)
        : TKLR_RegistrationObjectsT<TKLR_RegOptions>(folder, values), m_values(values) {}

    // Reads the file's entries (the module's constructor calls it)
    void Read() {
        const std::vector<TRegisteredDatabaseEntry> entries = m_store.Load();
        const bool legacy = m_store.ReadLegacy();
        const QString serverField = legacy ? QStringLiteral("HOST") : QStringLiteral("SERVER");
        const QString path = legacy ? m_store.LegacyFilePath() : m_store.FilePath();
        std::vector<std::unique_ptr<TKLR_RegOptions>> read;
        for (size_t i = 0; i < entries.size(); ++i) {
            const TRegisteredDatabaseEntry& entry = entries[i];
            for (const QString& field : {serverField, QStringLiteral("DATABASE")})
                if (!entry.Has(field)) {
                    m_store.SetEntryError(QStringLiteral("The entry %1 of the file \"%2\" has no %3 attribute; the file is left unchanged.")
                                              .arg(i + 1)
                                              .arg(path, field));
                    return;
                }
            auto e = std::make_unique<TKLR_RegOptions>();
            if (legacy)
                e->Host = entry.Value(serverField);
            else
                e->ServerID = entry.Value(serverField);
            e->Database = entry.Value(QStringLiteral("DATABASE"));
            e->User = entry.Value(QStringLiteral("USER"));
            ReadAttributes(entry, *e);
            const QStringList key = e->ServerID.isEmpty() ? QStringList() : QStringList{e->ServerID, e->Database};
            const auto password = m_store.ReadPassword(entry, key, e->Database);
            e->Password = password.Password;
            e->StoredSecretKey = password.StoredKey;
            e->PasswordUnknown = password.Unknown;
            e->Options = entry.Options;
            read.push_back(std::move(e));
        }
        std::vector<TKLR_RegOptions*> taken;
        for (auto& e : read) taken.push_back(e.release());
        Append(std::move(taken));
    }

    // Whether the entry is the database's
    virtual bool Matches(const TKLR_RegOptions& entry, D* database) const = 0;
    // The module's attributes besides SERVER, DATABASE, USER and PASSWORD
    virtual void ReadAttributes(const TRegisteredDatabaseEntry& entry, TKLR_RegOptions& e) {}
    virtual void WriteAttributes(const TKLR_RegOptions& e, TRegisteredDatabaseEntry& entry) {}
    // What the entry takes from the database's server as it is made or stored
    virtual void TakeServer(TKLR_RegOptions& e, D* database) {}

private:
    const TKLR_RegistrationValues& m_values;
};
