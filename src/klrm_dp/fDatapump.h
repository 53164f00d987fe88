// TfrmDatapump: the data pump window. The user connects a source and a destination database
// (one panel each: a server type, that type's connection page, a tree), links source tables,
// views and custom SQL sources to destination tables and their columns (by dragging, by
// automatic name matching or by constants), sets the run options, saves and loads the links as
// a project file and runs the project with the engine, seeing its progress and messages.
//
// The links live in a TDPLinkModel (uDataPumpLinks.h), which the two trees show; the engine
// (klrt_dp) runs on its own thread and reaches the window only by queued calls: progress into
// the status bar, log lines into the memo, its end into EngineTerminate, which puts the run's
// summary (the rows committed, and those rolled back and why) into the status bar. Cancel asks
// the user while the run holds at its next checkpoint (nothing is committed meanwhile); Yes
// cancels it, rolling back what was not committed; after the run's end nothing is asked. The
// project of a run lives until the next run, since the message tabs read its transfers.
//
// Ownership: the window owns both sides' connections, sessions and the registrations it made
// for them, the source items (in the model), the project and the options frame. It is an MDI
// child of the main window through KLR_ShowAsMDIChild and frees itself when closed. Every
// question goes through Prompter().
//
// Threads: main thread only, apart from the engine's callbacks, which only queue.
#pragma once

#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "fConnectionPages.h"
#include "fIBSForm.h"
#include "uDataPumpEngine.h"
#include "uDataPumpLinks.h"
#include "uKLR_Types.h"
#include "uOpenWindows.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class IKLR_DatabaseSession;
class IKLR_Schema;
class TDataPumpEngine;
class TDataPumpProject;
class TDataPumpTransfer;
class TfrmIBSOptionsFrame;
class TImageList;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_DatabaseSession;
class TKLR_ServerRegistration;

// The pages of a side, by connection type (-1 for a type without one)
int DPGetPageIndex(TKLR_ConnectionType type);
// The English text of a "TfrmDatapump.*" key (the language file's text wins where one is loaded)
QString DPDefaultText(const QString& key);
// The message of an exception as the user sees it
QString DPExceptionText(const std::exception& e);

class TfrmDatapump : public TfrmIBSForm, public virtual IKLR_OpenWindow {
    Q_OBJECT
public:
    TfrmDatapump(QWidget* owner, TImageList* images);
    ~TfrmDatapump() override;

    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    QString OpenWindowText() override;
    int GetImageNr() override { return 149; }

    // One side's controls and state; the controls are those of the side's connection pages
    struct TSide : TConnectionPageControls {
        bool Source = true;
        TfrmConnectionPages* Pages = nullptr;
        QTreeWidget* tree = nullptr;
        // A connection string's password, kept apart from the history and the file
        QString ADOPassword;

        std::unique_ptr<TKLR_Connection> Connection;
        IPtr<IKLR_DatabaseSession> Session;
        IPtr<IKLR_Schema> Schema;
        // What a connect made and the session may still point to
        std::unique_ptr<TKLR_ServerRegistration> Registration;
        std::unique_ptr<TKLR_AvailableDatabaseConnection> Database;

        QList<QToolButton*> ConnectButtons() const;
        QToolButton* ConnectButton(TKLR_ConnectionType type) const;
        TKLR_ConnectionType SelectedType() const;
    };

    // --- Links and trees
    TDPLinkModel& Links() { return m_links; }
    TSide& SourceSide() { return m_src; }
    TSide& DestSide() { return m_dest; }
    TKLR_Connection* SourceConnection() const { return m_src.Connection.get(); }
    TKLR_Connection* DestConnection() const { return m_dest.Connection.get(); }
    IKLR_Schema* SourceSchema() const { return m_src.Schema.get(); }
    IKLR_Schema* DestSchema() const { return m_dest.Schema.get(); }
    // Fills both trees again from the model (after any change of links)
    void RefreshTrees();
    QTreeWidgetItem* SourceItemNode(int sourceIndex) const;
    QTreeWidgetItem* DestItemNode(int destIndex) const;

    // --- Mapping (bound to the actions, the drops and the popup menus)
    void aAutoMapExecute();
    // The drag of the source tree's current node onto a destination node (table or column)
    bool DestDragOver(QTreeWidgetItem* target);
    void DestDragDrop(QTreeWidgetItem* target);
    void miDestClearTableMappingClick();
    void miClearTableConstsClick();
    void miDestClearColumnClick();
    void miDestSetColumnConstClick();
    void miSourceOrderByClick(bool clear);
    void miSourceWhereClick(bool clear);
    void aSourceCustomSQLExecute();
    void miEditSQLClick();
    void miDeleteSQLClick();
    // Moves of the focused table: -2 top, -1 up, 1 down, 2 bottom
    void MoveTable(int how);
    void UpdateMoveActions();

    // --- Connections
    void ConnectionTypeChanged(TSide& side);
    // The toggle of a connect button (a click)
    void ConnectClick(TSide& side, TKLR_ConnectionType type);
    // The same, raising what the connect raised
    void ToggleConnect(TSide& side, TKLR_ConnectionType type);
    void ClearSource();
    void ClearDestination();
    // Gives a side a connection and session made elsewhere (clearing the side first), as a
    // connect button does at its end
    void AttachSide(TSide& side, std::unique_ptr<TKLR_Connection> connection, IPtr<IKLR_DatabaseSession> session);
    void AfterConnectSource();
    void AfterConnectDestination();
    void RegisteredDropDown(TSide& side, int ibPage);
    void RegisteredChange(TSide& side, int ibPage);
    void ServerDropDown(TSide& side, int serverPage);
    void ServerChange(TSide& side, int serverPage);
    void ODBCDropDown(TSide& side);
    void EditDSNClick(TSide& side);
    void EditConnectStringClick(TSide& side);
    int IndexOfConnectionType(QComboBox* combo, TKLR_ConnectionType type) const;

    // --- Project
    // Replaces the project by one built from the window
    TDataPumpProject* BuildProject();
    TDataPumpProject* Project() const { return m_project.get(); }
    void btnSaveClick();
    void btnLoadClick();
    // Loads a file as the open dialog would give it
    void LoadProjectFile(const QString& fileName);
    void SaveProjectFile(const QString& fileName);
    void RunClick(bool lowPriority);
    void CancelClick();
    bool Transferring() const { return m_transferring; }
    TDataPumpEngine* Engine() const { return m_engine; }
    void MessageTabChanged(int index);
    QStringList SavedMessages() const { return m_savedMessages; }

    // --- Controls the tests reach
    QTabWidget* pcDatapump = nullptr;
    QWidget* tsTableLinks = nullptr;
    QWidget* tsOptions = nullptr;
    QWidget* tsResult = nullptr;
    QPlainTextEdit* memResult = nullptr;
    QTabBar* tsMessageTabs = nullptr;
    QStatusBar* status = nullptr;
    QLabel* statusPanels[3] = {nullptr, nullptr, nullptr};
    QToolButton* btnLoad = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnCancel = nullptr;
    QAction* aAutoMap = nullptr;
    QAction* aSourceCustomSQL = nullptr;
    QAction* aMoveTableTop = nullptr;
    QAction* aMoveTableUp = nullptr;
    QAction* aMoveTableDown = nullptr;
    QAction* aMoveTableBottom = nullptr;
    QAction* miStartTransfer = nullptr;
    QAction* miStartTransferSpeed = nullptr;
    QSpinBox* edPumpRecordsPerTransaction = nullptr;
    QCheckBox* cbTransPumpAllInOneTransaction = nullptr;
    QCheckBox* cbTransNeverCommitOnErrors = nullptr;
    QCheckBox* cbMatchCaseInsensitive = nullptr;
    QCheckBox* cbMatchNoWeirdCharacters = nullptr;
    QCheckBox* cbEmptyTablesBeforeTransfer = nullptr;
    QCheckBox* cbPumpTruncateLargeValues = nullptr;
    QWidget* pnlOptions = nullptr;
    TfrmIBSOptionsFrame* OptionsFrame = nullptr;
    QString BaseCaption;

    QString Text(const char* key) const;

protected:
    void FormCreate() override;
    void Loaded() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildSidePanel(TSide& side);
    QTreeWidget* MakeTree(bool source);
    QWidget* BuildOptionsPage();
    QWidget* BuildResultPage();
    void ApplyDefaultOptions();
    void SetConnectedGlyph(TSide& side, QToolButton* connected);
    void ConnectSide(TSide& side, TKLR_ConnectionType type);
    void ClearSide(TSide& side);
    void FillSideFromParams(TSide& side, TKLR_ConnectionType type, const KStringList& params, const QString& password);
    void WriteSideParams(TSide& side, KStringList& params, const QString& prefix, QString& password);
    void SetActionsForRun(bool running);
    void EngineTerminate();
    // The run holds at a checkpoint after Cancel: the user is asked, and the run cancelled or
    // resumed
    void AskCancel();
    void FillSourceTree();
    void FillDestTree();
    void RefreshSourceNode(QTreeWidgetItem* node);
    void RefreshDestNode(QTreeWidgetItem* node);
    TDPSourceRoot* SourceRootOf(QTreeWidgetItem* node, int* childIndex = nullptr) const;
    TDPDestRoot* DestRootOf(QTreeWidgetItem* node, int* childIndex = nullptr) const;
    void ExpandSource(QTreeWidgetItem* node);
    void ExpandDest(QTreeWidgetItem* node);
    // The `count` column nodes of a table node, each filled by `refresh`
    void AddChildNodes(QTreeWidgetItem* node, quintptr root, size_t count, void (TfrmDatapump::*refresh)(QTreeWidgetItem*));
    // Column nodes under a collapsed table get their icons when it is expanded
    bool IconHidden(QTreeWidgetItem* node) const;
    void ShowChildIcons(QTreeWidgetItem* node, bool source);
    void SourceContextMenu(const QPoint& pos);
    void DestContextMenu(const QPoint& pos);
    void LoadHistory();
    void SaveHistory();
    bool AskSourceName(QString& name);
    void SyncMatchOptions();

    TSide m_src;
    TSide m_dest;
    TDPLinkModel m_links;
    TImageList* m_images;
    std::unique_ptr<TDataPumpProject> m_project;
    // The project of the last run, read by the message tabs
    std::unique_ptr<TDataPumpProject> m_runProject;
    QPointer<TDataPumpEngine> m_engine;
    bool m_transferring = false;
    // Cancel was pressed and its question not yet answered
    bool m_cancelAsked = false;
    QStringList m_savedMessages;
    int m_lastPage = 0;
    bool m_closing = false;
    // Set while the column nodes of a collapsed table are made
    bool m_iconsDeferred = false;
};
