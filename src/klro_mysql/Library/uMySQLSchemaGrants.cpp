// The MySQL schema's grantables and grantees
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLSchema.h"
#include "uMySQLServerUser.h"

void TMySQLSchema::DoGetGrantables() {
    TKLR_InterfaceList* grantables = List(lkGrantables);
    // Relations come first, then procedures, then functions; a null list is skipped by the loop
    // condition.
    for (TKLR_InterfaceList* list : {GetRelations(), GetStoredProcedures(), GetStoredFunctions()})
        for (int i = 0; list && i < list->Count(); ++i) grantables->Add(list->Get(i));
}

void TMySQLSchema::DoGetGrantees() {
    TInterfaceList* grantees = m_grantees.get();
    try {
        IKLR_Server* server = GetServer();
        // The session's server is only a fallback. With neither, users stays null and the loop
        // adds nothing.
        if (!server && GetSession()) server = GetSession()->GetServer();
        TKLR_InterfaceList* users = server ? server->GetServerUsers() : nullptr;
        for (int i = 0; users && i < users->Count(); ++i) {
            // SetSchema below ties the user to this schema, so it is called on a copy, not on the
            // server's own entry.
            IKLR_BaseInterface* copy = users->Get(i)->Copy();
            auto* user = copy ? dynamic_cast<TMySQLServerUser*>(copy->GetImplementor()) : nullptr;
            if (!user) {
                if (copy) FreeObject(copy->GetImplementor());
                throw Exception(QStringLiteral("Internal Error in TMySQLSchema.DoGetGrantees"));
            }
            // Recorded before SetSchema and GetGrantee run, so the schema still holds the copy if
            // either throws.
            m_serverUserCopies.emplace_back(user);
            user->SetSchema(this);
            grantees->Add(user->GetGrantee());
        }
    } catch (const std::exception&) {
        // the grantees listed so far stay
    }
}
