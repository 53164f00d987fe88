// The data pump console program: runs a data pump project file (-r) or tests that both of its
// connections can be made (-t). The parameter check, the project's two connections
// (TPumpConnections), the run (TPumpRunner) and the program's steps (DataPumpMain), apart from
// the executable so that tests drive them in-process.
//
// Ownership: TPumpRunner owns the connections, the project, the engine while it runs and the
// log; TPumpConnections owns both connections and not the project.
// Threads: the engine runs on its own thread while the main thread waits for it; its messages
// and progress reports are output from the engine's thread (the output routine serialises them).
// A cancel request (Ctrl+C, SIGTERM) sets the engine's cancel flag, so the engine switches the
// destination's triggers and indices on again before the program ends.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uConsoleProgram.h"
#include "uKLR_Types.h"

class TDataPumpEngine;
class TDataPumpProject;
class TKLR_Connection;
class KStringList;

// Where -sp and -dp may come from instead, so that they do not show in the process list
inline constexpr const char* KLR_DATAPUMP_SPASSWORD_ENV = "KLR_DATAPUMP_SPASSWORD";
inline constexpr const char* KLR_DATAPUMP_DPASSWORD_ENV = "KLR_DATAPUMP_DPASSWORD";

QString PumpUsageText();
QStringList PumpCheckParameters(const TConsoleProgram& program);
QString PumpTitle();

class TPumpConnections {
public:
    // The project must not be nil
    TPumpConnections(TConsoleProgram& program, TDataPumpProject* project);
    ~TPumpConnections();
    TPumpConnections(const TPumpConnections&) = delete;
    TPumpConnections& operator=(const TPumpConnections&) = delete;

    // A connection of the side's type with the project's settings and the switches' user name
    // and password applied; the side's own message when that fails
    void SetUpSource();
    void SetUpDestination();
    // Both sides set up and connected, with their messages
    void Connect();
    // Both sides set up, each connected and disconnected again
    void Test();

    TKLR_Connection* SrcConnection() const { return m_src.get(); }
    TKLR_Connection* DestConnection() const { return m_dest.get(); }
    TDataPumpProject* Project() const { return m_project; }

    // The settings of one side applied to a connection by its type (prefix "SRC_" or "DEST_")
    static void ApplySettings(TKLR_Connection* connection, TKLR_ConnectionType type, const KStringList& params,
                              const QString& prefix, const QString& password);
    // The InterBase and Firebird connect string of a side by its protocol
    static QString InterBaseConnectString(const KStringList& params, const QString& prefix);

private:
    std::unique_ptr<TKLR_Connection> SetUp(bool source);
    TConsoleProgram& m_program;
    TDataPumpProject* m_project;
    std::unique_ptr<TKLR_Connection> m_src;
    std::unique_ptr<TKLR_Connection> m_dest;
};

class TPumpRunner {
public:
    explicit TPumpRunner(TConsoleProgram& program);
    ~TPumpRunner();
    TPumpRunner(const TPumpRunner&) = delete;
    TPumpRunner& operator=(const TPumpRunner&) = delete;

    // The run: its fatal error is output as "Fatal error: " and answered (empty on success). A
    // run whose commit failed or whose destination went away is no success: the error gives the
    // rows committed and those rolled back, and the last error line of the log.
    QString Run();
    // -com/-commit as a number; 0 when absent or not a number
    qint64 RowsPerCommit() const;

    TPumpConnections* Connections() const { return m_connections.get(); }
    TDataPumpProject* Project() const { return m_project.get(); }
    const QStringList& Log() const { return m_log; }

private:
    TConsoleProgram& m_program;
    std::unique_ptr<TPumpConnections> m_connections;
    std::unique_ptr<TDataPumpProject> m_project;
    std::unique_ptr<TDataPumpEngine> m_engine;
    QStringList m_log;
};

// The program's steps after its arguments were read; answers the exit code
int DataPumpMain(TConsoleProgram& program);
