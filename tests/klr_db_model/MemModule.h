// A module of the model's tests, in memory: its record (names that are not plain upper-case
// words are written in double quotes, a type of its own for dtInt32, RESTRICT for a restricted
// rule) and a thin class per kind over the model's templates, the way a server module writes
// them. Nothing here reads a catalogue. The templates are instantiated in MemModule.cpp.
#pragma once

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_ModelConstraint.h"
#include "uKLR_ModelExternalFunction.h"
#include "uKLR_ModelIndex.h"
#include "uKLR_ModelRelation.h"
#include "uKLR_ModelRoutine.h"
#include "uKLR_ModelScripted.h"
#include "uKLR_ModelSecurity.h"
#include "uKLR_ModelTrigger.h"

class TMemColumn;
class TMemParameter;
class TMemPrimaryKey;

struct TMemModule : klrmodel::TModuleRecordT<TMemModule> {
    using Column = TMemColumn;
    using Parameter = TMemParameter;
    using PrimaryKey = TMemPrimaryKey;
    static QString Delimited(IKLR_Schema* schema, const QString& name);
    static QString TypeText(IKLR_Column& column);
    static QString RuleWords(TKLR_ReferentialRule rule);
};

using namespace klrmodel;

class TMemColumn : public TColumnT<TKLR_BaseObject, TMemModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemColumn)
};
class TMemRelation : public TRelationT<TKLR_SchemaObject, TMemModule> {};
class TMemTable : public TScriptedT<TTableT<TMemRelation, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemTable)
};
class TMemIndex : public TScriptedT<TIndexT<TKLR_SchemaObject, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemIndex)
};
class TMemConstraint : public TConstraintT<TKLR_SchemaObject, TMemModule> {};
class TMemForeignKey : public TScriptedT<TForeignKeyT<TMemConstraint, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemForeignKey)
};
class TMemPrimaryKey : public TScriptedT<TPrimaryKeyT<TMemConstraint, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemPrimaryKey)
};
class TMemTrigger : public TScriptedT<TTriggerT<TKLR_SchemaObject, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemTrigger)
};
class TMemParameter : public TParameterT<TKLR_BaseObject, TMemModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemParameter)
};
class TMemProcedure : public TScriptedT<TProcedureT<TRoutineT<TKLR_SchemaObject, TMemModule>, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemProcedure)
};
class TMemExternalFunction : public TScriptedT<TExternalFunctionT<TKLR_SchemaObject, TMemModule>> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemExternalFunction)
};
class TMemUser : public TUserT<TKLR_SchemaObject, TMemModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemUser)
};
// A record whose routines keep every parameter they make (RoutineOwnsMadeParameters)
class TMemKeptParameter;
struct TMemKeepingModule : klrmodel::TModuleRecordT<TMemKeepingModule> {
    using Parameter = TMemKeptParameter;
    static constexpr bool RoutineOwnsMadeParameters = true;
};
class TMemKeptParameter : public TParameterT<TKLR_BaseObject, TMemKeepingModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemKeptParameter)
    ~TMemKeptParameter() override { ++Freed; }
    static inline int Freed = 0;
};
class TMemKeepingProcedure : public TProcedureT<TRoutineT<TKLR_SchemaObject, TMemKeepingModule>, TMemKeepingModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemKeepingProcedure)
    using TRoutineT::ClearParameters;
};
class TMemGrantee : public TGranteeT<TMemModule> {
public:
    using TGranteeT::TGranteeT;
};
