/*
 * Keeps the comment text of a table, view or column and turns it into a COMMENT ON statement.
 * SetDescription raises the modified flag that GetDescriptionSQL tests under meoModified, and
 * Loaded lowers it again.
 */
#include "uORCLDescription.h"

#include "uKLR_Exceptions.h"
#include "uSQLText.h"

namespace klrorcl {

namespace {

// A relation's name as a statement writes it
QString RelationName(IKLR_SchemaObject* relation, TMetadataExtractOptions options) {
    return options.Contains(meoNoSchema) ? relation->GetDelimitedName() : relation->GetQualifiedDelimitedName();
}

}  // namespace

void TOrclDescription::SetDescription(const QString& value) {
    const QString text = value.trimmed();
    // Compared after trimming, so " abc " over "abc" neither marks an edit nor notifies the owner.
    if (m_description == text) return;
    m_description = text;
    if (!m_owner) return;
    if (!m_owner->IsLoading()) m_modified = true;
    // does nothing while the owner loads
    m_owner->Changed();
}

QString TOrclDescription::GetObjType() {
    switch (m_owner ? m_owner->GetObjectType() : otUnknown) {
    // Oracle comments a view with COMMENT ON TABLE as well.
    case otTable: case otView: return QStringLiteral("TABLE");
    case otColumn: return QStringLiteral("COLUMN");
    default: throw Exception(QStringLiteral("Unhandled type."));
    }
}

QString TOrclDescription::GetDescriptionSQL(TMetadataExtractOptions options) {
    // Under meoModified the flag alone decides, so a cleared text still yields a statement;
    // otherwise an empty text yields none.
    if (options.Contains(meoModified) ? !m_modified : m_description.isEmpty()) return QString();
    QString target;
    if (auto* relation = Supports<IKLR_SchemaObject>(m_owner)) {
        target = RelationName(relation, options);
    } else if (auto* column = Supports<IKLR_Column>(m_owner); column && column->GetRelation()) {
        // Column ENAME of HR.EMP becomes HR.EMP.ENAME, or EMP.ENAME with meoNoSchema, each part
        // delimited.
        target = RelationName(column->GetRelation(), options) + QLatin1Char('.') + column->GetDelimitedName();
    } else {
        throw Exception(QStringLiteral("Unhandled object type in TOrclDescription.GetDescriptionSQL."));
    }
    return QStringLiteral("COMMENT ON ") + GetObjType() + QLatin1Char(' ') + target + QStringLiteral(" IS ") +
           SQLQuotedString(m_description);
}

}  // namespace klrorcl
