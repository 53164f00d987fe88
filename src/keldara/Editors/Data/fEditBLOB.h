// The "BLOB Editor" window: one instance, an MDI child of the main window. It listens to the
// connectivity factory, to every connection and to every dataset, lists in a tree the sessions
// (one node per session, matched through its first connection), the datasets that offer BLOB
// editing (by their BLOB editing name) and their BLOB columns, and shows the selected column of
// the dataset's current row in the BLOB viewer frame.
//
// Threads: datasets open on the SQL editor's statement threads and clones disconnect on the job
// queue's worker, so events may arrive off the main thread. Destroy and before-scroll events are
// handed to the main thread and waited for (KLR_SyncOnMainThread), so nothing is freed or moved
// before the window has let go; the others are queued, guarded by the window's existence, and
// dropped when their dataset left the window's list meanwhile. The dataset list is guarded by a
// mutex; the tree and the frame are touched on the main thread only.
#pragma once

#include <mutex>
#include <vector>

#include <QtCore/QPointer>

#include "fIBSForm.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Object.h"
#include "uOpenWindows.h"

class QLabel;
class QSplitter;
class QStatusBar;
class QToolBar;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmEditBLOBFrame;
class TKLR_Connection;
class TKLR_Dataset;
class TKLR_Session;
class TKLR_Statement;

// "Size: %s (%d bytes)" with the size in Kb, or Mb above 1050 Kb (two decimals, the locale's
// separator)
QString EDITBLOB_SizeText(qint64 bytes);

class TfrmEditBLOB : public TfrmIBSForm,
                     public TNonCountedObject,
                     public virtual IKLR_OpenWindow,
                     public virtual IKLR_StatementListener,
                     public virtual IKLR_ConnectionListener {
    Q_OBJECT
public:
    enum TNodeKind { nkConnection = 1, nkDataset = 2, nkColumn = 3 };

    explicit TfrmEditBLOB(QWidget* owner = nullptr);
    ~TfrmEditBLOB() override;

    // The one instance, nil when none is open
    static TfrmEditBLOB* Instance();

    // Selects the node of the column under the statement's node
    void SelectColumn(TKLR_Statement* statement, const QString& fieldName);
    // Shows a column of a dataset (an empty name keeps the frame's column)
    void ShowColumn(TKLR_Dataset* dataset, const QString& columnName);

    void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) override;
    void KLR_StatementEvent(IKLR_StatementEvent* event) override;
    QString OpenWindowText() override;
    int GetImageNr() override { return 154; }
    QString GetFormName() override { return OpenWindowText(); }

    // What tests look at
    TfrmEditBLOBFrame* Frame() const { return m_frame; }
    bool Listens(TKLR_Dataset* dataset) const;
    QTreeWidgetItem* ConnectionNode(TKLR_Session* session) const;
    QTreeWidgetItem* DatasetNode(TKLR_Dataset* dataset) const;

    QTreeWidget* tvBLOBColumns = nullptr;
    QWidget* pnlEditor = nullptr;
    QLabel* lblNoColumn = nullptr;
    QStatusBar* status = nullptr;
    QLabel* statusColumn = nullptr;
    QLabel* statusSize = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* btnLoadFromFile = nullptr;
    QAction* btnSaveToFile = nullptr;
    QAction* btnPrevious = nullptr;
    QAction* btnPost = nullptr;
    QAction* btnCancel = nullptr;
    QAction* btnNext = nullptr;

    void tvBLOBColumnsChange();
    void btnLoadFromFileClick();
    void btnSaveToFileClick();
    void btnPreviousClick();
    void btnNextClick();
    void btnPostClick();
    void btnCancelClick();

protected:
    void FormCreate() override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Main-thread halves of the events
    void ConnectionEventMain(TKLR_ConnectionEventType type, TKLR_Connection* sender, TKLR_Session* session,
                             bool isClone, const QString& databaseName, int image);
    void StatementEventMain(TKLR_StatementEventType type, TKLR_Dataset* dataset);
    void AddDataset(TKLR_Dataset* dataset);
    bool RemoveDataset(TKLR_Dataset* dataset);
    QTreeWidgetItem* AddConnectionNode(TKLR_Session* session, TKLR_Connection* first, const QString& name, int image);
    QTreeWidgetItem* AddDatasetNode(TKLR_Dataset* dataset);
    QTreeWidgetItem* AddColumnNodes(TKLR_Dataset* dataset);
    void DeleteColumnNodes(TKLR_Dataset* dataset);
    void DeleteNode(QTreeWidgetItem* item);
    TKLR_Dataset* SelectedDataset() const;
    void SetButtonsEnabled(bool enabled);
    void UpdateSize();
    void TellOpenWindows();
    void Detach();
    static TKLR_Session* SessionKey(TKLR_Connection* connection);

    TfrmEditBLOBFrame* m_frame = nullptr;
    mutable std::mutex m_mutex;           // the dataset list
    std::vector<TKLR_Dataset*> m_datasets;  // not owned
    QString m_baseCaption;
    bool m_detached = false;
};

// The main window's "BLOB Editor..." creator and the result grids' BLOB editor command (the
// editor, then the grid's column selected)
void KLR_InstallBLOBEditor();
