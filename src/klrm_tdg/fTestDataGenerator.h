// The test data generator window: every table of the connected database with its columns in a
// tree, the tables checked for a run and their order, each table's run settings and each
// column's fill settings (the field pages, one page control per fill-field class), the settings
// saved to and loaded from a project file (*.tdg), and a run on a worker thread (TFillThread) or
// on the user-interface thread, with progress in the status bar, messages and each table's error
// log. The projects, fill fields, file, run and database access are the engine's (klrt_tdg);
// the window only drives them. Which entry, page and fill type a field shows is decided in
// uTDGFieldPages.
//
// Ownership: the window owns its TFillProjects and its structure engine (which works on a clone
// of the window's connection, or on that connection itself for a local database and during a
// non-threaded run); the connection, the database and the schema list are the session's.
// Threads: widgets on the main thread only. A threaded run fires the engine's events on the fill
// thread: what they show is queued to the window (guarded), the word lists are read on the fill
// thread itself. The cancel request is made from the main thread. While a run lasts the window
// refuses to close and to change its main page; destroying it meanwhile stops the run and waits
// for the thread.
#pragma once

#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtWidgets/QWidget>

#include "UTFillProjects.h"
#include "fIBSConnectionForm.h"
#include "uKLR_IInterfaceList.h"
#include "uTDGFieldPages.h"

class IKLR_Database;
class IKLR_Relation;
class IKLR_Schema;
enum TKLR_ObjectType : uint8_t;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFillStructureEngineZNR;
class TKLR_InterfaceList;
class TWordListArchives;

// Runs a fill on a thread of its own, one step below normal priority. An exception that leaves
// the run is handed to the error handler (its message, or "unknown error"); the window's
// terminate handler is its finished() signal.
class TFillThread : public QThread {
    Q_OBJECT
public:
    using TErrorHandler = std::function<void(const QString& message)>;
    TFillThread(TFillProjects* projects, TErrorHandler onError, QObject* parent = nullptr);
    // Starts the run (LowPriority)
    void Resume() { start(QThread::LowPriority); }

protected:
    void run() override;

private:
    TFillProjects* m_projects;
    TErrorHandler m_onError;
};

// The status panel drawn by the window: position/total of the width filled navy, the position
// written centred over it
class TFillProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFillProgressPanel(QWidget* parent = nullptr);
    void SetProgress(int position, int total);
    int Position() const { return m_position; }
    int Total() const { return m_total; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_position = 0;
    int m_total = 0;
};

class TfrmTestDataGenerator : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    TfrmTestDataGenerator(QWidget* owner, TKLR_Connection* connection, TKLR_InterfaceList* schemas, IKLR_Database* database);
    ~TfrmTestDataGenerator() override;

    TFillProjects* Projects() const { return m_projects.get(); }
    TFillStructureEngineZNR* Engine() const { return m_engine.get(); }
    bool Filling() const { return m_filling; }
    bool Loading() const { return m_loading; }
    bool LocalConnection() const { return m_local; }
    TFillProject* CurrentProject() const { return m_currentProject; }
    TCustomFillField* CurrentField() const { return m_currentField; }
    const QStringList& Messages() const { return m_messages; }
    // The folder of the word-list archives (the shipped files' "Data" folder by default)
    void SetWordListFolder(const QString& folder);

    void AddMessage(const QString& msg);
    void EnableControls(bool enable);

    // The commands, as the toolbar calls them
    void LoadSettings();
    void SaveSettings();
    void RunFill(bool nonThreaded);
    void CancelFill();
    void MoveTableUp();
    void MoveTableDown();
    // Shows the settings of a fill field (Loading is cleared at the end, also after an error,
    // which is passed on)
    void ShowFillFieldProperties(TCustomFillField* field);
    // Sets the current field's fill type from the page in front
    void SetFieldFillType();
    // The tree node of a project, of a field of it
    QTreeWidgetItem* NodeOf(const TFillProject* project) const;
    QTreeWidgetItem* NodeOf(const TCustomFillField* field) const;
    // Waits, processing events, until a threaded run ended (false after timeoutMs)
    bool WaitForFill(int timeoutMs = 120000);

    // ---- controls (names as the window's user texts call them) ----
    QToolButton* btnLoad;
    QToolButton* btnSave;
    QToolButton* btnRun;
    QToolButton* btnCancel;
    QAction* miFillThreaded;
    QAction* miFillNonThreaded;
    QAction* aMoveTableUp;
    QAction* aMoveTableDown;
    QComboBox* cbSchema;
    QTabWidget* pcMain;
    QWidget* tsFillSettings;
    QWidget* tsMessages;
    QTreeWidget* tvFiller;
    QWidget* pnlTableSettings;
    QWidget* pnlFieldSettings;
    QSpinBox* edRowsToGenerate;
    QSpinBox* edRowsPerTransaction;
    QCheckBox* cbEmptyTable;
    QCheckBox* cbDisableIndices;
    QCheckBox* cbDisableTriggers;
    QComboBox* cbFillWith;
    QWidget* pnlIncludeNulls;
    QCheckBox* cbIncludeNulls;
    QSpinBox* edNullPercentage;
    QWidget* pnlFieldPages;
    QPlainTextEdit* memMessages;
    QTabBar* tsMessageTabs;
    QStatusBar* sbFiller;
    QLabel* sbPanels[6];  // panel 1 is the drawn progress (sbProgress); its label stays empty
    TFillProgressPanel* sbProgress;

    // the field pages by class
    QStackedWidget* pcFloat;
    QStackedWidget* pcInteger;
    QStackedWidget* pcText;
    QStackedWidget* pcTimestamp;
    QStackedWidget* pcBLOB;
    QStackedWidget* pcGUID;
    QStackedWidget* pcBoolean;
    QDoubleSpinBox *edFloatFixed, *edFloatRandomFrom, *edFloatRandomTo, *edFloatIncStartAt, *edFloatIncStep;
    QLabel *lblFloatGenerator, *lblIntegerGenerator;
    QComboBox *cbFloatGenerator, *cbIntegerGenerator;
    QComboBox *cbFloatRefTable, *cbFloatRefField, *cbIntegerRefTable, *cbIntegerRefField;
    QComboBox *cbTextRefTable, *cbTextRefField, *cbGUIDRefTable, *cbGUIDRefField;
    QSpinBox *edIntegerFixed, *edIntegerRandomFrom, *edIntegerRandomTo, *edIntegerIncStartAt, *edIntegerIncStep;
    QListWidget *lbIntegerList, *lbStringList, *lbBLOBList;
    QToolButton *btnIntegerAdd, *btnIntegerDelete, *btnStringAdd, *btnStringDelete, *btnBLOBAdd, *btnBLOBDelete;
    QLineEdit *edTextFixed, *edTextMask, *edTextFromFile;
    QRadioButton* rbTextRandom[TEXT_RANDOM_CHOICE_COUNT];
    QSpinBox *edTextRandom, *edTextRandomTo;
    QDateTimeEdit *edTimestampFixed, *edTimestampFixedTime, *edTimestampRandomFrom, *edTimestampRandomFromTime,
        *edTimestampRandomTo, *edTimestampRandomToTime, *edTimestampStartAtDate, *edTimestampStartAtTime;
    QSpinBox *edTimestampIncSeconds, *edTimestampIncMinutes, *edTimestampIncHours, *edTimestampIncDays;
    QLineEdit *edBLOBFixed, *edBLOBDirectory, *edBLOBFilter;
    QSpinBox* edBLOBMaxFiles;
    QCheckBox* cbBooleanFixed;

    // The list editors' commands
    void AddIntegerValue();
    void DeleteIntegerValues();
    void AddStringValue();
    void DeleteStringValues();
    void AddBLOBFiles();
    void DeleteBLOBFiles();

    // Escape closes the window as its close box does: not while a run lasts
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // construction
    // The database's default schema; without a database object the session's first schema
    IKLR_Schema* DefaultSchema() const;
    IInterfaceList AllObjects(TKLR_ObjectType type) const;
    void BuildControls();
    void BuildFieldPages(QWidget* parent);
    void FillLists();
    void FillTree();
    // One root node per project, in the projects' order
    void AddTableNodes();
    void AttachEvents();
    // tree
    void UpdateTableNode(QTreeWidgetItem* node);
    void FillFieldNodes(QTreeWidgetItem* node);
    void NodeSelected();
    void NodeChanged(QTreeWidgetItem* node, int column);
    void MoveTable(bool down);
    // table settings
    void ShowProject(TFillProject* project);
    void DisableTableSettings();
    // field pages
    QStackedWidget* PageControlOf(TFillFieldClass c) const;
    void ShowPage(QStackedWidget* pages, int page);
    int PageInFront(QStackedWidget* pages) const;
    void FillWithChanged();
    void ShowTextField(TTextFillField* f);
    void ShowIntegerField(TIntegerFillField* f);
    void ShowFloatField(TFloatFillField* f);
    void ShowDateField(TDateFillField* f);
    void ShowBlobField(TBlobFillField* f);
    void ShowGUIDField(TCustomFillField* f);
    void ShowBoolField(TBoolBitFillField* f);
    void ConnectFieldEditors();
    void TextRandomClicked();
    void IncludeNullsChanged();
    void RefTableChosen(QComboBox* table, QComboBox* field);
    void RefFieldChosen(QComboBox* field);
    void SelectReference(QComboBox* table, QComboBox* field, const QString& refTable, const QString& refColumn);
    void FillRefFields(QComboBox* table, QComboBox* field);
    int TextRandomType() const;
    bool Editing() const { return m_currentField && !m_loading; }
    // run
    void RunThreaded();
    void RunNonThreaded();
    void ThreadFinished();
    void EnsureEngineOwnsClone();
    void MessageTabChanged(int index);
    void LoadWordList(TExternalDataKind kind, KStringList& list);
    // Calls f on the main thread: at once there, queued (guarded) from another thread
    void OnMainThread(std::function<void()> f);
    void ShowError(const std::exception& e);
    void ShowError(const QString& message);

    std::unique_ptr<TFillProjects> m_projects;
    std::unique_ptr<TFillStructureEngineZNR> m_engine;
    std::unique_ptr<TWordListArchives> m_words;
    IKLR_Database* m_database = nullptr;
    TKLR_InterfaceList* m_schemas = nullptr;
    QStringList m_messages;
    TFillProject* m_currentProject = nullptr;
    TCustomFillField* m_currentField = nullptr;
    QTreeWidgetItem* m_currentNode = nullptr;
    QStackedWidget* m_fieldPages = nullptr;
    bool m_filling = false;
    bool m_loading = false;
    bool m_local = false;
    bool m_interBaseFamily = false;
    bool m_nonThreadedRun = false;
    int m_addMessageDepth = 0;
    QPointer<TFillThread> m_thread;
    QWidget* m_fieldPageHolder = nullptr;
    QString m_sequenceName;
};
