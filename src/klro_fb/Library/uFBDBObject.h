// The base of most Firebird schema objects (generators, external functions, exceptions,
// constraints, roles, and through the grantables relations, triggers and procedures):
// TFBSchemaObject plus a cursor and a transaction of the object's own on its schema's
// connection, and the analysis of RDB$DEPENDENCIES (the family's TDBObjectT, uIBFDBObject.h,
// which tells the caching and the errors).
#pragma once

#include "uFBObject.h"
#include "uIBFDBObject.h"

class TFBDBObject : public TDBObjectT<TFBSchemaObject, TFBFamily> {};

extern template class TDBObjectT<TFBSchemaObject, TFBFamily>;
