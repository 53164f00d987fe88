// "Extract DDL for...": asked when the edited object has unsaved changes, whether to extract only
// its modifications or its complete definition. Main thread only.
#pragma once

#include <QtWidgets/QDialog>

class QPushButton;
class QRadioButton;

class TfrmExtractModified : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExtractModified(QWidget* parent = nullptr);
    // Runs the dialog through the prompter: false on Cancel; otherwise modificationsOnly tells
    // the choice
    static bool Ask(QWidget* parent, bool& modificationsOnly);

    QRadioButton* rbModificationsOnly;
    QRadioButton* rbComplete;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
