// The statistics window of one registered database (TfrmIBDatabaseStatistics; the Firebird
// module's TfrmFBDatabaseStatistics reads fill bands strictly): fetches the text
// of the statistics service, shows it, and shows the tables and indices that the statistics
// parser finds in it in two grids sorted by a click on a heading. It also analyses a statistics
// text file and saves the text. While it works, "Cancel" ends the service's work and the run
// (an error, never a complete result), and closing only minimises it. Main thread only.
#pragma once

#include <memory>

#include "fIBSForm.h"
#include "uIBFAdminTarget.h"

class QAction;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class TIBStatisticalService;
class TIBStatsParser;

// How a grid column compares: as text, as integers, or as floating-point numbers (the table
// grid's "Avg. Fill%" without its last character)
enum class TIBStatSort { Text, Integer, Float, FloatPercent };
// <0, 0, >0; a text that is no number counts as 0
int IBCompareStatCells(TIBStatSort kind, const QString& a, const QString& b);
// The columns' kinds of the table grid and of the index grid
TIBStatSort IBTableColumnSort(int column);
TIBStatSort IBIndexColumnSort(int column);

class TfrmIBDatabaseStatistics : public TfrmIBSForm {
    Q_OBJECT
public:
    template <IBFDatabaseRegistration R>
    TfrmIBDatabaseStatistics(QWidget* owner, R* database) : TfrmIBDatabaseStatistics(owner, IBFDatabaseTargetOf(database)) {}
    TfrmIBDatabaseStatistics(QWidget* owner, const TIBFDatabaseTarget& database);
    ~TfrmIBDatabaseStatistics() override;

    // The service options of the chosen radio button
    int SelectedOptions() const;
    void GetStatistics();
    // Loads, parses and shows a statistics text file; an unreadable file raises
    void AnalyzeFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
    void ParseAndDisplay();
    void ClearDisplay();
    void SetWorking(bool working);
    bool Working() const { return m_working; }
    void Cancel() { m_cancel = true; }
    // Sorts a grid by a column (ascending), as a click on its heading does
    void SortTables(int column);
    void SortIndices(int column);
    void ShowIndicesOfRow(int row);

    TIBStatisticalService* Service() const { return m_service.get(); }
    TIBStatsParser* Parser() const { return m_parser.get(); }

    QToolBar* tbMain;
    QAction* actGetStatistics;
    QAction* actOpenFile;
    QAction* actSaveFile;
    QAction* actCancel;
    QTabWidget* pcMain;
    QTabWidget* pcStatistics;
    QRadioButton* rbUserTables;
    QRadioButton* rbSystemTables;
    QRadioButton* rbHeaderPage;
    QRadioButton* rbLogPage;
    QRadioButton* rbTableInfo;
    QPlainTextEdit* memText;
    QTableWidget* grdTables;
    QTableWidget* grdIndices;

protected:
    // Builds the window and leaves the end of its creation (AfterConstruction) to the module's
    // subclass; `strictFill` is the parser's rule for fill bands
    TfrmIBDatabaseStatistics(QWidget* owner, const TIBFDatabaseTarget& database, bool strictFill);
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<TIBStatisticalService> m_service;
    std::unique_ptr<TIBStatsParser> m_parser;
    bool m_working = false;
    bool m_cancel = false;
};
