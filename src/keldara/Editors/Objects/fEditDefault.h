// The editor of a default: the generic schema-object editor fixed to its kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditDefault : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditDefault(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditDefault* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    // Opens on a new object
    static TfrmEditDefault* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekDefault; }
    int GetFrameID() override { return GUIEditorPage::Default; }
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetDefaults(); }
};
