// The import wizard: a CSV file into one table with a column mapping, or a KLX archive into the
// tables it holds. Pages: welcome, file and format, the format's options (the last page). The
// options frame is made when the file page is left forward and kept while the format stays.
// Works on the schema its caller hands in. Main thread only.
#pragma once

#include <QtWidgets/QWizard>

#include "uImportData.h"

class IKLR_Schema;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class TExportWizardPage;
class TfrmIBSExportImportOptionsFrame;

class TfrmImportData : public QWizard {
    Q_OBJECT
public:
    enum { pgWelcome, pgFile, pgOptions };
    TfrmImportData(QWidget* owner, IKLR_Schema* schema);

    bool validateCurrentPage() override;
    TImportFormat SelectedFormat() const;
    // Makes (or keeps) the options frame of the chosen format and loads the file into it;
    // raises "No options frame?" when the format has none, and what loading raises
    void PrepareOptionsFrame();
    TfrmIBSExportImportOptionsFrame* OptionsFrame() const { return m_frame; }

    QLineEdit* edFile;
    QToolButton* btnFile;
    QRadioButton* rbCSV;
    QRadioButton* rbKLX;

private:
    void FormatChosen();
    IKLR_Schema* m_schema;
    TfrmIBSExportImportOptionsFrame* m_frame = nullptr;
    QVBoxLayout* m_optionsLayout;
    TExportWizardPage* m_filePage;
};

// The summary of an import: the rows read and imported (into `table`, when one is named), the
// rows not imported with the first of their reasons in `errors`, then the note
QString KLR_ImportSummary(int64_t imported, int64_t available, const QString& table, const QString& note,
                          const QStringList& errors = {});
