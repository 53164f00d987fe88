#include "uMSSQLObject.h"

#include "tvSettings.h"
#include "uSQLNameMessages.h"
#include "uSettings.h"

namespace {

// The setting, or its default (on) where the program has no settings or no such setting
bool ShowOwnerInNavigator() {
    if (!SettingsAssigned()) return true;
    try {
        return Settings().GetSettingByName(QString::fromLatin1(TMSSQLModule::ShowOwnerSetting)).GetAsBoolean();
    } catch (const ETVSettingNotFound&) {
        return true;
    }
}

}  // namespace

void MSSQLAddNameMessages(TKLR_BaseObject& object) {
    if (!object.IsNew()) return;
    AddNameCheckMessages(object, object.GetName(), TMSSQLModule::SchemaType, TMSSQLModule::TextDialect());
}

bool MSSQLHasSchemas(IKLR_Schema* schema) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feMultipleSchemas);
}

TMessageList* TMSSQLObject::SaveMessages() {
    TKLR_BaseObject::SaveMessages();
    MSSQLAddNameMessages(*this);
    return Messages();
}

void TMSSQLSchemaObject::New() {
    TKLR_SchemaObject::New();
    if (GetOwnerName().isEmpty()) SetOwnerName(QString());
}

void TMSSQLSchemaObject::SetOwnerName(const QString& value) {
    TKLR_SchemaObject::SetOwnerName(value.isEmpty() ? QString::fromLatin1(TMSSQLModule::DefaultOwner) : value);
}

TMessageList* TMSSQLSchemaObject::SaveMessages() {
    TKLR_SchemaObject::SaveMessages();
    MSSQLAddNameMessages(*this);
    return Messages();
}

void TMSSQLSchemaObject::SetSchema(IKLR_Schema* value) {
    TKLR_SchemaObject::SetSchema(value);
    if (MSSQLHasSchemas(value)) SetOwnerName(value->GetName());
}

QString TMSSQLSchemaObject::GetDisplayName() {
    if (!MSSQLHasSchemas(GetSchema()) && ShowOwnerInNavigator()) return GetQualifiedName();
    return GetName();
}

TMessageList* TMSSQLDatabaseObject::SaveMessages() {
    TKLR_DatabaseObject::SaveMessages();
    MSSQLAddNameMessages(*this);
    return Messages();
}
