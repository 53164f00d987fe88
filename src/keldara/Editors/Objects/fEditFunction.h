// The stored function editor: the routine editor base on IKLR_StoredFunction; a runner per run,
// no debugger, a syntax check only where the server page has one (MS SQL Server, Oracle).
#pragma once

#include "fEditRoutine.h"

class TfrmEditFunction : public TfrmEditRoutine {
    Q_OBJECT
public:
    TfrmEditFunction(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    static TfrmEditFunction* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                    IKLR_SchemaObject* object);
    static TfrmEditFunction* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetStoredFunctions(); }
    IKLR_StoredFunction* Function() const;
    void RunFunction() { RunRoutine(); }
    void ExecuteFunction() { ExecuteRoutine(); }
    void ExecuteRoutine() override;

protected:
    void GiveToDataFrame(IKLR_BaseInterface* routine) override;
    int InputCount() override;
    bool IsSelectable() override;
    bool SaveSyntaxCheck() override;
};
