// The bodies of the listing server's template (uKLR_ListingServerT.h); included only by the module
// unit that instantiates it, after the module's own class declarations.
#pragma once

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include "uKLR_InterfaceList.h"
#include "uKLR_ListingServerT.h"
#include "uKLR_RegistrationTImpl.h"

template <class M>
TKLR_ListingServerRegistrationT<M>::~TKLR_ListingServerRegistrationT() {
    m_databases.reset();
    m_oldObjects.clear();
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::OnServerConnection(const std::function<void()>& run) {
    ConnectToServer();
    try {
        run();
    } catch (...) {
        DisconnectFromServer();
        throw;
    }
    DisconnectFromServer();
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::ReadDatabases() {
    m_databases = std::make_unique<TDatabases>();
    try {
        for (const QString& name : ServerDatabaseNames()) m_databases->push_back(NewListedDatabase(name));
        AddUnlistedDatabases();
    } catch (...) {
        // Nothing read: the next request asks the server again
        if (m_databases->empty()) m_databases.reset();
        throw;
    }
}

template <class M>
const std::vector<TKLR_AvailableDatabaseConnection*>& TKLR_ListingServerRegistrationT<M>::GetAvailableDatabases() {
    if (!m_databases) ReadDatabases();
    m_available.clear();
    for (const auto& d : *m_databases) m_available.push_back(d.get());
    return m_available;
}

template <class M>
QStringList TKLR_ListingServerRegistrationT<M>::GetDatabaseNames() {
    QStringList names;
    for (TKLR_AvailableDatabaseConnection* d : GetAvailableDatabases()) names << d->GetName();
    return names;
}

template <class M>
typename M::Registration* TKLR_ListingServerRegistrationT<M>::DatabaseByName(const QString& name) {
    GetAvailableDatabases();
    for (const auto& d : *m_databases)
        if (d->GetName().compare(name, Qt::CaseInsensitive) == 0) return d.get();
    return nullptr;
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::RefreshDatabases() {
    m_loginDeclined = false;
    void* folder = this->DatabasesNode();
    if (!m_databases) {
        ReadDatabases();
        if (folder && this->Tree) this->Tree->ReinitChildren(folder);
        return;
    }
    const QStringList names = ServerDatabaseNames();
    // Those the server no longer has go, unless connected or kept by the module
    std::vector<Registration*> gone;
    for (const auto& d : *m_databases)
        if (!names.contains(d->GetName()) && !KeptUnlisted(d.get()) && !d->IsConnected()) gone.push_back(d.get());
    for (Registration* d : gone) {
        const auto it = std::find_if(m_databases->begin(), m_databases->end(), [d](const auto& p) { return p.get() == d; });
        m_oldObjects.emplace_back(it->release());
        m_databases->erase(it);
        this->RemoveFromTree(static_cast<TKLR_AvailableDatabaseConnection*>(d));
    }
    // Those made since come in, each with its node where the folder shows its children
    for (const QString& name : names)
        if (std::none_of(m_databases->begin(), m_databases->end(), [&](const auto& d) { return d->GetName() == name; }))
            AddDatabase(NewListedDatabase(name).release());
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::AddDatabase(Registration* database) {
    if (!database) return;
    if (m_databases && std::any_of(m_databases->begin(), m_databases->end(), [database](const auto& d) { return d.get() == database; }))
        return;
    std::unique_ptr<Registration> owned(database);
    if (!m_databases) {
        // The list is not built: the database reaches it when it is
        AddToOldObjects(owned.release());
        return;
    }
    database->SetServerRegistration(this);
    m_databases->push_back(std::move(owned));
    this->AddDatabaseNode(int(m_databases->size()) - 1);
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::RemoveDatabase(TKLR_AvailableDatabaseConnection* database) {
    auto* d = dynamic_cast<Registration*>(database);
    if (!d) throw Exception(QStringLiteral("RemoveDatabase expects a %1 database.").arg(ModuleName()));
    if (m_databases) {
        const auto it = std::find_if(m_databases->begin(), m_databases->end(), [d](const auto& p) { return p.get() == d; });
        if (it != m_databases->end()) {
            m_oldObjects.emplace_back(it->release());
            m_databases->erase(it);
        }
    }
    this->RemoveFromTree(static_cast<TKLR_AvailableDatabaseConnection*>(d));
    if (auto* list = M::TheList()) list->RemoveDatabase(d);
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::AddToOldObjects(TObject* object) {
    if (object) m_oldObjects.emplace_back(object);
}

template <class M>
typename M::Registration* TKLR_ListingServerRegistrationT<M>::DatabaseAt(int index) {
    return m_databases && index >= 0 && index < int(m_databases->size()) ? (*m_databases)[size_t(index)].get() : nullptr;
}

template <class M>
int TKLR_ListingServerRegistrationT<M>::DatabaseCount() {
    if (!m_databases && this->LoginNeeded()) return m_loginDeclined ? 0 : 1;
    return int(GetAvailableDatabases().size());
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::InitDatabaseFolderChild(void* node, int index, TEMNode& data) {
    if (!m_databases) {
        // The folder opened on a count that waited for the login: the login is asked now, as the
        // user opens it, and the folder is made again with the list
        void* folder = this->Tree->GetParent(node);
        try {
            GetAvailableDatabases();
        } catch (const EKLR_LoginCancelled&) {
            m_loginDeclined = true;
        }
        QTimer::singleShot(0, qApp, [this, folder, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired() && this->Tree) this->Tree->ReinitChildren(folder);
        });
        if (!m_databases) return;
    }
    this->InitDatabaseNode(index, data);
}

template <class M>
void TKLR_ListingServerRegistrationT<M>::ReloadServerUsers() {
    TKLR_InterfaceList* list = this->ServerUsersList();
    if (!list) return;
    // Read first: a server that does not answer leaves the list as it was
    TKLR_InterfaceList fresh(otServerUser);
    try {
        this->DoGetServerUsers(&fresh);
    } catch (...) {
        for (int i = 0; i < fresh.Count(); ++i) FreeObject(fresh.Get(i)->GetImplementor());
        m_serverUsersStale = true;
        throw;
    }
    m_serverUsersStale = false;
    fresh.Sort();
    while (list->Count() > 0) {
        IKLR_BaseInterface* old = list->Get(list->Count() - 1);
        list->DeleteItem(old);
        AddToOldObjects(old->GetImplementor());
    }
    for (int i = 0; i < fresh.Count(); ++i) list->Add(fresh.Get(i));
    fresh.Clear();
}
