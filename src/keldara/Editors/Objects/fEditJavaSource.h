// The Java source editor: the generic schema-object editor fixed to Java sources, with the comment
// action and a status bar handed to the page.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"

class QStatusBar;

class TfrmEditJavaSource : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditJavaSource(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditJavaSource* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                      IKLR_SchemaObject* object);
    static TfrmEditJavaSource* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekJavaSource; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetJavaSources(); }
    void SetEditing(bool on) override;

    QAction* aComment = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void FormCreate() override;
};
