// Creating the objects of a migration run in the target database: each object's DDL is run on
// the target connection, one transaction per object, kinds in an order that lets later objects
// refer to earlier ones (procedure headers first, their bodies last; a view after the views it
// reads). Failures become error
// messages of the source object the target object was made from; CreateObjects itself raises
// only when it cannot make its statement or transaction, or for a message index outside the
// array. A connection that is lost ends the run with one error on the object being created.
#pragma once

#include "uSchemaMigration.h"

class TKLR_Connection;

// Appends the line (Text, or Text|Detail) at `index`, creating its list; EListError outside
// the array
void AddMessage(TMigrationMessageList& messages, int index, TMessageLevel level, const QString& text,
                const QString& detail = QString());

// `resultList` and `objIndexToMessageMap` are those of the run, `messages` its message array;
// the connection is connected. Progress goes to the callback with no sender, the objects tried
// so far and the size of the result list.
void CreateObjects(TKLR_InterfaceList* resultList, TMigrationMessageList& messages, TKLR_Connection* connection,
                   const TObjIndexToMessageMap& objIndexToMessageMap, const TMigrationCallback& callback);

// The place of a kind in the order CreateObjects creates objects in (a procedure by its header);
// kinds it does not create come last
int CreateObjectsRank(TKLR_ObjectType kind);
