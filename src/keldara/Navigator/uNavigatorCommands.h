// The database navigator's object commands, a part the navigator owns: opening the editor of an
// object, a folder's kind or a dependency (all through KLR_ShowObjectEditor), new objects,
// duplicate, drop and rename, the refreshes from the database and from memory, DDL extraction and
// copying, data export, browse, count and delete all rows, the object search, printing and
// docking. Each command acts on the tree's focused node (or the popup relation) and sets the
// active schema from it first; on a read-only source the commands that would change it refuse
// with one error.
//
// The navigator makes the part once (its child, freed with it) and builds its command actions
// through it; the actions stay the window's, the part reaches them and the window's state as the
// window's friend. The tools the commands hand over to are the window's TCommandSlots. It asks
// the user only through the prompter, over the window. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"

class QAction;
class IKLR_BaseInterface;
class IKLR_Dependency;
class TKLR_InterfaceList;
class TfrmDatabaseNavigator;
struct TObjectEditorRequest;
enum class TEditorOpen;

class TNavigatorCommands : public QObject {
    Q_OBJECT
public:
    explicit TNavigatorCommands(TfrmDatabaseNavigator& window);

    // The window's command actions (New, Duplicate, Rename, Export, Print, Dockable) and the
    // wiring of those the window made (Drop, the refreshes, Find, the DDL actions)
    void BuildCommandActions();

    // ---- opening editors ----
    // A request for an editor of a kind from where the navigator stands: owned by the navigator,
    // on its connection, session and schema list, the active schema in focus
    TObjectEditorRequest EditorRequest(TKLR_ObjectType kind, TEditorOpen open);
    // The editor of the object, or of the folder's kind (list); the focused node's enclosing
    // object gives the relation of indices, triggers and constraints
    void OpenObjectEditor(IKLR_BaseInterface* object, TKLR_InterfaceList* list);
    // The editor of a folder's kind; false when the folder's kind has none (the node's object
    // is opened then)
    bool OpenFolderEditor(TKLR_InterfaceList* list, IKLR_BaseInterface* enclosing);
    void OpenDependencyEditor(IKLR_Dependency* dependency);

    // ---- read-only sources ----
    // Whether the session reads a generic data source (browsed only)
    bool ReadOnlySource();
    // On a read-only source: one error naming the source, and true
    bool RefusedOnReadOnlySource();
    // Turns off the commands a read-only source cannot serve (after every choice of a node)
    void DisableChangingCommands();
    // Whether a read-only source still answers: its relations read afresh into a schema of its
    // own, so the lists shown stay as they are when it does not (one error then, and false)
    bool ReadOnlySourceAnswers();

    // ---- the commands on the focused node ----
    void aNewObjectExecute();
    void aDuplicateExecute();
    void aDropItemExecute();
    void aRenameObjectExecute();

    // ---- refresh ----
    void aRefreshFromDBExecute();
    void aRefreshFromMemExecute();
    // The open nodes as caption paths, and opening them again after the tree was filled anew
    QList<QStringList> OpenPaths() const;
    void Reopen(const QList<QStringList>& paths);
    // The "Refresh List" items: the handler names and their object types
    static const std::vector<std::pair<const char*, TKLR_ObjectType>>& RefreshListHandlers();
    void RefreshListClick(TKLR_ObjectType objectType);
    // A generic handler's type is the tag of its popup (0: nothing happens)
    void miGenericRefreshListClick(int tag);

    // ---- DDL ----
    // aExtractDDL, aExtractDDLWithOptions or aCopyDDL
    void aExtractDDLExecute(QAction* sender);
    void ExtractObjectDDL(IKLR_BaseInterface* object, bool copyToClipboard, bool showOptions);
    void ShowExtractMetadataList(TKLR_InterfaceList* list);
    void TBXItem11Click();

    // ---- data, on the focused relation or the popup relation ----
    void aExportDataExecute();
    void aExportMultipleExecute();
    void miBrowsedataTableClick();
    void Counttablerows1Click();
    void DeleteAllRows1Click();

    // ---- find, print, docking ----
    void aFindObjectExecute();
    void aPrintListExecute();
    void aFormDockableExecute();

private:
    // Collapses and clears the tree (the focus after a drop with it)
    void EmptyTree();

    TfrmDatabaseNavigator& m_w;
};
