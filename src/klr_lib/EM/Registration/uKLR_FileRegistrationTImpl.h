// The bodies of TKLR_FileServerRegistrationT (uKLR_FileRegistrationT.h); included only by the
// module unit that instantiates it, after the module's own class declarations.
#pragma once

#include "uKLR_FileRegistrationT.h"
#include "uKLR_RegistrationTImpl.h"

template <class M>
TKLR_FileServerRegistrationT<M>::~TKLR_FileServerRegistrationT() {
    // The registrations stay in the module's list; none may point here any more
    if (auto* list = M::TheList()) {
        for (Registration* d : list->Databases())
            if (d->GetServerRegistration() == this) {
                d->ServerID = this->ID;
                d->LegacyHost = this->Host;
                d->SetServerRegistration(nullptr);
            }
        for (Registration* d : list->Removed())
            if (d->GetServerRegistration() == this) d->SetServerRegistration(nullptr);
    }
}

template <class M>
void TKLR_FileServerRegistrationT<M>::GetRegisteredDatabases() {
    m_databases.clear();
    auto* list = M::TheList();
    if (!list) return;
    for (Registration* d : list->Databases()) {
        bool mine = false;
        TKLR_ServerRegistration* bound = d->GetServerRegistration();
        const QString id = bound ? bound->ID : d->ServerID;
        if (!id.isEmpty())
            mine = id.compare(this->ID, Qt::CaseInsensitive) == 0;
        else
            mine = !d->LegacyHost.isEmpty() && d->LegacyHost.compare(this->Host, Qt::CaseInsensitive) == 0;
        if (!mine) continue;
        m_databases.push_back(d);
        d->SetServerRegistration(this);
    }
}

template <class M>
const std::vector<typename M::Registration*>& TKLR_FileServerRegistrationT<M>::RegisteredDatabases() {
    if (!m_databasesBuilt) {
        GetRegisteredDatabases();
        m_databasesBuilt = true;
    }
    return m_databases;
}

template <class M>
const std::vector<TKLR_AvailableDatabaseConnection*>& TKLR_FileServerRegistrationT<M>::GetAvailableDatabases() {
    const auto& databases = RegisteredDatabases();
    m_available.assign(databases.begin(), databases.end());
    return m_available;
}

template <class M>
void TKLR_FileServerRegistrationT<M>::AddRegisteredDatabase(Registration* database) {
    if (!database || !m_databasesBuilt) return;
    if (std::find(m_databases.begin(), m_databases.end(), database) != m_databases.end()) return;
    m_databases.push_back(database);
    database->SetServerRegistration(this);
    this->AddDatabaseNode(int(m_databases.size()) - 1);
}

template <class M>
void TKLR_FileServerRegistrationT<M>::RemoveRegisteredDB(Registration* database) {
    if (!database) return;
    const auto it = std::find(m_databases.begin(), m_databases.end(), database);
    if (it != m_databases.end()) m_databases.erase(it);
    if (auto* list = M::TheList()) {
        list->RemoveRegisteredDatabase(database);
        list->SaveList();
    }
    this->RemoveFromTree(static_cast<TKLR_AvailableDatabaseConnection*>(database));
}

template <class M>
TKLR_AvailableDatabaseConnection* TKLR_FileServerRegistrationT<M>::CreateAvailableDatabase() {
    return new Registration(static_cast<typename M::Server*>(this));
}

template <class M>
void TKLR_FileServerRegistrationT<M>::BeforeUnregister() {
    TKLR_ServerRegistration::BeforeUnregister();
    if (auto* list = M::TheList()) list->RemoveServerDatabases(this);
    m_databases.clear();
}

template <class M>
typename M::Registration* TKLR_FileServerRegistrationT<M>::DatabaseAt(int index) {
    const auto& databases = RegisteredDatabases();
    return index >= 0 && index < int(databases.size()) ? databases[size_t(index)] : nullptr;
}
