// Creating the objects of a migration run in the target database: each object's DDL is run on
// the target connection, one transaction per object, kinds in an order that lets later objects
// refer to earlier ones (procedure headers first, their bodies last; a view after the views it
// reads). Failures become error
// messages of the source object the target object was made from; CreateObjects itself raises
// only when it cannot make its statement or transaction, or for a message index outside the
// array. A connection that is lost ends the run with one error on the object being created.
//
// The target's own objects are never changed: an object whose name the target holds already
// (FindTargetNamesTaken, asked before the run) is not run at all, an object whose first
// statement (its CREATE) fails runs nothing more, and what belongs to an object that was not
// made (its keys, indices, constraints and triggers, a key that refers to it, a view that reads
// it, the body of a procedure whose header was not made) is skipped with a warning that says
// why. The run answers what it made, skipped and failed.
#pragma once

#include <vector>

#include "uSchemaMigration.h"

class TKLR_Connection;

// A result entry whose name an object of the same kind in the target database has already
struct TTargetNameTaken {
    int ResultIndex = -1;  // its position in the result list
    TKLR_ObjectType Kind = otUnknown;
    QString Name;          // the name of the target's object
};
using TTargetNamesTaken = std::vector<TTargetNameTaken>;

// What a run of CreateObjects made of the result list: each entry it would create counted
// once (a procedure by both its passes), an entry without statements not at all
struct TCreateObjectsTotals {
    int Created = 0;
    int Skipped = 0;   // not run: its name was taken, or what it belongs to was not made
    int Failed = 0;    // a statement, its DDL or its commit failed
    int NotTried = 0;  // not reached: the connection to the target was lost before
};

// Appends the line (Text, or Text|Detail) at `index`, creating its list; EListError outside
// the array
void AddMessage(TMigrationMessageList& messages, int index, TMessageLevel level, const QString& text,
                const QString& detail = QString());

// `resultList` and `objIndexToMessageMap` are those of the run, `messages` its message array;
// the connection is connected. Progress goes to the callback with no sender, the objects tried
// so far and the size of the result list. The entries of `taken` are not run: each is reported
// as skipped, and so is everything that belongs to it.
TCreateObjectsTotals CreateObjects(TKLR_InterfaceList* resultList, TMigrationMessageList& messages, TKLR_Connection* connection,
                                   const TObjIndexToMessageMap& objIndexToMessageMap, const TMigrationCallback& callback,
                                   const TTargetNamesTaken& taken = {});

// The result entries CreateObjects would create whose kind and name an object of the target
// schema has already (the target's lists as the schema holds them), in list order; raises what
// reading the target's lists raises
TTargetNamesTaken FindTargetNamesTaken(TKLR_InterfaceList* resultList, IKLR_Schema* target);

// An order of the relations of `names` whose `sources` (their select texts) read each other:
// each index after the ones whose name its source names as a whole identifier (case-insensitive),
// the given order otherwise and among relations that read each other
std::vector<int> OrderedByReading(const std::vector<QString>& names, const std::vector<QString>& sources);

// The place of a kind in the order CreateObjects creates objects in (a procedure by its header);
// kinds it does not create come last
int CreateObjectsRank(TKLR_ObjectType kind);
