// The compare registry: which comparer and which script collector serve a pair of schema types
// (source, destination). The classes come from the same schema migration plug-ins as the
// migrators and are loaded the same way (uSchemaMigratorFactory.h): on the first request for a
// pair without a class, initialised on every load, never closed, and emptied as a whole when a
// pair's plug-in is let go. Without a registered class the base classes serve the pair.
#pragma once

#include <memory>

#include "uSchemaCompare.h"
#include "uSchemaMigratorFactory.h"

class KStringList;

// The base of the script collectors: what the registry makes and the compare windows drive.
// A collector turns the actions chosen on a compare's states into a DDL script for the
// destination.
class TAbstractScriptCollector {
public:
    TAbstractScriptCollector(const TCompareStateList& states, IKLR_Schema* sourceSchema, IKLR_Schema* destSchema,
                             TCompareOptions options);
    virtual ~TAbstractScriptCollector();
    TAbstractScriptCollector(const TAbstractScriptCollector&) = delete;
    TAbstractScriptCollector& operator=(const TAbstractScriptCollector&) = delete;

    // One pass: the states of one kind whose action is in `actions`
    virtual void CollectScripts(TKLR_ObjectType objectType, TCompareActions actions, KStringList* strings) = 0;
    // The whole script
    virtual void CollectScripts(KStringList* strings) = 0;
};

// A comparer class: makes a new comparer, owned by the caller
using TSchemaComparerClass = TCustomSchemaComparer* (*)();
// A script collector class: makes a new collector over the four arguments, owned by the caller
using TScriptCollectorClass = TAbstractScriptCollector* (*)(const TCompareStateList& states, IKLR_Schema* sourceSchema,
                                                            IKLR_Schema* destSchema, TCompareOptions options);
template <class T>
TCustomSchemaComparer* NewSchemaComparer() {
    return new T;
}
template <class T>
TAbstractScriptCollector* NewScriptCollector(const TCompareStateList& states, IKLR_Schema* sourceSchema,
                                             IKLR_Schema* destSchema, TCompareOptions options) {
    return new T(states, sourceSchema, destSchema, options);
}

class TSchemaCompareFactory {
public:
    TSchemaCompareFactory() = default;
    TSchemaCompareFactory(const TSchemaCompareFactory&) = delete;
    TSchemaCompareFactory& operator=(const TSchemaCompareFactory&) = delete;

    TSmPairTable<TSchemaComparerClass> ComparerClasses{};
    TSmPairTable<TScriptCollectorClass> CollectorClasses{};
    TSmPairTable<void*> PackageHandles{};

    // Stores both classes for the pair (nil unregisters); the set form does so for every member
    void RegisterFactories(TKLR_SchemaType source, TKLR_SchemaType dest, TSchemaComparerClass comparerClass,
                           TScriptCollectorClass collectorClass);
    void RegisterFactories(TKLR_SchemaTypes sources, TKLR_SchemaType dest, TSchemaComparerClass comparerClass,
                           TScriptCollectorClass collectorClass);
    // A new comparer (the pair's class, loading its plug-in when none is registered, else
    // TDefaultSchemaComparer). Raises for an ODBC or ADO destination, before anything is
    // loaded, and for a missing schema.
    std::unique_ptr<TCustomSchemaComparer> GetSchemaComparer(IKLR_Schema* sourceSchema, IKLR_Schema* destSchema);
    // A new collector over the four arguments, found the same way (else
    // TSchemaCompareScriptCollector)
    std::unique_ptr<TAbstractScriptCollector> GetScriptCollector(const TCompareStateList& states, IKLR_Schema* sourceSchema,
                                                                 IKLR_Schema* destSchema, TCompareOptions options);
    void LoadComparePackage(TKLR_SchemaType source, TKLR_SchemaType dest);
    // Finalises the pair's plug-in and empties every entry of both class tables; nothing
    // without a handle
    void UnloadComparePackage(TKLR_SchemaType source, TKLR_SchemaType dest);
    // Unloads the plug-in of the two schemas' pair; nothing when either schema is missing.
    // Only after the comparers and collectors of the pair are freed.
    void RemovePackage(IKLR_Schema* sourceSchema, IKLR_Schema* destSchema);
};

// The one compare registry of the process
TSchemaCompareFactory& SchemaCompareFactory();
