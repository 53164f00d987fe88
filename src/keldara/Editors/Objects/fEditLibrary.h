// The editor of a library: the generic schema-object editor fixed to its kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditLibrary : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditLibrary(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditLibrary* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    // Opens on a new object
    static TfrmEditLibrary* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekLibrary; }
    int GetFrameID() override { return GUIEditorPage::Library; }
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetLibraries(); }
};
