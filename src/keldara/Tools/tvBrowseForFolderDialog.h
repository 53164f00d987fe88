// Picks a folder through the prompter's folder dialog (the preferences dialog's two folder
// buttons). Browsing for computers or printers has no counterpart here and answers false.
// Main thread only.
#pragma once

#include "tvDialog.h"

#include <QtCore/QString>

class QWidget;

enum TBrowseFor { bfComputer, bfPrinter, bfFileOrFolder };
enum TBrowseFolderOption { boValidResult = 1, boEditBox = 2, boIncludeFiles = 4 };
using TBrowseFolderOptions = unsigned;

class TtvBrowseForFolderDialog : public TTolvaneDialog {
    Q_OBJECT
public:
    using TTolvaneDialog::TTolvaneDialog;

    TBrowseFor BrowseFor = bfFileOrFolder;
    QString StartingFolder;
    TBrowseFolderOptions Options = boValidResult;
    QString Title;

    // After the owner set it up: the chosen folder starts as StartingFolder
    void Loaded() { m_path = StartingFolder; }
    // True when a folder was chosen; on cancel SelectedFolder keeps the starting folder
    bool Execute() override;
    QString SelectedFolder() const { return m_path; }

private:
    QString m_path;
};
