// A data set over an ODBC query: the query's result streams into the data set's rows as they are
// read (KRowSource), so a uni-directional data set keeps one row and a scrolling one caches what
// it fetched. The ODBC, ADO and MS SQL Server libraries use it as their query component.
#pragma once

#include "KOdbcQuery.h"
#include "uKLR_DataSet.h"
#include "uKLR_DataSetResolver.h"

// The rows of an open query, for a data set. Not owning: the query outlives it.
class KOdbcRowSource : public KRowSource {
public:
    explicit KOdbcRowSource(KOdbcQuery& query) : m_query(query) {}
    ~KOdbcRowSource() override;
    QList<KFieldDef> FieldDefs() override;
    bool FetchRow(KRowBuilder& row) override;
    // Rows read from the driver so far
    qint64 RowsRead() const { return m_rowsRead; }
    // Leaves the query's cursor open when the source goes
    void KeepCursor() { m_closeQuery = false; }

private:
    KOdbcQuery& m_query;
    bool m_closeQuery = true;
    QList<QVariant> m_row;
    qint64 m_rowsRead = 0;
};

// Field definition of a result column
KFieldDef OdbcColumnToFieldDef(const KOdbcColumn& column);

// The one table a "select ... from <table> [where|order|group|limit ...]" text reads, as written
// (quotes and qualification kept); empty for joins, lists of tables, sub-selects and other texts
QString KOdbcSingleTableOf(const QString& sql);

// Applies row changes of a data set to the one table its query reads, with bound parameters and
// identifiers quoted with the data source's quote character
class KOdbcTableResolver : public KResolver {
public:
    explicit KOdbcTableResolver(KOdbcQuery& query) : m_query(query) {}
    void ApplyUpdate(KDataSet& dataSet, const KRowUpdate& update) override;

private:
    KOdbcQuery& m_query;
};

class KOdbcDataSet : public KDataSet {
public:
    explicit KOdbcDataSet(KOdbcConnection* connection = nullptr);
    ~KOdbcDataSet() override;

    KOdbcQuery& Query() { return m_query; }
    void SetConnection(KOdbcConnection* connection) { m_query.SetConnection(connection); }

    // Runs the query and opens the data set on its result; with `fetchAll` every row is read now
    void OpenQuery(bool fetchAll = false);
    // Closes the data set and the query's result
    void CloseQuery();
    // Moves to the query's next result set and opens the data set on it; false when none is left
    bool NextResultSet();

    // Whether BLOB values are read with each row (on) or only as the data set is read (off).
    // Every value is read with its row here: the setting is kept for the callers that set it.
    bool CacheBlobs() const { return m_cacheBlobs; }
    void SetCacheBlobs(bool on) { m_cacheBlobs = on; }
    // Asks for an editable result: posted changes then go to the table the query reads
    bool RequestLive() const { return m_requestLive; }
    void SetRequestLive(bool on);

private:
    KOdbcQuery m_query;
    KOdbcTableResolver m_resolver{m_query};
    bool m_cacheBlobs = false;
    bool m_requestLive = false;
};
