// The compare registry.
#include "uSchemaCompareFactory.h"

#include "uKLR_Exceptions.h"
#include "uSchemaCompareScriptCollector.h"

namespace {

bool RefusedDestination(TKLR_SchemaType type) { return type == stODBC || type == stADO; }

}  // namespace

TAbstractScriptCollector::TAbstractScriptCollector(const TCompareStateList&, IKLR_Schema*, IKLR_Schema*, TCompareOptions) {}

TAbstractScriptCollector::~TAbstractScriptCollector() = default;

// ---- TSchemaCompareFactory

void TSchemaCompareFactory::RegisterFactories(TKLR_SchemaType source, TKLR_SchemaType dest,
                                              TSchemaComparerClass comparerClass, TScriptCollectorClass collectorClass) {
    ComparerClasses.at(source).at(dest) = comparerClass;
    CollectorClasses.at(source).at(dest) = collectorClass;
}

void TSchemaCompareFactory::RegisterFactories(TKLR_SchemaTypes sources, TKLR_SchemaType dest,
                                              TSchemaComparerClass comparerClass, TScriptCollectorClass collectorClass) {
    for (int s = 0; s < SM_SCHEMA_TYPE_COUNT; ++s)
        if (sources.Contains(TKLR_SchemaType(s))) RegisterFactories(TKLR_SchemaType(s), dest, comparerClass, collectorClass);
}

std::unique_ptr<TCustomSchemaComparer> TSchemaCompareFactory::GetSchemaComparer(IKLR_Schema* sourceSchema,
                                                                                IKLR_Schema* destSchema) {
    const TKLR_SchemaType dest = SmSchemaTypeOf(destSchema, "destination");
    if (RefusedDestination(dest)) throw Exception(QStringLiteral("Cannot compare a schema with ADO or ODBC."));
    const TKLR_SchemaType source = SmSchemaTypeOf(sourceSchema, "source");
    if (!ComparerClasses[source][dest]) LoadComparePackage(source, dest);
    TSchemaComparerClass cls = ComparerClasses[source][dest];
    std::unique_ptr<TCustomSchemaComparer> comparer(cls ? cls() : new TDefaultSchemaComparer);
    if (!comparer)
        throw Exception(QStringLiteral("No schema compare class found for this combination of source & destination schema."));
    return comparer;
}

std::unique_ptr<TAbstractScriptCollector> TSchemaCompareFactory::GetScriptCollector(const TCompareStateList& states,
                                                                                    IKLR_Schema* sourceSchema,
                                                                                    IKLR_Schema* destSchema,
                                                                                    TCompareOptions options) {
    const TKLR_SchemaType dest = SmSchemaTypeOf(destSchema, "destination");
    if (RefusedDestination(dest)) throw Exception(QStringLiteral("Cannot create a script collector for ADO or ODBC."));
    const TKLR_SchemaType source = SmSchemaTypeOf(sourceSchema, "source");
    if (!CollectorClasses[source][dest]) LoadComparePackage(source, dest);
    TScriptCollectorClass cls = CollectorClasses[source][dest];
    std::unique_ptr<TAbstractScriptCollector> collector(
        cls ? cls(states, sourceSchema, destSchema, options)
            : new TSchemaCompareScriptCollector(states, sourceSchema, destSchema, options));
    if (!collector)
        throw Exception(QStringLiteral("No script collector class found for this combination of source & destination schema."));
    return collector;
}

void TSchemaCompareFactory::LoadComparePackage(TKLR_SchemaType source, TKLR_SchemaType dest) {
    LoadSmPackageOf(PackageHandles, source, dest);
}

void TSchemaCompareFactory::UnloadComparePackage(TKLR_SchemaType source, TKLR_SchemaType dest) {
    // No entry may keep a class of a plug-in that was let go, whoever registered it
    if (!UnloadSmPackageOf(PackageHandles, source, dest)) return;
    ComparerClasses = {};
    CollectorClasses = {};
}

void TSchemaCompareFactory::RemovePackage(IKLR_Schema* sourceSchema, IKLR_Schema* destSchema) {
    if (!sourceSchema || !destSchema) return;
    const TKLR_SchemaType source = SmSchemaTypeOf(sourceSchema, "source");
    const TKLR_SchemaType dest = SmSchemaTypeOf(destSchema, "destination");
    if (PackageHandles[source][dest]) UnloadComparePackage(source, dest);
}

TSchemaCompareFactory& SchemaCompareFactory() {
    static TSchemaCompareFactory factory;
    return factory;
}
