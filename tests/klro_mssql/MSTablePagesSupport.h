// What the table pages' tests and pictures share: a session of the page's database listing the
// schema's user types and the defaults and XML schema collections it is given, with the
// registration options of a navigator's database.
#pragma once

#include "MSColumnsSupport.h"
#include "uKLR_DBSession.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

namespace mstab {

// A session of the page's database: the schema's user types and the defaults and XML schema
// collections given, and the registration options of a navigator's database
class TPageSession : public mscols::TListingSession, public virtual IKLR_GUIDatabaseSession {
public:
    IKLR_Schema* Schema = nullptr;
    KStringList Options;
    IInterfaceList GetAllObjects(TKLR_ObjectType kind) override {
        if (kind != otDomain) return TListingSession::GetAllObjects(kind);
        IInterfaceList list(new TInterfaceList);
        TKLR_InterfaceList* domains = Schema ? Schema->GetObjectList(otDomain) : nullptr;
        for (int i = 0; domains && i < domains->Count(); ++i) list->Add(domains->Get(i));
        return list;
    }
    KStringList* GetRegistrationOptions() override { return &Options; }
    void SetRegistrationOptions(const KStringList*) override {}
    TKLR_AvailableDatabaseConnection* GetForDatabase() override { return nullptr; }
    void SetForDatabase(TKLR_AvailableDatabaseConnection*) override {}
    bool GetSupportsDBNavRootNode(int) override { return false; }
    int GetDBNavChildNodeCount(QObject*, void*) override { return 0; }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}
    TKLR_ServerRegistration* GetServerRegistration() override { return nullptr; }
    void SetServerRegistration(TKLR_ServerRegistration*) override {}
};

}  // namespace mstab
