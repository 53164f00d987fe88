// What the catalogue server tests of both family modules share: a server registration holding
// its users in a list of its own (the server users that become grantees and role members), the
// run of an extracted script in another database, and the extraction of every list of a schema.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

#include "uExtractMetadata.h"
#include "uKLR_DB.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"
#include "uSettings.h"

namespace klrfbtest {

// A server registration that holds its users (the module's user class) in a list of its own
template <class User>
class TFakeServerT : public virtual IKLR_Server, public TInterfacedObject {
public:
    TFakeServerT() : users(otServerUser) {}
    ~TFakeServerT() override { users.DestroyItems(); }
    TKLR_InterfaceList* GetServerUsers() override { return &users; }
    TKLR_InterfaceList* GetServerRoles() override { return nullptr; }
    TKLR_Connection* GetServerConnection() override { return nullptr; }
    void Connect() override {}
    void Disconnect() override {}
    bool SupportsFeature(int) override { return false; }
    User* AddUser(const QString& name) {
        auto* u = new User;
        u->Loading();
        u->SetName(name);
        u->Loaded();
        users.Add(u);
        return u;
    }
    TKLR_InterfaceList users;
};

// Runs an extracted script in the database of `c`
inline void RunScriptParts(TKLR_Connection* c, const QString& text) {
    // Each part up to a "SET TERM ; ^^" runs as a script of its own, which starts at the default
    // terminator (the script object's splitter steps a wrong width past the statement that sets
    // a shorter terminator)
    for (const QString& part : text.split(QStringLiteral("SET TERM ; ^^"))) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Script> script(KLR_GetScript(c));
        script->SetTransaction(tr.get());
        script->GetScript().SetText(part);
        tr->StartTransaction();
        script->Execute();
        if (tr->GetInTransaction()) tr->Commit();
    }
}

// The script of every list of the schema (procedures and functions included), terminated by
// "^^" inside SET TERM frames
inline QString ExtractAll(IKLR_Schema* schema, TMetadataExtractOptions options = {meoScript}) {
    cTerm = QStringLiteral("^^");
    cSetTerm = QStringLiteral("SET TERM ^^ ;");
    cResetTerm = QStringLiteral("SET TERM ; ^^");
    TMetadataSelection selection;
    InitLists(selection);
    for (TKLR_ObjectType t : {otDomain, otTable, otView, otIndex, otTrigger, otStoredProcedure, otExternalFunction,
                              otException, otSequence, otRole})
        AddObjectsToExtract(schema->GetObjectList(t), selection);
    AddObjectsToExtract(schema->GetConstraints(), selection);
    std::unique_ptr<KStringList> script = ExtractDDL(schema, options, selection, nullptr, true);
    FreeLists(selection);
    return script->Text();
}

}  // namespace klrfbtest
