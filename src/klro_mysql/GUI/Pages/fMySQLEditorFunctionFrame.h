#pragma once
// TfrmMySQLEditorFunctionFrame: the MySQL stored function page (uMySQLRoutinePage): row 1 is the
// result (its direction and name read-only, never deleted or moved), the input parameters follow.

#include "uMySQLRoutinePage.h"

class TfrmMySQLEditorFunctionFrame : public TfrmMySQLEditorRoutineFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorFunctionFrame(QWidget* owner, IKLR_Schema* schema);

protected:
    QString RoutineSourceText() override;
    void SetRoutineSource(const KStringList& lines) override;
};
