// Statements, cursors and datasets: the server-neutral faces of an executed statement, a forward
// read-only result set and a scrollable, editable result set. Each connectivity library derives
// its own classes; operations a library does not implement raise EAbstractError.
//
// Libraries call the defaults of Execute, Open and Close after their own work succeeded, so that
// listeners hear only of what happened. Library destructors call FireDestroy() first (cursors and
// datasets fire setDestroy there, then the statement leaves its connection).
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_FieldTypes.h"
#include "uKLR_ListenerList.h"
#include "uKLR_StringList.h"

class QIODevice;
class KDataSet;
class KField;
class TKLR_RowBlock;

// A block of rows a library made ready for sending ahead (TKLR_Statement::StageBatch)
class TKLR_StagedBatch {
public:
    virtual ~TKLR_StagedBatch() = default;
};

using TKLR_StatementNotify = std::function<void(TKLR_Statement* sender)>;

class TKLR_Statement : public TKLR_AccessObject {
public:
    TKLR_Statement();
    ~TKLR_Statement() override;

    TKLR_StatementNotify OnAfterPrepare;

    virtual void DoAfterPrepare();
    // The transaction the statement runs in. Libraries that override SetTransaction check the
    // class and then call this one, which records the base link.
    virtual TKLR_Transaction* GetTransaction();
    virtual void SetTransaction(TKLR_Transaction* transaction);
    virtual TKLR_Connection* GetConnection();
    // Binds the statement: enters it in the connection's statement list (cetAddStatement when it
    // was not listed) and takes it out of the previous connection's list (cetRemoveStatement).
    // A nil connection does nothing. Libraries check the class, then call this one.
    virtual void SetConnection(TKLR_Connection* connection);
    // The SQL text, owned by the statement; callers set the text through it
    virtual KStringList& GetSQL();
    virtual void SetSQL(const KStringList& sql);
    virtual KStringList& GetMessages();
    virtual bool GetPrepared();
    virtual TKLR_StatementType GetStatementType();

    virtual QString GetParamAsStringByName(const QString& name);
    virtual void SetParamAsStringByName(const QString& name, const QString& value);
    virtual QVariant GetParamAsVariantByName(const QString& name);
    virtual void SetParamAsVariantByName(const QString& name, const QVariant& value);
    virtual QString GetParamAsString(int index);
    virtual void SetParamAsString(int index, const QString& value);
    virtual int32_t GetParamAsInteger(int index);
    virtual void SetParamAsInteger(int index, int32_t value);
    virtual double GetParamAsFloat(int index);
    virtual void SetParamAsFloat(int index, double value);
    virtual QVariant GetParamAsVariant(int index);
    virtual void SetParamAsVariant(int index, const QVariant& value);
    virtual QDateTime GetParamAsDateTime(int index);
    virtual void SetParamAsDateTime(int index, const QDateTime& value);
    virtual bool GetParamCheck();
    virtual void SetParamCheck(bool value);
    virtual int GetParamCount();
    virtual TFieldType GetParamDataType(int index);
    virtual void SetParamDataType(int index, TFieldType type);

    // Passed on to the connection's listeners when ServerOutputToConnection is set
    virtual void DoServerOutput(const QString& text);
    virtual void DoServerOutputMulti(const QString& prefix, const QString& text);

    // The default fires setExecute
    virtual void Execute();
    virtual void Prepare();
    virtual void Unprepare();
    // Called from another thread while Execute runs; answers whether anything was cancelled
    virtual bool CancelStatement() { return false; }
    virtual bool CanCancel() { return false; }
    // BLOB parameters as bytes
    virtual void SetParamBlobData(const QString& name, const QByteArray& data);
    void SetParamBlobData(const QString& name, const void* buffer, qsizetype length) {
        SetParamBlobData(name, QByteArray(static_cast<const char*>(buffer), length));
    }
    virtual void LoadParamFromStream(const QString& name, QIODevice* stream);
    virtual void SetParamNull(int index);
    virtual QString GetParamName(int index);
    virtual QString GetPlan();
    virtual QString Statistics() { return QString(); }
    virtual int32_t GetRowsAffected();
    virtual void SetProperty(const QString& name, const QString& value) {}

    // Row blocks, for the batch writer (uKLR_BatchInsert.h). How many rows the library sends in
    // one request of the prepared statement; 1 (the default) when it has no such request and
    // rows go one by one.
    virtual int GetBatchCapacity() { return 1; }
    // Runs the prepared statement once per row of rows [first, first + count) of the block,
    // each row's values in parameter order (an invalid QVariant is NULL). Raises at a row the
    // server refused; a library that sends the rows in one request leaves the effect on the
    // other rows of the request open, so callers send blocks inside a savepoint, unless
    // GetBatchTakenBackWhole answers true. The default binds and executes row by row.
    virtual void ExecuteBatch(const TKLR_RowBlock& rows, int first, int count);
    // True where a block that fails leaves none of its rows in place (the server takes the one
    // request back whole), so it needs no savepoint around it. Such a library ends its
    // transaction (GetInTransaction false) when the failure took the whole transaction back.
    virtual bool GetBatchTakenBackWhole() { return false; }
    // The rows [first, first + count) converted into what the library sends for them, so that
    // ExecuteStaged only sends. It may run on another thread while the statement sends the block
    // before (ExecuteBatch, ExecuteStaged, row by row): it reads only what Prepare fixed and
    // sends nothing. Null where the library has nothing to do ahead. The rows stay in place
    // until they are sent.
    virtual std::unique_ptr<TKLR_StagedBatch> StageBatch(const TKLR_RowBlock& rows, int first, int count) { return nullptr; }
    // ExecuteBatch of the same rows with what StageBatch made of them (null: nothing made ahead)
    virtual void ExecuteStaged(TKLR_StagedBatch* staged, const TKLR_RowBlock& rows, int first, int count) {
        ExecuteBatch(rows, first, count);
    }

    // Listeners: each at most once, called first to last
    void RegisterListener(IKLR_StatementListener* listener);
    void UnregisterListener(IKLR_StatementListener* listener);
    void DoStatementEvent(TKLR_StatementEventType type);

    bool GetServerOutputToConnection() const { return m_serverOutput.load(); }
    void SetServerOutputToConnection(bool value) { m_serverOutput = value; }
    // A further option whose meaning lies with the connectivity libraries (the SQL editor sets it)
    bool GetLibraryOption() const { return m_libraryOption.load(); }
    void SetLibraryOption(bool value) { m_libraryOption = value; }
    // Who asked for the statement (the text given to the creator function)
    QString GetCallerInfo() const { return m_callerInfo; }
    void SetCallerInfo(const QString& value) { m_callerInfo = value; }

protected:
    // Cancel state, safe to set from another thread while the statement runs
    void SetCancelRequested(bool value) { m_cancelRequested.store(value); }
    bool GetCancelRequested() const { return m_cancelRequested.load(); }
    // setDestroy (cursors and datasets), then the statement leaves its connection; once.
    void FireDestroy();
    bool m_firesDestroyEvent = false;

private:
    KListenerList<IKLR_StatementListener> m_listeners;
    QString m_callerInfo;
    std::atomic<bool> m_serverOutput{false};
    std::atomic<bool> m_libraryOption{false};
    std::atomic<bool> m_cancelRequested{false};
    bool m_destroyFired = false;
};

class TKLR_Cursor : public TKLR_Statement {
public:
    TKLR_Cursor();
    ~TKLR_Cursor() override;

    // Exact name first, then case-blind; else "Fieldname \"<name>\" not found."
    virtual int GetFieldIndex(const QString& name);
    virtual int GetFieldCount();
    virtual QString GetFieldName(int index);
    virtual TFieldType GetFieldType(int index);
    virtual int GetFieldSize(int index);
    virtual int GetFieldPrecision(int index);
    virtual int GetFieldDisplayWidth(int index);
    // The defaults fire setOpen and setClose
    virtual void Open(bool fetchAll = false);
    virtual void Close();
    virtual void Next();
    // The library data set's state (TDataSetState numbers: 0 inactive, 1 browse, 2 edit, 3 insert...)
    virtual TDataSetState GetState();
    virtual bool GetActive();
    virtual bool GetEof();
    virtual bool FieldExists(const QString& name);
    virtual bool FieldIsBlob(const QString& name);
    // The ...ByName operations answer the by-index operation of the field GetFieldIndex finds;
    // a library overrides them only where it answers faster or otherwise by name
    virtual bool FieldIsNullByName(const QString& name);
    virtual QString GetFieldAsStringByName(const QString& name);
    virtual QString GetFieldAsWideStringByName(const QString& name);
    virtual int32_t GetFieldAsIntegerByName(const QString& name);
    virtual double GetFieldAsFloatByName(const QString& name);
    virtual bool GetFieldAsBooleanByName(const QString& name);
    virtual QVariant GetFieldAsVariantByName(const QString& name);
    virtual QDateTime GetFieldAsDateTimeByName(const QString& name);
    virtual int64_t GetFieldAsInt64ByName(const QString& name);
    virtual bool FieldIsNull(int index);
    // Fixed-length character or binary; exact names only, the last duplicate decides
    virtual bool FieldIsFixedLength(const QString& name);
    virtual QString GetFieldAsString(int index);
    virtual QString GetFieldAsWideString(int index);
    virtual int32_t GetFieldAsInteger(int index);
    virtual int64_t GetFieldAsInt64(int index);
    virtual double GetFieldAsFloat(int index);
    virtual bool GetFieldAsBoolean(int index);
    virtual QVariant GetFieldAsVariant(int index);
    virtual QDateTime GetFieldAsDateTime(int index);
    // The microseconds of a time or time stamp field's second beyond the milliseconds that
    // GetFieldAsDateTime keeps (0 to 999): a type that keeps more digits gives them here
    virtual int GetFieldSubMilliseconds(int index);
    // The value of a field of the current row as the library holds it (KRawValue), for writers
    // of many rows; the default answers rvOther, and the caller reads through the getters above.
    // A text is the value GetFieldAsString answers, as UTF-8.
    virtual void GetFieldRaw(int index, KRawValue& out) { out.Kind = KRawValue::rvOther; }
    // Write a BLOB field of the current row
    virtual void LoadFieldFromStream(const QString& name, QIODevice* stream);
    virtual void LoadFieldFromFile(const QString& name, const QString& fileName);

    // The state getter under the name the SQL editor uses
    TDataSetState GetBof() { return GetState(); }

    // Display and edit text hook that owners attach to the fields of the library's data set:
    // NULL_TEXT for NULL in any type, "(BLOB)" for the generic BLOB type, else the field's own
    // text (left in `text`).
    static void OnGetText(KField& field, QString& text, bool displayText);
    static void OnGetText(bool isNull, TFieldType type, QString& text);
    // Gives every field of `dataSet` the hook above
    static void AttachOnGetText(KDataSet& dataSet);

protected:
    // GetFieldIndex's rule over the field names in order, for libraries that have them at hand
    static int FieldIndexOf(const QStringList& names, const QString& name);
};

class TKLR_Dataset : public TKLR_Cursor {
public:
    TKLR_Dataset();
    ~TKLR_Dataset() override;

    // Fire setBeforeScroll and setAfterScroll; libraries attach them to their data set
    virtual void BeforeScroll(KDataSet* dataSet);
    virtual void AfterScroll(KDataSet* dataSet);
    // Points the data set's scroll hooks at BeforeScroll and AfterScroll
    void AttachScrollEvents(KDataSet& dataSet);
    // The library's data set, for grids
    virtual KDataSet* GetDataSet();
    virtual bool GetRequestLive();
    virtual void SetRequestLive(bool value);
    virtual bool GetHasResultset() { return true; }
    virtual void First();
    virtual void Last();
    virtual void Prior();
    virtual void Insert();
    virtual void Cancel();
    virtual void Delete();
    virtual void NextDataset() {}
    virtual void SaveFieldToStream(const QString& name, QIODevice* stream);

    bool GetBLOBEditingEnabled() const { return m_blobEditingEnabled; }
    QString GetBLOBEditingName() const { return m_blobEditingName; }
    // Store the value and fire setBLOBEditable
    void SetBLOBEditingEnabled(bool value);
    void SetBLOBEditingName(const QString& value);

private:
    bool m_blobEditingEnabled = false;
    QString m_blobEditingName;
};
