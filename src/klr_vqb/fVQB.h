// The visual query builder window: the session's tables, views and selectable procedures in a
// tree, dragged onto the diagram; the diagram and the SQL editor kept in step both ways; the
// statement run into a result grid; the text handed back to the caller on "Accept".
#pragma once

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QTreeWidget>

#include "fIBSForm.h"
#include "uVQBMetadata.h"
#include "uVQBSessionMetadata.h"

class IKLR_Database;
class IKLR_DatabaseSession;
class KDataSetModel;
class QAction;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolBar;
class TKLR_Dataset;
class TKLR_Transaction;
class TSyntaxMemo;
class TVQBDiagram;
class TVQBSyntaxProvider;

// The metadata tree: several nodes selected with Ctrl and Shift, dragged as one payload
class TVQBMetadataTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // The builder objects of the selected nodes (root nodes hold none)
    std::vector<TVQBMetadataObject*> SelectedObjects() const;
    static constexpr int ObjectRole = Qt::UserRole + 1;

protected:
    void startDrag(Qt::DropActions actions) override;
};

class TfrmVQB : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmVQB(QWidget* owner, IKLR_DatabaseSession* session);
    ~TfrmVQB() override;

    // Shows the window modally on the session with the text parsed into it; true on "Accept",
    // with the editor's text in sql (unchanged otherwise). The window is freed in every case.
    static bool ClassExecute(IKLR_DatabaseSession* session, QString& sql);
    // What ClassExecute does before and after the modal run; tests drive the window between
    void Prepare(const QString& sql);

    IKLR_Database* GetDatabase() const { return Database; }
    TVQBMetadataContainer& Metadata() { return m_container; }
    TVQBSessionMetadata& Provider() { return m_provider; }
    const TVQBSyntaxProvider* Dialect() const { return m_dialect.get(); }

    // Fetches the metadata into the builder and the tree
    void RefreshMetadata();
    // The editor's text handed to the builder, as when the editor loses the focus
    void memSQLExit();
    void btnRunClick(bool down);
    void btnCopyClick();
    // Errors shown while the window runs (tests read them)
    QString LastError() const { return m_lastError; }
    bool TipScheduled() const;

    IKLR_Database* Database = nullptr;
    std::unique_ptr<TKLR_Dataset> ResultDataset;
    std::unique_ptr<TKLR_Transaction> ResultTransaction;
    bool UpdatingFromText = false;

    QToolBar* tbVQB = nullptr;
    QAction* btnRun = nullptr;
    QAction* btnCopy = nullptr;
    QStackedWidget* pnlStack = nullptr;
    QWidget* pnlVQB = nullptr;
    TVQBDiagram* acQB = nullptr;
    TSyntaxMemo* memSQL = nullptr;
    TVQBMetadataTree* tvMetadataObjects = nullptr;
    QWidget* pnlQueryResults = nullptr;
    QTableView* tsgResults = nullptr;
    KDataSetModel* dsResults = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void BuildControls();
    void SQLUpdated(const QString& sql);
    void SQLError(const QString& message, const QString& token, int line, int column);
    void ShowTip();

    IKLR_DatabaseSession* m_session;
    TVQBMetadataContainer m_container;
    TVQBSessionMetadata m_provider;
    std::unique_ptr<TVQBSyntaxProvider> m_dialect;
    QTreeWidgetItem* m_root = nullptr;  // the root being filled
    QTimer* m_tipTimer = nullptr;
    bool m_activated = false;
    bool m_quietErrors = false;
    QString m_lastError;
};
