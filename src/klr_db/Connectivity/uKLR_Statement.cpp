/*
 * Supplies the base behaviour of statements, cursors and datasets that the connectivity libraries
 * derive from. Operations a library has to provide raise through KLR_ABSTRACT, while Execute,
 * Open, Close and the scroll methods only report an event. Those events pass through
 * DoStatementEvent to one listener list per object. Name lookups and the row-by-row batch are
 * built on virtual by-index calls, so they work as soon as a library overrides those. Destructors
 * at every level run FireDestroy, which acts once per object.
 */
#include "uKLR_Statement.h"

#include "uKLR_BatchInsert.h"

#include <QtCore/QtDebug>

#include "uKLR_DataSet.h"
#include "uKLR_Exceptions.h"

// ---------------------------------------------------------------------------------------------
// TKLR_Statement

TKLR_Statement::TKLR_Statement() = default;

TKLR_Statement::~TKLR_Statement() { FireDestroy(); }

// Tells listeners first and detaches second, so setDestroy arrives while the connection link is
// still in place.
void TKLR_Statement::FireDestroy() {
    // Destroying a dataset gets here from ~TKLR_Dataset, ~TKLR_Cursor and ~TKLR_Statement in turn;
    // the first call does the work and the later ones return.
    if (m_destroyFired) return;
    // Set before the event goes out, so a call made again from within a listener returns at once.
    m_destroyFired = true;
    // This runs from a destructor: a listener's exception must not end the program
    try {
        // False for plain statements; the TKLR_Cursor constructor turns it on, and datasets
        // inherit that.
        if (m_firesDestroyEvent) DoStatementEvent(setDestroy);
    } catch (const std::exception& e) {
        qWarning().noquote() << "A listener failed on setDestroy:" << e.what();
    }
    // The pointer is kept in c because the next line clears the link that BoundConnection reads.
    if (TKLR_Connection* c = BoundConnection()) {
        LinkConnection(nullptr);
        try {
            c->RemoveStatement(this);
        } catch (const std::exception& e) {
            qWarning().noquote() << "A listener failed on cetRemoveStatement:" << e.what();
        }
    }
    UnlinkAll();
}

void TKLR_Statement::DoAfterPrepare() {
    // An empty std::function throws when called, hence the test.
    if (OnAfterPrepare) OnAfterPrepare(this);
}

TKLR_Transaction* TKLR_Statement::GetTransaction() { return BoundTransaction(); }
void TKLR_Statement::SetTransaction(TKLR_Transaction* transaction) { LinkTransaction(transaction); }
TKLR_Connection* TKLR_Statement::GetConnection() { return BoundConnection(); }

// Null is ignored, so this cannot be used to detach a statement. Binding to the same connection
// again skips the removal and only repeats AddStatement.
void TKLR_Statement::SetConnection(TKLR_Connection* connection) {
    if (!connection) return;
    // Linking comes first because its return value is the one source of the connection being left.
    TKLR_Connection* previous = LinkConnection(connection);
    // A statement listed in a connection it no longer uses would be a freed pointer there later
    if (previous && previous != connection) previous->RemoveStatement(this);
    connection->AddStatement(this);
}

// From here to SetParamDataType the defaults have no neutral answer to give, so a call the library
// did not override raises with the class and method name instead of returning an invented value.
KStringList& TKLR_Statement::GetSQL() { KLR_ABSTRACT(TKLR_Statement, GetSQL); }
void TKLR_Statement::SetSQL(const KStringList&) { KLR_ABSTRACT(TKLR_Statement, SetSQL); }
KStringList& TKLR_Statement::GetMessages() { KLR_ABSTRACT(TKLR_Statement, GetMessages); }
bool TKLR_Statement::GetPrepared() { KLR_ABSTRACT(TKLR_Statement, GetPrepared); }
TKLR_StatementType TKLR_Statement::GetStatementType() { KLR_ABSTRACT(TKLR_Statement, GetStatementType); }
QString TKLR_Statement::GetParamAsStringByName(const QString&) { KLR_ABSTRACT(TKLR_Statement, GetParamAsStringByName); }
void TKLR_Statement::SetParamAsStringByName(const QString&, const QString&) { KLR_ABSTRACT(TKLR_Statement, SetParamAsStringByName); }
QVariant TKLR_Statement::GetParamAsVariantByName(const QString&) { KLR_ABSTRACT(TKLR_Statement, GetParamAsVariantByName); }
void TKLR_Statement::SetParamAsVariantByName(const QString&, const QVariant&) { KLR_ABSTRACT(TKLR_Statement, SetParamAsVariantByName); }
QString TKLR_Statement::GetParamAsString(int) { KLR_ABSTRACT(TKLR_Statement, GetParamAsString); }
void TKLR_Statement::SetParamAsString(int, const QString&) { KLR_ABSTRACT(TKLR_Statement, SetParamAsString); }
int32_t TKLR_Statement::GetParamAsInteger(int) { KLR_ABSTRACT(TKLR_Statement, GetParamAsInteger); }
void TKLR_Statement::SetParamAsInteger(int, int32_t) { KLR_ABSTRACT(TKLR_Statement, SetParamAsInteger); }
double TKLR_Statement::GetParamAsFloat(int) { KLR_ABSTRACT(TKLR_Statement, GetParamAsFloat); }
void TKLR_Statement::SetParamAsFloat(int, double) { KLR_ABSTRACT(TKLR_Statement, SetParamAsFloat); }
QVariant TKLR_Statement::GetParamAsVariant(int) { KLR_ABSTRACT(TKLR_Statement, GetParamAsVariant); }
void TKLR_Statement::SetParamAsVariant(int, const QVariant&) { KLR_ABSTRACT(TKLR_Statement, SetParamAsVariant); }
QDateTime TKLR_Statement::GetParamAsDateTime(int) { KLR_ABSTRACT(TKLR_Statement, GetParamAsDateTime); }
void TKLR_Statement::SetParamAsDateTime(int, const QDateTime&) { KLR_ABSTRACT(TKLR_Statement, SetParamAsDateTime); }
bool TKLR_Statement::GetParamCheck() { KLR_ABSTRACT(TKLR_Statement, GetParamCheck); }
void TKLR_Statement::SetParamCheck(bool) { KLR_ABSTRACT(TKLR_Statement, SetParamCheck); }
int TKLR_Statement::GetParamCount() { KLR_ABSTRACT(TKLR_Statement, GetParamCount); }
TFieldType TKLR_Statement::GetParamDataType(int) { KLR_ABSTRACT(TKLR_Statement, GetParamDataType); }
void TKLR_Statement::SetParamDataType(int, TFieldType) { KLR_ABSTRACT(TKLR_Statement, SetParamDataType); }

// Text is dropped without notice when the option is off or no connection is bound. It reaches the
// connection's listeners, not those of this statement.
void TKLR_Statement::DoServerOutput(const QString& text) {
    if (!GetServerOutputToConnection()) return;
    if (TKLR_Connection* c = BoundConnection()) c->DoConnectionEvent(cetServerOutput, text, nullptr);
}

// Sends one event per line: prefix "> " with the lines "a" and "b" gives "> a", then "> b". The
// option is tested again for each line, inside DoServerOutput.
void TKLR_Statement::DoServerOutputMulti(const QString& prefix, const QString& text) {
    KStringList lines;
    lines.SetText(text);
    for (const QString& line : lines) DoServerOutput(prefix + line);
}

void TKLR_Statement::Execute() { DoStatementEvent(setExecute); }

// With first 10 and count 3 this runs rows 10, 11 and 12; a count of 0 runs nothing. An exception
// ends the loop at the failing row, after the earlier rows were already executed.
void TKLR_Statement::ExecuteBatch(const TKLR_RowBlock& rows, int first, int count) {
    for (int r = first; r < first + count; ++r) {
        // The column number doubles as the parameter index, so the block's columns must stand in
        // parameter order.
        const QVariant* values = rows.Row(r);
        for (int c = 0; c < rows.Columns(); ++c) {
            // A QVariant can be valid and still null, and both forms of missing value go to
            // SetParamNull. Setting every column on each row keeps a value of the previous row
            // from being sent again.
            if (values[c].isValid() && !values[c].isNull()) SetParamAsVariant(c, values[c]);
            else SetParamNull(c);
        }
        // Virtual, so the library's own Execute runs here, not just the event above.
        Execute();
    }
}
void TKLR_Statement::Prepare() { KLR_ABSTRACT(TKLR_Statement, Prepare); }
void TKLR_Statement::Unprepare() { KLR_ABSTRACT(TKLR_Statement, Unprepare); }
void TKLR_Statement::SetParamBlobData(const QString&, const QByteArray&) { KLR_ABSTRACT(TKLR_Statement, SetParamBlobData); }
void TKLR_Statement::LoadParamFromStream(const QString&, QIODevice*) { KLR_ABSTRACT(TKLR_Statement, LoadParamFromStream); }
// The default ExecuteBatch relies on this and on SetParamAsVariant; a library that keeps that
// default must override both.
void TKLR_Statement::SetParamNull(int) { KLR_ABSTRACT(TKLR_Statement, SetParamNull); }
QString TKLR_Statement::GetParamName(int) { KLR_ABSTRACT(TKLR_Statement, GetParamName); }
QString TKLR_Statement::GetPlan() { KLR_ABSTRACT(TKLR_Statement, GetPlan); }
int32_t TKLR_Statement::GetRowsAffected() { KLR_ABSTRACT(TKLR_Statement, GetRowsAffected); }

// Null is refused here because DoStatementEvent calls through each listener without testing it.
void TKLR_Statement::RegisterListener(IKLR_StatementListener* listener) {
    if (listener) m_listeners.Add(listener);
}

void TKLR_Statement::UnregisterListener(IKLR_StatementListener* listener) { m_listeners.Remove(listener); }

// All listeners receive the same event object as a bare pointer, and the local IPtr holds it until
// the loop ends.
void TKLR_Statement::DoStatementEvent(TKLR_StatementEventType type) {
    IPtr<IKLR_StatementEvent> event(new TKLR_StatementEvent(this, type));
    m_listeners.ForEach([&](IKLR_StatementListener* l) { l->KLR_StatementEvent(event.get()); });
}

// ---------------------------------------------------------------------------------------------
// TKLR_Cursor

TKLR_Cursor::TKLR_Cursor() { m_firesDestroyEvent = true; }

// Fired here and not left to ~TKLR_Statement, where virtual calls made by a listener would no
// longer reach the cursor's methods.
TKLR_Cursor::~TKLR_Cursor() { FireDestroy(); }

// Collects all field names anew on each call, so a loop over many rows does better to look the
// index up once and use the by-index getters.
int TKLR_Cursor::GetFieldIndex(const QString& name) {
    const int n = GetFieldCount();
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) names.append(GetFieldName(i));
    return FieldIndexOf(names, name);
}

// For the names "id", "ID", asking for "ID" gives 1 by the exact match, while "Id" gives 0, the
// first match in upper case. A missing name raises and never yields -1.
int TKLR_Cursor::FieldIndexOf(const QStringList& names, const QString& name) {
    const int i = names.indexOf(name);
    if (i >= 0) return i;
    const QString upper = name.toUpper();
    for (int k = 0; k < names.size(); ++k)
        if (names.at(k).toUpper() == upper) return k;
    throw Exception(QStringLiteral("Fieldname \"%1\" not found.").arg(name));
}

// Unlike GetFieldIndex, an unknown name or one in different case answers false and does not raise.
bool TKLR_Cursor::FieldIsFixedLength(const QString& name) {
    bool result = false;
    const int n = GetFieldCount();
    for (int i = 0; i < n; ++i)
        if (GetFieldName(i) == name) {
            const TFieldType t = GetFieldType(i);
            // Assigned without leaving the loop: if "CODE" is ftFixedChar at 0 and ftBlob at 1,
            // the answer is false.
            result = t == ftBytes || t == ftFixedChar;
        }
    return result;
}

// NULL is tested first, so an empty BLOB field shows NULL_TEXT and not "(BLOB)". In other cases
// text stays as passed in, so the caller must have filled it.
void TKLR_Cursor::OnGetText(bool isNull, TFieldType type, QString& text) {
    if (isNull)
        text = NULL_TEXT;
    else if (type == ftBlob)
        text = QStringLiteral("(BLOB)");
}

void TKLR_Cursor::OnGetText(KField& field, QString& text, bool) {
    OnGetText(field.IsNull(), field.DataType(), text);
}

void TKLR_Cursor::AttachOnGetText(KDataSet& dataSet) {
    // The lambda captures nothing, so the hook does not depend on any cursor staying alive. It
    // replaces a hook set earlier, and fields created after this call do not get it.
    for (int i = 0; i < dataSet.FieldCount(); ++i) dataSet.Field(i)->OnGetText = [](KField& f, QString& text, bool display) { OnGetText(f, text, display); };
}

int TKLR_Cursor::GetFieldCount() { KLR_ABSTRACT(TKLR_Cursor, GetFieldCount); }
QString TKLR_Cursor::GetFieldName(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldName); }
TFieldType TKLR_Cursor::GetFieldType(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldType); }
int TKLR_Cursor::GetFieldSize(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldSize); }
int TKLR_Cursor::GetFieldPrecision(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldPrecision); }
int TKLR_Cursor::GetFieldDisplayWidth(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldDisplayWidth); }
// fetchAll has no effect here; fetching is up to the override.
void TKLR_Cursor::Open(bool) { DoStatementEvent(setOpen); }
void TKLR_Cursor::Close() { DoStatementEvent(setClose); }
void TKLR_Cursor::Next() { KLR_ABSTRACT(TKLR_Cursor, Next); }
TDataSetState TKLR_Cursor::GetState() { KLR_ABSTRACT(TKLR_Cursor, GetState); }
bool TKLR_Cursor::GetActive() { KLR_ABSTRACT(TKLR_Cursor, GetActive); }
bool TKLR_Cursor::GetEof() { KLR_ABSTRACT(TKLR_Cursor, GetEof); }
bool TKLR_Cursor::FieldExists(const QString&) { KLR_ABSTRACT(TKLR_Cursor, FieldExists); }
bool TKLR_Cursor::FieldIsBlob(const QString&) { KLR_ABSTRACT(TKLR_Cursor, FieldIsBlob); }
// By name: the field GetFieldIndex finds, through the by-index operation
bool TKLR_Cursor::FieldIsNullByName(const QString& name) { return FieldIsNull(GetFieldIndex(name)); }
// In these by-name getters an unknown name raises in GetFieldIndex, before any value is read.
QString TKLR_Cursor::GetFieldAsStringByName(const QString& name) { return GetFieldAsString(GetFieldIndex(name)); }
QString TKLR_Cursor::GetFieldAsWideStringByName(const QString& name) { return GetFieldAsWideString(GetFieldIndex(name)); }
int32_t TKLR_Cursor::GetFieldAsIntegerByName(const QString& name) { return GetFieldAsInteger(GetFieldIndex(name)); }
double TKLR_Cursor::GetFieldAsFloatByName(const QString& name) { return GetFieldAsFloat(GetFieldIndex(name)); }
bool TKLR_Cursor::GetFieldAsBooleanByName(const QString& name) { return GetFieldAsBoolean(GetFieldIndex(name)); }
QVariant TKLR_Cursor::GetFieldAsVariantByName(const QString& name) { return GetFieldAsVariant(GetFieldIndex(name)); }
QDateTime TKLR_Cursor::GetFieldAsDateTimeByName(const QString& name) { return GetFieldAsDateTime(GetFieldIndex(name)); }
int64_t TKLR_Cursor::GetFieldAsInt64ByName(const QString& name) { return GetFieldAsInt64(GetFieldIndex(name)); }
bool TKLR_Cursor::FieldIsNull(int) { KLR_ABSTRACT(TKLR_Cursor, FieldIsNull); }
QString TKLR_Cursor::GetFieldAsString(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsString); }
QString TKLR_Cursor::GetFieldAsWideString(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsWideString); }
int32_t TKLR_Cursor::GetFieldAsInteger(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsInteger); }
int64_t TKLR_Cursor::GetFieldAsInt64(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsInt64); }
double TKLR_Cursor::GetFieldAsFloat(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsFloat); }
bool TKLR_Cursor::GetFieldAsBoolean(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsBoolean); }
QVariant TKLR_Cursor::GetFieldAsVariant(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsVariant); }
QDateTime TKLR_Cursor::GetFieldAsDateTime(int) { KLR_ABSTRACT(TKLR_Cursor, GetFieldAsDateTime); }
// Answers 0 instead of raising, so libraries whose times stop at milliseconds need no override.
// For a second's fraction of .123456 an override would give 456.
int TKLR_Cursor::GetFieldSubMilliseconds(int) { return 0; }
void TKLR_Cursor::LoadFieldFromStream(const QString&, QIODevice*) { KLR_ABSTRACT(TKLR_Cursor, LoadFieldFromStream); }
void TKLR_Cursor::LoadFieldFromFile(const QString&, const QString&) { KLR_ABSTRACT(TKLR_Cursor, LoadFieldFromFile); }

// ---------------------------------------------------------------------------------------------
// TKLR_Dataset

TKLR_Dataset::TKLR_Dataset() = default;
TKLR_Dataset::~TKLR_Dataset() { FireDestroy(); }

// The data set argument is not passed on: listeners get an event that names this statement.
void TKLR_Dataset::BeforeScroll(KDataSet*) { DoStatementEvent(setBeforeScroll); }
void TKLR_Dataset::AfterScroll(KDataSet*) { DoStatementEvent(setAfterScroll); }

// Both hooks hold a bare this, so the data set must not scroll after this object is gone. Hooks
// set earlier are replaced.
void TKLR_Dataset::AttachScrollEvents(KDataSet& dataSet) {
    dataSet.BeforeScroll = [this](KDataSet& d) { BeforeScroll(&d); };
    dataSet.AfterScroll = [this](KDataSet& d) { AfterScroll(&d); };
}
KDataSet* TKLR_Dataset::GetDataSet() { KLR_ABSTRACT(TKLR_Dataset, GetDataSet); }
bool TKLR_Dataset::GetRequestLive() { KLR_ABSTRACT(TKLR_Dataset, GetRequestLive); }
void TKLR_Dataset::SetRequestLive(bool) { KLR_ABSTRACT(TKLR_Dataset, SetRequestLive); }
void TKLR_Dataset::First() { KLR_ABSTRACT(TKLR_Dataset, First); }
void TKLR_Dataset::Last() { KLR_ABSTRACT(TKLR_Dataset, Last); }
void TKLR_Dataset::Prior() { KLR_ABSTRACT(TKLR_Dataset, Prior); }
void TKLR_Dataset::Insert() { KLR_ABSTRACT(TKLR_Dataset, Insert); }
void TKLR_Dataset::Cancel() { KLR_ABSTRACT(TKLR_Dataset, Cancel); }
void TKLR_Dataset::Delete() { KLR_ABSTRACT(TKLR_Dataset, Delete); }
void TKLR_Dataset::SaveFieldToStream(const QString&, QIODevice*) { KLR_ABSTRACT(TKLR_Dataset, SaveFieldToStream); }

// The value is stored before the event, so a listener that reads it back sees the new one. The
// event also fires when nothing changed.
void TKLR_Dataset::SetBLOBEditingEnabled(bool value) {
    m_blobEditingEnabled = value;
    DoStatementEvent(setBLOBEditable);
}

// Uses the same event type as SetBLOBEditingEnabled, so a listener has to read both values to
// learn which one changed.
void TKLR_Dataset::SetBLOBEditingName(const QString& value) {
    m_blobEditingName = value;
    DoStatementEvent(setBLOBEditable);
}
