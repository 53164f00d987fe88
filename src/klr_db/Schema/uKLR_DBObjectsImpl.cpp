/*
 * Shared behaviour of the schema model's objects: names and their delimited forms, copying,
 * listener events, messages and DDL lists. Edits can be made on a copy from Copy and brought back
 * with ModifyFromChangedCopy; schema and database objects extend both steps with the schema or
 * database they belong to. Field transfers run between Loading and Loaded in the base class.
 * Listeners are told of an object's end through oeBeforeDestroy, with a flag guarding against
 * repeats. TKLR_InterfacedBaseObject offers the same events for objects whose life is ruled by a
 * reference count.
 */
#include "uKLR_DBObjectsImpl.h"

#include <typeinfo>

static const char* const kUnit = "uKLR_DBObjectsImpl";

// TKLR_BaseSimpleObject

TKLR_BaseSimpleObject* TKLR_BaseSimpleObject::NewInstance() const {
    KLR_AssertFailed(kUnit, "NewInstance",
                     QStringLiteral("%1 cannot make a new instance: the class lacks KLR_DECLARE_NEW_INSTANCE")
                         .arg(ClassName()));
}

IKLR_Schema* TKLR_BaseSimpleObject::GetCurrentSchema() { KLR_ABSTRACT(TKLR_BaseSimpleObject, GetCurrentSchema); }

void TKLR_BaseSimpleObject::SetName(const QString& value) {
    if (value == m_name) return;
    m_name = value;
    // Remembers that a name arrived in lower case while loading, for GetDelimitedName to pass on
    // to the schema. Loading "orders" sets the flag, loading "Orders" clears it, and setting
    // "orders" outside loading clears it too.
    m_nameIsLowerCase = IsLoading() && value == value.toLower();
    Changed();
}

QString TKLR_BaseSimpleObject::GetDelimitedName() {
    IKLR_Schema* schema = GetCurrentSchema();
    // Without a schema there are no delimiting rules to apply, so the bare name is returned.
    return schema ? schema->GetObjectDelimitedName(m_name, m_nameIsLowerCase) : m_name;
}

void TKLR_BaseSimpleObject::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    if (!copy) return;
    Loading();
    // The fields are written directly instead of through SetName, so no Changed call is made here
    // for the new name.
    m_name = copy->GetName();
    m_ownerName = copy->GetOwnerName();
    Loaded();
}

IKLR_BaseInterface* TKLR_BaseSimpleObject::Copy() {
    TKLR_BaseSimpleObject* copy = NewInstance();
    // Catches a subclass that inherits its parent's NewInstance: the new object would be of the
    // parent's class and lack the subclass's data. Comparing the dynamic types finds this at the
    // first copy.
    if (!copy || typeid(*copy) != typeid(*this)) {
        // The class name must be read before FreeObject, since the object is gone afterwards.
        const QString made = copy ? copy->ClassName() : QStringLiteral("nothing");
        FreeObject(copy);
        KLR_AssertFailed(kUnit, "Copy",
                         QStringLiteral("%1 cannot be copied: its NewInstance makes %2 (KLR_DECLARE_NEW_INSTANCE missing)")
                             .arg(ClassName(), made));
    }
    copy->Loading();
    copy->m_name = m_name;
    copy->m_ownerName = m_ownerName;
    copy->SetIsCopy(true);
    // The copy keeps the id of its source, so both stand for the same object; the copy mark is
    // what tells them apart.
    copy->m_id = m_id;
    copy->Loaded();
    return copy;
}

// Objects at this level keep no listener list, so registering is an error and not silently
// ignored; TKLR_BaseObject supplies the working versions.
void TKLR_BaseSimpleObject::RegisterObjectListener(IKLR_ObjectListener*) {
    throw EKLR(QStringLiteral("Not supported for TKLR_BaseSimpleObject"));
}

void TKLR_BaseSimpleObject::UnregisterObjectListener(IKLR_ObjectListener*) {
    throw EKLR(QStringLiteral("Not supported for TKLR_BaseSimpleObject"));
}

// TKLR_BaseObject

TKLR_BaseObject::~TKLR_BaseObject() {
    // Falls back to firing here if BeforeDestruction was not called. By now the parts of derived
    // classes are already destroyed, so listeners can rely on much less of the object than in the
    // earlier call.
    FireBeforeDestroy();
    m_listeners.Clear();
}

void TKLR_BaseObject::BeforeDestruction() { FireBeforeDestroy(); }

void TKLR_BaseObject::FireBeforeDestroy() {
    if (m_beforeDestroyFired) return;
    // Set before the event goes out, so a listener that leads back here does not start a second
    // round.
    m_beforeDestroyFired = true;
    FireEvent(oeBeforeDestroy);
}

void TKLR_BaseObject::RegisterObjectListener(IKLR_ObjectListener* listener) {
    if (listener) m_listeners.Add(listener);
}

void TKLR_BaseObject::UnregisterObjectListener(IKLR_ObjectListener* listener) { m_listeners.Remove(listener); }

void TKLR_BaseObject::FireEvent(TKLR_ObjectEventType eventType) {
    if (m_listeners.Count() == 0) return;
    // One event object serves the whole round. The smart pointer releases it at the end, so a
    // listener that wants it longer must hold its own reference.
    IPtr<IKLR_ObjectEvent> event(new TKLR_ObjectEvent(this, eventType));
    m_listeners.ForEach([&](IKLR_ObjectListener* l) { l->ObjectEvent(event.get()); }, true);
}

// Announces the deletion and the end of the object in one go, but frees nothing. Clearing the
// listeners keeps the later destructor from telling them again, as this path does not set
// m_beforeDestroyFired.
void TKLR_BaseObject::DeleteObject() {
    FireEvent(oeDelete);
    FireEvent(oeBeforeDestroy);
    m_listeners.Clear();
}

// Made on first use and owned by the object. Later calls return the same list with its contents,
// so messages pile up until SaveMessages clears them.
TMessageList* TKLR_BaseObject::CreateMessages() {
    if (!m_messages) m_messages = std::make_unique<TMessageList>();
    return m_messages.get();
}

// Starts from an empty list, so anything added earlier is lost; an override should call this first
// and then add its own findings. An unnamed object yields one error message, and nothing is
// thrown.
TMessageList* TKLR_BaseObject::SaveMessages() {
    TMessageList* m = CreateMessages();
    m->Clear();
    if (GetName().isEmpty()) m->Add(mlError, QStringLiteral("No name assigned to object."));
    return m;
}

void TKLR_BaseObject::AddMessage(TMessageLevel level, const QString& text) { CreateMessages()->Add(level, text); }

void TKLR_BaseObject::AddMessages(const TMessageList& messages) { CreateMessages()->AddStrings(messages); }

// TKLR_SchemaObject

TKLR_SchemaObject::~TKLR_SchemaObject() {
    if (m_ddl) m_ddl->FreeItems();
    m_ddl.reset();
    m_schema = nullptr;
}

void TKLR_SchemaObject::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TKLR_BaseObject::ModifyFromChangedCopy(copy);
    if (auto* so = Supports<IKLR_SchemaObject>(copy)) SetSchema(so->GetSchema());
}

// The base copy has already closed its loading phase, so a second one is opened for the schema to
// be set as loaded data.
IKLR_BaseInterface* TKLR_SchemaObject::Copy() {
    IKLR_BaseInterface* copy = TKLR_BaseObject::Copy();
    if (auto* so = Supports<IKLR_SchemaObject>(copy)) {
        so->Loading();
        so->SetSchema(GetSchema());
        so->Loaded();
    }
    return copy;
}

// Owner SALES and name ORDERS give SALES.ORDERS; without an owner the result is just ORDERS, with
// no leading dot.
QString TKLR_SchemaObject::GetQualifiedName() {
    const QString owner = GetOwnerName();
    return owner.isEmpty() ? GetName() : owner + QLatin1Char('.') + GetName();
}

QString TKLR_SchemaObject::GetQualifiedDelimitedName() {
    const QString owner = GetOwnerName();
    if (owner.isEmpty()) return GetDelimitedName();
    IKLR_Schema* schema = GetSchema();
    // Owner and name are delimited separately so that the dot stays outside the delimiters. No
    // lower-case mark is kept for the owner, hence the false.
    const QString delimitedOwner = schema ? schema->GetObjectDelimitedName(owner, false) : owner;
    return delimitedOwner + QLatin1Char('.') + GetDelimitedName();
}

QString TKLR_SchemaObject::GetDisplayName() {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // Where the server supports several schemas the owner is left out, so ORDERS is shown instead
    // of SALES.ORDERS. If the schema or its options are missing, the qualified name is used.
    if (options && options->SupportsGeneralFeature(feMultipleSchemas)) return GetName();
    return GetQualifiedName();
}

QString TKLR_SchemaObject::GetCreateSQL() { KLR_ABSTRACT(TKLR_SchemaObject, GetCreateSQL); }

void TKLR_SchemaObject::SaveToXMLFile(const QString&) {
    throw EKLR(QStringLiteral("SaveToXMLFile not supported for object ") + ClassName());
}

void TKLR_SchemaObject::LoadFromXMLFile(const QString&) {
    throw EKLR(QStringLiteral("LoadFromXMLFile not supported for object ") + ClassName());
}

TDDLList* TKLR_SchemaObject::GetDDL() {
    if (!m_ddl) m_ddl = std::make_unique<TDDLList>();
    return m_ddl.get();
}

// Returns the object's own list, emptied, ready for an override to fill through AddDDLItem. The
// items of an earlier extraction are freed here, so callers must not hold on to them.
TDDLList* TKLR_SchemaObject::ExtractDDL(TMetadataExtractOptions) {
    TDDLList* ddl = GetDDL();
    ddl->FreeItems();
    return ddl;
}

void TKLR_SchemaObject::AddDDLItem(const QString& sql, const QString& title, const QString& recoverySQL) {
    // The item takes its title first, the reverse of this method's parameter order; both are
    // strings, so the compiler would not notice a swap.
    auto* item = new TDDLItem(title, sql);
    item->RecoverySQL = recoverySQL;
    GetDDL()->Add(item);
}

// TKLR_DatabaseObject

TKLR_DatabaseObject::~TKLR_DatabaseObject() {
    if (m_ddl) m_ddl->FreeItems();
    m_ddl.reset();
    m_database = nullptr;
}

// A database object has no schema of its own, so the delimiting rules come from the default schema
// of the database's session. Any missing link gives nullptr, and names then stay undelimited.
IKLR_Schema* TKLR_DatabaseObject::DefaultSchema() const {
    IKLR_DatabaseSession* session = m_database ? m_database->GetSession() : nullptr;
    return session ? session->GetDefaultSchema() : nullptr;
}

QString TKLR_DatabaseObject::GetDelimitedName() {
    IKLR_Schema* schema = DefaultSchema();
    return schema ? schema->GetObjectDelimitedName(GetName(), false) : GetName();
}

QString TKLR_DatabaseObject::GetQualifiedName() {
    const QString owner = GetOwnerName();
    return owner.isEmpty() ? GetName() : owner + QLatin1Char('.') + GetName();
}

QString TKLR_DatabaseObject::GetQualifiedDelimitedName() {
    const QString owner = GetOwnerName();
    if (owner.isEmpty()) return GetDelimitedName();
    IKLR_Schema* schema = DefaultSchema();
    const QString delimitedOwner = schema ? schema->GetObjectDelimitedName(owner, false) : owner;
    return delimitedOwner + QLatin1Char('.') + GetDelimitedName();
}

void TKLR_DatabaseObject::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TKLR_BaseObject::ModifyFromChangedCopy(copy);
    // The database is taken over only if the copy is itself a database object; otherwise just the
    // base fields change.
    if (auto* dbo = Supports<IKLR_DatabaseObject>(copy)) SetDatabase(dbo->GetDatabase());
}

IKLR_BaseInterface* TKLR_DatabaseObject::Copy() {
    IKLR_BaseInterface* copy = TKLR_BaseObject::Copy();
    if (auto* dbo = Supports<IKLR_DatabaseObject>(copy)) {
        dbo->Loading();
        dbo->SetDatabase(GetDatabase());
        dbo->Loaded();
    }
    return copy;
}

TDDLList* TKLR_DatabaseObject::GetDDL() {
    if (!m_ddl) m_ddl = std::make_unique<TDDLList>();
    return m_ddl.get();
}

TDDLList* TKLR_DatabaseObject::ExtractDDL(TMetadataExtractOptions) {
    TDDLList* ddl = GetDDL();
    ddl->FreeItems();
    return ddl;
}

void TKLR_DatabaseObject::AddDDLItem(const QString& sql, const QString& title, const QString& recoverySQL) {
    auto* item = new TDDLItem(title, sql);
    item->RecoverySQL = recoverySQL;
    GetDDL()->Add(item);
}

// TKLR_InterfacedBaseObject

TKLR_InterfacedBaseObject::~TKLR_InterfacedBaseObject() {
    // Does nothing after a normal last _Release, which has already fired the event and set the
    // flag.
    FireBeforeDestroy();
    m_listeners.Clear();
}

int TKLR_InterfacedBaseObject::_Release() {
    // The last reference goes: tell the listeners while the object is whole
    if (RefCount() == 1) FireBeforeDestroy();
    return TInterfacedObject::_Release();
}

// The calls name TInterfacedObject explicitly to bypass the _Release override above. With the
// count at 1 it rises to 2 for the event, so a listener that takes and drops a reference cannot
// bring it to zero.
void TKLR_InterfacedBaseObject::FireBeforeDestroy() {
    if (m_beforeDestroyFired) return;
    m_beforeDestroyFired = true;
    // Keep the object alive while listeners look at it
    TInterfacedObject::_AddRef();
    FireEvent(oeBeforeDestroy);
    // Back to the count before; never frees here (the caller's reference is still counted)
    TInterfacedObject::_Release();
}

// These objects end with their last reference, so there is no implementor to hand out for freeing;
// a caller that asks for one gets ENotSupported.
TObject* TKLR_InterfacedBaseObject::GetImplementor() { RaiseNotSupported(); }

void TKLR_InterfacedBaseObject::ModifyFromChangedCopy(IKLR_BaseInterface*) { RaiseNotSupported(); }

IKLR_BaseInterface* TKLR_InterfacedBaseObject::Copy() { throw EKLR(ClassName() + QStringLiteral(" cannot be copied.")); }

void TKLR_InterfacedBaseObject::RegisterObjectListener(IKLR_ObjectListener* listener) {
    if (listener) m_listeners.Add(listener);
}

void TKLR_InterfacedBaseObject::UnregisterObjectListener(IKLR_ObjectListener* listener) { m_listeners.Remove(listener); }

void TKLR_InterfacedBaseObject::FireEvent(TKLR_ObjectEventType eventType) {
    if (m_listeners.Count() == 0) return;
    IPtr<IKLR_ObjectEvent> event(new TKLR_ObjectEvent(this, eventType));
    m_listeners.ForEach([&](IKLR_ObjectListener* l) { l->ObjectEvent(event.get()); }, false);
}

// Unlike TKLR_BaseObject, this keeps the listeners and sends only oeDelete; oeBeforeDestroy
// follows when the last reference is released.
void TKLR_InterfacedBaseObject::DeleteObject() { FireEvent(oeDelete); }
