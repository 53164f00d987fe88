/*
 * Keeps one MySQL trigger as editable state and turns it into SQL, save messages, search hits and
 * an XML file. GetCreateSQL builds the statement from the current state, and ExtractDDL wraps it
 * as a create or as a drop followed by a create. Loaded keeps the statement as it stood then, so
 * it has to run once the state is filled and before edits begin. Setters for features MySQL
 * triggers lack accept just the fixed value and store nothing.
 */
#include "uMySQLTrigger.h"

#include "tvXMLParser.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MessageList.h"
#include "uSourceFile.h"

// The header declares this instantiation extern, so the template's code has to be emitted here for
// other units to link.
template class klrmodel::TTriggerT<TMySQLDBObject, TMySQLModule>;

namespace {
const QString kTriggerCRLF = QStringLiteral("\r\n");
// Written by SaveToXMLFile and handed to the reader by LoadFromXMLFile, so both must go on using
// the same number.
constexpr int kTriggerFileSchemaType = 6;
}  // namespace

TMySQLTrigger::TMySQLTrigger() {
    m_s.Timing = TKLR_TriggerFireTiming{tftAfter};
    m_s.RefOldAs = QStringLiteral("OLD");
    m_s.RefNewAs = QStringLiteral("NEW");
    // The defaults also become the saved state, so a new trigger does not differ from it before
    // its first edit.
    m_saved = m_s;
}
TMySQLTrigger::~TMySQLTrigger() = default;

QString TMySQLTrigger::GetExtendedText() {
    // Any timing without tftBefore reads as After here, even an empty one, whereas GetCreateSQL
    // throws for that.
    QString text = m_s.Timing.Contains(tftBefore) ? QStringLiteral("Before ") : QStringLiteral("After ");
    QStringList operations;
    if (m_s.Operations.Contains(tfoInsert)) operations << QStringLiteral("Insert");
    if (m_s.Operations.Contains(tfoDelete)) operations << QStringLiteral("Delete");
    if (m_s.Operations.Contains(tfoUpdate)) operations << QStringLiteral("Update");
    return text + operations.join(QLatin1Char('/'));
}

void TMySQLTrigger::SetSource(const QString& value) {
    if (value == m_s.Source) return;
    KStringList lines;
    // Trimming comes before the split, so blank lines at either end are lost. A body
    // "BEGIN\nEND\n\n" is kept as two lines, each ended by CR LF; GetCreateSQL trims that last
    // line end off again.
    lines.SetText(value.trimmed());
    m_s.Source = lines.Text();
    Changed();
}

void TMySQLTrigger::SetWhenCondition(const QString& value) {
    if (!value.trimmed().isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("When Condition"), GetName());
}

void TMySQLTrigger::SetRefOldAs(const QString& value) {
    // The check ignores case and an empty value passes, but neither is stored: after "old" the
    // state still holds "OLD".
    if (!value.isEmpty() && value.toUpper() != QLatin1String("OLD")) throw EAttributeCannotBeModified(QStringLiteral("Old Ref"), GetName());
}

void TMySQLTrigger::SetRefNewAs(const QString& value) {
    if (!value.isEmpty() && value.toUpper() != QLatin1String("NEW")) throw EAttributeCannotBeModified(QStringLiteral("New Ref"), GetName());
}

void TMySQLTrigger::SetForUpdateOfColumns(const KStringList& columns) {
    if (columns.Count() > 0) throw EAttributeCannotBeModified(QStringLiteral("For Update Of Columns"), GetName());
}

void TMySQLTrigger::SetFireType(TKLR_TriggerFireType value) {
    if (value != tftRow) throw EAttributeCannotBeModified(QStringLiteral("Fire Type"), GetName());
}

QString TMySQLTrigger::GetCreateSQL() {
    QString when;
    // Before wins if both timings are set. An empty timing throws, which Loaded catches.
    if (m_s.Timing.Contains(tftBefore)) when = QStringLiteral("BEFORE ");
    else if (m_s.Timing.Contains(tftAfter)) when = QStringLiteral("AFTER ");
    else throw Exception(QStringLiteral("Unknown timing"));
    // One event is written, the first found in the order insert, delete, update. With no operation
    // the word is missing, a state SaveMessages reports as an error.
    if (m_s.Operations.Contains(tfoInsert)) when += QStringLiteral("INSERT");
    else if (m_s.Operations.Contains(tfoDelete)) when += QStringLiteral("DELETE");
    else if (m_s.Operations.Contains(tfoUpdate)) when += QStringLiteral("UPDATE");
    // The table is qualified with the trigger's own schema, as the state holds just the relation's
    // name.
    const QString relation = TMySQLModule::Delimited(GetSchema(), m_s.RelationName);
    // The text before the body takes exactly three lines; Search passes 3 as its line offset, so a
    // change to this layout must change that number too.
    return QStringLiteral("CREATE TRIGGER ") + GetDelimitedName() + kTriggerCRLF + QStringLiteral("  ") + when + kTriggerCRLF +
           QStringLiteral("  ON ") + relation + QStringLiteral(" FOR EACH ROW") + kTriggerCRLF + m_s.Source.trimmed();
}

void TMySQLTrigger::Loaded() {
    Model::Loaded();
    // A trigger without a timing has no statement to put back
    try {
        m_loadedCreateSQL = GetCreateSQL();
    } catch (const Exception&) {
        m_loadedCreateSQL.clear();
    }
}

TDDLList* TMySQLTrigger::ExtractDDL(TMetadataExtractOptions options) {
    Model::ExtractDDL(options);
    // In a script each trigger statement is followed by a line holding only "/", since the body
    // may contain semicolons of its own. Outside a script the statement stays bare.
    const QString terminator = options.Contains(meoScript) ? kTriggerCRLF + QStringLiteral("/") + kTriggerCRLF : QString();
    // Deletion is tested first, so a trigger that is both changed and marked for deletion is
    // dropped and not created again.
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Trigger"));
    } else if (options.Contains(meoModified)) {
        // The drop comes first because the new statement normally reuses the name. The third
        // argument is the statement kept by Loaded, not the edited one, and is empty when the
        // trigger had no timing at that point.
        AddDDLItem(QStringLiteral("DROP TRIGGER ") + GetDelimitedName() + terminator, QStringLiteral("Drop Trigger"), m_loadedCreateSQL);
        AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Recreate Trigger"));
    } else {
        // A script makes the trigger under the sql_mode the server keeps with it
        const bool mode = options.Contains(meoScript) && !m_sqlMode.isEmpty();
        if (mode) AddDDLItem(MySQLSetSqlModeSQL(m_sqlMode), QStringLiteral("Set SQL Mode"));
        AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Create Trigger"));
        if (mode) AddDDLItem(MySQLRestoreSqlModeSQL(), QStringLiteral("Restore SQL Mode"));
    }
    return GetDDL();
}

TMessageList* TMySQLTrigger::SaveMessages() {
    Model::SaveMessages();
    if (m_s.Operations.IsEmpty()) AddMessage(mlError, QStringLiteral("No trigger operation selected."));
    if (m_s.Timing.IsEmpty()) AddMessage(mlError, QStringLiteral("No trigger fire-timing selected."));
    if (m_s.Source.trimmed().isEmpty()) AddMessage(mlError, QStringLiteral("No trigger source specified."));
    // Without a schema or a trigger list the loop is skipped, and the checks above are the only
    // ones made here.
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* triggers = schema ? schema->GetTriggers() : nullptr;
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* other = dynamic_cast<IKLR_Trigger*>(triggers->Get(i));
        if (!other || other->GetRelationName() != m_s.RelationName) continue;
        // The operations must match as a whole set. The name test keeps the trigger from clashing
        // with its own entry in the schema's list.
        if (other->GetFireTiming() == m_s.Timing && other->GetFireOperations() == m_s.Operations && other->GetName() != GetName())
            AddMessage(mlError, QStringLiteral("This trigger has the same timing and operations as trigger \"%1\".").arg(other->GetName()));
        // Limited to new triggers, because an existing one finds itself in the list under the same
        // name.
        if (IsNew() && other->GetName() == GetName())
            AddMessage(mlError, QStringLiteral("A trigger with name \"%1\" already exists.").arg(GetName()));
    }
    return Messages();
}

TSearchResults* TMySQLTrigger::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    // The body starts on the fourth line of the create statement
    KStringList lines;
    // The stored source is searched, not the full statement, so a hit in body line index 0 is
    // reported at line index 3.
    lines.SetText(m_s.Source);
    KLR_SearchNameAndLines(*m_searchResults, this, lines.Lines(), text, options, 3);
    return m_searchResults.get();
}

IKLR_BaseInterface* TMySQLTrigger::Copy() {
    IKLR_BaseInterface* copyIntf = Model::Copy();
    auto* copy = dynamic_cast<TMySQLTrigger*>(copyIntf->GetImplementor());
    // Loading and Loaded run on both objects, so each takes its present state as the saved one and
    // rebuilds its kept create statement from it. Edits to the copy are then measured from the
    // moment of copying.
    Loading();
    Loaded();
    copy->Loading();
    copy->Loaded();
    return copyIntf;
}

void TMySQLTrigger::SaveToXMLFile(const QString& fileName) {
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(QStringLiteral("TRIGGER"));
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QString::number(kTriggerFileSchemaType));
    top->AddAttribute(QStringLiteral("NAME"), GetName());
    // Timing and operations are stored as letters, which LoadFromXMLFile turns back with the
    // matching helpers.
    top->AddAttribute(QStringLiteral("TIMING"), KLR_TriggerTimingLetters(m_s.Timing));
    top->AddAttribute(QStringLiteral("OPERATION"), KLR_TriggerOperationLetters(m_s.Operations));
    top->AddAttribute(QStringLiteral("SOURCE"), GetSource());
    file.SaveToFile(fileName);
}

void TMySQLTrigger::LoadFromXMLFile(const QString& fileName) {
    // The reader gets the element name and schema type that SaveToXMLFile writes, and the message
    // for a file of another kind. The table is not part of the file, so the trigger keeps the
    // relation name it had.
    TKLR_SourceFileReader file(fileName, QStringLiteral("TRIGGER"), kTriggerFileSchemaType, QStringLiteral("File is not a MySQL trigger file."));
    SetName(file.Text("NAME"));
    SetSource(file.Text("SOURCE"));
    m_s.Timing = KLR_TriggerTimingOfLetters(file.Text("TIMING"));
    m_s.Operations = KLR_TriggerOperationsOfLetters(file.Text("OPERATION"));
}
