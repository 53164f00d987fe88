// TfrmSchemaMigrationReport: the outcome of one migration. A tree of the migrated source objects
// grouped by object type, each with the messages the migration and the creation of the objects
// collected for it; a filter by message level; below a splitter the long text (the detail after
// "|") of the focused line; above the tree the totals of a run that created the objects (what
// was made, skipped and failed), printed too; and the printed report through the template
// "sm_report.rtm".
//
// The records, grouping, levels, filter and the report pipelines' answers live in
// TSchemaMigrationReportModel (uSchemaMigrationReportModel.h); the window shows them.
//
// Ownership: the window copies the objects' names and messages when it is made, so the caller
// may free its objects list and message lists right after the constructor. It is an MDI child
// of the main window (ShowReport places it through KLR_ShowAsMDIChild) and frees itself when it
// is closed; a database navigator given as its owner closes it when the navigator closes. Errors of printing go through TfrmMessage (the prompter). Main thread only.
#pragma once

#include <memory>

#include "fIBSForm.h"
#include "uSchemaMigration.h"
#include "uSchemaMigrationGeneral.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QTreeView;
class TImageList;
class TKLR_InterfaceList;
class TSchemaMigrationReportModel;
class TSchemaMigrationReportPipelines;

class TfrmSchemaMigrationReport : public TfrmIBSForm {
    Q_OBJECT
public:
    // What tests replace: the template and the device the report goes to
    struct TSeams {
        QString TemplateFile;                          // empty: the shipped "Report/sm_report.rtm"
        QString DeviceType = QStringLiteral("Screen");  // the preview
        QString ArchiveFileName;                       // for the "ArchiveFile" device
    };

    // `totals`: those of the run's creation of the objects; nil for a run that created nothing
    TfrmSchemaMigrationReport(QWidget* owner, TImageList* images, TKLR_InterfaceList* objects,
                              const TMigrationMessageList& messages, const TCreateObjectsTotals* totals = nullptr);
    ~TfrmSchemaMigrationReport() override;

    // Makes the window and shows it at once as an MDI child; answers the window
    static TfrmSchemaMigrationReport* ShowReport(QWidget* owner, TImageList* images, TKLR_InterfaceList* objects,
                                                 const TMigrationMessageList& messages,
                                                 const TCreateObjectsTotals* totals = nullptr);
    // The shipped template
    static QString DefaultTemplateFile();

    TSeams& Seams() { return m_seams; }
    TSchemaMigrationReportModel* Model() const { return m_model.get(); }
    TSchemaMigrationReportPipelines* Pipelines() const { return m_pipelines.get(); }

    void DisplayItems();
    void ClearItems();
    void FilterTo(TMessageLevels levels);
    // Prints the report on the seams' device; a template that cannot be read is shown as an
    // error and the window stays as it was
    void aPrintReportExecute();

    QToolBar* tbReport;
    QAction* aPrintReport;
    QLabel* lblFilter;
    QComboBox* cbFilter;
    QLabel* lblTotals;  // hidden without totals
    QTreeView* tvReport;
    QSplitter* splReport;
    QPlainTextEdit* memAddErrorInfo;

private:
    void cbFilterChange(int index);
    void tvReportChange();
    QString Text(const char* key) const;

    TImageList* m_images;
    std::unique_ptr<TSchemaMigrationReportModel> m_model;
    std::unique_ptr<TSchemaMigrationReportPipelines> m_pipelines;
    TSeams m_seams;
};
