// The database navigator's tree following the object lists, a part the navigator owns: the
// navigator listens to its schemas and its database (IKLR_ListListener) and hands every list
// event to the part, which adds, removes, changes, renames and resets the tree's nodes for
// additions, removals, changes, renames, reloads and the end of a list. Only branches whose
// children are built are touched; the part never builds children and never reads the server.
//
// The navigator makes the part once (its child, freed with it); the tree and its model are the
// navigator's, which the part reaches as its friend. Main thread only.
#pragma once

#include <QtCore/QObject>

class IKLR_BaseInterface;
class IKLR_ListEvent;
class TfrmDatabaseNavigator;
class TKLR_InterfaceList;
class TNavTreeNode;

class TNavigatorListFollower : public QObject {
    Q_OBJECT
public:
    explicit TNavigatorListFollower(TfrmDatabaseNavigator& window);

    // One event of a list the navigator listens to
    void Follow(IKLR_ListEvent* event);

private:
    void ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListItemModified(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    void ListBeforeDestroy(TKLR_InterfaceList* sender);
    void ListItemRenamed(TKLR_InterfaceList* sender, IKLR_BaseInterface* item);
    // A node for the object among the parent's children, by name where sorted
    TNavTreeNode* AddSortedChild(TNavTreeNode* parent, IKLR_BaseInterface* object, bool sorted);
    // Collapses and resets the node, expanding it again where it was open
    void ResetAndReexpand(TNavTreeNode* node);

    TfrmDatabaseNavigator& m_w;
};
