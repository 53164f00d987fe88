// The bases of every Firebird object class, over the database layer's generic bases and the
// family's shared templates (uIBFObject.h, which tells the name checks of SaveMessages, here
// with the Firebird texts and keyword file):
//   TFBObject          (TKLR_BaseObject)      objects that belong to a schema without being
//                                              schema objects: columns, parameters, character
//                                              sets, collations, dependency nodes, users
//   TFBSchemaObject    (TKLR_SchemaObject)    schema objects; Firebird names are unqualified
//   TFBDatabaseObject  (TKLR_DatabaseObject)  database-level objects (data and shadow files)
// TFBDBObject (uFBDBObject.h) adds a private cursor and transaction and the dependency lists.
#pragma once

#include "uFBFamily.h"

class TFBObject : public TObjectT<TKLR_BaseObject, TFBFamily> {};

class TFBSchemaObject : public TSchemaObjectT<TKLR_SchemaObject, TFBFamily> {};

class TFBDatabaseObject : public TDatabaseObjectT<TKLR_DatabaseObject, TFBFamily> {};
