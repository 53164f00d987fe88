// The editor of a rule: the generic schema-object editor fixed to its kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditRule : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditRule(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditRule* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    // Opens on a new object
    static TfrmEditRule* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekRule; }
    int GetFrameID() override { return GUIEditorPage::Rule; }
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetRules(); }
};
