// The InterBase module's family record: what the units shared with the Firebird module
// (klr_ibfamily) take from the InterBase side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFObject.h"

class TIBSDatabase;
class TIBSDependency;

struct TIBFamily : TFamilyT<stInterBase, TIBSDatabase, TIBSDependency> {
    static const SchemaObjectTable& SchemaObjectClasses();
    static const ObjectTable& ObjectClasses();
    static const ConstraintTable& ConstraintClasses();
    static constexpr const char* CreateSchemaObjectMessage = "Object type not supported for this TIBSDatabase.SchemaObjectFactory.CreateSchemaObject";
    static constexpr TIBFNameStyle NameStyle{'\"', "an SQL-standard keyword"};
    // The server names Firebird (ServerIsFirebird): statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);
};

extern template struct TFamilyT<stInterBase, TIBSDatabase, TIBSDependency>;
