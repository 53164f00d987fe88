// The single-relation export wizard: one table or view, or the result of one query, to one of
// the export formats. Pages: welcome, table (skipped when a query was given), format (with the
// INSERT script's target table), target (clipboard, file or folder; header; NULL text),
// format options (only for formats with an options frame), rows, and the columns to export.
//
// The wizard works on the connection and schema its caller hands in, so an editor exports from
// its own database whichever navigator is active. It prepares the query once, on its own
// statement and transaction, to list the columns; Finish needs at least one checked column.
// What the user chose is written into an export object by FillExportObject. The choices of
// rows, target, format and folder are remembered between runs. Main thread only.
#pragma once

#include <memory>

#include <QtCore/QStringList>
#include <QtWidgets/QWizard>

#include "uExportData.h"

class IKLR_Schema;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TDCPropStore;
class TExportWizardPage;
class TfrmIBSExportImportOptionsFrame;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Dataset;
class TKLR_Transaction;

// The options frame of an export format (INSERT and CSV have one), nil for the others
TfrmIBSExportImportOptionsFrame* KLR_CreateExportOptionsFrame(QWidget* owner, TExportFormat format, IKLR_Schema* schema);
// The rows choice shared by both export wizards
struct TExportRowsChoice {
    TRowAmount Amount = ra100;
    int64_t Custom = 0;
};

class TfrmExportData : public QWizard {
    Q_OBJECT
public:
    enum { pgWelcome, pgTable, pgFormat, pgTarget, pgOptions, pgRows, pgFields };

    TfrmExportData(QWidget* owner, TKLR_Connection* connection, IKLR_Schema* schema, const QString& query,
                   TKLR_Dataset* resultSet);
    ~TfrmExportData() override;

    int nextId() const override;
    bool validateCurrentPage() override;
    void initializePage(int id) override;
    void cleanupPage(int id) override;
    void done(int result) override;

    // The format of the checked radio button, xfUnknown when none is
    TExportFormat SelectedFormat() const;
    // Writes the user's choices into the export object; tableName names the folder target's file
    void FillExportObject(TExportData* data, const QString& tableName) const;
    // The checked columns in list order
    QStringList CheckedColumns() const;
    QString OutputFileName(const QString& tableName) const;

    // Column tools
    void SelectColumns(bool checked);
    void SortColumns();
    void MoveColumn(int step);
    int SortState() const { return m_sortState; }

    QString Query;
    TfrmIBSExportImportOptionsFrame* OptionsFrame() const { return m_frame; }

    // Controls tests reach
    QListWidget* lvTables;
    QRadioButton* rbFormat[KLR_EXPORT_FORMAT_COUNT] = {};
    QComboBox* cbTargetTable;
    QRadioButton* rbClipboard;
    QRadioButton* rbFile;
    QLineEdit* edFile;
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
    QListWidget* lvColumns;

private:
    void BuildPages();
    void FillColumns();
    TExportWizardPage* NewPage(int id, const QString& subtitle);
    void TargetShown();

    TKLR_Connection* m_connection;
    IKLR_Schema* m_schema;
    TKLR_Dataset* m_resultSet;
    std::unique_ptr<TKLR_Cursor> m_prepare;
    std::unique_ptr<TKLR_Transaction> m_prepareTransaction;
    TfrmIBSExportImportOptionsFrame* m_frame = nullptr;
    QVBoxLayout* m_optionsLayout = nullptr;
    QStringList m_listingOrder;
    int m_sortState = 0;
    TExportWizardPage* m_pages[pgFields + 1] = {};
    TDCPropStore* m_store;
};
