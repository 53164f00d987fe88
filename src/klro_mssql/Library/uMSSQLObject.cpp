/*
 * Gives the module's objects their common behaviour for owners, display names and name checks, and
 * builds the statements that re-create an object the server cannot alter. The three base classes
 * extend the neutral ones: each SaveMessages lets its base run first and then adds the name
 * messages to the same list. Whether a schema is one of several in its database decides both the
 * owner an object takes in SetSchema and whether its display name may show that owner.
 */
#include "uMSSQLObject.h"

#include "tvSettings.h"
#include "uSQLNameMessages.h"
#include "uSQLText.h"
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

QString MSSQLScriptTerminator(TMetadataExtractOptions options) {
    return options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
}

void MSSQLAddNameMessages(TKLR_BaseObject& object) {
    if (!object.IsNew()) return;
    AddNameCheckMessages(object, object.GetName(), TMSSQLModule::SchemaType, TMSSQLModule::TextDialect());
}

bool MSSQLHasSchemas(IKLR_Schema* schema) {
    // A null schema or one without options counts as a schema without siblings, so callers may
    // pass what they have, as SetSchema and GetDisplayName do.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feMultipleSchemas);
}

TMSSQLRecreation MSSQLRecreationStatements(IKLR_SchemaObject* object, const QString& temporaryName, const QString& kindWord,
                                           const QString& terminator, bool blankBeforeTerminator) {
    static const QString crlf = QStringLiteral("\r\n");
    const QString qualified = object->GetQualifiedDelimitedName();
    const QString owner = object->GetOwnerName();
    // For an object p of owner dbo and the temporary name t this is dbo.t. The temporary name is
    // added as given, without quoting.
    const QString temporary = owner.isEmpty() ? temporaryName : TMSSQLModule::DelimitedPart(owner) + QLatin1Char('.') + temporaryName;
    TMSSQLRecreation r;
    r.MoveAside = QStringLiteral("EXEC sp_rename ") + SQLQuotedString(qualified) + QStringLiteral(", ") + SQLQuotedString(temporaryName) +
                  QStringLiteral(", OBJECT") + (blankBeforeTerminator ? QStringLiteral(" ") : QString()) + terminator;
    // Runs after the create. If dbo.p exists again, the copy dbo.t is dropped; if the create
    // failed, dbo.t is renamed back to p. The statement therefore has to follow even a failed
    // create, or the object stays under its temporary name.
    r.DropOrRestore = QStringLiteral("IF OBJECT_ID(") + SQLQuotedString(qualified) + QStringLiteral(") IS NOT NULL ") + crlf +
                      QStringLiteral("  DROP ") + kindWord + QLatin1Char(' ') + temporary + crlf + QStringLiteral("ELSE") + crlf +
                      QStringLiteral("  EXEC sp_rename ") + SQLQuotedString(temporary) + QStringLiteral(", ") +
                      SQLQuotedString(object->GetName()) + QStringLiteral(", OBJECT") + terminator;
    return r;
}

TMessageList* TMSSQLObject::SaveMessages() {
    TKLR_BaseObject::SaveMessages();
    MSSQLAddNameMessages(*this);
    return Messages();
}

void TMSSQLSchemaObject::New() {
    TKLR_SchemaObject::New();
    // The empty value is turned into "dbo" by the override of SetOwnerName; an owner that is
    // already set stays.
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
    // This replaces an owner set earlier, so a caller with an owner of its own must set it after
    // the schema. A null schema fails the test and is not dereferenced.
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

IKLR_Schema* TMSSQLDatabaseObject::GetCurrentSchema() {
    IKLR_Database* database = GetDatabase();
    return database ? database->GetDefaultSchema() : nullptr;
}

QString MSSQLTrimTrailing(const QString& text) {
    // Stepping back over white space leaves leading blanks alone; a text of nothing but blanks
    // ends as an empty one.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace()) --n;
    return text.left(n);
}
