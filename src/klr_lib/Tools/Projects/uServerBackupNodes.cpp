// The Backup folder of a server registration (TKLR_ServerRegistration, uKLR_GUI.h): its count, its
// project nodes and its refresh when a project of the server is added. Kept beside the backup
// projects, so that the registrations' unit does not need them.
#include "uBackupProject.h"
#include "uKLR_GUI.h"

int TKLR_ServerRegistration::BackupCount() const {
    TBackupProjectManager* m = AssignedBackupProjectManager();
    return m ? int(m->ProjectsByServerID(ID, ServerType).size()) : 0;
}

void TKLR_ServerRegistration::BackupManagerProjectAdded(TBackupProject* project) {
    if (!project || project->ServerID().compare(ID, Qt::CaseInsensitive) != 0 || project->ConnectionType() != ServerType)
        return;
    void* folder = BackupNode();
    if (!folder || !Tree) return;
    Tree->BeginUpdate();
    Tree->ReinitChildren(folder);
    Tree->EndUpdate();
}

void TKLR_ServerRegistration::InitBackupProjectNode(int index, TEMNode& data) {
    data.Ref2 = this;
    data.ImageIndex = 208;
    TBackupProjectManager* m = AssignedBackupProjectManager();
    if (!m) return;
    const auto projects = m->ProjectsByServerID(ID, ServerType);
    if (index < 0 || index >= int(projects.size())) return;
    data.Ref1 = projects[size_t(index)];
    data.Text1 = projects[size_t(index)]->ProjectName();
}
