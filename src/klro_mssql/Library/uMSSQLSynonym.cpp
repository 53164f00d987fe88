/*
 * Holds a synonym's target as separate parts and composes them again, as plain text or as the
 * bracketed name that CREATE SYNONYM needs. Whether the database is written depends on the
 * session's name, which is read through the synonym's schema on each call. Editing setters mark
 * the synonym changed, and a change of target kind also empties the object name. Because of that,
 * copying runs in the loading state and sets the kind before the name.
 */
#include "uMSSQLSynonym.h"

#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"

// A scan with one piece of state, the delimiter that would close the current part. For "[a]].b].c"
// the doubled bracket is taken as a pair, the point after it is still inside, and the next bracket
// closes the part. The result is "a].b" and "c".
QStringList MSSQLNameParts(const QString& name) {
    QStringList parts;
    QString part;
    QChar end;  // the closing delimiter while inside one
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!end.isNull()) {
            part += c;
            if (c != end) continue;
            // a doubled delimiter stands for one and does not end the name
            if (i + 1 < name.size() && name.at(i + 1) == end) part += name.at(++i);
            else end = QChar();
        } else if (c == QLatin1Char('.')) {
            // A point outside delimiters ends the part even if it is empty, so "S..dbo.T" gives
            // four parts with the second one empty.
            parts << part;
            part.clear();
        } else {
            if (c == QLatin1Char('[')) end = QLatin1Char(']');
            else if (c == QLatin1Char('"')) end = QLatin1Char('"');
            part += c;
        }
    }
    // The last part has no point after it and is added here; an empty name therefore gives one
    // empty part.
    parts << part;
    // Delimiters stay on the parts during the scan and are removed only now, when a point inside
    // them can no longer split the name.
    for (QString& p : parts)
        if (!p.isEmpty()) p = MSUnquoteName(p);
    return parts;
}

// Shared by the setters of the four name parts; an equal value leaves the synonym unmarked.
void TMSSQLSynonym::SetRef(QString& field, const QString& value) {
    if (value == field) return;
    field = value;
    Changed();
}

void TMSSQLSynonym::SetRefObjectType(TKLR_ObjectType value) {
    if (value == m_objectType) return;
    m_objectType = value;
    // another kind of target: the name chosen for the old one no longer fits
    if (!IsLoading()) m_objectName.clear();
    Changed();
}

// The session's name stands for the current database. Without a schema or a session it is empty,
// and a given database then counts as a foreign one.
QString TMSSQLSynonym::SessionDatabaseName() {
    IKLR_Schema* schema = GetSchema();
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    return session ? session->GetName() : QString();
}

// In a session named Sales, the database Sales is left out without a server but written with one.
// An empty database gives false even with a server, a combination that SaveMessages reports as an
// error.
bool TMSSQLSynonym::NamesDatabase() {
    // a target on a linked server keeps its database even where it is named like this one
    return !m_databaseName.isEmpty() && (!m_serverName.isEmpty() || m_databaseName != SessionDatabaseName());
}

// The parts are joined unbracketed, so a point inside a name cannot be told from a separator and
// the text does not suit a statement. With a server the database position is kept even when empty,
// as in "S..dbo.T".
QString TMSSQLSynonym::GetExtendedText() {
    QString text = m_schemaName + QLatin1Char('.') + m_objectName;
    if (!m_serverName.isEmpty()) return m_serverName + QLatin1Char('.') + m_databaseName + QLatin1Char('.') + text;
    if (!m_databaseName.isEmpty() && m_databaseName != SessionDatabaseName()) text = m_databaseName + QLatin1Char('.') + text;
    return text;
}

// Built from right to left. Server S, database D, schema dbo and object T give
// "[S].[D].[dbo].[T]"; the server is added only inside the database branch, since it cannot stand
// directly before the schema.
QString TMSSQLSynonym::TargetText() {
    QString text = MSSQLBracketName(m_schemaName) + QLatin1Char('.') + MSSQLBracketName(m_objectName);
    if (NamesDatabase()) {
        text = MSSQLBracketName(m_databaseName) + QLatin1Char('.') + text;
        if (!m_serverName.isEmpty()) text = MSSQLBracketName(m_serverName) + QLatin1Char('.') + text;
    }
    return text;
}

IKLR_BaseInterface* TMSSQLSynonym::GetRefObject() {
    IKLR_Schema* own = GetSchema();
    if (!m_serverName.isEmpty() || !own || m_databaseName != SessionDatabaseName()) return nullptr;
    IKLR_Schema* target = nullptr;
    // The own schema is used directly; only another one has to be looked up in the session's list,
    // which may be missing.
    if (m_schemaName == own->GetName()) {
        target = own;
    } else if (IKLR_DatabaseSession* session = own->GetSession()) {
        TKLR_InterfaceList* schemas = session->GetSchemas();
        target = schemas ? dynamic_cast<IKLR_Schema*>(schemas->ByName(m_schemaName, QString(), false)) : nullptr;
    }
    // a target missing from its schema is no object, in the own schema as in another
    TKLR_InterfaceList* objects = target ? target->GetObjectList(m_objectType) : nullptr;
    return objects ? objects->ByName(m_objectName, QString(), false) : nullptr;
}

// The two-argument form of arg fills both places in one pass, so a "%2" inside the synonym's name
// is not taken for a placeholder.
QString TMSSQLSynonym::CreateStatement(const QString& name) { return QStringLiteral("CREATE SYNONYM %1 FOR %2").arg(name, TargetText()); }

QString TMSSQLSynonym::GetCreateSQL() { return CreateStatement(GetQualifiedDelimitedName()); }

TDDLList* TMSSQLSynonym::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TMSSQLSchemaObject::ExtractDDL(options);
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    // SQL Server has no ALTER SYNONYM, so a change is a drop and a new creation, and the drop has
    // to come first to free the name.
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + end, QStringLiteral("Drop Synonym"));
    AddDDLItem(CreateStatement(options.Contains(meoNoSchema) ? GetDelimitedName() : GetQualifiedDelimitedName()) + end,
               QStringLiteral("Create Synonym"));
    return list;
}

// The base class runs first and the target checks add to its messages. An empty database is an
// error only beside a server; alone it means the current one.
TMessageList* TMSSQLSynonym::SaveMessages() {
    TMSSQLSchemaObject::SaveMessages();
    if (!m_serverName.isEmpty() && m_databaseName.isEmpty()) AddMessage(mlError, QStringLiteral("No database name entered."));
    if (m_schemaName.isEmpty()) AddMessage(mlError, QStringLiteral("No synonym object schema selected or entered."));
    if (m_objectType == otUnknown) AddMessage(mlError, QStringLiteral("No object type selected."));
    if (m_objectName.isEmpty()) AddMessage(mlError, QStringLiteral("No object name selected or entered."));
    return Messages();
}

IKLR_BaseInterface* TMSSQLSynonym::Copy() {
    IKLR_BaseInterface* result = TMSSQLSchemaObject::Copy();
    if (auto* copy = dynamic_cast<TMSSQLSynonym*>(result ? result->GetImplementor() : nullptr)) {
        // The setters run between Loading and Loaded, so the copy is treated as being read and not
        // as edited by a user.
        copy->Loading();
        copy->SetRefServerName(m_serverName);
        copy->SetRefDatabaseName(m_databaseName);
        copy->SetRefSchemaName(m_schemaName);
        // loading: the type keeps the name
        copy->SetRefObjectType(m_objectType);
        copy->SetRefObjectName(m_objectName);
        copy->Loaded();
    }
    return result;
}

// The fields are assigned directly, so taking over a new target kind does not empty the object
// name. If the copy is null or of another class, only the base class's part takes effect.
void TMSSQLSynonym::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TMSSQLSchemaObject::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TMSSQLSynonym*>(copy ? copy->GetImplementor() : nullptr)) {
        m_schemaName = c->m_schemaName;
        m_objectType = c->m_objectType;
        m_objectName = c->m_objectName;
        m_serverName = c->m_serverName;
        m_databaseName = c->m_databaseName;
    }
}
