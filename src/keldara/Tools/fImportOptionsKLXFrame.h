// The KLX import options: the tables of the archive's "meta.xml" catalogue, to check the ones to
// import. A missing or broken archive or catalogue raises a clear error. Main thread only.
#pragma once

#include "fIBSExportOptionsFrame.h"

class QListWidget;

class TfrmImportOptionsKLXFrame : public TfrmIBSExportImportOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmImportOptionsKLXFrame(QWidget* owner);
    void LoadFile() override;
    KStringList& GetOptions() override;

    // Table name to data entry name, from the catalogue
    KStringList TableFiles;
    QListWidget* clbTables;
};

// The text of one archive entry; raises when the archive cannot be opened or lacks the entry
QByteArray KLR_ReadZipEntry(const QString& archive, const QString& entry);
