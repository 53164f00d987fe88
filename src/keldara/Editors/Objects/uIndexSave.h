// The database side of the index editor: creating, altering and dropping one index and
// recalculating its statistics in the editor's own statements and transaction. Nothing here needs
// a widget; the window shows what these answer.
//
// Every routine starts the transaction itself, commits, and records what it ran with the
// statement recorder only after that commit, in the order it ran. On an error it rolls back and
// throws the server's error on; nothing is recorded then, and the index keeps its state (new or
// changed) for the next try. Main thread only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBInterfaces.h"

class TKLR_Connection;
class TKLR_Statement;
class TKLR_Transaction;

struct TIndexStatements {
    TKLR_Connection* Connection = nullptr;
    TKLR_Statement* Action = nullptr;
    TKLR_Statement* Description = nullptr;
    TKLR_Transaction* Transaction = nullptr;
};

// The statement that recalculates an index's statistics on a connection type, empty where the
// server has none (only InterBase, Firebird and MS SQL Server have one)
QString KLR_IndexStatisticsSQL(TKLR_ConnectionType type, IKLR_Index* index, IKLR_Table* table);

class TIndexSaver {
public:
    explicit TIndexSaver(const TIndexStatements& statements);

    // Runs the index's DDL (its whole DDL when new, its changes otherwise) and its description
    void Save(IKLR_Index* index);
    // What Save runs, in its order: the DDL, then the description statement (the save question
    // shows them)
    static QStringList SaveStatements(IKLR_Index* index);
    void Drop(IKLR_Index* index);
    // Recalculates the statistics; false (nothing run) where the connection type has no statement
    bool RecalculateStatistics(IKLR_Index* index, IKLR_Table* table);

private:
    TIndexStatements m_s;
};
