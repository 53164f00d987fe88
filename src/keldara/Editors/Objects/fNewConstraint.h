// The "New Constraint" dialog: the user picks the type of a new constraint. Which types are
// offered and which is selected first come from KLR_NewConstraintChoice (uConstraintSave.h);
// OK without a selected, enabled type shows "Select a valid constraint type first." and keeps the
// dialog open. Execute shows it modally through the prompter (tests script it). Main thread only.
#pragma once

#include "fIBSForm.h"
#include "uKLR_DBInterfaces.h"

class QPushButton;
class QRadioButton;

class TfrmNewConstraint : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmNewConstraint(QWidget* parent = nullptr);

    // The dialog on a schema and table (nil: no table, so no primary key); answers the chosen
    // type, or ctUnknown when cancelled
    static TKLR_ConstraintType Execute(IKLR_Schema* schema, IKLR_Table* table, QWidget* parent = nullptr);

    // Enables and selects the radio buttons for a schema and table
    void Setup(IKLR_Schema* schema, IKLR_Table* table);
    void btnOKClick();

    TKLR_ConstraintType ConstraintType = ctUnknown;
    QRadioButton* rbPrimKey;
    QRadioButton* rbCheck;
    QRadioButton* rbUnique;
    QRadioButton* rbRef;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
