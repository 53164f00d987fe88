/*
 * Reads an object's description from the server when it is first needed, caches it, and builds the
 * statement that writes it back. Levels turns the object into its address, which ReadSQL and
 * WriteSQL both put into their statements. Two fields carry the state: the raw text, which may be
 * one of two markers, and the was-empty flag, which decides between adding and updating the
 * property. The flag has to describe the server and not the edited text, so the order in which the
 * text is read, set and scripted matters.
 */
#include "uMSSQLDescription.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uMSSQLObject.h"
#include "uSQLText.h"

namespace {

QString Unicode(const QString& value) { return QLatin1Char('N') + SQLQuotedString(value); }

// The five level arguments after the level-0 kind word: values as N'' literals, "null" for no
// sub-object
QString LevelArguments(const TMSSQLDescriptionLevels& l) {
    const QString null = QStringLiteral("null");
    // SubType alone decides both level-2 arguments. A column Id of dbo.Orders gives N'dbo',
    // N'table', N'Orders', N'column', N'Id'; the table itself ends in null, null, and a SubName
    // without a SubType is ignored.
    return QStringList{Unicode(l.Owner), Unicode(l.ObjectType), Unicode(l.ObjectName), l.SubType.isEmpty() ? null : Unicode(l.SubType),
                       l.SubType.isEmpty() ? null : Unicode(l.SubName)}
        .join(QStringLiteral(", "));
}

struct TRelationLevels {
    QString Owner, Type, Name;
};

// A relation's owner, type word and name; "dbo", "table" and `relationName` without one
TRelationLevels RelationLevels(IKLR_Relation* relation, const QString& relationName, bool ownType) {
    if (!relation) return {QString::fromLatin1(TMSSQLModule::DefaultOwner), QStringLiteral("table"), relationName};
    return {relation->GetOwnerName(), ownType ? TMSSQLDescription::GetObjTypeStr(relation->GetObjectType()) : QStringLiteral("table"),
            relationName};
}

}  // namespace

QString TMSSQLDescription::GetObjTypeStr(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otTable: return QStringLiteral("table");
    case otView: return QStringLiteral("view");
    case otIndex: return QStringLiteral("index");
    case otTrigger: return QStringLiteral("trigger");
    case otStoredProcedure: return QStringLiteral("procedure");
    case otStoredFunction: return QStringLiteral("function");
    case otConstraint: return QStringLiteral("constraint");
    case otColumn: return QStringLiteral("column");
    case otRoutineParameter: return QStringLiteral("parameter");
    default: throw Exception(QStringLiteral("Unhandled type."));
    }
}

TMSSQLDescriptionLevels TMSSQLDescription::Levels(IKLR_BaseInterface* owner) {
    const TKLR_ObjectType kind = owner->GetObjectType();
    const QString name = owner->GetName();
    TRelationLevels r;
    switch (kind) {
    case otColumn: {
        // The casts in this switch are to references, so an object whose GetObjectType does not
        // match the interface it implements raises std::bad_cast here.
        IKLR_Relation* relation = dynamic_cast<IKLR_Column&>(*owner).GetRelation();
        r = RelationLevels(relation, relation ? relation->GetName() : QString(), true);
        break;
    }
    case otRoutineParameter: {
        IKLR_Routine* routine = dynamic_cast<IKLR_RoutineParameter&>(*owner).GetRoutine();
        r = routine ? TRelationLevels{routine->GetOwnerName(), GetObjTypeStr(routine->GetObjectType()), routine->GetName()}
                    : TRelationLevels{QString::fromLatin1(TMSSQLModule::DefaultOwner), QStringLiteral("procedure"), QString()};
        break;
    }
    case otTrigger: {
        auto& t = dynamic_cast<IKLR_Trigger&>(*owner);
        // The relation name comes from the trigger itself, so the address can be built even when
        // no relation object is attached; the owner then falls back to the default one.
        r = RelationLevels(t.GetRelation(), t.GetRelationName(), true);
        break;
    }
    case otIndex: {
        auto& i = dynamic_cast<IKLR_Index&>(*owner);
        r = RelationLevels(i.GetRelation(), i.GetRelationName(), false);
        break;
    }
    case otConstraint: {
        auto& c = dynamic_cast<IKLR_Constraint&>(*owner);
        r = RelationLevels(c.GetRelation(), c.GetRelationName(), false);
        break;
    }
    default:
        // the object itself at level 1
        return {owner->GetOwnerName(), GetObjTypeStr(kind), name, QString(), QString()};
    }
    return {r.Owner, r.Type, r.Name, GetObjTypeStr(kind), name};
}

QString TMSSQLDescription::ReadSQL(const TMSSQLDescriptionLevels& levels, bool schemas) {
    return (schemas ? QStringLiteral("SELECT value from fn_listextendedproperty ('MS_Description', N'Schema', ")
                    : QStringLiteral("SELECT value from ::fn_listextendedproperty ('MS_Description', N'user', ")) +
           LevelArguments(levels) + QStringLiteral(") ");
}

QString TMSSQLDescription::WriteSQL(const QString& procedure, const QString& text, const TMSSQLDescriptionLevels& levels, bool schemas) {
    // The three values go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a description containing "%3" would have that part replaced as well.
    return QStringLiteral("EXECUTE %1 'MS_Description', %2, %3, ").arg(procedure, Unicode(text), schemas ? QStringLiteral("N'schema'") : QStringLiteral("N'user'")) +
           LevelArguments(levels);
}

void TMSSQLDescription::FetchDescription(IKLR_Schema* schema, IKLR_BaseInterface* owner) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // a new object has none on the server yet
    if (!options || !options->SupportsGeneralFeature(feObjectDescriptions) || owner->IsNew()) {
        // Storing the marker, and not leaving the text unread, keeps later calls from coming back
        // here; the flag makes a text entered afterwards go out as an add.
        m_description = QString::fromLatin1(Empty);
        m_wasEmpty = true;
        return;
    }
    const QString sql = ReadSQL(Levels(owner), MSSQLHasSchemas(schema));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(schema->GetConnection()));
    // Switched off before the SQL is added, so that colons, as in "::fn_listextendedproperty" or
    // in an object name, are not taken for parameters.
    q->SetParamCheck(false);
    try {
        q->GetSQL().Add(sql);
        q->Open();
        // No row means there is no property. A row with an empty value gives an empty text, which
        // differs from the marker, so the property counts as present and is updated later.
        m_description = q->GetEof() ? QString::fromLatin1(Empty) : q->GetFieldAsStringByName(QStringLiteral("value"));
        q->Close();
    } catch (...) {
        // When Open fails, the text has not been touched, so a description still unread is asked
        // for again at the next call.
        if (q->GetActive()) q->Close();
        throw;
    }
    m_wasEmpty = m_description == QLatin1String(Empty);
}

QString TMSSQLDescription::GetDescription() {
    if (m_description == QLatin1String(NotFetched)) FetchDescription(m_owner->GetCurrentSchema(), m_owner);
    if (m_description != QLatin1String(Empty)) return m_description;
    return m_owner->IsLoading() ? m_description : QString();
}

void TMSSQLDescription::SetDescription(const QString& value) {
    const bool empty = m_description == QLatin1String(Empty);
    if ((value == m_description && !empty) || (empty && value.isEmpty())) return;
    // Outside loading the flag stays as it is, so a text typed where the server has none is still
    // added. While loading, replacing "a" by "b" where the server holds a text gives false
    // (update), and replacing the empty marker by "b" gives true (add). The call may first read an
    // unread text from the server, so the new value must be stored after it.
    if (m_owner->IsLoading()) m_wasEmpty = (!GetDescriptionWasEmpty() && !empty) ? value == QLatin1String(Empty) : true;
    m_description = value;
    m_owner->Changed();
}

bool TMSSQLDescription::GetDescriptionWasEmpty() {
    if (m_description == QLatin1String(NotFetched)) GetDescription();
    return m_wasEmpty;
}

QString TMSSQLDescription::GetDescriptionSQL(TMetadataExtractOptions) {
    if (m_description == QLatin1String(Empty)) return QString();
    if (m_description == QLatin1String(NotFetched)) {
        GetDescription();
        // Tested again because the read may just have turned the unread marker into the empty one.
        // A text cleared by the user is an empty string and not the marker, so it still yields a
        // statement, which writes N''.
        if (m_description == QLatin1String(Empty)) return QString();
    }
    IKLR_Schema* schema = m_owner->GetCurrentSchema();
    const QString procedure = m_wasEmpty ? QStringLiteral("sp_addextendedproperty") : QStringLiteral("sp_updateextendedproperty");
    return WriteSQL(procedure, m_description, Levels(m_owner), MSSQLHasSchemas(schema));
}

void MSSQLCopyDescription(TMSSQLDescription& from, TMSSQLDescription& to) {
    from.GetOwner()->Loading();
    const QString text = from.FetchedText();
    from.GetOwner()->Loaded();
    to.GetOwner()->Loading();
    // Because the owner is loading, this also sets the was-empty flag: the empty marker gives
    // true, and a text later typed into the copy is then added and not updated.
    to.SetDescription(text);
    to.GetOwner()->Loaded();
}

void MSSQLTakeDescription(TMSSQLDescription& into, const TMSSQLDescription& from) {
    into.GetOwner()->Loading();
    // Text() does not read, so a copy whose description was never fetched hands over the unread
    // marker, and the next use reads from the server.
    into.SetDescription(from.Text());
    into.GetOwner()->Loaded();
}

QString MSSQLDescriptionItemSQL(TMSSQLDescription& description, TMetadataExtractOptions options) {
    const QString sql = description.ScriptSQL(options);
    return sql.trimmed().isEmpty() ? QString() : sql;
}

QString TMSSQLDescription::ScriptSQL(TMetadataExtractOptions options) {
    // This call does any outstanding read before the flag is forced below. Were the read left to
    // GetDescriptionSQL, it would reset the flag from the server, and a creation script could get
    // an update in place of an add.
    const bool wasEmpty = GetDescriptionWasEmpty();
    if (!options.Contains(meoModified)) m_wasEmpty = true;
    QString sql;
    try {
        sql = GetDescriptionSQL(options);
    } catch (...) {
        m_wasEmpty = wasEmpty;
        throw;
    }
    m_wasEmpty = wasEmpty;
    return sql;
}
