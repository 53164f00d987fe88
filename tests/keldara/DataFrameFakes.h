// What the data grid frame tests share: connections of the fake connectivity library that hold
// several transactions, can only be cloned, or neither (by connection type); a transaction that
// writes down its commits and rollbacks; a dataset over a table in memory that a resolver writes
// back to, as a server would keep posted rows; objects of the schema as stubs; and a test editor
// that hosts the frame on its "Data" page.
#pragma once

#include <memory>
#include <vector>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTabWidget>

#include "KlrFakeConnectivity.h"
#include "KlrInterfaceStubs.h"
#include "TestEditor.h"
#include "fEditDataFrame.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSet.h"
#include "uKLR_DataSetResolver.h"

namespace dftest {

// The table the memory datasets read: columns and rows, the first column the key
struct TMemTable {
    // Rows hold their values in this order, so a column's index here is also its index in every
    // row. ResetTable puts ID at 0, the position TMemResolver compares when it looks for a row.
    QList<KFieldDef> Columns;
    std::vector<std::vector<QVariant>> Rows;
    // Transactions and datasets write to this one list, so a test can check how they interleave,
    // such as "Start" before "Open". Closing a dataset or posting a row adds nothing.
    QStringList Log;  // transaction and dataset events in order
    // Set at the start of TMemDataset::Open, so it also holds the text of a select that was then
    // refused.
    QString LastSQL;
    bool FailPost = false;  // the "server" refuses every post
    bool RefuseLive = false;  // a live open is refused as the libraries refuse uneditable selects
};
// One table for the whole test program: sources, resolvers, transactions and datasets reach it
// through this function, so data and flags carry over from test to test until ResetTable runs.
inline TMemTable& Table() {
    static TMemTable t;
    return t;
}

// Assigning a fresh TMemTable also empties the log and the last SQL and clears both failure flags,
// not just the rows.
inline void ResetTable() {
    TMemTable& t = Table();
    t = TMemTable();
    t.Columns = {KFieldDef(QStringLiteral("ID"), ftInteger), KFieldDef(QStringLiteral("NAME"), ftString, 40),
                 KFieldDef(QStringLiteral("PICTURE"), ftBlob)};
    // The explicit length makes the picture exactly two bytes. The other two rows have a null
    // picture, and the third name has characters outside ASCII, so nulls and text encoding are
    // covered as well.
    t.Rows = {{1, QStringLiteral("alpha"), QByteArray("\x01\x02", 2)},
              {2, QStringLiteral("beta"), QVariant()},
              {3, QStringLiteral("gamma ünïcødé"), QVariant()}};
}

// The type is a template parameter, so the type given to the base class and the two capability
// answers below cannot disagree.
template <TKLR_ConnectionType T>
class TDataConnection : public klrfake::TFakeConnection {
public:
    TDataConnection() : klrfake::TFakeConnection(T) {}
    // MS SQL Server and Oracle hold several transactions; MySQL clones; NexusDB does neither
    bool GetSupportsMultipleTransactions() override { return T == ctMSSQL || T == ctOracle; }
    bool GetCanClone() override { return T == ctMySQL; }
};

// Each event is logged before the base class acts, so the entry is there even when the base call
// throws.
class TLogTransaction : public klrfake::TFakeTransaction {
public:
    void StartTransaction() override {
        Table().Log << QStringLiteral("Start");
        klrfake::TFakeTransaction::StartTransaction();
    }
    void Commit() override {
        Table().Log << QStringLiteral("Commit");
        klrfake::TFakeTransaction::Commit();
    }
    void Rollback() override {
        Table().Log << QStringLiteral("Rollback");
        klrfake::TFakeTransaction::Rollback();
    }
};

// Reads straight from the shared table without a copy, so a fetch sees the rows as they are at
// that moment. The position only moves forward; reading again from the top takes a new source,
// which TMemDataset::Open makes.
class TMemSource : public KRowSource {
public:
    QList<KFieldDef> FieldDefs() override { return Table().Columns; }
    bool FetchRow(KRowBuilder& row) override {
        if (m_next >= Table().Rows.size()) return false;
        const std::vector<QVariant>& r = Table().Rows[m_next++];
        // Values go over by position, so a row's order must match Columns.
        for (int c = 0; c < int(r.size()); ++c) row.SetValue(c, r[size_t(c)]);
        return true;
    }

private:
    size_t m_next = 0;
};

// Writes posted rows to the table, by the key in the first column
class TMemResolver : public KResolver {
public:
    // An insert adds a row at the end; a delete or an update first finds its row by key. FailPost
    // is tested before anything is touched, so a refused post leaves the table as it was.
    void ApplyUpdate(KDataSet&, const KRowUpdate& u) override {
        TMemTable& t = Table();
        if (t.FailPost) throw Exception(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
        // Gives the index of the column with exactly this name, or -1 when there is none.
        auto column = [&](const QString& name) {
            for (int i = 0; i < t.Columns.size(); ++i)
                if (t.Columns[i].Name == name) return i;
            return -1;
        };
        // The new row starts at full width with null values, and just the columns sent are filled:
        // an insert with ID and NAME leaves PICTURE null. Keys are not compared with existing
        // rows, so a key violation has to be staged with FailPost.
        if (u.Kind == ukInsert) {
            std::vector<QVariant> row(size_t(t.Columns.size()));
            for (const KColumnValue& v : u.Values) row[size_t(column(v.Name))] = v.Value;
            t.Rows.push_back(row);
            return;
        }
        // Only the first column counts as the key; other key values sent along are ignored.
        QVariant key;
        for (const KColumnValue& k : u.Key)
            if (column(k.Name) == 0) key = k.Value;
        for (size_t r = 0; r < t.Rows.size(); ++r) {
            if (t.Rows[r][0] != key) continue;
            // Any kind other than insert and delete is handled as an update, which writes just the
            // columns sent. Returning right after the erase matters, because the later rows have
            // moved down by one index.
            if (u.Kind == ukDelete) t.Rows.erase(t.Rows.begin() + qsizetype(r));
            else
                for (const KColumnValue& v : u.Values) t.Rows[r][size_t(column(v.Name))] = v.Value;
            return;
        }
        // Reached when no row has the key. A test gets here by removing or renumbering a row in
        // Table() after the dataset has read it.
        throw Exception(QStringLiteral("The row was not found: another user changed or deleted it"));
    }
};

// Wraps a real KDataSet, so the grid works with genuine states, scrolling and editing while rows
// come from TMemSource and posts go to TMemResolver.
class TMemDataset : public TKLR_Dataset {
public:
    TMemDataset() { AttachScrollEvents(m_ds); }
    // Fired here because m_ds and the other members still exist in this destructor body; by the
    // time the base destructor runs they are gone.
    ~TMemDataset() override { FireDestroy(); }
    KStringList& GetSQL() override { return m_sql; }
    void SetSQL(const KStringList& sql) override { m_sql = sql; }
    bool GetPrepared() override { return m_prepared; }
    // Just a flag for the caller to read back; Open works the same whether or not it is set.
    void Prepare() override { m_prepared = true; }
    void Unprepare() override { m_prepared = false; }
    // Nothing is applied. Each call is kept in order as "name=value", and setting a name twice
    // leaves two entries.
    void SetProperty(const QString& name, const QString& value) override { Properties << name + QLatin1Char('=') + value; }
    // The attempt is recorded before it can fail, so a refused live open followed by a read-only
    // one leaves "Open" twice in the log.
    void Open(bool fetchAll = false) override {
        Table().LastSQL = m_sql.Text();
        Table().Log << QStringLiteral("Open");
        // Thrown before m_ds is touched. A caller can then turn RequestLive off and open again,
        // which RefuseLive does not stop.
        if (m_live && Table().RefuseLive) throw Exception(QStringLiteral("INVALID KEYLINKS: the result cannot be edited, column \"X\" is computed"));
        m_ds.SetRowSource(std::make_unique<TMemSource>());
        // The live flag takes effect here and nowhere else: live gives a resolver and an editable
        // set, otherwise there is no resolver and the set is read-only. Changing it on an open
        // dataset waits for the next Open.
        m_ds.SetResolver(m_live ? &m_resolver : nullptr);
        m_ds.SetReadOnly(!m_live);
        m_ds.Open(fetchAll);
        // Marks ID as the key, the column by which ApplyUpdate finds the row. This needs at least
        // one column in the table.
        m_ds.Field(0)->SetInKey(true);
        AttachOnGetText(m_ds);
        // The base class comes last, when m_ds is already open and its key is marked.
        TKLR_Dataset::Open(fetchAll);
    }
    void Close() override {
        // Remembered before closing, so the base Close runs only for a dataset that was open and a
        // second Close does not repeat it.
        const bool was = m_ds.Active();
        m_ds.Close();
        if (was) TKLR_Dataset::Close();
    }
    KDataSet* GetDataSet() override { return &m_ds; }
    bool GetRequestLive() override { return m_live; }
    void SetRequestLive(bool v) override { m_live = v; }
    void First() override { m_ds.First(); }
    void Last() override { m_ds.Last(); }
    void Prior() override { m_ds.Prior(); }
    void Next() override { m_ds.Next(); }
    void Insert() override { m_ds.Insert(); }
    void Cancel() override { m_ds.Cancel(); }
    void Delete() override { m_ds.Delete(); }
    TDataSetState GetState() override { return m_ds.State(); }
    bool GetActive() override { return m_ds.Active(); }
    // A closed dataset reports its end, so a loop that runs until Eof stops at once.
    bool GetEof() override { return !m_ds.Active() || m_ds.Eof(); }
    // Gives the record count of the dataset, not a number of rows written.
    int32_t GetRowsAffected() override { return m_ds.RecordCount(); }
    int GetFieldCount() override { return m_ds.FieldCount(); }

    QStringList Properties;

private:
    KDataSet m_ds;
    TMemResolver m_resolver;
    KStringList m_sql;
    bool m_prepared = false;
    bool m_live = false;
};

// Starts from the general fakes and replaces just the three creators, so the remaining entry
// points behave as in other tests. The creators return plain new objects; nothing here frees them.
template <TKLR_ConnectionType T>
TKLR_ConnectivityDLLEntryPoints DataEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints ep = klrfake::FakeEntryPoints<T>();
    ep.CreateConnection = []() -> TKLR_Connection* { return new TDataConnection<T>; };
    ep.CreateTransaction = []() -> TKLR_Transaction* { return new TLogTransaction; };
    ep.CreateDataset = []() -> TKLR_Dataset* { return new TMemDataset; };
    return ep;
}

inline void RegisterDataConnectivity() {
    ConnectivityFactory()->RegisterInProcess(DataEntryPoints<ctMSSQL>());
    ConnectivityFactory()->RegisterInProcess(DataEntryPoints<ctMySQL>());
    ConnectivityFactory()->RegisterInProcess(DataEntryPoints<ctNexusDB>());
    ConnectivityFactory()->RegisterInProcess(DataEntryPoints<ctOracle>());
}

// A table or view of a schema, as its list holds it
class TRelation : public klrstub::Stub_IKLR_Table {
public:
    TRelation(const QString& name, TKLR_ObjectType type = otTable, TKLR_TableType tableType = tabNormal)
        : m_name(name), m_type(type), m_tableType(tableType) {}
    QString GetName() override { return m_name; }
    QString GetDelimitedName() override { return QLatin1Char('"') + m_name + QLatin1Char('"'); }
    // With Owner empty the name DEPT gives "DEPT" in quotes; with Owner set to HR it gives
    // HR."DEPT". The owner goes in as written, without quotes.
    QString GetQualifiedDelimitedName() override { return Owner.isEmpty() ? GetDelimitedName() : Owner + QLatin1Char('.') + GetDelimitedName(); }
    TKLR_ObjectType GetObjectType() override { return m_type; }
    TKLR_TableType GetTableType() override { return m_tableType; }
    bool IsNew() override { return New; }
    // New and Owner are public so that a test can change them after construction, while name and
    // types stay fixed.
    bool New = false;
    QString Owner;

private:
    QString m_name;
    TKLR_ObjectType m_type;
    TKLR_TableType m_tableType;
};

class TSchema : public klrstub::Stub_IKLR_Schema {
public:
    explicit TSchema(TKLR_SchemaType type) : m_type(type) {}
    TKLR_SchemaType GetSchemaType() override { return m_type; }

private:
    TKLR_SchemaType m_type;
};

class TProcedure : public klrstub::Stub_IKLR_StoredProcedure {
public:
    TProcedure(const QString& name, bool selectable) : m_name(name), m_selectable(selectable) {}
    QString GetName() override { return m_name; }
    QString GetDelimitedName() override { return QLatin1Char('"') + m_name + QLatin1Char('"'); }
    bool GetIsSelectable() override { return m_selectable; }

private:
    QString m_name;
    bool m_selectable;
};

// The schema is borrowed, not owned, so it must live as long as the function does.
class TFunction : public klrstub::Stub_IKLR_StoredFunction {
public:
    TFunction(const QString& name, bool selectable, IKLR_Schema* schema) : m_name(name), m_selectable(selectable), m_schema(schema) {}
    QString GetName() override { return m_name; }
    QString GetDelimitedName() override { return QLatin1Char('"') + m_name + QLatin1Char('"'); }
    bool GetIsSelectable() override { return m_selectable; }
    IKLR_Schema* GetSchema() override { return m_schema; }

private:
    QString m_name;
    bool m_selectable;
    IKLR_Schema* m_schema;
};

// An editor with a "Data" page, as the table editor will host the frame: leaving the page,
// saving and closing first ask the frame; its modified state counts the frame's pending work
class TDataEditor : public navtest::TTestEditor {
    Q_OBJECT
public:
    TDataEditor(QWidget* owner, TKLR_Connection* connection, int kind = ekTable)
        : navtest::TTestEditor(owner, kind, QStringLiteral("DEPT")) {
        // Fields is added first and so gets index 0, the page LeavePage returns to. The frame is
        // made here but opens no data until ShowDataPage is called. Qt's parent chain frees the
        // pages with the window.
        pages = new QTabWidget(InnerWindow());
        pages->addTab(new QWidget(pages), QStringLiteral("Fields"));
        frame = KLR_CreateForm<TfrmEditDataFrame>(pages, connection, kind);
        pages->addTab(frame, QStringLiteral("Data"));
        InnerWindow()->setCentralWidget(pages);
    }
    bool IsObjectModified() override { return frame->HasPendingWork(); }
    bool CloseQuery() override { return frame->CanCloseData(); }
    void ShowDataPage() {
        pages->setCurrentWidget(frame);
        frame->OpenData();
    }
    // The frame is asked before anything changes: when it refuses, the Data page stays current
    // with its data open. Only after its consent is the data closed and the page switched.
    bool LeavePage() {
        if (!frame->CanCloseData()) return false;
        frame->CloseData();
        pages->setCurrentIndex(0);
        return true;
    }
    // Asks and closes as LeavePage does but stays on the current page, so the frame has no open
    // data until the next ShowDataPage. A refused save does not count in Saves.
    bool Save() {
        if (!frame->CanCloseData()) return false;
        frame->CloseData();
        ++Saves;
        return true;
    }
    QTabWidget* pages;
    TfrmEditDataFrame* frame;
    int Saves = 0;
};

}  // namespace dftest
