// The database navigator's tree, a part the navigator owns: the shape of the tree (root kinds,
// folder tables, the children of each kind of parent), how nodes are counted, captioned,
// pictured, compared and searched, and what the tree does on focus changes, expansion, collapse,
// drags and double clicks. It is the handler of the window's tree model (TNavTreeHandler): the
// model asks it for every node's record, child count, texts and picture.
//
// The navigator makes the part once (its child, freed with it); the part builds the tree view,
// its model and the Edit action as the window's children (BuildTreeWidgets), and the window
// detaches the model from it before either goes. The part reaches the window's controls and
// state as the window's friend; the nodes' objects and lists are the database session's. A
// failed expansion is told once, queued, after the view's collapse. Main thread only.
#pragma once

#include <exception>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QString>

#include "uKLR_DBTypes.h"
#include "uNavTreeChildren.h"
#include "uNavTreeModel.h"

class QMimeData;
class IKLR_BaseInterface;
class IKLR_Schema;
class TKLR_InterfaceList;
class TfrmDatabaseNavigator;

class TNavigatorTree : public QObject, public TNavTreeHandler {
    Q_OBJECT
public:
    explicit TNavigatorTree(TfrmDatabaseNavigator& window);

    // The tree view, its model and the Edit action, wired to this part
    void BuildTreeWidgets();
    // (Re)builds the root level
    void FillTree();
    // The folder node of an object type in the branch of a schema; nil when that branch has not
    // been expanded yet. Exception for a type without folder.
    TNavTreeNode* GetNodePointer(IKLR_Schema* schema, TKLR_ObjectType objectType);
    // Gives a folder node without object its list
    void AssignFolderList(TNavTreeNode* node);
    // The object of the nearest ancestor (the node excluded) that has one
    IKLR_BaseInterface* FindOwnerObject(TNavTreeNode* node);
    // Stores the expanded state of every node of the object, collapses and resets it
    void BeforeItemReload(IKLR_BaseInterface* object);
    static void InitObjectNode(TNavNode& record, const QString& caption, int image, IKLR_BaseInterface* object);
    static void InitFolderNode(TNavNode& record, const QString& caption, int image, TKLR_InterfaceList* list);
    void SetActiveSchemaFromNode(TNavTreeNode* node);
    // Expands a node, building its children first; an error collapses the node and passes on
    void ExpandNode(TNavTreeNode* node);
    void CollapseNode(TNavTreeNode* node);
    // The node whose record has the caption among the node's children (nil for none)
    TNavTreeNode* ChildByCaption(TNavTreeNode* node, const QString& caption) const;
    // Captions compared as the tree sorts them
    bool LessByName(TNavTreeNode* a, TNavTreeNode* b) const;
    // What the focused node stands for: its object, or its folder's list
    IKLR_BaseInterface* GetSelectedObject();
    TKLR_InterfaceList* GetSelectedList();

    // Double click (fromTree) and the Edit action
    void tvDatabaseDblClick(bool fromTree);
    // Its steps, each true when it handled the node: a table's constraint folder opens the
    // constraint editor on the table; a role's or group's member stands for the role or group; a
    // node without object or list (or an action node) runs its action; a relation is browsed
    // where the settings say so
    bool OpenConstraintFolderEditor(TNavTreeNode* node);
    TNavTreeNode* MemberOwnerNode(TNavTreeNode* node);
    bool TriggerNodeAction(TNavTreeNode* node);
    bool BrowseOnDoubleClick(TNavTreeNode* node);

    // TNavTreeHandler
    void InitNode(TNavTreeNode* node) override;
    int CountChildren(TNavTreeNode* node) override;
    QString StaticText(TNavTreeNode* node) override;
    int ImageIndex(TNavTreeNode* node) override;
    bool IsInvalid(TNavTreeNode* node) override;
    void ExpandFailed(TNavTreeNode* node, const std::exception& error) override;

private:
    // The children of an object node (uNavTreeChildren.h) where the window stands
    std::vector<TNavChildRecord> ObjectChildren(TNavTreeNode* node);
    void InitListEntry(TNavTreeNode* node, IKLR_BaseInterface* entry, TKLR_InterfaceList* list);
    void InitPlainFolderChild(TNavTreeNode* node);
    void BuildSchemaFolderTable(IKLR_Schema* schema);
    void BuildRootFolderTable(int rootKind);
    bool IsParameterFolder(const TNavNode& record, int* which) const;
    void FreeNode(TNavTreeNode* node);
    void tvstDatabaseFocusChanging(TNavTreeNode* before, TNavTreeNode* now);
    void tvstDatabaseChange(TNavTreeNode* node);
    void tvstDatabaseExpanded(TNavTreeNode* node);
    void tvstDatabaseCollapsed(TNavTreeNode* node);
    QMimeData* tvstDatabaseStartDrag(TNavTreeNode* node);

    TfrmDatabaseNavigator& m_w;
    // The folders of a schema's branch and of the database-level roots, by what the server has
    std::vector<TKLR_ObjectType> m_schemaFolders;
    std::vector<TKLR_ObjectType> m_dbObjectFolders, m_securityFolders, m_storageFolders;
    std::vector<TKLR_ConstraintType> m_schemaConstraintKinds, m_tableConstraintKinds;
    // The database-level root and folder nodes once made (the roles' and users' are the
    // window's: the list follower keeps them too)
    TNavTreeNode* m_dbObjectsNode = nullptr;
    TNavTreeNode* m_securityNode = nullptr;
    TNavTreeNode* m_storageNode = nullptr;
    TNavTreeNode* m_dataFilesNode = nullptr;
    TNavTreeNode* m_logFilesNode = nullptr;
    TNavTreeNode* m_shadowFilesNode = nullptr;
    TNavTreeNode* m_directoriesNode = nullptr;
    // Nodes whose failed expansion is being told: the view asks again before the collapse
    QList<QPersistentModelIndex> m_expandFailures;
};
