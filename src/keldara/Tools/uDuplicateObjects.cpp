/*
 * Copies a schema object under a new name and either saves it on the server or leaves it unsaved
 * for an editor. DuplicateObject runs the whole sequence: it asks for the name, checks it with
 * NameTakenMessage, calls CreateDuplicate and then EditDuplicatedObject. CreateDuplicate owns the
 * copy until it hands it back, and frees it when preparing it or running its DDL fails.
 * KLR_InstallDuplicateObjects connects this to the navigator and to the table and view editors;
 * the navigator gets the name and the creation as two separate slots.
 */
#include "uDuplicateObjects.h"

#include <algorithm>

#include <memory>

#include "fEditTable.h"
#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "fEditView.h"
#include "uShowObjectEditor.h"
#include "fDatabaseNavigator.h"
#include "fDuplicateObjectNewName.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DB.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uObjectTemplates.h"
#include "uRecorder.h"

namespace {

constexpr const char* kDuplicateObjectsUnit = "uDuplicateObjects";

// The object is destroyed through its implementor, as the interface pointer is not what FreeObject
// takes. The caller's pointer is passed by reference and cleared first, so it never refers to a
// destroyed object and a second call does nothing.
void FreeCopy(IKLR_BaseInterface*& copy) {
    if (!copy) return;
    TObject* impl = copy->GetImplementor();
    copy = nullptr;
    FreeObject(impl);
}

// The schema of that exact name in the session of the object's schema; nil when none
IKLR_Schema* TargetSchema(IKLR_SchemaObject* object, const QString& name) {
    IKLR_Schema* schema = object->GetSchema();
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    TKLR_InterfaceList* schemas = session ? session->GetSchemas() : nullptr;
    for (int i = 0; schemas && i < schemas->Count(); ++i)
        if (auto* s = Supports<IKLR_Schema>(schemas->Get(i)); s && s->GetName() == name) return s;
    // Without a session list to search, the object's own schema is the one candidate left.
    if (!schemas && schema && schema->GetName() == name) return schema;
    return nullptr;
}

// Whether the object is an MS SQL Server table, whose indices must be read before a copy
bool IsMSSQLTable(IKLR_BaseInterface* object, IKLR_Database* database) {
    // The server kind is read from the database's default schema, not from the schema of the
    // object.
    IKLR_Schema* schema = database ? database->GetDefaultSchema() : nullptr;
    return Supports<IKLR_Table>(object) && schema && schema->GetSchemaType() == stMSSQL;
}

}  // namespace

namespace uDuplicateObjects {

QString NameTakenMessage(IKLR_Schema* target, IKLR_SchemaObject* object, const QString& newName) {
    // A missing target gives the same empty answer as a free name. Callers rely on CreateDuplicate
    // to report an unknown schema by its assertion.
    if (!target || !object) return QString();
    const TKLR_ObjectType type = object->GetObjectType();
    // Tables and views share their names
    const bool relation = type == otTable || type == otView;
    // A table is looked up as a table and then as a view, a view the other way round. For other
    // kinds, an index for example, the second entry is filled in but the loop stops after the
    // first.
    const TKLR_ObjectType kinds[] = {type, type == otTable ? otView : otTable};
    for (int k = 0; k < (relation ? 2 : 1); ++k) {
        TKLR_InterfaceList* list = target->GetObjectList(kinds[k]);
        IKLR_BaseInterface* found = list ? list->ByName(newName, QString(), false) : nullptr;
        if (!found) continue;
        return QStringLiteral("%1 \"%2\" already exists in %3. The copy needs a name of its own; nothing was made.")
            .arg(target->ObjectTypeToString(kinds[k], false), found->GetName(), target->GetName());
    }
    return QString();
}

bool CreateDuplicate(const QString& newName, IKLR_SchemaObject* object, IKLR_Database* database, TKLR_Connection* connection,
                     bool editBeforeSaving, const QString& targetSchemaName, IKLR_BaseInterface*& copy) {
    // Cleared before anything can throw, so a caller that catches the error holds nil and not a
    // stale pointer.
    copy = nullptr;
    TScreenWaitScope cursor;
    KLR_ASSERT(object != nullptr, kDuplicateObjectsUnit, QStringLiteral("No object to duplicate"));
    KLR_ASSERT(database != nullptr, kDuplicateObjectsUnit, QStringLiteral("No database for the object to duplicate"));
    // 3. (first, so that nothing is made for a schema the session does not know)
    IKLR_Schema* target = TargetSchema(object, targetSchemaName);
    KLR_ASSERT(target != nullptr, kDuplicateObjectsUnit, QStringLiteral("Schema \"%1\" not found").arg(targetSchemaName));
    // A name the schema has already: a copy under it would clash (or, in a script, replace it)
    if (const QString taken = NameTakenMessage(target, object, newName); !taken.isEmpty()) throw Exception(taken);
    // 1.
    const bool msTable = IsMSSQLTable(object, database);
    // The returned list is ignored: the call is there to have the source's indices read, and it
    // has to come before Copy.
    if (msTable && object->GetSchema()) object->GetSchema()->GetIndices();
    // 2.
    IKLR_BaseInterface* made = object->Copy();
    KLR_ASSERT(made != nullptr, kDuplicateObjectsUnit, QStringLiteral("The object gave no copy"));
    // From here the copy belongs to this function. A throw while it is renamed, moved or stripped
    // of its key frees the half-prepared object and passes the error on unchanged.
    try {
        made->NewStateOnly();
        made->SetName(newName);
        // The target schema's indices are read too, before the copy is moved into that schema.
        if (msTable) target->GetIndices();
        if (auto* so = Supports<IKLR_SchemaObject>(made)) so->SetSchema(target);
        // 4. The copied key still carries the old name and belongs to the copy: it goes, and the
        // table builds its key under the new name from the key columns when it is saved (here or
        // in its editor), so the schema never lists a second key of the old name
        if (auto* table = Supports<IKLR_Table>(made)) {
            // The new key name is stored on the table before the old key object is destroyed, so
            // the table can still build its key later.
            table->SetPrimaryKeyName(KLR_UndelimitedName(target, GetNewPrimaryKey(target, newName)));
            if (IKLR_PrimaryKeyConstraint* key = table->GetPrimaryKey()) {
                // The key is moved to the target first, so that the schema asked to destroy it is
                // also the one the key refers to.
                if (auto* keyObject = Supports<IKLR_SchemaObject>(key)) keyObject->SetSchema(target);
                target->DestroyObject(key);
            }
        }
        // 5.
        if (auto* relation = Supports<IKLR_Relation>(made)) {
            TKLR_InterfaceList* columns = relation->GetColumns();
            // Columns are objects of their own, so each gets its own New call besides the state
            // change on the table or view. A relation without a column list is passed over.
            for (int i = 0; columns && i < columns->Count(); ++i) columns->Get(i)->New();
        }
    } catch (...) {
        FreeCopy(made);
        throw;
    }
    // 6.
    if (editBeforeSaving) {
        // The caller owns the copy from here. The connection has not been used on this path, so it
        // may be null when the copy is edited first.
        copy = made;
        return true;
    }
    // 7.
    KLR_ASSERT(connection != nullptr, kDuplicateObjectsUnit, QStringLiteral("No connection to create the copy on"));
    // These are declared outside the try block so that the handler below can roll back and release
    // them in a fixed order.
    std::unique_ptr<TKLR_Connection> clone;
    TKLR_Connection* on = connection;
    std::unique_ptr<TKLR_Statement> statement;
    std::unique_ptr<TKLR_Transaction> transaction;
    try {
        // The DDL needs a transaction apart from whatever is open on the session's connection. A
        // connection that can hold several is used directly; otherwise a clone carries this one.
        if (!connection->GetSupportsMultipleTransactions()) {
            clone.reset(KLR_CloneConnection(connection, true));
            on = clone.get();
        }
        statement.reset(KLR_GetStatement(on, QString()));
        // Parameter checking is off because a colon in a trigger or procedure body is part of the
        // code and not a parameter.
        statement->SetParamCheck(false);
        transaction.reset(KLR_GetTransaction(on, false));
        statement->SetTransaction(transaction.get());
        transaction->StartTransaction();
        auto* extractable = Supports<IKLR_DDLExtractable>(made);
        KLR_ASSERT(extractable != nullptr, kDuplicateObjectsUnit, QStringLiteral("The copy has no DDL"));
        TDDLList* list = extractable->ExtractDDL(TMetadataExtractOptions());
        // The statements run in list order within the one transaction. The first that fails jumps
        // to the handler, so the later ones are not run.
        for (int i = 0; list && i < list->Count(); ++i) {
            statement->GetSQL().SetText(list->Get(i)->SQL);
            statement->Execute();
        }
        transaction->Commit();
        // What now exists on the server is recorded at once, on the session's own connection
        RecorderManager()->RecordStatement(connection, list);
    } catch (...) {
        // 8.
        if (transaction && transaction->GetInTransaction()) {
            // Rolling back may fail as well, for example on a lost connection. That second error
            // is swallowed so that the rethrow below reports the one that stopped the work.
            try {
                transaction->Rollback();
            } catch (...) {
            }
        }
        // The statement refers to the transaction and both work on the connection, so they go in
        // this order and before the clone is disconnected.
        statement.reset();
        transaction.reset();
        if (clone) {
            try {
                clone->Disconnect();
            } catch (...) {
            }
        }
        FreeCopy(made);
        throw;
    }
    statement.reset();
    transaction.reset();
    if (clone) {
        // The DDL is committed by now, so trouble while closing the clone must not turn the
        // success into an error.
        try {
            clone->Disconnect();
        } catch (...) {
        }
    }
    // The schema learns of the copy only after the commit, so it does not list an object the
    // server refused. Once added, the copy is no longer freed in this unit unless it is still new.
    target->AddSchemaObject(Supports<IKLR_SchemaObject>(made));
    made->Loaded();
    copy = made;
    return true;
}

bool EditDuplicatedObject(IKLR_BaseInterface* object, TKLR_InterfaceList* schemaList) {
    // the kinds the duplicate road copies
    static const TKLR_ObjectType edited[] = {otStoredProcedure, otStoredFunction, otException, otSequence, otExternalFunction,
                                             otView,            otDomain,         otRule,      otDefault,  otUser,
                                             otRole,            otIndex,          otTrigger,   otConstraint, otTable};
    // Nil and kinds outside the list answer false before a request is built. DuplicateObject uses
    // that answer to decide whether an unsaved copy has to be freed.
    if (!object || std::find(std::begin(edited), std::end(edited), object->GetObjectType()) == std::end(edited)) return false;
    auto* so = Supports<IKLR_SchemaObject>(object);
    IKLR_Schema* schema = so ? so->GetSchema() : nullptr;
    TObjectEditorRequest request;
    request.Kind = object->GetObjectType();
    request.Object = object;
    request.List = schemaList;
    // An object without a schema still gets a request, with a null session and a null connection.
    request.Session = schema ? schema->GetSession() : nullptr;
    request.Focus.Connection = schema ? schema->GetConnection() : nullptr;
    return KLR_ShowObjectEditor(request) != nullptr;
}

void DuplicateObject(IKLR_SchemaObject* object, TKLR_InterfaceList* schemaList) {
    if (!object) return;
    IKLR_Schema* schema = object->GetSchema();
    // 1.
    bool editFirst = true;
    // The dialog receives the target schema and editFirst by reference, so the object's own schema
    // and editing first are just the starting choices.
    QString target = schema ? schema->GetName() : QString();
    // 2.
    const QString newName = fDuplicateObjectNewName::GetNewObjectName(object->GetName(), object, editFirst, target);
    // A blank name ends the command quietly, before anything is made.
    if (newName.trimmed().isEmpty()) return;
    // 3.
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    IKLR_Database* database = session ? session->GetDatabase() : nullptr;
    // CreateDuplicate makes the same check but throws; testing here first turns a taken name into
    // a plain message.
    if (const QString taken = NameTakenMessage(TargetSchema(object, target), object, newName); !taken.isEmpty()) {
        Prompter().MessageDlg(taken, mtError, mbOK);
        return;
    }
    IKLR_BaseInterface* copy = nullptr;
    if (!CreateDuplicate(newName, object, database, schema ? schema->GetConnection() : nullptr, editFirst, target, copy) || !copy)
        return;
    // 4.
    if (editFirst) {
        // A copy that no editor took has no other owner, so it is freed while it is still new.
        // When an editor did open, the copy is left to it.
        if (!EditDuplicatedObject(copy, schemaList) && copy->IsNew()) FreeCopy(copy);
        return;
    }
    const QString kind = schema ? schema->ObjectTypeToString(copy->GetObjectType(), false) : QString();
    // No and Cancel come to the same: the copy has been saved already, and only Yes opens its
    // editor.
    const int answer = DSAIdentsMessageDlg(QStringLiteral("Edit the duplicated %1?").arg(kind), mtConfirmation, mbYesNoCancel, 0,
                                           QStringLiteral("navigator.duplicateobject.edit"), mrYes);
    if (answer == mrYes) EditDuplicatedObject(copy, schemaList);
}

}  // namespace uDuplicateObjects

void KLR_InstallDuplicateObjects() {
    TfrmDatabaseNavigator::CommandSlots().GetNewObjectName = [](IKLR_SchemaObject* object, QString& newName, QString& target,
                                                               bool& editFirst) {
        // The name goes in as the dialog's suggestion and comes back as the user's answer; a blank
        // one tells the navigator to stop.
        newName = fDuplicateObjectNewName::GetNewObjectName(newName, object, editFirst, target);
        return !newName.trimmed().isEmpty();
    };
    TfrmDatabaseNavigator::CommandSlots().CreateDuplicate = [](const QString& newName, IKLR_SchemaObject* object,
                                                              IKLR_Database* database, const QString& target, bool editFirst,
                                                              TKLR_Connection* connection) -> IKLR_BaseInterface* {
        if (const QString taken = uDuplicateObjects::NameTakenMessage(TargetSchema(object, target), object, newName);
            !taken.isEmpty()) {
            Prompter().MessageDlg(taken, mtError, mbOK);
            // A taken name has been explained by now, so null comes back without an exception.
            // Other failures in CreateDuplicate do throw out of this slot.
            return nullptr;
        }
        IKLR_BaseInterface* copy = nullptr;
        // The returned bool is not needed: CreateDuplicate either sets copy and answers true or
        // throws.
        uDuplicateObjects::CreateDuplicate(newName, object, database, connection, editFirst, target, copy);
        return copy;
    };
    TfrmEditTable::Seams().DuplicateTable = [](IKLR_Table* table, TKLR_InterfaceList* schemaList) {
        uDuplicateObjects::DuplicateObject(Supports<IKLR_SchemaObject>(table), schemaList);
    };
    TfrmEditView::Seams().Duplicate = [](IKLR_View* view, TKLR_InterfaceList* schemaList) {
        uDuplicateObjects::DuplicateObject(Supports<IKLR_SchemaObject>(view), schemaList);
    };
}
