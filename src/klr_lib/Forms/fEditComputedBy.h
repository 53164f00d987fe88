// "Edit...": edits the expression of a computed column. The caller sets the text and the
// longest text allowed, runs the dialog and reads the text on OK.
#pragma once

#include "fIBSForm.h"

class QPlainTextEdit;
class QPushButton;

class TfrmEditComputedBy : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmEditComputedBy(QWidget* parent = nullptr);

    // Read: the text without leading and trailing blanks and line breaks
    QString ComputedByText() const;
    void SetComputedByText(const QString& text);
    // 0: no limit; a longer text typed or set is cut
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);

    QPlainTextEdit* memText;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void Limit();
    int m_maxLength = 0;
};
