#include "MemModule.h"

#include <QtCore/QRegularExpression>

#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelIndexImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uKLR_ModelSecurityImpl.h"

QString TMemModule::Delimited(IKLR_Schema*, const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    if (plain.match(name).hasMatch()) return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString TMemModule::TypeText(IKLR_Column& column) {
    if (column.GetDatatype() == dtInt32) return QStringLiteral("INT4");
    return TModuleRecordT::TypeText(column);
}

QString TMemModule::RuleWords(TKLR_ReferentialRule rule) {
    return rule == rrRestricted ? QStringLiteral("RESTRICT") : TModuleRecordT::RuleWords(rule);
}

template class klrmodel::TColumnT<TKLR_BaseObject, TMemModule>;
template class klrmodel::TRelationT<TKLR_SchemaObject, TMemModule>;
template class klrmodel::TTableT<TMemRelation, TMemModule>;
template class klrmodel::TIndexT<TKLR_SchemaObject, TMemModule>;
template class klrmodel::TTriggerT<TKLR_SchemaObject, TMemModule>;
template class klrmodel::TParameterT<TKLR_BaseObject, TMemModule>;
template class klrmodel::TRoutineT<TKLR_SchemaObject, TMemModule>;
template class klrmodel::TProcedureT<TRoutineT<TKLR_SchemaObject, TMemModule>, TMemModule>;
template class klrmodel::TGranteeT<TMemModule>;
template class klrmodel::TExternalFunctionT<TKLR_SchemaObject, TMemModule>;
template class klrmodel::TUserT<TKLR_SchemaObject, TMemModule>;
template class klrmodel::TParameterT<TKLR_BaseObject, TMemKeepingModule>;
template class klrmodel::TRoutineT<TKLR_SchemaObject, TMemKeepingModule>;
template class klrmodel::TProcedureT<TRoutineT<TKLR_SchemaObject, TMemKeepingModule>, TMemKeepingModule>;
