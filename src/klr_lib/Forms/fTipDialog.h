// The "Feature Tip" dialog: a tip panel with a heading and the tip text, "Feature Help" (shown
// only with a help context) and "Close".
#pragma once

#include "fIBSForm.h"

class QLabel;
class QPushButton;

class TfrmTipDialog : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmTipDialog(QWidget* parent = nullptr);

    // Nothing when show is false; otherwise shows the dialog modally and frees it afterwards
    static void ClassExecute(bool show, const QString& tip, const QString& heading, int helpContext,
                             QWidget* parent = nullptr);

    int HelpContextValue() const { return m_helpContext; }

    QLabel* lblHeading;
    QLabel* lblTip;
    QPushButton* btnFeatureHelp;
    QPushButton* btnClose;

private:
    int m_helpContext = 0;
};
