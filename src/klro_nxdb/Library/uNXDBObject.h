// The bases of the NexusDB module's objects, and the Base of the neutral model's templates that
// the module's kinds instantiate:
//
//   TNXDBObject        objects that are no schema objects of their own (columns, routine
//                      parameters)
//   TNXDBSchemaObject  schema objects (indices directly; tables, views, constraints, triggers
//                      and routines through TNXDBDBObject, uNXDBDBObject.h)
//
// Both check a new object's name before it is saved (SaveMessages): a reserved word of the
// dialect is an error; a word of standard SQL that the dialect does not reserve, a name not
// starting with a letter, "#", "@" or "_", or one with other characters than ASCII letters,
// digits, "#", "$", ".", "@" and "_" (which the schema writes in double quotes) are warnings.
// Objects loaded from the catalogue are not checked.
//
// Stated objects of the database layer: not counted, owned by the list that holds them.
#pragma once

#include "uKLR_DBObjectsImpl.h"
#include "uNXDBModule.h"

namespace klrnxdb {

class TNXDBObject : public TKLR_BaseObject {
public:
    TMessageList* SaveMessages() override;
};

class TNXDBSchemaObject : public TKLR_SchemaObject {
public:
    TMessageList* SaveMessages() override;
};

// The name messages of a new object (the bases' SaveMessages after the base's)
void NXDBAddNameMessages(TKLR_BaseObject& object);

}  // namespace klrnxdb
