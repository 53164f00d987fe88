// The migrator's state, messages, naming rules and result list, the driver, and the rules of the
// table family (tables, columns, enumeration columns, domains, views). The rules of the other
// kinds are in uSchemaMigrationRules.cpp.
#include "uSchemaMigration.h"

#include <chrono>
#include <thread>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBObjects.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSQLKeywords.h"
#include "uSettings.h"
#include "uSchemaMigrationKinds.h"

namespace {

// Turns a list of source objects into new objects of the target schema, appended to the caller's
// result list, with messages filed under the index of the object they concern. The driver sets up
// the state of the run and walks the list three times, so that rules, defaults and domains exist
// before the tables that refer to them. A rule makes its object through the target's factory, adds
// it under a free name, fills it and records the source object as migrated, which keeps a table's
// index, constraint or trigger from being made again later in the walk. Name indexes over the
// migrated and the result objects catch up with their lists before they are asked, because entries
// are added and renamed while rules run.
const char* const UNIT = "Modules\\uSchemaMigration";

// The characters a normalised name loses
bool IsDroppedCharacter(QChar c) {
    static const QString dropped = QStringLiteral(" !#&+-./@\\^");
    return dropped.contains(c);
}

// Null for a null schema; the callers also allow for a schema that has no options and treat that
// as a feature not supported.
IKLR_SchemaOptions* OptionsOf(IKLR_Schema* schema) { return schema ? schema->GetSchemaOptions() : nullptr; }

}  // namespace

// ---- messages

QString TMigrationMessages::Text(int i) const {
    // The first bar separates text from detail. A detail may therefore hold bars itself: "Lost|A
    // || B" gives the text "Lost" and the detail "A || B". A bar in the text would cut it short.
    const QString& line = Strings(i);
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return bar < 0 ? line : line.left(bar);
}

// Empty when the line has no bar, which is how AddMessage stores a message without a detail.
QString TMigrationMessages::Detail(int i) const {
    const QString& line = Strings(i);
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : line.mid(bar + 1);
}

// ---- TCustomSchemaMigrator

struct TCustomSchemaMigrator::TMigratedIndex {
    // Search names answer whether an object is recorded already, and the plain names find the
    // object itself. The pointers are borrowed from the list.
    struct TKind {
        int Indexed = 0;  // entries of the kind's list taken in so far
        std::unordered_set<QString> SearchNames;
        std::unordered_map<QString, IKLR_BaseInterface*> FirstByName;
    };
    std::array<TKind, KLR_OBJECT_TYPE_COUNT> Kinds;

    // Takes in what the list holds beyond what was indexed (entries added by others too)
    TKind& Of(TKLR_ObjectType type, TKLR_InterfaceList* list) {
        TKind& k = Kinds[type];
        if (!list) return k;
        // A list shorter than what was indexed has lost entries, so the index of that kind starts
        // afresh.
        if (list->Count() < k.Indexed) k = TKind{};
        // Reads only the new tail: with 5 entries indexed and 7 in the list, entries 5 and 6 are
        // taken in. A null entry is passed over but still counted, which keeps the count in step
        // with the list.
        for (; k.Indexed < list->Count(); ++k.Indexed) {
            IKLR_BaseInterface* o = list->Get(k.Indexed);
            if (!o) continue;
            k.SearchNames.insert(KLR_ItemSearchName(o));
            // try_emplace leaves an existing entry alone, so the first object of a name stays the
            // one that is found.
            k.FirstByName.try_emplace(o->GetName(), o);
        }
        return k;
    }
};

TCustomSchemaMigrator::TCustomSchemaMigrator()
    : Messages(&m_firstMessages), m_migrated(std::make_unique<TMigratedIndex>()) {
    // One entry makes index 0 valid for messages added before any run has supplied a list.
    m_firstMessages.resize(1);
}

TCustomSchemaMigrator::TMigratedIndex& TCustomSchemaMigrator::Migrated() { return *m_migrated; }

TCustomSchemaMigrator::~TCustomSchemaMigrator() {
    // The message lists belong to the callers of the runs
    for (TKLR_InterfaceList*& list : MigratedObjects) {
        delete list;
        list = nullptr;
    }
}

void TCustomSchemaMigrator::DoCallback(const QString& msg) {
    // Progress is reported only during a run, because outside one there is no list to take the
    // total from.
    if (Callback && ObjectsToMigrate) Callback(this, msg, ProcessedCount, ObjectsToMigrate->Count());
}

void TCustomSchemaMigrator::ConvertDatatype(int index, TKLR_Datatype datatype, const QString&, const QString& subtype,
                                            const QString& length, const QString& precision, const QString& scale,
                                            TKLR_ObjectType, bool, TKLR_Datatype& newDatatype, QString& newSubtype,
                                            QString& newLength, QString& newPrecision, QString& newScale) {
    // Only the datatype is mapped here; length, precision and scale pass through as they are. A
    // conversion with index -1, which belongs to no object of the list, passes false as the last
    // argument.
    newDatatype = MapDatatype(index, datatype, subtype, index >= 0);
    newSubtype = subtype;
    newLength = length;
    newPrecision = precision;
    newScale = scale;
}

TMigrationMessages* TCustomSchemaMigrator::CreateMessages(int index) {
    // A negative index raises here, so a caller that may hold -1 has to go through AddMessage,
    // which returns before this call.
    if (index < 0 || size_t(index) >= Messages->size())
        throw EListError(QStringLiteral("Message index out of bounds (%1)").arg(index));
    std::unique_ptr<TMigrationMessages>& entry = (*Messages)[size_t(index)];
    // Made on first use, so an object without messages keeps a null entry in the list, and readers
    // must allow for that.
    if (!entry) entry = std::make_unique<TMigrationMessages>();
    return entry.get();
}

void TCustomSchemaMigrator::AddMessage(int index, TMessageLevel level, const QString& text, const QString& detail) {
    // The index -1 stands for "no object to report on", and the message is dropped.
    if (index == -1) return;
    CreateMessages(index)->Add(level, detail.isEmpty() ? text : text + QLatin1Char('|') + detail);
}

void TCustomSchemaMigrator::InitMessages(TMigrationMessageList& list) {
    // The entries are emptied but the list keeps its length, so indexes into it stay valid.
    for (auto& entry : list) entry.reset();
}

void TCustomSchemaMigrator::ObjectMigrated(IKLR_BaseInterface* object) {
    const TKLR_ObjectType type = GetObjectType(object);
    // A reference to the slot, so that a list made on the next line is stored for the kind at
    // once.
    TKLR_InterfaceList*& list = MigratedObjects[type];
    if (!list) list = new TKLR_InterfaceList(type);
    TMigratedIndex::TKind& kind = Migrated().Of(type, list);
    // An object recorded before is not added twice, but its progress message still goes out. Rules
    // and the table code may therefore both record the same object.
    if (!kind.SearchNames.count(KLR_ItemSearchName(object))) {
        list->Add(object);
        Migrated().Of(type, list);
    }
    DoCallback(QStringLiteral("Object \"%1\" converted...").arg(object->GetName()));
}

bool TCustomSchemaMigrator::IsObjectMigrated(IKLR_BaseInterface* object) {
    const TKLR_ObjectType type = GetObjectType(object);
    TKLR_InterfaceList* list = MigratedObjects[type];
    if (!list) return false;
    const TMigratedIndex::TKind& kind = Migrated().Of(type, list);
    const auto found = kind.FirstByName.find(object->GetName());
    // The name narrows the search and the implementor decides: an object of the same name that is
    // another object is not taken as migrated. Implementors are compared because two interface
    // pointers can belong to one object.
    return found != kind.FirstByName.end() && found->second->GetImplementor() == object->GetImplementor();
}

// ---- TDefaultSchemaMigrator: hooks and services

TKLR_Datatype TDefaultSchemaMigrator::MapDatatype(int, TKLR_Datatype datatype, const QString&, bool) { return datatype; }

QString TDefaultSchemaMigrator::MapDefault(int, TKLR_Datatype, const QString& defaultText) { return defaultText; }

bool TDefaultSchemaMigrator::TargetMakesConstraint(TKLR_ConstraintType kind) {
    IKLR_SchemaOptions* to = OptionsOf(TargetSchema);
    return to && to->SupportsConstraintType(kind);
}

// These hooks do nothing unless a derived migrator overrides them. Those called here for tables,
// views, domains and primary keys run after the common attributes are set, so an override sees a
// filled object and can correct it.
void TDefaultSchemaMigrator::DoMigrateProcedureParameter(int, IKLR_RoutineParameter*, IKLR_RoutineParameter*) {}
void TDefaultSchemaMigrator::DoMigrateFunctionParameter(int, IKLR_RoutineParameter*, IKLR_RoutineParameter*) {}
void TDefaultSchemaMigrator::DoMigrateStoredProcedure(int, IKLR_StoredProcedure*, IKLR_StoredProcedure*) {}
void TDefaultSchemaMigrator::DoMigrateStoredFunction(int, IKLR_StoredFunction*, IKLR_StoredFunction*) {}
void TDefaultSchemaMigrator::DoMigrateStoredModule(int, IKLR_StoredModule*, IKLR_StoredModule*) {}
void TDefaultSchemaMigrator::DoMigrateConstraint(int, IKLR_Constraint*, IKLR_Constraint*) {}
void TDefaultSchemaMigrator::DoMigrateView(int, IKLR_View*, IKLR_View*) {}
void TDefaultSchemaMigrator::DoMigrateExternalFunction(int, IKLR_ExternalFunction*, IKLR_ExternalFunction*) {}
void TDefaultSchemaMigrator::DoMigrateTable(int, IKLR_Table*, IKLR_Table*) {}
void TDefaultSchemaMigrator::DoMigrateDomain(int, IKLR_Domain*, IKLR_Domain*) {}
void TDefaultSchemaMigrator::DoMigrateRule(int, IKLR_Rule*, IKLR_Rule*) {}
void TDefaultSchemaMigrator::DoMigrateSequence(int, IKLR_Sequence*, IKLR_Sequence*) {}
void TDefaultSchemaMigrator::DoMigrateDefault(int, IKLR_Default*, IKLR_Default*) {}
void TDefaultSchemaMigrator::DoMigrateAlias(int, IKLR_Alias*, IKLR_Alias*) {}
void TDefaultSchemaMigrator::DoMigrateTrigger(int, IKLR_Trigger*, IKLR_Trigger*) {}

void TDefaultSchemaMigrator::DoMigrateDescription(int index, IKLR_BaseInterface* source, IKLR_BaseInterface* target) {
    auto* from = Supports<IKLR_Describable>(source);
    auto* to = Supports<IKLR_Describable>(target);
    IKLR_SchemaOptions* options = OptionsOf(TargetSchema);
    // The loss is reported only when the source has a description that is more than blanks, so
    // undescribed objects give no warning.
    if (!(to && options && options->SupportsGeneralFeature(feObjectDescriptions))) {
        if (from && !from->GetDescription().trimmed().isEmpty())
            AddMessage(index, mlWarning,
                       QStringLiteral("Description for object \"%1\" lost - target datasource doesn't support object "
                                      "descriptions.")
                           .arg(source->GetName()));
        return;
    }
    if (from && !from->GetDescription().trimmed().isEmpty()) to->SetDescription(from->GetDescription());
}

bool IsServerGeneratedName(const QString& name) {
    // The whole name must fit: INTEG_12 and rdb$primary3 are taken as generated, INTEG_12A and
    // MY_INTEG_12 are not. The expression is built once and kept.
    static const QRegularExpression form(QStringLiteral("^(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN)[0-9]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(name).hasMatch();
}

bool TDefaultSchemaMigrator::SchemaTypesEqual() { return SourceSchema->GetSchemaType() == TargetSchema->GetSchemaType(); }

bool TDefaultSchemaMigrator::SchemaTypesIBFb() {
    // Each side may be either of the two servers, so InterBase to Firebird counts as well as
    // Firebird to Firebird.
    auto ibfb = [](IKLR_Schema* s) { return s->GetSchemaType() == stInterBase || s->GetSchemaType() == stFirebird; };
    return ibfb(SourceSchema) && ibfb(TargetSchema);
}

// The result list's entries by kind and name. Entries are taken in as they are appended; the
// entries made by the rule that runs may still change their names (the rules name objects after
// adding them, hooks may rename them), so those are looked at again before every lookup.
struct TDefaultSchemaMigrator::TResultIndex {
    TKLR_InterfaceList* List = nullptr;
    std::vector<IKLR_BaseInterface*> Items;
    std::vector<QString> Names;  // as registered
    std::unordered_map<QString, std::vector<int>> ByKey;
    // Entries before this position are not checked for new names by Sync, which keeps a lookup
    // cheap when the result list is long.
    int Stable = 0;  // entries before this keep their names

    // The kind becomes the first character of the key, so a table and a view of the same name are
    // filed apart.
    static QString Key(TKLR_ObjectType type, const QString& name) { return QChar(char16_t(type + 1)) + name; }
    void Reset(TKLR_InterfaceList* list) {
        List = list;
        Items.clear();
        Names.clear();
        ByKey.clear();
        Stable = 0;
    }
    void Register(int i) { ByKey[Key(Items[size_t(i)]->GetObjectType(), Names[size_t(i)])].push_back(i); }
    void Unregister(int i) {
        // The key is built from the name as registered, not from the present one, since the entry
        // is still filed under the old name.
        const auto it = ByKey.find(Key(Items[size_t(i)]->GetObjectType(), Names[size_t(i)]));
        if (it == ByKey.end()) return;
        std::erase(it->second, i);
        if (it->second.empty()) ByKey.erase(it);
    }
    void Sync(TKLR_InterfaceList* list) {
        // Another list, or one shorter than the index, cannot be caught up with by reading on, so
        // everything is read again.
        if (list != List || (list && list->Count() < int(Items.size()))) Reset(list);
        if (!List) return;
        for (int i = int(Items.size()); i < List->Count(); ++i) {
            IKLR_BaseInterface* item = List->Get(i);
            Items.push_back(item);
            // A null entry is kept as a placeholder without being filed, because positions here
            // must equal positions in the result list.
            Names.push_back(item ? item->GetName() : QString());
            if (item) Register(i);
        }
        for (int i = Stable; i < int(Items.size()); ++i) {
            IKLR_BaseInterface* item = Items[size_t(i)];
            if (!item) continue;
            QString name = item->GetName();
            if (name == Names[size_t(i)]) continue;
            // The order matters: the entry has to leave its old key before the recorded name
            // changes, or it could no longer be found there.
            Unregister(i);
            Names[size_t(i)] = std::move(name);
            Register(i);
        }
    }
    // The first entry of the kind with the name, other than `except`
    IKLR_BaseInterface* Find(TKLR_ObjectType type, const QString& name, IKLR_BaseInterface* except = nullptr) {
        const auto it = ByKey.find(Key(type, name));
        if (it == ByKey.end()) return nullptr;
        int first = -1;
        // Takes the smallest index by comparison, as a renamed entry is pushed to the end of its
        // key's list and that list is then not in result order.
        for (int i : it->second) {
            IKLR_BaseInterface* item = Items[size_t(i)];
            // The present name is compared once more, because the key shows only the name at the
            // time of the last Sync.
            if ((first < 0 || i < first) && item->GetName() == name &&
                (!except || item->GetImplementor() != except->GetImplementor()))
                first = i;
        }
        return first < 0 ? nullptr : Items[size_t(first)];
    }
};

TDefaultSchemaMigrator::TDefaultSchemaMigrator() : m_results(std::make_unique<TResultIndex>()) {}

// Defined here, where the index type is complete, since the unique_ptr member needs the full type
// to delete it.
TDefaultSchemaMigrator::~TDefaultSchemaMigrator() = default;

IKLR_BaseInterface* TDefaultSchemaMigrator::FindResultItem(TKLR_ObjectType objectType, const QString& name) {
    if (!ResultList) return nullptr;
    m_results->Sync(ResultList);
    return m_results->Find(objectType, name);
}

namespace {
// The first free "name_N" of a kind in the result list
QString FreeName(TDefaultSchemaMigrator& m, TKLR_ObjectType type, const QString& name) {
    // With "A" and "A_1" in the result list the first candidate is taken and "A_2" is answered.
    // Each kind is numbered for itself.
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char('_') + QString::number(n);
        if (!m.FindResultItem(type, candidate)) return candidate;
    }
}
}  // namespace

void TDefaultSchemaMigrator::AddToResultList(int index, IKLR_BaseInterface* object) {
    const QString name = object->GetName();
    // Asked before the object is added, so a hit is another object and no exclusion is needed,
    // unlike in RenameIfTaken.
    IKLR_BaseInterface* existing = FindResultItem(object->GetObjectType(), name);
    if (existing && existing->GetName() == name) {
        const QString renamed = FreeName(*this, object->GetObjectType(), name);
        object->SetName(renamed);
        AddMessage(index, mlWarning, QStringLiteral("Renamed object to \"%1\".").arg(renamed));
    }
    ResultList->Add(object);
    // The map is kept exactly as long as the result list: entry k holds the index of the source
    // object that result k came from, and so where its messages are. Several results may share one
    // index, as a table and its indices do.
    ObjIndexToMessageMap.resize(size_t(ResultList->Count()));
    ObjIndexToMessageMap.back() = index;
}

void TDefaultSchemaMigrator::DropResultsFrom(int first) {
    // Removes from the end, so the positions of the entries that stay do not move. The pointer is
    // read before its entry goes, as the object is freed afterwards.
    while (ResultList->Count() > first) {
        const int last = ResultList->Count() - 1;
        IKLR_BaseInterface* item = ResultList->Get(last);
        ResultList->Delete(last);
        if (item) FreeObject(item->GetImplementor());
    }
    ObjIndexToMessageMap.resize(size_t(ResultList->Count()));
    // Sync notices only a list that is shorter. If new objects filled the gap before the next
    // lookup, the index would go on holding pointers to freed ones, so it is rebuilt at once.
    m_results->Reset(ResultList);
}

void TDefaultSchemaMigrator::RenameIfTaken(int index, IKLR_BaseInterface* object) {
    const QString name = object->GetName();
    // The object is in the list already. Sync files it under its new name first, and the lookup
    // then leaves the object itself out.
    m_results->Sync(ResultList);
    if (!m_results->Find(object->GetObjectType(), name, object)) return;
    const QString renamed = FreeName(*this, object->GetObjectType(), name);
    object->SetName(renamed);
    AddMessage(index, mlWarning, QStringLiteral("Renamed object to \"%1\".").arg(renamed));
}

bool TDefaultSchemaMigrator::HasAdditionalOption(const QString& name) {
    if (!AdditionalOptions) return false;
    // An option counts as given in either form, as "name=value" or as the bare name.
    return AdditionalOptions->IndexOfName(name) >= 0 || AdditionalOptions->IndexOf(name) >= 0;
}

QString TDefaultSchemaMigrator::GetAdditionalOptionValue(const QString& name) {
    // Ask HasAdditionalOption first: without a list of options this asserts instead of answering
    // an empty text.
    KLR_ASSERT(AdditionalOptions != nullptr, UNIT, "No additional options");
    return AdditionalOptions->Values(name);
}

IKLR_SchemaObject* TDefaultSchemaMigrator::CreateSchemaObject(TKLR_ObjectType objectType, const QString& ownerName) {
    IKLR_SchemaObjectFactory* factory = TargetSchema->GetSchemaObjectFactory();
    KLR_ASSERT(factory != nullptr, UNIT, "The target schema has no object factory");
    IKLR_SchemaObject* object = Supports<IKLR_SchemaObject>(factory->CreateSchemaObject(objectType));
    KLR_ASSERT(object != nullptr, UNIT, QStringLiteral("The target factory made no object of type %1").arg(int(objectType)));
    // The first option present decides: the source's owner in the wanted case, then a given owner,
    // then none at all. With none of the three options the object keeps the owner the factory gave
    // it. Until it is added to a list or guarded, the object is the caller's to free.
    if (HasAdditionalOption(MIG_OWNER_EXISTING)) object->SetOwnerName(ChangeCaseNameIfNeeded(ownerName));
    else if (HasAdditionalOption(MIG_OWNER_NEWNAME)) object->SetOwnerName(GetAdditionalOptionValue(MIG_OWNER_NEWNAME));
    else if (HasAdditionalOption(MIG_OWNER_DEFAULT)) object->SetOwnerName(QString());
    return object;
}

// ---- names

QString TDefaultSchemaMigrator::ChangeCaseNameIfNeeded(const QString& name) {
    // Upper case wins when both options are set.
    if (Options.Contains(moUpperCaseName)) return name.toUpper();
    if (Options.Contains(moLowerCaseName)) return name.toLower();
    return name;
}

QString TDefaultSchemaMigrator::NormalizeNameIfNeeded(int index, const QString& name, TKLR_ObjectType objectType,
                                                      bool stripOwner) {
    QString stripped = name;
    auto ownerNames = [](IKLR_Schema* s) {
        IKLR_SchemaOptions* o = OptionsOf(s);
        return o && o->SupportsGeneralFeature(feOwnerInObjectName);
    };
    // The owner goes when the caller asks for it, or when the source writes owners into names and
    // the target does not. In that second case column names are spared, as a dot in them is part
    // of the name.
    if (stripOwner || (objectType != otColumn && ownerNames(SourceSchema) && !ownerNames(TargetSchema))) {
        // Cuts at the first dot only, so "X.A.B" becomes "A.B".
        const qsizetype dot = stripped.indexOf(QLatin1Char('.'));
        if (dot >= 0) stripped = stripped.mid(dot + 1);
    }
    QString result = stripped;
    // Runs before characters are dropped, and so decides what becomes of blanks: "MY COL" turns
    // into "MY_COL" with this option and into "MYCOL" with moNormalizeName alone.
    if (Options.Contains(moReplaceSpaceWithUnderScore)) result.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (Options.Contains(moNormalizeName)) {
        // A blank name is handed back untouched and without a message, which lets unnamed objects
        // stay unnamed.
        if (result.trimmed().isEmpty()) return result;
        QString kept;
        kept.reserve(result.size());
        for (QChar c : result)
            if (!IsDroppedCharacter(c)) kept += c;
        result = kept;
        // and cut to the length the target takes
        IKLR_SchemaOptions* to = OptionsOf(TargetSchema);
        const int maxLength = to ? to->GetMaxIdentifierLength(objectType) : 0;
        // A limit of 0, also used when the target has no options, means that names are not cut.
        if (maxLength > 0 && result.size() > maxLength) result.truncate(maxLength);
    }
    // Tested on the shaped name, because dropping characters can produce a keyword: "SE-LECT"
    // becomes "SELECT" and then "SELECT_".
    if (Options.Contains(moConcatUnderScoreToReserved) && IsReservedKeyword(TargetSchema->GetSchemaType(), result))
        result += QLatin1Char('_');
    // Compared with the name after the owner was cut and without regard to case, so neither a lost
    // owner nor a change of case gives a warning.
    if (stripped.compare(result, Qt::CaseInsensitive) != 0)
        AddMessage(index, mlWarning, QStringLiteral("Changed name \"%1\" to \"%2\"").arg(stripped, result));
    return result;
}

QString TDefaultSchemaMigrator::NewName(int index, const QString& sourceName) {
    return NormalizeNameIfNeeded(index, ChangeCaseNameIfNeeded(sourceName), otUnknown, false);
}

void TDefaultSchemaMigrator::TransferNames(int index, const KStringList& source, KStringList& target) {
    const bool equalTypes = SchemaTypesEqual();
    for (int i = 0; i < source.Count(); ++i) {
        const QString& line = source[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // What follows "=" is kept only between servers of the same type. For another type,
        // "COL=X" is passed on as "COL".
        const QString text = (eq < 0 || equalTypes) ? line : line.left(eq);
        target.Add(NormalizeNameIfNeeded(index, ChangeCaseNameIfNeeded(text), otUnknown, false));
    }
}

bool TDefaultSchemaMigrator::TargetSupports(TKLR_ObjectType kind) {
    IKLR_SchemaOptions* o = OptionsOf(TargetSchema);
    return o && o->SupportsObjectType(kind);
}

// ---- the driver

void TDefaultSchemaMigrator::MigrateSchema(IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema,
                                           TKLR_InterfaceList* objectsToMigrate, TKLR_InterfaceList* resultList,
                                           TMigrationOptions options, std::unique_ptr<KStringList> additionalOptions,
                                           const TMigrationCallback& callback,
                                           TObjIndexToMessageMap& objIndexToMessageMap,
                                           TMigrationMessageList& messages) {
    messages.clear();
    // One entry per object to migrate, so the index of the walk is also the index of its messages.
    messages.resize(size_t(objectsToMigrate->Count()));
    // The pointer is not reset after the run, so the caller's list must live as long as the
    // migrator may still add messages.
    Messages = &messages;
    ResultList = resultList;
    SourceSchema = sourceSchema;
    TargetSchema = targetSchema;
    AdditionalOptions = std::move(additionalOptions);
    Options = options;
    Callback = callback;
    ProcessedCount = 0;
    // The caller's list is not kept beyond the run, also when a rule raises
    ObjectsToMigrate = nullptr;
    // Set to null just before, so the value restored at the end is null whichever way the run is
    // left.
    const QScopedValueRollback<TKLR_InterfaceList*> listOfTheRun(ObjectsToMigrate, objectsToMigrate);

    const int count = objectsToMigrate->Count();
    // Objects the caller already had in the result list are taken in as well, so new objects get
    // names that do not clash with them.
    m_results->Reset(resultList);
    m_keyNames.clear();
    // The entries of the rules that ran before keep their names
    auto nextRule = [this] {
        // Sync comes first: it picks up the last renames of the rule that has just ended, and only
        // then are its entries declared stable.
        m_results->Sync(ResultList);
        m_results->Stable = int(m_results->Items.size());
    };
    // One walk over the list per pass; a pass answers whether it migrated the object
    auto pass = [&](auto&& migrate) {
        for (int i = 0; i < count; ++i) {
            nextRule();
            // The length before the rule runs marks what has to be taken back if the rule fails
            // halfway.
            const int resultsBefore = resultList->Count();
            try {
                if (migrate(i, objectsToMigrate->Get(i))) ++ProcessedCount;
            } catch (const ENotSupported& e) {
                // Only a read-only source may fail for a single object and let the run go on; for
                // any other source the exception ends the run.
                if (!KLR_IsReadOnlySchema(sourceSchema)) throw;
                DropResultsFrom(resultsBefore);
                IKLR_BaseInterface* o = objectsToMigrate->Get(i);
                AddMessage(i, mlError,
                           QStringLiteral("Unable to read \"%1\" from the source datasource - object not migrated: %2")
                               .arg(o ? o->GetName() : QString(), e.Message()));
                // A failed object counts as processed too, so the progress can still reach the
                // total.
                ++ProcessedCount;
            }
        }
    };
    // Pass 1: rules and default objects
    pass([this](int i, IKLR_BaseInterface* o) {
        // First of all, since domains and columns of the later passes may refer to these. Objects
        // of other kinds answer false and are not counted.
        switch (GetObjectType(o)) {
        case otRule: MigrateRule(i, Supports<IKLR_Rule>(o)); return true;
        case otDefault: MigrateDefault(i, Supports<IKLR_Default>(o)); return true;
        default: return false;
        }
    });
    // Pass 2: external functions and domains
    pass([this](int i, IKLR_BaseInterface* o) {
        switch (GetObjectType(o)) {
        // Domains found here are recorded as migrated, so a table in the next pass that copies its
        // columns' domains does not make them again.
        case otExternalFunction: MigrateExternalFunction(i, Supports<IKLR_ExternalFunction>(o)); return true;
        case otDomain: MigrateDomain(i, Supports<IKLR_Domain>(o)); return true;
        default: return false;
        }
    });
    // Pass 3: everything else
    pass([this](int i, IKLR_BaseInterface* o) {
        switch (GetObjectType(o)) {
        case otSequence: MigrateSequence(i, Supports<IKLR_Sequence>(o)); return true;
        case otTable: MigrateTable(i, Supports<IKLR_Table>(o)); return true;
        case otView: MigrateView(i, Supports<IKLR_View>(o)); return true;
        case otException: MigrateException(i, Supports<IKLR_Exception>(o)); return true;
        case otConstraint: {
            // A constraint made together with its table earlier in this pass is left alone and not
            // counted. Indices and triggers are treated the same way.
            if (IsObjectMigrated(o)) return false;
            auto* c = Supports<IKLR_Constraint>(o);
            if (TargetMakesConstraint(c->GetConstraintType())) MigrateConstraint(i, c);
            else
                AddMessage(i, mlError,
                           QStringLiteral("Constraint type for constraint \"%1\" not supported in target datasource.")
                               .arg(c->GetName()));
            return true;
        }
        case otIndex:
            if (IsObjectMigrated(o)) return false;
            MigrateIndex(i, Supports<IKLR_Index>(o));
            return true;
        case otStoredProcedure: MigrateStoredProcedure(i, Supports<IKLR_StoredProcedure>(o)); return true;
        case otStoredFunction: MigrateStoredFunction(i, Supports<IKLR_StoredFunction>(o)); return true;
        case otStoredModule: MigrateStoredModule(i, Supports<IKLR_StoredModule>(o)); return true;
        case otTrigger:
            if (IsObjectMigrated(o)) return false;
            MigrateTrigger(i, Supports<IKLR_Trigger>(o));
            return true;
        case otAlias: MigrateAlias(i, Supports<IKLR_Alias>(o)); return true;
        default: return false;
        }
    });
    // Sent after the last pass, while the list of the run is still set; DoCallback would stay
    // silent otherwise.
    DoCallback(QStringLiteral("Finished migrating objects and collecting DDL"));
    objIndexToMessageMap = ObjIndexToMessageMap;
}

// ---- the common pattern

void TDefaultSchemaMigrator::MigrateCommon(int index, IKLR_SchemaObject* source, const TKindEntry& kind,
                                           const std::function<void(IKLR_SchemaObject*)>& fill,
                                           IKLR_SchemaObject* made) {
    KLR_ASSERT(source != nullptr, UNIT, QStringLiteral("No object of type %1 to migrate").arg(int(kind.Type)));
    // A caller that has to choose the object itself passes it as `made`; the factory is asked only
    // when there is none.
    IKLR_SchemaObject* target = made ? made : CreateSchemaObject(kind.Type, source->GetOwnerName());
    // Frees the new object if naming it raises. Once released, it belongs to the result list.
    TNewObject guard(target);
    if (kind.AddBeforeNaming) {
        AddToResultList(index, guard.Release());
        target->SetName(NewName(index, source->GetName()));
        // When the object was added, the clash test saw only the name it had then, so the real
        // name needs a test of its own.
        if (kind.RenameAfterNaming) RenameIfTaken(index, target);
    } else {
        target->SetName(NewName(index, source->GetName()));
        // Here the final name is known before the object is added, and AddToResultList settles a
        // clash by itself.
        AddToResultList(index, guard.Release());
    }
    // The object is in the result list by now. If filling it raises, the driver's DropResultsFrom
    // takes it out, or the caller finds it there unfinished.
    fill(target);
    if (kind.Description) DoMigrateDescription(index, source, target);
    // (a constraint left without a name is named by the target server)
    if (!target->GetName().isEmpty() && target->GetDelimitedName() != target->GetName())
        AddMessage(index, mlWarning, QString::fromLatin1(kind.DelimitedWarning).arg(target->GetName()));
    // Recorded only after the fill has succeeded, so an object that failed is not taken as
    // migrated.
    ObjectMigrated(source);
    AddMessage(index, mlMessage, QString::fromLatin1(kind.FinalMessage).arg(source->GetName()));
}

IKLR_Relation* TDefaultSchemaMigrator::ResultRelation(int index, IKLR_Relation* relation, const QString& relationName) {
    // With only a name to go by, the relation is looked for among the tables.
    const TKLR_ObjectType type = relation ? relation->GetObjectType() : otTable;
    const QString name = relation ? relation->GetName() : relationName;
    // The source name goes through the same case and naming rules as the relation did, since the
    // result list knows only the new name. Null when no such relation was made in the result.
    return Supports<IKLR_Relation>(FindResultItem(type, NormalizeNameIfNeeded(index, ChangeCaseNameIfNeeded(name), otUnknown, false)));
}

// ---- tables, columns, domains and views

void TDefaultSchemaMigrator::DefaultOf(int index, IKLR_Column* source, IKLR_Column* target) {
    IKLR_SchemaOptions* from = OptionsOf(SourceSchema);
    IKLR_SchemaOptions* to = OptionsOf(TargetSchema);
    // A source that has default objects may bind one to a column. If the target has no such kind,
    // the value of the default is used instead of what GetDefault answers.
    const bool boundDefault = !(to && to->SupportsObjectType(otDefault)) && from && from->SupportsObjectType(otDefault);
    target->SetDefault(MapDefault(index, source->GetDatatype(), boundDefault ? source->GetDefaultValue() : source->GetDefault()));
}

bool TDefaultSchemaMigrator::ServesForeignKey(IKLR_Table* table, IKLR_Index* ix) {
    // The index is left out only if the key itself is copied; without constraints in the target it
    // is needed as an ordinary index.
    if (!Options.Contains(moTableCopyConstraints) || !TargetSupports(otConstraint) || !ix->GetColumnNames()) return false;
    TKLR_InterfaceList* constraints = table->GetConstraints();
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        auto* key = Supports<IKLR_ForeignKeyConstraint>(constraints->Get(i));
        // Both the name and the column list must agree. An index that shares only one of them with
        // the key is copied.
        if (key && key->GetName() == ix->GetName() && key->GetReferringColumnNames() &&
            *key->GetReferringColumnNames() == *ix->GetColumnNames())
            return true;
    }
    return false;
}

void TDefaultSchemaMigrator::MigrateTable(int index, IKLR_Table* source) {
    KLR_ASSERT(source != nullptr, UNIT, "No table to migrate");
    TKLR_InterfaceList* columns = source->GetColumns();
    // 1. the domains of the columns first
    if (Options.Contains(moTableCopyDomains) && TargetSupports(otDomain) && columns) {
        for (int i = 0; i < columns->Count(); ++i) {
            auto* column = Supports<IKLR_Column>(columns->Get(i));
            IKLR_Domain* domain = column ? column->GetDomain() : nullptr;
            // Tables often share a domain, so one made for an earlier column, table or pass is not
            // made again.
            if (!domain || IsObjectMigrated(domain)) continue;
            // Done before the table is added, which puts the domain ahead of the table in the
            // result list.
            MigrateDomain(index, domain);
            ObjectMigrated(domain);
        }
    }
    // 2. and 3. the new table, added before it is named
    auto* table = Supports<IKLR_Table>(CreateSchemaObject(otTable, source->GetOwnerName()));
    KLR_ASSERT(table != nullptr, UNIT, "The target factory made no table");
    AddToResultList(index, table);
    table->SetName(NewName(index, source->GetName()));
    // Two source names can become one: under moNormalizeName "A-B" turns into "AB", and if a table
    // "AB" is in the result already, the new one becomes "AB_1".
    RenameIfTaken(index, table);
    // 4. the primary key's name
    const QString pkName = source->GetPrimaryKeyName();
    if (!Options.Contains(moTableDefaultPKNaming)) {
        // This name, in whatever case, is treated as no name, so the target is left to name the
        // key.
        if (pkName.toUpper() == QLatin1String("PRIMARYKEY")) {
            table->SetPrimaryKeyName(QString());
        } else if (!pkName.isEmpty() && m_keyNames.count(pkName.toUpper())) {
            // A name every key of the source carries (MariaDB's PRIMARY, read through a generic
            // data source) names one constraint only in a target: the target names the others
            table->SetPrimaryKeyName(QString());
            AddMessage(index, mlWarning,
                       QStringLiteral("Primary key name \"%1\" already taken - the target names the key.").arg(pkName));
        } else {
            table->SetPrimaryKeyName(NewName(index, pkName));
            // The source's name is remembered, in upper case, because the test above also asks for
            // the source's name.
            if (!pkName.isEmpty()) m_keyNames.insert(pkName.toUpper());
        }
    }
    IKLR_SchemaObjectFactory* factory = TargetSchema->GetSchemaObjectFactory();
    // 5. the primary key, which belongs to the table
    IKLR_PrimaryKeyConstraint* pk = nullptr;
    if (IKLR_PrimaryKeyConstraint* sourcePK = source->GetPrimaryKey()) {
        pk = Supports<IKLR_PrimaryKeyConstraint>(factory->CreateConstraintObject(ctPrimaryKeyConstraint));
        KLR_ASSERT(pk != nullptr, UNIT, "The target factory made no primary key");
        // The key is freed if a step before AddConstraint raises; it is released only once the
        // table has taken it.
        TNewObject guard(pk);
        pk->SetRelation(table);
        // Taken from the table, where the step before has settled whether the key has a name at
        // all.
        pk->SetName(table->GetPrimaryKeyName());
        KStringList names;
        // The key's column names pass through the naming rules, since step 7 looks for them among
        // the renamed columns of the new table.
        if (KStringList* sourceNames = sourcePK->GetColumnNames()) TransferNames(index, *sourceNames, names);
        pk->SetColumnNames(names);
        DoMigrateConstraint(index, sourcePK, pk);
        table->AddConstraint(pk);
        guard.Release();
    }
    // 6. the columns
    const int tableAt = ResultList->Count() - 1;
    const bool typesEqual = SchemaTypesEqual();
    IKLR_SchemaOptions* to = OptionsOf(TargetSchema);
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = Supports<IKLR_Column>(columns->Get(i));
        if (!column) continue;
        // The expression is written in the source server's dialect, so the column is carried over
        // only between servers of the same type.
        if (column->GetIsComputed() && !typesEqual) {
            AddMessage(index, mlWarning, QStringLiteral("Computed column \"%1\" not migrated.").arg(column->GetName()));
            continue;
        }
        const TKLR_Datatype mapped = MapDatatype(index, column->GetDatatype(), column->GetSubtype(), false);
        // Tested ahead of the mapped datatype, so an enumeration with listed values takes this way
        // whatever the map answers. If the target can make no checks, it falls through to the
        // ordinary mapping.
        if (column->GetDatatype() == dtEnum && column->GetEnumValues() && !to->SupportsDatatype(dtEnum) &&
            to->SupportsConstraintType(ctCheckConstraint)) {
            auto* check = Supports<IKLR_CheckConstraint>(factory->CreateConstraintObject(ctCheckConstraint));
            KLR_ASSERT(check != nullptr, UNIT, "The target factory made no check constraint");
            TNewObject checkGuard(check);
            check->SetRelation(table);
            // MigrateEnumColumn builds the name of the check from this relation name, so it has to
            // be set before that call.
            check->SetRelationName(table->GetName());
            AddMigratedColumn(index, column, table, check);
            // Added after the column was made, because the check gets its name there and
            // AddToResultList can then settle a clash.
            AddToResultList(index, checkGuard.Release());
            AddMessage(index, mlWarning,
                       QStringLiteral("Datatype \"%1\" for column \"%2\" will be mapped to VARCHAR and a CHECK CONSTRAINT "
                                      "will be created.")
                           .arg(column->GetDatatypeStringFull(), column->GetName()));
        } else if (mapped != dtUnknown && to->SupportsDatatype(mapped)) {
            AddMigratedColumn(index, column, table);
        } else {
            AddMessage(index, mlError,
                       QStringLiteral("Unable to map datatype \"%1\" for column \"%2\" or datatype not supported - column "
                                      "not migrated.")
                           .arg(KLR_DatatypeToString(column->GetDatatype(), SourceSchema, 0), column->GetName()));
        }
    }
    // A table none of whose columns came over cannot be made in any target: it goes, its
    // columns' errors stay
    if (columns && columns->Count() > 0 && table->GetColumns()->Count() == 0) {
        DropResultsFrom(tableAt);
        AddMessage(index, mlError,
                   QStringLiteral("None of the columns of table \"%1\" could be migrated - table not migrated.")
                       .arg(source->GetName()));
        return;
    }
    // 7. the primary key's columns
    if (pk) {
        const KStringList names = pk->GetColumnNames() ? *pk->GetColumnNames() : KStringList();
        int found = 0;
        TKLR_InterfaceList* pkColumns = pk->GetColumns();
        for (int i = 0; i < names.Count(); ++i) {
            // Looks among the new columns, so a key column that was not migrated is missed here
            // and the count below falls short.
            IKLR_BaseInterface* c = table->GetColumns()->ByName(names[i], QString(), false);
            if (!c) continue;
            ++found;
            if (pkColumns) pkColumns->AddByName(c);
        }
        if (found != names.Count())
            AddMessage(index, mlError,
                       QStringLiteral("Unable to find all Primary Key columns in the destination table, primary key not "
                                      "properly migrated."));
    }
    // 8. the table type
    try {
        table->SetTableType(source->GetTableType());
        table->SetTempOnCommitBehaviour(source->GetTempOnCommitBehaviour());
    } catch (const std::exception&) {
        // A target may refuse the table type even for an ordinary table; nothing is lost then, so
        // only a source table of another type gives a warning.
        if (source->GetTableType() != tabNormal)
            AddMessage(index, mlWarning,
                       QStringLiteral("Non-normal table types (eg: temporary) not supported, table changed to permanent "
                                      "table."));
    }
    // 9. and 10.
    DoMigrateTable(index, source, table);
    DoMigrateDescription(index, source, table);
    // Tested after the hook, which may have changed the name.
    if (table->GetDelimitedName() != table->GetName())
        AddMessage(index, mlWarning,
                   QString::fromLatin1(Kind(otTable).DelimitedWarning).arg(table->GetName()));
    // 11. to 13. the table's own objects
    if (Options.Contains(moTableCopyIndices) && TargetSupports(otIndex)) {
        if (TKLR_InterfaceList* indices = source->GetIndices())
            for (int i = 0; i < indices->Count(); ++i) {
                auto* ix = Supports<IKLR_Index>(indices->Get(i));
                // The index behind a foreign key is not copied beside the key.
                if (!ix || ServesForeignKey(source, ix)) continue;
                MigrateIndex(index, ix);
                ObjectMigrated(ix);
            }
    }
    if (Options.Contains(moTableCopyConstraints) && TargetSupports(otConstraint)) {
        if (TKLR_InterfaceList* constraints = source->GetConstraints())
            for (int i = 0; i < constraints->Count(); ++i) {
                auto* c = Supports<IKLR_Constraint>(constraints->Get(i));
                // The primary key was made in step 5 as part of the table and must not be made a
                // second time.
                if (!c || Supports<IKLR_PrimaryKeyConstraint>(c)) continue;
                if (TargetMakesConstraint(c->GetConstraintType())) {
                    MigrateConstraint(index, c);
                    ObjectMigrated(c);
                } else {
                    AddMessage(index, mlError,
                               QStringLiteral("Constraint type for constraint \"%1\" not supported in target datasource.")
                                   .arg(c->GetName()));
                }
            }
    } else if (TKLR_InterfaceList* constraints = source->GetConstraints(); constraints && !to->SupportsConstraintType(ctCheckConstraint)) {
        // Checks go only with the table: one the target cannot make is named, also when the
        // table's constraints are not copied
        for (int i = 0; i < constraints->Count(); ++i) {
            auto* c = Supports<IKLR_CheckConstraint>(constraints->Get(i));
            if (!c) continue;
            AddMessage(index, mlError,
                       QStringLiteral("Constraint type for constraint \"%1\" not supported in target datasource.").arg(c->GetName()),
                       QStringLiteral("Constraint: ") + c->GetCheckSource());
        }
    }
    if (Options.Contains(moTableCopyTriggers) && TargetSupports(otTrigger)) {
        if (TKLR_InterfaceList* triggers = source->GetTriggers())
            for (int i = 0; i < triggers->Count(); ++i) {
                auto* t = Supports<IKLR_Trigger>(triggers->Get(i));
                if (!t) continue;
                MigrateTrigger(index, t);
                ObjectMigrated(t);
            }
    }
    // 14.
    ObjectMigrated(source);
    AddMessage(index, mlMessage, QString::fromLatin1(Kind(otTable).FinalMessage).arg(source->GetName()));
}

void TDefaultSchemaMigrator::MigrateColumn(int index, IKLR_Column* source, IKLR_Column* target) {
    target->SetName(NormalizeNameIfNeeded(index, ChangeCaseNameIfNeeded(source->GetName()), otColumn, false));
    if (!Options.Contains(moTableNoDomains) && !source->GetDomainName().isEmpty()) {
        if (TargetSupports(otDomain))
            target->SetDomainName(NormalizeNameIfNeeded(index, ChangeCaseNameIfNeeded(source->GetDomainName()), otUnknown,
                                                        !HasAdditionalOption(MIG_OWNER_EXISTING)));
        else
            AddMessage(index, mlWarning, QStringLiteral("Domain for column \"%1\" ignored.").arg(source->GetName()));
    }
    // A target without domains keeps what it can of the domain on the column; its check it cannot
    IKLR_Domain* lostDomain = !source->GetDomainName().isEmpty() && (Options.Contains(moTableNoDomains) || !TargetSupports(otDomain))
                                  ? source->GetDomain()
                                  : nullptr;
    TKLR_Datatype datatype = dtUnknown;
    QString subtype, length, precision, scale;
    ConvertDatatype(index, source->GetDatatype(), source->GetName(), source->GetSubtype(), source->GetLength(),
                    source->GetPrecision(), source->GetScale(), otColumn, source->GetAutoInc(), datatype, subtype, length,
                    precision, scale);
    target->SetDatatype(datatype);
    // The source's subtype is kept if the datatype did not change and the servers are of the same
    // family; otherwise the converted subtype is used.
    target->SetSubtype(datatype == source->GetDatatype() && (SchemaTypesEqual() || SchemaTypesIBFb()) ? source->GetSubtype()
                                                                                                     : subtype);
    target->SetLength(length);
    target->SetPrecision(precision);
    target->SetScale(scale);
    // The sizes are comparable only within one datatype. A length going from 300 to 255 is
    // reported if the type stayed, while a column that changed its type gives no such warning.
    if (source->GetDatatype() == datatype) {
        if (source->GetLength() != length)
            AddMessage(index, mlWarning, QStringLiteral("Length for column \"%1\" has changed.").arg(target->GetName()));
        if (source->GetPrecision() != precision)
            AddMessage(index, mlWarning, QStringLiteral("Precision for column \"%1\" has changed.").arg(target->GetName()));
        if (source->GetScale() != scale)
            AddMessage(index, mlWarning, QStringLiteral("Scale for column \"%1\" has changed.").arg(target->GetName()));
    }
    target->SetNotNULL(source->GetNotNULL());
    // A target may refuse the attribute even when it is false, so the warning is limited to
    // columns that really had it.
    try {
        target->SetAutoInc(source->GetAutoInc());
    } catch (const std::exception&) {
        if (source->GetAutoInc())
            AddMessage(index, mlWarning,
                       QStringLiteral("Target datasource doesn't support \"auto-inc\" attribute for column \"%1\".")
                           .arg(target->GetName()));
    }
    target->SetPrimaryKey(source->GetPrimaryKey());
    DefaultOf(index, source, target);
    if (lostDomain) {
        // The domain's default steps in only when neither the new column nor the source column has
        // one of its own, since a column's default overrides that of its domain.
        if (target->GetDefault().isEmpty() && source->GetDefault().trimmed().isEmpty() && !lostDomain->GetDefault().trimmed().isEmpty())
            target->SetDefault(MapDefault(index, source->GetDatatype(), lostDomain->GetDefault().trimmed()));
        // An error rather than a warning, because the target would accept values the source
        // refused. The condition goes into the detail so that it can be restored by hand.
        if (!lostDomain->GetCheckConstraint().trimmed().isEmpty())
            AddMessage(index, mlError,
                       QStringLiteral("Check of domain \"%1\" for column \"%2\" not made: the column is made without its domain.")
                           .arg(lostDomain->GetName(), source->GetName()),
                       QStringLiteral("Constraint: ") + lostDomain->GetCheckConstraint().trimmed());
    }
    if (SchemaTypesEqual()) target->SetComputedBy(source->GetComputedBy());
    DoMigrateDescription(index, source, target);
    if (target->GetDelimitedName() != target->GetName())
        AddMessage(index, mlWarning,
                   QStringLiteral("Name for column \"%1\" has become a delimited identifier.").arg(target->GetName()));
}

namespace {
QString QuotedLiteral(const QString& value) {
    QString v = value;
    // A quote inside a value is doubled, as SQL literals require: it's becomes 'it''s'.
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString CheckNameTemplate() {
    return Settings().GetSettingByName(QStringLiteral("TempConstraintCheck")).GetAsString();
}
}  // namespace

void TDefaultSchemaMigrator::MigrateEnumColumn(int index, IKLR_Column* source, IKLR_Column* target,
                                               IKLR_CheckConstraint* check) {
    KStringList* values = source->GetEnumValues();
    // An empty list would give the condition "IN ()", which SQL does not accept, so at least one
    // value is required.
    KLR_ASSERT(values && values->Count() > 0, UNIT,
               QStringLiteral("Enumeration column \"%1\" has no values").arg(source->GetName()));
    target->SetName(NewName(index, source->GetName()));
    target->SetDatatype(dtVarChar);
    target->SetNotNULL(source->GetNotNULL());
    DefaultOf(index, source, target);
    qsizetype longest = 0;
    for (const QString& v : *values) longest = std::max(longest, v.size());
    // The column is made just wide enough for its longest value: S, M and XL give a length of 2.
    target->SetLength(QString::number(longest));
    // The column name at the end tells the checks of several enumeration columns in one table
    // apart.
    QString name = GetNewObjectName(otConstraint, check->GetRelationName(), CheckNameTemplate()) + QLatin1Char('_') +
                   NormalizeNameIfNeeded(index, target->GetName(), otUnknown, false);
    const int maxLength = TargetSchema->GetSchemaOptions()->GetMaxIdentifierLength(otConstraint);
    if (maxLength > 0 && name.size() > maxLength) name.truncate(maxLength);
    check->SetName(name);
    QStringList quoted;
    for (const QString& v : *values) quoted << QuotedLiteral(v);
    // Uses the delimited form of the new name, so a name that needs quotes still works inside the
    // condition. A column SIZE with the values S and M gives: SIZE IN ('S', 'M').
    check->SetCheckSource(target->GetDelimitedName() + QStringLiteral(" IN (") + quoted.join(QStringLiteral(", ")) +
                          QLatin1Char(')'));
    if (target->GetDelimitedName() != target->GetName())
        AddMessage(index, mlWarning,
                   QStringLiteral("Name for column \"%1\" has become a delimited identifier.").arg(target->GetName()));
}

void TDefaultSchemaMigrator::MigrateDomain(int index, IKLR_Domain* source) {
    MigrateCommon(index, source, Kind(otDomain), [&](IKLR_SchemaObject* made) {
        auto* target = Supports<IKLR_Domain>(made);
        KLR_ASSERT(target != nullptr, UNIT, "The target factory made no domain");
        // Only the datatype is mapped; the sizes are copied unchanged, and a migrator that needs
        // others sets them in DoMigrateDomain.
        target->SetDatatype(MapDatatype(index, source->GetDatatype(), source->GetSubtype(), true));
        target->SetSubtype(source->GetSubtype());
        target->SetNotNULL(source->GetNotNULL());
        target->SetLength(source->GetLength());
        target->SetScale(source->GetScale());
        target->SetPrecision(source->GetPrecision());
        IKLR_SchemaOptions* from = OptionsOf(SourceSchema);
        IKLR_SchemaOptions* to = OptionsOf(TargetSchema);
        const bool boundDefault = !(to && to->SupportsObjectType(otDefault)) && from && from->SupportsObjectType(otDefault);
        target->SetDefault(MapDefault(index, source->GetDatatype(), boundDefault ? source->GetDefaultValue() : source->GetDefault()));
        // The condition is in the dialect of the source, so it is copied as it stands only between
        // servers of the same type.
        if (SchemaTypesEqual()) target->SetCheckConstraint(source->GetCheckConstraint());
        DoMigrateDomain(index, source, target);
        // Tested after the hook, which may have translated the condition; the warning comes only
        // if the new domain still has none.
        if (!SchemaTypesEqual() && !source->GetCheckConstraint().isEmpty() && target->GetCheckConstraint().isEmpty())
            AddMessage(index, mlWarning, QStringLiteral("Check constraint for domain \"%1\" not migrated.").arg(source->GetName()),
                       QStringLiteral("Constraint: ") + source->GetCheckConstraint());
    });
}

void TDefaultSchemaMigrator::AddMigratedColumn(int index, IKLR_Column* source, IKLR_Relation* relation,
                                               IKLR_CheckConstraint* check) {
    auto* column = Supports<IKLR_Column>(TargetSchema->GetSchemaObjectFactory()->CreateObject(otColumn));
    KLR_ASSERT(column != nullptr, UNIT, "The target factory made no column");
    TNewObject guard(column);
    // Set before the column is filled, so that the rules and hooks can reach the relation from the
    // column.
    column->SetRelation(relation);
    if (check) MigrateEnumColumn(index, source, column, check);
    else MigrateColumn(index, source, column);
    // The relation takes the column here. Until then the guard owns it, so a rule that raises
    // leaves neither a leak nor a half-made column in the relation.
    relation->AddColumn(column);
    guard.Release();
}

void TDefaultSchemaMigrator::MigrateView(int index, IKLR_View* source) {
    MigrateCommon(index, source, Kind(otView), [&](IKLR_SchemaObject* made) {
        auto* target = Supports<IKLR_View>(made);
        KLR_ASSERT(target != nullptr, UNIT, "The target factory made no view");
        target->SetViewSource(source->GetViewSource() ? *source->GetViewSource() : KStringList());
        TKLR_InterfaceList* columns = source->GetColumns();
        for (int i = 0; columns && i < columns->Count(); ++i) {
            auto* column = Supports<IKLR_Column>(columns->Get(i));
            if (!column) continue;
            // Only an unknown datatype stops a column of a view. Unlike a table, the view is kept
            // even when none of its columns came over.
            if (MapDatatype(index, column->GetDatatype(), column->GetSubtype(), false) == dtUnknown) {
                AddMessage(index, mlError,
                           QStringLiteral("Unable to map datatype for column \"%1\" - column not migrated.").arg(column->GetName()));
                continue;
            }
            AddMigratedColumn(index, column, target);
        }
        DoMigrateView(index, source, target);
    });
}

// ---- background release

TDestroySessionTask::TDestroySessionTask(TKLR_InterfaceList* list, IKLR_DatabaseSession* session,
                                         std::unique_ptr<TObject> object, int waitMs)
    : m_list(list), m_session(session), m_object(std::move(object)), m_waitMs(waitMs) {}

// Also covers a task that is freed without having run: the list, the session and the object are
// released here.
TDestroySessionTask::~TDestroySessionTask() {
    DestroyListAndItems(m_list);
    FreeSessionAndObject();
}

void TDestroySessionTask::Execute() {
    TJobTask::Execute();
    // Blocks the thread that runs the task for the given time before the list and its items are
    // freed.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_waitMs));
    DestroyListAndItems(m_list);
}

// The session and the object are left out of Execute and released only in this later step.
void TDestroySessionTask::SyncAfterExecute() { FreeSessionAndObject(); }

void TDestroySessionTask::FreeSessionAndObject() {
    if (m_session) {
        // Moved into a local first, so a second call, as from the destructor after this step has
        // run, finds no session and does not delete it twice.
        IPtr<IKLR_DatabaseSession> session = std::move(m_session);
        session->DeleteSession();
    }
    // Goes after the session, in case the session still uses the object while it is being deleted.
    m_object.reset();
}
