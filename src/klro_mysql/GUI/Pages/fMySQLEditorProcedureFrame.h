#pragma once
// TfrmMySQLEditorProcedureFrame: the MySQL stored procedure page (uMySQLRoutinePage): one row per
// parameter, the direction chosen from IN, OUT and INOUT; a new procedure reads SQL data.

#include "uMySQLRoutinePage.h"

class IKLR_StoredProcedure;

class TfrmMySQLEditorProcedureFrame : public TfrmMySQLEditorRoutineFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema);

protected:
    QString RoutineSourceText() override;
    void SetRoutineSource(const KStringList& lines) override;
    void Attached() override;
};
