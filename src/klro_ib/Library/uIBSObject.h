// The bases of every InterBase object class, over the database layer's generic bases:
//   TIBSObject          (TKLR_BaseObject)      objects that are not schema objects: dependency
//                                               nodes, character sets, columns, parameters, ...
//   TIBSSchemaObject    (TKLR_SchemaObject)    schema objects; InterBase names are unqualified
//   TIBSDatabaseObject  (TKLR_DatabaseObject)  database-level objects (data and shadow files)
// TIBSDBObject (uIBSDBObject.h) adds a private cursor and transaction and the dependency lists.
//
// The name checks of SaveMessages run only for new objects: a name that is a reserved word,
// an SQL-standard keyword, holds special characters or does not start with a letter is a warning
// in dialect 3 (it becomes a delimited identifier) and an error in dialect 1.
//
// The unit also holds the mapping between RDB$DEPENDENCIES object type numbers and TKLR_ObjectType,
// the identifier character tests, and the text search that skips comments and quoted text.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBObjectsImpl.h"

class TIBSObject : public TKLR_BaseObject {
public:
    // The inherited checks, then the name checks while the object is new
    TMessageList* SaveMessages() override;
};

class TIBSSchemaObject : public TKLR_SchemaObject {
public:
    TMessageList* SaveMessages() override;
    // InterBase has no owner or schema qualification
    QString GetQualifiedDelimitedName() override { return GetDelimitedName(); }
    QString GetQualifiedName() override { return GetName(); }
};

class TIBSDatabaseObject : public TKLR_DatabaseObject {};

// Adds the name findings for `name` to `object`'s messages, by the dialect of `schema` (an
// InterBase schema; any other schema counts as dialect 3)
void IBSCheckObjectName(TKLR_BaseObject* object, const QString& name, IKLR_Schema* schema);

// RDB$DEPENDENCIES type number to object type: 0 table, 1 view, 2 trigger, 3 computed field,
// 5 procedure, 7 exception, 10 index, 13 role, 14 generator, 15 UDF; others otUnknown
TKLR_ObjectType IBObjectTypeToZNR(int ibType);
// The reverse, by the interfaces the object answers; -1 for an object of none of those kinds
int ZNRObjectTypeToIB(IInterface* object);

// True for a name that is blank after trimming, else whether its first character is A-Z or a-z
bool StartsWithAlpha(const QString& name);
// True when a character is none of "$", a digit, an ASCII letter or "_"
bool HasExtraOrdinaryCharacters(const QString& name);
// The 1-based position of the first occurrence of `word` (any case) outside comments and quoted
// text that is followed by a blank, tab, CR, LF or "("; -1 when there is none. The text is not
// changed.
int FindFirstNonCommentOccurence(const QString& text, const QString& word);
// The same for a whole word: an occurrence right after a letter, digit, "_" or "$" (inside a
// longer name such as ALIAS or V_BEGIN) is passed over
int FindFirstNonCommentWord(const QString& text, const QString& word);
