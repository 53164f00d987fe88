// The "Query Timeout" dialog of the SQL editor: a timeout in seconds, the server's default, or
// none. Execute shows it modally through the prompter (tests script it) and answers the chosen
// value. Main thread only.
#pragma once

#include "fIBSForm.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmQueryTimeout : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmQueryTimeout(QWidget* parent = nullptr);

    // Shows the dialog on a value (-1 the default, 0 none, else seconds) with the matching choice
    // selected; false on Cancel; on OK the value chosen (an edit that is not a positive number
    // keeps the dialog open with a message)
    static bool ExecuteQueryTimeout(int& timeout, QWidget* parent = nullptr);

    // Fills the controls from a value, and reads them back (-2 when the edit holds no number)
    void SetValue(int timeout);
    int Value() const;

    QRadioButton* rbTimeout;
    QRadioButton* rbDefault;
    QRadioButton* rbDisable;
    QLineEdit* edTimeoutValue;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
};
