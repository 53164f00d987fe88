// The base of the "new object" dialogs and of the property dialogs: a title panel with a
// title, a subtitle and a picture, a body panel for the derived dialog's controls, and the
// buttons Help, OK and Cancel, whose captions come from the language texts
// "text.general.gui.btn_help.caption", "text.general.gui.btn_ok.caption" and
// "text.general.gui.btn_cancel.caption" (the built-in captions stay where a text is empty).
#pragma once

#include "fIBSForm.h"

class QFrame;
class QLabel;
class QPushButton;

class TfrmIBSTitledDialog : public TfrmIBSForm {
    Q_OBJECT
public:
    QFrame* pnlTitle;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
    QLabel* imgTitle;
    QFrame* pnlBody;
    QPushButton* btnHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    TfrmIBSTitledDialog(QWidget* parent, const QString& title, const QString& subtitle, bool helpFirst);
    void FormCreate() override;
};

class TfrmIBSNew : public TfrmIBSTitledDialog {
    Q_OBJECT
public:
    explicit TfrmIBSNew(QWidget* parent = nullptr);
};

class TfrmIBSPropertySheet : public TfrmIBSTitledDialog {
    Q_OBJECT
public:
    explicit TfrmIBSPropertySheet(QWidget* parent = nullptr);
};
