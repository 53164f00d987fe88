// The part of a family record that both modules have alike: the schema type, the schema class
// and the dependency node class, the schema behind an interface and its dialect, and the tables
// of the classes the schema's factory makes. A module's
// record (TIBFamily, TFBFamily) derives from it and adds its texts and Firebird3Forms. The two
// functions are defined in uIBFFamilyImpl.h, which the module's schema unit includes to
// instantiate them.
#pragma once

#include <vector>

#include "uIBFSchemaServices.h"
#include "uIBFUtil.h"

// How a module writes a table's create statement (uIBFTable.h): RECREATE in a script, and the
// terminator on the statement's last line instead of a line of its own
struct TIBFTableForms {
    bool RecreateInScript;
    bool TerminatorOnLastLine;
};

template <TKLR_SchemaType ST, class S, class D>
struct TFamilyT {
    static constexpr TKLR_SchemaType SchemaType = ST;
    using Schema = S;
    using Dependency = D;
    // The module's schema behind an interface, or nullptr
    static S* AsSchema(IKLR_BaseInterface* schema);
    // The dialect of one of the module's schemas; d3 for nullptr and for other schemas
    static TDialect Dialect(IKLR_BaseInterface* schema);
    // The tables of the schema's object factory; the module's record defines SchemaObjectClasses,
    // ObjectClasses and ConstraintClasses, one row per kind
    using SchemaObjectTable = std::vector<TIBFFactoryRow<TKLR_ObjectType, IKLR_SchemaObject>>;
    using ObjectTable = std::vector<TIBFFactoryRow<TKLR_ObjectType, IKLR_BaseInterface>>;
    using ConstraintTable = std::vector<TIBFFactoryRow<TKLR_ConstraintType, IKLR_Constraint>>;
};
