#include "uMSQLObjectRenamer.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_Statement.h"
#include "uMSSQLModule.h"
#include "uSQLText.h"

namespace klrms {

namespace {

constexpr const char* kUnit = "uMSQLObjectRenamer";

// "owner.name" of a schema object, each part as sp_rename reads it
QString RenameName(IKLR_SchemaObject* object) {
    const QString owner = object->GetOwnerName();
    const QString name = MSSQLRenamePart(object->GetName());
    return owner.isEmpty() ? name : MSSQLRenamePart(owner) + QLatin1Char('.') + name;
}

// A Unicode string literal
QString NLiteral(const QString& text) { return QLatin1Char('N') + SQLQuotedString(text); }

}  // namespace

QString MSSQLRenamePart(const QString& part) {
    if (part.isEmpty() || TMSSQLModule::DelimitedPart(part) == part) return part;
    return MSSQLBracketName(part);
}

TMSSQLRenameTarget MSSQLRenameTarget(IKLR_SchemaObject* object) {
    KLR_ASSERT(object, kUnit, "No object to rename");
    switch (object->GetObjectType()) {
    case otTable:
    case otView:
    case otTrigger:
    case otStoredProcedure:
    case otStoredFunction:
    case otRule: return {RenameName(object), QStringLiteral("object")};
    case otDomain: return {RenameName(object), QStringLiteral("userdatatype")};
    case otIndex: {
        auto* index = Supports<IKLR_Index>(object);
        IKLR_Relation* relation = index ? index->GetRelation() : nullptr;
        KLR_ASSERT(relation, kUnit, "The index to rename has no table");
        auto* table = Supports<IKLR_SchemaObject>(relation);
        KLR_ASSERT(table, kUnit, "The index to rename has no table");
        return {RenameName(table) + QLatin1Char('.') + MSSQLRenamePart(object->GetName()), QStringLiteral("index")};
    }
    default: break;
    }
    KLR_AssertFailed(kUnit, "supported object type",
                     QStringLiteral("sp_rename does not rename an object of type %1 (%2)").arg(int(object->GetObjectType())).arg(object->GetName()));
}

QString MSSQLRenameStatement(IKLR_SchemaObject* object, const QString& newName) {
    const TMSSQLRenameTarget target = MSSQLRenameTarget(object);
    return QStringLiteral("EXEC sp_rename %1, %2, %3").arg(NLiteral(target.CurrentName), NLiteral(newName), SQLQuotedString(target.TypeWord));
}

void TMSSQLObjectRenamer::ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) {
    // The statement is made first: an object sp_rename does not rename sends nothing
    const QString sql = MSSQLRenameStatement(object, newName);
    IKLR_Schema* schema = object->GetSchema();
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    KLR_ASSERT(connection, kUnit, "The object's schema has no connection");
    std::unique_ptr<TKLR_Statement> statement(connection->NewStatement(QString::fromLatin1(kUnit)));
    std::unique_ptr<TKLR_Transaction> transaction(connection->NewTransaction());
    // not the user's open transaction on the connection
    transaction->SetSeparateTransaction(true);
    statement->SetTransaction(transaction.get());
    transaction->StartTransaction();
    try {
        statement->GetSQL().SetText(sql);
        statement->Execute();
    } catch (...) {
        // the server's error is the one the caller hears of
        try {
            transaction->Commit();
        } catch (...) {
        }
        throw;
    }
    transaction->Commit();
}

}  // namespace klrms
