// The SQL editor's bottom pages, a part the window owns: the "Result" grid with its commands
// (moving, inserting, deleting, NULL, refresh, export, print, column sizes, the BLOB editor), the
// plan and statistics pages with the frames the schema's module gives (a module without them
// leaves a "not supported" text), and the messages pane below with the last plan or error.
//
// The window makes the part once (its child, freed with it) and builds its pages through it
// (BuildPages). The grid shows the window's dataset through the part's model; rows the grid wants
// as it scrolls are asked of the window's execution (FetchMoreOnThread). The part asks the user
// only through the prompter, over the window. Main thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KDataSetModel;
class QSplitter;
class QWidget;
class TfrmEditSQL;
class TfrmIBSPlanalyzerFrame;
class TfrmIBSStatisticsFrame;
class TKLR_Dataset;

class TEditSQLResultPages : public QObject {
    Q_OBJECT
public:
    explicit TEditSQLResultPages(TfrmEditSQL& window);

    // The bottom tabs with their pages, then the messages pane, into the Single SQL page's splitter
    void BuildPages(QSplitter* splitter);
    // The plan and statistics frames of the window's schema (none without a schema)
    void CreateFrames();
    // The frames freed and made again for the schema the window now has
    void RecreateFrames();
    void ApplyGridFont();

    KDataSetModel* Model() const { return m_model; }
    TfrmIBSPlanalyzerFrame* PlanFrame() const { return m_planFrame; }
    TfrmIBSStatisticsFrame* StatisticsFrame() const { return m_statisticsFrame; }

    // ---- the messages and the plan ----
    QString MessageText() const;
    bool MessageShownAsError() const { return m_messageIsError; }
    const QStringList& LastPlan() const { return m_lastPlan; }
    // The lines the messages pane shows (ShowMessages)
    void SetLastPlan(const QStringList& lines) { m_lastPlan = lines; }
    void SelectBottomTab(int tab);
    void ShowMessages();
    void SetMessageColour(bool error);
    // The plan the plan page shows: the last prepared or run statement's, empty after an edit
    QString ShownPlan() const { return m_shownPlan; }
    // Hands a plan to the plan page (empty: the page is cleared)
    void ShowPlan(const QString& plan);
    void ShowPlanAndStatistics();

    // ---- the grid ----
    bool AllRowsFetched() const { return m_allRowsFetched; }
    void SetAllRowsFetched(bool value) { m_allRowsFetched = value; }
    void BindDataSource();
    void UnbindDataSource();
    void UpdateResultCommands();
    // The fetched count in the status bar
    void AfterScroll();
    void MakeColumnsEditable();
    void ResizeResultColumns();
    // Posts a row being edited or inserted
    void PostPending();
    void GridFirst();
    void GridLast();
    // Moves to the last row read, keeping the column, and shows it
    void GoToLastRow();
    void GridNext();
    void GridPrior();
    void GridInsert();
    void GridDeleteOrCancel();
    void GridRefresh();
    void GridSetNull();
    void GridExport();
    void GridPrint();
    void GridResize(int mode);
    void GridBLOBEditor();

private:
    QWidget* BuildResultPanel();
    void GridStep(void (TKLR_Dataset::*step)());

    TfrmEditSQL& m_w;
    KDataSetModel* m_model = nullptr;
    TfrmIBSPlanalyzerFrame* m_planFrame = nullptr;
    TfrmIBSStatisticsFrame* m_statisticsFrame = nullptr;
    QStringList m_lastPlan;
    QString m_shownPlan;
    bool m_messageIsError = false;
    bool m_allRowsFetched = false;
};
