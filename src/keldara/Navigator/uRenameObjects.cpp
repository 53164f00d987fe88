/*
 * Asking for the name and renaming are two halves that RenameObject joins; AskNewName and RenameTo
 * can also be called alone, and both take the rules of the server type from the object's schema.
 */
#include "uRenameObjects.h"

#include <memory>

#include <QtWidgets/QLineEdit>

#include "KPrompter.h"
#include "fRenameObjectNewName.h"
#include "uAlgemeen.h"
#include "uKLR_DB.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_StringList.h"
#include "uObjectRenamer.h"

namespace {
constexpr const char* kRenameObjectsUnit = "uRenameObjects";
}

void RenameObject(IKLR_SchemaObject* object, TKLR_InterfaceList* /*schemaList*/) {
    const QString answer = AskNewName(object);
    // The trim serves the test alone: "   " ends here like Cancel does, while " T1" goes on with
    // its space.
    if (answer.trimmed().isEmpty()) return;
    RenameTo(object, answer);
}

bool RenameNameUpperCase(IKLR_SchemaObject* object) {
    IKLR_Schema* schema = object ? object->GetSchema() : nullptr;
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // An object without schema, or a schema without mixed-case support, gives true; the session's
    // registration option decides the rest.
    if (!options || !options->SupportsGeneralFeature(feMixedCaseIdentifiers)) return true;
    if (auto* session = Supports<IKLR_GUIDatabaseSession>(schema->GetSession()))
        if (KStringList* reg = session->GetRegistrationOptions())
            return reg->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")) == QLatin1String("1");
    return false;
}

QString AskNewName(IKLR_SchemaObject* object) {
    if (!object) return QString();
    KModalDialog<TfrmRenameObjectNewName> dialog(KLR_CreateForm<TfrmRenameObjectNewName>(nullptr));
    IKLR_Schema* schema = object->GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // The length is 0 when the schema has no options to ask.
    dialog->SetNameRules(RenameNameUpperCase(object), options ? options->GetMaxIdentifierLength(object->GetObjectType()) : 0);
    if (!dialog->Execute(object) || !dialog) return QString();
    return dialog->edNewName->text();
}

void RenameTo(IKLR_SchemaObject* object, const QString& newName) {
    IKLR_Schema* schema = object ? object->GetSchema() : nullptr;
    // A null object ends here too, as its schema stays null.
    KLR_ASSERT(schema != nullptr, kRenameObjectsUnit, QStringLiteral("No schema for the object to rename"));
    std::unique_ptr<TObject> functionality(KLR_GetGUIFunctionality(schema->GetSchemaType(), 500, 1));
    // The cast gives null for a missing functionality and for one of another class, so one
    // assertion covers both.
    auto* renamer = dynamic_cast<TKLR_ObjectRenamer*>(functionality.get());
    KLR_ASSERT(renamer != nullptr, kRenameObjectsUnit, QStringLiteral("The object renamer of the server type is missing"));
    StartWaitCursor();
    try {
        renamer->RenameObject(object, newName);
    } catch (...) {
        EndWaitCursor();
        throw;
    }
    EndWaitCursor();
}
