// "Activate/Deactivate Indices" (or Triggers): asks whether every object of a folder is to be
// activated or deactivated. OK stays disabled until a radio button is chosen, and the dialog
// closes only with a choice or through Cancel. Run it through the prompter (Prompter().ExecDialog)
// and read Choice afterwards. Main thread only.
#pragma once

#include "fIBSForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TfrmDisableEnableAll : public TfrmIBSForm {
    Q_OBJECT
public:
    enum TChoice { chNone = 0, chActivateAll = 1, chDeactivateAll = 2 };

    TfrmDisableEnableAll(QWidget* owner, const QString& caption);

    // 0 none, 1 activate all, 2 deactivate all
    int Choice() const;
    // OK without a choice is refused
    void done(int result) override;

    QLabel* lblChoose = nullptr;
    QRadioButton* rbActivateAll = nullptr;
    QRadioButton* rbDeactivateAll = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
