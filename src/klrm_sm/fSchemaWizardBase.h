// TfrmSchemaWizardBase: what the migration and compare wizards share. Six pages (welcome, source,
// target, objects, options, progress), the connection pages of both sides (uSchemaWizardTree.h
// holds the object tree), the reading of both schemas when the target page is left, and the
// release of sessions and connections.
//
// Ownership: the wizard owns the connections and sessions it makes, and the temporary
// registrations they came from. A session given to the constructor belongs to the caller: the
// source page is then skipped and that session is never deleted. The window frees itself when
// it closes; closing is refused while a run is on.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QWizard>

#include "fConnectionPages.h"
#include "fIBSForm.h"
#include "uKLR_Interface.h"
#include "uKLR_DBTypes.h"
#include "uKLR_Object.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;
class QPushButton;
class QTreeView;
class IKLR_DatabaseSession;
class IKLR_Schema;
class TImageList;
class TSchemaWizardTreeModel;

// A wizard page whose leaving and next page the window decides
class TSchemaWizardPage : public QWizardPage {
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    std::function<bool()> OnValidate;
    std::function<int()> OnNextId;
    bool validatePage() override { return OnValidate ? OnValidate() : true; }
    int nextId() const override { return OnNextId ? OnNextId() : QWizardPage::nextId(); }
};

// The wizard of the window: an end it is not allowed is ignored (while a run is on)
class TSchemaWizard : public QWizard {
    Q_OBJECT
public:
    using QWizard::QWizard;
    std::function<bool()> CanEnd;
    void done(int result) override {
        if (CanEnd && !CanEnd()) return;
        QWizard::done(result);
    }
};

// What a page's connection was made from (its temporary registration and registered database),
// kept for a window that took over the connection and its session, and freed with that window
// (a child of it) after the window has let go of them
class TPageConnectionKeeper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The connection itself is the taker's from now on
    void Add(TPageConnection c) {
        (void)c.Connection.release();
        m_kept.push_back(std::move(c));
    }

private:
    std::vector<TPageConnection> m_kept;
};

// What a release task frees last: a disconnected target connection with the registration
// objects it was made from
class TReleasedConnection : public TObject {
public:
    explicit TReleasedConnection(TPageConnection c) : Connection(std::move(c)) {}
    TPageConnection Connection;
};

class TfrmSchemaWizardBase : public TfrmIBSForm {
    Q_OBJECT
public:
    enum TPage { pgWelcome = 0, pgSource, pgDest, pgObjects, pgOptions, pgProgress };

    TfrmSchemaWizardBase(QWidget* owner, TImageList* images, IKLR_DatabaseSession* sourceSession);
    ~TfrmSchemaWizardBase() override;

    IKLR_Schema* GetDestSchema() const { return m_targetSchema.get(); }
    IKLR_DatabaseSession* SourceSession() const { return m_sourceSession.get(); }
    IKLR_DatabaseSession* TargetSession() const { return m_targetSession.get(); }
    IKLR_Schema* SourceSchema() const;
    TKLR_Connection* SourceConnection() const { return m_sourceConnection.Connection.get(); }
    TKLR_Connection* TargetConnection() const { return m_targetConnection.Connection.get(); }
    bool SourceGiven() const { return m_sourceGiven; }
    bool Running() const { return m_running; }
    TSchemaWizardTreeModel* Tree() const { return m_tree; }
    TImageList* Images() const { return m_images; }

    // Reads both schemas from the pages (the target page's Next); raises what connecting raised
    void GetSchemaInformation();
    void DestroySchema();
    void DestroyConnections();
    void btnSelectAllClick();
    void btnSelectNoneClick();

    TSchemaWizard* wizard = nullptr;
    TSchemaWizardPage* Page[6] = {};
    TfrmConnectionPages* SourcePages = nullptr;
    TfrmConnectionPages* DestPages = nullptr;
    QTreeView* tvSourceSchema = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    QLabel* lblWelcome = nullptr;
    QLabel* imgWatermark = nullptr;
    // The options page's panel (holding the tool's options frame) and the progress page's parts
    QWidget* pnlRegOptions = nullptr;
    QLabel* lblAction = nullptr;
    QProgressBar* progress = nullptr;

    void done(int result) override;

protected:
    // What a wizard sets up: its caption, welcome lines, picture, help context, history key
    struct TWizardTexts {
        QString Caption;
        QStringList WelcomeLines;
        QString Watermark;
        int HelpContext = 0;
        QString ADOHistoryKey;
        QString ObjectsSubtitle;
        QString OptionsSubtitle;
        QString FinishText;
        // The source's type combo offers ODBC and ADO
        bool DataSourceSources = true;
        // Types of the object table this wizard never offers
        TKLR_ObjectTypes LeftOutTypes;
    };
    void BuildPages(const TWizardTexts& texts);
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The runs of a wizard mark themselves so that the window cannot close under them
    void SetRunning(bool running) { m_running = running; }
    // Entering a page (both ways)
    virtual void PageEntered(int id);
    // The options and progress pages' contents
    virtual void BuildOptionsPage(QWizardPage* page) = 0;
    virtual void BuildProgressPage(QWizardPage* page) = 0;
    // The finish button: the run; true closes the window
    virtual bool FinishClick() = 0;
    // Drops what a run handed on, before the window's own clean-up
    virtual void FormClose();
    // The target's references, dropped without deleting anything (a run's release task owns
    // the session from then on)
    void ForgetTarget();
    TPageConnection TakeTargetConnection();
    // The same for the source (a given session's connection is the caller's: nothing to take)
    void ForgetSource();
    TPageConnection TakeSourceConnection();
    // Back, finish and cancel during a run
    void SetRunButtons(bool enabled);
    // The options page holding `frame` in pnlRegOptions
    void BuildOptionsPanel(QWizardPage* page, QWidget* frame);
    // The progress page's "Current action" box; answers the page's layout for what follows it
    QVBoxLayout* BuildProgressBox(QWizardPage* page);
    // A run's progress: the bar, the text, then pending window messages
    void ShowProgress(const QString& message, int current, int max);

private:
    void FitWizard();
    void LoadHistory();
    void SaveHistory();
    void CreatePageConnection(TfrmConnectionPages* pages, TPageConnection& into);
    IPtr<IKLR_DatabaseSession> ConnectPage(TPageConnection& c);

    TImageList* m_images;
    bool m_sourceGiven = false;
    bool m_running = false;
    bool m_closed = false;
    TWizardTexts m_texts;
    TPageConnection m_sourceConnection;
    TPageConnection m_targetConnection;
    IPtr<IKLR_DatabaseSession> m_sourceSession;
    IPtr<IKLR_DatabaseSession> m_targetSession;
    IPtr<IKLR_Schema> m_targetSchema;
    TSchemaWizardTreeModel* m_tree = nullptr;
};
