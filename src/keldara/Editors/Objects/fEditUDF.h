// The editor of an external function (UDF): the generic schema-object editor fixed to its kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditUDF : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditUDF(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditUDF* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    // Opens on a new object
    static TfrmEditUDF* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekExternalFunction; }
    int GetFrameID() override { return GUIEditorPage::ExternalFunction; }
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetExternalFunctions(); }
};
