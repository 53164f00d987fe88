// The editor of an alias: the generic schema-object editor fixed to its kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditAlias : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditAlias(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditAlias* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    // Opens on a new object
    static TfrmEditAlias* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekAlias; }
    int GetFrameID() override { return GUIEditorPage::Synonym; }
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetAliasses(); }
};
