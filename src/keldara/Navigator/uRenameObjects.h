// Renaming a schema object from the navigator: the new name is asked for, then the renamer of the
// object's schema type (the GUI factory's functionality 500/1) renames it on the server and tells
// the schema. Main thread only.
#pragma once

#include <QtCore/QString>

class IKLR_SchemaObject;
class TKLR_InterfaceList;

// Asks for the new name; a non-blank answer renames the object to the answer as typed.
// Errors of the renamer reach the caller.
void RenameObject(IKLR_SchemaObject* object, TKLR_InterfaceList* schemaList);
// The new name after OK, else the empty string
QString AskNewName(IKLR_SchemaObject* object);
// Whether the new-name edit turns letters to upper case for the object's schema
bool RenameNameUpperCase(IKLR_SchemaObject* object);
// Renames through the schema type's renamer; an assertion failure when the factory answers with
// anything but a renamer. The renamer is freed on every path.
void RenameTo(IKLR_SchemaObject* object, const QString& newName);
