// The editor of an exception: the generic schema-object editor fixed to its kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditException : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditException(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditException* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    // Opens on a new object
    static TfrmEditException* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekException; }
    int GetFrameID() override { return GUIEditorPage::Exception; }
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetExceptions(); }
};
