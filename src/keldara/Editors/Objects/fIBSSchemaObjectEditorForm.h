// The generic editor of one kind of schema object: the objects of one TKLR_ObjectType in one
// schema of a connection, chosen in a box, created, altered, dropped and extracted, with the
// server's page from the schema's GUI factory (category 100) and the save road of
// TfrmObjectEditorBase. The small per-kind editors (Editors/fEdit*) fix the kind, the editor
// kind, the page id and the list; the shell's assembly floor makes them the creators of their
// kinds' rows (uShowObjectEditor.h).
//
// The schema is the window's host: new objects come from its object factory, saved ones go back
// through AddSchemaObject / ModifySchemaObject, dropped ones through DropObjectBySearchName and the
// list's DestroyItemBySearchName. The schema box shows only on a server with several schemas;
// otherwise the schema list is never read. Main thread only.
#pragma once

#include <functional>

#include "fObjectEditorBase.h"

class TfrmIBSSchemaObjectEditorForm : public TfrmObjectEditorBase {
    Q_OBJECT
public:
    // owner: the navigator; schemaList: the connection's schemas (the caller's); object: nil, an
    // object of the list, or a new object the window takes
    TfrmIBSSchemaObjectEditorForm(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                  TKLR_ObjectType objectType, IKLR_SchemaObject* object);
    ~TfrmIBSSchemaObjectEditorForm() override;

    IKLR_Schema* Schema() const { return m_schema; }
    TKLR_InterfaceList* SchemaList() const { return m_schemaList; }
    IKLR_SchemaObject* CurrentSchemaObject() const;

    // true: a created object is added to the schema; false: StoreNewObject gets it
    virtual bool AddsToSchemaList() { return true; }
    virtual void StoreNewObject(IKLR_SchemaObject* object);

    void cbSchemaChange();

    QLabel* lblSchema = nullptr;
    QComboBox* cbSchema = nullptr;

protected:
    void FormCreate() override;
    IKLR_Schema* HostSchema() override { return m_schema; }
    IKLR_DatabaseSession* HostSession() override;
    QWidget* HostPage(int frameID) override;
    IKLR_BaseInterface* HostCreateObject() override;
    void HostRegisterListener() override;
    void HostUnregisterListener() override;
    void HostAddNewObject(IKLR_BaseInterface* object) override;
    void HostModifyObject(IKLR_BaseInterface* copy) override;
    void HostDropObject(IKLR_BaseInterface* object) override;
    const char* UnitName() const override { return "fIBSSchemaObjectEditorForm"; }
    TfrmObjectEditorBase* MakeAnother(QWidget* owner, IKLR_BaseInterface* object) override;
    void EnableHostChoice(bool on) override;

private:
    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
};
