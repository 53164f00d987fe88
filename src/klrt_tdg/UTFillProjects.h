// The fill projects of the test data generator: TFillProjects holds one TFillProject per table
// of the database (built from the live database through a structure engine), the defaults of new
// table projects, the word lists the text fillers draw from, the run's events and random
// generator, and reads and writes the project file (.tdg) that carries the user's settings onto
// the tables and columns that exist. TFillStructureEngine is the generator's access to the
// database (implemented over the database layer by TFillStructureEngineZNR); its CreateParamMap
// and InsertRow are the run's row operations.
//
// A run (startInsert) fills every table project whose doFill is set, one after the other in list
// order: optionally empties tables (last to first), switches indices and triggers off and on
// again, inserts Rows rows through one prepared INSERT, commits every RowsPerTransaction rows,
// logs failed rows and goes on, and writes an error log with a summary per table.
//
// Ownership: TFillProjects owns its table projects, a project its fill fields and statistics.
// The structure engine is not owned: TFillProjects holds it by a guarded pointer, which turns
// null when the engine is destroyed.
// Threads: a run executes on its caller's thread and fires every event there (in the window a
// worker thread: handlers pass what they show to the user interface themselves). Another thread
// may cancel it only through FillingStarted (set false: the table stops at its next progress
// check) and stopInsert; both are atomic flags.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "UTFillConstants.h"
#include "UTFillObject.h"
#include "uKLR_StringList.h"

class IKLR_Database;
class IKLR_Schema;
class TKLR_BatchInserter;
class TKLR_Statement;
class TFillProject;
class TFillProjects;
class TFillStructureEngine;

enum TExternalDataKind { xdCities, xdCountries, xdFirstNames, xdLastNames, xdStreets };
enum TActionTime { atBefore, atAfter };

using TFillStartedNotify = std::function<void(TFillProjects* sender, int tableCount)>;
// Durations in days
using TFillNotify = std::function<void(TFillProject* sender, int currRow, int rowErrors, int rowsPerSec,
                                       double timeElapsed, double timeNeeded)>;
using TInitTableFill = std::function<void(TFillProject* sender, const QString& currTable, const QString& currTask,
                                          int tableIndex, int rowsToInsert)>;
using TInitReferential = std::function<void(TFillProject* sender, const QString& currTable, int rowsTotal)>;
using TReferentialNotify = std::function<void(TFillProject* sender, const QString& currTable, int currRow)>;
using TTaskNotify = std::function<void(TFillProject* sender, const QString& task)>;
using TFillFinished = std::function<void(TFillProject* sender)>;
using TFillProjectAction = std::function<void(TFillProject* fillProject)>;
using TExternalDataInit = std::function<void(TExternalDataKind dataKind, KStringList& targetList)>;

// Results of a table's last run; durations in days
struct TFillStatistics {
    bool Started = false;
    bool Cancelled = false;
    int32_t RowsInserted = 0;
    int32_t Errors = 0;
    double InsertTime = 0;
    double TotalTime = 0;
    int32_t IndicesDeactivated = 0;
    double IndexRebuildTime = 0;
    int32_t TriggersDeactivated = 0;
    int32_t RowsPerSecond = 0;
    int32_t RowsPerSecondTotal = 0;
    KStringList ErrorLog;
};

class TFillProject {
public:
    explicit TFillProject(TFillProjects* owner);
    ~TFillProject();
    TFillProject(const TFillProject&) = delete;
    TFillProject& operator=(const TFillProject&) = delete;

    // The fill fields, created through the structure engine on first access
    std::vector<std::unique_ptr<TCustomFillField>>& FillFields() { return GetFillFields(); }
    std::vector<std::unique_ptr<TCustomFillField>>& GetFillFields();
    bool FillFieldsCreated() const { return m_fillFields != nullptr; }
    void DeleteStructure();
    bool HasFieldSettings() const;
    void getColumnNames(KStringList& strings);
    void getTableColumnData(const QString& table, const QString& column, KStringList& list);
    void SetTableName(const QString& v) { TableName = v; }
    void SetdoFill(bool v) { doFill = v; }

    // The run of this table (see UTFillProjects.cpp); raises on a table-level failure
    void StartInsert();
    void StopInsert();
    void Prepare();
    void Unprepare();
    // Builds and prepares the INSERT statement on the engine's statement and sets the types of
    // parameters the driver reports unknown or string; raises when no column is filled
    void SetSQLAndParamDatatypes();
    // The lines of the INSERT statement and the parameter types, in parameter order
    QStringList InsertLines(std::vector<TFieldType>* paramTypes = nullptr);
    bool validateProjectNoFill() const;
    int validateProjectNotNull() const;

    std::atomic<bool> Running{false};
    std::atomic<bool> Stopped{false};
    KStringList Triggers;
    KStringList Indices;
    QString TableName;
    bool doFill = false;
    TFillProjects* Projects = nullptr;
    KStringList* GeneratorNames = nullptr;
    KStringList* TableNames = nullptr;
    bool EmptyTable = false;
    bool DisableIndices = false;
    bool DisableTriggers = false;
    int32_t Rows = 0;
    int32_t RowsPerTransaction = 0;
    std::unique_ptr<TFillStatistics> Statistics;

private:
    void CreateStructure();
    void Task(const QString& text);
    void Log(const QStringList& lines);
    std::unique_ptr<std::vector<std::unique_ptr<TCustomFillField>>> m_fillFields;
};

class TFillProjects : public QObject {
public:
    explicit TFillProjects(QObject* owner = nullptr);
    ~TFillProjects() override;

    TFillStructureEngine* StructureEngine() const { return m_engine.data(); }
    void SetStructureEngine(TFillStructureEngine* engine) { m_engine = engine; }
    int ProjectCount() const { return int(m_projects.size()); }
    int ProjectToFillCount() const;
    bool FillingStarted() const { return m_fillingStarted.load(); }
    void SetFillingStarted(bool v) { m_fillingStarted.store(v); }

    int32_t defaultRows = 10000;
    int32_t defaultTrans = 1000;
    bool defaultEmpty = false;
    bool defaultIndex = false;
    bool defaultTrigger = false;

    TFillNotify onFillProgress;
    TFillStartedNotify onFillStarted;
    TInitTableFill onInitTableFill;
    TInitReferential onInitReferential;
    TFillFinished onFillFinished;
    TReferentialNotify onReferentialProgress;
    TTaskNotify onTaskUpdate;
    TFillProjectAction OnFillProjectCreate;
    TExternalDataInit OnExternalDataInit;

    // The run's random generator; the host seeds it
    TFillRandom Random;

    void CreateStructure();
    TFillProject* getFillProject(int index) const;
    int IndexOfProject(const TFillProject* project) const;
    void moveProjectUp(int index);
    void moveProjectDown(int index);
    void MoveProjectUp(TFillProject* project) { moveProjectUp(IndexOfProject(project)); }
    void MoveProjectDown(TFillProject* project) { moveProjectDown(IndexOfProject(project)); }
    void getTableColumns(const QString& tableName, KStringList& strings);
    // Adds a table project (as CreateStructure does for each table) and answers it
    TFillProject* AddProject(const QString& tableName);

    KStringList& GetCities() { return WordList(xdCities); }
    KStringList& GetCountries() { return WordList(xdCountries); }
    KStringList& GetFirstnames() { return WordList(xdFirstNames); }
    KStringList& GetLastnames() { return WordList(xdLastNames); }
    KStringList& GetStreets() { return WordList(xdStreets); }

    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);

    void startInsert();
    void stopInsert();
    bool StopRequested() const { return m_stopRequest.load(); }

    KStringList TableNames;
    KStringList GeneratorNames;

    // Event firing
    void DoFillProgress(TFillProject* p, int row, int errors, int rate, double elapsed, double needed);
    void DoTaskUpdate(TFillProject* p, const QString& task);
    void DoFillFinished(TFillProject* p);
    void DoInitTableFill(TFillProject* p, const QString& table, const QString& task, int index, int rows);
    void DoInitReferential(TFillProject* p, const QString& table, int rowsTotal);
    void DoReferentialProgress(TFillProject* p, const QString& table, int row);

private:
    KStringList& WordList(TExternalDataKind kind);
    void ApplyFile(class TtvXMLNode* projects, const QString& fileName);

    std::vector<std::unique_ptr<TFillProject>> m_projects;
    QPointer<TFillStructureEngine> m_engine;
    std::unique_ptr<KStringList> m_words[5];
    std::atomic<bool> m_fillingStarted{false};
    std::atomic<bool> m_stopRequest{false};
};

// The generator's access to the database
class TFillStructureEngine : public QObject {
public:
    TFillStructureEngine();
    ~TFillStructureEngine() override;

    bool GeneratorsSupported = false;
    std::vector<int> ParamFieldIndex;
    std::vector<bool> ParamIsBlob;
    std::vector<bool> ParamIncludeNulls;
    std::vector<int> ParamNullPercentage;

    virtual void Connect();
    virtual void Disconnect();
    virtual void StartTransaction();
    virtual void CommitTransaction();
    virtual void DoAdditionalActions(TFillProject* project, TActionTime when) {}
    virtual void GetGeneratorNames(KStringList& strings);
    virtual void GetTableNames(KStringList& strings);
    virtual void TriggersStateChange(bool active, TFillProject* project);
    virtual void IndicesStateChange(bool active, TFillProject* project);
    virtual void GetFields(TFillProject* project, std::vector<std::unique_ptr<TCustomFillField>>& list);
    virtual void GetTriggers(TFillProject* project, KStringList& strings);
    virtual void GetIndices(TFillProject* project, KStringList& strings);
    virtual void GetColumnData(const QString& table, const QString& column, KStringList& strings);
    virtual void EmptyTable(TFillProject* project);
    virtual void UnprepareInsert(TFillProject* project);
    virtual QString FormatIdentifier(const QString& name);
    virtual TKLR_Statement* GetSQLClassInstance();
    virtual QString GeneratorIncValue(const QString& name) { return QString(); }
    // Whether the database can still be reached (a failed row with the connection gone ends
    // the run)
    virtual bool IsConnected() { return true; }
    // The table's name delimited for SQL: owner and name apart for a qualified table
    virtual QString FormatTableName(TFillProject* project) { return FormatIdentifier(project->TableName); }

    IKLR_Database* GetDatabase() const { return m_database; }
    void SetDatabase(IKLR_Database* v) { m_database = v; }
    IKLR_Schema* GetSchema() const;
    void SetSchema(IKLR_Schema* v) { m_schema = v; }

    void CreateParamMap(TFillProject* project);
    // The next row's values, handed to the run's batch writer (over GetSQLClassInstance)
    void InsertRow(TFillProject* project, TKLR_BatchInserter& writer, int64_t row);

protected:
    IKLR_Database* m_database = nullptr;
    IKLR_Schema* m_schema = nullptr;

private:
    std::vector<QVariant> m_values;
};

// The message of an exception for the error log: trimmed, without the client library's prefix
// up to "ISC ERROR MESSAGE:" and without the statement from "STATEMENT:" on
QString KFillCleanMessage(const QString& message);
// The message of any exception
QString KFillExceptionMessage(const std::exception& e);
