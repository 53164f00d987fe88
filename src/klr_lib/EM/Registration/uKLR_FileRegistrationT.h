// The registrations of a module whose registered databases are a file of entries (the InterBase
// family's, and the next file-based modules'): the list of registration objects the module's
// file is read into, and the server registration that binds the list's entries to itself. The
// module writes only its file's layout (reading and SaveList) and what its server does besides.
//
// The record (see uKLR_RegistrationT.h) names List, a class over TKLR_RegistrationObjectsT of its
// Registration; a Registration keeps `LegacyHost` (the host a legacy entry names its server by,
// used while it is bound to none) and `StoredSecretKey` (its password's key in the secret store).
// Bodies of TKLR_FileServerRegistrationT in uKLR_FileRegistrationTImpl.h, instantiated explicitly
// by the module. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "uKLR_RegistrationT.h"

// The list of a module's registration objects (or of the entries its file holds): it owns them,
// and also every one removed during the run, so that tree nodes and sessions that still point to
// one stay valid until the list goes (the module's end). The module reads its file into it
// (Append) and writes it in SaveList.
template <class R>
class TKLR_RegistrationObjectsT : public TKLR_RegistrationList {
public:
    using Registration = R;

    virtual ~TKLR_RegistrationObjectsT() {
        for (R* d : m_databases) delete d;
        for (R* d : m_removed) delete d;
    }

    int Count() const { return int(m_databases.size()); }
    R* Get(int index) const {
        CheckIndex(index, Count());
        return m_databases[size_t(index)];
    }
    const std::vector<R*>& Databases() const { return m_databases; }
    const std::vector<R*>& Removed() const { return m_removed; }

    // Appends (taking it over) unless listed already; the list is not sorted again
    void AddRegisteredDatabase(R* database) {
        if (database && std::find(m_databases.begin(), m_databases.end(), database) == m_databases.end())
            m_databases.push_back(database);
    }
    // Moves the entry to the removed list, where it stays valid until the list goes; its password
    // leaves the secret store
    void RemoveRegisteredDatabase(R* database) {
        const auto it = std::find(m_databases.begin(), m_databases.end(), database);
        if (it == m_databases.end()) return;
        m_databases.erase(it);
        m_removed.push_back(database);
        m_store.Forget(database->StoredSecretKey);
    }
    // Every registration of the server (bound to it, or naming its identifier) moves to the
    // removed list; then the file is saved. Another registration of the same host keeps its own.
    void RemoveServerDatabases(TKLR_ServerRegistration* server) {
        if (!server) return;
        const std::vector<R*> all = m_databases;
        for (R* d : all)
            if (d->GetServerRegistration() == server || (!server->ID.isEmpty() && d->GetServerID() == server->ID))
                RemoveRegisteredDatabase(d);
        SaveList();
    }
    // Writes the file; raises while the file is unreadable and when writing fails
    virtual void SaveList() = 0;

protected:
    using TKLR_RegistrationList::TKLR_RegistrationList;

    // The entries the module read, taken over, in their order
    void Append(std::vector<R*> read) { m_databases.insert(m_databases.end(), read.begin(), read.end()); }
    std::vector<R*>& Entries() { return m_databases; }

private:
    std::vector<R*> m_databases;
    std::vector<R*> m_removed;
};

// A registered server whose databases are the entries of the module's list that belong to it:
// bound to it on the first request, added and removed with the list and the tree, and unbound
// (keeping the server's identifier and host) when the registration goes.
template <class M>
class TKLR_FileServerRegistrationT : public TKLR_ServerRegistrationT<M> {
public:
    using Registration = typename M::Registration;

    ~TKLR_FileServerRegistrationT() override;

    // Built by GetRegisteredDatabases on the first call
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override;
    // A new registration of this server
    TKLR_AvailableDatabaseConnection* CreateAvailableDatabase() override;
    // The server's entries leave the module's list (which is saved)
    void BeforeUnregister() override;

    // The entries of the module's list that belong to this server (by identifier regardless of
    // case, else by the legacy host), each bound to this server
    void GetRegisteredDatabases();
    // Only once the list was built: adds and binds the entry and, when the Databases folder's
    // children are shown, a node for it (the folder sorted again)
    void AddRegisteredDatabase(Registration* database);
    // Out of this server's list and the module's list, the file saved, its nodes removed
    void RemoveRegisteredDB(Registration* database);
    void RemoveModuleDatabase(Registration* database) override { RemoveRegisteredDB(database); }
    const std::vector<Registration*>& RegisteredDatabases();

protected:
    Registration* DatabaseAt(int index) override;
    int DatabaseCount() override { return int(RegisteredDatabases().size()); }

    std::vector<Registration*> m_databases;

private:
    bool m_databasesBuilt = false;
    std::vector<TKLR_AvailableDatabaseConnection*> m_available;
};
