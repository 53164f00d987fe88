// The list of external tools ("Tool Options"): add, edit and delete tools through the details
// dialog; every change is written to the tools file at once. An edited tool's menu item keeps
// its caption until the list is loaded again at the next start. Modal; main thread only.
#pragma once

#include "fIBSForm.h"

class QListWidget;
class QPushButton;
struct TExternalTool;

class TfrmListExternalTools : public TfrmIBSForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 6110;

    explicit TfrmListExternalTools(QWidget* parent = nullptr);
    // Shows the dialog modally (aToolsExternalTools)
    static void Execute(QWidget* parent);

    void AddClick();
    void EditClick();
    void DeleteClick();

    QListWidget* lbTools = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void AddEntry(TExternalTool* tool);
    TExternalTool* SelectedTool() const;
    void UpdateButtons();
};
