// A database session of one InterBase schema over a connection, as the module's own session
// holds, without the module's registration and navigator parts: the schema answers every object
// of a kind through the session (GetAllObjects). Header only; for programs that link the
// InterBase module's core (klro_ib_core).
#pragma once

#include "uIBSDatabase.h"
#include "uKLR_DBSession.h"
#include "uKLR_Database.h"

namespace klrfbtest {

class TIBSchemaSession : public TKLR_DatabaseSession {
public:
    explicit TIBSchemaSession(TKLR_Connection* connection) : TKLR_DatabaseSession(connection, nullptr) {}
    QString GetName() override { return QStringLiteral("ib"); }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}

    // The session's schema, connected to the session's connection and knowing its server
    static IKLR_Schema* Open(IPtr<TIBSchemaSession>& session, TKLR_Connection* connection) {
        session = new TIBSchemaSession(connection);
        TIBSDatabase* ib = AsIBSchema(session->GetDefaultSchema());
        ib->SetConnection(connection);
        ib->SetDBVersionString(connection->GetServerVersion());
        return ib;
    }

protected:
    void DoGetSchemas() override {
        TKLR_DatabaseSession::DoGetSchemas();
        auto* schema = new TIBSDatabase;
        schema->SetName(GetName());
        m_schemas->Add(schema);
    }
    // A database with no owner names (the server's objects carry no owner in their names)
    IPtr<IKLR_Database> DoGetDatabase() override { return IPtr<IKLR_Database>(new TKLR_Database); }
};

}  // namespace klrfbtest
