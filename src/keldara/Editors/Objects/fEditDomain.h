// The domain editor: the generic schema-object editor fixed to domains, with the comment action.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class TfrmEditDomain : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditDomain(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditDomain* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditDomain* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekDomain; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetDomains(); }
    void SetEditing(bool on) override;

    QAction* aComment = nullptr;

protected:
    void FormCreate() override;
};
