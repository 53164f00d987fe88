// The structure engine of the test data generator over the database layer: lists tables and
// generators from the schema object model, creates the fill fields of a table from its columns
// (the filler class chosen by the column's data type), reads the values of referenced columns,
// empties tables, switches indices and triggers (InterBase and Firebird), quotes identifiers by
// the schema's rules, supplies the INSERT statement and sets IDENTITY_INSERT around a fill of an
// MS SQL Server identity column. Server-specific branches follow the connection type.
//
// Ownership: the engine owns its transaction, statement and metadata cursor, and its connection
// (a clone of the one it was created with) unless UseConnection handed it the host's; the
// database and schema are the host's and must outlive the engine.
// Threads: the engine and its connection are used by one thread at a time (the run's).
#pragma once

#include <memory>

#include "UTFillProjects.h"
#include "uKLR_Types.h"

class IKLR_Relation;
class IKLR_Table;
class TInterfaceList;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Transaction;
template <class T>
class IPtr;

class TFillStructureEngine;

class TFillStructureEngineZNR : public TFillStructureEngine {
public:
    // Works on a clone of `connection`; `database` may be nil
    TFillStructureEngineZNR(TKLR_Connection* connection, IKLR_Database* database, IKLR_Schema* schema);
    ~TFillStructureEngineZNR() override;

    // Uses the host's connection directly from now on (neither disconnected nor freed here)
    void UseConnection(TKLR_Connection* connection);
    void CloneConnection() {}

    void Connect() override;
    void Disconnect() override;
    void StartTransaction() override;
    void CommitTransaction() override;
    void DoAdditionalActions(TFillProject* project, TActionTime when) override;
    void GetGeneratorNames(KStringList& strings) override;
    void GetTableNames(KStringList& strings) override;
    void TriggersStateChange(bool active, TFillProject* project) override;
    void IndicesStateChange(bool active, TFillProject* project) override;
    void GetFields(TFillProject* project, std::vector<std::unique_ptr<TCustomFillField>>& list) override;
    void GetTriggers(TFillProject* project, KStringList& strings) override;
    void GetIndices(TFillProject* project, KStringList& strings) override;
    void GetColumnData(const QString& table, const QString& column, KStringList& strings) override;
    void EmptyTable(TFillProject* project) override;
    void UnprepareInsert(TFillProject* project) override;
    QString FormatIdentifier(const QString& name) override;
    TKLR_Statement* GetSQLClassInstance() override;
    QString GeneratorIncValue(const QString& name) override;
    bool IsConnected() override;
    QString FormatTableName(TFillProject* project) override;

    TKLR_Connection* Connection() const { return m_connection; }
    bool ForeignConnection() const { return m_foreign; }

    // The filler class and type name for a column's datatype (low seven bits)
    static std::unique_ptr<TCustomFillField> CreateFillField(int datatype, KFillRecord& record);

private:
    void FreeAccessObjects();
    TKLR_ConnectionType ConnectionType() const;
    bool IsInterBaseFamily() const;
    // The table of a project; an assertion fails naming `method` when it is not found
    IKLR_Table* FindTable(const QString& tableName, const char* method);
    IKLR_Relation* FindRelation(const QString& name);
    // Owner and name delimited apart for an object with an owner
    QString DelimitedNameOf(class IKLR_BaseInterface* object, const QString& fallback);
    void StateChange(bool active, TFillProject* project, bool indices);

    TKLR_Connection* m_connection = nullptr;
    TKLR_Transaction* m_transaction = nullptr;
    TKLR_Statement* m_statement = nullptr;
    TKLR_Cursor* m_meta = nullptr;
    bool m_foreign = false;
};
