// The stored module (package) editor: the generic schema-object editor fixed to stored modules,
// with the comment and syntax-check actions, a status bar handed to the page and, on Oracle
// schemas, the list of the last syntax check's messages. A new module's body starts with the
// body template; a created module is not added as the editor made it: the schema loads it from
// the server, and the editor frees its own object.
#pragma once

#include "fIBSSchemaObjectEditorForm.h"
#include "uKLR_Interface.h"

class QSplitter;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmEditModule : public TfrmIBSSchemaObjectEditorForm {
    Q_OBJECT
public:
    TfrmEditModule(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    ~TfrmEditModule() override;
    static TfrmEditModule* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditModule* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    int GetEditorKind() override { return ekModule; }
    int GetFrameID() override;
    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetStoredModules(); }
    bool AddsToSchemaList() override { return false; }
    void StoreNewObject(IKLR_SchemaObject* object) override;
    void NewObjectToGUI() override;
    void SetEditing(bool on) override;

    void aSyntaxCheckExecute();
    // The message tree's texts: the Line column ("-" without a line) and the image of column 0
    QString LineText(const TSourceInfo& info) const;
    static int MessageImage(TMessageLevel level);
    // Shows the message of the row in the page's source memo
    void ShowMessageAt(int row);

    QAction* aComment = nullptr;
    QAction* aSyntaxCheck = nullptr;
    QStatusBar* StatusBar = nullptr;
    QSplitter* splitMessages = nullptr;
    QWidget* pnlMessages = nullptr;
    QTreeWidget* tvMessages = nullptr;
    IKLR_SyntaxChecker* SyntaxChecker() const { return m_syntaxChecker.get(); }

protected:
    void FormCreate() override;

private:
    IPtr<IKLR_SyntaxChecker> m_syntaxChecker;
};
