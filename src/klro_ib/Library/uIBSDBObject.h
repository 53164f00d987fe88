// The base of most InterBase schema objects (tables, views, procedures, triggers, generators,
// exceptions, UDFs, roles, constraints): TIBSSchemaObject plus a cursor and a transaction of the
// object's own on its schema's connection, and the analysis of RDB$DEPENDENCIES (the family's
// TDBObjectT, uIBFDBObject.h, which tells the caching and the errors).
#pragma once

#include "uIBFDBObject.h"
#include "uIBSObject.h"

class TIBSDependency;

class TIBSDBObject : public TDBObjectT<TIBSSchemaObject, TIBFamily> {};

extern template class TDBObjectT<TIBSSchemaObject, TIBFamily>;

// A new dependency node of that type, named between Loading and Loaded
TIBSDependency* IBSNewDependency(TKLR_ObjectType objectType, const QString& name,
                                 TKLR_ConstraintType constraintType = ctUnknown);
