// The test data generator console program: fills a database from a project file (-r) or tests
// that the database can be reached (-t). The parameter check, the connection of the run
// (TConnections), the run itself (TTDGRunner) and the program's steps (TDGMain), apart from the
// executable so that tests drive them in-process.
//
// Ownership: TTDGRunner owns its connections, projects, structure engine and word-list archives
// and frees them in that order's reverse (see its destructor); the schema is freed before the
// connection it is bound to.
// Threads: everything runs on the program's main thread; only a cancel request (Ctrl+C,
// SIGTERM) comes from another, and reaches the run through its stop flags.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "UTFillProjects.h"
#include "uConsoleProgram.h"
#include "uKLR_Types.h"

struct TSettingDeclaration;
class IKLR_Schema;
class TKLR_Connection;
class TFillStructureEngineZNR;
#include "uTDGWordLists.h"

// Where -p/-password may come from instead, so that it does not show in the process list
inline constexpr const char* KLR_TDG_PASSWORD_ENV = "KLR_TDG_PASSWORD";

// The usage text: its lines joined by LF followed by CR
QString TDGUsageText();
// The messages of the parameter check, in order; empty when the command line will do
QStringList TDGCheckParameters(const TConsoleProgram& program);
// The banner's title line
QString TDGTitle();
// The settings of the word lists' passwords ("Tools\TestDataGenerator\<List>Password"), their
// defaults the lists' own
std::vector<TSettingDeclaration> TDGWordListSettings();
// The passwords from the settings (a default where nothing is stored or the store is unreadable)
void TDGApplyWordListSettings(TWordListArchives& archives);

class TTDGConnections {
public:
    explicit TTDGConnections(TConsoleProgram& program);
    ~TTDGConnections();
    TTDGConnections(const TTDGConnections&) = delete;
    TTDGConnections& operator=(const TTDGConnections&) = delete;

    // -dbt's value upper-cased, empty meaning "IB"; "Unknown DB type" for any other text
    static TKLR_ConnectionType ConnectionTypeFromSwitch(const QString& value);
    // A new connection of the type, its server and database from -data, user name and password
    void CollectParameters();
    void Connect();
    void TestConnection();

    TKLR_Connection* Connection() const { return m_connection.get(); }

private:
    TConsoleProgram& m_program;
    std::unique_ptr<TKLR_Connection> m_connection;
};

class TTDGRunner {
public:
    // `archives`: where the word lists come from (the shipped files' folder when null)
    TTDGRunner(TConsoleProgram& program, std::unique_ptr<TWordListArchives> archives = {});
    ~TTDGRunner();
    TTDGRunner(const TTDGRunner&) = delete;
    TTDGRunner& operator=(const TTDGRunner&) = delete;

    void Initialize();
    // Initialize, the fill of every table project marked, then their error logs; a failure is
    // output as "Fatal error: " and raised again, as is a cancel ("Cancelled")
    void Run();
    void LoadWordList(TExternalDataKind kind, KStringList& list);
    void FillProgress(TFillProject* sender, int currRow, int rowErrors, int rowsPerSec);
    void TableFillStarted(TFillProject* sender, const QString& currTable, const QString& currTask);

    TTDGConnections* Connections() const { return m_connections.get(); }
    TFillProjects* Projects() const { return m_projects.get(); }
    IKLR_Schema* Schema() const { return m_schema; }
    TWordListArchives* Zip() const { return m_zip.get(); }

    // The seed of the run's random generator (the program seeds it from the clock)
    uint64_t Seed = 0;

private:
    TConsoleProgram& m_program;
    std::unique_ptr<TTDGConnections> m_connections;
    std::unique_ptr<TFillProjects> m_projects;
    std::unique_ptr<TFillStructureEngineZNR> m_engine;
    IKLR_Schema* m_schema = nullptr;
    std::unique_ptr<TWordListArchives> m_zip;
};

// The program's steps after its arguments were read; answers the exit code. `archives` as for
// TTDGRunner; `waitAtStart` keeps the random pause of 0 to 99 ms before the banner.
int TDGMain(TConsoleProgram& program, std::unique_ptr<TWordListArchives> archives = {}, bool waitAtStart = true);
