#pragma once
// The Firebird exception and generator pages: the family's pages (a message of at most 78
// characters; a 64-bit current value).

#include "fIBEditorExceptionFrame.h"

class TfrmFBEditorExceptionFrame : public TfrmIBEditorExceptionFrame {
    Q_OBJECT
public:
    TfrmFBEditorExceptionFrame(QWidget* owner, IKLR_Schema* schema);
};

class TfrmFBEditorGeneratorFrame : public TfrmIBEditorGeneratorFrame {
    Q_OBJECT
public:
    TfrmFBEditorGeneratorFrame(QWidget* owner, IKLR_Schema* schema);
};
