// The dialog "Printing Options": the options frame showing the page of the kind being
// printed, with OK and Cancel. Run it through Prompter().ExecDialog; GetParameters answers the
// frame's options ("<key>=1" per unchecked box).
#pragma once

#include "fIBSForm.h"
#include "uKLR_DBTypes.h"

class IKLR_Schema;
class QPushButton;
class TfrmPrintOptionsFrame;

class TfrmPrintOptions : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmPrintOptions(QWidget* owner, TKLR_ObjectType objectType, IKLR_Schema* schema);

    QStringList GetParameters();

    TfrmPrintOptionsFrame* Frame;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
