#include "uIBFSchemaServices.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"

bool IBFSupportsObjectType(TKLR_ObjectType objectType) {
    static constexpr TKLR_ObjectTypes kSupported{otTable,      otView,      otRelation,        otIndex,        otDomain,
                                                 otTrigger,    otStoredProcedure, otRole,      otSequence,     otConstraint,
                                                 otException,  otComputedField,   otExternalFunction, otBLOBFilter, otDataFile};
    return kSupported.Contains(objectType);
}

bool IBFSupportsConstraintType(TKLR_ConstraintType constraintType) {
    return constraintType == ctCheckConstraint || constraintType == ctUniqueConstraint ||
           constraintType == ctPrimaryKeyConstraint || constraintType == ctForeignKeyConstraint;
}

bool IBFSupportsDatatype(TKLR_Datatype datatype) {
    static constexpr TKLR_Datatypes kSupported{dtDecimal, dtNumeric, dtInt16, dtInt32,  dtFloat32,  dtDouble, dtDate,
                                               dtTime,    dtDateTime, dtChar, dtVarChar, dtCString, dtBLOB};
    return kSupported.Contains(datatype);
}

bool IBFSupportsObjectAsGrantable(TKLR_ObjectType objectType) {
    return objectType == otTable || objectType == otView || objectType == otStoredProcedure;
}

bool IBFCanSearchObjectType(TKLR_ObjectType objectType) {
    static constexpr TKLR_ObjectTypes kSearchable{otTable, otView, otDomain, otTrigger, otStoredProcedure, otConstraint, otException};
    return kSearchable.Contains(objectType);
}

QString IBFDatatypeSQL(TKLR_Datatype datatype) { return datatype == dtDateTime ? QStringLiteral("TIMESTAMP") : QString(); }

QString IBFDatatypeString(TKLR_Datatype datatype) { return datatype == dtDateTime ? QStringLiteral("TimeStamp") : QString(); }

TKLR_Datatype IBFStringToDatatype(const QString& text) {
    return text.compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0 ? dtDateTime : dtUnknown;
}

TPrivileges IBFSupportedPrivileges() { return {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute}; }

bool IBFSupportsGeneralFeature(TKLR_Feature feature, TDialect dialect) {
    switch (feature) {
    case feMixedCaseIdentifiers: return dialect == d3;
    case feObjectDescriptions:
    case feSystemTables:
    case feTriggersOnViews:
    case feSQLGrants: return true;
    default: return false;
    }
}

std::unique_ptr<KStringList> IBFDatatypeList(TKLR_DatatypeListOptions options, TDialect dialect,
                                             std::initializer_list<TKLR_Datatype> extra) {
    QStringList names;
    const bool anyTypes = options.Contains(dloDomainTypes) || options.Contains(dloColumnTypes) ||
                          options.Contains(dloExternalFunctionParamTypes) || options.Contains(dloRoutineParamTypes);
    if (anyTypes) {
        auto add = [&](TKLR_Datatype t) { names << QString::fromLatin1(DATATYPE_STRINGS[t].Display); };
        if (dialect == d3) {
            add(dtTimeStamp);
            add(dtTime);
        }
        for (TKLR_Datatype t : {dtInt16, dtDouble, dtInt32, dtFloat32, dtNumeric, dtDecimal, dtDate, dtChar, dtVarChar, dtBLOB})
            add(t);
        for (TKLR_Datatype t : extra) add(t);
        if (options.Contains(dloExternalFunctionParamTypes)) add(dtCString);
    }
    return IBFSortedList(names);
}

std::unique_ptr<KStringList> IBFSortedList(const QStringList& words) {
    auto list = std::make_unique<KStringList>();
    for (const QString& w : words)
        if (!list->Lines().contains(w)) list->Add(w);
    list->Lines().sort(Qt::CaseInsensitive);
    return list;
}

bool IBFIsWordOrType(const QString& word, const QStringList& words, const KStringList& columnTypes) {
    const QString upper = word.toUpper();
    if (words.contains(upper)) return true;
    for (const QString& t : columnTypes.Lines())
        if (t.toUpper() == upper) return true;
    return false;
}
