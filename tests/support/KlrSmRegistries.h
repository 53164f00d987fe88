// The compare and migrator registries of klrm_sm as the module starts them: every plug-in a pair
// loaded let go (its finalisation run; the files stay mapped) and every class entry empty.
// Header only; for programs that link klrm_sm.
#pragma once

#include <typeinfo>

#include "uSchemaCompareFactory.h"
#include "uSchemaMigratorFactory.h"

namespace klrsmtest {

// The class of an object, for the expression that yields it (typeid of such an expression itself
// reads as though the expression might not run)
template <class T>
const std::type_info& DynamicType(const T& object) {
    return typeid(object);
}

inline void ResetSmRegistries() {
    for (int s = 0; s < SM_SCHEMA_TYPE_COUNT; ++s)
        for (int d = 0; d < SM_SCHEMA_TYPE_COUNT; ++d) {
            SchemaMigratorFactory().UnloadMigratorPackage(TKLR_SchemaType(s), TKLR_SchemaType(d));
            SchemaCompareFactory().UnloadComparePackage(TKLR_SchemaType(s), TKLR_SchemaType(d));
        }
    SchemaMigratorFactory().MigratorClasses = {};
    SchemaCompareFactory().ComparerClasses = {};
    SchemaCompareFactory().CollectorClasses = {};
}

}  // namespace klrsmtest
