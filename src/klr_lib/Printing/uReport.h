// The report object: a template loaded from a file, its name=value parameters and an output
// device, and the archive reader that prints a report archive to any device.
//
// Devices: "Screen" (the print preview window), "Printer" (the print dialog first when
// ShowPrintDialog is set; the dialog may choose a PDF file) and "ArchiveFile" (ArchiveFileName,
// allowed when AllowPrintToArchive is set). Preview and print dialog are run through Prompter(),
// so tests script them. Output never needs a printer to be tested: the print dialog's PDF file
// and the archive file are plain files.
//
// Main thread only; needs a QApplication for the preview and the print dialog.
#pragma once

#include <optional>
#include <vector>

#include <QtCore/QString>

#include "uKLR_StringList.h"
#include "uReportArchive.h"
#include "uReportTemplate.h"

class QWidget;

// Shows, prints or archives prepared pages on a device. Answers false when the print dialog was
// cancelled; raises EReportArchiveError when a file cannot be written and Exception for a
// device it does not know or a printer that cannot be started.
bool KLR_OutputReportPages(const std::vector<TReportPage>& pages, const QString& deviceType, bool showPrintDialog,
                           const QString& archiveFileName, const QString& title, QWidget* parent = nullptr);

class TKLR_Report {
public:
    TKLR_Report();
    ~TKLR_Report();

    // Loads a template; a missing or malformed one raises EReportTemplateError naming the file
    // and leaves the report without a template
    void LoadFromFile(const QString& fileName);
    bool HasTemplate() const { return m_template.has_value(); }
    const TReportTemplate& Template() const;

    KStringList& Parameters() { return m_parameters; }

    QString DeviceType = QStringLiteral("Screen");
    bool ShowPrintDialog = true;
    QString ArchiveFileName;
    bool AllowPrintToArchive = false;
    QWidget* Parent = nullptr;

    // Lays the report out (page totals known) and keeps the pages
    const std::vector<TReportPage>& PrepareReport();
    const std::vector<TReportPage>& Pages() const { return m_pages; }
    // Prepares when not prepared and sends the pages to the device; false when cancelled
    bool Print();
    // Closes every pipeline the template reads
    void ClosePipelines();

private:
    std::optional<TReportTemplate> m_template;
    KStringList m_parameters;
    std::vector<TReportPage> m_pages;
    bool m_prepared = false;
};

// Prints a report archive (one file, or the merge of several) to a device
class TReportArchiveReader {
public:
    QString ArchiveFileName;
    QString DeviceType = QStringLiteral("Printer");  // the reader's default device
    bool ShowPrintDialog = true;
    QWidget* Parent = nullptr;
    // What the preview and the print job are titled; the archive file's name when empty
    QString Title;

    // Raises "<file> is not a valid RAF file." for a damaged archive; false when cancelled
    bool Print();
    // The archive's pages as read
    std::vector<TReportPage> ReadPages() const { return KLR_ReadReportArchive(ArchiveFileName); }
};
