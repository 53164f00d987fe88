// The Enterprise Manager's nodes below a registered server as every server module fills them:
// the folders of level 2 (a caption and an image from the module's table, the server's menu,
// the default action and what a double click runs) and the database nodes of the Databases
// folder, whose double click hands the node's own database straight to the module's connect.
#pragma once

#include <functional>

#include <QtCore/QString>

#include "uKLR_GUI.h"

class QAction;
class QMenu;

// A folder of a module's table: caption and image
struct TKLR_ServerFolder {
    const char* Caption;
    int Image;
};

// The folder node of `server`: the node made empty first, then the folder's caption and image,
// the menu, the default action and `dblClick` (nothing when empty)
void KLR_InitFolderNode(TEMNode& data, TKLR_ServerRegistration* server, const TKLR_ServerFolder& folder, QMenu* menu,
                        QAction* defaultAction, std::function<void()> dblClick);

// A node added below `folder` of the tree (only where the folder's children are made), filled by
// `init` and sorted into the folder, in one update of the tree; nothing without a tree or folder
void KLR_AddSortedNode(IKLR_EMTree* tree, void* folder, const std::function<void(TEMNode&)>& init);

// What a database node's double click does: connect the database, as the module does
using TKLR_ConnectDatabase = std::function<void(TKLR_AvailableDatabaseConnection*)>;

// The node of a database below the Databases folder of `server`: `caption` and `detail` (Text1
// and Text2), no image, the database's menu and the connect action as its default; the double
// click runs `connect` on this node's database
void KLR_InitDatabaseNode(TEMNode& data, TKLR_ServerRegistration* server, TKLR_AvailableDatabaseConnection* database,
                          const QString& caption, const QString& detail, QMenu* menu, QAction* connectAction,
                          const TKLR_ConnectDatabase& connect);
