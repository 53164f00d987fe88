// The multi-relation export wizard: several tables and views of one schema in one run, or of an
// ODBC data source the user connects in the wizard. Pages: welcome, ODBC source (only for an
// ODBC source), tables, format, target (file or folder, as the format allows), format options
// (INSERT and CSV), rows.
//
// An ODBC source's connection and schema belong to the wizard; when it goes they are cleared and
// disconnected on the main thread and freed there a second later through the job queue (a
// task's main-thread completion), so nothing that still refers to them dies under it.
// The choices of rows, format and folder are remembered between runs. Main thread only.
#pragma once

#include <QtWidgets/QWizard>

#include "uExportData.h"

class IKLR_Schema;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TDCPropStore;
class TExportWizardPage;
class TfrmIBSExportImportOptionsFrame;
class TKLR_Connection;
class TKLR_InterfaceList;

class TfrmExportDataMultiple : public QWizard {
    Q_OBJECT
public:
    enum { pgWelcome, pgODBC, pgTables, pgFormat, pgTarget, pgOptions, pgRows };

    TfrmExportDataMultiple(QWidget* owner, TKLR_Connection* connection, IKLR_Schema* schema, bool fromODBC);
    ~TfrmExportDataMultiple() override;

    int nextId() const override;
    bool validateCurrentPage() override;
    void initializePage(int id) override;

    TExportFormat SelectedFormat() const;
    // The checked relations' names in list order
    QStringList CheckedRelations() const;
    void FillExportObject(TExportData* data) const;
    // Connects the chosen ODBC source (the page's Next); raises and frees the connection on failure
    void ConnectODBC();
    void ReloadDataSources();

    // The connection and schema the export runs on: the ODBC ones once connected
    TKLR_Connection* SourceConnection() const;
    IKLR_Schema* SourceSchema() const;
    TfrmIBSExportImportOptionsFrame* OptionsFrame() const { return m_frame; }

    QComboBox* cbDataSource;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QListWidget* lvTables;
    QRadioButton* rbFormat[KLR_EXPORT_FORMAT_COUNT] = {};
    QRadioButton* rbFilename;
    QLineEdit* edFilename;
    QRadioButton* rbFolder;
    QLineEdit* edFolder;
    QCheckBox* cbIncludeHeader;
    QLineEdit* edNULL;
    QRadioButton* rb100;
    QRadioButton* rb1000;
    QRadioButton* rbAll;
    QRadioButton* rbCustom;
    QLineEdit* edCustom;
    QSpinBox* udCustom;

private:
    void BuildPages();
    TExportWizardPage* NewPage(int id, const QString& subtitle);
    void TargetEntered();

    TKLR_Connection* m_connection;
    IKLR_Schema* m_schema;
    bool m_fromODBC;
    TKLR_Connection* m_odbcConnection = nullptr;
    IKLR_Schema* m_odbcSchema = nullptr;
    TKLR_InterfaceList* m_relations = nullptr;
    TfrmIBSExportImportOptionsFrame* m_frame = nullptr;
    QVBoxLayout* m_optionsLayout = nullptr;
    TExportWizardPage* m_pages[pgRows + 1] = {};
    TDCPropStore* m_store;
};

// Lets go of an ODBC source a wizard connected: clears the schema and disconnects at once (errors
// ignored), then frees schema and connection on the main thread a second later, through the job
// queue. Without a job queue they are freed at once.
void KLR_ReleaseODBCSource(TKLR_Connection* connection, IKLR_Schema* schema);
