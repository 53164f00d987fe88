// The Firebird module's family record: what the units shared with the InterBase module
// (klr_ibfamily) take from the Firebird side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFObject.h"

class TFBSchema;
class TFBDependency;

struct TFBFamily : TFamilyT<stFirebird, TFBSchema, TFBDependency> {
    static const SchemaObjectTable& SchemaObjectClasses();
    static const ObjectTable& ObjectClasses();
    static const ConstraintTable& ConstraintClasses();
    static constexpr const char* CreateSchemaObjectMessage = "Object type not supported for this SchemaObjectFactory.CreateSchemaObject";
    static constexpr TIBFNameStyle NameStyle{'\'', "an SQL92/99 keyword"};
    // The schema's server is Firebird 3 or newer: statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);
};

extern template struct TFamilyT<stFirebird, TFBSchema, TFBDependency>;
