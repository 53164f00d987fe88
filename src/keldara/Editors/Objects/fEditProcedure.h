// The stored procedure editor: the routine editor base on IKLR_StoredProcedure, with its kept
// runner for non-selectable runs and the hand-over to the debugger.
#pragma once

#include "fEditRoutine.h"

// Adapts the shared routine editor to stored procedures: the overrides supply the list to pick
// from, the input count, whether the procedure is selectable and the syntax check on saving.
// RunProcedure and ExecuteProcedure only forward to the routine methods, so both names take the
// same path.
class TfrmEditProcedure : public TfrmEditRoutine {
    Q_OBJECT
public:
    TfrmEditProcedure(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object);
    ~TfrmEditProcedure() override;
    static TfrmEditProcedure* Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     IKLR_SchemaObject* object);
    static TfrmEditProcedure* CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList);

    TKLR_InterfaceList* GetObjectList() override { return Schema()->GetStoredProcedures(); }
    IKLR_StoredProcedure* Procedure() const;
    void RunProcedure() { RunRoutine(); }
    void ExecuteProcedure() { ExecuteRoutine(); }
    void ExecuteRoutine() override;
    void aDebugExecute();
    // Lends the runner without giving it up: m_runner stays the owner, so callers must not free
    // the pointer and must expect null while no runner exists.
    TKLR_StoredProcedure* Runner() const { return m_runner.get(); }

protected:
    void GiveToDataFrame(IKLR_BaseInterface* routine) override;
    int InputCount() override;
    bool IsSelectable() override;
    bool SaveSyntaxCheck() override;

private:
    std::unique_ptr<TKLR_StoredProcedure> m_runner;
};
