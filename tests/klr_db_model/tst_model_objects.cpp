// The model's triggers, procedures with their parameters and grantees on the tests' own module,
// and what a read-only record does to edits (refused with its message, or ignored).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MemModule.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRoutineImpl.h"

namespace {

TEST(ModelObjects, TriggerStatementsFollowItsState) {
    TMemTrigger trigger;
    IKLR_Trigger* t = &trigger;
    t->Loading();
    t->SetName("TR_ORDERS");
    t->SetRelationName("Orders");
    t->SetFireTiming(TKLR_TriggerFireTiming{tftAfter});
    t->SetFireOperations(TKLR_TriggerFireOperations{tfoInsert, tfoUpdate});
    t->SetForUpdateOfColumns(KStringList(QStringList{"QTY"}));
    t->SetSource("BEGIN END");
    t->Loaded();
    EXPECT_EQ(t->GetCreateSQL(), "CREATE TRIGGER TR_ORDERS AFTER INSERT OR UPDATE OF QTY ON \"Orders\" FOR EACH ROW\nBEGIN END");
    EXPECT_TRUE(trigger.ModifyStatements().isEmpty());
    int changes = 0;
    trigger.OnChange = [&](TObject*) { ++changes; };
    t->SetActive(false);
    t->SetActive(false);
    EXPECT_EQ(changes, 1);
    t->SetName("TR_NEW");
    EXPECT_EQ(trigger.ModifyStatements().first(), "DROP TRIGGER TR_ORDERS");
    std::unique_ptr<TMemTrigger> copy(dynamic_cast<TMemTrigger*>(t->Copy()->GetImplementor()));
    EXPECT_FALSE(copy->GetActive());
    EXPECT_EQ(copy->GetForUpdateOfColumns()->Lines(), QStringList{"QTY"});
    EXPECT_EQ(copy->ModifyStatements().first(), "DROP TRIGGER TR_ORDERS");  // the saved name travels
}

TEST(ModelObjects, ProcedureParametersBelongToItAndTellIt) {
    TMemProcedure procedure;
    IKLR_StoredProcedure* p = &procedure;
    p->Loading();
    p->SetName("ADD_ORDER");
    IKLR_RoutineParameter* qty = p->CreateParameter(rptIn);
    qty->SetName("QTY");
    qty->SetDatatype(dtInt32);
    p->AddParameter(qty);
    IKLR_RoutineParameter* id = p->CreateParameter(rptOut);
    id->SetName("ID");
    id->SetDatatype(dtVarChar);
    id->SetLength("10");
    p->AddParameter(id);
    p->SetProcedureSource(KStringList(QStringList{"BEGIN", "END"}));
    dynamic_cast<TMemParameter*>(qty)->Loaded();
    dynamic_cast<TMemParameter*>(id)->Loaded();
    p->Loaded();

    EXPECT_EQ(p->GetParamCount(), 2);
    EXPECT_EQ(p->GetInputCount(), 1);
    EXPECT_EQ(p->GetOutputParameter(0), id);
    EXPECT_EQ(p->ParamByName("qty", rptIn), qty);
    EXPECT_EQ(p->ParamByName("QTY", rptOut), nullptr);
    EXPECT_TRUE(p->GetIsSelectable());
    EXPECT_EQ(p->GetCreateSQL(), "CREATE PROCEDURE ADD_ORDER(IN QTY Integer, OUT ID VarChar(10))\nBEGIN\nEND");
    EXPECT_TRUE(procedure.ModifyStatements().isEmpty());

    // a copy's parameters are its own; a change of one tells the copy, not the original
    std::unique_ptr<TMemProcedure> copy(dynamic_cast<TMemProcedure*>(p->Copy()->GetImplementor()));
    IKLR_RoutineParameter* copied = copy->GetParameter(1);
    ASSERT_NE(copied, id);
    EXPECT_EQ(copied->GetRoutine(), copy.get());
    copied->SetLength("20");
    EXPECT_TRUE(copy->IsChanged());
    EXPECT_TRUE(p->IsClean());
    EXPECT_EQ(id->GetLength(), "10");
    copy->MoveParameter("ID", dirUp);
    EXPECT_EQ(copy->GetParameter(0)->GetName(), "ID");
    EXPECT_EQ(copy->ModifyStatements(),
              QStringList({"DROP PROCEDURE ADD_ORDER", "CREATE PROCEDURE ADD_ORDER(OUT ID VarChar(20), IN QTY Integer)\nBEGIN\nEND"}));
    p->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(p->GetParameter(0)->GetLength(), "20");
    EXPECT_EQ(p->GetParameter(0)->GetRoutine(), p);
    EXPECT_TRUE(procedure.ModifyStatements().isEmpty());
    p->RemoveParameter(p->GetParameter(0));
    EXPECT_EQ(p->GetParamCount(), 1);
}

// A record whose routines read their parameters from the catalogue again after a save: the
// take-over keeps the routine's own and gives the editing copy copies of them
class TCatalogueParameter;
struct TCatalogueModule : klrmodel::TModuleRecordT<TCatalogueModule> {
    using Parameter = TCatalogueParameter;
    static constexpr bool RoutineParametersFromCopy = false;
};
class TCatalogueParameter : public TParameterT<TKLR_BaseObject, TCatalogueModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TCatalogueParameter)
};
class TCatalogueProcedure : public TProcedureT<TRoutineT<TKLR_SchemaObject, TCatalogueModule>, TCatalogueModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TCatalogueProcedure)
};

TEST(ModelObjects, ARoutineWhoseParametersTheCatalogueGivesKeepsThemOnTakeOver) {
    TCatalogueProcedure procedure;
    IKLR_StoredProcedure* p = &procedure;
    p->Loading();
    p->SetName("P");
    IKLR_RoutineParameter* a = p->CreateParameter(rptIn);
    a->SetName("A");
    p->AddParameter(a);
    p->SetProcedureSource(KStringList(QStringList{"BEGIN", "END"}));
    p->Loaded();
    std::unique_ptr<TCatalogueProcedure> copy(dynamic_cast<TCatalogueProcedure*>(p->Copy()->GetImplementor()));
    IKLR_RoutineParameter* b = copy->CreateParameter(rptIn);
    b->SetName("B");
    copy->AddParameter(b);
    copy->SetProcedureSource(KStringList(QStringList{"BEGIN", "SELECT 1", "END"}));
    p->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(p->GetProcedureSource()->Lines(), (QStringList{"BEGIN", "SELECT 1", "END"}));
    ASSERT_EQ(p->GetParamCount(), 1);
    EXPECT_EQ(p->GetParameter(0), a);
    ASSERT_EQ(copy->GetParamCount(), 1);
    EXPECT_EQ(copy->GetParameter(0)->GetName(), "A");
    EXPECT_NE(copy->GetParameter(0), a);
    EXPECT_EQ(copy->GetParameter(0)->GetRoutine(), copy.get());
}

// Under a record whose routines keep what they make, a removed parameter is only unlisted (a
// window may still show it), a copy keeps its own copies, and all are freed by ClearParameters
// or at the routine's end, once each
TEST(ModelObjects, ARoutineThatKeepsItsParametersUnlistsARemovedOneAndFreesEachOnce) {
    TMemKeptParameter::Freed = 0;
    {
        TMemKeepingProcedure procedure;
        IKLR_StoredProcedure* p = &procedure;
        p->Loading();
        const auto add = [&](const char* name, TKLR_RoutineParamType type) {
            IKLR_RoutineParameter* made = p->CreateParameter(type);
            made->SetName(name);
            if (*name) p->AddParameter(made);
            return made;
        };
        IKLR_RoutineParameter* a = add("A", rptIn);
        add("B", rptOut);
        add("", rptIn);  // made, never listed
        p->Loaded();

        p->RemoveParameter(a);
        EXPECT_EQ(p->GetParamCount(), 1);
        EXPECT_TRUE(p->IsChanged());
        EXPECT_EQ(TMemKeptParameter::Freed, 0);
        EXPECT_EQ(a->GetName(), "A") << "the removed parameter is whole";
        p->AddParameter(a);
        EXPECT_EQ(p->GetParamCount(), 2) << "and may come back";
        {
            std::unique_ptr<TMemKeepingProcedure> copy(dynamic_cast<TMemKeepingProcedure*>(p->Copy()->GetImplementor()));
            ASSERT_EQ(copy->GetParamCount(), 2);
            copy->RemoveParameter(copy->GetParameter(0));
            p->ModifyFromChangedCopy(copy.get());
            EXPECT_EQ(p->GetParamCount(), 1);
            EXPECT_EQ(p->GetParameter(0)->GetRoutine(), p);
        }
        EXPECT_EQ(TMemKeptParameter::Freed, 2) << "the copy's two";
        procedure.ClearParameters();
        EXPECT_EQ(p->GetParamCount(), 0);
        EXPECT_EQ(TMemKeptParameter::Freed, 6) << "a, b, the unlisted one and the one taken from the copy";
        p->AddParameter(p->CreateParameter(rptIn));
    }
    EXPECT_EQ(TMemKeptParameter::Freed, 7);
}

// An external function's statements follow its state; a copy carries the state and the create
// statement as loaded, which a take-over of the changed copy replaces
TEST(ModelObjects, ExternalFunctionStatementsFollowItsStateAndTravelWithACopy) {
    TMemExternalFunction function;
    function.Loading();
    function.SetName("Net Price");
    function.SetLibrary("tax's.so");
    function.SetEntryPoint("net_price");
    function.SetResultType(dtDouble);
    function.Loaded();
    const QString asLoaded = function.GetCreateSQL();
    EXPECT_EQ(asLoaded, "CREATE FUNCTION \"Net Price\" RETURNS " + function.GetFunctionDef(false) + " EXTERNAL NAME 'tax''s.so:net_price'");
    EXPECT_EQ(function.GetFunctionDef(true), "Net Price " + function.GetFunctionDef(false));
    EXPECT_EQ(function.GetDLLName(), "tax's.so");
    EXPECT_TRUE(function.ModifyStatements().isEmpty());
    int changes = 0;
    function.OnChange = [&](TObject*) { ++changes; };
    function.SetKind(2);
    function.SetKind(2);
    EXPECT_EQ(changes, 1);

    std::unique_ptr<TMemExternalFunction> copy(dynamic_cast<TMemExternalFunction*>(function.Copy()->GetImplementor()));
    EXPECT_EQ(copy->Kind(), 2);
    EXPECT_EQ(copy->EntryPoint(), "net_price");
    EXPECT_EQ(copy->LoadedCreateSQL(), asLoaded);
    copy->SetLibrary("tax2.so");
    EXPECT_EQ(copy->ModifyStatements(), QStringList({"DROP FUNCTION \"Net Price\"", copy->GetCreateSQL()}));
    function.ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(function.GetDLLName(), "tax2.so");
    EXPECT_EQ(function.LoadedCreateSQL(), copy->GetCreateSQL());
    EXPECT_TRUE(function.ModifyStatements().isEmpty()) << "the copy's state is the saved one now";
}

// A user's password is new only where it differs from the one at the last Loaded: a copy starts
// without one, and after the take-over of a changed copy nothing is new
TEST(ModelObjects, AUsersPasswordIsNewOnlyWhenItDiffersFromTheLoadedOne) {
    TMemUser user;
    user.Loading();
    user.SetName("U");
    user.SetPassword("stored");
    user.Loaded();
    EXPECT_FALSE(user.PasswordChanged());
    std::unique_ptr<TMemUser> copy(dynamic_cast<TMemUser*>(user.Copy()->GetImplementor()));
    EXPECT_TRUE(copy->GetPassword().isEmpty());
    EXPECT_FALSE(copy->PasswordChanged());
    copy->SetPassword("typed");
    EXPECT_TRUE(copy->PasswordChanged());
    user.ModifyFromChangedCopy(copy.get());
    EXPECT_TRUE(user.GetPassword().isEmpty());
    EXPECT_FALSE(user.PasswordChanged());
    user.SetPassword("again");
    EXPECT_TRUE(user.PasswordChanged());
}

// A grantable that is only a name and a kind
class TMemGrantable : public TNonCountedObject, public virtual IKLR_Grantable {
public:
    TMemGrantable(const QString& name, TKLR_ObjectType kind) : m_name(name), m_kind(kind) {}
    TKLR_ObjectType GetObjectType() override { return m_kind; }
    QString GetName() override { return m_name; }
    KStringList* GetGrantStatements() override { return nullptr; }

private:
    QString m_name;
    TKLR_ObjectType m_kind;
};

TEST(ModelObjects, GranteePendingChangesBecomeStatementsAndSettle) {
    TMemGrantee grantee(nullptr, "clerk", gtUser);
    TMemGrantable orders("Orders", otTable);
    grantee.AddGranted("Orders", otTable, prSelect);
    EXPECT_EQ(grantee.PrivilegeState(&orders, prSelect), psGranted);
    grantee.Grant(&orders, TPrivileges{prInsert, prSelect});
    grantee.TogglePrivilegeState(&orders, TPrivileges{prSelect});
    EXPECT_TRUE(grantee.GetGrantsChanged());
    EXPECT_EQ(grantee.PrivilegeState(&orders, prInsert), psGrantPending);
    EXPECT_EQ(grantee.PrivilegeState(&orders, prSelect), psRevokePending);
    EXPECT_EQ(grantee.GetGrantStatements(stChangesOnly)->Lines(),
              QStringList({"REVOKE SELECT ON \"Orders\" FROM \"clerk\"", "GRANT INSERT ON \"Orders\" TO \"clerk\""}));
    grantee.Reset(&orders, TPrivileges{prSelect});
    EXPECT_EQ(grantee.PrivilegeState(&orders, prSelect), psGranted);
    grantee.Save(&orders, TPrivileges{prInsert});
    EXPECT_EQ(grantee.PrivilegeState(&orders, prInsert), psGranted);
    EXPECT_TRUE(grantee.GetGrantStatements(stChangesOnly)->IsEmpty());
    EXPECT_EQ(grantee.GetGrantStatements(stAll, "Orders")->Lines(), QStringList{"GRANT SELECT, INSERT ON \"Orders\" TO \"clerk\""});
    EXPECT_TRUE(grantee.GetGrantStatements(stAll, "Other")->IsEmpty());
}

// A read-only record: the loader's attributes are kept (the precision without a change notice),
// the domain refused, the rest ignored
struct TFrozenModule : klrmodel::TModuleRecordT<TFrozenModule> {
    static TEdit EditOf(TAttr a) {
        if (a == TAttr::Domain || a == TAttr::DomainName) return teRefuse;
        if (a == TAttr::Precision) return teQuiet;
        return a == TAttr::Datatype || a == TAttr::Length ? teKeep : teIgnore;
    }
};
class TFrozenColumn : public TColumnT<TKLR_BaseObject, TFrozenModule> {};

TEST(ModelObjects, AReadOnlyRecordRefusesOrIgnoresWhatItDoesNotKeep) {
    TFrozenColumn column;
    column.SetDatatype(dtChar);
    column.SetLength("3");
    column.SetDefault("x");
    column.SetNotNULL(true);
    EXPECT_EQ(column.GetLength(), "3");
    EXPECT_EQ(column.GetDefault(), QString());
    EXPECT_FALSE(column.GetNotNULL());
    QString message;
    try {
        column.SetDomainName("D_CODE");
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, "Current implementation doesn't support this feature");
    EXPECT_EQ(column.GetDomainName(), QString());

    column.Loaded();
    column.SetPrecision("5");
    EXPECT_EQ(column.GetPrecision(), "5");
    EXPECT_TRUE(column.IsClean());
    column.SetLength("4");
    EXPECT_TRUE(column.IsChanged());
}

}  // namespace

template class klrmodel::TColumnT<TKLR_BaseObject, TFrozenModule>;
