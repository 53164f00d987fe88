// The pieces of the registration and session units (uKLR_GUI.h, uKLR_DBSession.h) that touch
// actions and icons. Those units are Qt Core; these definitions need Qt Gui, so they live in the
// widget part of the library, declared where they always were.
#include <QtGui/QAction>
#include <QtGui/QIcon>

#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"

void AttachImageList(QObject* component) {
    TImageList* images = KLR_StdImgList();
    if (!component || !images) return;
    for (QAction* action : component->findChildren<QAction*>()) {
        const QVariant index = action->property("ImageIndex");
        if (!index.isValid()) continue;
        const int i = index.toInt();
        if (i >= 0 && i < images->Count()) action->setIcon(images->Icon(i));
    }
}

void TKLR_DatabaseSession::AssignAction(TNavNode& node, QAction* action) {
    node.Caption = action ? action->text() : QString();
    // Actions carry their image index in the dynamic property "ImageIndex"
    const QVariant image = action ? action->property("ImageIndex") : QVariant();
    node.ImageIndex = image.isValid() ? image.toInt() : -1;
    node.Action = action;
    node.NodeType = ntActionRelated;
    node.IsAction = true;
}
