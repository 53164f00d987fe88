/*
 * Serves the test data filler from a live database: it resolves names through the schema object
 * model, turns columns into fill fields and runs the SQL needed around a fill. One transaction is
 * shared by the metadata cursor, which runs the ALTER, delete and select texts, and by the INSERT
 * statement, so a commit made for one covers the work of the other. These three objects hang on
 * the current connection and are thrown away and rebuilt when Connect() or UseConnection() runs.
 * Names from the project are looked up first and delimited last, just before they enter an SQL
 * text.
 */
#include "uTFillStructureEngineZNR.h"

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

namespace {

// Text that is no number, or too big for an int, gives 0; a number that only exceeds 16 bits is
// clamped. So "40000" gives 32767, while "" and "3000000000" give 0.
int16_t Short(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? int16_t(std::clamp(v, -32768, 32767)) : int16_t(0);
}

// Same rule without the clamp: blanks around the number are allowed, and empty or unreadable text
// counts as 0.
int32_t Int(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Every object of a schema list in a plain list
IInterfaceList Plain(TKLR_InterfaceList* list) {
    // A null list gives an empty one, so the callers can loop over the result without a null test.
    IInterfaceList out(new TInterfaceList);
    if (list)
        for (int i = 0; i < list->Count(); ++i) out->Add(list->Get(i));
    return out;
}

}  // namespace

// The transaction has to exist before the cursor is attached to it. No statement is made here;
// GetSQLClassInstance() does that on first use.
TFillStructureEngineZNR::TFillStructureEngineZNR(TKLR_Connection* connection, IKLR_Database* database, IKLR_Schema* schema) {
    m_connection = KLR_CloneConnection(connection, false);
    m_database = database;
    m_schema = schema;
    m_transaction = KLR_GetTransaction(m_connection, true);
    m_meta = KLR_GetCursor(m_connection);
    m_meta->SetTransaction(m_transaction);
}

// Open work is committed first, while transaction and connection still exist. Exceptions are
// swallowed because one that leaves a destructor ends the program.
TFillStructureEngineZNR::~TFillStructureEngineZNR() {
    try {
        if (m_connection && m_connection->GetConnected() && m_transaction && m_transaction->GetInTransaction()) m_transaction->Commit();
    } catch (...) {
    }
    // The access objects were created on the connection, so they go before it is closed and
    // deleted.
    FreeAccessObjects();
    m_database = nullptr;
    m_schema = nullptr;
    if (!m_foreign && m_connection) {
        try {
            if (m_connection->GetConnected()) m_connection->Disconnect();
        } catch (...) {
        }
        delete m_connection;
    }
    m_connection = nullptr;
}

// Statement and cursor go before the transaction they were attached to. The pointers are set to
// null so that a second call deletes nothing twice and GetSQLClassInstance() sees that it has to
// build a new statement.
void TFillStructureEngineZNR::FreeAccessObjects() {
    delete m_statement;
    m_statement = nullptr;
    delete m_meta;
    m_meta = nullptr;
    delete m_transaction;
    m_transaction = nullptr;
}

// A statement obtained from GetSQLClassInstance() before this call is deleted by it and must be
// fetched again.
void TFillStructureEngineZNR::UseConnection(TKLR_Connection* connection) {
    FreeAccessObjects();
    // Reads the flag before it is set below: the engine's own clone is deleted, but a host
    // connection from an earlier call is left alone.
    if (!m_foreign) delete m_connection;
    m_connection = connection;
    m_foreign = true;
    m_transaction = KLR_GetTransaction(m_connection, true);
    m_meta = KLR_GetCursor(m_connection);
    m_meta->SetTransaction(m_transaction);
}

// Replaces transaction, cursor and statement even when the connection is already open, so
// statement pointers held from before become invalid.
void TFillStructureEngineZNR::Connect() {
    FreeAccessObjects();
    m_transaction = KLR_GetTransaction(m_connection, true);
    m_meta = KLR_GetCursor(m_connection);
    m_meta->SetTransaction(m_transaction);
    if (!m_connection->GetConnected()) m_connection->Connect();
    // With auto-commit off, work stays in the transaction until a commit is called for. The
    // setting is made on the transaction object, so each new one created here needs it again.
    m_transaction->SetAutoCommit(false);
}

// A host's connection stays open. The access objects are kept too; they go at the next Connect(),
// UseConnection() or destruction.
void TFillStructureEngineZNR::Disconnect() {
    if (!m_foreign && m_connection->GetConnected()) m_connection->Disconnect();
}

// Preparing the INSERT may have started the transaction already (the Firebird library does)
void TFillStructureEngineZNR::StartTransaction() {
    if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
}
void TFillStructureEngineZNR::CommitTransaction() { m_transaction->Commit(); }

TKLR_ConnectionType TFillStructureEngineZNR::ConnectionType() const { return m_connection->GetConnectionType(); }

// Decides three things: whether owners are left out of names, whether Gen_ID is used, and whether
// indices and triggers can be switched.
bool TFillStructureEngineZNR::IsInterBaseFamily() const {
    const TKLR_ConnectionType t = ConnectionType();
    return t == ctInterBase || t == ctFirebird;
}

bool TFillStructureEngineZNR::IsConnected() { return m_connection && m_connection->GetConnected(); }

// Creates the statement on first use and returns the same one afterwards. The engine keeps
// ownership, so callers must not delete it.
TKLR_Statement* TFillStructureEngineZNR::GetSQLClassInstance() {
    if (!m_statement) {
        m_statement = KLR_GetStatement(m_connection);
        m_statement->SetTransaction(m_transaction);
    }
    return m_statement;
}

QString TFillStructureEngineZNR::FormatIdentifier(const QString& name) {
    // With a database the rules come from its default schema, and the engine's own schema is asked
    // only when there is no database.
    IKLR_Schema* schema = m_database ? m_database->GetDefaultSchema() : GetSchema();
    if (!schema) throw Exception(QStringLiteral("No schema available."));
    return schema->GetObjectDelimitedName(name, false);
}

// Owner and object name are delimited one by one and then joined by a dot. Delimiting "dbo.Orders"
// in one go would treat the dot as part of a single identifier. An object that was not found, or
// has no owner, gives a single delimited name.
QString TFillStructureEngineZNR::DelimitedNameOf(IKLR_BaseInterface* object, const QString& fallback) {
    if (!object) return FormatIdentifier(fallback);
    // the owner of an InterBase or Firebird object is the user who made it, no part of its name
    const QString owner = IsInterBaseFamily() ? QString() : object->GetOwnerName();
    const QString name = FormatIdentifier(object->GetName());
    return owner.isEmpty() ? name : FormatIdentifier(owner) + QLatin1Char('.') + name;
}

QString TFillStructureEngineZNR::FormatTableName(TFillProject* project) {
    // A name that matches no relation is not an error here: the project's own text is delimited as
    // it stands, and the server judges it when the SQL runs.
    IKLR_Relation* r = FindRelation(project->TableName);
    return DelimitedNameOf(r, project->TableName);
}

// Returns an SQL expression to be placed in a statement, not a number. For a generator G it is
// Gen_ID(G,1) on InterBase and Firebird and G.NEXTVAL on Oracle, with G delimited as the schema
// demands; other servers get an empty string.
QString TFillStructureEngineZNR::GeneratorIncValue(const QString& name) {
    // the name is delimited here, once
    if (IsInterBaseFamily()) return QStringLiteral("Gen_ID(%1,1)").arg(FormatIdentifier(name));
    if (ConnectionType() == ctOracle) return QStringLiteral("%1.NEXTVAL").arg(FormatIdentifier(name));
    return QString();
}

// Lists qualified names, the form that the last step of FindTable() matches. Without a database
// only the tables of the engine's schema are listed.
void TFillStructureEngineZNR::GetTableNames(KStringList& strings) {
    strings.Clear();
    IInterfaceList tables = m_database ? m_database->GetAllObjects(otTable) : Plain(GetSchema()->GetTables());
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* o = Supports<IKLR_SchemaObject>(tables->Get(i))) strings.Add(o->GetQualifiedName());
}

void TFillStructureEngineZNR::GetGeneratorNames(KStringList& strings) {
    strings.Clear();
    // Same choice of source as for tables: the whole database when there is one, else the one
    // schema.
    IInterfaceList seqs = m_database ? m_database->GetAllObjects(otSequence) : Plain(GetSchema()->GetSequences());
    for (int i = 0; i < seqs->Count(); ++i)
        if (auto* o = Supports<IKLR_SchemaObject>(seqs->Get(i))) strings.Add(o->GetQualifiedName());
}

// Tries the search name, then the plain name, then the qualified name over the same list, so a
// short name takes precedence over a qualified one. The callers use the result without a null test
// and so rely on the failed assertion not returning.
IKLR_Table* TFillStructureEngineZNR::FindTable(const QString& tableName, const char* method) {
    IInterfaceList tables = m_database ? m_database->GetAllObjects(otTable) : Plain(GetSchema()->GetTables());
    IKLR_Table* t = Supports<IKLR_Table>(IList_BySearchName(tables.get(), tableName, false));
    if (!t) t = Supports<IKLR_Table>(IList_ByName(tables.get(), tableName, false));
    if (!t) {
        // a qualified name as GetTableNames lists it
        for (int i = 0; i < tables->Count() && !t; ++i) {
            auto* o = Supports<IKLR_SchemaObject>(tables->Get(i));
            // This comparison is exact, including case, so the name must be written just as the
            // object reports it.
            if (o && o->GetQualifiedName() == tableName) t = Supports<IKLR_Table>(tables->Get(i));
        }
    }
    if (!t)
        KLR_AssertFailed("Datafiller\\uTFillStructureEngineZNR", "table found",
                         QStringLiteral("Table \"%1\" not found in method \"TFillStructureEngineZNR.%2\"?").arg(tableName, QLatin1String(method)));
    return t;
}

// Same three steps as FindTable(), but over all relations and with null for no match, which
// DelimitedNameOf() turns into the fallback name.
IKLR_Relation* TFillStructureEngineZNR::FindRelation(const QString& name) {
    IInterfaceList rels = m_database ? m_database->GetAllObjects(otRelation) : Plain(GetSchema()->GetRelations());
    IKLR_Relation* r = Supports<IKLR_Relation>(IList_BySearchName(rels.get(), name, false));
    if (!r) r = Supports<IKLR_Relation>(IList_ByName(rels.get(), name, false));
    for (int i = 0; i < rels->Count() && !r; ++i) {
        auto* o = Supports<IKLR_SchemaObject>(rels->Get(i));
        if (o && o->GetQualifiedName() == name) r = Supports<IKLR_Relation>(rels->Get(i));
    }
    return r;
}

// Picks the filler by the low seven bits, so higher bits in the value make no difference. The
// record is completed before the filler is constructed from it: type name, and for some types the
// scale, must be set first.
std::unique_ptr<TCustomFillField> TFillStructureEngineZNR::CreateFillField(int datatype, KFillRecord& r) {
    const auto type = [&](const char* name) { r.DataTypeName = QLatin1String(name); };
    switch (TKLR_Datatype(datatype & 0x7F)) {
    case dtBit: case dtBoolean: type("Boolean/Bit"); return std::make_unique<TBoolBitFillField>(r);
    case dtGUID: type("GUID"); return std::make_unique<TGUIDFillField>(r);
    case dtDecimal: case dtNumeric:
        type(TKLR_Datatype(datatype & 0x7F) == dtDecimal ? "Decimal" : "Numeric");
        // Decimals are split by scale: scale 2 gets the float filler, scale 0 the integer filler.
        if (r.Scale > 0) return std::make_unique<TFloatFillField>(r);
        return std::make_unique<TIntegerFillField>(r);
    case dtInt8: case dtInt16: case dtYear: type("SmallInt"); return std::make_unique<TIntegerFillField>(r);
    case dtInt24: case dtInt32: type("Integer"); return std::make_unique<TIntegerFillField>(r);
    case dtInt64: type("Int64"); return std::make_unique<TIntegerFillField>(r);
    case dtWord8: case dtWord16: case dtWord32: type("Word"); return std::make_unique<TIntegerFillField>(r);
    case dtFloat32: case dtSmallMoney:
        // Replaces whatever scale the column reported with four decimals; the double and money
        // case below does the same.
        r.Scale = 4;
        type("Float");
        return std::make_unique<TFloatFillField>(r);
    case dtDouble: case dtMoney:
        r.Scale = 4;
        type("Double Precision");
        return std::make_unique<TFloatFillField>(r);
    case dtDate: type("Date"); return std::make_unique<TDateFillField>(r);
    case dtTime: type("Time"); return std::make_unique<TDateFillField>(r);
    case dtDateTime: case dtSmallDateTime: type("DateTime"); return std::make_unique<TDateFillField>(r);
    case dtChar: case dtNChar: type("Char"); return std::make_unique<TTextFillField>(r);
    case dtVarChar: case dtNVarChar: type("Varchar"); return std::make_unique<TTextFillField>(r);
    default:
        // A range test over the enum, so it depends on the order of the datatypes: a new one
        // placed between these two gets the blob filler unless it has a case of its own above.
        if ((datatype & 0x7F) >= dtTinyBLOB && (datatype & 0x7F) <= dtNText) {
            type("Blob");
            return std::make_unique<TBlobFillField>(r);
        }
        // An unknown type still gets a filler object, so the result is never null and the column
        // keeps its place in the field list.
        type("Unsupported");
        return std::make_unique<TUnsupportedFillField>(r);
    }
}

// Appends to the list in column order and does not clear it first, unlike the name lists below.
void TFillStructureEngineZNR::GetFields(TFillProject* project, std::vector<std::unique_ptr<TCustomFillField>>& list) {
    IKLR_Table* table = FindTable(project->TableName, "GetFields");
    TKLR_InterfaceList* columns = table->GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        // The server works out computed columns itself and accepts no inserted value for them, so
        // they get no field.
        if (!c || c->GetIsComputed()) continue;
        KFillRecord r;
        r.ColumnName = c->GetName();
        r.Nullable = !c->GetNotNULL();
        // Length, precision and scale arrive as text; an empty one becomes 0.
        r.Length = Int(c->GetLength());
        r.Precision = Short(c->GetPrecision());
        r.Scale = Short(c->GetScale());
        r.HasDefault = !c->GetDefault().isEmpty();
        r.Project = project;
        // Only a pointer to the schema's column object. DoAdditionalActions() reads it later, so
        // the schema must still be alive then.
        r.Column = c;
        list.push_back(CreateFillField(int(c->GetDatatype()), r));
    }
}

// Stores the names undelimited; StateChange() delimits them when it builds its ALTER statements.
void TFillStructureEngineZNR::GetIndices(TFillProject* project, KStringList& strings) {
    strings.Clear();
    IKLR_Table* table = FindTable(project->TableName, "GetIndices");
    TKLR_InterfaceList* l = table->GetIndices();
    for (int i = 0; l && i < l->Count(); ++i) strings.Add(l->Get(i)->GetName());
}

// Works like GetIndices(): plain names, and an empty list when the table has no trigger list.
void TFillStructureEngineZNR::GetTriggers(TFillProject* project, KStringList& strings) {
    strings.Clear();
    IKLR_Table* table = FindTable(project->TableName, "GetTriggers");
    TKLR_InterfaceList* l = table->GetTriggers();
    for (int i = 0; l && i < l->Count(); ++i) strings.Add(l->Get(i)->GetName());
}

// Handles each name in a transaction of its own, so one refused index or trigger does not undo the
// others. Errors go to the project's log instead of to the caller. On servers outside the
// InterBase family it does nothing, and the statistics stay as they were.
void TFillStructureEngineZNR::StateChange(bool active, TFillProject* project, bool indices) {
    if (!IsInterBaseFamily()) return;
    const KStringList& names = indices ? project->Indices : project->Triggers;
    int done = 0;
    for (const QString& name : names) {
        m_meta->GetSQL().SetText(QStringLiteral("ALTER %1 %2 %3")
                                     .arg(indices ? QStringLiteral("INDEX") : QStringLiteral("TRIGGER"), FormatIdentifier(name),
                                          active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
        try {
            // Needed for each name, because the commit below ended the transaction of the one
            // before.
            if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
            m_meta->Execute();
            ++done;
        } catch (const std::exception& e) {
            project->Statistics->ErrorLog.Add(indices ? QStringLiteral("Error while changing index state:")
                                                      : QStringLiteral("Error while changing trigger state:"));
            project->Statistics->ErrorLog.Add(KFillCleanMessage(KFillExceptionMessage(e)));
            project->Statistics->ErrorLog.Add(QString());
        }
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Commit();
        } catch (const std::exception& e) {
            // the change is made at the commit: a refusal there is the statement's failure
            if (done > 0) --done;
            project->Statistics->ErrorLog.Add(indices ? QStringLiteral("Error while changing index state:")
                                                      : QStringLiteral("Error while changing trigger state:"));
            project->Statistics->ErrorLog.Add(KFillCleanMessage(KFillExceptionMessage(e)));
            project->Statistics->ErrorLog.Add(QString());
            try {
                // Ends the transaction whose commit was refused, so that the next name can begin a
                // new one.
                if (m_transaction->GetInTransaction()) m_transaction->Rollback();
            } catch (...) {
            }
        }
    }
    // Only switching off is counted: with three triggers of which one fails to execute, the count
    // is 2. Switching them on again leaves that number alone.
    if (!active) (indices ? project->Statistics->IndicesDeactivated : project->Statistics->TriggersDeactivated) = done;
}

void TFillStructureEngineZNR::IndicesStateChange(bool active, TFillProject* project) { StateChange(active, project, true); }
void TFillStructureEngineZNR::TriggersStateChange(bool active, TFillProject* project) { StateChange(active, project, false); }

// The delete is committed at once, together with anything already pending in the shared
// transaction, so the rows stay gone even if the fill that follows fails.
void TFillStructureEngineZNR::EmptyTable(TFillProject* project) {
    try {
        if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
        m_meta->GetSQL().SetText(QStringLiteral("delete from %1").arg(FormatTableName(project)));
        m_meta->Execute();
        m_transaction->Commit();
    } catch (const std::exception& e) {
        // A failing rollback is swallowed so that the caller still gets the message of the error
        // that came first.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        throw Exception(QStringLiteral("Could not empty table \"%1\". Most probably there is a foreign key constraint referencing it.")
                            .arg(project->TableName) +
                        QStringLiteral("\r\nOriginal error message: %1").arg(KFillExceptionMessage(e)));
    }
}

// Adds to the strings without clearing them, and leaves them untouched when table or column is
// empty. The closing commit also covers pending work of the INSERT statement, which shares the
// transaction.
void TFillStructureEngineZNR::GetColumnData(const QString& table, const QString& column, KStringList& strings) {
    if (table.isEmpty() || column.isEmpty()) return;
    IKLR_Relation* r = FindRelation(table);
    const QString sqlName = DelimitedNameOf(r, table);
    QString sql;
    IKLR_PrimaryKeyConstraint* pk = nullptr;
    // Only a table can have a primary key; for any other relation, or a name not found, the values
    // come in the server's own order.
    if (auto* t = Supports<IKLR_Table>(r)) pk = t->GetPrimaryKey();
    QStringList keys;
    if (pk && pk->GetColumnNames())
        for (const QString& k : *pk->GetColumnNames()) keys << FormatIdentifier(k);
    // Ordering by the key makes the order repeatable. With key ID and column NAME of table T the
    // text is: select ID, NAME as LinkValue from T order by ID. A key of several columns fills
    // both places with the whole list.
    if (!keys.isEmpty())
        sql = QStringLiteral("select %1, %2 as LinkValue from %3 order by %1").arg(keys.join(QStringLiteral(", ")), FormatIdentifier(column), sqlName);
    else
        sql = QStringLiteral("select %1 as LinkValue from %2").arg(FormatIdentifier(column), sqlName);
    if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
    m_meta->GetSQL().SetText(sql);
    m_meta->Open();
    // The alias is not quoted, and some servers, Firebird and Oracle among them, return such names
    // in upper case, so both spellings are tried.
    const int field = m_meta->GetFieldIndex(QStringLiteral("LINKVALUE")) >= 0 ? m_meta->GetFieldIndex(QStringLiteral("LINKVALUE"))
                                                                             : m_meta->GetFieldIndex(QStringLiteral("LinkValue"));
    // If neither spelling is found, the last field is read, which is right because both queries
    // select LinkValue last.
    for (; !m_meta->GetEof(); m_meta->Next()) strings.Add(m_meta->GetFieldAsString(field < 0 ? m_meta->GetFieldCount() - 1 : field));
    m_meta->Close();
    m_transaction->Commit();
}

// The statement may not exist yet, hence the test. It is unprepared but kept, so the next insert
// uses the same object.
void TFillStructureEngineZNR::UnprepareInsert(TFillProject* project) {
    project->Unprepare();
    if (m_statement) m_statement->Unprepare();
}

// SQL Server refuses explicit values for an identity column unless IDENTITY_INSERT is on for the
// table, and allows it for only one table per session at a time. That is why it is switched off
// again after the fill.
void TFillStructureEngineZNR::DoAdditionalActions(TFillProject* project, TActionTime when) {
    if (ConnectionType() != ctMSSQL) return;
    try {
        bool identity = false;
        // A column counts only when it is auto-incremented and its field has a fill type other
        // than 0; otherwise the server goes on numbering the rows.
        for (const auto& f : project->FillFields())
            if (f->FillType != 0 && f->Column && f->Column->GetAutoInc()) identity = true;
        if (!identity) return;
        // The setting belongs to the session, so it must go through the same connection as the
        // INSERT.
        m_connection->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("SET IDENTITY_INSERT ") + FormatTableName(project) +
                                                               (when == atBefore ? QStringLiteral(" ON") : QStringLiteral(" OFF")));
    } catch (...) {
    }
}
