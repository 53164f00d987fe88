/*
 * Fills the tree records for a server's folders and databases and adds single nodes to folders
 * already expanded.
 */
#include "uServerNodes.h"

void KLR_InitFolderNode(TEMNode& data, TKLR_ServerRegistration* server, const TKLR_ServerFolder& folder, QMenu* menu,
                        QAction* defaultAction, std::function<void()> dblClick) {
    InitEMNode(data);
    data.Ref2 = server;
    data.Ref3 = menu;
    data.Text1 = QLatin1String(folder.Caption);
    data.ImageIndex = folder.Image;
    data.DefaultAction = defaultAction;
    data.DblClickAction = std::move(dblClick);
}

void KLR_AddSortedNode(IKLR_EMTree* tree, void* folder, const std::function<void(TEMNode&)>& init) {
    if (!tree || !folder) return;
    tree->BeginUpdate();
    try {
        // A null node means the folder's children were not made yet, so there is nothing to fill
        // or sort.
        if (void* node = tree->AddChild(folder)) {
            init(*tree->GetNodeData(node));
            // Sorting goes by caption, so it has to follow init.
            tree->SortChildren(folder);
        }
    } catch (...) {
        tree->EndUpdate();
        throw;
    }
    tree->EndUpdate();
}

// Assigns each field of TEMNode itself, which is why InitEMNode is not called; a field added to
// the record needs a line here too. The double click keeps the raw database pointer, so the
// database must outlive the node.
void KLR_InitDatabaseNode(TEMNode& data, TKLR_ServerRegistration* server, TKLR_AvailableDatabaseConnection* database,
                          const QString& caption, const QString& detail, QMenu* menu, QAction* connectAction,
                          const TKLR_ConnectDatabase& connect) {
    data.Ref1 = database;
    data.Ref2 = server;
    data.Ref3 = menu;
    data.Text1 = caption;
    data.Text2 = detail;
    data.ImageIndex = -1;
    data.NodeKind = emnkDatabase;
    data.DefaultAction = connectAction;
    if (connect && database)
        data.DblClickAction = [connect, database] { connect(database); };
    else
        data.DblClickAction = {};
}
