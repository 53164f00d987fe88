#pragma once
// TfrmMySQLEditSetEnumValues: the value list of a SET or ENUM column, one value per line.
// Caption "Edit values for column "<name>"", the label "Enter a value per line" over a text box
// without word wrap, "OK" and "Cancel" (Escape cancels); centred on the screen, at least 283 by
// 228 pixels.
//
// Execute runs it modally through the prompter for one column: on OK, when the box's text,
// trimmed of blanks and line breaks at both ends, differs from the column's values taken as text
// and trimmed alike, the column is marked changed and takes the box's lines, each exactly as
// typed. Cancel changes nothing. The dialog is freed when it closes; the column stays the
// table's. Main thread only.

#include "fIBSForm.h"

class IKLR_Column;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Writes the text's lines into the column as its values when the text, trimmed, differs from
// the current values' text trimmed alike; true when it wrote them
bool MyApplyEnumValuesText(IKLR_Column* column, const QString& text);

class TfrmMySQLEditSetEnumValues : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmMySQLEditSetEnumValues(QWidget* parent = nullptr);

    // Fills the dialog from the column (caption and lines)
    void SetColumn(IKLR_Column* column);
    QString ValuesText() const;
    // Runs the dialog for the column; true when the values changed
    static bool Execute(IKLR_Column* column, QWidget* parent);

    QLabel* lblValues;
    QPlainTextEdit* memValues;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
