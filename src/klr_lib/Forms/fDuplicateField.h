// "Duplicate Column": names the copy of a column and chooses its specials (upper-case copy
// trigger, filled from the original column or not, and the indices).
#pragma once

#include "fIBSForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class IKLR_Column;

class TfrmDuplicateField : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmDuplicateField(QWidget* parent = nullptr);

    // Creates, runs and frees the dialog; true when the user confirmed
    static bool ClassExecute(IKLR_Column* existingColumn, IKLR_Column* newColumn);
    bool Execute(IKLR_Column* existingColumn, IKLR_Column* newColumn);
    void GetAttributes();
    void SetAttributes();
    bool UpperCaseNames() const { return m_upperCase; }

    QLineEdit* edCurrentName;
    QLineEdit* edNewName;
    QCheckBox* cbCreateUpperTrigger;
    QCheckBox* cbUpperUseOri;
    QCheckBox* cbCreateIndexASC;
    QCheckBox* cbCreateIndexDESC;
    QPushButton* btnHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void NewNameChanged();
    IKLR_Column* m_existing = nullptr;
    IKLR_Column* m_new = nullptr;
    bool m_upperCase = false;
};
