// The Firebird module's family record: what the units shared with the InterBase module
// (klr_ibfamily) take from the Firebird side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFObject.h"

class TDDLList;
class TFBSchema;
class TFBDependency;
class TFBCharacterSet;
class TFBCharacterSetList;
class TFBCollation;

struct TFBFamily : TFamilyT<stFirebird, TFBSchema, TFBDependency> {
    static const SchemaObjectTable& SchemaObjectClasses();
    static const ObjectTable& ObjectClasses();
    static const ConstraintTable& ConstraintClasses();
    static constexpr const char* CreateSchemaObjectMessage = "Object type not supported for this SchemaObjectFactory.CreateSchemaObject";
    static constexpr TIBFNameStyle NameStyle{'\'', "an SQL92/99 keyword"};
    // The schema's server is Firebird 3 or newer: statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);

    // The catalogue's character sets and collations (uIBFCharacterSetImpl.h)
    using CharacterSet = TFBCharacterSet;
    using CharacterSetList = TFBCharacterSetList;
    using Collation = TFBCollation;

    // Data type definitions (uIBFFieldDef.h): BIGINT below Firebird 1.5 (vUnknown, v1) is held
    // as NUMERIC; a double precision storage type read with a scale is a dialect-1 NUMERIC; a
    // loaded NUMERIC/DECIMAL answers its precision as its length
    static TKLR_Datatype StoredDatatype(IKLR_Schema* schema, TKLR_Datatype datatype);
    static TKLR_Datatype ShownDatatype(TKLR_Datatype datatype) { return datatype; }
    static bool ScaleMakesNumeric(TKLR_Datatype storage, const QString& scale, bool loading) {
        return storage == dtDouble && loading && !scale.isEmpty() && scale != QLatin1String("0");
    }
    static bool PrecisionReplacesLength(IKLR_Schema*) { return true; }

    // Domains (uIBFDomain.h): the DEFAULT part of CREATE DOMAIN is GetDefaultValueSQL's; ALTER
    // DOMAIN writes every date word as a literal; with meoObjectDescription an extraction ends
    // with the statement that gives the description ("Comment for domain"): COMMENT ON DOMAIN
    // from Firebird 3 on, the update of rdb$fields before
    static QString DomainDefaultClause(TKLR_Datatype datatype, const QString& value);
    static constexpr bool DateWordDefaultsQuoted = true;
    template <class D>
    static void AddDomainDescription(D& domain, TDDLList* list, TMetadataExtractOptions options);

    // Exceptions (uIBFException.h): the item "Comment for exception" after the create or alter
    // statement, COMMENT ON EXCEPTION on Firebird 3, an update of rdb$exceptions before
    template <class E>
    static void AddExceptionDescription(E& exception, TDDLList* list, TMetadataExtractOptions options);
};

extern template struct TFamilyT<stFirebird, TFBSchema, TFBDependency>;
