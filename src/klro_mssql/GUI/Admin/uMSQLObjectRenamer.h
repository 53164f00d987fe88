// The navigator's renaming of a SQL Server object: the server's sp_rename, on the connection of
// the object's schema, in a transaction of its own that is committed whatever the outcome.
//
// sp_rename reads the current name as a dotted name of parts, so each part that the server would
// not take as it stands ("Order Details", "a.b", "x]y", a reserved word) goes in square
// brackets, a "]" in it doubled; plain parts stay plain. The new name goes as typed: sp_rename
// takes it as one name. Both names are Unicode literals, single quotes doubled.
#pragma once

#include <QtCore/QString>

#include "uObjectRenamer.h"

class IKLR_SchemaObject;

namespace klrms {

// One part of a name as sp_rename reads it: bracketed where it needs delimiting
QString MSSQLRenamePart(const QString& part);

// The current name and the object-type word sp_rename wants for the object: "object" for tables,
// views, triggers, procedures, functions and rules, "userdatatype" for a user-defined data type,
// "index" for an index (its table's owner and name, then the index's name). Any other kind raises
// EAssertionFailed of the unit.
struct TMSSQLRenameTarget {
    QString CurrentName;
    QString TypeWord;
};
TMSSQLRenameTarget MSSQLRenameTarget(IKLR_SchemaObject* object);

// EXEC sp_rename N'<current>', N'<new>', '<type>'
QString MSSQLRenameStatement(IKLR_SchemaObject* object, const QString& newName);

class TMSSQLObjectRenamer : public TKLR_ObjectRenamer {
protected:
    // A server error reaches the caller after the commit; nothing is sent for a kind sp_rename
    // does not rename here
    void ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) override;
};

}  // namespace klrms
