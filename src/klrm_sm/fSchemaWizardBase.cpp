/*
 * Builds a six-page QWizard inside a dialog and does the connecting, schema reading and clean-up
 * behind it, while a descendant supplies the options page, the progress page and the run.
 * BuildPages has to come before FormCreate, which fills the connection pages made there. Leaving
 * the target page calls GetSchemaInformation, which turns the choices into connections, then
 * sessions, then the object tree; clean-up goes the opposite way. While m_running is set, done and
 * closeEvent refuse to end the window, and m_closed keeps the clean-up from running twice. A run
 * that hands sessions on uses the Forget and Take methods, so that the clean-up finds nothing left
 * to free.
 */
#include "fSchemaWizardBase.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "KRegistry.h"
#include "fWaitAMoment.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uResources.h"
#include "uSchemaQuickLists.h"
#include "uSchemaWizardTree.h"
#include "uSettings.h"

namespace {

// A setting that holds only blanks counts as unset: it is trimmed to an empty text and the
// fallback is returned.
QString SettingText(const QString& name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        const QString v = Settings().GetSettingByName(name).GetAsString().trimmed();
        return v.isEmpty() ? fallback : v;
    } catch (...) {
        return fallback;  // an undeclared setting: the default
    }
}

// Frees a connection, disconnecting it first when it is connected; errors of a connection that
// is gone already are of no interest here
void ReleaseConnection(TPageConnection& c) {
    if (c.Connection) {
        try {
            if (c.Connection->GetConnected()) c.Connection->Disconnect();
        } catch (...) {
        }
    }
    // Assigning a fresh value drops the connection together with whatever it was made from. It
    // stands after the try block so that a failing Disconnect cannot keep the old value alive.
    c = TPageConnection();
}

}  // namespace

namespace {

// The item role of a "Registered" entry that tells a registered database (1) from a server
constexpr int kRegisteredIsDatabaseRole = Qt::UserRole + 1;

// The InterBase or Firebird page of the side's selected type; -1 for another type
int IBPageOf(const TfrmConnectionPages* pages) {
    // The result is an index into pages->IB, so callers have to test for -1 before they use it.
    const TKLR_ConnectionType type = pages->SelectedType();
    return type == ctInterBase ? 0 : type == ctFirebird ? 1 : -1;
}

// The password a registered database keeps, else the one of a navigator open on it; empty when
// neither has one
QString KeptPassword(TKLR_AvailableDatabaseConnection* database) {
    if (!database) return QString();
    try {
        // An open connection with an empty password does not end the search; the registration is
        // still asked below.
        if (TKLR_Connection* open = QuickOpenConnectionOf(database))
            if (!open->GetPassword().isEmpty()) return open->GetPassword();
        // The probe is never connected. It is made only to read its password and is freed on
        // return.
        std::unique_ptr<TKLR_Connection> probe(database->GetConnection());
        return probe ? probe->GetPassword() : QString();
    } catch (const std::exception&) {
        return QString();  // a registration that gives no connection keeps nothing
    }
}

// A registered database chosen on a side's InterBase or Firebird page fills its password field
// with the kept password (after the page's own fill, which empties it)
void FillKeptPasswords(TfrmConnectionPages* pages) {
    // Qt calls the slots of a signal in the order they were connected, so this has to run after
    // the TfrmConnectionPages constructor has connected its own. The activated signal comes from a
    // choice by the user, not from setCurrentIndex, so filling the combo by code does not touch
    // the password.
    for (int p = 0; p < 2; ++p) {
        QComboBox* combo = pages->IB[p].cbProject;
        QLineEdit* password = pages->IB[p].edPassword;
        if (!combo || !password) continue;
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), password, [combo, password](int i) {
            // An entry without this role reads as 0 and is skipped like a server. The test also
            // has to precede the cast below, which is right only for entries that point to a
            // registered database.
            if (i < 0 || combo->itemData(i, kRegisteredIsDatabaseRole).toInt() != 1) return;
            const QString kept = KeptPassword(static_cast<TKLR_AvailableDatabaseConnection*>(combo->itemData(i).value<void*>()));
            if (!kept.isEmpty()) password->setText(kept);
        });
    }
}

// The message for a side whose InterBase or Firebird page has no password where the server
// checks one (every protocol but the in-process one), naming the database; empty otherwise
QString MissingPassword(const TfrmConnectionPages* pages, const QString& side) {
    // The tests go from "does not apply" to "is missing": another server type, a password already
    // typed, protocol entry 0 and an empty database name all give an empty text, which the callers
    // read as no objection.
    const int p = IBPageOf(pages);
    if (p < 0) return QString();
    const auto& page = pages->IB[p];
    if (!page.edPassword || !page.edPassword->text().isEmpty()) return QString();
    if (page.cbProtocol && page.cbProtocol->currentIndex() == 0) return QString();
    const QString database = page.edDB ? page.edDB->text().trimmed() : QString();
    if (database.isEmpty()) return QString();  // the page's own check says to choose one
    // The three values go into one arg call, which replaces all places in a single pass. A
    // database name that itself contains "%3" is therefore shown as typed.
    return QStringLiteral("No password for the %1 database \"%2\": type the password of user \"%3\".")
        .arg(side, database, page.edUsername ? page.edUsername->text() : QString());
}

}  // namespace

// Only the tree model is made here. The pages have to wait for BuildPages, because it calls pure
// virtual methods that do not exist yet while this constructor runs.
TfrmSchemaWizardBase::TfrmSchemaWizardBase(QWidget* owner, TImageList* images, IKLR_DatabaseSession* sourceSession)
    : TfrmIBSForm(owner), m_images(images), m_sourceGiven(sourceSession != nullptr), m_sourceSession(sourceSession) {
    m_tree = new TSchemaWizardTreeModel(this);
    // Override cursors form a stack, so each call with true needs a matching call with false, or
    // the wait cursor stays.
    m_tree->OnBusy = [](bool busy) {
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    m_tree->IconOf = [this](int image) -> QVariant {
        if (!m_images || image < 0 || image >= m_images->Count()) return {};
        return m_images->Icon(image);
    };
}

// The descendant's part is already gone here, so only this class's FormClose can run; what an
// override adds happens only when the window ends through done. The child widgets still exist,
// which SaveHistory needs. Errors are swallowed because none may leave a destructor.
TfrmSchemaWizardBase::~TfrmSchemaWizardBase() {
    // A window deleted without closing (a test, the owner going away) still lets go of its own
    if (!m_closed) {
        m_closed = true;
        try {
            TfrmSchemaWizardBase::FormClose();
        } catch (...) {
        }
    }
}

// Null until the source is connected, unless a session was given to the constructor.
IKLR_Schema* TfrmSchemaWizardBase::SourceSchema() const {
    return m_sourceSession ? m_sourceSession->GetDefaultSchema() : nullptr;
}

// To be called by the descendant once it is constructed, and before FormCreate. It calls
// BuildOptionsPage and BuildProgressPage, so whatever those need from m_texts is stored first.
void TfrmSchemaWizardBase::BuildPages(const TWizardTexts& texts) {
    m_texts = texts;
    m_tree->LeftOutTypes = texts.LeftOutTypes;
    setWindowTitle(texts.Caption);
    setModal(true);
    wizard = new TSchemaWizard(this);
    // a dialog is a window of its own unless told otherwise: this one is a part of the form
    wizard->setWindowFlags(Qt::Widget);
    // Asked by TSchemaWizard::done before anything else, so neither Cancel nor a second Finish
    // gets through while a run pumps messages.
    wizard->CanEnd = [this] { return !m_running; };
    wizard->setObjectName(QStringLiteral("wizard"));
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setOption(QWizard::HaveHelpButton, true);
    wizard->setOption(QWizard::NoBackButtonOnStartPage, false);
    wizard->setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
    wizard->setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
    wizard->setButtonText(QWizard::FinishButton, texts.FinishText);
    wizard->setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    wizard->setButtonText(QWizard::HelpButton, QStringLiteral("Help"));
    setProperty("HelpContext", texts.HelpContext);
    // a dialog stays hidden until shown, also inside a window; it fills the window (see
    // FitWizard), whatever its own centring and sizing do
    wizard->show();

    // The order has to match TPage, since the position here is both the index into Page and the
    // wizard's page id.
    const char* names[6] = {"wizWelcome", "page1_SourceDB", "page2_DestDB", "page3_SchemaObjects", "page4_RegOptions", "page5_Progress"};
    for (int i = 0; i < 6; ++i) {
        Page[i] = new TSchemaWizardPage;
        Page[i]->setObjectName(QLatin1String(names[i]));
    }
    // Welcome
    Page[pgWelcome]->setTitle(texts.Caption);
    {
        auto* h = new QHBoxLayout(Page[pgWelcome]);
        imgWatermark = new QLabel;
        imgWatermark->setObjectName(QStringLiteral("imgWatermark"));
        const QPixmap picture(KLR_ResourcePath(texts.Watermark));
        if (!picture.isNull()) imgWatermark->setPixmap(picture);
        h->addWidget(imgWatermark);
        lblWelcome = new QLabel;
        lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
        lblWelcome->setText(texts.WelcomeLines.join(QLatin1Char('\n')));
        lblWelcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        h->addWidget(lblWelcome, 1);
    }
    // With a given session the path goes from page 0 straight to page 2. Back then returns to the
    // welcome page, because QWizard follows the pages visited and not the ids.
    Page[pgWelcome]->OnNextId = [this] { return m_sourceGiven ? int(pgDest) : int(pgSource); };
    // Source and target
    TfrmConnectionPages::TOptions o;
    o.DatabaseImage = 3;
    o.SortedServers = true;
    o.Source = true;
    o.DataSourceTypes = texts.DataSourceSources;
    o.Layout = TConnectionPagesLayout::WizardSource;
    Page[pgSource]->setSubTitle(QStringLiteral("Select source database"));
    Page[pgSource]->setTitle(QStringLiteral("Source"));
    SourcePages = new TfrmConnectionPages(o, Page[pgSource]);
    (new QVBoxLayout(Page[pgSource]))->addWidget(SourcePages);
    o.Source = false;
    o.Layout = TConnectionPagesLayout::WizardTarget;
    Page[pgDest]->setSubTitle(QStringLiteral("Select target database"));
    Page[pgDest]->setTitle(QStringLiteral("Target"));
    DestPages = new TfrmConnectionPages(o, Page[pgDest]);
    (new QVBoxLayout(Page[pgDest]))->addWidget(DestPages);
    FillKeptPasswords(SourcePages);
    FillKeptPasswords(DestPages);
    // A missing password is told on the page where the database is chosen
    Page[pgSource]->OnValidate = [this] {
        const QString missing = m_sourceGiven ? QString() : MissingPassword(SourcePages, QStringLiteral("source"));
        if (missing.isEmpty()) return true;
        Prompter().MessageDlg(missing, mtError, mbOK, this);
        return false;
    };
    Page[pgDest]->OnValidate = [this] {
        if (const QString missing = MissingPassword(DestPages, QStringLiteral("target")); !missing.isEmpty()) {
            Prompter().MessageDlg(missing, mtError, mbOK, this);
            return false;
        }
        // Both databases are read before the page is left, so the objects page is entered only
        // with a filled tree. An error keeps the user here to correct the choice, and the next try
        // starts over.
        try {
            GetSchemaInformation();
            return true;
        } catch (const std::exception& e) {
            // The library's own exceptions carry their text as a QString, so it is taken from
            // there; what() of others is read in the local 8-bit encoding.
            const auto* k = dynamic_cast<const Exception*>(&e);
            Prompter().MessageDlg(k ? k->Message() : QString::fromLocal8Bit(e.what()), mtError, mbOK, this);
            return false;
        }
    };
    // Objects
    Page[pgObjects]->setTitle(QStringLiteral("Objects"));
    Page[pgObjects]->setSubTitle(texts.ObjectsSubtitle);
    {
        auto* v = new QVBoxLayout(Page[pgObjects]);
        tvSourceSchema = new QTreeView;
        tvSourceSchema->setObjectName(QStringLiteral("tvSourceSchema"));
        tvSourceSchema->setHeaderHidden(true);
        tvSourceSchema->setModel(m_tree);
        tvSourceSchema->setExpandsOnDoubleClick(true);
        v->addWidget(tvSourceSchema, 1);
        auto* h = new QHBoxLayout;
        btnSelectAll = new QPushButton(QStringLiteral("Select All"));
        btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
        btnSelectNone = new QPushButton(QStringLiteral("Deselect All"));
        btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
        connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
        connect(btnSelectNone, &QPushButton::clicked, this, [this] { btnSelectNoneClick(); });
        h->addWidget(btnSelectAll);
        h->addWidget(btnSelectNone);
        h->addStretch(1);
        v->addLayout(h);
    }
    Page[pgOptions]->setTitle(QStringLiteral("Options"));
    Page[pgOptions]->setSubTitle(texts.OptionsSubtitle);
    BuildOptionsPage(Page[pgOptions]);
    Page[pgProgress]->setTitle(QStringLiteral("Progress"));
    Page[pgProgress]->setSubTitle(QStringLiteral("Progress"));
    BuildProgressPage(Page[pgProgress]);
    // QWizard validates the current page when Finish is pressed, so the whole run takes place
    // inside this call. False leaves the wizard open on the progress page.
    Page[pgProgress]->OnValidate = [this] { return FinishClick(); };
    Page[pgProgress]->setFinalPage(true);
    // Pages without OnNextId go to the next higher id, so ascending ids give the path source,
    // target, objects, options, progress.
    for (int i = 0; i < 6; ++i) wizard->setPage(i, Page[i]);
    wizard->setStartId(pgWelcome);
    // QWizard also reports -1 when it resets and has no current page, so an override of
    // PageEntered has to accept an id outside TPage.
    connect(wizard, &QWizard::currentIdChanged, this, [this](int id) {
        FitWizard();
        PageEntered(id);
    });
    // Each dimension is raised on its own: a hint of 500 by 600 gives 640 by 600.
    resize(wizard->sizeHint().expandedTo(QSize(640, 480)));
    FitWizard();
    connect(wizard, &QWizard::helpRequested, this, [this] { CallHelp(m_texts.HelpContext); });
    // The guard is needed because done may already have run for the window; a second pass would
    // end the dialog and schedule its deletion again.
    connect(wizard, &QWizard::finished, this, [this](int r) {
        // the wizard's own Cancel and the finish of a run both end the window
        if (!m_closed) done(r);
    });
}

void TfrmSchemaWizardBase::FormCreate() {
    TfrmIBSForm::FormCreate();
    SourcePages->FillAllLists();
    DestPages->FillAllLists();
    SourcePages->FillConnectionTypes(m_images);
    DestPages->FillConnectionTypes(m_images);
    LoadHistory();
    // The wizard was shown before it had any page, so it has to be restarted to stand on the
    // welcome page.
    wizard->restart();
}

void TfrmSchemaWizardBase::PageEntered(int) {}

void TfrmSchemaWizardBase::FitWizard() {
    // The wizard is a plain child without a layout around it, so its size has to be set by hand
    // whenever the window changes. Resize events can arrive before BuildPages has made it, hence
    // the test.
    if (wizard) wizard->setGeometry(rect());
}

void TfrmSchemaWizardBase::resizeEvent(QResizeEvent* event) {
    TfrmIBSForm::resizeEvent(event);
    FitWizard();
}

void TfrmSchemaWizardBase::showEvent(QShowEvent* event) {
    TfrmIBSForm::showEvent(event);
    FitWizard();
}

void TfrmSchemaWizardBase::LoadHistory() {
    if (m_texts.ADOHistoryKey.isEmpty()) return;
    KRegistry reg(KLR_FormRegistryStore());
    if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + KLR_FormsRegistryKey() + QStringLiteral("\\History\\") + m_texts.ADOHistoryKey)) return;
    QStringList entries;
    // The values are named "0", "1" and so on, and reading stops at the first gap: with 0, 1 and 3
    // stored, only two entries are loaded.
    for (int i = 0; reg.ValueExists(QString::number(i)); ++i) entries << reg.ReadString(QString::number(i));
    SourcePages->SetADOHistory(entries);
}

void TfrmSchemaWizardBase::SaveHistory() {
    if (m_texts.ADOHistoryKey.isEmpty() || !SourcePages) return;
    KRegistry reg(KLR_FormRegistryStore());
    const QString key = QLatin1Char('\\') + KLR_FormsRegistryKey() + QStringLiteral("\\History\\") + m_texts.ADOHistoryKey;
    // The old key goes first because a shorter list would leave old values behind: after five
    // entries, writing three would keep "3" and "4", and LoadHistory would read them again.
    reg.DeleteKey(key);
    if (!reg.OpenKey(key, true)) return;
    const QStringList entries = SourcePages->ADOHistory();
    for (int i = 0; i < entries.size(); ++i) reg.WriteString(QString::number(i), entries[i]);
}

void TfrmSchemaWizardBase::CreatePageConnection(TfrmConnectionPages* pages, TPageConnection& into) {
    const TKLR_ConnectionType type = pages->SelectedType();
    // The Firebird setting serves Firebird only; every other type gets the InterBase one. Both
    // fall back to "3".
    const QString dialect = type == ctFirebird ? SettingText(QStringLiteral("FBDefaultDialect"), QStringLiteral("3"))
                                               : SettingText(QStringLiteral("IBDefaultDialect"), QStringLiteral("3"));
    into = pages->CreatePageConnection(type, dialect);
    if (!into.Connection) throw Exception(QStringLiteral("Please choose a database."));
}

IPtr<IKLR_DatabaseSession> TfrmSchemaWizardBase::ConnectPage(TPageConnection& c) {
    // A connection that fails to open stays in the caller's TPageConnection, so DestroyConnections
    // still releases it.
    c.Connection->Connect();
    return TfrmConnectionPages::CreatePageSession(c);
}

void TfrmSchemaWizardBase::GetSchemaInformation() {
    // A second visit starts afresh
    m_tree->Clear();
    DestroySchema();
    DestroyConnections();
    if (!m_sourceGiven) CreatePageConnection(SourcePages, m_sourceConnection);
    // Both connections are made before either is opened, so a side without a database is reported
    // before any waiting starts.
    CreatePageConnection(DestPages, m_targetConnection);
    TScreenWaitScope cursor;
    TfrmWaitAMoment::ShowForm(windowTitle(), QStringLiteral("Getting schema information..."));
    // The destructor takes the wait window down on every way out, also when connecting throws, so
    // it does not cover the error message.
    struct THide {
        ~THide() { TfrmWaitAMoment::HideForm(); }
    } hide;
    if (!m_sourceGiven) {
        m_sourceSession = ConnectPage(m_sourceConnection);
        // The history keeps a connect string without its password; the password of this run
        // stays with the connection only
        if (m_sourceConnection.Type == ctADO) SourcePages->AddADOHistory(SourcePages->edADOConnection->currentText().trimmed());
    }
    m_targetSession = ConnectPage(m_targetConnection);
    m_targetSchema = m_targetSession->GetDefaultSchema();
    if (!m_targetSchema) throw Exception(QStringLiteral("The target database has no schema."));
    IKLR_Schema* source = SourceSchema();
    if (!source) throw Exception(QStringLiteral("The source database has no schema."));
    // Read once, so that the type nodes find them loaded
    (void)m_sourceSession->GetAllObjects(otTable);
    (void)m_sourceSession->GetAllObjects(otIndex);
    m_tree->Setup(m_sourceSession.get(), source, m_targetSchema.get());
}

void TfrmSchemaWizardBase::DestroySchema() {
    // The schema reference is let go before its session is deleted. Errors of either session are
    // swallowed so that one dead server does not keep the other side from being cleaned up.
    m_targetSchema = nullptr;
    if (m_targetSession) {
        try {
            m_targetSession->DeleteSession();
        } catch (...) {
        }
        m_targetSession = nullptr;
    }
    if (!m_sourceGiven && m_sourceSession) {
        try {
            m_sourceSession->DeleteSession();
        } catch (...) {
        }
        m_sourceSession = nullptr;
    }
}

void TfrmSchemaWizardBase::DestroyConnections() {
    if (!m_sourceGiven) ReleaseConnection(m_sourceConnection);
    ReleaseConnection(m_targetConnection);
}

// With the session reference gone, a later DestroySchema skips the target and does not delete a
// session that now has another owner.
void TfrmSchemaWizardBase::ForgetTarget() {
    m_targetSchema = nullptr;
    m_targetSession = nullptr;
}

TPageConnection TfrmSchemaWizardBase::TakeTargetConnection() {
    TPageConnection r = std::move(m_targetConnection);
    // A moved-from value may keep some of its members, so it is replaced by an empty one.
    // TargetConnection() then answers null and DestroyConnections has nothing to release.
    m_targetConnection = TPageConnection();
    return r;
}

void TfrmSchemaWizardBase::ForgetSource() {
    if (!m_sourceGiven) m_sourceSession = nullptr;
}

// With a given session this hands out an empty value, as no source connection was ever made.
TPageConnection TfrmSchemaWizardBase::TakeSourceConnection() {
    TPageConnection r = std::move(m_sourceConnection);
    m_sourceConnection = TPageConnection();
    return r;
}

// This only changes how the buttons look and react. What refuses to close the window is the flag
// set by SetRunning, so a run needs both.
void TfrmSchemaWizardBase::SetRunButtons(bool enabled) {
    for (QWizard::WizardButton b : {QWizard::BackButton, QWizard::FinishButton, QWizard::CancelButton})
        if (QAbstractButton* button = wizard->button(b)) button->setEnabled(enabled);
}

void TfrmSchemaWizardBase::BuildOptionsPanel(QWizardPage* page, QWidget* frame) {
    auto* v = new QVBoxLayout(page);
    pnlRegOptions = new QWidget(page);
    pnlRegOptions->setObjectName(QStringLiteral("pnlRegOptions"));
    auto* l = new QVBoxLayout(pnlRegOptions);
    l->setContentsMargins(0, 0, 0, 0);
    frame->setParent(pnlRegOptions);
    l->addWidget(frame);
    v->addWidget(pnlRegOptions);
}

QVBoxLayout* TfrmSchemaWizardBase::BuildProgressBox(QWizardPage* page) {
    auto* v = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Current action"), page);
    auto* bl = new QVBoxLayout(box);
    lblAction = new QLabel(box);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    bl->addWidget(lblAction);
    progress = new QProgressBar(box);
    progress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 1 shows an empty bar; 0 to 0 would show Qt's moving busy indicator.
    progress->setRange(0, 1);
    progress->setValue(0);
    bl->addWidget(progress);
    v->addWidget(box);
    return v;
}

void TfrmSchemaWizardBase::ShowProgress(const QString& message, int current, int max) {
    // The maximum is set first because QProgressBar ignores a value outside its range: with the
    // initial range of 0 to 1, step 5 of 10 would be lost.
    progress->setMaximum(max);
    progress->setValue(current);
    lblAction->setText(message);
    // This keeps the window painted during a run, but it also delivers clicks and close requests,
    // so the run must have called SetRunning(true) before.
    QCoreApplication::processEvents();
}

void TfrmSchemaWizardBase::btnSelectAllClick() {
    m_tree->SetAllChecked(true);
}

void TfrmSchemaWizardBase::btnSelectNoneClick() {
    m_tree->SetAllChecked(false);
}

void TfrmSchemaWizardBase::FormClose() {
    // Saved on Cancel as well as after a run, because every regular end of the window passes here.
    SaveHistory();
    if (m_tree) m_tree->Clear();
    DestroySchema();
    // a given session is the caller's: only the reference goes
    m_sourceSession = nullptr;
    DestroyConnections();
}

void TfrmSchemaWizardBase::done(int result) {
    if (m_running) return;  // refused: the run still uses the window
    if (!m_closed) {
        // Set before the clean-up, so that a nested call or the destructor does not start it a
        // second time.
        m_closed = true;
        FormClose();
    }
    TfrmIBSForm::done(result);
    // Deletion is deferred because this call can come from the finished signal of the wizard, a
    // child that would otherwise be destroyed while its signal is still being delivered.
    deleteLater();
}

void TfrmSchemaWizardBase::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    TfrmIBSForm::closeEvent(event);
}
