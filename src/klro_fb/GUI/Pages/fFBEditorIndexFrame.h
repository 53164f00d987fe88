#pragma once
// TfrmFBEditorIndexFrame: the index page for Firebird tables, the family's page; the expression
// panel shows where the schema has expression indices (Firebird 2 on).

#include "fIBEditorIndexFrame.h"

class TfrmFBEditorIndexFrame : public TfrmIBEditorIndexFrame {
    Q_OBJECT
public:
    TfrmFBEditorIndexFrame(QWidget* owner, IKLR_Schema* schema);
};
