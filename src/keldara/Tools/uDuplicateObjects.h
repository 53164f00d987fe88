// Duplicating a schema object: the copy under a new name, optionally in another schema of the
// same database session, either created on the server at once (its DDL in a transaction of its
// own, recorded after the commit, then handed to its schema) or handed unsaved to its editor.
// The object makes its copy (Copy) and its DDL (ExtractDDL); this unit decides the rest. Main
// thread only.
#pragma once

#include <QtCore/QString>

class IKLR_BaseInterface;
class IKLR_Database;
class IKLR_Schema;
class IKLR_SchemaObject;
class TKLR_Connection;
class TKLR_InterfaceList;

namespace uDuplicateObjects {

// Why the copy cannot have that name in the target schema: an object of the kind (a table or a
// view, for either of them) already has it, letter case counting; empty when the name is free
QString NameTakenMessage(IKLR_Schema* target, IKLR_SchemaObject* object, const QString& newName);

// Makes the copy. With editBeforeSaving the copy (new, in no list) is handed back at once and
// nothing runs on the server; otherwise its DDL runs on the connection (a connected clone of it
// when it cannot hold several transactions), is committed and recorded, and the copy is added to
// the target schema and marked loaded. Assertion errors for a missing database or a target
// schema the session does not know (nothing made, nothing run); an error with NameTakenMessage for
// a name the target schema has already (nothing made, nothing run); a server error rolls back,
// frees the copy and passes on. copy is nil until success; answers true then.
bool CreateDuplicate(const QString& newName, IKLR_SchemaObject* object, IKLR_Database* database, TKLR_Connection* connection,
                     bool editBeforeSaving, const QString& targetSchemaName, IKLR_BaseInterface*& copy);
// The object's editor by its kind, an open one brought forward (a system table always gets a
// new one); answers whether an editor opened or came forward. Kinds without an editor installed
// open nothing.
bool EditDuplicatedObject(IKLR_BaseInterface* object, TKLR_InterfaceList* schemaList);
// The whole road: the new-name dialog, a name already taken refused with its message, the copy,
// then its editor (asked first, with
// "navigator.duplicateobject.edit", when the copy was saved at once). An edited-first copy that
// no editor took is freed.
void DuplicateObject(IKLR_SchemaObject* object, TKLR_InterfaceList* schemaList);

}  // namespace uDuplicateObjects

// Fills the navigator's duplicate slots and the table editor's "Duplicate Table..."
void KLR_InstallDuplicateObjects();
