// The model's grantees on a server with DENY, with grant records keyed by the module's own name
// of a grantable and privileges held on columns only; the model's roles with their members read
// on first request and the names an editor added and removed.
#include <gtest/gtest.h>

#include "MemModule.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelSecurityImpl.h"

namespace {

// A grantable with an owner, as a server with owners names its objects
class TOwnedGrantable : public TNonCountedObject, public virtual IKLR_Grantable {
public:
    TOwnedGrantable(const QString& owner, const QString& name) : Owner(owner), m_name(name) {}
    TKLR_ObjectType GetObjectType() override { return otTable; }
    QString GetName() override { return m_name; }
    KStringList* GetGrantStatements() override { return nullptr; }
    QString Owner;

private:
    QString m_name;
};

// A record of a server with DENY: a toggle cycles granted, deny pending, revoke pending (and
// not granted, grant pending, deny pending); records know an object by owner and name
struct TDenyModule : klrmodel::TModuleRecordT<TDenyModule> {
    static QString GrantableKey(IKLR_Grantable* g) {
        auto* owned = dynamic_cast<TOwnedGrantable*>(g);
        return owned ? owned->Owner + QLatin1Char('.') + g->GetName() : g->GetName();
    }
    static TPrivilegeState Toggled(TPrivilegeState s, TPrivilegeState saved) {
        switch (s) {
        case psGranted: return psDenyPending;
        case psNotGranted: return psGrantPending;
        case psDenied: return psRevokePending;
        case psGrantPending: return saved == psDenied ? psDenied : psDenyPending;
        case psDenyPending: return saved == psNotGranted ? psNotGranted : psRevokePending;
        case psRevokePending: return saved == psGranted ? psGranted : saved == psDenied ? psGrantPending : psNotGranted;
        default: return s;
        }
    }
};
class TDenyGrantee : public klrmodel::TGranteeT<TDenyModule> {
public:
    using TGranteeT::TGranteeT;
};

TEST(ModelSecurity, DenyIsLoadedToggledSettledAndWritten) {
    TDenyGrantee grantee(nullptr, "clerk", gtUser);
    TOwnedGrantable mine("dbo", "Orders"), joes("joe", "Orders");
    grantee.AddLoaded("dbo.Orders", otTable, prSelect, psGranted);
    grantee.AddLoaded("joe.Orders", otTable, prSelect, psDenied);
    // two owners' objects of one name are two records
    EXPECT_EQ(grantee.PrivilegeState(&mine, prSelect), psGranted);
    EXPECT_EQ(grantee.PrivilegeState(&joes, prSelect), psDenied);
    EXPECT_EQ(grantee.GetGrantStatements(stAll)->Lines(),
              QStringList({"GRANT SELECT ON dbo.Orders TO clerk", "DENY SELECT ON joe.Orders TO clerk"}));
    // the module's toggle, three times back to the loaded state
    const struct {
        TPrivilegeState Loaded;
        TPrivilegeState Steps[3];
    } cycles[] = {{psGranted, {psDenyPending, psRevokePending, psGranted}},
                  {psNotGranted, {psGrantPending, psDenyPending, psNotGranted}},
                  {psDenied, {psRevokePending, psGrantPending, psDenied}}};
    for (const auto& c : cycles) {
        TDenyGrantee g(nullptr, "g", gtUser);
        TOwnedGrantable t("dbo", "T");
        g.AddLoaded("dbo.T", otTable, prUpdate, c.Loaded);
        for (TPrivilegeState want : c.Steps) {
            g.TogglePrivilegeState(&t, TPrivileges{prUpdate});
            EXPECT_EQ(g.PrivilegeState(&t, prUpdate), want) << int(c.Loaded);
        }
    }
    // a pending deny is written and settles as denied
    grantee.TogglePrivilegeState(&mine, TPrivileges{prSelect});
    grantee.Revoke(&joes, TPrivileges{prSelect});
    EXPECT_EQ(grantee.GetGrantStatements(stChangesOnly)->Lines(),
              QStringList({"DENY SELECT ON dbo.Orders TO clerk", "REVOKE SELECT ON joe.Orders FROM clerk"}));
    grantee.Save(&mine, TPrivileges{prSelect});
    EXPECT_EQ(grantee.PrivilegeState(&mine, prSelect), psDenied);
    grantee.Grant(&mine, TPrivileges{prSelect});
    EXPECT_EQ(grantee.PrivilegeState(&mine, prSelect), psGrantPending);
}

TEST(ModelSecurity, APrivilegeOnColumnsStaysOnItsColumnsUntilChanged) {
    TDenyGrantee grantee(nullptr, "clerk", gtUser);
    TOwnedGrantable orders("dbo", "Orders");
    grantee.AddLoaded("dbo.Orders", otTable, prUpdate, psGranted, {"QTY"});
    grantee.AddLoaded("dbo.Orders", otTable, prUpdate, psGranted, {"PRICE", "QTY"});
    grantee.AddLoaded("dbo.Orders", otTable, prSelect, psGranted);
    grantee.AddLoaded("dbo.Orders", otTable, prInsert, psDenied, {"ID"});
    // it shows as held, and is written on its columns alone
    EXPECT_EQ(grantee.PrivilegeState(&orders, prUpdate), psGranted);
    const QStringList loaded{"GRANT SELECT ON dbo.Orders TO clerk", "DENY INSERT (ID) ON dbo.Orders TO clerk",
                             "GRANT UPDATE (QTY, PRICE) ON dbo.Orders TO clerk"};
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(grantee.GetGrantStatements(stAll)->Lines()), sorted(loaded));
    EXPECT_TRUE(grantee.GetGrantStatements(stChangesOnly)->IsEmpty());
    // a change is one on the whole object; toggled back, the columns hold again
    grantee.TogglePrivilegeState(&orders, TPrivileges{prUpdate});
    EXPECT_EQ(grantee.GetGrantStatements(stChangesOnly)->Lines(), QStringList{"DENY UPDATE ON dbo.Orders TO clerk"});
    grantee.TogglePrivilegeState(&orders, TPrivileges{prUpdate});
    grantee.TogglePrivilegeState(&orders, TPrivileges{prUpdate});
    EXPECT_EQ(sorted(grantee.GetGrantStatements(stAll)->Lines()), sorted(loaded));
    // saved after a change, the privilege is held on the whole object
    grantee.Revoke(&orders, TPrivileges{prInsert});
    grantee.Save(&orders, TPrivileges{prInsert});
    grantee.Grant(&orders, TPrivileges{prInsert});
    grantee.Save(&orders, TPrivileges{prInsert});
    EXPECT_EQ(grantee.GetGrantStatements(stAll)->Lines(),
              QStringList({"GRANT SELECT, INSERT ON dbo.Orders TO clerk", "GRANT UPDATE (QTY, PRICE) ON dbo.Orders TO clerk"}));
}

// A member of roles that is only a name
class TNamedMember : public TNonCountedObject, public virtual IKLR_RoleMember {
public:
    explicit TNamedMember(const QString& name) : m_name(name) {}
    TKLR_ObjectType GetObjectType() override { return otUser; }
    QString GetName() override { return m_name; }

private:
    QString m_name;
};

TNamedMember g_ann("ann"), g_bob("bob"), g_cy("cy");
int g_memberReads = 0;

// A record whose catalogue holds ann and bob as members of every role
struct TRoleModule : klrmodel::TModuleRecordT<TRoleModule> {
    static void LoadMembers(IKLR_Role&, TInterfaceList& into) {
        ++g_memberReads;
        into.Add(static_cast<IKLR_RoleMember*>(&g_ann));
        into.Add(static_cast<IKLR_RoleMember*>(&g_bob));
    }
};
class TMemRole : public klrmodel::TRoleT<TKLR_SchemaObject, TRoleModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TMemRole)
    using TRoleT::Members;
};

TEST(ModelSecurity, RoleMembersAreReadOnceAndTheirChangesNamed) {
    g_memberReads = 0;
    TMemRole role;
    role.Loading();
    role.SetName("clerks");
    role.Loaded();
    EXPECT_EQ(role.GetMembers()->Count(), 2);
    EXPECT_EQ(role.GetMembers()->Count(), 2);
    EXPECT_EQ(g_memberReads, 1);
    // added and taken out again: nothing to write
    role.AddMember(&g_cy);
    role.RemoveMember(&g_cy);
    EXPECT_TRUE(role.Members().Added().IsEmpty());
    EXPECT_TRUE(role.Members().Removed().IsEmpty());
    // a loaded member taken out and added back: named as added only
    role.RemoveMember(&g_ann);
    EXPECT_EQ(role.Members().Removed().Lines(), QStringList{"ann"});
    role.AddMember(&g_ann);
    EXPECT_EQ(role.Members().Added().Lines(), QStringList{"ann"});
    EXPECT_TRUE(role.Members().Removed().IsEmpty());
    // a member of a name held already is not added twice
    TNamedMember otherBob("bob");
    role.AddMember(&otherBob);
    EXPECT_EQ(role.GetMembers()->Count(), 2);
    role.RemoveMember(&g_bob);
    EXPECT_EQ(role.Members().Removed().Lines(), QStringList{"bob"});
    EXPECT_EQ(role.GetGrantSQL(), "GRANT clerks TO ann");
    role.Loading();
    role.Loaded();
    EXPECT_TRUE(role.Members().Added().IsEmpty());
    EXPECT_TRUE(role.Members().Removed().IsEmpty());
    // a new role reads nothing
    TMemRole fresh;
    fresh.New();
    EXPECT_EQ(fresh.GetMembers()->Count(), 0);
    EXPECT_EQ(g_memberReads, 1);
}

}  // namespace
