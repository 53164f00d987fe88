// The schema's reader of primary keys: per table through sp_MStablekeys on 6.5, all at once from
// the system tables on 7.0 and 2000 and from the sys catalogue views (the schema's own) on 2005.
// Each key is made by the factory and filled between its Loading and Loaded; its table owns it
// (TMSSQLTable::TakePrimaryKey) and takes its name, the schema's key list points at it and the schema
// listens to it (to hear when its table frees it). Rows of one key are grouped by its id; its
// columns follow the rows, which come in key order.
#include "uKLR_CatalogueRead.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLPKConstraint.h"
#include "uMSSQLSchema.h"
#include "uMSSQLTable.h"
#include "uSQLText.h"

using namespace klrms;

QStringList MSSQLPrimaryKeyQueryLines(TVersion version, const QString& schemaName, const QString& tableName) {
    if (version == vSQL6_5) return {QStringLiteral("EXEC sp_MStablekeys %1, null, 2 ").arg(SQLQuotedString(tableName))};
    if (version == vSQL9)
        return {QStringList{QStringLiteral("select pk.name as constraint_name, pk.object_id as constraint_id, "),
                            QStringLiteral("t.name as table_name, t.object_id as table_id, "),
                            QStringLiteral("col.name as column_name, ic.key_ordinal as ORDINAL_POSITION, "),
                            QStringLiteral("isclustered = case i.type "),
                            QStringLiteral("when 1 then 1 "),
                            QStringLiteral("else 0 "),
                            QStringLiteral("end, i.fill_factor "),
                            QStringLiteral("from sys.key_constraints pk "),
                            QStringLiteral("join sys.tables t on (t.object_id = pk.parent_object_id and t.is_ms_shipped = 0) "),
                            QStringLiteral("join sys.indexes i on (t.object_id = i.object_id and pk.unique_index_id = i.index_id) "),
                            QStringLiteral("join sys.index_columns ic on (ic.object_id = t.object_id and pk.unique_index_id = ic.index_id) "),
                            QStringLiteral("join sys.columns col on (t.object_id = col.object_id and ic.column_id = col.column_id) "),
                            QStringLiteral("where pk.type = 'PK' "),
                            QStringLiteral(" and schema_name(t.schema_id) = %s "),
                            QStringLiteral("order by ic.key_ordinal ")}
                    .join(QStringLiteral("\r\n"))
                    .replace(QLatin1String("%s"), SQLQuotedString(schemaName))};
    return {QStringLiteral("SELECT i.name AS CONSTRAINT_NAME, c_obj.id as CONSTRAINT_ID, t_obj.id as TABLE_ID, t_obj.name AS TABLE_NAME, "
                           "col.name AS COLUMN_NAME,"),
            QStringLiteral("       ik.keyno AS ORDINAL_POSITION,"),
            QStringLiteral("       OBJECTPROPERTY(c_obj.id, 'CnstIsClustKey') as IsClustered,"),
            QStringLiteral("       indexproperty(i.id, i.name, 'IndexFillFactor') as fill_factor"),
            QStringLiteral("FROM sysobjects c_obj,"),
            QStringLiteral("     sysobjects t_obj,"),
            QStringLiteral("     syscolumns col,"),
            QStringLiteral("     sysindexes i,"),
            QStringLiteral("     sysindexkeys ik"),
            QStringLiteral("WHERE c_obj.xtype IN ('PK') AND t_obj.id = c_obj.parent_obj AND t_obj.xtype = 'U' AND t_obj.id = col.id AND"),
            QStringLiteral("  col.colid = ik.colid AND t_obj.id = i.id AND c_obj.name = i.name AND t_obj.id = ik.id and i.indid = ik.indid"),
            QStringLiteral("ORDER BY i.name, ik.keyno")};
}

int16_t MSSQLFillFactor(int value, const QString& objectName) {
    if (value < INT16_MIN || value > INT16_MAX) throw Exception(QStringLiteral("Range check error: fill factor %1 of %2.").arg(value).arg(objectName));
    return int16_t(value);
}

QStringList MSSQLNumberedFields(TKLR_Cursor* q, const QString& prefix) {
    QStringList values;
    for (int k = 1; k <= 16; ++k) {
        const QString field = prefix + QString::number(k);
        if (!q->FieldIsNullByName(field)) values << q->GetFieldAsStringByName(field);
    }
    return values;
}

void TMSSQLModule::LoadPrimaryKey(IKLR_Table* table) {
    // the schema reads every key once and hands each to its table
    if (IKLR_Schema* schema = table ? table->GetSchema() : nullptr) schema->GetPrimaryKeyConstraints();
}

namespace {

TMSSQLTable* AsMSTable(IKLR_BaseInterface* object) { return object ? dynamic_cast<TMSSQLTable*>(object->GetImplementor()) : nullptr; }

}  // namespace

TMSSQLPrimaryKeyConstraint* TMSSQLSchema::NewListedKey(const QString& name, int64_t id, bool clustered, int16_t fillFactor) {
    auto* key = dynamic_cast<TMSSQLPrimaryKeyConstraint*>(CreateConstraintObject(ctPrimaryKeyConstraint)->GetImplementor());
    key->Loading();
    key->SetSchema(this);
    key->SetName(name);
    key->SetID(id);
    key->RegisterObjectListener(this);
    key->SetIndexName(name);
    key->SetIsClustered(clustered);
    key->SetFillFactor(fillFactor);
    List(lkPrimaryKeyConstraints)->Add(static_cast<IKLR_Constraint*>(key));
    return key;
}

void TMSSQLSchema::KeyOfTable(TMSSQLPrimaryKeyConstraint* key, TMSSQLTable* table, const QString& name, const QStringList& columns) {
    key->Loading();
    key->SetRelation(table);
    table->SetPrimaryKeyName(key->GetName());
    key->SetName(name);
    for (const QString& column : columns) key->GetColumnNames()->Add(column);
    table->TakePrimaryKey(key);
    key->Loaded();
}

void TMSSQLSchema::DoGetPrimaryKeyConstraints() {
    TKLR_Schema::DoGetPrimaryKeyConstraints();
    TKLR_InterfaceList* tables = GetTables();
    if (!tables) throw Exception(QStringLiteral("No tables?"));
    TKLR_InterfaceList* keys = List(lkPrimaryKeyConstraints);
    Getq()->GetSQL().Clear();
    if (m_version == vSQL6_5) {
        for (int i = 0; i < tables->Count(); ++i) {
            TMSSQLTable* table = AsMSTable(tables->Get(i));
            if (!table) continue;
            bool first = true;
            KLR_ReadCommitted(
                [&] {
                    KLR_ForEachRow(Getq(), MSSQLPrimaryKeyQueryLines(m_version, GetName(), table->GetQualifiedName()), [&](TKLR_Cursor* q) {
                        if (!std::exchange(first, false)) return;
                        const QString name = q->GetFieldAsStringByName(QStringLiteral("cName"));
                        const int16_t fillFactor = MSSQLFillFactor(q->GetFieldAsIntegerByName(QStringLiteral("cFillFactor")), name);
                        TMSSQLPrimaryKeyConstraint* key = NewListedKey(name, -1, q->GetFieldAsIntegerByName(QStringLiteral("cFlags")) == 1, fillFactor);
                        KeyOfTable(key, table, name, MSSQLNumberedFields(q, QStringLiteral("cKeyCol")));
                    });
                },
                [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
        }
        return;
    }
    TKLR_InterfaceList* systemTables = GetSystemTables();
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(), MSSQLPrimaryKeyQueryLines(m_version, GetName(), QString()), [&](TKLR_Cursor* q) {
                const int64_t tableID = q->GetFieldAsInt64ByName(QStringLiteral("TABLE_ID"));
                TMSSQLTable* table = AsMSTable(tables->ByID(tableID));
                if (!table && systemTables) table = AsMSTable(systemTables->ByID(tableID));
                if (!table) throw Exception(QStringLiteral("Table ") + q->GetFieldAsStringByName(QStringLiteral("TABLE_NAME")) + QStringLiteral(" not found."));
                const QString name = q->GetFieldAsStringByName(QStringLiteral("CONSTRAINT_NAME"));
                const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("CONSTRAINT_ID"));
                IKLR_BaseInterface* listed = keys->ByID(id);
                auto* key = listed ? dynamic_cast<TMSSQLPrimaryKeyConstraint*>(listed->GetImplementor()) : nullptr;
                if (!key)
                    key = NewListedKey(name, id, q->GetFieldAsIntegerByName(QStringLiteral("IsClustered")) == 1,
                                       MSSQLFillFactor(q->GetFieldAsIntegerByName(QStringLiteral("fill_factor")), name));
                KeyOfTable(key, table, name, {q->GetFieldAsStringByName(QStringLiteral("COLUMN_NAME"))});
            });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}
