// The edits the query builder's diagram makes, on the model's plain value: data sources added
// with an alias of their own and their foreign-key links, links drawn and removed, join types,
// fields checked in a box, aliases renamed, sources removed; and the path to a nested query (a
// derived table or a scalar sub-query of a select item) whose own diagram edits it. No widget.
#pragma once

#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uVQBQuery.h"

class TVQBMetadataContainer;
class TVQBMetadataObject;
class TVQBMetadataProvider;
class TVQBSyntaxProvider;

// One step down to a nested query: the derived table of source `Index`, or the sub-query token
// `Token` of select item `Index`
struct TVQBNestStep {
    bool Derived = true;
    int Index = 0;
    int Token = 0;
    bool operator==(const TVQBNestStep&) const = default;
};
using TVQBNestPath = std::vector<TVQBNestStep>;

// The nested query at the path; nullptr when the path leads nowhere (the query changed)
const TVQBSelect* VQBResolve(const TVQBSelect& root, const TVQBNestPath& path);
// The same for an edit: every nested query on the way is copied first, so no other holder of
// the shared values sees the change
TVQBSelect* VQBResolveForEdit(TVQBSelect& root, const TVQBNestPath& path);
// Runs `edit` on a copy of the query's value at the path and hands the result to the query (one
// change signal); false, and nothing changed, when the path leads nowhere
template <class F>
bool VQBEdit(TVQBQuery& query, const TVQBNestPath& path, F&& edit) {
    TVQBSelect copy = query.Select();
    TVQBSelect* target = VQBResolveForEdit(copy, path);
    if (!target) return false;
    edit(*target);
    query.SetSelect(copy);
    return true;
}

// How expressions name a source's columns: its alias, else its name parts
TVQBExpression VQBQualifier(const TVQBSelect& select, int source);
// The source's name on the diagram: "NAME alias", or the alias of a derived table
QString VQBSourceCaption(const TVQBSelect& select, int source);
// An alias no other source of the select uses (as alias, or as a name without alias)
QString VQBUniqueAlias(const TVQBSelect& select, const QString& base);

// A new source for a database object, named by its name parts; a second copy of the same
// object gets an alias of its own. Returns its index.
int VQBAddSource(TVQBSelect& select, const TVQBMetadataObject& object, const QPoint& position);
// Adds a link; the later source joins (INNER) when it was not joined yet. False for a link
// within one source, to a source that does not exist, or one that is there already.
bool VQBAddLink(TVQBSelect& select, const TVQBLink& link);
// The links between the two sources (either way round)
std::vector<int> VQBLinksBetween(const TVQBSelect& select, int a, int b);
void VQBRemoveLinks(TVQBSelect& select, int a, int b);
// The join type of the later of the two sources
TVQBJoinType VQBJoinType(const TVQBSelect& select, int a, int b);
void VQBSetJoinType(TVQBSelect& select, int a, int b, TVQBJoinType type);
// A source with links joins, one without does not (the generator writes nothing else)
void VQBNormalizeJoins(TVQBSelect& select);

// Whether a shown select item is the field (qualified; unqualified where there is one source);
// field "*" is the item "q.*"
bool VQBFieldShown(const TVQBSelect& select, int source, const QString& field);
void VQBSetFieldShown(TVQBSelect& select, int source, const QString& field, bool shown);
// A new alias for a source; expressions naming it by the old qualifier follow
void VQBRenameSource(TVQBSelect& select, int source, const QString& alias);
// Removes a source with its links and the select items, grouping and sorting that use it
void VQBRemoveSource(TVQBSelect& select, int source);

// The fields a box shows: a derived table's columns, else the object's fields from the
// container (asked through the provider once) or, where neither knows the object, the columns
// the query itself names
QStringList VQBSourceFields(const TVQBSelect& select, int source, TVQBMetadataContainer* container,
                            TVQBMetadataProvider* provider, const TVQBSyntaxProvider& syntax);
// The object behind a source, nullptr when the container does not know it
TVQBMetadataObject* VQBSourceObject(const TVQBSelect& select, int source, TVQBMetadataContainer* container);

// Expressions compared token by token (keywords without regard to case)
bool VQBSameExpression(const TVQBExpression& a, const TVQBExpression& b);
