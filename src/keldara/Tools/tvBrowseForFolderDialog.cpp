/*
 * Runs the prompter's folder dialog and keeps the answer in m_path; each Execute first puts
 * StartingFolder back, so a cancelled run cannot leave an earlier choice behind.
 */
#include "tvBrowseForFolderDialog.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "KPrompter.h"

bool TtvBrowseForFolderDialog::Execute() {
    m_path = StartingFolder;
    if (BrowseFor != bfFileOrFolder) return false;
    auto* owner = qobject_cast<QWidget*>(parent());
    QWidget* window = owner ? owner->window() : QApplication::activeWindow();
    const QString folder = Prompter().GetExistingDirectory(Title, m_path, window);
    if (folder.isEmpty()) return false;
    m_path = folder;
    return true;
}
