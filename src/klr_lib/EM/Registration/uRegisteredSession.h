// The session of one registered database as every server module opens it: one schema of the
// module's schema type, named after the database, and the folders the module shows below the
// navigator's management root node. The navigator packs a management node as level * 1000 +
// index when it asks for the children's count, and as level * 1000 + folder index * 100 + index
// when it has a node filled; the module answers GetDBNavChildCount and InitDBNavNode with the
// parts unpacked.
#pragma once

#include "uKLR_DBSession.h"
#include "uKLR_Types.h"

class TKLR_RegisteredSession : public TKLR_DatabaseSession {
public:
    TKLR_RegisteredSession(TKLR_Connection* connection, IKLR_Server* server, TKLR_SchemaType schemaType)
        : TKLR_DatabaseSession(connection, server), m_schemaType(schemaType) {}

    // The children of the management node at `level` (0 the root node, 1 a folder) and `index`
    virtual int GetDBNavChildCount(int level, int index) = 0;
    // Fills a node of level 1 (the folder at `index`) or 2 (the node at `index` of the folder at
    // `folderIndex`)
    virtual void InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) = 0;

    int GetDBNavChildNodeCount(QObject* tree, void* node) override;
    void InitDBNavChildNode(QObject* tree, int nodeKind, TNavNode& node, int& initialStates) override;

    // The has-children bit of the navigator's initial node states
    static constexpr int HasChildrenState = 1;

protected:
    // The base's, then one schema of the module's type named GetName()
    void DoGetSchemas() override;

private:
    TKLR_SchemaType m_schemaType;
};
