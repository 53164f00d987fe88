// The window that shows the outcome of one schema compare: every compared object with its
// compare state and chosen action, filters over them, a popup to change an action, the details
// of the focused object (messages, both sides' DDL side by side, and for tables and views their
// columns, triggers, indices and constraints) and the collection of the chosen actions' script
// into a new script editor.
//
// Ownership: from its creation the window owns the compare states, both database sessions and
// their connections, and frees them when it is destroyed (the tree emptied, the filtered list
// dropped, the states freed, the destination session deleted and released, the source session
// too unless KeepSourceConnection, then the destination connection disconnected and freed, and
// the source connection too unless KeepSourceConnection). With KeepSourceConnection the source
// session and connection belong to the caller: the navigator of a quick compare. The states
// hold that session's objects, so the window must go first: Open registers it with the
// navigator that owns it, which closes its windows before it lets go of its session.
//
// The decisions (rows, filters, texts, images, colours, allowed actions, panes) live in
// TCompareResultRows and its helpers (uSchemaCompareResultModel.h); this class shows them.
// Main thread only.
#pragma once

#include <array>
#include <vector>

#include "fIBSForm.h"
#include "uKLR_Interface.h"
#include "uSchemaCompareObjects.h"
#include "uSchemaCompareResultModel.h"

class IKLR_DatabaseSession;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmDDLCompareFrame;
class TKLR_Connection;

class TfrmSchemaCompareResult : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmSchemaCompareResult(QWidget* owner, IKLR_DatabaseSession* sourceSession, IKLR_DatabaseSession* destSession,
                            TCompareOptions options, const TCompareStateList& states, bool keepSourceConnection);
    ~TfrmSchemaCompareResult() override;

    // Makes the window, registers it with the navigator window `owner` (when given) and shows it
    // as an MDI child; freed when closed. The states, sessions and connections belong to the
    // window from the constructor's call on, also when the creation fails (they are freed then
    // and the error passes on).
    static TfrmSchemaCompareResult* Open(QWidget* owner, IKLR_DatabaseSession* sourceSession,
                                         IKLR_DatabaseSession* destSession, TCompareOptions options,
                                         const TCompareStateList& states, bool keepSourceConnection);

    bool SurvivesRefreshFromDBNavigator() override { return false; }

    // The filters after a change of their flags; the first row is selected
    void DoNewFilter();
    void ClearFilters();
    // Collects the script of the filtered (or all) states into a new script editor
    void CreateScript(bool filtered);
    // The details of a state; raises for a kind the window does not show
    void ShowDetails(TCompareObjectState* state);
    void ShowDetailsSimpleObject(TCompareObjectState* state);
    void ShowDetailsTable(TCompareObjectState* state);
    void ShowDetailsView(TCompareObjectState* state);
    // Prepares pmAction for the focused row (what a right click does before the popup opens)
    void PreparePopup();

    const TCompareResultRows& Rows() const { return m_rows; }
    TCompareObjectState* FocusedState() const;

    // The filter menu's items: the kind items follow COMPARE_KIND_FILTERS
    QMenu* mnuFilter;
    std::array<QAction*, COMPARE_KIND_FILTERS.size()> miHideKinds{};
    QAction* miHideIdentical;
    QAction* miHideBoth;
    QAction* miHideSourceOnly;
    QAction* miHideDestOnly;
    QAction* miClearFilters;
    QAction* aRun;
    QAction* aRunUnfiltered;
    QToolButton* btnFilter;
    QToolButton* btnRun;

    QTreeWidget* tvCompareResults;
    QMenu* pmAction;
    std::array<QAction*, 8> miActions{};  // by TCompareAction

    QSplitter* splResults;
    QFrame* pnlCompareDetails;
    QStackedWidget* stkDetails;
    QFrame* pnlCompareDetailsNoObjectSelect;
    QFrame* pnlResultsDetailsSimpleObject;
    QLabel* lblResultsSimpleObjectHeader;
    QTreeWidget* lvResultsSimpleObject;
    QFrame* pnlSimpleObjectDDL;
    QFrame* pnlResultsDetailsTable;
    QLabel* llResultsRelationHeader;
    QTabWidget* pcTableResult;
    QWidget* tsMessages;
    QWidget* tsTableDDL;
    QWidget* tsColumns;
    QWidget* tsIndices;
    QWidget* tsTriggers;
    QWidget* tsConstraints;
    QTreeWidget* lvRelationMessages;
    QTreeWidget* lvColumnsSrc;
    QTreeWidget* lvColumnsDest;
    QTreeWidget* lvColumnMessages;
    QSplitter* splColumns;
    QTreeWidget* lvIndicesSrc;
    QTreeWidget* lvIndicesDest;
    QTreeWidget* lvIndexMessages;
    QFrame* pnlIndexDDL;
    QTreeWidget* lvTriggersSrc;
    QTreeWidget* lvTriggersDest;
    QTreeWidget* lvTriggerMessages;
    QFrame* pnlTriggerDDL;
    QSplitter* splTriggers;
    QTreeWidget* lvConstraintsSrc;
    QTreeWidget* lvConstraintsDest;
    QTreeWidget* lvConstraintMessages;
    QFrame* pnlConstraintDDL;

    TfrmDDLCompareFrame* SimpleObjectDDL = nullptr;
    TfrmDDLCompareFrame* TableDDL = nullptr;
    TfrmDDLCompareFrame* TriggerDDL = nullptr;
    TfrmDDLCompareFrame* IndexDDL = nullptr;
    TfrmDDLCompareFrame* ConstraintDDL = nullptr;

protected:
    void FormCreate() override;

private:
    struct TSubTab {
        TCompareSubList List;
        QTreeWidget* Src;
        QTreeWidget* Dest;
        QTreeWidget* Messages;
        TfrmDDLCompareFrame* DDL;  // none for the columns
    };
    void BuildControls();
    // Frees the states, the sessions and the connections the window owns; once
    void ReleaseOwned();
    QWidget* BuildSubTab(TCompareSubList list, const QStringList& headers, QTreeWidget*& src, QTreeWidget*& dest,
                         QTreeWidget*& messages, QFrame** ddlPanel, QSplitter** splitter);
    void FillTree();
    void PaintRow(QTreeWidgetItem* item, TCompareObjectState* state);
    void FocusChanged();
    void ActionChosen(TCompareAction action);
    void FilterClicked();
    void ShowRelation(TCompareObjectState* state, TCompareDetailPane pane);
    void FillSubLists(const TSubTab& tab, TCompareObjectState* state);
    void SubRowChanged(const TSubTab& tab, QTreeWidget* list);
    IKLR_Schema* SourceSchema() const;
    IKLR_Schema* DestSchema() const;

    IPtr<IKLR_DatabaseSession> m_sourceSession;
    IPtr<IKLR_DatabaseSession> m_destSession;
    TKLR_Connection* m_sourceConnection = nullptr;
    TKLR_Connection* m_destConnection = nullptr;
    TCompareOptions m_options;
    TCompareStateList m_states;
    TCompareResultRows m_rows;
    bool m_keepSourceConnection;
    bool m_syncingRows = false;
    std::vector<TSubTab> m_subTabs;
};

// Fills a message list with a state's messages (one row per line)
void CompareFillMessages(QTreeWidget* list, const TCompareMessages& messages);
