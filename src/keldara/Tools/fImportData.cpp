/*
 * Runs a data import from the wizard to the final report. The wizard takes a format and a file,
 * and leaving the file page builds the options frame that matches the format. ImportData then
 * copies the frame's options into an import object, runs it behind a wait form that can cancel it,
 * and shows a summary and, if needed, a list of errors. An error raised by the import is held back
 * until that report has been shown, then passed to the caller.
 */
#include "fImportData.h"

#include <memory>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "fImportErrors.h"
#include "fImportOptionsCSVFrame.h"
#include "fImportOptionsKLXFrame.h"
#include "fWaitAMoment.h"
#include "uExportDataWrapper.h"
#include "uExportWizardCommon.h"
#include "uExportWizardPage.h"
#include "uKLR_Exceptions.h"
#include "uMainWindowServices.h"

// For 3 of 10 rows into T with 7 reasons, the text gives the two counts and the table, then "7
// rows were not imported:", five reasons and "(2 more in the error list)". An empty table name
// selects the wording without a table.
QString KLR_ImportSummary(int64_t imported, int64_t available, const QString& table, const QString& note,
                          const QStringList& errors) {
    QString text = table.isEmpty() ? QStringLiteral("%1 rows of %2 available rows imported.").arg(imported).arg(available)
                                   : QStringLiteral("%1 rows of %2 available rows imported into table \"%3\".")
                                         .arg(imported)
                                         .arg(available)
                                         .arg(table);
    const int64_t refused = available - imported;
    if (refused > 0) {
        text += QStringLiteral(" %1 rows were not imported").arg(refused);
        if (errors.isEmpty()) {
            text += QLatin1Char('.');
        } else {
            // The first reasons (the server's messages for the rows it refused); the error list holds all
            constexpr int kShown = 5;
            text += QLatin1Char(':');
            for (int i = 0; i < std::min<int>(kShown, int(errors.size())); ++i) text += QStringLiteral("\n- ") + errors[i];
            if (errors.size() > kShown) text += QStringLiteral("\n(%1 more in the error list)").arg(errors.size() - kShown);
        }
    }
    // The trim removes the line break left at the end when the note is empty.
    return (text + QLatin1Char('\n') + note).trimmed();
}

TfrmImportData::TfrmImportData(QWidget* owner, IKLR_Schema* schema) : QWizard(owner), m_schema(schema) {
    setObjectName(QStringLiteral("frmImportData"));
    setWindowTitle(tr("Import Data"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    setProperty("HelpContext", 6075);
    // Help opens the help at the current context
    connect(this, &QWizard::helpRequested, this, [] { CallHelp(0); });
    setButtonText(QWizard::BackButton, tr("< Back"));
    setButtonText(QWizard::NextButton, tr("Next >"));
    setButtonText(QWizard::CancelButton, tr("Cancel"));

    auto* welcome = new TExportWizardPage(this);
    welcome->setTitle(windowTitle());
    welcome->setSubTitle(tr("Import data from a file"));
    welcome->setPixmap(QWizard::WatermarkPixmap, KLR_ExportWizardPicture(QStringLiteral("ZNR_WIZARD")));
    auto* wl = new QVBoxLayout(welcome);
    auto* text = new QLabel(tr("This wizard imports table data from a CSV file or a KLX export file."), welcome);
    text->setWordWrap(true);
    wl->addWidget(text);
    wl->addStretch();
    setPage(pgWelcome, welcome);

    m_filePage = new TExportWizardPage(this);
    m_filePage->setTitle(windowTitle());
    m_filePage->setSubTitle(tr("Select a file and import format"));
    auto* fl = new QVBoxLayout(m_filePage);
    rbCSV = new QRadioButton(tr("Comma Seperated Values File (CSV)"), m_filePage);
    rbCSV->setObjectName(QStringLiteral("rbCSV"));
    rbKLX = new QRadioButton(tr("Keldara Export (KLX)"), m_filePage);
    rbKLX->setObjectName(QStringLiteral("rbKLX"));
    auto* group = new QButtonGroup(m_filePage);
    group->addButton(rbCSV);
    group->addButton(rbKLX);
    edFile = new QLineEdit(m_filePage);
    edFile->setObjectName(QStringLiteral("edFile"));
    // The file field and its button stay disabled until a format is chosen, because the format
    // decides the filter of the file dialog.
    edFile->setEnabled(false);
    btnFile = new QToolButton(m_filePage);
    btnFile->setText(QStringLiteral("..."));
    btnFile->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Import file"), m_filePage));
    row->addWidget(edFile, 1);
    row->addWidget(btnFile);
    fl->addLayout(row);
    fl->addWidget(rbCSV);
    fl->addWidget(rbKLX);
    fl->addStretch();
    // A name made of blanks counts as empty. The textChanged connection reports each edit to the
    // page, so the test's result can be taken up as the user types.
    m_filePage->SetTest([this] { return !edFile->text().trimmed().isEmpty(); });
    connect(edFile, &QLineEdit::textChanged, m_filePage, &TExportWizardPage::Changed);
    // Switching from one button to the other toggles both, so FormatChosen runs twice. That does
    // no harm, as it reads the buttons' present state and not the signal's argument.
    connect(rbCSV, &QRadioButton::toggled, this, [this] { FormatChosen(); });
    connect(rbKLX, &QRadioButton::toggled, this, [this] { FormatChosen(); });
    connect(btnFile, &QToolButton::clicked, this, [this] {
        const QString filter = SelectedFormat() == ifKLX ? QStringLiteral("Keldara Export Files (*.klx)|*.klx")
                                                         : QStringLiteral("Comma Seperated Value Files (*.csv)|*.csv");
        const QString name = Prompter().GetOpenFileName(tr("Import file"), edFile->text(), KLR_QtFileFilter(filter), this);
        // A cancelled dialog gives an empty name, and the name already in the field stays.
        if (!name.isEmpty()) edFile->setText(name);
    });
    setPage(pgFile, m_filePage);

    auto* options = new TExportWizardPage(this);
    options->setTitle(windowTitle());
    options->setSubTitle(tr("Modify import options"));
    options->setFinalPage(true);
    // The layout starts empty; PrepareOptionsFrame puts the frame for the chosen format into it.
    m_optionsLayout = new QVBoxLayout(options);
    setPage(pgOptions, options);
    setStartId(pgWelcome);
}

void TfrmImportData::FormatChosen() {
    const bool chosen = SelectedFormat() != ifUnknown;
    edFile->setEnabled(chosen);
    btnFile->setEnabled(chosen);
}

TImportFormat TfrmImportData::SelectedFormat() const {
    if (rbKLX->isChecked()) return ifKLX;
    if (rbCSV->isChecked()) return ifCSV;
    // Neither button is checked when the wizard opens, so this is the starting state.
    return ifUnknown;
}

void TfrmImportData::PrepareOptionsFrame() {
    KLR_WaitCursorScope wait;
    const TImportFormat f = SelectedFormat();
    if (m_frame && m_frame->ImportFormat == f) return;
    // The pointer is cleared right after the delete, because the steps below can raise and must
    // not leave OptionsFrame() returning a freed frame.
    delete m_frame;
    m_frame = nullptr;
    using Base = TfrmIBSExportImportOptionsFrame;
    QWidget* page = this->page(pgOptions);
    // Holds the new frame until its file has loaded. If LoadFile raises, the half-made frame is
    // destroyed and m_frame stays null, so the next attempt builds a new one.
    std::unique_ptr<Base> frame;
    if (f == ifKLX) frame.reset(Base::CreateForImport<TfrmImportOptionsKLXFrame>(page, f, m_schema));
    else if (f == ifCSV) frame.reset(Base::CreateForImport<TfrmImportOptionsCSVFrame>(page, f, m_schema));
    if (!frame) throw Exception(QStringLiteral("No options frame?"));
    // Must precede LoadFile, which takes the file name from this option.
    frame->Options.SetValue(QStringLiteral("FILENAME"), edFile->text().trimmed());
    frame->LoadFile();
    m_frame = frame.release();
    m_optionsLayout->addWidget(m_frame);
}

// Going forward from the file page builds the options frame. A failure, such as a file that cannot
// be read, is shown here and keeps the user on the page; the exception does not pass into Qt's
// event handling.
bool TfrmImportData::validateCurrentPage() {
    if (!QWizard::validateCurrentPage()) return false;
    if (currentId() == pgFile) {
        try {
            PrepareOptionsFrame();
        } catch (const std::exception& e) {
            KLR_ShowException(e);
            return false;
        }
    }
    return true;
}

void ImportData(TKLR_Connection* connection, IKLR_Schema* schema) {
    // Declared first so that it is destroyed last: FinalizeImportDLL runs after the import object
    // and the wizard are gone, on early returns and exceptions too.
    struct TLibrary {
        ~TLibrary() { FinalizeImportDLL(); }
    } library;
    KModalDialog<TfrmImportData> wizard(new TfrmImportData(KLR_MainWindow(), schema));
    // Besides the dialog result, the wizard itself and its options frame are tested, as both are
    // used below.
    if (Prompter().ExecDialog(*wizard) != mrOk || !wizard || !wizard->OptionsFrame()) return;
    const TImportFormat format = wizard->SelectedFormat();
    std::unique_ptr<TImportData> data(CreateImportObject(connection, format));
    if (!data) throw Exception(QStringLiteral("No import object for the format %1").arg(int(format)));
    TfrmIBSExportImportOptionsFrame* frame = wizard->OptionsFrame();
    data->Schema = schema;
    data->FileName = wizard->edFile->text().trimmed();
    // GetOptions brings the frame's current choices up to date before they are copied. The table
    // name below is read from this copy and so has the form the frame gave it.
    data->Options.AddStrings(frame->GetOptions());
    data->NULLString = frame->GetNULLString();
    const QString table = data->Options.Values(QStringLiteral("TABLE"));
    const bool several = format == ifKLX;
    // Hidden, not destroyed: the wizard stays alive until the function ends.
    wizard->hide();
    TfrmWaitAMoment::ShowForm(QString(), several ? QStringLiteral("Importing data...")
                                                 : QStringLiteral("Importing data into '") + table + QStringLiteral("'..."));
    TfrmWaitAMoment::EnableCancel();
    const QString waitText = several ? QStringLiteral("Importing data...") : QStringLiteral("Importing data into '") + table + QStringLiteral("'...");
    QElapsedTimer shown;
    shown.start();
    // Called during the import. It does nothing until 250 ms have passed since the last update,
    // which keeps fast imports from spending their time on repainting. Cancel is looked at in the
    // same rhythm, so a request takes effect at the first call after the interval. The lambda
    // refers to the local timer and must not be called after this function returns.
    data->OnRow = [&shown, waitText](TImportData* sender, int64_t rows) {
        if (shown.elapsed() < 250) return;
        shown.restart();
        TfrmWaitAMoment::SetText(waitText + QLatin1Char('\n') + QObject::tr("%L1 rows read").arg(qlonglong(rows)));
        if (TfrmWaitAMoment::CancelRequested()) sender->Cancel();
    };
    // Keeps whatever the import raises, so that the wait form is hidden and the rows handled so
    // far are reported before the error goes on.
    std::exception_ptr error;
    {
        KLR_WaitCursorScope wait;
        try {
            data->ImportData();
        } catch (...) {
            error = std::current_exception();
        }
    }
    TfrmWaitAMoment::HideForm();
    // Every import ends with what was read, written and refused, and why
    QString note = data->ResultNote;
    // Cancellation and error are each added on a line of their own below the import's own note, so
    // none of them replaces another.
    if (data->GetCancelled()) note = (note.isEmpty() ? QString() : note + QLatin1Char('\n')) + QObject::tr("The import was cancelled.");
    if (error) note = (note.isEmpty() ? QString() : note + QLatin1Char('\n')) + QObject::tr("The import stopped with an error.");
    Prompter().MessageDlg(KLR_ImportSummary(data->ImportedRows, data->ProcessedRows, several ? QString() : table, note,
                                            data->Errors.Lines()),
                          mtInformation, mbOK);
    if (data->GetHasErrors()) {
        // Created without a parent; the window deletes itself when closed. If the main window does
        // not take it in, it is shown as a window of its own.
        auto* errors = new TfrmImportErrors;
        errors->setWindowTitle(QStringLiteral("Import errors for \"") + data->FileName + QStringLiteral("\""));
        errors->ShowErrors(data.get());
        if (!MainWindowServices().AddMDIChild(errors)) errors->show();
    }
    // The error window can outlive the import object because ShowErrors copied the numbers, lines
    // and messages.
    data.reset();
    if (error) std::rethrow_exception(error);
}
