/*
 * Reads the compile status and the dependency lists of dictionary objects through one query object
 * per instance, and compiles PL/SQL text on the server to collect its messages. Both dependency
 * lists take the same path: a formatted query goes to ForEachRow on the object's cursor, and
 * ReadDependencies turns the rows into entries. CheckValidness uses that same cursor, so a row
 * callback must not start another read on the object while its rows are being walked. The syntax
 * checker shares none of this and makes a statement and a dataset of its own for each run.
 */
#include "uORCLDBObject.h"

#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uORCLMetadataStatements.h"
#include "uORCLSchema.h"
#include "uSQLText.h"

namespace klrorcl {

namespace {

// A null schema gives a null connection, which PerformSyntaxCheck turns into an exception of its
// own.
TKLR_Connection* ConnectionOf(IKLR_Schema* schema) { return schema ? schema->GetConnection() : nullptr; }

// Runs a statement whose failure changes nothing (the warning switches)
void ExecuteQuietly(TKLR_Statement& statement, const char* sql) {
    // The checker sends the switches and the compile through one statement, so the text of the
    // previous use has to go first.
    statement.GetSQL().Clear();
    statement.GetSQL().Add(QLatin1String(sql));
    // Swallowing the error here also keeps a failing switch-off from replacing the compile error
    // that PerformSyntaxCheck is about to rethrow.
    try {
        statement.Execute();
    } catch (const Exception&) {
    }
}

}  // namespace

// Compares the whole word, so "package body" becomes otStoredModuleBody and is not taken for
// "PACKAGE". A word outside the table, such as "JAVA CLASS", gives otUnknown, on which
// ReadDependencies drops the row.
TKLR_ObjectType OrclDependencyType(const QString& word) {
    static const std::pair<const char*, TKLR_ObjectType> kTypes[] = {
        {"FUNCTION", otStoredFunction}, {"PROCEDURE", otStoredProcedure}, {"PACKAGE", otStoredModuleHeader},
        {"PACKAGE BODY", otStoredModuleBody}, {"TRIGGER", otTrigger}, {"SEQUENCE", otSequence},
        {"SYNONYM", otAlias}, {"TABLE", otTable}, {"VIEW", otView}};
    const QString upper = word.toUpper();
    for (const auto& [w, t] : kTypes)
        if (upper == QLatin1String(w)) return t;
    return otUnknown;
}

TOrclDBObject::~TOrclDBObject() = default;

QString TOrclDBObject::GetCursorName() { return ClassName() + (IsCopy() ? QStringLiteral(" IsCopy") : QString()); }

TKLR_ObjectQuery& TOrclDBObject::Query() {
    // The connection is handed over as a callback that looks up the current schema when it is
    // called, whereas GetCursorName is evaluated once, here. A later change of IsCopy() therefore
    // does not rename a query already made.
    if (!m_query)
        m_query = std::make_unique<TKLR_ObjectQuery>([this] { return ConnectionOf(GetCurrentSchema()); }, GetCursorName());
    return *m_query;
}

TKLR_Cursor* TOrclDBObject::Getq() { return Query().Getq(); }
TKLR_Transaction* TOrclDBObject::GetTrans() { return Query().Gettrans(); }
void TOrclDBObject::CloseAndCommit() {
    // Without a query nothing was opened, and none is made just to be committed.
    if (m_query) m_query->CloseAndCommit();
}
void TOrclDBObject::CloseAndRollback() {
    if (m_query) m_query->CloseAndRollback();
}

void TOrclDBObject::CheckValidness() {
    TOrclSchemaObject::CheckValidness();
    const TKLR_ObjectType kind = GetObjectType();
    // Other kinds keep whatever validity the base check has set.
    if (kind != otView && kind != otTrigger && kind != otStoredProcedure && kind != otStoredFunction) return;
    IKLR_Schema* schema = GetSchema();
    const QString name = SQLQuotedString(GetName());
    // StatusOwn takes the name alone; StatusAll takes the owner first, then the name. Both values
    // go into one arg() call, which fills the places in a single pass, so a "%2" inside an owner's
    // name is not replaced in turn.
    const QString sql = IsMySchema(schema) ? QLatin1String(OrclSQL::StatusOwn).arg(name)
                                           : QLatin1String(OrclSQL::StatusAll).arg(SQLQuotedString(schema ? schema->GetName() : QString()), name);
    TKLR_Cursor* q = Getq();
    q->GetSQL().Clear();
    q->GetSQL().Add(sql);
    q->Open();
    // Open stands before the try, so Close runs only for a cursor that did open.
    try {
        if (q->GetEof()) throw Exception(QStringLiteral("Object \"%1\" not found?").arg(GetName()));
        SetValid(q->GetFieldAsStringByName(QStringLiteral("status")) == QLatin1String("VALID"));
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
}

TKLR_InterfaceList* TOrclDBObject::GetDependencies() {
    try {
        return TDependableT::GetDependencies();
    } catch (...) {
        // Rows read before the failure may already be in the list; if it stayed, the next request
        // would take the partial list for the full one.
        ClearDependencies();
        throw;
    }
}

TKLR_InterfaceList* TOrclDBObject::GetDependsOn() {
    try {
        return TDependableT::GetDependsOn();
    } catch (...) {
        ClearDependsOn();
        throw;
    }
}

bool TOrclDBObject::GetCanHaveDependencies() {
    // Triggers are missing here but present in GetCanHaveDependsOn: they use other objects without
    // being used. Sequences and external functions are the reverse.
    static constexpr TKLR_ObjectTypes kinds{otTable, otView, otStoredProcedure, otStoredFunction, otSequence,
                                            otExternalFunction, otStoredModule};
    return kinds.Contains(GetObjectType());
}

bool TOrclDBObject::GetCanHaveDependsOn() {
    static constexpr TKLR_ObjectTypes kinds{otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otStoredModule};
    return kinds.Contains(GetObjectType());
}

void TOrclDBObject::ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row) {
    TKLR_Cursor* q = Getq();
    // committed also after a failure: the read changed nothing
    KLR_ReadCommitted([&] { KLR_ForEachRow(q, {sql}, row); }, [this] { CloseAndCommit(); }, [this] { CloseAndCommit(); });
}

void TOrclDBObject::ReadDependencies(TKLR_InterfaceList* list, const QString& sql, const char* nameColumn, const char* typeColumn) {
    ForEachRow(sql, [&](TKLR_Cursor* row) {
        const QString name = row->GetFieldAsStringByName(QLatin1String(nameColumn));
        // Names alone are compared, and the return skips just this row. The rows PKG/PACKAGE and
        // PKG/PACKAGE BODY thus give one entry, of kind otStoredModuleHeader if the PACKAGE row
        // comes first.
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetName() == name) return;
        const TKLR_ObjectType kind = OrclDependencyType(row->GetFieldAsStringByName(QLatin1String(typeColumn)));
        // A skipped row leaves no trace of its name, so a later row of the same name with a known
        // type still gets its entry.
        if (kind == otUnknown) return;
        auto* entry = new TOrclDependency(this, kind);
        entry->SetName(name);
        list->Add(entry);
    });
}

void TOrclDBObject::FillDependencies(TKLR_InterfaceList* list) {
    const QString schema = SQLQuotedString(GetSchema() ? GetSchema()->GetName() : QString());
    ReadDependencies(list, QLatin1String(OrclSQL::Dependencies).arg(schema, SQLQuotedString(GetName())), "name", "type");
}

void TOrclDBObject::FillDependsOn(TKLR_InterfaceList* list) {
    const QString schema = SQLQuotedString(GetSchema() ? GetSchema()->GetName() : QString());
    // Each row names both ends of a dependency; here the referenced end is wanted, hence the other
    // pair of columns.
    ReadDependencies(list, QLatin1String(OrclSQL::DependsOn).arg(schema, SQLQuotedString(GetName())), "referenced_name",
                     "referenced_type");
}

void TOrclSyntaxChecker::PerformSyntaxCheck() {
    // Cleared before the connection is tested, so a check that cannot run does not leave the
    // messages of an earlier one.
    ClearMessages();
    TKLR_Connection* connection = ConnectionOf(GetSchema());
    if (!connection) throw Exception(QStringLiteral("The syntax check has no connection to the server."));
    std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(connection, QStringLiteral("TOrclSyntaxChecker")));
    std::unique_ptr<TKLR_Dataset> dataset(KLR_GetDataset(connection, QStringLiteral("TOrclSyntaxChecker")));
    // ":NEW" and ":OLD" of a trigger are no parameters
    statement->SetParamCheck(false);
    const auto finish = [&] { ExecuteQuietly(*statement, WarningsOff); };
    try {
        ExecuteQuietly(*statement, WarningsOn);
        // Fetched inside the try, since a source builder that throws must still have the warnings
        // switched off. A blank source compiles nothing and ends without messages.
        const QString source = GetSourceCode();
        if (!source.trimmed().isEmpty()) {
            statement->GetSQL().Clear();
            statement->GetSQL().Add(source);
            // Oracle stores a unit with PL/SQL errors rather than refusing the statement, so a
            // normal return does not mean a clean compile; the errors come from ALL_ERRORS below.
            statement->Execute();
            dataset->GetSQL().Clear();
            dataset->GetSQL().Add(QStringLiteral("select * from all_errors "));
            // The dictionary is compared exactly, case included, so GetOwner, GetName and GetType
            // must give the words as Oracle stores them.
            dataset->GetSQL().Add(QStringLiteral("where owner = ") + SQLQuotedString(GetOwner()));
            dataset->GetSQL().Add(QStringLiteral(" and name = ") + SQLQuotedString(GetName()));
            dataset->GetSQL().Add(QStringLiteral(" and type = ") + SQLQuotedString(GetType()));
            dataset->GetSQL().Add(QStringLiteral(" order by line"));
            dataset->Open();
            // Where the view has no ATTRIBUTE column, every message counts as an error.
            const bool attribute = dataset->FieldExists(QStringLiteral("ATTRIBUTE"));
            for (; !dataset->GetEof(); dataset->Next()) {
                QString text = dataset->GetFieldAsStringByName(QStringLiteral("TEXT"));
                text.remove(QLatin1Char('\n'));
                text.remove(QLatin1Char('\r'));
                const bool warning =
                    attribute && dataset->GetFieldAsStringByName(QStringLiteral("ATTRIBUTE")) == QLatin1String("WARNING");
                AddMessage(text, TSourceInfo{dataset->GetFieldAsIntegerByName(QStringLiteral("LINE")) - 1,
                                             dataset->GetFieldAsIntegerByName(QStringLiteral("POSITION")), 0,
                                             warning ? mlWarning : mlError});
            }
            dataset->Close();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace klrorcl
