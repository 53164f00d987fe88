// The sequence (generator) editor: the generic schema-object editor fixed to sequences; the
// page's tab and the object label carry the schema's name of the kind.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditSequence : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditSequence(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditSequence* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                    IKLR_SchemaObject* object);
    static TfrmEditSequence* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekSequence; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetSequences(); }

protected:
    void FormCreate() override;
};
