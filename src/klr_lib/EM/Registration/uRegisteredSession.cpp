/*
 * Splits the numbers the navigator packs into level, folder and index, and passes the parts to the
 * module's virtuals.
 */
#include "uRegisteredSession.h"

#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"

int TKLR_RegisteredSession::GetDBNavChildNodeCount(QObject*, void* node) {
    const auto packed = int(reinterpret_cast<quintptr>(node));
    return GetDBNavChildCount(packed / 1000, packed % 1000);
}

void TKLR_RegisteredSession::InitDBNavChildNode(QObject*, int nodeKind, TNavNode& node, int& initialStates) {
    // 2103 gives level 2, folder 1, index 3, so folder indexes must stay below 10.
    InitDBNavNode(nodeKind / 1000, (nodeKind % 1000) / 100, nodeKind % 100, node, initialStates);
}

void TKLR_RegisteredSession::DoGetSchemas() {
    TKLR_DatabaseSession::DoGetSchemas();
    IKLR_Schema* schema = KLR_GetSchema(m_schemaType);
    schema->SetName(GetName());
    m_schemas->Add(schema);
}
