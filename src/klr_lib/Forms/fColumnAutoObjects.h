// "Column Specials": the extra objects generated with a column (auto-increment generator and
// trigger, ascending and descending indices, an upper-case copy trigger), kept on the column
// through IKLR_FieldSpecials. A column without that interface raises before any dialog shows.
#pragma once

#include "fIBSForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class IKLR_Column;

class TfrmFieldSpecials : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmFieldSpecials(QWidget* parent = nullptr);

    // Creates the dialog, Execute, frees it
    static void ClassExecute(IKLR_Column* column);
    // GetAttributes, the dialog, on OK SetAttributes; answers whether OK was chosen
    bool Execute(IKLR_Column* column);
    void GetAttributes();
    void SetAttributes();

    QLineEdit* edCurrentName;
    QCheckBox* cbCreateUpperTrigger;
    QCheckBox* cbCreateIndexASC;
    QCheckBox* cbCreateIndexDESC;
    QCheckBox* cbCreateAutoInc;
    QPushButton* btnHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    IKLR_Column* m_column = nullptr;
};
