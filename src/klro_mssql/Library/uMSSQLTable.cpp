#include "uMSSQLTable.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

template class klrmodel::TTableT<TMSSQLRelation, TMSSQLModule>;

IKLR_BaseInterface* TMSSQLTable::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLTable*>(result ? result->GetImplementor() : nullptr)) {
        copy->m_filegroup = m_filegroup;
        copy->m_identitySeed = m_identitySeed;
        copy->m_identityIncr = m_identityIncr;
    }
    return result;
}

void TMSSQLTable::SetTableType(TKLR_TableType value) {
    if (value != tabNormal) throw EAttributeCannotBeModified(QStringLiteral("Table Type"), GetName());
}

void TMSSQLTable::SetFilegroup(const QString& value) {
    if (value == m_filegroup) return;
    if (!IsNew() && !IsLoading()) throw EAttributeCannotBeModified(QStringLiteral("Filegroup"), GetName());
    m_filegroup = value;
    Changed();
}


IKLR_PrimaryKeyConstraint* TMSSQLModule::NewPrimaryKey() {
    throw EAssertionFailed(QStringLiteral("uMSSQLTable: no primary key class for a table's key columns."));
}

void TMSSQLTable::SetName(const QString& value) {
    Model::SetName(value);
    if (!IsLoading() && SettingsAssigned() && Settings().GetSettingByName(QStringLiteral("AutomaticPKNaming")).GetAsBoolean()) {
        const QString name = GetNewPrimaryKey(GetSchema(), GetName());
        SetPrimaryKeyName(name.isEmpty() ? name : MSUnquoteName(name));
    } else {
        SetPrimaryKeyName(QString());
    }
}

TMessageList* TMSSQLTable::SaveMessages() {
    Model::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    if (columns->Count() == 0)
        AddMessage(mlError, (GetSchema() ? GetSchema()->ObjectTypeToString(otTable, false) : QStringLiteral("Table")) + QStringLiteral(" has no columns."));
    bool key = false;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* column = dynamic_cast<IKLR_Column*>(columns->Get(i));
        if (!column) continue;
        key = key || column->GetPrimaryKey();
        if (column->GetDatatype() == dtUnknown && column->GetComputedBy().isEmpty())
            AddMessage(mlError, QStringLiteral("No datatype assigned to column ") +
                                    (column->GetName().isEmpty() ? QStringLiteral("(nameless)") : QLatin1Char('"') + column->GetName() + QLatin1Char('"')));
    }
    if (!key) AddMessage(mlWarning, QStringLiteral("Table has no primary key."));
    return Messages();
}
