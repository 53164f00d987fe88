#pragma once
// TfrmFBInsertVariables: "Insert Variables and Parameters" of the Firebird procedure page, the
// family's dialog.

#include "fIBInsertVariables.h"

class TfrmFBInsertVariables : public TfrmIBInsertVariables {
    Q_OBJECT
public:
    TfrmFBInsertVariables(const std::vector<const TDebugVariable*>& variables, int caretPosition, QWidget* parent = nullptr);
};
