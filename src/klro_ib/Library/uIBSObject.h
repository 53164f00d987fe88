// The bases of every InterBase object class, over the database layer's generic bases and the
// family's shared templates (uIBFObject.h, which tells the name checks of SaveMessages):
//   TIBSObject          (TKLR_BaseObject)      objects that are not schema objects: dependency
//                                               nodes, character sets, columns, parameters, ...
//   TIBSSchemaObject    (TKLR_SchemaObject)    schema objects; InterBase names are unqualified
//   TIBSDatabaseObject  (TKLR_DatabaseObject)  database-level objects (data and shadow files)
// TIBSDBObject (uIBSDBObject.h) adds a private cursor and transaction and the dependency lists.
//
// The name tests and the comment-aware text search are the SQL text helpers of uSQLText.h; the
// mapping between RDB$DEPENDENCIES type numbers and object types is the family's (uIBFUtil.h).
#pragma once

#include "uIBSFamily.h"
#include "uSQLText.h"

class TIBSObject : public TObjectT<TKLR_BaseObject, TIBFamily> {};

class TIBSSchemaObject : public TSchemaObjectT<TKLR_SchemaObject, TIBFamily> {};

class TIBSDatabaseObject : public TDatabaseObjectT<TKLR_DatabaseObject, TIBFamily> {};
