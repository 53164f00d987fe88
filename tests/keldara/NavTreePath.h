// Walking the navigator's tree by captions in tests: the node at a path from the first root,
// expanding on the way, and a node's children's captions.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "fDatabaseNavigator.h"
#include "uNavTreeModel.h"

namespace navtest {

inline QStringList ChildCaptions(TNavTreeNode* node) {
    QStringList out;
    for (int i = 0; node && i < node->ChildCount(); ++i) out << node->Child(i)->Data.Caption;
    return out;
}

// The node at the path (nil, with a failure naming what is there, when a caption is missing)
inline TNavTreeNode* NodeAtPath(TfrmDatabaseNavigator* n, const QStringList& captions) {
    TNavTreeNode* node = n->TreeModel()->Root(0);
    for (const QString& caption : captions) {
        n->ExpandNode(node);
        TNavTreeNode* next = n->ChildByCaption(node, caption);
        if (!next) {
            ADD_FAILURE() << "no node " << caption.toStdString() << " below " << node->Data.Caption.toStdString()
                          << " (children: " << ChildCaptions(node).join(QStringLiteral(", ")).toStdString() << ")";
            return nullptr;
        }
        node = next;
    }
    return node;
}

}  // namespace navtest
