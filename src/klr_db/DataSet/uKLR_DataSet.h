// Data sets and fields: the result sets that connectivity libraries fill and that grids, editors,
// exports and the data pump read.
//
// A KDataSet holds field definitions (KField) and the rows of a result. Rows come from a
// KRowSource, a forward-only stream that a connectivity library implements over its server
// cursor; the data set fetches them on demand and keeps them in a packed cache so they can be
// scrolled (a uni-directional data set keeps only the current row, for exports and catalog
// queries). Edits are kept in a row buffer until Post, which hands the change to a KResolver of
// the connectivity library (column names, old key values and new values apart, so the library
// binds them as parameters) and then stores it in the cache.
//
// A data set is used by one thread at a time. Fields belong to the data set; a KField pointer stays
// valid until the fields are defined again (Open with a row source whose columns differ, or
// ClearFields) or the data set is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_Exceptions.h"
#include "uKLR_FieldTypes.h"
#include "uKLR_ListenerList.h"
#include "uKLR_RowStore.h"

class KDataSet;
class KResolver;

// Errors of data-set operations (wrong state, required field empty, bad row number, ...)
KLR_EXCEPTION_CLASS(EDataSetError, Exception);

// What a row source or an owner says about a column
struct KFieldDef {
    QString Name;
    TFieldType DataType = ftString;
    int Size = 0;          // characters of a text field, bytes of a binary field, decimals of a numeric
    int Precision = 0;     // total digits of a numeric, significant digits of a floating field
    int DisplayWidth = 0;  // characters; 0 derives it from the type and size
    bool Required = false;
    bool InKey = false;    // identifies the row when changes are applied

    KFieldDef() = default;
    KFieldDef(const QString& name, TFieldType type, int size = 0, bool required = false)
        : Name(name), DataType(type), Size(size), Required(required) {}
};

class KField {
public:
    // Text hook for display and editing: `text` comes in as the field's own text
    using TGetTextEvent = std::function<void(KField& sender, QString& text, bool displayText)>;

    KField(const KField&) = delete;
    KField& operator=(const KField&) = delete;

    KDataSet* DataSet() const { return m_dataSet; }
    int Index() const { return m_index; }
    const QString& FieldName() const { return m_def.Name; }
    TFieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }
    int Precision() const { return m_def.Precision; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_def.DisplayWidth = width; }
    bool Required() const { return m_def.Required; }
    void SetRequired(bool required) { m_def.Required = required; }
    bool InKey() const { return m_def.InKey; }
    void SetInKey(bool inKey) { m_def.InKey = inKey; }
    bool IsBlob() const { return IsBlobFieldType(m_def.DataType); }
    const KFieldDef& Def() const { return m_def; }

    // Value of the current row (or of the row a KDataSet::RowScope points at). Without a current
    // row a field reads as NULL.
    bool IsNull() const;
    QVariant Value() const;  // NULL gives an invalid QVariant
    QString AsString() const;  // NULL gives ""; binary values map each byte to one character
    int AsInteger() const;   // raises EConvertError when the value is not a 32-bit integer
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    // A time stamp's or time's microseconds beyond the milliseconds AsDateTime keeps (0 to 999)
    int SubMilliseconds() const;
    QByteArray AsBytes() const;  // binary values as stored, text as UTF-8
    // The value as it is stored, without a copy (KRawValue)
    void ReadRaw(KRawValue& out) const;
    // The value before the current edit (the cached row); NULL while inserting
    QVariant OldValue() const;

    // Writing needs the data set in edit or insert state; bad values raise EConvertError.
    void SetValue(const QVariant& value);  // an invalid QVariant sets NULL
    void SetAsString(const QString& text);  // for non-text types an empty text sets NULL
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBytes(const QByteArray& value);
    void Clear();  // NULL

    // Text through the OnGetText hook (the field's AsString without one)
    QString Text() const;
    QString DisplayText() const;
    TGetTextEvent OnGetText;

private:
    friend class KDataSet;
    KField(KDataSet* owner, int index, const KFieldDef& def) : m_dataSet(owner), m_index(index), m_def(def) {}
    const uint8_t* Row() const;
    void Put(const KCell& cell);

    KDataSet* m_dataSet;
    int m_index;
    KFieldDef m_def;
};

// Fills one row for the data set. Columns not set are NULL. Setters convert to the column's
// storage; they raise EConvertError when a value does not fit the column's type. The builder is
// reused for every row, so filling a row allocates nothing beyond the row itself.
class KRowBuilder {
public:
    explicit KRowBuilder(const KRowLayout& layout);

    void SetNull(int col);
    void SetInteger(int col, qint64 value);  // integer and boolean columns; others convert
    void SetFloat(int col, double value);
    void SetBoolean(int col, bool value);
    void SetText(int col, QStringView text);
    void SetTextUtf8(int col, const char* utf8, qsizetype length);  // text columns: the bytes as they are
    void SetBytes(int col, const char* data, qsizetype length);
    void SetBytes(int col, const QByteArray& data) { SetBytes(col, data.constData(), data.size()); }
    void SetDate(int col, QDate date);
    void SetTime(int col, QTime time);
    void SetDateTime(int col, QDate date, QTime time);
    void SetDateTime(int col, const QDateTime& value) { SetDateTime(col, value.date(), value.time()); }
    // A time stamp to the microsecond (a date-time object keeps only milliseconds)
    void SetTimestamp(int col, QDate date, qint64 microsecondsOfDay);
    void SetTimeOfDay(int col, qint64 microseconds);
    // A scaled integer of a numeric column (12345 with scale 2 is 123.45)
    void SetScaled(int col, qint64 unscaled, int scale);
    void SetValue(int col, const QVariant& value);

    // Used by the data set
    void Reset();
    uint32_t PackedSize() const;
    void PackInto(uint8_t* out) const;
    void PackInto(std::vector<uint8_t>& out) const;

private:
    void CheckCol(int col) const;
    void PutFixed(int col, const void* data, size_t n);
    void PutVar(int col, const char* data, size_t n);
    void PutCell(int col, const KCell& cell);
    [[noreturn]] void Mismatch(int col, const char* what) const;

    const KRowLayout& m_layout;
    std::vector<uint8_t> m_fixed;  // null bitmap and fixed slots
    std::vector<char> m_scratch;   // bytes of variable values in the order they were set
    std::vector<std::pair<uint32_t, uint32_t>> m_var;  // per column: start in scratch, length
    std::vector<char> m_text;      // conversion buffer
};

// A forward-only stream of rows, implemented by connectivity libraries over a server cursor
class KRowSource {
public:
    virtual ~KRowSource() = default;
    // The columns of the result; asked once when the data set opens
    virtual QList<KFieldDef> FieldDefs() = 0;
    // Fills the next row and answers true, or answers false when no row is left
    virtual bool FetchRow(KRowBuilder& row) = 0;
};

// Change notifications for views (the table model). Row numbers are 0-based cache positions.
class KDataSetObserver {
public:
    virtual ~KDataSetObserver() = default;
    virtual void DataSetResetBegin(KDataSet&) {}   // opening, closing, fields changing
    virtual void DataSetResetEnd(KDataSet&) {}
    virtual void RowsInsertBegin(KDataSet&, int first, int last) {}
    virtual void RowsInsertEnd(KDataSet&) {}
    virtual void RowsRemoveBegin(KDataSet&, int first, int last) {}
    virtual void RowsRemoveEnd(KDataSet&) {}
    virtual void RowChanged(KDataSet&, int row) {}
    virtual void StateChanged(KDataSet&) {}
    virtual void DataSetDestroyed(KDataSet&) {}
};

class KDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(KDataSet&)>;

    KDataSet();
    virtual ~KDataSet();
    KDataSet(const KDataSet&) = delete;
    KDataSet& operator=(const KDataSet&) = delete;

    // Fields. Without a row source, define them with AddField before Open (an in-memory data set).
    KField* AddField(const KFieldDef& def);
    void ClearFields();
    int FieldCount() const { return int(m_fields.size()); }
    KField* Field(int index) const;  // raises for an index out of range
    // Exact name first, then regardless of case; nullptr when missing
    KField* FindField(const QString& name) const;
    KField* FieldByName(const QString& name) const;  // raises when missing
    QList<KFieldDef> FieldDefs() const;

    // The source is read by the next Open and released by Close
    void SetRowSource(std::unique_ptr<KRowSource> source);
    KRowSource* RowSource() const { return m_source.get(); }
    // Not owned; nullptr keeps changes in the cache only
    void SetResolver(KResolver* resolver) { m_resolver = resolver; }
    KResolver* Resolver() const { return m_resolver; }
    void SetUniDirectional(bool on);
    bool UniDirectional() const { return m_uniDirectional; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool ReadOnly() const { return m_readOnly; }
    bool CanModify() const { return Active() && !m_readOnly && !m_uniDirectional; }

    void Open(bool fetchAll = false);
    void Close();
    bool Active() const { return m_state != dsInactive; }
    TDataSetState State() const { return m_state; }

    // Navigation. A pending edit is posted first when fields were changed, otherwise cancelled.
    void First();
    void Last();  // fetches every row
    void Next();
    void Prior();
    int MoveBy(int distance);  // answers the rows actually moved
    void SetRecNo(int row);    // 0-based
    int RecNo() const { return m_cur; }  // 0-based, -1 without rows
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    // Rows fetched so far (with a row being inserted)
    int RecordCount() const { return m_uniDirectional ? m_uniCount : int(m_rows.size()); }
    bool AllFetched() const { return m_sourceDone; }
    int FetchMore(int count);  // answers the rows fetched
    void FetchAll();

    // Rows read from the row source ahead of the cache (see ReadAhead)
    struct KReadAhead {
        KRowArena Arena;
        std::vector<const uint8_t*> Rows;
        bool SourceDone = false;
    };
    // Reads up to `count` rows from the row source into `into` and touches nothing else of the
    // data set: neither the cache nor the observers. It may run on another thread while the data
    // set's own thread goes on reading the cache, as long as that thread neither closes the data
    // set nor calls into the row source meanwhile (the caller checks that the data set is active
    // and bi-directional first). A source error is raised; the rows read before it stay in `into`.
    void ReadAhead(KReadAhead& into, int count) const;
    // On the data set's own thread: appends the rows read ahead to the cache as a fetch does (the
    // observers hear of them) and answers how many came
    int TakeReadAhead(KReadAhead& from);

    // Editing
    void Edit();
    void Insert();  // before the current row
    void Append();  // after the last row (fetches every row first)
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }

    // Hooks; an exception thrown by a Before hook stops the operation
    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent BeforeDelete;
    TDataSetNotifyEvent BeforeScroll;
    TDataSetNotifyEvent AfterScroll;

    void AddObserver(KDataSetObserver* observer) { m_observers.Add(observer); }
    void RemoveObserver(KDataSetObserver* observer) { m_observers.Remove(observer); }

    // While a RowScope lives, the fields read row `row` of the cache instead of the current row;
    // no scroll happens and no hook runs (grids draw other rows this way).
    class RowScope {
    public:
        RowScope(const KDataSet& ds, int row);
        ~RowScope();
        RowScope(const RowScope&) = delete;
        RowScope& operator=(const RowScope&) = delete;
        bool Valid() const { return m_valid; }

    private:
        const KDataSet& m_ds;
        const uint8_t* m_savedRow;
        bool m_savedScoped;
        bool m_valid;
    };

    const KRowLayout& Layout() const { return m_layout; }

private:
    friend class KField;
    friend class RowScope;

    const uint8_t* ReadRow() const { return m_scoped ? m_scope : CurrentRow(); }
    const uint8_t* CurrentRow() const;
    const uint8_t* RowAt(int row) const;
    bool Editing() const { return m_state == dsEdit || m_state == dsInsert; }
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckCanModify() const;
    void RebuildFields(const QList<KFieldDef>& defs);
    bool FetchOne();
    int FetchBatch(int count);
    void SetState(TDataSetState state);
    void Fire(const TDataSetNotifyEvent& hook);
    void ScrollTo(int row, bool eof, bool bof);
    void FieldChanged(int index);
    void ApplyToResolver(int kind);
    template <class F> void Notify(F&& f) { m_observers.ForEach(f); }

    std::vector<std::unique_ptr<KField>> m_fields;
    KRowLayout m_layout;
    std::unique_ptr<KRowBuilder> m_builder;
    std::unique_ptr<KRowSource> m_source;
    KResolver* m_resolver = nullptr;
    KListenerList<KDataSetObserver> m_observers;

    KRowArena m_arena;
    std::vector<const uint8_t*> m_rows;  // cache in row order; nullptr marks the row being inserted
    std::vector<uint8_t> m_uniRow;       // the current row of a uni-directional data set
    int m_uniCount = 0;
    std::vector<uint8_t> m_edit;         // row buffer while editing or inserting
    std::vector<bool> m_changed;         // fields set since Edit or Insert
    mutable const uint8_t* m_scope = nullptr;  // row read while a RowScope lives
    mutable bool m_scoped = false;

    TDataSetState m_state = dsInactive;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_sourceDone = true;
    bool m_modified = false;
    bool m_uniDirectional = false;
    bool m_readOnly = false;
    bool m_fetching = false;
    int m_insertReturn = -1;  // row that was current before Insert
};
