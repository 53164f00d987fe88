#include "uMSSQLTable.h"

#include "uKLR_DBExceptions.h"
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
