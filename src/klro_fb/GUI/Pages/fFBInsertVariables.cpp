/*
 * Forwards the variables, caret position and parent unchanged to the family's dialog.
 */
#include "fFBInsertVariables.h"

TfrmFBInsertVariables::TfrmFBInsertVariables(const std::vector<const TDebugVariable*>& variables, int caretPosition, QWidget* parent)
    : TfrmIBInsertVariables(variables, caretPosition, parent) {
}
